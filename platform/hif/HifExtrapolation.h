// The interface-file library's numeric entry points for element results at result points:
// the matrices that extrapolate from the corner result points to the corner nodes (NOD3EX,
// NOD4EX, NOD6EX, NOD8EX, NODTEX), the unit matrix (MTXUNI), the list of a point grid's
// integration points (GIGPNO), and the extrapolation of a surface's values to every node of
// the element (EXTRAP).
//
// Conventions as for every numeric routine: arguments by address, matrices 1-based and stored
// column by column (A(i,j) at A[(j-1) rows + i-1]), single-precision data with sums in double,
// IERR 0 on success. These routines write no messages; their callers report.
//
// Natural coordinates (-1 to 1) of the corner nodes, which the matrices are built for:
//   line           -1, 1
//   triangle       (-1,-1), (1,-1), (0,1)
//   quadrilateral  (-1,-1), (1,-1), (1,1), (-1,1)
//   tetrahedron    (-1,-1,-1), (1,-1,-1), (-1,1,-1), (-1,-1,1)
//   prism          the triangle at gamma -1, then at gamma 1
//   hexahedron     the quadrilateral at gamma -1, then at gamma 1
// The corner result points are the points of the result-point grid (alpha values a1..a2 along
// I, beta b1..b2 along J, gamma g1..g2 along K) at the same places: the first and last grid
// line stand for -1 and 1, the middle alpha line (position NOI / 2 + 1, value am) for the
// triangle's apex. TEX(n, p) is the Lagrange weight of corner result point p at corner node n,
// for the shape functions of the corners (linear on lines, triangles and tetrahedra, bilinear
// on quadrilaterals, linear x linear on prisms, trilinear on hexahedra), so a field these
// functions reproduce is extrapolated exactly.
//
// Cost: constant work per matrix (at most 8 x 8); EXTRAP is linear in surfaces x nodes x values
// and allocates nothing.
#pragma once

#include <cstdint>

// A (n x m) set to the unit matrix.
void MTXUNI(float* A, const int* N, const int* M);

// Triangle: A = (a1, am, a2), B = (b1, b2); TEX 3 x 3.
void NOD3EX(const float* A, const float* B, float* TEX, int* IERR);
// Quadrilateral: A = (a1, a2), B = (b1, b2); TEX 4 x 4.
void NOD4EX(const float* A, const float* B, float* TEX, int* IERR);
// Prism: A = (a1, am, a2), B = (b1, b2), G = (g1, g2); TEX 6 x 6.
void NOD6EX(const float* A, const float* B, const float* G, float* TEX, int* IERR);
// Hexahedron: A, B, G the first and last grid lines; TEX 8 x 8.
void NOD8EX(const float* A, const float* B, const float* G, float* TEX, int* IERR);
// Tetrahedron: A, B, G the first and last grid lines; NSP the number of result points. Fewer
// than 4 points cannot carry a linear field: TEX is then the unit matrix.
void NODTEX(const float* A, const float* B, const float* G, const int* NSP, float* TEX, int* IERR);
// Each of these gives IERR -2 and the unit matrix when the corner result points do not span
// the element (two grid lines at one coordinate, a value that is no number).

// Lists the entries above 0 of the point table ITAB (declared LDK x LDJ x LDI, K fastest; the
// first NOK x NOJ x NOI of it used) in table order into IGPNO; their count is NIGPNO (0 for a
// dimension below 1 or beyond its declared size). IELTYP is the element type (every type lists
// the same way).
void GIGPNO(const int* IELTYP, const int* ITAB, const int* NOI, const int* NOJ, const int* NOK,
            const int* LDI, const int* LDJ, const int* LDK, int* IGPNO, int* NIGPNO);

// Values at the element's nodes from values at its result points, surface by surface.
//   IELTYP, NELDIM, NELNOD  element type, dimension (1 to 3) and node count
//   NCNOD, TEX              corner-node count (2, 3, 4, 6 or 8) and the matrix above
//   NOI, NOJ, NOK, IPNT     the point grid and its point numbers (NOI fastest; above 0 where a
//                           point is): a solid's surface holds the points of the whole grid, a
//                           line's or a surface element's the points of the grid's first level
//                           (K = 1), each in grid order
//   NOSURF, NPS, NV         surfaces, points per surface, values per point
//   VALIN                   NV x NPS x NOSURF values (value fastest, then point, then surface)
//   VALOUT                  NV x NELNOD x NOSURF values, nodes in the element's node order:
//                           a corner node gets TEX applied to the corner result points, a
//                           mid-side node the mean of its two corners, a centre node the mean of
//                           all corners (a node where a degenerate element joins corners, the
//                           mean of those); the transition solids 36, 37 and 38 have their own
//                           18, 15 and 12 nodes here, not the 20 of the hexahedron they are drawn as
// IERR -2 (nothing written) for arguments that do not fit together: an element with no node
// layout here, a grid of more than 50 points, a corner result point missing from the grid or
// beyond the surface's points.
void EXTRAP(const int* IELTYP, const int* NELDIM, const int* NELNOD, const int* NCNOD, const float* TEX,
            const int* NOI, const int* NOJ, const int* NOK, const int* IPNT, const int* NOSURF,
            const int* NPS, const int* NV, const float* VALIN, float* VALOUT, int* IERR);

namespace hesko::hif {

// Grid positions (1-based I, J, K) of the NCNOD corner result points of an element of
// dimension NELDIM, in the order of TEX's columns. False for a combination with no corners.
bool HifCornerGridPositions(int NELDIM, int NCNOD, int NOI, int NOJ, int NOK, int positions[8][3]);

// Which corners (bit c - 1 for corner c) each node of the element takes the mean of, in the
// element's node order; null when the library has no node layout for the element.
const uint8_t* HifNodeCornerMasks(int IELTYP, int NELDIM, int NELNOD, int NCNOD);

}  // namespace hesko::hif
