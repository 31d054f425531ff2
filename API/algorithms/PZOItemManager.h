// The common shape of a frame set's visualisation-item managers (cut planes, iso surfaces, cut
// surfaces, particle traces): a list of settings records and a parallel list of part-attribute
// records, item IDs and default names, the current item, the range operations (an index or -1
// for every item), the set filter handed to each item, the modification counters that make
// frames recompute an item, and the synchronisation of a frame's displayed items with the list.
// The rules are written here once; each kind adds its own record fields, its template and its
// property group.
// Cost: two pointers per item; searches walk the list; a new ID sorts nothing (one pass).
#pragma once

#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/files/PZOProperties.h"

class PZFrameSet;
class PZPropertyGroupAPI;

// What every visualisation item's settings carry. Every setter stores a value that differs from
// the stored one and then adds 1 to the modification count, the only change signal between the
// manager and the frames; an equal value counts nothing. Copies carry the count.
class PZItemSettings : public PZObject
{
public:
    int GetID() const { return m_id; }
    bool SetID(int id) { return Change(m_id, id); }
    const PZString& GetName() const { return m_name; }
    bool SetName(const PZString& name);
    int GetModificationCount() const { return m_modificationCount; }
    void IncrementModificationCount() { ++m_modificationCount; }
    bool IsVisiblePartsOnly() const { return m_visiblePartsOnly; }
    bool SetVisiblePartsOnly(bool on) { return Change(m_visiblePartsOnly, on); }
    const PZIntPair& GetMapScalarResultID() const { return m_scalarResultID; }
    bool SetMapScalarResultID(const PZIntPair& id) { return Change(m_scalarResultID, id); }
    const PZIntPair& GetContourResultID() const { return m_contourResultID; }
    bool SetContourResultID(const PZIntPair& id) { return Change(m_contourResultID, id); }
    const PZIntPair& GetMapVectorResultID() const { return m_vectorResultID; }
    bool SetMapVectorResultID(const PZIntPair& id) { return Change(m_vectorResultID, id); }
    // The intersection takes an element when (element flags AND mask) equals value; one change
    // when either differs.
    bool SetElementFilter(PZubyte mask, PZubyte value);
    void GetElementFilter(PZubyte& mask, PZubyte& value) const { mask = m_filterMask, value = m_filterValue; }
    int GetFilterMask() const { return m_filterMask; }
    int GetFilterValue() const { return m_filterValue; }

    // The fields above compared as the settings' equality does (count, ID and name first).
    bool CommonFieldsEqual(const PZItemSettings& other) const;

protected:
    template <class T> bool Change(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        ++m_modificationCount;
        return true;
    }

private:
    int m_id = -1;
    PZString m_name;
    int m_modificationCount = 0;
    bool m_visiblePartsOnly = false;
    PZIntPair m_scalarResultID{-1, -1};
    PZIntPair m_contourResultID{-1, -1};
    PZIntPair m_vectorResultID{-1, -1};
    PZubyte m_filterMask = 0;
    PZubyte m_filterValue = 0;
};

class PZItemManagerBase : public PZObject
{
public:
    // nameFormat: the default name of an item with a blank name, given the item's ID;
    // templateName: the name new items take from the template.
    PZItemManagerBase(const char* nameFormat, const char* templateName = "");
    ~PZItemManagerBase() override;
    PZItemManagerBase(const PZItemManagerBase&) = delete;
    PZItemManagerBase& operator=(const PZItemManagerBase&) = delete;

    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    int GetNumItems() const { return m_items.GetCount(); }
    PZItemSettings* GetItemSettings(int index) const { return m_items[index]; }
    PZFrameSetPartAttributes* GetPartAttributes(int index) const { return m_records[index]; }

    // A new item from the template (or from the current item when asked and there is one) with
    // the ID (-1: the smallest free ID from 0); its part colour is the default colour of the
    // count before the addition. It becomes current. -1 for an ID in use (no error) or after an
    // allocation failure (reported, nothing added).
    int Add(int id, bool copyFromCurrent);
    // Index -1 removes every item. Removing the current item makes the item now at its index
    // current (the new last one when it was last), or none when the list is empty.
    void Remove(int index);
    bool RemoveByID(int id);
    void RemoveAll() { Remove(-1); }
    int FindIndex(int id) const { return m_items.FindByID(id); }
    int GetItemID(int index) const { return m_items[index]->GetID(); }
    void SetItemID(int index, int id) { m_items[index]->SetID(id); }
    const PZString& GetName(int index) const { return m_items[index]->GetName(); }
    void SetName(int index, const PZString& name) { m_items[index]->SetName(name); }

    int GetCurrentID() const { return m_currentID; }
    // -1 or an existing ID; false (nothing changes) for any other.
    bool SetCurrentID(int id);
    int GetCurrentIndex() const { return m_currentID < 0 ? -1 : FindIndex(m_currentID); }
    void SetCurrentIndex(int index);

    // -1: 0..count-1 (0..-1 when empty); a valid index: that index; anything else false.
    bool GetIndexRange(int index, int& first, int& last) const;
    // Calls f(settings, attributes) for each item of the range; nothing for a bad index.
    template <class F> void ForEachInRange(int index, F f) const
    {
        int first, last;
        if (GetIndexRange(index, first, last))
            for (int i = first; i <= last; ++i)
                f(*m_items[i], *m_records[i]);
    }
    void Touch(int index)
    {
        ForEachInRange(index, [](PZItemSettings& s, PZFrameSetPartAttributes&) { s.IncrementModificationCount(); });
    }
    void SetMapScalarResultID(int index, const PZIntPair& id);
    void SetContourResultID(int index, const PZIntPair& id);
    void SetMapVectorResultID(int index, const PZIntPair& id);
    const PZIntPair& GetMapScalarResultID(int index) const { return m_items[index]->GetMapScalarResultID(); }
    const PZIntPair& GetContourResultID(int index) const { return m_items[index]->GetContourResultID(); }
    const PZIntPair& GetMapVectorResultID(int index) const { return m_items[index]->GetMapVectorResultID(); }
    // The first index whose pair equals the argument, -1 if none.
    int FindByMapScalarResult(const PZIntPair& id) const;
    int FindByContourResult(const PZIntPair& id) const;
    int FindByMapVectorResult(const PZIntPair& id) const;
    // Clear the array, add every defined ID uniquely; return the count.
    virtual int CollectScalarResultIDs(PZIntPairArray& ids) const;
    virtual int CollectVectorResultIDs(PZIntPairArray& ids) const;

    // Raises every item's modification count (only the visible-parts-only items when asked).
    void RefreshItems(bool visiblePartsOnly);
    void SetElementFilter(PZubyte mask, PZubyte value);

    // A blank name (empty or only white space) becomes the kind's default name with the ID.
    void NameIfBlank(int index);

    // How every kind applies its group to the item at an index: the name is cleared (a change
    // whenever there was one, so the frames recompute the item), each property found in the
    // kind's table {id, apply(targets..., property)} is applied, unknown IDs are ignored, and a
    // blank name becomes the default name. Always true.
    // How every kind's group starts: the class type with contexts (frame set ID, item ID); false
    // for a bad index or when the contexts cannot be allocated.
    bool StartGroup(int index, PZPropertyGroupAPI& group, int classType, int frameSetID) const;

    template <class Table, class... Targets>
    bool ApplyGroupTable(int index, const PZPropertyGroup& group, const Table& table, Targets&... targets)
    {
        m_items[index]->SetName(PZString());
        for (int i = 0; i < group.GetNumProperties(); ++i)
        {
            const PZPropertyValue* p = group.GetProperty(i);
            for (const auto& entry : table)
                if (p && p->GetID() == entry.id)
                    entry.apply(targets..., *p);
        }
        NameIfBlank(index);
        return true;
    }

protected:
    // The kind's records: a new settings record or attribute record copied from another of the
    // kind (null when it cannot be allocated), and the templates new items start from.
    virtual PZItemSettings* NewSettings(const PZItemSettings& from) const;
    virtual PZFrameSetPartAttributes* NewPartAttributes(const PZFrameSetPartAttributes& from) const;
    virtual const PZItemSettings& GetTemplateSettings() const { return m_templateSettings; }
    virtual const PZFrameSetPartAttributes& GetTemplatePartAttributes() const { return m_templateAttributes; }
    // Adds every defined ID of the list (one of the settings' pair getters) to ids.
    void AddDefinedIDs(PZIntPairArray& ids, const PZIntPair& (PZItemSettings::*pair)() const) const;
    int FindByPair(const PZIntPair& id, const PZIntPair& (PZItemSettings::*pair)() const) const;

    // Visible, lit, fringes and vectors on: how a new surface item shows its parts.
    static void SetItemAttributeDefaults(PZFrameSetPartAttributes& attributes);

private:
    const char* m_nameFormat;
    PZFrameSet* m_frameSet = nullptr;
    int m_currentID = -1;
    PZAIP<PZItemSettings*, PZANRC<PZItemSettings*>> m_items;
    PZAEX<PZFrameSetPartAttributes*, PZANRC<PZFrameSetPartAttributes*>> m_records;
    PZItemSettings m_templateSettings;
    PZFrameSetPartAttributes m_templateAttributes;
};

// A frame's displayed items kept in step with a manager's list: afterwards displays[i] shows
// item i, existing objects reused (moved when their item moved), new ones made by make(), the
// rest deleted. False when the array could not grow (it then holds what it held, maybe
// reordered, and the frame tries again on its next update).
template <class Array, class Make>
bool PZSynchronizeDisplayedItems(Array& displays, const PZItemManagerBase& manager, Make make)
{
    const int n = manager.GetNumItems();
    if (displays.GetCount() < n && !displays.SetSize(n))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const int id = manager.GetItemSettings(i)->GetID();
        if (displays[i] && displays[i]->GetID() == id)
            continue;
        if (displays[i] && !displays.InsertAt(i, nullptr))
            return false;
        int found = -1;
        for (int k = i + 1; k < displays.GetCount() && found < 0; ++k)
            if (displays[k] && displays[k]->GetID() == id)
                found = k;
        if (found >= 0)
        {
            displays[i] = displays[found];
            displays[found] = nullptr;
        }
        else
            displays[i] = make();
    }
    displays.SetSize(n);
    return true;
}

// The first index from start whose displayed item has that ID; -1 if none.
template <class Array> int PZFindDisplayedItem(const Array& displays, int id, int start)
{
    for (int i = start < 0 ? 0 : start; i < displays.GetCount(); ++i)
        if (displays[i] && displays[i]->GetID() == id)
            return i;
    return -1;
}
