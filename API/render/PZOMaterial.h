// Materials: the front and back reflectance of lit surfaces, applied to OpenGL's fixed-function
// lighting. A plain value copied by assignment; the library's default material (OpenGL's own
// defaults) is what the draw context issues to reset the lighting material.
// The predefined materials (default, seven plain colours, 29 named ones) are constants made at
// compile time, so no translation unit depends on another's initialisation order.
// Cost: one record of 32 floats per material; Apply issues five or ten material calls.
#pragma once

#include "API/core/PZOColor.h"

#include <cstdint>

class PZDrawContext;

class PZMaterial
{
public:
    constexpr PZMaterial() = default;

    // Front and back ambient and diffuse = the colour; specular and emission black; shininess 0;
    // one-sided.
    constexpr void SetFromColor(const PZColorRGBA& color)
    {
        Set(color, color, PZColorRGBA(0, 0, 0, 1), 0);
    }
    // Both sides get the three colours and the shininess (stored in its byte); emission black;
    // one-sided.
    constexpr void Set(const PZColorRGBA& ambient, const PZColorRGBA& diffuse, const PZColorRGBA& specular,
                       int shininess)
    {
        Store(m_frontAmbient, ambient), Store(m_backAmbient, ambient);
        Store(m_frontDiffuse, diffuse), Store(m_backDiffuse, diffuse);
        Store(m_frontSpecular, specular), Store(m_backSpecular, specular);
        Store(m_frontEmission, PZColorRGBA(0, 0, 0, 1)), Store(m_backEmission, PZColorRGBA(0, 0, 0, 1));
        m_frontShininess = m_backShininess = uint8_t(shininess);
        m_twoSided = false;
    }
    // Byte colours set red, green and blue of both sides (divided by 255); the alphas stay.
    void SetColor(const PZColorByte& color);   // ambient and diffuse
    void SetAmbient(const PZColorByte& color);
    void SetDiffuse(const PZColorByte& color);
    void SetSpecular(const PZColorByte& color);

    // Loads the material through the drawing seam: front and back apart when two-sided, else
    // once for both faces from the front fields.
    void Apply(PZDrawContext* context = nullptr) const;

    float m_frontAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_frontDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float m_frontSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_frontEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t m_frontShininess = 0;
    float m_backAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_backDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float m_backSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_backEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t m_backShininess = 0;
    bool m_twoSided = false;

private:
    static constexpr void Store(float* out, const PZColorRGBA& c)
    {
        out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = c.alpha;
    }
};

// The predefined plain colour materials (made with SetFromColor).
enum PZColorMaterialName
{
    PZ_MATERIAL_RED, PZ_MATERIAL_GREEN, PZ_MATERIAL_BLUE, PZ_MATERIAL_YELLOW, PZ_MATERIAL_MAGENTA,
    PZ_MATERIAL_CYAN, PZ_MATERIAL_WHITE, PZ_NUM_COLOR_MATERIALS
};

// The predefined named materials (made with Set); white plastic is the material of lit arrows.
enum PZNamedMaterial
{
    PZ_MATERIAL_BRASS, PZ_MATERIAL_BRONZE, PZ_MATERIAL_POLISHED_BRONZE, PZ_MATERIAL_CHROME,
    PZ_MATERIAL_COPPER, PZ_MATERIAL_POLISHED_COPPER, PZ_MATERIAL_GOLD, PZ_MATERIAL_POLISHED_GOLD,
    PZ_MATERIAL_PEWTER, PZ_MATERIAL_SILVER, PZ_MATERIAL_POLISHED_SILVER, PZ_MATERIAL_EMERALD, PZ_MATERIAL_JADE,
    PZ_MATERIAL_OBSIDIAN, PZ_MATERIAL_PEARL, PZ_MATERIAL_RUBY, PZ_MATERIAL_TURQUOISE, PZ_MATERIAL_BLACK_PLASTIC,
    PZ_MATERIAL_CYAN_PLASTIC, PZ_MATERIAL_GREEN_PLASTIC, PZ_MATERIAL_RED_PLASTIC, PZ_MATERIAL_WHITE_PLASTIC,
    PZ_MATERIAL_YELLOW_PLASTIC, PZ_MATERIAL_BLACK_RUBBER, PZ_MATERIAL_CYAN_RUBBER, PZ_MATERIAL_GREEN_RUBBER,
    PZ_MATERIAL_RED_RUBBER, PZ_MATERIAL_WHITE_RUBBER, PZ_MATERIAL_YELLOW_RUBBER, PZ_NUM_NAMED_MATERIALS
};

// The default material: ambient 0.2, diffuse 0.8, specular and emission black, shininess 0.
const PZMaterial& PZGetDefaultMaterial();
// The caller passes a value of the enumeration (below its count).
const PZMaterial& PZGetColorMaterial(PZColorMaterialName name);
const PZMaterial& PZGetNamedMaterial(PZNamedMaterial name);
