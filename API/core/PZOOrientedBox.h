// Oriented boxes: a centre, three axes and half extents. Built from two points or an
// axis-aligned box, moved and scaled along their own axes, dragged by a corner with the
// opposite corner fixed, transformed, tested against points, rays and other oriented boxes
// (separating axes) and filled with a regular grid of points; the GL layer draws them
// (render/PZOOrientedBoxDraw.h).
//
// Corners (U' = hu U, V' = hv V, W' = hw W): 0 c-U'-V'+W', 1 c+U'-V'+W', 2 c+U'-V'-W',
// 3 c-U'-V'-W', 4 c-U'+V'+W', 5 c+U'+V'+W', 6 c+U'+V'-W', 7 c-U'+V'-W'; for an unrotated box
// that is corner order B of PZBoundingBox. The six face planes and the enclosing axis-aligned box
// are cached and recomputed lazily (Update) after any change, so queries that use them write to
// the object. Operations that take the axes as unit vectors (MoveCorner, Intersects,
// GetDistanceSquared) need NormalizeAxes after a scaling Transform.
// A plain value type; every operation is constant time except CreateGridPoints (linear in the
// grid).
#pragma once

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOVector.h"

struct PZMatrix4;
class PZVectorArray;

class PZOrientedBox
{
public:
    PZOrientedBox();
    // Copies the geometry, the enclosing box and the corner indices; the planes are recomputed.
    PZOrientedBox(const PZOrientedBox& other);
    PZOrientedBox& operator=(const PZOrientedBox& other) = default;

    // --- setting up ---
    void SetCenter(float x, float y, float z);
    void SetHalfExtents(float hu, float hv, float hw);
    void SetAxes(const PZVector& u, const PZVector& v, const PZVector& w);   // copied unchanged
    // Axis-aligned box with p and q as opposite corners (their indices are remembered); returns -1.
    int SetFromMinMax(const PZVector& p, const PZVector& q);
    void SetFromBox(const PZBoundingBox& box);
    void Translate(float a, float b, float c);   // along the box's own axes
    void ScaleHalfExtents(float a, float b, float c);
    void GrowHalfExtents(float g);
    void NormalizeAxes();   // folds the axis lengths into the half extents
    void Transform(const PZMatrix4& m);   // axes are not renormalised
    // Drags corner k to the target, the opposite corner fixed; locked axes keep their extent.
    // Returns the dragged corner's index afterwards (it changes when the drag passes the
    // opposite face); a bad index is returned unchanged.
    int MoveCorner(int corner, const PZVector& target, bool lockU, bool lockV, bool lockW);
    // Makes the half extents non-negative, mirroring the corner index with each flip.
    int FixNegativeExtents(int corner);

    // --- fields ---
    const PZVector& GetCenter() const { return m_centre; }
    const PZVector& GetAxisU() const { return m_axisU; }
    const PZVector& GetAxisV() const { return m_axisV; }
    const PZVector& GetAxisW() const { return m_axisW; }
    void GetHalfExtents(float& hu, float& hv, float& hw) const;
    int GetCornerA() const { return m_cornerA; }
    int GetCornerB() const { return m_cornerB; }

    // --- queries ---
    // From the current fields; faces are corner indices, normals the signed axes.
    void GetCorners(PZVector corners[8], int (*faces)[4] = nullptr, PZVector* normals = nullptr) const;
    bool Update();   // recomputes the cache when dirty
    // Index -1: all six planes into out (when given), the first returned; 0 to 5: that plane
    // (also into out[0]); other indices: null.
    const PZPlane* GetPlanes(int index, PZPlane* out = nullptr);
    bool GetFaceCenters(PZVector* out);
    // The enclosing box's min and max (useBox, or no corner indices), else cornerA and cornerB.
    void GetMinMaxCorners(PZVector& first, PZVector& second, bool useBox);
    void GetBoundingBox(PZBoundingBox& box, bool useBox);
    bool Contains(const PZVector& p);   // faces included
    float GetDistanceSquared(const PZVector& p, PZVector* closest = nullptr) const;
    float GetDistance(const PZVector& p, PZVector* closest = nullptr) const;
    // The nearest face hit by the ray (t >= 0, in units of |d|); t receives 1e30 when nothing
    // is hit. corner is the hit face's corner nearest to the hit point.
    bool IntersectRay(const PZVector& o, const PZVector& d, float* t = nullptr, int* corner = nullptr,
                      int* face = nullptr, PZVector* point = nullptr) const;
    // Separating-axis test over 15 axes; touching boxes overlap.
    bool Intersects(const PZOrientedBox& other) const;
    // The transformation carrying the reference box's frame (default box when null) onto this one.
    bool GetTransformation(const PZOrientedBox* reference, PZMatrix4& out) const;
    // nu x nv x nw points spanning the box (x index fastest); a count of 1 keeps the centre plane.
    bool CreateGridPoints(int nu, int nv, int nw, PZVectorArray& out) const;

private:
    PZVector m_centre;
    PZVector m_axisU;
    PZVector m_axisV;
    PZVector m_axisW;
    float m_halfExtents[3];
    PZPlane m_planes[6];
    PZBoundingBox m_box;
    int m_cornerA;
    int m_cornerB;
    bool m_dirty;
};

// out = v * s; returns out.
PZVector& PZVectorTimesScalar(PZVector& out, const PZVector& v, float s);
