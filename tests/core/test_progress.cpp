#include "API/core/PZOProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class RecordingProgress : public PZProgress
{
public:
    void SetProgress(int percent) override { reported.push_back(percent); }
    bool IsAborted() override { return aborted; }
    void SetMessage(const PZString& text) override { messages.emplace_back(~text); }

    std::vector<int> reported;
    std::vector<std::string> messages;
    bool aborted = false;
};

TEST(Progress, MapPercent)
{
    RecordingProgress p;
    for (int v : {-20, 0, 50, 100, 250})
        EXPECT_EQ(p.MapPercent(v), v);   // the full range maps unchanged
    const PZIntPair saved = p.BeginSubRange(20, 40);
    EXPECT_EQ(saved, PZIntPair(0, 100));
    EXPECT_EQ(p.MapPercent(0), 20);
    EXPECT_EQ(p.MapPercent(50), 30);
    EXPECT_EQ(p.MapPercent(100), 40);
    p.EndSubRange(saved);
    EXPECT_EQ(p.GetDepth(), 0);

    // Nested ranges compose: 25..100 of a step that maps to 0..50.
    const PZIntPair outer = p.BeginSubRange(0, 50);
    const PZIntPair inner = p.BeginSubRange(PZIntPair(25, 100));
    EXPECT_EQ(p.GetRange(), PZIntPair(13, 50));
    EXPECT_EQ(p.GetDepth(), 2);
    p.ReportProgress(50);
    EXPECT_EQ(p.reported.back(), 32);
    p.EndSubRange(inner);
    p.EndSubRange(outer);
    EXPECT_EQ(p.GetRange(), PZIntPair(0, 100));
}

TEST(Progress, CountsAbortAndMessages)
{
    RecordingProgress p;
    p.ReportProgressCount(5, 0);
    p.ReportProgressCount(1, 3);
    p.ReportProgressCount(-1, 3);
    p.ReportProgressCount(30000000, 40000000);   // no overflow of done * 100
    EXPECT_EQ(p.reported, (std::vector<int>{100, 33, 100, 75}));

    EXPECT_FALSE(p.ReportAndCheckAbort(10));
    p.aborted = true;
    EXPECT_TRUE(p.CheckAbort());
    EXPECT_TRUE(p.ReportAndCheckAbort(20));
    EXPECT_EQ(p.reported.back(), 10);   // not reported when aborted

    p.ReportMessage("%d of %d", 2, 7);
    p.ReportMessage(PZString("100%d"));
    EXPECT_EQ(p.messages, (std::vector<std::string>{"2 of 7", "100%d"}));
    EXPECT_EQ(std::string(p.GetClassName()), "PZProgress");
}

TEST(Progress, NullProgressIsNeutral)
{
    PZProgress* none = nullptr;
    PZProgress::ReportProgress(none, 5);
    PZProgress::ReportProgressCount(none, 1, 2);
    PZProgress::ReportMessage(none, "x %d", 1);
    PZProgress::ReportMessage(none, PZString("y"));
    EXPECT_FALSE(PZProgress::CheckAbort(none));
    EXPECT_FALSE(PZProgress::ReportAndCheckAbort(none, 5));
    const PZIntPair saved = PZProgress::BeginSubRange(none, 10, 20);
    EXPECT_EQ(saved, PZIntPair(0, 100));
    PZProgress::EndSubRange(none, saved);
    EXPECT_EQ(PZProgress::GetDepth(none), 0);

    RecordingProgress p;
    PZProgress::ReportProgress(&p, 7);
    EXPECT_EQ(p.reported, std::vector<int>{7});
}

} // namespace
