// Materials: the front and back reflectance of lit surfaces, applied to OpenGL's fixed-function
// lighting. This form holds the record and applies it; the library's default material (OpenGL's
// own defaults) is what the draw context issues to reset the lighting material.
// Cost: one record of 21 floats per material; Apply issues five or ten material calls.
#pragma once

#include <cstdint>

class PZDrawContext;

class PZMaterial
{
public:
    PZMaterial();

    // Loads the material through the drawing seam: front and back apart when two-sided, else
    // once for both faces from the front fields.
    void Apply(PZDrawContext* context = nullptr) const;

    float m_frontAmbient[4], m_frontDiffuse[4], m_frontSpecular[4], m_frontEmission[4];
    uint8_t m_frontShininess = 0;
    float m_backAmbient[4], m_backDiffuse[4], m_backSpecular[4], m_backEmission[4];
    uint8_t m_backShininess = 0;
    bool m_twoSided = false;
};

// The default material: ambient 0.2, diffuse 0.8, specular and emission black, shininess 0.
const PZMaterial& PZGetDefaultMaterial();
