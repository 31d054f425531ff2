#include "API/core/PZODateTime.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(DateTime, IsoTextPadsEveryField)
{
    PZDateTime t;
    t.year = 2009; t.month = 3; t.day = 7; t.hour = 4; t.minute = 5; t.second = 6; t.milliseconds = 999;
    EXPECT_STREQ(~PZFormatISODateTime(t), "2009-03-07T04:05:06");
}

TEST(DateTime, CompareGoesFromYearToMilliseconds)
{
    PZDateTime a, b;
    a.year = b.year = 2020;
    a.milliseconds = 1;
    EXPECT_EQ(PZCompareDateTime(a, b), 1);
    EXPECT_EQ(PZCompareDateTime(b, a), -1);
    b.month = 1;
    EXPECT_EQ(PZCompareDateTime(a, b), -1);
    EXPECT_EQ(PZCompareDateTime(a, a), 0);
}

TEST(DateTime, CurrentTimeIsPlausible)
{
    PZDateTime now;
    PZGetCurrentDateTime(now, false);
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.milliseconds >= 0 && now.milliseconds < 1000);
    EXPECT_TRUE(std::regex_match(~PZFormatISODateTime(now), std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")));
}

TEST(StopWatch, SecondsTextHasThreeDecimals)
{
    PZStopWatch watch(false, true);
    EXPECT_TRUE(watch.IsHighResolution());
    watch.Start();
    EXPECT_TRUE(std::regex_match(~watch.GetSecondsText(), std::regex("\\d\\.\\d{3}")));
}

} // namespace
