// The commands whose first word is set: which sets the active viewport shows and which one is
// current, making, renaming, clearing and deleting sets, and the two preferences of set work
// (the complement mesh and the rubberband selection mode). Sets live in the library's first
// database; sets read from the results file are read-only. Each method runs in the command
// frame and returns 0 or 1.
#pragma once

#include "commands/PZOCommandGroup.h"
#include "core/PZOString.h"

class PZStringArray;

class SetCommands : public CommandGroup
{
public:
    // No name or "NONE": no current set, the whole model shown.
    int SetSelect(const PZString& name = PZString());
    int SetSelectMany(const PZStringArray& names);
    int SetShow(bool complement, bool both);
    // No name: "New set (<number>)".
    int SetNew(const PZString& name = PZString());
    int SetName(const PZString& name, const PZString& description, bool withDescription);
    // Only a set whose numbered name or name equals the text (never one merely containing it).
    int SetDelete(const PZString& name);
    int DeleteSet(int setId);
    int SetClear();
    // -1 toggles, 0 off, 1 on.
    int SetShowComplementMesh(int mode);
    int SetRubberbandSelectionMode(bool outside, bool touched);

private:
    int DeleteEntry(int setId, const PZString& journalName);
};

// Installs the dispatcher branches of the set commands (called once by the dispatcher).
void RegisterSetCommandBranches();
