#include "API/data/PZOConnectivityCodes.h"

#include "API/core/PZOParallel.h"

#include <algorithm>
#include <new>

namespace
{
// Elements per chunk: enough that a chunk's start against an empty element costs nothing.
constexpr int kElementGrain = 16384;

enum Tag : uint8_t
{
    kSameSteps = 0,  // every node moved by the step it moved by in the previous element
    kOneStep = 1,    // every node moved by one step, stored once
    kOwnSteps = 2,   // each node's step from the previous element's node, stored in turn
    kFresh = 3,      // node count differs from the previous element's: each node against the one before
};

// Steps are differences modulo 2^32: exact for any two node indices, and at most five bytes.
uint32_t ZigZag(uint32_t step) { return (step << 1) ^ uint32_t(int32_t(step) >> 31); }
uint32_t UnZigZag(uint32_t u) { return (u >> 1) ^ (0u - (u & 1)); }

uint8_t* PutVarint(uint8_t* at, uint32_t u)
{
    while (u >= 0x80)
    {
        *at++ = uint8_t(u) | 0x80;
        u >>= 7;
    }
    *at++ = uint8_t(u);
    return at;
}

bool GetVarint(const uint8_t*& at, const uint8_t* end, uint32_t& u)
{
    u = 0;
    for (int shift = 0; shift < 35 && at < end; shift += 7)
    {
        const uint8_t b = *at++;
        u |= uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The previous element and the one before it are read from the list itself (the encoder's
// input, the decoder's output so far): steps are its nodes less theirs, zero after a fresh element.
struct Previous
{
    int begin = 0;
    int count = 0;       // its node count; 0 at a chunk's start (an element of no nodes)
    int stepsFrom = -1;  // where the element before it begins, -1 when its steps are zero
};

// Elements first..last of the list into out (grown as needed, cut to size at the end). Fixed:
// the node count of every element when the caller knows it is one for all (the loops then have
// a known length), else 0.
template <int Fixed, class Starts> void EncodeChunk(const uint32_t* const nodes, const Starts& starts,
                                                    const int numElements, const int count, const int first,
                                                    const int last, std::vector<uint8_t>& out, uint32_t& startsHash)
{
    uint32_t hash = 0;
    Previous previous;
    out.resize(size_t(last - first) * 2 + 64);
    uint8_t* at = out.data();
    uint8_t* limit = at + out.size();
    for (int i = first; i < last; ++i)
    {
        const int begin = starts[i];
        const int n = Fixed > 0 ? Fixed : (i + 1 < numElements ? starts[i + 1] : count) - begin;
        const uint32_t* const own = nodes + begin;
        hash = hash * 31u + uint32_t(begin);
        const uint32_t* const before = nodes + previous.begin;
        if (size_t(limit - at) < 1 + 5 * size_t(n))
        {
            const size_t used = size_t(at - out.data());
            out.resize(std::max(used + 1 + 5 * size_t(n), out.size() + out.size() / 2));
            at = out.data() + used;
            limit = out.data() + out.size();
        }
        if (n != previous.count)
        {
            *at++ = kFresh;
            uint32_t ref = previous.count > 0 ? before[0] : 0;
            for (int k = 0; k < n; ++k)
            {
                at = PutVarint(at, ZigZag(own[k] - ref));
                ref = own[k];
            }
            previous = {begin, n, -1};
            continue;
        }
        // Each node's step against the previous element's node, whether every step repeats
        // the previous element's and whether all are alike.
        const uint32_t step0 = n > 0 ? own[0] - before[0] : 0;
        uint32_t changed = 0, uneven = 0;
        if (previous.stepsFrom >= 0)
        {
            const uint32_t* const earlier = nodes + previous.stepsFrom;
            for (int k = 0; k < n; ++k)
            {
                const uint32_t step = own[k] - before[k];
                changed |= step ^ (before[k] - earlier[k]);
                uneven |= step ^ step0;
            }
        }
        else
            for (int k = 0; k < n; ++k)
            {
                const uint32_t step = own[k] - before[k];
                changed |= step;
                uneven |= step ^ step0;
            }
        if (!changed)
            *at++ = kSameSteps;
        else if (!uneven && n > 0)
        {
            *at++ = kOneStep;
            at = PutVarint(at, ZigZag(step0));
        }
        else
        {
            *at++ = kOwnSteps;
            for (int k = 0; k < n; ++k)
                at = PutVarint(at, ZigZag(own[k] - before[k]));
        }
        previous = {begin, n, previous.begin};
    }
    out.resize(size_t(at - out.data()));
    out.shrink_to_fit();
    startsHash = hash;
}

// The chunk's elements back into out; false when the bytes do not fit the starts. Fixed as for
// EncodeChunk.
template <int Fixed, class Starts> bool DecodeChunk(const uint8_t* at, const uint8_t* const end, const Starts& starts,
                                                    const int numElements, const int count, const int first,
                                                    const int last, uint32_t* const out, const uint32_t startsHash)
{
    Previous previous;
    uint32_t hash = 0;
    for (int i = first; i < last; ++i)
    {
        const int begin = starts[i];
        const int stop = i + 1 < numElements ? starts[i + 1] : count;
        const int n = Fixed > 0 ? Fixed : stop - begin;
        if (begin < 0 || stop - begin != n || stop > count || at >= end)
            return false;
        hash = hash * 31u + uint32_t(begin);
        uint32_t* const own = out + begin;
        const uint32_t* const before = out + previous.begin;
        const uint8_t tag = *at++;
        uint32_t u = 0;
        if (tag == kFresh)
        {
            uint32_t ref = previous.count > 0 ? before[0] : 0;
            for (int k = 0; k < n; ++k)
            {
                if (!GetVarint(at, end, u))
                    return false;
                ref += UnZigZag(u);
                own[k] = ref;
            }
            previous = {begin, n, -1};
            continue;
        }
        if (n != previous.count || tag > kOwnSteps)
            return false;
        if (tag == kSameSteps)
        {
            if (previous.stepsFrom >= 0)
            {
                const uint32_t* const earlier = out + previous.stepsFrom;
                for (int k = 0; k < n; ++k)
                    own[k] = before[k] + (before[k] - earlier[k]);
            }
            else
                for (int k = 0; k < n; ++k)
                    own[k] = before[k];
        }
        else if (tag == kOneStep)
        {
            if (!GetVarint(at, end, u))
                return false;
            const uint32_t step = UnZigZag(u);
            for (int k = 0; k < n; ++k)
                own[k] = before[k] + step;
        }
        else
            for (int k = 0; k < n; ++k)
            {
                if (!GetVarint(at, end, u))
                    return false;
                own[k] = before[k] + UnZigZag(u);
            }
        previous = {begin, n, previous.begin};
    }
    // Other starts than those coded would split the numbers elsewhere.
    return at == end && hash == startsHash;
}
// Starts held as their rule, read as such (the loops then read no array).
struct RuledStarts
{
    int first;
    int step;
    int operator[](int i) const { return first + step * i; }
};
}  // namespace

bool PZConnectivityCodes::Encode(const int* nodes, int count, const int* starts, int numElements)
{
    if (numElements > 0 && !starts)
    {
        m_chunks.clear();
        m_count = -1;
        m_numElements = 0;
        return false;
    }
    return EncodeWith(nodes, count, starts, numElements);
}

bool PZConnectivityCodes::Encode(const int* nodes, int count, const PZElementStarts& starts, int numElements)
{
    return starts.stored ? Encode(nodes, count, starts.stored, numElements)
                         : EncodeWith(nodes, count, RuledStarts{starts.first, starts.step}, numElements);
}

bool PZConnectivityCodes::Decode(const int* starts, int numElements, int* out) const
{
    return (numElements == 0 || starts) && DecodeWith(starts, numElements, out);
}

bool PZConnectivityCodes::Decode(const PZElementStarts& starts, int numElements, int* out) const
{
    return starts.stored ? Decode(starts.stored, numElements, out)
                         : DecodeWith(RuledStarts{starts.first, starts.step}, numElements, out);
}

template <class Starts>
bool PZConnectivityCodes::EncodeWith(const int* nodes, int count, const Starts& starts, int numElements)
{
    m_chunks.clear();
    m_count = -1;
    m_numElements = 0;
    if (count < 0 || numElements < 0 || (numElements > 0 && starts[0] != 0) || (count > 0 && !nodes))
        return false;
    // One node count for all elements (the common case) takes the loops of known length.
    const int firstCount = numElements > 0 ? (numElements > 1 ? starts[1] : count) - starts[0] : 0;
    bool uniform = true;
    for (int i = 0; i < numElements; ++i)
    {
        const int end = i + 1 < numElements ? starts[i + 1] : count;
        if (starts[i] > end || end > count)
            return false;
        uniform = uniform && end - starts[i] == firstCount;
    }
    const int fixed = uniform && (firstCount == 4 || firstCount == 8) ? firstCount : 0;
    try
    {
        m_chunks.resize(size_t(PZChunkCount(numElements, kElementGrain)));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    const auto* list = reinterpret_cast<const uint32_t*>(nodes);
    const bool coded = PZParallelChunks(numElements, kElementGrain, [&](int c, int first, int last) {
        Chunk& chunk = m_chunks[size_t(c)];
        chunk.firstElement = first;
        try
        {
            if (fixed == 8)
                EncodeChunk<8>(list, starts, numElements, count, first, last, chunk.bytes, chunk.startsHash);
            else if (fixed == 4)
                EncodeChunk<4>(list, starts, numElements, count, first, last, chunk.bytes, chunk.startsHash);
            else
                EncodeChunk<0>(list, starts, numElements, count, first, last, chunk.bytes, chunk.startsHash);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    });
    if (!coded)
    {
        m_chunks.clear();
        return false;
    }
    m_count = count;
    m_numElements = numElements;
    m_fixed = fixed;
    return true;
}

template <class Starts> bool PZConnectivityCodes::DecodeWith(const Starts& starts, int numElements, int* out) const
{
    if (m_count < 0 || numElements != m_numElements || (m_count > 0 && !out) ||
        int(m_chunks.size()) != PZChunkCount(numElements, kElementGrain))
        return false;
    auto* list = reinterpret_cast<uint32_t*>(out);
    // Isolated: the caller may decode under a lock that readers in a loop around it wait on.
    return PZParallelChunksIsolated(numElements, kElementGrain, [&](int c, int first, int last) {
        const Chunk& chunk = m_chunks[size_t(c)];
        if (chunk.firstElement != first)
            return false;
        try
        {
            const uint8_t* bytes = chunk.bytes.data();
            const uint8_t* end = bytes + chunk.bytes.size();
            if (m_fixed == 8)
                return DecodeChunk<8>(bytes, end, starts, numElements, m_count, first, last, list, chunk.startsHash);
            if (m_fixed == 4)
                return DecodeChunk<4>(bytes, end, starts, numElements, m_count, first, last, list, chunk.startsHash);
            return DecodeChunk<0>(bytes, end, starts, numElements, m_count, first, last, list, chunk.startsHash);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    });
}

size_t PZConnectivityCodes::GetBytes() const
{
    size_t bytes = 0;
    for (const Chunk& chunk : m_chunks)
        bytes += chunk.bytes.size();
    return bytes;
}
