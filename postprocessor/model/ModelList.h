// The model list of the display state: the superelement tree with each model's display name,
// node and element counts and kind flag (1 for the top entry and for models with sub-models),
// as the database window shows it and "model select" matches names against it.
//
// An id index and a name index beside the tree make the duplicate checks and name lookups
// constant-time, with the answers of the depth-first searches (the first entry in that order).
// Cost: one small record per model plus two hash entries.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

#include <string>
#include <unordered_map>

class ModelListEntry
{
public:
    PZString name;
    int modelId = -1;
    int nodeCount = 0;
    int elementCount = 0;
    int kind = 0;
    PZAEX<ModelListEntry*, PZANRC<ModelListEntry*>> children;

    int GetNumChildren() const { return children.GetCount(); }
    ModelListEntry* GetChild(int i) const { return i >= 0 && i < children.GetCount() ? children[i] : nullptr; }
};

class ModelList
{
public:
    // 1 appended; 3 when the id is in the tree already; 0 when memory runs out.
    int AddRoot(int kind, int modelId, const PZString& name, int nodeCount, int elementCount);
    // 1 appended under the parent; 2 without an entry of the parent id; 3 and 0 as AddRoot.
    int AddChild(int kind, int parentId, int modelId, const PZString& name, int nodeCount, int elementCount);
    ModelListEntry* Find(int modelId) const;
    // The first entry (depth first) whose trimmed, upper-cased name equals the text as given.
    bool FindIDByName(const PZString& text, int* modelId = nullptr) const;
    int GetCount() const { return m_roots.GetCount(); }
    ModelListEntry* GetEntry(int i) const { return i >= 0 && i < m_roots.GetCount() ? m_roots[i] : nullptr; }
    void RemoveAll();

private:
    ModelListEntry* Make(int kind, int modelId, const PZString& name, int nodeCount, int elementCount);
    // Indexes the new entry; false when memory runs out.
    bool Index(ModelListEntry* entry);
    // The depth-first position of an entry, for the name index's first-match answer.
    bool Before(const ModelListEntry* a, const ModelListEntry* b) const;

    PZAEX<ModelListEntry*, PZANRC<ModelListEntry*>> m_roots;
    std::unordered_map<int, ModelListEntry*> m_byId;
    // Entries by trimmed, upper-cased name; an id can be added under an earlier root later, so
    // each name keeps every entry and the first in depth-first order answers.
    std::unordered_multimap<std::string, ModelListEntry*> m_byName;
};
