// The viewer's main window as a person meets it: the actions, menus, toolbars and docks it is
// built with, its size on a first start, the branding of the edition, and the road on which
// files are opened and closed, driven through the window's actions and its open entry.
#include "tests/viewer/application_support.h"
#include "tests/viewer/case_fixtures.h"
#include "tests/support/QtPicture.h"

#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVDockPanel.h"
#include "viewer/views/LVLogoView.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVPerlaReport.h"
#include "viewer/views/LVRecentFilesList.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/core/PZOTrace.h"
#include "API/display/PZOFrameSet.h"

#include "tests/support/TempEnvironment.h"

#include <QActionGroup>
#include <QIcon>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace
{

// The actions that take their picture from the desktop's icon theme, by freedesktop name.
const std::map<std::string, const char*> kThemeIcons = {
    {"actFileOpen", "document-open"},          {"actFileClose", "window-close"},
    {"actFileExportImage", "document-save-as"}, {"actFileCopyAllViews", "edit-copy"},
    {"actFileCopyActiveView", "edit-copy"},     {"actFilePreferences", "preferences-system"},
    {"actFileExit", "application-exit"},        {"actViewFullscreen", "view-fullscreen"},
    {"actViewZoomNavigation", "zoom-in"},       {"actViewFrameModel", "zoom-fit-best"},
    {"actAnimPlay", "media-playback-start"},    {"actAnimPause", "media-playback-pause"},
    {"actAnimStop", "media-playback-stop"},     {"actAnimStepForward", "media-skip-forward"},
    {"actAnimStepBackward", "media-skip-backward"}, {"actCaseNext", "go-next"},
    {"actCasePrevious", "go-previous"},         {"actHelpContents", "help-contents"},
    {"actHelpAbout", "help-about"},
};
// A second edition that only these tests know: another vendor's menus, every feature on.
class TestMediaHint : public LVUIMediaHint
{
public:
    explicit TestMediaHint(int id) : LVUIMediaHint(id) {}
    QIcon GetWindowIcon() override { return {}; }
    QIcon GetApplicationIcon() override { return {}; }
    QPixmap GetAboutLogo() override { return {}; }
    QString GetApplicationTitle() override { return QStringLiteral("Test Viewer"); }
    QString GetVersionText() override { return {}; }
    QString GetAboutText() override { return {}; }
    QPixmap GetBrandLogo() override { return {}; }
    QString GetPhone() override { return {}; }
    QString GetFax() override { return {}; }
    QString GetMessengerLink() override { return {}; }
    QString GetMailLink() override { return {}; }
    QString GetWebLink() override { return {}; }
    QString GetExtraLine1() override { return {}; }
    QString GetExtraLine2() override { return {}; }
    QString GetExtraLine3() override { return {}; }
    QString GetLegalNotice() override { return {}; }
    QString GetStartLogo() override { return QStringLiteral(":/brakmo_logo_228x52.png"); }
    QString GetHelpFile() override { return {}; }
};

class TestApplicationHint : public LVUIApplicationHint
{
public:
    explicit TestApplicationHint(int id) : LVUIApplicationHint(id) {}
    bool HasResultsPanel() override { return true; }
    bool HasMultiCaseAnimation() override { return true; }
    bool HasPerlaReports() override { return true; }
};

QByteArray VendorBytes(int vendor)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((vendor >> (8 * i)) & 0xff);
    return bytes;
}

bool Lists(const QList<QAction*>& actions, const QAction* action)
{
    return actions.contains(const_cast<QAction*>(action));
}
} // namespace

class MainWindowFrame : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        LVUIHintRegistry* hints = LVUIHintRegistry::instance();
        savedMedia = hints->mediaHint();
        savedFeatures = hints->applicationHint();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        installViewerPanels();
        LVMainWindow::setScreenLookup([this] { return screen; });
    }
    void TearDown() override
    {
        if (window)
        {
            app->setMainWindow(nullptr);
            window.reset();
        }
        LVMainWindow::setScreenLookup(nullptr);
        LVMainWindow::setDefaultHintLookup(nullptr);
        LVMainWindow::setHooks({});
        LVUIHintRegistry* hints = LVUIHintRegistry::instance();
        hints->registerMediaHint(LVUIHintRegistry::kDefaultHintID, savedMedia);
        hints->registerApplicationHint(LVUIHintRegistry::kDefaultHintID, savedFeatures);
        hints->selectMediaID(LVUIHintRegistry::kDefaultHintID);
        hints->selectApplicationID(LVUIHintRegistry::kDefaultHintID);
        hints->selectInputID(LVUIHintRegistry::kDefaultHintID);
        hints->setOverrideInputHint(false, -1);
    }
    // The hints this build answers for its edition become those of another vendor, with every
    // feature when asked (the edition's own come back after the test).
    void UseTestEdition(int vendor, bool features)
    {
        // Hints register themselves for good, so each lives as long as the program.
        static std::map<int, std::unique_ptr<TestMediaHint>> media;
        static std::map<int, std::unique_ptr<TestApplicationHint>> featureHints;
        if (!media[vendor])
            media[vendor] = std::make_unique<TestMediaHint>(vendor);
        LVUIHintRegistry::instance()->registerMediaHint(LVUIHintRegistry::kDefaultHintID, media[vendor].get());
        if (features)
        {
            if (!featureHints[vendor])
                featureHints[vendor] = std::make_unique<TestApplicationHint>(vendor);
            LVUIHintRegistry::instance()->registerApplicationHint(LVUIHintRegistry::kDefaultHintID,
                                                                  featureHints[vendor].get());
        }
        else
        {
            LVUIHintRegistry::instance()->registerApplicationHint(LVUIHintRegistry::kDefaultHintID, savedFeatures);
        }
    }
    void Build(std::optional<int> vendor = LVUIHintRegistry::kDefaultHintID)
    {
        if (vendor)
        {
            const int id = *vendor;
            LVMainWindow::setDefaultHintLookup([id]() -> std::optional<QByteArray> { return VendorBytes(id); });
        }
        else
        {
            LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> { return std::nullopt; });
        }
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
    }
    // Opens through the window's own entry and waits for the 250 ms timer.
    void Open(const std::string& path)
    {
        window->openFileLater(PZString(path.c_str()));
        WaitForTheDelayedOpen();
    }
    std::string WriteThreeCases()
    {
        PzfxFixture fixture;
        fixture.cases = {{3, 1, "third"}, {1, 1, "first"}, {2, 1, "second one"}};
        for (PzfxCase& c : fixture.cases)
            c.properties = true;
        const std::string path = File("three.pzfx");
        EXPECT_TRUE(WritePzfx(path, fixture));
        return path;
    }
    int ShownCase() const
    {
        PZView* view = window->activeView();
        return view && view->GetCurrentFrameSet() ? view->GetCurrentFrameSet()->GetID() : -1;
    }

    QRect screen{0, 0, 1920, 1080};
    std::unique_ptr<LVMainWindow> window;
    LVUIMediaHint* savedMedia = nullptr;
    LVUIApplicationHint* savedFeatures = nullptr;
};

TEST_F(MainWindowFrame, ActionsFollowTheTable)
{
    struct Row
    {
        const char* name;
        const char* text;
        const char* shortcut;
        const char* tip;
        const char* icon;
        bool checkable;
        bool checked;
        const char* group;
    };
    const Row rows[] = {
        {"actFileOpen", "Open File...", "Ctrl+O", "Open file", "file_open", false, false, ""},
        {"actFileClose", "Close", "", "Close current file", "", false, false, ""},
        {"actFileExportImage", "Export Image...", "Ctrl+S", "Export view to image file", "", false, false, ""},
        {"actFileCopyAllViews", "All Views", "Ctrl+C", "Copy all views as image to clipboard", "", false, false, ""},
        {"actFileCopyActiveView", "Active View", "Ctrl+Alt+C", "Copy active view as image to clipboard", "", false, false, ""},
        {"actFilePreferences", "Preferences...", "", "Open preferences dialog", "", false, false, ""},
        {"actFileShowPerlaReport", "Show Perla Report...", "", "Show Perla report in external browser", "", false, false, ""},
        {"actFileExportPerlaReport", "Export Perla Report...", "", "Export Perla report files to directory", "", false, false, ""},
        {"actFileExit", "Exit", "Alt+F4", "Exit", "", false, false, ""},
        {"actViewInfo", "Info Box", "", "Toggle info box", "view_info", true, false, ""},
        {"actViewText", "Text", "", "Toggle case name and state info", "view_text", true, false, ""},
        {"actViewLegend", "Legend", "", "Toggle fringe legend", "view_legend", true, false, ""},
        {"actViewNavCube", "Navigation Cube", "", "Toggle navigation cube", "view_nav_cube", true, false, ""},
        {"actViewDropShadow", "Drop Shadow", "", "Toggle drop shadow", "view_dropshadow", true, false, ""},
        {"actViewWhiteBackground", "Set White Background", "", "Set white background", "", false, false, ""},
        {"actViewFringes", "Show Filled Contours", "", "Toggle filled contours", "view_fringes", true, false, ""},
        {"actViewMoveAsOutline", "Move As Outline", "", "Toggle moving of model as outline", "view_move_as_outline", true, false, ""},
        {"actViewReset", "Reset View", "", "Reset the view", "view_reset", false, false, "agViewModify"},
        {"actViewFrameModel", "Frame Model", "f", "Show whole model", "view_frame_model", false, false, "agViewModify"},
        {"actViewRubberbandZoom", "Rubber Band Zoom", "", "Zoom into specified frame", "view_rubberband_zoom", false, false, ""},
        {"actViewPerspective", "Perspective Projection", "", "Set perspective or orthogonal projection", "view_perspective", true, false, ""},
        {"actViewAutoRotationPoint", "Automatic Rotation Point", "", "Toggle automatic setting of rotation point", "view_auto_rotation_point", true, false, ""},
        {"actViewSetRotationPoint", "Set Rotation Point", "", "Set rotation point manually", "view_set_rotation_point", false, false, ""},
        {"actViewZoomNavigation", "Zoom Navigation", "", "Choose zoom navigation", "view_zoom_navigation", true, false, "agViewNavigation"},
        {"actViewWalkNavigation", "Walk Navigation", "", "Choose walk navigation to go inside the model", "view_walk_navigation", true, false, "agViewNavigation"},
        {"actViewSpinModel", "Spin Model", "", "Toggle spin rotation of model", "", true, false, ""},
        {"actViewFromPosX", "+ X-Axis", "X", "View from positive X axis", "view_from_pos_x", false, false, "agViewFrom"},
        {"actViewFromNegX", "- X-Axis", "Shift+X", "View from negative X axis", "view_from_neg_x", false, false, "agViewFrom"},
        {"actViewFromPosY", "+ Y-Axis", "Y", "View from positive Y axis", "view_from_pos_y", false, false, "agViewFrom"},
        {"actViewFromNegY", "- Y-Axis", "Shift+Y", "View from negative Y axis", "view_from_neg_y", false, false, "agViewFrom"},
        {"actViewFromPosZ", "+ Z-Axis", "Z", "View from positive Z axis", "view_from_pos_z", false, false, "agViewFrom"},
        {"actViewFromNegZ", "- Z-Axis", "Shift+Z", "View from negative Z axis", "view_from_neg_z", false, false, "agViewFrom"},
        {"actViewSelectPart", "Select Part", "", "Select a part and show details in the selection panel", "view_pick_part", true, false, "agViewSelect"},
        {"actViewSelectElement", "Select Element", "", "Select an element and show details in the selection panel", "view_pick_element", true, false, "agViewSelect"},
        {"actViewSelectNode", "Select Node", "", "Select a node and show details in the selection panel", "view_pick_node", true, true, "agViewSelect"},
        {"actViewMeasureDistance", "Measure Distance", "", "Measure distance between two points on the model", "view_measure_distance", false, false, ""},
        {"actViewDeleteDistance", "Delete Distance Measurement", "", "Delete current distance measurement", "view_delete_distance_measurement", false, false, ""},
        {"actViewFullscreen", "Full Screen", "F11", "Toggle full screen viewing mode (F11)", "view_fullscreen", true, false, ""},
        {"actViewSyncNavigation", "Synchronous Navigation", "", "Synchronize navigation for all viewports", "view_sync", true, false, ""},
        // Checked when the Viewports menu is filled.
        {"actViewport1", "One Viewport", "", "Show one viewport only", "viewports_1", true, true, "agViewports"},
        {"actViewport2H", "Two Viewports", "", "Show two viewports, one left and one right", "viewports_2h", true, false, "agViewports"},
        {"actViewport2V", "Two Viewports", "", "Show two viewports, one top and one bottom", "viewports_2v", true, false, "agViewports"},
        {"actViewport3H", "Three Viewports", "", "Show three viewports, one left and two right", "viewports_3h_12", true, false, "agViewports"},
        {"actViewport3V", "Three Viewports", "", "Show three viewports, one top and two bottom", "viewports_3v_12", true, false, "agViewports"},
        {"actViewport4", "Four Viewports", "", "Show four viewports", "viewports_4v", true, false, "agViewports"},
        {"actAnimPlayBackward", "Play Backward", "", "Play animation backward", "animation_play_bwd", true, false, "agAnimation"},
        {"actAnimStepBackward", "Step Backward", "", "Go one animation step backward", "animation_step_bwd", false, false, "agAnimation"},
        {"actAnimPause", "Pause", "", "Pause animation", "animation_pause", true, false, "agAnimation"},
        {"actAnimStop", "Stop", "", "Pause animation", "animation_stop", true, false, "agAnimation"},
        {"actAnimStepForward", "Step Forward", "", "Go one animation step forward", "animation_step_fwd", false, false, "agAnimation"},
        {"actAnimPlay", "Play", "", "Play animation forward", "animation_play_fwd", true, false, "agAnimation"},
        {"actAnimSetupMultiCase", "Setup multi case animation", "", "Setup a multi case animation looping over all cases and their individual animations.", "", false, false, ""},
        {"actCaseNext", "Next Case", "", "Load next case in file into the active view", "case_next", false, false, ""},
        {"actCasePrevious", "Previous Case", "", "Load previous case in file into the active view", "case_prev", false, false, ""},
        {"actPanelCase", "Case Panel", "", "Show the case panel", "panel_cases", true, false, "agPanels"},
        {"actPanelSelection", "Selection Panel", "", "Show the selection panel", "panel_selection", true, false, "agPanels"},
        {"actPanelSettings", "Settings Panel", "", "Show the panel for part and element set settings", "panel_settings", true, false, "agPanels"},
        {"actPanelResults", "Results Panel", "", "Show the panel for result selection and result settings", "panel_results", true, false, "agPanels"},
        {"actPanelPerla", "Perla Panel", "", "Show the panel for defining viewpoints in Perla reports", "vessra/panel_perla", true, false, "agPanels"},
        {"actHelpContents", "Help Contents", "F1", "Show help contents", "", false, false, ""},
        {"actHelpAbout", "About", "", "Show application and vendor information", "", false, false, ""},
    };
    Build();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        QAction* action = window->action(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), row.text);
        EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
        EXPECT_EQ(action->statusTip(), row.tip);
        EXPECT_EQ(action->isCheckable(), row.checkable);
        EXPECT_EQ(action->isChecked(), row.checked);
        EXPECT_EQ(action->actionGroup() ? action->actionGroup()->objectName() : QString(), row.group);
        // The common actions take the desktop theme's picture where the theme has one.
        const auto themed = kThemeIcons.find(row.name);
        if (themed != kThemeIcons.end() && QIcon::hasThemeIcon(QLatin1String(themed->second)))
        {
            EXPECT_EQ(action->icon().name(), QLatin1String(themed->second));
        }
        else if (*row.icon)
        {
            const QImage expected = QImage(QStringLiteral(":/%1_16x16.png").arg(row.icon)).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), expected);
        }
        else
        {
            EXPECT_TRUE(action->icon().isNull());
        }
    }
    // Exclusive groups choose one; Help Contents is in no menu, yet its shortcut works.
    EXPECT_TRUE(window->action("actViewSelectNode")->actionGroup()->isExclusive());
    EXPECT_FALSE(window->action("actPanelCase")->actionGroup()->isExclusive());
    EXPECT_TRUE(window->actions().contains(window->action("actHelpContents")));
    EXPECT_EQ(window->menu("menuHelp")->actions(), QList<QAction*>{window->action("actHelpAbout")});
}

// Each tool-bar button shows a picture, not a tile of one colour; the viewport layouts differ by
// their shape even in grey; the common actions show the desktop theme's picture.
TEST_F(MainWindowFrame, ToolBarButtonsShowPicturesAUserRecognises)
{
    Build();
    auto shape = [](const QIcon& icon) {
        // Dark and light by luminance over a white ground: the drawing without its colours.
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        icon.paint(&painter, QRect(0, 0, 24, 24));
        painter.end();
        QImage mask(24, 24, QImage::Format_Mono);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                mask.setPixel(x, y, qGray(picture.pixel(x, y)) < 160 ? 1 : 0);
        return mask;
    };
    int buttons = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
        {
            if (action->isSeparator() || action->icon().isNull())
                continue;
            ++buttons;
            EXPECT_GE(reference_image::DistinctColours(action->icon(), 16), 3) << action->objectName().toStdString();
        }
    EXPECT_GE(buttons, 30);
    // The menus' entries too, submenus included: each picture is a drawing, and entries of one
    // text ("Two Viewports", "Three Viewports") are told apart by theirs.
    std::map<QString, std::set<QByteArray>> picturesByText;
    std::function<void(QMenu*)> visit = [&](QMenu* menu) {
        for (QAction* action : menu->actions())
        {
            if (action->menu())
                visit(action->menu());
            if (action->isSeparator() || action->icon().isNull())
                continue;
            EXPECT_GE(reference_image::DistinctColours(action->icon(), 16), 3) << action->text().toStdString();
            const QImage picture = action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_TRUE(picturesByText[action->text()]
                            .insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()))
                            .second)
                << action->text().toStdString() << " shows the picture of another entry of that text";
        }
    };
    for (QAction* top : window->menuBar()->actions())
        if (top->menu())
            visit(top->menu());
    EXPECT_EQ(picturesByText["Two Viewports"].size(), 2u);
    EXPECT_EQ(picturesByText["Three Viewports"].size(), 2u);
    const char* const layouts[] = {"actViewport1", "actViewport2H", "actViewport2V", "actViewport3H", "actViewport3V",
                                   "actViewport4"};
    for (size_t i = 0; i < std::size(layouts); ++i)
        for (size_t j = i + 1; j < std::size(layouts); ++j)
            EXPECT_NE(shape(window->action(layouts[i])->icon()), shape(window->action(layouts[j])->icon()))
                << layouts[i] << " and " << layouts[j];
    if (QIcon::hasThemeIcon(QStringLiteral("document-open")))
    {
        EXPECT_EQ(window->action("actFileOpen")->icon().name(), QStringLiteral("document-open"));
        EXPECT_EQ(window->action("actFileCopyActiveView")->icon().name(), QStringLiteral("edit-copy"));
    }
}

// Which View entries a vendor gets, and which features its application hint withdraws.
TEST_F(MainWindowFrame, MenusToolbarsAndFeaturesByEdition)
{
    struct Case
    {
        int vendor;
        bool cubeShadowWhite;
        bool fringes;
        bool features;   // results panel, multi-case animation, Perla reports
        const char* title;
    };
    const Case cases[] = {
        {1008, true, false, false, "Hadra Yarro Viewer"},
        {1004, false, false, false, "Test Viewer"},
        {1010, true, true, true, "Test Viewer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vendor);
        if (c.vendor != LVUIHintRegistry::kDefaultHintID)
            UseTestEdition(c.vendor, c.features);
        Build();
        const QList<QAction*> viewMenu = window->menu("menuView")->actions();
        const QList<QAction*> viewBar = window->toolBar("tbView")->actions();
        for (const char* name : {"actViewNavCube", "actViewDropShadow", "actViewWhiteBackground"})
        {
            EXPECT_EQ(Lists(viewMenu, window->action(name)), c.cubeShadowWhite) << name;
        }
        EXPECT_EQ(Lists(viewBar, window->action("actViewNavCube")), c.cubeShadowWhite);
        EXPECT_FALSE(Lists(viewBar, window->action("actViewWhiteBackground")));
        EXPECT_EQ(Lists(viewMenu, window->action("actViewFringes")), c.fringes);
        EXPECT_EQ(Lists(viewBar, window->action("actViewFringes")), c.fringes);

        QAction* results = window->action("actPanelResults");
        EXPECT_EQ(Lists(window->toolBar("tbPanels")->actions(), results), c.features);
        EXPECT_EQ(Lists(window->menu("menuPanels")->actions(), results), c.features);
        EXPECT_EQ(window->dockWidgetArea(window->dock(LVPanelKind::Results)) == Qt::LeftDockWidgetArea, c.features);
        EXPECT_EQ(window->action("actAnimSetupMultiCase")->isVisible(), c.features);
        EXPECT_EQ(window->separator("sepMultiCaseAnimation")->isVisible(), c.features);
        EXPECT_EQ(window->separator("sepPerlaReport")->isVisible(), c.features);
        EXPECT_EQ(window->menu("menuPerlaReport")->menuAction()->isVisible(), c.features);
        EXPECT_EQ(window->action("actPanelPerla")->isVisible(), c.features);
        EXPECT_EQ(window->windowTitle(), c.title);
        if (c.vendor == LVUIHintRegistry::kDefaultHintID)
        {
            EXPECT_EQ(window->windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
        }
        app->setMainWindow(nullptr);
        window.reset();
    }
}

TEST_F(MainWindowFrame, WithoutTheDefaultHintNothingIsBranded)
{
    const PZString traceBefore = PZGetTraceFileName();
    const std::string trace = File("trace.txt");
    PZSetTraceFileName(PZString(trace.c_str()));
    Build(std::nullopt);
    PZSetTraceFileName(traceBefore);
    std::ifstream written(trace);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Necessary resource not found, please check the resource\ncompiler preprocessor settings and "
                        "the resource file itself\nfor LV_DEFAULT_HINT."),
              std::string::npos);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(window->windowIcon().isNull());
    EXPECT_TRUE(window->logoView()->imageFileName().isEmpty());
    EXPECT_EQ(window->centralStack()->currentWidget(), window->logoView());
}

TEST_F(MainWindowFrame, DocksStartHiddenInTabbedPairs)
{
    Build();
    for (LVPanelKind kind : {LVPanelKind::Cases, LVPanelKind::Settings, LVPanelKind::Selection, LVPanelKind::Perla})
    {
        EXPECT_TRUE(window->dock(kind)->isHidden());
    }
    EXPECT_EQ(window->dockWidgetArea(window->dock(LVPanelKind::Selection)), Qt::RightDockWidgetArea);
    EXPECT_NE(window->panel(LVPanelKind::Selection)->selectionTabs(), nullptr);
    window->show();
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        dock->show();
    EXPECT_TRUE(window->tabifiedDockWidgets(window->dock(LVPanelKind::Cases)).contains(window->dock(LVPanelKind::Settings)));
    EXPECT_TRUE(window->tabifiedDockWidgets(window->dock(LVPanelKind::Selection)).contains(window->dock(LVPanelKind::Perla)));

    // A dock's own close box unchecks its Panels action, except the Perla dock's.
    window->action("actPanelCase")->setChecked(true);
    window->action("actPanelPerla")->setChecked(true);
    window->dock(LVPanelKind::Cases)->show();
    window->dock(LVPanelKind::Perla)->show();
    window->dock(LVPanelKind::Cases)->toggleViewAction()->trigger();
    window->dock(LVPanelKind::Perla)->toggleViewAction()->trigger();
    EXPECT_FALSE(window->action("actPanelCase")->isChecked());
    EXPECT_TRUE(window->action("actPanelPerla")->isChecked());
}

// The first start's size from the work area, and narrow screens' small icons.
TEST_F(MainWindowFrame, FirstStartSizeAndIconSize)
{
    struct Case
    {
        QRect screen;
        int storedIconSize;   // 0: none stored
        QSize size;
        int iconSize;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 0, {1324, 667}, 24},
        {{0, 0, 1920, 1080}, 16, {1324, 667}, 16},
        {{0, 0, 1024, 768}, 24, {706, 474}, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen.width());
        QSettings().clear();
        if (c.storedIconSize)
            QSettings().setValue(PZQStringConvert::toQString(toolbarIconSizeKey()), c.storedIconSize);
        screen = c.screen;
        Build();
        EXPECT_EQ(window->size(), c.size);
        EXPECT_EQ(window->toolBar("tbView")->iconSize(), QSize(c.iconSize, c.iconSize));
        app->setMainWindow(nullptr);
        window.reset();
    }
}

TEST_F(MainWindowFrame, ToolbarsWrapWithTheWidth)
{
    Build();
    window->show();
    window->resize(1800, 600);
    QTest::qWait(50);
    window->slotRearrangeToolbars();
    auto breaks = [this] {
        int count = 0;
        for (const char* name : {"tbFile", "tbView", "tbAnimation", "tbCase", "tbPanels"})
            count += window->toolBarBreak(window->toolBar(name)) ? 1 : 0;
        return count;
    };
    const int wide = breaks();
    window->resize(300, 600);
    QTest::qWait(50);
    window->slotRearrangeToolbars();
    EXPECT_GT(breaks(), wide);
    window->resize(1800, 600);
    QTest::qWait(50);
    window->slotRearrangeToolbars();
    EXPECT_EQ(breaks(), wide);
}

TEST_F(MainWindowFrame, OpenCloseAndStepThroughCases)
{
    Build();
    window->show();
    const std::string path = WriteThreeCases();
    Open(path);
    EXPECT_EQ(window->centralStack()->currentWidget(), window->viewports());
    QComboBox* combo = window->caseCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemData(0).toInt(), 1);
    EXPECT_EQ(combo->itemText(1), "second one");
    EXPECT_EQ(combo->itemData(2).toInt(), 3);
    EXPECT_EQ(window->windowTitle(), "three - Hadra Yarro Viewer");
    EXPECT_TRUE(window->recentFiles()->hasFiles());
    EXPECT_TRUE(window->toolBar("tbCase")->isVisible());
    EXPECT_TRUE(window->dock(LVPanelKind::Cases)->isVisible());
    EXPECT_TRUE(window->action("actFileClose")->isEnabled());
    EXPECT_TRUE(window->action("actPanelCase")->isEnabled());

    // The lowest case first; next and previous stop at the ends.
    ASSERT_EQ(ShownCase(), 1);
    window->action("actCasePrevious")->trigger();
    EXPECT_EQ(ShownCase(), 1);
    EXPECT_FALSE(window->action("actCasePrevious")->isEnabled());
    window->action("actCaseNext")->trigger();
    window->action("actCaseNext")->trigger();
    EXPECT_EQ(ShownCase(), 3);
    window->action("actCaseNext")->trigger();
    EXPECT_EQ(ShownCase(), 3);
    EXPECT_FALSE(window->action("actCaseNext")->isEnabled());
    EXPECT_EQ(combo->currentData().toInt(), 3);
    window->slotCaseActivated(combo->findData(2));
    EXPECT_EQ(ShownCase(), 2);

    window->action("actFileClose")->trigger();
    emit window->menu("menuFile")->aboutToShow();
    EXPECT_EQ(window->centralStack()->currentWidget(), window->logoView());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(app->caseInfos().empty());
    EXPECT_TRUE(window->dock(LVPanelKind::Cases)->isHidden());
    EXPECT_FALSE(window->action("actFileClose")->isEnabled());
    EXPECT_FALSE(window->action("actPanelCase")->isEnabled());
    EXPECT_EQ(window->windowTitle(), "Hadra Yarro Viewer");
    EXPECT_EQ(PZQStringConvert::toQString(window->fileName()), QString::fromStdString(path));
}

TEST_F(MainWindowFrame, FailedOpenLeavesTheLogoAndForgetsTheFile)
{
    Build();
    window->show();
    const std::string good = WriteThreeCases();
    const std::string bad = Write("broken.pzfx", "not an archive");
    window->recentFiles()->addFile(PZString(bad.c_str()));
    Open(good);
    Open(bad);
    EXPECT_EQ(window->centralStack()->currentWidget(), window->logoView());
    EXPECT_TRUE(app->caseInfos().empty());
    ASSERT_EQ(window->recentFiles()->files().size(), 1u);
    EXPECT_EQ(PZQStringConvert::toQString(window->recentFiles()->files()[0]), QString::fromStdString(good));
    // The refused file is forgotten: not the window's file, not in its title.
    EXPECT_EQ(PZQStringConvert::toQString(window->fileName()), QString());
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("broken")));
    EXPECT_FALSE(script.boxes.empty());

    // A plain PZF file without properties is refused the same way, after its box: no view
    // waiting for a case, no title, no recent entry, and the panel menu as without a file.
    const std::string plain = File("plain.pzf");
    ASSERT_TRUE(WriteGrid(plain, false));
    script.boxes.clear();
    Open(plain);
    ASSERT_FALSE(script.boxes.empty());
    EXPECT_NE(script.boxes[0].text.find("does not define properties"), std::string::npos) << script.boxes[0].text;
    EXPECT_EQ(window->centralStack()->currentWidget(), window->logoView());
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("plain")));
    EXPECT_EQ(window->recentFiles()->files().size(), 1u);
    EXPECT_TRUE(app->caseInfos().empty());
}

TEST_F(MainWindowFrame, AesArchivesOfAnotherZipToolOpenAfterTheirPassword)
{
    if (std::system("command -v 7z >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "7z missing";
    Build();
    window->show();
    const std::string plain = WriteThreeCases();
    ASSERT_EQ(std::system(("7z x -y -o" + File("tree") + " " + plain + " >/dev/null").c_str()), 0);
    // Every entry stored, and the small ones stored among deflated ones, as the tool writes them.
    for (const char* level : {"-mx0", "-mx5"})
    {
        SCOPED_TRACE(level);
        const std::string zipped = File(std::string("aes") + level + ".pzfx");
        ASSERT_EQ(std::system(("cd " + File("tree") + " && 7z a -tzip -mem=AES256 -psecret " + level + " " + zipped +
                               " . >/dev/null")
                                  .c_str()),
                  0);
        // The archive holds what it is meant to: stored entries only, or stored and deflated ones.
        const std::string methods = File("methods.txt");
        ASSERT_EQ(std::system(("7z l -slt " + zipped + " > " + methods).c_str()), 0);
        const std::string listing = ReadWholeFile(methods);
        EXPECT_NE(listing.find("Method = AES-256 Store"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Method = AES-256 Deflate") != std::string::npos, std::string(level) == "-mx5")
            << listing;
        script.boxes.clear();
        script.passwords = {QString("secret")};
        Open(zipped);
        EXPECT_EQ(script.Kinds(), std::vector<std::string>{"password"});
        EXPECT_EQ(window->centralStack()->currentWidget(), window->viewports());
        EXPECT_EQ(app->caseInfos().size(), 3u);
        EXPECT_NE(window->activeView(), nullptr);
    }
}

TEST_F(MainWindowFrame, OneCaseHidesTheCaseToolbar)
{
    Build();
    window->show();
    PzfxFixture fixture;
    fixture.cases[0].properties = true;
    const std::string path = File("one.pzfx");
    ASSERT_TRUE(WritePzfx(path, fixture));
    Open(path);
    EXPECT_EQ(window->centralStack()->currentWidget(), window->viewports());
    EXPECT_FALSE(window->toolBar("tbCase")->isVisible());
    EXPECT_TRUE(window->dock(LVPanelKind::Cases)->isHidden());
}

// The stored recent files come back at the next start, and the settings are written at the end.
TEST_F(MainWindowFrame, SettingsOutliveTheWindow)
{
    Build();
    const std::string path = WriteThreeCases();
    Open(path);
    app->setMainWindow(nullptr);
    window.reset();
    Build();
    ASSERT_EQ(window->recentFiles()->files().size(), 1u);
    EXPECT_TRUE(window->menu("menuRecentFiles")->isEnabled());
    // A recent entry takes the open road.
    window->menu("menuRecentFiles")->actions().front()->trigger();
    WaitForTheDelayedOpen();
    EXPECT_EQ(window->caseCombo()->count(), 3);
}

TEST_F(MainWindowFrame, F1ShowsTheEditionsHelpPage)
{
    Build();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // F1 works although Help Contents is in no menu.
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_NE(window->helpBrowser(), nullptr);
    EXPECT_TRUE(window->helpBrowser()->isVisible());
    EXPECT_EQ(window->helpBrowser()->windowTitle(), "Hadra Yarro Viewer - Help");
    EXPECT_EQ(window->helpBrowser()->width(), 730);
    EXPECT_FALSE(window->helpBrowser()->toPlainText().isEmpty());
}

namespace
{
class RecordingLauncher : public LVPerlaReportLauncher
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return true;
    }
    int spawn(const std::string& program, const std::vector<std::string>& arguments) override
    {
        spawned.push_back(program);
        spawnedArguments = arguments;
        return spawnError;
    }
    std::vector<QUrl> opened;
    std::vector<std::string> spawned;
    std::vector<std::string> spawnedArguments;
    int spawnError = 0;
};
} // namespace

// The report of a file under the edition that offers reports: shown through the desktop or the
// program "perla_browser" names, exported to a folder, and refused when its page is not HTML.
TEST_F(MainWindowFrame, PerlaReportsOfTheTestEdition)
{
    RecordingLauncher launcher;
    LVPerlaReportLauncher::install(&launcher);
    struct Restore
    {
        ~Restore()
        {
            LVPerlaReportLauncher::install(nullptr);
            qunsetenv("perla_browser");
            qunsetenv("TEMP");
        }
    } restore;
    const QString temp = QString::fromStdString(File("temp"));
    QDir().mkpath(temp);
    qputenv("TEMP", temp.toUtf8());
    UseTestEdition(1010, true);
    Build();
    window->show();

    PzfxFixture fixture;
    fixture.cases[0].properties = true;
    fixture.items = {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", "a.png"}, {"Perla_AuxFile001", "b.css"}};
    fixture.userData = {{"index.html", "<html>report</html>"}, {"a.png", "png"}, {"b.css", "css"}};
    const std::string path = File("report.pzfx");
    ASSERT_TRUE(WritePzfx(path, fixture));
    Open(path);
    ASSERT_TRUE(window->hasPerlaReport());
    window->slotFileMenu_R();
    EXPECT_TRUE(window->menu("menuPerlaReport")->isEnabled());

    window->action("actFileShowPerlaReport")->trigger();
    ASSERT_EQ(launcher.opened.size(), 1u);
    const QFileInfo page(launcher.opened[0].toLocalFile());
    EXPECT_EQ(page.fileName(), "index.html");
    EXPECT_TRUE(page.absolutePath().startsWith(temp + "/TR"));
    EXPECT_EQ(QDir(page.absolutePath()).entryList(QDir::Files).size(), 3);

    qputenv("perla_browser", "\"my browser\"");
    window->action("actFileShowPerlaReport")->trigger();
    ASSERT_EQ(launcher.spawned.size(), 1u);
    EXPECT_EQ(launcher.spawned[0], "my browser");
    ASSERT_EQ(launcher.spawnedArguments.size(), 2u);
    EXPECT_EQ(launcher.spawnedArguments[0], "arg0");
    EXPECT_EQ(QUrl(QString::fromStdString(launcher.spawnedArguments[1])).toLocalFile().section('/', -1), "index.html");
    launcher.spawnError = ENOENT;
    script.boxes.clear();
    window->action("actFileShowPerlaReport")->trigger();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_NE(script.boxes[0].text.find("Error code: " + std::to_string(ENOENT)), std::string::npos);

    const QString exported = QString::fromStdString(File("exported"));
    QDir().mkpath(exported);
    EXPECT_TRUE(window->exportPerlaReport(exported));
    EXPECT_EQ(QDir(exported).entryList(QDir::Files).size(), 3);

    // The report folders go with the window.
    app->setMainWindow(nullptr);
    window.reset();
    EXPECT_TRUE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MainWindowFrame, PerlaReportFailures)
{
    RecordingLauncher launcher;
    LVPerlaReportLauncher::install(&launcher);
    UseTestEdition(1010, true);
    Build();
    window->show();
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> items;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* message;   // of Show; null: opened
    };
    const Case cases[] = {
        {"no report", {}, {}, "Unable to find Perla report in file."},
        {"an unreadable entry", {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", "gone.png"}},
         {{"index.html", "<html/>"}}, "Failed writing files to temporary directory."},
        {"a name with a folder", {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", "../x"}},
         {{"index.html", "<html/>"}}, "Failed writing files to temporary directory."},
        {"a page that is a program", {{"Perla_ReportFile", "run.sh"}}, {{"run.sh", "echo"}},
         "Unable to find Perla report in file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PzfxFixture fixture;
        fixture.cases[0].properties = true;
        fixture.items = c.items;
        fixture.userData = c.entries;
        const std::string path = File(std::string(c.name) + ".pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        Open(path);
        script.boxes.clear();
        window->slotFileShowPerlaReport();
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_NE(script.boxes[0].text.find(c.message), std::string::npos) << script.boxes[0].text;
        EXPECT_TRUE(launcher.opened.empty());
    }
    LVPerlaReportLauncher::install(nullptr);
}

// Holding a modifier over the views gives every view widget the profile's actions for it;
// the same key over the menu bar does nothing; releasing restores the plain actions.
TEST_F(MainWindowFrame, ModifierKeysActOnlyOverTheViews)
{
    Build();
    window->show();
    Open(WriteThreeCases());
    ASSERT_EQ(window->centralStack()->currentWidget(), window->viewports());
    LVAPIViewWidget* widget = window->viewports()->viewWidget(0);
    const LVUIMouseActions plain = widget->mouseActions();

    // Moving the pointer queues a mouse event; it is delivered here, not to the next test's application.
    QCursor::setPos(window->menuBar()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::processEvents();
    QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(widget->mouseActions(), plain);
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);

    // Control alone selects, of the kind the Selection menu shows (nodes at first).
    QCursor::setPos(window->centralStack()->mapToGlobal(window->centralStack()->rect().center()));
    QCoreApplication::processEvents();
    QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(widget->mouseActions(), LVUIMouseActions(LV_MA_SELECT_NODE, LV_MA_NONE, LV_MA_NONE));
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(widget->mouseActions(), plain);
}

TEST_F(MainWindowFrame, CopiesToTheClipboard)
{
    Build();
    window->show();
    QGuiApplication::clipboard()->clear();
    // Without an active view nothing happens and nothing is said.
    window->action("actFileCopyActiveView")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(script.boxes.empty());

    Open(WriteThreeCases());
    QTest::qWait(50);
    window->action("actFileCopyAllViews")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), window->viewports()->size());
    window->action("actFileCopyActiveView")->trigger();
    PZQAPIViewWidget* active = window->activeViewWidget();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), active->size());
    EXPECT_TRUE(script.boxes.empty());
}

// Escape leaves full screen (by unchecking its action) and otherwise changes nothing.
TEST_F(MainWindowFrame, EscapeOnlyLeavesFullScreen)
{
    Build();
    window->show();
    QAction* fullScreen = window->action("actViewFullscreen");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(fullScreen->isChecked());
    fullScreen->setChecked(true);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(fullScreen->isChecked());
}

// The Panels actions show and hide their docks; the selection panel's tab decides the kind a
// selecting press picks while its dock is shown, and the Selection sub-menu follows.
TEST_F(MainWindowFrame, PanelsAndTheSelectionKind)
{
    Build();
    window->show();
    Open(WriteThreeCases());
    QAction* selection = window->action("actPanelSelection");
    selection->trigger();
    EXPECT_TRUE(window->dock(LVPanelKind::Selection)->isVisible());
    QTabWidget* tabs = window->panel(LVPanelKind::Selection)->selectionTabs();
    ASSERT_NE(tabs, nullptr);
    struct Case
    {
        int tab;
        int code;
        const char* action;
    };
    const Case cases[] = {{0, LV_MA_SELECT_PART, "actViewSelectPart"},
                          {1, LV_MA_SELECT_ELEMENT, "actViewSelectElement"},
                          {2, LV_MA_SELECT_NODE, "actViewSelectNode"}};
    for (const Case& c : cases)
    {
        tabs->setCurrentIndex(c.tab);
        EXPECT_EQ(window->selectionMouseActions(), (std::array<int, 3>{c.code, LV_MA_NONE, LV_MA_NONE}));
        window->syncSelectionSubMenu(c.code);
        EXPECT_TRUE(window->action(c.action)->isChecked());
        EXPECT_EQ(window->menu("menuSelection")->menuAction()->statusTip(), window->action(c.action)->statusTip());
    }
    // With the dock hidden the sub-menu's last choice decides.
    window->syncSelectionSubMenu(LV_MA_SELECT_ELEMENT);
    selection->trigger();
    EXPECT_FALSE(window->dock(LVPanelKind::Selection)->isVisible());
    EXPECT_EQ(window->selectionMouseActions()[0], LV_MA_SELECT_ELEMENT);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// The image export dialog gets the last accepted name until a file is opened.
TEST_F(MainWindowFrame, ImageExportRemembersTheAcceptedName)
{
    std::vector<QString> offered;
    LVMainWindowHooks hooks;
    hooks.runImageExport = [&offered](LVViewports*, QString& name, QWidget*) {
        offered.push_back(name);
        name = QString("/out/picture%1.png").arg(offered.size());
        return offered.size() != 3;   // the third is cancelled
    };
    LVMainWindow::setHooks(hooks);
    Build();
    window->show();
    const std::string path = WriteThreeCases();
    Open(path);
    emit window->menu("menuFile")->aboutToShow();
    for (int i = 0; i < 4; ++i)
        window->action("actFileExportImage")->trigger();
    EXPECT_EQ(offered, (std::vector<QString>{"", "/out/picture1.png", "/out/picture2.png", "/out/picture2.png"}));
    Open(path);
    emit window->menu("menuFile")->aboutToShow();
    window->action("actFileExportImage")->trigger();
    ASSERT_EQ(offered.size(), 5u);
    EXPECT_EQ(offered.back(), "");
}

TEST(MainWindowOpenFilter, ExtensionsInAnyCase)
{
    const QString filter = LVMainWindow::openFileFilter();
    const QString patterns = filter.section('(', 1).chopped(1);
    auto matches = [&patterns](const QString& name) {
        for (const QString& pattern : patterns.split(' '))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                return true;
        return false;
    };
    EXPECT_TRUE(filter.startsWith("PZFx/PZF files ("));
    for (const char* name : {"model.pzf", "model.PZFX", "Model.PzFx", "a.b.Pzf"})
    {
        EXPECT_TRUE(matches(name)) << name;
    }
    for (const char* name : {"model.pzfz", "model.pz", "pzf", "model.pzf.txt"})
    {
        EXPECT_FALSE(matches(name)) << name;
    }
}

// Files dropped on the start logo take the open road; of several only the first is opened.
TEST_F(MainWindowFrame, DropOnTheLogoOpensTheFirstFile)
{
    Build();
    window->show();
    const std::string path = WriteThreeCases();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path)), QUrl::fromLocalFile("/data/other.pzf")});
    QWidget* target = window->logoView()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(PZQStringConvert::toQString(window->fileName()), QString::fromStdString(path));
    WaitForTheDelayedOpen();
    EXPECT_EQ(window->centralStack()->currentWidget(), window->viewports());
    EXPECT_EQ(window->caseCombo()->count(), 3);
}
