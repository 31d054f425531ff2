#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandGroup.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/Journal.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

namespace {

std::vector<std::string> g_calls;

// A group method in the command frame: records itself, fails on "300", journals its text.
struct TestCommands : CommandGroup
{
    int Do(int id, const PZString& text)
    {
        CurrentCommandScope scope(m_session);
        m_session->SetCurrentCommandId(id);
        g_calls.push_back(std::to_string(id) + ":" + ~text);
        if (text == "300")
            return ReportCommandFailure(PZString("Invalid alpha"));
        LogCommand(text);
        return 0;
    }
};
TestCommands g_group;

bool RecordingBranch(CommandLineReader& reader, CommandCall& call)
{
    const int id = reader.Entry()->id;
    const PZString text = reader.Text();
    call.run = [id, text](CommandSession&) { return g_group.Do(id, text); };
    return true;
}

class JournalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int id : {CMD_DISPLAY_MODEL, CMD_DISPLAY_ALPHA, CMD_DISPLAY_MESH})
            saved.emplace_back(id, SetCommandBranch(id, RecordingBranch));
        session.Bind();
        g_group.Bind(&session);
        link.session = &session;
        link.messageWindow = true;
        g_calls.clear();
        folder = env.Root() + "/";
    }
    void TearDown() override
    {
        for (const auto& [id, branch] : saved)
            SetCommandBranch(id, branch);
    }

    TempEnvironment env;
    std::string folder;
    std::vector<std::pair<int, CommandBranch>> saved;
    YarroHeadlessLink link;
    CommandSession session;
};

TEST_F(JournalTest, MixedSessionBytesAndReplay)
{
    WriteFile(folder + "f.jnl", "display mesh on\n# inner comment\ndisplay model off\n");
    const std::string journal = folder + "session.jnl";
    const std::string lines[] = {
        "log on " + journal, "display model on 1 2", "# typed comment", "display model",
        "source " + folder + "f.jnl", "display alpha 300", "api", "exit", "log off",
    };
    for (const std::string& line : lines)
        session.ExecuteCommandLine(line.c_str());
    EXPECT_EQ(ReadFile(journal), "display model on 1 2\n# typed comment\ndisplay model \nsource " + folder +
                                     "f.jnl\nexit \n");
    const std::vector<std::string> first = g_calls;
    EXPECT_EQ(first.size(), 5u);

    // Replaying gives the same calls, less the one that failed.
    g_calls.clear();
    CommandSession replay;
    replay.Bind();
    g_group.Bind(&replay);
    EXPECT_EQ(replay.RunCommandFile(journal.c_str(), 1), 0);
    std::vector<std::string> expected(first.begin(), first.end());
    expected.erase(std::remove(expected.begin(), expected.end(), "36:300"), expected.end());
    EXPECT_EQ(g_calls, expected);
    g_group.Bind(&session);
}

TEST_F(JournalTest, CommandFileLines)
{
    struct Case
    {
        std::string bytes;
        int result;
        std::vector<std::string> calls;
        int failingLine;   // 0: none
    };
    const Case cases[] = {
        {"display mesh \\\non\n", 0, {"31:on"}, 0},
        {"display mesh \\\n300\n", 1, {"31:300"}, 2},
        {"display model a\r\ndisplay model b\rdisplay model c", 0, {"23:a", "23:b", "23:c"}, 0},
        {"display model 1\ndisplay model 2\ndisplay alpha 300\ndisplay model 4\n", 1,
         {"23:1", "23:2", "36:300"}, 3},
        {"api\ndisplay model x\n", 0, {"23:x"}, 0},
        {"\n   \n# c\n", 0, {}, 0},
        {"display model tail \\", 0, {"23:tail"}, 0},
        {"display model a\nnosuch %s%n\ndisplay model z\n", 3, {"23:a"}, 2},
        {std::string("display model a\n\0\n", 18), 1, {"23:a"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        WriteFile(folder + "c.jnl", c.bytes);
        g_calls.clear();
        link.errors.clear();
        EXPECT_EQ(session.RunCommandFile((folder + "c.jnl").c_str(), 1), c.result);
        EXPECT_EQ(g_calls, c.calls);
        if (c.failingLine)
        {
            // One report names the file, the line and what went wrong there, without a footer
            // of its own (the "source" that runs the file names itself once when it fails).
            ASSERT_GE(link.errors.size(), 1u);
            const std::string where = "Error in journal file \"" + folder + "c.jnl\", line " + std::to_string(c.failingLine);
            EXPECT_EQ(link.errors.back().rfind("!ILLEGAL_TOKEN: " + where + ": ", 0), 0u) << link.errors.back();
            for (const std::string& error : link.errors)
                EXPECT_EQ(error.find("caused an error"), std::string::npos) << error;
        }
    }
    g_calls.clear();
    WriteFile(folder + "two.jnl", "display model p\n");
    EXPECT_EQ(session.RunCommandFile((folder + "two.jnl").c_str(), 2), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"23:p", "23:p"}));
}

TEST_F(JournalTest, LongLinesStayWhole)
{
    std::string line = "display model ";
    line += std::string(2000, 'x');
    WriteFile(folder + "long.jnl", line + "\n");
    EXPECT_EQ(session.RunCommandFile((folder + "long.jnl").c_str(), 1), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].size(), 2003u);

    // A line beyond the limit stops the file at that line, naming what was wrong.
    WriteFile(folder + "huge.jnl", "display model a\n" + std::string(2 << 20, 'y'));
    link.errors.clear();
    EXPECT_EQ(session.RunCommandFile((folder + "huge.jnl").c_str(), 1), 1);
    ASSERT_EQ(link.errors.size(), 1u);
    EXPECT_NE(link.errors.back().find("Error in journal file"), std::string::npos);
    EXPECT_NE(link.errors.back().find("longer than 1048576"), std::string::npos);
}

TEST_F(JournalTest, UnreadableFilesAndNesting)
{
    const std::pair<std::string, std::string> files[] = {
        {folder, "Could not read command file " + folder + ": it is a folder, not a file"},
        {"/dev/zero", "Could not read command file /dev/zero: it is not a regular file"},
        {folder + "missing.jnl", "Could not find file " + folder + "missing.jnl"}};
    for (const auto& [name, message] : files)
    {
        link.errors.clear();
        EXPECT_EQ(session.RunCommandFile(name.c_str(), 1), 1);
        ASSERT_EQ(link.errors.size(), 1u);
        EXPECT_EQ(link.errors[0].substr(0, link.errors[0].find('\n')), "!ILLEGAL_TOKEN: " + message);
    }
    WriteFile(folder + "self.jnl", "display model a\nsource " + folder + "self.jnl\n");
    link.errors.clear();
    EXPECT_EQ(session.ExecuteCommandLine(("source " + folder + "self.jnl").c_str()), 1);
    EXPECT_EQ(g_calls.size(), 16u);   // sixteen files deep, then refused
    bool deep = false;
    for (const std::string& e : link.errors)
        deep = deep || e.find("nest too deeply") != std::string::npos;
    EXPECT_TRUE(deep);
    EXPECT_EQ(session.GetNestingLevel(), 0);
}

TEST_F(JournalTest, JournalOntoARunningFileIsRefused)
{
    const std::string file = folder + "run.jnl";
    WriteFile(file, "log on " + file + "\ndisplay model a\n");
    EXPECT_EQ(session.ExecuteCommandLine(("source " + file).c_str()), 1);
    EXPECT_EQ(ReadFile(file), "log on " + file + "\ndisplay model a\n");
    EXPECT_FALSE(session.IsJournalOpen());

    link.commandLine.commandFile = (folder + "start.jnl").c_str();
    WriteFile(folder + "start.jnl", "display model a\n");
    EXPECT_EQ(session.ExecuteCommandLine(("log on " + folder + "start.jnl").c_str()), 1);
    EXPECT_EQ(ReadFile(folder + "start.jnl"), "display model a\n");
    EXPECT_NE(link.errors.back().find("Error opening log file"), std::string::npos);
}

// A FIFO under the journal's name is refused at once (nobody reads it: opening it for writing
// would wait for good), and it stays a FIFO.
TEST_F(JournalTest, FifoJournalIsRefusedWithoutWaiting)
{
    const std::string pipe = folder + "pipe.jnl";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(session.StartJournal(pipe.c_str()));
    EXPECT_FALSE(session.IsJournalOpen());
    EXPECT_EQ(session.ExecuteCommandLine(("log on " + pipe).c_str()), 1);
    EXPECT_NE(link.errors.back().find("Error opening log file " + pipe), std::string::npos);
    struct stat status{};
    ASSERT_EQ(stat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(JournalTest, FailedWritesAreReportedOnce)
{
    ASSERT_TRUE(session.StartJournal("/dev/full"));
    link.errors.clear();
    session.ExecuteCommandLine("display model a");
    session.ExecuteCommandLine("display model b");
    EXPECT_FALSE(session.IsJournalOpen());
    ASSERT_EQ(link.errors.size(), 1u);
    EXPECT_NE(link.errors[0].find("Error writing journal file /dev/full"), std::string::npos);
    EXPECT_FALSE(session.StartJournal((folder + "no/such/folder.jnl").c_str()));
    EXPECT_FALSE(session.IsJournalOpen());
    EXPECT_TRUE(session.StopJournal());
}

}  // namespace
