#include "database/YarroDatabaseManager.h"
#include "access/ResultKeys.h"
#include "results/YarroKeyTable.h"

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
