// The geometry of one state of a PZFx database: one part per entry of the geometry block's state
// record, each made from an element or face-set block and the node block it refers to, holding
// only the nodes it uses (with their source indices, through which results map onto it).
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZONodeCompaction.h"
#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"

#include <algorithm>
#include <memory>
#include <new>
#include <unordered_set>

bool PZDataPZFxInterface::GetGeometry(const PZFEMGeometrySpec& spec, PZDataFEMGeometry& geometry, PZProgress* progress)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* block = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
    if (!block)
        return SetError(PZ_LOCATION, 1257, "No geometry block found (DB ID %d)", db);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
    const PZFxGeometryState* entry =
        block->GetNumStates() == 1 ? block->GetState(0) : block->GetStateByID(spec.m_stateID);
    if (!entry)
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
    const int n = int(entry->parts.size());
    geometry.SetNumParts(0);
    geometry.SetID(spec.m_geometryID);
    if (!geometry.SetNumParts(n))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting geometry..."));
    std::unordered_set<int> partIDs;
    for (int i = 0; i < n; ++i)
    {
        const PZFxGeometryPart& record = *entry->parts[size_t(i)];
        const int partID = record.partID < 0 ? i + 1 : record.partID;
        PZDataFEMPart* made = nullptr;
        if (record.blockType == PZFX_BLOCK_INDEXED_FACE_SET)
        {
            auto* faces = static_cast<PZFxIndexedFaceSetBlock*>(
                m_database->GetBlockByID(PZFX_BLOCK_INDEXED_FACE_SET, record.blockID));
            if (!faces)
                return SetError(PZ_LOCATION, 1210,
                                "The geometry part (Idx %d, ID %d) refers to an IFS block with ID %d which does not "
                                "exist. (DB ID %d)",
                                i, record.partID, record.blockID, db);
            made = CreateFEMPart(*faces, partID);
        }
        else if (record.blockType == PZFX_BLOCK_ELEMENTS)
        {
            auto* elements =
                static_cast<PZFxElementBlock*>(m_database->GetBlockByID(PZFX_BLOCK_ELEMENTS, record.blockID));
            if (!elements)
                return SetError(PZ_LOCATION, 1210,
                                "The geometry part (Idx %d, ID %d) refers to an element block with ID %d which does "
                                "not exist. (DB ID %d)",
                                i, record.partID, record.blockID, db);
            made = CreateFEMPart(*elements, partID);
        }
        else
            return SetError(PZ_LOCATION, 1252, "Illegal block type specified for geometry part (Idx %d ID %d) (DB ID %d)",
                            i, record.partID, db);
        if (!made)
            return false;
        PZHeldReference<PZDataFEMPart> part{made};
        if (!partIDs.insert(partID).second || !geometry.SetPart(i, made))
            return SetError(PZ_LOCATION, 1200,
                            "Could not add part (Idx %d ID %d) to geometry. The part ID is not unique. (DB ID %d)", i,
                            partID, db);
        PZProgress::ReportProgress(progress, 100 * (i + 1) / n);
    }
    // Element and node data are read again by the next geometry that needs them.
    for (int type : {PZFX_BLOCK_ELEMENTS, PZFX_BLOCK_NODES})
        for (int b = 0; b < m_database->GetNumBlocks(type); ++b)
            m_database->GetBlock(type, b)->FreeBlock();
    PZProgress::ReportProgress(progress, 100);
    return true;
}

PZFxNodeBlock* PZDataPZFxInterface::FindNodeBlockOf(const char* kind, int blockID, int nodeBlockID)
{
    const int db = DatabaseID();
    if (nodeBlockID < 0)
        return SetError(PZ_LOCATION, 1200, "%s block (block ID %d) is not associated with any node block. (DB ID %d)",
                        kind, blockID, db),
               nullptr;
    auto* nodes = static_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, nodeBlockID));
    if (!nodes)
        SetError(PZ_LOCATION, 1200, "%s block (block ID %d) references node block (block ID %d) which does not exist. (DB ID %d)",
                 kind, blockID, nodeBlockID, db);
    return nodes;
}

PZNodes* PZDataPZFxInterface::CompactNodes(const char* kind, int blockID, PZFxNodeBlock& nodeBlock, PZIntArray& refs,
                                           bool byID)
{
    const int db = DatabaseID();
    if (!nodeBlock.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &nodeBlock, "(DB ID %d)", db), nullptr;
    const int numNodes = nodeBlock.GetNodes()->GetCount();
    int* data = refs.GetData();
    for (int r = 0; byID && r < refs.GetCount(); ++r)
    {
        const int index = nodeBlock.GetNodeIndex(data[r]);
        if (index < 0)
            return SetError(PZ_LOCATION, 1200,
                            "Node block (block ID %d) referenced by %s block (block ID %d) does not contain node ID %d. "
                            "(DB ID %d)",
                            nodeBlock.GetID(), kind, blockID, data[r], db),
                   nullptr;
        data[r] = index;
    }
    PZNodeCompaction compaction;
    int bad = -1;
    if (!compaction.Mark(data, refs.GetCount(), numNodes, &bad))
    {
        if (bad < 0)
            return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
        return SetError(PZ_LOCATION, 1200,
                        "Node block (block ID %d) referenced by %s block (block ID %d) does not contain node Idx %d. "
                        "(DB ID %d)",
                        nodeBlock.GetID(), kind, blockID, data[bad], db),
               nullptr;
    }
    if (!compaction.Number())
        return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
    compaction.Renumber(data, refs.GetCount());
    // A part using every node of its block takes the block's arrays; the block is then released
    // and reads them again for the next part that needs them.
    PZNodes* nodes = compaction.MakeNodes(*nodeBlock.GetNodes(), nodeBlock.GetIDs(), true);
    if (compaction.IsIdentity())
        nodeBlock.FreeBlock();
    if (!nodes)
        return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
    nodes->AddRef();
    return nodes;
}

PZDataFEMPart* PZDataPZFxInterface::CreateFEMPart(PZFxElementBlock& block, int partID)
{
    const int db = DatabaseID();
    auto* made = new (std::nothrow) PZDataFEMPart;
    if (!made)
        return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
    made->AddRef();
    PZHeldReference<PZDataFEMPart> part{made};
    const int blockID = block.GetID();
    if (!block.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &block, "(DB ID %d)", db), nullptr;
    const int nodeBlockID = block.GetNodeBlockID();
    made->GetSourceBlockIDs()[0] = blockID;
    made->GetSourceBlockIDs()[2] = nodeBlockID;
    PZFxNodeBlock* nodeBlock = FindNodeBlockOf("Element", blockID, nodeBlockID);
    if (!nodeBlock)
        return nullptr;
    made->SetID(partID);
    PZDataFEMElements* elements = block.GetFEMElements();
    if (!elements)
        return SetErrorFrom(PZ_LOCATION, &block, 1200,
                            "Error creating elements from PZFx file. Element block ID %d, node block ID %d (DB ID %d)",
                            blockID, nodeBlockID, db),
               nullptr;
    elements->AddRef();
    PZHeldReference<PZDataFEMElements> heldElements{elements};
    if (!CreateFEMElementExpansions(*elements, block))
    {
        if (block.HasError())
            SetErrorFrom(PZ_LOCATION, &block, 1200,
                         "Error creating element expansions from PZFx file. Element Block: %d, Node Block: %d", blockID,
                         nodeBlockID);
        return nullptr;
    }
    for (int k = 0; k < block.GetNumPropertyArrays() && k < 3; ++k)
    {
        const PZIntArray* values = block.GetPropertyArray(k);
        if (values && values->GetCount() == elements->GetNumElements() && !elements->AddUserPropertyArray(*values))
            return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
    }
    if (!nodeBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, nodeBlock, "(DB ID %d)", db), nullptr;
    if (nodeBlock->GetNodes()->GetCount() == 0 || elements->GetConnects().GetCount() == 0)
    {
        auto* empty = new (std::nothrow) PZNodes;
        if (!empty)
            return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
        made->SetNodes(empty);
        return part.Take();
    }
    PZNodes* nodes = CompactNodes("element", blockID, *nodeBlock, elements->GetConnects(), block.GetMapToNodeIDs());
    if (!nodes)
        return nullptr;
    PZHeldReference<PZNodes> heldNodes{nodes};
    // The block's elements were checked as they left it (types, starts and, for node positions,
    // every reference against the node block), references by ID became positions of found
    // nodes, and the compaction numbered the used nodes densely: every reference lies inside the
    // part's nodes, so the elements are not checked again.
    made->SetElements(elements);
    made->SetNodes(nodes);
    return part.Take();
}

PZDataFEMPart* PZDataPZFxInterface::CreateFEMPart(PZFxIndexedFaceSetBlock& block, int partID)
{
    const int db = DatabaseID();
    const int blockID = block.GetID();
    if (!block.ReadBlock())
        return SetErrorFrom(PZ_LOCATION, &block, "(DB ID %d)", db), nullptr;
    auto* made = new (std::nothrow) PZDataFEMPart;
    if (!made)
        return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
    made->AddRef();
    PZHeldReference<PZDataFEMPart> part{made};
    const int nodeBlockID = block.GetNodeBlockID();
    made->GetSourceBlockIDs()[1] = blockID;
    made->GetSourceBlockIDs()[2] = nodeBlockID;
    PZFxNodeBlock* nodeBlock = FindNodeBlockOf("IFS", blockID, nodeBlockID);
    if (!nodeBlock)
        return nullptr;
    made->SetID(partID);
    PZPartIFS* faces = block.GetIFS();
    if (!faces)
        return SetErrorFrom(PZ_LOCATION, &block, 1200,
                            "Error creating IFS from PZFx file. IFS block ID %d, node block ID %d (DB ID %d)", blockID,
                            nodeBlockID, db),
               nullptr;
    faces->AddRef();
    PZHeldReference<PZPartIFS> heldFaces{faces};
    if (!nodeBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, nodeBlock, "(DB ID %d)", db), nullptr;
    PZNodes* nodes = nullptr;
    if (nodeBlock->GetNodes()->GetCount() == 0 || faces->GetConnects().GetCount() == 0)
    {
        nodes = new (std::nothrow) PZNodes;
        if (!nodes)
            return SetError(PZ_LOCATION, 1002, PZString("")), nullptr;
        nodes->AddRef();
    }
    else if (!(nodes = CompactNodes("IFS", blockID, *nodeBlock, faces->GetConnects(), block.GetMapToNodeIDs())))
        return nullptr;
    PZHeldReference<PZNodes> heldNodes{nodes};
    int badPolygon = -1;
    PZString reason;
    if (!faces->GetIFS()->CheckIndices(nodes->GetNumNodes(), nullptr, &badPolygon, &reason))
        return SetError(PZ_LOCATION, 1200, "IFS block (block ID %d): polygon %d does not fit: %s (DB ID %d)", blockID,
                        badPolygon + 1, ~reason, db),
               nullptr;
    made->SetPartIFS(faces);
    made->SetNodes(nodes);
    return part.Take();
}

PZFxPrecomputedItemBlock* PZDataPZFxInterface::GetPrecomputedItemBlock(int itemType, int itemID, int caseID)
{
    if (!m_database)
        return nullptr;
    const int fileCaseID = MapCaseID(caseID);
    for (int b = 0; b < m_database->GetNumBlocks(PZFX_BLOCK_PRECOMPUTED_ITEM); ++b)
    {
        auto* block = static_cast<PZFxPrecomputedItemBlock*>(m_database->GetBlock(PZFX_BLOCK_PRECOMPUTED_ITEM, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, "Unable to read precomputed item block (block ID %d) (DB ID %d)",
                                block->GetID(), DatabaseID()),
                   nullptr;
        if (block->GetItemType() == itemType && block->GetItemID() == itemID && block->GetCaseID() == fileCaseID)
            return block;
    }
    return nullptr;
}

bool PZDataPZFxInterface::CreateFEMElementExpansions(PZDataFEMElements& elements, PZFxElementBlock& block)
{
    const int sectionsID = block.GetCrossSectionsID();
    if (sectionsID <= 0)
        return true;
    const int db = DatabaseID();
    const int blockID = block.GetID();
    const int perElement = std::max(0, block.GetNumEccPerElement());
    auto* manager = new (std::nothrow) PZElementExpansionManager(perElement);
    if (!manager || !manager->SetNumItems(elements.GetNumElements(), true))
    {
        delete manager;
        return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    std::unique_ptr<PZElementExpansionManager> held(manager);
    auto* sections = static_cast<PZFxCrossSectionsBlock*>(m_database->GetBlockByID(PZFX_BLOCK_CROSS_SECTIONS, sectionsID));
    if (!sections)
        return SetError(PZ_LOCATION, 1001, "Could not find cross section %d. (DB ID %d)", sectionsID, db);
    // A block that does not load would leave every expansion index pointing at nothing.
    if (!sections->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, sections, 1001, "Cross-section block (block ID %d) of element block (block ID %d) "
                            "does not load. (DB ID %d)", sectionsID, blockID, db);
    const int added = sections->GetNumCrossSections();
    for (int s = 0; s < added; ++s)
    {
        const PZFxCrossSection& record = *sections->GetCrossSection(s);
        PZBeamCrossSection* section = nullptr;
        if (record.type >= 0 && record.type < PZ_NUM_BEAM_SECTION_TYPES)
        {
            // The block lists the "Type" attribute among the parameters; the section's own
            // values (centre, then dimensions) are the others, in order.
            PZFloatArray values;
            const int count = std::min(record.values.GetCount(), record.names.GetCount());
            for (int k = 0; k < count; ++k)
                if (!(record.names[k] == "Type") && !values.AddGrow(record.values[k]))
                    return SetError(PZ_LOCATION, 1002, PZString(""));
            section = PZBeamCrossSection::Create(record.type, values);
            if (!section)
                return SetError(PZ_LOCATION, 1001,
                                "Cross section %d of cross-section block (block ID %d) holds %d values; its shape needs "
                                "%d. (DB ID %d)",
                                s, sectionsID, values.GetCount(),
                                2 + PZBeamCrossSection::GetNumParametersOf(record.type), db);
        }
        if (manager->AddExpansion(section) < 0)
        {
            delete section;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
    }
    const int items = manager->GetNumItems();
    int offset = 0;
    for (int g = 0; g < block.GetNumElementGroups(); offset += block.GetElementGroup(g)->elementCount, ++g)
    {
        const PZFxElementGroup& group = *block.GetElementGroup(g);
        const int count = group.elementCount;
        if (group.crossSectionMapping.GetCount() == 0)
            continue;
        if (perElement > 0 && int64_t(group.eccentricities.GetCount()) != int64_t(perElement) * count)
            return SetError(PZ_LOCATION, 1001,
                            "Illegal number of eccentricities in Element Block (ID:%d, Group Idx: %d). Found: %d, "
                            "expected: %d",
                            blockID, g + 1, group.eccentricities.GetCount(), perElement * count);
        if (group.directions.GetCount() < count || group.crossSectionMapping.GetCount() < count || offset + count > items)
            return SetError(PZ_LOCATION, 1001,
                            "Element block (block ID %d), group %d: %d directions and %d expansion indices for %d "
                            "elements. (DB ID %d)",
                            blockID, g + 1, group.directions.GetCount(), group.crossSectionMapping.GetCount(), count, db);
        for (int i = 0; i < count; ++i)
        {
            const int index = group.crossSectionMapping[i];
            if (index < -1 || index >= added)
                return SetError(PZ_LOCATION, 1001,
                                "Element block (block ID %d), group %d: element %d uses expansion %d of %d. (DB ID %d)",
                                blockID, g + 1, i, index, added, db);
            manager->SetExpansionIndex(offset + i, index);
            manager->SetDirection(offset + i, group.directions[i]);
            for (int j = 0; j < perElement; ++j)
                manager->SetEccentricity(offset + i, j, group.eccentricities[i * perElement + j]);
        }
    }
    elements.SetElementExpansionManager(held.release());
    return true;
}
