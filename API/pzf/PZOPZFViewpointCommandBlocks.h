// Presentation data kept beside the model, step by step: viewpoints (three vectors per step,
// ASCII and binary) and command lines (text lines per step, ASCII only). Both are read only:
// writing them fails. Command lines are data: nothing here runs them.
// Cost: 36 bytes plus a name per viewpoint step; the command lines as text. Step counts read
// from a binary file are checked against its data section before anything is allocated.
#pragma once

#include "API/core/PZOStringArray.h"
#include "API/pzf/PZOPZFBlock.h"

// Name, time and number of each step (time FLT_MAX: undefined).
struct PZFStepLabels
{
    PZStringArray names;
    PZFloatArray times;
    PZIntArray numbers;

    // count steps; the first has an empty name, time 0 and number 1.
    bool Create(int count);
    void Free();
};

class PZFViewpointBlock : public PZFBlock
{
public:
    PZFViewpointBlock(PZFParser* parser, int id);
    ~PZFViewpointBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numSteps; }
    void FreeBlock() override;

    // The three vectors of a step, read on demand; false outside the steps or when reading fails.
    bool GetViewpoint(int index, PZVector* first, PZVector* second, PZVector* third);
    const PZString& GetName() const { return m_name; }
    const PZFStepLabels& GetSteps() const { return m_steps; }

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();

    PZString m_name;
    int32_t m_numSteps = 0;
    PZVectorArray m_vectors;   // three per step
    PZFStepLabels m_steps;
};

class PZFTrovikCommandBlock : public PZFBlock
{
public:
    PZFTrovikCommandBlock(PZFParser* parser, int id);
    ~PZFTrovikCommandBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numSteps; }
    void FreeBlock() override;

    const PZString& GetName() const { return m_name; }
    bool IsStartup() const { return m_startup; }
    const PZFStepLabels& GetSteps() const { return m_steps; }
    int GetNumLines(int step) const;
    // Null outside the read lines.
    const PZString* GetCommandLine(int step, int line) const;

private:
    PZString m_name;
    bool m_startup = false;
    int32_t m_numSteps = 0;
    PZIntArray m_lineCounts;
    PZIntArray m_firstLines;   // index of each step's first line in m_lines
    PZStringArray m_lines;
    PZFStepLabels m_steps;
};
