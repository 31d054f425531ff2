#include "viewer/platform/PZQVPWidgetContainer.h"

#include "viewer/platform/PZQAPIViewWidget.h"

#include "API/view/PZOView.h"

#include <QChildEvent>
#include <QHBoxLayout>

PZQVPWidgetContainer::PZQVPWidgetContainer(QWidget* parent, const char* name) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(m_showFrame ? m_frameWidth : 0);
    setMidLineWidth(0);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, m_inactiveColor);
    setPalette(colours);
}

bool PZQVPWidgetContainer::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
    {
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && m_layout->count() == 0)
        {
            m_layout->addWidget(child);
            if (auto* viewWidget = qobject_cast<PZQAPIViewWidget*>(child))
                m_viewWidget = viewWidget;
        }
    }
    else if (event->type() == QEvent::ChildRemoved)
        m_viewWidget = nullptr;
    return QFrame::event(event);
}

void PZQVPWidgetContainer::Refresh(bool force)
{
    PZView* view = m_viewWidget ? m_viewWidget->GetView() : nullptr;
    SetActive(view && view->IsActive(), force);
}

void PZQVPWidgetContainer::SetActive(bool active, bool force)
{
    if (!force && active == m_active)
        return;
    m_active = active;
    if (!m_showFrame)
        return;
    // Only the frame strip is painted again, never the OpenGL picture inside: a palette change
    // would repaint the whole container and the view widget with it, and enabling updates again
    // through setUpdatesEnabled asks for a full paint too, so the attribute is set directly.
    const bool updates = updatesEnabled();
    const bool childUpdates = m_viewWidget && m_viewWidget->updatesEnabled();
    setAttribute(Qt::WA_UpdatesDisabled, true);
    if (m_viewWidget)
        m_viewWidget->setAttribute(Qt::WA_UpdatesDisabled, true);
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::WindowText, active ? m_activeColor : m_inactiveColor);
    setPalette(colours);
    if (m_viewWidget)
        m_viewWidget->setAttribute(Qt::WA_UpdatesDisabled, !childUpdates);
    setAttribute(Qt::WA_UpdatesDisabled, !updates);
    if (updates)
        update(QRegion(rect()).subtracted(QRegion(contentsRect())));
}
