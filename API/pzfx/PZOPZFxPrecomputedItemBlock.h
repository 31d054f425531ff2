// The precomputed item block of a PZFx database (type 16, "PrecomputedItem"): a cut plane, iso
// surface, cut surface or particle trace computed by the postprocessor, as per state the IDs of
// the blocks holding its geometry and values (per part a face set, node and result values
// blocks; a cut plane's grid; a trace's positions). The block holds only these references, which
// the reader of the database resolves. A grid of NumI or NumJ below 0, or of more than 2^31-1
// points, gives 1251.
// Cost: a few records per state; FindState walks the states.
#pragma once

#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxPrecomputedItemPart
{
    int IFSBlockID = -1;
    int NodeBlockID = -1;
    int FringesResultBlockID = -1;
    int FringesResultMapping = 1;
    int ContourLinesResultBlockID = -1;
    int VectorResultBlockID = -1;
};

struct PZFxPrecomputedItemState
{
    int ID = -1;
    int GridNodeBlockID = -1;
    int NumI = -1;
    int NumJ = -1;
    int ComputedResultBlockID = -1;
    int GridScalarResultBlockID = -1;
    int GridVectorResultBlockID = -1;
    int PositionNodeBlockID = -1;
    int TimeResultBlockID = -1;
    int TraceScalarResultBlockID = -1;
    int TraceVectorResultBlockID = -1;
    std::vector<std::unique_ptr<PZFxPrecomputedItemPart>> parts;
};

// "Cutplane", "IsoSurface", "CutSurface", "ParticleTrace" for 0 to 3; "Unknown" otherwise.
PZString PZFxItemTypeName(int type);
// Upper-cased, one of the names; 4 otherwise.
int PZFxItemTypeFromText(const PZString& text);

class PZFxPrecomputedItemBlock : public PZFxBlock
{
public:
    PZFxPrecomputedItemBlock(PZFxDatabase* database, int id);
    ~PZFxPrecomputedItemBlock() override;

    // States read follow any the block holds.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the states, so a later read gives each once.
    void FreeBlock() override;

    int GetItemType() const { return m_itemType; }
    void SetItemType(int type) { m_itemType = type; }
    int GetItemID() const { return m_itemID; }
    void SetItemID(int id) { m_itemID = id; }
    int GetCaseID() const { return m_caseID; }
    void SetCaseID(int id) { m_caseID = id; }
    int GetNumStates() const { return int(m_states.size()); }
    PZFxPrecomputedItemState* GetState(int index) const;
    // A single state of ID -1 answers every ID; else the first state of the ID.
    PZFxPrecomputedItemState* FindState(int stateID) const;
    // Takes the state.
    bool AddState(PZFxPrecomputedItemState* state);

private:
    int m_itemType = 4;
    int m_itemID = -1;
    int m_caseID = -1;
    std::vector<std::unique_ptr<PZFxPrecomputedItemState>> m_states;
};
