// Drawing of colour legends: tick sets, texts, boxes and filter marks through the recorder (with
// a real context current, so that the fonts draw), and pictures against references.
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"

#include "tests/drawing/gl_drawing_support.h"
#include "tests/support/ReferenceImage.h"

#include <algorithm>
#include <cmath>

namespace {

using drawing_support::DrawnText;

using drawing_support::Strings;
using drawing_support::TextsDrawn;
using Seam = PZRecordingDrawSeam;

constexpr int kWidth = 200, kHeight = 260;
// The bar of the recorder tests: x 10..50, y 10..210, texts on the right.
constexpr float kX = 10, kY = 10, kW = 40, kH = 200;

// The y of every tick line: the short horizontal lines right of the bar (x 50 to 60).
std::vector<float> TickYs(const Seam& seam)
{
    std::vector<float> ys;
    const auto& calls = seam.GetCalls();
    for (size_t i = 0; i + 2 < calls.size(); ++i)
        if (calls[i].type == Seam::BEGIN && calls[i].mode == GL_LINES && calls[i + 1].type == Seam::VERTEX &&
            calls[i + 1].v[0] == kX + kW && calls[i + 2].v[0] == kX + kW + kW / 4)
            ys.push_back(calls[i + 1].v[1]);
    return ys;
}

std::vector<float> Values(const std::vector<float>& ys, float min, float max)
{
    std::vector<float> values;
    for (float y : ys)
        values.push_back(std::round((min + (y - kY) / kH * (max - min)) * 1000.0f) / 1000.0f);
    return values;
}

// The rectangle of the bar's outline (the last line loop drawn).
PZRect OutlineOf(const Seam& seam)
{
    const auto& calls = seam.GetCalls();
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].type == Seam::BEGIN && calls[i].mode == GL_LINE_LOOP)
            return PZRect(calls[i + 1].v[0], calls[i + 1].v[1], calls[i + 3].v[0], calls[i + 3].v[1]);
    return PZRect();
}

std::vector<PZRect> Rects(const Seam& seam)
{
    std::vector<PZRect> rects;
    for (const auto& call : seam.GetCalls())
        if (call.type == Seam::RECT)
            rects.emplace_back(float(call.d[0]), float(call.d[1]), float(call.d[2]), float(call.d[3]));
    return rects;
}

class LegendDrawing : public drawing_support::OffscreenDrawing
{
protected:
    LegendDrawing() : OffscreenDrawing(kWidth, kHeight) {}

    void SetUp() override
    {
        OffscreenDrawing::SetUp();
        if (IsSkipped())
            return;
        m_draw->SetNumberFormat("%g");
    }

    // Draws the legend at the recorder bar with the recorder installed; the texts drawn.
    std::vector<DrawnText> DrawRecorded(PZColorLegend& legend, const PZScalarSettings* settings = nullptr)
    {
        m_recorded.reset();   // the previous recorder puts the OpenGL seam back first
        m_recorded = std::make_unique<ScopedRecorder>();
        m_draw->ResetStateCache(true);
        EXPECT_TRUE(legend.DrawAt(m_draw.get(), kX, kY, kW, kH, settings, PZColorByte(255, 255, 255), true));
        return TextsDrawn(m_recorded->recorder, m_draw->GetFont(0));
    }
    const Seam& Recorded() const { return m_recorded->recorder; }

    static void Interpolated(PZColorLegend& legend, float min, float max)
    {
        legend.SetTexturedFringes(false);
        legend.SetDrawAboveBelowColors(0);
        legend.SetRange(PZFloatRange(min, max), true);
        ASSERT_TRUE(legend.Update());
    }

    void TearDown() override
    {
        m_recorded.reset();
        OffscreenDrawing::TearDown();
    }

    std::unique_ptr<ScopedRecorder> m_recorded;
};

TEST_F(LegendDrawing, InterpolatedTickSetsAndTheirTexts)
{
    struct Case
    {
        float min, max;
        std::vector<float> ticks;            // in drawing order, the two ends last
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        // The text of 0 is skipped: it would sit on the bottom text.
        {0, 100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 100},
         {"10 ", "20 ", "30 ", "40 ", "50 ", "60 ", "70 ", "80 ", "90 ", "0 ", "100 "}},
        // Upwards from zero, then downwards, then the ends.
        {-3, 7, {0, 1, 2, 3, 4, 5, 6, -2, -1, -3, 7},
         {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "-2 ", "-1 ", "-3 ", "7 "}},
        // Both ends positive: starts one step above the first multiple.
        {0.5f, 4.5f, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 0.5f, 4.5f}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.min);
        PZColorLegend legend;
        Interpolated(legend, c.min, c.max);
        legend.SetMinTickMarkTextDist(5);
        const std::vector<DrawnText> texts = DrawRecorded(legend);
        EXPECT_EQ(Values(TickYs(Recorded()), c.min, c.max), c.ticks);
        if (!c.texts.empty())
        {
            EXPECT_EQ(Strings(texts), c.texts);
        }
    }
}

TEST_F(LegendDrawing, TickCountIsBoundedByThePixelsOfTheBar)
{
    PZColorLegend legend;
    Interpolated(legend, 0, 1);
    legend.SetMaxNumTickMarks(2147483647);
    DrawRecorded(legend);
    const std::vector<float> ys = TickYs(Recorded());
    EXPECT_GT(ys.size(), 10u);
    EXPECT_LE(ys.size(), size_t(kH) + 2);

    // Sizes and ranges from files that are not numbers or not finite draw at most the ends.
    const float nan = std::nanf("");
    ScopedRecorder recorded;
    EXPECT_TRUE(legend.DrawAt(m_draw.get(), kX, kY, kW, nan, nullptr, PZColorByte(0, 0, 0), true));
    PZColorLegend huge;
    Interpolated(huge, -3e38f, 3e38f);
    huge.SetMaxNumTickMarks(2147483647);
    EXPECT_TRUE(huge.DrawAt(m_draw.get(), kX, kY, kW, 1e30f, nullptr, PZColorByte(0, 0, 0), true));
    EXPECT_LE(recorded.recorder.Count(Seam::BEGIN), 40);
}

TEST_F(LegendDrawing, ValueTextsUseTheCheckedNumberFormatAndShowZeroAsZero)
{
    PZColorLegend legend;
    PZString text;
    const struct
    {
        const char* format;
        float value;
        const char* expected;
    } cases[] = {
        {"%g", 5e-31f, "0 "},      {"%.2f", 5e-31f, "0.00 "}, {"%.1f", 2.25f, "2.2 "},
        {"%s", 1.5f, "1.5 "},      {"%n", 1.5f, "1.5 "},      {"%d %d", 1.5f, "1.5 "},
        {"%%", 1.5f, "1.5 "},      {"%g%%", 1.5f, "1.5% "},
    };
    for (const auto& c : cases)
    {
        m_draw->SetNumberFormat(c.format);
        legend.FormatValue(text, m_draw.get(), c.value, "");
        EXPECT_STREQ(~text, c.expected) << c.format;
    }
    // The drawn value is scaled first.
    m_draw->SetNumberFormat("%g");
    legend.SetScaling(1.0f, -2.0f);
    legend.FormatValue(text, m_draw.get(), 0.5f, "MPa");
    EXPECT_STREQ(~text, "0 MPa");
}

TEST_F(LegendDrawing, SetsLegendDrawsAtMostItsDrawLevelsAndNamesTheCount)
{
    PZColorLegend legend;
    legend.SetLegendType(1);
    ASSERT_TRUE(legend.SetLegendMode(0));
    ASSERT_TRUE(legend.SetNumLevels(40, true));
    for (int i = 0; i < 40; ++i)
    {
        legend.GetLevel(i)->levelID = 100 + i;
        if (i % 2 == 0)
            legend.GetLevel(i)->name.Format("Set %d", i);
    }
    ASSERT_TRUE(legend.Update());
    const std::vector<std::string> texts = Strings(DrawRecorded(legend));
    int quadVertices = 0;
    const auto& calls = Recorded().GetCalls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].type == Seam::BEGIN && calls[i].mode == GL_QUADS)
            for (size_t k = i + 1; k < calls.size() && calls[k].type != Seam::END; ++k)
                quadVertices += calls[k].type == Seam::VERTEX;
    EXPECT_EQ(quadVertices, 25 * 4);
    ASSERT_EQ(texts.size(), 25u);
    EXPECT_EQ(texts[0], "Set 0");
    EXPECT_EQ(texts[1], "101");
    EXPECT_EQ(texts[24], "... #40");
    EXPECT_FALSE(legend.IsAboveBelowDrawn()) << "sets legends have no extra boxes";
}

TEST_F(LegendDrawing, DescriptionLowersTheTopByItsLines)
{
    const float step = float(m_draw->GetFont(0)->GetTextHeight("X") + 3);
    const struct
    {
        const char* description;
        int lines;
    } cases[] = {{"", 0}, {"  ", 0}, {"Stress", 1}, {"Stress\nMPa", 2}};
    for (const auto& c : cases)
    {
        PZColorLegend legend;
        Interpolated(legend, 0, 1);
        legend.SetDescription(c.description);
        const std::vector<std::string> texts = Strings(DrawRecorded(legend));
        EXPECT_FLOAT_EQ(OutlineOf(Recorded()).maxY, kY + kH - float(c.lines) * step) << c.description;
        if (c.lines == 2)
        {
            EXPECT_EQ(texts[0], "Stress");
            EXPECT_EQ(texts[1], "MPa");
        }
    }
}

TEST_F(LegendDrawing, LevelsModeHeightsAndSkippedTexts)
{
    // Logarithmic levels are equally high, whatever their value ranges.
    PZColorLegend legend;
    ASSERT_TRUE(legend.SetLegendMode(0));
    legend.SetTexturedFringes(false);
    legend.SetDrawAboveBelowColors(0);
    ASSERT_TRUE(legend.SetLogarithmicMode(true, true));
    legend.SetRange(PZFloatRange(1, 1000), true);
    ASSERT_TRUE(legend.SetNumLevels(3, true));
    ASSERT_TRUE(legend.Update());
    DrawRecorded(legend);
    std::vector<float> ys = TickYs(Recorded());
    ASSERT_EQ(ys.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ys[size_t(i)], kY + kH * float(i) / 3, 1e-3f);

    // Ten levels 20 pixels apart: with a least distance of 25 every other text is left out, and
    // the last level's text is drawn even this close to the top.
    PZColorLegend close;
    ASSERT_TRUE(close.SetLegendMode(0));
    close.SetTexturedFringes(false);
    close.SetDrawAboveBelowColors(0);
    close.SetRange(PZFloatRange(0, 10), true);
    ASSERT_TRUE(close.SetNumLevels(10, true));
    close.SetMinTickMarkTextDist(25);
    ASSERT_TRUE(close.Update());
    EXPECT_EQ(Strings(DrawRecorded(close)),
              (std::vector<std::string>{"0 ", "2 ", "4 ", "6 ", "8 ", "10 "}));
    close.SetShowLevelLetters(true);
    EXPECT_EQ(Strings(DrawRecorded(close))[1], "B : 2 ");
}

TEST_F(LegendDrawing, AutomaticAboveAndBelowBoxesCompareWithinThreePerChannel)
{
    PZColorLegend legend;
    legend.SetTexturedFringes(false);
    ASSERT_TRUE(legend.Update());
    PZColorByte lowest, highest;
    legend.GetColorOfIndex(3, &lowest);
    legend.GetColorOfIndex(legend.GetNumLevelColors() + 2, &highest);
    const auto shifted = [](PZColorByte c, int by) {
        c.green = PZubyte(c.green < 128 ? c.green + by : c.green - by);
        return c;
    };
    legend.SetDrawAboveBelowColors(2);
    legend.SetBelowColor(shifted(lowest, 3), 255);
    legend.SetAboveColor(shifted(highest, 2), 255);
    ASSERT_TRUE(legend.Update());
    EXPECT_FALSE(legend.IsAboveBelowDrawn());
    legend.SetBelowColor(shifted(lowest, 4), 255);
    EXPECT_TRUE(legend.IsAboveBelowDrawn());
    legend.SetDrawAboveBelowColors(0);
    EXPECT_FALSE(legend.IsAboveBelowDrawn());
    legend.SetDrawAboveBelowColors(1);
    legend.SetBelowColor(lowest, 255);
    EXPECT_TRUE(legend.IsAboveBelowDrawn());

    // Drawn: the boxes take 20 pixels at each end, captions beside them.
    legend.SetAboveColorText("High");
    legend.SetBelowColorText("Low");
    ASSERT_TRUE(legend.Update());
    const std::vector<std::string> texts = Strings(DrawRecorded(legend));
    const PZRect bar = OutlineOf(Recorded());
    EXPECT_FLOAT_EQ(bar.minY, kY + 20);
    EXPECT_FLOAT_EQ(bar.maxY, kY + kH - 20);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "High"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Low"), texts.end());
}

// Texts that share a column never lie over each other: a bar too short for its level texts (a
// small view), a large font, and a legend on the right edge whose captions go to the left.
TEST_F(LegendDrawing, TextsDoNotOverprintInShortBarsOrLargeFonts)
{
    struct Case
    {
        const char* what;
        float height;
        int fontSize;
        bool textsRight;
        bool describe;
    };
    const Case cases[] = {
        {"short bar", 100, 8, true, true},
        {"very short bar", 45, 8, true, false},
        {"large font", 220, 24, true, true},
        {"right edge", 200, 8, false, true},
    };
    for (const Case& c : cases)
    {
        PZColorLegend legend;
        ASSERT_TRUE(legend.SetLegendMode(0));
        legend.SetTexturedFringes(false);
        legend.SetDrawAboveBelowColors(1);
        legend.SetAboveColorText("Above");
        legend.SetBelowColorText("Below");
        legend.SetDescription(PZString("Contours"));
        legend.SetRange(PZFloatRange(-0.415104f, 1.99749f), true);
        ASSERT_TRUE(legend.SetNumLevels(12, true));
        ASSERT_TRUE(legend.Update());
        PZBitmapFont* font = m_draw->GetFont(0);
        font->SetSize(c.fontSize);
        m_recorded.reset();
        m_recorded = std::make_unique<ScopedRecorder>();
        m_draw->ResetStateCache(true);
        const float x = c.textsRight ? kX : float(kWidth) - 10 - kW;
        ASSERT_TRUE(legend.DrawAt(m_draw.get(), x, kY, kW, c.height, nullptr, PZColorByte(255, 255, 255),
                                  c.textsRight));
        const std::vector<DrawnText> texts = TextsDrawn(m_recorded->recorder, font);
        const float height = float(font->GetTextHeight(PZString("X")));
        std::vector<std::string> values;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const float left = texts[i].x, right = left + float(font->GetTextWidth(PZString(texts[i].text.c_str())));
            EXPECT_GE(left, 0.0f) << c.what << ": " << texts[i].text;
            if (!c.textsRight)
            {
                EXPECT_LE(right, float(kWidth)) << c.what << ": " << texts[i].text;
            }
            if (texts[i].text != "Above " && texts[i].text != "Below " && texts[i].text != "Contours")
                values.push_back(texts[i].text);
            for (size_t j = 0; j < i; ++j)
            {
                const float otherLeft = texts[j].x;
                const float otherRight = otherLeft + float(font->GetTextWidth(PZString(texts[j].text.c_str())));
                if (right <= otherLeft || otherRight <= left)
                    continue;
                EXPECT_GE(std::fabs(texts[i].y - texts[j].y), height)
                    << c.what << ": \"" << texts[i].text << "\" over \"" << texts[j].text << "\"";
            }
        }
        // The maximum is always there; the description only where the bar keeps room.
        EXPECT_NE(std::find(values.begin(), values.end(), "1.99749 "), values.end()) << c.what;
        const bool described = std::any_of(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "Contours"; });
        EXPECT_EQ(described, c.describe) << c.what;
        font->SetSize(8);
    }
}

TEST_F(LegendDrawing, FilterRangeShadesOutsideOrInsideAndMarksItsEnds)
{
    PZColorLegend legend;
    Interpolated(legend, 0, 100);
    legend.SetDrawTickMarks(false);
    PZScalarSettings settings;
    settings.SetShowFilterRange(true);
    settings.SetVisibleRange(20, 60);
    // Bar y 10..210: 20 -> 50, 60 -> 130; marks 2 pixels either side.
    DrawRecorded(legend, &settings);
    EXPECT_EQ(Rects(Recorded()), (std::vector<PZRect>{PZRect(10, 10, 50, 50), PZRect(10, 130, 50, 210),
                                                      PZRect(10, 48, 50, 52), PZRect(10, 128, 50, 132)}));
    settings.SetInvertedFiltering(true);
    DrawRecorded(legend, &settings);
    EXPECT_EQ(Rects(Recorded()),
              (std::vector<PZRect>{PZRect(10, 50, 50, 130), PZRect(10, 48, 50, 52), PZRect(10, 128, 50, 132)}));
    // A visible range reaching past the legend's: shading clamped to the bar, no marks.
    settings.SetInvertedFiltering(false);
    settings.SetVisibleRange(-50, 500);
    DrawRecorded(legend, &settings);
    EXPECT_EQ(Rects(Recorded()), (std::vector<PZRect>{PZRect(10, 10, 50, 10), PZRect(10, 210, 50, 210)}));
}

TEST_F(LegendDrawing, TexturedBarAndBoxesTakeTheFringeTextureCoordinates)
{
    PZColorLegend legend;
    legend.SetRange(PZFloatRange(0, 10), true);
    legend.SetDrawAboveBelowColors(1);
    legend.SetDrawUndefinedColor(true);
    legend.SetDrawTickMarks(false);
    legend.SetTextureID(0);
    ASSERT_TRUE(legend.Update());
    // The frame set's legend texture 0 is texture name 7.
    ASSERT_TRUE(m_draw->AddFrameSetDisplayLists(1));
    ASSERT_TRUE(m_draw->SelectFrameSetDisplayLists(1));
    PZFrameSetDisplayLists* record = m_draw->FindFrameSetDisplayLists(1);
    ASSERT_TRUE(record->m_legendTextures.SetNumLists(1));
    record->m_legendTextures.SetName(0, 7);
    DrawRecorded(legend);
    record->m_legendTextures.SetName(0, 0);   // not a texture of this context: nothing to delete

    std::vector<std::pair<float, float>> coordinates;
    bool decal = false, bound = false;
    for (const auto& call : Recorded().GetCalls())
    {
        if (call.type == Seam::TEXCOORD)
            coordinates.emplace_back(call.v[0], call.v[1]);
        if (call.type == Seam::TEX_ENV_F && call.d[0] == GL_DECAL)
            decal = true;
        if (call.type == Seam::BIND_TEXTURE && call.args[1] == 7)
            bound = true;
    }
    EXPECT_TRUE(decal);
    EXPECT_TRUE(bound);
    float s[4], t[4];
    legend.GetTextureCoordinate(0, &s[0], &t[0]);
    legend.GetTextureCoordinate(2, &s[1], &t[1]);
    legend.GetTextureCoordinate(1, &s[2], &t[2]);
    legend.GetTextureCoordinate(3, &s[3], &t[3]);
    const float sHigh = [&] {
        float high = 0, unused = 0;
        legend.GetTextureCoordinate(legend.GetNumLevelColors() + 2, &high, &unused);
        return high;
    }();
    // Undefined (t 0.9875), above and below boxes, then the bar from colour 3 to the last.
    const std::vector<std::pair<float, float>> expected = {
        {s[0], 0.9875f}, {s[1], 0.0125f}, {s[2], 0.0125f},
        {s[3], 0.0125f}, {s[3], 0.0125f}, {sHigh, 0.0125f}, {sHigh, 0.0125f}};
    EXPECT_EQ(coordinates, expected);
    const PZRect bar = OutlineOf(Recorded());
    EXPECT_FLOAT_EQ(bar.maxY, kY + kH - 40);
    EXPECT_FLOAT_EQ(bar.minY, kY + 20);
}

TEST_F(LegendDrawing, NothingWithoutLevels)
{
    PZColorLegend legend;
    ASSERT_TRUE(legend.SetLegendMode(0));
    ASSERT_TRUE(legend.SetNumLevels(0, true));
    ScopedRecorder recorded;
    EXPECT_FALSE(legend.DrawAt(m_draw.get(), kX, kY, kW, kH, nullptr, PZColorByte(255, 255, 255), true));
    EXPECT_TRUE(recorded.recorder.GetCalls().empty());
}

// ---------------------------------------------------------------- pictures

TEST_F(LegendDrawing, InterpolatedLegendWithTicksAndBoxesPicture)
{
    PixelProjection();
    PZColorLegend legend;
    legend.SetTexturedFringes(false);
    legend.SetRange(PZFloatRange(-3, 7), true);
    legend.SetDrawAboveBelowColors(1);
    legend.SetAboveColorText("Above");
    legend.SetBelowColorText("Below");
    legend.SetDescription("Stress\nMPa");
    ASSERT_TRUE(legend.Update());
    ASSERT_TRUE(legend.DrawAt(m_draw.get(), 20, 10, 40, 230, nullptr, PZColorByte(255, 255, 255), true));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(reference_image::MatchesReference("legend_interpolated", kWidth, kHeight, "drawing"));
}

TEST_F(LegendDrawing, SetsLegendWithNamesPicture)
{
    PixelProjection();
    PZColorLegend legend;
    legend.SetLegendType(1);
    ASSERT_TRUE(legend.SetLegendMode(0));
    ASSERT_TRUE(legend.SetNumLevels(5, true));
    const char* names[5] = {"Deck", "Hull", "", "Web frames", "Bulkhead"};
    for (int i = 0; i < 5; ++i)
    {
        legend.GetLevel(i)->name = names[i];
        legend.GetLevel(i)->levelID = 7 + i;
    }
    legend.SetDescription("Sets");
    ASSERT_TRUE(legend.Update());
    // Texts on the left, as for a legend placed at the right edge.
    ASSERT_TRUE(legend.DrawAt(m_draw.get(), 140, 20, 40, 200, nullptr, PZColorByte(255, 255, 255), false));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(reference_image::MatchesReference("legend_sets", kWidth, kHeight, "drawing"));
}

}  // namespace
