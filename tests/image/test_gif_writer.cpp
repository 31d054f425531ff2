#include "API/image/PZOGifWriter.h"

#include "API/image/PZOImage.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>

namespace {

// The palette index a pixel should get at column x and GIF row y (from the top), worked out
// from the rules directly: gamma, then each channel's level with the ordered-dither threshold.
int ExpectedIndex(const PZColorByte& c, int x, int y)
{
    static const int threshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int t = threshold[x % 4][y % 4];
    auto level = [t](int v, int n) {
        const int g = int(std::floor(255.0 * std::pow(v / 255.0, double(0.6666667f)) + 0.5));
        int f = g * (16 * n - 15) / 255;
        if (f == 16 * n - 15)
            f = 16 * n - 16;
        return f / 16 + (f % 16 > t ? 1 : 0);
    };
    return level(c.red, 8) + 8 * level(c.green, 8) + 64 * level(c.blue, 4);
}

class GifWriter : public QuietErrorsTest
{
protected:
    // Writes the image and reads it back through giftopnm as palette indices, GIF rows from the top.
    std::vector<int> IndicesThroughGiftopnm(const PZRGBImage& image)
    {
        const std::string gif = m_folder.File("p.gif"), ppm = m_folder.File("p.ppm");
        PZRGBImage copy(image);
        EXPECT_TRUE(copy.Save(PZ_IMAGE_FILE_GIF, gif.c_str()));
        EXPECT_TRUE(RunTool("giftopnm '" + gif + "'", ppm));
        int w = 0, h = 0;
        std::string pixels;
        EXPECT_TRUE(ReadPPM(ReadFileBytes(ppm), w, h, pixels));
        EXPECT_EQ(PZIntPair(w, h), image.GetSize());
        std::map<std::string, int> byColour;
        for (int i = 0; i < 256; ++i)
        {
            const PZColorByte c = PZGifPaletteColor(i);
            byColour[Bytes({c.red, c.green, c.blue})] = i;
        }
        std::vector<int> indices;
        for (size_t at = 0; at + 3 <= pixels.size(); at += 3)
        {
            const auto found = byColour.find(pixels.substr(at, 3));
            indices.push_back(found == byColour.end() ? -1 : found->second);
        }
        return indices;
    }
    std::vector<int> ExpectedIndices(const PZRGBImage& image)
    {
        const int w = image.GetSize().first, h = image.GetSize().second;
        std::vector<int> indices;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indices.push_back(ExpectedIndex(image.GetPixel(x, h - 1 - y), x, y));
        return indices;
    }
    TempFolder m_folder;
};

TEST_F(GifWriter, FixedPaletteAndDitherGiveTheKnownIndices)
{
    struct Case
    {
        PZColorByte colour;
        int low, high;   // index where the threshold is below 5, and elsewhere
    };
    const Case cases[] = {
        {PZColorByte(0, 0, 0), 0, 0},
        {PZColorByte(255, 255, 255), 255, 255},
        {PZColorByte(255, 0, 255), 199, 199},
        {PZColorByte(218, 255, 255), 255, 254},   // red 230 after gamma: level 7 or 6
    };
    static const int threshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (const Case& c : cases)
    {
        PZRGBImage image;
        image.Alloc(8, 6, false);
        image.Fill(c.colour);
        const std::vector<int> indices = IndicesThroughGiftopnm(image);
        ASSERT_EQ(indices.size(), 48u);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(indices[size_t(y) * 8 + x], threshold[x % 4][y % 4] < 5 ? c.low : c.high)
                    << int(c.colour.red) << " at " << x << "," << y;
    }
    EXPECT_EQ(PZGifPaletteColor(199), PZColorByte(255, 0, 255));
    EXPECT_EQ(PZGifPaletteColor(10), PZColorByte(72, 36, 0));
}

TEST_F(GifWriter, OnePixelFileBytes)
{
    PZRGBImage image;
    image.Alloc(1, 1, true);
    const std::string path = m_folder.File("one.gif");
    ASSERT_TRUE(image.Save(PZ_IMAGE_FILE_GIF, path.c_str()));
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += Bytes({(i & 7) * 255 / 7, ((i >> 3) & 7) * 255 / 7, ((i >> 6) & 3) * 85});
    const std::string expected = "GIF87a" + LE16(1) + LE16(1) + Bytes({0xF7, 0, 0}) + palette + "," + LE16(0) +
                                 LE16(0) + LE16(1) + LE16(1) + Bytes({0, 8, 4, 0x00, 0x01, 0x04, 0x04, 0, 0x3B});
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(GifWriter, LargePicturesDecodeToExactlyTheWritersIndices)
{
    // Noise fills the dictionary every few thousand pixels (many clear codes); a smooth picture
    // makes long strings and runs the code width up to 12 bits.
    PZRGBImage noisy, smooth;
    noisy.Alloc(301, 203, false);
    uint32_t seed = 7;
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 301; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            noisy.SetPixel(x, y, PZColorByte(PZubyte(seed >> 24), PZubyte(seed >> 16), PZubyte(seed >> 8)));
        }
    FillPattern(smooth, 640, 480);
    for (const PZRGBImage* image : {&noisy, &smooth})
        EXPECT_EQ(IndicesThroughGiftopnm(*image), ExpectedIndices(*image));
}

TEST_F(GifWriter, TwoWritersAtOnceWriteWhatEachWritesAlone)
{
    PZRGBImage a, b;
    FillPattern(a, 300, 200);
    b.Alloc(257, 190, false);
    b.Fill(PZColorByte(218, 255, 255));
    b.SetPixel(3, 3, PZColorByte(0, 0, 0));
    const std::string aAlone = m_folder.File("a1.gif"), bAlone = m_folder.File("b1.gif");
    ASSERT_TRUE(PZImageSaveRGBDataToGIF(a.GetData(), a.GetSize(), aAlone.c_str()));
    ASSERT_TRUE(PZImageSaveRGBDataToGIF(b.GetData(), b.GetSize(), bAlone.c_str()));
    bool okA = true, okB = true;
    std::thread first([&] {
        for (int i = 0; i < 20 && okA; ++i)
            okA = PZImageSaveRGBDataToGIF(a.GetData(), a.GetSize(), m_folder.File("a2.gif").c_str()) &&
                  ReadFileBytes(m_folder.File("a2.gif")) == ReadFileBytes(aAlone);
    });
    std::thread second([&] {
        for (int i = 0; i < 20 && okB; ++i)
            okB = PZImageSaveRGBDataToGIF(b.GetData(), b.GetSize(), m_folder.File("b2.gif").c_str()) &&
                  ReadFileBytes(m_folder.File("b2.gif")) == ReadFileBytes(bAlone);
    });
    first.join();
    second.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

TEST_F(GifWriter, RefusedPicturesAndFailedWritesLeaveTheOldFile)
{
    const std::string path = m_folder.File("old.gif");
    WriteFileBytes(path, "old");
    const PZubyte pixel[3] = {1, 2, 3};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PZImageSaveRGBDataToGIF(pixel, PZIntPair(0, 1), path.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToGIF(pixel, PZIntPair(65536, 1), path.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToGIF(nullptr, PZIntPair(1, 1), path.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToGIF(pixel, PZIntPair(1, 1), m_folder.File("none/x.gif").c_str()));
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("65536 x 1 pixels cannot be a GIF file"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannot create file: " + m_folder.File("none/x.gif")), std::string::npos) << text;
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_TRUE(PZImageSaveRGBDataToGIF(pixel, PZIntPair(1, 1), path.c_str()));
    EXPECT_EQ(ReadFileBytes(path).substr(0, 6), "GIF87a");
}

} // namespace
