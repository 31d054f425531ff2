// The manager's run, case and occurrence texts of a result case of the model that the active
// view shows: the information box and the titles use them. They need the active view, the view
// case key table, the model tree and the display state's result-case list, which the manager
// holds together.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

namespace
{

// The case of the active view's model with the ID; null without view, view case or case.
const PZYarroResultCase* ActiveViewCase(const PZYarroDatabaseManager& manager, int caseId)
{
    const PZViewManager* views = PZAPIGetViewManager();
    const PZView* view = views ? views->GetActiveView() : nullptr;
    const PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!frameSet)
        return nullptr;
    return manager.GetResultCase(manager.GetViewCaseModelId(frameSet->GetID()), caseId);
}

}  // namespace

PZString PZYarroDatabaseManager::GetRunText(int caseId) const
{
    const PZYarroResultCase* resultCase = ActiveViewCase(*this, caseId);
    ResultCaseList& list = GetDisplayState().GetResultCaseList();
    if (!resultCase || !list.FindOccurrenceIndexes(caseId) || list.GetNumRuns() <= 1)
        return PZString();
    return PZString::FromFormat("Run %s", ~resultCase->GetRunName());
}

PZString PZYarroDatabaseManager::GetCaseText(int caseId) const
{
    const PZYarroResultCase* resultCase = ActiveViewCase(*this, caseId);
    if (!resultCase)
        return PZString();
    if (resultCase->IsNamedByText())
        return resultCase->GetUserText();
    return PZString::FromFormat("Result case %s", ~resultCase->GetName());
}

PZString PZYarroDatabaseManager::GetOccurrenceText(int caseId) const
{
    const PZYarroResultCase* resultCase = ActiveViewCase(*this, caseId);
    ResultCaseList& list = GetDisplayState().GetResultCaseList();
    int caseIndex = -1, runIndex = -1, occurrence = -1;
    if (!resultCase || resultCase->GetDerivationKind() != 0 ||
        !list.FindOccurrenceIndexes(caseId, &caseIndex, &runIndex, &occurrence) ||
        list.GetNumOccurrences(runIndex, caseIndex) <= 1)
        return PZString();
    return resultCase->GetOccurrenceName();
}
