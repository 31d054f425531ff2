// The viewer as a person uses it: the program's own start-up, main window, view widgets and panels
// on an X display, files exported by Yarro from the sample grid, real clicks and keys, and what
// the window then shows (the picture on the screen, a panel's text). Each test runs in a program
// of its own on a virtual display (the library keeps one EGL device per X display and process).
#include "tests/viewer/application_support.h"

#include "tests/support/DisplacedBlockListing.h"
#include "tests/support/ProgramRun.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/panels/LVAboutBox.h"
#include "viewer/panels/LVCasePanel.h"
#include "viewer/panels/LVDialogInteraction.h"
#include "viewer/panels/LVSelectionPanel.h"
#include "viewer/panels/LVSystemDetailsDialog.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/platform/PZQTextBrowser.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVStatusBar.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewports.h"

#include "API/view/PZOAnimation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOAnnotation.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOInfoBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QGuiApplication>
#include <QProgressBar>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QDate>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTimer>
#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{

// How many of the six hue sectors (red, yellow, green, cyan, blue, magenta) the strongly coloured
// pixels of a region fill, each with at least one in a hundred of the region's pixels: a result
// shown in fringes spans several; a grey model, white texts, a plain background or the one-hued
// logo at most one.
int FringeHues(const QImage& picture, const QRect& region)
{
    std::array<int, 6> sectors{};
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            if (high - low > 90 && c.hsvHue() >= 0)
                ++sectors[size_t(((c.hsvHue() + 30) % 360) / 60)];
        }
    const int enough = region.width() * region.height() / 100;
    return int(std::count_if(sectors.begin(), sectors.end(), [enough](int n) { return n >= enough; }));
}

// The middle of a widget in a picture of the window, where the fitted model lies (the legend and
// the information box sit at the view's edges).
QRect Middle(const QWidget* widget, const QWidget* window)
{
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return QRect(area.x() + area.width() * 3 / 10, area.y() + area.height() * 3 / 10, area.width() * 4 / 10,
                 area.height() * 4 / 10);
}

class ViewerInUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pictures are read back from the screen: only the run on a virtual display of its
        // own takes them.
        if (!DisplayRequired())
            GTEST_SKIP() << "runs on the virtual X server run of its own";
        ASSERT_TRUE(UseX11Platform()) << "no X display";
        char pattern[] = "/tmp/lvuseXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder + "/config"));
        const ProgramRunResult grid =
            RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "5", "--displacement", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;

        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        LVInteraction::install(&script);
        ASSERT_TRUE(startViewer(*app));
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->resize(1024, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (window)
        {
            window->close();
            app->setMainWindow(nullptr);
            window.reset();
        }
        LVInteraction::install(nullptr);
        if (app)
        {
            app->ExitAPI();
            app.reset();
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // A PZFx file of the grid exported by Yarro in a batch run: the commands after the grid is
    // opened with its model, first state and node scalar selected.
    std::string Export(const std::string& name, const std::string& commands)
    {
        std::ofstream(folder + "/" + name + ".jnl")
            << "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
               "result select Nodes SCALARS stress\n"
            << commands;
        const ProgramRunResult run =
            RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=" + name + ".jnl", "-forced-exit"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return folder + "/" + name + ".pzfx";
    }
    // Opens through the window's own entry, as the Open dialog and the command line do.
    void Open(const std::string& path)
    {
        window->openFileLater(PZString(path.c_str()));
        WaitForTheDelayedOpen();
        ASSERT_TRUE(script.boxes.empty()) << script.boxes.front().text;
    }
    LVAPIViewWidget* Widget(int index = 0) const { return window->viewports()->viewWidget(index); }
    // What the screen shows of a widget, after the events waiting have been handled.
    static QImage Shown(QWidget* widget)
    {
        ProcessEventsFor(200);
        return widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB888);
    }
    // A one-case export opened and a click on its model: the selection panel's element page, and
    // its text in shown.
    void OpenAndPickAnElement(QTextBrowser*& browser, QString& shown);
    // Two cases of two databases (the second from a copy of the grid, so that the first case's
    // database is the one no shown case uses) opened with "Keep data in memory" off and the
    // clean-up every 100 ms instead of every 3 s, the second case shown: the first case's frame
    // set, which the clean-up is about to free.
    PZFrameSet* OpenTwoCasesWithTheCleanUpOn();
    void Save(const QImage& picture, const std::string& name) const
    {
        if (const char* keep = std::getenv("HESKO_KEEP_PICTURES"); keep && *keep)
            picture.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"));
    }

    TestArguments arguments;
    ScriptedInteraction script;
    std::string folder;
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<LVMainWindow> window;
};

} // namespace

// Opening a file shows the model at once, with no input: the viewports replace the logo and the
// view paints the coloured model.
TEST_F(ViewerInUse, OpenedFileIsPaintedWithoutInput)
{
    const std::string path = Export("one", "exportpzfx one.pzfx\n");
    Open(path);
    ASSERT_NE(Widget(), nullptr);
    ASSERT_NE(Widget()->GetView(), nullptr);
    const QImage shown = Shown(window.get());
    Save(shown, "opened");
    EXPECT_GE(FringeHues(shown, Middle(Widget(), window.get())), 3);

    // The view's title, white in its top left corner, lies wholly inside the view.
    const QPoint corner = Widget()->mapTo(window.get(), QPoint(0, 0));
    auto whitePixels = [&](int top, int bottom) {
        int count = 0;
        for (int y = corner.y() + top; y <= corner.y() + bottom; ++y)
            for (int x = corner.x() + 10; x < corner.x() + 120; ++x)
                count += QColor(shown.pixel(x, y)).lightness() > 200 ? 1 : 0;
        return count;
    };
    // (Rows above the legend's caption, which moves up when there is no title.)
    EXPECT_GT(whitePixels(2, 22), 20) << "the title";
    EXPECT_EQ(whitePixels(0, 0), 0) << "the title cut off by the top edge";

    // Closed and opened again: the same picture, title and all.
    window->slotFileClose();
    ProcessEventsFor(300);
    Open(path);
    const QImage again = Shown(window.get());
    Save(again, "opened-again");
    EXPECT_GE(FringeHues(again, Middle(Widget(), window.get())), 3);
    const QPoint corner2 = Widget()->mapTo(window.get(), QPoint(0, 0));
    int title = 0;
    for (int y = corner2.y() + 2; y <= corner2.y() + 22; ++y)
        for (int x = corner2.x() + 10; x < corner2.x() + 120; ++x)
            title += QColor(again.pixel(x, y)).lightness() > 200 ? 1 : 0;
    EXPECT_GT(title, 20) << "the title on the second open";
}

// The mean difference per channel of two pictures of one size, 255 for different sizes.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

// Every layout the View menu offers, reached from every other one and after an open: each
// viewport shows on screen what it shows when its layout is first made from the single view of
// a fresh open. A view widget of an earlier layout left mapped over the view (its "No case
// assigned" caption) would cover part of a viewport.
TEST_F(ViewerInUse, EveryViewportLayoutShowsOnlyItsOwnViews)
{
    const std::string path = Export("one", "exportpzfx one.pzfx\n");
    Open(path);
    const std::vector<const char*> layouts = {"actViewport1",  "actViewport2H", "actViewport2V",
                                              "actViewport3H", "actViewport3V", "actViewport4"};
    // The screen's picture of each viewport of the layout shown, read from the main window's
    // picture, which holds the native windows of the widgets over it as the user sees them.
    auto viewports = [&] {
        ProcessEventsFor(400);
        const QImage screen = Shown(window.get());
        std::vector<QImage> pictures;
        for (int i = 0; i < window->viewports()->GetNumViewWidgets(); ++i)
            if (LVAPIViewWidget* widget = Widget(i))
                pictures.push_back(screen.copy(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size())));
        return pictures;
    };
    auto choose = [&](const char* layout) {
        window->action(layout)->trigger();
        ProcessEventsFor(300);  // the central widget paints again after its short pause
    };
    auto expectAsFresh = [&](const std::vector<QImage>& fresh, const std::string& road) {
        const std::vector<QImage> shown = viewports();
        ASSERT_EQ(shown.size(), fresh.size()) << road;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            const double difference = MeanDifference(shown[i], fresh[i]);
            if (difference >= 3.0)
                Save(shown[i], "layout-wrong-" + std::to_string(i));
            EXPECT_LT(difference, 3.0) << road << ": viewport " << i;
        }
    };
    std::map<std::string, std::vector<QImage>> fresh;
    for (const char* layout : layouts)
    {
        choose("actViewport1");
        Open(path);
        choose(layout);
        fresh[layout] = viewports();
        ASSERT_FALSE(fresh[layout].empty()) << layout;
    }
    for (const char* from : layouts)
        for (const char* to : layouts)
        {
            if (std::string(from) == to)
                continue;
            choose(from);
            choose(to);
            expectAsFresh(fresh[to], std::string(from) + " then " + to);
        }
    // An open while several viewports show comes back to the one view of the file.
    for (const char* layout : layouts)
    {
        choose(layout);
        Open(path);
        expectAsFresh(fresh["actViewport1"], std::string(layout) + " then an open");
    }
}

// The second case of a two-case file is shown in its colours when chosen in the case panel.
TEST_F(ViewerInUse, SecondCaseIsColoured)
{
    Open(Export("two", "exportpzfx two.pzfx\nresult selectcase 1 1 \"5: Time 5 s\"\n"
                       "result select Nodes SCALARS stress\nexportpzfx two.pzfx append\n"));
    auto* cases = dynamic_cast<LVCasePanel*>(window->panel(LVPanelKind::Cases));
    ASSERT_NE(cases, nullptr);
    ASSERT_EQ(cases->m_pTWCases->topLevelItemCount(), 2);
    const QImage first = Shown(window.get());
    Save(first, "case1");
    EXPECT_GE(FringeHues(first, Middle(Widget(), window.get())), 3);

    QTreeWidgetItem* second = cases->m_pTWCases->topLevelItem(1);
    const QRect row = cases->m_pTWCases->visualItemRect(second);
    QWidget* rows = cases->m_pTWCases->viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(rows, Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(ProcessEventsUntil(
        [this] { return Widget()->GetView() && Widget()->GetView()->GetCurrentFrameSet() &&
                        Widget()->GetView()->GetCurrentFrameSet()->GetID() == 2; },
        5000));
    const QImage shown = Shown(window.get());
    Save(shown, "case2");
    EXPECT_GE(FringeHues(shown, Middle(Widget(), window.get())), 3);

    // The progress of the switch ends: the status bar's bar goes away and its text with it (the
    // display is held about a second so that operations close together keep one). The same
    // through the tool bar's Previous Case.
    LVStatusBar* status = window->progressStatusBar();
    auto progressEnded = [status] {
        return status->isStopped() && !status->progressBar()->isVisible() &&
               !status->currentMessage().contains("Generating Display Model");
    };
    EXPECT_TRUE(ProcessEventsUntil(progressEnded, 4000)) << status->currentMessage().toStdString();
    QToolButton* previous = nullptr;
    for (QToolButton* button : window->findChildren<QToolButton*>())
        if (button->defaultAction() == window->action("actCasePrevious") && button->isVisible())
            previous = button;
    ASSERT_NE(previous, nullptr) << "Previous Case on a tool bar";
    QTest::mouseClick(previous, Qt::LeftButton);
    ASSERT_TRUE(ProcessEventsUntil(
        [this] { return Widget()->GetView() && Widget()->GetView()->GetCurrentFrameSet() &&
                        Widget()->GetView()->GetCurrentFrameSet()->GetID() == 1; },
        5000));
    EXPECT_TRUE(ProcessEventsUntil(progressEnded, 4000)) << status->currentMessage().toStdString();
    EXPECT_FALSE(QApplication::overrideCursor()) << "the busy cursor is given back";
}

// A left click on the model fills the selection panel's open tab with the picked item, in each
// tab, in one viewport and in each of four.
TEST_F(ViewerInUse, ClickOnTheModelShowsThePickedItem)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    window->action("actPanelSelection")->trigger();
    auto* selection = dynamic_cast<LVSelectionPanel*>(window->panel(LVPanelKind::Selection));
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(window->dock(LVPanelKind::Selection)->isVisible());
    struct Tab
    {
        int index;
        QTextBrowser* browser;
        const char* nothing;
        const char* picked;
    };
    const Tab tabs[] = {{0, selection->m_pTBPart, "No part selected.", "Part"},
                        {1, selection->m_pTBElement, "No element selected.", "Element"},
                        {2, selection->m_pTBNode, "No node selected.", "Node"}};
    auto clickEachTab = [&](LVAPIViewWidget* widget, const std::string& where) {
        for (const Tab& tab : tabs)
        {
            selection->m_pTabWidget->setCurrentIndex(tab.index);
            ProcessEventsFor(50);
            // Beside the model first: nothing is picked.
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() - 5, widget->height() / 2));
            ProcessEventsFor(50);
            EXPECT_TRUE(tab.browser->toPlainText().contains(tab.nothing)) << where << " " << tab.picked;
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
            ProcessEventsFor(50);
            const QString text = tab.browser->toPlainText();
            EXPECT_FALSE(text.contains(tab.nothing)) << where << " " << tab.picked;
            EXPECT_TRUE(text.contains(tab.picked)) << where << " " << text.toStdString();
        }
    };
    clickEachTab(Widget(), "one viewport");

    window->action("actViewport4")->trigger();
    ASSERT_TRUE(ProcessEventsUntil([this] { return window->viewports()->GetNumViewWidgets() == 4; }, 5000));
    const LVCaseInfo& info = app->caseInfos().begin()->second;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(Widget(i), nullptr);
        // The new viewports get the case as a drop from the case panel gives it.
        if (!Widget(i)->GetView())
            Widget(i)->assignCase(info.caseID, info.databaseID, false);
        ASSERT_NE(Widget(i)->GetView(), nullptr) << "viewport " << i;
        ProcessEventsFor(100);
        clickEachTab(Widget(i), "viewport " + std::to_string(i));
    }
}

// View > Measure Distance and two clicks on the model draw the distance between the points.
TEST_F(ViewerInUse, TwoClicksMeasureADistance)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    LVAPIViewWidget* widget = Widget();
    const QImage before = Shown(widget);
    window->action("actViewMeasureDistance")->trigger();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() * 2 / 5, widget->height() / 2));
    ProcessEventsFor(50);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() * 3 / 5, widget->height() / 3));
    const QImage after = Shown(widget);
    Save(after, "distance");
    PZAnnotationManager* annotations = widget->GetView()->GetCurrentFrameSet()->GetAnnotationManager();
    ASSERT_NE(annotations, nullptr);
    EXPECT_EQ(annotations->GetNumAnnotations(), 1);
    // The line, its end points and its label change the picture.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 200);

    // The distance text, in its pale yellow box, sits beside the middle of the line: the box's
    // colour and the dark text pixels inside it. The measured points are where the spheres are.
    PZAnnotationDistance* distance = dynamic_cast<PZAnnotationDistance*>(annotations->GetAnnotation(0));
    ASSERT_NE(distance, nullptr);
    PZFrame* frame = widget->GetView()->GetCurrentFrame();
    PZVector start, end;
    distance->ComputeEnds(frame, PZVector(0, 0, 0), start, end);
    const PZString text = distance->GetDistanceText(start, end, frame);
    EXPECT_FALSE(text.IsEmpty());
    int box = 0, dark = 0;
    const QPoint first(widget->width() * 2 / 5, widget->height() / 2);
    const QPoint second(widget->width() * 3 / 5, widget->height() / 3);
    const QPoint middle = (first + second) / 2;
    for (int y = std::max(0, middle.y() - 60); y < std::min(after.height(), middle.y() + 20); ++y)
        for (int x = std::max(0, middle.x() - 20); x < std::min(after.width(), middle.x() + 300); ++x)
        {
            const QColor c = after.pixelColor(x, y);
            box += c.red() > 235 && c.green() > 235 && c.blue() > 180 && c.blue() < 225 ? 1 : 0;
            dark += before.pixelColor(x, y).lightness() > 60 && c.lightness() < 40 ? 1 : 0;
        }
    EXPECT_GT(box, 400) << "the label's box beside the line, text " << ~text;
    EXPECT_GT(dark, 30) << "the label's text";
}

// A file exported with its animation running starts playing when opened; Pause holds it, Step
// Forward moves one frame and Play starts it again: what the view shows changes each time. With
// and without the flipbook.
TEST_F(ViewerInUse, AnimationPlaysAndSteps)
{
    const std::string path =
        Export("anim", "animation cases all\nanimation start\nexportpzfx anim.pzfx startanim\n");
    for (bool flipbook : {false, true})
    {
        SCOPED_TRACE(flipbook ? "flipbook" : "no flipbook");
        LVPreferences().useFlipbookAnim = flipbook;
        LVPreferences().maxAnimFPS = 10;
        Open(path);
        LVAPIViewWidget* widget = Widget();
        ASSERT_NE(widget->GetView(), nullptr);
        PZAnimationControl* animation = widget->GetView()->GetAnimationControl();
        EXPECT_EQ(animation->GetNumAnimationFrames(), 5);
        EXPECT_TRUE(animation->IsAnimationRunning()) << "started by the file";
        // A running animation steps to another frame, and the view shows another picture. The two
        // waits apart: a failure tells a stalled animation from a picture that does not follow it.
        auto stepsAndShows = [&](const QImage& from, const char* what) {
            const int index = animation->GetCurrentAnimationFrameIndex();
            EXPECT_TRUE(ProcessEventsUntil([&] { return animation->GetCurrentAnimationFrameIndex() != index; }, 15000))
                << what << ": the animation stays at frame " << index << ", running "
                << animation->IsAnimationRunning();
            EXPECT_TRUE(ProcessEventsUntil([&] { return Shown(widget) != from; }, 15000))
                << what << ": the view shows the same picture at frame "
                << animation->GetCurrentAnimationFrameIndex();
        };
        const QImage first = Shown(widget);
        stepsAndShows(first, "playing");

        window->action("actAnimPause")->trigger();
        ProcessEventsFor(100);
        const int paused = animation->GetCurrentAnimationFrameIndex();
        const QImage held = Shown(widget);
        ProcessEventsFor(300);
        EXPECT_EQ(Shown(widget), held) << "paused";
        window->action("actAnimStepForward")->trigger();
        const QImage stepped = Shown(widget);
        EXPECT_NE(animation->GetCurrentAnimationFrameIndex(), paused);
        EXPECT_NE(stepped, held) << "one step forward";
        Save(stepped, flipbook ? "stepped-flipbook" : "stepped");

        window->action("actAnimPlay")->trigger();
        EXPECT_TRUE(animation->IsAnimationRunning());
        stepsAndShows(stepped, "playing again");
        window->action("actAnimStop")->trigger();
        window->slotFileClose();
        ProcessEventsFor(100);
    }
}

// A file that starts its animation, opened, the window made smaller and large again, then Play:
// the view keeps showing new frames. The road is taken several times, as the picture stood
// still in some runs only.
TEST_F(ViewerInUse, AnimationPlaysOnAfterAResize)
{
    const std::string path = Export("anim", "animation cases all\nanimation start\nexportpzfx anim.pzfx startanim\n");
    for (int run = 0; run < 8; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        Open(path);
        LVAPIViewWidget* widget = Widget();
        ASSERT_NE(widget->GetView(), nullptr);
        PZAnimationControl* animation = widget->GetView()->GetAnimationControl();
        ASSERT_TRUE(animation->IsAnimationRunning()) << "started by the file";
        window->resize(640, 480);
        ProcessEventsFor(300);
        window->resize(1024, 768);
        ProcessEventsFor(300);
        window->action("actAnimPlay")->trigger();
        // Three changes of the picture, each within the time a few frames take.
        QImage before = Shown(widget);
        for (int change = 0; change < 3; ++change)
        {
            QImage now;
            const bool changed = ProcessEventsUntil(
                [&] {
                    now = Shown(widget);
                    return now != before;
                },
                3000);
            ASSERT_TRUE(changed) << "the view shows the same picture at frame "
                                 << animation->GetCurrentAnimationFrameIndex() << " after change " << change
                                 << ", running " << animation->IsAnimationRunning();
            before = now;
        }
        window->action("actAnimStop")->trigger();
        window->slotFileClose();
        ProcessEventsFor(100);
    }
}

// Turning the perspective off and on again keeps the model at about the size it had on screen.
TEST_F(ViewerInUse, PerspectiveSwitchKeepsTheScale)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    LVAPIViewWidget* widget = Widget();
    // The height of the fringe-coloured model between the legend and the information box.
    auto modelHeight = [widget] {
        const QImage shown = Shown(widget);
        int top = shown.height(), bottom = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 160; x < shown.width() - 200; ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return bottom - top;
    };
    // Zoomed out a little with the wheel first, as a user looks at a model.
    for (int i = 0; i < 2; ++i)
    {
        QWheelEvent wheel(QPointF(widget->width() / 2.0, widget->height() / 2.0),
                          widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
    }
    const int perspective = modelHeight();
    ASSERT_GT(perspective, 100);
    QAction* action = window->action("actViewPerspective");
    ASSERT_TRUE(action->isChecked());
    action->trigger();
    ASSERT_FALSE(widget->view()->IsPerspective());
    const int parallel = modelHeight();
    EXPECT_GT(parallel, perspective * 7 / 10);
    EXPECT_LT(parallel, perspective * 13 / 10);
    action->trigger();
    ASSERT_TRUE(widget->view()->IsPerspective());
    const int again = modelHeight();
    EXPECT_GT(again, perspective * 8 / 10);
    EXPECT_LT(again, perspective * 12 / 10);
}

// A camera far from the model, kept in the file, shows the model when the file opens and after
// each of the view's camera commands: the clip distances follow the camera.
TEST_F(ViewerInUse, AFarCameraShowsTheModel)
{
    Open(Export("far", "eye setview 10 10 10 0.5 0.5 0.5 0 0 1 0.5 0.5 0.5 3\nexportpzfx far.pzfx\n"));
    LVAPIViewWidget* widget = Widget();
    ASSERT_NE(widget, nullptr);
    auto expectModel = [&](const std::string& after) {
        const QImage shown = Shown(window.get());
        Save(shown, "far-" + after);
        EXPECT_GE(FringeHues(shown, Middle(widget, window.get())), 3) << "after " << after;
    };
    expectModel("open");
    for (const char* command : {"actViewReset", "actViewPerspective", "actViewPerspective", "actViewFrameModel"})
    {
        window->action(command)->trigger();
        expectModel(command + std::string(widget->view()->IsPerspective() ? "" : "-parallel"));
    }
}

namespace
{
QTextBrowser* PickIntoSelectionPanel(LVMainWindow& window, LVAPIViewWidget* widget, QString& shown);

// A case double-clicked in the case panel becomes the first view's current case; false when it
// did not within five seconds.
bool ShowCase(LVMainWindow& window, LVAPIViewWidget* widget, int caseID)
{
    auto* cases = dynamic_cast<LVCasePanel*>(window.panel(LVPanelKind::Cases));
    if (!cases || cases->m_pTWCases->topLevelItemCount() < caseID)
        return false;
    QWidget* rows = cases->m_pTWCases->viewport();
    const QRect row = cases->m_pTWCases->visualItemRect(cases->m_pTWCases->topLevelItem(caseID - 1));
    QTest::mouseClick(rows, Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(rows, Qt::LeftButton, {}, row.center());
    return ProcessEventsUntil(
        [widget, caseID] {
            return widget->GetView() && widget->GetView()->GetCurrentFrameSet() &&
                   widget->GetView()->GetCurrentFrameSet()->GetID() == caseID;
        },
        5000);
}
}  // namespace

PZFrameSet* ViewerInUse::OpenTwoCasesWithTheCleanUpOn()
{
    std::filesystem::copy_file(folder + "/grid.pzf", folder + "/copy.pzf");
    const std::string path = Export("two",
                                    "exportpzfx two.pzfx\nopen pzf copy.pzf\nmodel select grid\n"
                                    "result selectcase 1 1 \"5: Time 5 s\"\n"
                                    "result select Nodes SCALARS stress\nexportpzfx two.pzfx append\n");
    LVPreferences().keepData = false;
    app->setCleanupTimer([this](int) { QTimer::singleShot(100, app.get(), &LVApplication::slotCleanupData); });
    Open(path);
    app->slotCleanupData();
    if (!ShowCase(*window, Widget(), 2))
        return nullptr;
    return app->GetAPIInstance()->GetDisplayManager()->GetFrameSetManager()->FindFrameSet(1);
}

// With "Keep data in memory" off the clean-up frees the case no view shows, down to its states;
// shown again, the case loads them again and is drawn in its colours, without a message.
TEST_F(ViewerInUse, CaseFreedByTheCleanUpIsShownAgain)
{
    PZFrameSet* first = OpenTwoCasesWithTheCleanUpOn();
    ASSERT_NE(first, nullptr);
    PZDataManager* data = app->GetAPIInstance()->GetDataManager();
    const auto firstFreed = [&] {
        const int index = data->FindDatabaseIndex(1);
        return first->GetNumFrames() == 0 && index >= 0 && data->GetDatabase(index)->GetNumStates() == 0;
    };
    ASSERT_TRUE(ProcessEventsUntil(firstFreed, 5000)) << "the clean-up frees the first case";

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "first time again" : "second time again");
        ASSERT_TRUE(ShowCase(*window, Widget(), 1));
        const QImage shown = Shown(window.get());
        Save(shown, "shown-again");
        EXPECT_GE(FringeHues(shown, Middle(Widget(), window.get())), 3);
        EXPECT_TRUE(script.boxes.empty()) << script.boxes.front().text << "\n" << script.boxes.front().details;
        // And back to the second case, which the clean-up then frees in its turn.
        ASSERT_TRUE(ShowCase(*window, Widget(), 2));
        ASSERT_TRUE(ProcessEventsUntil(firstFreed, 5000));
    }
    EXPECT_GE(FringeHues(Shown(window.get()), Middle(Widget(), window.get())), 3);
}

// With "Keep data in memory" off a case freed by the clean-up, whose file is then overwritten in
// place: shown again it is drawn from what the viewer still holds of it (its properties, the
// reader's blocks), with no message box (the real ones would be answered with OK). A case of
// such a file never shown before is told once (FileCutOrReplacedSinceOpeningIsToldAsThat).
TEST_F(ViewerInUse, FreedCaseOfAnOverwrittenFileIsShownFromWhatIsHeld)
{
    PZFrameSet* first = OpenTwoCasesWithTheCleanUpOn();
    ASSERT_NE(first, nullptr);
    const std::string path = folder + "/two.pzfx";
    // Freed down to its states, so that it must be read from the file again.
    PZDataManager* data = app->GetAPIInstance()->GetDataManager();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const int index = data->FindDatabaseIndex(1);
            return first->GetNumFrames() == 0 && index >= 0 && data->GetDatabase(index)->GetNumStates() == 0;
        },
        5000));
    // The file overwritten in place, as by another program.
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        const std::string zeros(std::filesystem::file_size(path), '\0');
        out.write(zeros.data(), std::streamsize(zeros.size()));
    }
    LVDialogInteraction dialogs;
    LVInteraction::install(&dialogs);
    std::vector<std::string> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    answer.start(300);
    EXPECT_TRUE(ShowCase(*window, Widget(), 1));
    ProcessEventsFor(3000);
    answer.stop();
    LVInteraction::install(&script);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_GE(FringeHues(Shown(window.get()), Middle(Widget(), window.get())), 3);
}

// Ctrl+S opens Export Image and Ctrl+C copies the views while a file is shown; after File >
// Close, where both are disabled in the menu, the keys do nothing: no dialog, no message, no
// picture on the clipboard.
TEST_F(ViewerInUse, ShortcutsOfDisabledActionsDoNothingAfterClose)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    // Whether a key brought up a modal dialog, which is closed at once. The window is made
    // active first (a closed dialog leaves no window active on a display without a manager).
    const auto keyOpensADialog = [this](int key) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        bool opened = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            {
                opened = true;
                dialog->reject();
            }
        });
        closer.start(50);
        // Through the window system, where the shortcuts are looked up.
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::ControlModifier);
        ProcessEventsFor(500);
        return opened;
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_TRUE(keyOpensADialog(Qt::Key_S)) << "Export Image";
    clipboard->clear();
    EXPECT_FALSE(keyOpensADialog(Qt::Key_C));
    EXPECT_FALSE(clipboard->image().isNull()) << "the views copied";

    window->action("actFileClose")->trigger();
    ProcessEventsFor(200);
    EXPECT_FALSE(window->action("actFileExportImage")->isEnabled());
    clipboard->clear();
    EXPECT_FALSE(keyOpensADialog(Qt::Key_S));
    EXPECT_FALSE(keyOpensADialog(Qt::Key_C));
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    ProcessEventsFor(200);
    EXPECT_TRUE(clipboard->image().isNull());
    EXPECT_TRUE(script.boxes.empty()) << script.boxes.front().text;
}

// Each row of the selection panel names the state that was shown when the pick was made, in an
// animation exported while its third state was the one selected.
TEST_F(ViewerInUse, SelectionRowsNameTheStateShown)
{
    Open(Export("anim",
                "result selectcase 1 1 \"3: Time 3 s\"\nresult select Nodes SCALARS stress\n"
                "animation cases all\nanimation start\nexportpzfx anim.pzfx startanim\n"));
    PZAnimationControl* animation = Widget()->GetView()->GetAnimationControl();
    ASSERT_EQ(animation->GetNumAnimationFrames(), 5);
    window->action("actAnimPause")->trigger();
    ProcessEventsFor(100);
    for (int step = 0; step < 3; ++step)
    {
        const int state = animation->GetCurrentAnimationFrameIndex() + 1;
        SCOPED_TRACE("state " + std::to_string(state));
        QString shown;
        ASSERT_NE(PickIntoSelectionPanel(*window, Widget(), shown), nullptr);
        const QString own = QStringLiteral("Nodal SCALARS stress for %1: Time %1 s").arg(state);
        EXPECT_TRUE(shown.contains(own)) << shown.toStdString();
        EXPECT_EQ(shown.count(QStringLiteral("Nodal SCALARS stress")), 1) << shown.toStdString();
        window->action("actAnimStepForward")->trigger();
        ProcessEventsFor(100);
    }
}

// A smaller window, and panels opened beside the view, still show the whole model: the parts of
// the picture the model was drawn in stay in view rather than being cut off at the view's sides.
// A camera the user moved keeps its zoom.
TEST_F(ViewerInUse, SmallerViewShowsTheWholeModel)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    LVAPIViewWidget* widget = Widget();
    // Strongly coloured pixels (the fringes) at the view's right edge, above the information box,
    // and in all of the view right of the legend.
    auto atRightEdge = [](const QImage& shown) {
        int count = 0;
        for (int y = shown.height() * 15 / 100; y < shown.height() * 55 / 100; ++y)
            for (int x = shown.width() - 8; x < shown.width(); ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
            }
        return count;
    };
    auto coloured = [](const QImage& shown) {
        int count = 0;
        for (int y = 0; y < shown.height() * 55 / 100; ++y)
            for (int x = shown.width() / 2; x < shown.width(); ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
            }
        return count;
    };
    // Strongly coloured pixels where the legend writes its values, right of its bar (15 to 40
    // pixels from the left edge): the model run under the legend.
    auto underTheLegend = [](const QImage& shown) {
        int count = 0;
        for (int y = shown.height() * 20 / 100; y < shown.height() * 70 / 100; ++y)
            for (int x = 50; x < 100; ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
            }
        return count;
    };
    // The model under the information box shows beside it: strongly coloured pixels in the
    // strip left of the box, as high as the box.
    auto besideTheInfoBox = [widget](const QImage& shown) {
        PZInfoBoxRect box, text;
        PZDrawContext* context = widget->view()->GetDrawContext();
        PZBitmapFont* font = context ? context->GetFont(0) : nullptr;
        if (!font || !widget->view()->GetViewSettings().GetInfoBox().ComputeLayout(
                         shown.width(), shown.height(), font->GetTextHeight(PZString("A")) + 1, box, text, *context))
            return -1;
        int count = 0;
        for (int y = shown.height() - box.top; y < shown.height() - box.bottom; ++y)
            for (int x = std::max(0, box.left - 12); x < box.left - 2; ++x)
            {
                const QColor c = shown.pixelColor(x, y);
                count += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90;
            }
        return count;
    };
    QImage shown = Shown(widget);
    EXPECT_EQ(atRightEdge(shown), 0);
    EXPECT_EQ(underTheLegend(shown), 0);
    EXPECT_EQ(besideTheInfoBox(shown), 0);
    const float start = widget->view()->GetNavigationHandler()->GetZoomFactor();

    window->resize(800, 600);
    ProcessEventsFor(300);
    shown = Shown(widget);
    Save(shown, "smaller");
    EXPECT_EQ(atRightEdge(shown), 0) << "800 x 600";
    EXPECT_EQ(underTheLegend(shown), 0) << "800 x 600";
    EXPECT_EQ(besideTheInfoBox(shown), 0) << "800 x 600";
    EXPECT_GT(coloured(shown), shown.width() * shown.height() / 20);

    // Beside the case panel, and so for a case taken from it.
    window->action("actPanelCase")->trigger();
    ProcessEventsFor(300);
    shown = Shown(widget);
    EXPECT_EQ(underTheLegend(shown), 0) << "beside the case panel";
    EXPECT_EQ(besideTheInfoBox(shown), 0) << "beside the case panel";
    window->action("actPanelCase")->trigger();
    ProcessEventsFor(100);

    window->action("actPanelCase")->trigger();
    window->action("actPanelSelection")->trigger();
    ProcessEventsFor(300);
    ASSERT_LT(widget->width(), widget->height()) << "the panels narrow the view";
    shown = Shown(widget);
    Save(Shown(window.get()), "smaller-panels");
    EXPECT_EQ(atRightEdge(shown), 0) << "between the panels";
    EXPECT_GT(coloured(shown), shown.width() * shown.height() / 40);

    // Back to the larger size: the model as large as before.
    window->action("actPanelCase")->trigger();
    window->action("actPanelSelection")->trigger();
    window->resize(1024, 768);
    ProcessEventsFor(300);
    const float zoom = widget->view()->GetNavigationHandler()->GetZoomFactor();
    EXPECT_FLOAT_EQ(zoom, start);
    // Zoomed by the user, the camera is theirs: a resize keeps its zoom.
    QWheelEvent wheel(QPointF(widget->width() / 2.0, widget->height() / 2.0),
                      widget->mapToGlobal(QPointF(widget->width() / 2.0, widget->height() / 2.0)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    const float zoomed = widget->view()->GetNavigationHandler()->GetZoomFactor();
    ASSERT_NE(zoomed, zoom);
    window->resize(800, 600);
    ProcessEventsFor(300);
    EXPECT_EQ(widget->view()->GetNavigationHandler()->GetZoomFactor(), zoomed);
}

// A modal dialog closed over the view leaves the model behind it, not pieces of the dialog.
TEST_F(ViewerInUse, ViewIsRedrawnAfterADialogCloses)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    LVAPIViewWidget* widget = Widget();
    const QImage before = Shown(widget);
    for (const char* name : {"actFilePreferences", "actHelpAbout"})
    {
        SCOPED_TRACE(name);
        bool closed = false;
        QTimer::singleShot(800, [&closed] {
            if (QWidget* dialog = QApplication::activeModalWidget())
            {
                QTest::keyClick(dialog, Qt::Key_Escape);
                closed = true;
            }
        });
        window->action(name)->trigger();
        EXPECT_TRUE(closed) << "a modal dialog was shown";
        const QImage after = Shown(widget);
        Save(after, std::string("after-") + name);
        int differing = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
            {
                const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
                differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                     std::abs(a.blue() - b.blue()) > 60;
            }
        // The information box's clock may have moved on a minute.
        EXPECT_LT(differing, 300);
    }
}

// Cases exported with a preview image show it in the case panel before they were ever shown,
// and the case's page gives the day of the export.
TEST_F(ViewerInUse, CasePanelShowsTheExportedSnapshotAndDate)
{
    Open(Export("two", "exportpzfx two.pzfx previewimage 160 120\nresult selectcase 1 1 \"5: Time 5 s\"\n"
                       "result select Nodes SCALARS stress\nexportpzfx two.pzfx append previewimage 160 120\n"));
    auto* cases = dynamic_cast<LVCasePanel*>(window->panel(LVPanelKind::Cases));
    ASSERT_NE(cases, nullptr);
    ASSERT_EQ(cases->m_pTWCases->topLevelItemCount(), 2);
    // The second case was never shown: its picture can only come from the file.
    QTreeWidgetItem* second = cases->m_pTWCases->topLevelItem(1);
    ASSERT_FALSE(second->icon(0).isNull());
    const QImage icon = second->icon(0).pixmap(128, 96).toImage().convertToFormat(QImage::Format_RGB888);
    Save(icon, "snapshot");
    EXPECT_GE(FringeHues(icon, icon.rect()), 3);

    const QRect row = cases->m_pTWCases->visualItemRect(second);
    QTest::mouseClick(cases->m_pTWCases->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(ProcessEventsUntil([&] { return cases->m_pTBCaseInfo->toPlainText().contains("Export Date"); }, 5000));
    const QString page = cases->m_pTBCaseInfo->toPlainText();
    EXPECT_TRUE(page.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))) << page.toStdString();
}

namespace
{
// The selection panel's element page after a click on the model; its text is in shown.
QTextBrowser* PickIntoSelectionPanel(LVMainWindow& window, LVAPIViewWidget* widget, QString& shown)
{
    window.action("actPanelSelection")->trigger();
    auto* selection = dynamic_cast<LVSelectionPanel*>(window.panel(LVPanelKind::Selection));
    if (!selection)
        return nullptr;
    selection->m_pTabWidget->setCurrentIndex(1);
    ProcessEventsFor(50);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    ProcessEventsFor(50);
    shown = selection->m_pTBElement->toPlainText();
    return selection->m_pTBElement;
}

void ViewerInUse::OpenAndPickAnElement(QTextBrowser*& browser, QString& shown)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    browser = PickIntoSelectionPanel(*window, Widget(), shown);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shown.contains("Element")) << shown.toStdString();
}

// The browser's context menu as a right click opens it, then its entry chosen with the mouse;
// false when the menu or the entry is not there.
bool ChooseInContextMenu(QTextBrowser* browser, const QString& entry)
{
    const QPoint at(browser->viewport()->width() / 2, browser->viewport()->height() / 2);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, browser->viewport()->mapToGlobal(at));
    QApplication::sendEvent(browser->viewport(), &menuEvent);
    if (!ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
        return false;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction* action : menu->actions())
        if (action->text() == entry)
        {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    return false;
}

// Chooses "Save as HTML..." in the browser's context menu and types file into its file dialog;
// done tells when the save has had its effect. True when the dialog was seen and done came.
bool SaveThroughTheMenu(QTextBrowser* browser, const std::string& file, const std::function<bool()>& done)
{
    bool dialogSeen = false;
    // The file dialog runs its own loop: it is answered from a timer, as a person types the name.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name)
            return;
        answer.stop();
        dialogSeen = true;
        // Typed whole (key by key the name completer's list would take the Return).
        name->setText(QString::fromStdString(file));
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start(50);
    // A dialog the answer cannot close is cancelled, so that the test fails instead of waiting.
    QTimer::singleShot(15000, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    return ChooseInContextMenu(browser, "Save as HTML...") && ProcessEventsUntil(done, 5000) && dialogSeen;
}
} // namespace

// The picked element's text in the selection panel, saved through the panel's own menu entry
// "Save as HTML..." and its file dialog, is in the written file.
TEST_F(ViewerInUse, SelectionPanelTextSavedAsHtml)
{
    QString shown;
    QTextBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndPickAnElement(browser, shown));

    const std::string file = folder + "/picked.html";
    ASSERT_TRUE(SaveThroughTheMenu(browser, file, [&] { return std::filesystem::exists(file); }));
    std::ifstream in(file, std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html.c_str()));
    // The same words in the same order (the line breaks of a table may differ).
    EXPECT_EQ(document.toPlainText().simplified().toStdString(), shown.simplified().toStdString());
    EXPECT_TRUE(script.boxes.empty()) << script.boxes.front().text;
}

namespace
{
// The window's real dialogs answered as a person would while a file opens: a password prompt
// gets the password typed and Return (a fourth prompt in a row is cancelled, so that a prompt
// that comes back for good ends the test instead of hanging it); a message box is read and
// closed.
class DialogAnswers
{
public:
    explicit DialogAnswers(const QString& password) : m_password(password)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start();
    }
    int prompts = 0;
    QStringList messages;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_answered)
            return;
        m_answered = modal;
        // Acted on once this poll has returned: closing a dialog ends its own event loop.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, [this, target] {
            if (!target)
                return;
            if (auto* prompt = qobject_cast<QInputDialog*>(target.data()))
            {
                if (++prompts > 3)
                    return prompt->reject();
                if (auto* field = prompt->findChild<QLineEdit*>())
                    QTest::keyClicks(field, m_password);
                QTest::keyClick(prompt, Qt::Key_Return);
            }
            else if (auto* box = qobject_cast<QMessageBox*>(target.data()))
            {
                messages << box->text();
                box->accept();
            }
        });
    }

    QString m_password;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
};
} // namespace

// Archives another zip tool encrypted, opened through the window with its real dialogs: one
// encrypted with ZipCrypto, which no password opens here, is told once, naming the method, and
// no password is asked; one encrypted with WinZip AES asks once and opens with its password.
TEST_F(ViewerInUse, EncryptedArchivesAskForTheirPasswordAtMostOnce)
{
    const std::string plain = Export("plain", "exportpzfx plain.pzfx\n");
    const std::string zipCrypto = folder + "/zipcrypto.pzfx", aes = folder + "/aes.pzfx";
    ASSERT_TRUE(RepackWith7z(plain, zipCrypto, "-mem=ZipCrypto -ppw"));
    ASSERT_TRUE(RepackWith7z(plain, aes, "-mem=AES256 -ppw"));
    LVDialogInteraction dialogs;
    LVInteraction::install(&dialogs);
    struct Reinstall
    {
        ScriptedInteraction& script;
        ~Reinstall() { LVInteraction::install(&script); }
    } reinstall{script};

    {
        DialogAnswers answers("pw");
        window->openFileLater(PZString(zipCrypto.c_str()));
        WaitForTheDelayedOpen();
        EXPECT_EQ(answers.prompts, 0);
        ASSERT_EQ(answers.messages.size(), 1) << answers.messages.join("\n---\n").toStdString();
        EXPECT_TRUE(answers.messages[0].contains("encrypted with ZipCrypto; only WinZip AES encryption is read"))
            << answers.messages[0].toStdString();
        EXPECT_TRUE(app->caseInfos().empty());
    }
    {
        DialogAnswers answers("pw");
        window->openFileLater(PZString(aes.c_str()));
        WaitForTheDelayedOpen();
        EXPECT_EQ(answers.prompts, 1);
        EXPECT_TRUE(answers.messages.empty()) << answers.messages.join("\n---\n").toStdString();
        ASSERT_FALSE(app->caseInfos().empty());
        ASSERT_NE(Widget(), nullptr);
        ASSERT_NE(Widget()->GetView(), nullptr);
        EXPECT_GE(FringeHues(Shown(window.get()), Middle(Widget(), window.get())), 3);
    }
}

// Where the picture of the element page lies in the browser's document: the rectangle of its
// block, the table cell that holds only the picture; null when there is none.
QRectF PictureBlock(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                return document.documentLayout()->blockBoundingRect(block);
    return {};
}

// The rectangle of the first block whose text is the heading, in the document.
QRectF HeadingBlock(QTextDocument& document, const QString& heading)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text().trimmed() == heading)
            return document.documentLayout()->blockBoundingRect(block);
    return {};
}

// The element page after a real pick: the element's picture has its place in the page, and the
// "Referenced Results" heading follows it instead of covering it.
TEST_F(ViewerInUse, ElementPagePictureAndHeadingApart)
{
    QString shown;
    QTextBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndPickAnElement(browser, shown));
    ASSERT_TRUE(shown.contains("Referenced Results")) << shown.toStdString();
    ProcessEventsFor(200);
    QTextDocument& document = *browser->document();
    const QRectF picture = PictureBlock(document);
    const QRectF heading = HeadingBlock(document, "Referenced Results");
    ASSERT_FALSE(picture.isNull()) << "no picture on the page";
    ASSERT_FALSE(heading.isNull());
    Save(Shown(browser->window()), "element-page");
    // The picture is drawn at its own size (the resource's 64 pixels): its cell is as tall as
    // that, and the heading starts below it.
    EXPECT_GE(picture.height(), 64) << "picture's cell " << picture.height();
    EXPECT_LE(picture.bottom(), heading.top()) << "picture " << picture.top() << ".." << picture.bottom()
                                               << ", heading at " << heading.top();
}

// "Show details" clicked on the element page of a panel narrower than the page: the page is laid
// out without line wrapping, so every header and number of the "Element Nodes" table stays on
// one line (a wide page scrolls sideways instead).
TEST_F(ViewerInUse, ElementDetailsTableDoesNotWrap)
{
    QString shown;
    QTextBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndPickAnElement(browser, shown));
    browser->window()->resize(1024, 768);
    window->dock(LVPanelKind::Selection)->resize(220, window->dock(LVPanelKind::Selection)->height());
    ProcessEventsFor(200);
    const QTextCursor link = browser->document()->find(QStringLiteral("Show details"));
    ASSERT_FALSE(link.isNull()) << shown.toStdString();
    QTextCursor inside(browser->document());
    inside.setPosition(link.selectionStart() + 2);
    browser->ensureCursorVisible();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(inside).center());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return browser->toPlainText().contains(QStringLiteral("Element Nodes")); }, 5000))
        << "no details after the click: " << browser->toPlainText().toStdString();
    ProcessEventsFor(200);
    QTextDocument& document = *browser->document();
    const QRectF table = HeadingBlock(document, QStringLiteral("Element Nodes"));
    ASSERT_FALSE(table.isNull());
    int cells = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    {
        if (document.documentLayout()->blockBoundingRect(block).top() < table.top() || block.text().trimmed().isEmpty())
            continue;
        ++cells;
        EXPECT_EQ(block.layout()->lineCount(), 1)
            << "'" << block.text().toStdString() << "' on " << block.layout()->lineCount() << " lines";
    }
    EXPECT_GT(cells, 6) << "the header row and the node rows";
    Save(Shown(browser->window()), "element-details");
}

// A save that cannot be written tells the user so, naming the file and the reason, and leaves
// nothing behind.
TEST_F(ViewerInUse, SelectionPanelHtmlSaveFailureIsReported)
{
    QString shown;
    QTextBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndPickAnElement(browser, shown));

    struct Case
    {
        const char* name;
        std::string file;
        const char* reason;
    };
    std::vector<Case> cases = {{"missing folder", folder + "/missing/picked.html", "No such file or directory"}};
    // Root writes into a read-only folder all the same.
    if (geteuid() != 0)
    {
        std::filesystem::create_directory(folder + "/locked");
        std::filesystem::permissions(folder + "/locked", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
        cases.push_back({"read-only folder", folder + "/locked/picked.html", "Permission denied"});
    }
    for (const Case& one : cases)
    {
        SCOPED_TRACE(one.name);
        script.boxes.clear();
        ASSERT_TRUE(SaveThroughTheMenu(browser, one.file, [&] { return !script.boxes.empty(); }));
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].kind, "critical");
        const std::string& text = script.boxes[0].text;
        EXPECT_NE(text.find("Could not save"), std::string::npos) << text;
        EXPECT_NE(text.find(one.file), std::string::npos) << text;
        EXPECT_NE(text.find(one.reason), std::string::npos) << text;
        const std::filesystem::path parent = std::filesystem::path(one.file).parent_path();
        EXPECT_TRUE(!std::filesystem::exists(parent) || std::filesystem::is_empty(parent));
    }
    // The fixture removes the folder afterwards.
    std::error_code ignored;
    std::filesystem::permissions(folder + "/locked", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
}

// "Show in Web Browser" where no temporary file can be made tells the user so, naming the
// folder and the reason, and opens nothing.
TEST_F(ViewerInUse, ShowInWebBrowserFailureIsReported)
{
    QString shown;
    QTextBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenAndPickAnElement(browser, shown));

    std::vector<QUrl> opened;
    PZQTextBrowser::SetOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const std::string missing = folder + "/no-temporary-folder";
    const char* old = std::getenv("TMPDIR");
    const std::string restore = old ? old : "";
    setenv("TMPDIR", missing.c_str(), 1);
    script.boxes.clear();
    const bool chosen = ChooseInContextMenu(browser, "Show in Web Browser");
    const bool told = ProcessEventsUntil([&] { return !script.boxes.empty(); }, 5000);
    if (old)
        setenv("TMPDIR", restore.c_str(), 1);
    else
        unsetenv("TMPDIR");
    PZQTextBrowser::SetOpener(nullptr);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(told) << "no message";
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    const std::string& text = script.boxes[0].text;
    EXPECT_NE(text.find("Could not write"), std::string::npos) << text;
    EXPECT_NE(text.find(missing), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_TRUE(opened.empty());
}

// Help > About, then its System Details: the display mode of the view's context, which the
// program chose among the device's formats (an accelerated one first, else a software one), is
// a double-buffered window format, accelerated exactly when the driver is no software renderer.
TEST_F(ViewerInUse, SystemDetailsShowTheContextTheViewChose)
{
    Open(Export("one", "exportpzfx one.pzfx\n"));
    QString acceleration, doubleBuffering, renderer;
    bool aboutSeen = false;
    // Each dialog runs its own loop: they are answered from a timer, as a person clicks.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* details = dynamic_cast<LVSystemDetailsDialog*>(modal))
        {
            answer.stop();
            acceleration = details->m_pAccelerationText->text();
            doubleBuffering = details->m_pDblBufferingText->text();
            renderer = details->m_pRendererText->text();
            details->reject();
        }
        else if (auto* about = dynamic_cast<LVAboutBox*>(modal); about && !aboutSeen)
        {
            aboutSeen = true;
            // Clicked after this answer returns: the details' own loop must not run inside it.
            QPushButton* details = about->m_pDetailsButton;
            QTimer::singleShot(0, details, [details] { QTest::mouseClick(details, Qt::LeftButton); });
        }
    });
    answer.start(50);
    QTimer::singleShot(15000, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    window->action("actHelpAbout")->trigger();
    EXPECT_TRUE(aboutSeen);
    ASSERT_FALSE(renderer.isEmpty());
    const bool software = renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("swrast");
    EXPECT_EQ(acceleration.toStdString(), software ? "Disabled" : "Enabled (ICD)") << renderer.toStdString();
    EXPECT_EQ(doubleBuffering.toStdString(), "Enabled");
}

namespace
{
// Displacement component c of node n (1-based) in state s as the analysis writes it: seven
// significant digits, far below the coordinates (about 1000) in size, so that a displaced
// position less its node keeps only about three of them.
std::string DisplacementText(int s, int n, int c)
{
    const double value = 0.0261384 * std::sin(1.3 * s + 0.77 * n + 2.1 * c) * (c == 1 ? 0.3 : c == 2 ? 0.05 : 1.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

constexpr int kBlockStates = 4;

// The node page after a left click at a point of the view, on the Selection panel's Node tab.
QString PickNode(LVMainWindow& window, LVAPIViewWidget* widget, QPoint at)
{
    window.action("actPanelSelection")->trigger();
    auto* selection = dynamic_cast<LVSelectionPanel*>(window.panel(LVPanelKind::Selection));
    if (!selection)
        return QString();
    selection->m_pTabWidget->setCurrentIndex(2);
    ProcessEventsFor(50);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    ProcessEventsFor(50);
    return selection->m_pTBNode->toPlainText();
}

// The texts of the message boxes the real dialogs show while the action runs, each answered.
std::vector<std::string> BoxesShownWhile(ScriptedInteraction& script, const std::function<void()>& action)
{
    LVDialogInteraction dialogs;
    LVInteraction::install(&dialogs);
    std::vector<std::string> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    answer.start(200);
    action();
    ProcessEventsFor(2000);
    answer.stop();
    LVInteraction::install(&script);
    return boxes;
}
}  // namespace

// The Selection panel's displacement row of a picked node is the displacement the analysis wrote
// (to the digits the page prints), in a model far from the origin, shown deformed x10 at each of
// four animated states and undeformed: not the drawn position less the node, whose float
// difference loses the fifth digit there.
TEST_F(ViewerInUse, DisplacementRowsAreTheStoredDisplacements)
{
    std::ofstream(folder + "/block.txt") << DisplacedBlockListing(kBlockStates, DisplacementText);
    const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "block.txt", "block.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::ofstream(folder + "/block.jnl")
        << "open hin block.hin\nmodel select SEL21.IND1\nresult selectcase 1 12 3\n"
           "result select Nodes DISPLACEMENT ALL\nexportpzfx flat.pzfx\n"
           "model deformed\nmodel scaledeformations 10\nanimation cases all\nanimation start\n"
           "exportpzfx bent.pzfx startanim\n";
    const ProgramRunResult run = RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=block.jnl", "-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The row of the node the page names, as the page prints a vector ("%g, %g, %g").
    const auto expected = [](const QString& page, int state) {
        const QRegularExpressionMatch node = QRegularExpression(QStringLiteral("Node: (\\d+)")).match(page);
        if (!node.hasMatch())
            return QString();
        const int n = node.captured(1).toInt();
        char text[96];
        std::snprintf(text, sizeof text, "%g, %g, %g", std::strtof(DisplacementText(state, n, 0).c_str(), nullptr),
                      std::strtof(DisplacementText(state, n, 1).c_str(), nullptr),
                      std::strtof(DisplacementText(state, n, 2).c_str(), nullptr));
        return QString::fromLatin1(text);
    };
    const auto checkPicks = [&](int state) {
        int checked = 0;
        for (const QPoint at : {QPoint(Widget()->width() / 2, Widget()->height() / 2),
                                QPoint(Widget()->width() * 2 / 5, Widget()->height() * 2 / 5),
                                QPoint(Widget()->width() * 3 / 5, Widget()->height() * 3 / 5)})
        {
            const QString page = PickNode(*window, Widget(), at);
            const QString row = expected(page, state);
            if (row.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(page.contains(row)) << "expected " << row.toStdString() << " in\n" << page.toStdString();
        }
        EXPECT_GE(checked, 1) << "no node picked";
    };

    {
        SCOPED_TRACE("undeformed, state 3");
        Open(folder + "/flat.pzfx");
        checkPicks(3);
    }
    window->slotFileClose();
    ProcessEventsFor(300);
    Open(folder + "/bent.pzfx");
    PZAnimationControl* animation = Widget()->GetView()->GetAnimationControl();
    ASSERT_EQ(animation->GetNumAnimationFrames(), kBlockStates);
    window->action("actAnimPause")->trigger();
    ProcessEventsFor(100);
    for (int step = 0; step < kBlockStates; ++step)
    {
        const int state = animation->GetCurrentAnimationFrameIndex() + 1;
        SCOPED_TRACE("deformed x10, state " + std::to_string(state));
        checkPicks(state);
        window->action("actAnimStepForward")->trigger();
        ProcessEventsFor(100);
    }
}

// A PZFx file cut short or written over by another export while it is open: showing a case not
// shown before tells that the file changed since it was opened, names it and says to open it
// again; the case shown before, whose data is held, is shown again without a word.
TEST_F(ViewerInUse, FileCutOrReplacedSinceOpeningIsToldAsThat)
{
    const std::string other = Export("other", "exportpzfx other.pzfx\n");
    for (const bool cut : {true, false})
    {
        SCOPED_TRACE(cut ? "cut short" : "written over by another export");
        const std::string path = Export("two",
                                        "exportpzfx two.pzfx\nresult selectcase 1 1 \"5: Time 5 s\"\n"
                                        "result select Nodes SCALARS stress\nexportpzfx two.pzfx append\n");
        Open(path);
        ASSERT_TRUE(Widget()->GetView() && Widget()->GetView()->GetCurrentFrameSet());
        ASSERT_EQ(Widget()->GetView()->GetCurrentFrameSet()->GetID(), 1);
        if (cut)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        else
            std::filesystem::copy_file(other, path, std::filesystem::copy_options::overwrite_existing);
        const std::vector<std::string> boxes = BoxesShownWhile(script, [&] { ShowCase(*window, Widget(), 2); });
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? std::string("no box") : boxes.back());
        EXPECT_NE(boxes[0].find("The file '" + path + "' was changed or cut short since it was opened"),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find("open the file again"), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find("contact the application vendor"), std::string::npos) << boxes[0];

        const std::vector<std::string> again =
            BoxesShownWhile(script, [&] { EXPECT_TRUE(ShowCase(*window, Widget(), 1)); });
        EXPECT_TRUE(again.empty()) << again.front();
        EXPECT_GE(FringeHues(Shown(window.get()), Middle(Widget(), window.get())), 3) << "the first case drawn";
        window->slotFileClose();
        ProcessEventsFor(300);
    }
}

// A case's properties or description missing, cut, damaged or declaring entities: the box names
// the entry and its fault, not the file's maker.
TEST_F(ViewerInUse, DamagedCaseEntriesAreNamed)
{
    const std::string sound = Export("sound", "exportpzfx sound.pzfx\n");
    // The entry names as the archive lists them.
    const ProgramRunResult listing = RunProgramInFolder(folder, {"/usr/bin/unzip", "-Z1", sound});
    ASSERT_EQ(listing.status, 0) << listing.err;
    ASSERT_NE(listing.out.find("Case001/Properties.xml"), std::string::npos) << listing.out;
    ASSERT_NE(listing.out.find("Case001/Description.html"), std::string::npos) << listing.out;
    const struct
    {
        const char* what;
        const char* entry;
        const char* content;  // null: the entry removed
        const char* told;
    } cases[] = {
        {"properties missing", "Case001/Properties.xml", nullptr,
         "Unable to read raw data from 'Case001\\Properties.xml', file not found."},
        {"properties cut", "Case001/Properties.xml", "<?xml version=\"1.0\"?>\n<PropertyGroups>\n<Group ",
         "for file 'Case001\\Properties.xml'"},
        {"properties damaged", "Case001/Properties.xml", "\x01\x02 no document at all <<<",
         "for file 'Case001\\Properties.xml'"},
        {"properties an entity bomb", "Case001/Properties.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE b [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n<b>&b;</b>\n",
         "'Case001\\Properties.xml' is refused: it declares a document type or entities"},
        {"description missing", "Case001/Description.html", nullptr,
         "Unable to read raw data from 'Case001\\Description.html', file not found."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/damaged.pzfx";
        std::filesystem::copy_file(sound, path, std::filesystem::copy_options::overwrite_existing);
        if (!c.content)
            ASSERT_EQ(RunProgramInFolder(folder, {"/usr/bin/zip", "-q", "-d", path, c.entry}).status, 0);
        else
        {
            const std::string tree = folder + "/tree";
            std::filesystem::create_directories(tree + "/Case001");
            std::ofstream(tree + "/" + c.entry, std::ios::binary) << c.content;
            ASSERT_EQ(RunProgramInFolder(tree, {"/usr/bin/zip", "-q", path, c.entry}).status, 0);
            std::filesystem::remove_all(tree);
        }
        const std::vector<std::string> boxes = BoxesShownWhile(script, [&] {
            window->openFileLater(PZString(path.c_str()));
            WaitForTheDelayedOpen();
        });
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find("contact the application vendor"), std::string::npos) << boxes[0];
        window->slotFileClose();
        ProcessEventsFor(300);
    }
}
