// Result names typed by the user, turned into result-case identifiers and packed result keys and
// back into names. Positions come from the result-name table; attribute and component names from
// the database manager (so a generic result matches by the file's own names), from the table
// without one. A typed text matches a name that contains it, without regard to case; position
// names and texts are compared with their blanks removed. The first match in index order wins.
//
// The Match forms are the naming rule of the selection commands that the result-case view and
// the result tree view apply: each level is matched within the one before, matching stops at the
// first level without a match, and every matched word is replaced by the full name, so the
// journal and the messages show full names (those matched before a failing level too).
#pragma once

#include "API/core/PZOString.h"

class PZYarroDatabaseManager;
class ResultCaseList;

// The manager given names the attributes and components and holds the display state whose
// result cases and active viewport the case forms use; a null manager names by the table and
// finds no case.
// Position 0..4, or -1.
int FindPositionIndex(const PZString& text);
// Attribute 0..15, or -1.
int FindAttributeIndex(const PZYarroDatabaseManager* manager, const PZString& text);
// A component of the attribute (its first to last component), or -1 (also for an attribute
// outside 0..15).
int FindComponentIndex(const PZYarroDatabaseManager* manager, const PZString& text, int attribute);
// The key of the first matching position, its first matching attribute and that one's first
// matching component, for the active viewport's current result case; -1 when a level has no
// match (no later position or attribute is tried) or there is no current case.
int FindResultKey(const PZYarroDatabaseManager* manager, const PZString& position, const PZString& attribute,
                  const PZString& component);
// The result-case identifier of that occurrence in the display state's list, or -1.
int FindResultCaseId(const PZYarroDatabaseManager* manager, const PZString& caseName, const PZString& runName,
                     const PZString& occurrenceName);
// True and the names asked for (null: not wanted) of the occurrence with that identifier.
bool GetResultCaseNames(const PZYarroDatabaseManager* manager, int resultCaseId, PZString* caseName,
                        PZString* runName, PZString* occurrenceName);
// True when the key is not -1 and every name that applies is not blank; outputs untouched when
// false.
bool GetResultNames(const PZYarroDatabaseManager* manager, int resultKey, PZString& position, PZString& attribute,
                    PZString& component);

// Run, then case in it, then occurrence in that (an equal name first, else the first containing
// one); the indices in the list's (case, run, occurrence) order.
bool MatchResultCaseNames(const ResultCaseList& list, PZString& caseName, PZString& runName,
                          PZString& occurrenceName, int* caseIndex, int* run, int* occurrence);
// Position, attribute of it, component of that attribute.
bool MatchResultNames(const PZYarroDatabaseManager* manager, PZString& position, PZString& attribute,
                      PZString& component, int* positionIndex, int* attributeIndex, int* componentIndex);

// The text of a picked node's or element's label. Without a shown result (or with results off in
// labels) the item's number alone. Otherwise "<attribute> (Node n):" or "(Elt n):", then one line
// "<component>: <value>" per component whose value is available (not above 2.99e38), values with
// the significant digits given; "\nNode average not possible" when a node's values could not be
// averaged; "\nN/A" when no value line could be given.
struct PickLabelValues
{
    bool node = true;               // else an element
    int number = 0;                 // node or element number
    bool resultShown = false;       // a result is selected and results are shown in labels
    bool averageFailed = false;     // a node's element result could not be averaged there
    PZString attributeName;
    const PZString* componentNames = nullptr;
    const float* values = nullptr;
    int componentCount = 0;
    int significantDigits = 6;
};
PZString FormatPickLabel(const PickLabelValues& label);

// --- labels of picked items ---
class PZAnnotationManager;
class PZView;

// The labels of the items selected in the view's current frame set, in the pick mode (1 nodes,
// 4 elements; items of other modes get none) with the values of the view's result, named and
// shown as the manager's display state says: drawn at once on the view's draw context when draw
// is on, added as notes to the annotations when exporting. False when the pick mode is 0, or the
// view, its frame set, frame or draw context, or the manager is missing; true otherwise (also for
// an empty selection).
bool DrawPickLabels(PZYarroDatabaseManager* manager, PZView* view, int pickMode, bool draw, bool exportNotes,
                    PZAnnotationManager* annotations);
