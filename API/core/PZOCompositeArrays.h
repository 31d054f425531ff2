// Composite arrays: parallel typed arrays kept in step, so one position addresses one entry made
// of several values. PZIDNameArray pairs an identifier with a name, PZIntPairArray holds pairs
// of ints and PZPartKeyArray holds display-part keys of four ints.
//
// Every member array keeps its own storage rules (growth by one eighth of the capacity, 4..1024)
// and every operation applies to all members in order. After a false result from a growing
// operation the members may differ in count: the caller then treats the object as invalid.
// Cost at scale: as the typed arrays; finds are linear unless named sorted; sorting is
// O(n log n). Index arguments are not validated.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOValueTypes.h"

class PZIDNameArray
{
public:
    PZIDNameArray() = default;

    int GetCount() const { return m_ids.GetCount(); }
    int GetCapacity() const { return m_ids.GetCapacity(); }
    void SetCount(int n);   // no growth
    bool Alloc(int size, int growStep = -1, bool setCount = false);
    bool Resize(int size, int growStep = -1, bool setCount = false);
    void Free();
    void FillIDs(int id) { m_ids.Fill(id); }
    void FillNames(const PZString& name) { m_names.Fill(name); }

    void Get(int index, int* id, PZString* name) const;
    int GetID(int index) const { return m_ids[index]; }
    const PZString& GetName(int index) const { return m_names[index]; }
    void Set(int index, int id, const PZString& name);
    void SetID(int index, int id) { m_ids[index] = id; }
    void SetName(int index, const PZString& name) { m_names[index] = name; }
    // The member arrays; copyTo (optional) receives a copy.
    const PZIntArray& GetIDs(PZIntArray* copyTo = nullptr) const;
    const PZStringArray& GetNames(PZStringArray* copyTo = nullptr) const;

    void AddNoGrow(int id, const PZString& name);   // the caller guarantees room
    bool AddGrow(int id, const PZString& name);
    // Two parallel arrays: false when their counts differ.
    bool AddGrow(const PZIntArray& ids, const PZStringArray& names);
    bool AddGrow(const PZIDNameArray& other);
    bool Insert(int index, int id, const PZString& name);
    // Inserts at the sorted position of id; false (nothing changed) when id is present.
    bool AddSorted(int id, const PZString& name);
    void ShiftIn(int id, const PZString& name);
    void Remove(int start, int n = -1);
    bool RemoveID(int id);
    bool RemoveIDs(const PZIntArray& ids);

    bool SortByID(bool checkFirst = true);
    bool SortByName(bool checkFirst = true);   // byte-wise
    bool IsSortedByID() const { return m_ids.IsSorted(); }
    bool IsSortedByName() const { return m_names.IsSorted(); }

    int FindID(int id, int start = 0) const { return m_ids.Find(id, start, true); }
    int FindName(const PZString& name, int start = 0, bool caseSensitive = true) const
    {
        return m_names.Find(name, start, caseSensitive);
    }
    int FindNameContaining(const PZString& sub, int start = 0, bool caseSensitive = true,
                           int* offset = nullptr) const
    {
        return m_names.FindContaining(sub, start, caseSensitive, offset);
    }
    int FindSortedID(int id, int first = 0, int last = -1) const { return m_ids.FindSorted(id, first, last); }
    int FindSortedName(const PZString& key, int n = -1, int first = 0, int last = -1) const
    {
        return m_names.FindSorted(key, n, first, last);
    }
    int FindSortedNameRange(const PZString& key, int n, int first, int last, int* number) const
    {
        return m_names.FindSortedRange(key, n, first, last, number);
    }
    int GetNextFreeID(int value, bool isSorted) const { return m_ids.GetNextFreeValue(value, isSorted); }

private:
    bool Reorder(const int* order);

    PZIntArray m_ids;
    PZStringArray m_names;
};

class PZIntPairArray
{
public:
    PZIntPairArray() = default;

    bool operator==(const PZIntPairArray& other) const
    {
        return m_first == other.m_first && m_second == other.m_second;
    }
    bool operator!=(const PZIntPairArray& other) const { return !(*this == other); }

    int GetCount() const { return m_first.GetCount(); }
    int GetCapacity() const { return m_first.GetCapacity(); }
    void SetCount(int n);
    PZIntPair Get(int index) const { return PZIntPair(m_first[index], m_second[index]); }
    void Set(int index, const PZIntPair& pair);
    PZIntArray& GetFirst() { return m_first; }
    PZIntArray& GetSecond() { return m_second; }
    const PZIntArray& GetFirst() const { return m_first; }
    const PZIntArray& GetSecond() const { return m_second; }

    bool Alloc(int size, int growStep = -1, bool setCount = false);
    bool Resize(int size, int growStep = -1, bool setCount = false);
    void Free();

    void AddNoGrow(const PZIntPair& pair);   // the caller guarantees room
    bool AddGrow(const PZIntPair& pair);
    int Find(const PZIntPair& pair, int start = 0) const;
    void AddUnique(const PZIntPair& pair, bool* added = nullptr);
    void AddUnique(const PZIntPairArray& pairs, bool* added = nullptr);
    bool AddUniqueGrow(const PZIntPair& pair, bool* added = nullptr);
    // Every pair in turn; a failed append does not stop the walk. Always true.
    bool AddUniqueGrow(const PZIntPairArray& pairs, bool* added = nullptr);
    void Remove(int start, int n = -1);
    void RemoveNegative();   // entries whose first value is negative
    // Ascending by first value, then by second value.
    bool IsSorted() const;
    void Sort(bool checkFirst = true);

private:
    PZIntArray m_first;
    PZIntArray m_second;
};

class PZPartKeyArray
{
public:
    PZPartKeyArray() = default;

    int GetCount() const { return m_frameIndices.GetCount(); }
    PZPartKey Get(int index) const
    {
        return PZPartKey(m_frameIndices[index], m_frameIDs[index], m_partIndices[index], m_partIDs[index]);
    }
    void SetCount(int n);
    bool AddGrow(const PZPartKey& key);
    bool Alloc(int size, int growStep = -1, bool setCount = false);
    bool Resize(int size, int growStep = -1, bool setCount = false);
    void Free();
    // The first position whose key matches (PZPartKey::Matches with these flags), or -1.
    int Find(const PZPartKey& key, bool matchFrameIndex, bool matchFrameID, bool wildcard) const;

private:
    PZIntArray m_frameIndices;
    PZIntArray m_frameIDs;
    PZIntArray m_partIndices;
    PZIntArray m_partIDs;
};
