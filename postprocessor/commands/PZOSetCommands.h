// The commands whose first word is set.
#pragma once

#include "commands/PZOCommandGroup.h"

class SetCommands : public CommandGroup
{
};

// Installs the dispatcher branches of the set commands (called once by the dispatcher).
void RegisterSetCommandBranches();
