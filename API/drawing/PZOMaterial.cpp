#include "drawing/PZOMaterial.h"

#include "render/PZODrawSeam.h"

#include <GL/gl.h>

namespace
{
void SetRGBA(float out[4], float r, float g, float b, float a)
{
    out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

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
}  // namespace

PZMaterial::PZMaterial()
{
    for (float* ambient : {m_frontAmbient, m_backAmbient})
        SetRGBA(ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    for (float* diffuse : {m_frontDiffuse, m_backDiffuse})
        SetRGBA(diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    for (float* black : {m_frontSpecular, m_backSpecular, m_frontEmission, m_backEmission})
        SetRGBA(black, 0.0f, 0.0f, 0.0f, 1.0f);
}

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

const PZMaterial& PZGetDefaultMaterial()
{
    static const PZMaterial defaultMaterial;
    return defaultMaterial;
}
