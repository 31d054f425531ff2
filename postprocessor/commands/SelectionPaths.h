// The items between two selected ones, for the "expand" option of the node and beam selection:
// a node walk straight across a display part's surface polygons and a walk along connected beams.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOVector.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class PZIFS;
class PZNormals;
class PZPart;
class PZDataFEMElements;

// Items incident to each node as one compressed list, built once per face set or element
// container. Only the nodes the items use are numbered: a bit per node of the range marks them and
// a running count per 64 nodes turns a node into its place among them, so a face set using a few
// nodes of a large part costs little more than its own connectivity. The list of each node holds
// its items in ascending order; it answers as a scan of all items in index order would.
class PZNodeIncidence
{
public:
    void Build(const int* connects, const int* starts, const int* counts, int numItems, int numNodes);
    // Items that reference node, ascending (an item listing the node twice appears twice); empty
    // for a node outside the range or used by no item.
    const int* Begin(int node) const { return m_items.get() + m_offsets[Slot(node)]; }
    const int* End(int node) const { return m_items.get() + m_offsets[Slot(node) + 1]; }
    bool HasNode(int node) const { return node >= 0 && node < m_numNodes; }
    int GetNumNodes() const { return m_numNodes; }
    int First(int node) const { return Begin(node) != End(node) ? *Begin(node) : -1; }
    size_t GetMemoryBytes() const;

    // Fills from itemNodes(item, count), which answers an item's nodes and their count.
    template <class ItemNodes>
    void BuildFrom(int numItems, int numNodes, const ItemNodes& itemNodes);

private:
    // The node's place among the used nodes; the last place (an empty list) for any other node.
    size_t Slot(int node) const
    {
        if (!HasNode(node))
            return m_numUsed;
        if (m_identity)
            return size_t(node);
        const size_t word = size_t(node) >> 6;
        const std::uint64_t bit = std::uint64_t(1) << (node & 63);
        if (!(m_used[word] & bit))
            return m_numUsed;
        return m_rank[word] + CountBits(m_used[word] & (bit - 1));
    }
    // Without the processor's own instruction the standard count is a library call per node;
    // the word arithmetic is several times quicker there.
    static size_t CountBits(std::uint64_t x)
    {
#if defined(__POPCNT__)
        return size_t(std::popcount(x));
#else
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
        return size_t((x * 0x0101010101010101ull) >> 56);
#endif
    }

    int m_numNodes = 0;
    size_t m_numUsed = 0;
    bool m_identity = true; // every node of the range has its own place
    std::vector<std::uint64_t> m_used{};
    std::vector<std::uint32_t> m_rank{};
    // Offsets per used node and one more for an empty list at the end: never empty.
    std::vector<int> m_offsets{0, 0};
    std::unique_ptr<int[]> m_items{new int[1]};
    size_t m_numItems = 0;
};

// The polygons of a face set with their node coordinates and packed polygon normals, and the
// lookups the walk asks: the polygons that hold a node, the first of them, and the polygon across
// an edge. A walk asks these about a few nodes only, so when the polygons lie one after another in
// the connectivity the lookups scan it near the polygon asked about, as the neighbour search's own
// order does; once the scans have read a few times the connectivity, or when the polygons are laid
// out otherwise, the node-to-polygon map is built and answers from then on. Both answer alike.
class PZSurfaceWalkData
{
public:
    // Automatic: scans, then the map past the scans' budget. Map: the map from the first lookup.
    // Scan: never the map while the polygons lie one after another.
    enum class Lookup
    {
        Automatic,
        Map,
        Scan
    };

    // False when the face set, coordinates or normals are missing or too short.
    bool Init(const PZIFS* ifs, const PZVector* coordinates, int numNodes, const PZNormals* polygonNormals);
    bool Init(const PZPart* part);
    void SetLookup(Lookup lookup) { m_lookup = lookup; }

    int GetNumPolygons() const { return m_numPolygons; }
    const int* GetPolygon(int polygon, int& count) const
    {
        if (!m_direct)
            return GetPolygonFromFaceSet(polygon, count);
        count = m_counts ? m_counts[polygon] : m_uniform;
        const int start = m_starts ? m_starts[polygon] : polygon * m_uniform;
        if (start < 0 || count > m_connectCount - start)
            count = 0;
        return m_connects + start;
    }
    const PZVector& Position(int node) const { return m_coordinates[node]; }
    PZVector Normal(int polygon) const;
    int GetNumNodes() const { return m_numNodes; }
    bool HasNode(int node) const { return node >= 0 && node < m_numNodes; }

    // The lowest polygon that holds node, or -1.
    int FirstPolygonWith(int node) const;
    // The polygons that hold node, ascending, one entry per place the node has in a polygon.
    void PolygonsWith(int node, std::vector<int>& out) const;
    // Of the polygons other than c that hold u and v as neighbours, the nearest to c in index and
    // the lower one on a tie; -1 when none.
    int PolygonAcross(int c, int u, int v) const;
    // Memory of the map when a lookup has built it, else 0.
    size_t GetMemoryBytes() const { return m_mapBuilt ? m_incidence.GetMemoryBytes() : 0; }

private:
    const int* GetPolygonFromFaceSet(int polygon, int& count) const;
    bool UseMap() const;
    const PZNodeIncidence& Map() const;
    // The polygon whose places in the connectivity hold position pos (polygons one after another).
    int PolygonAt(int pos) const;
    int PolygonStart(int polygon) const { return m_starts ? m_starts[polygon] : polygon * m_uniform; }
    int PolygonEnd(int polygon) const
    {
        return PolygonStart(polygon) + (m_counts ? int(m_counts[polygon]) : m_uniform);
    }
    // First position in [from, to) that holds value, else to; counted against the scans' budget.
    int Find(int from, int to, int value) const;

    const PZIFS* m_ifs = nullptr;
    const PZVector* m_coordinates = nullptr;
    const PZNormals* m_normals = nullptr;
    int m_numNodes = 0;
    int m_numPolygons = 0;
    // The face set's arrays read directly: offsets and counts (or one common count).
    bool m_direct = false;
    const int* m_connects = nullptr;
    int m_connectCount = 0;
    const int* m_starts = nullptr;
    const std::uint8_t* m_counts = nullptr;
    int m_uniform = 0;
    // Polygons one after another from the connectivity's start, ending at m_tiledEnd.
    bool m_tiled = false;
    int m_tiledEnd = 0;
    Lookup m_lookup = Lookup::Automatic;
    mutable size_t m_scanned = 0;
    mutable bool m_mapBuilt = false;
    mutable PZNodeIncidence m_incidence;
};

// The polygon across the edge between positions i and j of polygon c: of the polygons that join
// those two nodes, the one nearest in index, c - k before c + k; -1 when none or the input is bad.
int FindNeighbourPolygon(const PZSurfaceWalkData& surface, int polygon, int i, int j);
int FindNeighbourPolygon(const PZPart* part, int polygon, int i, int j);

// Appends the nodes passed between a and b, neither end included, never one node twice in a
// row. Nothing when a equals b or either lies on no polygon.
void FindNodePath(const PZSurfaceWalkData& surface, int a, int b, PZIntArray& path);
void FindNodePath(const PZPart* part, int a, int b, PZIntArray& path);

// The elements at each node of an element container, for the beam walk, which asks about the
// nodes along its path only. Where the elements come in the order of their starts, the smallest and
// largest node of each run of elements and the runs whose nodes reach into each range of node
// numbers are kept, and a range's elements are listed when the walk first asks about one of its
// nodes; where the nodes of a run spread over many ranges, or the starts are out of order, the full
// node-to-element map is built. Both answer as a scan of all elements in element order would.
class PZElementWalkData
{
public:
    void Init(const PZDataFEMElements& elements, int numNodes);
    int GetNumNodes() const { return m_numNodes; }
    bool HasNode(int node) const { return node >= 0 && node < m_numNodes; }
    // The elements that reference node, ascending; valid until the next call.
    void ElementsAt(int node, const int*& begin, const int*& end) const;
    size_t GetMemoryBytes() const;

private:
    void ListRange(int range) const;

    const int* m_connects = nullptr;
    int m_connectCount = 0;
    const int* m_starts = nullptr;
    int m_numElements = 0;
    int m_numNodes = 0;
    bool m_useMap = true;
    PZNodeIncidence m_map;
    // Per run of elements: its smallest and largest node; per range of node numbers (1 << m_shift
    // nodes each): the runs that reach into it, in run order.
    int m_shift = 0;
    std::vector<int> m_runLow, m_runHigh;
    std::vector<int> m_rangeStarts, m_rangeRuns;
    // The elements of the range last asked about, per node of it.
    mutable int m_listedRange = -1;
    mutable std::vector<int> m_listedOffsets, m_listedElements, m_listedCursor;
    mutable std::vector<std::pair<int, int>> m_found;
};

// Appends the beam elements passed between two beam elements, neither included; nothing when they
// are equal or no path is found. An attempt that comes back to an element it walked fails, so a
// closed frame of beams ends.
void FindBeamElementPath(const PZDataFEMElements& elements, const PZNodeIncidence& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path);
void FindBeamElementPath(const PZDataFEMElements& elements, const PZElementWalkData& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path);
void FindBeamElementPath(const PZDataFEMElements& elements, const PZVector* coordinates, int numNodes,
                         int start, int end, PZIntArray& path);
// The node-to-element map of an element container.
void BuildElementIncidence(const PZDataFEMElements& elements, int numNodes, PZNodeIncidence& out);
