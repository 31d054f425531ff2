// Coordinate rulers, and the check every value text makes of a number format before printing.
//
// A ruler queues value labels along a segment at "nice" steps; it is the thin form of the tick
// labels of the axes (PZOAxes), with a scale of values per length unit. Number formats come from
// settings, commands and files, so a format reaches printf only when it holds exactly one
// floating conversion (flags, width and precision allowed) besides any "%%"; any other format
// is replaced by "%g" for that text.
// Cost: at most about intervals + 1 labels per ruler (never more than 10000), each a short text.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOUtils.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

class PZDrawContext;

// Queues labels from `from` toward `to`. The value step is PZNiceNumber(length * valuePerUnit)
// divided by intervals; the first label carries the first multiple of the step not below
// startValue, and labels follow while their position stays below 0.99 of the length. Each text
// is one blank followed by the value printed with the (checked) format; values of magnitude
// below 1e-6 print as 0 and are left out when skipZero is set.
void PZDrawRuler(PZDrawContext* context, const PZVector& from, const PZVector& to,
                 const PZColorByte& color, int intervals, float startValue, float valuePerUnit,
                 const PZString& format, bool skipZero);
