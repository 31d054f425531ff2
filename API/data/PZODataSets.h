// Sets: named, numbered collections of items of one kind (nodes, elements) of the parts of a
// database, kept as ascending part-item keys without duplicates, with binary search, ordered
// insertion and set algebra; and the manager that owns the sets of one database, gives out IDs
// and counts changes so that display code can compare counts instead of being notified.
//
// Keys are stored by value (24 bytes each) in one contiguous array. Cost at scale: Find is a
// binary search; Add moves the later keys (O(n) per key: fill large sets by position and Sort);
// union, intersection and difference are single merges over both sets (O(n + m)); Sort is
// O(n log n). A set's name and description live in the database's metadata, not in the set.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZODatabaseAccess.h"

class PZDataFEMGeometry;
class PZDatabaseMetaData;
class PZDataSetManager;

// The order of set items: geometry ID, part ID, item index (signed), then the sub-item
// (unsigned); the frame values of the key take no part.
inline bool PZSetKeyLess(const PZPartItemKey& a, const PZPartItemKey& b)
{
    if (a.partIndex != b.partIndex)
        return a.partIndex < b.partIndex;
    if (a.partID != b.partID)
        return a.partID < b.partID;
    if (a.itemIndex != b.itemIndex)
        return a.itemIndex < b.itemIndex;
    return a.subItem < b.subItem;
}

class PZDataSet : public PZObject
{
public:
    static constexpr int kNodes = 1;
    static constexpr int kElements = 4;

    PZDataSet();
    PZDataSet(const PZDataSet& other);
    // Takes the other's ID and a copy of its items; the item type and the manager stay.
    PZDataSet& operator=(const PZDataSet& other);
    bool operator==(const PZDataSet& other) const;
    bool operator!=(const PZDataSet& other) const { return !(*this == other); }

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetItemType() const { return m_itemType; }
    // A different type empties the set.
    void SetItemType(int type);
    PZDataSetManager* GetManager() const { return m_manager; }
    void SetParent(PZDataSetManager* manager) { m_manager = manager; }
    PZDataSetManager* GetParent() const { return m_manager; }

    int GetNumItems() const { return m_items.GetCount(); }
    // Null outside the list.
    const PZPartItemKey* GetItem(int i) const;
    bool GetItemCopy(PZPartItemKey& key, int i) const;

    // From the set info with this set's ID in the database's metadata; empty without one.
    void GetName(PZString& name) const;
    void GetDescription(PZString& description) const;

    // False when an equal key is present or the key cannot be stored (set unchanged).
    bool Add(const PZPartItemKey& key);
    // Each key in order unless an equal key is present; the number added.
    int AddItems(const PZPartItemKey* keys, int count);
    int Find(const PZPartItemKey& key) const;
    int FindIndex(const PZPartItemKey& key, int first, int last) const;
    // Where key belongs in [first, last], or -1 when an equal key is there.
    int FindInsertIndex(const PZPartItemKey& key, int first, int last) const;
    bool Remove(const PZPartItemKey& key);
    bool RemoveAt(int i);
    void RemoveAllItems();

    // The set algebra gives what adding or removing item by item gives, in one merge.
    bool Union(const PZDataSet& other);
    void Intersect(const PZDataSet& other);
    void Subtract(const PZDataSet& other);
    void RemoveItems(const PZDataSet& other) { Subtract(other); }

    // Filling by position: size, store keys in any order, then Sort.
    bool SetNumItems(int n);
    bool SetItemAt(int i, const PZPartItemKey& key);
    // Ascending order; equal keys stored by position are kept once.
    void Sort();
    // Takes keys that are already in set order, each once (the set's former keys go to keys).
    void TakeSortedItems(PZOArray<PZPartItemKey>& keys);

    // For every listed state of the manager's database and every listed FEM model of it, the
    // model adds the items of this set's type of its parts (all, or partID) whose value of the
    // scalar result lies in the range. False without a database.
    bool AddItemsInRange(const PZIntPair& resultKey, const PZIntArray& stateIDs, const PZIntArray& modelIDs, int partID,
                         const PZFloatRange& range);
    // The same for elements whose user property has one of the values; element sets only.
    bool AddElementsByProperty(int property, const PZIntArray& stateIDs, const PZIntArray& modelIDs, int partID,
                               const PZIntArray& values);

    // Counts a change at the manager, when there is one.
    void NotifyChanged(int changes = 1);

private:
    PZOArray<PZPartItemKey> m_items;
    PZDataSetManager* m_manager = nullptr;
    int m_id = -1;
    int m_itemType = 0;
};

using PZDataSetIPArray = PZAIP<PZDataSet*, PZANRC<PZDataSet*>, PZDataSetManager*, PZAP<PZDataSet*, PZDataSetManager*>>;

class PZDataSetManager : public PZObject
{
public:
    explicit PZDataSetManager(PZDatabaseAccess* database = nullptr);
    PZDataSetManager(const PZDataSetManager&) = delete;
    PZDataSetManager& operator=(const PZDataSetManager&) = delete;

    PZDatabaseAccess* GetDatabase() const { return m_database; }
    int GetNumSets() const { return m_sets.GetCount(); }
    PZDataSet* GetSet(int i) const { return i >= 0 && i < m_sets.GetCount() ? m_sets[i] : nullptr; }
    PZDataSet* GetSetByID(int id) const { return m_sets.GetByID(id); }
    int GetSetIndex(int id) const { return m_sets.FindByID(id); }
    void GetSetIDs(PZIntArray& ids) const;

    // The new index, or -1 (ID taken or no room; the caller keeps the set).
    int AddSet(PZDataSet* set);
    // Replaces the set at i (deleting it) unless another set has the new set's ID. The manager
    // becomes the set's owner, as with AddSet, so that its changes are counted.
    bool SetSet(int i, PZDataSet* set);
    bool RemoveSet(int i);
    bool RemoveSetByID(int id);
    // Null removes every set.
    void RemoveSets(const PZIntArray* ids);
    bool SetNumSets(int n);

    int GetLowestFreeID() const { return m_sets.GetFreeID(); }
    int GetChangeCount() const { return m_changeCount; }
    void IncrementChangeCount(int changes = 1) { m_changeCount += changes; }
    long long GetTotalNumItems() const;

    // The ID of the first listed (or any) set holding the key, or -1.
    int FindSetWithItem(const PZPartItemKey& key, const PZIntArray* setIndices) const;
    // The part's element indices in the chosen element sets, set after set; false when the
    // database lacks the geometry or the part.
    bool GetPartItemIndices(int geometryID, int partID, const PZIntArray& setIDs, PZIntArray& indices) const;

private:
    PZDataSetIPArray m_sets;
    int m_changeCount = 0;
    PZDatabaseAccess* m_database = nullptr;
};
