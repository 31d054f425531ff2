#include "API/data/PZOTriangleTests.h"

#include <cmath>

// Every operation below stays in float on purpose: the sign tests are exact comparisons with 0
// of single-precision results, so no helper may widen to double.
namespace
{
using V = PZVector;

inline V Sub(const V& a, const V& b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline float Dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(const V& a, const V& b)
{
    return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline V Scaled(const V& a, float s) { return V(a.x * s, a.y * s, a.z * s); }

// ---- coplanar case: both triangles projected to 2D ----

struct P2
{
    float u, v;
};

inline float Orient2D(const P2& a, const P2& b, const P2& c)
{
    return (a.u - c.u) * (b.v - c.v) - (a.v - c.v) * (b.u - c.u);
}

// The vertex p1 of the first triangle lies in the region of the second triangle's vertex r2.
bool TestVertex(const P2& p1, const P2& q1, const P2& r1, const P2& p2, const P2& q2, const P2& r2)
{
    if (Orient2D(r2, p2, q1) >= 0)
    {
        if (Orient2D(r2, q2, q1) <= 0)
        {
            if (Orient2D(p1, p2, q1) > 0)
                return Orient2D(p1, q2, q1) <= 0;
            return Orient2D(p1, p2, r1) >= 0 && Orient2D(q1, r1, p2) >= 0;
        }
        return Orient2D(p1, q2, q1) <= 0 && Orient2D(r2, q2, r1) <= 0 && Orient2D(q1, r1, q2) >= 0;
    }
    if (Orient2D(r2, p2, r1) >= 0)
    {
        if (Orient2D(q1, r1, r2) >= 0)
            return Orient2D(p1, p2, r1) >= 0;
        return Orient2D(q1, r1, q2) >= 0 && Orient2D(r2, r1, q2) >= 0;
    }
    return false;
}

// The vertex p1 lies in the region of the second triangle's edge p2 r2.
bool TestEdge(const P2& p1, const P2& q1, const P2& r1, const P2& p2, const P2& /*q2*/, const P2& r2)
{
    if (Orient2D(r2, p2, q1) >= 0)
    {
        if (Orient2D(p1, p2, q1) >= 0)
            return Orient2D(p1, q1, r2) >= 0;
        return Orient2D(q1, r1, p2) >= 0 && Orient2D(r1, p1, p2) >= 0;
    }
    if (Orient2D(r2, p2, r1) >= 0 && Orient2D(p1, p2, r1) >= 0)
        return Orient2D(p1, r1, r2) >= 0 || Orient2D(q1, r1, r2) >= 0;
    return false;
}

// Both triangles counter-clockwise.
bool OverlapCCW2D(const P2& p1, const P2& q1, const P2& r1, const P2& p2, const P2& q2, const P2& r2)
{
    if (Orient2D(p2, q2, p1) >= 0)
    {
        if (Orient2D(q2, r2, p1) >= 0)
        {
            if (Orient2D(r2, p2, p1) >= 0)
                return true;
            return TestEdge(p1, q1, r1, p2, q2, r2);
        }
        if (Orient2D(r2, p2, p1) >= 0)
            return TestEdge(p1, q1, r1, r2, p2, q2);
        return TestVertex(p1, q1, r1, p2, q2, r2);
    }
    if (Orient2D(q2, r2, p1) >= 0)
    {
        if (Orient2D(r2, p2, p1) >= 0)
            return TestEdge(p1, q1, r1, q2, r2, p2);
        return TestVertex(p1, q1, r1, q2, r2, p2);
    }
    return TestVertex(p1, q1, r1, r2, p2, q2);
}

bool Overlap2D(const P2& p1, const P2& q1, const P2& r1, const P2& p2, const P2& q2, const P2& r2)
{
    const bool firstCW = Orient2D(p1, q1, r1) < 0;
    const bool secondCW = Orient2D(p2, q2, r2) < 0;
    if (firstCW)
        return secondCW ? OverlapCCW2D(p1, r1, q1, p2, r2, q2) : OverlapCCW2D(p1, r1, q1, p2, q2, r2);
    return secondCW ? OverlapCCW2D(p1, q1, r1, p2, r2, q2) : OverlapCCW2D(p1, q1, r1, p2, q2, r2);
}

// Projection onto the coordinate plane where the first triangle's area is largest; the first
// two projections exchange the first two vertices so the projected orientation is kept.
bool CoplanarOverlap(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2, const V& n1)
{
    const float nx = std::fabs(n1.x), ny = std::fabs(n1.y), nz = std::fabs(n1.z);
    if (nx > nz && nx >= ny)
        return Overlap2D({q1.z, q1.y}, {p1.z, p1.y}, {r1.z, r1.y}, {q2.z, q2.y}, {p2.z, p2.y}, {r2.z, r2.y});
    if (ny > nz && ny >= nx)
        return Overlap2D({q1.x, q1.z}, {p1.x, p1.z}, {r1.x, r1.z}, {q2.x, q2.z}, {p2.x, p2.z}, {r2.x, r2.z});
    return Overlap2D({p1.x, p1.y}, {q1.x, q1.y}, {r1.x, r1.y}, {p2.x, p2.y}, {q2.x, q2.y}, {r2.x, r2.y});
}

// ---- 3D: the two intervals on the planes' common line ----

struct Context
{
    V n1, n2;               // the two planes' normals
    V* source = nullptr;    // set when the segment is wanted
    V* target = nullptr;
    bool coplanar = false;
};

// The canonical configuration: p1 alone on its side of the second plane, p2 alone on its side of
// the first; the intervals overlap unless one of the two orientation tests separates them.
bool CheckMinMax(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2)
{
    if (Dot(Sub(q2, q1), Cross(Sub(p2, q1), Sub(p1, q1))) > 0)
        return false;
    if (Dot(Sub(r2, p1), Cross(Sub(p2, p1), Sub(r1, p1))) > 0)
        return false;
    return true;
}

// Where the edge a -> a - d crosses the plane with normal n through a - w: a - d (w.n / d.n).
inline V EdgePoint(const V& a, const V& w, const V& d, const V& n)
{
    return Sub(a, Scaled(d, Dot(w, n) / Dot(d, n)));
}

// The canonical configuration again, also constructing the segment's end points from the two
// edges that bound the common interval.
bool ConstructSegment(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2,
                      Context& c)
{
    const V v = Sub(p2, p1);
    V v1 = Sub(q1, p1);
    V v2 = Sub(r2, p1);
    if (Dot(v, Cross(v1, v2)) > 0)
    {
        v1 = Sub(r1, p1);
        if (Dot(v, Cross(v1, v2)) > 0)
            return false;
        v2 = Sub(q2, p1);
        if (Dot(v, Cross(v1, v2)) > 0)
        {
            *c.source = EdgePoint(p1, Sub(p1, p2), Sub(p1, r1), c.n2);
            *c.target = EdgePoint(p2, Sub(p2, p1), Sub(p2, r2), c.n1);
        }
        else
        {
            *c.source = EdgePoint(p2, Sub(p2, p1), Sub(p2, q2), c.n1);
            *c.target = EdgePoint(p2, Sub(p2, p1), Sub(p2, r2), c.n1);
        }
        return true;
    }
    v2 = Sub(q2, p1);
    if (Dot(v, Cross(v1, v2)) < 0)
        return false;
    v1 = Sub(r1, p1);
    if (Dot(v, Cross(v1, v2)) >= 0)
    {
        *c.source = EdgePoint(p1, Sub(p1, p2), Sub(p1, r1), c.n2);
        *c.target = EdgePoint(p1, Sub(p1, p2), Sub(p1, q1), c.n2);
    }
    else
    {
        *c.source = EdgePoint(p2, Sub(p2, p1), Sub(p2, q2), c.n1);
        *c.target = EdgePoint(p1, Sub(p1, p2), Sub(p1, q1), c.n2);
    }
    return true;
}

bool Decide(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2, Context& c)
{
    return c.source ? ConstructSegment(p1, q1, r1, p2, q2, r2, c) : CheckMinMax(p1, q1, r1, p2, q2, r2);
}

// The first triangle is in canonical order (p1 alone on its side); order the second by the
// signs of its distances to the first plane.
bool OrderSecond(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2, float dp2,
                 float dq2, float dr2, Context& c)
{
    if (dp2 > 0)
    {
        if (dq2 > 0)
            return Decide(p1, r1, q1, r2, p2, q2, c);
        if (dr2 > 0)
            return Decide(p1, r1, q1, q2, r2, p2, c);
        return Decide(p1, q1, r1, p2, q2, r2, c);
    }
    if (dp2 < 0)
    {
        if (dq2 < 0)
            return Decide(p1, q1, r1, r2, p2, q2, c);
        if (dr2 < 0)
            return Decide(p1, q1, r1, q2, r2, p2, c);
        return Decide(p1, r1, q1, p2, q2, r2, c);
    }
    if (dq2 < 0)
    {
        if (dr2 >= 0)
            return Decide(p1, r1, q1, q2, r2, p2, c);
        return Decide(p1, q1, r1, p2, q2, r2, c);
    }
    if (dq2 > 0)
    {
        if (dr2 > 0)
            return Decide(p1, r1, q1, p2, q2, r2, c);
        return Decide(p1, q1, r1, q2, r2, p2, c);
    }
    if (dr2 > 0)
        return Decide(p1, q1, r1, r2, p2, q2, c);
    if (dr2 < 0)
        return Decide(p1, r1, q1, r2, p2, q2, c);
    c.coplanar = true;
    return CoplanarOverlap(p1, q1, r1, p2, q2, r2, c.n1);
}

bool TriTri(const V& p1, const V& q1, const V& r1, const V& p2, const V& q2, const V& r2, Context& c)
{
    c.n2 = Cross(Sub(p2, r2), Sub(q2, r2));
    const float dp1 = Dot(Sub(p1, r2), c.n2);
    const float dq1 = Dot(Sub(q1, r2), c.n2);
    const float dr1 = Dot(Sub(r1, r2), c.n2);
    if (dp1 * dq1 > 0 && dp1 * dr1 > 0)
        return false;
    c.n1 = Cross(Sub(q1, p1), Sub(r1, p1));
    const float dp2 = Dot(Sub(p2, r1), c.n1);
    const float dq2 = Dot(Sub(q2, r1), c.n1);
    const float dr2 = Dot(Sub(r2, r1), c.n1);
    if (dp2 * dq2 > 0 && dp2 * dr2 > 0)
        return false;

    if (dp1 > 0)
    {
        if (dq1 > 0)
            return OrderSecond(r1, p1, q1, p2, r2, q2, dp2, dr2, dq2, c);
        if (dr1 > 0)
            return OrderSecond(q1, r1, p1, p2, r2, q2, dp2, dr2, dq2, c);
        return OrderSecond(p1, q1, r1, p2, q2, r2, dp2, dq2, dr2, c);
    }
    if (dp1 < 0)
    {
        if (dq1 < 0)
            return OrderSecond(r1, p1, q1, p2, q2, r2, dp2, dq2, dr2, c);
        if (dr1 < 0)
            return OrderSecond(q1, r1, p1, p2, q2, r2, dp2, dq2, dr2, c);
        return OrderSecond(p1, q1, r1, p2, r2, q2, dp2, dr2, dq2, c);
    }
    if (dq1 < 0)
    {
        if (dr1 >= 0)
            return OrderSecond(q1, r1, p1, p2, r2, q2, dp2, dr2, dq2, c);
        return OrderSecond(p1, q1, r1, p2, q2, r2, dp2, dq2, dr2, c);
    }
    if (dq1 > 0)
    {
        if (dr1 > 0)
            return OrderSecond(p1, q1, r1, p2, r2, q2, dp2, dr2, dq2, c);
        return OrderSecond(q1, r1, p1, p2, q2, r2, dp2, dq2, dr2, c);
    }
    if (dr1 > 0)
        return OrderSecond(r1, p1, q1, p2, q2, r2, dp2, dq2, dr2, c);
    if (dr1 < 0)
        return OrderSecond(r1, p1, q1, p2, r2, q2, dp2, dr2, dq2, c);
    c.coplanar = true;
    return CoplanarOverlap(p1, q1, r1, p2, q2, r2, c.n1);
}

// ---- triangle against box ----

// Separation along box axis k x edge: the triangle's projections are those of a vertex on the
// edge and of the opposite vertex (the edge's two vertices project alike).
bool SeparatedOnEdgeAxis(const V& axis, const V& onEdge, const V& opposite, const V& h)
{
    const float a = Dot(axis, onEdge);
    const float b = Dot(axis, opposite);
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    const float radius = std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y + std::fabs(axis.z) * h.z;
    return low > radius || high < -radius;
}

inline float Component(const V& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

}   // namespace

bool PZTriTriOverlap(const PZVector& p1, const PZVector& q1, const PZVector& r1, const PZVector& p2,
                     const PZVector& q2, const PZVector& r2)
{
    Context c;
    return TriTri(p1, q1, r1, p2, q2, r2, c);
}

bool PZTriTriOverlapIndexed(const PZVector* vertices1, const int* indices1, const PZVector* vertices2,
                            const int* indices2)
{
    return PZTriTriOverlap(vertices1[indices1[0]], vertices1[indices1[1]], vertices1[indices1[2]],
                           vertices2[indices2[0]], vertices2[indices2[1]], vertices2[indices2[2]]);
}

bool PZTriTriIntersectionSegment(const PZVector& p1, const PZVector& q1, const PZVector& r1, const PZVector& p2,
                                 const PZVector& q2, const PZVector& r2, PZVector& source, PZVector& target)
{
    Context c;
    c.source = &source;
    c.target = &target;
    const bool hit = TriTri(p1, q1, r1, p2, q2, r2, c);
    return hit && !c.coplanar;
}

bool PZTriBoxOverlap(const PZVector& centre, const PZVector& halfSize, const PZVector& a, const PZVector& b,
                     const PZVector& c)
{
    const V v[3] = {Sub(a, centre), Sub(b, centre), Sub(c, centre)};
    const V edges[3] = {Sub(v[1], v[0]), Sub(v[2], v[1]), Sub(v[0], v[2])};
    static const V kAxes[3] = {V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 3; ++k)
            if (SeparatedOnEdgeAxis(Cross(kAxes[k], edges[e]), v[e], v[(e + 2) % 3], halfSize))
                return false;
    for (int k = 0; k < 3; ++k)
    {
        const float x0 = Component(v[0], k), x1 = Component(v[1], k), x2 = Component(v[2], k);
        const float low = std::fmin(x0, std::fmin(x1, x2));
        const float high = std::fmax(x0, std::fmax(x1, x2));
        const float h = Component(halfSize, k);
        if (low > h || high < -h)
            return false;
    }
    const V normal = Cross(edges[0], edges[1]);
    const float d = -Dot(normal, v[0]);
    V vmin, vmax;
    float* lows[3] = {&vmin.x, &vmin.y, &vmin.z};
    float* highs[3] = {&vmax.x, &vmax.y, &vmax.z};
    for (int k = 0; k < 3; ++k)
    {
        const float h = Component(halfSize, k);
        const bool positive = Component(normal, k) > 0;
        *lows[k] = positive ? -h : h;
        *highs[k] = positive ? h : -h;
    }
    if (Dot(normal, vmin) + d > 0)
        return false;
    return Dot(normal, vmax) + d >= 0;
}
