// The bounding box drawn through the draw context: its projected pixel area, its edges (with
// rulers along them) and its faces.
#include "API/drawing/PZOBoundingBoxDraw.h"

#include "API/core/PZOBoundingBox.h"

#include "API/core/PZOPlane.h"
#include "API/core/PZOUtils.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
float At(const PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); }

constexpr int kEdges[3][4][2] = {{{0, 1}, {3, 2}, {4, 5}, {7, 6}},
                                 {{0, 4}, {1, 5}, {2, 6}, {3, 7}},
                                 {{3, 0}, {2, 1}, {7, 4}, {6, 5}}};
constexpr PZColorByte kAxisColors[3] = {PZColorByte(255, 0, 0), PZColorByte(0, 255, 0),
                                        PZColorByte(0, 0, 255)};

void SetColor(PZDrawContext* context, const PZColorByte& color)
{
    if (context)
        context->SetColor(color.red, color.green, color.blue);
    else
        PZGetDrawSeam()->Color3ub(color.red, color.green, color.blue);
}

void Vertex(PZDrawSeam* seam, const PZVector& v) { seam->Vertex3f(v.x, v.y, v.z); }
}  // namespace

bool PZGetProjectedPixelArea(const PZBoundingBox& box, PZDrawContext* context, const PZPlane& plane, int& pixels)
{
    if (!context)
        return false;
    PZIntRect rect(2147483647, 2147483647, -1, -1);
    PZIntPair size;
    context->GetViewportSize(size);
    PZVector corners[8];
    box.GetCorners(corners);
    for (const PZVector& corner : corners)
    {
        if (plane.Evaluate(corner) < 0.0f)
            return false;
        int x;
        int y;
        if (!context->ProjectToWindow(corner, x, y))
            continue;
        PZClamp(&x, 0, size.first);
        PZClamp(&y, 0, size.second);
        rect.x0 = std::min(rect.x0, x);
        rect.y0 = std::min(rect.y0, y);
        rect.x1 = std::max(rect.x1, x);
        rect.y1 = std::max(rect.y1, y);
    }
    const int width = rect.x1 - rect.x0;
    const int height = rect.y1 - rect.y0;
    if (width < 0 || height < 0)
        return false;
    pixels = (height + 1) * (width + 1);
    return true;
}

void PZDrawBoundingBox(const PZBoundingBox& box, PZDrawContext* context, bool solid, bool rulers,
                       const PZColorByte* color)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    PZVector corners[8];
    PZVector normals[6];
    int faces[6][4];
    box.GetCornersAndFaces(corners, faces, normals);
    if (solid)
    {
        for (int f = 0; f < 6; ++f)
        {
            seam->Begin(GL_POLYGON);
            seam->Normal3f(normals[f].x, normals[f].y, normals[f].z);
            for (int k = 0; k < 4; ++k)
                Vertex(seam, corners[faces[f][k]]);
            seam->End();
        }
    }
    else
    {
        if (color)
            SetColor(context, *color);
        seam->Begin(GL_LINES);
        for (int axis = 0; axis < 3; ++axis)
        {
            if (!color)
                SetColor(context, kAxisColors[axis]);
            for (const auto& edge : kEdges[axis])
            {
                Vertex(seam, corners[edge[0]]);
                Vertex(seam, corners[edge[1]]);
            }
        }
        seam->End();
    }
    if (rulers && context)
    {
        const PZColorByte black(0, 0, 0);
        const PZString format("%g");
        for (int axis = 0; axis < 3; ++axis)
            for (const auto& edge : kEdges[axis])
                PZDrawRuler(context, corners[edge[0]], corners[edge[1]], black, 10, At(box.min, axis),
                            1.0f, format, false);
    }
}

void PZDrawBoundingBoxFaces(const PZBoundingBox& box)
{
    const PZVector& min = box.min;
    const PZVector& max = box.max;
    PZDrawSeam* seam = PZGetDrawSeam();
    // The four sides parallel to y as one strip, closed back on its start.
    const float ring[5][2] = {{min.x, min.z}, {max.x, min.z}, {max.x, max.z}, {min.x, max.z}, {min.x, min.z}};
    seam->Begin(GL_QUAD_STRIP);
    for (const auto& xz : ring)
    {
        seam->Vertex3f(xz[0], min.y, xz[1]);
        seam->Vertex3f(xz[0], max.y, xz[1]);
    }
    seam->End();
    // The faces y = min and y = max, each counter-clockwise seen from outside.
    seam->Begin(GL_QUADS);
    seam->Vertex3f(min.x, min.y, min.z);
    seam->Vertex3f(max.x, min.y, min.z);
    seam->Vertex3f(max.x, min.y, max.z);
    seam->Vertex3f(min.x, min.y, max.z);
    seam->Vertex3f(min.x, max.y, min.z);
    seam->Vertex3f(min.x, max.y, max.z);
    seam->Vertex3f(max.x, max.y, max.z);
    seam->Vertex3f(max.x, max.y, min.z);
    seam->End();
}
