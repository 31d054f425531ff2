// The start logo, the panels' text browser and the menu style: what each shows and which input
// it takes.
#include "tests/viewer/viewer_support.h"

#include "viewer/platform/PZQApplication.h"
#include "viewer/views/LVLogoView.h"
#include "viewer/views/LVTextBrowser.h"
#include "viewer/views/LVWindowsVistaStyle.h"

#include <QDragEnterEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsSvgItem>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QUrl>

#include <memory>

namespace
{
class StartWidgets : public ::testing::Test
{
protected:
    StartWidgets()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    }
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

bool DragAccepted(LVLogoView& view, QMimeData& data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(view.viewport(), &enter);
    return enter.isAccepted();
}
} // namespace

TEST_F(StartWidgets, LogoBySuffix)
{
    struct Case
    {
        const char* name;
        bool svg;
        bool pixmap;
    };
    const Case cases[] = {
        {":/brakmo_blend_ungrouped.svg", true, false},
        {":/brakmo_logo_228x52.png", false, true},
        {":/brakmo_blend_ungrouped.SVG", false, false},   // the suffix is compared exactly
        {":/Trovik Lumen Help.html", false, false},
    };
    for (const Case& c : cases)
    {
        LVLogoView view(c.name, nullptr);
        EXPECT_EQ(view.svgItem() != nullptr, c.svg) << c.name;
        EXPECT_EQ(view.pixmapItem() != nullptr, c.pixmap) << c.name;
        EXPECT_EQ(view.scene()->items().size(), (c.svg || c.pixmap) ? 1 : 0) << c.name;
    }
    // The same name again keeps the item it has.
    LVLogoView view(":/brakmo_logo_228x52.png", nullptr);
    QGraphicsPixmapItem* item = view.pixmapItem();
    view.setLogo(":/brakmo_logo_228x52.png");
    EXPECT_EQ(view.pixmapItem(), item);
}

TEST_F(StartWidgets, SvgLogoFollowsTheWidthPngKeepsItsSize)
{
    LVLogoView svg(":/brakmo_blend_ungrouped.svg", nullptr);
    svg.resize(800, 400);
    svg.show();
    QTest::qWait(20);
    const double wide = svg.transform().m11();
    svg.resize(400, 400);
    QTest::qWait(20);
    EXPECT_NEAR(svg.transform().m11(), wide / 2, wide * 0.01);
    const double logoWidth = svg.svgItem()->boundingRect().width();
    EXPECT_NEAR(svg.transform().m11(), 400 / logoWidth / 1.764, 0.01);

    LVLogoView png(":/brakmo_logo_228x52.png", nullptr);
    png.resize(800, 400);
    png.show();
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(png.transform().m11(), 1.0);
}

TEST_F(StartWidgets, LogoTakesOnlyResultFiles)
{
    LVLogoView view(QString(), nullptr);
    struct Case
    {
        QList<QUrl> urls;
        bool accepted;
    };
    const Case cases[] = {
        {{QUrl::fromLocalFile("/data/model.PZFX")}, true},
        {{QUrl::fromLocalFile("/data/model.pzf")}, true},
        {{QUrl::fromLocalFile("/data/notes.txt")}, false},
        {{QUrl::fromLocalFile("/data/notes.txt"), QUrl::fromLocalFile("/data/model.pzf")}, false},
        {{}, false},
    };
    for (const Case& c : cases)
    {
        QMimeData data;
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        else
            data.setText("/data/model.pzf");
        EXPECT_EQ(DragAccepted(view, data), c.accepted) << (c.urls.isEmpty() ? "text" : c.urls[0].toString().toStdString());
    }
}

TEST_F(StartWidgets, TextBrowserZoomsByKey)
{
    LVTextBrowser browser;
    browser.setPlainText("text");
    QSignalSpy zoomed(&browser, &LVTextBrowser::signalZoomedByKey);
    const qreal size = browser.font().pointSizeF();
    QTest::keyClick(&browser, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(browser.font().pointSizeF(), size - 1);
    QTest::keyClick(&browser, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&browser, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(browser.font().pointSizeF(), size + 1);
    ASSERT_EQ(zoomed.size(), 3);
    EXPECT_FALSE(zoomed[0][0].toBool());
    EXPECT_TRUE(zoomed[1][0].toBool());

    // Other keys go to the parent.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    down.accept();
    QCoreApplication::sendEvent(&browser, &down);
    EXPECT_FALSE(down.isAccepted());
    EXPECT_EQ(zoomed.size(), 3);
}

// A checked entry with an icon is drawn as the unchecked entry in bold; one without an icon keeps
// its check mark.
TEST_F(StartWidgets, CheckedMenuEntriesWithIconsAreBold)
{
    LVWindowsVistaStyle style;
    auto draw = [&style](bool checked, bool icon, bool bold) {
        QImage image(160, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionMenuItem option;
        option.rect = image.rect();
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NonExclusive;
        option.checked = checked;
        option.text = "Entry";
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled;
        option.maxIconWidth = 16;
        option.font = QApplication::font();
        option.font.setWeight(bold ? QFont::Bold : QFont::Normal);
        if (icon)
        {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::red);
            option.icon = QIcon(pixmap);
        }
        style.drawControl(QStyle::CE_MenuItem, &option, &painter);
        return image;
    };
    EXPECT_EQ(draw(true, true, false), draw(false, true, true));
    EXPECT_NE(draw(true, true, false), draw(false, true, false));
    EXPECT_NE(draw(true, false, false), draw(false, false, false));
    EXPECT_NE(draw(true, false, false), draw(false, false, true));
}
