// The pieces of a beam graph: one segment per selected beam element (at most three nodes, its
// undeformed node coordinates in stored order), and the chains of segments that join end to
// start, each of which becomes one curve. The graph curve commands themselves are methods of
// GraphCommands (GraphCommands.h).
#pragma once

#include "API/core/PZOVector.h"

#include <vector>

struct BeamGraphSegment
{
    int modelId = -1;
    int element = 0;           // index in its data part
    int nodes[3] = {0, 0, 0};  // node indices in the element's node order
    int nodeCount = 0;         // 2 or 3
    bool reversed = false;
    PZVector coordinates[3];  // in stored node order, not swapped by Reverse

    int First() const { return nodes[0]; }
    int Last() const { return nodes[nodeCount > 0 ? nodeCount - 1 : 0]; }
    // Swaps the first and last node index (not the coordinates) and marks the segment reversed.
    void Reverse();
};

using BeamGraphChain = std::vector<BeamGraphSegment>;
