// The interface-file library's entry points for layered shells: the layers of an element's
// point description (GIELCO), the line through two point levels (LINEX), dropping repeated
// interfaces (DELLAY), the layer print selection (PELLAY), and the split of result-point
// values into values at the bottom and top of each layer (DECSTR).
//
// Conventions as for every numeric routine: arguments by address, single precision with sums
// in double, IERR 0 on success; these routines write no messages (their callers report).
// Everything read from a record is checked against the record's length.
//
// Cost: GIELCO reads one record (at most 4096 words); DECSTR is linear in the element's values
// and allocates nothing (an element has at most 50 result points and 40 layers).
#pragma once

// Most layers of one element.
constexpr int kHifMaxLayers = 40;

// Layers of the point-coordinate record "RDIELCOR" (key ICOREF) of a point grid NOI x NOJ x NOK:
// NLAY layers (at most 40), per layer the thickness coordinate of its bottom ZBOT and its number
// of point levels NLEV (the levels of a layer follow those of the layers before it), and the
// thickness coordinates ZLEV of the NOK point levels (the record's gamma values). The layers are
// the record's (real, integer) pairs after its coordinates; a record without pairs is one layer
// of all NOK levels with its bottom at -1. IERR: the library status when the
// record cannot be read; -2 when the record is shorter than its coordinates or a layer has no
// level or more levels than the grid holds; -3 for more than 40 layers.
void GIELCO(const int* ICOREF, const int* NOI, const int* NOJ, const int* NOK, int* NLAY, float* ZBOT,
            int* NLEV, float* ZLEV, int* IERR);

// The line x = A z + B through (Z1, X1) and (Z2, X2); for Z1 = Z2 the level value B, the mean
// of X1 and X2, with A = 0.
void LINEX(const float* Z1, const float* X1, const float* Z2, const float* X2, float* A, float* B);

// Surfaces stored layer by layer, two a layer (NIP points each, 3 coordinates and NV values a
// point), with each layer's bottom and top thickness coordinates ZB and ZT: drops every layer
// whose bottom and top are one interface (ZB = ZT), closing the gaps in COORD, VAL, ZB and ZT.
// NLAY becomes the number of layers left.
void DELLAY(int* NLAY, float* ZB, float* ZT, const int* NIP, float* COORD, const int* NV, float* VAL);

// Selects which layers the library prints; it prints none, so every selection answers 0.
void PELLAY(const int* IFIRST, const int* ILAST, int* IERR);

// Split of layered-shell values into the bottom and top of each layer.
//   VALREC   the element's result record: word 1 its length, values from word 6, ordered by
//            point level (NOK), then in-plane point (NIP), then value (NV = NC, or 2 NC for a
//            complex case: a real and an imaginary value per component)
//   NOK, NOJ, NOI, NC, ICOMPL, IELTYP, ICODES (NC component codes), ICOREF, IEL, NIP
//   COORD    in: 3 natural coordinates per point, in the record's order; out: per surface and
//            in-plane point
//   VALOUT   NV values per surface and in-plane point
//   NOSURF   out: the number of surfaces, ordered from the top down
//   NLAY     in and out: the number of layers
//   MAXSRF   the number of surfaces COORD and VALOUT hold (at least NOK; 80 serves every split)
// Types 24, 25, 27, 29, 34, 35: 2 x NLAY surfaces from the layers of GIELCO (zero-thickness
// layers dropped by DELLAY for 27, 29, 34, 35); 26, 28: 3 surfaces at thickness 1, 0 and -1;
// others: the values copied, NOK surfaces. Codes 5 and 6 are transverse shear (0 at the outer
// faces) unless NV is 6 or more and a code 3 is present. IERR -1 when GIELCO cannot read the
// layers, -2 for arguments or records that do not fit together, -3 when the outputs cannot
// hold the surfaces or there are more than 40 layers.
void DECSTR(const float* VALREC, const int* NOK, const int* NOJ, const int* NOI, const int* NC,
            const int* ICOMPL, const int* IELTYP, const int* ICODES, const int* ICOREF, const int* IEL,
            const int* NIP, float* COORD, float* VALOUT, int* NOSURF, int* NLAY, const int* MAXSRF,
            int* IERR);

namespace hesko::hif {

// The computation behind DECSTR, for a caller that runs it under its own name.
void HifSplitLayers(const float* VALREC, int NOK, int NOJ, int NOI, int NC, int ICOMPL, int IELTYP,
                    const int* ICODES, int ICOREF, int NIP, float* COORD, float* VALOUT, int* NOSURF,
                    int* NLAY, int MAXSRF, int* IERR);

}  // namespace hesko::hif
