// The node block of a PZFx database (type 0, "Nodes"): node coordinates, optionally with one node
// ID per node. Element blocks, face sets and precomputed items address its nodes by position or,
// when it carries IDs, by node ID; GetNodeIndex turns either into a position.
//
// Block XML: root "Nodes" with "WithID" and, when there are nodes, a "File" element naming the
// vector file (base name B), the node count and, with IDs, the int file B + "-IDs".
// Repeated node IDs are kept as read; GetNodeIndex then answers the position of one of them.
// Cost: 12 bytes per node, with IDs 4 more plus a sorted index of 4 bytes per node built on
// reading (O(log n) per look-up).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/pzfx/PZOPZFxBlocks.h"

class PZIntArrayLookup;


class PZFxNodeBlock : public PZFxBlock
{
public:
    PZFxNodeBlock(PZFxDatabase* database, int id);
    ~PZFxNodeBlock() override;

    bool ReadBlock() override;
    // Refuses (1007) a block whose ID count differs from its node count: its reader would refuse it.
    bool WriteBlock() override;
    void FreeBlock() override;

    // Room for count nodes (and IDs) to fill with AddNode; false for a count below 1.
    bool Allocate(int count, bool withIDs);
    // Appends within the room made by Allocate; an ID below 0 stores no ID.
    bool AddNode(float x, float y, float z, int id = -1);
    bool SetNodes(const PZVector* coordinates, int count, const int* ids);
    bool SetNodes(const PZVectorArray& coordinates, const PZIntArray* ids);
    void TransformNodes(const float matrix[16]);

    PZVectorArray* GetNodes() { return &m_nodes; }
    PZIntArray* GetIDs() { return m_ids; }
    bool HasIDs() const { return m_ids != nullptr; }
    // With IDs the position of a node with that ID, else the ID itself when it is a position; -1
    // when none.
    int GetNodeIndex(int nodeID);
    // Loaded: the node count; else the block XML's "NumItems" (-1 when missing, 0 when the XML
    // cannot be read or names no file), read without loading.
    int GetNumNodes();
    // The same count, false with the block's error when its XML cannot be read (the entry is
    // missing from the archive or damaged): a check against the count then names that cause.
    bool CountNodes(int& count);

private:
    void DropIDs();
    bool CopyNodes(const PZVector* coordinates, int count);

    PZVectorArray m_nodes;
    PZIntArray* m_ids = nullptr;
    PZIntArrayLookup* m_lookup = nullptr;
};
