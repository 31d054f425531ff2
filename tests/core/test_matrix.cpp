#include "API/core/PZOMatrix.h"
#include "API/core/PZOTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr float kHalfPi = 1.5707963f;

void ExpectNear(const PZVector& actual, const PZVector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNear(const PZMatrix4& actual, const PZMatrix4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// Same rotation: q and -q describe one rotation.
void ExpectSameRotation(const PZQuaternion& a, const PZQuaternion& b, float tolerance = 1e-5f)
{
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tolerance);
    EXPECT_NEAR(a.y, sign * b.y, tolerance);
    EXPECT_NEAR(a.z, sign * b.z, tolerance);
    EXPECT_NEAR(a.w, sign * b.w, tolerance);
}

PZMatrix4 Identity()
{
    PZMatrix4 m;
    m.SetIdentity();
    return m;
}

PZVector Transformed(PZVector p, const PZMatrix4& m)
{
    p.TransformPoint(m);
    return p;
}

class RandomMatrices : public ::testing::Test
{
protected:
    std::mt19937 rng{20240611};
    std::uniform_real_distribution<float> uniform{-1.0f, 1.0f};

    PZMatrix4 General()
    {
        PZMatrix4 m;
        for (float& e : m.m)
            e = uniform(rng);
        return m;
    }
    PZQuaternion UnitQuaternion()
    {
        PZQuaternion q(uniform(rng), uniform(rng), uniform(rng), uniform(rng));
        PZQuaternionNormalize(q);
        return q;
    }
};

TEST(Matrix, LayoutIsSixteenFloatsWithTranslationInRowThree)
{
    PZMatrix4 m = Identity();
    m.Translate(1, 2, 3);
    const float* f = m.m;
    EXPECT_EQ(f[12], 1.0f);
    EXPECT_EQ(f[13], 2.0f);
    EXPECT_EQ(f[14], 3.0f);
    EXPECT_EQ(f[15], 1.0f);
    EXPECT_EQ(sizeof(PZMatrix4[3]), 3 * 64u);
}

TEST(Matrix, ConstructionFillAndUndefined)
{
    EXPECT_EQ(PZMatrix4(), PZMatrix4(0.0f));
    PZMatrix4 m(2.5f);
    for (float e : m.m)
        EXPECT_EQ(e, 2.5f);
    EXPECT_TRUE(PZ_MATRIX_UNDEFINED.IsUndefined());
    PZMatrix4 u = PZ_MATRIX_UNDEFINED;
    u.m[0] = 0;
    EXPECT_FALSE(u.IsUndefined());   // only m0 is tested
    PZMatrix4 z;
    z.m[0] = FLT_MAX;
    EXPECT_TRUE(z.IsUndefined());
    PZMatrix4D d;
    d.SetUndefined();
    EXPECT_TRUE(d.IsUndefined());
}

TEST(Matrix, ElementwiseArithmetic)
{
    PZMatrix4 a;
    for (int i = 0; i < 16; ++i)
        a.m[i] = static_cast<float>(i);
    const PZMatrix4 twice = a * 2.0f;
    const PZMatrix4 half = a / 2.0f;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(twice.m[i], 2.0f * i);
        EXPECT_EQ(half.m[i], 0.5f * i);
        EXPECT_EQ((2.0f * a).m[i], 2.0f * i);
        EXPECT_EQ((a + a).m[i], 2.0f * i);
        EXPECT_EQ((a - twice).m[i], -1.0f * i);
        EXPECT_EQ((-a).m[i], -1.0f * i);
    }
    PZMatrix4 c = a;
    c += a;
    c -= a;
    EXPECT_EQ(c, a);
    EXPECT_NE(c, twice);
}

TEST(Matrix, RowsAndBlocks)
{
    PZMatrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i);
    EXPECT_EQ(m.GetRow(2)[0], 8.0f);
    EXPECT_EQ(m.GetRow(7), m.m);   // out of range gives row 0
    EXPECT_EQ(m.GetRow(-1), m.m);

    const float src[6] = {1, 2, 3, 4, 5, 6};
    m.SetBlock(src, 1, 1, 2, 3);   // rows 1-2, columns 1-3
    EXPECT_EQ(m.m[5], 1.0f);
    EXPECT_EQ(m.m[7], 3.0f);
    EXPECT_EQ(m.m[9], 4.0f);
    EXPECT_EQ(m.m[11], 6.0f);
    EXPECT_EQ(m.m[4], 4.0f);   // untouched
    float dst[6] = {};
    m.GetBlock(dst, 1, 1, 2, 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dst[i], src[i]);
    m.FillBlock(-1.0f, 0, 0, 1, 2);
    EXPECT_EQ(m.m[0], -1.0f);
    EXPECT_EQ(m.m[1], -1.0f);
    EXPECT_EQ(m.m[2], 2.0f);

    float diag[4];
    Identity().GetDiagonal(diag);
    EXPECT_EQ(diag[3], 1.0f);
}

TEST_F(RandomMatrices, MultiplyAppliesTheSecondArgumentFirstAndAllowsAliasing)
{
    const PZMatrix4 a = General();
    const PZMatrix4 b = General();
    PZMatrix4 r;
    PZMatrixMultiply(a.m, b.m, r.m);
    const PZVector p(0.3f, -0.7f, 1.1f);
    // the fourth column of b matters for the product but TransformPoint ignores it, so
    // compare on affine matrices only
    PZMatrix4 aa = a, ba = b;
    aa.m[3] = aa.m[7] = aa.m[11] = 0;
    aa.m[15] = 1;
    ba.m[3] = ba.m[7] = ba.m[11] = 0;
    ba.m[15] = 1;
    PZVector steps = p;
    steps.TransformPoint(ba);
    steps.TransformPoint(aa);
    ExpectNear(Transformed(p, aa * ba), steps);

    PZMatrix4 left = a;
    PZMatrixMultiply(left.m, b.m, left.m);
    EXPECT_EQ(left, r);
    PZMatrix4 right = b;
    PZMatrixMultiply(a.m, right.m, right.m);
    EXPECT_EQ(right, r);
    PZMatrix4 viaMember = a;
    viaMember.Multiply(b);
    EXPECT_EQ(viaMember, r);
    EXPECT_EQ(a * b, r);
}

TEST(Matrix, TranslateScaleAndTheirPreForms)
{
    PZMatrix4 m = Identity();
    m.Translate(1, 2, 3);
    ExpectNear(Transformed(PZ_VECTOR_ZERO, m), PZVector(1, 2, 3));

    PZMatrix4 scaledAfter = m;
    scaledAfter.Scale(2, 2, 2);
    ExpectNear(Transformed(PZ_VECTOR_ZERO, scaledAfter), PZVector(2, 4, 6));

    PZMatrix4 scaledBefore = m;
    scaledBefore.PreScale(2, 2, 2);
    ExpectNear(Transformed(PZ_VECTOR_ZERO, scaledBefore), PZVector(1, 2, 3));
    ExpectNear(Transformed(PZVector(1, 0, 0), scaledBefore), PZVector(3, 2, 3));

    PZMatrix4 s = Identity();
    s.Scale(2, 3, 4);
    s.PreTranslate(1, 1, 1);   // translate first, then scale
    ExpectNear(Transformed(PZ_VECTOR_ZERO, s), PZVector(2, 3, 4));

    PZMatrix4 t = Identity();
    t.Translate(PZVector(-1, 0, 5));
    ExpectNear(Transformed(PZVector(1, 1, 1), t), PZVector(0, 1, 6));
    PZVector dir(1, 1, 1);
    dir.TransformDirection(t);   // directions ignore the translation
    EXPECT_EQ(dir, PZVector(1, 1, 1));
}

TEST(Matrix, RotateAndRotateTransposedTurnOppositeWays)
{
    const struct { PZVector axis; PZVector from; PZVector transposedTo; } cases[] = {
        {PZ_VECTOR_Z, PZ_VECTOR_X, PZ_VECTOR_Y},
        {PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_Z},
        {PZ_VECTOR_Y, PZ_VECTOR_Z, PZ_VECTOR_X},
        {PZVector(0, 0, 7), PZ_VECTOR_Y, PZ_VECTOR_NEG_X},
    };
    for (const auto& c : cases)
    {
        PZMatrix4 transposed = Identity();
        transposed.RotateTransposed(c.axis, kHalfPi);
        ExpectNear(Transformed(c.from, transposed), c.transposedTo);
        PZMatrix4 plain = Identity();
        plain.Rotate(c.axis.x, c.axis.y, c.axis.z, kHalfPi);
        ExpectNear(Transformed(c.from, plain), -c.transposedTo);

        PZVector byVector = c.from;   // the vector's own rotation agrees with the transposed form
        byVector.Rotate(c.axis, kHalfPi);
        ExpectNear(byVector, c.transposedTo);
    }
    // rotation is applied after an existing translation
    PZMatrix4 m = Identity();
    m.Translate(1, 0, 0);
    m.RotateTransposed(0, 0, 1, kHalfPi);
    ExpectNear(Transformed(PZ_VECTOR_ZERO, m), PZ_VECTOR_Y);

    PZMatrix4D d;
    d.SetIdentity();
    d.RotateTransposed(0, 0, 1, M_PI / 2);
    PZVectorD p(1, 0, 0);
    p.TransformPoint(d);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
}

TEST(Matrix, SetRotationOfDegenerateQuaternions)
{
    PZMatrix4 m;
    m.SetRotation(PZQuaternion(0, 0, 0, 0));
    EXPECT_EQ(m, Identity());
    m.SetRotation(PZQuaternion(0, 0, 0, 2));
    EXPECT_EQ(m, Identity());
    m.SetRotationTransposed(PZQuaternion(0, 0, 0, 0));
    EXPECT_EQ(m, Identity());
}

TEST(Matrix, GetRotationOfIdentityAndHalfTurn)
{
    PZQuaternion q(9, 9, 9, 9);
    Identity().GetRotation(q);
    EXPECT_EQ(q, PZQuaternion(0, 0, 0, 1));
    Identity().GetRotationTransposed(q);
    EXPECT_EQ(q, PZQuaternion(0, 0, 0, 1));

    PZMatrix4 halfTurn = Identity();   // pi about X: diag(1, -1, -1), trace branch not taken
    halfTurn.m[5] = -1;
    halfTurn.m[10] = -1;
    halfTurn.GetRotation(q);
    EXPECT_EQ(q, PZQuaternion(1, 0, 0, 0));
    halfTurn.GetRotationTransposed(q);
    EXPECT_EQ(q, PZQuaternion(1, 0, 0, 0));

}

TEST_F(RandomMatrices, QuaternionRoundTripsThroughBothLayouts)
{
    std::vector<PZQuaternion> samples;
    for (int i = 0; i < 200; ++i)
        samples.push_back(UnitQuaternion());
    // half turns about each axis and near them exercise the three diagonal branches
    samples.push_back(PZQuaternion(1, 0, 0, 0));
    samples.push_back(PZQuaternion(0, 1, 0, 0));
    samples.push_back(PZQuaternion(0, 0, 1, 0));
    samples.push_back(PZQuaternion(0.6f, 0.8f, 0, 0.001f));
    samples.push_back(PZQuaternion(0, 0.28f, 0.96f, 0));

    for (PZQuaternion q : samples)
    {
        PZQuaternionNormalize(q);
        PZMatrix4 m;
        PZQuaternion back;
        m.SetRotation(q);
        m.GetRotation(back);
        // This form stays on the trace branch down to a trace of -1, where the float noise of
        // the trace scales the result near half turns: compare the rotations, not components.
        PZQuaternionNormalize(back);
        PZMatrix4 again;
        again.SetRotation(back);
        ExpectNear(again, m, 1e-4f);

        m.SetRotationTransposed(q);
        m.GetRotationTransposed(back);
        ExpectSameRotation(back, q);
        EXPECT_NEAR(m.GetDeterminant(), 1.0, 1e-5);
        EXPECT_TRUE(m.IsRightHanded());

        PZMatrix4D d;
        PZQuaternionD backD;
        d.SetRotationTransposed(PZQuaternionD(q.x, q.y, q.z, q.w));
        d.GetRotationTransposed(backD);
        ExpectSameRotation(PZQuaternion(static_cast<float>(backD.x), static_cast<float>(backD.y),
                                        static_cast<float>(backD.z), static_cast<float>(backD.w)), q);
    }
}

TEST_F(RandomMatrices, RotationAndTranslationTravelTogether)
{
    const PZQuaternion q = UnitQuaternion();
    const PZVector t(1, -2, 3);
    PZMatrix4 m;
    m.SetRotationTransposedAndTranslation(q, t);
    PZQuaternion qBack;
    PZVector tBack;
    m.GetRotationTransposedAndTranslation(&qBack, &tBack);
    ExpectSameRotation(qBack, q);
    EXPECT_EQ(tBack, t);
    m.GetRotationTransposedAndTranslation(nullptr, nullptr);   // both outputs optional

    m.SetRotationAndTranslation(q, t);
    m.GetRotationAndTranslation(&qBack, nullptr);
    ExpectSameRotation(qBack, q);

    // a point turned by the transposed matrix equals the vector rotated by the quaternion
    PZMatrix4 r;
    r.SetRotationTransposed(q);
    PZVector p(0.5f, 1, -2);
    PZVector byQuaternion = p;
    byQuaternion.RotateByQuaternion(q);
    ExpectNear(Transformed(p, r), byQuaternion);
}

TEST_F(RandomMatrices, InverseAndDeterminant)
{
    for (int i = 0; i < 50; ++i)
    {
        const PZMatrix4 m = General();
        PZMatrix4 inv;
        ASSERT_TRUE(m.GetInverse(inv));
        ExpectNear(m * inv, Identity(), 1e-3f);
        EXPECT_NEAR(m.GetDeterminant() * inv.GetDeterminant(), 1.0, 1e-3);
        const PZMatrix4 n = General();
        EXPECT_NEAR((m * n).GetDeterminant(), m.GetDeterminant() * n.GetDeterminant(), 1e-4);

        PZMatrix4 inPlace = m;
        EXPECT_TRUE(inPlace.Invert());
        EXPECT_EQ(inPlace, inv);

        float adj[16];   // M * adj(M) = det(M) * I
        PZMatrixAdjugate(m.m, adj);
        PZMatrix4 adjM;
        adjM.SetBlock(adj, 0, 0, 4, 4);
        ExpectNear(m * adjM, Identity() * static_cast<float>(m.GetDeterminant()), 1e-4f);
    }
    PZMatrix4 known;   // upper triangular: determinant is the product of the diagonal
    known.SetIdentity();
    known.m[0] = 2;
    known.m[5] = 3;
    known.m[10] = -4;
    known.m[1] = 7;
    known.m[14] = 9;
    EXPECT_DOUBLE_EQ(known.GetDeterminant(), -24.0);
    EXPECT_DOUBLE_EQ(PZDeterminant3(1, 2, 3, 0, 1, 4, 5, 6, 0), 1.0);
    EXPECT_DOUBLE_EQ(PZDeterminant2(1, 2, 3, 4), -2.0);
}

TEST(Matrix, SingularInverseFailsAndSaysSo)
{
    PZMatrix4 zero;
    EXPECT_FALSE(zero.Invert());
    EXPECT_EQ(zero, PZMatrix4());

    PZMatrix4 singular = Identity();   // two equal rows
    singular.m[4] = 1;
    singular.m[5] = 0;
    PZMatrix4 out(5.0f);
    EXPECT_FALSE(singular.GetInverse(out));
    EXPECT_EQ(out, PZMatrix4());   // the zero matrix, not garbage

    float untouched[16];
    for (float& e : untouched)
        e = 7.0f;
    EXPECT_FALSE(PZMatrixInvert(singular.m, untouched));
    for (float e : untouched)
        EXPECT_EQ(e, 7.0f);

    PZMatrix4D zeroD;
    PZMatrix4D outD(3.0);
    EXPECT_FALSE(zeroD.GetInverse(outD));
    EXPECT_EQ(outD, PZMatrix4D());
}

TEST_F(RandomMatrices, RigidInverseMatchesGeneralInverse)
{
    for (int i = 0; i < 20; ++i)
    {
        PZMatrix4 m;
        m.SetRotationTransposedAndTranslation(UnitQuaternion(), PZVector(uniform(rng), 5, -3));
        PZMatrix4 rigid, general;
        m.GetInverseRigid(rigid);
        ASSERT_TRUE(m.GetInverse(general));
        ExpectNear(rigid, general);
    }
}

TEST(Matrix, HandednessAndNegativeDiagonal)
{
    EXPECT_EQ(Identity().GetNegativeDiagonalCount(), 0);
    EXPECT_TRUE(Identity().IsRightHanded());
    PZMatrix4 mirror = Identity();
    mirror.Scale(-1, 1, 1);
    EXPECT_EQ(mirror.GetNegativeDiagonalCount(), 1);
    EXPECT_FALSE(mirror.IsRightHanded());
    PZMatrix4 twoMirrors = mirror;
    twoMirrors.Scale(1, -1, 1);
    EXPECT_TRUE(twoMirrors.IsRightHanded());
}

TEST(Matrix, ToleranceOfIdentityAndEquality)
{
    PZMatrix4 nearly = Identity();
    nearly.m[0] = 1.000001f;
    nearly.m[7] = 1e-31f;
    EXPECT_TRUE(nearly.IsIdentity());
    EXPECT_TRUE(PZMatrixEqual(nearly.m, Identity().m, false));
    EXPECT_FALSE(PZMatrixEqual(nearly.m, Identity().m, true));
    nearly.m[7] = 1e-6f;
    EXPECT_FALSE(nearly.IsIdentity());

    PZMatrix4D d;
    d.SetIdentity();
    EXPECT_TRUE(d.IsIdentity());
    d.m[3] = 1e-59;
    EXPECT_FALSE(d.IsIdentity());
    EXPECT_TRUE(PZMatrixEqual(d.m, d.m, true));
}

TEST(Matrix, AxesTransposeAndConversions)
{
    PZMatrix4 m;
    m.SetFromAxes(PZVector(1, 2, 3), PZVector(4, 5, 6), PZVector(7, 8, 9));
    EXPECT_EQ(m.m[6], 6.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    PZVector y;
    m.GetAxes(nullptr, &y, nullptr);
    EXPECT_EQ(y, PZVector(4, 5, 6));

    PZMatrix4 t;
    m.GetTransposed(t);
    EXPECT_EQ(t.m[1], 4.0f);
    EXPECT_EQ(t.m[4], 2.0f);
    t.Transpose();
    EXPECT_EQ(t, m);

    double d[16];
    m.GetAsDoubles(d);
    PZMatrix4 back;
    back.SetFromDoubles(d);
    EXPECT_EQ(back, m);
    PZMatrix4D md;
    md.SetFromFloats(m.m);
    float f[16];
    md.GetAsFloats(f);
    EXPECT_TRUE(PZMatrixEqual(f, m.m, true));
}

TEST(Matrix, FrameToFrameFromTheCoordinateFrame)
{
    const PZVector f = PZVector(1, 1, 0).GetNormalized();
    const PZVector e = PZVector(-1, 1, 0).GetNormalized();
    PZMatrix4 m;
    m.SetFrameToFrame(PZ_VECTOR_X, PZVector(0, 3, 0), PZVector(2, 2, 0), PZVector(-1, 1, 0));
    ExpectNear(Transformed(PZ_VECTOR_X, m), f);
    ExpectNear(Transformed(PZ_VECTOR_Y, m), e);
    ExpectNear(Transformed(PZ_VECTOR_Z, m), PZ_VECTOR_Z);

    PZMatrix4 same;
    same.SetFrameToFrame(f, e, f, e);
    EXPECT_TRUE(same.IsIdentity());
    PZMatrix4D sameD;
    sameD.SetFrameToFrame(PZVectorD(f), PZVectorD(e), PZVectorD(f), PZVectorD(e));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(sameD.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-7);
}

TEST(Matrix, DumpWritesColumnsAsTraceLines)
{
    PZSetTraceFileName(PZString(""));   // console only: no file in the working folder
    PZMatrix4 m = Identity();
    m.Translate(1.5f, -2, 3);
    testing::internal::CaptureStderr();
    m.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              " 1.000000  0.000000  0.000000  1.500000\n"
              " 0.000000  1.000000  0.000000  -2.000000\n"
              " 0.000000  0.000000  1.000000  3.000000\n"
              " 0.000000  0.000000  0.000000  1.000000\n");
}

TEST(Quaternion, AxisAngleRoundTrip)
{
    const struct { PZVector axis; float angle; } cases[] = {
        {PZVector(0, 0, 2), 0.5f}, {PZVector(1, 1, 1), 2.0f}, {PZVector(-1, 2, 0.5f), 3.0f},
        {PZVector(0, 1, 0), 0.0f},
    };
    for (const auto& c : cases)
    {
        PZQuaternion q;
        PZAxisAngleToQuaternion(c.axis, c.angle, q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
        PZVector axis;
        float angle = -1;
        PZQuaternionToAxisAngle(q, axis, angle);
        EXPECT_NEAR(angle, c.angle, 1e-4f);
        if (c.angle != 0.0f)
            ExpectNear(axis, c.axis.GetNormalized(), 1e-4f);
    }
    PZQuaternion q;
    PZAxisAngleToQuaternion(0, 0, 0, 1.0f, q);   // degenerate axis: no rotation
    PZMatrix4 m;
    m.SetRotation(q);
    EXPECT_TRUE(m.IsIdentity());

    // a rounding step above unit length must not give NaN
    PZVector axis;
    float angle = -1;
    PZQuaternionToAxisAngle(PZQuaternion(0, 0, 0, 1.0000001f), axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_FALSE(std::isnan(axis.x));

    PZQuaternionD qd;
    PZAxisAngleToQuaternionD(0, 0, 3, M_PI / 3, qd);
    PZVectorD axisD;
    double angleD = 0;
    PZQuaternionToAxisAngleD(qd, axisD, angleD);
    EXPECT_NEAR(angleD, M_PI / 3, 1e-14);
    EXPECT_NEAR(axisD.z, 1.0, 1e-14);
}

TEST(Quaternion, ProductComposesRotationsSecondFirst)
{
    PZQuaternion aboutZ, aboutX, product;
    PZAxisAngleToQuaternion(PZ_VECTOR_Z, kHalfPi, aboutZ);
    PZAxisAngleToQuaternion(PZ_VECTOR_X, kHalfPi, aboutX);
    PZQuaternionMultiply(aboutZ, aboutX, product);
    PZVector v = PZ_VECTOR_Y;   // X turn: Y -> Z, then Z turn leaves Z
    v.RotateByQuaternion(product);
    ExpectNear(v, PZ_VECTOR_Z);
    v = PZ_VECTOR_X;            // X turn leaves X, then Z turn: X -> Y
    v.RotateByQuaternion(product);
    ExpectNear(v, PZ_VECTOR_Y);

    PZQuaternion aliased = aboutZ;
    PZQuaternionMultiply(aliased, aboutX, aliased);
    EXPECT_EQ(aliased, product);

    PZQuaternion scaled(0, 0, 0, 3);
    PZQuaternionMultiply(scaled, scaled, scaled);   // normalised afterwards
    EXPECT_EQ(scaled, PZQuaternion(0, 0, 0, 1));
    PZQuaternion zero(0, 0, 0, 0);
    PZQuaternionNormalize(zero);
    EXPECT_EQ(zero, PZQuaternion(0, 0, 0, 0));

    PZQuaternionD zd, xd, pd;
    PZAxisAngleToQuaternionD(PZ_VECTORD_Z, M_PI / 2, zd);
    PZAxisAngleToQuaternionD(PZ_VECTORD_X, M_PI / 2, xd);
    PZQuaternionMultiplyD(zd, xd, pd);
    PZVectorD vd(0, 1, 0);
    vd.RotateByQuaternion(pd);
    EXPECT_NEAR(vd.z, 1.0, 1e-12);
}

TEST(Quaternion, Slerp)
{
    const PZQuaternion identity;
    PZQuaternion quarter, eighth, out;
    PZAxisAngleToQuaternion(PZ_VECTOR_Z, kHalfPi, quarter);
    PZAxisAngleToQuaternion(PZ_VECTOR_Z, kHalfPi / 2, eighth);

    PZQuaternionSlerp(identity, quarter, 0.0f, out);
    ExpectSameRotation(out, identity);
    PZQuaternionSlerp(identity, quarter, 1.0f, out);
    ExpectSameRotation(out, quarter);
    PZQuaternionSlerp(identity, quarter, 0.5f, out);
    ExpectSameRotation(out, eighth);
    EXPECT_NEAR(out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w, 1.0f, 1e-6f);

    // the negated end point is the same rotation: slerp takes the short way
    const PZQuaternion negatedQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    PZQuaternionSlerp(identity, negatedQuarter, 0.5f, out);
    ExpectSameRotation(out, eighth);

    const PZQuaternion a(0.6f, 0, 0, 0.8f);
    PZQuaternionSlerp(a, PZQuaternion(-0.6f, 0, 0, -0.8f), 0.3f, out);
    ExpectSameRotation(out, a, 1e-6f);
    EXPECT_NEAR(out.w, 0.8f, 1e-6f);   // a itself, not -a

    PZQuaternionD outD;
    PZQuaternionSlerpD(PZQuaternionD(), PZQuaternionD(0, 0, std::sin(M_PI / 4), std::cos(M_PI / 4)), 0.5, outD);
    EXPECT_NEAR(outD.z, std::sin(M_PI / 8), 1e-12);
}

} // namespace
