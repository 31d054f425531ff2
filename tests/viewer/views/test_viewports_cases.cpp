// The viewer's viewports with real cases: the file's viewport configuration, layouts that keep
// their views, the follow-up of special mouse actions and spinning, and the pictures on an X11
// window after layout changes.
#include "tests/viewer/application_support.h"
#include "tests/viewer/case_fixtures.h"
#include "tests/viewer/view_picture.h"
#include "tests/support/QtPicture.h"

#include "viewer/app/LVPreferences.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/display/PZOFrameSet.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/view/PZONavigationHandler.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

namespace
{
struct Shown
{
    int caseID;                  // -1: no view or no case
    std::vector<int> superimposed;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    out << shown.caseID << " +";
    for (int id : shown.superimposed)
        out << " " << id;
    return out;
}
} // namespace

class ViewportsWithCases : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        viewports = std::make_unique<LVViewports>();
        viewports->resize(640, 480);
        viewports->show();
        viewports->setSpinTimer([this](int milliseconds) { spinTimers.push_back(milliseconds); });
        PzfxFixture fixture;
        fixture.databaseIDs = {1};
        fixture.cases = {{1, 1, "first"}, {2, 1, "second"}, {3, 1, "third"}, {4, 1, "fourth"}};
        for (PzfxCase& c : fixture.cases)
            c.properties = true;
        const std::string path = File("cases.pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        PZFxViewportConfiguration none;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), none, sync, multi));
    }
    void TearDown() override
    {
        viewports.reset();
        app->setMainWindow(nullptr);
        window.reset();
    }
    std::vector<Shown> ShownCases() const
    {
        std::vector<Shown> shown;
        for (int i = 0; i < viewports->GetNumViewWidgets(); ++i)
        {
            Shown s{-1, {}};
            if (LVView* view = viewports->view(i))
            {
                s.caseID = view->GetCurrentFrameSet() ? view->GetCurrentFrameSet()->GetID() : -1;
                for (int k = 0; k < view->GetNumSuperimposedFrameSets(); ++k)
                    s.superimposed.push_back(view->GetSuperimposedFrameSet(k)->GetID());
            }
            shown.push_back(s);
        }
        return shown;
    }
    std::vector<int> ViewIDs() const
    {
        std::vector<int> ids;
        for (int i = 0; i < viewports->GetNumViewWidgets(); ++i)
            ids.push_back(viewports->view(i) ? viewports->view(i)->GetViewID() : -1);
        return ids;
    }
    // A rotating drag (the right button in the profile) leaves the increment a spin repeats.
    static void RotateByDrag(LVAPIViewWidget* widget)
    {
        QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
        for (int x : {70, 80, 90})
        {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 65), widget->mapToGlobal(QPointF(x, 65)), Qt::NoButton,
                             Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, QPoint(90, 65));
    }

    std::unique_ptr<LVMainWindow> window;
    std::unique_ptr<LVViewports> viewports;
    std::vector<int> spinTimers;
};

TEST_F(ViewportsWithCases, ConfigurationGivesLayoutsAndCases)
{
    struct Row
    {
        const char* what;
        int code;
        std::array<int, 4> assigned;
        std::vector<int> superimposedOnSecond;
        int layout;
        std::vector<Shown> shown;
    };
    const Row rows[] = {
        {"no configuration", 0, {-1, -1, -1, -1}, {}, 1, {{1, {}}}},
        {"code 5 shown as layout 4", 5, {1, 2, 3, 4}, {}, 4, {{1, {}}, {2, {}}, {3, {}}}},
        {"empty viewport, unknown and -1 superimposed IDs skipped", 2, {-1, 2, -1, -1}, {9, 3, -1, 4}, 2,
         {{-1, {}}, {2, {3, 4}}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        viewports->removeAllViews();
        PZFxViewportConfiguration configuration;
        configuration.VPCID = row.code;
        for (int i = 0; i < 4; ++i)
            configuration.AssignedCaseIDs[i] = row.assigned[size_t(i)];
        for (int id : row.superimposedOnSecond)
            configuration.SuperimposedCaseIDs[1].AddGrow(id);
        viewports->applyViewportConfiguration(configuration);
        EXPECT_EQ(viewports->GetLayout(), row.layout);
        EXPECT_EQ(ShownCases(), row.shown);
        EXPECT_TRUE(script.boxes.empty());
    }
}

TEST_F(ViewportsWithCases, LayoutsKeepTheirViewsAndFrames)
{
    PZFxViewportConfiguration configuration;
    configuration.VPCID = 8;
    for (int i = 0; i < 4; ++i)
        configuration.AssignedCaseIDs[i] = i + 1;
    viewports->applyViewportConfiguration(configuration);
    const std::vector<int> four = ViewIDs();
    ASSERT_EQ(four.size(), 4u);
    const PZFrame* frame = viewports->view(2)->GetCurrentFrameSet()->GetFrame(0);
    viewports->setLayout(1, false);
    EXPECT_EQ(viewports->GetNumViewWidgets(), 1);
    viewports->setLayout(8, false);
    EXPECT_EQ(ViewIDs(), four);
    EXPECT_EQ(viewports->view(2)->GetCurrentFrameSet()->GetFrame(0), frame) << "nothing generated again";
    EXPECT_EQ(viewports->viewWidgetOfView(viewports->view(3)), viewports->viewWidget(3));
}

TEST_F(ViewportsWithCases, SpecialActionsEndInEveryWidget)
{
    PZFxViewportConfiguration configuration;
    configuration.VPCID = 3;
    configuration.AssignedCaseIDs[0] = 1;
    configuration.AssignedCaseIDs[1] = 1;
    viewports->applyViewportConfiguration(configuration);
    LVAPIViewWidget* first = viewports->viewWidget(0);
    LVAPIViewWidget* second = viewports->viewWidget(1);
    const LVUIMouseActions hint(15, 15, 15);
    struct Row
    {
        int type;
        int selectionSignals;
        int annotationSignals;
        LVUIMouseActions firstAfter, secondAfter;
    };
    const Row rows[] = {
        {LV_MA_DISTANCE_FIRST, 0, 0, {12, 15, 15}, hint},
        {LV_MA_DISTANCE_SECOND, 0, 1, hint, hint},
        {LV_MA_SELECT_NODE, 1, 0, hint, hint},
        {LV_MA_ZOOM_BOX, 0, 0, hint, hint},
        {LV_MA_PICK_2, 0, 0, hint, hint},
        {LV_MA_NONE, 0, 0, {7, 15, 15}, {7, 15, 15}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        first->setMouseActions({7, 15, 15});
        second->setMouseActions({7, 15, 15});
        QSignalSpy selection(viewports.get(), &LVViewports::signalSelectionFinished);
        QSignalSpy annotation(viewports.get(), &LVViewports::signalAnnotationFinished);
        viewports->slotSpecialMouseActionFinished(LVUIMouseActionType(row.type), first->GetView()->GetViewID());
        EXPECT_EQ(selection.count(), row.selectionSignals);
        if (selection.count() > 0)
        {
            EXPECT_EQ(selection[0][0].toInt(), 1);
        }
        EXPECT_EQ(annotation.count(), row.annotationSignals);
        EXPECT_EQ(first->mouseActions(), row.firstAfter);
        EXPECT_EQ(second->mouseActions(), row.secondAfter);
    }
}

TEST_F(ViewportsWithCases, SpinStepsByTheNumberOfTurnedViews)
{
    // The grid in all four views: a solid to turn.
    const std::string grid = File("grid.pzf");
    ASSERT_TRUE(WriteGrid(grid, true));
    PZFxViewportConfiguration configuration;
    int8_t sync = 0, multi = 0;
    viewports->removeAllViews();
    ASSERT_TRUE(app->openFile(PZString(grid.c_str()), configuration, sync, multi));
    configuration.VPCID = 8;
    for (int i = 0; i < 4; ++i)
        configuration.AssignedCaseIDs[i] = app->caseInfos().begin()->first;
    viewports->applyViewportConfiguration(configuration);
    for (int i = 0; i < 4; ++i)
        RotateByDrag(viewports->viewWidget(i));
    const int expected[] = {20, 10, 6, 5};
    for (int n = 1; n <= 4; ++n)
    {
        SCOPED_TRACE(testing::Message() << n << " spinning");
        spinTimers.clear();
        viewports->startSpinning(viewports->view(n - 1)->GetViewID());
        EXPECT_EQ(spinTimers, std::vector<int>{expected[n - 1]});
    }
    // A zoom box anywhere holds the spin back without turning anything.
    const PZMatrix4 before = viewports->view(0)->GetNavigationHandler()->GetNavigationMatrix();
    viewports->viewWidget(3)->setMouseActions({4, 15, 15});
    spinTimers.clear();
    viewports->slotSpinTimer();
    EXPECT_EQ(spinTimers, std::vector<int>{100});
    EXPECT_TRUE(viewports->view(0)->GetNavigationHandler()->GetNavigationMatrix() == before);
    viewports->viewWidget(3)->setMouseActions({15, 15, 15});
    // Synchronised: only the first spinning view turns; the step counts every widget.
    viewports->setSyncNavigation(true, false);
    std::vector<PZMatrix4> beforeStep;
    for (int i = 0; i < 4; ++i)
        beforeStep.push_back(viewports->view(i)->GetNavigationHandler()->GetNavigationMatrix());
    spinTimers.clear();
    viewports->slotSpinTimer();
    EXPECT_EQ(spinTimers, std::vector<int>{5});
    const PZMatrix4 turned = viewports->view(0)->GetNavigationHandler()->GetNavigationMatrix();
    EXPECT_FALSE(turned == beforeStep[0]);
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_TRUE(viewports->view(i)->GetNavigationHandler()->GetNavigationMatrix() == turned) << "view " << i;
    }
    viewports->setSyncNavigation(false, false);
    // With no view spinning the chain ends.
    for (int i = 0; i < 4; ++i)
        viewports->stopSpinning(viewports->view(i)->GetViewID());
    spinTimers.clear();
    viewports->slotSpinTimer();
    EXPECT_TRUE(spinTimers.empty());
}

// Widgets ask for the context the preference names; contexts that cannot be made leave the
// widgets without pictures and say so once, however many widgets fail.
TEST_F(ViewportsWithCases, FailingRenderContextsShowOneMessage)
{
    std::vector<bool> asked;
    viewports->setContextCreation([&asked](LVAPIViewWidget*, bool software) {
        asked.push_back(software);
        return false;
    });
    script.boxes.clear();
    LVPreferences().useSoftwareOpenGL = true;
    viewports->setLayout(8, true);
    LVPreferences().useSoftwareOpenGL = false;
    viewports->setLayout(1, true);
    LVPreferences().useSoftwareOpenGL = false;
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked, (std::vector<bool>{true, true, true, true, false}));
    for (int i = 0; i < viewports->GetNumViewWidgets(); ++i)
    {
        EXPECT_EQ(viewports->viewWidget(i)->GetRenderContext(), nullptr);
    }
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    EXPECT_NE(script.boxes[0].text.find("unable to create an OpenGL render context"), std::string::npos);
}

// After a selection or a hidden part the views that share the case are drawn again, the others
// not; a zoom box redraws the linked views only while navigation is synchronised.
TEST_F(ViewportsWithCases, FinishedActionsRedrawTheSharers)
{
    PZFxViewportConfiguration configuration;
    configuration.VPCID = 8;
    const int cases[4] = {1, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        configuration.AssignedCaseIDs[i] = cases[i];
    viewports->applyViewportConfiguration(configuration);
    struct Row
    {
        int type;
        bool synchronised;
        std::vector<bool> redrawn;   // widgets 1 to 3 (0 is where the action ended)
    };
    const Row rows[] = {
        {LV_MA_SELECT_PART, false, {true, false, true}},
        {LV_MA_SELECT_NODE, false, {true, false, true}},
        {LV_MA_SELECT_ELEMENT, false, {true, false, true}},
        {LV_MA_PICK_2, false, {true, false, true}},
        {LV_MA_ZOOM_BOX, false, {false, false, false}},
        {LV_MA_ZOOM_BOX, true, {true, true, true}},
        {LV_MA_NONE, true, {false, false, false}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type << (row.synchronised ? " synchronised" : ""));
        viewports->setSyncNavigation(row.synchronised, false);
        // Off screen a redraw marks the view out of date (a window would also be painted).
        std::vector<unsigned int> stamps;
        for (int i = 0; i < 4; ++i)
            stamps.push_back(viewports->view(i)->GetChangeStamp());
        viewports->slotSpecialMouseActionFinished(LVUIMouseActionType(row.type),
                                                  viewports->view(0)->GetViewID());
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_EQ(viewports->view(i)->GetChangeStamp() != stamps[i], row.redrawn[i - 1]) << "widget " << i;
        }
    }

    // A synchronised zoom box gives the linked views the zoomed camera; unsynchronised they
    // keep their own.
    for (bool synchronised : {false, true})
    {
        SCOPED_TRACE(synchronised ? "synchronised" : "not synchronised");
        viewports->setSyncNavigation(synchronised, false);
        PZNavigationHandler* zoomed = viewports->view(0)->GetNavigationHandler();
        ASSERT_NE(zoomed, nullptr);
        const float before = viewports->view(1)->GetNavigationHandler()->GetZoomFactor();
        const float factor = before * 2.5f + (synchronised ? 1.0f : 0.0f);
        zoomed->SetZoomFactor(factor);
        viewports->slotSpecialMouseActionFinished(LV_MA_ZOOM_BOX, viewports->view(0)->GetViewID());
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(viewports->view(i)->GetNavigationHandler()->GetZoomFactor(), synchronised ? factor : before)
                << "widget " << i;
        }
    }
}

TEST_F(ViewportsWithCases, ActiveViewTellsItsCase)
{
    PZFxViewportConfiguration configuration;
    configuration.VPCID = 8;
    for (int i = 0; i < 4; ++i)
        configuration.AssignedCaseIDs[i] = i + 1;
    viewports->applyViewportConfiguration(configuration);
    QSignalSpy active(viewports.get(), &LVViewports::signalActiveCaseChanged);
    app->viewManager()->SetActiveViewByID(viewports->view(2)->GetViewID(), false);
    emit viewports->viewWidget(2)->signalActiveViewChanged();
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active[0][0].toInt(), 3);
}

// On a real X11 window, through one view, four, two and four again: after each layout change
// every viewport shows on the screen the picture its view draws afresh off screen, with the
// model in it, and so does each after being made smaller. The widgets move between the layouts'
// splitters with their windows and contexts; a stale surface (a picture in a buffer of the size
// before) or a lost window shows here. Run in a program
// of its own on the virtual display (the library keeps one EGL device per X display and process).
TEST(ViewerLayoutWindow, EachViewportShowsItsViewAfterLayoutChanges)
{
    if (!DisplayRequired())
        GTEST_SKIP() << "runs on the virtual X server run of its own";
    if (!UseX11Platform())
        FAIL() << "no X display";
    char pattern[] = "/tmp/lvlayoutXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    TestArguments arguments;
    ScriptedInteraction script;
    LVInteraction::install(&script);
    {
        LVApplication app(arguments.argc, arguments.argv);
        app.setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app.initialize());
        LVMainWindow window;
        app.setMainWindow(&window);
        const std::string path = folder + "/grid.pzf";
        ASSERT_TRUE(WriteGrid(path, true));
        PZFxViewportConfiguration none;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app.openFile(PZString(path.c_str()), none, sync, multi));
        const LVCaseInfo& info = app.caseInfos().begin()->second;
        {
            LVViewports viewports;
            viewports.resize(640, 480);
            viewports.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewports));
            viewports.applyViewportConfiguration(none);
            for (int code : {1, 8, 2, 8})
            {
                SCOPED_TRACE("layout " + std::to_string(code));
                viewports.setLayout(code, false);
                ASSERT_EQ(viewports.GetLayout(), code);
                for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
                    if (!viewports.view(i))
                        viewports.viewWidget(i)->assignCase(info.caseID, info.databaseID, false);
                ProcessEventsFor(300);
                for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
                {
                    SCOPED_TRACE("viewport " + std::to_string(i));
                    LVAPIViewWidget* widget = viewports.viewWidget(i);
                    ASSERT_NE(widget->GetView(), nullptr);
                    const reference_image::Picture shown =
                        reference_image::PictureOf(widget->screen()->grabWindow(widget->winId()).toImage());
                    const reference_image::Picture fresh = ViewPicture(*widget);
                    ASSERT_EQ(shown.width, widget->width());
                    ASSERT_EQ(shown.height, widget->height());
                    EXPECT_TRUE(reference_image::Compare(fresh, shown));
                    // The model: a good part of the picture differs from its corner's background.
                    size_t model = 0;
                    for (size_t p = 0; p + 2 < fresh.rgb.size(); p += 3)
                        for (size_t c = 0; c < 3; ++c)
                            if (std::abs(int(fresh.rgb[p + c]) - int(fresh.rgb[c])) > 40)
                            {
                                ++model;
                                break;
                            }
                    EXPECT_GT(model, fresh.rgb.size() / 3 / 20);
                }
            }
            // A widget made smaller (as a splitter handle's drag does) shows its new picture after
            // one paint, read back before any other event could paint it again.
            for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
            {
                SCOPED_TRACE("resized viewport " + std::to_string(i));
                LVAPIViewWidget* widget = viewports.viewWidget(i);
                widget->resize(widget->width() - 37, widget->height() - 23);
                widget->repaint();
                const reference_image::Picture shown =
                    reference_image::PictureOf(widget->screen()->grabWindow(widget->winId()).toImage());
                EXPECT_TRUE(reference_image::Compare(ViewPicture(*widget), shown));
            }
        }
        app.setMainWindow(nullptr);
        app.ExitAPI();
    }
    LVInteraction::install(nullptr);
    std::filesystem::remove_all(folder);
}
