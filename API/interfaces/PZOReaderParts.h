// Per-part records both file readers fill the same way from their value blocks: displaced nodes,
// the value lists of element results and the number of element-face items a value block covers.
#pragma once

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"

// The part's nodes, each moved by (relative) or to its vector where source(k) gives the vector's
// position (>= 0); nodes without a value stay in place. Stored in displacement record p, made
// when absent. False without memory.
template <class Source>
bool PZSetDisplacedPartNodes(PZDataDisplacements& result, int p, const PZDataFEMPart& part,
                             const PZVectorArray& vectors, const Source& source, bool relative);

// Element e's value list of an element result, made when absent; null without memory.
PZDataElementResult1D* PZElementResultList1D(PZDataPartElementResult& target, int e);
PZDataElementResult3D* PZElementResultList3D(PZDataPartElementResult& target, int e);

// The element faces of the elements (surfaceNodes: the nodes of every element face) as one value
// block lists them; -1 without elements or past the int range.
int PZCountElementFaceItems(const PZDataFEMElements* elements, bool surfaceNodes);

// ---- the template's body ----

// The part's displacement record p, made when absent; null without memory.
PZDataPartDisplacements* PZPartDisplacementsOf(PZDataDisplacements& result, int p);
// A new node set holding a copy of the part's node coordinates; null without memory.
PZNodes* PZCopyPartNodes(const PZDataFEMPart& part);
// A new array of count undefined vectors; null without memory.
PZVectorArray* PZNewUndefinedVectors(int count);

template <class Source>
bool PZSetDisplacedPartNodes(PZDataDisplacements& result, int p, const PZDataFEMPart& part,
                             const PZVectorArray& vectors, const Source& source, bool relative)
{
    PZDataPartDisplacements* target = PZPartDisplacementsOf(result, p);
    if (!target)
        return false;
    PZNodes* moved = PZCopyPartNodes(part);
    if (!moved)
        return false;
    PZVectorArray& positions = moved->EditCoordinates();
    // Relative values are the displacements themselves: kept beside the positions, which keep
    // only the digits the coordinates leave them.
    PZVectorArray* stored = relative ? PZNewUndefinedVectors(positions.GetCount()) : nullptr;
    if (relative && !stored)
    {
        PZRefCountClass::Release(moved);
        return false;
    }
    for (int k = 0; k < positions.GetCount(); ++k)
        if (const int s = source(k); s >= 0)
        {
            positions[k] = relative ? positions[k] + vectors[s] : vectors[s];
            if (stored)
                (*stored)[k] = vectors[s];
        }
    target->SetDisplacedNodes(moved);
    target->SetStoredDisplacements(stored);
    return true;
}
