// The common shape of a frame set's visualisation-item managers (cut planes, iso surfaces, cut
// surfaces, particle traces): a list of settings records and a parallel list of part-attribute
// records, item IDs and default names, the result references the items need, the set filter
// handed to each item, and the modification counters that make frames recompute an item.
// Each kind's own settings and displayed items join its file with its issue.
// Cost: two pointers per item; searches walk the list.
#pragma once

#include "core/PZOCompositeArrays.h"
#include "core/PZOObject.h"
#include "core/PZOString.h"
#include "core/PZOTemplateArray.h"
#include "core/PZOValueTypes.h"
#include "display/PZOFrameSetPartAttributes.h"

class PZFrameSet;

// What every visualisation item's settings carry.
class PZItemSettings : public PZObject
{
public:
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetModificationCount() const { return m_modificationCount; }
    void IncrementModificationCount() { ++m_modificationCount; }
    bool IsVisiblePartsOnly() const { return m_visiblePartsOnly; }
    void SetVisiblePartsOnly(bool on) { m_visiblePartsOnly = on; }
    const PZIntPair& GetScalarResultID() const { return m_scalarResultID; }
    void SetScalarResultID(const PZIntPair& id) { m_scalarResultID = id; }
    const PZIntPair& GetVectorResultID() const { return m_vectorResultID; }
    void SetVectorResultID(const PZIntPair& id) { m_vectorResultID = id; }
    void SetFilter(int mask, int value) { m_filterMask = mask, m_filterValue = value; }
    int GetFilterMask() const { return m_filterMask; }
    int GetFilterValue() const { return m_filterValue; }

private:
    int m_id = -1;
    PZString m_name;
    int m_modificationCount = 0;
    bool m_visiblePartsOnly = false;
    PZIntPair m_scalarResultID{-1, -1};
    PZIntPair m_vectorResultID{-1, -1};
    int m_filterMask = 0;
    int m_filterValue = 0;
};

class PZItemManagerBase : public PZObject
{
public:
    // nameFormat: the default name of an item with a blank name, given the item's ID.
    explicit PZItemManagerBase(const char* nameFormat) : m_nameFormat(nameFormat) {}
    ~PZItemManagerBase() override;
    PZItemManagerBase(const PZItemManagerBase&) = delete;
    PZItemManagerBase& operator=(const PZItemManagerBase&) = delete;

    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    int GetNumItems() const { return m_items.GetCount(); }
    PZItemSettings* GetItemSettings(int index) const { return m_items[index]; }
    PZFrameSetPartAttributes* GetPartAttributes(int index) const { return m_records[index]; }
    // Takes the settings; ID -1 takes the smallest free ID from 0, a blank name the default
    // name. Returns the index, -1 after an allocation failure (the settings are deleted).
    int AddItem(PZItemSettings* settings);
    void RemoveAll();
    // Raises every item's modification count (only the visible-parts-only items when asked).
    void RefreshItems(bool visiblePartsOnly);
    void SetFilter(int mask, int value);
    // Appends the result references the items need.
    bool GetResultIDs(PZIntPairArray& scalarIDs, PZIntPairArray& vectorIDs) const;
    // The first item that maps the scalar result, or -1.
    int FindItemByResult(const PZIntPair& resultID) const;

private:
    const char* m_nameFormat;
    PZFrameSet* m_frameSet = nullptr;
    PZAIP<PZItemSettings*, PZANRC<PZItemSettings*>> m_items;
    PZAEX<PZFrameSetPartAttributes*, PZANRC<PZFrameSetPartAttributes*>> m_records;
};
