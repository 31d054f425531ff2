#include "viewer/panels/LVDialogInteraction.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/panels/LVErrorMessageBox.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace
{
QWidget* MainWindowWidget()
{
    LVApplication* application = LVApplication::instance();
    LVMainWindowServices* window = application ? application->mainWindow() : nullptr;
    return window ? window->windowWidget() : nullptr;
}
}   // namespace

bool LVDialogInteraction::askPassword(const QString& title, const QString& label, QString& password)
{
    bool ok = false;
    password = QInputDialog::getText(MainWindowWidget(), title, label, QLineEdit::Password, QString(), &ok);
    return ok;
}

bool LVDialogInteraction::askYesNo(const QString& title, const QString& text)
{
    return QMessageBox::warning(MainWindowWidget(), title, text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void LVDialogInteraction::showInformation(const QString& title, const QString& text)
{
    QMessageBox::information(MainWindowWidget(), title, text, QMessageBox::Ok);
}

void LVDialogInteraction::showError(Icon icon, const LVErrorTexts& texts)
{
    LVErrorMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::Warning, MainWindowWidget(),
                          texts);
    // A message box sizes itself from its layout and ignores a minimum width set on it; a spacer
    // across the layout's bottom row holds the width instead.
    if (auto* grid = icon == Icon::Critical ? qobject_cast<QGridLayout*>(box.layout()) : nullptr)
        grid->addItem(new QSpacerItem(250, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
}
