#include "API/interfaces/PZONodeCompaction.h"

#include "API/data/PZOGeometryRecords.h"

#include "API/core/PZOParallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// References a chunk of the marking takes at once: large enough that starting the chunks costs
// little beside them, small enough that both of two cores get several.
constexpr int kMarkGrain = 1 << 17;
}  // namespace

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
    const unsigned limit = unsigned(std::max(numNodes, 0));
    // Chunks side by side, each stopping at its first reference outside; the lowest of those is
    // the one a single pass from the start would have met. Chunks mark the same node at once,
    // hence the atomic stores (plain byte stores on the processor).
    const int chunks = PZChunkCount(count, kMarkGrain);
    std::unique_ptr<int[]> firstBad(new (std::nothrow) int[size_t(std::max(chunks, 1))]);
    if (!firstBad)
        return false;
    int* const firsts = firstBad.get();
    const bool ran = PZParallelChunks(count, kMarkGrain, [refs, used, limit, firsts](int c, int begin, int end) {
        int bad = -1;
        for (int r = begin; r < end; ++r)
        {
            const unsigned node = unsigned(refs[r]);
            if (node >= limit)
            {
                bad = r;
                break;
            }
            // A node is used by several elements: once marked its line is only read, never
            // written again, so chunks on other cores keep their copies of it.
            std::atomic_ref<PZubyte> mark(used[node]);
            if (!mark.load(std::memory_order_relaxed))
                mark.store(1, std::memory_order_relaxed);
        }
        firsts[size_t(c)] = bad;
        return true;
    });
    if (!ran)
        return false;
    for (int c = 0; c < chunks; ++c)
        if (firstBad[size_t(c)] >= 0)
        {
            if (badPosition)
                *badPosition = firstBad[size_t(c)];
            return false;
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
        // Fresh pages cost most at their first touch: the cores share it.
        const auto fill = [sources](int, int begin, int end) {
            for (int i = begin; i < end; ++i)
                sources[i] = i;
            return true;
        };
        if (!PZParallelChunks(numNodes, kMarkGrain, fill))
            fill(0, 0, numNodes);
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
