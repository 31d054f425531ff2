#include "API/render/PZODrawSeam.h"

#include "platform/gl/EglDevice.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

void PZGLDrawSeam::Begin(unsigned int mode) { glBegin(mode); }
void PZGLDrawSeam::End() { glEnd(); }
void PZGLDrawSeam::Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
void PZGLDrawSeam::Normal3f(float x, float y, float z) { glNormal3f(x, y, z); }
void PZGLDrawSeam::Color3ub(uint8_t red, uint8_t green, uint8_t blue) { glColor3ub(red, green, blue); }
void PZGLDrawSeam::Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    glColor4ub(red, green, blue, alpha);
}
void PZGLDrawSeam::TexCoord2f(float s, float t) { glTexCoord2f(s, t); }

int PZGLDrawSeam::GetInteger(unsigned int name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void PZGLDrawSeam::PixelStorei(unsigned int name, int value) { glPixelStorei(name, value); }

void PZGLDrawSeam::TexImage2D(unsigned int target, int level, int internalFormat, int width, int height,
                              int border, unsigned int format, unsigned int type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void PZGLDrawSeam::TexParameteri(unsigned int target, unsigned int name, int value)
{
    glTexParameteri(target, name, value);
}
void PZGLDrawSeam::TexEnvi(unsigned int target, unsigned int name, int value) { glTexEnvi(target, name, value); }
void PZGLDrawSeam::Disable(unsigned int capability) { glDisable(capability); }

// --- draw context: state cache, matrices, display lists, textures, clearing ---
namespace
{
// Material values given with glMaterial outside glBegin/glEnd stay pending in Mesa as current
// vertex attributes; a later flush copies them over the material again, after colour tracking
// has replaced them with the current colour, and the lit surface keeps the default ambient and
// diffuse (0.2, 0.8) instead of its colour: about 60 % as bright. An empty primitive settles
// the pending values first, so that colour tracking has the last word.
void SettlePendingMaterial()
{
    glBegin(GL_POINTS);
    glEnd();
}
}  // namespace

void PZGLDrawSeam::Enable(unsigned int capability)
{
    if (capability == GL_COLOR_MATERIAL)
        SettlePendingMaterial();
    glEnable(capability);
}
void PZGLDrawSeam::ShadeModel(unsigned int mode) { glShadeModel(mode); }
void PZGLDrawSeam::LightModeli(unsigned int name, int value) { glLightModeli(name, value); }
void PZGLDrawSeam::DepthMask(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void PZGLDrawSeam::ColorMask(bool r, bool g, bool b, bool a) { glColorMask(r, g, b, a); }
void PZGLDrawSeam::BlendFunc(unsigned int source, unsigned int destination) { glBlendFunc(source, destination); }
void PZGLDrawSeam::PolygonOffset(float factor, float units) { glPolygonOffset(factor, units); }
void PZGLDrawSeam::TexGeni(unsigned int coordinate, unsigned int name, int value) { glTexGeni(coordinate, name, value); }
void PZGLDrawSeam::FrontFace(unsigned int mode) { glFrontFace(mode); }
void PZGLDrawSeam::PointSize(float size) { glPointSize(size); }
void PZGLDrawSeam::LineWidth(float width) { glLineWidth(width); }
void PZGLDrawSeam::ColorMaterial(unsigned int face, unsigned int mode)
{
    SettlePendingMaterial();
    glColorMaterial(face, mode);
}
void PZGLDrawSeam::DepthFunc(unsigned int function) { glDepthFunc(function); }
void PZGLDrawSeam::LineStipple(int factor, unsigned short pattern) { glLineStipple(factor, pattern); }
void PZGLDrawSeam::PolygonStipple(const uint8_t* mask) { glPolygonStipple(mask); }
void PZGLDrawSeam::Viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void PZGLDrawSeam::MatrixMode(unsigned int mode) { glMatrixMode(mode); }
void PZGLDrawSeam::LoadIdentity() { glLoadIdentity(); }
void PZGLDrawSeam::Frustum(double l, double r, double b, double t, double n, double f) { glFrustum(l, r, b, t, n, f); }
void PZGLDrawSeam::Ortho(double l, double r, double b, double t, double n, double f) { glOrtho(l, r, b, t, n, f); }
void PZGLDrawSeam::PushMatrix() { glPushMatrix(); }
void PZGLDrawSeam::PopMatrix() { glPopMatrix(); }
void PZGLDrawSeam::GetIntegerv(unsigned int name, int* values) { glGetIntegerv(name, values); }
void PZGLDrawSeam::GetFloatv(unsigned int name, float* values) { glGetFloatv(name, values); }
void PZGLDrawSeam::GetDoublev(unsigned int name, double* values) { glGetDoublev(name, values); }
void PZGLDrawSeam::Materialfv(unsigned int face, unsigned int name, const float* values)
{
    glMaterialfv(face, name, values);
}
void PZGLDrawSeam::Materialf(unsigned int face, unsigned int name, float value) { glMaterialf(face, name, value); }
void PZGLDrawSeam::BindTexture(unsigned int target, unsigned int texture) { glBindTexture(target, texture); }
void PZGLDrawSeam::GenTextures(int count, unsigned int* names) { glGenTextures(count, names); }
void PZGLDrawSeam::DeleteTextures(int count, const unsigned int* names) { glDeleteTextures(count, names); }
bool PZGLDrawSeam::IsTexture(unsigned int name) { return glIsTexture(name) == GL_TRUE; }
unsigned int PZGLDrawSeam::GenLists(int count) { return glGenLists(count); }
void PZGLDrawSeam::NewList(unsigned int list, unsigned int mode) { glNewList(list, mode); }
void PZGLDrawSeam::EndList() { glEndList(); }
void PZGLDrawSeam::CallList(unsigned int list) { glCallList(list); }
void PZGLDrawSeam::DeleteLists(unsigned int list, int count) { glDeleteLists(list, count); }
bool PZGLDrawSeam::IsList(unsigned int list) { return glIsList(list) == GL_TRUE; }
void PZGLDrawSeam::ClearDepth(double depth) { glClearDepth(depth); }
void PZGLDrawSeam::ClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void PZGLDrawSeam::Clear(unsigned int mask) { glClear(mask); }
void PZGLDrawSeam::ClipPlane(unsigned int plane, const double* equation) { glClipPlane(plane, equation); }
bool PZGLDrawSeam::IsEnabled(unsigned int capability) { return glIsEnabled(capability) == GL_TRUE; }
void PZGLDrawSeam::RasterPos3f(float x, float y, float z) { glRasterPos3f(x, y, z); }
void PZGLDrawSeam::Color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void PZGLDrawSeam::Normal3b(int8_t x, int8_t y, int8_t z) { glNormal3b(x, y, z); }
void PZGLDrawSeam::TexEnvf(unsigned int target, unsigned int name, float value) { glTexEnvf(target, name, value); }
void PZGLDrawSeam::Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                          const uint8_t* bits)
{
    glBitmap(width, height, xOrigin, yOrigin, xMove, yMove, bits);
}
void PZGLDrawSeam::RasterPos2f(float x, float y) { glRasterPos2f(x, y); }
void PZGLDrawSeam::ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                              void* pixels)
{
    glReadPixels(x, y, width, height, format, type, pixels);
}
void PZGLDrawSeam::Translatef(float x, float y, float z) { glTranslatef(x, y, z); }
void PZGLDrawSeam::Scalef(float x, float y, float z) { glScalef(x, y, z); }
void PZGLDrawSeam::MultMatrixf(const float matrix[16]) { glMultMatrixf(matrix); }

// --- lights, materials and GLU quadrics ---
void PZGLDrawSeam::Rectf(float x0, float y0, float x1, float y1) { glRectf(x0, y0, x1, y1); }
void PZGLDrawSeam::Lightfv(unsigned int light, unsigned int name, const float* values) { glLightfv(light, name, values); }
void PZGLDrawSeam::Lightf(unsigned int light, unsigned int name, float value) { glLightf(light, name, value); }
void PZGLDrawSeam::LightModelfv(unsigned int name, const float* values) { glLightModelfv(name, values); }

namespace
{
// A quadric lives only for one call: GLU keeps no OpenGL objects in it, so nothing is cached
// per context.
template <typename Draw>
void WithQuadric(const PZQuadricStyle& style, Draw draw)
{
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    gluQuadricOrientation(quadric, style.orientation);
    gluQuadricNormals(quadric, style.normals);
    gluQuadricDrawStyle(quadric, style.drawStyle);
    draw(quadric);
    gluDeleteQuadric(quadric);
}
}  // namespace

void PZGLDrawSeam::Sphere(const PZQuadricStyle& style, double radius, int slices, int stacks)
{
    WithQuadric(style, [&](GLUquadric* q) { gluSphere(q, radius, slices, stacks); });
}
void PZGLDrawSeam::Disk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops)
{
    WithQuadric(style, [&](GLUquadric* q) { gluDisk(q, inner, outer, slices, loops); });
}
void PZGLDrawSeam::PartialDisk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops,
                               double startAngle, double sweepAngle)
{
    WithQuadric(style, [&](GLUquadric* q) { gluPartialDisk(q, inner, outer, slices, loops, startAngle, sweepAngle); });
}

// --- vertex arrays and buffer objects (vector drawer) ---
// The two entry points beyond OpenGL 1.1 come from the platform's resolver and are kept once
// found (EGL answers the same function for every context); a miss is asked again next time.
// Without one, glDrawElements stands in for the range form and binding does nothing.
namespace
{
template <class F>
F Resolve(F& slot, const char* name, const char* alternative)
{
    if (!slot)
    {
        void* f = PZGLGetProcAddress(name);
        slot = reinterpret_cast<F>(f ? f : PZGLGetProcAddress(alternative));
    }
    return slot;
}
PFNGLDRAWRANGEELEMENTSPROC g_drawRangeElements = nullptr;
PFNGLBINDBUFFERPROC g_bindBuffer = nullptr;
}  // namespace

void PZGLDrawSeam::EnableClientState(unsigned int array) { glEnableClientState(array); }
void PZGLDrawSeam::DisableClientState(unsigned int array) { glDisableClientState(array); }
void PZGLDrawSeam::VertexPointer(int size, unsigned int type, int stride, const void* pointer)
{
    glVertexPointer(size, type, stride, pointer);
}
void PZGLDrawSeam::NormalPointer(unsigned int type, int stride, const void* pointer)
{
    glNormalPointer(type, stride, pointer);
}
void PZGLDrawSeam::DrawElements(unsigned int mode, int count, unsigned int type, const void* indices)
{
    glDrawElements(mode, count, type, indices);
}
void PZGLDrawSeam::DrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count,
                                     unsigned int type, const void* indices)
{
    if (const auto range = Resolve(g_drawRangeElements, "glDrawRangeElements", "glDrawRangeElementsEXT"))
        range(mode, start, end, count, type, indices);
    else
        glDrawElements(mode, count, type, indices);
}
void PZGLDrawSeam::BindBuffer(unsigned int target, unsigned int buffer)
{
    if (const auto bind = Resolve(g_bindBuffer, "glBindBuffer", "glBindBufferARB"))
        bind(target, buffer);
}

// --- view settings: fog, hints, stereo draw buffers ---
void PZGLDrawSeam::Fogi(unsigned int name, int value) { glFogi(name, value); }
void PZGLDrawSeam::Fogf(unsigned int name, float value) { glFogf(name, value); }
void PZGLDrawSeam::Fogfv(unsigned int name, const float* values) { glFogfv(name, values); }
void PZGLDrawSeam::Hint(unsigned int target, unsigned int mode) { glHint(target, mode); }
void PZGLDrawSeam::DrawBuffer(unsigned int mode) { glDrawBuffer(mode); }
void PZGLDrawSeam::Flush() { glFlush(); }

PZRecordingDrawSeam::Call& PZRecordingDrawSeam::Push(CallType type)
{
    Call call;
    call.type = type;
    m_calls.push_back(call);
    return m_calls.back();
}

void PZRecordingDrawSeam::Begin(unsigned int mode) { Push(BEGIN).mode = mode; }
void PZRecordingDrawSeam::End() { Push(END); }

void PZRecordingDrawSeam::Vertex3f(float x, float y, float z)
{
    Call& call = Push(VERTEX);
    call.v[0] = x, call.v[1] = y, call.v[2] = z;
}

void PZRecordingDrawSeam::Normal3f(float x, float y, float z)
{
    Call& call = Push(NORMAL);
    call.v[0] = x, call.v[1] = y, call.v[2] = z;
}

void PZRecordingDrawSeam::Color3ub(uint8_t red, uint8_t green, uint8_t blue)
{
    Call& call = Push(COLOR);
    call.rgb[0] = red, call.rgb[1] = green, call.rgb[2] = blue;
}

void PZRecordingDrawSeam::Color4ub(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    Call& call = Push(COLOR4);
    call.rgb[0] = red, call.rgb[1] = green, call.rgb[2] = blue;
    call.alpha = alpha;
}

void PZRecordingDrawSeam::TexCoord2f(float s, float t)
{
    Call& call = Push(TEXCOORD);
    call.v[0] = s, call.v[1] = t;
}

void PZRecordingDrawSeam::SetInteger(unsigned int name, int value)
{
    for (auto& entry : m_integers)
        if (entry.first == name)
        {
            entry.second = value;
            return;
        }
    m_integers.emplace_back(name, value);
}

int PZRecordingDrawSeam::GetInteger(unsigned int name)
{
    int value = 0;
    if (name == GL_MAX_TEXTURE_SIZE)
        value = 2048;
    else if (name == GL_UNPACK_ALIGNMENT)
        value = 4;
    else if (name == GL_MAX_CLIP_PLANES)
        value = 6;
    for (const auto& entry : m_integers)
        if (entry.first == name)
            value = entry.second;
    Call& call = Push(GET_INTEGER);
    call.args[0] = int(name), call.args[1] = value;
    return value;
}

void PZRecordingDrawSeam::PixelStorei(unsigned int name, int value)
{
    Call& call = Push(PIXEL_STORE);
    call.args[0] = int(name), call.args[1] = value;
}

void PZRecordingDrawSeam::TexImage2D(unsigned int target, int level, int internalFormat, int width, int height,
                                     int border, unsigned int format, unsigned int type, const void* pixels)
{
    Call& call = Push(TEX_IMAGE_2D);
    const int args[8] = {int(target), level, internalFormat, width, height, border, int(format), int(type)};
    for (int i = 0; i < 8; ++i)
        call.args[i] = args[i];
    call.pixels = pixels;
}

void PZRecordingDrawSeam::TexParameteri(unsigned int target, unsigned int name, int value)
{
    Call& call = Push(TEX_PARAMETER);
    call.args[0] = int(target), call.args[1] = int(name), call.args[2] = value;
}

void PZRecordingDrawSeam::TexEnvi(unsigned int target, unsigned int name, int value)
{
    Call& call = Push(TEX_ENV);
    call.args[0] = int(target), call.args[1] = int(name), call.args[2] = value;
}

void PZRecordingDrawSeam::Disable(unsigned int capability)
{
    Push(DISABLE).args[0] = int(capability);
    std::erase(m_enabled, capability);
}

// --- text and fonts ---
unsigned int PZRecordingDrawSeam::GenLists(int range)
{
    Call& call = Push(GEN_LISTS);
    const unsigned int first = range > 0 ? m_nextList : 0;
    if (range > 0)
        m_nextList += unsigned(range);
    call.args[0] = range, call.args[1] = int(first);
    return first;
}

void PZRecordingDrawSeam::NewList(unsigned int list, unsigned int mode)
{
    Call& call = Push(NEW_LIST);
    call.args[0] = int(list), call.args[1] = int(mode);
}

void PZRecordingDrawSeam::EndList() { Push(END_LIST); }
void PZRecordingDrawSeam::CallList(unsigned int list) { Push(CALL_LIST).args[0] = int(list); }

void PZRecordingDrawSeam::DeleteLists(unsigned int list, int range)
{
    Call& call = Push(DELETE_LISTS);
    call.args[0] = int(list), call.args[1] = range;
}

void PZRecordingDrawSeam::Bitmap(int width, int height, float xOrigin, float yOrigin, float xMove, float yMove,
                                 const uint8_t* bits)
{
    Call& call = Push(BITMAP);
    call.args[0] = width, call.args[1] = height;
    call.f[0] = xOrigin, call.f[1] = yOrigin, call.f[2] = xMove, call.f[3] = yMove;
    call.pixels = bits;
}

void PZRecordingDrawSeam::RasterPos2f(float x, float y)
{
    Call& call = Push(RASTER_POS);
    call.f[0] = x, call.f[1] = y;
}

void PZRecordingDrawSeam::ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                                     void* pixels)
{
    Call& call = Push(READ_PIXELS);
    const int args[6] = {x, y, width, height, int(format), int(type)};
    for (int i = 0; i < 6; ++i)
        call.args[i] = args[i];
    const int channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 0;
    if (!pixels || type != GL_UNSIGNED_BYTE || channels == 0 || width <= 0 || height <= 0)
        return;
    auto* out = static_cast<uint8_t*>(pixels);
    for (int p = 0; p < width * height; ++p, out += channels)
    {
        out[0] = m_readColor[0], out[1] = m_readColor[1], out[2] = m_readColor[2];
        if (channels == 4)
            out[3] = 255;
    }
}

void PZRecordingDrawSeam::SetReadPixelColor(uint8_t red, uint8_t green, uint8_t blue)
{
    m_readColor[0] = red, m_readColor[1] = green, m_readColor[2] = blue;
}

void PZRecordingDrawSeam::Enable(unsigned int capability)
{
    Push(ENABLE).args[0] = int(capability);
    if (std::find(m_enabled.begin(), m_enabled.end(), capability) == m_enabled.end())
        m_enabled.push_back(capability);
}

bool PZRecordingDrawSeam::IsEnabled(unsigned int capability)
{
    const bool on = std::find(m_enabled.begin(), m_enabled.end(), capability) != m_enabled.end();
    Call& call = Push(IS_ENABLED);
    call.args[0] = int(capability), call.args[1] = on;
    return on;
}

void PZRecordingDrawSeam::PushMatrix() { Push(PUSH_MATRIX); }
void PZRecordingDrawSeam::PopMatrix() { Push(POP_MATRIX); }

void PZRecordingDrawSeam::Translatef(float x, float y, float z)
{
    Call& call = Push(TRANSLATE);
    call.f[0] = x, call.f[1] = y, call.f[2] = z;
}

void PZRecordingDrawSeam::Scalef(float x, float y, float z)
{
    Call& call = Push(SCALE);
    call.f[0] = x, call.f[1] = y, call.f[2] = z;
}

void PZRecordingDrawSeam::MultMatrixf(const float matrix[16])
{
    Call& call = Push(MULT_MATRIX);
    for (int i = 0; i < 16; ++i)
        call.f[i] = matrix[i];
}

// --- draw context: state cache, matrices, display lists, textures, clearing ---
namespace
{
// One recorded call with up to four integer and six floating arguments.
PZRecordingDrawSeam::Call MakeCall(PZRecordingDrawSeam::CallType type, std::initializer_list<int> args,
                                   std::initializer_list<double> d = {})
{
    PZRecordingDrawSeam::Call call;
    call.type = type;
    int i = 0;
    for (int a : args)
        call.args[i++] = a;
    i = 0;
    for (double v : d)
        call.d[i++] = v;
    return call;
}
}  // namespace

int PZRecordingDrawSeam::Count(CallType type) const
{
    int n = 0;
    for (const Call& call : m_calls)
        n += call.type == type;
    return n;
}

void PZRecordingDrawSeam::ShadeModel(unsigned int mode) { m_calls.push_back(MakeCall(SHADE_MODEL, {int(mode)})); }
void PZRecordingDrawSeam::LightModeli(unsigned int name, int value)
{
    m_calls.push_back(MakeCall(LIGHT_MODEL, {int(name), value}));
}
void PZRecordingDrawSeam::DepthMask(bool on) { m_calls.push_back(MakeCall(DEPTH_MASK, {on})); }
void PZRecordingDrawSeam::ColorMask(bool r, bool g, bool b, bool a) { m_calls.push_back(MakeCall(COLOR_MASK, {r, g, b, a})); }
void PZRecordingDrawSeam::BlendFunc(unsigned int source, unsigned int destination)
{
    m_calls.push_back(MakeCall(BLEND_FUNC, {int(source), int(destination)}));
}
void PZRecordingDrawSeam::PolygonOffset(float factor, float units)
{
    m_calls.push_back(MakeCall(POLYGON_OFFSET, {}, {factor, units}));
}
void PZRecordingDrawSeam::TexGeni(unsigned int coordinate, unsigned int name, int value)
{
    m_calls.push_back(MakeCall(TEX_GEN, {int(coordinate), int(name), value}));
}
void PZRecordingDrawSeam::FrontFace(unsigned int mode) { m_calls.push_back(MakeCall(FRONT_FACE, {int(mode)})); }
void PZRecordingDrawSeam::PointSize(float size) { m_calls.push_back(MakeCall(POINT_SIZE, {}, {size})); }
void PZRecordingDrawSeam::LineWidth(float width) { m_calls.push_back(MakeCall(LINE_WIDTH, {}, {width})); }
void PZRecordingDrawSeam::ColorMaterial(unsigned int face, unsigned int mode)
{
    m_calls.push_back(MakeCall(COLOR_MATERIAL, {int(face), int(mode)}));
}
void PZRecordingDrawSeam::DepthFunc(unsigned int function) { m_calls.push_back(MakeCall(DEPTH_FUNC, {int(function)})); }
void PZRecordingDrawSeam::LineStipple(int factor, unsigned short pattern)
{
    m_calls.push_back(MakeCall(LINE_STIPPLE, {factor, pattern}));
}
void PZRecordingDrawSeam::PolygonStipple(const uint8_t* mask)
{
    // args: the first row's 32-bit word and the number of set bits over the whole mask.
    int bits = 0;
    for (int i = 0; i < 128; ++i)
        bits += __builtin_popcount(mask[i]);
    const int first = int(uint32_t(mask[0]) | uint32_t(mask[1]) << 8 | uint32_t(mask[2]) << 16 | uint32_t(mask[3]) << 24);
    m_calls.push_back(MakeCall(POLYGON_STIPPLE, {first, bits}));
}
void PZRecordingDrawSeam::Viewport(int x, int y, int width, int height)
{
    m_viewport[0] = x, m_viewport[1] = y, m_viewport[2] = width, m_viewport[3] = height;
    m_calls.push_back(MakeCall(VIEWPORT, {x, y, width, height}));
}
void PZRecordingDrawSeam::MatrixMode(unsigned int mode) { m_calls.push_back(MakeCall(MATRIX_MODE, {int(mode)})); }
void PZRecordingDrawSeam::LoadIdentity() { m_calls.push_back(MakeCall(LOAD_IDENTITY, {})); }
void PZRecordingDrawSeam::Frustum(double l, double r, double b, double t, double n, double f)
{
    m_calls.push_back(MakeCall(FRUSTUM, {}, {l, r, b, t, n, f}));
}
void PZRecordingDrawSeam::Ortho(double l, double r, double b, double t, double n, double f)
{
    m_calls.push_back(MakeCall(ORTHO, {}, {l, r, b, t, n, f}));
}

// Queries answer the last viewport set and identity matrices.
void PZRecordingDrawSeam::GetIntegerv(unsigned int name, int* values)
{
    if (name == GL_VIEWPORT)
        for (int i = 0; i < 4; ++i)
            values[i] = m_viewport[i];
    else
        values[0] = GetInteger(name);
    m_calls.push_back(MakeCall(GET_VALUES, {int(name)}));
}
void PZRecordingDrawSeam::GetFloatv(unsigned int name, float* values)
{
    for (int i = 0; i < 16; ++i)
        values[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m_calls.push_back(MakeCall(GET_VALUES, {int(name)}));
}
void PZRecordingDrawSeam::GetDoublev(unsigned int name, double* values)
{
    for (int i = 0; i < 16; ++i)
        values[i] = (i % 5 == 0) ? 1.0 : 0.0;
    m_calls.push_back(MakeCall(GET_VALUES, {int(name)}));
}
void PZRecordingDrawSeam::Materialfv(unsigned int face, unsigned int name, const float* values)
{
    m_calls.push_back(MakeCall(MATERIAL, {int(face), int(name)}, {values[0], values[1], values[2], values[3]}));
}
void PZRecordingDrawSeam::Materialf(unsigned int face, unsigned int name, float value)
{
    m_calls.push_back(MakeCall(MATERIAL, {int(face), int(name)}, {value}));
}
void PZRecordingDrawSeam::BindTexture(unsigned int target, unsigned int texture)
{
    m_calls.push_back(MakeCall(BIND_TEXTURE, {int(target), int(texture)}));
}
void PZRecordingDrawSeam::GenTextures(int count, unsigned int* names)
{
    for (int i = 0; i < count; ++i)
        names[i] = m_nextTexture++;
    m_calls.push_back(MakeCall(GEN_TEXTURES, {count}));
}
void PZRecordingDrawSeam::DeleteTextures(int count, const unsigned int* names)
{
    m_calls.push_back(MakeCall(DELETE_TEXTURES, {count, count > 0 ? int(names[0]) : 0}));
}
bool PZRecordingDrawSeam::IsTexture(unsigned int name)
{
    m_calls.push_back(MakeCall(IS_TEXTURE, {int(name)}));
    return name != 0;
}
bool PZRecordingDrawSeam::IsList(unsigned int list)
{
    m_calls.push_back(MakeCall(IS_LIST, {int(list)}));
    return list != 0;
}
void PZRecordingDrawSeam::ClearDepth(double depth) { m_calls.push_back(MakeCall(CLEAR_DEPTH, {}, {depth})); }
void PZRecordingDrawSeam::ClearColor(float r, float g, float b, float a)
{
    m_calls.push_back(MakeCall(CLEAR_COLOR, {}, {r, g, b, a}));
}
void PZRecordingDrawSeam::Clear(unsigned int mask) { m_calls.push_back(MakeCall(CLEAR, {int(mask)})); }
void PZRecordingDrawSeam::ClipPlane(unsigned int plane, const double* equation)
{
    m_calls.push_back(MakeCall(CLIP_PLANE, {int(plane)}, {equation[0], equation[1], equation[2], equation[3]}));
}
void PZRecordingDrawSeam::RasterPos3f(float x, float y, float z)
{
    m_calls.push_back(MakeCall(RASTER_POS, {}, {x, y, z}));
}
void PZRecordingDrawSeam::Color4f(float r, float g, float b, float a)
{
    m_calls.push_back(MakeCall(COLOR4F, {}, {r, g, b, a}));
}
void PZRecordingDrawSeam::Normal3b(int8_t x, int8_t y, int8_t z) { m_calls.push_back(MakeCall(NORMAL3B, {x, y, z})); }
void PZRecordingDrawSeam::TexEnvf(unsigned int target, unsigned int name, float value)
{
    m_calls.push_back(MakeCall(TEX_ENV_F, {int(target), int(name)}, {value}));
}

// --- lights, materials and GLU quadrics ---
void PZRecordingDrawSeam::Rectf(float x0, float y0, float x1, float y1)
{
    m_calls.push_back(MakeCall(RECT, {}, {x0, y0, x1, y1}));
}
void PZRecordingDrawSeam::Lightfv(unsigned int light, unsigned int name, const float* values)
{
    // Positions and colours carry four values, the spot direction three.
    const bool three = name == GL_SPOT_DIRECTION;
    m_calls.push_back(MakeCall(LIGHT, {int(light), int(name)},
                               {values[0], values[1], values[2], three ? 0.0 : values[3]}));
}
void PZRecordingDrawSeam::Lightf(unsigned int light, unsigned int name, float value)
{
    m_calls.push_back(MakeCall(LIGHT, {int(light), int(name)}, {value}));
}
void PZRecordingDrawSeam::LightModelfv(unsigned int name, const float* values)
{
    m_calls.push_back(MakeCall(LIGHT_MODEL_FV, {int(name)}, {values[0], values[1], values[2], values[3]}));
}
void PZRecordingDrawSeam::Sphere(const PZQuadricStyle& style, double radius, int slices, int stacks)
{
    m_calls.push_back(MakeCall(SPHERE, {int(style.orientation), int(style.normals), int(style.drawStyle), slices, stacks},
                               {radius}));
}
void PZRecordingDrawSeam::Disk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops)
{
    m_calls.push_back(MakeCall(DISK, {int(style.orientation), int(style.normals), int(style.drawStyle), slices, loops},
                               {inner, outer}));
}
void PZRecordingDrawSeam::PartialDisk(const PZQuadricStyle& style, double inner, double outer, int slices, int loops,
                                      double startAngle, double sweepAngle)
{
    m_calls.push_back(MakeCall(PARTIAL_DISK,
                               {int(style.orientation), int(style.normals), int(style.drawStyle), slices, loops},
                               {inner, outer, startAngle, sweepAngle}));
}

// --- vertex arrays and buffer objects (vector drawer) ---
namespace
{
PZRecordingDrawSeam::Call PointerCall(PZRecordingDrawSeam::CallType type, std::initializer_list<int> args,
                                      const void* pointer)
{
    PZRecordingDrawSeam::Call call = MakeCall(type, args);
    call.pixels = pointer;
    return call;
}
}  // namespace

void PZRecordingDrawSeam::EnableClientState(unsigned int array)
{
    m_calls.push_back(MakeCall(ENABLE_CLIENT_STATE, {int(array)}));
}
void PZRecordingDrawSeam::DisableClientState(unsigned int array)
{
    m_calls.push_back(MakeCall(DISABLE_CLIENT_STATE, {int(array)}));
}
void PZRecordingDrawSeam::VertexPointer(int size, unsigned int type, int stride, const void* pointer)
{
    m_calls.push_back(PointerCall(VERTEX_POINTER, {size, int(type), stride}, pointer));
}
void PZRecordingDrawSeam::NormalPointer(unsigned int type, int stride, const void* pointer)
{
    m_calls.push_back(PointerCall(NORMAL_POINTER, {int(type), stride}, pointer));
}
void PZRecordingDrawSeam::DrawElements(unsigned int mode, int count, unsigned int type, const void* indices)
{
    m_calls.push_back(PointerCall(DRAW_ELEMENTS, {int(mode), count, int(type)}, indices));
}
void PZRecordingDrawSeam::DrawRangeElements(unsigned int mode, unsigned int start, unsigned int end, int count,
                                            unsigned int type, const void* indices)
{
    m_calls.push_back(PointerCall(DRAW_RANGE_ELEMENTS, {int(mode), int(start), int(end), count, int(type)}, indices));
}
void PZRecordingDrawSeam::BindBuffer(unsigned int target, unsigned int buffer)
{
    m_calls.push_back(MakeCall(BIND_BUFFER, {int(target), int(buffer)}));
}

// --- view settings: fog, hints, stereo draw buffers ---
void PZRecordingDrawSeam::Fogi(unsigned int name, int value) { m_calls.push_back(MakeCall(FOG, {int(name), value})); }
void PZRecordingDrawSeam::Fogf(unsigned int name, float value)
{
    Call& call = Push(FOG);
    call.args[0] = int(name);
    call.f[0] = value;
}
void PZRecordingDrawSeam::Fogfv(unsigned int name, const float* values)
{
    Call& call = Push(FOG);
    call.args[0] = int(name);
    for (int i = 0; i < 4; ++i)
        call.f[i] = values[i];
}
void PZRecordingDrawSeam::Hint(unsigned int target, unsigned int mode)
{
    m_calls.push_back(MakeCall(HINT, {int(target), int(mode)}));
}
void PZRecordingDrawSeam::DrawBuffer(unsigned int mode) { m_calls.push_back(MakeCall(DRAW_BUFFER, {int(mode)})); }
void PZRecordingDrawSeam::Flush() { Push(FLUSH); }
// --- part draw pass ---
void PZGLDrawSeam::CullFace(unsigned int mode) { glCullFace(mode); }
void PZRecordingDrawSeam::CullFace(unsigned int mode) { m_calls.push_back(MakeCall(CULL_FACE, {int(mode)})); }

namespace
{
PZGLDrawSeam g_glSeam;
PZDrawSeam* g_seam = &g_glSeam;
}  // namespace

PZDrawSeam* PZGetDrawSeam() { return g_seam; }

PZDrawSeam* PZSetDrawSeam(PZDrawSeam* seam)
{
    PZDrawSeam* previous = g_seam;
    g_seam = seam ? seam : &g_glSeam;
    return previous;
}

// --- particle trace tubes: texture-coordinate array ---
void PZGLDrawSeam::TexCoordPointer(int size, unsigned int type, int stride, const void* pointer)
{
    glTexCoordPointer(size, type, stride, pointer);
}
void PZRecordingDrawSeam::TexCoordPointer(int size, unsigned int type, int stride, const void* pointer)
{
    m_calls.push_back(PointerCall(TEX_COORD_POINTER, {size, int(type), stride}, pointer));
}

// --- fences between the slices of a big draw ---
// Sync objects are core from OpenGL 3.2 on and an extension before; a context with neither
// gets no fence (EGL hands out the entry points whatever the context supports).
namespace
{
PFNGLFENCESYNCPROC g_fenceSync = nullptr;
PFNGLCLIENTWAITSYNCPROC g_clientWaitSync = nullptr;
PFNGLDELETESYNCPROC g_deleteSync = nullptr;

bool CurrentContextHasSync()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    if (major > 3 || (major == 3 && minor >= 2))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_ARB_sync") != nullptr;
}
}  // namespace

uintptr_t PZGLDrawSeam::FenceSync()
{
    if (!Resolve(g_fenceSync, "glFenceSync", "glFenceSync") ||
        !Resolve(g_clientWaitSync, "glClientWaitSync", "glClientWaitSync") ||
        !Resolve(g_deleteSync, "glDeleteSync", "glDeleteSync") || !CurrentContextHasSync())
        return 0;
    return reinterpret_cast<uintptr_t>(g_fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void PZGLDrawSeam::WaitSync(uintptr_t fence)
{
    // A fence is only a bound on memory: a driver that does not answer within a second is not
    // waited for longer.
    constexpr GLuint64 kSecond = 1000000000ull;
    if (fence && g_clientWaitSync)
        g_clientWaitSync(reinterpret_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
}

void PZGLDrawSeam::DeleteSync(uintptr_t fence)
{
    if (fence && g_deleteSync)
        g_deleteSync(reinterpret_cast<GLsync>(fence));
}

uintptr_t PZRecordingDrawSeam::FenceSync()
{
    const uintptr_t fence = m_nextFence++;
    Push(FENCE_SYNC).args[0] = int(fence);
    return fence;
}
void PZRecordingDrawSeam::WaitSync(uintptr_t fence) { Push(WAIT_SYNC).args[0] = int(fence); }
void PZRecordingDrawSeam::DeleteSync(uintptr_t fence) { Push(DELETE_SYNC).args[0] = int(fence); }
