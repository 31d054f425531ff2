#include "postprocessor/dialogs/HYPZFxExportDialog.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/dialogs/PZDataExchange.h"
#include "postprocessor/dialogs/PZMultiLineText.h"
#include "API/files/PZOPath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kPZFxFilter[] = "PZFx Files (*.pzfx)|*.pzfx||";

}  // namespace

HYPZFxExportDialog::HYPZFxExportDialog(QWidget* owner)
    : PZModelessDialog(383, owner)
{
    setWindowTitle(QStringLiteral("Export to PZFx file"));
    auto* layout = new QVBoxLayout(this);

    auto* nameBox = new QGroupBox(QStringLiteral("Filename"), this);
    auto* nameRow = new QHBoxLayout(nameBox);
    nameRow->addWidget(Number(new QLineEdit(nameBox), FileNameEdit), 1);
    QPushButton* browse = AddButton(BrowseButton, QStringLiteral("..."));
    nameRow->addWidget(browse);
    layout->addWidget(nameBox);

    auto* settingsBox = new QGroupBox(QStringLiteral("Settings"), this);
    auto* settingsColumn = new QVBoxLayout(settingsBox);
    settingsColumn->addWidget(Number(
        new QCheckBox(QStringLiteral("Start animation when the file is opened"), settingsBox), StartAnimationCheck));
    layout->addWidget(settingsBox);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview image"), this);
    auto* previewRow = new QHBoxLayout(previewBox);
    previewRow->addWidget(Number(new QCheckBox(QStringLiteral("Save preview image"), previewBox), SavePreviewCheck));
    previewRow->addWidget(new QLabel(QStringLiteral("Image size:"), previewBox));
    previewRow->addWidget(Number(new QLineEdit(previewBox), PreviewWidthEdit));
    previewRow->addWidget(new QLabel(QStringLiteral("x"), previewBox));
    previewRow->addWidget(Number(new QLineEdit(previewBox), PreviewHeightEdit));
    layout->addWidget(previewBox);

    auto* caseBox = new QGroupBox(QStringLiteral("Case info"), this);
    auto* caseGrid = new QGridLayout(caseBox);
    caseGrid->addWidget(new QLabel(QStringLiteral("Case name"), caseBox), 0, 0);
    caseGrid->addWidget(Number(new QLineEdit(caseBox), CaseNameEdit), 0, 1);
    caseGrid->addWidget(new QLabel(QStringLiteral("Case description"), caseBox), 1, 0, Qt::AlignTop);
    caseGrid->addWidget(Number(MakeMultiLineEdit(caseBox), CaseDescriptionEdit), 1, 1);
    layout->addWidget(caseBox);

    auto* buttons = new QHBoxLayout;
    QPushButton* append = AddButton(AppendButton, QStringLiteral("Append"), true);
    QPushButton* save = AddButton(SaveButton, QStringLiteral("Save"));
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(append);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &HYPZFxExportDialog::Browse);
    connect(append, &QPushButton::clicked, this, &HYPZFxExportDialog::Append);
    connect(save, &QPushButton::clicked, this, &HYPZFxExportDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &HYPZFxExportDialog::Close);
}

bool HYPZFxExportDialog::Create()
{
    m_previewWidth = 640;
    m_previewHeight = 480;
    m_fileName = PZString("Yarro.pzfx");
    Exchange(false);
    return PZModelessDialog::Create();
}

bool HYPZFxExportDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Text(CaseNameEdit, m_caseName);
    ExchangeMultiLineText(exchange, *this, CaseDescriptionEdit, m_caseDescription);
    exchange.Int(PreviewWidthEdit, m_previewWidth, 0, 2000);
    exchange.Int(PreviewHeightEdit, m_previewHeight, 0, 2000);
    exchange.Text(FileNameEdit, m_fileName);
    exchange.Check(StartAnimationCheck, m_startAnimation);
    exchange.Check(SavePreviewCheck, m_savePreviewImage);
    return !exchange.Failed();
}

void HYPZFxExportDialog::Browse()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return;
    int filterIndex = 1;
    PZString path = link->AskFileName(true, PZString("Select file to export to"), PZString(kPZFxFilter),
                                      PZString("export.pzfx"), filterIndex, false);
    if (path.IsBlank())
        return;
    PZSetFileExtension(path, PZString("pzfx"), true);
    // Only the name changes: what the user typed into the other controls stays as it is.
    m_fileName = path;
    SetControlText(FileNameEdit, path);
}

void HYPZFxExportDialog::Save()
{
    if (!Exchange(true))
        return;
    if (PZCheckFileAccess(m_fileName, 3))
    {
        const PZString question = PZString::FromFormat(
            "Destination file %s exists. Do you want to overwrite the file?", ~m_fileName);
        if (MessageBox(question, GetProgramName(), kPZBoxYesNo, kPZIconQuestion) != kPZAnswerYes)
            return;
    }
    Export(false);
    Exchange(false);
    Close();
}

void HYPZFxExportDialog::Append()
{
    if (!Exchange(true))
        return;
    const int result = Export(true);
    Exchange(false);
    if (result == 0)
        Close();
}

int HYPZFxExportDialog::Export(bool append)
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return 1;
    return session->file.ExportPZFx(m_fileName, m_caseName, m_caseDescription, append, m_startAnimation,
                                    m_savePreviewImage, m_previewWidth, m_previewHeight);
}
