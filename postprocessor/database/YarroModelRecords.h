// The model records of the database manager beyond what the results access fills: the id index
// of the model list (dense for compact ids, a sorted lookup for ids from a file far above the
// model count), the roll-up of node and element counts to the assemblies and the remapping of
// element materials.
//
// Cost: the index is one int per id up to about eight times the model count, else 8 bytes a
// model.
#pragma once

class PZDataFEMModel;
class PZIntArray;

// In part 0 of the FEM model, every element whose user property 1 equals from[i] gets to[i]
// (the first matching pair; each element is mapped once from its original number).
void PZYarroRemapElementProperty(PZDataFEMModel* femModel, const PZIntArray& from, const PZIntArray& to);

