#include "postprocessor/dialogs/PZMultiLineText.h"

#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZDialog.h"

#include <QPlainTextEdit>

QPlainTextEdit* MakeMultiLineEdit(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    // Tab moves to the next control, as in every other edit of a dialog.
    edit->setTabChangesFocus(true);
    edit->setMinimumHeight(60);
    return edit;
}

void ExchangeMultiLineText(PZDataExchange& exchange, PZDialog& dialog, int id, PZString& value)
{
    if (exchange.Failed())
        return;
    auto* edit = dialog.FindControl<QPlainTextEdit>(id);
    if (!edit)
        return;
    if (exchange.IsSaving())
    {
        QString text = edit->toPlainText();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        value = PZString(text.toUtf8().constData());
        return;
    }
    QString text = QString::fromUtf8(value.IsEmpty() ? "" : ~value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(text);
}
