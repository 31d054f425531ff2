// The commands whose first word is result, contour, vector, shell, evaluation, scale, combine, scan, createuservector and overallvelocity.
#pragma once

#include "commands/PZOCommandGroup.h"

class ResultCommands : public CommandGroup
{
};
