// The thin seam through which library drawing code issues its OpenGL 1.x immediate-mode calls.
//
// Drawing code (boxes, rulers, the colour service of the draw context) never calls OpenGL
// directly: it calls the current seam. The default seam forwards every call to OpenGL on the
// calling thread's current context; a recording seam keeps the calls in a list so that tests
// can check primitives, vertex order and colours without a display. The seam is a process-wide
// plain global used from the thread that draws, like the library's other switches.
// Texture loading (the colour legends' fringe textures) goes through the seam as well: the
// integer state queries, pixel store, image upload, texture parameters and environment.
// Cost: one virtual call per OpenGL call; the recording seam keeps one entry per call.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class PZDrawSeam
{
public:
    virtual ~PZDrawSeam() = default;

    // Primitive modes are OpenGL's own values (GL_LINES, GL_LINE_LOOP, GL_QUAD_STRIP, ...).
    virtual void Begin(unsigned int mode) = 0;
    virtual void End() = 0;
    virtual void Vertex3f(float x, float y, float z) = 0;
    virtual void Normal3f(float x, float y, float z) = 0;
    virtual void Color3ub(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) = 0;
    virtual void TexCoord2f(float s, float t) = 0;

    // glGetIntegerv of one value (GL_MAX_TEXTURE_SIZE, GL_UNPACK_ALIGNMENT, ...).
    virtual int GetInteger(unsigned int name) = 0;
    virtual void PixelStorei(unsigned int name, int value) = 0;
    virtual void TexImage2D(unsigned int target, int level, int internalFormat, int width, int height,
                            int border, unsigned int format, unsigned int type, const void* pixels) = 0;
    virtual void TexParameteri(unsigned int target, unsigned int name, int value) = 0;
    virtual void TexEnvi(unsigned int target, unsigned int name, int value) = 0;
    virtual void Disable(unsigned int capability) = 0;

    // --- text and fonts: display lists, bitmaps, raster positions, pixel read, matrices ---
    virtual unsigned int GenLists(int range) = 0;
    virtual void NewList(unsigned int list, unsigned int mode) = 0;
    virtual void EndList() = 0;
    virtual void CallList(unsigned int list) = 0;
    virtual void DeleteLists(unsigned int list, int range) = 0;
    // glBitmap: rows bottom first, each padded to the unpack alignment.
    virtual void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                        const uint8_t* bits) = 0;
    virtual void RasterPos2f(float x, float y) = 0;
    virtual void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                            void* pixels) = 0;
    virtual void Enable(unsigned int capability) = 0;
    virtual bool IsEnabled(unsigned int capability) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translatef(float x, float y, float z) = 0;
    virtual void Scalef(float x, float y, float z) = 0;
    virtual void MultMatrixf(const float matrix[16]) = 0;
};

// Forwards every call to OpenGL.
class PZGLDrawSeam : public PZDrawSeam
{
public:
    void Begin(unsigned int mode) override;
    void End() override;
    void Vertex3f(float x, float y, float z) override;
    void Normal3f(float x, float y, float z) override;
    void Color3ub(uint8_t red, uint8_t green, uint8_t blue) override;
    void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override;
    void TexCoord2f(float s, float t) override;
    int GetInteger(unsigned int name) override;
    void PixelStorei(unsigned int name, int value) override;
    void TexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                    unsigned int format, unsigned int type, const void* pixels) override;
    void TexParameteri(unsigned int target, unsigned int name, int value) override;
    void TexEnvi(unsigned int target, unsigned int name, int value) override;
    void Disable(unsigned int capability) override;

    // --- text and fonts ---
    unsigned int GenLists(int range) override;
    void NewList(unsigned int list, unsigned int mode) override;
    void EndList() override;
    void CallList(unsigned int list) override;
    void DeleteLists(unsigned int list, int range) override;
    void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                const uint8_t* bits) override;
    void RasterPos2f(float x, float y) override;
    void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                    void* pixels) override;
    void Enable(unsigned int capability) override;
    bool IsEnabled(unsigned int capability) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translatef(float x, float y, float z) override;
    void Scalef(float x, float y, float z) override;
    void MultMatrixf(const float matrix[16]) override;
};

// Keeps every call, in order, for inspection.
class PZRecordingDrawSeam : public PZDrawSeam
{
public:
    enum CallType
    {
        BEGIN, END, VERTEX, NORMAL, COLOR, COLOR4, TEXCOORD,
        GET_INTEGER, PIXEL_STORE, TEX_IMAGE_2D, TEX_PARAMETER, TEX_ENV, DISABLE,
        // text and fonts
        GEN_LISTS, NEW_LIST, END_LIST, CALL_LIST, DELETE_LISTS, BITMAP, RASTER_POS, READ_PIXELS,
        ENABLE, IS_ENABLED, PUSH_MATRIX, POP_MATRIX, TRANSLATE, SCALE, MULT_MATRIX
    };
    struct Call
    {
        CallType type;
        unsigned int mode = 0;             // BEGIN only
        float v[3] = {0, 0, 0};            // VERTEX, NORMAL; TEXCOORD uses v[0], v[1]
        uint8_t rgb[3] = {0, 0, 0};        // COLOR, COLOR4
        uint8_t alpha = 0;                 // COLOR4
        // The integer arguments in OpenGL's order: GET_INTEGER (name, answer), PIXEL_STORE,
        // TEX_PARAMETER and TEX_ENV (target/name, ...), TEX_IMAGE_2D (target, level, internal
        // format, width, height, border, format, type), DISABLE (capability).
        int args[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const void* pixels = nullptr;      // TEX_IMAGE_2D, BITMAP
        // Text and fonts: GEN_LISTS (range, first list), NEW_LIST (list, mode), CALL_LIST and
        // DELETE_LISTS (list, range), BITMAP (width, height), READ_PIXELS (x, y, width, height,
        // format, type), ENABLE and IS_ENABLED (capability, answer). Floats: BITMAP (x origin,
        // y origin, x move, y move), RASTER_POS, TRANSLATE and SCALE (x, y, z), MULT_MATRIX (16).
        float f[16] = {};
    };

    void Begin(unsigned int mode) override;
    void End() override;
    void Vertex3f(float x, float y, float z) override;
    void Normal3f(float x, float y, float z) override;
    void Color3ub(uint8_t red, uint8_t green, uint8_t blue) override;
    void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override;
    void TexCoord2f(float s, float t) override;
    // Answers what SetInteger stored for the name; GL_MAX_TEXTURE_SIZE starts at 2048 and
    // GL_UNPACK_ALIGNMENT at 4 (OpenGL's initial value), anything else at 0.
    int GetInteger(unsigned int name) override;
    void PixelStorei(unsigned int name, int value) override;
    void TexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                    unsigned int format, unsigned int type, const void* pixels) override;
    void TexParameteri(unsigned int target, unsigned int name, int value) override;
    void TexEnvi(unsigned int target, unsigned int name, int value) override;
    void Disable(unsigned int capability) override;

    // --- text and fonts ---
    unsigned int GenLists(int range) override;
    void NewList(unsigned int list, unsigned int mode) override;
    void EndList() override;
    void CallList(unsigned int list) override;
    void DeleteLists(unsigned int list, int range) override;
    void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                const uint8_t* bits) override;
    void RasterPos2f(float x, float y) override;
    void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                    void* pixels) override;
    void Enable(unsigned int capability) override;
    bool IsEnabled(unsigned int capability) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translatef(float x, float y, float z) override;
    void Scalef(float x, float y, float z) override;
    void MultMatrixf(const float matrix[16]) override;

    // Text and fonts: lists are numbered from 1 on; ReadPixels answers the colour set here
    // (black at first) for every pixel of an RGB or RGBA unsigned-byte read; IsEnabled answers
    // what Enable and Disable left.
    void SetReadPixelColor(uint8_t red, uint8_t green, uint8_t blue);

    void SetInteger(unsigned int name, int value);
    const std::vector<Call>& GetCalls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    Call& Push(CallType type);

    std::vector<Call> m_calls;
    std::vector<std::pair<unsigned int, int>> m_integers;
    // text and fonts
    unsigned int m_nextList = 1;
    uint8_t m_readColor[3] = {0, 0, 0};
    std::vector<unsigned int> m_enabled;
};

// The seam drawing code calls; never null (the OpenGL seam unless another one is installed).
PZDrawSeam* PZGetDrawSeam();
// Installs a seam (not owned; it must outlive its use); null restores the OpenGL seam.
// Returns the seam that was installed before.
PZDrawSeam* PZSetDrawSeam(PZDrawSeam* seam);
