// The commands whose first word is display, displaysettings, displayinfo, label and eye.
#pragma once

#include "commands/PZOCommandGroup.h"

class DisplayCommands : public CommandGroup
{
};
