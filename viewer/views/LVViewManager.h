// The viewer's view manager: the library's view manager of the display manager, which the
// application installs at start-up. It adds nothing yet.
#pragma once

#include "core/PZOViewManager.h"

class PZDisplayManager;

class LVViewManager : public PZViewManager
{
public:
    explicit LVViewManager(PZDisplayManager* displayManager);
};
