#include "API/data/PZODataResults.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOParallel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
const PZElementTypeInfo& Info(PZElementType type) { return PZGetElementTypeInfo(type); }

bool Defined(float v) { return !PZIsUndefined(v); }
bool Defined(const PZVector& v) { return !PZIsUndefinedVector(v); }
float UndefinedOf(float) { return PZ_UNDEFINED_FLOAT; }
PZVector UndefinedOf(const PZVector&) { return PZ_UNDEFINED_VECTOR; }

// Sums and contribution counts per node; every contribution weighs 1 and undefined values (or
// entries past the end of the values) never count.
template <class V>
struct NodeSums
{
    V* sums;
    int* counters;
    int numNodes;
    const V* values;
    int numValues;

    void Add(int node, int valueIndex)
    {
        if (node < 0 || node >= numNodes || valueIndex < 0 || valueIndex >= numValues)
            return;
        const V& v = values[valueIndex];
        if (!Defined(v))
            return;
        sums[node] += v;
        ++counters[node];
    }
};

template <class V>
void SumPolygons(const PZPartIFS& ifs, int mapping, NodeSums<V>& s)
{
    const PZIntArray& connects = ifs.GetConnects();
    if (mapping == MAP_POLYGON_NODE)
    {
        for (int j = 0; j < connects.GetCount(); ++j)
            s.Add(connects[j], j);
        return;
    }
    const PZIFS* faces = ifs.GetIFS();
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int offset = ifs.GetPolygonOffset(p), count = faces->GetNodeCount(p);
        for (int k = 0; k < count && offset + k < connects.GetCount(); ++k)
            s.Add(connects[offset + k], p);
    }
}

template <class V>
void SumElements(const PZDataFEMElements& elements, int mapping, NodeSums<V>& s)
{
    const int numElements = elements.GetNumElements();
    const int numConnects = elements.GetConnects().GetCount();
    const int* connects = elements.GetConnects().GetData();
    const int* starts = elements.GetElementStarts().GetData();
    if (mapping == MAP_ELEMENT || mapping == MAP_ELEMENT_NODE)
    {
        // The hot path of large models: one type lookup and one bounds test per element, the
        // node test unsigned; a per-element value is read once.
        const int* types = elements.GetElementTypeArray();
        const int commonCount = types ? 0 : Info(elements.GetCommonElementType()).numNodes;
        const unsigned numNodes = unsigned(s.numNodes);
        for (int e = 0; e < numElements; ++e)
        {
            const int start = starts[e];
            const int count = types ? Info(types[e]).numNodes : commonCount;
            if (start < 0 || start + count > numConnects)
                continue;
            const int* nodes = connects + start;
            if (mapping == MAP_ELEMENT)
            {
                if (e >= s.numValues || !Defined(s.values[e]))
                    continue;
                const V v = s.values[e];
                for (int k = 0; k < count; ++k)
                    if (unsigned(nodes[k]) < numNodes)
                    {
                        s.sums[nodes[k]] += v;
                        ++s.counters[nodes[k]];
                    }
                continue;
            }
            const int last = std::min(count, s.numValues - start);
            for (int k = 0; k < last; ++k)
            {
                const V& v = s.values[start + k];
                if (unsigned(nodes[k]) < numNodes && Defined(v))
                {
                    s.sums[nodes[k]] += v;
                    ++s.counters[nodes[k]];
                }
            }
        }
        return;
    }
    if (mapping != MAP_SURFACE && mapping != MAP_SURFACE_NODE)
        return;
    int v = 0;
    for (int e = 0; e < numElements && v < s.numValues; ++e)
    {
        const PZElementTypeInfo& info = Info(elements.GetElementType(e));
        const int start = starts[e];
        if (start < 0 || start + info.numNodes > numConnects)
            continue;
        const int* nodes = connects + start;
        for (int f = 0; f < info.numSurfaces && v < s.numValues; ++f)
        {
            const PZElementSurfaceInfo& surface = info.surfaces[f];
            for (int k = 0; k < surface.numNodes; ++k)
                s.Add(nodes[surface.nodes[k]], mapping == MAP_SURFACE ? v : v + k);
            v += mapping == MAP_SURFACE ? 1 : surface.numNodes;
        }
    }
}

// Node averages of values at any mapping; false only when the counters cannot be allocated.
// averages is sized to the part's nodes; nodes that no defined value reaches become undefined.
template <class V>
bool AverageToNodes(const PZDataFEMPart& part, int mapping, const V* values, int numValues, V* averages)
{
    const int n = part.GetNumNodes();
    PZIntArray counters;
    if (!counters.Alloc(n, -1, true))
        return false;
    counters.Zero();
    for (int i = 0; i < n; ++i)
        averages[i] = V();
    NodeSums<V> sums{averages, counters.GetData(), n, values, numValues};
    if (mapping == MAP_POLYGON || mapping == MAP_POLYGON_NODE)
        SumPolygons(*part.GetPartIFS(), mapping, sums);
    else
        SumElements(*part.GetElements(), mapping, sums);
    for (int i = 0; i < n; ++i)
    {
        const int c = counters[i];
        averages[i] = c < 1 ? UndefinedOf(averages[i]) : averages[i] / float(c);
    }
    return true;
}

// Whether the part has what the mapping's node averages need.
bool HasSourceFor(const PZDataFEMPart& part, int mapping)
{
    if (mapping == MAP_POLYGON || mapping == MAP_POLYGON_NODE)
        return part.GetPartIFS() != nullptr;
    return part.GetElements() != nullptr;
}

// Mean of the defined entries among values[start .. start + count - 1]; 0 for no entries,
// undefined when none is defined (entries past the end count as undefined).
float DefinedMean(const PZFloatArray& values, int start, int count)
{
    if (count <= 0)
        return 0.0f;
    double sum = 0.0;
    int used = 0;
    for (int k = 0; k < count; ++k)
    {
        const int i = start + k;
        if (i < 0 || i >= values.GetCount() || PZIsUndefined(values[i]))
            continue;
        sum += values[i];
        ++used;
    }
    return used ? float(sum / used) : PZ_UNDEFINED_FLOAT;
}

// Where an element's entries start and how many there are in a value array of the mapping.
bool ElementEntries(const PZDataFEMElements& elements, int e, int mapping, int& start, int& count)
{
    switch (mapping)
    {
    case MAP_ELEMENT_NODE:
        start = elements.GetElementStarts()[e];
        count = Info(elements.GetElementType(e)).numNodes;
        return true;
    case MAP_SURFACE:
        start = elements.GetNeighbourStartIndex(e);
        count = elements.GetNumElementSurfaces(e);
        return true;
    case MAP_SURFACE_NODE:
        start = elements.GetElementSurfaceNodeOffset(e, 0);
        count = elements.GetNumElementSurfaceNodes(e);
        return true;
    default:
        return false;
    }
}

// Squared lengths of the defined vectors into a range, then lengths.
void VectorLengthRange(const PZVectorArray* vectors, PZMinMax& range)
{
    range.Reset();
    if (!vectors)
        return;
    for (int i = 0; i < vectors->GetCount(); ++i)
    {
        const PZVector& v = (*vectors)[i];
        if (Defined(v))
            range.Include(v.x * v.x + v.y * v.y + v.z * v.z, i);
    }
    if (range.IsValid() && range.min >= 0.0f)
    {
        range.min = std::sqrt(range.min);
        range.max = std::sqrt(range.max);
    }
}

// What PZMinMax::Include of each value in turn gives, in one loop kept in registers, chunk by
// chunk (on the library's threads for a large array): a result's range is taken after every
// load, over arrays of a value per node or element node. Chunks are merged in order and keep
// the first index of a tie, as the serial loop does.
void ValueRange(const PZFloatArray* values, PZMinMax& range)
{
    range.Reset();
    if (!values || values->GetCount() == 0)
        return;
    const float* v = values->GetData();
    const int n = values->GetCount();
    const int grain = std::clamp(1 << 16, 1, PZGetParallelGrainLimit());
    std::vector<PZMinMax> chunks(size_t(PZChunkCount(n, grain)));
    PZParallelChunks(n, grain, [&](int chunk, int begin, int end) {
        PZMinMax& part = chunks[size_t(chunk)];
        float low = part.min, high = part.max;
        int lowAt = -1, highAt = -1;
        for (int i = begin; i < end; ++i)
        {
            const float x = v[i];
            if (PZIsUndefined(x))
                continue;
            if (x < low)
                low = x, lowAt = i;
            if (x > high)
                high = x, highAt = i;
        }
        part.min = low;
        part.max = high;
        part.minIndex = lowAt;
        part.maxIndex = highAt;
        return true;
    });
    for (const PZMinMax& part : chunks)
    {
        if (part.minIndex >= 0 && part.min < range.min)
            range.min = part.min, range.minIndex = part.minIndex;
        if (part.maxIndex >= 0 && part.max > range.max)
            range.max = part.max, range.maxIndex = part.maxIndex;
    }
}

// --- what the scalar and the vector part results share: the array and the range a mapping
// reads, their ranges (frozen once set from outside), the node averages of values held at
// another mapping, and the replacement of an array they own ---

void ArrayRange(const PZFloatArray* values, PZMinMax& range) { ValueRange(values, range); }
void ArrayRange(const PZVectorArray* vectors, PZMinMax& range) { VectorLengthRange(vectors, range); }

// The result's own array for its own mapping, the node averages for the nodes, else none.
template <class Array> Array* ArrayForMapping(int mapping, int own, Array* values, Array* nodeAverages)
{
    if (mapping == own)
        return values;
    return mapping == MAP_NODE ? nodeAverages : nullptr;
}

PZMinMax RangeForMapping(int mapping, int own, const PZMinMax& range, const PZMinMax& nodeRange)
{
    if (mapping == own)
        return range;
    return mapping == MAP_NODE ? nodeRange : PZMinMax();
}

void FreezeRanges(PZMinMax& range, PZMinMax& nodeRange, bool& frozen, const PZMinMax& given,
                  const PZMinMax& givenNodeRange)
{
    range = given;
    nodeRange = givenNodeRange;
    frozen = true;
}

template <class Array> void ComputeArrayRanges(bool frozen, const Array* values, const Array* nodeAverages,
                                               PZMinMax& range, PZMinMax& nodeRange)
{
    if (frozen)
        return;
    ArrayRange(values, range);
    ArrayRange(nodeAverages, nodeRange);
}

template <class Array> void ReplaceOwned(Array*& held, Array* given)
{
    if (given == held)
        return;
    delete held;
    held = given;
}

// Drops the node averages and their range, then averages the values at the nodes when they
// are held at another mapping the part has entries for.
template <class Array> bool AverageAtNodes(const PZDataFEMPart& part, int mapping, const Array& values,
                                           Array*& nodeAverages, PZMinMax& nodeRange)
{
    ReplaceOwned(nodeAverages, static_cast<Array*>(nullptr));
    nodeRange.Reset();
    const int n = part.GetNumNodes();
    if (n < 1 || mapping == MAP_NODE || !HasSourceFor(part, mapping))
        return true;
    Array* averages = new (std::nothrow) Array();
    if (!averages || !averages->Alloc(n, -1, true) ||
        !AverageToNodes(part, mapping, values.GetData(), values.GetCount(), averages->GetData()))
    {
        delete averages;
        return PZ_ALLOC_ERROR(), false;
    }
    nodeAverages = averages;
    return true;
}
} // namespace

// ================================================================================================
// PZDataPartScalarResult

PZDataPartScalarResult::PZDataPartScalarResult() : m_values(new PZFloatArray())
{
    SetClassName("PZDataPartScalarResult");
}

PZDataPartScalarResult::~PZDataPartScalarResult()
{
    delete m_values;
    delete m_nodeAverages;
}

bool PZDataPartScalarResult::Copy(const PZDataPartScalarResult& other)
{
    ClearNodeAverages();
    *m_values = *other.m_values;
    if (m_values->GetCount() != other.m_values->GetCount())
        return PZ_ALLOC_ERROR(), false;
    if (other.m_nodeAverages)
    {
        m_nodeAverages = new (std::nothrow) PZFloatArray(*other.m_nodeAverages);
        if (!m_nodeAverages || m_nodeAverages->GetCount() != other.m_nodeAverages->GetCount())
            return PZ_ALLOC_ERROR(), false;
    }
    m_range = other.m_range;
    m_nodeRange = other.m_nodeRange;
    return true;
}

void PZDataPartScalarResult::SetValuesPtr(PZFloatArray* values)
{
    if (values == m_values)
        return;
    if (!values)
    {
        m_values->SetCount(0);
        return;
    }
    delete m_values;
    m_values = values;
}

bool PZDataPartScalarResult::SetNumResults(int n, bool setUndefined)
{
    if (!m_values->Alloc(n < 0 ? 0 : n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    if (setUndefined)
        m_values->Fill(PZ_UNDEFINED_FLOAT);
    return true;
}

float PZDataPartScalarResult::GetResult(int i) const
{
    return i >= 0 && i < m_values->GetCount() ? (*m_values)[i] : PZ_UNDEFINED_FLOAT;
}

void PZDataPartScalarResult::SetResult(int i, float value)
{
    if (i < 0 || i >= m_values->GetCount())
        return;
    (*m_values)[i] = value;
    m_range.Include(value, -1);   // undefined values leave the range alone
}

void PZDataPartScalarResult::SetAllResults(float value)
{
    m_values->Fill(value);
    if (m_nodeAverages)
        m_nodeAverages->Fill(value);
    m_range.min = m_range.max = value;
}

bool PZDataPartScalarResult::AddResult(float value) { return m_values->AddGrow(value); }

bool PZDataPartScalarResult::AddResults(const float* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!m_values->AddGrow(values[i]))
            return false;
    return true;
}

void PZDataPartScalarResult::SetNodeAveragesPtr(PZFloatArray* averages) { ReplaceOwned(m_nodeAverages, averages); }

bool PZDataPartScalarResult::CopyNodeAverageResults(const PZFloatArray& averages)
{
    if (!m_nodeAverages && !(m_nodeAverages = new (std::nothrow) PZFloatArray()))
        return PZ_ALLOC_ERROR(), false;
    *m_nodeAverages = averages;
    return m_nodeAverages->GetCount() == averages.GetCount() || (PZ_ALLOC_ERROR(), false);
}

bool PZDataPartScalarResult::SetNumNodeAverageResults(int n, bool setUndefined)
{
    if (!m_nodeAverages && !(m_nodeAverages = new (std::nothrow) PZFloatArray()))
        return PZ_ALLOC_ERROR(), false;
    if (!m_nodeAverages->Alloc(n < 0 ? 0 : n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    if (setUndefined)
        m_nodeAverages->Fill(PZ_UNDEFINED_FLOAT);
    return true;
}

bool PZDataPartScalarResult::AddNodeAverageValue(float value) { return AddNodeAverageValues(&value, 1); }

bool PZDataPartScalarResult::AddNodeAverageValues(const float* values, int n)
{
    if (!m_nodeAverages && !(m_nodeAverages = new (std::nothrow) PZFloatArray()))
        return PZ_ALLOC_ERROR(), false;
    for (int i = 0; i < n; ++i)
        if (!m_nodeAverages->AddGrow(values[i]))
            return PZ_ALLOC_ERROR(), false;
    return true;
}

float PZDataPartScalarResult::GetNodeAverageResult(int i) const
{
    return m_nodeAverages && i >= 0 && i < m_nodeAverages->GetCount() ? (*m_nodeAverages)[i] : PZ_UNDEFINED_FLOAT;
}

void PZDataPartScalarResult::ClearNodeAverages()
{
    delete m_nodeAverages;
    m_nodeAverages = nullptr;
    m_nodeRange.Reset();
}

PZFloatArray* PZDataPartScalarResult::GetValueArray(int mapping) const
{
    return ArrayForMapping(mapping, m_mapping, m_values, m_nodeAverages);
}

PZMinMax PZDataPartScalarResult::GetRange(int mapping) const
{
    return RangeForMapping(mapping, m_mapping, m_range, m_nodeRange);
}

void PZDataPartScalarResult::SetRanges(const PZMinMax& valueRange, const PZMinMax& nodeAverageRange)
{
    FreezeRanges(m_range, m_nodeRange, m_frozen, valueRange, nodeAverageRange);
}

void PZDataPartScalarResult::UnfreezeRanges()
{
    m_frozen = false;
    ComputeRanges();
}

void PZDataPartScalarResult::ComputeRanges()
{
    ComputeArrayRanges(m_frozen, m_values, m_nodeAverages, m_range, m_nodeRange);
}

float PZDataPartScalarResult::GetNodeValue(int i, bool* derived) const
{
    if (derived)
        *derived = m_mapping != MAP_NODE;
    if (m_mapping == MAP_NODE)
        return GetResult(i);
    return GetNodeAverageResult(i);
}

float PZDataPartScalarResult::GetElementValue(int e, const PZDataFEMElements& elements, bool* derived) const
{
    if (derived)
        *derived = m_mapping != MAP_ELEMENT;
    if (m_values->IsEmpty() || e < 0 || e >= elements.GetNumElements())
        return PZ_UNDEFINED_FLOAT;
    if (m_mapping == MAP_ELEMENT)
        return GetResult(e);
    if (m_mapping == MAP_NODE)
    {
        const int count = Info(elements.GetElementType(e)).numNodes;
        if (count <= 0)
            return 0.0f;
        double sum = 0.0;
        int used = 0;
        for (int k = 0; k < count; ++k)
        {
            const float v = GetResult(elements.GetElementNode(e, k));
            if (Defined(v))
                sum += v, ++used;
        }
        return used ? float(sum / used) : PZ_UNDEFINED_FLOAT;
    }
    int start = 0, count = 0;
    if (!ElementEntries(elements, e, m_mapping, start, count))
        return PZ_UNDEFINED_FLOAT;
    return DefinedMean(*m_values, start, count);
}

float PZDataPartScalarResult::GetElementNodeValue(int e, int k, const PZDataFEMElements& elements,
                                                  bool* derived) const
{
    if (derived)
        *derived = m_mapping != MAP_ELEMENT_NODE;
    if (e < 0 || e >= elements.GetNumElements() || k < 0 || k >= Info(elements.GetElementType(e)).numNodes)
        return PZ_UNDEFINED_FLOAT;
    const int start = elements.GetElementStarts()[e];
    if (m_mapping == MAP_ELEMENT_NODE)
        return GetResult(start + k);
    const int position = start + k;
    if (position < 0 || position >= elements.GetConnects().GetCount())
        return PZ_UNDEFINED_FLOAT;
    return GetNodeValue(elements.GetConnects()[position], derived);
}

bool PZDataPartScalarResult::ComputeNodeAverage(const PZDataFEMPart& part)
{
    return AverageAtNodes(part, m_mapping, *m_values, m_nodeAverages, m_nodeRange);
}

bool PZDataPartScalarResult::CreateInterpolatedResult(const PZDataPartScalarResult& a, const PZDataPartScalarResult& b,
                                                      float t)
{
    if (!a.m_nodeAverages)
        ClearNodeAverages();
    else if (!m_nodeAverages && !(m_nodeAverages = new (std::nothrow) PZFloatArray()))
        return PZ_ALLOC_ERROR(), false;
    // A shorter b is refused rather than read past its end.
    if (!m_values->Interpolate(*a.m_values, *b.m_values, t))
        return PZ_ALLOC_ERROR(), false;
    if (m_nodeAverages && (!b.m_nodeAverages || !m_nodeAverages->Interpolate(*a.m_nodeAverages, *b.m_nodeAverages, t)))
        return PZ_ALLOC_ERROR(), false;
    m_mapping = a.m_mapping;
    ComputeRanges();
    return true;
}

bool PZDataPartScalarResult::RemoveItems(bool nodes, const PZIntArray& sortedIndices, const PZDataFEMPart& part)
{
    ClearNodeAverages();
    if (nodes)
    {
        if (m_mapping == MAP_NODE)
            for (int k = sortedIndices.GetCount() - 1; k >= 0; --k)
                if (sortedIndices[k] >= 0 && sortedIndices[k] < m_values->GetCount())
                    m_values->Remove(sortedIndices[k], 1);
        return true;
    }
    const PZDataFEMElements* elements = part.GetElements();
    for (int k = sortedIndices.GetCount() - 1; k >= 0; --k)
    {
        const int e = sortedIndices[k];
        int start = e, count = 1;
        if (m_mapping != MAP_ELEMENT &&
            (!elements || e < 0 || e >= elements->GetNumElements() || !ElementEntries(*elements, e, m_mapping, start, count)))
            continue;
        if (start >= 0 && count > 0 && start < m_values->GetCount())
            m_values->Remove(start, count);
    }
    return true;
}

bool PZDataPartScalarResult::InsertItems(bool nodes, int first, int count, const PZDataFEMPart& part)
{
    ClearNodeAverages();
    if (count <= 0)
        return true;
    int at = first, n = count;
    if (nodes)
    {
        if (m_mapping != MAP_NODE)
            return true;
    }
    else if (m_mapping != MAP_ELEMENT)
    {
        const PZDataFEMElements* elements = part.GetElements();
        if (!elements || first < 0 || first + count > elements->GetNumElements() ||
            !ElementEntries(*elements, first, m_mapping, at, n))
            return true;
        n = 0;
        for (int e = first; e < first + count; ++e)
        {
            int s = 0, c = 0;
            ElementEntries(*elements, e, m_mapping, s, c);
            n += c > 0 ? c : 0;
        }
    }
    if (at < 0 || n <= 0 || at > m_values->GetCount())
        return true;
    PZFloatArray inserted;
    if (!inserted.Alloc(n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    inserted.Fill(PZ_UNDEFINED_FLOAT);
    return m_values->Insert(at, inserted) || (PZ_ALLOC_ERROR(), false);
}

// ================================================================================================
// PZDataPartVectorResult

PZDataPartVectorResult::PZDataPartVectorResult() { SetClassName("PZDataPartVectorResult"); }

PZDataPartVectorResult::~PZDataPartVectorResult()
{
    delete m_vectors;
    delete m_nodeAverages;
}

bool PZDataPartVectorResult::Copy(const PZDataPartVectorResult& other)
{
    if (other.m_vectors)
    {
        PZVectorArray* copy = new (std::nothrow) PZVectorArray(*other.m_vectors);
        if (!copy || copy->GetCount() != other.m_vectors->GetCount())
            return delete copy, PZ_ALLOC_ERROR(), false;
        SetVectorsPtr(copy);
    }
    m_range = other.m_range;
    m_mapping = other.m_mapping;
    m_nodeRange = other.m_nodeRange;
    if (other.m_nodeAverages)
    {
        PZVectorArray* copy = new (std::nothrow) PZVectorArray(*other.m_nodeAverages);
        if (!copy || copy->GetCount() != other.m_nodeAverages->GetCount())
            return delete copy, PZ_ALLOC_ERROR(), false;
        SetNodeAveragesPtr(copy);
    }
    return true;
}

bool PZDataPartVectorResult::SetNumVectors(int n, bool setUndefined)
{
    if (n <= 0)
    {
        SetVectorsPtr(nullptr);
        return true;
    }
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    if (!m_vectors->Alloc(n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    if (setUndefined)
        m_vectors->Fill(PZ_UNDEFINED_VECTOR);
    return true;
}

bool PZDataPartVectorResult::Realloc(int n, bool setNewUndefined)
{
    if (n < 0)
        return false;
    if (n == 0 || !m_vectors)
        return SetNumVectors(n, setNewUndefined);
    const int old = m_vectors->GetCount();
    if (!m_vectors->Resize(n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    if (setNewUndefined)
        for (int i = old; i < n; ++i)
            (*m_vectors)[i] = PZ_UNDEFINED_VECTOR;
    return true;
}

void PZDataPartVectorResult::SetVectorsPtr(PZVectorArray* vectors)
{
    if (vectors == m_vectors)
        return;
    delete m_vectors;
    m_vectors = vectors;
}

bool PZDataPartVectorResult::CopyVectors(const PZVectorArray& vectors)
{
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    *m_vectors = vectors;
    return m_vectors->GetCount() == vectors.GetCount() || (PZ_ALLOC_ERROR(), false);
}

PZVector PZDataPartVectorResult::GetVector(int i) const
{
    return m_vectors && i >= 0 && i < m_vectors->GetCount() ? (*m_vectors)[i] : PZ_UNDEFINED_VECTOR;
}

bool PZDataPartVectorResult::AddVector(const PZVector& v)
{
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    return m_vectors->AddGrow(v) || (PZ_ALLOC_ERROR(), false);
}

bool PZDataPartVectorResult::SetVectorByID(int nodeID, const PZVector& v, const PZDataFEMPart& part)
{
    const int i = part.GetNodes() ? part.GetNodes()->FindIndexOfID(nodeID) : -1;
    if (i < 0)
        return true;
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    return m_vectors->SetGrow(i, v) || (PZ_ALLOC_ERROR(), false);
}

PZVector PZDataPartVectorResult::GetVectorByElementID(int elementID, const PZDataFEMPart& part) const
{
    const int i = part.GetElements() ? part.GetElements()->FindElementByID(elementID) : -1;
    return GetVector(i);
}

bool PZDataPartVectorResult::CopyResultData(const PZDataPartVectorResult& source, int sourceStart, int destStart,
                                            int count)
{
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    if (!source.m_vectors || sourceStart < 0 || destStart < 0 || count < 0 ||
        sourceStart + count > source.m_vectors->GetCount())
        return false;
    return m_vectors->SetValues(*source.m_vectors, count, destStart, sourceStart) || (PZ_ALLOC_ERROR(), false);
}

void PZDataPartVectorResult::SetNodeAveragesPtr(PZVectorArray* averages) { ReplaceOwned(m_nodeAverages, averages); }

PZVectorArray* PZDataPartVectorResult::GetValueArray(int mapping) const
{
    return ArrayForMapping(mapping, m_mapping, m_vectors, m_nodeAverages);
}

PZMinMax PZDataPartVectorResult::GetRange(int mapping) const
{
    return RangeForMapping(mapping, m_mapping, m_range, m_nodeRange);
}

void PZDataPartVectorResult::SetRanges(const PZMinMax& lengthRange, const PZMinMax& nodeAverageRange)
{
    FreezeRanges(m_range, m_nodeRange, m_frozen, lengthRange, nodeAverageRange);
}

void PZDataPartVectorResult::UnfreezeRanges()
{
    m_frozen = false;
    ComputeRanges();
}

void PZDataPartVectorResult::ComputeRanges()
{
    ComputeArrayRanges(m_frozen, m_vectors, m_nodeAverages, m_range, m_nodeRange);
}

bool PZDataPartVectorResult::ComputeNodeAverage(const PZDataFEMPart& part)
{
    // Without vectors the node averages stay as they are.
    return !m_vectors || AverageAtNodes(part, m_mapping, *m_vectors, m_nodeAverages, m_nodeRange);
}

bool PZDataPartVectorResult::CreateInterpolatedResult(const PZDataPartVectorResult& a, const PZDataPartVectorResult& b,
                                                      float t)
{
    m_range.Reset();
    if (!a.m_vectors)
    {
        SetVectorsPtr(nullptr);
        return true;
    }
    PZVectorArray* result = new (std::nothrow) PZVectorArray();
    if (!result || !b.m_vectors || !result->Interpolate(*a.m_vectors, *b.m_vectors, t))
        return delete result, PZ_ALLOC_ERROR(), false;
    SetVectorsPtr(result);
    ComputeRanges();
    return true;
}

bool PZDataPartVectorResult::RemoveItems(bool nodes, const PZIntArray& sortedIndices)
{
    if (!nodes || !m_vectors)
        return true;
    for (int k = sortedIndices.GetCount() - 1; k >= 0; --k)
        if (sortedIndices[k] >= 0 && sortedIndices[k] < m_vectors->GetCount())
            m_vectors->Remove(sortedIndices[k], 1);
    return true;
}

bool PZDataPartVectorResult::InsertItems(bool nodes, int first, int count)
{
    if (!nodes || count <= 0)
        return true;
    if (!m_vectors && !(m_vectors = new (std::nothrow) PZVectorArray()))
        return PZ_ALLOC_ERROR(), false;
    if (first < 0 || first > m_vectors->GetCount())
        return true;
    PZVectorArray inserted;
    if (!inserted.Alloc(count, -1, true))
        return PZ_ALLOC_ERROR(), false;
    inserted.Fill(PZ_UNDEFINED_VECTOR);
    return m_vectors->Insert(first, inserted) || (PZ_ALLOC_ERROR(), false);
}

// ================================================================================================
// Model-wide scalar and vector results

namespace
{
template <class List>
int FirstMapping(const List& parts)
{
    for (int i = 0; i < parts.GetCount(); ++i)
        if (parts.Get(i))
            return parts.Get(i)->GetMapping();
    return MAP_UNDEFINED;
}

template <class List>
bool NodeAveragesOverGeometry(const List& parts, const PZDataFEMGeometry& geometry)
{
    for (int i = 0; i < parts.GetCount() && i < geometry.GetNumParts(); ++i)
        if (parts.Get(i) && geometry.GetPart(i) && !parts.Get(i)->ComputeNodeAverage(*geometry.GetPart(i)))
            return false;
    return true;
}

// Value at a model-wide position g, undefined for positions outside the array.
template <class V> V At(const PZTypedArray<V>& values, int g)
{
    return g >= 0 && g < values.GetCount() ? values[g] : UndefinedOf(V());
}

// Items of a part for a mapping; -1 when the part does not qualify.
int PartItemCount(const PZDataFEMPart* part, int mapping)
{
    if (!part || part->GetNumNodes() < 1)
        return -1;
    const PZDataFEMElements* elements = part->GetElements();
    if (!elements || elements->GetNumElements() < 1)
        return mapping == MAP_NODE && part->GetPartIFS() ? part->GetNumNodes() : -1;
    const bool surfaces = mapping == MAP_SURFACE || mapping == MAP_SURFACE_NODE;
    if (surfaces && !elements->HasNeighbourInformation())
        return -1;
    switch (mapping)
    {
    case MAP_NODE: return part->GetNumNodes();
    case MAP_ELEMENT: return elements->GetNumElements();
    case MAP_ELEMENT_NODE: return elements->GetConnects().GetCount();
    case MAP_SURFACE: return elements->GetNumElementSurfaces(-1);
    case MAP_SURFACE_NODE: return elements->GetNumElementSurfaceNodes(-1);
    default: return -1;
    }
}
} // namespace

PZDataScalarResult::PZDataScalarResult() { SetClassName("PZDataScalarResult"); }

int PZDataScalarResult::GetMapping() const { return FirstMapping(m_parts); }

PZFloatArray* PZDataScalarResult::GetPartValues(int i) const
{
    return m_parts.Get(i) ? m_parts.Get(i)->GetValues() : nullptr;
}

PZFloatArray* PZDataScalarResult::GetPartNodeAverages(int i) const
{
    return m_parts.Get(i) ? m_parts.Get(i)->GetNodeAverages() : nullptr;
}

bool PZDataScalarResult::ComputeNodeAverage(const PZDataFEMGeometry& geometry)
{
    return NodeAveragesOverGeometry(m_parts, geometry);
}

void PZDataScalarResult::ComputeRanges()
{
    m_range.Reset();
    m_nodeRange.Reset();
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataPartScalarResult* part = m_parts.Get(i);
        if (!part)
            continue;
        part->ComputeRanges();
        m_range.Include(part->GetValueRange());
        m_nodeRange.Include(part->GetNodeAverageRange());
    }
}

PZMinMax PZDataScalarResult::GetRange(int mapping) const
{
    if (mapping == GetMapping())
        return m_range;
    return mapping == MAP_NODE ? m_nodeRange : PZMinMax();
}

bool PZDataScalarResult::CreateParts(int mapping, const PZFloatArray& values, const PZDataFEMGeometry& geometry)
{
    m_parts.SetCount(0);
    if (values.IsEmpty() || geometry.GetNumParts() < 1)
        return true;
    for (int i = 0; i < geometry.GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = geometry.GetPart(i);
        const int n = PartItemCount(part, mapping);
        // Node and element values are found through source indices; a part without them has no
        // place in the model-wide array and gets no result.
        const PZSourceIndexView nodeSources(mapping == MAP_NODE && n >= 1 ? part->GetNodes() : nullptr);
        const PZIntArray* elementSources =
            mapping == MAP_ELEMENT && n >= 1 ? part->GetElements()->GetSourceIndices() : nullptr;
        const bool bySource = nodeSources.IsPresent() || elementSources;
        if (n < 1 || ((mapping == MAP_NODE || mapping == MAP_ELEMENT) && !bySource))
        {
            if (m_parts.Add(nullptr) < 0)
                return PZ_ALLOC_ERROR(), false;
            continue;
        }
        PZDataPartScalarResult* result = new (std::nothrow) PZDataPartScalarResult();
        if (!result || !result->SetNumResults(n, true) || m_parts.Add(result) < 0)
        {
            delete result;
            return PZ_ALLOC_ERROR(), false;
        }
        result->SetMapping(mapping);
        float* out = bySource ? result->GetValues()->GetData() : nullptr;
        for (int j = 0; nodeSources.IsPresent() && j < n; ++j)
            out[j] = At(values, nodeSources[j]);
        for (int j = 0; elementSources && j < n; ++j)
            out[j] = At(values, j < elementSources->GetCount() ? (*elementSources)[j] : -1);
    }
    if (mapping == MAP_ELEMENT_NODE || mapping == MAP_SURFACE || mapping == MAP_SURFACE_NODE)
    {
        PZIntArray partOf, localOf;
        if (!geometry.GetGlobalToLocalElementMapping(partOf, localOf))
            return false;
        int a = 0;
        for (int g = 0; g < partOf.GetCount(); ++g)
        {
            const int i = partOf[g], e = localOf[g];
            PZDataPartScalarResult* result = i >= 0 ? m_parts.Get(i) : nullptr;
            if (!result)
                continue;
            const PZDataFEMElements& elements = *geometry.GetPart(i)->GetElements();
            const PZElementType type = elements.GetElementType(e);
            int p = 0, d = 0;
            ElementEntries(elements, e, mapping, p, d);
            if (mapping == MAP_SURFACE)
                d = Info(type).numSurfaces;
            else if (mapping == MAP_SURFACE_NODE)
                d = PZGetElementTypeNumSurfaceNodes(type);
            PZFloatArray& out = *result->GetValues();
            for (int k = 0; k < d; ++k)
                if (p + k >= 0 && p + k < out.GetCount())
                    out[p + k] = a + k < values.GetCount() ? values[a + k] : PZ_UNDEFINED_FLOAT;
            a += d;
        }
    }
    ComputeRanges();
    return true;
}

PZDataVectorResult::PZDataVectorResult() { SetClassName("PZDataVectorResult"); }

int PZDataVectorResult::GetMapping() const { return FirstMapping(m_parts); }

PZVectorArray* PZDataVectorResult::GetPartVectors(int i) const
{
    return m_parts.Get(i) ? m_parts.Get(i)->GetVectors() : nullptr;
}

PZVectorArray* PZDataVectorResult::GetPartNodeAverages(int i) const
{
    return m_parts.Get(i) ? m_parts.Get(i)->GetNodeAverages() : nullptr;
}

bool PZDataVectorResult::ComputeNodeAverage(const PZDataFEMGeometry& geometry)
{
    return NodeAveragesOverGeometry(m_parts, geometry);
}

void PZDataVectorResult::ComputeRanges()
{
    m_range.Reset();
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataPartVectorResult* part = m_parts.Get(i);
        if (!part)
            continue;
        part->ComputeRanges();
        m_range.Include(part->GetLengthRange());
    }
}

bool PZDataVectorResult::CreateParts(const PZVectorArray& vectors, const PZDataFEMGeometry& geometry)
{
    if (vectors.IsEmpty() || geometry.GetNumParts() < 1)
        return true;
    m_parts.SetCount(0);
    for (int i = 0; i < geometry.GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = geometry.GetPart(i);
        const int n = part ? part->GetNumNodes() : 0;
        const PZSourceIndexView sources(n >= 1 ? part->GetNodes() : nullptr);
        if (!sources.IsPresent())
        {
            if (m_parts.Add(nullptr) < 0)
                return PZ_ALLOC_ERROR(), false;
            continue;
        }
        PZDataPartVectorResult* result = new (std::nothrow) PZDataPartVectorResult();
        if (!result || !result->SetNumVectors(n, true) || m_parts.Add(result) < 0)
        {
            delete result;
            return PZ_ALLOC_ERROR(), false;
        }
        PZVector* out = result->GetVectors()->GetData();
        for (int j = 0; j < n; ++j)
            out[j] = At(vectors, sources[j]);
    }
    ComputeRanges();
    return true;
}

// ================================================================================================
// Displacements

PZDataPartDisplacements::PZDataPartDisplacements() { SetClassName("PZDataPartDisplacements"); }

PZDataPartDisplacements::~PZDataPartDisplacements()
{
    PZRefCountClass::Release(m_nodes);
    delete m_unscaled;
    delete m_stored;
}

void PZDataPartDisplacements::SetDisplacedNodes(PZNodes* nodes)
{
    if (nodes == m_nodes)
        return;
    PZRefCountClass::Release(m_nodes);
    m_nodes = nodes;
    PZRefCountClass::AddRef(m_nodes);
    delete m_unscaled;
    m_unscaled = nullptr;
    SetStoredDisplacements(nullptr);
}

void PZDataPartDisplacements::SetStoredDisplacements(PZVectorArray* displacements)
{
    if (displacements != m_stored)
        delete m_stored;
    m_stored = displacements;
}

bool PZDataPartDisplacements::Copy(const PZDataPartDisplacements& other)
{
    m_scale = other.m_scale;
    m_range = other.m_range;
    SetDisplacedNodes(nullptr);
    if (other.m_unscaled && !(m_unscaled = new (std::nothrow) PZVectorArray(*other.m_unscaled)))
        return false;
    if (other.m_stored && !(m_stored = new (std::nothrow) PZVectorArray(*other.m_stored)))
        return false;
    if (!other.m_nodes)
        return true;
    PZNodes* copy = new (std::nothrow) PZNodes(false, false);
    if (!copy || !copy->CopyCoordinates(other.m_nodes->GetCoordinates()))
        return delete copy, false;
    m_nodes = copy;
    m_nodes->AddRef();
    return true;
}

void PZDataPartDisplacements::ComputeRange(const PZNodes* positions)
{
    if (!m_nodes || !positions)
        return;
    m_range.Reset();
    const int n = std::min(m_nodes->GetNumNodes(), positions->GetNumNodes());
    for (int j = 0; j < n; ++j)
    {
        const PZVector d = m_nodes->GetPosition(j) - positions->GetPosition(j);
        m_range.Include(d.x * d.x + d.y * d.y + d.z * d.z, j);
    }
    if (m_range.IsValid() && m_range.min >= 0.0f)
    {
        m_range.min = std::sqrt(m_range.min);
        m_range.max = std::sqrt(m_range.max);
    }
    else
        m_range.SetZero();
}

void PZDataPartDisplacements::ApplyScaleFactor(float s, const PZNodes* positions, const PZDataPartVectorResult* vectors)
{
    if (!m_nodes || !positions)
        return;
    PZVectorArray& p = m_nodes->EditCoordinates();
    const PZVectorArray& x = positions->GetCoordinates();
    const int n = std::min(p.GetCount(), x.GetCount());
    if (vectors)
    {
        for (int j = 0; j < n && j < vectors->GetNumVectors(); ++j)
        {
            const PZVector v = vectors->GetVector(j);
            if (Defined(v))
                p[j] = x[j] + v * s;
        }
    }
    else if (m_stored)
    {
        // The stored displacements rescale exactly: no digits lost to the positions.
        for (int j = 0; j < n && j < m_stored->GetCount(); ++j)
            if (Defined((*m_stored)[j]))
                p[j] = x[j] + (*m_stored)[j] * s;
    }
    else
    {
        const float d = m_scale;
        if (PZIsZero(d) && !m_unscaled)
            return;
        if (!PZIsZero(d) && PZFloatEqual(d, s))
            return;
        if (PZIsZero(d))
        {
            // Back from factor 0: the displacements kept when the factor went to 0.
            for (int j = 0; j < n && j < m_unscaled->GetCount(); ++j)
                p[j] = x[j] + (*m_unscaled)[j] * s;
        }
        else if (PZIsZero(s))
        {
            // Going to 0 would lose the displacements; keep them at factor 1 for a later factor.
            PZVectorArray* kept = new (std::nothrow) PZVectorArray();
            if (!kept || !kept->Alloc(n, -1, true))
            {
                delete kept;
                PZ_ALLOC_ERROR();
                return;
            }
            for (int j = 0; j < n; ++j)
            {
                (*kept)[j] = (p[j] - x[j]) * (1.0f / d);
                p[j] = x[j];
            }
            delete m_unscaled;
            m_unscaled = kept;
        }
        else
        {
            const float ratio = s / d;
            for (int j = 0; j < n; ++j)
                p[j] = x[j] + (p[j] - x[j]) * ratio;
        }
    }
    if (vectors || !PZIsZero(s))
    {
        delete m_unscaled;
        m_unscaled = nullptr;
    }
    m_scale = s;
    m_nodes->ComputeBoundingBox();
}

PZDataDisplacements::PZDataDisplacements() { SetClassName("PZDataDisplacements"); }

void PZDataDisplacements::ComputeRange(const PZDataFEMGeometry& geometry, bool recomputeParts)
{
    m_range.Reset();
    for (int i = 0; i < m_parts.GetCount() && i < geometry.GetNumParts(); ++i)
    {
        PZDataPartDisplacements* part = m_parts.Get(i);
        const PZDataFEMPart* fem = geometry.GetPart(i);
        if (!part || !fem || !fem->GetNodes())
            continue;
        if (recomputeParts)
            part->ComputeRange(fem->GetNodes());
        m_range.Include(part->GetRange());
    }
}

bool PZDataDisplacements::GetBoundingBox(PZBoundingBox& out) const
{
    bool found = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZNodes* nodes = PZDataPartDisplacements::GetDisplacedNodes(m_parts.Get(i));
        const PZBoundingBox* box = nodes ? nodes->GetBoundingBox() : nullptr;
        if (!box)
            continue;
        if (!found)
            out = *box;
        else
            out.Include(*box);
        found = true;
    }
    return found;
}

void PZDataDisplacements::ApplyScaleFactor(float s, const PZDataFEMGeometry& geometry, const PZDataVectorResult* vectors)
{
    for (int i = 0; i < m_parts.GetCount() && i < geometry.GetNumParts(); ++i)
        if (m_parts.Get(i) && geometry.GetPart(i))
            m_parts.Get(i)->ApplyScaleFactor(s, geometry.GetPart(i)->GetNodes(), vectors ? vectors->GetPartResult(i) : nullptr);
}

bool PZDataDisplacements::CreateParts(const PZNodes& positions, const PZDataFEMGeometry& geometry)
{
    m_parts.SetCount(0);
    if (positions.GetNumNodes() < 1 || geometry.GetNumParts() < 1)
        return true;
    for (int i = 0; i < geometry.GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = geometry.GetPart(i);
        const int n = part ? part->GetNumNodes() : 0;
        const PZSourceIndexView sources(n >= 1 ? part->GetNodes() : nullptr);
        // A part without source indices has no place in the model-wide positions.
        if (!sources.IsPresent())
        {
            if (m_parts.Add(nullptr) < 0)
                return PZ_ALLOC_ERROR(), false;
            continue;
        }
        PZDataPartDisplacements* part_d = new (std::nothrow) PZDataPartDisplacements();
        PZNodes* nodes = new (std::nothrow) PZNodes(false, false);
        if (!part_d || !nodes || !nodes->SetNumNodes(n))
        {
            delete part_d;
            delete nodes;
            return PZ_ALLOC_ERROR(), false;
        }
        PZVectorArray& out = nodes->EditCoordinates();
        for (int j = 0; j < n; ++j)
        {
            // A source outside the positions keeps the node where it is.
            const int g = sources[j];
            out[j] = g >= 0 && g < positions.GetNumNodes() ? positions.GetPosition(g) : part->GetNodes()->GetPosition(j);
        }
        nodes->SetBoundingBoxOutOfDate();
        part_d->SetDisplacedNodes(nodes);
        if (m_parts.Add(part_d) < 0)
        {
            delete part_d;
            return PZ_ALLOC_ERROR(), false;
        }
    }
    ComputeRange(geometry, true);
    return true;
}

// ================================================================================================
// Transformations and visibility

struct PZDataTransformations::SeveralMatrices
{
    std::vector<PZMatrix4> matrices;
};

// The layout the header promises (the Itanium ABI places the first members in the base's tail
// padding).
static_assert(sizeof(PZDataTransformations) <= 104, "one transformation matrix within a 112-byte heap chunk");

PZDataTransformations::PZDataTransformations() { SetClassName("PZDataTransformations"); }

PZDataTransformations::~PZDataTransformations()
{
    if (m_kind == kSeveral)
        delete m_several;
}

int PZDataTransformations::GetNumMatrices() const
{
    return m_kind == kSeveral ? int(m_several->matrices.size()) : m_kind == kOne ? 1 : 0;
}

bool PZDataTransformations::SetNumMatrices(int n)
{
    n = std::max(n, 0);
    if (n == GetNumMatrices())
        return true;
    SeveralMatrices* several = nullptr;
    if (n > 1)
    {
        several = new (std::nothrow) SeveralMatrices;
        try
        {
            if (several)
                several->matrices.resize(size_t(n));
        }
        catch (const std::bad_alloc&)
        {
            delete several;
            several = nullptr;
        }
        if (!several)
            return false;
    }
    if (m_kind == kSeveral)
        delete m_several;
    if (several)
    {
        m_several = several;
        m_kind = kSeveral;
    }
    else
    {
        m_one = PZMatrix4();
        m_kind = n == 1 ? kOne : kNone;
    }
    return true;
}

PZMatrix4* PZDataTransformations::At(int i) { return m_kind == kSeveral ? &m_several->matrices[size_t(i)] : &m_one; }

const PZMatrix4* PZDataTransformations::GetMatrix(int i) const
{
    return i >= 0 && i < GetNumMatrices() ? const_cast<PZDataTransformations*>(this)->At(i) : nullptr;
}

bool PZDataTransformations::SetMatrix(int i, const float* values)
{
    if (i < 0 || i >= GetNumMatrices() || !values)
        return false;
    std::copy(values, values + 16, At(i)->m);
    return true;
}

PZDataPartVisibilityResult::PZDataPartVisibilityResult() : m_flags(new PZUbyteArray())
{
    SetClassName("PZDataPartVisibilityResult");
}

PZDataPartVisibilityResult::~PZDataPartVisibilityResult() { delete m_flags; }

void PZDataPartVisibilityResult::SetVisibilityPtr(PZUbyteArray* flags)
{
    if (flags == m_flags)
        return;
    if (!flags)
    {
        m_flags->SetCount(0);
        return;
    }
    delete m_flags;
    m_flags = flags;
}

PZDataVisibilityResult::PZDataVisibilityResult() { SetClassName("PZDataVisibilityResult"); }

// ================================================================================================
// Tensors

PZDataPartTensorResult::PZDataPartTensorResult() : m_components(new PZFloatArray())
{
    SetClassName("PZDataPartTensorResult");
}

PZDataPartTensorResult::~PZDataPartTensorResult() { delete m_components; }

void PZDataPartTensorResult::SetValuesPtr(PZFloatArray* components)
{
    if (components == m_components)
        return;
    if (!components)
    {
        m_components->SetCount(0);
        return;
    }
    delete m_components;
    m_components = components;
}

void PZDataPartTensorResult::ComputeComponentRanges()
{
    const int n = GetNumItems();
    const float* c = m_components->GetData();
    for (int k = 0; k < 6; ++k)
    {
        m_componentRanges[k].Reset();
        for (int i = 0; i < n; ++i)
            m_componentRanges[k].Include(c[6 * i + k], i);
    }
}

void PZDataPartTensorResult::ComputePrincipalRanges()
{
    for (PZMinMax& r : m_principalRanges)
        r.Reset();
    for (int i = 0; i < m_principalValues.GetCount(); ++i)
    {
        const PZVector& v = m_principalValues[i];
        m_principalRanges[0].Include(v.x, i);
        m_principalRanges[1].Include(v.y, i);
        m_principalRanges[2].Include(v.z, i);
    }
}

bool PZDataPartTensorResult::ComputePrincipalValues()
{
    const int n = GetNumItems();
    if (!m_principalValues.Alloc(n, -1, true))
        return false;
    for (PZVectorArray& d : m_directions)
        if (!d.Alloc(n, -1, true))
            return false;
    const float* c = m_components->GetData();
    for (int i = 0; i < n; ++i)
    {
        PZVector values, directions[3];
        if (PZIsUndefined(PZPrincipalValues(c + 6 * i, 6, 0, &values, directions)))
        {
            // An undefined component leaves the item without principal values.
            values = directions[0] = directions[1] = directions[2] = PZ_UNDEFINED_VECTOR;
        }
        m_principalValues[i] = values;
        for (int k = 0; k < 3; ++k)
            m_directions[k][i] = directions[k];
    }
    return true;
}

bool PZDataPartTensorResult::ComputePrincipalMatrices()
{
    const int n = m_directions[0].GetCount();
    if (n <= 0)
        return true;
    if (!m_matrices.Alloc(n, -1, true))
        return false;
    const PZVector ex(1.0f, 0.0f, 0.0f), ey(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        if (PZIsUndefinedVector(m_directions[0][i]))
        {
            m_matrices[i] = PZ_MATRIX_UNDEFINED;
            continue;
        }
        PZAlignFrames(ex, ey, m_directions[0][i], m_directions[1][i], nullptr, nullptr, &m_matrices[i]);
    }
    return true;
}

PZDataTensorResult::PZDataTensorResult() { SetClassName("PZDataTensorResult"); }

int PZDataTensorResult::GetMapping() const { return FirstMapping(m_parts); }

void PZDataTensorResult::ComputeComponentRanges()
{
    for (int k = 0; k < 6; ++k)
        m_componentRanges[k].Reset();
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataPartTensorResult* part = m_parts.Get(i);
        if (!part)
            continue;
        part->ComputeComponentRanges();
        for (int k = 0; k < 6; ++k)
            m_componentRanges[k].Include(part->GetComponentRange(k));
    }
}

void PZDataTensorResult::ComputePrincipalRanges()
{
    for (int k = 0; k < 3; ++k)
        m_principalRanges[k].Reset();
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataPartTensorResult* part = m_parts.Get(i);
        if (!part)
            continue;
        part->ComputePrincipalRanges();
        for (int k = 0; k < 3; ++k)
            m_principalRanges[k].Include(part->GetPrincipalRange(k));
    }
}

bool PZDataTensorResult::ComputePrincipalValues()
{
    // Null entries are parts without tensors: skipped rather than dereferenced.
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts.Get(i) && !m_parts.Get(i)->ComputePrincipalValues())
            return false;
    return true;
}

bool PZDataTensorResult::ComputePrincipalMatrices()
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts.Get(i) && !m_parts.Get(i)->ComputePrincipalMatrices())
            return false;
    return true;
}
