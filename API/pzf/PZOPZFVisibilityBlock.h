// The visibility block (*TROVIKVISIBILITY): a default visibility and, step by step, the
// *RESULTS blocks that hold one value per element; an element whose value is above 0.5 shows
// the opposite of the default. A step is in effect from the state whose zero-based index is its
// number minus 1 up to the next step. The block is read only: WriteBlock always fails.
//
// ASCII: "%NAME", "%DESCRIPTION", "%DEFAULTVISIBLE"/"%DEFAULTINVISIBLE" (the last one wins),
// "%STEP n", "%STEPNAME", "%STEPTIME", then ID lines of the current step. Binary: a 96-byte
// header {header size, data size, name, default visible, step count}, then per step
// {number, name, time, ID count, IDs}.
// Cost: 100 bytes per step and 4 per ID; state look-ups are O(steps). At most 10000 steps.
#pragma once

#include "pzf/PZOPZFBlock.h"
#include "pzf/PZOPZFStepIDTable.h"

class PZFTrovikVisibilityBlock : public PZFBlock
{
public:
    PZFTrovikVisibilityBlock(PZFParser* parser, int id);
    ~PZFTrovikVisibilityBlock() override;

    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_steps.GetNumSteps(); }
    void FreeBlock() override;

    int GetNumResultBlocks(int stateIndex) const { return m_steps.GetNumResultBlocks(stateIndex); }
    int GetResultBlockID(int stateIndex, int n) const { return m_steps.GetResultBlockID(stateIndex, n); }
    const PZFStepIDTable& GetSteps() const { return m_steps; }

    bool IsDefaultVisible() const { return m_defaultVisible; }
    const PZString& GetName() const { return m_name; }
    const PZString& GetDescription() const { return m_description; }
    int GetDescriptionBlockID() const { return m_descriptionID; }

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();

    PZString m_name;
    PZString m_description;
    int32_t m_descriptionID = 0;
    bool m_defaultVisible = true;
    PZFStepIDTable m_steps;
};
