#include "panels/LVSelectionPanel.h"

#include <QTabWidget>
#include <QVBoxLayout>

LVSelectionPanel::LVSelectionPanel(QWidget* parent) : LVDockPanel(parent), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("LVSelectionPanel"));
    m_tabs->setObjectName(QStringLiteral("m_pTWSelection"));
    for (const char* title : {"Part", "Element", "Node"})
        m_tabs->addTab(new QWidget(m_tabs), tr(title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}
