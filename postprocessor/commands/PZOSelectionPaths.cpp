#include "commands/PZOSelectionPaths.h"

#include "core/PZOSort.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZOGeometryRecords.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOPart.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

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

bool PZSurfaceWalkData::Init(const PZIFS* ifs, const PZVector* coordinates, int numNodes, const PZNormals* polygonNormals)
{
    m_ifs = ifs;
    m_coordinates = coordinates;
    m_normals = polygonNormals;
    m_numNodes = numNodes;
    m_numPolygons = 0;
    if (!ifs || !coordinates || !polygonNormals || polygonNormals->GetNumNormals() < ifs->GetNumPolygons())
    {
        m_incidence.Build(nullptr, nullptr, nullptr, 0, 0);
        return false;
    }
    m_numPolygons = ifs->GetNumPolygons();
    const int* connects = ifs->GetConnects().GetData();
    const int connectCount = ifs->GetNumConnects();
    // A face set whose offsets run past its connectivity answers as if the polygon were empty.
    const auto clamped = [connects, connectCount](int start, int& count) {
        if (start < 0 || start + count > connectCount)
            count = 0;
        return count > 0 ? connects + start : connects;
    };
    const PZIntArray* offsets = ifs->GetPolygonOffsets();
    const PZUbyteArray* nodeCounts = ifs->GetNodeCountArray();
    if (offsets && nodeCounts && offsets->GetCount() >= m_numPolygons && nodeCounts->GetCount() >= m_numPolygons)
    {
        const int* starts = offsets->GetData();
        const PZubyte* counts = nodeCounts->GetData();
        m_incidence.BuildFrom(m_numPolygons, numNodes, [&](int p, int& count) {
            count = counts[p];
            return clamped(starts[p], count);
        });
    }
    else if (!offsets && !nodeCounts)
    {
        const int uniform = m_numPolygons > 0 ? ifs->GetNodeCount(0) : 0;
        m_incidence.BuildFrom(m_numPolygons, numNodes, [&](int p, int& count) {
            count = uniform;
            return clamped(p * uniform, count);
        });
    }
    else
        m_incidence.BuildFrom(m_numPolygons, numNodes, [&](int p, int& count) {
            count = ifs->GetNodeCount(p);
            return clamped(ifs->GetPolygonOffset(p), count);
        });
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

const int* PZSurfaceWalkData::GetPolygon(int polygon, int& count) const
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

int FindNeighbourPolygon(const PZSurfaceWalkData& surface, int polygon, int i, int j)
{
    if (polygon < 0 || polygon >= surface.GetNumPolygons())
        return -1;
    int count = 0;
    const int* nodes = surface.GetPolygon(polygon, count);
    if (i < 0 || j < 0 || i >= count || j >= count)
        return -1;
    const int u = nodes[i];
    const int v = nodes[j];
    const PZNodeIncidence& incidence = surface.GetIncidence();
    if (!incidence.HasNode(u))
        return -1;
    // Polygons that hold u, ascending; of those that join u and v, the nearest in index wins and
    // the lower one on a tie, as a scan c - 1, c + 1, c - 2, ... would find it.
    int best = -1;
    for (const int* p = incidence.Begin(u); p != incidence.End(u); ++p)
    {
        if (*p == polygon || *p == best)
            continue;
        int n = 0;
        const int* other = surface.GetPolygon(*p, n);
        if (PZFindPolygonEdge(u, v, other, n) < 0)
            continue;
        if (best < 0 || std::abs(*p - polygon) < std::abs(best - polygon))
            best = *p;
    }
    return best;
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
    const PZNodeIncidence& incidence = surface.GetIncidence();
    const int start = incidence.First(a);
    const int target = incidence.First(b);
    if (start < 0 || target < 0)
        return;

    PZVector P = surface.Position(a);
    const PZVector T = surface.Position(b);
    PZVector t = Unit(Sub(T, P));
    PZVector n = surface.Normal(start);
    PZVector K = InPlane(n, t);
    if (Dot(K, t) < 0.0f)
        K = -K;

    std::unordered_set<int> visited{start};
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
            for (const int* p = incidence.Begin(currentNode); p != incidence.End(currentNode); ++p)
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
        if (!visited.insert(nextPolygon).second)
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
int ElementNodeCount(const PZDataFEMElements& elements, int e)
{
    const int connectCount = elements.GetConnects().GetCount();
    const PZIntArray& starts = elements.GetElementStarts();
    if (starts[e] < 0)
        return 0;
    const int end = e + 1 < elements.GetNumElements() ? starts[e + 1] : connectCount;
    return std::max(0, std::min(end, connectCount) - starts[e]);
}

// A beam the walk can use: of a beam type, with its end nodes present and inside the node range.
bool IsBeam(const PZDataFEMElements& elements, const PZNodeIncidence& incidence, int e)
{
    const int type = elements.GetElementType(e);
    if (type != kBeam && type != kBeam3)
        return false;
    if (ElementNodeCount(elements, e) < (type == kBeam ? 2 : 3))
        return false;
    return incidence.HasNode(elements.GetElementNode(e, 0)) &&
           incidence.HasNode(elements.GetElementNode(e, type == kBeam ? 1 : 2));
}

int FarNode(const PZDataFEMElements& elements, int e)
{
    return elements.GetElementNode(e, elements.GetElementType(e) == kBeam ? 1 : 2);
}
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

void FindBeamElementPath(const PZDataFEMElements& elements, const PZNodeIncidence& elementsAtNode,
                         const PZVector* coordinates, int start, int end, PZIntArray& path)
{
    const int numElements = elements.GetNumElements();
    if (start == end || start < 0 || end < 0 || start >= numElements || end >= numElements || !coordinates)
        return;
    if (!IsBeam(elements, elementsAtNode, start))
        return;
    const int first = elements.GetElementNode(start, 0);
    const int far = FarNode(elements, start);
    const int target = elements.GetElementNode(end, 0);
    if (!elementsAtNode.HasNode(target))
        return;
    const PZVector& targetPosition = coordinates[target];

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        PZVector m = Unit(Sub(targetPosition, coordinates[first]));
        int node = far;
        if (attempt == 0 && !(Dot(Unit(Sub(coordinates[first], coordinates[far])), m) < 0.0f))
            node = first;
        int s = start;
        std::vector<int> attemptPath;
        // One flag per element: a long walk marks thousands, and a flag costs no allocation.
        std::vector<bool> walked(size_t(numElements), false);
        walked[size_t(start)] = true;
        for (;;)
        {
            int chosen = -1;
            float chosenValue = 0.0f;
            bool reached = false;
            for (const int* c = elementsAtNode.Begin(node); c != elementsAtNode.End(node); ++c)
            {
                if (*c == s || !IsBeam(elements, elementsAtNode, *c))
                    continue;
                if (*c == end)
                {
                    reached = true;
                    break;
                }
                const int node0 = elements.GetElementNode(*c, 0);
                const int farNode = FarNode(elements, *c);
                const PZVector N = node == node0 ? Unit(Sub(coordinates[farNode], coordinates[node0]))
                                                 : Unit(Sub(coordinates[node0], coordinates[farNode]));
                const float v = Dot(N, m);
                if (chosen < 0 || v > chosenValue)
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
            node = node == elements.GetElementNode(chosen, 0) ? FarNode(elements, chosen)
                                                              : elements.GetElementNode(chosen, 0);
            m = Unit(Sub(targetPosition, coordinates[node]));
        }
    }
}

void FindBeamElementPath(const PZDataFEMElements& elements, const PZVector* coordinates, int numNodes, int start,
                         int end, PZIntArray& path)
{
    PZNodeIncidence incidence;
    BuildElementIncidence(elements, numNodes, incidence);
    FindBeamElementPath(elements, incidence, coordinates, start, end, path);
}
