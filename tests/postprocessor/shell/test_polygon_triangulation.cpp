// Triangulation of simple polygons, checked as properties over generated polygons: n - 2
// triangles, every point used, the triangles' areas summing to the polygon's, each triangle
// inside the polygon and counter-clockwise, z ignored, both orientations.
#include "postprocessor/shell/PZPolygonTriangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Polygon = std::vector<std::pair<double, double>>;

double SignedArea(const Polygon& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const auto& [x0, y0] = p[i];
        const auto& [x1, y1] = p[(i + 1) % p.size()];
        a += x0 * y1 - x1 * y0;
    }
    return a / 2;
}

bool Inside(const Polygon& p, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    {
        const auto& [xi, yi] = p[i];
        const auto& [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

Polygon Convex(int n)
{
    Polygon p;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * i / n;
        p.emplace_back(1000 * std::cos(a), 1000 * std::sin(a));
    }
    return p;
}

Polygon Star(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> radius(40, 400);
    Polygon p;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * (i + 0.5 * std::uniform_real_distribution<double>(0, 1)(random)) / n;
        const double r = (i % 2 ? 0.3 : 1.0) * radius(random);
        p.emplace_back(1000 + r * std::cos(a), 1000 + r * std::sin(a));
    }
    return p;
}

// Teeth pointing up from a bar; many vertices share a height.
Polygon Comb(int teeth)
{
    Polygon p{{0, 0}, {double(4 * teeth), 0}};
    for (int i = teeth - 1; i >= 0; --i)
    {
        p.emplace_back(4 * i + 3, 10);
        p.emplace_back(4 * i + 3, 50);
        p.emplace_back(4 * i + 1, 50);
        p.emplace_back(4 * i + 1, 10);
    }
    p.back().second = 10;
    p.front() = {0, 0};
    p.insert(p.end(), {0, 10});
    // The last tooth ends at x 1; close along x 0.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    return p;
}

// A thick spiral: out along one arm, back along a slightly smaller one.
Polygon Spiral(int steps)
{
    Polygon outer, inner;
    for (int i = 0; i < steps; ++i)
    {
        const double a = 0.3 * i, r = 20 + 6 * a;
        outer.emplace_back(std::round(10 * r * std::cos(a)), std::round(10 * r * std::sin(a)));
        inner.emplace_back(std::round(10 * (r - 8) * std::cos(a)), std::round(10 * (r - 8) * std::sin(a)));
    }
    Polygon p = outer;
    p.insert(p.end(), inner.rbegin(), inner.rend());
    return p;
}

bool Cross(const std::pair<double, double>& a, const std::pair<double, double>& b, const std::pair<double, double>& c,
           const std::pair<double, double>& d)
{
    auto orient = [](auto p, auto q, auto r) {
        const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
        return (v > 0) - (v < 0);
    };
    return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

Polygon Untangled(int n, unsigned seed);

// Whether segments ab and cd share any point (touching and overlapping included).
bool Meet(const std::pair<double, double>& a, const std::pair<double, double>& b, const std::pair<double, double>& c,
          const std::pair<double, double>& d)
{
    auto orient = [](auto p, auto q, auto r) {
        const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
        return (v > 0) - (v < 0);
    };
    auto on = [](auto p, auto q, auto r) {   // r on segment pq, given collinear
        return std::min(p.first, q.first) <= r.first && r.first <= std::max(p.first, q.first) &&
               std::min(p.second, q.second) <= r.second && r.second <= std::max(p.second, q.second);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) ||
           (o4 == 0 && on(c, d, b));
}

// No two edges meet except neighbours at their common vertex (and those do not fold back).
bool IsSimple(const Polygon& p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
        {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            const auto& a = p[i];
            const auto& b = p[(i + 1) % n];
            const auto& c = p[j];
            const auto& d = p[(j + 1) % n];
            if (!neighbours && Meet(a, b, c, d))
                return false;
            if (neighbours)
            {
                // The far ends must not lie on the other edge.
                const auto& shared = j == i + 1 ? b : a;
                const auto& farA = j == i + 1 ? a : b;
                const auto& farC = j == i + 1 ? d : c;
                if (Meet(shared, farA, shared, farC) &&
                    ((farA.first - shared.first) * (farC.second - shared.second) ==
                         (farA.second - shared.second) * (farC.first - shared.first) &&
                     (farA.first - shared.first) * (farC.first - shared.first) +
                             (farA.second - shared.second) * (farC.second - shared.second) >
                         0))
                    return false;
            }
        }
    return true;
}

// Random points untangled by reversing runs until no two edges cross; a draw that ends with
// edges touching is drawn again.
Polygon RandomSimple(int n, unsigned seed)
{
    for (;; seed += 1000)
    {
        Polygon p = Untangled(n, seed);
        if (IsSimple(p))
            return p;
    }
}

Polygon Untangled(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 2000);
    std::set<std::pair<double, double>> seen;
    Polygon p;
    while (int(p.size()) < n)
    {
        const std::pair<double, double> point(coordinate(random), coordinate(random));
        if (seen.insert(point).second)
            p.push_back(point);
    }
    for (bool changed = true; changed;)
    {
        changed = false;
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j)
            {
                if (i == 0 && j == n - 1)
                    continue;
                if (Cross(p[size_t(i)], p[size_t(i + 1)], p[size_t(j)], p[size_t((j + 1) % n)]))
                {
                    std::reverse(p.begin() + i + 1, p.begin() + j + 1);
                    changed = true;
                }
            }
    }
    return p;
}

PZVectorArray Points(const Polygon& p, float z = 0.0f)
{
    PZVectorArray points;
    for (size_t i = 0; i < p.size(); ++i)
        points.AddGrow(PZVector(float(p[i].first), float(p[i].second), z * float(i % 7)));
    return points;
}

PZIntArray Identity(int n)
{
    PZIntArray indices;
    for (int i = 0; i < n; ++i)
        indices.AddGrow(i);
    return indices;
}

void ExpectValidTriangulation(const Polygon& p, const std::string& name)
{
    SCOPED_TRACE(name + " with " + std::to_string(p.size()) + " points");
    ASSERT_TRUE(IsSimple(p));
    const int n = int(p.size());
    for (const bool reversed : {false, true})
    {
        Polygon q = p;
        if (reversed)
            std::reverse(q.begin(), q.end());
        PZIntArray triangles;
        PZString error;
        ASSERT_TRUE(TriangulatePolygon(Points(q), Identity(n), triangles, &error)) << ~error;
        ASSERT_EQ(triangles.GetCount(), 3 * (n - 2));
        std::vector<bool> used(size_t(n), false);
        double area = 0;
        const double polygonArea = SignedArea(q);
        for (int t = 0; t < n - 2; ++t)
        {
            Polygon corners;
            for (int k = 0; k < 3; ++k)
            {
                const int index = triangles[3 * t + k];
                ASSERT_GE(index, 0);
                ASSERT_LT(index, n);
                used[size_t(index)] = true;
                corners.push_back(q[size_t(index)]);
            }
            const double a = SignedArea(corners);
            area += std::fabs(a);
            // Counter-clockwise whatever the polygon's turn (a clockwise one is read backwards),
            // and the centroid inside the polygon.
            EXPECT_GE(a, 0.0) << "triangle " << t;
            if (std::fabs(a) > 1e-6)
            {
                const double cx = (corners[0].first + corners[1].first + corners[2].first) / 3;
                const double cy = (corners[0].second + corners[1].second + corners[2].second) / 3;
                EXPECT_TRUE(Inside(q, cx, cy)) << "triangle " << t;
            }
        }
        EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
        EXPECT_NEAR(area, std::fabs(polygonArea), 1e-6 * std::fabs(polygonArea));
        // z plays no part.
        PZIntArray lifted;
        ASSERT_TRUE(TriangulatePolygon(Points(q, 3.5f), Identity(n), lifted, nullptr));
        EXPECT_TRUE(lifted == triangles);
    }
}

} // namespace

TEST(PolygonTriangulation, GeneratedSimplePolygons)
{
    for (const int n : {3, 4, 5, 12, 100, 335})
        ExpectValidTriangulation(Convex(n), "convex");
    for (const unsigned seed : {1u, 2u, 3u, 4u})
        for (const int n : {6, 40, 334})
            ExpectValidTriangulation(Star(n, seed), "star");
    for (const int teeth : {1, 3, 20, 80})
        ExpectValidTriangulation(Comb(teeth), "comb");
    for (const int steps : {5, 40, 160})
        ExpectValidTriangulation(Spiral(steps), "spiral");
    for (const unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u})
        for (const int n : {5, 20, 60, 150})
            ExpectValidTriangulation(RandomSimple(n, seed), "random");
}

TEST(PolygonTriangulation, TriangleAndQuadrilateral)
{
    PZIntArray triangles;
    ASSERT_TRUE(TriangulatePolygon(Points({{0, 0}, {10, 0}, {0, 10}}), Identity(3), triangles, nullptr));
    std::vector<int> corners(triangles.GetData(), triangles.GetData() + 3);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(TriangulatePolygon(Points({{0, 0}, {10, 0}, {12, 9}, {1, 10}}), Identity(4), triangles, nullptr));
    EXPECT_EQ(triangles.GetCount(), 6);
}

TEST(PolygonTriangulation, LimitsAndRefusals)
{
    PZIntArray triangles;
    PZString error;
    EXPECT_TRUE(TriangulatePolygon(Points(Convex(335)), Identity(335), triangles, &error));
    EXPECT_FALSE(TriangulatePolygon(Points(Convex(336)), Identity(336), triangles, &error));
    EXPECT_STREQ(~error, "Too many points.");
    // Too few points, points on one line, an index list that does not fit: no message.
    error = "";
    EXPECT_FALSE(TriangulatePolygon(Points({{0, 0}, {1, 1}}), Identity(2), triangles, &error));
    EXPECT_FALSE(TriangulatePolygon(Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), Identity(4), triangles, &error));
    EXPECT_FALSE(TriangulatePolygon(Points(Convex(5)), Identity(4), triangles, &error));
    EXPECT_STREQ(~error, "");
}

TEST(PolygonTriangulation, ClockwiseInputIsReadInTheIndexListsReversedOrder)
{
    PZPolygonTriangulator triangulator;
    Polygon clockwise = Convex(6);
    std::reverse(clockwise.begin(), clockwise.end());
    ASSERT_TRUE(triangulator.SetPolygon(Points(clockwise), Identity(6)));
    EXPECT_GE(triangulator.GetNormal().z, 0.0f);
    EXPECT_EQ(triangulator.GetIndexList()[0], 5);
    PZIntArray triangles;
    ASSERT_TRUE(triangulator.Triangulate2D(triangles, nullptr));
    EXPECT_EQ(triangles.GetCount(), 12);
}

TEST(PolygonTriangulation, ASelfCrossingPolygonFailsCleanly)
{
    // A bow tie is no simple polygon: whatever the trapezoids give, the answer is not n - 2
    // triangles of the points, or it is refused; nothing is written past the tables.
    PZIntArray triangles;
    const bool made = TriangulatePolygon(Points({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 5}}), Identity(5), triangles,
                                         nullptr);
    if (made)
    {
        EXPECT_EQ(triangles.GetCount(), 9);
    }
}
