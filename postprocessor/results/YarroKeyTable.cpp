#include "results/YarroKeyTable.h"

#include "access/ResultKeys.h"
#include "database/YarroDatabaseManager.h"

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

// --- the manager's finders ---

int PZYarroDatabaseManager::FindResultId(int resultKey, int viewportId) const
{
    return GetKeyTable(kScalarResults).Find(resultKey, viewportId);
}

int PZYarroDatabaseManager::FindVectorResultId(int resultKey, int viewportId) const
{
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
    return GetKeyTable(kVectorResults).Find(PackResultKey(caseNumber, position, attribute, 93), viewportId);
}

int PZYarroDatabaseManager::FindDisplacementResultId(int caseId, int viewportId) const
{
    return GetKeyTable(kDisplacements).Find(caseId, viewportId);
}

int PZYarroDatabaseManager::FindTransformationResultId(int caseId, int viewportId) const
{
    return GetKeyTable(kCaseTransformations).Find(caseId, viewportId);
}

int PZYarroDatabaseManager::GetViewCaseModelId(int viewCaseKey) const
{
    return GetKeyTable(kViewCases).GetFirst(viewCaseKey);
}
