// Point markers through the recording seam: the square's pixel box for odd and unit sizes, the
// primitive of every symbol type, nothing for the types without a symbol, and the letter types'
// texts and placement.
#include "API/drawing/PZOPointMarker.h"

#include "tests/drawing/plot_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Call = PZRecordingDrawSeam::Call;

PZPlotMarker Marker(int type, int size)
{
    PZPlotMarker marker;
    marker.type = type;
    marker.size = size;
    marker.color = PZColorByte(10, 20, 30);
    return marker;
}

TEST(PointMarker, SquaresCoverWholePixelsAroundThePoint)
{
    const struct
    {
        int size;
        float x, y;
        float box[4];
    } cases[] = {
        {5, 10, 20, {8, 18, 13, 23}},     // h = 2: x - 2 .. x + 3
        {1, 10, 20, {10, 20, 11, 21}},    // h = 0: one pixel
        {5, 10.7f, 20.2f, {8, 18, 13, 23}},   // corners truncated to whole pixels
    };
    for (const auto& c : cases)
    {
        ScopedRecorder record;
        PZDrawPointMarker(Marker(1, c.size), nullptr, c.x, c.y);
        const auto rects = record.Of(PZRecordingDrawSeam::RECT);
        ASSERT_EQ(rects.size(), 1u) << c.size;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rects[0].d[i], c.box[i]) << c.size << " corner " << i;
        const auto colors = record.Of(PZRecordingDrawSeam::COLOR);
        ASSERT_EQ(colors.size(), 1u);
        EXPECT_EQ(colors[0].rgb[2], 30);
    }
}

TEST(PointMarker, EverySymbolTypeDrawsItsPrimitive)
{
    const struct
    {
        int type;
        unsigned mode;
        int vertices;
    } cases[] = {
        {2, GL_TRIANGLES, 3},      {3, GL_LINES, 4},      {4, GL_TRIANGLE_STRIP, 4}, {5, GL_LINES, 6},
        {6, GL_LINES, 2},          {7, GL_LINES, 4},      {8, GL_TRIANGLE_FAN, 10},  {9, GL_LINE_LOOP, 4},
        {10, GL_LINE_LOOP, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        ScopedRecorder record;
        PZDrawPointMarker(Marker(c.type, 5), nullptr, 50, 60);
        const auto begins = record.Of(PZRecordingDrawSeam::BEGIN);
        ASSERT_EQ(begins.size(), 1u);
        EXPECT_EQ(begins[0].mode, c.mode);
        const auto vertices = record.Of(PZRecordingDrawSeam::VERTEX);
        ASSERT_EQ(int(vertices.size()), c.vertices);
        EXPECT_EQ(record.Of(PZRecordingDrawSeam::END).size(), 1u);
        // Every vertex lies within the marker's box 48..53 x 58..63.
        for (const Call& v : vertices)
        {
            EXPECT_GE(v.v[0], 48.0f);
            EXPECT_LE(v.v[0], 53.0f);
            EXPECT_GE(v.v[1], 58.0f);
            EXPECT_LE(v.v[1], 63.0f);
        }
    }
    // The octagon's fan starts at the pixel centre and closes on its first rim point.
    ScopedRecorder record;
    PZDrawPointMarker(Marker(8, 5), nullptr, 50, 60);
    const auto fan = record.Of(PZRecordingDrawSeam::VERTEX);
    EXPECT_EQ(fan[0].v[0], 50.5f);
    EXPECT_EQ(fan[0].v[1], 60.5f);
    EXPECT_EQ(fan[1].v[1], 58.0f);   // centre - r, r = 2.5
    EXPECT_EQ(fan[9].v[1], fan[1].v[1]);
}

TEST(PointMarker, TypesWithoutASymbolDrawNothing)
{
    for (int type : {0, -1, 11, 50, 99, 802, 100000})
    {
        ScopedRecorder record;
        PZDrawPointMarker(Marker(type, 7), nullptr, 5, 5);
        EXPECT_TRUE(record.Calls().empty()) << type;
    }
}

TEST(PointMarker, LetterTypesRunFromAToZZ)
{
    const struct
    {
        int type;
        const char* text;
    } cases[] = {{100, "A"}, {125, "Z"}, {126, "AA"}, {151, "AZ"}, {152, "BA"}, {801, "ZZ"}, {99, ""}, {802, ""}};
    for (const auto& c : cases)
    {
        const PZString text = PZPointMarkerText(c.type);
        EXPECT_EQ(text.IsEmpty() ? std::string() : std::string(~text), c.text) << c.type;
    }
}

class PointMarkerLetters : public plot_test::DrawContextTest
{
};

TEST_F(PointMarkerLetters, LettersAreCentredOnThePoint)
{
    PZBitmapFont* font = m_dc.GetFont(1);
    for (int type : {100, 152, 801})
    {
        const PZString text = PZPointMarkerText(type);
        const PZIntPair size = font->GetTextSize(text);
        ASSERT_GT(size.first, 0);
        ScopedRecorder record;
        PZDrawPointMarker(Marker(type, 7), font, 100, 80);
        const auto raster = record.Of(PZRecordingDrawSeam::RASTER_POS);
        ASSERT_EQ(raster.size(), 1u);
        EXPECT_EQ(raster[0].f[0], float(100 - size.first / 2));
        EXPECT_EQ(raster[0].f[1], float(80 - size.second / 2));
        const auto texts = Texts(record, {1});
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(text == texts[0].text.c_str()) << texts[0].text;
        EXPECT_EQ(record.Of(PZRecordingDrawSeam::COLOR).size(), 1u);
    }
}

}  // namespace
