// The user case store's core: the user case counter, the derived case record itself, the
// frame that builds a user combination or scan on every first-level model under the chosen
// model (numbered alike), the element records read from a source block, and the steps both
// computations share (YarroUserCaseStoreShared.h). What each builds is in a file of its own:
// YarroUserCaseStoreCombinations.cpp, YarroUserCaseStoreScans.cpp, YarroUserCaseStoreNodal.cpp;
// the source elements a combination or scan reads in YarroSourceElements.cpp.
//
// Memory: as YarroUserCombinations.h says.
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

// ---------------------------------------------------------------- packed element records

namespace yarro_user_cases
{

bool ReadBlockElement(const PZYarroElementValues& block, int blockPerPoint, int e, int parts, BlockElement& out)
{
    out = BlockElement();
    if (e < 0 || e >= block.GetElementCount())
        return false;
    int perPoint = 0;
    for (int candidate : {blockPerPoint, 6, 8})
        if (candidate > 0 && block.IsElementLayoutValid(e, candidate, parts))
        {
            perPoint = candidate;
            break;
        }
    if (perPoint == 0)
        return false;
    PackedElementRecords::Layout& layout = out.layout;
    layout.inPlane = block.InPlanePoints()[e];
    layout.through = block.ThroughThicknessPoints()[e];
    layout.plyCount = block.Plies()[e];
    const long long valueCount = (long long)layout.inPlane * layout.through * perPoint * parts;
    if (valueCount > INT32_MAX)
    {
        out = BlockElement();
        return false;
    }
    layout.valueCount = int(valueCount);
    const int systems = block.GetCoordinateSystemCount(e);
    const int systemOffset = e < block.CoordinateSystemOffsets().GetCount() ? block.CoordinateSystemOffsets()[e] : -1;
    if (systems > 0 && systemOffset >= 0 && (long long)systemOffset + systems <= block.CoordinateSystems().GetCount())
    {
        layout.systemCount = systems;
        out.systems = block.CoordinateSystems().GetData() + systemOffset;
    }
    const int pointOffset = e < block.CoordinateOffsets().GetCount() ? block.CoordinateOffsets()[e] : -1;
    if (pointOffset >= 0 && (long long)pointOffset + layout.inPlane <= block.PointCoordinates().GetCount())
    {
        layout.pointCount = layout.inPlane;
        out.points = block.PointCoordinates().GetData() + pointOffset;
    }
    layout.kind = block.GetCoordinateSystemKind(e);
    out.values = block.Values().GetData() + block.ValueOffsets()[e];
    out.pointsPerPly = layout.plyCount > 0 ? block.PointsPerPly().GetData() + block.PlyOffsets()[e] : nullptr;
    layout.onePly = IsOnePly(layout.plyCount, out.pointsPerPly, layout.through);
    return true;
}

bool CopyBlockElementToRecord(const BlockElement& element, float factor, PZYarroCombinationValues& record)
{
    const PackedElementRecords::Layout& layout = element.layout;
    if (!record.Resize(layout.valueCount, layout.plyCount, layout.pointCount, layout.systemCount))
    {
        record.Clear();
        return false;
    }
    float* to = record.GetValues();
    for (int i = 0; i < layout.valueCount; ++i)
        to[i] = PZIsUndefined(element.values[i]) ? PZ_UNDEFINED_FLOAT : element.values[i] * factor;
    if (layout.plyCount > 0)
        std::memcpy(record.GetPointsPerPly(), element.pointsPerPly, sizeof(int) * size_t(layout.plyCount));
    if (layout.pointCount > 0)
        std::copy(element.points, element.points + layout.pointCount, record.GetPoints());
    if (layout.systemCount > 0)
        std::copy(element.systems, element.systems + layout.systemCount, record.GetCoordinateSystems());
    record.SetInPlanePoints(layout.inPlane);
    record.SetThroughThicknessPoints(layout.through);
    record.SetCoordinateSystemKind(layout.kind);
    return true;
}

}  // namespace yarro_user_cases

// ---------------------------------------------------------------- helpers

bool CopyElementToRecord(const PZYarroElementValues& block, int e, int parts, float factor,
                         PZYarroCombinationValues& record)
{
    BlockElement element;
    if (!ReadBlockElement(block, block.GetValuesPerPoint(), e, parts, element))
    {
        record.Clear();
        return false;
    }
    return CopyBlockElementToRecord(element, factor, record);
}

bool MakeRecordReal(PZYarroCombinationValues& record, const float* phases, int phaseCount)
{
    const int count = record.GetValueCount();
    std::vector<bool> undefined(size_t(count / 2), false);
    const float* values = record.GetValues();
    for (int i = 0; i + 1 < count; i += 2)
        undefined[size_t(i / 2)] = PZIsUndefined(values[i]) || PZIsUndefined(values[i + 1]);
    const int before = count;
    if (!record.ToReal(phases, phaseCount))
        return false;
    if (record.GetValueCount() != before)
        for (int i = 0; i < record.GetValueCount(); ++i)
            if (undefined[size_t(i)])
                record.GetValues()[i] = PZ_UNDEFINED_FLOAT;
    return true;
}

int GetPhaseScanKind(int kind)
{
    switch (kind)
    {
        case 5:
        case 6: return 6;
        case 7:
        case 10: return 10;
        case 8:
        case 11: return 11;
        case 9:
        case 12: return 12;
        default: return -1;
    }
}

bool IsCombinedPerNode(int position, int attribute) { return IsNodalAttribute(position, attribute); }

PZString MakeSrssEstimateMessage(const PZString& modelName, int plyCount, long long entryCount)
{
    const long long estimate = 4LL * 9LL * (long long)plyCount * entryCount;
    return PZString::FromFormat("Creating SRSS combination, memory usage estimate for model %s: %lld bytes", ~modelName,
                                estimate);
}

namespace yarro_user_cases
{

const PZYarroEvaluationSettings& ActiveSettings(const YarroDatabaseParts& database, PZYarroEvaluationSettings& fallback)
{
    const PZYarroEvaluationSettings* active = GetActiveViewportEvaluation(database.displayState);
    return active ? *active : fallback;
}

PZYarroEvaluationSettings ScanSettings(const PZYarroEvaluationSettings& base, int evaluationKind)
{
    PZYarroEvaluationSettings settings = base;
    const int kind = GetPhaseScanKind(evaluationKind);
    settings.linearKind = settings.nonLinearKind = settings.vectorKind = kind;
    return settings;
}

int FirstNodalComponent(int attribute)
{
    switch (attribute)
    {
        case kYarroDisplacement: return 40;
        case kYarroVelocity: return 47;
        case kYarroAcceleration: return 54;
        case kYarroReactionForce: return 79;
        case kYarroUserVector: return 86;
        default: return GetFirstComponentOfAttribute(attribute) + 1;
    }
}

void FreeCombinationRecords(YarroUserCaseStore::CombinationRecords& records) { records.SetSize(0); }

bool StoreResult(int result, const char* message)
{
    if (result == -10)
        ShowErrorMessage(message);
    return result == 1;
}

bool OrderSources(PZYarroModel& model, const PZYarroResultCase& rc, std::vector<int>& order, int* complexSource)
{
    *complexSource = -1;
    order.clear();
    for (int i = 0; i < rc.GetSourceCount(); ++i)
    {
        const PZYarroResultCase* source = model.FindResultCase(rc.GetSourceCase(i));
        if (!source)
            return false;
        if (source->IsComplex())
        {
            if (*complexSource >= 0)
                return false;
            *complexSource = i;
        }
        else
            order.push_back(i);
    }
    if (*complexSource >= 0)
        order.push_back(*complexSource);
    return true;
}

bool ReadSourceNodes(const YarroDatabaseParts& database, PZYarroModel& model, PZYarroResultCase& source, int attribute,
                     float factor, int nodeCount, PZFloatArray& values)
{
    values.SetCount(0);
    bool ok = false;
    if (attribute == kYarroUserVector)
    {
        // User vectors are kept as one vector a node; the rotations of the six are zero, so
        // they neither make a node undefined nor change a length.
        PZYarroModFile* mod = database.ModFile();
        PZVectorArray vectors;
        ok = mod && mod->ReadUserVectors(model.GetID(), &source, vectors, 1.0f, nullptr, nodeCount) == 1 &&
             vectors.GetCount() == nodeCount && values.Resize(6 * nodeCount, -1, true);
        for (int n = 0; ok && n < nodeCount; ++n)
        {
            const float six[6] = {vectors[n].x, vectors[n].y, vectors[n].z, 0.0f, 0.0f, 0.0f};
            std::copy(six, six + 6, values.GetData() + int64_t(n) * 6);
        }
    }
    else if (source.HasStoredValues())
    {
        PZYarroModFile* mod = database.ModFile();
        ok = mod && mod->ReadNodalValues(attribute, model.GetID(), &source, 1.0f, values, nullptr, nodeCount) == 1;
    }
    else if (PZYarroReader* reader = database.Reader())
        ok = reader->ReadNodalResults(attribute, &database.modelList, &source, 1.0f, values, nullptr, nullptr);
    const int parts = source.IsComplex() ? 2 : 1;
    if (!ok || int64_t(values.GetCount()) < int64_t(nodeCount) * 6 * parts)
        return false;
    for (int i = 0; i < values.GetCount(); ++i)
        if (!PZIsUndefined(values[i]))
            values[i] *= factor;
    return true;
}

int WriteNodeValues(PZYarroModFile& mod, int attribute, int modelId, const PZYarroResultCase& rc,
                    const PZFloatArray& values)
{
    if (attribute != kYarroUserVector)
        return mod.WriteNodalValues(attribute, modelId, &rc, values);
    PZVectorArray vectors;
    const int nodeCount = values.GetCount() / 6;
    if (!vectors.Resize(nodeCount, -1, true))
        return 0;
    for (int n = 0; n < nodeCount; ++n)
    {
        const float* v = values.GetData() + int64_t(n) * 6;
        vectors[n] = PZVector(v[0], v[1], v[2]);
    }
    return mod.WriteUserVectors(modelId, &rc, vectors);
}

void EvaluateNodeAtPhase(const float* pairs, float phase, float* out)
{
    bool undefined = false;
    for (int k = 0; k < 12; ++k)
        undefined = undefined || PZIsUndefined(pairs[k]);
    PZYarroEvaluationSettings atPhase;
    atPhase.linearKind = 0;
    atPhase.phase = phase;
    for (int k = 0; k < 6; ++k)
        out[k] = undefined ? kUndefined : EvaluateComplex(pairs[2 * k], pairs[2 * k + 1], atPhase);
}

bool AnyUndefined(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (PZIsUndefined(values[i]))
            return true;
    return false;
}

bool WriteElementRecords(PZYarroModFile& mod, int position, int attribute, int modelId, const PZYarroResultCase& rc,
                         PackedElementRecords& records, int combinationType, const char* message)
{
    const int count = records.Count();
    if (!StoreResult(mod.BeginWriteElementSlots(position, attribute, modelId, &rc, count), message))
        return false;
    PZYarroCombinationValues record;
    for (int e = 0; e < count; ++e)
    {
        if (!records.Has(e) || records.LayoutOf(e).valueCount == 0)
            continue;
        const bool made = records.ToRecord(e, record);
        if (made)
            SqrtArray(record.GetValues(), record.GetValueCount(), combinationType);
        if (!made || !StoreResult(mod.WriteElementSlot(e, record), message))
        {
            mod.EndWriteElementSlots();
            return false;
        }
    }
    return mod.EndWriteElementSlots() == 1;
}

BlockElement RecordTerm(const PZYarroCombinationValues& record)
{
    BlockElement term;
    term.layout.valueCount = record.GetValueCount();
    term.layout.plyCount = record.GetPlyCount();
    term.layout.onePly = IsOnePly(term.layout.plyCount, record.GetPointsPerPly(), record.GetThroughThicknessPoints());
    term.layout.pointCount = record.GetPointCount();
    term.layout.systemCount = record.GetCoordinateSystemCount();
    term.layout.inPlane = record.GetInPlanePoints();
    term.layout.through = record.GetThroughThicknessPoints();
    term.layout.kind = record.GetCoordinateSystemKind();
    term.values = record.GetValues();
    term.pointsPerPly = record.GetPointsPerPly();
    term.points = record.GetPoints();
    term.systems = record.GetCoordinateSystems();
    return term;
}

}  // namespace yarro_user_cases

namespace
{

void NumberDerivedCase(PZYarroResultCase& rc, int number, int modelId, const PZString& name)
{
    rc.SetID(number);
    rc.SetCaseNumber(number);
    rc.SetRunNumber(9999);
    rc.SetModelId(modelId);
    rc.AddReferenceLevel(number, number, kUndefined);
    rc.SetUserText(name);
}

void MakeFirstComponentsAvailable(PZYarroResultCase& rc, int attribute)
{
    const int first = GetFirstComponentOfAttribute(attribute);
    for (int c = first; c >= 0 && c < first + 4 && IsComponentOfAttribute(attribute, c); ++c)
        rc.SetAvailable(3, attribute, c, true);
}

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

namespace yarro_user_cases
{

void CopyAvailability(const PZYarroResultCase& from, PZYarroResultCase& to)
{
    for (int p = 0; p < kYarroPositionCount; ++p)
        for (int a = 0; a < kYarroAttributeCount; ++a)
            for (int c = 0; c < kYarroComponentCount; ++c)
                to.SetAvailable(p, a, c, from.HasComponent(p, a, c));
}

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

}  // namespace yarro_user_cases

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

// ---------------------------------------------------------------- the store and the frame

YarroUserCaseStore::YarroUserCaseStore(const YarroDatabaseParts& database, StaticModelBuilder ensureStaticStateModel)
    : m_database(database), m_ensureStaticStateModel(std::move(ensureStaticStateModel))
{}

YarroUserCaseStore::~YarroUserCaseStore() = default;

int YarroUserCaseStore::TakeNextUserCaseNumber()
{
    if (PZYarroModFile* mod = m_database.ModFile())
        m_nextUserCaseNumber = mod->GetFirstUnusedCaseNumber(m_nextUserCaseNumber);
    return m_nextUserCaseNumber++;
}

namespace yarro_user_cases
{

bool RunDerivedRequest(YarroUserCaseStore& store, const YarroDatabaseParts& database, int modelId,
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
        caseId = store.TakeNextUserCaseNumber();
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

}  // namespace yarro_user_cases
