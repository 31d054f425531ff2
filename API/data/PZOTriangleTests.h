// Triangle predicates for the part trees' leaf tests: whether two triangles overlap, the
// segment along which two triangles cross, and whether a triangle overlaps an axis-aligned box.
// Free functions without state. The triangle pair tests decide by the signs of orientation
// predicates (triple products) after rejecting on plane distances; the box test looks for a
// separating axis (nine edge cross products, the three box axes, the triangle's plane).
// Arithmetic is single precision and every sign decision compares with exactly 0: no tolerance.
// Touching counts as overlap.
// Cost: constant time, no allocation; early rejections come first.
#pragma once

#include "API/core/PZOVector.h"

// True when the two closed triangles share a point; coplanar triangles are tested in their plane.
bool PZTriTriOverlap(const PZVector& p1, const PZVector& q1, const PZVector& r1, const PZVector& p2,
                     const PZVector& q2, const PZVector& r2);
// The same test on the triangles picked by three indices into each vertex array.
bool PZTriTriOverlapIndexed(const PZVector* vertices1, const int* indices1, const PZVector* vertices2,
                            const int* indices2);
// True when the triangles cross and are not coplanar; source and target are then the end points
// of the crossing segment (otherwise they are not meaningful). Coplanar triangles answer false.
bool PZTriTriIntersectionSegment(const PZVector& p1, const PZVector& q1, const PZVector& r1, const PZVector& p2,
                                 const PZVector& q2, const PZVector& r2, PZVector& source, PZVector& target);
// True when the triangle a, b, c and the box (centre, half sizes) overlap.
bool PZTriBoxOverlap(const PZVector& centre, const PZVector& halfSize, const PZVector& a, const PZVector& b,
                     const PZVector& c);
