// The image exporter: sizes, attaching and detaching, both off-screen modes against readers of
// other makers, captions, refused renders and the clipboard.
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/image/PZOImageDIB.h"
#include "API/view/PZOImageExport.h"

#include "tests/render/export_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

class ImageExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasOffscreenGL())
            GTEST_SKIP() << "no off-screen OpenGL context";
        view.SetViewport(0, 0, 16, 12);
    }
    // The exporter in the mode, attached to the view.
    bool Attach(PZImageExporter& exporter, bool pbuffer)
    {
        exporter.SetUsePBuffer(pbuffer);
        return exporter.AttachView(&view);
    }

    SceneView view;
    TempFolder folder;
};

}   // namespace

TEST(ImageExportSize, RefusedSizesKeepThePreviousOne)
{
    PZImageExporter exporter;
    EXPECT_TRUE(exporter.GetUseViewSize());
    EXPECT_TRUE(exporter.SetImageSize(400, 200));
    EXPECT_FALSE(exporter.GetUseViewSize());
    EXPECT_FALSE(exporter.SetImageSize(0, 100));
    EXPECT_EQ(exporter.GetErrorCode(true), 1005);
    EXPECT_FALSE(exporter.SetImageSize(100, -1));
    EXPECT_EQ(exporter.GetImageSize(), PZIntPair(400, 200));
    EXPECT_TRUE(exporter.SetImageSize(400, 300));
    EXPECT_TRUE(exporter.SetImageSize(400, 300));
    EXPECT_EQ(exporter.GetImageSize(), PZIntPair(400, 300));
    // Nothing to draw without a view.
    PZRGBImage image;
    EXPECT_FALSE(exporter.Render(&image));
    EXPECT_FALSE(exporter.ExportToFile(PZ_IMAGE_FILE_PPM, "x.ppm", true, nullptr));
    EXPECT_STREQ(~exporter.GetLastFileName(), "x.ppm");
    EXPECT_FALSE(exporter.DetachView());
}

// The view gets its own context, its whole viewport and its flipbook state back; a view without
// a context of its own gets none. Use-view-size takes the viewport's size.
TEST_F(ImageExport, DetachingRestoresTheView)
{
    PZRenderContextWin own;
    ASSERT_TRUE(own.CreatePBuffer(nullptr, nullptr, 20, 10));
    own.SetAutoDelete(false);
    view.SetRenderContext(&own);
    view.SetViewport(3, 4, 20, 10);
    PZFlipbookAnimation* flipbook = view.GetDrawContext()->GetFlipbookAnimation();
    const bool flipbookOn = PZFlipbookAnimation::IsSupported(&own) && flipbook->Enable(&own, true);
    {
        PZImageExporter exporter;
        ASSERT_TRUE(exporter.AttachView(&view));
        EXPECT_EQ(exporter.GetImageSize(), PZIntPair(20, 10));
        EXPECT_TRUE(exporter.SetImageSize(16, 12));
        EXPECT_EQ(view.GetRenderContext(), exporter.GetOffscreenRC());
        int viewport[4];
        view.GetViewport(viewport);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{0, 0, 16, 12}));
        ASSERT_TRUE(exporter.DetachView());
        EXPECT_EQ(view.GetRenderContext(), &own);
        view.GetViewport(viewport);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{3, 4, 20, 10}));
        EXPECT_EQ(flipbook->IsEnabled(), flipbookOn);

        // Releasing the off-screen context gives the view back first.
        PZView bare(3);
        bare.SetViewport(1, 2, 8, 6);
        ASSERT_TRUE(exporter.AttachView(&bare));
        EXPECT_NE(bare.GetRenderContext(), nullptr);
        exporter.ReleaseOffscreenRC();
        EXPECT_EQ(bare.GetRenderContext(), nullptr);
        bare.GetViewport(viewport);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 8, 6}));
    }
    view.SetRenderContext(nullptr);
}

// A context without p-buffers sends p-buffer mode to DIB sections for good; without a context of
// its own the view is rendered into a pbuffer of exactly the image size.
TEST_F(ImageExport, PBufferModeFallsBackToDIBSections)
{
    PZImageExporter exporter;
    exporter.SetUsePBuffer(true);
    ASSERT_TRUE(exporter.SetImageSize(24, 10));
    ASSERT_TRUE(exporter.AttachView(&view));
    EXPECT_TRUE(exporter.UsePBuffer());
    EXPECT_EQ(exporter.GetDIBSection(), nullptr);
    PZRGBImage image;
    ASSERT_TRUE(exporter.Render(&image));
    EXPECT_EQ(image.GetSize(), PZIntPair(24, 10));
    // A size the driver cannot give fails the attach; the view keeps its viewport.
    EXPECT_FALSE(exporter.SetImageSize(100000, 10));
    EXPECT_EQ(exporter.GetErrorCode(true), 1905);
    EXPECT_EQ(exporter.GetView(), nullptr);
    EXPECT_EQ(view.GetRenderContext(), nullptr);
    int viewport[4];
    view.GetViewport(viewport);
    EXPECT_EQ(viewport[2], 16);
    ASSERT_TRUE(exporter.SetImageSize(24, 10));
    EXPECT_TRUE(exporter.UsePBuffer());

    PZRenderContextWin own;
    ASSERT_TRUE(own.CreatePBuffer(nullptr, nullptr, 8, 8));
    own.SetAutoDelete(false);
    own.GetExtensions()->Reset();   // as a driver without p-buffers reports
    view.SetRenderContext(&own);
    ASSERT_TRUE(exporter.AttachView(&view));
    EXPECT_FALSE(exporter.UsePBuffer());
    ASSERT_NE(exporter.GetDIBSection(), nullptr);
    EXPECT_EQ(exporter.GetDIBSection()->GetHeader().biWidth, 24);
    exporter.DetachView();
    view.SetRenderContext(nullptr);
}

// Every file type in both modes, read back by readers of other makers, is the scene.
TEST_F(ImageExport, FilesOfEveryTypeShowTheScene)
{
    struct Case
    {
        int type;
        const char* file;
        std::string reader;   // %s: the file; writes a binary PPM
    };
    const Case cases[] = {
        {PZ_IMAGE_FILE_PPM, "s.ppm", "ppmtoppm < %s"},
        {PZ_IMAGE_FILE_SGI, "s.rgb", "sgitopnm %s"},
        {PZ_IMAGE_FILE_TIFF, "s.tif", "tifftopnm %s"},
        {PZ_IMAGE_FILE_BMP, "s.bmp", "bmptopnm %s"},
        {PZ_IMAGE_FILE_GIF, "s.gif", "giftopnm %s"},
        {PZ_IMAGE_FILE_EPS, "s.eps", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g16x12 -sOutputFile=- %s"},
    };
    PZRGBImage reference;
    view.Reference(reference, 16, 12, 0);
    for (bool pbuffer : {false, true})
    {
        PZImageExporter exporter;
        ASSERT_TRUE(Attach(exporter, pbuffer));
        ASSERT_TRUE(exporter.Render(nullptr));
        for (const Case& c : cases)
        {
            const std::string file = folder.File(std::string(pbuffer ? "p" : "d") + c.file);
            ASSERT_TRUE(exporter.ExportToFile(c.type, file.c_str(), false, nullptr)) << file;
            EXPECT_EQ(exporter.GetLastFileType(), c.type);
            std::string command = c.reader;
            command.replace(command.find("%s"), 2, "'" + file + "'");
            ASSERT_TRUE(RunTool(command, file + ".ppm")) << command;
            EXPECT_EQ(CountDifferences(reference, ReadFileBytes(file + ".ppm"), 2), 0) << file;
        }
    }
}

// Captions sit on bands of the background colour at the top (centred) and the bottom (right);
// the p-buffer picture has none.
TEST_F(ImageExport, CaptionsAppearInDIBSectionModeOnly)
{
    view.shapes = false;
    view.GetViewSettings().GetBackground().SetAllColors(PZColorByte(255, 255, 255));
    view.GetViewSettings().GetDrawSettings().SetTextColor(0, 0, 0);
    view.SetViewport(0, 0, 200, 100);
    auto dark = [](const PZRGBImage& image, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += image.GetPixel(x, y).red < 128;
        return n;
    };
    for (bool pbuffer : {false, true})
    {
        PZImageExporter exporter;
        exporter.SetUsePBuffer(pbuffer);
        exporter.SetTextScale(40);
        exporter.SetTopText("Top", 0);
        exporter.SetBottomText("Bottom", 2);
        int alignment = -1;
        EXPECT_STREQ(~exporter.GetBottomText(&alignment), "Bottom");
        EXPECT_EQ(alignment, 2);
        ASSERT_TRUE(exporter.AttachView(&view));
        PZRGBImage image;
        ASSERT_TRUE(exporter.Render(&image));
        const int topCentre = dark(image, 70, 130, 70, 100), topSides = dark(image, 0, 60, 70, 100);
        const int bottomRight = dark(image, 120, 200, 0, 30), bottomLeft = dark(image, 0, 80, 0, 30);
        if (pbuffer)
            EXPECT_EQ(topCentre + bottomRight, 0);
        else
        {
            EXPECT_GT(topCentre, 20);
            EXPECT_GT(bottomRight, 20);
            EXPECT_EQ(topSides + bottomLeft, 0);
        }
    }
}

// A draw that fails, or a current frame set that is being generated, leaves nothing to capture.
TEST_F(ImageExport, RenderFailsWhenNothingWasDrawn)
{
    PZImageExporter exporter;
    ASSERT_TRUE(exporter.AttachView(&view));
    view.failScene = true;
    EXPECT_FALSE(exporter.Render(nullptr));
    EXPECT_EQ(exporter.GetErrorCode(true), 1802);
    view.failScene = false;

    view.AddFrames(1);
    view.GetFrameSet(0)->SetGeneratingDisplayModel(true);
    const int scenes = view.scenes;
    EXPECT_FALSE(exporter.ExportToFile(PZ_IMAGE_FILE_PPM, folder.File("b.ppm").c_str(), true, nullptr));
    EXPECT_EQ(exporter.GetErrorCode(true), 1802);
    EXPECT_EQ(view.scenes, scenes);
    EXPECT_FALSE(std::filesystem::exists(folder.File("b.ppm")));
    view.GetFrameSet(0)->SetGeneratingDisplayModel(false);
    EXPECT_TRUE(exporter.Render(nullptr));
}

namespace
{

struct Clipboard
{
    std::vector<PZubyte> bytes;
    static bool Take(const PZubyte* packed, size_t size, void* user)
    {
        static_cast<Clipboard*>(user)->bytes.assign(packed, packed + size);
        return true;
    }
};

}   // namespace

// The sink receives a packed 24-bit DIB of the picture; without a sink nothing is copied.
TEST_F(ImageExport, TheClipboardSinkGetsAPackedDIB)
{
    PZRGBImage reference;
    view.Reference(reference, 16, 12, 0);
    for (bool pbuffer : {false, true})
    {
        PZImageExporter exporter;
        ASSERT_TRUE(Attach(exporter, pbuffer));
        PZSetClipboardSink(nullptr, nullptr);
        EXPECT_FALSE(exporter.CopyToClipboard(true));
        Clipboard clipboard;
        PZSetClipboardSink(&Clipboard::Take, &clipboard);
        ASSERT_TRUE(exporter.CopyToClipboard(true));
        PZSetClipboardSink(nullptr, nullptr);
        ASSERT_GE(clipboard.bytes.size(), 40u);
        const PZBitmapInfoHeader header = PZReadBitmapInfoHeader(clipboard.bytes.data());
        EXPECT_EQ(header.biWidth, 16);
        EXPECT_EQ(header.biHeight, 12);
        EXPECT_EQ(header.biBitCount, 24);
        PZDIBSection section;
        ASSERT_TRUE(section.CreateFromPackedDIB(clipboard.bytes.data()));
        PZRGBImage image;
        ASSERT_TRUE(image.Set(&section));
        EXPECT_EQ(CountDifferences(reference, image, 0), 0) << (pbuffer ? "p-buffer" : "DIB section");
    }
}
