#include "API/data/PZOBBTree.h"

#include "API/data/PZOTriangleTests.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <cmath>
#include <new>
#include <climits>
#include <cstdint>

namespace
{
inline float Axis(const PZVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Box corners accumulated as min and max; NaN coordinates never win a comparison.
struct MinMax
{
    PZVector lo{1e30f, 1e30f, 1e30f};
    PZVector hi{-1e30f, -1e30f, -1e30f};
    bool any = false;

    void Include(const PZAABBTreeBox& box)
    {
        if (box.IsEmpty())
            return;
        any = true;
        const PZVector& c = box.center;
        const PZVector& h = box.halfExtents;
        if (c.x - h.x < lo.x) lo.x = c.x - h.x;
        if (c.y - h.y < lo.y) lo.y = c.y - h.y;
        if (c.z - h.z < lo.z) lo.z = c.z - h.z;
        if (c.x + h.x > hi.x) hi.x = c.x + h.x;
        if (c.y + h.y > hi.y) hi.y = c.y + h.y;
        if (c.z + h.z > hi.z) hi.z = c.z + h.z;
    }
    // The empty box when nothing was included.
    PZAABBTreeBox GetBox() const
    {
        PZAABBTreeBox box;
        if (any)
            box.Set(PZBoundingBox(lo, hi));
        return box;
    }
};

// A node of the descents below with its depth.
struct NodeAtDepth
{
    const PZAABBTreeNode* node;
    int depth;
};

// Walks every node reachable from root (children after their parent, left before right).
template <class Visit>
bool ForEachNode(const PZAABBTreeNode* root, Visit&& visit)
{
    if (!root)
        return true;
    PZAABBStack<NodeAtDepth> pending;
    if (!pending.Push({root, 1}))
        return false;
    while (!pending.IsEmpty())
    {
        const NodeAtDepth at = pending.Pop();
        visit(at.node, at.depth);
        if (at.node->type != PZ_AABB_INTERNAL)
            continue;
        const auto* internal = static_cast<const PZAABBTreeNodeInternal*>(at.node);
        if ((internal->right && !pending.Push({internal->right, at.depth + 1})) ||
            (internal->left && !pending.Push({internal->left, at.depth + 1})))
            return false;
    }
    return true;
}

// The relative transforms of two placed trees: m12 carries the other tree's local coordinates
// into this tree's frame (other local -> world by t2, world -> this local by t1^-1; points are
// row vectors, so t2 acts first), m21 the opposite way.
bool RelativeTransform(const PZMatrix4& t1, const PZMatrix4& t2, PZMatrix4& m12)
{
    PZMatrix4 inverse;
    if (!t1.GetInverse(inverse))
        return false;
    m12 = t2 * inverse;
    return true;
}
}   // namespace

// ================================================================================================
// Node box

namespace
{
// Centre and half extent of lo..hi. Halves first: (hi - lo) overflows for huge coordinates, the
// halves do not. Rounding may leave centre -+ half a hair inside lo..hi; the half extent then
// grows by ulps until the box holds both ends again, so a node box always holds what it stands for.
void SetAxis(float lo, float hi, float& centre, float& half)
{
    half = hi * 0.5f - lo * 0.5f;
    centre = lo + half;
    for (int k = 0; k < 4 && half >= 0 && (centre - half > lo || centre + half < hi); ++k)
        half = std::nextafter(half, std::numeric_limits<float>::infinity());
}

// Slack for comparing sums of centres and radii: a few roundings of the largest magnitude
// involved, so boxes that touch are never told apart by rounding.
inline float Slack(float a, float b, float c) { return 8 * FLT_EPSILON * (std::fabs(a) + std::fabs(b) + c); }
}   // namespace

void PZAABBTreeBox::Set(const PZBoundingBox& box)
{
    SetAxis(box.min.x, box.max.x, center.x, halfExtents.x);
    SetAxis(box.min.y, box.max.y, center.y, halfExtents.y);
    SetAxis(box.min.z, box.max.z, center.z, halfExtents.z);
}

void PZAABBTreeBox::GetBoundingBox(PZBoundingBox& out) const
{
    out.min.Set(center.x - halfExtents.x, center.y - halfExtents.y, center.z - halfExtents.z);
    out.max.Set(center.x + halfExtents.x, center.y + halfExtents.y, center.z + halfExtents.z);
}

void PZAABBTreeBox::Include(const PZAABBTreeBox& other)
{
    if (IsEmpty())
    {
        *this = other;
        return;
    }
    MinMax both;
    both.Include(*this);
    both.Include(other);
    *this = both.GetBox();
}

int PZAABBTreeBox::GetLongestAxis() const
{
    const PZVector& h = halfExtents;
    if ((h.x > h.y && h.x > h.z) || (h.x == h.y && h.x > h.z))
        return 0;
    if (h.y > h.x && h.y > h.z)
        return 1;
    return 2;
}

float PZAABBTreeBox::GetMaxHalfExtent() const
{
    return std::max(halfExtents.x, std::max(halfExtents.y, halfExtents.z));
}

bool PZAABBTreeBox::Contains(const PZVector& p) const
{
    const PZVector& c = center;
    const PZVector& h = halfExtents;
    return c.x - h.x <= p.x && p.x <= c.x + h.x && c.y - h.y <= p.y && p.y <= c.y + h.y && c.z - h.z <= p.z &&
           p.z <= c.z + h.z;
}

bool PZAABBTreeBox::Overlaps(const PZAABBTreeBox& other) const
{
    const auto axis = [](float c1, float h1, float c2, float h2) {
        const float radii = h1 + h2;
        return std::fabs(c1 - c2) <= radii + Slack(c1, c2, radii);
    };
    return axis(center.x, halfExtents.x, other.center.x, other.halfExtents.x) &&
           axis(center.y, halfExtents.y, other.center.y, other.halfExtents.y) &&
           axis(center.z, halfExtents.z, other.center.z, other.halfExtents.z);
}

bool PZAABBTreeBox::Overlaps(const PZAABBTreeBox& other, const PZMatrix4& m) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    PZVector c = other.center;
    c.TransformPoint(m);
    const PZVector d(c.x - center.x, c.y - center.y, c.z - center.z);
    // Rows 0..2 of m are the other box's axes in this frame.
    const float* r[3] = {m.GetRow(0), m.GetRow(1), m.GetRow(2)};
    const float oh[3] = {other.halfExtents.x, other.halfExtents.y, other.halfExtents.z};
    const float th[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    const float dd[3] = {d.x, d.y, d.z};
    // The carried centre and the products below round; the slack keeps touching boxes together.
    const float scale = std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + std::fabs(center.x) +
                        std::fabs(center.y) + std::fabs(center.z);
    // This box's axes: the other box's radius is the sum of its half extents times |r[k][a]|.
    for (int a = 0; a < 3; ++a)
    {
        const float radius = oh[0] * std::fabs(r[0][a]) + oh[1] * std::fabs(r[1][a]) + oh[2] * std::fabs(r[2][a]);
        if (std::fabs(dd[a]) > th[a] + radius + Slack(scale, 0, th[a] + radius))
            return false;
    }
    // The other box's carried axes r[k].
    for (int k = 0; k < 3; ++k)
    {
        const float* axis = r[k];
        const float distance = std::fabs(dd[0] * axis[0] + dd[1] * axis[1] + dd[2] * axis[2]);
        const float mine = th[0] * std::fabs(axis[0]) + th[1] * std::fabs(axis[1]) + th[2] * std::fabs(axis[2]);
        float theirs = 0;
        for (int j = 0; j < 3; ++j)
            theirs += oh[j] * std::fabs(r[j][0] * axis[0] + r[j][1] * axis[1] + r[j][2] * axis[2]);
        const float length = std::fabs(axis[0]) + std::fabs(axis[1]) + std::fabs(axis[2]);
        if (distance > mine + theirs + Slack(scale * length, 0, mine + theirs))
            return false;
    }
    return true;
}

// ================================================================================================
// Base tree

PZAABBTree::PZAABBTree() { SetClassName("PZAABBTree"); }

PZAABBTree::~PZAABBTree()
{
    DeleteHierarchy();
    DeleteLeaves();
}

void PZAABBTree::Reset()
{
    DeleteHierarchy();
    DeleteLeaves();
}

void PZAABBTree::DeleteHierarchy()
{
    // Internal nodes and groups belong to the hierarchy; leaves belong to the leaves array.
    if (m_root && m_root->type != PZ_AABB_LEAF)
    {
        PZAABBStack<PZAABBTreeNode*> pending;
        PZAABBTreeNode* node = m_root;
        for (;;)
        {
            if (node->type == PZ_AABB_INTERNAL)
            {
                auto* internal = static_cast<PZAABBTreeNodeInternal*>(node);
                PZAABBTreeNode* children[2] = {internal->left, internal->right};
                delete internal;
                node = nullptr;
                for (PZAABBTreeNode* child : children)
                {
                    if (!child || child->type == PZ_AABB_LEAF)
                        continue;
                    if (!node)
                        node = child;
                    else if (!pending.Push(child))
                        node = child;   // cannot wait: leaks this one subtree's neighbour rather than crash
                }
            }
            else
            {
                delete node;
                node = nullptr;
            }
            if (!node)
            {
                if (pending.IsEmpty())
                    break;
                node = pending.Pop();
            }
        }
    }
    m_root = nullptr;
}

void PZAABBTree::DeleteLeaves()
{
    for (int i = 0; m_leaves && i < m_numLeaves; ++i)
        if (m_leaves[i])
            DestroyLeaf(m_leaves[i]);
    delete[] m_leaves;
    m_leaves = nullptr;
    m_numLeaves = 0;
    for (int b = 0; b < m_leafBlocks.GetCount(); ++b)
        PZFree(m_leafBlocks[b].base);
    m_leafBlocks.SetSize(0);
    m_leavesMade = 0;
}

void* PZAABBTree::AllocateLeafMemory(size_t bytes)
{
    const int last = m_leafBlocks.GetCount() - 1;
    if (last < 0 || m_leafBlocks[last].used + bytes > m_leafBlocks[last].size)
    {
        // Blocks for the leaves still to come, 256 leaves at most: a small tree stays small, and
        // the few leaves a grouped tree keeps pin little memory once the other blocks are freed.
        const long long remaining = std::max<long long>(m_numLeaves - m_leavesMade, 1);
        const size_t size = bytes * size_t(std::min<long long>(remaining, 256));
        char* base = static_cast<char*>(PZMalloc(size));
        if (!base)
            return nullptr;
        if (m_leafBlocks.Add(LeafBlock{base, 0, size}) < 0)
        {
            PZFree(base);
            return nullptr;
        }
    }
    LeafBlock& block = m_leafBlocks[m_leafBlocks.GetCount() - 1];
    void* memory = block.base + block.used;
    block.used += bytes;
    ++m_leavesMade;
    return memory;
}

void PZAABBTree::FreeUnusedLeafBlocks()
{
    const int count = m_leafBlocks.GetCount();
    if (count == 0)
        return;
    LeafBlock* blocks = m_leafBlocks.GetData();
    std::sort(blocks, blocks + count, [](const LeafBlock& a, const LeafBlock& b) { return a.base < b.base; });
    // A block stays while any leaf in it is still in the leaves array (marked in its used
    // count); a kept block is closed afterwards (used = size), no leaf is taken from it again.
    for (int b = 0; b < count; ++b)
        blocks[b].used = 0;
    for (int i = 0; i < m_numLeaves; ++i)
    {
        const char* leaf = reinterpret_cast<const char*>(m_leaves[i]);
        if (!leaf)
            continue;
        LeafBlock* at = std::upper_bound(blocks, blocks + count, leaf, [](const char* p, const LeafBlock& block) {
            return p < block.base;
        });
        if (at != blocks)
            (at - 1)->used = 1;
    }
    int kept = 0;
    for (int b = 0; b < count; ++b)
    {
        if (blocks[b].used)
            blocks[kept++] = LeafBlock{blocks[b].base, blocks[b].size, blocks[b].size};
        else
            PZFree(blocks[b].base);
    }
    m_leafBlocks.SetSize(kept);
}

bool PZAABBTree::AllocateLeaves(int n, const PZString& location)
{
    DeleteLeaves();
    if (n <= 0)
        return true;
    m_leaves = new (std::nothrow) PZAABBTreeNodeLeaf*[size_t(n)]();
    if (!m_leaves)
        return SetAllocationError(location);
    m_numLeaves = n;
    return true;
}

int PZAABBTree::GetNodeSize(const PZAABBTreeNode* node) const
{
    switch (node->type)
    {
    case PZ_AABB_INTERNAL:
        return int(sizeof(PZAABBTreeNodeInternal));
    case PZ_AABB_LEAF_GROUP:
        return int(sizeof(PZAABBTreeNodeLeafGroup)) +
               4 * static_cast<const PZAABBTreeNodeLeafGroup*>(node)->leafIndices.GetCount();
    default:
        return int(sizeof(PZAABBTreeNodeLeaf));
    }
}

bool PZAABBTree::IntersectLeaves(const PZAABBTreeNode*, const PZAABBTreeNode*, const PZMatrix4&, PZVectorArray*)
{
    return true;
}

bool PZAABBTree::IntersectBoxLeaf(const PZAABBTreeBox& box, const PZAABBTreeNode* leaf, const PZMatrix4& m)
{
    ++m_boxTests;
    return box.Overlaps(leaf->box, m);
}

PZAABBTreeNodeLeafGroup* PZAABBTree::CreateLeafGroup(int first, int last)
{
    auto* group = new (std::nothrow) PZAABBTreeNodeLeafGroup();
    if (!group)
        return nullptr;
    const int count = last - first + 1;
    if (!group->leafIndices.Alloc(count, -1, true))
    {
        delete group;
        return nullptr;
    }
    MinMax box;
    int* indices = group->leafIndices.GetData();
    for (int k = 0; k < count; ++k)
    {
        PZAABBTreeNodeLeaf*& leaf = m_leaves[first + k];
        box.Include(m_buildBoxes ? m_buildBoxes[first + k] : leaf->box);
        indices[k] = leaf->leafIndex;
        DestroyLeaf(leaf);
        leaf = nullptr;
    }
    group->box = box.GetBox();
    std::sort(indices, indices + count);
    return group;
}

// A child over leaves first..last with their union box: the leaf itself, a leaf group, or a new
// internal node (isNew) whose range still has to be split. Null when a node cannot be made.
PZAABBTreeNode* PZAABBTree::MakeChild(int first, int last, const PZAABBTreeBox& box, bool* isNew)
{
    *isNew = false;
    if (first >= last)
        return m_leaves[first];
    if (m_createLeafGroups && last - first + 1 < m_leafGroupThreshold)
        return CreateLeafGroup(first, last);
    auto* node = new (std::nothrow) PZAABBTreeNodeInternal();
    if (!node)
        return nullptr;
    node->box = box;
    *isNew = true;
    return node;
}

bool PZAABBTree::Split(PZAABBTreeNodeInternal* root)
{
    struct Range
    {
        PZAABBTreeNodeInternal* node;
        int first, last;
    };
    PZAABBStack<Range> pending;
    if (!pending.Push({root, 0, m_numLeaves - 1}))
        return false;
    while (!pending.IsEmpty())
    {
        const Range range = pending.Pop();
        const PZAABBTreeBox& box = range.node->box;
        const int axis = box.GetLongestAxis();
        const float split = Axis(box.center, axis);
        // The partition also gathers the two sides' boxes, so no level reads its leaves twice.
        MinMax left, right;
        int i = range.last, j = range.first;
        while (j < i)
        {
                const PZAABBTreeBox& leafBox = m_buildBoxes[j];
            if (split <= Axis(leafBox.center, axis))
            {
                right.Include(leafBox);
                std::swap(m_buildBoxes[j], m_buildBoxes[i]);
                std::swap(m_leaves[j], m_leaves[i--]);
            }
            else
            {
                left.Include(leafBox);
                ++j;
            }
        }
        left.Include(m_buildBoxes[i]);   // where the ends met: not compared, stays left
        // All on one side (equal centres, or a NaN split value): the middle index.
        if (i == range.first || i == range.last)
        {
            i = range.first + (range.last - range.first) / 2;
            left = MinMax();
            right = MinMax();
            for (int k = range.first; k <= range.last; ++k)
                (k <= i ? left : right).Include(m_buildBoxes[k]);
        }
        bool leftIsNew = false, rightIsNew = false;
        range.node->left = MakeChild(range.first, i, left.GetBox(), &leftIsNew);
        if (!range.node->left)
            return false;
        range.node->right = MakeChild(i + 1, range.last, right.GetBox(), &rightIsNew);
        if (!range.node->right)
            return false;
        // The left range is split first, as a recursive build would.
        if (rightIsNew && !pending.Push({static_cast<PZAABBTreeNodeInternal*>(range.node->right), i + 1, range.last}))
            return false;
        if (leftIsNew && !pending.Push({static_cast<PZAABBTreeNodeInternal*>(range.node->left), range.first, i}))
            return false;
    }
    return true;
}

bool PZAABBTree::BuildTree()
{
    PZTraceTimer timer("PZAABBTree::BuildTree()");
    DeleteHierarchy();
    DeleteLeaves();
    if (!CreateLeaves())
    {
        DeleteLeaves();
        return false;
    }
    timer.PrintLap("Create leaves", true);
    if (m_numLeaves == 0)
        return true;
    MinMax global;
    for (int i = 0; i < m_numLeaves; ++i)
        global.Include(m_leaves[i]->box);
    timer.PrintLap("Compute global BB", true);
    if (m_numLeaves == 1)
    {
        m_root = m_leaves[0];
        return true;
    }
    // The leaves' boxes side by side while the build runs: every partition streams through them
    // instead of visiting leaves scattered over memory (one cache miss per leaf and level).
    m_buildBoxes = static_cast<PZAABBTreeBox*>(PZMalloc(sizeof(PZAABBTreeBox) * size_t(m_numLeaves)));
    auto* root = m_buildBoxes ? new (std::nothrow) PZAABBTreeNodeInternal() : nullptr;
    bool built = root != nullptr;
    if (root)
    {
        for (int i = 0; i < m_numLeaves; ++i)
            m_buildBoxes[i] = m_leaves[i]->box;
        root->box = global.GetBox();
        m_root = root;
        built = Split(root);
    }
    PZFree(m_buildBoxes);
    m_buildBoxes = nullptr;
    timer.PrintLap("BuildTree:", true);
    if (!built)
    {
        // A half-built hierarchy has null children: nothing of it may be queried.
        DeleteHierarchy();
        DeleteLeaves();
        return SetAllocationError(PZ_LOCATION);
    }
    FreeUnusedLeafBlocks();
    timer.PrintMilliseconds("Total:");
    if (PZTraceTimer::IsEnabled())
        timer.Print("Tree size: %g MB", GetTreeSize() * 1e-6);
    return true;
}

int PZAABBTree::GetTreeSize() const
{
    long long bytes = 0;
    ForEachNode(m_root, [&](const PZAABBTreeNode* node, int) { bytes += GetNodeSize(node); });
    return int(std::min<long long>(bytes, INT_MAX));
}

bool PZAABBTree::GetBoundingBox(PZBoundingBox& out) const
{
    if (!m_root)
        return false;
    m_root->box.GetBoundingBox(out);
    return true;
}

int PZAABBTree::GetHeight() const
{
    int height = 0;
    ForEachNode(m_root, [&](const PZAABBTreeNode*, int depth) { height = std::max(height, depth); });
    return height;
}

PZString PZAABBTree::GetStatistics() const
{
    int minDepth = INT_MAX, maxDepth = 0;
    long long sum = 0;
    ForEachNode(m_root, [&](const PZAABBTreeNode* node, int depth) {
        if (node->type == PZ_AABB_INTERNAL)
            return;
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
        sum += depth;
    });
    if (!m_root)
        minDepth = 0;
    const int average = m_numLeaves > 0 ? int(sum / m_numLeaves) : 0;
    const int ideal = m_numLeaves > 1 ? int(std::ceil(std::log2(double(m_numLeaves)))) : 0;
    PZBoundingBox box;
    GetBoundingBox(box);
    PZString text = PZString::FromFormat("Tree size: %d\n", GetTreeSize());
    text += PZString::FromFormat("Num leaves: %d\n", GetNumLeaves());
    text += PZString::FromFormat("Tree height: Min: %d - Max: %d - Avg: %d - Ideal: %d\n", minDepth, maxDepth,
                                 average, ideal);
    text += PZString::FromFormat("Bounding box: %g %g %g -> %g %g %g", box.min.x, box.min.y, box.min.z, box.max.x,
                                 box.max.y, box.max.z);
    return text;
}

bool PZAABBTree::FindLeaves(const PZVector& point, PZAABBTreeNodeList& out) const
{
    VisitLeavesAt(point, [&](const PZAABBTreeNode* node) {
        out.Add(const_cast<PZAABBTreeNode*>(node));
        return false;
    });
    return out.GetCount() > 0;
}

// ---- tree against tree ----

bool PZAABBTree::Traverse(PZAABBTree& other, const PZMatrix4& m12, const PZMatrix4& m21, PZAABBTreeNodeList* mine,
                          PZAABBTreeNodeList* others, bool firstOnly)
{
    struct Pair
    {
        const PZAABBTreeNode* a;
        const PZAABBTreeNode* b;
    };
    if (!m_root || !other.m_root)
        return false;
    PZAABBStack<Pair> pending;
    pending.Push({m_root, other.m_root});
    bool found = false;
    while (!pending.IsEmpty())
    {
        const Pair pair = pending.Pop();
        const PZAABBTreeNode* a = pair.a;
        const PZAABBTreeNode* b = pair.b;
        ++m_boxTests;
        if (!a->box.Overlaps(b->box, m12))
            continue;
        const bool aEnds = a->EndsDescent(), bEnds = b->EndsDescent();
        if (aEnds && bEnds)
        {
            ++m_leafTests;
            if (!IntersectLeaves(a, b, m12, nullptr))
                continue;
            if (firstOnly)
                return true;
            if (mine->Add(const_cast<PZAABBTreeNode*>(a)) < 0 || others->Add(const_cast<PZAABBTreeNode*>(b)) < 0)
                return SetAllocationError(PZ_LOCATION);
            found = true;
            continue;
        }
        bool descendOther;
        if (!aEnds && bEnds)
        {
            ++m_boxLeafTests;
            if (!IntersectBoxLeaf(a->box, b, m12))
                continue;
            descendOther = false;
        }
        else if (aEnds)
        {
            ++m_boxLeafTests;
            if (!IntersectBoxLeaf(b->box, a, m21))
                continue;
            descendOther = true;
        }
        else
            descendOther = b->box.GetMaxHalfExtent() > a->box.GetMaxHalfExtent();
        // Right pushed first so the left child is visited first.
        const bool pushed =
            descendOther
                ? pending.Push({a, static_cast<const PZAABBTreeNodeInternal*>(b)->right}) &&
                      pending.Push({a, static_cast<const PZAABBTreeNodeInternal*>(b)->left})
                : pending.Push({static_cast<const PZAABBTreeNodeInternal*>(a)->right, b}) &&
                      pending.Push({static_cast<const PZAABBTreeNodeInternal*>(a)->left, b});
        if (!pushed)
            return SetAllocationError(PZ_LOCATION);
    }
    return found;
}

bool PZAABBTree::Intersect(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2, PZAABBTreeNodeList& mine,
                           PZAABBTreeNodeList& others)
{
    PZMatrix4 m12, m21;
    if (!RelativeTransform(t1, t2, m12) || !RelativeTransform(t2, t1, m21))
        return false;
    return Traverse(other, m12, m21, &mine, &others, false);
}

bool PZAABBTree::IsIntersecting(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2)
{
    PZMatrix4 m12, m21;
    if (!RelativeTransform(t1, t2, m12) || !RelativeTransform(t2, t1, m21))
        return false;
    return Traverse(other, m12, m21, nullptr, nullptr, true);
}

bool PZAABBTree::IntersectBruteForce(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2,
                                     PZAABBTreeNodeList& mine, PZAABBTreeNodeList& others)
{
    PZMatrix4 m12;
    if (!RelativeTransform(t1, t2, m12))
        return false;
    for (int i = 0; i < m_numLeaves; ++i)
        for (int k = 0; k < other.m_numLeaves; ++k)
        {
            PZAABBTreeNodeLeaf* a = m_leaves[i];
            PZAABBTreeNodeLeaf* b = other.m_leaves[k];
            // Leaves absorbed by a group are gone; brute force compares leaves only.
            if (!a || !b)
                continue;
            ++m_leafTests;
            if (!IntersectLeaves(a, b, m12, nullptr))
                continue;
            if (mine.Add(a) < 0 || others.Add(b) < 0)
                return SetAllocationError(PZ_LOCATION);
        }
    return mine.GetCount() > 0;
}

bool PZAABBTree::ComputeIntersectionSegments(const PZAABBTreeNodeList& mine, const PZAABBTreeNodeList& others,
                                             const PZMatrix4& t1, const PZMatrix4& t2, PZVectorArray& points)
{
    if (mine.GetCount() != others.GetCount())
        return false;
    PZMatrix4 m;
    if (!RelativeTransform(t1, t2, m))
        return points.GetCount() > 0;
    PZVectorArray local;
    for (int k = 0; k < mine.GetCount(); ++k)
    {
        local.SetCount(0);
        if (!IntersectLeaves(mine[k], others[k], m, &local))
            continue;
        local.TransformPoints(t1);
        if (!points.AddGrow(local))
            return SetAllocationError(PZ_LOCATION);
    }
    return points.GetCount() > 0;
}

// ================================================================================================
// FEM part tree

PZAABBFEMPartElementsTree::PZAABBFEMPartElementsTree()
{
    SetClassName("PZAABBFEMElementsTree");
    SetCreateLeafGroups(true);
}

namespace
{
// The element's node list when it fits the connectivity and every node is in the node set;
// false for anything read from a file that does not fit (such an element can hold no point).
bool FittingNodes(const PZDataFEMElements& elements, int i, const PZNodes& nodes, const int*& indices, int& count)
{
    count = elements.GetNumElementNodes(i);
    indices = elements.GetElementNodes(i);
    const PZIntArray& connects = elements.GetConnects();
    const long long start = indices - connects.GetData();
    if (count <= 0 || start < 0 || start + count > connects.GetCount())
        return false;
    const unsigned numNodes = unsigned(nodes.GetNumNodes());
    for (int k = 0; k < count; ++k)
        if (unsigned(indices[k]) >= numNodes)
            return false;
    return true;
}

// The element's box; the empty box for an element that does not fit. Inline min and max: the
// build of a large part spends much of its time here.
PZAABBTreeBox ElementBox(const PZDataFEMElements& elements, int i, const PZNodes& nodes)
{
    const int* indices;
    int count;
    if (!FittingNodes(elements, i, nodes, indices, count))
        return PZAABBTreeBox();
    const PZVector* xyz = nodes.GetCoordinates().GetData();
    const float inf = std::numeric_limits<float>::infinity();
    PZVector lo(inf, inf, inf), hi(-inf, -inf, -inf);
    for (int k = 0; k < count; ++k)
    {
        const PZVector& p = xyz[indices[k]];
        lo.x = p.x < lo.x ? p.x : lo.x;
        lo.y = p.y < lo.y ? p.y : lo.y;
        lo.z = p.z < lo.z ? p.z : lo.z;
        hi.x = p.x > hi.x ? p.x : hi.x;
        hi.y = p.y > hi.y ? p.y : hi.y;
        hi.z = p.z > hi.z ? p.z : hi.z;
    }
    return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z ? PZAABBTreeBox(PZBoundingBox(lo, hi)) : PZAABBTreeBox();
}

// Whether the element's node box holds the point: a cheap first look before the exact test,
// which decides (it checks the element against its arrays too, so a tree queried after its part
// changed reads nothing outside them).
bool ElementBoxHolds(const PZDataFEMElements& elements, int i, const PZNodes& nodes, const PZVector& p)
{
    const int* indices;
    int count;
    if (!FittingNodes(elements, i, nodes, indices, count))
        return false;
    const PZVector* xyz = nodes.GetCoordinates().GetData();
    bool below[3] = {false, false, false}, above[3] = {false, false, false};
    for (int k = 0; k < count; ++k)
    {
        const PZVector& q = xyz[indices[k]];
        below[0] |= q.x <= p.x, above[0] |= q.x >= p.x;
        below[1] |= q.y <= p.y, above[1] |= q.y >= p.y;
        below[2] |= q.z <= p.z, above[2] |= q.z >= p.z;
    }
    return below[0] && above[0] && below[1] && above[1] && below[2] && above[2];
}

bool ElementHoldsPoint(const PZDataFEMPart* part, int element, const PZVector& point)
{
    const PZDataFEMElements& elements = *part->GetElements();
    const PZNodes& nodes = *part->GetNodes();
    return element >= 0 && element < elements.GetNumElements() && ElementBoxHolds(elements, element, nodes, point) &&
           elements.IsPointInElement(element, point, nodes, nullptr);
}
}   // namespace

bool PZAABBFEMPartElementsTree::CreateLeaves()
{
    const PZDataFEMElements* elements = m_part ? m_part->GetElements() : nullptr;
    const PZNodes* nodes = m_part ? m_part->GetNodes() : nullptr;
    const int count = elements ? elements->GetNumElements() : 0;
    if (count <= 0)
        return true;
    const PZString location = PZ_LOCATION;
    if (!AllocateLeaves(count, location))
        return false;
    for (int i = 0; i < count; ++i)
    {
        auto* leaf = NewLeaf<PZAABBTreeNodeLeaf>();
        if (!leaf)
            return SetAllocationError(location);
        leaf->leafIndex = i;
        if (nodes)
            leaf->box = ElementBox(*elements, i, *nodes);
        SetLeaf(i, leaf);
    }
    return true;
}

bool PZAABBFEMPartElementsTree::FindElement(const PZVector& point, int& element) const
{
    if (!m_part || !m_part->GetElements() || !m_part->GetNodes())
        return false;
    return VisitLeavesAt(point, [&](const PZAABBTreeNode* node) {
        if (node->type == PZ_AABB_LEAF)
        {
            const int i = static_cast<const PZAABBTreeNodeLeaf*>(node)->leafIndex;
            if (!ElementHoldsPoint(m_part, i, point))
                return false;
            element = i;
            return true;
        }
        const PZIntArray& indices = static_cast<const PZAABBTreeNodeLeafGroup*>(node)->leafIndices;
        for (int k = 0; k < indices.GetCount(); ++k)
            if (ElementHoldsPoint(m_part, indices[k], point))
            {
                element = indices[k];
                return true;
            }
        return false;
    });
}

// ================================================================================================
// Tree over several FEM parts

PZAABBFEMElementsTree::PZAABBFEMElementsTree() { SetClassName("PZAABBFEMElementsTree"); }

PZAABBFEMElementsTree::~PZAABBFEMElementsTree() { m_parts.SetSize(0); }

void PZAABBFEMElementsTree::Reset()
{
    PZAABBTree::Reset();
    m_parts.SetSize(0);
}

bool PZAABBFEMElementsTree::AddPart(PZDataFEMPart* part) { return m_parts.Add(part) >= 0; }

int PZAABBFEMElementsTree::GetNodeSize(const PZAABBTreeNode* node) const
{
    return node->type == PZ_AABB_LEAF ? int(sizeof(PZAABBTreeNodeFEMElementLeaf)) : PZAABBTree::GetNodeSize(node);
}

bool PZAABBFEMElementsTree::CreateLeaves()
{
    // A group keeps element indices only, which cannot name their part: this tree never groups.
    SetCreateLeafGroups(false);
    long long total = 0;
    for (int p = 0; p < m_parts.GetCount(); ++p)
        if (m_parts[p] && m_parts[p]->GetElements())
            total += m_parts[p]->GetNumElements();
    if (total <= 0)
        return true;
    const PZString location = PZ_LOCATION;
    if (total > INT_MAX)
        return SetAllocationError(location);
    if (!AllocateLeaves(int(total), location))
        return false;
    int next = 0;
    for (int p = 0; p < m_parts.GetCount(); ++p)
    {
        PZDataFEMPart* part = m_parts[p];
        const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
        const PZNodes* nodes = part ? part->GetNodes() : nullptr;
        for (int i = 0; elements && i < elements->GetNumElements(); ++i)
        {
            auto* leaf = NewLeaf<PZAABBTreeNodeFEMElementLeaf>();
            if (!leaf)
                return SetAllocationError(location);
            leaf->leafIndex = i;
            leaf->part = part;
            if (nodes)
                leaf->box = ElementBox(*elements, i, *nodes);
            SetLeaf(next++, leaf);
        }
    }
    return true;
}

bool PZAABBFEMElementsTree::FindElement(const PZVector& point, int& element, PZDataFEMPart*& part) const
{
    return VisitLeavesAt(point, [&](const PZAABBTreeNode* node) {
        const auto* leaf = dynamic_cast<const PZAABBTreeNodeFEMElementLeaf*>(node);
        if (!leaf || !leaf->part || !leaf->part->GetElements() || !leaf->part->GetNodes() ||
            !ElementHoldsPoint(leaf->part, leaf->leafIndex, point))
            return false;
        element = leaf->leafIndex;
        part = leaf->part;
        return true;
    });
}
