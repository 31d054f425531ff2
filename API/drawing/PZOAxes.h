// Axes and tick labels: axis-like marks in a 3D view. A line axis and a solid axis (shaft and
// cone head), each with an end text and optional numbered ticks; a row of numeric tick labels
// along a segment; a rectangular plane patch with an optional normal arrow. Ticks and label
// texts are queued on the draw context and drawn after the scene with the other labels.
// Cost: immediate-mode drawing of a few dozen vertices per axis; tick labels are about n + 1
// labels per segment (never more than 10000), each a short formatted text.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

class PZDrawContext;

// Queues value labels from start toward end, the values growing by valuePerUnit per length unit
// from startValue, one every `step` of value: the first at the first multiple of step at or above
// startValue (for negative start values, at or above its truncation), the next ones while they lie
// below 0.99 of the segment. Values and positions are counted from the label's number, never
// accumulated. Text: a blank and the value printed with the checked format; values below 1e-6 in
// magnitude print as 0 and are left out with skipZero. Style: no background, text and marker in
// the colour, marker size 3. False (nothing queued) for a degenerate segment, step or scale.
bool PZAddTickLabelsWithStep(PZDrawContext* context, const PZVector& start, const PZVector& end,
                             const PZColorByte& color, double step, float startValue, float valuePerUnit,
                             const PZString& format, bool skipZero);
// Tick labels with one value per length unit from startValue and the step PZNiceNumber(L / n).
bool PZAddAxisTickLabels(PZDrawContext* context, const PZVector& start, const PZVector& end,
                         const PZColorByte& color, int tickCount, float startValue, const PZString& format,
                         bool skipZero);

// A line from origin along direction with an arrow head (size > 0), the text at its end (as a
// label, or drawn at once in font 0) and tickCount ticks from 0.
void PZDrawLineAxis(PZDrawContext* context, const PZVector& origin, const PZVector& direction, float length,
                    float arrowSize, const PZColorByte& axisColor, const PZColorByte& textColor, const char* text,
                    bool textAsLabel, int tickCount);

struct PZSolidAxisShape
{
    bool sphereAtOrigin = false;
    float shaftRadiusFactor = 0.02f;   // times the length
    float headRadiusFactor = 0.05f;    // times the length; 0 no head
    float headLengthFraction = 0.2f;   // of the length
    bool textDepthTested = false;
};

// A lit cylinder shaft and cone head; ticks run on the shaft's side toward the viewer and stop
// before the head (at 1 - 1.25 x head fraction of the length).
void PZDrawSolidAxis(PZDrawContext* context, const PZVector& origin, const PZVector& direction, float length,
                     const PZColorByte& axisColor, const PZColorByte& textColor, const char* text, bool textAsLabel,
                     int tickCount, const PZSolidAxisShape& shape);

// A width x height patch around centre facing normal (u along inPlane or any perpendicular),
// filled with two-sided lighting in the front (and back) colour, blended when an alpha is not 1,
// then outlined; optionally a normal arrow 0.2 x max(width, height) long.
void PZDrawPlane(PZDrawContext* context, const PZVector& centre, const PZVector& normal, const PZVector* inPlane,
                 float width, float height, bool drawNormalArrow, float arrowSize, bool filled,
                 const float* frontRGBA, const float* backRGBA, bool noDepthWriteWhenTransparent);
