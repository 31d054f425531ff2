// A part's values per display node, for interpolating inside its polygons: present only when
// the result holds one value for every node.
#pragma once

class PZPart;
struct PZVector;

// The node scalars of the part's scalar result; null without one for every node.
const float* PZPartNodeScalars(const PZPart& part, int numNodes);
// The node vectors of the part's first vector result; null without one for every node.
const PZVector* PZPartNodeVectors(const PZPart& part, int numNodes);
