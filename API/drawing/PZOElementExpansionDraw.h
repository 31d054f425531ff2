// Drawing a beam cross-section as a solid along one beam segment: prisms of rectangles for the I,
// box, L, channel, unsymmetric I and bar sections, cylinders, tubes and frustums for the round
// ones. Cost: 24 vertices per rectangle of a rectangular section, 10 segments around a round one.
#pragma once

#include "API/core/PZOTypes.h"
#include "API/core/PZOVector.h"

class PZBeamCrossSection;
class PZColorLegend;

// One segment p1-p2 with eccentricities e1, e2 (scaled by eccentricityScale); direction is the
// section's z axis.
void PZDrawBeamSection(const PZBeamCrossSection& section, const PZVector& direction, const PZVector& p1,
                       const PZVector& p2, const PZVector& e1, const PZVector& e2, float eccentricityScale,
                       bool smooth, const PZColorLegend* legend, PZushort color1, PZushort color2);
// A three-node beam: two segments p1-p2 and p2-p3.
void PZDrawBeamSectionQuadratic(const PZBeamCrossSection& section, const PZVector& direction, const PZVector& p1,
                                const PZVector& p2, const PZVector& p3, const PZVector& e1, const PZVector& e2,
                                const PZVector& e3, float eccentricityScale, bool smooth, const PZColorLegend* legend,
                                PZushort color1, PZushort color2, PZushort color3);
