// Framebuffer objects and the flipbook animation.
//
// Thin wrappers over the framebuffer-object extension (a framebuffer, a depth render buffer, a
// texture) that remember and restore the binding they replaced, and the flipbook built on them:
// each animation frame is rendered once into its own texture and, while its change stamp is
// current, shown again instead of drawing the model. Extension calls go through the render
// context's extension object and do nothing (false) without framebuffer objects.
// Cost: one RGB texture of width x height per animation frame (on a software renderer that is
// width x height x 3 bytes of main memory each) and one depth buffer of the same size.
#pragma once

#include "API/core/PZOTypes.h"

#include <vector>

class PZRenderContext;
class PZOGLExtensions;

// True when the context's extension object reports framebuffer objects.
bool PZIsFramebufferObjectSupported(const PZRenderContext* context);
// The extension object when it reports framebuffer objects, else null.
PZOGLExtensions* PZGetFramebufferExtensions(const PZRenderContext* context);

class PZRenderBufferObject
{
public:
    virtual ~PZRenderBufferObject() = default;
    // A depth render buffer (24 bits) of width x height; made when it has no name yet.
    bool Create(PZRenderContext* context, int width, int height);
    bool Delete(PZRenderContext* context);
    unsigned int GetName() const { return m_name; }

private:
    unsigned int m_name = 0;
};

class PZFrameBufferObject
{
public:
    virtual ~PZFrameBufferObject() = default;
    bool Create(PZRenderContext* context);
    bool Delete(PZRenderContext* context);
    bool IsBound(PZRenderContext* context) const;
    // Binds and remembers the previous binding; nothing when already bound.
    bool Bind(PZRenderContext* context);
    // restore: binds the remembered framebuffer (only forgets it when that is this one);
    // otherwise binds 0.
    bool Unbind(PZRenderContext* context, bool restorePrevious);
    bool AttachRenderBuffer(PZRenderContext* context, const PZRenderBufferObject& buffer);
    bool AttachTexture(PZRenderContext* context, unsigned int texture);
    unsigned int GetName() const { return m_name; }
    unsigned int GetPreviousBinding() const { return m_previous; }

private:
    template <class Attach>
    bool WithBinding(PZRenderContext* context, Attach attach);

    unsigned int m_name = 0;
    unsigned int m_previous = 0;
};

// Deletes the OpenGL objects of a framebuffer and its depth buffer (only when deleteObjects: a
// context that cannot be made current takes them with it) and frees both wrappers.
void PZFreeFramebuffer(PZRenderContext* context, bool deleteObjects, PZFrameBufferObject*& framebuffer,
                       PZRenderBufferObject*& depth);

struct PZTextureParameters
{
    unsigned int minFilter = 0x2601;   // GL_LINEAR
    unsigned int magFilter = 0x2601;
    unsigned int wrapS = 0x2900;       // GL_CLAMP
    unsigned int wrapT = 0x2900;
    unsigned int target = 0x0DE1;      // GL_TEXTURE_2D
    int level = 0;
    int internalFormat = 0x1907;       // GL_RGB
    int border = 0;
    unsigned int format = 0x1907;      // GL_RGB
    unsigned int type = 0x1401;        // GL_UNSIGNED_BYTE
    const void* data = nullptr;
};

// True when OpenGL can hold a texture of that size and format (proxy test).
bool PZIsTextureSizeSupported(int width, int height, const PZTextureParameters& parameters);

class PZFlipbookAnimTexture
{
public:
    virtual ~PZFlipbookAnimTexture() = default;
    // Fails (nothing left behind) when the proxy test refuses the size or OpenGL runs out of
    // memory for the image.
    bool Create(int width, int height, const PZTextureParameters& parameters);
    bool Delete();
    bool Bind();
    bool Unbind(bool restorePrevious);
    bool IsBound() const;
    unsigned int GetName() const { return m_name; }
    bool IsCreated() const { return m_created; }
    bool NeedsUpdate() const { return m_needsUpdate; }
    void SetNeedsUpdate(bool on) { m_needsUpdate = on; }
    unsigned int GetStamp() const { return m_stamp; }
    void SetStamp(unsigned int stamp) { m_stamp = stamp; }
    void GetSize(int& width, int& height) const { width = m_width, height = m_height; }

private:
    unsigned int m_name = 0;
    unsigned int m_previous = 0;
    bool m_created = false;
    bool m_needsUpdate = true;
    unsigned int m_stamp = 0;
    int m_width = 0, m_height = 0;
};

// Draws the texture over the square -1..1 of the current matrices (the whole viewport under
// identity matrices): unlit, white, without depth test or depth writes, texturing off after.
void PZDrawTextureSquare(PZFlipbookAnimTexture& texture);

class PZFlipbookAnimation
{
public:
    PZFlipbookAnimation();
    virtual ~PZFlipbookAnimation();
    PZFlipbookAnimation(const PZFlipbookAnimation&) = delete;
    PZFlipbookAnimation& operator=(const PZFlipbookAnimation&) = delete;

    // Not stereo and with framebuffer objects.
    static bool IsSupported(const PZRenderContext* context);
    bool Enable(PZRenderContext* context, bool on);
    bool IsEnabled() const { return m_enabled; }
    // Deletes every OpenGL object (with the context current) and returns to the constructed state.
    void Release(PZRenderContext* context);
    bool Setup(PZRenderContext* context, int frames, int width, int height);
    bool SetNumFrames(PZRenderContext* context, int frames);
    bool UpdateSize(PZRenderContext* context, int width, int height);
    void SetKeepSize(bool on) { m_keepSize = on; }
    int GetNumFrames() const { return int(m_frames.size()); }
    void GetSize(int& width, int& height) const { width = m_width, height = m_height; }
    bool IsFrameValid(int index, unsigned int stamp) const;
    bool FrameNeedsUpdate(int index) const;
    bool SetFrameNeedsUpdate(int index, bool on);
    void InvalidateAll();
    bool BeginRecord(PZRenderContext* context, int index, unsigned int stamp);
    bool EndRecord(PZRenderContext* context, bool needsUpdate);
    bool AbortRecord(PZRenderContext* context) { return EndRecord(context, true); }
    bool IsRecording() const { return m_recording >= 0; }
    bool ShowFrame(PZRenderContext* context, int index, bool showMarker);
    // The texture of a frame, null outside the range.
    const PZFlipbookAnimTexture* GetFrame(int index) const;

private:
    void DeleteObjects(PZRenderContext* context);

    std::vector<PZFlipbookAnimTexture*> m_frames;
    PZRenderBufferObject* m_depth = nullptr;
    PZFrameBufferObject* m_framebuffer = nullptr;
    int m_width = 0, m_height = 0;
    unsigned int m_savedDrawBuffer = 0;   // GL_NONE
    int m_recording = -1;
    bool m_enabled = false;
    bool m_keepSize = false;
};
