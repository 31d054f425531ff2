// Ray picking of face sets: points as spheres, lines as tubes, larger polygons as fans.
#include "display/PZOIFSGeometryPick.h"

#include "core/PZOGeometry.h"
#include "data/PZOGeometryRecords.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOSelection.h"

#include <new>

namespace
{
constexpr float kUnsetLimit = 2.99e38f;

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
        if (!NodesInRange(nodes, count, numNodes))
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
