#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZORenderContextWin.h"

#include <gtest/gtest.h>

TEST(ViewSettings, DefaultsOfContainerAndMembers)
{
    PZViewSettings s;
    EXPECT_FALSE(s.GetShowTitle());
    EXPECT_TRUE(s.GetShowLegend());
    EXPECT_TRUE(s.GetShowStateInfo());
    EXPECT_EQ(s.GetStateInfoType(), 4);
    EXPECT_EQ(s.GetMoveAsMode(), 0);
    EXPECT_FALSE(s.GetViewFrustumCulling() || s.GetDistanceCulling() ||
                 s.GetPartPixelSizeCulling() || s.GetUsePartLOD());

    const PZRenderSettings& rs = s.GetRenderSettings();
    EXPECT_TRUE(rs.GetByteNormals());
    EXPECT_FALSE(rs.GetPolygonOffset() || rs.GetDrawLinesOneAtATime() ||
                 rs.GetFastTransparency() || rs.GetUseVertexBuffers() ||
                 rs.GetHighlightDepthLessEqual());
    EXPECT_EQ(rs.GetMaxVerticesPerBuffer(), 60000);

    const PZDrawSettings& ds = s.GetDrawSettings();
    EXPECT_FALSE(ds.GetSmoothLines());
    EXPECT_FLOAT_EQ(ds.GetMeshFactor(), 1.0f);
    EXPECT_FLOAT_EQ(ds.GetVecAndLabelLiftFactor(), 1.0f);
    EXPECT_FLOAT_EQ(ds.GetVisualPriorityFactor(), 1.0f);
    EXPECT_EQ(ds.GetMeshColor(), (PZRGBBytes{255, 255, 255}));
    EXPECT_EQ(ds.GetOutlineMeshColor(), (PZRGBBytes{255, 255, 255}));
    EXPECT_EQ(ds.GetTextColor(), (PZRGBBytes{255, 255, 255}));
    EXPECT_EQ(s.GetViewPartAttributes().GetDrawStyle(), 7);
}

// Member setters reach the container; the move-as mode alone does not touch it, equal floats
// and an unchanged draw style change nothing.
TEST(ViewSettings, SettersMarkTheContainerModified)
{
    PZViewSettings s;
    s.GetRenderSettings().SetByteNormals(false);
    s.GetDrawSettings().SetTextColor(1, 2, 3);
    s.SetShowTitle(true);
    EXPECT_EQ(s.GetModifiedCount(), 3u);
    EXPECT_FALSE(s.GetRenderSettings().GetByteNormals());
    EXPECT_EQ(s.GetDrawSettings().GetTextColor(), (PZRGBBytes{1, 2, 3}));

    s.SetMoveAsMode(2);
    EXPECT_EQ(s.GetMoveAsMode(), 2);
    EXPECT_FALSE(s.GetDrawSettings().SetMeshFactor(1.0f));
    EXPECT_FALSE(s.GetViewPartAttributes().SetDrawStyle(7));
    EXPECT_EQ(s.GetModifiedCount(), 3u);

    EXPECT_TRUE(s.GetDrawSettings().SetMeshFactor(2.5f));
    EXPECT_TRUE(s.GetViewPartAttributes().SetDrawStyle(0));
    EXPECT_EQ(s.GetModifiedCount(), 5u);
}

TEST(NavigationHandler, NavigatingFlag)
{
    PZNavigationHandler h;
    EXPECT_FALSE(h.IsNavigating());
    h.SetNavigating(true);
    EXPECT_TRUE(h.IsNavigating());
}

TEST(NavigationCube, DefaultsAndReset)
{
    PZNavigationCube c;
    int x = 0, y = 0;
    EXPECT_FALSE(c.IsEnabled());
    EXPECT_EQ(c.GetAnchor(), PZNavigationCube::TOP_RIGHT);
    c.GetAnchorOffset(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    c.GetViewportSize(&x, &y);
    EXPECT_EQ(x, 125);
    EXPECT_EQ(y, 125);

    c.SetEnabled(true);
    c.SetAnchor(0);
    c.SetAnchorOffset(5, 6);
    c.SetViewportSize(10, 20);
    c.Reset();
    c.GetViewportSize(&x, &y);
    EXPECT_EQ(x, 125);
    EXPECT_FALSE(c.IsEnabled());
    EXPECT_EQ(c.GetAnchor(), 1);
}

// Rectangles in an 800 x 600 viewport, offset (10, 20), size (100, 50).
TEST(NavigationCube, ViewportRectPerAnchor)
{
    struct Case { int anchor, viewW, viewH; bool ok; int px, py; };
    const Case cases[] = {
        {0, 800, 600, true, 10, 530},
        {1, 800, 600, true, 690, 530},
        {2, 800, 600, true, 10, 20},
        {3, 800, 600, true, 690, 20},
        {4, 800, 600, false, 0, 0},
        {1, 50, 600, false, 0, 0},  // clamped to the left edge, still too wide
        {2, 105, 600, false, 0, 0}, // offset pushes it past the right edge
    };
    for (const Case& k : cases)
    {
        PZNavigationCube c;
        c.SetAnchor(k.anchor);
        c.SetAnchorOffset(10, 20);
        c.SetViewportSize(100, 50);
        int pos[2] = {-1, -1}, size[2] = {-1, -1};
        ASSERT_EQ(c.GetViewportRect(k.viewW, k.viewH, pos, size), k.ok) << "anchor " << k.anchor;
        if (!k.ok)
            continue;
        EXPECT_EQ(pos[0], k.px) << "anchor " << k.anchor;
        EXPECT_EQ(pos[1], k.py) << "anchor " << k.anchor;
        EXPECT_EQ(size[0], 100);
        EXPECT_EQ(size[1], 50);
    }
    PZNavigationCube empty;
    empty.SetViewportSize(0, 50);
    int pos[2], size[2];
    EXPECT_FALSE(empty.GetViewportRect(800, 600, pos, size));
}

// --- renderer work-arounds and the contrast text colour ---
TEST(ViewSettings, RendererWorkaroundTable)
{
    struct Case
    {
        const char* vendor;
        const char* renderer;
        bool byteNormals;
        bool finish;
    };
    const Case cases[] = {
        {"3Dlabs Inc.", "anything", false, false},
        {"NVIDIA Corporation", "GeForce Go 7400/PCI/SSE2", true, true},
        {"NVIDIA Corporation", "GeForce 8800 GTX/PCI/SSE2", true, false},
        {"ATI Technologies Inc.", "Fire GL T2", false, false},
        {"ATI Technologies Inc.", "FireGL V3100", true, false},
        {"S3 Incorporated", "ProSavage", false, false},
        {"Intergraph Corporation", "wcgdrv 1.0", false, false},
        {"Intergraph Corporation", "other", true, false},
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", true, false},
    };
    for (const Case& c : cases)
    {
        PZViewSettings s;
        s.GetRenderSettings().ApplyRendererWorkarounds(c.vendor, c.renderer);
        EXPECT_EQ(s.GetRenderSettings().GetByteNormals(), c.byteNormals) << c.vendor << " / " << c.renderer;
        EXPECT_EQ(s.GetRenderSettings().GetFinishAfterDrawing(), c.finish) << c.vendor << " / " << c.renderer;
        EXPECT_EQ(s.GetModifiedCount(), 0u);
    }
    PZRenderSettings free;
    EXPECT_FALSE(free.DetectRenderer(nullptr));
}

TEST(ViewSettings, ContrastTextColourAndOwnedMembers)
{
    PZViewSettings s;
    s.GetBackground().SetType(PZBackground::TOP_TO_BOTTOM, true);
    s.GetBackground().SetCenterColor(PZColorByte(230, 230, 230));
    s.SetContrastTextColor();
    EXPECT_EQ(s.GetDrawSettings().GetTextColor(), (PZRGBBytes{0, 0, 0}));
    s.GetBackground().SetCenterColor(PZColorByte(20, 20, 90));
    s.SetContrastTextColor();
    EXPECT_EQ(s.GetDrawSettings().GetTextColor(), (PZRGBBytes{255, 255, 255}));

    const unsigned before = s.GetModifiedCount();
    s.GetFog().SetEnabled(true);
    s.GetAxisCross().SetAnchor(PZAxisCross::CENTER);
    s.GetLogo().SetShow(false);
    EXPECT_EQ(s.GetModifiedCount(), before + 3);
}

// No row of the table matches the software renderer the tests run on.
TEST(ViewSettings, DetectRendererOnThisMachineChangesNothing)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 8, 8) || !gl.MakeCurrent())
        GTEST_SKIP() << "no off-screen OpenGL context on this machine";
    PZViewSettings s;
    ASSERT_TRUE(s.GetRenderSettings().DetectRenderer(&gl));
    EXPECT_TRUE(s.GetRenderSettings().GetByteNormals());
    EXPECT_FALSE(s.GetRenderSettings().GetFinishAfterDrawing());
    PZReleaseCurrentRenderContext();
}
