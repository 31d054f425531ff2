#include "render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>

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

// --- text and fonts ---
unsigned int PZGLDrawSeam::GenLists(int range) { return glGenLists(range); }
void PZGLDrawSeam::NewList(unsigned int list, unsigned int mode) { glNewList(list, mode); }
void PZGLDrawSeam::EndList() { glEndList(); }
void PZGLDrawSeam::CallList(unsigned int list) { glCallList(list); }
void PZGLDrawSeam::DeleteLists(unsigned int list, int range) { glDeleteLists(list, range); }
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
void PZGLDrawSeam::Enable(unsigned int capability) { glEnable(capability); }
bool PZGLDrawSeam::IsEnabled(unsigned int capability) { return glIsEnabled(capability) == GL_TRUE; }
void PZGLDrawSeam::PushMatrix() { glPushMatrix(); }
void PZGLDrawSeam::PopMatrix() { glPopMatrix(); }
void PZGLDrawSeam::Translatef(float x, float y, float z) { glTranslatef(x, y, z); }
void PZGLDrawSeam::Scalef(float x, float y, float z) { glScalef(x, y, z); }
void PZGLDrawSeam::MultMatrixf(const float matrix[16]) { glMultMatrixf(matrix); }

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
