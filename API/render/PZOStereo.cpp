#include "API/render/PZOStereo.h"

#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

namespace
{
float NotNegative(float value) { return value < 0.0f ? 0.0f : value; }
}  // namespace

void PZStereoShiftFrustum(bool rightEye, float nearValue, const float rect[4], float focalDistance,
                          float separationFactor, float convergenceFactor, float shifted[4], float& eyeOffset)
{
    // Each eye sits 3.5 % of the view width at the focal distance (times the factor) beside
    // the centre.
    float g = (rect[2] - rect[0]) * (focalDistance / nearValue) * 0.07f * separationFactor * 0.5f;
    if (!rightEye)
        g = -g;
    const float h = -(convergenceFactor * g) * (nearValue / focalDistance);
    shifted[0] = rect[0] + h;
    shifted[1] = rect[1];
    shifted[2] = rect[2] + h;
    shifted[3] = rect[3];
    eyeOffset = g;
}

unsigned int PZStereoEyeDrawBuffer(bool rightEye, bool doubleBuffered)
{
    if (doubleBuffered)
        return rightEye ? GL_BACK_RIGHT : GL_BACK_LEFT;
    return rightEye ? GL_FRONT_RIGHT : GL_FRONT_LEFT;
}

void PZStereoDrawBufferLabel(PZDrawContext& drawContext)
{
    PZDrawSeam* gl = PZGetDrawSeam();
    drawContext.EnableLighting(false);
    drawContext.EnableDepthTest(false);
    drawContext.EnableDepthWrite(false);
    int buffer = 0;
    gl->GetIntegerv(GL_DRAW_BUFFER, &buffer);
    const char* text = "?";
    if (buffer == GL_FRONT_LEFT || buffer == GL_BACK_LEFT)
        text = "L";
    else if (buffer == GL_FRONT_RIGHT || buffer == GL_BACK_RIGHT)
        text = "R";
    drawContext.BeginNormalized2DDrawing();
    drawContext.SetColor(255, 0, 255);
    drawContext.DrawText2D(-0.25f, -0.25f, text);
    drawContext.End2DDrawing();
    drawContext.EnableDepthTest(true);
    drawContext.EnableDepthWrite(true);
}

PZStereo::PZStereo(const PZStereo& other)
    : PZObject(other),
      m_enabled(other.m_enabled),
      m_focalMode(other.m_focalMode),
      m_focalDistance(other.m_focalDistance),
      m_focalPoint(other.m_focalPoint),
      m_separation(other.m_separation),
      m_convergence(other.m_convergence)
{
    SetClassName("PZStereo");
}

void PZStereo::Changed()
{
    if (m_owner)
        m_owner->MarkModified(true);
}

void PZStereo::SetEnabled(bool on) { m_enabled = on, Changed(); }
void PZStereo::SetFocalMode(int mode) { m_focalMode = mode, Changed(); }
void PZStereo::SetFocalDistance(float distance) { m_focalDistance = NotNegative(distance), Changed(); }
void PZStereo::SetFocalPoint(float x, float y, float z) { m_focalPoint = PZVector(x, y, z), Changed(); }
void PZStereo::SetEyeSeparationFactor(float factor) { m_separation = NotNegative(factor), Changed(); }
void PZStereo::SetConvergenceFactor(float factor) { m_convergence = NotNegative(factor), Changed(); }

float PZStereo::GetEffectiveFocalDistance(const PZStereoCamera& camera) const
{
    if (m_focalMode == FOCAL_POINT || m_focalMode == FOCAL_REFERENCE_POINT)
    {
        const PZVector& point = m_focalMode == FOCAL_POINT ? m_focalPoint : camera.reference;
        PZVector direction = camera.direction;
        direction.Normalize();
        const float distance = float((point - camera.eye).Dot(direction));
        return distance > 0.0f ? distance : 1.0f;
    }
    // A stored 0 would divide by zero in the shift: treat it like a focal point behind the eye.
    return m_focalDistance > 0.0f ? m_focalDistance : 1.0f;
}

void PZStereo::ComputeEyeFrustum(bool rightEye, const PZStereoCamera& camera, PZStereoEye& eye) const
{
    eye.focalDistance = GetEffectiveFocalDistance(camera);
    eye.nearValue = camera.nearValue;
    eye.farValue = camera.farValue;
    const float zoom = camera.zoom != 0.0f ? camera.zoom : 1.0f;
    float rect[4];
    for (int i = 0; i < 4; ++i)
        rect[i] = camera.rect[i] / zoom;
    PZStereoShiftFrustum(rightEye, camera.nearValue, rect, eye.focalDistance, m_separation, m_convergence, eye.rect,
                         eye.eyeOffset);
}

void PZStereo::ApplyEyeProjection(bool rightEye, const PZStereoCamera& camera, PZDrawContext& drawContext) const
{
    PZStereoEye eye;
    ComputeEyeFrustum(rightEye, camera, eye);
    drawContext.SetProjection(eye.nearValue, eye.farValue, true, eye.rect, 1);
    PZGetDrawSeam()->Translatef(-eye.eyeOffset, 0.0f, 0.0f);
    drawContext.UpdateModelViewMatrix();
}

bool PZStereo::BeginEye(bool rightEye, const PZStereoCamera& camera, PZDrawContext& drawContext, bool apply) const
{
    PZDrawSeam* gl = PZGetDrawSeam();
    gl->Flush();
    gl->DrawBuffer(PZStereoEyeDrawBuffer(rightEye, camera.doubleBuffered));
    gl->MatrixMode(GL_PROJECTION);
    gl->PushMatrix();
    gl->MatrixMode(GL_MODELVIEW);
    gl->PushMatrix();
    if (apply)
        ApplyEyeProjection(rightEye, camera, drawContext);
    return true;
}

void PZStereo::EndEye(const PZStereoCamera& camera, PZDrawContext& drawContext) const
{
    PZDrawSeam* gl = PZGetDrawSeam();
    gl->Flush();
    gl->MatrixMode(GL_PROJECTION);
    gl->PopMatrix();
    gl->MatrixMode(GL_MODELVIEW);
    gl->PopMatrix();
    gl->DrawBuffer(camera.doubleBuffered ? GL_BACK : GL_FRONT);
    // The popped matrices are not what the caches hold any more.
    drawContext.InvalidateProjectionCache(true);
    drawContext.UpdateModelViewMatrix();
}
