#include "tests/support/alloc_failure.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOGeometricArrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

void ExpectVector(const PZVector& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

const PZVector kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const PZVector kUnitCube[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// --- intersections ---

TEST(GeometryIntersect, LineAndPlane)
{
    PZVector point;
    float t = 0;
    // Plane z = 2 ahead, and the same plane behind a ray pointing away.
    EXPECT_TRUE(PZIntersectLinePlane(PZVector(0, 0, 1), PZVector(0, 0, 2), PZVector(1, 1, 0),
                                     PZVector(0, 0, 4), &point, &t));
    ExpectVector(point, 1, 1, 2);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_TRUE(PZIntersectLinePlane(PZVector(0, 0, 1), PZVector(0, 0, 2), PZVector(0, 0, 0),
                                     PZVector(0, 0, -1), &point, &t));
    EXPECT_FLOAT_EQ(t, -2.0f);
    // Parallel, and no direction at all.
    EXPECT_FALSE(PZIntersectLinePlane(PZVector(0, 0, 1), PZVector(0, 0, 2), PZVector(0, 0, 0),
                                      PZVector(1, 0, 0)));
    EXPECT_FALSE(PZIntersectLinePlane(PZVector(0, 0, 1), PZVector(0, 0, 2), PZVector(0, 0, 0),
                                      PZVector(0, 0, 0)));
}

TEST(GeometryIntersect, SamePlane)
{
    EXPECT_TRUE(PZIsSamePlane(PZVector(5, 3, 1), PZVector(0, 0, 2), PZVector(0, 0, 1), PZVector(0, 0, -1)));
    EXPECT_FALSE(PZIsSamePlane(PZVector(5, 3, 1.5f), PZVector(0, 0, 2), PZVector(0, 0, 1), PZVector(0, 0, -1)));
    EXPECT_FALSE(PZIsSamePlane(PZVector(0, 0, 1), PZVector(0, 1, 1), PZVector(0, 0, 1), PZVector(0, 0, 1)));
}

TEST(GeometryIntersect, RayAndTrianglePolygonDisc)
{
    const PZVector tri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    PZVector point;
    float t = -7;
    EXPECT_TRUE(PZIntersectRayTriangle(tri, PZVector(0, 0, 1), PZVector(0.5f, 0.5f, 3), PZVector(0, 0, -1), point, t));
    ExpectVector(point, 0.5f, 0.5f, 0);
    EXPECT_FLOAT_EQ(t, 3.0f);
    // Outside the triangle, and behind the ray: outputs untouched.
    t = -7;
    EXPECT_FALSE(PZIntersectRayTriangle(tri, PZVector(0, 0, 1), PZVector(1.5f, 1.5f, 3), PZVector(0, 0, -1), point, t));
    EXPECT_FALSE(PZIntersectRayTriangle(tri, PZVector(0, 0, 1), PZVector(0.5f, 0.5f, 3), PZVector(0, 0, 1), point, t));
    EXPECT_EQ(t, -7);
    const int triple[3] = {1, 2, 3};
    EXPECT_TRUE(PZIntersectRayTriangle(kSquare, triple, PZVector(0, 0, 1), PZVector(0.9f, 0.9f, 1),
                                       PZVector(0, 0, -1), point, t));
    EXPECT_FALSE(PZIntersectRayTriangle(kSquare, triple, PZVector(0, 0, 1), PZVector(0.1f, 0.1f, 1),
                                        PZVector(0, 0, -1), point, t));

    // Polygons: a fan over the square, a degenerate first triangle skipped, fewer than 3 points.
    EXPECT_TRUE(PZIntersectRayPolygon(kSquare, 4, PZVector(0.2f, 0.7f, -1), PZVector(0, 0, 2), point, t));
    ExpectVector(point, 0.2f, 0.7f, 0);
    EXPECT_FLOAT_EQ(t, 0.5f);
    const PZVector withDuplicate[5] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_TRUE(PZIntersectRayPolygon(withDuplicate, 5, PZVector(0.8f, 0.1f, 1), PZVector(0, 0, -1), point, t));
    EXPECT_FALSE(PZIntersectRayPolygon(kSquare, 2, PZVector(0.2f, 0.1f, 1), PZVector(0, 0, -1), point, t));
    const int ring[4] = {3, 2, 1, 0};
    EXPECT_TRUE(PZIntersectRayPolygon(kSquare, ring, 4, PZVector(0.5f, 0.5f, 1), PZVector(0, 0, -1), point, t));

    // Discs: inside and outside the radius; t is written whenever the plane is met.
    t = -7;
    EXPECT_TRUE(PZIntersectRayDisc(PZVector(0, 0, 0), PZVector(0, 0, 1), 1.0f, PZVector(0.5f, 0, 2),
                                   PZVector(0, 0, -1), &point, t));
    EXPECT_FLOAT_EQ(t, 2.0f);
    t = -7;
    EXPECT_FALSE(PZIntersectRayDisc(PZVector(0, 0, 0), PZVector(0, 0, 1), 1.0f, PZVector(1.5f, 0, 2),
                                    PZVector(0, 0, -1), nullptr, t));
    EXPECT_FLOAT_EQ(t, 2.0f);
}

TEST(GeometryIntersect, RayAndSphere)
{
    PZVector point;
    float t = 0;
    EXPECT_TRUE(PZIntersectRaySphere(PZVector(0, 0, 0), 1.0f, PZVector(-5, 0, 0), PZVector(2, 0, 0), 0.0f, &point, &t));
    ExpectVector(point, -1, 0, 0);
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_TRUE(PZIntersectRaySphere(PZVector(0, 0, 0), 1.0f, PZVector(-5, 0, 0), PZVector(1, 0, 0), 0.0f));
    EXPECT_FALSE(PZIntersectRaySphere(PZVector(0, 0, 0), 1.0f, PZVector(-5, 2, 0), PZVector(1, 0, 0), 0.0f));
    // The radius grows with the distance from the ray origin: 1 + 0.5 * 5 reaches y = 2.
    EXPECT_TRUE(PZIntersectRaySphere(PZVector(0, 0, 0), 1.0f, PZVector(-5, 2, 0), PZVector(1, 0, 0), 0.5f));
    // No direction: no first intersection, and no NaN in the outputs.
    point = PZVector(9, 9, 9);
    EXPECT_FALSE(PZIntersectRaySphere(PZVector(0, 0, 0), 1.0f, PZVector(0, 0, 0), PZVector(0, 0, 0), 0.0f, &point, &t));
    ExpectVector(point, 9, 9, 9);
}

TEST(GeometryIntersect, LineAndSphere)
{
    PZVectorArray out;
    out.AddGrow(PZVector(7, 7, 7));
    EXPECT_EQ(PZIntersectLineSphere(PZVector(-2, 0, 0), PZVector(2, 0, 0), PZVector(0, 0, 0), 1.0f, out), 2);
    ASSERT_EQ(out.GetCount(), 2);
    ExpectVector(out.GetData()[0], 1, 0, 0);
    ExpectVector(out.GetData()[1], -1, 0, 0);
    EXPECT_EQ(PZIntersectLineSphere(PZVector(-2, 1, 0), PZVector(2, 1, 0), PZVector(0, 0, 0), 1.0f, out), 1);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(PZIntersectLineSphere(PZVector(-2, 3, 0), PZVector(2, 3, 0), PZVector(0, 0, 0), 1.0f, out), 0);
    // Coincident points span no line, even inside the sphere.
    EXPECT_EQ(PZIntersectLineSphere(PZVector(0, 0, 0), PZVector(0, 0, 0), PZVector(0, 0, 0), 1.0f, out), 0);
}

TEST(GeometryIntersect, ClosestPointsOfLines)
{
    PZVector p1, p2;
    float u = 9, v = 9;
    EXPECT_TRUE(PZClosestPointsOfLines(PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 1),
                                       PZVector(0, 1, 0), p1, p2, &u, &v));
    ExpectVector(p1, 0, 0, 0);
    ExpectVector(p2, 0, 0, 1);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, -1.0f);
    EXPECT_TRUE(PZClosestPointsOfLinesByPoints(PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(1, 1, 1),
                                               PZVector(1, 3, 1), p1, p2, &u, &v));
    ExpectVector(p1, 1, 0, 0);
    ExpectVector(p2, 1, 0, 1);
    EXPECT_FLOAT_EQ(u, 0.5f);

    // Parallel lines, a zero direction and coincident points: no result.
    EXPECT_FALSE(PZClosestPointsOfLines(PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 0), PZVector(3, 0, 0), p1, p2));
    EXPECT_FALSE(PZClosestPointsOfLines(PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 0), PZVector(0, 0, 0), p1, p2));
    EXPECT_FALSE(PZClosestPointsOfLines(PZVector(1, 1, 1), PZVector(1, 1, 1), PZVector(0, 1, 0), PZVector(0, 0, 1), p1, p2));
}

TEST(GeometryIntersect, RayAndSegment)
{
    PZVector point;
    float t = 0;
    // A segment along x at z = 0; the ray comes down through x = 0.5, y = 0.05.
    EXPECT_TRUE(PZIntersectRaySegment(PZVector(0, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(0.5f, 0.05f, 5),
                                      PZVector(0, 0, -1), 0.0f, &point, t));
    ExpectVector(point, 0.5f, 0, 0);
    EXPECT_NEAR(t, 5.0f - 0.1f, 1e-5f);
    EXPECT_FALSE(PZIntersectRaySegment(PZVector(0, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(0.5f, 0.2f, 5),
                                       PZVector(0, 0, -1), 0.0f, &point, t));
    EXPECT_FALSE(PZIntersectRaySegment(PZVector(0, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(1.5f, 0, 5),
                                       PZVector(0, 0, -1), 0.0f, &point, t));   // beyond the end
    // Growth widens the segment with the distance along the ray.
    EXPECT_TRUE(PZIntersectRaySegment(PZVector(0, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(0.5f, 0.2f, 5),
                                      PZVector(0, 0, -1), 0.1f, &point, t));
    // Coincident ends and a zero ray are refused.
    EXPECT_FALSE(PZIntersectRaySegment(PZVector(1, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(1, 0, 5),
                                       PZVector(0, 0, -1), 0.0f, &point, t));
    EXPECT_FALSE(PZIntersectRaySegment(PZVector(0, 0, 0), PZVector(1, 0, 0), 0.1f, PZVector(0.5f, 0, 5),
                                       PZVector(0, 0, 0), 0.0f, &point, t));
}

TEST(GeometryIntersect, RayAndCylinder)
{
    const PZVector p(0, 0, 0), q(0, 0, 2);
    PZVector point;
    float t = 0;
    // Along the axis from below: enters through the bottom cap.
    EXPECT_TRUE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(0.2f, 0, -3), PZVector(0, 0, 1), &point, &t));
    ExpectVector(point, 0.2f, 0, 0);
    EXPECT_FLOAT_EQ(t, 3.0f);
    // Across the side between the caps.
    EXPECT_TRUE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(-5, 0, 1), PZVector(2, 0, 0), &point, &t));
    ExpectVector(point, -1, 0, 1);
    EXPECT_FLOAT_EQ(t, 2.0f);
    // Above the top cap, outside the radius, and the side entry at the caps' clip.
    EXPECT_FALSE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(-5, 0, 3), PZVector(1, 0, 0), &point, &t));
    EXPECT_FALSE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(-5, 2, 1), PZVector(1, 0, 0), &point, &t));
    EXPECT_FALSE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(5, 0, -3), PZVector(0, 0, 1), &point, &t));
    // From inside the cylinder: t is negative.
    EXPECT_TRUE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(0, 0, 1), PZVector(1, 0, 0), &point, &t));
    EXPECT_FLOAT_EQ(t, -1.0f);
    // No ray direction, no axis: no result.
    EXPECT_FALSE(PZIntersectRayCylinder(p, q, 1.0f, PZVector(0, 0, 1), PZVector(0, 0, 0), &point, &t));
    EXPECT_FALSE(PZIntersectRayCylinder(p, p, 1.0f, PZVector(-5, 0, 0), PZVector(1, 0, 0), &point, &t));

    // The side alone and the cap clipping with its surface codes.
    float tIn = 0, tOut = 0;
    ASSERT_TRUE(PZIntersectRayCylinderSide(PZVector(-5, 0, 1), PZVector(1, 0, 0), p, PZVector(0, 0, 1), 1.0f, tIn, tOut));
    EXPECT_FLOAT_EQ(tIn, 4.0f);
    EXPECT_FLOAT_EQ(tOut, 6.0f);
    float cIn = 0, cOut = 0;
    int sIn = 9, sOut = 9;
    const PZPlane bottom(0, 0, -1, 0), top(0, 0, 1, -2);
    ASSERT_TRUE(PZClipRayByCaps(PZVector(0, 0, -3), PZVector(0, 0, 1), bottom, top, -1e30f, 1e30f, cIn, cOut, sIn, sOut));
    EXPECT_FLOAT_EQ(cIn, 3.0f);
    EXPECT_FLOAT_EQ(cOut, 5.0f);
    EXPECT_EQ(sIn, 1);
    EXPECT_EQ(sOut, 2);
}

TEST(GeometryIntersect, PickPolygonEdge)
{
    // The square at z = 0 with its edges swept up along z into walls; an oblique ray from
    // above the centre meets the wall over the right edge.
    const float coordinates[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const int indices[] = {0, 1, 2, 3};
    const PZVector o(0.5f, 0.5f, 1), d(1, 0, -0.5f), s(0, 0, 1);
    PZVector point;
    int a = -1, b = -1;
    EXPECT_TRUE(PZPickPolygonEdge(o, d, s, indices, 4, coordinates, &point, &a, &b));
    ExpectVector(point, 1, 0.5f, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Towards the closing edge (vertex 3 back to 0): its end position is 0.
    EXPECT_TRUE(PZPickPolygonEdge(o, PZVector(-1, 0, -0.5f), s, indices, 4, coordinates, &point, &a, &b));
    ExpectVector(point, 0, 0.5f, 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(PZPickPolygonEdge(o, d, s, indices, 0, coordinates, &point, &a, &b));
    EXPECT_FALSE(PZPickPolygonEdge(o, d, s, indices, 4, coordinates, nullptr, &a, &b));
    EXPECT_FALSE(PZPickPolygonEdge(o, PZVector(0, 0, 1), s, indices, 4, coordinates, &point, &a, &b));
}

// --- point tests ---

TEST(GeometryPoints, PointInPolygonOnItsHalfOpenBoundary)
{
    struct Case { float x, y; bool inside; };
    const Case cases[] = {
        {0.5f, 0.5f, true}, {1.5f, 0.5f, false}, {-0.5f, 0.5f, false}, {0.5f, 1.5f, false},
        {0.0f, 0.5f, false},   // left edge
        {0.5f, 0.0f, false},   // bottom edge
        {1.0f, 0.5f, true},    // right edge
        {0.5f, 1.0f, true},    // top edge
    };
    const float coordinates[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const int indices[] = {0, 1, 2, 3};
    for (const Case& c : cases)
    {
        const PZVector p(c.x, c.y, 0);
        EXPECT_EQ(PZIsPointInPolygon(PZVector(0, 0, 1), kSquare, 4, p), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(PZIsPointInPolygon(PZVector(0, 0, 1), coordinates, 4, p), c.inside);
        EXPECT_EQ(PZIsPointInPolygon(PZVector(0, 0, 1), kSquare, indices, 4, p), c.inside);
    }
    // The dropped axis follows the normal: the square in the x = 2 plane.
    const PZVector side[4] = {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}};
    EXPECT_TRUE(PZIsPointInPolygon(PZVector(-3, 0, 0), side, 4, PZVector(2, 0.5f, 0.5f)));
    EXPECT_FALSE(PZIsPointInPolygon(PZVector(-3, 0, 0), side, 4, PZVector(2, 1.5f, 0.5f)));
    EXPECT_FALSE(PZIsPointInPolygon(PZVector(0, 0, 1), kSquare, 0, PZVector(0.5f, 0.5f, 0)));
}

TEST(GeometryPoints, PointOnSegment)
{
    const PZVector a(0, 0, 0), b(2, 2, 0);
    EXPECT_TRUE(PZIsPointOnSegment(a, b, PZVector(1, 1, 0)));
    EXPECT_TRUE(PZIsPointOnSegment(a, b, b));
    EXPECT_FALSE(PZIsPointOnSegment(a, b, PZVector(3, 3, 0)));
    EXPECT_FALSE(PZIsPointOnSegment(a, b, PZVector(1, 1.2f, 0)));
    EXPECT_FALSE(PZIsPointOnSegment(a, a, PZVector(1, 1, 0)));   // a point segment holds only its end
    EXPECT_TRUE(PZIsPointOnSegment(PZVector(0, 5, 0), PZVector(0, 5, 4), PZVector(0, 5, 1)));
}

// --- measures ---

TEST(GeometryMeasures, PolygonAndTriangleNormals)
{
    PZVector n;
    PZComputePolygonNormal(nullptr, 4, kSquare, n);
    ExpectVector(n, 0, 0, 1);
    const int reversed[4] = {3, 2, 1, 0};
    PZComputePolygonNormal(reversed, 4, kSquare, n);
    ExpectVector(n, 0, 0, -1);
    const PZVector collinear[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    PZComputePolygonNormal(nullptr, 3, collinear, n);
    ExpectVector(n, 0, 0, 1);
    // A quadratic quadrilateral: the mid-side nodes (every second node) are bent out of plane
    // and do not count.
    const PZVector quad8[8] = {{0, 0, 0}, {0.5f, 0, 9}, {1, 0, 0}, {1, 0.5f, 9},
                               {1, 1, 0}, {0.5f, 1, 9}, {0, 1, 0}, {0, 0.5f, 9}};
    PZComputePolygonNormal(nullptr, 8, quad8, n);
    ExpectVector(n, 0, 0, 1);

    EXPECT_TRUE(PZTriangleNormal(PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(0, 2, 0), n, false));
    ExpectVector(n, 0, 0, 4);
    const int triple[3] = {0, 1, 3};
    EXPECT_TRUE(PZTriangleNormal(triple, kSquare, n, true));
    ExpectVector(n, 0, 0, 1);
    EXPECT_FALSE(PZTriangleNormal(PZVector(0, 0, 0), PZVector(1, 1, 1), PZVector(2, 2, 2), n, true));
    ExpectVector(n, 0, 0, 1);
}

TEST(GeometryMeasures, AreaCentroidVolume)
{
    const int indices[4] = {0, 1, 2, 3};
    EXPECT_FLOAT_EQ(PZPolygonArea(indices, 4, kSquare, PZVector(0, 0, 1)), 1.0f);

    PZVector c;
    PZIndexedCentroid(indices, 4, kSquare, c);
    ExpectVector(c, 0.5f, 0.5f, 0);
    // Through a merge map: node 3 merged into node 0; -1 keeps a node.
    const int map[4] = {-1, -1, -1, 0};
    PZIndexedCentroid(indices, 4, kSquare, c, map);
    ExpectVector(c, 0.5f, 0.25f, 0);
    PZIndexedCentroid(indices, 0, kSquare, c);
    EXPECT_TRUE(c.IsUndefined());

    EXPECT_FLOAT_EQ(PZHexahedronVolume(kUnitCube), 1.0f);
    PZVector scaled[8];
    PZVector sheared[8];
    for (int i = 0; i < 8; ++i)
    {
        scaled[i] = kUnitCube[i] * 2.0f;
        sheared[i] = PZVector(kUnitCube[i].x + 0.5f * kUnitCube[i].z, kUnitCube[i].y * 3.0f, kUnitCube[i].z);
    }
    EXPECT_FLOAT_EQ(PZHexahedronVolume(scaled), 8.0f);
    EXPECT_FLOAT_EQ(PZHexahedronVolume(sheared), 3.0f);   // parallelepipeds are exact
    EXPECT_FLOAT_EQ(PZDotProduct(PZVector(1, 2, 3), PZVector(4, 5, 6)), 32.0f);
}

TEST(GeometryMeasures, RitterBoundingSphereEnclosesEveryPoint)
{
    PZVector centre(5, 5, 5);
    float radius = 5;
    EXPECT_FALSE(PZComputeBoundingSphere(PZVectorArray(), centre, radius));
    ExpectVector(centre, 0, 0, 0);
    EXPECT_EQ(radius, 0.0f);

    PZVectorArray points;
    points.AddGrow(PZVector(-1, 0, 0));
    points.AddGrow(PZVector(1, 0, 0));
    points.AddGrow(PZVector(0, 0.5f, 0));
    ASSERT_TRUE(PZComputeBoundingSphere(points, centre, radius));
    ExpectVector(centre, 0, 0, 0);
    EXPECT_FLOAT_EQ(radius, 1.0f);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    PZVectorArray cloud;
    for (int i = 0; i < 500; ++i)
        cloud.AddGrow(PZVector(coordinate(random), coordinate(random), coordinate(random) * 0.2f));
    ASSERT_TRUE(PZComputeBoundingSphere(cloud, centre, radius));
    for (int i = 0; i < cloud.GetCount(); ++i)
        EXPECT_LE(PZDistance(cloud.GetData()[i], centre), radius * 1.00001f);
    EXPECT_LT(radius, 10.0f * std::sqrt(2.0f) * 1.2f);   // near the optimum for a flat box
}

TEST(GeometryMeasures, NearestPointAndEdge)
{
    const int indices[3] = {3, 1, 2};
    EXPECT_EQ(PZFindNearestPoint(indices, 3, kSquare, PZVector(0.1f, 0.9f, 0)), 3);
    EXPECT_EQ(PZFindNearestPoint(kSquare, 4, PZVector(0.9f, 0.2f, 0)), 1);
    EXPECT_EQ(PZFindNearestPoint(kSquare, 4, PZVector(0.5f, 0.5f, 0)), 0);   // first on ties
    EXPECT_EQ(PZFindNearestPoint(kSquare, 0, PZVector(0, 0, 0)), -1);

    const int ring[4] = {0, 1, 2, 3};
    EXPECT_EQ(PZFindNearestEdge(ring, 4, kSquare, PZVector(0.5f, -0.2f, 0)), 0);
    EXPECT_EQ(PZFindNearestEdge(ring, 4, kSquare, PZVector(-0.1f, 0.5f, 0)), 3);   // closing edge
    EXPECT_EQ(PZFindNearestEdge(ring, 4, kSquare, PZVector(0.5f, 1.1f, 0)), 2);
    EXPECT_EQ(PZFindNearestEdge(ring, 0, kSquare, PZVector(0, 0, 0)), -1);
}

// --- merging coincident nodes ---

std::vector<int> Identity(int n)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(GeometryNodes, EqualNodesMergeIntoTheFirstOfTheSortedOrder)
{
    const PZVector nodes[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    std::vector<int> list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, nodes, 3));
    EXPECT_TRUE((list == std::vector<int>{0, 1, 0}) || (list == std::vector<int>{2, 1, 2}));

    // Equal by the float tolerance but not neighbours in the sorted order: (1.000001, 0, 0)
    // sorts between them.
    const PZVector apart[3] = {{1.0f, 5, 0}, {1.000001f, 0, 0}, {1.000002f, 5, 0}};
    list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, apart, 3));
    EXPECT_EQ(list, (std::vector<int>{0, 1, 0}));

    // Around zero: 0 equals any value below 1e-30, and a merge never spans opposite signs.
    const PZVector tiny[3] = {{0, 1, 1}, {1e-31f, 1, 1}, {-1e-31f, 1, 1}};
    list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, tiny, 3));
    EXPECT_EQ(list, (std::vector<int>{2, 1, 2}));   // -1e-31 sorts first and takes the zero
    const PZVector signs[2] = {{1e-31f, 1, 1}, {-1e-31f, 1, 1}};
    list = Identity(2);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 2, signs, 2));
    EXPECT_EQ(list, (std::vector<int>{0, 1}));

    // Nodes without a number for a coordinate merge with nothing and leave the others' order
    // alone, in both forms; exact duplicates go to the lower index.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PZVector holes[6] = {{nan, 0, 0}, {1, 2, 3}, {0, nan, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, nan}};
    const int xyz[3] = {0, 1, 2};
    for (const bool byTolerance : {false, true})
    {
        list = Identity(6);
        ASSERT_TRUE(byTolerance ? PZRemoveDuplicatedNodes(list.data(), 6, holes, 6, 0.5f, xyz)
                                : PZRemoveDuplicatedNodes(list.data(), 6, holes, 6));
        EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 1, 4, 5})) << byTolerance;
    }
}

TEST(GeometryNodes, ToleranceNeverChainsBeyondItself)
{
    const int xyz[3] = {0, 1, 2};
    // 0.1 apart is not closer than 0.1; the middle node merges into the first.
    const PZVector run[3] = {{0, 0, 0}, {0.05f, 0, 0}, {0.1f, 0, 0}};
    std::vector<int> list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, run, 3, 0.1f, xyz));
    EXPECT_EQ(list, (std::vector<int>{0, 0, 2}));

    // A chain of nodes 0.6 apart with tolerance 1: every replacement is within the tolerance.
    std::vector<PZVector> chain;
    for (int i = 0; i < 10; ++i)
        chain.push_back(PZVector(0.6f * i, 0, 0));
    list = Identity(10);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 10, chain.data(), 10, 1.0f, xyz));
    for (int i = 0; i < 10; ++i)
        EXPECT_LT(PZDistance(chain[i], chain[list[i]]), 1.0f) << i;
    EXPECT_EQ(list, (std::vector<int>{0, 0, 2, 2, 4, 4, 6, 6, 8, 8}));

    // Within the tolerance but not neighbours in the sorted order (by x).
    const PZVector apart[3] = {{0, 0, 0}, {0.001f, 5, 0}, {0.002f, 0, 0}};
    list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, apart, 3, 0.01f, xyz));
    EXPECT_EQ(list, (std::vector<int>{0, 1, 0}));

    // Entries outside the node range stay as they are; a zero tolerance merges nothing.
    list = {0, 2, -1, 3, 99};
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 5, apart, 3, 0.01f, xyz));
    EXPECT_EQ(list, (std::vector<int>{0, 0, -1, 3, 99}));
    list = Identity(3);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 3, run, 3, 0.0f, xyz));
    EXPECT_EQ(list, Identity(3));
}

TEST(GeometryNodes, JitteredCoincidentNodesMergeInPairs)
{
    // A grid of nodes, each present twice with a jitter well below the tolerance, shuffled.
    const float tolerance = 1e-3f;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.2f * tolerance, 0.2f * tolerance);
    std::vector<PZVector> nodes;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            for (int k = 0; k < 6; ++k)
                for (int copy = 0; copy < 2; ++copy)
                    nodes.push_back(PZVector(i * 0.01f + jitter(random), j * 0.01f + jitter(random),
                                             k * 0.01f + jitter(random)));
    std::vector<int> base(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n)
        base[n] = int(n / 2);
    std::vector<size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<PZVector> shuffled(nodes.size());
    std::vector<int> shuffledBase(nodes.size());
    for (size_t n = 0; n < order.size(); ++n)
    {
        shuffled[n] = nodes[order[n]];
        shuffledBase[n] = base[order[n]];
    }
    const int count = int(shuffled.size());
    static const int zxy[3] = {2, 0, 1};
    for (const int* axes : {static_cast<const int*>(nullptr), zxy})
    {
        std::vector<int> list = Identity(count);
        ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), count, shuffled.data(), count, tolerance, axes));
        std::vector<int> uses(count, 0);
        for (int n = 0; n < count; ++n)
        {
            EXPECT_EQ(shuffledBase[list[n]], shuffledBase[n]);   // its own pair, nothing else
            ++uses[list[n]];
        }
        EXPECT_EQ(std::count(uses.begin(), uses.end(), 2), count / 2);   // every pair merged
    }
    // The float-equality form merges the exact duplicates among them too.
    std::vector<PZVector> doubled(shuffled.begin(), shuffled.begin() + 50);
    doubled.insert(doubled.end(), shuffled.begin(), shuffled.begin() + 50);
    std::vector<int> list = Identity(100);
    ASSERT_TRUE(PZRemoveDuplicatedNodes(list.data(), 100, doubled.data(), 100));
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(list[n], list[n + 50]);
}

TEST(GeometryNodes, FailedWorkMemoryIsReportedAndChangesNothing)
{
    const PZVector nodes[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    const int xyz[3] = {0, 1, 2};
    for (int failing = 1; failing <= 3; ++failing)
    {
        std::vector<int> list = Identity(3);
        PZAllocationFailed(true);
        bool merged;
        {
            ScopedAllocationFailure disarm;
            FailAllocationAfter(failing);
            merged = PZRemoveDuplicatedNodes(list.data(), 3, nodes, 3, 0.5f, xyz);
        }
        EXPECT_FALSE(merged) << failing;
        EXPECT_TRUE(PZAllocationFailed(true));
        EXPECT_EQ(list, Identity(3));
    }
}

TEST(GeometryNodes, RepeatedIndices)
{
    struct Case { std::vector<int> in; bool remove; std::vector<int> out; };
    const Case cases[] = {
        {{1, 1, 2, 3, 3, 1}, true, {1, 2, 3}},
        {{4, 4, 4}, true, {}},
        {{4, 4, 4}, false, {}},
        {{7}, false, {}},
        {{1, 1, 2, 3}, false, {1, 1, 2, 3}},
        {{1, 2, 1}, true, {1, 2}},
        {{5, 6, 6, 7}, true, {5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> out(c.in.size() + 1, -9);
        const int n = PZRemoveRepeatedIndices(c.in.data(), int(c.in.size()), c.remove, out.data());
        ASSERT_EQ(n, int(c.out.size()));
        EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + n), c.out);
    }
}

TEST(GeometryNodes, CompactPolygonIndicesDropsDegeneratePolygons)
{
    std::vector<int> indices = {0, 1, 1, 2, /**/ 5, 5, 5, /**/ 3, 4, 6, 3};
    PZubyte counts[3] = {4, 3, 4};
    int total = 0, polygons = 0;
    EXPECT_TRUE(PZCompactPolygonIndices(indices.data(), 11, counts, 3, true, total, polygons));
    EXPECT_EQ(total, 6);
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 6), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 3);

    // Nothing to remove: false.
    indices = {0, 1, 2, 2, 3, 4};
    PZubyte same[2] = {3, 3};
    EXPECT_FALSE(PZCompactPolygonIndices(indices.data(), 6, same, 2, true, total, polygons));
    EXPECT_EQ(total, 6);

    // Counts that run past the index list are refused without touching anything.
    indices = {0, 0, 1, 2};
    PZubyte tooMany[2] = {2, 255};
    EXPECT_FALSE(PZCompactPolygonIndices(indices.data(), 4, tooMany, 2, true, total, polygons));
    EXPECT_EQ(total, 4);
    EXPECT_EQ(polygons, 2);
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(tooMany[1], 255);

    // A full byte's worth of nodes stays representable.
    std::vector<int> big(255);
    std::iota(big.begin(), big.end(), 0);
    PZubyte one[1] = {255};
    EXPECT_FALSE(PZCompactPolygonIndices(big.data(), 255, one, 1, true, total, polygons));
    EXPECT_EQ(one[0], 255);
}

// --- curves ---

TEST(GeometryCurves, SplinePointsTangentsAndCurvature)
{
    const PZVector p0(0, 0, 0), p1(1, 0, 0), p2(2, 1, 0), p3(3, 3, 0);
    PZVector out;
    PZBSplinePoint(out, p0, p1, p2, p3, 0.0f);
    ExpectVector(out, (0 + 4 * 1 + 2) / 6.0f, (0 + 0 + 1) / 6.0f, 0);
    PZBSplinePoint(out, p0, p1, p2, p3, 1.0f);
    ExpectVector(out, (1 + 4 * 2 + 3) / 6.0f, (0 + 4 + 3) / 6.0f, 0);
    ExpectVector(PZCatmullRomPoint(out, p0, p1, p2, p3, 0.0f), 1, 0, 0);
    ExpectVector(PZCatmullRomPoint(out, p0, p1, p2, p3, 1.0f), 2, 1, 0);
    ExpectVector(PZCatmullRomTangent(out, p0, p1, p2, p3, 0.0f), 1, 0.5f, 0);   // (p2 - p0) / 2

    // A straight, evenly spaced line has no curvature; points on a circle of radius 2 have about 1/2.
    EXPECT_NEAR(PZCatmullRomCurvature(PZVector(0, 0, 0), PZVector(1, 1, 0), PZVector(2, 2, 0), PZVector(3, 3, 0), 0.5f), 0.0f, 1e-6f);
    PZVector circle[4];
    for (int i = 0; i < 4; ++i)
        circle[i] = PZVector(2 * std::cos(0.1f * i), 2 * std::sin(0.1f * i), 0);
    EXPECT_NEAR(PZCatmullRomCurvature(circle[0], circle[1], circle[2], circle[3], 0.5f), 0.5f, 0.01f);
    // Coincident control points: no tangent, no curvature, no NaN.
    EXPECT_EQ(PZCatmullRomCurvature(p1, p1, p1, p1, 0.5f), FLT_MAX);
}

}  // namespace

TEST(BoundingBoxInclude, ManyPointsMoveTheBoundsAsOnePointAtATimeDoes)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        PZBoundingBox start;
        std::vector<PZVector> points;
        PZBoundingBox expected;
        bool changed;
    };
    PZBoundingBox reset;
    reset.Reset();
    const Case cases[] = {
        {"a reset box takes the points' own bounds",
         reset,
         {{1, -2, 3}, {-4, 5, 0.5f}, {2, 2, -6}},
         PZBoundingBox(-4, -2, -6, 2, 5, 3),
         true},
        {"points inside or on the bounds move nothing",
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         {{0, 0.5f, 1}, {1, 1, 0}, {0.25f, 0, 0.75f}},
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         false},
        {"one coordinate beyond one bound moves that bound alone",
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         {{0.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 0.5f}},
         PZBoundingBox(0, 0, 0, 1, 1.5f, 1),
         true},
        {"a coordinate that is not a number moves nothing",
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         {{nan, 0.5f, 0.5f}, {0.5f, nan, nan}},
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         false},
        {"a point at infinity or beyond the undefined limit moves nothing, in any coordinate",
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         {{inf, 2, 0.5f}, {0.5f, -inf, -3}, {4, 0.5f, 3e38f}, {0.5f, 0.5f, 2}},
         PZBoundingBox(0, 0, 0, 1, 1, 2),
         true},
        {"a finite point too far for the box's lengths (1e18 and more) moves nothing, as one at infinity",
         PZBoundingBox(0, 0, 0, 1, 1, 1),
         {{1e20f, 0.5f, 0.5f}, {0.5f, -1e18f, 0.5f}, {0.5f, 0.5f, 1e38f}, {9e17f, 0.5f, -9e17f}},
         PZBoundingBox(0, 0, -9e17f, 9e17f, 1, 1),
         true},
        {"no points", PZBoundingBox(0, 0, 0, 1, 1, 1), {}, PZBoundingBox(0, 0, 0, 1, 1, 1), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZVectorArray points;
        for (const PZVector& p : c.points)
            points.AddGrow(p);
        PZBoundingBox whole = c.start;
        EXPECT_EQ(whole.Include(points), c.changed);
        EXPECT_TRUE(whole == c.expected);
        // Through indices (every point, last first): the same bounds.
        PZIntArray order;
        for (int i = int(c.points.size()) - 1; i >= 0; --i)
            order.AddGrow(i);
        PZBoundingBox indexed = c.start;
        EXPECT_EQ(indexed.Include(points, order), c.changed);
        EXPECT_TRUE(indexed == c.expected);
        PZBoundingBox raw = c.start;
        raw.Include(points.GetData(), order.GetData(), order.GetCount());
        EXPECT_TRUE(raw == c.expected);
    }
}
