#include "API/core/PZOVector.h"

#include "API/core/PZOMatrix.h"

#include <cmath>

namespace {

constexpr double kNormalizeLimit = 1e-60;
constexpr float kPiFloat = 3.1415927f;
constexpr double kPiDouble = 3.141592653589793;

// Rodrigues' rotation of (x, y, z) about a unit axis (right-hand rule), in double.
void RotateAboutUnitAxis(double& x, double& y, double& z, double ax, double ay, double az, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double nx = (c + t * ax * ax) * x + (t * ax * ay - s * az) * y + (t * ax * az + s * ay) * z;
    const double ny = (t * ax * ay + s * az) * x + (c + t * ay * ay) * y + (t * ay * az - s * ax) * z;
    const double nz = (t * ax * az - s * ay) * x + (t * ay * az + s * ax) * y + (c + t * az * az) * z;
    x = nx;
    y = ny;
    z = nz;
}

// (x, y, z, 1) times the matrix (w = 0 for directions); no division by a fourth coordinate.
template <typename T>
void TransformRow(double v[3], const T* m, bool point)
{
    const double w = point ? 1.0 : 0.0;
    const double nx = v[0] * m[0] + v[1] * m[4] + v[2] * m[8] + w * m[12];
    const double ny = v[0] * m[1] + v[1] * m[5] + v[2] * m[9] + w * m[13];
    const double nz = v[0] * m[2] + v[1] * m[6] + v[2] * m[10] + w * m[14];
    v[0] = nx;
    v[1] = ny;
    v[2] = nz;
}

template <typename T>
int MaxAbsAxis(T x, T y, T z)
{
    const T ax = std::fabs(x);
    const T ay = std::fabs(y);
    const T az = std::fabs(z);
    if (az > (ax > ay ? ax : ay))
        return 2;
    return ay > ax ? 1 : 0;
}

template <typename T>
T MaxComponent(T x, T y, T z, int* axis)
{
    T best = x;
    int bestAxis = 0;
    if (y > best)
    {
        best = y;
        bestAxis = 1;
    }
    if (z > best)
    {
        best = z;
        bestAxis = 2;
    }
    if (axis)
        *axis = bestAxis;
    return best;
}

} // namespace

// ---- PZVector ----------------------------------------------------------------------------

PZVector::PZVector(const PZVectorD& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
{
}

float PZVector::GetLength() const
{
    return static_cast<float>(std::sqrt(Dot(*this)));
}

bool PZVector::IsZero(bool exact) const
{
    if (exact)
        return x == 0.0f && y == 0.0f && z == 0.0f;
    return PZIsZero(x) && PZIsZero(y) && PZIsZero(z);
}

PZVector PZVector::GetNormalized() const
{
    PZVector v(*this);
    v.Normalize();
    return v;
}

bool PZVector::SetLength(float length)
{
    const double s = Dot(*this);
    if (s >= kNormalizeLimit && length != 0.0f)
    {
        const double k = std::sqrt(s) / length;
        x = static_cast<float>(x / k);
        y = static_cast<float>(y / k);
        z = static_cast<float>(z / k);
        return true;
    }
    *this = PZ_VECTOR_ZERO;
    return length == 0.0f;
}

void PZVector::Round()
{
    x = PZRound(x);
    y = PZRound(y);
    z = PZRound(z);
}

float PZVector::GetMaxComponent(int* axis) const
{
    return MaxComponent(x, y, z, axis);
}

int PZVector::GetMaxAbsAxis() const
{
    return MaxAbsAxis(x, y, z);
}

PZVector PZVector::GetPerpendicular() const
{
    if (z != 0.0f)
        return PZVector(1.0f, 0.0f, -x / z);
    if (y != 0.0f)
        return PZVector(1.0f, -x / y, 0.0f);
    return PZVector(0.0f, 1.0f, 0.0f);
}

bool PZVector::MakeOrthogonalTo(const PZVector& n)
{
    const PZVectorD v(*this);
    const PZVectorD nd(n);
    const PZVectorD u = nd.Cross(v).Cross(nd);
    const double length = u.GetLength();
    if (std::fabs(length) < PZ_FLOAT_ZERO)
        return false;
    const PZVectorD unit = u / length;
    *this = PZVector(unit * unit.Dot(v));
    return true;
}

void PZVector::RotateX(float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double ny = c * y - s * z;
    const double nz = c * z + s * y;
    y = static_cast<float>(ny);
    z = static_cast<float>(nz);
}

void PZVector::RotateY(float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double nx = c * x + s * z;
    const double nz = c * z - s * x;
    x = static_cast<float>(nx);
    z = static_cast<float>(nz);
}

void PZVector::RotateZ(float angle)
{
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double nx = c * x - s * y;
    const double ny = c * y + s * x;
    x = static_cast<float>(nx);
    y = static_cast<float>(ny);
}

void PZVector::Rotate(PZVector axis, float angle)
{
    if (!axis.Normalize())
        return;
    double vx = x, vy = y, vz = z;
    RotateAboutUnitAxis(vx, vy, vz, axis.x, axis.y, axis.z, angle);
    x = static_cast<float>(vx);
    y = static_cast<float>(vy);
    z = static_cast<float>(vz);
}

void PZVector::RotateByQuaternion(const PZQuaternion& q)
{
    PZVector axis;
    float angle = 0.0f;
    PZQuaternionToAxisAngle(q, axis, angle);
    Rotate(axis, angle);
}

void PZVector::TransformPoint(const PZMatrix4& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, true);
    Set(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void PZVector::TransformDirection(const PZMatrix4& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, false);
    Set(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

// ---- PZVectorD ---------------------------------------------------------------------------

void PZVectorD::TransformPoint(const PZMatrix4& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, true);
    Set(v[0], v[1], v[2]);
}

void PZVectorD::TransformDirection(const PZMatrix4& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, false);
    Set(v[0], v[1], v[2]);
}

void PZVectorD::TransformPoint(const PZMatrix4D& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, true);
    Set(v[0], v[1], v[2]);
}

void PZVectorD::TransformDirection(const PZMatrix4D& m)
{
    double v[3] = {x, y, z};
    TransformRow(v, m.m, false);
    Set(v[0], v[1], v[2]);
}

void PZVectorD::RotateByQuaternion(const PZQuaternionD& q)
{
    PZVectorD axis;
    double angle = 0.0;
    PZQuaternionToAxisAngleD(q, axis, angle);
    Rotate(axis, angle);
}

double PZVectorD::GetLength() const
{
    return std::sqrt(Dot(*this));
}

bool PZVectorD::IsZero(bool exact) const
{
    if (exact)
        return x == 0.0 && y == 0.0 && z == 0.0;
    return PZIsZeroD(x) && PZIsZeroD(y) && PZIsZeroD(z);
}

bool PZVectorD::Normalize()
{
    const double s = Dot(*this);
    if (!(s > kNormalizeLimit))
    {
        *this = PZ_VECTORD_ZERO;
        return false;
    }
    const double k = 1.0 / std::sqrt(s);
    x *= k;
    y *= k;
    z *= k;
    return true;
}

PZVectorD PZVectorD::GetNormalized() const
{
    PZVectorD v(*this);
    v.Normalize();
    return v;
}

bool PZVectorD::SetLength(double length)
{
    const double s = Dot(*this);
    if (s >= kNormalizeLimit && length != 0.0)
    {
        const double k = std::sqrt(s) / length;
        x /= k;
        y /= k;
        z /= k;
        return true;
    }
    *this = PZ_VECTORD_ZERO;
    return length == 0.0;
}

double PZVectorD::GetMaxComponent(int* axis) const
{
    return MaxComponent(x, y, z, axis);
}

int PZVectorD::GetMaxAbsAxis() const
{
    return MaxAbsAxis(x, y, z);
}

PZVectorD PZVectorD::GetPerpendicular() const
{
    if (z != 0.0)
        return PZVectorD(1.0, 0.0, -x / z);
    if (y != 0.0)
        return PZVectorD(1.0, -x / y, 0.0);
    return PZVectorD(0.0, 1.0, 0.0);
}

void PZVectorD::RotateX(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double ny = c * y - s * z;
    z = c * z + s * y;
    y = ny;
}

void PZVectorD::RotateY(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double nx = c * x + s * z;
    z = c * z - s * x;
    x = nx;
}

void PZVectorD::RotateZ(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double nx = c * x - s * y;
    y = c * y + s * x;
    x = nx;
}

void PZVectorD::Rotate(PZVectorD axis, double angle)
{
    if (!axis.Normalize())
        return;
    RotateAboutUnitAxis(x, y, z, axis.x, axis.y, axis.z, angle);
}

// ---- free functions ----------------------------------------------------------------------

bool PZFloatEqual(const PZVector& a, const PZVector& b)
{
    return PZFloatEqual(a.x, b.x) && PZFloatEqual(a.y, b.y) && PZFloatEqual(a.z, b.z);
}

bool PZVectorsParallel(const PZVector& a, const PZVector& b)
{
    const float av[3] = {a.x, a.y, a.z};
    const float bv[3] = {b.x, b.y, b.z};
    double r = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        if (!PZIsZero(bv[i]))
        {
            r = static_cast<double>(av[i]) / bv[i];
            break;
        }
        if (!PZIsZero(av[i]))
            return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!PZFloatEqual(static_cast<float>(r * bv[i]), av[i]))
            return false;
    }
    return true;
}

float PZDistanceSquared(const PZVector& a, const PZVector& b)
{
    return static_cast<float>(PZDistanceSquared(PZVectorD(a), PZVectorD(b)));
}

float PZDistance(const PZVector& a, const PZVector& b)
{
    return static_cast<float>(std::sqrt(PZDistanceSquared(PZVectorD(a), PZVectorD(b))));
}

double PZDistanceSquared(const PZVectorD& a, const PZVectorD& b)
{
    return (a - b).GetLengthSquared();
}

double PZDistance(const PZVectorD& a, const PZVectorD& b)
{
    return (a - b).GetLength();
}

float PZAngleBetween(const PZVector& a, const PZVector& b, bool degrees)
{
    const double p = std::sqrt(b.Dot(b) * a.Dot(a));
    if (std::fabs(p) < PZ_FLOAT_ZERO)
        return 0.0f;
    const float k = static_cast<float>(a.Dot(b) / p);
    double angle;
    if (k < -0.999999f)
        angle = kPiFloat;
    else if (k > 0.999999f)
        angle = 0.0;
    else
        angle = std::acos(static_cast<double>(k));
    // pi * 180 is exact in double, so the limit gives exactly 180 degrees.
    if (degrees)
        angle = angle * 180.0 / static_cast<double>(kPiFloat);
    return static_cast<float>(angle);
}

double PZAngleBetween(const PZVectorD& a, const PZVectorD& b, bool degrees)
{
    const double p = std::sqrt(b.Dot(b) * a.Dot(a));
    if (PZIsZeroD(p))
        return 0.0;
    const double k = a.Dot(b) / p;
    double angle;
    if (k < -0.999999999)
        angle = kPiDouble;
    else if (k > 0.999999999)
        angle = 0.0;
    else
        angle = std::acos(k);
    if (degrees)
        angle = angle * 180.0 / kPiDouble;
    return angle;
}

PZVector* PZCentroid(PZVector* out, const PZVector* points, int count)
{
    if (!out)
        return out;
    // No points have no mean: answer the undefined marker instead of dividing by zero.
    if (count < 1 || !points)
    {
        out->SetUndefined();
        return out;
    }
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < count; ++i)
    {
        sx += points[i].x;
        sy += points[i].y;
        sz += points[i].z;
    }
    const double n = static_cast<float>(count);
    out->Set(static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n));
    return out;
}

PZVector& PZScaleVector(PZVector& out, float s, const PZVector& v)
{
    out.Set(s * v.x, s * v.y, s * v.z);
    return out;
}
