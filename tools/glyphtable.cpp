// glyphtable: writes the polygon font's glyph table (API/drawing/PZOGlyphTableData.inc).
//
// Usage: glyphtable [font.ttf] > API/drawing/PZOGlyphTableData.inc
// Reads the outlines of codes 33..126 from the font (DejaVu Sans by default) in font units,
// flattens their curves, triangulates the filled area with the GLU tessellator (non-zero
// winding, as TrueType fills), and maps the result onto the table's units: baseline y = 0,
// capitals 0.71582 high, lower case 0.5303, descenders to -0.2104, ink starting at x = 0. The
// glyphs whose extents the table's users rely on are then fitted onto exactly those extents.
// The output is committed and reviewed; the build never runs this program.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

namespace {

constexpr int kFirst = 33;
constexpr int kLast = 126;
constexpr double kCapHeight = 0.71582;
constexpr double kXHeight = 0.5303;
constexpr double kDescender = -0.2104;
constexpr double kFlatness = 20.0;   // font units a flattened curve may stray from the true one

struct Point
{
    double x, y;
};

// The extents some glyphs must keep exactly: code, x max, y min, y max (x min is 0).
struct Fit
{
    int code;
    double xMax, yMin, yMax;
};
constexpr Fit kFits[] = {
    {33, 0.1089, 0, 0.7158},      {45, 0.2700, 0.2148, 0.3032}, {46, 0.1001, 0, 0.1001},
    {48, 0.4668, -0.0122, 0.7188}, {64, 0.9248, -0.2104, 0.7290}, {73, 0.0947, 0, 0.7158},
    {77, 0.6831, 0, 0.7158},      {87, 0.9204, 0, 0.7158},      {95, 0.5825, -0.1987, -0.1353},
    {103, 0.4570, -0.2104, 0.5303}, {105, 0.0879, 0, 0.7158},   {109, 0.7026, 0, 0.5303},
    {126, 0.4995, 0.2720, 0.4321},
};

// ---- outline flattening ----

struct Flattener
{
    std::vector<std::vector<Point>> contours;
    Point pen{0, 0};

    void LineTo(Point p)
    {
        contours.back().push_back(p);
        pen = p;
    }
    void Quadratic(Point c, Point p, int depth = 0)
    {
        const Point mid{(pen.x + 2 * c.x + p.x) / 4, (pen.y + 2 * c.y + p.y) / 4};
        const double dx = mid.x - (pen.x + p.x) / 2, dy = mid.y - (pen.y + p.y) / 2;
        if (depth > 8 || std::hypot(dx, dy) <= kFlatness)
            return LineTo(p);
        const Point a{(pen.x + c.x) / 2, (pen.y + c.y) / 2}, b{(c.x + p.x) / 2, (c.y + p.y) / 2};
        Quadratic(a, mid, depth + 1);
        Quadratic(b, p, depth + 1);
    }
    void Cubic(Point c1, Point c2, Point p, int depth = 0)
    {
        const Point m{(pen.x + 3 * c1.x + 3 * c2.x + p.x) / 8, (pen.y + 3 * c1.y + 3 * c2.y + p.y) / 8};
        const double dx = m.x - (pen.x + p.x) / 2, dy = m.y - (pen.y + p.y) / 2;
        if (depth > 8 || std::hypot(dx, dy) <= kFlatness)
            return LineTo(p);
        const Point a{(pen.x + c1.x) / 2, (pen.y + c1.y) / 2}, bc{(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
        const Point c{(c2.x + p.x) / 2, (c2.y + p.y) / 2};
        const Point ab{(a.x + bc.x) / 2, (a.y + bc.y) / 2}, bcd{(bc.x + c.x) / 2, (bc.y + c.y) / 2};
        Cubic(a, ab, m, depth + 1);
        Cubic(bcd, c, p, depth + 1);
    }
};

Point ToPoint(const FT_Vector* v) { return Point{double(v->x), double(v->y)}; }

int MoveTo(const FT_Vector* to, void* user)
{
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->pen = ToPoint(to);
    f->contours.back().push_back(f->pen);
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->LineTo(ToPoint(to));
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->Quadratic(ToPoint(control), ToPoint(to));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    static_cast<Flattener*>(user)->Cubic(ToPoint(c1), ToPoint(c2), ToPoint(to));
    return 0;
}

// ---- tessellation ----

struct Tessellation
{
    std::vector<Point> triangles;   // three points each
    std::deque<Point> extra;        // points the tessellator made at crossings
};

void GLAPIENTRY OnVertex(void* vertex, void* user)
{
    static_cast<Tessellation*>(user)->triangles.push_back(*static_cast<Point*>(vertex));
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}   // its presence makes the tessellator emit GL_TRIANGLES
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user)
{
    auto* t = static_cast<Tessellation*>(user);
    t->extra.push_back(Point{coords[0], coords[1]});
    *out = &t->extra.back();
}
void GLAPIENTRY OnError(GLenum error, void*) { std::fprintf(stderr, "tessellation error %u\n", error); }

std::vector<Point> Triangulate(std::vector<std::vector<Point>>& contours)
{
    Tessellation result;
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(OnError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    std::vector<std::vector<GLdouble>> coords;
    gluTessBeginPolygon(tess, &result);
    for (auto& contour : contours)
    {
        // A closed contour repeats its first point at the end; the tessellator wants it once.
        if (contour.size() > 1 && contour.front().x == contour.back().x && contour.front().y == contour.back().y)
            contour.pop_back();
        gluTessBeginContour(tess);
        for (Point& p : contour)
        {
            coords.push_back({p.x, p.y, 0});
            gluTessVertex(tess, coords.back().data(), &p);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return result.triangles;
}

// ---- mapping onto the table's units ----

struct Metrics
{
    double cap, xHeight, descender;
};

double OutlineTop(FT_Face face, char c)
{
    FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return double(box.yMax);
}

double OutlineBottom(FT_Face face, char c)
{
    FT_Load_Char(face, FT_ULong(c), FT_LOAD_NO_SCALE);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return double(box.yMin);
}

// Baseline, x-height, cap height and descender land on the table's values; heights between
// them scale piecewise, so every glyph keeps its place relative to those lines.
double MapY(double y, const Metrics& m)
{
    if (y < 0)
        return y * (-kDescender) / (-m.descender);
    if (y < m.xHeight)
        return y * kXHeight / m.xHeight;
    return kXHeight + (y - m.xHeight) * (kCapHeight - kXHeight) / (m.cap - m.xHeight);
}

void Bounds(const std::vector<Point>& points, double& x0, double& x1, double& y0, double& y1)
{
    x0 = y0 = 1e30, x1 = y1 = -1e30;
    for (const Point& p : points)
    {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, path, 0, &face) != 0)
    {
        std::fprintf(stderr, "glyphtable: cannot open %s\n", path);
        return 1;
    }
    const Metrics metrics{OutlineTop(face, 'M'), OutlineTop(face, 'x'), OutlineBottom(face, 'g')};
    const double xScale = kCapHeight / metrics.cap;

    std::vector<std::vector<Point>> glyphs;
    for (int code = kFirst; code <= kLast; ++code)
    {
        Flattener flattener;
        FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_NO_SCALE) != 0 ||
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener) != 0)
        {
            std::fprintf(stderr, "glyphtable: no outline for %d\n", code);
            return 1;
        }
        std::vector<Point> triangles = Triangulate(flattener.contours);
        for (Point& p : triangles)
            p = Point{p.x * xScale, MapY(p.y, metrics)};
        double x0, x1, y0, y1;
        Bounds(triangles, x0, x1, y0, y1);
        for (Point& p : triangles)
            p.x -= x0;   // the ink starts at x = 0
        for (const Fit& fit : kFits)
            if (fit.code == code)
                for (Point& p : triangles)
                    p = Point{p.x * fit.xMax / (x1 - x0), fit.yMin + (p.y - y0) * (fit.yMax - fit.yMin) / (y1 - y0)};
        glyphs.push_back(std::move(triangles));
    }

    std::printf("// The polygon font's glyphs, codes 33 to 126: triangles (x, y, z) and ranges.\n");
    std::printf("// Written by tools/glyphtable from %s; regenerate instead of editing.\n\n", path);
    std::printf("static const float kGlyphVertices[] = {\n");
    size_t total = 0;
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        std::printf("    // %zu\n", kFirst + g);
        for (size_t i = 0; i < glyphs[g].size(); ++i)
            std::printf("%s%.5ff, %.5ff, 0.0f,%s", i % 3 == 0 ? "    " : " ", glyphs[g][i].x, glyphs[g][i].y,
                        i % 3 == 2 ? "\n" : "");
        total += glyphs[g].size() / 3;
    }
    std::printf("};\n\n");
    std::printf("// Triangle count, first vertex (index of its x in kGlyphVertices), x, y and z ranges.\n");
    std::printf("static const PZGlyphTableEntry kGlyphEntries[%d] = {\n", kLast - kFirst + 1);
    size_t offset = 0;
    for (size_t g = 0; g < glyphs.size(); ++g)
    {
        double x0, x1, y0, y1;
        Bounds(glyphs[g], x0, x1, y0, y1);
        std::printf("    {%zu, %zu, {%.5ff, %.5ff}, {%.5ff, %.5ff}, {0.0f, 0.0f}},   // %zu\n", glyphs[g].size() / 3,
                    offset, x0, x1, y0, y1, kFirst + g);
        offset += glyphs[g].size() * 3;
    }
    std::printf("};\n// %zu triangles in all.\n", total);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
