// The command list: the whole command table as a tab-separated text file (token, synopsis,
// description per line, in table order, under a short header with the time of writing).
#pragma once

#include "API/core/PZOString.h"

// Writes the list (LF lines) through a temporary file renamed over the target; false when it
// cannot be created, written or closed, and the old file then stays whole.
bool ExportCommandTable(const PZString& fileName);
