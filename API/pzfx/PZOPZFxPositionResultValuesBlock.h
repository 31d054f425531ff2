// The position result values block of a PZFx database (type 17, "PositionResultValues"): result
// values at positions inside the elements of one element block (a reference the reader of the
// database resolves) for one state, one scalar or one vector with its arrow type per position,
// with a colour and scaling factor for vectors.
// Files: B-Positions, B-PositionIDs (element indices), B-ScalarResult or B-VectorResult and
// B-VectorTypes. Readers index the arrays together: after reading, element indices, positions,
// values and vector types must have one count (1251 naming them), and a block is written only
// with an element index for every result.
// Cost: 20 bytes per scalar result, 32 per vector result.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/pzfx/PZOPZFxBlocks.h"

class PZFxPositionResultValuesBlock : public PZFxBlock
{
public:
    PZFxPositionResultValuesBlock(PZFxDatabase* database, int id);
    ~PZFxPositionResultValuesBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    int GetDimension() const { return m_dimension; }
    void SetDimension(int dimension) { m_dimension = dimension; }
    int GetMapToBlockID() const { return m_mapToBlockID; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    bool GetGlobalPositions() const { return m_globalPositions; }
    void SetGlobalPositions(bool global) { m_globalPositions = global; }
    bool GetGlobalResults() const { return m_globalResults; }
    void SetGlobalResults(bool global) { m_globalResults = global; }
    PZColorByte GetVectorColor() const { return m_vectorColor; }
    void SetVectorColor(const PZColorByte& color) { m_vectorColor = color; }
    float GetScalingFactor() const { return m_scalingFactor; }
    void SetScalingFactor(float factor) { m_scalingFactor = factor; }
    const PZIntArray& GetElementIndices() const { return m_elementIndices; }
    const PZVectorArray& GetPositions() const { return m_positions; }
    const PZFloatArray& GetScalarValues() const { return m_scalars; }
    const PZVectorArray& GetVectorValues() const { return m_vectors; }
    const PZIntArray& GetVectorTypes() const { return m_vectorTypes; }

    // count results (scalars for dimension 1, else vectors and their types), each array's count
    // set; false for a count below 1.
    bool Allocate(int count);
    // Each stores its value and the element index at the index (below the allocated count).
    bool SetPosition(int index, const PZVector& position, int elementIndex);
    bool SetScalarValue(int index, float value, int elementIndex);
    bool SetVectorValue(int index, const PZVector& value, int elementIndex);
    bool SetVectorType(int index, int type, int elementIndex);

private:
    bool SetElementIndex(int index, int elementIndex);
    // The data file the named element records, into the one array given; a missing element is
    // 1252 with the message.
    bool ReadNamedFile(const PZXmlElement* root, const char* element, const char* missing, PZIntArray* ints,
                       PZFloatArray* floats, PZVectorArray* vectors);

    int m_dimension = 1;
    int m_mapToBlockID = -1;
    bool m_globalPositions = true;
    bool m_globalResults = true;
    PZColorByte m_vectorColor{255, 255, 255};
    float m_scalingFactor = 1.0f;
    PZIntArray m_elementIndices;
    PZVectorArray m_positions;
    PZFloatArray m_scalars;
    PZVectorArray m_vectors;
    PZIntArray m_vectorTypes;
};
