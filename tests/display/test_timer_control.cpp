#include "API/display/PZOTimerControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Long enough for a loaded test machine to deliver a tick, short enough not to matter.
constexpr unsigned int kWaitMs = 5000;
}

TEST(TimerControl, StartsOnlyWithAWindowAndRaisesShortPeriods)
{
    PZTimerControl timer;
    EXPECT_STREQ(timer.GetClassName(), "PZTimerControl");
    EXPECT_EQ(timer.GetDelay(), 20u);
    EXPECT_EQ(timer.GetResolution(), 10u);
    EXPECT_FALSE(timer.StartOneShot());
    EXPECT_FALSE(timer.StartPeriodic());
    EXPECT_EQ(timer.GetTimerID(), 0u);
    EXPECT_TRUE(timer.Stop()) << "no timer";

    EXPECT_FALSE(timer.SetDelay(0));
    EXPECT_EQ(timer.GetDelay(), 1u);
    EXPECT_FALSE(timer.SetResolution(0));
    EXPECT_EQ(timer.GetResolution(), 1u);
    EXPECT_TRUE(timer.SetDelay(7));
    EXPECT_EQ(timer.GetDelay(), 7u);
}

TEST(TimerControl, OneShotPostsExactlyOneTick)
{
    PZTimerMessageQueue queue;
    PZTimerControl timer;
    timer.SetWindow(&queue);
    timer.SetDelay(1);
    ASSERT_TRUE(timer.StartOneShot());
    EXPECT_NE(timer.GetTimerID(), 0u);
    unsigned int message = 0;
    ASSERT_TRUE(queue.WaitMessage(message, kWaitMs));
    EXPECT_EQ(message, PZ_ANIMATION_TIMER_MESSAGE);
    EXPECT_NE(timer.GetTimerID(), 0u) << "kept until the next start or stop";
    EXPECT_TRUE(timer.Stop());   // joins the finished thread: no tick can follow
    EXPECT_EQ(timer.GetTimerID(), 0u);
    EXPECT_EQ(queue.GetNumWaiting(), 0);
}

TEST(TimerControl, RestartLeavesOneTimerAndStopEndsTicks)
{
    PZTimerMessageQueue queue;
    PZTimerControl timer;
    timer.SetWindow(&queue);
    // A first timer that would only tick much later; the restart must replace it.
    timer.SetDelay(60000);
    ASSERT_TRUE(timer.StartOneShot());
    const unsigned int first = timer.GetTimerID();
    timer.SetDelay(1);
    ASSERT_TRUE(timer.StartPeriodic());
    EXPECT_NE(timer.GetTimerID(), first);
    unsigned int message = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.WaitMessage(message, kWaitMs)) << "periodic tick " << i;
    EXPECT_TRUE(timer.Stop());
    while (queue.TakeMessage(message))
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(queue.GetNumWaiting(), 0) << "no tick after Stop";
}

TEST(TimerControl, DestroyingARunningTimerStopsIt)
{
    PZTimerMessageQueue queue;
    {
        PZTimerControl timer;
        timer.SetWindow(&queue);
        timer.SetDelay(1);
        ASSERT_TRUE(timer.StartPeriodic());
    }
    unsigned int message = 0;
    while (queue.TakeMessage(message))
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(queue.GetNumWaiting(), 0);
}
