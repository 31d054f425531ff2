// The dock panel of the viewpoints panel: viewpoints for the file's Perla report. For now the least of it: an empty page that answers the main window's
// calls by doing nothing.
#pragma once

#include "views/LVDockPanel.h"

class LVPerlaViewpointsPanel : public LVDockPanel
{
    Q_OBJECT

public:
    explicit LVPerlaViewpointsPanel(QWidget* parent);
};
