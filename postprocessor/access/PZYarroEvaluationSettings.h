// How a viewport turns complex (frequency-domain) results into the one real number per component
// the user sees: the evaluation settings record with its three evaluation kinds (linear
// components, tensor-derived components, vector results), phase angle, scan step, the node
// averaging limits, shell surface and layer and the user's rotation of element axes; the scalar
// evaluation of one (real, imaginary) pair, of tensor components and of nodal vectors under the
// settings, including the phase scans for extremes over a cycle.
//
// Numbers follow the single-precision inputs and constants (pi is 3.1415927f) with the arithmetic
// in double; comparisons with 0 are exact. Stateless apart from the record; a scan costs one
// evaluation per step (36 at the default 10 degrees, 3600 at the smallest 0.1 degree).
#pragma once

#include "API/core/PZOMatrix.h"

// The single-precision pi every angle of the results model is formed with.
constexpr float kYarroPi = 3.1415927f;

// Which of the three kinds of the settings a component is evaluated with.
enum class PZYarroKindClass
{
    kLinear,
    kNonLinear,
    kVector,
};

struct PZYarroEvaluationSettings
{
    int linearKind;              // kind for linear components (EvaluateComplex reads this one)
    int nonLinearKind;           // kind for von Mises and principal values
    int vectorKind;              // kind for vector results
    float phase;                 // radians, used by kind 0
    float scanStep;              // radians, phase step of the scans
    float coordinateDeviation;   // radians: largest angle between element axes averaged at a node
    float thicknessDeviation;    // percent: largest thickness difference averaged at a node
    int shellSurface;            // 0 upper, 1 lower
    int shellLayer;              // layer index from 0
    bool scalePrincipalVectors;  // principal direction vectors get the principal value's length
    bool rotationActive;         // element axes are rotated
    float rotationAngle;         // radians, about the element normal
    PZVector axis;               // the vector the chosen element axis is turned towards
    bool axisIsNewX;             // the axis gives the new X (else the new Y)
    bool rotateByAngle;          // rotate by the angle (else towards the axis)
    bool axisUntransformed;      // the axis is used as given (else turned by the model matrix)

    PZYarroEvaluationSettings() { Init(); }
    void Init();
    void Copy(const PZYarroEvaluationSettings& other) { *this = other; }

    // The class of a component (IsVectorResult, else IsLinearComponent) and the kind it takes.
    static PZYarroKindClass GetKindClass(int attribute, int component);
    int GetKind(PZYarroKindClass kindClass) const;
    int GetKindForComponent(int attribute, int component) const;

    // The setters the result commands call; each returns the value it stored, in the command's
    // unit (degrees for the angles), so the command can report and journal it.
    // |degrees| limited to 0.1 .. 360.
    float SetScanStepDegrees(float degrees);
    // |degrees| limited to 180.
    float SetCoordinateDeviationDegrees(float degrees);
    float SetThicknessDeviation(float percent);
    void SetShell(int surface, int layer);
    // The kind goes to the slot of the shown component's class and to every other slot that
    // accepts it (linear 0..4, non-linear 0, 5, 6, vector 1, 2, 3, 5, 6); kind 0 with an angle
    // (degrees, may be null) also sets the phase.
    void SetEvaluation(int kind, PZYarroKindClass shownClass, const float* angleDegrees);
    void SetRotationByAngle(float radians);
    void SetRotationTowardsAxis(const PZVector& axisVector, bool newX, bool untransformed);
    void ClearRotation() { rotationActive = false; }

    // Turns one element's axes about its normal (z) by the rotation angle or towards the axis
    // vector (turned by the model matrix unless untransformed); the turned axes go to the
    // outputs (any may be null). Returns the angle in radians.
    float RotateElementAxes(const PZVector& x, const PZVector& y, const PZVector& z, const PZMatrix4& model,
                            PZVector* resultX, PZVector* resultY, PZVector* resultZ) const;
    // The matrix that turns a point's local tensors (TransformTensor) into the element axes as
    // RotateElementAxes turned them, by the point's rotation angle about the normal: the
    // identity without angles (or for a point outside them); one angle serves every point.
    static void GetRotationMatrix(const float* angles, int angleCount, int point, PZMatrix4* matrix);
};

// One complex value under the settings' linear kind and phase: value at the phase, magnitude,
// real or imaginary part, phase shift, extremes over a cycle and their phases (degrees). Any
// other kind gives the undefined value.
float EvaluateComplex(float re, float im, const PZYarroEvaluationSettings& settings);
// Raises an angle below 0.1 degree to 0.1 degree; null is ignored.
void ClampScanStep(float* angle);

// One component of a tensor attribute at one result point (values: 6 or 8 components, parts 1
// real, 2 interleaved complex): the stored components of G-STRAIN, G-STRESS, G-FORCE and R-STRESS
// directly, von Mises and principal values of G-STRESS, P-STRESS and PM-STRESS through
// PZYarroTensor (with the three principal directions when asked). Undefined for anything else.
float EvaluateTensorComponent(int attribute, int component, const float* values, int parts,
                              const PZYarroEvaluationSettings& settings, PZVector* directions = nullptr);

// One node's vector (X, Y, Z, RX, RY, RZ, interleaved real and imaginary parts when parts is 2)
// for component -1 (ALL, by the vector kind) or 0..5 (by the linear kind), turned by the matrix
// when given. value: the length (ALL) or the component; vector: the evaluated translation.
void EvaluateNodalVector(const float* values, int component, int parts, const PZYarroEvaluationSettings& settings,
                         const PZMatrix4* matrix, float* value, PZVector* vector);

// Phase (radians) at which the component of one complex source (six pairs) plus the real base
// values (six, may be null) reaches the extreme the linear kind asks for (6, 10, 11, 12).
float GetPhaseOfExtremeSum(const float* sourceValues, int component, const PZYarroEvaluationSettings& settings,
                           const float* baseValues);

// Shared by the phase scans: whether a value replaces the best one so far under a scan kind
// (5 and 6 greater, 7 and 10 larger magnitude, 8 and 11 smaller, 9 and 12 smaller magnitude).
bool ReplacesScanBest(int kind, double value, double best);
// The next phase of a scan: phase + step in single precision. False when the scan ends: the sum
// exceeds 2 pi, tested before rounding when testUnrounded, else after.
bool AdvanceScanPhase(float* phase, float step, bool testUnrounded);
// Radians to degrees (x 180 / pi) in single precision, as results show angles.
float YarroRadiansToDegrees(float radians);
