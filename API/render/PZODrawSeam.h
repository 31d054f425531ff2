// The thin seam through which library drawing code issues its OpenGL 1.x immediate-mode calls.
//
// Drawing code (boxes, rulers, the colour service of the draw context) never calls OpenGL
// directly: it calls the current seam. The default seam forwards every call to OpenGL on the
// calling thread's current context; a recording seam keeps the calls in a list so that tests
// can check primitives, vertex order and colours without a display. The seam is a process-wide
// plain global used from the thread that draws, like the library's other switches.
// Cost: one virtual call per OpenGL call; the recording seam keeps one entry per call.
#pragma once

#include <cstdint>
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
};

// Keeps every call, in order, for inspection.
class PZRecordingDrawSeam : public PZDrawSeam
{
public:
    enum CallType { BEGIN, END, VERTEX, NORMAL, COLOR };
    struct Call
    {
        CallType type;
        unsigned int mode;  // BEGIN only
        float v[3];         // VERTEX and NORMAL
        uint8_t rgb[3];     // COLOR
    };

    void Begin(unsigned int mode) override;
    void End() override;
    void Vertex3f(float x, float y, float z) override;
    void Normal3f(float x, float y, float z) override;
    void Color3ub(uint8_t red, uint8_t green, uint8_t blue) override;

    const std::vector<Call>& GetCalls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};

// The seam drawing code calls; never null (the OpenGL seam unless another one is installed).
PZDrawSeam* PZGetDrawSeam();
// Installs a seam (not owned; it must outlive its use); null restores the OpenGL seam.
// Returns the seam that was installed before.
PZDrawSeam* PZSetDrawSeam(PZDrawSeam* seam);
