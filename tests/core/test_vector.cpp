#include "API/core/PZOVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963f;

void ExpectNear(const PZVector& actual, const PZVector& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector, LayoutIsThreePackedFloats)
{
    PZVector v[2] = {PZVector(1, 2, 3), PZVector(4, 5, 6)};
    const float* f = &v[0].x;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f[i], static_cast<float>(i + 1));
}

TEST(Vector, ArithmeticAndProducts)
{
    const PZVector a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, PZVector(5, -3, 9));
    EXPECT_EQ(a - b, PZVector(-3, 7, -3));
    EXPECT_EQ(-a, PZVector(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, PZVector(2, 4, 6));
    EXPECT_EQ(2.0f * a, PZVector(2, 4, 6));
    EXPECT_EQ(b / 2.0f, PZVector(2, -2.5f, 3));
    EXPECT_EQ(a.Dot(b), 12.0);
    EXPECT_EQ(a.Cross(b), PZVector(27, 6, -13));
    EXPECT_EQ(PZ_VECTOR_X.Cross(PZ_VECTOR_Y), PZ_VECTOR_Z);   // right-handed
    EXPECT_FLOAT_EQ(PZVector(3, 0, 4).GetLength(), 5.0f);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a != PZVector(1, 2, 3));
    EXPECT_EQ(PZVector(PZVectorD(0.1, 0.2, 0.3)), PZVector(0.1f, 0.2f, 0.3f));
}

TEST(Vector, ZeroAndUndefinedTests)
{
    EXPECT_TRUE(PZVector(0, 1e-31f, 0).IsZero(false));
    EXPECT_FALSE(PZVector(0, 1e-31f, 0).IsZero(true));
    EXPECT_TRUE(PZVector().IsZero(true));
    EXPECT_TRUE(PZVectorD(0, 1e-61, 0).IsZero(false));
    EXPECT_FALSE(PZVectorD(0, 1e-59, 0).IsZero(false));
    EXPECT_TRUE(PZVector(0, 3.0e38f, 0).IsUndefined());
    EXPECT_FALSE(PZVector(0, 2.9e38f, 0).IsUndefined());
    EXPECT_TRUE(PZ_VECTOR_UNDEFINED.IsUndefined());
    PZVectorD d;
    d.SetUndefined();
    EXPECT_TRUE(d.IsUndefined());
    EXPECT_FALSE(PZVectorD(1e307, 0, 0).IsUndefined());
}

TEST(Vector, NormalizeAndSetLength)
{
    PZVector v(3, 0, 4);
    EXPECT_TRUE(v.Normalize());
    ExpectNear(v, PZVector(0.6f, 0, 0.8f));

    PZVector zero;
    EXPECT_FALSE(zero.Normalize());
    EXPECT_EQ(zero, PZ_VECTOR_ZERO);
    EXPECT_EQ(PZVector().GetNormalized(), PZ_VECTOR_ZERO);
    EXPECT_FALSE(PZVector(1e-31f, 0, 0).Normalize());   // square far below 1e-60

    PZVector s(3, 0, 4);
    EXPECT_TRUE(s.SetLength(2));
    ExpectNear(s, PZVector(1.2f, 0, 1.6f));
    PZVector t(3, 0, 4);
    EXPECT_TRUE(t.SetLength(0));
    EXPECT_EQ(t, PZ_VECTOR_ZERO);
    PZVector u;
    EXPECT_FALSE(u.SetLength(5));
    EXPECT_EQ(u, PZ_VECTOR_ZERO);

    PZVectorD dv(0, 0, 2);
    EXPECT_TRUE(dv.SetLength(-3));
    EXPECT_EQ(dv, PZVectorD(0, 0, -3));
}

TEST(Vector, RoundHalvesAwayFromZero)
{
    PZVector v(2.5f, -2.5f, 0.49f);
    v.Round();
    EXPECT_EQ(v, PZVector(3, -3, 0));
}

TEST(Vector, MaxComponentKeepsLowerAxisOnTies)
{
    const struct { PZVector v; float value; int axis; } cases[] = {
        {PZVector(2, 2, 1), 2, 0}, {PZVector(-1, -3, -2), -1, 0}, {PZVector(1, 2, 2), 2, 1},
        {PZVector(1, 2, 3), 3, 2},
    };
    for (const auto& c : cases)
    {
        int axis = -1;
        EXPECT_EQ(c.v.GetMaxComponent(&axis), c.value);
        EXPECT_EQ(axis, c.axis);
        EXPECT_EQ(c.v.GetMaxComponent(), c.value);   // null pointer allowed
    }
    EXPECT_EQ(PZVector(-5, 5, 1).GetMaxAbsAxis(), 0);
    EXPECT_EQ(PZVector(1, -5, 5).GetMaxAbsAxis(), 1);
    EXPECT_EQ(PZVector(1, -5, 6).GetMaxAbsAxis(), 2);
    EXPECT_EQ(PZVectorD(1, -5, 5).GetMaxAbsAxis(), 1);
}

TEST(Vector, PerpendicularAndOrthogonal)
{
    EXPECT_EQ(PZVector().GetPerpendicular(), PZVector(0, 1, 0));
    ExpectNear(PZVector(2, 3, 0).GetPerpendicular(), PZVector(1, -2.0f / 3.0f, 0));
    const PZVector samples[] = {PZVector(1, 2, 3), PZVector(0, 0, -4), PZVector(5, -1, 0)};
    for (const auto& v : samples)
        EXPECT_NEAR(v.Dot(v.GetPerpendicular()), 0.0, 1e-6);

    PZVector v(1, 1, 0);
    EXPECT_TRUE(v.MakeOrthogonalTo(PZVector(0, 0, 5)));
    ExpectNear(v, PZVector(1, 1, 0));
    EXPECT_FALSE(v.MakeOrthogonalTo(PZVector(3, 3, 0)));
    EXPECT_EQ(v, PZVector(1, 1, 0));
    PZVector w(2, 3, 4);
    EXPECT_TRUE(w.MakeOrthogonalTo(PZVector(0, 10, 0)));
    ExpectNear(w, PZVector(2, 0, 4));
}

TEST(Vector, AxisRotationsFollowTheRightHandRule)
{
    PZVector v = PZ_VECTOR_X;
    v.RotateZ(kHalfPi);
    ExpectNear(v, PZ_VECTOR_Y);
    v = PZ_VECTOR_Y;
    v.RotateX(kHalfPi);
    ExpectNear(v, PZ_VECTOR_Z);
    v = PZ_VECTOR_Z;
    v.RotateY(kHalfPi);
    ExpectNear(v, PZ_VECTOR_X);

    v = PZ_VECTOR_X;
    v.Rotate(PZVector(0, 0, 2), kHalfPi);
    ExpectNear(v, PZ_VECTOR_Y);
    // a rotation by 120 degrees about the diagonal cycles the axes
    v = PZ_VECTOR_X;
    v.Rotate(PZ_VECTOR_ONE, 2.0943951f);
    ExpectNear(v, PZ_VECTOR_Y);
    v = PZVector(1, 2, 3);
    v.Rotate(PZ_VECTOR_ZERO, 1.0f);
    EXPECT_EQ(v, PZVector(1, 2, 3));

    PZVectorD d(1, 0, 0);
    d.Rotate(PZVectorD(0, 0, 1), M_PI / 2);
    EXPECT_NEAR(d.x, 0, 1e-15);
    EXPECT_NEAR(d.y, 1, 1e-15);
    d.RotateX(M_PI / 2);
    EXPECT_NEAR(d.z, 1, 1e-15);
}

TEST(Vector, ParallelTest)
{
    const struct { PZVector a, b; bool parallel; } cases[] = {
        {PZVector(2, 4, 6), PZVector(-1, -2, -3), true},
        {PZVector(1, 0, 0), PZVector(0, 1, 0), false},
        {PZVector(0, 0, 0), PZVector(1, 2, 3), true},
        {PZVector(0, 0, 1), PZVector(0, 0, 0), false},
        {PZVector(0, 0, 0), PZVector(0, 0, 0), true},
        {PZVector(0, 3, 6), PZVector(0, 1, 2), true},
        {PZVector(1, 3, 6), PZVector(0, 1, 2), false},
        {PZVector(2, 4, 6.1f), PZVector(1, 2, 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PZVectorsParallel(c.a, c.b), c.parallel)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs (" << c.b.x << "," << c.b.y << "," << c.b.z << ")";
}

TEST(Vector, AnglesAndDistances)
{
    EXPECT_EQ(PZAngleBetween(PZ_VECTOR_X, PZ_VECTOR_NEG_X, true), 180.0f);
    EXPECT_EQ(PZAngleBetween(PZ_VECTOR_X, PZVector(2, 0, 0), true), 0.0f);
    EXPECT_EQ(PZAngleBetween(PZ_VECTOR_X, PZ_VECTOR_ZERO, true), 0.0f);
    EXPECT_NEAR(PZAngleBetween(PZ_VECTOR_X, PZVector(1, 1, 0), true), 45.0f, 1e-4f);
    EXPECT_NEAR(PZAngleBetween(PZ_VECTOR_X, PZ_VECTOR_Y), 1.5707963f, 1e-6f);
    EXPECT_EQ(PZAngleBetween(PZ_VECTORD_X, PZ_VECTORD_NEG_X, true), 180.0);
    EXPECT_NEAR(PZAngleBetween(PZ_VECTORD_X, PZVectorD(1, 1, 0)), M_PI / 4, 1e-15);

    EXPECT_FLOAT_EQ(PZDistance(PZVector(1, 1, 1), PZVector(4, 5, 1)), 5.0f);
    EXPECT_FLOAT_EQ(PZDistanceSquared(PZVector(1, 1, 1), PZVector(4, 5, 1)), 25.0f);
    EXPECT_DOUBLE_EQ(PZDistance(PZVectorD(1, 1, 1), PZVectorD(4, 5, 1)), 5.0);
    EXPECT_TRUE(PZFloatEqual(PZVector(1, 2, 3), PZVector(1.000001f, 2, 3)));
    EXPECT_FALSE(PZFloatEqual(PZVector(1, 2, 3), PZVector(1, 2, 3.1f)));
}

TEST(Vector, CentroidOfPointsAndOfNone)
{
    const PZVector points[] = {PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(2, 4, 0), PZVector(0, 4, 8)};
    PZVector c;
    EXPECT_EQ(PZCentroid(&c, points, 4), &c);
    EXPECT_EQ(c, PZVector(1, 2, 2));
    PZCentroid(&c, points, 0);
    EXPECT_TRUE(c.IsUndefined());
}

TEST(Vector, ScaleVectorAndIndexing)
{
    PZVector out;
    EXPECT_EQ(&PZScaleVector(out, -2.0f, PZVector(1, 2, 3)), &out);
    EXPECT_EQ(out, PZVector(-2, -4, -6));

    PZVectorD d(1, 2, 3);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 2.0);
    EXPECT_EQ(d[2], 3.0);
    EXPECT_EQ(d[7], 1.0);
    d[2] = 9;
    EXPECT_EQ(d.z, 9.0);
}

TEST(Quaternion, DefaultIsIdentityAndComparisonIsExact)
{
    EXPECT_EQ(PZQuaternion(), PZQuaternion(0, 0, 0, 1));
    EXPECT_NE(PZQuaternion(), PZQuaternion(0, 0, 0, 1.0000001f));
    EXPECT_EQ(PZQuaternionD(), PZQuaternionD(0, 0, 0, 1));
    EXPECT_NE(PZQuaternionD(1, 0, 0, 0), PZQuaternionD(0, 0, 0, 1));
}

} // namespace
