// The scalar, vector and displacement result blocks (*TROVIKSCALAR, *TROVIKVECTOR,
// *TROVIKDISPLACEMENT) and the transformation step block (*TROVIKTRANSFORMATION): a named result and its steps; each step lists the *RESULTS blocks that
// hold its values (usually one per part). A step is in effect from the state whose zero-based
// index is its number minus 1 up to the next step. The step record PZFResultStep also serves
// the position-result blocks.
//
// ASCII: "%NAME", "%RESULT_ID #n", "%STEP n", "%STEPNAME", "%STEPTIME" and per-kind directives,
// then ID lines ("1, 2, 5-7") of the current step; each ID line belongs to the step whose number
// stands on the "%STEP" line above it, so steps may be listed in any order. Binary: a 104-byte
// header (108 for displacements), then per step {number, name, time, count, state ID, IDs}.
// Cost: 96 bytes per step and 4 per listed block; state look-ups are O(steps).
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <cfloat>

struct PZFResultStep
{
    int32_t stepNumber = -1;
    PZString name;
    float time = FLT_MAX;
    int32_t stateID = -1;
    PZIntArray resultBlockIDs;
};

// Step records sorted by ascending step number, owned by the list.
using PZFResultStepList = PZAEX<PZFResultStep*, PZANRC<PZFResultStep*>>;

// What the blocks holding a PZFResultStepList share.
// Inserts the record in order; false (with the block's error) for a number already there or a
// failed allocation, the record then staying the caller's.
bool PZFAddResultStep(PZFStepBlockBase& block, PZFResultStepList& steps, PZFResultStep* step);
// ASCII: per step "%STEP", "%STEPNAME" and "%STEPTIME" when set, then its ID lines.
void PZFWriteResultStepsASCII(PZFBlock& block, PZFParser& parser, const PZFResultStepList& steps);
// Binary: opens the data section and writes the step records {number, name, time, ID count,
// [state ID], IDs}; false (with the block's error) when they do not fit in one section.
bool PZFWriteResultStepRecords(PZFBlock& block, PZFParser& parser, const PZFResultStepList& steps, bool withStateIDs);

// What the step block kinds share; the kind decides the directives and the binary header.
class PZFResultStepBlock : public PZFStepBlockBase
{
public:
    enum Kind
    {
        kScalar,
        kVector,
        kDisplacement,
        kTransformation,   // steps list *TRANSFORMATIONRESULT blocks
    };

    PZFResultStepBlock(PZFParser* parser, int id, Kind kind);

    PZString GetDumpText() override;
    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_steps.GetCount(); }
    void FreeBlock() override;
    int GetNumSteps() override { return m_steps.GetCount(); }
    int GetStepNumberAt(int position) override { return m_steps[position]->stepNumber; }
    void* GetStepAt(int position) override { return m_steps[position]; }

    // Takes the record when it succeeds; a refused record stays the caller's.
    bool AddStep(PZFResultStep* step);
    PZFResultStep* GetStep(int position) { return m_steps[position]; }
    // Position of the step in effect for a zero-based state index; -1 when none.
    int GetStepIndexForState(int stateIndex);
    int GetNumResultBlocks(int stateIndex);
    int GetResultBlockID(int stateIndex, int n);
    // Whether a *RESULTS block listed for the state (-1: for any state) has that mapping code.
    bool HasMapping(int mapping, int stateIndex);

    int GetResultID() const { return m_resultID >= 0 ? m_resultID : m_id; }
    void SetResultID(int id) { m_resultID = id; }
    int GetSectionID() const { return m_sectionID; }
    void SetSectionID(int id) { m_sectionID = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    const PZString& GetDescription() const { return m_description; }
    void SetDescription(const PZString& text) { m_description = text; }
    int GetDescriptionBlockID() const { return m_descriptionID; }
    void SetDescriptionBlockID(int id) { m_descriptionID = id; }
    float GetScaleFactor() const { return m_scale; }
    void SetScaleFactor(float scale) { m_scale = scale; }
    const PZVector& GetOffset() const { return m_offset; }
    void SetOffset(const PZVector& offset) { m_offset = offset; }
    // Vector blocks: 0, 1 or 2 when the values are x-, y- or z-values, -1 when none is.
    int GetComponentFlag() const { return m_component; }
    void SetComponentFlag(int axis) { m_component = axis >= 0 && axis <= 2 ? axis : -1; }
    bool IsDeformation() const { return m_deformation; }
    void SetDeformation(bool on) { m_deformation = on; }

protected:
    float m_scale = 1.0f;   // displacements: the default scale factor
    bool m_relative = false;

private:
    bool ParseASCII();
    bool ParseLine(const PZString& line, PZFResultStep*& open, bool& first);
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    bool ReadBinaryStep(PZFResultStep* step);
    bool WriteASCII();
    bool WriteBinary();
    PZString GetTransformationDumpText(PZString text);
    int HeaderSize() const
    {
        static const int kSizes[] = {104, 104, 108, 100};
        return kSizes[m_kind];
    }

    Kind m_kind;
    PZString m_name;
    PZString m_description;
    int32_t m_descriptionID = 0;
    PZVector m_offset = PZVector(0.0f, 0.0f, 0.0f);   // scalar blocks use x only
    int m_component = -1;
    bool m_deformation = false;
    int32_t m_resultID = -1;
    int32_t m_sectionID = -1;
    bool m_stateIDs = false;
    int32_t m_firstStepNumber = 1;   // ASCII: the number the record made first ended up with
    PZFResultStepList m_steps;
};

class PZFTrovikScalarBlock : public PZFResultStepBlock
{
public:
    PZFTrovikScalarBlock(PZFParser* parser, int id);
};

class PZFTrovikVectorBlock : public PZFResultStepBlock
{
public:
    PZFTrovikVectorBlock(PZFParser* parser, int id);
};

class PZFTrovikDisplacementBlock : public PZFResultStepBlock
{
public:
    PZFTrovikDisplacementBlock(PZFParser* parser, int id);

    float GetDefaultScaleFactor() const { return m_scale; }
    void SetDefaultScaleFactor(float scale) { m_scale = scale; }
    bool IsRelative() const { return m_relative; }
    void SetRelative(bool relative) { m_relative = relative; }
};

// Rigid-body transformations step by step: each step lists the *TRANSFORMATIONRESULT blocks
// holding its matrices. Binary header: size, data size, name, step count, result ID, state-IDs flag.
class PZFTrovikTransformationBlock : public PZFResultStepBlock
{
public:
    PZFTrovikTransformationBlock(PZFParser* parser, int id);
};
