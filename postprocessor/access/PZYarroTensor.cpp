#include "postprocessor/access/PZYarroTensor.h"

#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOTypes.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct Principal
{
    double value[3] = {};
    PZVector direction[3];
};

// Every requested output of the principal-value solution.
void Store(const Principal& p, float* p1, float* p2, float* p3, PZVector* d1, PZVector* d2, PZVector* d3)
{
    float* values[3] = {p1, p2, p3};
    PZVector* directions[3] = {d1, d2, d3};
    for (int i = 0; i < 3; ++i)
    {
        if (values[i])
            *values[i] = float(p.value[i]);
        if (directions[i])
            *directions[i] = p.direction[i];
    }
}

// The trigonometric form of the characteristic cubic: the roots are mean + radius x cos(theta +
// 0, 4pi/3, 2pi/3), theta in [0, pi/3]. Not solved (all roots the mean) for a hydrostatic tensor.
struct Deviatoric
{
    double mean = 0.0;
    double radius = 0.0;
    double theta = 0.0;
    bool solved = false;
};

Deviatoric SolveDeviatoric(double xx, double yy, double zz, double xy, double xz, double yz)
{
    Deviatoric d;
    d.mean = (xx + yy + zz) / 3.0;
    const double dx = xx - d.mean, dy = yy - d.mean, dz = zz - d.mean;
    const double j2 = xy * xy + xz * xz + yz * yz - (dx * dy + dy * dz + dz * dx);
    // J2 is a sum of squares in exact arithmetic: a value that rounding makes zero or negative
    // belongs to a hydrostatic tensor, whose deviatoric roots are all 0.
    if (j2 >= 1e-60)
    {
        const double s = xy * xy * dz + xz * xz * dy + yz * yz * dx - dx * dy * dz - 2.0 * xy * xz * yz;
        const double r = std::clamp(-0.5 * std::sqrt(27.0 / j2) * s / j2, -1.0, 1.0);
        d.theta = std::acos(r) / 3.0;
        d.radius = 2.0 * std::sqrt(j2 / 3.0);
        d.solved = true;
    }
    return d;
}
}

void PZYarroTensor::Set(const float* values, int parts)
{
    m_parts = parts == 2 ? 2 : 1;
    std::memset(m_values, 0, sizeof(m_values));
    std::memcpy(m_values, values, sizeof(float) * 6 * m_parts);
}

void PZYarroTensor::Get(float* values) const
{
    std::memcpy(values, m_values, sizeof(float) * 6 * m_parts);
}

PZYarroTensor PZYarroTensor::AtPhase(float phase) const
{
    if (m_parts == 1)
        return *this;
    const double c = std::cos(double(phase));
    const double s = std::sin(double(phase));
    PZYarroTensor real;
    for (int k = 0; k < 6; ++k)
        real.m_values[k] = float(double(m_values[2 * k]) * c - double(m_values[2 * k + 1]) * s);
    return real;
}

float PZYarroTensor::GetVonMises() const
{
    return YarroVonMises(GetComponent(kXX), GetComponent(kYY), GetComponent(kZZ), GetComponent(kXY),
                         GetComponent(kXZ), GetComponent(kYZ));
}

void PZYarroTensor::GetPrincipal(float* p1, float* p2, float* p3, PZVector* d1, PZVector* d2, PZVector* d3) const
{
    Principal result;
    const float components[6] = {GetComponent(kXX), GetComponent(kYY), GetComponent(kZZ),
                                 GetComponent(kXY), GetComponent(kXZ), GetComponent(kYZ)};
    bool allZero = true;
    for (float c : components)
        allZero = allZero && std::fabs(c) < 1e-30f;
    if (allZero)
    {
        Store(result, p1, p2, p3, d1, d2, d3);
        return;
    }

    const double xx = components[kXX], yy = components[kYY], zz = components[kZZ];
    const double xy = components[kXY], xz = components[kXZ], yz = components[kYZ];
    const Deviatoric d = SolveDeviatoric(xx, yy, zz, xy, xz, yz);
    const double mean = d.mean;
    double roots[3] = {0.0, 0.0, 0.0};
    if (d.solved)
    {
        const double pi = kYarroPi;
        roots[0] = d.radius * std::cos(d.theta);
        roots[1] = d.radius * std::cos(d.theta + pi * 1.3333333333333333);
        roots[2] = d.radius * std::cos(d.theta + pi * 0.6666666666666666);
    }
    double lambda[3] = {roots[0] + mean, roots[1] + mean, roots[2] + mean};
    // The single-precision pi can put a repeated root an ulp above the one before it; the
    // values are P1 >= P2 >= P3 all the same.
    std::sort(lambda, lambda + 3, [](double a, double b) { return a > b; });

    const bool plane = components[kZZ] == 0.0f && components[kXZ] == 0.0f && components[kYZ] == 0.0f;
    if (plane)
    {
        // The out-of-plane value is the one of smallest magnitude; it becomes an exact 0.
        int zero = std::fabs(lambda[1]) < std::fabs(lambda[2]) ? 1 : 2;
        if (std::fabs(lambda[0]) < std::fabs(lambda[zero]))
            zero = 0;
        const int a = zero == 0 ? 1 : 0;
        const int b = zero == 2 ? 1 : 2;
        result.value[0] = std::max(lambda[a], lambda[b]);
        result.value[1] = std::min(lambda[a], lambda[b]);
        result.value[2] = 0.0;
        if (d1 || d2 || d3)
        {
            double v1 = 0.0, v2 = 0.0;
            PZSymmetricEigen2(xx, xy, xy, yy, &v1, &v2, &result.direction[0], &result.direction[1]);
        }
        Store(result, p1, p2, p3, d1, d2, d3);
        return;
    }

    PZVector* directions[3] = {d1, d2, d3};
    const double matrix[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
    for (int i = 0; i < 3; ++i)
    {
        result.value[i] = lambda[i];
        double v[3];
        if (directions[i] && GetEigenvector(matrix, lambda[i], v))
        {
            result.direction[i] = PZVector(float(v[0]), float(v[1]), float(v[2]));
            result.direction[i].Normalize();
        }
    }
    Store(result, p1, p2, p3, d1, d2, d3);
}

void PZYarroTensor::GetLargestPrincipal(float* p1, PZVector* d1) const
{
    const float components[6] = {GetComponent(kXX), GetComponent(kYY), GetComponent(kZZ),
                                 GetComponent(kXY), GetComponent(kXZ), GetComponent(kYZ)};
    bool allZero = true;
    for (float c : components)
        allZero = allZero && std::fabs(c) < 1e-30f;
    // The plane and zero tensors take their own ways through the full solution.
    const bool plane = components[kZZ] == 0.0f && components[kXZ] == 0.0f && components[kYZ] == 0.0f;
    if (allZero || plane)
    {
        GetPrincipal(p1, nullptr, nullptr, d1, nullptr, nullptr);
        return;
    }
    const double xx = components[kXX], yy = components[kYY], zz = components[kZZ];
    const double xy = components[kXY], xz = components[kXZ], yz = components[kYZ];
    const Deviatoric d = SolveDeviatoric(xx, yy, zz, xy, xz, yz);
    double lambda = d.mean;
    if (d.solved)
    {
        // With theta in [0, pi/3] the root at theta + 2pi/3 is never the largest, and the one at
        // theta + 4pi/3 can only be (by rounding) where theta is at pi/3, so the second cosine
        // is taken only near there: the same maximum GetPrincipal sorts first.
        lambda = d.radius * std::cos(d.theta) + d.mean;
        if (d.theta > 1.0)
            lambda = std::max(lambda, d.radius * std::cos(d.theta + kYarroPi * 1.3333333333333333) + d.mean);
    }
    if (p1)
        *p1 = float(lambda);
    if (!d1)
        return;
    *d1 = PZVector(0.0f, 0.0f, 0.0f);
    const double matrix[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
    double v[3];
    if (GetEigenvector(matrix, lambda, v))
    {
        *d1 = PZVector(float(v[0]), float(v[1]), float(v[2]));
        d1->Normalize();
    }
}

float PZYarroTensor::GetDerived(Derived which, PZVector* directions) const
{
    if (which == kVonMises)
        return GetVonMises();
    float values[3];
    if (directions)
        GetPrincipal(&values[0], &values[1], &values[2], &directions[0], &directions[1], &directions[2]);
    else
        GetPrincipal(&values[0], &values[1], &values[2], nullptr, nullptr, nullptr);
    return values[which - kP1];
}

float PZYarroTensor::Evaluate(Derived which, const PZYarroEvaluationSettings& settings, PZVector* directions) const
{
    if (m_parts == 1)
        return GetDerived(which, directions);
    const int kind = settings.nonLinearKind;
    if (kind == 0)
        return AtPhase(settings.phase).GetDerived(which, directions);

    float step = settings.scanStep;
    ClampScanStep(&step);
    float bestPhase = 0.0f;
    float best = AtPhase(0.0f).GetDerived(which, directions);
    PZVector candidate[3];
    float phase = 0.0f;
    while (AdvanceScanPhase(&phase, step, true))
    {
        const float value = AtPhase(phase).GetDerived(which, directions ? candidate : nullptr);
        if (!ReplacesScanBest(kind, value, best))
            continue;
        best = value;
        bestPhase = phase;
        if (directions)
            std::copy(candidate, candidate + 3, directions);
    }
    switch (kind)
    {
    case 5:
    case 7:
    case 8:
    case 9: return best;
    case 6:
    case 10:
    case 11:
    case 12: return YarroRadiansToDegrees(bestPhase);
    default: return PZ_UNDEFINED_FLOAT;
    }
}

float PZYarroTensor::EvaluateVonMises(const PZYarroEvaluationSettings& settings) const
{
    return Evaluate(kVonMises, settings, nullptr);
}

float PZYarroTensor::EvaluateP1(const PZYarroEvaluationSettings& settings, PZVector* directions) const
{
    return Evaluate(kP1, settings, directions);
}

float PZYarroTensor::EvaluateP2(const PZYarroEvaluationSettings& settings, PZVector* directions) const
{
    return Evaluate(kP2, settings, directions);
}

float PZYarroTensor::EvaluateP3(const PZYarroEvaluationSettings& settings, PZVector* directions) const
{
    return Evaluate(kP3, settings, directions);
}

void TransformTensor(PZYarroTensor& tensor, const PZMatrix4& matrix)
{
    // Only the rotation block of P enters P-transposed x M x P: M is 0 outside its 3x3 block.
    double p[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p[i][j] = matrix.m[4 * i + j];
    constexpr int kIndex[3][3] = {{PZYarroTensor::kXX, PZYarroTensor::kXY, PZYarroTensor::kXZ},
                                  {PZYarroTensor::kXY, PZYarroTensor::kYY, PZYarroTensor::kYZ},
                                  {PZYarroTensor::kXZ, PZYarroTensor::kYZ, PZYarroTensor::kZZ}};
    for (int part = 0; part < tensor.GetParts(); ++part)
    {
        double m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = tensor.GetComponent(kIndex[i][j], part);
        double mp[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mp[i][j] = m[i][0] * p[0][j] + m[i][1] * p[1][j] + m[i][2] * p[2][j];
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j)
            {
                const double v = p[0][i] * mp[0][j] + p[1][i] * mp[1][j] + p[2][i] * mp[2][j];
                tensor.SetComponent(kIndex[i][j], part, float(v));
            }
    }
}

bool GetEigenvector(const double* matrix, double eigenvalue, double* vector)
{
    // The core's solver picks the largest cofactor (first on ties) and sets that column's
    // component to 1, exactly the vector asked for here.
    return PZEigenvector3(matrix, eigenvalue, vector);
}
