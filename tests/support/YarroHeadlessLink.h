// A shell link for tests of the command language: no main window, no message window (so the
// built-in message rules write to standard error and output) unless a test says otherwise; it
// records each forwarded call by name, each message line and message box, and holds its own
// command-line record. Registered for its lifetime.
#pragma once

#include "commands/PZOShellLink.h"
#include "core/PZOArray.h"
#include "shell/PZYarroCmdLine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class YarroHeadlessLink : public PZYarroShellLink
{
public:
    YarroHeadlessLink() { m_previous = RegisterShellLink(this); }
    ~YarroHeadlessLink() override { RegisterShellLink(m_previous); }

    PZYarroCmdLine* GetCommandLineInfo() override { return &commandLine; }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        const auto found = stateObjects.find({stateID, modelID});
        return found != stateObjects.end() ? found->second : nullptr;
    }
    PZView* GetViewportView(int position) override { return position == 0 ? view : nullptr; }
    PZYarroDatabaseManager* GetDatabaseManager() override { return manager; }
    PZYarroDatabaseManager* RenewDatabaseManager() override
    {
        Record("RenewDatabaseManager");
        manager = renewed;
        return renewed;
    }
    bool ResetPersistentSettings() override
    {
        Record("ResetPersistentSettings");
        return true;
    }
    CommandSession* GetCommandSession() override { return session; }
    void UpdateAllViews() override { Record("UpdateAllViews"); }
    void RegisterViewportPlots() override { Record("RegisterViewportPlots"); }
    bool HasMainWindow() override { return mainWindow; }
    bool HasMessageWindow() override { return messageWindow; }
    void AppendMessageLine(const PZString& text, PZYarroMessageKind kind) override
    {
        (kind == PZYarroMessageKind::Error ? errors : infos).emplace_back(~text);
    }
    bool IsMessageOutputOn() override { return messageOutput; }
    void CloseModelessDialogs() override { Record("CloseModelessDialogs"); }
    void ShowDockBars(bool database, bool command) override
    {
        Record(std::string("ShowDockBars ") + (database ? "1" : "0") + (command ? "1" : "0"));
    }
    void PostClose() override { Record("PostClose"); }
    void ShowMessageBox(const PZString& text, const PZString& title) override
    {
        boxes.emplace_back(std::string(~title) + "|" + ~text);
    }
    bool HasViewport(int position) override { return mainWindow && position == 0; }
    void InvalidateViewport(int position) override { Record("InvalidateViewport " + std::to_string(position)); }
    void RefreshViewport(int position) override { Record("RefreshViewport " + std::to_string(position)); }
    void PushStatusText(const PZString& text) override { Record(std::string("PushStatusText ") + ~text); }
    void PopStatusText() override { Record("PopStatusText"); }
    void SetWaitCursor(bool on) override { Record(on ? "WaitCursor on" : "WaitCursor off"); }
    void RefreshDatabaseWindow() override { Record("RefreshDatabaseWindow"); }
    void OpenDatabaseWindowBar(int bar) override { Record("OpenDatabaseWindowBar " + std::to_string(bar)); }

    void Record(const std::string& call) { calls.push_back(call); }

    PZYarroCmdLine commandLine;
    std::map<std::pair<int, int>, PZDataFEMModel*> stateObjects;   // (state, model) answers
    PZView* view = nullptr;                                         // the active viewport's view
    PZYarroDatabaseManager* manager = nullptr;
    PZYarroDatabaseManager* renewed = nullptr;   // what RenewDatabaseManager answers
    CommandSession* session = nullptr;
    bool mainWindow = false;
    bool messageWindow = false;
    bool messageOutput = true;
    std::vector<std::string> calls;
    std::vector<std::string> errors;   // lines of the message window (messageWindow on)
    std::vector<std::string> infos;
    std::vector<std::string> boxes;

private:
    PZYarroShellLink* m_previous = nullptr;
};
