#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroTensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

PZYarroTensor Real(float xx, float yy, float zz, float xy, float xz, float yz)
{
    const float values[6] = {xx, yy, zz, xy, xz, yz};
    PZYarroTensor t;
    t.Set(values, 1);
    return t;
}

struct Principal
{
    float p[3];
    PZVector d[3];
};

Principal Solve(const PZYarroTensor& t)
{
    Principal r;
    t.GetPrincipal(&r.p[0], &r.p[1], &r.p[2], &r.d[0], &r.d[1], &r.d[2]);
    return r;
}

TEST(Tensor, ZeroUniaxialAndPlaneStates)
{
    const Principal zero = Solve(Real(0, 0, 0, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(zero.p[i], 0.0f);
        EXPECT_EQ(zero.d[i], PZVector());
    }
    EXPECT_EQ(Real(0, 0, 0, 0, 0, 0).GetVonMises(), 0.0f);
    // Below 1e-30 everywhere counts as zero.
    EXPECT_EQ(Solve(Real(1e-31f, 0, 0, 0, 0, -1e-31f)).p[0], 0.0f);

    // Plane states: P3 is the exact 0, the in-plane values are ordered by value.
    const Principal plus = Solve(Real(100, 0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(plus.p[0], 100.0f);
    EXPECT_NEAR(plus.p[1], 0.0f, 1e-4);
    EXPECT_EQ(plus.p[2], 0.0f);
    EXPECT_NEAR(std::fabs(plus.d[0].x), 1.0f, 1e-6);
    EXPECT_EQ(plus.d[2], PZVector());
    EXPECT_FLOAT_EQ(Real(100, 0, 0, 0, 0, 0).GetVonMises(), 100.0f);

    const Principal minus = Solve(Real(-100, 0, 0, 0, 0, 0));
    EXPECT_NEAR(minus.p[0], 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(minus.p[1], -100.0f);
    EXPECT_EQ(minus.p[2], 0.0f);

    // In-plane shear: +-5 in the plane, directions at 45 degrees.
    const Principal shear = Solve(Real(0, 0, 0, 5, 0, 0));
    EXPECT_FLOAT_EQ(shear.p[0], 5.0f);
    EXPECT_FLOAT_EQ(shear.p[1], -5.0f);
    EXPECT_EQ(shear.p[2], 0.0f);
    EXPECT_NEAR(std::fabs(shear.d[0].x), std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(shear.d[0].x * shear.d[1].x + shear.d[0].y * shear.d[1].y, 0.0f, 1e-6);

    // ZZ = 1e-20 is not 0: the general solution, whose smallest value stays in P3.
    const Principal general = Solve(Real(-100, 0, 1e-20f, 0, 0, 0));
    EXPECT_NEAR(general.p[0], 0.0f, 1e-4);
    EXPECT_NEAR(general.p[1], 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(general.p[2], -100.0f);
}

// A hydrostatic tensor has no deviator: J2 is 0 in exact arithmetic, and where rounding makes
// it slightly negative the roots stay 0, so all three values are the mean, never NaN.
TEST(Tensor, HydrostaticTensorsGiveTheMean)
{
    for (float s : {0.1f, 1.0f / 3.0f, 7.7f, -2.2e-3f, 333333.3f, 1e-6f})
    {
        const Principal p = Solve(Real(s, s, s, 0, 0, 0));
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_FALSE(std::isnan(p.p[i])) << s;
            EXPECT_FLOAT_EQ(p.p[i], s) << s;
            EXPECT_FALSE(std::isnan(p.d[i].x)) << s;
        }
        EXPECT_NEAR(Real(s, s, s, 0, 0, 0).GetVonMises(), 0.0f, 1e-6 * std::fabs(s));
    }
}

// P1 alone is bit for bit the first of the full solution, with the same direction: random
// tensors, plane and zero ones, and double roots on either side (theta at 0 and at pi/3).
TEST(Tensor, LargestPrincipalAloneMatchesTheFullSolution)
{
    std::vector<PZYarroTensor> tensors = {Real(0, 0, 0, 0, 0, 0),  Real(3, 1, 0, 2, 0, 0),   Real(5, 5, 1, 0, 0, 0),
                                          Real(1, 5, 5, 0, 0, 0),  Real(2, 2, 2, 1, 1, 1),   Real(-1, -1, -4, 0, 0, 0),
                                          Real(7, 7, 7, 0, 0, 0),  Real(1, 2, 3, 1e-7f, 0, 0), Real(-3, -3, 9, 0, 0, 1e-6f)};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int i = 0; i < 20000; ++i)
        tensors.push_back(Real(value(random), value(random), value(random), value(random), value(random),
                               value(random)));
    for (const PZYarroTensor& t : tensors)
    {
        const Principal full = Solve(t);
        float p1 = 0.0f;
        PZVector d1;
        t.GetLargestPrincipal(&p1, &d1);
        ASSERT_EQ(p1, full.p[0]);
        ASSERT_EQ(d1.x, full.d[0].x);
        ASSERT_EQ(d1.y, full.d[0].y);
        ASSERT_EQ(d1.z, full.d[0].z);
    }
}

TEST(Tensor, SetGetAtPhaseAndTransform)
{
    const float complex[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    PZYarroTensor t;
    t.Set(complex, 2);
    EXPECT_EQ(t.GetParts(), 2);
    EXPECT_EQ(t.GetComponent(PZYarroTensor::kYY, 1), 4.0f);
    float out[12] = {};
    t.Get(out);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], complex[i]);
    const PZYarroTensor half = t.AtPhase(3.1415927f / 2.0f);
    EXPECT_EQ(half.GetParts(), 1);
    EXPECT_NEAR(half.GetComponent(PZYarroTensor::kXX), -2.0f, 1e-5);
    EXPECT_NEAR(half.GetComponent(PZYarroTensor::kYZ), -12.0f, 1e-5);
    const PZYarroTensor real = Real(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(real.AtPhase(1.0f).GetComponent(PZYarroTensor::kXZ), 5.0f);

    // A quarter turn about z swaps XX and YY and negates XY; the translation row plays no part.
    PZMatrix4 quarter;
    quarter.m[1] = 1.0f;
    quarter.m[4] = -1.0f;
    quarter.m[10] = 1.0f;
    quarter.m[12] = 50.0f;
    quarter.m[15] = 1.0f;
    PZYarroTensor turned = Real(1, 2, 3, 4, 5, 6);
    TransformTensor(turned, quarter);
    EXPECT_FLOAT_EQ(turned.GetComponent(PZYarroTensor::kXX), 2.0f);
    EXPECT_FLOAT_EQ(turned.GetComponent(PZYarroTensor::kYY), 1.0f);
    EXPECT_FLOAT_EQ(turned.GetComponent(PZYarroTensor::kZZ), 3.0f);
    EXPECT_FLOAT_EQ(turned.GetComponent(PZYarroTensor::kXY), -4.0f);
    // The imaginary part turns as well.
    TransformTensor(t, quarter);
    EXPECT_FLOAT_EQ(t.GetComponent(PZYarroTensor::kXX, 1), 4.0f);
    EXPECT_FLOAT_EQ(t.GetComponent(PZYarroTensor::kXY, 1), -8.0f);
}

TEST(Tensor, EigenvectorOfTheLargestCofactor)
{
    const double m[9] = {2, 1, 0, 1, 2, 0, 0, 0, 5};
    double v[3];
    ASSERT_TRUE(GetEigenvector(m, 3.0, v));
    // Cofactors of A - 3I: the largest is in column 0 (first on ties), so v = (1, 1, 0).
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[1], 1.0);
    EXPECT_DOUBLE_EQ(v[2], 0.0);
    ASSERT_TRUE(GetEigenvector(m, 5.0, v));
    EXPECT_NEAR(v[0], 0.0, 1e-12);
    EXPECT_NEAR(v[1], 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(v[2], 1.0);
    // A repeated eigenvalue has no single direction.
    const double twice[9] = {1, 0, 0, 0, 1, 0, 0, 0, 4};
    EXPECT_FALSE(GetEigenvector(twice, 1.0, v));
}

TEST(Tensor, ComplexEvaluationUnderSettings)
{
    const float values[12] = {100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // XX = 100 + 50i
    PZYarroTensor t;
    t.Set(values, 2);
    PZYarroEvaluationSettings s;
    // Kind 0 at a phase; kind 5 the peak of the cycle, the magnitude within the scan's reach.
    s.phase = 3.1415927f / 2.0f;
    EXPECT_NEAR(t.EvaluateP1(s), 0.0f, 1e-3);   // XX = -50: plane, P1 the larger in-plane value
    EXPECT_NEAR(t.EvaluateP2(s), -50.0f, 1e-3);
    const float magnitude = std::hypot(100.0f, 50.0f);
    s.nonLinearKind = 5;
    const float peak = t.EvaluateVonMises(s);
    EXPECT_LE(peak, magnitude * 1.000001f);
    EXPECT_GE(peak, magnitude * std::cos(s.scanStep / 2.0f));
    s.nonLinearKind = 8;
    EXPECT_NEAR(t.EvaluateP2(s), -peak, 1e-3);
    // The largest magnitude of P2 lies where XX is negative; its direction comes with that phase.
    s.nonLinearKind = 7;
    PZVector directions[3];
    EXPECT_NEAR(t.EvaluateP2(s, directions), -peak, 1e-3);
    EXPECT_NEAR(std::fabs(directions[1].x), 1.0f, 1e-6);
    s.nonLinearKind = 11;   // phase of the smallest P2: 150 degrees on the 10 degree grid
    EXPECT_NEAR(t.EvaluateP2(s), 150.0f, 1e-3);
}

}
