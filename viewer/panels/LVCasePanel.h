// The dock panel of the case panel: the file's cases as a tree with their snapshots and descriptions. For now the least of it: an empty page that answers the main window's
// calls by doing nothing.
#pragma once

#include "views/LVDockPanel.h"

class LVCasePanel : public LVDockPanel
{
    Q_OBJECT

public:
    explicit LVCasePanel(QWidget* parent);
};
