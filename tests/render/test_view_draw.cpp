// The view's draw pass: the passes it counts without pixels, re-entry, and the empty view's
// colour on a small pbuffer.
#include "drawing/PZOPlot.h"
#include "render/PZODrawContext.h"
#include "render/PZORenderContextWin.h"
#include "render/PZOView.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{

// A view whose scene tries to draw the view again.
class ReenteringView : public PZView
{
public:
    ReenteringView() : PZView(1) {}
    bool DrawScene(PZDrawContext* context, bool interruptible, int* time) override
    {
        innerResult = Draw(true, false);
        return PZView::DrawScene(context, interruptible, time);
    }
    bool innerResult = true;
};

}   // namespace

TEST(ViewDraw, AnEmptyOrSuspendedViewOnlyCountsThePass)
{
    PZView view(0);
    EXPECT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 1);
    EXPECT_TRUE(view.IsDrawComplete());
    EXPECT_EQ(view.GetLastDrawTime(false), 0);
    view.SetViewport(0, 0, 10, 10);
    view.SetSuspended(true);
    EXPECT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 2);
    // Without a render context a real pass cannot draw.
    view.SetSuspended(false);
    EXPECT_FALSE(view.Draw(false, false));
    EXPECT_EQ(view.GetDrawCount(), 2);
}

TEST(ViewDraw, TheEmptyViewIsGreyAndReentryIsRefused)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 16, 16))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    {
        ReenteringView view;
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, 16, 16);
        ASSERT_TRUE(view.Draw(true, false));
        EXPECT_FALSE(view.innerResult);
        EXPECT_EQ(view.GetDrawCount(), 1);
        unsigned char pixel[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(8, 8, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 128);
        EXPECT_EQ(pixel[1], 128);
        EXPECT_EQ(pixel[2], 128);
        view.GetDrawContext()->ReleaseRenderContext();
    }
}

// A plot without a frame set: the background colour, and the border along the edges.
TEST(ViewDraw, APlotAloneGivesTheBackgroundAndTheBorder)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 16, 16))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    {
        PZView view(2);
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, 16, 16);
        view.GetViewSettings().GetBackground().SetType(PZBackground::SINGLE_COLOR, true);
        view.GetViewSettings().GetBackground().SetAllColors(PZColorByte(0, 0, 255));
        auto* plot = new PZPlot;
        plot->SetVisible(false);
        view.AddPlot(plot);
        view.SetShowBorder(true);
        ASSERT_TRUE(view.Draw(true, false));
        auto at = [](int x, int y) {
            unsigned char p[3] = {0, 0, 0};
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        EXPECT_EQ(at(8, 8), 0x0000ff);
        EXPECT_EQ(at(0, 8), 0x00ff00);
        EXPECT_EQ(at(8, 15), 0x00ff00);
        view.GetDrawContext()->ReleaseRenderContext();
    }
}
