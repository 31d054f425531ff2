// Smooth nodal fields from element-node values: every element's value at a node becomes the
// mean over that element and the neighbours at the node that are compatible with it (same
// through-thickness points, same material, similar thickness, similar element axes). The values
// stay per element node, in the block, so the loaders evaluate them as element results.
//
// Every (element, local node) slot of the values and of the thickness belongs to one node, so
// each node's sums read a copy of that node's own slots, taken before it changes them: the same
// means as from a copy of the whole block. Memory: that per-node scratch and two counters per
// pair of the node (per worker thread), one byte per element; time O(sum over nodes of pairs^2
// x values per node), O(pairs) at a node whose elements are all compatible with each other.
// Chunks of nodes run on the library's worker threads (PZOParallel.h) when several are set,
// with the same results; the call returns when all are done.
#pragma once

class PZDataFEMElements;
class PZYarroElementValues;
struct PZYarroEvaluationSettings;
class PZYarroModel;

// Averages the block in place over the model's node-to-element table. thicknessToAverage (one
// value per connectivity entry, or null) is averaged along; testThickness (same layout, or null:
// every thickness compatible) serves the thickness test. True, also for an empty block: the
// working storage is per node and small, so no large copy can fail (the bool stays for callers
// that test it).
bool AverageElementNodeValues(PZYarroModel& model, const PZDataFEMElements& elements, PZYarroElementValues& block,
                              int parts, float* thicknessToAverage, const float* testThickness,
                              const PZYarroEvaluationSettings& settings);

// Whether the thicknesses at (element a, local node na) and (element b, local node nb) differ by
// at most limitPercent of the larger; undefined matches only undefined.
bool IsThicknessCompatible(int a, int na, int b, int nb, const PZDataFEMElements& elements, const float* thickness,
                           float limitPercent);

// Whether the element axes of a at its point pa and of b at pb are within limitRadians of each
// other, axis by axis; elements without coordinate-system records have the global axes.
bool HaveCompatibleAxes(int a, int pa, int b, int pb, const PZYarroElementValues& block, float limitRadians);
