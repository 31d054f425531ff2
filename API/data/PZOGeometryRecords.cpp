#include "API/data/PZOGeometryRecords.h"

#include "API/core/PZOError.h"
#include "API/core/PZOParallel.h"
#include "API/core/PZOTrace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr int kMaxPolygonNodes = 255;

// A fresh int array holding count values, or null when memory runs out.
PZIntArray* NewIntArray(const int* values, int count)
{
    PZIntArray* array = new (std::nothrow) PZIntArray();
    if (!array)
        return nullptr;
    if (count > 0 && !array->SetValues(values, count, 0))
    {
        delete array;
        return nullptr;
    }
    return array;
}

// Node IDs to indices into a new array; the first unknown ID is reported and fails.
bool LookUpIDs(const PZIntArray& ids, const PZNodes& nodes, PZIntArray& indices, const char* function)
{
    if (!indices.Alloc(ids.GetCount(), -1, true) && ids.GetCount() > 0)
        return PZAllocError(function, __FILE_NAME__, __LINE__);
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        const int index = nodes.FindIndexOfID(ids[i]);
        if (index < 0)
            return PZDebugError(function, __FILE_NAME__, __LINE__, "ID not found: %d.", ids[i]);
        indices[i] = index;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- PZPolygon

PZPolygon::PZPolygon() { SetClassName("PZPolygon"); }

PZPolygon::PZPolygon(const PZPolygon& other) : PZObject(other)
{
    SetClassName("PZPolygon");
    *this = other;
}

PZPolygon& PZPolygon::operator=(const PZPolygon& other)
{
    if (this == &other)
        return *this;
    m_elementIndex = other.m_elementIndex;
    if (other.m_nodeList)
        Set(*other.m_nodeList);
    else if (other.m_numNodeRecords != 0)
        CopyNodes(other.m_nodes, other.m_numNodeRecords);
    return *this;
}

PZPolygon::~PZPolygon()
{
    ReleaseNodeList();
    ReleaseNodes();
}

void PZPolygon::ReleaseNodeList()
{
    delete m_nodeList;
    m_nodeList = nullptr;
}

void PZPolygon::ReleaseNodes()
{
    delete[] m_nodes;
    m_nodes = nullptr;
    m_numNodeRecords = 0;
}

PZubyte PZPolygon::GetNumNodes() const
{
    if (m_nodes)
        return m_numNodeRecords;
    return m_nodeList ? PZubyte(m_nodeList->GetCount()) : 0;
}

bool PZPolygon::Set(const PZIntArray& nodes) { return Set(nodes.GetData(), nodes.GetCount()); }

bool PZPolygon::Set(const int* nodes, int count)
{
    ReleaseNodes();
    PZIntArray* list = count > kMaxPolygonNodes ? nullptr : NewIntArray(nodes, count);
    ReleaseNodeList();
    if (count > kMaxPolygonNodes)
        return PZDebugError("PZPolygon::Set()", __FILE_NAME__, __LINE__,
                            "Polygon of %d nodes: at most 255 allowed.", count);
    if (!list)
        return PZAllocError("PZPolygon::Set()", __FILE_NAME__, __LINE__);
    m_nodeList = list;
    return true;
}

bool PZPolygon::Set(int n0, int n1, int n2, int n3, int n4, int n5)
{
    const int others[5] = {n1, n2, n3, n4, n5};
    int values[6] = {n0};
    int count = 1;
    for (int v : others)
        if (v >= 0)
            values[count++] = v;
    return Set(values, count);
}

bool PZPolygon::SetNodesPtr(PZNode* nodes, int count)
{
    ReleaseNodeList();
    ReleaseNodes();
    if (count > kMaxPolygonNodes || count < 0)
    {
        delete[] nodes;
        return PZDebugError("PZPolygon::SetNodesPtr()", __FILE_NAME__, __LINE__,
                            "Polygon of %d nodes: at most 255 allowed.", count);
    }
    m_nodes = nodes;
    m_numNodeRecords = PZubyte(nodes ? count : 0);
    return true;
}

bool PZPolygon::CopyNodes(const PZNode* nodes, int count)
{
    ReleaseNodeList();
    ReleaseNodes();
    if (count > kMaxPolygonNodes)
        return PZDebugError("PZPolygon::CopyNodes()", __FILE_NAME__, __LINE__,
                            "Polygon of %d nodes: at most 255 allowed.", count);
    PZNode* copy = count > 0 ? new (std::nothrow) PZNode[count] : nullptr;
    if (!copy)
        return PZAllocError("PZPolygon::CopyNodes()", __FILE_NAME__, __LINE__);
    std::memcpy(static_cast<void*>(copy), nodes, sizeof(PZNode) * size_t(count));
    m_nodes = copy;
    m_numNodeRecords = PZubyte(count);
    return true;
}

bool PZPolygon::ConvertIDsToIndices(const PZNodes& nodes)
{
    if (!m_nodeList)
        return PZDebugError("PZPolygon::ConvertIDsToIndices()", __FILE_NAME__, __LINE__,
                            "Element does not have connectivities.");
    PZIntArray indices;
    if (!LookUpIDs(*m_nodeList, nodes, indices, "PZPolygon::ConvertIDsToIndices()"))
        return false;
    *m_nodeList = std::move(indices);
    return true;
}

// ---------------------------------------------------------------- PZElement

PZElement::PZElement() { SetClassName("PZElement"); }

PZElement::PZElement(const PZElement& other) : PZObject(other)
{
    SetClassName("PZElement");
    *this = other;
}

PZElement& PZElement::operator=(const PZElement& other)
{
    if (this == &other)
        return *this;
    if (other.m_nodeList)
        Set(other.m_type, other.m_nodeList->GetData(), other.m_nodeList->GetCount(), other.m_userID,
            other.m_sourceIndex);
    else if (other.m_nodes)
        Set(other.m_type, other.m_nodes, other.m_userID, other.m_sourceIndex);
    for (int k = 0; k < 3; ++k)
        m_properties[k] = other.m_properties[k];
    return *this;
}

PZElement::~PZElement()
{
    ReleaseNodeList();
    ReleaseNodes();
}

void PZElement::ReleaseNodeList()
{
    delete m_nodeList;
    m_nodeList = nullptr;
}

void PZElement::ReleaseNodes()
{
    delete[] m_nodes;
    m_nodes = nullptr;
}

int PZElement::GetNumNodes() const
{
    return PZIsValidElementType(m_type) ? PZGetElementTypeInfo(m_type).numNodes : 0;
}

bool PZElement::CopyNodeList(const int* nodes, int count)
{
    ReleaseNodes();
    PZIntArray* list = NewIntArray(nodes, count);
    ReleaseNodeList();
    if (!list)
        return PZAllocError("PZElement::Set()", __FILE_NAME__, __LINE__);
    m_nodeList = list;
    return true;
}

bool PZElement::Set(PZElementType type, const PZIntArray& nodes, int userID, int sourceIndex)
{
    if (!PZIsValidElementType(type) || nodes.GetCount() != PZGetElementTypeInfo(type).numNodes)
        return false;
    return Set(type, nodes.GetData(), nodes.GetCount(), userID, sourceIndex);
}

bool PZElement::Set(PZElementType type, const int* nodes, int count, int userID, int sourceIndex)
{
    m_type = type;
    m_userID = userID;
    m_sourceIndex = sourceIndex;
    return CopyNodeList(nodes, count);
}

bool PZElement::Set(PZElementType type, const PZNode* nodes, int userID, int sourceIndex)
{
    m_type = type;
    m_userID = userID;
    m_sourceIndex = sourceIndex;
    ReleaseNodeList();
    ReleaseNodes();
    const int count = GetNumNodes();
    PZNode* copy = count > 0 ? new (std::nothrow) PZNode[count] : nullptr;
    if (!copy)
        return PZAllocError("PZElement::Set()", __FILE_NAME__, __LINE__);
    std::memcpy(static_cast<void*>(copy), nodes, sizeof(PZNode) * size_t(count));
    m_nodes = copy;
    return true;
}

bool PZElement::SetConnects(const PZIntArray& nodes) { return CopyNodeList(nodes.GetData(), nodes.GetCount()); }

void PZElement::SetNodesPtr(PZNode* nodes)
{
    ReleaseNodeList();
    ReleaseNodes();
    m_nodes = nodes;
}

bool PZElement::ConvertIDsToIndices(const PZNodes& nodes)
{
    if (!m_nodeList)
        return PZDebugError("PZElement::ConvertIDsToIndices", __FILE_NAME__, __LINE__,
                            "Element does not have connectivities.");
    PZIntArray indices;
    if (!LookUpIDs(*m_nodeList, nodes, indices, "PZElement::ConvertIDsToIndices"))
        return false;
    return SetConnects(indices);
}

// ---------------------------------------------------------------- PZNodes

PZNodes::PZNodes(bool withIDs, bool withSourceIndices)
{
    SetClassName("PZNodes");
    m_coordinates = new PZVectorArray();
    if (withIDs)
        m_ids.Reset(new PZIntArray());
    if (withSourceIndices)
        m_sourceIndices.Reset(new PZIntArray());
}

PZNodes::PZNodes(PZVectorArray* coordinates, PZIntArray* ids, PZIntArray* sourceIndices)
    : m_coordinates(coordinates ? coordinates : new PZVectorArray())
{
    SetClassName("PZNodes");
    m_ids.Reset(ids);
    m_sourceIndices.Reset(sourceIndices);
}

PZNodes::PZNodes(int count, PZVector* coordinates, int* ids, int* sourceIndices) : PZNodes(false, false)
{
    m_coordinates->SetDataPtr(coordinates, count);
    if (ids)
        SetIDsPtr(count, ids);
    if (sourceIndices)
        SetSourceIndicesPtr(count, sourceIndices);
}

PZNodes::~PZNodes() { delete m_coordinates; }

void PZNodes::CompactDefaultArrays()
{
    m_ids.Compact();
    m_sourceIndices.Compact();
}

bool PZNodes::WriteOut(PZIntArray**& ids, PZIntArray**& sources, const char* function)
{
    if (!m_ids.WriteOut() || !m_sourceIndices.WriteOut())
        return PZAllocError(function, __FILE_NAME__, __LINE__);
    ids = &m_ids.Array();
    sources = &m_sourceIndices.Array();
    return true;
}

bool PZNodes::SetNumNodes(int n)
{
    PZIntArray **ids = nullptr, **sources = nullptr;
    if (!WriteOut(ids, sources, "PZNodes::SetNumNodes()"))
        return false;
    PZArray* arrays[3] = {m_coordinates, *ids, *sources};
    for (PZArray* array : arrays)
    {
        if (!array)
            continue;
        const int before = array->GetCount();
        if (n <= 0)
            array->Free();
        else if (!array->Resize(n, -1, true))
            return false;
        // Grown numbers and source indices name no node and no source (-1, what a node set
        // without the arrays answers) until the caller sets them; left as the allocation found
        // them they would pass for numbers.
        if (array != m_coordinates)
            for (int i = std::max(before, 0); i < n; ++i)
                (*static_cast<PZIntArray*>(array))[i] = -1;
    }
    m_boxOutOfDate = true;
    return true;
}

bool PZNodes::Copy(const PZNodes& other)
{
    if (this == &other)
        return true;
    m_coordinates->Free();
    // The optional arrays are copied in their form: a rule stays a rule.
    if ((other.GetNumNodes() > 0 && !m_coordinates->SetValues(*other.m_coordinates)) || !m_ids.CopyFrom(other.m_ids) ||
        !m_sourceIndices.CopyFrom(other.m_sourceIndices))
        return PZAllocError("PZNodes::Copy()", __FILE_NAME__, __LINE__);
    m_box = other.m_box;
    m_boxOutOfDate = other.m_boxOutOfDate;
    return true;
}

int PZNodes::AddNode(const PZVector& position, int id, int sourceIndex)
{
    const int index = GetNumNodes();
    PZIntArray **ids = nullptr, **sources = nullptr;
    if (!WriteOut(ids, sources, "PZNodes::AddNode()") || !m_coordinates->AddGrow(position) ||
        (*ids && !(*ids)->SetGrow(index, id)) || (*sources && !(*sources)->SetGrow(index, sourceIndex)))
        return -1;
    if (index == 0)
        m_box = PZBoundingBox(position, position);
    else
        m_box.Include(position);
    m_boxOutOfDate = true;
    return index;
}

bool PZNodes::AddNodes(const PZNode* nodes, int count)
{
    for (int i = 0; i < count; ++i)
        if (AddNode(nodes[i].GetPosition(), nodes[i].id, nodes[i].sourceIndex) < 0)
            return false;
    m_boxOutOfDate = true;
    return true;
}

bool PZNodes::InsertNode(int index, const PZVector& position, int id, int sourceIndex)
{
    PZIntArray **ids = nullptr, **sources = nullptr;
    if (!WriteOut(ids, sources, "PZNodes::InsertNode()") || !m_coordinates->Insert(index, position) ||
        (*ids && !(*ids)->Insert(index, id)) || (*sources && !(*sources)->Insert(index, sourceIndex)))
        return false;
    m_box.Include(position);
    m_boxOutOfDate = true;
    return true;
}

bool PZNodes::InsertNode(int index, const PZNode& node)
{
    return InsertNode(index, node.GetPosition(), node.id, node.sourceIndex);
}

void PZNodes::RemoveNode(int index, int count)
{
    m_coordinates->Remove(index, count);
    PZIntArray **ids = nullptr, **sources = nullptr;
    // Without memory to write a rule out, the arrays are dropped rather than left a count
    // apart from the coordinates.
    if (!WriteOut(ids, sources, "PZNodes::RemoveNode()"))
    {
        m_ids.Reset();
        m_sourceIndices.Reset();
    }
    else
    {
        if (*ids)
            (*ids)->Remove(index, count);
        if (*sources)
            (*sources)->Remove(index, count);
    }
    m_boxOutOfDate = true;
}

void PZNodes::SetNode(int index, const PZNode& node)
{
    (*m_coordinates)[index] = node.GetPosition();
    if (node.id >= 0 && m_ids.IsPresent())
        m_ids.Set(index, node.id);
    if (node.sourceIndex >= 0 && m_sourceIndices.IsPresent())
        m_sourceIndices.Set(index, node.sourceIndex);
    m_boxOutOfDate = true;
}

void PZNodes::GetNode(int index, PZNode& out) const
{
    const PZVector& p = (*m_coordinates)[index];
    out.Set(p, m_ids.At(index), m_sourceIndices.At(index));
}

void PZNodes::SetCoordinatesPtr(int count, PZVector* buffer, bool shared)
{
    if (shared)
        m_coordinates->SetSharedDataPtr(buffer, count);
    else
        m_coordinates->SetDataPtr(buffer, count);
    m_boxOutOfDate = true;
}

void PZNodes::SetCoordinates(PZVectorArray* coordinates)
{
    if (!coordinates || coordinates == m_coordinates)
        return;
    delete m_coordinates;
    m_coordinates = coordinates;
    m_boxOutOfDate = true;
}

bool PZNodes::CopyCoordinates(const PZVectorArray& coordinates)
{
    m_boxOutOfDate = true;
    m_coordinates->Free();
    return coordinates.GetCount() == 0 || m_coordinates->SetValues(coordinates);
}

void PZNodes::SetIDsPtr(int count, int* buffer)
{
    auto* ids = new PZIntArray();
    ids->SetDataPtr(buffer, count);
    m_ids.Reset(ids);
}

bool PZNodes::CopyIDArray(const PZIntArray& ids)
{
    m_ids.Reset(new (std::nothrow) PZIntArray());
    PZIntArray* mine = m_ids.Expanded();
    if (!mine)
        return PZAllocError("PZNodes::CopyIDArray()", __FILE_NAME__, __LINE__);
    if (ids.GetCount() > 0 && !mine->SetValues(ids))
        return PZAllocError("PZNodes::CopyIDArray()", __FILE_NAME__, __LINE__);
    return true;
}

void PZNodes::SetSourceIndicesPtr(int count, int* buffer)
{
    auto* sources = new PZIntArray();
    sources->SetDataPtr(buffer, count);
    m_sourceIndices.Reset(sources);
}

bool PZNodes::CopySourceIndexArray(const PZIntArray& sourceIndices)
{
    m_sourceIndices.Reset(new (std::nothrow) PZIntArray());
    PZIntArray* mine = m_sourceIndices.Expanded();
    if (!mine)
        return PZAllocError("PZNodes::CopySourceIndexArray()", __FILE_NAME__, __LINE__);
    if (sourceIndices.GetCount() > 0 && !mine->SetValues(sourceIndices))
        return PZAllocError("PZNodes::CopySourceIndexArray()", __FILE_NAME__, __LINE__);
    return true;
}

int PZNodes::FindIndexOfID(int id) const
{
    if (!m_ids.IsPresent() || GetNumNodes() == 0)
        return -1;
    return m_ids.Find(id);
}

const PZBoundingBox* PZNodes::GetBoundingBox(PZBoundingBox* out) const
{
    if (GetNumNodes() == 0)
        return nullptr;
    if (m_boxOutOfDate)
        ComputeBoundingBox();
    if (out)
        *out = m_box;
    return &m_box;
}

void PZNodes::SetBoundingBox(const PZBoundingBox& box)
{
    m_box = box;
    m_boxOutOfDate = false;
}

void PZNodes::ComputeBoundingBox() const
{
    m_box.Reset();
    PZIncludePoints(m_box, *m_coordinates);
    m_boxOutOfDate = false;
}

void PZIncludePoints(PZBoundingBox& box, const PZVectorArray& points)
{
    const int count = points.GetCount();
    // A box per chunk, joined in chunk order: the strict include rule keeps the first of equal
    // bounds, so the result is the single pass's.
    constexpr int kGrain = 1 << 16;
    const int chunks = PZChunksRunInParallel(count, kGrain) ? PZChunkCount(count, kGrain) : 0;
    std::unique_ptr<PZBoundingBox[]> boxes(chunks > 1 ? new (std::nothrow) PZBoundingBox[size_t(chunks)] : nullptr);
    const PZVector* data = points.GetData();
    if (boxes && PZParallelChunks(count, kGrain, [&](int c, int begin, int end) {
            boxes[size_t(c)].Reset();
            boxes[size_t(c)].Include(&data[begin].x, end - begin);
            return true;
        }))
    {
        for (int c = 0; c < chunks; ++c)
            box.Include(boxes[size_t(c)]);
        return;
    }
    box.Include(points);
}

void PZNodes::Translate(const PZVector& v)
{
    m_coordinates->Translate(v.x, v.y, v.z);
    m_boxOutOfDate = true;
}

void PZNodes::Scale(float factor)
{
    m_coordinates->Scale(factor);
    m_boxOutOfDate = true;
}

void PZNodes::ScaleComponents(float sx, float sy, float sz)
{
    m_coordinates->Scale(sx, sy, sz);
    m_boxOutOfDate = true;
}

bool PZNodes::CreateInterpolatedNodes(const PZNodes& a, const PZNodes& b, float t, bool withIDs)
{
    static const char* kFunction = "PZNodes::CreateInterpolatedNodes()";
    m_boxOutOfDate = true;
    // The optional arrays become a's (in its form) when asked for, else none.
    const auto match = [&](PZRuledIntArray& mine, const PZRuledIntArray& theirs) {
        if (withIDs && theirs.IsPresent())
            return mine.CopyFrom(theirs) || PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        mine.Reset();
        return true;
    };
    if (!match(m_ids, a.m_ids) || !match(m_sourceIndices, a.m_sourceIndices))
        return false;
    m_coordinates->Free();
    if (a.GetNumNodes() > 0 && !m_coordinates->Resize(a.GetNumNodes(), -1, true))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    if (a.GetNumNodes() == 0)
        return true;
    if (b.GetNumNodes() < a.GetNumNodes() || !m_coordinates->Interpolate(*a.m_coordinates, *b.m_coordinates, t))
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Second node set has too few nodes.");
    ComputeBoundingBox();
    return true;
}

void PZNodes::Dump(int start, int count) const
{
    const int total = GetNumNodes();
    PZTraceFormatted(">>>>PZNodes   total num nodes = %d", total);
    if (start >= total)
    {
        PZTraceFormatted(">>>>ERROR in requested range (iStartIdx)");
        start = total - 1 < 0 ? 0 : total - 1;
    }
    int last = count < 0 ? total - 1 : start + count - 1;
    if (last > total - 1)
    {
        if (count >= 0)
            PZTraceFormatted(">>>>ERROR in requested range (iNumNodes)");
        last = total - 1;
    }
    PZTraceFormatted(">>>>dumping range %d to %d (num nodes %d)", start, last, last - start + 1);
    PZTraceFormatted(">>>>-----------------------------------------------");
    for (int i = start; i <= last; ++i)
    {
        PZString line = PZString::FromFormat("%d: ", i);
        if (m_ids.IsPresent())
            line += PZString::FromFormat("id=%d  ", m_ids.At(i));
        if (m_sourceIndices.IsPresent())
            line += PZString::FromFormat("src=%d  ", m_sourceIndices.At(i));
        line += " coord=";
        const PZVector& p = (*m_coordinates)[i];
        for (float c : {p.x, p.y, p.z})
            line += PZIsUndefined(c) ? PZString("UNDEF  ") : PZString::FromFormat("%f  ", c);
        PZTraceFormatted("%s", ~line);
    }
}

// ---------------------------------------------------------------- normals

void PZUnpackNormal(const PZbyte bytes[3], PZVector& out)
{
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = bytes[k] >= 0 ? bytes[k] / 127.0f : bytes[k] / 128.0f;
    out.Set(c[0], c[1], c[2]);
}

PZNormals::PZNormals() { SetClassName("PZNormals"); }

PZNormals::~PZNormals() { PZFree(m_data); }

bool PZNormals::SetNumNormals(int n)
{
    if (n == m_count)
        return true;
    PZFree(m_data);
    m_data = nullptr;
    m_count = 0;
    if (n <= 0)
        return true;
    m_data = static_cast<PZbyte*>(PZMalloc(size_t(n) * 3));
    if (!m_data)
        return false;
    m_count = n;
    return true;
}

void PZNormals::SetAll(const PZVector& v)
{
    PZbyte packed[3];
    PZPackNormal(v, packed);
    for (int i = 0; i < m_count; ++i)
        std::memcpy(m_data + 3 * i, packed, 3);
}

void PZNormals::Set(int i, const PZVector& v) { PZPackNormal(v, m_data + 3 * i); }

void PZNormals::Get(int i, PZVector& out) const { PZUnpackNormal(m_data + 3 * i, out); }

void PZNormals::SetUndefined(int i)
{
    m_data[3 * i] = m_data[3 * i + 1] = m_data[3 * i + 2] = 127;
}

bool PZNormals::IsUndefined(int i) const { return m_data[3 * i] == 127 && m_data[3 * i + 1] == 127; }
