#include "API/data/PZONeighbourCodes.h"

#include "API/core/PZOObject.h"
#include "API/core/PZOParallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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

// Half-byte codes of one chunk of elements, written byte by byte in surface order. The chunk's
// first and last byte may hold a surface of the chunk before or after it, which another thread
// writes at the same time: those two are added atomically, the bytes between are the chunk's own.
class HalfByteWriter
{
public:
    explicit HalfByteWriter(uint8_t* codes) : m_codes(codes) {}

    // Surfaces come in ascending order.
    void Put(int surface, uint8_t code)
    {
        const int byte = surface >> 1;
        if (byte != m_byte)
        {
            Flush(false);
            m_byte = byte;
        }
        m_bits = uint8_t(m_bits | code << ((surface & 1) * 4));
    }
    void Finish() { Flush(true); }

private:
    void Flush(bool last)
    {
        if (m_byte < 0)
            return;
        if (m_first || last)
            std::atomic_ref<uint8_t>(m_codes[m_byte]).fetch_or(m_bits, std::memory_order_relaxed);
        else
            m_codes[m_byte] = m_bits;
        m_first = false;
        m_bits = 0;
        m_byte = -1;
    }

    uint8_t* m_codes;
    int m_byte = -1;
    uint8_t m_bits = 0;
    bool m_first = true;
};

// The last offset met at each surface of an element and what it was looked up as: a
// well-numbered mesh meets the same offset at a surface element after element, so most surfaces
// skip the look-up.
class SurfaceCache
{
public:
    // What offset at surface `local` was put with, or -1.
    int Get(int local, int offset) const
    {
        return local < kSurfaces && m_offsets[local] == offset ? m_values[local] : -1;
    }
    void Put(int local, int offset, int value)
    {
        if (local < kSurfaces)
            m_offsets[local] = offset, m_values[local] = value;
    }

private:
    static constexpr int kSurfaces = 8;
    int m_offsets[kSurfaces] = {};  // 0: none (an element is not its own neighbour)
    int m_values[kSurfaces] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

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
}  // namespace

PZNeighbourCodes::~PZNeighbourCodes() { Clear(); }

void PZNeighbourCodes::Clear()
{
    FreeDirect();
    m_worth = true;
    PZFree(m_codes);
    m_codes = nullptr;
    delete[] m_listedSurfaces;
    delete[] m_listedNeighbours;
    m_listedSurfaces = m_listedNeighbours = nullptr;
    m_listed = m_surfaces = 0;
    m_halfBytes = false;
    m_listedCode = kListed;
}

size_t PZNeighbourCodes::GetBytes() const { return CodeBytes() + 2 * sizeof(int) * size_t(m_listed); }

int PZNeighbourCodes::Listed(int surface) const
{
    const int* at = std::lower_bound(m_listedSurfaces, m_listedSurfaces + m_listed, surface);
    return at != m_listedSurfaces + m_listed && *at == surface ? m_listedNeighbours[at - m_listedSurfaces] : -1;
}

bool PZNeighbourCodes::Encode(const int* table, int surfaces, int elements, SurfaceSpan span, const void* context,
                              int uniform)
{
    // Element i's surfaces, asked of the caller unless every element has the same number.
    const auto spanOf = [&](int i, int& first, int& count) {
        if (uniform > 0)
            first = i * uniform, count = uniform;
        else
            span(context, i, first, count);
    };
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
        SurfaceCache cache;
        for (int i = begin; i < end; ++i)
        {
            int first = 0, count = 0;
            spanOf(i, first, count);
            for (int s = first; s < first + count; ++s)
            {
                if (table[s] < 0 || table[s] == i)
                    continue;
                const int offset = table[s] - i;
                int slot = cache.Get(s - first, offset);
                if (slot < 0)
                {
                    slot = counts.Find(offset);
                    if (slot < 0)
                        continue;
                    counts.keys[size_t(slot)] = offset;
                    cache.Put(s - first, offset, slot);
                }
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
    // Every offset met fits a dictionary of half-byte codes: no surface is listed for want of room.
    m_halfBytes = all.size() <= size_t(kListedHalf - 1);
    m_listedCode = m_halfBytes ? kListedHalf : kListed;
    const int dictionary = int(std::min<size_t>(all.size(), size_t(m_listedCode - 1)));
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

    m_surfaces = surfaces;
    m_codes = static_cast<uint8_t*>(PZMallocLarge(CodeBytes()));
    std::unique_ptr<long long[]> listedBefore(new (std::nothrow) long long[size_t(chunks) + 1]());
    if (!m_codes || !listedBefore)
        return Clear(), false;
    // Half-byte codes are gathered into their bytes, which start empty.
    if (m_halfBytes)
        std::memset(m_codes, 0, CodeBytes());
    ok = PZParallelChunks(elements, kGrain, [&](int c, int begin, int end) {
        long long listed = 0;
        HalfByteWriter halves(m_codes);
        SurfaceCache cache;
        for (int i = begin; i < end; ++i)
        {
            int first = 0, count = 0;
            spanOf(i, first, count);
            for (int s = first; s < first + count; ++s)
            {
                uint8_t code = kNone;
                if (table[s] >= 0)
                {
                    const int offset = table[s] - i;
                    const int cached = cache.Get(s - first, offset);
                    if (cached >= 0)
                        code = uint8_t(cached);
                    else
                    {
                        const int slot = offset != 0 ? lookup.Find(offset) : -1;
                        code = slot >= 0 && lookup.keys[size_t(slot)] == offset ? uint8_t(lookup.values[size_t(slot)])
                                                                                : m_listedCode;
                        cache.Put(s - first, offset, code);
                    }
                    listed += code == m_listedCode;
                }
                if (m_halfBytes)
                    halves.Put(s, code);
                else
                    m_codes[s] = code;
            }
        }
        halves.Finish();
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
                spanOf(i, first, count);
                for (int s = first; s < first + count; ++s)
                    if (Code(s) == m_listedCode)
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

// ---------------------------------------------------------------- codes written by a search

void PZNeighbourCodes::FreeDirect()
{
    delete[] m_directKeys;
    delete[] m_directCodes;
    m_directKeys = nullptr;
    m_directCodes = nullptr;
    m_dictionary = 0;
    m_directListed = {};
}

bool PZNeighbourCodes::BeginDirect(int surfaces)
{
    Clear();
    if (surfaces <= 0)
        return false;
    m_surfaces = surfaces;
    m_halfBytes = true;
    m_listedCode = kListedHalf;
    m_codes = static_cast<uint8_t*>(PZMallocLarge(CodeBytes()));
    m_directKeys = new (std::nothrow) int[kDirectSlots]();
    m_directCodes = new (std::nothrow) uint8_t[kDirectSlots]();
    if (!m_codes || !m_directKeys || !m_directCodes)
        return Clear(), false;
    // Cleared on the library's threads, so that the fresh pages are first touched on all of them.
    uint8_t* codes = m_codes;
    if (!PZParallelChunks(int(CodeBytes()), 1 << 18, [codes](int, int begin, int end) {
            std::memset(codes + begin, 0, size_t(end - begin));
            return true;
        }))
        std::memset(m_codes, 0, CodeBytes());
    std::fill(std::begin(m_offsets), std::end(m_offsets), 0);
    return true;
}

uint8_t PZNeighbourCodes::DirectCode(int offset) const
{
    for (unsigned s = Slot(offset, kDirectSlots);; s = (s + 1) & unsigned(kDirectSlots - 1))
    {
        const int key = m_directKeys[s];
        if (key == offset)
            return m_directCodes[s];
        if (key == 0)
            return kNone;
    }
}

// Half-byte codes to a byte each, for a dictionary past fourteen offsets; the codes keep their
// values (nothing was listed while they were half bytes).
bool PZNeighbourCodes::Widen()
{
    auto* bytes = static_cast<uint8_t*>(PZMallocLarge(size_t(m_surfaces)));
    if (!bytes)
        return false;
    const uint8_t* halves = m_codes;
    const int surfaces = m_surfaces;
    const auto widen = [&](int, int begin, int end) {
        for (int b = begin; b < end; ++b)
        {
            bytes[2 * size_t(b)] = halves[b] & 15;
            if (2 * b + 1 < surfaces)
                bytes[2 * size_t(b) + 1] = uint8_t(halves[b] >> 4);
        }
        return true;
    };
    // Without tasks, on this thread.
    if (!PZParallelChunks(int(CodeBytes()), 1 << 16, widen))
        widen(0, 0, int(CodeBytes()));
    PZFree(m_codes);
    m_codes = bytes;
    m_halfBytes = false;
    m_listedCode = kListed;
    return true;
}

bool PZNeighbourCodes::AddDirect(int surface, int offset, int neighbour)
{
    uint8_t code = DirectCode(offset);
    if (code != kNone)
        return true;
    if (m_dictionary + 1 < kListed)
    {
        if (m_halfBytes && m_dictionary + 1 >= kListedHalf && !Widen())
            return false;
        code = uint8_t(++m_dictionary);
        m_offsets[code] = offset;
        unsigned s = Slot(offset, kDirectSlots);
        while (m_directKeys[s] != 0)
            s = (s + 1) & unsigned(kDirectSlots - 1);
        m_directKeys[s] = offset;
        m_directCodes[s] = code;
    }
    if (code == kNone)
    {
        try
        {
            m_directListed.push_back({surface, neighbour});
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // Past the plain table's size the compact form gains nothing.
        if (CodeBytes() + 2 * sizeof(int) * m_directListed.size() > sizeof(int) * size_t(m_surfaces))
            return m_worth = false;
    }
    return true;
}

bool PZNeighbourCodes::FinishDirect()
{
    std::sort(m_directListed.begin(), m_directListed.end(),
              [](const ListedSurface& a, const ListedSurface& b) { return a.surface < b.surface; });
    const size_t listed = m_directListed.size();
    if (listed > 0)
    {
        m_listedSurfaces = new (std::nothrow) int[listed];
        m_listedNeighbours = new (std::nothrow) int[listed];
        if (!m_listedSurfaces || !m_listedNeighbours)
            return Clear(), false;
        for (size_t k = 0; k < listed; ++k)
        {
            m_listedSurfaces[k] = m_directListed[k].surface;
            m_listedNeighbours[k] = m_directListed[k].neighbour;
        }
        m_listed = int(listed);
    }
    FreeDirect();
    return true;
}
