#include "data/PZONeighbourCodes.h"

#include "core/PZOObject.h"
#include "core/PZOParallel.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Elements per chunk of the parallel passes.
constexpr int kGrain = 16384;
// Offsets counted per chunk (distinct ones beyond these are not counted in that chunk).
constexpr int kCountSlots = 1024;
// The offset dictionary's lookup table (at most 254 entries, so it never fills).
constexpr int kLookupSlots = 1024;

unsigned Slot(int offset, int slots) { return (uint32_t(offset) * 2654435761u) >> 16 & unsigned(slots - 1); }

struct OffsetCount
{
    int offset;
    long long count;
};

// Open addressing over a power-of-two number of slots; keys are offsets, never 0 for an entry
// in use (an element is not its own neighbour), so 0 marks a free slot.
struct OffsetTable
{
    std::vector<int> keys;
    std::vector<int> values;

    bool Init(int slots)
    {
        try
        {
            keys.assign(size_t(slots), 0);
            values.assign(size_t(slots), 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }
    // The slot holding offset, or the free slot where it would go; -1 when full.
    int Find(int offset) const
    {
        const int slots = int(keys.size());
        unsigned s = Slot(offset, slots);
        for (int probe = 0; probe < slots; ++probe, s = (s + 1) & unsigned(slots - 1))
            if (keys[s] == offset || keys[s] == 0)
                return int(s);
        return -1;
    }
};
}

PZNeighbourCodes::~PZNeighbourCodes() { Clear(); }

void PZNeighbourCodes::Clear()
{
    PZFree(m_codes);
    m_codes = nullptr;
    delete[] m_listedSurfaces;
    delete[] m_listedNeighbours;
    m_listedSurfaces = m_listedNeighbours = nullptr;
    m_listed = m_surfaces = 0;
}

size_t PZNeighbourCodes::GetBytes() const { return size_t(m_surfaces) + 2 * sizeof(int) * size_t(m_listed); }

int PZNeighbourCodes::Listed(int surface) const
{
    const int* at = std::lower_bound(m_listedSurfaces, m_listedSurfaces + m_listed, surface);
    return at != m_listedSurfaces + m_listed && *at == surface ? m_listedNeighbours[at - m_listedSurfaces] : -1;
}

bool PZNeighbourCodes::Encode(const int* table, int surfaces, int elements, SurfaceSpan span, const void* context)
{
    Clear();
    if (surfaces <= 0 || !table)
        return false;
    const int chunks = PZChunkCount(elements, kGrain);

    // The offsets each chunk meets and how often, summed in chunk order.
    std::vector<std::vector<OffsetCount>> perChunk;
    try
    {
        perChunk.resize(size_t(chunks));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    bool ok = PZParallelChunks(elements, kGrain, [&](int c, int begin, int end) {
        OffsetTable counts;
        if (!counts.Init(kCountSlots))
            return false;
        for (int i = begin; i < end; ++i)
        {
            int first = 0, count = 0;
            span(context, i, first, count);
            for (int s = first; s < first + count; ++s)
            {
                if (table[s] < 0 || table[s] == i)
                    continue;
                const int slot = counts.Find(table[s] - i);
                if (slot < 0)
                    continue;
                counts.keys[size_t(slot)] = table[s] - i;
                ++counts.values[size_t(slot)];
            }
        }
        try
        {
            for (int s = 0; s < kCountSlots; ++s)
                if (counts.keys[size_t(s)] != 0)
                    perChunk[size_t(c)].push_back({counts.keys[size_t(s)], counts.values[size_t(s)]});
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    });
    if (!ok)
        return false;
    std::vector<OffsetCount> all;
    try
    {
        for (const auto& list : perChunk)
            all.insert(all.end(), list.begin(), list.end());
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    perChunk = {};
    std::sort(all.begin(), all.end(), [](const OffsetCount& a, const OffsetCount& b) { return a.offset < b.offset; });
    size_t merged = 0;
    for (size_t k = 0; k < all.size(); ++k)
    {
        if (merged > 0 && all[merged - 1].offset == all[k].offset)
            all[merged - 1].count += all[k].count;
        else
            all[merged++] = all[k];
    }
    all.resize(merged);
    // The most frequent first; equal counts by offset, so the choice is the same every time.
    std::sort(all.begin(), all.end(), [](const OffsetCount& a, const OffsetCount& b) {
        return a.count != b.count ? a.count > b.count : a.offset < b.offset;
    });
    const int dictionary = int(std::min<size_t>(all.size(), kListed - 1));
    OffsetTable lookup;
    if (!lookup.Init(kLookupSlots))
        return false;
    std::fill(std::begin(m_offsets), std::end(m_offsets), 0);
    for (int d = 0; d < dictionary; ++d)
    {
        const int slot = lookup.Find(all[size_t(d)].offset);
        lookup.keys[size_t(slot)] = all[size_t(d)].offset;
        lookup.values[size_t(slot)] = d + 1;
        m_offsets[d + 1] = all[size_t(d)].offset;
    }

    m_codes = static_cast<uint8_t*>(PZMallocLarge(size_t(surfaces)));
    std::unique_ptr<long long[]> listedBefore(new (std::nothrow) long long[size_t(chunks) + 1]());
    if (!m_codes || !listedBefore)
        return Clear(), false;
    m_surfaces = surfaces;
    ok = PZParallelChunks(elements, kGrain, [&](int c, int begin, int end) {
        long long listed = 0;
        for (int i = begin; i < end; ++i)
        {
            int first = 0, count = 0;
            span(context, i, first, count);
            for (int s = first; s < first + count; ++s)
            {
                uint8_t code = kNone;
                if (table[s] >= 0)
                {
                    const int offset = table[s] - i;
                    const int slot = offset != 0 ? lookup.Find(offset) : -1;
                    code = slot >= 0 && lookup.keys[size_t(slot)] == offset ? uint8_t(lookup.values[size_t(slot)])
                                                                           : kListed;
                    listed += code == kListed;
                }
                m_codes[s] = code;
            }
        }
        listedBefore[size_t(c) + 1] = listed;
        return true;
    });
    for (int c = 0; c < chunks; ++c)
        listedBefore[size_t(c) + 1] += listedBefore[size_t(c)];
    const long long listed = listedBefore[size_t(chunks)];
    // Worth keeping only at half the plain table or less.
    if (!ok || size_t(surfaces) + 2 * sizeof(int) * size_t(listed) > 2 * sizeof(int) * size_t(surfaces))
        return Clear(), false;
    if (listed > 0)
    {
        m_listedSurfaces = new (std::nothrow) int[size_t(listed)];
        m_listedNeighbours = new (std::nothrow) int[size_t(listed)];
        if (!m_listedSurfaces || !m_listedNeighbours)
            return Clear(), false;
        m_listed = int(listed);
        // Chunk after chunk, element after element: the list is in surface order.
        PZParallelChunks(elements, kGrain, [&](int c, int begin, int end) {
            long long next = listedBefore[size_t(c)];
            for (int i = begin; i < end; ++i)
            {
                int first = 0, count = 0;
                span(context, i, first, count);
                for (int s = first; s < first + count; ++s)
                    if (m_codes[s] == kListed)
                    {
                        m_listedSurfaces[next] = s;
                        m_listedNeighbours[next++] = table[s];
                    }
            }
            return true;
        });
    }
    return true;
}

bool PZNeighbourCodes::Decode(int* table, int elements, SurfaceSpan span, const void* context) const
{
    if (!m_codes || !table)
        return false;
    return PZParallelChunks(elements, kGrain, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
        {
            int first = 0, count = 0;
            span(context, i, first, count);
            for (int s = first; s < first + count; ++s)
                table[s] = At(s, i);
        }
        return true;
    });
}
