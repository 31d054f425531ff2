#include "API/core/PZOMatrix.h"

#include "API/core/PZOTrace.h"

#include <cmath>
#include <cstring>

// The float and double matrices share one implementation on 16-element arrays; every product
// and determinant is accumulated in double.
namespace {

template <typename T>
void Multiply(const T* a, const T* b, T* r)
{
    T aCopy[16], bCopy[16];
    if (r == a)
    {
        std::memcpy(aCopy, a, sizeof(aCopy));
        a = aCopy;
    }
    if (r == b)
    {
        std::memcpy(bCopy, b, sizeof(bCopy));
        b = bCopy;
    }
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(b[4 * i + k]) * a[4 * k + j];
            r[4 * i + j] = static_cast<T>(sum);
        }
    }
}

// Determinant of the 3x3 minor left by removing row r and column c.
template <typename T>
double Minor(const T* m, int r, int c)
{
    double e[9];
    int n = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (i == r)
            continue;
        for (int j = 0; j < 4; ++j)
        {
            if (j != c)
                e[n++] = m[4 * i + j];
        }
    }
    return PZDeterminant3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

template <typename T>
double Determinant(const T* m)
{
    return m[0] * Minor(m, 0, 0) - m[1] * Minor(m, 0, 1) + m[2] * Minor(m, 0, 2) - m[3] * Minor(m, 0, 3);
}

// Element (r, c) of the adjugate is the cofactor of input element (c, r).
template <typename T>
void Adjugate(const T* m, double* adj)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const double sign = ((r + c) % 2 == 0) ? 1.0 : -1.0;
            adj[4 * r + c] = sign * Minor(m, c, r);
        }
    }
}

template <typename T>
bool Invert(const T* m, T* out)
{
    const double det = Determinant(m);
    if (std::fabs(det) < 1e-60)
        return false;
    double adj[16];
    Adjugate(m, adj);   // reads every input element before out is written
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<T>(adj[i] / det);
    return true;
}

template <typename T>
bool Equal(const T* a, const T* b, bool exact)
{
    for (int i = 0; i < 16; ++i)
    {
        if (exact ? !(a[i] == b[i]) : !PZFloatEqual(a[i], b[i]))
            return false;
    }
    return true;
}

template <>
bool Equal<double>(const double* a, const double* b, bool exact)
{
    for (int i = 0; i < 16; ++i)
    {
        if (exact ? !(a[i] == b[i]) : !PZDoubleEqual(a[i], b[i]))
            return false;
    }
    return true;
}

template <typename T>
void SetIdentity(T* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? T(1) : T(0);
}

template <typename T>
void Translate(T* m, double x, double y, double z)
{
    for (int k = 0; k < 4; ++k)
    {
        T* row = m + 4 * k;
        const double w = row[3];
        row[0] = static_cast<T>(row[0] + x * w);
        row[1] = static_cast<T>(row[1] + y * w);
        row[2] = static_cast<T>(row[2] + z * w);
    }
}

template <typename T>
void PreTranslate(T* m, double x, double y, double z)
{
    for (int c = 0; c < 4; ++c)
        m[12 + c] = static_cast<T>(m[12 + c] + x * m[c] + y * m[4 + c] + z * m[8 + c]);
}

template <typename T>
void Scale(T* m, T sx, T sy, T sz)
{
    for (int k = 0; k < 4; ++k)
    {
        m[4 * k] *= sx;
        m[4 * k + 1] *= sy;
        m[4 * k + 2] *= sz;
    }
}

template <typename T>
void PreScale(T* m, T sx, T sy, T sz)
{
    for (int c = 0; c < 4; ++c)
    {
        m[c] *= sx;
        m[4 + c] *= sy;
        m[8 + c] *= sz;
    }
}

template <typename T>
void Transpose(T* m)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = r + 1; c < 4; ++c)
        {
            const T t = m[4 * r + c];
            m[4 * r + c] = m[4 * c + r];
            m[4 * c + r] = t;
        }
    }
}

template <typename T>
void InvertRigid(T* m)
{
    const double t0 = m[12], t1 = m[13], t2 = m[14];
    double tp[3];
    for (int i = 0; i < 3; ++i)
        tp[i] = -(t0 * m[4 * i] + t1 * m[4 * i + 1] + t2 * m[4 * i + 2]);
    Transpose(m);
    m[12] = static_cast<T>(tp[0]);
    m[13] = static_cast<T>(tp[1]);
    m[14] = static_cast<T>(tp[2]);
    m[3] = m[7] = m[11] = T(0);
}

// Rotation matrix of a quaternion laid out for column vectors; transposed turns row vectors
// (points) by the quaternion itself.
template <typename T>
void SetRotation(T* m, double x, double y, double z, double w, bool transposed)
{
    const double n = x * x + y * y + z * z + w * w;
    const double s = n > 0.0 ? 2.0 / n : 0.0;
    const double xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    const double sign = transposed ? -1.0 : 1.0;
    m[0] = static_cast<T>(1.0 - s * (y * y + z * z));
    m[1] = static_cast<T>(s * (xy - sign * wz));
    m[2] = static_cast<T>(s * (xz + sign * wy));
    m[3] = T(0);
    m[4] = static_cast<T>(s * (xy + sign * wz));
    m[5] = static_cast<T>(1.0 - s * (x * x + z * z));
    m[6] = static_cast<T>(s * (yz - sign * wx));
    m[7] = T(0);
    m[8] = static_cast<T>(s * (xz - sign * wy));
    m[9] = static_cast<T>(s * (yz + sign * wx));
    m[10] = static_cast<T>(1.0 - s * (x * x + y * y));
    m[11] = T(0);
    m[12] = m[13] = m[14] = T(0);
    m[15] = T(1);
}

// Index (0, 1, 2) of the largest of m0, m5, m10; ties keep the lower index.
template <typename T>
int LargestDiagonal(const T* m)
{
    if (m[5] > m[0])
        return m[10] > m[5] ? 2 : 1;
    return m[10] > m[0] ? 2 : 0;
}

// g = 2 sqrt(1 + d_i - d_j - d_k) for the largest diagonal index i; 0 when the radicand is not
// positive (no usable rotation rather than a NaN).
template <typename T>
double DiagonalPivot(const T* m, int i)
{
    const double d[3] = {m[0], m[5], m[10]};
    const double radicand = 1.0 + d[i] - d[(i + 1) % 3] - d[(i + 2) % 3];
    return radicand > 0.0 ? 2.0 * std::sqrt(radicand) : 0.0;
}

// Inverse of SetRotation (transposed false) or SetRotationTransposed (true): the transposed
// layout swaps each off-diagonal pair, which flips the vector part.
template <typename T>
void GetRotation(const T* m, double q[4], bool transposed)
{
    q[0] = q[1] = q[2] = 0.0;
    q[3] = 1.0;
    // e(r, c) reads the column-vector layout whichever form is stored.
    auto e = [&](int r, int c) -> double { return transposed ? m[4 * c + r] : m[4 * r + c]; };
    const double trace = static_cast<double>(m[0]) + m[5] + m[10];
    const bool useTrace = transposed ? trace > 1e-8 : trace + 1.0 > 0.0;
    if (useTrace)
    {
        const double r = 0.5 / std::sqrt(trace + 1.0);
        q[0] = r * (e(2, 1) - e(1, 2));
        q[1] = r * (e(0, 2) - e(2, 0));
        q[2] = r * (e(1, 0) - e(0, 1));
        q[3] = 0.25 / r;
        return;
    }
    const int i = LargestDiagonal(m);
    const double g = DiagonalPivot(m, i);
    if (transposed ? !(g > 0.0) : std::fabs(g) < PZ_FLOAT_ZERO)
        return;
    switch (i)
    {
    case 0:
        q[0] = g / 4.0;
        q[1] = (e(1, 0) + e(0, 1)) / g;
        q[2] = (e(2, 0) + e(0, 2)) / g;
        q[3] = (e(2, 1) - e(1, 2)) / g;
        break;
    case 1:
        q[0] = (e(1, 0) + e(0, 1)) / g;
        q[1] = g / 4.0;
        q[2] = (e(2, 1) + e(1, 2)) / g;
        q[3] = (e(0, 2) - e(2, 0)) / g;
        break;
    default:
        q[0] = (e(2, 0) + e(0, 2)) / g;
        q[1] = (e(2, 1) + e(1, 2)) / g;
        q[2] = g / 4.0;
        q[3] = (e(1, 0) - e(0, 1)) / g;
        break;
    }
}

template <typename T>
bool IsIdentity(const T* m)
{
    for (int i = 0; i < 16; ++i)
    {
        const bool ok = (i % 5 == 0) ? PZFloatEqual(m[i], 1.0f) : PZIsZero(m[i]);
        if (!ok)
            return false;
    }
    return true;
}

template <>
bool IsIdentity<double>(const double* m)
{
    for (int i = 0; i < 16; ++i)
    {
        const bool ok = (i % 5 == 0) ? PZDoubleEqual(m[i], 1.0) : PZIsZeroD(m[i]);
        if (!ok)
            return false;
    }
    return true;
}

template <typename T>
void SetBlock(T* m, const T* src, int row, int col, int rows, int cols)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m[4 * (row + i) + col + j] = src[i * cols + j];
}

template <typename T>
void FillBlock(T* m, T value, int row, int col, int rows, int cols)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m[4 * (row + i) + col + j] = value;
}

template <typename T>
void GetBlock(const T* m, T* dst, int row, int col, int rows, int cols)
{
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            dst[i * cols + j] = m[4 * (row + i) + col + j];
}

template <typename T>
int NegativeDiagonalCount(const T* m)
{
    return (m[0] < 0) + (m[5] < 0) + (m[10] < 0) + (m[15] < 0);
}

// The transformed axes are the first three elements of rows 0, 1 and 2.
template <typename T>
bool IsRightHanded(const T* m)
{
    const PZVectorD x(m[0], m[1], m[2]);
    const PZVectorD y(m[4], m[5], m[6]);
    const PZVectorD z(m[8], m[9], m[10]);
    return x.Cross(y).Dot(z) > 0.0;
}

template <typename T>
void FrameToFrame(T* m, const PZVectorD f[3], const PZVectorD d[3])
{
    SetIdentity(m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[4 * i + j] = static_cast<T>(f[i].Dot(d[j]));
}

void NormalizedFrame(const PZVectorD& a, const PZVectorD& b, PZVectorD frame[3])
{
    frame[0] = a.GetNormalized();
    frame[1] = b.GetNormalized();
    frame[2] = frame[0].Cross(frame[1]).GetNormalized();
}

template <typename Q>
void Normalize(Q& q, bool (*isZero)(decltype(q.x)))
{
    using T = decltype(q.x);
    const T length = static_cast<T>(
        std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                  static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w));
    if (isZero(length))
        return;
    q.x /= length;
    q.y /= length;
    q.z /= length;
    q.w /= length;
}

template <typename Q>
void HamiltonProduct(const Q& a, const Q& b, Q& out)
{
    using T = decltype(a.x);
    const double aw = a.w, ax = a.x, ay = a.y, az = a.z;
    const double w = aw * b.w - ax * b.x - ay * b.y - az * b.z;
    const double x = aw * b.x + ax * b.w + ay * b.z - az * b.y;
    const double y = aw * b.y - ax * b.z + ay * b.w + az * b.x;
    const double z = aw * b.z + ax * b.y - ay * b.x + az * b.w;
    out.x = static_cast<T>(x);
    out.y = static_cast<T>(y);
    out.z = static_cast<T>(z);
    out.w = static_cast<T>(w);
}

template <typename Q>
void Slerp(const Q& a, const Q& b, double t, Q& out)
{
    using T = decltype(a.x);
    double cosom = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                   static_cast<double>(a.z) * b.z + static_cast<double>(a.w) * b.w;
    double sign = 1.0;
    if (cosom < 0.0)
    {
        cosom = -cosom;
        sign = -1.0;
    }
    double wa, wb;
    if (1.0 - cosom > 0.0001)
    {
        const double omega = std::acos(cosom);
        const double sinom = std::sin(omega);
        wa = std::sin((1.0 - t) * omega) / sinom;
        wb = std::sin(t * omega) / sinom;
    }
    else
    {
        wa = 1.0 - t;
        wb = t;
    }
    wb *= sign;
    const Q bCopy = b;   // out may be a or b
    out.x = static_cast<T>(wa * a.x + wb * bCopy.x);
    out.y = static_cast<T>(wa * a.y + wb * bCopy.y);
    out.z = static_cast<T>(wa * a.z + wb * bCopy.z);
    out.w = static_cast<T>(wa * a.w + wb * bCopy.w);
}

// w is clamped to [-1, 1] so that a quaternion a rounding step away from unit length still
// gives an angle instead of NaN.
template <typename Q, typename V, typename T>
void ToAxisAngle(const Q& q, V& axis, T& angle)
{
    double w = q.w;
    if (w > 1.0)
        w = 1.0;
    else if (w < -1.0)
        w = -1.0;
    angle = static_cast<T>(2.0 * std::acos(w));
    double s = std::sqrt(1.0 - w * w);
    if (std::fabs(s) < 0.0005)
        s = 1.0;
    axis.x = static_cast<T>(q.x / s);
    axis.y = static_cast<T>(q.y / s);
    axis.z = static_cast<T>(q.z / s);
}

template <typename T>
void DumpColumns(const T* m)
{
    for (int i = 0; i < 4; ++i)
    {
        PZTraceFormatted(" %8.6f  %8.6f  %8.6f  %8.6f", static_cast<double>(m[i]), static_cast<double>(m[4 + i]),
                         static_cast<double>(m[8 + i]), static_cast<double>(m[12 + i]));
    }
}

bool IsZeroFloat(float x) { return PZIsZero(x); }
bool IsZeroDouble(double x) { return PZIsZeroD(x); }

} // namespace

// ---- free functions ----------------------------------------------------------------------

void PZMatrixMultiply(const float* a, const float* b, float* r) { Multiply(a, b, r); }
void PZMatrixMultiply(const double* a, const double* b, double* r) { Multiply(a, b, r); }
bool PZMatrixInvert(const float* m, float* out) { return Invert(m, out); }
bool PZMatrixInvert(const double* m, double* out) { return Invert(m, out); }
bool PZMatrixEqual(const float* a, const float* b, bool exact) { return Equal(a, b, exact); }
bool PZMatrixEqual(const double* a, const double* b, bool exact) { return Equal(a, b, exact); }

void PZMatrixAdjugate(const float* m, float* out)
{
    double adj[16];
    Adjugate(m, adj);
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(adj[i]);
}

void PZMatrixAdjugate(const double* m, double* out)
{
    double adj[16];
    Adjugate(m, adj);
    std::memcpy(out, adj, sizeof(adj));
}

double PZDeterminant3(double a1, double a2, double a3, double b1, double b2, double b3, double c1,
                      double c2, double c3)
{
    return a1 * PZDeterminant2(b2, b3, c2, c3) - a2 * PZDeterminant2(b1, b3, c1, c3) +
           a3 * PZDeterminant2(b1, b2, c1, c2);
}

void PZAxisAngleToQuaternion(PZVector axis, float angle, PZQuaternion& out)
{
    axis.Normalize();
    const double h = angle / 2.0;
    const double s = std::sin(h);
    out = PZQuaternion(static_cast<float>(s * axis.x), static_cast<float>(s * axis.y),
                       static_cast<float>(s * axis.z), static_cast<float>(std::cos(h)));
}

void PZAxisAngleToQuaternion(float x, float y, float z, float angle, PZQuaternion& out)
{
    PZAxisAngleToQuaternion(PZVector(x, y, z), angle, out);
}

void PZQuaternionToAxisAngle(const PZQuaternion& q, PZVector& axis, float& angle) { ToAxisAngle(q, axis, angle); }
void PZQuaternionNormalize(PZQuaternion& q) { Normalize(q, IsZeroFloat); }

void PZQuaternionMultiply(const PZQuaternion& a, const PZQuaternion& b, PZQuaternion& out)
{
    HamiltonProduct(a, b, out);
    PZQuaternionNormalize(out);
}

void PZQuaternionSlerp(const PZQuaternion& a, const PZQuaternion& b, float t, PZQuaternion& out) { Slerp(a, b, t, out); }

void PZAxisAngleToQuaternionD(PZVectorD axis, double angle, PZQuaternionD& out)
{
    axis.Normalize();
    const double h = angle / 2.0;
    const double s = std::sin(h);
    out = PZQuaternionD(s * axis.x, s * axis.y, s * axis.z, std::cos(h));
}

void PZAxisAngleToQuaternionD(double x, double y, double z, double angle, PZQuaternionD& out)
{
    PZAxisAngleToQuaternionD(PZVectorD(x, y, z), angle, out);
}

void PZQuaternionToAxisAngleD(const PZQuaternionD& q, PZVectorD& axis, double& angle) { ToAxisAngle(q, axis, angle); }
void PZQuaternionNormalizeD(PZQuaternionD& q) { Normalize(q, IsZeroDouble); }

void PZQuaternionMultiplyD(const PZQuaternionD& a, const PZQuaternionD& b, PZQuaternionD& out)
{
    HamiltonProduct(a, b, out);
    PZQuaternionNormalizeD(out);
}

void PZQuaternionSlerpD(const PZQuaternionD& a, const PZQuaternionD& b, double t, PZQuaternionD& out) { Slerp(a, b, t, out); }

// ---- PZMatrix4 ---------------------------------------------------------------------------

void PZMatrix4::SetFromDoubles(const double* values)
{
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(values[i]);
}

void PZMatrix4::GetAsDoubles(double* values) const
{
    for (int i = 0; i < 16; ++i)
        values[i] = m[i];
}

PZMatrix4& PZMatrix4::operator+=(const PZMatrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
    return *this;
}

PZMatrix4& PZMatrix4::operator-=(const PZMatrix4& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= other.m[i];
    return *this;
}

PZMatrix4& PZMatrix4::operator*=(float s)
{
    for (float& e : m)
        e *= s;
    return *this;
}

PZMatrix4& PZMatrix4::operator/=(float s)
{
    for (float& e : m)
        e /= s;
    return *this;
}

PZMatrix4 PZMatrix4::operator-() const
{
    PZMatrix4 r(*this);
    for (float& e : r.m)
        e = -e;
    return r;
}

bool PZMatrix4::operator==(const PZMatrix4& other) const { return Equal(m, other.m, true); }
void PZMatrix4::Multiply(const PZMatrix4& other) { PZMatrixMultiply(m, other.m, m); }

void PZMatrix4::Fill(float value)
{
    for (float& e : m)
        e = value;
}

void PZMatrix4::SetIdentity() { ::SetIdentity(m); }
bool PZMatrix4::IsIdentity() const { return ::IsIdentity(m); }
void PZMatrix4::Translate(float x, float y, float z) { ::Translate(m, x, y, z); }
void PZMatrix4::PreTranslate(float x, float y, float z) { ::PreTranslate(m, x, y, z); }
void PZMatrix4::Scale(float sx, float sy, float sz) { ::Scale(m, sx, sy, sz); }
void PZMatrix4::PreScale(float sx, float sy, float sz) { ::PreScale(m, sx, sy, sz); }

void PZMatrix4::Rotate(float x, float y, float z, float angle)
{
    PZQuaternion q;
    PZAxisAngleToQuaternion(x, y, z, angle, q);
    PZMatrix4 r;
    r.SetRotation(q);
    PZMatrixMultiply(r.m, m, m);   // first this, then r
}

void PZMatrix4::RotateTransposed(float x, float y, float z, float angle)
{
    PZQuaternion q;
    PZAxisAngleToQuaternion(x, y, z, angle, q);
    PZMatrix4 r;
    r.SetRotationTransposed(q);
    PZMatrixMultiply(r.m, m, m);
}

void PZMatrix4::SetFromAxes(const PZVector& xAxis, const PZVector& yAxis, const PZVector& zAxis)
{
    SetIdentity();
    const PZVector* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int i = 0; i < 3; ++i)
    {
        m[4 * i] = axes[i]->x;
        m[4 * i + 1] = axes[i]->y;
        m[4 * i + 2] = axes[i]->z;
    }
}

void PZMatrix4::GetAxes(PZVector* xAxis, PZVector* yAxis, PZVector* zAxis) const
{
    PZVector* axes[3] = {xAxis, yAxis, zAxis};
    for (int i = 0; i < 3; ++i)
    {
        if (axes[i])
            axes[i]->Set(m[4 * i], m[4 * i + 1], m[4 * i + 2]);
    }
}

void PZMatrix4::SetFrameToFrame(const PZVector& a1, const PZVector& a2, const PZVector& b1, const PZVector& b2)
{
    // Normalised in float, as the vectors the frames are given as.
    const PZVector d = a1.GetNormalized();
    const PZVector c = a2.GetNormalized();
    const PZVector a = d.Cross(c).GetNormalized();
    const PZVector f = b1.GetNormalized();
    const PZVector e = b2.GetNormalized();
    const PZVector b = f.Cross(e).GetNormalized();
    const PZVectorD from[3] = {PZVectorD(f), PZVectorD(e), PZVectorD(b)};
    const PZVectorD to[3] = {PZVectorD(d), PZVectorD(c), PZVectorD(a)};
    FrameToFrame(m, from, to);
}

void PZMatrix4::SetRotation(const PZQuaternion& q) { ::SetRotation(m, q.x, q.y, q.z, q.w, false); }
void PZMatrix4::SetRotationTransposed(const PZQuaternion& q) { ::SetRotation(m, q.x, q.y, q.z, q.w, true); }

void PZMatrix4::SetRotationAndTranslation(const PZQuaternion& q, const PZVector& t)
{
    SetRotation(q);
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void PZMatrix4::SetRotationTransposedAndTranslation(const PZQuaternion& q, const PZVector& t)
{
    SetRotationTransposed(q);
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void PZMatrix4::GetRotation(PZQuaternion& out) const
{
    double q[4];
    ::GetRotation(m, q, false);
    out = PZQuaternion(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                       static_cast<float>(q[3]));
}

void PZMatrix4::GetRotationTransposed(PZQuaternion& out) const
{
    double q[4];
    ::GetRotation(m, q, true);
    out = PZQuaternion(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                       static_cast<float>(q[3]));
}

void PZMatrix4::GetRotationAndTranslation(PZQuaternion* q, PZVector* t) const
{
    if (t)
        t->Set(m[12], m[13], m[14]);
    if (q)
        GetRotation(*q);
}

void PZMatrix4::GetRotationTransposedAndTranslation(PZQuaternion* q, PZVector* t) const
{
    if (t)
        t->Set(m[12], m[13], m[14]);
    if (q)
        GetRotationTransposed(*q);
}

void PZMatrix4::SetBlock(const float* src, int row, int col, int rows, int cols) { ::SetBlock(m, src, row, col, rows, cols); }
void PZMatrix4::FillBlock(float value, int row, int col, int rows, int cols) { ::FillBlock(m, value, row, col, rows, cols); }
void PZMatrix4::GetBlock(float* dst, int row, int col, int rows, int cols) const { ::GetBlock(m, dst, row, col, rows, cols); }
void PZMatrix4::Transpose() { ::Transpose(m); }

void PZMatrix4::GetTransposed(PZMatrix4& out) const
{
    out = *this;
    out.Transpose();
}

bool PZMatrix4::Invert() { return PZMatrixInvert(m, m); }

bool PZMatrix4::GetInverse(PZMatrix4& out) const
{
    PZMatrix4 inverse;   // stays zero when this matrix is singular
    const bool ok = PZMatrixInvert(m, inverse.m);
    out = inverse;
    return ok;
}

void PZMatrix4::InvertRigid() { ::InvertRigid(m); }

void PZMatrix4::GetInverseRigid(PZMatrix4& out) const
{
    out = *this;
    out.InvertRigid();
}

double PZMatrix4::GetDeterminant() const { return Determinant(m); }

void PZMatrix4::GetDiagonal(float* diagonal) const
{
    for (int i = 0; i < 4; ++i)
        diagonal[i] = m[5 * i];
}

int PZMatrix4::GetNegativeDiagonalCount() const { return NegativeDiagonalCount(m); }
bool PZMatrix4::IsRightHanded() const { return ::IsRightHanded(m); }
void PZMatrix4::Dump() const { DumpColumns(m); }

PZMatrix4 operator+(const PZMatrix4& a, const PZMatrix4& b)
{
    PZMatrix4 r(a);
    return r += b;
}

PZMatrix4 operator-(const PZMatrix4& a, const PZMatrix4& b)
{
    PZMatrix4 r(a);
    return r -= b;
}

PZMatrix4 operator*(const PZMatrix4& a, float s)
{
    PZMatrix4 r(a);
    return r *= s;
}

PZMatrix4 operator*(float s, const PZMatrix4& a) { return a * s; }

PZMatrix4 operator/(const PZMatrix4& a, float s)
{
    PZMatrix4 r(a);
    return r /= s;
}

PZMatrix4 operator*(const PZMatrix4& a, const PZMatrix4& b)
{
    PZMatrix4 r;
    PZMatrixMultiply(a.m, b.m, r.m);
    return r;
}

// ---- PZMatrix4D --------------------------------------------------------------------------

void PZMatrix4D::SetFromFloats(const float* values)
{
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

void PZMatrix4D::GetAsFloats(float* values) const
{
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(m[i]);
}

PZMatrix4D& PZMatrix4D::operator+=(const PZMatrix4D& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] += other.m[i];
    return *this;
}

PZMatrix4D& PZMatrix4D::operator-=(const PZMatrix4D& other)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= other.m[i];
    return *this;
}

PZMatrix4D& PZMatrix4D::operator*=(double s)
{
    for (double& e : m)
        e *= s;
    return *this;
}

PZMatrix4D& PZMatrix4D::operator/=(double s)
{
    for (double& e : m)
        e /= s;
    return *this;
}

PZMatrix4D PZMatrix4D::operator-() const
{
    PZMatrix4D r(*this);
    for (double& e : r.m)
        e = -e;
    return r;
}

bool PZMatrix4D::operator==(const PZMatrix4D& other) const { return Equal(m, other.m, true); }
void PZMatrix4D::Multiply(const PZMatrix4D& other) { PZMatrixMultiply(m, other.m, m); }

void PZMatrix4D::Fill(double value)
{
    for (double& e : m)
        e = value;
}

void PZMatrix4D::SetIdentity() { ::SetIdentity(m); }
bool PZMatrix4D::IsIdentity() const { return ::IsIdentity(m); }
void PZMatrix4D::Translate(double x, double y, double z) { ::Translate(m, x, y, z); }
void PZMatrix4D::PreTranslate(double x, double y, double z) { ::PreTranslate(m, x, y, z); }
void PZMatrix4D::PreScale(double sx, double sy, double sz) { ::PreScale(m, sx, sy, sz); }

void PZMatrix4D::RotateTransposed(double x, double y, double z, double angle)
{
    PZQuaternionD q;
    PZAxisAngleToQuaternionD(x, y, z, angle, q);
    PZMatrix4D r;
    r.SetRotationTransposed(q);
    PZMatrixMultiply(r.m, m, m);
}

void PZMatrix4D::SetFromAxes(const PZVectorD& xAxis, const PZVectorD& yAxis, const PZVectorD& zAxis)
{
    SetIdentity();
    const PZVectorD* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int i = 0; i < 3; ++i)
    {
        m[4 * i] = axes[i]->x;
        m[4 * i + 1] = axes[i]->y;
        m[4 * i + 2] = axes[i]->z;
    }
}

void PZMatrix4D::GetAxes(PZVectorD* xAxis, PZVectorD* yAxis, PZVectorD* zAxis) const
{
    PZVectorD* axes[3] = {xAxis, yAxis, zAxis};
    for (int i = 0; i < 3; ++i)
    {
        if (axes[i])
            axes[i]->Set(m[4 * i], m[4 * i + 1], m[4 * i + 2]);
    }
}

void PZMatrix4D::SetFrameToFrame(const PZVectorD& a1, const PZVectorD& a2, const PZVectorD& b1, const PZVectorD& b2)
{
    PZVectorD from[3], to[3];
    NormalizedFrame(b1, b2, from);
    NormalizedFrame(a1, a2, to);
    FrameToFrame(m, from, to);
}

void PZMatrix4D::SetRotationTransposed(const PZQuaternionD& q) { ::SetRotation(m, q.x, q.y, q.z, q.w, true); }

void PZMatrix4D::SetRotationTransposedAndTranslation(const PZQuaternionD& q, const PZVectorD& t)
{
    SetRotationTransposed(q);
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void PZMatrix4D::GetRotationTransposed(PZQuaternionD& out) const
{
    double q[4];
    ::GetRotation(m, q, true);
    out = PZQuaternionD(q[0], q[1], q[2], q[3]);
}

void PZMatrix4D::GetRotationTransposedAndTranslation(PZQuaternionD* q, PZVectorD* t) const
{
    if (t)
        t->Set(m[12], m[13], m[14]);
    if (q)
        GetRotationTransposed(*q);
}

void PZMatrix4D::SetBlock(const double* src, int row, int col, int rows, int cols) { ::SetBlock(m, src, row, col, rows, cols); }
void PZMatrix4D::FillBlock(double value, int row, int col, int rows, int cols) { ::FillBlock(m, value, row, col, rows, cols); }
void PZMatrix4D::GetBlock(double* dst, int row, int col, int rows, int cols) const { ::GetBlock(m, dst, row, col, rows, cols); }
void PZMatrix4D::Transpose() { ::Transpose(m); }

void PZMatrix4D::GetTransposed(PZMatrix4D& out) const
{
    out = *this;
    out.Transpose();
}

bool PZMatrix4D::Invert() { return PZMatrixInvert(m, m); }

bool PZMatrix4D::GetInverse(PZMatrix4D& out) const
{
    PZMatrix4D inverse;
    const bool ok = PZMatrixInvert(m, inverse.m);
    out = inverse;
    return ok;
}

void PZMatrix4D::InvertRigid() { ::InvertRigid(m); }

void PZMatrix4D::GetInverseRigid(PZMatrix4D& out) const
{
    out = *this;
    out.InvertRigid();
}

double PZMatrix4D::GetDeterminant() const { return Determinant(m); }

void PZMatrix4D::GetDiagonal(double* diagonal) const
{
    for (int i = 0; i < 4; ++i)
        diagonal[i] = m[5 * i];
}

int PZMatrix4D::GetNegativeDiagonalCount() const { return NegativeDiagonalCount(m); }
bool PZMatrix4D::IsRightHanded() const { return ::IsRightHanded(m); }
void PZMatrix4D::Dump() const { DumpColumns(m); }

PZMatrix4D operator+(const PZMatrix4D& a, const PZMatrix4D& b)
{
    PZMatrix4D r(a);
    return r += b;
}

PZMatrix4D operator-(const PZMatrix4D& a, const PZMatrix4D& b)
{
    PZMatrix4D r(a);
    return r -= b;
}

PZMatrix4D operator*(const PZMatrix4D& a, double s)
{
    PZMatrix4D r(a);
    return r *= s;
}

PZMatrix4D operator*(double s, const PZMatrix4D& a) { return a * s; }

PZMatrix4D operator/(const PZMatrix4D& a, double s)
{
    PZMatrix4D r(a);
    return r /= s;
}

PZMatrix4D operator*(const PZMatrix4D& a, const PZMatrix4D& b)
{
    PZMatrix4D r;
    PZMatrixMultiply(a.m, b.m, r.m);
    return r;
}
