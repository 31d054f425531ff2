// The main window's view and animation commands: display switches and camera commands of the
// active view, the view widgets' special mouse modes, the viewport layout, full screen,
// synchronised navigation, the animation over all views, and the View and Animation menus' enabled
// and checked states read back from the active view.
#include "viewer/views/LVMainWindow.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "API/core/PZOColor.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODropShadow.h"
#include "API/render/PZOViewSettings.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVDockPanel.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace
{
// The annotation type of a distance measurement.
constexpr int kDistanceAnnotationType = 2;
constexpr int kMoveAsOutline = 4;
constexpr int kMoveAsNormal = 0;

LVViewManager* animationManager()
{
    LVApplication* application = LVApplication::instance();
    return application ? dynamic_cast<LVViewManager*>(application->viewManager()) : nullptr;
}

int caseTotal()
{
    LVApplication* application = LVApplication::instance();
    return application ? static_cast<int>(application->caseInfos().size()) : 0;
}

struct LayoutEntry
{
    const char* action;
    int code;
};

constexpr LayoutEntry kLayouts[] = {
    {"actViewport1", 1}, {"actViewport2H", 3}, {"actViewport2V", 2},
    {"actViewport3H", 6}, {"actViewport3V", 4}, {"actViewport4", 8},
};

int distanceAnnotationCount(PZView* view)
{
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZAnnotationManager* annotations = frameSet ? frameSet->GetAnnotationManager() : nullptr;
    return annotations ? annotations->GetNumAnnotations(kDistanceAnnotationType) : 0;
}
} // namespace

void LVMainWindow::slotViewMenu_R()
{
    if (!m_setUp)
        return;
    bool noViews = true;
    for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i); widget && widget->GetView())
            noViews = false;
    const bool noCases = caseTotal() == 0;
    auto* view = dynamic_cast<LVView*>(activeView());
    const bool active = view != nullptr;

    for (const char* name : {"actViewText", "actViewInfo", "actViewLegend", "actViewNavCube", "actViewDropShadow",
                             "actViewWhiteBackground", "actViewFringes", "actViewRubberbandZoom",
                             "actViewPerspective", "actViewMoveAsOutline", "actViewAutoRotationPoint",
                             "actViewSetRotationPoint", "actViewSpinModel"})
        action(QLatin1String(name))->setEnabled(active);
    for (const char* name : {"menuModify", "menuNavigationMode", "menuViewFrom"})
        menu(QLatin1String(name))->menuAction()->setEnabled(active);
    menu("menuViewports")->menuAction()->setEnabled(!noCases);
    action("actViewSyncNavigation")->setEnabled(!noCases && !noViews);
    menu("menuSelection")->menuAction()->setEnabled(!noCases && !noViews);
    action("actViewMeasureDistance")->setEnabled(!noCases && !noViews);
    action("actViewDeleteDistance")->setEnabled(false);

    if (view)
    {
        const PZViewSettings& settings = view->GetViewSettings();
        const auto show = [this](const char* name, bool on) { action(QLatin1String(name))->setChecked(on); };
        const bool anyText = settings.GetShowTitle() || settings.GetShowStateInfo() || settings.GetShowFrameNumber();
        const bool allText = settings.GetShowTitle() && settings.GetShowStateInfo() && settings.GetShowFrameNumber();
        const bool textToggles = action("actViewText")->isChecked() != anyText;
        show("actViewText", anyText);
        // Checking Text switches all three texts on. A view whose file switched only some on
        // got that from the toggle when the action was unchecked before, and kept the file's
        // mix when it was already checked: the title came and went from one open to the next.
        // The same picture either way.
        if (anyText && !allText && !textToggles)
            slotViewText(true);
        show("actViewInfo", settings.GetInfoBox().GetShow());
        show("actViewLegend", settings.GetShowLegend());
        show("actViewPerspective", view->IsPerspective());
        show("actViewMoveAsOutline", settings.GetMoveAsMode() == kMoveAsOutline);
        show("actViewAutoRotationPoint", view->automaticRotationPoint());
        show("actViewWalkNavigation", view->navigationType() == 1);
        show("actViewZoomNavigation", view->navigationType() == 0);
        show("actViewSpinModel", view->isSpinning());
        show("actViewNavCube", view->GetNavigationCube() && view->GetNavigationCube()->IsEnabled());
        show("actViewDropShadow", settings.GetDropShadow().IsEnabled());

        // Parts that disagree show unchecked, without switching every part off.
        bool fringes = false;
        PZFrameSet* frameSet = view->GetCurrentFrameSet();
        if (frameSet && frameSet->GetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, &fringes, 0, -1))
        {
            show("actViewFringes", fringes);
        }
        else
        {
            const QSignalBlocker blocker(action("actViewFringes"));
            action("actViewFringes")->setChecked(false);
        }
        action("actViewDeleteDistance")->setEnabled(distanceAnnotationCount(view) > 0);
    }

    const int layout = m_viewports->GetLayout();
    for (const LayoutEntry& entry : kLayouts)
        if (entry.code == layout)
        {
            QAction* chosen = action(QLatin1String(entry.action));
            chosen->setChecked(true);
            menu("menuViewports")->menuAction()->setIcon(chosen->icon());
        }

    if (LVUIInputHint* input = LVUIHintRegistry::instance()->inputHint())
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        if (input->MapMouseEvent(&press).first == LV_MA_SELECT)
            syncSelectionSubMenu(selectionMouseActions()[0]);
    }
}

void LVMainWindow::slotViewInfo(bool on)
{
    if (PZView* view = activeView())
    {
        view->GetViewSettings().GetInfoBox().SetShow(on);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewText(bool on)
{
    if (PZView* view = activeView())
    {
        PZViewSettings& settings = view->GetViewSettings();
        settings.SetShowTitle(on);
        settings.SetShowStateInfo(on);
        settings.SetShowFrameNumber(on);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewLegend(bool on)
{
    if (PZView* view = activeView())
    {
        view->GetViewSettings().SetShowLegend(on);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewNavCube(bool on)
{
    if (PZView* view = activeView())
    {
        if (PZNavigationCube* cube = view->GetNavigationCube())
            cube->SetEnabled(on);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewDropShadow(bool on)
{
    if (PZView* view = activeView())
    {
        view->GetViewSettings().GetDropShadow().SetEnabled(on);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewWhiteBackground()
{
    if (PZView* view = activeView())
    {
        view->GetViewSettings().GetBackground().SetAllColors(PZColorByte(255, 255, 255));
        view->GetViewSettings().GetDrawSettings().SetTextColor(0, 0, 0);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewFringes(bool on)
{
    if (PZView* view = activeView())
    {
        if (PZFrameSet* frameSet = view->GetCurrentFrameSet())
            frameSet->SetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, on, 0, -1);
        view->Redraw(false);
    }
}

void LVMainWindow::slotViewMoveAsOutline(bool on)
{
    if (PZView* view = activeView())
        view->GetViewSettings().SetMoveAsMode(on ? kMoveAsOutline : kMoveAsNormal);
}

void LVMainWindow::slotViewModifyActTriggered(QAction* chosen)
{
    if (!chosen)
        return;
    const bool reset = chosen == action("actViewReset");
    const bool frame = chosen == action("actViewFrameModel");
    if (!reset && !frame)
        return;
    if (auto* view = dynamic_cast<LVView*>(activeView()))
    {
        if (reset)
        {
            view->ResetViewpoint(true);
        }
        else
        {
            if (PZNavigationHandler* handler = view->GetNavigationHandler())
                handler->ZoomToFit(handler->IsZoomAllowed(), 1.0f);
            view->FitClipPlanesToScene();
            view->Redraw(false);
        }
        m_viewports->setSyncNavigation(m_viewports->syncNavigation(), true);
    }
    QAction* modify = menu("menuModify")->menuAction();
    modify->setIcon(chosen->icon());
    modify->setStatusTip(chosen->statusTip());
}

void LVMainWindow::slotSubMenuViewModifyActTriggered()
{
    const QString tip = menu("menuModify")->menuAction()->statusTip();
    for (QAction* each : action("actViewReset")->actionGroup()->actions())
        if (each->statusTip() == tip)
        {
            slotViewModifyActTriggered(each);
            return;
        }
}

void LVMainWindow::slotViewPerspective(bool on)
{
    auto* view = dynamic_cast<LVView*>(activeView());
    if (!view)
        return;
    if (on)
    {
        action("actViewWalkNavigation")->setEnabled(true);
    }
    else
    {
        // A parallel projection cannot walk: the views walking go back to zooming first.
        slotViewNavigationActTriggered(action("actViewZoomNavigation"));
        action("actViewZoomNavigation")->setChecked(true);
        action("actViewWalkNavigation")->setEnabled(false);
    }
    view->setPerspectiveProjection(on, true);
}

void LVMainWindow::slotViewRubberbandZoom()
{
    for (int i = 0; m_viewports && i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(LVUIMouseActions(LV_MA_ZOOM_BOX, LV_MA_NONE, LV_MA_NONE));
}

void LVMainWindow::slotViewSyncNavigation(bool on)
{
    if (m_viewports)
        m_viewports->setSyncNavigation(on, true);
}

void LVMainWindow::slotViewAutomaticRotationPoint(bool on)
{
    if (auto* view = dynamic_cast<LVView*>(activeView()))
        view->setAutomaticRotationPoint(on);
}

void LVMainWindow::slotViewSetRotationPoint()
{
    for (int i = 0; m_viewports && i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(LVUIMouseActions(LV_MA_ROTATION_POINT, LV_MA_NONE, LV_MA_NONE));
}

void LVMainWindow::slotViewNavigationActTriggered(QAction* chosen)
{
    auto* active = dynamic_cast<LVView*>(activeView());
    if (!active || !chosen)
        return;
    const bool zoom = chosen == action("actViewZoomNavigation");
    const bool walk = chosen == action("actViewWalkNavigation");
    if (!zoom && !walk)
        return;
    std::vector<LVView*> concerned;
    if (m_viewports->syncNavigation())
    {
        for (int i = 0; i < m_viewports->GetNumViewWidgets(); ++i)
            if (LVView* view = m_viewports->view(i))
                concerned.push_back(view);
    }
    else
    {
        concerned.push_back(active);
    }
    const int type = zoom ? 0 : 1;
    for (LVView* view : concerned)
    {
        if (view->navigationType() == type)
            continue;
        view->setNavigationType(type);
        PZNavigationHandler* handler = view->GetNavigationHandler();
        if (!handler)
            continue;
        handler->SetAllowWalk(walk);
        handler->SetAllowZoom(zoom);
        if (zoom)
            handler->EnsureEyeDistance(1.0f);
    }
}

void LVMainWindow::slotViewSpinModel(bool on)
{
    PZView* view = activeView();
    if (!view)
        return;
    if (on)
        m_viewports->startSpinning(view->GetViewID());
    else
        m_viewports->stopSpinning(view->GetViewID());
}

void LVMainWindow::slotViewSelectActTriggered(QAction* chosen)
{
    int code = 0;
    int tab = 0;
    if (chosen == action("actViewSelectPart"))
    {
        code = LV_MA_SELECT_PART;
        tab = 0;
    }
    else if (chosen == action("actViewSelectElement"))
    {
        code = LV_MA_SELECT_ELEMENT;
        tab = 1;
    }
    else if (chosen == action("actViewSelectNode"))
    {
        code = LV_MA_SELECT_NODE;
        tab = 2;
    }
    else
    {
        return;
    }
    if (QTabWidget* tabs = panel(LVPanelKind::Selection)->selectionTabs())
        tabs->setCurrentIndex(tab);
    QAction* selection = menu("menuSelection")->menuAction();
    selection->setIcon(chosen->icon());
    selection->setStatusTip(chosen->statusTip());
    for (int i = 0; m_viewports && i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(LVUIMouseActions(code, LV_MA_NONE, LV_MA_NONE));
}

void LVMainWindow::slotSubMenuViewSelectActTriggered()
{
    if (QAction* checked = action("actViewSelectPart")->actionGroup()->checkedAction())
        slotViewSelectActTriggered(checked);
}

void LVMainWindow::slotViewMeasureDistance()
{
    for (int i = 0; m_viewports && i < m_viewports->GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = m_viewports->viewWidget(i))
            widget->setMouseActions(LVUIMouseActions(LV_MA_DISTANCE_FIRST, LV_MA_NONE, LV_MA_NONE));
}

void LVMainWindow::slotViewDeleteDistanceMeasurement()
{
    auto* view = dynamic_cast<LVView*>(activeView());
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZAnnotationManager* annotations = frameSet ? frameSet->GetAnnotationManager() : nullptr;
    if (!annotations)
        return;
    for (int i = annotations->GetNumAnnotations() - 1; i >= 0; --i)
    {
        PZAnnotation* annotation = annotations->GetAnnotation(i);
        if (annotation && annotation->GetTypeID() == kDistanceAnnotationType)
        {
            annotations->RemoveAnnotation(annotation->GetID());
            view->redrawViewsSharingCases(false);
            break;
        }
    }
    action("actViewDeleteDistance")->setEnabled(distanceAnnotationCount(view) > 0);
}

void LVMainWindow::slotViewFullscreen(bool on)
{
    if (on)
    {
        m_wasMaximized = isMaximized();
        const QRect frame = geometry();
        m_normalX = frame.x();
        m_normalY = frame.y();
        m_normalWidth = frame.width();
        m_normalHeight = frame.height();
        menuBar()->hide();
        statusBar()->hide();
        showFullScreen();
    }
    else
    {
        menuBar()->show();
        statusBar()->show();
        if (m_wasMaximized)
        {
            showMaximized();
        }
        else
        {
            showNormal();
            setGeometry(m_normalX, m_normalY, m_normalWidth, m_normalHeight);
        }
    }
}

void LVMainWindow::slotViewViewportActTriggered(QAction* chosen)
{
    int code = 0;
    for (const LayoutEntry& entry : kLayouts)
        if (chosen && chosen == action(QLatin1String(entry.action)))
            code = entry.code;
    if (code == 0 || !m_viewports)
        return;
    menu("menuViewports")->menuAction()->setIcon(chosen->icon());
    // The widgets are rebuilt: the logo covers the half-made layout, and painting waits until
    // the new widgets have settled.
    showLogoPage();
    m_centralStack->repaint();
    m_centralStack->setUpdatesEnabled(false);
    m_viewports->setLayout(code, false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    showViewportsPage();
    QTimer::singleShot(200, this, &LVMainWindow::slotEnableCentralWidgetUpdates);
}

void LVMainWindow::slotViewViewFromActTriggered(QAction* chosen)
{
    struct Direction
    {
        const char* action;
        float x, y, z;
    };
    static constexpr Direction kDirections[] = {
        {"actViewFromPosX", 1, 0, 0}, {"actViewFromNegX", -1, 0, 0}, {"actViewFromPosY", 0, 1, 0},
        {"actViewFromNegY", 0, -1, 0}, {"actViewFromPosZ", 0, 0, 1}, {"actViewFromNegZ", 0, 0, -1},
    };
    PZView* view = activeView();
    if (!view || !chosen)
        return;
    for (const Direction& direction : kDirections)
    {
        if (chosen != action(QLatin1String(direction.action)))
            continue;
        if (PZNavigationHandler* handler = view->GetNavigationHandler())
        {
            handler->ViewFrom(PZVector(direction.x, direction.y, direction.z), nullptr);
            handler->ZoomToFit(false, 1.0f);
            // A narrow field of view puts the eye far off.
            view->FitClipPlanesToScene();
        }
        m_viewports->setSyncNavigation(m_viewports->syncNavigation(), true);
        view->Redraw(false);
        return;
    }
}

void LVMainWindow::slotAnimationMenu_R()
{
    if (!m_setUp)
        return;
    PZView* view = activeView();
    const PZAnimationControl* animation = view ? view->GetAnimationControl() : nullptr;
    action("actAnimPlay")->actionGroup()->setEnabled(animation && animation->GetNumAnimationSteps() >= 1);
    if (animation)
    {
        const char* checked = nullptr;
        if (animation->IsAnimationRunning())
            checked = animation->GetDirection() == 1 ? "actAnimPlayBackward" : "actAnimPlay";
        else
            checked = animation->GetNumAnimationFrames() > 1 ? "actAnimPause" : "actAnimStop";
        action(QLatin1String(checked))->setChecked(true);
    }
    action("actAnimSetupMultiCase")->setEnabled(caseTotal() > 1);
}

void LVMainWindow::slotAnimationActTriggered(QAction* chosen)
{
    LVViewManager* manager = animationManager();
    if (!manager || !chosen)
        return;
    if (!manager->isAnimationSetUpInAllViews())
        manager->setupAnimation(manager->animatableViewIDs());
    const QString name = chosen->objectName();
    if (name == QLatin1String("actAnimPlay") || name == QLatin1String("actAnimPlayBackward"))
    {
        manager->setAnimationDirection(name == QLatin1String("actAnimPlay") ? 0 : 1);
        manager->startAnimation();
    }
    else if (name == QLatin1String("actAnimStepForward") || name == QLatin1String("actAnimStepBackward"))
    {
        manager->setAnimationDirection(name == QLatin1String("actAnimStepForward") ? 0 : 1);
        manager->stopAnimation(false);
        manager->stepAnimation();
        action("actAnimPause")->setChecked(true);
    }
    else if (name == QLatin1String("actAnimStop"))
    {
        manager->stopAnimation(true);
    }
    else if (name == QLatin1String("actAnimPause"))
    {
        manager->stopAnimation(false);
    }
    refreshMenus(false, false, true, false, false);
}

void LVMainWindow::slotSetupMultiCaseAnimationActTriggered()
{
    slotShowTip(tr("Setting up multi case animation..."));
    if (LVViewManager* manager = animationManager())
        manager->setupMultiCaseAnimation();
}

void LVMainWindow::slotSpBAnimationStepChanged(int step)
{
    LVViewManager* manager = animationManager();
    if (step < 1 || !manager)
        return;
    if (!manager->isAnimationSetUpInAllViews())
        manager->setupAnimation(manager->animatableViewIDs());
    manager->setAnimationStep(step - 1);
}
