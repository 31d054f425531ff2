// Stand-in for the database manager's creation of user-derived cases until the case builders
// exist: every creation fails, so the user-case commands can be run and tested up to that call.
// The builders define the same functions; this file goes when they come.
#include "access/YarroDatabaseManager.h"

bool PZYarroDatabaseManager::CreateUserCombination(int, const PZString&, int, int, int, int, float, const PZIntArray&,
                                                   const PZFloatArray&, bool, int)
{
    return false;
}

bool PZYarroDatabaseManager::CreateUserCombinationForAllResults(int, const PZString&, float, const PZIntArray&,
                                                                const PZFloatArray&, int)
{
    return false;
}

bool PZYarroDatabaseManager::CreateUserScan(int, const PZString&, int, int, int, int, const PZIntArray&,
                                            const PZFloatArray&, const PZFloatArray&, const PZIntArray&, bool)
{
    return false;
}

bool PZYarroDatabaseManager::CreateScaledCase(int, const PZString&, int, float) { return false; }

bool PZYarroDatabaseManager::CreateUserVector(int, const PZString&, const PZIntArray&, const PZVectorArray&)
{
    return false;
}

bool PZYarroDatabaseManager::CreateOverallVelocity(int, const PZString&, int, const PZIntArray&, const PZIntArray&,
                                                   const PZFloatArray&)
{
    return false;
}
