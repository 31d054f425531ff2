#include "postprocessor/commands/ResultCommands.h"

#include "postprocessor/access/IdRangeLists.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/commands/PZDatabaseSelection.h"
#include "postprocessor/commands/ShellListingHost.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/core/PZOArray.h"
#include "API/core/PZODateTime.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"

#include <cmath>

namespace {

constexpr int kKeep = PZYarroDisplayState::kNone;
constexpr int kItemNone = 0, kItemNode = 1, kItemElement = 4;

PZString Quoted3(const PZString& a, const PZString& b, const PZString& c)
{
    return PZString("\"") + a + "\" \"" + b + "\" \"" + c + "\"";
}

// The library view of the active record and its current frame set.
PZFrameSet* ActiveFrameSet(const PZYarroDatabaseManager* manager, PZView** viewOut = nullptr)
{
    if (!manager || !manager->GetDisplayState().GetActiveRecord())
        return nullptr;
    PZView* view = GetView(0);
    if (viewOut)
        *viewOut = view;
    return view ? view->GetCurrentFrameSet() : nullptr;
}

int ActiveCaseId(PZYarroDatabaseManager* manager, const PZYarroViewAttributes& record)
{
    return manager->GetDisplayState().GetResultCaseList().GetResultCaseID(record.caseIndex, record.runIndex,
                                                                          record.occurrenceIndex);
}

// Loads the record's result again and selects it; a failed load is not reported.
void ReloadShownResult(PZYarroDatabaseManager* manager, PZYarroViewAttributes& record)
{
    const int caseId = ActiveCaseId(manager, record);
    if (manager->LoadViewResult(-1, record.resultKey, record.evaluation))
        manager->SelectResult(caseId, record.resultKey, true);
}

}  // namespace

int ResultCommands::ResultSelectCase(PZString caseName, PZString runName, PZString occurrenceName)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_SELECTCASE);
    StatusTextScope status("Selecting result case...");
    WaitCursorScope wait;
    caseName.Trim();
    runName.Trim();
    occurrenceName.Trim();
    if (!PZDatabaseSelection::SelectCaseByNames(Manager(), caseName, runName, occurrenceName))
    {
        const PZString why = PZDatabaseSelection::WhyNoCase(Manager(), caseName, runName, occurrenceName);
        return ReportCommandFailure(PZString("Error selecting ") + runName + " " + caseName + " " + occurrenceName +
                                    (why.IsEmpty() ? PZString("") : PZString(": ") + why));
    }
    LogCommand(Quoted3(runName, caseName, occurrenceName));
    return ReportCommandInfo(PZString("Run ") + runName + ", Result case " + caseName + ", " + occurrenceName +
                             " selected");
}

int ResultCommands::ResultSelect(PZString position, PZString attribute, PZString component)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_SELECT);
    StatusTextScope status("Selecting result...");
    WaitCursorScope wait;
    PZStopWatch watch;
    watch.Start();
    for (PZString* name : {&position, &attribute, &component})
    {
        name->RemoveChar('"');
        name->Trim();
    }
    if (!PZDatabaseSelection::SelectResultByNames(Manager(), position, attribute, component))
    {
        const PZString why = PZDatabaseSelection::WhyNoResult(Manager(), position, attribute, component);
        return ReportCommandFailure(PZString("Error selecting ") + position + " " + attribute + " " + component +
                                    (why.IsEmpty() ? PZString("") : PZString(": ") + why));
    }
    ReportCommandInfo("Time used selecting result: %f sec.", watch.GetSeconds());
    LogCommand(Quoted3(position, attribute, component));
    // The windows follow (a complex result brings up its evaluation window).
    if (PZYarroShellLink* link = GetShellLink())
        link->ResultSelected();
    return ReportCommandInfo(position + " " + attribute + " " + component + " selected");
}

int ResultCommands::ResultReload()
{
    CurrentCommandScope scope(m_session, CMD_RESULT_RELOAD);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    ReloadShownResult(manager, *record);
    RedrawActiveViewport();
    LogCommand();
    return ReportCommandInfo(PZString("Result reloaded."));
}

int ResultCommands::SetRecordFlag(int id, bool peaks, const bool* on, const char* message)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    bool& field = peaks ? record->showPeaks : record->showValues;
    field = on ? *on : !field;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    if (on)
        LogCommand(OnOff(field));
    else
        LogCommand();
    return ReportCommandInfo(PZString(message) + OnOff(field) + ".");
}

int ResultCommands::ResultPeaks(const bool* on)
{
    return SetRecordFlag(CMD_RESULT_PEAKS, true, on, "Display of peaks turned ");
}

int ResultCommands::ResultValues(const bool* on)
{
    return SetRecordFlag(CMD_RESULT_VALUES, false, on, "Display of values turned ");
}

int ResultCommands::SetPartFlags(int id, bool contours, const bool* on, int first, int last)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    const bool current = contours ? record->GetContours(-1) : record->GetVectors(-1);
    const bool value = on ? *on : !current;
    if (contours)
    {
        record->SetContours(value, first - 1, last - 1);
        manager->GetDisplayState().ApplyPartAttributes(nullptr);
    }
    else
    {
        record->SetVectors(value, first - 1, last - 1);
        manager->SelectResult(kKeep, kKeep, false);
    }
    RedrawActiveViewport();
    if (first == 0 && last == 0)
        LogCommand(OnOff(value));
    else
        LogCommand(PZString(OnOff(value)) + PZString::FromFormat(" %d %d", first, last));
    return ReportCommandInfo(PZString(contours ? "Display of contours turned " : "Display of vectors turned ") +
                             OnOff(value) + ".");
}

int ResultCommands::ResultContours(const bool* on, int first, int last)
{
    return SetPartFlags(CMD_RESULT_CONTOURS, true, on, first, last);
}

int ResultCommands::ResultVectors(const bool* on, int first, int last)
{
    return SetPartFlags(CMD_RESULT_VECTORS, false, on, first, last);
}

namespace {

PZString ListingOptions(bool coordinates, bool components, bool resultCases)
{
    PZString text;
    if (coordinates)
        text += " coords";
    if (components)
        text += " components";
    if (resultCases)
        text += " resultcases";
    return text;
}

// Why the active viewport's result cannot be listed, or an empty text when it can: a viewport
// without a result lists nothing, and the scan index is no value to list. Said as such, so that
// a refused listing never passes for a file that could not be written.
PZString ListingRefusal(PZYarroDatabaseManager* manager)
{
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || record->resultKey == -1)
        return PZString("No result is shown in the active viewport: there is nothing to list");
    int caseId = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseId, &position, &attribute, &component);
    if (attribute == kYarroMisc && component == 60)
        return PZString("MISC SCANINDEX is not listed: select a result of the scan to list its values");
    // The shell resultants are the stresses integrated over the thickness: without thicknesses in
    // the file there is none to list, and an empty table would pass for a listing.
    if (attribute == kYarroRStress)
    {
        PZIntArray models;
        manager->GetFirstLevelModels(record->modelId, &models);
        models.AddGrow(record->modelId);
        bool thickness = false;
        for (int m = 0; m < models.GetCount() && !thickness; ++m)
        {
            PZDataFEMModel* femModel = manager->GetResultFEMModel(models[m]);
            const PZDataScalarResult* result =
                femModel ? femModel->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1)) : nullptr;
            const PZFloatArray* values = result && result->GetNumParts() > 0 && result->GetPartResult(0)
                                             ? result->GetPartResult(0)->GetValues()
                                             : nullptr;
            for (int i = 0; values && i < values->GetCount() && !thickness; ++i)
                thickness = (*values)[i] > 0.0f && (*values)[i] <= 2.99e38f;
        }
        if (!thickness)
            return PZString(
                "R-STRESS is not listed: the file gives no shell thicknesses, over which the shell "
                "resultants are integrated");
    }
    return PZString();
}

}  // namespace

int ResultCommands::ResultList(bool coordinates, bool components, bool resultCases)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_LIST);
    StatusTextScope status("Listing result data...");
    WaitCursorScope wait;
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow())
        return 1;
    link->ShowResultListing(coordinates, components, resultCases);
    LogCommand(ListingOptions(coordinates, components, resultCases).ToTrimmed());
    return ReportCommandInfo(PZString("Result data listed"));
}

int ResultCommands::ResultSave(const PZString& fileName, bool coordinates, bool components, bool resultCases)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_SAVE);
    StatusTextScope status("Saving result data...");
    WaitCursorScope wait;
    if (const PZString refusal = ListingRefusal(Manager()); !refusal.IsEmpty())
        return ReportCommandFailure(refusal);
    // A listing that could not be made or written is a failure, not "saved". Its cause has been
    // told already (the listing's error box, or the file's error with its reason): a listing
    // that could not be made is no fault of the file. Written beside the target and renamed over
    // it at the end: a failed write keeps the old file.
    ShellListingHost host;
    PZString text;
    if (!BuildResultListing(GetActiveView(), Manager(), ResultListingOptions{coordinates, components, resultCases},
                            &text, nullptr, &host) ||
        !WriteListingFile(fileName, text))
        return ReportCommandFailure(PZString("Result data not saved to ") + fileName);
    LogCommand(PZString("\"") + fileName + "\"" + ListingOptions(coordinates, components, resultCases));
    return ReportCommandInfo(PZString("Result data saved"));
}

int ResultCommands::SetAverageValue(int id, float value)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroEvaluationSettings& settings = record->evaluation;
    float stored = 0;
    const char* message = "";
    switch (id)
    {
    case CMD_RESULT_MAXCOORDDEV:
        stored = settings.SetCoordinateDeviationDegrees(value);
        message = "Max angular deviation set to %g degrees.";
        break;
    case CMD_RESULT_MAXTHICKNESSDEV:
        stored = settings.SetThicknessDeviation(std::fabs(value));
        message = "Max thickness deviation set to %g percent.";
        break;
    default:
        stored = settings.SetScanStepDegrees(value);
        message = "Step angle for scanning set to %g degrees.";
        break;
    }
    LogCommand(stored);
    return ReportCommandInfo(message, static_cast<double>(stored));
}

int ResultCommands::ResultMaxCoordDev(float degrees) { return SetAverageValue(CMD_RESULT_MAXCOORDDEV, degrees); }
int ResultCommands::ResultMaxThicknessDev(float percent) { return SetAverageValue(CMD_RESULT_MAXTHICKNESSDEV, percent); }
int ResultCommands::ResultScanStepAngle(float degrees) { return SetAverageValue(CMD_RESULT_SCANSTEPANGLE, degrees); }

int ResultCommands::ResultResultPoints(const PZIntArray* points)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_RESULTPOINTS);
    PZView* view = nullptr;
    PZFrameSet* frameSet = ActiveFrameSet(Manager(), &view);
    if (!frameSet)
        return ReportInternalError();
    PZIntArray list;
    if (points)
    {
        for (int i = 0; i < points->GetCount(); ++i)
            list.AddGrow((*points)[i]);
        list.Sort();
        list.RemoveDuplicates(true);
    }
    for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
        if (PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i))
            attributes->m_resultPoints.SetResultPoints(points ? &list : nullptr);
    PZYarroDatabaseManager* manager = Manager();
    manager->GetDisplayState().UpdateInfoBox(view);
    RedrawActiveViewport();
    if (!points)
    {
        LogCommand("all");
        return ReportCommandInfo(PZString("Showing resultpoint labels for all resultpoints."));
    }
    PZIntArray counted;
    for (int i = 0; i < list.GetCount(); ++i)
        counted.AddGrow(list[i] + 1);
    LogCommand(FormatIdRangeList(counted));
    return ReportCommandInfo("Showing resultpoint labels for %d resultpoints.", list.GetCount());
}

int ResultCommands::ResultInfo()
{
    CurrentCommandScope scope(m_session, CMD_RESULT_INFO);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    if (record->modelId < 0)
        return ReportCommandFailure(PZString("No current model"));
    const int caseId = ActiveCaseId(manager, *record);
    if (caseId < 0)
        return ReportCommandFailure(PZString("No current resultcase"));
    if (!OpenTabulatedResultCase(record->modelId, caseId))
        return 1;
    LogCommand();
    return ReportCommandInfo(PZString("Result case info shown"));
}

int ResultCommands::StartLabels(int id, int itemType, const char* message)
{
    CurrentCommandScope scope(m_session, id);
    PZView* view = nullptr;
    PZFrameSet* frameSet = ActiveFrameSet(Manager(), &view);
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    if (!selection)
        return ReportInternalError();
    selection->SetItemType(itemType);
    selection->SetMode(0);
    selection->SetPickFlag(false);
    view->Redraw(false);
    LogCommand();
    return ReportCommandInfo(PZString(message));
}

int ResultCommands::ResultStartLabelNodes()
{
    return StartLabels(CMD_RESULT_STARTLABELNODES, kItemNode, "Started selecting node result labels.");
}

int ResultCommands::ResultStartLabelElements()
{
    return StartLabels(CMD_RESULT_STARTLABELELEMENTS, kItemElement, "Started selecting element result labels.");
}

int ResultCommands::ResultClearLabels()
{
    return StartLabels(CMD_RESULT_CLEARLABELS, kItemNone, "Cleared all node/element result labels.");
}

int ResultCommands::SelectItem(int id, const PZString& modelName, int itemId)
{
    CurrentCommandScope scope(m_session, id);
    PZView* view = nullptr;
    PZFrameSet* frameSet = ActiveFrameSet(Manager(), &view);
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    if (!selection)
        return ReportInternalError();
    const bool nodes = id == CMD_RESULT_SELECTNODE;
    const int modelId = Manager()->FindModelIdByName(modelName, true);
    if (modelId < 0)
        return ReportCommandFailure(PZString("No first-level superelement with name \"") + modelName +
                                    "\" was found.");
    if (selection->GetItemType() != (nodes ? kItemNode : kItemElement))
        return ReportCommandFailure(PZString(nodes ? "Not in node selecting mode" : "Not in element selecting mode"));
    if (nodes)
        selection->SelectNodeByID(itemId, -1, modelId, -1, true);
    else
        selection->SelectElementByID(itemId, -1, modelId, -1, true);
    view->Redraw(false);
    LogCommand(JournalModelName(modelName) + PZString::FromFormat(" %d", itemId));
    if (nodes)
        return ReportCommandInfo(PZString::FromFormat("Selected node with ID: %d in model ", itemId) + modelName);
    return ReportCommandInfo("Selected element with ID: %d", itemId);
}

int ResultCommands::ResultSelectNode(const PZString& modelName, int nodeId)
{
    return SelectItem(CMD_RESULT_SELECTNODE, modelName, nodeId);
}

int ResultCommands::ResultSelectElement(const PZString& modelName, int elementId)
{
    return SelectItem(CMD_RESULT_SELECTELEMENT, modelName, elementId);
}

int ResultCommands::ResultShowResultInLabel(const PZString& word)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_SHOWRESULTINLABEL);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    bool value = !record->resultValuesInPickLabels;
    if (word == "on")
        value = true;
    else if (word == "off")
        value = false;
    record->resultValuesInPickLabels = value;
    RedrawActiveViewport();
    LogCommand(OnOff(value));
    return ReportCommandInfo(PZString("Showing results in picking labels turned ") + OnOff(value));
}

int ResultCommands::ResultPStressVectors(bool p1, bool p2, bool p3, bool on)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_PSTRESSVECTORS);
    if (!p1 && !p2 && !p3)
        return 1;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZString names;
    if (p1)
    {
        record->labels.principalP1 = on;
        names += "P1";
    }
    if (p2)
    {
        record->labels.principalP2 = on;
        names += " P2";
    }
    if (p3)
    {
        record->labels.principalP3 = on;
        names += " P3";
    }
    names.Trim();
    manager->SelectResult(kKeep, kKeep, false);
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(names + " " + OnOff(on));
    return ReportCommandInfo(PZString("Vectors for P-STRESS ") + names + " turned " + OnOff(on) + ".");
}

int ResultCommands::SetElementAxis(int id, int kind, const PZVector& axis, float angle, bool unchanged)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroEvaluationSettings& settings = record->evaluation;
    switch (kind)
    {
    case 0:
        settings.SetRotationByAngle(angle);
        break;
    case 1:
    case 2:
        settings.SetRotationTowardsAxis(axis, kind == 1, unchanged);
        break;
    default:
        settings.ClearRotation();
        break;
    }
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!frameSet)
        return ReportInternalError();
    manager->ApplyElementAxisRotation(view->GetViewID(), manager->GetViewCaseModelId(frameSet->GetID()), settings);
    ReloadShownResult(manager, *record);
    if (kind == 3)
        LogCommand();
    RedrawActiveViewport();
    const double x = axis.x, y = axis.y, z = axis.z;
    switch (kind)
    {
    case 0:
        LogCommand(angle);
        // Degrees with the program's single-precision pi, the one the dialog's degrees are
        // turned into radians with: its 60 degrees come back as 60, not 60.000002.
        return ReportCommandInfo("Rotating element axis around the surface normal %f degrees",
                                 double(angle) * 180.0 / double(kYarroPi));
    case 1:
    case 2:
        LogCommand(JournalFloat(axis.x) + " " + JournalFloat(axis.y) + " " + JournalFloat(axis.z) +
                   (unchanged ? " 1" : " 0"));
        return ReportCommandInfo(kind == 1 ? "New element x-axis set to <%g %g %g>" : "New element y-axis set to <%g %g %g>",
                                 x, y, z);
    default:
        return ReportCommandInfo(PZString("Removed any user-defined element axis"));
    }
}

int ResultCommands::ResultRotAngle(float angle) { return SetElementAxis(CMD_RESULT_ROTANGLE, 0, PZVector(), angle, false); }

int ResultCommands::ResultRotSetXAxis(const PZVector& axis, bool unchanged)
{
    return SetElementAxis(CMD_RESULT_ROTSETXAXIS, 1, axis, 0, unchanged);
}

int ResultCommands::ResultRotSetYAxis(const PZVector& axis, bool unchanged)
{
    return SetElementAxis(CMD_RESULT_ROTSETYAXIS, 2, axis, 0, unchanged);
}

int ResultCommands::ResultRotClear() { return SetElementAxis(CMD_RESULT_ROTCLEAR, 3, PZVector(), 0, false); }

// --- dispatcher branches ---

namespace {

// The quoted parameters of the line, enclosing quotes removed ("" for each one missing).
// Names, each one quoted parameter (a name with blanks stands in double quotes). A missing or
// empty one refuses the line once, naming the parameter (counted from 1) and what belongs there.
template <int Count> bool ReadQuoted(CommandLineReader& reader, PZString* values, const char* const (&what)[Count])
{
    PZYarroParamParser& parser = reader.Parser();
    parser.RequoteParameters();
    for (int i = 0; i < Count; ++i)
    {
        PZString value;
        // Not required here: the parser would show its own message for each missing name.
        const bool read = i == 0 ? parser.GetFirstParam(value, false) : parser.GetNextParam(value, false);
        if (read)
        {
            value.Trim();
            if (value.GetLength() >= 2 && (~value)[0] == '"' && (~value)[value.GetLength() - 1] == '"')
                value = value.Mid(1, value.GetLength() - 2);
        }
        if (!read || value.ToTrimmed().IsEmpty())
            return reader.Refuse(PZString::FromFormat("parameter %d missing or empty: expected %s", i + 1, what[i]));
        values[i] = value;
    }
    return true;
}

bool SelectCaseBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString names[3];   // run, case, occurrence
    if (!ReadQuoted(reader, names, {"a run number", "a result case", "an occurrence"}))
        return false;
    call.method = "ResultCommands::ResultSelectCase";
    call.Arg(names[1]);
    call.Arg(names[0]);
    call.Arg(names[2]);
    call.run = [names](CommandSession& session) {
        return session.result.ResultSelectCase(names[1], names[0], names[2]);
    };
    return true;
}

bool SelectBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString names[3];
    if (!ReadQuoted(reader, names, {"a position", "an attribute", "a component"}))
        return false;
    call.method = "ResultCommands::ResultSelect";
    for (const PZString& name : names)
        call.Arg(name);
    call.run = [names](CommandSession& session) { return session.result.ResultSelect(names[0], names[1], names[2]); };
    return true;
}

// The listing options among the words of the text.
void ReadListingOptions(const PZString& text, bool& coordinates, bool& components, bool& resultCases)
{
    coordinates = components = resultCases = false;
    const PZString lower = text.ToLower();
    const char* bytes = ~lower;
    const int length = lower.GetLength();
    for (int position = 0; position < length;)
    {
        while (position < length && (bytes[position] == ' ' || bytes[position] == '\t' || bytes[position] == ','))
            ++position;
        const int start = position;
        while (position < length && !(bytes[position] == ' ' || bytes[position] == '\t' || bytes[position] == ','))
            ++position;
        PZString word;
        word.Assign(bytes + start, position - start);
        coordinates |= word == "coords";
        components |= word == "components";
        resultCases |= word == "resultcases";
    }
}

bool ListBranch(CommandLineReader& reader, CommandCall& call)
{
    bool coordinates = false, components = false, resultCases = false;
    ReadListingOptions(reader.Text(), coordinates, components, resultCases);
    call.method = "ResultCommands::ResultList";
    call.Arg(coordinates);
    call.Arg(components);
    call.Arg(resultCases);
    call.run = [=](CommandSession& session) { return session.result.ResultList(coordinates, components, resultCases); };
    return true;
}

bool SaveBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString file;
    if (!ReadQuoted(reader, &file, {"a file name"}))
        return false;
    // The options are the words after the file name.
    PZString rest = reader.Text().ToTrimmed();
    if (rest.GetLength() > 0 && (~rest)[0] == '"')
    {
        const int close = rest.Find('"', 1);
        rest = close < 0 ? PZString("") : rest.Mid(close + 1);
    }
    else
    {
        const int blank = rest.Find(' ');
        rest = blank < 0 ? PZString("") : rest.Mid(blank + 1);
    }
    bool coordinates = false, components = false, resultCases = false;
    ReadListingOptions(rest, coordinates, components, resultCases);
    call.method = "ResultCommands::ResultSave";
    call.Arg(file);
    call.Arg(coordinates);
    call.Arg(components);
    call.Arg(resultCases);
    call.run = [=](CommandSession& session) {
        return session.result.ResultSave(file, coordinates, components, resultCases);
    };
    return true;
}

bool ResultPointsBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString text = reader.Text().ToTrimmed().ToUpper();
    call.method = "ResultCommands::ResultResultPoints";
    if (text.IsBlank() || text == "ALL")
    {
        call.Arg("all");
        call.run = [](CommandSession& session) { return session.result.ResultResultPoints(nullptr); };
        return true;
    }
    PZIntArray ids;
    if (!ParseIdRangeList(text, ids))
        return false;
    std::vector<int> points;
    for (int i = 0; i < ids.GetCount(); ++i)
        points.push_back(ids[i] - 1);
    call.Arg(FormatIdRangeList(ids));
    call.run = [points](CommandSession& session) {
        PZIntArray list;
        for (int point : points)
            list.AddGrow(point);
        return session.result.ResultResultPoints(&list);
    };
    return true;
}

bool PStressBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString text = reader.Text().ToUpper();
    const bool p1 = text.Find(PZString("P1")) >= 0, p2 = text.Find(PZString("P2")) >= 0,
               p3 = text.Find(PZString("P3")) >= 0, on = text.Find(PZString("OFF")) < 0;
    call.method = "ResultCommands::ResultPStressVectors";
    call.Arg(p1);
    call.Arg(p2);
    call.Arg(p3);
    call.Arg(on);
    call.run = [=](CommandSession& session) { return session.result.ResultPStressVectors(p1, p2, p3, on); };
    return true;
}

// An axis of three finite numbers.
struct Axis
{
    using Value = PZVector;
    static bool Read(CommandLineReader& reader, PZVector& axis) { return reader.ReadRequiredVector(axis); }
    static void Show(CommandCall& call, const PZVector& axis)
    {
        call.Arg(axis.x);
        call.Arg(axis.y);
        call.Arg(axis.z);
    }
};

// Whether the axis leaves the rotation's other axis unchanged: a whole number other than 0;
// missing or no number is 0.
struct Unchanged
{
    using Value = bool;
    static bool Read(CommandLineReader& reader, bool& unchanged)
    {
        int number = 0;
        unchanged = reader.ReadOptionalInt(number) && number != 0;
        return !reader.OptionalRefused();
    }
    static void Show(CommandCall& call, bool unchanged) { call.Arg(unchanged); }
};

}  // namespace

void RegisterResultCommandBranches()
{
    InstallCommandBranch(CMD_RESULT_SELECTCASE, SelectCaseBranch);
    InstallCommandBranch(CMD_RESULT_SELECT, SelectBranch);
    using R = ResultCommands;
    using namespace param;
    using Part = OptionalInt<0>;  // a part number; missing or no number is 0, an open end
    InstallCommandBranch(CMD_RESULT_RELOAD, MemberBranch<"ResultCommands::ResultReload", &R::ResultReload>);
    InstallCommandBranch(CMD_RESULT_INFO, MemberBranch<"ResultCommands::ResultInfo", &R::ResultInfo>);
    InstallCommandBranch(CMD_RESULT_STARTLABELNODES,
                         MemberBranch<"ResultCommands::ResultStartLabelNodes", &R::ResultStartLabelNodes>);
    InstallCommandBranch(CMD_RESULT_STARTLABELELEMENTS,
                         MemberBranch<"ResultCommands::ResultStartLabelElements", &R::ResultStartLabelElements>);
    InstallCommandBranch(CMD_RESULT_CLEARLABELS,
                         MemberBranch<"ResultCommands::ResultClearLabels", &R::ResultClearLabels>);
    InstallCommandBranch(CMD_RESULT_ROTCLEAR, MemberBranch<"ResultCommands::ResultRotClear", &R::ResultRotClear>);
    InstallCommandBranch(CMD_RESULT_PEAKS, MemberBranch<"ResultCommands::ResultPeaks", &R::ResultPeaks, FlagPointer<>>);
    InstallCommandBranch(CMD_RESULT_VALUES,
                         MemberBranch<"ResultCommands::ResultValues", &R::ResultValues, FlagPointer<>>);
    InstallCommandBranch(CMD_RESULT_CONTOURS,
                         MemberBranch<"ResultCommands::ResultContours", &R::ResultContours, FlagPointer<>, Part, Part>);
    InstallCommandBranch(CMD_RESULT_VECTORS,
                         MemberBranch<"ResultCommands::ResultVectors", &R::ResultVectors, FlagPointer<>, Part, Part>);
    InstallCommandBranch(CMD_RESULT_LIST, ListBranch);
    InstallCommandBranch(CMD_RESULT_SAVE, SaveBranch);
    InstallCommandBranch(
        CMD_RESULT_MAXCOORDDEV,
        MemberBranch<"ResultCommands::ResultMaxCoordDev", &R::ResultMaxCoordDev, RealWord<MissingWord::kPassed>>);
    InstallCommandBranch(CMD_RESULT_MAXTHICKNESSDEV,
                         MemberBranch<"ResultCommands::ResultMaxThicknessDev", &R::ResultMaxThicknessDev,
                                      RealWord<MissingWord::kPassed>>);
    InstallCommandBranch(
        CMD_RESULT_SCANSTEPANGLE,
        MemberBranch<"ResultCommands::ResultScanStepAngle", &R::ResultScanStepAngle, RealWord<MissingWord::kPassed>>);
    InstallCommandBranch(CMD_RESULT_RESULTPOINTS, ResultPointsBranch);
    // A missing or unreadable ID fails the line rather than picking an arbitrary item.
    InstallCommandBranch(
        CMD_RESULT_SELECTNODE,
        MemberBranch<"ResultCommands::ResultSelectNode", &R::ResultSelectNode, RequiredModelName, RequiredInt<>>);
    InstallCommandBranch(
        CMD_RESULT_SELECTELEMENT,
        MemberBranch<"ResultCommands::ResultSelectElement", &R::ResultSelectElement, RequiredModelName, RequiredInt<>>);
    InstallCommandBranch(
        CMD_RESULT_SHOWRESULTINLABEL,
        MemberBranch<"ResultCommands::ResultShowResultInLabel", &R::ResultShowResultInLabel, LowerWord>);
    InstallCommandBranch(CMD_RESULT_PSTRESSVECTORS, PStressBranch);
    InstallCommandBranch(CMD_RESULT_ROTANGLE,
                         MemberBranch<"ResultCommands::ResultRotAngle", &R::ResultRotAngle, RequiredFloat>);
    InstallCommandBranch(CMD_RESULT_ROTSETXAXIS,
                         MemberBranch<"ResultCommands::ResultRotSetXAxis", &R::ResultRotSetXAxis, Axis, Unchanged>);
    InstallCommandBranch(CMD_RESULT_ROTSETYAXIS,
                         MemberBranch<"ResultCommands::ResultRotSetYAxis", &R::ResultRotSetYAxis, Axis, Unchanged>);
}
