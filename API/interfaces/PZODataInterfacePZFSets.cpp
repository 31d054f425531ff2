// Element sets and part transformations of a PZF file: a set becomes sorted part-item keys of the
// geometries it refers to; a state's transformation result becomes one matrix per part slot.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include <new>
#include <vector>

bool PZDataPZFInterface::GetSet(const PZFEMSetSpec& spec, PZDataSet& set, PZProgress* progress)
{
    ClearError();
    auto* geometryBlock = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
    if (!geometryBlock)
        return SetError(PZ_LOCATION, 1208, PZString(""));
    if (!geometryBlock->IsRead() && !geometryBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometryBlock, PZString(""));
    PZFSetBlock* block = nullptr;
    for (int b = 0; !block && b < m_parser->GetNumBlocks(PZF_SET); ++b)
    {
        auto* candidate = static_cast<PZFSetBlock*>(m_parser->GetBlockByIndex(PZF_SET, b));
        if (candidate->GetSetID() == spec.m_setID)
            block = candidate;
    }
    if (!block)
        return SetError(PZ_LOCATION, 1210, PZString(""));
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    set.SetID(spec.m_setID);
    set.SetItemType(block->GetItemType());
    const bool elementSet = block->GetItemType() == PZDataSet::kElements;
    const bool byID = block->GetMapItemIDs() != 0;
    // The keys are stored by position and sorted once (a failing group keeps those before it).
    std::vector<PZPartItemKey> keys;
    auto store = [&](bool ok) {
        const int first = set.GetNumItems();
        if (!set.SetNumItems(first + int(keys.size())))
            return SetError(PZ_LOCATION, 1002, PZString(""));
        for (size_t k = 0; k < keys.size(); ++k)
            set.SetItemAt(first + int(k), keys[k]);
        set.Sort();
        return ok;
    };
    const int groups = block->GetNumItemBlocks();
    for (int g = 0; g < groups; ++g)
    {
        PZProgress::ReportProgressCount(progress, g, groups);
        PZFSetItemBlock* items = block->GetItemBlock(g);
        const int geometryID = geometryBlock->GetGeometryIDOfElementBlock(items->blockID);
        PZDataFEMPart* part = nullptr;
        PZFElementBlock* elements = nullptr;
        if (elementSet)
        {
            PZDataFEMGeometry* geometry = spec.FindGeometry(geometryID);
            if (!geometry)
                return store(SetError(PZ_LOCATION, 1400, "Cannot find FEM geometry from element block (%d)",
                                      items->blockID));
            for (int p = 0; !part && p < geometry->GetNumParts(); ++p)
                if (geometry->GetPart(p) && geometry->GetPart(p)->GetSourceBlockIDs()[0] == items->blockID)
                    part = geometry->GetPart(p);
            elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, items->blockID));
            if (!elements)
                return store(SetError(PZ_LOCATION, 1210, "Set %d refers an Element Block %d that does not exist.",
                                      spec.m_setID, items->blockID));
            if (!elements->IsRead() && !elements->ReadBlock())
                return store(SetErrorFrom(PZ_LOCATION, elements, PZString("")));
        }
        if (!part)
            return store(SetError(PZ_LOCATION, 1210,
                                  "The block (%d) specified in the set items block: %d does not exist in the geometry "
                                  "with ID: %d",
                                  items->blockID, block->GetID(), geometryID));
        const int count = elements->GetNumElements();
        PZPartItemKey key;
        key.SetPart(geometryID, part->GetID());
        for (int i = 0; i < items->items.GetCount(); ++i)
        {
            const int v = items->items[i];
            // Positions from the file are checked against the element block as IDs are.
            const int index = byID ? elements->GetElementIndex(v) : (v >= 0 && v < count ? v : -1);
            if (index < 0)
                return store(SetError(PZ_LOCATION, 1214,
                                      "The set \"%s\" refers an Element with %s=%d in part with ID=%d that does not "
                                      "exist.",
                                      ~block->GetName(), byID ? "ID" : "position", v, part->GetID()));
            key.itemIndex = index;
            try
            {
                keys.push_back(key);
            }
            catch (const std::bad_alloc&)
            {
                return store(SetError(PZ_LOCATION, 1002, PZString("")));
            }
        }
    }
    PZProgress::ReportProgressCount(progress, groups, groups);
    return store(true);
}

bool PZDataPZFInterface::GetTransformations(const PZFEMResultSpec& spec, PZDataTransformations& result, PZProgress*)
{
    ClearError();
    if (auto* old = static_cast<PZFTransformationBlock*>(m_parser->FindBlock(PZF_TRANSFORMATIONS, spec.m_resultID)))
        return GetOldTransformations(*old, spec.m_stateID, spec.m_resultID, spec.GetGeometry(), result);
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_TROVIKTRANSFORMATION); ++b)
    {
        auto* block = static_cast<PZFResultStepBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKTRANSFORMATION, b));
        if (block->GetResultID() == spec.m_resultID)
            return GetTrovikTransformations(*block, spec.m_stateID, spec.m_resultID, spec.GetGeometry(), result);
    }
    return SetError(PZ_LOCATION, 1210, PZString(""));
}

namespace
{

// One identity matrix per part slot of the geometry.
bool IdentityForEverySlot(const PZDataFEMGeometry* geometry, PZDataTransformations& result)
{
    const int slots = geometry ? geometry->GetNumParts() : 0;
    if (!result.SetNumMatrices(slots))
        return false;
    PZMatrix4 identity;
    identity.SetIdentity();
    for (int i = 0; i < slots; ++i)
        result.SetMatrix(i, identity.m);
    return true;
}

}   // namespace

bool PZDataPZFInterface::GetOldTransformations(PZFTransformationBlock& block, int stateID, int resultID,
                                               const PZDataFEMGeometry* geometry, PZDataTransformations& result)
{
    if (!block.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &block, PZString(""));
    if (!IdentityForEverySlot(geometry, result))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    result.SetID(resultID);
    // The state ID counts the block's steps from 1.
    if (!geometry || stateID < 1 || stateID > block.GetNumItems())
        return true;
    const PZFTransformationBlock::Step& step = block.GetStep(stateID - 1);
    if (block.HasIDs())
    {
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            PZDataFEMPart* part = geometry->GetPart(p);
            if (!part)
                continue;
            const int* sources = part->GetSourceBlockIDs();
            for (int r = 0; r < step.elementMatrices.GetCount(); ++r)
                if (sources[0] >= 0 && step.elementMatrices[r].blockID == sources[0])
                    result.SetMatrix(p, step.elementMatrices[r].m);
            for (int r = 0; r < step.faceSetMatrices.GetCount(); ++r)
                if (sources[1] >= 0 && step.faceSetMatrices[r].blockID == sources[1])
                    result.SetMatrix(p, step.faceSetMatrices[r].m);
        }
        return true;
    }
    // Without block IDs the records go by position among the parts of their own kind, in the
    // geometry's order (face-set parts come first).
    int faceSet = 0, element = 0;
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        PZDataFEMPart* part = geometry->GetPart(p);
        if (!part)
            continue;
        if (part->GetSourceBlockIDs()[1] >= 0)
        {
            if (faceSet < step.faceSetMatrices.GetCount())
                result.SetMatrix(p, step.faceSetMatrices[faceSet].m);
            ++faceSet;
        }
        else
        {
            if (element < step.elementMatrices.GetCount())
                result.SetMatrix(p, step.elementMatrices[element].m);
            ++element;
        }
    }
    return true;
}

bool PZDataPZFInterface::GetTrovikTransformations(PZFResultStepBlock& block, int stateID, int resultID,
                                                  const PZDataFEMGeometry* geometry, PZDataTransformations& result)
{
    if (!block.IsRead() && !block.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &block, PZString(""));
    const int stateIndex = GetStateIndex(stateID);
    if (!IdentityForEverySlot(geometry, result))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    const int count = block.GetNumResultBlocks(stateIndex);
    for (int k = 0; k < count; ++k)
    {
        const int id = block.GetResultBlockID(stateIndex, k);
        auto* matrix = static_cast<PZFTransformationResultBlock*>(m_parser->FindBlock(PZF_TRANSFORMATIONRESULT, id));
        if (!matrix)
            return SetError(PZ_LOCATION, 1200,
                            "Could not find *TRANSFORMATIONRESULTS block with ID #%d. Referenced by *TROVIKTRANSFORMATION block with ID #%d",
                            id, block.GetID());
        if (!matrix->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, matrix, PZString(""));
        for (int p = 0; geometry && matrix->GetMatrix() && p < geometry->GetNumParts(); ++p)
        {
            PZDataFEMPart* part = geometry->GetPart(p);
            if (!part)
                continue;
            const int* sources = part->GetSourceBlockIDs();
            const bool applies = (sources[0] >= 0 && sources[0] == matrix->GetElementBlockID()) ||
                                 (sources[1] >= 0 && sources[1] == matrix->GetIFSBlockID()) ||
                                 (matrix->GetElementBlockID() < 0 && matrix->GetIFSBlockID() < 0);
            if (applies)
                result.SetMatrix(p, matrix->GetMatrix());
        }
        matrix->FreeBlock();
    }
    result.SetID(resultID);
    return true;
}
