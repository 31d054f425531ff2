// Queries of single values of a PZF file's scalar and vector results (a node, an element, a node
// of an element ...) over a list of states, for graphs and listings, without building whole
// results. Items given by ID are resolved against the blocks first; the values then come straight
// from the value blocks of the step in effect.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZODataValueCollection.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZOQueryValues.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include <cfloat>
#include <vector>

bool PZDataPZFInterface::Query(const PZFEMQuerySpec& spec, PZDataValueCollection& values, PZProgress* progress)
{
    ClearError();
    if (spec.m_femModelID != 1)
        return SetError(PZ_LOCATION, 1007, "Only model %d is avalable from the PZF interface", 1);
    if (spec.m_mapping == 99)
        return SetError(PZ_LOCATION, 1004, "No mapping specified");
    PZProgress::ReportMessage(progress, PZString("Processing Query..."));
    PZFEMQuerySpec query(spec);
    std::vector<bool> resolvedByID;
    if (!ComputeIndices(query, resolvedByID))
        return false;
    const int states = query.m_stateIDs.GetCount();
    const int results = query.m_resultIDs.GetCount();
    if (query.m_dimension != 1 && query.m_dimension != 3)
        return SetError(PZ_LOCATION, 1200, "Dimension %d not supported in PZF Query.", query.m_dimension);
    const int type = query.m_dimension == 1 ? PZF_TROVIKSCALAR : PZF_TROVIKVECTOR;
    for (int s = 0; s < states; ++s)
        for (int r = 0; r < results; ++r)
        {
            PZProgress::ReportProgressCount(progress, s * results + r, states * results);
            const int stateID = query.m_stateIDs[s];
            const int resultID = query.m_resultIDs[r];
            const int stateIndex = GetStateIndex(stateID);
            PZFResultStepBlock* block = FindResultStepBlock(type, resultID, query.m_sectionID);
            if (!block)
                return SetError(PZ_LOCATION, 1210, PZString(""));
            if (!block->IsRead() && !block->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, block, PZString(""));
            for (int k = 0; k < block->GetNumResultBlocks(stateIndex); ++k)
            {
                const int id = block->GetResultBlockID(stateIndex, k);
                auto* valueBlock = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, id));
                if (!valueBlock)
                    return SetError(PZ_LOCATION, 1200, "Could not find *RESULTS block with ID #%d. Referenced by %s block with ID #%d",
                                    id, block->GetTypeName(), block->GetID());
                const bool ok = QueryValues(query, resolvedByID, values, *valueBlock, stateID, resultID);
                valueBlock->FreeBlock();
                if (!ok)
                    return PushError(PZ_LOCATION, 1200, "Error querying scalar results from PZF file.");
            }
        }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFInterface::ComputeIndices(PZFEMQuerySpec& spec, std::vector<bool>& resolvedByID)
{
    const int count = spec.GetNumQueryItems();
    resolvedByID.assign(size_t(count), false);
    if (PZQueryItemsIndexed(spec))
        return true;
    const PZDataFEMGeometry* geometry = spec.GetGeometry();
    PZOArray<PZFEMQueryItem> items;
    if (!spec.GetQueryItems(items))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    for (int i = 0; i < count; ++i)
    {
        PZFEMQueryItem& item = items[i];
        // A part given by ID is found in the query's geometry; without one its ID is its position.
        if (item.part.id >= 0)
            item.part.index = geometry ? geometry->FindPartIndex(item.part.id) : item.part.id - 1;
        if (spec.m_stateIDs.GetCount() > 0 && item.item.id >= 0 && item.part.index >= 0)
        {
            const int stateIndex = GetStateIndex(spec.m_stateIDs[0]);
            auto* geometryBlock = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
            if (!geometryBlock)
                return SetError(PZ_LOCATION, 1200, "Trovik Geometry Block (*TROVIKGEOMETRY) with id = %d not found in PZF file.", 1);
            const int position =
                PZFFindRangeIndex(stateIndex, m_geometryStepNumbers.GetData(), m_geometryStepNumbers.GetCount());
            const PZFGeometryStep* step =
                position >= 0 && position < geometryBlock->GetNumSteps() ? geometryBlock->GetStep(position) : nullptr;
            const int f = step ? step->ifsBlockIDs.GetCount() : 0;
            int nodeBlockID = -1;
            if (item.part.index < f)
            {
                const int id = step->ifsBlockIDs[item.part.index];
                auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, id));
                if (!faces)
                    return SetError(PZ_LOCATION, 1200, "Cannot find IFS block %d.", id);
                nodeBlockID = faces->GetNodeBlockID();
            }
            else
            {
                const int k = item.part.index - f;
                const int id = step && k < step->elementBlockIDs.GetCount() ? step->elementBlockIDs[k] : -1;
                auto* elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, id));
                if (!elements)
                    return SetError(PZ_LOCATION, 1200, "Cannot find element block %d.", id);
                if (spec.m_mapping >= 2 && spec.m_mapping <= 5)
                {
                    if (!elements->IsRead() && !elements->ReadBlock())
                        return SetErrorFrom(PZ_LOCATION, elements, PZString(""));
                    const int index = elements->GetElementIndex(item.item.id);
                    item.item.index = index >= 0 ? index : item.item.id - 1;
                }
                nodeBlockID = elements->GetNodeBlockID();
            }
            if (spec.m_mapping == 1)
            {
                auto* nodes = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, nodeBlockID));
                if (!nodes)
                    return SetError(PZ_LOCATION, 1200, "Cannot find node block %d.", nodeBlockID);
                if (!nodes->IsRead() && !nodes->ReadBlock())
                    return SetErrorFrom(PZ_LOCATION, nodes, PZString(""));
                item.item.index = nodes->HasIDs() ? nodes->GetNodeIndex(item.item.id) : item.item.id - 1;
                // A position in the node block, not in the part's nodes.
                resolvedByID[size_t(i)] = true;
            }
        }
    }
    return spec.SetQueryItems(items) || SetError(PZ_LOCATION, 1002, PZString(""));
}

int PZDataPZFInterface::GetPartSourceBlockID(int partIndex, int mapping, int stateID)
{
    const int stateIndex = GetStateIndex(stateID);
    if (stateIndex < 0)
        return -1;
    const int geometryID = GetGeometryIDOfState(stateIndex);
    if (geometryID != m_cachedGeometryID)
    {
        m_partBlockIDs.SetCount(0);
        m_partNodeBlockIDs.SetCount(0);
        m_cachedGeometryID = -1;
        auto* geometryBlock = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
        if (!geometryBlock)
            return -1;
        const int position =
            PZFFindRangeIndex(stateIndex, m_geometryStepNumbers.GetData(), m_geometryStepNumbers.GetCount());
        if (position < 0 || position >= geometryBlock->GetNumSteps())
            return -1;
        const PZFGeometryStep* step = geometryBlock->GetStep(position);
        for (int i = 0; i < step->ifsBlockIDs.GetCount(); ++i)
        {
            auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, step->ifsBlockIDs[i]));
            m_partBlockIDs.AddGrow(faces ? faces->GetID() : -1);
            m_partNodeBlockIDs.AddGrow(faces ? faces->GetNodeBlockID() : -1);
        }
        for (int i = 0; i < step->elementBlockIDs.GetCount(); ++i)
        {
            auto* elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, step->elementBlockIDs[i]));
            m_partBlockIDs.AddGrow(elements ? elements->GetID() : -1);
            m_partNodeBlockIDs.AddGrow(elements ? elements->GetNodeBlockID() : -1);
        }
        m_cachedGeometryID = geometryID;
    }
    if (partIndex < 0 || partIndex >= m_partBlockIDs.GetCount())
        return -1;
    return mapping == 1 ? m_partNodeBlockIDs[partIndex] : m_partBlockIDs[partIndex];
}

bool PZDataPZFInterface::QueryValues(const PZFEMQuerySpec& spec, const std::vector<bool>& resolvedByID,
                                     PZDataValueCollection& values, PZFResultBlock& block, int stateID, int resultID)
{
    const int mapping = spec.m_mapping;
    const int target = block.GetMapToBlockID(ToPZFResultMapping(mapping));
    if (target < 0 || spec.m_dimension != block.GetDimension())
        return true;
    for (int i = 0; i < spec.GetNumQueryItems(); ++i)
    {
        const PZFEMQueryItem item = spec.GetQueryItem(i);
        if (GetPartSourceBlockID(item.part.index, mapping, stateID) != target)
            continue;
        if (!block.IsRead() && !block.ReadBlock())
            return SetErrorFrom(PZ_LOCATION, &block, PZString(""));
        PZDataValue value = PZQueryValueRecord(spec, item, stateID, resultID);
        const PZDataFEMPart* part = PZQueryItemPart(spec, item);
        int index = item.item.index;
        if (block.HasIDs())
            index = block.GetResultIndex(item.item.id);
        else if (mapping == 1 && !resolvedByID[size_t(i)])
            index = PZQueryPartNodePosition(part, index);
        if (spec.m_dimension == 1)
            value.AddValue(PZQueryScalarValue(block.Get1DResults(), mapping, part, index, item.subItem));
        else
            value.SetVector(PZQueryVectorValue(block.Get3DResults(), index));
        if (values.AddValue(value) < 0)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}
