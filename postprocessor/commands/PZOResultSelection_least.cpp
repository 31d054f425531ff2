// Stand-in for the result selection of the result commands: hands the selection to the display
// state. The result commands define the same function; this file goes when they come.
#include "access/YarroDatabaseManager.h"
#include "commands/PZODisplayState.h"

bool PZYarroDatabaseManager::SelectResult(int caseId, int resultKey, bool force)
{
    return GetDisplayState().ApplyResultSelection(this, caseId, resultKey, force);
}
