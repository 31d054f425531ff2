#include "render/PZODrawSeam.h"

#include <GL/gl.h>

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

void PZRecordingDrawSeam::Disable(unsigned int capability) { Push(DISABLE).args[0] = int(capability); }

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
