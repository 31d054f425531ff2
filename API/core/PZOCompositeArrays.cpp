#include "API/core/PZOCompositeArrays.h"

#include "API/core/PZOSort.h"

#include <utility>

// ---------------------------------------------------------------- PZIDNameArray

void PZIDNameArray::SetCount(int n)
{
    m_ids.SetCount(n);
    m_names.SetCount(n);
}

bool PZIDNameArray::Alloc(int size, int growStep, bool setCount)
{
    return m_ids.Alloc(size, growStep, setCount) && m_names.Alloc(size, growStep, setCount);
}

bool PZIDNameArray::Resize(int size, int growStep, bool setCount)
{
    return m_ids.Resize(size, growStep, setCount) && m_names.Resize(size, growStep, setCount);
}

void PZIDNameArray::Free()
{
    m_ids.Free();
    m_names.Free();
}

void PZIDNameArray::Get(int index, int* id, PZString* name) const
{
    if (id)
        *id = m_ids[index];
    if (name)
        *name = m_names[index];
}

void PZIDNameArray::Set(int index, int id, const PZString& name)
{
    m_ids[index] = id;
    m_names[index] = name;
}

const PZIntArray& PZIDNameArray::GetIDs(PZIntArray* copyTo) const
{
    if (copyTo)
        *copyTo = m_ids;
    return m_ids;
}

const PZStringArray& PZIDNameArray::GetNames(PZStringArray* copyTo) const
{
    if (copyTo)
        *copyTo = m_names;
    return m_names;
}

void PZIDNameArray::AddNoGrow(int id, const PZString& name)
{
    m_ids[m_ids.GetCount()] = id;
    m_ids.SetCount(m_ids.GetCount() + 1);
    m_names.SetGrow(m_names.GetCount(), name);
}

bool PZIDNameArray::AddGrow(int id, const PZString& name)
{
    return m_ids.AddGrow(id) && m_names.SetGrow(m_names.GetCount(), name);
}

bool PZIDNameArray::AddGrow(const PZIntArray& ids, const PZStringArray& names)
{
    if (ids.GetCount() != names.GetCount())
        return false;
    if (ids.GetCount() == 0)
        return true;
    return m_ids.AddGrow(ids) && m_names.AddGrow(names);
}

bool PZIDNameArray::AddGrow(const PZIDNameArray& other)
{
    return AddGrow(other.m_ids, other.m_names);
}

bool PZIDNameArray::Insert(int index, int id, const PZString& name)
{
    return m_ids.Insert(index, id) && m_names.Insert(index, name);
}

bool PZIDNameArray::AddSorted(int id, const PZString& name)
{
    bool inserted = false;
    int index = -1;
    if (!m_ids.InsertSortedUnique(id, &inserted, &index) || !inserted)
        return false;
    return m_names.Insert(index, name);
}

void PZIDNameArray::ShiftIn(int id, const PZString& name)
{
    m_ids.ShiftIn(id);
    m_names.ShiftIn(name);
}

void PZIDNameArray::Remove(int start, int n)
{
    m_ids.Remove(start, n);
    m_names.Remove(start, n);
}

bool PZIDNameArray::RemoveID(int id)
{
    const int count = m_ids.GetCount();
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_ids[i] == id)
            continue;
        if (kept != i)
        {
            m_ids[kept] = m_ids[i];
            m_names[kept] = std::move(m_names[i]);
        }
        ++kept;
    }
    if (kept == count)
        return false;
    m_ids.SetCount(kept);
    m_names.Remove(kept, count - kept);
    return true;
}

bool PZIDNameArray::RemoveIDs(const PZIntArray& ids)
{
    bool removed = false;
    for (int i = 0; i < ids.GetCount(); ++i)
        removed = RemoveID(ids[i]) || removed;
    return removed;
}

// Entry i of new buffers of the current capacity becomes entry order[i]; both members adopt them.
bool PZIDNameArray::Reorder(const int* order)
{
    const int count = m_ids.GetCount();
    const int capacity = m_ids.GetCapacity();
    int* ids = static_cast<int*>(PZMalloc(size_t(capacity) * sizeof(int)));
    PZString* names = PZStringArray::NewBlock(capacity);
    if (!ids || !names)
    {
        PZFree(ids);
        PZStringArray::DeleteBlock(names);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        ids[i] = m_ids[order[i]];
        if (m_names.IsShared())
            names[i] = m_names[order[i]];
        else
            names[i] = std::move(m_names[order[i]]);
    }
    m_ids.SetDataPtr(ids, capacity);
    m_names.SetDataPtr(names, capacity);
    SetCount(count);
    return true;
}

bool PZIDNameArray::SortByID(bool checkFirst)
{
    if (m_ids.GetCount() == 0 || (checkFirst && IsSortedByID()))
        return true;
    int* order = m_ids.GetSortedIndices(true);
    if (!order)
        return false;
    const bool ok = Reorder(order);
    PZFree(order);
    return ok;
}

bool PZIDNameArray::SortByName(bool checkFirst)
{
    if (m_ids.GetCount() == 0 || (checkFirst && IsSortedByName()))
        return true;
    int* order = m_names.GetSortedIndices(true);
    if (!order)
        return false;
    const bool ok = Reorder(order);
    PZFree(order);
    return ok;
}

// ---------------------------------------------------------------- PZIntPairArray

void PZIntPairArray::SetCount(int n)
{
    m_first.SetCount(n);
    m_second.SetCount(n);
}

void PZIntPairArray::Set(int index, const PZIntPair& pair)
{
    m_first[index] = pair.first;
    m_second[index] = pair.second;
}

bool PZIntPairArray::Alloc(int size, int growStep, bool setCount)
{
    return m_first.Alloc(size, growStep, setCount) && m_second.Alloc(size, growStep, setCount);
}

bool PZIntPairArray::Resize(int size, int growStep, bool setCount)
{
    return m_first.Resize(size, growStep, setCount) && m_second.Resize(size, growStep, setCount);
}

void PZIntPairArray::Free()
{
    m_first.Free();
    m_second.Free();
}

void PZIntPairArray::AddNoGrow(const PZIntPair& pair)
{
    const int n = m_first.GetCount();
    m_first[n] = pair.first;
    m_second[n] = pair.second;
    SetCount(n + 1);
}

bool PZIntPairArray::AddGrow(const PZIntPair& pair)
{
    return m_first.AddGrow(pair.first) && m_second.AddGrow(pair.second);
}

int PZIntPairArray::Find(const PZIntPair& pair, int start) const
{
    for (int i = start < 0 ? 0 : start; i < m_first.GetCount(); ++i)
        if (m_first[i] == pair.first && m_second[i] == pair.second)
            return i;
    return -1;
}

void PZIntPairArray::AddUnique(const PZIntPair& pair, bool* added)
{
    const bool add = Find(pair) < 0;
    if (add)
        AddNoGrow(pair);
    if (added)
        *added = add;
}

void PZIntPairArray::AddUnique(const PZIntPairArray& pairs, bool* added)
{
    bool any = false;
    for (int i = 0; i < pairs.GetCount(); ++i)
    {
        bool one = false;
        AddUnique(pairs.Get(i), &one);
        any = any || one;
    }
    if (added)
        *added = any;
}

bool PZIntPairArray::AddUniqueGrow(const PZIntPair& pair, bool* added)
{
    const bool add = Find(pair) < 0;
    if (added)
        *added = add;
    return add ? AddGrow(pair) : true;
}

bool PZIntPairArray::AddUniqueGrow(const PZIntPairArray& pairs, bool* added)
{
    bool any = false;
    for (int i = 0; i < pairs.GetCount(); ++i)
    {
        bool one = false;
        AddUniqueGrow(pairs.Get(i), &one);
        any = any || one;
    }
    if (added)
        *added = any;
    return true;
}

void PZIntPairArray::Remove(int start, int n)
{
    m_first.Remove(start, n);
    m_second.Remove(start, n);
}

void PZIntPairArray::RemoveNegative()
{
    for (int i = m_first.GetCount() - 1; i >= 0; --i)
        if (m_first[i] < 0)
            Remove(i, 1);
}

bool PZIntPairArray::IsSorted() const
{
    for (int i = 1; i < m_first.GetCount(); ++i)
    {
        if (m_first[i] < m_first[i - 1])
            return false;
        if (m_first[i] == m_first[i - 1] && m_second[i] < m_second[i - 1])
            return false;
    }
    return true;
}

// Ordering by first and then second value in one index sort gives the entries the same order
// as sorting by first value and then bubbling equal first values by second value, without the
// quadratic passes over long runs of equal first values.
void PZIntPairArray::Sort(bool checkFirst)
{
    const int count = m_first.GetCount();
    if (count == 0 || (checkFirst && IsSorted()))
        return;
    PZIntPair* pairs = static_cast<PZIntPair*>(PZMalloc(size_t(count) * sizeof(PZIntPair)));
    int* order = static_cast<int*>(PZMalloc(size_t(count) * sizeof(int)));
    PZIntArray first, second;
    if (pairs && order && first.Alloc(count, -1, true) && second.Alloc(count, -1, true))
    {
        for (int i = 0; i < count; ++i)
            pairs[i] = Get(i);
        PZSortIndices(pairs, order, count, true);
        for (int i = 0; i < count; ++i)
        {
            first[i] = pairs[order[i]].first;
            second[i] = pairs[order[i]].second;
        }
        m_first = std::move(first);
        m_second = std::move(second);
    }
    PZFree(pairs);
    PZFree(order);
}

// ---------------------------------------------------------------- PZPartKeyArray

void PZPartKeyArray::SetCount(int n)
{
    m_frameIndices.SetCount(n);
    m_frameIDs.SetCount(n);
    m_partIndices.SetCount(n);
    m_partIDs.SetCount(n);
}

bool PZPartKeyArray::AddGrow(const PZPartKey& key)
{
    return m_frameIndices.AddGrow(key.frameIndex) && m_frameIDs.AddGrow(key.frameID) &&
           m_partIndices.AddGrow(key.partIndex) && m_partIDs.AddGrow(key.partID);
}

bool PZPartKeyArray::Alloc(int size, int growStep, bool setCount)
{
    return m_frameIndices.Alloc(size, growStep, setCount) && m_frameIDs.Alloc(size, growStep, setCount) &&
           m_partIndices.Alloc(size, growStep, setCount) && m_partIDs.Alloc(size, growStep, setCount);
}

bool PZPartKeyArray::Resize(int size, int growStep, bool setCount)
{
    return m_frameIndices.Resize(size, growStep, setCount) && m_frameIDs.Resize(size, growStep, setCount) &&
           m_partIndices.Resize(size, growStep, setCount) && m_partIDs.Resize(size, growStep, setCount);
}

void PZPartKeyArray::Free()
{
    m_frameIndices.Free();
    m_frameIDs.Free();
    m_partIndices.Free();
    m_partIDs.Free();
}

int PZPartKeyArray::Find(const PZPartKey& key, bool matchFrameIndex, bool matchFrameID, bool wildcard) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i).Matches(key, matchFrameIndex, matchFrameID, wildcard))
            return i;
    return -1;
}
