// Results given at explicit positions, each belonging to an element of an element block
// (*POSITIONRESULTS), and their step block (*TROVIKPOSITIONRESULT), whose steps list the
// *POSITIONRESULTS blocks of each step.
//
// *POSITIONRESULTS ASCII: directives (dimension 1 or 3, element block, ID mode, global/local
// positions and results, vector colour, scaling factor), then one line per result:
// [ID] x y z value, or [ID] x y z vx vy vz [arrow type as a number or its name]. Binary: a
// 52-byte header, then records of 16 or 28 bytes (4 more with IDs).
// *TROVIKPOSITIONRESULT: the steps are counted in a first pass and read into the shared step
// table; writing uses the step records added with AddStep.
// Cost: 28 to 32 bytes per result; reading is linear in the results.
#pragma once

#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFStepIDTable.h"

#include <cstdint>

class PZFPositionResultBlock : public PZFBlock
{
public:
    PZFPositionResultBlock(PZFParser* parser, int id);
    ~PZFPositionResultBlock() override;

    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_count; }
    void FreeBlock() override;

    static const char* GetArrowTypeName(int code);
    // The code of the name (any case); 999 when none matches.
    static int GetArrowTypeCode(const PZString& text);

    bool Allocate(int count, bool withIDs, bool setCount);
    bool SetID(int index, int id);
    bool SetPosition(int index, const PZVector& position);
    bool Set1DResult(int index, float value, int id = -1);
    bool Set3DResult(int index, const PZVector& vector, int id = -1);
    bool SetArrowType(int index, int type);

    void SetDimension(int dimension) { m_dimension = dimension; }
    void SetMapToKind(int kind) { m_mapToKind = kind; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    void SetIDMode(int mode) { m_idMode = mode; }
    void SetGlobalPositions(bool global) { m_globalPositions = global; }
    void SetGlobalResults(bool global) { m_globalResults = global; }
    void SetScalingFactor(float factor) { m_scaling = factor; }
    void SetVectorColor(uint8_t r, uint8_t g, uint8_t b);

    int GetDimension() const { return m_dimension; }
    int GetMapToKind() const { return m_mapToKind; }
    int GetMapToBlockID() const { return m_mapToBlockID; }
    int GetIDMode() const { return m_idMode; }
    bool IsGlobalPositions() const { return m_globalPositions; }
    bool IsGlobalResults() const { return m_globalResults; }
    float GetScalingFactor() const { return m_scaling; }
    const uint8_t* GetVectorColor() const { return m_color; }
    const PZIntArray& GetIDs() const { return m_ids; }
    const PZVectorArray& GetPositions() const { return m_positions; }
    const PZFloatArray& GetValues1D() const { return m_values1D; }
    const PZVectorArray& GetValues3D() const { return m_values3D; }
    const PZIntArray& GetArrowTypes() const { return m_arrows; }

private:
    bool ParseASCII();
    bool ParseDirective(const PZString& line);
    bool ParseBinary();
    bool ReadASCII();
    bool ReadResultLine(const PZString& line, int index);
    bool ReadBinary();
    bool WriteASCII();
    bool WriteBinary();
    bool WithIDs() const { return m_idMode == 1 || m_idMode == 2; }
    int RecordSize() const { return (m_dimension == 3 ? 28 : 16) + (WithIDs() ? 4 : 0); }

    int32_t m_dimension = 1;
    int32_t m_count = 0;
    int32_t m_mapToKind = -1;
    int32_t m_mapToBlockID = -1;
    int32_t m_idMode = 0;
    bool m_globalPositions = true;
    bool m_globalResults = true;
    uint8_t m_color[3] = {255, 255, 255};
    float m_scaling = 1.0f;
    PZIntArray m_ids;
    PZVectorArray m_positions;
    PZFloatArray m_values1D;
    PZVectorArray m_values3D;
    PZIntArray m_arrows;
};

class PZFTrovikPositionResultBlock : public PZFStepTableBlock<PZFStepBlockBase>
{
public:
    PZFTrovikPositionResultBlock(PZFParser* parser, int id);
    ~PZFTrovikPositionResultBlock() override;

    bool ParseBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_read ? m_table.GetNumSteps() : 0; }
    int GetNumSteps() override { return m_steps.GetCount(); }
    int GetStepNumberAt(int position) override { return m_steps[position]->stepNumber; }
    void* GetStepAt(int position) override { return m_steps[position]; }

    // Takes the record when it succeeds; a refused record stays the caller's.
    bool AddStep(PZFResultStep* step);

    int GetResultID() const { return m_resultID; }
    void SetResultID(int id) { m_resultID = id; }
    void SetName(const PZString& name) { m_name = name; }
    void SetDescription(const PZString& text) { m_description = text; }

private:
    bool ParseOtherDirective(const PZString& word, const PZString& line) override;
    int ReadHeaderWords() override;
    bool WriteASCII();
    bool WriteBinary();

    int32_t m_resultID = -1;
    PZFResultStepList m_steps;
};
