#include "postprocessor/dialogs/HYCaptureTableDialog.h"

#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZMultiLineText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

HYCaptureTableDialog::HYCaptureTableDialog(QWidget* owner)
    : PZDialog(390, owner)
{
    setWindowTitle(QStringLiteral("Capture Table"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), TitleEdit), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(Number(MakeMultiLineEdit(this), DescriptionEdit), 1, 1);
    grid->addLayout(MakeOkCancelRow([this] { return Exchange(true); }), 2, 0, 1, 2);
}

void HYCaptureTableDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    Exchange(false);
}

bool HYCaptureTableDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Text(TitleEdit, m_title);
    ExchangeMultiLineText(exchange, *this, DescriptionEdit, m_description);
    return !exchange.Failed();
}
