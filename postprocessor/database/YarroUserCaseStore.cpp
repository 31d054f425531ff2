// The user case store: the builders of user-derived cases (the derived case record itself, the
// frame of user combinations and scans, one case per first-level model under the chosen model,
// numbered alike, "combine all", scaled complex cases, user vectors given per set, and the
// overall velocity of wave responses with its normed and tip-vortex cases), each writing what it
// derives to the MOD store so that the cases return when the database is opened again; and,
// first, the computations of combinations and scans behind them for one first-level model
// (YarroUserCombinations.h).
//
// Memory: the combinations and scans as YarroUserCombinations.h says; the nodal builders six
// floats (or one vector) per node of one model at a time.
#include "postprocessor/database/YarroUserCaseStore.h"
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

// ---------------------------------------------------------------- packed element records

namespace
{

// The kept record of every element of a combination or scan. A record per element with its own
// buffers cost a million allocations (and their headers) on a million-element model and a free
// and malloc per element and source. While every element has one layout (the usual model) the
// records lie in one array, element e at e times the record size, with a bit per element that
// says whether it has one: an element costs its values and the scan's per-location source and
// value only. The array is taken in slices as records are made: a sum takes the whole model's
// at once, a scan slices of kScanSliceElements (measured on a million hexahedra beside the
// source blocks: the sum's peak stays at one accumulator with one array, the scan's is lower
// and it runs faster in slices). The first element of another layout turns the array into
// records packed one after another into large chunks, each led by an index into a small table
// of the distinct layouts and found through a pointer per element. Sources are added straight
// from the reader's block.
constexpr int kScanSliceElements = 1 << 16;

bool IsOnePly(int plyCount, const int* pointsPerPly, int through)
{
    return plyCount == 1 && pointsPerPly && pointsPerPly[0] == through;
}

class PackedElementRecords
{
public:
    struct Layout
    {
        int valueCount = 0;
        int plyCount = 0;
        int pointCount = 0;
        int systemCount = 0;
        int inPlane = 0;
        int through = 0;
        int kind = 0;
        int locations = 0;  // scan entries (source, phase) kept per element; 0 for a sum
        // One ply holding every through-thickness point (the usual element): its entry is the
        // through-thickness count and is not kept per element.
        bool onePly = false;
        bool operator==(const Layout&) const = default;
        int StoredPlies() const { return onePly ? 0 : plyCount; }
    };

    // Phases are kept beside the scan's sources only when a source is complex. The array of one
    // layout is taken in slices of sliceElements elements, each when its first record is made.
    PackedElementRecords(int elementCount, bool withPhases, int sliceElements)
        : m_count(std::max(elementCount, 0)), m_made(size_t(m_count), false), m_withPhases(withPhases),
          m_sliceElements(size_t(std::max(sliceElements, 1)))
    {}

    int Count() const { return m_count; }
    bool Has(int e) const { return m_made[size_t(e)]; }
    void Forget(int e) { m_made[size_t(e)] = false; }  // the bytes stay until the end
    const Layout& LayoutOf(int e) const
    {
        return m_layouts[m_uniform ? 0 : size_t(*reinterpret_cast<const int*>(m_at[size_t(e)]))];
    }
    float* Values(int e) { return reinterpret_cast<float*>(Body(e)); }
    // The kept entries of points per ply (none for one ply).
    int* PointsPerPly(int e) { return reinterpret_cast<int*>(Values(e) + LayoutOf(e).valueCount); }
    PZVector* Points(int e) { return reinterpret_cast<PZVector*>(PointsPerPly(e) + LayoutOf(e).StoredPlies()); }
    void SetPointsPerPly(int e, const int* pointsPerPly)
    {
        CopyInto(PointsPerPly(e), pointsPerPly, LayoutOf(e).StoredPlies());
    }
    PZVector* Systems(int e) { return Points(e) + LayoutOf(e).pointCount; }
    int* Sources(int e) { return reinterpret_cast<int*>(Systems(e) + LayoutOf(e).systemCount); }
    // The scan's kept value per location: evaluated once when kept, not again for every source.
    float* LocationValues(int e) { return reinterpret_cast<float*>(Sources(e) + LayoutOf(e).locations); }
    float* Phases(int e) { return m_withPhases ? LocationValues(e) + LayoutOf(e).locations : nullptr; }

    // Makes element e's record of the layout, contents unset; false when memory fails.
    bool Make(int e, const Layout& layout)
    {
        if (m_uniform && m_layouts.empty())
        {
            // The first record: the whole array for the model, its pages taken as they are written.
            m_layouts.push_back(layout);
            m_layoutIds.emplace(layout, 0);
            m_lastLayout = 0;
            m_bodyBytes = BodyBytes(layout);
            m_dense.resize((size_t(m_count) + m_sliceElements - 1) / m_sliceElements);
        }
        if (m_uniform && !(m_layouts[0] == layout) && !Unpack())
            return false;
        if (m_uniform)
        {
            // The array in slices of elements, each taken when its first record is made.
            std::unique_ptr<char[]>& slice = m_dense[size_t(e) / m_sliceElements];
            if (!slice)
                slice.reset(new (std::nothrow) char[m_bodyBytes * m_sliceElements]);
            if (!slice)
                return false;
            m_made[size_t(e)] = true;
            return true;
        }
        int id = m_lastLayout;
        if (id < 0 || !(m_layouts[size_t(id)] == layout))
        {
            // Looked up by hash: layered models can have many distinct layouts.
            const auto [it, added] = m_layoutIds.emplace(layout, int(m_layouts.size()));
            if (added)
                m_layouts.push_back(layout);
            id = it->second;
            m_lastLayout = id;
        }
        char* at = Allocate(sizeof(int) + BodyBytes(layout));
        if (!at)
            return false;
        *reinterpret_cast<int*>(at) = id;
        m_at[size_t(e)] = at;
        m_made[size_t(e)] = true;
        return true;
    }

    // Element e's record as a combination record (buffers reused when their counts match).
    bool ToRecord(int e, PZYarroCombinationValues& record)
    {
        const Layout& layout = LayoutOf(e);
        if (!record.Resize(layout.valueCount, layout.plyCount, layout.pointCount, layout.systemCount))
            return false;
        CopyInto(record.GetValues(), Values(e), layout.valueCount);
        if (layout.onePly)
            record.GetPointsPerPly()[0] = layout.through;
        else
            CopyInto(record.GetPointsPerPly(), PointsPerPly(e), layout.plyCount);
        CopyInto(record.GetPoints(), Points(e), layout.pointCount);
        CopyInto(record.GetCoordinateSystems(), Systems(e), layout.systemCount);
        record.SetInPlanePoints(layout.inPlane);
        record.SetThroughThicknessPoints(layout.through);
        record.SetCoordinateSystemKind(layout.kind);
        return true;
    }

    // Makes element e's record from a combination record, with room for the scan entries.
    bool FromRecord(int e, const PZYarroCombinationValues& record, int locations)
    {
        Layout layout;
        layout.valueCount = record.GetValueCount();
        layout.plyCount = record.GetPlyCount();
        layout.pointCount = record.GetPointCount();
        layout.systemCount = record.GetCoordinateSystemCount();
        layout.inPlane = record.GetInPlanePoints();
        layout.through = record.GetThroughThicknessPoints();
        layout.kind = record.GetCoordinateSystemKind();
        layout.locations = locations;
        layout.onePly = IsOnePly(layout.plyCount, record.GetPointsPerPly(), layout.through);
        if (!Make(e, layout))
            return false;
        CopyInto(Values(e), record.GetValues(), layout.valueCount);
        SetPointsPerPly(e, record.GetPointsPerPly());
        CopyInto(Points(e), record.GetPoints(), layout.pointCount);
        CopyInto(Systems(e), record.GetCoordinateSystems(), layout.systemCount);
        return true;
    }

private:
    template <class T> static void CopyInto(T* to, const T* from, int count)
    {
        if (count > 0)
            std::memcpy(to, from, sizeof(T) * size_t(count));
    }

    // A record's bytes after its layout index, rounded so that the next record stays aligned.
    size_t BodyBytes(const Layout& layout) const
    {
        const size_t bytes =
            sizeof(float) * size_t(layout.valueCount) + sizeof(int) * size_t(layout.StoredPlies()) +
            sizeof(PZVector) * (size_t(layout.pointCount) + size_t(layout.systemCount)) +
            (sizeof(int) + sizeof(float) + (m_withPhases ? sizeof(float) : 0)) * size_t(layout.locations);
        return (bytes + 3) & ~size_t(3);
    }

    char* Body(int e)
    {
        return m_uniform ? m_dense[size_t(e) / m_sliceElements].get() + size_t(e) % m_sliceElements * m_bodyBytes
                         : m_at[size_t(e)] + sizeof(int);
    }

    // From one array to packed records: each kept record is copied behind its layout index.
    bool Unpack()
    {
        try
        {
            m_at.assign(size_t(m_count), nullptr);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        for (int e = 0; e < m_count; ++e)
        {
            if (!m_made[size_t(e)])
                continue;
            char* at = Allocate(sizeof(int) + m_bodyBytes);
            if (!at)
                return false;
            *reinterpret_cast<int*>(at) = 0;
            std::memcpy(at + sizeof(int), Body(e), m_bodyBytes);
            m_at[size_t(e)] = at;
        }
        m_dense.clear();
        m_uniform = false;
        return true;
    }

    char* Allocate(size_t bytes)
    {
        bytes = (bytes + 7) & ~size_t(7);
        if (m_chunks.empty() || m_used + bytes > m_size)
        {
            const size_t size = std::max(bytes, kChunkBytes);
            std::unique_ptr<char[]> chunk(new (std::nothrow) char[size]);
            if (!chunk)
                return nullptr;
            m_chunks.push_back(std::move(chunk));
            m_used = 0;
            m_size = size;
        }
        char* at = m_chunks.back().get() + m_used;
        m_used += bytes;
        return at;
    }

    static constexpr size_t kChunkBytes = size_t(16) << 20;
    int m_count;
    std::vector<bool> m_made;
    bool m_withPhases;
    size_t m_sliceElements;
    bool m_uniform = true;
    size_t m_bodyBytes = 0;
    std::vector<std::unique_ptr<char[]>> m_dense;  // the slices of the array of one layout
    std::vector<char*> m_at;
    struct LayoutHash
    {
        size_t operator()(const Layout& l) const
        {
            size_t h = 0;
            for (int v : {l.valueCount, l.plyCount, l.pointCount, l.systemCount, l.inPlane, l.through, l.kind,
                          l.locations, int(l.onePly)})
                h = h * 1000003u ^ size_t(unsigned(v));
            return h;
        }
    };
    std::vector<Layout> m_layouts;
    std::unordered_map<Layout, int, LayoutHash> m_layoutIds;
    int m_lastLayout = -1;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    size_t m_used = 0;
    size_t m_size = 0;
};

// Element e of a source block as the combination reads it: its layout and values (null when
// the element has no valid layout, as CopyElementToRecord refuses it).
struct BlockElement
{
    PackedElementRecords::Layout layout;
    const float* values = nullptr;
    const int* pointsPerPly = nullptr;
    const PZVector* points = nullptr;
    const PZVector* systems = nullptr;
};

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

// The element's values times the factor (undefined kept) into the record, its buffers reused.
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

}  // namespace

// ---------------------------------------------------------------- source elements

YarroSourceElements::YarroSourceElements(const YarroDatabaseParts& database, int modelId, PZYarroResultCase& source,
                                         int position, int attribute, const PZYarroEvaluationSettings& settings)
    : m_database(database)
{
    m_read.viewModelId = modelId;
    m_read.modelId = modelId;
    m_read.resultCase = &source;
    m_read.position = position;
    m_read.attribute = attribute;
    m_read.component = -1;
    m_read.settings = &settings;
    m_read.factor = 1.0f;  // factors are applied here, so undefined values stay undefined
    m_averaged = IsAveragedNodalAttribute(position, attribute);
    m_readPosition = m_averaged ? (source.HasStoredValues() ? 3 : 2) : position;
    m_typePosition = m_averaged ? 2 : position;
}

bool YarroSourceElements::Open()
{
    if (!PrepareElementContext(m_database, m_read, m_context))
        return false;
    m_raw = std::make_unique<YarroRawElementReader>(m_database, m_read, m_context, m_readPosition, true);
    // Averaging reads the neighbours of every element, so averaged sources are read whole.
    if (!m_averaged && m_raw->OpenSlices(kYarroSourceSliceElements))
        return !m_raw->Failed();
    if (!m_raw->Open())
        return false;
    if (!m_averaged)
        return true;
    PZYarroElementValues* all = m_raw->WholeBlock();
    return all && AverageElementNodeValues(*m_context.model, *m_context.elements, *all, m_context.parts, nullptr,
                                           m_context.thickness, *m_read.settings);
}

bool YarroSourceElements::Failed() const { return m_raw && m_raw->Failed(); }

bool YarroSourceElements::Delivers(int element) const
{
    const int type = m_context.TypeOf(element);
    if (type <= 0 || type >= int(m_delivers.size()))
        return false;
    // Asked once per family type, not once per element.
    signed char& known = m_delivers[size_t(type)];
    if (known < 0)
        known = IsResultOfElementType(type, m_typePosition, m_read.attribute, -1) ? 1 : 0;
    return known == 1;
}

const PZYarroElementValues* YarroSourceElements::Block(int element, int* valuesPerPoint, int* entry)
{
    const PZYarroElementValues* block = m_raw ? m_raw->ReadAt(element, m_context.TypeOf(element), entry) : nullptr;
    *valuesPerPoint = 0;
    if (!block || *entry < 0 || *entry >= block->GetElementCount())
        return block;
    if (block == m_raw->WholeBlock())
    {
        // One layout for the whole block: found once, not per element.
        if (m_wholePerPoint < 0)
            m_wholePerPoint = block->GetValuesPerPoint();
        *valuesPerPoint = m_wholePerPoint;
    }
    else if (m_raw->IsSliced(block))
    {
        // The layout of the whole source as the whole block would give it: that of its first
        // element with values, found in the first slice holding one (slices are read in order).
        if (m_wholePerPoint < 0 && m_raw->IsFirstValuedSlice(block))
            m_wholePerPoint = block->GetValuesPerPoint();
        *valuesPerPoint = std::max(m_wholePerPoint, 0);
    }
    else
    {
        // A block read element by element holds this element's values only, to the end.
        const long long offset = block->ValueOffsets()[*entry];
        if (offset >= 0)
            *valuesPerPoint =
                GetValuesPerPointOf(block->Values().GetCount() - offset, (long long)block->InPlanePoints()[*entry] *
                                                                             block->ThroughThicknessPoints()[*entry]);
    }
    return block;
}

bool YarroSourceElements::Read(int element, float factor, PZYarroCombinationValues& record)
{
    int perPoint = 0, entry = element;
    const PZYarroElementValues* block = Block(element, &perPoint, &entry);
    BlockElement values;
    if (!block || !ReadBlockElement(*block, perPoint, entry, m_context.parts, values))
    {
        record.Clear();
        return false;
    }
    return CopyBlockElementToRecord(values, factor, record);
}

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

namespace
{

constexpr float kUndefined = PZ_UNDEFINED_FLOAT;
// The most nodes an element type has.
constexpr int kMostElementNodes = 64;

const PZYarroEvaluationSettings& ActiveSettings(const YarroDatabaseParts& database, PZYarroEvaluationSettings& fallback)
{
    const PZYarroEvaluationSettings* active = GetActiveViewportEvaluation(database.displayState);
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
        case kYarroDisplacement: return 40;
        case kYarroVelocity: return 47;
        case kYarroAcceleration: return 54;
        case kYarroReactionForce: return 79;
        case kYarroUserVector: return 86;
        default: return GetFirstComponentOfAttribute(attribute) + 1;
    }
}

// The combination records (the user case store's) are per computation: emptied at its start
// and after every source.
void FreeCombinationRecords(YarroUserCaseStore::CombinationRecords& records) { records.SetSize(0); }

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

// Writes the six values per node of a combination or scan; user vectors in the store's vector
// block, where the loaders and later combinations read them.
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

// Writes one record per element that has one (the others stay without values).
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

// A term already in a record (a complex source made real), factor applied.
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

namespace
{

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
{}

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

bool YarroUserCaseStore::CreateNormedCase(int modelId, const PZString& name, int attribute,
                                          const PZIntArray& xCaseIds, const PZIntArray& yCaseIds,
                                          const PZIntArray& zCaseIds)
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
