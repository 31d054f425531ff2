#include "postprocessor/database/PZYarroDisplayState.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataElementResults.h"
#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYViewCase.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <new>

namespace
{

constexpr int kScanIndexAttribute = 10;
constexpr int kScanIndexComponent = 60;
// Principal vectors of attribute 10: P1, P2, P3, then the membrane PM1, PM2.
constexpr int kPrincipalComponents[5] = {64, 65, 66, 91, 92};

struct Key
{
    int caseNumber = -1, position = -1, attribute = -1, component = -1;
};

Key Unpack(int key)
{
    Key k;
    if (key != -1 && key != PZYarroDisplayState::kNone)
        UnpackResultKey(key, &k.caseNumber, &k.position, &k.attribute, &k.component);
    return k;
}

PZView* ActiveView()
{
    PZViewManager* views = PZAPIGetViewManager();
    return views ? views->GetActiveView() : nullptr;
}

PZIntPair ResultPair(int id) { return PZIntPair(id, -1); }
const PZIntPair kNoResult(-1, -1);

// The display state whose records the label pass reads; one per database manager, the last
// made answering (the document renews its manager, so one lives at a time).
PZYarroDisplayState* g_labelState = nullptr;

}  // namespace

PZString MakeNumberFormat(int significantDigits)
{
    return PZString::FromFormat("%%.%dg", significantDigits);
}

PZYarroDisplayState::PZYarroDisplayState(YarroDisplayedDatabase* database) : m_database(database)
{
    g_labelState = this;
    HYViewCase::SetResultValuesQuery([](int viewport) { return g_labelState && g_labelState->AreResultValuesShown(viewport); });
}

PZYarroDisplayState::~PZYarroDisplayState()
{
    if (g_labelState == this)
    {
        g_labelState = nullptr;
        HYViewCase::SetResultValuesQuery({});
    }
}

// --- records and the viewport order ---

PZYarroViewAttributes* PZYarroDisplayState::GetRecord(int viewport)
{
    return viewport >= 1 && viewport <= 4 ? &m_records[viewport - 1] : nullptr;
}

int PZYarroDisplayState::GetViewportRecord(int position) const
{
    return position >= 0 && position < 4 ? m_order[position] : -1;
}

void PZYarroDisplayState::MakeViewportActive(int viewport)
{
    int at = 0;
    while (at < 4 && m_order[at] != viewport)
        ++at;
    if (at == 4)
    {
        m_order[0] = viewport;
        return;
    }
    for (; at > 0; --at)
        m_order[at] = m_order[at - 1];
    m_order[0] = viewport;
}

PZYarroDisplayState::ViewportArrangement PZYarroDisplayState::GetViewportArrangement() const
{
    ViewportArrangement arrangement;
    arrangement.layout = layout;
    std::copy(std::begin(m_order), std::end(m_order), std::begin(arrangement.order));
    return arrangement;
}

void PZYarroDisplayState::SetViewportArrangement(const ViewportArrangement& arrangement)
{
    layout = arrangement.layout;
    std::copy(std::begin(arrangement.order), std::end(arrangement.order), std::begin(m_order));
}

void PZYarroDisplayState::SetAutoApply(bool on)
{
    m_autoApply = on;
    if (on)
        ApplyResultSelection(kNone, kNone, false);
}

bool PZYarroDisplayState::AreResultValuesShown(int viewport)
{
    const PZYarroViewAttributes* record = GetRecord(viewport);
    return record && record->showResults && record->showValues;
}

bool PZYarroDisplayState::Resolve(PZView*& view, PZYarroViewAttributes*& record, PZFrameSet*& frameSet)
{
    if (!view)
        view = ActiveView();
    record = view ? GetRecord(view->GetViewID()) : nullptr;
    frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return view && record && frameSet;
}

// --- lists ---

bool PZYarroDisplayState::FillModelList()
{
    m_models.RemoveAll();
    if (!m_database)
        return false;
    for (int i = 0; i < m_database->GetModelCount(); ++i)
    {
        const PZYarroModel* model = m_database->GetModelAt(i);
        if (!model)
            continue;
        if (i == 0)
            m_models.AddRoot(1, model->GetID(), model->GetName(), model->GetNodeCount(), model->GetElementCount());
        else
            m_models.AddChild(model->HasChildren() ? 1 : 0, model->GetParentId(), model->GetID(), model->GetName(),
                              model->GetNodeCount(), model->GetElementCount());
    }
    return true;
}

int PZYarroDisplayState::GetActiveModelId() const
{
    const PZView* view = ActiveView();
    const PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return m_database && frameSet ? m_database->GetViewCaseModelId(frameSet->GetID()) : -1;
}

bool PZYarroDisplayState::FillResultCaseList()
{
    const int modelId = GetActiveModelId();
    if (modelId < 0)
    {
        m_resultCases.RemoveAll();
        return false;
    }
    return m_resultCases.Fill(m_database, modelId);
}

int PZYarroDisplayState::GetActiveResultCase()
{
    const PZYarroViewAttributes* record = GetActiveRecord();
    return record ? m_resultCases.GetResultCaseID(record->caseIndex, record->runIndex, record->occurrenceIndex) : -1;
}

bool PZYarroDisplayState::IsScanIndexResult()
{
    const PZYarroViewAttributes* record = GetActiveRecord();
    const Key k = Unpack(record ? record->resultKey : -1);
    return k.attribute == kScanIndexAttribute && k.component == kScanIndexComponent;
}

bool PZYarroDisplayState::FillAttributeTreeFor(ResultAttributeTree& tree, int resultCaseIndex)
{
    tree.Clear();
    const int modelId = GetActiveModelId();
    PZIntArray firstLevel;
    if (resultCaseIndex < 0 || modelId < 0 || !m_database->GetFirstLevelModels(modelId, &firstLevel))
        return false;
    bool filled = false;
    for (int i = 0; i < firstLevel.GetCount(); ++i)
        if (const PZYarroResultCase* resultCase = m_database->GetResultCase(firstLevel[i], resultCaseIndex))
            filled = tree.Fill(resultCase, m_database) || filled;
    return filled;
}

bool PZYarroDisplayState::FillResultAttributeTree()
{
    return FillAttributeTreeFor(m_attributes, GetActiveResultCase());
}

bool PZYarroDisplayState::RefreshCurrentCaseRecords()
{
    m_currentCaseRecords.clear();
    const int modelId = GetActiveModelId();
    const int caseId = GetActiveResultCase();
    PZIntArray firstLevel;
    if (modelId < 0 || caseId < 0 || !m_database->GetFirstLevelModels(modelId, &firstLevel))
        return false;
    for (int i = 0; i < firstLevel.GetCount(); ++i)
        if (PZYarroResultCase* resultCase = m_database->GetResultCase(firstLevel[i], caseId))
            m_currentCaseRecords.push_back(resultCase);
    return true;
}

bool PZYarroDisplayState::FillElementSetList()
{
    m_sets.RemoveAll();
    const int modelId = GetActiveModelId();
    PZView* view = ActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    PZIntArray firstLevel;
    if (!m_database || modelId < 0 || !database || !m_database->GetFirstLevelModels(modelId, &firstLevel))
        return false;
    const PZDataSetManager* sets = database->GetSetManager();
    for (int i = 0; sets && i < sets->GetNumSets(); ++i)
    {
        const PZDataSet* set = sets->GetSet(i);
        if (!set)
            continue;
        int setModel = 0, setNumber = 0;
        UnpackSetID(set->GetID(), &setModel, &setNumber);
        if (setModel != modelId && firstLevel.Find(setModel, 0) < 0)
            continue;
        const PZYarroModel* model = m_database->GetModel(setModel);
        PZString name, description;
        set->GetName(name);
        set->GetDescription(description);
        m_sets.Add(model && model->FindElementSet(setNumber) ? 0 : 1, model ? model->GetName() : PZString(), set->GetID(),
                   PZString::FromFormat("%d: %s", i + 1, ~name), description);
    }
    return true;
}

// --- view settings ---

namespace
{

// Switching projection keeps the camera, and what lies at the model's centre keeps its size on
// the screen: the two projections read the zoom against different windows (the perspective one
// at the near plane, the parallel one over the whole model), so the zoom is carried over through
// the depth of the centre. Kept as it was, a perspective zoom blows a parallel picture up.
void SwitchProjection(PZView& view, PZNavigationHandler& navigation, bool perspective)
{
    const PZViewpoint viewpoint = navigation.GetViewpoint();
    const float zoom = navigation.GetZoomFactor();
    float before[4];
    view.GetFrustum(before);
    const float nearBefore = view.GetNearDistance();
    float depth = 0.0f;
    PZBoundingBox box;
    if (view.ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        PZVector centre;
        box.GetCenter(centre);
        PZVector direction = viewpoint.vrp - viewpoint.eye;
        if (direction.Normalize())
        {
            const PZVector toCentre = centre - viewpoint.eye;
            depth = toCentre.x * direction.x + toCentre.y * direction.y + toCentre.z * direction.z;
        }
    }
    view.SetPerspective(perspective);
    navigation.SetViewpoint(viewpoint);
    float after[4];
    view.GetFrustum(after);
    const float nearAfter = view.GetNearDistance();
    // Half heights seen at the centre: perspective depth * top / near / zoom, parallel top / zoom.
    float carried = zoom;
    if (std::isfinite(depth) && depth > 0.0f && before[3] > 0.0f && after[3] > 0.0f && nearBefore > 0.0f &&
        nearAfter > 0.0f)
        carried = perspective ? zoom * depth * after[3] / (nearAfter * before[3])
                              : zoom * after[3] * nearBefore / (depth * before[3]);
    navigation.SetZoomFactor(std::isfinite(carried) && carried > 0.0f ? carried : zoom);
}

}  // namespace

bool PZYarroDisplayState::ApplyViewSettings(PZView* view)
{
    if (!view)
        view = ActiveView();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    PZYarroViewAttributes* record = view ? GetRecord(view->GetViewID()) : nullptr;
    if (!navigation || !record)
        return false;
    if (record->perspective != view->IsPerspective())
        SwitchProjection(*view, *navigation, record->perspective);
    if (PZViewManager* views = PZAPIGetViewManager())
        views->SetNumberFormat(MakeNumberFormat(significantDigits));
    PZViewSettings& settings = view->GetViewSettings();
    PZBackground& background = settings.GetBackground();
    const PZYarroLabelSettings& labels = record->labels;
    if (labels.gradientBackground)
    {
        background.SetType(PZBackground::TOP_TO_BOTTOM, false);
        background.SetTopColor(labels.backgroundTop);
        background.SetBottomColor(labels.backgroundBottom);
    }
    else
    {
        background.SetType(PZBackground::SINGLE_COLOR, false);
        background.SetAllColors(labels.backgroundTop);
    }
    PZDrawSettings& draw = settings.GetDrawSettings();
    draw.SetMeshColor(record->meshColor.red, record->meshColor.green, record->meshColor.blue);
    draw.SetVecAndLabelLiftFactor(record->labelLift);
    const PZColorByte text = record->ContrastTextColor();
    draw.SetTextColor(text.red, text.green, text.blue);
    if (PZOpenGLLighting* lighting = view->GetLighting())
        for (int i = 1; i <= 6; ++i)
            lighting->SetLightEnabled(i, record->GetLight(i));
    settings.SetShowStateInfo(record->showStateInfo);
    if (PZDrawContext* context = view->GetDrawContext())
    {
        int sizes[3] = {0, 0, 0};
        record->ComputeFontSizes(&sizes[0], &sizes[1], &sizes[2]);
        static constexpr int kFontSize[7] = {0, 0, 1, 1, 1, 2, 2};
        // A font refuses a height it cannot take (below 1, above 240) and keeps its own.
        for (int f = 0; f < 7; ++f)
            if (PZBitmapFont* font = context->GetFont(f))
                font->SetSize(sizes[kFontSize[f]]);
    }
    return UpdateInfoBox(view);
}

bool PZYarroDisplayState::ApplyAllViewSettings()
{
    PZViewManager* views = PZAPIGetViewManager();
    for (int position = 0; position < 4; ++position)
    {
        PZView* view = views ? views->GetViewByID(m_order[position]) : nullptr;
        if (!view || !ApplyViewSettings(view))
            return false;
    }
    return true;
}

bool PZYarroDisplayState::ReleaseViewFonts(PZView* view)
{
    PZDrawContext* context = view ? view->GetDrawContext() : nullptr;
    if (!context || !PZGetCurrentRenderContext())
        return false;
    for (int f = 0; f < 10; ++f)
        if (PZBitmapFont* font = context->GetFont(f))
            font->ReleaseGlyphs();
    return true;
}

// --- part attributes ---

namespace
{

void SetMaterialColor(PZFrameSetPartAttributes& attributes, const float rgb[3])
{
    attributes.SetMaterialColor(PZ_PC_PA_AMBIENT_FRONT, rgb);
    attributes.SetMaterialColor(PZ_PC_PA_DIFFUSE_FRONT, rgb);
}

// Whether the first FEM model of the current frame's state has node texts.
bool HasNodeTexts(const PZFrameSet& frameSet, int viewport)
{
    (void)viewport;
    const PZFrame* frame = frameSet.GetFrame(0);
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
        if (const PZPart* part = frame->GetPart(p))
            if (const HYDataFEMModel* model = HYViewCase::GetLabelModel(*frame, *part))
                return model->GetResultTexts().GetCount() > 0;
    return false;
}

// Calls visit on every part of every frame of the frame set.
template <class Visit>
void ForEachPart(const PZFrameSet& frameSet, Visit visit)
{
    for (int f = 0; f < frameSet.GetNumFrames(); ++f)
        if (const PZFrame* frame = frameSet.GetFrame(f))
            for (int p = 0; p < frame->GetNumParts(); ++p)
                if (PZPart* part = frame->GetPart(p))
                    visit(*part);
}

// P2 and PM2 at 0.6, P3 at 0.36 of the P1 scale unless the vectors are scaled by their values.
float PrincipalFactor(const PZYarroViewAttributes& record, float factor)
{
    return record.evaluation.scalePrincipalVectors ? 1.0f : factor;
}

// The scale of P1: the manual scale, or automatically the longest principal vector over all
// frames and parts as the fraction of the frame set's box size. Vectors scaled by their values
// are loaded |value| times as long as unit ones (unitLength, 0 for unit vectors): at a manual
// scale the longest of them is brought to the length of a unit one, so that stresses of
// hundreds do not draw vectors hundreds of times the model's size.
float PrincipalBaseScale(const PZFrameSet& frameSet, const PZYarroVectorScaling& scaling, const int ids[5],
                         float unitLength)
{
    if (!scaling.automaticScale && unitLength <= 0.0f)
        return scaling.scale;
    float longest = 0.0f;
    ForEachPart(frameSet, [&](PZPart& part) {
        for (int e = 0; e < part.GetNumElementResults(); ++e)
        {
            const PZPartElementResult* result = part.GetElementResult(e);
            const PZDataPartElementResult* data = result ? result->GetDataResult() : nullptr;
            PZFloatRange range;
            for (int c = 0; data && c < 5; ++c)
                if (ids[c] >= 0 && result->GetResultID() == PZIntPair(ids[c], -1) && data->Get3DRange(range))
                    longest = std::max(longest, range.max);
        }
    });
    if (!scaling.automaticScale)
        return longest > 0.0f ? scaling.scale * unitLength / longest : scaling.scale;
    PZBoundingBox box;
    if (longest > 0.0f && frameSet.GetBoundingBox(box, 0, false, true, false) && box.IsValid())
    {
        const float size = box.GetMaxExtent();
        if (size > 0.0f)
            return size * scaling.maxVectorRatio / longest;
    }
    return scaling.scale;
}

// Gives the displacements with the ID of every FEM model the frame set shows the scale; whether
// any part's scale changed. The database moves the displaced nodes to the new scale (setting a
// part's factor alone would leave them where they were) and keeps the scale for later frames.
bool SetDisplacementScale(const PZFrameSet& frameSet, int displacementId, float scale)
{
    const PZFrameGenerator* generator = frameSet.GetFrameGenerator();
    PZDatabase* database = frameSet.GetDatabase();
    if (displacementId < 0 || !generator || !database)
        return false;
    bool changed = false;
    const PZIntArray& states = generator->GetStateIDs();
    for (int s = 0; s < states.GetCount() && !changed; ++s)
    {
        const int index = database->FindStateIndex(states[s]);
        const PZDataState* state = index >= 0 ? database->GetState(index) : nullptr;
        for (int m = 0; state && m < state->GetNumFEMModels() && !changed; ++m)
        {
            const PZDataFEMModel* model = state->GetFEMModel(m);
            const PZDataDisplacements* displacements = model ? model->GetDisplacementsByID(displacementId) : nullptr;
            for (int p = 0; displacements && p < displacements->GetNumParts() && !changed; ++p)
                if (const PZDataPartDisplacements* part = displacements->GetPart(p))
                    changed = part->GetScaleFactor() != scale;
        }
    }
    if (changed || database->GetDisplacementScale(displacementId) != scale)
    {
        database->SetDisplacementScale(scale, displacementId, PZIntPair(-1, -1));
        changed = true;
    }
    return changed;
}

}  // namespace

bool PZYarroDisplayState::ApplyPartAttributes(PZView* view, bool force)
{
    if (!m_autoApply && !force)
        return true;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    if (!Resolve(view, record, frameSet))
        return false;
    const PZYarroViewAttributes& r = *record;
    const Key key = Unpack(r.resultKey);
    const bool nodeTexts = HasNodeTexts(*frameSet, view->GetViewID());
    const bool canDeform = CanDeform(r, m_database);
    const bool fringeResult = r.IsFringeResult();
    const bool itemColors = r.ShowsItemColors();
    const bool vectorResult = r.IsNodalVectorResult() || r.IsPrincipalVectorResult();
    const bool axes = r.labels.elementAxisX || r.labels.elementAxisY || r.labels.elementAxisZ;
    for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
    {
        PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
        if (!attributes)
            return false;
        PZFrameSetPartAttributes& a = *attributes;
        a.SetBool(PZ_PB_PA_VISIBLE, r.GetModel(i));
        a.SetInt(PZ_PI_PA_DRAW_STYLE, r.GetDrawStyle(i));
        a.SetBool(PZ_PB_PA_MESH, r.GetMesh(i));
        a.SetBool(PZ_PB_PA_SMOOTH, r.GetSmoothShading(i));
        a.SetBool(PZ_PB_PA_OUTLINE_MESH, r.GetOutlineMesh(i));
        a.SetBool(PZ_PB_PA_EXPAND_ELEMENTS, r.GetExpanded(i));
        a.SetBool(PZ_PB_PA_TRANSPARENT, r.GetTransparency(i));
        a.SetInt(PZ_PI_PA_ALPHA_FRONT, r.GetAlpha(i));
        PZColorByte color = r.GetColor(i);
        if (color == PZColorByte(0, 0, 0))
        {
            // Black stands for the library's default colour of the part index.
            const PZDefaultColor c = PZGetDefaultColor(i);
            color = PZColorByte(c.r, c.g, c.b);
        }
        const float rgb[3] = {color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f};
        SetMaterialColor(a, rgb);
        a.SetBool(PZ_PB_PA_SHRUNKEN_ELEMENTS, r.shrunkenMesh);
        a.SetFloat(PZ_PF_PA_SHRINK_FACTOR, r.labels.shrinkAmount);
        a.SetInt(PZ_PI_PA_POLYGON_LINE_WIDTH, r.beamWidth);
        a.SetInt(PZ_PI_PA_POLYGON_POINT_SIZE, r.beamWidth);
        a.SetInt(PZ_PI_PA_NODE_LABEL_TYPE, r.labels.nodeLabels ? 2 : 0);
        a.SetInt(PZ_PI_PA_ELEMENT_LABEL_TYPE, r.labels.elementLabels ? 2 : (r.labels.materialLabels ? 5 : 0));

        const bool resultsOnPart = r.showResults && r.GetContours(i) && fringeResult;
        if ((resultsOnPart && r.contour.filled) || itemColors)
        {
            a.SetBool(PZ_PB_PA_DRAW_FRINGE_COLORS, true);
            a.SetBool(PZ_PB_PA_CONTOUR_LINES, false);
        }
        else
        {
            a.SetBool(PZ_PB_PA_DRAW_FRINGE_COLORS, false);
            if (resultsOnPart && !r.contour.filled)
            {
                a.SetBool(PZ_PB_PA_CONTOUR_LINES, true);
                a.SetBool(PZ_PB_PA_CONTOUR_COLOR_BY_SCALAR, !r.blackAndWhite);
                const float lineBase = r.blackAndWhite ? 200.0f / 255.0f : 1.0f;
                const float base[3] = {lineBase, lineBase, lineBase};
                SetMaterialColor(a, base);
            }
            else
                a.SetBool(PZ_PB_PA_CONTOUR_LINES, false);
        }
        const bool values = (r.labels.showScanIndex && nodeTexts) ? false : (r.showValues && r.showResults);
        a.SetBool(PZ_PB_PA_DRAW_NUMERIC_VALUES, values);
        record->labels.valuesShown = r.showValues && r.showResults;
        a.SetBool(PZ_PB_PA_DISPLACEMENTS, canDeform && r.GetDeformed(i));
        a.SetBool(PZ_PB_PA_DRAW_VECTORS, (r.GetVectors(i) && vectorResult) || axes);
        a.SetBool(PZ_PB_PA_LIGHTING, r.lighting);
    }
    const int viewport = view->GetViewID();
    if (m_database && r.resultKey != -1)
    {
        const int resultId = m_database->FindResultId(r.resultKey, viewport);
        if (PZScalarSettings* scalar = resultId >= 0 ? frameSet->GetScalarSettings(ResultPair(resultId)) : nullptr)
            scalar->SetShowMinMax(r.showPeaks && r.showResults && r.GetModel(-1));
        const int vectorId = m_database->FindVectorResultId(r.resultKey, viewport);
        const float arrowSize = r.vectorScaling.arrowHeads ? r.vectorScaling.arrowSize : 0.0f;
        if (PZVectorSettings* vector = vectorId >= 0 ? frameSet->GetVectorSettings(ResultPair(vectorId)) : nullptr)
        {
            vector->SetVectorColor(r.blackAndWhite ? r.ContrastTextColor() : r.vectorScaling.color);
            vector->SetArrowSize(arrowSize);
        }
        if (r.IsPrincipalVectorResult())
            for (int component : kPrincipalComponents)
            {
                const int id = m_database->FindResultId(
                    PackResultKey(key.caseNumber, 0, kScanIndexAttribute, component), viewport);
                if (PZVectorSettings* vector = id >= 0 ? frameSet->GetVectorSettings(ResultPair(id)) : nullptr)
                    vector->SetArrowSize(arrowSize);
            }
    }
    PZFrameSetAttributes& frameAttributes = frameSet->GetAttributes();
    frameAttributes.m_showUndeformedModel = r.undeformedWireframe && canDeform && r.GetDeformed(-1);
    frameAttributes.m_maxNumLabelsToDraw = r.labels.filterLabels ? r.labels.maxLabels : 100000000;
    // No nearest-first choice: more labels than the budget are thinned evenly over the model
    // (the nearest ones would all crowd round the corner that faces the eye).
    frameAttributes.m_maxNumLabelsToSort = 0;
    frameAttributes.m_undeformedColor[0] = r.labels.wireframeColor.red;
    frameAttributes.m_undeformedColor[1] = r.labels.wireframeColor.green;
    frameAttributes.m_undeformedColor[2] = r.labels.wireframeColor.blue;
    frameSet->Touch();
    return UpdateInfoBox(view);
}

// The case whose displacements the viewport draws: the shown result's, or the chosen case's
// while no result is shown.
int PZYarroDisplayState::ShownCase(int resultKey)
{
    return resultKey != -1 ? Unpack(resultKey).caseNumber : GetActiveResultCase();
}

// --- scaling ---

bool PZYarroDisplayState::ApplyScaling(bool regenerate)
{
    if (!m_autoApply)
        return true;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    if (!Resolve(view, record, frameSet))
        return false;
    PZYarroViewAttributes& r = *record;
    const int viewport = view->GetViewID();
    const Key key = Unpack(r.resultKey);
    bool changed = false;
    if (r.GetDeformed(-1) && CanDeform(r, m_database))
    {
        if (r.automaticDeformationScale)
        {
            // The automatic scale is taken once; later changes of the result keep it.
            const float scale = frameSet->GetAutoDisplacementScale(r.automaticScaleFraction);
            if (scale <= 2.99e38f)
            {
                r.deformationScale = scale;
                r.automaticDeformationScale = false;
            }
        }
        const int displacementId = m_database->FindDisplacementResultId(ShownCase(r.resultKey), viewport);
        changed = SetDisplacementScale(*frameSet, displacementId, r.deformationScale);
    }
    if (r.GetVectors(-1) && m_database)
    {
        if (r.IsNodalVectorResult())
        {
            const int vectorId = m_database->FindVectorResultId(r.resultKey, viewport);
            if (PZVectorSettings* settings = vectorId >= 0 ? frameSet->GetVectorSettings(ResultPair(vectorId)) : nullptr)
            {
                settings->SetAutomaticScale(r.vectorScaling.automaticScale);
                settings->SetMaxVectorModelExtRatio(r.vectorScaling.maxVectorRatio);
            }
            const float scale = r.vectorScaling.automaticScale ? 1.0f : r.vectorScaling.scale;
            ForEachPart(*frameSet, [scale](PZPart& part) {
                for (int v = 0; v < part.GetNumVectorResults(); ++v)
                    if (PZPartVectorResult* result = part.GetVectorResult(v))
                        result->SetScale(scale);
            });
        }
        else if (r.IsPrincipalVectorResult())
        {
            int ids[5];
            for (int c = 0; c < 5; ++c)
                ids[c] = m_database->FindResultId(
                    PackResultKey(key.caseNumber, 0, kScanIndexAttribute, kPrincipalComponents[c]), viewport);
            // The length a unit principal vector is loaded with (the loaders' length factor of
            // the model's size); only vectors scaled by their values need it.
            float unitLength = 0.0f;
            PZBoundingBox box;
            if (r.evaluation.scalePrincipalVectors && frameSet->GetBoundingBox(box, 0, false, true, false) && box.IsValid())
                unitLength = m_database->GetPrincipalVectorLengthFactor() * box.GetMaxExtent();
            const float base = PrincipalBaseScale(*frameSet, r.vectorScaling, ids, unitLength);
            const float factors[5] = {1.0f, PrincipalFactor(r, 0.6f), PrincipalFactor(r, 0.36f), 1.0f, PrincipalFactor(r, 0.6f)};
            ForEachPart(*frameSet, [&](PZPart& part) {
                for (int e = 0; e < part.GetNumElementResults(); ++e)
                    if (PZPartElementResult* result = part.GetElementResult(e))
                        for (int c = 0; c < 5; ++c)
                            if (ids[c] >= 0 && result->GetResultID() == ResultPair(ids[c]))
                                result->SetScale(base * factors[c]);
            });
        }
    }
    const bool applied = ApplyPartAttributes(view);
    if ((changed || regenerate) && frameSet->GetFrameGenerator())
        frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
    return applied;
}

// --- result selection ---

namespace {

// The generator's result IDs for the record's selected result: fringe, contours and vectors for
// a result at the nodes or elements, element results for one at result points, plus the
// element axes and principal directions switched on.
void SetSelectedResults(PZFrameGenerator& generator, const PZYarroViewAttributes& r,
                        const YarroDisplayedDatabase* manager, int viewport)
{
    auto findId = [&](int resultKey) { return manager ? manager->FindResultId(resultKey, viewport) : -1; };
    const Key current = Unpack(r.resultKey);
    const bool isScanIndex = current.attribute == kScanIndexAttribute && current.component == kScanIndexComponent;
    PZIntPairArray elementResults;
    const bool axisOn[3] = {r.labels.elementAxisX, r.labels.elementAxisY, r.labels.elementAxisZ};
    for (int a = 0; a < 3; ++a)
        if (axisOn[a])
            elementResults.AddGrow(ResultPair(kYarroAxisResultIds[a]));
    if (r.resultKey == -1)
    {
        generator.SetFringeResultID(kNoResult);
        generator.SetContourResultID(kNoResult);
        generator.SetVectorResultIDs(PZIntPairArray());
    }
    else
    {
        if (r.IsPrincipalVectorResult() && r.GetVectors(-1))
        {
            const bool membrane = current.attribute == 3;
            const bool enabled[3] = {r.labels.principalP1, r.labels.principalP2, r.labels.principalP3};
            for (int c = 0; c < (membrane ? 2 : 3); ++c)
            {
                const int component = membrane ? kPrincipalComponents[3 + c] : kPrincipalComponents[c];
                const int id = findId(PackResultKey(current.caseNumber, 0, kScanIndexAttribute, component));
                if (enabled[c] && id >= 0)
                    elementResults.AddGrow(ResultPair(id));
            }
        }
        const int resultId = findId(r.resultKey);
        if (current.position == 0 || current.position == 1)
        {
            generator.SetFringeResultID(kNoResult);
            generator.SetContourResultID(kNoResult);
            generator.SetVectorResultIDs(PZIntPairArray());
            if (resultId >= 0)
                elementResults.AddGrow(ResultPair(resultId));
            if (r.labels.showScanIndex && !isScanIndex)
            {
                const int scanId = findId(PackResultKey(current.caseNumber, current.position, kScanIndexAttribute,
                                                        kScanIndexComponent));
                if (scanId >= 0)
                    elementResults.AddGrow(ResultPair(scanId));
            }
        }
        else
        {
            const PZIntPair fringe = r.ShowsItemColors() || isScanIndex || resultId < 0 ? kNoResult : ResultPair(resultId);
            generator.SetFringeResultID(fringe);
            generator.SetContourResultID(fringe);
            PZIntPairArray vectors;
            const int vectorId = manager ? manager->FindVectorResultId(r.resultKey, viewport) : -1;
            if (r.IsNodalVectorResult() && r.GetVectors(-1) && vectorId >= 0)
                vectors.AddGrow(ResultPair(vectorId));
            generator.SetVectorResultIDs(vectors);
        }
    }
    generator.SetElementResultIDs(elementResults);
}

// The displacements of the shown case (while the record can deform) and the selected case's
// transformation, added to those the generator has.
void SetDeformationResults(PZFrameGenerator& generator, PZYarroViewAttributes& r, YarroDisplayedDatabase* manager,
                           int viewport, int shownCase, int modelId)
{
    const Key current = Unpack(r.resultKey);
    const bool canDeform = CanDeform(r, manager);
    const int displacementId = manager && canDeform ? manager->FindDisplacementResultId(shownCase, viewport) : -1;
    generator.SetDisplacementResultID(displacementId);
    if (manager && modelId >= 0 && manager->HasCaseTransformation(modelId, current.caseNumber))
    {
        const int transformationId = manager->FindTransformationResultId(current.caseNumber, viewport);
        PZIntArray transformations;
        transformations.SetValues(generator.GetTransformationResultIDs());
        if (transformationId >= 0 && transformations.Find(transformationId, 0) < 0)
        {
            transformations.AddGrow(transformationId);
            generator.SetTransformationResultIDs(transformations);
        }
    }
}

// Element types or materials colour the items (drawn as faces); else the results do, the shell
// thickness standing in for the result while it is shown.
void SetItemColouring(PZFrameGenerator& generator, PZYarroViewAttributes& r)
{
    if (r.showElementTypes || r.showMaterials)
    {
        generator.SetItemColorSource(1);
        generator.SetItemColorSourceID(r.showElementTypes ? 0 : 1);
        r.SetDrawStyle(0, -1, -1);
    }
    else
    {
        generator.SetItemColorSource(2);
        if (r.showThickness)
        {
            generator.SetFringeResultID(ResultPair(kYarroShellThicknessResultId));
            r.showResults = true;
            r.SetContours(true, -1, -1);
        }
    }
}

// The display switches a newly selected result brings: values for result points and scan
// indices, fringes for results at nodes and elements.
void SwitchDisplayForNewResult(PZYarroViewAttributes& r, const Key& previous, bool& valuesAutoEnabled)
{
    const Key current = Unpack(r.resultKey);
    const bool isScanIndex = current.attribute == kScanIndexAttribute && current.component == kScanIndexComponent;
    r.showResults = true;
    const bool previousAtPoints = previous.position == 0 || previous.position == 1 ||
                                  (previous.attribute == kScanIndexAttribute && previous.component == kScanIndexComponent);
    if (isScanIndex)
    {
        r.SetContours(false, -1, -1);
        // Values the index switched on go again with it, as those of result points do; values
        // the user had on stay.
        if (!r.showValues)
        {
            r.showValues = true;
            valuesAutoEnabled = true;
        }
    }
    else if (current.position >= 2 && current.position <= 4)
    {
        // Values switched on for result points go first, so that the fringes they stood in
        // for come on with this result (else neither values nor fringes would show).
        if (previousAtPoints && valuesAutoEnabled)
        {
            r.showValues = false;
            valuesAutoEnabled = false;
        }
        if (!r.showValues)
            r.SetContours(true, -1, -1);
        const bool nodalMotion = current.position == 3 && current.attribute >= 7 && current.attribute <= 9;
        if (!nodalMotion && !r.showValues)
            r.SetDrawStyle(0, -1, -1);
    }
    else if (!r.showValues)
    {
        r.showValues = true;
        valuesAutoEnabled = true;
    }
}

// The cut planes map what the model's fringe shows (none while the result is shown as values at
// its result points or the items are coloured): a result without fringe would give the cut a
// legend of no values.
void MapCutPlanes(PZFrameSet& frameSet, const PZIntPair& fringe)
{
    if (PZCutPlaneManager* cutPlanes = frameSet.GetCutPlaneManager())
    {
        for (int i = 0; i < cutPlanes->GetNumCutPlanes(); ++i)
            if (PZCutPlaneSettings* plane = cutPlanes->GetCutPlane(i))
                plane->SetMapScalarResultID(fringe.first >= 0 ? fringe : kNoResult);
    }
}

}  // namespace

bool PZYarroDisplayState::ApplyResultSelection(int caseIndex, int key, bool force)
{
    if (!m_autoApply && caseIndex == kNone && key == kNone)
        return true;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    if (!Resolve(view, record, frameSet) || !frameSet->GetFrameGenerator())
        return false;
    PZFrameGenerator& generator = *frameSet->GetFrameGenerator();
    PZYarroViewAttributes& r = *record;
    const int viewport = view->GetViewID();
    const bool realKey = key != kNone && key != -1;
    const Key given = Unpack(key);
    if (caseIndex >= 0 && caseIndex != kNone && realKey && given.caseNumber != caseIndex)
        return false;
    const Key previous = Unpack(r.resultKey);
    if (key != kNone)
    {
        const bool caseDiffers = caseIndex != previous.caseNumber;
        if (caseDiffers || given.position != previous.position || given.attribute != previous.attribute ||
            given.component != previous.component)
        {
            if (caseDiffers && rescaleOnOpen)
                r.automaticDeformationScale = true;
            r.resultKey = key;
            force = true;
        }
    }
    auto findId = [&](int resultKey) { return m_database ? m_database->FindResultId(resultKey, viewport) : -1; };
    SetSelectedResults(generator, r, m_database, viewport);
    SetDeformationResults(generator, r, m_database, viewport, ShownCase(r.resultKey), GetActiveModelId());
    SetItemColouring(generator, r);
    generator.GenerateDisplayModel(nullptr);
    UpdateResultLabels(frameSet, r.labels, false);

    // Automatic changes of a new selection leave the per-part choices alone.
    r.keepPartChoices = true;
    if (force && r.resultKey != -1 && m_database)
    {
        PZMinMax range;
        const int resultId = findId(r.resultKey);
        if (resultId >= 0 && frameSet->GetScalarResultRange(ResultPair(resultId), range))
        {
            r.graph.yMin = range.min;
            r.graph.yMax = range.max;
        }
    }
    if (realKey)
        SwitchDisplayForNewResult(r, previous, valuesAutoEnabled);
    r.keepPartChoices = false;
    MapCutPlanes(*frameSet, generator.GetFringeResultID());
    return ApplyResultDisplay();
}

bool PZYarroDisplayState::ResetForModel(bool clearSet)
{
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    if (!Resolve(view, record, frameSet))
        return false;
    record->ResizePartArrays(frameSet->GetNumPartAttributes());
    record->ResetPartDefaults();
    record->runIndex = record->caseIndex = record->occurrenceIndex = 0;
    // The new model comes without a result (the load below asks for none): a key kept from the
    // model left behind would be named in the information box, reloaded on a set change and
    // take the deformation from its case while nothing of it is drawn.
    record->resultKey = -1;
    FillResultCaseList();
    FillResultAttributeTree();
    FillElementSetList();
    if (clearSet)
        record->setIndex = -1;
    record->SetModel(true, -1, -1);
    record->automaticDeformationScale = rescaleOnOpen;
    // The first case comes with its displacements and transformation, no result: a deformed
    // picture and an animation over the cases take their identifiers from this load. A failed
    // load has shown its reason already; the selection below shows what is loaded.
    if (m_database)
        m_database->LoadViewResult(GetActiveResultCase(), -1, record->evaluation);
    const bool selected = ApplyResultSelection(GetActiveResultCase(), kNone, false);
    const bool applied = ApplyViewSettings(view);
    ReleaseViewFonts(view);
    return selected && applied;
}

// --- SCANINDEX labels ---

void PZYarroDisplayState::UpdateResultLabels(PZFrameSet* frameSet, const PZYarroLabelSettings& labelSettings, bool force)
{
    if (!frameSet)
        return;
    const bool keep = labelSettings.showScanIndex || IsScanIndexResult() || force;
    const PZString format = PZString::FromFormat("%%.%dg (%%s)", significantDigits);
    const PZYarroViewAttributes* record = GetActiveRecord();
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        const PZFrame* frame = frameSet->GetFrame(f);
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
        {
            const PZPart* part = frame->GetPart(p);
            HYDataFEMModel* model = part ? HYViewCase::GetLabelModel(*frame, *part) : nullptr;
            if (!model)
                continue;
            PZStringArray& texts = model->GetResultTexts();
            PZStringArray& labels = model->GetLabelTexts();
            if (!keep)
            {
                texts.Free();
                labels.Free();
                continue;
            }
            const int n = texts.GetCount();
            if (n <= 0 || !labels.Resize(n, -1, true))
                continue;
            const PZFloatArray* values = nullptr;
            if (labelSettings.showScanIndex)
                if (const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part->GetScalarResult()))
                    values = data->GetValueArray(model->GetLabelKind());
            for (int k = 0; k < n; ++k)
            {
                const PZString title = record ? record->FormatResultTitle(texts[k]) : texts[k];
                if (!values)
                {
                    labels[k] = title;
                    continue;
                }
                const float value = k < values->GetCount() ? (*values)[k] : 3.4e38f;
                labels[k] = value > 2.99e38f ? PZString::FromFormat("N/A (%s)", ~title)
                                             : PZString::FromFormat(~format, double(value), ~title);
            }
        }
    }
}

// --- the operations handed the database they act on ---

bool PZYarroDisplayState::FillModelList(const YarroDisplayedDatabase* database)
{
    return Shows(database) && FillModelList();
}

bool PZYarroDisplayState::FillResultCaseList(const YarroDisplayedDatabase* database)
{
    return Shows(database) && FillResultCaseList();
}

bool PZYarroDisplayState::FillResultAttributeTree(const YarroDisplayedDatabase* database)
{
    return Shows(database) && FillResultAttributeTree();
}

bool PZYarroDisplayState::FillAttributeTreeFor(ResultAttributeTree& tree, int resultCaseIndex,
                                               const YarroDisplayedDatabase* database)
{
    return Shows(database) && FillAttributeTreeFor(tree, resultCaseIndex);
}

bool PZYarroDisplayState::FillElementSetList(const YarroDisplayedDatabase* database)
{
    return Shows(database) && FillElementSetList();
}

bool PZYarroDisplayState::RefreshCurrentCaseRecords(const YarroDisplayedDatabase* database)
{
    return Shows(database) && RefreshCurrentCaseRecords();
}

bool PZYarroDisplayState::ApplyViewSettings(YarroDisplayedDatabase* database, PZView* view)
{
    return Shows(database) && ApplyViewSettings(view);
}

bool PZYarroDisplayState::ApplyAllViewSettings(YarroDisplayedDatabase* database)
{
    return Shows(database) && ApplyAllViewSettings();
}

bool PZYarroDisplayState::ApplyPartAttributes(YarroDisplayedDatabase* database, PZView* view, bool force)
{
    return Shows(database) && ApplyPartAttributes(view, force);
}

bool PZYarroDisplayState::ApplyScaling(YarroDisplayedDatabase* database, bool regenerate)
{
    return Shows(database) && ApplyScaling(regenerate);
}

bool PZYarroDisplayState::ApplyResultDisplay(YarroDisplayedDatabase* database)
{
    return Shows(database) && ApplyResultDisplay();
}

bool PZYarroDisplayState::ApplyResultSelection(YarroDisplayedDatabase* database, int caseIndex, int key, bool force)
{
    return Shows(database) && ApplyResultSelection(caseIndex, key, force);
}

bool PZYarroDisplayState::ResetForModel(YarroDisplayedDatabase* database, bool clearSet)
{
    return Shows(database) && ResetForModel(clearSet);
}

bool PZYarroDisplayState::UpdateInfoBox(YarroDisplayedDatabase* database, PZView* view)
{
    return Shows(database) && UpdateInfoBox(view);
}

bool PZYarroDisplayState::BuildMaterialLegend(YarroDisplayedDatabase* database)
{
    return Shows(database) && BuildMaterialLegend();
}

int PZYarroDisplayState::GetActiveModelId(const YarroDisplayedDatabase* database) const
{
    return Shows(database) ? GetActiveModelId() : -1;
}

// --- what the database manager needs of its display state ---

PZYarroDisplayState* CreateYarroDisplayState(YarroDisplayedDatabase* database)
{
    return new (std::nothrow) PZYarroDisplayState(database);
}

void PZYarroDisplayStateDeleter::operator()(PZYarroDisplayState* state) const
{
    delete state;
}

void NoteOpenedFiles(PZYarroDisplayState& state, int kind, int fileCount)
{
    if (kind == 0 || kind == 1)
        state.SetSingleFile(fileCount == 1);
    else if (kind == 2)
        state.SetSingleFile(false);
}

PZYarroViewAttributes* GetViewportRecord(PZYarroDisplayState& state, int viewport)
{
    return state.GetRecord(viewport);
}

const PZYarroEvaluationSettings* GetActiveViewportEvaluation(PZYarroDisplayState& state)
{
    const PZYarroViewAttributes* record = state.GetActiveRecord();
    return record ? &record->evaluation : nullptr;
}

bool ReadsBeamExpansions(const PZYarroViewAttributes* record)
{
    return !record || record->loadElementExpansions;
}

bool CanDeform(const PZYarroViewAttributes& record, const YarroDisplayedDatabase* manager)
{
    if (!manager)
        return false;
    const int resultKey = record.resultKey;
    const PZYarroEvaluationSettings& evaluation = record.evaluation;
    PZYarroDisplayState& state = manager->GetDisplayState();
    const int modelId = state.GetActiveModelId();
    Key k;
    if (resultKey != -1)
        UnpackResultKey(resultKey, &k.caseNumber, &k.position, &k.attribute, &k.component);
    const int caseId = resultKey != -1 ? k.caseNumber : state.GetActiveResultCase();
    const PZYarroResultCase* resultCase =
        modelId >= 0 && caseId >= 0 ? manager->GetResultCase(modelId, caseId) : nullptr;
    if (!resultCase || !resultCase->HasComponent(3, 7, 39))
        return false;
    if (!resultCase->IsComplex())
        return true;
    int kind = evaluation.nonLinearKind;
    if (resultKey != -1 && IsVectorResult(k.attribute, k.component))
        kind = evaluation.vectorKind;
    else if (resultKey != -1 && IsLinearComponent(k.attribute, k.component))
        kind = evaluation.linearKind;
    return kind == 0 || kind == 2 || kind == 3;
}
