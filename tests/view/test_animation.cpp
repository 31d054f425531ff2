#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabaseAccess.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

// A control whose frames carry particle time ranges, keyed by animation-frame index of the
// frame in its frame set.
class RangedControl : public PZAnimationControl
{
public:
    std::map<int, std::pair<float, float>> ranges;   // by frame index

protected:
    bool GetParticleTimeRange(const PZAnimationFrame& frame, float& min, float& max) const override
    {
        const auto found = ranges.find(frame.GetFrameIndex());
        if (found == ranges.end())
            return PZAnimationControl::GetParticleTimeRange(frame, min, max);
        min = found->second.first;
        max = found->second.second;
        return true;
    }
};

// Holds the state records the frames' data states look up.
class FakeDatabase : public PZDatabaseAccess
{
public:
    const PZDatabaseMetaData* GetMetaDataRecords() const override { return &meta; }
    PZDataFEMGeometry* FindGeometryByID(int) const override { return nullptr; }
    int GetNumStates() const override { return 0; }
    PZDataState* GetState(int) const override { return nullptr; }
    PZDatabaseMetaData meta;
};

// A view with two frame sets (IDs 11 with three frames, 12 with two) and a control on it with
// one animation frame per frame set frame, the clock stopped at 1000 ms.
class AnimationTest : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        g_now = 1000;
        PZSetMillisecondClock(&FakeClock);
        AddFrameSet(11, 3);
        AddFrameSet(12, 2);
        control.SetView(&view);
    }
    void TearDown() override
    {
        PZSetMillisecondClock(nullptr);
        QuietErrorsTest::TearDown();
    }

    void AddFrameSet(int id, int frames)
    {
        PZFrameSet* set = new PZFrameSet;
        set->SetID(id);
        ASSERT_TRUE(set->SetNumFrames(frames));
        for (int i = 0; i < frames; ++i)
            set->SetFrame(i, new PZFrame);
        view.AddFrameSet(set);
    }
    void AddFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            control.AddAnimationFrame(PZAnimationFrame(0, i));
    }
    // Steps in the current direction n times, collecting the frame index after each step.
    std::vector<int> Walk(int n)
    {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i)
        {
            control.StepCurrentDirection();
            seen.push_back(control.GetCurrentAnimationFrameIndex());
        }
        return seen;
    }

    PZView view{7};
    RangedControl control;
};
} // namespace

TEST_F(AnimationTest, WrapsWithoutCyclingAndCountsArrivalsAtTheEnd)
{
    AddFrames(3);
    EXPECT_EQ(Walk(6), (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(control.GetCompletedCycles(), 2);
    EXPECT_EQ(view.GetCurrentPosition(), PZViewPosition(0, 0));
}

TEST_F(AnimationTest, BouncesWithCyclingWhileTheDirectionSettingStaysForward)
{
    AddFrames(3);
    control.SetCycle(true);
    EXPECT_EQ(Walk(5), (std::vector<int>{1, 2, 1, 0, 1}));
    EXPECT_EQ(control.GetDirection(), PZAnimationControl::FORWARD);

    control.SetCycle(false);   // switching cycling off restores the set direction
    control.Reset();
    AddFrames(2);
    control.SetCycle(true);
    EXPECT_EQ(Walk(4), (std::vector<int>{1, 0, 1, 0}));
    // NextFrame never bounces.
    control.SetCurrentAnimationFrame(1);
    EXPECT_TRUE(control.NextFrame());
    EXPECT_EQ(control.GetCurrentAnimationFrameIndex(), 0);
}

TEST_F(AnimationTest, OneFrameReportsNoChangeOnTheSecondStep)
{
    AddFrames(1);
    EXPECT_TRUE(control.StepForward());
    EXPECT_FALSE(control.StepForward());
    EXPECT_FALSE(control.IsAnimationRunning());
}

TEST_F(AnimationTest, ParticleStepsRunThroughEachFrameRange)
{
    control.AddAnimationFrame(PZAnimationFrame(0, 0));
    control.AddAnimationFrame(PZAnimationFrame(0, 1));
    control.GetAnimationFrame(0).SetNumParticleSteps(3);
    control.GetAnimationFrame(1).SetNumParticleSteps(0);
    control.ranges = {{0, {2.0f, 6.0f}}, {1, {1.0f, 9.0f}}};
    control.SetParticleAnimation(true);
    EXPECT_EQ(control.GetNumAnimationSteps(), 4);

    EXPECT_TRUE(control.GoToAnimationStart());
    std::vector<float> times{control.GetCurrentParticleTime()};
    std::vector<int> steps{control.GetCurrentAnimationStep()};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(control.StepForward());
        times.push_back(control.GetCurrentParticleTime());
        steps.push_back(control.GetCurrentAnimationStep());
    }
    EXPECT_EQ(times, (std::vector<float>{2.0f, 4.0f, 6.0f, 9.0f, 2.0f}));
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(control.GetCompletedCycles(), 1);

    // Jumping to a step lands in the right frame with its time.
    EXPECT_TRUE(control.SetCurrentAnimationStep(1));
    EXPECT_EQ(control.GetCurrentAnimationFrameIndex(), 0);
    EXPECT_FLOAT_EQ(control.GetCurrentParticleTime(), 4.0f);
    EXPECT_FLOAT_EQ(view.GetCurrentPosition().particleTime, 4.0f);
    EXPECT_TRUE(control.SetCurrentAnimationStep(3));
    EXPECT_EQ(control.GetCurrentAnimationFrameIndex(), 1);
    EXPECT_FLOAT_EQ(control.GetCurrentParticleTime(), 9.0f);
    EXPECT_FALSE(control.SetCurrentAnimationStep(4));

    // Frames without traces have no range: the particle step cannot be placed.
    control.ranges.clear();
    EXPECT_FALSE(control.SetCurrentAnimationStep(1));
}

TEST_F(AnimationTest, AFramesParticleTimeRangeIsTheUnionOfItsTraces)
{
    // Frame 0 of frame set 11 shows traces over times 2..3 and 4..5; frame 1 none.
    PZFrame* frame = view.GetFrameSet(0)->GetFrame(0);
    for (float start : {2.0f, 4.0f})
    {
        auto* trace = new PZDisplayParticleTrace;
        PZVectorArray points;
        PZFloatArray times;
        for (int i = 0; i < 2; ++i)
        {
            points.AddGrow(PZVector(float(i), 0, 0));
            times.AddGrow(start + float(i));
        }
        ASSERT_TRUE(trace->Set(points, &times, nullptr, nullptr));
        ASSERT_GE(frame->GetDisplayedParticleTraces().Add(trace), 0);
    }
    EXPECT_EQ(frame->GetParticleTraceTimeRange(), PZFloatRange(2.0f, 5.0f));
    AddFrames(2);
    control.GetAnimationFrame(0).SetNumParticleSteps(4);
    control.SetParticleAnimation(true);
    EXPECT_TRUE(control.SetCurrentAnimationStep(2));
    EXPECT_FLOAT_EQ(control.GetCurrentParticleTime(), 4.0f);
    EXPECT_FALSE(control.SetCurrentAnimationStep(4)) << "frame 1 has no traces";
}

TEST_F(AnimationTest, TimerTicksWaitForTheFrameDelay)
{
    AddFrames(3);
    control.SetFirstFrameDelay(50);
    control.SetLastFrameDelay(70);
    control.GetAnimationFrame(1).SetDuration(100.4f);
    ASSERT_TRUE(control.SetCurrentAnimationFrame(0));   // last change now at 1000
    int index = -1;
    EXPECT_FALSE(control.OnTimer(&index)) << "not running";
    ASSERT_TRUE(control.SetAnimationRunning(true));
    EXPECT_FALSE(control.SetAnimationRunning(true));

    struct Tick { uint32_t now; bool changed; int index; };
    const Tick ticks[] = {
        {1049, false, 0}, {1050, true, 1},     // first frame delay
        {1149, false, 1}, {1150, true, 2},     // own duration, rounded to 100
        {1219, false, 2}, {1220, true, 0},     // last frame delay
    };
    for (const Tick& t : ticks)
    {
        g_now = t.now;
        EXPECT_EQ(control.OnTimer(&index), t.changed) << t.now;
        EXPECT_EQ(index, t.index) << t.now;
    }

    // The clock wraps: the unsigned difference still measures the delay.
    g_now = 0xFFFFFFF0u;
    control.SetCurrentAnimationFrame(0);
    g_now = 0x00000021u;   // 49 ms later
    EXPECT_FALSE(control.OnTimer());
    g_now = 0x00000022u;
    EXPECT_TRUE(control.OnTimer());
}

TEST_F(AnimationTest, SetFrameRefusesIndicesOutsideTheFrames)
{
    EXPECT_TRUE(control.SetCurrentAnimationFrame(5)) << "no frames: back to 0";
    AddFrames(3);
    ASSERT_TRUE(control.SetCurrentAnimationFrame(1));
    for (int index : {3, -1})
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(control.SetCurrentAnimationFrame(index));
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("Index is out of range\n  Function:   PZAnimationControl::SetCurrentAnimationFrame()"),
                  std::string::npos)
            << out;
    }
    EXPECT_EQ(control.GetCurrentAnimationFrameIndex(), 1);
    EXPECT_EQ(view.GetCurrentPosition().frameIndex, 1);
}

TEST_F(AnimationTest, FrameRatesAndTotalDurations)
{
    struct Case { float rate; uint32_t delay; };
    for (const Case c : {Case{0.0f, 1000000}, Case{25.0f, 40}, Case{3.0f, 333}})
    {
        control.SetFrameRate(c.rate);
        EXPECT_EQ(control.GetFrameChangeDelay(), c.delay) << c.rate;
        EXPECT_EQ(control.GetFirstFrameDelay(), c.delay) << c.rate;
    }
    control.SetFrameChangeDelay(0);
    EXPECT_EQ(control.GetFrameRate(), 0.0f);

    AddFrames(4);
    control.SetFrameChangeDelay(40);
    control.SetFirstFrameDelay(100);
    EXPECT_FLOAT_EQ(control.GetTotalDuration(), 0.22f);   // 100 + 40 + 40 x 2
    control.SetTotalDuration(2.0f);                       // untimed frames: 500 ms each
    EXPECT_EQ(control.GetFrameChangeDelay(), 500u);
    EXPECT_FLOAT_EQ(control.GetTotalDuration(), 2.0f);

    for (int i = 0; i < 4; ++i)
        control.GetAnimationFrame(i).SetDuration(float(100 * (i + 1)));
    control.SetTotalDuration(2.0f);   // timed frames are scaled: 1000 ms -> 2000 ms
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(3).GetDuration(), 800.0f);
    EXPECT_FLOAT_EQ(control.GetTotalDuration(), 2.0f);
    control.ClearFrameDurations();
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(3).GetDuration(), -1.0f);
}

TEST_F(AnimationTest, DurationsFromStateTimes)
{
    FakeDatabase database;
    const float times[] = {0.0f, 1.0f, 3.0f};
    for (int i = 0; i < 3; ++i)
    {
        PZDataStateInfo* info = new PZDataStateInfo;
        info->m_iID = i + 1;
        info->m_fRefValue = times[i];
        database.meta.m_apStateInfo.Add(info);
        PZDataState* state = new PZDataState;
        state->SetID(i + 1);
        state->SetDatabase(&database);
        view.GetFrameSet(0)->GetFrame(i)->SetDataState(state);
    }
    AddFrames(3);
    // Differences 1 and 2, the last frame their mean 1.5; speed 2 halves them.
    control.SetDurationsFromStateTimes(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(0).GetDuration(), 500.0f);
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(1).GetDuration(), 1000.0f);
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(2).GetDuration(), 750.0f);
    // A total stretches them to fit.
    control.SetDurationsFromStateTimes(4.5f, 1.0f);
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(1).GetDuration(), 2000.0f);
    EXPECT_FLOAT_EQ(control.GetTotalDuration(), 4.5f);

    // Failure, a single frame or a speed not above 0 all give every frame the same value.
    struct Case { int frames; float speed; };
    for (const Case c : {Case{1, 1.0f}, Case{3, 0.0f}, Case{3, -1.0f}})
    {
        control.SetNumAnimationFrames(0);
        AddFrames(c.frames);
        control.SetDurationsFromStateTimes(0.0f, c.speed);
        for (int i = 0; i < c.frames; ++i)
            EXPECT_FLOAT_EQ(control.GetAnimationFrame(i).GetDuration(), 25000.0f) << c.frames << " " << c.speed;
    }
    control.AddAnimationFrame(PZAnimationFrame(1, 0));   // a frame without state fails collection
    control.SetDurationsFromStateTimes(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(control.GetAnimationFrame(0).GetDuration(), 250.0f);
    view.GetFrameSet(0)->SetNumFrames(0);   // the frames release their states before the database goes
}

TEST_F(AnimationTest, RemovingInvalidFramesClampsOrStops)
{
    AddFrames(3);
    control.AddAnimationFrame(PZAnimationFrame(1, 5));
    control.AddAnimationFrame(PZAnimationFrame(4, 0));
    control.SetCurrentAnimationFrame(4);
    EXPECT_TRUE(control.RemoveInvalidFrames());
    EXPECT_EQ(control.GetNumAnimationFrames(), 3);
    EXPECT_EQ(control.GetCurrentAnimationFrameIndex(), 2);

    control.Reset();
    control.AddAnimationFrame(PZAnimationFrame(0, 0));
    control.AddAnimationFrame(PZAnimationFrame(0, 9));
    control.SetAnimationRunning(true);
    control.RemoveInvalidFrames();
    EXPECT_EQ(control.GetNumAnimationFrames(), 1);
    EXPECT_FALSE(control.IsAnimationRunning());

    control.AddAnimationFrame(PZAnimationFrame(1, 0));
    control.AddAnimationFrame(PZAnimationFrame(2, 0));
    control.RemoveFramesBeyondFrameSets();
    EXPECT_EQ(control.GetNumAnimationFrames(), 2);
}

TEST_F(AnimationTest, PropertyGroupsRoundTripAndRemapFrameSets)
{
    control.AddAnimationFrame(PZAnimationFrame(1, 1));
    control.AddAnimationFrame(PZAnimationFrame(0, 2));
    control.GetAnimationFrame(0).SetNumParticleSteps(7);
    control.SetDirection(PZAnimationControl::BACKWARD);
    control.SetCycle(true);
    control.SetFrameChangeDelay(60);
    control.SetFirstFrameDelay(15);
    PZPropertyGroupAPI collection;
    ASSERT_TRUE(control.GetAllPropertyGroups(collection));
    ASSERT_EQ(collection.GetNumGroups(), 3);
    EXPECT_EQ(collection.GetGroup(0)->GetContext(0), 7);
    EXPECT_EQ(collection.GetGroup(2)->GetContext(1), 1);

    // The frame sets come back in another order: the IDs put the frames right.
    PZView other(8);
    PZFrameSet* second = view.GetFrameSet(1);
    PZFrameSet* first = view.GetFrameSet(0);
    other.AddFrameSet(second);
    other.AddFrameSet(first);
    PZAnimationControl copy;
    copy.SetView(&other);
    ASSERT_TRUE(copy.ApplyAllPropertyGroups(collection));
    ASSERT_EQ(copy.GetNumAnimationFrames(), 2);
    EXPECT_EQ(copy.GetAnimationFrame(0).GetFrameSetIndex(), 0);
    EXPECT_EQ(copy.GetAnimationFrame(0).GetFrameIndex(), 1);
    EXPECT_EQ(copy.GetAnimationFrame(0).GetNumParticleSteps(), 7);
    EXPECT_EQ(copy.GetAnimationFrame(1).GetFrameSetIndex(), 1);
    EXPECT_EQ(copy.GetDirection(), PZAnimationControl::BACKWARD);
    EXPECT_TRUE(copy.GetCycle());
    EXPECT_EQ(copy.GetFrameChangeDelay(), 60u);
    EXPECT_EQ(copy.GetFirstFrameDelay(), 15u);
    EXPECT_EQ(copy.GetLastFrameDelay(), 60u);
    other.RemoveFrameSetByID(11);
    other.RemoveFrameSetByID(12);
}

TEST_F(AnimationTest, PropertyGroupsFromAFileAreChecked)
{
    struct Case { int frameCount; int frameIndex; const char* message; };
    const Case cases[] = {
        {-1, 0, "Error applying Animation Control settings"},
        {1000001, 0, "Error applying Animation Control settings"},
        {2, 2, "Error applying Animation Frame settings"},
        {2, -1, "Error applying Animation Frame settings"},
        {2, 0, "Error applying Animation Frame settings"},   // with a negative particle step count
    };
    for (const Case& c : cases)
    {
        PZPropertyGroupAPI collection;
        PZPropertyGroupAPI* group = collection.AddCreateGroup(-1, PZ_CT_ANIMATION_CONTROL);
        ASSERT_TRUE(group->SetClassType(PZ_CT_ANIMATION_CONTROL));
        group->SetInt(PZ_PI_AC_NUM_ANIMATION_FRAMES, c.frameCount);
        PZPropertyGroupAPI* frame = collection.AddCreateGroup(-1, PZ_CT_ANIMATION_FRAME);
        ASSERT_TRUE(frame->SetClassType(PZ_CT_ANIMATION_FRAME));
        frame->SetContext(1, c.frameIndex);
        if (c.frameCount == 2 && c.frameIndex == 0)
            frame->SetInt(PZ_PI_AF_NUM_PARTICLE_STEPS, -5);
        PZAnimationControl target;
        EXPECT_FALSE(target.ApplyAllPropertyGroups(collection)) << c.frameCount << " " << c.frameIndex;
        EXPECT_EQ(Message(target), c.message);
        EXPECT_EQ(target.GetNumAnimationFrames(), c.frameCount == 2 ? 2 : 0);
    }
}

TEST_F(AnimationTest, NegativeDelaysAndUnknownDirectionsFromAFileAreRefused)
{
    control.SetFrameChangeDelay(40);
    control.SetFirstFrameDelay(15);
    control.SetDirection(PZAnimationControl::BACKWARD);
    for (int id : {PZ_PI_AC_FIRST_FRAME_DELAY, PZ_PI_AC_LAST_FRAME_DELAY, PZ_PI_AC_FRAME_CHANGE_DELAY,
                   PZ_PI_AC_ANIMATION_DIR})
    {
        PZPropertyGroupAPI group;
        ASSERT_TRUE(group.SetClassType(PZ_CT_ANIMATION_CONTROL));
        group.SetInt(id, id == PZ_PI_AC_ANIMATION_DIR ? 7 : -1);
        group.SetBool(PZ_PB_AC_CYCLE, true);
        control.SetCycle(false);
        EXPECT_TRUE(control.ApplyPropertyGroup(group)) << id;
        EXPECT_TRUE(control.GetCycle()) << "the rest of the group applies";
        EXPECT_EQ(control.GetFirstFrameDelay(), 15u);
        EXPECT_EQ(control.GetLastFrameDelay(), 40u);
        EXPECT_EQ(control.GetFrameChangeDelay(), 40u);
        EXPECT_EQ(control.GetDirection(), PZAnimationControl::BACKWARD);
    }
    PZPropertyGroupAPI sound;
    ASSERT_TRUE(sound.SetClassType(PZ_CT_ANIMATION_CONTROL));
    sound.SetInt(PZ_PI_AC_LAST_FRAME_DELAY, 0);
    sound.SetInt(PZ_PI_AC_ANIMATION_DIR, PZAnimationControl::FORWARD);
    EXPECT_TRUE(control.ApplyPropertyGroup(sound));
    EXPECT_EQ(control.GetLastFrameDelay(), 0u);
    EXPECT_EQ(control.GetDirection(), PZAnimationControl::FORWARD);
}

TEST_F(AnimationTest, FlipbookFollowsTheStepsAndTheViewport)
{
    auto* context = new PZRenderContextWin;
    if (!context->CreatePBuffer(nullptr, nullptr, 16, 16))
    {
        delete context;
        GTEST_SKIP() << "no off-screen OpenGL context";
    }
    PZDrawContext& draw = *view.GetDrawContext();
    draw.SetRenderContext(context);
    PZFlipbookAnimation& flipbook = *draw.GetFlipbookAnimation();
    EXPECT_TRUE(control.SetNumAnimationFrames(3)) << "flipbook off: nothing to size";
    EXPECT_EQ(flipbook.GetNumFrames(), 0);
    if (!flipbook.Enable(context, true))
    {
        delete draw.SetRenderContext(nullptr);
        GTEST_SKIP() << "no framebuffer objects";
    }
    view.SetViewport(0, 0, 8, 6);
    EXPECT_TRUE(control.InvalidateFlipbook());
    int width = 0, height = 0;
    flipbook.GetSize(width, height);
    EXPECT_EQ(flipbook.GetNumFrames(), 3);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);

    EXPECT_TRUE(control.SetNumAnimationFrames(4));
    EXPECT_EQ(flipbook.GetNumFrames(), 4);
    EXPECT_TRUE(flipbook.IsEnabled());

    // Starting and stopping the animation start the pictures afresh.
    for (bool running : {true, false})
    {
        for (int i = 0; i < 4; ++i)
            flipbook.SetFrameNeedsUpdate(i, false);
        EXPECT_TRUE(control.SetAnimationRunning(running));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(flipbook.FrameNeedsUpdate(i)) << running << " " << i;
    }

    // A viewport no texture can hold: the flipbook cannot follow and says so.
    view.SetViewport(0, 0, 1 << 20, 1 << 20);
    EXPECT_FALSE(control.InvalidateFlipbook());
    EXPECT_EQ(Message(control), "Error allocating flipbook animation frames");
    control.GetErrorCode(true);
    // More steps than the library allows pictures for are refused before anything is made.
    view.SetViewport(0, 0, 8, 6);
    ASSERT_TRUE(flipbook.Enable(context, true));   // the failed sizing released it
    ASSERT_TRUE(control.InvalidateFlipbook());
    control.GetAnimationFrame(0).SetNumParticleSteps(INT32_MAX);
    control.GetAnimationFrame(1).SetNumParticleSteps(INT32_MAX);
    control.SetParticleAnimation(true);
    EXPECT_EQ(control.GetNumAnimationSteps(), INT32_MAX);
    EXPECT_FALSE(control.InvalidateFlipbook());
    EXPECT_EQ(Message(control), "Error setting the number of flipbook animation frames");
    EXPECT_EQ(flipbook.GetNumFrames(), 4);
    delete draw.SetRenderContext(nullptr);
}
