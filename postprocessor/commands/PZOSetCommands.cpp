#include "commands/PZOSetCommands.h"

void RegisterSetCommandBranches() {}
