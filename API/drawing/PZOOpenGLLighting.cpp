#include "API/drawing/PZOOpenGLLighting.h"

#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

namespace
{
// The constructor's lights: diffuse and specular grey levels, position, direction, enabled.
struct InitialLight
{
    float diffuse, specular;
    PZVector position, direction;
    bool enabled;
};

const InitialLight kInitialLights[PZOpenGLLighting::kNumLights] = {
    {0.6f, 1.0f, {0, 0, 1}, {0, 0, -1}, false},  {0.6f, 1.0f, {0, 0, 1}, {0, 0, -1}, true},
    {1.0f, 0.0f, {0, 0, 0}, {0, 0, 1}, false},   {0.5f, 1.0f, {0, 0, 0}, {1, 1, -1}, false},
    {0.5f, 1.0f, {0, 0, 0}, {-1, 1, -1}, false}, {0.5f, 1.0f, {0, 0, 0}, {1, -1, -1}, false},
    {0.6f, 1.0f, {0, 0, 0}, {-1, -1, -1}, false},
};

void ToArray(const PZColorRGBA& c, float out[4])
{
    out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = c.alpha;
}
}  // namespace

PZOpenGLLightSource::PZOpenGLLightSource() { SetClassName("PZOpenGLLightSource"); }

void PZOpenGLLightSource::SetLightType(int type)
{
    if (type != m_type)
        m_type = type, m_modified = true;
}

void PZOpenGLLightSource::SetModelFixed(bool on)
{
    if (on != m_modelFixed)
        m_modelFixed = on, m_modified = true;
}

void PZOpenGLLightSource::SetColor(PZColorRGBA& field, const PZColorRGBA& color)
{
    if (field != color)
        field = color, m_modified = true;
}

void PZOpenGLLightSource::SetFloat(float& field, float value)
{
    if (field != value)
        field = value, m_modified = true;
}

void PZOpenGLLightSource::SetPosition(const PZVector& point)
{
    if (point != m_position)
        m_position = point, m_modified = true;
}

void PZOpenGLLightSource::SetDirection(const PZVector& direction)
{
    if (direction != m_direction)
        m_direction = direction, m_modified = true;
}

void PZOpenGLLightSource::SetSpotExponent(float exponent) { SetFloat(m_spotExponent, exponent); }
void PZOpenGLLightSource::SetSpotCutoff(float degrees) { SetFloat(m_spotCutoff, degrees); }

void PZOpenGLLightSource::Apply(int index, bool applyPosition, bool applyColors) const
{
    PZDrawSeam* seam = PZGetDrawSeam();
    const unsigned int light = GL_LIGHT0 + unsigned(index);
    if (applyPosition)
    {
        // A directional light is a position at infinity on the side it comes from.
        const float position[4] = {
            m_type == DIRECTIONAL ? -m_direction.x : m_position.x,
            m_type == DIRECTIONAL ? -m_direction.y : m_position.y,
            m_type == DIRECTIONAL ? -m_direction.z : m_position.z,
            m_type == DIRECTIONAL ? 0.0f : 1.0f,
        };
        const float direction[3] = {m_direction.x, m_direction.y, m_direction.z};
        seam->Lightfv(light, GL_POSITION, position);
        seam->Lightfv(light, GL_SPOT_DIRECTION, direction);
    }
    if (applyColors)
    {
        float color[4];
        ToArray(m_ambient, color);
        seam->Lightfv(light, GL_AMBIENT, color);
        ToArray(m_diffuse, color);
        seam->Lightfv(light, GL_DIFFUSE, color);
        ToArray(m_specular, color);
        seam->Lightfv(light, GL_SPECULAR, color);
        seam->Lightf(light, GL_SPOT_EXPONENT, m_spotExponent);
        seam->Lightf(light, GL_SPOT_CUTOFF, m_type == SPOT ? m_spotCutoff : 180.0f);
        seam->Lightf(light, GL_CONSTANT_ATTENUATION, m_constantAttenuation);
        seam->Lightf(light, GL_LINEAR_ATTENUATION, m_linearAttenuation);
        seam->Lightf(light, GL_QUADRATIC_ATTENUATION, m_quadraticAttenuation);
    }
}

PZOpenGLLighting::PZOpenGLLighting()
{
    SetClassName("PZOpenGLLighting");
    for (int i = 0; i < kNumLights; ++i)
    {
        const InitialLight& initial = kInitialLights[i];
        PZOpenGLLightSource& light = m_lights[i];
        light.SetDiffuseIntensity(initial.diffuse);
        light.SetSpecularIntensity(initial.specular);
        light.SetPosition(initial.position);
        light.SetDirection(initial.direction);
        light.SetEnabled(initial.enabled);
    }
}

void PZOpenGLLighting::SetLightEnabled(int index, bool on)
{
    if (index < -1 || index >= kNumLights)
        return;
    for (int i = 0; i < kNumLights; ++i)
        if (index == -1 || index == i)
            m_lights[i].SetEnabled(on);
    m_modified = true;
}

void PZOpenGLLighting::SetAmbient(const PZColorRGBA& color)
{
    m_ambient = color;
    m_modified = true;
}

void PZOpenGLLighting::SetTwoSided(bool on)
{
    m_twoSided = on;
    m_modified = true;
}

void PZOpenGLLighting::SetLocalViewer(bool on)
{
    m_localViewer = on;
    m_modified = true;
}

void PZOpenGLLighting::ApplyModel(PZDrawContext* context)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    float ambient[4];
    ToArray(m_ambient, ambient);
    seam->LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    seam->LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_localViewer ? 1 : 0);
    if (context)
        context->EnableTwoSidedLighting(m_twoSided);
    for (int i = 0; i < kNumLights; ++i)
    {
        if (m_lights[i].IsEnabled())
            seam->Enable(GL_LIGHT0 + unsigned(i));
        else
            seam->Disable(GL_LIGHT0 + unsigned(i));
    }
    m_modified = false;
}

void PZOpenGLLighting::ApplyLights(PZDrawContext*, bool modelFixed)
{
    for (int i = 0; i < kNumLights; ++i)
    {
        PZOpenGLLightSource& light = m_lights[i];
        if (!light.IsEnabled() || light.IsModelFixed() != modelFixed)
            continue;
        light.Apply(i, true, true);
        light.SetModified(false);
    }
}
