// Drawing of embedded 2D plots: the axis update (range, tick step, first tick, tick labels), the
// placement of a plot in its view, the layout of title, tick labels, axis titles, legend and
// curves in the plot's rectangle, and the immediate-mode drawing through the draw context. The
// functions are members of PZPlot and PZPlotAxis (PZOPlot.h); this header holds the numeric
// helpers they share.
// Cost: an axis update is a few float operations plus at most 100 tick labels; the layout
// measures the tick labels, titles and legend names once; a draw is one pass over the points.
#pragma once

// Truncation towards zero that saturates at the int range instead of overflowing; NaN gives 0.
// Values from files and tiny steps can put a quotient far outside the int range.
int PZPlotToInt(double value);

// The tick step for an interval of x: 1, 2, 5 or 10 times a power of ten, at least x; 0 below
// 1e-30. The argument is the single-precision interval, rounded up in double precision, so the
// float 0.1 (a little above 0.1) gives 0.2.
float PZPlotNiceStep(float x);
