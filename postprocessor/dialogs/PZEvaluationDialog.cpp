#include "postprocessor/dialogs/PZEvaluationDialog.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/reports/DialogNumbers.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>

namespace {

using Dialog = PZEvaluationDialog;

// The radio of each evaluation kind 0..6.
constexpr int kKindRadio[7] = {Dialog::GivePhaseRadio,   Dialog::MagnitudeRadio,  Dialog::RealRadio,
                               Dialog::ImaginaryRadio,   Dialog::PhaseShiftRadio, Dialog::MaximumRadio,
                               Dialog::MaximumPhaseRadio};
// The phase controls: slider, edit, spin button, group and the two end labels.
constexpr int kPhaseControls[6] = {Dialog::PhaseSlider, Dialog::PhaseEdit,     Dialog::PhaseSpinButton,
                                   Dialog::PhaseGroup,  Dialog::PhaseMinLabel, Dialog::PhaseMaxLabel};

}  // namespace

float NormalisePhase(float degrees)
{
    double x = degrees;
    const double q = x / 360.0;
    if (std::fabs(q) > 1.0)
        x -= std::trunc(q) * 360.0;
    if (x < 0.0)
        x += 360.0;
    return float(x);
}

bool MayOpenEvaluationDialog()
{
    const CommandSession* session = GetCommandSession();
    const int running = session ? session->GetCurrentCommandId() : 0;
    return running < CMD_SET_SELECT || running > CMD_SET_SUBTRACTELEMENT;
}

namespace {

// The complex case of the result the active viewport shows; null for a real case or no result.
const PZYarroResultCase* ShownComplexCase(const PZYarroDatabaseManager* manager, int* attribute, int* component)
{
    PZView* view = GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    const PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!frameSet || !manager || !record || record->resultKey == -1)
        return nullptr;
    int caseId = 0;
    UnpackResultKey(record->resultKey, &caseId, nullptr, attribute, component);
    const PZYarroResultCase* resultCase =
        manager->GetResultCase(manager->GetViewCaseModelId(frameSet->GetID()), caseId);
    return resultCase && resultCase->IsComplex() ? resultCase : nullptr;
}

}  // namespace

bool IsComplexResultShown(const PZYarroDatabaseManager* manager)
{
    return ShownComplexCase(manager, nullptr, nullptr) != nullptr;
}

PZEvaluationDialog::PZEvaluationDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(267, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Complex evaluation"));
    auto* layout = new QVBoxLayout(this);
    auto* parts = Number(new QGroupBox(QStringLiteral("Part of complex number"), this), PartGroup);
    auto* radios = new QVBoxLayout(parts);
    const struct
    {
        int id;
        const char* text;
    } radioTexts[] = {{RealRadio, "Real (R)"},
                      {ImaginaryRadio, "Imaginary (I)"},
                      {MagnitudeRadio, "Magnitude = SQRT(R**2 + I**2)"},
                      {PhaseShiftRadio, "Phase shift = ATAN(I/R)"},
                      {GivePhaseRadio, "Give phase"},
                      {MaximumRadio, "Maximum through cycle"},
                      {MaximumPhaseRadio, "Phase angle of maximum"}};
    for (const auto& r : radioTexts)
    {
        auto* radio = Number(new QRadioButton(QString::fromUtf8(r.text), parts), r.id);
        radios->addWidget(radio);
        const bool givePhase = r.id == GivePhaseRadio;
        connect(radio, &QRadioButton::clicked, this, [this, givePhase] { EnablePhaseControls(givePhase); });
    }
    layout->addWidget(parts);

    auto* phase = Number(new QGroupBox(QStringLiteral("Phase"), this), PhaseGroup);
    auto* phaseGrid = new QGridLayout(phase);
    auto* slider = Number(new PZSlider(phase), PhaseSlider);
    phaseGrid->addWidget(Number(new QLabel(QStringLiteral("0"), phase), PhaseMinLabel), 0, 0);
    phaseGrid->addWidget(slider, 0, 1);
    phaseGrid->addWidget(Number(new QLabel(QStringLiteral("360"), phase), PhaseMaxLabel), 0, 2);
    auto* editRow = new QHBoxLayout;
    auto* edit = Number(new QLineEdit(phase), PhaseEdit);
    auto* spin = Number(new PZSpinButton(phase), PhaseSpinButton);
    editRow->addWidget(edit);
    editRow->addWidget(spin);
    editRow->addStretch();
    phaseGrid->addLayout(editRow, 1, 1);
    layout->addWidget(phase);

    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    slider->setRange(0, 360);
    connect(slider, &PZSlider::Moved, this, &PZEvaluationDialog::SliderMoved);
    connect(spin, &PZSpinButton::Notched, this, &PZEvaluationDialog::SpinNotched);
    connect(edit, &QLineEdit::textEdited, this, &PZEvaluationDialog::EditChanged);
    edit->installEventFilter(this);
    connect(apply, &QPushButton::clicked, this, &PZEvaluationDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZEvaluationDialog::OnCancel);
}

bool PZEvaluationDialog::Create()
{
    if (!PZModelessDialog::Create())
        return false;
    Refresh();
    return true;
}

bool PZEvaluationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == FindControl(PhaseEdit))
        EditLeft();
    return PZModelessDialog::eventFilter(watched, event);
}

void PZEvaluationDialog::SetRadio(int id, bool checked)
{
    auto* button = FindControl<QRadioButton>(id);
    if (!button)
        return;
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
}

bool PZEvaluationDialog::IsChecked(int id) const
{
    auto* button = FindControl<QRadioButton>(id);
    return button && button->isChecked();
}

void PZEvaluationDialog::EnablePhaseControls(bool on)
{
    for (int id : kPhaseControls)
        EnableControl(id, on);
}

void PZEvaluationDialog::ShowPhase(bool writeEdit)
{
    const int position = int(m_phaseDegrees);
    FindControl<PZSlider>(PhaseSlider)->setValue(position);
    if (writeEdit)
        SetControlText(PhaseEdit, PZString::FromFormat("%.2f", double(m_phaseDegrees)));
}

void PZEvaluationDialog::Refresh()
{
    FindControl<PZSlider>(PhaseSlider)->setRange(0, 360);
    PZView* view = GetView(0);
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!view || !view->GetCurrentFrameSet() || !Manager() || !record)
        return;
    int attribute = 0, component = 0;
    if (!ShownComplexCase(Manager(), &attribute, &component))
    {
        for (QObject* child : findChildren<QObject*>())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->objectName().isEmpty())
                widget->setEnabled(false);
        EnableControl(CloseButton, true);
        return;
    }
    for (QObject* child : findChildren<QObject*>())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->objectName().isEmpty())
            widget->setEnabled(true);
    m_settings = record->evaluation;
    for (int id : kKindRadio)
        SetRadio(id, false);
    int kind = 0;
    switch (PZYarroEvaluationSettings::GetKindClass(attribute, component))
    {
    case PZYarroKindClass::kVector:
        for (int k : {0, 5, 6, 1, 2, 3, 4})
            EnableControl(kKindRadio[k], true);
        EnableControl(kKindRadio[4], false);
        kind = m_settings.vectorKind;
        if (kind == 4 || kind < 0 || kind > 6)
            kind = -1;
        break;
    case PZYarroKindClass::kLinear:
        for (int k : {0, 5, 6})
            EnableControl(kKindRadio[k], false);
        for (int k : {1, 2, 3, 4, 0})
            EnableControl(kKindRadio[k], true);
        kind = m_settings.linearKind;
        if (kind < 0 || kind > 4)
            kind = -1;
        break;
    default:
        for (int k : {1, 2, 3, 4, 0})
            EnableControl(kKindRadio[k], false);
        for (int k : {0, 5, 6})
            EnableControl(kKindRadio[k], true);
        kind = m_settings.nonLinearKind;
        if (kind != 0 && kind != 5 && kind != 6)
            kind = -1;
        break;
    }
    if (kind >= 0)
        SetRadio(kKindRadio[kind], true);
    EnablePhaseControls(kind == 0);
    m_phaseDegrees = YarroRadiansToDegrees(m_settings.phase);
    ShowPhase(true);
}

void PZEvaluationDialog::SliderMoved(int value, bool thumbDrag)
{
    if (!thumbDrag)
    {
        // Only a drag of the thumb sets the phase: a click into the channel or a key keeps it.
        FindControl<PZSlider>(PhaseSlider)->setValue(int(m_phaseDegrees));
        return;
    }
    m_phaseDegrees = float(value);
    SetControlText(PhaseEdit, PZString::FromFormat("%.2f", double(m_phaseDegrees)));
}

void PZEvaluationDialog::SpinNotched(int delta)
{
    m_phaseDegrees = std::min(std::max(m_phaseDegrees + float(delta), 0.0f), 360.0f);
    ShowPhase(true);
}

void PZEvaluationDialog::EditChanged()
{
    m_phaseDegrees = ReadEditFloat(GetControlText(PhaseEdit));
    ShowPhase(false);
}

void PZEvaluationDialog::EditLeft()
{
    m_phaseDegrees = NormalisePhase(ReadEditFloat(GetControlText(PhaseEdit)));
    ShowPhase(true);
}

void PZEvaluationDialog::Apply()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    CommandSession* session = GetCommandSession();
    if (!GetView(0) || !record || record->resultKey == -1 || !session)
        return;
    int caseId = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseId, &position, &attribute, &component);
    const PZYarroKindClass kindClass = PZYarroEvaluationSettings::GetKindClass(attribute, component);
    int* field = &m_settings.nonLinearKind;
    std::vector<int> order = {0, 5, 6};
    if (kindClass == PZYarroKindClass::kVector)
    {
        field = &m_settings.vectorKind;
        order = {2, 3, 1, 0, 5, 6};
    }
    else if (kindClass == PZYarroKindClass::kLinear)
    {
        field = &m_settings.linearKind;
        order = {2, 3, 1, 4, 0};
    }
    for (int kind : order)
        if (IsChecked(kKindRadio[kind]))
        {
            *field = kind;
            break;
        }
    m_phaseDegrees = NormalisePhase(ReadEditFloat(PZString(GetControlText(PhaseEdit).Left(254))));
    ShowPhase(true);
    const float phase = m_phaseDegrees;
    session->result.Evaluation(*field, &phase);
}
