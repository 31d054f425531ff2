#include "API/data/PZOIFSGeometry.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOOwnedPointer.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTrace.h"
#include "API/core/PZOUtils.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr int kMaxPolygonNodes = 255;
constexpr int kNoFace = 255;

template <class A>
void DeleteArray(A*& array)
{
    delete array;
    array = nullptr;
}

template <class A>
bool EnsureArray(A*& array)
{
    if (!array)
        array = new (std::nothrow) A();
    return array != nullptr;
}

// A copy of other in a fresh array (null other: null); false when memory runs out.
template <class A>
bool CopyArray(A*& mine, const A* other)
{
    DeleteArray(mine);
    if (!other)
        return true;
    mine = new (std::nothrow) A();
    if (!mine)
        return false;
    if (other->GetCapacity() > 0 && !mine->Alloc(other->GetCapacity()))
        return false;
    mine->SetValues(*other);
    return mine->GetCount() == other->GetCount();
}

// Reallocates for n entries without keeping them, count 0.
template <class A>
bool Reserve(A* array, int n)
{
    return n <= 0 ? (array->Free(), true) : array->Alloc(n, -1, false);
}

// Resizes to n entries keeping values.
template <class A>
bool Keep(A* array, int n)
{
    return !array || n <= 0 || array->Resize(n, -1, false);
}

int g_partIFSSerialCounter = 0;
} // namespace

// ================================================================ PZIFS

PZIFS::PZIFS() { SetClassName("PZIFS"); }

PZIFS::PZIFS(const PZIFS& other) : PZIFS() { Copy(other); }

PZIFS::~PZIFS()
{
    FreeArrays();
    DeleteArray(m_groupStarts);
    DeleteArray(m_groupCounts);
}

int PZIFS::Hook() { return m_numPolygons == 0 && GetNumConnects() == 0 ? 0 : m_uniformNodeCount; }

bool PZIFS::SetConnects(const PZIntArray& connects)
{
    m_connects.Free();
    return connects.GetCount() == 0 || m_connects.SetValues(connects);
}

int PZIFS::GetPolygonOffset(int i) const
{
    if (m_offsets)
        return (*m_offsets)[i];
    if (m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4)
        return i * m_uniformNodeCount;
    return 0;
}

int PZIFS::GetNodeCount(int i) const
{
    if (m_nodeCounts)
        return (*m_nodeCounts)[i];
    return m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4 ? m_uniformNodeCount : 0;
}

void PZIFS::SetPolygonOffsets(PZIntArray* offsets)
{
    PZReplaceOwned(m_offsets, offsets);
    m_numPolygons = offsets ? offsets->GetCount() : 0;
}

bool PZIFS::SetElementFlags(PZubyte* buffer, int n)
{
    if (!m_elementFlags)
        return false;
    m_elementFlags->SetDataPtr(buffer, n);
    return true;
}

void PZIFS::FreeArrays()
{
    m_connects.Free();
    DeleteArray(m_offsets);
    DeleteArray(m_nodeCounts);
    DeleteArray(m_elementMap);
    DeleteArray(m_elementFaces);
    DeleteArray(m_elementFlags);
}

bool PZIFS::Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                     bool withElementFaces, bool uniform, bool setCount)
{
    static const char* kFunction = "PZIFS::Allocate()";
    ClearNodeCountGroups();
    m_numPolygons = setCount ? numPolygons : 0;
    if (uniform)
        DeleteArray(m_offsets);
    else if (!EnsureArray(m_offsets))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (!withElementMap)
        DeleteArray(m_elementMap);
    else if (!EnsureArray(m_elementMap))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (!Reserve(&m_connects, numConnects) || (m_offsets && !Reserve(m_offsets, numPolygons)))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (uniform)
        DeleteArray(m_nodeCounts);
    else if (!EnsureArray(m_nodeCounts) || !Reserve(m_nodeCounts, numPolygons))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    // The face numbers only mean something beside the element map, entry for entry.
    DeleteArray(m_elementFaces);
    if (withElementMap)
    {
        if (!Reserve(m_elementMap, numPolygons))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        if (withElementFaces && (!EnsureArray(m_elementFaces) || !Reserve(m_elementFaces, numPolygons)))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    if (numElementFlags > 0)
    {
        DeleteArray(m_elementFlags);
        if (!EnsureArray(m_elementFlags) || !m_elementFlags->Alloc(numElementFlags, -1, true))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        m_elementFlags->Fill(0);
    }
    return true;
}

bool PZIFS::ReallocGrow(int numPolygons)
{
    static const char* kFunction = "PZIFS::ReallocGrow()";
    if (numPolygons == m_numPolygons)
        return true;
    if (!m_offsets && !m_nodeCounts)
    {
        // Leaving the uniform layout: the polygons held so far get their entries first.
        if (!EnsureGeneralLayout())
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    if (!Keep(m_nodeCounts, numPolygons) || !Keep(m_offsets, numPolygons) ||
        !Keep(m_elementMap, numPolygons) || !Keep(m_elementFaces, numPolygons))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    return true;
}

bool PZIFS::EnsureGeneralLayout()
{
    if (m_offsets && m_nodeCounts)
        return true;
    if (!m_nodeCounts && !ComputeNodeCounts())
        return false;
    return m_offsets || ComputePolygonOffsets();
}

bool PZIFS::HasRoomFor(int count) const
{
    if (count < 0 || count > kMaxPolygonNodes)
        return false;
    if ((long long)m_connects.GetCount() + count > m_connects.GetCapacity())
        return false;
    const PZArray* perPolygon[4] = {m_offsets, m_nodeCounts, m_elementMap, m_elementFaces};
    for (const PZArray* array : perPolygon)
        if (array && array->GetCount() >= array->GetCapacity())
            return false;
    return true;
}

void PZIFS::AppendPolygonEntries(int count, int elementIndex, int face)
{
    // Room was checked by HasRoomFor: write behind the count, then count it.
    const auto push = [](auto* array, auto value) {
        if (array)
        {
            (*array)[array->GetCount()] = value;
            array->SetCount(array->GetCount() + 1);
        }
    };
    push(m_offsets, m_connects.GetCount());
    push(m_nodeCounts, PZubyte(count));
    push(m_elementMap, elementIndex < 0 ? -1 : elementIndex);
    push(m_elementFaces, PZubyte(face));
    ++m_numPolygons;
    NoteAppended(count);
}

bool PZIFS::FitsLayout(int count) const
{
    // The uniform layout has no place to note another node count.
    const bool uniformLayout = !m_offsets && !m_nodeCounts;
    return !uniformLayout || m_uniformNodeCount < 1 || m_uniformNodeCount > 4 || count == m_uniformNodeCount;
}

void PZIFS::NoteAppended(int count)
{
    ClearNodeCountGroups();
    if ((m_offsets || m_nodeCounts) && count != m_uniformNodeCount && m_uniformNodeCount >= 1 &&
        m_uniformNodeCount <= 4)
        m_uniformNodeCount = 255;
}

bool PZIFS::AddPolygon(const int* nodes, int count, int elementIndex)
{
    if (!HasRoomFor(count) || !FitsLayout(count))
        return false;
    AppendPolygonEntries(count, elementIndex, kNoFace);
    m_connects.Add(nodes, count);
    return true;
}

bool PZIFS::AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                                  int elementIndex, int face)
{
    if (!HasRoomFor(count) || !FitsLayout(count))
        return false;
    AppendPolygonEntries(count, elementIndex, face);
    int* out = m_connects.GetData() + m_connects.GetCount();
    for (int j = 0; j < count; ++j)
        out[j] = elementNodes[localNodes[j]];
    m_connects.SetCount(m_connects.GetCount() + count);
    return true;
}

bool PZIFS::ExtendForPlacedPolygons(int numPolygons, int numConnects)
{
    if (!m_offsets || !m_nodeCounts || numPolygons < 0 || numConnects < 0 ||
        (long long)m_connects.GetCount() + numConnects > m_connects.GetCapacity())
        return false;
    PZArray* perPolygon[4] = {m_offsets, m_nodeCounts, m_elementMap, m_elementFaces};
    for (PZArray* array : perPolygon)
        if (array && (array->GetCount() != m_numPolygons ||
                      (long long)array->GetCount() + numPolygons > array->GetCapacity()))
            return false;
    for (PZArray* array : perPolygon)
        if (array)
            array->SetCount(array->GetCount() + numPolygons);
    m_connects.SetCount(m_connects.GetCount() + numConnects);
    m_numPolygons += numPolygons;
    ClearNodeCountGroups();
    return true;
}

void PZIFS::FinishPlacedPolygons(int first)
{
    // As NoteAppended would have said polygon by polygon.
    if (m_uniformNodeCount < 1 || m_uniformNodeCount > 4)
        return;
    for (int i = std::max(first, 0); i < m_numPolygons; ++i)
        if ((*m_nodeCounts)[i] != m_uniformNodeCount)
        {
            m_uniformNodeCount = 255;
            return;
        }
}

bool PZIFS::AddPolygonChecked(bool removeRepeated, bool allowLines, const int* nodes, int count,
                              int elementIndex)
{
    if (!HasRoomFor(count) || count < 1)
        return false;
    // Work in the free room at the end of the connectivity; nothing counts until accepted.
    int* out = m_connects.GetData() + m_connects.GetCount();
    int kept = 0;
    if (removeRepeated)
    {
        for (int j = 0; j < count; ++j)
            if (kept == 0 || out[kept - 1] != nodes[j])
                out[kept++] = nodes[j];
        if (kept > 1 && out[kept - 1] == out[0])
            --kept;
    }
    else
    {
        bool allEqual = true;
        for (int j = 0; j < count; ++j)
        {
            out[j] = nodes[j];
            allEqual = allEqual && nodes[j] == nodes[0];
        }
        kept = allEqual ? 0 : count;
    }
    if (kept < 2 || (kept == 2 && count > 2 && !allowLines) || !FitsLayout(kept))
        return false;
    AppendPolygonEntries(kept, elementIndex, kNoFace);
    m_connects.SetCount(m_connects.GetCount() + kept);
    return true;
}

bool PZIFS::AddPolygons(const PZPolygon* records, int n)
{
    static const char* kFunction = "PZIFS::AddPolygons";
    for (int r = 0; r < n; ++r)
        if (!records[r].GetNodeList() || records[r].GetNodeList()->GetCount() > kMaxPolygonNodes)
            return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Polygon record %d has no usable node list.", r);
    if (n <= 0)
        return true;
    if (!EnsureGeneralLayout())
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    ClearNodeCountGroups();
    if (!m_elementMap && records[0].GetElementIndex() >= 0)
    {
        // Polygons already held get -1, so the map stays one entry per polygon.
        if (!EnsureArray(m_elementMap) || !m_elementMap->Alloc(m_numPolygons + n, -1, false))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        for (int i = 0; i < m_numPolygons; ++i)
            m_elementMap->AddGrow(-1);
    }
    for (int r = 0; r < n; ++r)
    {
        const PZIntArray& nodes = *records[r].GetNodeList();
        const int count = nodes.GetCount();
        if (!m_offsets->AddGrow(m_connects.GetCount()) || !m_nodeCounts->AddGrow(PZubyte(count)) ||
            (m_elementMap && !m_elementMap->AddGrow(records[r].GetElementIndex())) ||
            (m_elementFaces && !m_elementFaces->AddGrow(PZubyte(kNoFace))) ||
            (count > 0 && !m_connects.AddGrow(nodes)))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        if (count != m_uniformNodeCount)
            m_uniformNodeCount = 255;
        ++m_numPolygons;
    }
    return true;
}

bool PZIFS::Copy(const PZIFS& other)
{
    if (this == &other)
        return true;
    FreeArrays();
    bool ok = SetConnects(other.m_connects) && CopyArray(m_offsets, other.m_offsets) &&
              CopyArray(m_nodeCounts, other.m_offsets ? other.m_nodeCounts : nullptr) &&
              CopyArray(m_groupStarts, other.m_groupStarts) && CopyArray(m_groupCounts, other.m_groupCounts) &&
              CopyArray(m_elementMap, other.m_elementMap) &&
              CopyArray(m_elementFaces, other.m_elementMap ? other.m_elementFaces : nullptr) &&
              CopyArray(m_elementFlags, other.m_elementFlags);
    if (!ok)
    {
        Clear();
        return PZAllocError("PZIFS::Copy()", __FILE_NAME__, __LINE__);
    }
    m_uniformNodeCount = other.m_uniformNodeCount;
    m_numPolygons = other.m_numPolygons;
    return true;
}

bool PZIFS::GetPolygonRecord(int i, PZPolygon& record) const
{
    if (!record.Set(GetPolygon(i), GetNodeCount(i)))
        return false;
    record.SetElementIndex(GetPolygonElementIndex(i));
    return true;
}

bool PZIFS::SetPolygonRecord(int i, const PZPolygon& record)
{
    static const char* kFunction = "PZIFS::SetPolygonRecord()";
    const PZIntArray* nodes = record.GetNodeList();
    if (!nodes || nodes->GetCount() > kMaxPolygonNodes)
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Polygon record without usable node list.");
    const int oldCount = GetNodeCount(i);
    const int newCount = nodes->GetCount();
    // A uniform layout cannot hold a polygon of another size: give it offsets and counts first.
    if (newCount != oldCount && !EnsureGeneralLayout())
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    const int start = GetPolygonOffset(i);
    if (newCount > oldCount && !m_connects.Resize(m_connects.GetCount() + newCount - oldCount))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    m_connects.Remove(start, oldCount);
    if (!m_connects.Insert(start, *nodes))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (m_offsets && newCount != oldCount)
        for (int k = i + 1; k < m_numPolygons; ++k)
            (*m_offsets)[k] += newCount - oldCount;
    if (m_nodeCounts)
        (*m_nodeCounts)[i] = PZubyte(newCount);
    if (m_elementMap)
        (*m_elementMap)[i] = record.GetElementIndex();
    if (newCount != m_uniformNodeCount)
        m_uniformNodeCount = 255;
    ClearNodeCountGroups();
    return true;
}

bool PZIFS::RemovePolygon(int i)
{
    if (i < 0 || i >= m_numPolygons)
        return false;
    ClearNodeCountGroups();
    const int count = GetNodeCount(i);
    const int start = GetPolygonOffset(i);
    if (m_nodeCounts)
        m_nodeCounts->Remove(i, 1);
    m_connects.Remove(start, count);
    if (m_offsets)
    {
        for (int k = i + 1; k < m_numPolygons; ++k)
            (*m_offsets)[k] -= count;
        m_offsets->Remove(i, 1);
    }
    if (m_elementMap)
        m_elementMap->Remove(i, 1);
    // The face numbers go with their polygons, or every later one would describe the wrong face.
    if (m_elementFaces)
        m_elementFaces->Remove(i, 1);
    --m_numPolygons;
    return true;
}

void PZIFS::Clear()
{
    FreeArrays();
    m_numPolygons = 0;
    // A cleared face set has no layout left to describe: nothing may draw from old groups.
    m_uniformNodeCount = 0;
    ClearNodeCountGroups();
}

bool PZIFS::ComputeUniformNodeCount()
{
    m_uniformNodeCount = 255;
    if (m_numPolygons == 0)
        return true;
    if (!m_offsets)
        return false;
    const int last = m_numPolygons - 1;
    const int d = GetNumConnects() - (*m_offsets)[last];
    for (int i = 0; i < last; ++i)
        if ((*m_offsets)[i + 1] - (*m_offsets)[i] != d)
            return true;
    if (d >= 1 && d <= 4)
        m_uniformNodeCount = d;
    return true;
}

bool PZIFS::UpdateUniformNodeCount() { return m_uniformNodeCount != 0 || ComputeUniformNodeCount(); }

bool PZIFS::ComputeNodeCounts()
{
    // Without offsets the face set is uniform: every polygon has the code's node count.
    const int uniform = m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4 ? m_uniformNodeCount : 0;
    if (!EnsureArray(m_nodeCounts))
        return false;
    if (m_numPolygons == 0)
    {
        m_nodeCounts->SetCount(0);
        return true;
    }
    if (!m_nodeCounts->Alloc(m_numPolygons, -1, true))
        return false;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        if (!m_offsets)
        {
            (*m_nodeCounts)[i] = PZubyte(uniform);
            continue;
        }
        const int end = i + 1 < m_numPolygons ? (*m_offsets)[i + 1] : GetNumConnects();
        (*m_nodeCounts)[i] = PZubyte(end - (*m_offsets)[i]);
    }
    return true;
}

bool PZIFS::ComputePolygonOffsets()
{
    if (!EnsureArray(m_offsets))
        return false;
    if (m_numPolygons == 0)
    {
        m_offsets->SetCount(0);
        return true;
    }
    if (!m_offsets->Alloc(m_numPolygons, -1, true))
        return false;
    int offset = 0;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        (*m_offsets)[i] = offset;
        offset += m_nodeCounts ? (*m_nodeCounts)[i] : m_uniformNodeCount;
    }
    return true;
}

// ---------------------------------------------------------------- checks of outside data

namespace
{
bool Fail(int polygon, int* badPolygon, PZString* reason, const PZString& text)
{
    if (badPolygon)
        *badPolygon = polygon;
    if (reason)
        *reason = text;
    return false;
}
} // namespace

bool PZIFS::CheckLayout(int* badPolygon, PZString* reason) const
{
    const int n = m_numPolygons;
    const int m = GetNumConnects();
    if (n < 0)
        return Fail(-1, badPolygon, reason, PZString::FromFormat("Polygon count %d is negative", n));
    const PZArray* perPolygon[4] = {m_offsets, m_nodeCounts, m_elementMap, m_elementFaces};
    const char* names[4] = {"offsets", "node counts", "element map", "element faces"};
    for (int a = 0; a < 4; ++a)
        if (perPolygon[a] && perPolygon[a]->GetCount() != n)
            return Fail(-1, badPolygon, reason,
                        PZString::FromFormat("%d %s for %d polygons", perPolygon[a]->GetCount(), names[a], n));
    if (!m_offsets)
    {
        const int code = m_uniformNodeCount;
        if (n == 0)
            return m == 0 || Fail(-1, badPolygon, reason, PZString::FromFormat("%d connects without polygons", m));
        if (code < 1 || code > 4)
            return Fail(0, badPolygon, reason, "Polygons without offsets and without a uniform node count");
        if ((long long)n * code != m)
            return Fail(-1, badPolygon, reason,
                        PZString::FromFormat("%d polygons of %d nodes in %d connects", n, code, m));
        for (int i = 0; m_nodeCounts && i < n; ++i)
            if ((*m_nodeCounts)[i] != code)
                return Fail(i, badPolygon, reason, PZString::FromFormat("Node count %d in a uniform face set of %d",
                                                                        (*m_nodeCounts)[i], code));
        return true;
    }
    for (int i = 0; i < n; ++i)
    {
        const int start = (*m_offsets)[i];
        const int end = i + 1 < n ? (*m_offsets)[i + 1] : m;
        if (start < 0 || end < start || end > m || end - start > kMaxPolygonNodes)
            return Fail(i, badPolygon, reason, PZString::FromFormat("Offset %d of polygon %d does not fit", start, i));
        if (m_nodeCounts && (*m_nodeCounts)[i] != end - start)
            return Fail(i, badPolygon, reason, PZString::FromFormat("Node count %d of polygon %d, offsets give %d",
                                                                    (*m_nodeCounts)[i], i, end - start));
    }
    if (n > 0 && (*m_offsets)[0] != 0)
        return Fail(0, badPolygon, reason, "The first polygon does not start the connectivity");
    return true;
}

bool PZIFS::CheckNodeIndices(int numNodes, int* badPolygon, PZString* reason) const
{
    const int* connects = m_connects.GetData();
    const int m = GetNumConnects();
    // One pass without an exit first, which the compiler runs several entries at a time (every
    // normal and type computation starts with this check); the first bad entry is looked for
    // only when there is one.
    unsigned largest = 0;
    for (int k = 0; k < m; ++k)
        largest = std::max(largest, unsigned(connects[k]));
    if (m == 0 || largest < unsigned(std::max(numNodes, 0)))
        return true;
    for (int k = 0; k < m; ++k)
        if (connects[k] < 0 || connects[k] >= numNodes)
            return Fail(GetPolygonOfConnect(k), badPolygon, reason,
                        PZString::FromFormat("Node index %d at connect %d is outside 0..%d", connects[k], k, numNodes - 1));
    return true;
}

bool PZIFS::CheckElementIndices(const PZDataFEMElements* elements, int* badPolygon, PZString* reason) const
{
    const int numElements = elements ? elements->GetNumElements() : 0;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        const int e = GetPolygonElementIndex(i);
        const int face = GetPolygonElementFace(i);
        if (e < -1 || e >= numElements)
            return Fail(i, badPolygon, reason,
                        PZString::FromFormat("Element index %d of polygon %d is outside -1..%d", e, i, numElements - 1));
        if (face != kNoFace && (e < 0 || face >= elements->GetNumElementSurfaces(e)))
            return Fail(i, badPolygon, reason,
                        PZString::FromFormat("Face %d of polygon %d is not a face of element %d", face, i, e));
    }
    return true;
}

bool PZIFS::CheckIndices(int numNodes, const PZDataFEMElements* elements, int* badPolygon, PZString* reason) const
{
    if (badPolygon)
        *badPolygon = -1;
    return CheckLayout(badPolygon, reason) && CheckNodeIndices(numNodes, badPolygon, reason) &&
           CheckElementIndices(elements, badPolygon, reason);
}

// ---------------------------------------------------------------- more appends

bool PZIFS::AddGrowPolygon(const int* nodes, int count, int elementIndex)
{
    static const char* kFunction = "PZIFS::AddGrowPolygon()";
    if (count < 0 || count > kMaxPolygonNodes)
        return false;
    // A uniform face set that receives a polygon of another size needs offsets and counts.
    if (m_numPolygons == 0 || !FitsLayout(count))
    {
        if (m_numPolygons == 0 && (!EnsureArray(m_offsets) || !EnsureArray(m_nodeCounts)))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        if (!EnsureGeneralLayout())
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    // Every array grows before anything is counted, so a failure leaves the polygons as they were.
    const auto room = [](auto* array) {
        return !array || array->GetCount() < array->GetCapacity() ||
               array->Resize(std::max(16, array->GetCount() * 2), array->GetGrowStep(), false);
    };
    const bool grown = room(m_offsets) && room(m_nodeCounts) && room(m_elementMap) && room(m_elementFaces) &&
                       (m_connects.GetCount() + count <= m_connects.GetCapacity() ||
                        m_connects.Resize(std::max(m_connects.GetCount() + count, m_connects.GetCount() * 2),
                                          m_connects.GetGrowStep(), false));
    if (!grown)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    AppendPolygonEntries(count, elementIndex, kNoFace);
    m_connects.Add(nodes, count);
    return true;
}

bool PZIFS::AppendOne(const PZIFS& other, int nodeOffset, int& position)
{
    const int count = other.m_numPolygons;
    for (int i = 0; i < count; ++i)
    {
        const int nodes = other.GetNodeCount(i);
        m_offsets->Add(&position, 1);
        const PZubyte byte = PZubyte(nodes);
        m_nodeCounts->Add(&byte, 1);
        if (m_elementMap)
        {
            const int e = other.GetPolygonElementIndex(i);
            m_elementMap->Add(&e, 1);
        }
        if (m_elementFaces)
        {
            const PZubyte face = PZubyte(other.GetPolygonElementFace(i));
            m_elementFaces->Add(&face, 1);
        }
        position += nodes;
    }
    const int* from = other.m_connects.GetData();
    int* to = m_connects.GetData() + m_connects.GetCount();
    for (int k = 0; k < other.GetNumConnects(); ++k)
        to[k] = from[k] + nodeOffset;
    m_connects.SetCount(m_connects.GetCount() + other.GetNumConnects());
    m_numPolygons += count;
    return true;
}

bool PZIFS::AppendIFSArray(const PZIFS* const* faceSets, int count, const PZIntArray& nodeOffsets)
{
    static const char* kFunction = "PZIFS::AppendIFSArray()";
    if (count <= 0 || count != nodeOffsets.GetCount())
        return false;
    long long polygons = 0, connects = 0;
    for (int k = 0; k < count; ++k)
        if (faceSets[k])
        {
            polygons += faceSets[k]->m_numPolygons;
            connects += faceSets[k]->GetNumConnects();
        }
    if (polygons == 0 || connects == 0)
        return true;
    // Appending this face set to itself reads a copy taken before anything moves.
    for (int k = 0; k < count; ++k)
        if (faceSets[k] == this)
        {
            PZIFS copy(*this);
            if (copy.m_numPolygons != m_numPolygons)
                return false;
            const PZIFS** substituted = static_cast<const PZIFS**>(PZMalloc(sizeof(PZIFS*) * size_t(count)));
            if (!substituted)
                return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
            for (int j = 0; j < count; ++j)
                substituted[j] = faceSets[j] == this ? &copy : faceSets[j];
            const bool ok = AppendIFSArray(substituted, count, nodeOffsets);
            PZFree(substituted);
            return ok;
        }
    const long long totalPolygons = m_numPolygons + polygons;
    const long long totalConnects = GetNumConnects() + connects;
    if (totalPolygons > INT_MAX || totalConnects > INT_MAX)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    // Room for the whole append first; the arrays keep their values and counts.
    if (!EnsureGeneralLayout() || !ReallocGrow(int(totalPolygons)) ||
        !m_connects.Resize(int(totalConnects), m_connects.GetGrowStep(), false))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    int position = GetNumConnects();
    for (int k = 0; k < count; ++k)
        if (faceSets[k])
            AppendOne(*faceSets[k], nodeOffsets[k], position);
    ClearNodeCountGroups();
    return ComputeUniformNodeCount();
}

bool PZIFS::AppendIFS(const PZIFS& other, int nodeOffset)
{
    const PZIFS* list[1] = {&other};
    PZIntArray offsets;
    if (!offsets.AddGrow(nodeOffset))
        return false;
    if (other.m_numPolygons == 0 || other.GetNumConnects() == 0)
        return true;
    return AppendIFSArray(list, 1, offsets);
}

// ---------------------------------------------------------------- removals

bool PZIFS::RemovePolygons(int first, int count)
{
    if (first < 0 || count < 0 || (long long)first + count > m_numPolygons)
        return false;
    if (count == 0)
        return true;
    ClearNodeCountGroups();
    const int start = GetPolygonOffset(first);
    const int end = first + count < m_numPolygons ? GetPolygonOffset(first + count) : GetNumConnects();
    const int s = end - start;
    if (m_nodeCounts)
        m_nodeCounts->Remove(first, count);
    m_connects.Remove(start, s);
    if (m_offsets)
    {
        for (int k = first + count; k < m_numPolygons; ++k)
            (*m_offsets)[k] -= s;
        m_offsets->Remove(first, count);
    }
    if (m_elementMap)
        m_elementMap->Remove(first, count);
    if (m_elementFaces)
        m_elementFaces->Remove(first, count);
    m_numPolygons -= count;
    return true;
}

bool PZIFS::RemoveDegeneratePolygons(bool removeRepeated)
{
    if (m_numPolygons == 0)
        return true;
    PZUbyteArray* counts = new (std::nothrow) PZUbyteArray();
    if (!counts || !counts->Alloc(m_numPolygons))
    {
        delete counts;
        return false;
    }
    int* connects = m_connects.GetData();
    int written = 0, kept = 0;
    bool changed = false;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        const int c = GetNodeCount(i);
        const int d = c <= 1 ? 0 : PZRemoveRepeatedIndices(connects + GetPolygonOffset(i), c, removeRepeated,
                                                           connects + written);
        changed = changed || d != c || d == 0;
        if (d == 0)
            continue;
        // The maps move down with their polygons (kept <= i).
        if (m_elementMap)
            (*m_elementMap)[kept] = (*m_elementMap)[i];
        if (m_elementFaces)
            (*m_elementFaces)[kept] = (*m_elementFaces)[i];
        const PZubyte byte = PZubyte(d);
        counts->Add(&byte, 1);
        written += d;
        ++kept;
    }
    if (!changed)
    {
        delete counts;
        return true;
    }
    m_numPolygons = kept;
    m_connects.SetCount(written);
    if (m_elementMap)
        m_elementMap->SetCount(kept);
    if (m_elementFaces)
        m_elementFaces->SetCount(kept);
    DeleteArray(m_offsets);
    delete m_nodeCounts;
    m_nodeCounts = counts;
    ClearNodeCountGroups();
    if (!ComputePolygonOffsets())
        return PZAllocError("PZIFS::RemoveDegeneratePolygons()", __FILE_NAME__, __LINE__);
    return ComputeUniformNodeCount();
}

bool PZIFS::HaveSameNodes(int p, int q) const
{
    const int count = GetNodeCount(p);
    if (count != GetNodeCount(q))
        return false;
    const int* a = GetPolygon(p);
    const int* b = GetPolygon(q);
    for (int j = 0; j < count; ++j)
        if (std::find(b, b + count, a[j]) == b + count)
            return false;
    return true;
}

bool PZIFS::RemoveInteriorPolygons()
{
    static const char* kFunction = "PZIFS::RemoveInteriorPolygons()";
    // One polygon can have no twin: it is the outer surface already.
    if (m_numPolygons <= 1)
        return true;
    const int n = m_numPolygons;
    const int buckets = n / 2;
    PZUbyteArray marks;
    PZHash hash;
    if (!marks.Alloc(n, -1, true) || !hash.Init(n, buckets))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    marks.Fill(255);
    for (int i = 0; i < n; ++i)
    {
        const int* nodes = GetPolygon(i);
        unsigned long long sum = 0;
        for (int j = 0; j < GetNodeCount(i); ++j)
            sum += unsigned(nodes[j]);
        if (hash.Add(int(sum % unsigned(buckets)), i) == 0)
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    PZIntArray chain;
    for (int b = 0; b < buckets; ++b)
    {
        if (!hash.GetBucket(b, &chain))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        const int length = chain.GetCount();
        if (length == 1)
            marks[chain[0]] = 1;
        for (int x = 0; length > 1 && x < length; ++x)
        {
            const int p = chain[x];
            if (marks[p] != 255)
                continue;
            for (int y = x + 1; y < length; ++y)
            {
                const int q = chain[y];
                if (q != p && marks[q] == 255 && HaveSameNodes(p, q))
                    marks[q] = marks[p] = 0;
            }
        }
    }
    hash.Clear();

    PZIntArray connects;
    PZIntArray* offsets = m_offsets ? new (std::nothrow) PZIntArray() : nullptr;
    PZUbyteArray* counts = m_nodeCounts ? new (std::nothrow) PZUbyteArray() : nullptr;
    PZIntArray* elementMap = m_elementMap ? new (std::nothrow) PZIntArray() : nullptr;
    PZUbyteArray* faces = m_elementFaces ? new (std::nothrow) PZUbyteArray() : nullptr;
    const bool made = connects.Alloc(std::max(GetNumConnects(), 1)) && (!m_offsets || (offsets && offsets->Alloc(n))) &&
                      (!m_nodeCounts || (counts && counts->Alloc(n))) &&
                      (!m_elementMap || (elementMap && elementMap->Alloc(n))) &&
                      (!m_elementFaces || (faces && faces->Alloc(n)));
    int kept = 0;
    for (int i = 0; made && i < n; ++i)
    {
        if (marks[i] == 0)
            continue;
        const int position = connects.GetCount();
        const PZubyte count = PZubyte(GetNodeCount(i));
        if (offsets)
            offsets->Add(&position, 1);
        if (counts)
            counts->Add(&count, 1);
        if (elementMap)
            elementMap->Add(m_elementMap->GetData() + i, 1);
        if (faces)
            faces->Add(m_elementFaces->GetData() + i, 1);
        connects.Add(GetPolygon(i), count);
        ++kept;
    }
    if (!made || kept == 0)
    {
        delete offsets;
        delete counts;
        delete elementMap;
        delete faces;
        return made ? false : PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    m_connects = std::move(connects);
    SetPolygonOffsets(offsets);
    delete m_nodeCounts;
    m_nodeCounts = counts;
    delete m_elementMap;
    m_elementMap = elementMap;
    delete m_elementFaces;
    m_elementFaces = faces;
    m_numPolygons = kept;
    ClearNodeCountGroups();
    return true;
}

bool PZIFS::RemoveUnusedNodes(PZNodes* in, PZNodes* out)
{
    static const char* kFunction = "PZIFS::RemoveUnusedNodes()";
    if (!in || !out)
        return false;
    if (m_numPolygons == 0)
        return out->SetNumNodes(0);
    const int numNodes = in->GetNumNodes();
    if (numNodes < 1 || !CheckNodeIndices(numNodes, nullptr, nullptr))
        return false;
    // Count the used nodes first, so the output exists before the connectivity is renumbered.
    PZUbyteArray used;
    if (!used.Alloc(numNodes, -1, true))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    used.Zero();
    int k = 0;
    for (int c = 0; c < GetNumConnects(); ++c)
        if (!used[m_connects[c]])
        {
            used[m_connects[c]] = 1;
            ++k;
        }
    PZNodes* target = out;
    if (in == out)
        target = new (std::nothrow) PZNodes(in->GetIDs() != nullptr, in->GetSourceIndices() != nullptr);
    if (!target || !target->SetNumNodes(k))
    {
        if (target != out)
            delete target;
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    PZIntArray map;
    if (!m_connects.CompactIndices(numNodes - 1, map))
    {
        if (target != out)
            delete target;
        return false;
    }
    const PZVector* from = in->GetCoordinates().GetData();
    PZVector* to = target->EditCoordinates().GetData();
    const PZIntArray* inIDs = in->GetIDs();
    PZIntArray* outIDs = const_cast<PZIntArray*>(target->GetIDs());
    const PZIntArray* inSources = in->GetSourceIndices();
    PZIntArray* outSources = const_cast<PZIntArray*>(target->GetSourceIndices());
    for (int v = 0; v < numNodes; ++v)
    {
        const int w = map[v];
        if (w < 0)
            continue;
        to[w] = from[v];
        if (inIDs && outIDs)
            (*outIDs)[w] = (*inIDs)[v];
        if (inSources && outSources)
            (*outSources)[w] = (*inSources)[v];
    }
    target->SetBoundingBoxOutOfDate();
    if (target == out)
        return true;
    const bool copied = out->Copy(*target);
    delete target;
    out->SetBoundingBoxOutOfDate();
    return copied || PZAllocError(kFunction, __FILE_NAME__, __LINE__);
}

// ---------------------------------------------------------------- grouping and order

void PZIFS::ClearNodeCountGroups()
{
    if (m_groupStarts)
        m_groupStarts->SetCount(0);
    if (m_groupCounts)
        m_groupCounts->SetCount(0);
}

namespace
{
// Group 0..3: polygons of 1..4 nodes; group 4: more than 4. Polygons of 0 nodes fit none.
bool InGroup(int nodes, int group) { return group < 4 ? nodes == group + 1 : nodes > 4; }
} // namespace

bool PZIFS::FindNodeCountRun(int group, int& start, int& count) const
{
    start = -1;
    count = 0;
    if (!m_nodeCounts)
        return true;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        if (!InGroup((*m_nodeCounts)[i], group))
            continue;
        if (start < 0)
            start = i;
        else if (i != start + count)
        {
            start = -1;
            count = 0;
            return false;
        }
        ++count;
    }
    return true;
}

bool PZIFS::SortPolygonsByNodeCount(bool reorder)
{
    static const char* kFunction = "PZIFS::SortPolygonsByNodeCount()";
    if (!EnsureArray(m_groupStarts) || !EnsureArray(m_groupCounts))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    ClearNodeCountGroups();
    if (m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4)
        return true;
    if (m_numPolygons == 0)
        return false;
    int starts[5], counts[5];
    bool contiguous = true;
    for (int g = 0; g < 5; ++g)
        contiguous = FindNodeCountRun(g, starts[g], counts[g]) && contiguous;
    if (!contiguous)
    {
        if (!reorder)
            return false;
        PZIntArray order;
        if (!order.Alloc(m_numPolygons))
            return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        int running = 0;
        for (int g = 0; g < 5; ++g)
        {
            counts[g] = 0;
            for (int i = 0; i < m_numPolygons; ++i)
                if (InGroup(GetNodeCount(i), g))
                {
                    order.Add(&i, 1);
                    ++counts[g];
                }
            starts[g] = counts[g] > 0 ? running : -1;
            running += counts[g];
        }
        // Polygons of 0 nodes have no group: the order misses them and nothing can be reordered.
        if (!ReorderInternal(order))
            return false;
    }
    for (int g = 0; g < 5; ++g)
        if (!m_groupCounts->AddGrow(counts[g]) || !m_groupStarts->AddGrow(starts[g]))
        {
            ClearNodeCountGroups();
            return false;
        }
    return true;
}

bool PZIFS::IsSortedByNodeCount() const
{
    return m_numPolygons > 0 && ((m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4) ||
                                 (m_groupStarts && m_groupStarts->GetCount() > 0));
}

bool PZIFS::GetNodeCountGroup(int nodeCount, int& start, int& count) const
{
    if (m_numPolygons == 0)
        return false;
    if (m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4)
    {
        if (nodeCount != m_uniformNodeCount)
            return false;
        start = 0;
        count = m_numPolygons;
        return true;
    }
    if (!m_groupStarts || !m_groupCounts || m_groupStarts->GetCount() != 5 || m_groupCounts->GetCount() != 5)
        return false;
    const int group = nodeCount == 255 ? 4 : nodeCount - 1;
    if (group < 0 || (group > 3 && nodeCount != 255) || (*m_groupStarts)[group] < 0)
        return false;
    start = (*m_groupStarts)[group];
    count = (*m_groupCounts)[group];
    return true;
}

bool PZIFS::ReorderInternal(const PZIntArray& order)
{
    static const char* kFunction = "PZIFS::ReorderPolygons()";
    const int n = m_numPolygons;
    if (order.GetCount() != n)
        return false;
    // Every polygon exactly once: a repeated one would overrun the new connectivity.
    PZUbyteArray seen;
    if (n > 0 && !seen.Alloc(n, -1, true))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    seen.Zero();
    for (int k = 0; k < n; ++k)
    {
        if (order[k] < 0 || order[k] >= n || seen[order[k]])
            return false;
        seen[order[k]] = 1;
    }
    PZIntArray connects;
    PZIntArray* offsets = new (std::nothrow) PZIntArray();
    PZIntArray* elementMap = m_elementMap ? new (std::nothrow) PZIntArray() : nullptr;
    PZUbyteArray* faces = m_elementFaces ? new (std::nothrow) PZUbyteArray() : nullptr;
    const bool made = offsets && offsets->Alloc(std::max(n, 1)) && connects.Alloc(std::max(GetNumConnects(), 1)) &&
                      (!m_elementMap || (elementMap && elementMap->Alloc(n))) &&
                      (!m_elementFaces || (faces && faces->Alloc(n)));
    if (!made)
    {
        delete offsets;
        delete elementMap;
        delete faces;
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    for (int k = 0; k < n; ++k)
    {
        const int i = order[k];
        const int position = connects.GetCount();
        offsets->Add(&position, 1);
        if (elementMap)
            elementMap->Add(m_elementMap->GetData() + i, 1);
        if (faces)
            faces->Add(m_elementFaces->GetData() + i, 1);
        connects.Add(GetPolygon(i), GetNodeCount(i));
    }
    m_connects = std::move(connects);
    delete m_offsets;
    m_offsets = offsets;
    delete m_elementMap;
    m_elementMap = elementMap;
    delete m_elementFaces;
    m_elementFaces = faces;
    return ComputeNodeCounts() || PZAllocError(kFunction, __FILE_NAME__, __LINE__);
}

bool PZIFS::ReorderPolygons(const PZIntArray& order)
{
    if (!ReorderInternal(order))
        return false;
    ClearNodeCountGroups();
    return true;
}

bool PZIFS::ReorderPolygonsByNodeCount()
{
    if (m_uniformNodeCount != 0 && m_uniformNodeCount != 255)
        return true;
    PZIntArray order;
    if (m_numPolygons > 0 && !order.Alloc(m_numPolygons))
        return PZAllocError("PZIFS::ReorderPolygonsByNodeCount()", __FILE_NAME__, __LINE__);
    for (int g = 0; g < 5; ++g)
        for (int i = 0; i < m_numPolygons; ++i)
            if (InGroup(GetNodeCount(i), g))
                order.Add(&i, 1);
    return ReorderPolygons(order);
}

int PZIFS::GetNodeCountHistogram(PZIntArray& histogram) const
{
    histogram.SetCount(0);
    histogram.AddGrow(0);
    for (int i = 0; i < m_numPolygons; ++i)
    {
        const int c = GetNodeCount(i);
        while (histogram.GetCount() < c + 1)
            if (!histogram.AddGrow(0))
                return m_numPolygons;
        ++histogram[c];
    }
    return m_numPolygons;
}

int PZIFS::GetPolygonOfConnect(int position) const
{
    const int n = m_numPolygons;
    if (position < 0 || position >= GetNumConnects() || n == 0)
        return -1;
    if (position >= GetPolygonOffset(n - 1) + GetNodeCount(n - 1))
        return -1;
    if (m_uniformNodeCount >= 1 && m_uniformNodeCount <= 4)
    {
        const int size = m_nodeCounts ? (*m_nodeCounts)[0] : m_uniformNodeCount;
        return size > 0 ? position / size : -1;
    }
    if (!m_offsets)
        return -1;
    const int* offsets = m_offsets->GetData();
    int i = int(std::lower_bound(offsets, offsets + n, position) - offsets);
    if (i == n)
        return n - 1;
    if (i == 0 && position < offsets[0])
        return -1;
    if (position < offsets[i])
        return i - 1;
    while (i + 1 < n && position >= offsets[i + 1])
        ++i;
    return i;
}

// ---------------------------------------------------------------- boxes

bool PZIFS::ComputeBoundingBox(const PZNodes& nodes, PZBoundingBox& box) const
{
    if (!CheckNodeIndices(nodes.GetNumNodes(), nullptr, nullptr))
        return false;
    box.Reset();
    box.Include(nodes.GetCoordinates().GetData(), m_connects.GetData(), GetNumConnects());
    return true;
}

bool PZIFS::AddPolygonToBox(int i, const PZNodes& nodes, PZBoundingBox& box) const
{
    if (i < 0 || i >= m_numPolygons)
        return false;
    const int* polygon = GetPolygon(i);
    const int count = GetNodeCount(i);
    for (int j = 0; j < count; ++j)
        if (!nodes.IsValidIndex(polygon[j]))
            return false;
    box.Include(nodes.GetCoordinates().GetData(), polygon, count);
    return true;
}

// ---------------------------------------------------------------- normals

namespace
{
constexpr float kUndefinedThreshold = 2.99e38f;
constexpr float kCreaseMarker = 3.4028235e38f;

// Unit or zero: a vector too short to have a direction becomes (0, 0, 0).
[[gnu::always_inline]] inline PZVector Normalised(const PZVector& v)
{
    const double squared = v.Dot(v);
    if (squared <= 1e-60)
        return PZVector(0, 0, 0);
    const float inverse = float(1.0 / std::sqrt(squared));
    return PZVector(v.x * inverse, v.y * inverse, v.z * inverse);
}

void DeleteNormals(PZDisplayNodes* displayNodes)
{
    displayNodes->DeleteNormals();
}

// The running normal sum of one used node; slots are handed out in the order nodes are first met.
struct NodeSum
{
    PZVector sum;
    int node;
};

// Slot numbers (1-based, 0 = not met yet) kept in each node's own 3 normal bytes, which take the
// node's normal afterwards: nothing is allocated or visited for the nodes no polygon uses.
struct ByteSlots
{
    static constexpr size_t kLimit = (size_t(1) << 24) - 1;
    PZbyte* bytes;
    int Get(int k) const
    {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes + 3 * size_t(k));
        return int(b[0] | unsigned(b[1]) << 8 | unsigned(b[2]) << 16);
    }
    void Set(int k, int slot)
    {
        auto* b = reinterpret_cast<unsigned char*>(bytes + 3 * size_t(k));
        b[0] = static_cast<unsigned char>(slot);
        b[1] = static_cast<unsigned char>(slot >> 8);
        b[2] = static_cast<unsigned char>(slot >> 16);
    }
    void Prefetch(int k) const { __builtin_prefetch(bytes + 3 * size_t(k)); }
};

// More used nodes than 3 bytes can number: one zeroed int per node.
struct TableSlots
{
    int* table;
    int Get(int k) const { return table[k]; }
    void Set(int k, int slot) { table[k] = slot; }
    void Prefetch(int k) const { __builtin_prefetch(table + k); }
};

constexpr int kNormalBlock = 32;

// Polygon normals packed into polygonBytes; each polygon's normal joins the sums of its nodes
// in polygon order, a node turning into a crease node (x = the marker) where two of its faces
// meet at more than the crease angle. Returns the number of sums used.
template <class Slots>
int AccumulateNormals(const PZIFS& ifs, const PZVector* points, double creaseCosine, PZbyte* polygonBytes,
                      Slots slots, NodeSum* sums)
{
    const PZVector zero(0, 0, 0);
    const double creaseSquared = creaseCosine * creaseCosine;
    int used = 0;
    const int n = ifs.GetNumPolygons();
    PZVector normals[kNormalBlock];
    for (int first = 0; first < n; first += kNormalBlock)
    {
        // A block of polygon normals first: they do not depend on one another, so their square
        // roots and divisions overlap, where one polygon at a time would wait for each in turn.
        const int last = std::min(first + kNormalBlock, n);
        for (int i = first; i < last; ++i)
        {
            // The coordinates and slots of a surface's nodes lie far apart in memory: asked for
            // a block ahead, their loads overlap the work in between instead of stalling it.
            if (i + kNormalBlock < n)
            {
                const int* ahead = ifs.GetPolygon(i + kNormalBlock);
                for (int j = 0, w = ifs.GetNodeCount(i + kNormalBlock); j < w; ++j)
                {
                    __builtin_prefetch(points + ahead[j]);
                    slots.Prefetch(ahead[j]);
                }
            }
            PZComputePolygonNormal(ifs.GetPolygon(i), ifs.GetNodeCount(i), points, normals[i - first]);
            PZPackNormal(normals[i - first], polygonBytes + 3 * size_t(i));
        }
        for (int i = first; i < last; ++i)
        {
            const int* polygon = ifs.GetPolygon(i);
            const int count = ifs.GetNodeCount(i);
            const PZVector& normal = normals[i - first];
            const double normalSquared = normal.Dot(normal);
            for (int j = 0; j < count; ++j)
            {
                const int node = polygon[j];
                const int slot = slots.Get(node);
                if (slot == 0)
                {
                    sums[used] = NodeSum{normal, node};
                    slots.Set(node, ++used);
                    continue;
                }
                PZVector& sum = sums[slot - 1].sum;
                if (sum == zero)
                {
                    sum = normal;
                    continue;
                }
                if (sum.x >= kUndefinedThreshold)
                    continue;
                // cos = N.A / sqrt(|N|^2 |A|^2), compared without the root: squares keep the sign.
                const double dot = normal.Dot(sum);
                const double product = normalSquared * sum.Dot(sum);
                const double bound = creaseSquared * product;
                const bool smooth =
                    product <= 1e-60 ||
                    (creaseCosine >= 0 ? dot >= 0 && dot * dot >= bound : dot >= 0 || dot * dot <= bound);
                if (smooth)
                    sum += normal;
                else
                    sum.x = kCreaseMarker;
            }
        }
    }
    return used;
}
} // namespace

bool PZIFS::ComputeNormals(PZDisplayNodes* displayNodes, bool averagePerFace, const PZDataFEMElements* elements,
                           float creaseAngle) const
{
    if (!displayNodes)
        return false;
    if (creaseAngle > kUndefinedThreshold)
        creaseAngle = 1.0471976f;
    const double creaseCosine = creaseAngle >= 3.1415927f ? -1.0 : std::cos(double(creaseAngle));
    const PZNodes* nodes = displayNodes->GetNodes();
    if (!nodes)
    {
        DeleteNormals(displayNodes);
        return false;
    }
    const int numNodes = displayNodes->GetNumNodes();
    if (numNodes == 0)
    {
        DeleteNormals(displayNodes);
        return true;
    }
    // Indices from outside are checked before anything is written.
    const bool perFace = averagePerFace && elements && elements->GetNumElementSurfaces(-1) > 0;
    if (!CheckNodeIndices(numNodes, nullptr, nullptr) || (perFace && !CheckElementIndices(elements, nullptr, nullptr)))
        return false;
    // One sum per used node, at most one per connect; the node table only when the used nodes
    // could outnumber what the normal bytes can count.
    const size_t capacity = size_t(std::min(GetNumConnects(), numNodes));
    const bool bytesSuffice = capacity <= ByteSlots::kLimit;
    NodeSum* sums = static_cast<NodeSum*>(PZMallocLarge(sizeof(NodeSum) * std::max<size_t>(capacity, 1)));
    int* table = bytesSuffice ? nullptr : static_cast<int*>(PZMallocLarge(sizeof(int) * size_t(numNodes)));
    if (!sums || (!bytesSuffice && !table) || !displayNodes->AllocNodeNormals(numNodes) ||
        !displayNodes->AllocPolygonNormals(m_numPolygons))
    {
        PZFree(sums);
        PZFree(table);
        DeleteNormals(displayNodes);
        return false;
    }
    PZNormals& polygonNormals = *displayNodes->GetPolygonNormals();
    PZbyte* nodeBytes = displayNodes->GetNodeNormals()->GetData();
    // Nodes no polygon uses keep (0, 0, 0), what their empty sums would pack to.
    std::memset(nodeBytes, 0, 3 * size_t(numNodes));
    const PZVector* points = displayNodes->GetNodeCoordinates();
    int used = 0;
    if (bytesSuffice)
        used = AccumulateNormals(*this, points, creaseCosine, polygonNormals.GetData(), ByteSlots{nodeBytes}, sums);
    else
    {
        std::memset(table, 0, sizeof(int) * size_t(numNodes));
        used = AccumulateNormals(*this, points, creaseCosine, polygonNormals.GetData(), TableSlots{table}, sums);
    }
    const PZVector zero(0, 0, 0);
    for (int s = 0; s < used; ++s)
    {
        PZbyte* out = nodeBytes + 3 * size_t(sums[s].node);
        const PZVector& sum = sums[s].sum;
        if (sum.x >= kUndefinedThreshold)
            out[0] = out[1] = out[2] = 127;
        else if (sum != zero)
            PZPackNormal(Normalised(sum), out);
        else
            out[0] = out[1] = out[2] = 0;
    }
    PZFree(table);
    PZFree(sums);
    if (perFace && !AverageNormalsPerFace(polygonNormals, *elements))
    {
        DeleteNormals(displayNodes);
        return false;
    }
    return true;
}

bool PZIFS::AverageNormalsPerFace(PZNormals& polygonNormals, const PZDataFEMElements& elements) const
{
    const int faces = elements.GetNumElementSurfaces(-1);
    // The face each polygon was made from, -1 when it has none.
    const auto faceOf = [&](int i) {
        const int e = GetPolygonElementIndex(i);
        const int f = GetPolygonElementFace(i);
        if (e < 0 || f == kNoFace)
            return -1;
        const int first = elements.GetNeighbourStartIndex(e);
        return first < 0 || first + f >= faces ? -1 : first + f;
    };
    // Only the faces that have polygons are summed: a solid model shows a small share of its
    // faces, and a sum per face of the whole model would be most of this call's time and memory.
    // Keys sort by face, then by polygon, so each face sums its normals in polygon order.
    auto* keys = static_cast<uint64_t*>(PZMallocLarge(sizeof(uint64_t) * size_t(std::max(m_numPolygons, 1))));
    if (!keys)
        return PZAllocError("PZIFS::ComputeNormals()", __FILE_NAME__, __LINE__);
    size_t count = 0;
    for (int i = 0; i < m_numPolygons; ++i)
    {
        const int face = faceOf(i);
        if (face >= 0)
            keys[count++] = uint64_t(uint32_t(face)) << 32 | uint32_t(i);
    }
    std::sort(keys, keys + count);
    for (size_t run = 0; run < count;)
    {
        const uint64_t face = keys[run] >> 32;
        size_t end = run;
        PZVector sum(0, 0, 0);
        for (; end < count && keys[end] >> 32 == face; ++end)
        {
            PZVector normal;
            polygonNormals.Get(int(uint32_t(keys[end])), normal);
            sum += normal;
        }
        const PZVector average = Normalised(sum);
        for (; run < end; ++run)
            polygonNormals.Set(int(uint32_t(keys[run])), average);
    }
    PZFree(keys);
    return true;
}

// ================================================================ PZPartIFS

PZPartIFS::PZPartIFS() : m_ifs(new PZIFS()), m_serialNumber(g_partIFSSerialCounter++)
{
    SetClassName("PZPartIFS");
    m_ifs->AddRef();
}

PZPartIFS::PZPartIFS(const PZPartIFS& other) : PZPartIFS() { m_ifs->Copy(*other.m_ifs); }

PZPartIFS::~PZPartIFS()
{
    DeleteTypes();
    PZRefCountClass::Release(m_ifs);
}

void PZPartIFS::DeleteTypes()
{
    DeleteArray(m_nodeTypes);
    DeleteArray(m_edgeTypes);
    ForgetTypesInputs();
}

void PZPartIFS::DropEdgeTypes()
{
    DeleteArray(m_edgeTypes);
    m_typesOutOfDate = true;
    ForgetTypesInputs();
}

bool PZPartIFS::InitFrom(PZPartIFS* other, bool share)
{
    ++m_editCount;
    if (other && other != this)
    {
        if (share)
            SetIFS(other->m_ifs);
        else
            m_ifs->Copy(*other->m_ifs);
    }
    DeleteTypes();
    m_typesOutOfDate = true;
    return true;
}

void PZPartIFS::SetIFS(PZIFS* ifs)
{
    if (!ifs || ifs == m_ifs)
        return;
    ++m_editCount;
    ifs->AddRef();
    PZRefCountClass::Release(m_ifs);
    m_ifs = ifs;
}

void PZPartIFS::IncrementSerialNumber()
{
    ++m_serialNumber;
    if (g_partIFSSerialCounter <= m_serialNumber)
        g_partIFSSerialCounter = m_serialNumber + 1;
}

bool PZPartIFS::Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                         bool withElementFaces, bool uniform, bool setCount)
{
    if (!m_ifs->Allocate(numPolygons, numConnects, withElementMap, numElementFlags, withElementFaces,
                         uniform, setCount))
        return false;
    ++m_editCount;
    DeleteTypes();
    return true;
}

void PZPartIFS::Clear()
{
    m_ifs->Clear();
    ++m_editCount;
    DeleteTypes();
}

// Edge types are one byte per connectivity entry; edits that move entries make them stale, so
// they are dropped and recomputed on the next type update.
bool PZPartIFS::AddPolygons(const PZPolygon* records, int n)
{
    if (!m_ifs->AddPolygons(records, n))
        return false;
    ++m_editCount;
    DropEdgeTypes();
    return true;
}

bool PZPartIFS::SetPolygonRecord(int i, const PZPolygon& record)
{
    if (!m_ifs->SetPolygonRecord(i, record))
        return false;
    ++m_editCount;
    DropEdgeTypes();
    return true;
}

bool PZPartIFS::RemovePolygon(int i)
{
    if (i < 0 || i >= m_ifs->GetNumPolygons())
        return false;
    if (m_edgeTypes)
        m_edgeTypes->Remove(m_ifs->GetPolygonOffset(i), m_ifs->GetNodeCount(i));
    ForgetTypesInputs();
    ++m_editCount;
    return m_ifs->RemovePolygon(i);
}

bool PZPartIFS::RemovePolygons(int first, int count)
{
    for (int i = first + count - 1; i >= first; --i)
        if (!RemovePolygon(i))
            return false;
    return true;
}

bool PZPartIFS::AppendPartIFS(const PZPartIFS& other, int nodeOffset)
{
    const PZIFS& theirs = *other.m_ifs;
    if (theirs.GetNumPolygons() == 0 || theirs.GetNumConnects() == 0)
        return true;
    if (!m_ifs->AppendIFS(theirs, nodeOffset))
        return false;
    ++m_editCount;
    m_typesOutOfDate = true;
    IncrementSerialNumber();
    return true;
}

// ---------------------------------------------------------------- node and edge types

bool PZPartIFS::UpdateTypes(const PZDisplayNodes* displayNodes, float featureAngle, const PZubyte* flags,
                            PZubyte flagMask)
{
    if (!m_typesOutOfDate)
        return true;
    m_ifs->UpdateUniformNodeCount();
    const uint64_t inputs = TypesInputsFingerprint(displayNodes, featureAngle, flags, flagMask);
    if (m_typesInputsKnown && inputs == m_typesInputs)
    {
        m_typesOutOfDate = false;
        return m_typesUpdateResult;
    }
    const bool nodesDone = ComputeNodeTypes(displayNodes);
    const PZNormals* normals = displayNodes ? displayNodes->GetPolygonNormals() : nullptr;
    const bool edgesDone = ComputeEdgeTypes(normals, featureAngle, flags, flagMask);
    // Cleared even after a failure: the same data would fail again on every draw.
    m_typesOutOfDate = false;
    m_typesUpdateResult = nodesDone && edgesDone;
    m_typesInputs = inputs;
    m_typesInputsKnown = true;
    return m_typesUpdateResult;
}

// Everything the node and edge types follow from. The face set is read whole (its arrays can be
// edited in place through its accessors), so no edit goes unnoticed; the absent polygons enter
// as one bit each.
uint64_t PZPartIFS::TypesInputsFingerprint(const PZDisplayNodes* displayNodes, float featureAngle,
                                           const PZubyte* flags, PZubyte flagMask) const
{
    const auto arrayBytes = [](uint64_t seed, const auto* array) {
        if (!array)
            return PZFingerprintBytes(nullptr, 0, ~seed);
        return PZFingerprintBytes(array->GetData(), sizeof(*array->GetData()) * size_t(array->GetCount()), seed);
    };
    const PZNormals* normals = displayNodes ? displayNodes->GetPolygonNormals() : nullptr;
    const int n = m_ifs->GetNumPolygons();
    // Plain ints, so no padding byte enters the fingerprint.
    int32_t angleBits = 0;
    std::memcpy(&angleBits, &featureAngle, sizeof(angleBits));
    const int32_t header[8] = {n,
                               m_ifs->GetNumConnects(),
                               m_ifs->GetUniformNodeCount(),
                               displayNodes ? displayNodes->GetNumNodes() : -1,
                               normals ? normals->GetNumNormals() : -1,
                               angleBits,
                               normals != nullptr,
                               flags != nullptr};
    uint64_t h = PZFingerprintBytes(&header, sizeof(header), 0);
    h = arrayBytes(h, &m_ifs->GetConnects());
    h = arrayBytes(h, m_ifs->GetPolygonOffsets());
    h = arrayBytes(h, m_ifs->GetNodeCountArray());
    h = arrayBytes(h, m_ifs->GetPolygonElementMap());
    h = arrayBytes(h, m_ifs->GetElementFaceArray());
    if (normals)
        h = PZFingerprintBytes(normals->GetData(), 3 * size_t(normals->GetNumNormals()), h);
    if (flags)
    {
        uint64_t bits[64];
        int filled = 0;
        for (int p = 0; p < n; p += 64)
        {
            uint64_t word = 0;
            for (int b = 0; b < 64 && p + b < n; ++b)
                word |= uint64_t((flags[p + b] & flagMask) != 0) << b;
            bits[filled++] = word;
            if (filled == 64 || p + 64 >= n)
            {
                h = PZFingerprintBytes(bits, sizeof(uint64_t) * size_t(filled), h);
                filled = 0;
            }
        }
    }
    return h;
}

bool PZPartIFS::ComputeNodeTypes(const PZDisplayNodes* displayNodes)
{
    static const char* kFunction = "PZPartIFS::ComputeNodeTypes()";
    ForgetTypesInputs();
    const int n = displayNodes ? displayNodes->GetNumNodes() : 0;
    if (n < 1)
        return false;
    const int* connects = m_ifs->GetConnects().GetData();
    const int m = m_ifs->GetNumConnects();
    for (int k = 0; k < m; ++k)
        if (connects[k] < 0 || connects[k] >= n)
            return false;
    PZUbyteArray* types = new (std::nothrow) PZUbyteArray();
    if (!types || !types->Alloc(n, -1, true))
    {
        delete types;
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    types->Zero();
    for (int k = 0; k < m; ++k)
        (*types)[connects[k]] = 1;
    delete m_nodeTypes;
    m_nodeTypes = types;
    return true;
}

namespace
{
bool Hidden(const PZubyte* flags, PZubyte mask, int polygon) { return flags && (flags[polygon] & mask) != 0; }

// Bucket of an edge: the key is formed in unsigned arithmetic (no overflow for large node
// indices), then masked to 31 bits.
int EdgeBucket(const PZEdgeRecord& r, int buckets)
{
    const unsigned key = (unsigned(r.larger) * 13u + unsigned(r.smaller) * 729u) & 0x7FFFFFFFu;
    return int(key % unsigned(buckets));
}

// The record of the edge from node "from" to node "to" of polygon p.
void SetEdgeRecord(PZEdgeRecord& r, int p, int element, PZubyte face, int from, int to)
{
    r.polygon = p;
    r.element = element;
    r.face = face;
    r.direction = from > to ? 1 : 0;
    r.smaller = std::min(from, to);
    r.larger = std::max(from, to);
}

bool SamePair(const PZEdgeRecord& a, const PZEdgeRecord& b) { return a.smaller == b.smaller && a.larger == b.larger; }
bool SameElementFace(const PZEdgeRecord& a, const PZEdgeRecord& b) { return a.element == b.element && a.face == b.face; }

// Integer dot product of two packed normals (127 per unit).
int NormalProduct(const PZNormals& normals, int p, int q)
{
    const PZbyte* a = normals.GetData() + 3 * p;
    const PZbyte* b = normals.GetData() + 3 * q;
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// One connectivity entry as it is met: its position, its polygon and its node pair.
struct BucketedEdge
{
    int position;
    int polygon;
    int smaller;
    int larger;
};

// An entry of a chain being classified: its node pair as one key that orders pairs as the
// pair (smaller, larger) orders, so the chain sorts by single comparisons.
struct ChainEdge
{
    uint64_t pair;
    int position;
    int polygon;
};

ChainEdge ToChainEdge(const BucketedEdge& e)
{
    // Flipping the sign bit makes unsigned order agree with the order of the node indices.
    const uint64_t smaller = uint32_t(e.smaller) ^ 0x80000000u, larger = uint32_t(e.larger) ^ 0x80000000u;
    return ChainEdge{smaller << 32 | larger, e.position, e.polygon};
}

bool SamePair(const ChainEdge& a, const ChainEdge& b) { return a.pair == b.pair; }

int EdgeBucket(const BucketedEdge& e, const PZBucketDivisor& buckets)
{
    const unsigned key = (unsigned(e.larger) * 13u + unsigned(e.smaller) * 729u) & 0x7FFFFFFFu;
    return buckets((long long)key);
}

// The element and element face each polygon came from (the polygon itself and 0 without maps).
struct PolygonSources
{
    const int* elements;
    const PZubyte* faces;
    bool SameFace(int p, int q) const
    {
        const int ep = elements ? elements[p] : p;
        const int eq = elements ? elements[q] : q;
        return ep == eq && (faces ? faces[p] : 0) == (faces ? faces[q] : 0);
    }
};

// Mesh and feature lines of one bucket's chain (entries newest first).
void ClassifyChain(ChainEdge* chain, int length, PZubyte* types, const PZNormals* normals, int threshold,
                   const PolygonSources& sources)
{
    const PZubyte a = normals ? 3 : 1;
    if (length == 1)
    {
        types[chain[0].position] |= a;
        return;
    }
    if (length == 2)
    {
        const ChainEdge &e1 = chain[0], &e2 = chain[1];
        if (!SamePair(e1, e2))
        {
            types[e1.position] |= a;
            types[e2.position] |= a;
        }
        else if (e1.polygon == e2.polygon)
            types[e1.position] |= 1;
        else if (!sources.SameFace(e1.polygon, e2.polygon))
        {
            types[e1.position] |= 1;
            if (normals && NormalProduct(*normals, e1.polygon, e2.polygon) <= threshold)
                types[e1.position] |= 2;
        }
        return;
    }
    // Selection sort: which entry of a pair heads its group, and so carries the pair's type,
    // follows from the swaps this sort makes.
    for (int p = 0; p < length; ++p)
    {
        int smallest = p;
        uint64_t least = chain[p].pair;
        // Without branches: whether an entry is less is as good as random.
        for (int q = p + 1; q < length; ++q)
        {
            const bool less = chain[q].pair < least;
            least = less ? chain[q].pair : least;
            smallest = less ? q : smallest;
        }
        std::swap(chain[p], chain[smallest]);
    }
    for (int start = 0; start < length;)
    {
        const ChainEdge& head = chain[start];
        int end = start + 1;
        while (end < length && SamePair(chain[end], head))
            ++end;
        int samePolygon = 0, sameFace = 0, others = 0;
        for (int r = start + 1; r < end; ++r)
        {
            if (chain[r].polygon == head.polygon)
                ++samePolygon;
            else if (sources.SameFace(chain[r].polygon, head.polygon))
                ++sameFace;
            else
                ++others;
        }
        PZubyte& type = types[head.position];
        if (sameFace > 0)
        {
        }
        else if (samePolygon > 0)
            type |= 1;
        else if (others > 0)
        {
            type |= 1;
            if (normals)
            {
                int largest = INT_MIN;
                for (int r = start; r + 1 < end; ++r)
                    largest = std::max(largest, NormalProduct(*normals, chain[r].polygon, chain[r + 1].polygon));
                if (largest <= threshold)
                    type |= 2;
            }
        }
        else
            type |= a;
        start = end;
    }
}
} // namespace

int PZPartIFS::CountVisibleEntries(const PZubyte* flags, PZubyte flagMask) const
{
    if (!flags)
        return m_ifs->GetNumConnects();
    long long visible = 0;
    for (int p = 0; p < m_ifs->GetNumPolygons(); ++p)
        if (!Hidden(flags, flagMask, p))
            visible += m_ifs->GetNodeCount(p);
    return int(std::min<long long>(visible, INT_MAX));
}

bool PZPartIFS::FillEdgeRecords(PZEdgeRecord* records, PZubyte* types, PZHash& hash, int buckets,
                                const PZubyte* flags, PZubyte flagMask, PZubyte lineType) const
{
    const bool hasMap = m_ifs->GetPolygonElementMap() != nullptr;
    const bool hasFaces = m_ifs->GetElementFaces() != nullptr;
    int c = 0;
    for (int p = 0; p < m_ifs->GetNumPolygons(); ++p)
    {
        if (Hidden(flags, flagMask, p))
            continue;
        const int* nodes = m_ifs->GetPolygon(p);
        const int w = m_ifs->GetNodeCount(p);
        const int element = hasMap ? m_ifs->GetPolygonElementIndex(p) : p;
        const PZubyte face = hasFaces ? PZubyte(m_ifs->GetPolygonElementFace(p)) : 0;
        for (int k = 0; k < w; ++k, ++c)
        {
            const int from = nodes[k];
            const int to = nodes[k + 1 < w ? k + 1 : 0];
            PZEdgeRecord& r = records[c];
            SetEdgeRecord(r, p, element, face, from, to);
            if (w == 2)
                types[c] = k == 0 ? 3 : lineType;
            else if (from != to && hash.Add(EdgeBucket(r, buckets), c) == 0)
                return false;
        }
    }
    return true;
}

void PZPartIFS::SpreadToConnectivity(const PZubyte* flags, PZubyte flagMask)
{
    if (!flags)
        return;
    // Visible positions never lie behind their connectivity positions: move from the end.
    PZubyte* types = m_edgeTypes->GetData();
    int visibleEnd = CountVisibleEntries(flags, flagMask);
    for (int p = m_ifs->GetNumPolygons() - 1; p >= 0; --p)
    {
        const int w = m_ifs->GetNodeCount(p);
        const int start = m_ifs->GetPolygonOffset(p);
        if (Hidden(flags, flagMask, p))
        {
            std::memset(types + start, 0, size_t(w));
            continue;
        }
        visibleEnd -= w;
        std::memmove(types + start, types + visibleEnd, size_t(w));
    }
}

namespace
{
// Where the polygon of a connectivity entry is found: by division when every visible polygon
// lies at its index times one node count (the usual all-quad or all-triangle surface), else
// from a table of the visible entries' polygons filled in the same pass.
class PolygonOfEntry
{
public:
    explicit PolygonOfEntry(int width) : m_width(width) {}
    void UseTable(int* table) { m_table = table; }
    bool Uniform() const { return !m_table; }
    int operator()(int position) const
    {
        if (m_table)
            return m_table[position];
        switch (m_width)
        {
        case 4:
            return position >> 2;
        case 2:
            return position >> 1;
        case 3:
            // Exact for every non-negative 32-bit position.
            return int((uint64_t(unsigned(position)) * UINT64_C(0xAAAAAAAB)) >> 33);
        default:
            return position / m_width;
        }
    }

private:
    int m_width;
    int* m_table = nullptr;
};
} // namespace

namespace
{
// The visible polygons of a face set and the edges of each, newest first, as the bucketing
// passes walk them. Lines (two-node polygons) get their edge type on the way and join no bucket.
class EdgeWalk
{
public:
    EdgeWalk(const PZIFS& ifs, const PZubyte* flags, PZubyte flagMask, PZubyte* types)
        : m_ifs(ifs), m_flags(flags), m_mask(flagMask), m_types(types), m_connects(ifs.GetConnects().GetData())
    {
    }
    template <class Visit>
    void ForEachPolygon(Visit&& visit) const
    {
        for (int p = m_ifs.GetNumPolygons() - 1; p >= 0; --p)
        {
            if (Hidden(m_flags, m_mask, p))
                continue;
            const int start = m_ifs.GetPolygonOffset(p);
            const int w = m_ifs.GetNodeCount(p);
            if (w == 2)
                m_types[start] = 3;
            else
                visit(p, start, w);
        }
    }
    // The edges of one polygon that join a bucket (collapsed edges join none), newest first.
    template <class Visit>
    void ForEachEdge(int p, int start, int w, Visit&& visit) const
    {
        for (int k = w - 1; k >= 0; --k)
        {
            const int from = m_connects[start + k], to = m_connects[k + 1 < w ? start + k + 1 : start];
            if (from != to)
                visit(BucketedEdge{start + k, p, std::min(from, to), std::max(from, to)});
        }
    }

private:
    const PZIFS& m_ifs;
    const PZubyte* m_flags;
    PZubyte m_mask;
    PZubyte* m_types;
    const int* m_connects;
};

// What the counting pass finds: the entries that join a bucket, and whether every visible
// polygon lies at its index times one node count (width), so that an entry's polygon follows
// from its position alone.
struct EntryCount
{
    long long hashed = 0;
    int width = 0;
    bool uniform = true;
};

// Counts the entries of every bucket into ends[b + 1], then makes ends[b] each bucket's start
// (ends[buckets] the total).
EntryCount CountBucketEntries(const EdgeWalk& walk, const PZBucketDivisor& bucketOf, int* ends, int buckets)
{
    EntryCount count;
    walk.ForEachPolygon([&](int p, int start, int w) {
        if (count.width == 0)
            count.width = w;
        count.uniform = count.uniform && w == count.width && (long long)p * count.width == start;
        walk.ForEachEdge(p, start, w, [&](const BucketedEdge& e) {
            ++ends[EdgeBucket(e, bucketOf) + 1];
            ++count.hashed;
        });
    });
    for (int b = 0; b < buckets; ++b)
        ends[b + 1] += ends[b];
    return count;
}

// Neighbouring buckets in groups (a few hundred to a few thousand entries each): the entries are
// placed group by group in one pass that writes memory in runs; each group is then turned into
// its edges, spread over its buckets and classified within a few small buffers that stay in cache.
struct BucketGroups
{
    explicit BucketGroups(int bucketCount) : buckets(bucketCount)
    {
        while ((buckets >> shift) > 1024)
            ++shift;
        count = ((buckets - 1) >> shift) + 1;
    }
    int FirstBucket(int q) const { return q << shift; }
    int EndBucket(int q) const { return std::min((q + 1) << shift, buckets); }

    int buckets;
    int shift = 0;
    int count = 0;
};

// Each group's first entry position as its cursor; returns the most entries of one group.
int StartGroupCursors(const BucketGroups& groups, const int* ends, int* cursors)
{
    int largest = 1;
    for (int q = 0; q < groups.count; ++q)
    {
        cursors[q] = ends[groups.FirstBucket(q)];
        largest = std::max(largest, ends[groups.EndBucket(q)] - ends[groups.FirstBucket(q)]);
    }
    return largest;
}

// Places every entry's connectivity position in its group's run of chains (and, with a table,
// notes each visible entry's polygon).
void PlaceEntries(const EdgeWalk& walk, const PZBucketDivisor& bucketOf, const BucketGroups& groups, int* table,
                  int* cursors, int* chains)
{
    walk.ForEachPolygon([&](int p, int start, int w) {
        if (table)
            std::fill_n(table + start, w, p);
        walk.ForEachEdge(p, start, w, [&](const BucketedEdge& e) {
            chains[cursors[EdgeBucket(e, bucketOf) >> groups.shift]++] = e.position;
        });
    });
}

// Classifies the placed entries one group at a time: the group's entries become their edges
// (their nodes fetched well ahead, since entries sit anywhere in the connectivity), are spread
// over the group's buckets (each bucket's start in ends becomes its cursor and ends at the next
// bucket's start) and every bucket's chain is classified; a lone entry is the edge of one polygon.
struct GroupClassifier
{
    const PZIFS& ifs;
    const int* connects;
    const PolygonOfEntry& polygonOf;
    int width;
    const PZBucketDivisor& bucketOf;
    const BucketGroups& groups;
    int* ends;
    const int* chains;
    ChainEdge* met;
    ChainEdge* sorted;
    int* bucketOfMet;
    PZubyte* types;
    const PZNormals* normals;
    int threshold;
    PolygonSources sources;

    BucketedEdge EdgeAt(int position) const
    {
        const int p = polygonOf(position);
        const int start = polygonOf.Uniform() ? p * width : ifs.GetPolygonOffset(p);
        const int w = polygonOf.Uniform() ? width : ifs.GetNodeCount(p);
        const int from = connects[position];
        const int to = connects[position + 1 < start + w ? position + 1 : start];
        return BucketedEdge{position, p, std::min(from, to), std::max(from, to)};
    }

    void Classify(int q) const
    {
        constexpr int kAhead = 32;
        const int first = ends[groups.FirstBucket(q)];
        const int count = ends[groups.EndBucket(q)] - first;
        const int* positions = chains + first;
        for (int e = 0; e < count; ++e)
        {
            __builtin_prefetch(connects + positions[std::min(e + kAhead, count - 1)]);
            const BucketedEdge edge = EdgeAt(positions[e]);
            met[e] = ToChainEdge(edge);
            bucketOfMet[e] = EdgeBucket(edge, bucketOf);
        }
        for (int e = 0; e < count; ++e)
            sorted[ends[bucketOfMet[e]]++ - first] = met[e];
        const PZubyte lone = normals ? 3 : 1;
        const int lastBucket = groups.EndBucket(q);
        for (int b = groups.FirstBucket(q), start = first; b < lastBucket; start = ends[b++])
        {
            const int length = ends[b] - start;
            if (length == 1)
                types[sorted[start - first].position] |= lone;
            else if (length > 1)
                ClassifyChain(sorted + (start - first), length, types, normals, threshold, sources);
        }
    }
};
} // namespace

// The chains are those of a hash table of g / 2 buckets whose chains list their entries newest
// first, laid out as one array of connectivity positions sorted by bucket: a counting pass sizes
// every bucket, a second pass walks the entries backwards and places them, so each bucket's slice
// is its chain in order. A chain is turned back into its edges (polygon and node pair) only when
// it is classified, with the nodes fetched ahead. Memory that is new to the process is what costs
// most here: four bytes per entry and two per bucket, where whole edge records took four times
// as much, and a face set the size of a large model's outer surface stays below the size that
// is mapped afresh on every call.
// Types are written at connectivity positions directly; hidden polygons' entries stay 0.
bool PZPartIFS::ComputeEdgeTypes(const PZNormals* polygonNormals, float featureAngle, const PZubyte* flags,
                                 PZubyte flagMask)
{
    static const char* kFunction = "PZPartIFS::ComputeEdgeTypes()";
    PZTraceTimer timer("PZPartIFS::ComputeEdgeTypes");
    ForgetTypesInputs();
    DeleteArray(m_edgeTypes);
    const int n = m_ifs->GetNumPolygons();
    if (n == 0 || m_ifs->GetUniformNodeCount() == 1)
        return true;
    const int m = m_ifs->GetNumConnects();
    const int g = CountVisibleEntries(flags, flagMask);
    if (m == 0 || g == 0 || (polygonNormals && polygonNormals->GetNumNormals() < n))
        return false;
    const int buckets = g / 2;
    if (buckets == 0)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    int* ends = static_cast<int*>(PZMallocLarge(sizeof(int) * (size_t(buckets) + 1)));
    m_edgeTypes = new (std::nothrow) PZUbyteArray();
    if (!ends || !m_edgeTypes || !m_edgeTypes->Alloc(m, -1, true))
    {
        PZFree(ends);
        DeleteArray(m_edgeTypes);
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    std::memset(ends, 0, sizeof(int) * (size_t(buckets) + 1));
    m_edgeTypes->Zero();
    PZubyte* types = m_edgeTypes->GetData();
    const EdgeWalk walk(*m_ifs, flags, flagMask, types);
    const PZBucketDivisor bucketOf(buckets);
    const EntryCount entries = CountBucketEntries(walk, bucketOf, ends, buckets);
    const BucketGroups groups(buckets);
    int* groupCursors = static_cast<int*>(PZMalloc(sizeof(int) * size_t(groups.count)));
    const int largestGroup = groupCursors ? StartGroupCursors(groups, ends, groupCursors) : 1;
    const bool uniform = entries.uniform && entries.width > 0;
    PolygonOfEntry polygonOf(std::max(entries.width, 1));
    int* table = uniform ? nullptr : static_cast<int*>(PZMallocLarge(sizeof(int) * size_t(m)));
    int* chains = static_cast<int*>(PZMallocLarge(sizeof(int) * size_t(std::max(entries.hashed, 1LL))));
    auto* met = static_cast<ChainEdge*>(PZMalloc(sizeof(ChainEdge) * size_t(largestGroup)));
    auto* sorted = static_cast<ChainEdge*>(PZMalloc(sizeof(ChainEdge) * size_t(largestGroup)));
    int* bucketOfMet = static_cast<int*>(PZMalloc(sizeof(int) * size_t(largestGroup)));
    if (!groupCursors || !chains || !met || !sorted || !bucketOfMet || (!table && !uniform))
    {
        PZFree(groupCursors);
        PZFree(table);
        PZFree(chains);
        PZFree(met);
        PZFree(sorted);
        PZFree(bucketOfMet);
        PZFree(ends);
        DeleteArray(m_edgeTypes);
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    polygonOf.UseTable(table);
    PlaceEntries(walk, bucketOf, groups, table, groupCursors, chains);
    PZFree(groupCursors);
    timer.PrintLap("Init", true);
    const PZIntArray* map = m_ifs->GetPolygonElementMap();
    const GroupClassifier classifier{*m_ifs,
                                     m_ifs->GetConnects().GetData(),
                                     polygonOf,
                                     entries.width,
                                     bucketOf,
                                     groups,
                                     ends,
                                     chains,
                                     met,
                                     sorted,
                                     bucketOfMet,
                                     types,
                                     polygonNormals,
                                     int(std::cos(double(featureAngle)) * 16384.0 + 0.5),
                                     PolygonSources{map ? map->GetData() : nullptr, m_ifs->GetElementFaces()}};
    for (int q = 0; q < groups.count; ++q)
        classifier.Classify(q);
    timer.PrintLap("Hashing", true);
    PZFree(bucketOfMet);
    PZFree(sorted);
    PZFree(met);
    PZFree(chains);
    PZFree(table);
    PZFree(ends);
    timer.PrintLap("MarkEdges", true);
    timer.PrintMilliseconds("Done");
    return true;
}

void PZPartIFS::ClassifyEdgePair(int r1, int r2, const PZEdgeRecord* records, PZubyte* types,
                                 const PZNormals* normals, float featureAngle)
{
    const PZEdgeRecord &e1 = records[r1], &e2 = records[r2];
    if (e1.polygon == e2.polygon)
    {
        types[r1] |= 1;
        return;
    }
    if (SameElementFace(e1, e2))
        return;
    types[r1] |= 1;
    if (e1.direction == e2.direction)
    {
        types[r1] |= 16;
        types[r2] |= 16;
    }
    if (normals)
    {
        PZVector a, b;
        normals->Get(e1.polygon, a);
        normals->Get(e2.polygon, b);
        if (PZAngleBetween(a, b) >= featureAngle)
            types[r1] |= 2;
    }
}

void PZPartIFS::ClassifyEdgeGroup(const int* group, int h, const PZEdgeRecord* records, PZubyte* types,
                                  const PZNormals* normals, float featureAngle)
{
    const PZubyte a = normals ? 3 : 1;
    std::vector<char> out(size_t(h), 0);
    bool orientationConflict = false;
    for (int p = 0; p < h; ++p)
    {
        if (out[p])
            continue;
        const PZEdgeRecord& rp = records[group[p]];
        for (int q = p + 1; q < h; ++q)
        {
            if (out[q])
                continue;
            const PZEdgeRecord& rq = records[group[q]];
            if (rp.polygon != rq.polygon && SameElementFace(rp, rq))
                out[p] = out[q] = 1;
            else if (rp.direction == rq.direction)
                orientationConflict = true;
        }
    }
    std::vector<int> left;
    for (int r = 0; r < h; ++r)
        if (!out[r])
            left.push_back(group[r]);
    const size_t k = left.size();
    if (k == 1)
        types[left[0]] |= a | 4;
    else if (k == 2)
        ClassifyEdgePair(left[0], left[1], records, types, normals, featureAngle);
    else if (k >= 3)
    {
        types[left[0]] |= 1;
        for (const int r : left)
            types[r] |= orientationConflict ? 8 | 16 : 8;
    }
}

void PZPartIFS::ClassifyEdgeChain(const PZIntArray& chain, PZEdgeRecord* records, PZubyte* types,
                                  const PZNormals* normals, float featureAngle)
{
    const PZubyte a = normals ? 3 : 1;
    const int length = chain.GetCount();
    if (length == 1)
    {
        types[chain[0]] |= a | 4;
        return;
    }
    if (length == 2)
    {
        if (SamePair(records[chain[0]], records[chain[1]]))
            ClassifyEdgePair(chain[0], chain[1], records, types, normals, featureAngle);
        else
        {
            types[chain[0]] |= a | 4;
            types[chain[1]] |= a | 4;
        }
        return;
    }
    std::vector<int> entries(chain.GetData(), chain.GetData() + length);
    for (int start = 0; start < length;)
    {
        int end = start + 1;
        for (int q = start + 1; q < length; ++q)
            if (SamePair(records[entries[q]], records[entries[start]]))
                std::swap(entries[end++], entries[q]);
        ClassifyEdgeGroup(entries.data() + start, end - start, records, types, normals, featureAngle);
        start = end;
    }
}

bool PZPartIFS::NEW_ComputeEdgeTypes(const PZNormals* polygonNormals, float featureAngle, const PZubyte* flags,
                                     PZubyte flagMask)
{
    static const char* kFunction = "PZPartIFS::NEW_ComputeEdgeTypes()";
    ForgetTypesInputs();
    DeleteArray(m_edgeTypes);
    const int n = m_ifs->GetNumPolygons();
    if (n == 0)
        return true;
    const int m = m_ifs->GetNumConnects();
    const int f = CountVisibleEntries(flags, flagMask);
    if (m < 1 || f < 1 || (polygonNormals && polygonNormals->GetNumNormals() < n))
        return false;
    PZHash hash;
    if (!hash.Init(f, f))
        return false;
    PZEdgeRecord* records = static_cast<PZEdgeRecord*>(PZMalloc(sizeof(PZEdgeRecord) * size_t(f)));
    m_edgeTypes = new (std::nothrow) PZUbyteArray();
    bool ok = records && m_edgeTypes && m_edgeTypes->Alloc(m, -1, true);
    if (ok)
    {
        m_edgeTypes->Zero();
        ok = FillEdgeRecords(records, m_edgeTypes->GetData(), hash, f, flags, flagMask, 3);
    }
    PZIntArray chain;
    for (int b = 0; ok && b < f; ++b)
    {
        ok = hash.GetBucket(b, &chain);
        if (ok && chain.GetCount() > 0)
            ClassifyEdgeChain(chain, records, m_edgeTypes->GetData(), polygonNormals, featureAngle);
    }
    PZFree(records);
    if (!ok)
    {
        DeleteArray(m_edgeTypes);
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    }
    SpreadToConnectivity(flags, flagMask);
    return true;
}

bool PZPartIFS::GetEdges(PZIntArray& out, PZubyte typeMask) const
{
    if (!m_edgeTypes)
        return false;
    out.SetCount(0);
    const PZubyte* types = m_edgeTypes->GetData();
    for (int p = 0; p < m_ifs->GetNumPolygons(); ++p)
    {
        const int* nodes = m_ifs->GetPolygon(p);
        const int w = m_ifs->GetNodeCount(p);
        const int start = m_ifs->GetPolygonOffset(p);
        for (int k = 0; k < w; ++k)
            if ((types[start + k] & typeMask) &&
                (!out.AddGrow(nodes[k]) || !out.AddGrow(nodes[k + 1 < w ? k + 1 : 0])))
                return false;
    }
    return true;
}

// ================================================================ PZDisplayNodes

PZDisplayNodes::PZDisplayNodes() { SetClassName("PZDisplayNodes"); }

PZDisplayNodes::~PZDisplayNodes()
{
    PZRefCountClass::Release(m_nodes);
    DeleteNormals();
}

void PZDisplayNodes::SetNodes(PZNodes* nodes)
{
    if (nodes == m_nodes)
        return;
    PZRefCountClass::Release(m_nodes);
    m_nodes = nodes;
    PZRefCountClass::AddRef(m_nodes);
}

const PZVectorArray* PZDisplayNodes::GetNodeCoordinateArray() const
{
    return m_nodes ? &m_nodes->GetCoordinates() : nullptr;
}

const PZVector* PZDisplayNodes::GetNodeCoordinates() const
{
    return m_nodes ? m_nodes->GetCoordinates().GetData() : nullptr;
}

int PZDisplayNodes::GetNumNodes() const { return m_nodes ? m_nodes->GetNumNodes() : 0; }

int PZDisplayNodes::GetNumNodeNormals() const { return m_nodeNormals ? m_nodeNormals->GetNumNormals() : 0; }

int PZDisplayNodes::GetNumPolygonNormals() const
{
    return m_polygonNormals ? m_polygonNormals->GetNumNormals() : 0;
}

namespace
{
bool AllocNormals(PZNormals*& normals, int n)
{
    if (!normals)
        normals = new (std::nothrow) PZNormals();
    return normals && normals->SetNumNormals(n);
}
} // namespace

bool PZDisplayNodes::AllocNodeNormals(int n) { return AllocNormals(m_nodeNormals, n); }

bool PZDisplayNodes::AllocPolygonNormals(int n) { return AllocNormals(m_polygonNormals, n); }

bool PZDisplayNodes::SetConstantNormals(const PZVector& normal, int numPolygons)
{
    if (!m_nodes || numPolygons <= 0)
    {
        DeleteNormals();
        return true;
    }
    if (!AllocNodeNormals(GetNumNodes()) || !AllocPolygonNormals(numPolygons))
        return false;
    m_nodeNormals->SetAll(normal);
    m_polygonNormals->SetAll(normal);
    return true;
}

void PZDisplayNodes::DeleteNormals()
{
    delete m_nodeNormals;
    m_nodeNormals = nullptr;
    delete m_polygonNormals;
    m_polygonNormals = nullptr;
}

void PZDisplayNodes::SetNodeNormals(PZNormals* normals)
{
    PZReplaceOwned(m_nodeNormals, normals);
}

void PZDisplayNodes::SetPolygonNormals(PZNormals* normals)
{
    PZReplaceOwned(m_polygonNormals, normals);
}
