#include "API/drawing/PZOPartMaterial.h"

#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZOMaterial.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
PZColorRGBA WithAlpha(const float* rgb, PZubyte alpha) { return PZColorRGBA(rgb[0], rgb[1], rgb[2], alpha / 255.0f); }

void StoreRGBA(float* out, const float* rgb, PZubyte alpha)
{
    out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2], out[3] = alpha / 255.0f;
}
} // namespace

void PZGetDefaultMaterial(int colorIndex, PZMaterial& material)
{
    // Alpha is half on the material's 0..1 scale: 127 of the record's 255.
    const PZDefaultColor c = PZGetDefaultColor(colorIndex);
    const float color[3] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f};
    const float grey[3] = {0.4f, 0.4f, 0.4f};
    const float black[3] = {0.0f, 0.0f, 0.0f};
    material.Set(WithAlpha(color, 127), WithAlpha(color, 127), WithAlpha(grey, 127), 10);
    StoreRGBA(material.m_frontEmission, black, 127);
    StoreRGBA(material.m_backEmission, black, 127);
}

void PZSetCurrentColor(const float* rgb) { glColor3fv(rgb); }

void PZSetPartMaterial(PZPartMaterialAttributes& a, const PZMaterial& material)
{
    std::copy(material.m_frontAmbient, material.m_frontAmbient + 3, a.ambientFront);
    std::copy(material.m_backAmbient, material.m_backAmbient + 3, a.ambientBack);
    std::copy(material.m_frontDiffuse, material.m_frontDiffuse + 3, a.diffuseFront);
    std::copy(material.m_backDiffuse, material.m_backDiffuse + 3, a.diffuseBack);
    std::copy(material.m_frontSpecular, material.m_frontSpecular + 3, a.specularFront);
    std::copy(material.m_backSpecular, material.m_backSpecular + 3, a.specularBack);
    std::copy(material.m_frontEmission, material.m_frontEmission + 3, a.emissiveFront);
    std::copy(material.m_backEmission, material.m_backEmission + 3, a.emissiveBack);
    a.shininessFront = material.m_frontShininess;
    a.shininessBack = material.m_backShininess;
    a.differentFrontAndBack = material.m_twoSided;
    a.alphaFront = PZubyte(std::clamp(material.m_frontDiffuse[3], 0.0f, 1.0f) * 255.0f);
    a.alphaBack = PZubyte(std::clamp(material.m_backDiffuse[3], 0.0f, 1.0f) * 255.0f);
    ++a.changeCount;
    if (a.owner)
        a.owner->ReportChange(PZ_PC_PA_PART_COLOR);
}

void PZMakePartMaterial(const PZPartMaterialAttributes& a, PZMaterial& material)
{
    StoreRGBA(material.m_frontAmbient, a.ambientFront, a.alphaFront);
    StoreRGBA(material.m_frontDiffuse, a.diffuseFront, a.alphaFront);
    StoreRGBA(material.m_frontSpecular, a.specularFront, a.alphaFront);
    StoreRGBA(material.m_frontEmission, a.emissiveFront, a.alphaFront);
    material.m_frontShininess = a.shininessFront;
    material.m_twoSided = a.differentFrontAndBack;
    const bool two = a.differentFrontAndBack;
    StoreRGBA(material.m_backAmbient, two ? a.ambientBack : a.ambientFront, two ? a.alphaBack : a.alphaFront);
    StoreRGBA(material.m_backDiffuse, two ? a.diffuseBack : a.diffuseFront, two ? a.alphaBack : a.alphaFront);
    StoreRGBA(material.m_backSpecular, two ? a.specularBack : a.specularFront, two ? a.alphaBack : a.alphaFront);
    StoreRGBA(material.m_backEmission, two ? a.emissiveBack : a.emissiveFront, two ? a.alphaBack : a.alphaFront);
    material.m_backShininess = two ? a.shininessBack : a.shininessFront;
}

void PZApplyPartMaterial(const PZPartMaterialAttributes& attributes, PZDrawContext* context)
{
    PZMaterial material;
    PZMakePartMaterial(attributes, material);
    material.Apply(context);
}
