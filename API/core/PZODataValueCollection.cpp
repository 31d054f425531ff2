#include "API/core/PZODataValueCollection.h"

#include <cfloat>
#include <new>

void PZDataValue::SetVector(const PZVector& v)
{
    if (m_values.Alloc(3, m_values.GetGrowStep(), true))
    {
        m_values[0] = v.x;
        m_values[1] = v.y;
        m_values[2] = v.z;
    }
}

float PZDataValue::GetValue() const
{
    return m_values.GetCount() > 0 ? m_values[0] : FLT_MAX;
}

bool PZDataValue::GetVector(PZVector& out) const
{
    if (m_values.GetCount() < 3)
        return false;
    out.Set(m_values[0], m_values[1], m_values[2]);
    return true;
}

PZDataValueCollection::PZDataValueCollection()
{
    SetClassName("PZDataValueCollection");
}

PZDataValueCollection::~PZDataValueCollection()
{
    RemoveAll();
}

void PZDataValueCollection::RemoveAll()
{
    for (int i = 0; i < m_entries.GetCount(); ++i)
        delete m_entries[i];
    m_entries.SetSize(0);
}

int PZDataValueCollection::AddValue(const PZDataValue& value)
{
    // The copy of the values reports a failed allocation through the process-wide flag; a flag
    // left from before is kept aside and put back.
    const bool pending = PZAllocationFailed(true);
    PZDataValue* entry = new (std::nothrow) PZDataValue(value);
    const bool copyFailed = PZAllocationFailed(true);
    if (pending)
        PZSetAllocationFailed(true);
    if (!entry || copyFailed)
    {
        delete entry;
        SetAllocationError(PZ_LOCATION);
        return -1;
    }
    const int index = m_entries.Add(entry);
    if (index < 0)
    {
        delete entry;
        SetAllocationError(PZ_LOCATION);
    }
    return index;
}

int PZDataValueCollection::KeyOf(const PZDataValue& value, int selector)
{
    static const int kKeyOfSelector[4] = {1, 3, 4, 5};
    return value.key[kKeyOfSelector[selector < 0 || selector > 3 ? 1 : selector]];
}

bool PZDataValueCollection::GetValues(int a, int b, int c, int d, PZubyte flag, PZFloatArray& values,
                                      PZIntArray* keys, bool sort)
{
    const int wanted[4] = {a, b, c, d};
    int wildcards = 0;
    int open = 1;
    for (int k = 0; k < 4; ++k)
    {
        if (wanted[k] < 0)
        {
            ++wildcards;
            open = k;
        }
    }
    if (wildcards > 1)
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "More than one wildcard specified");
    if (wildcards == 1 && sort && !SortValues(open, true))
        return false;
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        const PZDataValue* entry = m_entries[i];
        bool match = flag == 255 || entry->flag == flag;
        for (int k = 0; k < 4 && match; ++k)
            match = wanted[k] < 0 || KeyOf(*entry, k) == wanted[k];
        if (!match)
            continue;
        if (!values.AddGrow(entry->GetValueArray()) || (keys && !keys->AddGrow(KeyOf(*entry, open))))
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZDataValueCollection::SortValues(int selector, bool ascending)
{
    const int count = m_entries.GetCount();
    if (count == 0)
        return true;
    PZIntArray keys;
    if (!keys.Alloc(count, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
        keys[i] = KeyOf(*m_entries[i], selector);
    int* order = keys.GetSortedIndices(true);
    PZDataValue** sorted = static_cast<PZDataValue**>(PZMalloc(size_t(count) * sizeof(PZDataValue*)));
    if (!order || !sorted)
    {
        PZFree(order);
        PZFree(sorted);
        return SetAllocationError(PZ_LOCATION);
    }
    for (int i = 0; i < count; ++i)
        sorted[i] = m_entries[order[ascending ? i : count - 1 - i]];
    for (int i = 0; i < count; ++i)
        m_entries[i] = sorted[i];
    PZFree(order);
    PZFree(sorted);
    return true;
}
