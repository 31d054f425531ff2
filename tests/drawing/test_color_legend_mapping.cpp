// Value-to-index mapping, colour schemes, colour table, fringe texture and its upload.
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendMapping.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<int> Rgb(const PZColorByte& c) { return {c.red, c.green, c.blue}; }

// A scalar legend in levels mode whose table entries and texels sit on integer values: range
// (0, last) with one split at `split`, the lower level black to (10, 20, 30), the upper one
// (200, 200, 200) to white.
void MakeTwoLevelLegend(PZColorLegend& legend, float last, float split)
{
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(0.0f, last), true);
    legend.SetNumLevels(0, true);
    ASSERT_TRUE(legend.SplitLevelAt(split));
    legend.GetLevel(0)->SetBottomColor(PZColorByte(0, 0, 0), 255);
    legend.GetLevel(0)->SetTopColor(PZColorByte(10, 20, 30), 255);
    legend.GetLevel(1)->SetBottomColor(PZColorByte(200, 200, 200), 255);
    legend.GetLevel(1)->SetTopColor(PZColorByte(255, 255, 255), 255);
    ASSERT_TRUE(legend.Update());
}
}  // namespace

TEST(ColorLegendMapping, ValuesToColorIndices)
{
    struct Case
    {
        float min, max;
        bool logarithmic;
        float value;
        int index;
    };
    const Case cases[] = {
        {0, 10, false, 0.0f, 3},          {0, 10, false, 10.0f, 20002},    {0, 10, false, -0.0002f, 3},
        {0, 10, false, -0.0003f, 1},      {0, 10, false, 10.0003f, 2},     {0, 10, false, 3.0e38f, 0},
        {0, 10, false, kNaN, 0},          {0, 10, false, -INFINITY, 1},    {1, 100, true, 0.0f, 1},
        {1, 100, true, -5.0f, 1},         {1, 100, true, 50.0f, 16992},    {1, 100, true, 1.0f, 3},
        {1, 100, true, kNaN, 0},
        // Logarithmic over a range starting at 0 (the mode switched on without applying it):
        // every position is not a number.
        {0, 10, true, 5.0f, 0},
        // An inverted range: every defined value takes the first colour.
        {5, 3, false, 100.0f, 3},         {5, 3, false, -100.0f, 3},       {5, 3, true, 4.0f, 3},
    };
    for (const Case& c : cases)
    {
        PZColorLegend legend;
        legend.SetRange(PZFloatRange(c.min, c.max), true);
        legend.SetLogarithmicMode(c.logarithmic, false);
        ASSERT_TRUE(legend.Update());
        ASSERT_EQ(legend.GetNumLevelColors(), 20000);
        EXPECT_EQ(legend.GetColorIndex(c.value), c.index) << c.min << " " << c.max << " " << c.value;
        PZushort out = 999;
        legend.ComputeColorIndices(&c.value, 1, nullptr, 1, &out);
        EXPECT_EQ(out, c.index);
    }
}

TEST(ColorLegendMapping, IndexArraysAndShortInputs)
{
    PZColorLegend legend;
    legend.SetRange(PZFloatRange(0, 10), true);
    legend.Update();
    const float values[3] = {0.0f, 10.0f, 20.0f};
    const int indices[5] = {2, 0, 3, -1, 1};
    PZushort out[5];
    legend.ComputeColorIndices(values, 3, indices, 5, out);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{2, 3, 0, 0, 20002}));

    legend.ComputeColorIndices(values, 2, nullptr, 4, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{3, 20002, 0, 0}));
    legend.ComputeColorIndices(values, 0, nullptr, 2, out);
    EXPECT_EQ(std::vector<int>(out, out + 2), (std::vector<int>{0, 0}));
}

// Long index arrays are mapped a chunk at a time, eight positions at once where the processor
// can: every position must still answer as one value alone does, or undefined outside the values.
TEST(ColorLegendMapping, LongIndexArraysAnswerAsSingleValues)
{
    std::vector<float> values;
    for (int i = 0; i < 700; ++i)
        values.push_back(i % 97 == 5 ? kNaN : i % 89 == 7 ? 3.0e38f : -2.0f + 0.02f * float(i));
    const int size = int(values.size());
    std::vector<int> indices;
    for (int k = 0; k < 1300; ++k)
    {
        const int special[] = {-1, size, size + 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
        indices.push_back(k % 13 == 4 ? special[k % 5] : (k * 37) % size);
    }
    for (bool logarithmic : {false, true})
        for (int count : {1, 7, 8, 9, 511, 512, 513, 1300})
        {
            PZColorLegend legend;
            legend.SetRange(PZFloatRange(logarithmic ? 0.5f : 0.0f, 10.0f), true);
            legend.SetLogarithmicMode(logarithmic, false);
            ASSERT_TRUE(legend.Update());
            std::vector<PZushort> out(size_t(count), PZushort(999));
            legend.ComputeColorIndices(values.data(), size, indices.data(), count, out.data());
            for (int k = 0; k < count; ++k)
            {
                const int p = indices[size_t(k)];
                const int expected = p >= 0 && p < size ? legend.GetColorIndex(values[size_t(p)]) : 0;
                ASSERT_EQ(out[size_t(k)], expected) << logarithmic << " " << count << " " << k;
            }
        }
}

TEST(ColorLegendMapping, LevelBoundaryTakesLowerLevelsTopColor)
{
    // Range (0, 19999) over 20000 colours: entry 3 + k holds the value k.
    PZColorLegend table;
    MakeTwoLevelLegend(table, 19999.0f, 10000.0f);
    const PZubyte* entry = table.GetColorTable() + 3 * (3 + 10000);
    EXPECT_EQ((std::vector<int>{entry[0], entry[1], entry[2]}), (std::vector<int>{10, 20, 30}));
    entry += 3;
    EXPECT_EQ(entry[0], 200);

    // Range (0, 818) over 819 texels: texel margin + k holds the value k.
    PZColorLegend texture;
    MakeTwoLevelLegend(texture, 818.0f, 409.0f);
    ASSERT_EQ(texture.GetNumTextureTexels(), 819);
    EXPECT_EQ(Rgb(texture.GetTextureImage()->GetPixel(102 + 409, 0)), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(texture.GetTextureImage()->GetPixel(102 + 410, 0).red, 200);
}

TEST(ColorLegendMapping, TextureSizesMarginsAndCoordinates)
{
    PZColorLegend interpolated;   // 24 bands of scheme 0
    ASSERT_TRUE(interpolated.HasTexture());
    const PZRGBImage* image = interpolated.GetTextureImage();
    EXPECT_EQ(image->GetSize(), PZIntPair(32, 8));
    EXPECT_EQ(image->GetBytesPerPixel(), 3);
    EXPECT_EQ(interpolated.GetNumTextureTexels(), 24);
    // Margin 4: texels 0..2 below, 3 copies 4, 28 copies 27, 29..31 above, rows 1..7 undefined.
    EXPECT_EQ(Rgb(image->GetPixel(2, 0)), Rgb(interpolated.GetBelowColor()));
    EXPECT_EQ(Rgb(image->GetPixel(3, 0)), Rgb(image->GetPixel(4, 0)));
    EXPECT_EQ(Rgb(image->GetPixel(4, 0)), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Rgb(image->GetPixel(27, 0)), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Rgb(image->GetPixel(28, 0)), Rgb(image->GetPixel(27, 0)));
    EXPECT_EQ(Rgb(image->GetPixel(29, 0)), Rgb(interpolated.GetAboveColor()));
    EXPECT_EQ(Rgb(image->GetPixel(10, 5)), (std::vector<int>{150, 150, 150}));
    const float* s = interpolated.GetTextureCoordinates();
    EXPECT_FLOAT_EQ(s[0], 0.5f);
    EXPECT_FLOAT_EQ(s[1], 0.01f);
    EXPECT_FLOAT_EQ(s[2], 0.99f);
    EXPECT_FLOAT_EQ(s[3], 4.0f / 32.0f);
    EXPECT_FLOAT_EQ(s[20002], 28.0f / 32.0f);

    PZColorLegend levels;
    levels.SetLegendMode(0);
    levels.Update();
    EXPECT_EQ(levels.GetNumTextureTexels(), 819);
    EXPECT_EQ(levels.GetTextureImage()->GetSize().first, 1024);
    EXPECT_FLOAT_EQ(levels.GetTextureCoordinates()[3], 102.0f / 1024.0f);

    // Scheme 14 makes the below colour transparent: the texture carries alpha.
    const int serial = interpolated.GetTextureSerial();
    interpolated.SetColorScheme(14, true);
    interpolated.Update();
    image = interpolated.GetTextureImage();
    EXPECT_EQ(image->GetBytesPerPixel(), 4);
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_EQ(image->GetAlpha(31, 0), 255);
    EXPECT_GT(interpolated.GetTextureSerial(), serial);
}

TEST(ColorLegendMapping, ColorsOfIndices)
{
    PZColorLegend legend;
    PZColorByte color;
    legend.GetColorOfIndex(0, &color);
    EXPECT_EQ(Rgb(color), (std::vector<int>{150, 150, 150}));
    legend.GetColorOfIndex(3, &color);
    EXPECT_EQ(Rgb(color), (std::vector<int>{0, 0, 255}));
    legend.SetTexturedFringes(false);
    legend.GetColorOfIndex(20002, &color);
    EXPECT_EQ(Rgb(color), (std::vector<int>{255, 0, 0}));
    legend.GetColorOfIndex(70000, &color);   // past the table
    EXPECT_EQ(Rgb(color), (std::vector<int>{150, 150, 150}));
    float s, t;
    legend.GetTextureCoordinate(0, &s, &t);
    EXPECT_FLOAT_EQ(t, 0.9875f);
    legend.GetTextureCoordinate(5, &s, &t);
    EXPECT_FLOAT_EQ(t, 0.0125f);

    // Per-vertex colours go through the draw seam: a texture coordinate with textured fringes,
    // the table colour without.
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    legend.SetGLColorOfValue(1.0f, 77);
    legend.SetTexturedFringes(true);
    legend.SetGLColorOfValue(kNaN, 77);
    PZSetDrawSeam(previous);
    ASSERT_EQ(seam.GetCalls().size(), 2u);
    EXPECT_EQ(seam.GetCalls()[0].type, PZRecordingDrawSeam::COLOR4);
    EXPECT_EQ((std::vector<int>{seam.GetCalls()[0].rgb[0], seam.GetCalls()[0].rgb[2], seam.GetCalls()[0].alpha}),
              (std::vector<int>{255, 0, 77}));
    EXPECT_EQ(seam.GetCalls()[1].type, PZRecordingDrawSeam::TEXCOORD);
    EXPECT_FLOAT_EQ(seam.GetCalls()[1].v[0], 0.5f);
    EXPECT_FLOAT_EQ(seam.GetCalls()[1].v[1], 0.9875f);
}

TEST(ColorLegendMapping, SchemeStopsEndsAndColors)
{
    struct Scheme
    {
        int stops;
        PZColorByte first, last, above, below;
        PZubyte belowAlpha;
        PZColorByte atHalf;
    };
    const PZColorByte k(0, 0, 0), w(255, 255, 255), r(255, 0, 0), g(0, 255, 0), b(0, 0, 255), y(255, 255, 0);
    const Scheme schemes[15] = {
        {7, b, r, r, b, 255, g},
        {7, r, b, b, r, 255, g},
        {2, k, w, w, k, 255, PZColorByte(127, 127, 127)},
        {2, w, k, k, w, 255, PZColorByte(127, 127, 127)},
        {2, b, r, r, b, 255, PZColorByte(127, 0, 127)},
        {2, r, b, b, r, 255, PZColorByte(127, 0, 127)},
        {2, b, g, g, b, 255, PZColorByte(0, 127, 127)},
        {2, y, r, r, y, 255, PZColorByte(255, 127, 0)},
        {5, PZColorByte(0, 255, 255), w, w, PZColorByte(0, 255, 255), 255, r},
        {3, g, r, r, g, 255, y},
        {2, r, y, y, r, 255, PZColorByte(255, 127, 0)},
        {11, k, w, w, k, 255, PZColorByte(240, 215, 16)},
        {12, k, w, w, k, 255, PZColorByte(232, 67, 32)},
        {4, k, PZColorByte(218, 218, 218), PZColorByte(218, 218, 218), k, 255, PZColorByte(214, 115, 17)},
        {2, w, w, w, w, 0, w},
    };
    for (int s = 0; s < 15; ++s)
    {
        const Scheme& e = schemes[s];
        PZColorLegend legend;
        legend.SetColorScheme(s, true);
        ASSERT_EQ(legend.GetNumLevels(), e.stops - 1) << s;
        EXPECT_EQ(Rgb(legend.GetLevel(0)->bottomColor), Rgb(e.first)) << s;
        EXPECT_EQ(Rgb(legend.GetLevel(e.stops - 2)->topColor), Rgb(e.last)) << s;
        EXPECT_FLOAT_EQ(legend.GetLevel(e.stops - 2)->range.max, 1.0f) << s;
        EXPECT_EQ(Rgb(legend.GetAboveColor()), Rgb(e.above)) << s;
        EXPECT_EQ(Rgb(legend.GetBelowColor()), Rgb(e.below)) << s;
        EXPECT_EQ(legend.GetBelowAlpha(), e.belowAlpha) << s;
        EXPECT_EQ(legend.GetAboveAlpha(), 255) << s;

        PZColorByte color;
        PZubyte alpha = 1;
        ASSERT_TRUE(legend.GetSchemeColor(0.0f, &color, &alpha));
        EXPECT_EQ(Rgb(color), Rgb(e.first)) << s;
        EXPECT_EQ(alpha, s == 14 ? 0 : 255);
        legend.GetSchemeColor(0.5f, &color, &alpha);
        EXPECT_EQ(Rgb(color), Rgb(e.atHalf)) << s;
        legend.GetSchemeColor(1.0f, &color, &alpha);   // table schemes end on their last colour
        EXPECT_EQ(Rgb(color), Rgb(e.last)) << s;
        EXPECT_EQ(alpha, 255);
    }
    // Scheme 0's inner stops sit at 12.5, 35, 50, 65 and 87.5 % of the range.
    PZColorLegend legend;
    legend.SetRange(PZFloatRange(0, 100), true);
    const float bounds[5] = {12.5f, 35, 50, 65, 87.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(legend.GetLevel(i)->range.max, bounds[i]);
    PZColorByte untouched(1, 2, 3);
    EXPECT_FALSE(PZGetSchemeColorAt(15, 0.5f, &untouched, nullptr));
    EXPECT_EQ(Rgb(untouched), (std::vector<int>{1, 2, 3}));
}

TEST(ColorLegendMapping, SpectrumRowsForFewLevels)
{
    struct Row
    {
        int n;
        std::vector<std::vector<int>> colors;   // scheme 0, bottom level first
    };
    const Row rows[] = {
        {1, {{0, 0, 255}}},
        {2, {{0, 0, 255}, {255, 0, 0}}},
        {6, {{0, 0, 255}, {0, 185, 255}, {0, 255, 255}, {0, 255, 0}, {255, 186, 0}, {255, 0, 0}}},
        {9, {{0, 0, 255}, {0, 120, 255}, {0, 200, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 200, 0},
             {255, 120, 0}, {255, 0, 0}}},
        {13, {{0, 0, 255}, {0, 90, 255}, {0, 140, 255}, {0, 180, 255}, {0, 220, 255}, {0, 255, 255}, {0, 255, 0},
              {255, 255, 0}, {255, 220, 0}, {255, 180, 0}, {255, 140, 0}, {255, 90, 0}, {255, 0, 0}}},
    };
    for (const Row& row : rows)
        for (int scheme : {0, 1})
        {
            PZColorLegend legend;
            legend.SetLegendMode(0);
            legend.SetColorScheme(scheme, true);
            legend.SetNumLevels(row.n, true);
            for (int i = 0; i < row.n; ++i)
            {
                // Scheme 1 reads the rows backwards, except its single level, which is red.
                const int j = scheme == 0 ? i : row.n - 1 - i;
                const std::vector<int> want = scheme == 1 && row.n == 1 ? std::vector<int>{255, 0, 0} : row.colors[j];
                EXPECT_EQ(Rgb(legend.GetLevel(i)->topColor), want) << "n " << row.n << " scheme " << scheme;
            }
        }
    // From 14 levels on the colours come from the continuous scheme.
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetNumLevels(14, true);
    PZColorByte color;
    legend.GetSchemeColor(1.0f / 13.0f, &color, nullptr);
    EXPECT_EQ(Rgb(legend.GetLevel(1)->topColor), Rgb(color));
}

TEST(ColorLegendMapping, UploadTextureCallList)
{
    using S = PZRecordingDrawSeam;
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);

    PZColorLegend legend;   // 24 bands in 32 texels
    ASSERT_TRUE(legend.UploadTexture(nullptr));
    struct Expected
    {
        S::CallType type;
        std::vector<int> args;
    };
    const Expected expected[] = {
        {S::GET_INTEGER, {GL_MAX_TEXTURE_SIZE, 2048}},
        {S::GET_INTEGER, {GL_UNPACK_ALIGNMENT, 4}},
        {S::PIXEL_STORE, {GL_UNPACK_ALIGNMENT, 1}},
        {S::TEX_IMAGE_2D, {GL_TEXTURE_2D, 0, 3, 32, 8, 0, GL_RGB, GL_UNSIGNED_BYTE}},
        {S::PIXEL_STORE, {GL_UNPACK_ALIGNMENT, 4}},
        {S::TEX_ENV, {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE}},
        {S::TEX_PARAMETER, {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}},
        {S::TEX_PARAMETER, {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}},
        {S::TEX_PARAMETER, {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}},
        {S::TEX_PARAMETER, {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}},
        {S::DISABLE, {GL_TEXTURE_GEN_S}},
        {S::DISABLE, {GL_TEXTURE_GEN_T}},
    };
    const auto& calls = seam.GetCalls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].type, expected[i].type) << i;
        EXPECT_EQ(std::vector<int>(calls[i].args, calls[i].args + expected[i].args.size()), expected[i].args) << i;
    }
    EXPECT_EQ(calls[3].pixels, legend.GetTextureImage()->GetData());

    // A levels-mode legend wants 819 texels; an OpenGL that allows only 512 makes it rebuild
    // its texture to fit: 409 texels in a 512-texel row.
    PZColorLegend levels;
    levels.SetLegendMode(0);
    levels.Update();
    const int serial = levels.GetTextureSerial();
    seam.Clear();
    seam.SetInteger(GL_MAX_TEXTURE_SIZE, 512);
    ASSERT_TRUE(levels.UploadTexture(nullptr));
    EXPECT_EQ(levels.GetMaxTextureWidth(), 512);
    EXPECT_EQ(levels.GetNumTextureTexels(), 409);
    EXPECT_GT(levels.GetTextureSerial(), serial);
    ASSERT_EQ(seam.GetCalls()[3].type, S::TEX_IMAGE_2D);
    EXPECT_EQ(seam.GetCalls()[3].args[3], 512);

    PZSetDrawSeam(previous);
}
