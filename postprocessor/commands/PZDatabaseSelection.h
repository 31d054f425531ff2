// The selection that the database window's model tree, result case view and result tree view
// carry out for "model select", "result selectcase" and "result select": by name, on the active
// viewport, without any widget, because batch runs and journals call it exactly as a click does.
// The commands call it with their session's manager. The windows show the display state's
// lists; these operations change the active viewport's attribute record, load what it shows and
// rebuild the lists, and refresh the windows through the shell link.
//
// Cost: a selection loads one model or one result into the active viewport; the name lookups
// scan the display state's lists once.
#pragma once

#include "API/core/PZOString.h"

class PZYarroDatabaseManager;

// Free functions over the manager a command hands in: they hold no state of their own.
namespace PZDatabaseSelection
{
// The model whose list name equals the (trimmed, upper-case) name becomes the active
// viewport's model: the viewport shows no sets, its run, case and occurrence go back to the
// first and its lists are refilled. False when the name, the manager or the view is missing
// or the model cannot be built.
bool SelectModelByName(PZYarroDatabaseManager* manager, const PZString& name);
// Run, case and occurrence by name (exact first, then the first name containing the text);
// each text becomes the full name found. The shown component stays when the new case has
// it, else the case is shown without one. False too when the case is selected but the
// component it has cannot be loaded (it is then shown without one).
bool SelectCaseByNames(PZYarroDatabaseManager* manager, PZString& caseText, PZString& runText,
                       PZString& occurrenceText);
// Position, attribute and component of the active occurrence by the first name containing
// each text (the position's blanks ignored); each text becomes the full name found. An
// attribute without a matching component fails without trying later attributes.
bool SelectResultByNames(PZYarroDatabaseManager* manager, PZString& positionText, PZString& attributeText,
                         PZString& componentText);

// Why the selections above would fail, by the same name rules, for the user: which name
// matches nothing and what there is instead, or that the case holds no such result; for a
// result whose names are found, empty (the failure was the load's, which tells its own
// reason); for a case, that its result could not be loaded.
PZString WhyNoCase(PZYarroDatabaseManager* manager, const PZString& caseText, const PZString& runText,
                   const PZString& occurrenceText);
// For a model: that no file is open, or that no model has the name, with the names there are;
// empty when the name is found (the selection itself failed).
PZString WhyNoModel(PZYarroDatabaseManager* manager, const PZString& name);
PZString WhyNoResult(PZYarroDatabaseManager* manager, const PZString& positionText, const PZString& attributeText,
                     const PZString& componentText);
}  // namespace PZDatabaseSelection
