// Element sets and part transformations of a PZFx database: a set becomes sorted part-item keys
// of the geometry whose part was made from each item group's element block; a state's
// transformation result becomes one matrix per part slot (identity where no block maps).
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

bool PZDataPZFxInterface::GetSet(const PZFEMSetSpec& spec, PZDataSet& set, PZProgress* progress)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* geometryBlock = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
    if (!geometryBlock)
        return SetError(PZ_LOCATION, 1252, "No geometry block found (DB ID %d)", db);
    if (!geometryBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometryBlock, "DB ID %d", db);
    PZFxSetBlock* block = nullptr;
    for (int b = 0; !block && b < m_database->GetNumBlocks(PZFX_BLOCK_SET); ++b)
    {
        auto* candidate = static_cast<PZFxSetBlock*>(m_database->GetBlock(PZFX_BLOCK_SET, b));
        if (candidate->ReadMetaData() && candidate->GetSetID() == spec.m_setID)
            block = candidate;
    }
    if (!block)
        return SetError(PZ_LOCATION, 1210, "DB ID %d", db);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "DB ID %d", db);
    set.SetID(spec.m_setID);
    set.SetItemType(block->GetItemType());
    const bool byID = block->GetItemsSpecifiedAsIDs();
    // The keys are written in place and handed to the set at once. A group covering much of its
    // element block marks the positions it names and emits them in order (no sort, duplicates
    // gone); a small one sorts its own keys. Groups in part order then need no sort at all.
    PZOArray<PZPartItemKey> keys;
    // Room for every item the groups hold (the block's own total is the file's word).
    int64_t total = 0;
    for (int g = 0; g < block->GetNumItemGroups(); ++g)
        total += block->GetItemGroup(g)->items.GetCount();
    if (total > INT_MAX)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    if (total > 0 && !keys.SetSize(int(total)))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    int stored = 0;
    std::vector<uint8_t> named;
    auto byIndex = [](const PZPartItemKey& a, const PZPartItemKey& b) { return a.itemIndex < b.itemIndex; };
    auto sameIndex = [](const PZPartItemKey& a, const PZPartItemKey& b) { return a.itemIndex == b.itemIndex; };
    const int groups = block->GetNumItemGroups();
    for (int g = 0; g < groups; ++g)
    {
        PZProgress::ReportProgressCount(progress, g, groups);
        const PZFxSetItemGroup& items = *block->GetItemGroup(g);
        const int geometryID = geometryBlock->GetGeometryIDOfBlock(PZFX_BLOCK_ELEMENTS, items.BlockID);
        PZDataFEMGeometry* geometry = spec.FindGeometry(geometryID);
        if (!geometry)
            return SetError(PZ_LOCATION, 1400, "Cannot find FEM geometry from element block (block ID %d) (DB ID %d)",
                            items.BlockID, db);
        PZDataFEMPart* part = nullptr;
        for (int p = 0; !part && p < geometry->GetNumParts(); ++p)
            if (geometry->GetPart(p) && geometry->GetPart(p)->GetSourceBlockIDs()[0] == items.BlockID)
                part = geometry->GetPart(p);
        auto* elements = static_cast<PZFxElementBlock*>(m_database->GetBlockByID(PZFX_BLOCK_ELEMENTS, items.BlockID));
        if (!elements)
            return SetError(PZ_LOCATION, 1210,
                            "Element set (ID %d) references an element block (block ID %d) that does not exist. (DB ID "
                            "%d)",
                            spec.m_setID, items.BlockID, db);
        if (!elements->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, elements, "DB ID %d", db);
        if (!part)
            return SetError(PZ_LOCATION, 1210,
                            "Could not find part for item group at Idx %d specified in the set block (block ID %d) "
                            "(Geometry ID %d) (DB ID %d)",
                            g, block->GetID(), geometryID, db);
        const int count = elements->GetNumElements();
        const int n = items.items.GetCount();
        const bool marking = count > 0 && int64_t(n) * 8 >= count;
        if (marking)
        {
            try
            {
                named.assign(size_t(count), 0);
            }
            catch (const std::bad_alloc&)
            {
                return SetError(PZ_LOCATION, 1002, PZString(""));
            }
        }
        PZPartItemKey key;
        key.SetPart(geometryID, part->GetID());
        const int first = stored;
        for (int i = 0; i < n; ++i)
        {
            const int v = items.items[i];
            // Positions from the file are checked against the element block as IDs are.
            const int index = byID ? elements->GetElementIndex(v) : (v >= 0 && v < count ? v : -1);
            if (index < 0)
                return SetError(PZ_LOCATION, 1214,
                                "Set block (block ID %d) references an element (ID/Idx %d) in a part (ID %d) that does "
                                "not exist.",
                                block->GetID(), v, part->GetID());
            if (marking)
                named[size_t(index)] = 1;
            else
            {
                key.itemIndex = index;
                keys[stored++] = key;
            }
        }
        if (marking)
        {
            for (int index = 0; index < count; ++index)
                if (named[size_t(index)])
                {
                    key.itemIndex = index;
                    keys[stored++] = key;
                }
        }
        else
        {
            PZPartItemKey* begin = keys.GetData() + first;
            std::sort(begin, keys.GetData() + stored, byIndex);
            stored = first + int(std::unique(begin, keys.GetData() + stored, sameIndex) - begin);
        }
    }
    keys.SetSize(stored);
    // Groups of parts out of order, or naming one part twice: the whole set is sorted once more.
    const bool ordered = std::adjacent_find(keys.GetData(), keys.GetData() + stored,
                                            [](const PZPartItemKey& a, const PZPartItemKey& b) {
                                                return !PZSetKeyLess(a, b);
                                            }) == keys.GetData() + stored;
    set.TakeSortedItems(keys);
    if (!ordered)
        set.Sort();
    PZProgress::ReportProgressCount(progress, groups, groups);
    return true;
}

bool PZDataPZFxInterface::GetTransformations(const PZFEMResultSpec& spec, PZDataTransformations& result,
                                             PZProgress* progress)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* block = static_cast<PZFxTransformationResultsBlock*>(m_database->FindTransformationResultsBlock(spec.m_resultID));
    if (!block)
        return SetError(PZ_LOCATION, 1210, "Transformation result block (block ID %d) not found. (DB ID %d)",
                        spec.m_resultID, db);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
    const PZDataFEMGeometry* geometry = spec.GetGeometry();
    const int slots = geometry ? geometry->GetNumParts() : 0;
    if (!result.SetNumMatrices(slots))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZMatrix4 identity;
    identity.SetIdentity();
    for (int i = 0; i < slots; ++i)
        result.SetMatrix(i, identity.m);
    PZProgress::ReportMessage(progress, PZString("Getting Transformation Result..."));
    result.SetID(spec.m_resultID);
    const PZFxResultState* state = block->FindState(spec.m_stateID);
    if (!state)
        return SetError(PZ_LOCATION, 1252,
                        "Cannot find transformation result definition (result ID %d) for state ID %d (DB ID %d)",
                        spec.m_resultID, spec.m_stateID, db);
    const int n = state->valueBlockIDs.GetCount();
    for (int k = 0; k < n; ++k)
    {
        const int id = state->valueBlockIDs[k];
        auto* values = static_cast<PZFxTransformationResultValuesBlock*>(
            m_database->GetBlockByID(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, id));
        if (!values)
            return SetError(PZ_LOCATION, 1200,
                            "Could not find transformation result values block (block ID %d) referenced by "
                            "transformation result (result ID %d) (DB ID %d)",
                            id, spec.m_resultID, db);
        if (!values->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, values, "(DB ID %d)", db);
        // Slot 0 of a part's source record is its element block, slot 1 its face-set block.
        const int slot = values->GetMapToBlockType() == PZFX_BLOCK_ELEMENTS           ? 0
                         : values->GetMapToBlockType() == PZFX_BLOCK_INDEXED_FACE_SET ? 1
                                                                                      : -1;
        for (int p = 0; slot >= 0 && p < slots; ++p)
        {
            PZDataFEMPart* part = geometry->GetPart(p);
            if (part && part->GetSourceBlockIDs()[slot] == values->GetMapToBlockID())
                result.SetMatrix(p, values->GetMatrix().m);
        }
        values->FreeBlock();
        PZProgress::ReportProgressCount(progress, k + 1, n);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}
