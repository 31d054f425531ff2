#include "postprocessor/dialogs/PZResultSettingsPage.h"

#include "postprocessor/reports/DecimalText.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <utility>

PZResultSettingsPage::PZResultSettingsPage(int templateId, QWidget* parent, DatabaseManagerSource managers)
    : PZDialog(templateId, parent), m_managers(std::move(managers))
{
    // A child widget, not a window of its own.
    setWindowFlags(Qt::Widget);
}

void PZResultSettingsPage::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
    {
        // Up to the window, which owns the buttons.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PZResultSettingsPage::SetRadio(int id, bool checked)
{
    auto* button = FindControl<QAbstractButton>(id);
    if (!button)
        return;
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

bool PZResultSettingsPage::IsChecked(int id) const
{
    auto* button = FindControl<QAbstractButton>(id);
    return button && button->isChecked();
}

PZString PZResultSettingsPage::Format(double value) { return FormatDecimalFloat(value); }
