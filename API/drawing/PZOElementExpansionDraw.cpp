// The beam cross-sections drawn as solids along a beam: prisms of rectangles for the I, box, L,
// channel, unsymmetric I and bar sections, cylinders, tubes and frustums for the round ones.
// The sections themselves belong to the data model; their drawing goes by shape code here.
#include "API/drawing/PZOElementExpansionDraw.h"

#include "API/data/PZOElementExpansion.h"

#include "API/drawing/PZODrawUtils.h"

namespace
{
// Circular sections are drawn with this many segments around.
constexpr int kCircleSegments = 10;

// The frame of one drawn segment: ends A and B (eccentricities applied), y and z axes of the
// section, and the section offset that is moved onto the beam axis.
struct SegmentFrame
{
    PZVector a, b, y, z;
    float offsetY, offsetZ;

    SegmentFrame(const PZVector& direction, const PZVector& p1, const PZVector& p2, const PZVector& e1,
                 const PZVector& e2, float scale, float oy, float oz)
        : a(p1 + scale * e1), b(p2 + scale * e2), z(direction), offsetY(oy), offsetZ(oz)
    {
        PZVector x = b - a;
        x.Normalize();
        y = direction.Cross(x);
        y.Normalize();
    }
    PZVector First(float sy, float sz) const { return a + (sy - offsetY) * y + (sz - offsetZ) * z; }
};

void DrawPrism(const SegmentFrame& frame, const float corners[4][2], const PZColorLegend* legend, PZushort c1,
               PZushort c2)
{
    // corners come as (ymax, zmin), (ymin, zmin), (ymax, zmax), (ymin, zmax); the beam segment
    // takes the first end as a ring and the second end as the opposite ring, so that every face
    // normal points out of the solid.
    static const int kFirstRing[4] = {0, 1, 3, 2};
    static const int kSecondRing[4] = {0, 2, 3, 1};
    PZVector points[8];
    const PZVector along = frame.b - frame.a;
    for (int i = 0; i < 4; ++i)
    {
        const float* first = corners[kFirstRing[i]];
        const float* second = corners[kSecondRing[i]];
        points[i] = frame.First(first[0], first[1]);
        points[i + 4] = frame.First(second[0], second[1]) + along;
    }
    PZDrawBeamSegment(points, legend, c1, c2);
}


void DrawRectangles(const PZBeamCrossSection& section, const PZVector& direction, const PZVector& p1,
                    const PZVector& p2, const PZVector& e1, const PZVector& e2, float eccentricityScale,
                    const PZColorLegend* legend, PZushort color1, PZushort color2)
{
    // The unsymmetric I alone adds its y offset (its flange positions are measured from the web).
    const float offsetY =
        section.GetTypeCode() == PZ_BEAM_SECTION_UNSYMMETRIC_I ? -section.GetOffsetY() : section.GetOffsetY();
    const SegmentFrame frame(direction, p1, p2, e1, e2, eccentricityScale, offsetY, section.GetOffsetZ());
    PZSectionRect rects[4];
    const int count = section.GetRectangles(rects);
    for (int i = 0; i < count; ++i)
    {
        const PZSectionRect& r = rects[i];
        const float corners[4][2] = {{r.y1, r.z0}, {r.y0, r.z0}, {r.y1, r.z1}, {r.y0, r.z1}};
        DrawPrism(frame, corners, legend, color1, color2);
    }
}
}  // namespace

void PZDrawBeamSection(const PZBeamCrossSection& section, const PZVector& direction, const PZVector& p1,
                       const PZVector& p2, const PZVector& e1, const PZVector& e2, float eccentricityScale,
                       bool smooth, const PZColorLegend* legend, PZushort color1, PZushort color2)
{
    const auto P = [&section](int i) { return section.GetParameter(i); };
    switch (section.GetTypeCode())
    {
    case PZ_BEAM_SECTION_BAR:
    {
        const float h = 0.5f * P(0), wt = 0.5f * P(1), wb = 0.5f * P(2);
        const SegmentFrame frame(direction, p1, p2, e1, e2, eccentricityScale, section.GetOffsetY(),
                                 section.GetOffsetZ());
        const float corners[4][2] = {{wb, -h}, {-wb, -h}, {wt, h}, {-wt, h}};
        DrawPrism(frame, corners, legend, color1, color2);
        break;
    }
    case PZ_BEAM_SECTION_CYLINDER:
        PZDrawCylinderBetween(p1, p2, 0.5f * P(0), smooth, kCircleSegments, legend, color1, color2, PZ_CAP_NONE,
                              PZ_CAP_NONE);
        break;
    case PZ_BEAM_SECTION_PIPE:
        PZDrawTubeBetween(p1 + eccentricityScale * e1, p2 + eccentricityScale * e2, 0.5f * P(0), P(1), smooth,
                          kCircleSegments, legend, color1, color2, PZ_CAP_FLAT, PZ_CAP_FLAT);
        break;
    case PZ_BEAM_SECTION_CONE:
        PZDrawFrustumBetween(p1, p2, 0.5f * P(0), 0.5f * P(1), kCircleSegments, smooth, legend, color1, color2,
                             PZ_CAP_NONE, PZ_CAP_NONE);
        break;
    default:   // I, box, L, channel, unsymmetric I: prisms of rectangles
        DrawRectangles(section, direction, p1, p2, e1, e2, eccentricityScale, legend, color1, color2);
        break;
    }
}

void PZDrawBeamSectionQuadratic(const PZBeamCrossSection& section, const PZVector& direction, const PZVector& p1,
                                const PZVector& p2, const PZVector& p3, const PZVector& e1, const PZVector& e2,
                                const PZVector& e3, float eccentricityScale, bool smooth, const PZColorLegend* legend,
                                PZushort color1, PZushort color2, PZushort color3)
{
    PZDrawBeamSection(section, direction, p1, p2, e1, e2, eccentricityScale, smooth, legend, color1, color2);
    PZDrawBeamSection(section, direction, p2, p3, e2, e3, eccentricityScale, smooth, legend, color2, color3);
}
