// The geometry of one state of a PZF file: one part per face-set and element block that the
// geometry step in effect lists, each holding only the nodes it uses (with their source indices),
// element parts with their beam cross-sections, directions and element properties.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZONodeCompaction.h"
#include "API/pzf/PZOPZFCrossSectionBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFElementPropertiesBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include <new>
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{

// A block read from the file is read again when a part took over or freed its data.
bool EnsureRead(PZFBlock& block)
{
    return block.IsRead() || !block.IsParsed() || block.ReadBlock();
}

}   // namespace

bool PZDataPZFInterface::GetGeometry(const PZFEMGeometrySpec& spec, PZDataFEMGeometry& geometry,
                                     PZProgress* progress)
{
    ClearError();
    // A state exists when the table holds it with a step number of 1 or more, also where the
    // step numbers of a state table are sparse.
    const int stateIndex = GetStateIndex(spec.m_stateID);
    if (stateIndex < 0)
        return SetError(PZ_LOCATION, 1200, "State %d does not exist", spec.m_stateID);
    auto* block = static_cast<PZFTrovikGeometryBlock*>(m_parser->FindBlock(PZF_TROVIKGEOMETRY, 1));
    if (!block)
        return SetError(PZ_LOCATION, 1200,
                        "Trovik Geometry Block (*TROVIKGEOMETRY) with id = %d not found in PZF file.", 1);
    if (!EnsureRead(*block))
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    geometry.SetNumParts(0);
    geometry.SetID(spec.m_geometryID);
    const int position =
        PZFFindRangeIndex(stateIndex, m_geometryStepNumbers.GetData(), m_geometryStepNumbers.GetCount());
    const PZFGeometryStep* step = position >= 0 && position < block->GetNumSteps() ? block->GetStep(position) : nullptr;
    const int f = step ? step->ifsBlockIDs.GetCount() : 0;
    const int e = step ? step->elementBlockIDs.GetCount() : 0;
    if (!geometry.SetNumParts(f + e))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting geometry..."));
    std::unordered_set<int> partIDs;
    for (int c = 0; c < f + e; ++c)
    {
        PZDataFEMPart* made = nullptr;
        if (c < f)
        {
            const int id = step->ifsBlockIDs[c];
            auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, id));
            if (!faces)
                return SetError(PZ_LOCATION, 1210,
                                "The geometry refers to an IFS block with ID: %d, which does not exist.", id);
            made = CreateFEMPart(*faces, faces->GetPartID() >= 0 ? faces->GetPartID() : c + 1);
        }
        else
        {
            const int id = step->elementBlockIDs[c - f];
            auto* elements = static_cast<PZFElementBlock*>(m_parser->FindBlock(PZF_ELEMENTS, id));
            if (!elements)
                return SetError(PZ_LOCATION, 1210,
                                "The geometry refers to an Element block with ID: %d, which does not exist.", id);
            made = CreateFEMPart(*elements, elements->GetPartID() >= 0 ? elements->GetPartID() : c + 1);
        }
        if (!made)
            return false;
        PZHeldReference<PZDataFEMPart> part{made};
        // Later loaders visit every slot: a part that cannot take its slot fails the load.
        if (!partIDs.insert(made->GetID()).second || !geometry.SetPart(c, made))
            return SetError(PZ_LOCATION, 1200,
                            "Could not add part (Idx %d ID %d) to geometry. The part ID is not unique.", c,
                            made->GetID());
        PZProgress::ReportProgress(progress, (c + 1) * 100 / (f + e));
    }
    // The big arrays are read again by the next geometry load that needs them.
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_ELEMENTS); ++b)
        m_parser->GetBlockByIndex(PZF_ELEMENTS, b)->FreeBlock();
    for (int b = 0; b < m_parser->GetNumBlocks(PZF_NODES); ++b)
        m_parser->GetBlockByIndex(PZF_NODES, b)->FreeBlock();
    PZProgress::ReportProgress(progress, 100);
    return true;
}

namespace
{

// Node references given as IDs become node positions; the first ID the node block lacks is
// answered in badID (false).
bool IDsToPositions(PZFNodeBlock& nodes, PZIntArray& refs, int* badID)
{
    // IDs of a compact range (the usual numbering) go through a direct table: one look-up per
    // reference instead of a search.
    const PZIntArray& ids = nodes.GetNodeIDs();
    const int count = ids.GetCount();
    if (count > 0 && nodes.HasIDs())
    {
        int low = ids[0], high = ids[0];
        for (int i = 1; i < count; ++i)
            low = std::min(low, ids[i]), high = std::max(high, ids[i]);
        const int64_t span = int64_t(high) - int64_t(low) + 1;
        std::vector<int> table;
        if (span <= 2 * int64_t(count) + 1024)
        {
            try
            {
                table.assign(size_t(span), -1);
            }
            catch (const std::bad_alloc&)
            {
                table.clear();
            }
        }
        if (!table.empty())
        {
            // The first node of an ID wins, as in the block's own look-up.
            for (int i = count - 1; i >= 0; --i)
                table[size_t(int64_t(ids[i]) - low)] = i;
            int* data = refs.GetData();
            for (int r = 0; r < refs.GetCount(); ++r)
            {
                const int64_t slot = int64_t(data[r]) - low;
                const int index = slot >= 0 && slot < span ? table[size_t(slot)] : -1;
                if (index < 0)
                {
                    *badID = data[r];
                    return false;
                }
                data[r] = index;
            }
            return true;
        }
    }
    for (int r = 0; r < refs.GetCount(); ++r)
    {
        const int index = nodes.GetNodeIndex(refs[r]);
        if (index < 0)
        {
            *badID = refs[r];
            return false;
        }
        refs[r] = index;
    }
    return true;
}

}   // namespace

// What both part kinds share once the node block is known: references to positions, the check,
// the compaction and the part's nodes. whose: "Element" or "IFS". False with the error set.
static bool CompactPartNodes(PZDataPZFInterface& self, const char* whose, int blockID, PZFNodeBlock& nodeBlock,
                             PZIntArray& refs, bool byID, PZNodes*& out, const PZString& location)
{
    const int numNodes = nodeBlock.GetNumItems();
    int bad = -1;
    if (byID && !IDsToPositions(nodeBlock, refs, &bad))
        return self.SetError(location, 1200, "%s block %d with Node block %d has a reference to node %d which does not exist.",
                             whose, blockID, nodeBlock.GetID(), bad);
    PZNodeCompaction compaction;
    if (!compaction.Mark(refs.GetData(), refs.GetCount(), numNodes, &bad))
    {
        if (bad < 0)
            return self.SetError(location, 1002, PZString(""));
        return self.SetError(location, 1200, "%s block %d with Node block %d has a reference to node %d which does not exist.",
                             whose, blockID, nodeBlock.GetID(), refs[bad]);
    }
    if (!compaction.Number())
        return self.SetError(location, 1002, PZString(""));
    compaction.Renumber(refs.GetData(), refs.GetCount());
    // A part using every node of its block in order takes the block's arrays; the block reads
    // them again when asked.
    const bool take = nodeBlock.IsParsed();
    out = compaction.MakeNodes(nodeBlock.GetNodes(), nodeBlock.HasIDs() ? &nodeBlock.GetNodeIDs() : nullptr, take);
    if (take && compaction.IsIdentity())
        nodeBlock.FreeBlock();
    if (!out)
        return self.SetError(location, 1002, PZString(""));
    out->AddRef();
    return true;
}

PZFNodeBlock* PZDataPZFInterface::FindReferencedNodeBlock(const char* kind, int blockID, int nodeBlockID)
{
    if (nodeBlockID < 0)
        return SetError(PZ_LOCATION, 1200, "%s block %d is not associated with any node block", kind, blockID), nullptr;
    auto* nodeBlock = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, nodeBlockID));
    if (!nodeBlock)
        SetError(PZ_LOCATION, 1200, "%s block %d has a reference to Node block %d which does not exist.", kind, blockID,
                 nodeBlockID);
    return nodeBlock;
}

PZDataFEMPart* PZDataPZFInterface::CreateFEMPart(PZFElementBlock& block, int partID)
{
    auto* made = new (std::nothrow) PZDataFEMPart;
    if (!made)
        return nullptr;
    made->AddRef();
    PZHeldReference<PZDataFEMPart> part{made};
    const int blockID = block.GetID();
    if (!EnsureRead(block))
        return SetErrorFrom(PZ_LOCATION, &block, 1200, "Error reading element block: %d", blockID), nullptr;
    const int nodeBlockID = block.GetNodeBlockID();
    made->GetSourceBlockIDs()[0] = blockID;
    made->GetSourceBlockIDs()[2] = nodeBlockID;
    PZFNodeBlock* nodeBlock = FindReferencedNodeBlock("Element", blockID, nodeBlockID);
    if (!nodeBlock)
        return nullptr;
    made->SetID(partID);
    PZDataFEMElements* elements = block.GetFEMElements();
    if (!elements)
        return SetErrorFrom(PZ_LOCATION, &block, 1200,
                            "Error creating elements from PZF file. Element Block: %d, Node Block: %d", blockID,
                            nodeBlockID),
               nullptr;
    elements->AddRef();
    PZHeldReference<PZDataFEMElements> holder{elements};
    PZString reason;
    int badElement = -1;
    if (!elements->CheckElements(-1, &badElement, &reason))
        return SetError(PZ_LOCATION, 1200, "Element block %d: element %d does not fit: %s", blockID, badElement + 1,
                        ~reason),
               nullptr;
    if (!CreateFEMElementExpansions(*elements, block))
    {
        PushError(PZ_LOCATION, 1200, "Error creating element expansions from PZF file. Element Block: %d, Node Block: %d",
                  blockID, nodeBlockID);
        return nullptr;
    }
    if (!ReadElementProperties(*elements, blockID))
    {
        if (HasError())
            PushError(PZ_LOCATION, 1200, "Error reading element properties from PZF file. Element Block: %d", blockID);
        else
            SetError(PZ_LOCATION, 1200, "Error reading element properties from PZF file. Element Block: %d", blockID);
        return nullptr;
    }
    if (!EnsureRead(*nodeBlock))
        return SetErrorFrom(PZ_LOCATION, nodeBlock, 1200, "Error reading node block: %d", nodeBlockID), nullptr;
    if (nodeBlock->GetNumItems() == 0)
    {
        auto* empty = new (std::nothrow) PZNodes;
        if (!empty)
            return nullptr;
        made->SetNodes(empty);
        return part.Take();
    }
    PZNodes* nodes = nullptr;
    if (!CompactPartNodes(*this, "Element", blockID, *nodeBlock, elements->GetConnects(), block.ReferencesAreNodeIDs(),
                          nodes, PZ_LOCATION))
        return nullptr;
    PZHeldReference<PZNodes> nodesHolder{nodes};
    // The elements' layout was checked above and every node reference by the compaction's
    // marking, which numbers the used nodes densely: the part's references all lie inside its
    // nodes, so the references are not checked a second time.
    made->SetElements(elements);
    made->SetNodes(nodes);
    return part.Take();
}

PZDataFEMPart* PZDataPZFInterface::CreateFEMPart(PZFIndexedFaceSetBlock& block, int partID)
{
    auto* made = new (std::nothrow) PZDataFEMPart;
    if (!made)
        return nullptr;
    made->AddRef();
    PZHeldReference<PZDataFEMPart> part{made};
    const int blockID = block.GetID();
    const int nodeBlockID = block.GetNodeBlockID();
    made->GetSourceBlockIDs()[1] = blockID;
    made->GetSourceBlockIDs()[2] = nodeBlockID;
    PZFNodeBlock* nodeBlock = FindReferencedNodeBlock("IFS", blockID, nodeBlockID);
    if (!nodeBlock)
        return nullptr;
    made->SetID(partID);
    PZPartIFS* faces = block.GetIFS();
    if (!faces)
        return SetErrorFrom(PZ_LOCATION, &block, 1200, "Error creating IFS from PZF file. IFS Block: %d, Node Block: %d",
                            blockID, nodeBlockID),
               nullptr;
    faces->AddRef();
    PZHeldReference<PZPartIFS> holder{faces};
    if (!EnsureRead(*nodeBlock))
        return SetErrorFrom(PZ_LOCATION, nodeBlock, 1200, "Error reading node block. IFS Block: %d, Node Block: %d",
                            blockID, nodeBlockID),
               nullptr;
    PZNodes* nodes = nullptr;
    if (nodeBlock->GetNumItems() == 0)
    {
        nodes = new (std::nothrow) PZNodes;
        if (!nodes)
            return nullptr;
        nodes->AddRef();
    }
    if (!nodes && !CompactPartNodes(*this, "IFS", blockID, *nodeBlock, faces->GetConnects(), block.ReferencesAreNodeIDs(),
                                    nodes, PZ_LOCATION))
        return nullptr;
    PZHeldReference<PZNodes> nodesHolder{nodes};
    int badPolygon = -1;
    PZString reason;
    if (!faces->GetIFS()->CheckIndices(nodes->GetNumNodes(), nullptr, &badPolygon, &reason))
        return SetError(PZ_LOCATION, 1200, "IFS block %d: polygon %d does not fit: %s", blockID, badPolygon + 1, ~reason),
               nullptr;
    made->SetPartIFS(faces);
    made->SetNodes(nodes);
    return part.Take();
}

namespace
{

// The values a section of the type takes: the centre (y, z) first, then its own parameters.
// False when the item holds fewer parameters than its shape needs.
bool SectionValues(const PZFCrossSectionRecord& record, PZFloatArray& values)
{
    const int count = PZBeamCrossSection::GetNumParametersOf(record.type);
    if (count < 0 || record.parameters.GetCount() < count || !values.Alloc(2 + count, -1, true))
        return false;
    values[0] = record.offsetY;
    values[1] = record.offsetZ;
    for (int k = 0; k < count; ++k)
        values[2 + k] = record.parameters[k];
    return true;
}

}   // namespace

bool PZDataPZFInterface::CreateFEMElementExpansions(PZDataFEMElements& elements, PZFElementBlock& block)
{
    if (!block.HasCrossSections())
        return true;
    auto* manager = new (std::nothrow) PZElementExpansionManager(3);
    if (!manager || !manager->SetNumItems(elements.GetNumElements(), true))
    {
        delete manager;
        return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    struct ManagerHolder
    {
        PZElementExpansionManager* manager;
        ~ManagerHolder() { delete manager; }
    } holder{manager};
    const int numItems = manager->GetNumItems();
    int first = 0;   // the group's first element position in the block
    for (int g = 0; g < block.GetNumElementGroups(); first += block.GetGroupNumElements(g), ++g)
    {
        const PZFElementGroup* group = block.GetElementGroup(g);
        // No item reaches past its own group (nor past the elements made).
        const int groupCount = std::min(block.GetGroupNumElements(g), numItems - first);
        if (groupCount <= 0)
            continue;
        auto* sections = group->crossSectionID >= 0
                             ? static_cast<PZFCrossections*>(m_parser->FindBlock(PZF_CROSSECTIONS, group->crossSectionID))
                             : nullptr;
        if (sections)
        {
            if (!sections->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, sections, PZString(""));
            const PZFCrossSectionArray& records = sections->GetRecords();
            const int count = std::min(records.GetCount(), groupCount);
            for (int j = 0; j < count; ++j)
            {
                const PZFCrossSectionRecord& record = *records.Get(j);
                int index = -1;
                if (record.type == PZF_CROSS_SECTION_NONE)
                    index = manager->AddExpansion(nullptr);
                else if (record.type >= 0 && record.type < PZ_NUM_BEAM_SECTION_TYPES)
                {
                    PZFloatArray values;
                    if (!SectionValues(record, values))
                        return SetError(PZ_LOCATION, 1200,
                                        "Cross-section item %d of block %d holds %d parameters; its shape needs %d",
                                        j + 1, sections->GetID(), record.parameters.GetCount(),
                                        PZBeamCrossSection::GetNumParametersOf(record.type));
                    PZBeamCrossSection* section = PZBeamCrossSection::Create(record.type, values);
                    if (!section)
                        return SetError(PZ_LOCATION, 1002, PZString(""));
                    index = manager->AddExpansion(section);
                    if (index < 0)
                    {
                        delete section;
                        return SetError(PZ_LOCATION, 1002, PZString(""));
                    }
                }
                // One item serves the whole group.
                const int last = records.GetCount() == 1 ? groupCount : j + 1;
                for (int item = j; item < last; ++item)
                {
                    manager->SetExpansionIndex(first + item, index);
                    for (int k = 0; k < 3; ++k)
                        manager->SetEccentricity(first + item, k, record.eccentricity[k]);
                }
            }
            sections->FreeBlock();
        }
        auto* directions = group->directionID >= 0
                               ? static_cast<PZFDirections*>(m_parser->FindBlock(PZF_DIRECTIONS, group->directionID))
                               : nullptr;
        if (directions)
        {
            if (!directions->ReadBlock())
                return SetErrorFrom(PZ_LOCATION, directions, PZString(""));
            const PZVectorArray& vectors = directions->GetDirections();
            const int count = std::min(vectors.GetCount(), groupCount);
            for (int j = 0; j < count; ++j)
                manager->SetDirection(first + j, vectors[j]);
        }
    }
    elements.SetElementExpansionManager(manager);
    holder.manager = nullptr;
    return true;
}

bool PZDataPZFInterface::ReadElementProperties(PZDataFEMElements& elements, int elementBlockID)
{
    PZIntArray positions;
    FindElementPropertyBlocks(elementBlockID, positions);
    for (int i = 0; i < positions.GetCount(); ++i)
    {
        auto* block =
            static_cast<PZFElementPropertiesBlock*>(m_parser->GetBlockByIndex(PZF_ELEMENTPROPERTIES, positions[i]));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, 1200, "Error reading element properties from PZF file. Block ID: %d",
                                block->GetID());
        const bool added = elements.AddUserPropertyArray(block->GetPropertyIDs());
        block->FreeBlock();
        if (!added)
            return false;
    }
    return true;
}
