#include "API/drawing/PZODrawUtils.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOMatrix.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

PZDrawSeam* Seam() { return PZGetDrawSeam(); }

void Vertex(const PZVector& v) { Seam()->Vertex3f(v.x, v.y, v.z); }
void Normal(const PZVector& n) { Seam()->Normal3f(n.x, n.y, n.z); }

// A colour index through the legend: a fringe texture coordinate or a colour; nothing without
// a legend.
void ApplyColor(const PZColorLegend* legend, int colorIndex)
{
    if (!legend)
        return;
    if (legend->GetTexturedFringes())
    {
        float s = 0.0f, t = 0.0f;
        legend->GetTextureCoordinate(colorIndex, &s, &t);
        Seam()->TexCoord2f(s, t);
    }
    else
        legend->SetGLColor(colorIndex, 255);
}

void Triangle(const PZVector& a, const PZVector& b, const PZVector& c)
{
    Vertex(a), Vertex(b), Vertex(c);
}

// A quadric style: outside, no normals or smooth or flat ones, filled or silhouette.
PZQuadricStyle Style(unsigned int orientation, unsigned int normals, unsigned int drawStyle)
{
    return PZQuadricStyle{orientation, normals, drawStyle};
}

// glRotatef's matrix (column-major) for an angle in degrees about a unit axis.
void RotationMatrix(float degrees, const PZVector& axis, float out[16])
{
    const float a = degrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a), C = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    const float m[16] = {x * x * C + c,     y * x * C + z * s, x * z * C - y * s, 0,
                         x * y * C - z * s, y * y * C + c,     y * z * C + x * s, 0,
                         x * z * C + y * s, y * z * C - x * s, z * z * C + c,     0,
                         0,                 0,                 0,                 1};
    for (int i = 0; i < 16; ++i)
        out[i] = m[i];
}

// out = a x b, both column-major.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

PZVector TurnPoint(const float m[16], const PZVector& v)
{
    return PZVector(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

// Pushes the matrix and places +Z along from -> to; answers the length.
float BeginBetween(const PZVector& from, const PZVector& to)
{
    float rotation[16];
    float length = 0.0f;
    PZGetBetweenRotation(from, to, rotation, length);
    Seam()->PushMatrix();
    Seam()->Translatef(from.x, from.y, from.z);
    Seam()->MultMatrixf(rotation);
    return length;
}

// Side strip of a cylinder or frustum: normals tilted by k along Z, smooth or half a segment
// back (flat), the end vertex before the start vertex of each pair.
void DrawSideStrip(float startRadius, float endRadius, float height, int segments, bool smooth,
                   const PZColorLegend* legend, PZushort startColor, PZushort endColor, float k)
{
    if (segments < 1)
        return;
    Seam()->Begin(GL_QUAD_STRIP);
    for (int i = 0; i <= segments; ++i)
    {
        const float a = float(i) * 2.0f * kPi / float(segments);
        const float na = smooth ? a : a - kPi / float(segments);
        PZVector normal(-std::sin(na), std::cos(na), k);
        normal.Normalize();
        Normal(normal);
        const float sx = -std::sin(a), cy = std::cos(a);
        ApplyColor(legend, endColor);
        Seam()->Vertex3f(endRadius * sx, endRadius * cy, height);
        ApplyColor(legend, startColor);
        Seam()->Vertex3f(startRadius * sx, startRadius * cy, 0.0f);
    }
    Seam()->End();
}

// One cap at z (start: facing -Z, end: facing +Z); inner > 0 makes a ring. legend null: no colour.
void DrawCap(int cap, bool start, float z, float inner, float outer, int segments, bool smooth,
             const PZColorLegend* legend, PZushort color)
{
    if (cap != PZ_CAP_FLAT && cap != PZ_CAP_SPHERE)
        return;
    ApplyColor(legend, color);
    const bool moved = z != 0.0f;
    if (moved)
    {
        Seam()->PushMatrix();
        Seam()->Translatef(0.0f, 0.0f, z);
    }
    if (cap == PZ_CAP_SPHERE)
        PZDrawSphere(outer, segments, segments, smooth);
    else
        Seam()->Disk(Style(start ? GLU_INSIDE : GLU_OUTSIDE, GLU_FLAT, GLU_FILL), inner, outer, segments, 1);
    if (moved)
        Seam()->PopMatrix();
}

// ---- elements ----

// Colour index of one corner of a face by colour mode; -1 for none.
int FaceCornerColor(int mode, const PZElementTypeInfo& info, const PZElementPolygonInfo& face, int corner,
                    const int* elementNodes, const PZushort* colors, const PZIntArray* surfaceStarts)
{
    const int local = face.nodes[corner];
    switch (mode)
    {
    case PZ_COLOR_PER_NODE: return colors[elementNodes[local]];
    case PZ_COLOR_PER_ELEMENT: return colors[0];
    case PZ_COLOR_PER_ELEMENT_NODE: return colors[local];
    case PZ_COLOR_PER_FACE: return face.surface == PZ_NO_SURFACE ? colors[0] : colors[face.surface];
    case PZ_COLOR_PER_FACE_NODE:
    {
        if (!surfaceStarts)
            return -1;
        if (face.surface == PZ_NO_SURFACE || face.surface >= info.numSurfaces)
            return colors[0];
        const PZElementSurfaceInfo& surface = info.surfaces[face.surface];
        int position = 0;
        while (position < surface.numNodes && surface.nodes[position] != local)
            ++position;
        if (position == surface.numNodes)
            position = 0;
        return colors[(*surfaceStarts)[face.surface] + position];
    }
    default: return -1;
    }
}

void DrawElementFaces(PZDrawContext* context, const PZVector* nodes, const int* elementNodes,
                      const PZElementTypeInfo& info, bool withNormals, int mode, const PZushort* colors,
                      const PZColorLegend* legend, bool lit)
{
    PZIntArray starts;
    const bool haveStarts = PZComputeElementTypeSurfaceStarts(info.type, starts);
    for (int p = 0; p < info.numPolygons; ++p)
    {
        const PZElementPolygonInfo& face = info.polygons[p];
        int indices[8];
        PZushort faceColors[8];
        bool colored = colors != nullptr && legend != nullptr;
        for (int k = 0; k < face.numNodes; ++k)
        {
            indices[k] = elementNodes[face.nodes[k]];
            if (!colored)
                continue;
            const int color = FaceCornerColor(mode, info, face, k, elementNodes, colors, haveStarts ? &starts : nullptr);
            colored = color >= 0;
            faceColors[k] = PZushort(color < 0 ? 0 : color);
        }
        if (context)
            context->EnableLighting(lit && face.numNodes >= 3);
        PZDrawPolygon(nodes, indices, face.numNodes, withNormals, colored ? faceColors : nullptr, legend, true, true);
    }
}

void DrawElementEdges(PZDrawContext* context, const PZVector* nodes, const int* elementNodes,
                      const PZElementTypeInfo& info, int mode, const PZushort* colors, const PZColorLegend* legend)
{
    if (context)
        context->EnableLighting(false);
    const bool colored = colors != nullptr && legend != nullptr;
    if (colored && mode == PZ_COLOR_PER_ELEMENT)
        ApplyColor(legend, colors[0]);
    Seam()->Begin(GL_LINES);
    for (int e = 0; e < info.numEdges; ++e)
        for (int local : info.edges[e].nodes)
        {
            const int node = elementNodes[local];
            if (colored && mode == PZ_COLOR_PER_NODE)
                ApplyColor(legend, colors[node]);
            else if (colored && mode == PZ_COLOR_PER_ELEMENT_NODE)
                ApplyColor(legend, colors[local]);
            Vertex(nodes[node]);
        }
    Seam()->End();
}
}  // namespace

// ---------------------------------------------------------------- arrows, lines, rectangles

void PZDrawArrow(const PZVector& from, const PZVector& to, float size, int type)
{
    PZVector u = to - from;
    const float length = u.GetLength();
    if (length < 0.00001f)
        return;
    u /= length;
    PZVector p = u.GetPerpendicular();
    if (p.GetLength() < 0.00001f)
        return;
    p.Normalize();
    const PZVector q = p.Cross(u);
    const float head = 0.2f * length * size, halfWidth = 0.05f * length * size;
    const PZVector base = to - u * head, a = q * halfWidth, b = p * halfWidth;
    PZDrawSeam* seam = Seam();
    switch (type)
    {
    case 1: case 101: case 999:
        seam->Begin(GL_TRIANGLES);
        Triangle(to, base + a, base - a), Triangle(to, base + b, base - b);
        seam->End();
        break;
    case 2: case 102:
        seam->Begin(GL_TRIANGLES);
        Triangle(base, to + a, to - a), Triangle(base, to + b, to - b);
        seam->End();
        break;
    case 3: case 103:
    {
        const PZVector base2 = base - u * head;
        seam->Begin(GL_TRIANGLES);
        Triangle(to, base + a, base - a), Triangle(to, base + b, base - b);
        Triangle(base, base2 + a, base2 - a), Triangle(base, base2 + b, base2 - b);
        seam->End();
        break;
    }
    case 4:
        for (const PZVector& side : {a, b})
        {
            seam->Begin(GL_LINE_LOOP);
            Triangle(to, base + side, base - side);
            seam->End();
        }
        break;
    case 105:
        seam->Begin(GL_LINES);
        Vertex(to + a * 2.0f), Vertex(to - a * 2.0f);
        seam->End();
        break;
    default: break;
    }
}

void PZDrawLine(const PZVector& p, const PZVector& q)
{
    Seam()->Begin(GL_LINES);
    Vertex(p), Vertex(q);
    Seam()->End();
}

void PZDrawRectangle2D(float x0, float y0, float x1, float y1)
{
    PZDrawSeam* seam = Seam();
    seam->Begin(GL_LINE_LOOP);
    seam->Vertex3f(x0, y0, 0), seam->Vertex3f(x1, y0, 0), seam->Vertex3f(x1, y1, 0), seam->Vertex3f(x0, y1, 0);
    seam->End();
}

void PZDrawRectangle2D(const PZRect& box) { PZDrawRectangle2D(box.minX, box.minY, box.maxX, box.maxY); }

void PZDrawCenteredRectangle(float width, float height, bool filled)
{
    const float w = 0.5f * width, h = 0.5f * height;
    PZDrawSeam* seam = Seam();
    seam->Begin(filled ? GL_QUADS : GL_LINE_LOOP);
    if (filled)
        seam->Normal3f(0, 0, 1);
    seam->Vertex3f(-w, -h, 0), seam->Vertex3f(w, -h, 0), seam->Vertex3f(w, h, 0), seam->Vertex3f(-w, h, 0);
    seam->End();
}

void PZDrawCenteredRectangleAt(const PZVector& point, float width, float height, bool filled)
{
    Seam()->PushMatrix();
    Seam()->Translatef(point.x, point.y, point.z);
    PZDrawCenteredRectangle(width, height, filled);
    Seam()->PopMatrix();
}

// ---------------------------------------------------------------- boxes, spheres, discs

void PZDrawBox(const PZVector& c, float sizeX, float sizeY, float sizeZ, bool filled)
{
    const float hx = 0.5f * sizeX, hy = 0.5f * sizeY, hz = 0.5f * sizeZ;
    auto corner = [&](int sx, int sy, int sz) { return PZVector(c.x + sx * hx, c.y + sy * hy, c.z + sz * hz); };
    PZDrawSeam* seam = Seam();
    if (filled)
    {
        // Normal, then the four corners as signs, counter-clockwise seen from outside.
        struct Face
        {
            PZVector normal;
            int corners[4][3];
        };
        static const Face kFaces[6] = {
            {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
            {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
            {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
            {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
            {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
            {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
        };
        seam->Begin(GL_QUADS);
        for (const Face& face : kFaces)
        {
            Normal(face.normal);
            for (const auto& s : face.corners)
                Vertex(corner(s[0], s[1], s[2]));
        }
        seam->End();
        return;
    }
    for (int sz : {1, -1})
    {
        seam->Begin(GL_LINE_LOOP);
        Vertex(corner(-1, -1, sz)), Vertex(corner(1, -1, sz)), Vertex(corner(1, 1, sz)), Vertex(corner(-1, 1, sz));
        seam->End();
    }
    static const int kEdges[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    seam->Begin(GL_LINES);
    for (const auto& s : kEdges)
        Vertex(corner(s[0], s[1], -1)), Vertex(corner(s[0], s[1], 1));
    seam->End();
}

void PZDrawSphere(float radius, int slices, int stacks, bool smooth)
{
    Seam()->Sphere(Style(GLU_OUTSIDE, smooth ? GLU_SMOOTH : GLU_FLAT, GLU_FILL), radius, slices, stacks);
}

void PZDrawSphereAt(const PZVector& point, float radius, int slices, int stacks, bool smooth)
{
    Seam()->PushMatrix();
    Seam()->Translatef(point.x, point.y, point.z);
    PZDrawSphere(radius, slices, stacks, smooth);
    Seam()->PopMatrix();
}

void PZDrawScreenSphere(const PZDrawContext* context, const PZVector& point, float fraction, int slices, bool smooth)
{
    if (!context)
        return;
    float radius = PZSizeAtDepth(context, point, fraction);
    radius = std::min(radius, 0.5f * context->GetSceneSize());
    // At or behind the eye there is nothing to see; a negative radius would turn GLU inside out.
    if (!(radius > 0.0f))
        return;
    PZVector at = point;
    Seam()->PushMatrix();
    if (context->HasViewTransformation())
    {
        // The whole-scene transformation places the sphere but must not deform it.
        const PZMatrix4& m = context->GetViewTransformation();
        at.TransformPoint(m);
        PZMatrix4 inverse;
        if (m.GetInverse(inverse))
            Seam()->MultMatrixf(inverse.m);
    }
    Seam()->Translatef(at.x, at.y, at.z);
    PZDrawSphere(radius, slices, slices, smooth);
    Seam()->PopMatrix();
}

void PZDrawPartialDisc(float innerRadius, float outerRadius, int slices, int loops, float startAngle,
                       float sweepAngle, bool filled)
{
    if (filled)
        Seam()->Normal3f(0, 0, 1);
    const float toDegrees = 180.0f / kPi;
    Seam()->PartialDisk(Style(GLU_OUTSIDE, GLU_NONE, filled ? GLU_FILL : GLU_SILHOUETTE), innerRadius, outerRadius,
                        slices, loops, startAngle * toDegrees, sweepAngle * toDegrees);
}

// ---------------------------------------------------------------- polygons and elements

void PZDrawPolygon(const PZVector* nodes, const int* indices, int count, bool withNormal, const PZushort* colors,
                   const PZColorLegend* legend, bool byVertex, bool filled)
{
    if (count <= 0 || !nodes || !indices)
        return;
    static const unsigned int kModes[5] = {GL_POINTS, GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS};
    PZDrawSeam* seam = Seam();
    if (filled && withNormal && count > 2)
    {
        PZVector normal;
        PZComputePolygonNormal(indices, count, nodes, normal);
        Normal(normal);
    }
    seam->Begin(!filled ? GL_LINE_LOOP : count < 5 ? kModes[count] : GL_POLYGON);
    for (int i = 0; i < count; ++i)
    {
        if (colors)
            ApplyColor(legend, colors[byVertex ? i : indices[i]]);
        Vertex(nodes[indices[i]]);
    }
    seam->End();
}

void PZDrawElement(PZDrawContext* context, const PZVector* nodes, const int* elementNodes, PZElementType type,
                   bool withNormals, bool filled, int colorMode, const PZushort* colors, const PZColorLegend* legend)
{
    if (!PZIsValidElementType(type) || !nodes || !elementNodes)
        return;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    const bool lit = Seam()->IsEnabled(GL_LIGHTING);
    if (filled)
        DrawElementFaces(context, nodes, elementNodes, info, withNormals, colorMode, colors, legend, lit);
    else
        DrawElementEdges(context, nodes, elementNodes, info, colorMode, colors, legend);
    if (context)
        context->EnableLighting(lit);
}

void PZDrawBeamSegment(const PZVector corners[8], const PZColorLegend* legend, PZushort startColor,
                       PZushort endColor)
{
    // Corner numbers 0-3 are the start quadrilateral (start colour), 4-7 the end one.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 7, 1},
                                     {3, 2, 6, 5}, {0, 3, 5, 4}, {2, 1, 7, 6}};
    Seam()->Begin(GL_QUADS);
    for (const auto& face : kFaces)
    {
        PZVector normal;
        PZTriangleNormal(corners[face[0]], corners[face[1]], corners[face[2]], normal, true);
        Normal(normal);
        for (int k : face)
        {
            ApplyColor(legend, k < 4 ? startColor : endColor);
            Vertex(corners[k]);
        }
    }
    Seam()->End();
}

// ---------------------------------------------------------------- cylinders, tubes, frustums

void PZDrawCylinder(float radius, float height, int segments, bool smooth, const PZColorLegend* legend,
                    PZushort startColor, PZushort endColor, int startCap, int endCap)
{
    DrawSideStrip(radius, radius, height, segments, smooth, legend, startColor, endColor, 0.0f);
    DrawCap(startCap, true, 0.0f, 0.0f, radius, segments, smooth, legend, startColor);
    DrawCap(endCap, false, height, 0.0f, radius, segments, smooth, legend, endColor);
}

void PZDrawFrustum(const PZFrustumRecord& f)
{
    const float k = f.height == 0.0f ? 0.0f : (f.startRadius - f.endRadius) / f.height;
    DrawSideStrip(f.startRadius, f.endRadius, f.height, f.segments, f.smooth, f.legend, f.startColor, f.endColor, k);
    DrawCap(f.startCap, true, 0.0f, 0.0f, f.startRadius, f.segments, f.smooth, nullptr, 0);
    DrawCap(f.endCap, false, f.height, 0.0f, f.endRadius, f.segments, f.smooth, nullptr, 0);
}

void PZGetBetweenRotation(const PZVector& from, const PZVector& to, float matrix[16], float& length)
{
    PZVector d = to - from;
    length = d.GetLength();
    d.Normalize();
    const PZVector zAxis(0, 0, 1), xAxis(1, 0, 0);
    const float theta = PZAngleBetween(zAxis, d, true);
    PZVector axis = zAxis.Cross(d);
    if (!axis.Normalize())
        axis = xAxis;
    float turn[16], spin[16];
    RotationMatrix(theta, axis, turn);
    // The turn about Z keeps the X axis of the shape where the turn took it, measured all round.
    const PZVector turnedX = TurnPoint(turn, xAxis);
    float phi = PZAngleBetween(xAxis, turnedX, true);
    if (turnedX.y < 0.0f)
        phi = 360.0f - phi;
    RotationMatrix(phi, zAxis, spin);
    Multiply(turn, spin, matrix);
}

void PZDrawCylinderBetween(const PZVector& from, const PZVector& to, float radius, bool smooth, int segments,
                           const PZColorLegend* legend, PZushort startColor, PZushort endColor, int startCap,
                           int endCap)
{
    const float length = BeginBetween(from, to);
    PZDrawCylinder(radius, length, segments, smooth, legend, startColor, endColor, startCap, endCap);
    Seam()->PopMatrix();
}

void PZDrawTubeBetween(const PZVector& from, const PZVector& to, float outerRadius, float wallThickness, bool smooth,
                       int segments, const PZColorLegend* legend, PZushort startColor, PZushort endColor,
                       int startCap, int endCap)
{
    const float length = BeginBetween(from, to);
    const float inner = outerRadius - wallThickness;
    PZDrawCylinder(outerRadius, length, segments, smooth, legend, startColor, endColor, PZ_CAP_NONE, PZ_CAP_NONE);
    PZDrawCylinder(inner, length, segments, smooth, legend, startColor, endColor, PZ_CAP_NONE, PZ_CAP_NONE);
    DrawCap(startCap, true, 0.0f, inner, outerRadius, segments, smooth, legend, startColor);
    DrawCap(endCap, false, length, inner, outerRadius, segments, smooth, legend, endColor);
    Seam()->PopMatrix();
}

void PZDrawFrustumBetween(const PZVector& from, const PZVector& to, float startRadius, float endRadius,
                          int segments, bool smooth, const PZColorLegend* legend, PZushort startColor,
                          PZushort endColor, int startCap, int endCap)
{
    PZFrustumRecord f;
    f.startRadius = startRadius, f.endRadius = endRadius;
    f.height = BeginBetween(from, to);
    f.segments = segments, f.smooth = smooth, f.legend = legend;
    f.startColor = startColor, f.endColor = endColor, f.startCap = startCap, f.endCap = endCap;
    PZDrawFrustum(f);
    Seam()->PopMatrix();
}

// ---------------------------------------------------------------- sizes

float PZScaledDistance(const PZVector& eye, const PZVector* direction, float divisor, const PZVector& point,
                       float factor)
{
    if (direction)
        return factor * float((point - eye).Dot(*direction)) / divisor;
    return (point - eye).GetLength() * factor / divisor;
}
