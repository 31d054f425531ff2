// The geometry block of a PZFx database (type 3, "Geometry"): for each state of a case its
// geometry ID and the parts that make up that geometry, each an element or indexed face set
// block of the same database with its part ID, part name and the data model's geometry ID. One
// stored state serves every state ID. Block IDs are references that the reader of the database
// resolves; any part element other than "Elements" and "IndexedFaceSet" gives 1251.
// Cost: a few records per state; lookups walk the states.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxGeometryPart
{
    int partID = -1;        // negative: the part's position in its state plus one
    int blockID = -1;
    int blockType = PZFX_BLOCK_ELEMENTS;   // or PZFX_BLOCK_INDEXED_FACE_SET
    PZString partName;
    int apiGeometryID = -1;
};

struct PZFxGeometryState
{
    int stateID = -1;
    int geometryID = -1;
    PZIntArray apiGeometryIDs;
    std::vector<std::unique_ptr<PZFxGeometryPart>> parts;
};

class PZFxGeometryBlock : public PZFxBlock
{
public:
    PZFxGeometryBlock(PZFxDatabase* database, int id);
    ~PZFxGeometryBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    void SetName(const PZString& name) { m_name = name; }
    PZString GetName() const { return m_name; }
    // Replaces the entries by n empty ones.
    bool SetNumStates(int n);
    // Takes the entry.
    bool AddState(PZFxGeometryState* state);
    int GetNumStates() const { return int(m_states.size()); }
    PZFxGeometryState* GetState(int index) const;
    // The entry of the state; the only entry whatever the ID when there is one.
    PZFxGeometryState* GetStateByID(int stateID) const;
    PZFxGeometryState* GetStateByAPIGeometryIDs(const PZIntArray& ids) const;
    PZFxGeometryState* GetStateByAPIGeometryID(int id) const;
    int GetGeometryIDOfBlock(int blockType, int blockID) const;
    // The block ID of the first part with that part ID and API geometry ID; -1 when none.
    int FindPart(int apiGeometryID, int partID, int* blockType = nullptr) const;
    // One more than the largest geometry ID (1 for an empty block).
    int GetNextGeometryID() const;

private:
    PZString m_name;
    std::vector<std::unique_ptr<PZFxGeometryState>> m_states;
};
