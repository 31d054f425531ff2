#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandGroup.h"
#include "postprocessor/commands/CommandSession.h"
#include "tests/support/YarroServicesRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class CommandFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        session.Bind();
        group.Bind(&session);
        // The running command whose token the reports carry.
        scope = std::make_unique<CurrentCommandScope>(&session);
        session.SetCurrentCommandId(CMD_DISPLAY_ALPHA);
    }
    std::string LastError() const
    {
        const std::string& e = recorder.errors.back();
        return e.substr(0, e.find("\n  Command:"));
    }
    YarroServicesRecorder recorder;
    CommandSession session;
    CommandGroup group;
    std::unique_ptr<CurrentCommandScope> scope;
};

TEST_F(CommandFrameTest, RangeChecks)
{
    constexpr int open = 2147483647;
    const struct
    {
        int parameter, value, min, max;
        const char* message;   // "" when in range
    } ints[] = {
        {2, 0, 1, 10, "display alpha: Invalid integer specified : 0   Valid range 1 - 10. Parameter: 2"},
        {0, 500, open, 100, "display alpha: Invalid integer specified : 500   Valid range <= 100"},
        {1, -3, 0, open, "display alpha: Invalid integer specified : -3   Valid range >= 0. Parameter: 1"},
        {1, 5, 1, 10, ""},
        {1, -2000000000, open, open, ""},
    };
    for (const auto& c : ints)
    {
        recorder.errors.clear();
        EXPECT_EQ(group.CheckIntRange(c.parameter, c.value, c.min, c.max), c.message[0] == '\0');
        if (c.message[0])
        {
            EXPECT_EQ(LastError(), c.message);
        }
    }
    recorder.errors.clear();
    EXPECT_FALSE(group.CheckFloatRange(3, 1.5f, 2.0f, 3.0f));
    EXPECT_EQ(LastError(), "display alpha: Invalid float specified : 1.5   Valid range 2 - 3. Parameter: 3");
    EXPECT_FALSE(group.CheckFloatRange(0, 7.0f, 3e38f, 5.0f));
    EXPECT_EQ(LastError(), "display alpha: Invalid float specified : 7   Valid range <= 5");
    EXPECT_TRUE(group.CheckFloatRange(0, 7.0f, 3e38f, 3.4e38f));
    int value = 2147483647;
    EXPECT_TRUE(group.CheckOptionalInt(0, value, 1, 10, 4));
    EXPECT_EQ(value, 4);
    float real = 3.4e38f;
    EXPECT_TRUE(group.CheckOptionalFloat(0, real, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(real, 0.5f);
}

TEST_F(CommandFrameTest, FileNameChecks)
{
    EXPECT_FALSE(group.CheckFileName(0, "  ", false));
    EXPECT_EQ(LastError(), "display alpha: No file name specified");
    EXPECT_FALSE(group.CheckFileName(1, "/nonexistent/%s.jnl", true));
    EXPECT_EQ(LastError(), "display alpha: File not found or not accesible: /nonexistent/%s.jnl. Parameter: 1");
    EXPECT_FALSE(group.CheckFileName(0, "/nonexistent/out.txt", false));
    EXPECT_EQ(LastError(), "display alpha: Cannot write to file: /nonexistent/out.txt");
    const std::string writable = testing::TempDir() + "frame_out.txt";
    EXPECT_TRUE(group.CheckFileName(0, writable.c_str(), false));
    PZString name("");
    EXPECT_FALSE(group.CheckFileNameOrDefault(0, name, "/nonexistent/default.txt", true));
    EXPECT_STREQ(~name, "/nonexistent/default.txt");
}

TEST_F(CommandFrameTest, MessagesAreNotFormats)
{
    EXPECT_EQ(group.ReportCommandInfo(PZString("100% %s done")), 0);
    EXPECT_EQ(group.ReportCommandFailure(PZString("bad %n")), 1);
    EXPECT_EQ(LastError(), "display alpha: bad %n");
    EXPECT_EQ(group.ReportInternalError(), 1);
    EXPECT_EQ(LastError(), "display alpha: Yarro internal error");
}

TEST(CommandFrame, FailingMethodLowersTheLevel)
{
    YarroServicesRecorder recorder;
    CommandSession session;
    session.Bind();
    struct Failing : CommandGroup
    {
        int Run()
        {
            CurrentCommandScope scope(m_session);
            m_session->SetCurrentCommandId(CMD_EXIT);
            return ReportCommandFailure(PZString("no"));
        }
    } failing;
    failing.Bind(&session);
    EXPECT_EQ(failing.Run(), 1);
    EXPECT_EQ(session.GetNestingLevel(), 0);
    EXPECT_EQ(session.GetCurrentCommandId(), 0);
    EXPECT_EQ(recorder.errors.at(0).substr(0, 8), "exit: no");
}

TEST(CommandFrame, FontSizesForImages)
{
    const struct
    {
        int view[2], image[2];
        int sizes[3];
    } cases[] = {
        {{400, 300}, {800, 450}, {16, 20, 24}},
        {{400, 300}, {400, 300}, {8, 10, 12}},
        {{0, 0}, {800, 450}, {8, 10, 12}},
        {{400, 300}, {0, 0}, {8, 10, 12}},
        {{100, 100}, {10000, 100}, {160, 200, 240}},
        {{1000, 1000}, {10, 10}, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        int sizes[3] = {8, 10, 12};
        ScaleFontSizes(sizes, c.view[0], c.view[1], c.image[0], c.image[1]);
        EXPECT_EQ(std::vector<int>(sizes, sizes + 3), std::vector<int>(c.sizes, c.sizes + 3));
    }
}

TEST(CommandFrame, JournalRealsReadBackExactly)
{
    for (const float value : {0.1f, 1.0f / 3.0f, 1e20f, -2.5f, 3.4028235e38f, 1e-7f, 123456.789f})
    {
        const PZString text = JournalFloat(value);
        EXPECT_EQ(std::strtof(~text, nullptr), value) << ~text;
    }
    EXPECT_STREQ(~JournalFloat(0.1f), "0.1");
    EXPECT_STREQ(~JournalFloat(10.0f), "10");
}

}  // namespace
