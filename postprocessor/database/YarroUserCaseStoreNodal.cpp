// The user case store's nodal and vector cases (YarroUserCaseStore.h): user vectors given per
// set, and the overall velocity of wave responses with its normed and tip-vortex cases, each
// written to the MOD store as nodal values.
//
// Memory: six floats (or one vector) per node of one model at a time.
#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/database/YarroUserCaseStoreShared.h"
#include "postprocessor/database/YarroUserCombinations.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOProgress.h"
#include "API/view/PZOViewManager.h"
#include "API/core/PZOTypes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "postprocessor/results/CTempStore.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "postprocessor/database/YarroNodeAveraging.h"
#include "API/view/PZOView.h"
#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/HYProgress.h"
#include "postprocessor/database/YarroDerivedCase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

using namespace yarro_user_cases;

// ---------------------------------------------------------------- user vectors

bool YarroUserCaseStore::CreateUserVector(int modelId, const PZString& name, const PZIntArray& setIds,
                                          const PZVectorArray& vectors)
{
    PZYarroModFile* const mod = m_database.ModFile();
    PZIntArray models;
    if (!m_database.models.GetFirstLevelModels(modelId, &models) || setIds.GetCount() != vectors.GetCount())
        return false;
    if (models.GetCount() == 0)
        return true;
    const int number = TakeNextUserCaseNumber();
    for (int k = 0; k < models.GetCount(); ++k)
    {
        PZYarroModel* model = m_database.models.GetModel(models[k]);
        if (!model)
            return false;
        std::unique_ptr<PZYarroResultCase> rc(CreateValuesCase(*model, number, name));
        PZVectorArray values;
        const int nodeCount = model->GetNodeCount();
        if (!rc || nodeCount < 0 || !values.Resize(nodeCount, -1, true))
            return false;
        values.Fill(PZVector(kUndefined, kUndefined, kUndefined));
        for (int s = 0; s < setIds.GetCount(); ++s)
        {
            PZIntArray nodes;
            m_database.models.GetSetNodeIndices(model->GetID(), setIds[s], &nodes);
            for (int i = 0; i < nodes.GetCount(); ++i)
                if (nodes[i] >= 0 && nodes[i] < nodeCount)
                    values[nodes[i]] = vectors[s];
        }
        if (!mod || !StoreResult(mod->WriteUserVectors(model->GetID(), rc.get(), values),
                                 "MOD file index is full; user vector could not be written"))
            return false;
        for (int c = 85; c <= 88; ++c)
            rc->SetAvailable(3, kYarroUserVector, c, true);
        if (!model->AddResultCase(rc.get()))
            return false;
        rc.release();
    }
    return true;
}

// ---------------------------------------------------------------- overall velocity

bool YarroUserCaseStore::CreateNormedCase(int modelId, const PZString& name, int attribute, const PZIntArray& xCaseIds,
                                          const PZIntArray& yCaseIds, const PZIntArray& zCaseIds)
{
    PZYarroModFile* const mod = m_database.ModFile();
    const int number = TakeNextUserCaseNumber();
    PZIntArray models;
    if (!m_database.models.GetFirstLevelModels(modelId, &models))
        return false;
    const PZIntArray* axes[3] = {&xCaseIds, &yCaseIds, &zCaseIds};
    for (int k = 0; k < models.GetCount(); ++k)
    {
        PZYarroModel* model = m_database.models.GetModel(models[k]);
        if (!model)
            return false;
        std::unique_ptr<PZYarroResultCase> rc(CreateValuesCase(*model, number, name));
        const int nodeCount = model->GetNodeCount();
        PZFloatArray sums, values;
        if (!rc || nodeCount < 0 || !sums.Resize(6 * nodeCount, -1, true) || !mod)
            return false;
        sums.Fill(kUndefined);
        for (int axis = 0; axis < 3; ++axis)
            for (int b = 0; b < axes[axis]->GetCount(); ++b)
            {
                PZYarroResultCase* scan = model->FindResultCase((*axes[axis])[b]);
                if (!scan ||
                    mod->ReadNodalValues(attribute, model->GetID(), scan, 1.0f, values, nullptr, nodeCount) != 1 ||
                    values.GetCount() < 6 * nodeCount)
                    continue;
                for (int n = 0; n < nodeCount; ++n)
                {
                    const float v = values[6 * n + axis];
                    float& sum = sums[6 * n + axis];
                    if (!PZIsUndefined(v))
                        sum = PZIsUndefined(sum) ? v * v : sum + v * v;
                }
            }
        for (int n = 0; n < nodeCount; ++n)
            for (int axis = 0; axis < 3; ++axis)
            {
                float& sum = sums[6 * n + axis];
                if (!PZIsUndefined(sum))
                    sum = 0.70710677f * float(std::sqrt(double(sum)));
            }
        if (!StoreNodalCase(mod, *model, std::move(rc), attribute, sums,
                            "MOD file index is full; normed case could not be written"))
            return false;
    }
    return true;
}

bool YarroUserCaseStore::CreateTipVortexSum(int modelId, const PZString& name, int attribute, int normedCaseId,
                                            int tipVortexCaseId)
{
    PZYarroModFile* const mod = m_database.ModFile();
    const int number = TakeNextUserCaseNumber();
    PZIntArray models;
    if (!m_database.models.GetFirstLevelModels(modelId, &models))
        return false;
    for (int k = 0; k < models.GetCount(); ++k)
    {
        PZYarroModel* model = m_database.models.GetModel(models[k]);
        if (!model)
            return false;
        std::unique_ptr<PZYarroResultCase> rc(CreateValuesCase(*model, number, name));
        const int nodeCount = model->GetNodeCount();
        PZFloatArray sums, normed;
        if (!rc || nodeCount < 0 || !sums.Resize(6 * nodeCount, -1, true) || !mod)
            return false;
        sums.Fill(kUndefined);
        PZYarroResultCase* norm = model->FindResultCase(normedCaseId);
        if (norm && mod->ReadNodalValues(attribute, model->GetID(), norm, 1.0f, normed, nullptr, nodeCount) == 1 &&
            normed.GetCount() >= 6 * nodeCount)
            for (int n = 0; n < nodeCount; ++n)
                for (int axis = 0; axis < 3; ++axis)
                    sums[6 * n + axis] = normed[6 * n + axis];
        PZYarroResultCase* tip = model->FindResultCase(tipVortexCaseId);
        PZVectorArray vectors;
        if (tip && mod->ReadUserVectors(model->GetID(), tip, vectors, 1.0f, nullptr, nodeCount) == 1 &&
            vectors.GetCount() >= nodeCount)
            for (int n = 0; n < nodeCount; ++n)
            {
                const float add[3] = {vectors[n].x, vectors[n].y, vectors[n].z};
                for (int axis = 0; axis < 3; ++axis)
                {
                    float& sum = sums[6 * n + axis];
                    if (!PZIsUndefined(sum) && !PZIsUndefined(add[axis]))
                        sum += add[axis];
                }
            }
        if (!StoreNodalCase(mod, *model, std::move(rc), attribute, sums,
                            "MOD file index is full; case could not be written"))
            return false;
    }
    return true;
}

bool YarroUserCaseStore::CreateOverallVelocity(int modelId, const PZString& name, int tipVortexCaseId,
                                               const PZIntArray& caseIds, const PZIntArray& casesPerBand,
                                               const PZFloatArray& bandFactors)
{
    if (casesPerBand.GetCount() != bandFactors.GetCount())
        return false;
    PZIntArray scanIds[3];
    int first = 0;
    for (int band = 0; band < casesPerBand.GetCount(); ++band)
    {
        const int n = casesPerBand[band];
        if (n < 0 || first + n > caseIds.GetCount())
            return false;
        PZIntArray ids;
        PZFloatArray factors, phases;
        PZIntArray criteria;
        for (int i = 0; i < n; ++i)
        {
            ids.AddGrow(caseIds[first + i]);
            factors.AddGrow(bandFactors[band]);
            phases.AddGrow(0.0f);
            criteria.AddGrow(7);
        }
        first += n;
        for (int axis = 0; axis < 3; ++axis)
        {
            const int component = 47 + axis;
            const PZString scanName =
                PZString::FromFormat("%s_SCAN_%s_%d", ~name, ::GetComponentName(component), band + 1);
            if (!CreateUserScan(modelId, scanName, 3, kYarroVelocity, component, 7, ids, factors, phases, criteria,
                                false))
            {
                ShowErrorMessage("Error creating scan \"%s\" for overall velocity", ~scanName);
                return false;
            }
            scanIds[axis].AddGrow(m_database.models.FindCaseNumberByName(modelId, scanName));
        }
    }
    const PZString normedName = PZString::FromFormat("%s_NORM", ~name);
    if (!CreateNormedCase(modelId, normedName, kYarroVelocity, scanIds[0], scanIds[1], scanIds[2]))
    {
        ShowErrorMessage("Error creating normed case \"%s\" for overall velocity", ~normedName);
        return false;
    }
    if (!CreateTipVortexSum(modelId, name, kYarroVelocity, m_database.models.FindCaseNumberByName(modelId, normedName),
                            tipVortexCaseId))
    {
        ShowErrorMessage("Error adding tip vortex velocity for for overall velocity \"%s\"", ~name);
        return false;
    }
    return true;
}
