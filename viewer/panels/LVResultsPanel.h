// The dock panel of the results panel: result selection and result settings of the active case. For now the least of it: an empty page that answers the main window's
// calls by doing nothing.
#pragma once

#include "views/LVDockPanel.h"

class LVResultsPanel : public LVDockPanel
{
    Q_OBJECT

public:
    explicit LVResultsPanel(QWidget* parent);
};
