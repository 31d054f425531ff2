// Stand-in for the result loading of the active viewport until the loaders exist: loading
// changes nothing and succeeds, so the commands that load can be run and tested.
#include "access/YarroDatabaseManager.h"

bool PZYarroDatabaseManager::LoadViewResult(int /*caseId*/, int /*resultKey*/,
                                            const PZYarroEvaluationSettings& /*settings*/)
{
    return true;
}
