// The main window's handlers of the export, report-capture, animation and model-listing entries:
// each runs its dialog and the commands that follow it.
#include "postprocessor/app/MainFrame.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/dialogs/CaptureSituationDialog.h"
#include "postprocessor/dialogs/HYAnimMaxFPSDialog.h"
#include "postprocessor/dialogs/HYListResultsDlg.h"
#include "postprocessor/dialogs/HYPZFxExportDialog.h"
#include "postprocessor/dialogs/HYSaveAnimDlg.h"
#include "postprocessor/dialogs/PZCombinedExport.h"
#include "postprocessor/dialogs/PZModelListingDialog.h"
#include "postprocessor/dialogs/PZModeShapeAnimationDialog.h"
#include "postprocessor/dialogs/PZYarroCaseAnimationDialog.h"
#include "postprocessor/dialogs/PZYarroFrequencyAnimationDialog.h"
#include "postprocessor/commands/PersistentSettings.h"

#include <QWidget>

bool MainFrame::ShowModelListing(const PZString& kind)
{
    if (!OpenDialog(Dialog::ModelListing))
        return false;
    auto* dialog = qobject_cast<PZModelListingDialog*>(GetDialog(Dialog::ModelListing));
    if (!dialog)
        return true;
    if (kind == "NODES")
    {
        dialog->ChooseNodes();
        dialog->ListNodes();
    }
    else if (kind == "ELEMENTS")
    {
        dialog->ChooseElements();
        dialog->ListElements();
    }
    return true;
}

bool MainFrame::ShowResultListing(bool coordinates, bool components, bool resultCases)
{
    if (!OpenDialog(Dialog::ResultListing))
        return false;
    auto* dialog = qobject_cast<HYListResultsDlg*>(GetDialog(Dialog::ResultListing));
    if (!dialog)
        return true;
    dialog->SetOptions(coordinates, components, resultCases);
    dialog->Reload();
    return true;
}

void MainFrame::OnExportPZFx() { OpenDialog(Dialog::PZFxExport); }

void MainFrame::OnCombinedExport()
{
    PZCombinedExport dialog(this);
    if (!m_lastCombinedExportName.IsEmpty())
        dialog.m_fileName = m_lastCombinedExportName;
    if (dialog.DoModal() == 1)
        m_lastCombinedExportName = dialog.m_fileName;
}

CaptureSituationDialog* MainFrame::PrepareCapture()
{
    if (!m_captureDialog)
    {
        m_captureDialog = new CaptureSituationDialog(this);
        if (m_settings)
            m_captureDialog->LoadCaptureSettings(m_settings->Capture());
    }
    return m_captureDialog->PrepareForActiveView(GetDatabaseManager()) ? m_captureDialog : nullptr;
}

void MainFrame::OnCaptureSituation()
{
    CaptureSituationDialog* dialog = PrepareCapture();
    if (!dialog)
        return;
    dialog->DoModal();
    RedrawActiveViewport();
}

void MainFrame::OnQuickCaptureSituation()
{
    CaptureSituationDialog* dialog = PrepareCapture();
    if (!dialog)
        return;
    dialog->Send();
    RedrawActiveViewport();
}

void MainFrame::SaveCaptureSettings()
{
    if (m_captureDialog && m_settings)
        m_captureDialog->SaveCaptureSettings(m_settings->Capture());
}

void MainFrame::OnFrequencyAnimation() { RunFrequencyAnimation(this); }
void MainFrame::OnCaseAnimation() { RunCaseAnimation(this); }
void MainFrame::OnModeShapeAnimation() { RunModeShapeAnimation(this); }
void MainFrame::OnMaxFps() { RunMaxFps(this, GetDatabaseManager()); }
void MainFrame::OnSaveAnimation() { RunSaveAnimation(this); }
