// The viewer's top-level window: every action, menu, toolbar and dock, the central stack of the
// start logo and the viewports, the branding and feature flags of the hints, the stored layout
// and recent files, modifier keys mapped to the views' mouse actions, toolbars wrapped to the
// window width, and the road on which files are opened and closed. The panels and dialogs belong
// to the layer above; they reach the window through the hooks (installed by that layer), and
// without hooks the docks hold empty panels and the dialog commands do nothing.
#pragma once

#include "viewer/app/LVMainWindowServices.h"
#include "viewer/platform/PZQMainWindow.h"

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class LVAPIViewWidget;
class LVDockPanel;
class LVLogoView;
class LVRecentFilesList;
class LVStatusBar;
class LVView;
class LVViewports;
class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QMenu;
class QStackedWidget;
class QTextBrowser;
class QToolBar;

// The docks, in the order the main window makes their panels.
enum class LVPanelKind
{
    Cases,
    Settings,
    Selection,
    Results,
    Perla,
};

// Where the panels and dialogs of the layer above plug in.
struct LVMainWindowHooks
{
    // The panel of a dock, made with the dock as parent; null (or no hook) gives an empty panel.
    std::function<LVDockPanel*(LVPanelKind kind, QWidget* dock)> createPanel;
    std::function<void(QWidget* parent)> runPreferences;
    // True when accepted; the file name in and out.
    std::function<bool(LVViewports* viewports, QString& fileName, QWidget* parent)> runImageExport;
    std::function<void(QWidget* parent)> runAbout;
};

class LVMainWindow : public PZQMainWindow, public LVMainWindowServices
{
    Q_OBJECT

public:
    // Replaceable sources of what the window asks its surroundings (tests put their own in).
    // The default vendor identifier: empty when the resource is missing.
    using DefaultHintLookup = std::function<std::optional<QByteArray>()>;
    using ScreenLookup = std::function<QRect()>;

    explicit LVMainWindow(bool softwareOpenGL = false, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~LVMainWindow() override;

    static void setHooks(LVMainWindowHooks hooks);
    static const LVMainWindowHooks& hooks();
    static void setDefaultHintLookup(DefaultHintLookup lookup);
    static void setScreenLookup(ScreenLookup lookup);

    // Builds the window; once, after construction.
    void setup();
    // A run that shows no window (a snapshot, the help, associating and quitting) leaves the
    // user's settings as they were: nothing of the window, the recent files or the preferences is
    // written at its end.
    void keepUserSettings() { m_writesSettings = false; }

    LVStatusBar* progressStatusBar() const { return m_progressStatusBar; }
    LVViewports* viewports() const { return m_viewports; }
    LVLogoView* logoView() const { return m_logoView; }
    QStackedWidget* centralStack() const { return m_centralStack; }
    LVRecentFilesList* recentFiles() const { return m_recentFiles; }
    QComboBox* caseCombo() const { return m_cbCases; }
    LVDockPanel* panel(LVPanelKind kind) const;
    QDockWidget* dock(LVPanelKind kind) const;
    QTextBrowser* helpBrowser() const { return m_helpBrowser; }
    const QString& lastExportImageName() const { return m_lastExportImageName; }
    bool hasPerlaReport() const { return m_hasPerlaReport; }
    PZString fileName() const { return m_currentFileName; }

    // Actions, menus and toolbars by their member names ("actFileOpen", "menuView", "tbCase").
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolBar* toolBar(const QString& name) const;
    QAction* separator(const QString& name) const;

    // The three mouse actions of the current selection kind (the last two none).
    std::array<int, 3> selectionMouseActions() const;
    void syncSelectionSubMenu(int code);
    // The open dialog's filter: PZF and PZFx files, extensions in any case.
    static QString openFileFilter();
    // The only entry to the open road: the name now, the open 250 ms later.
    void openFileLater(const PZString& path);
    // The name alone, for a caller that opens at once with slotDoOpenFile.
    void setCurrentFileName(const PZString& path) { m_currentFileName = path; }

    // The open file's report into the folder (an empty folder only asks whether there is one).
    bool unpackPerlaReport(const PZString& folder, PZString* mainName);
    // The export command after its folder was chosen.
    bool exportPerlaReport(const QString& folder);

    void refreshMenus(bool file, bool view, bool animation, bool caseMenu, bool panels);
    void setToolBarIconSize(int size);
    void showLogoPage();
    void showViewportsPage();
    void showPanel(QDockWidget* dock);

    // ---- what the application asks ----
    QWidget* windowWidget() override { return this; }
    std::vector<PZView*> viewportViews() override;
    PZQAPIViewWidget* activeViewWidget() override;
    PZView* activeView() override;
    bool syncNavigation() const override;
    void applyBranding() override;
    PZProgress* statusProgress() override;
    void startStatusProgress() override;
    void stopStatusProgress() override;

public slots:
    void slotShowTip(const QString& message);
    void slotFileMenu_R();
    void slotFileOpenFile();
    void slotFileClose();
    void slotFileExportImage();
    void slotFileCopyImageAllViews();
    void slotFileCopyImageActiveView();
    void slotFilePreferences();
    void slotFileRecentFileActivated(QAction* action);
    void slotFileShowPerlaReport();
    void slotFileExportPerlaReport();
    void slotFileExit();
    // The view and animation commands are declared here and filled with their own commands.
    void slotViewMenu_R();
    void slotViewInfo(bool on);
    void slotViewText(bool on);
    void slotViewLegend(bool on);
    void slotViewNavCube(bool on);
    void slotViewDropShadow(bool on);
    void slotViewWhiteBackground();
    void slotViewFringes(bool on);
    void slotViewMoveAsOutline(bool on);
    void slotViewModifyActTriggered(QAction* action);
    void slotSubMenuViewModifyActTriggered();
    void slotViewPerspective(bool on);
    void slotViewRubberbandZoom();
    void slotViewSyncNavigation(bool on);
    void slotViewAutomaticRotationPoint(bool on);
    void slotViewSetRotationPoint();
    void slotViewNavigationActTriggered(QAction* action);
    void slotViewSpinModel(bool on);
    void slotViewSelectActTriggered(QAction* action);
    void slotSubMenuViewSelectActTriggered();
    void slotViewMeasureDistance();
    void slotViewDeleteDistanceMeasurement();
    void slotViewFullscreen(bool on);
    void slotViewViewportActTriggered(QAction* action);
    void slotViewViewFromActTriggered(QAction* action);
    void slotAnimationMenu_R();
    void slotAnimationActTriggered(QAction* action);
    void slotSetupMultiCaseAnimationActTriggered();
    void slotSpBAnimationStepChanged(int step);
    void slotCaseMenu_R();
    void slotCaseLoadNext();
    void slotCaseLoadPrevious();
    void slotCaseActivated(int index);
    void slotPanelsMenu_R();
    void slotPanelsActTriggered(QAction* action);
    void slotHelpHelpContents();
    void slotHelpAbout();
    void slotActiveCaseChanged(PZint caseID);
    void slotCurrentSelectionTabChanged(int index);
    void slotDoOpenFile();
    void slotEnableCentralWidgetUpdates();
    void slotRearrangeToolbars();

protected:
    virtual void createActions();
    virtual void createMenus();
    virtual void createToolBars();
    virtual void createPanels();
    virtual void populateMenus();
    virtual void populateToolBars();
    virtual void writeSettings();
    virtual void readSettings();

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ActionEntry;
    // The actions of each menu and its tool bar, made from one table each.
    void createFileActions();
    void createViewShowActions();
    void createViewCameraActions();
    void createViewPickActions();
    void createViewportActions();
    void createAnimationActions();
    void createCaseActions();
    void createPanelActions();
    void createHelpActions();
    void makeActions(std::span<const ActionEntry> entries);
    QActionGroup* makeActionGroup(const char* name, bool exclusive, void (LVMainWindow::*triggered)(QAction*));
    QAction* makeSeparator(const char* name);
    QAction* makeAction(const char* name, const char* text, const char* shortcut, const char* tip,
                        const char* iconStem, bool smallIconOnly, bool checkable, QActionGroup* group);
    QMenu* makeMenu(const char* name, const QString& title, QWidget* parent);
    void stepCase(bool forward);
    int vendorID() const;

    LVStatusBar* m_progressStatusBar = nullptr;
    LVViewports* m_viewports = nullptr;
    LVLogoView* m_logoView = nullptr;
    QStackedWidget* m_centralStack = nullptr;
    LVRecentFilesList* m_recentFiles = nullptr;
    QComboBox* m_cbCases = nullptr;
    QTextBrowser* m_helpBrowser = nullptr;   // owned, no parent: a window of its own
    std::array<QDockWidget*, 5> m_docks{};
    std::array<LVDockPanel*, 5> m_panels{};
    std::vector<QToolBar*> m_toolBars;
    QAction* m_sepPerlaReport = nullptr;
    QAction* m_sepMultiCaseAnimation = nullptr;

    PZString m_currentFileName;
    QString m_lastExportImageName;
    bool m_hasPerlaReport = false;
    bool m_softwareOpenGL = false;
    bool m_savedUseSoftwareOpenGL = false;
    bool m_setUp = false;
    bool m_writesSettings = true;
    bool m_wasMaximized = false;
    int m_normalX = 0, m_normalY = 0, m_normalWidth = 0, m_normalHeight = 0;
    std::vector<QString> m_perlaReportFolders;   // removed with everything in them at destruction
};
