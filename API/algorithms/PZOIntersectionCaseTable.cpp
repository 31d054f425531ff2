#include "API/algorithms/PZOIntersectionCaseTable.h"

#include "API/data/PZOElementTypes.h"

namespace {

// An edge takes part only when both ends are corners (a quadratic beam's end-to-end edge does not).
bool IsCornerEdge(const PZElementTypeInfo& info, int edge)
{
    return info.edges[edge].nodes[0] < info.numCornerNodes && info.edges[edge].nodes[1] < info.numCornerNodes;
}

bool OneSideConnected(const PZElementTypeInfo& info, unsigned side, unsigned cornersMask)
{
    unsigned members = side & cornersMask;
    if (!members)
        return false;
    unsigned reached = members & (~members + 1);   // lowest member
    for (bool grown = true; grown;)
    {
        grown = false;
        for (int j = 0; j < info.numEdges; ++j)
        {
            if (!IsCornerEdge(info, j))
                continue;
            const unsigned a = 1u << info.edges[j].nodes[0], b = 1u << info.edges[j].nodes[1];
            if ((members & a) && (members & b) && ((reached & a) != 0) != ((reached & b) != 0))
            {
                reached |= a | b;
                grown = true;
            }
        }
    }
    return reached == members;
}

// Whether a face (its corner cycle) holds the edge between corners a and b as one of its sides.
bool FaceHasEdge(const PZElementSurfaceInfo& face, int a, int b)
{
    for (int k = 0; k < face.numNodes; ++k)
    {
        const int p = face.nodes[k], q = face.nodes[(k + 1) % face.numNodes];
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    }
    return false;
}

bool EdgesShareFace(const PZElementTypeInfo& info, int e1, int e2)
{
    for (int f = 0; f < info.numSurfaces; ++f)
    {
        const PZElementSurfaceInfo& face = info.cornerSurfaces[f];
        if (FaceHasEdge(face, info.edges[e1].nodes[0], info.edges[e1].nodes[1]) &&
            FaceHasEdge(face, info.edges[e2].nodes[0], info.edges[e2].nodes[1]))
            return true;
    }
    return false;
}

// Walks the cut edges of a volume type's section face by face; the count written, or -1 when
// the walk does not close over every cut edge.
int WalkCycle(const PZElementTypeInfo& info, unsigned mask, int* row)
{
    int count = 0, cut = 0;
    for (int j = 0; j < info.numEdges; ++j)
        cut += (mask >> j) & 1u;
    int current = -1;
    for (int j = 0; j < info.numEdges && current < 0; ++j)
        if (mask & (1u << j))
            current = j;
    unsigned visited = 0;
    while (current >= 0 && !(visited & (1u << current)))
    {
        visited |= 1u << current;
        row[count++] = current;
        int next = -1;
        for (int j = 0; j < info.numEdges && next < 0; ++j)
            if ((mask & (1u << j)) && !(visited & (1u << j)) && EdgesShareFace(info, current, j))
                next = j;
        current = next;
    }
    if (count != cut || (count > 2 && !EdgesShareFace(info, row[count - 1], row[0])))
        return -1;
    return count;
}

bool RowFitsType(const PZElementTypeInfo& info, const int* row, int count)
{
    for (int k = 0; k < count; ++k)
        if (!EdgesShareFace(info, row[k], row[(k + 1) % count]))
            return false;
    return true;
}

} // namespace

const PZIntersectionCaseTable& PZIntersectionCaseTable::Get()
{
    static const PZIntersectionCaseTable table;
    return table;
}

PZIntersectionCaseTable::PZIntersectionCaseTable()
{
    for (int mask = 0; mask < kNumRows; ++mask)
    {
        int* row = m_entries + kRowLength * mask;
        int count = 0;
        for (int j = 0; j < kRowLength; ++j)
            if (mask & (1 << j))
                row[count++] = j;
        for (int j = count; j < kRowLength; ++j)
            row[j] = -1;
    }
    // One pass per distinct corner topology; the rows of the higher-order types are the same.
    const PZElementEdgeInfo* done[PZ_NUM_ELEMENT_TYPES] = {};
    int numDone = 0;
    for (int type = 0; type < PZ_NUM_ELEMENT_TYPES; ++type)
    {
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        if (!info.edges || info.numCornerNodes < 2)
            continue;
        bool seen = false;
        for (int k = 0; k < numDone; ++k)
            seen = seen || done[k] == info.edges;
        if (seen)
            continue;
        done[numDone++] = info.edges;
        AddType(type);
    }
}

void PZIntersectionCaseTable::AddType(int elementType)
{
    const PZElementTypeInfo& info = PZGetElementTypeInfo(elementType);
    const unsigned all = (1u << info.numCornerNodes) - 1;
    for (unsigned above = 1; above < all; ++above)
    {
        if (!IsConnectedLabelling(elementType, above))
            continue;
        const unsigned mask = GetLabellingMask(elementType, above);
        int row[kRowLength];
        int count = 0;
        if (info.isVolume && info.cornerSurfaces)
            count = WalkCycle(info, mask, row);
        else   // a segment or a single edge: ascending, as the fill already holds it
            count = -2;
        if (count == -1)
        {
            m_consistent = false;
            continue;
        }
        int* entries = m_entries + kRowLength * mask;
        if (count > 0)
        {
            if (m_reachable[mask])
            {
                int existing = 0;
                while (existing < kRowLength && entries[existing] >= 0)
                    ++existing;
                if (!RowFitsType(info, entries, existing))
                    m_consistent = false;
            }
            else
            {
                for (int k = 0; k < kRowLength; ++k)
                    entries[k] = k < count ? row[k] : -1;
            }
        }
        m_reachable[mask] = 1;
    }
}

bool PZIntersectionCaseTable::IsConnectedLabelling(int elementType, unsigned above)
{
    if (!PZIsValidElementType(elementType))
        return false;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(elementType);
    if (!info.edges || info.numCornerNodes < 2 || info.numCornerNodes > 8)
        return false;
    const unsigned all = (1u << info.numCornerNodes) - 1;
    return OneSideConnected(info, above, all) && OneSideConnected(info, ~above, all);
}

unsigned PZIntersectionCaseTable::GetLabellingMask(int elementType, unsigned above)
{
    if (!PZIsValidElementType(elementType))
        return 0;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(elementType);
    unsigned mask = 0;
    for (int j = 0; j < info.numEdges && info.edges; ++j)
        if (IsCornerEdge(info, j) &&
            (((above >> info.edges[j].nodes[0]) & 1u) != ((above >> info.edges[j].nodes[1]) & 1u)))
            mask |= 1u << j;
    return mask;
}
