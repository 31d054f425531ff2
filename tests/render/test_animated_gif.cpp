#include "API/render/PZOAnimatedGif.h"

#include "API/core/PZOProgress.h"
#include "API/image/PZOImage.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class AbortAfterFirstFrame : public PZProgress
{
public:
    bool IsAborted() override { return true; }
};

class AnimatedGif : public QuietErrorsTest
{
protected:
    // Frame i of a small animation, written by the GIF writer as frame<i>.gif.
    void WriteFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            PZRGBImage image;
            FillPattern(image, 20, 10);
            image.SetPixel(i, 0, PZColorByte(255, 255, 255));
            ASSERT_TRUE(image.Save(PZ_IMAGE_FILE_GIF, Frame(i).c_str()));
        }
    }
    std::string Frame(int i) const { return m_folder.File("frame" + std::to_string(i) + ".gif"); }
    std::string Pattern() const { return m_folder.File("frame%d.gif"); }
    std::string Out() const { return m_folder.File("anim.gif"); }
    TempFolder m_folder;
};

TEST_F(AnimatedGif, ThreeFramesAsAnotherReaderSeesThem)
{
    WriteFrames(3);
    ASSERT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 3, false, 3, true, 5, 25, Out().c_str(), nullptr), 0);
    const std::string info = m_folder.File("info.txt");
    ASSERT_TRUE(RunTool("gifsicle --info '" + Out() + "'", info));
    const std::string text = ReadFileBytes(info);
    for (const char* expected : {"3 images", "loop count 3", "end comment GIF anim from TrovikAPI", "delay 0.25s",
                                 "transparent 5", "disposal background", "local color table [256]"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // Each frame keeps its pixels: the same picture as its own file.
    for (int i = 0; i < 3; ++i)
    {
        const std::string mine = m_folder.File("mine.ppm"), theirs = m_folder.File("theirs.ppm");
        ASSERT_TRUE(RunTool("giftopnm --image=" + std::to_string(i + 1) + " '" + Out() + "'", mine));
        ASSERT_TRUE(RunTool("giftopnm '" + Frame(i) + "'", theirs));
        EXPECT_EQ(ReadFileBytes(mine), ReadFileBytes(theirs)) << i;
    }

    // Image descriptors: the first frame keeps 0x07, the others carry a local table (0x87).
    const std::string bytes = ReadFileBytes(Out());
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    std::vector<int> packed;
    for (size_t at = 0; packed.size() < 3; ++at)
    {
        at = bytes.find("," + LE16(0) + LE16(0) + LE16(20) + LE16(10), at);
        ASSERT_NE(at, std::string::npos) << packed.size();
        packed.push_back(uint8_t(bytes[at + 9]));
    }
    EXPECT_EQ(packed, (std::vector<int>{0x07, 0x87, 0x87}));
    EXPECT_EQ(bytes.back(), ';');

    // No delay and no transparency: no graphic control extension at all.
    ASSERT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 3, true, 0, false, 0, 0, Out().c_str(), nullptr), 0);
    EXPECT_EQ(ReadFileBytes(Out()).find("\x21\xF9"), std::string::npos);
}

TEST_F(AnimatedGif, FramesWithManyClearCodesAreCopiedWhole)
{
    uint32_t seed = 3;
    for (int i = 0; i < 2; ++i)
    {
        PZRGBImage noisy;
        noisy.Alloc(320, 240, false);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
            {
                seed = seed * 1664525u + 1013904223u;
                noisy.SetPixel(x, y, PZColorByte(PZubyte(seed >> 24), PZubyte(seed >> 16), PZubyte(seed >> 8)));
            }
        ASSERT_TRUE(noisy.Save(PZ_IMAGE_FILE_GIF, Frame(i).c_str()));
    }
    ASSERT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 2, true, 0, false, 0, 4, Out().c_str(), nullptr), 0);
    for (int i = 0; i < 2; ++i)
    {
        const std::string mine = m_folder.File("mine.ppm"), theirs = m_folder.File("theirs.ppm");
        ASSERT_TRUE(RunTool("giftopnm --image=" + std::to_string(i + 1) + " '" + Out() + "'", mine));
        ASSERT_TRUE(RunTool("giftopnm '" + Frame(i) + "'", theirs));
        EXPECT_EQ(ReadFileBytes(mine), ReadFileBytes(theirs)) << i;
    }
}

TEST_F(AnimatedGif, NoFramesAnAbortOrAMissingFileWriteNothing)
{
    WriteFrames(2);
    EXPECT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 0, true, 0, false, 0, 10, Out().c_str(), nullptr), 1006);
    EXPECT_FALSE(std::filesystem::exists(Out()));
    AbortAfterFirstFrame abort;
    EXPECT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 2, true, 0, false, 0, 10, Out().c_str(), &abort), 2001);
    EXPECT_FALSE(std::filesystem::exists(Out()));
    WriteFileBytes(Out(), "old");
    EXPECT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 3, true, 0, false, 0, 10, Out().c_str(), nullptr), 1104);
    CaptureStderr();
    EXPECT_EQ(PZAnimatedGifWriter(m_folder.File("frame%s.gif").c_str(), 2, true, 0, false, 0, 10, Out().c_str(),
                                  nullptr),
              1104);
    EXPECT_NE(GetCapturedStderr().find("Not a frame file pattern"), std::string::npos);
    EXPECT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 2, true, 0, false, 0, 10, m_folder.File("no/a.gif").c_str(),
                                  nullptr),
              1102);
    EXPECT_EQ(ReadFileBytes(Out()), "old");
}

TEST_F(AnimatedGif, DamagedFrameFilesEndTheMergeWith1105)
{
    WriteFrames(1);
    const std::string good = ReadFileBytes(Frame(0));
    // A writer's frame: 781 bytes of header and table, the descriptor at 781, data from 791.
    ASSERT_EQ(good[781], ',');
    const std::string head = good.substr(0, 791);
    std::string zeros;   // literal codes with no clear code: the dictionary outgrows 12 bits
    for (int i = 0; i < 25; ++i)
        zeros += Bytes({255}) + std::string(255, '\0');
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"not a GIF", "hello, world", "not a GIF file"},
        {"unknown version", "GIF8" + good.substr(4, 1) + "b" + good.substr(6), "not a GIF file"},
        {"no separator", good.substr(0, 781), "no image separator"},
        {"cut descriptor", good.substr(0, 785), "image descriptor runs past"},
        {"sub-block past the end", good.substr(0, 795), "sub-block runs past the end"},
        {"terminator before end code", head + Bytes({8, 2, 0, 0}), "end before their end code"},
        {"file ends before end code", head + Bytes({8}), "end before their end code"},
        {"undefined code", head + Bytes({2, 1, 0xFF, 0}), "undefined LZW code"},
        {"past 12 bits", head + Bytes({2}) + zeros + Bytes({0}), "past 12 bits"},
        {"code size", head + Bytes({12, 1, 0, 0}), "minimum code size"},
    };
    for (const Case& c : cases)
    {
        WriteFileBytes(Frame(0), c.bytes);
        CaptureStderr();
        EXPECT_EQ(PZAnimatedGifWriter(Pattern().c_str(), 1, true, 0, false, 0, 10, Out().c_str(), nullptr), 1105)
            << c.what;
        const std::string text = GetCapturedStderr();
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(Frame(0) + ", byte "), std::string::npos) << c.what << ": " << text;
        EXPECT_FALSE(std::filesystem::exists(Out())) << c.what;
    }
}

} // namespace
