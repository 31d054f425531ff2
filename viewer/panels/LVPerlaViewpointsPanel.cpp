#include "panels/LVPerlaViewpointsPanel.h"

LVPerlaViewpointsPanel::LVPerlaViewpointsPanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVPerlaViewpointsPanel"));
}
