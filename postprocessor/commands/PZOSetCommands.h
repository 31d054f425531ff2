// The commands whose first word is set: which sets the active viewport shows and which one is
// current, making, renaming, clearing and deleting sets, and the two preferences of set work
// (the complement mesh and the rubberband selection mode). Sets live in the library's first
// database; sets read from the results file are read-only. Each method runs in the command
// frame and returns 0 or 1.
#pragma once

#include "commands/PZOCommandGroup.h"
#include "core/PZOString.h"

class PZDataSet;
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
    // A picked element into or out of the current set, keeping the set mode shown.
    int SetAddElement(const PZString& modelName, int elementId);
    int SetSubtractElement(const PZString& modelName, int elementId);

    // --- set operations (PZOSetOperations.cpp); operation 0 add, 1 intersect, 2 subtract ---
    enum Operation { kAdd = 0, kIntersect = 1, kSubtract = 2 };
    // The elements of a first-level model listed as "1-3 7"; missing elements are skipped.
    int CombineElements(int operation, const PZString& modelName, const PZString& idText, bool showWorkingSet);
    // The collection is the set found by name.
    int CombineExisting(int operation, const PZString& name);
    int ApplyToCurrentSet(int operation, const PZDataSet& collection, int setMode);
    int ApplySetOperation(int operation, const PZDataSet& collection, PZDataSet& target, int setMode);

private:
    int DeleteEntry(int setId, const PZString& journalName);
};

// Installs the dispatcher branches of the set commands (called once by the dispatcher).
void RegisterSetCommandBranches();
// The same for the set operations.
void RegisterSetOperationBranches();
