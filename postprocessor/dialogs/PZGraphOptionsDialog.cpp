#include "postprocessor/dialogs/PZGraphOptionsDialog.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZEditLegendDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Dialog = PZGraphOptionsDialog;

// The six scale fields in the settings' order (x min, max, unit, y min, max, unit): the number
// field and its "Auto" box.
struct ScaleField
{
    int edit, autoBox;
};
constexpr ScaleField kScaleFields[6] = {
    {Dialog::XMinEdit, Dialog::XMinAutoCheck},   {Dialog::XMaxEdit, Dialog::XMaxAutoCheck},
    {Dialog::XUnitEdit, Dialog::XUnitAutoCheck}, {Dialog::YMinEdit, Dialog::YMinAutoCheck},
    {Dialog::YMaxEdit, Dialog::YMaxAutoCheck},   {Dialog::YUnitEdit, Dialog::YUnitAutoCheck}};
constexpr int kTitleFields[3] = {Dialog::GraphTitleEdit, Dialog::XTitleEdit, Dialog::YTitleEdit};

PZString FormatNumber(float value)
{
    return PZString::FromFormat("%g", double(value));
}

}  // namespace

PZGraphOptionsDialog::PZGraphOptionsDialog(QWidget* owner)
    : PZModelessDialog(287, owner)
{
    setWindowTitle(QStringLiteral("Graph options"));
    auto* layout = new QVBoxLayout(this);
    auto* scales = new QHBoxLayout;
    const char* axisTitles[2] = {"Scale X axis", "Scale Y axis"};
    const char* rowTitles[3] = {"Min:", "Max:", "Unit:"};
    for (int axis = 0; axis < 2; ++axis)
    {
        auto* box = new QGroupBox(QString::fromUtf8(axisTitles[axis]), this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("Auto"), box), 0, 0);
        for (int row = 0; row < 3; ++row)
        {
            const ScaleField& field = kScaleFields[3 * axis + row];
            auto* autoBox = Number(new QCheckBox(QString::fromUtf8(rowTitles[row]), box), field.autoBox);
            auto* edit = Number(new QLineEdit(box), field.edit);
            grid->addWidget(autoBox, row + 1, 0);
            grid->addWidget(edit, row + 1, 1);
            // Typing a number means it is no longer automatic.
            connect(edit, &QLineEdit::textEdited, autoBox, [autoBox] { autoBox->setChecked(false); });
        }
        scales->addWidget(box);
    }
    layout->addLayout(scales);

    auto* titles = new QGroupBox(QStringLiteral("Titles"), this);
    auto* titleGrid = new QGridLayout(titles);
    const char* titleLabels[3] = {"Graph:", "X-axis:", "Y-axis:"};
    for (int k = 0; k < 3; ++k)
    {
        titleGrid->addWidget(new QLabel(QString::fromUtf8(titleLabels[k]), titles), k, 0);
        auto* edit = Number(new QLineEdit(titles), kTitleFields[k]);
        edit->setMaxLength(256);
        titleGrid->addWidget(edit, k, 1);
    }
    layout->addWidget(titles);

    const struct
    {
        int id;
        const char* text;
    } checks[] = {{LegendCheck, "Curve legend"},
                  {MinMaxCheck, "Show min/max on axes"},
                  {GridCheck, "Show grid lines"},
                  {TransparentCheck, "Transparent plot"},
                  {StippledCheck, "Use stippled lines"}};
    for (const auto& check : checks)
        layout->addWidget(Number(new QCheckBox(QString::fromUtf8(check.text), this), check.id));

    auto* buttons = new QHBoxLayout;
    QPushButton* background = AddButton(BackgroundButton, QStringLiteral("Background..."));
    QPushButton* legend = AddButton(EditLegendButton, QStringLiteral("Edit Legend"));
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(background);
    buttons->addWidget(legend);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &PZGraphOptionsDialog::Apply);
    connect(close, &QPushButton::clicked, this, &PZGraphOptionsDialog::Close);
    connect(background, &QPushButton::clicked, this, &PZGraphOptionsDialog::Background);
    connect(legend, &QPushButton::clicked, this, &PZGraphOptionsDialog::EditLegend);
}

PZEditLegendDialog* PZGraphOptionsDialog::GetLegendEditor() const
{
    return m_legendEditor;
}

bool PZGraphOptionsDialog::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

void PZGraphOptionsDialog::Refresh()
{
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    if (!record)
        return;
    const PZYarroGraphSettings& graph = record->graph;
    SetControlText(GraphTitleEdit, graph.title);
    SetControlText(XTitleEdit, graph.xTitle);
    SetControlText(YTitleEdit, graph.yTitle);
    const float numbers[6] = {graph.xMin, graph.xMax, graph.xUnit, graph.yMin, graph.yMax, graph.yUnit};
    const bool automatic[6] = {graph.xMinAuto, graph.xMaxAuto, graph.xUnitAuto,
                               graph.yMinAuto, graph.yMaxAuto, graph.yUnitAuto};
    for (int k = 0; k < 6; ++k)
    {
        SetControlText(kScaleFields[k].edit, FormatNumber(numbers[k]));
        if (auto* box = FindControl<QCheckBox>(kScaleFields[k].autoBox))
            box->setChecked(automatic[k]);
    }
    const struct
    {
        int id;
        bool on;
    } flags[] = {{LegendCheck, graph.legend}, {MinMaxCheck, graph.minMax}, {GridCheck, graph.grid},
                 {TransparentCheck, graph.transparent}, {StippledCheck, graph.stippled}};
    for (const auto& flag : flags)
        if (auto* box = FindControl<QCheckBox>(flag.id))
            box->setChecked(flag.on);
}

void PZGraphOptionsDialog::Apply()
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    auto checked = [this](int id) {
        const auto* box = FindControl<QCheckBox>(id);
        return box && box->isChecked();
    };
    GraphCommands& graph = session->graph;
    const bool grid = checked(GridCheck), legend = checked(LegendCheck), minMax = checked(MinMaxCheck);
    const bool transparent = checked(TransparentCheck), stippled = checked(StippledCheck);
    graph.GraphGrid(&grid);
    graph.GraphLegend(&legend);
    graph.GraphMinMax(&minMax);
    graph.GraphTransparent(&transparent);
    graph.GraphStippled(&stippled);
    graph.GraphTitle(GetControlText(GraphTitleEdit));
    graph.GraphXTitle(GetControlText(XTitleEdit));
    graph.GraphYTitle(GetControlText(YTitleEdit));

    // A text that is no number counts as 0; a checked "Auto" box sends no value.
    float numbers[6];
    const float* values[6];
    for (int k = 0; k < 6; ++k)
    {
        numbers[k] = 0.0f;
        ReadDecimalFloat(GetControlText(kScaleFields[k].edit), numbers[k]);
        values[k] = checked(kScaleFields[k].autoBox) ? nullptr : &numbers[k];
    }
    graph.GraphXScale(values[0], values[1], values[2]);
    graph.GraphYScale(values[3], values[4], values[5]);
    Refresh();
}

void PZGraphOptionsDialog::Background()
{
    PZYarroShellLink* link = GetShellLink();
    CommandSession* session = GetCommandSession();
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    if (!link || !session)
        return;
    unsigned char rgb[3] = {0, 0, 0};
    if (record)
    {
        rgb[0] = record->graph.background.red;
        rgb[1] = record->graph.background.green;
        rgb[2] = record->graph.background.blue;
    }
    if (link->AskColour(rgb))
        session->graph.GraphColor(PZColorByte(rgb[0], rgb[1], rgb[2]));
}

void PZGraphOptionsDialog::EditLegend()
{
    if (m_legendEditor && !m_legendEditor->IsClosing())
        return;
    auto* editor = new PZEditLegendDialog(this);
    m_legendEditor = editor;
    // The editor is a child of this dialog, so it never outlives the member it clears.
    editor->SetOwnerMember([this] { m_legendEditor = nullptr; });
    editor->Create();
}
