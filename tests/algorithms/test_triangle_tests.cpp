// Triangle predicates against a double-precision reference on random pairs in general position,
// and a table of exact configurations (touching, shared vertex and edge, coplanar, box gaps).
#include "API/data/PZOTriangleTests.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct D3
{
    double x, y, z;
};
D3 ToD(const PZVector& v) { return {v.x, v.y, v.z}; }
D3 Sub(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

using Tri = std::array<PZVector, 3>;

// Where the segment a-b crosses the closed triangle t (not coplanar); false when it misses.
bool SegmentHitsTriangle(const D3& a, const D3& b, const Tri& t, D3& hit)
{
    const D3 p = ToD(t[0]), q = ToD(t[1]), r = ToD(t[2]);
    const D3 n = Cross(Sub(q, p), Sub(r, p));
    const double da = Dot(Sub(a, p), n), db = Dot(Sub(b, p), n);
    if ((da > 0 && db > 0) || (da < 0 && db < 0) || da == db)
        return false;
    const double s = da / (da - db);
    hit = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
    const D3 c0 = Cross(Sub(q, p), Sub(hit, p)), c1 = Cross(Sub(r, q), Sub(hit, q)), c2 = Cross(Sub(p, r), Sub(hit, r));
    return Dot(c0, n) >= 0 && Dot(c1, n) >= 0 && Dot(c2, n) >= 0;
}

// The crossing points of every edge of each triangle with the other one.
std::vector<D3> ReferenceCrossings(const Tri& t1, const Tri& t2)
{
    std::vector<D3> points;
    for (int pass = 0; pass < 2; ++pass)
    {
        const Tri& edges = pass == 0 ? t1 : t2;
        const Tri& other = pass == 0 ? t2 : t1;
        for (int e = 0; e < 3; ++e)
        {
            D3 hit;
            if (SegmentHitsTriangle(ToD(edges[e]), ToD(edges[(e + 1) % 3]), other, hit))
                points.push_back(hit);
        }
    }
    return points;
}

double Distance(const PZVector& a, const D3& b)
{
    const D3 d = Sub(ToD(a), b);
    return std::sqrt(Dot(d, d));
}

// The two triangles overlap in the z = 0 plane (double separating-axis test over the six edges).
bool ReferenceOverlap2D(const Tri& a, const Tri& b)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const Tri& t = pass == 0 ? a : b;
        for (int e = 0; e < 3; ++e)
        {
            const double nx = double(t[(e + 1) % 3].y) - t[e].y, ny = double(t[e].x) - t[(e + 1) % 3].x;
            double lo1 = 1e300, hi1 = -1e300, lo2 = 1e300, hi2 = -1e300;
            for (const PZVector& v : a)
                lo1 = std::min(lo1, nx * v.x + ny * v.y), hi1 = std::max(hi1, nx * v.x + ny * v.y);
            for (const PZVector& v : b)
                lo2 = std::min(lo2, nx * v.x + ny * v.y), hi2 = std::max(hi2, nx * v.x + ny * v.y);
            if (hi1 < lo2 || hi2 < lo1)
                return false;
        }
    }
    return true;
}

Tri RandomTriangle(std::mt19937& random, float spread, float z = NAN)
{
    std::uniform_real_distribution<float> u(-spread, spread);
    Tri t;
    for (PZVector& v : t)
        v = PZVector(u(random), u(random), std::isnan(z) ? u(random) : z);
    return t;
}
}   // namespace

TEST(TriangleTests, RandomPairsAgreeWithDoubleReference)
{
    std::mt19937 random(42);
    int crossing = 0;
    for (int trial = 0; trial < 20000; ++trial)
    {
        const Tri a = RandomTriangle(random, 1.0f), b = RandomTriangle(random, 1.0f);
        const std::vector<D3> crossings = ReferenceCrossings(a, b);
        // Skip the rare pairs whose verdict sits within rounding of a degenerate configuration.
        bool nearDegenerate = false;
        for (size_t i = 0; i < crossings.size(); ++i)
            for (size_t k = i + 1; k < crossings.size(); ++k)
                nearDegenerate |= std::sqrt(Dot(Sub(crossings[i], crossings[k]), Sub(crossings[i], crossings[k]))) < 1e-3;
        if (nearDegenerate || crossings.size() == 1 || crossings.size() > 2)
            continue;
        const bool expected = crossings.size() == 2;
        EXPECT_EQ(PZTriTriOverlap(a[0], a[1], a[2], b[0], b[1], b[2]), expected) << trial;
        PZVector source, target;
        const bool hit = PZTriTriIntersectionSegment(a[0], a[1], a[2], b[0], b[1], b[2], source, target);
        ASSERT_EQ(hit, expected) << trial;
        if (!hit)
            continue;
        ++crossing;
        // The segment's end points are the two crossings, in either order.
        const double direct = Distance(source, crossings[0]) + Distance(target, crossings[1]);
        const double swapped = Distance(source, crossings[1]) + Distance(target, crossings[0]);
        EXPECT_LT(std::min(direct, swapped), 1e-4) << trial;
    }
    EXPECT_GT(crossing, 1000);   // the sample really exercises the crossing cases
}

TEST(TriangleTests, RandomCoplanarPairsAgreeWithDoubleReference)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 5000; ++trial)
    {
        const Tri a = RandomTriangle(random, 1.0f, 0.0f), b = RandomTriangle(random, 1.0f, 0.0f);
        const bool expected = ReferenceOverlap2D(a, b);
        EXPECT_EQ(PZTriTriOverlap(a[0], a[1], a[2], b[0], b[1], b[2]), expected) << trial;
        PZVector source, target;
        EXPECT_FALSE(PZTriTriIntersectionSegment(a[0], a[1], a[2], b[0], b[1], b[2], source, target));
        // The other projections: the same pair turned into the x-z and y-z planes.
        const Tri axz = {PZVector(a[0].x, 0, a[0].y), PZVector(a[1].x, 0, a[1].y), PZVector(a[2].x, 0, a[2].y)};
        const Tri bxz = {PZVector(b[0].x, 0, b[0].y), PZVector(b[1].x, 0, b[1].y), PZVector(b[2].x, 0, b[2].y)};
        EXPECT_EQ(PZTriTriOverlap(axz[0], axz[1], axz[2], bxz[0], bxz[1], bxz[2]), expected) << trial;
        const Tri ayz = {PZVector(0, a[0].x, a[0].y), PZVector(0, a[1].x, a[1].y), PZVector(0, a[2].x, a[2].y)};
        const Tri byz = {PZVector(0, b[0].x, b[0].y), PZVector(0, b[1].x, b[1].y), PZVector(0, b[2].x, b[2].y)};
        EXPECT_EQ(PZTriTriOverlap(ayz[0], ayz[1], ayz[2], byz[0], byz[1], byz[2]), expected) << trial;
    }
}

TEST(TriangleTests, ExactConfigurations)
{
    struct Case
    {
        const char* name;
        Tri a, b;
        bool overlap;
        int segment;   // -1: a single touching point, where either answer is faithful
    };
    const PZVector o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const Case cases[] = {
        {"shared vertex", {o, x, y}, {o, PZVector(-1, 0, 1), PZVector(0, -1, 1)}, true, -1},
        {"shared edge", {o, x, y}, {o, x, PZVector(0, -1, 1)}, true, 1},
        {"crossing", {PZVector(-1, -1, 0), PZVector(2, -1, 0), PZVector(-1, 2, 0)},
         {PZVector(0.2f, 0.2f, -1), PZVector(0.2f, 0.2f, 1), PZVector(0.3f, 0.3f, 0)}, true, true},
        {"coplanar overlap", {o, x, y}, {PZVector(0.2f, 0.2f, 0), PZVector(2, 0.2f, 0), PZVector(0.2f, 2, 0)}, true,
         false},
        {"coplanar apart", {o, x, y}, {PZVector(2, 2, 0), PZVector(3, 2, 0), PZVector(2, 3, 0)}, false, false},
        {"one side, touching plane nowhere", {o, x, y}, {PZVector(0, 0, 1e-6f), PZVector(1, 0, 5), z}, false, false},
        {"far on one side", {o, x, y}, {PZVector(0, 0, 1e20f), PZVector(1, 0, 1e20f), PZVector(0, 1, 2e20f)}, false,
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PZTriTriOverlap(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.overlap) << c.name;
        PZVector s, t;
        const bool segment = PZTriTriIntersectionSegment(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2], s, t);
        if (c.segment >= 0)
        {
            EXPECT_EQ(segment, c.segment == 1) << c.name;
        }
        const int indices[3] = {0, 1, 2};
        EXPECT_EQ(PZTriTriOverlapIndexed(c.a.data(), indices, c.b.data(), indices), c.overlap) << c.name;
    }
}

TEST(TriangleTests, BoxFaceTouchedOrMissedByTinyGap)
{
    const PZVector centre(0, 0, 0), half(1, 1, 1);
    const float gap = std::nextafter(1.0f, 2.0f);   // the next float above the face x = 1
    struct Case
    {
        const char* name;
        Tri t;
        bool overlap;
    };
    const Case cases[] = {
        {"touches face", {PZVector(1, -0.5f, -0.5f), PZVector(3, 0.5f, 0), PZVector(3, -0.5f, 0.5f)}, true},
        {"tiny gap", {PZVector(gap, -0.5f, -0.5f), PZVector(3, 0.5f, 0), PZVector(3, -0.5f, 0.5f)}, false},
        {"inside", {PZVector(-0.1f, 0, 0), PZVector(0.1f, 0, 0), PZVector(0, 0.1f, 0)}, true},
        {"encloses box", {PZVector(-10, -10, 0), PZVector(10, -10, 0), PZVector(0, 10, 0)}, true},
        {"plane clears corner", {PZVector(-2, 2.6f, 2.6f), PZVector(2.6f, -2, 2.6f), PZVector(2.6f, 2.6f, -2)}, false},
        {"plane touches corner", {PZVector(-2, 2.5f, 2.5f), PZVector(2.5f, -2, 2.5f), PZVector(2.5f, 2.5f, -2)}, true},
        {"edge axis separates", {PZVector(2, 0.5f, 0), PZVector(0.5f, 2, 0), PZVector(2, 2, 0.5f)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PZTriBoxOverlap(centre, half, c.t[0], c.t[1], c.t[2]), c.overlap) << c.name;
}

TEST(TriangleTests, BoxOverlapAgreesWithSampling)
{
    // A triangle that passes through the box has a sample point inside it; one whose samples
    // all stay clear by a margin must be rejected.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> u(0, 1);
    const PZVector centre(0.1f, -0.2f, 0.3f), half(0.5f, 0.7f, 0.4f);
    int inside = 0;
    for (int trial = 0; trial < 3000; ++trial)
    {
        const Tri t = RandomTriangle(random, 1.5f);
        bool sampledIn = false;
        double nearest = 1e300;
        for (int s = 0; s < 400; ++s)
        {
            float a = u(random), b = u(random);
            if (a + b > 1)
                a = 1 - a, b = 1 - b;
            const double px = t[0].x + a * (t[1].x - t[0].x) + b * (t[2].x - t[0].x);
            const double py = t[0].y + a * (t[1].y - t[0].y) + b * (t[2].y - t[0].y);
            const double pz = t[0].z + a * (t[1].z - t[0].z) + b * (t[2].z - t[0].z);
            const double dx = std::max(0.0, std::fabs(px - centre.x) - half.x);
            const double dy = std::max(0.0, std::fabs(py - centre.y) - half.y);
            const double dz = std::max(0.0, std::fabs(pz - centre.z) - half.z);
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            sampledIn |= d == 0;
            nearest = std::min(nearest, d);
        }
        const bool overlap = PZTriBoxOverlap(centre, half, t[0], t[1], t[2]);
        if (sampledIn)
        {
            EXPECT_TRUE(overlap) << trial;
            ++inside;
        }
        else if (nearest > 0.6)
        {
            EXPECT_FALSE(overlap) << trial;
        }
    }
    EXPECT_GT(inside, 300);
}
