// The commands whose first word is section.
#pragma once

#include "commands/PZOCommandGroup.h"

class SectionCommands : public CommandGroup
{
};
