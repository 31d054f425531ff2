#include "postprocessor/dialogs/PZDisplaySettingsDialog.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZSpinButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

PZDisplaySettingsDialog::PZDisplaySettingsDialog(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(275, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("Display settings"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const struct
    {
        const char* label;
        int edit, spin;
    } fields[] = {{"Number of significant digits:", DigitsEdit, DigitsSpinButton},
                  {"Element shrink factor:", ShrinkEdit, ShrinkSpinButton},
                  {"Font size:", FontSizeEdit, FontSizeSpinButton}};
    int row = 0;
    for (const auto& field : fields)
    {
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), row, 0);
        grid->addWidget(Number(new QLineEdit(this), field.edit), row, 1);
        auto* spin = Number(new PZSpinButton(this), field.spin);
        grid->addWidget(spin, row, 2);
        connect(spin, &PZSpinButton::Notched, this, [this, edit = field.edit](int delta) { Spin(edit, delta); });
        ++row;
    }
    const struct
    {
        const char* label;
        int swatch, labelId;
    } swatches[] = {{"Undeformed wireframe", WireframeSwatch, -1},
                    {"Background (top or single)", TopSwatch, -1},
                    {"Background (bottom)", BottomSwatch, BottomLabel}};
    for (const auto& entry : swatches)
    {
        auto* label = new QLabel(QString::fromUtf8(entry.label), this);
        if (entry.labelId > 0)
            Number(label, entry.labelId);
        grid->addWidget(label, row, 0);
        auto* swatch = Number(new PZColourSwatch(this), entry.swatch);
        grid->addWidget(swatch, row, 1);
        connect(swatch, &PZColourSwatch::Clicked, this, [this, id = entry.swatch] { ChooseColour(id); });
        ++row;
    }
    auto* topAndBottom = Number(new QCheckBox(QStringLiteral("Top and bottom"), this), TopAndBottomCheck);
    grid->addWidget(topAndBottom, row, 0, 1, 2);
    connect(topAndBottom, &QCheckBox::clicked, this, [this](bool on) { EnableControl(BottomLabel, on); });
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &PZDisplaySettingsDialog::Apply);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool PZDisplaySettingsDialog::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

void PZDisplaySettingsDialog::Refresh()
{
    if (m_colourDialogUsed)
    {
        m_colourDialogUsed = false;
        return;
    }
    PZYarroDisplayState* state = DisplayState();
    PZYarroViewAttributes* record = state ? ActiveViewAttributes() : nullptr;
    if (!record)
        return;
    m_shrink = 1.0f - record->labels.shrinkAmount;
    m_wireframe = record->labels.wireframeColor;
    m_top = record->labels.backgroundTop;
    m_bottom = record->labels.backgroundBottom;
    m_topAndBottom = record->labels.gradientBackground;
    m_fontSize = record->labels.fontSize;
    if (Manager())
        m_digits = state->significantDigits;
    ShowSwatches();
    Exchange(false);
    EnableControl(BottomLabel, m_topAndBottom);
}

void PZDisplaySettingsDialog::ShowSwatches()
{
    const auto show = [this](int id, const PZColorByte& colour) {
        if (auto* swatch = FindControl<PZColourSwatch>(id))
            swatch->SetColour(colour.red, colour.green, colour.blue);
    };
    show(TopSwatch, m_top);
    show(BottomSwatch, m_bottom);
    show(WireframeSwatch, m_wireframe);
}

bool PZDisplaySettingsDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Int(DigitsEdit, m_digits, 1, 10);
    exchange.Float(ShrinkEdit, m_shrink, 0.0, 1.0);
    exchange.Int(FontSizeEdit, m_fontSize, 2, 100);
    exchange.Check(TopAndBottomCheck, m_topAndBottom);
    return !exchange.Failed();
}

void PZDisplaySettingsDialog::Spin(int edit, int delta)
{
    Exchange(true);
    // The counts are unsigned: a step below zero wraps to the top of their range.
    if (edit == DigitsEdit)
    {
        const int next = m_digits + delta;
        m_digits = next == 0 ? 1 : (next < 0 || next > 10) ? 10 : next;
    }
    else if (edit == ShrinkEdit)
        m_shrink = std::clamp(float((std::lround(m_shrink * 10.0f) + delta) * 0.1), 0.0f, 1.0f);
    else if (edit == FontSizeEdit)
    {
        const int next = m_fontSize + delta;
        m_fontSize = (next < 0 || next > 100) ? 100 : next < 2 ? 2 : next;
    }
    Exchange(false);
}

void PZDisplaySettingsDialog::ChooseColour(int swatch)
{
    m_colourDialogUsed = true;
    PZColorByte& colour = swatch == TopSwatch ? m_top : swatch == BottomSwatch ? m_bottom : m_wireframe;
    unsigned char rgb[3] = {colour.red, colour.green, colour.blue};
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->AskColour(rgb))
        return;
    colour = PZColorByte(rgb[0], rgb[1], rgb[2]);
    ShowSwatches();
}

void PZDisplaySettingsDialog::Apply()
{
    if (!DisplayState() || !ActiveViewAttributes() || !Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    DisplayCommands& display = session->display;
    display.settings.DisplaySettingsBottomColor(m_bottom);
    display.settings.DisplaySettingsTopColor(m_top);
    display.settings.DisplaySettingsWireframeColor(m_wireframe);
    display.settings.DisplaySettingsBgColor(m_topAndBottom);
    display.settings.DisplaySettingsShrinkFactor(m_shrink);
    display.settings.DisplaySettingsFontSize(m_fontSize);
    // The digits command applies the viewport's settings and attributes again itself, so the
    // legends take the new number format.
    if (Manager())
        display.settings.DisplaySettingsNumDigits(m_digits);
    RedrawActiveViewport();
}
