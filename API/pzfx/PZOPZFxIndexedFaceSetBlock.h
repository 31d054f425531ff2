// The indexed face set block of a PZFx database (type 1, "IndexedFaceSet"): polygons given as
// node references into one node block (0-based indices, or node IDs under MapToNodeIDs, which
// the reader of the database maps), with optional polygon IDs. Surface parts of a geometry and
// the polygons of precomputed cut planes and iso surfaces are stored in it.
//
// File B holds each node reference plus one, the last node of each polygon negated, so the file
// needs no polygon sizes; B-IDs one ID per polygon. A set without polygons (a cut plane that
// misses the model in one state) is written without a file and reads back loaded and empty.
// Untrusted input: "NumPolygons" is compared with the end markers before it sizes anything;
// more or fewer ends, a last value that is not negative, or a 0 give 1251. GetIFS refuses
// polygons of more than 255 nodes and checks the node indices against the node block's count
// (not under MapToNodeIDs).
// Cost: 4 bytes per node reference and per polygon; GetIFS copies both arrays once.
#pragma once

#include "API/core/PZOArray.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>

class PZPartIFS;

class PZFxIndexedFaceSetBlock : public PZFxBlock
{
public:
    PZFxIndexedFaceSetBlock(PZFxDatabase* database, int id);
    ~PZFxIndexedFaceSetBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    int GetNodeBlockID() const { return m_nodeBlockID; }
    void SetNodeBlockID(int id) { m_nodeBlockID = id; }
    // Loaded: the member; else the block XML's "NodeBlock" (-1 when it cannot be read).
    int ReadNodeBlockID();
    bool GetMapToNodeIDs() const { return m_mapToNodeIDs; }
    void SetMapToNodeIDs(bool map) { m_mapToNodeIDs = map; }

    bool SetConnects(const PZIntArray& connects);
    bool SetConnects(const int* connects, int count);
    bool SetPolygonStarts(const PZIntArray& starts);
    bool SetPolygonStarts(const int* starts, int count);
    bool SetIDs(const PZIntArray& ids);
    const PZIntArray& GetConnects() const { return m_connects; }
    const PZIntArray& GetPolygonStarts() const { return m_polygonStarts; }
    PZIntArray* GetIDs() const { return m_ids.get(); }
    int GetNumPolygons() const { return m_polygonStarts.GetCount(); }

    // Room for the polygons, their node references and (with IDs) their IDs, for AddPolygon.
    bool Allocate(int numPolygons, int numConnects, bool withIDs);
    // Appends within the room; false (no error) when full or when the ID does not fit the block
    // (an ID >= 0 needs the ID array, an ID < 0 its absence).
    bool AddPolygon(const int* nodes, int count, int id = -1);

    // Reads the block; a new face set (the caller owns it) or null with the error set.
    PZPartIFS* GetIFS();

private:
    int m_nodeBlockID = -1;
    bool m_mapToNodeIDs = false;
    PZIntArray m_connects;
    PZIntArray m_polygonStarts;
    std::unique_ptr<PZIntArray> m_ids;
};
