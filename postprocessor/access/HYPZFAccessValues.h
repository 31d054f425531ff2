// The PZF access's numbering of generic results and element types. Generic components are
// numbered file-wide from the sorted result-block ID lists: three per vector block (X, Y, Z),
// then one per node scalar, element scalar and element-node scalar block; the same numbering
// holds for every part and case. The case record offers components 0..92 only; what lies
// beyond stays unoffered. Library element types 0..19 are the generic family rows 164..183.
// Cost: four ID lists held by reference; every test is a comparison, a name lookup one
// binary search.
#pragma once

#include "API/core/PZOArray.h"

// The highest generic component a result case can offer.
constexpr int kPZFLastOfferedComponent = 92;

struct HYPZFComponents
{
    const PZIntArray* vectors = nullptr;
    const PZIntArray* nodeScalars = nullptr;
    const PZIntArray* elementScalars = nullptr;
    const PZIntArray* elementNodeScalars = nullptr;

    // Which kind of block a component belongs to.
    enum Kind
    {
        kNone = -1,
        kVector = 0,
        kNodeScalar = 1,
        kElementScalar = 2,
        kElementNodeScalar = 3,
    };

    int GetNumComponents() const;
    bool IsVectorComponent(int component) const { return GetKind(component) == kVector; }
    bool IsNodeScalarComponent(int component) const { return GetKind(component) == kNodeScalar; }
    bool IsElementScalarComponent(int component) const { return GetKind(component) == kElementScalar; }
    bool IsElementNodeScalarComponent(int component) const { return GetKind(component) == kElementNodeScalar; }
    // The kind of a component and its block's ID (and for a vector the axis); kNone outside.
    Kind GetKind(int component, int* blockID = nullptr, int* axis = nullptr) const;
    // The first component of a block of a kind; -1 when the block is not listed.
    int GetComponent(Kind kind, int blockID) const;
};

// The family element type of a library element type (164 + type for 0..19, else 0).
int ToFamilyElementType(int libraryType);
