// Cursors from the strip: decoded once, transparent key colour and "None", cells and hot spots,
// and the wait cursor's scope.
#include "viewer/platform/PZQCursor.h"
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include <QBitmap>
#include <QPixmap>

#include <memory>

namespace
{

class Cursors : public ::testing::Test
{
protected:
    Cursors()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    }

    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

} // namespace

TEST_F(Cursors, CellsHotSpotsAndTransparency)
{
    PZQMapXPM2Image& map = PZQMapXPM2Image::instance();
    const QCursor rotate = PZQMakeCursor(PZQCursorRotate);
    const int decoded = map.GetNumDecoded();
    EXPECT_EQ(decoded, 1);
    const QCursor select = PZQMakeCursor(PZQCursorSelect);
    EXPECT_EQ(map.GetNumDecoded(), decoded);
    EXPECT_EQ(&map.Image(PZQViewerCursorStrip), &map.Image(PZQViewerCursorStrip));
    EXPECT_EQ(map.Image(PZQViewerCursorStrip).size(), QSize(448, 32));

    // The rotate cursor's hot spot is the centre, the selection cursor's (10, 10).
    EXPECT_EQ(rotate.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(select.hotSpot(), QPoint(10, 10));
    EXPECT_EQ(PZQMakeCursor(PZQCursorArrow).hotSpot(), QPoint(9, 9));

    // Silver and "None" are transparent, black and white opaque. The cross-hair's centre is
    // black, its corner silver; the eye's corner is "None", its white opaque.
    const QImage crossHair = select.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(crossHair.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(crossHair.pixel(0, 0)), 0);
    EXPECT_EQ(crossHair.pixel(10, 10), qRgba(0, 0, 0, 255));
    const QImage eye = PZQMakeCursor(PZQCursorWalk).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(eye.pixel(0, 0)), 0);
    EXPECT_EQ(eye.pixel(8, 16), qRgba(255, 255, 255, 255));

    // Each record cuts its own cell: the rotate cursor's picture is the fourth cell.
    // (Premultiplied, so transparent pixels compare equal whatever colour they keep.)
    const QImage strip = map.Image(PZQViewerCursorStrip).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(rotate.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                strip.copy(3 * 32, 0, 32, 32));
    EXPECT_EQ(PZQCaseItemMimeType, QStringLiteral("text/LVTWCaseItem"));
}

TEST_F(Cursors, WaitCursorLastsItsScope)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        PZQWaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            PZQWaitCursor nested;
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
