// Three-component vectors and quaternion storage.
//
// PZVector is exactly three floats and nothing else, so arrays of vectors go straight to OpenGL
// (glVertex3fv, glNormal3fv, vertex arrays) and readers may take a vector as three consecutive
// floats; PZVectorD is its double twin. PZQuaternion(D) holds x, y, z, w with the scalar last.
// Plain value types: no virtual functions, no heap, no error object. Intermediate sums are
// formed in double and rounded only when stored. Quaternion arithmetic and the matrices that
// transform vectors live in PZOMatrix.h.
#pragma once

#include "API/core/PZONumeric.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

struct PZMatrix4;
struct PZMatrix4D;
struct PZQuaternion;
struct PZQuaternionD;
struct PZVectorD;

struct PZVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr PZVector() = default;
    constexpr PZVector(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    explicit PZVector(const PZVectorD& v);   // rounds each component to float

    void Set(float xValue, float yValue, float zValue) { x = xValue; y = yValue; z = zValue; }

    PZVector& operator+=(const PZVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
    PZVector& operator-=(const PZVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    PZVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    PZVector& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    PZVector operator-() const { return PZVector(-x, -y, -z); }
    // Exact comparison of all three components.
    bool operator==(const PZVector& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const PZVector& v) const { return !(*this == v); }

    double Dot(const PZVector& v) const
    {
        return static_cast<double>(x) * v.x + static_cast<double>(y) * v.y + static_cast<double>(z) * v.z;
    }
    // Inline: the normal and edge loops over whole meshes call it once per polygon.
    PZVector Cross(const PZVector& v) const
    {
        const double ax = x, ay = y, az = z;
        return PZVector(static_cast<float>(ay * v.z - az * v.y), static_cast<float>(az * v.x - ax * v.z),
                        static_cast<float>(ax * v.y - ay * v.x));
    }
    float GetLengthSquared() const { return static_cast<float>(Dot(*this)); }
    float GetLength() const;

    // exact: every component is 0; otherwise every component passes PZIsZero.
    bool IsZero(bool exact = false) const;
    bool IsUndefined() const
    {
        return x > PZ_UNDEFINED_FLOAT_LIMIT || y > PZ_UNDEFINED_FLOAT_LIMIT || z > PZ_UNDEFINED_FLOAT_LIMIT;
    }
    void SetUndefined() { x = y = z = PZ_UNDEFINED_FLOAT; }

    // To unit length; a vector with squared length not above 1e-60 becomes zero and answers false.
    bool Normalize();
    PZVector GetNormalized() const;
    // To the given length; a degenerate vector becomes zero (true only for a length of 0).
    bool SetLength(float length);
    // Each component to the nearest integer, halves away from zero.
    void Round();
    // Largest component (the lower axis on ties); its axis through the pointer when given.
    float GetMaxComponent(int* axis = nullptr) const;
    int GetMaxAbsAxis() const;
    PZVector GetPerpendicular() const;   // not normalised
    // Removes the component along n; false (unchanged) when this is zero or parallel to n.
    bool MakeOrthogonalTo(const PZVector& n);

    // Row vector times matrix; the point form adds the translation, neither divides by w.
    void TransformPoint(const PZMatrix4& m);
    void TransformDirection(const PZMatrix4& m);
    // Right-hand rotations about a coordinate axis or an arbitrary axis through the origin.
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);
    void Rotate(PZVector axis, float angle);   // a zero axis leaves the vector unchanged
    void RotateByQuaternion(const PZQuaternion& q);
};

struct PZVectorD
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr PZVectorD() = default;
    constexpr PZVectorD(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    constexpr explicit PZVectorD(const PZVector& v) : x(v.x), y(v.y), z(v.z) {}

    void Set(double xValue, double yValue, double zValue) { x = xValue; y = yValue; z = zValue; }

    // Index 1 and 2 give y and z; any other index gives x.
    double& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }
    double operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }

    PZVectorD& operator+=(const PZVectorD& v) { x += v.x; y += v.y; z += v.z; return *this; }
    PZVectorD& operator-=(const PZVectorD& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    PZVectorD& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    PZVectorD& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    PZVectorD operator-() const { return PZVectorD(-x, -y, -z); }
    bool operator==(const PZVectorD& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const PZVectorD& v) const { return !(*this == v); }

    double Dot(const PZVectorD& v) const { return x * v.x + y * v.y + z * v.z; }
    PZVectorD Cross(const PZVectorD& v) const
    {
        return PZVectorD(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    double GetLengthSquared() const { return Dot(*this); }
    double GetLength() const;

    bool IsZero(bool exact = false) const;   // tolerant form uses PZIsZeroD
    bool IsUndefined() const
    {
        return x > PZ_UNDEFINED_DOUBLE_LIMIT || y > PZ_UNDEFINED_DOUBLE_LIMIT || z > PZ_UNDEFINED_DOUBLE_LIMIT;
    }
    void SetUndefined() { x = y = z = PZ_UNDEFINED_DOUBLE; }

    bool Normalize();
    PZVectorD GetNormalized() const;
    bool SetLength(double length);
    double GetMaxComponent(int* axis = nullptr) const;
    int GetMaxAbsAxis() const;
    PZVectorD GetPerpendicular() const;

    void TransformPoint(const PZMatrix4& m);
    void TransformDirection(const PZMatrix4& m);
    void TransformPoint(const PZMatrix4D& m);
    void TransformDirection(const PZMatrix4D& m);
    void RotateX(double angle);
    void RotateY(double angle);
    void RotateZ(double angle);
    void Rotate(PZVectorD axis, double angle);
    void RotateByQuaternion(const PZQuaternionD& q);
};

// Rotation storage: vector part first, scalar last; the default is the identity (0, 0, 0, 1).
struct PZQuaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr PZQuaternion() = default;
    constexpr PZQuaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    bool operator==(const PZQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const PZQuaternion& q) const { return !(*this == q); }
};

struct PZQuaternionD
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    constexpr PZQuaternionD() = default;
    constexpr PZQuaternionD(double xValue, double yValue, double zValue, double wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    bool operator==(const PZQuaternionD& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const PZQuaternionD& q) const { return !(*this == q); }
};

// OpenGL and the readers rely on these layouts.
static_assert(sizeof(PZVector) == 12 && std::is_standard_layout_v<PZVector> &&
              std::is_trivially_copyable_v<PZVector> && offsetof(PZVector, z) == 8);
static_assert(sizeof(PZVectorD) == 24 && std::is_standard_layout_v<PZVectorD> &&
              std::is_trivially_copyable_v<PZVectorD>);
static_assert(sizeof(PZQuaternion) == 16 && std::is_trivially_copyable_v<PZQuaternion>);
static_assert(sizeof(PZQuaternionD) == 32 && std::is_trivially_copyable_v<PZQuaternionD>);

inline PZVector operator+(const PZVector& a, const PZVector& b) { return PZVector(a.x + b.x, a.y + b.y, a.z + b.z); }
inline PZVector operator-(const PZVector& a, const PZVector& b) { return PZVector(a.x - b.x, a.y - b.y, a.z - b.z); }
inline PZVector operator*(const PZVector& v, float s) { return PZVector(v.x * s, v.y * s, v.z * s); }
inline PZVector operator*(float s, const PZVector& v) { return PZVector(v.x * s, v.y * s, v.z * s); }
inline PZVector operator/(const PZVector& v, float s) { return PZVector(v.x / s, v.y / s, v.z / s); }
inline PZVectorD operator+(const PZVectorD& a, const PZVectorD& b) { return PZVectorD(a.x + b.x, a.y + b.y, a.z + b.z); }
inline PZVectorD operator-(const PZVectorD& a, const PZVectorD& b) { return PZVectorD(a.x - b.x, a.y - b.y, a.z - b.z); }
inline PZVectorD operator*(const PZVectorD& v, double s) { return PZVectorD(v.x * s, v.y * s, v.z * s); }
inline PZVectorD operator*(double s, const PZVectorD& v) { return PZVectorD(v.x * s, v.y * s, v.z * s); }
inline PZVectorD operator/(const PZVectorD& v, double s) { return PZVectorD(v.x / s, v.y / s, v.z / s); }

inline constexpr PZVector PZ_VECTOR_ZERO(0.0f, 0.0f, 0.0f);
inline constexpr PZVector PZ_VECTOR_ONE(1.0f, 1.0f, 1.0f);
inline constexpr PZVector PZ_VECTOR_X(1.0f, 0.0f, 0.0f);
inline constexpr PZVector PZ_VECTOR_Y(0.0f, 1.0f, 0.0f);
inline constexpr PZVector PZ_VECTOR_Z(0.0f, 0.0f, 1.0f);

// Inline: the normal loops over whole meshes normalise once per polygon.
inline bool PZVector::Normalize()
{
    const double s = Dot(*this);
    if (!(s > 1e-60))
    {
        *this = PZ_VECTOR_ZERO;
        return false;
    }
    const double k = 1.0 / std::sqrt(s);
    x = static_cast<float>(x * k);
    y = static_cast<float>(y * k);
    z = static_cast<float>(z * k);
    return true;
}
inline constexpr PZVector PZ_VECTOR_NEG_X(-1.0f, 0.0f, 0.0f);
inline constexpr PZVector PZ_VECTOR_NEG_Y(0.0f, -1.0f, 0.0f);
inline constexpr PZVector PZ_VECTOR_NEG_Z(0.0f, 0.0f, -1.0f);
inline constexpr PZVector PZ_VECTOR_UNDEFINED(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT);

inline constexpr PZVectorD PZ_VECTORD_ZERO(0.0, 0.0, 0.0);
inline constexpr PZVectorD PZ_VECTORD_ONE(1.0, 1.0, 1.0);
inline constexpr PZVectorD PZ_VECTORD_X(1.0, 0.0, 0.0);
inline constexpr PZVectorD PZ_VECTORD_Y(0.0, 1.0, 0.0);
inline constexpr PZVectorD PZ_VECTORD_Z(0.0, 0.0, 1.0);
inline constexpr PZVectorD PZ_VECTORD_NEG_X(-1.0, 0.0, 0.0);
inline constexpr PZVectorD PZ_VECTORD_NEG_Y(0.0, -1.0, 0.0);
inline constexpr PZVectorD PZ_VECTORD_NEG_Z(0.0, 0.0, -1.0);
inline constexpr PZVectorD PZ_VECTORD_UNDEFINED(PZ_UNDEFINED_DOUBLE, PZ_UNDEFINED_DOUBLE, PZ_UNDEFINED_DOUBLE);

// PZFloatEqual on x, then y, then z.
bool PZFloatEqual(const PZVector& a, const PZVector& b);
// a is a real multiple of b within the float tolerance; opposite directions and a zero a count.
bool PZVectorsParallel(const PZVector& a, const PZVector& b);
float PZDistance(const PZVector& a, const PZVector& b);
float PZDistanceSquared(const PZVector& a, const PZVector& b);
double PZDistance(const PZVectorD& a, const PZVectorD& b);
double PZDistanceSquared(const PZVectorD& a, const PZVectorD& b);
// Angle between two directions in radians (degrees when asked); 0 when either is zero.
float PZAngleBetween(const PZVector& a, const PZVector& b, bool degrees = false);
double PZAngleBetween(const PZVectorD& a, const PZVectorD& b, bool degrees = false);
// Arithmetic mean of count points into out; no points give the undefined vector. Returns out.
PZVector* PZCentroid(PZVector* out, const PZVector* points, int count);
// out = s times v, component by component; returns out.
PZVector& PZScaleVector(PZVector& out, float s, const PZVector& v);
