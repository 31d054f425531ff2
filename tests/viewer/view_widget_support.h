// A library application with its instance for the view widget tests, on Qt's off-screen
// platform (the widgets render into p-buffers), and pictures read back from a widget.
#pragma once

#include "viewer/platform/PZQAPIViewWidget.h"
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include "API/core/PZOBoundingBox.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

class ViewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
        ASSERT_TRUE(app->InitAPI());
    }
    void TearDown() override
    {
        app->ExitAPI();
        app.reset();
    }
    PZViewManager* Manager() const { return app->GetAPIInstance()->GetDisplayManager()->GetViewManager(); }

    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

// A view with a scene box of its own, so that navigation and the cube have something to look at.
class BoxView : public PZView
{
public:
    explicit BoxView(int id) : PZView(id) {}
    bool ComputeBoundingBox(PZBoundingBox& out, int, bool, int) const override
    {
        out = box;
        return true;
    }
    PZBoundingBox box{0, 1, 2, 2, 3, 5};
};

// The widget's back buffer as RGB rows, bottom row first.
inline std::vector<unsigned char> ReadBack(PZQAPIViewWidget& widget)
{
    const QSize size = widget.DeviceSize();
    std::vector<unsigned char> pixels(size_t(size.width()) * size.height() * 3);
    if (!widget.GetRenderContext() || !widget.GetRenderContext()->MakeCurrent())
        return {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
