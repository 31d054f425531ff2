// The element set list of the display state: the sets of the active viewport's models, each
// with its superelement, numbered name ("<n>: <name>"), set ID, description and kind (1 made by
// the program, 0 read from the database). The set commands find sets by name through it.
//
// Indexes beside the entries (by set ID, by numbered name and by the name part after the first
// ':') make adding and the exact lookups constant-time, so a database with tens of thousands of
// sets fills in linear time; answers are those of a search in list order.
// Cost: one record and three hash entries per set.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

#include <string>
#include <unordered_map>

class ElementSetListEntry
{
public:
    PZString superelementName;
    PZString numberedName;
    int setId = -1;
    PZString description;
    int kind = 0;
};

class ElementSetList
{
public:
    // 1 appended; 3 when the set ID is listed already (the first entry stays); 0 without memory.
    int Add(int kind, const PZString& superelementName, int setId, const PZString& numberedName,
            const PZString& description);
    ElementSetListEntry* Find(int setId) const;
    // In order: the numbered name equal to the text; for "<n>: <name>" the entry whose name part
    // equals <name>; a text without ':' equal to an entry's name part; the first numbered name
    // containing the text. All trimmed and upper-cased. Null when none.
    ElementSetListEntry* FindByName(const PZString& text) const;
    int GetCount() const { return m_entries.GetCount(); }
    ElementSetListEntry* GetEntry(int i) const { return i >= 0 && i < m_entries.GetCount() ? m_entries[i] : nullptr; }
    void RemoveAll();
    // The set IDs as the database window lists them: grouped by superelement name (exact, groups
    // in the order of their first set), inside a group by the upper-cased numbered name from its
    // first ':' on (the whole name when ':' is its first character or missing). One pass with a
    // sort per group.
    void GetSetDisplayOrder(PZIntArray& order) const;

private:
    using Index = std::unordered_map<std::string, int>;
    // The first position recorded for the key answers.
    static ElementSetListEntry* Lookup(const Index& index, const std::string& key,
                                       const PZAEX<ElementSetListEntry*, PZANRC<ElementSetListEntry*>>& entries);

    PZAEX<ElementSetListEntry*, PZANRC<ElementSetListEntry*>> m_entries;
    std::unordered_map<int, int> m_byId;
    Index m_byNumberedName;
    Index m_byNamePart;
};

// The part after the first ':' of a numbered set name, trimmed and upper-cased; the whole
// (trimmed, upper-cased) text without ':'.
std::string SetNamePart(const PZString& numberedName);
