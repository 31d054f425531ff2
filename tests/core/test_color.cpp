#include "API/core/PZOColor.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectNear(const PZColor& actual, const PZColor& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

TEST(Color, ByteAndFloatConversions)
{
    PZColorByte b(PZColor(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(b, PZColorByte(255, 127, 0));   // truncated, not rounded
    b.Set(0.999f, 0.1f, 0.004f);
    EXPECT_EQ(b, PZColorByte(254, 25, 1));

    PZColor f;
    f.SetFromBytes(PZ_COLOR_ORANGE);
    EXPECT_FLOAT_EQ(f.red, 1.0f);
    EXPECT_FLOAT_EQ(f.green, 165 * 0.003921569f);
    EXPECT_EQ(f.blue, 0.0f);
    // a byte survives the round trip through float
    for (int i = 0; i < 256; ++i)
    {
        PZColor c;
        c.SetFromBytes(PZColorByte(static_cast<PZubyte>(i), 0, 0));
        EXPECT_EQ(PZColorByte(c).red, i);
    }

    PZColorRGBA rgba(0.1f, 0.2f, 0.3f, 0.4f);
    rgba.SetFromBytes(PZ_COLOR_WHITE);
    EXPECT_EQ(rgba.alpha, 1.0f);
    EXPECT_TRUE(rgba.IsValid());
    rgba.Invert();
    EXPECT_EQ(rgba.alpha, 0.0f);   // alpha is inverted too
    EXPECT_FALSE(PZColorRGBA(0, 0, 0, 1.5f).IsValid());
}

TEST(Color, OutOfRangeFloatsWrapWithoutUndefinedConversions)
{
    PZColorByte b(PZColor(2.0f, -0.5f, 1e30f));
    EXPECT_EQ(b.red, static_cast<PZubyte>(510));
    EXPECT_EQ(b.green, static_cast<PZubyte>(-127));
    EXPECT_EQ(b.blue, 0);
    EXPECT_FALSE(PZColor(2.0f, 0, 0).IsValid());
    EXPECT_TRUE(PZColor(0, 1, 0.5f).IsValid());
}

TEST(Color, ByteOperations)
{
    PZColorByte c(200, 100, 0);
    c.Scale(2.0f);
    EXPECT_EQ(c, PZColorByte(255, 200, 0));
    c.Scale(-1.0f);
    EXPECT_EQ(c, PZColorByte(0, 0, 0));
    PZColorByte d(10, 20, 30);
    d.Invert();
    EXPECT_EQ(d, PZColorByte(245, 235, 225));
    EXPECT_TRUE(d.Equals(PZColorByte(247, 233, 225), 2));
    EXPECT_FALSE(d.Equals(PZColorByte(248, 235, 225), 2));
    EXPECT_FALSE(d.Equals(PZColorByte(246, 235, 225), 0));
    EXPECT_NE(d, PZColorByte(246, 235, 225));
}

TEST(Color, LuminanceAndContrast)
{
    PZColor white;
    white.SetFromBytes(PZ_COLOR_WHITE);
    EXPECT_EQ(white.GetContrastColor(), PZColor(0, 0, 0));
    const PZColor grey = PZColor(0.4f, 0.4f, 0.4f).GetContrastColor();
    ExpectNear(grey, PZColor(1, 1, 1));
    EXPECT_NEAR(PZColor(0, 1, 0).GetLuminance(), 0.7154f, 1e-7f);
    PZColor c(0.25f, 0.5f, 1.0f);
    c.Invert();
    EXPECT_EQ(c, PZColor(0.75f, 0.5f, 0.0f));
}

TEST(ColorModels, HSVToRGBCases)
{
    const struct { float h, s, v; bool ok; PZColor expected; } cases[] = {
        {0, 1, 1, true, PZColor(1, 0, 0)},
        {360, 1, 1, true, PZColor(1, 0, 0)},
        {120, 1, 1, true, PZColor(0, 1, 0)},
        {240, 1, 0.5f, true, PZColor(0, 0, 0.5f)},
        {60, 1, 1, true, PZColor(1, 1, 0)},
        {300, 0.5f, 1, true, PZColor(1, 0.5f, 1)},
        {30, 2, 1, true, PZColor(1, 0.5f, 0)},         // saturation clamped to 1
        {-10, 0, 0.5f, true, PZColor(0.5f, 0.5f, 0.5f)},   // grey: hue not looked at
        {-10, 1, 1, false, PZColor(7, 7, 7)},
        {720 + 180, 1, 1, true, PZColor(0, 1, 1)},
        {359.9999f, 1, 1, true, PZColor(1, 0, 0)},
    };
    for (const auto& c : cases)
    {
        PZColor out(7, 7, 7);
        EXPECT_EQ(PZHSVToRGB(c.h, c.s, c.v, &out), c.ok) << "h " << c.h;
        ExpectNear(out, c.expected, 1e-5f);
    }
    EXPECT_TRUE(PZHSVToRGB(10, 1, 1, nullptr));
}

TEST(ColorModels, RGBToHSVCases)
{
    float h = 0, s = 0, v = 0;
    PZRGBToHSV(PZColor(0.5f, 0.5f, 0.5f), &h, &s, &v);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.5f);
    PZRGBToHSV(PZColor(1, 0, 0.5f), &h, &s, &v);
    EXPECT_FLOAT_EQ(h, 330.0f);   // negative hue wrapped
    PZRGBToHSV(PZColor(0, 0, 0), &h, nullptr, nullptr);
    EXPECT_EQ(h, -1.0f);
}

TEST(ColorModels, HLSCases)
{
    float h = 0, s = 0, l = 0;
    PZRGBToHLS(PZColor(1, 0, 0), &h, &s, &l);
    EXPECT_EQ(h, 360.0f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(l, 0.5f);
    PZRGBToHLS(PZColor(0, 0, 1), &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 240.0f);
    PZRGBToHLS(PZColor(0.3f, 0.3f, 0.3f), &h, &s, &l);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);

    PZColor out(7, 7, 7);
    EXPECT_FALSE(PZHLSToRGB(361, 1, 0.5f, &out));
    EXPECT_FALSE(PZHLSToRGB(-361, 1, 0.5f, &out));
    EXPECT_EQ(out, PZColor(7, 7, 7));
    EXPECT_TRUE(PZHLSToRGB(-120, 1, 0.5f, &out));   // negative hues down to -360 are fine
    ExpectNear(out, PZColor(0, 0, 1));
    EXPECT_TRUE(PZHLSToRGB(0, 0, 0.25f, &out));
    EXPECT_EQ(out, PZColor(0.25f, 0.25f, 0.25f));
}

TEST(ColorModels, RoundTripsThroughBothModels)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<PZColor> colours = {PZColor(0.25f, 0.5f, 0.75f), PZColor(1, 0, 0), PZColor(0, 1, 0),
                                    PZColor(1, 1, 0), PZColor(0.1f, 0.9f, 0.9f)};
    for (int i = 0; i < 100; ++i)
        colours.emplace_back(unit(rng), unit(rng), unit(rng));
    for (const PZColor& c : colours)
    {
        float h, s, l;
        c.GetHLS(&h, &s, &l);
        PZColor back;
        ASSERT_TRUE(back.SetHLS(h, s, l));
        ExpectNear(back, c, 2e-5f);

        float v;
        c.GetHSV(&h, &s, &v);
        ASSERT_TRUE(back.SetHSV(h, s, v));
        ExpectNear(back, c, 2e-5f);
    }
}

TEST(Color, NamedColours)
{
    EXPECT_EQ(PZ_COLOR_DARK_VIOLET, PZColorByte(148, 0, 211));
    EXPECT_EQ(PZ_COLOR_YELLOW_GREEN, PZColorByte(154, 205, 50));
    EXPECT_EQ(PZ_COLOR_DARK_GREEN, PZColorByte(0, 100, 0));
    EXPECT_EQ(PZ_COLOR_LIGHT_GREY, PZColorByte(192, 192, 192));
}

} // namespace
