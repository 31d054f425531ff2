#include "postprocessor/dialogs/PZEditCurveName.h"

#include "postprocessor/dialogs/PZEditLegendDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PZEditCurveName::PZEditCurveName(PZEditLegendDialog* owner)
    : PZModelessDialog(364, owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("New curve name"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("New curve name:"), this));
    layout->addWidget(Number(new QLineEdit(this), NameEdit));
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PZEditCurveName::Confirm);
    connect(cancel, &QPushButton::clicked, this, &PZEditCurveName::Close);
}

void PZEditCurveName::SetName(const PZString& text)
{
    if (auto* edit = FindControl<QLineEdit>(NameEdit))
        edit->insert(QString::fromUtf8(text.IsEmpty() ? "" : ~text));
}

PZString PZEditCurveName::GetName() const
{
    const auto* edit = FindControl<QLineEdit>(NameEdit);
    const QString text = edit ? edit->text() : QString();
    return PZString(text.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
}

void PZEditCurveName::Confirm()
{
    if (m_owner)
        m_owner->TakeCurveName();
    Close();
}
