// OpenGL lighting of one view: seven fixed-function light sources and the global light model.
// Lights are head lights (given while the model-view holds no camera, so they follow the eye)
// or fixed in the model; the view applies the model, then the head lights, then the camera,
// then the model-fixed lights. Setters record changes so a caller can tell whether the scene
// must be drawn again.
// Cost: a few hundred bytes per lighting; applying it issues at most 7 x 11 light calls.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"

class PZDrawContext;

class PZOpenGLLightSource : public PZObject
{
public:
    enum LightType
    {
        DIRECTIONAL = 0,
        POSITIONAL = 1,
        SPOT = 2
    };

    PZOpenGLLightSource();

    // Each setter that changes a value sets modified; an equal value changes nothing.
    void SetLightType(int type);
    int GetLightType() const { return m_type; }
    void SetModelFixed(bool on);
    bool IsModelFixed() const { return m_modelFixed; }
    // Leaves modified alone: the lighting's own flag records switching.
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    void SetModified(bool on) { m_modified = on; }
    bool IsModified() const { return m_modified; }

    void SetAmbient(const PZColorRGBA& color) { SetColor(m_ambient, color); }
    void SetDiffuse(const PZColorRGBA& color) { SetColor(m_diffuse, color); }
    void SetSpecular(const PZColorRGBA& color) { SetColor(m_specular, color); }
    // Grey levels (i, i, i, 1).
    void SetAmbientIntensity(float i) { SetAmbient(PZColorRGBA(i, i, i, 1)); }
    void SetDiffuseIntensity(float i) { SetDiffuse(PZColorRGBA(i, i, i, 1)); }
    void SetSpecularIntensity(float i) { SetSpecular(PZColorRGBA(i, i, i, 1)); }
    const PZColorRGBA& GetAmbient() const { return m_ambient; }
    const PZColorRGBA& GetDiffuse() const { return m_diffuse; }
    const PZColorRGBA& GetSpecular() const { return m_specular; }

    void SetPosition(const PZVector& point);
    const PZVector& GetPosition() const { return m_position; }
    // The direction the light shines in; a directional light comes from the opposite side.
    void SetDirection(const PZVector& direction);
    const PZVector& GetDirection() const { return m_direction; }
    void SetSpotExponent(float exponent);
    void SetSpotCutoff(float degrees);

    // Sends the light to OpenGL as GL_LIGHT0 + index.
    void Apply(int index, bool applyPosition, bool applyColors) const;

private:
    void SetColor(PZColorRGBA& field, const PZColorRGBA& color);
    void SetFloat(float& field, float value);

    int m_type = DIRECTIONAL;
    PZColorRGBA m_ambient{0, 0, 0, 1};
    PZColorRGBA m_diffuse{0, 0, 0, 1};
    PZColorRGBA m_specular{0, 0, 0, 1};
    PZVector m_position{0, 0, 0};
    PZVector m_direction{0, 0, -1};
    float m_spotExponent = 64.0f;
    float m_spotCutoff = 45.0f;
    float m_constantAttenuation = 1.0f;
    float m_linearAttenuation = 0.0f;
    float m_quadraticAttenuation = 0.0f;
    bool m_modelFixed = false;
    bool m_enabled = false;
    bool m_modified = true;
};

class PZOpenGLLighting : public PZObject
{
public:
    static constexpr int kNumLights = 7;

    // Light 1 alone on: a head light from the eye with diffuse 0.6 and specular 1; global
    // ambient 0.3, two-sided.
    PZOpenGLLighting();

    // index 0..6.
    PZOpenGLLightSource& GetLight(int index) { return m_lights[index]; }
    const PZOpenGLLightSource& GetLight(int index) const { return m_lights[index]; }
    int GetNumLights() const { return m_numLights; }
    // index -1 switches all seven; out-of-range indices change nothing.
    void SetLightEnabled(int index, bool on);
    void SetAmbient(const PZColorRGBA& color);
    const PZColorRGBA& GetAmbient() const { return m_ambient; }
    void SetTwoSided(bool on);
    bool IsTwoSided() const { return m_twoSided; }
    void SetLocalViewer(bool on);
    bool IsLocalViewer() const { return m_localViewer; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }

    // Light model (ambient, local viewer, two-sided through the draw context's cache) and the
    // switches of the seven lights; clears modified.
    void ApplyModel(PZDrawContext* context);
    // Sends every enabled light whose model-fixed flag equals modelFixed and clears its flag.
    void ApplyLights(PZDrawContext* context, bool modelFixed);

private:
    int m_numLights = kNumLights;
    PZOpenGLLightSource m_lights[kNumLights];
    bool m_twoSided = true;
    bool m_localViewer = false;
    PZColorRGBA m_ambient{0.3f, 0.3f, 0.3f, 1.0f};
    bool m_modified = true;
};
