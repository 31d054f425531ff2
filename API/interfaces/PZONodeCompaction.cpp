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
    m_usedCount = 0;
    m_identity = false;
    if (!m_used.AllocLarge(numNodes, true))
        return false;
    PZubyte* used = m_used.GetData();
    // Fresh pages cost most at their first touch: the cores share it.
    const auto zero = [used](int, int begin, int end) {
        std::memset(used + begin, 0, size_t(end - begin));
        return true;
    };
    if (numNodes > 0 && !PZParallelChunks(numNodes, 1 << 20, zero))
        zero(0, 0, numNodes);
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
    m_usedCount = usedCount;
    // Every node used (a part of a whole node block): the numbers stay, and neither a table of
    // them nor the sources are made.
    if (!m_identity)
    {
        if (!m_sources.Alloc(usedCount, -1, true) || !m_newNumber.Alloc(numNodes, -1, true))
            return false;
        int* sources = m_sources.GetData();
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
    const int used = m_usedCount;
    const bool withIDs = ids && ids->GetCount() == coordinates.GetCount();
    auto* points = new (std::nothrow) PZVectorArray;
    auto* keptIDs = withIDs ? new (std::nothrow) PZIntArray : nullptr;
    auto* sources = m_identity ? nullptr : new (std::nothrow) PZIntArray;
    bool ok = points && (m_identity || sources) && (!withIDs || keptIDs);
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
        const auto source = [this](int k) { return m_identity ? k : m_sources[k]; };
        for (int k = 0; ok && k < used; ++k)
            (*points)[k] = coordinates[source(k)];
        for (int k = 0; ok && withIDs && k < used; ++k)
            (*keptIDs)[k] = (*ids)[source(k)];
    }
    if (ok && sources)
        sources->SetDataPtr(m_sources.DetachDataPtr(), used);
    PZNodes* nodes = ok ? new (std::nothrow) PZNodes(points, keptIDs, sources) : nullptr;
    if (!nodes)
    {
        delete points;
        delete keptIDs;
        delete sources;
        return nullptr;
    }
    if (m_identity)
        nodes->SetIdentitySourceIndices(used);
    return nodes;
}
