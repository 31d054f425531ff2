// "display copyattributes" and "display copyall": one viewport takes the look of another, and
// for copyall its model and set too. Viewports 1 to 4.
#pragma once

#include "postprocessor/commands/CommandGroup.h"

class ViewportCopyCommands : public CommandGroup
{
public:
    int DisplayCopyAttributes(int source, int destination, bool copyModelAndSet);
    int DisplayCopyAll(int source, int destination);
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterViewportCopyBranches();
