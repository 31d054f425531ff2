// YarroViewer: reads the command line, starts the library and the main window, then runs
// interactively, associates the file types, prints the help, or renders one snapshot image of a
// file and ends. Runs that show no window need no display: they start on Qt's off-screen platform
// and answer every box with its default on standard error.
#include "viewer/app/LVApplication.h"
#include "viewer/app/LVCommandLine.h"
#include "viewer/app/LVSnapshotInfo.h"
#include "viewer/app/LVTranslation.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVDialogInteraction.h"
#include "viewer/panels/LVPreferencesDialog.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/platform/PZQ3DMouseHandler.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVViewports.h"
#include "viewer/views/LVWindowsVistaStyle.h"

#include "API/core/PZOError.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOParallel.h"
#include "API/core/PZOTrace.h"

#include "platform/gl/EglDevice.h"
#include "platform/process/WriteSignals.h"

#include <QFileInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt's window-system platforms abort the process when they find no display: a run that needs a
// window says why and ends instead.
bool displayMissing()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return false;
    return !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

// Runs without a window draw on Qt's off-screen platform, which remarks on every window call it
// has no use for ("This plugin does not support raise()"); those remarks say nothing to the user
// and would bury the run's own lines. Everything else goes on as Qt would print it.
void quietOffscreenRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

// The batch answers of a snapshot run, counting the boxes told: a failure the open or the case
// assignment has already told with its reason (a damaged entry, a case that could not be read, a
// password nobody gives) is not told again by what follows from it ("No cases available.").
class SnapshotInteraction : public LVBatchInteraction
{
public:
    bool askPassword(const QString& title, const QString& label, QString& password) override
    {
        ++told;
        return LVBatchInteraction::askPassword(title, label, password);
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        ++told;
        return LVBatchInteraction::askYesNo(title, text);
    }
    void showError(Icon icon, const LVErrorTexts& texts) override
    {
        ++told;
        LVBatchInteraction::showError(icon, texts);
    }
    int told = 0;
};

int runSnapshot(LVMainWindow& window, const PZString& file, LVSnapshotInfo& snapshot)
{
    if (file.IsEmpty())
    {
        std::fputs("No PZF or PZFx file given for the snapshot.\n", stderr);
        return 1;
    }
    SnapshotInteraction answers;
    LVInteraction::install(&answers);
    struct Uninstall
    {
        ~Uninstall() { LVInteraction::install(nullptr); }
    } uninstall;
    // The open road of a delayed open, taken at once: the rendering follows its end, and no
    // timer is left to open the file a second time.
    window.setCurrentFileName(file);
    window.slotDoOpenFile();
    const LVApplication* application = LVApplication::instance();
    if (answers.told > 0 && (!application || application->caseInfos().empty()))
        return 1;
    const int toldBefore = answers.told;
    window.viewports()->setLayout(1, true);
    const LVSnapshotInfo::CaseAssignment assign = [](PZQAPIViewWidget* widget, int caseID,
                                                     int databaseID) -> PZView* {
        auto* viewWidget = dynamic_cast<LVAPIViewWidget*>(widget);
        if (!viewWidget)
            return nullptr;
        viewWidget->assignCase(caseID, databaseID, false);
        return viewWidget->GetView();
    };
    if (snapshot.Export(window.viewports()->viewWidget(0), assign))
        return 0;
    if (answers.told > toldBefore)
        return 1;
    // The reasons, outermost first, once each; the source locations and the codes' general
    // names are of no use to the user.
    PZError error;
    snapshot.GetError(error, true);
    bool printed = false;
    for (const PZError* record = &error; record; record = record->GetCause())
        if (!record->GetMessage().IsBlank())
        {
            std::fprintf(stderr, "%s\n", ~record->GetMessage());
            printed = true;
        }
    if (!printed)
        std::fprintf(stderr, "%s\n", ~error.GetText(false, 0));
    return 1;
}

int run(int& argc, char** argv)
{
    LVApplication application(argc, argv);
    QApplication::setStyle(new LVWindowsVistaStyle);

    bool software = false, associate = false, associateAndQuit = false, help = false, snapshot = false;
    PZString file, language;
    LVSnapshotInfo snapshotInfo;
    QString problem;
    int threads = 0;
    parseCommandLine(QCoreApplication::arguments(), software, file, associate, associateAndQuit, help, snapshot,
                     snapshotInfo, language, &problem, &threads);
    if (threads > 0)
        PZAPISetNumThreads(threads);
    if (!problem.isEmpty())
    {
        // A command line that cannot be what was meant is refused, not half followed.
        std::fprintf(stderr, "%s: %s\n", QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8().constData(),
                     problem.toUtf8().constData());
        printCommandLineHelp(stderr);
        return 1;
    }
    if (help)
    {
        printCommandLineHelp();
        waitForEnterOnTerminal();
        // Asked-for help is a success; with a snapshot as well, the snapshot still runs.
        if (!snapshot)
            return 0;
    }

    QTranslator translator;
    loadTranslator(&application, &translator, language);
    PZSetErrorReporting(false);
    // The library's error records name its functions and sources: they go to the trace file,
    // while the user reads what was wrong in the viewer's own boxes and lines.
    PZSetErrorTraceToConsole(false);

    if (!startViewer(application))
        return 1;

    int exitCode = 1;
    {
        LVMainWindow window(software, nullptr, Qt::Window);
        application.setMainWindow(&window);
        window.setup();

        const bool quits = associateAndQuit || help;
        if (quits || snapshot)
            window.keepUserSettings();
        LVDialogInteraction dialogs;
        if (!quits && !snapshot)
            LVInteraction::install(&dialogs);
        bool associated = true;
        if (associate || associateAndQuit)
        {
            QString failure;
            associated = associateFileTypes(&failure);
            if (!associated)
                std::fprintf(stderr, "Could not associate PZF(x) files with this program: %s\n",
                             failure.toUtf8().constData());
        }
        if (snapshot)
        {
            exitCode = runSnapshot(window, file, snapshotInfo);
        }
        else if (associateAndQuit)
        {
            exitCode = associated ? 0 : 1;
        }
        else if (!quits)
        {
            window.show();
            if (PZQ3DMouseHandler* mouse = application.mouseHandler())
                mouse->Connect(true);
            if (!file.IsEmpty())
                window.openFileLater(file);
            exitCode = QApplication::exec();
            if (PZQ3DMouseHandler* mouse = application.mouseHandler())
                mouse->Connect(false);
        }
        LVInteraction::install(nullptr);
        application.setMainWindow(nullptr);
    }
    application.ExitAPI();
    LVUIHintRegistry::destroy();
    // Nothing of ours runs on through the exit: the GL driver's threads end with its displays and
    // the parallel loops' workers are joined here, while their libraries are whole. Left to the
    // exit, they run on while the libraries' destructors take their state apart, and the leak
    // checker of the sanitizer build, which stops every thread after those destructors, can fall
    // over them.
    PZGLReleaseDevices();
    PZEndParallelWorkers();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    // Before the application object exists: which platform Qt is to start on.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (runShowsNoWindow(arguments))
    {
        if (!isSet("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(quietOffscreenRemarks);
    }
    else if (displayMissing())
    {
        std::fputs("yarroviewer: no display to show the window on (DISPLAY is not set); "
                   "a -snapshot run needs none.\n",
                   stderr);
        return 1;
    }
    return run(argc, argv);
}
