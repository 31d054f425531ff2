// The commands whose first word is graph.
#pragma once

#include "commands/PZOCommandGroup.h"

class GraphCommands : public CommandGroup
{
};
