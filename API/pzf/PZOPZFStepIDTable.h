// Per-step lists of *RESULTS block IDs kept as parallel arrays (number, name, time, ID count,
// IDs), for the step blocks that count their steps in a first pass and fill them in a second:
// the visibility block and the position-result step block.
//
// ASCII: lines before the first "%STEP" form step 1; a "%STEP" line before any ID line only
// renumbers that first step. The counting pass records the number of IDs of each step; the
// reading pass fills exactly the counted slots. Binary: per step {number, 80-character name,
// time, ID count, IDs}, every count checked against what the data section still holds.
// PZFStepTableBlock is the block side both share: parsing, the two read passes, freeing and the
// reference check; the kinds add their own directives and binary header words.
// Cost: 100 bytes per step and 4 per ID; state look-ups are O(steps). At most 10000 steps.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <memory>

class PZFStepIDTable
{
public:
    static constexpr int kMaxSteps = 10000;

    // Counting pass, ASCII. Starts step 1 with no IDs; false when that cannot be stored.
    bool StartCount();
    // "%STEP": false (with the block's error) when it would make more than kMaxSteps steps.
    bool CountStep(PZFBlock& block, PZFParser& parser);
    // An ID line: false for a word that is not an ID or range.
    bool CountIDLine(PZFBlock& block, PZFParser& parser, const PZString& line);

    // Binary header: the step count read from the file, checked against the data section
    // (each step takes at least minStepBytes).
    bool SetBinaryCount(PZFBlock& block, PZFParser& parser, int count, int64_t valueBytes, int minStepBytes);

    // Reading pass: allocates the per-step arrays for the counted steps.
    bool Allocate(PZFBlock& block, bool withIDArrays);
    // ASCII reading pass, one line at a time; other '%' lines are the caller's.
    // Answers true when the line was a step line it took.
    bool ReadStepLine(PZFBlock& block, PZFParser& parser, const PZString& word, const PZString& line, bool& ok);
    bool ReadIDLine(PZFBlock& block, PZFParser& parser);
    // Binary reading pass: one step record at position `step`.
    bool ReadBinaryStep(PZFBlock& block, PZFParser& parser, int step);

    void Free();   // keeps the counts, so that the steps can be read again
    void Clear();

    int GetNumSteps() const { return m_numSteps; }
    int GetStepNumber(int step) const { return m_numbers[step]; }
    const PZString& GetStepName(int step) const { return m_names[step]; }
    float GetStepTime(int step) const { return m_times[step]; }
    int GetIDCount(int step) const { return m_counts[step]; }
    int GetID(int step, int n) const { return m_ids[step][n]; }
    bool IsAllocated() const { return m_ids != nullptr; }

    // The step in effect for a zero-based state index; -1 when none.
    int GetStepForState(int stateIndex) const;
    int GetNumResultBlocks(int stateIndex) const;
    int GetResultBlockID(int stateIndex, int n) const;
    // Checks that every ID names a block of the type; names the first one missing.
    bool CheckReferences(PZFBlock& block, PZFParser& parser, int type, const char* what) const;

private:
    int m_numSteps = 0;
    bool m_first = true;   // no ID line seen yet: "%STEP" renumbers step 1
    int m_current = 0;
    PZIntArray m_counts;
    PZIntArray m_numbers;
    PZFloatArray m_times;
    PZStringArray m_names;
    std::unique_ptr<PZIntArray[]> m_ids;
};

// A block whose steps are read into a PZFStepIDTable: "%NAME", "%DESCRIPTION" (text or #ID),
// "%STEP", "%STEPNAME", "%STEPTIME" and ID lines in ASCII; a 96-byte binary header
// {header size, data size, kind's words with the step count} and the step records.
// Base is PZFBlock or PZFStepBlockBase (instantiated for both in the .cpp).
template <class Base>
class PZFStepTableBlock : public Base
{
public:
    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    void FreeBlock() override;

    int GetNumResultBlocks(int stateIndex) const { return m_table.GetNumResultBlocks(stateIndex); }
    int GetResultBlockID(int stateIndex, int n) const { return m_table.GetResultBlockID(stateIndex, n); }
    const PZFStepIDTable& GetSteps() const { return m_table; }
    const PZString& GetName() const { return m_name; }
    const PZString& GetDescription() const { return m_description; }
    int GetDescriptionBlockID() const { return m_descriptionID; }

protected:
    static constexpr int kStepHeaderSize = 96;

    // referencedType/referencedWhat: the blocks the steps list, for the reference check.
    PZFStepTableBlock(PZFParser* parser, int id, int referencedType, const char* referencedWhat)
        : Base(parser, id), m_referencedType(referencedType), m_referencedWhat(referencedWhat)
    {
    }

    // An ASCII directive none of the shared ones; false (with the block's error) refuses it.
    virtual bool ParseOtherDirective(const PZString& word, const PZString& line) = 0;
    // The binary header words after the data size, up to and including the step count, which
    // it answers; read errors are checked by the caller.
    virtual int ReadHeaderWords() = 0;

    PZString m_name;
    PZString m_description;
    int32_t m_descriptionID = 0;
    PZFStepIDTable m_table;

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();

    int m_referencedType;
    const char* m_referencedWhat;
};
