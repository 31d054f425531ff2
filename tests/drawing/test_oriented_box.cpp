#include "API/core/PZOMatrix.h"
#include "API/core/PZOOrientedBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOOrientedBoxDraw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const PZVector& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

void ExpectExtents(const PZOrientedBox& box, float hu, float hv, float hw)
{
    float u, v, w;
    box.GetHalfExtents(u, v, w);
    EXPECT_NEAR(u, hu, 1e-6f);
    EXPECT_NEAR(v, hv, 1e-6f);
    EXPECT_NEAR(w, hw, 1e-6f);
}

PZOrientedBox UnitBox()
{
    PZOrientedBox box;
    box.SetFromMinMax(PZVector(0, 0, 0), PZVector(1, 1, 1));
    return box;
}

TEST(OrientedBox, BuiltFromTwoPointsRemembersTheirCorners)
{
    PZOrientedBox box;
    EXPECT_EQ(box.SetFromMinMax(PZVector(0, 0, 0), PZVector(1, 1, 1)), -1);
    ExpectVector(box.GetCenter(), 0.5f, 0.5f, 0.5f);
    ExpectExtents(box, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(box.GetCornerA(), 3);
    EXPECT_EQ(box.GetCornerB(), 5);

    box.SetFromMinMax(PZVector(1, 1, 1), PZVector(0, 0, 0));
    ExpectExtents(box, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(box.GetCornerA(), 5);
    EXPECT_EQ(box.GetCornerB(), 3);
    PZVector first, second;
    box.GetMinMaxCorners(first, second, false);
    ExpectVector(first, 1, 1, 1);
    ExpectVector(second, 0, 0, 0);
    box.GetMinMaxCorners(first, second, true);
    ExpectVector(first, 0, 0, 0);
    ExpectVector(second, 1, 1, 1);

    // Mixed directions: P is the (max x, min y, max z) corner, which is corner 1.
    box.SetFromMinMax(PZVector(2, 0, 3), PZVector(0, 1, 0));
    EXPECT_EQ(box.GetCornerA(), 1);
    EXPECT_EQ(box.GetCornerB(), 7);
    PZVector corners[8];
    box.GetCorners(corners);
    ExpectVector(corners[1], 2, 0, 3);
    ExpectVector(corners[7], 0, 1, 0);
}

TEST(OrientedBox, CornerOrderMatchesTheAxisAlignedOrderB)
{
    const PZBoundingBox aligned(0, 0, 0, 1, 2, 3);
    PZOrientedBox box;
    box.SetFromBox(aligned);
    PZVector expected[8];
    aligned.GetCornersAndFaces(expected);
    PZVector corners[8];
    PZVector normals[6];
    int faces[6][4];
    box.GetCorners(corners, faces, normals);
    for (int i = 0; i < 8; ++i)
        ExpectVector(corners[i], expected[i].x, expected[i].y, expected[i].z);
    // Faces are counter-clockwise seen from outside.
    for (int f = 0; f < 6; ++f)
    {
        const PZVector& p0 = corners[faces[f][0]];
        const PZVector winding = (corners[faces[f][1]] - p0).Cross(corners[faces[f][2]] - p0);
        EXPECT_GT(winding.Dot(normals[f]), 0.0) << "face " << f;
    }
}

TEST(OrientedBox, CornerDragKeepsTheOppositeCorner)
{
    PZOrientedBox box = UnitBox();
    EXPECT_EQ(box.MoveCorner(5, PZVector(2, 2, 2), false, false, false), 5);
    ExpectVector(box.GetCenter(), 1, 1, 1);
    ExpectExtents(box, 1, 1, 1);
    PZVector corners[8];
    box.GetCorners(corners);
    ExpectVector(corners[3], 0, 0, 0);
    ExpectVector(corners[5], 2, 2, 2);

    // Past the opposite face in U: the extent turns positive again and the index mirrors.
    box = UnitBox();
    EXPECT_EQ(box.MoveCorner(5, PZVector(-1, 2, 2), false, false, false), 4);
    ExpectExtents(box, 0.5f, 1, 1);
    box.GetCorners(corners);
    ExpectVector(corners[4], -1, 2, 2);
    ExpectVector(corners[2], 0, 0, 0);   // the corner opposite to 4 stayed

    // A locked axis keeps both the centre's component and the extent.
    box = UnitBox();
    box.MoveCorner(5, PZVector(2, 3, 2), false, true, false);
    EXPECT_FLOAT_EQ(box.GetCenter().y, 0.5f);
    ExpectExtents(box, 1, 0.5f, 1);

    // A bad index changes nothing.
    box = UnitBox();
    EXPECT_EQ(box.MoveCorner(8, PZVector(5, 5, 5), false, false, false), 8);
    ExpectVector(box.GetCenter(), 0.5f, 0.5f, 0.5f);

    // Flipping every axis mirrors the index three times.
    box.SetHalfExtents(-1, -1, -1);
    EXPECT_EQ(box.FixNegativeExtents(5), 3);
    EXPECT_EQ(box.FixNegativeExtents(11), -1);
}

TEST(OrientedBox, CachedPlanesBoxAndContainment)
{
    PZOrientedBox box = UnitBox();
    EXPECT_TRUE(box.Contains(PZVector(1, 0.5f, 0.5f)));   // on a face
    EXPECT_TRUE(box.Contains(PZVector(0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(box.Contains(PZVector(1.001f, 0.5f, 0.5f)));

    // Rotated 45 degrees about z: the enclosing box is larger than the box, and a point in the
    // enclosing box's corner is outside by the planes.
    box.SetCenter(0, 0, 0);
    box.SetHalfExtents(1, 1, 1);
    const float s = std::sqrt(0.5f);
    box.SetAxes(PZVector(s, s, 0), PZVector(-s, s, 0), PZVector(0, 0, 1));
    PZBoundingBox enclosing;
    box.GetBoundingBox(enclosing, true);
    ExpectVector(enclosing.max, 2 * s, 2 * s, 1);
    EXPECT_FALSE(box.Contains(PZVector(1.3f, 1.3f, 0)));
    EXPECT_TRUE(box.Contains(PZVector(1.3f, 0, 0)));

    PZPlane planes[6];
    ASSERT_NE(box.GetPlanes(-1, planes), nullptr);
    ASSERT_NE(box.GetPlanes(5), nullptr);
    EXPECT_EQ(box.GetPlanes(6), nullptr);
    for (const PZPlane& p : planes)
        EXPECT_NEAR(p.GetSignedDistance(PZVector(0, 0, 0)), -1.0f, 1e-5f);   // outward, unit

    PZVector centres[6];
    ASSERT_TRUE(box.GetFaceCenters(centres));
    ExpectVector(centres[5], s, s, 0);   // +U face
    ExpectVector(centres[0], s, -s, 0);  // -V face
    EXPECT_FALSE(box.GetFaceCenters(nullptr));

    // Changes mark the cache stale.
    box.Translate(10, 0, 0);
    EXPECT_TRUE(box.Contains(PZVector(10 * s, 10 * s, 0)));
    EXPECT_FALSE(box.Contains(PZVector(0, 0, 0)));
}

TEST(OrientedBox, Distance)
{
    PZOrientedBox box = UnitBox();
    PZVector closest;
    EXPECT_FLOAT_EQ(box.GetDistance(PZVector(3, 0.5f, 0.5f), &closest), 2.0f);
    ExpectVector(closest, 1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(box.GetDistanceSquared(PZVector(0.2f, 0.5f, 0.5f), &closest), 0.0f);
    ExpectVector(closest, 0.2f, 0.5f, 0.5f);
}

TEST(OrientedBox, RayHitsTheNearestFace)
{
    PZOrientedBox box = UnitBox();
    float t = 0;
    int corner = -1, face = -1;
    PZVector point;
    EXPECT_TRUE(box.IntersectRay(PZVector(-1, 0.9f, 0.8f), PZVector(2, 0, 0), &t, &corner, &face, &point));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(face, 4);   // -U
    ExpectVector(point, 0, 0.9f, 0.8f);
    EXPECT_EQ(corner, 4); // (0, 1, 1) is corner 4
    // From inside: the face in front.
    EXPECT_TRUE(box.IntersectRay(PZVector(0.5f, 0.5f, 0.5f), PZVector(0, 0, 1), &t, nullptr, &face));
    EXPECT_EQ(face, 2);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // A miss reports 1e30.
    EXPECT_FALSE(box.IntersectRay(PZVector(-1, 2, 0.5f), PZVector(1, 0, 0), &t));
    EXPECT_EQ(t, 1e30f);
}

TEST(OrientedBox, SeparatingAxesAtTouchingAndJustApart)
{
    auto unitAt = [](float x, float y, float z) {
        PZOrientedBox b;
        b.SetCenter(x, y, z);
        b.SetHalfExtents(0.5f, 0.5f, 0.5f);
        return b;
    };
    const PZOrientedBox a = unitAt(0, 0, 0);
    EXPECT_TRUE(a.Intersects(unitAt(1, 0, 0)));
    EXPECT_FALSE(a.Intersects(unitAt(1.0001f, 0, 0)));
    EXPECT_TRUE(a.Intersects(unitAt(0, 0, -1)));
    EXPECT_FALSE(a.Intersects(unitAt(0, 0, -1.0001f)));
    EXPECT_TRUE(a.Intersects(unitAt(0.3f, 0.3f, 0.3f)));

    // Rotated 45 degrees about z, centred 1.2 apart along x: the corner reaches sqrt(2)/2 +
    // 0.5 = 1.207 > 1.2, so they overlap; at 1.21 they do not.
    const float s = std::sqrt(0.5f);
    PZOrientedBox r = unitAt(1.2f, 0, 0);
    r.SetAxes(PZVector(s, s, 0), PZVector(-s, s, 0), PZVector(0, 0, 1));
    EXPECT_TRUE(a.Intersects(r));
    EXPECT_TRUE(r.Intersects(a));
    r.SetCenter(1.21f, 0, 0);
    EXPECT_FALSE(a.Intersects(r));
    EXPECT_FALSE(r.Intersects(a));

    // Separated only along an edge-edge cross axis: two boxes rotated about different axes.
    PZOrientedBox p = unitAt(0, 0, 0);
    p.SetAxes(PZVector(1, 0, 0), PZVector(0, s, s), PZVector(0, -s, s));   // edge along x, up in y-z
    PZOrientedBox q = unitAt(0, 0, 0);
    q.SetAxes(PZVector(s, 0, s), PZVector(0, 1, 0), PZVector(-s, 0, s));   // edge along y
    q.SetCenter(0, 0, 1.42f);
    EXPECT_FALSE(p.Intersects(q));
    q.SetCenter(0, 0, 1.40f);
    EXPECT_TRUE(p.Intersects(q));
}

TEST(OrientedBox, TransformNormalizeAndFrame)
{
    PZOrientedBox box = UnitBox();
    PZMatrix4 m;
    m.SetIdentity();
    m.Scale(2, 2, 2);
    box.Transform(m);
    ExpectVector(box.GetCenter(), 1, 1, 1);
    ExpectVector(box.GetAxisU(), 2, 0, 0);
    ExpectExtents(box, 0.5f, 0.5f, 0.5f);
    box.NormalizeAxes();
    ExpectVector(box.GetAxisU(), 1, 0, 0);
    ExpectExtents(box, 1, 1, 1);

    box.ScaleHalfExtents(1, 2, 3);
    ExpectExtents(box, 1, 2, 3);
    box.GrowHalfExtents(0.5f);
    ExpectExtents(box, 1.5f, 2.5f, 3.5f);

    // The frame of a rotated, moved box relative to the default box.
    PZOrientedBox turned;
    turned.SetAxes(PZVector(0, 1, 0), PZVector(-1, 0, 0), PZVector(0, 0, 1));
    turned.SetCenter(5, 0, 0);
    PZMatrix4 frame;
    ASSERT_TRUE(turned.GetTransformation(nullptr, frame));
    PZVector x = PZ_VECTOR_X;
    x.TransformDirection(frame);
    ExpectVector(x, 0, 1, 0);
    PZVector origin = PZ_VECTOR_ZERO;
    origin.TransformPoint(frame);
    ExpectVector(origin, 5, 0, 0);
}

TEST(OrientedBox, GridPoints)
{
    PZOrientedBox box = UnitBox();
    PZVectorArray grid;
    ASSERT_TRUE(box.CreateGridPoints(1, 1, 1, grid));
    ASSERT_EQ(grid.GetCount(), 1);
    ExpectVector(grid.GetData()[0], 0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(box.CreateGridPoints(2, 2, 2, grid));
    ASSERT_EQ(grid.GetCount(), 8);
    ExpectVector(grid.GetData()[0], 0, 0, 0);
    ExpectVector(grid.GetData()[1], 1, 0, 0);   // x index fastest
    ExpectVector(grid.GetData()[2], 0, 1, 0);
    ExpectVector(grid.GetData()[7], 1, 1, 1);
    ASSERT_TRUE(box.CreateGridPoints(3, 1, 2, grid));
    ExpectVector(grid.GetData()[4], 0.5f, 0.5f, 1);   // i = 1, k = 1
    EXPECT_FALSE(box.CreateGridPoints(0, 5, 5, grid));
    EXPECT_FALSE(box.CreateGridPoints(100000, 100000, 100000, grid));

    ASSERT_TRUE(PZBoundingBox(0, 0, 0, 2, 2, 2).CreateGridPoints(3, 3, 3, grid));
    ASSERT_EQ(grid.GetCount(), 27);
    ExpectVector(grid.GetData()[13], 1, 1, 1);
}

TEST(OrientedBox, DrawOutlineAndSolid)
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    const PZOrientedBox box = UnitBox();
    PZDrawOrientedBox(box, false);
    PZVector corners[8];
    box.GetCorners(corners);
    using R = PZRecordingDrawSeam;
    const auto& calls = seam.GetCalls();
    // Two loops of four corners and four connecting edges, no colour.
    ASSERT_EQ(calls.size(), 3u * 2 + 4 + 4 + 8);
    const unsigned modes[3] = {GL_LINE_LOOP, GL_LINE_LOOP, GL_LINES};
    const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 4, 1, 5, 2, 6, 3, 7};
    int vertex = 0;
    int batch = 0;
    for (const R::Call& c : calls)
    {
        ASSERT_NE(c.type, R::COLOR);
        if (c.type == R::BEGIN)
        {
            EXPECT_EQ(c.mode, modes[batch++]);
        }
        if (c.type == R::VERTEX)
        {
            const PZVector& p = corners[order[vertex++]];
            ExpectVector(PZVector(c.v[0], c.v[1], c.v[2]), p.x, p.y, p.z);
        }
    }
    EXPECT_EQ(vertex, 16);

    seam.Clear();
    PZDrawOrientedBox(box, true);
    int polygons = 0, normals = 0;
    for (const R::Call& c : seam.GetCalls())
    {
        polygons += c.type == R::BEGIN && c.mode == GL_POLYGON;
        normals += c.type == R::NORMAL;
        EXPECT_NE(c.type, R::COLOR);
    }
    EXPECT_EQ(polygons, 6);
    EXPECT_EQ(normals, 6);
    PZSetDrawSeam(previous);

    PZVector out;
    ExpectVector(PZVectorTimesScalar(out, PZVector(1, 2, 3), 2), 2, 4, 6);
}

}  // namespace
