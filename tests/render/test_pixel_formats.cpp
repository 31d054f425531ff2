// Pixel-format searches over synthetic descriptor tables.
#include "API/render/PZOPixelFormats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PZPixelFormatDescriptor Format(uint32_t flags, int color, int depth)
{
    PZPixelFormatDescriptor f{};
    f.nSize = sizeof(f);
    f.nVersion = 1;
    f.dwFlags = flags | PZ_PFD_SUPPORT_OPENGL;
    f.iPixelType = PZ_PFD_TYPE_RGBA;
    f.cColorBits = uint8_t(color);
    f.cDepthBits = uint8_t(depth);
    return f;
}

constexpr uint32_t kWindow = PZ_PFD_DRAW_TO_WINDOW;
constexpr uint32_t kDouble = PZ_PFD_DOUBLEBUFFER;
constexpr uint32_t kGeneric = PZ_PFD_GENERIC_FORMAT;

TEST(PixelFormatSearch, BestMatchTakesExactThenDescendingThresholds)
{
    // Depth 24 / colour 32 asked, only (16, 32) and (24, 24) there: the thresholds reach
    // (24, 24) before depth 16 is tried.
    const std::vector<PZPixelFormatDescriptor> formats = {Format(kWindow | kDouble, 32, 16),
                                                          Format(kWindow | kDouble, 24, 24)};
    EXPECT_EQ(PZFindHardwarePixelFormat(formats.data(), 2, 24, 32, true, false), 2);
    // An exact match wins over list order.
    EXPECT_EQ(PZFindHardwarePixelFormat(formats.data(), 2, 16, 32, true, false), 1);
    // Nothing reaches depth 16: the last phase gives up.
    const std::vector<PZPixelFormatDescriptor> shallow = {Format(kWindow | kDouble, 24, 8)};
    EXPECT_EQ(PZFindHardwarePixelFormat(shallow.data(), 1, 24, 24, true, false), 0);
}

TEST(PixelFormatSearch, HardwareSkipsGenericAndDropsAnUnavailableStereo)
{
    const std::vector<PZPixelFormatDescriptor> formats = {
        Format(kWindow | kDouble | kGeneric, 24, 24),
        Format(kWindow | kDouble | kGeneric | PZ_PFD_GENERIC_ACCELERATED, 24, 24),
        Format(kWindow, 24, 24),             // single-buffered
        Format(kWindow | kDouble, 24, 24),   // the only double-buffered hardware one
    };
    EXPECT_EQ(PZFindHardwarePixelFormat(formats.data(), 4, 24, 24, true, true), 4);   // no stereo: no error
    EXPECT_EQ(PZFindHardwarePixelFormat(formats.data(), 4, 24, 24, false, false), 3);
    // A stereo format is preferred when stereo is asked.
    std::vector<PZPixelFormatDescriptor> withStereo = formats;
    withStereo.push_back(Format(kWindow | kDouble | PZ_PFD_STEREO, 16, 16));
    EXPECT_EQ(PZFindHardwarePixelFormat(withStereo.data(), 5, 24, 24, true, true), 5);
    EXPECT_EQ(PZFindHardwarePixelFormat(withStereo.data(), 5, 24, 24, true, false), 4);
}

TEST(PixelFormatSearch, SoftwareTakesOnlyUnacceleratedGenericOfTheAskedBuffering)
{
    const std::vector<PZPixelFormatDescriptor> formats = {
        Format(kWindow | kDouble, 24, 24),
        Format(kWindow | kDouble | kGeneric | PZ_PFD_GENERIC_ACCELERATED, 24, 24),
        Format(kWindow | kDouble | kGeneric, 24, 24),
        Format(kWindow | kGeneric, 24, 24),
    };
    EXPECT_EQ(PZFindSoftwarePixelFormat(formats.data(), 4, 24, 24, true), 3);
    EXPECT_EQ(PZFindSoftwarePixelFormat(formats.data(), 4, 24, 24, false), 4);
    EXPECT_EQ(PZFindSoftwarePixelFormat(formats.data(), 2, 24, 24, false), 0);
}

std::vector<int> g_askedSamples;

int RefusingChooser(PZGLDevice*, const int* attributes, const float*, unsigned int, int*, unsigned int* count)
{
    int samples = 0;
    for (const int* a = attributes; a[0] != 0; a += 2)
        if (a[0] == PZ_WGL_SAMPLES_ARB)
            samples = a[1];
    g_askedSamples.push_back(samples);
    *count = 0;
    return 1;
}

TEST(PixelFormatSearch, MultisampleHalvesTheSamplesDownToTwo)
{
    g_askedSamples.clear();
    EXPECT_EQ(PZFindMultisamplePixelFormat(nullptr, 16, 16, 6, true, true, true, false, &RefusingChooser), 0);
    EXPECT_EQ(g_askedSamples, (std::vector<int>{8, 4, 2}));
    g_askedSamples.clear();
    EXPECT_EQ(PZFindMultisamplePixelFormat(nullptr, 16, 16, 1, true, true, true, false, &RefusingChooser), 0);
    EXPECT_EQ(g_askedSamples, (std::vector<int>{1}));
    g_askedSamples.clear();
    EXPECT_EQ(PZFindMultisamplePixelFormat(nullptr, 16, 16, 6, false, true, true, false, &RefusingChooser), 0);
    EXPECT_EQ(g_askedSamples, (std::vector<int>{8}));
}

TEST(PixelFormatSearch, NearestChoiceKeepsTheSurfaceKind)
{
    const std::vector<PZPixelFormatDescriptor> formats = {
        Format(kWindow | kDouble, 24, 24),
        Format(PZ_PFD_DRAW_TO_BITMAP, 24, 16),
        Format(PZ_PFD_DRAW_TO_BITMAP, 24, 24),
    };
    PZPixelFormatDescriptor wanted = Format(PZ_PFD_DRAW_TO_BITMAP, 24, 32);
    EXPECT_EQ(PZGLChooseNearestFormat(formats.data(), 3, wanted), 3);
    wanted = Format(kWindow | kDouble | PZ_PFD_STEREO, 24, 32);
    EXPECT_EQ(PZGLChooseNearestFormat(formats.data(), 3, wanted), 1);
}

}  // namespace
