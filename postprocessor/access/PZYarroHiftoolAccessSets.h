// How the family's results access reads the named node and element sets of a first-level model
// and the materials its elements use. The operations are members of PZYarroHiftoolAccess
// (PZYarroHiftoolAccess.h); the scratch access inherits them unchanged.
//
// Records (word n from 1; integers truncated from floats):
//   "TDSETNAM" (set number)                 the set's name and description lines
//   "GSETMEMB" (set number, part, kind)     1 length w, 4 kind (1 nodes, 2 elements),
//                                           5 origin code, 6 .. w the members; parts from 1
//   "GELMNT1" (model id)                    counted: the number of elements
//   "GELREF1" (element number)              3 material number
//   "TDMATER" (material number)             the material's name
// Cost: a set reads one record per part (each at most 1019 members); the materials read one
// "GELREF1" per element and one "TDMATER" per distinct material.
#pragma once

struct HiftoolRecord;

// The number of members a "GSETMEMB" record holds (w - 5), or -1 when it is shorter than 5 words.
int HiftoolSetMembers(const HiftoolRecord& record);
