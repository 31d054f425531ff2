// A shell link for tests of the command language: no main window, no message window (so the
// built-in message rules write to standard error and output) unless a test says otherwise; it
// records each forwarded call by name, each message line and message box, and holds its own
// command-line record. CreateViews gives it the library views 1 to 4 of the viewports, each on
// an off-screen EGL p-buffer (the library instance must outlive the link). Registered for its
// lifetime.
#pragma once

#include "postprocessor/commands/PZYarroShellLink.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "postprocessor/shell/PZYarroCmdLine.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class YarroHeadlessLink : public PZYarroShellLink
{
public:
    YarroHeadlessLink() { m_previous = RegisterShellLink(this); }
    ~YarroHeadlessLink() override
    {
        for (PZView* view : m_views)
            if (view)
                delete view->SetRenderContext(nullptr);
        RegisterShellLink(m_previous);
    }

    // Views 1 to 4 in the library's view manager, viewport-order position n showing view n + 1;
    // false without a view manager or an off-screen context.
    bool CreateViews(int width = 64, int height = 48)
    {
        PZViewManager* views = PZAPIGetViewManager();
        if (!views)
            return false;
        for (int id = 1; id <= 4; ++id)
        {
            auto* context = new PZRenderContextWin;
            if (!context->CreatePBuffer(nullptr, nullptr, width, height))
            {
                delete context;
                return false;
            }
            auto* view = new PZView(id);
            if (views->AddView(view) < 0)
            {
                delete view;
                delete context;
                return false;
            }
            view->SetRenderContext(context);
            view->SetViewport(0, 0, width, height);
            m_views[id - 1] = view;
        }
        mainWindow = true;
        return true;
    }

    PZYarroCmdLine* GetCommandLineInfo() override { return &commandLine; }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        const auto found = stateObjects.find({stateID, modelID});
        return found != stateObjects.end() ? found->second : nullptr;
    }
    PZView* GetViewportView(int position) override
    {
        if (view)
            return position == 0 ? view : nullptr;
        return position >= 0 && position < 4 ? m_views[position] : nullptr;
    }
    PZYarroDatabaseManager* RenewDatabaseManager() override
    {
        Record("RenewDatabaseManager");
        manager = renewed;
        return renewed;
    }
    bool ResetPersistentSettings() override
    {
        Record("ResetPersistentSettings");
        return settingsSaved;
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
    bool HasViewport(int position) override
    {
        return mainWindow && (position == 0 || (position > 0 && position < 4 && m_views[position]));
    }
    void InvalidateViewport(int position) override { Record("InvalidateViewport " + std::to_string(position)); }
    void RefreshViewport(int position) override { Record("RefreshViewport " + std::to_string(position)); }
    void PushStatusText(const PZString& text) override { Record(std::string("PushStatusText ") + ~text); }
    void PopStatusText() override { Record("PopStatusText"); }
    void SetWaitCursor(bool on) override { Record(on ? "WaitCursor on" : "WaitCursor off"); }
    void RefreshDatabaseWindow() override { Record("RefreshDatabaseWindow"); }
    void OpenDatabaseWindowBar(int bar) override { Record("OpenDatabaseWindowBar " + std::to_string(bar)); }
    void SetViewportLayout(int layout) override { Record("SetViewportLayout " + std::to_string(layout)); }
    void SetFocusToViewport(int position) override { Record("SetFocusToViewport " + std::to_string(position)); }
    void FocusCommandWindow() override { Record("FocusCommandWindow"); }

    PZReporterClientInterfaceBase* GetReporterInterface() override { return reporter; }

    void Record(const std::string& call) { calls.push_back(call); }

    PZYarroCmdLine commandLine;
    std::map<std::pair<int, int>, PZDataFEMModel*> stateObjects;   // (state, model) answers
    PZView* view = nullptr;                                         // the active viewport's view
    PZYarroDatabaseManager* manager = nullptr;
    PZYarroDatabaseManager* renewed = nullptr;   // what RenewDatabaseManager answers
    PZReporterClientInterfaceBase* reporter = nullptr;  // the report builder's link
    CommandSession* session = nullptr;
    bool mainWindow = false;
    bool messageWindow = false;
    bool settingsSaved = true;   // what ResetPersistentSettings answers
    bool messageOutput = true;
    std::vector<std::string> calls;
    std::vector<std::string> errors;   // lines of the message window (messageWindow on)
    std::vector<std::string> infos;
    std::vector<std::string> boxes;

private:
    PZYarroShellLink* m_previous = nullptr;
    PZView* m_views[4] = {};
};
