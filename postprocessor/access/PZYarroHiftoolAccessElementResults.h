// How the family's results access reads element strains, stresses, forces and resultant
// stresses: for all elements of a model into the element value block, for one element appended
// to such a block, or for one element into a one-element record. The values are stored at
// result points inside an element; by the requested position they are handed over as stored
// (0, 1), split into the bottom and top of each layer (layered shells unless the caller's flag
// is set), extrapolated to the element's nodes (2, 3; 4 for the single reads) or averaged over
// them (4 for the single reads). The operations are members of PZYarroHiftoolAccess.
//
// Record (keys: case reference number, internal element number): word 1 the length L, 4 the
// point-set reference, 5 the description reference, from 6 the values: per result point, per
// code, one value (a real and an imaginary one for a complex case), so m = (L - 5) / (codes x b)
// points; a length that leaves a remainder fails the element. Components per point: 8 for
// resultant stresses, else 6.
//
// The transition solids 36, 37 and 38 are drawn as 20-node hexahedra but have 18, 15 and 12
// nodes of their own: they are extrapolated to their own nodes, and the library node count's
// surplus places hold 3.4028235e38, so the element's values keep the layout of its drawn type.
// Cost: one record read per element; the extrapolation matrix is built once per point grid and
// type, codes once per description reference; work per element is linear in its values.
#pragma once

// The node count the extrapolation works with for a family type: the element's own nodes for
// the transition solids 36 to 38, else the drawn type's.
int HiftoolExtrapolationNodeCount(int familyType);
