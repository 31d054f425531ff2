// Animation frame states: one library state per frame of a viewport (key table 5), each holding
// per first-level model a FEM model that shares the static state's geometry, view-model
// transformation, thickness and axes by reference, so that only the results are per frame; and
// the three setups that load the viewport's result into them (phase sweep, case sequence, mode
// shape).
//
// Memory per frame: the frame's result arrays and one FEM model object per first-level model.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/view/PZOView.h"
#include "postprocessor/model/HYStaticStateObjects.h"

#include <cmath>

namespace
{

constexpr int kKeep = 2147483647;
constexpr float kPi = 3.1415927f;

enum AnimationKind : int
{
    kPhaseSweep = 1,
    kCaseSequence = 2,
    kModeShape = 3
};

// The state record of a frame state in the first database's metadata; null when missing.
PZDataStateInfo* FrameStateRecord(int stateId)
{
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    return metaData ? metaData->m_apStateInfo.GetByID(stateId) : nullptr;
}

// Every result of every kind the FEM model holds goes.
void RemoveAllResults(PZDataFEMModel& model)
{
    model.SetNumDisplacements(0);
    model.SetNumScalarResults(0);
    model.SetNumVectorResults(0);
    model.SetNumVisibilityResults(0);
    model.SetNumElementResults(0);
    model.SetNumTransformations(0);
}

}  // namespace

struct PZYarroDatabaseManager::AnimationTarget
{
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    int viewModelId = -1;
    PZIntArray firstLevel;
    PZYarroViewAttributes* record = nullptr;
    // The viewport's shown result (-1 none) and its case, position, attribute and component.
    int key = -1;
    int keyCase = -1, position = -1, attribute = -1, component = -1;
};

bool PZYarroDatabaseManager::GetAnimationTarget(int viewport, AnimationTarget& target)
{
    PZViewManager* views = PZAPIGetViewManager();
    target.view = views ? views->GetViewByID(viewport) : nullptr;
    target.frameSet = target.view ? target.view->GetCurrentFrameSet() : nullptr;
    if (!target.frameSet || !target.frameSet->GetFrameGenerator())
        return false;
    target.viewModelId = GetViewCaseModelId(target.frameSet->GetID());
    target.record = GetViewportRecord(*m_displayState, viewport);
    target.key = GetViewportResultKey(target.record);
    if (target.key != -1)
        UnpackResultKey(target.key, &target.keyCase, &target.position, &target.attribute, &target.component);
    target.firstLevel.SetCount(0);
    return target.record && GetModel(target.viewModelId) && GetFirstLevelModels(target.viewModelId, &target.firstLevel);
}

bool PZYarroDatabaseManager::CreateAnimationStates(int viewport, int count, PZIntArray* stateIds)
{
    AnimationTarget target;
    if (count < 2 || !stateIds || !GetAnimationTarget(viewport, target))
        return false;
    PZDataState* staticState = GetResultState(kYarroStaticStateId);
    if (!staticState)
        return false;
    stateIds->SetCount(0);
    for (int i = 0; i < count; ++i)
    {
        const int stateId = GetKeyTable(kFrameStates).FindOrAdd(i, viewport);
        PZDataState* state = stateId < 0 ? nullptr : GetResultState(stateId);
        if (!state)
            return false;
        for (int m = 0; m < target.firstLevel.GetCount(); ++m)
        {
            const int modelId = target.firstLevel[m];
            PZDataFEMModel* shared = staticState->GetFEMModelByID(modelId);
            PZDataTransformations* transformation =
                shared ? shared->GetTransformationsByID(target.viewModelId) : nullptr;
            if (!shared || !shared->GetGeometry() || !transformation)
                return false;
            PZDataFEMModel* frameModel = state->GetFEMModelByID(modelId);
            if (frameModel)
                RemoveAllResults(*frameModel);
            else
            {
                frameModel = CreateStaticStateFEMModel();
                if (!frameModel)
                    return false;
                PZRefCountClass::AddRef(frameModel);
                frameModel->SetID(modelId);
                frameModel->SetGeometry(shared->GetGeometry());
                const bool added = state->AddFEMModel(frameModel) >= 0;
                PZRefCountClass::Release(frameModel);
                if (!added)
                    return false;
            }
            if (frameModel->AddTransformations(transformation) < 0)
                return false;
            if (PZDataScalarResult* thickness =
                    shared->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1)))
                if (frameModel->AddScalarResult(thickness) < 0)
                    return false;
            for (int axis : {kYarroAxisResultIds[0], kYarroAxisResultIds[1], kYarroAxisResultIds[2],
                             kYarroUnrotatedAxisResultIds[0], kYarroUnrotatedAxisResultIds[1],
                             kYarroUnrotatedAxisResultIds[2], kYarroRotationAngleResultId})
                if (PZDataElementResult* result = shared->GetElementResultByID(PZIntPair(axis, -1)))
                    if (frameModel->AddElementResult(result) < 0)
                        return false;
        }
        if (!stateIds->AddGrow(stateId))
            return false;
    }
    return true;
}

bool PZYarroDatabaseManager::FinishAnimationSetup(AnimationTarget& target, const PZIntArray& stateIds, int kind,
                                                  float firstAngle, float lastAngle)
{
    PZFrameGenerator* generator = target.frameSet->GetFrameGenerator();
    if (!generator->SetStateIDs(stateIds))
        return false;
    generator->GenerateDisplayModel(nullptr);
    target.view->SetupAnimationFrames();
    SetViewportAnimation(target.record, kind, stateIds.GetCount(), firstAngle, lastAngle);
    SelectResult(kKeep, kKeep, true);
    return true;
}

bool PZYarroDatabaseManager::SetupFrequencyAnimation(int viewport, const PZFloatArray& angles,
                                                     const PZYarroEvaluationSettings& settings)
{
    AnimationTarget target;
    if (!GetAnimationTarget(viewport, target))
        return false;
    const int key = target.key, caseId = target.keyCase;
    const PZYarroResultCase* resultCase = key == -1 ? nullptr : GetResultCase(target.viewModelId, caseId);
    if (!resultCase || !resultCase->IsComplex())
        return false;
    PZIntArray states;
    if (!CreateAnimationStates(viewport, angles.GetCount(), &states) || states.GetCount() != angles.GetCount())
        return false;
    for (int i = 0; i < states.GetCount(); ++i)
    {
        PZYarroEvaluationSettings frame = settings;
        frame.linearKind = frame.nonLinearKind = frame.vectorKind = 0;
        frame.phase = angles[i];
        if (!LoadResult(states[i], target.viewModelId, target.firstLevel, caseId, key, viewport, frame, -1, 1.0f))
            return false;
        if (PZDataStateInfo* info = FrameStateRecord(states[i]))
            info->m_sName = PZString::FromFormat("%12g deg", double(angles[i] * 180.0f / kPi));
    }
    const float first = angles[0] * 180.0f / kPi;
    const float last = angles[angles.GetCount() - 1] * 180.0f / kPi;
    return FinishAnimationSetup(target, states, kPhaseSweep, first, last);
}

bool PZYarroDatabaseManager::SetupCaseAnimation(int viewport, const PZIntArray& caseIds,
                                                const PZYarroEvaluationSettings& settings)
{
    AnimationTarget target;
    if (!GetAnimationTarget(viewport, target))
        return false;
    const int key = target.key;
    const int currentCase = key != -1 ? target.keyCase : GetActiveViewportCaseId(*m_displayState);
    if (currentCase < 0)
        return false;
    PZIntArray states;
    if (!CreateAnimationStates(viewport, caseIds.GetCount(), &states) || states.GetCount() != caseIds.GetCount())
        return false;
    const int referenceKey = key != -1 ? key : PackResultKey(currentCase, 0, 0, 0);
    bool anyFrequency = false;
    for (int i = 0; i < states.GetCount(); ++i)
    {
        const int caseId = caseIds[i];
        // Without a shown result the position is out of range: only displacements and
        // transformations are loaded.
        const int frameKey =
            key != -1 ? PackResultKey(caseId, target.position, target.attribute, target.component) : -1;
        if (!LoadResult(states[i], target.viewModelId, target.firstLevel, caseId, frameKey, viewport, settings,
                        referenceKey, 1.0f))
            return false;
        PZDataStateInfo* info = FrameStateRecord(states[i]);
        const PZYarroResultCase* resultCase = GetResultCase(target.viewModelId, caseId);
        if (!info || !resultCase)
            continue;
        info->m_sName = GetOccurrenceText(caseId);
        if (resultCase->HasReferenceValue())
        {
            info->m_fRefValue = resultCase->GetReferenceValue() / (2.0f * kPi);
            info->m_refType = REF_FREQUENCY;
            anyFrequency = true;
        }
        else if (resultCase->HasTimeReference())
        {
            info->m_fRefValue = resultCase->GetTimeValue();
            info->m_refType = REF_TIME;
        }
    }
    SetViewportNoFrequency(target.record, !anyFrequency);
    if (!FinishAnimationSetup(target, states, kCaseSequence, 0.0f, 0.0f))
        return false;
    ApplyViewportViewSettings(*m_displayState, target.view);
    return true;
}

std::vector<float> PZYarroDatabaseManager::GetModeShapeFactors(int steps)
{
    std::vector<float> factors;
    if (steps < 2 || steps > PZYarroKeyTable::kMaxPairs)
        return factors;
    const float step = 360.0f / float(steps);
    float angle = 0.0f;
    for (;;)
    {
        factors.push_back(std::sin(angle * kPi * 0.0055555557f));
        const float next = angle + step;
        // The float sum can stop growing long before 360 for huge counts: that ends it too.
        if (!(next < 360.0f) || next <= angle || int(factors.size()) > PZYarroKeyTable::kMaxPairs)
            break;
        angle = next;
    }
    return factors;
}

bool PZYarroDatabaseManager::SetupModeShapeAnimation(int viewport, int steps, const PZYarroEvaluationSettings& settings)
{
    AnimationTarget target;
    if (steps < 2 || !GetAnimationTarget(viewport, target))
        return false;
    const int key = target.key, caseId = target.keyCase;
    if (key == -1 || !GetResultCase(target.viewModelId, caseId))
        return false;
    const std::vector<float> factors = GetModeShapeFactors(steps);
    PZIntArray states;
    if (!CreateAnimationStates(viewport, int(factors.size()), &states) || states.GetCount() != int(factors.size()))
        return false;
    for (int i = 0; i < states.GetCount(); ++i)
    {
        if (!LoadResult(states[i], target.viewModelId, target.firstLevel, caseId, key, viewport, settings, key,
                        factors[size_t(i)]))
            return false;
        if (PZDataStateInfo* info = FrameStateRecord(states[i]))
            info->m_sName = PZString::FromFormat("Scaling sin(wt) = %12g", double(factors[size_t(i)]));
    }
    return FinishAnimationSetup(target, states, kModeShape, 0.0f, 0.0f);
}
