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

#include "API/pzf/PZOPZFStepIDTable.h"

class PZFTrovikVisibilityBlock : public PZFStepTableBlock<PZFBlock>
{
public:
    PZFTrovikVisibilityBlock(PZFParser* parser, int id);
    ~PZFTrovikVisibilityBlock() override;

    bool WriteBlock() override;
    int GetNumItems() override { return m_table.GetNumSteps(); }

    bool IsDefaultVisible() const { return m_defaultVisible; }

private:
    bool ParseOtherDirective(const PZString& word, const PZString& line) override;
    int ReadHeaderWords() override;

    bool m_defaultVisible = true;
};
