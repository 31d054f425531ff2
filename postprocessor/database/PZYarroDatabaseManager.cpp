// The manager's finders over its key tables, the extra-model transformation, the result of the
// active viewport (its entry, the way back from an animation, the selection handed to the
// display state), and the one-line forwards of its public members to the collaborators that do
// the work.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/database/YarroModelTree.h"
#include "postprocessor/database/YarroNodeValueReader.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOView.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"

#include <utility>

namespace
{

constexpr int kKeep = 2147483647;
constexpr int kMiscAttribute = 10;
constexpr int kScanIndexComponent = 60;

}  // namespace

const YarroResultLoader& PZYarroDatabaseManager::GetLoader() const { return *m_resultLoader; }

void PZYarroDatabaseManager::SetExtraModelTransformation(const PZMatrix4& matrix)
{
    m_extraModelTransformation = matrix;
    ApplyExtraModelTransformation();
}

// --- the manager's finders ---

int PZYarroDatabaseManager::FindResultId(int resultKey, int viewportId) const
{
    return GetKeyTable(kScalarResults).Find(resultKey, viewportId);
}

int PZYarroDatabaseManager::FindVectorResultId(int resultKey, int viewportId) const
{
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
    return GetKeyTable(kVectorResults).Find(PackResultKey(caseNumber, position, attribute, 93), viewportId);
}

int PZYarroDatabaseManager::FindDisplacementResultId(int caseId, int viewportId) const
{
    return GetKeyTable(kDisplacements).Find(caseId, viewportId);
}

int PZYarroDatabaseManager::FindTransformationResultId(int caseId, int viewportId) const
{
    return GetKeyTable(kCaseTransformations).Find(caseId, viewportId);
}

int PZYarroDatabaseManager::GetViewCaseModelId(int viewCaseKey) const
{
    return GetKeyTable(kViewCases).GetFirst(viewCaseKey);
}

// --- the result of the active viewport: the manager's own work (its view, frame set and
// display state); the loader loads the key into the first-level models ---

bool PZYarroDatabaseManager::LoadViewResult(int caseId, int resultKey, const PZYarroEvaluationSettings& settings)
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
    const int modelId = GetViewCaseModelId(frameSet->GetID());
    PZIntArray firstLevel;
    if (!GetFirstLevelModels(modelId, &firstLevel))
        return false;
    if (!LoadResult(kYarroStaticStateId, modelId, firstLevel, caseId, resultKey, viewport, settings, -1, 1.0f))
        return false;
    // A scan's SCANINDEX tells for every item which source case gave the value: it comes along.
    if (resultKey != -1)
        if (const PZYarroResultCase* resultCase = GetResultCase(modelId, keyCase);
            resultCase && resultCase->HasComponent(position, kMiscAttribute, kScanIndexComponent))
        {
            const int scanKey = PackResultKey(keyCase, position, kMiscAttribute, kScanIndexComponent);
            if (!LoadResult(kYarroStaticStateId, modelId, firstLevel, caseId, scanKey, viewport, settings, -1, 1.0f))
                return false;
        }
    return true;
}

bool PZYarroDatabaseManager::EndAnimation(int viewport)
{
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetViewByID(viewport) : nullptr;
    PZYarroViewAttributes* record = GetViewportRecord(GetDisplayState(), viewport);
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

bool PZYarroDatabaseManager::SelectResult(int caseId, int resultKey, bool force)
{
    return GetDisplayState().ApplyResultSelection(caseId, resultKey, force);
}

void PZYarroDatabaseManager::ReselectCurrentResult()
{
    const PZYarroViewAttributes* record = GetDisplayState().GetActiveRecord();
    if (!record || !record->showResults || record->resultKey == -1)
        return;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
    GetApplicationServices().RunResultSelect(PZString(GetResultNameText(position)), GetAttributeName(attribute),
                                             GetComponentName(attribute, component));
}

// --- result loading: the result loader does the work ---

const PZIntArray* PZYarroDatabaseManager::GetViewportSetScopeList(int viewport, int modelId, bool nodes,
                                                                  PZIntArray& list)
{
    return m_resultLoader->GetViewportSetScopeList(viewport, modelId, nodes, list);
}

bool PZYarroDatabaseManager::LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter,
                                        int resultKey, int viewport, const PZYarroEvaluationSettings& settings,
                                        int referenceKey, float factor)
{
    return m_resultLoader->LoadResult(stateId, viewModelId, firstLevelIds, caseFilter, resultKey, viewport, settings,
                                      referenceKey, factor);
}

bool PZYarroDatabaseManager::LoadResultPointResult(const ResultLoad& load)
{
    return m_resultLoader->LoadResultPointResult(load);
}

bool PZYarroDatabaseManager::LoadElementResult(const ResultLoad& load)
{
    return m_resultLoader->LoadElementResult(load);
}

bool PZYarroDatabaseManager::LoadNodalAveragedResult(const ResultLoad& load)
{
    return m_resultLoader->LoadNodalAveragedResult(load);
}

bool PZYarroDatabaseManager::LoadElementAverageResult(const ResultLoad& load)
{
    return m_resultLoader->LoadElementAverageResult(load);
}

bool PZYarroDatabaseManager::LoadNodalVectorResult(const ResultLoad& load)
{
    return m_resultLoader->LoadNodalVectorResult(load);
}

bool PZYarroDatabaseManager::LoadElementMiscResult(const ResultLoad& load)
{
    return m_resultLoader->LoadElementMiscResult(load);
}

bool PZYarroDatabaseManager::LoadNodalScanIndexResult(const ResultLoad& load)
{
    return m_resultLoader->LoadNodalScanIndexResult(load);
}

bool PZYarroDatabaseManager::LoadElementAverageMiscResult(const ResultLoad& load)
{
    return m_resultLoader->LoadElementAverageMiscResult(load);
}

bool PZYarroDatabaseManager::LoadSurfaceLoadResult(const ResultLoad& load)
{
    return m_resultLoader->LoadSurfaceLoadResult(load);
}

bool PZYarroDatabaseManager::LoadGenericResult(const ResultLoad& load)
{
    return m_resultLoader->LoadGenericResult(load);
}

bool PZYarroDatabaseManager::LoadDisplacementVectors(const ResultLoad& load, int caseId)
{
    return m_resultLoader->LoadDisplacementVectors(load, caseId);
}

bool PZYarroDatabaseManager::ReadCaseDisplacements(const ResultLoad& load, PZYarroResultCase& resultCase,
                                                   PZDataFEMModel& femModel, int id)
{
    return m_resultLoader->ReadCaseDisplacements(load, resultCase, femModel, id);
}

bool PZYarroDatabaseManager::LoadCaseTransformation(const ResultLoad& load, int caseId)
{
    return m_resultLoader->LoadCaseTransformation(load, caseId);
}

bool PZYarroDatabaseManager::ReadElementValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadElementValues(read, out);
}

bool PZYarroDatabaseManager::ReadElementAverageValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadElementAverageValues(read, out);
}

bool PZYarroDatabaseManager::ReadNodalAveragedValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadNodalAveragedValues(read, out);
}

bool PZYarroDatabaseManager::ReadResultPointValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadResultPointValues(read, out);
}

bool PZYarroDatabaseManager::ReadSurfaceLoadValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadSurfaceLoadValues(read, out);
}

bool PZYarroDatabaseManager::ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadNodalVectorValues(read, out);
}

bool PZYarroDatabaseManager::ReadUserVectorValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadUserVectorValues(read, out);
}

bool PZYarroDatabaseManager::ReadNodalValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadNodalValues(read, out);
}

bool PZYarroDatabaseManager::ReadGenericValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadGenericValues(read, out);
}

bool PZYarroDatabaseManager::ReadDisplacementValues(const ResultRead& read, const ResultOutput& out)
{
    return m_resultLoader->ReadDisplacementValues(read, out);
}

void PZYarroDatabaseManager::SetBatchElementReads(bool on)
{
    m_resultLoader->SetBatchElementReads(on);
}

float PZYarroDatabaseManager::GetNodeValue(int node, int viewModelId, int modelId, int resultKey,
                                           const PZYarroEvaluationSettings& settings, bool averageOverAll)
{
    if (node < 0)
        return PZ_UNDEFINED_FLOAT;
    PZIntArray only;
    only.AddGrow(node);
    YarroNodeValueReader reader(*m_resultLoader, viewModelId, modelId, settings, &only);
    return reader.Value(node, resultKey, averageOverAll);
}

float PZYarroDatabaseManager::GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                                              const PZYarroEvaluationSettings& settings)
{
    return m_resultLoader->GetElementValue(element, viewModelId, modelId, resultKey, settings);
}

bool PZYarroDatabaseManager::ReadBeamForceValues(int element, int modelId, int resultKey,
                                                 const PZYarroEvaluationSettings& settings, PZFloatArray& out)
{
    return m_resultLoader->ReadBeamForceValues(element, modelId, resultKey, settings, out);
}

bool PZYarroDatabaseManager::CanAverageAtNode(int node, int stateId, int modelId, PZYarroResultCase* resultCase,
                                              int attribute, int component,
                                              const PZYarroEvaluationSettings& settings) const
{
    // A const question; the node value reader only reads through the loader.
    PZIntArray only;
    only.AddGrow(node);
    YarroNodeValueReader one(*m_resultLoader, -1, modelId, settings, &only);
    return one.CanAverage(node, stateId, resultCase, attribute, component);
}

PZYarroDatabaseManager::ResultLoader PZYarroDatabaseManager::GetResultLoader(int attribute, int position, int caseId,
                                                                             int modelId) const
{
    // The loader picks its own member; the manager answers with its forward of the same name.
    static const std::pair<YarroResultLoader::Loader, ResultLoader> kLoaders[] = {
        {&YarroResultLoader::LoadResultPointResult, &PZYarroDatabaseManager::LoadResultPointResult},
        {&YarroResultLoader::LoadElementResult, &PZYarroDatabaseManager::LoadElementResult},
        {&YarroResultLoader::LoadNodalAveragedResult, &PZYarroDatabaseManager::LoadNodalAveragedResult},
        {&YarroResultLoader::LoadElementAverageResult, &PZYarroDatabaseManager::LoadElementAverageResult},
        {&YarroResultLoader::LoadNodalVectorResult, &PZYarroDatabaseManager::LoadNodalVectorResult},
        {&YarroResultLoader::LoadElementMiscResult, &PZYarroDatabaseManager::LoadElementMiscResult},
        {&YarroResultLoader::LoadNodalScanIndexResult, &PZYarroDatabaseManager::LoadNodalScanIndexResult},
        {&YarroResultLoader::LoadElementAverageMiscResult, &PZYarroDatabaseManager::LoadElementAverageMiscResult},
        {&YarroResultLoader::LoadSurfaceLoadResult, &PZYarroDatabaseManager::LoadSurfaceLoadResult},
        {&YarroResultLoader::LoadGenericResult, &PZYarroDatabaseManager::LoadGenericResult},
    };
    const YarroResultLoader::Loader loader = m_resultLoader->GetResultLoader(attribute, position, caseId, modelId);
    for (const auto& [own, forward] : kLoaders)
        if (loader && own == loader)
            return forward;
    return nullptr;
}

// --- user cases: the user case store does the work ---

bool PZYarroDatabaseManager::CreateUserCombination(int modelId, const PZString& name, int position, int attribute,
                                                   int component, int evaluationKind, float phase,
                                                   const PZIntArray& caseIds, const PZFloatArray& factors,
                                                   bool extendExisting, int combinationType)
{
    return m_userCaseStore->CreateUserCombination(modelId, name, position, attribute, component, evaluationKind, phase,
                                                  caseIds, factors, extendExisting, combinationType);
}

bool PZYarroDatabaseManager::CreateUserCombinationForAllResults(int modelId, const PZString& name, float phase,
                                                                const PZIntArray& caseIds, const PZFloatArray& factors,
                                                                int combinationType)
{
    return m_userCaseStore->CreateUserCombinationForAllResults(modelId, name, phase, caseIds, factors, combinationType);
}

bool PZYarroDatabaseManager::CreateUserScan(int modelId, const PZString& name, int position, int attribute,
                                            int component, int evaluationKind, const PZIntArray& caseIds,
                                            const PZFloatArray& factors, const PZFloatArray& phases,
                                            const PZIntArray& criteria, bool extendExisting)
{
    return m_userCaseStore->CreateUserScan(modelId, name, position, attribute, component, evaluationKind, caseIds,
                                           factors, phases, criteria, extendExisting);
}

bool PZYarroDatabaseManager::CreateScaledCase(int modelId, const PZString& name, int caseId, float factor,
                                              PZString* why)
{
    return m_userCaseStore->CreateScaledCase(modelId, name, caseId, factor, why);
}

bool PZYarroDatabaseManager::CreateUserVector(int modelId, const PZString& name, const PZIntArray& setIds,
                                              const PZVectorArray& vectors)
{
    return m_userCaseStore->CreateUserVector(modelId, name, setIds, vectors);
}

bool PZYarroDatabaseManager::CreateOverallVelocity(int modelId, const PZString& name, int tipVortexCaseId,
                                                   const PZIntArray& caseIds, const PZIntArray& casesPerBand,
                                                   const PZFloatArray& bandFactors)
{
    return m_userCaseStore->CreateOverallVelocity(modelId, name, tipVortexCaseId, caseIds, casesPerBand, bandFactors);
}

bool PZYarroDatabaseManager::CreateNormedCase(int modelId, const PZString& name, int attribute,
                                              const PZIntArray& xCaseIds, const PZIntArray& yCaseIds,
                                              const PZIntArray& zCaseIds)
{
    return m_userCaseStore->CreateNormedCase(modelId, name, attribute, xCaseIds, yCaseIds, zCaseIds);
}

bool PZYarroDatabaseManager::CreateTipVortexSum(int modelId, const PZString& name, int attribute, int normedCaseId,
                                                int tipVortexCaseId)
{
    return m_userCaseStore->CreateTipVortexSum(modelId, name, attribute, normedCaseId, tipVortexCaseId);
}

int PZYarroDatabaseManager::GetNextUserCaseNumber() const { return m_userCaseStore->GetNextUserCaseNumber(); }

void PZYarroDatabaseManager::SetNextUserCaseNumber(int n) { m_userCaseStore->SetNextUserCaseNumber(n); }

bool PZYarroDatabaseManager::ComputeUserCombination(PZYarroModel* model, PZYarroResultCase* resultCase, int position,
                                                    int attribute, int combinationType, PZProgress* progress)
{
    return m_userCaseStore->ComputeUserCombination(model, resultCase, position, attribute, combinationType, progress);
}

bool PZYarroDatabaseManager::ComputeUserScan(PZYarroModel* model, PZYarroResultCase* resultCase, int position,
                                             int attribute, PZProgress* progress)
{
    return m_userCaseStore->ComputeUserScan(model, resultCase, position, attribute, progress);
}

bool PZYarroDatabaseManager::ReadResultPointScanIndexTexts(const ResultRead& read, const ResultOutput& out)
{
    return m_scanIndexTexts->ReadResultPointScanIndexTexts(read, out);
}

bool PZYarroDatabaseManager::ReadElementMiscValues(const ResultRead& read, const ResultOutput& out)
{
    return m_scanIndexTexts->ReadElementMiscValues(read, out);
}

bool PZYarroDatabaseManager::ReadElementAverageMiscValues(const ResultRead& read, const ResultOutput& out)
{
    return m_scanIndexTexts->ReadElementAverageMiscValues(read, out);
}

bool PZYarroDatabaseManager::ReadNodalScanIndexTexts(const ResultRead& read, const ResultOutput& out)
{
    return m_scanIndexTexts->ReadNodalScanIndexTexts(read, out);
}

// --- the model tree does the work ---

bool PZYarroDatabaseManager::AddModel(PZYarroModel* model)
{
    return m_modelTree->AddModel(model);
}

void PZYarroDatabaseManager::RemoveAllModels()
{
    m_modelTree->RemoveAllModels();
}

int PZYarroDatabaseManager::GetModelCount() const
{
    return m_modelTree->GetModelCount();
}

bool PZYarroDatabaseManager::RebuildModelIndex()
{
    return m_modelTree->RebuildModelIndex();
}

void PZYarroDatabaseManager::RollUpCounts()
{
    m_modelTree->RollUpCounts();
}

int PZYarroDatabaseManager::GetModelIndex(int id) const
{
    return m_modelTree->GetModelIndex(id);
}

PZYarroModel* PZYarroDatabaseManager::GetModel(int id) const
{
    return m_modelTree->GetModel(id);
}

PZYarroModel* PZYarroDatabaseManager::GetModelAt(int position) const
{
    return m_modelTree->GetModelAt(position);
}

bool PZYarroDatabaseManager::IsAncestor(int a, int b) const
{
    return m_modelTree->IsAncestor(a, b);
}

bool PZYarroDatabaseManager::GetFirstLevelModels(int m, PZIntArray* out) const
{
    return m_modelTree->GetFirstLevelModels(m, out);
}

bool PZYarroDatabaseManager::GetDescendantModels(int m, PZIntArray* out) const
{
    return m_modelTree->GetDescendantModels(m, out);
}

bool PZYarroDatabaseManager::GetElementTypes(int m, PZIntArray* out) const
{
    return m_modelTree->GetElementTypes(m, out);
}

bool PZYarroDatabaseManager::GetMaterials(int m, PZIDNameArray* out) const
{
    return m_modelTree->GetMaterials(m, out);
}

int PZYarroDatabaseManager::GetMaxLayerCount(int m) const
{
    return m_modelTree->GetMaxLayerCount(m);
}

bool PZYarroDatabaseManager::HasBeamElements(int m) const
{
    return m_modelTree->HasBeamElements(m);
}

bool PZYarroDatabaseManager::HasTrussElements(int m) const
{
    return m_modelTree->HasTrussElements(m);
}

bool PZYarroDatabaseManager::HasShellElements(int m) const
{
    return m_modelTree->HasShellElements(m);
}

bool PZYarroDatabaseManager::HasMembraneElements(int m) const
{
    return m_modelTree->HasMembraneElements(m);
}

bool PZYarroDatabaseManager::HasSecondOrderMembranes(int m) const
{
    return m_modelTree->HasSecondOrderMembranes(m);
}

bool PZYarroDatabaseManager::HasSecondOrderShells(int m) const
{
    return m_modelTree->HasSecondOrderShells(m);
}

bool PZYarroDatabaseManager::HasShellsOutsideCurvedSet(int m) const
{
    return m_modelTree->HasShellsOutsideCurvedSet(m);
}

bool PZYarroDatabaseManager::HasCurvedSetShells(int m) const
{
    return m_modelTree->HasCurvedSetShells(m);
}

bool PZYarroDatabaseManager::HasLayeredShellElements(int m) const
{
    return m_modelTree->HasLayeredShellElements(m);
}

bool PZYarroDatabaseManager::HasSolidElements(int m) const
{
    return m_modelTree->HasSolidElements(m);
}

int PZYarroDatabaseManager::FindModelIdByName(const PZString& name, bool firstLevelOnly) const
{
    return m_modelTree->FindModelIdByName(name, firstLevelOnly);
}

bool PZYarroDatabaseManager::GetModelNames(PZStringArray* out, int level) const
{
    return m_modelTree->GetModelNames(out, level);
}

PZYarroResultCase* PZYarroDatabaseManager::GetResultCase(int m, int caseId) const
{
    return m_modelTree->GetResultCase(m, caseId);
}

int PZYarroDatabaseManager::FindCaseNumberByName(int m, const PZString& name) const
{
    return m_modelTree->FindCaseNumberByName(m, name);
}

bool PZYarroDatabaseManager::HasCombinationWithComplexSource(int m, int caseId) const
{
    return m_modelTree->HasCombinationWithComplexSource(m, caseId);
}

bool PZYarroDatabaseManager::HasCaseTransformation(int m, int caseId) const
{
    return m_modelTree->HasCaseTransformation(m, caseId);
}

int PZYarroDatabaseManager::DeleteUserCase(const PZString& name)
{
    return m_modelTree->DeleteUserCase(m_modFile.get(), name);
}

int PZYarroDatabaseManager::GetSetElementIndices(int model, int setId, PZIntArray* out) const
{
    return m_modelTree->GetSetElementIndices(model, setId, out);
}

int PZYarroDatabaseManager::GetSetNodeIndices(int model, int setId, PZIntArray* out) const
{
    return m_modelTree->GetSetNodeIndices(model, setId, out);
}

PZMatrix4 PZYarroDatabaseManager::GetModelToModelMatrix(int from, int to, bool invert) const
{
    return m_modelTree->GetModelToModelMatrix(from, to, invert);
}
