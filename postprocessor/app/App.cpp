#include "API/core/PZOTrace.h"
#include "postprocessor/app/App.h"

#include "postprocessor/app/Doc.h"
#include "postprocessor/app/DrawInterruption.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"
#include "postprocessor/app/ViewInteraction.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/ReporterLink.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZEvaluationDialog.h"
#include "postprocessor/dialogs/PZGraphConstructionDialog.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/view/PZOViewManager.h"
#include "API/files/PZOPath.h"
#include "postprocessor/dialogs/PZStandardDialogs.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/widgets/PZDatabaseWindow.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/widgets/PZResultTreeView.h"
#include "postprocessor/shell/PZYarroCmdLine.h"
#include "postprocessor/widgets/PZYarroCommandAndMessageWindow.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "postprocessor/commands/PersistentSettings.h"
#include "API/view/PZOImageExport.h"
#include "platform/process/EndingSignals.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

App* g_app = nullptr;

// The library's clipboard copies arrive as packed DIBs: a file header in front makes them a BMP
// file that Qt reads.
bool PutDibOnClipboard(const PZubyte* packed, size_t size, void*)
{
    if (!packed || size < 40)
        return false;
    auto read32 = [packed](size_t at) {
        return uint32_t(packed[at]) | uint32_t(packed[at + 1]) << 8 | uint32_t(packed[at + 2]) << 16 |
               uint32_t(packed[at + 3]) << 24;
    };
    const uint32_t headerSize = read32(0);
    const unsigned bitCount = unsigned(packed[14]) | unsigned(packed[15]) << 8;
    uint32_t colours = read32(32);
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    const uint64_t offset = 14ull + headerSize + 4ull * colours;
    if (headerSize < 40 || offset > 14ull + size)
        return false;
    QByteArray file(14, '\0');
    const uint32_t fileSize = uint32_t(14 + size);
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < 4; ++i)
    {
        file[2 + i] = char(fileSize >> (8 * i));
        file[10 + i] = char(uint32_t(offset) >> (8 * i));
    }
    file.append(reinterpret_cast<const char*>(packed), qsizetype(size));
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return false;
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

// Without a display, and in batch runs, Qt runs on its off-screen platform unless the
// environment names another. True when the choice was ours: the variable is then taken back
// once the toolkit has read it, so that a viewer started from here opens its window on the
// user's display.
bool ChooseQtPlatform(const PZYarroCmdLine& commandLine)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDisplay = (!display || !*display) && (!wayland || !*wayland);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!(commandLine.forcedExit || noDisplay) || (platform && *platform))
        return false;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

QtMessageHandler g_qtHandler = nullptr;

// The off-screen platform's notes on the window calls it has no use for ("This plugin does not
// support raise()", window-manager hints) and a missing runtime folder say nothing to a user of a
// batch run; every other message of the toolkit is passed on.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg &&
        (message.startsWith("This plugin does not support") || message.contains("XDG_RUNTIME_DIR")))
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

} // namespace

// The application's side of the command language's seam.
class App::Link : public PZYarroShellLink
{
public:
    explicit Link(App& app) : m_app(app) {}

    MainFrame* Frame() const { return m_app.GetMainFrame(); }
    Doc* Document() const { return m_app.GetDocument(); }

    PZYarroCmdLine* GetCommandLineInfo() override { return m_app.GetCommandLineInfo(); }
    PZYarroDatabaseManager* RenewDatabaseManager() override { return m_app.RenewDatabaseManager(); }
    bool ResetPersistentSettings() override { return m_app.ResetPersistentSettings(); }
    PersistentSettings* GetPersistentSettings() override { return m_app.GetSettings(); }
    PZYarroDatabaseManager* GetDatabaseManager()
    {
        return Document() ? Document()->GetDatabaseManager() : nullptr;
    }
    CommandSession* GetCommandSession() override { return Document() ? Document()->GetCommandSession() : nullptr; }
    void UpdateAllViews() override
    {
        if (Document())
            Document()->UpdateAllViews(nullptr);
    }
    void UpdateAllViewsFrom(int sender) override
    {
        Doc* document = Document();
        if (!document)
            return;
        const PZYarroViewAttributes* record =
            document->GetDatabaseManager() ? document->GetDatabaseManager()->GetDisplayState().GetActiveRecord() : nullptr;
        if (sender == kPZResultCaseViewSender && document->GetResultCaseView())
        {
            document->GetResultCaseView()->RefreshControls();
            document->UpdateAllViews(document->GetResultCaseView());
        }
        else if (sender == kPZResultTreeViewSender && document->GetResultTreeView())
        {
            if (record)
                document->GetResultTreeView()->SelectItemWithKey(record->resultKey);
            document->UpdateAllViews(document->GetResultTreeView());
        }
        else
            document->UpdateAllViews(nullptr);
    }
    // The graph commands' calls back into the construction dialog the frame holds.
    void RefreshGraphConstructionDialog() override
    {
        if (PZGraphConstructionDialog* dialog = GraphConstruction())
            dialog->UpdateSelectedItems();
    }
    void RemoveGraphItems(const PZIntArray& indices) override
    {
        if (PZGraphConstructionDialog* dialog = GraphConstruction())
            dialog->RemoveItemRows(std::vector<int>(indices.GetData(), indices.GetData() + indices.GetCount()));
    }
    PZGraphConstructionDialog* GraphConstruction() const
    {
        return Frame() ? qobject_cast<PZGraphConstructionDialog*>(Frame()->GetDialog(MainFrame::Dialog::GraphConstruction))
                       : nullptr;
    }
    void RegisterViewportPlots() override
    {
        if (Document())
            Document()->RegisterViewportPlots();
    }
    bool HasMainWindow() override { return Frame() != nullptr; }
    bool HasMessageWindow() override { return Frame() && Frame()->GetCommandWindow(); }
    void AppendMessageLine(const PZString& text, PZYarroMessageKind kind) override
    {
        PZYarroCmdEditCtrl* edit = HasMessageWindow() ? Frame()->GetCommandWindow()->GetCommandEdit() : nullptr;
        if (!edit)
            return;
        switch (kind)
        {
        case PZYarroMessageKind::Command: edit->AppendCommandEcho(text); break;
        case PZYarroMessageKind::Info: edit->AppendMessage(text); break;
        case PZYarroMessageKind::Error: edit->AppendError(text); break;
        }
    }
    bool IsMessageOutputOn() override { return !Frame() || Frame()->IsMessageOutputOn(); }
    void SetMessageOutput(bool on) override
    {
        if (Frame())
            Frame()->SetMessageOutput(on);
    }
    bool IsRedrawOn() override { return !Frame() || Frame()->IsRedrawOn(); }
    void SetRedraw(bool on) override
    {
        if (Frame())
            Frame()->EnableRedraw(on);
    }
    void SetViewportLayout(int layout) override
    {
        if (Frame())
            Frame()->SetViewportLayout(layout);
    }
    void ShowDockBars(bool database, bool command) override
    {
        if (!Frame())
            return;
        Frame()->GetDatabaseWindow()->setVisible(database);
        Frame()->GetCommandWindow()->setVisible(command);
    }
    void PostClose() override
    {
        if (Frame())
            QMetaObject::invokeMethod(Frame(), "close", Qt::QueuedConnection);
    }
    void SetFocusToViewport(int position) override
    {
        if (Frame())
            Frame()->SetFocusToViewport(position);
    }
    void FocusCommandWindow() override
    {
        if (Frame())
            Frame()->FocusCommandWindow();
    }
    void ShowMessageBox(const PZString& text, const PZString& title) override
    {
        // Batch runs answer every box with its default: its text goes to the message output.
        if (!Frame() || AsksNoOne())
        {
            PZYarroShellLink::ShowMessageBox(text, title);
            return;
        }
        QMessageBox::information(Frame(), QString::fromUtf8(~(title.IsBlank() ? PZString("Yarro") : title)),
                                 QString::fromUtf8(~text));
    }
    // The dialogs' standard dialogs belong to the window that asks (a tool window or the frame).
    int AskMessageBox(const PZString& text, const PZString& caption, int buttons, int icon) override
    {
        if (!Frame() || AsksNoOne())
            return PZYarroShellLink::AskMessageBox(text, caption, buttons, icon);
        return PZStandardDialogs::MessageBox(DialogOwner(), text, caption, buttons, icon);
    }
    bool AskColour(unsigned char* rgb) override
    {
        return Frame() && !AsksNoOne() && PZStandardDialogs::Colour(DialogOwner(), rgb);
    }
    // The film's compressor and the question after a compressor failed, owned by the main window;
    // batch runs take the defaults (uncompressed frames, No).
    int AskAviCompression() override
    {
        return Frame() && !AsksNoOne() ? PZStandardDialogs::AviCompression(Frame()) : 0;
    }
    bool AskYesNo(const PZString& text) override
    {
        if (!Frame() || AsksNoOne())
            return false;
        return PZStandardDialogs::MessageBox(Frame(), text, PZString("Yarro"), kPZBoxYesNo, kPZIconQuestion) ==
               kPZAnswerYes;
    }
    PZString AskFileName(bool save, const PZString& title, const PZString& filter, const PZString& initialName,
                         int& filterIndex, bool mustExist) override
    {
        if (!Frame() || AsksNoOne())
            return PZString("");
        return PZStandardDialogs::FileName(DialogOwner(), save, title, filter, initialName, filterIndex, mustExist);
    }
    PZString AskOpenFileName(const PZString& title, const PZString& filter, const PZString& folder) override
    {
        return ChoosePath(title, filter, folder, false);
    }
    PZString AskSaveFileName(const PZString& title, const PZString& filter, const PZString& folder) override
    {
        return ChoosePath(title, filter, folder, true);
    }
    bool GetVisibleViewsSize(int& width, int& height) override
    {
        if (!Frame())
            return false;
        Frame()->GetVisibleViewsImageSize(1, width, height);
        return true;
    }
    void CloseModelessDialogs() override
    {
        if (Frame())
            Frame()->CloseModelessDialogs();
    }
    bool ShowModelListing(const PZString& kind) override { return Frame() && Frame()->ShowModelListing(kind); }
    bool ShowResultListing(bool coordinates, bool components, bool resultCases) override
    {
        return Frame() && Frame()->ShowResultListing(coordinates, components, resultCases);
    }
    bool ShowTabulatedResultCase(int modelId, int caseIndex) override
    {
        return Frame() && Frame()->ShowTabulatedResultCase(modelId, caseIndex);
    }
    PZReporterClientInterfaceBase* GetReporterInterface() override
    {
        return Frame() ? Frame()->GetReporterInterface() : nullptr;
    }
    // The main window's setting; the built-in one before the window exists.
    UnitConversion* GetUnitSettings() override
    {
        return Frame() ? Frame()->GetUnitConversion() : PZYarroShellLink::GetUnitSettings();
    }
    PZView* GetPaneView(int pane) override
    {
        View* view = Frame() ? Frame()->GetPaneView(pane) : nullptr;
        return view ? view->GetLibraryView() : nullptr;
    }
    bool DisplaySets(int position, const PZIntArray& setIds) override
    {
        View* view = ViewAt(position);
        return view && view->DisplaySets(setIds);
    }
    bool LeaveSetDisplay(int position) override
    {
        View* view = ViewAt(position);
        PZIntArray none;
        none.AddGrow(-1);
        return view && view->DisplaySets(none, false);
    }
    void EnableOverlayCallback(int position, bool on) override
    {
        if (View* view = ViewAt(position))
            view->EnableOverlayCallback(on);
    }
    bool HasViewport(int position) override { return ViewAt(position) != nullptr; }
    bool PrintViewport(int position) override { return Frame() && Frame()->PrintView(ViewAt(position)); }
    PZView* GetViewportView(int position) override
    {
        View* view = ViewAt(position);
        return view ? view->GetLibraryView() : nullptr;
    }
    // The viewport window's graph area, its settings and the nodes labelled for its curves.
    PZPlot* GetViewportPlot(int position) override
    {
        View* view = ViewAt(position);
        return view ? view->GetGraphArea() : nullptr;
    }
    void ApplyGraphSettings(int position) override
    {
        if (View* view = ViewAt(position))
            view->ApplyGraphSettings();
    }
    void ClearOccurrenceNodes(int position) override
    {
        if (View* view = ViewAt(position))
            view->ClearGraphMarkers();
    }
    void AddOccurrenceNode(int position, const PZYarroGraphItem& item) override
    {
        if (View* view = ViewAt(position))
            view->AddGraphMarker(item);
    }
    void InvalidateViewport(int position) override
    {
        if (View* view = ViewAt(position))
            view->update();
    }
    void RefreshViewport(int position) override
    {
        View* view = ViewAt(position);
        if (!view)
            return;
        view->Refresh();
        // The database window follows the viewport's lists: its sets rebuilt, its model selected.
        if (Frame() && Frame()->GetDatabaseContent())
        {
            Frame()->GetDatabaseContent()->RefreshSets();
            Frame()->GetDatabaseContent()->FillModelTree();
        }
    }
    void RefreshDatabaseWindow() override
    {
        if (Frame() && Frame()->GetDatabaseContent())
            Frame()->GetDatabaseContent()->RefreshModelsAndSets();
    }
    void RefreshSetList() override
    {
        if (Frame() && Frame()->GetDatabaseContent())
            Frame()->GetDatabaseContent()->RefreshSets();
    }
    void OpenDatabaseWindowBar(int bar) override
    {
        if (Frame() && Frame()->GetDatabaseContent())
            Frame()->GetDatabaseContent()->ShowBar(bar);
    }
    // The frame's evaluation window keeps its own rule (not while a "set" command runs), so the
    // window comes up alike whichever road selected the result.
    void ResultSelected() override
    {
        if (Frame() && IsComplexResultShown(GetDatabaseManager()))
            Frame()->ShowEvaluationDialog();
    }
    int GetSelectedResultKey() override
    {
        Doc* document = Document();
        return document && document->GetResultTreeView() ? document->GetResultTreeView()->GetSelectedKey() : -1;
    }
    void RotateEyeTo(int position, float a, float b, float c) override
    {
        if (View* view = ViewAt(position))
            view->RotateEyeTo(a, b, c);
    }
    void ResetToDefaultViewpoint(int position, bool keepZoom) override
    {
        if (View* view = ViewAt(position))
            view->ResetToDefaultViewpoint(keepZoom);
    }
    void RotateEye(int position, int axis, float angle) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().RotateEye(angle, axis);
    }
    void IsometricView(int position, bool x, bool y, bool z) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().IsometricView(x, y, z);
    }
    void PanEye(int position, float dx, float dy) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().PanEye(dx, dy);
    }
    void PanToCenter(int position) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().PanToCenter();
    }
    void ZoomIn(int position, float factor) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().ZoomIn(factor);
    }
    void ZoomOut(int position, float factor) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().ZoomOut(factor);
    }
    void ZoomTo(int position, float factor) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().ZoomTo(factor);
    }
    void FrameModel(int position) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().FrameModel();
    }
    void StoreDefaultEye(int position, const float* direction) override
    {
        if (View* view = ViewAt(position))
            view->GetInteraction().StoreDefaultEye(direction);
    }
    void PushStatusText(const PZString& text) override { ::PushStatusText(text); }
    void PopStatusText() override { ::PopStatusText(); }
    void SetWaitCursor(bool on) override { on ? WaitCursorOn() : WaitCursorOff(); }

private:
    // A batch run has no one to answer, nor has a session that a signal ends (its boxes would
    // hold the end that a logout or a shutdown waits for).
    bool AsksNoOne() const
    {
        return (m_app.GetCommandLineInfo() && m_app.GetCommandLineInfo()->forcedExit) ||
               hesko::process::GetEndingSignal() != 0;
    }
    QWidget* DialogOwner() const
    {
        QWidget* active = QApplication::activeWindow();
        return active ? active : Frame();
    }
    View* ViewAt(int position) const { return Frame() ? Frame()->GetViewForViewport(position) : nullptr; }
    PZString ChoosePath(const PZString& title, const PZString& filter, const PZString& folder, bool save)
    {
        if (!Frame() || AsksNoOne())
            return PZString("");
        const QStringList filters = PZStandardDialogs::ConvertFilter(filter);
        const QString caption = QString::fromUtf8(~title), start = QString::fromUtf8(~folder);
        const QString chosen = save ? QFileDialog::getSaveFileName(Frame(), caption, start, filters.join(";;"))
                                    : QFileDialog::getOpenFileName(Frame(), caption, start, filters.join(";;"));
        return PZString(chosen.toUtf8().constData());
    }

    App& m_app;
};

App::App() { g_app = this; }

App::~App()
{
    if (m_started)
        ExitInstance();
    if (g_app == this)
        g_app = nullptr;
}

App* App::GetInstance() { return g_app; }

bool App::InitInstance(int argc, char** argv)
{
    m_started = true;
    struct StartingScope
    {
        bool& flag;
        explicit StartingScope(bool& flag) : flag(flag) { flag = true; }
        ~StartingScope() { flag = false; }
    } starting(m_starting);
    m_commandLine = std::make_unique<PZYarroCmdLine>();
    m_settings = std::make_unique<PersistentSettings>(GetRegistryKeyPath());
    // Every argument is the program's: the toolkit is given the program name only.
    m_commandLine->ParseCommandLine(argc, argv);
    // Asked for the usage, or given a switch it does not know: answered before any window or
    // display is touched, as programs on Linux do (status 2 for a refused command line).
    if (m_commandLine->helpAsked || !m_commandLine->unknownSwitch.IsEmpty())
    {
        const bool refused = !m_commandLine->unknownSwitch.IsEmpty();
        if (refused)
            std::fprintf(stderr, "yarro: unknown option '%s'\n", ~m_commandLine->unknownSwitch);
        std::fputs(PZYarroCmdLine::GetUsageText(), refused ? stderr : stdout);
        m_exitCode = refused ? 2 : 0;
        return false;
    }
    if (m_commandLine->threadsGiven && !PZAPISetNumThreads(m_commandLine->threads))
    {
        std::fprintf(stderr, "yarro: the option '-threads' needs a whole number of 1 or more, as -threads=4\n");
        std::fputs(PZYarroCmdLine::GetUsageText(), stderr);
        m_exitCode = 2;
        return false;
    }
    const bool platformChosen = ChooseQtPlatform(*m_commandLine);
    g_qtHandler = qInstallMessageHandler(&FilterQtMessages);
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    m_application = std::make_unique<QApplication>(qtArgc, qtArgv);
    if (platformChosen)
        unsetenv("QT_QPA_PLATFORM");
    // A signal that asks the session to end is seen by the message loop through its pipe; the
    // command files of the start-up look at it between their lines.
    if (hesko::process::GetEndingSignalPipe() >= 0)
    {
        m_endingSignals =
            std::make_unique<QSocketNotifier>(hesko::process::GetEndingSignalPipe(), QSocketNotifier::Read);
        QObject::connect(m_endingSignals.get(), &QSocketNotifier::activated, m_application.get(),
                         [this] { EndOnSignal(); });
    }

    // The library's error records name its functions and sources: they go to the trace file,
    // while the user reads what was wrong in the program's own messages.
    PZSetErrorTraceToConsole(false);
    m_libraryUp = PZAPIInitTrovikAPI() != nullptr;
    if (!m_libraryUp)
    {
        std::fprintf(stderr, "Yarro: the visualisation library could not be initialised.\n");
        m_exitCode = 1;
        return false;
    }
    m_recentFiles = std::make_unique<PZRecentFileList>(9, 50);
    m_settings->ReadRecentFiles(*m_recentFiles);
    m_link = std::make_unique<Link>(*this);
    RegisterShellLink(m_link.get());
    PZSetClipboardSink(&PutDibOnClipboard, nullptr);

    m_document = std::make_unique<Doc>(m_settings.get());
    m_document->SetRecentFileList(m_recentFiles.get());
    if (!m_document->OnNewDocument())
    {
        m_exitCode = 1;
        return false;
    }
    m_frame = std::make_unique<MainFrame>(m_document.get(), m_settings.get());
    if (!m_frame->Create(m_commandLine->pixelFormatGiven ? m_commandLine->pixelFormat : -1,
                         m_commandLine->softwareRendering))
    {
        std::fprintf(stderr, "Yarro: the viewport windows could not be created.\n");
        m_exitCode = 1;
        return false;
    }
    m_frame->GetCommandWindow()->GetCommandEdit()->SetMirrorToStandardStreams(true);
    // Long draws stop on the user's input; a batch run has none to wait for.
    if (!m_commandLine->forcedExit)
        m_drawInterruption = std::make_unique<DrawInterruption>(PZAPIGetViewManager());

    PZYarroDisplayState* state = &m_document->GetDatabaseManager()->GetDisplayState();
    m_settings->Read(state);
    m_settings->ApplyTo(state);
    PZAPISetMessageWindow(m_frame.get());
    m_frame->show();
    const PZString title = PZString("Hadra Yarro ") + FormatVersionText();
    m_frame->setWindowTitle(QString::fromUtf8(~title));
    PZAPISetApplicationName(title);
    PZYarroHiftoolAccess::CheckHiftoolVersion();

    CommandSession* session = m_document->GetCommandSession();
    PZString journal = m_commandLine->logFile;
    if (!m_commandLine->logGiven)
    {
        PZString folder;
        PZGetCurrentFolder(folder);
        journal = MakeJournalFileName(PZCombinePath(folder, PZString("yarro.jnl")), PZString("jnl"));
    }
    session->file.LogStart(journal);
    int commandFileResult = 0;
    if (m_commandLine->commandFileGiven)
        commandFileResult = session->file.Source(m_commandLine->commandFile);
    if (m_commandLine->forcedExit)
    {
        // The database closes before the run's status is known: sets that cannot be stored
        // fail the run, as a failed write of a command does.
        const int endResult = session->file.EndBatchRun();
        session->file.LogStop();
        m_exitCode = commandFileResult != 0 || endResult != 0 ? 1 : 0;
        return false;
    }
    if (!m_commandLine->fileName.IsBlank() && hesko::process::GetEndingSignal() == 0)
        session->file.OpenByExtension(m_commandLine->fileName);
    return true;
}

int App::Run()
{
    m_exitCode = m_application ? m_application->exec() : m_exitCode;
    return m_exitCode;
}

int App::ExitInstance()
{
    m_started = false;
    // The views hold library views: the window and the document go before the library.
    PZAPISetMessageWindow(nullptr);
    m_endingSignals.reset();
    m_drawInterruption.reset();
    m_frame.reset();
    m_document.reset();
    PZSetClipboardSink(nullptr, nullptr);
    if (m_link)
        RegisterShellLink(nullptr);
    m_link.reset();
    if (m_libraryUp)
        PZAPIExitTrovikAPI();
    m_libraryUp = false;
    // A batch run writes no settings; a start-up that failed before the list existed neither.
    if (m_settings && m_recentFiles && !(m_commandLine && m_commandLine->forcedExit) &&
        !m_settings->WriteRecentFiles(*m_recentFiles))
        std::fprintf(stderr, "Yarro: the recent-file list could not be saved to %s\n", ~PersistentSettings::GetFilePath());
    m_commandLine.reset();
    m_settings.reset();
    m_recentFiles.reset();
    m_application.reset();
    return m_exitCode;
}

void App::EndOnSignal()
{
    hesko::process::DrainEndingSignalPipe();
    const int signal = hesko::process::GetEndingSignal();
    // A batch run stops between the lines of its command file and ends as it always ends.
    if (signal == 0 || m_ending || (m_commandLine && m_commandLine->forcedExit))
        return;
    if (!m_frame)
    {
        QCoreApplication::quit();
        return;
    }
    // A dialog waiting for its answer would hold the end: it is cancelled, then asked again.
    if (QWidget* modal = QApplication::activeModalWidget())
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(50, m_frame.get(), [this] { EndOnSignal(); });
        return;
    }
    m_ending = true;
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->ShowInfo(
            PZString(hesko::process::EndingSignalName(signal)) + " received: the session ends as File > Exit ends it.",
            true);
    // The close of File > Exit: settings written, the database closed with its sets stored; the
    // journal closes with the document. The frame puts the close off while a command runs.
    m_frame->close();
}

PZYarroDatabaseManager* App::RenewDatabaseManager()
{
    if (!m_frame)
        return nullptr;
    View* view = m_frame->GetViewForViewport(0);
    Doc* document = view ? view->GetDocument() : nullptr;
    return document ? document->RenewDatabaseManager() : nullptr;
}

bool App::ResetPersistentSettings()
{
    PZYarroDatabaseManager* manager = m_document ? m_document->GetDatabaseManager() : nullptr;
    return m_settings && m_settings->ResetToDefaults(manager ? &manager->GetDisplayState() : nullptr);
}

void App::AddToRecentFileList(const PZString& path)
{
    if (m_recentFiles)
        m_recentFiles->Add(path);
}

bool App::OpenRecentFile(int index)
{
    if (!m_recentFiles || index < 0 || index >= m_recentFiles->GetCount() || !m_document ||
        !m_document->GetCommandSession())
        return false;
    m_document->GetCommandSession()->file.OpenByExtension(m_recentFiles->GetAt(index));
    return true;
}

void App::GetAboutTexts(PZString& program, PZString& library, PZString& hiftool, PZString& expected)
{
    program = PZString("Yarro version ") + FormatVersionText();
    int major = 0, minor = 0, build = 0;
    PZAPIGetVersion(&major, &minor, nullptr, &build);
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d%s-%02d", major, minor, ~PZAPIGetVersionSuffix(), build);
    library = PZString(text);
    hiftool = PZYarroHiftoolAccess::GetHiftoolVersionText();
    expected = PZString("(Expected at least ") + PZYarroHiftoolAccess::GetRequiredHiftoolVersionText() + ")";
}

void App::ShowAbout()
{
    PZString program, library, hiftool, expected;
    GetAboutTexts(program, library, hiftool, expected);
    QMessageBox::about(m_frame.get(), QStringLiteral("About Hadra Yarro"),
                       QString::fromUtf8(~program) + "\n\nTrovik API version: " + QString::fromUtf8(~library) +
                           "\nHiftool version: " + QString::fromUtf8(~hiftool) + " " + QString::fromUtf8(~expected));
}
