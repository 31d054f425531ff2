// Node compaction for parts read from files: a file's node block may serve many parts, but a
// part keeps only the nodes its elements or polygons use, numbered densely in node-block order,
// and remembers for each of them its index in the node block (its source index), through which
// per-node values of the file are mapped onto the part later.
//
// Mark checks every reference against the node count (references from files are untrusted),
// Renumber rewrites the references, MakeNodes builds the part's node set. When every node is used
// the numbering is the identity: Renumber leaves the references alone, and MakeNodes may take
// over the block's arrays instead of copying them. Cost: one pass over the references, one over
// the nodes; while compacting a byte per source node (its mark), and unless the numbering is the
// identity 4 bytes per source node for the new numbers and 4 per kept node for its source (the
// identity's sources are held as their rule, PZORuledIntArray.h: a large model's whole node
// block costs no array for them).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"

class PZNodes;

class PZNodeCompaction
{
public:
    // Marks the nodes the references use; false when a reference lies outside 0..numNodes-1
    // (badPosition: its position in refs).
    bool Mark(const int* refs, int count, int numNodes, int* badPosition);
    // Numbers the marked nodes in node order; false without memory.
    bool Number();
    // Every node used: new numbers equal the old ones.
    bool IsIdentity() const { return m_identity; }
    int GetNumUsedNodes() const { return m_usedCount; }
    // Rewrites references (already marked) to the new numbers.
    void Renumber(int* refs, int count) const;
    // The used nodes' coordinates (and IDs when given) with their source indices, or null without
    // memory. take: the arrays may be taken over when the numbering is the identity (they are
    // left empty then); otherwise they are copied from.
    PZNodes* MakeNodes(PZVectorArray& coordinates, PZIntArray* ids, bool take);

private:
    PZUbyteArray m_used;     // per source node: 1 when a reference uses it (until numbered)
    PZIntArray m_newNumber;  // per source node: its new number, -1 when unused (none for the identity)
    PZIntArray m_sources;    // per new node: its source index (none for the identity)
    int m_usedCount = 0;
    bool m_identity = false;
};
