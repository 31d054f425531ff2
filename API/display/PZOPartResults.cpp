#include "API/display/PZOPartResults.h"

#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
// Positions handed to the legend per call: big enough to amortise the call, small enough for
// the stack.
constexpr int kChunk = 1024;
// How many polygons ahead the gathers fetch their scattered element data.
constexpr int kAhead = 32;

// Replaces a reference-counted pointer: nothing for the same object, else release and AddRef.
template <class T>
void Hold(T*& slot, T* object)
{
    if (slot == object)
        return;
    PZRefCountClass::Release(slot);
    slot = object;
    PZRefCountClass::AddRef(slot);
}

// The first position of node among the n element nodes, -1 when absent.
inline int FindNode(const int* nodes, int n, int node)
{
    for (int e = 0; e < n; ++e)
        if (nodes[e] == node)
            return e;
    return -1;
}

bool SizeArray(PZushort*& array, int& count, int n, const char* function)
{
    if (n != count)
    {
        PZFree(array);
        array = nullptr;
        count = 0;
    }
    if (n < 1)
        return true;
    if (!array)
    {
        array = static_cast<PZushort*>(PZMalloc(size_t(n) * sizeof(PZushort)));
        if (!array)
            return PZAllocError(function, __FILE_NAME__, __LINE__);
    }
    count = n;
    return true;
}

// The element of polygon i when it lies inside the element set, else -1.
inline int ElementOf(const PZPartIFS& partIFS, int i, int numElements)
{
    const int el = partIFS.GetPolygonElementIndex(i);
    return el >= 0 && el < numElements ? el : -1;
}

// The first face number of element el, -1 without face numbering.
inline int FirstFace(const PZDataFEMElements& elements, int el)
{
    return elements.HasNeighbourInformation() ? elements.GetNeighbourStartIndex(el) : -1;
}

// Replaces the held data by the interpolation of a and b at t (none unless both exist). a or b
// may be the held data: both are kept alive while the slot changes.
template <class Data>
bool HoldInterpolation(Data*& held, Data* a, Data* b, float t, const char* function)
{
    PZRefCountClass::AddRef(a);
    PZRefCountClass::AddRef(b);
    Hold(held, static_cast<Data*>(nullptr));
    bool ok = true;
    if (a && b)
    {
        Data* result = new (std::nothrow) Data();
        if (!result)
            ok = PZAllocError(function, __FILE_NAME__, __LINE__);
        else if (!result->CreateInterpolatedResult(*a, *b, t))
        {
            delete result;
            ok = false;
        }
        else
            Hold(held, result);
    }
    PZRefCountClass::Release(a);
    PZRefCountClass::Release(b);
    return ok;
}
}  // namespace

// ================================================================ what every result holds

template <class Data>
PZPartResultOf<Data>::~PZPartResultOf()
{
    PZRefCountClass::Release(m_dataResult);
}

template <class Data>
void PZPartResultOf<Data>::SetDataResult(Data* result)
{
    Hold(m_dataResult, result);
}

template <class Data>
int PZPartResultOf<Data>::GetMapping() const
{
    return m_dataResult ? m_dataResult->GetMapping() : MAP_UNDEFINED;
}

template class PZPartResultOf<PZDataPartScalarResult>;
template class PZPartResultOf<PZDataPartVectorResult>;
// Element results have no mapping.
template PZPartResultOf<PZDataPartElementResult>::~PZPartResultOf();
template void PZPartResultOf<PZDataPartElementResult>::SetDataResult(PZDataPartElementResult*);

// ================================================================ scalar results

PZPartScalarResult::PZPartScalarResult()
{
    SetClassName("PZPartScalarResult");
}

PZPartScalarResult::~PZPartScalarResult()
{
    FreeElementNodePositions();
    FreeColorIndices();
    FreeNodeAverageColorIndices();
}

const PZushort* PZPartScalarResult::GetNodeColorIndices() const
{
    if (m_nodeAverageIndices)
        return m_nodeAverageIndices;
    return GetMapping() == MAP_NODE ? m_colorIndices : nullptr;
}

const PZushort* PZPartScalarResult::GetColorIndicesForMapping(int mapping) const
{
    if (mapping == GetMapping())
        return m_colorIndices;
    return mapping == MAP_NODE ? m_nodeAverageIndices : nullptr;
}

void PZPartScalarResult::FreeColorIndices()
{
    PZFree(m_colorIndices);
    m_colorIndices = nullptr;
    m_numColorIndices = 0;
}

void PZPartScalarResult::FreeNodeAverageColorIndices()
{
    PZFree(m_nodeAverageIndices);
    m_nodeAverageIndices = nullptr;
    m_numNodeAverageIndices = 0;
}

bool PZPartScalarResult::FailFree(bool result)
{
    if (!result)
        FreeColorIndices();
    return result;
}

bool PZPartScalarResult::Size(int n, const char* function)
{
    return SizeArray(m_colorIndices, m_numColorIndices, n, function);
}

bool PZPartScalarResult::SetNumResultColorIndices(int n, bool zero)
{
    if (!SizeArray(m_colorIndices, m_numColorIndices, n, "PZPartScalarResult::SetNumResultColorIndices()"))
        return false;
    if (zero && m_colorIndices)
        std::fill(m_colorIndices, m_colorIndices + m_numColorIndices, PZushort(0));
    return true;
}

bool PZPartScalarResult::SetNumNodeAverageResultColorIndices(int n, bool zero)
{
    if (!SizeArray(m_nodeAverageIndices, m_numNodeAverageIndices, n,
                   "PZPartScalarResult::SetNumNodeAverageResultColorIndices()"))
        return false;
    if (zero && m_nodeAverageIndices)
        std::fill(m_nodeAverageIndices, m_nodeAverageIndices + m_numNodeAverageIndices, PZushort(0));
    return true;
}

// Values taken in order: index i is the colour of value i (0 past the values).
bool PZPartScalarResult::MapValues(const PZColorLegend& legend, int n, const char* function)
{
    if (!Size(n, function))
        return false;
    const PZFloatArray& values = *m_dataResult->GetValues();
    legend.ComputeColorIndices(values.GetData(), values.GetCount(), nullptr, m_numColorIndices, m_colorIndices);
    return true;
}

// Values gathered through positions: fill(i, out) writes polygon i's positions (-1 for none)
// and answers how many. A face set whose counts do not add up to n leaves the rest at 0.
template <class Fill>
bool PZPartScalarResult::MapGathered(const PZColorLegend& legend, int n, int numValues, int numPolygons,
                                     const char* function, Fill fill)
{
    if (!Size(n, function))
        return false;
    if (n < 1)
        return true;
    const float* values = m_dataResult->GetValues()->GetData();
    int buffer[kChunk + 256];
    int pending = 0, written = 0;
    const auto flush = [&] {
        legend.ComputeColorIndices(values, numValues, buffer, pending, m_colorIndices + written);
        written += pending;
        pending = 0;
    };
    for (int i = 0; i < numPolygons; ++i)
    {
        pending += fill(i, buffer + pending);
        if (written + pending > n)
        {
            pending = n - written;
            break;
        }
        if (pending >= kChunk)
            flush();
    }
    flush();
    std::fill(m_colorIndices + written, m_colorIndices + n, PZushort(0));
    return true;
}

bool PZPartScalarResult::UpdateFringeColors(const PZColorLegend& legend, const PZPartIFS* partIFS,
                                            const PZDataFEMElements* elements, int numNodes)
{
    if (!m_dataResult || !m_dataResult->GetValues())
        return FailFree(false);
    if (!partIFS)
        return false;
    const bool needsMap = GetMapping() >= MAP_ELEMENT && GetMapping() <= MAP_SURFACE_NODE;
    if (needsMap && !partIFS->GetPolygonElementMap())
        return FailFree(false);
    const bool needsElements = GetMapping() >= MAP_ELEMENT_NODE && GetMapping() <= MAP_SURFACE_NODE;
    if (needsElements && !elements)
        return FailFree(false);
    if (GetMapping() != MAP_ELEMENT_NODE)
        FreeElementNodePositions();
    switch (GetMapping())
    {
    case MAP_NODE: return UpdateNodeFringeColors(legend, numNodes);
    case MAP_ELEMENT: return UpdateElementFringeColors(legend, *partIFS, elements);
    case MAP_ELEMENT_NODE: return UpdateElementNodeFringeColors(legend, *partIFS, *elements);
    case MAP_SURFACE: return UpdateElementSurfaceFringeColors(legend, *partIFS, *elements);
    case MAP_SURFACE_NODE: return UpdateElementSurfaceNodeFringeColors(legend, *partIFS, *elements);
    case MAP_POLYGON: return UpdatePolygonFringeColors(legend, partIFS->GetNumPolygons());
    case MAP_POLYGON_NODE: return UpdatePolygonNodeFringeColors(legend, partIFS->GetNumConnects());
    default: return false;
    }
}

bool PZPartScalarResult::UpdateNodeAverageResultColors(const PZColorLegend& legend, int numNodes)
{
    const PZFloatArray* averages = m_dataResult ? m_dataResult->GetNodeAverages() : nullptr;
    if (!averages)
    {
        FreeNodeAverageColorIndices();
        return false;
    }
    if (!SizeArray(m_nodeAverageIndices, m_numNodeAverageIndices, numNodes,
                   "PZPartScalarResult::UpdateNodeAverageResultColors()"))
        return false;
    legend.ComputeColorIndices(averages->GetData(), averages->GetCount(), nullptr, m_numNodeAverageIndices,
                               m_nodeAverageIndices);
    return true;
}

bool PZPartScalarResult::UpdateNodeFringeColors(const PZColorLegend& legend, int numNodes)
{
    if (!m_dataResult)
        return FailFree(false);
    return MapValues(legend, numNodes, "PZPartScalarResult::UpdateNodeFringeColors()");
}

bool PZPartScalarResult::UpdatePolygonFringeColors(const PZColorLegend& legend, int numPolygons)
{
    if (!m_dataResult)
        return FailFree(false);
    return MapValues(legend, numPolygons, "PZPartScalarResult::UpdatePolygonFringeColors()");
}

bool PZPartScalarResult::UpdatePolygonNodeFringeColors(const PZColorLegend& legend, int numConnects)
{
    if (!m_dataResult)
        return FailFree(false);
    return MapValues(legend, numConnects, "PZPartScalarResult::UpdatePolygonNodeFringeColors)");
}

bool PZPartScalarResult::UpdateElementFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                                   const PZDataFEMElements* elements)
{
    static const char* kFunction = "PZPartScalarResult::UpdateElementFringeColors()";
    const PZIntArray* map = partIFS.GetPolygonElementMap();
    if (!m_dataResult || !map)
        return FailFree(false);
    if (!Size(partIFS.GetNumPolygons(), kFunction))
        return false;
    // An element index past the element set reads no value, even when the values run longer.
    int numValues = m_dataResult->GetValues()->GetCount();
    if (elements)
        numValues = std::min(numValues, elements->GetNumElements());
    const int n = std::min(m_numColorIndices, map->GetCount());
    legend.ComputeColorIndices(m_dataResult->GetValues()->GetData(), numValues, map->GetData(), n, m_colorIndices);
    std::fill(m_colorIndices + n, m_colorIndices + m_numColorIndices, PZushort(0));
    return true;
}

void PZPartScalarResult::FreeElementNodePositions()
{
    PZFree(m_elementNodePositions);
    m_elementNodePositions = nullptr;
    m_numElementNodePositions = 0;
}

PZPartScalarResult::ElementNodeSource PZPartScalarResult::SourceOf(const PZPartIFS& partIFS,
                                                                   const PZDataFEMElements& elements)
{
    const PZIFS& ifs = *partIFS.GetIFS();
    ElementNodeSource source;
    source.partIFS = &partIFS;
    source.ifs = &ifs;
    source.serialNumber = partIFS.GetSerialNumber();
    source.editCount = partIFS.GetEditCount();
    source.connects = ifs.GetConnects().GetData();
    source.numConnects = ifs.GetNumConnects();
    source.numPolygons = ifs.GetNumPolygons();
    source.offsets = ifs.GetPolygonOffsets() ? ifs.GetPolygonOffsets()->GetData() : nullptr;
    source.nodeCounts = ifs.GetNodeCounts();
    source.uniformNodeCount = ifs.GetUniformNodeCount();
    source.elementMap = ifs.GetPolygonElementMap() ? ifs.GetPolygonElementMap()->GetData() : nullptr;
    source.elementFaces = ifs.GetElementFaces();
    source.elements = &elements;
    source.numElements = elements.GetNumElements();
    source.elementConnects = elements.GetConnects().GetData();
    source.numElementConnects = elements.GetConnects().GetCount();
    source.elementStarts = elements.GetElementStarts().GetData();
    source.elementTypes = elements.GetElementTypeArray();
    return source;
}

// Each polygon node is looked up among its element's nodes (first occurrence); the element-node
// values are stored in element-connectivity order, so its value lies at the element's first
// position plus the node's place.
bool PZPartScalarResult::BuildElementNodePositions(const PZPartIFS& partIFS, const PZDataFEMElements& elements)
{
    FreeElementNodePositions();
    const int n = partIFS.GetNumConnects();
    if (n < 1)
        return true;
    m_elementNodePositions = static_cast<int*>(PZMalloc(size_t(n) * sizeof(int)));
    if (!m_elementNodePositions)
        return false;
    m_numElementNodePositions = n;
    const int numElements = elements.GetNumElements();
    const int* connects = partIFS.GetConnects().GetData();
    const PZIFS& ifs = *partIFS.GetIFS();
    const int numPolygons = partIFS.GetNumPolygons();
    const int* starts = elements.GetElementStarts().GetData();
    const int* elementConnects = elements.GetConnects().GetData();
    int written = 0;
    for (int i = 0; i < numPolygons && written < n; ++i)
    {
        // The elements of a surface lie scattered through the model: fetch the element start
        // and its nodes a few polygons ahead so the misses overlap.
        if (i + 2 * kAhead < numPolygons)
        {
            const int far = ElementOf(partIFS, i + 2 * kAhead, numElements);
            if (far >= 0)
                __builtin_prefetch(starts + far);
            const int near = ElementOf(partIFS, i + kAhead, numElements);
            if (near >= 0)
                __builtin_prefetch(elementConnects + starts[near]);
        }
        // A face set whose counts run past its connectivity is read only as far as it reaches.
        const int count = std::min(ifs.GetNodeCount(i), n - written);
        int* out = m_elementNodePositions + written;
        written += count;
        const int* polygon = connects + ifs.GetPolygonOffset(i);
        const int el = ElementOf(partIFS, i, numElements);
        if (el < 0 || !PZIsValidElementType(elements.GetElementType(el)))
        {
            std::fill(out, out + count, -1);
            continue;
        }
        const int start = starts[el];
        const int* nodes = elementConnects + start;
        const PZElementTypeInfo& info = PZGetElementTypeInfo(elements.GetElementType(el));
        const int numNodes = info.numNodes;
        // A polygon that is an element face usually lists the face's local nodes in order: try
        // that position before searching.
        const int face = partIFS.GetPolygonElementFace(i);
        const bool faceInOrder =
            face < info.numSurfaces && info.surfaces && info.surfaces[face].numNodes == ifs.GetNodeCount(i);
        const PZubyte* hint = faceInOrder ? info.surfaces[face].nodes : nullptr;
        for (int k = 0; k < count; ++k)
        {
            const int e = hint && nodes[hint[k]] == polygon[k] ? hint[k] : FindNode(nodes, numNodes, polygon[k]);
            out[k] = e < 0 ? -1 : start + e;
        }
    }
    std::fill(m_elementNodePositions + written, m_elementNodePositions + n, -1);
    return true;
}

bool PZPartScalarResult::UpdateElementNodeFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                                       const PZDataFEMElements& elements)
{
    static const char* kFunction = "PZPartScalarResult::UpdateElementNodeFringeColors()";
    if (!m_dataResult || !partIFS.GetPolygonElementMap())
        return FailFree(false);
    const ElementNodeSource source = SourceOf(partIFS, elements);
    const bool kept = m_elementNodePositions && source == m_elementNodeSource &&
                      partIFS.GetNumConnects() == m_numElementNodePositions;
    if (!kept)
    {
        if (!BuildElementNodePositions(partIFS, elements))
        {
            FreeColorIndices();
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        }
        m_elementNodeSource = source;
    }
    const int n = partIFS.GetNumConnects();
    if (!Size(n, kFunction))
        return false;
    // The values are gathered chunk by chunk, fetched well ahead (a surface's elements lie
    // scattered through the values), then mapped as one run. A position without a value reads
    // the undefined value, which maps to index 0.
    const float* values = m_dataResult->GetValues()->GetData();
    const unsigned numValues = unsigned(m_dataResult->GetValues()->GetCount());
    constexpr int kGatherAhead = 128;
    float gathered[kChunk];
    for (int first = 0; numValues > 0 && first < n; first += kChunk)
    {
        const int count = std::min(kChunk, n - first);
        const int* positions = m_elementNodePositions + first;
        // Neighbouring entries (the nodes of one polygon) mostly share a cache line: one fetch
        // for every few entries is enough.
        for (int k = 0; k < count && first + k + kGatherAhead < n; k += 4)
            if (unsigned(positions[k + kGatherAhead]) < numValues)
                __builtin_prefetch(values + positions[k + kGatherAhead]);
        for (int k = 0; k < count; ++k)
        {
            const int p = positions[k];
            const bool valid = unsigned(p) < numValues;
            const float v = values[valid ? p : 0];
            gathered[k] = valid ? v : PZ_UNDEFINED_FLOAT;
        }
        legend.ComputeColorIndices(gathered, count, nullptr, count, m_colorIndices + first);
    }
    if (numValues == 0)
        std::fill(m_colorIndices, m_colorIndices + n, PZushort(0));
    return true;
}

bool PZPartScalarResult::UpdateElementSurfaceFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                                          const PZDataFEMElements& elements)
{
    if (!m_dataResult || !partIFS.GetPolygonElementMap())
        return FailFree(false);
    const int numElements = elements.GetNumElements();
    const auto fill = [&](int i, int* out) {
        const int el = ElementOf(partIFS, i, numElements);
        const int face = partIFS.GetPolygonElementFace(i);
        const int first = el < 0 || face == PZ_NO_SURFACE ? -1 : FirstFace(elements, el);
        *out = first < 0 ? -1 : first + face;
        return 1;
    };
    return MapGathered(legend, partIFS.GetNumPolygons(), m_dataResult->GetValues()->GetCount(),
                       partIFS.GetNumPolygons(), "PZPartScalarResult::UpdateElementSurfaceFringeColors()", fill);
}

bool PZPartScalarResult::UpdateElementSurfaceNodeFringeColors(const PZColorLegend& legend,
                                                              const PZPartIFS& partIFS,
                                                              const PZDataFEMElements& elements)
{
    static const char* kFunction = "PZPartScalarResult::UpdateElementSurfaceNodeFringeColors()";
    if (!m_dataResult || !partIFS.GetPolygonElementMap())
        return FailFree(false);
    PZIntArray starts;
    if (!elements.ComputeElementSurfaceNodeStartArray(starts))
        return FailFree(PZAllocError(kFunction, __FILE_NAME__, __LINE__));
    const int numElements = elements.GetNumElements();
    const int* connects = partIFS.GetConnects().GetData();
    const PZIFS& ifs = *partIFS.GetIFS();
    const auto fill = [&](int i, int* out) {
        const int count = ifs.GetNodeCount(i);
        std::fill(out, out + count, -1);
        const int el = ElementOf(partIFS, i, numElements);
        const int face = partIFS.GetPolygonElementFace(i);
        // A face without numbering (first face -1) has no values, as for per-face results.
        const int first = el < 0 || face == PZ_NO_SURFACE ? -1 : FirstFace(elements, el);
        if (first < 0 || first + face >= starts.GetCount())
            return count;
        if (!PZIsValidElementType(elements.GetElementType(el)))
            return count;
        const PZElementTypeInfo& info = PZGetElementTypeInfo(elements.GetElementType(el));
        if (!info.surfaces || face >= info.numSurfaces)
            return count;
        const PZElementSurfaceInfo& surface = info.surfaces[face];
        const int base = starts[first + face];
        const int* polygon = connects + ifs.GetPolygonOffset(i);
        const int* nodes = elements.GetElementNodes(el);
        const int numNodes = elements.GetNumElementNodes(el);
        for (int k = 0; k < count; ++k)
        {
            const int g = FindNode(nodes, numNodes, polygon[k]);
            for (int m = 0; g >= 0 && m < surface.numNodes; ++m)
                if (surface.nodes[m] == g)
                {
                    out[k] = base + m;
                    break;
                }
        }
        return count;
    };
    return MapGathered(legend, partIFS.GetNumConnects(), m_dataResult->GetValues()->GetCount(),
                       partIFS.GetNumPolygons(), kFunction, fill);
}

bool PZPartScalarResult::CreateInterpolatedResult(const PZPartScalarResult& a, const PZPartScalarResult& b, float t)
{
    m_resultID = a.m_resultID;
    FreeColorIndices();
    FreeNodeAverageColorIndices();
    return HoldInterpolation(m_dataResult, a.m_dataResult, b.m_dataResult, t,
                             "PZPartScalarResult::CreateInterpolatedResult()");
}

bool PZPartScalarResult::CreateScaledResult(const PZPartScalarResult& source, float t)
{
    if (!source.m_dataResult)
        return false;
    PZDataPartScalarResult* zero = new (std::nothrow) PZDataPartScalarResult();
    if (!zero || !zero->Copy(*source.m_dataResult))
    {
        delete zero;
        return false;
    }
    zero->SetAllResults(0.0f);
    if (PZFloatArray* averages = zero->GetNodeAverages())
        std::fill(averages->GetData(), averages->GetData() + averages->GetCount(), 0.0f);
    PZMinMax range;
    range.min = range.max = 0.0f;
    zero->SetRanges(range, range);
    zero->SetMapping(source.m_dataResult->GetMapping());
    PZPartScalarResult* temporary = new (std::nothrow) PZPartScalarResult();
    if (!temporary)
    {
        delete zero;
        return PZAllocError("PZPartScalarResult::CreateScaledResult()", __FILE_NAME__, __LINE__);
    }
    temporary->AddRef();
    temporary->m_resultID = source.m_resultID;
    temporary->SetDataResult(zero);
    const bool ok = CreateInterpolatedResult(*temporary, source, t);
    temporary->Release();
    return ok;
}

// ================================================================ vector results

PZPartVectorResult::PZPartVectorResult()
{
    SetClassName("PZPartVectorResult");
}

PZVectorArray* PZPartVectorResult::GetVectorsForMapping(int mapping) const
{
    return m_dataResult ? m_dataResult->GetValueArray(mapping) : nullptr;
}

PZVectorArray* PZPartVectorResult::GetVectors() const
{
    return m_dataResult ? m_dataResult->GetVectors() : nullptr;
}

PZVectorArray* PZPartVectorResult::GetNodeAverageVectors() const
{
    return m_dataResult ? m_dataResult->GetNodeAverages() : nullptr;
}

bool PZPartVectorResult::CreateInterpolatedResult(const PZPartVectorResult& a, const PZPartVectorResult& b, float t)
{
    m_resultID = a.m_resultID;
    m_scale = a.m_scale;
    return HoldInterpolation(m_dataResult, a.m_dataResult, b.m_dataResult, t,
                             "PZPartVectorResult::CreateInterpolatedResult()");
}

// ================================================================ element results

PZPartElementResult::PZPartElementResult()
{
    SetClassName("PZPartElementResult");
}

bool PZPartElementResult::Extend3DResultRange(PZFloatRange& range) const
{
    if (!m_dataResult)
        return false;
    for (int i = 0; i < m_dataResult->GetNum3DResults(); ++i)
        if (const PZDataElementResult3D* result = m_dataResult->Get3DResult(i))
            for (int k = 0; k < result->GetNumValues(); ++k)
                if (!PZIsUndefinedVector(result->GetValue(k)))
                    range.Include(result->GetValue(k).GetLength());
    return range.IsValid();
}

bool PZPartElementResult::ExtendScalarResultRange(PZFloatRange& range) const
{
    if (!m_dataResult)
        return false;
    for (int i = 0; i < m_dataResult->GetNum1DResults(); ++i)
    {
        const PZDataElementResult1D* result = m_dataResult->Get1DResult(i);
        if (result && result->GetNumValues() == 1)
            range.Include(result->GetValue(0));
    }
    return range.IsValid();
}

// ================================================================ displacements

PZPartDisplacements::PZPartDisplacements()
{
    SetClassName("PZPartDisplacements");
}

PZPartDisplacements::~PZPartDisplacements()
{
    PZRefCountClass::Release(m_displacedNodes);
    PZRefCountClass::Release(m_dataDisplacements);
}

void PZPartDisplacements::SetDisplacedNodes(PZDisplayNodes* nodes)
{
    Hold(m_displacedNodes, nodes);
}

void PZPartDisplacements::SetDataDisplacements(PZDataPartDisplacements* displacements)
{
    Hold(m_dataDisplacements, displacements);
}

bool PZPartDisplacements::CreateInterpolated(const PZPartDisplacements& a, const PZPartDisplacements& b, float t)
{
    m_resultID = a.m_resultID;
    if (a.m_displacedNodes && b.m_displacedNodes)
    {
        const float scale = a.m_dataDisplacements ? a.m_dataDisplacements->GetScaleFactor() : 1.0f;
        // a or b may be this holder: keep their nodes alive while the references change.
        PZDisplayNodes* nodesA = a.m_displacedNodes;
        PZDisplayNodes* nodesB = b.m_displacedNodes;
        nodesA->AddRef();
        nodesB->AddRef();
        const bool ok = CreateInterpolatedDisplacements(nodesA, nodesB, t, scale);
        nodesA->Release();
        nodesB->Release();
        return ok;
    }
    SetDisplacedNodes(nullptr);
    SetDataDisplacements(nullptr);
    return true;
}

bool PZPartDisplacements::CreateInterpolatedDisplacements(const PZDisplayNodes* a, const PZDisplayNodes* b, float t,
                                                          float scale)
{
    static const char* kFunction = "PZPartDisplacements::CreateInterpolatedDisplacements()";
    SetDisplacedNodes(nullptr);
    SetDataDisplacements(nullptr);
    PZDisplayNodes* nodes = new (std::nothrow) PZDisplayNodes();
    PZDataPartDisplacements* data = new (std::nothrow) PZDataPartDisplacements();
    if (!nodes || !data)
    {
        delete nodes;
        delete data;
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    data->SetScaleFactor(scale);
    SetDisplacedNodes(nodes);
    SetDataDisplacements(data);
    const PZNodes* nodesA = PZGetNodes(a);
    const PZNodes* nodesB = PZGetNodes(b);
    if (!nodesA)
        return true;
    if (!nodesB)
        return false;
    PZNodes* interpolated = new (std::nothrow) PZNodes();
    if (!interpolated)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    interpolated->AddRef();
    const bool ok = interpolated->CreateInterpolatedNodes(*nodesA, *nodesB, t, true);
    if (ok)
    {
        nodes->SetNodes(interpolated);
        data->SetDisplacedNodes(interpolated);
    }
    interpolated->Release();
    return ok;
}

// ================================================================ contour lines

PZPartContourLines::PZPartContourLines()
{
    SetClassName("PZPartContourLines");
}

PZPartContourLines* PZPartContourLines::Clone() const
{
    PZPartContourLines* copy = new (std::nothrow) PZPartContourLines();
    if (!copy)
        return nullptr;
    copy->m_resultID = m_resultID;
    copy->m_nodePoints = m_nodePoints;
    copy->m_nodeValues = m_nodeValues;
    copy->m_elementNodePoints = m_elementNodePoints;
    copy->m_elementNodeValues = m_elementNodeValues;
    const bool whole = copy->m_nodePoints.GetCount() == m_nodePoints.GetCount() &&
                       copy->m_nodeValues.GetCount() == m_nodeValues.GetCount() &&
                       copy->m_elementNodePoints.GetCount() == m_elementNodePoints.GetCount() &&
                       copy->m_elementNodeValues.GetCount() == m_elementNodeValues.GetCount();
    if (!whole)
    {
        delete copy;
        return nullptr;
    }
    copy->SetDataResult(m_dataResult);
    return copy;
}

namespace
{
// The contour levels of one computation: value c_k to cut at and value s_k to store.
struct ContourLevels
{
    int count = 0;
    bool uniform = true;
    float min = 0.0f, step = 0.0f, invStep = 0.0f;
    const PZColorLegend* legend = nullptr;

    float Cut(int k) const { return uniform ? min + float(k) * step : legend->GetLevel(k)->range.max; }
    float Stored(int k) const
    {
        if (uniform)
            return min + float(k) * step;
        const PZFloatRange& r = legend->GetLevel(k)->range;
        return r.min + 0.99f * (r.max - r.min);
    }
    // The levels that can lie in [lo, hi], one wider at each end for rounding; the caller checks
    // each exactly. A triangle inside one band gets two candidates whatever the level count.
    inline void Candidates(float lo, float hi, int& first, int& last) const
    {
        if (!uniform)
        {
            // Legend levels run upwards: the first upper bound not below lo.
            int l = 0, h = count;
            while (l < h)
            {
                const int m = (l + h) / 2;
                if (Cut(m) < lo)
                    l = m + 1;
                else
                    h = m;
            }
            first = l;
            last = count - 1;   // the caller stops at the first level above hi
            return;
        }
        if (step <= 0.0f)
        {
            first = 0;
            last = count - 1;
            return;
        }
        // Truncation is the floor for the positions that matter (below 0 every candidate is 0).
        const float limit = float(count) + 1.0f;
        const float a = std::min(std::max((lo - min) * invStep, -1.0f), limit);
        const float b = std::min(std::max((hi - min) * invStep, -1.0f), limit);
        first = std::max(0, int(a));
        last = std::min(count - 1, int(b) + 1);
    }
};

// Segments written straight into the output arrays, which double when full.
struct ContourOutput
{
    PZVectorArray& points;
    PZFloatArray& values;
    bool ok = true;

    void Add(const PZVector& a, const PZVector& b, float value)
    {
        const int n = values.GetCount();
        if (n >= values.GetCapacity() || 2 * n + 2 > points.GetCapacity())
        {
            const long long room = 2LL * (n > 512 ? n : 512);
            if (room > INT_MAX / 2 || !values.Resize(int(room)) || !points.Resize(int(2 * room)))
            {
                ok = PZAllocError("PZComputeContourLines()", __FILE_NAME__, __LINE__);
                return;
            }
        }
        PZVector* p = points.GetData() + 2 * n;
        p[0] = a;
        p[1] = b;
        points.SetCount(2 * n + 2);
        values.GetData()[n] = value;
        values.SetCount(n + 1);
    }
};

// PZFloatEqual, with the common case (values clearly apart) decided inline.
inline bool NearlyEqual(float a, float b)
{
    const float scale = std::max(std::fabs(a), std::fabs(b));
    if (a != 0.0f && b != 0.0f && std::fabs(a - b) > 2.0e-5f * scale)
        return false;
    return PZFloatEqual(a, b);
}

// The segment of level c across triangle (p, v); false when the level does not cut it in two
// points.
bool CutTriangle(const PZVector* const p[3], const float v[3], float c, PZVector found[2])
{
    int numFound = 0;
    for (int e = 0; e < 3; ++e)
    {
        const int j = e == 2 ? 0 : e + 1;
        const float a = v[e], b = v[j];
        const float emin = std::min(a, b), emax = std::max(a, b);
        if (!(emin <= c && c < emax))
            continue;
        if (NearlyEqual(a, b))
        {
            found[0] = *p[e];
            found[1] = *p[j];
            return true;
        }
        if (numFound < 2)
            found[numFound++] = *p[e] + ((c - a) / (b - a)) * (*p[j] - *p[e]);
    }
    return numFound == 2;
}

inline void ContourTriangle(const int node[3], const float v[3], float lo, float hi, const ContourLevels& levels,
                     const PZVector* xyz, unsigned numNodes, ContourOutput& out)
{
    int first = 0, last = -1;
    levels.Candidates(lo, hi, first, last);
    const PZVector* p[3] = {nullptr, nullptr, nullptr};
    for (int k = first; k <= last && out.ok; ++k)
    {
        const float c = levels.Cut(k);
        if (c > hi)
        {
            if (levels.uniform)
                continue;
            break;
        }
        if (c < lo)
            continue;
        if (!p[0])
        {
            // Positions only for triangles that have a segment; a node outside the set has none.
            for (int i = 0; i < 3; ++i)
                if (unsigned(node[i]) >= numNodes)
                    return;
            p[0] = xyz + node[0];
            p[1] = xyz + node[1];
            p[2] = xyz + node[2];
        }
        PZVector found[2];
        if (CutTriangle(p, v, c, found))
            out.Add(found[0], found[1], levels.Stored(k));
    }
}

// The level count and values of the settings and the legend; false without a level.
bool SetupLevels(const PZScalarSettings& settings, const PZColorLegend& legend, ContourLevels& levels)
{
    levels.legend = &legend;
    levels.count = settings.GetNumContourLevels();
    if (levels.count < 0 && legend.GetLegendMode() == 0 && legend.GetNumLevels() > 1)
    {
        levels.count = legend.GetNumLevels() - 1;
        levels.uniform = false;
    }
    if (levels.count < 1)
        return false;
    const PZFloatRange& range = legend.GetRange();
    levels.min = range.min;
    levels.step = (range.max - range.min) / float(levels.count);
    levels.invStep = levels.step > 0.0f ? 1.0f / levels.step : 0.0f;
    return true;
}

// False when no level lies within the polygon's defined values: most polygons of a smooth field
// lie inside one band and are passed over in one test. A polygon with an undefined corner is
// left to its triangles.
template <class Value>
bool PolygonMayCross(const ContourLevels& levels, Value& value, int offset, int count)
{
    float lo = value(offset), hi = lo;
    for (int k = 1; k < count; ++k)
    {
        const float v = value(offset + k);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!(hi <= PZ_UNDEFINED_FLOAT_LIMIT) || !(lo == lo))
        return true;
    int first = 0, last = -1;
    levels.Candidates(lo, hi, first, last);
    for (int k = first; k <= last; ++k)
    {
        const float c = levels.Cut(k);
        if (c >= lo && c <= hi)
            return true;
        if (c > hi && !levels.uniform)
            return false;
    }
    return false;
}

// The contour pass over the visible polygons; value(k) is the value of connectivity entry k.
template <class Value>
bool ContourPolygons(const ContourLevels& levels, const PZPartIFS& partIFS, const PZVectorArray& nodes, Value value,
                     PZVectorArray& points, PZFloatArray& segmentValues, const PZubyte* flags, PZubyte flagMask)
{
    // The arrays keep their buffers (trimmed to the last result) and grow by doubling: a
    // recomputation of similar lines reuses memory it has already touched.
    const int numPolygons = partIFS.GetNumPolygons();
    points.SetCount(0);
    segmentValues.SetCount(0);
    ContourOutput out{points, segmentValues};
    const PZIFS& ifs = *partIFS.GetIFS();
    const int* connects = partIFS.GetConnects().GetData();
    const int numConnects = partIFS.GetNumConnects();
    const unsigned numNodes = unsigned(nodes.GetCount());
    const PZVector* xyz = nodes.GetData();
    // Uniform face sets (no offsets) need no per-polygon lookups.
    const bool uniform = !ifs.GetPolygonOffsets() && !ifs.GetNodeCounts();
    const int uniformCount = uniform ? ifs.GetNodeCount(0) : 0;
    for (int i = 0; i < numPolygons && out.ok; ++i)
    {
        if (flags && (flags[i] & flagMask))
            continue;
        const int offset = uniform ? i * uniformCount : ifs.GetPolygonOffset(i);
        const int count = std::min(uniform ? uniformCount : ifs.GetNodeCount(i), numConnects - offset);
        if (count < 3)
            continue;
        const int* polygon = connects + offset;
        if (!PolygonMayCross(levels, value, offset, count))
            continue;
        const float v0 = value(offset);
        float previous = value(offset + 1);
        for (int j = 2; j < count; ++j)
        {
            const float current = value(offset + j);
            const float tv[3] = {v0, previous, current};
            previous = current;
            const float lo = std::min(tv[0], std::min(tv[1], tv[2]));
            const float hi = std::max(tv[0], std::max(tv[1], tv[2]));
            // An undefined corner (or one that is not a number) cuts nothing.
            if (!(hi <= PZ_UNDEFINED_FLOAT_LIMIT) || !(lo == lo))
                continue;
            const int tn[3] = {polygon[0], polygon[j - 1], polygon[j]};
            ContourTriangle(tn, tv, lo, hi, levels, xyz, numNodes, out);
        }
    }
    if (!out.ok)
        return false;
    points.Resize(points.GetCount());
    segmentValues.Resize(segmentValues.GetCount());
    return true;
}
}  // namespace

bool PZComputeContourLines(const PZScalarSettings& settings, const PZColorLegend& legend, const PZPartIFS& partIFS,
                           const PZVectorArray& nodes, const float* values, PZVectorArray& points,
                           PZFloatArray& segmentValues, const PZubyte* flags, PZubyte flagMask)
{
    points.SetCount(0);
    segmentValues.SetCount(0);
    ContourLevels levels;
    if (!SetupLevels(settings, legend, levels))
        return false;
    return ContourPolygons(levels, partIFS, nodes, [values](int k) { return values[k]; }, points, segmentValues,
                           flags, flagMask);
}

bool PZPartContourLines::UpdateContourLines(const PZScalarSettings& settings, const PZColorLegend& legend,
                                            const PZPartIFS& partIFS, const PZVectorArray& nodes,
                                            const PZDataFEMElements* elements, const PZubyte* flags,
                                            PZubyte flagMask)
{
    if (partIFS.GetNumPolygons() == 0)
        return true;
    if (!m_dataResult)
        return false;
    m_nodePoints.SetCount(0);
    m_nodeValues.SetCount(0);
    m_elementNodePoints.SetCount(0);
    m_elementNodeValues.SetCount(0);
    ContourLevels levels;
    const bool haveLevels = SetupLevels(settings, legend, levels);
    const int numConnects = partIFS.GetNumConnects();
    const int* connects = partIFS.GetConnects().GetData();
    bool ok = true;

    // Node values are read through the connectivity as the pass goes: no copy per entry.
    if (const PZFloatArray* nodeValues = m_dataResult->GetValueArray(MAP_NODE))
    {
        const unsigned count = unsigned(nodeValues->GetCount());
        const float* v = nodeValues->GetData();
        const auto value = [=](int k) {
            const int node = connects[k];
            return unsigned(node) < count ? v[node] : PZ_UNDEFINED_FLOAT;
        };
        ok = haveLevels && ContourPolygons(levels, partIFS, nodes, value, m_nodePoints, m_nodeValues, flags, flagMask);
    }

    const PZFloatArray* elementNodeValues = m_dataResult->GetValueArray(MAP_ELEMENT_NODE);
    if (elementNodeValues && elements)
    {
        PZFloatArray values;
        if (numConnects > 0 && !values.Alloc(numConnects, -1, true))
            return PZAllocError("PZPartContourLines::UpdateContourLines()", __FILE_NAME__, __LINE__);
        float* entry = values.GetData();
        // Entries without a value of their own are undefined: their triangles draw nothing.
        std::fill(entry, entry + numConnects, PZ_UNDEFINED_FLOAT);
        const int count = elementNodeValues->GetCount();
        const float* v = elementNodeValues->GetData();
        const PZIFS& ifs = *partIFS.GetIFS();
        for (int i = 0; i < partIFS.GetNumPolygons(); ++i)
        {
            const int el = ElementOf(partIFS, i, elements->GetNumElements());
            if (el < 0)
                continue;
            const int offset = ifs.GetPolygonOffset(i);
            const int n = std::min(ifs.GetNodeCount(i), numConnects - offset);
            const int start = elements->GetElementStarts()[el];
            const int* elementNodes = elements->GetElementNodes(el);
            const int numElementNodes = elements->GetNumElementNodes(el);
            for (int k = 0; k < n; ++k)
                for (int e = 0; e < numElementNodes; ++e)
                    if (elementNodes[e] == connects[offset + k] && start + e < count)
                        entry[offset + k] = v[start + e];
        }
        const bool done = haveLevels && ContourPolygons(levels, partIFS, nodes, [entry](int k) { return entry[k]; },
                                                        m_elementNodePoints, m_elementNodeValues, flags, flagMask);
        ok = done && ok;
    }
    return ok;
}
