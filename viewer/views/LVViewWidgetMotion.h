#pragma once
// The view widget's camera motions that are plain arithmetic: the step count of the
// look-at-surface animation and the roll angle of a mouse move, kept apart so that odd inputs
// (no measured draw time, a move through the widget's centre) are tested without a window.
#include <QPointF>

#include <vector>

// Steps of the look-at animation, about half a second in all: `drawTimesMs` holds the last draw
// time of each view that moves together (one entry without synchronised navigation). Views
// without a draw time, or with 0 ms, are left out; with none left there are 4 steps.
int lookAtStepCount(const std::vector<int>& drawTimesMs);

// Signed angle (radians) to turn the up vector about the viewing direction when the mouse moves
// from `last` to `current` around `centre`: negative when the screen-plane cross product is zero
// or positive. A move that starts or ends on the centre rolls nothing.
double rollAngle(const QPointF& last, const QPointF& current, const QPointF& centre);
