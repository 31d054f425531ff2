// The rubber band over a view widget: clamping to the border, finishing and cancelling, and the
// picture under the band, which comes back whole once the drag is over.
#include "tests/viewer/view_widget_support.h"

#include "viewer/platform/PZQRubberBand.h"

#include "tests/render/export_support.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace
{

class RubberBand : public ViewWidgetTest
{
protected:
    void SetUp() override
    {
        ViewWidgetTest::SetUp();
        widget = std::make_unique<PZQAPIViewWidget>(true);
        widget->resize(200, 150);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        ASSERT_TRUE(widget->SetView(&scene));
        widget->repaint();
        before = ReadBack(*widget);
        ASSERT_FALSE(before.empty());
        // Should a drag never end, Escape ends it, and the test fails on its result.
        QTimer::singleShot(5000, widget.get(), [this] {
            QCoreApplication::postEvent(widget.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
    }
    // Runs fn once the band's loop is running (the band first dispatches what is pending).
    static void Later(std::function<void()> fn) { QTimer::singleShot(30, std::move(fn)); }
    void TearDown() override
    {
        widget.reset();
        ViewWidgetTest::TearDown();
    }

public:
    // Posts a move with the left button held, at a widget position.
    void PostMove(QPoint at, Qt::MouseButtons held = Qt::LeftButton)
    {
        QCoreApplication::postEvent(widget.get(), new QMouseEvent(QEvent::MouseMove, at, widget->mapToGlobal(at),
                                                                  Qt::NoButton, held, Qt::NoModifier));
    }
    void PostRelease(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QCoreApplication::postEvent(widget.get(), new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                                  widget->mapToGlobal(at), button, Qt::NoButton,
                                                                  Qt::NoModifier));
    }
    // The RGB of widget pixel (x, y), y downwards, in a read-back picture.
    static QRgb At(const std::vector<unsigned char>& pixels, int x, int y)
    {
        const size_t i = (size_t(149 - y) * 200 + x) * 3;
        return qRgb(pixels[i], pixels[i + 1], pixels[i + 2]);
    }

    SceneView scene;
    std::unique_ptr<PZQAPIViewWidget> widget;
    std::vector<unsigned char> before;
};

} // namespace

TEST_F(RubberBand, DragOutsideClampsToTheBorderAndFinishes)
{
    PZQRubberBand band;
    Later([this] {
        PostMove(QPoint(500, -40));
        PostRelease(QPoint(500, -40));
    });
    EXPECT_TRUE(band.Run(widget.get(), -10, 60, true));
    int sx = 0, cy = 0, cx = 0, sy = 0;
    band.GetBand(&sx, &cy, &cx, &sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 60);
    EXPECT_EQ(cx, 199);
    EXPECT_EQ(cy, 0);
    EXPECT_FALSE(band.IsRunning());
    EXPECT_EQ(ReadBack(*widget), before) << "nothing of the band remains";
}

TEST_F(RubberBand, CancelledDragsReturnFalseAndLeaveThePictureAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void(RubberBand&)> end;
    };
    const Case cases[] = {
        {"Escape",
         [](RubberBand& t) {
             QCoreApplication::postEvent(t.widget.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"other button released", [](RubberBand& t) { t.PostRelease(QPoint(90, 90), Qt::RightButton); }},
        {"move without the button", [](RubberBand& t) { t.PostMove(QPoint(95, 95), Qt::NoButton); }},
    };
    for (const Case& c : cases)
    {
        PZQRubberBand band;
        std::vector<unsigned char> during;
        Later([&] { PostMove(QPoint(120, 100)); });
        QTimer::singleShot(60, [&] {
            during = ReadBack(*widget);
            c.end(*this);
        });
        EXPECT_FALSE(band.Run(widget.get(), 20, 20, true)) << c.name;
        ASSERT_FALSE(during.empty());
        EXPECT_NE(during, before) << c.name << ": the band showed";
        EXPECT_EQ(At(during, 120, 60), qRgb(255, 255, 255)) << c.name << ": right edge";
        EXPECT_EQ(ReadBack(*widget), before) << c.name;
    }
}

TEST_F(RubberBand, LineModeDrawsTheLineWithTicksAtBothEnds)
{
    scene.shapes = false; // a black picture: only the band is white
    widget->repaint();
    before = ReadBack(*widget);
    PZQRubberBand band;
    std::vector<unsigned char> during;
    Later([&] { PostMove(QPoint(150, 75)); });
    QTimer::singleShot(60, [&] {
        during = ReadBack(*widget);
        PostRelease(QPoint(150, 75));
    });
    EXPECT_TRUE(band.Run(widget.get(), 50, 75, false));
    ASSERT_FALSE(during.empty());
    // A horizontal line from x 50 to 150 at y 75, ticks of 10 pixels on the same side.
    int tickStart = 0, tickEnd = 0, line = 0;
    for (int y = 60; y <= 90; ++y)
    {
        tickStart += At(during, 50, y) == qRgb(255, 255, 255);
        tickEnd += At(during, 150, y) == qRgb(255, 255, 255);
    }
    for (int x = 55; x < 145; ++x)
        line += At(during, x, 75) == qRgb(255, 255, 255);
    EXPECT_GE(tickStart, 9);
    EXPECT_LE(tickStart, 12);
    EXPECT_GE(tickEnd, 9);
    EXPECT_LE(tickEnd, 12);
    EXPECT_EQ(line, 90);
    const bool startUp = At(during, 50, 70) == qRgb(255, 255, 255);
    EXPECT_EQ(At(during, 150, 70) == qRgb(255, 255, 255), startUp) << "both ticks point the same way";
    EXPECT_EQ(At(during, 100, 70), qRgb(0, 0, 0)) << "no rectangle";
    EXPECT_EQ(ReadBack(*widget), before);
}
