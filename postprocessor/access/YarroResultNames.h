// The names of the result address space (5 positions, 16 attributes, 93 components, the 13
// evaluation kinds of complex results) exactly as commands, labels, legends and listings show
// them, and the small classification rules the result commands, loaders and computations
// share: which components are linear in the complex sense, which results are vectors, which
// stored attribute a derived one is computed from, which results an element type can deliver.
// The component ranges themselves are YarroComponentRanges'.
//
// Constant tables, no state; every query is O(1). None of the name getters checks its index.
#pragma once

#include "postprocessor/access/YarroComponentRanges.h"

class PZIntArray;

constexpr int kYarroResultNameCount = 114;   // positions, then attributes, then components
constexpr int kYarroEvaluationKindCount = 13;

// The attribute numbers, for the code that singles attributes out.
enum YarroAttribute
{
    kYarroGStrain = 0,
    kYarroGStress = 1,
    kYarroPStress = 2,
    kYarroPMStress = 3,
    kYarroGForce = 4,
    kYarroDStress = 5,
    kYarroRStress = 6,
    kYarroDisplacement = 7,
    kYarroVelocity = 8,
    kYarroAcceleration = 9,
    kYarroMisc = 10,
    kYarroBStress = 11,
    kYarroSurfaceLoads = 12,
    kYarroReactionForce = 13,
    kYarroUserVector = 14,
    kYarroGeneric = 15,
};

// Entry index of the name table: positions 0..4, attribute a at 5 + a, component c at 21 + c.
const char* GetResultNameText(int index);
const char* GetAttributeName(int attribute);
const char* GetComponentName(int component);
const char* GetEvaluationName(int kind);

bool IsValidEvaluationKind(int kind);
// Position 0..4, attribute 0..15 and the component in the attribute's range.
bool IsValidResultTriple(int position, int attribute, int component);

// Attributes a load combination combines: G-STRAIN, G-STRESS, G-FORCE, DISPLACEMENT, VELOCITY,
// ACCELERATION, REACTION-FORCE. GetCombinableAttributes appends them to the list.
bool IsCombinableAttribute(int attribute);
void GetCombinableAttributes(PZIntArray& attributes);

// Index of the component within its vector (X 0, Y 1, Z 2, RX 3 ...) for the nodal vector
// attributes and the reaction forces; 0 for every other attribute.
int GetVectorComponentIndex(int attribute, int component);
// False only for the von Mises values and the principal stresses: those are computed from
// evaluated tensor components instead of being evaluated from their own complex parts.
bool IsLinearComponent(int attribute, int component);
// The ALL component (or -1) of DISPLACEMENT, VELOCITY, ACCELERATION or USER-VECTOR.
bool IsVectorResult(int attribute, int component);
// Kinds whose result is an angle in degrees (4, 6, 10, 11, 12).
bool IsPhaseEvaluation(int kind);
// The stored attribute a derived attribute is computed from: G-STRAIN from itself, G-FORCE and
// B-STRESS from G-FORCE, everything else from G-STRESS.
int GetSourceAttribute(int attribute);
// Nodal strains and stresses, which are averaged from element values.
bool IsAveragedNodalAttribute(int position, int attribute);
// Results that belong to nodes: displacements, velocities, accelerations, reactions, user
// vectors and generic results at position 3.
bool IsNodalAttribute(int position, int attribute);
// TAUBXZ, TAUBYZ of D-STRESS and NXZ, NYZ of R-STRESS.
bool IsTransverseShearComponent(int attribute, int component);

// Whether elements of the family element type (1..183) deliver the result; component -1 asks
// for the attribute as a whole. Position 4 (element average) counts as position 2.
bool IsResultOfElementType(int elementType, int position, int attribute, int component);

// a > b (a < b) and the two are not equal within the library's float tolerance; both are
// compared as floats.
bool IsGreaterThan(double a, double b);
bool IsLessThan(double a, double b);
