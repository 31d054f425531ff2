#include "postprocessor/dialogs/PZScaleResultDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZResultCaseSources.h"
#include "postprocessor/dialogs/PZSpinButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

PZScaleResultDialog::PZScaleResultDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(269, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Scale complex result case"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Complex result case"), this));
    auto* cases = Number(new QComboBox(this), ComplexCaseList);
    layout->addWidget(cases);
    layout->addWidget(new QLabel(QStringLiteral("Scaling factor"), this));
    auto* factorRow = new QHBoxLayout;
    auto* factor = Number(new QLineEdit(this), FactorEdit);
    auto* spin = Number(new PZSpinButton(this), FactorSpinButton);
    factorRow->addWidget(factor, 1);
    factorRow->addWidget(spin);
    layout->addLayout(factorRow);
    layout->addWidget(new QLabel(QStringLiteral("Name of scaled result case"), this));
    layout->addWidget(Number(new QLineEdit(this), NameEdit));
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(factor, &QLineEdit::textChanged, this, &PZScaleResultDialog::FactorEdited);
    connect(factor, &QLineEdit::editingFinished, this, &PZScaleResultDialog::FactorEdited);
    connect(spin, &PZSpinButton::Notched, this, &PZScaleResultDialog::FactorNotched);
    connect(apply, &QPushButton::clicked, this, &PZScaleResultDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZScaleResultDialog::Close);
    Fill();
}

void PZScaleResultDialog::Fill()
{
    // Through the edit's change handler, which sets the factor.
    SetControlText(FactorEdit, PZString("1.00"));
    auto* cases = FindControl<QComboBox>(ComplexCaseList);
    cases->clear();
    for (const PZResultCaseSource& source : CollectResultCaseSources(Manager(), true))
    {
        PZString run, occurrence;
        PZYarroDisplayState* state = DisplayState();
        int caseIndex = -1, runIndex = -1, occurrenceIndex = -1;
        if (state && state->GetResultCaseList().FindOccurrenceIndexes(source.caseId, &caseIndex, &runIndex,
                                                                       &occurrenceIndex))
        {
            const ResultCaseList& list = state->GetResultCaseList();
            if (const ResultCaseRun* r = list.GetRun(runIndex))
                run = r->GetName();
            if (const ResultCaseOccurrence* o = list.GetOccurrence(caseIndex, runIndex, occurrenceIndex))
                occurrence = o->GetName();
        }
        cases->addItem(QString::fromUtf8(~PZString::FromFormat("%s (%s)", ~occurrence, ~run)), source.caseId);
    }
    cases->setCurrentIndex(cases->count() > 0 ? 0 : -1);
}

void PZScaleResultDialog::Refresh()
{
    if (!SourcesMatch(FindControl<QComboBox>(ComplexCaseList), CollectResultCaseSources(Manager(), true)))
        Fill();
}

void PZScaleResultDialog::FactorEdited()
{
    float value = 0.0f;
    m_factor = ReadDecimalFloat(GetControlText(FactorEdit), value) ? value : 0.0f;
}

void PZScaleResultDialog::FactorNotched(int delta)
{
    // The rewritten text comes back through the change handler, as typed text would.
    SetControlText(FactorEdit, PZString::FromFormat("%.2f", double(m_factor + 0.1f * float(delta))));
}

void PZScaleResultDialog::Apply()
{
    const PZString name = GetControlText(NameEdit).Left(254);
    if (name.IsBlank())
    {
        MessageBox(PZString("Please specify a name."), PZString("Insufficient information for scaling"), kPZBoxOK,
                   kPZIconNone);
        return;
    }
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    auto* cases = FindControl<QComboBox>(ComplexCaseList);
    const int caseId = cases->currentIndex() >= 0 ? cases->currentData().toInt() : -1;
    session->result.CreateScaledCase(caseId, name, m_factor);
}
