#include "postprocessor/model/HYViewCase.h"

#include "postprocessor/model/HYDataFEMModel.h"

#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataState.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartLabelBudget.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
HYResultValuesQuery& ResultValuesQuery()
{
    static HYResultValuesQuery query;
    return query;
}

// An element-node label sits this fraction of the way from its corner to the face centre.
constexpr float kCornerToCentre = 0.42265f;
// Result points on an element's boundary are pulled inwards so their labels are not hidden by
// the element's own faces.
constexpr float kBoundaryCoordinate = 0.99f;
constexpr float kBoundaryPull = 0.75f;
}  // namespace

// What every kind of the label pass shares.
struct HYViewCase::LabelPass
{
    PZDrawContext* context;
    PZPart* part;
    const HYDataFEMModel* model;
    const PZNodes* nodes;
    const PZIFS* ifs;
    const PZPartIFS* partIFS;
    const PZFrameSetPartAttributes* attributes;
    bool visibleNodesOnly;
    bool shrunk;
    float shrink;
    PZVector lift;

    // The label of item at the anchor point, lifted; items without a text draw nothing.
    void Draw(int item, const PZVector& anchor) const
    {
        const PZStringArray& texts = model->GetLabelTexts();
        if (item >= 0 && item < texts.GetCount() && !texts[item].IsEmpty())
            context->DrawLabel(texts[item], anchor + lift);
    }
};

HYViewCase::FaceSlotTable::~FaceSlotTable()
{
    PZRefCountClass::Release(faceSet);
    PZRefCountClass::Release(elements);
}

HYViewCase::HYViewCase() = default;

HYViewCase::~HYViewCase() = default;

void HYViewCase::SetResultValuesQuery(HYResultValuesQuery query) { ResultValuesQuery() = std::move(query); }

bool HYViewCase::AreResultValuesShown(int viewportID)
{
    const HYResultValuesQuery& query = ResultValuesQuery();
    return query && query(viewportID);
}

HYDataFEMModel* HYViewCase::GetLabelModel(const PZFrame& frame, const PZPart& part)
{
    const PZDataState* state = frame.GetDataState();
    const int modelID = part.GetPartKey().femModelID;
    return state && modelID >= 0 ? dynamic_cast<HYDataFEMModel*>(state->GetFEMModelByID(modelID)) : nullptr;
}

// ---------------------------------------------------------------- display model refresh

bool HYViewCase::OnDisplayModelGenerated()
{
    if (!PZFrameSet::OnDisplayModelGenerated())
        return false;
    // The face tables belong to the display model that was just replaced.
    m_faceSlots.clear();
    if (const PZViewManager* views = GetViewManager())
        for (int i = 0; i < views->GetNumViews(); ++i)
            if (PZView* view = views->GetView(i); view && IsShownBy(*view))
                ReleaseViewGlyphs(*view);
    return true;
}

void HYViewCase::DeleteAll()
{
    m_faceSlots.clear();
    PZFrameSet::DeleteAll();
}

bool HYViewCase::IsShownBy(const PZView& view) const
{
    for (int i = 0; i < view.GetNumFrameSets(); ++i)
        if (const PZFrameSet* shown = view.GetFrameSet(i); shown && shown->GetID() == GetID())
            return true;
    return false;
}

void HYViewCase::ReleaseViewGlyphs(PZView& view) const
{
    PZDrawContext* context = view.GetDrawContext();
    PZRenderContext* gl = context ? context->GetRenderContext() : nullptr;
    PZRenderContext* previous = PZGetCurrentRenderContext();
    if (!gl || !gl->MakeCurrent())
        return;
    for (int f = 0; f < PZDrawContext::kNumFonts; ++f)
        if (PZBitmapFont* font = context->GetFont(f))
            font->ReleaseGlyphs();
    // The caller may be drawing another view: its context is current again afterwards.
    if (previous && previous != gl)
        previous->MakeCurrent();
    else if (!previous)
        PZReleaseCurrentRenderContext();
}

// ---------------------------------------------------------------- per-frame pass

bool HYViewCase::DrawAfterFrame(PZDrawContext* context, PZView* view, int frameIndex)
{
    if (!context || !view || frameIndex < 0 || frameIndex >= GetNumFrames() || !AreResultValuesShown(view->GetViewID()))
        return true;
    PZFrame* frame = GetFrame(frameIndex);
    if (!frame)
        return true;
    for (int i = 0; i < GetNumPartAttributes() && i < frame->GetNumParts(); ++i)
    {
        PZPart* part = frame->GetPart(i);
        const HYDataFEMModel* model = part ? GetLabelModel(*frame, *part) : nullptr;
        if (!model)
            continue;
        const PZPart::TransformState transform = part->PushDrawTransformation(context);
        DrawResultLabels(frame, part, model, context, true, view);
        part->PopDrawTransformation(context, transform);
    }
    return true;
}

void HYViewCase::DrawResultLabels(PZFrame* frame, PZPart* part, const HYDataFEMModel* model, PZDrawContext* context,
                                  bool visibleNodesOnly, PZView* view)
{
    if (!frame || !part || !model || !context || !view)
        return;
    const PZNodes* nodes = PZGetNodes(part->GetDrawNodes());
    const PZPartIFS* partIFS = part->GetPartIFS();
    if (model->GetLabelTexts().GetCount() == 0 || !nodes || nodes->GetNumNodes() == 0 || !partIFS ||
        !partIFS->GetIFS() || !AreResultValuesShown(view->GetViewID()))
        return;
    const PZFrameSetPartAttributes* attributes = part->GetPartAttributes();
    const float lift = view->GetViewSettings().GetDrawSettings().GetVecAndLabelLiftFactor();
    LabelPass pass{context,
                   part,
                   model,
                   nodes,
                   partIFS->GetIFS(),
                   partIFS,
                   attributes,
                   visibleNodesOnly,
                   attributes && attributes->m_general.shrunkenElements,
                   attributes ? attributes->m_general.shrinkFactor : 0.0f,
                   context->GetEyeOffsetVector(lift)};
    switch (model->GetLabelKind())
    {
    case HY_LABEL_NODES:
        DrawNodeValueLabels(pass);
        break;
    case HY_LABEL_ELEMENTS:
        DrawElementValueLabels(pass);
        break;
    case HY_LABEL_ELEMENT_NODES:
        DrawElementNodeValueLabels(pass);
        break;
    case HY_LABEL_RESULT_POINTS:
        DrawResultPointLabels(pass);
        break;
    default:
        break;
    }
}

// Every labelled item is offered to a PZLabelBudget whose sort limit is at least the budget: up to
// the budget every candidate is drawn, up to the sort limit the nearest, beyond both the items
// are thinned evenly in their natural order.

void HYViewCase::DrawNodeValueLabels(LabelPass& pass)
{
    int max = 0, sortMax = 0;
    if (!pass.part->GetLabelShare(0, max, sortMax))
        return;
    const PZubyte* types = pass.partIFS->GetNodeTypes();
    if (pass.visibleNodesOnly && !types)
        return;
    const PZVector* positions = pass.nodes->GetCoordinates().GetData();
    const int numNodes = pass.nodes->GetNumNodes();
    const int numTypes = pass.partIFS->GetNumNodeTypes();
    auto marked = [&](int node) { return !pass.visibleNodesOnly || (node < numTypes && (types[node] & 1)); };
    PZLabelBudget budget(max, std::max(max, sortMax));
    budget.Begin(pass.context, *pass.part);
    for (int node = 0; node < numNodes; ++node)
        if (marked(node))
            budget.Offer(node, -1, positions[node]);
    if (budget.NeedsThinning())
    {
        for (int node = 0; node < numNodes; ++node)
            if (marked(node) && budget.Take())
                pass.Draw(node, positions[node]);
        return;
    }
    for (const PZLabelBudget::Candidate& c : budget.Select())
        pass.Draw(c.item, c.point);
}

const std::vector<HYViewCase::FaceSlot>& HYViewCase::GetFaceSlots(const PZPart& part, PZDataFEMElements& elements)
{
    const PZPartIFS* partIFS = part.GetPartIFS();
    const PZIFS& ifs = *partIFS->GetIFS();
    FaceSlotTable& table = m_faceSlots[partIFS];
    if (table.faceSet == partIFS && table.elements == &elements && table.numPolygons == ifs.GetNumPolygons() &&
        table.numElements == elements.GetNumElements())
        return table.slots;

    // Built once per display model: every face shown by a polygon, once, ordered by the
    // elements' running surface numbering (first element's surfaces first).
    PZRefCountClass::Release(table.faceSet);
    PZRefCountClass::Release(table.elements);
    table.faceSet = const_cast<PZPartIFS*>(partIFS);
    table.elements = &elements;
    PZRefCountClass::AddRef(table.faceSet);
    PZRefCountClass::AddRef(table.elements);
    table.numPolygons = ifs.GetNumPolygons();
    table.numElements = elements.GetNumElements();
    table.slots.clear();
    std::vector<std::pair<long long, FaceSlot>> shown;
    try
    {
        std::vector<long long> firstSurface(size_t(table.numElements), 0);
        long long next = 0;
        for (int e = 0; e < table.numElements; ++e)
        {
            firstSurface[size_t(e)] = next;
            next += elements.GetNumElementSurfaces(e);
        }
        for (int p = 0; p < table.numPolygons; ++p)
        {
            const int element = ifs.GetPolygonElementIndex(p);
            const int surface = ifs.GetPolygonElementFace(p);
            if (ifs.GetNodeCount(p) <= 0 || element < 0 || element >= table.numElements || surface < 0 ||
                surface >= elements.GetNumElementSurfaces(element))
                continue;
            shown.push_back({firstSurface[size_t(element)] + surface, FaceSlot{element, surface}});
        }
        std::stable_sort(shown.begin(), shown.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        table.slots.reserve(shown.size());
        for (size_t k = 0; k < shown.size(); ++k)
            if (k == 0 || shown[k].first != shown[k - 1].first)
                table.slots.push_back(shown[k].second);
    }
    catch (const std::bad_alloc&)
    {
        // No labels this frame; the next one tries again.
        table.slots.clear();
        table.numPolygons = -1;
    }
    return table.slots;
}

void HYViewCase::DrawElementValueLabels(LabelPass& pass)
{
    PZDataFEMPart* data = pass.part->GetDataPart();
    PZDataFEMElements* elements = data ? data->GetElements() : nullptr;
    if (!elements || elements->GetNumElements() == 0 || pass.ifs->GetNumPolygons() == 0)
        return;
    int max = 0, sortMax = 0;
    if (!pass.part->GetLabelShare(3, max, sortMax))
        return;
    const std::vector<FaceSlot>& slots = GetFaceSlots(*pass.part, *elements);
    const long long count = static_cast<long long>(slots.size());
    auto anchor = [&](const FaceSlot& slot) {
        PZVector centre;
        elements->GetElementSurfaceCenter(slot.element, slot.surface, *pass.nodes, centre);
        return centre;
    };
    if (count > std::max(max, sortMax))
    {
        // Every step-th face in the table's order, as the budget's thinning counts.
        const long long step = count / max + 1;
        for (long long k = step - 1; k < count; k += step)
            pass.Draw(slots[size_t(k)].element, anchor(slots[size_t(k)]));
        return;
    }
    // Faces are not tested against the view volume.
    PZLabelBudget budget(max, std::max(max, sortMax));
    budget.Begin(pass.context, *pass.part);
    for (long long k = 0; k < count; ++k)
        budget.AddCandidate(slots[size_t(k)].element, int(k), anchor(slots[size_t(k)]));
    for (const PZLabelBudget::Candidate& c : budget.Select())
        pass.Draw(c.item, c.point);
}

void HYViewCase::DrawElementNodeValueLabels(LabelPass& pass)
{
    const PZDataFEMPart* data = pass.part->GetDataPart();
    const PZDataFEMElements* elements = data ? data->GetElements() : nullptr;
    if (!elements)
        return;
    int max = 0, sortMax = 0;
    if (!pass.part->GetLabelShare(1, max, sortMax))
        return;
    const PZIFS& ifs = *pass.ifs;
    const int numPolygons = ifs.GetNumPolygons();
    const int numElements = elements->GetNumElements();
    const int numNodes = pass.nodes->GetNumNodes();
    const PZVector* positions = pass.nodes->GetCoordinates().GetData();
    auto labelled = [&](int p) {
        const int element = ifs.GetPolygonElementIndex(p);
        return ifs.GetNodeCount(p) > 0 && element >= 0 && element < numElements;
    };
    auto centreOf = [&](int p) {
        PZVector centre;
        elements->GetElementSurfaceCenter(ifs.GetPolygonElementIndex(p), ifs.GetPolygonElementFace(p), *pass.nodes,
                                          centre);
        return centre;
    };
    auto anchorOf = [&](const PZVector& corner, const PZVector& centre) {
        return corner + (centre - corner) * kCornerToCentre;
    };
    // The corner's label: its element-node item's text, at the shrunken corner or the anchor.
    auto drawCorner = [&](int p, int k, const PZVector& anchor) {
        const int node = ifs.GetPolygon(p)[k];
        const int element = ifs.GetPolygonElementIndex(p);
        const int item = pass.part->GetElementNodeItem(element, node);
        if (item < 0)
            return;
        PZVector at = anchor;
        if (pass.shrunk && node >= 0 && node < numNodes)
        {
            at = positions[node];
            pass.part->PullTowardElementCenter(element, &at, 1, pass.shrink);
        }
        pass.Draw(item, at);
    };

    PZLabelBudget budget(max, std::max(max, sortMax));
    budget.Begin(pass.context, *pass.part);
    for (int p = 0; p < numPolygons; ++p)
    {
        if (!labelled(p))
            continue;
        const int corners = ifs.GetNodeCount(p);
        if (budget.NeedsThinning())
        {
            budget.CountOnly(corners);
            continue;
        }
        const PZVector centre = centreOf(p);
        const int* polygon = ifs.GetPolygon(p);
        for (int k = 0; k < corners; ++k)
        {
            if (polygon[k] < 0 || polygon[k] >= numNodes)
            {
                budget.CountOnly();
                continue;
            }
            budget.Offer(p, k, anchorOf(positions[polygon[k]], centre));
        }
    }
    if (!budget.NeedsThinning())
    {
        for (const PZLabelBudget::Candidate& c : budget.Select())
            drawCorner(c.item, c.sub, c.point);
        return;
    }
    // The step counts corners, the walk polygons: every step-th polygon gets all its corners.
    long long counted = 0;
    const long long step = budget.GetStep();
    for (int p = 0; p < numPolygons; ++p)
    {
        if (!labelled(p) || ++counted % step != 0)
            continue;
        const PZVector centre = centreOf(p);
        const int* polygon = ifs.GetPolygon(p);
        for (int k = 0; k < ifs.GetNodeCount(p); ++k)
            if (polygon[k] >= 0 && polygon[k] < numNodes)
                drawCorner(p, k, anchorOf(positions[polygon[k]], centre));
    }
}

void HYViewCase::DrawResultPointLabels(LabelPass& pass)
{
    const PZDataFEMPart* data = pass.part->GetDataPart();
    const PZDataFEMElements* elements = data ? data->GetElements() : nullptr;
    const PZVectorArray* locals = pass.model->GetResultPointPositions();
    const PZIntArray* owners = pass.model->GetResultPointElements();
    const PZFrameSet* frameSet = pass.part->GetFrameSet();
    if (!elements || !locals || !owners || !frameSet)
        return;
    // Result points take the whole budget: it is not shared between parts.
    const int max = frameSet->GetAttributes().m_maxNumLabelsToDraw;
    const int sortMax = frameSet->GetAttributes().m_maxNumLabelsToSort;
    if (max <= 0)
        return;
    const int count = std::min({pass.model->GetLabelTexts().GetCount(), locals->GetCount(), owners->GetCount()});
    const int numElements = elements->GetNumElements();
    const PZPartResultPointAttributes* filter = pass.attributes ? &pass.attributes->m_resultPoints : nullptr;

    auto inRange = [](float value, const float range[2]) {
        return PZFloatGreaterOrEqual(value, range[0]) && PZFloatLessOrEqual(value, range[1]);
    };
    auto passes = [&](int p) {
        if (!filter)
            return true;
        const PZVector& local = (*locals)[p];
        if (filter->enable &&
            !(inRange(local.x, filter->ranges[0]) && inRange(local.y, filter->ranges[1]) &&
              inRange(local.z, filter->ranges[2])))
            return false;
        return !filter->IsResultPointHidden(p);
    };
    // The global position of the point; false for a point of an unknown element.
    auto anchorOf = [&](int p, PZVector& anchor) {
        const int element = (*owners)[p];
        if (element < 0 || element >= numElements)
            return false;
        float local[3] = {(*locals)[p].x, (*locals)[p].y, (*locals)[p].z};
        for (float& c : local)
        {
            if (pass.shrunk)
                c *= 1.0f - pass.shrink;
            if (std::fabs(c) > kBoundaryCoordinate)
                c *= kBoundaryPull;
        }
        elements->GetPositionAt(element, PZVector(local[0], local[1], local[2]), *pass.nodes, anchor);
        return true;
    };

    PZLabelBudget budget(max, std::max(max, sortMax));
    budget.Begin(pass.context, *pass.part);
    PZVector anchor;
    for (int p = 0; p < count; ++p)
        if (passes(p) && anchorOf(p, anchor) && budget.IsInView(anchor))
            budget.AddCandidate(p, -1, anchor);
    if (!budget.NeedsThinning())
    {
        for (const PZLabelBudget::Candidate& c : budget.Select())
            pass.Draw(c.item, c.point);
        return;
    }
    // Every step-th result point that passes the filter, over all of them (in view or not).
    const long long step = std::max<long long>(1, budget.GetNumCandidates() / max);
    for (long long p = 0; p < count; p += step)
        if (passes(int(p)) && anchorOf(int(p), anchor))
            pass.Draw(int(p), anchor);
}
