#include "API/core/PZOPlane.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZOGeometricArrays.h"

#include <cfloat>
#include <cmath>

namespace
{
double NormalLengthSquared(const PZPlane& p)
{
    return double(p.a) * p.a + double(p.b) * p.b + double(p.c) * p.c;
}
}  // namespace

void PZPlane::SetFromPointNormal(const PZVector& point, const PZVector& normal)
{
    PZVector n = normal;
    n.Normalize();   // a degenerate normal becomes zero
    a = n.x;
    b = n.y;
    c = n.z;
    d = float(-n.Dot(point));
}

void PZPlane::SetFromPoints(const PZVector& p0, const PZVector& p1, const PZVector& p2)
{
    const PZVector n = (p1 - p0).Cross(p2 - p0);
    a = n.x;
    b = n.y;
    c = n.z;
    d = float(-n.Dot(p0));
}

bool PZPlane::SetFromPolygon(const PZVectorArray& points)
{
    a = b = c = d = 0.0f;
    const int count = points.GetCount();
    if (count <= 0)
        return false;
    const PZVector* p = points.GetData();
    double nx = 0.0, ny = 0.0, nz = 0.0;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const PZVector& pi = p[i];
        const PZVector& pj = p[(i + 1) % count];
        nx += (double(pi.y) - pj.y) * (double(pi.z) + pj.z);
        ny += (double(pi.z) - pj.z) * (double(pi.x) + pj.x);
        nz += (double(pi.x) - pj.x) * (double(pi.y) + pj.y);
        sx += pi.x;
        sy += pi.y;
        sz += pi.z;
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0.0))
        return false;
    a = float(nx / length);
    b = float(ny / length);
    c = float(nz / length);
    d = float(-(sx * nx + sy * ny + sz * nz) / (length * count));
    return true;
}

void PZPlane::Normalize()
{
    const double length = std::sqrt(NormalLengthSquared(*this));
    if (length > 0.0)
    {
        a = float(a / length);
        b = float(b / length);
        c = float(c / length);
        d = float(d / length);
    }
}

void PZPlane::Flip()
{
    a = -a;
    b = -b;
    c = -c;
    d = -d;
}

bool PZPlane::operator==(const PZPlane& other) const
{
    PZPlane p = *this;
    PZPlane q = other;
    p.Normalize();
    q.Normalize();
    return PZFloatEqual(p.a, q.a) && PZFloatEqual(p.b, q.b) && PZFloatEqual(p.c, q.c) &&
           PZFloatEqual(p.d, q.d);
}

void PZPlane::GetNormal(PZVector& out) const
{
    out = PZVector(a, b, c);
    out.Normalize();
}

float PZPlane::GetOriginParameter() const
{
    const double s = NormalLengthSquared(*this);
    return s > 0.0 ? float(-d / s) : FLT_MAX;
}

void PZPlane::GetPointOnPlane(PZVector& out) const
{
    // A degenerate plane gives FLT_MAX times the zero normal, that is the origin.
    out = GetOriginParameter() * PZVector(a, b, c);
}

float PZPlane::Evaluate(const PZVector& p) const
{
    return float(double(a) * p.x + double(b) * p.y + double(c) * p.z + d);
}

float PZPlane::GetSignedDistance(const PZVector& p) const
{
    const double length = std::sqrt(NormalLengthSquared(*this));
    if (!(length > 0.0))
        return FLT_MAX;
    return float((double(a) * p.x + double(b) * p.y + double(c) * p.z + d) / length);
}

void PZPlane::Transform(const PZMatrix4& m)
{
    PZVector n;
    PZVector q;
    GetNormal(n);
    GetPointOnPlane(q);
    n.TransformDirection(m);
    q.TransformPoint(m);
    SetFromPointNormal(q, n);
}

bool PZPlane::ProjectVector(const PZVector& v, PZVector& out) const
{
    PZVector n;
    GetNormal(n);
    const PZVector u = n.Cross(v).Cross(n);
    const float length = u.GetLength();
    if (PZIsZero(length))
        return false;
    const PZVector unit = u / length;
    out = unit * float(unit.Dot(v));
    return true;
}

void PZPlane::ProjectPoint(const PZVector& p, PZVector& out) const
{
    PZVector q;
    GetPointOnPlane(q);
    PZVector along;
    out = ProjectVector(p - q, along) ? q + along : q;
}

bool PZPlane::GetInPlaneDirection(PZVector& out) const
{
    if (PZIsZero(b) && PZIsZero(c))
    {
        out = PZ_VECTOR_Y;
        return true;
    }
    return ProjectVector(PZ_VECTOR_X, out);
}

bool PZPlane::Intersect(const PZPlane& other, PZVector& point, PZVector* direction) const
{
    PZVector u;
    PZVector v;
    GetNormal(u);
    other.GetNormal(v);
    const PZVector e = u.Cross(v);
    const float ex2 = e.x * e.x;
    const float ey2 = e.y * e.y;
    const float ez2 = e.z * e.z;
    const double a1 = a, b1 = b, c1 = c, d1 = d;
    const double a2 = other.a, b2 = other.b, c2 = other.c, d2 = other.d;
    if (ez2 > ey2 && ez2 > ex2 && !PZIsZero(ez2))
        point = PZVector(float((b1 * d2 - b2 * d1) / e.z), float((d1 * a2 - d2 * a1) / e.z), 0.0f);
    else if (ey2 > ex2 && !PZIsZero(ey2))
        point = PZVector(float((c2 * d1 - c1 * d2) / e.y), 0.0f, float((d2 * a1 - d1 * a2) / e.y));
    else if (!PZIsZero(ex2))
        point = PZVector(0.0f, float((c1 * d2 - c2 * d1) / e.x), float((b2 * d1 - b1 * d2) / e.x));
    else
        return false;   // parallel (or degenerate) planes
    if (direction)
    {
        *direction = e;
        direction->Normalize();
    }
    return true;
}

float PZDistanceToPlane(const PZVector& n, const PZVector& p0, const PZVector& p)
{
    return float(n.Dot(p - p0));
}
