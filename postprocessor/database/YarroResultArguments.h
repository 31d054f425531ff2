// The arguments of the database's result readers and loaders (one case, one attribute and
// component, one first-level model), shared by the manager, the result loader and the user case
// store: what a reader is told, what it fills, and what a per-key loader is told. The manager
// names them ResultRead, ResultOutput and ResultLoad in its own interface.
//
// Cost: plain values and pointers; nothing is owned.
#pragma once

#include "postprocessor/access/YarroLibraryIds.h"

class PZDataPartElementResult;
class PZFloatArray;
class PZIntArray;
class PZStringArray;
class PZVectorArray;
class PZYarroResultCase;
struct PZYarroEvaluationSettings;

// What every element and nodal reader is told: the state whose FEM model holds the elements,
// thicknesses and axes (element readers), the model the viewport shows and the first-level
// model read, the case, the result and the evaluation settings, the scale factor and the
// scope (null: every item; a list, even an empty one: only the items it names, ascending
// indices of part 0).
struct YarroResultRead
{
    int stateId = kYarroStaticStateId;
    int viewModelId = -1;
    int modelId = -1;
    PZYarroResultCase* resultCase = nullptr;
    int position = 2;
    int attribute = 1;
    int component = 0;
    const PZYarroEvaluationSettings* settings = nullptr;
    float factor = 1.0f;
    const PZIntArray* scope = nullptr;
};

// Output arrays of a reader: values (one per element node, element, node or result point by
// the reader; result points go into points), up to three principal-vector results (P1-P3 or
// PM1, PM2; each optional), a nodal vector array, and the text list (of the FEM model's
// result buffer) that takes SCANINDEX texts.
struct YarroResultOutput
{
    PZFloatArray* values = nullptr;
    PZDataPartElementResult* points = nullptr;
    PZDataPartElementResult* principal[3] = {nullptr, nullptr, nullptr};
    PZVectorArray* vectors = nullptr;
    PZStringArray* texts = nullptr;
};

// The arguments of every per-key loader. The MISC loaders of positions 2 and 4 and the nodal
// SCANINDEX loader ignore the factor.
struct YarroResultLoad
{
    int stateId = kYarroStaticStateId;
    int viewModelId = -1;
    int modelId = -1;
    int resultKey = -1;
    int viewport = 1;
    const PZYarroEvaluationSettings* settings = nullptr;
    int referenceKey = -1;
    float factor = 1.0f;
};
