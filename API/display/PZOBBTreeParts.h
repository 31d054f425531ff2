// The polygon tree over display parts and face sets, for tree-against-tree queries. It sits with
// the display model because its leaves are display parts; the tree itself and the element tree of
// FEM parts sit beneath it, in the data model (data/PZOBBTree.h).
#pragma once

#include "API/core/PZOArray.h"
#include "API/data/PZOBBTree.h"

class PZIFS;
class PZNodes;
class PZPart;
class PZVectorArray;
struct PZMatrix4;

// Polygons of display parts (mode 1) or of face sets with their node sets (mode 2), for
// tree-against-tree queries with the triangle tests.
class PZAABBPartTree : public PZAABBTree
{
public:
    explicit PZAABBPartTree(int mode);
    ~PZAABBPartTree() override;

    void Reset() override;
    bool CreateLeaves() override;
    int GetNodeSize(const PZAABBTreeNode* node) const override;
    bool IntersectLeaves(const PZAABBTreeNode* a, const PZAABBTreeNode* b, const PZMatrix4& m,
                         PZVectorArray* points) override;
    bool IntersectBoxLeaf(const PZAABBTreeBox& box, const PZAABBTreeNode* leaf, const PZMatrix4& m) override;

    int GetMode() const { return m_mode; }
    bool AddPart(PZPart* part);
    bool AddIFS(PZIFS* ifs, PZNodes* nodes);

    bool GetLeafPolygons(const PZAABBTreeNodeList* leaves, PZVectorArray& points, PZIntArray& starts);
    bool GetLeafNodes(const PZAABBTreeNodeList& leaves, PZVectorArray& points);
    void RemoveDuplicateLeaves(PZAABBTreeNodeList& leaves);

private:
    // The polygon's node indices, count and node set; false for a node that is no leaf of this
    // tree or a polygon that does not fit its node set.
    bool GetPolygon(const PZAABBTreeNode* node, const int*& indices, int& count, const PZNodes*& nodes) const;
    const PZIFS* GetLeafIFS(const PZAABBTreeNode* node) const;

    int32_t m_mode;
    PZOArray<PZPart*> m_parts;
    PZOArray<PZIFS*> m_faceSets;
    PZOArray<PZNodes*> m_nodeSets;
};
