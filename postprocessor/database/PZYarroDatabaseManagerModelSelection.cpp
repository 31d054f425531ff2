// The manager's model selection: the static result state of the library database, the view case
// that shows a model in a viewport (one per model and view, named by key table 4), the
// extra-model transformation (the element and node scope of a viewport's sets is
// YarroViewportSets'). It is the manager's own work: it has the static geometry
// (YarroStaticGeometry.h) build the state's FEM models and ends an animation on the way.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/YarroStaticGeometry.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOProgress.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/access/HYProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOSelection.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/view/PZOView.h"
#include "postprocessor/model/HYStaticStateObjects.h"

#include <new>

namespace
{

// The position of the first frame set of the manager's list with the ID; -1 if none.
int FindFrameSet(const PZFrameSetManager& frameSets, int id)
{
    for (int i = 0; i < frameSets.GetNumFrameSets(); ++i)
        if (frameSets.GetFrameSet(i) && frameSets.GetFrameSet(i)->GetID() == id)
            return i;
    return -1;
}

}  // namespace

PZDataState* PZYarroDatabaseManager::GetResultState(int stateId)
{
    return YarroStaticGeometry::GetResultState(stateId);
}

bool PZYarroDatabaseManager::SelectModel(int modelId)
{
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetActiveView() : nullptr;
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    if (!view || !frameSets)
        return false;
    HYProgress progress;
    progress.ReportMessage(PZString("Selecting model..."));
    const int key = GetKeyTable(kViewCases).FindOrAdd(modelId, view->GetViewID());
    if (key < 0)
        return false;
    PZFrameSet* current = view->GetNumFrameSets() > 0 ? view->GetFrameSet(0) : nullptr;
    if (current && current->GetID() == key)
        return true;
    int replacedId = -1;
    if (current)
        replacedId = current->GetID();
    else if (const int found = FindFrameSet(*frameSets, key); found >= 0)
        replacedId = key;
    PZIntArray firstLevel;
    if (!GetFirstLevelModels(modelId, &firstLevel))
        return false;
    const PZIntPair range = progress.BeginSubRange(0, 90);
    const PZYarroViewAttributes* record = GetViewportRecord(GetDisplayState(), view->GetViewID());
    const bool built = BuildStaticStateModels(modelId, firstLevel, record, &progress);
    progress.EndSubRange(range);
    if (!built)
        return false;
    progress.ReportMessage(PZString("Selecting model - Generating display model..."));
    progress.ReportProgress(90);
    if (replacedId >= 0)
    {
        // A case showing several frames is an animation: it ends first, so the viewport's
        // animation record and control do not outlive the case they animated.
        const int replacedAt = current ? -1 : FindFrameSet(*frameSets, replacedId);
        const PZFrameSet* replaced = current ? current : replacedAt >= 0 ? frameSets->GetFrameSet(replacedAt) : nullptr;
        if (replaced && replaced->GetNumFrames() > 1)
            EndAnimation(view->GetViewID());
        view->SetNumFrameSets(0);
        if (const int at = FindFrameSet(*frameSets, replacedId); at >= 0)
            frameSets->GetFrameSets().RemoveAt(at, 1, true);
    }
    PZFrameSet* viewCase = CreateViewCase();
    if (!viewCase)
        return false;
    viewCase->SetID(key);
    if (frameSets->AddFrameSet(viewCase) < 0)
    {
        delete viewCase;
        return false;
    }
    if (PZFrameGenerator* generator = viewCase->GetFrameGenerator())
    {
        PZIntArray states, transformations;
        states.AddGrow(kYarroStaticStateId);
        transformations.AddGrow(modelId);
        generator->SetDatabaseID(kYarroDatabaseId);
        generator->SetStateIDs(states);
        generator->SetFEMModelIDs(firstLevel);
        generator->SetTransformationResultIDs(transformations);
        generator->SetSameNormalPerFace(true);
        generator->GenerateDisplayModel(nullptr);
    }
    if (PZSelectionManager* selection = viewCase->GetSelectionManager())
    {
        selection->SetMultipleSelection(true);
        selection->SetToggle(true);
        selection->SetMode(0);
        selection->SetItemType(0);
    }
    return view->AddFrameSet(viewCase) >= 0;
}

void PZYarroDatabaseManager::ApplyExtraModelTransformation()
{
    bool any = false;
    PZDatabase* database = OwnsLibraryData() ? GetApplicationServices().GetFirstDatabase() : nullptr;
    for (int i = 0; i < GetModelCount(); ++i)
    {
        PZYarroModel* model = GetModelAt(i);
        if (!model || model->GetID() < PZYarroReader::kSecondModelOffset || model->GetParentId() != 1)
            continue;
        any = true;
        model->SetTransformation(GetExtraModelTransformation());
        for (int s = 0; database && s < database->GetNumStates(); ++s)
        {
            PZDataState* state = database->GetState(s);
            for (int f = 0; state && f < state->GetNumFEMModels(); ++f)
                if (PZDataFEMModel* femModel = state->GetFEMModel(f))
                {
                    femModel->RemoveTransformationsList(nullptr);
                    BuildModelTransformations(femModel->GetID(), femModel, database->GetMetaData());
                }
        }
    }
    if (!any)
        return;
    if (PZViewManager* views = PZAPIGetViewManager())
        for (int v = 0; v < views->GetNumViews(); ++v)
        {
            PZView* view = views->GetView(v);
            PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
            if (frameSet && frameSet->GetFrameGenerator())
            {
                frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
                view->Redraw(false);
            }
        }
}

const PZIntArray* PZYarroDatabaseManager::GetResultPointFilter(int viewportId) const
{
    const PZViewManager* views = PZAPIGetViewManager();
    const PZView* view = views ? views->GetViewByID(viewportId) : nullptr;
    const PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    for (int i = 0; frameSet && i < frameSet->GetNumPartAttributes(); ++i)
        if (const PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i);
            attributes && attributes->m_resultPoints.resultPoints)
            return attributes->m_resultPoints.resultPoints;
    return nullptr;
}

int PZYarroDatabaseManager::GetViewportSetElements(int viewId, int modelId, PZIntArray* out) const
{
    return m_viewportSets.GetViewportSetElements(viewId, modelId, out);
}

int PZYarroDatabaseManager::GetViewportSetNodes(int viewId, int modelId, PZIntArray* out) const
{
    return m_viewportSets.GetViewportSetNodes(viewId, modelId, out);
}
