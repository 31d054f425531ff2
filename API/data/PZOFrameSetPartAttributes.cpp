#include "API/data/PZOFrameSetPartAttributes.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/image/PZOImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr PZDefaultColor kDefaultColors[8] = {
    {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0}, {64, 128, 255},
};

void StoreColor(float* target, const PZDefaultColor& color)
{
    target[0] = color.r / 255.0f;
    target[1] = color.g / 255.0f;
    target[2] = color.b / 255.0f;
}

void StoreColor(float* target, float r, float g, float b)
{
    target[0] = r;
    target[1] = g;
    target[2] = b;
}

// How a property ID reaches its field: the kind says how the value is compared, stored and
// written, the accessor where it lives.
enum class FieldKind
{
    Bool,
    Int,
    Float,
    ByteColor,
    MaterialColor,
    MaterialByte,
    MaterialBool,
    WrapMode,
    TileFactor,
    ModelScale,
    Image,
    PartColor,
    Composite,   // one half of a pair set together (coordinate box, image scale)
};

using Access = void* (*)(PZFrameSetPartAttributes&);

struct FieldInfo
{
    int id;
    FieldKind kind;
    Access field;
};

#define PZ_FIELD(expr) [](PZFrameSetPartAttributes& a) -> void* { return &(a.expr); }
#define PZ_NO_FIELD [](PZFrameSetPartAttributes&) -> void* { return nullptr; }

// In the order of the record's property group: 16050 and 16051 follow 16024, 16052 follows
// 16049; 16053 to 16058 and 16056 are not written into groups (see kNotInGroup).
const FieldInfo kFields[] = {
    {PZ_PB_PA_VISIBLE, FieldKind::Bool, PZ_FIELD(m_general.visible)},
    {PZ_PI_PA_DRAW_STYLE, FieldKind::Int, PZ_FIELD(m_general.drawStyle)},
    {PZ_PB_PA_DISPLACEMENTS, FieldKind::Bool, PZ_FIELD(m_general.displacements)},
    {PZ_PB_PA_TRANSFORMATIONS, FieldKind::Bool, PZ_FIELD(m_general.transformations)},
    {PZ_PB_PA_SMOOTH, FieldKind::Bool, PZ_FIELD(m_general.smooth)},
    {PZ_PB_PA_MESH, FieldKind::Bool, PZ_FIELD(m_general.mesh)},
    {PZ_PB_PA_DRAW_NORMALS, FieldKind::Bool, PZ_FIELD(m_general.drawNormals)},
    {PZ_PB_PA_SHOW_REFERENCED_NODES_ONLY, FieldKind::Bool, PZ_FIELD(m_general.showReferencedNodesOnly)},
    {PZ_PI_PA_NODE_LABEL_TYPE, FieldKind::Int, PZ_FIELD(m_general.nodeLabelType)},
    {PZ_PI_PA_ELEMENT_LABEL_TYPE, FieldKind::Int, PZ_FIELD(m_general.elementLabelType)},
    {PZ_PB_PA_OUTLINE_MESH, FieldKind::Bool, PZ_FIELD(m_general.outlineMesh)},
    {PZ_PB_PA_OUTLINE_MESH_PART_COLOR, FieldKind::Bool, PZ_FIELD(m_general.outlineMeshPartColor)},
    {PZ_PB_PA_TRANSPARENT, FieldKind::Bool, PZ_FIELD(m_general.transparent)},
    {PZ_PB_PA_LIGHTING, FieldKind::Bool, PZ_FIELD(m_general.lighting)},
    {PZ_PI_PA_POINT_SIZE, FieldKind::Int, PZ_FIELD(m_general.pointSize)},
    {PZ_PI_PA_LINE_WIDTH, FieldKind::Int, PZ_FIELD(m_general.lineWidth)},
    {PZ_PI_PA_POLYGON_LINE_WIDTH, FieldKind::Int, PZ_FIELD(m_general.polygonLineWidth)},
    {PZ_PI_PA_POLYGON_POINT_SIZE, FieldKind::Int, PZ_FIELD(m_general.polygonPointSize)},
    {PZ_PI_PA_MESH_LINE_WIDTH, FieldKind::Int, PZ_FIELD(m_general.meshLineWidth)},
    {PZ_PB_PA_SHRUNKEN_ELEMENTS, FieldKind::Bool, PZ_FIELD(m_general.shrunkenElements)},
    {PZ_PF_PA_SHRINK_FACTOR, FieldKind::Float, PZ_FIELD(m_general.shrinkFactor)},
    {PZ_PB_PA_SHRUNKEN_INCLUDE_ALL, FieldKind::Bool, PZ_FIELD(m_general.shrunkenIncludeAll)},
    {PZ_PB_PA_EXPAND_ELEMENTS, FieldKind::Bool, PZ_FIELD(m_general.expandElements)},
    {PZ_PB_PA_HIGHLIGH, FieldKind::Bool, PZ_FIELD(m_general.highlight)},
    {PZ_PB_PA_BACKFACE_CULLING, FieldKind::Bool, PZ_FIELD(m_general.backfaceCulling)},
    {PZ_PB_PA_VISUAL_PRIORITY, FieldKind::Bool, PZ_FIELD(m_general.visualPriority)},
    {PZ_PC_PA_AMBIENT_FRONT, FieldKind::MaterialColor, PZ_FIELD(m_material.ambientFront)},
    {PZ_PC_PA_DIFFUSE_FRONT, FieldKind::MaterialColor, PZ_FIELD(m_material.diffuseFront)},
    {PZ_PC_PA_SPECULAR_FRONT, FieldKind::MaterialColor, PZ_FIELD(m_material.specularFront)},
    {PZ_PC_PA_EMISSIVE_FRONT, FieldKind::MaterialColor, PZ_FIELD(m_material.emissiveFront)},
    {PZ_PI_PA_SHININESS_FRONT, FieldKind::MaterialByte, PZ_FIELD(m_material.shininessFront)},
    {PZ_PI_PA_ALPHA_FRONT, FieldKind::MaterialByte, PZ_FIELD(m_material.alphaFront)},
    {PZ_PC_PA_AMBIENT_BACK, FieldKind::MaterialColor, PZ_FIELD(m_material.ambientBack)},
    {PZ_PC_PA_DIFFUSE_BACK, FieldKind::MaterialColor, PZ_FIELD(m_material.diffuseBack)},
    {PZ_PC_PA_SPECULAR_BACK, FieldKind::MaterialColor, PZ_FIELD(m_material.specularBack)},
    {PZ_PC_PA_EMISSIVE_BACK, FieldKind::MaterialColor, PZ_FIELD(m_material.emissiveBack)},
    {PZ_PI_PA_SHININESS_BACK, FieldKind::MaterialByte, PZ_FIELD(m_material.shininessBack)},
    {PZ_PI_PA_ALPHA_BACK, FieldKind::MaterialByte, PZ_FIELD(m_material.alphaBack)},
    {PZ_PB_PA_DIFFERENT_FRONT_AND_BACK, FieldKind::MaterialBool, PZ_FIELD(m_material.differentFrontAndBack)},
    {PZ_PB_PA_DRAW_FRINGE_COLORS, FieldKind::Bool, PZ_FIELD(m_fringe.drawFringeColors)},
    {PZ_PI_PA_FRINGES_TYPE, FieldKind::Int, PZ_FIELD(m_fringe.fringesType)},
    {PZ_PB_PA_DRAW_NUMERIC_VALUES, FieldKind::Bool, PZ_FIELD(m_fringe.drawNumericValues)},
    {PZ_PB_PA_NUMERIC_FRINGE_COLORS, FieldKind::Bool, PZ_FIELD(m_fringe.numericFringeColors)},
    {PZ_PB_PA_CONTOUR_LINES, FieldKind::Bool, PZ_FIELD(m_fringe.contourLines)},
    {PZ_PI_PA_CONTOUR_MAPPING_TYPE, FieldKind::Int, PZ_FIELD(m_fringe.contourMappingType)},
    {PZ_PB_PA_CONTOUR_COLOR_BY_SCALAR, FieldKind::Bool, PZ_FIELD(m_fringe.contourColorByScalar)},
    {PZ_PI_PA_CONTOUR_LINE_WIDTH, FieldKind::Int, PZ_FIELD(m_fringe.contourLineWidth)},
    {PZ_PC_PA_CONTOUR_SINGLE_COLOR, FieldKind::ByteColor, PZ_FIELD(m_fringe.contourSingleColor)},
    {PZ_PC_PA_ALL_UNDEFINED_COLOR, FieldKind::ByteColor, PZ_FIELD(m_fringe.allUndefinedColor)},
    {PZ_PB_PA_DRAW_VECTORS, FieldKind::Bool, PZ_FIELD(m_vector.drawVectors)},
    {PZ_PB_PA_DRAW_VECTOR_ARROW_HEADS, FieldKind::Bool, PZ_FIELD(m_vector.drawArrowHeads)},
    {PZ_PB_PA_VECTORS_NODE_AVERAGE, FieldKind::Bool, PZ_FIELD(m_vector.vectorsNodeAverage)},
    {PZ_PB_PA_TX_ENABLE_TM, FieldKind::Bool, PZ_FIELD(m_texture.enableTextureMapping)},
    {PZ_PB_PA_TX_ENVIRONMENTMAPPING, FieldKind::Bool, PZ_FIELD(m_texture.environmentMapping)},
    {PZ_PB_PA_TX_TEXTURE_DECAL, FieldKind::Bool, PZ_FIELD(m_texture.decal)},
    {PZ_PB_PA_TX_FILTER_NEAREST, FieldKind::Bool, PZ_FIELD(m_texture.filterNearest)},
    {PZ_PB_PA_TX_TEXTURE_TILE, FieldKind::WrapMode, PZ_FIELD(m_texture.wrapMode)},
    {PZ_PF_PA_TX_TILE_FACTOR, FieldKind::TileFactor, PZ_FIELD(m_texture.tileFactor)},
    {PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, FieldKind::Image, PZ_NO_FIELD},
    {PZ_PI_PA_TX_TEXTURE_PLANE, FieldKind::Int, PZ_FIELD(m_texture.texturePlane)},
    {PZ_PB_PA_TX_KEEP_TEXTURE_ASPECT, FieldKind::Bool, PZ_FIELD(m_texture.keepTextureAspect)},
    {PZ_PV_PA_TX_TEXTURE_MODEL_SCALE, FieldKind::ModelScale, PZ_FIELD(m_texture.modelScale)},
    {PZ_PB_PA_TX_AUTO_MODEL_SCALE, FieldKind::Bool, PZ_FIELD(m_texture.autoModelScale)},
    {PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN, FieldKind::Composite, PZ_FIELD(m_texture.coordBoxMin)},
    {PZ_PV_PA_TX_TEXTURE_COORD_BOX_MAX, FieldKind::Composite, PZ_FIELD(m_texture.coordBoxMax)},
    {PZ_PB_PA_TX_AUTO_COORD_BOX, FieldKind::Bool, PZ_FIELD(m_texture.autoCoordBox)},
    {PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I, FieldKind::Composite, PZ_FIELD(m_texture.imageScale[0])},
    {PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_J, FieldKind::Composite, PZ_FIELD(m_texture.imageScale[1])},
    {PZ_PB_PA_TX_AUTO_IMAGE_SCALE, FieldKind::Bool, PZ_FIELD(m_texture.autoImageScale)},
    // Settable, not written into groups.
    {PZ_PF_PA_MIN_VISIBLE_DISTANCE, FieldKind::Float, PZ_FIELD(m_general.minVisibleDistance)},
    {PZ_PF_PA_MAX_VISIBLE_DISTANCE, FieldKind::Float, PZ_FIELD(m_general.maxVisibleDistance)},
    {PZ_PB_PA_PIXEL_SIZE_CULLING, FieldKind::Bool, PZ_FIELD(m_general.pixelSizeCulling)},
    {PZ_PC_PA_PART_COLOR, FieldKind::PartColor, PZ_NO_FIELD},
    {PZ_PI_PA_POLYGON_STIPPLE, FieldKind::Int, PZ_FIELD(m_general.polygonStipple)},
    {PZ_PI_PA_LINE_STIPPLE, FieldKind::Int, PZ_FIELD(m_general.lineStipple)},
};

#undef PZ_FIELD
#undef PZ_NO_FIELD

bool NotInGroup(int id) { return id >= PZ_PF_PA_MIN_VISIBLE_DISTANCE && id <= PZ_PI_PA_LINE_STIPPLE; }

const FieldInfo* FindField(int id)
{
    for (const FieldInfo& info : kFields)
        if (info.id == id)
            return &info;
    return nullptr;
}

PZubyte ToByte(float v) { return PZubyte(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

PZColorByte ToByteColor(const float* rgb) { return PZColorByte(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2])); }

struct PZTextureCoordHalves
{
    PZVector min, max;
};
} // namespace

PZFrameSetPartAttributes::FrameSetHooks PZFrameSetPartAttributes::s_frameSetHooks;

void PZFrameSetPartAttributes::SetFrameSetHooks(const FrameSetHooks& hooks) { s_frameSetHooks = hooks; }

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
    StoreColor(m_material.ambientFront, color);
    StoreColor(m_material.diffuseFront, color);
    StoreColor(m_material.specularFront, 0.4f, 0.4f, 0.4f);
    StoreColor(m_material.emissiveFront, 0.0f, 0.0f, 0.0f);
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
    // A copy reports nothing.
    return PZStoreMatrix(m_matrix, other.m_matrix, "PZFrameSetPartAttributes::SetTransformationMatrix()");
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

bool PZStoreMatrix(float*& storage, const float* matrix, const char* location)
{
    if (!matrix)
    {
        PZFree(storage);
        storage = nullptr;
        return true;
    }
    if (!storage)
    {
        storage = static_cast<float*>(PZMalloc(16 * sizeof(float)));
        if (!storage)
            return PZAllocError(PZString(location), __FILE_NAME__, __LINE__);
    }
    std::memmove(storage, matrix, 16 * sizeof(float));
    return true;
}

bool PZFrameSetPartAttributes::SetTransformationMatrix(const float* matrix)
{
    if (!PZStoreMatrix(m_matrix, matrix, "PZFrameSetPartAttributes::SetTransformationMatrix()"))
        return false;
    ReportChange(PZ_PB_PA_TRANSFORMATIONS);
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

bool PZFrameSetPartAttributes::SetTextureImage(PZRGBImage* image)
{
    if (image == m_texture.image)
        return false;
    PZRefCountClass::AddRef(image);
    PZRefCountClass::Release(m_texture.image);
    m_texture.image = image;
    ReportChange(PZ_PS_PA_TX_TEXTURE_IMAGE_NAME);
    return true;
}

void PZFrameSetPartAttributes::ReportChange(int propertyID)
{
    if (m_frameSet && s_frameSetHooks.changed)
        s_frameSetHooks.changed(*m_frameSet, propertyID);
}

bool PZFrameSetPartAttributes::SetBool(int propertyID, bool value)
{
    const FieldInfo* info = FindField(propertyID);
    if (!info)
        return false;
    switch (info->kind)
    {
    case FieldKind::Bool:
    case FieldKind::MaterialBool:
    {
        bool& field = *static_cast<bool*>(info->field(*this));
        if (field == value)
            return false;
        field = value;
        if (info->kind == FieldKind::MaterialBool)
            ++m_material.changeCount;
        ReportChange(propertyID);
        return true;
    }
    case FieldKind::WrapMode:
        return SetInt(propertyID, value ? 10497 : 10496);
    default:
        return false;
    }
}

bool PZFrameSetPartAttributes::SetInt(int propertyID, int value)
{
    const FieldInfo* info = FindField(propertyID);
    if (!info)
        return false;
    switch (info->kind)
    {
    case FieldKind::Int:
    case FieldKind::WrapMode:
    {
        int& field = *static_cast<int*>(info->field(*this));
        if (field == value)
            return false;
        field = value;
        ReportChange(propertyID);
        return true;
    }
    case FieldKind::MaterialByte:
    {
        // Shininess (0..128) and alpha (0..255) are bytes in the record.
        PZubyte& field = *static_cast<PZubyte*>(info->field(*this));
        const PZubyte stored = PZubyte(std::clamp(value, 0, 255));
        if (field == stored)
            return false;
        field = stored;
        ++m_material.changeCount;
        ReportChange(propertyID);
        return true;
    }
    default:
        return false;
    }
}

bool PZFrameSetPartAttributes::SetFloat(int propertyID, float value)
{
    const FieldInfo* info = FindField(propertyID);
    if (!info || (info->kind != FieldKind::Float && info->kind != FieldKind::TileFactor))
        return false;
    float& field = *static_cast<float*>(info->field(*this));
    if (field == value)
        return false;
    // A tile factor of zero or below would divide the texture coordinates away: it is refused
    // but still reported, as a dialog expects to hear back from every edit.
    if (info->kind == FieldKind::Float || value > 0.0f)
        field = value;
    ReportChange(propertyID);
    return true;
}

bool PZFrameSetPartAttributes::SetColor(int propertyID, const PZColorByte& value)
{
    const FieldInfo* info = FindField(propertyID);
    if (!info)
        return false;
    const float rgb[3] = {value.red / 255.0f, value.green / 255.0f, value.blue / 255.0f};
    switch (info->kind)
    {
    case FieldKind::ByteColor:
    {
        PZubyte* field = static_cast<PZubyte*>(info->field(*this));
        if (field[0] == value.red && field[1] == value.green && field[2] == value.blue)
            return false;
        field[0] = value.red, field[1] = value.green, field[2] = value.blue;
        ReportChange(propertyID);
        return true;
    }
    case FieldKind::MaterialColor:
        return SetMaterialColor(propertyID, rgb);
    case FieldKind::PartColor:
        SetMaterialColor(PZ_PC_PA_AMBIENT_FRONT, rgb);
        return SetMaterialColor(PZ_PC_PA_DIFFUSE_FRONT, rgb);
    default:
        return false;
    }
}

bool PZFrameSetPartAttributes::SetMaterialColor(int propertyID, const float* rgb)
{
    const FieldInfo* info = FindField(propertyID);
    if (!info || info->kind != FieldKind::MaterialColor)
        return false;
    float* field = static_cast<float*>(info->field(*this));
    // Material colours answer true even unchanged: callers set whole materials at once and
    // treat the colour as applied.
    if (std::equal(rgb, rgb + 3, field))
        return true;
    std::copy(rgb, rgb + 3, field);
    ++m_material.changeCount;
    ReportChange(propertyID);
    return true;
}

bool PZFrameSetPartAttributes::SetModelScale(const float* scale)
{
    if (std::equal(scale, scale + 3, m_texture.modelScale))
        return false;
    std::copy(scale, scale + 3, m_texture.modelScale);
    ReportChange(PZ_PV_PA_TX_TEXTURE_MODEL_SCALE);
    return true;
}

bool PZFrameSetPartAttributes::SetCoordBox(const float* min, const float* max)
{
    if (m_texture.coordBoxValid && std::equal(min, min + 3, m_texture.coordBoxMin) &&
        std::equal(max, max + 3, m_texture.coordBoxMax))
        return false;
    m_texture.coordBoxValid = true;
    std::copy(min, min + 3, m_texture.coordBoxMin);
    std::copy(max, max + 3, m_texture.coordBoxMax);
    ReportChange(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN);
    ReportChange(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MAX);
    return true;
}

bool PZFrameSetPartAttributes::SetImageScale(float i, float j)
{
    if (m_texture.imageScale[0] == i && m_texture.imageScale[1] == j)
        return false;
    m_texture.imageScale[0] = i;
    m_texture.imageScale[1] = j;
    ReportChange(PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I);
    ReportChange(PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_J);
    return true;
}

bool PZFrameSetPartAttributes::ApplyProperty(const PZPropertyValue& property, bool* notHandled)
{
    if (notHandled)
        *notHandled = false;
    const int id = property.GetID();
    const FieldInfo* info = FindField(id);
    if (!info || info->kind == FieldKind::Composite)
    {
        if (notHandled)
            *notHandled = true;
        return false;
    }
    switch (info->kind)
    {
    case FieldKind::Bool:
    case FieldKind::MaterialBool:
    case FieldKind::WrapMode:
        return property.IsReadableAs(PZ_PT_BOOL) && SetBool(id, property.GetBool() != 0);
    case FieldKind::Int:
    case FieldKind::MaterialByte:
        return property.IsReadableAs(PZ_PT_INT) && SetInt(id, property.GetInt());
    case FieldKind::Float:
    case FieldKind::TileFactor:
        return property.IsReadableAs(PZ_PT_FLOAT) && SetFloat(id, property.GetFloat());
    case FieldKind::ByteColor:
    case FieldKind::MaterialColor:
    case FieldKind::PartColor:
        return property.IsReadableAs(PZ_PT_COLOR) && SetColor(id, property.GetColor());
    case FieldKind::ModelScale:
    {
        if (!property.IsReadableAs(PZ_PT_VECTOR))
            return false;
        const PZVector v = property.GetVector();
        const float scale[3] = {v.x, v.y, v.z};
        return SetModelScale(scale);
    }
    case FieldKind::Image:
    {
        PZDataManager* data = m_frameSet && s_frameSetHooks.dataManager ? s_frameSetHooks.dataManager(*m_frameSet) : nullptr;
        PZDataImageManager* images = data ? data->GetImageManager() : nullptr;
        PZRGBImage* image = images ? images->GetImageByName(property.GetString()) : nullptr;
        return image && SetTextureImage(image);
    }
    default:
        return false;
    }
}

bool PZFrameSetPartAttributes::GetProperty(int propertyID, PZPropertyValue& property) const
{
    const FieldInfo* info = FindField(propertyID);
    if (!info || info->kind == FieldKind::Composite || info->kind == FieldKind::PartColor)
        return false;
    auto& self = const_cast<PZFrameSetPartAttributes&>(*this);   // the accessors serve both ways
    void* field = info->field(self);
    property.SetID(propertyID);
    switch (info->kind)
    {
    case FieldKind::Bool:
    case FieldKind::MaterialBool:
        return property.SetBool(*static_cast<bool*>(field) ? 1 : 0);
    case FieldKind::WrapMode:
        return property.SetBool(IsTextureTiled() ? 1 : 0);
    case FieldKind::Int:
        return property.SetInt(*static_cast<int*>(field));
    case FieldKind::MaterialByte:
        return property.SetInt(*static_cast<PZubyte*>(field));
    case FieldKind::Float:
    case FieldKind::TileFactor:
        return property.SetFloat(*static_cast<float*>(field));
    case FieldKind::ByteColor:
    {
        const PZubyte* c = static_cast<PZubyte*>(field);
        return property.SetColor(PZColorByte(c[0], c[1], c[2]));
    }
    case FieldKind::MaterialColor:
        return property.SetColor(ToByteColor(static_cast<float*>(field)));
    case FieldKind::ModelScale:
    {
        const float* v = static_cast<float*>(field);
        return property.SetVector(PZVector(v[0], v[1], v[2]));
    }
    case FieldKind::Image:
        return property.SetString(m_texture.image ? m_texture.image->GetName() : PZString(""));
    default:
        return false;
    }
}

bool PZFrameSetPartAttributes::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ApplyProperty(*group.GetProperty(i));
    // The pairs are set as a whole, each half falling back to what the record holds.
    const PZTextureCoordHalves halves = {
        group.GetVector(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN,
                        PZVector(m_texture.coordBoxMin[0], m_texture.coordBoxMin[1], m_texture.coordBoxMin[2])),
        group.GetVector(PZ_PV_PA_TX_TEXTURE_COORD_BOX_MAX,
                        PZVector(m_texture.coordBoxMax[0], m_texture.coordBoxMax[1], m_texture.coordBoxMax[2]))};
    const float min[3] = {halves.min.x, halves.min.y, halves.min.z};
    const float max[3] = {halves.max.x, halves.max.y, halves.max.z};
    SetCoordBox(min, max);
    SetImageScale(group.GetFloat(PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I, m_texture.imageScale[0]),
                  group.GetFloat(PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_J, m_texture.imageScale[1]));
    return true;
}

bool PZFrameSetPartAttributes::GetPropertyGroup(PZPropertyGroupAPI& group, int frameSetID, int ownerKind) const
{
    if (!group.SetClassType(PZ_CT_PART_ATTRIBUTES) || group.GetNumContexts() < 4)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, PZubyte(ownerKind));
    group.SetContext(2, m_femModelID);
    group.SetContext(3, m_partID);
    for (const FieldInfo& info : kFields)
    {
        if (NotInGroup(info.id))
            continue;
        switch (info.id)
        {
        case PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN:
        case PZ_PV_PA_TX_TEXTURE_COORD_BOX_MAX:
        {
            const float* v = info.id == PZ_PV_PA_TX_TEXTURE_COORD_BOX_MIN ? m_texture.coordBoxMin : m_texture.coordBoxMax;
            group.SetVector(info.id, PZVector(v[0], v[1], v[2]), false);
            break;
        }
        case PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I:
        case PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_J:
            group.SetFloat(info.id, m_texture.imageScale[info.id - PZ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I], false);
            break;
        default:
        {
            PZPropertyValue* value = group.AddCreateProperty(info.id, false);
            if (!value)
                return false;
            GetProperty(info.id, *value);
        }
        }
    }
    return true;
}

// --- sub-records ---

void PZPartMaterialAttributes::SetFrontColor(const float* rgb)
{
    if (!owner)
        return;
    owner->SetMaterialColor(PZ_PC_PA_AMBIENT_FRONT, rgb);
    owner->SetMaterialColor(PZ_PC_PA_DIFFUSE_FRONT, rgb);
}

void PZPartMaterialAttributes::SetBackColor(const float* rgb)
{
    if (!owner)
        return;
    owner->SetMaterialColor(PZ_PC_PA_AMBIENT_BACK, rgb);
    owner->SetMaterialColor(PZ_PC_PA_DIFFUSE_BACK, rgb);
}

void PZPartMaterialAttributes::SetFrontAndBackColor(const float* rgb)
{
    SetFrontColor(rgb);
    SetBackColor(rgb);
}

bool PZPartResultPointAttributes::SetResultPoints(const PZIntArray* points)
{
    delete resultPoints;
    resultPoints = nullptr;
    if (!points)
        return true;
    resultPoints = new (std::nothrow) PZIntArray;
    if (!resultPoints || !resultPoints->SetValues(*points))
    {
        delete resultPoints;
        resultPoints = nullptr;
        return PZAllocError(PZString("PZPartResultPointAttributes::SetResultPoints()"), __FILE_NAME__, __LINE__);
    }
    std::sort(resultPoints->GetData(), resultPoints->GetData() + resultPoints->GetCount());
    return true;
}

bool PZPartResultPointAttributes::IsResultPointHidden(int n) const
{
    if (!resultPoints)
        return false;
    const int* begin = resultPoints->GetData();
    return !std::binary_search(begin, begin + resultPoints->GetCount(), n);
}
