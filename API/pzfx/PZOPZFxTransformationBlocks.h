// The transformation result blocks of a PZFx database: a transformation results block (type 15,
// "TransformationResults") names one rigid-body transformation result and lists per state the
// IDs of its values blocks; a transformation result values block (type 14,
// "TransformationResultValues") holds one 4x4 matrix and names the element or indexed face set
// block of the part it moves (references the reader of the database resolves).
//
// The matrix is written as four rows "Row1" to "Row4", row r holding column r-1 of the stored
// matrix (the translation is the fourth number of Row1 to Row3). Read matrix numbers that are
// missing, NaN or infinite read as undefined (FLT_MAX); a row that is absent keeps the identity's
// values. A MapToBlockType name outside the type table reads as PZFX_BLOCK_NONE.
// Cost: a few records per state; FindState walks the states.
#pragma once

#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"
#include "API/pzfx/PZOPZFxResultBlock.h"

class PZFxTransformationResultValuesBlock : public PZFxBlock
{
public:
    PZFxTransformationResultValuesBlock(PZFxDatabase* database, int id);
    ~PZFxTransformationResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    // The matrix lives in the block itself: nothing is released and the block stays loaded.
    void FreeBlock() override {}

    const PZMatrix4& GetMatrix() const { return m_matrix; }
    bool GetMatrix(const PZMatrix4** matrix) const;
    void SetMatrix(const PZMatrix4& matrix) { m_matrix = matrix; }
    int GetMapToBlockID() const { return m_mapToBlockID; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    int GetMapToBlockType() const { return m_mapToBlockType; }
    void SetMapToBlockType(int type) { m_mapToBlockType = type; }

private:
    PZMatrix4 m_matrix;
    int m_mapToBlockID = -1;
    int m_mapToBlockType = PZFX_BLOCK_NONE;
};

class PZFxTransformationResultsBlock : public PZFxBlock
{
public:
    PZFxTransformationResultsBlock(PZFxDatabase* database, int id);
    ~PZFxTransformationResultsBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the entries, so a later read gives each once.
    void FreeBlock() override;

    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetResultID() const { return m_resultID; }
    void SetResultID(int id) { m_resultID = id; }
    int GetNumStates() const { return m_states.GetCount(); }
    PZFxResultState* GetState(int index) const { return m_states.Get(index); }
    // The first entry of the state (an entry of state -1 answers only -1); null when none.
    PZFxResultState* FindState(int stateID) const { return m_states.Find(stateID); }
    // Takes the entry.
    bool AddState(PZFxResultState* state);

protected:
    bool LoadMetaData() override;

private:
    PZString m_name;
    int m_resultID = -1;
    PZFxResultStates m_states;
};
