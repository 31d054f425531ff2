// The commands whose first word is set.
#pragma once

#include "commands/PZOCommandGroup.h"

class SetCommands : public CommandGroup
{
};
