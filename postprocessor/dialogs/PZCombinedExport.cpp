#include "postprocessor/dialogs/PZCombinedExport.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "API/files/PZOPath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Dialog = PZCombinedExport;

const char kPZFxFilter[] = "PZFx Files (*.pzfx)|*.pzfx||";

// The colour swatch, the colour label and the draw-style label and radio pair of one model kind.
struct ModelControls
{
    int box, colourLabel, styleLabel, swatch, surface;
};
const ModelControls kGlobal = {Dialog::GlobalGroup, Dialog::GlobalColourLabel, Dialog::GlobalStyleLabel,
                               Dialog::GlobalSwatch, Dialog::GlobalSurfaceRadio};
const ModelControls kSubmodel = {Dialog::SubmodelGroup, Dialog::SubmodelColourLabel, Dialog::SubmodelStyleLabel,
                                 Dialog::SubmodelSwatch, Dialog::SubmodelSurfaceRadio};

}  // namespace

PZCombinedExport::PZCombinedExport(QWidget* owner)
    : PZDialog(385, owner)
{
    setWindowTitle(QStringLiteral("Combined model export"));
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Filename"), this));
    nameRow->addWidget(Number(new QLineEdit(this), FileNameEdit), 1);
    QPushButton* browse = AddButton(BrowseButton, QStringLiteral("..."));
    nameRow->addWidget(browse);
    layout->addLayout(nameRow);

    auto* typeBox = new QGroupBox(QStringLiteral("Model type"), this);
    auto* typeRow = new QHBoxLayout(typeBox);
    auto* global = Number(new QRadioButton(QStringLiteral("Global model"), typeBox), GlobalModelRadio);
    auto* submodel = Number(new QRadioButton(QStringLiteral("Submodel"), typeBox), SubmodelRadio);
    typeRow->addWidget(global);
    typeRow->addWidget(submodel);
    layout->addWidget(typeBox);

    auto* modelsRow = new QHBoxLayout;
    const struct
    {
        const char* title;
        const ModelControls& ids;
        PZColourSwatch** swatch;
    } kinds[] = {{"Global model", kGlobal, &m_globalSwatch}, {"Submodel", kSubmodel, &m_submodelSwatch}};
    for (const auto& kind : kinds)
    {
        auto* box = Number(new QGroupBox(QString::fromUtf8(kind.title), this), kind.ids.box);
        auto* grid = new QGridLayout(box);
        grid->addWidget(Number(new QLabel(QStringLiteral("Color"), box), kind.ids.colourLabel), 0, 0);
        *kind.swatch = Number(new PZColourSwatch(box), kind.ids.swatch);
        grid->addWidget(*kind.swatch, 0, 1);
        grid->addWidget(Number(new QLabel(QStringLiteral("Draw style"), box), kind.ids.styleLabel), 1, 0);
        grid->addWidget(Number(new QRadioButton(QStringLiteral("Surface"), box), kind.ids.surface), 1, 1);
        grid->addWidget(Number(new QRadioButton(QStringLiteral("Wireframe"), box), kind.ids.surface + 1), 2, 1);
        modelsRow->addWidget(box);
    }
    layout->addLayout(modelsRow);

    layout->addWidget(Number(new QCheckBox(QStringLiteral("Launch Hadra Yarro Viewer"), this), LaunchViewerCheck));
    auto* buttons = new QHBoxLayout;
    QPushButton* exportButton = AddButton(ExportButton, QStringLiteral("Export"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(global, &QRadioButton::clicked, this, &PZCombinedExport::ModelTypeClicked);
    connect(submodel, &QRadioButton::clicked, this, &PZCombinedExport::ModelTypeClicked);
    connect(m_globalSwatch, &PZColourSwatch::Clicked, this, [this] { ChooseColour(m_globalColour); });
    connect(m_submodelSwatch, &PZColourSwatch::Clicked, this, [this] { ChooseColour(m_submodelColour); });
    connect(browse, &QPushButton::clicked, this, &PZCombinedExport::Browse);
    connect(exportButton, &QPushButton::clicked, this, &PZCombinedExport::Export);
    connect(cancel, &QPushButton::clicked, this, &PZCombinedExport::OnCancel);
}

void PZCombinedExport::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    Exchange(false);
    PaintSwatches();
    ModelTypeClicked();
}

bool PZCombinedExport::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Text(FileNameEdit, m_fileName);
    exchange.Radio(GlobalModelRadio, 2, m_modelType);
    exchange.Radio(GlobalSurfaceRadio, 2, m_globalDrawStyle);
    exchange.Radio(SubmodelSurfaceRadio, 2, m_submodelDrawStyle);
    exchange.Check(LaunchViewerCheck, m_launchViewer);
    return !exchange.Failed();
}

void PZCombinedExport::PaintSwatches()
{
    m_globalSwatch->SetColour(m_globalColour.red, m_globalColour.green, m_globalColour.blue);
    m_submodelSwatch->SetColour(m_submodelColour.red, m_submodelColour.green, m_submodelColour.blue);
}

void PZCombinedExport::ModelTypeClicked()
{
    Exchange(true);
    const bool submodel = m_modelType == 1;
    for (const auto* ids : {&kGlobal, &kSubmodel})
    {
        const bool enable = (ids == &kSubmodel) == submodel;
        for (int id : {ids->box, ids->colourLabel, ids->styleLabel, ids->swatch, ids->surface, ids->surface + 1})
            EnableControl(id, enable);
    }
}

void PZCombinedExport::ChooseColour(PZColorByte& colour)
{
    PZYarroShellLink* link = GetShellLink();
    unsigned char rgb[3] = {colour.red, colour.green, colour.blue};
    if (!link || !link->AskColour(rgb))
        return;
    colour = PZColorByte(rgb[0], rgb[1], rgb[2]);
    PaintSwatches();
}

void PZCombinedExport::Browse()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return;
    Exchange(true);
    const bool submodel = m_modelType == 1;
    int filterIndex = 1;
    PZString path = link->AskFileName(
        !submodel, PZString(submodel ? "Select existing file to append to" : "Select global export file"),
        PZString(kPZFxFilter), m_fileName, filterIndex, submodel);
    if (path.IsBlank())
        return;
    PZSetFileExtension(path, PZString("pzfx"), true);
    m_fileName = path;
    SetControlText(FileNameEdit, path);
}

void PZCombinedExport::Export()
{
    if (!Exchange(true))
        return;
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    const int result =
        m_modelType == 1
            ? session->file.ExportCombinedSub(m_fileName, m_submodelColour, m_submodelDrawStyle == 1 ? 1 : 0,
                                              m_launchViewer)
            : session->file.ExportCombinedGlobal(m_fileName, m_globalColour, m_globalDrawStyle == 1 ? 1 : 0,
                                                 m_launchViewer);
    if (result == 0)
        done(1);
}
