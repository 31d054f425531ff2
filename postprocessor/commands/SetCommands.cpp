#include "postprocessor/commands/SetCommands.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <new>

namespace {

PZString Upper(const PZString& text)
{
    PZString upper = text.ToTrimmed();
    upper.MakeUpper();
    return upper;
}

// The part after "<n>: " of a numbered set name (the whole text without a colon), trimmed and
// upper-cased.
PZString NamePart(const PZString& text)
{
    const int colon = text.Find(':');
    return Upper(colon < 0 ? text : text.Mid(colon + 1));
}

}  // namespace

ElementSetListEntry* FindSetByExactName(const ElementSetList& list, const PZString& text)
{
    ElementSetListEntry* entry = list.FindByName(text);
    if (!entry)
        return nullptr;
    const PZString wanted = Upper(text);
    if (Upper(entry->numberedName) == ~wanted || NamePart(entry->numberedName) == ~NamePart(wanted))
        return entry;
    return nullptr;
}

namespace {

PZDatabaseMetaData* FirstMetaData()
{
    PZDatabase* database = GetFirstDatabase();
    return database ? database->GetMetaData() : nullptr;
}

// Steps of the set display refresh the set commands share: regenerate the active case.
void RegenerateActiveCase()
{
    PZFrameSet* frameSet = GetActiveFrameSet();
    if (frameSet && frameSet->GetFrameGenerator())
        frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
}

void RebuildInfoBox(PZYarroDatabaseManager* manager)
{
    PZView* view = GetActiveView();
    if (manager && view)
        manager->GetDisplayState().UpdateInfoBox(view);
}

}  // namespace

void RefreshSetColouringAndLabels(PZYarroDatabaseManager* manager)
{
    PZYarroDisplayState* state = manager ? &manager->GetDisplayState() : nullptr;
    PZYarroViewAttributes* record = state ? state->GetActiveRecord() : nullptr;
    PZFrameSet* frameSet = GetActiveFrameSet();
    if (!record || !frameSet)
        return;
    if (record->showThickness)
    {
        if (state->BuildThicknessLegend(frameSet) && frameSet->GetFrameGenerator())
            frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
    }
    else if (record->showMaterials)
        state->BuildMaterialLegend();
    state->UpdateResultLabels(frameSet, record->labels, false);
}

int SetCommands::SetSelect(const PZString& given)
{
    CurrentCommandScope scope(m_session, CMD_SET_SELECT);
    StatusTextScope status("Selecting set...");
    WaitCursorScope wait;
    const PZString name = given.IsBlank() ? PZString("NONE") : Upper(given);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = DisplayState();
    if (!manager || !state)
        return 1;
    const bool none = name == "NONE";
    // Copies: showing the set refills the set list, which frees its entries.
    int setId = -1;
    PZString numberedName;
    if (!none)
    {
        const ElementSetListEntry* entry = state->GetElementSetList().FindByName(name);
        if (!entry || entry->setId < 0)
            return ReportCommandFailure(PZString("No such set."));
        setId = entry->setId;
        numberedName = entry->numberedName;
    }
    if (!ShowSet(setId))
        return 1;
    RebuildInfoBox(Manager());
    if (none)
    {
        LogCommand("none");
        return ReportCommandInfo(PZString("No set is active."));
    }
    LogCommand(PZString("\"") + name + "\"");
    return ReportCommandInfo(PZString("Set \"") + numberedName + "\" set active.");
}

int SetCommands::SetSelectMany(const PZStringArray& names)
{
    CurrentCommandScope scope(m_session, CMD_SET_SELECT);
    if (names.GetCount() == 0)
        return ReportCommandFailure(PZString("No set names specified."));
    if (names.GetCount() == 1)
    {
        const int result = SetSelect(names[0]);
        if (result == 0)
            LogCommand(PZString("\"") + names[0] + "\"");
        return result;
    }
    StatusTextScope status("Selecting set...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = DisplayState();
    if (!manager || !state)
        return 1;
    PZIntArray ids;
    PZString text;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        ElementSetListEntry* entry = state->GetElementSetList().FindByName(Upper(names[i]));
        if (!entry || entry->setId < 0)
            return ReportCommandFailure(PZString("No such set: ") + names[i]);
        ids.AddGrow(entry->setId);
        text += PZString("\"") + names[i].ToTrimmed() + "\" ";
    }
    if (!ShowSets(ids))
        return 1;
    RebuildInfoBox(Manager());
    LogCommand(text);
    return ReportCommandInfo(PZString("Sets ") + text + " set active.");
}

int SetCommands::SetShow(bool complement, bool both)
{
    CurrentCommandScope scope(m_session, CMD_SET_SHOW);
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!generator)
        return 1;
    generator->SetSetMode(both ? 0 : complement ? 2 : 1);
    generator->GenerateDisplayModel(nullptr);
    if (Manager())
        RebuildInfoBox(Manager());
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return ReportCommandFailure("Cannot find central settings for view %d", view->GetViewID());
    RefreshSetColouringAndLabels(Manager());
    // The fringes follow the elements now shown.
    if (record->reloadOnSetChange && record->resultKey != -1)
        if (PZYarroDatabaseManager* manager = Manager())
            manager->ReselectCurrentResult();
    RedrawActiveViewport();
    if (both)
    {
        LogCommand("both");
        return ReportCommandInfo(PZString("Showing both the working set and its complement."));
    }
    if (complement)
    {
        LogCommand("complement");
        return ReportCommandInfo(PZString("Showing the complement of the working set."));
    }
    LogCommand("workingset");
    return ReportCommandInfo(PZString("Showing the working set."));
}

int SetCommands::SetNew(const PZString& given)
{
    CurrentCommandScope scope(m_session, CMD_SET_NEW);
    PZYarroDatabaseManager* manager = Manager();
    PZDataSetManager* sets = GetFirstSetManager();
    PZDatabaseMetaData* metaData = FirstMetaData();
    PZView* view = GetActiveView();
    if (!manager || !sets || !metaData || !view)
        return ReportInternalError();
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet)
        return ReportCommandFailure(PZString("No model loaded; cannot create set."));
    const int model = manager->GetViewCaseModelId(frameSet->GetID());
    // A command file run again on its database makes its sets again: a set of the given name
    // that the program made in an earlier session (kept in the MOD file beside the database)
    // is started afresh as the new set, instead of a copy beside it that every later run and
    // export would carry as well. Within a session a name in use still gets a set of its own.
    PZDataSet* kept = given.IsBlank() ? nullptr : FindKeptUserSet(given, model, manager->GetFirstSessionSetNumber());
    if (kept)
    {
        kept->RemoveAllItems();
        return MakeNewSetCurrent(kept->GetID(), given, PZString("Set \"") + given +
                                                            "\" kept from an earlier session emptied as the new set.");
    }
    const int number = manager->GetNextUserSetNumber();
    manager->SetNextUserSetNumber(number + 1);
    const int id = PackSetID(model, number);
    const PZString name = given.IsBlank() ? PZString::FromFormat("New set (%d)", number) : given;
    PZDataSet* set = new (std::nothrow) PZDataSet;
    PZDataSetInfo* info = new (std::nothrow) PZDataSetInfo;
    if (!set || !info)
    {
        delete set;
        delete info;
        return ReportCommandFailure(PZString("Could not allocate memory for new set."));
    }
    set->SetID(id);
    set->SetItemType(PZDataSet::kElements);
    info->m_iID = id;
    info->SetName(name);
    if (metaData->m_apSetInfo.Add(info) < 0)
    {
        delete set;
        delete info;
        return ReportCommandFailure(PZString("Could not allocate memory for new set."));
    }
    if (sets->AddSet(set) < 0)
    {
        metaData->m_apSetInfo.RemoveByID(id);
        delete set;
        return ReportCommandFailure(PZString("Could not allocate memory for new set."));
    }
    RefreshSetList();
    return MakeNewSetCurrent(id, name, PZString("New set \"") + name + "\" created");
}

PZDataSet* SetCommands::FindKeptUserSet(const PZString& name, int model, int firstSessionNumber)
{
    PZYarroDisplayState* state = DisplayState();
    PZDatabaseMetaData* metaData = FirstMetaData();
    PZDataSetManager* sets = GetFirstSetManager();
    if (!state || !metaData || !sets)
        return nullptr;
    const ElementSetList& list = state->GetElementSetList();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const ElementSetListEntry* entry = list.GetEntry(i);
        int setModel = -1, number = 0;
        if (!entry || entry->kind != 1)
            continue;
        UnpackSetID(entry->setId, &setModel, &number);
        const PZDataSetInfo* info = metaData->m_apSetInfo.GetByID(entry->setId);
        if (setModel == model && number < firstSessionNumber && info && info->m_sName.Compare(name) == 0)
            return sets->GetSetByID(entry->setId);
    }
    return nullptr;
}

int SetCommands::MakeNewSetCurrent(int id, const PZString& name, const PZString& told)
{
    {
        // Showing the set with its complement next loads the shown result again: selecting the
        // set must not load it once before.
        PZYarroViewAttributes* record = ActiveViewAttributes();
        const bool reload = record && record->reloadOnSetChange;
        if (record)
            record->reloadOnSetChange = false;
        // Selected by its numbered name: the bare name finds an older set of the same name first,
        // which would then take the elements meant for the new one.
        PZYarroDisplayState* state = DisplayState();
        const ElementSetListEntry* entry = state ? state->GetElementSetList().Find(id) : nullptr;
        const int selected = SetSelect(entry ? PZString(entry->numberedName) : name);
        if (record)
            record->reloadOnSetChange = reload;
        if (selected != 0)
            return ReportCommandFailure(PZString("Set \"") + name + "\" created, but could not be selected");
    }
    SetShow(false, true);
    LogCommand(PZString("\"") + name + "\"");
    return ReportCommandInfo(told);
}

int SetCommands::SetName(const PZString& name, const PZString& description, bool withDescription)
{
    CurrentCommandScope scope(m_session, CMD_SET_NAME);
    PZYarroDisplayState* state = DisplayState();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!state || !record)
        return ReportInternalError();
    if (record->setIndex < 0)
        return ReportCommandFailure(PZString("No current set; set operation not possible."));
    ElementSetListEntry* entry = state->GetElementSetList().Find(record->setIndex);
    if (!entry)
        return ReportInternalError();
    if (entry->kind != 1)
        return ReportCommandFailure(PZString("Current set is read-only; set operation not possible."));
    // A set without a name could be neither told nor selected by name.
    if (name.ToTrimmed().IsEmpty())
        return ReportCommandFailure(PZString("A set needs a name; the empty name is refused."));
    PZDatabaseMetaData* metaData = FirstMetaData();
    PZDataSetInfo* info = metaData && GetFirstSetManager() ? metaData->m_apSetInfo.GetByID(record->setIndex) : nullptr;
    if (!info)
        return ReportInternalError();
    info->SetName(name);
    if (withDescription)
        info->SetDescription(description);
    RefreshSetList();
    PZString text = PZString("\"") + name + "\"";
    if (withDescription)
        text += PZString(" \"") + description + "\"";
    LogCommand(text);
    return ReportCommandInfo(PZString("Name (and description) of current set changed."));
}

int SetCommands::SetDelete(const PZString& name)
{
    CurrentCommandScope scope(m_session, CMD_SET_DELETE);
    PZYarroDisplayState* state = DisplayState();
    if (!GetFirstSetManager() || !state || !ActiveViewAttributes())
        return ReportInternalError();
    ElementSetListEntry* entry = FindSetByExactName(state->GetElementSetList(), name);
    if (!entry)
        return ReportCommandFailure(PZString("No such set."));
    return DeleteEntry(entry->setId, name);
}

int SetCommands::DeleteSet(int setId)
{
    CurrentCommandScope scope(m_session, CMD_SET_DELETE);
    PZYarroDisplayState* state = DisplayState();
    if (!GetFirstSetManager() || !state || !ActiveViewAttributes())
        return ReportInternalError();
    ElementSetListEntry* entry = state->GetElementSetList().Find(setId);
    if (!entry)
        return ReportCommandFailure(PZString("No such set."));
    const PZString numberedName = entry->numberedName;   // a copy: deleting refills the list
    return DeleteEntry(setId, numberedName);
}

int SetCommands::DeleteEntry(int setId, const PZString& journalName)
{
    const ElementSetListEntry* entry = DisplayState()->GetElementSetList().Find(setId);
    if (entry->kind == 0)
        return ReportCommandFailure(PZString("Cannot delete read-only set."));
    const PZString numberedName = entry->numberedName;   // the entry goes with the next refill
    if (ActiveViewAttributes()->setIndex == setId)
        ShowSet(-1);
    GetFirstSetManager()->RemoveSetByID(setId);
    if (PZDatabaseMetaData* metaData = FirstMetaData())
        metaData->m_apSetInfo.RemoveByID(setId);
    RefreshSetList();
    LogCommand(PZString("\"") + journalName + "\"");
    return ReportCommandInfo(PZString("Set \"") + numberedName + "\" deleted.");
}

int SetCommands::SetClear()
{
    CurrentCommandScope scope(m_session, CMD_SET_CLEAR);
    PZYarroDisplayState* state = DisplayState();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!GetActiveFrameSet() || !state || !record)
        return ReportInternalError();
    if (record->setIndex < 0)
        return ReportCommandFailure(PZString("No current set; set operation not possible."));
    ElementSetListEntry* entry = state->GetElementSetList().Find(record->setIndex);
    if (!entry)
        return ReportInternalError();
    if (entry->kind != 1)
        return ReportCommandFailure(PZString("Cannot clear read-only set."));
    PZDataSetManager* sets = GetFirstSetManager();
    PZDataSet* set = sets ? sets->GetSetByID(record->setIndex) : nullptr;
    if (!set)
        return ReportInternalError();
    set->RemoveAllItems();
    RegenerateActiveCase();
    RedrawActiveViewport();
    LogCommand();
    return ReportCommandInfo(PZString("Set cleared."));
}

int SetCommands::SetShowComplementMesh(int mode)
{
    CurrentCommandScope scope(m_session, CMD_SET_SHOWCOMPLEMENTMESH);
    PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
    if (!frameSet)
        return ReportInternalError();
    bool& flag = frameSet->GetAttributes().m_showComplementMesh;
    flag = mode < 0 ? !flag : mode != 0;
    RegenerateActiveCase();
    RedrawActiveViewport();
    LogCommand(flag ? "1" : "0");
    return ReportCommandInfo(PZString("Showing the complement mesh ") + (flag ? "enabled" : "disabled"));
}

int SetCommands::SetRubberbandSelectionMode(bool outside, bool touched)
{
    CurrentCommandScope scope(m_session, CMD_SET_RUBBERBANDSELECTIONMODE);
    PZYarroDisplayState* state = DisplayState();
    if (!state)
        return ReportInternalError();
    state->rubberbandMode = (outside ? 2 : 0) + (touched ? 1 : 0);
    const PZString text = PZString(outside ? "outside" : "enclosedby") + (touched ? " touched" : "");
    LogCommand(text);
    return ReportCommandInfo(PZString("Rubberband selection mode: ") + text);
}

PZString UnquotedName(const PZString& word)
{
    PZString text = word;
    text.Replace("\"", " ");
    return text.ToTrimmed();
}

namespace {

bool SelectBranch(CommandLineReader& reader, CommandCall& call)
{
    PZStringArray names;
    PZString word;
    while (reader.ReadSetName(word, false))
    {
        const PZString name = Upper(UnquotedName(word));
        if (name.IsBlank())
            break;
        names.AddGrow(name);
    }
    if (names.GetCount() > 0 && names[0] == "NONE")
    {
        call.method = "SetCommands::SetSelect";
        call.Arg("NONE");
        call.run = [](CommandSession& session) { return session.set.SetSelect(PZString("NONE")); };
        return true;
    }
    call.method = "SetCommands::SetSelectMany";
    for (int i = 0; i < names.GetCount(); ++i)
        call.Arg(names[i]);
    call.run = [names](CommandSession& session) { return session.set.SetSelectMany(names); };
    return true;
}

bool ShowBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString word = reader.ReadKeyword();
    const bool complement = word == "COMPLEMENT";
    const bool both = word == "BOTH";
    call.method = "SetCommands::SetShow";
    call.Arg(complement);
    call.Arg(both);
    call.run = [complement, both](CommandSession& session) { return session.set.SetShow(complement, both); };
    return true;
}

bool NameBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString name, description;
    if (!reader.ReadSetName(name, true))
        return false;
    const bool withDescription = reader.ReadSetName(description, false);
    call.method = "SetCommands::SetName";
    call.Arg(name);
    call.Arg(description);
    call.run = [name, description, withDescription](CommandSession& session) {
        return session.set.SetName(name, description, withDescription);
    };
    return true;
}

// "*", no word or a word the tristate reading refuses toggle (-1); the tristate's own value
// for "*" would switch the mesh on.
struct ComplementMeshMode
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& mode)
    {
        const PZString word = reader.ReadKeyword();
        mode = -1;
        if (word == "ON" || word == "TRUE" || word == "1")
            mode = 1;
        else if (word == "OFF" || word == "FALSE" || word == "0")
            mode = 0;
        return true;
    }
    static void Show(CommandCall& call, int mode) { call.Arg(mode); }
};

bool RubberbandBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString first = reader.ReadKeyword();
    if (first != "OUTSIDE" && first != "ENCLOSEDBY")
        return false;
    const bool outside = first == "OUTSIDE";
    const bool touched = reader.ReadKeyword() == "TOUCHED";
    call.method = "SetCommands::SetRubberbandSelectionMode";
    call.Arg(outside);
    call.Arg(touched);
    call.run = [outside, touched](CommandSession& session) {
        return session.set.SetRubberbandSelectionMode(outside, touched);
    };
    return true;
}

}  // namespace

void RegisterSetCommandBranches()
{
    InstallCommandBranch(CMD_SET_SELECT, SelectBranch);
    InstallCommandBranch(CMD_SET_SHOW, ShowBranch);
    using S = SetCommands;
    InstallCommandBranch(CMD_SET_NEW, MemberBranch<"SetCommands::SetNew", &S::SetNew, param::SetName<false>>);
    InstallCommandBranch(CMD_SET_NAME, NameBranch);
    InstallCommandBranch(CMD_SET_DELETE, MemberBranch<"SetCommands::SetDelete", &S::SetDelete, param::SetName<true>>);
    InstallCommandBranch(CMD_SET_CLEAR, MemberBranch<"SetCommands::SetClear", &S::SetClear>);
    InstallCommandBranch(
        CMD_SET_SHOWCOMPLEMENTMESH,
        MemberBranch<"SetCommands::SetShowComplementMesh", &S::SetShowComplementMesh, ComplementMeshMode>);
    InstallCommandBranch(CMD_SET_RUBBERBANDSELECTIONMODE, RubberbandBranch);
    RegisterSetOperationBranches();
}
