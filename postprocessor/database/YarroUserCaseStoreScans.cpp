// The user case store's scans (YarroUserCaseStore.h): the computation of a user scan for one
// first-level model, the extreme location by location over its sources per element or per
// node with the scan index of the winning sources, and the builder of user scans.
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

// ---------------------------------------------------------------- scan

namespace
{

// The values times the factor, undefined ones kept undefined. Written without a branch per
// value, so that the loop runs several values at once.
void ScaleKeepingUndefined(const float* values, int count, float factor, float* out)
{
    for (int k = 0; k < count; ++k)
    {
        const float v = values[k];
        const float scaledValue = v * factor;
        out[k] = v > PZ_UNDEFINED_FLOAT_LIMIT ? kUndefined : scaledValue;
    }
}

// The component value of each location of real values (undefined where any value is).
int LocationValues(const float* values, int valueCount, int locations, int attribute, int component, float* out)
{
    const int perPoint = GetValuesPerPointOf(valueCount, locations);
    if (locations <= 0 || locations > kYarroMaxCombinationPoints || perPoint == 0 || valueCount != locations * perPoint)
        return 0;
    const PZYarroEvaluationSettings defaults;
    for (int l = 0; l < locations; ++l)
    {
        const float* at = values + l * perPoint;
        out[l] =
            AnyUndefined(at, perPoint) ? kUndefined : EvaluateTensorComponent(attribute, component, at, 1, defaults);
    }
    return locations;
}

// Shell stress parts, membrane stresses and beam stresses take two points of a ply or the beam's
// section: they are evaluated per in-plane point, and every location through the thickness takes
// its in-plane point's value, so a winning point brings all its layers along.
bool IsScannedPerInPlanePoint(int attribute)
{
    return attribute == kYarroDStress || attribute == kYarroPMStress || attribute == kYarroBStress;
}

int InPlaneLocationValues(const PZYarroCombinationValues& record, int element, int familyType, int attribute,
                          int component, const PZYarroBeamSectionTable* beams, float* out)
{
    const int inPlane = record.GetInPlanePoints();
    const int locations = inPlane * record.GetThroughThicknessPoints();
    float plane[kYarroMaxCombinationPoints];
    if (inPlane <= 0 || locations > kYarroMaxCombinationPoints ||
        EvaluateCombinationPoints(record, element, familyType, attribute, component, beams, plane) != inPlane)
        return 0;
    for (int l = 0; l < locations; ++l)
        out[l] = plane[l % inPlane];
    return locations;
}

bool Wins(int kind, float value, float kept)
{
    if (PZIsUndefined(value))
        return false;
    return PZIsUndefined(kept) || ReplacesScanBest(kind, value, kept);
}

bool ScanNodes(const YarroDatabaseParts& database, PZYarroModel& model, PZYarroResultCase& rc, int attribute,
               const PZYarroEvaluationSettings& settings, PZProgress* progress)
{
    const int nodeCount = model.GetNodeCount();
    const int component = rc.GetDefaultComponent(3, attribute);
    const int index = component - FirstNodalComponent(attribute);
    const int kind = rc.GetEvaluationKind(3, attribute);
    if (nodeCount < 0 || index < -1 || index > 5 || GetPhaseScanKind(kind) < 0)
        return false;
    PZFloatArray kept, source;
    PZIntArray sources;
    PZFloatArray phases;
    if (!kept.Resize(6 * nodeCount, -1, true) || !sources.Resize(nodeCount, -1, true) ||
        !phases.Resize(nodeCount, -1, true))
        return false;
    kept.Fill(kUndefined);
    sources.Fill(-1);
    phases.Fill(kUndefined);
    std::vector<float> keptValue(size_t(nodeCount), kUndefined);
    const PZYarroEvaluationSettings defaults;
    const PZYarroEvaluationSettings scan = ScanSettings(settings, kind);
    for (int i = 0; i < rc.GetSourceCount(); ++i)
    {
        PZYarroResultCase* src = model.FindResultCase(rc.GetSourceCase(i));
        if (!src || !ReadSourceNodes(database, model, *src, attribute, rc.GetSourceFactor(i), nodeCount, source))
            return false;
        for (int n = 0; n < nodeCount; ++n)
        {
            float real[6];
            const float* from = source.GetData() + int64_t(n) * 6 * (src->IsComplex() ? 2 : 1);
            float phase = kUndefined;
            if (src->IsComplex())
            {
                phase = rc.GetSourcePhase(i);
                if (rc.GetSourceCriterion(i) != 0 && !AnyUndefined(from, 12))
                    phase = GetPhaseOfExtremeSum(from, index, scan, nullptr);
                EvaluateNodeAtPhase(from, phase, real);
                from = real;
            }
            float value = kUndefined;
            if (!AnyUndefined(from, 6))
                EvaluateNodalVector(from, index, 1, defaults, nullptr, &value, nullptr);
            if (!Wins(kind, value, keptValue[size_t(n)]))
                continue;
            keptValue[size_t(n)] = value;
            std::copy(from, from + 6, kept.GetData() + int64_t(n) * 6);
            sources[n] = i;
            phases[n] = phase;
        }
        PZProgress::ReportProgressCount(progress, i + 1, rc.GetSourceCount() + 1);
    }
    PZYarroModFile* mod = database.ModFile();
    const char* message = "MOD file index is full; user scan could not be written";
    return mod && StoreResult(WriteNodeValues(*mod, attribute, model.GetID(), rc, kept), message) &&
           StoreResult(mod->WriteScanIndex(3, attribute, model.GetID(), &rc, sources, phases), message);
}

}  // namespace

namespace
{

// The phases a source's element was evaluated at: undefined for a real source, else one phase
// for every location or one per location.
struct SourcePhases
{
    bool complex;
    const float* phases;
    int count;
    float At(int location) const { return !complex ? kUndefined : count == 1 ? phases[0] : phases[location]; }
};

// The first source that gives an element: its values and geometry kept whole, each defined
// location won by it. False when the record cannot be made.
bool KeepFirstTerm(PackedElementRecords& kept, int e, const BlockElement& term, int locations, const float* newValues,
                   int source, const SourcePhases& phases)
{
    PackedElementRecords::Layout layout = term.layout;
    layout.locations = locations;
    if (!kept.Make(e, layout))
        return false;
    std::copy(term.values, term.values + layout.valueCount, kept.Values(e));
    kept.SetPointsPerPly(e, term.pointsPerPly);
    std::copy(term.points, term.points + layout.pointCount, kept.Points(e));
    std::copy(term.systems, term.systems + layout.systemCount, kept.Systems(e));
    int* sources = kept.Sources(e);
    float* keptPhases = kept.Phases(e);
    std::copy(newValues, newValues + locations, kept.LocationValues(e));
    for (int l = 0; l < locations; ++l)
    {
        const bool defined = !PZIsUndefined(newValues[l]);
        sources[l] = defined ? source : -1;
        if (keptPhases)
            keptPhases[l] = defined ? phases.At(l) : kUndefined;
    }
    return true;
}

// A later source of an element of the same layout: each location whose value wins by the scan
// kind takes the source's values there, the source and its phase.
void KeepWinningLocations(PackedElementRecords& kept, int e, int kind, const BlockElement& term, int locations,
                          const float* newValues, int source, const SourcePhases& phases)
{
    float* best = kept.Values(e);
    const int perPoint = term.layout.valueCount / locations;
    int* sources = kept.Sources(e);
    float* keptValues = kept.LocationValues(e);
    float* keptPhases = kept.Phases(e);
    for (int l = 0; l < locations; ++l)
        if (Wins(kind, newValues[l], keptValues[l]))
        {
            std::copy(term.values + l * perPoint, term.values + (l + 1) * perPoint, best + l * perPoint);
            keptValues[l] = newValues[l];
            sources[l] = source;
            if (keptPhases)
                keptPhases[l] = phases.At(l);
        }
}

// The scan index of the kept elements, made piece by piece as the store writes it. Per
// element: the location count, then one entry per location (the winning source in the index
// array, its phase in the phase array).
class KeptScanIndex : public PZYarroModFile::ScanIndexPieces
{
public:
    explicit KeptScanIndex(PackedElementRecords& kept) : m_kept(kept) {}

    long long EntryCount() const override
    {
        long long entries = 0;
        for (int e = 0; e < m_kept.Count(); ++e)
            entries += 1 + LocationsOf(e);
        return entries;
    }
    void Rewind() override { m_element = 0, m_entry = 0; }
    int Next(int32_t* integers, float* floats, int room) override
    {
        int filled = 0;
        while (filled < room && m_element < m_kept.Count())
        {
            const int n = LocationsOf(m_element);
            if (m_entry == 0)
            {
                integers[filled] = n;
                floats[filled++] = float(n);
                m_entry = 1;
            }
            const int* sources = n > 0 ? m_kept.Sources(m_element) : nullptr;
            const float* keptPhases = n > 0 ? m_kept.Phases(m_element) : nullptr;
            for (; m_entry <= n && filled < room; ++m_entry, ++filled)
            {
                integers[filled] = sources[m_entry - 1];
                floats[filled] = keptPhases ? keptPhases[m_entry - 1] : kUndefined;
            }
            if (m_entry > n)
                ++m_element, m_entry = 0;
        }
        return filled;
    }

private:
    int LocationsOf(int e) const { return m_kept.Has(e) ? m_kept.LayoutOf(e).locations : 0; }

    PackedElementRecords& m_kept;
    int m_element = 0;
    int m_entry = 0;  // 0 the element's count, then 1 + its location
};

}  // namespace

bool YarroUserCaseStore::ComputeUserScan(PZYarroModel* model, PZYarroResultCase* rc, int position, int attribute,
                                         PZProgress* progress)
{
    PZYarroModFile* const mod = m_database.ModFile();
    if (!model || !rc || position < 0 || position > 4 || attribute < 0 || attribute > 15 || !mod)
        return false;
    const int component = rc->GetDefaultComponent(position, attribute);
    const int kind = rc->GetEvaluationKind(position, attribute);
    if (!IsComponentOfAttribute(attribute, component) || GetPhaseScanKind(kind) < 0)
        return false;
    PZYarroEvaluationSettings fallback;
    const PZYarroEvaluationSettings& settings = ActiveSettings(m_database, fallback);
    if (IsCombinedPerNode(position, attribute))
        return ScanNodes(m_database, *model, *rc, attribute, settings, progress);
    if (!m_ensureStaticStateModel(model->GetID()))
        return false;

    const PZYarroEvaluationSettings scan = ScanSettings(settings, kind);
    bool anyComplex = false;
    for (int i = 0; i < rc->GetSourceCount(); ++i)
    {
        const PZYarroResultCase* source = model->FindResultCase(rc->GetSourceCase(i));
        anyComplex = anyComplex || (source && source->IsComplex());
    }
    const bool perInPlanePoint = IsScannedPerInPlanePoint(attribute);
    std::unique_ptr<PackedElementRecords> kept;
    std::vector<bool> tooMany;
    PZYarroCombinationValues record;
    std::vector<float> scaled;
    float newValues[kYarroMaxCombinationPoints];
    float phases[kYarroMaxCombinationPoints];
    for (int i = 0; i < rc->GetSourceCount(); ++i)
    {
        PZYarroResultCase* source = model->FindResultCase(rc->GetSourceCase(i));
        if (!source)
            return false;
        YarroSourceElements elements(m_database, model->GetID(), *source, position, attribute, settings);
        if (!elements.Open())
            return false;
        const YarroElementContext& context = elements.Context();
        if (!kept)
        {
            kept = std::make_unique<PackedElementRecords>(context.elementCount, anyComplex, kScanSliceElements);
            tooMany.assign(size_t(context.elementCount), false);
        }
        if (kept->Count() != context.elementCount)
            return false;
        const bool complex = source->IsComplex();
        const bool viaRecord = complex || perInPlanePoint;
        const float factor = rc->GetSourceFactor(i);
        for (int e = 0; e < context.elementCount; ++e)
        {
            if (!elements.Delivers(e) || tooMany[size_t(e)])
                continue;
            BlockElement term;
            if (viaRecord)
            {
                if (!elements.Read(e, factor, record))
                    continue;
                term = RecordTerm(record);
            }
            else
            {
                int perPoint = 0, entry = e;
                const PZYarroElementValues* block = elements.Block(e, &perPoint, &entry);
                if (!block || !ReadBlockElement(*block, perPoint, entry, context.parts, term))
                    continue;
            }
            const int locations = term.layout.inPlane * term.layout.through;
            if (locations > kYarroMaxCombinationPoints)
            {
                // More locations than a scan index holds: the element stays undefined.
                tooMany[size_t(e)] = true;
                kept->Forget(e);
                continue;
            }
            float phase = kUndefined;
            int phaseCount = 1;
            if (complex)
            {
                phase = rc->GetSourcePhase(i);
                phases[0] = phase;
                if (rc->GetSourceCriterion(i) != 0)
                    phaseCount =
                        ComputePointPhases(record, nullptr, context.TypeOf(e), attribute, component, scan, phases);
                if (phaseCount == 0 || !MakeRecordReal(record, phases, phaseCount))
                    continue;
                term = RecordTerm(record);
            }
            else if (!viaRecord)
            {
                // The values times the factor, undefined kept.
                scaled.resize(size_t(term.layout.valueCount));
                ScaleKeepingUndefined(term.values, term.layout.valueCount, factor, scaled.data());
                term.values = scaled.data();
            }
            const int valueCount = term.layout.valueCount;
            const int evaluated =
                perInPlanePoint ? InPlaneLocationValues(record, e, context.TypeOf(e), attribute, component,
                                                        context.beams, newValues)
                                : LocationValues(term.values, valueCount, locations, attribute, component, newValues);
            if (evaluated != locations)
                continue;
            const SourcePhases sourcePhases{complex, phases, phaseCount};
            if (!kept->Has(e))
            {
                if (!KeepFirstTerm(*kept, e, term, locations, newValues, i, sourcePhases))
                    return false;
                continue;
            }
            if (kept->LayoutOf(e).valueCount != valueCount || kept->LayoutOf(e).locations != locations)
                continue;
            KeepWinningLocations(*kept, e, kind, term, locations, newValues, i, sourcePhases);
        }
        if (elements.Failed())
            return false;
        PZProgress::ReportProgressCount(progress, i + 1, rc->GetSourceCount() + 1);
    }
    if (!kept)
        return false;
    // The sources' slices were freed below the accumulator, where the heap keeps their pages:
    // they go back before the store takes its table of record places.
    PZReturnFreedMemory();
    const char* message = "MOD file index is full; user scan could not be written";
    if (!WriteElementRecords(*mod, position, attribute, model->GetID(), *rc, *kept, 1, message))
        return false;
    // Written from the kept sources and phases, not from index arrays made whole beside them.
    KeptScanIndex index(*kept);
    const bool written = StoreResult(mod->WriteScanIndex(position, attribute, model->GetID(), rc, index), message);
    PZProgress::ReportProgress(progress, 100);
    return written;
}

bool YarroUserCaseStore::CreateUserScan(int modelId, const PZString& name, int position, int attribute, int component,
                                        int evaluationKind, const PZIntArray& caseIds, const PZFloatArray& factors,
                                        const PZFloatArray& phases, const PZIntArray& criteria, bool extendExisting)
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
