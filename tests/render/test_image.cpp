#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"

#include "tests/image/image_support.h"
#include "API/render/PZOImageGL.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/QuietErrorsTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

namespace {

class RGBImage : public QuietErrorsTest
{
};

TEST_F(RGBImage, AllocRefusesBadSizesBeforeAllocating)
{
    struct Case
    {
        const char* what;
        int width, height;
        int64_t limit;
        bool ok;
        PZIntPair size;
    };
    const Case cases[] = {
        {"zero side keeps no buffer", 0, 5, int64_t(1) << 30, true, {0, 5}},
        {"negative side", -1, 5, int64_t(1) << 30, false, {0, 0}},
        {"product overflows 32 bits", 65536, 65536, int64_t(1) << 30, false, {0, 0}},
        {"product overflows 64-bit int range of sides", INT_MAX, INT_MAX, int64_t(1) << 30, false, {0, 0}},
        {"above the limit", 10, 10, 299, false, {0, 0}},
        {"at the limit", 10, 10, 300, true, {10, 10}},
    };
    const int64_t limit = PZGetImageAllocationLimit();
    for (const Case& c : cases)
    {
        PZRGBImage image;
        FillPattern(image, 2, 2);
        PZSetImageAllocationLimit(c.limit);
        EXPECT_EQ(image.Alloc(c.width, c.height, false), c.ok) << c.what;
        EXPECT_EQ(image.GetErrorCode(), c.ok ? 0 : 1002) << c.what;
        EXPECT_EQ(image.GetSize(), c.size) << c.what;
        EXPECT_EQ(image.GetData() != nullptr, c.ok && c.width > 0 && c.height > 0) << c.what;
    }
    PZSetImageAllocationLimit(limit);
}

TEST_F(RGBImage, AllocWithTheSameSizeKeepsThePixels)
{
    PZRGBImage image;
    FillPattern(image, 4, 3);
    PZRGBImage before(image);
    const int changes = image.GetChangeCount();
    ASSERT_TRUE(image.Alloc(4, 3, false));
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_GT(image.GetChangeCount(), changes);
    ASSERT_TRUE(image.Alloc(4, 3, true));
    EXPECT_EQ(image.GetPixel(3, 2), PZColorByte(0, 0, 0));
}

TEST_F(RGBImage, SetCutsRectanglesAndRefusesBadOnes)
{
    PZRGBImage source;
    FillPattern(source, 10, 10);
    struct Case
    {
        const char* what;
        std::optional<PZIntPair> origin, size;
        int code;
        PZIntPair result;
    };
    const Case cases[] = {
        {"whole", {}, {}, 0, {10, 10}},
        {"origin without size takes the rest", PZIntPair(2, 3), {}, 0, {8, 7}},
        {"size clipped at the edge", PZIntPair(8, 8), PZIntPair(5, 5), 0, {2, 2}},
        {"origin at the width", PZIntPair(10, 0), {}, 1005, {0, 0}},
        {"negative origin", PZIntPair(-1, 0), {}, 1005, {0, 0}},
        {"zero size", PZIntPair(0, 0), PZIntPair(0, 4), 1005, {0, 0}},
    };
    for (const Case& c : cases)
    {
        PZRGBImage image;
        FillPattern(image, 3, 3);
        const bool ok = image.Set(&source, c.origin ? &*c.origin : nullptr, c.size ? &*c.size : nullptr);
        EXPECT_EQ(ok, c.code == 0) << c.what;
        EXPECT_EQ(image.GetErrorCode(), c.code) << c.what;
        EXPECT_EQ(image.GetSize(), c.result) << c.what;
        if (ok)
        {
            const PZIntPair at = c.origin ? *c.origin : PZIntPair(0, 0);
            EXPECT_EQ(image.GetPixel(c.result.first - 1, c.result.second - 1),
                      source.GetPixel(at.first + c.result.first - 1, at.second + c.result.second - 1))
                << c.what;
        }
    }
    PZRGBImage empty, image;
    EXPECT_FALSE(image.Set(&empty));
    EXPECT_EQ(image.GetErrorCode(true), 1006);
    PZRGBAImage rgba;
    FillPattern(image, 2, 2);
    EXPECT_FALSE(image.Set(&rgba));   // other pixel size: nothing changes, no error
    EXPECT_EQ(image.GetSize(), PZIntPair(2, 2));
    EXPECT_FALSE(image.HasError());
}

TEST_F(RGBImage, InsertRefusesSourcesThatDoNotFit)
{
    PZRGBImage small;
    FillPattern(small, 2, 2);
    struct Case
    {
        int x, y, code;
    };
    const Case cases[] = {{3, 2, 0}, {4, 2, 1005}, {3, 3, 1005}, {-1, 0, 1005}, {5, 0, 1005}};
    for (const Case& c : cases)
    {
        PZRGBImage image;
        image.Alloc(5, 4, true);
        PZRGBImage before(image);
        EXPECT_EQ(image.Insert(&small, c.x, c.y), c.code == 0) << c.x << "," << c.y;
        EXPECT_EQ(image.GetErrorCode(), c.code) << c.x << "," << c.y;
        if (c.code)
            EXPECT_TRUE(image.IsEqual(before));
        else
            EXPECT_EQ(image.GetPixel(4, 3), small.GetPixel(1, 1));
    }
    PZRGBImage image, empty;
    image.Alloc(5, 4, true);
    EXPECT_FALSE(image.Insert(&empty, 0, 0));
    EXPECT_EQ(image.GetErrorCode(), 1006);
}

TEST_F(RGBImage, ScaleAveragesDownAndInterpolatesUp)
{
    PZRGBImage big;
    FillPattern(big, 100, 100);
    PZRGBImage down(big);
    ASSERT_TRUE(down.Scale(10, 10));
    // sx = 99 / 9 = 11: output (i, j) is the mean of source columns 11i, 11i + 1, rows 11j, 11j + 1.
    for (int j : {0, 4, 9})
        for (int i : {0, 5, 9})
        {
            const int x0 = 11 * i, y0 = 11 * j, x1 = std::min(x0 + 1, 99), y1 = std::min(y0 + 1, 99);
            int sum = 0, n = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x, ++n)
                    sum += big.GetPixel(x, y).red;
            EXPECT_EQ(down.GetPixel(i, j).red, sum / n) << i << "," << j;
        }

    PZRGBImage small;
    FillPattern(small, 10, 10);
    PZRGBImage up(small);
    ASSERT_TRUE(up.Scale(19, 19));   // sx = 0.5: every other output pixel lies between two
    EXPECT_EQ(up.GetPixel(2, 0), small.GetPixel(1, 0));
    EXPECT_EQ(up.GetPixel(1, 0).red, (small.GetPixel(0, 0).red + small.GetPixel(1, 0).red) / 2);
    EXPECT_EQ(up.GetPixel(18, 18), small.GetPixel(9, 9));

    PZRGBImage row;
    FillPattern(row, 3, 1);
    ASSERT_TRUE(row.Scale(1, 1));   // sx = W - 1 = 2: the mean of pixels 0 and 1
    EXPECT_EQ(row.GetPixel(0, 0).red, (0 + 7) / 2);

    PZRGBImage empty;
    EXPECT_FALSE(empty.Scale(4, 4));
}

TEST_F(RGBImage, TurnsAndFlipsMovePixelsWhereExpected)
{
    PZRGBImage original;
    FillPattern(original, 3, 2);
    struct Case
    {
        const char* what;
        std::function<bool(PZRGBImage&)> run;
        PZIntPair size;
        // where old pixel (x, y) lands
        std::function<PZIntPair(int, int)> to;
    };
    const int W = 3, H = 2;
    const Case cases[] = {
        {"rotate 90", [](PZRGBImage& i) { return i.Rotate90Deg(); }, {2, 3}, [](int x, int y) { return PZIntPair(y, W - 1 - x); }},
        {"rotate 180", [](PZRGBImage& i) { return i.Rotate180Deg(); }, {3, 2}, [](int x, int y) { return PZIntPair(W - 1 - x, H - 1 - y); }},
        {"rotate 270", [](PZRGBImage& i) { return i.Rotate270Deg(); }, {2, 3}, [](int x, int y) { return PZIntPair(H - 1 - y, x); }},
        {"flip vertical", [](PZRGBImage& i) { return i.FlipVertical(); }, {3, 2}, [](int x, int y) { return PZIntPair(x, H - 1 - y); }},
        {"flip horizontal", [](PZRGBImage& i) { return i.FlipHorizontal(); }, {3, 2}, [](int x, int y) { return PZIntPair(W - 1 - x, y); }},
    };
    for (const Case& c : cases)
    {
        PZRGBImage image(original);
        ASSERT_TRUE(c.run(image)) << c.what;
        ASSERT_EQ(image.GetSize(), c.size) << c.what;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const PZIntPair to = c.to(x, y);
                EXPECT_EQ(image.GetPixel(to.first, to.second), original.GetPixel(x, y)) << c.what;
            }
        PZRGBImage empty;
        EXPECT_EQ(c.run(empty), std::string(c.what) == "flip vertical") << c.what;
    }
}

TEST_F(RGBImage, AppendJoinsAtTheTopWithAGap)
{
    PZRGBImage a, b;
    FillPattern(a, 2, 3);
    FillPattern(b, 1, 1);
    a.SetID(7);
    const PZColorByte gapColor(9, 8, 7);
    PZRGBImage beside(a);
    ASSERT_TRUE(beside.Append(b, true, 2, gapColor));
    EXPECT_EQ(beside.GetSize(), PZIntPair(5, 3));
    EXPECT_EQ(beside.GetPixel(4, 2), b.GetPixel(0, 0));   // at the top
    EXPECT_EQ(beside.GetPixel(4, 0), gapColor);
    EXPECT_EQ(beside.GetPixel(2, 1), gapColor);
    EXPECT_EQ(beside.GetID(), -1);

    PZRGBImage above(a);
    ASSERT_TRUE(above.Append(b, false, 1, gapColor));
    EXPECT_EQ(above.GetSize(), PZIntPair(2, 5));
    EXPECT_EQ(above.GetPixel(0, 0), b.GetPixel(0, 0));
    EXPECT_EQ(above.GetPixel(1, 4), a.GetPixel(1, 2));
    EXPECT_EQ(above.GetPixel(0, 1), gapColor);

    PZRGBAImage rgba;
    FillPattern(rgba, 2, 2);
    PZRGBAImage before;
    before.Set(&rgba);
    EXPECT_FALSE(rgba.Append(b, true, 0, gapColor));
    EXPECT_TRUE(rgba.IsEqual(before));
}

TEST_F(RGBImage, PixelSizesAndCopies)
{
    PZRGBImage image;
    FillPattern(image, 2, 2);
    EXPECT_EQ(image.GetAlpha(1, 1), 255);
    ASSERT_TRUE(image.SetBytesPerPixel(4));
    EXPECT_EQ(image.GetAlpha(1, 1), 255);
    EXPECT_EQ(image.GetPixel(1, 1), PZColorByte(10, 12, 6));
    PZRGBImage copy(image);
    EXPECT_EQ(copy.GetBytesPerPixel(), 4);
    EXPECT_TRUE(copy.IsEqual(image));
    EXPECT_TRUE(copy.IsSameImage(image));
    EXPECT_EQ(copy.GetChangeCount(), 0);
    PZRGBImage changed(image);
    changed.SetPixel(0, 0, PZColorByte(1, 1, 1));
    EXPECT_FALSE(changed.IsSameImage(image));

    PZRGBImage three;
    FillPattern(three, 1, 1);
    three = image;   // other pixel size: the pixels stay
    EXPECT_EQ(three.GetSize(), PZIntPair(1, 1));

    // Same size, other pixel size: the buffer is made anew, not overrun.
    const PZubyte rgba[4 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    PZRGBImage same;
    same.Alloc(2, 2, true);
    ASSERT_TRUE(same.CopyFromRGBA(rgba, 2, 2));
    EXPECT_EQ(same.GetAlpha(1, 1), 16);

    PZRGBImage e1, e2;
    EXPECT_TRUE(e1.IsEqual(e2));
    EXPECT_FALSE(e1.IsEqual(image));
}

TEST_F(RGBImage, SaveAndLoadErrors)
{
    TempFolder folder;
    const std::string text = folder.File("notes.txt");
    WriteFileBytes(text, "just some text\n");
    PZRGBImage image;
    FillPattern(image, 2, 2);
    EXPECT_FALSE(image.Save(7, folder.File("x.img").c_str()));
    EXPECT_FALSE(image.HasError());
    EXPECT_FALSE(image.Save(PZ_IMAGE_FILE_PPM, "  "));
    EXPECT_EQ(image.GetErrorCode(true), 1103);
    PZRGBImage empty;
    EXPECT_FALSE(empty.Save(PZ_IMAGE_FILE_PPM, folder.File("e.ppm").c_str()));
    EXPECT_FALSE(empty.HasError());

    int found = -1;
    EXPECT_FALSE(image.Load(text.c_str(), 0, &found));
    EXPECT_EQ(image.GetErrorCode(true), 1303);
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(image.Load(text.c_str(), PZ_IMAGE_FILE_TIFF));
    EXPECT_EQ(image.GetErrorCode(true), 1805);
    EXPECT_EQ(image.GetFileType(folder.File("missing.bmp").c_str()), 0);
}

TEST_F(RGBImage, SetFromDIBSectionsSplitsChannels)
{
    // One 16-bit 5-5-5 pixel and one 24-bit pixel, each through a packed DIB.
    std::string header16 = LE32(40) + LE32(2) + LE32(1) + LE16(1) + LE16(16) + LE32(0) + LE32(0) +
                           LE32(0) + LE32(0) + LE32(0) + LE32(0);
    const std::string pixels16 = LE16(31 << 10 | 16 << 5 | 1) + LE16(0);
    PZDIBSection dib;
    ASSERT_TRUE(dib.CreateFromPackedParts(reinterpret_cast<const PZubyte*>(header16.data()),
                                          reinterpret_cast<const PZubyte*>(pixels16.data())));
    PZRGBImage image;
    ASSERT_TRUE(image.Set(&dib));
    EXPECT_EQ(image.GetSize(), PZIntPair(2, 1));
    EXPECT_EQ(image.GetPixel(0, 0), PZColorByte(255, 16 * 8 + 4, 8));

    PZRGBImage source;
    FillPattern(source, 3, 2);
    ASSERT_TRUE(dib.CreateFromImage(source));
    PZIntPair origin(1, 1);
    ASSERT_TRUE(image.Set(&dib, &origin));
    EXPECT_EQ(image.GetSize(), PZIntPair(2, 1));
    EXPECT_EQ(image.GetPixel(1, 0), source.GetPixel(2, 1));
}

TEST_F(RGBImage, CapturesTheFramebuffer)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 4, 3) || !gl.MakeCurrent())
        GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    PZRGBImage image;
    ASSERT_TRUE(PZCaptureFramebuffer(image, 0, 0, 4, 3, false));
    EXPECT_EQ(image.GetSize(), PZIntPair(4, 3));
    EXPECT_EQ(image.GetPixel(3, 2), PZColorByte(255, 0, 0));
    EXPECT_FALSE(PZCaptureFramebuffer(image, 0, 0, 0, 3, false));
}

} // namespace
