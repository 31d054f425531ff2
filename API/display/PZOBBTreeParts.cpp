// The polygon tree over display parts and face sets: its leaves, their polygons and nodes, and the
// leaf-against-leaf tests of tree queries. Defined with the display model because its leaves are
// display parts; the tree itself and the element tree of FEM parts sit beneath it, in the data model.
#include "API/display/PZOBBTreeParts.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/data/PZOTriangleTests.h"
#include "API/display/PZOPart.h"

// ================================================================================================
// Part tree

PZAABBPartTree::PZAABBPartTree(int mode) : m_mode(mode) { SetClassName("PZAABBPartTree"); }

PZAABBPartTree::~PZAABBPartTree()
{
    m_parts.SetSize(0);
    m_faceSets.SetSize(0);
    m_nodeSets.SetSize(0);
}

void PZAABBPartTree::Reset()
{
    PZAABBTree::Reset();
    m_parts.SetSize(0);
    m_faceSets.SetSize(0);
    m_nodeSets.SetSize(0);
}

bool PZAABBPartTree::AddPart(PZPart* part)
{
    if (m_mode != 1 || !part)
        return false;
    PZPartIFS* partIFS = part->GetPartIFS();
    PZIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
    PZNodes* nodes = PZGetNodes(part->GetDisplayNodes());
    const int count = m_parts.GetCount();
    if (m_parts.Add(part) < 0 || m_faceSets.Add(ifs) < 0 || m_nodeSets.Add(nodes) < 0)
    {
        m_parts.SetSize(count);
        m_faceSets.SetSize(count);
        m_nodeSets.SetSize(count);
        return false;
    }
    return true;
}

bool PZAABBPartTree::AddIFS(PZIFS* ifs, PZNodes* nodes)
{
    if (m_mode != 2)
        return false;
    const int count = m_faceSets.GetCount();
    if (m_parts.Add(nullptr) < 0 || m_faceSets.Add(ifs) < 0 || m_nodeSets.Add(nodes) < 0)
    {
        m_parts.SetSize(count);
        m_faceSets.SetSize(count);
        m_nodeSets.SetSize(count);
        return false;
    }
    return true;
}

int PZAABBPartTree::GetNodeSize(const PZAABBTreeNode* node) const
{
    if (node->type != PZ_AABB_LEAF)
        return PZAABBTree::GetNodeSize(node);
    return m_mode == 1 ? int(sizeof(PZAABBTreeNodePartLeaf)) : int(sizeof(PZAABBTreeNodeIFSLeaf));
}

bool PZAABBPartTree::CreateLeaves()
{
    // A group keeps polygon indices only, which cannot name their face set: this tree never groups.
    SetCreateLeafGroups(false);
    long long total = 0;
    for (int i = 0; i < m_faceSets.GetCount(); ++i)
        if (m_faceSets[i])
            total += std::max(m_faceSets[i]->GetNumPolygons(), 0);
    if (total < 1)
        return true;
    const PZString location = PZ_LOCATION;
    if (total > INT_MAX || !AllocateLeaves(int(total), location))
        return total > INT_MAX ? SetAllocationError(location) : false;
    int next = 0;
    for (int i = 0; i < m_faceSets.GetCount(); ++i)
    {
        const PZIFS* ifs = m_faceSets[i];
        const PZNodes* nodes = m_nodeSets[i];
        for (int k = 0; ifs && k < ifs->GetNumPolygons(); ++k)
        {
            PZAABBTreeNodeLeaf* leaf;
            if (m_mode == 1)
            {
                auto* partLeaf = NewLeaf<PZAABBTreeNodePartLeaf>();
                if (partLeaf)
                    partLeaf->part = m_parts[i];
                leaf = partLeaf;
            }
            else
            {
                auto* ifsLeaf = NewLeaf<PZAABBTreeNodeIFSLeaf>();
                if (ifsLeaf)
                {
                    ifsLeaf->ifs = m_faceSets[i];
                    ifsLeaf->nodes = m_nodeSets[i];
                }
                leaf = ifsLeaf;
            }
            if (!leaf)
                return SetAllocationError(location);
            leaf->leafIndex = k;
            // A polygon whose nodes are not all in the node set keeps the empty box: never hit.
            PZBoundingBox box;
            box.Reset();
            if (nodes && ifs->AddPolygonToBox(k, *nodes, box))
                leaf->box.Set(box);
            SetLeaf(next++, leaf);
        }
    }
    return true;
}

const PZIFS* PZAABBPartTree::GetLeafIFS(const PZAABBTreeNode* node) const
{
    if (const auto* partLeaf = dynamic_cast<const PZAABBTreeNodePartLeaf*>(node))
    {
        const PZPartIFS* partIFS = partLeaf->part ? partLeaf->part->GetPartIFS() : nullptr;
        return partIFS ? partIFS->GetIFS() : nullptr;
    }
    if (const auto* ifsLeaf = dynamic_cast<const PZAABBTreeNodeIFSLeaf*>(node))
        return ifsLeaf->ifs;
    return nullptr;
}

bool PZAABBPartTree::GetPolygon(const PZAABBTreeNode* node, const int*& indices, int& count,
                                const PZNodes*& nodes) const
{
    // Leaves of either mode are read through their own pointers, so the other tree of a query
    // may be of the other mode.
    const PZIFS* ifs = GetLeafIFS(node);
    nodes = nullptr;
    if (const auto* partLeaf = dynamic_cast<const PZAABBTreeNodePartLeaf*>(node))
        nodes = partLeaf->part ? PZGetNodes(partLeaf->part->GetDisplayNodes()) : nullptr;
    else if (const auto* ifsLeaf = dynamic_cast<const PZAABBTreeNodeIFSLeaf*>(node))
        nodes = ifsLeaf->nodes;
    const int k = static_cast<const PZAABBTreeNodeLeaf*>(node)->leafIndex;
    if (!ifs || !nodes || k < 0 || k >= ifs->GetNumPolygons())
        return false;
    indices = ifs->GetPolygon(k);
    count = ifs->GetNodeCount(k);
    if (count < 1)
        return false;
    for (int j = 0; j < count; ++j)
        if (!nodes->IsValidIndex(indices[j]))
            return false;
    return true;
}

namespace
{
// The one or two triangles of a polygon: (0, 1, 2) and, for a quadrilateral, (0, 2, 3).
struct Triangles
{
    PZVector v[4];
    int count = 0;   // triangles

    bool Set(const int* indices, int nodeCount, const PZNodes& nodes, const PZMatrix4* m)
    {
        if (nodeCount < 3)
            return false;
        const int corners = nodeCount >= 4 ? 4 : 3;
        for (int j = 0; j < corners; ++j)
        {
            v[j] = nodes.GetCoordinates()[indices[j]];
            if (m)
                v[j].TransformPoint(*m);
        }
        count = corners - 2;
        return true;
    }
    const PZVector& A(int) const { return v[0]; }
    const PZVector& B(int t) const { return v[t == 0 ? 1 : 2]; }
    const PZVector& C(int t) const { return v[t == 0 ? 2 : 3]; }
};
}   // namespace

bool PZAABBPartTree::IntersectLeaves(const PZAABBTreeNode* a, const PZAABBTreeNode* b, const PZMatrix4& m,
                                     PZVectorArray* points)
{
    const int* ia;
    const int* ib;
    int na, nb;
    const PZNodes* nodesA;
    const PZNodes* nodesB;
    Triangles ta, tb;
    if (a->type != PZ_AABB_LEAF || b->type != PZ_AABB_LEAF || !GetPolygon(a, ia, na, nodesA) ||
        !GetPolygon(b, ib, nb, nodesB) || !ta.Set(ia, na, *nodesA, nullptr) || !tb.Set(ib, nb, *nodesB, &m))
        return false;
    // (a1, b1), (a2, b1), (a1, b2), (a2, b2), the second triangles only of quadrilaterals.
    static const int kPairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& pair : kPairs)
    {
        const int s = pair[0], t = pair[1];
        if (s >= ta.count || t >= tb.count)
            continue;
        if (points)
        {
            PZVector source, target;
            if (!PZTriTriIntersectionSegment(ta.A(s), ta.B(s), ta.C(s), tb.A(t), tb.B(t), tb.C(t), source, target))
                continue;
            if (!points->AddGrow(source) || !points->AddGrow(target))
                return SetAllocationError(PZ_LOCATION);
            return true;
        }
        if (PZTriTriOverlap(ta.A(s), ta.B(s), ta.C(s), tb.A(t), tb.B(t), tb.C(t)))
            return true;
    }
    return false;
}

bool PZAABBPartTree::IntersectBoxLeaf(const PZAABBTreeBox& box, const PZAABBTreeNode* leaf, const PZMatrix4& m)
{
    const int* indices;
    int count;
    const PZNodes* nodes;
    Triangles triangles;
    if (leaf->type != PZ_AABB_LEAF || !GetPolygon(leaf, indices, count, nodes) ||
        !triangles.Set(indices, count, *nodes, &m))
        return false;
    for (int t = 0; t < triangles.count; ++t)
        if (PZTriBoxOverlap(box.center, box.halfExtents, triangles.A(t), triangles.B(t), triangles.C(t)))
            return true;
    return false;
}

bool PZAABBPartTree::GetLeafPolygons(const PZAABBTreeNodeList* leaves, PZVectorArray& points, PZIntArray& starts)
{
    PZAABBTreeNodeList all;
    if (leaves)
    {
        for (int k = 0; k < leaves->GetCount(); ++k)
            if (all.Add((*leaves)[k]) < 0)
                return SetAllocationError(PZ_LOCATION);
        RemoveDuplicateLeaves(all);
    }
    else
        for (int i = 0; i < GetNumLeaves(); ++i)
            if (GetLeaf(i) && all.Add(GetLeaf(i)) < 0)
                return SetAllocationError(PZ_LOCATION);
    for (int k = 0; k < all.GetCount(); ++k)
    {
        const int* indices;
        int count;
        const PZNodes* nodes;
        if (!all[k] || all[k]->type != PZ_AABB_LEAF || !GetPolygon(all[k], indices, count, nodes))
            continue;
        if (!starts.AddGrow(points.GetCount()))
            return SetAllocationError(PZ_LOCATION);
        for (int j = 0; j < count; ++j)
            if (!points.AddGrow(nodes->GetCoordinates()[indices[j]]))
                return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

namespace
{
// A (set, index) pair for the first-occurrence filters below.
struct SetIndex
{
    const void* set;
    int index;
    bool operator==(const SetIndex& other) const { return set == other.set && index == other.index; }
};

// The keys seen so far, in an open-addressing table that doubles at half load, so each filter
// stays linear in its list.
class SeenKeys
{
public:
    SeenKeys() = default;
    ~SeenKeys() { PZFree(m_slots); }
    SeenKeys(const SeenKeys&) = delete;
    SeenKeys& operator=(const SeenKeys&) = delete;

    // 1 when the key is new (and now stored), 0 when it was seen, -1 when memory ran out.
    int Insert(const SetIndex& key)
    {
        if (2 * (m_count + 1) > m_capacity && !Grow())
            return -1;
        SetIndex* slot = Find(m_slots, m_capacity, key);
        if (slot->index != kEmpty)
            return 0;
        *slot = key;
        ++m_count;
        return 1;
    }

private:
    static constexpr int kEmpty = INT_MIN;   // no leaf or node index takes this value

    static SetIndex* Find(SetIndex* slots, size_t capacity, const SetIndex& key)
    {
        size_t h = (reinterpret_cast<uintptr_t>(key.set) >> 3) * 0x9E3779B97F4A7C15ull ^
                   size_t(uint32_t(key.index)) * 0xC2B2AE3D27D4EB4Full;
        for (h ^= h >> 29;; ++h)
        {
            SetIndex* slot = slots + (h & (capacity - 1));
            if (slot->index == kEmpty || *slot == key)
                return slot;
        }
    }
    bool Grow()
    {
        const size_t capacity = m_capacity ? 2 * m_capacity : 64;
        auto* slots = static_cast<SetIndex*>(PZMalloc(capacity * sizeof(SetIndex)));
        if (!slots)
            return false;
        for (size_t k = 0; k < capacity; ++k)
            slots[k] = {nullptr, kEmpty};
        for (size_t k = 0; k < m_capacity; ++k)
            if (m_slots[k].index != kEmpty)
                *Find(slots, capacity, m_slots[k]) = m_slots[k];
        PZFree(m_slots);
        m_slots = slots;
        m_capacity = capacity;
        return true;
    }

    SetIndex* m_slots = nullptr;
    size_t m_capacity = 0;
    size_t m_count = 0;
};
}   // namespace

bool PZAABBPartTree::GetLeafNodes(const PZAABBTreeNodeList& leaves, PZVectorArray& points)
{
    // A hash of the nodes seen keeps this linear; the order is that of the first occurrences.
    SeenKeys seen;
    for (int k = 0; k < leaves.GetCount(); ++k)
    {
        const int* indices;
        int count;
        const PZNodes* nodes;
        if (!leaves[k] || leaves[k]->type != PZ_AABB_LEAF || !GetPolygon(leaves[k], indices, count, nodes))
            continue;
        for (int j = 0; j < count; ++j)
        {
            const int added = seen.Insert({nodes, indices[j]});
            if (added < 0 || (added > 0 && !points.AddGrow(nodes->GetCoordinates()[indices[j]])))
                return SetAllocationError(PZ_LOCATION);
        }
    }
    return true;
}

void PZAABBPartTree::RemoveDuplicateLeaves(PZAABBTreeNodeList& leaves)
{
    // Entries that cannot be checked for lack of memory are kept: the list only grows shorter.
    SeenKeys seen;
    int kept = 0;
    for (int k = 0; k < leaves.GetCount(); ++k)
    {
        PZAABBTreeNode* node = leaves[k];
        const bool isLeaf = node && node->type == PZ_AABB_LEAF;
        const SetIndex key{isLeaf ? static_cast<const void*>(GetLeafIFS(node)) : node,
                           isLeaf ? static_cast<const PZAABBTreeNodeLeaf*>(node)->leafIndex : -1};
        if (seen.Insert(key) != 0)
            leaves[kept++] = node;
    }
    leaves.SetSize(kept);
}
