#include "API/core/PZOGeometry.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOSort.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOVector3.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr float kNoHit = 1e30f;

float Length(const PZVector& v) { return float(std::sqrt(v.Dot(v))); }

float Component(const PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); }

PZVector PointOf(const float* coordinates, int i)
{
    return PZVector(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
}

// The crossings test over vertices fetched by `vertex(i)`.
template <typename Fetch>
bool PointInPolygon(const PZVector& normal, int count, const PZVector& point, Fetch vertex)
{
    if (count <= 0)
        return false;
    const int axis = normal.GetMaxAbsAxis();
    const int h = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const float tx = Component(point, h);
    const float ty = Component(point, v);
    bool inside = false;
    PZVector p = vertex(count - 1);
    bool pAbove = Component(p, v) >= ty;
    for (int i = 0; i < count; ++i)
    {
        const PZVector q = vertex(i);
        const bool qAbove = Component(q, v) >= ty;
        if (pAbove != qAbove)
        {
            const float ph = Component(p, h), pv = Component(p, v);
            const float qh = Component(q, h), qv = Component(q, v);
            const bool pRight = ph >= tx;
            if (pRight == (qh >= tx))
            {
                if (pRight)
                    inside = !inside;
            }
            else if (ph - (pv - ty) * (qh - ph) / (qv - pv) >= tx)
                inside = !inside;
        }
        p = q;
        pAbove = qAbove;
    }
    return inside;
}

template <typename Fetch>
bool RayPolygon(int count, const PZVector& o, const PZVector& d, PZVector& point, float& t, Fetch vertex)
{
    if (count <= 2)
        return false;
    for (int i = 1; i + 1 < count; ++i)
    {
        const PZVector tri[3] = {vertex(0), vertex(i), vertex(i + 1)};
        PZVector normal;
        if (!PZTriangleNormal(tri[0], tri[1], tri[2], normal, false))
            continue;
        if (PZIntersectRayTriangle(tri, normal, o, d, point, t))
            return true;
    }
    return false;
}
}  // namespace

// --- intersections ---------------------------------------------------------------------------

bool PZIntersectLinePlane(const PZVector& n, const PZVector& p0, const PZVector& o,
                          const PZVector& d, PZVector* point, float* t)
{
    const double e = n.Dot(d);
    if (std::fabs(e) < 1e-60)
        return false;
    const double s = (n.Dot(p0) - n.Dot(o)) / e;
    if (point)
        *point = PZVector(float(o.x + s * d.x), float(o.y + s * d.y), float(o.z + s * d.z));
    if (t)
        *t = float(s);
    return true;
}

bool PZIsSamePlane(const PZVector& a, const PZVector& m, const PZVector& b, const PZVector& n)
{
    return PZIsZero(float(n.Dot(a) - n.Dot(b))) && PZVectorsParallel(m, n);
}

bool PZIntersectRayTriangle(const PZVector* points, const PZVector& normal, const PZVector& o,
                            const PZVector& d, PZVector& point, float& t)
{
    PZVector hit;
    float s;
    if (!PZIntersectLinePlane(normal, points[0], o, d, &hit, &s) || s < 0.0f)
        return false;
    if (!PZIsPointInPolygon(normal, points, 3, hit))
        return false;
    point = hit;
    t = s;
    return true;
}

bool PZIntersectRayTriangle(const PZVector* points, const int* triple, const PZVector& normal,
                            const PZVector& o, const PZVector& d, PZVector& point, float& t)
{
    const PZVector tri[3] = {points[triple[0]], points[triple[1]], points[triple[2]]};
    return PZIntersectRayTriangle(tri, normal, o, d, point, t);
}

bool PZIntersectRayPolygon(const PZVector* points, int count, const PZVector& o,
                           const PZVector& d, PZVector& point, float& t)
{
    return RayPolygon(count, o, d, point, t, [points](int i) { return points[i]; });
}

bool PZIntersectRayPolygon(const PZVector* points, const int* indices, int count,
                           const PZVector& o, const PZVector& d, PZVector& point, float& t)
{
    return RayPolygon(count, o, d, point, t, [points, indices](int i) { return points[indices[i]]; });
}

bool PZIntersectRayDisc(const PZVector& centre, const PZVector& n, float radius,
                        const PZVector& o, const PZVector& d, PZVector* point, float& t)
{
    PZVector hit;
    if (!PZIntersectLinePlane(n, centre, o, d, &hit, &t))
        return false;
    if (PZDistanceSquared(centre, hit) > radius * radius)
        return false;
    if (point)
        *point = hit;
    return true;
}

bool PZIntersectRaySphere(const PZVector& centre, float radius, const PZVector& o,
                          const PZVector& d, float growth, PZVector* point, float* t)
{
    PZVector u = d;
    if (!u.Normalize())
        return false;   // a ray without direction has no first intersection
    const PZVector w = centre - o;
    double r = radius;
    if (growth > 0.0f)
        r = radius + growth * std::sqrt(w.Dot(w));
    const double m = w.Dot(u);
    const double e = r * r - (w.Dot(w) - m * m);
    if (e < 0.0)
        return false;
    if (!point && !t)
        return true;
    const double s = m - std::sqrt(e);
    if (point)
        *point = PZVector(float(o.x + s * u.x), float(o.y + s * u.y), float(o.z + s * u.z));
    if (t)
        *t = float(s / std::sqrt(d.Dot(d)));
    return true;
}

int PZIntersectLineSphere(const PZVector& p0, const PZVector& p1, const PZVector& centre,
                          float radius, PZVectorArray& out)
{
    out.Free();
    auto sq = [](double x) { return double(PZSignedSquare(float(x), false)); };
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y, dz = double(p1.z) - p0.z;
    const double a = sq(dx) + sq(dy) + sq(dz);
    if (!(a > 0.0))
        return 0;   // coincident points give no line
    const double b = 2.0 * (dx * (double(p0.x) - centre.x) + dy * (double(p0.y) - centre.y) +
                            dz * (double(p0.z) - centre.z));
    const double k = sq(p0.x) + sq(p0.y) + sq(p0.z) + sq(centre.x) + sq(centre.y) + sq(centre.z) -
                     2.0 * centre.Dot(p0) - sq(radius);
    const double disc = b * b - 4.0 * a * k;
    if (disc < 0.0)
        return 0;
    if (disc == 0.0)
        return 1;   // a touching line; the point is not appended
    const double root = std::sqrt(disc);
    const double u1 = (root - b) / (2.0 * a);
    const double u2 = (-b - root) / (2.0 * a);
    out.SetGrow(out.GetCount(), PZVector(float(p0.x + u1 * dx), float(p0.y + u1 * dy), float(p0.z + u1 * dz)));
    out.SetGrow(out.GetCount(), PZVector(float(p0.x + u2 * dx), float(p0.y + u2 * dy), float(p0.z + u2 * dz)));
    return 2;
}

bool PZClosestPointsOfLines(const PZVector& p0, const PZVector& p1, const PZVector& q,
                            const PZVector& d, PZVector& point1, PZVector& point2, float* u,
                            float* v)
{
    auto tiny = [](const PZVector& x) {
        return std::fabs(x.x) < 1e-30f && std::fabs(x.y) < 1e-30f && std::fabs(x.z) < 1e-30f;
    };
    const PZVector e = p1 - p0;
    if (tiny(d) || tiny(e))
        return false;
    const double m = d.Dot(d);
    const double o = d.Dot(e);
    const double den = e.Dot(e) * m - o * o;
    if (std::fabs(den) < 1e-30)
        return false;
    const PZVector w = p0 - q;
    const double a = d.Dot(w);
    const double uu = (o * a - m * e.Dot(w)) / den;
    const double vv = (a + uu * o) / m;
    point1 = PZVector(float(p0.x + uu * e.x), float(p0.y + uu * e.y), float(p0.z + uu * e.z));
    point2 = PZVector(float(q.x + vv * d.x), float(q.y + vv * d.y), float(q.z + vv * d.z));
    if (u)
        *u = float(uu);
    if (v)
        *v = float(vv);
    return true;
}

bool PZClosestPointsOfLinesByPoints(const PZVector& p0, const PZVector& p1, const PZVector& q,
                                    const PZVector& r, PZVector& point1, PZVector& point2,
                                    float* u, float* v)
{
    return PZClosestPointsOfLines(p0, p1, q, r - q, point1, point2, u, v);
}

bool PZIntersectRaySegment(const PZVector& p0, const PZVector& p1, float radius,
                           const PZVector& o, const PZVector& d, float growth, PZVector* point,
                           float& t)
{
    PZVector onSegment;
    PZVector onRay;
    float u;
    float v;
    if (!PZClosestPointsOfLines(p0, p1, o, d, onSegment, onRay, &u, &v) || u < 0.0f || u > 1.0f)
        return false;
    const float length = Length(d);   // not zero: the closest points need a direction
    if (growth > 0.0f)
        radius = radius + growth * length * v;
    if (PZDistance(onSegment, onRay) >= radius)
        return false;
    if (point)
        *point = onSegment;
    t = v - radius / length;
    return true;
}

bool PZIntersectRayCylinderSide(const PZVector& o, const PZVector& d, const PZVector& b,
                                const PZVector& a, float radius, float& tIn, float& tOut)
{
    if (d.IsZero(true) || a.IsZero(true))
        return false;   // no ray, or no axis
    const PZVector rc = o - b;
    PZVector n = d.Cross(a);
    const double ln = std::sqrt(n.Dot(n));
    if (ln == 0.0)
    {
        // Parallel to the axis: inside the cylinder along the whole line, or nowhere.
        const double along = rc.Dot(a);
        const PZVector off(float(rc.x - along * a.x), float(rc.y - along * a.y), float(rc.z - along * a.z));
        tIn = -kNoHit;
        tOut = kNoHit;
        return Length(off) <= radius;
    }
    n = n / float(ln);
    const double dist = std::fabs(rc.Dot(n));
    if (dist > radius)
        return false;
    const double t = -rc.Cross(a).Dot(n) / ln;
    PZVector o2 = n.Cross(a);
    o2.Normalize();
    const double across = d.Dot(o2);
    if (across == 0.0)
        return false;   // numerically parallel: no defined crossing
    const double s = std::fabs(std::sqrt(std::max(0.0, double(radius) * radius - dist * dist)) / across);
    tIn = float(t - s);
    tOut = float(t + s);
    return true;
}

bool PZClipRayByCaps(const PZVector& o, const PZVector& d, const PZPlane& bottom,
                     const PZPlane& top, float tIn, float tOut, float& clippedIn,
                     float& clippedOut, int& surfaceIn, int& surfaceOut)
{
    surfaceIn = 0;
    surfaceOut = 0;
    const PZPlane* planes[2] = {&bottom, &top};
    for (int code = 1; code <= 2; ++code)
    {
        const PZPlane& plane = *planes[code - 1];
        const PZVector n(plane.a, plane.b, plane.c);
        const double dc = n.Dot(d);
        const double dw = n.Dot(o) + plane.d;
        if (dc != 0.0)
        {
            const float t = float(-dw / dc);
            if (dc >= 0.0)
            {
                if (t > tIn && t < tOut)
                {
                    tOut = t;
                    surfaceOut = code;
                }
                if (t < tIn)
                    return false;
            }
            else
            {
                if (t > tIn && t < tOut)
                {
                    tIn = t;
                    surfaceIn = code;
                }
                if (t > tOut)
                    return false;
            }
        }
        else if (dw >= 0.0)
            return false;
    }
    clippedIn = tIn;
    clippedOut = tOut;
    return tIn < tOut;
}

bool PZIntersectRayCylinder(const PZVector& p, const PZVector& q, float radius,
                            const PZVector& o, const PZVector& d, PZVector* point, float* t)
{
    PZVector a = q - p;
    if (!a.Normalize())
        return false;   // coincident axis ends
    float tIn = kNoHit;
    float tOut = kNoHit;
    if (!PZIntersectRayCylinderSide(o, d, p, a, radius, tIn, tOut))
        return false;
    const PZPlane bottom(-a.x, -a.y, -a.z, float(a.Dot(p)));
    const PZPlane top(a.x, a.y, a.z, float(-a.Dot(q)));
    int surfaceIn;
    int surfaceOut;
    if (!PZClipRayByCaps(o, d, bottom, top, tIn, tOut, tIn, tOut, surfaceIn, surfaceOut))
        return false;
    if (t)
        *t = tIn;
    if (point)
        *point = o + tIn * d;
    return true;
}

bool PZPickPolygonEdge(const PZVector& o, const PZVector& d, const PZVector& s,
                       const int* indices, int count, const float* coordinates,
                       PZVector* point, int* edgeStart, int* edgeEnd)
{
    if (!indices || !coordinates || !point || !edgeStart || !edgeEnd || count <= 0)
        return false;
    float best = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const int next = (i + 1 < count) ? i + 1 : 0;
        const PZVector pi = PointOf(coordinates, indices[i]);
        const PZVector pj = PointOf(coordinates, indices[next]);
        const PZVector e = pj - pi;
        PZVector n = e.Cross(s);
        n.Normalize();   // a zero edge or one along s gives a zero normal, which never hits
        PZVector x;
        float t;
        if (!PZIntersectLinePlane(n, pi, o, d, &x, &t))
            continue;
        if ((x - pi).Dot(e) >= 0.0 && (x - pj).Dot(pi - pj) >= 0.0 && t > 0.0f && t > best)
        {
            best = t;
            const double f = (x - pi).Dot(e) / e.Dot(e);
            *point = PZVector(float(pi.x + f * e.x), float(pi.y + f * e.y), float(pi.z + f * e.z));
            *edgeStart = i;
            *edgeEnd = next;
        }
    }
    return best >= 0.0f;
}

// --- point tests ------------------------------------------------------------------------------

bool PZIsPointInPolygon(const PZVector& normal, const float* coordinates, int count,
                        const PZVector& point)
{
    return PointInPolygon(normal, count, point, [coordinates](int i) { return PointOf(coordinates, i); });
}

bool PZIsPointInPolygon(const PZVector& normal, const PZVector* points, int count,
                        const PZVector& point)
{
    return PointInPolygon(normal, count, point, [points](int i) { return points[i]; });
}

bool PZIsPointInPolygon(const PZVector& normal, const PZVector* points, const int* indices,
                        int count, const PZVector& point)
{
    return PointInPolygon(normal, count, point, [points, indices](int i) { return points[indices[i]]; });
}

bool PZIsPointOnSegment(const PZVector& a, const PZVector& b, const PZVector& p)
{
    if (PZFloatEqual(p, a) || PZFloatEqual(p, b))
        return true;
    const PZVector e = b - a;
    if (e.IsZero(true))
        return false;
    const PZVector w = p - a;
    if (!PZVectorsParallel(w, e))
        return false;
    for (int k = 0; k < 3; ++k)
    {
        const float ek = Component(e, k);
        if (!PZIsZero(ek))
        {
            const float r = Component(w, k) / ek;
            return r > 0.0f && r < 1.0f;
        }
    }
    return false;
}

// --- measures ---------------------------------------------------------------------------------

bool PZTriangleNormal(const PZVector& p0, const PZVector& p1, const PZVector& p2,
                      PZVector& normal, bool normalise)
{
    const PZVector n = (p1 - p0).Cross(p2 - p0);
    if (n.Dot(n) <= 1e-25)
    {
        normal = PZ_VECTOR_Z;
        return false;
    }
    normal = n;
    if (normalise)
        normal.Normalize();
    return true;
}

bool PZTriangleNormal(const int* triple, const PZVector* points, PZVector& normal, bool normalise)
{
    return PZTriangleNormal(points[triple[0]], points[triple[1]], points[triple[2]], normal, normalise);
}

float PZPolygonArea(const int* indices, int count, const PZVector* points, const PZVector& unitNormal)
{
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const PZVector& p = points[indices[i]];
        const PZVector& q = points[indices[(i + 1) % count]];
        sx += double(p.y) * q.z - double(p.z) * q.y;
        sy += double(p.z) * q.x - double(p.x) * q.z;
        sz += double(p.x) * q.y - double(p.y) * q.x;
    }
    return float(std::fabs(unitNormal.x * sx + unitNormal.y * sy + unitNormal.z * sz) / 2.0);
}

float PZHexahedronVolume(const PZVector* corners)
{
    auto at = [corners](int i) { return &corners[i].x; };
    float a1[3], a2[3], a3[3], a4[3];
    PZVector3Subtract(a1, at(6), at(0));
    PZVector3Subtract(a2, at(7), at(1));
    PZVector3Subtract(a3, at(5), at(3));
    PZVector3Subtract(a4, at(4), at(2));
    float d1[3], d2[3], d3[3];
    for (int k = 0; k < 3; ++k)
    {
        d1[k] = a1[k] + a2[k] - a3[k] - a4[k];
        d2[k] = a1[k] + a2[k] + a3[k] + a4[k];
        d3[k] = a1[k] + a3[k] - a2[k] - a4[k];
    }
    float c[3];
    PZVector3Cross(c, d2, d3);
    return float(std::fabs(double(d1[0]) * c[0] + double(d1[1]) * c[1] + double(d1[2]) * c[2]) / 64.0);
}

void PZIndexedCentroid(const int* indices, int count, const PZVector* points, PZVector& centroid,
                       const int* map)
{
    if (count <= 0)
    {
        centroid = PZ_VECTOR_UNDEFINED;
        return;
    }
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < count; ++i)
    {
        int node = indices[i];
        if (map && map[node] >= 0)
            node = map[node];
        sx += points[node].x;
        sy += points[node].y;
        sz += points[node].z;
    }
    centroid = PZVector(float(sx / count), float(sy / count), float(sz / count));
}

bool PZComputeBoundingSphere(const PZVectorArray& points, PZVector& centre, float& radius)
{
    centre = PZ_VECTOR_ZERO;
    radius = 0.0f;
    const int count = points.GetCount();
    if (count <= 0)
        return false;
    const PZVector* p = points.GetData();
    int minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    for (int i = 1; i < count; ++i)
    {
        if (p[i].x < p[minX].x) minX = i;
        if (p[i].x > p[maxX].x) maxX = i;
        if (p[i].y < p[minY].y) minY = i;
        if (p[i].y > p[maxY].y) maxY = i;
        if (p[i].z < p[minZ].z) minZ = i;
        if (p[i].z > p[maxZ].z) maxZ = i;
    }
    const double spanX = PZDistanceSquared(p[minX], p[maxX]);
    const double spanY = PZDistanceSquared(p[minY], p[maxY]);
    const double spanZ = PZDistanceSquared(p[minZ], p[maxZ]);
    int lo = minX, hi = maxX;
    double span = spanX;
    if (spanY > span)
    {
        lo = minY;
        hi = maxY;
        span = spanY;
    }
    if (spanZ > span)
    {
        lo = minZ;
        hi = maxZ;
        span = spanZ;
    }
    double cx = (double(p[lo].x) + p[hi].x) / 2.0;
    double cy = (double(p[lo].y) + p[hi].y) / 2.0;
    double cz = (double(p[lo].z) + p[hi].z) / 2.0;
    double r = std::sqrt(span) / 2.0;
    for (int i = 0; i < count; ++i)
    {
        const double dx = p[i].x - cx, dy = p[i].y - cy, dz = p[i].z - cz;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 > r * r)
        {
            const double d = std::sqrt(d2);
            const double newR = (r + d) / 2.0;
            cx = (newR * cx + (d - newR) * p[i].x) / d;
            cy = (newR * cy + (d - newR) * p[i].y) / d;
            cz = (newR * cz + (d - newR) * p[i].z) / d;
            r = newR;
        }
    }
    centre = PZVector(float(cx), float(cy), float(cz));
    radius = float(r);
    return true;
}

float PZDotProduct(const PZVector& a, const PZVector& b) { return float(a.Dot(b)); }

int PZFindNearestPoint(const int* indices, int count, const PZVector* points, const PZVector& p)
{
    int found = -1;
    float best = kNoHit;
    for (int i = 0; i < count; ++i)
    {
        const float d2 = PZDistanceSquared(points[indices[i]], p);
        if (d2 < best)
        {
            best = d2;
            found = indices[i];
        }
    }
    return found;
}

int PZFindNearestPoint(const PZVector* points, int count, const PZVector& p)
{
    int found = -1;
    float best = kNoHit;
    for (int i = 0; i < count; ++i)
    {
        const float d2 = PZDistanceSquared(points[i], p);
        if (d2 < best)
        {
            best = d2;
            found = i;
        }
    }
    return found;
}

int PZFindNearestEdge(const int* indices, int count, const PZVector* points, const PZVector& p)
{
    if (!indices || count <= 0)
        return -1;
    int found = count - 1;
    float best = PZPointLineDistanceSquared(points[indices[count - 1]], points[indices[0]], p);
    for (int i = 0; i + 1 < count; ++i)
    {
        const float d2 = PZPointLineDistanceSquared(points[indices[i]], points[indices[i + 1]], p);
        if (d2 < best)
        {
            best = d2;
            found = i;
        }
    }
    return found;
}

// --- merging coincident nodes -----------------------------------------------------------------
//
// The nodes are visited in sorted order. Each node looks for an earlier representative that it
// matches, through a hashed grid of cells: a node is kept in its own cell and looks in its own
// cell and, on each axis where it lies closer to a cell boundary than matching nodes can be
// apart, in the neighbouring cell across that boundary (one to eight cells, about two on
// average). It merges into the earliest matching representative, or becomes a representative
// itself. So matching nodes merge whatever lies between them in the sorted order, and a node is
// only ever replaced by a node it matches itself (no chains).

namespace
{
// The cells a node looks in along one axis: its own and possibly one neighbour.
struct AxisProbes
{
    int64_t keys[3];
    int count = 0;
    void Add(int64_t key) { keys[count++] = key; }
};

// Splits a coordinate q (in cell units) into its cell and the neighbour it must also search
// when it lies within `margin` (in cell units, below 1/2) of a boundary.
inline void ProbeCells(double q, double margin, int64_t offset, AxisProbes& out)
{
    const double c = std::floor(q);
    const double f = q - c;
    out.Add(int64_t(c) + offset);
    if (f < margin)
        out.Add(int64_t(c) - 1 + offset);
    else if (f > 1.0 - margin)
        out.Add(int64_t(c) + 1 + offset);
}

// Equality by PZFloatEqual on every coordinate: a relative tolerance, so the cells are bands of
// the logarithm of the magnitude, one set per sign. Values below 1e-30 in magnitude (exact zero
// among them) share one cell, since zero equals any of them.
struct RelativeCells
{
    static constexpr int64_t kTiny = int64_t(1) << 40;
    static constexpr int64_t kInfinite = int64_t(1) << 41;
    static constexpr int64_t kNegative = int64_t(1) << 32;
    // Two equal values lie at most |ln 0.99998998642| (1.0014e-5) apart in ln |x|; the margin
    // is a little wider, the band four times that.
    static constexpr double kBand = 4.0e-5;
    static constexpr double kMargin = 1.0016e-5 / kBand;

    static bool Usable(float x) { return !std::isnan(x); }
    static double Band(float x) { return std::log(std::fabs(double(x))) / kBand; }
    static int64_t Sign(float x) { return x < 0.0f ? kNegative : 0; }
    static int64_t Primary(float x)
    {
        if (std::isinf(x))
            return kInfinite + (x < 0.0f);
        if (std::fabs(x) < 1e-30f)
            return kTiny;
        return int64_t(std::floor(Band(x))) + Sign(x);
    }
    static void Probe(float x, AxisProbes& out)
    {
        if (std::isinf(x) || x == 0.0f)
        {
            out.Add(Primary(x));
            return;
        }
        if (std::fabs(x) < 1e-30f)
        {
            // A tiny value equals zero and the other tiny values (all in one cell) and, by ratio,
            // at most values just above 1e-30.
            out.Add(kTiny);
            ProbeCells(Band(1e-30f), kMargin, Sign(x), out);
            return;
        }
        ProbeCells(Band(x), kMargin, Sign(x), out);
        // One just above 1e-30 may still equal a tiny one by ratio.
        if (std::fabs(x) < 1.0001e-30f && out.count < 3)
            out.Add(kTiny);
    }
    bool Match(const PZVector& a, const PZVector& b) const { return PZFloatEqual(a, b); }
};

// Squared distance strictly below tolerance^2: cubic cells of four tolerances.
struct DistanceCells
{
    double cell;        // 4 tolerances
    double margin;      // the tolerance (a little more) in cell units
    double tolerance2;

    static constexpr double kLimit = 1099511627776.0;   // 2^40 cells each way; beyond, clamped
    double Units(float x) const { return std::clamp(double(x) / cell, -kLimit, kLimit); }
    static bool Usable(float x) { return std::isfinite(x); }
    int64_t Primary(float x) const { return int64_t(std::floor(Units(x))); }
    void Probe(float x, AxisProbes& out) const { ProbeCells(Units(x), margin, 0, out); }
    bool Match(const PZVector& a, const PZVector& b) const
    {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
        return dx * dx + dy * dy + dz * dz < tolerance2;
    }
};

inline uint64_t HashCell(int64_t x, int64_t y, int64_t z)
{
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
                 uint64_t(z) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// The probe slots of one node, computed a few nodes ahead so that their table entries can be
// fetched from memory while earlier nodes are merged: the merge is bound by memory latency.
struct PendingNode
{
    size_t slots[27];
    size_t primary;
    int count;   // -1 for a node that matches nothing
};

template <typename Cells>
void PrepareNode(const Cells& cells, const PZVector& p, size_t mask, const int* table, PendingNode& out)
{
    if (!Cells::Usable(p.x) || !Cells::Usable(p.y) || !Cells::Usable(p.z))
    {
        out.count = -1;
        return;
    }
    AxisProbes px, py, pz;
    cells.Probe(p.x, px);
    cells.Probe(p.y, py);
    cells.Probe(p.z, pz);
    out.count = 0;
    for (int i = 0; i < px.count; ++i)
        for (int j = 0; j < py.count; ++j)
            for (int k = 0; k < pz.count; ++k)
            {
                const size_t slot = HashCell(px.keys[i], py.keys[j], pz.keys[k]) & mask;
                out.slots[out.count++] = slot;
                __builtin_prefetch(&table[slot]);
            }
    out.primary = HashCell(cells.Primary(p.x), cells.Primary(p.y), cells.Primary(p.z)) & mask;
}

// A node in the merge's sorted order: its coordinates taken in the axis order, so that the sort
// compares x, y, z as they stand. The cells and matches treat the axes alike, so the merge runs on
// these coordinates whole. Once passed, an entry's place holds a representative (they are made in
// sorted order, never ahead of the node being merged), with the next of its table chain.
struct SortedNode
{
    PZVector p;
    int node;
    int next;
};

inline bool SortsBefore(const SortedNode& a, const SortedNode& b)
{
    if (a.p.x != b.p.x)
        return a.p.x < b.p.x;
    if (a.p.y != b.p.y)
        return a.p.y < b.p.y;
    if (a.p.z != b.p.z)
        return a.p.z < b.p.z;
    return a.node < b.node;  // exact duplicates in index order, whatever the sort
}

template <typename Cells>
bool MergeNodes(int* indices, int count, const PZVector* nodes, int nodeCount, const int* order,
                const Cells& cells)
{
    if (count <= 0 || nodeCount <= 0)
        return true;
    if (!indices || !nodes)
        return false;
    size_t tableSize = 2;
    while (tableSize < size_t(nodeCount) * 2)
        tableSize *= 2;
    const size_t mask = tableSize - 1;
    // The nodes are sorted with their coordinates, not through indices into the node array: the
    // sort then reads memory in order, so its time per node stays flat on large models.
    auto* sorted = static_cast<SortedNode*>(PZMalloc(sizeof(SortedNode) * size_t(nodeCount)));
    int* map = static_cast<int*>(PZMalloc(sizeof(int) * size_t(nodeCount)));
    int* table = static_cast<int*>(PZMalloc(sizeof(int) * tableSize));
    if (!sorted || !map || !table)
    {
        PZFree(sorted);
        PZFree(map);
        PZFree(table);
        return PZAllocError("PZRemoveDuplicatedNodes()", __FILE_NAME__, __LINE__);
    }
    std::memset(map, 0xFF, sizeof(int) * size_t(nodeCount));
    std::memset(table, 0xFF, sizeof(int) * tableSize);

    // A node with an unusable coordinate matches nothing and represents nothing: it is left out
    // of the sort (a not-a-number would also break the sort's order).
    const auto component = [](const PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); };
    int usable = 0;
    for (int n = 0; n < nodeCount; ++n)
    {
        const PZVector& v = nodes[n];
        if (Cells::Usable(v.x) && Cells::Usable(v.y) && Cells::Usable(v.z))
            sorted[usable++] =
                SortedNode{PZVector(component(v, order[0]), component(v, order[1]), component(v, order[2])), n, -1};
    }
    std::sort(sorted, sorted + usable, SortsBefore);

    constexpr int kRing = 16;          // pending nodes kept (a power of two)
    constexpr int kTableAhead = 12;    // table entries are fetched this many nodes ahead,
    constexpr int kChainAhead = 4;     // and the first representative of each chain this many
    PendingNode ring[kRing];
    for (int rank = 0; rank < std::min(kTableAhead, usable); ++rank)
        PrepareNode(cells, sorted[rank].p, mask, table, ring[rank]);

    int repCount = 0;
    for (int rank = 0; rank < usable; ++rank)
    {
        if (rank + kTableAhead < usable)
        {
            const int ahead = rank + kTableAhead;
            PrepareNode(cells, sorted[ahead].p, mask, table, ring[ahead % kRing]);
        }
        if (rank + kChainAhead < usable)
        {
            const PendingNode& soon = ring[(rank + kChainAhead) % kRing];
            for (int s = 0; s < soon.count; ++s)
                if (table[soon.slots[s]] >= 0)
                    __builtin_prefetch(&sorted[table[soon.slots[s]]]);
        }

        const PendingNode& pending = ring[rank % kRing];
        const int node = sorted[rank].node;
        const PZVector p = sorted[rank].p;
        int best = INT_MAX;
        for (int s = 0; s < pending.count; ++s)
            for (int r = table[pending.slots[s]]; r >= 0; r = sorted[r].next)
                if (r < best && cells.Match(sorted[r].p, p))
                    best = r;
        if (best != INT_MAX)
        {
            map[node] = sorted[best].node;
            continue;
        }
        sorted[repCount] = SortedNode{p, node, table[pending.primary]};
        table[pending.primary] = repCount++;
    }

    for (int i = 0; i < count; ++i)
    {
        const int node = indices[i];
        if (node >= 0 && node < nodeCount && map[node] >= 0)
            indices[i] = map[node];
    }
    PZFree(sorted);
    PZFree(map);
    PZFree(table);
    return true;
}

bool IsAxisOrder(const int* order)
{
    if (!order)
        return false;
    int seen = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (order[i] < 0 || order[i] > 2)
            return false;
        seen |= 1 << order[i];
    }
    return seen == 7;
}
}  // namespace

bool PZRemoveDuplicatedNodes(int* indices, int count, const PZVector* nodes, int nodeCount)
{
    static const int order[3] = {0, 1, 2};
    return MergeNodes(indices, count, nodes, nodeCount, order, RelativeCells());
}

bool PZRemoveDuplicatedNodes(int* indices, int count, const PZVector* nodes, int nodeCount,
                             float tolerance, const int* axisOrder)
{
    static const int xyz[3] = {0, 1, 2};
    const double tolerance2 = double(tolerance) * tolerance;
    if (!(tolerance > 0.0f) || !(tolerance2 > 0.0) || std::isinf(tolerance))
        return true;   // no two nodes can be closer than such a tolerance
    const DistanceCells cells{4.0 * tolerance, 1.001 / 4.0, tolerance2};
    return MergeNodes(indices, count, nodes, nodeCount, IsAxisOrder(axisOrder) ? axisOrder : xyz, cells);
}

// --- polygon index lists ----------------------------------------------------------------------

int PZRemoveRepeatedIndices(const int* in, int count, bool removeRepeats, int* out)
{
    if (count <= 1)
        return 0;
    bool allEqual = true;
    for (int i = 1; i < count && allEqual; ++i)
        allEqual = in[i] == in[0];
    if (allEqual)
        return 0;
    if (!removeRepeats)
    {
        if (out != in)
            std::memmove(out, in, sizeof(int) * size_t(count));
        return count;
    }
    // Writes never pass the read position, so out may equal in or lie before it.
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const int value = in[i];
        if (n == 0 || out[n - 1] != value)
            out[n++] = value;
    }
    if (n > 1 && out[n - 1] == out[0])
        --n;
    return n;
}

bool PZCompactPolygonIndices(int* indices, int totalCount, PZubyte* counts, int polygonCount,
                             bool removeRepeats, int& outTotal, int& outPolygonCount)
{
    outTotal = totalCount;
    outPolygonCount = polygonCount;
    int64_t sum = 0;
    for (int p = 0; p < polygonCount; ++p)
        sum += counts[p];
    if (sum > totalCount)
    {
        PZDebugError("PZCompactPolygonIndices()", __FILE_NAME__, __LINE__,
                     "polygon node counts add up to %lld, more than the %d indices given",
                     static_cast<long long>(sum), totalCount);
        return false;
    }
    int read = 0;
    int write = 0;
    int kept = 0;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int n = counts[p];
        const int newCount = PZRemoveRepeatedIndices(indices + read, n, removeRepeats, indices + write);
        read += n;
        if (newCount > 0)
        {
            counts[kept++] = PZubyte(newCount);   // never above n, so it fits the byte
            write += newCount;
        }
    }
    outTotal = write;
    outPolygonCount = kept;
    return write != totalCount || kept != polygonCount;
}

// --- curves -----------------------------------------------------------------------------------

namespace
{
// The uniform cubic B-spline basis matrix, rows for t^3, t^2, t, 1.
constexpr float kBSplineBasis[16] = {-1.0f / 6, 3.0f / 6, -3.0f / 6, 1.0f / 6,
                                     3.0f / 6,  -6.0f / 6, 3.0f / 6, 0.0f,
                                     -3.0f / 6, 0.0f,      3.0f / 6, 0.0f,
                                     1.0f / 6,  4.0f / 6,  1.0f / 6, 0.0f};

PZVector Weighted(const PZVector& p0, const PZVector& p1, const PZVector& p2, const PZVector& p3,
                  const double w[4])
{
    return PZVector(float(w[0] * p0.x + w[1] * p1.x + w[2] * p2.x + w[3] * p3.x),
                    float(w[0] * p0.y + w[1] * p1.y + w[2] * p2.y + w[3] * p3.y),
                    float(w[0] * p0.z + w[1] * p1.z + w[2] * p2.z + w[3] * p3.z));
}
}  // namespace

PZVector& PZBSplinePoint(PZVector& out, const PZVector& p0, const PZVector& p1,
                         const PZVector& p2, const PZVector& p3, float t)
{
    const double powers[4] = {double(t) * t * t, double(t) * t, t, 1.0};
    double w[4];
    for (int i = 0; i < 4; ++i)
    {
        w[i] = 0.0;
        for (int k = 0; k < 4; ++k)
            w[i] += powers[k] * kBSplineBasis[4 * k + i];
    }
    out = Weighted(p0, p1, p2, p3, w);
    return out;
}

PZVector& PZCatmullRomPoint(PZVector& out, const PZVector& p0, const PZVector& p1,
                            const PZVector& p2, const PZVector& p3, float t)
{
    const double s = t, s2 = s * s, s3 = s2 * s;
    const double w[4] = {-0.5 * s + s2 - 0.5 * s3, 1.0 - 2.5 * s2 + 1.5 * s3,
                         0.5 * s + 2.0 * s2 - 1.5 * s3, 0.5 * s3 - 0.5 * s2};
    out = Weighted(p0, p1, p2, p3, w);
    return out;
}

PZVector& PZCatmullRomTangent(PZVector& out, const PZVector& p0, const PZVector& p1,
                              const PZVector& p2, const PZVector& p3, float t)
{
    const double s = t, s2 = s * s;
    const double w[4] = {-0.5 + 2.0 * s - 1.5 * s2, -5.0 * s + 4.5 * s2, 0.5 + 4.0 * s - 4.5 * s2,
                         1.5 * s2 - s};
    out = Weighted(p0, p1, p2, p3, w);
    return out;
}

float PZCatmullRomCurvature(const PZVector& p0, const PZVector& p1, const PZVector& p2,
                            const PZVector& p3, float t)
{
    PZVector c1;
    PZCatmullRomTangent(c1, p0, p1, p2, p3, t);
    const double w2[4] = {2.0 - 3.0 * t, 9.0 * t - 5.0, 4.0 - 9.0 * t, 3.0 * t - 1.0};
    const PZVector c2 = Weighted(p0, p1, p2, p3, w2);
    const double l1 = c1.Dot(c1);
    if (!(l1 > 0.0))
        return FLT_MAX;   // no tangent, no curvature
    const double l2 = c2.Dot(c2);
    const double m = c1.Dot(c2);
    return float(std::sqrt(std::max(0.0, l2 * l1 - m * m)) / std::pow(l1, 1.5));
}
