// The document of the program: the owner of the open state, the results database manager (with
// the display state of the four viewports) and the command session through which every command
// runs. The framework never saves or loads it. It handles File Open (one or two results files
// chosen in the Open dialog, handed to the open command) and keeps its views.
//
// Cost: the database manager's; the view list has four entries.
#pragma once

#include "API/core/PZOString.h"

#include <QStringList>

#include <memory>
#include <vector>

class CommandSession;
class PersistentSettings;
class PZRecentFileList;
class PZResultCaseView;
class PZResultTreeView;
class PZYarroDatabaseManager;
class QWidget;
class View;

class Doc
{
public:
    // The settings store carries the view settings over a renewal of the database manager.
    explicit Doc(PersistentSettings* settings);
    ~Doc();   // the database manager (its database closed), then the command session
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;

    // The manager, then the bound command session; false when either cannot be made.
    bool OnNewDocument();
    // A new, empty database manager; the view settings travel through the settings store.
    PZYarroDatabaseManager* RenewDatabaseManager();
    PZYarroDatabaseManager* GetDatabaseManager() const { return m_manager; }
    CommandSession* GetCommandSession() const { return m_session.get(); }

    void AddView(View* view);
    void RemoveView(View* view);
    // Where a successful File Open adds its primary file (not owned; null: nowhere).
    void SetRecentFileList(PZRecentFileList* list) { m_recentFiles = list; }
    const std::vector<View*>& GetViews() const { return m_views; }
    // Every view but the sender updates (null: every view): the viewport views, then the result
    // case view, then the result tree view (which keeps its selection through the case view's).
    void UpdateAllViews(QWidget* sender);
    // The database window's two result views (null: none), updated with the viewport views.
    void SetResultViews(PZResultCaseView* caseView, PZResultTreeView* treeView);
    // The views the result selections work through; null before the database window exists.
    PZResultCaseView* GetResultCaseView() const { return m_caseView; }
    PZResultTreeView* GetResultTreeView() const { return m_treeView; }
    // Adds the viewports' graph areas to the library's plot manager (each once).
    void RegisterViewportPlots();
    void OnViewResized(View*) {}

    // File Open: the Open dialog owned by the window, then OpenChosenFiles.
    void OnFileOpen(QWidget* owner);
    // The dialog's chosen paths: blanks trimmed, empty ones skipped; none tells the status bar
    // "No file specified...", more than two shows "Too many files specified..."; else the open
    // command runs on the primary (and the secondary). Returns the open command's result, or -1
    // when nothing was opened.
    int OpenChosenFiles(const QStringList& paths, QWidget* owner);
    // Swaps the pair when only the primary's name is a global-response file name.
    static void OrderOpenFiles(PZString& primary, PZString& secondary);
    // The last "G" (else the last "g") of the file name, then one number before the last ".".
    static bool IsGlobalResponseFile(const PZString& path);

private:
    PersistentSettings* m_settings;
    PZYarroDatabaseManager* m_manager = nullptr;
    std::unique_ptr<CommandSession> m_session;
    std::vector<View*> m_views;
    PZRecentFileList* m_recentFiles = nullptr;
    PZResultCaseView* m_caseView = nullptr;
    PZResultTreeView* m_treeView = nullptr;
    bool m_dialogShown = false;
};
