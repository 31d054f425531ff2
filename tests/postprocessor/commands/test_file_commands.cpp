#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandList.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"

#include "postprocessor/access/UnitConversion.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class FileCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        session.Bind();
        link.session = &session;
        link.messageWindow = true;
        folder = env.Root() + "/";
        ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
        ASSERT_EQ(chdir(env.Root().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(cwd), 0); }

    TempEnvironment env;
    std::string folder;
    char cwd[4096];
    YarroHeadlessLink link;
    CommandSession session;
};

TEST(FileCommands, SecondaryFiles)
{
    const struct
    {
        int id;
        const char* name;
        bool accepted;
    } cases[] = {
        {CMD_OPEN_HIN, "R1G12.HIF", true}, {CMD_OPEN_HIN, "R1G.HIF", false},
        {CMD_OPEN_HIN, "RG12A.HIF", false}, {CMD_OPEN_HIF, "rg7.hif", true},
        {CMD_OPEN_HIN, "r1g3.hin", true},  {CMD_OPEN_HIF, "b.hif", false},
        {CMD_OPEN_HIF, "G1.txt", false},   {CMD_OPEN_PZF, "extra.txt", false},
        {CMD_OPEN_PZF, "x.hif", true},     {CMD_OPEN_PZF, "model.FEM", true},
        {CMD_OPEN_HIN, "g1.hif", true},    {CMD_OPEN_HIN, "/a/G7/b.hif", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptsSecondaryFile(c.id, c.name), c.accepted) << c.name;
}

TEST_F(FileCommandsTest, OpenReportsAndKinds)
{
    // A file that is not there is refused before any reader is tried, with the reason.
    session.ExecuteCommandLine("open pzf model.pzf extra.txt");
    ASSERT_FALSE(link.errors.empty());
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')),
              "open pzf: Error opening file \"model.pzf\": no such file");
    link.errors.clear();
    link.infos.clear();
    link.calls.clear();
    // No database manager can be made here: every open of files that are there fails after its
    // secondary-file notes.
    for (const char* name : {"model.pzf", "x.hif", "y.pzf"})
        WriteFile(folder + name, "");
    session.ExecuteCommandLine("open pzf model.pzf extra.txt");
    EXPECT_EQ(link.infos, (std::vector<std::string>{"Secondary file extra.txt not supported as additional model file.",
                                                     "Only model.pzf will be opened as primary file."}));
    ASSERT_FALSE(link.errors.empty());
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')), "open pzf: Error opening file \"model.pzf\"");
    EXPECT_EQ(link.calls.front(), "PushStatusText Opening file...");
    EXPECT_EQ(link.calls.back(), "PopStatusText");

    link.errors.clear();
    link.infos.clear();
    const PZString pzf("y.pzf");
    EXPECT_EQ(session.file.OpenByExtension("x.hif", &pzf), 1);
    EXPECT_EQ(link.infos, std::vector<std::string>{});   // x.hif is accepted as model file
    ASSERT_EQ(link.errors.size(), 3u);
    EXPECT_EQ(link.errors[0].substr(0, 32), "open pzf: Error opening file(s).");
    EXPECT_EQ(link.errors[2].substr(0, link.errors[2].find('\n')),
              "open pzf: and/or additional model file \"x.hif\" failed.");

    link.errors.clear();
    EXPECT_EQ(session.ExecuteCommandLine("open hin"), 1);
    EXPECT_EQ(link.errors[0],
              "Error in parameter number 0 : <filename> [global reponse file]\nRequired paramter "
              "missing.\nMissing: <filename>");
    EXPECT_EQ(link.errors[1].substr(0, 26), "open hin: Missing filename");
    EXPECT_EQ(session.file.OpenByExtension("notes.txt"), 1);
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')),
              "!ILLEGAL_TOKEN: Primary file type not recognized. \"notes.txt\"");

    GetUnitSettings()->SetEnabled(true);
    link.errors.clear();
    EXPECT_EQ(session.ExecuteCommandLine("open pzf model.pzf"), 1);
    GetUnitSettings()->SetEnabled(false);
    ASSERT_EQ(link.boxes.size(), 1u);
    EXPECT_EQ(link.boxes[0], "Unit conversion error|Unable to perform unit conversion for PZF file format.\n\n"
                             "Please turn off unit conversion prior to loading the file.");
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')),
              "open pzf: Unable to perform unit conversion for PZF file \"model.pzf\".");
}

TEST_F(FileCommandsTest, JournalNamesAndLog)
{
    EXPECT_EQ(session.ExecuteCommandLine("log on"), 0);
    EXPECT_STREQ(~session.GetJournalFileName(), "Yarro.jnl");
    EXPECT_EQ(session.ExecuteCommandLine("log on mylog"), 0);
    EXPECT_STREQ(~session.GetJournalFileName(), "mylog.jnl");
    EXPECT_EQ(session.ExecuteCommandLine("log on mylog.txt"), 0);
    EXPECT_STREQ(~session.GetJournalFileName(), "mylog.txt");
    link.errors.clear();
    EXPECT_EQ(session.ExecuteCommandLine("log maybe"), 1);
    EXPECT_EQ(link.errors, std::vector<std::string>{"log: parameter 1 \"maybe\": expected on [<file name>] or off. Usage: log "
                                                    "{on|off} [filename]"});
    EXPECT_EQ(session.ExecuteCommandLine("log off"), 0);
    EXPECT_FALSE(session.IsJournalOpen());
    EXPECT_EQ(ReadFile(folder + "mylog.txt"), "");   // "log" lines never reach the journal
}

TEST_F(FileCommandsTest, OpenJnlJournalledUnquotedAndExit)
{
    std::ofstream(folder + "cmds.jnl") << "# nothing but a comment\n";
    session.ExecuteCommandLine("log on main.jnl");
    EXPECT_EQ(session.ExecuteCommandLine("open jnl cmds.jnl"), 0);
    EXPECT_EQ(session.ExecuteCommandLine("source cmds.jnl"), 0);
    EXPECT_EQ(session.ExecuteCommandLine("source nosuch.jnl"), 1);
    EXPECT_EQ(session.ExecuteCommandLine("exit"), 0);
    session.ExecuteCommandLine("log off");
    EXPECT_EQ(ReadFile(folder + "main.jnl"), "open jnl cmds.jnl\nsource cmds.jnl\nexit \n");
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "PostClose"), link.calls.end());
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')),
              "source: Error reading or executing commands from file nosuch.jnl");
}

TEST_F(FileCommandsTest, ResetSettingsNeedsADatabaseManager)
{
    EXPECT_EQ(session.ExecuteCommandLine("resetsettings"), 1);
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')), "resetsettings: Yarro internal error");
    EXPECT_EQ(link.calls.front(), "ResetPersistentSettings");
}

TEST_F(FileCommandsTest, ResetSettingsTellsAFailedSave)
{
    PZYarroDatabaseManager manager;
    link.manager = &manager;
    session.SetDatabaseManager(&manager);
    EXPECT_EQ(session.ExecuteCommandLine("resetsettings"), 0);
    link.settingsSaved = false;
    EXPECT_EQ(session.ExecuteCommandLine("resetsettings"), 1);
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')),
              "resetsettings: The persistent settings could not be saved.");
    link.manager = nullptr;
    session.SetDatabaseManager(nullptr);
}

TEST_F(FileCommandsTest, CommandList)
{
    const std::string list = folder + "commands.txt";
    ASSERT_TRUE(ExportCommandTable(list.c_str()));
    std::istringstream text(ReadFile(list));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(text, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u + 257u);
    EXPECT_EQ(lines[0], "Trovik Zephan command list");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 9), "Updated: ");
    EXPECT_EQ(lines[2].size(), std::string("Updated: 2026-12-15 16:40").size());
    EXPECT_EQ(lines[4], "Command Token\tParameters\tDescription");
    EXPECT_EQ(lines[5], "animation backward\t\tRun animation backward");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "exit\t\tExit Yarro"), lines.end());
    EXPECT_FALSE(ExportCommandTable((folder + "missing/commands.txt").c_str()));
    EXPECT_FALSE(ExportCommandTable("/dev/full"));
}

}  // namespace

namespace {

TEST(FileCommandsExit, StopsEveryAnimationBeforeTheClose)
{
    YarroHeadlessLink link;
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    PZViewManager* views = PZAPIGetViewManager();
    ASSERT_NE(views, nullptr);
    for (int id : {1, 2})
    {
        auto* view = new PZView(id);
        ASSERT_GE(views->AddView(view), 0);
        view->GetAnimationControl()->SetAnimationRunning(true);
    }
    CommandSession session;
    session.Bind();
    EXPECT_EQ(session.ExecuteCommandLine("exit"), 0);
    for (int i = 0; i < views->GetNumViews(); ++i)
    {
        EXPECT_FALSE(views->GetView(i)->GetAnimationControl()->IsAnimationRunning());
        EXPECT_EQ(views->GetView(i)->GetAnimationControl()->GetCurrentAnimationFrameIndex(), 0);
    }
    EXPECT_EQ(link.calls, std::vector<std::string>{"PostClose"});
    PZAPIExitTrovikAPI();
}

}  // namespace
