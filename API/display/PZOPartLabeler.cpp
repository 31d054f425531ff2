// Node and element labels of a part and their texts.
#include "API/display/PZOPartLabeler.h"

#include "API/display/PZOPart.h"
#include "API/display/PZOPartLabelBudget.h"

#include "API/core/PZOString.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOViewSettings.h"

#include <algorithm>

namespace
{
// The frame's total of the count kind over its parts.
long long FrameTotal(const PZFrame& frame, int countKind)
{
    long long total = 0;
    for (int i = 0; i < frame.GetNumParts(); ++i)
        if (const PZPart* part = frame.GetPart(i))
            total += countKind == 0 ? part->GetNumNodes() : countKind == 1 ? part->GetNumConnects() : part->GetNumElements();
    return total;
}

int ScaleShare(int limit, long long own, long long total)
{
    if (total <= 0)
        return limit;
    // The product is taken in single precision before the division, truncated toward zero.
    const float product = float(own) * float(limit);
    return int(product / float(total));
}

float LiftFactor(const PZViewSettings* settings)
{
    return settings ? settings->GetDrawSettings().GetVecAndLabelLiftFactor() : 1.0f;
}
}  // namespace

bool PZPartLabeler::GetLabelShare(const PZPart& part, int countKind, int& max, int& sortMax)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    max = frameSet ? frameSet->GetAttributes().m_maxNumLabelsToDraw : 233;
    sortMax = frameSet ? frameSet->GetAttributes().m_maxNumLabelsToSort : 1000;
    if (const PZFrame* frame = part.GetFrame())
    {
        if (countKind == 3)
        {
            const int parts = std::max(1, frame->GetNumParts());
            max /= parts;
            sortMax /= parts;
        }
        else
        {
            const long long own = countKind == 0   ? part.GetNumNodes()
                                  : countKind == 1 ? part.GetNumConnects()
                                                   : part.GetNumElements();
            const long long total = FrameTotal(*frame, countKind);
            max = ScaleShare(max, own, total);
            sortMax = ScaleShare(sortMax, own, total);
        }
    }
    return max >= 1;
}

// ---------------------------------------------------------------- texts

int PZPartLabeler::GetNodeUserID(const PZPart& part, int node)
{
    const PZNodes* nodes = part.GetIdentifiedNodes();
    const PZIntArray* ids = nodes ? nodes->GetIDs() : nullptr;
    return ids && node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
}

int PZPartLabeler::GetElementUserID(const PZPart& part, int element)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const PZIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
    return ids && element >= 0 && element < ids->GetCount() ? (*ids)[element] : -1;
}

void PZPartLabeler::FormatNodeLabel(const PZPart& part, int node, int labelType, PZString& text)
{
    switch (labelType)
    {
    case 1:
        text.Format("%d", node);
        return;
    case 2:
        if (const int id = part.GetNodeUserID(node); id >= 0)
            text.Format("%d", id);
        else
            text.Format("%d:#%d", part.GetAttributeIndex() + 1, node + 1);
        return;
    case 3:
    {
        const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
        if (nodes && nodes->IsValidIndex(node))
        {
            const PZVector& p = nodes->GetPosition(node);
            text.Format("%g %g %g", double(p.x), double(p.y), double(p.z));
            return;
        }
        break;
    }
    default:
        break;
    }
    text = "N/A";
}

void PZPartLabeler::FormatElementLabel(const PZPart& part, int element, int face, int labelType, PZString& text)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const bool known = elements && element >= 0 && element < elements->GetNumElements();
    switch (labelType)
    {
    case 1:
        text.Format("%d", element);
        return;
    case 2:
        if (const int id = part.GetElementUserID(element); id >= 0)
            text.Format("%d", id);
        else
            text.Format("%d:#%d", part.GetAttributeIndex() + 1, element + 1);
        return;
    case 3:
    {
        const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
        if (known && nodes)
        {
            PZVector p;
            elements->GetElementSurfaceCenter(element, face, *nodes, p);
            text.Format("%g %g %g", double(p.x), double(p.y), double(p.z));
            return;
        }
        break;
    }
    case 4:
    case 5:
    case 6:
    {
        // A data part without that property array shows "N/A", like the other unsupported cases.
        const int k = labelType - 4;
        const int* values = known && k < elements->GetNumUserProperties() ? elements->GetUserPropertyData(k) : nullptr;
        if (values)
        {
            text.Format("%d", values[element]);
            return;
        }
        break;
    }
    default:
        break;
    }
    text = "N/A";
}

// ---------------------------------------------------------------- node and element labels

void PZPartLabeler::DrawNodeLabels(PZPart& part, PZDrawContext* context, bool referencedOnly, int labelType,
                                   const PZViewSettings* settings)
{
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || labelType == 0 || !nodes || nodes->GetNumNodes() == 0 || !part.GetPartIFS())
        return;
    const PZubyte* types = part.GetPartIFS()->GetNodeTypes();
    if (referencedOnly && !types)
        return;
    // The types may be fewer than the nodes (drawn nodes of another level or state): nodes
    // beyond them are not known to be referenced.
    const int numTypes = part.GetPartIFS()->GetNumNodeTypes();
    int max = 0, sortMax = 0;
    if (!part.GetLabelShare(0, max, sortMax))
        return;
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const bool shrunk = attributes && attributes->m_general.shrunkenElements;
    const float shrink = attributes ? attributes->m_general.shrinkFactor : 0.0f;
    context->EnableLighting(false);
    const PZVector lift = context->GetEyeOffsetVector(LiftFactor(settings));
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, part);

    const int numNodes = nodes->GetNumNodes();
    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    PZString text;
    // item: node; sub: polygon for shrunken labels, else -1.
    auto emit = [&](int node, int polygon) {
        PZVector point = nodes->GetPosition(node);
        if (polygon >= 0)
            part.PullTowardElementCenter(ifs.GetPolygonElementIndex(polygon), &point, 1, shrink);
        part.FormatNodeLabel(node, labelType, text);
        context->DrawLabel(text, point + lift);
    };
    // Walks every item in order: visit(node, polygon).
    auto walk = [&](auto visit) {
        if (!shrunk)
        {
            for (int i = 0; i < numNodes; ++i)
                if (!referencedOnly || (i < numTypes && (types[i] & 1)))
                    visit(i, -1);
            return;
        }
        for (int p = 0; p < ifs.GetNumPolygons(); ++p)
        {
            const int* polygon = ifs.GetPolygon(p);
            for (int k = 0; k < ifs.GetNodeCount(p); ++k)
                if (polygon[k] >= 0 && polygon[k] < numNodes)
                    visit(polygon[k], p);
        }
    };
    walk([&](int node, int polygon) { budget.Offer(node, polygon, nodes->GetPosition(node)); });
    if (budget.NeedsThinning())
        walk([&](int node, int polygon) {
            if (budget.Take())
                emit(node, polygon);
        });
    else
        for (const PZLabelBudget::Candidate& c : budget.Select())
            emit(c.item, c.sub);
}

void PZPartLabeler::DrawElementLabels(PZPart& part, PZDrawContext* context, int labelType,
                                      const PZViewSettings* settings)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || labelType == 0 || !part.GetPartIFS() || !elements || !nodes || part.GetNumPolygons() == 0)
        return;
    int max = 0, sortMax = 0;
    if (!part.GetLabelShare(2, max, sortMax))
        return;
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const bool shrunk = attributes && attributes->m_general.shrunkenElements;
    const float shrinkFactor = attributes ? attributes->m_general.shrinkFactor : 0.0f;
    const float* shrink = shrunk ? &shrinkFactor : nullptr;
    context->EnableLighting(false);
    const PZVector lift = context->GetEyeOffsetVector(LiftFactor(settings));
    PZLabelBudget budget(max, sortMax);
    budget.Begin(context, part);

    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    const int numPolygons = ifs.GetNumPolygons();
    const int numElements = elements->GetNumElements();
    PZString text;
    auto labelPoint = [&](int polygon, int element, PZVector& point) {
        elements->GetElementSurfaceCenter(element, ifs.GetPolygonElementFace(polygon), *nodes, point, shrink);
    };
    auto emit = [&](int polygon, const PZVector& point) {
        const int element = ifs.GetPolygonElementIndex(polygon);
        part.FormatElementLabel(element, ifs.GetPolygonElementFace(polygon), labelType, text);
        context->DrawLabel(text, point + lift);
    };
    budget.CountOnly(numPolygons);
    PZVector point;
    for (int p = 0; p < numPolygons && !budget.NeedsThinning(); ++p)
    {
        const int element = ifs.GetPolygonElementIndex(p);
        if (element < 0 || element >= numElements)
            continue;
        labelPoint(p, element, point);
        if (budget.IsInView(point))
            budget.AddCandidate(p, -1, point);
    }
    if (budget.NeedsThinning())
    {
        // Every step-th polygon by index, in view or not.
        const long long step = budget.GetStep();
        for (long long p = 0; p < numPolygons; p += step)
        {
            const int element = ifs.GetPolygonElementIndex(int(p));
            if (element < 0 || element >= numElements)
                continue;
            labelPoint(int(p), element, point);
            emit(int(p), point);
        }
        return;
    }
    for (const PZLabelBudget::Candidate& c : budget.Select())
        emit(c.item, c.point);
}
