// "display copyattributes" and "display copyall": one viewport takes the look of another. The
// destination is made active for the copy (the display state applies to the active viewport)
// and the viewport active before is made active again at the end; both activations and a model
// selection run as nested commands, which show their messages but write no journal line.
#include "postprocessor/commands/ViewportCopyCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

int ViewportCopyCommands::DisplayCopyAttributes(int source, int destination, bool copyModelAndSet)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_COPYATTRIBUTES);
    if (source < 1 || source > 4 || destination < 1 || destination > 4)
        return ReportCommandFailure(PZString("Illegal viewport number given as parameter. Must be from 1 to 4."));
    if (source == destination)
        return ReportCommandFailure(PZString("Source and destination viewport are the same."));
    PZYarroDatabaseManager* manager = Manager();
    const PZViewManager* views = PZAPIGetViewManager();
    PZView* sourceView = views ? views->GetViewByID(source) : nullptr;
    PZView* destinationView = views ? views->GetViewByID(destination) : nullptr;
    if (!manager || !sourceView || !destinationView)
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    PZYarroViewAttributes* from = state.GetRecord(source);
    PZYarroViewAttributes* to = state.GetRecord(destination);
    const PZFrameSet* sourceFrameSet = sourceView->GetCurrentFrameSet();
    if (!from || !to)
        return ReportInternalError();
    if (!sourceFrameSet)
        return ReportCommandFailure("Can't copy attributes from viewport %d to viewport %d. A model must be present.",
                                    source, destination);

    // Only a real switch is made and told: copying into the active viewport (the window's Copy
    // from viewport) would otherwise report the same viewport set active twice.
    const int previous = state.GetViewportRecord(0);
    if (previous != destination)
        m_session->display.style.DisplaySetViewport(destination);

    // The model: always for copyall, else only into a viewport that shows none.
    const bool destinationEmpty = to->modelId < 0;
    const bool takeModel = copyModelAndSet || destinationEmpty;
    if (takeModel && !(to->modelId == from->modelId && from->modelId != -1))
    {
        const PZYarroModel* model = manager->GetModel(manager->GetViewCaseModelId(sourceFrameSet->GetID()));
        if (!model)
            return ReportInternalError();
        const PZString name = model->GetName();
        if (!m_session || m_session->model.ModelSelect(name) != 0)
            return ReportCommandFailure(PZString("Couldn't select model '") + name +
                                        PZString::FromFormat("' into viewport %d.", destination));
    }
    PZFrameSet* destinationFrameSet = destinationView->GetCurrentFrameSet();

    // Which elements show: the whole model, the visible sets or their complement.
    PZFrameGenerator* sourceGenerator = sourceFrameSet->GetFrameGenerator();
    if (PZFrameGenerator* generator = destinationFrameSet ? destinationFrameSet->GetFrameGenerator() : nullptr;
        generator && sourceGenerator)
        generator->SetSetMode(sourceGenerator->GetSetMode());

    // The set: the source's with its model, else the destination's own again, which also has the
    // destination's result reselected on the new model display.
    if (copyModelAndSet)
    {
        if (to->setIndex != from->setIndex && !ShowSet(from->setIndex))
            return ReportCommandFailure("Couldn't copy set settings to viewport %d.", destination);
    }
    else if (!ShowSet(to->setIndex))
        return ReportCommandFailure("Couldn't reselect set in viewport %d.", destination);

    // The result, with the source's contour levels and evaluation.
    const int caseId =
        state.GetResultCaseList().GetResultCaseID(from->caseIndex, from->runIndex, from->occurrenceIndex);
    to->contour = from->contour;
    if (!manager->LoadViewResult(-1, from->resultKey, from->evaluation) ||
        !manager->SelectResult(caseId, from->resultKey, true))
        return ReportCommandFailure(PZString("Couldn't copy result settings."));
    to->resultKey = from->resultKey;
    to->caseIndex = from->caseIndex;
    to->runIndex = from->runIndex;
    to->occurrenceIndex = from->occurrenceIndex;
    // Black and white first: it saves and switches the destination's own colours, which the
    // copy then overwrites with the source's.
    to->SetBlackAndWhite(from->GetBlackText(), destinationView);
    to->Assign(*from);

    // The result points shown by the source (the first list a source part holds).
    if (destinationFrameSet)
    {
        const PZIntArray* points = manager->GetResultPointFilter(source);
        for (int i = 0; i < destinationFrameSet->GetNumPartAttributes(); ++i)
        {
            if (PZFrameSetPartAttributes* part = destinationFrameSet->GetPartAttributes(i))
                part->m_resultPoints.SetResultPoints(points);
        }
    }

    state.ApplyViewSettings(destinationView);
    state.SetAutoApply(true);
    state.ApplyPartAttributes(destinationView);
    state.FillElementSetList();
    RefreshSetList();
    state.UpdateInfoBox(destinationView);

    if (takeModel)
    {
        PZNavigationHandler* fromNavigation = sourceView->GetNavigationHandler();
        PZNavigationHandler* toNavigation = destinationView->GetNavigationHandler();
        PZVector eye, reference, up;
        if (!fromNavigation || !fromNavigation->GetViewpoint(&eye, &reference, &up))
            return ReportCommandFailure(PZString("Couldn't copy view specification."));
        if (toNavigation)
        {
            toNavigation->LookAt(eye, reference, up);
            toNavigation->SetZoomFactor(fromNavigation->GetZoomFactor());
        }
    }
    if (destinationFrameSet && destinationFrameSet->GetFrameGenerator())
        destinationFrameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr, -1, false, false);
    destinationView->Redraw(false);

    if (previous != destination)
        m_session->display.style.DisplaySetViewport(previous);
    LogCommand(source, destination);
    return ReportCommandInfo("Visual attributes copied from viewport %d to viewport %d.", source, destination);
}

int ViewportCopyCommands::DisplayCopyAll(int source, int destination)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_COPYALL);
    if (const int result = DisplayCopyAttributes(source, destination, true); result != 0)
        return result;
    LogCommand(source, destination);
    return ReportCommandInfo("Visual attributes and model/set copied from viewport %d to viewport %d.", source,
                             destination);
}

void RegisterViewportCopyBranches()
{
    using V = ViewportCopyCommands;
    using param::RequiredInt;
    // The attributes alone: "display copyall" copies the model and set too.
    InstallCommandBranch(CMD_DISPLAY_COPYATTRIBUTES,
                         MemberBranch<"DisplayCommands::DisplayCopyAttributes", &V::DisplayCopyAttributes,
                                      RequiredInt<>, RequiredInt<>, param::Fixed<false>>);
    InstallCommandBranch(
        CMD_DISPLAY_COPYALL,
        MemberBranch<"DisplayCommands::DisplayCopyAll", &V::DisplayCopyAll, RequiredInt<>, RequiredInt<>>);
}
