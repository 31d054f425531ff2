#include "render/PZODrawSeam.h"

#include <GL/gl.h>

void PZGLDrawSeam::Begin(unsigned int mode) { glBegin(mode); }
void PZGLDrawSeam::End() { glEnd(); }
void PZGLDrawSeam::Vertex3f(float x, float y, float z) { glVertex3f(x, y, z); }
void PZGLDrawSeam::Normal3f(float x, float y, float z) { glNormal3f(x, y, z); }
void PZGLDrawSeam::Color3ub(uint8_t red, uint8_t green, uint8_t blue) { glColor3ub(red, green, blue); }

void PZRecordingDrawSeam::Begin(unsigned int mode) { m_calls.push_back({BEGIN, mode, {0, 0, 0}, {0, 0, 0}}); }
void PZRecordingDrawSeam::End() { m_calls.push_back({END, 0, {0, 0, 0}, {0, 0, 0}}); }
void PZRecordingDrawSeam::Vertex3f(float x, float y, float z) { m_calls.push_back({VERTEX, 0, {x, y, z}, {0, 0, 0}}); }
void PZRecordingDrawSeam::Normal3f(float x, float y, float z) { m_calls.push_back({NORMAL, 0, {x, y, z}, {0, 0, 0}}); }
void PZRecordingDrawSeam::Color3ub(uint8_t red, uint8_t green, uint8_t blue)
{
    m_calls.push_back({COLOR, 0, {0, 0, 0}, {red, green, blue}});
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
