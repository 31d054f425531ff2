#include "render/PZODrawContext.h"

#include "core/PZOError.h"
#include "render/PZODrawSeam.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
void SetIdentity(double m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// out = m * in, with m in OpenGL's column-major order.
void Transform(const double m[16], const double in[4], double out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + m[12 + i] * in[3];
}
}  // namespace

PZDrawContext::PZDrawContext()
{
    m_viewport[0] = m_viewport[1] = 0;
    m_viewport[2] = m_viewport[3] = 1;
    SetIdentity(m_modelView);
    SetIdentity(m_projection);
}

void PZDrawContext::SetViewport(int x, int y, int width, int height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
}

void PZDrawContext::SetModelViewMatrix(const double matrix[16])
{
    std::memcpy(m_modelView, matrix, sizeof(m_modelView));
}

void PZDrawContext::SetProjectionMatrix(const double matrix[16])
{
    std::memcpy(m_projection, matrix, sizeof(m_projection));
}

PZIntPair& PZDrawContext::GetViewportSize(PZIntPair& size) const
{
    size = PZIntPair(m_viewport[2], m_viewport[3]);
    return size;
}

bool PZDrawContext::ProjectToWindow(const PZVector& point, int& x, int& y, double* depth) const
{
    const double object[4] = {point.x, point.y, point.z, 1.0};
    double eye[4];
    double clip[4];
    Transform(m_modelView, object, eye);
    Transform(m_projection, eye, clip);
    if (clip[3] == 0.0)
        return false;
    const double wx = m_viewport[0] + (1.0 + clip[0] / clip[3]) * m_viewport[2] / 2.0;
    const double wy = m_viewport[1] + (1.0 + clip[1] / clip[3]) * m_viewport[3] / 2.0;
    const double wz = (1.0 + clip[2] / clip[3]) / 2.0;
    // The negated comparisons also refuse NaN.
    if (!(wx <= 2147483646.0 && wx >= -2147483645.0 && wy <= 2147483646.0 && wy >= -2147483645.0))
        return false;
    x = static_cast<int>(wx + 0.5);
    y = static_cast<int>(wy + 0.5);
    if (depth)
        *depth = wz;
    return true;
}

void PZDrawContext::SetColor(PZubyte red, PZubyte green, PZubyte blue)
{
    PZGetDrawSeam()->Color3ub(red, green, blue);
}

bool PZDrawContext::QueueLabel(const PZVector& position, const PZString& text, const PZColorByte& color)
{
    try
    {
        m_labels.push_back(PZDrawLabel{position, text, color});
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    return true;
}
