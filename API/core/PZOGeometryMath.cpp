#include "API/core/PZOGeometryMath.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxInterpolationNodes = 16;

bool AnyUndefined(const float* components, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (PZIsUndefined(components[i]))
            return true;
    }
    return false;
}

} // namespace

void PZRotateAboutX(PZVector* v, float c, float s)
{
    if (!v)
        return;
    const float y = c * v->y - s * v->z;
    const float z = c * v->z + s * v->y;
    v->y = y;
    v->z = z;
}

void PZRotateAboutY(PZVector* v, float c, float s)
{
    if (!v)
        return;
    const float x = c * v->x + s * v->z;
    const float z = c * v->z - s * v->x;
    v->x = x;
    v->z = z;
}

void PZRotateAboutZ(PZVector* v, float c, float s)
{
    if (!v)
        return;
    const float x = c * v->x - s * v->y;
    const float y = s * v->x + c * v->y;
    v->x = x;
    v->y = y;
}

float PZPointLineDistanceSquared(const PZVector& a, const PZVector& b, const PZVector& p)
{
    const PZVectorD d = PZVectorD(b) - PZVectorD(a);
    const PZVectorD w = PZVectorD(p) - PZVectorD(a);
    if (d.IsZero(true))
        return static_cast<float>(w.GetLengthSquared());
    // |w x d|^2 / |d|^2 never goes negative, unlike |w|^2 - (w.d)^2 / |d|^2.
    return static_cast<float>(w.Cross(d).GetLengthSquared() / d.GetLengthSquared());
}

float PZPointLineDistance(const PZVector& a, const PZVector& b, const PZVector& p)
{
    return std::sqrt(PZPointLineDistanceSquared(a, b, p));
}

float PZPointSegmentDistanceSquared(const PZVector& a, const PZVector& b, const PZVector& p)
{
    const PZVectorD ad(a);
    const PZVectorD d = PZVectorD(b) - ad;
    const PZVectorD w = PZVectorD(p) - ad;
    const double dd = d.GetLengthSquared();
    if (!(dd > 0.0))
        return static_cast<float>(w.GetLengthSquared());
    const double t = d.Dot(w) / dd;
    if (t <= 0.0)
        return static_cast<float>(w.GetLengthSquared());
    if (t >= 1.0)
        return static_cast<float>((PZVectorD(p) - PZVectorD(b)).GetLengthSquared());
    return static_cast<float>((w - d * t).GetLengthSquared());
}

bool PZAlignFrames(const PZVector& fromPrimary, const PZVector& fromSecondary, const PZVector& toPrimary,
                   const PZVector& toSecondary, const PZVector* fromPoint, const PZVector* toPoint,
                   PZMatrix4* out)
{
    // SetRotation turns points by the inverse of its quaternion, hence the negated angles.
    PZQuaternion q;
    const float alpha = PZAngleBetween(fromPrimary, toPrimary);
    if (!PZIsZero(alpha))
    {
        PZVector axis = fromPrimary.Cross(toPrimary);
        if (axis.IsZero(true))
            axis = toSecondary;   // opposite primaries: turn about the target's secondary
        PZAxisAngleToQuaternion(axis, -alpha, q);
    }
    PZMatrix4 m;
    m.SetRotation(q);

    PZVector v = fromSecondary;
    v.TransformDirection(m);
    const float beta = PZAngleBetween(v, toSecondary);
    if (!PZIsZero(beta))
    {
        PZVector axis = v.Cross(toSecondary);
        if (axis.IsZero(true))
            axis = toPrimary;
        PZQuaternion q2;
        PZAxisAngleToQuaternion(axis, -beta, q2);
        PZQuaternionMultiply(q, q2, q);
    }
    m.SetRotation(q);

    if (fromPoint && toPoint)
    {
        PZVector p = *fromPoint;
        p.TransformPoint(m);
        m.Translate(*toPoint - p);
    }
    if (out)
        *out = m;
    return true;
}

void PZSymmetricEigen2(double a, double b, double c, double d, double* value1, double* value2,
                       PZVector* direction1, PZVector* direction2)
{
    if (!value1 || !value2)
        return;
    PZSolveQuadratic(1.0, -(a + d), a * d - b * c, value1, value2);
    if (!direction1 || !direction2)
        return;
    // Without coupling the directions are the axes; the larger value belongs to the axis of the
    // larger diagonal element (x when a is the larger, y otherwise).
    const bool xIsLarger = a > d;
    if (PZDoubleEqual(b, 0.0))
    {
        direction1->Set(xIsLarger ? 1.0f : 0.0f, xIsLarger ? 0.0f : 1.0f, 0.0f);
    }
    else
    {
        const double e = (*value1 - a) / b;
        const double n = std::sqrt(e * e + 1.0);
        direction1->Set(static_cast<float>(1.0 / n), static_cast<float>(e / n), 0.0f);
    }
    if (PZDoubleEqual(c, 0.0))
    {
        direction2->Set(xIsLarger ? 0.0f : 1.0f, xIsLarger ? 1.0f : 0.0f, 0.0f);
    }
    else
    {
        const double f = (*value2 - d) / c;
        const double n = std::sqrt(f * f + 1.0);
        direction2->Set(static_cast<float>(f / n), static_cast<float>(1.0 / n), 0.0f);
    }
}

namespace {

// Parameter of the first intersection in [0, 1] of p0 + t (p1 - p0) with the sphere.
bool SegmentSphereParameter(const PZVectorD& p0, const PZVectorD& p1, const PZVectorD& center, double radius,
                            double* t)
{
    const PZVectorD d = p1 - p0;
    const PZVectorD w = p0 - center;
    const double a = d.Dot(d);
    const double b = 2.0 * d.Dot(w);
    const double k = w.Dot(w) - radius * radius;
    const double disc = b * b - 4.0 * a * k;
    if (disc < 0.0 || a == 0.0)
        return false;
    const double root = std::sqrt(disc);
    const double t1 = (-b + root) / (2.0 * a);
    const double t2 = (-b - root) / (2.0 * a);
    if (t2 >= 0.0 && t2 <= 1.0)
        *t = t2;
    else if (t1 >= 0.0 && t1 <= 1.0)
        *t = t1;
    else
        return false;
    return true;
}

} // namespace

bool PZIntersectSegmentSphere(const PZVector& p0, const PZVector& p1, const PZVector& center, float radius,
                              PZVector* out)
{
    if (out)
        out->SetUndefined();
    double t = 0.0;
    if (!SegmentSphereParameter(PZVectorD(p0), PZVectorD(p1), PZVectorD(center), radius, &t))
        return false;
    if (out)
        *out = PZVector(PZVectorD(p0) + (PZVectorD(p1) - PZVectorD(p0)) * t);
    return true;
}

bool PZIntersectSegmentSphere(const PZVectorD& p0, const PZVectorD& p1, const PZVectorD& center, double radius,
                              PZVectorD* out)
{
    if (out)
        out->SetUndefined();
    double t = 0.0;
    if (!SegmentSphereParameter(p0, p1, center, radius, &t))
        return false;
    if (out)
        *out = p0 + (p1 - p0) * t;
    return true;
}

void PZInverseDistanceInterpolate(const PZVector* coordinates, const int* nodes, int count, const float* scalars,
                                  const PZVector* vectors, int power, const PZVector* point, float* outScalar,
                                  PZVector* outVector)
{
    if (!coordinates || !nodes || !point)
        return;
    if (outScalar)
        *outScalar = 0.0f;
    if (outVector)
        *outVector = PZ_VECTOR_ZERO;
    if (count > kMaxInterpolationNodes)
        count = kMaxInterpolationNodes;

    float distance[kMaxInterpolationNodes];
    for (int i = 0; i < count; ++i)
    {
        const PZVector& c = coordinates[nodes[i]];
        float d = PZSignedSquare(point->x - c.x, false) + PZSignedSquare(point->z - c.z, false) +
                  PZSignedSquare(point->y - c.y, false);
        if (power != 1)
            d = PZSignedSquare(d, false);
        if (PZIsZero(d))
        {
            // the point sits on this node: take its values as they are
            if (outScalar && scalars)
                *outScalar = scalars[nodes[i]];
            if (outVector && vectors)
                *outVector = vectors[nodes[i]];
            return;
        }
        distance[i] = d;
    }

    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += 1.0 / distance[i];
    double scalar = 0.0;
    PZVectorD vector;
    for (int i = 0; i < count; ++i)
    {
        const double w = 1.0 / (sum * distance[i]);
        if (scalars)
            scalar += w * scalars[nodes[i]];
        if (vectors)
            vector += PZVectorD(vectors[nodes[i]]) * w;
    }
    if (outScalar && scalars)
        *outScalar = static_cast<float>(scalar);
    if (outVector && vectors)
        *outVector = PZVector(vector);
}

float PZVonMises(const float* components, int count)
{
    if (!components || (count != 3 && count != 6) || AnyUndefined(components, count))
        return FLT_MAX;
    const double xx = components[0];
    const double yy = components[1];
    double radicand;
    if (count == 3)
    {
        const double xy = components[2];
        radicand = xx * xx + yy * yy + 3.0 * xy * xy - xx * yy;
    }
    else
    {
        const double zz = components[2];
        const double s4 = components[3], s5 = components[4], s6 = components[5];
        radicand = xx * xx + yy * yy + zz * zz - (xx * yy + yy * zz + zz * xx) + 3.0 * (s4 * s4 + s5 * s5 + s6 * s6);
    }
    return static_cast<float>(std::sqrt(radicand > 0.0 ? radicand : 0.0));
}

float PZPrincipalValues(const float* components, int count, int which, PZVector* values, PZVector* directions)
{
    if (!components || (count != 3 && count != 6) || AnyUndefined(components, count))
        return FLT_MAX;
    // One component order for the values and the directions: (xx, yy, zz, xy, yz, zx).
    double xx, yy, zz, xy, yz, zx;
    if (count == 3)
    {
        xx = components[0];
        yy = components[1];
        xy = components[2];
        zz = yz = zx = 0.0;
    }
    else
    {
        xx = components[0];
        yy = components[1];
        zz = components[2];
        xy = components[3];
        yz = components[4];
        zx = components[5];
    }
    const int directionCount = count == 3 ? 2 : 3;
    if (values)
    {
        values->x = values->y = 0.0f;
        if (count == 6)
            values->z = 0.0f;
    }
    if (directions)
    {
        for (int i = 0; i < directionCount; ++i)
            directions[i] = PZ_VECTOR_ZERO;
    }
    bool allZero = true;
    for (int i = 0; i < count; ++i)
        allZero = allZero && PZIsZero(components[i]);
    if (allZero)
        return 0.0f;

    // Trigonometric solution of the characteristic cubic of the deviator.
    const double a = -(xx + yy + zz) / 3.0;
    const double dxx = xx + a, dyy = yy + a, dzz = zz + a;
    const double j2 = xy * xy + yz * yz + zx * zx - (dxx * dyy + dyy * dzz + dzz * dxx);
    double r[3] = {0.0, 0.0, 0.0};
    // A (nearly) hydrostatic tensor rounds J2 to a tiny negative number: its deviator is zero.
    if (!PZIsZeroD(j2) && j2 > 0.0)
    {
        double k = -0.5 * std::sqrt(27.0 / j2) *
                   (xy * xy * dzz + zx * zx * dyy + yz * yz * dxx - dxx * dyy * dzz - 2.0 * xy * yz * zx) / j2;
        k = k < -1.0 ? -1.0 : (k > 1.0 ? 1.0 : k);
        const double pi = static_cast<double>(3.1415927f);
        const double theta = std::acos(k) / 3.0;
        const double s = 2.0 * std::sqrt(j2 / 3.0);
        r[0] = s * std::cos(theta);
        r[1] = s * std::cos(theta + 4.0 * pi / 3.0);
        r[2] = s * std::cos(theta + 2.0 * pi / 3.0);
    }
    double value[3] = {r[0] - a, r[1] - a, r[2] - a};
    int first = 0, second = 1, third = 2;

    // Plane state: the value of smallest magnitude is the out-of-plane one and goes last as 0.
    if (count == 3 || (components[2] == 0.0f && components[4] == 0.0f && components[5] == 0.0f))
    {
        if (std::fabs(value[second]) < std::fabs(value[third]))
            std::swap(second, third);
        if (std::fabs(value[first]) < std::fabs(value[third]))
            std::swap(first, third);
        if (value[first] < value[second])
            std::swap(first, second);
        value[third] = 0.0;
    }

    if (directions)
    {
        if (count == 3)
        {
            double v1, v2;
            PZSymmetricEigen2(xx, xy, xy, yy, &v1, &v2, &directions[0], &directions[1]);
        }
        else
        {
            const double m[9] = {xx, xy, zx, xy, yy, yz, zx, yz, zz};
            const int slots[3] = {first, second, third};
            for (int i = 0; i < 3; ++i)
            {
                double v[3];
                if (PZEigenvector3(m, value[slots[i]], v))
                {
                    directions[i] = PZVector(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                             static_cast<float>(v[2]));
                    directions[i].Normalize();
                }
            }
        }
    }
    if (values)
    {
        values->x = static_cast<float>(value[first]);
        values->y = static_cast<float>(value[second]);
        if (count == 6)
            values->z = static_cast<float>(value[third]);
    }
    switch (which)
    {
    case 0: return static_cast<float>(value[first]);
    case 1: return static_cast<float>(value[second]);
    case 2: return count == 6 ? static_cast<float>(value[third]) : FLT_MAX;
    default: return FLT_MAX;
    }
}

void PZMatrix3Copy(const double* in, double* out)
{
    if (in != out)
        std::memmove(out, in, 9 * sizeof(double));
}

void PZMatrix3Cofactors(const double* in, double* out)
{
    double m[9];
    std::memcpy(m, in, sizeof(m));
    for (int i = 0; i < 3; ++i)
    {
        const int r0 = i == 0 ? 1 : 0, r1 = i == 2 ? 1 : 2;
        for (int j = 0; j < 3; ++j)
        {
            const int c0 = j == 0 ? 1 : 0, c1 = j == 2 ? 1 : 2;
            const double minor = PZDeterminant2(m[3 * r0 + c0], m[3 * r0 + c1], m[3 * r1 + c0], m[3 * r1 + c1]);
            out[3 * i + j] = ((i + j) % 2 == 0) ? minor : -minor;
        }
    }
}

bool PZEigenvector3(const double* m, double lambda, double* out)
{
    double a[9];
    PZMatrix3Copy(m, a);
    a[0] -= lambda;
    a[4] -= lambda;
    a[8] -= lambda;
    double c[9];
    PZMatrix3Cofactors(a, c);

    int best = 0;
    for (int i = 1; i < 9; ++i)
    {
        if (std::fabs(c[i]) > std::fabs(c[best]))
            best = i;
    }
    if (PZIsZeroD(c[best]))
        return false;
    const int r = best / 3, col = best % 3;

    int g = -1, k = -1;
    for (int i = 0; i < 3; ++i)
    {
        if (i == r)
            continue;
        for (int j = 0; j < 3; ++j)
        {
            if (j != col && (g < 0 || std::fabs(a[3 * i + j]) > std::fabs(a[3 * g + k])))
            {
                g = i;
                k = j;
            }
        }
    }
    if (PZIsZeroD(a[3 * g + k]))
        return false;
    const int e = 3 - col - k;
    out[col] = 1.0;
    out[e] = c[3 * r + e] / c[3 * r + col];
    out[k] = -(a[3 * g + col] + a[3 * g + e] * out[e]) / a[3 * g + k];
    return true;
}
