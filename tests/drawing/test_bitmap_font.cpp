// Bitmap fonts drawn into an off-screen EGL context: where the text lands (pixels read back),
// how it is measured, fitted and aligned (expectations from the font's own metrics), and that
// nothing is made or drawn without a current context.
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSize = 200;

// The box of the pixels that differ from the background, in window pixels (empty: left > right).
struct InkBox
{
    int left = kSize, bottom = kSize, right = -1, top = -1;
    bool Empty() const { return right < left; }
    double CentreX() const { return (left + right + 1) / 2.0; }
    double CentreY() const { return (bottom + top + 1) / 2.0; }
};

class BitmapFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_context.CreatePBuffer(nullptr, nullptr, kSize, kSize))
            GTEST_SKIP() << "no off-screen OpenGL context on this machine";
        ASSERT_TRUE(m_context.MakeCurrent());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Clear(0);
        m_font.SetRenderContext(&m_context);
    }
    void TearDown() override
    {
        m_font.ReleaseRenderContext();
        PZReleaseCurrentRenderContext();
    }

    void Clear(float level)
    {
        glClearColor(level, level, level, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(255, 255, 255);
    }
    // The ink against a background of the given grey level.
    InkBox Ink(uint8_t background = 0)
    {
        glFinish();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        InkBox box;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (pixels[(size_t(y) * kSize + x) * 4] != background)
                {
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                    box.bottom = std::min(box.bottom, y), box.top = std::max(box.top, y);
                }
        return box;
    }
    // Draws the text aligned at (50, 50) and checks where the raster position went.
    void ExpectRasterAt(const PZString& text, int h, int v, const PZFloatPair* scale, float x, float y)
    {
        ScopedRecorder record;
        ASSERT_TRUE(m_font.DrawTextAligned(50, 50, text, h, v, -1, scale));
        const auto* raster = record.Last(PZRecordingDrawSeam::RASTER_POS);
        ASSERT_NE(raster, nullptr);
        EXPECT_FLOAT_EQ(raster->f[0], x) << h << "," << v;
        EXPECT_FLOAT_EQ(raster->f[1], y) << h << "," << v;
    }
    uint8_t PixelAt(int x, int y)
    {
        uint8_t pixel[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }

    PZRenderContextWin m_context;
    PZBitmapFont m_font{10, 0};
};

TEST_F(BitmapFontTest, DrawnPixelsLieInsideTheMeasuredBox)
{
    const struct
    {
        int size, style;
    } cases[] = {{8, 0}, {10, 0}, {10, PZ_BITMAPFONT_BOLD}, {12, PZ_BITMAPFONT_ITALIC},
                 {12, PZ_BITMAPFONT_UNDERLINE}, {24, PZ_BITMAPFONT_BOLD | PZ_BITMAPFONT_ITALIC}};
    const PZString text = "Ag 1.5e+03 Wy";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " " << std::hex << c.style);
        ASSERT_TRUE(m_font.SetSize(c.size));
        m_font.SetStyle(c.style);
        Clear(0);
        m_font.DrawText(10, 100, text);
        const InkBox ink = Ink();
        ASSERT_FALSE(ink.Empty());
        const PZIntPair size = m_font.GetTextSize(text);
        EXPECT_EQ(size.second, m_font.GetAscent() + m_font.GetDescent());
        // Slanted letters may lean a pixel or two past their advance; accents and the cell's
        // leading may rise above the ascent.
        EXPECT_GE(ink.left, 10 - 2);
        EXPECT_LE(ink.right, 10 + size.first + 2);
        EXPECT_GE(ink.bottom, 100 - m_font.GetDescent());
        EXPECT_LE(ink.top, 100 + m_font.GetAscent() + m_font.GetInternalLeading());
        EXPECT_GT(ink.right - ink.left, size.first / 2);
        if (c.style & PZ_BITMAPFONT_UNDERLINE)
        {
            EXPECT_LT(ink.bottom, 100) << "the underline lies below the baseline";
        }
    }
}

TEST_F(BitmapFontTest, MetricsFollowTheSizeAndAStyleChangeRebuilds)
{
    const int ascent8 = (m_font.SetSize(8), m_font.GetAscent());
    EXPECT_FALSE(m_font.NeedsRebuild());
    EXPECT_TRUE(m_font.SetSize(24));
    EXPECT_TRUE(m_font.NeedsRebuild());
    const int ascent24 = m_font.GetAscent();
    EXPECT_GT(ascent24, 2 * ascent8);
    EXPECT_GT(m_font.GetMaxCharWidth(), 0);

    const int plain = m_font.GetTextWidth("Wide Words");
    m_font.SetStyle(PZ_BITMAPFONT_BOLD);
    EXPECT_TRUE(m_font.NeedsRebuild());
    EXPECT_GT(m_font.GetTextWidth("Wide Words"), plain);
    m_font.SetStyle(PZ_BITMAPFONT_BOLD);   // the same value keeps the glyphs
    EXPECT_FALSE(m_font.NeedsRebuild());
}

TEST_F(BitmapFontTest, SizesOutsideOneTo240AreRefused)
{
    // Large images ask for sizes up to 240.
    for (int size : {1, 100, 101, 240})
        EXPECT_TRUE(m_font.SetSize(size)) << size;
    EXPECT_EQ(m_font.GetSize(), 240);
    for (int size : {0, -3, 241, 1000})
        EXPECT_FALSE(m_font.SetSize(size)) << size;
    EXPECT_EQ(m_font.GetSize(), 240);
    EXPECT_GT(m_font.GetAscent(), 100);
}

TEST_F(BitmapFontTest, HorizontalAlignmentCodesPlaceTheRasterPosition)
{
    const PZString text = "Hg";
    const int width = m_font.GetTextWidth(text);
    const int ascent = m_font.GetAscent();
    const int descent = m_font.GetDescent();
    const PZFloatPair scale(2.0f, 3.0f);
    const struct
    {
        int h, v;
        float x, y;
    } cases[] = {
        {1, 1, 50, 50 - ascent * 3.0f},        {2, 2, 50 - width * 2.0f / 2, 50 - ascent * 3.0f / 2},
        {3, 3, 50 - width * 2.0f, 50},         {1, 4, 50, 50 + descent * 3.0f},
    };
    for (const auto& c : cases)
        ExpectRasterAt(text, c.h, c.v, &scale, c.x, c.y);
}

TEST_F(BitmapFontTest, CentredTextSitsOnThePoint)
{
    m_font.SetSize(12);
    ASSERT_TRUE(m_font.DrawTextAligned(100, 100, "HHHH", 2, 2));
    const InkBox ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.CentreX(), 100, 1.5);
    EXPECT_NEAR(ink.CentreY(), 100, 1.5);
}

TEST_F(BitmapFontTest, KeepInsideMovesTheTextBackIntoTheWindow)
{
    const PZString text = "Wider than five";
    ASSERT_GT(m_font.GetTextWidth(text), 5);
    {
        ScopedRecorder record;
        m_font.DrawTextAligned(5, 50, text, 3, 3, -1, nullptr, true);
        EXPECT_FLOAT_EQ(record.Last(PZRecordingDrawSeam::RASTER_POS)->f[0], 1.0f);
        // A position given outside stays outside.
        m_font.DrawTextAligned(-5, 50, text, 3, 3, -1, nullptr, true);
        EXPECT_LT(record.Last(PZRecordingDrawSeam::RASTER_POS)->f[0], -5.0f);
    }
    m_font.DrawTextAligned(5, 50, text, 3, 3, -1, nullptr, true);
    const InkBox ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 1);
    EXPECT_GT(ink.right, m_font.GetTextWidth(text) / 2);
}

TEST_F(BitmapFontTest, VerticalFontMeasuresAcrossAndAlongTheTurnedLine)
{
    m_font.SetStyle(PZ_BITMAPFONT_VERTICAL);
    ASSERT_TRUE(m_font.IsVertical());
    const int thickness = m_font.GetAscent() + m_font.GetDescent();
    EXPECT_EQ(m_font.GetTextWidth("i"), thickness);
    EXPECT_EQ(m_font.GetTextWidth("WWWW WWWW"), thickness);
    const int jAdvance = m_font.GetGlyph(U'j').height;
    EXPECT_EQ(m_font.GetTextHeight(" "), jAdvance);
    EXPECT_EQ(m_font.GetTextHeight("ab"), m_font.GetGlyph(U'a').height + m_font.GetGlyph(U'b').height);

    // A space advances like 'j' and shows nothing: one clear pixel, which OpenGL compiles
    // (it refuses a 0 x 0 bitmap in a list).
    while (glGetError() != GL_NO_ERROR)
    {
    }
    m_font.DrawString(" ");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ScopedRecorder record;
    m_font.ReleaseGlyphs();
    m_font.DrawString(" ");
    const auto* bitmap = record.Last(PZRecordingDrawSeam::BITMAP);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->args[0], 1);
    EXPECT_EQ(bitmap->args[1], 1);
    EXPECT_FLOAT_EQ(bitmap->f[3], float(jAdvance));
    EXPECT_FLOAT_EQ(bitmap->f[2], 0.0f);
}

TEST_F(BitmapFontTest, VerticalAlignmentCodesPlaceTheRasterPosition)
{
    m_font.SetStyle(PZ_BITMAPFONT_VERTICAL);
    const PZString text = "Yarro";
    const float ascent = float(m_font.GetAscent());
    const float descent = float(m_font.GetDescent());
    const float height = float(m_font.GetTextHeight(text));
    const struct
    {
        int h, v;
        float x, y;
    } cases[] = {{1, 1, 50 + ascent, 50 - height}, {2, 2, 50 + ascent / 2, 50 - height / 2},
                 {3, 3, 50 - descent, 50},         {3, 4, 50 - descent, 50}};
    for (const auto& c : cases)
        ExpectRasterAt(text, c.h, c.v, nullptr, c.x, c.y);
}

TEST_F(BitmapFontTest, VerticalTextAlignedLeftAndCentredHasItsLeftEdgeAtXAndMiddleAtY)
{
    m_font.SetSize(12);
    m_font.SetStyle(PZ_BITMAPFONT_VERTICAL);
    ASSERT_TRUE(m_font.DrawTextAligned(60, 100, "HHHHH", 1, 2));
    const InkBox ink = Ink();
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.left, 60, 2);
    EXPECT_NEAR(ink.CentreY(), 100, 2);
    // The turned line is no thicker than the font's line and reads upwards.
    EXPECT_LE(ink.right - ink.left + 1, m_font.GetTextWidth("HHHHH"));
    EXPECT_GT(ink.top - ink.bottom, 3 * (ink.right - ink.left));
}

TEST_F(BitmapFontTest, FittingCountsWholeCharacters)
{
    const PZString text = "Größe über alles";   // multi-byte characters on both sides of the cut
    auto widthOf = [&](const char* prefix) { return m_font.GetTextWidth(prefix); };
    const struct
    {
        int maxLength;
        bool words;
        int count;
        const char* fitted;
    } cases[] = {
        {widthOf("Größe üb"), false, 8, "Größe üb"},
        {widthOf("Größe üb"), true, 6, "Größe "},
        {widthOf("Größe üb") + widthOf("e") - 1, false, 8, "Größe üb"},
        {widthOf("Gr") - 1, true, 1, "G"},   // no space passed yet: cut after the last character
        {widthOf(~text), true, 16, "Größe über alles"},
        {widthOf("G") - 1, false, 0, ""},
    };
    for (const auto& c : cases)
    {
        PZString fitted;
        EXPECT_EQ(m_font.FitText(text, c.maxLength, c.words, &fitted), c.count) << c.maxLength << " " << c.words;
        EXPECT_STREQ(~fitted, c.fitted);
    }
    // A space at the very start is no word break.
    PZString fitted;
    EXPECT_EQ(m_font.FitText(" Wunderbar", widthOf(" Wun"), true, &fitted), 4);

    ScopedRecorder record;
    EXPECT_FALSE(m_font.DrawTextFitted(10, 10, text, widthOf("G") - 1, false));
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::CALL_LIST), 0);
    EXPECT_TRUE(m_font.DrawTextFitted(10, 10, text, widthOf("Größe üb"), true));
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::CALL_LIST), 6);
    // Aligned drawing cuts without word break, and draws nothing when nothing fits.
    record.recorder.Clear();
    EXPECT_TRUE(m_font.DrawTextAligned(10, 10, text, 1, 3, widthOf("Größe üb")));
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::CALL_LIST), 8);
    EXPECT_FALSE(m_font.DrawTextAligned(10, 10, text, 1, 3, 0));
}

TEST_F(BitmapFontTest, NothingIsMadeOrDrawnWithoutACurrentContext)
{
    PZBitmapFont font(10, 0);
    font.SetRenderContext(&m_context);
    PZReleaseCurrentRenderContext();
    ScopedRecorder record;
    EXPECT_EQ(font.GetTextWidth("Text"), 0);
    EXPECT_EQ(font.GetAscent(), 0);
    EXPECT_EQ(font.FitText("Text", 100, false), 0);
    EXPECT_EQ(font.GetTextSize("Text"), PZIntPair(0, 0));
    font.DrawText(10, 10, "Text");
    EXPECT_FALSE(font.DrawTextAligned(10, 10, "Text", 2, 2, -1, nullptr, true, true));
    EXPECT_EQ(font.GetGlyph(U'T').displayList, -1);
    EXPECT_TRUE(record.recorder.GetCalls().empty());

    PZBitmapFont orphan(10, 0);   // no context at all
    orphan.DrawText(10, 10, "Text");
    EXPECT_EQ(orphan.GetTextWidth("Text"), 0);
    EXPECT_TRUE(record.recorder.GetCalls().empty());
}

TEST_F(BitmapFontTest, GlyphsAreMadeOnceAndRemadeAfterARelease)
{
    ScopedRecorder record;
    record.recorder.SetInteger(GL_UNPACK_ALIGNMENT, 1);
    m_font.DrawString("abca");
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::GEN_LISTS), 3);
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::CALL_LIST), 4);
    // Glyphs are compiled with rows padded to 4 bytes; the caller's alignment comes back.
    const auto* store = record.Last(PZRecordingDrawSeam::PIXEL_STORE);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->args[1], 1);

    record.recorder.Clear();
    m_font.DrawString("ab");
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::GEN_LISTS), 0);

    m_font.ReleaseGlyphs();
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::DELETE_LISTS), 3);
    EXPECT_FALSE(m_font.NeedsRebuild());
    m_font.DrawString("ab");
    EXPECT_EQ(record.Count(PZRecordingDrawSeam::GEN_LISTS), 2);
}

TEST_F(BitmapFontTest, ReleasingTheContextRestoresTheCurrentOneAndTheFontRebuilds)
{
    PZRenderContextWin other;
    ASSERT_TRUE(other.CreatePBuffer(nullptr, nullptr, 8, 8));   // leaves nothing current
    ASSERT_TRUE(m_context.MakeCurrent());
    m_font.DrawText(10, 100, "Abc");
    ASSERT_TRUE(other.MakeCurrent());
    {
        ScopedRecorder record;
        EXPECT_EQ(m_font.SetRenderContext(nullptr), &m_context);
        EXPECT_EQ(record.Count(PZRecordingDrawSeam::DELETE_LISTS), 3);   // deleted in the font's context
    }
    EXPECT_TRUE(other.IsCurrent());
    EXPECT_EQ(m_font.GetRenderContext(), nullptr);
    EXPECT_TRUE(m_font.NeedsRebuild());

    // With nothing current before, nothing is current after.
    m_font.SetRenderContext(&m_context);
    PZReleaseCurrentRenderContext();
    m_font.ReleaseRenderContext();
    EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);

    ASSERT_TRUE(m_context.MakeCurrent());
    m_font.SetRenderContext(&m_context);
    Clear(0);
    m_font.DrawText(10, 100, "Abc");
    EXPECT_FALSE(Ink().Empty());
}

TEST_F(BitmapFontTest, AutomaticContrastDrawsBlackOverWhiteAndWhiteOverBlack)
{
    m_font.SetSize(20);
    const struct
    {
        float background;
        uint8_t backgroundByte;
    } cases[] = {{1.0f, 255}, {0.0f, 0}};
    for (const auto& c : cases)
    {
        Clear(c.background);
        glColor3ub(128, 128, 128);
        ASSERT_TRUE(m_font.DrawTextAligned(100, 100, "MMM", 2, 2, -1, nullptr, false, true));
        const InkBox ink = Ink(c.backgroundByte);
        ASSERT_FALSE(ink.Empty());
        // Some ink pixel is the opposite extreme of the background.
        bool opposite = false;
        for (int y = ink.bottom; y <= ink.top && !opposite; ++y)
            for (int x = ink.left; x <= ink.right && !opposite; ++x)
                opposite = PixelAt(x, y) == 255 - c.backgroundByte;
        EXPECT_TRUE(opposite) << "background " << int(c.backgroundByte);
    }
}

TEST_F(BitmapFontTest, CodesAbove127LandOnLaterPages)
{
    m_font.DrawString("Az");
    EXPECT_TRUE(m_font.HasPage(0));
    EXPECT_FALSE(m_font.HasPage(1));
    m_font.DrawString("é€");   // U+00E9 on page 1, U+20AC on page 65
    EXPECT_TRUE(m_font.HasPage(1));
    EXPECT_TRUE(m_font.HasPage(0x20AC / 128));
    EXPECT_FALSE(m_font.HasPage(2));
    EXPECT_GT(m_font.GetGlyph(U'€').displayList, 0);

    // A malformed sequence draws the replacement character, and measures as it.
    EXPECT_EQ(m_font.GetTextWidth("\xff"), m_font.GetTextWidth("\xef\xbf\xbd"));
    EXPECT_TRUE(m_font.HasPage(0xFFFD / 128));
    EXPECT_GT(m_font.GetTextWidth("\xff"), 0);
    // A character the face lacks measures 0 and draws nothing.
    EXPECT_EQ(m_font.GetGlyph(U'\n').displayList, -2);
    EXPECT_EQ(m_font.GetTextWidth("\n"), 0);
}

}  // namespace
