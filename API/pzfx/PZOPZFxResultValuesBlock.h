// The result values block of a PZFx database (type 4, "ResultValues"): the values of one result
// in one state for one part, scalars (1 dimension) or vectors (3), optionally with item IDs. The
// values follow the items of the block named by MapToBlockID and MapToBlockType (a reference the
// reader of the database resolves); the result block that lists this block says which items.
//
// Files: B the values (floats or vectors), B-IDs the item IDs. A dimension other than 1 or 3 is
// refused when writing and when reading; "NumItems" is checked against the files by the data-file
// rules; a MapToBlockType name outside the type table reads as PZFX_BLOCK_NONE.
// Item look-ups: with IDs through a sorted index (a repeated ID answers one of its positions);
// without IDs the item IDs 1 to count stand for the positions 0 to count-1.
// Cost: 4 or 12 bytes per item, 4 more with IDs plus 4 for their index.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOValueTypes.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <functional>
#include <memory>

class PZIntArrayLookup;

class PZFxResultValuesBlock : public PZFxBlock
{
public:
    PZFxResultValuesBlock(PZFxDatabase* database, int id);
    ~PZFxResultValuesBlock() override;

    bool ReadBlock() override;
    // As ReadBlock, with the most values the model can take from the block (itemLimit, given
    // the block it maps to; below 0 no bound) checked before anything is inflated: more are
    // refused, and with 0 (nothing of the model takes them) the values are not read at all.
    bool ReadBlockWithin(const std::function<int(int mapToBlockID)>& itemLimit);
    bool WriteBlock() override;
    void FreeBlock() override;

    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    int GetMapToBlockID() const { return m_mapToBlockID; }
    void SetMapToBlockType(int type) { m_mapToBlockType = type; }
    int GetMapToBlockType() const { return m_mapToBlockType; }
    void SetNumDimensions(int n) { m_dimensions = n; }
    int GetNumDimensions() const { return m_dimensions; }
    int GetNumItems() const;
    PZFloatArray* GetScalarValues() { return m_dimensions == 1 ? &m_scalars : nullptr; }
    PZVectorArray* GetVectorValues() { return m_dimensions == 3 ? &m_vectors : nullptr; }
    PZIntArray* GetIDs() const { return m_ids.get(); }
    bool HasIDs() const { return m_ids != nullptr; }
    // The position of an item; -1 when none.
    int GetValueIndex(int itemID);

    // count floats (1 dimension) or count vectors of three floats; false (no error) for count < 1.
    bool SetResults(const float* values, int count, const int* ids = nullptr);
    // Only for the matching dimension (else false, no error).
    bool SetResults(const PZFloatArray& values, const PZIntArray* ids = nullptr);
    bool SetResults(const PZVectorArray& values, const PZIntArray* ids = nullptr);
    // Room for count items (their count set when setCount), for the Add and Set forms.
    bool Allocate(int count, bool withIDs, bool setCount);
    bool AddScalar(float value, int id = -1);
    bool AddVector(float x, float y, float z, int id = -1);
    bool SetScalar(int index, float value, int id = -1);
    bool SetVector(int index, float x, float y, float z, int id = -1);
    // Every scalar v becomes its place in the range, (v - min) / (max - min); FLT_MAX for a
    // range of zero length.
    void NormalizeToRange(const PZFloatRange& range);

private:
    bool CopyIDs(const int* ids, int count);
    bool AddID(int id);
    void DropIDs();

    int m_mapToBlockID = -1;
    int m_mapToBlockType = 0;
    int m_dimensions = 1;
    PZFloatArray m_scalars;
    PZVectorArray m_vectors;
    std::unique_ptr<PZIntArray> m_ids;
    std::unique_ptr<PZIntArrayLookup> m_lookup;
};
