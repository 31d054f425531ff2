#include "API/pzfx/PZOPZFxNodeBlock.h"

#include "API/core/PZOMatrix.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <cstring>
#include <new>

PZFxNodeBlock::PZFxNodeBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxNodeBlock");
    m_type = PZFX_BLOCK_NODES;
}

PZFxNodeBlock::~PZFxNodeBlock()
{
    DropIDs();
}

void PZFxNodeBlock::DropIDs()
{
    delete m_lookup;
    m_lookup = nullptr;
    delete m_ids;
    m_ids = nullptr;
}

bool PZFxNodeBlock::Allocate(int count, bool withIDs)
{
    if (count < 1)
        return false;
    if (!m_nodes.Alloc(count))
        return SetAllocationError(PZ_LOCATION);
    delete m_lookup;
    m_lookup = nullptr;
    if (!withIDs)
    {
        DropIDs();
        return true;
    }
    if (!m_ids && !(m_ids = new (std::nothrow) PZIntArray))
        return SetAllocationError(PZ_LOCATION);
    if (!m_ids->Alloc(count))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZFxNodeBlock::AddNode(float x, float y, float z, int id)
{
    if (m_nodes.GetCount() >= m_nodes.GetCapacity())
        return false;
    const PZVector node(x, y, z);
    m_nodes.Add(&node, 1);
    if (id < 0)
        return true;
    if (!m_ids || m_ids->GetCount() >= m_ids->GetCapacity())
        return false;
    m_ids->Add(&id, 1);
    delete m_lookup;
    m_lookup = nullptr;
    return true;
}

bool PZFxNodeBlock::CopyNodes(const PZVector* coordinates, int count)
{
    // A large copy lives only while the block is written: mapped on its own, it goes back to
    // the system when freed instead of staying resident in the heap.
    if (count != m_nodes.GetCapacity() && !m_nodes.AllocLarge(count, false))
        return false;
    return m_nodes.SetValues(coordinates, count, 0);
}

bool PZFxNodeBlock::SetNodes(const PZVector* coordinates, int count, const int* ids)
{
    if (count < 0 || (count > 0 && !coordinates))
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Invalid node array (%d nodes)", count);
    if (count > 0 && !CopyNodes(coordinates, count))
        return SetAllocationError(PZ_LOCATION);
    DropIDs();
    if (!ids)
        return true;
    if (!(m_ids = new (std::nothrow) PZIntArray) || (count > 0 && !m_ids->SetValues(ids, count, 0)))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZFxNodeBlock::SetNodes(const PZVectorArray& coordinates, const PZIntArray* ids)
{
    if (coordinates.GetCount() > 0 && !CopyNodes(coordinates.GetData(), coordinates.GetCount()))
        return SetAllocationError(PZ_LOCATION);
    delete m_lookup;
    m_lookup = nullptr;
    if (!ids)
    {
        DropIDs();
        return true;
    }
    if (!m_ids && !(m_ids = new (std::nothrow) PZIntArray))
        return SetAllocationError(PZ_LOCATION);
    m_ids->Free();
    if (ids->GetCount() > 0 && !m_ids->SetValues(ids->GetData(), ids->GetCount(), 0))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

void PZFxNodeBlock::TransformNodes(const float matrix[16])
{
    PZMatrix4 transform;
    std::memcpy(transform.m, matrix, sizeof transform.m);
    m_nodes.TransformPoints(transform);
}

int PZFxNodeBlock::GetNodeIndex(int nodeID)
{
    if (!m_ids)
        return nodeID >= 0 && nodeID < m_nodes.GetCount() ? nodeID : -1;
    if (!m_lookup)
    {
        m_lookup = new (std::nothrow) PZIntArrayLookup(*m_ids);
        if (!m_lookup || !m_lookup->Build())
        {
            delete m_lookup;
            m_lookup = nullptr;
            SetAllocationError(PZ_LOCATION);
            return -1;
        }
    }
    return m_lookup->Find(nodeID);
}

int PZFxNodeBlock::GetNumNodes()
{
    int count = 0;
    return CountNodes(count) ? count : 0;
}

bool PZFxNodeBlock::CountNodes(int& count)
{
    count = 0;
    if (m_loaded)
        return count = m_nodes.GetCount(), true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    if (!root)
        return false;
    if (!root->FirstChildElement("File"))
        return true;
    PZString fileName;
    count = -1;
    m_database->GetFile(root, fileName, &count);
    return true;
}

bool PZFxNodeBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    const bool withIDs = root->GetAttributeBool("WithID", false);
    PZString fileName, idsFileName;
    int count = -1;
    if (m_database->GetFile(root, fileName, &count, &idsFileName))
    {
        if (!m_database->ReadDataVector(fileName, m_nodes, count))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading node data");
        if (withIDs && !idsFileName.IsBlank())
        {
            if (!(m_ids = new (std::nothrow) PZIntArray))
                return SetAllocationError(PZ_LOCATION);
            if (!m_database->ReadDataInt(idsFileName, *m_ids, count))
            {
                DropIDs();
                return SetErrorFrom(PZ_LOCATION, m_database, "Error reading node IDs");
            }
            m_lookup = new (std::nothrow) PZIntArrayLookup(*m_ids);
            if (!m_lookup || !m_lookup->Build())
            {
                DropIDs();
                return SetAllocationError(PZ_LOCATION);
            }
        }
    }
    m_loaded = true;
    return true;
}

bool PZFxNodeBlock::WriteBlock()
{
    const int count = m_nodes.GetCount();
    if (m_ids && m_ids->GetCount() != count)
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "Node block %d holds %d node IDs for %d nodes", m_id,
                        m_ids->GetCount(), count);
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeBool("WithID", m_ids != nullptr);
    if (count >= 1)
    {
        const PZString base = GetBaseName();
        const PZString idsBase = m_ids ? base + "-IDs" : PZString("");
        if (!m_database->WriteDataVector(base, m_nodes))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        if (m_ids && !m_database->WriteDataInt(idsBase, *m_ids, 1))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
        if (!m_database->AddFile(root, base, count, idsBase))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    }
    return FinishWrite(document);
}

void PZFxNodeBlock::FreeBlock()
{
    m_nodes.Free();
    DropIDs();
    m_loaded = false;
}
