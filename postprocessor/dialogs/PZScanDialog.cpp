#include "postprocessor/dialogs/PZScanDialog.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "API/core/PZOArray.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZResultCaseSources.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const char kCaption[] = "Insufficient information for scan";
const char kNoComponent[] = "Please select a component in the result treeview and try again.";
using Dialog = PZScanDialog;
constexpr int kPhaseControls[] = {Dialog::PhaseSlider,     Dialog::PhaseLabel,    Dialog::PhaseEdit,
                                  Dialog::PhaseSpinButton, Dialog::PhaseMinLabel, Dialog::PhaseMaxLabel};
// The group box itself stays enabled: disabling it would disable every control inside it, and
// the phase controls must follow their own rule.
constexpr int kComplexControls[] = {Dialog::ScanCriterionRadio, Dialog::PhaseRadio,     Dialog::PhaseSlider,
                                    Dialog::PhaseLabel,         Dialog::PhaseEdit,      Dialog::PhaseSpinButton,
                                    Dialog::PhaseMinLabel,      Dialog::PhaseMaxLabel};

QString Qt8(const PZString& text) { return QString::fromUtf8(~text); }

// A number typed into an edit: nothing for a blank edit, 0 for text that is no number.
std::optional<float> ReadGiven(const PZString& text)
{
    if (text.IsBlank())
        return std::nullopt;
    float value = 0.0f;
    return ReadDecimalFloat(text, value) ? value : 0.0f;
}

}  // namespace

PZScanDialog::PZScanDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(266, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Scan"));
    auto* layout = new QGridLayout(this);

    layout->addLayout(MakeSourceColumn(*this, m_sources), 0, 0);
    QPushButton* add = AddButton(AddSourcesButton, QStringLiteral("--->"));
    layout->addWidget(add, 0, 1, Qt::AlignCenter);

    const SourceEntryControls entries = MakeSourceEntryBox(*this, QStringLiteral("Selected source result cases"),
                                                           EntriesList, QStringLiteral("Scaling factor:"), FactorLabel);
    m_list = entries.list;
    QPushButton* remove = entries.remove;
    QLineEdit* factor = entries.factor;
    PZSpinButton* factorSpin = entries.factorSpin;
    layout->addWidget(entries.box, 0, 2);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name of scan result case"), this));
    nameRow->addWidget(Number(new QLineEdit(this), NameEdit), 1);
    layout->addLayout(nameRow, 1, 0, 1, 3);

    auto* criterionRow = new QHBoxLayout;
    auto* max = Number(new QRadioButton(QStringLiteral("Max"), this), MaxRadio);
    auto* min = Number(new QRadioButton(QStringLiteral("Min"), this), MinRadio);
    auto* absolute = Number(new QCheckBox(QStringLiteral("Absolute"), this), AbsoluteCheck);
    criterionRow->addWidget(max);
    criterionRow->addWidget(min);
    criterionRow->addWidget(absolute);
    criterionRow->addStretch();
    layout->addLayout(criterionRow, 2, 0, 1, 3);

    auto* resultGrid = new QGridLayout;
    const struct
    {
        const char* title;
        int value;
    } labels[] = {{"Position:", PositionLabel}, {"Attribute:", AttributeLabel}, {"Component:", ComponentLabel}};
    int row = 0;
    for (const auto& label : labels)
    {
        resultGrid->addWidget(new QLabel(QString::fromUtf8(label.title), this), row, 0);
        resultGrid->addWidget(Number(new QLabel(this), label.value), row++, 1);
    }
    layout->addLayout(resultGrid, 3, 0, 1, 3);

    auto* evaluation =
        Number(new QGroupBox(QStringLiteral("Evaluation of complex result case"), this), EvaluationGroup);
    auto* evaluationLayout = new QGridLayout(evaluation);
    auto* byCriterion = Number(new QRadioButton(QStringLiteral("Scan criterion"), evaluation), ScanCriterionRadio);
    auto* byPhase = Number(new QRadioButton(QStringLiteral("Phase"), evaluation), PhaseRadio);
    // "Neither" is a state of its own (a mixed selection): the dialog keeps the pair in step.
    byCriterion->setAutoExclusive(false);
    byPhase->setAutoExclusive(false);
    evaluationLayout->addWidget(byCriterion, 0, 0, 1, 4);
    evaluationLayout->addWidget(byPhase, 1, 0, 1, 4);
    const PhaseControls phaseControls = AddPhaseControls(*this, evaluation, evaluationLayout, 2);
    PZSlider* slider = phaseControls.slider;
    QLineEdit* phase = phaseControls.text;
    PZSpinButton* phaseSpin = phaseControls.spin;
    layout->addWidget(evaluation, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons, 5, 0, 1, 3);

    connect(m_sources, &QListWidget::itemSelectionChanged, this, &PZScanDialog::SourceSelectionChanged);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &PZScanDialog::EntrySelectionChanged);
    connect(add, &QPushButton::clicked, this, &PZScanDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &PZScanDialog::DeleteSelected);
    connect(factor, &QLineEdit::textEdited, this, &PZScanDialog::ApplyToSelected);
    connect(factorSpin, &PZSpinButton::Notched, this, &PZScanDialog::FactorNotched);
    connect(phase, &QLineEdit::textEdited, this, &PZScanDialog::PhaseEdited);
    connect(phaseSpin, &PZSpinButton::Notched, this, &PZScanDialog::PhaseNotched);
    connect(slider, &PZSlider::Moved, this, [this](int value, bool) { SliderMoved(value); });
    connect(max, &QRadioButton::clicked, this, &PZScanDialog::CriterionChanged);
    connect(min, &QRadioButton::clicked, this, &PZScanDialog::CriterionChanged);
    connect(absolute, &QCheckBox::clicked, this, &PZScanDialog::CriterionChanged);
    connect(byCriterion, &QRadioButton::clicked, this, [this] { ChoiceClicked(0); });
    connect(byPhase, &QRadioButton::clicked, this, [this] { ChoiceClicked(1); });
    connect(apply, &QPushButton::clicked, this, &PZScanDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZScanDialog::Close);

    FullRefresh();
    WriteChoice();
}

void PZScanDialog::FullRefresh()
{
    m_entries.clear();
    m_resultKey = -1;
    {
        const QSignalBlocker sourcesBlocked(m_sources), listBlocked(m_list);
        m_sources->clear();
        m_list->clear();
    }
    SetControlText(PhaseEdit, PZString("0"));
    SetControlText(FactorEdit, PZString("1"));
    FindControl<PZSlider>(PhaseSlider)->setRange(0, 360);
    EntryRule();
    if (!HasMainWindow())
        return;
    FindControl<QRadioButton>(MaxRadio)->setChecked(true);
    FindControl<QRadioButton>(MinRadio)->setChecked(false);
    FindControl<QCheckBox>(AbsoluteCheck)->setChecked(false);
    // What the buttons show is what Apply sends.
    m_criterion = 5;
    if (!DisplayState())
        return;
    FillSourceList(m_sources, CollectResultCaseSources(Manager(), false));
    UpdateResultLabels();
}

void PZScanDialog::Refresh()
{
    if (!SourcesMatch(m_sources, CollectResultCaseSources(Manager(), false)))
    {
        FullRefresh();
        WriteChoice();
    }
    UpdateResultLabels();
}

void PZScanDialog::WriteChoice()
{
    FindControl<QRadioButton>(ScanCriterionRadio)->setChecked(m_choice == 0);
    FindControl<QRadioButton>(PhaseRadio)->setChecked(m_choice == 1);
}

void PZScanDialog::UpdateResultLabels()
{
    PZYarroShellLink* link = GetShellLink();
    m_resultKey = link ? link->GetSelectedResultKey() : -1;
    int caseNumber = 0, position = -1, attribute = -1, component = -1;
    UnpackResultKey(m_resultKey, &caseNumber, &position, &attribute, &component);
    const PZYarroDatabaseManager* manager = Manager();
    PZString positionText, attributeText, componentText;
    if (m_resultKey != -1 && caseNumber != 0 && position >= 0 && position <= 4 && manager)
    {
        positionText = GetResultNameText(position);
        if (attribute >= 0 && attribute <= 15)
        {
            attributeText = manager->GetAttributeName(attribute);
            if (IsComponentOfAttribute(attribute, component))
                componentText = manager->GetComponentName(attribute, component);
        }
    }
    SetControlText(PositionLabel, positionText);
    SetControlText(AttributeLabel, attributeText);
    SetControlText(ComponentLabel, componentText);
}

std::vector<int> PZScanDialog::SelectedEntries() const { return SelectedEntryRows(m_list, m_entries.size()); }

void PZScanDialog::EntryRule()
{
    const std::vector<int> selected = SelectedEntries();
    for (int id : {FactorEdit, FactorSpinButton, FactorLabel, DeleteButton})
        EnableControl(id, !selected.empty());
    const bool complex = std::any_of(selected.begin(), selected.end(),
                                     [&](int row) { return IsComplexSourceCase(Manager(), m_entries[size_t(row)].caseId); });
    for (int id : kComplexControls)
        EnableControl(id, complex);
    const bool atPhase =
        std::any_of(selected.begin(), selected.end(), [&](int row) { return m_entries[size_t(row)].evaluation == 0; });
    for (int id : kPhaseControls)
        EnableControl(id, atPhase);
}

void PZScanDialog::ShowSelectionValues()
{
    const std::vector<int> selected = SelectedEntries();
    if (!selected.empty())
    {
        const float first = m_entries[size_t(selected[0])].factor;
        const bool common = std::all_of(selected.begin(), selected.end(),
                                        [&](int row) { return m_entries[size_t(row)].factor == first; });
        SetControlText(FactorEdit, common ? FormatDecimalFloat(first) : PZString());
    }
    std::vector<float> phases;
    int atPhase = 0, byCriterion = 0;
    for (int row : selected)
    {
        const Entry& entry = m_entries[size_t(row)];
        if (!IsComplexSourceCase(Manager(), entry.caseId))
            continue;
        if (entry.evaluation == 0)
        {
            ++atPhase;
            phases.push_back(entry.phase);
        }
        else
            ++byCriterion;
    }
    if (phases.empty())
    {
        SetControlText(PhaseEdit, PZString());
        FindControl<PZSlider>(PhaseSlider)->setValue(0);
    }
    else if (std::all_of(phases.begin(), phases.end(), [&](float p) { return p == phases[0]; }))
    {
        SetControlText(PhaseEdit, FormatDecimalFloat(phases[0]));
        FindControl<PZSlider>(PhaseSlider)->setValue(int(std::clamp(phases[0], 0.0f, 360.0f) + 0.5f));
    }
    m_choice = atPhase > 0 && byCriterion == 0 ? 1 : (atPhase == 0 ? 0 : -1);
    WriteChoice();
}

void PZScanDialog::ApplyToSelected()
{
    const std::optional<float> factor = ReadGiven(GetControlText(FactorEdit));
    const std::optional<float> phase = ReadGiven(GetControlText(PhaseEdit));
    std::optional<int> evaluation;
    if (FindControl<QRadioButton>(ScanCriterionRadio)->isChecked())
        evaluation = m_criterion;
    else if (FindControl<QRadioButton>(PhaseRadio)->isChecked())
        evaluation = 0;
    for (int row : SelectedEntries())
    {
        Entry& entry = m_entries[size_t(row)];
        if (factor)
            entry.factor = *factor;
        if (phase)
            entry.phase = *phase;
        if (evaluation)
            entry.evaluation = *evaluation;
        QListWidgetItem* item = m_list->item(row);
        const QSignalBlocker blocked(m_list);
        item->setText(Qt8(MakeEntryText(PZString(item->text().toUtf8().constData()), entry.factor)));
    }
    m_choice = evaluation ? (*evaluation == 0 ? 1 : 0) : -1;
}

void PZScanDialog::SourceSelectionChanged()
{
    ClearSelectionQuietly(m_list);
    EnableControl(AddSourcesButton, !SelectedSourcesIncludeSRSS(Manager(), m_sources));
    EntryRule();
}

void PZScanDialog::AddSelected()
{
    const PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return;
    const int modelId = GetActiveViewModelId(manager);
    for (int row = 0; row < m_sources->count(); ++row)
    {
        if (!m_sources->item(row)->isSelected())
            continue;
        const int caseId = SourceCaseId(m_sources, row);
        if (!manager->GetResultCase(modelId, caseId))
            break;
        Entry entry;
        entry.caseId = caseId;
        m_entries.push_back(entry);
        AddEntryItem(m_list, m_sources, row);
    }
    EntryRule();
}

void PZScanDialog::EntrySelectionChanged()
{
    const PZYarroDatabaseManager* manager = Manager();
    const int modelId = GetActiveViewModelId(manager);
    for (int row : SelectedEntries())
        if (!manager || !manager->GetResultCase(modelId, m_entries[size_t(row)].caseId))
            return;
    ClearSelectionQuietly(m_sources);
    ShowSelectionValues();
    EntryRule();
}

void PZScanDialog::DeleteSelected()
{
    const std::vector<int> selected = SelectedEntries();
    {
        const QSignalBlocker blocked(m_list);
        for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        {
            m_entries.erase(m_entries.begin() + *row);
            delete m_list->takeItem(*row);
        }
    }
    EntryRule();
}

void PZScanDialog::FactorNotched(int delta)
{
    const PZString text = GetControlText(FactorEdit);
    if (text.IsBlank())
        return;
    float value = 0.0f;
    if (!ReadDecimalFloat(text, value))
        value = 0.0f;
    SetControlText(FactorEdit, FormatDecimalFloat(value + 0.1f * float(delta)));
    ApplyToSelected();
}

void PZScanDialog::PhaseEdited()
{
    float value = 0.0f;
    if (!ReadDecimalFloat(GetControlText(PhaseEdit), value))
        value = 0.0f;
    FindControl<PZSlider>(PhaseSlider)->setValue(int(std::clamp(value, 0.0f, 360.0f) + 0.5f));
    ApplyToSelected();
}

void PZScanDialog::PhaseNotched(int delta)
{
    float value = 0.0f;
    if (!ReadDecimalFloat(GetControlText(PhaseEdit), value))
        value = 0.0f;
    value = std::clamp(value + 0.1f * float(delta), 0.0f, 360.0f);
    SetControlText(PhaseEdit, FormatDecimalFloat(value));
    FindControl<PZSlider>(PhaseSlider)->setValue(int(value + 0.5f));
    ApplyToSelected();
}

void PZScanDialog::SliderMoved(int value)
{
    SetControlText(PhaseEdit, FormatDecimalFloat(value));
    ApplyToSelected();
}

void PZScanDialog::CriterionChanged()
{
    const bool absolute = FindControl<QCheckBox>(AbsoluteCheck)->isChecked();
    const bool min = FindControl<QRadioButton>(MinRadio)->isChecked();
    m_criterion = absolute ? (min ? 9 : 7) : (min ? 8 : 5);
    ApplyToSelected();
}

void PZScanDialog::ChoiceClicked(int choice)
{
    m_choice = choice;
    WriteChoice();
    for (int row : SelectedEntries())
        m_entries[size_t(row)].evaluation = choice == 1 ? 0 : m_criterion;
    EntryRule();
}

void PZScanDialog::Apply()
{
    PZView* view = GetView(0);
    if (!view || !view->GetCurrentFrameSet())
        return;
    const PZString name = GetControlText(NameEdit).Left(254);
    if (name.IsBlank())
    {
        MessageBox(PZString("Please specify a name."), PZString(kCaption), kPZBoxOK, kPZIconNone);
        return;
    }
    if (m_resultKey == -1 || m_resultKey == 0)
    {
        MessageBox(PZString(kNoComponent), PZString(kCaption), kPZBoxOK, kPZIconNone);
        return;
    }
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(m_resultKey, &caseNumber, &position, &attribute, &component);
    if (position < 0 || position > 4 || attribute < 0 || attribute > 15)
    {
        MessageBox(PZString(kNoComponent), PZString("Invalid attribute specified"), kPZBoxOK, kPZIconNone);
        return;
    }
    if (!IsComponentOfAttribute(attribute, component))
    {
        MessageBox(PZString(kNoComponent), PZString(kCaption), kPZBoxOK, kPZIconNone);
        return;
    }
    const PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return;
    const int modelId = GetActiveViewModelId(manager);
    PZIntArray caseIds, evaluations;
    PZFloatArray factors, phases;
    for (Entry& entry : m_entries)
    {
        const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, entry.caseId);
        if (!resultCase)
            return;
        const bool complex = resultCase->IsComplex();
        if (!(complex && entry.evaluation == 0))
            entry.phase = 0.0f;
        if (complex && entry.evaluation != 0)
            entry.evaluation = m_criterion;
        caseIds.AddGrow(entry.caseId);
        factors.AddGrow(entry.factor);
        evaluations.AddGrow(entry.evaluation);
        phases.AddGrow(entry.phase);
    }
    CommandSession* session = GetCommandSession();
    if (session)
        session->result.CreateScan(caseIds, m_resultKey, factors, evaluations, phases, name, m_criterion);
}
