// Embedded 2D plots drawn through a draw context on an off-screen context: the layout's
// thresholds (measured with the draw context's own fonts), the messages, the tick labels left
// out at the axes' crossing, where the point markers land, that the draw context's viewport and
// projection come back, and a reference picture of a complete plot.
#include "API/drawing/PZOPlot.h"

#include "tests/drawing/plot_test_support.h"
#include "tests/support/ReferenceImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using plot_test::DrawnText;

PZPlotCurve* MakeCurve(int points, float x0, float x1, float y0, float y1)
{
    PZPlotCurve* curve = new PZPlotCurve;
    for (int i = 0; i < points; ++i)
    {
        const float t = points > 1 ? float(i) / float(points - 1) : 0.0f;
        curve->AddPoint(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
    }
    return curve;
}

class PlotDraw : public plot_test::DrawContextTest
{
protected:
    void SetUp() override
    {
        plot_test::DrawContextTest::SetUp();
        if (IsSkipped())
            return;
        m_plot = new PZPlot;
        m_plot->AddRef();
        m_plot->SetViewport(0, 0, kSize, kSize);
    }
    void TearDown() override
    {
        PZRefCountClass::Release(m_plot);
        plot_test::DrawContextTest::TearDown();
    }
    void Place(int width, int height) { m_plot->SetPixelPlacement(PZIntRect(0, 0, width, height)); }
    // Draws with the recorder and answers the texts of the plot's fonts.
    std::vector<DrawnText> DrawAndRead(ScopedRecorder& record)
    {
        m_plot->Draw(m_dc, nullptr);
        return Texts(record, {0, 1, 2, 4, 6});
    }
    int MaxTickLabel(const PZPlotAxis& axis, bool width)
    {
        int largest = 0;
        for (int i = 0; i < axis.GetTickCount(); ++i)
        {
            const PZIntPair size = m_dc.GetFont(0)->GetTextSize(axis.GetTickLabels()[i]);
            largest = std::max(largest, width ? size.first : size.second);
        }
        return largest;
    }

    PZPlot* m_plot = nullptr;
};

TEST_F(PlotDraw, TooSmallOrEmptyPlotsShowOnlyTheirMessage)
{
    m_plot->AddCurve(MakeCurve(10, 0, 1, 0, 1));
    Place(104, 300);
    {
        ScopedRecorder record;
        const std::vector<DrawnText> texts = DrawAndRead(record);
        for (int part = 0; part < PZPlot::NUM_PARTS; ++part)
            EXPECT_FALSE(m_plot->IsShown(PZPlot::Part(part)));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].font, 0);
        EXPECT_FALSE(texts[0].text.empty());
        EXPECT_EQ(std::string("No room to display curves").rfind(texts[0].text, 0), 0u) << texts[0].text;
        for (const auto& begin : record.Of(PZRecordingDrawSeam::BEGIN))
            EXPECT_NE(begin.mode, unsigned(GL_LINE_STRIP));
        EXPECT_EQ(record.Of(PZRecordingDrawSeam::RECT).size(), 1u);   // the background only
    }
    m_plot->SetNumCurves(0);
    Place(300, 200);
    ScopedRecorder record;
    const std::vector<DrawnText> texts = DrawAndRead(record);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].font, 6);
    EXPECT_EQ(texts[0].text, "No plot data to display");
}

TEST_F(PlotDraw, ASmallPlotShowsItsCurvesAndMarkersWithoutLabels)
{
    PZPlotCurve* curve = MakeCurve(10, 0, 1, 0, 1);
    curve->SetMarkerType(1);
    m_plot->AddCurve(curve);
    Place(110, 110);
    ScopedRecorder record;
    const std::vector<DrawnText> texts = DrawAndRead(record);
    EXPECT_TRUE(m_plot->IsShown(PZPlot::SHOW_CURVES));
    for (PZPlot::Part part :
         {PZPlot::SHOW_TICK_LABELS, PZPlot::SHOW_AXIS_TITLES, PZPlot::SHOW_TITLE, PZPlot::SHOW_LEGEND})
        EXPECT_FALSE(m_plot->IsShown(part)) << part;
    EXPECT_TRUE(texts.empty());
    int strips = 0;
    for (const auto& begin : record.Of(PZRecordingDrawSeam::BEGIN))
        strips += begin.mode == GL_LINE_STRIP;
    EXPECT_EQ(strips, 1);
    EXPECT_EQ(record.Of(PZRecordingDrawSeam::RECT).size(), 1u + 3u);   // background and three markers
    // The curve area fills the plot inside the 15-pixel margins.
    EXPECT_EQ(m_plot->GetCurveArea().GetOrigin(), PZIntPair(15, 15));
    EXPECT_EQ(m_plot->GetCurveArea().GetSize(), PZIntPair(80, 80));
}

TEST_F(PlotDraw, PartsAppearInTheirOrderAsRoomGrows)
{
    m_plot->AddCurve(MakeCurve(5, -5, 17, 0, 1000));
    m_plot->Update();
    const int tickThreshold = std::max(MaxTickLabel(m_plot->GetYAxis(), true) + 105,
                                       MaxTickLabel(m_plot->GetXAxis(), false) + 15 + 90);
    int first[PZPlot::NUM_PARTS] = {-1, -1, -1, -1, -1};
    for (int size = 100; size <= kSize; ++size)
    {
        Place(size, size);
        m_plot->Layout(m_dc);
        for (int part = 0; part < PZPlot::NUM_PARTS; ++part)
        {
            if (m_plot->IsShown(PZPlot::Part(part)) && first[part] < 0)
                first[part] = size;
        }
        // Each of tick labels, axis titles and title needs the one before it.
        for (int part = PZPlot::SHOW_TICK_LABELS; part <= PZPlot::SHOW_TITLE; ++part)
        {
            if (m_plot->IsShown(PZPlot::Part(part)))
            {
                EXPECT_TRUE(m_plot->IsShown(PZPlot::Part(part - 1))) << size << " part " << part;
            }
        }
        // The legend shows exactly when its width is below the room left of the curves' minimum.
        const int left = m_plot->GetCurveArea().x - m_plot->GetPlotArea().x;
        const PZIntPair legend = m_plot->MeasureLegend(m_dc);
        EXPECT_EQ(m_plot->IsShown(PZPlot::SHOW_LEGEND), legend.first < size - 90 - left) << size;
        if (m_plot->IsShown(PZPlot::SHOW_LEGEND))
        {
            const int* box = m_plot->GetLegendBox();
            EXPECT_EQ(box[0], size - legend.first - 7);
            EXPECT_EQ(box[2], legend.first);
            EXPECT_EQ(m_plot->GetCurveArea().width, size - (legend.first + 15) - left);
        }
    }
    EXPECT_EQ(first[PZPlot::SHOW_CURVES], 105);
    EXPECT_EQ(first[PZPlot::SHOW_TICK_LABELS], tickThreshold);
    EXPECT_GT(first[PZPlot::SHOW_AXIS_TITLES], first[PZPlot::SHOW_TICK_LABELS]);
    EXPECT_GE(first[PZPlot::SHOW_TITLE], first[PZPlot::SHOW_AXIS_TITLES]);
    EXPECT_GT(first[PZPlot::SHOW_LEGEND], 0);
}

// An axis title with the data's minimum and maximum is drawn whole where it fits, with fewer
// digits where only that fits, and as the title alone where neither does: never cut inside a
// number, which would read as another value ("max: 0." for 0.0123456).
TEST_F(PlotDraw, AxisTitlesAreNeverCutInsideTheirNumbers)
{
    m_plot->AddCurve(MakeCurve(5, 0, 250, 0.00767411f, 0.0123456f));
    m_plot->SetMinMaxInAxisTitles(true);
    m_plot->GetYAxis().SetTitle("DISPLACEMENT");
    m_plot->Update();
    const std::string full = "DISPLACEMENT (min: 0.00767411, max: 0.0123456)";
    const std::string shorter = "DISPLACEMENT (min: 0.00767, max: 0.0123)";
    std::vector<std::string> seen;
    for (int size = 150; size <= kSize; size += 2)
    {
        Place(size, size);
        ScopedRecorder record;
        m_plot->Draw(m_dc, nullptr);
        if (!m_plot->IsShown(PZPlot::SHOW_AXIS_TITLES))
            continue;
        std::string title;
        for (const DrawnText& t : Texts(record, {4}))
            title += t.text;
        SCOPED_TRACE(size);
        // Where even the title alone is longer than the axis, the title is cut: a word, no number.
        if (!title.empty() && std::string("DISPLACEMENT").rfind(title, 0) == 0)
            title = "DISPLACEMENT";
        EXPECT_TRUE(title == full || title == shorter || title == "DISPLACEMENT") << title;
        if (seen.empty() || seen.back() != title)
            seen.push_back(title);
    }
    // As the plot grows: the title alone, then fewer digits, then the whole text.
    EXPECT_EQ(seen, (std::vector<std::string>{"DISPLACEMENT", shorter, full}));
}

// The tick labels of one axis: the font-0 texts drawn.
std::vector<std::string> TickTexts(const std::vector<DrawnText>& texts)
{
    std::vector<std::string> out;
    for (const DrawnText& t : texts)
        if (t.font == 0)
            out.push_back(t.text);
    return out;
}

TEST_F(PlotDraw, TheLabelAtARaisedAxisCrossingIsLeftOut)
{
    Place(400, 300);
    m_plot->SetShowLegend(false);
    // Both axes at their minima: every label is drawn, the 0 of each axis included.
    m_plot->AddCurve(MakeCurve(5, 0, 20, 0, 3));
    {
        ScopedRecorder record;
        const std::vector<std::string> labels = TickTexts(DrawAndRead(record));
        ASSERT_TRUE(m_plot->IsShown(PZPlot::SHOW_TICK_LABELS));
        EXPECT_EQ(int(labels.size()), m_plot->GetXAxis().GetTickCount() + m_plot->GetYAxis().GetTickCount());
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "0"), 2);
    }
    // Both axes cross inside the other's range at 0: the 0 labels would sit on the lines.
    m_plot->SetNumCurves(0);
    m_plot->AddCurve(MakeCurve(5, -5, 17, -2, 3));
    ScopedRecorder record;
    const std::vector<std::string> labels = TickTexts(DrawAndRead(record));
    EXPECT_EQ(int(labels.size()), m_plot->GetXAxis().GetTickCount() + m_plot->GetYAxis().GetTickCount() - 2);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "0"), 0);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "-5"), 1);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "-2"), 1);
}

TEST_F(PlotDraw, PointMarkersSpreadOverTheCurve)
{
    Place(300, 200);
    m_plot->SetShowLegend(false);
    const struct
    {
        int points;
        std::vector<int> marked;
    } cases[] = {{10, {1, 4, 7}}, {2, {0, 1}}, {1, {0}}};
    for (const auto& c : cases)
    {
        m_plot->SetNumCurves(0);
        PZPlotCurve* curve = MakeCurve(c.points, 0, 9, 0, 5);
        curve->SetMarkerType(1);
        curve->SetMarkerSize(1);
        m_plot->AddCurve(curve);
        ScopedRecorder record;
        m_plot->Draw(m_dc, nullptr);
        const auto rects = record.Of(PZRecordingDrawSeam::RECT);
        ASSERT_EQ(rects.size(), 1 + c.marked.size()) << c.points;
        for (size_t k = 0; k < c.marked.size(); ++k)
        {
            const PZFloatPair q = m_plot->GetPlotArea().MapPoint(curve->GetPoint(c.marked[k]), m_plot->GetCurveArea());
            EXPECT_EQ(rects[k + 1].d[0], std::trunc(q.first)) << c.points << " marker " << k;
            EXPECT_EQ(rects[k + 1].d[1], std::trunc(q.second)) << c.points << " marker " << k;
        }
    }
}

TEST_F(PlotDraw, TheDrawContextGetsItsViewportAndProjectionBack)
{
    const float rect[4] = {-2, -1, 2, 1};
    ASSERT_TRUE(m_dc.SetViewport(10, 20, 380, 360));
    ASSERT_TRUE(m_dc.SetProjection(-5, 5, false, rect));
    m_plot->SetViewport(10, 20, 380, 360);
    m_plot->AddCurve(MakeCurve(4, 0, 1, 0, 1));
    m_plot->Draw(m_dc, nullptr);
    EXPECT_EQ(std::vector<int>(m_dc.GetViewport(), m_dc.GetViewport() + 4), (std::vector<int>{10, 20, 380, 360}));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{10, 20, 380, 360}));
    float nearValue, farValue;
    m_dc.GetNearFar(nearValue, farValue);
    EXPECT_EQ(nearValue, -5.0f);
    EXPECT_EQ(std::vector<float>(m_dc.GetFrustumRect(), m_dc.GetFrustumRect() + 4),
              std::vector<float>(rect, rect + 4));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PlotDraw, ACompletePlotMatchesItsReferencePicture)
{
    // Two curves, one stippled, with markers, grid, legend and axis titles with min/max (the
    // y axis too short for its minimum and maximum, so its title stands alone).
    constexpr int kWidth = 300, kHeight = 200;
    m_plot->SetViewport(0, 0, kWidth, kHeight);
    m_plot->SetTitle("Response");
    m_plot->GetXAxis().SetTitle("Time");
    m_plot->GetYAxis().SetTitle("Force");
    PZPlotCurve* sine = new PZPlotCurve;
    PZPlotCurve* ramp = new PZPlotCurve;
    for (int i = 0; i <= 40; ++i)
    {
        const float t = float(i) * 0.25f;
        sine->AddPoint(t, 3.0f * std::sin(t));
        ramp->AddPoint(t, 0.4f * t - 2.0f);
    }
    sine->SetName("sin");
    sine->SetColor(PZColorByte(255, 80, 80));
    sine->SetMarkerType(8);
    sine->SetMarkerColor(PZColorByte(255, 255, 0));
    ramp->SetName("ramp");
    ramp->SetColor(PZColorByte(80, 255, 80));
    ramp->SetStipple(3);
    ramp->SetLineWidth(2);
    ramp->SetMarkerType(1);
    ramp->SetMarkerSize(5);
    ramp->SetMarkerColor(PZColorByte(255, 255, 255));
    m_plot->AddCurve(sine);
    m_plot->AddCurve(ramp);
    m_plot->SetStippledLegendLines(true);

    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_plot->Draw(m_dc, nullptr);
    for (int part = 0; part < PZPlot::NUM_PARTS; ++part)
        EXPECT_TRUE(m_plot->IsShown(PZPlot::Part(part))) << part;
    EXPECT_TRUE(reference_image::MatchesReference("plot_two_curves", kWidth, kHeight, "drawing"));
}

}  // namespace
