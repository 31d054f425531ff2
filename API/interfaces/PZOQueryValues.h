// The value a result query reads for one item from a values block's floats, shared by the readers
// whose blocks store a part's values in block order.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZODataValueCollection.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOValueTypes.h"

class PZDataFEMPart;
class PZFEMQuerySpec;
struct PZFEMQueryItem;

// Whether every item of the query names its part and its item by index already (nothing to resolve).
bool PZQueryItemsIndexed(const PZFEMQuerySpec& spec);

// The record of an item's value for a state and result before the value: keyed as the value
// collection looks it up (the item by its ID, else by its position + 1), its sub-item the flag.
PZDataValue PZQueryValueRecord(const PZFEMQuerySpec& spec, const PZFEMQueryItem& item, int stateID, int resultID);

// The part of the query's geometry an item lies in; null without a geometry or such a part.
const PZDataFEMPart* PZQueryItemPart(const PZFEMQuerySpec& spec, const PZFEMQueryItem& item);

// The block position of a part's own node index through the part's source indices; -1 when the
// part has none or the index is outside them.
int PZQueryPartNodePosition(const PZDataFEMPart* part, int nodeIndex);

// The scalar at block position index for node (1) and element (2) mappings; for element-node
// mapping (3) index is the part's element and the value sits at that element's first element-node
// position plus the local index (255: the first), which must be one of the element's own nodes.
// FLT_MAX when out of range or for other mappings.
float PZQueryScalarValue(const PZFloatArray& scalars, int mapping, const PZDataFEMPart* part, int index,
                         PZubyte subItem);

// The vector at block position index; undefined (FLT_MAX components) outside the array.
PZVector PZQueryVectorValue(const PZVectorArray& vectors, int index);
