// The property groups a PZF file stores (view settings, part attributes, frame-generator
// settings, cut surfaces ...), handed to the caller under one root group. A file's groups refer
// to the file's only model (1); a cut surface's face set and nodes, given in the file as block
// IDs, are made from those blocks.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"

#include <new>

bool PZDataPZFInterface::GetProperties(PZPropertyGroup& root)
{
    ClearError();
    if (!LoadTexturesIntoImageManager())
        return false;
    const int count = m_parser->GetNumBlocks(PZF_PROPERTIES);
    if (count == 0)
        return false;
    root.SetGroupID(1);
    root.SetClassType(100);
    for (int b = 0; b < count; ++b)
    {
        auto* block = static_cast<PZFPropertiesBlock*>(m_parser->GetBlockByIndex(PZF_PROPERTIES, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZString(""));
        if (!block->GetGroup())
            continue;
        // A copy: the block's own group keeps the file's values for the next call.
        auto* group = new (std::nothrow) PZPropertyGroupAPI;
        if (!group)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        group->AddRef();
        PZHeldReference<PZPropertyGroupAPI> held{group};
        if (!group->Copy(*block->GetGroup()))
            return SetError(PZ_LOCATION, 1002, PZString(""));
        const int classType = group->GetClassType();
        if (classType == 119 && group->GetNumContexts() > 2)
            group->SetContext(2, 1);
        else if (classType == 114)
        {
            group->RemoveProperties(PZ_PI_FG_FEM_MODEL_IDS);
            if (!group->SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1))
                return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        else if (classType == 121 && !MakeCutSurfaceObjects(*group))
            return false;
        if (!root.AddGroup(group))
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

bool PZDataPZFInterface::MakeCutSurfaceObjects(PZPropertyGroupAPI& group)
{
    const int surface = group.GetNumContexts() > 1 ? group.GetContext(1) : -1;
    const int facesID = group.GetInt(PZ_PP_CU_PART_IFS_PTR, -1);
    const int nodesID = group.GetInt(PZ_PN_CU_NODES_PTR, -1);
    auto* faces = static_cast<PZFIndexedFaceSetBlock*>(m_parser->FindBlock(PZF_INDEXEDFACESET, facesID));
    if (!faces)
        return SetError(PZ_LOCATION, 1200, "Not able to read IFS block %d for cut surface %d", facesID, surface);
    auto* nodeBlock = static_cast<PZFNodeBlock*>(m_parser->FindBlock(PZF_NODES, nodesID));
    if (!nodeBlock)
        return SetError(PZ_LOCATION, 1200, "Not able to read Nodes block %d for cut surface %d", nodesID, surface);
    if (!faces->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, faces, 1105, PZString(""));
    if (!nodeBlock->IsRead() && !nodeBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, nodeBlock, 1105, PZString(""));
    auto* nodes = new (std::nothrow) PZNodes;
    if (!nodes)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    nodes->AddRef();
    PZHeldReference<PZNodes> heldNodes{nodes};
    if (!nodes->CopyCoordinates(nodeBlock->GetNodes()))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZPartIFS* surfaceIFS = faces->GetIFS();
    if (!surfaceIFS)
        return SetErrorFrom(PZ_LOCATION, faces, "Error creating IFS for cut surface");
    surfaceIFS->AddRef();
    PZHeldReference<PZPartIFS> heldFaces{surfaceIFS};
    // The face set reaches the display model: its node references must lie in the node block,
    // which the face-set block checked against its own node block only.
    int bad = -1;
    PZString reason;
    if (faces->ReferencesAreNodeIDs() ||
        !surfaceIFS->GetIFS()->CheckIndices(nodes->GetNumNodes(), nullptr, &bad, &reason))
        return SetError(PZ_LOCATION, 1200, "The face set of cut surface %d does not fit node block %d: %s", surface,
                        nodesID, faces->ReferencesAreNodeIDs() ? "its references are node IDs" : ~reason);
    return (group.SetPointer(PZ_PN_CU_NODES_PTR, nodes) && group.SetPointer(PZ_PP_CU_PART_IFS_PTR, surfaceIFS)) ||
           SetError(PZ_LOCATION, 1002, PZString(""));
}
