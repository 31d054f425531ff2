// The toolkit image class and the image helpers: pixels and row order through QImage, the format
// rules of saving, the error codes, damaged files, the format list and views saved off screen.
#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"

#include "tests/viewer/viewer_support.h"

#include "tests/files/temp_folder.h"
#include "tests/render/export_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{

// An asymmetric 3 x 2 picture: every pixel differs, so a mirrored or shifted copy shows.
void FillSample(PZRGBImage& image)
{
    ASSERT_TRUE(image.Alloc(3, 2, false));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.SetPixel(x, y, PZColorByte(PZubyte(40 * x + 10), PZubyte(100 * y + 20), PZubyte(200 - 30 * x - 60 * y)));
}

class ToolkitImage : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    }
    void TearDown() override
    {
        app.reset();
        QuietErrorsTest::TearDown();
    }
    PZString File(const char* name) const { return PZString(folder.File(name).c_str()); }
    static QByteArray DetectedFormat(const std::string& file)
    {
        return QImageReader::imageFormat(QString::fromStdString(file));
    }

    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
    TempFolder folder;
};

// A PNG that is only a signature and a header chunk claiming the size.
std::string PngHeader(uint32_t width, uint32_t height)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xff);
    };
    std::string chunk = "IHDR";
    be32(chunk, width);
    be32(chunk, height);
    chunk += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    be32(png, 13);
    png += chunk;
    be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()))));
    return png;
}

} // namespace

TEST_F(ToolkitImage, PixelsAndRowOrderSurviveQImageAndFiles)
{
    PZQRGBImage image;
    FillSample(image);
    EXPECT_STREQ(image.GetClassName(), "PZQRGBImage");
    QImage picture;
    ASSERT_TRUE(image.ToQImage(picture));
    ASSERT_EQ(picture.size(), QSize(3, 2));
    // QImage's top row is the library's last.
    const PZColorByte topLeft = image.GetPixel(0, 1);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(topLeft.red, topLeft.green, topLeft.blue));

    ASSERT_TRUE(image.Save(PZQ_IMAGE_FILE_PNG, File("a.png")));
    for (int type : {0, int(PZQ_IMAGE_FILE_PNG)})
    {
        PZQRGBImage loaded;
        int found = -1;
        ASSERT_TRUE(loaded.Load(File("a.png"), type, &found)) << type;
        EXPECT_EQ(found, PZQ_IMAGE_FILE_PNG);
        EXPECT_TRUE(loaded.IsEqual(image)) << type;
    }

    // The navigation cube's face images come as pixmaps.
    PZQRGBImage fromPixmap;
    ASSERT_TRUE(fromPixmap.FromQPixmap(QPixmap::fromImage(picture)));
    EXPECT_TRUE(fromPixmap.IsEqual(image));
}

TEST_F(ToolkitImage, SaveRulesPickFileNameAndWriter)
{
    PZQRGBImage image;
    FillSample(image);
    struct Case
    {
        const char* file;
        const char* format;
        const char* written;      // the file that appears
        const char* header;       // its first bytes
    };
    const Case cases[] = {
        {"noext", "png", "noext.png", "\x89PNG"},
        {"photo.JPG", "", "photo.JPG", "\xff\xd8\xff"},
        {"t1", "tiff", "t1.tiff", "II*"},
        {"t2.out", "TIF", "t2.out", "II*"},
        {"b.bmp", "", "b.bmp", "BM"},
        {"s.rgb", "", "s.rgb", "\x01\xda"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        PZString error;
        ASSERT_TRUE(PZQSaveImage(&image, File(c.file), c.format, &error)) << ~error;
        const std::string bytes = ReadFileBytes(folder.File(c.written));
        EXPECT_EQ(bytes.substr(0, std::strlen(c.header)), c.header);
    }
    // Qt has no TIFF writer here: the TIFF files are the library's.
    EXPECT_FALSE(QImageWriter::supportedImageFormats().contains("tiff"));
    // JPEG at full quality is larger than Qt's default.
    QImage picture;
    ASSERT_TRUE(image.ToQImage(picture));
    ASSERT_TRUE(picture.scaled(64, 64).save(QString::fromStdString(folder.File("default.jpg")), "JPEG"));
    ASSERT_TRUE(PZQSaveImage(&image, File("big.jpg"), "", nullptr));
    PZQRGBImage big;
    ASSERT_TRUE(big.Load(File("big.jpg")));
    ASSERT_TRUE(big.Scale(64, 64));
    ASSERT_TRUE(PZQSaveImage(&big, File("big.jpg"), "", nullptr));
    EXPECT_GT(std::filesystem::file_size(folder.File("big.jpg")), std::filesystem::file_size(folder.File("default.jpg")));
    EXPECT_FALSE(PZQSaveImage(nullptr, File("x.png"), "", nullptr));
}

TEST_F(ToolkitImage, EachErrorCodeNamesItsCause)
{
    PZQRGBImage image;
    FillSample(image);
    WriteFileBytes(folder.File("empty.png"), "");
    ASSERT_TRUE(image.Save(PZQ_IMAGE_FILE_PNG, File("good.png")));
    const std::string png = ReadFileBytes(folder.File("good.png"));
    WriteFileBytes(folder.File("cut.png"), png.substr(0, png.size() / 2));

    for (const auto& [file, code] : {std::pair{"empty.png", 1303}, std::pair{"cut.png", 1105}})
    {
        PZQRGBImage target;
        EXPECT_FALSE(target.Load(File(file)));
        EXPECT_EQ(target.GetErrorCode(), code);
        EXPECT_EQ(Message(target), folder.File(file));
    }

    EXPECT_FALSE(image.Save(950, File("x.img")));
    EXPECT_EQ(image.GetErrorCode(true), 1805);
    PZQRGBImage empty;
    EXPECT_FALSE(empty.Save(PZQ_IMAGE_FILE_PNG, File("none.png")));
    EXPECT_EQ(empty.GetErrorCode(), 1801);
    EXPECT_FALSE(image.Save(PZQ_IMAGE_FILE_PNG, File("missing/x.png")));
    EXPECT_EQ(image.GetErrorCode(true), 1106);
    // Qt has no writer for MNG: a named type that fails to write.
    EXPECT_FALSE(image.Save(PZQ_IMAGE_FILE_MNG, File("x.mng")));
    EXPECT_EQ(image.GetErrorCode(true), 1106);
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.mng")));
}

TEST_F(ToolkitImage, DamagedFilesFailCleanly)
{
    PZQRGBImage image;
    FillSample(image);
    ASSERT_TRUE(image.Save(PZQ_IMAGE_FILE_PNG, File("good.png")));
    ASSERT_TRUE(image.Save(PZQ_IMAGE_FILE_JPEG, File("good.jpg")));
    const std::string png = ReadFileBytes(folder.File("good.png"));
    const std::string jpeg = ReadFileBytes(folder.File("good.jpg"));
    WriteFileBytes(folder.File("cut.png"), png.substr(0, 40));
    WriteFileBytes(folder.File("cut.jpg"), jpeg.substr(0, jpeg.size() / 3));
    WriteFileBytes(folder.File("huge.png"), PngHeader(60000, 60000));
    WriteFileBytes(folder.File("png.jpg"), png);

    struct Case
    {
        const char* file;
        int type;
        bool loads;
    };
    const Case cases[] = {
        {"cut.png", 0, false}, {"cut.png", PZQ_IMAGE_FILE_PNG, false}, {"huge.png", 0, false},
        {"huge.png", PZQ_IMAGE_FILE_PNG, false}, {"png.jpg", 0, true}, {"cut.jpg", PZQ_IMAGE_FILE_JPEG, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.type));
        PZQRGBImage loaded;
        FillSample(loaded);
        EXPECT_EQ(loaded.Load(File(c.file), c.type), c.loads);
        if (c.loads)
            EXPECT_TRUE(loaded.IsEqual(image));
        else
        {
            const int code = loaded.GetErrorCode();
            EXPECT_TRUE(code == 1105 || code == 1303) << code;
            // A failed load leaves the picture as it was.
            EXPECT_TRUE(loaded.IsEqual(image));
        }
    }
    // A truncated JPEG may decode with a grey rest; it never fails silently with a wrong size.
    PZQRGBImage partial;
    if (partial.Load(File("cut.jpg")))
    {
        EXPECT_EQ(partial.GetSize(), PZIntPair(3, 2));
    }
}

TEST_F(ToolkitImage, FailedSavesLeaveNoPartialFile)
{
    PZQRGBImage image;
    FillSample(image);
    // An old file stays whole when the new picture cannot be written.
    WriteFileBytes(folder.File("old.xyz"), "old contents");
    PZString error;
    EXPECT_FALSE(PZQSaveImage(&image, File("old.xyz"), "", &error));
    EXPECT_EQ(std::string(~error), "Error saving image to file " + folder.File("old.xyz") + ".");
    EXPECT_EQ(ReadFileBytes(folder.File("old.xyz")), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);

}

TEST_F(ToolkitImage, SaveIntoAReadOnlyFolderFails)
{
    PZQRGBImage image;
    FillSample(image);
    // The superuser writes everywhere.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder is writable";
    const std::string locked = folder.File("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(PZQSaveImage(&image, PZString((locked + "/x.png").c_str()), "", nullptr));
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(ToolkitImage, FormatListIsSortedWithTheLibraryFormatsOnce)
{
    for (bool unique : {false, true})
    {
        const PZStringArray formats = PZQGetImageFormats(unique);
        EXPECT_TRUE(formats.IsSorted());
        for (const char* name : {"EPS", "RGB", "TIF", "PNG", "JPEG"})
        {
            int count = 0;
            for (int i = 0; i < formats.GetCount(); ++i)
                count += formats[i] == name;
            EXPECT_EQ(count, 1) << name;
        }
    }
}

// With no display, in both off-screen modes, into a toolkit format and a library one.
TEST_F(ToolkitImage, ViewsSaveOffScreenInBothModes)
{
    if (!HasOffscreenGL())
        GTEST_SKIP() << "no off-screen OpenGL context";
    SceneView view;
    view.SetViewport(0, 0, 16, 12);
    PZRGBImage reference;
    view.Reference(reference, 16, 12, 0);
    for (bool pbuffer : {false, true})
    {
        SCOPED_TRACE(pbuffer ? "p-buffer" : "DIB section");
        const PZString png = File(pbuffer ? "p" : "d");
        PZString error;
        ASSERT_TRUE(PZQSaveViewImage(png, "png", &view, nullptr, &error, pbuffer)) << ~error;
        PZQRGBImage loaded;
        ASSERT_TRUE(loaded.Load(png + ".png"));
        EXPECT_EQ(CountDifferences(reference, loaded, 8), 0);

        const PZString sgi = png + ".rgb";
        ASSERT_TRUE(PZQSaveViewImage(sgi, "", &view, nullptr, &error, pbuffer)) << ~error;
        ASSERT_TRUE(loaded.Load(sgi));
        EXPECT_EQ(CountDifferences(reference, loaded, 8), 0);

        const PZIntPair size(8, 6);
        PZRGBImage rendered;
        ASSERT_TRUE(PZQRenderViewToImage(&rendered, &view, &size, &error, pbuffer)) << ~error;
        PZRGBImage small;
        view.Reference(small, 8, 6, 0);
        EXPECT_EQ(CountDifferences(small, rendered, 8), 0);
    }
    // The view is back as it was.
    EXPECT_EQ(view.GetRenderContext(), nullptr);
}

TEST_F(ToolkitImage, AViewThatCannotRenderGivesTheSentences)
{
    PZView view(4);
    PZRGBImage image;
    PZString error;
    EXPECT_FALSE(PZQRenderViewToImage(&image, &view, nullptr, &error, false));
    EXPECT_TRUE(error.StartsWith("Couldn't render the image.")) << ~error;
    EXPECT_FALSE(PZQSaveViewImage(File("v.png"), "", &view, nullptr, &error, false));
    EXPECT_TRUE(error.StartsWith("Couldn't render the image.")) << ~error;
    EXPECT_FALSE(std::filesystem::exists(folder.File("v.png")));
}
