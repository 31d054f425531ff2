#include "postprocessor/commands/SelectionPaths.h"

#include "API/core/PZOCpuFeatures.h"
#include "API/core/PZOSort.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Beam element types: "Beam" (two nodes) and "Beam_3" (end, middle, end).
constexpr int kBeam = 0;
constexpr int kBeam3 = 1;

PZVector Sub(const PZVector& a, const PZVector& b) { return PZVector(a.x - b.x, a.y - b.y, a.z - b.z); }

PZVector Unit(const PZVector& v)
{
    PZVector u = v;
    u.Normalize();
    return u;
}

float Dot(const PZVector& a, const PZVector& b) { return static_cast<float>(a.Dot(b)); }

// The target direction laid into the plane of normal n.
PZVector InPlane(const PZVector& n, const PZVector& direction) { return Unit(n.Cross(direction.Cross(n))); }
} // namespace

template <class ItemNodes>
void PZNodeIncidence::BuildFrom(int numItems, int numNodes, const ItemNodes& itemNodes)
{
    const int range = std::max(numNodes, 0);
    m_numNodes = range;
    // Items that lay their nodes one after another over the whole connectivity let the counting
    // passes run straight along it.
    size_t total = 0;
    bool tiled = true;
    const int* flat = nullptr;
    for (int item = 0; item < numItems; ++item)
    {
        int count = 0;
        const int* nodes = itemNodes(item, count);
        if (count > 0)
        {
            if (!flat)
                flat = nodes;
            tiled = tiled && nodes == flat + total;
        }
        total += size_t(count);
    }
    tiled = tiled && flat;
    // A node range no larger than the connectivity costs no more as one place per node, and
    // spares the bit counting; a larger one numbers only the nodes the items use.
    m_identity = size_t(range) <= total;
    m_used.clear();
    m_rank.clear();
    if (!m_identity)
    {
        const size_t words = (size_t(range) + 63) / 64;
        m_used.assign(words, 0);
        std::uint64_t* bits = m_used.data();
        for (int item = 0; item < numItems; ++item)
        {
            int count = 0;
            const int* nodes = itemNodes(item, count);
            for (int k = 0; k < count; ++k)
            {
                const unsigned node = unsigned(nodes[k]);
                if (node < unsigned(range))
                    bits[node >> 6] |= std::uint64_t(1) << (node & 63);
            }
        }
        m_rank.resize(words);
        size_t used = 0;
        for (size_t w = 0; w < words; ++w)
        {
            m_rank[w] = std::uint32_t(used);
            used += CountBits(bits[w]);
        }
        m_numUsed = used;
    }
    else
        m_numUsed = size_t(range);
    m_used.shrink_to_fit();
    m_rank.shrink_to_fit();

    // Counting sort by node: offsets[slot] ends as the end of the slot's list, then the items are
    // laid in from the last one down, so each list comes out ascending and offsets[slot] its start.
    const size_t places = m_numUsed;
    m_offsets.assign(places + 2, 0);
    int* offsets = m_offsets.data();
    size_t listed = 0;
    if (tiled && m_identity)
    {
        for (size_t i = 0; i < total; ++i)
        {
            const unsigned node = unsigned(flat[i]);
            if (node < unsigned(range))
            {
                ++offsets[node];
                ++listed;
            }
        }
    }
    else
    {
        for (int item = 0; item < numItems; ++item)
        {
            int count = 0;
            const int* nodes = itemNodes(item, count);
            for (int k = 0; k < count; ++k)
            {
                const unsigned node = unsigned(nodes[k]);
                if (node < unsigned(range))
                {
                    ++offsets[m_identity ? node : Slot(int(node))];
                    ++listed;
                }
            }
        }
    }
    int end = 0;
    for (size_t slot = 0; slot < places; ++slot)
    {
        end += offsets[slot];
        offsets[slot] = end;
    }
    offsets[places] = offsets[places + 1] = end;
    // Every place is written below: no need to clear the list first.
    m_items.reset(new int[listed]);
    m_numItems = listed;
    int* items = m_items.get();
    for (int item = numItems - 1; item >= 0; --item)
    {
        int count = 0;
        const int* nodes = itemNodes(item, count);
        for (int k = count - 1; k >= 0; --k)
        {
            const unsigned node = unsigned(nodes[k]);
            if (node < unsigned(range))
                items[--offsets[m_identity ? node : Slot(int(node))]] = item;
        }
    }
}

void PZNodeIncidence::Build(const int* connects, const int* starts, const int* counts, int numItems, int numNodes)
{
    BuildFrom(numItems, numNodes, [&](int item, int& count) {
        count = counts[item];
        return connects + starts[item];
    });
}

size_t PZNodeIncidence::GetMemoryBytes() const
{
    return m_used.capacity() * sizeof(std::uint64_t) + m_rank.capacity() * sizeof(std::uint32_t) +
           (m_offsets.capacity() + m_numItems) * sizeof(int);
}

namespace
{
// First position in [from, to) that holds value, else to. The walk's lookups read long stretches
// of the connectivity for one node, so sixteen places are compared at once (thirty-two where the
// processor has the wider registers).
int FindValueScalar(const int* data, int from, int to, int value)
{
    for (int i = from; i < to; ++i)
        if (data[i] == value)
            return i;
    return to;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) int FindValueAvx2(const int* data, int from, int to, int value)
{
    const __m256i wanted = _mm256_set1_epi32(value);
    int i = from;
    for (; i + 32 <= to; i += 32)
    {
        const __m256i* at = reinterpret_cast<const __m256i*>(data + i);
        const __m256i hits =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(at), wanted),
                                            _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 1), wanted)),
                            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(at + 2), wanted),
                                            _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 3), wanted)));
        if (!_mm256_testz_si256(hits, hits))
            break;
    }
    return FindValueScalar(data, i, to, value);
}

#endif

int FindValue(const int* data, int from, int to, int value)
{
#if defined(__x86_64__)
    if (to - from >= 64 && PZCpuHasAvx2())
        return FindValueAvx2(data, from, to, value);
#endif
    int i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(value);
    for (; i + 16 <= to; i += 16)
    {
        const __m128i* at = reinterpret_cast<const __m128i*>(data + i);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at), wanted),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), wanted)),
                         _mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at + 2), wanted),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(at + 3), wanted)));
        if (_mm_movemask_epi8(hits))
            break;
    }
#endif
    return FindValueScalar(data, i, to, value);
}

// Whether each polygon starts where the one before it ends, the first at 0: offsets[p + 1] -
// offsets[p] is counts[p] throughout. The differences cannot wrap, as every offset is then a sum
// of byte counts.
bool FollowOneAnother(const int* offsets, const std::uint8_t* counts, int numPolygons)
{
    if (numPolygons == 0)
        return true;
    if (offsets[0] != 0)
        return false;
    int p = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i same = _mm_set1_epi32(-1);
    for (; p + 5 <= numPolygons; p += 4)
    {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + p + 1));
        int four = 0;
        std::memcpy(&four, counts + p, sizeof(four));
        const __m128i sizes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_sub_epi32(next, here), sizes));
    }
    if (_mm_movemask_epi8(same) != 0xFFFF)
        return false;
#endif
    for (; p + 1 < numPolygons; ++p)
        if (offsets[p + 1] - offsets[p] != counts[p])
            return false;
    return true;
}

// The scans' budget, in places read, as a multiple of the connectivity: past it the map is built.
constexpr size_t kScanBudget = 4;
} // namespace

bool PZSurfaceWalkData::Init(const PZIFS* ifs, const PZVector* coordinates, int numNodes, const PZNormals* polygonNormals)
{
    m_ifs = ifs;
    m_coordinates = coordinates;
    m_normals = polygonNormals;
    m_numNodes = std::max(numNodes, 0);
    m_numPolygons = 0;
    m_direct = false;
    m_connects = nullptr;
    m_connectCount = 0;
    m_starts = nullptr;
    m_counts = nullptr;
    m_uniform = 0;
    m_tiled = false;
    m_tiledEnd = 0;
    m_scanned = 0;
    m_mapBuilt = false;
    m_incidence.Build(nullptr, nullptr, nullptr, 0, 0);
    if (!ifs || !coordinates || !polygonNormals || polygonNormals->GetNumNormals() < ifs->GetNumPolygons())
    {
        m_numNodes = 0;
        return false;
    }
    m_numPolygons = ifs->GetNumPolygons();
    m_connects = ifs->GetConnects().GetData();
    m_connectCount = ifs->GetNumConnects();
    const PZIntArray* offsets = ifs->GetPolygonOffsets();
    const PZUbyteArray* nodeCounts = ifs->GetNodeCountArray();
    if (offsets && nodeCounts && offsets->GetCount() >= m_numPolygons && nodeCounts->GetCount() >= m_numPolygons)
    {
        m_direct = true;
        m_starts = offsets->GetData();
        m_counts = nodeCounts->GetData();
        m_tiled = FollowOneAnother(m_starts, m_counts, m_numPolygons);
        if (m_tiled && m_numPolygons > 0)
        {
            m_tiledEnd = PolygonEnd(m_numPolygons - 1);
            m_tiled = m_tiledEnd <= m_connectCount;
        }
    }
    else if (!offsets && !nodeCounts)
    {
        m_direct = true;
        m_uniform = m_numPolygons > 0 ? ifs->GetNodeCount(0) : 0;
        m_tiled = std::int64_t(m_numPolygons) * m_uniform <= m_connectCount;
        m_tiledEnd = m_tiled ? m_numPolygons * m_uniform : 0;
    }
    return true;
}

bool PZSurfaceWalkData::Init(const PZPart* part)
{
    const PZPartIFS* partIFS = part ? part->GetPartIFS() : nullptr;
    const PZDisplayNodes* nodes = part ? part->GetDisplayNodes() : nullptr;
    if (!partIFS || !nodes)
        return Init(nullptr, nullptr, 0, nullptr);
    return Init(partIFS->GetIFS(), nodes->GetNodeCoordinates(), nodes->GetNumNodes(), nodes->GetPolygonNormals());
}

const int* PZSurfaceWalkData::GetPolygonFromFaceSet(int polygon, int& count) const
{
    count = m_ifs->GetNodeCount(polygon);
    const int start = m_ifs->GetPolygonOffset(polygon);
    if (start < 0 || start + count > m_ifs->GetNumConnects())
        count = 0;
    return m_ifs->GetConnects().GetData() + start;
}

PZVector PZSurfaceWalkData::Normal(int polygon) const
{
    PZVector n;
    m_normals->Get(polygon, n);
    return Unit(n);
}

bool PZSurfaceWalkData::UseMap() const
{
    if (m_mapBuilt || !m_tiled)
        return true;
    switch (m_lookup)
    {
    case Lookup::Map:
        return true;
    case Lookup::Scan:
        return false;
    case Lookup::Automatic:
        break;
    }
    return m_scanned > kScanBudget * size_t(m_connectCount);
}

const PZNodeIncidence& PZSurfaceWalkData::Map() const
{
    if (m_mapBuilt)
        return m_incidence;
    m_mapBuilt = true;
    if (!m_ifs)
        return m_incidence;
    m_incidence.BuildFrom(m_numPolygons, m_numNodes, [this](int p, int& count) {
        const int* nodes = GetPolygon(p, count);
        return count > 0 ? nodes : m_connects;
    });
    return m_incidence;
}

int PZSurfaceWalkData::PolygonAt(int pos) const
{
    if (!m_starts)
        return pos / m_uniform;
    // The last polygon starting at or before pos: polygons of no nodes before it share its start.
    return int(std::upper_bound(m_starts, m_starts + m_numPolygons, pos) - m_starts) - 1;
}

int PZSurfaceWalkData::Find(int from, int to, int value) const
{
    const int found = FindValue(m_connects, from, to, value);
    m_scanned += size_t(std::max(found - from, 0));
    return found;
}

int PZSurfaceWalkData::FirstPolygonWith(int node) const
{
    if (!HasNode(node))
        return -1;
    if (UseMap())
        return Map().First(node);
    const int pos = Find(0, m_tiledEnd, node);
    return pos < m_tiledEnd ? PolygonAt(pos) : -1;
}

void PZSurfaceWalkData::PolygonsWith(int node, std::vector<int>& out) const
{
    out.clear();
    if (!HasNode(node))
        return;
    if (UseMap())
    {
        const PZNodeIncidence& map = Map();
        out.assign(map.Begin(node), map.End(node));
        return;
    }
    for (int pos = Find(0, m_tiledEnd, node); pos < m_tiledEnd; pos = Find(pos + 1, m_tiledEnd, node))
        out.push_back(PolygonAt(pos));
}

int PZSurfaceWalkData::PolygonAcross(int c, int u, int v) const
{
    if (!HasNode(u))
        return -1;
    if (UseMap())
    {
        // Polygons that hold u, ascending; of those that join u and v, the nearest in index wins
        // and the lower one on a tie, as a scan c - 1, c + 1, c - 2, ... would find it.
        const PZNodeIncidence& map = Map();
        int best = -1;
        for (const int* p = map.Begin(u); p != map.End(u); ++p)
        {
            if (*p == c || *p == best)
                continue;
            int n = 0;
            const int* other = GetPolygon(*p, n);
            if (PZFindPolygonEdge(u, v, other, n) < 0)
                continue;
            if (best < 0 || std::abs(*p - c) < std::abs(best - c))
                best = *p;
        }
        return best;
    }
    // Bands of equal distance on both sides, nearest first: the lower side's last joining polygon
    // and the upper side's first are the band's nearest, the lower one winning a tie. The bands
    // widen so that a neighbour far in index costs few passes.
    int low = c - 1;
    int high = c + 1;
    int width = 8;
    while (low >= 0 || high < m_numPolygons)
    {
        const int lowEnd = std::max(low - width + 1, 0);
        const int highEnd = std::min(high + width - 1, m_numPolygons - 1);
        int below = -1;
        if (low >= 0)
        {
            const int to = PolygonEnd(low);
            for (int pos = Find(PolygonStart(lowEnd), to, u); pos < to;)
            {
                const int p = PolygonAt(pos);
                int n = 0;
                const int* nodes = GetPolygon(p, n);
                if (PZFindPolygonEdge(u, v, nodes, n) >= 0)
                    below = p;
                pos = Find(std::max(PolygonEnd(p), pos + 1), to, u);
            }
        }
        int above = -1;
        if (high < m_numPolygons)
        {
            const int to = PolygonEnd(highEnd);
            for (int pos = Find(PolygonStart(high), to, u); pos < to;)
            {
                const int p = PolygonAt(pos);
                int n = 0;
                const int* nodes = GetPolygon(p, n);
                if (PZFindPolygonEdge(u, v, nodes, n) >= 0)
                {
                    above = p;
                    break;
                }
                pos = Find(std::max(PolygonEnd(p), pos + 1), to, u);
            }
        }
        if (below >= 0 && (above < 0 || c - below <= above - c))
            return below;
        if (above >= 0)
            return above;
        low = lowEnd - 1;
        high = highEnd + 1;
        width = std::min(width * 2, 64);
    }
    return -1;
}

int FindNeighbourPolygon(const PZSurfaceWalkData& surface, int polygon, int i, int j)
{
    if (polygon < 0 || polygon >= surface.GetNumPolygons())
        return -1;
    int count = 0;
    const int* nodes = surface.GetPolygon(polygon, count);
    if (i < 0 || j < 0 || i >= count || j >= count)
        return -1;
    return surface.PolygonAcross(polygon, nodes[i], nodes[j]);
}

int FindNeighbourPolygon(const PZPart* part, int polygon, int i, int j)
{
    PZSurfaceWalkData surface;
    if (!surface.Init(part))
        return -1;
    return FindNeighbourPolygon(surface, polygon, i, j);
}

namespace
{
// The polygons a walk has entered: open addressing over a table kept at most half full, as a walk
// enters a few hundred polygons and a node-based set costs an allocation for each.
class PolygonSet
{
public:
    // False when the polygon was in the set already.
    bool Insert(int polygon)
    {
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        size_t i = Hash(polygon);
        for (;; i = (i + 1) & (m_slots.size() - 1))
        {
            if (m_slots[i] == polygon)
                return false;
            if (m_slots[i] < 0)
                break;
        }
        m_slots[i] = polygon;
        ++m_size;
        return true;
    }

private:
    size_t Hash(int polygon) const
    {
        return size_t((std::uint32_t(polygon) * 2654435761u) >> 7) & (m_slots.size() - 1);
    }
    void Grow()
    {
        std::vector<int> old(std::max<size_t>(64, m_slots.size() * 2), -1);
        old.swap(m_slots);
        for (int polygon : old)
            if (polygon >= 0)
            {
                size_t i = Hash(polygon);
                while (m_slots[i] >= 0)
                    i = (i + 1) & (m_slots.size() - 1);
                m_slots[i] = polygon;
            }
    }

    std::vector<int> m_slots;
    size_t m_size = 0;
};

struct ExitEdge
{
    int first = -1; // position of the edge's first node in the polygon
    PZVector point;
};

// The edge of the polygon that the ray from P along K leaves through: of the edges it hits ahead
// (ends included), the farthest.
ExitEdge FindExitEdge(const PZSurfaceWalkData& surface, int polygon, const PZVector& P, const PZVector& K,
                      const PZVector& n)
{
    ExitEdge exit;
    int count = 0;
    const int* nodes = surface.GetPolygon(polygon, count);
    float farthest = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const PZVector& e0 = surface.Position(nodes[k]);
        const PZVector& e1 = surface.Position(nodes[(k + 1) % count]);
        const PZVector edge = Sub(e1, e0);
        const PZVector planeNormal = edge.Cross(n);
        const float denominator = Dot(K, planeNormal);
        if (denominator == 0.0f)
            continue;
        const float s = Dot(Sub(e0, P), planeNormal) / denominator;
        if (!(s > 0.0f))
            continue;
        const PZVector X(P.x + s * K.x, P.y + s * K.y, P.z + s * K.z);
        const float length2 = Dot(edge, edge);
        if (length2 <= 0.0f)
            continue;
        // On the edge, ends included; the tolerance absorbs the rounding of a hit at a corner.
        const float along = Dot(Sub(X, e0), edge) / length2;
        constexpr float kTolerance = 1e-5f;
        if (along < -kTolerance || along > 1.0f + kTolerance)
            continue;
        if (exit.first < 0 || s > farthest)
        {
            farthest = s;
            exit.first = k;
            exit.point = X;
        }
    }
    return exit;
}
} // namespace

void FindNodePath(const PZSurfaceWalkData& surface, int a, int b, PZIntArray& path)
{
    if (a == b || a < 0 || b < 0 || a >= surface.GetNumNodes() || b >= surface.GetNumNodes())
        return;
    const int start = surface.FirstPolygonWith(a);
    const int target = start < 0 ? -1 : surface.FirstPolygonWith(b);
    if (start < 0 || target < 0)
        return;

    PZVector P = surface.Position(a);
    const PZVector T = surface.Position(b);
    PZVector t = Unit(Sub(T, P));
    PZVector n = surface.Normal(start);
    PZVector K = InPlane(n, t);
    if (Dot(K, t) < 0.0f)
        K = -K;

    PolygonSet visited;
    visited.Insert(start);
    std::vector<int> around;
    int currentNode = a;
    int currentPolygon = start;
    for (;;)
    {
        int nextPolygon = -1;
        int nextNode = -1;
        const ExitEdge exit = FindExitEdge(surface, currentPolygon, P, K, n);
        if (exit.first >= 0)
        {
            int count = 0;
            const int* nodes = surface.GetPolygon(currentPolygon, count);
            const int second = (exit.first + 1) % count;
            nextPolygon = FindNeighbourPolygon(surface, currentPolygon, exit.first, second);
            if (nextPolygon < 0)
                break;
            const PZVector d0 = Sub(surface.Position(nodes[exit.first]), exit.point);
            const PZVector d1 = Sub(surface.Position(nodes[second]), exit.point);
            nextNode = Dot(d0, d0) < Dot(d1, d1) ? nodes[exit.first] : nodes[second];
        }
        else
        {
            float best = 0.0f;
            surface.PolygonsWith(currentNode, around);
            for (const int* p = around.data(); p != around.data() + around.size(); ++p)
            {
                if (*p == currentPolygon)
                    continue;
                int count = 0;
                const int* nodes = surface.GetPolygon(*p, count);
                for (int k = 0; k < count; ++k)
                {
                    if (nodes[k] == currentNode)
                        continue;
                    const float q = Dot(Unit(Sub(surface.Position(nodes[k]), P)), t);
                    if (q > best)
                    {
                        best = q;
                        nextPolygon = *p;
                        nextNode = nodes[k];
                    }
                }
            }
            if (nextPolygon < 0)
                break;
        }
        if (!visited.Insert(nextPolygon))
            break;
        if (nextNode != a && nextNode != b && (path.GetCount() == 0 || path[path.GetCount() - 1] != nextNode))
            path.AddGrow(nextNode);
        if (nextPolygon == target || nextNode == b)
            break;

        currentNode = nextNode;
        currentPolygon = nextPolygon;
        P = surface.Position(currentNode);
        t = Unit(Sub(T, P));
        n = surface.Normal(currentPolygon);
        const PZVector previous = K;
        const PZVector& reference = Dot(n, t) > 1e-30f ? t : previous;
        K = InPlane(n, reference);
        if (Dot(K, reference) < 0.0f)
            K = -K;
    }
}

void FindNodePath(const PZPart* part, int a, int b, PZIntArray& path)
{
    PZSurfaceWalkData surface;
    if (surface.Init(part))
        FindNodePath(surface, a, b, path);
}

namespace
{
// The element container's arrays read directly, as the walk asks them thousands of times.
struct BeamElements
{
    explicit BeamElements(const PZDataFEMElements& elements, int nodeRange)
        : connects(elements.GetConnects().GetData()), connectCount(elements.GetConnects().GetCount()),
          starts(elements.GetElementStarts().GetData()), types(elements.GetElementTypeArray()),
          commonType(elements.GetElementType(0)), numElements(elements.GetNumElements()), numNodes(nodeRange)
    {
    }

    int Type(int e) const { return types ? types[e] : commonType; }
    // Up to the next element's start, never past the connectivity.
    int NodeCount(int e) const
    {
        if (starts[e] < 0)
            return 0;
        const int end = e + 1 < numElements ? starts[e + 1] : connectCount;
        return std::max(0, std::min(end, connectCount) - starts[e]);
    }
    int Node(int e, int k) const { return connects[starts[e] + k]; }
    // Node 1 of a two-node beam, node 2 (the other end) of a three-node one.
    int Far(int e) const { return Node(e, Type(e) == kBeam ? 1 : 2); }
    bool HasNode(int node) const { return node >= 0 && node < numNodes; }
    // A beam the walk can use: of a beam type, with its end nodes present and inside the node range.
    bool IsBeam(int e) const
    {
        const int type = Type(e);
        if (type != kBeam && type != kBeam3)
            return false;
        if (NodeCount(e) < (type == kBeam ? 2 : 3))
            return false;
        return HasNode(Node(e, 0)) && HasNode(Node(e, type == kBeam ? 1 : 2));
    }

    const int* connects;
    int connectCount;
    const int* starts;
    const int* types;
    int commonType;
    int numElements;
    int numNodes;
};
} // namespace

void BuildElementIncidence(const PZDataFEMElements& elements, int numNodes, PZNodeIncidence& out)
{
    const int numElements = elements.GetNumElements();
    const int* connects = elements.GetConnects().GetData();
    const int connectCount = elements.GetConnects().GetCount();
    const int* starts = elements.GetElementStarts().GetData();
    out.BuildFrom(numElements, numNodes, [&](int e, int& count) {
        // As ElementNodeCount: up to the next element's start, never past the connectivity.
        const int end = e + 1 < numElements ? std::min(starts[e + 1], connectCount) : connectCount;
        count = starts[e] < 0 ? 0 : std::max(0, end - starts[e]);
        return count > 0 ? connects + starts[e] : connects;
    });
}

namespace
{
void ElementsAt(const PZNodeIncidence& map, int node, const int*& begin, const int*& end)
{
    begin = map.Begin(node);
    end = map.End(node);
}

void ElementsAt(const PZElementWalkData& data, int node, const int*& begin, const int*& end)
{
    data.ElementsAt(node, begin, end);
}

// Elements per run: the lookup keeps two numbers per run and lists a few runs per range of nodes.
constexpr int kRunLength = 64;

// The smallest and largest value in [from, to): INT_MAX and INT_MIN when empty.
void BoundsScalar(const int* data, int from, int to, int& low, int& high)
{
    for (int i = from; i < to; ++i)
    {
        low = std::min(low, data[i]);
        high = std::max(high, data[i]);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void BoundsAvx2(const int* data, int from, int to, int& low, int& high)
{
    __m256i lows = _mm256_set1_epi32(low);
    __m256i highs = _mm256_set1_epi32(high);
    int i = from;
    for (; i + 8 <= to; i += 8)
    {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        lows = _mm256_min_epi32(lows, x);
        highs = _mm256_max_epi32(highs, x);
    }
    alignas(32) int l[8];
    alignas(32) int h[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lows);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), highs);
    for (int k = 0; k < 8; ++k)
    {
        low = std::min(low, l[k]);
        high = std::max(high, h[k]);
    }
    BoundsScalar(data, i, to, low, high);
}
#endif

void Bounds(const int* data, int from, int to, int& low, int& high)
{
    low = std::numeric_limits<int>::max();
    high = std::numeric_limits<int>::min();
#if defined(__x86_64__)
    if (PZCpuHasAvx2())
    {
        BoundsAvx2(data, from, to, low, high);
        return;
    }
#endif
    BoundsScalar(data, from, to, low, high);
}

// Whether the starts never decrease from a first one of at least 0.
bool StartsInOrder(const int* starts, int count)
{
    if (count == 0 || starts[0] < 0)
        return false;
    int i = 0;
#if defined(__SSE2__)
    __m128i falling = _mm_setzero_si128();
    for (; i + 5 <= count; i += 4)
    {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + i + 1));
        falling = _mm_or_si128(falling, _mm_cmpgt_epi32(here, next));
    }
    if (_mm_movemask_epi8(falling))
        return false;
#endif
    for (; i + 1 < count; ++i)
        if (starts[i] > starts[i + 1])
            return false;
    return true;
}
} // namespace

void PZElementWalkData::Init(const PZDataFEMElements& elements, int numNodes)
{
    m_connects = elements.GetConnects().GetData();
    m_connectCount = elements.GetConnects().GetCount();
    m_starts = elements.GetElementStarts().GetData();
    m_numElements = elements.GetNumElements();
    m_numNodes = std::max(numNodes, 0);
    m_listedRange = -1;
    m_runLow.clear();
    m_runHigh.clear();
    m_rangeStarts.clear();
    m_rangeRuns.clear();
    m_map.Build(nullptr, nullptr, nullptr, 0, 0);
    m_useMap = !(m_numNodes > 0 && StartsInOrder(m_starts, m_numElements));
    if (!m_useMap)
    {
        const int runs = (m_numElements + kRunLength - 1) / kRunLength;
        m_shift = 0;
        while (((m_numNodes - 1) >> m_shift) + 1 > runs)
            ++m_shift;
        const int ranges = ((m_numNodes - 1) >> m_shift) + 1;
        m_runLow.resize(size_t(runs));
        m_runHigh.resize(size_t(runs));
        m_rangeStarts.assign(size_t(ranges) + 1, 0);
        // Runs whose nodes spread over many ranges make the lists long: then the map is cheaper.
        const size_t limit = 4 * size_t(runs) + 16;
        size_t listed = 0;
        for (int r = 0; r < runs && !m_useMap; ++r)
        {
            const int first = r * kRunLength;
            const int next = first + kRunLength;
            const int from = std::min(m_starts[first], m_connectCount);
            const int to = next < m_numElements ? std::min(m_starts[next], m_connectCount) : m_connectCount;
            Bounds(m_connects, from, to, m_runLow[size_t(r)], m_runHigh[size_t(r)]);
            const int low = std::max(m_runLow[size_t(r)], 0) >> m_shift;
            const int high = std::min(m_runHigh[size_t(r)], m_numNodes - 1);
            if (high < 0 || low > (high >> m_shift))
                continue;
            listed += size_t((high >> m_shift) - low + 1);
            if (listed > limit)
                m_useMap = true;
            else
                for (int q = low; q <= high >> m_shift; ++q)
                    ++m_rangeStarts[size_t(q) + 1];
        }
        if (!m_useMap)
        {
            for (size_t q = 1; q < m_rangeStarts.size(); ++q)
                m_rangeStarts[q] += m_rangeStarts[q - 1];
            m_rangeRuns.resize(listed);
            std::vector<int> cursor(m_rangeStarts.begin(), m_rangeStarts.end() - 1);
            for (int r = 0; r < runs; ++r)
            {
                const int low = std::max(m_runLow[size_t(r)], 0) >> m_shift;
                const int high = std::min(m_runHigh[size_t(r)], m_numNodes - 1);
                if (high < 0 || low > (high >> m_shift))
                    continue;
                for (int q = low; q <= high >> m_shift; ++q)
                    m_rangeRuns[size_t(cursor[size_t(q)]++)] = r;
            }
        }
    }
    if (m_useMap)
    {
        m_runLow.clear();
        m_runHigh.clear();
        m_rangeStarts.clear();
        m_rangeRuns.clear();
        BuildElementIncidence(elements, m_numNodes, m_map);
    }
}

void PZElementWalkData::ListRange(int range) const
{
    const int base = range << m_shift;
    const unsigned width = 1u << m_shift;
    m_found.clear();
    for (int k = m_rangeStarts[size_t(range)]; k < m_rangeStarts[size_t(range) + 1]; ++k)
    {
        // The run's elements lie one after another over [from, to); the element that holds a place
        // is the last one starting at or before it (elements of no nodes share the next one's start).
        const int run = m_rangeRuns[size_t(k)];
        const int last = std::min((run + 1) * kRunLength, m_numElements);
        int e = run * kRunLength;
        const int from = std::min(m_starts[e], m_connectCount);
        const int to = last < m_numElements ? std::min(m_starts[last], m_connectCount) : m_connectCount;
        for (int i = from; i < to; ++i)
        {
            const int node = m_connects[i];
            if (unsigned(node - base) >= width || node >= m_numNodes)
                continue;
            while (e + 1 < last && m_starts[e + 1] <= i)
                ++e;
            m_found.emplace_back(node - base, e);
        }
    }
    // Per node in element order: the runs come in order and so do their elements.
    m_listedOffsets.assign(size_t(width) + 1, 0);
    for (const auto& [offset, element] : m_found)
        ++m_listedOffsets[size_t(offset) + 1];
    for (size_t k = 1; k < m_listedOffsets.size(); ++k)
        m_listedOffsets[k] += m_listedOffsets[k - 1];
    m_listedElements.resize(m_found.size());
    std::vector<int>& cursor = m_listedCursor;
    cursor.assign(m_listedOffsets.begin(), m_listedOffsets.end() - 1);
    for (const auto& [offset, element] : m_found)
        m_listedElements[size_t(cursor[size_t(offset)]++)] = element;
    m_listedRange = range;
}

void PZElementWalkData::ElementsAt(int node, const int*& begin, const int*& end) const
{
    if (m_useMap)
    {
        begin = m_map.Begin(node);
        end = m_map.End(node);
        return;
    }
    if (!HasNode(node))
    {
        begin = end = nullptr;
        return;
    }
    const int range = node >> m_shift;
    if (range != m_listedRange)
        ListRange(range);
    const int offset = node - (range << m_shift);
    begin = m_listedElements.data() + m_listedOffsets[size_t(offset)];
    end = m_listedElements.data() + m_listedOffsets[size_t(offset) + 1];
}

size_t PZElementWalkData::GetMemoryBytes() const
{
    if (m_useMap)
        return m_map.GetMemoryBytes();
    return (m_runLow.capacity() + m_runHigh.capacity() + m_rangeStarts.capacity() + m_rangeRuns.capacity() +
            m_listedOffsets.capacity() + m_listedElements.capacity() + m_listedCursor.capacity()) *
               sizeof(int) +
           m_found.capacity() * sizeof(std::pair<int, int>);
}

namespace
{
// The walk over any lookup of the elements at a node (ascending element numbers).
template <class ElementsAtNode>
void WalkBeams(const BeamElements& beams, const ElementsAtNode& elementsAtNode, const PZVector* coordinates,
               int start, int end, PZIntArray& path)
{
    const int numElements = beams.numElements;
    if (start == end || start < 0 || end < 0 || start >= numElements || end >= numElements || !coordinates)
        return;
    if (!beams.IsBeam(start))
        return;
    const int first = beams.Node(start, 0);
    const int far = beams.Far(start);
    const int target = beams.Node(end, 0);
    if (!beams.HasNode(target))
        return;
    const PZVector& targetPosition = coordinates[target];

    std::vector<int> attemptPath;
    std::vector<bool> walked;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // The direction to the target is measured from the start element's node 0 on the first
        // step, from the current node after. It and the candidates' directions are worked out only
        // where two candidates compete: along a plain chain there is one.
        int measuredFrom = first;
        int node = far;
        if (attempt == 0 &&
            !(Dot(Unit(Sub(coordinates[first], coordinates[far])), Unit(Sub(targetPosition, coordinates[first]))) <
              0.0f))
            node = first;
        int s = start;
        attemptPath.clear();
        // One flag per element: a long walk marks thousands, and a flag costs no allocation.
        walked.assign(size_t(numElements), false);
        walked[size_t(start)] = true;
        for (;;)
        {
            int chosen = -1;
            float chosenValue = 0.0f;
            bool valued = false;
            PZVector m;
            bool measured = false;
            const auto value = [&](int e) {
                if (!measured)
                {
                    m = Unit(Sub(targetPosition, coordinates[measuredFrom]));
                    measured = true;
                }
                const int node0 = beams.Node(e, 0);
                const int farNode = beams.Far(e);
                const PZVector N = node == node0 ? Unit(Sub(coordinates[farNode], coordinates[node0]))
                                                 : Unit(Sub(coordinates[node0], coordinates[farNode]));
                return Dot(N, m);
            };
            bool reached = false;
            const int* from = nullptr;
            const int* to = nullptr;
            ElementsAt(elementsAtNode, node, from, to);
            for (const int* c = from; c != to; ++c)
            {
                if (*c == s || !beams.IsBeam(*c))
                    continue;
                if (*c == end)
                {
                    reached = true;
                    break;
                }
                if (chosen < 0)
                {
                    chosen = *c;
                    continue;
                }
                if (!valued)
                {
                    chosenValue = value(chosen);
                    valued = true;
                }
                const float v = value(*c);
                if (v > chosenValue)
                {
                    chosen = *c;
                    chosenValue = v;
                }
            }
            if (reached)
            {
                for (int e : attemptPath)
                    path.AddGrow(e);
                return;
            }
            if (chosen < 0 || walked[size_t(chosen)])
                break;
            walked[size_t(chosen)] = true;
            attemptPath.push_back(chosen);
            s = chosen;
            node = node == beams.Node(chosen, 0) ? beams.Far(chosen) : beams.Node(chosen, 0);
            measuredFrom = node;
        }
    }
}
} // namespace

void FindBeamElementPath(const PZDataFEMElements& elements, const PZNodeIncidence& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path)
{
    if (elements.GetNumElements() == 0)
        return;
    const BeamElements beams(elements, elementsAtNode.GetNumNodes());
    WalkBeams(beams, elementsAtNode, coordinates, start, end, path);
}

void FindBeamElementPath(const PZDataFEMElements& elements, const PZElementWalkData& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path)
{
    if (elements.GetNumElements() == 0)
        return;
    const BeamElements beams(elements, elementsAtNode.GetNumNodes());
    WalkBeams(beams, elementsAtNode, coordinates, start, end, path);
}

void FindBeamElementPath(const PZDataFEMElements& elements, const PZVector* coordinates, int numNodes, int start,
                         int end, PZIntArray& path)
{
    PZElementWalkData elementsAtNode;
    elementsAtNode.Init(elements, numNodes);
    FindBeamElementPath(elements, elementsAtNode, coordinates, start, end, path);
}
