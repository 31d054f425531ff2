// Shape generators: node positions, polygon windings and counts of circles, discs, frustums and
// cones, and their placement onto segments.
#include "API/drawing/PZOShapeGenerator.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Polygons = std::vector<std::vector<int>>;

Polygons PolygonsOf(const PZIFS& faces)
{
    Polygons out;
    for (int i = 0; i < faces.GetNumPolygons(); ++i)
        out.emplace_back(faces.GetPolygon(i), faces.GetPolygon(i) + faces.GetNodeCount(i));
    return out;
}

void ExpectNear(const PZVector& a, const PZVector& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The outward normal of polygon i from its first three nodes.
PZVector FaceNormal(const PZIFS& faces, const PZNodes& nodes, int i)
{
    const int* p = faces.GetPolygon(i);
    const PZVector a = nodes.GetPosition(p[0]), b = nodes.GetPosition(p[1]), c = nodes.GetPosition(p[2]);
    return (b - a).Cross(c - a);
}

TEST(ShapeGenerator, CircleOfFourSegments)
{
    PZIFS faces;
    PZNodes nodes;
    ASSERT_TRUE(PZCreateCircle(PZVector(0, 0, 0), 1.0f, 4, &faces, &nodes));
    ASSERT_EQ(nodes.GetNumNodes(), 4);
    const PZVector expected[4] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(nodes.GetPosition(i), expected[i]);
    EXPECT_EQ(PolygonsOf(faces), (Polygons{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    // Without a face set only the ring is made; no segments is refused.
    PZNodes ring;
    EXPECT_TRUE(PZCreateCircle(PZVector(1, 2, 3), 2.0f, 3, nullptr, &ring));
    ExpectNear(ring.GetPosition(0), PZVector(1, 4, 3));
    EXPECT_FALSE(PZCreateCircle(PZVector(0, 0, 0), 1.0f, 0, &faces, &nodes));
}

TEST(ShapeGenerator, DiscWindingsBothWays)
{
    struct Case
    {
        bool reversed;
        Polygons triangles;
        float normalZ;
    };
    const Case cases[] = {{false, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}}, 1.0f},
                          {true, {{0, 1, 3}, {0, 3, 2}, {0, 2, 1}}, -1.0f}};
    for (const Case& c : cases)
    {
        PZIFS faces;
        PZNodes nodes;
        ASSERT_TRUE(PZCreateDisc(1.0f, 3, c.reversed, &faces, &nodes));
        ASSERT_EQ(nodes.GetNumNodes(), 4);
        ExpectNear(nodes.GetPosition(0), PZVector(0, 0, 0));
        EXPECT_EQ(PolygonsOf(faces), c.triangles) << c.reversed;
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(FaceNormal(faces, nodes, i).z * c.normalZ, 0.0f);
    }
}

TEST(ShapeGenerator, CappedFrustumCountsAndOutwardFaces)
{
    PZIFS faces;
    PZNodes nodes;
    ASSERT_TRUE(PZCreateAxialFrustum(1.0f, 0.5f, 2.0f, 20, true, true, true, &faces, &nodes));
    EXPECT_EQ(nodes.GetNumNodes(), 82);
    ASSERT_EQ(faces.GetNumPolygons(), 60);
    int quads = 0, triangles = 0;
    for (int i = 0; i < faces.GetNumPolygons(); ++i)
    {
        quads += faces.GetNodeCount(i) == 4;
        triangles += faces.GetNodeCount(i) == 3;
    }
    EXPECT_EQ(quads, 20);
    EXPECT_EQ(triangles, 40);
    // Every face points away from the axis or out of its end.
    for (int i = 0; i < faces.GetNumPolygons(); ++i)
    {
        const int* p = faces.GetPolygon(i);
        PZVector centre(0, 0, 0);
        for (int k = 0; k < faces.GetNodeCount(i); ++k)
            centre += nodes.GetPosition(p[k]);
        centre *= 1.0f / float(faces.GetNodeCount(i));
        const PZVector outward = centre - PZVector(0, 0, 1);
        EXPECT_GT(float(FaceNormal(faces, nodes, i).Dot(outward)), 0.0f) << i;
    }
    // The top ring sits at the top centre offset with the end radius.
    PZNodes top;
    ASSERT_TRUE(PZCreateFrustum(1.0f, 0.5f, 2.0f, 0.25f, -0.5f, 4, false, false, false, &faces, &top, 2));
    EXPECT_EQ(top.GetNumNodes(), 12);
    ExpectNear(top.GetPosition(4), PZVector(0.125f, -0.25f + 0.75f, 1.0f));
    ExpectNear(top.GetPosition(8), PZVector(0.25f, -0.5f + 0.5f, 2.0f));
    EXPECT_EQ(PolygonsOf(faces)[0], (std::vector<int>{1, 0, 4, 5}));
}

TEST(ShapeGenerator, ConeWithAndWithoutSingleApex)
{
    struct Case
    {
        bool singleApex;
        int nodes;
    };
    for (const Case& c : {Case{true, 21 + 21}, Case{false, 40 + 21}})
    {
        PZIFS faces;
        PZNodes nodes;
        ASSERT_TRUE(PZCreateCone(1.0f, 2.0f, 20, true, true, c.singleApex, &faces, &nodes));
        EXPECT_EQ(nodes.GetNumNodes(), c.nodes);
        ASSERT_EQ(faces.GetNumPolygons(), 40);
        ExpectNear(nodes.GetPosition(20), PZVector(0, 0, 2));
        // Side triangles lean outward and up; the base faces -Z.
        EXPECT_GT(FaceNormal(faces, nodes, 0).z, 0.0f);
        EXPECT_LT(FaceNormal(faces, nodes, 25).z, 0.0f);
        const int* first = faces.GetPolygon(0);
        EXPECT_EQ(first[2], 20);
        EXPECT_EQ(faces.GetPolygon(1)[2], c.singleApex ? 20 : 21);
    }
}

TEST(ShapeGenerator, SegmentsPlaceTheAxialShape)
{
    struct Case
    {
        PZVector start, end;
    };
    const Case cases[] = {{PZVector(1, 2, 3), PZVector(1, 2, 0)},   // along -Z: half a turn about X
                          {PZVector(0, 0, 0), PZVector(3, 0, 0)},
                          {PZVector(-1, 1, 2), PZVector(1, 3, 1)}};
    for (const Case& c : cases)
    {
        PZIFS faces;
        PZNodes nodes;
        ASSERT_TRUE(PZCreateFrustumBetween(c.start, c.end, 0.5f, 0.5f, 8, true, false, false, &faces, &nodes));
        PZVector startCentre(0, 0, 0), endCentre(0, 0, 0);
        for (int j = 0; j < 8; ++j)
        {
            startCentre += nodes.GetPosition(j) * 0.125f;
            endCentre += nodes.GetPosition(8 + j) * 0.125f;
            // Ring nodes keep their radius across the turn.
            EXPECT_NEAR((nodes.GetPosition(j) - c.start).GetLength(), 0.5f, 1e-5f);
        }
        ExpectNear(startCentre, c.start);
        ExpectNear(endCentre, c.end);
    }
    // A cone onto a segment: the apex lands on the apex point.
    PZIFS faces;
    PZNodes nodes;
    ASSERT_TRUE(PZCreateConeBetween(PZVector(0, 0, 0), PZVector(0, -2, 0), 1.0f, 6, true, false, true, &faces, &nodes));
    ExpectNear(nodes.GetPosition(6), PZVector(0, -2, 0));
    // A zero-length segment: the axial shape of length 0 at the start, not turned.
    ASSERT_TRUE(PZCreateFrustumBetween(PZVector(5, 5, 5), PZVector(5, 5, 5), 1.0f, 1.0f, 4, true, false, false, &faces,
                                       &nodes));
    ExpectNear(nodes.GetPosition(0), PZVector(5, 6, 5));
    ExpectNear(nodes.GetPosition(4), PZVector(5, 6, 5));
}

TEST(ShapeGenerator, DirectionMatrixTurnsZOntoTheDirection)
{
    const PZVector directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 2, 0}, {1, -2, 3}, {1e-7f, 0, -1}};
    for (const PZVector& d : directions)
    {
        PZMatrix4 m;
        PZDirectionMatrix(d, m);
        PZVector z(0, 0, 1), x(1, 0, 0), unit = d;
        unit.Normalize();
        z.TransformDirection(m);
        x.TransformDirection(m);
        ExpectNear(z, unit);
        EXPECT_NEAR(x.GetLength(), 1.0f, 1e-5f);
        EXPECT_NEAR(float(x.Dot(unit)), 0.0f, 1e-5f);
    }
    // Straight down is half a turn about X; X stays put.
    PZMatrix4 down;
    PZDirectionMatrix(PZVector(0, 0, -4), down);
    PZVector y(0, 1, 0);
    y.TransformDirection(down);
    ExpectNear(y, PZVector(0, -1, 0));
    // The zero vector gives the identity.
    PZMatrix4 identity;
    PZDirectionMatrix(PZVector(0, 0, 0), identity);
    EXPECT_TRUE(identity.IsIdentity());
}

}  // namespace
