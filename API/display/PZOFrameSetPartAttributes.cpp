#include "display/PZOFrameSetPartAttributes.h"

#include "core/PZOError.h"
#include "render/PZOImage.h"

#include <cstring>

namespace
{
constexpr PZDefaultColor kDefaultColors[8] = {
    {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0}, {64, 128, 255},
};

void SetColor(float* target, const PZDefaultColor& color)
{
    target[0] = color.r / 255.0f;
    target[1] = color.g / 255.0f;
    target[2] = color.b / 255.0f;
}

void SetColor(float* target, float r, float g, float b)
{
    target[0] = r;
    target[1] = g;
    target[2] = b;
}
} // namespace

PZDefaultColor PZGetDefaultColor(int index)
{
    // The table repeats its eight colours to 16 entries.
    return index < 0 ? kDefaultColors[0] : kDefaultColors[(index % 16) % 8];
}

PZFrameSetPartAttributes::PZFrameSetPartAttributes()
{
    SetClassName("PZFrameSetPartAttributes");
    m_general.owner = m_material.owner = m_texture.owner = this;
    m_fringe.owner = m_vector.owner = m_resultPoints.owner = this;
    SetDefaults(-1);
}

PZFrameSetPartAttributes::~PZFrameSetPartAttributes()
{
    PZFree(m_matrix);
    delete m_resultPoints.resultPoints;
    PZRefCountClass::Release(m_texture.image);
}

void PZFrameSetPartAttributes::SetDefaults(int colorIndex)
{
    // Each sub-record starts from its own defaults; the image reference and the owners stay.
    PZRGBImage* image = m_texture.image;
    m_general = PZPartGeneralAttributes();
    m_texture = PZPartTextureAttributes();
    m_texture.image = image;
    m_fringe = PZPartResultAttributes();
    m_vector = PZPartVectorAttributes();
    m_general.owner = m_texture.owner = m_fringe.owner = m_vector.owner = this;

    // Only the front side: the back keeps what it had (zero after construction).
    const PZDefaultColor color = PZGetDefaultColor(colorIndex);
    SetColor(m_material.ambientFront, color);
    SetColor(m_material.diffuseFront, color);
    SetColor(m_material.specularFront, 0.4f, 0.4f, 0.4f);
    SetColor(m_material.emissiveFront, 0.0f, 0.0f, 0.0f);
    m_material.shininessFront = 10;
    m_material.alphaFront = 127;
    m_material.differentFrontAndBack = false;
}

bool PZFrameSetPartAttributes::Copy(const PZFrameSetPartAttributes& other)
{
    if (&other == this)
        return true;
    m_partID = other.m_partID;
    m_femModelID = other.m_femModelID;
    m_general = other.m_general;
    m_general.owner = this;
    const int changeCount = m_material.changeCount;
    m_material = other.m_material;
    m_material.owner = this;
    m_material.changeCount = changeCount + 1;
    PZRefCountClass::AddRef(other.m_texture.image);
    PZRefCountClass::Release(m_texture.image);
    m_texture = other.m_texture;
    m_texture.owner = this;
    m_fringe = other.m_fringe;
    m_fringe.owner = this;
    m_vector = other.m_vector;
    m_vector.owner = this;
    return SetTransformationMatrix(other.m_matrix);
}

void PZFrameSetPartAttributes::SetIDs(int partID, int femModelID)
{
    m_partID = partID;
    m_femModelID = femModelID;
}

void PZFrameSetPartAttributes::GetIDs(int* partID, int* femModelID) const
{
    if (partID)
        *partID = m_partID;
    if (femModelID)
        *femModelID = m_femModelID;
}

bool PZFrameSetPartAttributes::SetTransformationMatrix(const float* matrix)
{
    if (!matrix)
    {
        PZFree(m_matrix);
        m_matrix = nullptr;
        return true;
    }
    if (!m_matrix)
    {
        m_matrix = static_cast<float*>(PZMalloc(16 * sizeof(float)));
        if (!m_matrix)
            return PZAllocError(PZString("PZFrameSetPartAttributes::SetTransformationMatrix()"), __FILE_NAME__,
                                __LINE__);
    }
    std::memmove(m_matrix, matrix, 16 * sizeof(float));
    return true;
}

bool PZFrameSetPartAttributes::GetTransformationMatrix(float* matrix) const
{
    if (m_matrix)
    {
        std::memcpy(matrix, m_matrix, 16 * sizeof(float));
        return true;
    }
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return false;
}

void PZFrameSetPartAttributes::SetTextureImage(PZRGBImage* image)
{
    if (image == m_texture.image)
        return;
    PZRefCountClass::AddRef(image);
    PZRefCountClass::Release(m_texture.image);
    m_texture.image = image;
}
