// The numberings of what a display part shows (used nodes, polygon-to-element, -face and
// -element-node maps) that exported polygons are written with.
#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"

#include <new>

namespace
{
const char* const kUsedNodes = "PZPart::GetUsedNodes()";
} // namespace

// --- numberings of what is shown ---

template <class Visit>
void PZPart::ForEachShownPolygon(Visit visit) const
{
    const int mask = GetPolygonMask();
    const int n = m_partIFS->GetNumPolygons();
    const int numConnects = m_partIFS->GetNumConnects();
    const bool flagged = m_polygonFlags.GetCount() >= n;
    // Each polygon's own offset: a skipped polygon never shifts the ones after it.
    for (int p = 0; p < n; ++p)
    {
        if (flagged && (m_polygonFlags[p] & mask) != 0)
            continue;
        const int offset = m_partIFS->GetPolygonOffset(p);
        const int count = m_partIFS->GetIFS()->GetNodeCount(p);
        if (count > 0 && offset >= 0 && offset <= numConnects - count)
            visit(p, offset, count);
    }
}

bool PZPart::GetUsedNodes(PZIntArray& used, bool edgesOnly) const
{
    const int numNodes = GetNumNodes();
    if (!m_partIFS || numNodes == 0)
        return true;
    if (!used.Alloc(numNodes, -1, true))
        return PZAllocError(kUsedNodes, __FILE_NAME__, __LINE__);
    used.Fill(-1);
    const int* connects = m_partIFS->GetConnects().GetData();
    const PZubyte* edgeTypes = m_partIFS->GetEdgeTypes();
    const int numEdgeTypes = m_partIFS->GetNumEdgeTypes();
    auto markNode = [&](int node) {
        if (node >= 0 && node < numNodes)
            used[node] = 1;
    };
    auto outline = [&](int position) { return position < numEdgeTypes && (edgeTypes[position] & 2) != 0; };
    ForEachShownPolygon([&](int, int offset, int count) {
        const int* nodes = connects + offset;
        if (!edgesOnly)
        {
            for (int k = 0; k < count; ++k)
                markNode(nodes[k]);
            return;
        }
        if (!edgeTypes)
            return;
        if (count == 1)
        {
            if (outline(offset))
                markNode(nodes[0]);
            return;
        }
        for (int k = 0; k < count; ++k)
            if (outline(offset + k))
            {
                markNode(nodes[k]);
                markNode(nodes[(k + 1) % count]);
            }
    });
    return true;
}

bool PZPart::GetPolygonNodeToPartNodeMapping(PZIntArray& out, bool edgesOnly) const
{
    out.SetCount(0);
    PZIntArray used;
    if (!GetUsedNodes(used, edgesOnly))
        return PZAllocError("PZPart::GetPolygonNodeToPartNodeMapping()", __FILE_NAME__, __LINE__);
    int marked = 0;
    for (int i = 0; i < used.GetCount(); ++i)
        marked += used[i] == 1;
    if (marked == 0)
        return true;
    if (!out.Alloc(marked, -1, false))
        return PZAllocError("PZPart::GetPolygonNodeToPartNodeMapping()", __FILE_NAME__, __LINE__);
    for (int i = 0; i < used.GetCount(); ++i)
        if (used[i] == 1)
            out.AddGrow(i);
    return true;
}

bool PZPart::GetPartNodeToPolygonNodeMapping(PZIntArray& out, bool edgesOnly) const
{
    if (!GetUsedNodes(out, edgesOnly))
        return PZAllocError("PZPart::GetPartNodeToPolygonNodeMapping()", __FILE_NAME__, __LINE__);
    int running = 0;
    for (int i = 0; i < out.GetCount(); ++i)
        if (out[i] == 1)
            out[i] = running++;
    return true;
}

bool PZPart::GetPolygonToElementMapping(PZIntArray& out) const
{
    if (GetNumElements() == 0 || GetNumPolygons() == 0)
        return true;
    if (!out.Alloc(GetNumPolygons(), -1, false))
        return PZAllocError("PZPart::GetPolygonToElementMapping()", __FILE_NAME__, __LINE__);
    out.SetCount(0);
    ForEachShownPolygon([&](int p, int, int) { out.AddGrow(m_partIFS->GetPolygonElementIndex(p)); });
    return true;
}

bool PZPart::GetPolygonToElementSurfaceMapping(PZIntArray& out) const
{
    const int numElements = GetNumElements();
    if (numElements == 0 || GetNumPolygons() == 0)
        return true;
    const PZDataFEMElements& elements = *m_dataPart->GetElements();
    // First face number of every element: the running sum of the face counts before it.
    PZIntArray firstFace;
    if (!firstFace.Alloc(numElements, -1, true) || !out.Alloc(GetNumPolygons(), -1, false))
        return PZAllocError("PZPart::GetPolygonToElementSurfaceMapping()", __FILE_NAME__, __LINE__);
    for (int e = 0, sum = 0; e < numElements; ++e)
    {
        firstFace[e] = sum;
        sum += elements.GetNumElementSurfaces(e);
    }
    out.SetCount(0);
    ForEachShownPolygon([&](int p, int, int) {
        const int element = m_partIFS->GetPolygonElementIndex(p);
        const int face = m_partIFS->GetPolygonElementFace(p);
        const bool known = element >= 0 && element < numElements && face != 255;
        out.AddGrow(known ? firstFace[element] + face : -1);
    });
    return true;
}

bool PZPart::GetPolygonNodeToElementNodeMapping(PZIntArray& out) const
{
    const int numElements = GetNumElements();
    if (numElements == 0 || GetNumConnects() == 0 || !m_partIFS->GetPolygonElementMap())
        return true;
    if (!out.Alloc(GetNumConnects(), -1, false))
        return PZAllocError("PZPart::GetPolygonNodeToElementNodeMapping()", __FILE_NAME__, __LINE__);
    out.SetCount(0);
    const int* connects = m_partIFS->GetConnects().GetData();
    ForEachShownPolygon([&](int p, int offset, int count) {
        const int element = m_partIFS->GetPolygonElementIndex(p);
        for (int k = 0; k < count; ++k)
            out.AddGrow(GetElementNodeItem(element, connects[offset + k]));
    });
    return true;
}
