// The hand-over of loaded values to the visualisation library: each builder makes sure the FEM
// model holds a library result of its kind under the result ID (part 0 only), registers a
// result record with the title in the first library database's metadata once (renamed without
// its state when another state's values come under the same ID), and returns the array the
// loader fills. One key names one result: a scalar result whose part lacks the array
// of the builder's mapping is replaced, not doubled.
//
// Cost: one array of the item count per result; the metadata lookups are linear in the records.
#pragma once

#include "API/core/PZOString.h"

class PZDataFEMModel;
class PZDataPartElementResult;
class PZFloatArray;
class PZStringArray;
class PZVectorArray;

// The title of three texts: no name -> the default; the name alone -> the name; name with
// both texts -> the format (name, attribute text, component text); else the default.
PZString MakeResultTitle(const char* format, const char* defaultTitle, const PZString* name,
                         const PZString* attributeText, const PZString* componentText);

PZFloatArray* CreateNodalScalarResult(PZDataFEMModel* model, int resultId, const PZString* name = nullptr,
                                      const PZString* attributeText = nullptr, const PZString* componentText = nullptr);
PZFloatArray* CreateElementNodeScalarResult(PZDataFEMModel* model, int resultId, const PZString* name = nullptr,
                                            const PZString* attributeText = nullptr,
                                            const PZString* componentText = nullptr);
// Node averages held per element node (a node's value on each element around it): stored as
// element-node values, titled as the nodal result the user chose ("Nodal ...").
PZFloatArray* CreateNodeAveragedScalarResult(PZDataFEMModel* model, int resultId, const PZString* name,
                                             const PZString* attributeText, const PZString* componentText);
// The metadata mapping is 1 with nodalRecord set, else 2.
PZFloatArray* CreateElementScalarResult(PZDataFEMModel* model, int resultId, bool nodalRecord,
                                        const PZString* name = nullptr, const PZString* attributeText = nullptr,
                                        const PZString* componentText = nullptr);
PZVectorArray* CreateNodalVectorResult(PZDataFEMModel* model, int resultId, const PZString* name = nullptr,
                                       const PZString* text = nullptr);
PZVectorArray* CreateDisplacementVectorResult(PZDataFEMModel* model, int resultId);
// Element results (one entry per element, filled by the loader).
PZDataPartElementResult* CreateResultPointResult(PZDataFEMModel* model, int resultId, const PZString* name = nullptr,
                                                 const PZString* attributeText = nullptr,
                                                 const PZString* componentText = nullptr);
PZDataPartElementResult* CreateElementVectorResult(PZDataFEMModel* model, int resultId, const PZString* name = nullptr);
// The same result registered with no list per element (readers take an index outside the lists as
// no values): for a model known to have none, whose million null entries would only cost memory.
PZDataPartElementResult* CreateEmptyElementResult(PZDataFEMModel* model, int resultId, bool vectors,
                                                  const PZString& title);
