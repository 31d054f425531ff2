// The command and message window's road to the active document's command session.
#pragma once

#include "postprocessor/shell/PZYarroCommandTarget.h"

// The active document's command session, reached through the application accessors; without
// one a line runs nowhere and nothing completes.
PZYarroCommandTarget& GetActiveSessionCommandTarget();
