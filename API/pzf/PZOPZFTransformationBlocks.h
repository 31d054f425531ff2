// Rigid-body transformations of parts: the older *TRANSFORMATIONS block (steps of matrices for
// element and face set blocks, read only) and *TRANSFORMATIONRESULT (one matrix for one element
// or face set block; the step block *TROVIKTRANSFORMATION lists them, see PZOPZFResultStepBlocks.h).
//
// A matrix is 4x4, row-major; a file gives 12 values, four rows of three (rows 0 to 2 the 3x3
// part, row 3 the translation), and column 3 is 0, 0, 0, 1. The binary data of both blocks is
// read and written straight from and to the file, never through the data-block buffer, so it is
// never compressed and has no size word. ASCII *TRANSFORMATIONS matrix lines before the first
// "%STEP" form step 1.
// Cost: 68 bytes per matrix; reading is linear in the matrices; at most 10000 steps.
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <memory>

struct PZFMatrixRecord
{
    int32_t blockID = -1;   // the target block; -1 when the file gives none
    float m[16] = {};
};

class PZFTransformationResultBlock : public PZFBlock
{
public:
    PZFTransformationResultBlock(PZFParser* parser, int id);
    ~PZFTransformationResultBlock() override;

    PZString GetDumpText() override;
    bool CheckReferences() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return 1; }
    void FreeBlock() override;

    const float* GetMatrix() const { return m_matrix.get(); }
    float* SetMatrix(const float* values);
    int GetIFSBlockID() const { return m_ifsBlockID; }
    void SetIFSBlockID(int id) { m_ifsBlockID = id; }
    int GetElementBlockID() const { return m_elementBlockID; }
    void SetElementBlockID(int id) { m_elementBlockID = id; }

private:
    bool ReadASCII();
    std::unique_ptr<float[]> m_matrix;
    int32_t m_ifsBlockID = -1;
    int32_t m_elementBlockID = -1;
};

class PZFTransformationBlock : public PZFBlock
{
public:
    PZFTransformationBlock(PZFParser* parser, int id);
    ~PZFTransformationBlock() override;

    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numSteps; }
    void FreeBlock() override;

    struct Step
    {
        int32_t number = 0;
        PZString name;
        float time = 0.0f;
        PZOArray<PZFMatrixRecord> elementMatrices;
        PZOArray<PZFMatrixRecord> faceSetMatrices;
    };

    const PZString& GetName() const { return m_name; }
    bool HasIDs() const { return m_withIDs; }
    // Valid after ReadBlock, for step positions below GetNumItems.
    const Step& GetStep(int position) const { return m_steps[position]; }

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    bool ReadBinaryMatrices(Step& step, int count, bool faceSets);
    bool AddMatrix(Step& step, bool faceSets, int id, const float* twelve);

    PZString m_name;
    bool m_withIDs = false;
    int32_t m_numSteps = 0;
    std::unique_ptr<Step[]> m_steps;
};

// The 12 file values (four rows of three) as a 4x4 row-major matrix with column 3 = 0, 0, 0, 1.
void PZFMatrixFromTwelve(const float* twelve, float* matrix);
