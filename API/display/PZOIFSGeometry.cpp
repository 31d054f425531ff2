#include "display/PZOIFSGeometry.h"

#include "core/PZOError.h"
#include "data/PZOGeometryRecords.h"

#include <new>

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
    if (offsets != m_offsets)
        delete m_offsets;
    m_offsets = offsets;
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
}

bool PZIFS::AddPolygon(const int* nodes, int count, int elementIndex)
{
    if (!HasRoomFor(count))
        return false;
    AppendPolygonEntries(count, elementIndex, kNoFace);
    m_connects.Add(nodes, count);
    return true;
}

bool PZIFS::AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                                  int elementIndex, int face)
{
    if (!HasRoomFor(count))
        return false;
    AppendPolygonEntries(count, elementIndex, face);
    int* out = m_connects.GetData() + m_connects.GetCount();
    for (int j = 0; j < count; ++j)
        out[j] = elementNodes[localNodes[j]];
    m_connects.SetCount(m_connects.GetCount() + count);
    return true;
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
    if (kept < 2 || (kept == 2 && count > 2 && !allowLines))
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
    return true;
}

bool PZIFS::RemovePolygon(int i)
{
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
}

void PZPartIFS::DropEdgeTypes()
{
    DeleteArray(m_edgeTypes);
    m_typesOutOfDate = true;
}

bool PZPartIFS::InitFrom(PZPartIFS* other, bool share)
{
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
    DeleteTypes();
    return true;
}

void PZPartIFS::Clear()
{
    m_ifs->Clear();
    DeleteTypes();
}

// Edge types are one byte per connectivity entry; edits that move entries make them stale, so
// they are dropped and recomputed on the next type update.
bool PZPartIFS::AddPolygons(const PZPolygon* records, int n)
{
    if (!m_ifs->AddPolygons(records, n))
        return false;
    DropEdgeTypes();
    return true;
}

bool PZPartIFS::SetPolygonRecord(int i, const PZPolygon& record)
{
    if (!m_ifs->SetPolygonRecord(i, record))
        return false;
    DropEdgeTypes();
    return true;
}

bool PZPartIFS::RemovePolygon(int i)
{
    if (m_edgeTypes)
        m_edgeTypes->Remove(m_ifs->GetPolygonOffset(i), m_ifs->GetNodeCount(i));
    return m_ifs->RemovePolygon(i);
}
