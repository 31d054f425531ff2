#include "panels/LVCasePanel.h"

LVCasePanel::LVCasePanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVCasePanel"));
}
