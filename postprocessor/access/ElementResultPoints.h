// Element results at result points and at nodes: the description of an element's result
// points (GETRPD), the matrix that extrapolates from the corner result points to the corner
// nodes (GETTEX), the node-order fix for the extrapolation of older interface-file libraries
// (FIXEXTRAP), a block copy, and the split of layered-shell values into the bottom and top of
// each layer (LayeredSplit, run in place of the library's DECSTR where that one is unusable).
//
// Numeric-routine conventions (see RigidBodyMotion.h): arguments by address, 1-based arrays
// stored column by column, single precision with sums in double, IERR 0 on success, errors
// reported to the message file (NumericReports.h). The records come from the current
// superelement of the interface-file library; every word read is checked against the record's
// length, so a damaged record gives an error, never a read or write outside an array.
//
// Cost: each routine reads at most one record of up to 4096 words and does constant work per
// result point (an element has at most 50); nothing is allocated.
#pragma once

// Most result points of one element's point grid.
constexpr int kMaxResultPoints = 50;

// Reads the result-point description "RDPOINTS" (keys ISPALT, IEL) of element IEL of type
// IELTYP with NSP result points. Out: ICOREF (the point-coordinate record), LROT (the half-turn
// axis of the last point transformation, 0 none), NLAY, the grid NOI x NOJ x NOK, the
// integration-point numbers IGPNO (NIGPNO of them), NSPTRA point transformations, the point
// numbers IPNT (NOI fastest), three Rodrigues parameters ROD per transformation. IGPNO and IPNT
// hold 50 values, ROD 3 x max(1, NSP). IERR: -1 (record not read, too short for its entries and
// matrices, no integration point, a rotation that fails), -3 (more than 50 points), -14 (type
// or point count differ from the record's), -15 (NSPTRA above 1 and not NSP, or negative), -16
// (no entries). On an error the outputs past the header words are not read.
void GETRPD(const int* IEL, const int* IELTYP, const int* ISPALT, const int* NSP, int* ICOREF, int* LROT,
            int* NLAY, int* NOI, int* NOJ, int* NOK, int* NIGPNO, int* NSPTRA, int* IGPNO, int* IPNT,
            float* ROD, int* IERR);

// Reads the point coordinates "RDIELCOR" (key ICOREF) and builds the extrapolation matrix TEX
// (NCNOD x NCNOD, corner nodes by corner result points) for an element of dimension NELDIM
// (1 line, 2 surface, 3 solid) with NELNOD nodes and the grid NOI x NOJ x NOK of NSP points.
// Out: IFLAG (surface direction), ALPHA (NOI), BETA (NOJ), GAMMA (NOK), the record's pairs
// PREAL and PINT (NPAIR of them, at most 40), NCNOD, NOSURF (surfaces through the thickness),
// TEX (64 values hold every element). Where a kind's condition fails TEX is the unit matrix.
// IERR: -1 (record not read or shorter than its coordinates), -2 (a grid of more than 50 points
// or a dimension below 1, an element dimension other than 1 to 3, grid lines that do not span
// the element), -3 (more than 40 pairs).
void GETTEX(const int* ICOREF, const int* IELTYP, const int* NELDIM, const int* NELNOD, const int* NOI,
            const int* NOJ, const int* NOK, const int* NSP, int* IFLAG, float* ALPHA, float* BETA, float* GAMMA,
            float* PREAL, int* PINT, int* NPAIR, int* NCNOD, int* NOSURF, float* TEX, int* IERR);

// Puts the nodal values that older libraries return for element types 35 to 38 into the
// element's node order, for each of NSETS sets of n nodes x NVPN values; other types and
// NSETS below 1 leave VALUES as they are.
void FIXEXTRAP(const int* IELTYP, const int* NSETS, const int* NVPN, float* VALUES);

// Copies values (I - 1) N + 1 to I N of A to positions (J - 1) N + 1 to J N of B.
void BlockCopy(const int* I, const int* J, const int* N, const float* A, float* B);

// The layered split, with the arguments of the library's DECSTR (HifLayers.h) and the same
// computation; an error is reported under DECSTR's name.
void LayeredSplit(const float* VALREC, const int* NOK, const int* NOJ, const int* NOI, const int* NC,
                  const int* ICOMPL, const int* IELTYP, const int* ICODES, const int* ICOREF, const int* IEL,
                  const int* NIP, float* COORD, float* VALOUT, int* NOSURF, int* NLAY, const int* MAXSRF,
                  int* IERR);
