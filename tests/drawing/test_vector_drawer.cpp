// The vector drawer through the recording seam: what each vector becomes, the call lists of line
// and glyph mode, the glyph's shape from the recorded matrix and vertices, and the draw state.
#include "API/drawing/PZOVectorDrawer.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include "tests/support/display_nodes.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using S = PZRecordingDrawSeam;

using Recorder = ScopedRecorder;

// The primitive calls only (begin, vertices, end) as (type, mode) pairs.
std::vector<std::pair<S::CallType, unsigned int>> Primitives(const S& seam)
{
    std::vector<std::pair<S::CallType, unsigned int>> out;
    for (const S::Call& c : seam.GetCalls())
        if (c.type == S::BEGIN || c.type == S::VERTEX || c.type == S::END)
            out.emplace_back(c.type, c.mode);
    return out;
}

const S::Call* Last(const S& seam, S::CallType type)
{
    const S::Call* found = nullptr;
    for (const S::Call& c : seam.GetCalls())
        if (c.type == type)
            found = &c;
    return found;
}

// v' = M v for a column-major matrix.
PZVector Apply(const float* m, const float* v)
{
    return PZVector(m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12], m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13],
                    m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14]);
}

TEST(VectorDrawer, ComputeDrawVectorTable)
{
    struct Case
    {
        const char* what;
        bool filter, clamp;
        float scale;
        PZVector offset;
        PZVector in;
        bool drawn;
        float length;
    };
    const float big = FLT_MAX, nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"clamped from above", false, true, 2, {0, 0, 0}, {3, 4, 0}, true, 6},
        {"clamped from below", false, true, 2, {0, 0, 0}, {0.5f, 0, 0}, true, 2},
        {"inside the clamp range", false, true, 2, {0, 0, 0}, {0, 2, 0}, true, 4},
        {"zero length clamped", false, true, 2, {0, 0, 0}, {0, 0, 0}, false, 0},
        {"filtered below", true, false, 1, {0, 0, 0}, {0.99f, 0, 0}, false, 0},
        {"filtered above", true, false, 1, {0, 0, 0}, {3.01f, 0, 0}, false, 0},
        {"inside the filter", true, false, 1, {0, 0, 0}, {0, 0, -2}, true, 2},
        {"offset lets it pass", true, false, 1, {1, 0, 0}, {0.5f, 0, 0}, true, 1.5f},
        {"undefined", false, false, 1, {0, 0, 0}, {big, 0, 0}, false, 0},
        {"not a number", false, false, 1, {0, 0, 0}, {nan, 0, 0}, false, 0},
        {"null after scaling", false, false, 1e-20f, {0, 0, 0}, {1, 0, 0}, false, 0},
    };
    for (const Case& c : cases)
    {
        PZVectorDrawer drawer(200, "test");
        drawer.SetFilter(c.filter);
        ASSERT_TRUE(drawer.SetVisibleRange(1, 3));
        drawer.SetClamp(c.clamp);
        ASSERT_TRUE(drawer.SetClampRange(1, 3));
        ASSERT_TRUE(drawer.SetScale(c.scale));
        drawer.SetOffset(c.offset);
        PZVector out = c.in;
        EXPECT_EQ(drawer.ComputeDrawVector(out, out), c.drawn) << c.what;
        if (c.drawn)
        {
            EXPECT_NEAR(out.GetLength(), c.length, 1e-5f) << c.what;
        }
    }
}

TEST(VectorDrawer, RefusedSettingsKeepTheOldOnes)
{
    PZVectorDrawer drawer(200, "test");
    drawer.SetFilter(true);
    drawer.SetClamp(true);
    ASSERT_TRUE(drawer.SetVisibleRange(1, 3));
    ASSERT_TRUE(drawer.SetClampRange(1, 2));
    EXPECT_FALSE(drawer.SetVisibleRange(3, 1));
    EXPECT_FALSE(drawer.SetClampRange(-1, 2));
    EXPECT_FALSE(drawer.SetScale(-1));
    EXPECT_FALSE(drawer.SetScale(std::numeric_limits<float>::quiet_NaN()));
    PZVector v(2.5f, 0, 0);
    ASSERT_TRUE(drawer.ComputeDrawVector(v, v));   // still visible in (1, 3), clamped to 2
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    PZVector far(3.5f, 0, 0);
    EXPECT_FALSE(drawer.ComputeDrawVector(far, far));
}

TEST(VectorDrawer, NullThresholdAtEquality)
{
    Recorder r;
    PZDrawContext context;
    for (bool points : {false, true})
    {
        PZVectorDrawer drawer(200, "test");
        drawer.SetUseGlyphs(false);
        drawer.SetNullThreshold(0.5f);
        drawer.SetNullPoints(points, -4);
        PZVector equal(0.5f, 0, 0), below(0.4f, 0, 0);
        EXPECT_TRUE(drawer.ComputeDrawVector(equal, equal));
        EXPECT_EQ(drawer.ComputeDrawVector(below, below), points);
        ASSERT_TRUE(drawer.BeginDraw(&context));
        r.recorder.Clear();
        drawer.DrawVector(&context, PZVector(1, 1, 1), equal);
        drawer.EndDraw(&context);
        const std::vector<std::pair<S::CallType, unsigned int>> point = {
            {S::BEGIN, GL_POINTS}, {S::VERTEX, 0}, {S::END, 0}};
        EXPECT_EQ(Primitives(r.recorder), points ? point : decltype(point){});
    }
}

TEST(VectorDrawer, LineModeCallLists)
{
    struct Case
    {
        int type;
        std::vector<unsigned int> begins;
        float firstX;
    };
    const Case cases[] = {
        {0, {GL_LINES}, 0.0f},
        {1, {GL_LINES, GL_TRIANGLES}, 0.0f},
        {4, {GL_LINES, GL_LINE_LOOP, GL_LINE_LOOP}, 0.0f},
        {101, {GL_LINES, GL_TRIANGLES, GL_TRIANGLES}, -1.0f},
        {104, {GL_LINES}, -1.0f},
        {7, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        Recorder r;
        PZDrawContext context;
        PZVectorDrawer drawer(200, "test");
        drawer.SetUseGlyphs(false);
        drawer.SetLineParams(2, c.type, 1.0f);
        ASSERT_TRUE(drawer.BeginDraw(&context));
        EXPECT_FLOAT_EQ(float(Last(r.recorder, S::LINE_WIDTH)->d[0]), 2.0f);
        r.recorder.Clear();
        drawer.DrawVector(&context, PZVector(0, 0, 0), PZVector(2, 0, 0));
        drawer.EndDraw(&context);
        std::vector<unsigned int> begins;
        const S::Call* firstVertex = nullptr;
        for (const S::Call& call : r.recorder.GetCalls())
        {
            if (call.type == S::BEGIN)
                begins.push_back(call.mode);
            if (call.type == S::VERTEX && !firstVertex)
                firstVertex = &call;
        }
        EXPECT_EQ(begins, c.begins) << c.type;
        if (firstVertex)
        {
            EXPECT_FLOAT_EQ(firstVertex->v[0], c.firstX) << c.type;
        }
        EXPECT_EQ(r.recorder.Count(S::PUSH_MATRIX), 0);
    }
}

TEST(VectorDrawer, GlyphOfALengthTwoVectorAlongX)
{
    Recorder r;
    PZDrawContext context;
    PZVectorDrawer drawer(200, "test");
    drawer.SetLineParams(1, 1, 1.0f);
    drawer.UpdateGlyphFromLineParams();
    ASSERT_TRUE(drawer.BeginDraw(&context, 1));
    r.recorder.Clear();
    const PZVector p(1, 2, 3);
    drawer.DrawVector(&context, p, PZVector(2, 0, 0));
    drawer.EndDraw(&context);
    const S::Call* matrix = Last(r.recorder, S::MULT_MATRIX);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(r.recorder.Count(S::PUSH_MATRIX), 1);
    EXPECT_EQ(r.recorder.Count(S::POP_MATRIX), 1);
    float minX = 1e30f, maxX = -1e30f, shaft = 0, head = 0, headBase = 1e30f;
    int vertices = 0;
    for (const S::Call& call : r.recorder.GetCalls())
    {
        if (call.type != S::VERTEX)
            continue;
        ++vertices;
        const PZVector v = Apply(matrix->f, call.v) - p;
        const float radial = std::sqrt(v.y * v.y + v.z * v.z);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        if (v.x < 1.6f - 1e-4f)
            shaft = std::max(shaft, radial);
        head = std::max(head, radial);
        if (radial > 0.05f)
            headBase = std::min(headBase, v.x);
    }
    EXPECT_EQ(vertices, drawer.GetGlyphIndices().GetCount());
    EXPECT_NEAR(minX, 0.0f, 1e-5f);
    EXPECT_NEAR(maxX, 2.0f, 1e-5f);
    EXPECT_NEAR(shaft, 0.04f, 1e-5f);
    EXPECT_NEAR(head, 0.14f, 1e-5f);
    EXPECT_NEAR(headBase, 1.6f, 1e-5f);
    EXPECT_EQ(r.recorder.Count(S::NORMAL), vertices);
}

TEST(VectorDrawer, GlyphMatrixTurnsOntoTheVector)
{
    const PZVector vectors[] = {{0, 0, -3}, {1e-11f, -1e-11f, -3}, {1, 2, 2}, {0, 0, 5}, {-4, 0, 0}};
    for (const PZVector& w : vectors)
    {
        Recorder r;
        PZDrawContext context;
        PZVectorDrawer drawer(200, "test");
        ASSERT_TRUE(drawer.BeginDraw(&context, 1));
        drawer.DrawVector(&context, PZVector(0, 0, 0), w);
        drawer.EndDraw(&context);
        const S::Call* matrix = Last(r.recorder, S::MULT_MATRIX);
        ASSERT_NE(matrix, nullptr);
        const float z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
        const PZVector tip = Apply(matrix->f, z), side = Apply(matrix->f, x);
        EXPECT_NEAR(tip.x, w.x, 1e-5f);
        EXPECT_NEAR(tip.y, w.y, 1e-5f);
        EXPECT_NEAR(tip.z, w.z, 1e-5f);
        EXPECT_NEAR(float(side.Dot(tip)), 0.0f, 1e-4f);
        EXPECT_NEAR(side.GetLength(), w.GetLength(), 1e-4f);
        if (w.z < 0 && std::fabs(w.x) < 1e-10f)
        {
            // Half a turn about Y: X goes to -X.
            EXPECT_NEAR(side.x, -w.GetLength(), 1e-5f);
        }
    }
}

TEST(VectorDrawer, EveryGlyphTypeBuildsAndOthersBecomePlain)
{
    for (int type : {0, 1, 2, 3, 101, 102, 103, 104, 105})
    {
        Recorder r;
        PZDrawContext context;
        PZVectorDrawer drawer(200, "test");
        drawer.SetGlyphParams(0.05f, type, 0.1f, 0.2f);
        ASSERT_TRUE(drawer.BeginDraw(&context, 2)) << type;
        EXPECT_GT(drawer.GetGlyphIndices().GetCount(), 0) << type;
        EXPECT_EQ(drawer.GetGlyphIndices().GetCount() % 3, 0);
        EXPECT_EQ(drawer.GetGlyphVertices().GetCount(), drawer.GetGlyphNormals().GetCount());
        // All normals are unit length within the packing's precision.
        for (int i = 0; i < drawer.GetGlyphNormals().GetCount(); ++i)
            EXPECT_NEAR(drawer.GetGlyphNormals()[i].GetLength(), 1.0f, 0.03f) << type << " " << i;
        drawer.EndDraw(&context);
    }
    PZVectorDrawer drawer(200, "test");
    drawer.SetGlyphParams(-1, 999, -2, -3);
    EXPECT_EQ(drawer.GetGlyphParams(), (PZGlyphParams{0, 0, 0, 0}));
    struct Width
    {
        int lineWidth;
        float shaft;
    };
    for (const Width& w : {Width{1, 0.02f}, Width{3, 0.045f}, Width{5, 0.07f}, Width{40, 0.07f}, Width{-9, 0.02f}})
    {
        drawer.SetLineParams(w.lineWidth, 2, 2.0f);
        drawer.UpdateGlyphFromLineParams();
        EXPECT_FLOAT_EQ(drawer.GetGlyphParams().shaftRadius, w.shaft) << w.lineWidth;
        EXPECT_FLOAT_EQ(drawer.GetGlyphParams().headRadius, 0.14f);
        EXPECT_FLOAT_EQ(drawer.GetGlyphParams().headLength, 0.4f);
        EXPECT_EQ(drawer.GetGlyphParams().arrowType, 2);
    }
}

TEST(VectorDrawer, GlyphNormalsPointOutward)
{
    PZDisplayNodes* display = new PZDisplayNodes();
    display->AddRef();
    PZIFS faces;
    ASSERT_TRUE(PZCreateVectorGlyph(PZGlyphParams{0.05f, 1, 0.1f, 0.2f}, display, &faces));
    PZVectorArray vertices, normals;
    PZUshortArray indices;
    ASSERT_TRUE(PZVectorDrawer::BuildTriangleArrays(*display, faces, vertices, normals, indices));
    int shaft = 0, bottom = 0, apex = 0;
    for (int i = 0; i < vertices.GetCount(); ++i)
    {
        const PZVector& v = vertices[i];
        const PZVector& n = normals[i];
        const float radial = std::sqrt(v.x * v.x + v.y * v.y);
        if (std::fabs(radial - 0.05f) < 1e-5f && v.z < 0.8f - 1e-5f && std::fabs(n.z) < 0.5f)
        {
            ++shaft;   // side nodes of the shaft: radial normals
            EXPECT_GT((n.x * v.x + n.y * v.y) / radial, 0.95f) << i;
        }
        if (v.z == 0.0f && n.z < -0.5f)
            ++bottom;
        if (std::fabs(v.z - 1.0f) < 1e-6f)
        {
            ++apex;
            EXPECT_GT(n.z, 0.95f);
        }
    }
    EXPECT_EQ(shaft, 20);
    EXPECT_EQ(bottom, 21);   // the start cap's own nodes face -Z
    EXPECT_EQ(apex, 1);
    display->Release();
}

TEST(VectorDrawer, VertexArraysWithoutBufferObjects)
{
    Recorder r;
    PZDrawContext context;
    PZVectorDrawer drawer(200, "test");
    // No render context: buffer objects cannot be made, so method 3 falls back to 2.
    ASSERT_TRUE(drawer.BeginDraw(&context, 3));
    EXPECT_EQ(drawer.GetDrawMethod(), 2);
    EXPECT_EQ(r.recorder.Count(S::ENABLE_CLIENT_STATE), 2);
    EXPECT_EQ(Last(r.recorder, S::VERTEX_POINTER)->pixels, drawer.GetGlyphVertices().GetData());
    EXPECT_EQ(Last(r.recorder, S::NORMAL_POINTER)->pixels, drawer.GetGlyphNormals().GetData());
    drawer.DrawVector(&context, PZVector(0, 0, 0), PZVector(0, 1, 0));
    const S::Call* draw = Last(r.recorder, S::DRAW_ELEMENTS);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], GL_TRIANGLES);
    EXPECT_EQ(draw->args[1], drawer.GetGlyphIndices().GetCount());
    EXPECT_EQ(draw->args[2], GL_UNSIGNED_SHORT);
    EXPECT_EQ(draw->pixels, drawer.GetGlyphIndices().GetData());
    drawer.EndDraw(&context);
    EXPECT_EQ(r.recorder.Count(S::DISABLE_CLIENT_STATE), 2);
    EXPECT_EQ(r.recorder.Count(S::BIND_BUFFER), 0);
    // Drawing after EndDraw does nothing.
    r.recorder.Clear();
    drawer.DrawVector(&context, PZVector(0, 0, 0), PZVector(0, 1, 0));
    EXPECT_TRUE(r.recorder.GetCalls().empty());
}

TEST(VectorDrawer, SecondBeginFailsAndEndRestoresState)
{
    Recorder r;
    PZDrawContext context;
    context.EnableTwoSidedLighting(true);
    context.EnableNormalize(false);
    PZVectorDrawer drawer(200, "test");
    ASSERT_TRUE(drawer.BeginDraw(&context, 2));
    EXPECT_FALSE(context.IsTwoSidedLightingEnabled());
    EXPECT_TRUE(context.IsNormalizeEnabled());
    EXPECT_FALSE(drawer.BeginDraw(&context, 1));
    EXPECT_TRUE(drawer.IsDrawing());
    EXPECT_EQ(drawer.GetDrawMethod(), 2);
    // Mode and glyph do not change while drawing.
    drawer.SetUseGlyphs(false);
    drawer.SetGlyphParams(0.1f, 3, 0.2f, 0.3f);
    EXPECT_TRUE(drawer.GetUseGlyphs());
    EXPECT_EQ(drawer.GetGlyphParams().arrowType, 1);
    drawer.EndDraw(&context);
    EXPECT_FALSE(drawer.IsDrawing());
    EXPECT_TRUE(context.IsTwoSidedLightingEnabled());
    EXPECT_FALSE(context.IsNormalizeEnabled());
    EXPECT_TRUE(drawer.BeginDraw(&context, 1));
    drawer.EndDraw(&context);
}

TEST(VectorDrawer, ConfigureFromSettings)
{
    struct Case
    {
        int drawMode;
        bool heads;
        bool glyphs;
        int arrowType;
    };
    for (const Case& c : {Case{1, true, true, 3}, Case{1, false, true, 0}, Case{0, true, false, 3}})
    {
        Recorder r;
        PZDrawContext context;
        PZVectorSettings settings;
        settings.SetDrawMode(c.drawMode);
        settings.SetVectorType(3);
        settings.SetLineWidth(3);
        settings.SetArrowSize(0.5f);
        PZVectorDrawer drawer(200, "test");
        PZConfigureVectorDrawer(settings, c.heads, &context, &drawer);
        EXPECT_EQ(drawer.GetUseGlyphs(), c.glyphs);
        EXPECT_EQ(drawer.GetLineArrowType(), c.arrowType);
        EXPECT_EQ(drawer.GetLineWidth(), 3);
        const S::Call* lighting = nullptr;
        for (const S::Call& call : r.recorder.GetCalls())
            if ((call.type == S::ENABLE || call.type == S::DISABLE) && call.args[0] == GL_LIGHTING)
                lighting = &call;
        ASSERT_NE(lighting, nullptr);
        EXPECT_EQ(lighting->type, c.glyphs ? S::ENABLE : S::DISABLE);
        if (c.glyphs)
        {
            EXPECT_EQ(drawer.GetGlyphParams(), (PZGlyphParams{0.045f, c.arrowType, 0.035f, 0.1f}));
            const S::Call* diffuse = nullptr;
            for (const S::Call& call : r.recorder.GetCalls())
                if (call.type == S::MATERIAL && call.args[1] == GL_DIFFUSE)
                    diffuse = &call;
            ASSERT_NE(diffuse, nullptr);
            EXPECT_NEAR(diffuse->d[0], 0.55, 1e-6);
        }
    }
}

// ---------------------------------------------------------------- triangle arrays and normals

struct Mesh
{
    PZDisplayNodes* display;
    PZIFS ifs;
    Mesh(const std::vector<PZVector>& points, const std::vector<std::vector<int>>& polygons)
        : display(MakeDisplayNodes(points))
    {
        AddAll(ifs, polygons);
    }
    ~Mesh() { display->Release(); }
};

TEST(VectorDrawer, FlatQuadMeshSplitsIntoTriangles)
{
    std::vector<PZVector> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            points.push_back(PZVector(float(i), float(j), 0));
    Mesh mesh(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {0, 1}});
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 3.14159265f));
    PZVectorArray vertices, normals;
    PZUshortArray indices;
    ASSERT_TRUE(PZVectorDrawer::BuildTriangleArrays(*mesh.display, mesh.ifs, vertices, normals, indices));
    EXPECT_EQ(vertices.GetCount(), 9);
    ASSERT_EQ(indices.GetCount(), 24);   // the line is dropped
    const PZushort first[6] = {0, 1, 4, 4, 3, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(indices[k], first[k]);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(normals[i], PZVector(0, 0, 1));
    // Lines alone into the arrays just filled: no triangles, the nodes still copied.
    PZIFS lines;
    AddAll(lines, {{0, 1}, {1, 2}});
    ASSERT_TRUE(PZVectorDrawer::BuildTriangleArrays(*mesh.display, lines, vertices, normals, indices));
    EXPECT_EQ(indices.GetCount(), 0);
    EXPECT_EQ(vertices.GetCount(), 9);
}

TEST(VectorDrawer, CreaseAnglePiAveragesAFold)
{
    // Two faces at 90 degrees sharing the edge 0-1.
    Mesh mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, -1}, {0, 0, -1}}, {{0, 1, 2, 3}, {1, 0, 5, 4}});
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 3.14159265f));
    PZVectorArray vertices, normals;
    PZUshortArray indices;
    ASSERT_TRUE(PZVectorDrawer::BuildTriangleArrays(*mesh.display, mesh.ifs, vertices, normals, indices));
    for (int shared : {0, 1})
    {
        EXPECT_NEAR(normals[shared].y, -0.7087f, 0.01f);
        EXPECT_NEAR(normals[shared].z, 0.7087f, 0.01f);
    }
    EXPECT_NEAR(normals[2].z, 1.0f, 1e-6f);
    EXPECT_NEAR(normals[4].y, -1.0f, 1e-6f);
}

TEST(VectorDrawer, TriangleArraysRefuseWhatSixteenBitsCannotIndex)
{
    struct Case
    {
        int nodes;
        bool ok;
    };
    for (const Case& c : {Case{65534, true}, Case{65535, false}})
    {
        std::vector<PZVector> points(size_t(c.nodes), PZVector(0, 0, 0));
        points[1] = PZVector(1, 0, 0), points[2] = PZVector(0, 1, 0);
        Mesh mesh(points, {{0, 1, 2}});
        ASSERT_TRUE(mesh.display->SetConstantNormals(PZVector(0, 0, 1), 1));
        PZVectorArray vertices, normals;
        PZUshortArray indices;
        EXPECT_EQ(PZVectorDrawer::BuildTriangleArrays(*mesh.display, mesh.ifs, vertices, normals, indices), c.ok);
        EXPECT_EQ(indices.GetCount(), c.ok ? 3 : 0);
        EXPECT_EQ(vertices.GetCount(), c.ok ? c.nodes : 0);
    }
    // Without normals nothing is built; an empty face set builds empty arrays.
    Mesh bare({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    PZVectorArray vertices, normals;
    PZUshortArray indices;
    EXPECT_FALSE(PZVectorDrawer::BuildTriangleArrays(*bare.display, bare.ifs, vertices, normals, indices));
    PZIFS empty;
    ASSERT_TRUE(bare.display->SetConstantNormals(PZVector(0, 0, 1), 1));
    EXPECT_TRUE(PZVectorDrawer::BuildTriangleArrays(*bare.display, empty, vertices, normals, indices));
    EXPECT_EQ(vertices.GetCount(), 0);
}

}  // namespace
