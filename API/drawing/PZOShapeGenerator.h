// Shape generators: tessellated circles, discs, frustums (cylinders) and cones as node
// coordinates in a PZNodes set and polygons in a PZIFS face set. Every solid is built along +Z
// from the origin; the Between forms turn and move it onto a segment. The vector drawer builds
// its arrow glyphs from them. Winding: outward is counter-clockwise seen from outside; a disc
// that is not reversed faces +Z. Each generator replaces the contents of the sets it is given
// (nodes numbered from 0); sub-shapes are appended with their node offset, so a face set that
// mixes quadrilaterals and triangles records each polygon's node count.
// No normals are made here. All answer false when n < 1 (or sections < 1) or an array cannot be
// allocated. Cost: a frustum of n segments and s sections is n (s + 1) nodes and n s quads plus
// n + 1 nodes and n triangles per cap; everything is linear in its size.
#pragma once

#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"

class PZIFS;
class PZNodes;

// n ring nodes (cx - r sin a_i, cy + r cos a_i, cz), a_i = i 2 pi / n; with a face set, the n
// segments (i, i + 1) closed by (n - 1, 0).
bool PZCreateCircle(const PZVector& centre, float radius, int segments, PZIFS* faces, PZNodes* nodes);
// The centre (node 0) and n ring nodes; n triangles facing +Z, or -Z when reversed.
bool PZCreateDisc(float radius, int segments, bool reversed, PZIFS* faces, PZNodes* nodes);
// Rings from radius r0 at the origin to r1 at (x, y, h), quadrilaterals between them, optional
// discs at both ends (facing away from the solid when outward).
bool PZCreateFrustum(float r0, float r1, float height, float topX, float topY, int segments, bool outward,
                     bool startCap, bool endCap, PZIFS* faces, PZNodes* nodes, int sections = 1);
bool PZCreateAxialFrustum(float r0, float r1, float height, int segments, bool outward, bool startCap, bool endCap,
                          PZIFS* faces, PZNodes* nodes, int sections = 1);
bool PZCreateFrustumBetween(const PZVector& start, const PZVector& end, float r0, float r1, int segments,
                            bool outward, bool startCap, bool endCap, PZIFS* faces, PZNodes* nodes, int sections = 1);
// Base ring at z = 0, apex at (0, 0, h): one apex node, or one per side triangle; the optional
// base disc faces -Z.
bool PZCreateCone(float radius, float height, int segments, bool outward, bool baseCap, bool singleApex,
                  PZIFS* faces, PZNodes* nodes);
bool PZCreateConeBetween(const PZVector& base, const PZVector& apex, float radius, int segments, bool outward,
                         bool baseCap, bool singleApex, PZIFS* faces, PZNodes* nodes);
// The rotation that takes +Z onto d (identity for the zero vector), with the X axis turned onto
// d x Z so that the result does not depend on how the rotation was found.
void PZDirectionMatrix(const PZVector& direction, PZMatrix4& out);
