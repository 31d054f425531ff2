#include "API/render/PZOMaterial.h"

#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <array>
#include <utility>

namespace
{
void ApplyFace(unsigned int face, const float* ambient, const float* diffuse, const float* specular,
               const float* emission, uint8_t shininess)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Materialfv(face, GL_AMBIENT, ambient);
    seam->Materialfv(face, GL_DIFFUSE, diffuse);
    seam->Materialfv(face, GL_SPECULAR, specular);
    seam->Materialfv(face, GL_EMISSION, emission);
    seam->Materialf(face, GL_SHININESS, float(shininess));
}

// Red, green and blue of both sides from a byte colour; alpha untouched.
void SetRGB(float* front, float* back, const PZColorByte& color)
{
    PZColor c;
    c.SetFromBytes(color);
    for (float* side : {front, back})
        side[0] = c.red, side[1] = c.green, side[2] = c.blue;
}

constexpr PZMaterial FromColor(float r, float g, float b)
{
    PZMaterial m;
    m.SetFromColor(PZColorRGBA(r, g, b, 1));
    return m;
}

struct NamedRow
{
    float ambient[3], diffuse[3], specular[3], alpha;
    int shininess;
};

constexpr PZMaterial FromRow(const NamedRow& r)
{
    PZMaterial m;
    m.Set(PZColorRGBA(r.ambient[0], r.ambient[1], r.ambient[2], r.alpha),
          PZColorRGBA(r.diffuse[0], r.diffuse[1], r.diffuse[2], r.alpha),
          PZColorRGBA(r.specular[0], r.specular[1], r.specular[2], r.alpha), r.shininess);
    return m;
}

constexpr PZMaterial kDefault;

constexpr PZMaterial kColors[PZ_NUM_COLOR_MATERIALS] = {
    FromColor(1, 0, 0), FromColor(0, 1, 0), FromColor(0, 0, 1), FromColor(1, 1, 0),
    FromColor(1, 0, 1), FromColor(0, 1, 1), FromColor(1, 1, 1),
};

// Ambient, diffuse and specular RGB, the alpha of all three, shininess; in enumeration order.
constexpr NamedRow kNamedRows[PZ_NUM_NAMED_MATERIALS] = {
    {{0.329412f, 0.223529f, 0.027451f}, {0.780392f, 0.568627f, 0.113725f}, {0.992157f, 0.941176f, 0.807843f}, 1, 28},
    {{0.2125f, 0.1275f, 0.054f}, {0.714f, 0.4284f, 0.18144f}, {0.393548f, 0.271906f, 0.166721f}, 1, 26},
    {{0.25f, 0.148f, 0.06475f}, {0.4f, 0.2368f, 0.1036f}, {0.774597f, 0.458561f, 0.200621f}, 1, 77},
    {{0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.774597f, 0.774597f, 0.774597f}, 1, 77},
    {{0.19125f, 0.0735f, 0.0225f}, {0.7038f, 0.27048f, 0.0828f}, {0.256777f, 0.137622f, 0.086014f}, 1, 13},
    {{0.2295f, 0.08825f, 0.0275f}, {0.5508f, 0.2118f, 0.066f}, {0.580594f, 0.223257f, 0.06957f}, 1, 51},
    {{0.24725f, 0.1995f, 0.0745f}, {0.75164f, 0.60648f, 0.22648f}, {0.628281f, 0.555802f, 0.366065f}, 1, 51},
    {{0.24725f, 0.2245f, 0.0645f}, {0.34615f, 0.3143f, 0.0903f}, {0.797357f, 0.723991f, 0.208006f}, 1, 83},
    {{0.105882f, 0.058824f, 0.113725f}, {0.427451f, 0.470588f, 0.541176f}, {0.333333f, 0.333333f, 0.521569f}, 1, 10},
    {{0.19225f, 0.19225f, 0.19225f}, {0.50754f, 0.50754f, 0.50754f}, {0.508273f, 0.508273f, 0.508273f}, 1, 51},
    {{0.23125f, 0.23125f, 0.23125f}, {0.2775f, 0.2775f, 0.2775f}, {0.773911f, 0.773911f, 0.773911f}, 1, 90},
    {{0.0215f, 0.1745f, 0.0215f}, {0.07568f, 0.61424f, 0.07568f}, {0.633f, 0.727811f, 0.633f}, 0.55f, 77},
    {{0.135f, 0.2225f, 0.1575f}, {0.54f, 0.89f, 0.63f}, {0.316228f, 0.316228f, 0.316228f}, 0.95f, 13},
    {{0.05375f, 0.05f, 0.06625f}, {0.18275f, 0.17f, 0.22525f}, {0.332741f, 0.328634f, 0.346435f}, 0.82f, 38},
    {{0.25f, 0.20725f, 0.20725f}, {1.0f, 0.829f, 0.829f}, {0.296648f, 0.296648f, 0.296648f}, 0.92f, 11},
    {{0.1745f, 0.01175f, 0.01175f}, {0.61424f, 0.04136f, 0.04136f}, {0.727811f, 0.626959f, 0.626959f}, 0.55f, 77},
    {{0.1f, 0.18725f, 0.1745f}, {0.396f, 0.74151f, 0.69102f}, {0.297254f, 0.30829f, 0.306678f}, 0.8f, 13},
    {{0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 1, 32},
    {{0.0f, 0.1f, 0.06f}, {0.0f, 0.509804f, 0.509804f}, {0.501961f, 0.501961f, 0.501961f}, 1, 32},
    {{0.0f, 0.0f, 0.0f}, {0.1f, 0.35f, 0.1f}, {0.45f, 0.55f, 0.45f}, 1, 32},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.7f, 0.6f, 0.6f}, 1, 32},
    {{0.0f, 0.0f, 0.0f}, {0.55f, 0.55f, 0.55f}, {0.7f, 0.7f, 0.7f}, 1, 32},
    {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.6f, 0.6f, 0.5f}, 1, 32},
    {{0.02f, 0.02f, 0.02f}, {0.01f, 0.01f, 0.01f}, {0.4f, 0.4f, 0.4f}, 1, 10},
    {{0.0f, 0.05f, 0.05f}, {0.4f, 0.5f, 0.5f}, {0.04f, 0.7f, 0.7f}, 1, 10},
    {{0.0f, 0.05f, 0.0f}, {0.4f, 0.5f, 0.4f}, {0.04f, 0.7f, 0.04f}, 1, 10},
    {{0.05f, 0.0f, 0.0f}, {0.5f, 0.4f, 0.4f}, {0.7f, 0.04f, 0.04f}, 1, 10},
    {{0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, {0.7f, 0.7f, 0.7f}, 1, 10},
    {{0.05f, 0.05f, 0.0f}, {0.5f, 0.5f, 0.4f}, {0.7f, 0.7f, 0.04f}, 1, 10},
};

template <size_t... I>
constexpr auto MakeNamed(std::index_sequence<I...>)
{
    return std::array<PZMaterial, sizeof...(I)>{FromRow(kNamedRows[I])...};
}

constexpr std::array<PZMaterial, PZ_NUM_NAMED_MATERIALS> kNamed =
    MakeNamed(std::make_index_sequence<PZ_NUM_NAMED_MATERIALS>());
}  // namespace

void PZMaterial::SetColor(const PZColorByte& color)
{
    SetAmbient(color);
    SetDiffuse(color);
}

void PZMaterial::SetAmbient(const PZColorByte& color) { SetRGB(m_frontAmbient, m_backAmbient, color); }
void PZMaterial::SetDiffuse(const PZColorByte& color) { SetRGB(m_frontDiffuse, m_backDiffuse, color); }
void PZMaterial::SetSpecular(const PZColorByte& color) { SetRGB(m_frontSpecular, m_backSpecular, color); }

void PZMaterial::Apply(PZDrawContext*) const
{
    if (!m_twoSided)
    {
        ApplyFace(GL_FRONT_AND_BACK, m_frontAmbient, m_frontDiffuse, m_frontSpecular, m_frontEmission,
                  m_frontShininess);
        return;
    }
    ApplyFace(GL_FRONT, m_frontAmbient, m_frontDiffuse, m_frontSpecular, m_frontEmission, m_frontShininess);
    ApplyFace(GL_BACK, m_backAmbient, m_backDiffuse, m_backSpecular, m_backEmission, m_backShininess);
}

const PZMaterial& PZGetDefaultMaterial() { return kDefault; }
const PZMaterial& PZGetColorMaterial(PZColorMaterialName name) { return kColors[name]; }
const PZMaterial& PZGetNamedMaterial(PZNamedMaterial name) { return kNamed[size_t(name)]; }
