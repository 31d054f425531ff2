// How the family's results access reads the geometry of a first-level model: node numbers,
// coordinates, and the elements with their materials, shell thicknesses at the element nodes,
// beam section names, the beam-section table and the cross-section expansions that draw beams
// as solids. The operations are members of PZYarroHiftoolAccess (PZYarroHiftoolAccess.h).
//
// Records (word n from 1; integers truncated from floats), keyed by internal number i from 1:
//   "GNODE"   2 node number, 3 internal number (= i)
//   "GCOORD"  2 internal number (= i), 3..5 x, y, z
//   "GELMNT1" 2 element number, 3 internal number (= i), 4 family type, from 6 the element's
//             internal node numbers in the family's node order
//   "GELREF1" 3 material, 10..13 geometry, fixation, eccentricity and transformation
//             references; from 14 one list per negative reference, one entry per element node
// and, by reference: "GELTH" 3 shell thickness; "TDSECT" the section name; the section records
// (HIFSEC); "GUNIVEC" 3..5 a direction; "BNTRCOS" 3..11 direction cosines; "GECCEN" 3..5 an
// eccentricity.
//
// Every record is checked against its own length before a word is used: an element record
// shorter than its type's nodes, a reference list that is not there, or a node number outside
// the model's nodes fails the read. Thicknesses, section names and section records repeat
// across elements, so each is looked up once per reference and call.
// Cost: two record reads per element and one per node; the caches hold one entry per distinct
// reference; the lists handed out grow by doubling (amortised O(1) a node).
#pragma once

struct HiftoolRecord;

// The reference of one element node: kind 0 geometry, 1 fixation, 2 eccentricity, 3
// transformation; familyNode from 0 among familyNodes nodes. The element's word when it is not
// negative, else that node's entry in the kind's list. False when the "GELREF1" record does not
// hold the word or the entry.
bool HiftoolNodeReference(const HiftoolRecord& references, int familyNodes, int kind, int familyNode, int& reference);
