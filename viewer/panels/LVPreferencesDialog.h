// The preferences dialog. For now the least of it: an empty modal dialog the main window runs.
#pragma once

#include <QDialog>

class LVPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    LVPreferencesDialog(QWidget* parent, Qt::WindowFlags flags);
};
