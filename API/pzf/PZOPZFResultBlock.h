// The *RESULTS block: one field of result values (one float or three per item, optionally each
// with an item ID) for the nodes, elements, faces, element nodes, element faces or element face
// nodes of one node, element or face-set block. The step blocks list, per step, the IDs of the
// result blocks that hold that step's values.
//
// ASCII: "%DIMENSION 1|3", "%NO_ID"/"%WITH_ID" and one mapping directive with "#<block ID>",
// then one value line per item. Binary: a 28-byte header {28, section size, dimension, target
// block ID, mapping, 1 = with IDs, value count}, then the records (int32 ID, then the floats).
// Cost: 4 or 12 bytes per item (plus 4 with IDs, and a 4-byte sorted index for GetResultIndex,
// O(log n) per look-up). ParseBlock leaves the values on disk; ReadBlock reads them in one pass.
#pragma once

#include "API/pzf/PZOPZFBlock.h"

class PZIntArrayLookup;

// Where the values of a result block belong.
enum PZFResultMappingCode
{
    PZF_PER_NODE = 0,
    PZF_PER_ELEMENT = 1,
    PZF_PER_FACE = 2,
    PZF_PER_ELEMENT_NODE = 3,
    PZF_PER_ELEMENT_FACE = 4,
    PZF_PER_ELEMENT_FACE_NODE = 5,
};

class PZFResultBlock : public PZFBlock
{
public:
    PZFResultBlock(PZFParser* parser, int id);
    ~PZFResultBlock() override;

    PZString GetDumpText() override;
    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return GetNumResults(); }
    void FreeBlock() override;

    int GetNumResults() const { return m_dimension == 1 ? m_values1D.GetCount() : m_values3D.GetCount(); }
    int GetNumParsedValues() const { return m_numParsedValues; }
    int GetDimension() const { return m_dimension; }
    int GetMapping() const { return m_mapping; }
    // The target block ID when mapping is this block's own code or -1; else -1.
    int GetMapToBlockID(int mapping) const;
    bool HasIDs() const;
    // Position of item id's value: by the ID index with IDs, id - 1 without; -1 when none.
    int GetResultIndex(int id);

    PZFloatArray& Get1DResults() { return m_values1D; }
    PZVectorArray& Get3DResults() { return m_values3D; }
    PZIntArray& GetIDs() { return m_ids; }

    void SetDimension(int dimension) { m_dimension = dimension; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    void SetMapping(int mapping) { m_mapping = mapping; }
    bool Allocate(int count, bool withIDs, bool setCount);
    // values: count floats (dimension 1) or count PZVectors (dimension 3); ids: count or null.
    bool SetResults(const void* values, int count, const int32_t* ids);
    bool Set1DResults(const PZFloatArray& values, const PZIntArray* ids);
    bool Set3DResults(const PZVectorArray& values, const PZIntArray* ids);
    bool Add1DResult(float value, int id);
    bool Add3DResult(float x, float y, float z, int id);
    bool Set1DResult(int index, float value, int id);
    bool Set3DResult(int index, float x, float y, float z, int id);

private:
    bool ParseASCII();
    bool ParseDirective(const PZString& line);
    bool ParseBinary();
    int RecordBytes() const { return (m_dimension == 3 ? 12 : 4) + (m_withIDs ? 4 : 0); }
    bool AddID(int id);
    void DropLookup();

    PZIntArray m_ids;
    PZFloatArray m_values1D;
    PZVectorArray m_values3D;
    bool m_withIDs = false;
    int32_t m_numParsedValues = 0;
    int32_t m_dimension = 1;
    int32_t m_mapToBlockID = -1;
    int32_t m_mapping = 0;
    PZIntArrayLookup* m_lookup = nullptr;
};
