// The manager's static result state: its geometry is built by the static geometry
// (YarroStaticGeometry.h), handed the parts of the open database and the beam section names.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/YarroStaticGeometry.h"

bool PZYarroDatabaseManager::BuildStaticStateModels(int viewModelId, const PZIntArray& firstLevelIds,
                                                    const PZYarroViewAttributes* record, PZProgress* progress)
{
    return m_staticGeometry->BuildStaticStateModels(viewModelId, firstLevelIds, record, progress);
}

bool PZYarroDatabaseManager::EnsureStaticStateModel(int modelId)
{
    return m_staticGeometry->EnsureStaticStateModel(modelId);
}

bool PZYarroDatabaseManager::BuildModelTransformations(int firstLevelId, PZDataFEMModel* femModel,
                                                       PZDatabaseMetaData* metaData)
{
    return m_staticGeometry->BuildModelTransformations(firstLevelId, femModel, metaData);
}

bool PZYarroDatabaseManager::ApplyElementAxisRotation(int viewport, int viewModelId,
                                                      const PZYarroEvaluationSettings& settings)
{
    return m_staticGeometry->ApplyElementAxisRotation(viewport, viewModelId, settings);
}
