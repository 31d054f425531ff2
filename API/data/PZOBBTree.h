// Axis-aligned bounding-box trees: a binary hierarchy of boxes over leaves (FEM elements, or
// polygons of display parts and face sets) that finds the leaves containing a point, and the
// leaf pairs of two trees that overlap, without testing every leaf.
//
// The build splits each range of leaves at the centre of its box's longest axis, in place on
// the leaves array, and falls back to the middle index when every leaf lands on one side. Build,
// descent and deletion keep their own stack instead of recursing, because a graded mesh can make
// the tree nearly as deep as it has leaves. Small ranges may become one leaf-group node (the FEM
// part tree does this), which keeps a large part's tree small: the group stores 4-byte indices
// instead of one node per element.
//
// Cost at scale (n leaves): the build is O(n log n) for balanced data (O(n^2) for a chain that
// peels one leaf per level), with a transient 40 bytes per leaf node (taken from blocks), 8 per
// leaves-array entry and 24 per leaf for the boxes the partitions stream through; a FEM part tree
// with leaf groups keeps about 8 bytes per element for the leaves array, 4 for the group indices
// and a few for the group and internal nodes (about 25 bytes per element in all for a block of
// hexahedra, 60-85 at the build's peak). A point query descends only through boxes that hold
// the point. Tree-against-tree queries cost the pairs of overlapping boxes they reach.
// Trees do not watch their inputs: whoever changes the nodes or elements rebuilds the tree.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOVector.h"

#include <cstring>
#include <new>

struct PZBoundingBox;
struct PZMatrix4;
class PZDataFEMPart;
class PZIFS;
class PZNodes;
class PZPart;
class PZVectorArray;

// A node box as centre and half extents; empty while the x half extent is negative.
struct PZAABBTreeBox
{
    PZVector center;
    PZVector halfExtents{-1e30f, -1e30f, -1e30f};

    PZAABBTreeBox() = default;
    explicit PZAABBTreeBox(const PZBoundingBox& box) { Set(box); }
    void Set(const PZBoundingBox& box);
    void GetBoundingBox(PZBoundingBox& out) const;

    bool IsEmpty() const { return halfExtents.x < 0; }
    // The smallest box around both; an empty box becomes a copy of the other.
    void Include(const PZAABBTreeBox& other);
    // x, y or z; ties with z (and three-way ties) give z.
    int GetLongestAxis() const;
    float GetMaxHalfExtent() const;
    // Faces included; a point with a NaN coordinate is in no box.
    bool Contains(const PZVector& p) const;
    bool Overlaps(const PZAABBTreeBox& other) const;
    // Overlap with a box of another frame carried into this one by m (points are row vectors):
    // the three axes of each box are tested, the nine edge-edge axes are not, so a few separate
    // boxes pass; no overlapping pair is rejected.
    bool Overlaps(const PZAABBTreeBox& other, const PZMatrix4& m) const;
};

// Node type codes: 1 leaf, 2 internal, 3 leaf group. Queries tell nodes apart by these only.
enum PZAABBTreeNodeType : PZubyte
{
    PZ_AABB_NODE = 0,
    PZ_AABB_LEAF = 1,
    PZ_AABB_INTERNAL = 2,
    PZ_AABB_LEAF_GROUP = 3,
};

class PZAABBTreeNode
{
public:
    explicit PZAABBTreeNode(PZubyte nodeType = PZ_AABB_NODE) : type(nodeType) {}
    virtual ~PZAABBTreeNode() = default;
    // Leaves and leaf groups end a descent; only internal nodes have children.
    bool EndsDescent() const { return type != PZ_AABB_INTERNAL; }

    PZubyte type;
    PZAABBTreeBox box;
};

class PZAABBTreeNodeInternal : public PZAABBTreeNode
{
public:
    PZAABBTreeNodeInternal() : PZAABBTreeNode(PZ_AABB_INTERNAL) {}

    PZAABBTreeNode* left = nullptr;
    PZAABBTreeNode* right = nullptr;
};

class PZAABBTreeNodeLeaf : public PZAABBTreeNode
{
public:
    PZAABBTreeNodeLeaf() : PZAABBTreeNode(PZ_AABB_LEAF) {}

    int32_t leafIndex = -1;   // element or polygon index
};

class PZAABBTreeNodeLeafGroup : public PZAABBTreeNode
{
public:
    PZAABBTreeNodeLeafGroup() : PZAABBTreeNode(PZ_AABB_LEAF_GROUP) {}

    PZIntArray leafIndices;   // ascending
};

class PZAABBTreeNodeFEMElementLeaf : public PZAABBTreeNodeLeaf
{
public:
    PZDataFEMPart* part = nullptr;   // not owned
};

class PZAABBTreeNodePartLeaf : public PZAABBTreeNodeLeaf
{
public:
    PZPart* part = nullptr;   // not owned
};

class PZAABBTreeNodeIFSLeaf : public PZAABBTreeNodeLeaf
{
public:
    PZIFS* ifs = nullptr;       // not owned
    PZNodes* nodes = nullptr;   // not owned
};

// Leaves or leaf groups found by a query, in the order found (not owned).
using PZAABBTreeNodeList = PZOArray<PZAABBTreeNode*>;

class PZAABBTree : public PZObject, public PZErrorBase
{
public:
    PZAABBTree();
    ~PZAABBTree() override;
    PZAABBTree(const PZAABBTree&) = delete;
    PZAABBTree& operator=(const PZAABBTree&) = delete;

    // ---- slots ----
    // Deletes the hierarchy and all leaves.
    virtual void Reset();
    // Fills the leaves array (AllocateLeaves, then one leaf per item); false on failure.
    virtual bool CreateLeaves() = 0;
    // Bytes of one node as laid out here (a group adds 4 per index).
    virtual int GetNodeSize(const PZAABBTreeNode* node) const;
    // Whether two leaves (boxes already overlapping) hit; b is carried into a's frame by m. With
    // points, the crossing segments' end points are appended. Here: true.
    virtual bool IntersectLeaves(const PZAABBTreeNode* a, const PZAABBTreeNode* b, const PZMatrix4& m,
                                 PZVectorArray* points);
    // Whether a box of this frame and a leaf carried in by m overlap. Here: the two boxes.
    virtual bool IntersectBoxLeaf(const PZAABBTreeBox& box, const PZAABBTreeNode* leaf, const PZMatrix4& m);
    // One node for the leaves first..last: their indices ascending, the leaves deleted.
    virtual PZAABBTreeNodeLeafGroup* CreateLeafGroup(int first, int last);

    // ---- building and state ----
    // Rebuilds from the leaves CreateLeaves makes. A failed build leaves the tree empty.
    bool BuildTree();
    int GetNumLeaves() const { return m_numLeaves; }
    int GetTreeSize() const;
    bool GetBoundingBox(PZBoundingBox& out) const;
    PZString GetStatistics() const;
    // Root, nodes and height for benchmarks and tests.
    const PZAABBTreeNode* GetRoot() const { return m_root; }
    int GetHeight() const;

    void SetCreateLeafGroups(bool on) { m_createLeafGroups = on; }
    bool GetCreateLeafGroups() const { return m_createLeafGroups; }
    void SetLeafGroupThreshold(int threshold) { m_leafGroupThreshold = threshold; }
    int GetLeafGroupThreshold() const { return m_leafGroupThreshold; }

    int GetNumLeafTests() const { return m_leafTests; }
    int GetNumBoxTests() const { return m_boxTests; }
    int GetNumBoxLeafTests() const { return m_boxLeafTests; }

    // ---- queries ----
    // Appends every leaf or leaf group whose box holds the point, left to right; true when the
    // list is not empty afterwards.
    bool FindLeaves(const PZVector& point, PZAABBTreeNodeList& out) const;
    // Calls visit(node) for each leaf or leaf group whose box holds the point, left to right,
    // until it returns true; true when it did.
    template <class Visit>
    bool VisitLeavesAt(const PZVector& point, Visit&& visit) const;

    // Tree against tree, this one placed by t1 and the other by t2. Pairs go to the two lists
    // (entry k of each forms pair k); a leaf group ends the descent like a leaf.
    bool Intersect(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2, PZAABBTreeNodeList& mine,
                   PZAABBTreeNodeList& others);
    bool IsIntersecting(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2);
    bool IntersectBruteForce(PZAABBTree& other, const PZMatrix4& t1, const PZMatrix4& t2, PZAABBTreeNodeList& mine,
                             PZAABBTreeNodeList& others);
    bool ComputeIntersectionSegments(const PZAABBTreeNodeList& mine, const PZAABBTreeNodeList& others,
                                     const PZMatrix4& t1, const PZMatrix4& t2, PZVectorArray& points);

protected:
    // The leaves array for n leaves, all null; number of leaves = n. False (allocation error
    // with the caller's location) when it cannot be made.
    bool AllocateLeaves(int n, const PZString& location);
    // A leaf for the leaves array, taken from the tree's leaf blocks (null when a block cannot
    // be allocated). Leaves come in blocks rather than one allocation each: a million leaves
    // cost no allocator overhead, and the blocks whose leaves all went into groups are handed
    // back in one piece after the build.
    template <class Leaf>
    Leaf* NewLeaf()
    {
        void* memory = AllocateLeafMemory(sizeof(Leaf));
        return memory ? new (memory) Leaf() : nullptr;
    }
    PZAABBTreeNodeLeaf* GetLeaf(int i) const { return m_leaves[i]; }
    void SetLeaf(int i, PZAABBTreeNodeLeaf* leaf) { m_leaves[i] = leaf; }

    int m_leafTests = 0;
    int m_boxTests = 0;
    int m_boxLeafTests = 0;

private:
    struct LeafBlock
    {
        char* base;
        size_t used;
        size_t size;
    };

    void* AllocateLeafMemory(size_t bytes);
    static void DestroyLeaf(PZAABBTreeNodeLeaf* leaf) { leaf->~PZAABBTreeNodeLeaf(); }
    void FreeUnusedLeafBlocks();
    bool Split(PZAABBTreeNodeInternal* root);
    PZAABBTreeNode* MakeChild(int first, int last, const PZAABBTreeBox& box, bool* isNew);
    void DeleteHierarchy();
    void DeleteLeaves();
    bool Traverse(PZAABBTree& other, const PZMatrix4& m12, const PZMatrix4& m21, PZAABBTreeNodeList* mine,
                  PZAABBTreeNodeList* others, bool firstOnly);

    PZAABBTreeNodeLeaf** m_leaves = nullptr;
    int32_t m_numLeaves = 0;
    PZOArray<LeafBlock> m_leafBlocks;
    int32_t m_leavesMade = 0;   // since AllocateLeaves: sizes the next block
    PZAABBTreeBox* m_buildBoxes = nullptr;   // while Split runs: entry k is the box of leaves[k]
    PZAABBTreeNode* m_root = nullptr;
    bool m_createLeafGroups = false;
    int32_t m_leafGroupThreshold = 33;
};

// The element search tree of one FEM part: leaf groups on, threshold 33.
class PZAABBFEMPartElementsTree : public PZAABBTree
{
public:
    PZAABBFEMPartElementsTree();

    bool CreateLeaves() override;

    void SetPart(PZDataFEMPart* part) { m_part = part; }
    PZDataFEMPart* GetPart() const { return m_part; }
    // The first element in tree order (lowest index within a group) that holds the point.
    bool FindElement(const PZVector& point, int& element) const;

private:
    PZDataFEMPart* m_part = nullptr;
};

// Elements of several FEM parts; answers with the element and its part.
class PZAABBFEMElementsTree : public PZAABBTree
{
public:
    PZAABBFEMElementsTree();
    ~PZAABBFEMElementsTree() override;

    void Reset() override;
    bool CreateLeaves() override;
    int GetNodeSize(const PZAABBTreeNode* node) const override;

    bool AddPart(PZDataFEMPart* part);
    bool FindElement(const PZVector& point, int& element, PZDataFEMPart*& part) const;

private:
    PZOArray<PZDataFEMPart*> m_parts;
};

// ---------------------------------------------------------------------------------------------

// A stack of plain records that starts in place and grows on the heap; Push fails only when the
// heap cannot grow.
template <class T, int InPlace = 64>
class PZAABBStack
{
public:
    PZAABBStack() = default;
    ~PZAABBStack()
    {
        if (m_data != m_inPlace)
            PZFree(m_data);
    }
    PZAABBStack(const PZAABBStack&) = delete;
    PZAABBStack& operator=(const PZAABBStack&) = delete;

    bool Push(const T& item)
    {
        if (m_count == m_capacity && !Grow())
            return false;
        m_data[m_count++] = item;
        return true;
    }
    T Pop() { return m_data[--m_count]; }
    bool IsEmpty() const { return m_count == 0; }

private:
    bool Grow()
    {
        const size_t capacity = m_capacity * 2;
        T* data = static_cast<T*>(m_data == m_inPlace ? PZMalloc(capacity * sizeof(T))
                                                      : PZRealloc(m_data, capacity * sizeof(T)));
        if (!data)
            return false;
        if (m_data == m_inPlace)
            std::memcpy(static_cast<void*>(data), m_inPlace, sizeof(m_inPlace));
        m_data = data;
        m_capacity = capacity;
        return true;
    }

    T m_inPlace[InPlace];
    T* m_data = m_inPlace;
    size_t m_count = 0;
    size_t m_capacity = InPlace;
};

template <class Visit>
bool PZAABBTree::VisitLeavesAt(const PZVector& point, Visit&& visit) const
{
    if (!m_root || !m_root->box.Contains(point))
        return false;
    PZAABBStack<const PZAABBTreeNode*> pending;
    const PZAABBTreeNode* node = m_root;
    for (;;)
    {
        if (node->EndsDescent())
        {
            if (visit(node))
                return true;
            if (pending.IsEmpty())
                return false;
            node = pending.Pop();
            continue;
        }
        const auto* internal = static_cast<const PZAABBTreeNodeInternal*>(node);
        const bool inLeft = internal->left->box.Contains(point);
        const bool inRight = internal->right->box.Contains(point);
        if (inLeft && inRight)
        {
            // The left branch first; the right one waits.
            if (!pending.Push(internal->right))
                return false;   // only when the heap cannot hold one more pointer per level
            node = internal->left;
        }
        else if (inLeft || inRight)
            node = inLeft ? internal->left : internal->right;
        else if (pending.IsEmpty())
            return false;
        else
            node = pending.Pop();
    }
}
