#include "postprocessor/dialogs/HYListResultsDlg.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/commands/ShellListingHost.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/HYCaptureTableDialog.h"
#include "postprocessor/dialogs/PZListingTextView.h"
#include "postprocessor/reports/ResultListing.h"
#include "API/files/PZOPath.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

HYListResultsDlg::HYListResultsDlg(QWidget* owner, DatabaseManagerSource managers)
    : PZModelessDialog(358, owner, std::move(managers))
{
    setWindowTitle(QStringLiteral("List results data"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* controls = new QGridLayout;
    auto* cases = Number(new QCheckBox(QStringLiteral("All result cases"), this), AllResultCasesCheck);
    auto* components = Number(new QCheckBox(QStringLiteral("All components"), this), AllComponentsCheck);
    auto* coordinates =
        Number(new QCheckBox(QStringLiteral("Coordinates (within 1st level superelement)"), this), CoordinatesCheck);
    QPushButton* capture = AddButton(CaptureButton, QStringLiteral("Capture"));
    QPushButton* save = AddButton(SaveButton, QStringLiteral("Save to file..."));
    QPushButton* reload = AddButton(ReloadButton, QStringLiteral("Reload"));
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"), true);
    controls->addWidget(cases, 0, 0);
    controls->addWidget(components, 1, 0);
    controls->addWidget(coordinates, 2, 0);
    controls->addWidget(capture, 0, 1);
    controls->addWidget(save, 1, 1);
    controls->addWidget(reload, 2, 1);
    controls->addWidget(close, 0, 2);
    controls->setColumnStretch(0, 1);
    layout->addLayout(controls);
    layout->addSpacing(10);
    m_text = Number(new PZListingTextView(this), ListingText);
    // The fixed-pitch face of the listing, 7.5 points.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(7.5);
    font.setBold(false);
    font.setUnderline(false);
    m_text->setFont(font);
    layout->addWidget(m_text, 1);
    resize(760, 480);

    for (QCheckBox* box : {cases, components, coordinates})
        connect(box, &QCheckBox::clicked, this, &HYListResultsDlg::UpdateCapture);
    connect(capture, &QPushButton::clicked, this, &HYListResultsDlg::Capture);
    connect(save, &QPushButton::clicked, this, &HYListResultsDlg::SaveToFile);
    connect(reload, &QPushButton::clicked, this, &HYListResultsDlg::Reload);
    connect(close, &QPushButton::clicked, this, &HYListResultsDlg::Close);
    UpdateCapture();
}

bool HYListResultsDlg::Checked(int id) const
{
    const auto* box = FindControl<QCheckBox>(id);
    return box && box->isChecked();
}

void HYListResultsDlg::SetOptions(bool coordinates, bool allComponents, bool allResultCases)
{
    FindControl<QCheckBox>(CoordinatesCheck)->setChecked(coordinates);
    FindControl<QCheckBox>(AllComponentsCheck)->setChecked(allComponents);
    FindControl<QCheckBox>(AllResultCasesCheck)->setChecked(allResultCases);
    UpdateCapture();
}

bool HYListResultsDlg::ShowText(const PZString& text)
{
    if (!m_text)
        return false;
    m_listingShown = true;
    m_text->SetText(QByteArray(~text, text.GetLength()));
    return true;
}

void HYListResultsDlg::Reload()
{
    if (m_text)
        m_text->Clear();
    PZString text;
    const ResultListingOptions options{Checked(CoordinatesCheck), Checked(AllComponentsCheck),
                                       Checked(AllResultCasesCheck)};
    ShellListingHost host;
    if (!BuildResultListing(GetActiveView(), Manager(), options, &text, nullptr, &host))
        text = "";
    ShowText(text);
}

void HYListResultsDlg::Refresh()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (m_listingShown && record && record->resultKey != -1)
        Reload();
}

void HYListResultsDlg::UpdateCapture()
{
    if (QWidget* capture = FindControl(CaptureButton))
        capture->setEnabled(!Checked(AllResultCasesCheck) && !Checked(AllComponentsCheck) &&
                            !Checked(CoordinatesCheck));
}

void HYListResultsDlg::SaveToFile()
{
    PZYarroShellLink* link = GetShellLink();
    CommandSession* session = GetCommandSession();
    if (!link || !session)
        return;
    int filterIndex = 1;
    PZString path = link->AskFileName(true, PZString("Save results data to file"),
                                      PZString("Text files (*.txt)|*.txt|All files (*.*)|*.*||"), PZString(""),
                                      filterIndex, false);
    if (path.IsBlank())
        return;
    PZSetFileExtension(path, PZString("txt"), true);
    session->result.ResultSave(path, Checked(CoordinatesCheck), Checked(AllComponentsCheck),
                               Checked(AllResultCasesCheck));
}

void HYListResultsDlg::Capture()
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    HYCaptureTableDialog dialog(this);
    if (dialog.DoModal() == 1)
        session->report.RepAddTable(dialog.m_title, dialog.m_description);
}
