// The postprocessor's counting progress: reports about every 2 % of the whole bar, in sub-ranges
// too, on the display installed, and nothing fails without one.
#include "postprocessor/access/HYProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class RecordingDisplay : public HYProgressDisplay
{
public:
    void ShowProgress() override { ++shown; }
    void HideProgress() override { ++hidden; }
    void SetPercent(int percent) override { percents.push_back(percent); }
    void SetStatusText(const PZString& text) override { status = ~text; }

    int shown = 0, hidden = 0;
    std::vector<int> percents;
    std::string status;
};

TEST(HYProgress, ReportsEveryIntervalOfTheWholeBar)
{
    RecordingDisplay display;
    HYProgress::SetDisplay(&display);
    {
        HYProgress progress;
        EXPECT_EQ(HYProgress::GetLiveCount(), 1);
        EXPECT_EQ(display.shown, 1);
        EXPECT_FALSE(progress.IsAborted());
        progress.SetTotalCount(1000);
        EXPECT_EQ(progress.GetReportStep(), 20);
        EXPECT_EQ(display.percents, std::vector<int>{0});
        std::vector<int> reportedAt;
        for (int i = 1; i <= 1000; ++i)
        {
            const size_t before = display.percents.size();
            progress.Increment();
            if (display.percents.size() > before)
                reportedAt.push_back(i);
        }
        ASSERT_GE(reportedAt.size(), 2u);
        EXPECT_EQ(reportedAt[0], 21);   // the count must exceed the step of 20
        EXPECT_EQ(reportedAt[1], 42);
        EXPECT_EQ(display.percents[1], 2);

        // In a sub-range of half the bar the step halves, so the bar still moves by ~2 %.
        const PZIntPair saved = progress.BeginSubRange(0, 50);
        progress.SetTotalCount(1000);
        EXPECT_EQ(progress.GetReportStep(), 40);
        progress.EndSubRange(saved);

        progress.SetMessage("Reading");
        EXPECT_EQ(display.status, "Reading");
        EXPECT_EQ(std::string(progress.GetClassName()), "HYProgress");
    }
    EXPECT_EQ(display.hidden, 1);
    EXPECT_EQ(HYProgress::GetLiveCount(), 0);
    HYProgress::SetDisplay(nullptr);
    HYProgress quiet;   // no display: nothing to draw on, nothing fails
    quiet.SetTotalCount(10);
    quiet.Increment();
}

} // namespace
