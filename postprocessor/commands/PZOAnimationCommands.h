// The commands whose first word is animation.
#pragma once

#include "commands/PZOCommandGroup.h"

class AnimationCommands : public CommandGroup
{
};
