// The main window's View and Animation commands as a person uses them: actions triggered from the
// menus act on the active view, and the menus read their enabled and checked states back from it.
#include "tests/viewer/application_support.h"

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/view/PZOAnimation.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/files/PZOXml.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZONavigationHandler.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

namespace
{
class MainWindowView : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        installViewerPanels();
        LVMainWindow::setScreenLookup([] { return QRect(0, 0, 1920, 1080); });
        LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> {
            const int id = LVUIHintRegistry::kDefaultHintID;
            return QByteArray(reinterpret_cast<const char*>(&id), 4);
        });
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->show();
    }
    void TearDown() override
    {
        app->setMainWindow(nullptr);
        window.reset();
        LVMainWindow::setScreenLookup(nullptr);
        LVMainWindow::setDefaultHintLookup(nullptr);
        LVMainWindow::setHooks({});
    }
    // Two cases of one database with the given number of states each, opened through the window.
    void OpenCases(int states)
    {
        PzfxFixture fixture;
        fixture.cases = {{1, 1, "first"}, {2, 1, "second"}};
        for (PzfxCase& c : fixture.cases)
            c.properties = true;
        fixture.stateCounts[1] = states;
        const std::string path = File("cases.pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        window->openFileLater(PZString(path.c_str()));
        WaitForTheDelayedOpen();
        ASSERT_NE(Active(), nullptr);
    }
    // One case showing the three states of its database, so its view can animate.
    void OpenAnimatedCase()
    {
        const std::string path = File("animated.pzfx");
        {
            PZFxAccess access;
            ASSERT_TRUE(access.Open(PZString(path.c_str()), 2));
            PZFxXmlDocument main(true);
            const PZDateTime date{2026, 3, 4, 5, 6, 7, 0};
            ASSERT_TRUE(main.CreateMainDocument(PZString("Yarro"), &date) && access.WriteMainDocument(&main));
            PZFxDatabase database(&access);
            ASSERT_TRUE(database.Create(PZString("Model 1"), 1, PZString("model.pzf")) &&
                        BuildPzfxModel(database, 3) && database.WriteTOC());
            PZFxXmlDocument kase(true);
            PZXmlElement* root = kase.CreateRootElement("Case", 1);
            root->SetAttributeString("Name", PZString("steps"));
            root->SetAttributeString("DatabaseID", PZString("1"));
            root->SetAttributeString("Folder", PZString("Case001"));
            root->SetAttributeString("Properties", PZString("Properties.xml"));
            PZPropertyGroupAPI properties;
            PZPropertyGroupAPI* generator = properties.AddCreateGroup(1, PZ_CT_FRAME_GENERATOR_SETTINGS);
            ASSERT_TRUE(generator && generator->SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS));
            for (int i = 0; i < generator->GetNumContexts(); ++i)
                generator->SetContext(i, -1);
            PZIntArray states, models;
            for (int id : {1, 2, 3})
                states.AddGrow(id);
            models.AddGrow(1);
            ASSERT_TRUE(generator->SetIntArray(PZ_PI_FG_STATE_IDS, &states) &&
                        generator->SetIntArray(PZ_PI_FG_FEM_MODEL_IDS, &models));
            ASSERT_TRUE(access.WriteDataProperties(PZString("Case001\\Properties.xml"), &properties, false) &&
                        access.AddCase(&kase, false) && access.Close());
        }
        window->openFileLater(PZString(path.c_str()));
        WaitForTheDelayedOpen();
        ASSERT_NE(Active(), nullptr);
    }
    LVView* Active() const { return dynamic_cast<LVView*>(window->activeView()); }
    void ShowViewMenu() { emit window->menu("menuView")->aboutToShow(); }
    QAction* Act(const char* name) const { return window->action(QLatin1String(name)); }

    std::unique_ptr<LVMainWindow> window;
};

TEST_F(MainWindowView, MenuFollowsTheActiveView)
{
    // Without a file only the window-wide entries stay, and checking a switch does nothing.
    ShowViewMenu();
    for (const char* name : {"actViewText", "actViewInfo", "actViewLegend", "actViewFringes", "actViewPerspective",
                             "actViewSpinModel", "actViewMeasureDistance", "actViewSyncNavigation"})
    {
        EXPECT_FALSE(Act(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(window->menu("menuViewports")->menuAction()->isEnabled());
    EXPECT_FALSE(window->menu("menuModify")->menuAction()->isEnabled());
    Act("actViewFringes")->setChecked(true);

    OpenCases(1);
    LVView* view = Active();
    PZViewSettings& settings = view->GetViewSettings();
    settings.SetShowTitle(false);
    settings.SetShowStateInfo(false);
    settings.SetShowFrameNumber(true);
    settings.SetShowLegend(false);
    settings.SetMoveAsMode(4);
    ShowViewMenu();
    EXPECT_TRUE(Act("actViewText")->isEnabled());
    EXPECT_TRUE(window->menu("menuViewFrom")->menuAction()->isEnabled());
    EXPECT_TRUE(Act("actViewMeasureDistance")->isEnabled());
    EXPECT_FALSE(Act("actViewDeleteDistance")->isEnabled());
    EXPECT_TRUE(Act("actViewText")->isChecked());   // any of the three texts counts
    EXPECT_FALSE(Act("actViewLegend")->isChecked());
    EXPECT_TRUE(Act("actViewMoveAsOutline")->isChecked());
    // These cases report no common fringe flag for their parts: unchecked, and without running
    // the switch (which would give every part the same flag).
    EXPECT_FALSE(Act("actViewFringes")->isChecked());
    {
        const QSignalBlocker blocker(Act("actViewFringes"));
        Act("actViewFringes")->setChecked(true);
    }
    ShowViewMenu();
    EXPECT_FALSE(Act("actViewFringes")->isChecked());
    bool fringes = false;
    EXPECT_FALSE(view->GetCurrentFrameSet()->GetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, &fringes, 0, -1));
    EXPECT_EQ(Act("actViewZoomNavigation")->isChecked(), view->navigationType() == 0);
    EXPECT_TRUE(Act("actViewport1")->isChecked());

    // The switches act on the view's settings.
    Act("actViewText")->trigger();
    EXPECT_FALSE(settings.GetShowFrameNumber());
    Act("actViewLegend")->trigger();
    EXPECT_TRUE(settings.GetShowLegend());
    Act("actViewInfo")->setChecked(!settings.GetInfoBox().GetShow());
    Act("actViewInfo")->trigger();
    Act("actViewMoveAsOutline")->trigger();
    EXPECT_EQ(settings.GetMoveAsMode(), 0);
    Act("actViewWhiteBackground")->trigger();
    EXPECT_EQ(settings.GetBackground().GetCenterColor().red, 255);
    EXPECT_EQ(settings.GetBackground().GetBottomRightColor().blue, 255);
    EXPECT_EQ(settings.GetDrawSettings().GetTextColor().r, 0);
}

TEST_F(MainWindowView, PerspectiveOffLeavesWalkNavigation)
{
    OpenCases(1);
    LVView* view = Active();
    Act("actViewPerspective")->setChecked(true);
    ASSERT_TRUE(view->IsPerspective());
    Act("actViewWalkNavigation")->trigger();
    EXPECT_EQ(view->navigationType(), 1);
    EXPECT_TRUE(view->GetNavigationHandler()->IsWalkAllowed());
    EXPECT_FALSE(view->GetNavigationHandler()->IsZoomAllowed());

    Act("actViewPerspective")->setChecked(false);
    EXPECT_FALSE(view->IsPerspective());
    EXPECT_EQ(view->navigationType(), 0);
    EXPECT_FALSE(view->GetNavigationHandler()->IsWalkAllowed());
    EXPECT_TRUE(view->GetNavigationHandler()->IsZoomAllowed());
    EXPECT_TRUE(Act("actViewZoomNavigation")->isChecked());
    EXPECT_FALSE(Act("actViewWalkNavigation")->isEnabled());
    ShowViewMenu();
    EXPECT_FALSE(Act("actViewPerspective")->isChecked());
}

// Deletion takes the latest measurement only and greys out once none is left.
TEST_F(MainWindowView, DeleteDistanceTakesTheLatest)
{
    OpenCases(1);
    PZAnnotationManager* annotations = Active()->GetCurrentFrameSet()->GetAnnotationManager();
    ASSERT_NE(annotations, nullptr);
    annotations->AddAnnotation(new PZAnnotationDistance);
    annotations->AddAnnotation(new PZAnnotationNote);
    annotations->AddAnnotation(new PZAnnotationDistance);
    const int first = annotations->GetAnnotation(0)->GetID();
    ShowViewMenu();
    ASSERT_TRUE(Act("actViewDeleteDistance")->isEnabled());

    Act("actViewDeleteDistance")->trigger();
    ASSERT_EQ(annotations->GetNumAnnotations(), 2);
    EXPECT_EQ(annotations->GetAnnotation(0)->GetID(), first);
    EXPECT_EQ(annotations->GetAnnotation(1)->GetTypeID(), PZAnnotationNote().GetTypeID());
    EXPECT_TRUE(Act("actViewDeleteDistance")->isEnabled());
    Act("actViewDeleteDistance")->trigger();
    EXPECT_EQ(annotations->GetNumAnnotations(), 1);
    EXPECT_FALSE(Act("actViewDeleteDistance")->isEnabled());
}

// Without animation steps in the active view the commands are greyed out.
TEST_F(MainWindowView, AnimationMenuState)
{
    window->slotAnimationMenu_R();
    EXPECT_FALSE(Act("actAnimPlay")->isEnabled());
    OpenCases(1);
    window->slotAnimationMenu_R();
    EXPECT_FALSE(Act("actAnimPlay")->isEnabled());
    EXPECT_FALSE(Act("actAnimStop")->isEnabled());
}

// The Animation menu refreshes its entries as it opens: a state left from before (here greyed
// out by hand) does not stay.
TEST_F(MainWindowView, AnimationMenuRefreshesAsItOpens)
{
    OpenAnimatedCase();
    window->slotAnimationMenu_R();
    ASSERT_TRUE(Act("actAnimPlay")->isEnabled());
    Act("actAnimPlay")->actionGroup()->setEnabled(false);
    emit window->menu("menuAnimation")->aboutToShow();
    EXPECT_TRUE(Act("actAnimPlay")->isEnabled());
}

// Stepping while playing stops the play and leaves Pause checked; Stop goes back to the first
// frame.
TEST_F(MainWindowView, StepWhilePlayingPausesAndStopRewinds)
{
    OpenAnimatedCase();
    PZAnimationControl* animation = Active()->GetAnimationControl();
    Act("actAnimPlay")->trigger();
    ASSERT_GT(animation->GetNumAnimationFrames(), 1);
    EXPECT_TRUE(animation->IsAnimationRunning());
    Act("actAnimStepForward")->trigger();
    EXPECT_FALSE(animation->IsAnimationRunning());
    EXPECT_TRUE(Act("actAnimPause")->isChecked());
    Act("actAnimStepForward")->trigger();
    EXPECT_GT(animation->GetCurrentAnimationFrameIndex(), 0);
    Act("actAnimStop")->trigger();
    EXPECT_EQ(animation->GetCurrentAnimationFrameIndex(), 0);
    EXPECT_FALSE(animation->IsAnimationRunning());
}

// The layout change hides the rebuilding behind the logo and paints again 200 ms later, also
// when the layout shown is chosen again.
TEST_F(MainWindowView, LayoutChangeWaitsBeforePainting)
{
    OpenCases(1);
    for (const char* name : {"actViewport4", "actViewport4", "actViewport2V"})
    {
        Act(name)->trigger();
        EXPECT_EQ(window->centralStack()->currentWidget(), window->viewports()) << name;
        EXPECT_FALSE(window->centralStack()->updatesEnabled()) << name;
        QTest::qWait(300);
        EXPECT_TRUE(window->centralStack()->updatesEnabled()) << name;
    }
    EXPECT_EQ(window->viewports()->GetLayout(), 2);
    window->viewports()->setLayout(6, false);
    ShowViewMenu();
    EXPECT_TRUE(Act("actViewport3H")->isChecked());
}

// Selection and the special mouse modes reach every view widget; the sub-menu repeats the choice.
TEST_F(MainWindowView, SelectionKindFollowsTheChosenAction)
{
    OpenCases(1);
    Act("actViewSelectElement")->trigger();
    QAction* selection = window->menu("menuSelection")->menuAction();
    EXPECT_EQ(selection->statusTip(), Act("actViewSelectElement")->statusTip());
    EXPECT_EQ(window->selectionMouseActions()[0], LV_MA_SELECT_ELEMENT);
    Act("actViewSelectNode")->setChecked(true);
    window->slotSubMenuViewSelectActTriggered();
    EXPECT_EQ(selection->statusTip(), Act("actViewSelectNode")->statusTip());
}

TEST_F(MainWindowView, ResetAndViewFromMoveTheCamera)
{
    OpenCases(1);
    LVView* view = Active();
    PZNavigationHandler* handler = view->GetNavigationHandler();
    Act("actViewFromPosX")->trigger();
    PZVector eye, direction, up;
    ASSERT_TRUE(handler->GetEyeDirectionUp(&eye, &direction, &up));
    EXPECT_NEAR(direction.x, -1.0f, 1e-4f);
    Act("actViewReset")->trigger();
    ASSERT_TRUE(handler->GetEyeDirectionUp(&eye, &direction, &up));
    EXPECT_GT(std::abs(direction.x + 1.0f), 1e-3f);
    EXPECT_EQ(window->menu("menuModify")->menuAction()->statusTip(), Act("actViewReset")->statusTip());
}

// With synchronised navigation the navigation mode and a reset reach every view, not only the
// active one.
TEST_F(MainWindowView, SynchronisedNavigationReachesEveryView)
{
    OpenCases(1);
    Act("actViewport4")->trigger();
    QTest::qWait(300);
    LVViewports* viewports = window->viewports();
    ASSERT_EQ(viewports->GetNumViewWidgets(), 4);
    for (int i = 1; i < 4; ++i)
    {
        ASSERT_NE(viewports->viewWidget(i), nullptr);
        viewports->viewWidget(i)->assignCase(2, 1, false);
        ASSERT_NE(viewports->view(i), nullptr) << i;
    }
    // Another view's camera turned away first: the reset of the active view brings it back too.
    int activeIndex = -1;
    for (int i = 0; i < 4; ++i)
        if (viewports->view(i) == Active())
            activeIndex = i;
    ASSERT_GE(activeIndex, 0);
    const int otherIndex = (activeIndex + 1) % 4;
    PZVector eye, direction, up;
    PZNavigationHandler* other = viewports->view(otherIndex)->GetNavigationHandler();
    other->ViewFrom(PZVector(1, 0, 0), nullptr);
    ASSERT_TRUE(other->GetEyeDirectionUp(&eye, &direction, &up));
    ASSERT_NEAR(direction.x, -1.0f, 1e-4f);

    Act("actViewSyncNavigation")->setChecked(true);
    ASSERT_TRUE(viewports->syncNavigation());
    Act("actViewPerspective")->setChecked(true);
    Act("actViewWalkNavigation")->trigger();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(viewports->view(i)->navigationType(), 1) << i;
        EXPECT_TRUE(viewports->view(i)->GetNavigationHandler()->IsWalkAllowed()) << i;
    }
    Act("actViewReset")->trigger();
    PZVector activeEye, activeDirection, activeUp;
    ASSERT_TRUE(Active()->GetNavigationHandler()->GetEyeDirectionUp(&activeEye, &activeDirection, &activeUp));
    ASSERT_TRUE(other->GetEyeDirectionUp(&eye, &direction, &up));
    EXPECT_NEAR(direction.x, activeDirection.x, 1e-4f);
    EXPECT_NEAR(direction.y, activeDirection.y, 1e-4f);
    EXPECT_NEAR(direction.z, activeDirection.z, 1e-4f);
    EXPECT_GT(std::abs(direction.x + 1.0f), 1e-3f);

    // Without synchronisation only the active view walks back to zooming.
    Act("actViewSyncNavigation")->setChecked(false);
    Act("actViewZoomNavigation")->trigger();
    EXPECT_EQ(Active()->navigationType(), 0);
    EXPECT_EQ(viewports->view(otherIndex)->navigationType(), 1);
}

TEST_F(MainWindowView, LeavingFullScreenRestoresTheWindow)
{
    window->showNormal();
    window->setGeometry(100, 120, 900, 600);
    QTest::qWait(50);
    const QRect before = window->geometry();
    Act("actViewFullscreen")->setChecked(true);
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    Act("actViewFullscreen")->setChecked(false);
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(window->geometry(), before);

    window->showMaximized();
    Act("actViewFullscreen")->setChecked(true);
    Act("actViewFullscreen")->setChecked(false);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}
} // namespace
