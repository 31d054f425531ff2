// The program: owns the toolkit's application object, the command-line record, the settings
// store, the recent-file list, the document and the main window, and runs the start-up and the
// shut-down in their order. The shell link through which the commands reach the document, the
// main window and the views is the application's (registered from start-up to shut-down).
//
// A batch run (-forced-exit) shows the window on Qt's off-screen platform, runs the command
// file, closes the journal and ends without the message loop, writing no settings; its exit
// status is 1 when the command file could not be run or one of its commands failed.
//
// A signal that asks the program to end (SIGTERM, SIGHUP, SIGINT) ends a window session through
// the close of File > Exit; a batch run stops its command file before the next line and ends as
// it always ends. main then ends by the signal itself.
//
// Cost: the document's and the window's; nothing of its own beyond the three small records.
#pragma once

#include "API/core/PZOString.h"

#include <memory>

class Doc;
class DrawInterruption;
class MainFrame;
class PersistentSettings;
class PZRecentFileList;
class QApplication;
class QSocketNotifier;
struct PZYarroCmdLine;

class App
{
public:
    App();
    ~App();   // ExitInstance when the start-up ran
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up from the program's arguments. False: the program ends with GetExitCode (a batch
    // run, or a start-up that failed).
    bool InitInstance(int argc, char** argv);
    // The message loop; its code.
    int Run();
    // Frees the window, the document, the library and the three records, in that order.
    int ExitInstance();
    int GetExitCode() const { return m_exitCode; }
    // True while InitInstance runs.
    bool IsStarting() const { return m_starting; }

    PZYarroCmdLine* GetCommandLineInfo() const { return m_commandLine.get(); }
    PersistentSettings* GetSettings() const { return m_settings.get(); }
    PZRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    Doc* GetDocument() const { return m_document.get(); }
    MainFrame* GetMainFrame() const { return m_frame.get(); }
    // A new database manager for the document of viewport-order position 0; null without one.
    class PZYarroDatabaseManager* RenewDatabaseManager();
    bool ResetPersistentSettings();
    void AddToRecentFileList(const PZString& path);
    // Opens entry n (0 first) of the recent-file list through the open command.
    bool OpenRecentFile(int index);
    // The About box's texts: program version, library version, interface-file library version
    // and the lowest it expects.
    static void GetAboutTexts(PZString& program, PZString& library, PZString& hiftool, PZString& expected);
    void ShowAbout();

    static App* GetInstance();

private:
    // A signal asked the session to end (EndingSignals.h): ends it as File > Exit does, once
    // any modal dialog is cancelled.
    void EndOnSignal();

    class Link;
    std::unique_ptr<PZYarroCmdLine> m_commandLine;
    std::unique_ptr<PersistentSettings> m_settings;
    std::unique_ptr<PZRecentFileList> m_recentFiles;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<Doc> m_document;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<DrawInterruption> m_drawInterruption;
    std::unique_ptr<QSocketNotifier> m_endingSignals;
    bool m_ending = false;
    bool m_libraryUp = false;
    bool m_started = false;
    bool m_starting = false;
    int m_exitCode = 0;
};
