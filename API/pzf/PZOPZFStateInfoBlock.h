// The *TROVIKSTATEINFO block: what each state of a file is (state ID, step, name, reference
// value and its kind, group flag and parent state).
//
// ASCII: per state a "%STATE_ID n" line, then "%STEP", "%STATE_NAME", "%REF_VALUE", one of
// "%REF_TIME"/"%REF_FREQUENCY"/"%REF_LOADCASE"/"%REF_OTHER", "%GROUP" and "%PARENT" lines.
// Binary: a 12-byte header {12, section size, count}, then one 112-byte record per state.
// Cost: about 120 bytes per state; look-ups by state ID or step are linear.
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <cfloat>

struct PZFStateInfoRecord
{
    int32_t stateID = -1;
    int32_t step = -1;
    PZString name;
    float referenceValue = FLT_MAX;
    int32_t referenceKind = 0;   // 0 time, 1 frequency, 2 load case, 3 other
    bool group = false;
    int32_t parentID = -1;
};

class PZFTrovikStateInfoBlock : public PZFBlock
{
public:
    PZFTrovikStateInfoBlock(PZFParser* parser, int id);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_states.GetCount() > 0 ? m_states.GetCount() : m_scannedCount; }
    void FreeBlock() override;

    int GetNumStates() const { return m_states.GetCount(); }
    PZFStateInfoRecord* GetStateAt(int position) { return m_states[position]; }
    // Takes the record when it succeeds.
    bool AddState(PZFStateInfoRecord* record);
    int FindStateIndex(int stateID) const;
    PZFStateInfoRecord* FindState(int stateID);
    PZFStateInfoRecord* FindStateByStep(int step);
    int GetLastStep() const { return m_states.GetCount() > 0 ? m_states[m_states.GetCount() - 1]->step : -1; }

private:
    bool ParseBinary();
    bool ReadASCII();
    bool ReadLine(const PZString& line, int& current);
    bool ReadBinary();
    bool ReadBinaryRecord(PZFStateInfoRecord* record);

    int32_t m_scannedCount = 0;
    PZAEX<PZFStateInfoRecord*, PZANRC<PZFStateInfoRecord*>> m_states;
};
