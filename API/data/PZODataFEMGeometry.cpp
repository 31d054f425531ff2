#include "API/data/PZODataFEMGeometry.h"

#include "API/data/PZOConnectivityCodes.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOParallel.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace
{
const PZElementTypeInfo& Info(PZElementType type) { return PZGetElementTypeInfo(type); }

int GrowStep(int capacity) { return std::clamp(capacity / 8, 4, 1024); }

// One entry of the bucket table: the element (high bits) and its local surface (3 bits).
constexpr int kSurfaceBits = 3;
constexpr uint32_t kSurfaceMask = (1u << kSurfaceBits) - 1;
constexpr int kMaxChainElements = int(0xFFFFFFFFu >> kSurfaceBits);

uint32_t MakeChainEntry(int element, int local) { return (uint32_t(element) << kSurfaceBits) | uint32_t(local); }
int ChainElement(uint32_t entry) { return int(entry >> kSurfaceBits); }
int ChainLocalSurface(uint32_t entry) { return int(entry & kSurfaceMask); }

// Neighbour tables of a few megabytes and up: filling them page by page of 4 KB costs the
// neighbour search more than its own work. Freed with PZFree.
void* AllocateTable(size_t bytes) { return PZMallocLarge(bytes); }

// A surface's key for the neighbour search, made once when the surface is gathered: matched
// surfaces are found by comparing keys, never by fetching their nodes again. The surface's
// lowest node places it (surfaces with the same nodes share it); the key holds the other nodes
// as sorted distances from it, 21 bits each, which says exactly which nodes a triangle or
// quadrilateral has. Surfaces the key cannot state exactly (more than four nodes, a node
// repeated, a node farther than 2^21 - 1 from the lowest) are marked kInexactKey and compared
// node by node instead.
constexpr uint64_t kInexactKey = uint64_t(1) << 63;
constexpr int kKeyBits = 21;
constexpr uint32_t kKeyLimit = (1u << kKeyBits) - 1;

// The surface's lowest node.
inline __attribute__((always_inline)) int LowestSurfaceNode(const int* elementNodes,
                                                            const PZElementSurfaceInfo& surface)
{
    const PZubyte* local = surface.nodes;
    if (surface.numNodes == 4)
        return std::min(std::min(elementNodes[local[0]], elementNodes[local[1]]),
                        std::min(elementNodes[local[2]], elementNodes[local[3]]));
    int lowest = elementNodes[local[0]];
    for (int k = 1; k < surface.numNodes; ++k)
        lowest = std::min(lowest, elementNodes[local[k]]);
    return lowest;
}

inline __attribute__((always_inline)) void SortPair(int& a, int& b)
{
    const int low = std::min(a, b);
    b = std::max(a, b);
    a = low;
}

// The key of a surface (its lowest node in `lowest`).
inline __attribute__((always_inline)) uint64_t SurfaceKey(const int* elementNodes, const PZElementSurfaceInfo& surface,
                                                          int& lowest)
{
    const PZubyte* local = surface.nodes;
    const int n = surface.numNodes;
    if (n != 3 && n != 4)
    {
        lowest = LowestSurfaceNode(elementNodes, surface);
        return kInexactKey;
    }
    // The nodes sorted without branches; distinct and close to the lowest, or the key is inexact.
    int a = elementNodes[local[0]], b = elementNodes[local[1]], c = elementNodes[local[2]];
    int d = n == 4 ? elementNodes[local[3]] : INT_MAX;
    SortPair(a, b);
    SortPair(c, d);
    SortPair(a, c);
    SortPair(b, d);
    SortPair(b, c);
    lowest = a;
    const long long last = n == 4 ? d : c;
    if (!(a < b && b < c && (n == 3 || c < d)) || last - a > kKeyLimit)
        return kInexactKey;
    const uint64_t third = n == 4 ? uint64_t(uint32_t(d - a)) : 0;
    // A triangle's third distance is 0, a quadrilateral's never: the two never share a key.
    return uint64_t(uint32_t(b - a)) | (uint64_t(uint32_t(c - a)) << kKeyBits) | (third << (2 * kKeyBits));
}

// One hashed surface with its key, as the matching pass sorts it into its bucket.
struct SurfaceItem
{
    uint64_t key;
    int lowest;      // its lowest node
    uint32_t entry;  // MakeChainEntry(element, local surface)
};

// A surface whose key is inexact, with its node indices, for the comparison node by node.
struct GatheredSurface
{
    int count;
    int lowest;
    int highest;
    long long sum;
    int nodes[8];
};

void GatherSurface(GatheredSurface& member, const int* elementNodes, const PZElementSurfaceInfo& surface)
{
    member.count = surface.numNodes;
    member.lowest = INT_MAX;
    member.highest = INT_MIN;
    member.sum = 0;
    for (int k = 0; k < member.count; ++k)
    {
        const int node = elementNodes[surface.nodes[k]];
        member.nodes[k] = node;
        member.sum += node;
        member.lowest = std::min(member.lowest, node);
        member.highest = std::max(member.highest, node);
    }
}

// Every node of p occurs among the nodes of q, both have the same node count and node sum (order
// and start do not matter). Nodes of p outside q's range fail at once.
bool SameSurfaceNodes(const GatheredSurface& p, const GatheredSurface& q)
{
    if (p.count != q.count || p.sum != q.sum || p.lowest < q.lowest || p.highest > q.highest)
        return false;
    for (int j = 0; j < p.count; ++j)
    {
        bool found = false;
        for (int k = 0; k < q.count && !found; ++k)
            found = q.nodes[k] == p.nodes[j];
        if (!found)
            return false;
    }
    return true;
}

// One bucket (latest addition first): each still unmatched surface p takes as partner every later
// unmatched surface q of another element with the same nodes; p ends referring to the last
// partner, every partner to p's element. A surface lies in one bucket only, so whether it is
// matched is known from the bucket alone. partner[c]: surface c's partner element, or -1.
void MatchBucket(const PZDataFEMElements& elements, const SurfaceItem* items, int length, int* partner)
{
    for (int c = 0; c < length; ++c)
        partner[c] = -1;
    for (int a = 0; a < length; ++a)
    {
        if (partner[a] >= 0)
            continue;
        const SurfaceItem& p = items[a];
        const int pElement = ChainElement(p.entry);
        GatheredSurface pNodes;
        bool pGathered = false;
        for (int b = a + 1; b < length; ++b)
        {
            const SurfaceItem& q = items[b];
            const int qElement = ChainElement(q.entry);
            if (partner[b] >= 0 || qElement == pElement || q.lowest != p.lowest || q.key != p.key)
                continue;
            if (p.key == kInexactKey)
            {
                if (!pGathered)
                    GatherSurface(pNodes, elements.GetElementNodes(pElement),
                                  Info(elements.GetElementType(pElement)).surfaces[ChainLocalSurface(p.entry)]);
                pGathered = true;
                GatheredSurface qNodes;
                GatherSurface(qNodes, elements.GetElementNodes(qElement),
                              Info(elements.GetElementType(qElement)).surfaces[ChainLocalSurface(q.entry)]);
                if (!SameSurfaceNodes(pNodes, qNodes))
                    continue;
            }
            partner[a] = qElement;
            partner[b] = pElement;
        }
    }
}

// The slots of MatchExactKeys' table for `length` surfaces: a power of two, at least twice as many.
size_t ExactKeySlots(int length)
{
    size_t slots = 16;
    while (slots < 2 * size_t(length))
        slots *= 2;
    return slots;
}

// The same answers as MatchBucket gives, for surfaces whose keys are all exact (equal lowest
// node and key: the same nodes), found through a table of the keys instead of buckets sorted
// and searched pair by pair. In MatchBucket's order (each bucket's latest addition first, so
// here from the last surface down) the first surface of a node set takes every later one of
// another element and keeps the last of them; a later one of the first's own element stays
// unmatched (every other surface of the set is matched to the first or of that element too).
// answer[k]: the partner element of surface k, or -1. slots: scratch of ExactKeySlots(length)
// entries.
void MatchExactKeys(const SurfaceItem* items, int length, int* slots, int* answer)
{
    const size_t count = ExactKeySlots(length);
    const size_t mask = count - 1;
    std::memset(slots, 0xFF, sizeof(int) * count);
    for (int k = length - 1; k >= 0; --k)
    {
        const SurfaceItem& q = items[k];
        const uint64_t mixed = (q.key ^ (uint64_t(uint32_t(q.lowest)) * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        size_t slot = size_t(mixed >> 40) & mask;
        int first;
        while ((first = slots[slot]) >= 0 && (items[first].key != q.key || items[first].lowest != q.lowest))
            slot = (slot + 1) & mask;
        answer[k] = -1;
        if (first < 0)
        {
            slots[slot] = k;
            continue;
        }
        const int firstElement = ChainElement(items[first].entry), element = ChainElement(q.entry);
        if (element != firstElement)
        {
            answer[k] = firstElement;
            answer[first] = element;
        }
    }
}

// Elements per chunk of the parallel loops over elements.
constexpr int kElementGrain = 16384;
// Elements per chunk of the neighbour search's gathering, at least.
constexpr int kHashGrain = 2048;

// One sum per chunk of a parallel loop, accumulated in chunk order: Before(c) is then the sum
// of the chunks ahead of c, whatever order the chunks ran in.
class ChunkSums
{
public:
    bool Allocate(int chunks)
    {
        m_sums.reset(new (std::nothrow) long long[size_t(chunks) + 1]());
        m_chunks = chunks;
        return m_sums != nullptr;
    }
    void Set(int chunk, long long sum) { m_sums[size_t(chunk) + 1] = sum; }
    // Turns the sums into running totals; returns the grand total.
    long long Accumulate()
    {
        for (int c = 0; c < m_chunks; ++c)
            m_sums[size_t(c) + 1] += m_sums[size_t(c)];
        return m_sums[size_t(m_chunks)];
    }
    long long Before(int chunk) const { return m_sums[size_t(chunk)]; }

private:
    std::unique_ptr<long long[]> m_sums;
    int m_chunks = 0;
};

// Trilinear weights of the eight corners of the natural hexahedron at (r, s, t).
void HexWeights(const PZVector& n, float w[8])
{
    static const float kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int k = 0; k < 8; ++k)
        w[k] = 0.125f * (1 + n.x * kCorner[k][0]) * (1 + n.y * kCorner[k][1]) * (1 + n.z * kCorner[k][2]);
}

void QuadWeights(const PZVector& n, float w[4])
{
    static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
        w[k] = 0.25f * (1 + n.x * kCorner[k][0]) * (1 + n.y * kCorner[k][1]);
}

// The corner local nodes that the collapsed quadrilateral or hexahedron of a type blends.
struct CornerMap
{
    int count;        // 4 (bilinear) or 8 (trilinear); 0: node 0 plus (r, s, t)
    int nodes[8];
};

CornerMap CornersOf(PZElementType type)
{
    switch (type)
    {
    case 2: case 3: return {4, {0, 1, 2, 2}};
    case 4: case 5: case 6: case 15: case 16: return {4, {0, 1, 2, 3}};
    case 7: case 8: return {8, {0, 1, 2, 2, 3, 3, 3, 3}};
    case 9: case 10: case 13: case 14: return {8, {0, 1, 2, 3, 4, 5, 6, 7}};
    case 11: case 12: return {8, {0, 1, 2, 2, 3, 4, 5, 5}};
    default: return {0, {}};
    }
}

// Bin of points in a regular grid over a box, for FindElementsAtPoints.
struct PointGrid
{
    PZBoundingBox box;
    int dims[3] = {1, 1, 1};
    float scale[3] = {0, 0, 0};
    PZIntArray cellStart;   // cells + 1 entries
    PZIntArray points;      // point indices by cell

    int Cell(float v, int axis) const
    {
        const float lo = axis == 0 ? box.min.x : (axis == 1 ? box.min.y : box.min.z);
        const float c = (v - lo) * scale[axis];
        if (!(c > 0.0f))   // also NaN, from undefined coordinates
            return 0;
        return c >= float(dims[axis] - 1) ? dims[axis] - 1 : int(c);
    }
    int CellOf(const PZVector& p) const
    {
        return (Cell(p.z, 2) * dims[1] + Cell(p.y, 1)) * dims[0] + Cell(p.x, 0);
    }

    bool Build(const PZBoundingBox& bounds, const PZVector* pts, const int* result, int count, int wanted)
    {
        box = bounds;
        PZVector size;
        box.GetSize(size);
        // An axis without finite extent (undefined coordinates in the box) gets one cell.
        const auto finite = [](float e) { return std::isfinite(e) && e > 0 ? e : 0.0f; };
        const float extent[3] = {finite(size.x), finite(size.y), finite(size.z)};
        const float largest = std::max({extent[0], extent[1], extent[2]});
        // About one cell per point, cells as cubic as the box allows.
        const double cellSize = largest > 0 ? std::cbrt(double(extent[0] > 0 ? extent[0] : largest) *
                                                        (extent[1] > 0 ? extent[1] : largest) *
                                                        (extent[2] > 0 ? extent[2] : largest) / std::max(wanted, 1))
                                            : 1.0;
        for (int a = 0; a < 3; ++a)
            dims[a] = extent[a] > 0 ? int(std::clamp(std::ceil(extent[a] / cellSize), 1.0, 1024.0)) : 1;
        // Flat boxes clamp some axes: keep the cell count near the point count all the same.
        const long long most = 8LL * std::max(wanted, 1) + 64;
        while ((long long)dims[0] * dims[1] * dims[2] > most)
        {
            int& largestDim = *std::max_element(dims, dims + 3);
            largestDim = (largestDim + 1) / 2;
        }
        const long long cells = (long long)dims[0] * dims[1] * dims[2];
        for (int a = 0; a < 3; ++a)
            scale[a] = extent[a] > 0 ? float(dims[a] / double(extent[a])) : 0.0f;
        if (!cellStart.Alloc(int(cells) + 1, -1, true) || !points.Alloc(wanted, -1, true))
            return false;
        cellStart.Fill(0);
        for (int p = 0; p < count; ++p)
            if (result[p] == -1)
                ++cellStart[CellOf(pts[p]) + 1];
        for (long long c = 0; c < cells; ++c)
            cellStart[int(c) + 1] += cellStart[int(c)];
        PZIntArray cursor;
        if (!cursor.SetValues(cellStart))
            return false;
        for (int p = 0; p < count; ++p)
            if (result[p] == -1)
                points[cursor[CellOf(pts[p])]++] = p;
        return true;
    }
};

const char* const kFile = "PZODataFEMGeometry";
} // namespace

#define PZ_FEM_ALLOC_ERROR(function) PZAllocError(function, kFile, __LINE__)

// ================================================================ construction and storage

PZDataFEMElements::PZDataFEMElements() { SetClassName("PZDataFEMElements"); }

PZDataFEMElements::~PZDataFEMElements()
{
    Free();
    delete m_expansionManager;
}

void PZDataFEMElements::Free()
{
    DropPackedConnects();
    m_connects.Free();
    m_starts.Reset();
    m_userIDs.Reset();
    delete m_sourceIndices;
    m_sourceIndices = nullptr;
    PZFree(m_types);
    m_types = nullptr;
    FreeNeighbourInformation();
    for (PZRuledIntArray& property : m_properties)
        property.Reset();
    m_commonType = PZ_ELEMENT_TYPE_NULL;
}

PZDataFEMElements* PZDataFEMElements::Clone() const
{
    PZDataFEMElements* copy = new (std::nothrow) PZDataFEMElements();
    if (copy && !copy->Copy(*this))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool PZDataFEMElements::Allocate(int numElements, int numConnects, bool withTypes, bool withUserIDs,
                                 bool withSourceIndices, int numUserProperties, bool setCounts)
{
    static const char* kFunction = "PZDataFEMElements::Allocate()";
    Free();
    if (numElements <= 0)
        return true;
    const auto fail = [this]() {
        Free();
        return PZ_FEM_ALLOC_ERROR(kFunction);
    };
    if (numConnects >= 1 && !m_connects.AllocLarge(numConnects, setCounts))
        return fail();
    if (!m_startsRoom.AllocLarge(numElements, setCounts))
        return fail();
    // Zeros until the caller writes them (held as that rule: fresh pages are not touched here).
    m_starts.RuleRoom(0, 0);
    const auto make = [&](PZIntArray*& array, int fill) {
        array = new (std::nothrow) PZIntArray();
        if (!array || !array->Alloc(numElements, -1, setCounts))
            return false;
        array->Fill(fill);
        return true;
    };
    if ((withUserIDs && !make(m_userIDs.Array(), -1)) || (withSourceIndices && !make(m_sourceIndices, -1)))
        return fail();
    for (int k = 0; k < std::clamp(numUserProperties, 0, 3); ++k)
        if (!make(m_properties[k].Array(), 0))
            return fail();
    if (withTypes)
    {
        m_types = static_cast<int*>(PZMalloc(sizeof(int) * size_t(numElements)));
        if (!m_types)
            return fail();
        std::fill(m_types, m_types + numElements, int(PZ_ELEMENT_TYPE_NULL));
    }
    return true;
}

bool PZDataFEMElements::Copy(const PZDataFEMElements& other)
{
    if (this == &other)
        return true;
    Free();
    const auto copyArray = [](PZIntArray*& mine, const PZIntArray* theirs) {
        if (!theirs)
            return true;
        mine = new (std::nothrow) PZIntArray(*theirs);
        return mine && mine->GetCount() == theirs->GetCount();
    };
    const PZIntArray& theirConnects = other.Connects();
    // The starts, user IDs and properties are copied in their form: a rule stays a rule (the
    // starts' room made, its pages untouched).
    bool ok = (theirConnects.GetCount() == 0 || m_connects.SetValues(theirConnects)) &&
              m_starts.CopyFrom(other.m_starts) && m_userIDs.CopyFrom(other.m_userIDs) &&
              copyArray(m_sourceIndices, other.m_sourceIndices) && copyArray(m_neighbours, other.m_neighbours) &&
              copyArray(m_neighbourStarts, other.m_neighbourStarts);
    for (int k = 0; k < 3 && ok; ++k)
        ok = m_properties[k].CopyFrom(other.m_properties[k]);
    if (ok && other.m_types)
    {
        const size_t bytes = sizeof(int) * size_t(std::max(other.GetCapacity(), 1));
        m_types = static_cast<int*>(PZMalloc(bytes));
        ok = m_types != nullptr;
        if (ok)
            std::memcpy(m_types, other.m_types, sizeof(int) * size_t(other.GetNumElements()));
    }
    if (!ok)
    {
        Free();
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::Copy()");
    }
    m_commonType = other.m_commonType;
    return true;
}

bool PZDataFEMElements::ReallocNumElementSizeArrays(int capacity)
{
    static const char* kFunction = "PZDataFEMElements::ReallocNumElementSizeArrays()";
    if (capacity == GetCapacity())
        return true;
    // The packed list is split by the starts, which may lose entries here.
    if (!UnpackConnects() || !WriteOutRuled(kFunction))
        return false;
    WriteOutStarts();
    const auto fail = [this]() {
        Free();
        return PZ_FEM_ALLOC_ERROR(kFunction);
    };
    if (m_types)
    {
        if (capacity < 1)
            return fail();
        int* types = static_cast<int*>(PZRealloc(m_types, sizeof(int) * size_t(capacity)));
        if (!types)
            return fail();
        const int old = std::min(GetCapacity(), capacity);
        std::fill(types + std::max(old, 0), types + capacity, int(PZ_ELEMENT_TYPE_NULL));
        m_types = types;
    }
    PZIntArray* arrays[] = {m_userIDs.Array(),       m_sourceIndices,         m_properties[0].Array(),
                            m_properties[1].Array(), m_properties[2].Array(), &m_startsRoom};
    for (PZIntArray* array : arrays)
        if (array && !array->Resize(capacity, -1, false) && capacity > 0)
            return fail();
    return true;
}

bool PZDataFEMElements::SetNumElements(int n)
{
    const int count = GetNumElements();
    if (n == count)
        return true;
    if (n <= 0)
    {
        Free();
        return true;
    }
    // New elements start at the list's end: the list is back first.
    if (!UnpackConnects() || !WriteOutRuled("PZDataFEMElements::SetNumElements()") || !ReallocNumElementSizeArrays(n))
        return false;
    WriteOutStarts();
    const auto setCount = [&](PZIntArray* array, int fill) {
        if (!array)
            return;
        for (int i = array->GetCount(); i < n; ++i)
            (*array)[i] = fill;
        array->SetCount(n);
    };
    setCount(&m_startsRoom, m_connects.GetCount());
    setCount(m_userIDs.Array(), -1);
    setCount(m_sourceIndices, -1);
    for (PZRuledIntArray& property : m_properties)
        setCount(property.Array(), 0);
    DropNeighbours();
    return true;
}

bool PZDataFEMElements::CheckElements(int numNodes, int* badElement, PZString* reason) const
{
    const int count = GetNumElements();
    const PZIntArray& connectsAt = Connects();
    const int length = connectsAt.GetCount();
    const PZElementStarts starts = GetElementStartsView();
    // Starts held as the rule i x n of one valid type of n nodes (no type array) inside the list:
    // every element follows the one before it and fits, so only node indices are left to check.
    if (numNodes < 0 && !starts.stored && !m_types && PZIsValidElementType(m_commonType) && starts.first == 0 &&
        starts.step == Info(m_commonType).numNodes && (long long)count * starts.step <= length)
        return true;
    // The first fault in [begin, end), reported (reason and all) only when asked to.
    const auto check = [&](int begin, int end, bool report) {
        const auto bad = [&](int i, const char* format, int a, int b) {
            if (report && badElement)
                *badElement = i;
            if (report && reason)
                *reason = PZString::FromFormat(format, i, a, b);
            return i;
        };
        // An element follows the one before it; a chunk's first element follows the element
        // before the chunk (when that one is faulty, the fault before it is reported instead).
        int expectedStart = starts[begin];
        if (begin > 0)
        {
            const PZElementType before = GetElementType(begin - 1);
            if (PZIsValidElementType(before))
                expectedStart = starts[begin - 1] + Info(before).numNodes;
        }
        for (int i = begin; i < end; ++i)
        {
            const PZElementType type = GetElementType(i);
            if (!PZIsValidElementType(type))
                return bad(i, "Element %d: type %d is not 0 to %d.", type, 21);
            const int start = starts[i];
            const int n = Info(type).numNodes;
            if (start != expectedStart || start < 0 || (long long)start + n > length)
                return bad(i, "Element %d: start %d does not follow the previous element inside the node list "
                              "of %d entries.", start, length);
            expectedStart = start + n;
            if (numNodes < 0)
                continue;
            for (int k = 0; k < n; ++k)
            {
                const int node = connectsAt[start + k];
                if (node < 0 || node >= numNodes)
                    return bad(i, "Element %d: node index %d is not 0 to %d.", node, numNodes - 1);
            }
        }
        return -1;
    };
    // Chunks side by side, each noting its first fault; the lowest one is reported, as a single
    // pass from the start would.
    const int chunks = PZChunkCount(count, kElementGrain);
    std::unique_ptr<int[]> firstBad(new (std::nothrow) int[size_t(std::max(chunks, 1))]);
    if (!firstBad || !PZParallelChunks(count, kElementGrain, [&](int c, int begin, int end) {
            firstBad[size_t(c)] = check(begin, end, false);
            return true;
        }))
        return check(0, count, true) < 0;
    for (int c = 0; c < chunks; ++c)
        if (firstBad[size_t(c)] >= 0)
        {
            // All before it are sound, so the element alone gives the same reason.
            check(firstBad[size_t(c)], firstBad[size_t(c)] + 1, true);
            return false;
        }
    return true;
}

bool PZDataFEMElements::ElementFits(int i, int numNodes) const
{
    const PZElementType type = GetElementType(i);
    if (!PZIsValidElementType(type))
        return false;
    const int start = GetElementStart(i);
    const int n = Info(type).numNodes;
    const PZIntArray& connects = Connects();
    if (start < 0 || (long long)start + n > connects.GetCount())
        return false;
    const int* nodes = connects.GetData() + start;
    for (int k = 0; k < n; ++k)
        if (nodes[k] < 0 || nodes[k] >= numNodes)
            return false;
    return true;
}

// ================================================================ elements as records

bool PZDataFEMElements::EnsureTypeArray(const char* function)
{
    if (m_types)
        return true;
    const int capacity = std::max(GetCapacity(), 1);
    m_types = static_cast<int*>(PZMalloc(sizeof(int) * size_t(capacity)));
    if (!m_types)
        return PZ_FEM_ALLOC_ERROR(function);
    std::fill(m_types, m_types + capacity, int(m_commonType));
    return true;
}

bool PZDataFEMElements::EnsureOptional(PZIntArray*& array, int fill, const char* function)
{
    if (array)
        return true;
    array = new (std::nothrow) PZIntArray();
    if (!array || !array->Alloc(std::max(GetCapacity(), 1), -1, false))
    {
        delete array;
        array = nullptr;
        return PZ_FEM_ALLOC_ERROR(function);
    }
    array->Fill(fill);
    array->SetCount(GetNumElements());
    return true;
}

bool PZDataFEMElements::GrowFor(int n)
{
    const int count = GetNumElements();
    if ((long long)count + n < GetCapacity())
        return true;
    const long long capacity = (long long)count + n + GrowStep(GetCapacity());
    return capacity <= INT_MAX && ReallocNumElementSizeArrays(int(capacity));
}

bool PZDataFEMElements::AddElement(const PZElement* records, int n)
{
    static const char* kFunction = "PZDataFEMElements::AddElement";
    if (n <= 0)
        return true;
    // A record whose node list does not fit its type would break every later start.
    for (int r = 0; r < n; ++r)
    {
        const PZIntArray* nodes = records[r].GetNodeList();
        if (!PZIsValidElementType(records[r].GetType()) || !nodes || nodes->GetCount() != records[r].GetNumNodes())
            return PZDebugError(kFunction, kFile, __LINE__, "Element record %d does not fit its type.", r);
    }
    const int oldCount = GetNumElements();
    if (!WriteOutRuled(kFunction) || !GrowFor(n))
        return false;
    WriteOutStarts();
    if (!m_types && oldCount == 0)
        m_commonType = records[0].GetType();
    bool typesDiffer = m_types != nullptr, withIDs = m_userIDs.Array() != nullptr,
         withSources = m_sourceIndices != nullptr;
    for (int r = 0; r < n; ++r)
    {
        typesDiffer = typesDiffer || records[r].GetType() != m_commonType;
        withIDs = withIDs || records[r].GetUserID() >= 0;
        withSources = withSources || records[r].GetSourceIndex() >= 0;
    }
    if ((withIDs && !EnsureOptional(m_userIDs.Array(), -1, kFunction)) ||
        (withSources && !EnsureOptional(m_sourceIndices, -1, kFunction)) ||
        (typesDiffer && !EnsureTypeArray(kFunction)))
        return false;
    // The per-element arrays have room (GrowFor): write behind the count, then count it.
    const auto store = [](PZIntArray* array, int i, int value) {
        if (array)
        {
            (*array)[i] = value;
            array->SetCount(i + 1);
        }
    };
    if (typesDiffer)
        m_commonType = PZ_ELEMENT_TYPE_NULL;
    DropNeighbours();
    for (int r = 0; r < n; ++r)
    {
        const PZElement& record = records[r];
        const int i = oldCount + r;
        // A failed growth keeps the elements added so far, every array at their count.
        if (!Connects().AddGrow(*record.GetNodeList()))
            return PZ_FEM_ALLOC_ERROR(kFunction);
        store(&m_startsRoom, i, m_connects.GetCount() - record.GetNodeList()->GetCount());
        store(m_userIDs.Array(), i, record.GetUserID());
        store(m_sourceIndices, i, record.GetSourceIndex());
        if (m_types)
            m_types[i] = record.GetType();
        for (int k = 0; k < 3; ++k)
            store(m_properties[k].Array(), i, record.GetUserProperty(k));
    }
    return true;
}

bool PZDataFEMElements::SetElement(int i, const PZElement& record)
{
    static const char* kFunction = "PZDataFEMElements::SetElement()";
    const PZIntArray* nodes = record.GetNodeList();
    if (i < 0 || i >= GetNumElements() || !nodes || !PZIsValidElementType(record.GetType()) ||
        nodes->GetCount() != record.GetNumNodes())
        return PZDebugError(kFunction, kFile, __LINE__, "Element record does not fit element %d.", i);
    if (!WriteOutRuled(kFunction))
        return false;
    WriteOutStarts();
    const int start = m_startsRoom[i];
    const int oldCount = GetNumElementNodes(i);
    const int diff = nodes->GetCount() - oldCount;
    Connects().Remove(start, oldCount);
    if (!m_connects.Insert(start, *nodes))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    if (diff != 0)
        for (int k = i + 1; k < GetNumElements(); ++k)
            m_startsRoom[k] += diff;
    if (record.GetUserID() >= 0)
    {
        if (!EnsureOptional(m_userIDs.Array(), -1, kFunction))
            return false;
        (*m_userIDs.Array())[i] = record.GetUserID();
    }
    if (record.GetSourceIndex() >= 0)
    {
        if (!EnsureOptional(m_sourceIndices, -1, kFunction))
            return false;
        (*m_sourceIndices)[i] = record.GetSourceIndex();
    }
    if (record.GetType() != m_commonType)
    {
        if (!EnsureTypeArray(kFunction))
            return false;
        m_types[i] = record.GetType();
        m_commonType = PZ_ELEMENT_TYPE_NULL;
    }
    for (int k = 0; k < 3; ++k)
        if (m_properties[k].Array())
            (*m_properties[k].Array())[i] = record.GetUserProperty(k);
    DropNeighbours();
    return true;
}

bool PZDataFEMElements::GetElement(int i, PZElement& record) const
{
    if (i < 0 || i >= GetNumElements())
        return false;
    const PZElementType type = GetElementType(i);
    if (!record.Set(type, GetElementNodes(i), GetNumElementNodes(i), m_userIDs.At(i),
                    m_sourceIndices ? (*m_sourceIndices)[i] : -1))
        return false;
    for (int k = 0; k < 3; ++k)
        record.SetUserProperty(k, m_properties[k].At(i, 0));
    return true;
}

bool PZDataFEMElements::RemoveElement(int i)
{
    const int count = GetNumElements();
    if (i < 0 || i >= count)
        return false;
    if (!WriteOutRuled("PZDataFEMElements::RemoveElement()"))
        return false;
    WriteOutStarts();
    const int n = GetNumElementNodes(i);
    Connects().Remove(m_startsRoom[i], n);
    m_startsRoom.Remove(i, 1);
    for (int k = i; k < count - 1; ++k)
        m_startsRoom[k] -= n;
    PZIntArray* arrays[] = {m_userIDs.Array(), m_sourceIndices, m_properties[0].Array(), m_properties[1].Array(),
                            m_properties[2].Array()};
    for (PZIntArray* array : arrays)
        if (array)
            array->Remove(i, 1);
    if (m_types)
        std::memmove(m_types + i, m_types + i + 1, sizeof(int) * size_t(count - i - 1));
    DropNeighbours();
    return true;
}

bool PZDataFEMElements::RemoveElements(int first, int n)
{
    for (int i = first + n - 1; i >= first; --i)
        if (!RemoveElement(i))
            return false;
    return true;
}

void PZDataFEMElements::SetElementNodes(int i, const int* nodes)
{
    std::memcpy(GetElementNodes(i), nodes, sizeof(int) * size_t(GetNumElementNodes(i)));
}

void PZDataFEMElements::SetElementTypeArrayPtr(int* buffer)
{
    if (buffer != m_types)
        PZFree(m_types);
    m_types = buffer;
}

// ================================================================ packed node list

bool PZDataFEMElements::PackConnects()
{
    if (IsConnectsPacked())
        return true;
    const int count = m_connects.GetCount();
    if (count < 1 || m_connects.IsShared())
        return false;
    std::unique_ptr<PZConnectivityCodes> codes(new (std::nothrow) PZConnectivityCodes);
    if (!codes || !codes->Encode(m_connects.GetData(), count, GetElementStartsView(), GetNumElements()) ||
        codes->GetBytes() >= sizeof(int) * size_t(count))
        return false;
    m_connects.Free();
    m_packedConnects.store(codes.release(), std::memory_order_release);
    return true;
}

bool PZDataFEMElements::UnpackConnects() const
{
    if (!IsConnectsPacked())
        return true;
    const std::lock_guard<std::mutex> lock(m_unpackMutex);
    PZConnectivityCodes* codes = m_packedConnects.load(std::memory_order_acquire);
    if (!codes)
        return true;  // rebuilt by the call that held the lock before
    // The list is this object's own state, packed or not: rebuilding it changes no answer.
    auto& connects = const_cast<PZIntArray&>(m_connects);
    if (!connects.AllocLarge(codes->GetCount(), true) ||
        !codes->Decode(GetElementStartsView(), GetNumElements(), connects.GetData()))
    {
        connects.Free();
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::UnpackConnects()");
    }
    m_packedConnects.store(nullptr, std::memory_order_release);
    delete codes;
    return true;
}

bool PZDataFEMElements::CopyConnects(int* out) const
{
    // The lock keeps a concurrent rebuild from deleting the codes while they are read.
    const std::lock_guard<std::mutex> lock(m_unpackMutex);
    if (const PZConnectivityCodes* codes = m_packedConnects.load(std::memory_order_acquire))
        return codes->Decode(GetElementStartsView(), GetNumElements(), out);
    if (m_connects.GetCount() > 0)
        std::memcpy(out, m_connects.GetData(), sizeof(int) * size_t(m_connects.GetCount()));
    return true;
}

void PZDataFEMElements::DropPackedConnects() { delete m_packedConnects.exchange(nullptr, std::memory_order_acq_rel); }

// ================================================================ starts held as their rule

bool PZDataFEMElements::SetUniformStarts(int nodesPerElement)
{
    const int count = GetNumElements();
    // Written out, the rule fills the array's whole room, whose last value must stay in int.
    if (m_types || nodesPerElement < 0 || (long long)count * nodesPerElement != ConnectCount() ||
        (long long)m_startsRoom.GetCapacity() * nodesPerElement > INT_MAX)
        return false;
    m_starts.RuleRoom(0, nodesPerElement);
    return true;
}

int PZDataFEMElements::ConnectCount() const
{
    const PZConnectivityCodes* codes = m_packedConnects.load(std::memory_order_acquire);
    return codes ? codes->GetCount() : m_connects.GetCount();
}

size_t PZDataFEMElements::GetPackedConnectsBytes() const
{
    const PZConnectivityCodes* codes = m_packedConnects.load(std::memory_order_acquire);
    return codes ? codes->GetBytes() : 0;
}

// ================================================================ counts

int PZDataFEMElements::GetNumElementNodes(int i) const
{
    if (i < 0)
        return ConnectCount();
    const PZElementType type = GetElementType(i);
    return PZIsValidElementType(type) ? Info(type).numNodes : 0;
}

int PZDataFEMElements::GetNumConnects(int first, int last) const
{
    const int count = GetNumElements();
    if (count == 0)
        return 0;
    if (first < 0)
        first = 0;
    if (last < 0 || last >= count)
        last = count - 1;
    if (first > last)
        return 0;
    const int end = last == count - 1 ? ConnectCount() : GetElementStart(last + 1);
    return end - GetElementStart(first);
}

int PZDataFEMElements::GetNumElementSurfaces(int i) const
{
    if (i >= 0)
        return PZIsValidElementType(GetElementType(i)) ? Info(GetElementType(i)).numSurfaces : 0;
    int sum = 0;
    for (int k = 0; k < GetNumElements(); ++k)
        sum += GetNumElementSurfaces(k);
    return sum;
}

int PZDataFEMElements::GetNumElementSurfaceNodes(int i) const
{
    if (i >= 0)
        return PZIsValidElementType(GetElementType(i)) ? Info(GetElementType(i)).numPolygonNodes : 0;
    int sum = 0;
    for (int k = 0; k < GetNumElements(); ++k)
        sum += GetNumElementSurfaceNodes(k);
    return sum;
}

int PZDataFEMElements::GetElementSurfaceNodeOffset(int i, int s) const
{
    int offset = 0;
    for (int k = 0; k < i; ++k)
        offset += PZGetElementTypeNumSurfaceNodes(GetElementType(k));
    for (int t = 0; t < s; ++t)
        offset += PZGetElementSurfaceNumNodes(GetElementType(i), t);
    return offset;
}

bool PZDataFEMElements::ComputeElementSurfaceNodeStartArray(PZIntArray& out) const
{
    const int size = GetNumElementSurfaceNodes(-1);
    if (GetNumElements() == 0 || size == 0)
        return true;
    if (!out.Alloc(size, -1, true))
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::ComputeElementSurfaceNodeStartArray()");
    int entry = 0, offset = 0;
    for (int i = 0; i < GetNumElements(); ++i)
    {
        const PZElementType type = GetElementType(i);
        for (int s = 0; s < GetNumElementSurfaces(i) && entry < size; ++s)
        {
            out[entry++] = offset;
            offset += PZGetElementSurfaceNumNodes(type, s);
        }
    }
    return true;
}

bool PZDataFEMElements::HasElementType(PZElementType type) const
{
    if (!m_types)
        return m_commonType == type;
    for (int i = 0; i < GetNumElements(); ++i)
        if (m_types[i] == type)
            return true;
    return false;
}

// ================================================================ IDs and user properties

int PZDataFEMElements::FindElementByID(int userID) const { return m_userIDs.Find(userID); }

void PZDataFEMElements::CompactDefaultArrays()
{
    m_userIDs.Compact();
    for (PZRuledIntArray& property : m_properties)
        property.Compact();
}

bool PZDataFEMElements::SetUserPropertyValue(int k, int value)
{
    if (k < 0 || k >= 3 || !m_properties[k].IsPresent())
        return false;
    m_properties[k].SetRule(GetNumElements(), GetCapacity(), value, 0);
    return true;
}

bool PZDataFEMElements::SetUserIDsInOrder(int first)
{
    if (!m_userIDs.IsPresent())
        return false;
    m_userIDs.SetRule(GetNumElements(), GetCapacity(), first, 1);
    return true;
}

bool PZDataFEMElements::WriteOutRuled(const char* function)
{
    bool ok = m_userIDs.WriteOut();
    for (const PZRuledIntArray& property : m_properties)
        ok = ok && property.WriteOut();
    return ok || PZ_FEM_ALLOC_ERROR(function);
}

bool PZDataFEMElements::SetNumUserProperties(int n)
{
    const int count = GetNumElements();
    if (!WriteOutRuled("PZDataFEMElements::SetNumUserProperties()"))
        return false;
    for (int k = 0; k < 3; ++k)
    {
        PZIntArray*& property = m_properties[k].Array();
        if (k >= n)
        {
            delete property;
            property = nullptr;
            continue;
        }
        if (!property && !(property = new (std::nothrow) PZIntArray()))
            return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::SetNumUserProperties()");
        if (count < 1)
        {
            property->Free();
            continue;
        }
        const int old = property->GetCount();
        if (!property->Resize(std::max(count, GetCapacity()), -1, false))
            return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::SetNumUserProperties()");
        for (int i = std::min(old, count); i < count; ++i)
            (*property)[i] = 0;
        property->SetCount(count);
    }
    return true;
}

int PZDataFEMElements::GetNumUserProperties() const
{
    return int(m_properties[0].IsPresent()) + int(m_properties[1].IsPresent()) + int(m_properties[2].IsPresent());
}

bool PZDataFEMElements::AddUserPropertyArray(const PZIntArray& values)
{
    const int present = GetNumUserProperties();
    if (values.GetCount() != GetNumElements() || present >= 3)
        return false;
    PZIntArray* copy = new (std::nothrow) PZIntArray(values);
    if (!copy || copy->GetCount() != values.GetCount())
    {
        delete copy;
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::AddUserPropertyArray()");
    }
    m_properties[present].Reset(copy);
    return true;
}

bool PZDataFEMElements::GetUserPropertyByID(int k, int userID, int& value) const
{
    const int i = FindElementByID(userID);
    if (i < 0 || !m_properties[k].IsPresent())
        return false;
    value = m_properties[k].At(i);
    return true;
}

bool PZDataFEMElements::SetUserPropertyByID(int k, int userID, int value)
{
    const int i = FindElementByID(userID);
    if (i < 0 || !m_properties[k].IsPresent())
        return false;
    return m_properties[k].Set(i, value);
}

void PZDataFEMElements::SetElementExpansionManager(PZElementExpansionManager* manager)
{
    if (manager == m_expansionManager)
        return;
    delete m_expansionManager;
    m_expansionManager = manager;
}

PZElementExpansionManager* PZDataFEMElements::DetachElementExpansionManager()
{
    PZElementExpansionManager* manager = m_expansionManager;
    m_expansionManager = nullptr;
    return manager;
}

// ================================================================ neighbours

void PZDataFEMElements::FreeNeighbourInformation()
{
    delete m_neighbours;
    m_neighbours = nullptr;
    delete m_neighbourCodes;
    m_neighbourCodes = nullptr;
    delete m_neighbourStarts;
    m_neighbourStarts = nullptr;
}

int PZDataFEMElements::GetNeighbourStartIndex(int i) const
{
    if (!m_neighbourStarts)
        return -1;
    if (m_neighbourStarts->GetCount() > 0)
        return (*m_neighbourStarts)[i];
    // Arrays of one element type keep no starts: element i's surfaces follow those before it.
    const int n = Info(GetElementType(i)).numSurfaces;
    return n > 0 ? i * n : -1;
}

bool PZDataFEMElements::ComputeNeighbourInformation()
{
    if (m_neighbours && m_neighbourStarts)
        return true;
    if (m_neighbourStarts)
        return RestoreNeighbourTable();
    FreeNeighbourInformation();
    return SearchNeighbours(m_neighbours, m_neighbourStarts, false);
}

bool PZDataFEMElements::SearchNeighboursForFaceSet()
{
    // Starts kept from an earlier search: the table is searched anew as before.
    if (m_neighbourStarts)
        return ComputeNeighbourInformation();
    FreeNeighbourInformation();
    std::unique_ptr<PZNeighbourCodes> codes(new (std::nothrow) PZNeighbourCodes);
    if (!codes)
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::ComputeNeighbourInformation()");
    bool worth = true;
    PZIntArray* table = nullptr;
    if (SearchNeighbours(table, m_neighbourStarts, false, codes.get(), &worth))
    {
        // No surfaces: the (empty) plain table.
        if (table)
            m_neighbours = table;
        else
            m_neighbourCodes = codes.release();
        return true;
    }
    codes.reset();
    return !worth && ComputeNeighbourInformation();
}

namespace
{
void SurfaceSpanOf(const void* context, int i, int& first, int& count)
{
    const auto& elements = *static_cast<const PZDataFEMElements*>(context);
    count = Info(elements.GetElementType(i)).numSurfaces;
    first = count > 0 ? elements.GetNeighbourStartIndex(i) : 0;
}
}  // namespace

void PZDataFEMElements::ReleaseNeighbourTable()
{
    // The compact form, made once: a later face set answers from it instead of searching.
    if (m_neighbours && m_neighbourStarts && !m_neighbourCodes && m_neighbours->GetCount() > 0)
    {
        auto* codes = new (std::nothrow) PZNeighbourCodes;
        // One element type and no starts stored: every element's surfaces follow those before it.
        const int uniform = !m_types && m_neighbourStarts->GetCount() == 0 ? Info(m_commonType).numSurfaces : 0;
        if (codes && codes->Encode(m_neighbours->GetData(), m_neighbours->GetCount(), GetNumElements(), &SurfaceSpanOf,
                                   this, uniform))
            m_neighbourCodes = codes;
        else
            delete codes;
    }
    delete m_neighbours;
    m_neighbours = nullptr;
}

bool PZDataFEMElements::RestoreNeighbourTable() const
{
    if (m_neighbours || !m_neighbourStarts)
        return m_neighbours != nullptr;
    if (m_neighbourCodes)
    {
        const int surfaces = m_neighbourCodes->GetNumSurfaces();
        std::unique_ptr<PZIntArray> table(new (std::nothrow) PZIntArray());
        int* entries = table ? static_cast<int*>(AllocateTable(sizeof(int) * size_t(surfaces))) : nullptr;
        if (!entries)
            return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::ComputeNeighbourInformation()");
        table->SetDataPtr(entries, surfaces);
        if (!m_neighbourCodes->Decode(entries, GetNumElements(), &SurfaceSpanOf, this))
            return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::ComputeNeighbourInformation()");
        m_neighbours = table.release();
        return true;
    }
    PZIntArray* starts = m_neighbourStarts;
    return SearchNeighbours(m_neighbours, starts, true);
}

bool PZDataFEMElements::EnsureNeighbourEntries() const
{
    return m_neighbourStarts && (m_neighbours || m_neighbourCodes || RestoreNeighbourTable());
}

int PZDataFEMElements::GetNumNeighbourEntries() const
{
    if (!EnsureNeighbourEntries())
        return 0;
    return m_neighbours ? m_neighbours->GetCount() : m_neighbourCodes->GetNumSurfaces();
}

const PZIntArray* PZDataFEMElements::GetNeighbours() const
{
    return RestoreNeighbourTable() ? m_neighbours : nullptr;
}

namespace
{
// Surfaces per chunk of elements, summed in chunk order.
bool CountSurfaces(const PZDataFEMElements& elements, int count, ChunkSums& surfaceSums)
{
    return PZParallelChunks(count, kElementGrain, [&](int c, int begin, int end) {
        long long surfaces = 0;
        for (int i = begin; i < end; ++i)
            surfaces += Info(elements.GetElementType(i)).numSurfaces;
        surfaceSums.Set(c, surfaces);
        return true;
    });
}

// Every element's first surface (-1 for an element without surfaces), from the chunks' sums.
bool FillSurfaceStarts(const PZDataFEMElements& elements, int count, const ChunkSums& surfaceSums, int* starts)
{
    return PZParallelChunks(count, kElementGrain, [&](int c, int begin, int end) {
        int next = int(surfaceSums.Before(c));
        for (int i = begin; i < end; ++i)
        {
            const int n = Info(elements.GetElementType(i)).numSurfaces;
            starts[i] = n > 0 ? next : -1;
            next += n;
        }
        return true;
    });
}

// Buckets of surfaces by their lowest node, in partitions of consecutive buckets small enough to
// sort and match in the cache, and where each chunk of elements sends its surfaces in each
// partition. The nodes the elements use give the buckets: one per node of their range (less the
// lowest), or, for a range far wider than the surfaces, the node's distance from the lowest
// modulo half the surface count.
struct SurfacePartitions
{
    int lowNode = 0;
    bool hashed = false;
    int buckets = 1;
    int shift = 11;  // at most 4096 partitions of at least 2048 buckets
    int partitions = 1;
    int hashGrain = kElementGrain;
    int hashChunks = 0;
    std::unique_ptr<int[]> firstSent;  // per chunk: the first and last partition it sends to
    std::unique_ptr<int[]> lastSent;   // (none: first above last)
    // Per chunk its first element, and the elements' end after the last.
    std::unique_ptr<int[]> chunkBegin;
    // Per chunk, for its partitions first .. last only (a chunk of a mesh numbered in order
    // sends to a few): where it goes in each (moved on as the chunk is gathered), then how many
    // it sends to each.
    std::unique_ptr<std::unique_ptr<int[]>[]> slots;
    std::unique_ptr<int[]> partitionStart;  // partitions + 1
    int total = 0;                          // surfaces hashed
    int longest = 1;                        // surfaces of the largest partition

    int Range(int c) const { return lastSent[size_t(c)] - firstSent[size_t(c)] + 1; }
    int& Cursor(int c, int p) const { return slots[size_t(c)][size_t(p - firstSent[size_t(c)])]; }
    int Sent(int c, int p) const { return slots[size_t(c)][size_t(Range(c) + p - firstSent[size_t(c)])]; }

    bool Allocate(int surfaces, int count, int lowest, int highest)
    {
        lowNode = lowest;
        const long long span = (long long)highest - lowest + 1;
        hashed = span > 2LL * surfaces + 65536 || span > INT_MAX / 2;
        buckets = hashed ? std::max(surfaces / 2, 1) : int(std::max(span, 1LL));
        while ((buckets >> shift) >= 4096)
            ++shift;
        partitions = ((buckets - 1) >> shift) + 1;
        // Chunks small enough that a batch of partitions reads few elements that send it
        // nothing (a chunk's surfaces lie within about a layer of nodes of its own), at most
        // 8192 of them.
        hashGrain = std::max(kHashGrain, count / 8192 + 1);
        hashChunks = PZChunkCount(count, hashGrain);
        partitionStart.reset(new (std::nothrow) int[size_t(partitions) + 1]());
        firstSent.reset(new (std::nothrow) int[size_t(std::max(hashChunks, 1))]);
        lastSent.reset(new (std::nothrow) int[size_t(std::max(hashChunks, 1))]);
        slots.reset(new (std::nothrow) std::unique_ptr<int[]>[size_t(std::max(hashChunks, 1))]);
        chunkBegin.reset(new (std::nothrow) int[size_t(hashChunks) + 1]);
        sending.reset(new (std::nothrow) int[size_t(std::max(hashChunks, 1))]);
        return partitionStart && firstSent && lastSent && slots && chunkBegin && sending;
    }

    // The chunks that send surfaces to partitions first .. end - 1, for ForSending.
    std::unique_ptr<int[]> sending;
    int numSending = 0;
    long long sendingElements = 0;
    void FindSending(int first, int end)
    {
        numSending = 0;
        sendingElements = 0;
        for (int c = 0; c < hashChunks; ++c)
            if (lastSent[size_t(c)] >= first && firstSent[size_t(c)] < end)
            {
                sending[size_t(numSending++)] = c;
                sendingElements += chunkBegin[size_t(c) + 1] - chunkBegin[size_t(c)];
            }
    }
    // body(chunk, begin, end) for each chunk FindSending found, side by side; a batch of a mesh
    // numbered in order has few of them, so only those are made tasks.
    template <class Body> bool ForSending(const Body& body) const
    {
        return PZParallelChunks(
            numSending, 1,
            [&](int, int from, int to) {
                for (int k = from; k < to; ++k)
                {
                    const int c = sending[size_t(k)];
                    if (!body(c, chunkBegin[size_t(c)], chunkBegin[size_t(c) + 1]))
                        return false;
                }
                return true;
            },
            sendingElements);
    }

    // Turns the counts sent into each chunk's place in each partition: partition after
    // partition, chunk after chunk within each.
    bool Place()
    {
        for (int c = 0; c < hashChunks; ++c)
            for (int p = firstSent[size_t(c)]; p <= lastSent[size_t(c)]; ++p)
                partitionStart[size_t(p) + 1] += Sent(c, p);
        for (int p = 0; p < partitions; ++p)
        {
            longest = std::max(longest, partitionStart[size_t(p) + 1]);
            partitionStart[size_t(p) + 1] += partitionStart[size_t(p)];
        }
        total = partitionStart[size_t(partitions)];
        std::unique_ptr<int[]> next(new (std::nothrow) int[size_t(partitions)]);
        if (!next)
            return false;
        std::memcpy(next.get(), partitionStart.get(), sizeof(int) * size_t(partitions));
        for (int c = 0; c < hashChunks; ++c)
            for (int p = firstSent[size_t(c)]; p <= lastSent[size_t(c)]; ++p)
            {
                Cursor(c, p) = next[size_t(p)];
                next[size_t(p)] += Sent(c, p);
            }
        return true;
    }
};

// The bucket of a surface's lowest node.
class BucketOfNode
{
public:
    explicit BucketOfNode(const SurfacePartitions& layout)
        : m_low(layout.lowNode), m_hashed(layout.hashed), m_divisor(layout.buckets)
    {}
    int operator()(int node) const
    {
        const long long distance = (long long)node - m_low;
        return m_hashed ? m_divisor(distance) : int(distance);
    }

private:
    int m_low;
    bool m_hashed;
    PZBucketDivisor m_divisor;
};

// The lowest and highest node index the elements' node list holds.
bool NodeRange(const PZIntArray& connects, int& lowest, int& highest)
{
    const int length = connects.GetCount();
    const int* nodes = connects.GetData();
    constexpr int kGrain = 1 << 18;
    const int chunks = PZChunkCount(length, kGrain);
    std::unique_ptr<int[]> lows(new (std::nothrow) int[size_t(std::max(chunks, 1))]);
    std::unique_ptr<int[]> highs(new (std::nothrow) int[size_t(std::max(chunks, 1))]);
    if (!lows || !highs || !PZParallelChunks(length, kGrain, [&](int c, int begin, int end) {
            int low = INT_MAX, high = INT_MIN;
            for (int i = begin; i < end; ++i)
                low = std::min(low, nodes[i]), high = std::max(high, nodes[i]);
            lows[size_t(c)] = low;
            highs[size_t(c)] = high;
            return true;
        }))
        return false;
    lowest = 0;
    highest = 0;
    if (length > 0)
    {
        lowest = *std::min_element(lows.get(), lows.get() + chunks);
        highest = *std::max_element(highs.get(), highs.get() + chunks);
    }
    return true;
}

// Every element's first surface: stored, or (one element type, no starts stored) the element
// times the type's surface count.
struct SurfaceStarts
{
    const int* stored = nullptr;
    int uniform = 0;
    int operator[](int element) const { return stored ? stored[element] : element * uniform; }
};

// The hashed surfaces one batch gathers at most (unless a partition alone has more), where a
// large mesh's whole set would nearly double what the search holds at its peak; 0: sized by the
// mesh (BatchLimit). Tests set a size.
int g_batchSurfaces = 0;

// A batch reads again every chunk of elements that sends it surfaces. On a mesh numbered in
// order a chunk's surfaces lie within a layer or so of nodes beyond its own: batches three times
// the surfaces of the partitions a chunk sends to, on average, read each chunk about 1.3 times.
// At least 256K surfaces (1 MB gathered, as much again for the compact form's answers), at most
// 2M.
long long BatchLimit(const SurfacePartitions& layout)
{
    if (g_batchSurfaces > 0)
        return g_batchSurfaces;
    long long spans = 0, chunks = 0;
    for (int c = 0; c < layout.hashChunks; ++c)
        if (layout.firstSent[size_t(c)] <= layout.lastSent[size_t(c)])
        {
            spans += layout.partitionStart[size_t(layout.lastSent[size_t(c)]) + 1] -
                     layout.partitionStart[size_t(layout.firstSent[size_t(c)])];
            ++chunks;
        }
    const long long mean = chunks > 0 ? spans / chunks : 0;
    return std::clamp(3 * mean, 1LL << 18, 1LL << 21);
}

// The partitions a batch of the gathering and matching passes takes: consecutive, together at
// most BatchLimit hashed surfaces (or one partition), so that the gathered surfaces of one
// batch, not of all, are held at a time. Below that size the whole mesh is one batch.
struct PartitionBatch
{
    int first = 0, end = 0;   // partitions
    int base = 0;             // the first one's start among all hashed surfaces
};

// The batch after `previous` (first = end for none left). The first is one partition, so that
// the compact form's dictionary, empty at first, learns the mesh's usual offsets from few
// surfaces before a whole batch meets them (the surfaces whose offset it does not know yet are
// taken in after their batch, on one thread).
PartitionBatch NextBatch(const SurfacePartitions& layout, const PartitionBatch& previous, long long batchLimit)
{
    const int* start = layout.partitionStart.get();
    const long long limit = previous.end == 0 ? 1 : batchLimit;
    PartitionBatch batch;
    batch.first = batch.end = previous.end;
    batch.base = start[size_t(batch.first)];
    while (batch.end < layout.partitions &&
           (batch.end == batch.first || start[size_t(batch.end) + 1] - batch.base <= limit))
        ++batch.end;
    return batch;
}

// First pass, per chunk of elements: the surfaces each chunk sends to each partition; the plain
// table (when there is one) gets -1 for the surfaces that are not hashed. A hashed surface's
// partition is found again from its nodes when its batch is gathered: no table of buckets is
// held beside the answers.
bool BucketSurfaces(const PZDataFEMElements& elements, int count, const SurfacePartitions& layout,
                    const SurfaceStarts& starts, int* neighbours)
{
    const BucketOfNode bucketOf(layout);
    const int shift = layout.shift, partitions = layout.partitions;
    layout.chunkBegin[size_t(layout.hashChunks)] = count;
    return PZParallelChunks(count, layout.hashGrain, [&](int c, int begin, int end) {
        layout.chunkBegin[size_t(c)] = begin;
        std::unique_ptr<int[]> sent(new (std::nothrow) int[size_t(partitions)]());
        if (!sent)
            return false;
        for (int i = begin; i < end; ++i)
        {
            const PZElementTypeInfo& info = Info(elements.GetElementType(i));
            const int* nodes = elements.GetElementNodes(i);
            int next = starts[i];
            for (int s = 0; s < info.numSurfaces; ++s, ++next)
            {
                if (!info.isVolume)
                {
                    if (neighbours)
                        neighbours[next] = -1;
                    continue;
                }
                ++sent[bucketOf(LowestSurfaceNode(nodes, info.surfaces[s])) >> shift];
            }
        }
        // The partitions the chunk sends to lie between its first and last count that is not 0.
        int first = 0, last = partitions - 1;
        while (first < partitions && sent[first] == 0)
            ++first;
        while (last >= first && sent[last] == 0)
            --last;
        layout.firstSent[size_t(c)] = first < partitions ? first : INT_MAX;
        layout.lastSent[size_t(c)] = first < partitions ? last : -1;
        if (first >= partitions)
            return true;
        const int range = last - first + 1;
        layout.slots[size_t(c)].reset(new (std::nothrow) int[2 * size_t(range)]);
        if (!layout.slots[size_t(c)])
            return false;
        std::memcpy(layout.slots[size_t(c)].get() + range, sent.get() + first, sizeof(int) * size_t(range));
        return true;
    });
}

// Second pass, per batch: the batch's hashed surfaces gathered by partition, chunk after chunk,
// so in element order; chains start at the batch's first surface.
// A chunk that sends nothing to the batch is not read again (layout.FindSending): on a mesh
// numbered in order each chunk's surfaces fall in a few neighbouring partitions, so the batches
// together read each chunk about once.
bool GatherByPartition(const PZDataFEMElements& elements, const SurfacePartitions& layout, const PartitionBatch& batch,
                       uint32_t* chains)
{
    const BucketOfNode bucketOf(layout);
    const int shift = layout.shift;
    return layout.ForSending([&](int c, int begin, int end) {
        // The chunk's cursors, indexed by partition less its first.
        int* cursor = layout.slots[size_t(c)].get();
        const int firstSent = layout.firstSent[size_t(c)];
        const int firstInBatch = batch.first, endOfBatch = batch.end, base = batch.base;
        for (int i = begin; i < end; ++i)
        {
            const PZElementTypeInfo& info = Info(elements.GetElementType(i));
            // Held apart from the type's record, which the stores below might otherwise alias.
            const int numSurfaces = info.isVolume ? info.numSurfaces : 0;
            const PZElementSurfaceInfo* surfaces = info.surfaces;
            const int* nodes = elements.GetElementNodes(i);
            for (int s = 0; s < numSurfaces; ++s)
            {
                const int p = bucketOf(LowestSurfaceNode(nodes, surfaces[s])) >> shift;
                if (p >= firstInBatch && p < endOfBatch)
                    chains[cursor[p - firstSent]++ - base] = MakeChainEntry(i, s);
            }
        }
        return true;
    });
}

// Third pass, per partition of a batch: its surfaces keyed. When every key is exact the
// surfaces are matched through a table of their keys (MatchExactKeys); otherwise they are sorted
// into buckets (the bucket found again from the key's lowest node), each placed from its
// bucket's end downwards (latest addition first, as a chained hash lists them), and every bucket
// matched. Either way each surface's answer is written over its parked entry. A partition's
// surfaces have their lowest nodes in one short range of nodes, so the elements whose nodes make
// the keys lie close together. A partition writes the entries of its own surfaces only, so
// partitions run side by side without locks, and the result does not depend on how many threads
// there are.
// The work blocks of tasks that run side by side: a task takes a free block when it starts and
// gives it back when it ends, so only as many blocks are written (and become resident) as tasks
// ran at once, about one per thread, however many tasks the loop is cut into.
class WorkBlocks
{
public:
    bool Allocate(int blocks)
    {
        m_free.reset(new (std::nothrow) int[size_t(std::max(blocks, 1))]);
        return m_free != nullptr;
    }
    int Take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_freeCount > 0 ? m_free[size_t(--m_freeCount)] : m_used++;
    }
    void Give(int block)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free[size_t(m_freeCount++)] = block;
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<int[]> m_free;
    int m_freeCount = 0;
    int m_used = 0;  // blocks handed out at least once; never more than the tasks
};

// The matching tasks' work blocks, kept from one batch to the next: a batch then writes pages
// an earlier one made resident instead of mapping fresh ones.
struct MatchWork
{
    char* blocks = nullptr;
    size_t blockBytes = 0, count = 0;
    MatchWork() = default;
    MatchWork(const MatchWork&) = delete;
    MatchWork& operator=(const MatchWork&) = delete;
    ~MatchWork() { PZFree(blocks); }
    // At least `wanted` blocks of blockBytes each; false without memory.
    bool Reserve(size_t bytes, size_t wanted)
    {
        if (blocks && bytes == blockBytes && wanted <= count)
            return true;
        PZFree(blocks);
        blocks = static_cast<char*>(AllocateTable(bytes * wanted));
        blockBytes = bytes;
        count = blocks ? wanted : 0;
        return blocks != nullptr;
    }
};

// The last offset met at each local surface and its code: a well-numbered mesh meets the same
// offset at a surface element after element, so most answers skip the dictionary.
struct OffsetCache
{
    int offsets[8] = {};  // 0: none (an element is not its own neighbour)
    uint8_t codes[8] = {};
};

// Where the matching puts each hashed surface's answer (its neighbour element or -1): into the
// plain table; or, when the compact form is written as the search goes, into the batch's
// answers (in gathered order), which after the batch's matching are taken into the dictionary
// (TakeMisses: offsets not yet in it, in gathered order, fixed by the mesh, so the dictionary
// does not depend on the thread count) and written as codes (WriteCodes).
struct SurfaceAnswers
{
    int* table = nullptr;
    PZNeighbourCodes* codes = nullptr;
    // Per gathered surface of the batch: its code (0 for no neighbour), or MissOf(neighbour)
    // while the dictionary lacks the neighbour's offset.
    int* answers = nullptr;
    SurfaceStarts starts;
    std::atomic<bool> anyMissed{false};

    static int MissOf(int partner) { return -1 - partner; }
    static int MissedPartner(int answer) { return -1 - answer; }

    // gathered: the surface's place among the batch's gathered surfaces.
    void Put(int gathered, uint32_t entry, int partner, OffsetCache& cache)
    {
        const int element = ChainElement(entry), local = ChainLocalSurface(entry);
        if (table)
        {
            table[starts[element] + local] = partner;
            return;
        }
        if (partner < 0)
        {
            answers[gathered] = 0;
            return;
        }
        const int offset = partner - element;
        uint8_t code = cache.offsets[local] == offset ? cache.codes[local] : 0;
        if (code == 0 && (code = codes->DirectCode(offset)) != 0)
            cache.offsets[local] = offset, cache.codes[local] = code;
        if (code == 0)
            anyMissed.store(true, std::memory_order_relaxed);
        answers[gathered] = code != 0 ? code : MissOf(partner);
    }

    // After a batch's matching, one thread: the offsets the dictionary lacks, in gathered
    // order, taken into it (or their surfaces listed apart), the answers made codes. False
    // without memory or once the compact form is not worth keeping.
    bool TakeMisses(const uint32_t* chains, int length)
    {
        if (!codes || !anyMissed.load(std::memory_order_relaxed))
            return true;
        anyMissed.store(false, std::memory_order_relaxed);
        for (int k = 0; k < length; ++k)
        {
            if (answers[k] >= 0)
                continue;
            const int partner = MissedPartner(answers[k]), element = ChainElement(chains[k]);
            if (!codes->AddDirect(starts[element] + ChainLocalSurface(chains[k]), partner - element, partner))
                return false;
            const uint8_t code = codes->DirectCode(partner - element);
            answers[k] = code != 0 ? code : codes->ListedCode();
        }
        return true;
    }
};

// The first surface of the hash chunk's elements and the end of their surfaces (none: equal).
void ChunkSurfaceRange(const PZDataFEMElements& elements, const SurfaceStarts& starts, int begin, int end, int& low,
                       int& high)
{
    int first = begin, last = end - 1;
    while (first <= last && Info(elements.GetElementType(first)).numSurfaces == 0)
        ++first;
    while (last >= first && Info(elements.GetElementType(last)).numSurfaces == 0)
        --last;
    low = first <= last ? starts[first] : 0;
    high = first <= last ? starts[last] + Info(elements.GetElementType(last)).numSurfaces : 0;
}

// The batch's answers as codes, chunk of elements by chunk, so that a chunk writes the bytes of
// its own surfaces alone (only a byte it shares with the chunk before or after is written
// atomically). A chunk's surfaces in a partition lie together among the gathered ones.
bool WriteCodes(const PZDataFEMElements& elements, const SurfacePartitions& layout, const PartitionBatch& batch,
                const SurfaceAnswers& answers, const uint32_t* chains)
{
    const PZNeighbourCodes::DirectWriter writer(*answers.codes);
    const int* const codes = answers.answers;
    const SurfaceStarts starts = answers.starts;
    return layout.ForSending([&](int c, int begin, int end) {
        const int firstPartition = std::max(batch.first, layout.firstSent[size_t(c)]);
        const int endPartition = std::min(batch.end, layout.lastSent[size_t(c)] + 1);
        if (firstPartition >= endPartition)
            return true;
        int low = 0, high = 0;
        ChunkSurfaceRange(elements, starts, begin, end, low, high);
        for (int p = firstPartition; p < endPartition; ++p)
        {
            // The gathering moved the chunk's cursor to the end of its surfaces.
            const int to = layout.Cursor(c, p), from = to - layout.Sent(c, p);
            for (int k = from - batch.base; k < to - batch.base; ++k)
            {
                const int code = codes[k];
                if (code == 0)
                    continue;
                const int surface = starts[ChainElement(chains[k])] + ChainLocalSurface(chains[k]);
                const int pairFirst = surface & ~1;
                writer.Put(surface, uint8_t(code), pairFirst >= low && pairFirst + 1 < high);
            }
        }
        return true;
    });
}

bool MatchPartitions(const PZDataFEMElements& elements, const SurfacePartitions& layout, const PartitionBatch& batch,
                     SurfaceAnswers& answers, const uint32_t* chains, MatchWork& matchWork)
{
    // A few tasks per thread (at most 64) of consecutive partitions; their work arrays are one
    // allocation (allocations per task would map and unmap memory in every thread) of a block
    // per task, of which the tasks running at one time share out the first few (WorkBlocks).
    // How partitions are grouped into tasks, and which block a task gets, does not change the
    // result: every array of a block is written before it is read, for each partition.
    const int partitions = batch.end - batch.first, shift = layout.shift, buckets = layout.buckets;
    const BucketOfNode bucketOfNode(layout);
    const int* partitionStart = layout.partitionStart.get() + batch.first;
    const int tasks = std::min({partitions, 64, 4 * PZAPIGetNumThreads()});
    const int partitionGrain = (partitions + tasks - 1) / tasks;
    const size_t bucketsPerPartition = size_t(1) << shift;
    // Per task: the partition's keyed surfaces in bucket order (or the key table of
    // MatchExactKeys in their place) and in gathered order, the bucket of each, the bucket ends,
    // a partner per surface and each bucket-ordered surface's gathered place.
    const size_t longest = size_t(layout.longest);
    const size_t sortedBytes =
        (std::max(sizeof(SurfaceItem) * longest, sizeof(int) * ExactKeySlots(int(longest))) + 63) / 64 * 64;
    // Each task's block starts on a cache line, so its keyed surfaces are aligned and no two
    // tasks write one line.
    const size_t workPerTask =
        (sortedBytes + sizeof(SurfaceItem) * longest + sizeof(int) * (bucketsPerPartition + 1 + 3 * longest) + 63) /
        64 * 64;
    const size_t workTasks = size_t(PZChunkCount(partitions, partitionGrain));
    char* work = matchWork.Reserve(workPerTask, workTasks) ? matchWork.blocks : nullptr;
    WorkBlocks blocks;
    const auto matchInBlock = [&](char* own, int firstPartition, int endPartition) {
        auto* sorted = reinterpret_cast<SurfaceItem*>(own);
        auto* keyed = reinterpret_cast<SurfaceItem*>(own + sortedBytes);
        int* bucketEnd = reinterpret_cast<int*>(keyed + longest);
        int* partner = bucketEnd + bucketsPerPartition + 1;
        int* bucketOf = partner + longest;
        int* gatheredAt = bucketOf + longest;
        OffsetCache cache;
        for (int p = firstPartition; p < endPartition; ++p)
        {
            const int lo = partitionStart[size_t(p)], length = partitionStart[size_t(p) + 1] - lo;
            const int firstBucket = (batch.first + p) << shift;
            const int localBuckets = std::min(int(bucketsPerPartition), buckets - firstBucket);
            // One pass over the partition's surfaces in element order (their elements' nodes
            // read once).
            const int place = lo - batch.base;
            const uint32_t* gathered = chains + place;
            bool allExact = true;
            for (int k = 0; k < length; ++k)
            {
                const uint32_t entry = gathered[k];
                SurfaceItem& item = keyed[k];
                const int element = ChainElement(entry);
                item.key =
                    SurfaceKey(elements.GetElementNodes(element),
                               Info(elements.GetElementType(element)).surfaces[ChainLocalSurface(entry)], item.lowest);
                item.entry = entry;
                allExact &= item.key != kInexactKey;
            }
            if (allExact)
            {
                // The scratch of the bucket order holds the key table instead (it needs at most
                // four bytes per slot and two slots per surface).
                MatchExactKeys(keyed, length, reinterpret_cast<int*>(sorted), partner);
                for (int k = 0; k < length; ++k)
                    answers.Put(place + k, keyed[k].entry, partner[k], cache);
                continue;
            }
            // Keys compared node by node: the keyed surfaces into their buckets, each bucket
            // matched.
            std::memset(bucketEnd, 0, sizeof(int) * (size_t(localBuckets) + 1));
            for (int k = 0; k < length; ++k)
            {
                const int b = bucketOfNode(keyed[k].lowest) - firstBucket;
                ++bucketEnd[size_t(b)];
                bucketOf[k] = b;
            }
            for (int b = 1; b < localBuckets; ++b)
                bucketEnd[size_t(b)] += bucketEnd[size_t(b) - 1];
            for (int k = 0; k < length; ++k)
            {
                const int at = --bucketEnd[size_t(bucketOf[k])];
                sorted[size_t(at)] = keyed[k];
                gatheredAt[at] = place + k;
            }
            // bucketEnd[b] is now bucket b's start.
            bucketEnd[size_t(localBuckets)] = length;
            for (int b = 0; b < localBuckets; ++b)
            {
                const int first = bucketEnd[size_t(b)], bucketLength = bucketEnd[size_t(b) + 1] - first;
                if (bucketLength > 1)
                    MatchBucket(elements, sorted + first, bucketLength, partner);
                else if (bucketLength == 1)
                    partner[0] = -1;
                for (int c = 0; c < bucketLength; ++c)
                    answers.Put(gatheredAt[first + c], sorted[first + c].entry, partner[c], cache);
            }
        }
        return true;
    };
    // A few hundred partitions, but the work of every surface: parallel by that.
    // Nothing in matchInBlock throws, so the block always goes back.
    const auto matchTask = [&](int, int firstPartition, int endPartition) {
        const int block = blocks.Take();
        const bool done = matchInBlock(work + size_t(block) * workPerTask, firstPartition, endPartition);
        blocks.Give(block);
        return done;
    };
    const bool ok =
        work && blocks.Allocate(int(workTasks)) &&
        PZParallelChunks(partitions, partitionGrain, matchTask, partitionStart[size_t(partitions)] - partitionStart[0]);
    return ok;
}
} // namespace

// With keepStarts, startsOut holds the element starts of an earlier search (the elements have
// not changed since, or they would have been dropped) and only the table is searched anew.
// On failure nothing is installed and keepStarts' starts stay as they were. An array of one
// element type (no type array) gets an empty starts array: the starts follow from the type
// (GetNeighbourStartIndex), which saves 4 bytes per element; the search still uses them.
// With codes, the answers go into that compact form as they are found and no plain table is
// made (neighboursOut stays as it was, unless the elements have no surfaces: then an empty
// table); false with *worth false when the compact form would outgrow the plain table.
bool PZDataFEMElements::SearchNeighbours(PZIntArray*& neighboursOut, PZIntArray*& startsOut, bool keepStarts,
                                         PZNeighbourCodes* codes, bool* worth) const
{
    static const char* kFunction = "PZDataFEMElements::ComputeNeighbourInformation()";
    int bad = -1;
    PZString reason;
    if (!CheckElements(-1, &bad, &reason))
        return PZDebugError(kFunction, kFile, __LINE__, "%s", ~reason);
    PZTraceTimer timer("FEMElements::CompNeighbourInfo");
    const int count = GetNumElements();
    // Surfaces per chunk of elements, then summed in chunk order: every element's first surface
    // is known before any surface is written.
    const int chunks = PZChunkCount(count, kElementGrain);
    ChunkSums surfaceSums;
    if (!surfaceSums.Allocate(chunks))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    if (!CountSurfaces(*this, count, surfaceSums))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    const long long total = surfaceSums.Accumulate();
    if (total > INT_MAX || count > kMaxChainElements)
        return PZDebugError(kFunction, kFile, __LINE__, "Too many element surfaces.");
    std::unique_ptr<PZIntArray> table(new (std::nothrow) PZIntArray());
    std::unique_ptr<PZIntArray> ownStarts(new (std::nothrow) PZIntArray());
    if (!table || !ownStarts)
        return false;
    const int surfaces = int(total);
    const auto install = [&] {
        if (table)
            neighboursOut = table.release();
        if (keepStarts)
            return true;
        if (!m_types && ownStarts->GetCount() > 0)
        {
            // The search is done with the starts; without memory for the empty array they stay.
            std::unique_ptr<PZIntArray> none(new (std::nothrow) PZIntArray());
            if (none)
                ownStarts = std::move(none);
        }
        startsOut = ownStarts.release();
        return true;
    };
    if (surfaces < 1)
        return install();
    int* neighbours = nullptr;
    if (codes)
    {
        if (!codes->BeginDirect(surfaces))
            return PZ_FEM_ALLOC_ERROR(kFunction);
    }
    else
    {
        neighbours = static_cast<int*>(AllocateTable(sizeof(int) * size_t(surfaces)));
        if (!neighbours)
            return PZ_FEM_ALLOC_ERROR(kFunction);
        table->SetDataPtr(neighbours, surfaces);
    }
    SurfaceStarts starts;
    const bool storedStarts = keepStarts && startsOut && startsOut->GetCount() > 0;
    if (keepStarts && (!startsOut || (storedStarts ? startsOut->GetCount() != count : m_types != nullptr)))
        return PZDebugError(kFunction, kFile, __LINE__, "The element surface starts do not fit the elements.");
    if (storedStarts)
        starts.stored = startsOut->GetData();
    else if (!m_types)
        starts.uniform = Info(m_commonType).numSurfaces;  // kept as no starts, and searched without
    else
    {
        int* filled = static_cast<int*>(AllocateTable(sizeof(int) * size_t(count)));
        if (!filled)
            return PZ_FEM_ALLOC_ERROR(kFunction);
        ownStarts->SetDataPtr(filled, count);
        if (!FillSurfaceStarts(*this, count, surfaceSums, filled))
            return PZ_FEM_ALLOC_ERROR(kFunction);
        starts.stored = filled;
    }

    int lowestNode = 0, highestNode = 0;
    SurfacePartitions layout;
    if (!NodeRange(Connects(), lowestNode, highestNode) || !layout.Allocate(surfaces, count, lowestNode, highestNode))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    timer.PrintLap("Done creating array", true);
    if (!BucketSurfaces(*this, count, layout, starts, neighbours) || !layout.Place())
        return PZ_FEM_ALLOC_ERROR(kFunction);
    // The gathered surfaces of the largest batch; batches run one after the other.
    long long largest = 1;
    const long long batchLimit = BatchLimit(layout);
    for (PartitionBatch batch = NextBatch(layout, PartitionBatch(), batchLimit); batch.first < batch.end;
         batch = NextBatch(layout, batch, batchLimit))
        largest = std::max<long long>(largest, layout.partitionStart[size_t(batch.end)] - batch.base);
    // The compact form's answers wait beside the gathered surfaces, in gathered order.
    const size_t chainBytes = (sizeof(uint32_t) * size_t(largest) + 63) / 64 * 64;
    auto* chains = static_cast<uint32_t*>(AllocateTable(chainBytes + (codes ? sizeof(int) * size_t(largest) : 0)));
    bool ok = chains != nullptr;
    SurfaceAnswers answers;
    answers.table = neighbours;
    answers.codes = codes;
    answers.answers = chains ? reinterpret_cast<int*>(reinterpret_cast<char*>(chains) + chainBytes) : nullptr;
    answers.starts = starts;
    MatchWork matchWork;
    for (PartitionBatch batch = NextBatch(layout, PartitionBatch(), batchLimit); ok && batch.first < batch.end;
         batch = NextBatch(layout, batch, batchLimit))
    {
        layout.FindSending(batch.first, batch.end);
        ok = GatherByPartition(*this, layout, batch, chains) &&
             MatchPartitions(*this, layout, batch, answers, chains, matchWork) &&
             answers.TakeMisses(chains, layout.partitionStart[size_t(batch.end)] - batch.base) &&
             (!codes || WriteCodes(*this, layout, batch, answers, chains));
    }
    timer.PrintLap("Hashing and matching", true);
    PZFree(chains);
    if (ok && codes)
        ok = codes->FinishDirect();
    if (!ok)
    {
        if (codes && !codes->WorthDirect())
        {
            *worth = false;
            codes->Clear();
            return false;
        }
        if (codes)
            codes->Clear();
        return PZ_FEM_ALLOC_ERROR(kFunction);
    }
    timer.PrintLap("Finding neighbours", true);
    timer.PrintMilliseconds("Total.");
    if (codes)
        table.reset();
    return install();
}

void PZDataFEMElements::SetNeighbourBatchSurfaces(int surfaces) { g_batchSurfaces = std::max(surfaces, 0); }

int PZDataFEMElements::GetNeighbourBatchSurfaces() { return g_batchSurfaces; }

bool PZDataFEMElements::GetNeighbour(int i, int s, int& element, int* surface) const
{
    element = -1;
    if (surface)
        *surface = -1;
    if (!HasNeighbourInformation() || i < 0 || i >= GetNumElements() || s < 0 || s >= GetNumElementSurfaces(i) ||
        !EnsureNeighbourEntries())
        return false;
    element = GetSurfaceNeighbour(GetNeighbourStartIndex(i) + s, i);
    if (surface && element >= 0)
    {
        const int start = GetNeighbourStartIndex(element);
        for (int t = 0; t < GetNumElementSurfaces(element); ++t)
            if (GetSurfaceNeighbour(start + t, element) == i)
            {
                *surface = t;
                break;
            }
    }
    return true;
}

bool PZDataFEMElements::IsSurfaceExposed(int i, int s, const PZubyte* filter, PZubyte mask, PZubyte value,
                                         const PZubyte* visibility) const
{
    const int neighbour = EnsureNeighbourEntries() ? GetSurfaceNeighbour(GetNeighbourStartIndex(i) + s, i) : -1;
    if (neighbour < 0)
        return true;
    if (visibility && !(visibility[neighbour] & 1))
        return true;
    return filter && (filter[neighbour] & mask) != value;
}

bool PZDataFEMElements::GetElementSurface(int i, int s, PZIntArray& out) const
{
    if (s == 255 || s < 0 || s >= GetNumElementSurfaces(i))
        return false;
    const PZElementSurfaceInfo& surface = Info(GetElementType(i)).surfaces[s];
    if (!out.Alloc(surface.numNodes, -1, true))
        return PZ_FEM_ALLOC_ERROR("PZDataFEMElements::GetElementSurface()");
    const int* nodes = GetElementNodes(i);
    for (int k = 0; k < surface.numNodes; ++k)
        out[k] = nodes[surface.nodes[k]];
    return true;
}

bool PZDataFEMElements::CreateIFS(PZPartIFS* partIFS, const PZubyte* filter, PZubyte mask, PZubyte value,
                                  const PZubyte* visibility, bool outerOnly, bool corner)
{
    static const char* kFunction = "PZDataFEMElements::CreateIFS()";
    if (!partIFS)
        return false;
    // A held table or its compact form answers; otherwise the neighbours are searched.
    if (!(m_neighbourStarts && (m_neighbours || m_neighbourCodes)) && !SearchNeighboursForFaceSet())
        return PZDebugError(kFunction, kFile, __LINE__, "Error computing element neighbour information");
    const int count = GetNumElements();
    const int* neighbours = m_neighbours ? m_neighbours->GetData() : nullptr;
    const PZNeighbourCodes* codes = m_neighbourCodes;
    // Stored starts, or (none stored) the one surface count of every element.
    const int* neighbourStarts = m_neighbourStarts->GetCount() > 0 ? m_neighbourStarts->GetData() : nullptr;
    const int uniformSurfaces = neighbourStarts ? 0 : Info(m_commonType).numSurfaces;
    const auto takesPart = [&](int i) { return !filter || (filter[i] & mask) == value; };
    // IsSurfaceExposed, with the arrays at hand: it runs for every surface of the part.
    // present: the compact form's presence copied into the loop that asks (the loop writes bytes).
    const auto wanted = [&](int i, int s, const PZNeighbourCodes::Presence& present) {
        if (!outerOnly)
            return true;
        const int entry = (neighbourStarts ? neighbourStarts[i] : i * uniformSurfaces) + s;
        if (!visibility && !filter)
            return neighbours ? neighbours[entry] < 0 : !present.Has(entry);
        const int neighbour = neighbours ? neighbours[entry] : codes->At(entry, i);
        return neighbour < 0 || (visibility && !(visibility[neighbour] & 1)) ||
               (filter && (filter[neighbour] & mask) != value);
    };
    // Polygons and polygon nodes per type and surface, looked up once.
    int tableCounts[PZ_NUM_ELEMENT_TYPES][8][2] = {};
    for (int type = 0; type < PZ_NUM_ELEMENT_TYPES; ++type)
        for (int s = 0; s < Info(type).numSurfaces; ++s)
            PZGetElementSurfacePolygonCounts(type, s, tableCounts[type][s][0], tableCounts[type][s][1], corner);

    // The counting pass notes which surfaces each element shows (bit s; bit 0 for an element
    // without surfaces that takes part), so the filling pass does not ask again, and sums the
    // polygons and nodes of each chunk of elements: the filling pass then writes every chunk at
    // its own place, in element order whatever the thread count.
    PZUbyteArray shown;
    const int chunks = PZChunkCount(count, kElementGrain);
    ChunkSums polygonSums, nodeSums;
    if (!shown.Alloc(count, -1, true) || !polygonSums.Allocate(chunks) || !nodeSums.Allocate(chunks))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    const PZNeighbourCodes empty;
    const PZNeighbourCodes::Presence presence(codes ? *codes : empty);
    // Only a missing neighbour shows a surface: an element whose surfaces all have one is passed
    // over at once (the compact form tells it a byte at a time).
    const bool enclosedTest = outerOnly && !visibility && !filter && !neighbours && codes;
    const bool counted = PZParallelChunks(count, kElementGrain, [&](int c, int begin, int end) {
        const PZNeighbourCodes::Presence present = presence;
        long long polygons = 0, polygonNodes = 0;
        for (int i = begin; i < end; ++i)
        {
            PZubyte bits = 0;
            if (takesPart(i))
            {
                const PZElementType type = GetElementType(i);
                const PZElementTypeInfo& info = Info(type);
                if (info.numSurfaces == 0)
                {
                    PZForEachElementPolygon(type, -1, corner, [&](const PZubyte*, int nodes, int) {
                        ++polygons;
                        polygonNodes += nodes;
                        return true;
                    });
                    bits = 1;
                }
                // Most elements of a solid lie inside: every surface has a neighbour.
                const int numSurfaces = info.numSurfaces;
                if (enclosedTest && numSurfaces > 0 &&
                    present.AllHave((neighbourStarts ? neighbourStarts[i] : i * uniformSurfaces), numSurfaces))
                {
                    shown[i] = 0;
                    continue;
                }
                for (int s = 0; s < numSurfaces; ++s)
                {
                    if (!wanted(i, s, present))
                        continue;
                    bits |= PZubyte(1u << s);
                    polygons += tableCounts[type][s][0];
                    polygonNodes += tableCounts[type][s][1];
                }
            }
            shown[i] = bits;
        }
        polygonSums.Set(c, polygons);
        nodeSums.Set(c, polygonNodes);
        return true;
    });
    if (!counted)
        return PZ_FEM_ALLOC_ERROR(kFunction);
    const long long polygons = polygonSums.Accumulate();
    const long long polygonNodes = nodeSums.Accumulate();
    if (polygons == 0 || polygonNodes == 0)
        return true;
    if (polygons > INT_MAX || polygonNodes > INT_MAX ||
        !partIFS->Allocate(int(polygons), int(polygonNodes), true, count, true, false, false))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    PZIFS* ifs = partIFS->GetIFS();
    const int firstPolygon = ifs->GetNumPolygons(), firstNode = ifs->GetNumConnects();
    if (!ifs->ExtendForPlacedPolygons(int(polygons), int(polygonNodes)))
    {
        partIFS->Clear();
        return PZDebugError(kFunction, kFile, __LINE__, "The face set has no room for the outer surface.");
    }

    PZubyte* flags = partIFS->GetElementFlags();
    const bool filled = PZParallelChunks(count, kElementGrain, [&](int c, int begin, int end) {
        int polygon = firstPolygon + int(polygonSums.Before(c));
        int node = firstNode + int(nodeSums.Before(c));
        for (int i = begin; i < end; ++i)
        {
            const int before = polygon;
            if (shown[i])
            {
                const PZElementType type = GetElementType(i);
                const PZElementTypeInfo& info = Info(type);
                const int* nodes = GetElementNodes(i);
                const auto place = [&](const PZubyte* local, int n, int face) {
                    ifs->PlaceElementFacePolygon(polygon++, node, nodes, local, n, i, face);
                    node += n;
                    return true;
                };
                if (info.numSurfaces == 0)
                    PZForEachElementPolygon(type, -1, corner, place);
                for (int s = 0; s < info.numSurfaces; ++s)
                    if (shown[i] & (1u << s))
                        PZForEachElementPolygon(type, s, corner, place);
            }
            PZubyte flag = polygon == before ? 1 : 0;
            if (visibility && visibility[i])
                flag |= 2;
            if (filter)
                flag |= filter[i];
            flags[i] = flag;
        }
        // Every chunk must end where the next one starts, or the counts and the polygons differ.
        return polygon == firstPolygon + int(polygonSums.Before(c + 1)) &&
               node == firstNode + int(nodeSums.Before(c + 1));
    });
    if (!filled)
    {
        partIFS->Clear();
        return PZDebugError(kFunction, kFile, __LINE__, "The outer surface could not be filled.");
    }
    ifs->FinishPlacedPolygons(firstPolygon);
    return true;
}

// ================================================================ geometry of single elements

void PZDataFEMElements::GetElementCenter(int i, const PZNodes& nodes, PZVector& out) const
{
    const int n = GetNumElementNodes(i);
    const int* element = GetElementNodes(i);
    PZVectorD sum(0, 0, 0);
    for (int k = 0; k < n; ++k)
        sum += PZVectorD(nodes.GetPosition(element[k]));
    if (n > 0)
        sum /= n;
    out = PZVector(sum);
}

void PZDataFEMElements::GetElementSurfaceCenter(int i, int s, const PZNodes& nodes, PZVector& out,
                                                const float* shrink) const
{
    PZVector centre;
    GetElementCenter(i, nodes, centre);
    if (s == 255 || s < 0 || s >= GetNumElementSurfaces(i))
    {
        out = centre;
        return;
    }
    const PZElementSurfaceInfo& surface = Info(GetElementType(i)).surfaces[s];
    const int* element = GetElementNodes(i);
    PZVectorD sum(0, 0, 0);
    for (int k = 0; k < surface.numNodes; ++k)
    {
        PZVector p = nodes.GetPosition(element[surface.nodes[k]]);
        if (shrink)
        {
            PZVector toward = centre;
            toward -= p;
            toward *= *shrink;
            p += toward;
        }
        sum += PZVectorD(p);
    }
    sum /= surface.numNodes;
    out = PZVector(sum);
}

void PZDataFEMElements::GetElementBoundingBox(int i, const PZNodes& nodes, PZBoundingBox& box) const
{
    box.Reset();
    box.Include(nodes.GetCoordinates().GetData(), GetElementNodes(i), GetNumElementNodes(i));
}

void PZDataFEMElements::GetPositionAt(int i, const PZVector& natural, const PZNodes& nodes, PZVector& out) const
{
    const PZElementType type = GetElementType(i);
    const int* element = GetElementNodes(i);
    const auto at = [&](int k) { return nodes.GetPosition(element[k]); };
    const auto blend = [&](const float* w, const int* corners, int n) {
        PZVector sum(0, 0, 0);
        for (int k = 0; k < n; ++k)
        {
            PZVector p = at(corners[k]);
            p *= w[k];
            sum += p;
        }
        out = sum;
    };
    const float r = natural.x;
    if (type == 0)
    {
        const float w[2] = {(1 - r) / 2, (1 + r) / 2};
        const int corners[2] = {0, 1};
        blend(w, corners, 2);
        return;
    }
    if (type == 1)
    {
        const float w[3] = {r * (r - 1) / 2, (1 - r) * (1 + r), r * (r + 1) / 2};
        const int corners[3] = {0, 1, 2};
        blend(w, corners, 3);
        return;
    }
    const CornerMap map = CornersOf(type);
    float w[8];
    if (map.count == 4)
        QuadWeights(natural, w);
    else if (map.count == 8)
        HexWeights(natural, w);
    if (map.count > 0)
    {
        blend(w, map.nodes, map.count);
        return;
    }
    out = GetNumElementNodes(i) > 0 ? at(0) : PZVector(0, 0, 0);
    out += natural;
}

void PZDataFEMElements::GetShrunkPosition(int i, const PZVector& natural, const PZNodes& nodes, float shrink,
                                          PZVector& out) const
{
    PZVector shrunk = natural;
    shrunk *= 1 - shrink;
    for (float* c : {&shrunk.x, &shrunk.y, &shrunk.z})
        if (std::fabs(*c) > 0.99f)
            *c *= 0.75f;
    GetPositionAt(i, shrunk, nodes, out);
}

void PZDataFEMElements::GetNodeNaturalCoordinates(int i, int k, PZVector& out) const
{
    PZGetNodeNaturalCoordinates(GetElementType(i), k, out);
}

bool PZIsPointInElement(const PZVector& point, const PZVector* coordinates, const int* elementNodes,
                        int nodeCount, PZElementType type, int* surface)
{
    if (nodeCount < 3 || !PZIsValidElementType(type) || Info(type).numSurfaces == 0)
        return false;
    const PZElementTypeInfo& info = Info(type);
    float largest = -FLT_MAX, smallest = FLT_MAX;
    int largestSurface = -1;
    for (int s = 0; s < info.numSurfaces; ++s)
    {
        const PZElementSurfaceInfo& face = info.cornerSurfaces[s];
        if (face.numNodes < 3)
            return false;
        const auto p = [&](int k) -> const PZVector& { return coordinates[elementNodes[face.nodes[k]]]; };
        PZPlane plane;
        plane.SetFromPoints(p(0), p(1), p(2));
        float distance = plane.GetSignedDistance(point);
        if (face.numNodes == 4)
        {
            plane.SetFromPoints(p(0), p(2), p(3));
            distance = std::min(distance, plane.GetSignedDistance(point));
        }
        if (distance > largest)
        {
            largest = distance;
            largestSurface = s;
        }
        smallest = std::min(smallest, distance);
    }
    if (largest < 0)
    {
        if (surface)
            *surface = -1;
        return true;
    }
    if ((largest - smallest) * 0.0001f > std::fabs(largest))
    {
        if (surface)
            *surface = largestSurface;
        return true;
    }
    return false;
}

bool PZDataFEMElements::IsPointInElement(int i, const PZVector& point, const PZNodes& nodes, int* surface) const
{
    const PZElementType type = GetElementType(i);
    if (!ElementFits(i, nodes.GetNumNodes()) || !Info(type).isVolume || GetNumElementNodes(i) <= 2)
        return false;
    PZBoundingBox box;
    GetElementBoundingBox(i, nodes, box);
    if (!box.Contains(point))
        return false;
    return PZIsPointInElement(point, nodes.GetCoordinates().GetData(), GetElementNodes(i), GetNumElementNodes(i),
                              type, surface);
}

bool PZDataFEMElements::FindElementAtPoint(const PZVector& point, const PZNodes& nodes, int& element, int& surface,
                                           float tolerance, float* distance) const
{
    const PZVector* coordinates = nodes.GetCoordinates().GetData();
    float best = tolerance;
    int bestElement = -1, bestSurface = -1;
    for (int i = 0; i < GetNumElements(); ++i)
    {
        const PZElementType type = GetElementType(i);
        if (!ElementFits(i, nodes.GetNumNodes()) || !Info(type).isVolume)
            continue;
        PZBoundingBox box;
        GetElementBoundingBox(i, nodes, box);
        if (!box.Contains(point))
            continue;
        const int* elementNodes = GetElementNodes(i);
        int onSurface = -1;
        if (PZIsPointInElement(point, coordinates, elementNodes, GetNumElementNodes(i), type, &onSurface))
        {
            element = i;
            surface = onSurface;
            if (distance)
                *distance = 0.0f;
            return true;
        }
        const PZElementTypeInfo& info = Info(type);
        for (int s = 0; s < info.numSurfaces; ++s)
        {
            const PZElementSurfaceInfo& face = info.cornerSurfaces[s];
            if (face.numNodes < 3)
                return false;
            PZPlane plane;
            plane.SetFromPoints(coordinates[elementNodes[face.nodes[0]]], coordinates[elementNodes[face.nodes[1]]],
                                coordinates[elementNodes[face.nodes[2]]]);
            const float d = std::fabs(plane.GetSignedDistance(point));
            if (d < best)
            {
                best = d;
                bestElement = i;
                bestSurface = s;
            }
        }
    }
    if (bestElement < 0)
        return false;
    element = bestElement;
    surface = bestSurface;
    if (distance)
        *distance = best;
    return true;
}

bool PZDataFEMElements::FindElementsAtPoints(const PZVectorArray& points, const PZMatrix4* transformation,
                                             PZNodes& nodes, PZIntArray& out) const
{
    static const char* kFunction = "PZDataFEMElements::FindElementsAtPoints()";
    const int count = points.GetCount();
    if (count == 0)
    {
        out.SetCount(0);
        return true;
    }
    if (!out.Alloc(count, -1, true))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    out.Fill(-1);
    PZVectorArray moved;
    const PZVector* pts = points.GetData();
    if (transformation)
    {
        if (!moved.SetValues(points))
            return PZ_FEM_ALLOC_ERROR(kFunction);
        moved.TransformPoints(*transformation);
        pts = moved.GetData();
    }
    // A box left stale by moved nodes would send points inside the mesh to -999.
    const PZBoundingBox* bounds = nodes.GetBoundingBox();
    int remaining = 0;
    for (int p = 0; p < count; ++p)
    {
        if (!bounds || !bounds->Contains(pts[p]))
            out[p] = -999;
        else
            ++remaining;
    }
    if (remaining == 0)
        return true;
    PointGrid grid;
    if (!grid.Build(*bounds, pts, out.GetData(), count, remaining))
        return PZ_FEM_ALLOC_ERROR(kFunction);
    const PZVector* coordinates = nodes.GetCoordinates().GetData();
    const int numNodes = nodes.GetNumNodes();
    int* result = out.GetData();
    for (int i = 0; i < GetNumElements() && remaining > 0; ++i)
    {
        const PZElementType type = GetElementType(i);
        if (!PZIsValidElementType(type) || !Info(type).isVolume || !ElementFits(i, numNodes))
            continue;
        const int* elementNodes = GetElementNodes(i);
        const int n = Info(type).numNodes;
        PZBoundingBox box;
        box.Reset();
        box.Include(coordinates, elementNodes, n);
        const int x0 = grid.Cell(box.min.x, 0), x1 = grid.Cell(box.max.x, 0);
        const int y0 = grid.Cell(box.min.y, 1), y1 = grid.Cell(box.max.y, 1);
        const int z0 = grid.Cell(box.min.z, 2), z1 = grid.Cell(box.max.z, 2);
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    const int cell = (z * grid.dims[1] + y) * grid.dims[0] + x;
                    for (int c = grid.cellStart[cell]; c < grid.cellStart[cell + 1]; ++c)
                    {
                        const int p = grid.points[c];
                        if (result[p] != -1 || !box.Contains(pts[p]))
                            continue;
                        if (PZIsPointInElement(pts[p], coordinates, elementNodes, n, type, nullptr))
                        {
                            result[p] = i;
                            --remaining;
                        }
                    }
                }
    }
    return true;
}

bool PZDataFEMElements::FindElementsWithNode(int node, PZIntArray& out) const
{
    for (int i = 0; i < GetNumElements(); ++i)
    {
        const int* nodes = GetElementNodes(i);
        for (int k = 0; k < GetNumElementNodes(i); ++k)
            if (nodes[k] == node && !out.AddGrow(i))
                return false;
    }
    return true;
}

bool PZDataFEMElements::FindElementsWithEdge(int a, int b, PZIntArray& out) const
{
    for (int i = 0; i < GetNumElements(); ++i)
    {
        const PZElementTypeInfo& info = Info(GetElementType(i));
        const int* nodes = GetElementNodes(i);
        bool found = false;
        for (int s = 0; s < info.numSurfaces && !found; ++s)
        {
            const PZElementSurfaceInfo& face = info.surfaces[s];
            for (int k = 0; k < face.numNodes && !found; ++k)
            {
                const int u = nodes[face.nodes[k]], v = nodes[face.nodes[(k + 1) % face.numNodes]];
                found = (u == a && v == b) || (u == b && v == a);
            }
        }
        if (found && !out.AddGrow(i))
            return false;
    }
    return true;
}
