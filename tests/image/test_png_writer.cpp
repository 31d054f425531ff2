#include "API/image/PZOPngWriter.h"

#include "API/image/PZOImage.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace
{

class PngWriter : public QuietErrorsTest
{
protected:
    TempFolder m_folder;
};

// The pixels netpbm's reader sees, top row first, compared with the image's (bottom row first).
void ExpectPixelsThroughPngtopnm(const PZRGBImage& image, const std::string& png, const std::string& what)
{
    const std::string ppm = png + ".ppm";
    ASSERT_TRUE(RunTool("pngtopnm '" + png + "'", ppm)) << what;
    int w = 0, h = 0;
    std::string pixels;
    ASSERT_TRUE(ReadPPM(ReadFileBytes(ppm), w, h, pixels)) << what;
    ASSERT_EQ(w, image.GetSize().first) << what;
    ASSERT_EQ(h, image.GetSize().second) << what;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const PZColorByte c = image.GetPixel(x, h - 1 - y);
            const size_t at = (size_t(y) * w + x) * 3;
            wrong += PZColorByte(uint8_t(pixels[at]), uint8_t(pixels[at + 1]), uint8_t(pixels[at + 2])) != c;
        }
    EXPECT_EQ(wrong, 0) << what;
}

// Pictures of every shape the writer takes: one pixel, one row, one column, rows that repeat the
// row above (the filter's zeros) and rows that do not, three and four bytes a pixel (the fourth
// left out), and a picture of several bands and several IDAT chunks (rows of noise that do not
// compress).
TEST_F(PngWriter, NetpbmReadsThePixelsWritten)
{
    struct Case
    {
        const char* what;
        int w, h, bytesPerPixel;
        bool noise;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 3, false},           {"one row", 9, 1, 3, false},
        {"one column", 1, 7, 3, false},          {"pattern", 7, 5, 3, false},
        {"pattern with alpha", 7, 5, 4, false},  {"noise of many chunks", 700, 400, 3, true},
        {"noise with alpha", 301, 203, 4, true},
    };
    for (const Case& c : cases)
    {
        PZRGBImage image;
        FillPattern(image, c.w, c.h);
        uint32_t state = 12345;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                if (!c.noise && y % 2 == 1)
                    image.SetPixel(x, y, image.GetPixel(x, y - 1));  // a row the same as the row below
                if (c.noise)
                {
                    state = state * 1664525u + 1013904223u;
                    image.SetPixel(x, y, PZColorByte(PZubyte(state >> 24), PZubyte(state >> 16), PZubyte(state >> 8)));
                }
            }
        if (c.bytesPerPixel == 4)
        {
            ASSERT_TRUE(image.SetBytesPerPixel(4));
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    image.SetAlpha(x, y, PZubyte(x * 31 + y));  // never in the file
        }
        const std::string png = m_folder.File("p.png");
        ASSERT_TRUE(PZImageSaveRGBDataToPNG(image.GetData(), image.GetBytesPerPixel(), image.GetSize(), png.c_str()))
            << c.what;
        const std::string bytes = ReadFileBytes(png);
        // An RGB file of 8 bits a channel, whatever the bytes per pixel given.
        ASSERT_GT(bytes.size(), 33u) << c.what;
        EXPECT_EQ(bytes.substr(0, 8), Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) << c.what;
        EXPECT_EQ(bytes.substr(8, 8), BE32(13) + "IHDR") << c.what;
        EXPECT_EQ(bytes.substr(16, 13), BE32(uint32_t(c.w)) + BE32(uint32_t(c.h)) + Bytes({8, 2, 0, 0, 0})) << c.what;
        EXPECT_EQ(bytes.substr(bytes.size() - 12), BE32(0) + "IEND" + Bytes({0xae, 0x42, 0x60, 0x82})) << c.what;
        ExpectPixelsThroughPngtopnm(image, png, c.what);
        if (c.noise && c.bytesPerPixel == 3)  // 840,400 bytes of noise: more than one chunk
        {
            EXPECT_NE(bytes.find("IDAT", 33), bytes.rfind("IDAT")) << c.what;
        }
    }
}

// What the writer refuses writes nothing, and an existing file stays whole: bad arguments, and a
// target in a folder that does not exist.
TEST_F(PngWriter, RefusalsLeaveTheOldFile)
{
    PZRGBImage image;
    FillPattern(image, 4, 3);
    const std::string png = m_folder.File("old.png");
    WriteFileBytes(png, "old content");
    const PZubyte* pixels = image.GetData();
    EXPECT_FALSE(PZImageSaveRGBDataToPNG(nullptr, 3, PZIntPair(4, 3), png.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToPNG(pixels, 2, PZIntPair(4, 3), png.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToPNG(pixels, 3, PZIntPair(0, 3), png.c_str()));
    EXPECT_FALSE(PZImageSaveRGBDataToPNG(pixels, 3, PZIntPair(4, -1), png.c_str()));
    EXPECT_EQ(ReadFileBytes(png), "old content");
    EXPECT_FALSE(PZImageSaveRGBDataToPNG(pixels, 3, PZIntPair(4, 3), m_folder.File("no/such/folder.png").c_str()));
    // The folder's only files: the old one.
    struct stat info
    {};
    EXPECT_NE(stat(m_folder.File("no").c_str(), &info), 0);
    ASSERT_TRUE(PZImageSaveRGBDataToPNG(pixels, 3, PZIntPair(4, 3), png.c_str()));
    ExpectPixelsThroughPngtopnm(image, png, "over the old file");
}

}  // namespace
