// The colour legends of a viewport's frame set after a result, a contour setting or an item
// colour display changed: the result legend (type 0) from the record's contour settings, the
// shell-thickness legend (type 0, one level per distinct thickness), and the names of the item
// colour legend (type 1) for element types and materials. The display state's
// ApplyResultDisplay, BuildThicknessLegend and BuildMaterialLegend (defined in the .cpp) use
// the plans below; the plans are plain computations so that each rule is seen on its own.
// Cost: the thickness legend reads one value per element node of every shown part and sorts the
// distinct values (O(n log n)); the other legends are O(levels).
#pragma once

#include "API/core/PZOValueTypes.h"

#include <vector>

class PZColorLegend;
struct PZYarroContourSettings;

// How the result legend's levels are built over its range.
struct PZYarroLegendPlan
{
    enum Kind
    {
        kStep,        // levels from the minimum with the step
        kBoundaries,  // level boundaries at the values (none: one level)
        kStart,       // levels from the start value with the step
        kSingle,      // one level over the range, split at the start value when it is inside
    };
    PZFloatRange range;
    Kind kind = kStep;
    float step = 0.0f;
    float start = 0.0f;
    std::vector<float> boundaries;
};

// The legend range and levels of the contour settings; resultRange is the scalar result's range
// over all frames (null when the frame set does not know it).
PZYarroLegendPlan PlanResultLegend(const PZYarroContourSettings& contour, const PZFloatRange* resultRange);

// A range whose ends are equal: 0 to 1 for zero, half the value to the value above zero, twice
// the value to the value below zero (so the range never inverts).
PZFloatRange WidenDegenerateRange(const PZFloatRange& range);

// One level of the thickness legend.
struct PZYarroThicknessLevel
{
    float from = 0.0f, to = 0.0f;
    float value = 0.0f;
};

// The levels of distinct thickness values (values above 2.99e38 left out): each covers the range
// from the previous boundary to the midpoint towards the next value, the first from -1e30, the
// last to 1e30.
std::vector<PZYarroThicknessLevel> PlanThicknessLegend(std::vector<float> values);
