// The viewer's view and view manager: titles from case names, the home camera, the projection
// switch, the automatic rotation point's trigger, redraws of views sharing a case, and the
// animation operations over all views with the multi-case animation.
#include "tests/viewer/application_support.h"

#include "tests/support/always_current_context.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/app/LVMainWindowServices.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOProgress.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZODrawContext.h"
#include "API/view/PZONavigationHandler.h"

#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// Every redraw of a view with this context is recorded by view ID.
class RedrawRecordingContext : public AlwaysCurrentContext
{
public:
    RedrawRecordingContext(std::vector<int>& log, int viewID) : m_log(log), m_viewID(viewID)
    {
        m_window.invalidate = [](void* user) {
            auto* self = static_cast<RedrawRecordingContext*>(user);
            self->m_log.push_back(self->m_viewID);
        };
        m_window.user = this;
    }
    const PZWindowHandle* GetWindow() const override { return &m_window; }

private:
    std::vector<int>& m_log;
    int m_viewID;
    PZWindowHandle m_window;
};

class RecordingProgress : public PZProgress
{
public:
    void SetProgress(int percent) override { reported.push_back(percent); }
    std::vector<int> reported;
};

class FakeWindow : public LVMainWindowServices
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {active}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return active; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override {}
    PZProgress* statusProgress() override { return &progress; }
    void startStatusProgress() override {}
    void stopStatusProgress() override {}

    QWidget widget;
    PZView* active = nullptr;
    RecordingProgress progress;
};

// A viewer case with frames, registered with the frame-set manager.
LVViewCase* AddCase(int id, int frames)
{
    auto* kase = new LVViewCase;
    kase->SetID(id);
    EXPECT_TRUE(kase->SetNumFrames(frames));
    for (int i = 0; i < frames; ++i)
        kase->SetFrame(i, new PZFrame);
    EXPECT_GE(PZAPIGetFrameSetManager()->AddFrameSet(kase), 0);
    return kase;
}
} // namespace

class ViewerViews : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        manager = dynamic_cast<LVViewManager*>(app->viewManager());
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override { app->setMainWindow(nullptr); }

    // Opens a PZFx file holding these cases (ID, name), all of database 1.
    void OpenCases(const std::vector<std::pair<int, std::string>>& cases)
    {
        PzfxFixture fixture;
        fixture.cases.clear();
        for (const auto& [id, name] : cases)
            fixture.cases.push_back({id, 1, name});
        const std::string path = File("cases.pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    }
    LVView* AddView(int id, bool renderContext)
    {
        auto* view = new LVView(id);
        EXPECT_GE(manager->AddView(view), 0);
        if (renderContext)
            view->SetRenderContext(new RedrawRecordingContext(redraws, id));
        return view;
    }

    LVViewManager* manager = nullptr;
    std::vector<int> redraws;
};

TEST_F(ViewerViews, TitlesJoinTheCaseNames)
{
    OpenCases({{1, "A"}, {2, "B"}, {3, "C"}, {4, ""}});
    LVViewCase* a = AddCase(1, 1);
    LVViewCase* b = AddCase(2, 1);
    LVViewCase* c = AddCase(3, 1);
    LVViewCase* unnamed = AddCase(4, 1);
    LVViewCase* unrecorded = AddCase(9, 1);
    struct Row
    {
        const char* what;
        const char* stored;
        LVViewCase* shown;
        std::vector<LVViewCase*> superimposed;
        const char* title;
    };
    const Row rows[] = {
        {"three cases", "", a, {b, c}, "A + B + C"},
        {"a stored title is kept", "Mine", a, {b}, "Mine + B"},
        {"unnamed or unrecorded superimposed cases add nothing", " ", a, {unnamed, unrecorded}, "A"},
        {"no case, no title", "", nullptr, {b}, ""},
        {"a case without a record and no title", "\t", unrecorded, {b}, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LVView view(1);
        view.SetTitle(PZString(row.stored));
        if (row.shown)
        {
            view.AddFrameSet(row.shown);
            view.SetPosition(0, 0);
        }
        for (LVViewCase* s : row.superimposed)
            ASSERT_TRUE(view.AddSuperimposedFrameSet(s));
        PZString title("junk");
        view.GetTitle(title);
        EXPECT_STREQ(~title, row.title);
    }
}

TEST_F(ViewerViews, ResetReturnsToTheHomeCameraOnceThereIsOne)
{
    LVView view(1);
    PZView library(2);
    PZNavigationHandler* navigation = view.GetNavigationHandler();
    const PZVector eye(3, 4, 5), vrp(1, 1, 1), up(0, 0, 1);
    for (PZNavigationHandler* camera : {navigation, library.GetNavigationHandler()})
    {
        camera->LookAt(eye, vrp, up);
        camera->SetZoomFactor(3.0f);
    }
    view.ResetViewpoint(false);
    library.ResetViewpoint(false);
    EXPECT_EQ(navigation->GetViewpoint(), library.GetNavigationHandler()->GetViewpoint());
    EXPECT_EQ(navigation->GetZoomFactor(), library.GetNavigationHandler()->GetZoomFactor());

    navigation->LookAt(eye, vrp, up);
    navigation->SetZoomFactor(3.0f);
    const PZViewpoint home = navigation->GetViewpoint();
    view.setHomeViewpoint(home, 3.0f);
    navigation->LookAt(PZVector(9, 9, 9), PZVector(0, 0, 0), PZVector(0, 1, 0));
    navigation->SetZoomFactor(0.5f);
    view.ResetViewpoint(false);
    const PZViewpoint back = navigation->GetViewpoint();
    EXPECT_NEAR((back.eye - home.eye).GetLength(), 0.0f, 1e-4f);
    EXPECT_NEAR((back.vrp - home.vrp).GetLength(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(navigation->GetZoomFactor(), 3.0f);
}

TEST_F(ViewerViews, TheProjectionSwitchKeepsTheCameraAndRedrawsOnlyOnAChange)
{
    LVView* view = AddView(1, true);
    PZNavigationHandler* navigation = view->GetNavigationHandler();
    navigation->LookAt(PZVector(3, 4, 5), PZVector(1, 1, 1), PZVector(0, 0, 1));
    const PZViewpoint before = navigation->GetViewpoint();
    ASSERT_TRUE(view->IsPerspective());
    view->setPerspectiveProjection(true, true);
    EXPECT_TRUE(redraws.empty());
    view->setPerspectiveProjection(false, true);
    EXPECT_FALSE(view->IsPerspective());
    EXPECT_EQ(redraws, (std::vector<int>{1}));
    EXPECT_EQ(navigation->GetViewpoint(), before);
    view->setPerspectiveProjection(true, false);
    EXPECT_TRUE(view->IsPerspective());
    EXPECT_EQ(redraws, (std::vector<int>{1}));
}

namespace
{
// A case hit only under the listed pixels, at the listed points; it counts the picks.
class HitCase : public LVViewCase
{
public:
    bool Pick(const PZRaySpecification& ray, int, PZPickResult* result, bool) override
    {
        ++picks;
        const auto hit = hits.find({ray.pixel[0], ray.pixel[1]});
        if (hit == hits.end() || !result)
            return false;
        auto* item = new PZPickItem;
        item->m_coordinate = hit->second;
        item->m_depth = 0.5f;
        return result->Add(item);
    }
    std::map<std::pair<int, int>, PZVector> hits;
    int picks = 0;
};
} // namespace

TEST_F(ViewerViews, TheRotationPointIsTheMeanOfTheHitsAtARotationsFirstMove)
{
    auto* kase = new HitCase;
    kase->SetID(1);
    ASSERT_TRUE(kase->SetNumFrames(1));
    kase->SetFrame(0, new PZFrame);
    ASSERT_GE(PZAPIGetFrameSetManager()->AddFrameSet(kase), 0);
    // Two of the five sample pixels around the centre (200, 150) of a 400 x 300 viewport hit.
    kase->hits = {{{200, 150}, PZVector(1, 2, 3)}, {{280, 200}, PZVector(3, 4, 5)}};
    LVView view(1);
    view.AddFrameSet(kase);
    view.SetPosition(0, 0);
    view.SetViewport(0, 0, 400, 300);
    PZDrawContext* context = view.GetDrawContext();
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context->SetModelViewMatrix(identity);
    context->SetProjectionMatrix(identity);
    context->InvalidateViewportCache(false);
    context->InvalidateProjectionCache(false);
    PZNavigationHandler* navigation = view.GetNavigationHandler();
    const PZVector start(-1, -1, -1);

    struct Row
    {
        const char* what;
        int mode;
        bool automatic;
        int picks;   // after two moves
    };
    const Row rows[] = {
        {"rotation, switched on: once", PZNavigationHandler::NAV_ROTATE, true, 5},
        {"switched off", PZNavigationHandler::NAV_ROTATE, false, 0},
        {"pan", PZNavigationHandler::NAV_PAN, true, 0},
        {"zoom", PZNavigationHandler::NAV_ZOOM, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        navigation->SetRotationPoint(start, 0);
        view.setAutomaticRotationPoint(row.automatic);
        kase->picks = 0;
        navigation->BeginNavigation(row.mode, 200, 150);
        view.navigationMouseMove(201, 150);
        view.navigationMouseMove(202, 150);
        view.endNavigation();
        EXPECT_EQ(kase->picks, row.picks);
        if (row.picks)
        {
            const PZVector point = navigation->GetRotationPoint();
            EXPECT_NEAR(point.x, 2.0f, 1e-5f);
            EXPECT_NEAR(point.y, 3.0f, 1e-5f);
            EXPECT_NEAR(point.z, 4.0f, 1e-5f);
        }
    }
    // Nothing hit: the point stays.
    kase->hits.clear();
    navigation->SetRotationPoint(start, 0);
    view.computeAutomaticRotationPoint();
    EXPECT_EQ(navigation->GetRotationPoint(), start);
}

// Nothing lies under the sample pixels of an empty view: the rotation point stays.
TEST_F(ViewerViews, NoHitLeavesTheRotationPoint)
{
    LVView view(1);
    PZNavigationHandler* navigation = view.GetNavigationHandler();
    navigation->SetRotationPoint(PZVector(1, 2, 3), 0);
    view.setAutomaticRotationPoint(true);
    view.computeAutomaticRotationPoint();
    EXPECT_EQ(navigation->GetRotationPoint(), PZVector(1, 2, 3));
    EXPECT_FALSE(view.endNavigation());
}

TEST_F(ViewerViews, RedrawsReachTheViewsSharingACaseAndThisViewLast)
{
    LVViewCase* first = AddCase(1, 1);
    LVViewCase* second = AddCase(2, 1);
    LVViewCase* other = AddCase(3, 1);
    LVView* self = AddView(1, true);
    LVView* superimposing = AddView(2, true);
    LVView* showing = AddView(3, true);
    LVView* unrelated = AddView(4, true);
    self->AddFrameSet(first);
    self->AddFrameSet(first);
    ASSERT_TRUE(self->AddSuperimposedFrameSet(second));
    showing->AddFrameSet(second);
    showing->AddFrameSet(first);   // shares two cases: still one redraw
    ASSERT_TRUE(superimposing->AddSuperimposedFrameSet(first));
    unrelated->AddFrameSet(other);
    redraws.clear();
    self->redrawViewsSharingCases(false);
    EXPECT_EQ(redraws, (std::vector<int>{2, 3, 1}));
}

TEST_F(ViewerViews, AnimatableViewsHaveACaseAContextAndSomethingToAnimate)
{
    LVViewCase* single = AddCase(1, 1);
    LVViewCase* several = AddCase(2, 3);
    AddView(1, true);                                 // no case
    AddView(2, true)->AddFrameSet(single);            // one case of one frame
    AddView(3, true)->AddFrameSet(several);           // animatable
    AddView(4, false)->AddFrameSet(several);          // no render context
    LVView* two = AddView(5, true);                   // two cases of one frame: animatable
    two->AddFrameSet(single);
    two->AddFrameSet(single);
    for (int id : {2, 3, 4, 5})
        manager->viewByID(id)->SetPosition(0, 0);
    const PZIntArray ids = manager->animatableViewIDs();
    ASSERT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[1], 5);

    EXPECT_FALSE(manager->isAnimationSetUpInAllViews());
    EXPECT_FALSE(manager->setupAnimation(PZIntArray()));
    ASSERT_TRUE(manager->setupAnimation(ids));
    EXPECT_EQ(manager->viewByID(3)->GetAnimationControl()->GetNumAnimationFrames(), 3);
    EXPECT_EQ(manager->viewByID(5)->GetAnimationControl()->GetNumAnimationFrames(), 2);
    EXPECT_EQ(manager->viewByID(1)->GetAnimationControl()->GetNumAnimationFrames(), 0);
    // A view already set up is left as it is.
    manager->viewByID(3)->GetAnimationControl()->SetCurrentAnimationFrame(2);
    ASSERT_TRUE(manager->setupAnimation(ids));
    EXPECT_EQ(manager->viewByID(3)->GetAnimationControl()->GetCurrentAnimationFrameIndex(), 2);
}

TEST_F(ViewerViews, TheViewOfMostStepsLeadsTheAnimation)
{
    struct Row
    {
        int first, second, master;
    };
    for (const Row& row : {Row{10, 20, 2}, Row{20, 20, 1}, Row{1, 20, 2}})
    {
        SCOPED_TRACE(testing::Message() << row.first << " " << row.second);
        manager->SetNumViews(0);
        LVView* a = AddView(1, true);
        LVView* b = AddView(2, true);
        for (int i = 0; i < row.first; ++i)
            a->GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(0, i));
        for (int i = 0; i < row.second; ++i)
            b->GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(0, i));
        EXPECT_TRUE(manager->startAnimation());
        EXPECT_EQ(manager->GetAnimationMasterViewID(), row.master);
        EXPECT_EQ(a->GetAnimationControl()->IsAnimationRunning(), row.first > 1);
        EXPECT_TRUE(b->GetAnimationControl()->IsAnimationRunning());
        EXPECT_FALSE(manager->startAnimation());   // nothing changes a second time
        manager->stopAnimation(false);
    }
}

TEST_F(ViewerViews, StopStepAndGoToStep)
{
    LVView* a = AddView(1, true);
    LVView* b = AddView(2, true);
    for (int i = 0; i < 5; ++i)
        a->GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(0, i));
    for (int i = 0; i < 3; ++i)
        b->GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(0, i));
    PZAnimationControl* animationA = a->GetAnimationControl();
    PZAnimationControl* animationB = b->GetAnimationControl();

    EXPECT_TRUE(manager->setAnimationDirection(0));
    EXPECT_TRUE(manager->stepAnimation());
    EXPECT_EQ(animationA->GetCurrentAnimationFrameIndex(), 1);
    EXPECT_EQ(animationB->GetCurrentAnimationFrameIndex(), 1);
    manager->setAnimationDirection(1);
    EXPECT_TRUE(manager->stepAnimation());
    EXPECT_EQ(animationA->GetCurrentAnimationFrameIndex(), 0);

    // Going to step 4: b has no such frame, a running view ignores it.
    EXPECT_TRUE(manager->setAnimationStep(4));
    EXPECT_EQ(animationA->GetCurrentAnimationFrameIndex(), 4);
    EXPECT_EQ(animationB->GetCurrentAnimationFrameIndex(), 0);
    animationB->SetAnimationRunning(true);
    EXPECT_TRUE(manager->setAnimationStep(2));
    EXPECT_EQ(animationA->GetCurrentAnimationFrameIndex(), 2);
    EXPECT_EQ(animationB->GetCurrentAnimationFrameIndex(), 0);

    redraws.clear();
    EXPECT_TRUE(manager->stopAnimation(true));
    EXPECT_FALSE(animationB->IsAnimationRunning());
    EXPECT_EQ(animationA->GetCurrentAnimationFrameIndex(), 0);
    EXPECT_EQ(redraws, (std::vector<int>{1}));
    EXPECT_FALSE(manager->stopAnimation(true));
}

TEST_F(ViewerViews, MultiCaseAnimationNeedsAViewAndCases)
{
    EXPECT_FALSE(manager->setupMultiCaseAnimation());   // no window, no active view
    FakeWindow window;
    LVView* view = AddView(1, true);
    window.active = view;
    app->setMainWindow(&window);
    LVViewCase* kept = AddCase(5, 2);
    view->AddFrameSet(kept);
    view->GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(0, 1));
    EXPECT_FALSE(manager->setupMultiCaseAnimation());   // no case records: nothing changes
    EXPECT_EQ(view->GetNumFrameSets(), 1);
    EXPECT_EQ(view->GetAnimationControl()->GetNumAnimationFrames(), 1);

    // A case without a frame set gets a viewer case on its record's database.
    OpenCases({{7, "Seven"}});
    window.active = view;
    ASSERT_TRUE(manager->setupMultiCaseAnimation());
    ASSERT_EQ(view->GetNumFrameSets(), 1);
    auto* made = dynamic_cast<LVViewCase*>(view->GetFrameSet(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetID(), 7);
    EXPECT_EQ(made->GetFrameGenerator()->GetDatabaseID(), 1);
    EXPECT_EQ(PZAPIGetFrameSetManager()->FindFrameSet(7), made);
}

TEST_F(ViewerViews, MultiCaseAnimationGoesThroughEveryCaseInIDOrder)
{
    // Cases 10, 20 and 30 on databases of 4, 1 and 6 states, listed out of order.
    PzfxFixture fixture;
    fixture.databaseIDs = {1, 2, 3};
    fixture.stateCounts = {{1, 4}, {2, 1}, {3, 6}};
    fixture.cases = {{30, 3, "C"}, {10, 1, "A"}, {20, 2, "B"}};
    const std::string path = File("cases.pzfx");
    ASSERT_TRUE(WritePzfx(path, fixture));
    PZFxViewportConfiguration configuration;
    int8_t sync = 0, multi = 0;
    ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    FakeWindow window;
    LVView* view = AddView(1, true);
    window.active = view;
    app->setMainWindow(&window);
    // The cases exist already, each building every state of its database (a file's case
    // settings would say which states).
    const int databases[] = {1, 2, 3}, states[] = {4, 1, 6};
    for (int i = 0; i < 3; ++i)
    {
        PZFrameGenerator* generator = AddCase(10 * (i + 1), 0)->GetFrameGenerator();
        generator->SetDatabaseID(databases[i]);
        for (int s = 1; s <= states[i]; ++s)
            generator->AddStateID(s);
    }
    ASSERT_TRUE(manager->setupMultiCaseAnimation());
    ASSERT_EQ(view->GetNumFrameSets(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(view->GetFrameSet(i)->GetID(), 10 * (i + 1));
        EXPECT_EQ(view->GetFrameSet(i)->GetNumFrames(), states[i]);
    }
    EXPECT_EQ(window.progress.reported.front(), 0);
    EXPECT_EQ(window.progress.reported.back(), 99);
    for (int p : {33, 66})
        EXPECT_NE(std::find(window.progress.reported.begin(), window.progress.reported.end(), p),
                  window.progress.reported.end())
            << p;
    const PZAnimationControl* animation = view->GetAnimationControl();
    std::vector<std::pair<int, int>> frames;
    for (int i = 0; i < animation->GetNumAnimationFrames(); ++i)
        frames.emplace_back(animation->GetAnimationFrame(i).GetFrameSetIndex(),
                            animation->GetAnimationFrame(i).GetFrameIndex());
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0},
                                                       {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}};
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(animation->IsAnimationRunning());
}
