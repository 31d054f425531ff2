#include "dialogs/PZEvaluationDialog.h"

#include "access/ResultKeys.h"
#include "database/YarroDatabaseManager.h"
#include "access/YarroResultCase.h"
#include "commands/PZCommandIDs.h"
#include "commands/PZOAppAccess.h"
#include "commands/PZOCommandSession.h"
#include "database/PZOViewAttributes.h"
#include "reports/DialogNumbers.h"
#include "dialogs/PZSlider.h"
#include "dialogs/PZSpinButton.h"
#include "display/PZOFrameSet.h"
#include "view/PZOView.h"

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

// The radio of each evaluation kind 0..6.
constexpr int kKindRadio[7] = {1046, 1044, 1041, 1043, 1045, 1047, 1042};
// The phase controls: slider, edit, spin button, group and the two end labels.
constexpr int kPhaseControls[6] = {1040, 1038, 1039, 1105, 1106, 1107};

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
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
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
    auto* parts = Number(new QGroupBox(QStringLiteral("Part of complex number"), this), 1141);
    auto* radios = new QVBoxLayout(parts);
    const struct
    {
        int id;
        const char* text;
    } radioTexts[] = {{1041, "Real (R)"},
                      {1043, "Imaginary (I)"},
                      {1044, "Magnitude = SQRT(R**2 + I**2)"},
                      {1045, "Phase shift = ATAN(I/R)"},
                      {1046, "Give phase"},
                      {1047, "Maximum through cycle"},
                      {1042, "Phase angle of maximum"}};
    for (const auto& r : radioTexts)
    {
        auto* radio = Number(new QRadioButton(QString::fromUtf8(r.text), parts), r.id);
        radios->addWidget(radio);
        const bool givePhase = r.id == 1046;
        connect(radio, &QRadioButton::clicked, this, [this, givePhase] { EnablePhaseControls(givePhase); });
    }
    layout->addWidget(parts);

    auto* phase = Number(new QGroupBox(QStringLiteral("Phase"), this), 1105);
    auto* phaseGrid = new QGridLayout(phase);
    auto* slider = Number(new PZSlider(phase), 1040);
    phaseGrid->addWidget(Number(new QLabel(QStringLiteral("0"), phase), 1106), 0, 0);
    phaseGrid->addWidget(slider, 0, 1);
    phaseGrid->addWidget(Number(new QLabel(QStringLiteral("360"), phase), 1107), 0, 2);
    auto* editRow = new QHBoxLayout;
    auto* edit = Number(new QLineEdit(phase), 1038);
    auto* spin = Number(new PZSpinButton(phase), 1039);
    editRow->addWidget(edit);
    editRow->addWidget(spin);
    editRow->addStretch();
    phaseGrid->addLayout(editRow, 1, 1);
    layout->addWidget(phase);

    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(1, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(2, QStringLiteral("Close"));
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
    if (event->type() == QEvent::FocusOut && watched == FindControl(1038))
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
    FindControl<PZSlider>(1040)->setValue(position);
    if (writeEdit)
        SetControlText(1038, PZString::FromFormat("%.2f", double(m_phaseDegrees)));
}

void PZEvaluationDialog::Refresh()
{
    FindControl<PZSlider>(1040)->setRange(0, 360);
    PZView* view = GetView(0);
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    if (!view || !view->GetCurrentFrameSet() || !Manager() || !record)
        return;
    int attribute = 0, component = 0;
    if (!ShownComplexCase(Manager(), &attribute, &component))
    {
        for (QObject* child : findChildren<QObject*>())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->objectName().isEmpty())
                widget->setEnabled(false);
        EnableControl(2, true);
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
        FindControl<PZSlider>(1040)->setValue(int(m_phaseDegrees));
        return;
    }
    m_phaseDegrees = float(value);
    SetControlText(1038, PZString::FromFormat("%.2f", double(m_phaseDegrees)));
}

void PZEvaluationDialog::SpinNotched(int delta)
{
    m_phaseDegrees = std::min(std::max(m_phaseDegrees + float(delta), 0.0f), 360.0f);
    ShowPhase(true);
}

void PZEvaluationDialog::EditChanged()
{
    m_phaseDegrees = ReadEditFloat(GetControlText(1038));
    ShowPhase(false);
}

void PZEvaluationDialog::EditLeft()
{
    m_phaseDegrees = NormalisePhase(ReadEditFloat(GetControlText(1038)));
    ShowPhase(true);
}

void PZEvaluationDialog::Apply()
{
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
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
    m_phaseDegrees = NormalisePhase(ReadEditFloat(PZString(GetControlText(1038).Left(254))));
    ShowPhase(true);
    const float phase = m_phaseDegrees;
    session->result.Evaluation(*field, &phase);
}
