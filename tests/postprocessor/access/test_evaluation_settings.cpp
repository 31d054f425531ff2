#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroTensor.h"

#include "API/core/PZOTypes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

PZYarroEvaluationSettings WithKind(int kind, float phase = 0.0f)
{
    PZYarroEvaluationSettings settings;
    settings.linearKind = kind;
    settings.phase = phase;
    return settings;
}

TEST(EvaluationSettings, Defaults)
{
    const PZYarroEvaluationSettings s;
    EXPECT_EQ(s.linearKind, 0);
    EXPECT_EQ(s.nonLinearKind, 0);
    EXPECT_EQ(s.vectorKind, 0);
    EXPECT_EQ(s.phase, 0.0f);
    EXPECT_EQ(s.scanStep, 3.1415927f * 0.0555555559694767f);
    EXPECT_NEAR(s.scanStep, 10.0 * M_PI / 180.0, 1e-6);
    EXPECT_EQ(s.coordinateDeviation, 3.1415927f * 0.027777778f);
    EXPECT_EQ(s.thicknessDeviation, 10.0f);
    EXPECT_EQ(s.rotationAngle, 3.1415927f * -0.5f);
    EXPECT_EQ(s.axis, PZVector(0, 1, 0));
    EXPECT_TRUE(s.axisIsNewX);
    EXPECT_TRUE(s.rotateByAngle);
    EXPECT_FALSE(s.rotationActive);
    EXPECT_FALSE(s.axisUntransformed);
    EXPECT_FALSE(s.scalePrincipalVectors);

    PZYarroEvaluationSettings changed;
    changed.SetShell(1, 3);
    changed.SetRotationByAngle(0.5f);
    PZYarroEvaluationSettings copy;
    copy.Copy(changed);
    EXPECT_EQ(copy.shellSurface, 1);
    EXPECT_EQ(copy.shellLayer, 3);
    EXPECT_TRUE(copy.rotationActive);
    copy.Init();
    EXPECT_EQ(copy.shellLayer, 0);
    EXPECT_FALSE(copy.rotationActive);
}

TEST(EvaluationSettings, SettersLimitWhatTheyStore)
{
    PZYarroEvaluationSettings s;
    struct Row
    {
        float given, stored;
    };
    const Row steps[] = {{0.0f, 0.1f}, {0.05f, 0.1f}, {-20.0f, 20.0f}, {400.0f, 360.0f}, {360.0f, 360.0f}};
    for (const Row& row : steps)
    {
        EXPECT_EQ(s.SetScanStepDegrees(row.given), row.stored);
        EXPECT_FLOAT_EQ(s.scanStep, row.stored * 3.1415927f / 180.0f);
    }
    const Row deviations[] = {{-200.0f, 180.0f}, {5.0f, 5.0f}, {0.0f, 0.0f}};
    for (const Row& row : deviations)
    {
        EXPECT_EQ(s.SetCoordinateDeviationDegrees(row.given), row.stored);
        EXPECT_FLOAT_EQ(s.coordinateDeviation, row.stored * 3.1415927f / 180.0f);
    }
    EXPECT_EQ(s.SetThicknessDeviation(25.0f), 25.0f);
    EXPECT_EQ(s.thicknessDeviation, 25.0f);

    s.SetRotationTowardsAxis(PZVector(1, 2, 3), false, true);
    EXPECT_TRUE(s.rotationActive);
    EXPECT_FALSE(s.rotateByAngle);
    EXPECT_FALSE(s.axisIsNewX);
    EXPECT_TRUE(s.axisUntransformed);
    EXPECT_EQ(s.axis, PZVector(1, 2, 3));
    s.SetRotationByAngle(1.5707963f);
    EXPECT_TRUE(s.rotateByAngle);
    EXPECT_EQ(s.rotationAngle, 1.5707963f);
    s.ClearRotation();
    EXPECT_FALSE(s.rotationActive);

    float step = 0.0f;
    ClampScanStep(&step);
    EXPECT_EQ(step, 3.1415927f * 0.00055555557f);
    step = 1.0f;
    ClampScanStep(&step);
    EXPECT_EQ(step, 1.0f);
    ClampScanStep(nullptr);
}

// The kind goes to the shown component's slot and to every other slot that accepts it.
TEST(EvaluationSettings, EvaluationKindFansOut)
{
    using K = PZYarroKindClass;
    struct Row
    {
        int kind;
        K shown;
        int linear, nonLinear, vector;   // -1: unchanged (the slot starts at 99)
    };
    const Row rows[] = {
        {0, K::kLinear, 0, 0, -1},     {1, K::kLinear, 1, -1, 1},   {2, K::kNonLinear, 2, 2, 2},
        {3, K::kVector, 3, -1, 3},     {4, K::kVector, 4, -1, 4},   {4, K::kNonLinear, 4, 4, -1},
        {5, K::kLinear, 5, 5, 5},      {6, K::kVector, -1, 6, 6},   {7, K::kLinear, 7, -1, -1},
        {8, K::kNonLinear, -1, 8, -1}, {12, K::kVector, -1, -1, 12}, {0, K::kVector, 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        PZYarroEvaluationSettings s;
        s.linearKind = s.nonLinearKind = s.vectorKind = 99;
        s.phase = 0.25f;
        s.SetEvaluation(row.kind, row.shown, nullptr);
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(s.linearKind, row.linear < 0 ? 99 : row.linear);
        EXPECT_EQ(s.nonLinearKind, row.nonLinear < 0 ? 99 : row.nonLinear);
        EXPECT_EQ(s.vectorKind, row.vector < 0 ? 99 : row.vector);
        EXPECT_EQ(s.phase, 0.25f);
    }
    PZYarroEvaluationSettings s;
    const float angle = 90.0f;
    s.SetEvaluation(0, K::kLinear, &angle);
    EXPECT_FLOAT_EQ(s.phase, 3.1415927f / 2.0f);
    s.SetEvaluation(1, K::kLinear, &angle);   // only kind 0 takes the angle
    EXPECT_FLOAT_EQ(s.phase, 3.1415927f / 2.0f);

    // The kind a component is evaluated with.
    s.linearKind = 1;
    s.nonLinearKind = 2;
    s.vectorKind = 3;
    EXPECT_EQ(s.GetKindForComponent(7, 39), 3);
    EXPECT_EQ(s.GetKindForComponent(7, -1), 3);
    EXPECT_EQ(s.GetKindForComponent(7, 40), 1);
    EXPECT_EQ(s.GetKindForComponent(1, 12), 2);
    EXPECT_EQ(s.GetKindForComponent(1, 6), 1);
}

TEST(ComplexEvaluation, EdgeTable)
{
    struct Row
    {
        float re, im;
        int kind;
        float expected;
    };
    const Row rows[] = {
        {1, 0, 4, 0},   {1, 0, 6, 360}, {0, 1, 4, 90},   {0, 1, 6, 270}, {-1, 0, 4, 180}, {-1, 0, 6, 180},
        {0, 0, 4, 0},   {0, 0, 6, 0},   {0, -1, 4, 270}, {0, -1, 6, 90}, {0, 0, 11, 0},   {0, 1, 11, 90},
        {0, -1, 11, 270}, {0, 0, 12, 0}, {0, 1, 12, 0},  {0, -1, 12, 180}, {3, 4, 1, 5},  {3, 4, 8, -5},
        {3, 4, 9, 0},   {3, 4, 2, 3},   {3, 4, 3, 4},    {3, 4, 5, 5},   {3, 4, 7, 5},
    };
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(EvaluateComplex(row.re, row.im, WithKind(row.kind)), row.expected)
            << row.re << " " << row.im << " kind " << row.kind;
    EXPECT_FLOAT_EQ(EvaluateComplex(2, 3, WithKind(0, 3.1415927f / 2.0f)), -3.0f);
    EXPECT_EQ(EvaluateComplex(2, 3, WithKind(13)), FLT_MAX);
    EXPECT_EQ(EvaluateComplex(2, 3, WithKind(-1)), FLT_MAX);
}

// Every kind in the four quadrants and on the axes, against the angle of the complex number:
// the phase shift is that angle, the phase of the maximum its negative, the phase of the
// minimum that plus 180 degrees, the phase of the smallest magnitude 90 degrees minus it, each
// brought into 0..360.
TEST(ComplexEvaluation, QuadrantsAndAxes)
{
    const float points[][2] = {{3, 4}, {-3, 4}, {-3, -4}, {3, -4}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}};
    for (const auto& p : points)
    {
        const double re = p[0], im = p[1];
        const double angle = std::atan2(im, re) * 180.0 / M_PI;
        auto wrap = [](double d) { return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0); };
        const double magnitude = std::hypot(re, im);
        double maxPhase = wrap(-angle);
        if (re > 0 && im == 0)
            maxPhase = 360.0;   // a positive real number peaks at the end of the cycle
        const double expected[13] = {
            re * std::cos(0.7) - im * std::sin(0.7), magnitude, re, im, wrap(angle), magnitude, maxPhase,
            magnitude, -magnitude, 0.0, maxPhase, wrap(180.0 - angle), wrap(90.0 - angle)};
        for (int kind = 0; kind < 13; ++kind)
            EXPECT_NEAR(EvaluateComplex(p[0], p[1], WithKind(kind, 0.7f)), expected[kind], 2e-4)
                << re << " " << im << " kind " << kind;
    }
}

TEST(ComplexEvaluation, TensorComponentsAndNodalVectors)
{
    PZYarroEvaluationSettings s;
    // Direct components of each tensor attribute, real and complex.
    const float real[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(EvaluateTensorComponent(0, 3, real, 1, s), 4.0f);
    EXPECT_EQ(EvaluateTensorComponent(1, 11, real, 1, s), 6.0f);
    EXPECT_EQ(EvaluateTensorComponent(4, 21, real, 1, s), 6.0f);
    EXPECT_EQ(EvaluateTensorComponent(6, 38, real, 1, s), 8.0f);
    EXPECT_EQ(EvaluateTensorComponent(6, 39, real, 1, s), FLT_MAX);
    EXPECT_EQ(EvaluateTensorComponent(7, 40, real, 1, s), FLT_MAX);
    const float complex[12] = {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.linearKind = 1;
    EXPECT_FLOAT_EQ(EvaluateTensorComponent(1, 6, complex, 2, s), 5.0f);
    // Derived components go through the tensor: uniaxial 100 has von Mises 100, P1 100.
    const float uniaxial[6] = {100, 0, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(EvaluateTensorComponent(1, 12, uniaxial, 1, s), 100.0f);
    EXPECT_FLOAT_EQ(EvaluateTensorComponent(2, 13, uniaxial, 1, s), 100.0f);
    EXPECT_FLOAT_EQ(EvaluateTensorComponent(3, 89, uniaxial, 1, s), 100.0f);
    EXPECT_EQ(EvaluateTensorComponent(2, 15, uniaxial, 1, s), 0.0f);

    // A real node: the value is a component or the translation's length, turned by the matrix.
    const float node[6] = {3, 4, 0, 1, 2, 3};
    float value = 0;
    PZVector vector;
    EvaluateNodalVector(node, -1, 1, s, nullptr, &value, &vector);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(vector, PZVector(3, 4, 0));
    EvaluateNodalVector(node, 4, 1, s, nullptr, &value, nullptr);
    EXPECT_EQ(value, 2.0f);
    PZMatrix4 swap;   // x -> y, y -> x
    swap.m[1] = swap.m[4] = swap.m[10] = swap.m[15] = 1.0f;
    EvaluateNodalVector(node, 0, 1, s, &swap, &value, &vector);
    EXPECT_EQ(value, 4.0f);
    EvaluateNodalVector(node, 3, 1, s, &swap, &value, &vector);
    EXPECT_EQ(value, 2.0f);

    // A complex node's single component by the linear kind; the phase shift gives no vector.
    const float complexNode[12] = {3, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    s.linearKind = 1;
    EvaluateNodalVector(complexNode, 0, 2, s, nullptr, &value, &vector);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FLOAT_EQ(vector.y, 1.0f);
    s.linearKind = 4;
    EvaluateNodalVector(complexNode, 1, 2, s, nullptr, &value, &vector);
    EXPECT_FLOAT_EQ(value, 90.0f);
    EXPECT_EQ(vector, PZVector());
    // The ALL value by the vector kind: 4 gives nothing, 1 the length of the magnitudes.
    s.vectorKind = 4;
    EvaluateNodalVector(complexNode, -1, 2, s, nullptr, &value, &vector);
    EXPECT_EQ(value, 0.0f);
    s.vectorKind = 1;
    EvaluateNodalVector(complexNode, -1, 2, s, nullptr, &value, &vector);
    EXPECT_FLOAT_EQ(value, std::sqrt(26.0f));
}

// Scans: a step below 0.1 degree scans as 0.1 degree, and a phase result is a multiple of the
// step.
TEST(ComplexEvaluation, ScanSteps)
{
    const float values[12] = {100, 30, 20, -60, 5, 7, 10, 40, 0, 3, -8, 2};
    PZYarroTensor tensor;
    tensor.Set(values, 2);
    for (int kind : {5, 6, 7, 8, 9, 10, 11, 12})
    {
        PZYarroEvaluationSettings s;
        s.nonLinearKind = kind;
        s.vectorKind = kind;
        s.SetScanStepDegrees(0.1f);
        const float reference = tensor.EvaluateP1(s);
        float referenceNode = 0;
        EvaluateNodalVector(values, -1, 2, s, nullptr, &referenceNode, nullptr);
        for (float tooSmall : {0.0f, 3.1415927f * 0.05f / 180.0f})
        {
            s.scanStep = tooSmall;
            EXPECT_EQ(tensor.EvaluateP1(s), reference) << kind;
            float node = 0;
            EvaluateNodalVector(values, -1, 2, s, nullptr, &node, nullptr);
            EXPECT_EQ(node, referenceNode) << kind;
        }
    }
    // Phases add up in single precision: over the 51 steps of 7 degrees the grid stays exact
    // to well within a thousandth of a step.
    for (float stepDegrees : {10.0f, 7.0f})
    {
        PZYarroEvaluationSettings s;
        s.SetScanStepDegrees(stepDegrees);
        s.nonLinearKind = 6;
        const float phase = tensor.EvaluateVonMises(s);
        EXPECT_GE(phase, 0.0f);
        EXPECT_LE(phase, 360.0f);
        const float steps = phase / stepDegrees;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << stepDegrees;
    }
    // A step beyond the whole cycle evaluates phase 0 only.
    PZYarroEvaluationSettings s;
    s.scanStep = 7.0f;
    s.nonLinearKind = 6;
    EXPECT_EQ(tensor.EvaluateP1(s), 0.0f);
    s.nonLinearKind = 5;
    EXPECT_EQ(tensor.EvaluateP1(s), tensor.AtPhase(0.0f).EvaluateP1(PZYarroEvaluationSettings()));
    // Kinds without a scan criterion give the undefined value.
    s.nonLinearKind = 2;
    EXPECT_EQ(tensor.EvaluateP1(s), FLT_MAX);
}

TEST(EvaluationSettings, RotatedElementAxes)
{
    const PZVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    PZMatrix4 identity;
    identity.SetIdentity();
    PZYarroEvaluationSettings s;
    PZVector rx, ry, rz;
    // Turning by +90 degrees about the normal carries x onto y.
    s.SetRotationByAngle(3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(s.RotateElementAxes(x, y, z, identity, &rx, &ry, &rz), 3.1415927f / 2.0f);
    EXPECT_NEAR(rx.y, 1.0f, 1e-6);
    EXPECT_NEAR(ry.x, -1.0f, 1e-6);
    EXPECT_NEAR(rz.z, 1.0f, 1e-6);
    // Towards an axis: the new X is the axis' projection into the element plane.
    s.SetRotationTowardsAxis(PZVector(1, -1, 5), true, true);
    EXPECT_NEAR(s.RotateElementAxes(x, y, z, identity, &rx, nullptr, nullptr), -3.1415927f / 4.0f, 1e-6);
    EXPECT_NEAR(rx.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(rx.y, -std::sqrt(0.5f), 1e-6);
    // An axis along the normal gives no direction in the plane: angle 0, axes unchanged.
    for (bool newX : {true, false})
    {
        s.SetRotationTowardsAxis(PZVector(0, 0, 2), newX, true);
        EXPECT_EQ(s.RotateElementAxes(x, y, z, identity, &rx, &ry, &rz), 0.0f);
        EXPECT_NEAR(rx.x, 1.0f, 1e-6);
        EXPECT_NEAR(ry.y, 1.0f, 1e-6);
    }

    PZMatrix4 matrix;
    PZYarroEvaluationSettings::GetRotationMatrix(nullptr, 0, 0, &matrix);
    EXPECT_TRUE(matrix.IsIdentity());
    const float angles[2] = {0.0f, 3.1415927f / 2.0f};
    // The tensor of the point in the axes turned by +90 degrees (x to y): its XX is the old YY.
    PZYarroEvaluationSettings::GetRotationMatrix(angles, 2, 1, &matrix);
    PZVector v(1, 0, 0);
    v.TransformDirection(matrix);
    EXPECT_NEAR(v.y, -1.0f, 1e-6);
    PZYarroEvaluationSettings::GetRotationMatrix(angles + 1, 1, 7, &matrix);   // one angle serves all
    EXPECT_FALSE(matrix.IsIdentity());
    PZYarroEvaluationSettings::GetRotationMatrix(angles, 2, 2, &matrix);   // past the angles
    EXPECT_TRUE(matrix.IsIdentity());
}

}
