// The result loader's entry points: loading the selected result of a viewport (the active
// view's entry, with the SCANINDEX companion of scans), the dispatcher over the first-level
// models, and the way back from an animation to the static result state.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/view/PZOView.h"

namespace
{

constexpr int kKeep = 2147483647;
constexpr int kMiscAttribute = 10;
constexpr int kScanIndexComponent = 60;

}  // namespace

bool YarroResultLoader::LoadViewResult(int caseId, int resultKey, const PZYarroEvaluationSettings& settings)
{
    if (caseId < 0 && resultKey == -1)
        return true;
    int keyCase = -1, position = -1, attribute = -1, component = -1;
    if (resultKey != -1)
    {
        UnpackResultKey(resultKey, &keyCase, &position, &attribute, &component);
        if (caseId < 0 && (component < 0 || component > 92))
            return true;
    }
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetActiveView() : nullptr;
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!frameSet)
        return false;
    const int viewport = view->GetViewID();
    if (frameSet->GetNumFrames() > 1)
        EndAnimation(viewport);
    const int modelId = m_manager.GetViewCaseModelId(frameSet->GetID());
    PZIntArray firstLevel;
    if (!m_manager.GetFirstLevelModels(modelId, &firstLevel))
        return false;
    if (!LoadResult(kYarroStaticStateId, modelId, firstLevel, caseId, resultKey, viewport, settings, -1, 1.0f))
        return false;
    // A scan's SCANINDEX tells for every item which source case gave the value: it comes along.
    if (resultKey != -1)
        if (const PZYarroResultCase* resultCase = m_manager.GetResultCase(modelId, keyCase);
            resultCase && resultCase->HasComponent(position, kMiscAttribute, kScanIndexComponent))
        {
            const int scanKey = PackResultKey(keyCase, position, kMiscAttribute, kScanIndexComponent);
            if (!LoadResult(kYarroStaticStateId, modelId, firstLevel, caseId, scanKey, viewport, settings, -1, 1.0f))
                return false;
        }
    return true;
}

bool YarroResultLoader::LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter,
                                   int resultKey, int viewport, const PZYarroEvaluationSettings& settings,
                                   int referenceKey, float factor)
{
    int keyCase = -1, position = -1, attribute = -1, component = -1;
    if (resultKey != -1)
    {
        UnpackResultKey(resultKey, &keyCase, &position, &attribute, &component);
        if (caseFilter >= 0 && caseFilter != keyCase)
            return false;
    }
    m_manager.SetViewportSetScope(viewport, 0);
    const int caseId = caseFilter >= 0 ? caseFilter : keyCase;
    ResultLoad load;
    load.stateId = stateId;
    load.viewModelId = viewModelId;
    load.resultKey = resultKey;
    load.viewport = viewport;
    load.settings = &settings;
    load.referenceKey = referenceKey;
    load.factor = factor;
    // A loader's failure no longer passes for success: it is shown per model, the other models
    // are still loaded, and the caller learns of it.
    bool loaded = true;
    auto report = [&](int modelId, const PZString& what) {
        const PZYarroModel* model = m_manager.GetModel(modelId);
        const PZString name = model ? model->GetName() : PZString::FromFormat("%d", modelId);
        ShowErrorMessage(PZString::FromFormat("Model %s: %s could not be loaded", ~name, ~what));
        loaded = false;
    };
    for (int i = 0; i < firstLevelIds.GetCount(); ++i)
    {
        load.modelId = firstLevelIds[i];
        // A model without the case lacks every result of it: nothing to load, no failure.
        const PZYarroModel* model = m_manager.GetModel(load.modelId);
        if (model && caseId >= 0 && !model->FindResultCase(caseId))
            continue;
        if (attribute >= 0)
            if (Loader loader = GetResultLoader(attribute, position, caseId, load.modelId))
                if (!(this->*loader)(load))
                {
                    report(load.modelId,
                           PZString::FromFormat("result %s %s of case %d", ~m_manager.GetAttributeName(attribute),
                                                ~m_manager.GetComponentName(attribute, component), keyCase));
                }
        if (caseFilter >= 0)
        {
            if (!LoadDisplacementVectors(load, caseFilter))
                report(load.modelId, PZString::FromFormat("the displacements of case %d", caseFilter));
            if (!LoadCaseTransformation(load, caseFilter))
                report(load.modelId, PZString::FromFormat("the transformation of case %d", caseFilter));
        }
    }
    return loaded;
}

bool YarroResultLoader::EndAnimation(int viewport)
{
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetViewByID(viewport) : nullptr;
    PZYarroViewAttributes* record = GetViewportRecord(m_manager.GetDisplayState(), viewport);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    PZAnimationControl* animation = view ? view->GetAnimationControl() : nullptr;
    if (!record || !generator || !animation)
        return false;
    animation->SetAnimationRunning(false);
    animation->SetCurrentAnimationFrame(0);
    PZIntArray states;
    states.AddGrow(kYarroStaticStateId);
    generator->SetStateIDs(states);
    generator->GenerateDisplayModel(nullptr);
    view->SetupAnimationFrames();
    SetViewportAnimation(record, 0, 0, 0.0f, 0.0f);
    SelectResult(kKeep, kKeep, true);
    return true;
}

// --- the selection of the active viewport ---

bool YarroResultLoader::SelectResult(int caseId, int resultKey, bool force)
{
    return m_manager.GetDisplayState().ApplyResultSelection(&m_manager, caseId, resultKey, force);
}

void YarroResultLoader::ReselectCurrentResult()
{
    const PZYarroViewAttributes* record = m_manager.GetDisplayState().GetActiveRecord();
    if (!record || !record->showResults || record->resultKey == -1)
        return;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
    GetApplicationServices().RunResultSelect(PZString(GetResultNameText(position)),
                                             m_manager.GetAttributeName(attribute),
                                             m_manager.GetComponentName(attribute, component));
}
