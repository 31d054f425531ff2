// Numeric value labels of a part's fringe result (per node, per element face and beam, per
// element node) and its element results (value labels and vectors at free points of elements).
// Every label goes through the label budget; lines and arrows through the drawing seam.
#include "API/display/PZOPart.h"
#include "API/display/PZOPartLabelBudget.h"

#include "API/core/PZOArray.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

#include <vector>

namespace
{
constexpr float kUndefined = 2.99e38f;

bool Defined(float v) { return v <= kUndefined; }

float LiftFactor(const PZViewSettings* settings)
{
    return settings ? settings->GetDrawSettings().GetVecAndLabelLiftFactor() : 1.0f;
}

bool IsLineOrPointType(PZElementType type) { return type == 0 || type == 1 || type == 17; }
}  // namespace

// The value filter of the fringe result's settings and the colouring of the labels.
struct PZPart::NumericFilter
{
    bool active = false;
    bool inverted = false;
    float min = 0.0f, max = 0.0f;
    const PZColorLegend* legend = nullptr;   // set only when labels take fringe colours
    const PZushort* colors = nullptr;
    int colorKind = 0;   // 1 per polygon, 2 per node, 3 per polygon node
    PZVector lift;

    bool Passes(float v) const
    {
        if (!active)
            return true;
        const bool inside = (min <= v && v <= max) || PZArrayTraits<float>::Equal(v, max);
        return inside != inverted;
    }
    // The label colour of the item with the colour index at that slot (null: the text colour).
    const PZubyte* Color(int polygon, int node, int connect, PZColorByte& rgb) const
    {
        if (!legend || !colors)
            return nullptr;
        const int slot = colorKind == 1 ? polygon : colorKind == 2 ? node : colorKind == 3 ? connect : -1;
        if (slot < 0)
            return nullptr;
        legend->GetColorOfIndex(colors[slot], &rgb);
        return &rgb.red;
    }
};

void PZPart::DrawNumericValues(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly,
                               const PZViewSettings* settings)
{
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(m_scalarResult);
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!context || !data || !nodes || nodes->GetNumNodes() == 0)
        return;
    NumericFilter filter;
    const PZFrameSet* frameSet = GetFrameSet();
    if (const PZScalarSettings* scalar = frameSet ? frameSet->GetScalarSettings(m_scalarResult->GetResultID()) : nullptr)
    {
        filter.active = scalar->GetFilter() || scalar->GetNumericValueFilter();
        filter.inverted = scalar->GetInvertedFiltering();
        filter.min = scalar->GetVisibleRange().min;
        filter.max = scalar->GetVisibleRange().max;
    }
    const int fringesType = GetFringesType();
    const int mapping = fringesType == 1 ? 1 : fringesType == 0 ? data->GetMapping() : 99;
    if (mapping < 1 || mapping > 3)
        return;
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    filter.colors = GetFringeColorIndices(nullptr, &filter.colorKind);
    if (attributes && attributes->m_fringe.numericFringeColors && filter.colors)
        filter.legend = legend;
    filter.lift = context->GetEyeOffsetVector(LiftFactor(settings));
    if (mapping == 1)
        DrawNodeValues(context, legend, referencedOnly, settings, filter);
    else if (mapping == 2)
        DrawElementValues(context, legend, settings, filter);
    else
        DrawElementNodeValues(context, legend, settings, filter);
}

void PZPart::DrawNodeValues(PZDrawContext* context, const PZColorLegend*, bool referencedOnly, const PZViewSettings*,
                            const NumericFilter& filter)
{
    const PZubyte* types = m_partIFS ? m_partIFS->GetNodeTypes() : nullptr;
    int max = 0, sortMax = 0;
    if (!types || !GetLabelShare(0, max, sortMax))
        return;
    const PZDataPartScalarResult& data = *m_scalarResult->GetDataResult();
    const PZNodes& nodes = *PZGetNodes(GetDrawNodes());
    const int numNodes = nodes.GetNumNodes();
    auto labellable = [&](int i, float& v) {
        if (referencedOnly && !(types[i] & 1))
            return false;
        v = data.GetNodeValue(i, nullptr);
        return Defined(v) && filter.Passes(v);
    };
    PZColorByte rgb;
    auto emit = [&](int i, float v) {
        context->DrawValueLabel(v, nodes.GetPosition(i) + filter.lift, filter.Color(-1, i, -1, rgb));
    };
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, *this);
    float v = 0.0f;
    for (int i = 0; i < numNodes; ++i)
        if (labellable(i, v))
            budget.Offer(i, -1, nodes.GetPosition(i));
    if (budget.NeedsThinning())
    {
        for (int i = 0; i < numNodes; ++i)
            if (labellable(i, v) && budget.Take())
                emit(i, v);
        return;
    }
    for (const PZLabelBudget::Candidate& c : budget.Select())
        emit(c.item, data.GetNodeValue(c.item, nullptr));
}

void PZPart::DrawElementValues(PZDrawContext* context, const PZColorLegend*, const PZViewSettings*,
                               const NumericFilter& filter)
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZFrame* frame = GetFrame();
    int max = 0, sortMax = 0;
    if (!m_partIFS || GetNumPolygons() == 0 || !elements || (frame && frame->GetNumParts() < 1) ||
        !GetLabelShare(3, max, sortMax))
        return;
    const PZDataPartScalarResult& data = *m_scalarResult->GetDataResult();
    const PZNodes& nodes = *PZGetNodes(GetDrawNodes());
    const PZIFS& ifs = *m_partIFS->GetIFS();
    const int numPolygons = ifs.GetNumPolygons();
    const int numElements = elements->GetNumElements();
    const PZubyte* flags = m_polygonFlags.GetCount() >= numPolygons ? m_polygonFlags.GetData() : nullptr;

    // First face slot of every element: one label per element face however many polygons show it.
    std::vector<int> firstSlot(size_t(numElements) + 1, 0);
    for (int e = 0; e < numElements; ++e)
        firstSlot[size_t(e) + 1] = firstSlot[size_t(e)] + elements->GetNumElementSurfaces(e);
    std::vector<int> slotPolygon(static_cast<size_t>(firstSlot.back()), -1);
    auto qualifies = [&](int p, int& element, float& v) {
        element = ifs.GetPolygonElementIndex(p);
        if (ifs.GetNodeCount(p) <= 0 || element < 0 || element >= numElements || (flags && (flags[p] & 15)))
            return false;
        v = data.GetResult(element);
        return Defined(v) && filter.Passes(v);
    };
    bool hasLinesOrPoints = false;
    int element = -1;
    float v = 0.0f;
    for (int p = 0; p < numPolygons; ++p)
    {
        if (!qualifies(p, element, v))
            continue;
        if (IsLineOrPointType(elements->GetElementType(element)))
        {
            hasLinesOrPoints = true;
            continue;
        }
        const int face = ifs.GetPolygonElementFace(p);
        if (face < 0 || face >= firstSlot[size_t(element) + 1] - firstSlot[size_t(element)])
            continue;
        int& claimed = slotPolygon[size_t(firstSlot[size_t(element)] + face)];
        if (claimed < 0)
            claimed = p;
    }

    PZColorByte rgb;
    auto emitFace = [&](int p, const PZVector& point) {
        const int e = ifs.GetPolygonElementIndex(p);
        context->DrawValueLabel(data.GetResult(e), point + filter.lift, filter.Color(p, -1, -1, rgb));
    };
    auto faceCentre = [&](int p) {
        PZVector centre;
        elements->GetElementSurfaceCenter(ifs.GetPolygonElementIndex(p), ifs.GetPolygonElementFace(p), nodes, centre);
        return centre;
    };
    // Element labels have no frustum test: every claimed slot is a candidate.
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, *this);
    for (int p : slotPolygon)
        if (p >= 0)
        {
            budget.CountOnly();
            budget.AddCandidate(p, -1, faceCentre(p));
        }
    if (budget.NeedsThinning())
    {
        for (int p : slotPolygon)
            if (p >= 0 && budget.Take())
                emitFace(p, faceCentre(p));
    }
    else
        for (const PZLabelBudget::Candidate& c : budget.Select())
            emitFace(c.item, c.point);

    if (!hasLinesOrPoints)
        return;
    // Beams and point elements at their centres, thinned by items / max (without the + 1).
    std::vector<PZLabelBudget::Candidate> items;
    for (int p = 0; p < numPolygons; ++p)
        if (qualifies(p, element, v) && IsLineOrPointType(elements->GetElementType(element)))
        {
            PZVector centre;
            elements->GetElementCenter(element, nodes, centre);
            items.push_back(PZLabelBudget::Candidate{p, element, centre});
        }
    auto emitCentre = [&](const PZLabelBudget::Candidate& c) {
        context->DrawValueLabel(data.GetResult(c.sub), c.point + filter.lift, filter.Color(c.item, -1, -1, rgb));
    };
    const int n = int(items.size());
    if (n <= sortMax)
    {
        PZLabelBudget nearest(max, sortMax);
        nearest.Begin(context, *this);
        for (const auto& c : items)
            nearest.AddCandidate(c.item, c.sub, c.point);
        for (const auto& c : nearest.Select())
            emitCentre(c);
        return;
    }
    const int step = n / max;
    for (int i = 0; i < n; ++i)
        if (i % step == 0)
            emitCentre(items[size_t(i)]);
}

void PZPart::DrawElementNodeValues(PZDrawContext* context, const PZColorLegend*, const PZViewSettings*,
                                   const NumericFilter& filter)
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    int max = 0, sortMax = 0;
    if (!m_partIFS || !elements || !GetLabelShare(1, max, sortMax))
        return;
    const PZDataPartScalarResult& data = *m_scalarResult->GetDataResult();
    const PZNodes& nodes = *PZGetNodes(GetDrawNodes());
    const PZIFS& ifs = *m_partIFS->GetIFS();
    const int numPolygons = ifs.GetNumPolygons();
    const int numNodes = nodes.GetNumNodes();
    const int numElements = elements->GetNumElements();
    const PZubyte* flags = m_polygonFlags.GetCount() >= numPolygons ? m_polygonFlags.GetData() : nullptr;
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const bool merge = attributes && attributes->m_fringe.mergeEqualElementNodeValues;
    const bool shrunk = attributes && attributes->m_general.shrunkenElements;
    const float shrink = attributes ? attributes->m_general.shrinkFactor : 0.0f;

    auto value = [&](int p, int k) {
        const int index = GetPolygonNodeElementNodeIndex(p, k);
        return index >= 0 ? data.GetResult(index) : PZ_UNDEFINED_FLOAT;
    };
    // Calls label(polygon, k, point) for each label of the polygon: k = -1 for a merged label
    // at the face centre, else the polygon node. False for a polygon that does not qualify.
    auto labelsOf = [&](int p, auto label) {
        const int element = ifs.GetPolygonElementIndex(p);
        const int count = ifs.GetNodeCount(p);
        if (count <= 0 || element < 0 || element >= numElements || (flags && (flags[p] & 15)))
            return false;
        PZVector centre;
        elements->GetElementSurfaceCenter(element, ifs.GetPolygonElementFace(p), nodes, centre);
        if (merge)
        {
            const float first = value(p, 0);
            bool equal = true;
            for (int k = 1; k < count && equal; ++k)
                equal = PZArrayTraits<float>::Equal(value(p, k), first);
            if (equal && Defined(first) && filter.Passes(first))
            {
                label(p, -1, centre);
                return true;
            }
        }
        const int* polygon = ifs.GetPolygon(p);
        for (int k = 0; k < count; ++k)
        {
            const float v = value(p, k);
            if (!Defined(v) || !filter.Passes(v) || polygon[k] < 0 || polygon[k] >= numNodes)
                continue;
            const PZVector& node = nodes.GetPosition(polygon[k]);
            label(p, k, node + (centre - node) * 0.42265f);
        }
        return true;
    };
    PZColorByte rgb;
    const int* connects = ifs.GetConnects().GetData();
    auto emit = [&](int p, int k, const PZVector& point) {
        const int offset = ifs.GetPolygonOffset(p);
        const PZubyte* color = filter.Color(p, connects[offset + (k < 0 ? 0 : k)], offset + (k < 0 ? 0 : k), rgb);
        PZVector at = point;
        if (k >= 0 && shrunk)
        {
            at = nodes.GetPosition(connects[offset + k]);
            PullTowardElementCenter(ifs.GetPolygonElementIndex(p), &at, 1, shrink);
        }
        context->DrawValueLabel(value(p, k < 0 ? 0 : k), at + filter.lift, color);
    };
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, *this);
    for (int p = 0; p < numPolygons; ++p)
        labelsOf(p, [&](int q, int k, const PZVector& point) { budget.Offer(q, k, point); });
    if (budget.NeedsThinning())
    {
        // The counter runs over the qualifying polygons; a taken polygon gets all its labels.
        for (int p = 0; p < numPolygons; ++p)
        {
            std::vector<PZLabelBudget::Candidate> own;
            if (labelsOf(p, [&](int q, int k, const PZVector& point) { own.push_back({q, k, point}); }) && budget.Take())
                for (const auto& c : own)
                    emit(c.item, c.sub, c.point);
        }
        return;
    }
    for (const PZLabelBudget::Candidate& c : budget.Select())
        emit(c.item, c.sub, c.point);
}


// ---------------------------------------------------------------- element results

namespace
{
// Walks the qualifying points of an element result's scalar (1D) or vector (3D) lists: the
// result at index i belongs to element i when the data is indexed by element (skipped while
// that element is hidden); results with local positions need that element. visit(i, element, j,
// position) per point; keep(j, stored position) says whether the point list and position filter
// let it through. countIndex(i) is called for every index that is not hidden.
struct ElementResultWalk
{
    const PZDataPartElementResult& data;
    const PZDataFEMElements& elements;
    const PZNodes& nodes;
    const PZubyte* elementFlags;
    int numElementFlags;
    const PZPartResultPointAttributes* points;
    float shrink;

    bool Hidden(int i) const { return data.m_flag && elementFlags && i < numElementFlags && (elementFlags[i] & 1); }
    bool Keep(int j, const PZVector& stored, bool rangeFilter) const
    {
        if (points && points->IsResultPointHidden(j))
            return false;
        if (!rangeFilter)
            return true;
        const float c[3] = {stored.x, stored.y, stored.z};
        for (int a = 0; a < 3; ++a)
            if (c[a] < data.m_ranges[a].min || c[a] > data.m_ranges[a].max)
                return false;
        return true;
    }
    // The element of result i, -1 without one; false when the result is to be skipped.
    bool ElementOf(int i, bool local, int& element) const
    {
        element = data.m_flag && i < elements.GetNumElements() ? i : -1;
        return !(local && element < 0);
    }
    PZVector Place(int element, bool local, const PZVector& stored) const
    {
        if (!local)
            return stored;
        PZVector out;
        elements.GetShrunkPosition(element, stored, nodes, shrink, out);
        return out;
    }
};
}  // namespace

void PZPart::DrawElementResults(PZDrawContext* context, const PZViewSettings* settings)
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !elements || !nodes || nodes->GetNumNodes() == 0 || !attributes)
        return;
    const float shrink = attributes->m_general.shrunkenElements ? attributes->m_general.shrinkFactor : 0.0f;
    int max = 0, sortMax = 0;
    const bool labels = GetLabelShare(2, max, sortMax) && attributes->m_fringe.drawNumericValues;
    context->EnableLighting(false);
    context->EnableColorMaterial(false);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->SetPointSize(attributes->m_general.pointSize);
    const PZVector lift = context->GetEyeOffsetVector(LiftFactor(settings));
    for (int r = 0; r < GetNumElementResults(); ++r)
    {
        const PZPartElementResult* result = GetElementResult(r);
        const PZDataPartElementResult* data = result ? result->GetDataResult() : nullptr;
        if (!data || (data->m_flag && GetNumPolygons() == 0))
            continue;
        // The budget limits the labels only: a result without labels in view, or a part whose
        // share is 0, still draws its vectors.
        if (labels && data->GetTotalNum1DValues() > 0)
            DrawElementResultLabels(context, *result, max, sortMax, shrink, lift);
        if (attributes->m_vector.drawVectors && data->GetTotalNum3DValues() > 0)
            DrawElementResultVectors(context, *result, shrink, lift);
    }
}

bool PZPart::DrawElementResultLabels(PZDrawContext* context, const PZPartElementResult& result, int max, int sortMax,
                                     float shrink, const PZVector& lift)
{
    const PZDataPartElementResult& data = *result.GetDataResult();
    const PZDataFEMElements& elements = *m_dataPart->GetElements();
    const PZIFS* ifs = m_partIFS ? m_partIFS->GetIFS() : nullptr;
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const ElementResultWalk walk{data, elements, *PZGetNodes(GetDrawNodes()),
                                 ifs ? ifs->GetElementFlags() : nullptr, ifs ? ifs->GetNumElementFlags() : 0,
                                 attributes ? &attributes->m_resultPoints : nullptr, shrink};
    // visit(i, j, value, position) for each qualifying point of result i.
    auto pointsOf = [&](int i, auto visit) {
        const PZDataElementResult1D* one = data.Get1DResult(i);
        const bool local = one && one->GetFlag();
        int element = -1;
        if (!one || one->GetNumValues() == 0 || !walk.ElementOf(i, local, element))
            return;
        for (int j = 0; j < one->GetNumValues(); ++j)
        {
            const float v = one->GetValue(j);
            if (Defined(v) && walk.Keep(j, one->GetPosition(j), one->m_rangeFilter))
                visit(i, j, v, walk.Place(element, local, one->GetPosition(j)));
        }
    };
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, *this);
    const int n = data.GetNum1DResults();
    for (int i = 0; i < n; ++i)
        if (!walk.Hidden(i))
            pointsOf(i, [&](int, int j, float, const PZVector& p) { budget.Offer(i, j, p); });
    if (budget.NeedsThinning())
    {
        for (int i = 0; i < n; ++i)
            if (!walk.Hidden(i) && budget.Take())
                pointsOf(i, [&](int, int, float v, const PZVector& p) { context->DrawValueLabel(v, p + lift); });
        return true;
    }
    for (const PZLabelBudget::Candidate& c : budget.Select())
        context->DrawValueLabel(data.Get1DResult(c.item)->GetValue(c.sub), c.point + lift);
    return budget.GetNumCandidates() > 0;
}

void PZPart::DrawElementResultVectors(PZDrawContext* context, const PZPartElementResult& result, float shrink,
                                      const PZVector& lift)
{
    const PZFrameSet* frameSet = GetFrameSet();
    const PZVectorSettings* vectorSettings = frameSet ? frameSet->GetVectorSettings(result.GetResultID()) : nullptr;
    if (!vectorSettings)
        return;
    const PZDataPartElementResult& data = *result.GetDataResult();
    const PZDataFEMElements& elements = *m_dataPart->GetElements();
    const PZIFS* ifs = m_partIFS ? m_partIFS->GetIFS() : nullptr;
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const bool heads = attributes && attributes->m_vector.drawArrowHeads;
    const ElementResultWalk walk{data, elements, *PZGetNodes(GetDrawNodes()),
                                 ifs ? ifs->GetElementFlags() : nullptr, ifs ? ifs->GetNumElementFlags() : 0,
                                 attributes ? &attributes->m_resultPoints : nullptr, shrink};
    const float f = result.GetScale();
    const float size = vectorSettings->GetArrowSize();
    PZubyte rgb[3];
    data.GetColor(rgb);
    context->SetColor(rgb[0], rgb[1], rgb[2]);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    seam->Translatef(lift.x, lift.y, lift.z);
    for (int i = 0; i < data.GetNum3DResults(); ++i)
    {
        const PZDataElementResult3D* three = data.Get3DResult(i);
        const bool local = three && three->GetFlag();
        int element = -1;
        if (walk.Hidden(i) || !three || three->GetNumValues() == 0 || !walk.ElementOf(i, local, element))
            continue;
        for (int j = 0; j < three->GetNumValues(); ++j)
        {
            PZVector v = three->GetValue(j);
            if (!Defined(v.x) || !Defined(v.y) || !Defined(v.z) || !walk.Keep(j, three->GetPosition(j), three->m_rangeFilter))
                continue;
            const PZVector p = walk.Place(element, local, three->GetPosition(j));
            if (three->GetSecondFlag() && element >= 0)
            {
                // A vector in natural coordinates: its direction through the element's mapping
                // at the point, its length kept.
                const float length = v.GetLength();
                if (length > 0.0f)
                {
                    PZVector a, b;
                    const PZVector natural = three->GetPosition(j);
                    elements.GetPositionAt(element, natural, walk.nodes, a);
                    elements.GetPositionAt(element, natural + v * (0.01f / length), walk.nodes, b);
                    const PZVector d = b - a;
                    const float dl = d.GetLength();
                    v = dl > 0.0f ? d * (length / dl) : v;
                }
            }
            const int t = three->GetStyle(j);
            const bool centred = t == 101 || t == 102 || t == 104 || t == 105;
            const int style = centred || t == 1 || t == 2 || t == 4 ? t : 1;
            const PZVector s = centred ? p - v * (f / 2) : p;
            const PZVector e = centred ? p + v * (f / 2) : p + v * f;
            PZDrawLine(s, e);
            if (!heads)
                continue;
            if (centred)
                PZDrawArrow(e, s, size, style);
            PZDrawArrow(s, e, size, style);
        }
    }
    seam->PopMatrix();
}
