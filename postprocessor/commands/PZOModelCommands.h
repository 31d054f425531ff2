// The commands whose first word is model.
#pragma once

#include "commands/PZOCommandGroup.h"

class ModelCommands : public CommandGroup
{
};
