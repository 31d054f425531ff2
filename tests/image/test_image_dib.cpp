#include "API/image/PZOImageDIB.h"

#include "API/image/PZOImage.h"
#include "API/image/PZOImageImpExp.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

class DIBSection : public QuietErrorsTest
{
};

PZRGBImage Row(std::initializer_list<PZColorByte> pixels)
{
    PZRGBImage image;
    image.Alloc(int(pixels.size()), 1, true);
    int x = 0;
    for (const PZColorByte& p : pixels)
        image.SetPixel(x++, 0, p);
    return image;
}

TEST_F(DIBSection, DefaultPaletteHasFixedColoursCubeAndGreys)
{
    const PZLogPalette full = PZCreateDefaultPalette(300);
    ASSERT_EQ(full.palNumEntries, 256);
    struct Entry
    {
        int index, r, g, b;
    };
    const Entry entries[] = {{0, 0, 0, 0},      {2, 0, 0, 255},     {15, 192, 192, 192}, {16, 0, 0, 0},
                             {17, 51, 0, 0},    {22, 0, 51, 0},     {52, 0, 0, 51},      {231, 255, 255, 255},
                             {232, 0, 0, 0},    {233, 11, 11, 11},  {255, 255, 255, 255}};
    for (const Entry& e : entries)
    {
        const PZPaletteEntry& p = full.palPalEntry[e.index];
        EXPECT_EQ(PZColorByte(p.peRed, p.peGreen, p.peBlue), PZColorByte(PZubyte(e.r), PZubyte(e.g), PZubyte(e.b)))
            << e.index;
    }
    const PZLogPalette twenty = PZCreateDefaultPalette(20);
    EXPECT_EQ(twenty.palNumEntries, 20);
    EXPECT_EQ(twenty.palPalEntry[19].peRed, 153);
    EXPECT_EQ(PZCreateDefaultPalette(0).palNumEntries, 256);
}

TEST_F(DIBSection, ConvertsBetweenDepthsThroughTheNearestTableColour)
{
    const PZRGBImage image = Row({{250, 240, 230}, {10, 20, 5}, {51, 102, 153}, {255, 16, 8}});
    PZDIBSection source;
    ASSERT_TRUE(source.CreateFromImage(image));

    PZDIBSection mono;
    ASSERT_TRUE(mono.Convert(source, 1, nullptr));
    EXPECT_EQ(mono.GetColorCount(), 2);
    EXPECT_EQ(mono.GetColorTable()[0].rgbRed, 0);
    EXPECT_EQ(mono.GetColorTable()[1].rgbGreen, 255);
    EXPECT_EQ(mono.GetStride(), 4);
    EXPECT_EQ(mono.GetBits()[0], 0x80);   // light, then three nearer black than white
    PZRGBImage back;
    ASSERT_TRUE(back.Set(&mono));
    EXPECT_EQ(back.GetPixel(0, 0), PZColorByte(255, 255, 255));
    EXPECT_EQ(back.GetPixel(1, 0), PZColorByte(0, 0, 0));

    PZDIBSection eight;
    ASSERT_TRUE(eight.Convert(source, 8, nullptr));
    EXPECT_EQ(eight.GetColorCount(), 256);
    EXPECT_EQ(eight.GetBits()[2], 16 + 1 + 2 * 6 + 3 * 36);   // exactly a cube colour

    PZDIBSection sixteen, thirtyTwo;
    ASSERT_TRUE(sixteen.Convert(source, 16, nullptr));
    ASSERT_TRUE(thirtyTwo.Convert(sixteen, 32, nullptr));
    ASSERT_TRUE(back.Set(&thirtyTwo));
    EXPECT_EQ(back.GetPixel(3, 0), PZColorByte(255, 16, 8));   // 5 bits each survive
    EXPECT_EQ(back.GetPixel(0, 0), PZColorByte(255, 247, 231));

    // Converting a section into itself keeps the picture.
    ASSERT_TRUE(source.Convert(source, 24, nullptr));
    ASSERT_TRUE(back.Set(&source));
    EXPECT_TRUE(back.IsEqual(image));
}

TEST_F(DIBSection, PalettesAndColourTables)
{
    PZDIBSection rgb;
    ASSERT_TRUE(rgb.Create(3, 2));
    const PZRGBQuad entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    EXPECT_FALSE(rgb.SetColorTable(2, entries));
    ASSERT_TRUE(rgb.GetPalette());
    EXPECT_EQ(rgb.GetPalette()->palNumEntries, 256);

    PZDIBSection mono;
    ASSERT_TRUE(mono.Convert(rgb, 1, nullptr));
    EXPECT_TRUE(mono.SetColorTable(2, entries));
    EXPECT_EQ(mono.GetColorTable()[1].rgbRed, 6);
    PZLogPalette palette;
    palette.palNumEntries = 2;
    palette.palPalEntry[0] = {200, 100, 50, 0};
    EXPECT_TRUE(mono.SetPalette(&palette));
    EXPECT_EQ(mono.GetColorTable()[0].rgbRed, 200);
    palette.palNumEntries = 0;
    EXPECT_FALSE(mono.SetPalette(&palette));   // rebuilt from the colour table
    ASSERT_TRUE(mono.GetPalette());
    EXPECT_EQ(mono.GetPalette()->palNumEntries, 2);
    EXPECT_EQ(mono.GetPalette()->palPalEntry[0].peRed, 200);
}

TEST_F(DIBSection, PackedDIBsFilesCopiesAndMemoryRecords)
{
    PZRGBImage image;
    FillPattern(image, 5, 2);
    PZDIBSection dib;
    ASSERT_TRUE(dib.CreateFromImage(image));
    PZDIBSection eight;
    ASSERT_TRUE(eight.Convert(dib, 8, nullptr));

    size_t size = 0;
    PZubyte* packed = eight.MakePackedDIB(&size);
    ASSERT_TRUE(packed);
    EXPECT_EQ(size, 40u + 4 * 256 + 8 * 2);
    PZDIBSection fromPacked;
    ASSERT_TRUE(fromPacked.CreateFromPackedDIB(packed));
    PZFree(packed);
    EXPECT_EQ(std::memcmp(fromPacked.GetBits(), eight.GetBits(), 16), 0);
    EXPECT_EQ(fromPacked.GetColorTable()[200].rgbBlue, eight.GetColorTable()[200].rgbBlue);

    TempFolder folder;
    const std::string file = folder.File("eight.bmp");
    ASSERT_TRUE(eight.Save(file.c_str()));
    EXPECT_TRUE(PZIsBMPFile(file.c_str()));
    PZDIBSection loaded;
    ASSERT_TRUE(loaded.Load(file.c_str()));
    EXPECT_EQ(loaded.GetHeader().biBitCount, 8);
    EXPECT_EQ(std::memcmp(loaded.GetBits(), eight.GetBits(), 16), 0);
    // Another reader sees the same palette picture.
    const std::string out = file + ".ppm";
    ASSERT_EQ(std::system(("bmptopnm '" + file + "' > '" + out + "' 2>/dev/null").c_str()), 0);
    PZRGBImage expected;
    ASSERT_TRUE(expected.Set(&eight));
    const std::string ppm = ReadFileBytes(out);
    const std::string pixels = ppm.substr(ppm.size() - 5 * 2 * 3);
    EXPECT_EQ(PZColorByte(uint8_t(pixels[0]), uint8_t(pixels[1]), uint8_t(pixels[2])), expected.GetPixel(0, 1));

    PZDIBSection copy;
    ASSERT_TRUE(copy.CreateFromBitmap(eight, nullptr));
    EXPECT_EQ(std::memcmp(copy.GetBits(), eight.GetBits(), 16), 0);
    EXPECT_FALSE(copy.CreateFromResource(1));
    EXPECT_TRUE(copy.IsEmpty());

    PZMemoryDC record;
    ASSERT_TRUE(dib.GetMemoryDC(record));
    EXPECT_EQ(record.width, 5);
    EXPECT_EQ(record.height, 2);
    EXPECT_EQ(record.stride, 16);
    EXPECT_EQ(record.bits, dib.GetBits());
    EXPECT_EQ(static_cast<const PZubyte*>(record.bits)[16 + 2], image.GetPixel(0, 1).red);   // row 1, B G R
    EXPECT_FALSE(eight.GetMemoryDC(record));
}

class RecordingDevice : public PZDIBDevice
{
public:
    int PutDIB(const PZBitmapInfoHeader& header, const PZRGBQuad*, const PZubyte* bits, int x, int y, int width,
               int height) override
    {
        seen = {x, y, width, height};
        this->bits = bits;
        return header.biHeight;
    }
    std::array<int, 4> seen{};
    const PZubyte* bits = nullptr;
};

TEST_F(DIBSection, DrawsThroughTheProgramsDevice)
{
    PZDIBSection dib;
    RecordingDevice device;
    EXPECT_EQ(dib.Draw(&device, 1, 2, false), 0);
    ASSERT_TRUE(dib.Create(6, 4));
    EXPECT_EQ(dib.Draw(nullptr, 1, 2, false), 0);
    EXPECT_EQ(dib.Draw(&device, 1, 2, false), 4);
    EXPECT_EQ(device.seen, (std::array<int, 4>{1, 2, 6, 4}));
    EXPECT_EQ(dib.Stretch(&device, 0, 0, 60, 40, true), 4);
    EXPECT_EQ(device.seen, (std::array<int, 4>{0, 0, 60, 40}));
    EXPECT_EQ(device.bits, dib.GetBits());
}

TEST_F(DIBSection, QuantizerAveragesWhatItMerges)
{
    PZDIBSection dib;
    ASSERT_TRUE(dib.CreateFromImage(Row({{10, 20, 30}, {30, 40, 50}})));
    PZQuantizer one(1, 8);
    ASSERT_TRUE(one.ProcessImage(dib));
    ASSERT_EQ(one.GetColorCount(), 1);
    PZRGBQuad table[8];
    one.GetColorTable(table);
    EXPECT_EQ(PZColorByte(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue), PZColorByte(20, 30, 40));

    ASSERT_TRUE(dib.CreateFromImage(Row({{200, 0, 0}, {0, 200, 0}, {200, 0, 0}, {0, 0, 200}})));
    PZQuantizer many(256, 8);
    ASSERT_TRUE(many.ProcessImage(dib));
    ASSERT_EQ(many.GetColorCount(), 3);
    many.GetColorTable(table);
    EXPECT_EQ(table[0].rgbBlue, 200);   // children in index order: blue bit lowest
    EXPECT_EQ(table[2].rgbRed, 200);

    PZDIBSection empty;
    EXPECT_FALSE(many.ProcessImage(empty));
}

} // namespace
