// Which OpenGL version and optional features the current context offers, and their entry points.
//
// Each render context owns one PZOGLExtensions and runs Detect once its context is current.
// Detection reads the version and extension strings and fetches every entry point of each
// feature's group by name; a group with a missing entry point is cleared entirely and its flag
// stays false, so a flag always means "listed and every pointer loaded". The p-buffer and
// pixel-format groups are the EGL-backed functions of platform/gl, found under their wgl names;
// their extension string is the device's EGL one (with the two words pbuffers and config choice
// stand for), so detection on EGL always runs to its end. Forwarding members call the stored
// pointer and return zero without a call when it is missing.
// The strings and the resolver come from a PZOGLDetectionSource, so tests can detect without a
// context. Cost: one detection fetches 252 entry points by name (microseconds, once per context);
// the record is 252 pointers.
#pragma once

#include "API/render/PZOGLEntryPointLists.h"

class PZString;

// Where detection reads the GL strings and resolves entry points.
struct PZOGLDetectionSource
{
    const char* (*getString)(unsigned int name);   // glGetString(GL_VERSION / GL_EXTENSIONS)
    void* (*getProcAddress)(const char* name);     // null when the name is unknown
};
// glGetString of the current context and platform/gl's resolver.
const PZOGLDetectionSource& PZOGLDefaultDetectionSource();

// Sets slot to null, then to the resolved entry point; true when one was found.
template <class F>
bool PZOGLGetProcAddress(F& slot, const char* name, void* (*resolve)(const char*))
{
    slot = nullptr;
    slot = reinterpret_cast<F>(resolve(name));
    return slot != nullptr;
}

// Reads "major.minor" as the one character before and after the first '.' of the trimmed text
// (1 and 0 for characters that are no digits); false (outputs untouched) when the text has no
// '.', or only as its first or last character.
bool PZParseGLVersion(const PZString& text, int& major, int& minor);

struct PZOGLEntryPoints
{
#define PZ_GL_POINTER(name, type, forwarded) type name = nullptr;
    PZ_GL_GROUP_12(PZ_GL_POINTER)
    PZ_GL_GROUP_13(PZ_GL_POINTER)
    PZ_GL_GROUP_14(PZ_GL_POINTER)
    PZ_GL_GROUP_15(PZ_GL_POINTER)
    PZ_GL_GROUP_20(PZ_GL_POINTER)
    PZ_GL_GROUP_DRAW_RANGE_ELEMENTS(PZ_GL_POINTER)
    PZ_GL_GROUP_OCCLUSION_QUERY(PZ_GL_POINTER)
    PZ_GL_GROUP_VERTEX_BUFFER_OBJECT(PZ_GL_POINTER)
    PZ_GL_GROUP_FRAMEBUFFER_OBJECT(PZ_GL_POINTER)
    PZ_GL_GROUP_PBUFFER(PZ_GL_POINTER)
    PZ_GL_GROUP_PIXEL_FORMAT(PZ_GL_POINTER)
#undef PZ_GL_POINTER

    // load true: fetches every entry point of the group (all, also after a miss), true when all
    // were found; load false: clears the group, true.
    using Resolver = void* (*)(const char*);
    bool LoadVersion12(bool load, Resolver resolve);
    bool LoadVersion13(bool load, Resolver resolve);
    bool LoadVersion14(bool load, Resolver resolve);
    bool LoadVersion15(bool load, Resolver resolve);
    bool LoadVersion20(bool load, Resolver resolve);
    bool LoadDrawRangeElements(bool load, Resolver resolve);
    bool LoadOcclusionQuery(bool load, Resolver resolve);
    bool LoadVertexBufferObject(bool load, Resolver resolve);
    bool LoadFramebufferObject(bool load, Resolver resolve);
    bool LoadPBuffer(bool load, Resolver resolve);
    bool LoadPixelFormat(bool load, Resolver resolve);
};

class PZOGLExtensions
{
public:
    PZOGLExtensions();
    virtual ~PZOGLExtensions();
    PZOGLExtensions(const PZOGLExtensions&) = delete;
    PZOGLExtensions& operator=(const PZOGLExtensions&) = delete;

    // Detection on the context current on this thread.
    void Detect() { Detect(PZOGLDefaultDetectionSource()); }
    void Detect(const PZOGLDetectionSource& source);
    void Reset();
    bool IsDetected() const { return m_detected; }

    // The feature flags; each answers false for a null object.
    static bool IsVersion12Supported(const PZOGLExtensions* e) { return e && e->m_version12; }
    static bool IsVersion13Supported(const PZOGLExtensions* e) { return e && e->m_version13; }
    static bool IsVersion14Supported(const PZOGLExtensions* e) { return e && e->m_version14; }
    static bool IsVersion15Supported(const PZOGLExtensions* e) { return e && e->m_version15; }
    static bool IsVersion20Supported(const PZOGLExtensions* e) { return e && e->m_version20; }
    static bool IsDrawRangeElementsSupported(const PZOGLExtensions* e) { return e && e->m_drawRangeElements; }
    static bool IsOcclusionQuerySupported(const PZOGLExtensions* e) { return e && e->m_occlusionQuery; }
    static bool IsVertexBufferObjectSupported(const PZOGLExtensions* e) { return e && e->m_vertexBufferObject; }
    static bool IsTextureCubeMapSupported(const PZOGLExtensions* e) { return e && e->m_textureCubeMap; }
    static bool IsTextureFloatSupported(const PZOGLExtensions* e) { return e && e->m_textureFloat; }
    static bool IsPBufferSupported(const PZOGLExtensions* e) { return e && e->m_pBuffer; }
    static bool IsPixelFormatSupported(const PZOGLExtensions* e) { return e && e->m_pixelFormat; }
    static bool IsFramebufferObjectSupported(const PZOGLExtensions* e) { return e && e->m_framebufferObject; }

    const PZOGLEntryPoints& GetEntryPoints() const { return *m_entryPoints; }

    // Forwarding members: the entry point of the same name, or zero without a call.
#define PZ_GL_FORWARD_0(name)
#define PZ_GL_FORWARD_1(name)                                                                       \
    template <class... A>                                                                           \
    auto name(A... args) const { return Call(m_entryPoints->name, args...); }
#define PZ_GL_FORWARD(name, type, forwarded) PZ_GL_FORWARD_##forwarded(name)
    PZ_GL_GROUP_12(PZ_GL_FORWARD)
    PZ_GL_GROUP_13(PZ_GL_FORWARD)
    PZ_GL_GROUP_14(PZ_GL_FORWARD)
    PZ_GL_GROUP_15(PZ_GL_FORWARD)
    PZ_GL_GROUP_20(PZ_GL_FORWARD)
    PZ_GL_GROUP_DRAW_RANGE_ELEMENTS(PZ_GL_FORWARD)
    PZ_GL_GROUP_OCCLUSION_QUERY(PZ_GL_FORWARD)
    PZ_GL_GROUP_VERTEX_BUFFER_OBJECT(PZ_GL_FORWARD)
    PZ_GL_GROUP_FRAMEBUFFER_OBJECT(PZ_GL_FORWARD)
    PZ_GL_GROUP_PBUFFER(PZ_GL_FORWARD)
    PZ_GL_GROUP_PIXEL_FORMAT(PZ_GL_FORWARD)
#undef PZ_GL_FORWARD
#undef PZ_GL_FORWARD_1
#undef PZ_GL_FORWARD_0

private:
    template <class F, class... A>
    static auto Call(F function, A... args) -> decltype(function(args...))
    {
        using Result = decltype(function(args...));
        if (!function)
            return Result();
        return function(args...);
    }

    void ClearFlags();
    void DetectVersion(const PZOGLDetectionSource& source);
    void DetectGLExtensions(const PZOGLDetectionSource& source);
    bool DetectPlatformExtensions(const PZOGLDetectionSource& source);

    bool m_version12 = false;
    bool m_version13 = false;
    bool m_version14 = false;
    bool m_version15 = false;
    bool m_version20 = false;
    bool m_drawRangeElements = false;
    bool m_occlusionQuery = false;
    bool m_vertexBufferObject = false;
    bool m_textureCubeMap = false;
    bool m_textureFloat = false;
    bool m_pBuffer = false;
    bool m_pixelFormat = false;
    bool m_framebufferObject = false;
    bool m_detected = false;
    PZOGLEntryPoints* m_entryPoints;
};
