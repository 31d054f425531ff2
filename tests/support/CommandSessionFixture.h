// The command language run line by line on a headless link, as its tests set it up: the library
// instance with view 1 active, a database manager handed to the session and the link, the session
// bound with its journal in a scratch folder. A fixture derives with its own link (a
// YarroHeadlessLink standing in for the windows its commands reach) and builds the view's frame
// sets and the database in SetUpScene, after the manager is made and before the session starts.
#pragma once

#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

template <class Link = YarroHeadlessLink>
class CommandSessionFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        view = new PZView(1);
        ASSERT_GE(views->AddView(view), 0);
        views->SetActiveViewByID(1, false);
        manager = std::make_unique<PZYarroDatabaseManager>();
        ASSERT_NO_FATAL_FAILURE(SetUpScene());

        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        PZAPIExitTrovikAPI();
    }

    // The fixture's own view content and database; a failed assertion here ends SetUp.
    virtual void SetUpScene() {}

    CommandOutcome Run(const std::string& line) { return RunCommandLine(session, link, journal, line); }
    void RunTable(const std::vector<CommandRow>& rows) { RunCommandTable(session, link, journal, rows); }

    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    // Declared before the session, so the session goes first.
    Link link;
    CommandSession session;
};
