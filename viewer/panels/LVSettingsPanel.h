// The dock panel of the settings panel: part and element-set settings of the active case. For now the least of it: an empty page that answers the main window's
// calls by doing nothing.
#pragma once

#include "views/LVDockPanel.h"

class LVSettingsPanel : public LVDockPanel
{
    Q_OBJECT

public:
    explicit LVSettingsPanel(QWidget* parent);
};
