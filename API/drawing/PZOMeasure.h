// Distance and angle measures: small spheres at the points, the measuring lines, for the angle
// an arc, and a text label queued on the draw context (drawn after the scene with the other
// labels). With force display the lines are drawn twice, dashed without and solid with the depth
// test, so that hidden parts show dashed; the depth state is the same afterwards.
// Cost: a few dozen immediate-mode vertices and one label per measure.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "API/render/PZOLabel.h"

class PZDrawContext;

class PZDistanceMeasureStyle
{
public:
    PZDistanceMeasureStyle() { Reset(); }
    void Reset();

    bool drawPoints;
    bool drawLine;
    bool showText;
    bool forceDisplay;
    PZColorByte startPointColor;
    PZColorByte endPointColor;
    PZColorByte lineColor;
    int lineWidth;
    PZString prefix;
    PZString postfix;
    PZString text;   // when not empty, shown in place of the distance
    PZLabelStyle labelStyle;
};

class PZAngleMeasureStyle
{
public:
    PZAngleMeasureStyle() { Reset(); }
    void Reset();

    bool drawMarkers;
    bool drawLines;
    bool drawArc;
    bool showText;
    bool forceDisplay;
    bool showInDegrees;
    PZColorByte startPointColor;
    PZColorByte centrePointColor;
    PZColorByte endPointColor;
    PZColorByte lineColor;
    PZColorByte arcColor;
    int lineWidth;
    int arcLineWidth;
    float arcPosition;   // percent of the shorter leg
    PZString prefix;
    PZString postfix;
    PZString text;       // kept for the annotations; the drawing does not show it
    PZLabelStyle labelStyle;
};

void PZDrawDistanceMeasure(PZDrawContext* context, const PZVector& start, const PZVector& end,
                           const PZDistanceMeasureStyle& style);
// The angle at centre between the legs to start and end.
void PZDrawAngleMeasure(PZDrawContext* context, const PZVector& start, const PZVector& centre, const PZVector& end,
                        const PZAngleMeasureStyle& style);
