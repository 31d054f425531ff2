// The result attribute tree of the display state: for the shown result case, which results
// exist, under five roots by position (nodal, element, result point, surface result point,
// element average), then attribute nodes (component 93 in their key), then components in
// ascending key order. The result tree view shows it and "result select" finds its names.
//
// A key index beside the tree makes the duplicate checks and Find constant-time (keys are
// unique in the tree, so the first match is the only one).
// Cost: one node and one hash entry per attribute and component.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

#include <unordered_map>

class YarroDisplayedDatabase;
class PZYarroResultCase;

class ResultAttributeNode
{
public:
    PZString name;
    int key = -1;
    PZString info;
    int value = 0;
    int level = 0;   // 0 root, 1 attribute, 2 component, 3 below a component
    PZAEX<ResultAttributeNode*, PZANRC<ResultAttributeNode*>> children;

    int GetNumChildren() const { return children.GetCount(); }
    ResultAttributeNode* GetChild(int i) const { return i >= 0 && i < children.GetCount() ? children[i] : nullptr; }
};

class ResultAttributeTree
{
public:
    ResultAttributeTree() = default;
    ResultAttributeTree(const ResultAttributeTree&) = delete;
    ResultAttributeTree& operator=(const ResultAttributeTree&) = delete;
    ~ResultAttributeTree() { Clear(); }

    // 1 appended under the position's root (made when missing); 3 when the key is in the tree;
    // 0 for a position outside 0..4 or when memory runs out.
    int AddAttribute(int position, int value, int key, const PZString& name, const PZString& info);
    // 1 inserted before the parent's first child of a greater key; 2 without the parent key;
    // 3 when the key is in the tree; 0 when memory runs out.
    int AddComponent(int value, int parentKey, int key, const PZString& name, const PZString& info);
    ResultAttributeNode* Find(int key) const;
    // Adds the record's available attributes and components (names through the manager, which
    // may be null: the result-name table then); false for no record or a removed one.
    bool Fill(const PZYarroResultCase* record, const YarroDisplayedDatabase* manager = nullptr);
    void Clear();

    ResultAttributeNode* GetNodalRoot() const { return m_roots[kNodal]; }
    ResultAttributeNode* GetElementRoot() const { return m_roots[kElement]; }
    ResultAttributeNode* GetResultPointRoot() const { return m_roots[kResultPoint]; }
    ResultAttributeNode* GetSurfaceResultPointRoot() const { return m_roots[kSurfaceResultPoint]; }
    ResultAttributeNode* GetElementAverageRoot() const { return m_roots[kElementAverage]; }
    // The other name of Find.
    ResultAttributeNode* FindNode(int key) const { return Find(key); }

private:
    enum Root
    {
        kNodal,
        kElement,
        kResultPoint,
        kSurfaceResultPoint,
        kElementAverage,
        kRootCount
    };
    // The root slot of a position 0..4; -1 outside.
    static int RootOf(int position);
    ResultAttributeNode* m_roots[kRootCount] = {};
    std::unordered_map<int, ResultAttributeNode*> m_byKey;
};
