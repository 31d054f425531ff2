// The commands whose first word is section: the cut planes of the case that the active view
// shows, each named by a non-negative identifier. They live in the view's current frame set, so
// every case and viewport has cut planes of its own. Each method runs in the command frame and
// returns 0 or 1.
#pragma once

#include "postprocessor/commands/CommandGroup.h"

class SectionCommands : public CommandGroup
{
public:
    // Adds the plane when the identifier is new (visible, showing the viewport's result), else
    // moves it; the normal is kept as given.
    int SectionDefine(int id, const float point[3], const float normal[3]);
    // A plane with the manager's defaults; refused when the identifier is in use.
    int SectionAdd(int id);
    int SectionDelete(int id, bool all);
    int SectionShow(int id);
    int SectionHide(int id);

private:
    int SetVisible(int commandId, int id, bool visible);
};

// Installs the dispatcher branches of the section commands (called once by the dispatcher).
void RegisterSectionCommandBranches();
