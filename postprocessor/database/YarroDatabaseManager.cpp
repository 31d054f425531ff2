#include "database/YarroDatabaseManager.h"

void PZYarroDatabaseManager::SetExtraModelTransformation(const PZMatrix4& matrix)
{
    m_extraModelTransformation = matrix;
    ApplyExtraModelTransformation();
}
