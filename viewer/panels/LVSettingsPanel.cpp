#include "panels/LVSettingsPanel.h"

LVSettingsPanel::LVSettingsPanel(QWidget* parent) : LVDockPanel(parent)
{
    setObjectName(QStringLiteral("LVSettingsPanel"));
}
