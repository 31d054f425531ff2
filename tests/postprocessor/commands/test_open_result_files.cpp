#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "tests/postprocessor/access/pzf_access_support.h"
#include "API/view/PZOAPIInstance.h"
#include "tests/support/YarroHeadlessLink.h"

#include <gtest/gtest.h>

namespace {

class OpenResultFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        manager = std::make_unique<PZYarroDatabaseManager>();
        link.renewed = manager.get();
        link.session = &document;
        // Two quadrilaterals sharing an edge.
        pzf = folder.File("model.pzf");
        PZFTestWriter w(pzf, true);
        w.Nodes(1, 6, false);
        w.Elements(1, 1, "Hull", {{4, {0, 1, 4, 3, 1, 2, 5, 4}}});
        w.Geometry(1, {1});
        ASSERT_TRUE(w.Close());
    }
    void TearDown() override
    {
        link.manager = nullptr;
        manager.reset();
        PZAPIExitTrovikAPI();
    }
    PZTrovikAPIInstance* instance = nullptr;
    TempFolder folder;
    std::string pzf;
    YarroHeadlessLink link;
    // The command session of the link's document: a renewal hands it the new manager.
    CommandSession document;
    std::unique_ptr<PZYarroDatabaseManager> manager;
};

TEST_F(OpenResultFilesTest, OpensAndRefreshes)
{
    PZStringArray files;
    files.AddGrow(pzf.c_str());
    ASSERT_TRUE(OpenResultFiles(files, 2));
    EXPECT_EQ(link.calls, (std::vector<std::string>{"RenewDatabaseManager", "CloseModelessDialogs",
                                                     "RegisterViewportPlots", "OpenDatabaseWindowBar 0",
                                                     "RefreshDatabaseWindow", "UpdateAllViews", "ShowDockBars 11",
                                                     "RefreshViewport 0"}));
    PZYarroDisplayState* state = GetDisplayState();
    ASSERT_EQ(state, &manager->GetDisplayState());
    EXPECT_TRUE(state->databaseWindowShown);
    EXPECT_EQ(state->GetModelList().GetCount(), 1);
    EXPECT_EQ(GetActiveViewAttributes(), state->GetActiveRecord());
    EXPECT_STREQ(~manager->GetDatabaseName(), pzf.c_str());
}

TEST_F(OpenResultFilesTest, MissingFileStillRefreshes)
{
    PZStringArray files;
    files.AddGrow(folder.File("missing.pzf").c_str());
    EXPECT_FALSE(OpenResultFiles(files, 2));
    EXPECT_EQ(link.calls, (std::vector<std::string>{"RenewDatabaseManager", "CloseModelessDialogs",
                                                     "RefreshDatabaseWindow", "UpdateAllViews", "ShowDockBars 01",
                                                     "RefreshViewport 0"}));
    EXPECT_FALSE(GetDisplayState()->databaseWindowShown);

    // Without a new manager nothing else happens.
    link.calls.clear();
    link.renewed = nullptr;
    EXPECT_FALSE(OpenResultFiles(files, 2));
    EXPECT_EQ(link.calls, std::vector<std::string>{"RenewDatabaseManager"});
}

// The "open" command reaches the database manager through it and journals the file.
TEST_F(OpenResultFilesTest, OpenCommand)
{
    CommandSession session;
    session.Bind();
    link.session = &session;
    link.messageWindow = true;
    const std::string journal = folder.File("open.jnl");
    ASSERT_TRUE(session.StartJournal(journal.c_str()));
    EXPECT_EQ(session.ExecuteCommandLine(("open pzf \"" + pzf + "\"").c_str()), 0);
    session.StopJournal();
    std::ifstream in(journal);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "open pzf \"" + pzf + "\"");
    ASSERT_FALSE(link.infos.empty());
    EXPECT_EQ(link.infos.back(), "File \"" + pzf + "\" opened.");
}

}  // namespace

namespace {

// "log on" without a name journals beside the open database, numbered by its file name.
TEST_F(OpenResultFilesTest, DefaultJournalBesideTheDatabase)
{
    const std::string numbered = folder.File("T100R2.pzf");
    {
        std::ifstream in(pzf, std::ios::binary);
        std::ofstream(numbered, std::ios::binary) << in.rdbuf();
    }
    CommandSession session;
    session.Bind();
    link.session = &session;
    EXPECT_EQ(session.ExecuteCommandLine(("open pzf " + numbered).c_str()), 0);
    EXPECT_EQ(session.ExecuteCommandLine("log on"), 0);
    EXPECT_EQ(std::string(~session.GetJournalFileName()), folder.File("Yarro100.jnl"));
    session.StopJournal();
}

}  // namespace
