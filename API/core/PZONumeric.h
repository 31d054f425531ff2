// Scalar helpers of the library: the one tolerant float and double equality every class uses,
// zero tests, safe division, squares, powers of two, signs, rounding, interpolation, a quadratic
// solver and the floating-point exception switch.
//
// All functions are stateless and allocate nothing; the comparisons sit in the inner loops of
// array searches and matrix comparisons and cost a few compares and at most one division.
#pragma once

#include "API/core/PZOTypes.h"

// Thresholds of the tolerant comparisons.
constexpr float PZ_FLOAT_ZERO = 1e-30f;
constexpr double PZ_DOUBLE_ZERO = 1e-60;

// Tolerant comparisons. Equal: exactly equal, or one value exactly zero and the other within the
// zero threshold, or the signed ratio of the smaller to the larger magnitude in [0.99999, 1.00001].
bool PZFloatEqual(float a, float b);
bool PZDoubleEqual(double a, double b);
inline bool PZIsZero(float x) { return (x < 0.0f ? -x : x) < PZ_FLOAT_ZERO; }
inline bool PZIsZeroD(double x) { return (x < 0.0 ? -x : x) < PZ_DOUBLE_ZERO; }
inline bool PZFloatLess(float a, float b) { return !PZFloatEqual(a, b) && a < b; }
inline bool PZFloatGreater(float a, float b) { return !PZFloatEqual(a, b) && a > b; }
inline bool PZFloatLessOrEqual(float a, float b) { return !PZFloatGreater(a, b); }
inline bool PZFloatGreaterOrEqual(float a, float b) { return !PZFloatLess(a, b); }
// v is not NaN and lo <= v <= hi.
bool PZIsValidInRange(float v, float lo, float hi);
bool PZIsValidInRange(double v, double lo, double hi);

// a / b, or FLT_MAX (DBL_MAX) when b is exactly 0.
float PZSafeDivide(float a, float b);
double PZSafeDivideD(double a, double b);
// a / b truncated toward zero; INT_MAX when b is (nearly) zero.
int PZIntQuotient(float a, float b);
// a*a, negated when keepSign and a < 0; the float form answers 0 below 1e-18 in magnitude.
int PZSignedSquare(int a, bool keepSign);
float PZSignedSquare(float x, bool keepSign);
// Smallest power of two not below x (1 for 0 and 1; 0 when it does not fit 32 bits).
unsigned PZNextPowerOfTwo(unsigned x);
inline int PZPowerOfTwo(int n) { return 1 << n; }
double PZLog2(double x);
bool PZIsPowerOfTwo(unsigned x);

// on: traps invalid operation, division by zero, overflow, underflow and denormal operands in the
// calling thread (inexact stays masked); off: masks them all again.
void PZEnableFloatExceptions(bool on);

// Real roots of a x^2 + b x + c = 0, the larger first; both 0 when there are none. Returns at
// once when an output is null.
void PZSolveQuadratic(double a, double b, double c, double* larger, double* smaller);

inline int PZSign(float x) { return x >= 0.0f ? 1 : -1; }
// Nearest integer, halves away from zero.
float PZRound(float x);
// Rounds to n decimals, halves away from zero.
float PZRoundToDecimals(float x, int n);
double PZRoundToDecimals(double x, int n);
// Rounds to n significant digits.
double PZRoundToSignificantDigits(double x, int n);
// y at x on the line through (x0, y0) and (x1, y1); FLT_MAX when x0 and x1 coincide.
float PZLinearInterpolate(float x, float x0, float x1, float y0, float y1);
