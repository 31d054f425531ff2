#include "API/interfaces/PZONodeCompaction.h"

#include "API/data/PZOGeometryRecords.h"

#include <cstring>
#include <new>

bool PZNodeCompaction::Mark(const int* refs, int count, int numNodes, int* badPosition)
{
    m_sources.Free();
    m_newNumber.Free();
    m_identity = false;
    if (!m_used.Alloc(numNodes, -1, true))
        return false;
    PZubyte* used = m_used.GetData();
    if (numNodes > 0)
        std::memset(used, 0, size_t(numNodes));
    for (int r = 0; r < count; ++r)
    {
        const unsigned node = unsigned(refs[r]);
        if (node >= unsigned(numNodes))
        {
            if (badPosition)
                *badPosition = r;
            return false;
        }
        used[node] = 1;
    }
    return true;
}

bool PZNodeCompaction::Number()
{
    const int numNodes = m_used.GetCount();
    const PZubyte* used = m_used.GetData();
    int usedCount = 0;
    for (int i = 0; i < numNodes; ++i)
        usedCount += used[i];
    m_identity = usedCount == numNodes;
    // Every node used (a part of a whole node block): the numbers stay, and no table of them is
    // made.
    if (!m_sources.Alloc(usedCount, -1, true) || (!m_identity && !m_newNumber.Alloc(numNodes, -1, true)))
        return false;
    int* sources = m_sources.GetData();
    if (m_identity)
    {
        for (int i = 0; i < numNodes; ++i)
            sources[i] = i;
    }
    else
    {
        int* numbers = m_newNumber.GetData();
        int next = 0;
        for (int i = 0; i < numNodes; ++i)
        {
            numbers[i] = used[i] ? next : -1;
            if (used[i])
                sources[next++] = i;
        }
    }
    m_used.Free();
    return true;
}

void PZNodeCompaction::Renumber(int* refs, int count) const
{
    if (m_identity)
        return;
    const int* numbers = m_newNumber.GetData();
    for (int r = 0; r < count; ++r)
        refs[r] = numbers[refs[r]];
}

PZNodes* PZNodeCompaction::MakeNodes(PZVectorArray& coordinates, PZIntArray* ids, bool take)
{
    const int used = m_sources.GetCount();
    const bool withIDs = ids && ids->GetCount() == coordinates.GetCount();
    auto* points = new (std::nothrow) PZVectorArray;
    auto* keptIDs = withIDs ? new (std::nothrow) PZIntArray : nullptr;
    auto* sources = new (std::nothrow) PZIntArray;
    bool ok = points && sources && (!withIDs || keptIDs);
    if (ok && take && m_identity)
    {
        const int n = coordinates.GetCount();
        points->SetDataPtr(coordinates.DetachDataPtr(), n);
        if (withIDs)
            keptIDs->SetDataPtr(ids->DetachDataPtr(), n);
    }
    else if (ok)
    {
        ok = points->Alloc(used, -1, true) && (!withIDs || keptIDs->Alloc(used, -1, true));
        for (int k = 0; ok && k < used; ++k)
            (*points)[k] = coordinates[m_sources[k]];
        for (int k = 0; ok && withIDs && k < used; ++k)
            (*keptIDs)[k] = (*ids)[m_sources[k]];
    }
    if (ok)
    {
        const int n = m_sources.GetCount();
        sources->SetDataPtr(m_sources.DetachDataPtr(), n);
    }
    PZNodes* nodes = ok ? new (std::nothrow) PZNodes(points, keptIDs, sources) : nullptr;
    if (!nodes)
    {
        delete points;
        delete keptIDs;
        delete sources;
    }
    return nodes;
}
