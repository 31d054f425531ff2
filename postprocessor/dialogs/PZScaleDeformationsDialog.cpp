#include "postprocessor/dialogs/PZScaleDeformationsDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PZScaleDeformationsDialog::PZScaleDeformationsDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(331, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Deformation Scaling"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Scale factors"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Absolute scaling:"), group), 0, 0);
    grid->addWidget(Number(new QLineEdit(group), FactorEdit), 0, 1);
    grid->addWidget(Number(new QCheckBox(QStringLiteral("Automatic scaling:"), group), AutomaticCheck), 1, 0);
    grid->addWidget(Number(new QLineEdit(group), FractionEdit), 1, 1);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("&Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("&Close"));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZScaleDeformationsDialog::Apply);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool PZScaleDeformationsDialog::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

void PZScaleDeformationsDialog::Refresh()
{
    if (PZYarroViewAttributes* record = DisplayState() ? ActiveViewAttributes() : nullptr)
    {
        m_factor = record->deformationScale;
        m_fraction = record->automaticScaleFraction;
        m_automatic = record->automaticDeformationScale;
    }
    Exchange(false);
}

bool PZScaleDeformationsDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Float(FractionEdit, m_fraction, 1e-10, 1.0);
    exchange.Check(AutomaticCheck, m_automatic);
    exchange.Float(FactorEdit, m_factor, 1e-20, 1e20);
    return !exchange.Failed();
}

void PZScaleDeformationsDialog::Apply()
{
    if (!Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    if (m_automatic)
        session->model.ModelScaleDeformations(m_fraction, true);
    else
        session->model.ModelScaleDeformations(m_factor, false);
}
