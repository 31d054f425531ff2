// The commands whose first word is display, displaysettings, displayinfo, label and eye: six
// command groups bound to the same session, one a source file, each registering its own
// dispatcher branches on its own members: display style (how the active viewport draws its
// parts), display settings (view-wide settings), display info (the information box and view
// decorations), labels, viewport copy and the camera ("eye"). Each method runs in the command
// frame, changes the active viewport's attribute record or the display state, has the display
// state push the change into the library, redraws, journals and reports; it returns 0 or 1. Part
// numbers count from 1; 0 is an open end. Callers name the group: session.display.style.DisplayModel.
#pragma once

#include "postprocessor/commands/CameraCommands.h"
#include "postprocessor/commands/DisplayInfoCommands.h"
#include "postprocessor/commands/DisplaySettingsCommands.h"
#include "postprocessor/commands/DisplayStyleCommands.h"
#include "postprocessor/commands/LabelCommands.h"
#include "postprocessor/commands/ViewportCopyCommands.h"

class CommandSession;

struct DisplayCommands
{
    // Binds every group to the session.
    void Bind(CommandSession* session);

    DisplayStyleCommands style;
    DisplaySettingsCommands settings;
    DisplayInfoCommands info;
    LabelCommands labels;
    ViewportCopyCommands viewportCopy;
    CameraCommands camera;
};
