#include "postprocessor/dialogs/PZContourSettingsDialog.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "API/core/PZOArray.h"
#include "postprocessor/reports/DialogNumbers.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QVBoxLayout>

#include <utility>

namespace {

enum Mode
{
    kMinMax = 0,
    kLevels = 1,
    kValues = 2,
    kDatum = 3,
};

using Page = PZContourSettingsDialog;

// Label and edit of the four rows.
constexpr int kRowLabels[4] = {Page::Row1Label, Page::Row2Label, Page::Row3Label, Page::Row4Label};
constexpr int kRowEdits[4] = {Page::Row1Edit, Page::Row2Edit, Page::Row3Edit, Page::Row4Edit};

}  // namespace

PZContourSettingsDialog::PZContourSettingsDialog(QWidget* parent, DatabaseManagerSource managers)
    : PZResultSettingsPage(296, parent, std::move(managers))
{
    auto* layout = new QVBoxLayout(this);

    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeRow = new QHBoxLayout(modes);
    const struct
    {
        int id, mode;
        const char* text;
    } modeRadios[] = {{MinMaxRadio, kMinMax, "Min-max"},
                      {LevelsRadio, kLevels, "Levels"},
                      {ValuesRadio, kValues, "Values"},
                      {DatumRadio, kDatum, "Datum"}};
    for (const auto& m : modeRadios)
    {
        auto* radio = Number(new QRadioButton(QString::fromUtf8(m.text), modes), m.id);
        modeRow->addWidget(radio);
        const int mode = m.mode;
        connect(radio, &QRadioButton::clicked, this, [this, mode] { ModeClicked(mode); });
    }
    layout->addWidget(modes);

    auto* body = new QHBoxLayout;
    auto* rows = new QGridLayout;
    const char* templateLabels[4] = {"Datum:", "Step size:", "Min:", "Max:"};
    for (int row = 0; row < 4; ++row)
    {
        rows->addWidget(Number(new QLabel(QString::fromUtf8(templateLabels[row]), this), kRowLabels[row]), row, 0);
        auto* edit = Number(new QLineEdit(this), kRowEdits[row]);
        edit->installEventFilter(this);
        rows->addWidget(edit, row, 1);
    }
    // Steps or levels, in their own box so they exclude only each other.
    auto* stepsOrLevels = new QWidget(this);
    auto* stepsRow = new QHBoxLayout(stepsOrLevels);
    stepsRow->setContentsMargins(0, 0, 0, 0);
    for (const auto& radio :
         {std::pair<int, const char*>{UseStepsRadio, "Steps"}, std::pair<int, const char*>{UseLevelsRadio, "Levels"}})
    {
        auto* button = Number(new QRadioButton(QString::fromUtf8(radio.second), stepsOrLevels), radio.first);
        stepsRow->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &PZContourSettingsDialog::StepsOrLevelsClicked);
    }
    rows->addWidget(stepsOrLevels, 4, 0, 1, 2);
    QPushButton* reset = AddButton(ResetRangeButton, QStringLiteral("Reset range"));
    rows->addWidget(reset, 5, 0, 1, 2);
    rows->setRowStretch(6, 1);
    body->addLayout(rows);

    auto* valueButtons = new QVBoxLayout;
    QPushButton* add = AddButton(AddValueButton, QStringLiteral("--->"));
    QPushButton* remove = AddButton(DeleteValueButton, QStringLiteral("Delete"));
    valueButtons->addWidget(add);
    valueButtons->addWidget(remove);
    valueButtons->addStretch();
    body->addLayout(valueButtons);
    body->addWidget(Number(new QListWidget(this), ValuesList));
    layout->addLayout(body);

    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeRow = new QHBoxLayout(type);
    auto* filled = Number(new QRadioButton(QStringLiteral("Filled"), type), FilledRadio);
    auto* lines = Number(new QRadioButton(QStringLiteral("Lines"), type), LinesRadio);
    typeRow->addWidget(filled);
    typeRow->addWidget(lines);
    layout->addWidget(type);

    // Never shown: range limits the contour commands do not take.
    auto* limits = Number(new QGroupBox(QStringLiteral("Limit range to"), this), LimitRangeGroup);
    auto* limitRows = new QVBoxLayout(limits);
    const struct
    {
        int id;
        const char* text;
    } limitChecks[] = {{VisibleItemsCheck, "Visible items"},
                       {SelectedResultPointsCheck, "Selected result points"},
                       {SelectedElementTypesCheck, "Selected element types"}};
    for (const auto& c : limitChecks)
        limitRows->addWidget(Number(new QCheckBox(QString::fromUtf8(c.text), limits), c.id));
    layout->addWidget(limits);
    limits->hide();

    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_contour.mode == kMinMax && ResetRange())
            FillAndLayOut();
    });
    connect(add, &QPushButton::clicked, this, &PZContourSettingsDialog::AddValue);
    connect(remove, &QPushButton::clicked, this, &PZContourSettingsDialog::DeleteValue);
    connect(filled, &QRadioButton::clicked, this, [this] { m_contour.filled = IsChecked(FilledRadio); });
    connect(lines, &QRadioButton::clicked, this, [this] { m_contour.filled = IsChecked(FilledRadio); });
}

bool PZContourSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        for (int id : kRowEdits)
            if (watched == FindControl(id))
            {
                ReadRows();
                break;
            }
    return PZResultSettingsPage::eventFilter(watched, event);
}

void PZContourSettingsDialog::Refresh()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return;
    m_contour = record->contour;
    if (m_contour.userRange.IsUndefined())
        ResetRange();
    for (int id : {MinMaxRadio, LevelsRadio, ValuesRadio, DatumRadio})
        SetRadio(id, false);
    SetRadio(m_contour.filled ? FilledRadio : LinesRadio, true);
    SetRadio(m_contour.filled ? LinesRadio : FilledRadio, false);
    FillAndLayOut();
}

bool PZContourSettingsDialog::ResetRange()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    PZView* view = GetView() ? GetView() : ::GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZYarroDatabaseManager* manager = Manager();
    if (!record || record->resultKey == -1 || !frameSet || !manager)
        return false;
    const int resultId = manager->FindResultId(record->resultKey, view->GetViewID());
    PZMinMax range;
    if (resultId < 0 || !frameSet->GetScalarResultRange(PZIntPair(resultId, -1), range) || !range.IsValid())
        return false;
    m_contour.userRange = PZFloatRange(range.min, range.max);
    return true;
}

void PZContourSettingsDialog::SetRow(int label, int edit, const char* text, const PZString& value, bool shown,
                                     bool enabled)
{
    SetControlText(label, PZString(text));
    SetControlText(edit, value);
    FindControl(label)->setVisible(shown);
    FindControl(edit)->setVisible(shown);
    EnableControl(edit, enabled);
}

void PZContourSettingsDialog::FillAndLayOut()
{
    const int mode = m_contour.mode;
    if (mode < kMinMax || mode > kDatum)
        return;
    SetRadio(mode == kMinMax   ? MinMaxRadio
             : mode == kLevels ? LevelsRadio
             : mode == kValues ? ValuesRadio
                               : DatumRadio,
             true);
    const PZString none("");
    auto integer = [](int value) { return PZString::FromFormat("%d", value); };
    bool useLevels = true;
    switch (mode)
    {
    case kMinMax:
        useLevels = m_contour.rangeUseCount;
        SetRow(kRowLabels[0], kRowEdits[0], "Max:", Format(m_contour.userRange.max), true);
        SetRow(kRowLabels[1], kRowEdits[1], "Min:", Format(m_contour.userRange.min), true);
        SetRow(kRowLabels[2], kRowEdits[2], "Step size:", Format(m_contour.rangeStep), true, !useLevels);
        SetRow(kRowLabels[3], kRowEdits[3], "Levels:", integer(m_contour.rangeCount), true, useLevels);
        break;
    case kLevels:
        SetRow(kRowLabels[0], kRowEdits[0], "Levels:", integer(m_contour.autoCount), true);
        break;
    case kValues:
        SetRow(kRowLabels[0], kRowEdits[0], "Value:", none, true);
        break;
    default:
        useLevels = m_contour.startUseCount;
        SetRow(kRowLabels[0], kRowEdits[0], "Datum:", Format(m_contour.start), true);
        SetRow(kRowLabels[2], kRowEdits[2], "Step size:", Format(m_contour.startStep), true, !useLevels);
        SetRow(kRowLabels[3], kRowEdits[3], "Levels:", integer(m_contour.startCount), true, useLevels);
        break;
    }
    const bool ranged = mode == kMinMax || mode == kDatum;
    if (!ranged)
        for (int row = 2; row < 4; ++row)
            SetRow(kRowLabels[row], kRowEdits[row], "", none, false);
    if (mode != kMinMax)
        SetRow(kRowLabels[1], kRowEdits[1], "", none, false);
    FindControl(UseStepsRadio)->setVisible(ranged);
    FindControl(UseLevelsRadio)->setVisible(ranged);
    if (ranged)
    {
        SetRadio(UseStepsRadio, !useLevels);
        SetRadio(UseLevelsRadio, useLevels);
    }
    FindControl(ResetRangeButton)->setVisible(mode == kMinMax);
    for (int id : {AddValueButton, DeleteValueButton, ValuesList})
        FindControl(id)->setVisible(mode == kValues);
    auto* list = FindControl<QListWidget>(ValuesList);
    list->clear();
    if (mode == kValues)
        for (float value : m_contour.levels)
            list->addItem(QString::fromUtf8(~Format(value)));
}

void PZContourSettingsDialog::ReadRows()
{
    auto readFloat = [this](int row) { return ReadEditFloat(GetControlText(kRowEdits[row])); };
    auto readInt = [this](int row) { return ReadEditInt(GetControlText(kRowEdits[row])); };
    switch (m_contour.mode)
    {
    case kMinMax:
        m_contour.userRange.max = readFloat(0);
        m_contour.userRange.min = readFloat(1);
        m_contour.rangeStep = readFloat(2);
        m_contour.rangeCount = readInt(3);
        m_contour.rangeUseCount = IsChecked(UseLevelsRadio);
        break;
    case kLevels:
        m_contour.autoCount = readInt(0);
        break;
    case kValues:
    {
        PZFloatArray values;
        ListValues(values);
        m_contour.levels.assign(values.GetData(), values.GetData() + values.GetCount());
        break;
    }
    case kDatum:
        m_contour.start = readFloat(0);
        m_contour.startStep = readFloat(2);
        m_contour.startCount = readInt(3);
        m_contour.startUseCount = IsChecked(UseLevelsRadio);
        break;
    default:
        break;
    }
}

void PZContourSettingsDialog::ModeClicked(int mode)
{
    m_contour.mode = mode;
    FillAndLayOut();
}

void PZContourSettingsDialog::StepsOrLevelsClicked()
{
    if (m_contour.mode == kMinMax)
        m_contour.rangeUseCount = IsChecked(UseLevelsRadio);
    else if (m_contour.mode == kDatum)
        m_contour.startUseCount = IsChecked(UseLevelsRadio);
    FillAndLayOut();
}

void PZContourSettingsDialog::ListValues(PZFloatArray& values) const
{
    const auto* list = FindControl<QListWidget>(ValuesList);
    for (int i = 0; i < list->count(); ++i)
        values.AddGrow(ReadEditFloat(PZString(list->item(i)->text().toUtf8().constData())));
}

void PZContourSettingsDialog::AddValue()
{
    if (m_contour.mode != kValues)
        return;
    PZFloatArray values;
    ListValues(values);
    const float value = ReadEditFloat(GetControlText(kRowEdits[0]));
    SetControlText(kRowEdits[0], PZString(""));
    if (values.Find(value) < 0)
    {
        values.AddGrow(value);
        values.Sort();
    }
    // The working copy follows the list, so a change of mode does not lose the value.
    m_contour.levels.assign(values.GetData(), values.GetData() + values.GetCount());
    auto* list = FindControl<QListWidget>(ValuesList);
    list->clear();
    for (int i = 0; i < values.GetCount(); ++i)
        list->addItem(QString::fromUtf8(~Format(values[i])));
}

void PZContourSettingsDialog::DeleteValue()
{
    if (m_contour.mode != kValues)
        return;
    auto* list = FindControl<QListWidget>(ValuesList);
    const int row = list->currentRow();
    if (row < 0 || !list->item(row)->isSelected())
        return;
    delete list->takeItem(row);
    PZFloatArray values;
    ListValues(values);
    m_contour.levels.assign(values.GetData(), values.GetData() + values.GetCount());
}

void PZContourSettingsDialog::Apply()
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    ReadRows();
    ResultCommands& result = session->result;
    switch (m_contour.mode)
    {
    case kMinMax:
    {
        const float minimum = m_contour.userRange.min;
        const float maximum = m_contour.userRange.max;
        if (minimum >= maximum)
        {
            MessageBox(PZString("Maximum value must be larger than minimum value"), PZString("Invalid input data"),
                       kPZBoxOK, kPZIconWarning);
            return;
        }
        if (m_contour.rangeUseCount)
            result.ContourMinMax(minimum, maximum, nullptr, &m_contour.rangeCount);
        else
            result.ContourMinMax(minimum, maximum, &m_contour.rangeStep, nullptr);
        break;
    }
    case kLevels:
        result.ContourLevels(m_contour.autoCount);
        break;
    case kValues:
    {
        PZFloatArray values;
        for (float value : m_contour.levels)
            values.AddGrow(value);
        result.ContourValues(values);
        break;
    }
    case kDatum:
        if (m_contour.startUseCount)
            result.ContourDatum(m_contour.start, nullptr, &m_contour.startCount);
        else
            result.ContourDatum(m_contour.start, &m_contour.startStep, nullptr);
        break;
    default:
        break;
    }
    const bool filled = m_contour.filled;
    result.ContourType(&filled);
}
