#include "postprocessor/model/ModelList.h"

#include <new>
#include <vector>

ModelListEntry* ModelList::Make(int kind, int modelId, const PZString& name, int nodeCount, int elementCount)
{
    auto* entry = new (std::nothrow) ModelListEntry;
    if (!entry)
        return nullptr;
    entry->kind = kind;
    entry->modelId = modelId;
    entry->name = name;
    entry->nodeCount = nodeCount;
    entry->elementCount = elementCount;
    return entry;
}

bool ModelList::Index(ModelListEntry* entry)
{
    try
    {
        m_byId.emplace(entry->modelId, entry);
        m_byName.emplace(std::string(~entry->name.ToTrimmed().ToUpper()), entry);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        m_byId.erase(entry->modelId);
        return false;
    }
}

int ModelList::AddRoot(int kind, int modelId, const PZString& name, int nodeCount, int elementCount)
{
    if (Find(modelId))
        return 3;
    ModelListEntry* entry = Make(kind, modelId, name, nodeCount, elementCount);
    if (!entry)
        return 0;
    if (m_roots.Add(entry) < 0)
    {
        delete entry;
        return 0;
    }
    if (!Index(entry))
    {
        m_roots.RemoveAt(m_roots.GetCount() - 1, 1, true);
        return 0;
    }
    return 1;
}

int ModelList::AddChild(int kind, int parentId, int modelId, const PZString& name, int nodeCount, int elementCount)
{
    ModelListEntry* parent = Find(parentId);
    if (!parent)
        return 2;
    if (Find(modelId))
        return 3;
    ModelListEntry* entry = Make(kind, modelId, name, nodeCount, elementCount);
    if (!entry)
        return 0;
    if (parent->children.Add(entry) < 0)
    {
        delete entry;
        return 0;
    }
    if (!Index(entry))
    {
        parent->children.RemoveAt(parent->children.GetCount() - 1, 1, true);
        return 0;
    }
    return 1;
}

ModelListEntry* ModelList::Find(int modelId) const
{
    const auto it = m_byId.find(modelId);
    return it == m_byId.end() ? nullptr : it->second;
}

bool ModelList::Before(const ModelListEntry* a, const ModelListEntry* b) const
{
    // Depth-first walk until either is met.
    std::vector<const ModelListEntry*> stack;
    for (int i = m_roots.GetCount() - 1; i >= 0; --i)
        stack.push_back(m_roots[i]);
    while (!stack.empty())
    {
        const ModelListEntry* e = stack.back();
        stack.pop_back();
        if (e == a)
            return true;
        if (e == b)
            return false;
        for (int i = e->children.GetCount() - 1; i >= 0; --i)
            stack.push_back(e->children[i]);
    }
    return false;
}

bool ModelList::FindIDByName(const PZString& text, int* modelId) const
{
    const auto [first, last] = m_byName.equal_range(std::string(~text));
    const ModelListEntry* found = nullptr;
    for (auto it = first; it != last; ++it)
        if (!found || Before(it->second, found))
            found = it->second;
    if (found && modelId)
        *modelId = found->modelId;
    return found != nullptr;
}

void ModelList::RemoveAll()
{
    m_roots.SetSize(0);
    m_byId.clear();
    m_byName.clear();
}
