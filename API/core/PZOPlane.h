// Planes in implicit form a x + b y + c z + d = 0, and the point-normal plane distance.
//
// The normal (a, b, c) points to the side where the plane function is positive. Coefficients are
// not kept normalised: planes from a point and normal, a polygon or a transformation have a unit
// normal, planes from three points carry the raw cross product; Normalize makes any plane unit.
// A plane with a zero normal is degenerate; each operation says what it does with it.
// A plain value type (four floats, no virtual calls); every operation is constant time except
// SetFromPolygon, which is linear in the points.
#pragma once

#include "API/core/PZOVector.h"

struct PZMatrix4;
class PZVectorArray;

struct PZPlane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr PZPlane() = default;
    constexpr PZPlane(float aValue, float bValue, float cValue, float dValue)
        : a(aValue), b(bValue), c(cValue), d(dValue) {}

    // Unit normal (zero when the given normal is degenerate); d = -(n . point).
    void SetFromPointNormal(const PZVector& point, const PZVector& normal);
    // n = (p1 - p0) x (p2 - p0), not normalised; d = -(n . p0).
    void SetFromPoints(const PZVector& p0, const PZVector& p1, const PZVector& p2);
    // Best-fit plane of a closed polygon (Newell), unit normal by the right-hand rule over the
    // point order, through the centroid; false (plane all zero) when empty or collinear.
    bool SetFromPolygon(const PZVectorArray& points);

    void Normalize();   // divides all four by |n| when |n| > 0
    void Flip();        // same plane, opposite normal
    // Equal after normalising both (PZFloatEqual per coefficient); a flipped plane differs.
    bool operator==(const PZPlane& other) const;
    bool operator!=(const PZPlane& other) const { return !(*this == other); }

    void GetNormal(PZVector& out) const;          // unit normal, zero for a degenerate plane
    float GetOriginParameter() const;             // -d / |n|^2, FLT_MAX for a zero normal
    void GetPointOnPlane(PZVector& out) const;    // the plane's point nearest the origin
    float Evaluate(const PZVector& p) const;      // a x + b y + c z + d
    float GetSignedDistance(const PZVector& p) const;   // FLT_MAX for a zero normal

    // Moves the plane by m (normal as a direction: exact for rotation, translation and
    // uniform scaling).
    void Transform(const PZMatrix4& m);
    // The component of v parallel to the plane; false (out untouched) when it vanishes.
    bool ProjectVector(const PZVector& v, PZVector& out) const;
    // The foot of the perpendicular from p.
    void ProjectPoint(const PZVector& p, PZVector& out) const;
    // A direction in the plane (Y for a normal along X, else X projected; not normalised).
    bool GetInPlaneDirection(PZVector& out) const;
    // The line common to both planes; false for parallel planes (outputs untouched).
    bool Intersect(const PZPlane& other, PZVector& point, PZVector* direction) const;
};

// n . (p - p0): the signed distance of p from the plane through p0 when n has unit length.
float PZDistanceToPlane(const PZVector& n, const PZVector& p0, const PZVector& p);
