// The result block of a PZFx database (type 5, "Results"): one result (type, mapping, result and
// section ID, default scale factor) and, per state, the IDs of the result values blocks that hold
// its values (references the reader of the database resolves). Opening a database reads the
// attributes alone (ReadMetaData, once); ReadBlock reads the states too.
// PZFxResultState serves the transformation results block as well.
// Cost: a few records per state; look-ups walk the states.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxResultState
{
    int stateID = -1;
    PZIntArray valueBlockIDs;
};

// State entries as the result and transformation results blocks keep them: read from and
// written to "State" children with "ID" and a "ResultValues" list.
class PZFxResultStates
{
public:
    bool Add(PZFxResultState* state);
    int GetCount() const { return int(m_states.size()); }
    PZFxResultState* Get(int index) const;
    // The first entry with the ID; null when none.
    PZFxResultState* Find(int stateID) const;
    void Clear() { m_states.clear(); }
    bool Write(PZXmlElement* root) const;
    bool Read(const PZXmlElement* root);

private:
    std::vector<std::unique_ptr<PZFxResultState>> m_states;
};

class PZFxResultBlock : public PZFxBlock
{
public:
    PZFxResultBlock(PZFxDatabase* database, int id);
    ~PZFxResultBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    void SetName(const PZString& name) { m_name = name; }
    PZString GetName() const { return m_name; }
    void SetDescription(const PZString& text) { m_description = text; }
    PZString GetDescription() const { return m_description; }
    void SetResultType(int type) { m_resultType = type; }
    int GetResultType() const { return m_resultType; }
    void SetResultMapping(int mapping) { m_mapping = mapping; }
    int GetResultMapping() const { return m_mapping; }
    void SetResultAndSectionID(int resultID, int sectionID) { m_ids = PZIntPair(resultID, sectionID); }
    PZIntPair GetResultAndSectionID() const { return m_ids; }
    void SetDefaultScaleFactor(float factor) { m_scaleFactor = factor; }
    float GetDefaultScaleFactor() const { return m_scaleFactor; }
    void SetAddToCoordinates(bool add) { m_addToCoordinates = add; }
    bool GetAddToCoordinates() const { return m_addToCoordinates; }

    // Takes the entry.
    bool AddState(PZFxResultState* state);
    int GetNumStates() const { return m_states.GetCount(); }
    PZFxResultState* GetState(int index) const { return m_states.Get(index); }
    // A single entry of state -1 answers every state; else the first entry of the state.
    PZFxResultState* GetStateByID(int stateID) const;

protected:
    bool LoadMetaData() override;

private:
    bool ReadAttributes(const PZXmlElement* root);

    PZString m_name;
    PZString m_description;
    int m_resultType = 0;
    int m_mapping = 99;
    PZIntPair m_ids{-1, -1};
    float m_scaleFactor = 1.0f;
    bool m_addToCoordinates = false;
    PZFxResultStates m_states;
};
