// The main window's file, case, panel and help commands, and the road on which files are opened
// and closed.
#include "viewer/views/LVMainWindow.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVImageExporter.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVDockPanel.h"
#include "viewer/views/LVLogoView.h"
#include "viewer/views/LVPerlaReport.h"
#include "viewer/views/LVRecentFilesList.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewports.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOTrace.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOPath.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "platform/fileio/WriteFailure.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

namespace
{
LVApplication* application()
{
    return LVApplication::instance();
}

int caseCount()
{
    return application() ? static_cast<int>(application()->caseInfos().size()) : 0;
}

QString applicationTitle()
{
    LVUIMediaHint* media = LVUIHintRegistry::instance()->mediaHint();
    return media ? media->GetApplicationTitle() : QString();
}

// The case a view shows, or -1.
int caseOfView(PZView* view)
{
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return frameSet ? frameSet->GetID() : -1;
}

// The image of the views to the clipboard, or the message of the step that failed.
void copyToClipboard(PZQRGBImage& image)
{
    QImage copy;
    if (!image.ToQImage(copy) || copy.isNull())
    {
        showCriticalMessage(QObject::tr("Could not convert image for copy to clipboard."));
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
    {
        showCriticalMessage(QObject::tr("Could not access clipboard to save image."));
        return;
    }
    clipboard->setImage(copy);
}
// The report of the open file: its configuration items and its archive's user data.
class FileReportSource : public LVPerlaReportSource
{
public:
    explicit FileReportSource(PZDataPZFxInterface& reader) : m_reader(reader) {}
    QString item(const QString& name) override
    {
        return PZQStringConvert::toQString(m_reader.GetCustomConfigurationItem(PZQStringConvert::toPZString(name)));
    }
    bool readEntry(const QString& name, QByteArray& bytes) override
    {
        PZFxAccess* archive = m_reader.GetArchive();
        int size = 0;
        PZubyte* data = archive ? archive->ReadDataRaw(PZQStringConvert::toPZString("UserData/" + name), &size) : nullptr;
        if (!data)
            return false;
        bytes = QByteArray(reinterpret_cast<const char*>(data), size);
        std::free(data);
        return true;
    }

private:
    PZDataPZFxInterface& m_reader;
};

PZDataPZFxInterface* firstPzfxReader(bool& anyDatabase)
{
    anyDatabase = false;
    PZTrovikAPIInstance* api = application() ? application()->GetAPIInstance() : nullptr;
    PZDataManager* data = api ? api->GetDataManager() : nullptr;
    if (!data || data->GetNumDatabases() < 1)
        return nullptr;
    anyDatabase = true;
    PZDatabase* database = data->GetDatabase(0);
    return database ? dynamic_cast<PZDataPZFxInterface*>(database->GetInterface()) : nullptr;
}

void showReportFailure(const QString& reason)
{
    showCriticalMessage(QObject::tr("Could not show PERLA report in browser.\n") + reason);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// File

void LVMainWindow::slotFileMenu_R()
{
    if (!m_setUp && !m_recentFiles)
        return;
    const bool noCases = caseCount() == 0;
    const bool noViews = viewportViews().empty();
    menu("menuRecentFiles")->setEnabled(m_recentFiles->hasFiles());
    action("actFileClose")->setEnabled(!noCases);
    action("actFileExportImage")->setEnabled(!noCases && !noViews);
    menu("menuCopyToClipboard")->setEnabled(!noCases && !noViews);
    // A disabled menu leaves its actions' shortcuts working: the actions go with it.
    for (const char* copy : {"actFileCopyAllViews", "actFileCopyActiveView"})
        action(copy)->setEnabled(!noCases && !noViews);
    menu("menuPerlaReport")->setEnabled(!noCases && m_hasPerlaReport);
}

QString LVMainWindow::openFileFilter()
{
    return tr("PZFx/PZF files") + QStringLiteral(" (*.[pP][zZ][fF] *.[pP][zZ][fF][xX])");
}

void LVMainWindow::slotFileOpenFile()
{
    // File names here are case-sensitive, the extensions are not: the patterns take any case
    // and the dialog shows the filter's name alone.
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open"), PZQStringConvert::toQString(LVPreferences().lastOpenDir), openFileFilter(), nullptr,
        QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty())
        return;
    slotFileClose();
    openFileLater(PZQStringConvert::toPZString(QDir::toNativeSeparators(chosen)));
}

void LVMainWindow::openFileLater(const PZString& path)
{
    m_currentFileName = path;
    QTimer::singleShot(250, this, &LVMainWindow::slotDoOpenFile);
}

void LVMainWindow::slotDoOpenFile()
{
    if (m_currentFileName.IsEmpty() || !m_setUp || !application())
        return;
    slotFileClose();
    const PZString name =
        PZQStringConvert::toPZString(QDir::toNativeSeparators(PZQStringConvert::toQString(m_currentFileName)));
    PZFxViewportConfiguration configuration;
    int8_t syncNavigation = -1;
    int8_t multiCaseAnimation = -1;
    bool opened = application()->openFile(name, configuration, syncNavigation, multiCaseAnimation);
    if (opened)
    {
        m_viewports->applyViewportConfiguration(configuration);
        // A file whose cases no view could take (each refusal was shown with its reason) is
        // refused as a whole: the window goes back to no file, not to a view asking for a case.
        bool wanted = configuration.VPCID == 0, shown = false;
        for (int i = 0; i < 4; ++i)
            wanted = wanted || configuration.AssignedCaseIDs[i] != -1;
        for (int i = 0; i < m_viewports->GetNumViewWidgets() && !shown; ++i)
            shown = m_viewports->view(i) != nullptr;
        opened = shown || !wanted;
    }

    const int cases = caseCount();
    panel(LVPanelKind::Cases)->populate();
    m_cbCases->clear();
    int longest = 0;
    for (const auto& [caseID, info] : application()->caseInfos())
    {
        m_cbCases->addItem(info.name, caseID);
        longest = std::max(longest, static_cast<int>(info.name.size()));
    }
    m_cbCases->setMinimumContentsLength(longest);
    LVPreferences().lastOpenDir = PZGetFilePath(name, true);

    if (opened)
    {
        m_recentFiles->addFile(name);
        if (cases > 1)
        {
            toolBar("tbCase")->show();
            showPanel(dock(LVPanelKind::Cases));
        }
        else
        {
            toolBar("tbCase")->hide();
        }
        slotRearrangeToolbars();
        showViewportsPage();
    }
    else
    {
        // Back to the window as it was without a file: no half-open view, and the refused file
        // neither in the title nor among the recent files.
        slotFileClose();
        m_currentFileName = PZString("");
        slotShowTip(tr("Could not load file %1").arg(PZQStringConvert::toQString(name)));
        m_recentFiles->removeFile(name);
    }
    m_lastExportImageName.clear();
    LVUIApplicationHint* features = LVUIHintRegistry::instance()->applicationHint();
    m_hasPerlaReport = features && features->HasPerlaReports() && unpackPerlaReport(PZString(""), nullptr);
    if (m_hasPerlaReport && qEnvironmentVariable("TRVLUMN_PERLA_VIEWPOINTS_PANEL_AUTOSHOW") == QLatin1String("on"))
    {
        action("actPanelPerla")->setChecked(true);
        dock(LVPanelKind::Perla)->setVisible(true);
    }
    refreshMenus(true, false, false, false, false);
    if (multiCaseAnimation == 1)
        slotSetupMultiCaseAnimationActTriggered();
    if (syncNavigation != -1)
        action("actViewSyncNavigation")->setChecked(syncNavigation == 1);
}

void LVMainWindow::slotFileClose()
{
    if (!m_setUp)
        return;
    showLogoPage();
    for (QDockWidget* each : m_docks)
        each->hide();
    panel(LVPanelKind::Perla)->exportViewpoints();
    for (LVPanelKind kind : {LVPanelKind::Cases, LVPanelKind::Settings, LVPanelKind::Selection, LVPanelKind::Results})
        panel(kind)->clear();
    panel(LVPanelKind::Perla)->clearViewpoints();
    m_cbCases->clear();
    m_viewports->removeAllViews();
    if (LVApplication* app = application())
    {
        if (PZViewManager* manager = app->viewManager())
            manager->RemoveAllFrameSetsAndPlots();
        app->resetFileData();
        if (PZViewManager* manager = app->viewManager())
            manager->SetActiveView(-1, true);
    }
    // The file menu too: its disabled actions must not answer their shortcuts either.
    refreshMenus(true, true, true, true, true);
    setWindowTitle(applicationTitle());
}

void LVMainWindow::slotFileRecentFileActivated(QAction* chosen)
{
    if (!chosen)
        return;
    slotFileClose();
    openFileLater(PZQStringConvert::toPZString(chosen->data().toString()));
}

void LVMainWindow::slotFileExit()
{
    slotFileClose();
    close();
}

void LVMainWindow::slotFilePreferences()
{
    if (hooks().runPreferences)
        hooks().runPreferences(this);
}

void LVMainWindow::slotFileExportImage()
{
    if (!hooks().runImageExport)
        return;
    QString name = m_lastExportImageName;
    if (hooks().runImageExport(m_viewports, name, this))
        m_lastExportImageName = name;
}

void LVMainWindow::slotFileCopyImageAllViews()
{
    if (!m_viewports)
        return;
    LVImageExporter exporter(m_viewports);
    PZQRGBImage image;
    const PZIntPair size(m_viewports->width(), m_viewports->height());
    if (exporter.render(&image, &size, 3) <= 0)
    {
        showCriticalMessage(tr("Could not render views to image."));
        return;
    }
    copyToClipboard(image);
}

void LVMainWindow::slotFileCopyImageActiveView()
{
    PZView* view = activeView();
    if (!view)
        return;
    LVImageExporter exporter(m_viewports);
    PZQRGBImage image;
    if (!exporter.renderView(&image, view, nullptr))
    {
        showCriticalMessage(tr("Could not render views to image."));
        return;
    }
    copyToClipboard(image);
}

// The open file's report into the folder, with the missing report's warning when a folder is given.
static LVPerlaUnpack unpackOpenFileReport(const QString& folder, QString* mainName, bool& anyDatabase)
{
    PZDataPZFxInterface* reader = firstPzfxReader(anyDatabase);
    LVPerlaUnpack result = LVPerlaUnpack::Missing;
    if (reader)
    {
        FileReportSource source(*reader);
        result = unpackPerlaReport(source, folder, mainName);
    }
    if (anyDatabase && result == LVPerlaUnpack::Missing && !folder.isEmpty())
        showWarningMessage(QObject::tr("Unable to find Perla report in file.\nPlease contact the application vendor "
                                       "if the problem persists."));
    return result;
}

bool LVMainWindow::unpackPerlaReport(const PZString& folder, PZString* mainName)
{
    bool anyDatabase = false;
    QString main;
    const LVPerlaUnpack result = unpackOpenFileReport(PZQStringConvert::toQString(folder), &main, anyDatabase);
    if (mainName)
        *mainName = PZQStringConvert::toPZString(main);
    return anyDatabase && result == LVPerlaUnpack::Written;
}

void LVMainWindow::slotFileShowPerlaReport()
{
    const QString folder = makePerlaReportFolder();
    if (folder.isEmpty())
    {
        showReportFailure(tr("Failed writing files to temporary directory."));
        return;
    }
    m_perlaReportFolders.push_back(folder);
    bool anyDatabase = false;
    QString page;
    const LVPerlaUnpack result = unpackOpenFileReport(folder, &page, anyDatabase);
    if (!anyDatabase || result == LVPerlaUnpack::Missing)
        return;
    if (result == LVPerlaUnpack::Failed)
    {
        showReportFailure(tr("Failed writing files to temporary directory."));
        return;
    }
    // Only a page is opened: whatever else the file carries is not handed to the desktop.
    if (!isReportPage(page))
    {
        showWarningMessage(tr("Unable to find Perla report in file.\nPlease contact the application vendor if the "
                              "problem persists."));
        return;
    }
    const QString url = QUrl::fromLocalFile(folder + "/" + page).toString();
    QString browser = qEnvironmentVariable("perla_browser");
    browser.remove(QLatin1Char('"'));
    if (browser.isEmpty())
    {
        if (!LVPerlaReportLauncher::current().openUrl(QUrl(url)))
            showReportFailure(tr("Environment variable 'perla_browser' undefined and\nthe shell failed to execute."));
        return;
    }
    const QString commandLine = browser + " " + url;
    PZTrace(PZQStringConvert::toPZString(commandLine));
    const int error = LVPerlaReportLauncher::current().spawn(browser.toStdString(), {"arg0", url.toStdString()});
    if (error != 0)
        showReportFailure(tr("%1 failed to execute.\nError code: %2").arg(commandLine).arg(error));
}

void LVMainWindow::slotFileExportPerlaReport()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Perla report to directory"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        exportPerlaReport(folder);
}

bool LVMainWindow::exportPerlaReport(const QString& folder)
{
    bool anyDatabase = false;
    hesko::fileio::ForgetWriteFailure();   // an export of its own: only its failure ends the message
    const LVPerlaUnpack result = unpackOpenFileReport(folder, nullptr, anyDatabase);
    if (anyDatabase && result == LVPerlaUnpack::Failed)
        showCriticalMessage(tr("Could not write every file of the Perla report to %1").arg(folder) +
                            QString::fromStdString(hesko::fileio::WriteFailureEnding(".")));
    return anyDatabase && result == LVPerlaUnpack::Written;
}

// ---------------------------------------------------------------------------------------------
// Case

void LVMainWindow::slotCaseMenu_R()
{
    if (!m_setUp && !m_cbCases)
        return;
    QAction* next = action("actCaseNext");
    QAction* previous = action("actCasePrevious");
    if (caseCount() < 2)
    {
        next->setEnabled(false);
        previous->setEnabled(false);
        m_cbCases->setEnabled(false);
        toolBar("tbCase")->hide();
        return;
    }
    PZView* view = activeView();
    if (!view)
        return;
    const int caseID = caseOfView(view);
    LVCaseInfo neighbour;
    next->setEnabled(application()->nextCaseInfo(caseID, neighbour));
    previous->setEnabled(application()->previousCaseInfo(caseID, neighbour));
    m_cbCases->setEnabled(true);
    bool found = false;
    const LVCaseInfo& info = application()->caseInfo(caseID, found);
    {
        LVSignalBlocker blocker(m_cbCases);
        m_cbCases->setCurrentIndex(found ? m_cbCases->findData(info.caseID) : -1);
    }
    toolBar("tbCase")->show();
}

void LVMainWindow::stepCase(bool forward)
{
    if (caseCount() < 2)
        return;
    auto* widget = dynamic_cast<LVAPIViewWidget*>(activeViewWidget());
    if (!widget || !widget->GetView())
        return;
    const int caseID = caseOfView(widget->GetView());
    LVCaseInfo neighbour;
    const bool found = forward ? application()->nextCaseInfo(caseID, neighbour)
                               : application()->previousCaseInfo(caseID, neighbour);
    if (found)
        widget->assignCase(neighbour.caseID, neighbour.databaseID, false);
    else
        slotCaseMenu_R();
}

void LVMainWindow::slotCaseLoadNext()
{
    stepCase(true);
}

void LVMainWindow::slotCaseLoadPrevious()
{
    stepCase(false);
}

void LVMainWindow::slotCaseActivated(int index)
{
    if (!application())
        return;
    const QVariant data = m_cbCases->itemData(index);
    if (!data.isValid())
        return;
    bool found = false;
    const LVCaseInfo& info = application()->caseInfo(data.toInt(), found);
    auto* widget = dynamic_cast<LVAPIViewWidget*>(activeViewWidget());
    if (found && widget)
        widget->assignCase(info.caseID, info.databaseID, false);
}

void LVMainWindow::slotActiveCaseChanged(PZint caseID)
{
    if (!m_setUp)
        return;
    bool found = false;
    const LVCaseInfo& info = application() ? application()->caseInfo(caseID, found) : LVCaseInfo();
    panel(LVPanelKind::Cases)->selectCase(found ? info.caseID : caseID);
    panel(LVPanelKind::Cases)->refreshCases();
    refreshMenus(true, true, true, true, true);
}

void LVMainWindow::slotCurrentSelectionTabChanged(int)
{
    LVUIInputHint* input = LVUIHintRegistry::instance()->inputHint();
    if (!input || !m_viewports)
        return;
    // The profile's action without modifiers: what a plain press would start.
    if (input->actionsForModifiers().first != LV_MA_SELECT)
        return;
    const std::array<int, 3> codes = selectionMouseActions();
    for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(LVUIMouseActions(codes[0], codes[1], codes[2]));
}

// ---------------------------------------------------------------------------------------------
// Panels and help

void LVMainWindow::slotPanelsMenu_R()
{
    if (!m_setUp && !action("actPanelCase"))
        return;
    const bool loaded = caseCount() > 0;
    for (const char* name : {"actPanelCase", "actPanelSelection", "actPanelSettings", "actPanelResults", "actPanelPerla"})
        action(QLatin1String(name))->setEnabled(loaded);
}

void LVMainWindow::slotPanelsActTriggered(QAction* chosen)
{
    const char* names[5] = {"actPanelCase", "actPanelSettings", "actPanelSelection", "actPanelResults",
                            "actPanelPerla"};
    for (int i = 0; i < 5; ++i)
        if (chosen == action(QLatin1String(names[i])))
        {
            if (chosen->isChecked())
                showPanel(m_docks[i]);
            else
                m_docks[i]->hide();
        }
}

void LVMainWindow::slotHelpHelpContents()
{
    if (!m_helpBrowser)
    {
        m_helpBrowser = new QTextBrowser(nullptr);
        m_helpBrowser->setWindowFlags(Qt::Tool);
        m_helpBrowser->setWindowTitle(applicationTitle() + " - " + tr("Help"));
        m_helpBrowser->resize(730, height());
        LVUIMediaHint* media = LVUIHintRegistry::instance()->mediaHint();
        QFile page(media ? media->GetHelpFile() : QString());
        if (page.open(QIODevice::ReadOnly | QIODevice::Text))
        {
            QString html = QString::fromUtf8(page.readAll());
            // The page names its pictures relative to itself; they are resources here.
            html.replace(QStringLiteral("src=\""), QStringLiteral("src=\":/"));
            m_helpBrowser->setHtml(html);
        }
    }
    m_helpBrowser->show();
}

void LVMainWindow::slotHelpAbout()
{
    if (hooks().runAbout)
        hooks().runAbout(this);
}
