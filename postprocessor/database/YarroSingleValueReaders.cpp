// The single-item readers of graphs, listings and labels: one node's value (through the node
// value reader, see YarroNodeValueReader.h), one element's average and one beam's forces at its
// nodes. They read through the same readers as the loaders, so a
// label shows what the fringe of the same settings shows.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "postprocessor/database/YarroElementReaders.h"
#include "postprocessor/database/YarroNodeValueReader.h"

#include <vector>

namespace
{

using Manager = PZYarroDatabaseManager;

// The read of a key in the static result state with factor 1.
bool MakeKeyRead(const Manager& manager, int viewModelId, int modelId, int resultKey,
                 const PZYarroEvaluationSettings& settings, Manager::ResultRead& read)
{
    int caseId = -1;
    UnpackResultKey(resultKey, &caseId, &read.position, &read.attribute, &read.component);
    PZYarroModel* model = manager.GetModel(modelId);
    read.resultCase = model ? model->FindResultCase(caseId) : nullptr;
    read.stateId = kYarroStaticStateId;
    read.viewModelId = viewModelId;
    read.modelId = modelId;
    read.settings = &settings;
    read.factor = 1.0f;
    return read.resultCase != nullptr;
}

}  // namespace

float YarroResultLoader::GetNodeValue(int node, int viewModelId, int modelId, int resultKey,
                                      const PZYarroEvaluationSettings& settings, bool averageOverAll)
{
    if (node < 0)
        return PZ_UNDEFINED_FLOAT;
    PZIntArray only;
    only.AddGrow(node);
    YarroNodeValueReader reader(m_manager, viewModelId, modelId, settings, &only);
    return reader.Value(node, resultKey, averageOverAll);
}

float YarroResultLoader::GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                                         const PZYarroEvaluationSettings& settings)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(m_manager, viewModelId, modelId, resultKey, settings, read) ||
        !PrepareElementContext(m_database, read, context) || element < 0 || element >= context.elementCount)
        return PZ_UNDEFINED_FLOAT;
    PZFloatArray values;
    PZIntArray only;
    only.AddGrow(element);
    read.position = 4;
    read.scope = &only;
    if (!values.Resize(context.elementCount, -1, true))
        return PZ_UNDEFINED_FLOAT;
    ResultOutput out;
    out.values = &values;
    return ReadElementAverageValues(read, out) ? values[element] : PZ_UNDEFINED_FLOAT;
}

bool YarroResultLoader::ReadBeamForceValues(int element, int modelId, int resultKey,
                                            const PZYarroEvaluationSettings& settings, PZFloatArray& out)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(m_manager, -1, modelId, resultKey, settings, read) ||
        !PrepareElementContext(m_database, read, context) || element < 0 || element >= context.elementCount)
        return false;
    const int t = context.TypeOf(element);
    if (t == 0 || GetElementTypeDimension(t) != 1)
        return false;
    int first = 0, count = 0;
    PZFloatArray values;
    if (!context.SlotsOf(element, context.connectCount, &first, &count) ||
        !values.Resize(context.connectCount, -1, true))
        return false;
    PZIntArray only;
    only.AddGrow(element);
    read.position = 2;
    read.attribute = kYarroGForce;
    read.scope = &only;
    ResultOutput output;
    output.values = &values;
    if (!ReadElementValues(read, output) || !out.Resize(count, -1, true))
        return false;
    bool defined = false;
    for (int k = 0; k < count; ++k)
    {
        out[k] = values[first + k];
        defined = defined || !PZIsUndefined(out[k]);
    }
    return defined;
}
