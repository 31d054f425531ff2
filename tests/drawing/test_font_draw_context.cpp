// Fonts reached through the draw context on off-screen EGL contexts: the ten fonts and the text
// calls, pictures of its fonts and of the lit polygon font against references, and the fonts
// following the draw context when it releases or replaces its render context.
#include "API/render/PZOBitmapFont.h"
#include "API/drawing/PZOPolygonFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"

#include "tests/support/ReferenceImage.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using reference_image::Compare;
using reference_image::MatchesReference;
using reference_image::Picture;
using reference_image::ReadBackRGB;

constexpr int kSize = 128;
const char* const kSample = "Ag 1.5e+03 Wy";

// The box of the lit pixels, in window pixels (empty: left > right).
struct InkBox
{
    int left = kSize, bottom = kSize, right = -1, top = -1;
    bool Empty() const { return right < left; }
};

InkBox Ink(const Picture& picture)
{
    InkBox box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.rgb[(size_t(y) * picture.width + x) * 3] != 0)
            {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y), box.top = std::max(box.top, y);
            }
    return box;
}

class FontDrawContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& context : m_contexts)
        {
            context = std::make_unique<PZRenderContextWin>();
            if (!context->CreatePBuffer(nullptr, nullptr, kSize, kSize))
                GTEST_SKIP() << "no off-screen OpenGL context on this machine";
            context->SetAutoDelete(false);   // the test owns both contexts
        }
        m_draw = std::make_unique<PZDrawContext>();
        m_draw->SetRenderContext(m_contexts[0].get());
        ASSERT_TRUE(m_draw->MakeCurrent());
        Start2D();
    }
    void TearDown() override
    {
        m_draw.reset();   // releases its objects while the contexts still live
        PZReleaseCurrentRenderContext();
    }

    // Pixel coordinates with the origin at the lower left, black background, white text.
    void Start2D()
    {
        m_draw->ApplyDefaultState();
        ASSERT_TRUE(m_draw->SetViewport(0, 0, kSize, kSize, 1));
        ASSERT_TRUE(m_draw->Begin2DDrawing());
        Clear();
    }
    void Clear()
    {
        m_draw->Clear(nullptr);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_draw->SetColor(255, 255, 255);
    }

    std::unique_ptr<PZRenderContextWin> m_contexts[2];
    std::unique_ptr<PZDrawContext> m_draw;
};

TEST_F(FontDrawContext, TheTenFontsHaveTheirSizesAndStylesAndMeasureInTheContext)
{
    const int table[PZDrawContext::kNumFonts][2] = {
        {8, 0}, {8, PZ_BITMAPFONT_ITALIC}, {10, 0}, {10, PZ_BITMAPFONT_BOLD}, {10, PZ_BITMAPFONT_VERTICAL},
        {12, PZ_BITMAPFONT_BOLD}, {12, PZ_BITMAPFONT_BOLD | PZ_BITMAPFONT_ITALIC}, {8, 0}, {8, 0}, {8, 0}};
    for (int i = 0; i < PZDrawContext::kNumFonts; ++i)
    {
        SCOPED_TRACE(i);
        PZBitmapFont* font = m_draw->GetFont(i);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetSize(), table[i][0]);
        EXPECT_EQ(font->GetStyle(), table[i][1]);
        EXPECT_EQ(font->GetRenderContext(), m_contexts[0].get());
        EXPECT_GT(font->GetTextWidth(kSample), 0);
    }
    EXPECT_EQ(m_draw->GetFont(-1), nullptr);
    EXPECT_EQ(m_draw->GetFont(PZDrawContext::kNumFonts), nullptr);
    // Larger and bolder fonts measure wider; the vertical one is one line thick.
    EXPECT_GT(m_draw->GetFont(2)->GetTextWidth(kSample), m_draw->GetFont(0)->GetTextWidth(kSample));
    EXPECT_GT(m_draw->GetFont(3)->GetTextWidth(kSample), m_draw->GetFont(2)->GetTextWidth(kSample));
    PZBitmapFont* vertical = m_draw->GetFont(4);
    EXPECT_EQ(vertical->GetTextWidth(kSample), vertical->GetAscent() + vertical->GetDescent());
    EXPECT_GT(vertical->GetTextHeight(kSample), vertical->GetTextWidth(kSample));

    // An index outside the ten keeps the current font.
    m_draw->SetCurrentFont(3);
    m_draw->SetCurrentFont(10);
    EXPECT_EQ(m_draw->GetCurrentFontIndex(), 3);
}

// DrawText2D and DrawText put the current font's text on the same pixels, inside the box the
// font measures from the raster position.
TEST_F(FontDrawContext, TextCallsDrawTheCurrentFontAtTheRasterPosition)
{
    m_draw->SetCurrentFont(2);
    const int x = 10, y = 60;
    ASSERT_TRUE(m_draw->DrawText2D(float(x), float(y), kSample));
    const Picture flat = ReadBackRGB(kSize, kSize);
    const InkBox ink = Ink(flat);
    ASSERT_FALSE(ink.Empty());
    PZBitmapFont* font = m_draw->GetFont(2);
    const PZIntPair size = font->GetTextSize(kSample);
    EXPECT_GE(ink.left, x - 1);
    EXPECT_LE(ink.right, x + size.first);
    EXPECT_GE(ink.bottom, y - font->GetDescent());
    EXPECT_LE(ink.top, y + font->GetAscent() + font->GetInternalLeading());

    Clear();
    ASSERT_TRUE(m_draw->DrawText(PZVector(float(x), float(y), 0), kSample));
    EXPECT_TRUE(Compare(flat, ReadBackRGB(kSize, kSize)));

    // Drawn again, the glyphs are only called, not made a second time.
    ScopedRecorder record;
    ASSERT_TRUE(m_draw->DrawText2D(float(x), float(y), kSample));
    EXPECT_EQ(record.recorder.Count(PZRecordingDrawSeam::GEN_LISTS), 0);
    EXPECT_EQ(record.recorder.Count(PZRecordingDrawSeam::RASTER_POS), 1);
    EXPECT_EQ(record.recorder.Count(PZRecordingDrawSeam::CALL_LIST), int(std::strlen(kSample)));
}

// Each picture is read back from a margin of 2 pixels around the text box the font measures,
// so that the comparison's allowance of differing pixels stays small against the text.
TEST_F(FontDrawContext, FontsMatchTheirReferencePictures)
{
    const struct
    {
        const char* name;
        int font;
    } cases[] = {{"font0_sample", 0}, {"font3_bold_sample", 3}, {"font4_vertical_sample", 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Clear();
        PZBitmapFont* font = m_draw->GetFont(c.font);
        const PZIntPair size = font->GetTextSize(kSample);
        // The raster position is the baseline's start; a vertical font's baseline runs upwards
        // with the ascent on its left.
        const int x = 2 + (font->IsVertical() ? font->GetAscent() : 0);
        const int y = 2 + (font->IsVertical() ? 0 : font->GetDescent());
        m_draw->SetCurrentFont(c.font);
        ASSERT_TRUE(m_draw->DrawText2D(float(x), float(y), kSample));
        EXPECT_TRUE(MatchesReference(c.name, size.first + 4, size.second + 4, "drawing"));
    }
}

// The polygon font turned away from the viewer and lit from the side: the shading shows that
// the glyphs' normal survives the font's scaling (normalising on), and the draw context's
// normalising switch is left as it was.
TEST_F(FontDrawContext, LitPolygonFontMatchesItsReferencePicture)
{
    ASSERT_TRUE(m_draw->End2DDrawing());
    const float rect[4] = {0, 0, kSize, kSize};
    ASSERT_TRUE(m_draw->SetProjection(-200, 200, false, rect, 1));
    m_draw->EnableDepthTest(false);
    m_draw->EnableLighting(true);
    m_draw->EnableNormalize(false);
    glEnable(GL_LIGHT0);
    const float light[4] = {-0.6f, 0.5f, 1.0f, 0.0f};   // directional, from the upper left
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    const float diffuse[4] = {0.95f, 0.75f, 0.3f, 1.0f};
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);

    PZPolygonFont font;
    ASSERT_TRUE(font.Build());
    const char* text = "Yarro 123";
    const float size = 24;
    const float turn = 30.0f * 3.14159265f / 180.0f;   // about the vertical axis
    const float descent = font.GetDescent() * font.GetUnitScale() * size;
    font.DrawOriented(m_draw.get(), PZVector(2, 2 + descent, 0), PZVector(std::cos(turn), 0, -std::sin(turn)),
                      PZVector(0, 1, 0), text, size, 0);
    EXPECT_FALSE(m_draw->IsNormalizeEnabled());
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    const int width = int(std::ceil(font.GetTextWidth(text, size) * std::cos(turn))) + 4;
    const int height = int(std::ceil(font.GetLineHeight(size))) + 4;
    EXPECT_TRUE(MatchesReference("polygon_font_lit", width, height, "drawing"));
    glDisable(GL_LIGHT0);
}

TEST_F(FontDrawContext, NothingIsDrawnWithoutACurrentContext)
{
    PZReleaseCurrentRenderContext();   // attached, not current
    ScopedRecorder record;
    EXPECT_FALSE(m_draw->DrawText2D(10, 10, kSample));
    EXPECT_FALSE(m_draw->DrawText(PZVector(10, 10, 0), kSample));
    for (int i = 0; i < PZDrawContext::kNumFonts; ++i)
        EXPECT_EQ(m_draw->GetFont(i)->GetTextWidth(kSample), 0) << i;
    EXPECT_TRUE(record.recorder.GetCalls().empty());

    ASSERT_TRUE(m_draw->MakeCurrent());
    EXPECT_EQ(m_draw->ReleaseRenderContext(), m_contexts[0].get());   // detached
    EXPECT_EQ(PZGetCurrentRenderContext(), m_contexts[0].get());
    record.recorder.Clear();
    EXPECT_FALSE(m_draw->DrawText2D(10, 10, kSample));
    for (int i = 0; i < PZDrawContext::kNumFonts; ++i)
    {
        EXPECT_EQ(m_draw->GetFont(i)->GetRenderContext(), nullptr) << i;
        EXPECT_EQ(m_draw->GetFont(i)->GetTextWidth(kSample), 0) << i;
    }
    EXPECT_TRUE(record.recorder.GetCalls().empty());
}

// Replacing the render context deletes the glyph lists in the old context and the fonts make
// them again in the new one on their next use.
TEST_F(FontDrawContext, ReattachingTheRenderContextRebuildsTheFonts)
{
    ASSERT_TRUE(m_draw->DrawText2D(10, 60, "Ab"));
    const int oldList = m_draw->GetFont(0)->GetGlyph(U'A').displayList;
    ASSERT_GT(oldList, 0);
    ASSERT_TRUE(glIsList(GLuint(oldList)));

    EXPECT_EQ(m_draw->SetRenderContext(m_contexts[1].get()), m_contexts[0].get());
    EXPECT_EQ(PZGetCurrentRenderContext(), m_contexts[0].get());   // the current one stays current
    EXPECT_FALSE(glIsList(GLuint(oldList)));
    for (int i = 0; i < PZDrawContext::kNumFonts; ++i)
    {
        EXPECT_EQ(m_draw->GetFont(i)->GetRenderContext(), m_contexts[1].get()) << i;
        EXPECT_TRUE(m_draw->GetFont(i)->NeedsRebuild()) << i;
    }

    // The old context is not the draw context's any more: text asked for there draws nothing.
    Clear();
    EXPECT_FALSE(m_draw->DrawText2D(10, 60, "Ab"));
    EXPECT_TRUE(Ink(ReadBackRGB(kSize, kSize)).Empty());

    ASSERT_TRUE(m_draw->MakeCurrent());
    Start2D();
    ASSERT_TRUE(m_draw->DrawText2D(10, 60, "Ab"));
    EXPECT_FALSE(m_draw->GetFont(0)->NeedsRebuild());
    const int newList = m_draw->GetFont(0)->GetGlyph(U'A').displayList;
    ASSERT_GT(newList, 0);
    EXPECT_TRUE(glIsList(GLuint(newList)));
    EXPECT_FALSE(Ink(ReadBackRGB(kSize, kSize)).Empty());
}

}  // namespace
