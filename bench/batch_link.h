// The batch program's link for benchmarks that run commands through the command session, as
// small as a command file needs: a new database manager on open (or one given), handed to the
// session (the model, case and result selections are the commands' own); the listing written as
// the listing window writes it; one view for the active viewport. Registered for its lifetime.
#pragma once

#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"

#include <memory>

class BatchLink : public PZYarroShellLink
{
public:
    BatchLink() { m_previous = RegisterShellLink(this); }
    ~BatchLink() override
    {
        RegisterShellLink(m_previous);
        session.SetDatabaseManager(nullptr);
        manager.reset();
    }
    PZYarroDatabaseManager* RenewDatabaseManager() override
    {
        session.SetDatabaseManager(nullptr);
        manager = std::make_unique<PZYarroDatabaseManager>();
        session.SetDatabaseManager(manager.get());
        return manager.get();
    }
    // Hands the session a manager made elsewhere (the link then owns it).
    PZYarroDatabaseManager* Adopt(std::unique_ptr<PZYarroDatabaseManager> made)
    {
        session.SetDatabaseManager(nullptr);
        manager = std::move(made);
        session.SetDatabaseManager(manager.get());
        return manager.get();
    }
    CommandSession* GetCommandSession() override { return &session; }
    PZView* GetViewportView(int position) override { return position == 0 ? view : nullptr; }
    bool IsMessageOutputOn() override { return false; }

    CommandSession session;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZView* view = nullptr;

private:
    PZYarroShellLink* m_previous = nullptr;
};

