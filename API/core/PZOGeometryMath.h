// Free geometric helpers: rotations about the coordinate axes, point-line and point-segment
// distances, the rotation that aligns one pair of directions with another, a segment-sphere
// test, inverse-distance interpolation at a point, and the stress-tensor helpers (equivalent
// stress, principal values and directions, symmetric 2x2 and 3x3 eigen-solutions).
//
// Stateless, allocation free and O(1) each (interpolation uses at most 16 nodes); results go
// through out-pointers, failures are return values. Six-component tensors are ordered
// (xx, yy, zz, xy, yz, zx); three-component plane tensors (xx, yy, xy).
#pragma once

#include "API/core/PZOMatrix.h"

// In place on v (null does nothing); c and s are the cosine and sine of the angle.
void PZRotateAboutX(PZVector* v, float c, float s);
void PZRotateAboutY(PZVector* v, float c, float s);
void PZRotateAboutZ(PZVector* v, float c, float s);

// Squared distance from p to the infinite line through a and b (to a when b equals a).
float PZPointLineDistanceSquared(const PZVector& a, const PZVector& b, const PZVector& p);
float PZPointLineDistance(const PZVector& a, const PZVector& b, const PZVector& p);
// Squared distance from p to the segment from a to b.
float PZPointSegmentDistanceSquared(const PZVector& a, const PZVector& b, const PZVector& p);

// Rotation that carries the from-frame (primary d1, secondary d2) onto the to-frame (d1', d2'),
// plus the translation that moves fromPoint onto toPoint when both are given. Always true.
bool PZAlignFrames(const PZVector& fromPrimary, const PZVector& fromSecondary, const PZVector& toPrimary,
                   const PZVector& toSecondary, const PZVector* fromPoint, const PZVector* toPoint,
                   PZMatrix4* out);

// Eigenvalues of the symmetric matrix with rows (a, b) and (c, d), the larger first, and (when
// both direction outputs are given) the unit directions (x, y, 0) belonging to each value.
// Returns at once when a value output is null.
void PZSymmetricEigen2(double a, double b, double c, double d, double* value1, double* value2,
                       PZVector* direction1, PZVector* direction2);

// First point of the segment p0-p1 on the sphere; false (out undefined) when there is none.
bool PZIntersectSegmentSphere(const PZVector& p0, const PZVector& p1, const PZVector& center, float radius,
                              PZVector* out);
bool PZIntersectSegmentSphere(const PZVectorD& p0, const PZVectorD& p1, const PZVectorD& center, double radius,
                              PZVectorD* out);

// Inverse-distance weighting at point over the listed nodes (at most the first 16). coordinates,
// scalars and vectors are indexed by node number (the entries of nodes); power 1 weighs by the
// inverse squared distance, 2 by its square. A point on a node takes that node's values.
void PZInverseDistanceInterpolate(const PZVector* coordinates, const int* nodes, int count, const float* scalars,
                                  const PZVector* vectors, int power, const PZVector* point, float* outScalar,
                                  PZVector* outVector);

// Equivalent (von Mises) stress of 3 or 6 components; FLT_MAX when a component is undefined.
float PZVonMises(const float* components, int count);
// Principal values (largest first; plane states put the out-of-plane 0 last) and, when asked,
// unit directions (two for 3 components, three for 6) belonging to them. Returns value `which`
// (0, 1, or 2 for six components); FLT_MAX for an undefined component or another which; 0 for an
// all-zero tensor.
float PZPrincipalValues(const float* components, int count, int which, PZVector* values, PZVector* directions);

// 3x3 double matrices, nine values row by row; in and out may be the same.
void PZMatrix3Copy(const double* in, double* out);
void PZMatrix3Cofactors(const double* in, double* out);
// For an eigenvalue lambda of the symmetric m: an (unnormalised) vector spanning the null space
// of m - lambda I, from its largest cofactor row; false when the cofactors or the pivot vanish
// (a repeated eigenvalue). A lambda that is no eigenvalue gives a meaningless vector.
bool PZEigenvector3(const double* m, double lambda, double* out);
