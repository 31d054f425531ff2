#include "API/core/PZOMatrix.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOGeometricArrays.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace {

void ExpectPlane(const PZPlane& p, float a, float b, float c, float d)
{
    EXPECT_NEAR(p.a, a, 1e-6f);
    EXPECT_NEAR(p.b, b, 1e-6f);
    EXPECT_NEAR(p.c, c, 1e-6f);
    EXPECT_NEAR(p.d, d, 1e-6f);
}

void ExpectVector(const PZVector& v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

PZVectorArray Points(std::initializer_list<PZVector> points)
{
    PZVectorArray array;
    for (const PZVector& p : points)
        array.AddGrow(p);
    return array;
}

TEST(Plane, PointNormalIsUnitAndMeasuresTrueDistance)
{
    PZPlane p;
    p.SetFromPointNormal(PZVector(0, 0, 5), PZVector(0, 0, 2));
    ExpectPlane(p, 0, 0, 1, -5);
    EXPECT_FLOAT_EQ(p.GetSignedDistance(PZVector(0, 0, 7)), 2.0f);
    EXPECT_FLOAT_EQ(p.Evaluate(PZVector(0, 0, 7)), 2.0f);

    // A zero normal gives a degenerate plane: no distance, the origin as its point.
    p.SetFromPointNormal(PZVector(1, 2, 3), PZVector(0, 0, 0));
    ExpectPlane(p, 0, 0, 0, 0);
    EXPECT_EQ(p.GetSignedDistance(PZVector(1, 1, 1)), FLT_MAX);
    EXPECT_EQ(p.GetOriginParameter(), FLT_MAX);
    PZVector q(9, 9, 9);
    p.GetPointOnPlane(q);
    ExpectVector(q, 0, 0, 0);
}

TEST(Plane, ThreePointsKeepTheRawCrossProduct)
{
    PZPlane p;
    p.SetFromPoints(PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 0));
    ExpectPlane(p, 0, 0, 1, 0);
    p.SetFromPoints(PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(0, 2, 0));
    ExpectPlane(p, 0, 0, 4, 0);
    EXPECT_FLOAT_EQ(p.GetSignedDistance(PZVector(3, 3, -2)), -2.0f);
    p.Normalize();
    ExpectPlane(p, 0, 0, 1, 0);
}

TEST(Plane, PolygonFollowsThePointOrder)
{
    PZPlane p;
    EXPECT_TRUE(p.SetFromPolygon(Points({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})));
    ExpectPlane(p, 0, 0, 1, -1);
    EXPECT_TRUE(p.SetFromPolygon(Points({{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}})));
    ExpectPlane(p, 0, 0, -1, 1);

    EXPECT_FALSE(p.SetFromPolygon(Points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}})));
    ExpectPlane(p, 0, 0, 0, 0);
    EXPECT_FALSE(p.SetFromPolygon(PZVectorArray()));
}

TEST(Plane, EqualityNormalisesButKeepsOrientation)
{
    EXPECT_TRUE(PZPlane(1, 0, 0, -2) == PZPlane(2, 0, 0, -4));
    EXPECT_FALSE(PZPlane(1, 0, 0, -2) == PZPlane(-1, 0, 0, 2));
    PZPlane flipped(1, 0, 0, -2);
    flipped.Flip();
    ExpectPlane(flipped, -1, 0, 0, 2);
}

TEST(Plane, InPlaneDirections)
{
    struct Case { PZPlane plane; PZVector expected; };
    const Case cases[] = {
        {PZPlane(1, 0, 0, 0), PZVector(0, 1, 0)},
        {PZPlane(0, 0, 1, 0), PZVector(1, 0, 0)},
        {PZPlane(1, 1, 0, 0), PZVector(0.5f, -0.5f, 0)},   // projected X, not normalised
    };
    for (const Case& c : cases)
    {
        PZVector out;
        EXPECT_TRUE(c.plane.GetInPlaneDirection(out));
        ExpectVector(out, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(Plane, ProjectionsOfVectorsAndPoints)
{
    const PZPlane p(0, 0, 1, -1);   // z = 1
    PZVector out(7, 7, 7);
    EXPECT_FALSE(p.ProjectVector(PZVector(0, 0, 3), out));   // along the normal: nothing left
    ExpectVector(out, 7, 7, 7);
    EXPECT_TRUE(p.ProjectVector(PZVector(2, 3, 4), out));
    ExpectVector(out, 2, 3, 0);
    p.ProjectPoint(PZVector(2, 3, 9), out);
    ExpectVector(out, 2, 3, 1);
    p.ProjectPoint(PZVector(0, 0, 9), out);   // the foot is the plane's own point
    ExpectVector(out, 0, 0, 1);
}

TEST(Plane, IntersectionLineOfTwoPlanes)
{
    PZVector point;
    PZVector direction;
    EXPECT_TRUE(PZPlane(0, 0, 1, 0).Intersect(PZPlane(1, 0, 0, -1), point, &direction));
    ExpectVector(point, 1, 0, 0);
    ExpectVector(direction, 0, 1, 0);

    PZVector untouched(5, 5, 5);
    EXPECT_FALSE(PZPlane(0, 0, 1, 0).Intersect(PZPlane(0, 0, 2, -3), untouched, nullptr));
    EXPECT_FALSE(PZPlane(0, 0, 0, 0).Intersect(PZPlane(1, 0, 0, 0), untouched, nullptr));
    ExpectVector(untouched, 5, 5, 5);

    // Oblique planes: the point lies on both.
    const PZPlane a(0.6f, 0.8f, 0, -2), b(0, 0.6f, 0.8f, 1);
    ASSERT_TRUE(a.Intersect(b, point, &direction));
    EXPECT_NEAR(a.Evaluate(point), 0.0f, 1e-5f);
    EXPECT_NEAR(b.Evaluate(point), 0.0f, 1e-5f);
}

TEST(Plane, TransformMovesThePlane)
{
    PZMatrix4 m;
    m.SetIdentity();
    m.Translate(0, 0, 3);
    PZPlane p(0, 0, 1, 0);
    p.Transform(m);
    ExpectPlane(p, 0, 0, 1, -3);

    m.SetIdentity();
    m.Rotate(PZVector(0, 1, 0), 1.5707963f);   // z normal turns into +-x
    p = PZPlane(0, 0, 1, -2);
    p.Transform(m);
    EXPECT_NEAR(std::fabs(p.a), 1.0f, 1e-6f);
    EXPECT_NEAR(p.c, 0.0f, 1e-6f);
    EXPECT_NEAR(p.GetSignedDistance(PZVector(0, 0, 0)), -2.0f, 1e-5f);
}

TEST(Plane, DistanceToPointNormalPlane)
{
    EXPECT_FLOAT_EQ(PZDistanceToPlane(PZVector(0, 0, 1), PZVector(0, 0, 1), PZVector(5, 5, 4)), 3.0f);
}

}  // namespace
