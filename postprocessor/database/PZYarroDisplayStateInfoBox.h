// The information box of a viewport: the lines the postprocessor writes into the library's
// info box in user mode (the library only draws them, wrapping "{{WRAP 2}}" lines itself), and
// the view decorations that the record's info-box flags control (legends, axis crosses,
// navigation cube). The display state's UpdateInfoBox (defined in the .cpp) builds the box;
// the line rules below are its pieces. Cost: O(lines + visible sets).
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"

class PZYarroViewAttributes;

// "Active set: %s", "%s" (set mode 1) or "Complement of %s" (set mode 2) for one active set.
PZString MakeActiveSetLine(int setMode, const PZString& setName);
// For the visible sets (the entry -1 already left out): "{{WRAP 2}}" then "Active sets: ",
// nothing (set mode 1) or "Complement of " (set mode 2), then the names joined by ", "; empty
// without names.
PZString MakeVisibleSetsLine(int setMode, const PZStringArray& names);
// Draw style of all parts and the deformation: "Model Undeformed", "Lines Deformed (12.5)".
PZString MakeDisplayTypeLine(const PZYarroViewAttributes& record, bool canDeform, int significantDigits);
// "Limited to resultpoint(s) 1, 5, 8" (stored indices + 1) for one to five points, else
// "Limited to %d resultpoints".
PZString MakeResultPointLine(const int* points, int count);
// The complex-evaluation line of a result ("Phase angle 30 deg", "Complex magnitude", ...).
PZString MakeEvaluationLine(const PZYarroViewAttributes& record, int attribute, int component, int significantDigits);
