// The dock panel of the selection: part, element and node pages of what was picked. For now the
// least of it: the three tabs, whose current page the main window follows and sets.
#pragma once

#include "views/LVDockPanel.h"

class LVSelectionPanel : public LVDockPanel
{
    Q_OBJECT

public:
    explicit LVSelectionPanel(QWidget* parent);

    QTabWidget* selectionTabs() const override { return m_tabs; }

private:
    QTabWidget* m_tabs;
};
