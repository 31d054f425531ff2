#include "app/DisplayToolWindows.h"

#include "app/MainFrame.h"
#include "dialogs/HYPartAttributesDlg.h"
#include "dialogs/PZCuttingPlanesDialog.h"
#include "dialogs/PZDisplayInformationDialog.h"
#include "dialogs/PZDisplaySettingsDialog.h"
#include "dialogs/PZLabelingDialog.h"
#include "dialogs/PZScaleDeformationsDialog.h"
#include "dialogs/PZViewbox.h"

#include <QWidget>

namespace {

template <class Dialog>
QWidget* Make(MainFrame* owner)
{
    auto* dialog = new Dialog(owner);
    return dialog->Create() ? dialog : nullptr;
}

// The labelling window is brought to the front also when it has just been made, which
// refreshes it from the viewport.
QWidget* MakeLabeling(MainFrame* owner)
{
    auto* dialog = new PZLabelingDialog(owner);
    if (!dialog->Create())
        return nullptr;
    dialog->ActivateDialog();
    return dialog;
}

}  // namespace

void RegisterDisplayToolWindows()
{
    using D = MainFrame::Dialog;
    MainFrame::DialogFactory(D::DisplayInformation) = &Make<PZDisplayInformationDialog>;
    MainFrame::DialogFactory(D::DisplaySettings) = &Make<PZDisplaySettingsDialog>;
    MainFrame::DialogFactory(D::Viewbox) = &Make<PZViewbox>;
    MainFrame::DialogFactory(D::CuttingPlanes) = &Make<PZCuttingPlanesDialog>;
    MainFrame::DialogFactory(D::ScaleDeformations) = &Make<PZScaleDeformationsDialog>;
    MainFrame::DialogFactory(D::Labeling) = &MakeLabeling;
    MainFrame::DialogFactory(D::PartAttributes) = &Make<HYPartAttributesDlg>;
}
