// The user case store's combinations (YarroUserCaseStore.h): the computation of a user
// combination for one first-level model, summed or summed in squares per element or per node,
// the SRSS of shell stress parts, and the builders of user combinations, "combine all" and
// scaled complex cases.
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

// ---------------------------------------------------------------- combination helpers

namespace
{

// The nodal path of a combination: per node, every real source added (or its squares), then
// the complex one at its phase or at the phase where the sum peaks.
bool CombineNodes(const YarroDatabaseParts& database, PZYarroModel& model, PZYarroResultCase& rc, int attribute,
                  int type, const PZYarroEvaluationSettings& settings, PZProgress* progress)
{
    std::vector<int> order;
    int complexSource = -1;
    if (!OrderSources(model, rc, order, &complexSource))
        return false;
    const int nodeCount = model.GetNodeCount();
    const int component = rc.GetDefaultComponent(3, attribute);
    const int index = component < 0 ? -1 : component - FirstNodalComponent(attribute);
    if (complexSource >= 0 && (index < -1 || index > 5))
        return false;
    const int kind = rc.GetEvaluationKind(3, attribute);
    PZFloatArray sum, source;
    if (nodeCount < 0 || !sum.Resize(6 * nodeCount, -1, true))
        return false;
    bool first = true;
    for (size_t s = 0; s < order.size(); ++s)
    {
        const int i = order[s];
        PZYarroResultCase* src = model.FindResultCase(rc.GetSourceCase(i));
        if (!ReadSourceNodes(database, model, *src, attribute, rc.GetSourceFactor(i), nodeCount, source))
            return false;
        const PZYarroEvaluationSettings scan = ScanSettings(settings, kind);
        float real[6];
        for (int n = 0; n < nodeCount; ++n)
        {
            float* to = sum.GetData() + int64_t(n) * 6;
            const float* from = source.GetData() + int64_t(n) * 6 * (src->IsComplex() ? 2 : 1);
            if (src->IsComplex())
            {
                float phase = rc.GetSourcePhase(i);
                if (GetPhaseScanKind(kind) > 0 && !AnyUndefined(from, 12))
                    phase = GetPhaseOfExtremeSum(from, index, scan, first || AnyUndefined(to, 6) ? nullptr : to);
                EvaluateNodeAtPhase(from, phase, real);
                from = real;
            }
            for (int k = 0; k < 6; ++k)
            {
                const float v = from[k];
                if (first)
                    to[k] = PZIsUndefined(v) ? kUndefined : (type == 2 ? v * v : v);
                else
                    to[k] = PZIsUndefined(v) || PZIsUndefined(to[k]) ? kUndefined : to[k] + (type == 2 ? v * v : v);
            }
        }
        first = false;
        PZProgress::ReportProgressCount(progress, int(s) + 1, int(order.size()) + 1);
    }
    if (first)
        sum.Fill(kUndefined);
    SqrtArray(sum.GetData(), sum.GetCount(), type);
    PZYarroModFile* mod = database.ModFile();
    return mod && StoreResult(WriteNodeValues(*mod, attribute, model.GetID(), rc, sum),
                              "MOD file index is full; user combination could not be written");
}

// The first term of an element's sum (kind 1) or sum of squares (kind 2): its values times
// the factor, squared for kind 2, undefined kept; all undefined when an earlier source had no
// values here. Later terms are added, an undefined one making the sum undefined there; a term
// of another value count (another layout) makes the whole element undefined.
bool AddTerm(PackedElementRecords& sums, int e, const BlockElement& term, float factor, int kind, bool laterSource)
{
    if (!sums.Has(e))
    {
        if (!sums.Make(e, term.layout))
            return false;
        const int count = term.layout.valueCount;
        float* to = sums.Values(e);
        for (int i = 0; i < count; ++i)
        {
            const float v = PZIsUndefined(term.values[i]) ? kUndefined : term.values[i] * factor;
            to[i] = laterSource || PZIsUndefined(v) ? kUndefined : kind == 2 ? v * v : v;
        }
        sums.SetPointsPerPly(e, term.pointsPerPly);
        if (term.layout.pointCount > 0)
            std::copy(term.points, term.points + term.layout.pointCount, sums.Points(e));
        if (term.layout.systemCount > 0)
            std::copy(term.systems, term.systems + term.layout.systemCount, sums.Systems(e));
        return true;
    }
    if (kind != 1 && kind != 2)
        return true;
    const int count = sums.LayoutOf(e).valueCount;
    float* to = sums.Values(e);
    if (term.layout.valueCount != count)
    {
        std::fill(to, to + count, kUndefined);
        return true;
    }
    for (int i = 0; i < count; ++i)
    {
        const float v = PZIsUndefined(term.values[i]) ? kUndefined : term.values[i] * factor;
        to[i] = PZIsUndefined(v) || PZIsUndefined(to[i]) ? kUndefined : to[i] + (kind == 2 ? v * v : v);
    }
    return true;
}

// Makes a complex source record real for a combination: at the source's phase (kind 0 and the
// kinds that are no extreme), else at the point phases where base + source peaks.
bool RealForCombination(PZYarroCombinationValues& record, const PZYarroCombinationValues* base, int familyType,
                        int attribute, int component, int kind, float phase, const PZYarroEvaluationSettings& settings)
{
    if (GetPhaseScanKind(kind) < 0)
        return MakeRecordReal(record, &phase, 1);
    float phases[kYarroMaxCombinationPoints];
    const bool usable = base && base->GetValueCount() * 2 == record.GetValueCount() &&
                        !AnyUndefined(base->GetValues(), base->GetValueCount());
    const int n = ComputePointPhases(record, usable ? base : nullptr, familyType, attribute, component,
                                     ScanSettings(settings, kind), phases);
    if (n == 0)
    {
        record.Fill(kUndefined);
        return MakeRecordReal(record, &phase, 1);
    }
    return MakeRecordReal(record, phases, n);
}

// The key of a sum of shell stress parts: ply and D-STRESS component (below 64).
unsigned int SumKey(int ply, int component) { return unsigned(ply) * 64u + unsigned(component); }
int SumPly(unsigned int key) { return int(key / 64u); }
int SumComponent(unsigned int key) { return int(key % 64u); }

// The SRSS of shell stress parts: every source record evaluated per ply and D-STRESS
// component at the element nodes, the squares summed per (ply, component) over the model's
// element-node entries, then the square roots written as one record block each.
bool CombineShellStressParts(const YarroDatabaseParts& database, YarroUserCaseStore::CombinationRecords& records,
                             PZYarroModel& model, PZYarroResultCase& rc, const PZYarroEvaluationSettings& settings,
                             PZProgress* progress)
{
    std::vector<int> order;
    int complexSource = -1;
    if (!OrderSources(model, rc, order, &complexSource) || order.empty())
        return false;
    std::vector<int> components;
    for (int c = 22; c <= 29; ++c)
        if (rc.HasComponent(2, kYarroDStress, c))
            components.push_back(c);
    const int component = rc.GetDefaultComponent(2, kYarroDStress);
    const int kind = rc.GetEvaluationKind(2, kYarroDStress);
    // One sum per (ply, component) over the element-node entries, a temporary store made on first
    // use (a large one lives in a file, under the memory limit of the settings); an element's
    // slice starts at 0 with its first term, and an undefined term makes it undefined.
    CTempStoreCollection sums;
    std::map<unsigned int, std::vector<bool>> started;
    int firstPlies = -1;
    long long entries = 0;
    PZYarroCombinationValues record;
    float nodeValues[kMostElementNodes];
    FreeCombinationRecords(records);
    for (size_t s = 0; s < order.size(); ++s)
    {
        const int i = order[s];
        PZYarroResultCase* source = model.FindResultCase(rc.GetSourceCase(i));
        YarroSourceElements elements(database, model.GetID(), *source, 2, kYarroDStress, settings);
        if (!elements.Open())
            return false;
        const YarroElementContext& context = elements.Context();
        entries = context.connectCount;
        const int* starts = context.elements->GetElementStarts().GetData();
        for (int e = 0; e < context.elementCount; ++e)
        {
            if (!elements.Delivers(e))
                continue;
            const int type = context.TypeOf(e);
            const int nodes = GetElementTypeNodeCount(type);
            int first = 0, slots = 0;
            if (nodes > kMostElementNodes || !context.SlotsOf(e, int(entries), &first, &slots) || slots != nodes)
                continue;
            const bool read = elements.Read(e, rc.GetSourceFactor(i), record);
            if (read && source->IsComplex() &&
                !RealForCombination(record, nullptr, type, kYarroDStress, component, kind, rc.GetSourcePhase(i),
                                    settings))
                record.Clear();
            const int plies = read ? std::max(record.GetPlyCount(), 1) : 1;
            if (read && firstPlies < 0)
                firstPlies = plies;
            for (int ply = 0; ply < plies; ++ply)
                for (int c : components)
                {
                    PZYarroEvaluationSettings atPly = settings;
                    atPly.shellLayer = ply;
                    if (!read || !EvaluateCombinationElement(record, e, type, 1, kYarroDStress, c, atPly, nullptr,
                                                             nullptr, 0, nullptr, nullptr, nodeValues))
                        std::fill(nodeValues, nodeValues + nodes, kUndefined);
                    const unsigned int key = SumKey(ply, c);
                    CTempStore* sum = sums.Find(key);
                    if (!sum)
                    {
                        auto made = std::make_unique<CTempStore>(key);
                        if (!made->CreateFloats(kUndefined, entries) || !sums.Add(made.release()))
                            return false;
                        sum = sums.Find(key);
                        started[key].assign(size_t(context.elementCount), false);
                    }
                    std::vector<bool>& begun = started[key];
                    if (size_t(e) >= begun.size() || !sum->Load(std::int64_t(starts[e]) * std::int64_t(sizeof(float)),
                                                                std::int64_t(nodes) * std::int64_t(sizeof(float))))
                        return false;
                    float* slice = sum->GetFloats();
                    if (!begun[size_t(e)])
                    {
                        std::fill(slice, slice + nodes, 0.0f);
                        begun[size_t(e)] = true;
                    }
                    for (int k = 0; k < nodes; ++k)
                        slice[k] = PZIsUndefined(nodeValues[k]) || PZIsUndefined(slice[k])
                                       ? kUndefined
                                       : slice[k] + nodeValues[k] * nodeValues[k];
                }
        }
        if (elements.Failed())
            return false;
        FreeCombinationRecords(records);
        PZProgress::ReportProgressCount(progress, int(s) + 1, int(order.size()) + 1);
    }
    ShowInfoMessage(MakeSrssEstimateMessage(model.GetName(), std::max(firstPlies, 0), entries), false);
    PZYarroModFile* mod = database.ModFile();
    if (!mod)
        return false;
    if (!sums.FlushAll())
        return false;
    for (CTempStore* sum = sums.First(); sum; sum = sums.Next())
    {
        if (!sum->LoadAll())
            return false;
        const int count = int(sum->GetBufferSize() / std::int64_t(sizeof(float)));
        SqrtArray(sum->GetFloats(), count, 2);
        if (!StoreResult(mod->WriteRecordValues(2, kYarroDStress, SumComponent(sum->GetKey()), SumPly(sum->GetKey()),
                                                model.GetID(), &rc, sum->GetFloats(), count),
                         "MOD file index is full; user combination could not be written"))
            return false;
        sum->Release();
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- combination

bool YarroUserCaseStore::ComputeUserCombination(PZYarroModel* model, PZYarroResultCase* rc, int position, int attribute,
                                                int combinationType, PZProgress* progress)
{
    PZYarroModFile* const mod = m_database.ModFile();
    if (!model || !rc || position < 0 || position > 4 || attribute < 0 || attribute > 15 || !mod)
        return false;
    PZYarroEvaluationSettings fallback;
    const PZYarroEvaluationSettings& settings = ActiveSettings(m_database, fallback);
    if (IsCombinedPerNode(position, attribute))
        return CombineNodes(m_database, *model, *rc, attribute, combinationType, settings, progress);
    if (!m_ensureStaticStateModel(model->GetID()))
        return false;
    if (combinationType == 2 && attribute == kYarroDStress)
        return CombineShellStressParts(m_database, m_combinationRecords, *model, *rc, settings, progress);

    std::vector<int> order;
    int complexSource = -1;
    if (!OrderSources(*model, *rc, order, &complexSource))
        return false;
    const int component = rc->GetDefaultComponent(position, attribute);
    if (complexSource >= 0 && !IsComponentOfAttribute(attribute, component))
        return false;
    const int kind = rc->GetEvaluationKind(position, attribute);
    m_combinationRecords.SetSize(0);
    std::unique_ptr<PackedElementRecords> sums;
    PZYarroCombinationValues record, base;
    for (size_t s = 0; s < order.size(); ++s)
    {
        const int i = order[s];
        PZYarroResultCase* source = model->FindResultCase(rc->GetSourceCase(i));
        YarroSourceElements elements(m_database, model->GetID(), *source, position, attribute, settings);
        if (!elements.Open())
            return false;
        const YarroElementContext& context = elements.Context();
        if (!sums)
            sums = std::make_unique<PackedElementRecords>(context.elementCount, false, context.elementCount);
        if (sums->Count() != context.elementCount)
            return false;
        const float factor = rc->GetSourceFactor(i);
        for (int e = 0; e < context.elementCount; ++e)
        {
            if (!elements.Delivers(e))
                continue;
            // A failed read gives an empty term: summed with anything it is undefined.
            BlockElement term;
            if (source->IsComplex())
            {
                // Made real at its phase, or where the sum so far plus the source peaks.
                const bool read = elements.Read(e, factor, record);
                const PZYarroCombinationValues* sum = sums->Has(e) && sums->ToRecord(e, base) ? &base : nullptr;
                if (read && !RealForCombination(record, sum, context.TypeOf(e), attribute, component, kind,
                                                rc->GetSourcePhase(i), settings))
                    record.Clear();
                if (!AddTerm(*sums, e, RecordTerm(record), 1.0f, combinationType, s > 0))
                    return false;
                continue;
            }
            int perPoint = 0, entry = e;
            const PZYarroElementValues* block = elements.Block(e, &perPoint, &entry);
            if (block)
                ReadBlockElement(*block, perPoint, entry, context.parts, term);
            if (!AddTerm(*sums, e, term, factor, combinationType, s > 0))
                return false;
        }
        if (elements.Failed())
            return false;
        m_combinationRecords.SetSize(0);
        PZProgress::ReportProgressCount(progress, int(s) + 1, int(order.size()) + 1);
    }
    if (order.empty() || !sums)
        return false;
    // The sources' slices were freed below the accumulator, where the heap keeps their pages:
    // they go back before the store takes its table of record places.
    PZReturnFreedMemory();
    const bool written = WriteElementRecords(*mod, position, attribute, model->GetID(), *rc, *sums, combinationType,
                                             "MOD file index is full; user combination could not be written");
    PZProgress::ReportProgress(progress, 100);
    return written;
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

bool YarroUserCaseStore::CreateUserCombinationForAllResults(int modelId, const PZString& name, float phase,
                                                            const PZIntArray& caseIds, const PZFloatArray& factors,
                                                            int combinationType)
{
    PZYarroModFile* const mod = m_database.ModFile();
    const int caseId = TakeNextUserCaseNumber();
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
        PZIntArray pairs;  // (position, attribute) of every combinable attribute offered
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

bool YarroUserCaseStore::CreateScaledCase(int modelId, const PZString& name, int caseId, float factor, PZString* why)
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
    const int number = TakeNextUserCaseNumber();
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
                return refuse(PZString("\"") + source->GetName() +
                              "\" is a combination; only database cases and scaled cases can be scaled");
            total *= source->GetSourceFactor(0);
            sourceId = source->GetSourceCase(0);
            source = model->FindResultCase(sourceId);
            if (!source)
                return false;
        }
        else if (source->IsDerived())
            return refuse(PZString("\"") + source->GetName() +
                          "\" is derived; only database cases and scaled cases can be scaled");
        PZIntArray ids;
        PZFloatArray factors, phases;
        PZIntArray criteria;
        ids.AddGrow(sourceId);
        factors.AddGrow(total);
        phases.AddGrow(0.0f);
        criteria.AddGrow(0);
        std::unique_ptr<PZYarroResultCase> rc(
            PZYarroCreateDerivedCase(*model, number, name, ids, factors, phases, criteria, false));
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
