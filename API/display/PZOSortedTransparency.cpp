#include "API/display/PZOSortedTransparency.h"

#include "API/core/PZOTrace.h"

#include "API/core/PZOError.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>

namespace
{
// A non-negative float's bits order like the float; the index in the low half breaks ties by
// position, so a plain integer sort gives the stable order.
uint64_t MakeKey(float distance, int index)
{
    // Negative zero and any negative value (not expected for squared distances) sort first.
    const uint32_t bits = distance > 0.0f ? std::bit_cast<uint32_t>(distance) : 0u;
    return (uint64_t(bits) << 32) | uint32_t(index);
}

// Runs of near-equal distances, each anchored at its first entry so that a chain of small steps
// never joins the whole depth range into one run; a run not already in part order is sorted
// stably by part.
void OrderTiesByPart(const float* distances, const PZSortedPolygonEntry* table, int* order, int count)
{
    auto byPart = [table](int a, int b) { return table[a].part < table[b].part; };
    int start = 0;
    while (start < count)
    {
        const float anchor = distances[order[start]];
        int end = start + 1;
        while (end < count && distances[order[end]] - anchor < PZ_SORTED_POLYGON_TIE)
            ++end;
        if (end - start > 1 && !std::is_sorted(order + start, order + end, byPart))
            std::stable_sort(order + start, order + end, byPart);
        start = end;
    }
}
} // namespace

bool PZOrderPolygonsByDistance(const float* distances, const PZSortedPolygonEntry* table, int count,
                               PZIntArray& order, PZTraceTimer* timer)
{
    order.SetCount(0);
    if (count <= 0 || !distances || !table)
        return false;
    if (!order.Resize(count, -1, true))
        return false;
    std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[size_t(count)]);
    if (!keys)
    {
        order.SetCount(0);
        return PZ_ALLOC_ERROR();
    }
    for (int i = 0; i < count; ++i)
        keys[i] = MakeKey(distances[i], i);
    std::sort(keys.get(), keys.get() + count);
    int* out = order.GetData();
    for (int i = 0; i < count; ++i)
        out[i] = int(keys[i] & 0xffffffffu);
    keys.reset();
    if (timer)
        timer->PrintLap("Sort time:", true);
    OrderTiesByPart(distances, table, out, count);
    if (timer)
        timer->PrintLap("Reorder time:", true);
    return true;
}
