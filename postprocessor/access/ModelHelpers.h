// Helpers on the library's FEM models that the results access and the database manager share:
// the elements of a model's first part, fetching or creating a model's transformation result by
// ID, and copying the node coordinates of a model's first part into a flat float array,
// optionally moved by a matrix.
// Cost: the lookup is linear in the model's transformation results; the copy is linear in the
// nodes and allocates 3 floats per node.
#pragma once

class PZDataFEMElements;
class PZDataFEMModel;
class PZDataTransformations;
class PZFloatArray;
struct PZMatrix4;

// The elements of the model's first part (part 0); null without model, geometry, part or elements.
PZDataFEMElements* GetFirstPartElements(const PZDataFEMModel* model);

// The model's transformation result with that ID, or a new empty one with that ID appended to
// the model (which holds it); null for a null model or a failed allocation.
PZDataTransformations* GetOrCreateTransformations(PZDataFEMModel* model, int transformationID);

// x, y, z of every node of the model's first part, in node order, each transformed as a point
// by the matrix when one is given. False without a first part, nodes or coordinates and for a
// node count of 0 (the array untouched), and when the array cannot be sized.
bool CopyNodeCoordinates(const PZDataFEMModel* model, const PZMatrix4* matrix, PZFloatArray& coordinates);
