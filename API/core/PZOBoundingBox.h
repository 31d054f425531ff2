// Axis-aligned bounding boxes: accumulation, queries, ray and plane tests and transformation.
// Their drawing and projected area are the drawing layer's (drawing/PZOBoundingBoxDraw.h).
//
// A box is valid (IsValid) when min <= max on every axis. The reset state (min 1e30, max -1e30)
// is the empty box that the first Include replaces; the zero state (min = max = 0) is the
// default. Corners come in two orders: order A (GetCorners, Transform, GetDepthRange, the
// projected area) walks the bottom face z = min then the top face; order B (GetCornersAndFaces,
// GetNearestCorner, the drawing) is the one of the face table below.
// A plain value type (a flag and two vectors, no heap, no virtual calls); every operation is
// constant time except the Include forms, linear in the points included.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

struct PZMatrix4;
struct PZPlane;
class PZIntArray;
class PZVectorArray;

struct PZBoundingBox
{
    bool valid;      // set by every constructor and copied by assignment; nothing here reads it
    PZVector min;
    PZVector max;

    PZBoundingBox();   // zero state
    PZBoundingBox(const PZVector& minimum, const PZVector& maximum);
    PZBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    PZBoundingBox(const PZBoundingBox& other);   // the copy is flagged valid whatever the source
    PZBoundingBox& operator=(const PZBoundingBox& other) = default;
    // Exact comparison of min and max; the flag is ignored.
    bool operator==(const PZBoundingBox& other) const;
    bool operator!=(const PZBoundingBox& other) const { return !(*this == other); }

    // --- state ---
    bool IsValid() const;
    void Reset();     // min 1e30, max -1e30; the flag is untouched
    void SetZero();   // min = max = 0; the flag is untouched
    void SetCenterAndSize(const PZVector& centre, const PZVector& size);
    void Expand(float margin);
    void ExpandByFactors(float fx, float fy, float fz);   // by the extent times the factor

    // --- growing (true when min or max changed, where a result is given) ---
    bool Include(const PZBoundingBox& box);   // its min and max, whatever its state
    void Include(const PZVector& point);
    bool Include(const PZVectorArray& points);
    bool Include(const float* xyz, int count);   // count points of three floats
    bool Include(const PZVectorArray& points, const PZIntArray& indices);
    void Include(const PZVector* points, const int* indices, int count);

    // --- queries ---
    PZVector& GetCenter(PZVector& out) const;
    PZVector& GetSize(PZVector& out) const;
    float GetMaxExtent() const;
    int GetLongestAxis() const;   // the lowest axis among equal largest sizes
    float GetRadius() const;      // half the diagonal
    void GetCorners(PZVector corners[8]) const;   // order A
    // Corners in order B; the face table (corner indices, counter-clockwise from outside) and
    // the outward unit normals when asked.
    void GetCornersAndFaces(PZVector corners[8], int (*faces)[4] = nullptr,
                            PZVector* normals = nullptr) const;
    bool Contains(const PZVector& p) const;    // bounds included
    bool IsOnSurface(const PZVector& p) const;
    bool Intersects(const PZBoundingBox& other) const;   // touching boxes intersect
    // Squared distance to the nearest corner (order B, the first on ties).
    float GetNearestCorner(const PZVector& p, PZVector* corner = nullptr) const;
    float GetDistanceSquared(const PZVector& p, PZVector* closest = nullptr) const;   // 0 inside
    float GetDistance(const PZVector& p, PZVector* closest = nullptr) const;
    // The entry point of the ray o + t d (t in units of |d|); from inside: o itself and t = 0.
    bool IntersectRay(const PZVector& o, const PZVector& d, float* t = nullptr,
                      PZVector* hit = nullptr) const;
    // Planes are (a, b, c, d) with the inside where a x + b y + c z - d >= 0. Returns -1 when
    // the box lies wholly outside a plane, 0 when countStraddling and some plane cuts the box,
    // else 1.
    int ClassifyAgainstPlanes(const float* planes, int count, bool countStraddling) const;
    // Range of the signed distances of the corners from the plane; the reset range when invalid.
    PZFloatRange GetDepthRange(const PZPlane& plane) const;
    // A grid of nu x nv x nw points over the box (see PZOrientedBox::CreateGridPoints).
    bool CreateGridPoints(int nu, int nv, int nw, PZVectorArray& out) const;

    // --- transformation ---
    // The box of the eight transformed corners; an invalid box is left unchanged.
    void Transform(const PZMatrix4& m);
};
