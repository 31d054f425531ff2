// The commands whose first word is rep.
#pragma once

#include "commands/PZOCommandGroup.h"

class ReportCommands : public CommandGroup
{
};
