// The frame's pass that labels the fringe result's minimum and maximum places.
#include "API/display/PZOFrameMinMaxLabels.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/display/PZOViewServices.h"

#include <cfloat>
#include <new>
#include <vector>

void PZMinMaxLabelCounter::Offer(float value, const PZVector& position)
{
    if (PZFloatEqual(value, m_range.min) && m_minimums < PZ_MAX_MIN_MAX_LABELS_PER_PART)
    {
        ++m_minimums;
        m_emit(false, value, position);
    }
    if (PZFloatEqual(value, m_range.max) && m_maximums < PZ_MAX_MIN_MAX_LABELS_PER_PART)
    {
        ++m_maximums;
        m_emit(true, value, position);
    }
}

namespace
{
// The value at index i, or none when i lies outside the array.
bool ValueAt(const PZFloatArray& values, long long i, float& value)
{
    if (i < 0 || i >= values.GetCount())
        return false;
    value = values[int(i)];
    return true;
}

PZDataPartScalarResult* DataResultOf(const PZPart& part)
{
    return PZPartScalarResult::GetDataResult(part.GetScalarResult());
}

// Pushes the part's draw transformation for the labels queued while it lives.
class PartTransformation
{
public:
    PartTransformation(PZDrawContext* context, const PZPart& part) : m_context(context)
    {
        PZMatrix4 matrix;
        m_pushed = part.GetDrawTransformationMatrix(matrix);
        if (m_pushed)
        {
            PZGetDrawSeam()->PushMatrix();
            PZGetDrawSeam()->MultMatrixf(matrix.m);
            context->SetModelTransformation(&matrix);
        }
        else
            context->SetModelTransformation(nullptr);
    }
    ~PartTransformation()
    {
        if (m_pushed)
            PZGetDrawSeam()->PopMatrix();
        m_context->SetModelTransformation(nullptr);
    }
    PartTransformation(const PartTransformation&) = delete;
    PartTransformation& operator=(const PartTransformation&) = delete;

private:
    PZDrawContext* m_context;
    bool m_pushed = false;
};

// Where the element-face-node values of each element begin: the surface nodes of every
// earlier element, in element order. Empty when the part has no elements or memory runs out
// (mapping 5 then finds no value).
std::vector<long long> ElementSurfaceNodeStarts(const PZDataFEMElements* elements)
{
    std::vector<long long> starts;
    if (!elements)
        return starts;
    try
    {
        starts.resize(size_t(elements->GetNumElements()));
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    long long offset = 0;
    for (int e = 0; e < elements->GetNumElements(); ++e)
    {
        starts[size_t(e)] = offset;
        offset += PZGetElementTypeNumSurfaceNodes(elements->GetElementType(e));
    }
    return starts;
}

// The first element-face-node value of face f of element e; -1 when either does not exist.
long long SurfaceNodeStart(const PZDataFEMElements& elements, const std::vector<long long>& starts, int e, int f)
{
    if (e < 0 || size_t(e) >= starts.size() || f < 0 || f >= elements.GetNumElementSurfaces(e))
        return -1;
    long long start = starts[size_t(e)];
    for (int t = 0; t < f; ++t)
        start += PZGetElementSurfaceNumNodes(elements.GetElementType(e), t);
    return start;
}

// Candidates of the polygon pass for one part: by polygon for mappings 6, 2 and 4, else by
// polygon node.
void OfferPolygonCandidates(const PZPart& part, const PZFloatArray& values, int mapping, const PZNodes& nodes,
                            PZMinMaxLabelCounter& counter)
{
    const PZPartIFS* partIFS = part.GetPartIFS();
    if (!partIFS)
        return;
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const PZubyte* faces = partIFS->GetElementFaces();
    const int numNodes = nodes.GetNumNodes();
    const std::vector<long long> surfaceStarts =
        mapping == 5 ? ElementSurfaceNodeStarts(elements) : std::vector<long long>();
    for (int p = 0; p < partIFS->GetNumPolygons(); ++p)
    {
        const int e = partIFS->GetPolygonElementIndex(p);
        const bool hasElement = e >= 0 && elements && e < elements->GetNumElements();
        float value = FLT_MAX;
        PZVector position;
        switch (mapping)
        {
            case 6:
            case 2:
                if ((mapping == 6 || hasElement) && ValueAt(values, mapping == 6 ? p : e, value) &&
                    part.GetPolygonCentroid(position, p, true))
                    counter.Offer(value, position);
                continue;
            case 4:
            {
                // Without the face numbering there is no face to place the label on.
                const int f = faces ? faces[p] : -1;
                if (hasElement && f >= 0 && f < 255 && elements->HasNeighbourInformation() &&
                    ValueAt(values, (long long)elements->GetNeighbourStartIndex(e) + f, value))
                {
                    elements->GetElementSurfaceCenter(e, f, nodes, position);
                    counter.Offer(value, position);
                }
                continue;
            }
            default: break;
        }
        const int* corners = partIFS->GetPolygon(p);
        const int count = partIFS->GetIFS()->GetNodeCount(p);
        for (int k = 0; k < count; ++k)
        {
            const int n = corners[k];
            if (n < 0 || n >= numNodes)
                continue;
            value = FLT_MAX;
            bool known = true;
            if (mapping == 1)
                known = ValueAt(values, n, value);
            else if (mapping == 3 && elements)
            {
                const int i = part.GetPolygonNodeElementNodeIndex(p, k);
                known = i < 0 || ValueAt(values, i, value);
            }
            else if (mapping == 5 && elements)
            {
                // Without the face numbering the polygon names no face: no value to offer.
                const long long start = SurfaceNodeStart(*elements, surfaceStarts, e, faces ? faces[p] : -1);
                known = start >= 0 && ValueAt(values, start + k, value);
            }
            else if (mapping == 7)
                known = ValueAt(values, (long long)partIFS->GetPolygonOffset(p) + k, value);
            // Mappings without a value here take part with the largest float.
            if (known)
                counter.Offer(value, nodes.GetPosition(n));
        }
    }
}

// Candidates of the data-item pass: nodes (1), polygons with elements (2) or element nodes (3).
void OfferDataItemCandidates(const PZPart& part, const PZDataPartScalarResult& result, int mapping,
                             const PZNodes& nodes, PZMinMaxLabelCounter& counter)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    if (mapping == 3 && elements)
    {
        // Element node i is entry i of the connectivity: its value and its node.
        const PZIntArray& starts = elements->GetElementStarts();
        const PZIntArray& connects = elements->GetConnects();
        const PZFloatArray* values = result.GetValueArray(3);
        for (int e = 0; e < elements->GetNumElements(); ++e)
            for (int k = 0; k < elements->GetNumElementNodes(e); ++k)
            {
                const long long i = (long long)starts[e] + k;
                const int n = i >= 0 && i < connects.GetCount() ? connects[int(i)] : -1;
                // Beyond the values the element node takes part with the largest float.
                float value = FLT_MAX;
                if (values)
                    ValueAt(*values, i, value);
                if (n >= 0 && n < nodes.GetNumNodes())
                    counter.Offer(value, nodes.GetPosition(n));
            }
        return;
    }
    if (mapping == 1)
    {
        for (int n = 0; n < part.GetNumNodes() && n < nodes.GetNumNodes(); ++n)
            counter.Offer(result.GetNodeValue(n, nullptr), nodes.GetPosition(n));
    }
    else if (mapping == 2 && part.GetPartIFS())
    {
        const PZFloatArray* values = result.GetValueArray(2);
        for (int p = 0; p < part.GetNumPolygons(); ++p)
        {
            const int e = part.GetPartIFS()->GetPolygonElementIndex(p);
            float value = FLT_MAX;
            PZVector position;
            if (e >= 0 && values && ValueAt(*values, e, value) && part.GetPolygonCentroid(position, p, true))
                counter.Offer(value, position);
        }
    }
}
}  // namespace

void PZFrame::DrawMinMaxLabel(PZDrawContext* context, const PZString& numberFormat, bool maximum, float value,
                              const PZVector& position)
{
    static const PZubyte kMinColor[3] = {0, 0, 255};
    static const PZubyte kMaxColor[3] = {255, 0, 0};
    // The format comes from settings: one that does not take a double is "%g".
    PZString number;
    number.Format(~PZCheckedValueFormat(numberFormat), double(value));
    const PZString text = PZString::FromFormat("%s: %s", maximum ? "Max" : "Min", ~number);
    context->DrawLabel(text, position, maximum ? kMaxColor : kMinColor);
}

void PZFrame::DrawMinMaxLabels(PZDrawContext* context)
{
    const PZFrameGenerator* generator = m_frameSet ? m_frameSet->GetFrameGenerator() : nullptr;
    if (!context || !generator)
        return;
    const PZIntPair resultID = generator->GetFringeResultID();
    const PZScalarSettings* settings = m_frameSet->GetScalarSettings(resultID);
    if (!settings || !settings->GetShowMinMax())
        return;
    const int mapping = m_frameSet->GetScalarResultMapping(resultID.first);
    if (mapping < 0)
        return;
    const PZViewManager* viewManager = m_frameSet->GetViewManager();
    const PZString format = PZGetViewServices().GetNumberFormat(viewManager);
    const bool onPolygons = settings->GetMinMaxLabelsOnPolygons();

    PZMinMax range;
    range.Reset();
    if (onPolygons)
    {
        if (!GetScalarResultRange(resultID, range))
            return;
    }
    else
    {
        for (int i = 0; i < GetNumParts(); ++i)
            if (const PZDataPartScalarResult* result = m_parts[i] ? DataResultOf(*m_parts[i]) : nullptr)
                range.Include(result->GetRange(mapping));
    }
    PZMinMaxLabelCounter counter(range, [&](bool maximum, float value, const PZVector& position) {
        DrawMinMaxLabel(context, format, maximum, value, position);
    });
    for (int i = 0; i < GetNumParts(); ++i)
    {
        const PZPart* part = m_parts[i];
        const PZDataPartScalarResult* result = part ? DataResultOf(*part) : nullptr;
        const PZDisplayNodes* drawNodes = part ? part->GetDrawNodes() : nullptr;
        const PZNodes* nodes = drawNodes ? drawNodes->GetNodes() : nullptr;
        if (!result || !nodes)
            continue;
        if (onPolygons)
        {
            const PZFrameSetPartAttributes* record = part->GetPartAttributes();
            const PZFloatArray* values = result->GetValueArray(mapping);
            if (!record || !record->m_general.visible || !values)
                continue;
            PartTransformation transformation(context, *part);
            counter.StartPart();
            OfferPolygonCandidates(*part, *values, mapping, *nodes, counter);
        }
        else
        {
            PartTransformation transformation(context, *part);
            counter.StartPart();
            OfferDataItemCandidates(*part, *result, mapping, *nodes, counter);
        }
    }
}
