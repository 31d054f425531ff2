#include "postprocessor/dialogs/HYUnitsDialog.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kIdOk = 1;

// The controls that the check box enables, 1301 to 1312.
constexpr int kFirstUnitControl = HYUnitsDialog::LengthFileList;
constexpr int kLastUnitControl = HYUnitsDialog::ForceGroup;

}  // namespace

HYUnitsDialog::HYUnitsDialog(const UnitConversion& setting, QWidget* owner)
    : PZDialog(381, owner)
{
    m_conversion.Reset();
    m_conversion.CopyFrom(setting);
    setWindowTitle(QStringLiteral("Unit conversion"));
    SetCancelResult(CancelButton);

    auto* layout = new QVBoxLayout(this);
    auto* enable = Number(new QCheckBox(QStringLiteral("Enable unit conversion"), this), EnableCheck);
    layout->addWidget(enable);
    // One group per quantity: its two lists and its factor label.
    const struct
    {
        int group, fileLabel, fileList, shownLabel, shownList, factor;
        const char* title;
    } groups[] = {
        {LengthGroup, LengthFileLabel, LengthFileList, LengthShownLabel, LengthShownList, LengthFactorLabel, "Length"},
        {ForceGroup, ForceFileLabel, ForceFileList, ForceShownLabel, ForceShownList, ForceFactorLabel, "Force"}};
    for (const auto& g : groups)
    {
        auto* box = Number(new QGroupBox(QString::fromUtf8(g.title), this), g.group);
        auto* grid = new QGridLayout(box);
        grid->addWidget(Number(new QLabel(QStringLiteral("On file:"), box), g.fileLabel), 0, 0);
        grid->addWidget(Number(new QComboBox(box), g.fileList), 0, 1);
        grid->addWidget(Number(new QLabel(QStringLiteral("Display:"), box), g.shownLabel), 1, 0);
        grid->addWidget(Number(new QComboBox(box), g.shownList), 1, 1);
        grid->addWidget(Number(new QLabel(QStringLiteral("Conversion factor:"), box), g.factor), 2, 0, 1, 2);
        layout->addWidget(box);
    }
    auto* note = Number(new QLabel(QStringLiteral("NOTE! \nApply will close current database. Units will be "
                                                  "converted when opening a new database."),
                                   this),
                        -1);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Set-up as the dialog opens: the flag, the lists with the working units selected, the factors.
    enable->setChecked(m_conversion.IsEnabled());
    EnableUnitControls(m_conversion.IsEnabled());
    FillLists();
    LengthChanged();
    ForceChanged();

    connect(enable, &QCheckBox::clicked, this, &HYUnitsDialog::EnableChanged);
    for (int id : {LengthFileList, LengthShownList})
        connect(FindControl<QComboBox>(id), &QComboBox::activated, this, &HYUnitsDialog::LengthChanged);
    for (int id : {ForceFileList, ForceShownList})
        connect(FindControl<QComboBox>(id), &QComboBox::activated, this, &HYUnitsDialog::ForceChanged);
    connect(apply, &QPushButton::clicked, this, [this] { done(kIdOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(CancelButton); });
}

void HYUnitsDialog::FillLists()
{
    for (int id : {LengthFileList, LengthShownList, ForceFileList, ForceShownList})
        FindControl<QComboBox>(id)->clear();
    m_lengthUnits.clear();
    m_forceUnits.clear();
    for (int row = 0; row < GetNumUnits(); ++row)
    {
        const UnitTableRow& unit = GetUnitRow(row);
        const QString text = QString::fromUtf8(~PZString::FromFormat("%s [%s]", unit.name, unit.symbol));
        if (unit.kind == kUnitKindLength)
        {
            m_lengthUnits.push_back(unit.identifier);
            FindControl<QComboBox>(LengthFileList)->addItem(text);
            FindControl<QComboBox>(LengthShownList)->addItem(text);
        }
        else if (unit.kind == kUnitKindForce)
        {
            m_forceUnits.push_back(unit.identifier);
            FindControl<QComboBox>(ForceFileList)->addItem(text);
            FindControl<QComboBox>(ForceShownList)->addItem(text);
        }
    }
    const auto position = [](const std::vector<int>& units, int unit) {
        for (size_t i = 0; i < units.size(); ++i)
            if (units[i] == unit)
                return int(i);
        return -1;
    };
    FindControl<QComboBox>(LengthFileList)
        ->setCurrentIndex(position(m_lengthUnits, m_conversion.GetLengthPair().GetFromUnit()));
    FindControl<QComboBox>(LengthShownList)
        ->setCurrentIndex(position(m_lengthUnits, m_conversion.GetLengthPair().GetToUnit()));
    FindControl<QComboBox>(ForceFileList)
        ->setCurrentIndex(position(m_forceUnits, m_conversion.GetForcePair().GetFromUnit()));
    FindControl<QComboBox>(ForceShownList)
        ->setCurrentIndex(position(m_forceUnits, m_conversion.GetForcePair().GetToUnit()));
}

int HYUnitsDialog::SelectedUnit(int control, const std::vector<int>& units) const
{
    const int index = FindControl<QComboBox>(control)->currentIndex();
    return index >= 0 && index < int(units.size()) ? units[size_t(index)] : 0;
}

void HYUnitsDialog::LengthChanged()
{
    m_conversion.SetLengthUnits(SelectedUnit(LengthFileList, m_lengthUnits),
                                SelectedUnit(LengthShownList, m_lengthUnits));
    SetControlText(LengthFactorLabel,
                   PZString::FromFormat("Conversion factor: %g", double(m_conversion.GetLengthPair().GetFactor())));
}

void HYUnitsDialog::ForceChanged()
{
    m_conversion.SetForceUnits(SelectedUnit(ForceFileList, m_forceUnits), SelectedUnit(ForceShownList, m_forceUnits));
    SetControlText(ForceFactorLabel,
                   PZString::FromFormat("Conversion factor: %g", double(m_conversion.GetForcePair().GetFactor())));
}

void HYUnitsDialog::EnableChanged(bool on)
{
    EnableUnitControls(on);
    m_conversion.SetEnabled(on);
}

void HYUnitsDialog::EnableUnitControls(bool on)
{
    for (int id = kFirstUnitControl; id <= kLastUnitControl; ++id)
        EnableControl(id, on);
}

bool RunUnitConversionDialog(QWidget* owner)
{
    UnitConversion* setting = GetUnitSettings();
    if (!setting)
        return false;
    HYUnitsDialog dialog(*setting, owner);
    if (dialog.DoModal() != kIdOk)
        return false;
    CommandSession* session = GetCommandSession();
    if (!session)
        return false;
    const UnitConversion& chosen = dialog.GetConversion();
    session->model.ModelUnitConversion(chosen.IsEnabled(), GetUnitSymbol(chosen.GetLengthPair().GetFromUnit()),
                                       GetUnitSymbol(chosen.GetLengthPair().GetToUnit()),
                                       GetUnitSymbol(chosen.GetForcePair().GetFromUnit()),
                                       GetUnitSymbol(chosen.GetForcePair().GetToUnit()));
    // The new units hold for the next database opened: the current one closes, with the dialogs
    // that show its contents.
    RenewDatabaseManagerAndRefresh();
    return true;
}
