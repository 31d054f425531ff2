#include "postprocessor/database/ResultAttributeTree.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOArray.h"

#include <new>

namespace
{

struct RootRow
{
    int position;
    int key;
    const char* name;
};
// In member order: nodal, element, result point, surface result point, element average.
constexpr RootRow kRoots[] = {{3, -100, "Nodal"},
                              {2, -200, "Element"},
                              {0, -300, "Result Point"},
                              {1, -400, "Result Point"},
                              {4, -500, "Element average"}};

ResultAttributeNode* MakeNode(int level, int value, int key, const PZString& name, const PZString& info)
{
    auto* node = new (std::nothrow) ResultAttributeNode;
    if (node)
    {
        node->level = level;
        node->value = value;
        node->key = key;
        node->name = name;
        node->info = info;
    }
    return node;
}

}  // namespace

int ResultAttributeTree::RootOf(int position)
{
    for (int r = 0; r < kRootCount; ++r)
        if (kRoots[r].position == position)
            return r;
    return -1;
}

int ResultAttributeTree::AddAttribute(int position, int value, int key, const PZString& name, const PZString& info)
{
    const int root = RootOf(position);
    if (root < 0)
        return 0;
    if (Find(key))
        return 3;
    if (!m_roots[root])
    {
        m_roots[root] = MakeNode(0, 0, kRoots[root].key, PZString(kRoots[root].name), PZString());
        if (!m_roots[root])
            return 0;
    }
    ResultAttributeNode* node = MakeNode(1, value, key, name, info);
    if (!node)
        return 0;
    const int at = m_roots[root]->children.Add(node);
    if (at < 0)
    {
        delete node;
        return 0;
    }
    try
    {
        m_byKey.emplace(key, node);
    }
    catch (const std::bad_alloc&)
    {
        m_roots[root]->children.RemoveAt(at, 1, true);
        return 0;
    }
    return 1;
}

int ResultAttributeTree::AddComponent(int value, int parentKey, int key, const PZString& name, const PZString& info)
{
    ResultAttributeNode* parent = Find(parentKey);
    if (!parent)
        return 2;
    if (Find(key))
        return 3;
    ResultAttributeNode* node = MakeNode(parent->level + 1, value, key, name, info);
    if (!node)
        return 0;
    int at = 0;
    while (at < parent->children.GetCount() && parent->children[at]->key <= key)
        ++at;
    if (!parent->children.InsertAt(at, node))
    {
        delete node;
        return 0;
    }
    try
    {
        m_byKey.emplace(key, node);
    }
    catch (const std::bad_alloc&)
    {
        parent->children.RemoveAt(at, 1, true);
        return 0;
    }
    return 1;
}

ResultAttributeNode* ResultAttributeTree::Find(int key) const
{
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : it->second;
}

bool ResultAttributeTree::Fill(const PZYarroResultCase* record, const YarroDisplayedDatabase* manager)
{
    if (!record || record->IsDeleted())
        return false;
    for (int position = 0; position <= 4; ++position)
    {
        PZIntArray attributes;
        record->GetAvailableAttributes(position, &attributes);
        for (int a = 0; a < attributes.GetCount(); ++a)
        {
            const int attribute = attributes[a];
            const int attributeKey = PackResultKey(record->GetID(), position, attribute, 93);
            AddAttribute(position, 0, attributeKey,
                         manager ? manager->GetAttributeName(attribute) : PZString(GetAttributeName(attribute)),
                         PZString());
            PZIntArray components;
            record->GetAvailableComponents(position, attribute, &components);
            for (int c = 0; c < components.GetCount(); ++c)
                AddComponent(0, attributeKey, PackResultKey(record->GetID(), position, attribute, components[c]),
                             manager ? manager->GetComponentName(attribute, components[c])
                                     : PZString(GetComponentName(components[c])),
                             PZString());
        }
    }
    return true;
}

void ResultAttributeTree::Clear()
{
    for (ResultAttributeNode*& root : m_roots)
    {
        delete root;
        root = nullptr;
    }
    m_byKey.clear();
}
