// The view manager: the view list and its active view, borders and recent-use order, the
// animation master, and the animation tick that steps, draws and then swaps its views together.
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOTimerControl.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include "tests/support/ScopedRecorder.h"
#include "tests/support/always_current_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

uint32_t g_now = 0;
uint32_t TestClock() { return g_now; }

PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray array;
    for (int value : values)
        array.AddGrow(value);
    return array;
}

std::vector<int> Values(const PZIntArray& array) { return {array.GetData(), array.GetData() + array.GetCount()}; }

// Adds views with the IDs to the manager; the manager owns them.
std::vector<PZView*> AddViews(PZViewManager& manager, std::initializer_list<int> ids)
{
    std::vector<PZView*> views;
    for (int id : ids)
    {
        views.push_back(new PZView(id));
        EXPECT_GE(manager.AddView(views.back()), 0);
    }
    return views;
}

TEST(ViewManager, ListsViewsByIDAndRefusesADuplicate)
{
    PZViewManager manager(nullptr);
    std::vector<PZView*> views = AddViews(manager, {0, 1, 3});
    EXPECT_EQ(views[1]->GetViewManager(), &manager);
    EXPECT_EQ(manager.GetViewByID(3), views[2]);
    EXPECT_EQ(manager.FindViewIndex(2), -1);
    EXPECT_EQ(manager.GetFreeViewID(), 2);

    // A refused view stays the caller's: not listed, no owner set.
    PZView duplicate(1);
    EXPECT_EQ(manager.AddView(&duplicate), -1);
    EXPECT_EQ(duplicate.GetViewManager(), nullptr);
    EXPECT_EQ(manager.GetNumViews(), 3);

    // A view taken out is no longer the manager's, and the active index follows its view.
    manager.SetActiveView(2, false);
    PZView* first = views[0];
    EXPECT_TRUE(manager.RemoveView(first));
    EXPECT_EQ(first->GetViewManager(), nullptr);
    EXPECT_EQ(manager.GetActiveViewID(), 3);
    delete first;
    EXPECT_TRUE(manager.DeleteView(views[2]));
    EXPECT_EQ(manager.GetActiveView(), nullptr);
    EXPECT_FALSE(manager.DeleteView(views[2]));
    EXPECT_EQ(manager.GetFreeViewID(), 0);

    // A view set into the active slot replaces (deletes) the one there and becomes active.
    manager.SetActiveView(0, false);
    auto* replacement = new PZView(8);
    EXPECT_TRUE(manager.SetView(0, replacement));
    EXPECT_EQ(manager.GetNumViews(), 1);
    EXPECT_EQ(replacement->GetViewManager(), &manager);
    EXPECT_TRUE(replacement->IsActive());
    EXPECT_EQ(manager.GetActiveViewID(), 8);
    manager.DeleteAllViews();
    EXPECT_EQ(manager.GetNumViews(), 0);
    EXPECT_EQ(manager.GetActiveViewIndex(), -1);
}

TEST(ViewManager, ActivationFlagsBordersAndRedraws)
{
    PZViewManager manager(nullptr);
    std::vector<PZView*> views = AddViews(manager, {4, 7});
    PZView* a = views[0];
    PZView* b = views[1];
    // The first view added becomes active; the second leaves it so.
    EXPECT_EQ(manager.GetActiveViewID(), 4);
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());

    // Border display off: the border flags are never touched.
    a->SetShowBorder(true);
    EXPECT_TRUE(manager.SetActiveView(1, true));
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(a->IsShowBorder());
    EXPECT_FALSE(b->IsShowBorder());

    // The same index again changes nothing and redraws nothing.
    manager.SetShowActiveBorder(true);
    unsigned stampA = a->GetChangeStamp(), stampB = b->GetChangeStamp();
    a->SetShowBorder(false);
    b->SetShowBorder(true);
    EXPECT_FALSE(manager.SetActiveView(1, true));
    EXPECT_EQ(a->GetChangeStamp(), stampA);
    EXPECT_EQ(b->GetChangeStamp(), stampB);

    // With borders shown, the active view alone has one, and every view is redrawn.
    EXPECT_TRUE(manager.SetActiveViewByID(4, true));
    EXPECT_TRUE(a->IsShowBorder());
    EXPECT_FALSE(b->IsShowBorder());
    EXPECT_NE(a->GetChangeStamp(), stampA);
    EXPECT_NE(b->GetChangeStamp(), stampB);
    EXPECT_FALSE(manager.SetActiveViewByID(99, true));
    EXPECT_FALSE(manager.SetActiveView(5, false));
    EXPECT_EQ(manager.GetActiveViewID(), 4);

    // A single view keeps its border flag as it is.
    PZViewManager single(nullptr);
    PZView* only = AddViews(single, {0})[0];
    single.SetShowActiveBorder(true);
    only->SetShowBorder(false);
    single.SetActiveView(0, false);
    EXPECT_FALSE(only->IsShowBorder());

    // Border colour and width reach every view.
    manager.SetBorderColor(PZColorByte(1, 2, 3));
    manager.SetBorderWidth(5);
    EXPECT_EQ(b->GetBorderColor().blue, 3);
    EXPECT_EQ(b->GetBorderWidth(), 5);
}

TEST(ViewManager, RecentUseOrderKeepsLiveViewsThenTheRest)
{
    PZViewManager manager(nullptr);
    std::vector<PZView*> views = AddViews(manager, {10, 11, 12, 13});
    manager.SetActiveViewByID(12, false);
    manager.SetActiveViewByID(11, false);
    manager.SetActiveViewByID(12, false);
    EXPECT_EQ(Values(manager.GetViewIDsByRecentUse()), (std::vector<int>{12, 11, 10, 13}));
    manager.DeleteView(views[1]);
    EXPECT_EQ(Values(manager.GetViewIDsByRecentUse()), (std::vector<int>{12, 10, 13}));
    manager.DeleteAllViews();
    AddViews(manager, {20});
    EXPECT_EQ(Values(manager.GetViewIDsByRecentUse()), (std::vector<int>{20}));
}

TEST(ViewManager, AnimationMasterRules)
{
    PZViewManager manager(nullptr);
    AddViews(manager, {1, 2, 3});
    manager.SetActiveViewByID(1, false);

    struct Case
    {
        std::vector<int> ids;
        int master;
        int active;
        bool activeLeads;
        int expectedMasterID;   // -1: none
    };
    const Case cases[] = {
        {{2, 3}, -1, 1, true, 2},    // active view not listed: the first listed leads
        {{2, 3}, -1, 3, true, 3},    // active view listed and leading
        {{2, 3}, -1, 3, false, 2},   // active view listed but not leading
        {{2, 3}, 3, 1, true, 3},     // a given master
        {{}, -1, 1, true, 1},        // empty list: every view animates, the active one leads
        {{}, -1, 1, false, -1},      // empty list and no master
        {{2, 9}, 9, 1, true, -1},    // a master that names no view
    };
    for (const Case& c : cases)
    {
        PZIntArray ids;
        for (int id : c.ids)
            ids.AddGrow(id);
        manager.SetAnimationViews(ids, c.master);
        manager.SetActiveViewByID(c.active, false);
        manager.SetActiveViewLeads(c.activeLeads);
        const PZView* master = manager.GetAnimationMasterView();
        EXPECT_EQ(master ? master->GetViewID() : -1, c.expectedMasterID)
            << "list size " << c.ids.size() << ", master " << c.master << ", active " << c.active;
    }
    manager.SetAnimationViews(Ints({2, 3}), -1);
    EXPECT_EQ(manager.GetAnimationMasterViewID(), 2);
    manager.ClearAnimationViews();
    EXPECT_EQ(manager.GetAnimationMasterViewID(), -1);
    EXPECT_EQ(manager.GetAnimationViewIDs().GetCount(), 0);
}

// A render context that notes, at each swap, how often each view has been drawn.
struct SwapLog
{
    struct Swap
    {
        int viewID;
        std::vector<int> drawCounts;
    };
    std::vector<PZView*> views;
    std::vector<Swap> swaps;
};

class SwapRecordingContext : public AlwaysCurrentContext
{
public:
    SwapRecordingContext(SwapLog* log, int viewID) : m_log(log), m_viewID(viewID) {}
    void SwapBuffers(bool) override
    {
        SwapLog::Swap swap{m_viewID, {}};
        for (const PZView* view : m_log->views)
            swap.drawCounts.push_back(view->GetDrawCount());
        m_log->swaps.push_back(swap);
    }

private:
    SwapLog* m_log;
    int m_viewID;
};

// Views without a viewport: a draw pass only counts itself, which is all the tick needs to show.
class AnimationTickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PZSetMillisecondClock(TestClock);
        g_now = 1000;
        for (int id : {0, 1, 2})
        {
            auto* view = new PZView(id);
            view->SetRenderContext(new SwapRecordingContext(&log, id));
            ASSERT_GE(manager.AddView(view), 0);
            log.views.push_back(view);
            GiveAnimation(*view, 3);
        }
        manager.SetActiveViewByID(0, false);
    }
    void TearDown() override
    {
        manager.DeleteAllViews();
        PZSetMillisecondClock(nullptr);
    }
    static void GiveAnimation(PZView& view, int frames)
    {
        PZAnimationControl* control = view.GetAnimationControl();
        control->SetAnimationRunning(false);
        control->SetNumAnimationFrames(0);
        for (int k = 0; k < frames; ++k)
            control->AddAnimationFrame(PZAnimationFrame(0, k));
        control->SetFrameChangeDelay(40);
        control->SetCurrentAnimationFrame(0);
    }
    std::vector<int> DrawCounts() const
    {
        std::vector<int> counts;
        for (const PZView* view : log.views)
            counts.push_back(view->GetDrawCount());
        return counts;
    }

    ScopedRecorder recorder;
    SwapLog log;
    PZViewManager manager{nullptr};
};

TEST_F(AnimationTickTest, StepsTheMasterDrawsAllListedViewsThenSwapsThem)
{
    manager.SetAnimationViews(Ints({0, 1}), 0);   // view 2 does not animate with them
    log.views[0]->GetAnimationControl()->SetAnimationRunning(true);

    // Before the frame delay has passed nothing moves.
    g_now += 10;
    EXPECT_FALSE(manager.OnAnimationTimer());
    EXPECT_TRUE(log.swaps.empty());

    g_now += 50;
    EXPECT_TRUE(manager.OnAnimationTimer());
    EXPECT_EQ(log.views[0]->GetAnimationControl()->GetCurrentAnimationFrameIndex(), 1);
    EXPECT_EQ(log.views[1]->GetAnimationControl()->GetCurrentAnimationStep(), 1);
    EXPECT_EQ(log.views[2]->GetAnimationControl()->GetCurrentAnimationStep(), 0);
    // Both listed views were drawn before the first of them was swapped.
    ASSERT_EQ(log.swaps.size(), 2u);
    EXPECT_EQ(log.swaps[0].viewID, 0);
    EXPECT_EQ(log.swaps[1].viewID, 1);
    for (const SwapLog::Swap& swap : log.swaps)
        EXPECT_EQ(swap.drawCounts, (std::vector<int>{1, 1, 0}));

    // A follower with fewer frames than the master's frame index stays where it is.
    GiveAnimation(*log.views[1], 2);
    log.views[0]->GetAnimationControl()->SetAnimationRunning(true);
    log.swaps.clear();
    g_now += 50;
    EXPECT_TRUE(manager.OnAnimationTimer());
    EXPECT_EQ(log.views[0]->GetAnimationControl()->GetCurrentAnimationFrameIndex(), 2);
    EXPECT_EQ(log.views[1]->GetAnimationControl()->GetCurrentAnimationStep(), 0);
    ASSERT_EQ(log.swaps.size(), 1u);

    // A plot with marker lines puts the view on the list although its step does not change.
    auto* plot = new PZPlot;
    log.views[1]->AddPlot(plot);
    log.swaps.clear();
    g_now += 50;
    EXPECT_TRUE(manager.OnAnimationTimer());
    ASSERT_EQ(log.swaps.size(), 2u);
    EXPECT_EQ(log.swaps[1].viewID, 1);
}

TEST_F(AnimationTickTest, WhileALinkedViewNavigatesTheViewsAreOnlyInvalidated)
{
    log.views[0]->GetAnimationControl()->SetAnimationRunning(true);
    log.views[2]->GetNavigationHandler()->SetNavigating(true);
    const unsigned stamp = log.views[1]->GetChangeStamp();
    g_now += 50;
    EXPECT_TRUE(manager.OnAnimationTimer());
    EXPECT_EQ(log.views[1]->GetAnimationControl()->GetCurrentAnimationStep(), 1);
    EXPECT_TRUE(log.swaps.empty());
    EXPECT_EQ(DrawCounts(), (std::vector<int>{0, 0, 0}));
    EXPECT_NE(log.views[1]->GetChangeStamp(), stamp);

    // Once the navigation ends the next tick draws and swaps all three.
    log.views[2]->GetNavigationHandler()->SetNavigating(false);
    g_now += 50;
    EXPECT_TRUE(manager.OnAnimationTimer());
    EXPECT_EQ(log.swaps.size(), 3u);
    EXPECT_EQ(DrawCounts(), (std::vector<int>{1, 1, 1}));
}

TEST_F(AnimationTickTest, DrawViewsSkipsViewsThatDoNotRedraw)
{
    log.views[1]->SetRedrawEnabled(false);
    const PZIntArray ids = Ints({2, 1, 7});   // 7 names no view
    EXPECT_TRUE(manager.DrawViews(&ids, true, true, true, false));
    EXPECT_EQ(DrawCounts(), (std::vector<int>{0, 0, 1}));
    ASSERT_EQ(log.swaps.size(), 1u);
    EXPECT_EQ(log.swaps[0].viewID, 2);
    // Draw only, swap only.
    EXPECT_TRUE(manager.DrawViews(nullptr, false, true, false, false));
    EXPECT_EQ(log.swaps.size(), 1u);
    EXPECT_TRUE(manager.DrawViews(nullptr, false, false, true, false));
    EXPECT_EQ(DrawCounts(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(log.swaps.size(), 3u);
}

TEST_F(AnimationTickTest, TheTimerRunsWhileAnAnimationRunsAndTicksReArmIt)
{
    PZTimerMessageQueue queue;
    auto* control = new PZTimerControl;
    control->SetWindow(&queue);
    manager.SetTimerControl(control);
    EXPECT_FALSE(manager.IsTimerRunning());

    log.views[1]->GetAnimationControl()->SetAnimationRunning(true);
    EXPECT_TRUE(manager.IsTimerRunning());
    unsigned int message = 0;
    ASSERT_TRUE(queue.WaitMessage(message, 5000));
    EXPECT_EQ(message, PZ_ANIMATION_TIMER_MESSAGE);
    // The one-shot timer fired once; the tick arms it again.
    manager.OnAnimationTimer();
    ASSERT_TRUE(queue.WaitMessage(message, 5000));

    // A replaced control is started at once while an animation runs.
    auto* second = new PZTimerControl;
    second->SetWindow(&queue);
    manager.SetTimerControl(second);
    EXPECT_TRUE(manager.IsTimerRunning());
    EXPECT_NE(second->GetTimerID(), 0u);

    log.views[1]->GetAnimationControl()->SetAnimationRunning(false);
    EXPECT_FALSE(manager.IsTimerRunning());
    EXPECT_EQ(second->GetTimerID(), 0u);
}

// A timer whose start fails while `refuse` is set (no thread to be had).
class RefusingTimerControl : public PZTimerControl
{
public:
    bool refuse = true;
    bool StartOneShot() override { return !refuse && PZTimerControl::StartOneShot(); }
};

TEST_F(AnimationTickTest, ATimerThatDidNotStartIsStartedByTheNextUpdate)
{
    PZTimerMessageQueue queue;
    auto* control = new RefusingTimerControl;
    control->SetWindow(&queue);
    manager.SetTimerControl(control);

    // The start fails: not running, although the animation is.
    log.views[1]->GetAnimationControl()->SetAnimationRunning(true);
    EXPECT_FALSE(manager.IsTimerRunning());
    control->refuse = false;
    manager.UpdateAnimationTimer();
    EXPECT_TRUE(manager.IsTimerRunning());
    unsigned int message = 0;
    ASSERT_TRUE(queue.WaitMessage(message, 5000));

    // A tick whose re-arming fails leaves the timer stopped, and the next update starts it.
    control->refuse = true;
    manager.OnAnimationTimer();
    EXPECT_FALSE(manager.IsTimerRunning());
    control->refuse = false;
    manager.UpdateAnimationTimer();
    EXPECT_TRUE(manager.IsTimerRunning());
    EXPECT_TRUE(queue.WaitMessage(message, 5000));
    // The timer thread ends before the queue it posts to goes.
    log.views[1]->GetAnimationControl()->SetAnimationRunning(false);
    EXPECT_FALSE(manager.IsTimerRunning());
}

// A frame set (reference held by the caller) whose frames show the states in order.
PZFrameSet* FrameSetOfStates(int id, std::initializer_list<int> states)
{
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(id);
    frameSet->SetNumFrames(int(states.size()));
    int k = 0;
    for (int state : states)
    {
        auto* frame = new PZFrame;
        frame->SetStateID(state);
        frameSet->SetFrame(k++, frame);
    }
    PZRefCountClass::AddRef(frameSet);
    return frameSet;
}

TEST(ViewManager, ShowStateMovesEveryViewToItsFirstFrameOfTheState)
{
    PZFrameSet* a = FrameSetOfStates(1, {5, 6});
    PZFrameSet* b = FrameSetOfStates(2, {7, 6});
    {
        PZViewManager manager(nullptr);
        std::vector<PZView*> views = AddViews(manager, {0, 1, 2});
        views[0]->AddFrameSet(a);
        views[0]->AddFrameSet(b);
        views[1]->AddFrameSet(b);
        views[2]->AddFrameSet(a);

        manager.ShowState(6, false);
        EXPECT_EQ(views[0]->GetCurrentPosition(), PZViewPosition(0, 1));
        EXPECT_EQ(views[1]->GetCurrentPosition(), PZViewPosition(0, 1));
        manager.ShowState(7, false);
        EXPECT_EQ(views[0]->GetCurrentPosition(), PZViewPosition(1, 0));
        EXPECT_EQ(views[1]->GetCurrentPosition(), PZViewPosition(0, 0));
        // A view without the state keeps its position.
        EXPECT_EQ(views[2]->GetCurrentPosition(), PZViewPosition(0, 1));

        manager.RemoveAllFrameSets();
        EXPECT_EQ(views[0]->GetNumFrameSets(), 0);
        EXPECT_EQ(views[0]->GetCurrentPosition(), PZViewPosition());
    }
    PZRefCountClass::Release(a);
    PZRefCountClass::Release(b);
}

bool AbortWhenArgumentIsSeven(const PZAbortCheckRecord* record) { return record && record->argument == 7; }

TEST(ViewManager, UserInputIsPendingOnlyWhenTheProgramsCheckSaysSo)
{
    PZViewManager manager(nullptr);
    EXPECT_FALSE(manager.IsUserInputPending());
    EXPECT_FALSE(manager.CheckUserInput(7));
    manager.SetUserInputCheck(AbortWhenArgumentIsSeven);
    EXPECT_TRUE(manager.CheckUserInput(7));
    EXPECT_FALSE(manager.CheckUserInput(1));
}

TEST(ViewManager, LinkedViewsTakeTheCameraForOneRedraw)
{
    ScopedRecorder recorder;
    PZViewManager manager(nullptr);
    std::vector<PZView*> views = AddViews(manager, {0, 1, 2});
    views[1]->SetRenderContext(new AlwaysCurrentContext);
    PZNavigationHandler* source = views[0]->GetNavigationHandler();
    PZMatrix4 moved;
    moved.m[12] = 5.0f;
    source->SetNavigationMatrix(moved);
    source->SetZoomFactor(2.0f);
    source->SetNavigating(true);
    views[0]->GetViewSettings().SetMoveAsMode(1);

    // The redraw happens at once through the paint callback, which sees the borrowed state.
    struct Seen
    {
        bool navigating = false;
        int moveAs = -1;
    } seen;
    views[1]->SetPaintCallback(
        [](PZView* view, void* data) {
            auto* s = static_cast<Seen*>(data);
            s->navigating = view->GetNavigationHandler()->IsNavigating();
            s->moveAs = view->GetViewSettings().GetMoveAsMode();
        },
        &seen);
    manager.RedrawLinkedViews(views[0]);
    EXPECT_TRUE(seen.navigating);
    EXPECT_EQ(seen.moveAs, 1);
    PZNavigationHandler* linked = views[1]->GetNavigationHandler();
    EXPECT_FLOAT_EQ(linked->GetNavigationMatrix().m[12], 5.0f);
    EXPECT_FLOAT_EQ(linked->GetZoomFactor(), 2.0f);
    EXPECT_FALSE(linked->IsNavigating());
    EXPECT_EQ(views[1]->GetViewSettings().GetMoveAsMode(), 0);
    // A view without a render context is left alone.
    EXPECT_FLOAT_EQ(views[2]->GetNavigationHandler()->GetZoomFactor(), 1.0f);
}

}   // namespace
