// What the source files of the user case store (YarroUserCaseStore.h) share: the packed
// element records of a combination or scan and the element of a source block they are made
// from, the steps both computations take (the active evaluation, the sources in order, the
// nodal values read and written, the element records written), the derived-case helpers of
// the builders, and the frame that builds a combination or scan on every first-level model.
// Cost: the records as YarroUserCombinations.h says; nothing else beyond what each call copies.
#pragma once

#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

class PZFloatArray;
class PZIntArray;
class PZProgress;
struct PZYarroEvaluationSettings;
class PZYarroModFile;
class PZYarroModel;
class PZYarroResultCase;

namespace yarro_user_cases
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

constexpr float kUndefined = PZ_UNDEFINED_FLOAT;
// The most nodes an element type has.
constexpr int kMostElementNodes = 64;

inline bool IsOnePly(int plyCount, const int* pointsPerPly, int through)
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

// Element e of the block with the layout of blockPerPoint values per point (else 6 or 8, the
// first that fits); false when no layout fits or the values would pass 2^31.
bool ReadBlockElement(const PZYarroElementValues& block, int blockPerPoint, int e, int parts, BlockElement& out);
// The element's values times the factor (undefined kept) into the record, its buffers reused;
// false, the record emptied, when memory fails.
bool CopyBlockElementToRecord(const BlockElement& element, float factor, PZYarroCombinationValues& record);

const PZYarroEvaluationSettings& ActiveSettings(const YarroDatabaseParts& database,
                                                PZYarroEvaluationSettings& fallback);

// Settings whose phase kinds all scan for the extreme the evaluation kind asks for.
PZYarroEvaluationSettings ScanSettings(const PZYarroEvaluationSettings& base, int evaluationKind);

// The first single component of a nodal vector attribute; the component less it is the index
// the nodal vector evaluation takes (-1 for ALL).
int FirstNodalComponent(int attribute);

// The combination records (the user case store's) are per computation: emptied at its start
// and after every source.
void FreeCombinationRecords(YarroUserCaseStore::CombinationRecords& records);

// Reports an index-full store and answers whether the result is success.
bool StoreResult(int result, const char* message);

// The sources in the order they are processed: the real ones as given, the complex one last.
// False for a missing source or a second complex one.
bool OrderSources(PZYarroModel& model, const PZYarroResultCase& rc, std::vector<int>& order, int* complexSource);

// The six (twelve when complex) values per node of a source, times the factor, undefined kept.
bool ReadSourceNodes(const YarroDatabaseParts& database, PZYarroModel& model, PZYarroResultCase& source, int attribute,
                     float factor, int nodeCount, PZFloatArray& values);

// Writes the six values per node of a combination or scan; user vectors in the store's vector
// block, where the loaders and later combinations read them.
int WriteNodeValues(PZYarroModFile& mod, int attribute, int modelId, const PZYarroResultCase& rc,
                    const PZFloatArray& values);

// Six complex pairs at the phase; a node with an undefined part is undefined throughout.
void EvaluateNodeAtPhase(const float* pairs, float phase, float* out);

bool AnyUndefined(const float* values, int count);

// Writes one record per element that has one (the others stay without values).
bool WriteElementRecords(PZYarroModFile& mod, int position, int attribute, int modelId, const PZYarroResultCase& rc,
                         PackedElementRecords& records, int combinationType, const char* message);

// A term already in a record (a complex source made real), factor applied.
BlockElement RecordTerm(const PZYarroCombinationValues& record);

void CopyAvailability(const PZYarroResultCase& from, PZYarroResultCase& to);

// A case with given values (user vector, normed case, tip-vortex sum): no sources.
PZYarroResultCase* CreateValuesCase(const PZYarroModel& model, int number, const PZString& name);

// Writes the array as the case's nodal values, then hands the case to the model; the case is
// deleted on failure.
bool StoreNodalCase(PZYarroModFile* mod, PZYarroModel& model, std::unique_ptr<PZYarroResultCase> rc, int attribute,
                    const PZFloatArray& values, const char* message);

bool RunDerivedRequest(YarroUserCaseStore& store, const YarroDatabaseParts& database, int modelId,
                       const DerivedRequest& request);

}  // namespace yarro_user_cases
