// Highlight lists of a display part and the numberings of what the part shows (used nodes,
// polygon-to-element, -face and -element-node maps) that exported polygons are written with.
#include "core/PZOError.h"
#include "core/PZONumeric.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"
#include "display/PZOFrameSet.h"
#include "data/PZOFrameSetPartAttributes.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOPart.h"
#include "display/PZOSelection.h"

#include <new>

namespace
{
enum : int
{
    kNode = 1,
    kPolygon = 2,
    kEdge = 3,
    kElement = 4,
    kElementNode = 5,
};

const char* const kUsedNodes = "PZPart::GetUsedNodes()";

bool Components3Equal(const PZVector& a, const PZVector& b)
{
    return PZFloatEqual(a.x, b.x) && PZFloatEqual(a.y, b.y) && PZFloatEqual(a.z, b.z);
}

// Keeps the entries whose (value, companion value) pass keep, in order, in one pass.
template <class Keep>
int CompactInStep(PZIntArray& list, PZIntArray* companion, Keep keep)
{
    int kept = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const int partner = companion ? (*companion)[i] : 0;
        if (!keep(list[i], partner))
            continue;
        list[kept] = list[i];
        if (companion)
            (*companion)[kept] = partner;
        ++kept;
    }
    const int removed = list.GetCount() - kept;
    list.SetCount(kept);
    if (companion)
        companion->SetCount(kept);
    return removed;
}
} // namespace

// --- the record ---

bool PZPartHighlights::HasHighlights() const
{
    return m_nodes.GetCount() > 0 || m_polygons.GetCount() > 0 || m_elements.GetCount() > 0 ||
           m_polygonEdges.GetCount() > 0 || m_elementNodes.GetCount() > 0 || m_coordinates.GetCount() > 0;
}

const PZIntArray* PZPartHighlights::GetItemList(int itemType, const PZIntArray** companion) const
{
    if (companion)
        *companion = itemType == kEdge ? &m_edgePolygons : nullptr;
    return const_cast<PZPartHighlights*>(this)->ListOf(itemType);
}

const PZIntArray* PZPartHighlights::GetSubItemList(int itemType) const
{
    return itemType == kElementNode ? &m_elementNodePositions : nullptr;
}

const PZVectorArray& PZPartHighlights::GetCoordinates() const { return m_coordinates; }

void PZPartHighlights::Clear()
{
    for (PZIntArray* list : {&m_elements, &m_polygons, &m_nodes, &m_polygonEdges, &m_edgePolygons, &m_elementNodes,
                             &m_elementNodePositions})
        list->SetCount(0);
    m_coordinates.SetCount(0);
    for (auto& index : m_index)
        index.clear();
    m_pairIndex.clear();
}

std::unordered_set<int>* PZPartHighlights::IndexOf(int itemType)
{
    return itemType >= kNode && itemType <= kElement ? &m_index[itemType - 1] : nullptr;
}

PZIntArray* PZPartHighlights::ListOf(int itemType)
{
    switch (itemType)
    {
    case kNode: return &m_nodes;
    case kPolygon: return &m_polygons;
    case kEdge: return &m_polygonEdges;
    case kElement: return &m_elements;
    case kElementNode: return &m_elementNodes;
    default: return nullptr;
    }
}

// --- adding and removing ---

bool PZPart::EnsureHighlights(const char* location)
{
    if (m_highlights)
        return true;
    m_highlights.reset(new (std::nothrow) PZPartHighlights);
    return m_highlights || PZAllocError(location, __FILE_NAME__, __LINE__);
}

bool PZPart::IsHighlightDrawingOn() const
{
    const PZFrameSet* frameSet = GetFrameSet();
    const PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    return selection && selection->m_drawHighlight;
}

int PZPart::GetHighlightItemLimit(int itemType) const
{
    switch (itemType)
    {
    case kNode: return GetNumNodes();
    case kPolygon: return GetNumPolygons();
    case kEdge: return GetNumConnects();
    case kElement:
    case kElementNode: return GetNumElements();
    default: return 0;
    }
}

int PZPart::AddHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions)
{
    if (!EnsureHighlights("PZPart::AddHighlightItems"))
        return 0;
    PZPartHighlights& record = *m_highlights;
    const int limit = GetHighlightItemLimit(itemType);
    PZIntArray* list = record.ListOf(itemType);
    std::unordered_set<int>* index = record.IndexOf(itemType);
    int taken = 0;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const int item = items[i];
        if (!list || item < 0 || item >= limit)
            continue;
        if (itemType == kElementNode)
        {
            // A pair without its position cannot be told apart: skip it.
            if (i >= positions.GetCount())
                continue;
            const int position = positions[i];
            if (record.m_pairIndex.count(PZPartHighlights::PairKey(item, position)))
                continue;
            if (!record.m_elementNodes.AddGrow(item))
                continue;
            if (!record.m_elementNodePositions.AddGrow(position))
            {
                record.m_elementNodes.SetCount(record.m_elementNodes.GetCount() - 1);
                continue;
            }
            record.m_pairIndex.insert(PZPartHighlights::PairKey(item, position));
            ++taken;
            continue;
        }
        int polygon = -1;
        if (itemType == kEdge && (polygon = m_partIFS->GetPolygonOfConnect(item)) < 0)
            continue;
        if (!index->count(item))
        {
            if (!list->AddGrow(item))
                continue;
            if (itemType == kEdge && !record.m_edgePolygons.AddGrow(polygon))
            {
                list->SetCount(list->GetCount() - 1);
                continue;
            }
            index->insert(item);
        }
        ++taken;
    }
    if (taken > 0 && IsHighlightDrawingOn() && (itemType == kPolygon || itemType == kElement))
    {
        const PZIntArray none;
        MarkHighlightedPolygons(itemType == kPolygon ? items : none, itemType == kElement ? items : none, true);
    }
    return taken;
}

bool PZPart::RemoveHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions)
{
    if (!m_highlights || !m_highlights->ListOf(itemType))
        return false;
    PZPartHighlights& record = *m_highlights;
    PZIntArray* list = record.ListOf(itemType);
    if (itemType == kElementNode)
    {
        std::unordered_set<std::int64_t> gone;
        for (int i = 0; i < items.GetCount() && i < positions.GetCount(); ++i)
        {
            const std::int64_t key = PZPartHighlights::PairKey(items[i], positions[i]);
            if (record.m_pairIndex.erase(key))
                gone.insert(key);
        }
        if (!gone.empty())
            CompactInStep(*list, &record.m_elementNodePositions, [&](int item, int position) {
                return !gone.count(PZPartHighlights::PairKey(item, position));
            });
        return true;
    }
    std::unordered_set<int>& index = *record.IndexOf(itemType);
    std::unordered_set<int> gone;
    PZIntArray removed;
    for (int i = 0; i < items.GetCount(); ++i)
        if (index.erase(items[i]))
        {
            gone.insert(items[i]);
            removed.AddGrow(items[i]);
        }
    if (gone.empty())
        return true;
    // Every value is in its list once, so one pass keeps order and companions in step.
    CompactInStep(*list, itemType == kEdge ? &record.m_edgePolygons : nullptr,
                  [&](int item, int) { return !gone.count(item); });
    if (itemType == kPolygon || itemType == kElement)
    {
        const PZIntArray none;
        if (MarkHighlightedPolygons(itemType == kPolygon ? removed : none, itemType == kElement ? removed : none, false))
            RecomputeFlagSummary();
    }
    return true;
}

bool PZPart::MarkHighlightedPolygons(const PZIntArray& polygons, const PZIntArray& elements, bool on)
{
    const int n = m_polygonFlags.GetCount();
    if (n == 0)
        return false;
    bool changed = false;
    auto mark = [&](int p) {
        if (on)
            m_polygonFlags[p] |= PZ_POLYGON_HIGHLIGHTED;
        else
            m_polygonFlags[p] &= PZubyte(~PZ_POLYGON_HIGHLIGHTED);
        changed = true;
    };
    for (int i = 0; i < polygons.GetCount(); ++i)
        if (polygons[i] >= 0 && polygons[i] < n)
            mark(polygons[i]);
    if (elements.GetCount() > 0 && m_partIFS && m_partIFS->GetPolygonElementMap())
    {
        // One pass over the polygons for all elements, not one per element.
        std::unordered_set<int> wanted;
        for (int i = 0; i < elements.GetCount(); ++i)
            if (elements[i] >= 0)
                wanted.insert(elements[i]);
        for (int p = 0; p < n && p < m_partIFS->GetNumPolygons(); ++p)
            if (wanted.count(m_partIFS->GetPolygonElementIndex(p)))
                mark(p);
    }
    if (on && changed)
        m_flagSummary |= PZ_POLYGON_HIGHLIGHTED;
    return changed;
}

void PZPart::RecomputeFlagSummary()
{
    PZubyte summary = 0;
    for (int p = 0; p < m_polygonFlags.GetCount(); ++p)
        summary |= m_polygonFlags[p];
    m_flagSummary = summary;
}

int PZPart::AddHighlight3DCoordinates(const PZVectorArray& points)
{
    if (!EnsureHighlights("PZPart::AddHighlight3DCoordinates"))
        return 0;
    PZVectorArray& list = m_highlights->m_coordinates;
    int added = 0;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        bool present = false;
        for (int k = 0; k < list.GetCount() && !present; ++k)
            present = Components3Equal(list[k], points[i]);
        if (!present && list.AddGrow(points[i]))
            ++added;
    }
    return added;
}

bool PZPart::RemoveHighlight3DCoordinates(const PZVectorArray& points)
{
    if (!m_highlights)
        return false;
    PZVectorArray& list = m_highlights->m_coordinates;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const int found = list.Find(points[i], false);
        if (found >= 0)
            list.Remove(found, 1);
    }
    return true;
}

void PZPart::ClearHighlights()
{
    if (m_partIFS)
    {
        for (int p = 0; p < m_polygonFlags.GetCount(); ++p)
            m_polygonFlags[p] &= PZubyte(~PZ_POLYGON_HIGHLIGHTED);
        m_flagSummary &= PZubyte(~PZ_POLYGON_HIGHLIGHTED);
    }
    if (m_highlights)
        m_highlights->Clear();
}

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
