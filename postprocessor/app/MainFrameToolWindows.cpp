// The makers of the frame's tool windows: the one place that puts each built window into the
// frame's factory table.
#include "postprocessor/app/MainFrame.h"

#include "postprocessor/dialogs/HYListResultsDlg.h"
#include "postprocessor/dialogs/HYPZFxExportDialog.h"
#include "postprocessor/dialogs/HYPartAttributesDlg.h"
#include "postprocessor/dialogs/HYSaveImageDlg.h"
#include "postprocessor/dialogs/HYTabulateResCaseDlg.h"
#include "postprocessor/dialogs/PZCuttingPlanesDialog.h"
#include "postprocessor/dialogs/PZDisplayInformationDialog.h"
#include "postprocessor/dialogs/PZDisplaySettingsDialog.h"
#include "postprocessor/dialogs/PZEvaluationDialog.h"
#include "postprocessor/dialogs/PZFPlotDlg.h"
#include "postprocessor/dialogs/PZGraphConstructionDialog.h"
#include "postprocessor/dialogs/PZGraphOptionsDialog.h"
#include "postprocessor/dialogs/PZLabelingDialog.h"
#include "postprocessor/dialogs/PZModelListingDialog.h"
#include "postprocessor/dialogs/PZResultCombinationDialog.h"
#include "postprocessor/dialogs/PZResultSettingsDialog.h"
#include "postprocessor/dialogs/PZScaleDeformationsDialog.h"
#include "postprocessor/dialogs/PZScaleResultDialog.h"
#include "postprocessor/dialogs/PZScanDialog.h"
#include "postprocessor/dialogs/PZSurfaceAndLayerDialog.h"
#include "postprocessor/dialogs/PZViewbox.h"

#include <QWidget>

#include <type_traits>

namespace {

// A tool window owned by the frame; a window that reads the database asks the frame's document
// for its current manager at each use.
template <class Window>
Window* NewWindow(MainFrame* owner)
{
    if constexpr (std::is_constructible_v<Window, QWidget*, DatabaseManagerSource>)
        return new Window(owner, owner->GetDatabaseManagerSource());
    else
        return new Window(owner);
}

// A tool window whose own Create shows it; null when it could not be shown (it has closed itself
// and is on its way out).
template <class Window>
QWidget* MakeShownWindow(MainFrame* owner)
{
    auto* window = NewWindow<Window>(owner);
    return window->Create() ? window : nullptr;
}

// A tool window the frame's open shows.
template <class Window>
QWidget* MakeWindow(MainFrame* owner)
{
    return NewWindow<Window>(owner);
}

// The labelling window is brought to the front also when it has just been made, which
// refreshes it from the viewport.
QWidget* MakeLabeling(MainFrame* owner)
{
    auto* dialog = NewWindow<PZLabelingDialog>(owner);
    if (!dialog->Create())
        return nullptr;
    dialog->ActivateDialog();
    return dialog;
}

}  // namespace

void MainFrame::RegisterToolWindows()
{
    DialogFactory(Dialog::DisplayInformation) = &MakeShownWindow<PZDisplayInformationDialog>;
    DialogFactory(Dialog::DisplaySettings) = &MakeShownWindow<PZDisplaySettingsDialog>;
    DialogFactory(Dialog::SurfaceAndLayer) = &MakeShownWindow<PZSurfaceAndLayerDialog>;
    DialogFactory(Dialog::Scan) = &MakeWindow<PZScanDialog>;
    DialogFactory(Dialog::ResultCombination) = &MakeWindow<PZResultCombinationDialog>;
    DialogFactory(Dialog::Viewbox) = &MakeShownWindow<PZViewbox>;
    DialogFactory(Dialog::ScaleResult) = &MakeWindow<PZScaleResultDialog>;
    DialogFactory(Dialog::Evaluation) = &MakeShownWindow<PZEvaluationDialog>;
    DialogFactory(Dialog::CuttingPlanes) = &MakeShownWindow<PZCuttingPlanesDialog>;
    DialogFactory(Dialog::ResultSettings) = &MakeShownWindow<PZResultSettingsDialog>;
    DialogFactory(Dialog::GraphOptions) = &MakeShownWindow<PZGraphOptionsDialog>;
    DialogFactory(Dialog::GraphConstruction) = &MakeShownWindow<PZGraphConstructionDialog>;
    DialogFactory(Dialog::ScaleDeformations) = &MakeShownWindow<PZScaleDeformationsDialog>;
    DialogFactory(Dialog::ModelListing) = &MakeShownWindow<PZModelListingDialog>;
    DialogFactory(Dialog::ResultListing) = &MakeShownWindow<HYListResultsDlg>;
    DialogFactory(Dialog::ResultCaseProperties) = &MakeWindow<HYTabulateResCaseDlg>;
    DialogFactory(Dialog::Labeling) = &MakeLabeling;
    DialogFactory(Dialog::PartAttributes) = &MakeShownWindow<HYPartAttributesDlg>;
    DialogFactory(Dialog::PzfPlot) = &MakeShownWindow<PZFPlotDlg>;
    DialogFactory(Dialog::PZFxExport) = &MakeShownWindow<HYPZFxExportDialog>;
    DialogFactory(Dialog::SaveImage) = &MakeShownWindow<HYSaveImageDlg>;
    ResultCaseFillerSlot() = [](QWidget* window, int modelId, int caseIndex) {
        auto* properties = qobject_cast<HYTabulateResCaseDlg*>(window);
        return properties && properties->Fill(modelId, caseIndex);
    };
}
