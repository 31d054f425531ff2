// The animation exporter: image counts and numbering, refused settings, and animated GIFs as
// another reader sees them (delays, transparency, temporary files).
#include "API/core/PZOProgress.h"
#include "API/view/PZOAnimation.h"
#include "API/view/PZOAnimationExport.h"

#include "tests/render/export_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace
{

class AnimationExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasOffscreenGL())
            GTEST_SKIP() << "no off-screen OpenGL context";
        view.SetViewport(0, 0, 8, 6);
    }

    // n animation frames, frame i showing frame i of the view's frame set.
    void Animate(int n, bool cycle)
    {
        view.AddFrames(n);
        PZAnimationControl& control = *view.GetAnimationControl();
        for (int i = 0; i < n; ++i)
            control.AddAnimationFrame(PZAnimationFrame(0, i));
        control.SetCycle(cycle);
        ASSERT_TRUE(exporter.AttachView(&view));
    }

    // The frame whose colour the bottom-left pixel of a PPM file shows; -1 for none.
    static int FrameShown(const std::string& file)
    {
        int w = 0, h = 0;
        std::string pixels;
        if (!ReadPPM(ReadFileBytes(file), w, h, pixels))
            return -1;
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + size_t(h - 1) * w * 3;
        for (int frame = 0; frame < 5; ++frame)
            if (SceneView::FrameColor(frame) == PZColorByte(p[0], p[1], p[2]))
                return frame;
        return -1;
    }

    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string GifInfo(const std::string& gif) const
    {
        const std::string info = gif + ".txt";
        return RunTool("gifsicle --info '" + gif + "'", info) ? ReadFileBytes(info) : std::string();
    }

    SceneView view;
    PZAnimationExporter exporter;
    TempFolder folder;
};

}   // namespace

TEST(AnimationExportSettings, RefusedValuesKeepTheOldOnes)
{
    PZAnimationExporter exporter;
    EXPECT_TRUE(exporter.SetCopiesPerFrame(3));
    EXPECT_FALSE(exporter.SetCopiesPerFrame(0));
    EXPECT_EQ(exporter.GetCopiesPerFrame(), 3);
    PZAnimatedGIFSettings& gif = exporter.GetAnimatedGIFSettings();
    EXPECT_FLOAT_EQ(gif.GetFramesPerSecond(), 25.0f);
    for (float fps : {0.0f, -5.0f, NAN})
        EXPECT_FALSE(gif.SetFramesPerSecond(fps)) << fps;
    EXPECT_FLOAT_EQ(gif.GetFramesPerSecond(), 25.0f);
    EXPECT_TRUE(gif.SetTransparencyMode(3));
    EXPECT_FALSE(gif.SetTransparencyMode(4));
    EXPECT_FALSE(gif.SetTransparencyMode(-1));
    EXPECT_EQ(gif.GetTransparencyMode(), 3);
    EXPECT_TRUE(gif.IsTransparent());
    exporter.Reset();
    EXPECT_EQ(exporter.GetCopiesPerFrame(), 1);
    EXPECT_EQ(gif.GetTransparencyMode(), 0);

    // No view: nothing to save.
    EXPECT_FALSE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, "f%d.ppm", 0, true, nullptr));
    PZError error;
    exporter.GetError(error, true);
    EXPECT_EQ(error.GetCode(), 1806);
    EXPECT_STREQ(~error.GetMessage(), "No view is attached to animation exporter");
}

TEST_F(AnimationExport, AViewWithoutStepsOrABadPatternIsRefused)
{
    ASSERT_TRUE(exporter.AttachView(&view));
    PZError error;
    EXPECT_FALSE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("f%d.ppm").c_str(), 0, true, nullptr));
    exporter.GetError(error, true);
    EXPECT_EQ(error.GetCode(), 1806);
    EXPECT_STREQ(~error.GetMessage(), "No frames present in view");
    // The pattern is a format: a conversion that reads a string is refused before any use.
    for (const char* pattern : {"f%s.ppm", "f.ppm", "f%d%d.ppm"})
    {
        EXPECT_FALSE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File(pattern).c_str(), 0, true, nullptr));
        EXPECT_EQ(exporter.GetErrorCode(true), 1005) << pattern;
    }
}

// A cycling animation of 5 steps runs forward and back once: 9 images.
TEST_F(AnimationExport, ACyclingAnimationRunsForwardAndBackOnce)
{
    Animate(5, true);
    EXPECT_EQ(exporter.GetNumImages(false), 9);
    EXPECT_EQ(exporter.GetTotalImageCount(), 9);
    ASSERT_TRUE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("f%02d.ppm").c_str(), 0, true, nullptr));
    std::vector<int> shown;
    for (int i = 0; i < 9; ++i)
        shown.push_back(FrameShown(folder.File((i < 10 ? "f0" : "f") + std::to_string(i) + ".ppm")));
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(std::filesystem::exists(folder.File("f09.ppm")));
    // A second run starts again at the beginning.
    ASSERT_TRUE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("g%02d.ppm").c_str(), 0, true, nullptr));
    EXPECT_EQ(FrameShown(folder.File("g04.ppm")), 4);
}

// Copies 2, first extra 3, last extra 1 on 4 steps: 12 images numbered from the first number.
// Without writing copies only each step's first image is written, and a stale file at a copy's
// number is removed.
TEST_F(AnimationExport, CopiesHoldAStepLonger)
{
    Animate(4, false);
    exporter.SetCopiesPerFrame(2);
    exporter.SetFirstFrameExtraCopies(3);
    exporter.SetLastFrameExtraCopies(1);
    EXPECT_EQ(exporter.GetNumImages(false), 4);
    EXPECT_EQ(exporter.GetTotalImageCount(), 12);
    ASSERT_TRUE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("c%d.ppm").c_str(), 10, true, nullptr));
    const int expected[12] = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FrameShown(folder.File("c" + std::to_string(10 + i) + ".ppm")), expected[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(folder.File("c22.ppm")));

    WriteFileBytes(folder.File("s11.ppm"), "stale");
    ASSERT_TRUE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("s%d.ppm").c_str(), 10, false, nullptr));
    std::set<std::string> written;
    for (const std::string& name : Listing())
        if (name[0] == 's')
            written.insert(name);
    EXPECT_EQ(written, (std::set<std::string>{"s10.ppm", "s15.ppm", "s17.ppm", "s19.ppm"}));
}

namespace
{

class AbortAtImage : public PZProgress
{
public:
    explicit AbortAtImage(int at) : m_at(at) {}
    bool IsAborted() override { return ++m_checks >= m_at; }

private:
    int m_at;
    int m_checks = 0;
};

}   // namespace

TEST_F(AnimationExport, AnAbortStopsTheSequence)
{
    Animate(3, false);
    AbortAtImage progress(3);
    EXPECT_FALSE(exporter.SaveSequence(PZ_IMAGE_FILE_PPM, folder.File("a%d.ppm").c_str(), 0, true, &progress));
    EXPECT_EQ(exporter.GetErrorCode(true), 2001);
    EXPECT_TRUE(std::filesystem::exists(folder.File("a0.ppm")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a1.ppm")));
}

// The GIF is what another reader sees (frames, loop, delay from the frame rate); its frame
// files lived in a folder of its own, so a user's trv_00000.gif beside it stays as it was.
TEST_F(AnimationExport, AnAnimatedGIFLeavesNoFramesAndNoUserFileTouched)
{
    Animate(3, false);
    const std::string user = folder.File("trv_00000.gif");
    WriteFileBytes(user, "a user's own picture");
    PZAnimatedGIFSettings& gif = exporter.GetAnimatedGIFSettings();
    gif.SetLoopForever(true);
    struct Case
    {
        float fps;
        const char* delay;
    };
    for (const Case& c : {Case{25.0f, "delay 0.04s"}, Case{30.0f, "delay 0.03s"}, Case{10.0f, "delay 0.10s"}})
    {
        ASSERT_TRUE(gif.SetFramesPerSecond(c.fps));
        const std::string out = folder.File("anim.gif");
        ASSERT_TRUE(exporter.SaveAnimGIF(out.c_str(), nullptr));
        const std::string info = GifInfo(out);
        for (const char* expected : {"3 images", "loop forever", c.delay})
            EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
        std::filesystem::remove(out + ".txt");
        EXPECT_EQ(Listing(), (std::set<std::string>{"anim.gif", "trv_00000.gif"}));
    }
    EXPECT_EQ(ReadFileBytes(user), "a user's own picture");
    // A folder whose name holds a conversion is taken as a name, not as a format.
    const std::string odd = folder.File("odd %s%n folder");
    std::filesystem::create_directory(odd);
    ASSERT_TRUE(exporter.SaveAnimGIF((odd + "/anim.gif").c_str(), nullptr));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(odd), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(PZAnimationExporter::GetGIFDelay(0.001f), 65535);
}

// Mode 1 on a light background: the whole background is transparent, the shapes (white included)
// stay opaque, and the view gets its own background back.
TEST_F(AnimationExport, ALightBackgroundTurnsWhollyTransparent)
{
    view.SetViewport(0, 0, 16, 12);
    Animate(2, false);
    PZBackground& background = view.GetViewSettings().GetBackground();
    background.SetType(PZBackground::TOP_TO_BOTTOM, false);
    background.SetAllColors(PZColorByte(230, 230, 230));
    ASSERT_TRUE(exporter.GetAnimatedGIFSettings().SetTransparencyMode(1));
    const std::string out = folder.File("t.gif"), alpha = folder.File("alpha.pgm");
    ASSERT_TRUE(exporter.SaveAnimGIF(out.c_str(), nullptr));
    EXPECT_EQ(background.GetType(), PZBackground::TOP_TO_BOTTOM);
    EXPECT_EQ(background.GetCenterColor(), PZColorByte(230, 230, 230));
    EXPECT_NE(GifInfo(out).find("transparent 254"), std::string::npos);

    ASSERT_TRUE(RunTool("giftopnm --image=1 --alphaout='" + alpha + "' '" + out + "'", folder.File("t.ppm")));
    // The mask is a PBM: rows of 2 bytes from the top, a set bit for a transparent pixel.
    const std::string mask = ReadFileBytes(alpha);
    ASSERT_EQ(mask.substr(0, 9), "P4\n16 12\n");
    ASSERT_EQ(mask.size(), size_t(9 + 2 * 12));
    int wrong = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool transparent = (uint8_t(mask[9 + size_t(y) * 2 + x / 8]) >> (7 - x % 8)) & 1;
            const bool shape = (x < 8 && y >= 6) || (x >= 8 && y < 6);
            wrong += transparent == shape;
        }
    EXPECT_EQ(wrong, 0);
}
