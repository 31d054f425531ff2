// The remapping of element materials in a model's FEM model, beyond what the results access
// fills (the id index and the count roll-up of the model records are the model tree's).
//
// Cost: one pass over the elements of part 0 per pair list.
#pragma once

class PZDataFEMModel;
class PZIntArray;

// In part 0 of the FEM model, every element whose user property 1 equals from[i] gets to[i]
// (the first matching pair; each element is mapped once from its original number).
void PZYarroRemapElementProperty(PZDataFEMModel* femModel, const PZIntArray& from, const PZIntArray& to);

