// The user case store's builders of user-derived cases: the derived case record itself, the
// frame of user combinations and scans (one case per first-level model under the chosen model,
// numbered alike), "combine all", scaled complex cases, user vectors given per set, and the
// overall velocity of wave responses with its normed and tip-vortex cases. Each writes what it
// derives to the MOD store, so that the cases return when the database is opened again.
//
// Memory: the combinations and scans as YarroUserCombinations.h says; the nodal builders six
// floats (or one vector) per node of one model at a time.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/HYProgress.h"
#include "API/core/PZOTypes.h"
#include "postprocessor/database/YarroDerivedCase.h"
#include "postprocessor/database/YarroUserCombinations.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{

constexpr float kUndefined = PZ_UNDEFINED_FLOAT;

void CopyAvailability(const PZYarroResultCase& from, PZYarroResultCase& to)
{
    for (int p = 0; p < kYarroPositionCount; ++p)
        for (int a = 0; a < kYarroAttributeCount; ++a)
            for (int c = 0; c < kYarroComponentCount; ++c)
                to.SetAvailable(p, a, c, from.HasComponent(p, a, c));
}

void NumberDerivedCase(PZYarroResultCase& rc, int number, int modelId, const PZString& name)
{
    rc.SetID(number);
    rc.SetCaseNumber(number);
    rc.SetRunNumber(9999);
    rc.SetModelId(modelId);
    rc.AddReferenceLevel(number, number, kUndefined);
    rc.SetUserText(name);
}

// A case with given values (user vector, normed case, tip-vortex sum): no sources.
PZYarroResultCase* CreateValuesCase(const PZYarroModel& model, int number, const PZString& name)
{
    auto* rc = new (std::nothrow) PZYarroResultCase;
    if (!rc)
        return nullptr;
    NumberDerivedCase(*rc, number, model.GetID(), name);
    rc->SetDerivationKind(PZYarroResultCase::kUserDefinedValues);
    rc->SetComplex(false);
    rc->SetKind(100);
    return rc;
}

void MakeFirstComponentsAvailable(PZYarroResultCase& rc, int attribute)
{
    const int first = GetFirstComponentOfAttribute(attribute);
    for (int c = first; c >= 0 && c < first + 4 && IsComponentOfAttribute(attribute, c); ++c)
        rc.SetAvailable(3, attribute, c, true);
}

bool StoreResult(int result, const char* message)
{
    if (result == -10)
        ShowErrorMessage(message);
    return result == 1;
}

// Writes the array as the case's nodal values, then hands the case to the model; the case is
// deleted on failure.
bool StoreNodalCase(PZYarroModFile* mod, PZYarroModel& model, std::unique_ptr<PZYarroResultCase> rc, int attribute,
                    const PZFloatArray& values, const char* message)
{
    if (!mod || !StoreResult(mod->WriteNodalValues(attribute, model.GetID(), rc.get(), values), message))
        return false;
    MakeFirstComponentsAvailable(*rc, attribute);
    if (!model.AddResultCase(rc.get()))
        return false;
    rc.release();
    return true;
}

// What a combination or scan is asked to build.
struct DerivedRequest
{
    bool scan = false;
    PZString name;
    int position = 0;
    int attribute = 0;
    int component = 0;
    int evaluationKind = 0;
    const PZIntArray* caseIds = nullptr;
    const PZFloatArray* factors = nullptr;
    PZFloatArray phases;
    PZIntArray criteria;
    bool extend = false;
    int type = 1;
};

// Undoes what a failed computation added to a case that existed before.
void RestoreExtendedCase(PZYarroResultCase& rc, const DerivedRequest& request)
{
    rc.SetAttributeAvailable(request.position, request.attribute, false);
    if (request.scan)
        rc.SetAvailable(request.position, kYarroMisc, 60, false);
    rc.ClearDefaultComponent(request.position, request.attribute);
    rc.SetEvaluationKind(request.position, request.attribute, 0);
}

}  // namespace

// ---------------------------------------------------------------- the derived case

PZYarroResultCase* PZYarroCreateDerivedCase(const PZYarroModel& model, int number, const PZString& name,
                                            const PZIntArray& caseIds, const PZFloatArray& factors,
                                            const PZFloatArray& phases, const PZIntArray& criteria,
                                            bool intersectAvailability)
{
    const int n = caseIds.GetCount();
    if (factors.GetCount() != n || phases.GetCount() != n || criteria.GetCount() != n)
        return nullptr;
    for (int i = 0; i < n; ++i)
        if (!model.FindResultCase(caseIds[i]))
            return nullptr;
    std::unique_ptr<PZYarroResultCase> rc(new (std::nothrow) PZYarroResultCase);
    if (!rc)
        return nullptr;
    NumberDerivedCase(*rc, number, model.GetID(), name);
    const int firstKind = n > 0 ? model.FindResultCase(caseIds[0])->GetKind() : 100;
    rc->SetKind(firstKind >= 0 && firstKind < 100 ? firstKind + 100 : firstKind);
    if (!rc->SetSourceCount(n))
        return nullptr;
    for (int i = 0; i < n; ++i)
    {
        const PZYarroResultCase* source = model.FindResultCase(caseIds[i]);
        if (intersectAvailability)
        {
            if (i == 0)
                CopyAvailability(*source, *rc);
            else
                for (int p = 0; p < kYarroPositionCount; ++p)
                    for (int a = 0; a < kYarroAttributeCount; ++a)
                        for (int c = 0; c < kYarroComponentCount; ++c)
                            if (!source->HasComponent(p, a, c))
                                rc->SetAvailable(p, a, c, false);
        }
        if (!rc->AddSource(caseIds[i], factors[i], phases[i], source->IsComplex() ? criteria[i] : 0))
            return nullptr;
    }
    return rc.release();
}

// ---------------------------------------------------------------- combinations and scans

YarroUserCaseStore::YarroUserCaseStore(const YarroDatabaseParts& database, StaticModelBuilder ensureStaticStateModel)
    : m_database(database), m_ensureStaticStateModel(std::move(ensureStaticStateModel))
{
}

YarroUserCaseStore::~YarroUserCaseStore() = default;

static bool RunDerivedRequest(YarroUserCaseStore& store, const YarroDatabaseParts& database, int modelId,
                              const DerivedRequest& request)
{
    HYProgress progress;
    if (!request.scan)
        progress.ReportMessage(PZString::FromFormat("Creating user combination\"%s\"...", ~request.name));
    if (request.position < 0 || request.position > 4 || request.attribute < 0 || request.attribute > 15 ||
        request.component < 0)
        return false;
    if (!request.scan && request.type == 2 &&
        (request.extend || request.position != 2 ||
         (request.attribute != kYarroGStress && request.attribute != kYarroDStress)))
        return false;
    int caseId = -1;
    if (request.extend)
        caseId = database.models.FindCaseNumberByName(modelId, request.name);
    else
    {
        caseId = database.nextUserCaseNumber;
        database.nextUserCaseNumber = caseId + 1;
    }
    PZIntArray models;
    if (caseId < 0 || !database.models.GetFirstLevelModels(modelId, &models))
        return false;
    const int count = models.GetCount();
    // Beyond 50 models a percentage per model would round to nothing: the bar counts models.
    const bool countModels = count > 50;
    const int share = count > 0 ? 100 / count : 1;
    bool any = false;
    for (int k = 0; k < count; ++k)
    {
        PZYarroModel* model = database.models.GetModel(models[k]);
        if (!model)
            return false;
        if (request.scan)
            progress.ReportMessage(PZString::FromFormat("Creating user scan \"%s\" for model \"%s\"",
                                                        ~request.name, ~model->GetName()));
        if (countModels)
            progress.ReportProgressCount(k, count);
        // Built first, so that the cases are restricted to what the model's elements give.
        if (!IsCombinedPerNode(request.position, request.attribute))
            store.EnsureStaticStateModel(model->GetID());
        PZYarroResultCase* rc = model->FindResultCase(caseId);
        std::unique_ptr<PZYarroResultCase> created;
        if (!rc)
        {
            if (request.extend)
                continue;
            created.reset(PZYarroCreateDerivedCase(*model, caseId, request.name, *request.caseIds, *request.factors,
                                                   request.phases, request.criteria, false));
            if (!created)
                continue;
            const bool srss = !request.scan && request.type == 2;
            created->SetDerivationKind(request.scan  ? PZYarroResultCase::kUserScan
                                       : srss        ? PZYarroResultCase::kUserSRSSCombination
                                                     : PZYarroResultCase::kUserCombination);
            if (srss)
                created->SetExtendable(false);
            created->SetComplex(false);
            created->SetKind(100);
            rc = created.get();
        }
        if (rc->IsComplex() || !(request.scan ? rc->IsUserScan() : rc->IsUserCombination()) ||
            rc->GetDefaultComponent(request.position, request.attribute) >= 0)
            return false;
        rc->SetAttributeAvailable(request.position, request.attribute, true);
        if (request.scan)
            rc->SetAvailable(request.position, kYarroMisc, 60, true);
        if (model->AreElementKindsKnown())
            rc->RestrictAvailabilityToModel(*model);
        if (!request.scan && request.type == 2)
        {
            rc->SetAvailable(2, kYarroGStress, 12, false);
            rc->SetAvailable(2, kYarroDStress, 30, false);
        }
        rc->SetDefaultComponent(request.position, request.attribute, request.component);
        rc->SetEvaluationKind(request.position, request.attribute, request.evaluationKind);

        PZIntPair saved;
        if (!countModels)
            saved = progress.BeginSubRange(k * share, (k + 1) * share);
        PZProgress* sub = countModels ? nullptr : &progress;
        bool done = request.scan
                        ? store.ComputeUserScan(model, rc, request.position, request.attribute, sub)
                        : store.ComputeUserCombination(model, rc, request.position, request.attribute,
                                                       request.type, sub);
        if (!countModels)
            progress.EndSubRange(saved);
        if (done && created)
        {
            done = model->AddResultCase(created.get());
            if (done)
                created.release();
        }
        if (done)
            any = true;
        else if (created)
        {
            // Whatever of the new case reached the store goes with it.
            if (PZYarroModFile* mod = database.ModFile())
                mod->DeleteUserCase(model->GetID(), caseId);
        }
        else
            RestoreExtendedCase(*rc, request);
    }
    return any;
}

bool YarroUserCaseStore::CreateUserCombination(int modelId, const PZString& name, int position, int attribute,
                                               int component, int evaluationKind, float phase,
                                               const PZIntArray& caseIds, const PZFloatArray& factors,
                                               bool extendExisting, int combinationType)
{
    DerivedRequest request;
    request.name = name;
    request.position = position;
    request.attribute = attribute;
    request.component = component;
    request.evaluationKind = evaluationKind;
    request.caseIds = &caseIds;
    request.factors = &factors;
    for (int i = 0; i < caseIds.GetCount(); ++i)
        if (!request.phases.AddGrow(phase) || !request.criteria.AddGrow(0))
            return false;
    request.extend = extendExisting;
    request.type = combinationType;
    return RunDerivedRequest(*this, m_database, modelId, request);
}

bool YarroUserCaseStore::CreateUserScan(int modelId, const PZString& name, int position, int attribute,
                                        int component, int evaluationKind, const PZIntArray& caseIds,
                                        const PZFloatArray& factors, const PZFloatArray& phases,
                                        const PZIntArray& criteria, bool extendExisting)
{
    DerivedRequest request;
    request.scan = true;
    request.name = name;
    request.position = position;
    request.attribute = attribute;
    request.component = component;
    request.evaluationKind = evaluationKind;
    request.caseIds = &caseIds;
    request.factors = &factors;
    if (!request.phases.SetValues(phases.GetData(), phases.GetCount()) ||
        !request.criteria.SetValues(criteria.GetData(), criteria.GetCount()))
        return false;
    request.extend = extendExisting;
    return RunDerivedRequest(*this, m_database, modelId, request);
}

bool YarroUserCaseStore::CreateUserCombinationForAllResults(int modelId, const PZString& name, float phase,
                                                            const PZIntArray& caseIds,
                                                            const PZFloatArray& factors, int combinationType)
{
    PZYarroModFile* const mod = m_database.ModFile();
    const int caseId = m_database.nextUserCaseNumber;
    m_database.nextUserCaseNumber = caseId + 1;
    if (combinationType == 2)
        return false;
    PZIntArray models;
    if (!m_database.models.GetFirstLevelModels(modelId, &models))
        return false;
    PZFloatArray phases;
    PZIntArray criteria;
    for (int i = 0; i < caseIds.GetCount(); ++i)
        if (!phases.AddGrow(phase) || !criteria.AddGrow(0))
            return false;
    PZIntArray combinable;
    GetCombinableAttributes(combinable);
    HYProgress progress;
    const int count = models.GetCount();
    const int share = count > 0 ? 100 / count : 1;
    bool any = false;
    for (int k = 0; k < count; ++k)
    {
        PZYarroModel* model = m_database.models.GetModel(models[k]);
        if (!model)
            return false;
        progress.ReportMessage(PZString::FromFormat("Creating user combination\"%s\" for all results. Model \"%s\"",
                                                    ~name, ~model->GetName()));
        // Built before the sources' availability is taken: it is then restricted to the model.
        m_ensureStaticStateModel(model->GetID());
        std::unique_ptr<PZYarroResultCase> rc(
            PZYarroCreateDerivedCase(*model, caseId, name, caseIds, factors, phases, criteria, true));
        if (!rc)
            continue;
        rc->SetDerivationKind(PZYarroResultCase::kUserCombination);
        rc->SetComplex(false);
        rc->SetKind(100);
        PZIntArray pairs;   // (position, attribute) of every combinable attribute offered
        int elementPairs = 0;
        for (int p = 0; p < kYarroPositionCount; ++p)
            for (int i = 0; i < combinable.GetCount(); ++i)
                if (rc->HasAttribute(p, combinable[i]))
                {
                    pairs.AddGrow(p);
                    pairs.AddGrow(combinable[i]);
                    if (!IsNodalAttribute(p, combinable[i]))
                        ++elementPairs;
                }
        const PZIntPair modelRange = progress.BeginSubRange(k * share, (k + 1) * share);
        const int step = elementPairs > 0 ? 100 / elementPairs : 100;
        int computed = 0, elementDone = 0;
        for (int i = 0; i + 1 < pairs.GetCount(); i += 2)
        {
            const int p = pairs[i], a = pairs[i + 1];
            rc->SetDefaultComponent(p, a, GetFirstComponentOfAttribute(a));
            rc->SetEvaluationKind(p, a, 0);
            const bool perElement = !IsNodalAttribute(p, a);
            PZIntPair saved;
            if (perElement)
                saved = progress.BeginSubRange(elementDone * step, (elementDone + 1) * step);
            const bool done = ComputeUserCombination(model, rc.get(), p, a, 1, perElement ? &progress : nullptr);
            if (perElement)
            {
                progress.EndSubRange(saved);
                ++elementDone;
            }
            if (done)
                ++computed;
            else
            {
                rc->SetAttributeAvailable(p, a, false);
                rc->ClearDefaultComponent(p, a);
            }
        }
        progress.EndSubRange(modelRange);
        if (computed == 0)
        {
            if (mod)
                mod->DeleteUserCase(model->GetID(), caseId);
            continue;
        }
        // Attributes derived from the combined ones (principal stresses and the like) are
        // recorded, so that they are offered again when the case is read back.
        PZIntArray derived;
        for (int p = 0; p < kYarroPositionCount; ++p)
            for (int a = 0; a < kYarroAttributeCount; ++a)
                if (!IsCombinableAttribute(a) && rc->HasAttribute(p, a))
                {
                    derived.AddGrow(p);
                    derived.AddGrow(a);
                }
        if (derived.GetCount() > 0)
        {
            if (!mod || !StoreResult(mod->AppendComponentList(model->GetID(), rc.get(), derived),
                                     "MOD file index is full; user combination could not be written"))
                continue;
            rc->SetExtendable(false);
        }
        if (model->AddResultCase(rc.get()))
        {
            rc.release();
            any = true;
        }
    }
    return any;
}

// ---------------------------------------------------------------- scale

bool YarroUserCaseStore::CreateScaledCase(int modelId, const PZString& name, int caseId, float factor,
                                          PZString* why)
{
    PZYarroModFile* const mod = m_database.ModFile();
    auto refuse = [why](const PZString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    PZIntArray models;
    if (!m_database.models.GetFirstLevelModels(modelId, &models))
        return false;
    const int number = m_database.nextUserCaseNumber;
    m_database.nextUserCaseNumber = number + 1;
    for (int k = 0; k < models.GetCount(); ++k)
    {
        PZYarroModel* model = m_database.models.GetModel(models[k]);
        if (!model)
            return false;
        const PZYarroResultCase* source = model->FindResultCase(caseId);
        if (!source)
            continue;
        if (!source->IsComplex())
            return refuse(PZString("only complex result cases can be scaled; result case \"") + source->GetName() +
                          "\" is not complex");
        float total = factor;
        int sourceId = caseId;
        if (source->GetSourceCount() >= 1)
        {
            // A scale of a scale refers to the database case with the product of both factors.
            if (!source->IsUserScale() || source->GetSourceCount() != 1)
                return refuse(PZString("\"") + source->GetName() + "\" is a combination; only database cases and scaled cases can be scaled");
            total *= source->GetSourceFactor(0);
            sourceId = source->GetSourceCase(0);
            source = model->FindResultCase(sourceId);
            if (!source)
                return false;
        }
        else if (source->IsDerived())
            return refuse(PZString("\"") + source->GetName() + "\" is derived; only database cases and scaled cases can be scaled");
        PZIntArray ids;
        PZFloatArray factors, phases;
        PZIntArray criteria;
        ids.AddGrow(sourceId);
        factors.AddGrow(total);
        phases.AddGrow(0.0f);
        criteria.AddGrow(0);
        std::unique_ptr<PZYarroResultCase> rc(PZYarroCreateDerivedCase(*model, number, name, ids, factors, phases, criteria, false));
        if (!rc)
            return false;
        rc->SetComplex(source->IsComplex());
        rc->SetDerivationKind(PZYarroResultCase::kUserScale);
        rc->SetReferenceValue(source->GetReferenceValue());
        CopyAvailability(*source, *rc);
        if (!mod || !StoreResult(mod->WriteUserCase(model->GetID(), rc.get()),
                                 "MOD file index is full; user scale could not be written"))
            return false;
        if (!model->AddResultCase(rc.get()))
            return false;
        rc.release();
    }
    return true;
}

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
    const int number = m_database.nextUserCaseNumber;
    m_database.nextUserCaseNumber = number + 1;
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

bool YarroUserCaseStore::CreateNormedCase(int modelId, const PZString& name, int attribute,
                                          const PZIntArray& xCaseIds, const PZIntArray& yCaseIds,
                                          const PZIntArray& zCaseIds)
{
    PZYarroModFile* const mod = m_database.ModFile();
    const int number = m_database.nextUserCaseNumber;
    m_database.nextUserCaseNumber = number + 1;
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
                if (!scan || mod->ReadNodalValues(attribute, model->GetID(), scan, 1.0f, values, nullptr,
                                                  nodeCount) != 1 ||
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
    const int number = m_database.nextUserCaseNumber;
    m_database.nextUserCaseNumber = number + 1;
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
