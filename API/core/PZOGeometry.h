// Free geometry routines: intersections of lines and rays with planes, triangles, polygons,
// discs, spheres, segments and cylinders; point-in-polygon and point-on-segment tests; closest
// points of two lines; normals, areas, volumes, centroids and a bounding sphere; nearest point
// and nearest edge searches; merging of coincident nodes; compaction of polygon index lists;
// cubic curve points.
//
// A ray or line is a point O and a direction D of any non-zero length; a parameter t names
// O + t D, so parameters are in units of |D|. A polygon is a point array or an index list into
// one, closed by an implied edge from the last vertex to the first.
// Degenerate input (zero directions, coincident segment ends, zero tangents) gives a defined
// "no result" (false, 0 points, or FLT_MAX), never NaN. Outputs are written only on success
// unless a function says otherwise.
// Cost: every routine is linear in its input or constant, and allocates nothing, except
// PZRemoveDuplicatedNodes: O(n log n) time (an index sort plus a hashed grid of cells) and 25 to
// 44 bytes of work memory per node (about 25 when every node has one duplicate).
#pragma once

#include "API/core/PZOTypes.h"
#include "API/core/PZOVector.h"

struct PZPlane;
class PZVectorArray;

// --- intersections ---

// Line O + t D against the plane through p0 with normal n; false when |n . D| < 1e-60.
// t may be negative.
bool PZIntersectLinePlane(const PZVector& n, const PZVector& p0, const PZVector& o,
                          const PZVector& d, PZVector* point = nullptr, float* t = nullptr);
// a lies on the plane (b, n) and the normals m and n are parallel.
bool PZIsSamePlane(const PZVector& a, const PZVector& m, const PZVector& b, const PZVector& n);
// Ray against the triangle of three points (t >= 0 and the hit inside the triangle).
bool PZIntersectRayTriangle(const PZVector* points, const PZVector& normal, const PZVector& o,
                            const PZVector& d, PZVector& point, float& t);
bool PZIntersectRayTriangle(const PZVector* points, const int* triple, const PZVector& normal,
                            const PZVector& o, const PZVector& d, PZVector& point, float& t);
// Ray against a polygon split into the fan (0, i, i + 1); the first triangle hit wins.
bool PZIntersectRayPolygon(const PZVector* points, int count, const PZVector& o,
                           const PZVector& d, PZVector& point, float& t);
bool PZIntersectRayPolygon(const PZVector* points, const int* indices, int count,
                           const PZVector& o, const PZVector& d, PZVector& point, float& t);
// Ray against a disc; t receives the plane parameter whatever the outcome (when the line meets
// the plane at all).
bool PZIntersectRayDisc(const PZVector& centre, const PZVector& n, float radius,
                        const PZVector& o, const PZVector& d, PZVector* point, float& t);
// Ray against a sphere whose radius grows by `growth` per unit distance from the origin (for
// picking with a tolerance in pixels); the first intersection along the ray.
bool PZIntersectRaySphere(const PZVector& centre, float radius, const PZVector& o,
                          const PZVector& d, float growth, PZVector* point = nullptr,
                          float* t = nullptr);
// Infinite line through p0 and p1 against a sphere: the number of intersections (0, 1 for a
// touching line, 2); the two points are appended to `out` after emptying it. A line with
// coincident points has no result (0).
int PZIntersectLineSphere(const PZVector& p0, const PZVector& p1, const PZVector& centre,
                          float radius, PZVectorArray& out);
// Closest points of the line p0 + u (p1 - p0) and the line q + v d; false for a zero direction
// or parallel lines.
bool PZClosestPointsOfLines(const PZVector& p0, const PZVector& p1, const PZVector& q,
                            const PZVector& d, PZVector& point1, PZVector& point2,
                            float* u = nullptr, float* v = nullptr);
// The same with the second line through q and r.
bool PZClosestPointsOfLinesByPoints(const PZVector& p0, const PZVector& p1, const PZVector& q,
                                    const PZVector& r, PZVector& point1, PZVector& point2,
                                    float* u = nullptr, float* v = nullptr);
// Ray against a segment thickened to `radius` (growing by `growth` per unit ray length).
bool PZIntersectRaySegment(const PZVector& p0, const PZVector& p1, float radius,
                           const PZVector& o, const PZVector& d, float growth, PZVector* point,
                           float& t);
// Ray against the infinite cylinder of the unit axis a through b: entry and exit parameters.
bool PZIntersectRayCylinderSide(const PZVector& o, const PZVector& d, const PZVector& b,
                                const PZVector& a, float radius, float& tIn, float& tOut);
// Clips [tIn, tOut] by the cap planes (outward normals); surfaces: 0 side, 1 bottom, 2 top.
bool PZClipRayByCaps(const PZVector& o, const PZVector& d, const PZPlane& bottom,
                     const PZPlane& top, float tIn, float tOut, float& clippedIn,
                     float& clippedOut, int& surfaceIn, int& surfaceOut);
// Ray against the finite cylinder of the axis p to q; t is the entry parameter (negative when
// the origin lies inside).
bool PZIntersectRayCylinder(const PZVector& p, const PZVector& q, float radius,
                            const PZVector& o, const PZVector& d, PZVector* point = nullptr,
                            float* t = nullptr);
// The polygon edge hit by the ray when the edge is swept along s; the farthest qualifying hit
// wins. coordinates are x, y, z triples indexed by the list; edgeStart and edgeEnd receive
// positions in the list.
bool PZPickPolygonEdge(const PZVector& o, const PZVector& d, const PZVector& s,
                       const int* indices, int count, const float* coordinates,
                       PZVector* point, int* edgeStart, int* edgeEnd);

// --- point tests ---

// Crossings test in the plane that drops the normal's largest axis; points on the low edges of
// the polygon (in that plane) are outside, points on the high edges inside.
bool PZIsPointInPolygon(const PZVector& normal, const float* coordinates, int count,
                        const PZVector& point);
bool PZIsPointInPolygon(const PZVector& normal, const PZVector* points, int count,
                        const PZVector& point);
bool PZIsPointInPolygon(const PZVector& normal, const PZVector* points, const int* indices,
                        int count, const PZVector& point);
// p equals an end point, or lies strictly between the ends on the segment line.
bool PZIsPointOnSegment(const PZVector& a, const PZVector& b, const PZVector& p);

// --- measures ---

// Unit normal of a polygon by the largest fan triangle over its corner nodes (every second node
// of 6 or 8 nodes); (0, 0, 1) when degenerate. indices may be null (nodes taken in order).
// Inline: the normal loops over whole meshes call it once per polygon.
[[gnu::always_inline]] inline void PZComputePolygonNormal(const int* indices, int count, const PZVector* points, PZVector& normal)
{
    normal = PZ_VECTOR_Z;
    if (count <= 2)
        return;
    auto node = [indices, points](int i) { return indices ? points[indices[i]] : points[i]; };
    const int step = (count == 6 || count == 8) ? 2 : 1;
    const PZVector p0 = node(0);
    PZVector best;
    double bestLength = -1.0;
    for (int k = 1; (k + 1) * step < count; ++k)
    {
        const PZVector n = (node(k * step) - p0).Cross(node((k + 1) * step) - p0);
        const double length = n.Dot(n);
        if (length > bestLength)
        {
            bestLength = length;
            best = n;
        }
    }
    if (bestLength > 1e-80)
    {
        normal = best;
        normal.Normalize();
    }
}
// (p1 - p0) x (p2 - p0), normalised when asked; false and (0, 0, 1) when |n|^2 <= 1e-25.
bool PZTriangleNormal(const int* triple, const PZVector* points, PZVector& normal, bool normalise);
bool PZTriangleNormal(const PZVector& p0, const PZVector& p1, const PZVector& p2,
                      PZVector& normal, bool normalise);
float PZPolygonArea(const int* indices, int count, const PZVector* points,
                    const PZVector& unitNormal);
// Volume of a hexahedron (corners 0-3 bottom, 4-7 top); exact for parallelepipeds.
float PZHexahedronVolume(const PZVector* corners);
// Mean of the listed points, through the merge map when given (entries of -1 keep the node);
// no points give the undefined vector.
void PZIndexedCentroid(const int* indices, int count, const PZVector* points,
                       PZVector& centroid, const int* map = nullptr);
// Ritter's bounding sphere; false (centre 0, radius 0) for no points.
bool PZComputeBoundingSphere(const PZVectorArray& points, PZVector& centre, float& radius);
float PZDotProduct(const PZVector& a, const PZVector& b);
// The index value of the listed point nearest to p; -1 when none.
int PZFindNearestPoint(const int* indices, int count, const PZVector* points, const PZVector& p);
// The position of the nearest point (the first on ties); -1 when none.
int PZFindNearestPoint(const PZVector* points, int count, const PZVector& p);
// The start position in the list of the edge whose line is nearest to p; -1 when none.
int PZFindNearestEdge(const int* indices, int count, const PZVector* points, const PZVector& p);

// --- index lists and nodes ---

// Replaces, in the index list, every node by the node it merges into. A node merges into the
// first node in the sorted order (x, y, z compared exactly) that equals it by PZFloatEqual on
// every coordinate; a node that merges into none stays and can take others. Only the list
// changes. False only when the work memory cannot be allocated (reported).
bool PZRemoveDuplicatedNodes(int* indices, int count, const PZVector* nodes, int nodeCount);
// The same with "closer than tolerance" (squared distance strictly below tolerance^2) and the
// given sort order of the axes. A node is only ever replaced by a node closer than the
// tolerance, whatever chains the nodes form.
bool PZRemoveDuplicatedNodes(int* indices, int count, const PZVector* nodes, int nodeCount,
                             float tolerance, const int* axisOrder);
// Copies a polygon's indices; with removeRepeats, consecutive repeats collapse and a closing
// repeat of the first is dropped. Returns the new count, 0 for a degenerate polygon (all
// indices equal, or count <= 1). out may be in itself or lie before it in the same buffer.
int PZRemoveRepeatedIndices(const int* in, int count, bool removeRepeats, int* out);
// Compacts concatenated polygon index lists in place, dropping degenerate polygons. Counts are
// bytes (at most 255 nodes a polygon). Returns true when the total or the polygon count
// changed. Counts that add up to more than totalCount are refused: nothing changes, the outputs
// receive the old values and the result is false.
bool PZCompactPolygonIndices(int* indices, int totalCount, PZubyte* counts, int polygonCount,
                             bool removeRepeats, int& outTotal, int& outPolygonCount);

// --- curves (t in [0, 1] runs from p1 to p2) ---

PZVector& PZBSplinePoint(PZVector& out, const PZVector& p0, const PZVector& p1,
                         const PZVector& p2, const PZVector& p3, float t);
PZVector& PZCatmullRomPoint(PZVector& out, const PZVector& p0, const PZVector& p1,
                            const PZVector& p2, const PZVector& p3, float t);
PZVector& PZCatmullRomTangent(PZVector& out, const PZVector& p0, const PZVector& p1,
                              const PZVector& p2, const PZVector& p3, float t);
// Curvature at t; FLT_MAX where the tangent vanishes.
float PZCatmullRomCurvature(const PZVector& p0, const PZVector& p1, const PZVector& p2,
                            const PZVector& p3, float t);
