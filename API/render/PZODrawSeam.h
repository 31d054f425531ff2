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

// --- lights, materials and GLU quadrics ---
// How a GLU quadric is drawn: GLU's own values (GLU_OUTSIDE/GLU_INSIDE, GLU_NONE/GLU_FLAT/
// GLU_SMOOTH, GLU_FILL/GLU_LINE/GLU_SILHOUETTE/GLU_POINT).
struct PZQuadricStyle
{
    unsigned int orientation;
    unsigned int normals;
    unsigned int drawStyle;
};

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

    // --- draw context: state cache, matrices, display lists, textures, clearing ---
    virtual void Enable(unsigned int capability) = 0;
    virtual void ShadeModel(unsigned int mode) = 0;
    virtual void LightModeli(unsigned int name, int value) = 0;
    virtual void DepthMask(bool on) = 0;
    virtual void ColorMask(bool r, bool g, bool b, bool a) = 0;
    virtual void BlendFunc(unsigned int source, unsigned int destination) = 0;
    virtual void PolygonOffset(float factor, float units) = 0;
    virtual void TexGeni(unsigned int coordinate, unsigned int name, int value) = 0;
    virtual void FrontFace(unsigned int mode) = 0;
    virtual void PointSize(float size) = 0;
    virtual void LineWidth(float width) = 0;
    virtual void ColorMaterial(unsigned int face, unsigned int mode) = 0;
    virtual void DepthFunc(unsigned int function) = 0;
    virtual void LineStipple(int factor, unsigned short pattern) = 0;
    virtual void PolygonStipple(const uint8_t* mask) = 0;
    virtual void Viewport(int x, int y, int width, int height) = 0;
    virtual void MatrixMode(unsigned int mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void Frustum(double l, double r, double b, double t, double n, double f) = 0;
    virtual void Ortho(double l, double r, double b, double t, double n, double f) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    // glGetIntegerv / glGetFloatv / glGetDoublev of several values (viewport, matrices).
    virtual void GetIntegerv(unsigned int name, int* values) = 0;
    virtual void GetFloatv(unsigned int name, float* values) = 0;
    virtual void GetDoublev(unsigned int name, double* values) = 0;
    virtual void Materialfv(unsigned int face, unsigned int name, const float* values) = 0;
    virtual void Materialf(unsigned int face, unsigned int name, float value) = 0;
    virtual void BindTexture(unsigned int target, unsigned int texture) = 0;
    virtual void GenTextures(int count, unsigned int* names) = 0;
    virtual void DeleteTextures(int count, const unsigned int* names) = 0;
    virtual bool IsTexture(unsigned int name) = 0;
    virtual unsigned int GenLists(int count) = 0;
    virtual void NewList(unsigned int list, unsigned int mode) = 0;
    virtual void EndList() = 0;
    virtual void CallList(unsigned int list) = 0;
    virtual void DeleteLists(unsigned int list, int count) = 0;
    virtual bool IsList(unsigned int list) = 0;
    virtual void ClearDepth(double depth) = 0;
    virtual void ClearColor(float r, float g, float b, float a) = 0;
    virtual void Clear(unsigned int mask) = 0;
    virtual void ClipPlane(unsigned int plane, const double* equation) = 0;
    virtual bool IsEnabled(unsigned int capability) = 0;
    virtual void RasterPos3f(float x, float y, float z) = 0;
    virtual void Color4f(float r, float g, float b, float a) = 0;
    virtual void Normal3b(int8_t x, int8_t y, int8_t z) = 0;
    virtual void TexEnvf(unsigned int target, unsigned int name, float value) = 0;
    // --- text and fonts: display lists, bitmaps, raster positions, pixel read, matrices ---
    // glBitmap: rows bottom first, each padded to the unpack alignment.
    virtual void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                        const uint8_t* bits) = 0;
    virtual void RasterPos2f(float x, float y) = 0;
    virtual void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                            void* pixels) = 0;
    virtual void Translatef(float x, float y, float z) = 0;
    virtual void Scalef(float x, float y, float z) = 0;
    virtual void MultMatrixf(const float matrix[16]) = 0;
    // --- lights, materials and GLU quadrics: one call each, a quadric drawn whole ---
    virtual void Rectf(float x0, float y0, float x1, float y1) = 0;
    virtual void Lightfv(unsigned int light, unsigned int name, const float* values) = 0;
    virtual void Lightf(unsigned int light, unsigned int name, float value) = 0;
    virtual void LightModelfv(unsigned int name, const float* values) = 0;
    virtual void Sphere(const PZQuadricStyle& style, double radius, int slices, int stacks) = 0;
    virtual void Disk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops) = 0;
    // Angles in degrees, as GLU takes them.
    virtual void PartialDisk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops,
                             double startAngle, double sweepAngle) = 0;
    // --- vertex arrays and buffer objects (vector drawer): OpenGL's own enums; pointers are
    // offsets into the bound buffer while one is bound ---
    virtual void EnableClientState(unsigned int array) = 0;
    virtual void DisableClientState(unsigned int array) = 0;
    virtual void VertexPointer(int size, unsigned int type, int stride, const void* pointer) = 0;
    virtual void NormalPointer(unsigned int type, int stride, const void* pointer) = 0;
    virtual void DrawElements(unsigned int mode, int count, unsigned int type, const void* indices) = 0;
    virtual void DrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count,
                                   unsigned int type, const void* indices) = 0;
    virtual void BindBuffer(unsigned int target, unsigned int buffer) = 0;
    // --- view settings: fog, hints, stereo draw buffers ---
    virtual void Fogi(unsigned int name, int value) = 0;
    virtual void Fogf(unsigned int name, float value) = 0;
    virtual void Fogfv(unsigned int name, const float* values) = 0;
    virtual void Hint(unsigned int target, unsigned int mode) = 0;
    virtual void DrawBuffer(unsigned int mode) = 0;
    virtual void Flush() = 0;
    // --- part draw pass: back-face culling ---
    virtual void CullFace(unsigned int mode) = 0;
    // --- particle trace tubes: texture-coordinate array ---
    virtual void TexCoordPointer(int size, unsigned int type, int stride, const void* pointer) = 0;
    // --- fences between the slices of a big draw (PZODrawSliceThrottle.h) ---
    // A fence after the commands issued so far, 0 when the context has none (then waiting and
    // deleting do nothing). WaitSync returns once the commands before the fence are done, or
    // after a second at the most; every fence made is deleted once.
    virtual uintptr_t FenceSync() = 0;
    virtual void WaitSync(uintptr_t fence) = 0;
    virtual void DeleteSync(uintptr_t fence) = 0;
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

    // --- draw context: state cache, matrices, display lists, textures, clearing ---
    void Enable(unsigned int capability) override;
    void ShadeModel(unsigned int mode) override;
    void LightModeli(unsigned int name, int value) override;
    void DepthMask(bool on) override;
    void ColorMask(bool r, bool g, bool b, bool a) override;
    void BlendFunc(unsigned int source, unsigned int destination) override;
    void PolygonOffset(float factor, float units) override;
    void TexGeni(unsigned int coordinate, unsigned int name, int value) override;
    void FrontFace(unsigned int mode) override;
    void PointSize(float size) override;
    void LineWidth(float width) override;
    void ColorMaterial(unsigned int face, unsigned int mode) override;
    void DepthFunc(unsigned int function) override;
    void LineStipple(int factor, unsigned short pattern) override;
    void PolygonStipple(const uint8_t* mask) override;
    void Viewport(int x, int y, int width, int height) override;
    void MatrixMode(unsigned int mode) override;
    void LoadIdentity() override;
    void Frustum(double l, double r, double b, double t, double n, double f) override;
    void Ortho(double l, double r, double b, double t, double n, double f) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void GetIntegerv(unsigned int name, int* values) override;
    void GetFloatv(unsigned int name, float* values) override;
    void GetDoublev(unsigned int name, double* values) override;
    void Materialfv(unsigned int face, unsigned int name, const float* values) override;
    void Materialf(unsigned int face, unsigned int name, float value) override;
    void BindTexture(unsigned int target, unsigned int texture) override;
    void GenTextures(int count, unsigned int* names) override;
    void DeleteTextures(int count, const unsigned int* names) override;
    bool IsTexture(unsigned int name) override;
    unsigned int GenLists(int count) override;
    void NewList(unsigned int list, unsigned int mode) override;
    void EndList() override;
    void CallList(unsigned int list) override;
    void DeleteLists(unsigned int list, int count) override;
    bool IsList(unsigned int list) override;
    void ClearDepth(double depth) override;
    void ClearColor(float r, float g, float b, float a) override;
    void Clear(unsigned int mask) override;
    void ClipPlane(unsigned int plane, const double* equation) override;
    bool IsEnabled(unsigned int capability) override;
    void RasterPos3f(float x, float y, float z) override;
    void Color4f(float r, float g, float b, float a) override;
    void Normal3b(int8_t x, int8_t y, int8_t z) override;
    void TexEnvf(unsigned int target, unsigned int name, float value) override;
    // --- text and fonts ---
    void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                const uint8_t* bits) override;
    void RasterPos2f(float x, float y) override;
    void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                    void* pixels) override;
    void Translatef(float x, float y, float z) override;
    void Scalef(float x, float y, float z) override;
    void MultMatrixf(const float matrix[16]) override;
    // --- lights, materials and GLU quadrics ---
    void Rectf(float x0, float y0, float x1, float y1) override;
    void Lightfv(unsigned int light, unsigned int name, const float* values) override;
    void Lightf(unsigned int light, unsigned int name, float value) override;
    void LightModelfv(unsigned int name, const float* values) override;
    void Sphere(const PZQuadricStyle& style, double radius, int slices, int stacks) override;
    void Disk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops) override;
    void PartialDisk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops,
                     double startAngle, double sweepAngle) override;
    // --- vertex arrays and buffer objects (vector drawer) ---
    void EnableClientState(unsigned int array) override;
    void DisableClientState(unsigned int array) override;
    void VertexPointer(int size, unsigned int type, int stride, const void* pointer) override;
    void NormalPointer(unsigned int type, int stride, const void* pointer) override;
    void DrawElements(unsigned int mode, int count, unsigned int type, const void* indices) override;
    void DrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count, unsigned int type,
                           const void* indices) override;
    void BindBuffer(unsigned int target, unsigned int buffer) override;
    // --- view settings: fog, hints, stereo draw buffers ---
    void Fogi(unsigned int name, int value) override;
    void Fogf(unsigned int name, float value) override;
    void Fogfv(unsigned int name, const float* values) override;
    void Hint(unsigned int target, unsigned int mode) override;
    void DrawBuffer(unsigned int mode) override;
    void Flush() override;
    // --- part draw pass ---
    void CullFace(unsigned int mode) override;
    // --- particle trace tubes: texture-coordinate array ---
    void TexCoordPointer(int size, unsigned int type, int stride, const void* pointer) override;
    // --- fences between the slices of a big draw ---
    uintptr_t FenceSync() override;
    void WaitSync(uintptr_t fence) override;
    void DeleteSync(uintptr_t fence) override;
};

// Keeps every call, in order, for inspection.
class PZRecordingDrawSeam : public PZDrawSeam
{
public:
    enum CallType
    {
        BEGIN,
        END,
        VERTEX,
        NORMAL,
        COLOR,
        COLOR4,
        TEXCOORD,
        GET_INTEGER,
        PIXEL_STORE,
        TEX_IMAGE_2D,
        TEX_PARAMETER,
        TEX_ENV,
        DISABLE,
        // draw context: args hold the integer arguments in OpenGL's order, d the floating ones
        ENABLE,
        SHADE_MODEL,
        LIGHT_MODEL,
        DEPTH_MASK,
        COLOR_MASK,
        BLEND_FUNC,
        POLYGON_OFFSET,
        TEX_GEN,
        FRONT_FACE,
        POINT_SIZE,
        LINE_WIDTH,
        COLOR_MATERIAL,
        DEPTH_FUNC,
        LINE_STIPPLE,
        POLYGON_STIPPLE,
        VIEWPORT,
        MATRIX_MODE,
        LOAD_IDENTITY,
        FRUSTUM,
        ORTHO,
        PUSH_MATRIX,
        POP_MATRIX,
        GET_VALUES,
        MATERIAL,
        BIND_TEXTURE,
        GEN_TEXTURES,
        DELETE_TEXTURES,
        IS_TEXTURE,
        GEN_LISTS,
        NEW_LIST,
        END_LIST,
        CALL_LIST,
        DELETE_LISTS,
        IS_LIST,
        CLEAR_DEPTH,
        CLEAR_COLOR,
        CLEAR,
        CLIP_PLANE,
        IS_ENABLED,
        RASTER_POS,
        COLOR4F,
        NORMAL3B,
        TEX_ENV_F,
        // text and fonts
        BITMAP,
        READ_PIXELS,
        TRANSLATE,
        SCALE,
        MULT_MATRIX,
        // lights, materials and GLU quadrics: args (light or face, name) or the quadric's
        // (orientation, normals, draw style, slices, stacks or loops); d the floating arguments
        RECT,
        LIGHT,
        LIGHT_MODEL_FV,
        SPHERE,
        DISK,
        PARTIAL_DISK,
        // vertex arrays and buffer objects: args in OpenGL's order (array; size, type, stride;
        // mode, count, type; mode, start, end, count, type; target, buffer), pixels the pointer
        ENABLE_CLIENT_STATE,
        DISABLE_CLIENT_STATE,
        VERTEX_POINTER,
        NORMAL_POINTER,
        DRAW_ELEMENTS,
        DRAW_RANGE_ELEMENTS,
        BIND_BUFFER,
        // view settings: fog, hints, stereo draw buffers
        FOG,
        HINT,
        DRAW_BUFFER,
        FLUSH,
        // part draw pass: args (mode)
        CULL_FACE,
        // particle trace tubes: args (size, type, stride), pixels the pointer
        TEX_COORD_POINTER,
        // fences between slices: args (the fence; FenceSync answers 1, 2, ... in turn)
        FENCE_SYNC,
        WAIT_SYNC,
        DELETE_SYNC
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
        double d[6] = {0, 0, 0, 0, 0, 0};  // draw context calls with floating arguments
        // Text and fonts: GEN_LISTS (range, first list), NEW_LIST (list, mode), CALL_LIST and
        // DELETE_LISTS (list, range), BITMAP (width, height), READ_PIXELS (x, y, width, height,
        // format, type), ENABLE and IS_ENABLED (capability, answer). Floats: BITMAP (x origin,
        // y origin, x move, y move), RasterPos2f, TRANSLATE and SCALE (x, y, z), MULT_MATRIX (16).
        float f[16] = {};
    };

    void Begin(unsigned int mode) override;
    void End() override;
    void Vertex3f(float x, float y, float z) override;
    void Normal3f(float x, float y, float z) override;
    void Color3ub(uint8_t red, uint8_t green, uint8_t blue) override;
    void Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override;
    void TexCoord2f(float s, float t) override;
    // Answers what SetInteger stored for the name; GL_MAX_TEXTURE_SIZE starts at 2048,
    // GL_UNPACK_ALIGNMENT at 4 (OpenGL's initial value), GL_MAX_CLIP_PLANES at 6 (the least
    // OpenGL promises), anything else at 0.
    int GetInteger(unsigned int name) override;
    void PixelStorei(unsigned int name, int value) override;
    void TexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                    unsigned int format, unsigned int type, const void* pixels) override;
    void TexParameteri(unsigned int target, unsigned int name, int value) override;
    void TexEnvi(unsigned int target, unsigned int name, int value) override;
    void Disable(unsigned int capability) override;


    // --- draw context: state cache, matrices, display lists, textures, clearing ---
    void Enable(unsigned int capability) override;
    void ShadeModel(unsigned int mode) override;
    void LightModeli(unsigned int name, int value) override;
    void DepthMask(bool on) override;
    void ColorMask(bool r, bool g, bool b, bool a) override;
    void BlendFunc(unsigned int source, unsigned int destination) override;
    void PolygonOffset(float factor, float units) override;
    void TexGeni(unsigned int coordinate, unsigned int name, int value) override;
    void FrontFace(unsigned int mode) override;
    void PointSize(float size) override;
    void LineWidth(float width) override;
    void ColorMaterial(unsigned int face, unsigned int mode) override;
    void DepthFunc(unsigned int function) override;
    void LineStipple(int factor, unsigned short pattern) override;
    void PolygonStipple(const uint8_t* mask) override;
    void Viewport(int x, int y, int width, int height) override;
    void MatrixMode(unsigned int mode) override;
    void LoadIdentity() override;
    void Frustum(double l, double r, double b, double t, double n, double f) override;
    void Ortho(double l, double r, double b, double t, double n, double f) override;
    void PushMatrix() override;
    void PopMatrix() override;
    void GetIntegerv(unsigned int name, int* values) override;
    void GetFloatv(unsigned int name, float* values) override;
    void GetDoublev(unsigned int name, double* values) override;
    void Materialfv(unsigned int face, unsigned int name, const float* values) override;
    void Materialf(unsigned int face, unsigned int name, float value) override;
    void BindTexture(unsigned int target, unsigned int texture) override;
    void GenTextures(int count, unsigned int* names) override;
    void DeleteTextures(int count, const unsigned int* names) override;
    bool IsTexture(unsigned int name) override;
    unsigned int GenLists(int count) override;
    void NewList(unsigned int list, unsigned int mode) override;
    void EndList() override;
    void CallList(unsigned int list) override;
    void DeleteLists(unsigned int list, int count) override;
    bool IsList(unsigned int list) override;
    void ClearDepth(double depth) override;
    void ClearColor(float r, float g, float b, float a) override;
    void Clear(unsigned int mask) override;
    void ClipPlane(unsigned int plane, const double* equation) override;
    bool IsEnabled(unsigned int capability) override;
    void RasterPos3f(float x, float y, float z) override;
    void Color4f(float r, float g, float b, float a) override;
    void Normal3b(int8_t x, int8_t y, int8_t z) override;
    void TexEnvf(unsigned int target, unsigned int name, float value) override;
    // --- text and fonts ---
    void Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                const uint8_t* bits) override;
    void RasterPos2f(float x, float y) override;
    void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                    void* pixels) override;
    void Translatef(float x, float y, float z) override;
    void Scalef(float x, float y, float z) override;
    void MultMatrixf(const float matrix[16]) override;
    // --- lights, materials and GLU quadrics ---
    void Rectf(float x0, float y0, float x1, float y1) override;
    void Lightfv(unsigned int light, unsigned int name, const float* values) override;
    void Lightf(unsigned int light, unsigned int name, float value) override;
    void LightModelfv(unsigned int name, const float* values) override;
    void Sphere(const PZQuadricStyle& style, double radius, int slices, int stacks) override;
    void Disk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops) override;
    void PartialDisk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops,
                     double startAngle, double sweepAngle) override;
    // --- vertex arrays and buffer objects (vector drawer) ---
    void EnableClientState(unsigned int array) override;
    void DisableClientState(unsigned int array) override;
    void VertexPointer(int size, unsigned int type, int stride, const void* pointer) override;
    void NormalPointer(unsigned int type, int stride, const void* pointer) override;
    void DrawElements(unsigned int mode, int count, unsigned int type, const void* indices) override;
    void DrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count, unsigned int type,
                           const void* indices) override;
    void BindBuffer(unsigned int target, unsigned int buffer) override;
    // --- view settings: fog, hints, stereo draw buffers: args (name or target, value), f the floats ---
    void Fogi(unsigned int name, int value) override;
    void Fogf(unsigned int name, float value) override;
    void Fogfv(unsigned int name, const float* values) override;
    void Hint(unsigned int target, unsigned int mode) override;
    void DrawBuffer(unsigned int mode) override;
    void Flush() override;
    // --- part draw pass ---
    void CullFace(unsigned int mode) override;
    // --- particle trace tubes: texture-coordinate array ---
    void TexCoordPointer(int size, unsigned int type, int stride, const void* pointer) override;
    // --- fences between the slices of a big draw ---
    uintptr_t FenceSync() override;
    void WaitSync(uintptr_t fence) override;
    void DeleteSync(uintptr_t fence) override;

    // Text and fonts: lists are numbered from 1 on; ReadPixels answers the colour set here
    // (black at first) for every pixel of an RGB or RGBA unsigned-byte read; IsEnabled answers
    // what Enable and Disable left.
    void SetReadPixelColor(uint8_t red, uint8_t green, uint8_t blue);


    void SetInteger(unsigned int name, int value);
    // Calls of one type recorded so far.
    int Count(CallType type) const;
    const std::vector<Call>& GetCalls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    Call& Push(CallType type);

    std::vector<Call> m_calls;
    std::vector<std::pair<unsigned int, int>> m_integers;
    // Draw context: the last viewport set, the next display-list and texture names handed out.
    int m_viewport[4] = {0, 0, 0, 0};
    unsigned int m_nextList = 1;
    unsigned int m_nextTexture = 1;
    uintptr_t m_nextFence = 1;
    // Text and fonts: the colour ReadPixels answers, the capabilities Enable left on.
    uint8_t m_readColor[3] = {0, 0, 0};
    std::vector<unsigned int> m_enabled;
};

// The seam drawing code calls; never null (the OpenGL seam unless another one is installed).
PZDrawSeam* PZGetDrawSeam();
// Installs a seam (not owned; it must outlive its use); null restores the OpenGL seam.
// Returns the seam that was installed before.
PZDrawSeam* PZSetDrawSeam(PZDrawSeam* seam);
