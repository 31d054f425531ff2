// The *NODES block: the node coordinates of one piece of geometry, optionally with a user ID
// per node. Element and face-set blocks refer to it by block ID; their node references are
// positions in it or its user IDs (GetNodeIndex maps either to a position).
//
// ASCII: optional "%WITH_ID"/"%NO_ID", then one line per node ("x y z" or "id x y z").
// Binary: a 16-byte header {16, section size, 1 = with IDs, node count}, then the node records
// (int32 ID when with IDs, three float32) in the data section, compressed when large.
// Cost: 12 bytes per node (16 with IDs) plus, with IDs, a sorted index of 4 bytes per node for
// GetNodeIndex (O(log n) per look-up). ParseBlock only counts; ReadBlock reads in one pass.
#pragma once

#include "API/pzf/PZOPZFBlock.h"

class PZIntArrayLookup;

class PZFNodeBlock : public PZFBlock
{
public:
    PZFNodeBlock(PZFParser* parser, int id);
    ~PZFNodeBlock() override;

    PZString GetDumpText() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_nodes.GetCount(); }
    void FreeBlock() override;

    PZVectorArray& GetNodes() { return m_nodes; }
    PZIntArray& GetNodeIDs() { return m_nodeIDs; }
    bool HasIDs() const;
    // The position of a node given by user ID (with IDs) or by position (without); -1 when none.
    int GetNodeIndex(int id);
    int GetScannedNodeCount() const { return m_scannedCount; }

    bool Allocate(int count, bool withIDs);
    bool AddNode(float x, float y, float z, int id = -1);
    bool SetNodes(const PZVector* coordinates, int count, const int* ids);
    bool SetNodes(const PZVectorArray& coordinates, const PZIntArray* ids);

private:
    bool ParseASCII();
    bool ParseBinary();
    int RecordBytes() const { return m_scannedIDs ? 16 : 12; }

    bool m_scannedIDs = false;
    int32_t m_scannedCount = 0;
    PZVectorArray m_nodes;
    PZIntArray m_nodeIDs;
    PZIntArrayLookup* m_lookup = nullptr;
};
