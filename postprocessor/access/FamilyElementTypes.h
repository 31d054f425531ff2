// The analysis family's element types: one constant table of 184 rows that turns a family
// element type number into the library's element type, its dimension, node count, name and the
// node order that converts family connectivity into library connectivity; the predicates that
// sort types into beams, trusses, membranes, shells, layered shells and solids; and whether an
// element type can deliver a result at all.
//
// Rows 1 to 163 are the family's types, rows 164 to 183 stand for the library's own 20 types,
// row 0 is the fallback for anything unknown. Every lookup takes any int and never fails:
// numbers outside 1..183 answer as row 0 (the node order as the identity list).
// Cost: constant-time table lookups, no allocation; the table is static read-only data.
#pragma once

#include <array>

constexpr int kFamilyElementTypeCount = 184;       // rows 0..183
constexpr int kFamilyElementTypeLastOwn = 163;     // the family's own types end here
constexpr int kFamilyElementTypeFirstGeneric = 164; // row 164 + k is library type k
constexpr int kFamilyElementMaxNodes = 27;          // longest node order list

struct FamilyElementType
{
    int libraryType;      // library element type 0..19, 20 = no display element
    int dimension;        // 0 point, 1 line, 2 surface, 3 solid; 0 without an element
    int nodeCount;        // nodes of the library type (length of the node order)
    char name[16];        // the family's type name, empty without an element
    const int* nodeOrder; // library node k is family node nodeOrder[k]
};

extern const std::array<FamilyElementType, kFamilyElementTypeCount> FamilyElementTypes;

int GetElementTypeLibraryType(int type);
int GetElementTypeDimension(int type);
int GetElementTypeNodeCount(int type);
const char* GetElementTypeName(int type);
const int* GetElementTypeNodeOrder(int type);

bool IsBeamElementType(int type);
bool IsTrussElementType(int type);
bool IsMembraneElementType(int type);
bool IsSecondOrderMembraneType(int type);
bool IsShellElementType(int type);
bool IsSecondOrderShellType(int type);
bool IsLayeredShellElementType(int type);
// Whether the type is one of the curved shell set (26 to 29, 34, 35).
bool IsCurvedSetShellType(int type);
bool IsSolidElementType(int type);
bool IsLayerPointShellType(int type);
bool HasSurfaceResultPoints(int type);

// Whether elements of the family type can deliver the result (position 0..4, attribute 0..15,
// component): the attributes each element category is read with. Position -1 answers for any
// position, component -1 for the attribute as a whole. A component is checked only where a
// category is limited to single components (the truss stress SIGXX, the surface loads);
// whether a component belongs to its attribute is the caller's test. False for types outside
// 1..183 and for the nodal attributes (displacements, velocities, accelerations, reactions),
// which belong to nodes, not element types.
bool IsResultApplicable(int type, int position, int attribute, int component);
