// The commands whose first word is set: which sets the active viewport shows and which one is
// current, making, renaming, clearing and deleting sets, and the two preferences of set work
// (the complement mesh and the rubberband selection mode). Sets live in the library's first
// database; sets read from the results file are read-only. Each method runs in the command
// frame and returns 0 or 1.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "postprocessor/access/IdRangeLists.h"
#include "API/core/PZOString.h"

class ElementSetList;
class ElementSetListEntry;
class PZDataSet;
class PZIntArray;
class PZPartitionerPlanes;
class PZStringArray;
struct PZFloatRange;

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

    // --- set operations (SetCommandsOperations.cpp); operation 0 add, 1 intersect, 2 subtract ---
    enum Operation { kAdd = 0, kIntersect = 1, kSubtract = 2 };
    // The elements of a first-level model listed as "1-3 7"; missing elements are skipped.
    int CombineElements(int operation, const PZString& modelName, const PZString& idText, bool showWorkingSet);
    // The collection is the set found by name.
    int CombineExisting(int operation, const PZString& name);
    // Each identifier's set in turn, each a command of its own; stops at the first failure.
    int CombineExistingList(int operation, const PZIntArray& setIds);
    int CombineExistingById(int operation, int setId);
    // Regions of the active view's frame: the elements the planes keep; for the polygon, the
    // union of the triangles' regions, less (unless touched) the elements each edge cuts. The
    // outside rubberband modes take the complement within the frame.
    int CombineByPlanes(int operation, const PZPartitionerPlanes& planes);
    int CombineByPolyPartitioners(int operation, const PZPartitionerPlanesList& triangles,
                                  const PZPartitionerPlanesList& edgePlanes, const PZPartitionerPlanesList& edgeSlabs);
    // Elements of the first-level models under the active case's model whose element type,
    // material or beam cross-section number is listed.
    int CombineElementTypes(int operation, const PZIntArray& types);
    int CombineMaterials(int operation, const PZIntArray& materials);
    int CombineByBeamCrossSections(int operation, const PZIntArray& sections);
    // Elements of the frame with a shell thickness value in the range (both ends included).
    int CombineByShellThickness(int operation, float minimum, float maximum);
    // Every element of the first-level models under the named model.
    int CombineModel(int operation, const PZString& modelName);
    // Elements of the frame in the box (faces included), by the rubberband mode.
    int CombineByCoordinates(int operation, const PZFloatRange& x, const PZFloatRange& y, const PZFloatRange& z);
    // The elements the active case shows, combined with the set named (exactly; never another
    // set whose name merely contains the text), which then becomes current.
    int CombineVisibleElements(int operation, const PZString& name);
    // Elements with a value of the shown result in the range; either end may be undefined.
    int CombineByResultValues(int operation, float minimum, float maximum);
    int ApplyToCurrentSet(int operation, const PZDataSet& collection, int setMode);
    int ApplySetOperation(int operation, const PZDataSet& collection, PZDataSet& target, int setMode);

private:
    int DeleteEntry(int setId, const PZString& journalName);
    // The set of that name and model that the program made before this session's first new
    // set number (kept from an earlier session); null when there is none.
    PZDataSet* FindKeptUserSet(const PZString& name, int model, int firstSessionNumber);
    // The last steps of "set new": the set becomes current, shown with its complement; the
    // name is journalled and told is the information line.
    int MakeNewSetCurrent(int id, const PZString& name, const PZString& told);
    int CombineByProperty(int operation, int commandBase, int property, const PZIntArray& values,
                          const char* failure);
    // The outside rubberband modes: the collection becomes the frame's elements it lacks.
    int ComplementForOutsideModes(PZDataSet& collection);
    // One picked element added to or taken from the working set, as the command commandId.
    int CombinePickedElement(int operation, int commandId, const PZString& modelName, int elementId);
};

// Steps 2 and 3 of a set display refresh of the active case: the thickness colouring (with one
// more regeneration) or the material colouring again from the elements now shown, then the
// result label texts, from the manager's display state and its active record.
void RefreshSetColouringAndLabels(PZYarroDatabaseManager* manager);
// A name as typed: double quotes blanked, trimmed.
PZString UnquotedName(const PZString& word);
// The set list's entry whose numbered name or name equals the text; a set whose name merely
// contains the text is never taken, so a typed or replayed line cannot reach another set.
ElementSetListEntry* FindSetByExactName(const ElementSetList& list, const PZString& text);

// Installs the dispatcher branches of the set commands (called once by the dispatcher).
void RegisterSetCommandBranches();
// The same for the set operations.
void RegisterSetOperationBranches();
