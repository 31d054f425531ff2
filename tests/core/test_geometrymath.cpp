#include "API/core/PZOGeometryMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

void ExpectNear(const PZVector& actual, const PZVector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- an independent eigen solver: cyclic Jacobi rotations on a symmetric 3x3 ---------------

struct Eigen3
{
    std::array<double, 3> values;                    // descending
    std::array<std::array<double, 3>, 3> vectors;    // vectors[i] belongs to values[i]
};

Eigen3 Jacobi(std::array<std::array<double, 3>, 3> a)
{
    std::array<std::array<double, 3>, 3> v = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int sweep = 0; sweep < 100; ++sweep)
    {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        if (off < 1e-30)
            break;
        for (int p = 0; p < 2; ++p)
        {
            for (int q = p + 1; q < 3; ++q)
            {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 3; ++k)
                {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    std::array<int, 3> order = {0, 1, 2};
    std::sort(order.begin(), order.end(), [&](int i, int j) { return a[i][i] > a[j][j]; });
    Eigen3 e;
    for (int i = 0; i < 3; ++i)
    {
        e.values[i] = a[order[i]][order[i]];
        for (int k = 0; k < 3; ++k)
            e.vectors[i][k] = v[k][order[i]];
    }
    return e;
}

std::array<std::array<double, 3>, 3> TensorMatrix(const float* c)
{
    // (xx, yy, zz, xy, yz, zx)
    return {{{c[0], c[3], c[5]}, {c[3], c[1], c[4]}, {c[5], c[4], c[2]}}};
}

// |A v - lambda v| relative to the size of A.
double EigenResidual(const std::array<std::array<double, 3>, 3>& a, const PZVector& v, double lambda)
{
    const double x[3] = {v.x, v.y, v.z};
    double scale = 0, residual = 0;
    for (int i = 0; i < 3; ++i)
    {
        double row = 0;
        for (int k = 0; k < 3; ++k)
        {
            row += a[i][k] * x[k];
            scale = std::max(scale, std::fabs(a[i][k]));
        }
        residual += (row - lambda * x[i]) * (row - lambda * x[i]);
    }
    return std::sqrt(residual) / std::max(scale, 1e-30);
}

// ---- axis rotations and distances --------------------------------------------------------

TEST(GeometryMath, AxisRotations)
{
    const float c = 0.0f, s = 1.0f;   // a quarter turn
    PZVector v = PZ_VECTOR_X;
    PZRotateAboutZ(&v, c, s);
    EXPECT_EQ(v, PZ_VECTOR_Y);
    PZRotateAboutX(&v, c, s);
    EXPECT_EQ(v, PZ_VECTOR_Z);
    PZRotateAboutY(&v, c, s);
    EXPECT_EQ(v, PZ_VECTOR_X);
    PZRotateAboutX(nullptr, c, s);   // nothing happens
}

TEST(GeometryMath, PointLineAndSegmentDistances)
{
    const PZVector a(0, 0, 0), b(2, 0, 0);
    const struct { PZVector p; float line, segment; } cases[] = {
        {PZVector(1, 3, 0), 9, 9},
        {PZVector(-3, 0, 4), 16, 25},     // beyond the start: the segment measures to a
        {PZVector(5, 0, 4), 16, 25},      // beyond the end: to b
        {PZVector(2, 0, 0), 0, 0},
        {PZVector(1, 0, 0), 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(PZPointLineDistanceSquared(a, b, c.p), c.line, 1e-5f);
        EXPECT_NEAR(PZPointLineDistance(a, b, c.p), std::sqrt(c.line), 1e-5f);
        EXPECT_NEAR(PZPointSegmentDistanceSquared(a, b, c.p), c.segment, 1e-5f);
    }
    // a degenerate line or segment measures to its point
    EXPECT_FLOAT_EQ(PZPointLineDistanceSquared(b, b, PZVector(2, 3, 4)), 25.0f);
    EXPECT_FLOAT_EQ(PZPointSegmentDistanceSquared(b, b, PZVector(2, 3, 4)), 25.0f);
}

// ---- frame alignment ---------------------------------------------------------------------

TEST(GeometryMath, AlignIdenticalFramesGivesIdentityPlusTranslation)
{
    PZMatrix4 m(9.0f);
    EXPECT_TRUE(PZAlignFrames(PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_X, PZ_VECTOR_Y, nullptr, nullptr, &m));
    EXPECT_TRUE(m.IsIdentity());

    const PZVector from(1, 2, 3), to(-1, 0, 5);
    PZAlignFrames(PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_X, PZ_VECTOR_Y, &from, &to, &m);
    PZVector p = from;
    p.TransformPoint(m);
    ExpectNear(p, to);
    PZVector dir = PZ_VECTOR_Z;
    dir.TransformDirection(m);
    ExpectNear(dir, PZ_VECTOR_Z);
}

TEST(GeometryMath, AlignFramesCarriesBothDirectionsAndThePoint)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto frame = [&](PZVector* d1, PZVector* d2) {
        *d1 = PZVector(u(rng), u(rng), u(rng)).GetNormalized();
        *d2 = PZVector(u(rng), u(rng), u(rng));
        d2->MakeOrthogonalTo(*d1);
        d2->Normalize();
    };
    for (int i = 0; i < 50; ++i)
    {
        PZVector d1, d2, e1, e2;
        frame(&d1, &d2);
        frame(&e1, &e2);
        const PZVector from(u(rng), u(rng), u(rng)), to(u(rng), u(rng), u(rng));
        PZMatrix4 m;
        ASSERT_TRUE(PZAlignFrames(d1, d2, e1, e2, &from, &to, &m));
        PZVector a = d1, b = d2, p = from;
        a.TransformDirection(m);
        b.TransformDirection(m);
        p.TransformPoint(m);
        ExpectNear(a, e1, 1e-4f);
        ExpectNear(b, e2, 1e-4f);
        ExpectNear(p, to, 1e-4f);
        EXPECT_NEAR(m.GetDeterminant(), 1.0, 1e-4);
    }
}

TEST(GeometryMath, AlignOppositePrimariesTurnsAboutTheTargetSecondary)
{
    PZMatrix4 m;
    PZAlignFrames(PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_NEG_X, PZ_VECTOR_Y, nullptr, nullptr, &m);
    PZVector x = PZ_VECTOR_X, y = PZ_VECTOR_Y, z = PZ_VECTOR_Z;
    x.TransformDirection(m);
    y.TransformDirection(m);
    z.TransformDirection(m);
    ExpectNear(x, PZ_VECTOR_NEG_X);
    ExpectNear(y, PZ_VECTOR_Y);
    ExpectNear(z, PZ_VECTOR_NEG_Z);   // a half turn about Y, not a mirror
}

// ---- symmetric 2x2 -----------------------------------------------------------------------

TEST(GeometryMath, SymmetricEigen2DirectionsBelongToTheirValues)
{
    const struct { double a, b, d; double larger, smaller; } cases[] = {
        {5, 0, 2, 5, 2},      // diagonal, first element larger: directions must not swap
        {2, 0, 5, 5, 2},      // diagonal, second element larger
        {3, 0, 3, 3, 3},
        {2, 1, 2, 3, 1},
        {4, -2, 1, 5, 0},
        {-1, 3, 2, 0.5 + std::sqrt(45.0) / 2, 0.5 - std::sqrt(45.0) / 2},
    };
    for (const auto& c : cases)
    {
        double v1 = 0, v2 = 0;
        PZVector d1(9, 9, 9), d2(9, 9, 9);
        PZSymmetricEigen2(c.a, c.b, c.b, c.d, &v1, &v2, &d1, &d2);
        EXPECT_NEAR(v1, c.larger, 1e-12);
        EXPECT_NEAR(v2, c.smaller, 1e-12);
        EXPECT_EQ(d1.z, 0.0f);
        EXPECT_EQ(d2.z, 0.0f);
        EXPECT_NEAR(d1.GetLength(), 1.0f, 1e-6f);
        EXPECT_NEAR(d2.GetLength(), 1.0f, 1e-6f);
        const std::array<std::array<double, 3>, 3> m = {{{c.a, c.b, 0}, {c.b, c.d, 0}, {0, 0, 0}}};
        EXPECT_LT(EigenResidual(m, d1, v1), 1e-6) << c.a << " " << c.b << " " << c.d;
        EXPECT_LT(EigenResidual(m, d2, v2), 1e-6) << c.a << " " << c.b << " " << c.d;
    }
    double v1 = 7;
    PZSymmetricEigen2(1, 0, 0, 2, &v1, nullptr, nullptr, nullptr);   // returns at once
    EXPECT_EQ(v1, 7.0);
    double v2 = 0;
    PZVector d1(9, 9, 9);
    PZSymmetricEigen2(1, 0, 0, 2, &v1, &v2, &d1, nullptr);   // one direction only: none written
    EXPECT_EQ(d1, PZVector(9, 9, 9));
    EXPECT_EQ(v1, 2.0);
}

// ---- segment and sphere ------------------------------------------------------------------

TEST(GeometryMath, SegmentSphereIntersections)
{
    const PZVector centre(0, 0, 0);
    const struct { PZVector p0, p1; bool hit; PZVector point; } cases[] = {
        {PZVector(-5, 0, 0), PZVector(5, 0, 0), true, PZVector(-1, 0, 0)},     // entry point first
        {PZVector(0, 0, 0), PZVector(5, 0, 0), true, PZVector(1, 0, 0)},       // from inside: exit
        {PZVector(-0.5f, 0, 0), PZVector(0.5f, 0, 0), false, PZ_VECTOR_UNDEFINED},   // wholly inside
        {PZVector(-5, 2, 0), PZVector(5, 2, 0), false, PZ_VECTOR_UNDEFINED},   // misses
        {PZVector(3, 0, 0), PZVector(3, 0, 0), false, PZ_VECTOR_UNDEFINED},    // zero length
        {PZVector(-5, 0, 0), PZVector(-2, 0, 0), false, PZ_VECTOR_UNDEFINED},  // stops short
    };
    for (const auto& c : cases)
    {
        PZVector out(7, 7, 7);
        EXPECT_EQ(PZIntersectSegmentSphere(c.p0, c.p1, centre, 1.0f, &out), c.hit);
        if (c.hit)
            ExpectNear(out, c.point);
        else
            EXPECT_TRUE(out.IsUndefined());

        PZVectorD outD(7, 7, 7);
        EXPECT_EQ(PZIntersectSegmentSphere(PZVectorD(c.p0), PZVectorD(c.p1), PZVectorD(centre), 1.0, &outD), c.hit);
        EXPECT_EQ(outD.IsUndefined(), !c.hit);
    }
}

// ---- inverse-distance interpolation ------------------------------------------------------

TEST(GeometryMath, InverseDistanceWeights)
{
    const PZVector coords[] = {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(-2, 0, 0)};
    const float scalars[] = {100, 10, 20};
    const PZVector vectors[] = {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 1, 0)};
    const int nodes[] = {1, 2};   // at distances 1 and 2 from the origin
    const PZVector origin;
    float s = 0;
    PZVector v;
    PZInverseDistanceInterpolate(coords, nodes, 2, scalars, vectors, 1, &origin, &s, &v);
    EXPECT_NEAR(s, 0.8f * 10 + 0.2f * 20, 1e-5f);
    ExpectNear(v, PZVector(0.8f, 0.2f, 0));
    PZInverseDistanceInterpolate(coords, nodes, 2, scalars, vectors, 2, &origin, &s, &v);
    EXPECT_NEAR(s, (16.0f * 10 + 20) / 17, 1e-5f);
    ExpectNear(v, PZVector(16.0f / 17, 1.0f / 17, 0));

    const int withOrigin[] = {1, 0, 2};   // the point sits on node 0
    PZInverseDistanceInterpolate(coords, withOrigin, 3, scalars, vectors, 1, &origin, &s, &v);
    EXPECT_EQ(s, 100.0f);
    EXPECT_EQ(v, PZVector(0, 0, 0));

    s = 5;
    PZInverseDistanceInterpolate(coords, nodes, 2, nullptr, vectors, 1, &origin, &s, nullptr);
    EXPECT_EQ(s, 0.0f);   // output reset, no scalars to weigh
    s = 5;
    PZInverseDistanceInterpolate(nullptr, nodes, 2, scalars, vectors, 1, &origin, &s, &v);
    EXPECT_EQ(s, 5.0f);   // nothing written without coordinates
}

TEST(GeometryMath, InverseDistanceUsesAtMostSixteenNodes)
{
    PZVector coords[20];
    float scalars[20];
    int nodes[20];
    for (int i = 0; i < 20; ++i)
    {
        coords[i] = PZVector(static_cast<float>(i + 1), 0, 0);
        scalars[i] = i < 16 ? 1.0f : 1000.0f;
        nodes[i] = i;
    }
    const PZVector origin;
    float s = 0;
    PZInverseDistanceInterpolate(coords, nodes, 20, scalars, nullptr, 1, &origin, &s, nullptr);
    EXPECT_NEAR(s, 1.0f, 1e-5f);
}

// ---- tensors -----------------------------------------------------------------------------

class RandomTensors : public ::testing::Test
{
protected:
    std::mt19937 rng{424242};
    std::uniform_real_distribution<float> u{-100.0f, 100.0f};
};

TEST_F(RandomTensors, PrincipalValuesAndDirectionsMatchAJacobiSolver)
{
    for (int n = 0; n < 500; ++n)
    {
        float c[6];
        for (float& x : c)
            x = u(rng);
        const auto a = TensorMatrix(c);
        const Eigen3 reference = Jacobi(a);
        PZVector values;
        PZVector dirs[3];
        const float first = PZPrincipalValues(c, 6, 0, &values, dirs);
        const double scale = std::max({std::fabs(reference.values[0]), std::fabs(reference.values[2]), 1.0});

        EXPECT_EQ(first, values.x);
        EXPECT_EQ(PZPrincipalValues(c, 6, 2, nullptr, nullptr), values.z);
        EXPECT_GE(values.x, values.y);
        EXPECT_GE(values.y, values.z);
        const float got[3] = {values.x, values.y, values.z};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(got[i], reference.values[i], 1e-5 * scale) << "tensor " << n << " value " << i;
            EXPECT_LT(EigenResidual(a, dirs[i], got[i]), 1e-4) << "tensor " << n << " direction " << i;
            EXPECT_NEAR(dirs[i].GetLength(), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(dirs[0].Dot(dirs[1]), 0.0, 1e-4);
        EXPECT_NEAR(dirs[1].Dot(dirs[2]), 0.0, 1e-4);
        EXPECT_NEAR(dirs[2].Dot(dirs[0]), 0.0, 1e-4);

        const double s1 = reference.values[0], s2 = reference.values[1], s3 = reference.values[2];
        const double vonMises = std::sqrt(0.5 * ((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s3 - s1) * (s3 - s1)));
        EXPECT_NEAR(PZVonMises(c, 6), vonMises, 1e-5 * scale);
    }
}

TEST_F(RandomTensors, PlaneTensorDirectionsBelongToTheirValues)
{
    std::vector<std::array<float, 3>> samples = {{5, 2, 0}, {2, 5, 0}, {-3, 4, 0}, {4, -3, 0}, {1, 1, 0}};
    for (int n = 0; n < 200; ++n)
        samples.push_back({u(rng), u(rng), u(rng)});
    for (const auto& s : samples)
    {
        const float c[6] = {s[0], s[1], 0, s[2], 0, 0};
        const auto a = TensorMatrix(c);
        const Eigen3 reference = Jacobi(a);
        PZVector values(9, 9, 9);
        PZVector dirs[3] = {PZVector(9, 9, 9), PZVector(9, 9, 9), PZVector(9, 9, 9)};
        PZPrincipalValues(s.data(), 3, 0, &values, dirs);
        EXPECT_EQ(values.z, 9.0f);                 // two values only for three components
        EXPECT_EQ(dirs[2], PZVector(9, 9, 9));     // two directions only
        EXPECT_GE(values.x, values.y);
        // the in-plane values are the reference values without the out-of-plane zero
        std::vector<double> inPlane(reference.values.begin(), reference.values.end());
        const auto zero = std::min_element(inPlane.begin(), inPlane.end(),
                                           [](double p, double q) { return std::fabs(p) < std::fabs(q); });
        inPlane.erase(zero);
        const double scale = std::max({std::fabs(inPlane[0]), std::fabs(inPlane[1]), 1.0});
        EXPECT_NEAR(values.x, inPlane[0], 1e-5 * scale);
        EXPECT_NEAR(values.y, inPlane[1], 1e-5 * scale);
        EXPECT_LT(EigenResidual(a, dirs[0], values.x), 1e-4) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_LT(EigenResidual(a, dirs[1], values.y), 1e-4) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_NEAR(dirs[0].Dot(dirs[1]), 0.0, 1e-5);

        const double vonMises = std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
        EXPECT_NEAR(PZVonMises(s.data(), 3), vonMises, 1e-5 * scale);
        EXPECT_NEAR(PZVonMises(c, 6), vonMises, 1e-5 * scale);
    }
}

TEST(GeometryMath, PrincipalValuesEdgeCases)
{
    PZVector values;
    PZVector dirs[3];
    const float diagonal[6] = {1, 2, 3, 0, 0, 0};
    EXPECT_FLOAT_EQ(PZPrincipalValues(diagonal, 6, 0, &values, dirs), 3.0f);
    ExpectNear(values, PZVector(3, 2, 1));
    ExpectNear(dirs[0], PZ_VECTOR_Z);   // up to sign
    EXPECT_NEAR(std::fabs(dirs[1].y), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(dirs[2].x), 1.0f, 1e-5f);

    const float uniaxial[6] = {5, 0, 0, 0, 0, 0};   // a plane state
    EXPECT_FLOAT_EQ(PZPrincipalValues(uniaxial, 6, 0, &values, nullptr), 5.0f);
    EXPECT_NEAR(values.y, 0.0f, 1e-5f);
    EXPECT_EQ(values.z, 0.0f);

    const float plane[3] = {1, 1, 0};
    EXPECT_FLOAT_EQ(PZPrincipalValues(plane, 3, 1, &values, nullptr), 1.0f);
    ExpectNear(values, PZVector(1, 1, 0));
    EXPECT_EQ(PZPrincipalValues(plane, 3, 2, nullptr, nullptr), FLT_MAX);   // no third value in a plane
    EXPECT_EQ(PZPrincipalValues(plane, 3, 3, nullptr, nullptr), FLT_MAX);

    const float undefinedComponent[6] = {1, 2, 3, 0, 3.0e38f, 0};
    values = PZVector(7, 7, 7);
    EXPECT_EQ(PZPrincipalValues(undefinedComponent, 6, 0, &values, dirs), FLT_MAX);
    EXPECT_EQ(values, PZVector(7, 7, 7));   // nothing written
    EXPECT_EQ(PZVonMises(undefinedComponent, 6), FLT_MAX);

    const float zeros[6] = {0, 0, 0, 0, 0, 0};
    dirs[0] = dirs[1] = dirs[2] = PZVector(7, 7, 7);
    EXPECT_EQ(PZPrincipalValues(zeros, 6, 0, &values, dirs), 0.0f);
    EXPECT_EQ(values, PZ_VECTOR_ZERO);
    for (const PZVector& d : dirs)
        EXPECT_EQ(d, PZ_VECTOR_ZERO);

    // a hydrostatic tensor rounds the second invariant below zero: no NaN
    const float hydrostatic[6] = {0.1f, 0.1f, 0.1f, 0, 0, 0};
    PZPrincipalValues(hydrostatic, 6, 0, &values, nullptr);
    ExpectNear(values, PZVector(0.1f, 0.1f, 0.1f), 1e-6f);
    EXPECT_NEAR(PZVonMises(hydrostatic, 6), 0.0f, 1e-6f);

    // only six- or three-component tensors are read
    EXPECT_EQ(PZPrincipalValues(diagonal, 4, 0, &values, nullptr), FLT_MAX);
    EXPECT_EQ(PZVonMises(diagonal, 5), FLT_MAX);
}

TEST(GeometryMath, CofactorsAndEigenvector3)
{
    const double m[9] = {1, 2, 3, 0, 4, 5, 1, 0, 6};
    double c[9];
    PZMatrix3Cofactors(m, c);
    const double expected[9] = {24, 5, -4, -12, 3, 2, -2, -5, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(c[i], expected[i]) << i;
    double same[9];
    PZMatrix3Copy(m, same);
    PZMatrix3Cofactors(same, same);   // in place
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(same[i], expected[i]);

    const double s[9] = {2, 1, 0, 1, 2, 0, 0, 0, 5};   // eigenvalues 3, 1, 5
    double v[3];
    ASSERT_TRUE(PZEigenvector3(s, 3, v));
    EXPECT_NEAR(v[0], v[1], 1e-12);
    EXPECT_NEAR(v[2], 0, 1e-12);
    ASSERT_TRUE(PZEigenvector3(s, 1, v));
    EXPECT_NEAR(v[0], -v[1], 1e-12);

    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};   // triple eigenvalue: no single vector
    EXPECT_FALSE(PZEigenvector3(identity, 1, v));
}

} // namespace
