// The view widget: its picture without a view, views created and attached, the navigation modes
// of mouse presses, wheel steps and navigation-cube clicks, all on p-buffer contexts.
#include "tests/viewer/view_widget_support.h"

#include "viewer/platform/PZQStringConvert.h"

#include "API/core/PZOMatrix.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"

#include <QImage>
#include <QTest>
#include <QMouseEvent>
#include <QWheelEvent>

namespace
{

void Press(QWidget& widget, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

void Release(QWidget& widget, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void Move(QWidget& widget, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void Wheel(QWidget& widget, QPoint at, int delta)
{
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

bool SameMatrix(const PZMatrix4& a, const PZMatrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

class ViewWidget : public ViewWidgetTest
{
protected:
    // A 400 x 300 widget showing a box view added to the view manager.
    BoxView* AttachBox(PZQAPIViewWidget& widget, int id)
    {
        widget.resize(400, 300);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        auto* view = new BoxView(id);
        EXPECT_GE(Manager()->AddView(view), 0);
        EXPECT_TRUE(widget.SetView(view));
        view->ResetViewpoint(false);
        return view;
    }
};

} // namespace

TEST_F(ViewWidget, WithoutAViewPaintsGreyWithTheCaptionCentredInWhite)
{
    PZQAPIViewWidget widget(false);
    widget.resize(240, 120);
    EXPECT_EQ(PZQStringConvert::toQString(widget.GetCaption()), "No view");
    PZView view(90);
    EXPECT_FALSE(widget.SetView(&view)) << "no render context";

    QImage picture = widget.grab().toImage();
    int left = 240, right = -1, top = 120, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) > 250)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            else
                ASSERT_TRUE(qRed(c) >= 128 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
        }
    ASSERT_GE(right, left) << "no white text";
    EXPECT_NEAR((left + right) / 2.0, 120, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 60, 3);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(128, 128, 128));

    widget.SetCaption(PZString(""));
    picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), qRgb(128, 128, 128));
}

TEST_F(ViewWidget, CreateViewTakesFreeIDsAndRefusesOneInUse)
{
    PZQAPIViewWidget first(true), second(true), third(true);
    ASSERT_NE(first.GetRenderContext(), nullptr);
    ASSERT_TRUE(first.CreateView(5));
    const int views = Manager()->GetNumViews();
    EXPECT_FALSE(second.CreateView(5));
    EXPECT_EQ(second.GetView(), nullptr);
    EXPECT_EQ(Manager()->GetNumViews(), views);
    ASSERT_TRUE(third.CreateView(-1));
    EXPECT_NE(third.GetView()->GetViewID(), 5);
    EXPECT_EQ(third.GetView()->GetRenderContext(), third.GetRenderContext());

    // Removing detaches and has the manager delete the view.
    third.RemoveView();
    EXPECT_EQ(third.GetView(), nullptr);
    EXPECT_EQ(Manager()->GetNumViews(), views);
}

TEST_F(ViewWidget, AttachedViewDrawsIntoTheWidgetsContextAtItsSize)
{
    PZQAPIViewWidget widget(true);
    BoxView* view = AttachBox(widget, 11);
    int viewport[4];
    view->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
    widget.repaint();
    EXPECT_GT(view->GetDrawCount(), 0);
    EXPECT_FALSE(ReadBack(widget).empty());

    // Growing makes the p-buffer large enough and keeps the view.
    widget.resize(640, 500);
    view->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 500);
    EXPECT_EQ(view->GetRenderContext(), widget.GetRenderContext());
    EXPECT_TRUE(widget.SetView(nullptr));
    EXPECT_EQ(view->GetRenderContext(), nullptr);
}

TEST_F(ViewWidget, PressesChooseTheNavigationMode)
{
    struct Case
    {
        Qt::MouseButtons buttons;
        bool shift;
        bool walkAllowed;
        int mode;
    };
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    const Case cases[] = {
        {Qt::LeftButton, false, true, 0},   {Qt::LeftButton, true, false, 0},
        {Qt::RightButton, false, true, 1},  {Qt::RightButton, true, true, 1},
        {both, false, true, 3},             {both, true, true, 2},
        {both, false, false, 2},            {Qt::MiddleButton, false, true, 3},
        {Qt::MiddleButton, true, true, 2},  {Qt::MiddleButton, false, false, 2},
        {Qt::LeftButton | Qt::MiddleButton, false, true, 4},
    };
    PZQAPIViewWidget widget(true);
    BoxView* view = AttachBox(widget, 12);
    PZNavigationHandler* handler = view->GetNavigationHandler();
    for (const Case& c : cases)
    {
        handler->SetAllowWalk(c.walkAllowed);
        const Qt::MouseButton button = (c.buttons & Qt::MiddleButton) ? Qt::MiddleButton : Qt::LeftButton;
        Press(widget, QPoint(100, 100), button, c.buttons, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(handler->GetNavigationMode(), c.mode) << int(c.buttons) << " shift " << c.shift << " walk " << c.walkAllowed;
        EXPECT_TRUE(handler->IsNavigating());
        Release(widget, QPoint(100, 100), button);
        EXPECT_FALSE(handler->IsNavigating());
    }

    // Disabled navigation still activates the view but starts nothing.
    widget.SetNavigationEnabled(false);
    Press(widget, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(handler->IsNavigating());
}

TEST_F(ViewWidget, OneWheelEventIsOneStepWhateverItsDelta)
{
    PZQAPIViewWidget small(true), large(true);
    BoxView* a = AttachBox(small, 21);
    BoxView* b = AttachBox(large, 22);
    const PZMatrix4 before = a->GetNavigationHandler()->GetNavigationMatrix();
    const float zoomBefore = a->GetNavigationHandler()->GetZoomFactor();
    Wheel(small, QPoint(200, 150), 120);
    Wheel(large, QPoint(200, 150), 1200);
    PZNavigationHandler* ha = a->GetNavigationHandler();
    PZNavigationHandler* hb = b->GetNavigationHandler();
    EXPECT_TRUE(!SameMatrix(ha->GetNavigationMatrix(), before) || ha->GetZoomFactor() != zoomBefore) << "no change";
    EXPECT_TRUE(SameMatrix(ha->GetNavigationMatrix(), hb->GetNavigationMatrix()));
    EXPECT_EQ(ha->GetZoomFactor(), hb->GetZoomFactor());
    EXPECT_FALSE(ha->IsNavigating());

    // The opposite direction undoes nothing of the first: it is a step of its own.
    Wheel(small, QPoint(200, 150), -120);
    Wheel(large, QPoint(200, 150), -960);
    EXPECT_TRUE(SameMatrix(ha->GetNavigationMatrix(), hb->GetNavigationMatrix()));
    EXPECT_EQ(ha->GetZoomFactor(), hb->GetZoomFactor());
}

TEST_F(ViewWidget, CubeIsClickedOnlyWhenThePressHitItAndLeftIsReleased)
{
    PZQAPIViewWidget widget(true);
    BoxView* view = AttachBox(widget, 31);
    PZNavigationCube* cube = view->GetNavigationCube();
    cube->SetEnabled(true);
    cube->SetAnchor(PZNavigationCube::BOTTOM_RIGHT);
    int now = 0;
    cube->SetClock([&now] { return now += 20; });
    QPoint onCube(-1, -1);
    for (int y = 299; y > 150 && onCube.x() < 0; --y)
        for (int x = 399; x > 200; --x)
            if (cube->HitTest(x, y) > 0 && cube->HitTest(x, y) <= 26)
            {
                onCube = QPoint(x, y);
                break;
            }
    ASSERT_GE(onCube.x(), 0) << "no cube pixel found";
    PZNavigationHandler* handler = view->GetNavigationHandler();
    const PZViewpoint home = handler->GetViewpoint();

    // A press beside the cube, released on it, does not click.
    Press(widget, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(widget.IsCubePressed());
    Release(widget, onCube, Qt::LeftButton);
    EXPECT_EQ(handler->GetViewpoint(), home);
    // A press on the cube released with another button does not click either.
    Press(widget, onCube, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_TRUE(widget.IsCubePressed());
    Release(widget, onCube, Qt::MiddleButton);
    EXPECT_EQ(handler->GetViewpoint(), home);
    // Left pressed and released on the cube turns the camera.
    Press(widget, onCube, Qt::LeftButton, Qt::LeftButton);
    Release(widget, onCube, Qt::LeftButton);
    EXPECT_NE(handler->GetViewpoint(), home);
}

TEST_F(ViewWidget, MovesNavigateOnlyWhilePressed)
{
    PZQAPIViewWidget widget(true);
    BoxView* view = AttachBox(widget, 41);
    PZNavigationHandler* handler = view->GetNavigationHandler();
    const PZMatrix4 before = handler->GetNavigationMatrix();
    Move(widget, QPoint(100, 100), Qt::NoButton);
    Move(widget, QPoint(150, 120), Qt::NoButton);
    EXPECT_TRUE(SameMatrix(handler->GetNavigationMatrix(), before));
    Press(widget, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    Move(widget, QPoint(150, 120), Qt::RightButton);
    Release(widget, QPoint(150, 120), Qt::RightButton);
    EXPECT_FALSE(SameMatrix(handler->GetNavigationMatrix(), before));
}

// On a real X11 window: the widget's context is an EGL window surface on its native window, the
// toolkit's paint reaches the library, and a mouse drag turns the camera.
TEST(ViewerWindow, ViewWidgetDrawsAndNavigatesOnAnX11Window)
{
    if (!UseX11Platform())
    {
        if (DisplayRequired())
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    TestArguments arguments;
    PZQApplication app(arguments.argc, arguments.argv);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(app.InitAPI());
    {
        PZQAPIViewWidget widget(true);
        widget.resize(200, 150);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        ASSERT_NE(widget.GetRenderContext(), nullptr);
        ASSERT_NE(widget.GetRenderContext()->GetWindow(), nullptr) << "a window surface, not a p-buffer";
        EXPECT_EQ(widget.GetRenderContext()->GetWindow()->window, static_cast<unsigned long>(widget.winId()));

        BoxView view(61);
        ASSERT_TRUE(widget.SetView(&view));
        view.ResetViewpoint(false);
        const int draws = view.GetDrawCount();
        widget.update();
        EXPECT_TRUE(ProcessEventsUntil([&] { return view.GetDrawCount() > draws; }, 5000)) << "paint reached the view";
        // The library's redraw request comes back as a toolkit paint.
        const int requested = view.GetDrawCount();
        view.Redraw(true);
        EXPECT_GT(view.GetDrawCount(), requested);

        const PZMatrix4 before = view.GetNavigationHandler()->GetNavigationMatrix();
        QTest::mousePress(&widget, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 60), widget.mapToGlobal(QPointF(90, 60)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
        QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, QPoint(90, 60));
        EXPECT_FALSE(SameMatrix(view.GetNavigationHandler()->GetNavigationMatrix(), before));
        widget.SetView(nullptr);
    }
    app.ExitAPI();
}

// The view manager owns the views and the widget only shows one: either may go first. A view
// deleted under its widget leaves the widget painting its caption and ignoring input; a widget
// deleted first leaves its view without a render context. Run under the address sanitizer, a
// widget that kept using a deleted view fails here.
TEST_F(ViewWidget, ViewAndWidgetGoInEitherOrder)
{
    enum class Order { ViewFirst, AllViewsFirst, WidgetFirst, LibraryFirst };
    for (Order order : {Order::ViewFirst, Order::AllViewsFirst, Order::WidgetFirst, Order::LibraryFirst})
    {
        SCOPED_TRACE(int(order));
        auto widget = std::make_unique<PZQAPIViewWidget>(true);
        BoxView* view = AttachBox(*widget, 1);
        widget->repaint();
        switch (order)
        {
        case Order::ViewFirst:
        case Order::AllViewsFirst:
        case Order::LibraryFirst:
            if (order == Order::ViewFirst)
                ASSERT_TRUE(Manager()->DeleteView(view));
            else if (order == Order::AllViewsFirst)
                Manager()->DeleteAllViews();
            else
                app->ExitAPI();
            EXPECT_EQ(widget->GetView(), nullptr);
            // Painting, resizing, input and detaching all go on without the view.
            widget->repaint();
            widget->repaint();
            widget->resize(500, 320);
            Press(*widget, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
            Move(*widget, QPoint(40, 30), Qt::LeftButton);
            Release(*widget, QPoint(40, 30), Qt::LeftButton);
            Wheel(*widget, QPoint(40, 30), 120);
            widget->RemoveView();
            {
                const QImage picture = widget->grab().toImage();
                EXPECT_EQ(picture.pixelColor(2, 2), QColor(128, 128, 128)) << "the caption's grey again";
            }
            widget.reset();
            if (order == Order::LibraryFirst)
            {
                ASSERT_TRUE(app->InitAPI());
            }
            break;
        case Order::WidgetFirst:
            widget.reset();
            EXPECT_FALSE(view->HasRenderContext());
            ASSERT_TRUE(Manager()->DeleteView(view));
            break;
        }
    }
}
