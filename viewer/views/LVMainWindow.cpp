#include "views/LVMainWindow.h"

#include "views/LVStatusBar.h"

#include <QToolTip>

LVMainWindow::LVMainWindow(bool softwareOpenGL, QWidget* parent, Qt::WindowFlags flags)
    : PZQMainWindow(parent, flags), m_softwareOpenGL(softwareOpenGL)
{
    m_progressStatusBar = new LVStatusBar(this);
    setStatusBar(m_progressStatusBar);
}

std::array<int, 3> LVMainWindow::selectionMouseActions() const
{
    return {9, 15, 15};   // select node; no second or third action
}

void LVMainWindow::syncSelectionSubMenu(int)
{
}

void LVMainWindow::openFileLater(const PZString&)
{
}

void LVMainWindow::applyBranding()
{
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

void LVMainWindow::slotViewMenu_R()
{
}

void LVMainWindow::slotAnimationMenu_R()
{
}
