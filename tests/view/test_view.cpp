#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOPlot.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <climits>

TEST(View, OwnsItsPartsAndAnswersItsTitleAndViewport)
{
    PZView view(3);
    EXPECT_EQ(view.GetViewID(), 3);
    ASSERT_NE(view.GetDrawContext(), nullptr);
    ASSERT_NE(view.GetNavigationHandler(), nullptr);
    ASSERT_NE(view.GetNavigationCube(), nullptr);
    EXPECT_EQ(view.GetNavigationCube()->GetView(), &view);
    EXPECT_EQ(view.GetViewSettings().GetView(), &view);

    view.SetTitle(PZString("Case 1"));
    PZString title;
    view.GetTitle(title);
    EXPECT_TRUE(title == "Case 1");

    view.SetViewport(0, 0, 640, 480);
    int w = 0, h = 0;
    view.GetViewportSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

// A settings change renews the stamp; the move-as mode does not.
TEST(View, SettingsChangesRenewTheChangeStamp)
{
    PZView view(0);
    unsigned stamp = view.GetChangeStamp();
    view.GetViewSettings().GetDrawSettings().SetSmoothLines(true);
    EXPECT_NE(view.GetChangeStamp(), stamp);
    stamp = view.GetChangeStamp();
    view.GetViewSettings().SetMoveAsMode(1);
    EXPECT_EQ(view.GetChangeStamp(), stamp);
}

TEST(View, FrameSetsAndFrameLookUps)
{
    PZView view(0);
    PZFrameSet* first = new PZFrameSet;
    first->SetID(11);
    ASSERT_TRUE(first->SetNumFrames(2));
    PZFrameSet* second = new PZFrameSet;
    second->SetID(12);
    EXPECT_EQ(view.AddFrameSet(first), 0);
    EXPECT_EQ(view.AddFrameSet(second), 1);
    EXPECT_EQ(view.AddFrameSet(nullptr), -1);
    EXPECT_EQ(view.GetNumFrameSets(), 2);
    EXPECT_EQ(view.GetFrameSetIndexByID(12), 1);
    EXPECT_EQ(view.GetFrameSetIndexByID(99), -1);
    EXPECT_EQ(view.GetFrameSet(2), nullptr);
    EXPECT_EQ(view.GetFrame(0, 2), nullptr);
    EXPECT_EQ(view.GetFrame(5, 0), nullptr);
    EXPECT_EQ(view.GetFrame(-1, 0), nullptr);

    struct Case { int set, frame; bool has; };
    const Case cases[] = {
        {-1, -1, true}, {-1, 0, false}, {-2, -1, false}, {0, -2, false},
        {0, -1, true},  {0, 1, true},   {0, 2, false},  {1, 0, false},
        {1, -1, true},  {2, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.HasFrame(c.set, c.frame), c.has) << c.set << ", " << c.frame;

    EXPECT_TRUE(view.RemoveFrameSetByID(11));
    EXPECT_EQ(view.GetFrameSetIndexByID(12), 0);

    PZViewPosition position;
    position.frameSetIndex = 0;
    position.frameIndex = 1;
    view.SetCurrentPosition(position);
    EXPECT_EQ(view.GetCurrentPosition(), position);
}

// The position follows the frame-set list: clamped onto a shown set and frame, (-1, -1)
// without frame sets, re-validated only by a removal at or before the current set.
TEST(View, CurrentPositionFollowsTheFrameSetList)
{
    PZView view(0);
    auto makeSet = [](int id, int frames) {
        auto* set = new PZFrameSet;
        set->SetID(id);
        EXPECT_TRUE(set->SetNumFrames(frames));
        return set;
    };
    view.AddFrameSet(makeSet(1, 0));
    EXPECT_EQ(view.GetCurrentPosition(), PZViewPosition(0, -1));
    view.AddFrameSet(makeSet(2, 3));
    view.AddFrameSet(makeSet(3, 2));

    struct Case { int set, frame; PZViewPosition expected; };
    const Case cases[] = {
        {-1, -1, {0, -1}}, {1, -1, {1, 0}}, {1, 7, {1, 2}}, {5, 1, {2, 1}}, {0, 2, {0, -1}},
    };
    for (const Case& c : cases)
    {
        view.SetCurrentPosition(PZViewPosition(c.set, c.frame));
        view.ValidateCurrentPosition();
        EXPECT_EQ(view.GetCurrentPosition(), c.expected) << c.set << ", " << c.frame;
    }

    view.SetCurrentPosition(PZViewPosition(1, 2));
    EXPECT_TRUE(view.RemoveFrameSetByID(3));   // after the current one: untouched
    EXPECT_EQ(view.GetCurrentPosition(), PZViewPosition(1, 2));
    EXPECT_TRUE(view.RemoveFrameSetByID(1));   // before it: what is now at index 1, clamped
    EXPECT_EQ(view.GetCurrentPosition(), PZViewPosition(0, 2));
    EXPECT_TRUE(view.RemoveFrameSetByID(2));
    EXPECT_EQ(view.GetCurrentPosition(), PZViewPosition());
}

TEST(View, PlotsFollowTheViewportAndAHeadlessRedrawOnlyTouches)
{
    PZView view(0);
    view.SetViewport(0, 0, 200, 100);
    auto* plot = new PZPlot;
    plot->SetID(8);
    ASSERT_EQ(view.AddPlot(plot), 0);
    EXPECT_EQ(plot->GetViewport().x1 - plot->GetViewport().x0, 200);
    view.SetViewport(10, 0, 300, 100);
    EXPECT_EQ(view.GetPlotByID(8)->GetViewport().x0, 10);
    EXPECT_EQ(view.FindPlotIndex(9), -1);
    EXPECT_TRUE(view.RemovePlotByID(8));
    EXPECT_EQ(view.GetNumPlots(), 0);

    const unsigned stamp = view.GetChangeStamp();
    view.SetRedrawEnabled(false);
    view.Redraw(true);
    EXPECT_EQ(view.GetChangeStamp(), stamp);
    view.SetRedrawEnabled(true);
    view.Redraw(true);   // no window, no callback: nothing to paint
    EXPECT_NE(view.GetChangeStamp(), stamp);
}

// Superimposed sets of 5 and 10 frames at frame 7 show frames 4 and 7: one set's clamp is not
// passed on to the next.
TEST(View, SuperimposedFrameSetsClampTheirOwnFrameIndex)
{
    PZView view(0);
    int frames[2] = {5, 10};
    for (int i = 0; i < 2; ++i)
    {
        auto* set = new PZFrameSet;
        set->SetID(20 + i);
        ASSERT_TRUE(set->SetNumFrames(frames[i]));
        EXPECT_TRUE(view.AddSuperimposedFrameSet(set));
    }
    EXPECT_FALSE(view.AddSuperimposedFrameSet(nullptr));
    EXPECT_EQ(PZView::GetSuperimposedFrameIndex(view.GetSuperimposedFrameSet(0), 7), 4);
    EXPECT_EQ(PZView::GetSuperimposedFrameIndex(view.GetSuperimposedFrameSet(1), 7), 7);
    EXPECT_TRUE(view.SetSuperimposedPosition(PZViewPosition(0, 7)));
    EXPECT_EQ(view.FindSuperimposedFrameSetIndex(21), 1);
    EXPECT_TRUE(view.RemoveSuperimposedFrameSetByID(20));
    EXPECT_EQ(view.GetNumSuperimposedFrameSets(), 1);
}

namespace
{
uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock; }

PZFrameSet* MakeFrameSet(int id, int frames)
{
    auto* set = new PZFrameSet;
    set->SetID(id);
    EXPECT_TRUE(set->SetNumFrames(frames));
    for (int i = 0; i < frames; ++i)
        set->SetFrame(i, new PZFrame);
    return set;
}
} // namespace

TEST(View, ConstructionDefaultsAndOwnedParts)
{
    PZView view(4);
    EXPECT_TRUE(view.IsUpdatePositionBeforeDraw());
    EXPECT_TRUE(view.IsDrawWhenEmpty());
    EXPECT_FALSE(view.IsDebugOverlayOn());
    EXPECT_FALSE(view.IsActive());
    EXPECT_FALSE(view.IsFlipbookEnabled());
    EXPECT_FALSE(view.HasRenderContext());
    EXPECT_EQ(view.GetAnimationControl()->GetView(), &view);
    EXPECT_EQ(&view.GetBackground(), &view.GetViewSettings().GetBackground());
    EXPECT_NE(view.GetTextManager(), nullptr);
    EXPECT_EQ(view.GetPosition(), PZViewPosition());

    view.SetDescription(PZString("Stress, top"));
    PZString description;
    view.GetDescription(description);
    EXPECT_TRUE(description == "Stress, top");
}

// Slots hold references: setting the held set keeps it, replacing and shrinking release, an
// empty slot has no frames, and every change re-validates the position.
TEST(View, FrameSetSlotsHoldReferences)
{
    PZView view(0);
    PZFrameSet* kept = MakeFrameSet(5, 2);
    kept->AddRef();
    ASSERT_TRUE(view.SetNumFrameSets(2));
    EXPECT_EQ(view.GetPosition(), PZViewPosition(0, -1));
    EXPECT_EQ(view.GetNumFrames(0), 0);
    EXPECT_FALSE(view.SetFrameSet(2, kept));
    ASSERT_TRUE(view.SetFrameSet(0, kept));
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_EQ(view.GetPosition(), PZViewPosition(0, 0));
    ASSERT_TRUE(view.SetFrameSet(0, kept));
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_EQ(view.GetNumFrames(0), 2);
    EXPECT_EQ(view.GetFrameSetByID(5), kept);
    EXPECT_EQ(view.FindFrameSetIndex(6), -1);

    EXPECT_EQ(view.AddFrameSet(kept), 2);   // a second listing is a second reference
    EXPECT_EQ(kept->GetRefCount(), 3);
    ASSERT_TRUE(view.RemoveFrameSetAt(2));
    ASSERT_TRUE(view.SetFrameSet(0, nullptr));
    EXPECT_EQ(kept->GetRefCount(), 1);
    ASSERT_TRUE(view.SetFrameSet(1, kept));
    view.SetPosition(1, 1);
    EXPECT_TRUE(view.RemoveFrameSet(kept));
    EXPECT_EQ(view.GetPosition(), PZViewPosition(0, -1));
    EXPECT_FALSE(view.RemoveFrameSetAt(3));
    ASSERT_TRUE(view.SetNumFrameSets(0));
    EXPECT_EQ(view.GetPosition(), PZViewPosition());
    EXPECT_EQ(kept->Release(), 0);
}

TEST(View, PositionSettersAndTheBlockedFrameSet)
{
    PZView view(0);
    view.AddFrameSet(MakeFrameSet(1, 3));
    PZViewPosition record(0, 2);
    record.particleTime = 1.5f;
    view.SetPositionRecord(record);
    view.SetPosition(INT_MAX, 1);   // keeps the frame set and the particle time
    EXPECT_EQ(view.GetPosition().frameSetIndex, 0);
    EXPECT_EQ(view.GetPosition().frameIndex, 1);
    EXPECT_FLOAT_EQ(view.GetPosition().particleTime, 1.5f);

    EXPECT_FALSE(view.IsCurrentFrameSetBlocked());
    view.GetFrameSet(0)->SetGeneratingDisplayModel(true);
    EXPECT_TRUE(view.IsCurrentFrameSetBlocked());
    view.SetPosition(-1, -1);
    EXPECT_FALSE(view.IsCurrentFrameSetBlocked());
}

// The animation runs over every frame of every frame set; frames that a list change leaves
// behind are dropped; a running animation steps once its delay has passed.
TEST(View, AnimationFramesFollowTheFrameSets)
{
    g_clock = 1000;
    PZSetMillisecondClock(&TestClock);
    {
        PZView view(0);
        view.AddFrameSet(MakeFrameSet(1, 3));
        view.AddFrameSet(MakeFrameSet(2, 2));
        PZAnimationControl& animation = *view.GetAnimationControl();
        ASSERT_TRUE(view.SetupAnimationFrames());
        ASSERT_EQ(animation.GetNumAnimationFrames(), 5);
        EXPECT_EQ(animation.GetAnimationFrame(3).GetFrameSetIndex(), 1);
        EXPECT_EQ(animation.GetAnimationFrame(3).GetFrameIndex(), 0);
        EXPECT_EQ(animation.GetCurrentAnimationFrameIndex(), 0);

        EXPECT_FALSE(view.StepAnimationIfDue());   // not running
        animation.SetAnimationRunning(true);
        ASSERT_TRUE(animation.SetCurrentAnimationFrame(0));
        g_clock += 10;
        EXPECT_FALSE(view.StepAnimationIfDue());   // 40 ms have not passed
        g_clock += 40;
        EXPECT_TRUE(view.StepAnimationIfDue());
        EXPECT_EQ(view.GetPosition(), PZViewPosition(0, 1));

        EXPECT_TRUE(view.RemoveFrameSetByID(1));
        EXPECT_EQ(animation.GetNumAnimationFrames(), 2);   // the frames of what is now set 0
    }
    PZSetMillisecondClock(nullptr);
}

// The view hands its render context to the draw context and answers the one held before; the
// flipbook follows the view's flag where the context supports it, and the thread's current
// context is what it was.
TEST(View, RenderContextHandOverAndFlipbook)
{
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 16, 16))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    PZReleaseCurrentRenderContext();
    {
        PZView view(0);
        view.SetFlipbookEnabled(true);
        EXPECT_EQ(view.SetRenderContext(&gl), nullptr);
        EXPECT_TRUE(view.HasRenderContext());
        EXPECT_EQ(view.GetRenderContext(), &gl);
        EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);
        EXPECT_EQ(view.GetDrawContext()->GetFlipbookAnimation()->IsEnabled(), PZFlipbookAnimation::IsSupported(&gl));
        view.SetSuspended(true);
        view.SwapBuffers(false);   // nothing while suspended, not even making it current
        EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);
        EXPECT_EQ(view.SetRenderContext(nullptr), &gl);
        EXPECT_FALSE(view.HasRenderContext());
    }
}

// Destroying the view releases its frame sets, superimposed frame sets and plots.
TEST(View, DestructionReleasesWhatTheViewHeld)
{
    PZFrameSet* frameSet = MakeFrameSet(1, 1);
    PZFrameSet* superimposed = MakeFrameSet(2, 1);
    auto* plot = new PZPlot;
    frameSet->AddRef(), superimposed->AddRef(), plot->AddRef();
    {
        PZView view(0);
        view.AddFrameSet(frameSet);
        view.AddSuperimposedFrameSet(superimposed);
        view.AddPlot(plot);
        ASSERT_TRUE(view.SetNumPlots(2));
        ASSERT_TRUE(view.SetPlot(1, plot));
        EXPECT_EQ(plot->GetRefCount(), 3);
    }
    EXPECT_EQ(frameSet->Release(), 0);
    EXPECT_EQ(superimposed->Release(), 0);
    EXPECT_EQ(plot->Release(), 0);
}
