// Coordinate rulers: value labels placed along a segment at "nice" steps.
//
// The labels are queued on the draw context, which draws them with the view's text renderer.
// Cost: at most about intervals + 1 labels per ruler, each a short formatted text.
#pragma once

#include "core/PZOString.h"
#include "core/PZOColor.h"
#include "core/PZOValueTypes.h"
#include "core/PZOVector.h"

class PZDrawContext;

// Queues labels from `from` toward `to`. The value step is PZNiceNumber(length * valuePerUnit)
// divided by intervals; the first label carries the first multiple of the step not below
// startValue, and labels follow while their position stays below 0.99 of the length. Each text
// is one blank followed by the value printed with `format` (one floating conversion, such as
// "%g"); values of magnitude below 1e-6 print as 0 and are left out when skipZero is set.
void PZDrawRuler(PZDrawContext* context, const PZVector& from, const PZVector& to,
                 const PZColorByte& color, int intervals, float startValue, float valuePerUnit,
                 const PZString& format, bool skipZero);
