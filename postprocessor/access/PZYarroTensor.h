// A symmetric 3x3 tensor of one result point (stress, strain or section resultants), real or
// complex, as the results database delivers it: its rotation into another coordinate system,
// its value at a phase angle, and the von Mises value, principal values and principal
// directions derived from it, for a complex tensor at the settings' phase or as the extreme of
// a phase scan.
//
// Components run XX, YY, ZZ, XY, XZ, YZ (the order of SIGXX .. TAUYZ); component k of part p is
// float k x parts + p. A plain value type of 13 words; every operation is O(1) but the scans,
// which cost one principal-value solution per scan step.
#pragma once

#include "API/core/PZOMatrix.h"

#include <algorithm>
#include <cmath>

struct PZYarroEvaluationSettings;

// Von Mises of a real tensor in double precision. Inline so that loops over many points can
// run it side by side; PZYarroTensor::GetVonMises is this of the tensor's real part.
inline float YarroVonMises(double xx, double yy, double zz, double xy, double xz, double yz)
{
    const double sum =
        xx * xx + yy * yy + zz * zz - (zz * (xx + yy) + xx * yy) + 3.0 * (xy * xy + xz * xz + yz * yz);
    // The sum is a square in exact arithmetic; rounding can leave it a hair below 0.
    return float(std::sqrt(std::max(sum, 0.0)));
}

class PZYarroTensor
{
public:
    enum Component
    {
        kXX = 0,
        kYY = 1,
        kZZ = 2,
        kXY = 3,
        kXZ = 4,
        kYZ = 5,
    };

    // Copies 6 x parts floats (parts 1 or 2; anything else counts as 1).
    void Set(const float* values, int parts);
    void Get(float* values) const;
    int GetParts() const { return m_parts; }
    float GetComponent(int component, int part = 0) const { return m_values[component * m_parts + part]; }
    void SetComponent(int component, int part, float value) { m_values[component * m_parts + part] = value; }

    // The real tensor re x cos(phase) - im x sin(phase) per component; a real tensor as it is.
    PZYarroTensor AtPhase(float phase) const;

    // Of the real part. Von Mises in double; principal values P1 >= P2 >= P3 in double with their
    // unit directions (zero where a direction is not determined). A plane state (ZZ, XZ, YZ
    // exactly 0) puts the in-plane values in P1 and P2 and an exact 0 in P3. Every output may
    // be null.
    float GetVonMises() const;
    void GetPrincipal(float* p1, float* p2, float* p3, PZVector* d1, PZVector* d2, PZVector* d3) const;
    // P1 alone (and its direction when d1 is not null), the same value and direction
    // GetPrincipal gives, without solving for the other two.
    void GetLargestPrincipal(float* p1, PZVector* d1) const;

    // The derived value under the settings: of the tensor itself when real, at the phase for
    // the non-linear kind 0, else the extreme (or its phase in degrees) of a phase scan.
    // directions, when given, receives the three principal directions of the value's phase.
    float EvaluateVonMises(const PZYarroEvaluationSettings& settings) const;
    float EvaluateP1(const PZYarroEvaluationSettings& settings, PZVector* directions = nullptr) const;
    float EvaluateP2(const PZYarroEvaluationSettings& settings, PZVector* directions = nullptr) const;
    float EvaluateP3(const PZYarroEvaluationSettings& settings, PZVector* directions = nullptr) const;

private:
    enum Derived
    {
        kVonMises,
        kP1,
        kP2,
        kP3,
    };

    float GetDerived(Derived which, PZVector* directions) const;
    float Evaluate(Derived which, const PZYarroEvaluationSettings& settings, PZVector* directions) const;

    float m_values[12] = {};
    int m_parts = 1;
};

// Rotates the tensor in place: P-transposed x M x P per part, P the rotation part of the matrix
// (rows are the images of the axes; the translation row does not enter).
void TransformTensor(PZYarroTensor& tensor, const PZMatrix4& matrix);

// An eigenvector of the symmetric matrix (nine doubles, row by row) for the eigenvalue: the
// component of the largest cofactor's column is 1. False when the eigenvalue is repeated (the
// cofactors or the pivot vanish).
bool GetEigenvector(const double* matrix, double eigenvalue, double* vector);
