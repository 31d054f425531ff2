// Ray picking of face sets: points as spheres, lines as tubes, larger polygons as fans.
#include "API/display/PZOIFSGeometryPick.h"

#include "API/core/PZOGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOSelection.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr float kUnsetLimit = 2.99e38f;
// How far ahead in the connectivity the pick walk asks for vertices.
constexpr int kPrefetchConnects = 128;

// One polygon against the ray: the test its node count calls for. A zero tolerance turns the
// sphere or tube test off, so points and lines are never hit by accident of the ray's spread.
bool HitPolygon(const PZIFSPickRay& ray, const PZVector* points, const int* nodes, int count, PZVector& hit, float& t)
{
    switch (count)
    {
    case 1:
        return ray.pointTolerance > 0.0f &&
               PZIntersectRaySphere(points[nodes[0]], ray.pointTolerance, ray.rayPoint, ray.rayVect, ray.radius, &hit, &t);
    case 2:
        return ray.lineTolerance > 0.0f && PZIntersectRaySegment(points[nodes[0]], points[nodes[1]], ray.lineTolerance,
                                                                 ray.rayPoint, ray.rayVect, ray.radius, &hit, t);
    default:
        return PZIntersectRayPolygon(points, nodes, count, ray.rayPoint, ray.rayVect, hit, t);
    }
}

// The ray's line as the polygon pre-test takes it: origin and the reciprocal of each direction
// component (0 for a zero component).
struct PickLine
{
    double origin[3];
    double direction[3];
    double reciprocal[3];
    explicit PickLine(const PZIFSPickRay& ray)
    {
        const PZVector& o = ray.rayPoint;
        const PZVector& d = ray.rayVect;
        const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
        for (int k = 0; k < 3; ++k)
        {
            origin[k] = os[k];
            direction[k] = ds[k];
            reciprocal[k] = ds[k] != 0.0 ? 1.0 / ds[k] : 0.0;
        }
    }
};

// Whether the polygon's triangle tests could find a hit: most polygons of a model lie far from
// the ray, and the fan's normals and crossings tests cost several times this. A hit point lies
// on the line (to its rounding to float) and, in the two coordinates the crossings test keeps,
// inside the vertices' range (to the rounding of that test); which coordinate the test drops
// depends on the triangle's normal, so the polygon is passed over only when the line misses the
// vertices' box seen along each of the three axes. The margin is far above both roundings.
bool LineMayMeetPolygon(const PickLine& line, const PZVector* points, const int* nodes, int count)
{
    double lo[3], hi[3];
    {
        const PZVector& p = points[nodes[0]];
        lo[0] = hi[0] = p.x;
        lo[1] = hi[1] = p.y;
        lo[2] = hi[2] = p.z;
    }
    for (int k = 1; k < count; ++k)
    {
        const PZVector& p = points[nodes[k]];
        const double c[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a)
        {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    // The line's parameter range within the widened range of each coordinate.
    double enter[3], leave[3];
    for (int a = 0; a < 3; ++a)
    {
        const double margin = 1e-5 * (std::fabs(lo[a]) + std::fabs(hi[a])) + 1e-30;
        const double low = lo[a] - margin - line.origin[a], high = hi[a] + margin - line.origin[a];
        if (line.direction[a] == 0.0)
        {
            const bool within = low <= 0.0 && high >= 0.0;
            enter[a] = within ? -HUGE_VAL : HUGE_VAL;
            leave[a] = within ? HUGE_VAL : -HUGE_VAL;
            continue;
        }
        const double s0 = low * line.reciprocal[a], s1 = high * line.reciprocal[a];
        enter[a] = std::min(s0, s1);
        leave[a] = std::max(s0, s1);
    }
    auto meet = [&enter, &leave](int a, int b) {
        return std::max(enter[a], enter[b]) <= std::min(leave[a], leave[b]);
    };
    return meet(1, 2) || meet(0, 2) || meet(0, 1);
}

bool NodesInRange(const int* nodes, int count, int numNodes)
{
    for (int k = 0; k < count; ++k)
        if (nodes[k] < 0 || nodes[k] >= numNodes)
            return false;
    return true;
}
} // namespace

PZIFSPickRay::PZIFSPickRay(const PZRaySpecification& ray)
    : rayPoint(ray.rayPoint), rayVect(ray.rayVect), radius(ray.fRayRadius)
{
}

bool PZIFSPickRay::IsWithinLimits(float t) const
{
    return (farLimit > kUnsetLimit || t <= farLimit) && (nearLimit > kUnsetLimit || t >= nearLimit);
}

bool PZPickIFS(const PZIFS& ifs, const PZIFSPickRay& ray, const PZDisplayNodes* displayNodes, const PZubyte* flags,
               PZPickResult& result)
{
    const PZNodes* nodeSet = PZGetNodes(displayNodes);
    if (ifs.GetNumConnects() == 0 || !nodeSet)
        return false;
    result.Clear();
    const PZVector* points = nodeSet->GetCoordinates().GetData();
    const int numNodes = nodeSet->GetNumNodes();
    const PZIntArray* ids = nodeSet->GetIDs();
    const int* connects = ifs.GetConnects().GetData();
    const int numConnects = ifs.GetNumConnects();
    const PZubyte mask = ray.GetPolygonMask();
    const PickLine line(ray);
    bool added = false;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        if (flags && (flags[i] & mask) != 0)
            continue;
        const int count = ifs.GetNodeCount(i);
        const int offset = ifs.GetPolygonOffset(i);
        if (count < 1 || offset < 0 || offset > numConnects - count)
            continue;
        const int* nodes = connects + offset;
        // The vertices of the polygons some way ahead are asked for now: the walk is bound by
        // fetching scattered vertices, and asked early they arrive while this one is tested.
        const long long ahead = (long long)offset + kPrefetchConnects;
        for (long long j = ahead; j < ahead + count && j < numConnects; ++j)
            if (connects[j] >= 0 && connects[j] < numNodes)
                __builtin_prefetch(points + connects[j]);
        if (!NodesInRange(nodes, count, numNodes) || (count >= 3 && !LineMayMeetPolygon(line, points, nodes, count)))
            continue;
        PZVector hit;
        float t = 0.0f;
        if (!HitPolygon(ray, points, nodes, count, hit, t) || !ray.IsWithinLimits(t))
            continue;
        auto* item = new (std::nothrow) PZPickItem;
        if (!item)
            continue;
        item->m_polygon = i;
        const int edge = count >= 2 ? PZFindNearestEdge(nodes, count, points, hit) : -1;
        item->m_polygonEdge = edge >= 0 ? offset + edge : -1;
        item->m_element.index = ifs.GetPolygonElementIndex(i);
        const int node = PZFindNearestPoint(nodes, count, points, hit);
        item->m_node.index = node;
        item->m_node.id = ids && node >= 0 && node < ids->GetCount() ? (*ids)[node] : -1;
        item->m_coordinate = hit;
        item->m_depth = t;
        result.AddIfNearer(item);
        added = true;
    }
    return added && result.GetNumItems() > 0;
}
