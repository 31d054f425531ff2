// The commands whose first word is open, source, log, exit, resetsettings, the exports and the image output.
#pragma once

#include "commands/PZOCommandGroup.h"

class FileCommands : public CommandGroup
{
};
