// Queries of single result values of a PZFx database (a node, an element, a node of an element)
// over lists of states and results. Items given by ID are resolved against the blocks once; the
// block each part's values map to is cached per geometry, so items cost no scan of their own.
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZODataValueCollection.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZOQueryValues.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"

#include <cfloat>

bool PZDataPZFxInterface::Query(const PZFEMQuerySpec& spec, PZDataValueCollection& values, PZProgress* progress)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    if (spec.m_femModelID != 1)
        return SetError(PZ_LOCATION, 1007, "Only model ID %d is available from the PZFx interface", 1);
    if (spec.m_mapping == 99)
        return SetError(PZ_LOCATION, 1004, "No mapping specified for query");
    PZProgress::ReportMessage(progress, PZString("Processing Query..."));
    PZFEMQuerySpec query(spec);
    std::vector<bool> nodeByID;
    if (!ComputeIndices(query, nodeByID))
        return false;
    const int states = query.m_stateIDs.GetCount();
    const int results = query.m_resultIDs.GetCount();
    for (int s = 0; s < states; ++s)
        for (int r = 0; r < results; ++r)
        {
            if (query.m_dimension != 1 && query.m_dimension != 3)
                return SetError(PZ_LOCATION, 1200, "Dimension %d not supported in PZFx Query. (DB ID %d)",
                                query.m_dimension, db);
            PZProgress::ReportProgressCount(progress, s * results + r, states * results);
            const int stateID = query.m_stateIDs[s];
            const int resultID = query.m_resultIDs[r];
            auto* block = static_cast<PZFxResultBlock*>(
                m_database->FindResultBlock(query.m_dimension == 1 ? 0 : 1, resultID, query.m_sectionID));
            if (!block)
                return SetError(PZ_LOCATION, 1210, "(DB ID %d)", db);
            if (!block->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
            const PZFxResultState* state = block->GetStateByID(stateID);
            if (!state)
                continue;
            for (int k = 0; k < state->valueBlockIDs.GetCount(); ++k)
            {
                const int id = state->valueBlockIDs[k];
                auto* valueBlock =
                    static_cast<PZFxResultValuesBlock*>(m_database->GetBlockByID(PZFX_BLOCK_RESULT_VALUES, id));
                if (!valueBlock)
                    return SetError(PZ_LOCATION, 1200,
                                    "Could not find result values block (block ID %d) referenced by result block "
                                    "(block ID %d) (DB ID %d)",
                                    id, block->GetID(), db);
                const bool ok = QueryValues(query, nodeByID, values, *valueBlock, stateID, resultID);
                valueBlock->FreeBlock();
                if (!ok)
                    return PushError(PZ_LOCATION, 1200, "Error querying result results from PZFx file.");
            }
        }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFxInterface::ComputeIndices(PZFEMQuerySpec& spec, std::vector<bool>& nodeByID)
{
    const int count = spec.GetNumQueryItems();
    nodeByID.assign(size_t(count), false);
    if (PZQueryItemsIndexed(spec))
        return true;
    const int db = DatabaseID();
    PZOArray<PZFEMQueryItem> items;
    if (!spec.GetQueryItems(items))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    for (int i = 0; i < count; ++i)
    {
        PZFEMQueryItem& item = items[i];
        if (item.part.id >= 0)
            item.part.index = item.part.id - 1;
        if (item.item.id < 0)
            continue;
        auto* geometryBlock = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
        if (!geometryBlock)
            return false;
        if (!geometryBlock->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, geometryBlock, "(DB ID %d)", db);
        if (geometryBlock->GetNumStates() < 1)
            return SetError(PZ_LOCATION, 1257, "No states defined in database geometry. (DB ID %d)", db);
        const PZFxGeometryState* state = geometryBlock->GetState(0);
        if (item.part.index < 0 || item.part.index >= int(state->parts.size()))
            return SetError(PZ_LOCATION, 1210, "Part (index %d) not found. (DB ID %d)", item.part.index, db);
        const PZFxGeometryPart& part = *state->parts[size_t(item.part.index)];
        int nodeBlockID = -1;
        if (part.blockType == PZFX_BLOCK_ELEMENTS)
        {
            auto* elements = static_cast<PZFxElementBlock*>(m_database->GetBlockByID(PZFX_BLOCK_ELEMENTS, part.blockID));
            if (!elements)
                return SetError(PZ_LOCATION, 1210, "Element block (block ID %d) not found. (DB ID %d)", part.blockID, db);
            nodeBlockID = elements->GetNodeBlockID();
            if (spec.m_mapping >= 2 && spec.m_mapping <= 5)
            {
                if (!elements->ReadBlock())
                    return SetErrorFrom(PZ_LOCATION, elements, "(DB ID %d)", db);
                const int index = elements->GetElementIndex(item.item.id);
                item.item.index = index >= 0 ? index : item.item.id - 1;
            }
        }
        else if (part.blockType == PZFX_BLOCK_INDEXED_FACE_SET)
        {
            auto* faces = static_cast<PZFxIndexedFaceSetBlock*>(
                m_database->GetBlockByID(PZFX_BLOCK_INDEXED_FACE_SET, part.blockID));
            if (!faces)
                return SetError(PZ_LOCATION, 1210, "IFS block (block ID %d) not found. (DB ID %d)", part.blockID, db);
            if (!faces->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, faces, "(DB ID %d)", db);
            nodeBlockID = faces->GetNodeBlockID();
        }
        else
            return false;
        if (spec.m_mapping == 1)
        {
            auto* nodes = static_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, nodeBlockID));
            if (!nodes)
                return SetError(PZ_LOCATION, 1210, "Node block (block ID %d) not found. (DB ID %d)", nodeBlockID, db);
            if (!nodes->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, nodes, "(DB ID %d)", db);
            item.item.index = nodes->GetIDs() ? nodes->GetNodeIndex(item.item.id) : item.item.id - 1;
            // Already a node-block position: it must not pass through the part's source indices again.
            nodeByID[size_t(i)] = true;
        }
    }
    return spec.SetQueryItems(items) || SetError(PZ_LOCATION, 1002, PZString(""));
}

int PZDataPZFxInterface::GetGeometryIDForState(int stateID) const
{
    if (m_stateIDs.GetCount() == 1 && m_geometryIDs.GetCount() == 1)
        return m_geometryIDs[0];
    for (int i = 0; i < m_stateIDs.GetCount() && i < m_geometryIDs.GetCount(); ++i)
        if (m_stateIDs[i] == stateID)
            return m_geometryIDs[i];
    return -1;
}

int PZDataPZFxInterface::GetMapResultBlockID(int partIndex, int mapping, int stateID)
{
    const int geometryID = GetGeometryIDForState(stateID);
    if (geometryID < 0 || !m_database)
        return -1;
    if (geometryID != m_cachedGeometryID)
    {
        m_partBlockIDs.SetCount(0);
        m_partNodeBlockIDs.SetCount(0);
        m_cachedGeometryID = -1;
        auto* geometryBlock = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
        if (!geometryBlock || !geometryBlock->ReadBlock())
            return -1;
        const PZFxGeometryState* state = geometryBlock->GetStateByID(stateID);
        if (!state || state->parts.empty())
            return -1;
        const int parts = int(state->parts.size());
        if (!m_partBlockIDs.Alloc(parts, -1, true) || !m_partNodeBlockIDs.Alloc(parts, -1, true))
        {
            m_partBlockIDs.SetCount(0);
            m_partNodeBlockIDs.SetCount(0);
            SetError(PZ_LOCATION, 1002, PZString(""));
            return -1;
        }
        for (int p = 0; p < parts; ++p)
        {
            const PZFxGeometryPart& part = *state->parts[size_t(p)];
            int nodeBlockID = -1;
            if (part.blockType == PZFX_BLOCK_ELEMENTS)
            {
                auto* b = static_cast<PZFxElementBlock*>(m_database->GetBlockByID(PZFX_BLOCK_ELEMENTS, part.blockID));
                nodeBlockID = b ? b->GetNodeBlockID() : -1;
            }
            else if (part.blockType == PZFX_BLOCK_INDEXED_FACE_SET)
            {
                auto* b = static_cast<PZFxIndexedFaceSetBlock*>(
                    m_database->GetBlockByID(PZFX_BLOCK_INDEXED_FACE_SET, part.blockID));
                nodeBlockID = b ? b->GetNodeBlockID() : -1;
            }
            // A missing block or another kind of part spoils the whole geometry's mapping.
            if (nodeBlockID < 0)
            {
                m_partBlockIDs.SetCount(0);
                m_partNodeBlockIDs.SetCount(0);
                return -1;
            }
            m_partBlockIDs[p] = part.blockID;
            m_partNodeBlockIDs[p] = nodeBlockID;
        }
        m_cachedGeometryID = geometryID;
    }
    if (partIndex < 0 || partIndex >= m_partBlockIDs.GetCount())
        return -1;
    return mapping == 1 ? m_partNodeBlockIDs[partIndex] : m_partBlockIDs[partIndex];
}

bool PZDataPZFxInterface::QueryValues(const PZFEMQuerySpec& spec, const std::vector<bool>& nodeByID,
                                      PZDataValueCollection& values, PZFxResultValuesBlock& block, int stateID,
                                      int resultID)
{
    const int db = DatabaseID();
    // The block's description comes with its data.
    if (!block.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &block, "DB ID %d", db);
    if (block.GetMapToBlockID() < 0)
        return false;
    if (spec.m_dimension != block.GetNumDimensions())
        return SetError(PZ_LOCATION, 1007, "Query dimension %d not equal to result block dimension %d (DB ID %d)",
                        spec.m_dimension, block.GetNumDimensions(), db);
    const int mapping = spec.m_mapping;
    for (int i = 0; i < spec.GetNumQueryItems(); ++i)
    {
        const PZFEMQueryItem item = spec.GetQueryItem(i);
        if (GetMapResultBlockID(item.part.index, mapping, stateID) != block.GetMapToBlockID())
            continue;
        PZDataValue value = PZQueryValueRecord(spec, item, stateID, resultID);
        const PZDataFEMPart* part = PZQueryItemPart(spec, item);
        int index = item.item.index;
        if (block.GetIDs())
            index = block.GetValueIndex(item.item.id);
        else if (mapping == 1 && !nodeByID[size_t(i)])
            index = PZQueryPartNodePosition(part, index);
        if (spec.m_dimension == 1)
            value.AddValue(PZQueryScalarValue(*block.GetScalarValues(), mapping, part, index, item.subItem));
        else
            value.SetVector(PZQueryVectorValue(*block.GetVectorValues(), index));
        if (values.AddValue(value) < 0)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}
