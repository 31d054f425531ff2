// The single-item readers of graphs, listings and labels: one node's value (strains and stresses
// as the evaluation of the mean raw tensor of the elements at the node), one element's average
// and one beam's forces at its nodes. They read through the same readers as the loaders, so a
// label shows what the fringe of the same settings shows.
#include "access/ApplicationServices.h"
#include "access/FamilyElementTypes.h"
#include "access/ResultKeys.h"
#include "database/YarroDatabaseManager.h"
#include "access/YarroModFile.h"
#include "access/YarroModel.h"
#include "access/YarroResultCase.h"
#include "access/YarroResultNames.h"
#include "core/PZOGeometricArrays.h"
#include "core/PZOTypes.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "results/YarroDerivedResults.h"
#include "database/YarroElementReaders.h"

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

bool IsTensorAttribute(int attribute)
{
    return attribute == kYarroGStrain || attribute == kYarroGStress || attribute == kYarroPStress ||
           attribute == kYarroDStress || attribute == kYarroRStress;
}

}  // namespace

// Strains and stresses at a node: the raw values of the node's entry in each element at the node
// (or the first only) are summed and divided, and the mean is evaluated as the first element's.
static float NodeTensorValue(Manager& manager, const Manager::ResultRead& read, int node, bool averageOverAll)
{
    YarroElementContext context;
    if (!PrepareElementContext(manager, read, context))
        return PZ_UNDEFINED_FLOAT;
    if (read.attribute == kYarroRStress && !context.thickness)
        return PZ_UNDEFINED_FLOAT;
    int pairCount = 0;
    const int* pairs = context.model->GetNodeElements(node, &pairCount);
    if (!pairs || pairCount < 1)
        return PZ_UNDEFINED_FLOAT;
    if (!averageOverAll)
        pairCount = 1;
    PZIntArray filter;
    for (int i = 0; i < pairCount; ++i)
        if (pairs[2 * i] >= 0 && pairs[2 * i] < context.elementCount)
            filter.InsertSortedUnique(pairs[2 * i]);
    Manager::ResultRead elementRead = read;
    elementRead.position = 2;
    elementRead.scope = &filter;
    YarroRawElementReader raw(manager, elementRead, context, 2, true);
    if (!raw.Open())
        return PZ_UNDEFINED_FLOAT;
    PZYarroElementValues* block = raw.WholeBlock();
    if (!block)
        return PZ_UNDEFINED_FLOAT;
    const int vpp = block->GetValuesPerPoint();
    const int first = pairs[0];
    const int firstLocal = pairs[1];
    if (first < 0 || first >= context.elementCount || vpp <= 0)
        return PZ_UNDEFINED_FLOAT;
    // Point of the node within an element, and the number of values of one point.
    auto pointOf = [&](int e, int local) {
        const int t = context.TypeOf(e);
        return local < GetElementTypeNodeCount(t) ? GetElementTypeNodeOrder(t)[local] : -1;
    };
    const int width = vpp * context.parts;
    auto entry = [&](int e, int layer, int point) -> float* {
        if (!block->IsElementLayoutValid(e, vpp, context.parts) || point < 0 || point >= block->InPlanePoints()[e])
            return nullptr;
        const int64_t at = int64_t(block->ValueOffsets()[e]) +
                           (int64_t(layer) * block->InPlanePoints()[e] + point) * width;
        return block->Values().GetPtr(int(at));
    };
    const int layers = first < block->GetElementCount() ? block->ThroughThicknessPoints()[first] : 0;
    if (layers <= 0 || !entry(first, 0, pointOf(first, firstLocal)))
        return PZ_UNDEFINED_FLOAT;
    std::vector<double> sum(size_t(layers) * size_t(width), 0.0);
    int counted = 0;
    for (int i = 0; i < pairCount; ++i)
    {
        const int e = pairs[2 * i];
        const int point = e >= 0 && e < context.elementCount ? pointOf(e, pairs[2 * i + 1]) : -1;
        if (point < 0 || !entry(e, 0, point) || block->ThroughThicknessPoints()[e] != layers)
            continue;
        bool defined = true;
        for (int l = 0; l < layers && defined; ++l)
        {
            const float* v = entry(e, l, point);
            for (int k = 0; k < width; ++k)
                defined = defined && !PZIsUndefined(v[k]);
        }
        if (!defined)
            continue;
        for (int l = 0; l < layers; ++l)
        {
            const float* v = entry(e, l, point);
            for (int k = 0; k < width; ++k)
                sum[size_t(l) * width + k] += v[k];
        }
        ++counted;
    }
    if (counted == 0)
        return PZ_UNDEFINED_FLOAT;
    const int firstPoint = pointOf(first, firstLocal);
    for (int l = 0; l < layers; ++l)
    {
        float* v = entry(first, l, firstPoint);
        for (int k = 0; k < width; ++k)
            v[k] = float(sum[size_t(l) * width + k] / counted);
    }
    const int t = context.TypeOf(first);
    std::vector<float> out(size_t(GetElementTypeNodeCount(t)) + 1, PZ_UNDEFINED_FLOAT);
    std::vector<float> angles;
    const int angleCount = context.RotationAnglesOf(first, *read.settings, angles);
    const float* thickness = context.thickness ? context.thickness + context.elements->GetElementStarts()[first] : nullptr;
    if (!EvaluateElementNodes(*block, first, t, context.parts, read.attribute, read.component, *read.settings,
                              context.Transform(), angleCount > 0 ? angles.data() : nullptr, angleCount, thickness,
                              context.beams, out.data()))
        return PZ_UNDEFINED_FLOAT;
    return firstLocal < int(out.size()) ? out[size_t(firstLocal)] : PZ_UNDEFINED_FLOAT;
}

// GENERIC at a node: the node's value at position 3; at position 2 the mean of the defined
// values of the node's elements (class 1 the element's value, class 3 its entry for the node).
static float NodeGenericValue(Manager& manager, const Manager::ResultRead& read, int node)
{
    PZYarroReader* reader = manager.GetReader();
    if (!reader || read.resultCase->HasStoredValues() || (read.position != 2 && read.position != 3))
        return PZ_UNDEFINED_FLOAT;
    PZFloatArray raw;
    if (!reader->ReadGeneralResults(read.position, read.attribute, read.component, &manager, read.resultCase, 1.0f,
                                    raw))
        return PZ_UNDEFINED_FLOAT;
    if (read.position == 3)
        return node >= 0 && node < raw.GetCount() && !PZIsUndefined(raw[node]) ? raw[node] : PZ_UNDEFINED_FLOAT;
    YarroElementContext context;
    if (!PrepareElementContext(manager, read, context))
        return PZ_UNDEFINED_FLOAT;
    const int resultClass = reader->GetResultClass(read.position, read.attribute, read.component);
    int pairCount = 0;
    const int* pairs = context.model->GetNodeElements(node, &pairCount);
    double sum = 0.0;
    int counted = 0;
    for (int i = 0; pairs && i < pairCount; ++i)
    {
        const int e = pairs[2 * i];
        if (e < 0 || e >= context.elementCount)
            continue;
        const int at = resultClass == 1   ? e
                       : resultClass == 3 ? context.elements->GetElementStarts()[e] + pairs[2 * i + 1]
                                          : -1;
        if (at >= 0 && at < raw.GetCount() && !PZIsUndefined(raw[at]))
        {
            sum += raw[at];
            ++counted;
        }
    }
    return counted > 0 ? float(sum / counted) : PZ_UNDEFINED_FLOAT;
}

float PZYarroDatabaseManager::GetNodeValue(int node, int viewModelId, int modelId, int resultKey,
                                           const PZYarroEvaluationSettings& settings, bool averageOverAll)
{
    ResultRead read;
    if (!MakeKeyRead(*this, viewModelId, modelId, resultKey, settings, read) || node < 0 ||
        !GetDatabaseStateObject(kYarroStaticStateId, modelId))
        return PZ_UNDEFINED_FLOAT;
    if (IsTensorAttribute(read.attribute))
        return NodeTensorValue(*this, read, node, averageOverAll);
    if (read.attribute == kYarroDisplacement || read.attribute == kYarroVelocity ||
        read.attribute == kYarroAcceleration || read.attribute == kYarroReactionForce)
    {
        PZDataFEMModel* femModel = GetDatabaseStateObject(kYarroStaticStateId, modelId);
        const PZDataFEMPart* part = femModel->GetGeometry() && femModel->GetGeometry()->GetNumParts() > 0
                                        ? femModel->GetGeometry()->GetPart(0)
                                        : nullptr;
        const int nodeCount = part ? part->GetNumNodes() : 0;
        PZFloatArray values;
        if (node >= nodeCount || !values.Resize(nodeCount, -1, true))
            return PZ_UNDEFINED_FLOAT;
        PZIntArray only;
        only.AddGrow(node);
        read.scope = &only;
        ResultOutput out;
        out.values = &values;
        return ReadNodalVectorValues(read, out) ? values[node] : PZ_UNDEFINED_FLOAT;
    }
    if (read.attribute == kYarroGeneric)
        return NodeGenericValue(*this, read, node);
    return PZ_UNDEFINED_FLOAT;
}

float PZYarroDatabaseManager::GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                                              const PZYarroEvaluationSettings& settings)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(*this, viewModelId, modelId, resultKey, settings, read) ||
        !PrepareElementContext(*this, read, context) || element < 0 || element >= context.elementCount)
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

bool PZYarroDatabaseManager::ReadBeamForceValues(int element, int modelId, int resultKey,
                                                 const PZYarroEvaluationSettings& settings, PZFloatArray& out)
{
    ResultRead read;
    YarroElementContext context;
    if (!MakeKeyRead(*this, -1, modelId, resultKey, settings, read) || !PrepareElementContext(*this, read, context) ||
        element < 0 || element >= context.elementCount)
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
