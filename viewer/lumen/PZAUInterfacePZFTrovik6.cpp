#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"

#include "viewer/lumen/PZAULumenConversion.h"
#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOPlane.h"
#include "API/data/PZODataMetaData.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/view/PZONavigationHandler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{

std::atomic<int64_t> g_maxTraceStartPoints{100000};

// The colours a legend of 16 levels has when the file does not change them.
constexpr PZubyte kDefaultLegend[16][3] = {
    {0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255}, {0, 255, 255}, {0, 255, 195},
    {0, 255, 130}, {0, 255, 65},  {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
    {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0},
};

// Which background corner takes which of the four colours, by background type; one row per type.
struct BackgroundCorner
{
    int propertyID;
    int colour;   // 0 to 3
};
const std::vector<BackgroundCorner> kBackgroundCorners[5] = {
    {{PZ_PC_BG_CENTER_COLOR, 0}},
    {{PZ_PC_BG_BOTTOM_LEFT_COLOR, 0}, {PZ_PC_BG_TOP_LEFT_COLOR, 1}},
    {{PZ_PC_BG_BOTTOM_LEFT_COLOR, 0}, {PZ_PC_BG_CENTER_COLOR, 1}, {PZ_PC_BG_TOP_LEFT_COLOR, 2}},
    {{PZ_PC_BG_BOTTOM_LEFT_COLOR, 0},
     {PZ_PC_BG_BOTTOM_RIGHT_COLOR, 1},
     {PZ_PC_BG_TOP_LEFT_COLOR, 2},
     {PZ_PC_BG_TOP_RIGHT_COLOR, 3}},
    {{PZ_PC_BG_BOTTOM_LEFT_COLOR, 0},
     {PZ_PC_BG_BOTTOM_RIGHT_COLOR, 0},
     {PZ_PC_BG_TOP_LEFT_COLOR, 0},
     {PZ_PC_BG_TOP_RIGHT_COLOR, 0},
     {PZ_PC_BG_CENTER_COLOR, 1}},
};

PZColorByte Colour255(const float* c)
{
    return PZColorByte(PZLuClampToByte(c[0] * 255.0f), PZLuClampToByte(c[1] * 255.0f),
                       PZLuClampToByte(c[2] * 255.0f));
}

bool Defined(const float* point)
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(point[k]) || point[k] > 2.99e38f)
            return false;
    return true;
}

// The Lumen block loaded; true at once when it already is.
bool Load(PZFLumenBlock& block)
{
    return block.IsRead() || block.ReadBlock();
}

} // namespace

int64_t PZAUInterfacePZFTrovik6::GetMaxTraceStartPoints()
{
    return g_maxTraceStartPoints.load();
}

void PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(int64_t limit)
{
    g_maxTraceStartPoints.store(limit);
}

PZAUInterfacePZFTrovik6::PZAUInterfacePZFTrovik6(PZTrovikAPIInstance* owner) : PZDataPZFInterface(owner)
{
    SetClassName("PZAUInterfacePZFTrovik6");
    SetParser(new (std::nothrow) PZFLuParserPZF(owner, PZString("")));
}

PZAUInterfacePZFTrovik6::~PZAUInterfacePZFTrovik6() = default;

PZDataInterface* PZAUInterfacePZFTrovik6::CreateInterface(PZTrovikAPIInstance* owner)
{
    auto* reader = new (std::nothrow) PZAUInterfacePZFTrovik6(owner);
    if (reader && !reader->GetParser())
    {
        delete reader;
        return nullptr;
    }
    if (reader)
        reader->CopySettings(*this);
    return reader;
}

bool PZAUInterfacePZFTrovik6::GetProperties(PZPropertyGroup& root)
{
    if (PZDataPZFInterface::GetProperties(root))
        return true;
    // The file's own groups failed: their error stands, and what they made is kept.
    if (HasError())
        return false;
    return GetTrovik6xProperties(root);
}

PZPropertyGroupAPI* PZAUInterfacePZFTrovik6::AddGroup(PZPropertyGroup& root, PZLuGroup kind, int index,
                                                     const PZString& location)
{
    auto* group = new (std::nothrow) PZPropertyGroupAPI;
    if (!group)
        return SetError(location, 1002, PZString("")), nullptr;
    group->AddRef();
    group->SetGroupID(m_nextGroupID++);
    const bool added = PZLuSetGroupContexts(*group, kind, index) && root.AddGroup(group);
    group->Release();   // the root holds its own reference
    if (!added)
        return SetError(location, 1200, PZString("")), nullptr;
    return group;
}

std::unique_ptr<PZFLumenBlock> PZAUInterfacePZFTrovik6::OpenLumenBlock(int type, int id, int start, int* position,
                                                                      const PZString& location)
{
    PZFParser* parser = GetParser();
    *position = -1;
    for (int b = start; b < parser->GetNumBlocks(PZF_UNKNOWN); ++b)
    {
        auto* framed = dynamic_cast<PZFUnknownBlock*>(parser->GetBlockByIndex(PZF_UNKNOWN, b));
        if (!framed || framed->GetCreatedType() != type || framed->GetID() != id)
            continue;
        *position = b;
        std::unique_ptr<PZFLumenBlock> block = PZFOpenLumenBlock(parser, *framed, 1);
        if (!block)
            return SetError(location, 1002, PZString("")), nullptr;
        if (!block->IsParsed())
            return SetErrorFrom(location, block.get(), 1200, PZString("")), nullptr;
        return block;
    }
    return nullptr;
}

bool PZAUInterfacePZFTrovik6::GetTrovik6xProperties(PZPropertyGroup& root)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    root.RemoveAllProperties();
    root.RemoveAllGroups();
    if (GetParser()->GetNumBlocks(PZF_UNKNOWN) == 0)
        return false;
    root.SetClassType(PZ_CT_VIEW_CASE);
    root.SetGroupID(1);

    int at = -1;
    std::unique_ptr<PZFLumenBlock> settings = OpenLumenBlock(PZF_SETTINGS, 1002, 0, &at, location);
    if (!settings && HasError())
        return false;
    auto* settingsBlock = static_cast<PZFSettingsBlock*>(settings.get());

    if (std::unique_ptr<PZFLumenBlock> items = OpenLumenBlock(PZF_ITEMS, 1001, 0, &at, location))
    {
        if (!ConvertItems(static_cast<PZFItemsBlock&>(*items), root, settingsBlock))
            return false;
    }
    else if (HasError())
        return false;

    for (int start = 0;;)
    {
        std::unique_ptr<PZFLumenBlock> attributes = OpenLumenBlock(PZF_PARTATTRIBUTES, 0, start, &at, location);
        if (!attributes)
        {
            if (HasError())
                return false;
            break;
        }
        if (!ConvertAttributes(static_cast<PZFPartAttributesBlock&>(*attributes), settingsBlock, root))
            return false;
        start = at + 1;
    }

    if (settingsBlock && (!ConvertScalarSettings(*settingsBlock, root) || !ConvertVectorSettings(*settingsBlock, root) ||
                          !ConvertTrovik6Settings(*settingsBlock, root)))
        return false;
    return true;
}

bool PZAUInterfacePZFTrovik6::ConvertAttributes(PZFPartAttributesBlock& block, PZFSettingsBlock* settings,
                                                PZPropertyGroup& root)
{
    const PZString location = PZ_LOCATION;
    if (!Load(block))
        return SetErrorFrom(location, &block, 1200, PZString(""));
    if (settings && !Load(*settings))
        return SetErrorFrom(location, settings, 1200, PZString(""));
    const std::vector<PZFPartAttributes>& records = block.GetPartAttributes();
    if (records.empty())
        return SetError(location, 1200, PZString(""));
    const PZFSettings* s = settings && settings->HasSettings() ? &settings->GetSettings() : nullptr;
    for (size_t i = 0; i < records.size(); ++i)
    {
        PZPropertyGroupAPI* group = AddGroup(root, PZLuGroup::PartAttributes, int(i) + 1, location);
        if (!group)
            return false;
        bool ok = PZLuApplyRows(*group, records[i], PZLuPartAttributeRows());
        if (s)
            ok = ok && PZLuApplyRows(*group, *s, PZLuPartAttributeSettingsRows());
        if (settings && !settings->GetVectorSettings().empty())
            ok = ok && group->SetBool(PZ_PB_PA_DRAW_VECTOR_ARROW_HEADS, settings->GetVectorSettings()[0].arrowHeads);
        if (!ok)
            return SetError(location, 1002, PZString(""));
    }
    return true;
}

bool PZAUInterfacePZFTrovik6::ConvertScalarSettings(PZFSettingsBlock& block, PZPropertyGroup& root)
{
    const PZString location = PZ_LOCATION;
    if (!Load(block))
        return SetErrorFrom(location, &block, 1200, PZString(""));
    if (block.GetScalarSettings().empty() || !block.HasSettings())
        return SetError(location, 1200, PZString(""));
    const PZFScalarSettings& r = block.GetScalarSettings()[0];
    const PZFSettings& s = block.GetSettings();
    PZPropertyGroupAPI* scalar = AddGroup(root, PZLuGroup::ScalarSettings, 0, location);
    if (!scalar)
        return false;
    if (!PZLuApplyRows(*scalar, r, PZLuScalarRows()) || !PZLuApplyRows(*scalar, s, PZLuScalarSettingsRows()))
        return SetError(location, 1002, PZString(""));
    PZPropertyGroupAPI* legend = AddGroup(root, PZLuGroup::ColorLegend, 0, location);
    if (!legend)
        return false;
    if (!PZLuApplyRows(*legend, r, PZLuLegendRows()) || !PZLuApplyRows(*legend, s, PZLuLegendSettingsRows()))
        return SetError(location, 1002, PZString(""));

    std::vector<PZColorByte> colours;
    if (!GetCustomLegendColors(block, colours))
        return (legend->SetInt(PZ_PI_CL_NUM_LEVELS, 16) && legend->SetInt(PZ_PI_CL_NUM_INTERP_CONT_LEVELS, 16) &&
                legend->SetInt(PZ_PI_CL_LEGEND_MODE, 1) && legend->SetInt(PZ_PI_CL_DRAW_ABOVE_BELOW_COLORS, 2)) ||
               SetError(location, 1002, PZString(""));
    if (!legend->SetInt(PZ_PI_CL_NUM_LEVELS, int(colours.size())) || !legend->SetInt(PZ_PI_CL_LEGEND_MODE, 0) ||
        !legend->SetInt(PZ_PI_CL_DRAW_ABOVE_BELOW_COLORS, 0))
        return SetError(location, 1002, PZString(""));
    for (size_t k = 0; k < colours.size(); ++k)
    {
        PZPropertyGroupAPI* level = AddGroup(root, PZLuGroup::ColorLegendLevel, int(k), location);
        if (!level)
            return false;
        if (!level->SetColor(PZ_PC_LL_TOP_COLOR, colours[k]) || !level->SetColor(PZ_PC_LL_BOTTOM_COLOR, colours[k]))
            return SetError(location, 1002, PZString(""));
    }
    return true;
}

bool PZAUInterfacePZFTrovik6::GetCustomLegendColors(const PZFSettingsBlock& block, std::vector<PZColorByte>& colors)
{
    colors.clear();
    const PZFSettings& s = block.GetSettings();
    bool standard = true;
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c)
        {
            const float value = s.legendColors[k][c];
            if (!(value <= 2.99e38f))
                return false;
            standard = standard && PZFloatEqual(value, float(kDefaultLegend[k][c]));
        }
    if (standard)
        return false;
    for (int k = 0; k < 16; ++k)
    {
        const PZColorByte colour(PZLuClampToByte(s.legendColors[k][0]), PZLuClampToByte(s.legendColors[k][1]),
                                 PZLuClampToByte(s.legendColors[k][2]));
        if (colors.empty() || colors.back().red != colour.red || colors.back().green != colour.green ||
            colors.back().blue != colour.blue)
            colors.push_back(colour);
    }
    return true;
}

bool PZAUInterfacePZFTrovik6::ConvertVectorSettings(PZFSettingsBlock& block, PZPropertyGroup& root)
{
    const PZString location = PZ_LOCATION;
    if (!Load(block))
        return SetErrorFrom(location, &block, 1200, PZString(""));
    if (block.GetVectorSettings().empty() || !block.HasSettings())
        return SetError(location, 1200, PZString(""));
    PZPropertyGroupAPI* group = AddGroup(root, PZLuGroup::VectorSettings, 0, location);
    if (!group)
        return false;
    return (PZLuApplyRows(*group, block.GetVectorSettings()[0], PZLuVectorRows()) &&
            PZLuApplyRows(*group, block.GetSettings(), PZLuVectorSettingsRows())) ||
           SetError(location, 1002, PZString(""));
}

bool PZAUInterfacePZFTrovik6::ConvertTrovik6Settings(PZFSettingsBlock& block, PZPropertyGroup& root)
{
    const PZString location = PZ_LOCATION;
    if (!Load(block))
        return SetErrorFrom(location, &block, 1200, PZString(""));
    if (!block.HasSettings())
        return SetError(location, 1200, PZString(""));
    PZDatabaseMetaData meta;
    // Without the metadata nothing more is made; its error says why.
    if (!GetMetaData(meta, nullptr))
        return false;
    const PZFSettings& s = block.GetSettings();
    const float extent = GetModelExtent();
    const bool withExtent = extent < FLT_MAX;
    auto fail = [&] { return SetError(location, 1002, PZString("")); };

    // View settings.
    PZPropertyGroupAPI* view = AddGroup(root, PZLuGroup::ViewSettings, 0, location);
    if (!view)
        return false;
    for (int g = 0; g < meta.m_apFEMGeometryInfo.GetCount(); ++g)
        if (!meta.m_apFEMGeometryInfo[g]->m_sName.IsEmpty())
        {
            if (!view->SetString(PZ_PS_VS_VIEW_TITLE, meta.m_apFEMGeometryInfo[g]->m_sName) ||
                !view->SetBool(PZ_PB_VS_SHOW_TITLE, true))
                return fail();
            break;
        }
    if (!PZLuApplyRows(*view, s, PZLuViewRows()) || !view->SetFloat(PZ_PF_VS_FG_LIN_FOG_RANGE, s.fogEnd - s.fogStart))
        return fail();
    // Without any box the view keeps its own clipping distances.
    if (withExtent && (!view->SetFloat(PZ_PF_VS_CLIP_FRONT, extent * s.frontClip) ||
                       !view->SetFloat(PZ_PF_VS_CLIP_BACK, extent * s.backClip)))
        return fail();

    // Background: the type's code, and the colours its corners take.
    PZPropertyGroupAPI* background = AddGroup(root, PZLuGroup::Background, 0, location);
    if (!background)
        return false;
    const int type = s.backgroundType;
    if (!background->SetInt(PZ_PI_BG_TYPE, type >= 0 && type <= 4 ? type : 0))
        return fail();
    if (type >= 0 && type <= 4)
        for (const BackgroundCorner& corner : kBackgroundCorners[type])
            if (!background->SetColor(corner.propertyID, Colour255(s.backgroundColors[corner.colour])))
                return fail();

    // Animation control (and one frame for a particle animation).
    PZPropertyGroupAPI* animation = AddGroup(root, PZLuGroup::AnimationControl, 0, location);
    if (!animation)
        return false;
    if (!PZLuApplyRows(*animation, s, PZLuAnimationRows()) ||
        !animation->SetBool(PZ_PB_AC_ANIMATION_RUNNING, s.animationRunning || s.particleAnimation) ||
        (s.framesPerSecond > 0 && !animation->SetInt(PZ_PI_AC_FRAME_CHANGE_DELAY, 1000 / s.framesPerSecond)))
        return fail();
    if (s.particleAnimation)
    {
        if (!animation->SetInt(PZ_PI_AC_NUM_ANIMATION_FRAMES, 1))
            return fail();
        PZPropertyGroupAPI* frame = AddGroup(root, PZLuGroup::AnimationFrame, 0, location);
        if (!frame)
            return false;
        if (!frame->SetInt(PZ_PI_AF_FRAME_SET_INDEX, 0) || !frame->SetInt(PZ_PI_AF_FRAME_INDEX, 0) ||
            !frame->SetInt(PZ_PI_AF_NUM_PARTICLE_STEPS, 100))
            return fail();
    }

    // Navigation: the camera only from three defined points (an eye on the reference point, as
    // a file without a camera has, makes none either).
    PZPropertyGroupAPI* navigation = AddGroup(root, PZLuGroup::NavigationSetup, 0, location);
    if (!navigation)
        return false;
    if (!PZLuApplyRows(*navigation, s, PZLuNavigationRows()))
        return fail();
    PZMatrix4 camera;
    const auto point = [&](int k) { return PZVector(s.cameraPoints[k][0], s.cameraPoints[k][1], s.cameraPoints[k][2]); };
    if (Defined(s.cameraPoints[0]) && Defined(s.cameraPoints[1]) && Defined(s.cameraPoints[2]) &&
        !(point(0) == point(1)) && PZLookAt(point(0), point(1), point(2), camera) &&
        !navigation->SetMatrix(PZ_PM_NS_NAVIGATION_MATRIX, camera))
        return fail();

    // Frame set attributes and mirroring.
    PZPropertyGroupAPI* frameSet = AddGroup(root, PZLuGroup::FrameSetAttributes, 0, location);
    if (!frameSet)
        return false;
    if (!PZLuApplyRows(*frameSet, s, PZLuFrameSetRows()) ||
        !frameSet->SetColor(PZ_PC_FS_BOUNDING_BOX_COLOR, PZColorByte(255, 0, 255)))
        return fail();
    PZPropertyGroupAPI* mirror = AddGroup(root, PZLuGroup::MirrorSettings, 0, location);
    if (!mirror)
        return false;
    if (!PZLuApplyRows(*mirror, s, PZLuMirrorRows()))
        return fail();

    // Frame generator: the states and the first results of each kind.
    const int64_t modeShapes = int64_t(s.modeShapeFramesA) + int64_t(s.modeShapeFramesB) + 1;
    m_modeShapeFrames = int(std::clamp<int64_t>(modeShapes, 0, INT32_MAX));
    if (meta.m_apStateInfo.GetCount() > 0)
    {
        PZPropertyGroupAPI* generator = AddGroup(root, PZLuGroup::FrameGenerator, 0, location);
        if (!generator)
            return false;
        bool ok = true;
        const int states = s.animationRunning ? meta.m_apStateInfo.GetCount() : 1;
        for (int i = 0; i < states; ++i)
            ok = ok && generator->SetInt(PZ_PI_FG_STATE_IDS, meta.m_apStateInfo[i]->m_iID, false);
        if (meta.m_apFEMModelInfo.GetCount() > 0)
            ok = ok && generator->SetInt(PZ_PI_FG_FEM_MODEL_IDS, meta.m_apFEMModelInfo[0]->m_iID);
        if (meta.m_apScalarInfo.GetCount() > 0)
        {
            const PZIntPair first(meta.m_apScalarInfo[0]->m_iID, -1);
            ok = ok && generator->SetResultID(PZ_PR_FG_FRINGE_RESULT_ID, first);
            if (s.contourLevels > 0)
                ok = ok && generator->SetResultID(PZ_PR_FG_CONTOUR_RESULT_ID, first);
        }
        if (meta.m_apVectorInfo.GetCount() > 0)
            ok = ok && generator->SetResultID(PZ_PR_FG_VECTOR_RESULT_IDS, PZIntPair(meta.m_apVectorInfo[0]->m_iID, -1));
        if (meta.m_apVisibilityResultInfo.GetCount() > 0)
            ok = ok && generator->SetInt(PZ_PI_FG_VISIBILITY_RESULT_ID, meta.m_apVisibilityResultInfo[0]->m_iID);
        if (meta.m_apTransformationInfo.GetCount() > 0)
            ok = ok && generator->SetInt(PZ_PI_FG_TRANSFORMATION_RESULT_IDS, meta.m_apTransformationInfo[0]->m_iID);
        ok = ok && generator->SetBool(PZ_PB_FG_MODE_SHAPE_BOUNCE, false);
        if (s.modeShapeFramesA == 0)
            ok = ok && generator->SetBool(PZ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, true);
        if (m_modeShapeFrames > 1 && s.animationRunning)
            ok = ok && generator->SetInt(PZ_PI_FG_NUM_MODE_SHAPE_FRAMES, m_modeShapeFrames);
        if (s.modeShapeInterpolation > 0)
            ok = ok && generator->SetInt(PZ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, 2);
        if (s.interstateFrames > 0)
            ok = ok && generator->SetInt(PZ_PI_FG_NUM_INTERSTATE_FRAMES, s.interstateFrames);
        if (!ok)
            return fail();
    }

    // The overlay image and text the viewer's case draws.
    PZPropertyGroupAPI* overlay = AddGroup(root, PZLuGroup::Overlay, 0, location);
    if (!overlay)
        return false;
    return PZLuApplyRows(*overlay, s, PZLuOverlayRows()) || fail();
}

bool PZAUInterfacePZFTrovik6::ConvertItems(PZFItemsBlock& block, PZPropertyGroup& root, PZFSettingsBlock* settings)
{
    const PZString location = PZ_LOCATION;
    if (!Load(block))
        return SetErrorFrom(location, &block, 1200, PZString(""));
    if (!settings)
        return SetError(location, 1200, PZString(""));
    if (!Load(*settings))
        return SetErrorFrom(location, settings, 1200, PZString(""));
    if (!settings->HasSettings())
        return SetError(location, 1200, PZString(""));
    const PZFSettings& s = settings->GetSettings();
    auto fail = [&] { return SetError(location, 1002, PZString("")); };

    // Start counts come from the file, and every start point makes two groups: all of them are
    // checked before anything is made, each record's product without overflow and the records'
    // sum against one limit, so neither a few records nor many can ask for more groups than it.
    int64_t total = 0;
    for (const PZFParticleTraceItem& trace : block.GetParticleTraces())
    {
        int64_t points = 1;
        bool counted = true;
        for (int k = 0; k < 3 && counted; ++k)
            counted = trace.startPoints[k] >= 0 && !__builtin_mul_overflow(points, int64_t(trace.startPoints[k]), &points);
        if (!counted || points > GetMaxTraceStartPoints())
            return SetError(location, 1200, "A particle trace asks for %d x %d x %d start points", trace.startPoints[0],
                            trace.startPoints[1], trace.startPoints[2]);
        total += points;
        if (total > GetMaxTraceStartPoints())
            return SetError(location, 1200, "The particle traces ask for more than %lld start points together",
                            static_cast<long long>(GetMaxTraceStartPoints()));
    }

    const PZIntPair first(1, -1);
    const std::vector<PZFIsoSurfaceItem>& isoSurfaces = block.GetIsoSurfaces();
    for (size_t k = 0; k < isoSurfaces.size(); ++k)
    {
        PZPropertyGroupAPI* group = AddGroup(root, PZLuGroup::IsoSurface, int(k) + 1, location);
        if (!group)
            return false;
        if (!group->SetFloat(PZ_PF_IS_ISO_SCALAR_VALUE, isoSurfaces[k].isoValue) ||
            !group->SetResultID(PZ_PR_IS_ISO_SCALAR_RESULT_ID, first) ||
            !group->SetResultID(PZ_PR_IS_MAP_SCALAR_RESULT_ID, first) ||
            !group->SetResultID(PZ_PR_IS_MAP_VECTOR_RESULT_ID, first))
            return fail();
    }

    std::vector<int> clipping;
    for (int index : s.clippingCutPlanes)
        if (index >= 0 && std::find(clipping.begin(), clipping.end(), index) == clipping.end())
            clipping.push_back(index);
    const bool scalars = GetParser()->GetNumBlocks(PZF_TROVIKSCALAR) > 0;
    const bool vectors = GetParser()->GetNumBlocks(PZF_TROVIKVECTOR) > 0;
    const std::vector<PZFCutPlaneItem>& cutPlanes = block.GetCutPlanes();
    for (size_t m = 0; m < cutPlanes.size(); ++m)
    {
        const PZFCutPlaneItem& item = cutPlanes[m];
        const PZVector position(item.position[0], item.position[1], item.position[2]);
        const PZVector normal(item.normal[0], item.normal[1], item.normal[2]);
        PZPropertyGroupAPI* plane = AddGroup(root, PZLuGroup::CutPlane, int(m) + 1, location);
        if (!plane)
            return false;
        bool ok = plane->SetVector(PZ_PV_CP_POSITION, position) && plane->SetVector(PZ_PV_CP_NORMAL, normal) &&
                  (!scalars || plane->SetResultID(PZ_PR_CP_MAP_SCALAR_RES_ID, first)) &&
                  (!vectors || plane->SetResultID(PZ_PR_CP_MAP_VECTOR_RES_ID, first)) &&
                  plane->SetBool(PZ_PB_CP_COMPUTE_GRID, item.gridComputed);
        const int64_t gridSum = int64_t(item.gridPoints[0]) + item.gridPoints[1];
        const float extent = gridSum > 1 ? GetModelExtent() : FLT_MAX;
        // Without any box the view keeps its own spacing.
        if (gridSum > 1 && extent < FLT_MAX)
            ok = ok && plane->SetFloat(PZ_PF_CP_GRID_SPACING, float(extent / (double(gridSum) / 2.0))) &&
                 plane->SetBool(PZ_PB_CP_RELATIVE_GRID_SPACING, false);
        if (!ok)
            return fail();
        PZPropertyGroupAPI* attributes = AddGroup(root, PZLuGroup::CutPlaneAttributes, int(m) + 1, location);
        if (!attributes)
            return false;
        if (!attributes->SetBool(PZ_PB_PA_VISIBLE, item.visible) || !attributes->SetBool(PZ_PB_PA_DRAW_VECTORS, false))
            return fail();
        if (std::find(clipping.begin(), clipping.end(), int(m)) == clipping.end())
            continue;
        PZPropertyGroupAPI* clip = AddGroup(root, PZLuGroup::ClippingPlane, int(m), location);
        if (!clip)
            return false;
        PZPlane through;
        through.SetFromPointNormal(position, normal);
        if (!clip->SetFloat(PZ_PF_CS_PLANE_A, through.a) || !clip->SetFloat(PZ_PF_CS_PLANE_B, through.b) ||
            !clip->SetFloat(PZ_PF_CS_PLANE_C, through.c) || !clip->SetFloat(PZ_PF_CS_PLANE_D, through.d) ||
            !clip->SetBool(PZ_PB_CS_ENABLE_PLANE, true))
            return fail();
    }

    for (const PZFParticleTraceItem& trace : block.GetParticleTraces())
    {
        // A count of zero on any axis: no start points, and no loop over the other two.
        if (trace.startPoints[0] == 0 || trace.startPoints[1] == 0 || trace.startPoints[2] == 0)
            continue;
        float step[3];
        for (int k = 0; k < 3; ++k)
            step[k] = trace.startPoints[k] > 1 ? (trace.boxMax[k] - trace.boxMin[k]) / float(trace.startPoints[k] - 1)
                                               : 0.0f;
        int number = 0;
        for (int i = 0; i < trace.startPoints[0]; ++i)
            for (int j = 0; j < trace.startPoints[1]; ++j)
                for (int k = 0; k < trace.startPoints[2]; ++k, ++number)
                {
                    const PZVector start(trace.boxMin[0] + float(i) * step[0], trace.boxMin[1] + float(j) * step[1],
                                         trace.boxMin[2] + float(k) * step[2]);
                    PZPropertyGroupAPI* group = AddGroup(root, PZLuGroup::ParticleTrace, number, location);
                    if (!group)
                        return false;
                    if (!PZLuApplyRows(*group, s, PZLuParticleTraceRows()) ||
                        !group->SetVector(PZ_PV_PT_START_POSITION, start) ||
                        !group->SetBool(PZ_PB_PT_FORWARD, s.traceDirection == 1 || s.traceDirection == 0) ||
                        !group->SetBool(PZ_PB_PT_BACKWARD, s.traceDirection == -1 || s.traceDirection == 0) ||
                        !group->SetResultID(PZ_PR_PT_TRACE_VECTOR_ID, first) ||
                        (scalars && !group->SetResultID(PZ_PR_PT_MAP_SCALAR_RES_ID, first)))
                        return fail();
                    PZPropertyGroupAPI* attributes = AddGroup(root, PZLuGroup::ParticleTraceAttributes, number, location);
                    if (!attributes)
                        return false;
                    const int style = s.traceTailStyle2 ? 2 : 1;
                    if (!attributes->SetBool(PZ_PB_TA_SHOW_TRACE, s.showTraces || s.incrementalTraces) ||
                        !PZLuApplyRows(*attributes, s, PZLuParticleTraceAttributeRows()) ||
                        !attributes->SetBool(PZ_PB_TA_SHOW_TAIL, s.showTraceTail || s.traceTailStyle2) ||
                        !attributes->SetInt(PZ_PI_TA_DRAW_STYLE, style) ||
                        !attributes->SetInt(PZ_PI_TA_TAIL_DRAW_STYLE, style))
                        return fail();
                }
    }
    return true;
}

float PZAUInterfacePZFTrovik6::GetModelExtent()
{
    if (m_extentComputed)
        return m_extent;
    m_extentComputed = true;
    PZBoundingBox box;
    box.Reset();
    bool known = false;
    // "boundingbox;minX;minY;minZ;maxX;maxY;maxZ" with six finite numbers; anything else counts
    // as no block.
    auto* text = static_cast<PZFInternalStringBlock*>(GetParser()->FindBlock(PZF_INTERNALSTRING, 20004));
    if (text && text->ReadBlock())
    {
        PZString fields = text->GetText();
        bool more = true;
        if (fields.GetFirstToken(';', &more).ToTrimmed() == "boundingbox")
        {
            double values[6];
            int found = 0;
            for (; found < 6 && more; ++found)
            {
                const PZString field = fields.GetNextToken(';', &more).ToTrimmed();
                char* end = nullptr;
                values[found] = std::strtod(~field, &end);
                if (field.IsEmpty() || end == ~field || *end != '\0' || !std::isfinite(values[found]) ||
                    std::fabs(values[found]) > FLT_MAX)
                    break;
            }
            if (found == 6)
            {
                box.Include(PZVector(float(values[0]), float(values[1]), float(values[2])));
                box.Include(PZVector(float(values[3]), float(values[4]), float(values[5])));
                known = true;
            }
        }
    }
    if (!known)
    {
        // No box from the geometry is no error of the caller's: the extent is then unknown.
        known = GetGeometryBoundingBox(-1, box) && box.IsValid();
        if (!known)
            ClearError();
    }
    m_extent = known ? box.GetMaxExtent() : FLT_MAX;
    return m_extent;
}

bool PZAUInterfacePZFTrovik6::GetDisplacementInfo(PZDataResultInfoINPArray& infos)
{
    if (!PZDataPZFInterface::GetDisplacementInfo(infos))
        return false;
    const PZString location = PZ_LOCATION;
    bool defaultOn = false;
    float scale = 1.0f;
    PZFParser* parser = GetParser();
    for (int b = 0; b < parser->GetNumBlocks(PZF_UNKNOWN); ++b)
    {
        auto* framed = dynamic_cast<PZFUnknownBlock*>(parser->GetBlockByIndex(PZF_UNKNOWN, b));
        if (!framed || !((framed->GetCreatedType() == PZF_PARTATTRIBUTES && framed->GetID() == 0) ||
                         (framed->GetCreatedType() == PZF_SETTINGS && framed->GetID() == 1002)))
            continue;
        std::unique_ptr<PZFLumenBlock> block = PZFOpenLumenBlock(parser, *framed, 1);
        if (!block)
            return SetError(location, 1002, PZString(""));
        if (!block->IsParsed() || !Load(*block))
            return SetErrorFrom(location, block.get(), 1200, PZString(""));
        if (auto* attributes = dynamic_cast<PZFPartAttributesBlock*>(block.get()))
        {
            if (!attributes->GetPartAttributes().empty())
                defaultOn = attributes->GetPartAttributes()[0].displacements;
        }
        else if (auto* settings = dynamic_cast<PZFSettingsBlock*>(block.get()))
        {
            if (!settings->GetVectorSettings().empty())
                scale = settings->GetVectorSettings()[0].displacementScale;
        }
    }
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        infos[i]->m_bHasDefaultScaleFactor = defaultOn ? 1 : 0;
        if (defaultOn)
            infos[i]->m_fDefaultScaleFactor = scale;
    }
    return true;
}
