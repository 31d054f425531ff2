#include "viewer/views/LVMainWindow.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVDockPanel.h"
#include "viewer/views/LVLogoView.h"
#include "viewer/views/LVRecentFilesList.h"
#include "viewer/views/LVStatusBar.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewports.h"

#include "viewer/app/LVImageExporter.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOTrace.h"
#include "API/view/PZOViewManager.h"
#include "API/files/PZOPath.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <map>

namespace
{
LVMainWindowHooks& installedHooks()
{
    static LVMainWindowHooks hooks;
    return hooks;
}

std::optional<QByteArray> readDefaultHintResource()
{
    QFile resource(QStringLiteral(":/LV_DEFAULT_HINT"));
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    return resource.readAll();
}

LVMainWindow::DefaultHintLookup& defaultHintLookup()
{
    static LVMainWindow::DefaultHintLookup lookup;
    return lookup;
}

LVMainWindow::ScreenLookup& screenLookup()
{
    static LVMainWindow::ScreenLookup lookup;
    return lookup;
}

QRect availableScreen()
{
    if (screenLookup())
        return screenLookup()();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

LVUIHintRegistry* registry()
{
    return LVUIHintRegistry::instance();
}

PZViewManager* viewManager()
{
    LVApplication* application = LVApplication::instance();
    return application ? application->viewManager() : nullptr;
}

PZString nativeSeparators(const PZString& name)
{
    return PZQStringConvert::toPZString(QDir::toNativeSeparators(PZQStringConvert::toQString(name)));
}

const char* const kDockTitles[5] = {"Case Panel", "Settings Panel", "Selection Panel", "Results Panel", "Perla Panel"};
const Qt::DockWidgetArea kDockAreas[5] = {Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                          Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};
const char* const kPanelActions[5] = {"actPanelCase", "actPanelSettings", "actPanelSelection", "actPanelResults",
                                      "actPanelPerla"};
} // namespace

LVMainWindow::LVMainWindow(bool softwareOpenGL, QWidget* parent, Qt::WindowFlags flags)
    : PZQMainWindow(parent, flags), m_softwareOpenGL(softwareOpenGL)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    // Long operations report progress from the first moment the application has a window.
    m_progressStatusBar = new LVStatusBar(this);
    setStatusBar(m_progressStatusBar);
}

LVMainWindow::~LVMainWindow()
{
    if (m_setUp)
    {
        slotFileClose();
        // The command line's software switch holds for one run; the stored preference stays.
        if (m_softwareOpenGL)
            LVPreferences().useSoftwareOpenGL = m_savedUseSoftwareOpenGL;
        if (m_writesSettings)
            writeSettings();
    }
    for (const QString& folder : m_perlaReportFolders)
        QDir(folder).removeRecursively();
    delete m_helpBrowser;
}

void LVMainWindow::setHooks(LVMainWindowHooks hooks)
{
    installedHooks() = std::move(hooks);
}

const LVMainWindowHooks& LVMainWindow::hooks()
{
    return installedHooks();
}

void LVMainWindow::setDefaultHintLookup(DefaultHintLookup lookup)
{
    defaultHintLookup() = std::move(lookup);
}

void LVMainWindow::setScreenLookup(ScreenLookup lookup)
{
    screenLookup() = std::move(lookup);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void LVMainWindow::setup()
{
    if (LVUIMediaHint* media = registry()->mediaHint())
    {
        QCoreApplication::setOrganizationName(media->GetOrganizationName());
        QCoreApplication::setApplicationName(media->GetApplicationName());
    }
    refuseIrregularSettingsFile();
    for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                    Qt::BottomDockWidgetArea})
        setTabPosition(area, QTabWidget::North);
    setDefaultPreferences();
    setAcceptDrops(true);

    createActions();
    createMenus();
    createToolBars();
    populateMenus();
    populateToolBars();

    const QSize sizeBefore = size();
    readSettings();
    const QRect screen = availableScreen();
    if (screen.width() <= 1024)
    {
        LVPreferences().toolbarIconSize = 16;
        setToolBarIconSize(16);
    }
    if (size() == sizeBefore)
        resize(static_cast<int>(screen.width() / static_cast<double>(1.45f)),
               static_cast<int>(screen.height() / static_cast<double>(1.618f)));
    if (m_softwareOpenGL)
    {
        m_savedUseSoftwareOpenGL = LVPreferences().useSoftwareOpenGL;
        LVPreferences().useSoftwareOpenGL = true;
    }
    QTimer::singleShot(100, this, &LVMainWindow::slotRearrangeToolbars);

    createPanels();
    if (QTabWidget* tabs = panel(LVPanelKind::Selection)->selectionTabs())
        connect(tabs, &QTabWidget::currentChanged, this, &LVMainWindow::slotCurrentSelectionTabChanged);
    for (LVPanelKind kind : {LVPanelKind::Cases, LVPanelKind::Selection, LVPanelKind::Settings, LVPanelKind::Results})
        connect(dock(kind)->toggleViewAction(), &QAction::toggled, action(kPanelActions[static_cast<int>(kind)]),
                &QAction::setChecked);

    m_centralStack = new QStackedWidget(this);
    setCentralWidget(m_centralStack);
    m_logoView = new LVLogoView(QString(), m_centralStack);
    m_centralStack->addWidget(m_logoView);
    m_viewports = new LVViewports(m_centralStack);
    m_centralStack->addWidget(m_viewports);

    connect(m_viewports, &LVViewports::signalActiveCaseChanged, panel(LVPanelKind::Settings),
            &LVDockPanel::slotActiveCaseChanged);
    connect(m_viewports, &LVViewports::signalActiveCaseChanged, this, &LVMainWindow::slotActiveCaseChanged);
    connect(m_viewports, &LVViewports::signalActiveCaseChanged, panel(LVPanelKind::Results),
            &LVDockPanel::slotActiveCaseChanged);
    connect(m_viewports, &LVViewports::signalSelectionFinished, panel(LVPanelKind::Selection),
            &LVDockPanel::slotSelectionFinished);
    connect(m_viewports, &LVViewports::signalAnnotationFinished, this, &LVMainWindow::slotViewMenu_R);

    m_centralStack->setCurrentWidget(m_logoView);

    const std::optional<QByteArray> hint = defaultHintLookup() ? defaultHintLookup()() : readDefaultHintResource();
    if (!hint || hint->size() < 4)
    {
        PZTrace("Necessary resource not found, please check the resource\ncompiler preprocessor settings and the "
                "resource file itself\nfor LV_DEFAULT_HINT.");
    }
    else
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(hint->constData());
        const int vendor = static_cast<int>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                            (static_cast<uint32_t>(bytes[3]) << 24));
        registry()->selectMediaID(vendor);
        registry()->selectInputID(vendor);
        registry()->selectApplicationID(vendor);
        applyBranding();
    }
    m_setUp = true;
    refreshMenus(true, true, true, true, true);
}

QMenu* LVMainWindow::makeMenu(const char* name, const QString& title, QWidget* parent)
{
    auto* made = new QMenu(title, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

void LVMainWindow::createMenus()
{
    QMenu* file = makeMenu("menuFile", tr("&File"), this);
    makeMenu("menuCopyToClipboard", tr("Copy to Clipboard"), file);
    QMenu* recent = makeMenu("menuRecentFiles", tr("Recent Files"), file);
    QMenu* perla = makeMenu("menuPerlaReport", tr("Perla Report"), file);
    perla->setIcon(QIcon(QStringLiteral(":/vessra/perla_report_16x16.png")));
    perla->menuAction()->setIcon(perla->icon());
    QMenu* view = makeMenu("menuView", tr("&View"), this);
    QMenu* modify = makeMenu("menuModify", tr("Modify"), view);
    makeMenu("menuViewports", tr("Viewports"), view);
    makeMenu("menuNavigationMode", tr("Navigation Mode"), view);
    makeMenu("menuViewFrom", tr("View From"), view);
    QMenu* selection = makeMenu("menuSelection", tr("Selection"), view);
    makeMenu("menuAnimation", tr("&Animation"), this);
    makeMenu("menuCase", tr("&Case"), this);
    makeMenu("menuPanels", tr("&Panels"), this);
    makeMenu("menuHelp", tr("&Help"), this);

    m_recentFiles = new LVRecentFilesList(this, 8, 50);
    m_recentFiles->setMenu(recent);
    connect(m_recentFiles, &QActionGroup::triggered, this, &LVMainWindow::slotFileRecentFileActivated);

    // "Modify" and "Selection" repeat their last choice when the sub-menu's own entry is clicked.
    modify->menuAction()->setIcon(action("actViewReset")->icon());
    modify->menuAction()->setStatusTip(action("actViewReset")->statusTip());
    connect(modify->menuAction(), &QAction::triggered, this, &LVMainWindow::slotSubMenuViewModifyActTriggered);
    selection->menuAction()->setIcon(action("actViewSelectNode")->icon());
    selection->menuAction()->setStatusTip(action("actViewSelectNode")->statusTip());
    connect(selection->menuAction(), &QAction::triggered, this, &LVMainWindow::slotSubMenuViewSelectActTriggered);
    menu("menuViewports")->menuAction()->setIcon(action("actViewport1")->icon());

    // Every menu refreshes its entries as it opens, so none shows a state left from before.
    connect(file, &QMenu::aboutToShow, this, &LVMainWindow::slotFileMenu_R);
    connect(view, &QMenu::aboutToShow, this, &LVMainWindow::slotViewMenu_R);
    connect(menu("menuAnimation"), &QMenu::aboutToShow, this, &LVMainWindow::slotAnimationMenu_R);
    connect(menu("menuCase"), &QMenu::aboutToShow, this, &LVMainWindow::slotCaseMenu_R);
    connect(menu("menuPanels"), &QMenu::aboutToShow, this, &LVMainWindow::slotPanelsMenu_R);
}

int LVMainWindow::vendorID() const
{
    LVUIMediaHint* media = registry()->mediaHint();
    return media ? media->GetID() : -1;
}

void LVMainWindow::populateMenus()
{
    auto add = [this](QMenu* into, std::initializer_list<const char*> names) {
        for (const char* name : names)
            into->addAction(action(QLatin1String(name)));
    };
    const int vendor = vendorID();

    QMenu* file = menu("menuFile");
    add(file, {"actFileOpen", "actFileClose"});
    file->addSeparator();
    add(file, {"actFileExportImage"});
    file->addMenu(menu("menuCopyToClipboard"));
    add(menu("menuCopyToClipboard"), {"actFileCopyAllViews", "actFileCopyActiveView"});
    file->addSeparator();
    add(file, {"actFilePreferences"});
    file->addSeparator();
    file->addMenu(menu("menuRecentFiles"));
    file->addAction(m_sepPerlaReport);
    file->addMenu(menu("menuPerlaReport"));
    add(menu("menuPerlaReport"), {"actFileShowPerlaReport", "actFileExportPerlaReport"});
    file->addSeparator();
    add(file, {"actFileExit"});

    QMenu* view = menu("menuView");
    add(view, {"actViewInfo", "actViewText", "actViewLegend"});
    if (vendor != 1004)
        add(view, {"actViewNavCube", "actViewDropShadow", "actViewWhiteBackground"});
    view->addSeparator();
    if (vendor == 1010)
    {
        add(view, {"actViewFringes"});
        view->addSeparator();
    }
    view->addMenu(menu("menuModify"));
    add(menu("menuModify"), {"actViewReset", "actViewFrameModel"});
    add(view, {"actViewRubberbandZoom"});
    view->addMenu(menu("menuViewports"));
    add(menu("menuViewports"),
        {"actViewport1", "actViewport2H", "actViewport2V", "actViewport3H", "actViewport3V", "actViewport4"});
    action("actViewport1")->setChecked(true);
    view->addSeparator();
    add(view, {"actViewPerspective"});
    view->addSeparator();
    add(view, {"actViewMoveAsOutline", "actViewSyncNavigation", "actViewAutoRotationPoint", "actViewSetRotationPoint"});
    view->addSeparator();
    view->addMenu(menu("menuNavigationMode"));
    add(menu("menuNavigationMode"), {"actViewZoomNavigation", "actViewWalkNavigation"});
    add(view, {"actViewSpinModel"});
    view->addMenu(menu("menuViewFrom"));
    add(menu("menuViewFrom"), {"actViewFromPosX", "actViewFromNegX", "actViewFromPosY", "actViewFromNegY",
                               "actViewFromPosZ", "actViewFromNegZ"});
    view->addSeparator();
    view->addMenu(menu("menuSelection"));
    add(menu("menuSelection"), {"actViewSelectPart", "actViewSelectElement", "actViewSelectNode"});
    view->addSeparator();
    add(view, {"actViewMeasureDistance", "actViewDeleteDistance"});
    view->addSeparator();
    add(view, {"actViewFullscreen"});

    QMenu* animation = menu("menuAnimation");
    add(animation, {"actAnimPlayBackward", "actAnimStepBackward", "actAnimPause", "actAnimStop", "actAnimStepForward",
                    "actAnimPlay"});
    animation->addAction(m_sepMultiCaseAnimation);
    add(animation, {"actAnimSetupMultiCase"});
    add(menu("menuCase"), {"actCaseNext", "actCasePrevious"});
    add(menu("menuPanels"),
        {"actPanelCase", "actPanelSelection", "actPanelSettings", "actPanelResults", "actPanelPerla"});
    add(menu("menuHelp"), {"actHelpAbout"});

    for (const char* name : {"menuFile", "menuView", "menuAnimation", "menuCase", "menuPanels", "menuHelp"})
        menuBar()->addMenu(menu(QLatin1String(name)));
}

void LVMainWindow::createToolBars()
{
    for (const char* title : {"File", "View", "Animation", "Case", "Panels"})
    {
        QToolBar* bar = addToolBar(tr(title));
        bar->setObjectName(QStringLiteral("tb%1").arg(QLatin1String(title)));
        bar->setAllowedAreas(Qt::TopToolBarArea);
        m_toolBars.push_back(bar);
    }
}

void LVMainWindow::populateToolBars()
{
    auto add = [this](QToolBar* into, std::initializer_list<const char*> names) {
        for (const char* name : names)
            into->addAction(action(QLatin1String(name)));
    };
    const int vendor = vendorID();
    QToolBar* file = toolBar("tbFile");
    add(file, {"actFileOpen"});
    file->addAction(m_sepPerlaReport);
    file->addAction(menu("menuPerlaReport")->menuAction());

    QToolBar* view = toolBar("tbView");
    add(view, {"actViewInfo", "actViewText", "actViewLegend"});
    if (vendor != 1004)
        add(view, {"actViewNavCube", "actViewDropShadow"});
    view->addSeparator();
    if (vendor == 1010)
    {
        add(view, {"actViewFringes"});
        view->addSeparator();
    }
    view->addAction(menu("menuModify")->menuAction());
    add(view, {"actViewRubberbandZoom"});
    view->addAction(menu("menuViewports")->menuAction());
    view->addSeparator();
    add(view, {"actViewMoveAsOutline", "actViewSyncNavigation", "actViewAutoRotationPoint", "actViewSetRotationPoint"});
    view->addSeparator();
    view->addAction(menu("menuSelection")->menuAction());
    view->addSeparator();
    add(view, {"actViewMeasureDistance", "actViewDeleteDistance"});
    view->addSeparator();
    add(view, {"actViewFullscreen"});

    add(toolBar("tbAnimation"), {"actAnimPlayBackward", "actAnimStepBackward", "actAnimPause", "actAnimStop",
                                 "actAnimStepForward", "actAnimPlay"});
    QToolBar* cases = toolBar("tbCase");
    add(cases, {"actCasePrevious", "actCaseNext"});
    cases->addWidget(m_cbCases);
    add(toolBar("tbPanels"),
        {"actPanelCase", "actPanelSelection", "actPanelSettings", "actPanelResults", "actPanelPerla"});
}

void LVMainWindow::createPanels()
{
    for (int i = 0; i < 5; ++i)
    {
        auto* made = new QDockWidget(tr(kDockTitles[i]), this);
        made->setObjectName(QStringLiteral("dock%1").arg(i));
        // Hidden from the start: a panel's minimum size must not grow the window while the docks
        // are being added.
        made->hide();
        LVDockPanel* content = nullptr;
        if (hooks().createPanel)
            content = hooks().createPanel(static_cast<LVPanelKind>(i), made);
        if (!content)
            content = new LVDockPanel(made);
        made->setWidget(content);
        if (i == static_cast<int>(LVPanelKind::Settings))
            made->resize(1, 1);
        addDockWidget(kDockAreas[i], made);
        m_docks[i] = made;
        m_panels[i] = content;
    }
    tabifyDockWidget(dock(LVPanelKind::Cases), dock(LVPanelKind::Settings));
    tabifyDockWidget(dock(LVPanelKind::Settings), dock(LVPanelKind::Results));
    tabifyDockWidget(dock(LVPanelKind::Selection), dock(LVPanelKind::Perla));
    for (QDockWidget* each : m_docks)
        each->hide();
}

LVDockPanel* LVMainWindow::panel(LVPanelKind kind) const
{
    return m_panels[static_cast<int>(kind)];
}

QDockWidget* LVMainWindow::dock(LVPanelKind kind) const
{
    return m_docks[static_cast<int>(kind)];
}

QAction* LVMainWindow::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QMenu* LVMainWindow::menu(const QString& name) const
{
    return findChild<QMenu*>(name);
}

QToolBar* LVMainWindow::toolBar(const QString& name) const
{
    return findChild<QToolBar*>(name, Qt::FindDirectChildrenOnly);
}

QAction* LVMainWindow::separator(const QString& name) const
{
    return name == QLatin1String("sepPerlaReport") ? m_sepPerlaReport : m_sepMultiCaseAnimation;
}

// ---------------------------------------------------------------------------------------------
// Branding and settings

void LVMainWindow::applyBranding()
{
    LVUIMediaHint* media = registry()->mediaHint();
    LVUIApplicationHint* hint = registry()->applicationHint();
    const QString title = media ? media->GetApplicationTitle() : QString();
    const QString name = PZQStringConvert::toQString(PZGetFileName(nativeSeparators(m_currentFileName), false));
    setWindowTitle(name.isEmpty() ? title : name + " - " + title);
    if (media)
    {
        QIcon icon;
        const QPixmap small = media->GetWindowIcon().pixmap(QSize(64, 64));
        const QPixmap large = media->GetApplicationIcon().pixmap(QSize(64, 64));
        if (!small.isNull())
            icon.addPixmap(small.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (!large.isNull())
            icon.addPixmap(large.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        setWindowIcon(icon);
    }
    if (!m_viewports)
        return;   // not set up yet: the rest concerns the window's parts
    m_viewports->applyInputHint();
    LVApplication* application = LVApplication::instance();
    if (media && application && application->GetAPIInstance())
        application->GetAPIInstance()->SetApplicationName(PZQStringConvert::toPZString(title));
    if (media)
        m_logoView->setLogo(media->GetStartLogo());

    QAction* results = action("actPanelResults");
    QToolBar* panels = toolBar("tbPanels");
    QMenu* panelMenu = menu("menuPanels");
    QDockWidget* resultsDock = dock(LVPanelKind::Results);
    if (hint && hint->HasResultsPanel())
    {
        if (!panels->actions().contains(results))
            panels->addAction(results);
        if (!panelMenu->actions().contains(results))
            panelMenu->addAction(results);
        if (dockWidgetArea(resultsDock) == Qt::NoDockWidgetArea)
            addDockWidget(Qt::LeftDockWidgetArea, resultsDock);
    }
    else
    {
        panels->removeAction(results);
        panelMenu->removeAction(results);
        removeDockWidget(resultsDock);
        resultsDock->hide();
    }
    const bool multiCase = hint && hint->HasMultiCaseAnimation();
    m_sepMultiCaseAnimation->setVisible(multiCase);
    action("actAnimSetupMultiCase")->setVisible(multiCase);
    const bool perla = hint && hint->HasPerlaReports();
    m_sepPerlaReport->setVisible(perla);
    menu("menuPerlaReport")->menuAction()->setVisible(perla);
    action("actPanelPerla")->setVisible(perla);
    panel(LVPanelKind::Results)->applyApplicationHint();
}

void LVMainWindow::readSettings()
{
    ReadWindowGeometry(windowConfigSettingsKey(), true);
    m_recentFiles->readSettings(recentFilesSettingsKey());
    readPreferences();
    const int profile = LVPreferences().prefNavProfile;
    registry()->setOverrideInputHint(profile != -1, profile);
    setToolBarIconSize(LVPreferences().toolbarIconSize);
}

void LVMainWindow::writeSettings()
{
    WriteWindowGeometry(windowConfigSettingsKey());
    m_recentFiles->writeSettings(recentFilesSettingsKey());
    writePreferences();
}

void LVMainWindow::refreshMenus(bool file, bool view, bool animation, bool caseMenu, bool panels)
{
    if (file)
        slotFileMenu_R();
    if (view)
        slotViewMenu_R();
    if (animation)
        slotAnimationMenu_R();
    if (caseMenu)
        slotCaseMenu_R();
    if (panels)
        slotPanelsMenu_R();
}

void LVMainWindow::setToolBarIconSize(int size)
{
    for (QToolBar* bar : m_toolBars)
        bar->setIconSize(QSize(size, size));
    slotRearrangeToolbars();
}

void LVMainWindow::showLogoPage()
{
    if (m_centralStack && m_centralStack->currentWidget() != m_logoView)
        m_centralStack->setCurrentWidget(m_logoView);
}

void LVMainWindow::showViewportsPage()
{
    if (m_centralStack && m_centralStack->currentWidget() != m_viewports)
        m_centralStack->setCurrentWidget(m_viewports);
}

void LVMainWindow::showPanel(QDockWidget* which)
{
    if (!which || std::find(m_docks.begin(), m_docks.end(), which) == m_docks.end())
        return;
    if (!which->isVisible())
        which->show();
    which->raise();
}

// ---------------------------------------------------------------------------------------------
// Toolbars and keys

void LVMainWindow::slotRearrangeToolbars()
{
    const int width = this->width();
    std::multimap<long long, QToolBar*> rows;
    for (QToolBar* bar : m_toolBars)
        if (bar->isVisible() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
        {
            const QRect frame = bar->geometry();
            rows.emplace(frame.left() + static_cast<long long>(frame.bottom()) * width, bar);
        }
    int remaining = width;
    for (const auto& [key, bar] : rows)
    {
        const int wanted = bar->sizeHint().width();
        if (wanted > remaining)
        {
            if (!toolBarBreak(bar))
                insertToolBarBreak(bar);
            remaining = width - wanted;
        }
        else
        {
            if (toolBarBreak(bar))
                removeToolBarBreak(bar);
            remaining -= wanted;
        }
    }
}

void LVMainWindow::resizeEvent(QResizeEvent* event)
{
    PZQMainWindow::resizeEvent(event);
    slotRearrangeToolbars();
}

void LVMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        QAction* fullScreen = action("actViewFullscreen");
        if (fullScreen && fullScreen->isChecked())
            fullScreen->setChecked(false);
        event->ignore();
        return;
    }
    if (event->isAutoRepeat() || !m_centralStack ||
        !m_centralStack->rect().contains(m_centralStack->mapFromGlobal(QCursor::pos())))
    {
        event->ignore();
        return;
    }
    LVUIInputHint* input = registry()->inputHint();
    LVUIMouseActions actions = input ? input->actionsForModifiers() : LVUIMouseActions();
    if (actions.first == LV_MA_NONE)
    {
        event->ignore();
        return;
    }
    if (actions.first == LV_MA_SELECT)
    {
        const std::array<int, 3> selection = selectionMouseActions();
        actions = LVUIMouseActions(selection[0], selection[1], selection[2]);
        syncSelectionSubMenu(selection[0]);
    }
    for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(actions);
    event->accept();
}

void LVMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
    {
        event->ignore();
        return;
    }
    if (m_viewports)
        m_viewports->applyInputHint();
    event->accept();
}

std::array<int, 3> LVMainWindow::selectionMouseActions() const
{
    int code = LV_MA_SELECT_PART;
    QDockWidget* selectionDock = m_setUp ? dock(LVPanelKind::Selection) : nullptr;
    QTabWidget* tabs = selectionDock ? panel(LVPanelKind::Selection)->selectionTabs() : nullptr;
    if (selectionDock && selectionDock->isVisible() && tabs)
    {
        const int codes[3] = {LV_MA_SELECT_PART, LV_MA_SELECT_ELEMENT, LV_MA_SELECT_NODE};
        const int tab = tabs->currentIndex();
        code = tab >= 0 && tab < 3 ? codes[tab] : LV_MA_SELECT_PART;
    }
    else if (QMenu* selection = menu("menuSelection"))
    {
        const QString tip = selection->menuAction()->statusTip();
        if (tip == action("actViewSelectElement")->statusTip())
            code = LV_MA_SELECT_ELEMENT;
        else if (tip == action("actViewSelectNode")->statusTip())
            code = LV_MA_SELECT_NODE;
    }
    else
    {
        code = LV_MA_SELECT_NODE;   // before set-up: the default choice of the Selection menu
    }
    return {code, LV_MA_NONE, LV_MA_NONE};
}

void LVMainWindow::syncSelectionSubMenu(int code)
{
    const char* name = nullptr;
    int tab = 0;
    switch (code)
    {
    case LV_MA_SELECT_PART: name = "actViewSelectPart"; tab = 0; break;
    case LV_MA_SELECT_ELEMENT: name = "actViewSelectElement"; tab = 1; break;
    case LV_MA_SELECT_NODE: name = "actViewSelectNode"; tab = 2; break;
    default: return;
    }
    QAction* chosen = action(QLatin1String(name));
    QMenu* selection = menu("menuSelection");
    if (!chosen || !selection)
        return;
    chosen->setChecked(true);
    selection->menuAction()->setIcon(chosen->icon());
    selection->menuAction()->setStatusTip(chosen->statusTip());
    if (QTabWidget* tabs = panel(LVPanelKind::Selection)->selectionTabs())
        tabs->setCurrentIndex(tab);
}

// ---------------------------------------------------------------------------------------------
// What the application asks

std::vector<PZView*> LVMainWindow::viewportViews()
{
    std::vector<PZView*> views;
    if (m_viewports)
        for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
            if (LVView* view = m_viewports->view(i))
                views.push_back(view);
    return views;
}

PZView* LVMainWindow::activeView()
{
    PZViewManager* manager = viewManager();
    if (!m_viewports || !manager)
        return nullptr;
    const int activeID = manager->GetActiveViewID();
    for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVView* view = m_viewports->view(i); view && view->GetViewID() == activeID)
            return view;
    return nullptr;
}

PZQAPIViewWidget* LVMainWindow::activeViewWidget()
{
    if (!m_viewports)
        return nullptr;
    if (PZView* view = activeView())
        return m_viewports->viewWidgetOfView(view);
    for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i); widget && !widget->GetView())
            return widget;
    return nullptr;
}

bool LVMainWindow::syncNavigation() const
{
    return m_viewports && m_viewports->syncNavigation();
}

PZProgress* LVMainWindow::statusProgress()
{
    return m_progressStatusBar;
}

void LVMainWindow::startStatusProgress()
{
    if (m_progressStatusBar)
        m_progressStatusBar->startProgress(true, true);
}

void LVMainWindow::stopStatusProgress()
{
    if (m_progressStatusBar)
        m_progressStatusBar->slotDoStopProgress();
}

void LVMainWindow::slotShowTip(const QString& message)
{
    QToolTip::showText(mapToGlobal(QPoint(0, 0)), message, this);
}

void LVMainWindow::slotEnableCentralWidgetUpdates()
{
    if (m_centralStack)
        m_centralStack->setUpdatesEnabled(true);
}
