#include "postprocessor/dialogs/PZResultCombinationDialog.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/core/PZOArray.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZResultCaseSources.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <utility>

namespace {

constexpr float kUndefinedFactor = 3.4028235e38f;
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;
const char kCaption[] = "Insufficient information for combination";
const char kNoComponent[] = "Please select a component in the result treeview and try again.";

// The evaluation radios and their kinds, in the order Apply tests them.
struct KindRadio
{
    int id, kind;
};
using Dialog = PZResultCombinationDialog;
constexpr KindRadio kKindRadios[] = {{Dialog::TrueMaximumRadio, 5},
                                     {Dialog::TrueMinimumRadio, 8},
                                     {Dialog::AbsoluteMaximumRadio, 7},
                                     {Dialog::AbsoluteMinimumRadio, 9},
                                     {Dialog::PhaseRadio, 0}};
constexpr int kPhaseControls[] = {Dialog::PhaseSlider,     Dialog::PhaseLabel,    Dialog::PhaseEdit,
                                  Dialog::PhaseSpinButton, Dialog::PhaseMinLabel, Dialog::PhaseMaxLabel};
constexpr int kResultLabels[] = {Dialog::PositionTitleLabel,  Dialog::PositionLabel,
                                 Dialog::AttributeTitleLabel, Dialog::AttributeLabel,
                                 Dialog::ComponentTitleLabel, Dialog::ComponentLabel};

QString Qt8(const PZString& text) { return QString::fromUtf8(~text); }

}  // namespace

PZResultCombinationDialog::PZResultCombinationDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(268, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Combine"));
    auto* layout = new QGridLayout(this);

    layout->addLayout(MakeSourceColumn(*this, m_sources), 0, 0, 2, 1);
    QPushButton* add = AddButton(AddSourcesButton, QStringLiteral("--->"));
    layout->addWidget(add, 0, 1, Qt::AlignCenter);

    const SourceEntryControls entries = MakeSourceEntryBox(*this, QStringLiteral("Combination result cases"),
                                                           EntriesList, QStringLiteral("Scaling factor"), -1);
    m_list = entries.list;
    QPushButton* remove = entries.remove;
    QLineEdit* factor = entries.factor;
    PZSpinButton* factorSpin = entries.factorSpin;
    layout->addWidget(entries.box, 0, 2, 2, 1);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name of combination"), this));
    nameRow->addWidget(Number(new QLineEdit(this), NameEdit), 1);
    layout->addLayout(nameRow, 2, 0, 1, 3);

    auto* type = Number(new QComboBox(this), TypeCombo);
    type->addItem(QStringLiteral("Normal sum"), 1);
    type->addItem(QStringLiteral("Square root of sum-of-squares"), 2);
    type->setCurrentIndex(0);
    auto* all = Number(new QCheckBox(QStringLiteral("&All results"), this), AllResultsCheck);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(type, 1);
    typeRow->addWidget(all);
    layout->addLayout(typeRow, 3, 0, 1, 3);

    auto* resultGrid = new QGridLayout;
    const char* titles[] = {"Position:", "Attribute:", "Component:"};
    for (int row = 0; row < 3; ++row)
    {
        resultGrid->addWidget(Number(new QLabel(QString::fromUtf8(titles[row]), this), kResultLabels[2 * row]), row, 0);
        resultGrid->addWidget(Number(new QLabel(this), kResultLabels[2 * row + 1]), row, 1);
    }
    layout->addLayout(resultGrid, 4, 0, 1, 3);

    auto* evaluation =
        Number(new QGroupBox(QStringLiteral("Evaluation of complex result case"), this), EvaluationGroup);
    auto* evaluationLayout = new QGridLayout(evaluation);
    const struct
    {
        int id;
        const char* text;
    } radios[] = {{TrueMinimumRadio, "True minimum of component"},
                  {TrueMaximumRadio, "True maximum of component"},
                  {AbsoluteMinimumRadio, "Absolute minimum of component"},
                  {AbsoluteMaximumRadio, "Absolute maximum of component"},
                  {PhaseRadio, "Phase"}};
    int row = 0;
    for (const auto& radio : radios)
    {
        auto* button = Number(new QRadioButton(QString::fromUtf8(radio.text), evaluation), radio.id);
        // The dialog keeps the radios in step itself.
        button->setAutoExclusive(false);
        evaluationLayout->addWidget(button, row++, 0, 1, 4);
        const int id = radio.id;
        connect(button, &QRadioButton::clicked, this, [this, id] {
            for (const KindRadio& k : kKindRadios)
                if (k.id == id)
                    KindChosen(k.kind);
        });
    }
    const PhaseControls phaseControls = AddPhaseControls(*this, evaluation, evaluationLayout, row);
    PZSlider* slider = phaseControls.slider;
    QLineEdit* phase = phaseControls.text;
    PZSpinButton* phaseSpin = phaseControls.spin;
    layout->addWidget(evaluation, 5, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons, 6, 0, 1, 3);

    connect(m_sources, &QListWidget::itemSelectionChanged, this, &PZResultCombinationDialog::SourceSelectionChanged);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &PZResultCombinationDialog::EntrySelectionChanged);
    connect(add, &QPushButton::clicked, this, &PZResultCombinationDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &PZResultCombinationDialog::DeleteSelected);
    connect(factor, &QLineEdit::textEdited, this, &PZResultCombinationDialog::FactorEdited);
    connect(factorSpin, &PZSpinButton::Notched, this, &PZResultCombinationDialog::FactorNotched);
    connect(phase, &QLineEdit::textEdited, this, &PZResultCombinationDialog::PhaseEdited);
    connect(phase, &QLineEdit::editingFinished, this, &PZResultCombinationDialog::PhaseFinished);
    connect(phaseSpin, &PZSpinButton::Notched, this, &PZResultCombinationDialog::PhaseNotched);
    connect(slider, &PZSlider::Moved, this, [this](int value, bool) { SliderMoved(value); });
    connect(type, &QComboBox::activated, this, [this](int) { ComboRule(); });
    connect(all, &QCheckBox::clicked, this, [this] { AllResultsRule(); });
    connect(apply, &QPushButton::clicked, this, &PZResultCombinationDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZResultCombinationDialog::Close);

    EnableKinds(false);
    EnablePhaseControls(false);
    FullRefresh();
}

void PZResultCombinationDialog::FullRefresh()
{
    m_entries.clear();
    m_factor = 1.0f;
    m_phase = 0.0f;
    m_resultKey = -1;
    m_complex = false;
    // What the radios show is what Apply sends: the kind follows the checked radio.
    m_kind = 5;
    {
        const QSignalBlocker sourcesBlocked(m_sources), listBlocked(m_list);
        m_sources->clear();
        m_list->clear();
    }
    SetControlText(PhaseEdit, PZString("0"));
    SetControlText(FactorEdit, PZString("1"));
    FindControl<PZSlider>(PhaseSlider)->setRange(0, 360);
    CheckKind(5);
    ButtonRule();
    PZYarroDisplayState* state = DisplayState();
    if (!HasMainWindow() || !state)
        return;
    if (const PZYarroEvaluationSettings* settings = GetActiveViewportEvaluation(*state))
    {
        m_phase = float(double(settings->phase) * kRadiansToDegrees);
        SetPhaseShown(m_phase);
    }
    FillSourceList(m_sources, CollectResultCaseSources(Manager(), false));
    AllResultsRule();
    ComboRule();
}

void PZResultCombinationDialog::Refresh()
{
    if (!SourcesMatch(m_sources, CollectResultCaseSources(Manager(), false)))
        FullRefresh();
    UpdateResultLabels();
    ComboRule();
}

void PZResultCombinationDialog::ReadResultTree(int& position, int& attribute, int& component, bool& hasCase)
{
    PZYarroShellLink* link = GetShellLink();
    m_resultKey = link ? link->GetSelectedResultKey() : -1;
    int caseNumber = 0;
    UnpackResultKey(m_resultKey, &caseNumber, &position, &attribute, &component);
    hasCase = m_resultKey != -1 && caseNumber != 0;
}

void PZResultCombinationDialog::UpdateResultLabels()
{
    auto* componentTitle = FindControl(ComponentTitleLabel);
    if (FindControl<QCheckBox>(AllResultsCheck)->isChecked())
    {
        for (int id : {PositionLabel, AttributeLabel, ComponentLabel})
            SetControlText(id, PZString("All"));
        componentTitle->show();
        FindControl(ComponentLabel)->show();
        return;
    }
    int position = -1, attribute = -1, component = -1;
    bool hasCase = false;
    ReadResultTree(position, attribute, component, hasCase);
    const PZYarroDatabaseManager* manager = Manager();
    PZString positionText, attributeText, componentText;
    bool showComponent = false;
    if (hasCase && position >= 0 && position <= 4 && manager)
    {
        positionText = GetResultNameText(position);
        if (attribute >= 0 && attribute <= 15)
        {
            attributeText = manager->GetAttributeName(attribute);
            if (m_complex && IsComponentOfAttribute(attribute, component))
            {
                componentText = manager->GetComponentName(attribute, component);
                showComponent = true;
            }
        }
    }
    SetControlText(PositionLabel, positionText);
    SetControlText(AttributeLabel, attributeText);
    SetControlText(ComponentLabel, componentText);
    componentTitle->setVisible(showComponent);
    FindControl(ComponentLabel)->setVisible(showComponent);
}

void PZResultCombinationDialog::ComboRule()
{
    int position = -1, attribute = -1, component = -1;
    bool hasCase = false;
    ReadResultTree(position, attribute, component, hasCase);
    auto* type = FindControl<QComboBox>(TypeCombo);
    const bool srssPossible = position == 2 && (attribute == 1 || attribute == 5);
    type->setEnabled(srssPossible);
    if (!srssPossible)
        type->setCurrentIndex(0);
    EnableControl(AllResultsCheck, type->currentIndex() == 0);
}

void PZResultCombinationDialog::AllResultsRule()
{
    const bool all = FindControl<QCheckBox>(AllResultsCheck)->isChecked();
    const std::vector<int> selected = SelectedEntries();
    if (selected.size() == 1 && IsComplexSourceCase(Manager(), m_entries[size_t(selected[0])].caseId))
    {
        if (all)
        {
            EnableKinds(false);
            EnableControl(PhaseRadio, true);
            EnablePhaseControls(true);
            CheckKind(0);
        }
        else
            EnableKinds(true);
    }
    for (int id : kResultLabels)
        EnableControl(id, !all);
    UpdateResultLabels();
}

void PZResultCombinationDialog::ButtonRule()
{
    const bool any = !SelectedEntries().empty();
    for (int id : {DeleteButton, FactorEdit, FactorSpinButton})
        EnableControl(id, any);
}

std::vector<int> PZResultCombinationDialog::SelectedEntries() const { return SelectedEntryRows(m_list, m_entries.size()); }

void PZResultCombinationDialog::CheckKind(int kind)
{
    for (const KindRadio& radio : kKindRadios)
        FindControl<QRadioButton>(radio.id)->setChecked(radio.kind == kind);
}

void PZResultCombinationDialog::EnableKinds(bool enable)
{
    for (const KindRadio& radio : kKindRadios)
        EnableControl(radio.id, enable);
}

void PZResultCombinationDialog::EnablePhaseControls(bool enable)
{
    for (int id : kPhaseControls)
        EnableControl(id, enable);
}

void PZResultCombinationDialog::SetPhaseShown(float degrees)
{
    SetControlText(PhaseEdit, FormatDecimalFloat(degrees));
    FindControl<PZSlider>(PhaseSlider)->setValue(int(degrees + 0.5f));
}

void PZResultCombinationDialog::SourceSelectionChanged()
{
    ClearSelectionQuietly(m_list);
    EnableControl(AddSourcesButton, !SelectedSourcesIncludeSRSS(Manager(), m_sources));
    ButtonRule();
}

void PZResultCombinationDialog::AddSelected()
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
        const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, caseId);
        // A second complex case is never added; the cases before it stay.
        if (!resultCase || (resultCase->IsComplex() && m_complex))
            break;
        Entry entry;
        entry.caseId = caseId;
        if (resultCase->IsComplex())
        {
            entry.phase = m_phase;
            entry.kind = m_kind;
            m_complex = true;
        }
        m_entries.push_back(entry);
        AddEntryItem(m_list, m_sources, row);
    }
    ButtonRule();
    UpdateResultLabels();
}

void PZResultCombinationDialog::EntrySelectionChanged()
{
    ClearSelectionQuietly(m_sources);
    ButtonRule();
    ShowSelectionValues();
}

void PZResultCombinationDialog::ShowSelectionValues()
{
    const std::vector<int> selected = SelectedEntries();
    if (selected.empty())
        return;
    const float first = m_entries[size_t(selected[0])].factor;
    const bool common = std::all_of(selected.begin(), selected.end(),
                                    [&](int row) { return m_entries[size_t(row)].factor == first; });
    // As typed text would: the shown factor becomes the current one, a blank one undefined.
    SetControlText(FactorEdit, common ? FormatDecimalFloat(first) : PZString());
    m_factor = common ? first : kUndefinedFactor;
    const Entry* single = selected.size() == 1 ? &m_entries[size_t(selected[0])] : nullptr;
    if (single && IsComplexSourceCase(Manager(), single->caseId))
    {
        EnableKinds(true);
        EnablePhaseControls(single->kind == 0);
        FindControl(ComponentTitleLabel)->setVisible(single->kind != 0);
        FindControl(ComponentLabel)->setVisible(single->kind != 0);
        CheckKind(single->kind);
        m_kind = single->kind;
        SetPhaseShown(single->kind == 0 ? single->phase : 0.0f);
    }
    else
    {
        FindControl(ComponentTitleLabel)->hide();
        FindControl(ComponentLabel)->hide();
        SetControlText(PhaseEdit, PZString("0"));
        FindControl<PZSlider>(PhaseSlider)->setValue(0);
        EnableKinds(false);
        EnablePhaseControls(false);
    }
    AllResultsRule();
}

void PZResultCombinationDialog::ApplyToSelected()
{
    const std::vector<int> selected = SelectedEntries();
    for (int row : selected)
    {
        Entry& entry = m_entries[size_t(row)];
        if (m_factor != kUndefinedFactor)
            entry.factor = m_factor;
        if (IsComplexSourceCase(Manager(), entry.caseId))
            entry.phase = m_phase;
        entry.kind = m_kind;
        QListWidgetItem* item = m_list->item(row);
        const QSignalBlocker blocked(m_list);
        item->setText(Qt8(MakeEntryText(PZString(item->text().toUtf8().constData()), entry.factor)));
    }
}

void PZResultCombinationDialog::FactorEdited()
{
    const PZString text = GetControlText(FactorEdit);
    float value = 0.0f;
    if (text.IsBlank())
        m_factor = kUndefinedFactor;
    else
        m_factor = ReadDecimalFloat(text, value) ? value : 0.0f;
    ApplyToSelected();
}

void PZResultCombinationDialog::FactorNotched(int delta)
{
    if (m_factor == kUndefinedFactor)
        return;
    m_factor += 0.1f * float(delta);
    SetControlText(FactorEdit, FormatDecimalFloat(m_factor));
    ApplyToSelected();
}

void PZResultCombinationDialog::PhaseEdited()
{
    float value = 0.0f;
    if (!ReadDecimalFloat(GetControlText(PhaseEdit), value))
        value = 0.0f;
    m_phase = std::clamp(value, 0.0f, 360.0f);
    FindControl<PZSlider>(PhaseSlider)->setValue(int(m_phase + 0.5f));
    ApplyToSelected();
}

void PZResultCombinationDialog::PhaseFinished()
{
    PhaseEdited();
    SetControlText(PhaseEdit, FormatDecimalFloat(m_phase));
}

void PZResultCombinationDialog::PhaseNotched(int delta)
{
    m_phase = std::clamp(m_phase + 0.1f * float(delta), 0.0f, 360.0f);
    SetPhaseShown(m_phase);
    ApplyToSelected();
}

void PZResultCombinationDialog::SliderMoved(int value)
{
    m_phase = float(value);
    SetControlText(PhaseEdit, FormatDecimalFloat(m_phase));
    ApplyToSelected();
}

void PZResultCombinationDialog::KindChosen(int kind)
{
    m_kind = kind;
    CheckKind(kind);
    ApplyToSelected();
    ShowSelectionValues();
    UpdateResultLabels();
}

void PZResultCombinationDialog::DeleteSelected()
{
    const std::vector<int> selected = SelectedEntries();
    const QSignalBlocker blocked(m_list);
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    {
        if (IsComplexSourceCase(Manager(), m_entries[size_t(*row)].caseId))
            m_complex = false;
        m_entries.erase(m_entries.begin() + *row);
        delete m_list->takeItem(*row);
    }
    ButtonRule();
    UpdateResultLabels();
}

void PZResultCombinationDialog::Apply()
{
    PZView* view = GetView(0);
    if (!view || !view->GetCurrentFrameSet())
        return;
    const bool all = FindControl<QCheckBox>(AllResultsCheck)->isChecked();
    if (!all && (m_resultKey == -1 || m_resultKey == 0))
    {
        MessageBox(PZString(kNoComponent), PZString(kCaption), kPZBoxOK, kPZIconNone);
        return;
    }
    const PZString name = GetControlText(NameEdit).Left(254);
    if (name.IsBlank())
    {
        MessageBox(PZString("Please specify a name."), PZString(kCaption), kPZBoxOK, kPZIconNone);
        return;
    }
    if (!all)
    {
        int caseNumber = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(m_resultKey, &caseNumber, &position, &attribute, &component);
        const bool phaseEntry =
            std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.kind == 0; });
        if (m_complex && !phaseEntry && !IsComponentOfAttribute(attribute, component))
        {
            MessageBox(PZString(kNoComponent), PZString(kCaption), kPZBoxOK, kPZIconNone);
            return;
        }
    }
    const PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return;
    const int modelId = GetActiveViewModelId(manager);
    int kind = 0;
    float phase = 0.0f;
    for (Entry& entry : m_entries)
    {
        const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, entry.caseId);
        if (!resultCase)
            return;
        if (!resultCase->IsComplex())
            continue;
        entry.kind = 0;
        for (const KindRadio& radio : kKindRadios)
            if (radio.kind != 0 && FindControl<QRadioButton>(radio.id)->isChecked())
            {
                entry.kind = radio.kind;
                break;
            }
        kind = entry.kind;
        phase = entry.phase;
        break;
    }
    const int type = FindControl<QComboBox>(TypeCombo)->currentData().toInt();
    PZIntArray caseIds;
    PZFloatArray factors;
    for (const Entry& entry : m_entries)
    {
        caseIds.AddGrow(entry.caseId);
        factors.AddGrow(entry.factor);
    }
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    if (all)
        session->result.CreateUserCombinationAll(caseIds, factors, name, kind, phase);
    else
        session->result.CreateUserCombination(caseIds, m_resultKey, factors, name, kind, phase, type);
}
