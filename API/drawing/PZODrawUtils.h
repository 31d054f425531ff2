// Drawing utilities: free immediate-mode drawing functions shared by the drawing elements, the
// display model and the views: flat arrow heads, lines and rectangles, boxes, spheres of a fixed
// or a screen-relative size, partial discs, cylinders, tubes and frustums between two points
// with optional caps and legend colours, polygons and whole finite elements coloured through a
// colour legend, box-shaped beam segments, and two size functions.
// They draw with the current OpenGL state and matrices through the drawing seam (a function
// that moves or turns pushes and pops the model-view matrix) and report nothing.
// Legend colouring: each coloured vertex applies its 16-bit colour index through the legend, as
// a fringe texture coordinate when the legend textures its fringes, else as a colour; without a
// legend (or without colour indices) no colour is set.
// Cost: one seam call per vertex; a cylinder of n segments is 2n + 2 vertices plus its caps.
#pragma once

#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOElementTypes.h"

class PZColorLegend;
class PZDrawContext;

// Caps of cylinders, tubes and frustums.
enum PZCapType
{
    PZ_CAP_NONE = 0,
    PZ_CAP_FLAT = 1,     // flat disc (a ring for tubes) facing away from the body
    PZ_CAP_SPHERE = 2    // sphere of the end's radius
};

// Element colouring: which entry of the colour indices a vertex takes.
enum PZElementColorMode
{
    PZ_COLOR_PER_NODE = 1,           // colours[node index]
    PZ_COLOR_PER_ELEMENT = 2,        // colours[0]
    PZ_COLOR_PER_ELEMENT_NODE = 3,   // colours[element-local node number]
    PZ_COLOR_PER_FACE = 4,           // colours[face colour slot]
    PZ_COLOR_PER_FACE_NODE = 5       // colours[start of the face's nodes + position in the face]
};

// Arrow head types: 1, 101, 999 crossed triangles; 2, 102 reversed; 3, 103 double; 4 outlines;
// 105 a bar across the tip; anything else nothing. The head is 0.2 x length x size long and
// 0.1 x length x size wide.
void PZDrawArrow(const PZVector& from, const PZVector& to, float size, int type);
void PZDrawLine(const PZVector& p, const PZVector& q);
void PZDrawRectangle2D(float x0, float y0, float x1, float y1);
void PZDrawRectangle2D(const PZRect& box);
// In the XY plane around the origin; filled: one quad facing +Z, else its outline.
void PZDrawCenteredRectangle(float width, float height, bool filled);
void PZDrawCenteredRectangleAt(const PZVector& point, float width, float height, bool filled);
// Axis-aligned; filled: six quads facing outward, else the two Z faces and the four Z edges.
void PZDrawBox(const PZVector& centre, float sizeX, float sizeY, float sizeZ, bool filled);
void PZDrawSphere(float radius, int slices, int stacks, bool smooth);
void PZDrawSphereAt(const PZVector& point, float radius, int slices, int stacks, bool smooth);
// A sphere whose radius is the fraction of the view at the point's depth, at most half the
// scene size; nothing for a point at or behind the eye.
void PZDrawScreenSphere(const PZDrawContext* context, const PZVector& point, float fraction, int slices,
                        bool smooth);
// Angles in radians; filled: a disc facing +Z, else its silhouette.
void PZDrawPartialDisc(float innerRadius, float outerRadius, int slices, int loops, float startAngle,
                       float sweepAngle, bool filled);
// One polygon of nodes[indices[0..count-1]]: points, a line, a triangle, a quad or a polygon by
// its count (an outline when not filled). colors are indexed by vertex when byVertex, else by
// node index.
void PZDrawPolygon(const PZVector* nodes, const int* indices, int count, bool withNormal, const PZushort* colors,
                   const PZColorLegend* legend, bool byVertex, bool filled);
// One finite element by its faces (filled) or edges; lighting off for points, lines and edges
// and restored afterwards. colorMode: PZElementColorMode.
void PZDrawElement(PZDrawContext* context, const PZVector* nodes, const int* elementNodes, PZElementType type,
                   bool withNormals, bool filled, int colorMode, const PZushort* colors,
                   const PZColorLegend* legend);
// corners: the start quadrilateral a0..a3, then the end quadrilateral b0..b3.
void PZDrawBeamSegment(const PZVector corners[8], const PZColorLegend* legend, PZushort startColor,
                       PZushort endColor);

// Along +Z from z = 0 (start) to z = height (end).
void PZDrawCylinder(float radius, float height, int segments, bool smooth, const PZColorLegend* legend,
                    PZushort startColor, PZushort endColor, int startCap, int endCap);
struct PZFrustumRecord
{
    float startRadius = 1.0f;
    float endRadius = 1.0f;
    float height = 1.0f;
    int segments = 16;
    bool smooth = true;
    const PZColorLegend* legend = nullptr;
    PZushort startColor = 0;
    PZushort endColor = 0;
    int startCap = PZ_CAP_NONE;
    int endCap = PZ_CAP_NONE;
};
void PZDrawFrustum(const PZFrustumRecord& frustum);

void PZDrawCylinderBetween(const PZVector& from, const PZVector& to, float radius, bool smooth, int segments,
                           const PZColorLegend* legend, PZushort startColor, PZushort endColor, int startCap,
                           int endCap);
void PZDrawTubeBetween(const PZVector& from, const PZVector& to, float outerRadius, float wallThickness, bool smooth,
                       int segments, const PZColorLegend* legend, PZushort startColor, PZushort endColor,
                       int startCap, int endCap);
void PZDrawFrustumBetween(const PZVector& from, const PZVector& to, float startRadius, float endRadius,
                          int segments, bool smooth, const PZColorLegend* legend, PZushort startColor,
                          PZushort endColor, int startCap, int endCap);
// The column-major matrix that turns +Z onto from -> to (the Between placement without its
// translation) and the length of the segment.
void PZGetBetweenRotation(const PZVector& from, const PZVector& to, float matrix[16], float& length);

// With a direction: factor x ((P - E) . direction) / divisor; without: |P - E| x factor / divisor.
float PZScaledDistance(const PZVector& eye, const PZVector* direction, float divisor, const PZVector& point,
                       float factor);
