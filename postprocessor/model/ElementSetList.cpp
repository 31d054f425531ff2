#include "postprocessor/model/ElementSetList.h"

#include <algorithm>
#include <vector>

#include <new>

namespace
{

std::string Key(const PZString& text)
{
    return std::string(~text.ToTrimmed().ToUpper());
}

}  // namespace

std::string SetNamePart(const PZString& numberedName)
{
    const int colon = numberedName.Find(':');
    if (colon < 0)
        return std::string();
    return Key(numberedName.Mid(colon + 1));
}

int ElementSetList::Add(int kind, const PZString& superelementName, int setId, const PZString& numberedName,
                        const PZString& description)
{
    if (m_byId.count(setId))
        return 3;
    auto* entry = new (std::nothrow) ElementSetListEntry;
    if (!entry)
        return 0;
    entry->kind = kind;
    entry->superelementName = superelementName;
    entry->setId = setId;
    entry->numberedName = numberedName;
    entry->description = description;
    const int position = m_entries.Add(entry);
    if (position < 0)
    {
        delete entry;
        return 0;
    }
    try
    {
        m_byId.emplace(setId, position);
        m_byNumberedName.emplace(Key(numberedName), position);
        m_byNamePart.emplace(SetNamePart(numberedName), position);
    }
    catch (const std::bad_alloc&)
    {
        m_byId.erase(setId);
        m_entries.RemoveAt(position, 1, true);
        return 0;
    }
    return 1;
}

ElementSetListEntry* ElementSetList::Find(int setId) const
{
    const auto it = m_byId.find(setId);
    return it == m_byId.end() ? nullptr : m_entries[it->second];
}

ElementSetListEntry* ElementSetList::Lookup(const Index& index, const std::string& key,
                                            const PZAEX<ElementSetListEntry*, PZANRC<ElementSetListEntry*>>& entries)
{
    const auto it = index.find(key);
    return it == index.end() ? nullptr : entries[it->second];
}

ElementSetListEntry* ElementSetList::FindByName(const PZString& text) const
{
    const std::string wanted = Key(text);
    if (ElementSetListEntry* entry = Lookup(m_byNumberedName, wanted, m_entries))
        return entry;
    const size_t colon = wanted.find(':');
    if (colon != std::string::npos)
    {
        // "<n>: <name>" finds the set of that name whatever its number now is.
        if (!PZString(wanted.substr(0, colon).c_str()).IsBlank())
            if (ElementSetListEntry* entry = Lookup(m_byNamePart, SetNamePart(PZString(wanted.c_str())), m_entries))
                return entry;
    }
    else if (!wanted.empty())
    {
        // A bare name equal to a set's name part finds that set before any set whose name
        // merely contains it.
        if (ElementSetListEntry* entry = Lookup(m_byNamePart, wanted, m_entries))
            return entry;
    }
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (Key(m_entries[i]->numberedName).find(wanted) != std::string::npos)
            return m_entries[i];
    return nullptr;
}

void ElementSetList::RemoveAll()
{
    m_entries.SetSize(0);
    m_byId.clear();
    m_byNumberedName.clear();
    m_byNamePart.clear();
}

void ElementSetList::GetSetDisplayOrder(PZIntArray& order) const
{
    order.SetCount(0);
    struct Member
    {
        std::string key;
        int setId;
    };
    std::vector<std::vector<Member>> groups;
    std::unordered_map<std::string, size_t> groupOf;
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        const ElementSetListEntry* entry = m_entries[i];
        if (!entry)
            continue;
        const auto [at, added] = groupOf.try_emplace(std::string(~entry->superelementName), groups.size());
        if (added)
            groups.emplace_back();
        std::string key(~entry->numberedName.ToUpper());
        if (const size_t colon = key.find(':'); colon != std::string::npos && colon > 0)
            key.erase(0, colon);
        groups[at->second].push_back({std::move(key), entry->setId});
    }
    for (std::vector<Member>& group : groups)
    {
        std::stable_sort(group.begin(), group.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
        for (const Member& member : group)
            order.AddGrow(member.setId);
    }
}
