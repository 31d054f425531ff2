#include "API/drawing/PZOPointMarker.h"

#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

namespace {

// Symbol types 1..10.
enum MarkerSymbol
{
    FILLED_SQUARE = 1, FILLED_TRIANGLE, DIAGONAL_CROSS, FILLED_DIAMOND, CROSS_WITH_BAR, DASH, PLUS,
    FILLED_OCTAGON, SQUARE_OUTLINE, OCTAGON_OUTLINE
};

// The marker's box around (x, y): left, right, bottom and top edges; the right and top edges lie
// one pixel past the centre's half size so that an odd size covers whole pixels.
struct MarkerBox
{
    float x, y, left, right, bottom, top;
};

void Vertex(PZDrawSeam* seam, float x, float y) { seam->Vertex3f(x, y, 0.0f); }

void Line(PZDrawSeam* seam, float x1, float y1, float x2, float y2)
{
    Vertex(seam, x1, y1);
    Vertex(seam, x2, y2);
}

void DiagonalCross(PZDrawSeam* seam, const MarkerBox& b)
{
    Line(seam, b.left, b.bottom, b.right, b.top);
    Line(seam, b.left, b.top, b.right, b.bottom);
}

// The eight octagon points around the pixel centre, from the bottom, the first repeated last
// when the fan is closed.
void OctagonPoints(PZDrawSeam* seam, const MarkerBox& b, int halfSize, bool close)
{
    const float cx = b.x + 0.5f, cy = b.y + 0.5f;
    const float r = float(halfSize) + 0.5f;
    const float k = r * 0.7071f;
    const float offsets[8][2] = {{0, -r}, {-k, -k}, {-r, 0}, {-k, k}, {0, r}, {k, k}, {r, 0}, {k, -k}};
    for (const auto& o : offsets)
        Vertex(seam, cx + o[0], cy + o[1]);
    if (close)
        Vertex(seam, cx + offsets[0][0], cy + offsets[0][1]);
}

void DrawSymbol(PZDrawSeam* seam, int type, const MarkerBox& b, int halfSize)
{
    switch (type)
    {
    case FILLED_SQUARE:
        // Whole-pixel corners, as an integer rectangle would have them.
        seam->Rectf(float(int(b.left)), float(int(b.bottom)), float(int(b.right)), float(int(b.top)));
        return;
    case FILLED_TRIANGLE:
        seam->Begin(GL_TRIANGLES);
        Vertex(seam, b.left, b.bottom);
        Vertex(seam, b.x + 0.5f, b.top);
        Vertex(seam, b.right, b.bottom);
        break;
    case DIAGONAL_CROSS:
        seam->Begin(GL_LINES);
        DiagonalCross(seam, b);
        break;
    case FILLED_DIAMOND:
        seam->Begin(GL_TRIANGLE_STRIP);
        Vertex(seam, b.x + 0.5f, b.bottom);
        Vertex(seam, b.left, b.y);
        Vertex(seam, b.right, b.y);
        Vertex(seam, b.x + 0.5f, b.top);
        break;
    case CROSS_WITH_BAR:
        seam->Begin(GL_LINES);
        DiagonalCross(seam, b);
        Line(seam, b.x, b.top, b.x, b.bottom);
        break;
    case DASH:
        seam->Begin(GL_LINES);
        Line(seam, b.left, b.y, b.right, b.y);
        break;
    case PLUS:
        seam->Begin(GL_LINES);
        Line(seam, b.left, b.y, b.right, b.y);
        Line(seam, b.x, b.top, b.x, b.bottom);
        break;
    case FILLED_OCTAGON:
        seam->Begin(GL_TRIANGLE_FAN);
        Vertex(seam, b.x + 0.5f, b.y + 0.5f);
        OctagonPoints(seam, b, halfSize, true);
        break;
    case SQUARE_OUTLINE:
        seam->Begin(GL_LINE_LOOP);
        Vertex(seam, b.left, b.bottom);
        Vertex(seam, b.left, b.top);
        Vertex(seam, b.right, b.top);
        Vertex(seam, b.right, b.bottom);
        break;
    case OCTAGON_OUTLINE:
        seam->Begin(GL_LINE_LOOP);
        OctagonPoints(seam, b, halfSize, false);
        break;
    default:
        return;
    }
    seam->End();
}

}  // namespace

PZString PZPointMarkerText(int type)
{
    if (type < PZ_MARKER_FIRST_LETTER || type > PZ_MARKER_LAST_LETTER)
        return PZString();
    const int c = type - PZ_MARKER_FIRST_LETTER;
    char text[3] = {0, 0, 0};
    if (c <= 25)
        text[0] = char('A' + c);
    else
    {
        text[0] = char('A' + (c / 26 - 1) % 26);
        text[1] = char('A' + c % 26);
    }
    return PZString(text);
}

void PZDrawPointMarker(const PZPlotMarker& marker, PZBitmapFont* font, float x, float y)
{
    if (marker.type < 1 || marker.type > PZ_MARKER_LAST_LETTER)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    if (marker.type >= PZ_MARKER_FIRST_LETTER)
    {
        if (!font)
            return;
        seam->Color3ub(marker.color.red, marker.color.green, marker.color.blue);
        const PZString text = PZPointMarkerText(marker.type);
        const PZIntPair size = font->GetTextSize(text);
        font->DrawText(x - float(size.first / 2), y - float(size.second / 2), text);
        return;
    }
    if (marker.type > OCTAGON_OUTLINE)
        return;
    seam->Color3ub(marker.color.red, marker.color.green, marker.color.blue);
    const int h = marker.size / 2;
    const MarkerBox box{x, y, x - float(h), x + float(h) + 1.0f, y - float(h), y + float(h) + 1.0f};
    DrawSymbol(seam, marker.type, box, h);
}
