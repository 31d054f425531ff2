// Point markers of 2D plot curves: a small symbol (square, triangle, cross, diamond, dash, plus,
// octagon, filled or outlined) or one or two capital letters, drawn centred on a point in window
// pixels. The plot draws them on its curves and as the sample in its curve legend.
// Cost: one short immediate-mode primitive, or one or two glyph display lists, per marker.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"

class PZBitmapFont;

// The marker of a curve: type (0 none, 1..10 symbols, 100..801 letters), size in pixels, colour.
struct PZPlotMarker
{
    int type = 0;
    int size = 7;
    PZColorByte color = PZColorByte(254, 254, 254);
};

// The first and the last letter marker type: A and ZZ.
constexpr int PZ_MARKER_FIRST_LETTER = 100;
constexpr int PZ_MARKER_LAST_LETTER = 801;

// The text of a letter marker type ("A" .. "Z", "AA" .. "ZZ"); empty for any other type.
PZString PZPointMarkerText(int type);

// Draws the marker centred at (x, y) in the current 2D pixel projection; the font draws the
// letter markers and may be null when none are used.
void PZDrawPointMarker(const PZPlotMarker& marker, PZBitmapFont* font, float x, float y);
