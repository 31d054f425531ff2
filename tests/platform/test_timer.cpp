#include "platform/timer/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

TEST(PlatformTimer, PeriodicTicksUntilStoppedAndNeedsASink)
{
    platform::Timer timer;
    EXPECT_FALSE(timer.Start(1, true, nullptr));
    EXPECT_FALSE(timer.IsRunning());

    std::mutex mutex;
    std::condition_variable ticked;
    int ticks = 0;
    ASSERT_TRUE(timer.Start(1, true, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++ticks;
        ticked.notify_all();
    }));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(ticked.wait_for(lock, std::chrono::seconds(5), [&] { return ticks >= 3; }));
    }
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    const int stopped = ticks;
    timer.Stop();   // a second stop has nothing to do
    EXPECT_EQ(ticks, stopped);
}

TEST(PlatformTimer, StopWakesALongDelayAtOnce)
{
    platform::Timer timer;
    std::atomic<int> ticks{0};
    ASSERT_TRUE(timer.Start(3600000, false, [&] { ++ticks; }));
    timer.Stop();   // would hang for an hour if the wait were not woken
    EXPECT_EQ(ticks.load(), 0);
}
