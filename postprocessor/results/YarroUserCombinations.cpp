#include "results/YarroUserCombinations.h"

#include "access/ApplicationServices.h"
#include "access/FamilyElementTypes.h"
#include "access/YarroCombinationValues.h"
#include "access/YarroComponentRanges.h"
#include "access/YarroEvaluationSettings.h"
#include "access/YarroModFile.h"
#include "access/YarroModel.h"
#include "access/YarroResultCase.h"
#include "access/YarroResultNames.h"
#include "core/PZOProgress.h"
#include "core/PZOTypes.h"
#include "data/PZODataFEMGeometry.h"
#include "results/YarroDerivedResults.h"
#include "results/YarroNodeAveraging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------- source elements

YarroSourceElements::YarroSourceElements(PZYarroDatabaseManager& manager, int modelId, PZYarroResultCase& source,
                                         int position, int attribute, const PZYarroEvaluationSettings& settings)
    : m_manager(manager)
{
    m_read.viewModelId = modelId;
    m_read.modelId = modelId;
    m_read.resultCase = &source;
    m_read.position = position;
    m_read.attribute = attribute;
    m_read.component = -1;
    m_read.settings = &settings;
    m_read.factor = 1.0f;   // factors are applied here, so undefined values stay undefined
    m_averaged = IsAveragedNodalAttribute(position, attribute);
    m_readPosition = m_averaged ? (source.HasStoredValues() ? 3 : 2) : position;
    m_typePosition = m_averaged ? 2 : position;
}

bool YarroSourceElements::Open()
{
    if (!PrepareElementContext(m_manager, m_read, m_context))
        return false;
    m_raw = std::make_unique<YarroRawElementReader>(m_manager, m_read, m_context, m_readPosition, true);
    if (!m_raw->Open())
        return false;
    if (!m_averaged)
        return true;
    PZYarroElementValues* all = m_raw->WholeBlock();
    return all && AverageElementNodeValues(*m_context.model, *m_context.elements, *all, m_context.parts, nullptr,
                                           m_context.thickness, *m_read.settings);
}

bool YarroSourceElements::Delivers(int element) const
{
    const int type = m_context.TypeOf(element);
    return type > 0 && IsResultOfElementType(type, m_typePosition, m_read.attribute, -1);
}

bool YarroSourceElements::Read(int element, float factor, PZYarroCombinationValues& record)
{
    record.Clear();
    const PZYarroElementValues* block = m_raw ? m_raw->Read(element, m_context.TypeOf(element)) : nullptr;
    return block && CopyElementToRecord(*block, element, m_context.parts, factor, record);
}

// ---------------------------------------------------------------- helpers

bool CopyElementToRecord(const PZYarroElementValues& block, int e, int parts, float factor,
                         PZYarroCombinationValues& record)
{
    record.Clear();
    if (e < 0 || e >= block.GetElementCount())
        return false;
    int perPoint = 0;
    for (int candidate : {block.GetValuesPerPoint(), 6, 8})
        if (candidate > 0 && block.IsElementLayoutValid(e, candidate, parts))
        {
            perPoint = candidate;
            break;
        }
    if (perPoint == 0)
        return false;
    const int inPlane = block.InPlanePoints()[e];
    const int through = block.ThroughThicknessPoints()[e];
    const int plies = block.Plies()[e];
    const long long valueCount = (long long)inPlane * through * perPoint * parts;
    const int systems = block.GetCoordinateSystemCount(e);
    const int systemOffset =
        e < block.CoordinateSystemOffsets().GetCount() ? block.CoordinateSystemOffsets()[e] : -1;
    const bool withSystems = systems > 0 && systemOffset >= 0 &&
                             (long long)systemOffset + systems <= block.CoordinateSystems().GetCount();
    const int pointOffset = e < block.CoordinateOffsets().GetCount() ? block.CoordinateOffsets()[e] : -1;
    const bool withPoints = pointOffset >= 0 && (long long)pointOffset + inPlane <= block.PointCoordinates().GetCount();
    if (valueCount > INT32_MAX ||
        !record.Resize(int(valueCount), plies, withPoints ? inPlane : 0, withSystems ? systems : 0))
    {
        record.Clear();
        return false;
    }
    const float* values = block.GetElementValues(e, perPoint, parts);
    float* to = record.GetValues();
    for (long long i = 0; i < valueCount; ++i)
        to[i] = PZIsUndefined(values[i]) ? PZ_UNDEFINED_FLOAT : values[i] * factor;
    if (plies > 0)
        std::memcpy(record.GetPointsPerPly(), block.PointsPerPly().GetData() + block.PlyOffsets()[e],
                    sizeof(int) * size_t(plies));
    if (withPoints)
        std::copy(block.PointCoordinates().GetData() + pointOffset,
                  block.PointCoordinates().GetData() + pointOffset + inPlane, record.GetPoints());
    if (withSystems)
        std::copy(block.CoordinateSystems().GetData() + systemOffset,
                  block.CoordinateSystems().GetData() + systemOffset + systems, record.GetCoordinateSystems());
    record.SetInPlanePoints(inPlane);
    record.SetThroughThicknessPoints(through);
    record.SetCoordinateSystemKind(block.GetCoordinateSystemKind(e));
    return true;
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
    case 6:
        return 6;
    case 7:
    case 10:
        return 10;
    case 8:
    case 11:
        return 11;
    case 9:
    case 12:
        return 12;
    default:
        return -1;
    }
}

bool IsCombinedPerNode(int position, int attribute)
{
    return IsNodalAttribute(position, attribute);
}

PZString MakeSrssEstimateMessage(const PZString& modelName, int plyCount, long long entryCount)
{
    const long long estimate = 4LL * 9LL * (long long)plyCount * entryCount;
    return PZString::FromFormat("Creating SRSS combination, memory usage estimate for model %s: %lld bytes",
                                ~modelName, estimate);
}

namespace
{

constexpr float kUndefined = PZ_UNDEFINED_FLOAT;
// The most nodes an element type has.
constexpr int kMostElementNodes = 64;

const PZYarroEvaluationSettings& ActiveSettings(PZYarroDatabaseManager& manager, PZYarroEvaluationSettings& fallback)
{
    const PZYarroEvaluationSettings* active = GetActiveViewportEvaluation(manager.GetDisplayState());
    return active ? *active : fallback;
}

// Settings whose phase kinds all scan for the extreme the evaluation kind asks for.
PZYarroEvaluationSettings ScanSettings(const PZYarroEvaluationSettings& base, int evaluationKind)
{
    PZYarroEvaluationSettings settings = base;
    const int kind = GetPhaseScanKind(evaluationKind);
    settings.linearKind = settings.nonLinearKind = settings.vectorKind = kind;
    return settings;
}

// The first single component of a nodal vector attribute; the component less it is the index
// the nodal vector evaluation takes (-1 for ALL).
int FirstNodalComponent(int attribute)
{
    switch (attribute)
    {
    case kYarroDisplacement:
        return 40;
    case kYarroVelocity:
        return 47;
    case kYarroAcceleration:
        return 54;
    case kYarroReactionForce:
        return 79;
    case kYarroUserVector:
        return 86;
    default:
        return GetFirstComponentOfAttribute(attribute) + 1;
    }
}

// The combination records of the manager are per computation: emptied at its start and after
// every source.
void FreeCombinationRecords(PZYarroDatabaseManager& manager)
{
    manager.GetCombinationRecords().SetSize(0);
}

// Reports an index-full store and answers whether the result is success.
bool StoreResult(int result, const char* message)
{
    if (result == -10)
        ShowErrorMessage(message);
    return result == 1;
}

// The sources in the order they are processed: the real ones as given, the complex one last.
// False for a missing source or a second complex one.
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

// The six (twelve when complex) values per node of a source, times the factor, undefined kept.
bool ReadSourceNodes(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& source, int attribute,
                     float factor, int nodeCount, PZFloatArray& values)
{
    values.SetCount(0);
    bool ok = false;
    if (source.HasStoredValues())
    {
        PZYarroModFile* mod = manager.GetModFile();
        ok = mod && mod->ReadNodalValues(attribute, model.GetID(), &source, 1.0f, values, nullptr, nodeCount) == 1;
    }
    else if (PZYarroReader* reader = manager.GetReader())
        ok = reader->ReadNodalResults(attribute, &manager, &source, 1.0f, values, nullptr, nullptr);
    const int parts = source.IsComplex() ? 2 : 1;
    if (!ok || int64_t(values.GetCount()) < int64_t(nodeCount) * 6 * parts)
        return false;
    for (int i = 0; i < values.GetCount(); ++i)
        if (!PZIsUndefined(values[i]))
            values[i] *= factor;
    return true;
}

// Six complex pairs at the phase; a node with an undefined part is undefined throughout.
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

// The nodal path of a combination: per node, every real source added (or its squares), then
// the complex one at its phase or at the phase where the sum peaks.
bool CombineNodes(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& rc, int attribute,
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
        if (!ReadSourceNodes(manager, model, *src, attribute, rc.GetSourceFactor(i), nodeCount, source))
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
    PZYarroModFile* mod = manager.GetModFile();
    return mod && StoreResult(mod->WriteNodalValues(attribute, model.GetID(), &rc, sum),
                              "MOD file index is full; user combination could not be written");
}

// Writes one record per element that has one (the others stay without values).
bool WriteElementRecords(PZYarroModFile& mod, int position, int attribute, int modelId, const PZYarroResultCase& rc,
                         const std::vector<std::unique_ptr<PZYarroCombinationValues>>& records, int combinationType,
                         const char* message)
{
    const int count = int(records.size());
    if (!StoreResult(mod.BeginWriteElementSlots(position, attribute, modelId, &rc, count), message))
        return false;
    for (int e = 0; e < count; ++e)
    {
        PZYarroCombinationValues* record = records[size_t(e)].get();
        if (!record || record->GetValueCount() == 0)
            continue;
        SqrtArray(record->GetValues(), record->GetValueCount(), combinationType);
        if (!StoreResult(mod.WriteElementSlot(e, *record), message))
        {
            mod.EndWriteElementSlots();
            return false;
        }
    }
    return mod.EndWriteElementSlots() == 1;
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

// The SRSS of shell stress parts: every source record evaluated per ply and D-STRESS
// component at the element nodes, the squares summed per (ply, component) over the model's
// element-node entries, then the square roots written as one record block each.
bool CombineShellStressParts(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& rc,
                             const PZYarroEvaluationSettings& settings, PZProgress* progress)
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
    // One sum per (ply, component) over the element-node entries, made on first use; an
    // element's slice starts at 0 with its first term, and an undefined term makes it undefined.
    struct Sum
    {
        int ply;
        int component;
        std::vector<float> values;
        std::vector<bool> started;
    };
    std::vector<Sum> sums;
    int firstPlies = -1;
    long long entries = 0;
    PZYarroCombinationValues record;
    float nodeValues[kMostElementNodes];
    FreeCombinationRecords(manager);
    for (size_t s = 0; s < order.size(); ++s)
    {
        const int i = order[s];
        PZYarroResultCase* source = model.FindResultCase(rc.GetSourceCase(i));
        YarroSourceElements elements(manager, model.GetID(), *source, 2, kYarroDStress, settings);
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
                    auto it = std::find_if(sums.begin(), sums.end(),
                                           [&](const Sum& sum) { return sum.ply == ply && sum.component == c; });
                    if (it == sums.end())
                    {
                        sums.push_back(Sum{ply, c, std::vector<float>(size_t(entries), kUndefined),
                                           std::vector<bool>(size_t(context.elementCount), false)});
                        it = sums.end() - 1;
                    }
                    float* slice = it->values.data() + starts[e];
                    if (!it->started[size_t(e)])
                    {
                        std::fill(slice, slice + nodes, 0.0f);
                        it->started[size_t(e)] = true;
                    }
                    for (int k = 0; k < nodes; ++k)
                        slice[k] = PZIsUndefined(nodeValues[k]) || PZIsUndefined(slice[k])
                                       ? kUndefined
                                       : slice[k] + nodeValues[k] * nodeValues[k];
                }
        }
        FreeCombinationRecords(manager);
        PZProgress::ReportProgressCount(progress, int(s) + 1, int(order.size()) + 1);
    }
    ShowInfoMessage(MakeSrssEstimateMessage(model.GetName(), std::max(firstPlies, 0), entries), false);
    PZYarroModFile* mod = manager.GetModFile();
    if (!mod)
        return false;
    for (Sum& sum : sums)
    {
        SqrtArray(sum.values.data(), int(sum.values.size()), 2);
        if (!StoreResult(mod->WriteRecordValues(2, kYarroDStress, sum.component, sum.ply, model.GetID(), &rc,
                                                sum.values.data(), int(sum.values.size())),
                         "MOD file index is full; user combination could not be written"))
            return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- combination

bool PZYarroDatabaseManager::ComputeUserCombination(PZYarroModel* model, PZYarroResultCase* rc, int position,
                                                    int attribute, int combinationType, PZProgress* progress)
{
    if (!model || !rc || position < 0 || position > 4 || attribute < 0 || attribute > 15 || !m_modFile)
        return false;
    PZYarroEvaluationSettings fallback;
    const PZYarroEvaluationSettings& settings = ActiveSettings(*this, fallback);
    if (IsCombinedPerNode(position, attribute))
        return CombineNodes(*this, *model, *rc, attribute, combinationType, settings, progress);
    if (combinationType == 2 && attribute == kYarroDStress)
        return CombineShellStressParts(*this, *model, *rc, settings, progress);

    std::vector<int> order;
    int complexSource = -1;
    if (!OrderSources(*model, *rc, order, &complexSource))
        return false;
    const int component = rc->GetDefaultComponent(position, attribute);
    if (complexSource >= 0 && !IsComponentOfAttribute(attribute, component))
        return false;
    const int kind = rc->GetEvaluationKind(position, attribute);
    FreeCombinationRecords(*this);
    std::vector<std::unique_ptr<PZYarroCombinationValues>> sums;
    PZYarroCombinationValues record;
    for (size_t s = 0; s < order.size(); ++s)
    {
        const int i = order[s];
        PZYarroResultCase* source = model->FindResultCase(rc->GetSourceCase(i));
        YarroSourceElements elements(*this, model->GetID(), *source, position, attribute, settings);
        if (!elements.Open())
            return false;
        const YarroElementContext& context = elements.Context();
        if (sums.empty())
            sums.resize(size_t(context.elementCount));
        if (int(sums.size()) != context.elementCount)
            return false;
        for (int e = 0; e < context.elementCount; ++e)
        {
            if (!elements.Delivers(e))
                continue;
            // A failed read leaves the record empty: summed with anything it is undefined.
            const bool read = elements.Read(e, rc->GetSourceFactor(i), record);
            std::unique_ptr<PZYarroCombinationValues>& sum = sums[size_t(e)];
            if (read && source->IsComplex() &&
                !RealForCombination(record, sum.get(), context.TypeOf(e), attribute, component, kind,
                                    rc->GetSourcePhase(i), settings))
                record.Clear();
            if (!sum)
            {
                sum = std::make_unique<PZYarroCombinationValues>();
                if (!sum->CopySquared(record, combinationType))
                    return false;
                if (s > 0)
                    sum->Fill(kUndefined);   // an earlier source had nothing here
            }
            else
                sum->Accumulate(record, combinationType);
        }
        FreeCombinationRecords(*this);
        PZProgress::ReportProgressCount(progress, int(s) + 1, int(order.size()) + 1);
    }
    if (order.empty())
        return false;
    const bool written = WriteElementRecords(*m_modFile, position, attribute, model->GetID(), *rc, sums,
                                             combinationType,
                                             "MOD file index is full; user combination could not be written");
    PZProgress::ReportProgress(progress, 100);
    return written;
}

// ---------------------------------------------------------------- scan

namespace
{

// The component value of each location of a real record (undefined where any value is).
int LocationValues(const PZYarroCombinationValues& record, int attribute, int component, float* out)
{
    const int locations = record.GetInPlanePoints() * record.GetThroughThicknessPoints();
    const int perPoint = record.GetValuesPerPoint();
    if (locations <= 0 || locations > kYarroMaxCombinationPoints || perPoint == 0 ||
        record.GetValueCount() != locations * perPoint)
        return 0;
    const PZYarroEvaluationSettings defaults;
    for (int l = 0; l < locations; ++l)
    {
        const float* values = record.GetValues() + l * perPoint;
        out[l] = AnyUndefined(values, perPoint) ? kUndefined
                                                : EvaluateTensorComponent(attribute, component, values, 1, defaults);
    }
    return locations;
}

bool Wins(int kind, float value, float kept)
{
    if (PZIsUndefined(value))
        return false;
    return PZIsUndefined(kept) || ReplacesScanBest(kind, value, kept);
}

// Per element (or node) of a scan: the source index and phase of each location.
struct ScanLocations
{
    std::vector<int> sources;
    std::vector<float> phases;
};

bool ScanNodes(PZYarroDatabaseManager& manager, PZYarroModel& model, PZYarroResultCase& rc, int attribute,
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
        if (!src || !ReadSourceNodes(manager, model, *src, attribute, rc.GetSourceFactor(i), nodeCount, source))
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
    PZYarroModFile* mod = manager.GetModFile();
    const char* message = "MOD file index is full; user scan could not be written";
    return mod && StoreResult(mod->WriteNodalValues(attribute, model.GetID(), &rc, kept), message) &&
           StoreResult(mod->WriteScanIndex(3, attribute, model.GetID(), &rc, sources, phases), message);
}

}  // namespace

bool PZYarroDatabaseManager::ComputeUserScan(PZYarroModel* model, PZYarroResultCase* rc, int position, int attribute,
                                             PZProgress* progress)
{
    if (!model || !rc || position < 0 || position > 4 || attribute < 0 || attribute > 15 || !m_modFile)
        return false;
    const int component = rc->GetDefaultComponent(position, attribute);
    const int kind = rc->GetEvaluationKind(position, attribute);
    if (!IsComponentOfAttribute(attribute, component) || GetPhaseScanKind(kind) < 0)
        return false;
    PZYarroEvaluationSettings fallback;
    const PZYarroEvaluationSettings& settings = ActiveSettings(*this, fallback);
    if (IsCombinedPerNode(position, attribute))
        return ScanNodes(*this, *model, *rc, attribute, settings, progress);

    const PZYarroEvaluationSettings scan = ScanSettings(settings, kind);
    std::vector<std::unique_ptr<PZYarroCombinationValues>> kept;
    std::vector<ScanLocations> where;
    std::vector<bool> tooMany;
    PZYarroCombinationValues record;
    float keptValues[kYarroMaxCombinationPoints], newValues[kYarroMaxCombinationPoints];
    float phases[kYarroMaxCombinationPoints];
    for (int i = 0; i < rc->GetSourceCount(); ++i)
    {
        PZYarroResultCase* source = model->FindResultCase(rc->GetSourceCase(i));
        if (!source)
            return false;
        YarroSourceElements elements(*this, model->GetID(), *source, position, attribute, settings);
        if (!elements.Open())
            return false;
        const YarroElementContext& context = elements.Context();
        if (kept.empty())
        {
            kept.resize(size_t(context.elementCount));
            where.resize(size_t(context.elementCount));
            tooMany.assign(size_t(context.elementCount), false);
        }
        if (int(kept.size()) != context.elementCount)
            return false;
        for (int e = 0; e < context.elementCount; ++e)
        {
            if (!elements.Delivers(e) || tooMany[size_t(e)] || !elements.Read(e, rc->GetSourceFactor(i), record))
                continue;
            const int locations = record.GetInPlanePoints() * record.GetThroughThicknessPoints();
            if (locations > kYarroMaxCombinationPoints)
            {
                // More locations than a scan index holds: the element stays undefined.
                tooMany[size_t(e)] = true;
                kept[size_t(e)].reset();
                where[size_t(e)] = ScanLocations();
                continue;
            }
            float phase = kUndefined;
            int phaseCount = 1;
            if (source->IsComplex())
            {
                phase = rc->GetSourcePhase(i);
                phases[0] = phase;
                if (rc->GetSourceCriterion(i) != 0)
                    phaseCount = ComputePointPhases(record, nullptr, context.TypeOf(e), attribute, component, scan,
                                                    phases);
                if (phaseCount == 0 || !MakeRecordReal(record, phases, phaseCount))
                    continue;
            }
            if (LocationValues(record, attribute, component, newValues) != locations)
                continue;
            std::unique_ptr<PZYarroCombinationValues>& best = kept[size_t(e)];
            ScanLocations& at = where[size_t(e)];
            const auto phaseAt = [&](int l) {
                return !source->IsComplex() ? kUndefined : phaseCount == 1 ? phases[0] : phases[l];
            };
            if (!best)
            {
                best = std::make_unique<PZYarroCombinationValues>();
                if (!best->CopyFrom(record))
                    return false;
                at.sources.assign(size_t(locations), -1);
                at.phases.assign(size_t(locations), kUndefined);
                for (int l = 0; l < locations; ++l)
                    if (!PZIsUndefined(newValues[l]))
                    {
                        at.sources[size_t(l)] = i;
                        at.phases[size_t(l)] = phaseAt(l);
                    }
                continue;
            }
            if (best->GetValueCount() != record.GetValueCount() ||
                LocationValues(*best, attribute, component, keptValues) != locations)
                continue;
            const int perPoint = record.GetValuesPerPoint();
            for (int l = 0; l < locations; ++l)
                if (Wins(kind, newValues[l], keptValues[l]))
                {
                    std::copy(record.GetValues() + l * perPoint, record.GetValues() + (l + 1) * perPoint,
                              best->GetValues() + l * perPoint);
                    at.sources[size_t(l)] = i;
                    at.phases[size_t(l)] = phaseAt(l);
                }
        }
        PZProgress::ReportProgressCount(progress, i + 1, rc->GetSourceCount() + 1);
    }
    if (kept.empty())
        return false;
    // Per element: the location count, then one entry per location (an integer in the index
    // array, a float in the phase array).
    PZIntArray indices;
    PZFloatArray phaseArray;
    for (size_t e = 0; e < kept.size(); ++e)
    {
        const ScanLocations& at = where[e];
        const int n = kept[e] ? int(at.sources.size()) : 0;
        if (!indices.AddGrow(n) || !phaseArray.AddGrow(float(n)))
            return false;
        for (int l = 0; l < n; ++l)
            if (!indices.AddGrow(at.sources[size_t(l)]) || !phaseArray.AddGrow(at.phases[size_t(l)]))
                return false;
    }
    const char* message = "MOD file index is full; user scan could not be written";
    if (!WriteElementRecords(*m_modFile, position, attribute, model->GetID(), *rc, kept, 1, message))
        return false;
    const bool written =
        StoreResult(m_modFile->WriteScanIndex(position, attribute, model->GetID(), rc, indices, phaseArray), message);
    PZProgress::ReportProgress(progress, 100);
    return written;
}
