#include "panels/LVPreferencesDialog.h"

LVPreferencesDialog::LVPreferencesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("LVPreferencesDialog"));
}
