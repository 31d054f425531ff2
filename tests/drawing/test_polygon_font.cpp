// The polygon font and its glyph table: the table's telling rows, the font's metrics, widths and
// line height, and the triangles it draws (recorded through the drawing seam), plus one drawing
// into an off-screen context.
#include "API/drawing/PZOGlyphTable.h"
#include "API/drawing/PZOPolygonFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Call = PZRecordingDrawSeam::Call;

class PolygonFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = PZSetDrawSeam(&m_recorder);
        ASSERT_TRUE(m_font.Build());
    }
    void TearDown() override { PZSetDrawSeam(m_previous); }

    // The vertices of each triangle set drawn, in order.
    std::vector<std::vector<PZVector>> Glyphs() const
    {
        std::vector<std::vector<PZVector>> glyphs;
        for (const Call& call : m_recorder.GetCalls())
            if (call.type == PZRecordingDrawSeam::BEGIN)
                glyphs.emplace_back();
            else if (call.type == PZRecordingDrawSeam::VERTEX)
                glyphs.back().emplace_back(call.v[0], call.v[1], call.v[2]);
        return glyphs;
    }
    static float MinX(const std::vector<PZVector>& points)
    {
        float m = 1e30f;
        for (const PZVector& p : points)
            m = std::min(m, p.x);
        return m;
    }
    static float MaxY(const std::vector<PZVector>& points)
    {
        float m = -1e30f;
        for (const PZVector& p : points)
            m = std::max(m, p.y);
        return m;
    }

    PZRecordingDrawSeam m_recorder;
    PZDrawSeam* m_previous = nullptr;
    PZPolygonFont m_font;
    PZDrawContext m_context;
};

TEST(GlyphTable, HoldsEveryPrintableCodeWithTheTellingRowsRanges)
{
    int first = 0, last = 0;
    PZGlyphTable::GetRange(first, last);
    EXPECT_EQ(first, 33);
    EXPECT_EQ(last, 126);
    int count = 0;
    const float* vertices = nullptr;
    EXPECT_FALSE(PZGlyphTable::GetGlyph(32, count, vertices));
    EXPECT_FALSE(PZGlyphTable::GetGlyph(127, count, vertices));

    const struct
    {
        int code;
        float x, y0, y1;
    } rows[] = {
        {33, 0.1089f, 0, 0.7158f},      {45, 0.2700f, 0.2148f, 0.3032f}, {46, 0.1001f, 0, 0.1001f},
        {48, 0.4668f, -0.0122f, 0.7188f}, {64, 0.9248f, -0.2104f, 0.7290f}, {73, 0.0947f, 0, 0.7158f},
        {77, 0.6831f, 0, 0.7158f},      {87, 0.9204f, 0, 0.7158f},      {95, 0.5825f, -0.1987f, -0.1353f},
        {103, 0.4570f, -0.2104f, 0.5303f}, {105, 0.0879f, 0, 0.7158f},  {109, 0.7026f, 0, 0.5303f},
        {126, 0.4995f, 0.2720f, 0.4321f},
    };
    for (const auto& row : rows)
    {
        float x[2], y[2], z[2];
        ASSERT_TRUE(PZGlyphTable::GetGlyph(row.code, count, vertices, x, y, z)) << row.code;
        EXPECT_NEAR(x[0], 0.0f, 1e-4f) << row.code;
        EXPECT_NEAR(x[1], row.x, 1e-4f) << row.code;
        EXPECT_NEAR(y[0], row.y0, 1e-4f) << row.code;
        EXPECT_NEAR(y[1], row.y1, 1e-4f) << row.code;
    }

    // Every glyph's triangles lie flat inside its ranges.
    for (int code = first; code <= last; ++code)
    {
        float x[2], y[2], z[2];
        ASSERT_TRUE(PZGlyphTable::GetGlyph(code, count, vertices, x, y, z));
        ASSERT_GT(count, 0) << code;
        for (int i = 0; i < 3 * count; ++i)
        {
            const float* v = vertices + 3 * i;
            EXPECT_TRUE(v[0] >= x[0] && v[0] <= x[1] && v[1] >= y[0] && v[1] <= y[1] && v[2] == 0.0f)
                << code << " vertex " << i;
        }
        // Capitals and lower case stand on the baseline with the table's heights.
        if ((code >= 'A' && code <= 'Z' && code != 'Q' && code != 'J') || code == 'x')
        {
            EXPECT_NEAR(y[1], code == 'x' ? 0.5303f : 0.7158f, 0.015f) << char(code);
        }
    }
}

TEST_F(PolygonFontTest, BuildTakesItsMetricsFromTheTable)
{
    EXPECT_TRUE(m_font.IsBuilt());
    EXPECT_EQ(m_font.GetFirstCode(), 33);
    EXPECT_NEAR(m_font.GetUnitScale(), 1.0796f, 1e-3f);
    EXPECT_NEAR(m_font.GetAscent(), 0.7158f, 1e-4f);
    EXPECT_NEAR(m_font.GetDescent(), 0.2104f, 1e-4f);
    EXPECT_EQ(m_font.GetGlyph(32), nullptr);
    EXPECT_EQ(m_font.GetGlyph(127), nullptr);
    EXPECT_EQ(m_font.GetGlyph(-23), nullptr);
    ASSERT_NE(m_font.GetGlyph('M'), nullptr);
    EXPECT_EQ(m_font.GetGlyph('M')->code, 'M');

    m_font.Clear();
    EXPECT_FALSE(m_font.IsBuilt());
    EXPECT_EQ(m_font.GetFirstCode(), -1);
    EXPECT_EQ(m_font.GetUnitScale(), 1.0f);
    EXPECT_EQ(m_font.GetGlyph('M'), nullptr);
    m_font.Draw(&m_context, "M", 1, 0);
    EXPECT_TRUE(m_recorder.GetCalls().empty());
}

TEST_F(PolygonFontTest, WidthsAndLineHeight)
{
    EXPECT_NEAR(m_font.GetTextWidth("ii", 1), 0.2398f, 1e-3f);
    EXPECT_NEAR(m_font.GetTextWidth("ii", 10), 2.398f, 1e-2f);
    EXPECT_NEAR(m_font.GetLineHeight(1), 1.0f, 1e-5f);
    EXPECT_NEAR(m_font.GetLineHeight(3.5f), 3.5f, 1e-5f);
    EXPECT_NEAR(m_font.GetTextWidth(" ", 1), 0.2f, 1e-5f);
    EXPECT_NEAR(m_font.GetTextWidth("i i", 1) - m_font.GetTextWidth("ii", 1), 0.2f + 0.05f, 1e-5f);
    EXPECT_EQ(m_font.GetTextWidth("", 1), 0.0f);
    // Characters outside the table take no room but count for the letter spacing.
    EXPECT_NEAR(m_font.GetTextWidth("iéi", 1) - m_font.GetTextWidth("ii", 1), 0.05f, 1e-5f);
    const PZVector extent = m_font.GetTextExtent("Yarro 123", 2);
    EXPECT_FLOAT_EQ(extent.x, m_font.GetTextWidth("Yarro 123", 2));
    EXPECT_FLOAT_EQ(extent.y, m_font.GetLineHeight(2));
    EXPECT_EQ(extent.z, 0.0f);
}

TEST_F(PolygonFontTest, DrawScalesMovesThePenAndRestoresItsState)
{
    m_font.Draw(&m_context, "i i", 2, 0);
    const auto& calls = m_recorder.GetCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].type, PZRecordingDrawSeam::ENABLE);
    EXPECT_EQ(calls[0].args[0], GL_NORMALIZE);
    EXPECT_EQ(calls[1].type, PZRecordingDrawSeam::NORMAL);
    EXPECT_EQ(calls[1].v[2], 1.0f);
    EXPECT_EQ(calls[2].type, PZRecordingDrawSeam::PUSH_MATRIX);
    EXPECT_EQ(calls[3].type, PZRecordingDrawSeam::SCALE);
    EXPECT_NEAR(calls[3].f[0], 2 * m_font.GetUnitScale(), 1e-6f);
    EXPECT_EQ(calls[calls.size() - 2].type, PZRecordingDrawSeam::POP_MATRIX);
    EXPECT_EQ(calls.back().type, PZRecordingDrawSeam::DISABLE);
    EXPECT_FALSE(m_context.IsNormalizeEnabled());

    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(int(glyphs[0].size()), 3 * m_font.GetGlyph('i')->triangleCount);
    const float step = m_font.GetGlyph('i')->box.max.x + 2 * m_font.GetLetterSpacing() + m_font.GetSpaceWidth();
    EXPECT_NEAR(MinX(glyphs[1]) - MinX(glyphs[0]), step, 1e-5f);

    // Normalising the draw context holds on stays on, and costs no switching call.
    m_context.EnableNormalize(true);
    m_recorder.Clear();
    m_font.Draw(&m_context, "i", 1, 0);
    EXPECT_TRUE(m_context.IsNormalizeEnabled());
    for (const Call& call : m_recorder.GetCalls())
        EXPECT_TRUE(call.type != PZRecordingDrawSeam::ENABLE && call.type != PZRecordingDrawSeam::DISABLE);
}

TEST_F(PolygonFontTest, NewlineStartsTheNextLineOneLineBelow)
{
    m_font.Draw(&m_context, "A\nB", 1, 0);
    const auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NEAR(MinX(glyphs[1]), 0.0f, 1e-5f);
    const float lineStep = m_font.GetAscent() + m_font.GetDescent();   // table units, before the scale
    EXPECT_NEAR(MaxY(glyphs[0]) - MaxY(glyphs[1]), lineStep, 2e-3f);
}

TEST_F(PolygonFontTest, MaximumWidthStopsBeforeTheGlyphThatDoesNotFit)
{
    const float size = 2;
    const float twoGlyphs = m_font.GetTextWidth("MM", size);
    const float third = m_font.GetGlyph('M')->box.max.x * size * m_font.GetUnitScale();
    const struct
    {
        float maxWidth;
        size_t drawn;
    } cases[] = {{0, 3}, {-1, 3}, {twoGlyphs + third / 2, 2}, {twoGlyphs + third * 1.5f, 3}, {third / 2, 0}};
    for (const auto& c : cases)
    {
        m_recorder.Clear();
        m_font.Draw(&m_context, "MMM", size, c.maxWidth);
        EXPECT_EQ(Glyphs().size(), c.drawn) << c.maxWidth;
    }
}

TEST_F(PolygonFontTest, NothingIsDrawnForSizeZeroOrBelowOrAnEmptyText)
{
    for (float size : {0.0f, -1.0f})
    {
        m_font.Draw(&m_context, "Yarro", size, 0);
        m_font.Draw(&m_context, "", 1, 0);
        m_font.Draw(nullptr, "Yarro", 1, 0);
    }
    EXPECT_TRUE(m_recorder.GetCalls().empty());
    // Characters outside the table draw nothing.
    m_font.Draw(&m_context, "é\t", 1, 0);
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(PolygonFontTest, DrawAtAndOrientedPlaceTheTextFrame)
{
    m_font.DrawAt(&m_context, PZVector(1, 2, 3), "I", 1, 0);
    const auto& calls = m_recorder.GetCalls();
    ASSERT_EQ(calls[1].type, PZRecordingDrawSeam::TRANSLATE);
    EXPECT_EQ(calls[1].f[2], 3.0f);
    EXPECT_EQ(calls.back().type, PZRecordingDrawSeam::POP_MATRIX);

    m_recorder.Clear();
    m_font.DrawOriented(&m_context, PZVector(5, 6, 7), PZVector(0, 2, 0), PZVector(0, 0, 3), "I", 1, 0);
    const Call& mult = m_recorder.GetCalls()[1];
    ASSERT_EQ(mult.type, PZRecordingDrawSeam::MULT_MATRIX);
    // OpenGL order: columns are the images of the font's x, y and z axes, then the position.
    const float expected[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(mult.f[i], expected[i], 1e-6f) << i;
}

TEST(PolygonFontGL, YarroTextCoversItsExtentOffScreen)
{
    PZRenderContextWin context;
    if (!context.CreatePBuffer(nullptr, nullptr, 200, 100))
        GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    ASSERT_TRUE(context.MakeCurrent());
    glViewport(0, 0, 200, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 200, 0, 100, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 255, 255);

    PZPolygonFont font;
    ASSERT_TRUE(font.Build());
    PZDrawContext drawContext;
    const float size = 30;
    font.DrawAt(&drawContext, PZVector(10, 40, 0), "Yarro 123", size, 0);
    glFinish();
    std::vector<uint8_t> pixels(200 * 100 * 4);
    glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int left = 200, right = -1, bottom = 100, top = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixels[(size_t(y) * 200 + x) * 4])
                left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y),
                top = std::max(top, y);
    const float width = font.GetTextWidth("Yarro 123", size);
    EXPECT_NEAR(left, 10, 1);
    EXPECT_NEAR(right + 1, 10 + width, 1.5);
    EXPECT_NEAR(top + 1, 40 + font.GetAscent() * size * font.GetUnitScale(), 1.5);
    EXPECT_NEAR(bottom, 40 - 0.0122f * size * font.GetUnitScale(), 1.5);   // the figures' overshoot
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    PZReleaseCurrentRenderContext();
}

}  // namespace
