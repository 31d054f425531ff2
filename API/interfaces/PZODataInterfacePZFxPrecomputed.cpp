// Cut planes, iso surfaces, cut surfaces and particle traces a PZFx database carries precomputed.
// A PrecomputedItem block names, per state of one item of one case, the face-set, node and
// result-values blocks of each part (a cut plane also those of its regular grid, a trace those
// of its points); parts, grids and traces are built by the builders the PZF interface uses too,
// which check every array against what it must fit. When an item fails, the frame computes it.
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/interfaces/PZOPrecomputedItems.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <memory>

namespace
{

enum ItemType
{
    kCutPlane = 0,
    kIsoSurface = 1,
    kCutSurface = 2,
    kParticleTrace = 3,
};

// The item's name inside messages, and at their start.
const char* Noun(int itemType)
{
    static const char* const nouns[] = {"cutplane", "iso surface", "cut surface", "particle trace"};
    return nouns[itemType];
}

const char* Title(int itemType)
{
    static const char* const titles[] = {"Cutplane", "Iso surface", "Cutsurface", "Particle trace"};
    return titles[itemType];
}

template <class Array>
PZPrecomputedArray<Array> Wanted(PZFxResultValuesBlock* block, const PZString& source)
{
    PZPrecomputedArray<Array> array;
    array.wanted = block != nullptr;
    array.source = source;
    if (!block)
        return array;
    // A block of the other dimension gives no values.
    if constexpr (std::is_same_v<Array, PZFloatArray>)
        array.values = block->GetScalarValues();
    else
        array.values = block->GetVectorValues();
    return array;
}

} // namespace

PZFxPrecomputedItemState* PZDataPZFxInterface::FindItemState(int itemType, int itemID, PZFrame* frame, int stateID,
                                                             const PZString& location)
{
    if (!m_database)
        return SetError(location, 1808, PZString("")), nullptr;
    const int caseID = frame && frame->GetFrameSet() ? frame->GetFrameSet()->GetID() : -1;
    PZFxPrecomputedItemBlock* block = GetPrecomputedItemBlock(itemType, itemID, caseID);
    if (!block)
        return (HasError() ? PushError(location, 1210, PZString("")) : SetError(location, 1210, PZString(""))),
               nullptr;
    PZFxPrecomputedItemState* state = block->FindState(stateID);
    if (!state)
        return SetError(location, 1257, "%s (ID %d) not defined for state ID %d (DB ID %d)", Title(itemType), itemID,
                        stateID, DatabaseID()),
               nullptr;
    return state;
}

PZFxBlock* PZDataPZFxInterface::LoadItemBlock(int type, int id, const PZString& missing, const PZString& location)
{
    PZFxBlock* block = m_database->GetBlockByID(type, id);
    if (!block)
        return SetError(location, 1210, missing), nullptr;
    if (!block->ReadBlock())
        return SetErrorFrom(location, block, "(DB ID %d)", DatabaseID()), nullptr;
    return block;
}

bool PZDataPZFxInterface::AddItemParts(const PZFxPrecomputedItemState& state, int itemType, int itemID,
                                       const PZPrecomputedPartStyle& style, PZFrame* frame, int index,
                                       PZDisplayedPartsItem& item, const PZString& location)
{
    const int db = DatabaseID();
    const char* noun = Noun(itemType);
    auto missing = [&](const char* what, int blockID) {
        return PZString::FromFormat("Could not find %s (block ID %d) for %s (ID %d) (DB ID %d)", what, blockID, noun,
                                    itemID, db);
    };
    auto source = [&](const char* what, int blockID) {
        return PZString::FromFormat("%s (block ID %d) of %s (ID %d) (DB ID %d)", what, blockID, noun, itemID, db);
    };
    for (const auto& entry : state.parts)
    {
        auto* faces = static_cast<PZFxIndexedFaceSetBlock*>(LoadItemBlock(
            PZFX_BLOCK_INDEXED_FACE_SET, entry->IFSBlockID, missing("IFS block", entry->IFSBlockID), location));
        if (!faces)
            return false;
        auto* nodes = static_cast<PZFxNodeBlock*>(
            LoadItemBlock(PZFX_BLOCK_NODES, entry->NodeBlockID, missing("node block", entry->NodeBlockID), location));
        if (!nodes)
            return false;
        const int valueIDs[3] = {entry->FringesResultBlockID, entry->ContourLinesResultBlockID,
                                 entry->VectorResultBlockID};
        const char* valueNames[3] = {"fringes scalar result values block", "contour scalar result values block",
                                     "vector result values block"};
        PZFxResultValuesBlock* values[3] = {};
        for (int k = 0; k < 3; ++k)
            if (valueIDs[k] != -1 &&
                !(values[k] = static_cast<PZFxResultValuesBlock*>(LoadItemBlock(
                      PZFX_BLOCK_RESULT_VALUES, valueIDs[k], missing(valueNames[k], valueIDs[k]), location))))
                return false;

        ClearError();
        PZPartIFS* ifs = MakeItemFaces(*faces, *nodes, source("IFS block", entry->IFSBlockID));
        if (!ifs)
        {
            // Iso and cut surfaces fail as the cut plane does.
            const PZString message = PZString::FromFormat("Unable to create IFS part for %s %d (DB ID %d)", noun,
                                                          itemID, db);
            return faces->HasError() ? SetErrorFrom(location, faces, message)
                                     : (HasError() ? PushError(location, message) : SetError(location, 1001, message));
        }
        PZHeldReference<PZPartIFS> heldFaces{ifs};

        PZPrecomputedPartSource part;
        part.faces = ifs;
        part.nodes = nodes->GetNodes();
        part.geometrySource = source("IFS and node blocks", entry->IFSBlockID);
        part.fringe = Wanted<PZFloatArray>(values[0], source(valueNames[0], valueIDs[0]));
        // Only a cut plane keeps the stored mapping; the surfaces' values are per node.
        part.fringeMapping = itemType == kCutPlane ? entry->FringesResultMapping : 1;
        part.contour = Wanted<PZFloatArray>(values[1], source(valueNames[1], valueIDs[1]));
        part.vectors = Wanted<PZVectorArray>(values[2], source(valueNames[2], valueIDs[2]));
        PZPart* made = PZBuildPrecomputedPart(part, style, frame, index, *this, location);
        if (!made)
            return false;
        if (item.AddPart(made) < 0)
        {
            delete made;
            return SetError(location, 1002, PZString(""));
        }
    }
    return true;
}

bool PZDataPZFxInterface::SetItemGrid(const PZFxPrecomputedItemState& state, int itemID, PZDisplayCutPlane& item,
                                      const PZString& location)
{
    if (state.GridNodeBlockID == -1)
        return true;
    const int db = DatabaseID();
    auto missing = [&](const char* what, int blockID) {
        return PZString::FromFormat("Could not find %s (block ID %d) for cutplane (ID %d) regular grid. (DB ID %d)",
                                    what, blockID, itemID, db);
    };
    auto source = [&](const char* what, int blockID) {
        return PZString::FromFormat("%s (block ID %d) of cutplane (ID %d) regular grid (DB ID %d)", what, blockID,
                                    itemID, db);
    };
    auto* nodes = static_cast<PZFxNodeBlock*>(
        LoadItemBlock(PZFX_BLOCK_NODES, state.GridNodeBlockID, missing("node block", state.GridNodeBlockID), location));
    if (!nodes)
        return false;
    auto* flags = static_cast<PZFxResultValuesBlock*>(
        LoadItemBlock(PZFX_BLOCK_RESULT_VALUES, state.ComputedResultBlockID,
                      missing("result values block", state.ComputedResultBlockID), location));
    if (!flags)
        return false;
    PZFxResultValuesBlock* scalars = nullptr;
    PZFxResultValuesBlock* vectors = nullptr;
    if (state.GridScalarResultBlockID != -1 &&
        !(scalars = static_cast<PZFxResultValuesBlock*>(
              LoadItemBlock(PZFX_BLOCK_RESULT_VALUES, state.GridScalarResultBlockID,
                            missing("scalar result values block", state.GridScalarResultBlockID), location))))
        return false;
    if (state.GridVectorResultBlockID != -1 &&
        !(vectors = static_cast<PZFxResultValuesBlock*>(
              LoadItemBlock(PZFX_BLOCK_RESULT_VALUES, state.GridVectorResultBlockID,
                            missing("vector result values block", state.GridVectorResultBlockID), location))))
        return false;

    PZPrecomputedGridSource grid;
    grid.numI = state.NumI;
    grid.numJ = state.NumJ;
    grid.gridSource = PZString::FromFormat("The regular grid of cutplane (ID %d) (DB ID %d)", itemID, db);
    grid.points = nodes->GetNodes();
    grid.pointsSource = source("Node block", state.GridNodeBlockID);
    grid.flags = flags->GetScalarValues();
    grid.flagsSource = source("Result values block", state.ComputedResultBlockID);
    grid.scalars = Wanted<PZFloatArray>(scalars, source("Scalar result values block", state.GridScalarResultBlockID));
    grid.vectors = Wanted<PZVectorArray>(vectors, source("Vector result values block", state.GridVectorResultBlockID));
    PZCutPlaneGrid* made = PZBuildPrecomputedGrid(grid, *this, location);
    if (!made)
        return false;
    item.SetGrid(made);
    return true;
}

bool PZDataPZFxInterface::GetCutPlane(PZFrame* frame, const PZCutPlaneSettings& settings, int stateID, int index,
                                      PZDisplayCutPlane& item, PZProgress*)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    const PZFxPrecomputedItemState* state = FindItemState(kCutPlane, settings.GetID(), frame, stateID, location);
    if (!state)
        return false;
    const PZVector normal = settings.GetNormal();
    PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_CUT_PLANE);
    style.planeNormal = settings.GetVectorsAsDisplacement() ? nullptr : &normal;
    style.computeRanges = true;
    return AddItemParts(*state, kCutPlane, settings.GetID(), style, frame, index, item, location) &&
           SetItemGrid(*state, settings.GetID(), item, location);
}

bool PZDataPZFxInterface::GetCutSurface(PZFrame* frame, const PZCutSurfaceSettings& settings, int stateID, int index,
                                        PZDisplayCutSurface& item, PZProgress*)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    const PZFxPrecomputedItemState* state = FindItemState(kCutSurface, settings.GetID(), frame, stateID, location);
    if (!state)
        return false;
    PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_CUT_SURFACE);
    style.matrix = &settings.GetTransformation();
    return AddItemParts(*state, kCutSurface, settings.GetID(), style, frame, index, item, location);
}

bool PZDataPZFxInterface::GetIsoSurface(PZFrame* frame, const PZIsoSurfaceSettings& settings, int stateID, int index,
                                        PZDisplayIsoSurface& item, PZProgress*)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    const PZFxPrecomputedItemState* state = FindItemState(kIsoSurface, settings.GetID(), frame, stateID, location);
    if (!state)
        return false;
    const PZPrecomputedPartStyle style = PZPrecomputedStyleOf(settings, PZ_PART_ISO_SURFACE);
    return AddItemParts(*state, kIsoSurface, settings.GetID(), style, frame, index, item, location);
}

bool PZDataPZFxInterface::GetParticleTrace(PZFrame* frame, const PZParticleTraceSettings& settings, int stateID,
                                           PZDisplayParticleTrace& item, PZProgress*)
{
    ClearError();
    const PZString location = PZ_LOCATION;
    const int itemID = settings.GetID();
    const PZFxPrecomputedItemState* state = FindItemState(kParticleTrace, itemID, frame, stateID, location);
    if (!state)
        return false;
    const int db = DatabaseID();
    auto missing = [&](const char* what, int blockID) {
        return PZString::FromFormat("Could not find %s (block ID %d) for particle trace (ID %d) (DB ID %d)", what,
                                    blockID, itemID, db);
    };
    auto* positions = static_cast<PZFxNodeBlock*>(LoadItemBlock(
        PZFX_BLOCK_NODES, state->PositionNodeBlockID, missing("node block", state->PositionNodeBlockID), location));
    if (!positions)
        return false;
    const int ids[3] = {state->TimeResultBlockID, state->TraceScalarResultBlockID, state->TraceVectorResultBlockID};
    const char* names[3] = {"trace time result values block", "trace scalar result values block",
                            "trace scalar result values block"};
    PZFxResultValuesBlock* blocks[3] = {};
    for (int k = 0; k < 3; ++k)
        if (ids[k] != -1 && !(blocks[k] = static_cast<PZFxResultValuesBlock*>(LoadItemBlock(
                                  PZFX_BLOCK_RESULT_VALUES, ids[k], missing(names[k], ids[k]), location))))
            return false;
    if (!PZSetPrecomputedTrace(item, *positions->GetNodes(), blocks[0] ? blocks[0]->GetScalarValues() : nullptr,
                               blocks[1] ? blocks[1]->GetScalarValues() : nullptr,
                               blocks[2] ? blocks[2]->GetVectorValues() : nullptr, *this, location))
    {
        ClearError();   // the trace's refusal, told with the item
        return SetError(location, 1002, "Failed to set data on particle trace (ID %d) (DB ID %d)", itemID, db);
    }
    return true;
}
