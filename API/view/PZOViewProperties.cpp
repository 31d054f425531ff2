// The view's property groups: its own settings group (class 101) routed property by property to
// the view, its settings, information box, render and draw settings, axis cross, fog, logo and
// drop shadow, and the whole set of groups of everything the view owns, as PZFx files store it.
// Groups usually come from files: values that size, index or feed the camera are checked here
// or by the object that applies them.
// Cost: the settings group holds about 110 values; applying looks each property up in a table of
// that size. A curve with a data reference reads its two value columns once.
#include "API/view/PZOView.h"

#include "API/data/PZODataInterface.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODropShadow.h"
#include "API/image/PZOImage.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOViewTextManager.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <type_traits>

namespace
{
constexpr int kApplyError = 1300;   // a part of the view refused its group

void Warn(const PZString& text) { PZInfoHandler::Send(PZAPIGetInfoHandler(), PZInfoHandler::kWarning, text); }

bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---------------------------------------------------------------------------------------------
// The view-settings group: one row per property, written in table order (ID order within each
// target) and applied by ID.

struct ViewProperty
{
    int id;
    int type;   // values of another type or too short for it are ignored
    bool (*get)(const PZView& view, PZPropertyGroup& group, int id);
    void (*apply)(PZView& view, const PZPropertyValue& value);
};

// The object behind a target type, for a view or a const view.
template <typename T, typename V> decltype(auto) Target(V& view)
{
    auto& settings = view.GetViewSettings();
    if constexpr (std::is_same_v<T, PZViewSettings>)
        return (settings);
    else if constexpr (std::is_same_v<T, PZInfoBox>)
        return (settings.GetInfoBox());
    else if constexpr (std::is_same_v<T, PZRenderSettings>)
        return (settings.GetRenderSettings());
    else if constexpr (std::is_same_v<T, PZDrawSettings>)
        return (settings.GetDrawSettings());
    else if constexpr (std::is_same_v<T, PZAxisCross>)
        return (settings.GetAxisCross());
    else if constexpr (std::is_same_v<T, PZFog>)
        return (settings.GetFog());
    else if constexpr (std::is_same_v<T, PZViewLogo>)
        return (settings.GetLogo());
    else
    {
        static_assert(std::is_same_v<T, PZDropShadow>);
        return (settings.GetDropShadow());
    }
}

template <typename T, auto Get, auto Set> constexpr ViewProperty Bool(int id)
{
    return {id, PZ_PT_BOOL,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetBool(i, (Target<T>(v).*Get)()); },
            [](PZView& v, const PZPropertyValue& p) { (Target<T>(v).*Set)(p.GetBool() != 0); }};
}

template <typename T, auto Get, auto Set> constexpr ViewProperty Int(int id)
{
    return {id, PZ_PT_INT,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetInt(i, int((Target<T>(v).*Get)())); },
            [](PZView& v, const PZPropertyValue& p) { (Target<T>(v).*Set)(p.GetInt()); }};
}

template <typename T, auto Get, auto Set> constexpr ViewProperty Float(int id)
{
    return {id, PZ_PT_FLOAT,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetFloat(i, (Target<T>(v).*Get)()); },
            [](PZView& v, const PZPropertyValue& p) { (Target<T>(v).*Set)(p.GetFloat()); }};
}

template <typename T, auto Get, auto Set> constexpr ViewProperty String(int id)
{
    return {id, PZ_PT_STRING,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetString(i, (Target<T>(v).*Get)()); },
            [](PZView& v, const PZPropertyValue& p) { (Target<T>(v).*Set)(p.GetString()); }};
}

template <typename T, auto Get, auto Set> constexpr ViewProperty Color(int id)
{
    return {id, PZ_PT_COLOR,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetColor(i, (Target<T>(v).*Get)()); },
            [](PZView& v, const PZPropertyValue& p) { (Target<T>(v).*Set)(p.GetColor()); }};
}

// The draw settings keep their colours as three bytes set one by one.
template <auto Get, auto Set> constexpr ViewProperty DrawColor(int id)
{
    return {id, PZ_PT_COLOR,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                const PZRGBBytes& c = (Target<PZDrawSettings>(v).*Get)();
                return g.SetColor(i, PZColorByte(c.r, c.g, c.b));
            },
            [](PZView& v, const PZPropertyValue& p) {
                const PZColorByte c = p.GetColor();
                (Target<PZDrawSettings>(v).*Set)(c.red, c.green, c.blue);
            }};
}

// Axis directions, names and colours of the axis cross: axis 0, 1 or 2.
template <int Axis> constexpr ViewProperty AxisVector(int id)
{
    return {id, PZ_PT_VECTOR,
            [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetVector(i, Target<PZAxisCross>(v).GetAxis(Axis)); },
            [](PZView& v, const PZPropertyValue& p) {
                const PZVector a = p.GetVector();
                Target<PZAxisCross>(v).SetAxis(Axis, a.x, a.y, a.z);
            }};
}

template <int Axis> constexpr ViewProperty AxisName(int id)
{
    return {id, PZ_PT_STRING,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                return g.SetString(i, Target<PZAxisCross>(v).GetAxisName(Axis));
            },
            [](PZView& v, const PZPropertyValue& p) { Target<PZAxisCross>(v).SetAxisName(Axis, p.GetString()); }};
}

template <int Axis> constexpr ViewProperty AxisColor(int id)
{
    return {id, PZ_PT_COLOR,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                return g.SetColor(i, Target<PZAxisCross>(v).GetAxisColor(Axis));
            },
            [](PZView& v, const PZPropertyValue& p) { Target<PZAxisCross>(v).SetAxisColor(Axis, p.GetColor()); }};
}

// The anchor offset and box size of the fixed axis cross travel one component per property.
template <bool Size, int Component> constexpr ViewProperty AxisPair(int id)
{
    return {id, PZ_PT_INT,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                int xy[2];
                if constexpr (Size)
                    Target<PZAxisCross>(v).GetBoxSize(xy[0], xy[1]);
                else
                    Target<PZAxisCross>(v).GetAnchorOffset(xy[0], xy[1]);
                return g.SetInt(i, xy[Component]);
            },
            [](PZView& v, const PZPropertyValue& p) {
                PZAxisCross& axis = Target<PZAxisCross>(v);
                int xy[2];
                if constexpr (Size)
                    axis.GetBoxSize(xy[0], xy[1]);
                else
                    axis.GetAnchorOffset(xy[0], xy[1]);
                xy[Component] = p.GetInt();
                if constexpr (Size)
                    axis.SetBoxSize(xy[0], xy[1]);
                else
                    axis.SetAnchorOffset(xy[0], xy[1]);
            }};
}

// Logo scale (float) and offset (int), one component per property.
template <bool Offset, int Component> constexpr ViewProperty LogoPair(int id)
{
    return {id, Offset ? PZ_PT_INT : PZ_PT_FLOAT,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                const PZViewLogo& logo = Target<PZViewLogo>(v);
                if constexpr (Offset)
                    return g.SetInt(i, Component == 0 ? logo.GetXOffset() : logo.GetYOffset());
                else
                    return g.SetFloat(i, Component == 0 ? logo.GetXScale() : logo.GetYScale());
            },
            [](PZView& v, const PZPropertyValue& p) {
                PZViewLogo& logo = Target<PZViewLogo>(v);
                if constexpr (Offset)
                {
                    int xy[2] = {logo.GetXOffset(), logo.GetYOffset()};
                    xy[Component] = p.GetInt();
                    logo.SetOffset(xy[0], xy[1]);
                }
                else
                {
                    float xy[2] = {logo.GetXScale(), logo.GetYScale()};
                    xy[Component] = p.GetFloat();
                    logo.SetScale(xy[0], xy[1]);
                }
            }};
}

// Properties of the view itself. The clip distances are written here and applied after the
// loop (ApplyPropertyGroup), so they win over what a perspective change computed.
const ViewProperty kViewTitle = {
    PZ_PS_VS_VIEW_TITLE, PZ_PT_STRING,
    [](const PZView& v, PZPropertyGroup& g, int i) {
        PZString title;
        v.GetTitle(title);
        return g.SetString(i, title);
    },
    [](PZView& v, const PZPropertyValue& p) { v.SetTitle(p.GetString()); }};

const ViewProperty kViewDescription = {
    PZ_PS_VS_VIEW_DESCRIPTION, PZ_PT_STRING,
    [](const PZView& v, PZPropertyGroup& g, int i) {
        PZString text;
        v.GetDescription(text);
        return g.SetString(i, text);
    },
    [](PZView& v, const PZPropertyValue& p) { v.SetDescription(p.GetString()); }};

const ViewProperty kPerspective = {
    PZ_PB_VS_PERSPECTIVE_PROJECTION, PZ_PT_BOOL,
    [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetBool(i, v.IsPerspective()); },
    [](PZView& v, const PZPropertyValue& p) { v.SetPerspective(p.GetBool() != 0, false); }};

const ViewProperty kAutoClip = {
    PZ_PB_VS_AUTO_CLIP, PZ_PT_BOOL, [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetBool(i, v.IsAutoClip()); },
    [](PZView& v, const PZPropertyValue& p) { v.SetAutoClip(p.GetBool() != 0); }};

template <bool Far> constexpr ViewProperty ClipDistance(int id)
{
    return {id, PZ_PT_FLOAT,
            [](const PZView& v, PZPropertyGroup& g, int i) {
                float nearValue, farValue;
                v.GetClipPlanes(&nearValue, &farValue);
                return g.SetFloat(i, Far ? farValue : nearValue);
            },
            [](PZView&, const PZPropertyValue&) {}};
}

const ViewProperty kModelScale = {
    PZ_PV_VS_MODEL_SCALE_FACTORS, PZ_PT_VECTOR,
    [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetVector(i, v.GetModelScale()); },
    [](PZView& v, const PZPropertyValue& p) {
        const PZVector scale = p.GetVector();
        if (IsFinite(scale))
            v.SetModelScale(scale);
        else
            Warn("View settings: model scale factors that are not finite numbers ignored");
    }};

const ViewProperty kAxisOrigin = {
    PZ_PV_VS_AX_ORIGIN, PZ_PT_VECTOR,
    [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetVector(i, Target<PZAxisCross>(v).GetOrigin()); },
    [](PZView& v, const PZPropertyValue& p) {
        const PZVector o = p.GetVector();
        Target<PZAxisCross>(v).SetOrigin(o.x, o.y, o.z);
    }};

// Only an image handed over in this process counts: a group read from a file holds none, and
// then the logo keeps its image.
const ViewProperty kLogoImage = {
    PZ_PG_VS_LO_LOGO_IMAGE, PZ_PT_POINTER,
    [](const PZView& v, PZPropertyGroup& g, int i) { return g.SetPointer(i, Target<PZViewLogo>(v).GetImage()); },
    [](PZView& v, const PZPropertyValue& p) {
        if (auto* image = dynamic_cast<PZRGBImage*>(p.GetPointer()))
            Target<PZViewLogo>(v).SetImage(image);
    }};

using VS = PZViewSettings;
using IB = PZInfoBox;
using RS = PZRenderSettings;
using DS = PZDrawSettings;
using AX = PZAxisCross;
using FG = PZFog;
using LO = PZViewLogo;
using SH = PZDropShadow;

const ViewProperty kViewProperties[] = {
    // the view and its settings flags
    kViewTitle,
    Bool<VS, &VS::GetShowTitle, &VS::SetShowTitle>(PZ_PB_VS_SHOW_TITLE),
    kPerspective,
    kAutoClip,
    ClipDistance<false>(PZ_PF_VS_CLIP_FRONT),
    ClipDistance<true>(PZ_PF_VS_CLIP_BACK),
    Int<VS, &VS::GetStateInfoType, &VS::SetStateInfoType>(PZ_PI_VS_STATE_INFO_TYPE),
    kModelScale,
    Bool<VS, &VS::GetShowDescription, &VS::SetShowDescription>(PZ_PB_VS_SHOW_DESCRIPTION),
    Bool<VS, &VS::GetShowLegend, &VS::SetShowLegend>(PZ_PB_VS_SHOW_LEGEND),
    Bool<VS, &VS::GetShowRotationPoint, &VS::SetShowRotationPoint>(PZ_PB_VS_SHOW_ROTATION_POINT),
    Bool<VS, &VS::GetShowStateInfo, &VS::SetShowStateInfo>(PZ_PB_VS_SHOW_STATE_INFO),
    Int<VS, &VS::GetMoveAsMode, &VS::SetMoveAsMode>(PZ_PI_VS_MOVE_AS_MODE),
    Bool<VS, &VS::GetViewFrustumCulling, &VS::SetViewFrustumCulling>(PZ_PB_VS_VIEW_FRUSTUM_CULLING),
    Bool<VS, &VS::GetDistanceCulling, &VS::SetDistanceCulling>(PZ_PB_VS_DISTANCE_CULLING),
    Bool<VS, &VS::GetPartPixelSizeCulling, &VS::SetPartPixelSizeCulling>(PZ_PB_VS_PART_PIXEL_SIZE_CULLING),
    Bool<VS, &VS::GetUsePartLOD, &VS::SetUsePartLOD>(PZ_PB_VS_USE_PART_LOD),
    kViewDescription,
    Bool<VS, &VS::GetShowFrameNumber, &VS::SetShowFrameNumber>(PZ_PB_VS_SHOW_FRAME_NUMBER),
    // the information box
    Bool<IB, &IB::GetShow, &IB::SetShow>(PZ_PB_VS_IB_SHOW),
    Bool<IB, &IB::GetShowAppName, &IB::SetShowAppName>(PZ_PB_VS_IB_SHOW_APP_NAME),
    Bool<IB, &IB::GetShowViewTitle, &IB::SetShowViewTitle>(PZ_PB_VS_IB_SHOW_VIEW_TITLE),
    Bool<IB, &IB::GetShowModelNames, &IB::SetShowModelNames>(PZ_PB_VS_IB_SHOW_MODEL_NAMES),
    Bool<IB, &IB::GetShowCustom1, &IB::SetShowCustom1>(PZ_PB_VS_IB_SHOW_CUSTOM_1),
    Bool<IB, &IB::GetShowCustom2, &IB::SetShowCustom2>(PZ_PB_VS_IB_SHOW_CUSTOM_2),
    Bool<IB, &IB::GetShowResultNames, &IB::SetShowResultNames>(PZ_PB_VS_IB_SHOW_RESULT_NAMES),
    Bool<IB, &IB::GetShowResultInfo, &IB::SetShowResultInfo>(PZ_PB_VS_IB_SHOW_RESULT_INFO),
    Bool<IB, &IB::GetTransparent, &IB::SetTransparent>(PZ_PB_VS_IB_TRANSPARENT),
    Int<IB, &IB::GetWidth, &IB::SetWidth>(PZ_PI_VS_IB_WIDTH),
    Bool<IB, &IB::GetAutoWidth, &IB::SetAutoWidth>(PZ_PB_VS_IB_AUTO_WIDTH),
    String<IB, &IB::GetCustomString1, &IB::SetCustomString1>(PZ_PS_VS_IB_CUSTOM_1),
    String<IB, &IB::GetCustomString2, &IB::SetCustomString2>(PZ_PS_VS_IB_CUSTOM_2),
    Bool<IB, &IB::GetUserMode, &IB::SetUserMode>(PZ_PB_VS_IB_USER_MODE),
    Bool<IB, &IB::GetUserModeDateAndTime, &IB::SetUserModeDateAndTime>(PZ_PB_VS_IB_USER_MODE_D_AND_T),
    Bool<IB, &IB::GetShowIDs, &IB::SetShowIDs>(PZ_PB_VS_IB_SHOW_IDS),
    Bool<IB, &IB::GetShowDatabaseName, &IB::SetShowDatabaseName>(PZ_PB_VS_IB_SHOW_DATABASE_NAME),
    Bool<IB, &IB::GetShowAnalysisTitle, &IB::SetShowAnalysisTitle>(PZ_PB_VS_IB_SHOW_ANALYSIS_TITLE),
    String<IB, &IB::GetCustomText, &IB::SetCustomText>(PZ_PS_VS_IB_CUSTOMTEXT),
    // the render settings
    Bool<RS, &RS::GetDithering, &RS::SetDithering>(PZ_PB_VS_RS_DITHERING),
    Bool<RS, &RS::GetUseZBuffer, &RS::SetUseZBuffer>(PZ_PB_VS_RS_USE_ZBUFFER),
    Bool<RS, &RS::GetPolygonOffset, &RS::SetPolygonOffset>(PZ_PB_VS_RS_POLYGON_OFFSET),
    Bool<RS, &RS::GetDrawLinesOneAtATime, &RS::SetDrawLinesOneAtATime>(PZ_PB_VS_RS_DRAW_LINES_OAAT),
    Bool<RS, &RS::GetFastTransparency, &RS::SetFastTransparency>(PZ_PB_VS_RS_FAST_TRANSPARENT),
    Bool<RS, &RS::GetByteNormals, &RS::SetByteNormals>(PZ_PB_VS_RS_BYTE_NORMALS),
    Bool<RS, &RS::GetAutoDetectRenderer, &RS::SetAutoDetectRenderer>(PZ_PB_VS_RS_AUTO_DETECT_RENDERER),
    // the draw settings
    Bool<DS, &DS::GetSmoothLines, &DS::SetSmoothLines>(PZ_PB_VS_DS_SMOOTH_LINES),
    Bool<DS, &DS::GetSmoothPoints, &DS::SetSmoothPoints>(PZ_PB_VS_DS_SMOOTH_POINTS),
    Float<DS, &DS::GetMeshFactor, &DS::SetMeshFactor>(PZ_PF_VS_DS_MESH_FACTOR),
    Float<DS, &DS::GetVecAndLabelLiftFactor, &DS::SetVecAndLabelLiftFactor>(PZ_PF_VS_DS_VEC_AND_LABEL_LIFT_F),
    DrawColor<&DS::GetMeshColor, &DS::SetMeshColor>(PZ_PC_VS_DS_MESH_COLOR),
    DrawColor<&DS::GetOutlineMeshColor, &DS::SetOutlineMeshColor>(PZ_PC_VS_DS_OUTLINE_MESH_COLOR),
    DrawColor<&DS::GetTextColor, &DS::SetTextColor>(PZ_PC_VS_DS_TEXT_COLOR),
    Float<DS, &DS::GetVisualPriorityFactor, &DS::SetVisualPriorityFactor>(PZ_PF_VS_DS_VISUAL_PRIORITY_F),
    Bool<DS, &DS::GetHiddenLineObscure, &DS::SetHiddenLineObscure>(PZ_PB_VS_DS_HIDDEN_LINE_OBSCURE),
    // the axis cross
    Bool<AX, &AX::GetShowFixed, &AX::SetShowFixed>(PZ_PB_VS_AX_SHOW_FIXED),
    Bool<AX, &AX::GetShowOrigin, &AX::SetShowOrigin>(PZ_PB_VS_AX_SHOW_ORIGIN),
    Int<AX, &AX::GetAnchor, &AX::SetAnchor>(PZ_PI_VS_AX_FIXED_ANCHOR),
    AxisPair<false, 0>(PZ_PI_VS_AX_FIXED_ANCHOR_OFFSET_X),
    AxisPair<false, 1>(PZ_PI_VS_AX_FIXED_ANCHOR_OFFSET_Y),
    AxisPair<true, 0>(PZ_PI_VS_AX_FIXED_ANCHOR_SIZE_X),
    AxisPair<true, 1>(PZ_PI_VS_AX_FIXED_ANCHOR_SIZE_Y),
    Bool<AX, &AX::GetDimInwardAxes, &AX::SetDimInwardAxes>(PZ_PB_VS_AX_DIM_INWARD_AXIS),
    kAxisOrigin,
    Float<AX, &AX::GetOriginAxisSize, &AX::SetOriginAxisSize>(PZ_PF_VS_AX_ORIGIN_AXIS_SIZE),
    Bool<AX, &AX::GetOriginSphere, &AX::SetOriginSphere>(PZ_PB_VS_AX_WITH_ORIGIN_SPHERE),
    AxisVector<0>(PZ_PV_VS_AX_X_AXIS),
    AxisVector<1>(PZ_PV_VS_AX_Y_AXIS),
    AxisVector<2>(PZ_PV_VS_AX_Z_AXIS),
    AxisName<0>(PZ_PS_VS_AX_X_AXIS_NAME),
    AxisName<1>(PZ_PS_VS_AX_Y_AXIS_NAME),
    AxisName<2>(PZ_PS_VS_AX_Z_AXIS_NAME),
    AxisColor<0>(PZ_PC_VS_AX_X_AXIS_COLOR),
    AxisColor<1>(PZ_PC_VS_AX_Y_AXIS_COLOR),
    AxisColor<2>(PZ_PC_VS_AX_Z_AXIS_COLOR),
    Float<AX, &AX::GetArrowSize, &AX::SetArrowSize>(PZ_PF_VS_AX_AXIS_ARROW_SIZE),
    Bool<AX, &AX::GetFixedDraw3D, &AX::SetFixedDraw3D>(PZ_PB_VS_AX_FIXED_DRAW_3D),
    Bool<AX, &AX::GetOriginDraw3D, &AX::SetOriginDraw3D>(PZ_PB_VS_AX_ORIGIN_DRAW_3D),
    Float<AX, &AX::GetFixedShaftRadius, &AX::SetFixedShaftRadius>(PZ_PF_VS_AX_FIXED3D_CYL_REL_RAD),
    Float<AX, &AX::GetFixedHeadRadius, &AX::SetFixedHeadRadius>(PZ_PF_VS_AX_FIXED3D_CONE_REL_RAD),
    Float<AX, &AX::GetFixedHeadLength, &AX::SetFixedHeadLength>(PZ_PF_VS_AX_FIXED3D_HEAD_REL_LEN),
    Float<AX, &AX::GetOriginShaftRadius, &AX::SetOriginShaftRadius>(PZ_PF_VS_AX_ORIGIN3D_CYL_REL_RAD),
    Float<AX, &AX::GetOriginHeadRadius, &AX::SetOriginHeadRadius>(PZ_PF_VS_AX_ORIGIN3D_CONE_REL_RAD),
    Float<AX, &AX::GetOriginHeadLength, &AX::SetOriginHeadLength>(PZ_PF_VS_AX_ORIGIN3D_HEAD_REL_LEN),
    Int<AX, &AX::GetOriginMaxTicks, &AX::SetOriginMaxTicks>(PZ_PI_VS_AX_ORIGIN_MAX_TICKS),
    // the fog
    Bool<FG, &FG::IsEnabled, &FG::SetEnabled>(PZ_PB_VS_FG_ENABLE_FOG),
    Int<FG, &FG::GetMode, &FG::SetMode>(PZ_PI_VS_FG_FOG_MODE),
    Float<FG, &FG::GetLinearStart, &FG::SetLinearStart>(PZ_PF_VS_FG_LIN_FOG_START),
    Float<FG, &FG::GetLinearRange, &FG::SetLinearRange>(PZ_PF_VS_FG_LIN_FOG_RANGE),
    Bool<FG, &FG::GetExtendsToBackPlane, &FG::SetExtendsToBackPlane>(PZ_PB_VS_FG_LIN_FOG_EXTENDS),
    Float<FG, &FG::GetDensity, &FG::SetDensity>(PZ_PF_VS_FG_EXP_FOG_DENSITY),
    Color<FG, &FG::GetColor, &FG::SetColor>(PZ_PC_VS_FG_FOG_COLOR),
    Bool<FG, &FG::GetUseBackgroundColor, &FG::SetUseBackgroundColor>(PZ_PB_VS_FG_FOG_COLOR_USE_BKGRD),
    // the logo
    Bool<LO, &LO::GetShow, &LO::SetShow>(PZ_PB_VS_LO_LOGO_SHOW),
    kLogoImage,
    Int<LO, &LO::GetPosition, &LO::SetPosition>(PZ_PI_VS_LO_LOGO_POSITION),
    LogoPair<false, 0>(PZ_PF_VS_LO_LOGO_XSCALE),
    LogoPair<false, 1>(PZ_PF_VS_LO_LOGO_YSCALE),
    LogoPair<true, 0>(PZ_PI_VS_LO_LOGO_XOFFSET),
    LogoPair<true, 1>(PZ_PI_VS_LO_LOGO_YOFFSET),
    Float<LO, &LO::GetAlpha, &LO::SetAlpha>(PZ_PF_VS_LO_LOGO_ALPHA),
    // the drop shadow
    Bool<SH, &SH::IsEnabled, &SH::SetEnabled>(PZ_PB_VS_SH_SHOW),
    Int<SH, &SH::GetPlaneMode, &SH::SetPlaneMode>(PZ_PI_VS_SH_TYPE),
    Color<SH, &SH::GetColor, &SH::SetColor>(PZ_PC_VS_SH_COLOR),
    Float<SH, &SH::GetFixedDistance, &SH::SetFixedDistance>(PZ_PF_VS_SH_FIXED_DISTANCE),
    Bool<SH, &SH::GetClipModel, &SH::SetClipModel>(PZ_PB_VS_SH_CLIP_MODEL),
    Bool<SH, &SH::GetClipShadowModel, &SH::SetClipShadowModel>(PZ_PB_VS_SH_CLIP_SHADOWMODEL),
    Bool<SH, &SH::GetOverlayModelOnShadow, &SH::SetOverlayModelOnShadow>(PZ_PB_VS_SH_OVERLAY_MODEL_ON_SHADOW),
};

const ViewProperty* FindViewProperty(int id)
{
    for (const ViewProperty& p : kViewProperties)
        if (p.id == id)
            return &p;
    return nullptr;
}

// A clip distance of the group: FLT_MAX (keep the current one) when absent or not a finite
// number; the latter is reported.
float ClipDistanceOf(const PZPropertyGroup& group, int id)
{
    const PZPropertyValue* value = group.FindProperty(id);
    if (!value || !value->IsReadableAs(PZ_PT_FLOAT))
        return FLT_MAX;
    const float distance = value->GetFloat();
    if (std::isfinite(distance))
        return distance;
    Warn("View settings: a clip distance that is not a finite number ignored");
    return FLT_MAX;
}

// ---------------------------------------------------------------------------------------------
// The whole set of groups

// The reader of the current frame set's database; null when there is none.
PZDataInterface* CurrentDataInterface(const PZView& view)
{
    const PZFrameSet* frameSet = view.GetCurrentFrameSet();
    const PZDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    return database ? database->GetInterface() : nullptr;
}

PZPlotManager* FindPlotManager(const PZView& view)
{
    const PZDisplayManager* display = view.GetViewManager() ? view.GetViewManager()->GetDisplayManager() : nullptr;
    if (!display && PZAPIGetInstance())
        display = PZAPIGetInstance()->GetDisplayManager();
    return display ? display->GetPlotManager() : nullptr;
}

// The context entry at the index, or -1 when the group has no such entry (a plain group, as a
// copy makes them, carries none).
int ContextOf(const PZPropertyGroupAPI* group, int index)
{
    return group && group->GetNumContexts() > index ? group->GetContext(index) : -1;
}

// The index of the 2D plot holding the block, or -1. The reader answers the index for a block
// ID; an answer outside its plots counts as none.
int Find2DPlotIndex(PZDataInterface& reader, int blockID)
{
    const int index = reader.Get2DPlotID(blockID);
    return index >= 0 && index < reader.GetNum2DPlots() ? index : -1;
}

// Reads a curve's values from its 2D plot block. Block and variables come from a file: a block
// the reader does not know is passed over, variables it does not have are reported and passed
// over, before anything is read.
void ReadCurveValues(PZDataInterface& reader, const PZPlotCurveSource& source, PZPlotCurve& curve, PZPlot& plot)
{
    const int plotIndex = Find2DPlotIndex(reader, source.blockID);
    if (plotIndex < 0)
        return;
    if (source.xVariable >= reader.GetNum2DPlotXVariables(plotIndex) ||
        source.yVariable >= reader.GetNum2DPlotYVariables(plotIndex))
    {
        Warn(PZString::FromFormat("2D plot curve %d: block %d has no variables %d and %d", curve.GetID(), source.blockID,
                              source.xVariable, source.yVariable));
        return;
    }
    PZFloatArray x, y;
    if (reader.GetPlotValues(plotIndex, source.xVariable, source.yVariable, x, y) && curve.SetValues(x, y))
        plot.Update();
}
} // namespace

bool PZView::GetPropertyGroup(PZPropertyGroupAPI& group) const
{
    if (!group.SetClassType(PZ_CT_VIEW_SETTINGS) || group.GetNumContexts() < 1)
        return false;
    group.SetContext(0, m_viewID);
    for (const ViewProperty& p : kViewProperties)
        if (!p.get(*this, group, p.id))
            return false;
    return true;
}

bool PZView::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    if (group.GetClassType() >= 500)
        return false;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        const ViewProperty* p = value ? FindViewProperty(value->GetID()) : nullptr;
        if (p && value->IsReadableAs(p->type))
            p->apply(*this, *value);
    }
    const float nearValue = ClipDistanceOf(group, PZ_PF_VS_CLIP_FRONT);
    const float farValue = ClipDistanceOf(group, PZ_PF_VS_CLIP_BACK);
    if ((nearValue != FLT_MAX || farValue != FLT_MAX) && !SetClipPlanes(nearValue, farValue))
        Warn(PZString::FromFormat("View settings: clip distances %g and %g refused", double(nearValue), double(farValue)));
    return true;
}

bool PZView::GetAllPropertyGroups(PZPropertyGroupAPI& list) const
{
    PZPropertyGroupAPI* group = list.AddCreateGroup(-1, PZ_CT_VIEW_SETTINGS);
    if (!group || !GetPropertyGroup(*group))
        return false;
    group = list.AddCreateGroup(-1, PZ_CT_BACKGROUND);
    if (!group || !group->SetClassType(PZ_CT_BACKGROUND) ||
        !m_settings.GetBackground().GetPropertyGroup(*group, m_viewID))
        return false;
    group = list.AddCreateGroup(-1, PZ_CT_NAVIGATION_CUBE);
    if (!group || !group->SetClassType(PZ_CT_NAVIGATION_CUBE) || !m_navigationCube->GetPropertyGroup(*group, m_viewID))
        return false;
    group = list.AddCreateGroup(-1, PZ_CT_NAVIGATION_SETUP);
    if (!group || !group->SetClassType(PZ_CT_NAVIGATION_SETUP) || !m_navigationHandler->GetPropertyGroup(*group))
        return false;
    if (!GetAnimationControl()->GetAllPropertyGroups(list))
        return false;
    for (int i = 0; i < m_textManager->GetNumItems(); ++i)
    {
        const PZViewTextItem* item = m_textManager->GetItem(i);
        if (!item)
            continue;
        group = list.AddCreateGroup(-1, PZ_CT_VIEW_TEXT);
        if (!group || !item->GetPropertyGroup(*group, m_viewID))
            return false;
    }
    if (const PZLightConfigBase* light = GetLightConfiguration())
    {
        group = list.AddCreateGroup(-1, PZ_CT_LIGHTING);
        if (!group || !light->GetProperties(*group, m_viewID))
            return false;
    }
    for (int i = 0; i < m_plots.GetCount(); ++i)
        if (m_plots[i] && !m_plots[i]->CollectPropertyGroups(list, m_viewID))
            return false;
    return true;
}

bool PZView::ApplyAllPropertyGroups(const PZPropertyGroupAPI& list)
{
    // Plots and curves only make sense with the 2D plot data they refer to.
    PZDataInterface* reader = CurrentDataInterface(*this);
    const bool withPlots = reader && reader->GetNum2DPlots() > 0;

    for (int i = 0; i < list.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* group = list.PZPropertyGroup::GetGroup(i);
        if (!group)
            continue;
        const PZPropertyGroupAPI* contexts = list.GetGroup(i);
        switch (group->GetClassType())
        {
        case PZ_CT_VIEW_SETTINGS:
            if (!ApplyPropertyGroup(*group))
                return SetError(PZ_LOCATION, kApplyError, "Error applying View settings");
            break;
        case PZ_CT_BACKGROUND:
            if (!m_settings.GetBackground().ApplyPropertyGroup(*group))
                return SetError(PZ_LOCATION, kApplyError, "Error applying Background settings");
            break;
        case PZ_CT_NAVIGATION_SETUP:
            if (!m_navigationHandler->ApplyPropertyGroup(*group))
                return SetError(PZ_LOCATION, kApplyError, "Error applying Navigation handler settings");
            break;
        case PZ_CT_NAVIGATION_CUBE:
            if (!m_navigationCube->ApplyPropertyGroup(*group))
                return SetError(PZ_LOCATION, kApplyError, "Error applying Navigation Cube settings");
            break;
        case PZ_CT_LIGHTING:
        {
            // Without a type, or of a type no configuration exists for, the group changes nothing.
            if (!group->FindProperty(PZ_PI_LT_LIGHT_CONFIG_TYPE))
                break;
            PZLightConfigBase* light =
                PZLightConfigBase::CreateLightConfig(group->GetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, -1));
            if (!light)
                break;
            light->AddRef();
            const bool applied = light->ApplyProperties(*group);
            if (applied)
                SetLightConfiguration(light);
            light->Release();
            if (!applied)
                return SetError(PZ_LOCATION, kApplyError, "Error applying light config settings");
            break;
        }
        case PZ_CT_VIEW_TEXT:
        {
            const int itemID = ContextOf(contexts, 1);
            PZViewTextItem* item = m_textManager->GetItemByID(itemID);
            if (!item)
            {
                item = new (std::nothrow) PZViewTextItem;
                if (!item)
                    return SetAllocationError(PZ_LOCATION);
                item->SetItemID(itemID);
                if (m_textManager->AddItem(item) < 0)   // deletes the item
                    return SetAllocationError(PZ_LOCATION);
            }
            if (!item->ApplyPropertyGroup(*group))
                return SetError(PZ_LOCATION, kApplyError, "Error applying View Text settings");
            break;
        }
        case PZ_CT_EMBEDDED_2D_PLOT:
        {
            if (!withPlots || ContextOf(contexts, 1) < 0)
                break;
            const int plotID = contexts->GetContext(1);
            PZPlot* plot = GetPlotByID(plotID);
            if (!plot)
            {
                plot = new (std::nothrow) PZPlot;
                if (!plot)
                    return SetAllocationError(PZ_LOCATION);
                plot->AddRef();
                plot->SetID(plotID);
                PZPlotManager* plots = FindPlotManager(*this);
                const bool added = (!plots || plots->AddPlot(plot) >= 0) && AddPlot(plot) >= 0;
                plot->Release();   // the manager and the view hold it now
                if (!added)
                    return SetAllocationError(PZ_LOCATION);
            }
            plot->ApplyProperties(*group);
            break;
        }
        default:
            // Other classes of the library belong to other objects; a program's own classes go to
            // its view, whose answer does not stop the list.
            if (group->GetClassType() >= 500)
                ApplyPropertyGroup(*group);
            break;
        }
    }

    for (int i = 0; withPlots && i < list.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* group = list.PZPropertyGroup::GetGroup(i);
        if (!group || group->GetClassType() != PZ_CT_EMBEDDED_2D_PLOT_CURVE)
            continue;
        const PZPropertyGroupAPI* contexts = list.GetGroup(i);
        PZPlot* plot = contexts && contexts->GetNumContexts() >= 3 ? GetPlotByID(contexts->GetContext(1)) : nullptr;
        if (!plot)
            return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA,
                            "An embedded 2D curve referes a 2D block that is not found");
        PZPlotCurveSource source;
        PZPlotCurve* curve = plot->ApplyCurveProperties(*contexts, &source);
        if (!curve)
            return SetAllocationError(PZ_LOCATION);
        if (source.IsComplete())
            ReadCurveValues(*reader, source, *curve, *plot);
    }

    if (!GetAnimationControl()->ApplyAllPropertyGroups(list))
        return SetError(PZ_LOCATION, kApplyError, "Error applying Animation control settings");
    return true;
}
