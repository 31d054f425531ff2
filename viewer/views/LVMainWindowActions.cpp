// The main window's actions: one table of entries a menu, each entry made into an action with
// its text, shortcut, status tip, picture, check state, group and slot.
#include "viewer/views/LVMainWindow.h"

#include "qtglue/PZQDesktopIcons.h"

#include <QActionGroup>
#include <QComboBox>
#include <QIcon>

#include <cstring>

// One menu entry: a slot on a click (triggered) or on a change of the check state (toggled);
// an entry of a group reaches its slot through the group's.
struct LVMainWindow::ActionEntry
{
    const char* name;
    const char* text;
    const char* shortcut;
    const char* tip;
    const char* icon;
    bool checkable;
    QActionGroup* group;
    void (LVMainWindow::*triggered)();
    void (LVMainWindow::*toggled)(bool);
    bool smallIconOnly = false;
};

namespace {

// The freedesktop icon names of the actions every desktop program has.
const char* themeIconName(const char* action)
{
    static const struct
    {
        const char* action;
        const char* icon;
    } names[] = {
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
    for (const auto& entry : names)
        if (std::strcmp(entry.action, action) == 0)
            return entry.icon;
    return nullptr;
}

}  // namespace

QAction* LVMainWindow::makeAction(const char* name, const char* text, const char* shortcut, const char* tip,
                                  const char* iconStem, bool smallIconOnly, bool checkable, QActionGroup* group)
{
    auto* made = new QAction(tr(text), this);
    made->setObjectName(QLatin1String(name));
    if (shortcut)
        made->setShortcut(QKeySequence(tr(shortcut)));
    made->setStatusTip(tr(tip));
    QIcon icon;
    if (iconStem)
    {
        icon.addFile(QStringLiteral(":/%1_16x16.png").arg(QLatin1String(iconStem)), QSize(16, 16));
        if (!smallIconOnly)
            icon.addFile(QStringLiteral(":/%1_24x24.png").arg(QLatin1String(iconStem)), QSize(24, 24));
    }
    // Common actions look as they do in the user's other programs (the desktop's icon theme);
    // the field's own ones, and every action where the theme has no picture, keep ours.
    if (const char* themed = themeIconName(name))
        icon = ThemedIcon(QLatin1String(themed), icon);
    if (!icon.isNull())
        made->setIcon(icon);
    made->setCheckable(checkable);
    if (group)
        group->addAction(made);
    return made;
}

void LVMainWindow::createActions()
{
    UseDesktopIconTheme();
    createFileActions();
    createViewShowActions();
    createViewCameraActions();
    createViewPickActions();
    createViewportActions();
    createAnimationActions();
    createCaseActions();
    createPanelActions();
    createHelpActions();
}

QActionGroup* LVMainWindow::makeActionGroup(const char* name, bool exclusive, void (LVMainWindow::*triggered)(QAction*))
{
    auto* made = new QActionGroup(this);
    made->setObjectName(QLatin1String(name));
    made->setExclusive(exclusive);
    connect(made, &QActionGroup::triggered, this, triggered);
    return made;
}

QAction* LVMainWindow::makeSeparator(const char* name)
{
    auto* made = new QAction(this);
    made->setObjectName(QLatin1String(name));
    made->setSeparator(true);
    return made;
}

void LVMainWindow::makeActions(std::span<const ActionEntry> entries)
{
    for (const ActionEntry& entry : entries)
    {
        QAction* made = makeAction(entry.name, entry.text, entry.shortcut, entry.tip, entry.icon, entry.smallIconOnly,
                                   entry.checkable, entry.group);
        if (entry.triggered)
            connect(made, &QAction::triggered, this, entry.triggered);
        if (entry.toggled)
            connect(made, &QAction::toggled, this, entry.toggled);
    }
}

// The File menu and its tool bar: files, pictures of the views, preferences, Perla reports.
void LVMainWindow::createFileActions()
{
    using W = LVMainWindow;
    const ActionEntry entries[] = {
        {"actFileOpen", "Open File...", "Ctrl+O", "Open file", "file_open", false, nullptr, &W::slotFileOpenFile, nullptr},
        {"actFileClose", "Close", nullptr, "Close current file", nullptr, false, nullptr, &W::slotFileClose, nullptr},
        {"actFileExportImage", "Export Image...", "Ctrl+S", "Export view to image file", nullptr, false, nullptr,
         &W::slotFileExportImage, nullptr},
        {"actFileCopyAllViews", "All Views", "Ctrl+C", "Copy all views as image to clipboard", nullptr, false, nullptr,
         &W::slotFileCopyImageAllViews, nullptr},
        {"actFileCopyActiveView", "Active View", "Ctrl+Alt+C", "Copy active view as image to clipboard", nullptr, false,
         nullptr, &W::slotFileCopyImageActiveView, nullptr},
        {"actFilePreferences", "Preferences...", nullptr, "Open preferences dialog", nullptr, false, nullptr,
         &W::slotFilePreferences, nullptr},
        {"actFileShowPerlaReport", "Show Perla Report...", nullptr, "Show Perla report in external browser", nullptr,
         false, nullptr, &W::slotFileShowPerlaReport, nullptr},
        {"actFileExportPerlaReport", "Export Perla Report...", nullptr, "Export Perla report files to directory",
         nullptr, false, nullptr, &W::slotFileExportPerlaReport, nullptr},
        {"actFileExit", "Exit", "Alt+F4", "Exit", nullptr, false, nullptr, &W::slotFileExit, nullptr},
    };
    makeActions(entries);
    m_sepPerlaReport = makeSeparator("sepPerlaReport");
}

// What the View menu shows or hides in every view.
void LVMainWindow::createViewShowActions()
{
    using W = LVMainWindow;
    const ActionEntry entries[] = {
        {"actViewInfo", "Info Box", nullptr, "Toggle info box", "view_info", true, nullptr, nullptr, &W::slotViewInfo},
        {"actViewText", "Text", nullptr, "Toggle case name and state info", "view_text", true, nullptr, nullptr,
         &W::slotViewText},
        {"actViewLegend", "Legend", nullptr, "Toggle fringe legend", "view_legend", true, nullptr, nullptr,
         &W::slotViewLegend},
        {"actViewNavCube", "Navigation Cube", nullptr, "Toggle navigation cube", "view_nav_cube", true, nullptr, nullptr,
         &W::slotViewNavCube},
        {"actViewDropShadow", "Drop Shadow", nullptr, "Toggle drop shadow", "view_dropshadow", true, nullptr, nullptr,
         &W::slotViewDropShadow},
        {"actViewWhiteBackground", "Set White Background", nullptr, "Set white background", nullptr, false, nullptr,
         &W::slotViewWhiteBackground, nullptr},
        {"actViewFringes", "Show Filled Contours", nullptr, "Toggle filled contours", "view_fringes", true, nullptr,
         nullptr, &W::slotViewFringes},
        {"actViewMoveAsOutline", "Move As Outline", nullptr, "Toggle moving of model as outline",
         "view_move_as_outline", true, nullptr, nullptr, &W::slotViewMoveAsOutline},
    };
    makeActions(entries);
}

// How the View menu moves the camera: reset and frame, zoom, projection, rotation point,
// navigation mode, spin and the views from the axes.
void LVMainWindow::createViewCameraActions()
{
    using W = LVMainWindow;
    QActionGroup* agViewModify = makeActionGroup("agViewModify", false, &W::slotViewModifyActTriggered);
    QActionGroup* agViewNavigation = makeActionGroup("agViewNavigation", true, &W::slotViewNavigationActTriggered);
    QActionGroup* agViewFrom = makeActionGroup("agViewFrom", false, &W::slotViewViewFromActTriggered);
    const ActionEntry entries[] = {
        {"actViewReset", "Reset View", nullptr, "Reset the view", "view_reset", false, agViewModify, nullptr, nullptr},
        {"actViewFrameModel", "Frame Model", "f", "Show whole model", "view_frame_model", false, agViewModify, nullptr,
         nullptr},
        {"actViewRubberbandZoom", "Rubber Band Zoom", nullptr, "Zoom into specified frame", "view_rubberband_zoom",
         false, nullptr, &W::slotViewRubberbandZoom, nullptr},
        {"actViewPerspective", "Perspective Projection", nullptr, "Set perspective or orthogonal projection",
         "view_perspective", true, nullptr, nullptr, &W::slotViewPerspective},
        {"actViewAutoRotationPoint", "Automatic Rotation Point", nullptr, "Toggle automatic setting of rotation point",
         "view_auto_rotation_point", true, nullptr, nullptr, &W::slotViewAutomaticRotationPoint},
        {"actViewSetRotationPoint", "Set Rotation Point", nullptr, "Set rotation point manually",
         "view_set_rotation_point", false, nullptr, &W::slotViewSetRotationPoint, nullptr},
        {"actViewZoomNavigation", "Zoom Navigation", nullptr, "Choose zoom navigation", "view_zoom_navigation", true,
         agViewNavigation, nullptr, nullptr},
        {"actViewWalkNavigation", "Walk Navigation", nullptr, "Choose walk navigation to go inside the model",
         "view_walk_navigation", true, agViewNavigation, nullptr, nullptr},
        {"actViewSpinModel", "Spin Model", nullptr, "Toggle spin rotation of model", nullptr, true, nullptr, nullptr,
         nullptr},
        {"actViewFromPosX", "+ X-Axis", "X", "View from positive X axis", "view_from_pos_x", false, agViewFrom, nullptr,
         nullptr, true},
        {"actViewFromNegX", "- X-Axis", "Shift+X", "View from negative X axis", "view_from_neg_x", false, agViewFrom,
         nullptr, nullptr, true},
        {"actViewFromPosY", "+ Y-Axis", "Y", "View from positive Y axis", "view_from_pos_y", false, agViewFrom, nullptr,
         nullptr, true},
        {"actViewFromNegY", "- Y-Axis", "Shift+Y", "View from negative Y axis", "view_from_neg_y", false, agViewFrom,
         nullptr, nullptr, true},
        {"actViewFromPosZ", "+ Z-Axis", "Z", "View from positive Z axis", "view_from_pos_z", false, agViewFrom, nullptr,
         nullptr, true},
        {"actViewFromNegZ", "- Z-Axis", "Shift+Z", "View from negative Z axis", "view_from_neg_z", false, agViewFrom,
         nullptr, nullptr, true},
    };
    makeActions(entries);
    // Spin follows the user's clicks only, not programmatic checks.
    connect(action("actViewSpinModel"), &QAction::triggered, this, &LVMainWindow::slotViewSpinModel);
}

// What a click on the model picks in the View menu's selection, and the distance measurement.
void LVMainWindow::createViewPickActions()
{
    using W = LVMainWindow;
    QActionGroup* agViewSelect = makeActionGroup("agViewSelect", true, &W::slotViewSelectActTriggered);
    const ActionEntry entries[] = {
        {"actViewSelectPart", "Select Part", nullptr, "Select a part and show details in the selection panel",
         "view_pick_part", true, agViewSelect, nullptr, nullptr},
        {"actViewSelectElement", "Select Element", nullptr, "Select an element and show details in the selection panel",
         "view_pick_element", true, agViewSelect, nullptr, nullptr},
        {"actViewSelectNode", "Select Node", nullptr, "Select a node and show details in the selection panel",
         "view_pick_node", true, agViewSelect, nullptr, nullptr},
        {"actViewMeasureDistance", "Measure Distance", nullptr, "Measure distance between two points on the model",
         "view_measure_distance", false, nullptr, &W::slotViewMeasureDistance, nullptr},
        {"actViewDeleteDistance", "Delete Distance Measurement", nullptr, "Delete current distance measurement",
         "view_delete_distance_measurement", false, nullptr, &W::slotViewDeleteDistanceMeasurement, nullptr},
    };
    makeActions(entries);
    action("actViewSelectNode")->setChecked(true);
}

// The window's viewports: full screen, their layouts and their shared navigation.
void LVMainWindow::createViewportActions()
{
    using W = LVMainWindow;
    QActionGroup* agViewports = makeActionGroup("agViewports", true, &W::slotViewViewportActTriggered);
    const ActionEntry entries[] = {
        {"actViewFullscreen", "Full Screen", "F11", "Toggle full screen viewing mode (F11)", "view_fullscreen", true,
         nullptr, nullptr, &W::slotViewFullscreen},
        {"actViewSyncNavigation", "Synchronous Navigation", nullptr, "Synchronize navigation for all viewports",
         "view_sync", true, nullptr, nullptr, &W::slotViewSyncNavigation},
        {"actViewport1", "One Viewport", nullptr, "Show one viewport only", "viewports_1", true, agViewports, nullptr,
         nullptr},
        {"actViewport2H", "Two Viewports", nullptr, "Show two viewports, one left and one right", "viewports_2h", true,
         agViewports, nullptr, nullptr},
        {"actViewport2V", "Two Viewports", nullptr, "Show two viewports, one top and one bottom", "viewports_2v", true,
         agViewports, nullptr, nullptr},
        {"actViewport3H", "Three Viewports", nullptr, "Show three viewports, one left and two right", "viewports_3h_12",
         true, agViewports, nullptr, nullptr},
        {"actViewport3V", "Three Viewports", nullptr, "Show three viewports, one top and two bottom", "viewports_3v_12",
         true, agViewports, nullptr, nullptr},
        {"actViewport4", "Four Viewports", nullptr, "Show four viewports", "viewports_4v", true, agViewports, nullptr,
         nullptr},
    };
    makeActions(entries);
}

// The Animation menu and tool bar.
void LVMainWindow::createAnimationActions()
{
    using W = LVMainWindow;
    QActionGroup* agAnimation = makeActionGroup("agAnimation", true, &W::slotAnimationActTriggered);
    const ActionEntry entries[] = {
        {"actAnimPlayBackward", "Play Backward", nullptr, "Play animation backward", "animation_play_bwd", true,
         agAnimation, nullptr, nullptr},
        {"actAnimStepBackward", "Step Backward", nullptr, "Go one animation step backward", "animation_step_bwd", false,
         agAnimation, nullptr, nullptr},
        {"actAnimPause", "Pause", nullptr, "Pause animation", "animation_pause", true, agAnimation, nullptr, nullptr},
        {"actAnimStop", "Stop", nullptr, "Pause animation", "animation_stop", true, agAnimation, nullptr, nullptr},
        {"actAnimStepForward", "Step Forward", nullptr, "Go one animation step forward", "animation_step_fwd", false,
         agAnimation, nullptr, nullptr},
        {"actAnimPlay", "Play", nullptr, "Play animation forward", "animation_play_fwd", true, agAnimation, nullptr,
         nullptr},
        {"actAnimSetupMultiCase", "Setup multi case animation", nullptr,
         "Setup a multi case animation looping over all cases and their individual animations.", nullptr, false,
         nullptr, &W::slotSetupMultiCaseAnimationActTriggered, nullptr},
    };
    makeActions(entries);
    m_sepMultiCaseAnimation = makeSeparator("sepMultiCaseAnimation");
}

// The Case menu and tool bar, with the tool bar's chooser of the case in the active view.
void LVMainWindow::createCaseActions()
{
    using W = LVMainWindow;
    const ActionEntry entries[] = {
        {"actCaseNext", "Next Case", nullptr, "Load next case in file into the active view", "case_next", false, nullptr,
         &W::slotCaseLoadNext, nullptr},
        {"actCasePrevious", "Previous Case", nullptr, "Load previous case in file into the active view", "case_prev",
         false, nullptr, &W::slotCaseLoadPrevious, nullptr},
    };
    makeActions(entries);
    m_cbCases = new QComboBox(this);
    m_cbCases->setObjectName(QStringLiteral("cbCases"));
    m_cbCases->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cbCases->setStatusTip(tr("Load a case into the active view"));
    connect(m_cbCases, qOverload<int>(&QComboBox::activated), this, &LVMainWindow::slotCaseActivated);
}

// The Panels menu and tool bar: one entry a dock panel.
void LVMainWindow::createPanelActions()
{
    using W = LVMainWindow;
    QActionGroup* agPanels = makeActionGroup("agPanels", false, &W::slotPanelsActTriggered);
    const ActionEntry entries[] = {
        {"actPanelCase", "Case Panel", nullptr, "Show the case panel", "panel_cases", true, agPanels, nullptr, nullptr},
        {"actPanelSelection", "Selection Panel", nullptr, "Show the selection panel", "panel_selection", true, agPanels,
         nullptr, nullptr},
        {"actPanelSettings", "Settings Panel", nullptr, "Show the panel for part and element set settings",
         "panel_settings", true, agPanels, nullptr, nullptr},
        {"actPanelResults", "Results Panel", nullptr, "Show the panel for result selection and result settings",
         "panel_results", true, agPanels, nullptr, nullptr},
        {"actPanelPerla", "Perla Panel", nullptr, "Show the panel for defining viewpoints in Perla reports",
         "vessra/panel_perla", true, agPanels, nullptr, nullptr},
    };
    makeActions(entries);
}

// The Help menu.
void LVMainWindow::createHelpActions()
{
    using W = LVMainWindow;
    const ActionEntry entries[] = {
        {"actHelpContents", "Help Contents", "F1", "Show help contents", nullptr, false, nullptr,
         &W::slotHelpHelpContents, nullptr},
        {"actHelpAbout", "About", nullptr, "Show application and vendor information", nullptr, false, nullptr,
         &W::slotHelpAbout, nullptr},
    };
    makeActions(entries);
    // Help Contents sits in no menu; held by the window, its shortcut still works.
    addAction(action("actHelpContents"));
}
