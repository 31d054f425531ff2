#include "postprocessor/dialogs/PZDataExchange.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

PZString ToPZ(const QString& text) { return PZString(text.toUtf8().constData()); }
QString ToQt(const PZString& text) { return QString::fromUtf8(text.IsEmpty() ? "" : ~text); }

}  // namespace

PZDataExchange::PZDataExchange(PZDialog& dialog, bool save)
    : m_dialog(dialog)
    , m_save(save)
{
}

void PZDataExchange::Fail(QWidget* control, const PZString& message)
{
    m_failed = true;
    m_dialog.MessageBox(message, GetProgramName(), kPZBoxOK, kPZIconWarning);
    if (control)
    {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
}

void PZDataExchange::Text(int id, PZString& value, int maxChars)
{
    if (m_failed)
        return;
    auto* edit = m_dialog.FindControl<QLineEdit>(id);
    if (!edit)
        return;
    if (!m_save)
    {
        if (maxChars > 0)
            edit->setMaxLength(maxChars);
        edit->setText(ToQt(value));
        return;
    }
    const PZString text = ToPZ(edit->text());
    if (maxChars > 0 && text.GetLength() > maxChars)
    {
        Fail(edit, PZString::FromFormat("Please enter no more than %d characters.", maxChars));
        return;
    }
    value = text;
}

bool PZDataExchange::Number(int id, const PZString& shown, const std::function<bool(const PZString&)>& read,
                            const char* refusal)
{
    if (m_failed)
        return false;
    auto* edit = m_dialog.FindControl<QLineEdit>(id);
    if (!edit)
        return false;
    if (!m_save)
    {
        edit->setText(ToQt(shown));
        return false;
    }
    if (!read(ToPZ(edit->text())))
    {
        Fail(edit, PZString(refusal));
        return false;
    }
    return true;
}

void PZDataExchange::Int(int id, int& value)
{
    int read = 0;
    if (Number(
            id, PZString::FromFormat("%d", value), [&](const PZString& text) { return ReadDecimalInt(text, read); },
            "Please enter an integer."))
        value = read;
}

void PZDataExchange::Int(int id, int& value, int min, int max)
{
    Int(id, value);
    if (m_failed || !m_save || !m_dialog.FindControl<QLineEdit>(id))
        return;
    if (value < min || value > max)
        Fail(m_dialog.FindControl(id),
             PZString::FromFormat("Please enter an integer between %d and %d.", min, max));
}

void PZDataExchange::UnsignedInt(int id, int& value)
{
    int read = 0;
    if (Number(
            id, PZString::FromFormat("%d", value),
            [&](const PZString& text) { return ReadDecimalInt(text, read) && read >= 0; },
            "Please enter a positive integer."))
        value = read;
}

void PZDataExchange::Float(int id, float& value)
{
    float read = 0.0f;
    if (Number(
            id, FormatDecimalFloat(value), [&](const PZString& text) { return ReadDecimalFloat(text, read); },
            "Please enter a number."))
        value = read;
}

void PZDataExchange::Float(int id, float& value, double min, double max)
{
    Float(id, value);
    if (m_failed || !m_save || !m_dialog.FindControl<QLineEdit>(id))
        return;
    if (value < min || value > max)
        Fail(m_dialog.FindControl(id), PZString::FromFormat("Please enter a number between %g and %g.", min, max));
}

void PZDataExchange::Check(int id, bool& value)
{
    if (m_failed)
        return;
    auto* button = m_dialog.FindControl<QAbstractButton>(id);
    if (!button)
        return;
    if (m_save)
        value = button->isChecked();
    else
        button->setChecked(value);
}

void PZDataExchange::ListIndex(int id, int& value)
{
    if (m_failed)
        return;
    QWidget* control = m_dialog.FindControl(id);
    if (auto* combo = qobject_cast<QComboBox*>(control))
    {
        if (m_save)
            value = combo->currentIndex();
        else
            combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    }
    else if (auto* list = qobject_cast<QListWidget*>(control))
    {
        if (m_save)
            value = list->currentRow();
        else
            list->setCurrentRow(value >= 0 && value < list->count() ? value : -1);
    }
}

void PZDataExchange::Radio(int first, int count, int& value)
{
    if (m_failed)
        return;
    if (m_save)
    {
        int checked = -1;
        for (int i = 0; i < count; ++i)
            if (auto* button = m_dialog.FindControl<QAbstractButton>(first + i); button && button->isChecked())
                checked = i;
        value = checked;
        return;
    }
    for (int i = 0; i < count; ++i)
        if (auto* button = m_dialog.FindControl<QAbstractButton>(first + i))
            button->setChecked(i == value);
}
