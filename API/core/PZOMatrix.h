// 4x4 transformation matrices and quaternion arithmetic.
//
// PZMatrix4 is exactly 16 floats in the order glLoadMatrixf and glMultMatrixf take, so a matrix
// (or an array of them) goes straight to OpenGL; PZMatrix4D is its double twin for the few
// computations that need the precision. Element (row r, column c) is m[4r + c]. Points are row
// vectors multiplied from the left, p' = (x, y, z, 1) * M, so row 3 holds the translation and the
// product "first B, then A" is B * A. SetRotation lays a quaternion's rotation out for column
// vectors (points turn by its inverse); SetRotationTransposed turns points by the quaternion.
// Plain value types: no virtual functions, no heap. Products, determinants and inverses are
// formed in double and rounded to float when stored; every operation is O(1).
#pragma once

#include "API/core/PZOVector.h"

#include <type_traits>

struct PZMatrix4
{
    float m[16];

    constexpr PZMatrix4() : m{} {}                          // the zero matrix
    constexpr explicit PZMatrix4(float value) : m{}         // every element set to value
    {
        for (float& e : m)
            e = value;
    }

    void Set(const PZMatrix4& other) { *this = other; }
    void SetFrom(const PZMatrix4& other) { *this = other; }
    PZMatrix4& CopyTo(PZMatrix4& out) const { out = *this; return out; }
    void SetFromDoubles(const double* values);   // 16 doubles, rounded to float
    void GetAsDoubles(double* values) const;     // 16 doubles

    // Row k for k = 1, 2, 3; any other k gives row 0.
    float* GetRow(int k) { return m + 4 * (k >= 1 && k <= 3 ? k : 0); }
    const float* GetRow(int k) const { return m + 4 * (k >= 1 && k <= 3 ? k : 0); }

    PZMatrix4& operator+=(const PZMatrix4& other);
    PZMatrix4& operator-=(const PZMatrix4& other);
    PZMatrix4& operator*=(float s);
    PZMatrix4& operator/=(float s);
    PZMatrix4 operator-() const;
    // Exact comparison of all 16 elements.
    bool operator==(const PZMatrix4& other) const;
    bool operator!=(const PZMatrix4& other) const { return !(*this == other); }

    // This becomes: first other, then this.
    void Multiply(const PZMatrix4& other);

    void SetZero() { Fill(0.0f); }
    void Fill(float value);
    void SetIdentity();
    bool IsIdentity() const;   // tolerant: PZFloatEqual on the diagonal, PZIsZero elsewhere
    void SetUndefined() { Fill(PZ_UNDEFINED_FLOAT); }
    bool IsUndefined() const { return m[0] > PZ_UNDEFINED_FLOAT_LIMIT; }   // only m0 is tested

    // Translate, Scale, Rotate apply after this matrix; the Pre forms apply before it.
    void Translate(float x, float y, float z);
    void Translate(const PZVector& t) { Translate(t.x, t.y, t.z); }
    void PreTranslate(float x, float y, float z);
    void Scale(float sx, float sy, float sz);
    void PreScale(float sx, float sy, float sz);
    // Rotate turns points by -angle about the axis, RotateTransposed by +angle.
    void Rotate(float x, float y, float z, float angle);
    void Rotate(const PZVector& axis, float angle) { Rotate(axis.x, axis.y, axis.z, angle); }
    void RotateTransposed(float x, float y, float z, float angle);
    void RotateTransposed(const PZVector& axis, float angle) { RotateTransposed(axis.x, axis.y, axis.z, angle); }

    // Rows 0, 1, 2 are the axes, row 3 is (0, 0, 0, 1).
    void SetFromAxes(const PZVector& xAxis, const PZVector& yAxis, const PZVector& zAxis);
    void GetAxes(PZVector* xAxis, PZVector* yAxis, PZVector* zAxis) const;
    // Element (i, j) is the dot product of the i-th vector of the frame (b1, b2, b1 x b2) with the
    // j-th of (a1, a2, a1 x a2), all normalised; a rotation only for perpendicular pairs.
    void SetFrameToFrame(const PZVector& a1, const PZVector& a2, const PZVector& b1, const PZVector& b2);

    // Rotation matrices of a quaternion (need not be normalised; the zero quaternion gives the
    // identity) and back.
    void SetRotation(const PZQuaternion& q);
    void SetRotationTransposed(const PZQuaternion& q);
    void SetRotationAndTranslation(const PZQuaternion& q, const PZVector& t);
    void SetRotationTransposedAndTranslation(const PZQuaternion& q, const PZVector& t);
    void GetRotation(PZQuaternion& out) const;             // identity when there is no rotation
    void GetRotationTransposed(PZQuaternion& out) const;
    void GetRotationAndTranslation(PZQuaternion* q, PZVector* t) const;
    void GetRotationTransposedAndTranslation(PZQuaternion* q, PZVector* t) const;

    // Blocks address element (row + i, col + j); callers keep them within the matrix.
    void SetBlock(const float* src, int row, int col, int rows, int cols);
    void FillBlock(float value, int row, int col, int rows, int cols);
    void GetBlock(float* dst, int row, int col, int rows, int cols) const;

    void Transpose();
    void GetTransposed(PZMatrix4& out) const;
    // General inverse; false and unchanged when singular (|det| < 1e-60).
    bool Invert();
    // Inverse into out; a singular matrix gives the zero matrix and false.
    bool GetInverse(PZMatrix4& out) const;
    // Exact inverse of a rotation plus translation (other matrices are not detected).
    void InvertRigid();
    void GetInverseRigid(PZMatrix4& out) const;
    double GetDeterminant() const;
    void GetDiagonal(float* diagonal) const;   // four floats: m0, m5, m10, m15
    int GetNegativeDiagonalCount() const;
    bool IsRightHanded() const;                // false for a mirroring matrix
    // Four trace lines; line i shows column i (m[i], m[4+i], m[8+i], m[12+i]).
    void Dump() const;
};

struct PZMatrix4D
{
    double m[16];

    constexpr PZMatrix4D() : m{} {}
    constexpr explicit PZMatrix4D(double value) : m{}
    {
        for (double& e : m)
            e = value;
    }

    void Set(const PZMatrix4D& other) { *this = other; }
    void SetFrom(const PZMatrix4D& other) { *this = other; }
    PZMatrix4D& CopyTo(PZMatrix4D& out) const { out = *this; return out; }
    void SetFromFloats(const float* values);   // 16 floats, widened
    void GetAsFloats(float* values) const;     // 16 floats, rounded

    double* GetRow(int k) { return m + 4 * (k >= 1 && k <= 3 ? k : 0); }
    const double* GetRow(int k) const { return m + 4 * (k >= 1 && k <= 3 ? k : 0); }

    PZMatrix4D& operator+=(const PZMatrix4D& other);
    PZMatrix4D& operator-=(const PZMatrix4D& other);
    PZMatrix4D& operator*=(double s);
    PZMatrix4D& operator/=(double s);
    PZMatrix4D operator-() const;
    bool operator==(const PZMatrix4D& other) const;
    bool operator!=(const PZMatrix4D& other) const { return !(*this == other); }

    void Multiply(const PZMatrix4D& other);

    void SetZero() { Fill(0.0); }
    void Fill(double value);
    void SetIdentity();
    bool IsIdentity() const;   // PZDoubleEqual on the diagonal, PZIsZeroD elsewhere
    void SetUndefined() { Fill(PZ_UNDEFINED_DOUBLE); }
    bool IsUndefined() const { return m[0] > PZ_UNDEFINED_DOUBLE_LIMIT; }

    void Translate(double x, double y, double z);
    void Translate(const PZVectorD& t) { Translate(t.x, t.y, t.z); }
    void PreTranslate(double x, double y, double z);
    void PreScale(double sx, double sy, double sz);
    void RotateTransposed(double x, double y, double z, double angle);
    void RotateTransposed(const PZVectorD& axis, double angle) { RotateTransposed(axis.x, axis.y, axis.z, angle); }

    void SetFromAxes(const PZVectorD& xAxis, const PZVectorD& yAxis, const PZVectorD& zAxis);
    void GetAxes(PZVectorD* xAxis, PZVectorD* yAxis, PZVectorD* zAxis) const;
    void SetFrameToFrame(const PZVectorD& a1, const PZVectorD& a2, const PZVectorD& b1, const PZVectorD& b2);

    void SetRotationTransposed(const PZQuaternionD& q);
    void SetRotationTransposedAndTranslation(const PZQuaternionD& q, const PZVectorD& t);
    void GetRotationTransposed(PZQuaternionD& out) const;
    void GetRotationTransposedAndTranslation(PZQuaternionD* q, PZVectorD* t) const;

    void SetBlock(const double* src, int row, int col, int rows, int cols);
    void FillBlock(double value, int row, int col, int rows, int cols);
    void GetBlock(double* dst, int row, int col, int rows, int cols) const;

    void Transpose();
    void GetTransposed(PZMatrix4D& out) const;
    bool Invert();
    bool GetInverse(PZMatrix4D& out) const;
    void InvertRigid();
    void GetInverseRigid(PZMatrix4D& out) const;
    double GetDeterminant() const;
    void GetDiagonal(double* diagonal) const;
    int GetNegativeDiagonalCount() const;
    bool IsRightHanded() const;
    void Dump() const;
};

// Arrays of matrices go straight to OpenGL.
static_assert(sizeof(PZMatrix4) == 64 && std::is_standard_layout_v<PZMatrix4> &&
              std::is_trivially_copyable_v<PZMatrix4>);
static_assert(sizeof(PZMatrix4D) == 128 && std::is_trivially_copyable_v<PZMatrix4D>);

inline constexpr PZMatrix4 PZ_MATRIX_UNDEFINED(PZ_UNDEFINED_FLOAT);

PZMatrix4 operator+(const PZMatrix4& a, const PZMatrix4& b);
PZMatrix4 operator-(const PZMatrix4& a, const PZMatrix4& b);
PZMatrix4 operator*(const PZMatrix4& a, float s);
PZMatrix4 operator*(float s, const PZMatrix4& a);
PZMatrix4 operator/(const PZMatrix4& a, float s);
PZMatrix4 operator*(const PZMatrix4& a, const PZMatrix4& b);   // first b, then a
PZMatrix4D operator+(const PZMatrix4D& a, const PZMatrix4D& b);
PZMatrix4D operator-(const PZMatrix4D& a, const PZMatrix4D& b);
PZMatrix4D operator*(const PZMatrix4D& a, double s);
PZMatrix4D operator*(double s, const PZMatrix4D& a);
PZMatrix4D operator/(const PZMatrix4D& a, double s);
PZMatrix4D operator*(const PZMatrix4D& a, const PZMatrix4D& b);

// On 16-element arrays. r becomes: first b, then a; r may be a or b.
void PZMatrixMultiply(const float* a, const float* b, float* r);
void PZMatrixMultiply(const double* a, const double* b, double* r);
// General inverse; false (out untouched) when |det| < 1e-60. m and out may be the same.
bool PZMatrixInvert(const float* m, float* out);
bool PZMatrixInvert(const double* m, double* out);
// exact: all 16 equal; otherwise all pass PZFloatEqual (PZDoubleEqual).
bool PZMatrixEqual(const float* a, const float* b, bool exact);
bool PZMatrixEqual(const double* a, const double* b, bool exact);
// Transposed cofactor matrix; m and out may be the same.
void PZMatrixAdjugate(const float* m, float* out);
void PZMatrixAdjugate(const double* m, double* out);
double PZDeterminant3(double a1, double a2, double a3, double b1, double b2, double b3, double c1,
                      double c2, double c3);
inline double PZDeterminant2(double a, double b, double c, double d) { return a * d - b * c; }

// Quaternion helpers. The axis is normalised (a degenerate axis gives no rotation).
void PZAxisAngleToQuaternion(PZVector axis, float angle, PZQuaternion& out);
void PZAxisAngleToQuaternion(float x, float y, float z, float angle, PZQuaternion& out);
void PZQuaternionToAxisAngle(const PZQuaternion& q, PZVector& axis, float& angle);
void PZQuaternionNormalize(PZQuaternion& q);   // a (nearly) zero quaternion stays as it is
// out = a * b (Hamilton), normalised; out may be a or b.
void PZQuaternionMultiply(const PZQuaternion& a, const PZQuaternion& b, PZQuaternion& out);
// Spherical interpolation along the shorter arc; the result is not normalised.
void PZQuaternionSlerp(const PZQuaternion& a, const PZQuaternion& b, float t, PZQuaternion& out);

void PZAxisAngleToQuaternionD(PZVectorD axis, double angle, PZQuaternionD& out);
void PZAxisAngleToQuaternionD(double x, double y, double z, double angle, PZQuaternionD& out);
void PZQuaternionToAxisAngleD(const PZQuaternionD& q, PZVectorD& axis, double& angle);
void PZQuaternionNormalizeD(PZQuaternionD& q);
void PZQuaternionMultiplyD(const PZQuaternionD& a, const PZQuaternionD& b, PZQuaternionD& out);
void PZQuaternionSlerpD(const PZQuaternionD& a, const PZQuaternionD& b, double t, PZQuaternionD& out);
