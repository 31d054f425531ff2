#include "panels/LVResultsPanel.h"

LVResultsPanel::LVResultsPanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVResultsPanel"));
}
