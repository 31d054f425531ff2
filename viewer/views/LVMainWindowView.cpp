// The main window's view and animation commands. The slots are connected to their actions when
// the window is built; until these commands are filled in, only the viewports' synchronised
// navigation acts (a file's viewport configuration switches it).
#include "views/LVMainWindow.h"

#include "views/LVViewports.h"

void LVMainWindow::slotViewMenu_R() {}
void LVMainWindow::slotViewInfo(bool) {}
void LVMainWindow::slotViewText(bool) {}
void LVMainWindow::slotViewLegend(bool) {}
void LVMainWindow::slotViewNavCube(bool) {}
void LVMainWindow::slotViewDropShadow(bool) {}
void LVMainWindow::slotViewWhiteBackground() {}
void LVMainWindow::slotViewFringes(bool) {}
void LVMainWindow::slotViewMoveAsOutline(bool) {}
void LVMainWindow::slotViewModifyActTriggered(QAction*) {}
void LVMainWindow::slotSubMenuViewModifyActTriggered() {}
void LVMainWindow::slotViewPerspective(bool) {}
void LVMainWindow::slotViewRubberbandZoom() {}

void LVMainWindow::slotViewSyncNavigation(bool on)
{
    if (m_viewports)
        m_viewports->setSyncNavigation(on, true);
}

void LVMainWindow::slotViewAutomaticRotationPoint(bool) {}
void LVMainWindow::slotViewSetRotationPoint() {}
void LVMainWindow::slotViewNavigationActTriggered(QAction*) {}
void LVMainWindow::slotViewSpinModel(bool) {}
void LVMainWindow::slotViewSelectActTriggered(QAction*) {}
void LVMainWindow::slotSubMenuViewSelectActTriggered() {}
void LVMainWindow::slotViewMeasureDistance() {}
void LVMainWindow::slotViewDeleteDistanceMeasurement() {}
void LVMainWindow::slotViewFullscreen(bool) {}
void LVMainWindow::slotViewViewportActTriggered(QAction*) {}
void LVMainWindow::slotViewViewFromActTriggered(QAction*) {}
void LVMainWindow::slotAnimationMenu_R() {}
void LVMainWindow::slotAnimationActTriggered(QAction*) {}
void LVMainWindow::slotSetupMultiCaseAnimationActTriggered() {}
void LVMainWindow::slotSpBAnimationStepChanged(int) {}
