// The set operations of SetCommands: a collection of elements found by a selector combined with
// the current set (or a named one) by union, intersection or difference. Collections are filled
// by position and sorted once; the combinations are the data set's single merges.
#include "access/IdRangeLists.h"
#include "access/YarroDatabaseManager.h"
#include "commands/PZCommandIDs.h"
#include "commands/PZOAppAccess.h"
#include "commands/PZOCommandSession.h"
#include "commands/PZODispatcher.h"
#include "commands/PZODisplayState.h"
#include "commands/PZOSetCommands.h"
#include "commands/PZOViewAttributes.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataSets.h"
#include "data/PZODatabase.h"
#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "view/PZOView.h"

namespace {

PZDataSetManager* FirstSetManager()
{
    PZDatabase* database = GetFirstDatabase();
    return database ? database->GetSetManager() : nullptr;
}

// The family's identifier for the operation (add the base, subtract base + 1, intersect base + 2).
int FamilyId(int base, int operation)
{
    return base + (operation == SetCommands::kSubtract ? 1 : operation == SetCommands::kIntersect ? 2 : 0);
}

}  // namespace

int SetCommands::ApplySetOperation(int operation, const PZDataSet& collection, PZDataSet& target, int setMode)
{
    PZYarroDisplayState* state = GetDisplayState();
    if (!state || !GetActiveViewAttributes())
        return ReportInternalError();
    const ElementSetListEntry* entry = state->GetElementSetList().Find(target.GetID());
    if (!entry)
        return ReportInternalError();
    if (entry->kind == 0)
        return ReportCommandFailure(PZString("Current set is read-only; set operation not possible."));
    PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
    if (!frameSet)
        return ReportInternalError();
    const PZString name = entry->numberedName;
    if (operation == kAdd)
    {
        if (!target.Union(collection))
            return ReportInternalError();
    }
    else if (operation == kIntersect)
        target.Intersect(collection);
    else
        target.Subtract(collection);
    if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
    {
        generator->SetVisibleSetID(target.GetID());
        generator->SetSetMode(setMode);
        generator->GenerateDisplayModel(nullptr);
    }
    RedrawActiveViewport();
    return ReportCommandInfo(PZString("Set \"") + name + "\" updated.");
}

int SetCommands::ApplyToCurrentSet(int operation, const PZDataSet& collection, int setMode)
{
    PZYarroViewAttributes* record = GetActiveViewAttributes();
    if (!GetDisplayState() || !record)
        return ReportInternalError();
    if (record->setIndex < 0)
        return ReportCommandFailure(PZString("No current set; set operation not possible."));
    PZDataSetManager* sets = FirstSetManager();
    PZDataSet* target = sets ? sets->GetSetByID(record->setIndex) : nullptr;
    if (!target)
        return ReportInternalError();
    return ApplySetOperation(operation, collection, *target, setMode);
}

int SetCommands::CombineElements(int operation, const PZString& modelName, const PZString& idText, bool showWorkingSet)
{
    CurrentCommandScope scope(m_session);
    if (m_session)
        m_session->SetCurrentCommandId(FamilyId(CMD_SET_ADDELEMENTS, operation));
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    if (!manager)
        return ReportInternalError();
    const int model = manager->FindModelIdByName(modelName, true);
    if (model < 0)
        return ReportCommandFailure(PZString("Element IDs must be specified in relation to a 1st level model."));
    PZIntArray ids;
    if (!ParseIdRangeList(idText, ids))
        return ReportCommandFailure(PZString("Error parsing out element IDs."));
    int setMode = 1;
    if (!showWorkingSet)
    {
        PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
        if (!frameSet || !frameSet->GetFrameGenerator())
            return ReportInternalError();
        setMode = frameSet->GetFrameGenerator()->GetSetMode();
    }
    const PZDataFEMModel* fem = manager->GetResultFEMModel(model);
    const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
    if (!geometry)
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    PZDataSet collection;
    collection.SetItemType(PZDataSet::kElements);
    if (!collection.SetNumItems(ids.GetCount()))
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    int found = 0;
    PZPartItemKey key;
    key.SetPart(model, model);
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        int index = -1, slot = -1;
        if (!geometry->FindElementByID(ids[i], &index, &slot))
            continue;
        key.itemIndex = index;
        collection.SetItemAt(found++, key);
    }
    collection.SetNumItems(found);
    collection.Sort();
    if (ApplyToCurrentSet(operation, collection, setMode) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\" " + idText.ToTrimmed());
    return 0;
}

int SetCommands::CombineExisting(int operation, const PZString& name)
{
    CurrentCommandScope scope(m_session);
    if (m_session)
        m_session->SetCurrentCommandId(FamilyId(CMD_SET_ADDEXISTING, operation));
    PZYarroDisplayState* state = GetDisplayState();
    if (!state)
        return ReportInternalError();
    PZString upper = name.ToTrimmed();
    upper.MakeUpper();
    const ElementSetListEntry* entry = state->GetElementSetList().FindByName(upper);
    PZDataSetManager* sets = FirstSetManager();
    if (!entry || !sets)
        return ReportInternalError();
    const PZDataSet* set = sets->GetSetByID(entry->setId);
    if (!set)
        return ReportCommandFailure(PZString("No such set."));
    // A copy: the operation may target the same set.
    PZDataSet collection(*set);
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    LogCommand(PZString("\"") + name + "\"");
    return 0;
}

int SetCommands::SetAddElement(const PZString& modelName, int elementId)
{
    CurrentCommandScope scope(m_session);
    if (m_session)
        m_session->SetCurrentCommandId(CMD_SET_ADDELEMENT);
    if (CombineElements(kAdd, modelName, PZString::FromFormat("%d", elementId), false) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\" " + PZString::FromFormat("%d", elementId));
    return 0;
}

int SetCommands::SetSubtractElement(const PZString& modelName, int elementId)
{
    CurrentCommandScope scope(m_session);
    if (m_session)
        m_session->SetCurrentCommandId(CMD_SET_SUBTRACTELEMENT);
    if (CombineElements(kSubtract, modelName, PZString::FromFormat("%d", elementId), false) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\" " + PZString::FromFormat("%d", elementId));
    return 0;
}

namespace {

PZString Unquoted(const PZString& word)
{
    PZString text = word;
    text.Replace("\"", " ");
    return text.ToTrimmed();
}

// The rest of the line after the first parameter (a quoted one counting as one word).
PZString RestAfterFirst(const PZString& text)
{
    const PZString trimmed = text.ToTrimmed();
    int position = 0;
    if (trimmed.GetLength() > 0 && (~trimmed)[0] == '"')
    {
        const int close = trimmed.Mid(1).Find('"');
        position = close < 0 ? trimmed.GetLength() : close + 2;
    }
    else
    {
        const int blank = trimmed.Find(' ');
        position = blank < 0 ? trimmed.GetLength() : blank;
    }
    return trimmed.Mid(position).ToTrimmed();
}

template <int Operation>
bool ElementsBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString model;
    if (!reader.ReadSetName(model, true))
        return false;
    model = Unquoted(model);
    const PZString list = RestAfterFirst(reader.Text());
    call.method = "SetCommands::CombineElements";
    call.Arg(Operation);
    call.Arg(model);
    call.Arg(list);
    call.run = [model, list](CommandSession& session) {
        return session.set.CombineElements(Operation, model, list, true);
    };
    return true;
}

template <int Operation>
bool ExistingBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString name;
    if (!reader.ReadSetName(name, true))
        return false;
    name = Unquoted(name);
    call.method = "SetCommands::CombineExisting";
    call.Arg(Operation);
    call.Arg(name);
    call.run = [name](CommandSession& session) { return session.set.CombineExisting(Operation, name); };
    return true;
}

template <bool Add>
bool PickedBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString model;
    int id = 0;
    if (!reader.ReadSetName(model, true) || !reader.ReadOptionalInt(id))
        return false;
    model = Unquoted(model);
    call.method = Add ? "SetCommands::SetAddElement" : "SetCommands::SetSubtractElement";
    call.Arg(model);
    call.Arg(id);
    call.run = [model, id](CommandSession& session) {
        return Add ? session.set.SetAddElement(model, id) : session.set.SetSubtractElement(model, id);
    };
    return true;
}

}  // namespace

void RegisterSetOperationBranches()
{
    InstallCommandBranch(CMD_SET_ADDELEMENTS, ElementsBranch<SetCommands::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTELEMENTS, ElementsBranch<SetCommands::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTELEMENTS, ElementsBranch<SetCommands::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDEXISTING, ExistingBranch<SetCommands::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTEXISTING, ExistingBranch<SetCommands::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTEXISTING, ExistingBranch<SetCommands::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDELEMENT, PickedBranch<true>);
    InstallCommandBranch(CMD_SET_SUBTRACTELEMENT, PickedBranch<false>);
}
