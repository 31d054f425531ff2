#include "postprocessor/results/PZYarroKeyTable.h"

#include "postprocessor/access/ResultKeys.h"

#include <new>

bool PZYarroKeyTable::Refused(int a, int b) const
{
    return a == -1 || b < 0 || m_first.GetCount() >= kMaxPairs || m_second.GetCount() >= kMaxPairs ||
           m_first.GetCount() != m_second.GetCount();
}

int PZYarroKeyTable::Find(int a, int b) const
{
    if (Refused(a, b))
        return -1;
    const auto it = m_index.find(Pack(a, b));
    return it == m_index.end() ? -1 : KeyOf(it->second);
}

int PZYarroKeyTable::FindOrAdd(int a, int b)
{
    if (Refused(a, b))
        return -1;
    const uint64_t packed = Pack(a, b);
    if (const auto it = m_index.find(packed); it != m_index.end())
        return KeyOf(it->second);
    const int position = m_first.GetCount();
    if (!m_first.AddGrow(a))
        return -1;
    if (!m_second.AddGrow(b))
    {
        m_first.SetCount(position);
        return -1;
    }
    try
    {
        m_index.emplace(packed, position);
    }
    catch (const std::bad_alloc&)
    {
        m_first.SetCount(position);
        m_second.SetCount(position);
        return -1;
    }
    return KeyOf(position);
}

int PZYarroKeyTable::GetFirst(int key) const
{
    const int position = PositionOf(key);
    return position >= 0 && position < m_first.GetCount() ? m_first[position] : -1;
}

int PZYarroKeyTable::GetSecond(int key) const
{
    const int position = PositionOf(key);
    return position >= 0 && position < m_second.GetCount() ? m_second[position] : -1;
}

void PZYarroKeyTable::RemoveAll()
{
    m_first.Free();
    m_second.Free();
    m_index.clear();
}
