#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"

#include "API/data/PZOIFSGeometry.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"

#include <climits>
#include <new>

namespace {

// A polygon holds at most this many nodes (its count is one byte).
constexpr int kMaxPolygonNodes = 255;

bool CopyInto(PZIntArray& target, const int* values, int count)
{
    target.Free();
    return count <= 0 || (values && target.SetValues(values, count, 0));
}

} // namespace

PZFxIndexedFaceSetBlock::PZFxIndexedFaceSetBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxIFSBlock");
    m_type = PZFX_BLOCK_INDEXED_FACE_SET;
}

PZFxIndexedFaceSetBlock::~PZFxIndexedFaceSetBlock() = default;

int PZFxIndexedFaceSetBlock::ReadNodeBlockID()
{
    if (m_loaded)
        return m_nodeBlockID;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    return root ? root->GetAttributeInt("NodeBlock", -1) : -1;
}

bool PZFxIndexedFaceSetBlock::SetConnects(const PZIntArray& connects)
{
    return SetConnects(connects.GetData(), connects.GetCount());
}

bool PZFxIndexedFaceSetBlock::SetConnects(const int* connects, int count)
{
    return CopyInto(m_connects, connects, count) || SetAllocationError(PZ_LOCATION);
}

bool PZFxIndexedFaceSetBlock::SetPolygonStarts(const PZIntArray& starts)
{
    return SetPolygonStarts(starts.GetData(), starts.GetCount());
}

bool PZFxIndexedFaceSetBlock::SetPolygonStarts(const int* starts, int count)
{
    return CopyInto(m_polygonStarts, starts, count) || SetAllocationError(PZ_LOCATION);
}

bool PZFxIndexedFaceSetBlock::SetIDs(const PZIntArray& ids)
{
    if (!m_ids && !(m_ids = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray)))
        return SetAllocationError(PZ_LOCATION);
    return CopyInto(*m_ids, ids.GetData(), ids.GetCount()) || SetAllocationError(PZ_LOCATION);
}

bool PZFxIndexedFaceSetBlock::Allocate(int numPolygons, int numConnects, bool withIDs)
{
    if (numPolygons < 0 || numConnects < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Invalid sizes (%d polygons, %d connects)",
                        numPolygons, numConnects);
    m_polygonStarts.Free();
    m_connects.Free();
    if ((numPolygons > 0 && !m_polygonStarts.Alloc(numPolygons)) || (numConnects > 0 && !m_connects.Alloc(numConnects)))
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
    {
        m_ids.reset();
        return true;
    }
    if (!m_ids && !(m_ids = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray)))
        return SetAllocationError(PZ_LOCATION);
    m_ids->Free();
    return numPolygons == 0 || m_ids->Alloc(numPolygons) || SetAllocationError(PZ_LOCATION);
}

bool PZFxIndexedFaceSetBlock::AddPolygon(const int* nodes, int count, int id)
{
    if (count < 0 || (count > 0 && !nodes) || m_polygonStarts.GetCount() >= m_polygonStarts.GetCapacity() ||
        (long long)m_connects.GetCount() + count > m_connects.GetCapacity() || (id >= 0) != (m_ids != nullptr) ||
        (m_ids && m_ids->GetCount() >= m_ids->GetCapacity()))
        return false;
    const int start = m_connects.GetCount();
    m_polygonStarts.Add(&start, 1);
    if (m_ids)
        m_ids->Add(&id, 1);
    m_connects.Add(nodes, count);
    return true;
}

bool PZFxIndexedFaceSetBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    const int polygons = m_polygonStarts.GetCount();
    root->SetAttributeInt("NodeBlock", m_nodeBlockID);
    root->SetAttributeBool("MapToNodeIDs", m_mapToNodeIDs);
    root->SetAttributeBool("WithID", m_ids != nullptr);
    root->SetAttributeInt("NumPolygons", polygons);
    const int count = m_connects.GetCount();
    if (count > 0)
    {
        // Each value plus one, the last node of every polygon negated: the signs end polygons.
        PZIntArray coded;
        if (!coded.AllocLarge(count))
            return SetAllocationError(PZ_LOCATION);
        for (int j = 0; j < polygons; ++j)
        {
            const int start = m_polygonStarts[j];
            const int end = j + 1 < polygons ? m_polygonStarts[j + 1] : count;
            if (start < 0 || end > count || start >= end)
                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "Polygon %d of face set block %d is empty or outside",
                                j, m_id);
            for (int k = start; k < end; ++k)
                coded[k] = k + 1 < end ? m_connects[k] + 1 : -(m_connects[k] + 1);
        }
        if (polygons == 0)
            for (int k = 0; k < count; ++k)
                coded[k] = m_connects[k];
        const PZString base = GetBaseName();
        const PZString idsBase = m_ids ? base + "-IDs" : PZString("");
        if (!m_database->WriteDataInt(base, coded, 1) || (m_ids && !m_database->WriteDataInt(idsBase, *m_ids, 1)) ||
            !m_database->AddFile(root, base, count, idsBase))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    }
    return FinishWrite(document);
}

bool PZFxIndexedFaceSetBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, false);
    if (!root)
        return false;
    m_nodeBlockID = root->GetAttributeInt("NodeBlock", -1);
    m_mapToNodeIDs = root->GetAttributeBool("MapToNodeIDs", false);
    const bool withIDs = root->GetAttributeBool("WithID", false);
    const int polygons = root->GetAttributeInt("NumPolygons", 0);
    if (polygons < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Invalid polygon count %d (IFS block ID %d)",
                        polygons, m_id);
    // A set without polygons is written without a file.
    if (polygons == 0 && !root->FirstChildElement("File"))
    {
        m_loaded = true;
        return true;
    }
    PZString fileName, idsName;
    int count = -1;
    if (!m_database->GetFile(root, fileName, &count, &idsName))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "Cannot get element info from Xml (IFS block ID %d)", m_id);
    if (!m_database->ReadDataInt(fileName, m_connects, count))
        return SetErrorFrom(PZ_LOCATION, m_database, "Error reading IFS connects (IFS block ID %d)", m_id);
    if (count >= 1 && polygons >= 1)
    {
        // The end markers must agree with the polygon count before it sizes anything.
        int* values = m_connects.GetData();
        int ends = 0;
        for (int k = 0; k < count; ++k)
        {
            if (values[k] == 0 || values[k] == INT_MIN)
                return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                                "Invalid node reference %d at position %d (IFS block ID %d)", values[k], k, m_id);
            ends += values[k] < 0;
        }
        if (ends != polygons || values[count - 1] > 0)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                            "%d polygon ends for %d polygons, the last value %s (IFS block ID %d)", ends, polygons,
                            values[count - 1] > 0 ? "not negative" : "negative", m_id);
        if (!m_polygonStarts.Alloc(polygons))
            return SetAllocationError(PZ_LOCATION);
        int start = 0;
        for (int k = 0; k < count; ++k)
        {
            if (values[k] < 0)
            {
                values[k] = -values[k];
                m_polygonStarts.Add(&start, 1);
                start = k + 1;
            }
            --values[k];
        }
    }
    if (withIDs && !idsName.IsBlank())
    {
        m_ids.reset(new (std::nothrow) PZIntArray);
        if (!m_ids)
            return SetAllocationError(PZ_LOCATION);
        if (!m_database->ReadDataInt(idsName, *m_ids, polygons))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading IFS IDs");
    }
    m_loaded = true;
    return true;
}

void PZFxIndexedFaceSetBlock::FreeBlock()
{
    m_connects.Free();
    m_polygonStarts.Free();
    m_ids.reset();
    m_loaded = false;
}

PZPartIFS* PZFxIndexedFaceSetBlock::GetIFS()
{
    if (!ReadBlock())
        return nullptr;
    const int polygons = m_polygonStarts.GetCount();
    for (int j = 0; j < polygons; ++j)
    {
        const int end = j + 1 < polygons ? m_polygonStarts[j + 1] : m_connects.GetCount();
        if (end - m_polygonStarts[j] > kMaxPolygonNodes)
        {
            SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Polygon %d of IFS block %d has %d nodes, more than %d", j,
                     m_id, end - m_polygonStarts[j], kMaxPolygonNodes);
            return nullptr;
        }
    }
    std::unique_ptr<PZPartIFS> part(new (std::nothrow) PZPartIFS);
    auto* offsets = new (std::nothrow) PZIntArray;
    if (!part || !offsets || !CopyInto(*offsets, m_polygonStarts.GetData(), polygons) || !part->SetConnects(m_connects))
    {
        delete offsets;
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    part->SetPolygonOffsets(offsets);
    if (!part->ComputeNodeCounts())
    {
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    // Node indices leave the block only when they fit the node block (node IDs are mapped by the
    // reader).
    int numNodes = 0;
    if (!m_mapToNodeIDs)
    {
        auto* nodeBlock = m_database ? dynamic_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, m_nodeBlockID))
                                     : nullptr;
        if (!nodeBlock)
        {
            SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Node block %d of IFS block %d not found", m_nodeBlockID, m_id);
            return nullptr;
        }
        if (!nodeBlock->CountNodes(numNodes))
        {
            SetErrorFrom(PZ_LOCATION, nodeBlock, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                         "Node block %d of %s block %d cannot be read", m_nodeBlockID, "IFS", m_id);
            return nullptr;
        }
        numNodes = std::max(numNodes, 0);
    }
    int bad = -1;
    PZString reason;
    if (!m_mapToNodeIDs && !part->GetIFS()->CheckIndices(numNodes, nullptr, &bad, &reason))
    {
        SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "IFS block %d, polygon %d: %s", m_id, bad, ~reason);
        return nullptr;
    }
    return part.release();
}
