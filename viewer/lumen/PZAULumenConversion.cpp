#include "viewer/lumen/PZAULumenConversion.h"

#include "viewer/lumen/PZFLuBlocks.h"

#include "API/core/PZOColor.h"
#include "API/core/PZOVector.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace
{

using T = PZLuTransform;
using C = PZLuCondition;
using PA = PZFPartAttributes;
using S = PZFSettings;
using SC = PZFScalarSettings;
using V = PZFVectorSettings;

const PZLuGroupRow kGroups[] = {
    {PZLuGroup::ViewSettings, PZ_CT_VIEW_SETTINGS, 1, {1}, false},
    {PZLuGroup::Background, PZ_CT_BACKGROUND, 1, {1}, false},
    {PZLuGroup::AnimationControl, PZ_CT_ANIMATION_CONTROL, 1, {1}, false},
    {PZLuGroup::AnimationFrame, PZ_CT_ANIMATION_FRAME, 1, {1}, true},
    {PZLuGroup::NavigationSetup, PZ_CT_NAVIGATION_SETUP, 1, {1}, false},
    {PZLuGroup::FrameSetAttributes, PZ_CT_FRAME_SET_ATTRIBUTES, 1, {1}, false},
    {PZLuGroup::ScalarSettings, PZ_CT_SCALAR_SETTINGS, 3, {1, 1, -1}, false},
    {PZLuGroup::VectorSettings, PZ_CT_VECTOR_SETTINGS, 3, {1, 1, -1}, false},
    {PZLuGroup::ColorLegend, PZ_CT_COLOR_LEGEND_SETTINGS, 4, {1, 0, 1, -1}, false},
    {PZLuGroup::ColorLegendLevel, PZ_CT_COLOR_LEGEND_LEVEL, 4, {1, 0, 1, -1}, true},
    {PZLuGroup::ClippingPlane, PZ_CT_CLIPPING_SETTINGS, 1, {1}, true},
    {PZLuGroup::FrameGenerator, PZ_CT_FRAME_GENERATOR_SETTINGS, 1, {1}, false},
    {PZLuGroup::CutPlane, PZ_CT_CUTPLANE, 1, {1}, true},
    {PZLuGroup::IsoSurface, PZ_CT_ISO_SURFACE, 1, {1}, true},
    {PZLuGroup::ParticleTrace, PZ_CT_PARTICLE_TRACE, 1, {1}, true},
    {PZLuGroup::ParticleTraceAttributes, PZ_CT_PARTICLE_TRACE_ATTRIBUTES, 1, {1}, true},
    {PZLuGroup::PartAttributes, PZ_CT_PART_ATTRIBUTES, 3, {1, 0, 1}, true},
    {PZLuGroup::CutPlaneAttributes, PZ_CT_PART_ATTRIBUTES, 3, {1, 2, 1}, true},
    {PZLuGroup::MirrorSettings, PZ_CT_MIRROR_SETTINGS, 1, {1}, false},
    // Not a class of the catalogue: the viewer's case reads it (overlay image and text).
    {PZLuGroup::Overlay, 501, 1, {1}, false},
};

// ---- part attributes: one group per record; the settings struct adds the rest ----
const PZLuRow<PA> kPartAttributes[] = {
    {8, PZ_PB_PA_VISIBLE, &PA::visible, T::Bool},
    {4, PZ_PI_PA_DRAW_STYLE, &PA::drawStyle, T::DrawStyle},
    {16, PZ_PB_PA_DISPLACEMENTS, &PA::displacements, T::Bool},
    {12, PZ_PB_PA_SMOOTH, &PA::smooth, T::Bool},
    {28, PZ_PB_PA_MESH, &PA::mesh, T::Bool},
    {40, PZ_PB_PA_DRAW_NORMALS, &PA::drawNormals, T::Bool},
    {32, PZ_PB_PA_OUTLINE_MESH, &PA::outlineMesh, T::Bool},
    {36, PZ_PB_PA_OUTLINE_MESH_PART_COLOR, &PA::outlineMeshPartColor, T::Bool},
    {100, PZ_PB_PA_TRANSPARENT, &PA::transparent, T::Bool},
    {20, PZ_PB_PA_DRAW_FRINGE_COLORS, &PA::drawFringeColors, T::Bool},
    {24, PZ_PB_PA_DRAW_VECTORS, &PA::drawVectors, T::Bool},
    {-1, PZ_PB_PA_DIFFERENT_FRONT_AND_BACK, {}, T::ConstBool, C::Always, 0},
    {48, PZ_PC_PA_AMBIENT_FRONT, &PA::ambient, T::Times255},
    {60, PZ_PC_PA_DIFFUSE_FRONT, &PA::diffuse, T::Times255},
    {72, PZ_PC_PA_SPECULAR_FRONT, &PA::specular, T::Times255},
    {84, PZ_PC_PA_EMISSIVE_FRONT, &PA::emissive, T::Times255},
    {96, PZ_PI_PA_SHININESS_FRONT, &PA::shininess, T::LowByte},
    {104, PZ_PI_PA_ALPHA_FRONT, &PA::alpha, T::Times255Byte},
    {216, PZ_PB_PA_TX_ENABLE_TM, &PA::textureMapping, T::Bool},
    {212, PZ_PB_PA_TX_ENVIRONMENTMAPPING, &PA::environmentMapping, T::Bool},
    {208, PZ_PB_PA_TX_TEXTURE_TILE, &PA::textureTile, T::Bool},
    {204, PZ_PB_PA_TX_TEXTURE_DECAL, &PA::textureDecal, T::Bool},
    {200, PZ_PI_PA_TX_TEXTURE_PLANE, &PA::texturePlane, T::TexturePlane},
    {120, PZ_PS_PA_TX_TEXTURE_IMAGE_NAME, &PA::textureImageName, T::String},
    {-1, PZ_PB_PA_TX_AUTO_IMAGE_SCALE, {}, T::ConstBool, C::Always, 0},
};
const PZLuRow<S> kPartAttributeSettings[] = {
    {144, PZ_PI_PA_FRINGES_TYPE, &S::fringeType, T::Positive},
    {976, PZ_PB_PA_CONTOUR_LINES, &S::contourLevels, T::PositiveSwitch},
    {28, PZ_PB_PA_SHOW_REFERENCED_NODES_ONLY, &S::showAllNodes, T::NotSet},
    {280, PZ_PB_PA_LIGHTING, &S::lighting, T::Bool},
    {288, PZ_PI_PA_LINE_WIDTH, &S::lineWidth, T::Int},
    {288, PZ_PI_PA_MESH_LINE_WIDTH, &S::lineWidth, T::Int},
    {296, PZ_PI_PA_POINT_SIZE, &S::pointSize, T::Int},
    {992, PZ_PC_PA_CONTOUR_SINGLE_COLOR, &S::contourColor, T::Times255, C::NotNegative},
    {988, PZ_PB_PA_CONTOUR_COLOR_BY_SCALAR, &S::contourColoredByScalar, T::Bool, C::NotNegative},
    {1004, PZ_PI_PA_CONTOUR_LINE_WIDTH, &S::contourLineWidth, T::Int, C::NotNegative},
};

// ---- scalar settings and the colour legend: the first scalar record and the struct ----
const PZLuRow<SC> kScalar[] = {
    {12, PZ_PB_SA_FILTER, &SC::filter, T::Bool},
    {20, PZ_PF_SA_VISIBLE_RANGE_MIN, &SC::visibleMin, T::Float},
    {24, PZ_PF_SA_VISIBLE_RANGE_MAX, &SC::visibleMax, T::Float},
    {-1, PZ_PB_SA_AUTO_FULL_RANGE, {}, T::ConstBool, C::Always, 0},
};
const PZLuRow<S> kScalarSettings[] = {
    {976, PZ_PI_SA_NUM_CONTOUR_LEVELS, &S::contourLevels, T::Int, C::NotNegative},
};
const PZLuRow<SC> kLegend[] = {
    {4, PZ_PF_CL_RANGE_MIN, &SC::rangeMin, T::Float},
    {8, PZ_PF_CL_RANGE_MAX, &SC::rangeMax, T::Float},
};
const PZLuRow<S> kLegendSettings[] = {
    {160, PZ_PC_CL_BELOW_COLOR, &S::belowColor, T::Times255},
    {148, PZ_PC_CL_ABOVE_COLOR, &S::aboveColor, T::Times255},
    {172, PZ_PC_CL_UNDEFINED_COLOR, &S::undefinedColor, T::Times255},
    {284, PZ_PB_CL_TEXTURED_FRINGES, &S::texturedFringes, T::Bool},
    {184, PZ_PB_CL_DRAW_TICKMARKS, &S::tickMarks, T::Bool},
    {192, PZ_PS_CL_DESCRIPTION, &S::legendDescription, T::String},
    {184, PZ_PI_CL_MAX_NUM_TICKMARKS, &S::tickMarks, T::Int},
    {-1, PZ_PB_CL_AUTO_DESCRIPTION, {}, T::ConstBool, C::Always, 0},
};

// ---- vector settings: the first vector record and the struct ----
const PZLuRow<V> kVector[] = {
    {-1, PZ_PB_VA_SHOW_VECTORS, {}, T::ConstBool, C::Always, 1},
    {12, PZ_PF_VA_ARROW_SIZE, &V::arrowSize, T::Float},
    {28, PZ_PI_VA_COLOR_MODE, &V::colorMode, T::IsOne},
    {16, PZ_PC_VA_VECTOR_COLOR, &V::color, T::Times255},
    {32, PZ_PB_VA_SHOW_ONLY_REF_NODES, &V::referencedNodesOnly, T::Bool},
    {36, PZ_PB_VA_AUTO_SCALE, &V::autoScale, T::Bool},
    {40, PZ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, &V::maxVectorModelRatio, T::Float},
    {64, PZ_PB_VA_FILTER, &V::filter, T::Bool},
    {56, PZ_PF_VA_VISIBLE_RANGE_MIN, &V::visibleMin, T::Float},
    {60, PZ_PF_VA_VISIBLE_RANGE_MAX, &V::visibleMax, T::Float},
    {52, PZ_PB_VA_CLAMP, &V::clamp, T::Bool},
    {44, PZ_PF_VA_CLAMP_RANGE_MIN, &V::clampMin, T::Float},
    {48, PZ_PF_VA_CLAMP_RANGE_MAX, &V::clampMax, T::Float},
};
const PZLuRow<S> kVectorSettings[] = {
    {288, PZ_PI_VA_LINE_WIDTH, &S::lineWidth, T::Int},
};

// ---- the settings struct's own groups ----
const PZLuRow<S> kView[] = {
    {304, PZ_PB_VS_PERSPECTIVE_PROJECTION, &S::walkNavigation, T::Bool},
    {308, PZ_PB_VS_AUTO_CLIP, &S::autoClip, T::Bool},
    {136, PZ_PB_VS_SHOW_LEGEND, &S::showLegend, T::Bool},
    {32, PZ_PB_VS_SHOW_ROTATION_POINT, &S::showRotationPoint, T::Bool},
    {8, PZ_PB_VS_SHOW_STATE_INFO, &S::showStateInfo, T::Bool},
    {44, PZ_PI_VS_MOVE_AS_MODE, &S::moveAsMode, T::Code0To4},
    {4, PZ_PB_VS_IB_SHOW, &S::showInfoBox, T::Bool},
    {276, PZ_PB_VS_RS_DITHERING, &S::dithering, T::Bool},
    {272, PZ_PB_VS_RS_USE_ZBUFFER, &S::zBuffer, T::Bool},
    {40, PZ_PB_VS_RS_FAST_TRANSPARENT, &S::fastTransparency, T::Bool},
    {292, PZ_PB_VS_DS_SMOOTH_LINES, &S::smoothLines, T::Bool},
    {300, PZ_PB_VS_DS_SMOOTH_POINTS, &S::smoothPoints, T::Bool},
    {112, PZ_PC_VS_DS_MESH_COLOR, &S::meshColor, T::Times255},
    {112, PZ_PC_VS_DS_OUTLINE_MESH_COLOR, &S::meshColor, T::Times255},
    {100, PZ_PC_VS_DS_TEXT_COLOR, &S::textColor, T::Times255},
    {12, PZ_PB_VS_AX_SHOW_FIXED, &S::showAxisCross, T::Bool},
    {12, PZ_PB_VS_AX_SHOW_ORIGIN, &S::showAxisCross, T::Bool},
    {320, PZ_PB_VS_FG_ENABLE_FOG, &S::fog, T::Bool},
    {324, PZ_PF_VS_FG_LIN_FOG_START, &S::fogStart, T::Float},
    {948, PZ_PF_VS_DS_MESH_FACTOR, &S::meshFactor, T::Float, C::Defined},
    {-1, PZ_PI_VS_STATE_INFO_TYPE, {}, T::ConstInt, C::Always, 3},
    {-1, PZ_PB_VS_IB_SHOW_VIEW_TITLE, {}, T::ConstBool, C::Always, 0},
    {-1, PZ_PB_VS_IB_SHOW_MODEL_NAMES, {}, T::ConstBool, C::Always, 0},
    {-1, PZ_PB_VS_IB_SHOW_RESULT_INFO, {}, T::ConstBool, C::Always, 1},
};
const PZLuRow<S> kAnimation[] = {
    {864, PZ_PB_AC_PARTICLE_ANIMATION, &S::particleAnimation, T::Bool},
    {784, PZ_PB_AC_CYCLE, &S::animationCycles, T::Bool},
    {792, PZ_PI_AC_FIRST_FRAME_DELAY, &S::firstFrameDelay, T::Times1000},
    {796, PZ_PI_AC_LAST_FRAME_DELAY, &S::lastFrameDelay, T::Times1000},
};
const PZLuRow<S> kNavigation[] = {
    {-1, PZ_PF_NS_ZOOM_FACTOR, {}, T::ConstFloat, C::Always, 1},
    {428, PZ_PV_NS_ROTATION_POINT, &S::rotationPoint, T::Vector},
    {304, PZ_PB_NS_ALLOW_ZOOM, &S::walkNavigation, T::NotSet},
    {304, PZ_PB_NS_ALLOW_WALK, &S::walkNavigation, T::Bool},
};
const PZLuRow<S> kFrameSet[] = {
    {24, PZ_PB_FS_SHOW_UNDEFORMED_MODEL, &S::showUndeformedModel, T::Bool},
    {124, PZ_PC_FS_UNDEFORMED_COLOR, &S::undeformedColor, T::Times255},
    {20, PZ_PB_FS_SHOW_BOUNDING_BOX, &S::showBoundingBox, T::Bool},
    {-1, PZ_PB_FS_SHOW_BBOX_ANNOTATIONS, {}, T::ConstBool, C::Always, 1},
};
const PZLuRow<S> kMirror[] = {
    {804, PZ_PB_MI_ENABLE_MIRRORING, &S::mirroring, T::Bool},
    {812, PZ_PB_MI_REFLECTIVE_SYMMETRY, &S::reflectiveSymmetry, T::Bool},
    {808, PZ_PI_MI_NUM_PASSES, &S::mirrorPasses, T::Int},
    {816, PZ_PB_MI_SHOW_PLANE_1, &S::showMirrorPlane1, T::Bool},
    {820, PZ_PB_MI_SHOW_PLANE_2, &S::showMirrorPlane2, T::Bool},
    {824, PZ_PF_MI_PLANE_1_A, &S::mirrorPlane1, T::Float, C::Always, 0, 0},
    {828, PZ_PF_MI_PLANE_1_B, &S::mirrorPlane1, T::Float, C::Always, 0, 1},
    {832, PZ_PF_MI_PLANE_1_C, &S::mirrorPlane1, T::Float, C::Always, 0, 2},
    {836, PZ_PF_MI_PLANE_1_D, &S::mirrorPlane1, T::Float, C::Always, 0, 3},
    {840, PZ_PF_MI_PLANE_2_A, &S::mirrorPlane2, T::Float, C::Always, 0, 0},
    {844, PZ_PF_MI_PLANE_2_B, &S::mirrorPlane2, T::Float, C::Always, 0, 1},
    {848, PZ_PF_MI_PLANE_2_C, &S::mirrorPlane2, T::Float, C::Always, 0, 2},
    {852, PZ_PF_MI_PLANE_2_D, &S::mirrorPlane2, T::Float, C::Always, 0, 3},
};
// Per start point of a trace record; direction, result IDs and the point itself are code.
const PZLuRow<S> kParticleTrace[] = {
    {-1, PZ_PI_PT_METHOD, {}, T::ConstInt, C::Always, 0},
    {940, PZ_PI_PT_MAX_NUM_POINTS, &S::maxTracePoints, T::Int},
};
const PZLuRow<S> kParticleTraceAttributes[] = {
    {872, PZ_PB_TA_INCREMENTAL, &S::incrementalTraces, T::Bool},
    {908, PZ_PI_TA_TAIL_LINE_WIDTH, &S::traceTailLineWidth, T::Int},
    {912, PZ_PI_TA_TAIL_POINT_SIZE, &S::traceTailPointSize, T::Int},
    {896, PZ_PB_TA_SHOW_START_POSITION, &S::showTraceStart, T::Bool},
};
const PZLuRow<S> kOverlay[] = {
    {612, 50001, &S::overlayImageName, T::String},
    {692, 50002, &S::overlayImageCorner, T::Int},
    {696, 50003, &S::overlayImageWidthFactor, T::Float},
    {700, 50004, &S::overlayImageHeightFactor, T::Float},
    {440, 50005, &S::overlayText, T::String},
    {520, 50006, &S::overlayTextX, T::Float},
    {524, 50007, &S::overlayTextY, T::Float},
};

template <class Record, size_t N>
PZLuRows<Record> Rows(const PZLuRow<Record> (&rows)[N])
{
    return {rows, int(N)};
}

// The number a field stands for, for conditions and numeric transforms; a colour gives its
// first component, a text 0.
template <class Record>
double NumberOf(const Record& record, const PZLuRow<Record>& row)
{
    return std::visit(
        [&](auto member) -> double {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate> || std::is_same_v<M, PZString Record::*>)
                return 0.0;
            else if constexpr (std::is_same_v<M, float (Record::*)[3]>)
                return (record.*member)[row.component >= 0 && row.component < 3 ? row.component : 0];
            else if constexpr (std::is_same_v<M, float (Record::*)[4]>)
                return (record.*member)[row.component >= 0 && row.component < 4 ? row.component : 0];
            else
                return double(record.*member);
        },
        row.field);
}

bool Holds(PZLuCondition condition, double value)
{
    switch (condition)
    {
    case C::Always: return true;
    case C::NotNegative: return value >= 0;
    case C::Positive: return value > 0;
    case C::Defined: return value <= 2.99e38;
    }
    return false;
}

int Clamp(double value, int low, int high)
{
    if (std::isnan(value))
        return 0;
    return value <= low ? low : value >= high ? high : int(value);
}

template <class Record>
bool Apply(PZPropertyGroupAPI& group, const Record& record, const PZLuRow<Record>& row)
{
    const double number = NumberOf(record, row);
    if (!Holds(row.condition, number))
        return true;
    const int id = row.propertyID;
    const auto* colour = std::get_if<float (Record::*)[3]>(&row.field);
    const auto* text = std::get_if<PZString Record::*>(&row.field);
    // Switches read an integer's low byte, as the file's own switches are.
    const bool on = std::holds_alternative<int32_t Record::*>(row.field) ? (int64_t(number) & 0xff) != 0 : number != 0;
    switch (row.transform)
    {
    case T::Bool: return group.SetBool(id, on);
    case T::NotSet: return group.SetBool(id, !on);
    case T::Int: return group.SetInt(id, Clamp(number, INT_MIN, INT_MAX));
    case T::LowByte: return group.SetInt(id, Clamp(number, 0, 255));
    case T::Float: return group.SetFloat(id, float(number));
    case T::Times255:
    {
        if (!colour)
            return false;
        const float* c = record.*(*colour);
        return group.SetColor(id, PZColorByte(PZLuClampToByte(c[0] * 255.0f), PZLuClampToByte(c[1] * 255.0f),
                                              PZLuClampToByte(c[2] * 255.0f)));
    }
    case T::Times255Byte: return group.SetInt(id, Clamp(number * 255.0, 0, 255));
    case T::Times1000: return group.SetInt(id, Clamp(number * 1000.0, INT_MIN, INT_MAX));
    case T::Code0To4: return group.SetInt(id, number >= 0 && number <= 4 ? int(number) : 0);
    case T::DrawStyle: return group.SetInt(id, number >= 1 && number <= 4 ? int(number) : number == 5 ? 7 : 0);
    case T::TexturePlane: return group.SetInt(id, number >= 0 && number <= 4 ? int(number) : 3);
    case T::Positive: return group.SetInt(id, number > 0 ? 1 : 0);
    case T::PositiveSwitch: return group.SetBool(id, number > 0);
    case T::IsOne: return group.SetInt(id, number == 1 ? 1 : 0);
    case T::String: return text && group.SetString(id, record.*(*text));
    case T::Vector:
    {
        if (!colour)
            return false;
        const float* v = record.*(*colour);
        return group.SetVector(id, PZVector(v[0], v[1], v[2]));
    }
    case T::ConstBool: return group.SetBool(id, row.constant != 0);
    case T::ConstInt: return group.SetInt(id, int(row.constant));
    case T::ConstFloat: return group.SetFloat(id, row.constant);
    }
    return false;
}

} // namespace

const PZLuGroupRow& PZLuGetGroupRow(PZLuGroup kind)
{
    for (const PZLuGroupRow& row : kGroups)
        if (row.kind == kind)
            return row;
    return kGroups[0];
}

bool PZLuSetGroupContexts(PZPropertyGroupAPI& group, PZLuGroup kind, int index)
{
    const PZLuGroupRow& row = PZLuGetGroupRow(kind);
    const int count = row.numFixed + (row.indexed ? 1 : 0);
    if (!group.SetClassType(row.classType) || (group.GetNumContexts() != count && !group.SetNumContexts(count)))
        return false;
    for (int c = 0; c < row.numFixed; ++c)
        group.SetContext(c, row.fixed[c]);
    if (row.indexed)
        group.SetContext(row.numFixed, index);
    return true;
}

int PZLuClampToInt(float value)
{
    return Clamp(value, INT_MIN, INT_MAX);
}

PZubyte PZLuClampToByte(float value)
{
    return PZubyte(Clamp(value, 0, 255));
}

template <class Record>
bool PZLuApplyRows(PZPropertyGroupAPI& group, const Record& record, PZLuRows<Record> table)
{
    for (int r = 0; r < table.count; ++r)
        if (!Apply(group, record, table.rows[r]))
            return false;
    return true;
}

template bool PZLuApplyRows(PZPropertyGroupAPI&, const PZFPartAttributes&, PZLuRows<PZFPartAttributes>);
template bool PZLuApplyRows(PZPropertyGroupAPI&, const PZFSettings&, PZLuRows<PZFSettings>);
template bool PZLuApplyRows(PZPropertyGroupAPI&, const PZFScalarSettings&, PZLuRows<PZFScalarSettings>);
template bool PZLuApplyRows(PZPropertyGroupAPI&, const PZFVectorSettings&, PZLuRows<PZFVectorSettings>);

PZLuRows<PZFPartAttributes> PZLuPartAttributeRows() { return Rows(kPartAttributes); }
PZLuRows<PZFSettings> PZLuPartAttributeSettingsRows() { return Rows(kPartAttributeSettings); }
PZLuRows<PZFScalarSettings> PZLuScalarRows() { return Rows(kScalar); }
PZLuRows<PZFSettings> PZLuScalarSettingsRows() { return Rows(kScalarSettings); }
PZLuRows<PZFScalarSettings> PZLuLegendRows() { return Rows(kLegend); }
PZLuRows<PZFSettings> PZLuLegendSettingsRows() { return Rows(kLegendSettings); }
PZLuRows<PZFVectorSettings> PZLuVectorRows() { return Rows(kVector); }
PZLuRows<PZFSettings> PZLuVectorSettingsRows() { return Rows(kVectorSettings); }
PZLuRows<PZFSettings> PZLuViewRows() { return Rows(kView); }
PZLuRows<PZFSettings> PZLuAnimationRows() { return Rows(kAnimation); }
PZLuRows<PZFSettings> PZLuNavigationRows() { return Rows(kNavigation); }
PZLuRows<PZFSettings> PZLuFrameSetRows() { return Rows(kFrameSet); }
PZLuRows<PZFSettings> PZLuMirrorRows() { return Rows(kMirror); }
PZLuRows<PZFSettings> PZLuOverlayRows() { return Rows(kOverlay); }
PZLuRows<PZFSettings> PZLuParticleTraceRows() { return Rows(kParticleTrace); }
PZLuRows<PZFSettings> PZLuParticleTraceAttributeRows() { return Rows(kParticleTraceAttributes); }
