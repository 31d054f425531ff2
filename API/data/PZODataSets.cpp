#include "API/data/PZODataSets.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"

#include <algorithm>

namespace
{
bool KeyEqual(const PZPartItemKey& a, const PZPartItemKey& b) { return !PZSetKeyLess(a, b) && !PZSetKeyLess(b, a); }

const PZDataSetInfo* FindSetInfo(const PZDataSetManager* manager, int id)
{
    if (!manager || !manager->GetDatabase())
        return nullptr;
    const PZDatabaseMetaData* metaData = manager->GetDatabase()->GetMetaDataRecords();
    return metaData ? metaData->m_apSetInfo.GetByID(id) : nullptr;
}
} // namespace

PZDataSet::PZDataSet() { SetClassName("PZDataSet"); }

PZDataSet::PZDataSet(const PZDataSet& other) : PZDataSet() { *this = other; }

PZDataSet& PZDataSet::operator=(const PZDataSet& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    const int n = other.m_items.GetCount();
    if (!m_items.SetSize(n))
    {
        m_items.SetSize(0);
        PZ_ALLOC_ERROR();
    }
    else if (n > 0)
    {
        std::copy(other.m_items.GetData(), other.m_items.GetData() + n, m_items.GetData());
    }
    NotifyChanged();
    return *this;
}

bool PZDataSet::operator==(const PZDataSet& other) const
{
    if (m_items.GetCount() != other.m_items.GetCount())
        return false;
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i] != other.m_items[i])
            return false;
    return true;
}

void PZDataSet::SetItemType(int type)
{
    if (type == m_itemType)
        return;
    RemoveAllItems();
    m_itemType = type;
}

const PZPartItemKey* PZDataSet::GetItem(int i) const
{
    return i >= 0 && i < m_items.GetCount() ? &m_items[i] : nullptr;
}

bool PZDataSet::GetItemCopy(PZPartItemKey& key, int i) const
{
    const PZPartItemKey* item = GetItem(i);
    if (!item)
        return false;
    key = *item;
    return true;
}

void PZDataSet::GetName(PZString& name) const
{
    const PZDataSetInfo* info = FindSetInfo(m_manager, m_id);
    name = info ? info->m_sName : PZString();
}

void PZDataSet::GetDescription(PZString& description) const
{
    const PZDataSetInfo* info = FindSetInfo(m_manager, m_id);
    description = info ? info->m_sDescription : PZString();
}

int PZDataSet::FindInsertIndex(const PZPartItemKey& key, int lo, int hi) const
{
    while (hi >= lo)
    {
        if (hi == lo)
        {
            if (KeyEqual(m_items[lo], key))
                return -1;
            return PZSetKeyLess(m_items[lo], key) ? lo + 1 : lo;
        }
        const int mid = (lo + hi) / 2;
        if (KeyEqual(m_items[mid], key))
            return -1;
        if (PZSetKeyLess(key, m_items[mid]))
        {
            hi = mid - 1;
        }
        else
        {
            lo = mid + 1;
            if (PZSetKeyLess(key, m_items[lo]))
                return lo;
        }
    }
    return lo;
}

int PZDataSet::FindIndex(const PZPartItemKey& key, int first, int last) const
{
    if (first < 0)
        first = 0;
    if (last >= m_items.GetCount())
        last = m_items.GetCount() - 1;
    const PZPartItemKey* begin = m_items.GetData() + first;
    const PZPartItemKey* end = m_items.GetData() + last + 1;
    if (first > last)
        return -1;
    const PZPartItemKey* it = std::lower_bound(begin, end, key, PZSetKeyLess);
    return it != end && KeyEqual(*it, key) ? int(it - m_items.GetData()) : -1;
}

int PZDataSet::Find(const PZPartItemKey& key) const { return FindIndex(key, 0, m_items.GetCount() - 1); }

bool PZDataSet::Add(const PZPartItemKey& key)
{
    // Keys that arrive in order (selections walk parts and items ascending) go to the end
    // without a search.
    const int count = m_items.GetCount();
    const bool last = count == 0 || PZSetKeyLess(m_items[count - 1], key);
    const int position = last ? count : FindInsertIndex(key, 0, count - 1);
    if (position < 0)
        return false;
    if (!m_items.InsertAt(position, key))
        return PZAllocError(PZString("PZDataSet::Add()"), __FILE_NAME__, __LINE__);
    NotifyChanged();
    return true;
}

int PZDataSet::AddItems(const PZPartItemKey* keys, int count)
{
    int added = 0;
    for (int i = 0; i < count; ++i)
        added += Add(keys[i]) ? 1 : 0;
    return added;
}

bool PZDataSet::Remove(const PZPartItemKey& key) { return RemoveAt(Find(key)); }

bool PZDataSet::RemoveAt(int i)
{
    if (i < 0 || i >= m_items.GetCount())
        return false;
    m_items.RemoveAt(i);
    NotifyChanged();
    return true;
}

void PZDataSet::RemoveAllItems()
{
    if (m_items.GetCount() == 0)
        return;
    m_items.SetSize(0);
    NotifyChanged();
}

bool PZDataSet::Union(const PZDataSet& other)
{
    if (&other == this || other.m_items.GetCount() == 0)
        return true;
    const int n = m_items.GetCount();
    const int m = other.m_items.GetCount();
    PZOArray<PZPartItemKey> merged;
    if (!merged.SetSize(n + m))
        return PZAllocError(PZString("PZDataSet::Add()"), __FILE_NAME__, __LINE__);
    PZPartItemKey* end = std::set_union(m_items.GetData(), m_items.GetData() + n, other.m_items.GetData(),
                                        other.m_items.GetData() + m, merged.GetData(), PZSetKeyLess);
    const int count = int(end - merged.GetData());
    merged.SetSize(count);
    m_items.Swap(merged);
    NotifyChanged(count - n);
    return true;
}

void PZDataSet::Intersect(const PZDataSet& other)
{
    if (&other == this)
        return;
    const PZPartItemKey* b = other.m_items.GetData();
    const PZPartItemKey* bEnd = b + other.m_items.GetCount();
    const int n = m_items.GetCount();
    int kept = 0;
    for (int i = 0; i < n; ++i)
    {
        while (b != bEnd && PZSetKeyLess(*b, m_items[i]))
            ++b;
        if (b != bEnd && !PZSetKeyLess(m_items[i], *b))
            m_items[kept++] = m_items[i];
    }
    m_items.SetSize(kept);
    NotifyChanged(n - kept);
}

void PZDataSet::Subtract(const PZDataSet& other)
{
    if (&other == this)
    {
        RemoveAllItems();
        return;
    }
    const PZPartItemKey* b = other.m_items.GetData();
    const PZPartItemKey* bEnd = b + other.m_items.GetCount();
    const int n = m_items.GetCount();
    int kept = 0;
    for (int i = 0; i < n; ++i)
    {
        while (b != bEnd && PZSetKeyLess(*b, m_items[i]))
            ++b;
        if (b == bEnd || PZSetKeyLess(m_items[i], *b))
            m_items[kept++] = m_items[i];
    }
    m_items.SetSize(kept);
    NotifyChanged(n - kept);
}

bool PZDataSet::SetNumItems(int n)
{
    if (n < 0)
        return false;
    if (!m_items.SetSize(n))
        return false;
    NotifyChanged();
    return true;
}

bool PZDataSet::SetItemAt(int i, const PZPartItemKey& key)
{
    if (i < 0 || i >= m_items.GetCount())
        return false;
    m_items[i] = key;
    NotifyChanged();
    return true;
}

void PZDataSet::Sort()
{
    const int n = m_items.GetCount();
    if (n < 2)
        return;
    PZPartItemKey* begin = m_items.GetData();
    std::sort(begin, begin + n, PZSetKeyLess);
    // A set holds each key once; keys stored twice by position keep one place.
    const int count = int(std::unique(begin, begin + n, KeyEqual) - begin);
    m_items.SetSize(count);
    NotifyChanged();
}

void PZDataSet::TakeSortedItems(PZOArray<PZPartItemKey>& keys)
{
    m_items.Swap(keys);
    NotifyChanged();
}

namespace
{
// Runs select on every listed model of every listed state of the set's database.
template <class F>
bool ForListedModels(const PZDataSet& set, const PZIntArray& stateIDs, const PZIntArray& modelIDs, F&& select)
{
    const PZDatabaseAccess* database = set.GetManager() ? set.GetManager()->GetDatabase() : nullptr;
    if (!database)
        return false;
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        const PZDataState* state = database->GetState(s);
        if (!state || stateIDs.Find(state->GetID()) < 0)
            continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
            if (const PZDataFEMModel* model = state->GetFEMModel(m); model && modelIDs.Find(model->GetID()) >= 0)
                select(*model);
    }
    return true;
}
} // namespace

bool PZDataSet::AddItemsInRange(const PZIntPair& resultKey, const PZIntArray& stateIDs, const PZIntArray& modelIDs,
                                int partID, const PZFloatRange& range)
{
    return ForListedModels(*this, stateIDs, modelIDs, [&](const PZDataFEMModel& model) {
        model.SelectByScalarRange(*this, resultKey, partID, range);
    });
}

bool PZDataSet::AddElementsByProperty(int property, const PZIntArray& stateIDs, const PZIntArray& modelIDs,
                                      int partID, const PZIntArray& values)
{
    if (m_itemType != kElements)
        return false;
    return ForListedModels(*this, stateIDs, modelIDs, [&](const PZDataFEMModel& model) {
        model.SelectByElementProperty(*this, property, partID, values);
    });
}

void PZDataSet::NotifyChanged(int changes)
{
    if (m_manager && changes > 0)
        m_manager->IncrementChangeCount(changes);
}

// ---- manager ----

PZDataSetManager::PZDataSetManager(PZDatabaseAccess* database) : m_database(database)
{
    SetClassName("PZDataSetManager");
    m_sets.SetParent(this);
}

void PZDataSetManager::GetSetIDs(PZIntArray& ids) const
{
    for (int i = 0; i < m_sets.GetCount(); ++i)
        if (m_sets[i])
            ids.AddGrow(m_sets[i]->GetID());
}

int PZDataSetManager::AddSet(PZDataSet* set)
{
    if (!set)
        return -1;
    if (set->GetID() < 0)
        set->SetID(GetLowestFreeID());
    if (m_sets.FindByID(set->GetID()) >= 0)
        return -1;
    const int index = m_sets.Add(set);
    if (index < 0)
        return -1;
    IncrementChangeCount();
    return index;
}

bool PZDataSetManager::SetSet(int i, PZDataSet* set)
{
    if (!set || i < 0 || i >= m_sets.GetCount())
        return false;
    if (m_sets[i] == set)
        return true;
    if (set->GetID() < 0)
        set->SetID(GetLowestFreeID());
    const int holder = m_sets.FindByID(set->GetID());
    if (holder >= 0 && holder != i)
        return false;
    delete m_sets[i];
    m_sets[i] = set;
    set->SetParent(this);
    IncrementChangeCount();
    return true;
}

bool PZDataSetManager::RemoveSet(int i)
{
    if (i < 0 || i >= m_sets.GetCount())
        return false;
    m_sets.RemoveAt(i, 1, true);
    IncrementChangeCount();
    return true;
}

bool PZDataSetManager::RemoveSetByID(int id) { return RemoveSet(m_sets.FindByID(id)); }

void PZDataSetManager::RemoveSets(const PZIntArray* ids)
{
    if (!ids)
    {
        // Display code compares change counts: removing sets must show.
        if (m_sets.GetCount() > 0)
            IncrementChangeCount();
        m_sets.SetSize(0);
        return;
    }
    for (int k = 0; k < ids->GetCount(); ++k)
        RemoveSetByID((*ids)[k]);
}

bool PZDataSetManager::SetNumSets(int n)
{
    if (n < 0)
        return false;
    IncrementChangeCount();
    return m_sets.SetSize(n);
}

long long PZDataSetManager::GetTotalNumItems() const
{
    long long total = 0;
    for (int i = 0; i < m_sets.GetCount(); ++i)
        if (m_sets[i])
            total += m_sets[i]->GetNumItems();
    return total;
}

int PZDataSetManager::FindSetWithItem(const PZPartItemKey& key, const PZIntArray* setIndices) const
{
    const int n = setIndices ? setIndices->GetCount() : m_sets.GetCount();
    for (int k = 0; k < n; ++k)
    {
        const PZDataSet* set = GetSet(setIndices ? (*setIndices)[k] : k);
        if (set && set->Find(key) >= 0)
            return set->GetID();
    }
    return -1;
}

bool PZDataSetManager::GetPartItemIndices(int geometryID, int partID, const PZIntArray& setIDs,
                                          PZIntArray& indices) const
{
    const PZDataFEMGeometry* geometry = m_database ? m_database->FindGeometryByID(geometryID) : nullptr;
    if (!geometry || geometry->FindPartIndex(partID) < 0)
        return false;
    indices.Free();
    const long long total = GetTotalNumItems();
    if (total == 0)
        return true;
    if (total > 0x7fffffff || !indices.Alloc(int(total)))
        return PZ_ALLOC_ERROR();
    PZIntArray chosen(setIDs);
    chosen.Sort();

    // The first key of the part: item index and sub-item at their lowest.
    PZPartItemKey first;
    first.SetPart(geometryID, partID);
    first.itemIndex = -0x7fffffff - 1;
    first.subItem = 0;
    for (int s = 0; s < m_sets.GetCount(); ++s)
    {
        const PZDataSet* set = m_sets[s];
        if (!set || set->GetItemType() != PZDataSet::kElements || chosen.FindSorted(set->GetID()) < 0)
            continue;
        const int n = set->GetNumItems();
        const PZPartItemKey* items = set->GetItem(0);
        if (!items)
            continue;
        for (int i = int(std::lower_bound(items, items + n, first, PZSetKeyLess) - items);
             i < n && items[i].partIndex == geometryID && items[i].partID == partID; ++i)
        {
            if (items[i].itemIndex >= 0)
                indices.AddGrow(items[i].itemIndex);
        }
    }
    return true;
}
