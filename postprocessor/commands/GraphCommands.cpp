#include "postprocessor/commands/GraphCommands.h"

#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/SelectionPaths.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <array>
#include <vector>

const PZColorByte GraphCurveColors[8] = {
    PZColorByte(255, 0, 0),   PZColorByte(0, 255, 0),   PZColorByte(255, 255, 0),   PZColorByte(255, 0, 255),
    PZColorByte(0, 255, 255), PZColorByte(255, 255, 255), PZColorByte(198, 113, 113), PZColorByte(113, 198, 113)};
const int GraphCurveStipples[8] = {0, 2, 3, 4, 5, 6, 7, 0};

namespace {

// Items are selected in the model the active viewport shows.
constexpr const char* kNoModel = "No model in current view";

// The graph settings of the viewport's record, or null without a record.
PZYarroGraphSettings* GraphSettingsOf(PZYarroViewAttributes* record) { return record ? &record->graph : nullptr; }

// The viewport window copies the settings into its plot and writes the axes' values back.
void RefreshGraph()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->ApplyGraphSettings(0);
}

// Removes the highlight of each graph item of the current frame's parts.
void RemoveHighlights(PZFrame* frame, const PZYarroGraphItem& item)
{
    PZPart* part = frame ? frame->FindPart(item.modelId) : nullptr;
    if (!part)
        return;
    PZIntArray index;
    index.AddGrow(item.kind == 1 ? part->GetNodeIndexFromID(item.number) : part->GetElementIndexFromID(item.number));
    part->RemoveHighlightItems(item.kind, index);
}

}  // namespace

int GraphCommands::SetFlag(int id, bool PZYarroGraphSettings::* field, const bool* on, const char* message)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroGraphSettings* graph = GraphSettingsOf(ActiveViewAttributes());
    if (!graph)
        return ReportInternalError();
    const bool value = on ? *on : !(graph->*field);
    graph->*field = value;
    if (field == &PZYarroGraphSettings::stippled)
        if (PZPlot* plot = GetActivePlot())
            for (int i = 0; i < plot->GetNumCurves(); ++i)
                if (PZPlotCurve* curve = plot->GetCurve(i))
                    curve->SetStipple(value ? GraphCurveStipples[i % 8] : 0);
    RefreshGraph();
    if (on)
        LogCommand(value ? "on" : "off");
    else
        LogCommand();
    return ReportCommandInfo(message, value ? "on" : "off");
}

int GraphCommands::GraphLegend(const bool* on)
{
    return SetFlag(CMD_GRAPH_LEGEND, &PZYarroGraphSettings::legend, on, "Display of graph legend turned %s.");
}
int GraphCommands::GraphTransparent(const bool* on)
{
    return SetFlag(CMD_GRAPH_TRANSPARENT, &PZYarroGraphSettings::transparent, on, "Transparency of graph turned %s.");
}
int GraphCommands::GraphStippled(const bool* on)
{
    return SetFlag(CMD_GRAPH_STIPPLED, &PZYarroGraphSettings::stippled, on, "Drawing of stippled lines turned %s.");
}
int GraphCommands::GraphGrid(const bool* on)
{
    return SetFlag(CMD_GRAPH_GRID, &PZYarroGraphSettings::grid, on, "Drawing of grid lines turned %s.");
}
int GraphCommands::GraphMinMax(const bool* on)
{
    return SetFlag(CMD_GRAPH_MINMAX, &PZYarroGraphSettings::minMax, on,
                   "Drawing of minimum and maximum values on axes turned %s.");
}
int GraphCommands::GraphItemLabels(const bool* on)
{
    return SetFlag(CMD_GRAPH_ITEMLABELS, &PZYarroGraphSettings::itemLabels, on,
                   "Display of item names on curves turned %s.");
}

int GraphCommands::GraphColor(const PZColorByte& color)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_COLOR);
    PZYarroGraphSettings* graph = GraphSettingsOf(ActiveViewAttributes());
    if (!graph)
        return ReportInternalError();
    graph->background = color;
    RefreshGraph();
    const PZString text = PZString::FromFormat("%d %d %d", int(color.red), int(color.green), int(color.blue));
    LogCommand(text);
    return ReportCommandInfo(PZString("Background color of graph set to ") + text + ".");
}

int GraphCommands::SetTitle(int id, int which, const PZString& text)
{
    static const char* const kNames[] = {"Graph title", "X axis title", "Y axis title"};
    CurrentCommandScope scope(m_session, id);
    PZYarroGraphSettings* graph = GraphSettingsOf(ActiveViewAttributes());
    if (!graph)
        return ReportInternalError();
    (which == 0 ? graph->title : which == 1 ? graph->xTitle : graph->yTitle) = text;
    RefreshGraph();
    LogCommand(PZString("\"") + JournalText(text) + "\"");
    return ReportCommandInfo(PZString(kNames[which]) + " set to \"" + text + "\".");
}

int GraphCommands::GraphTitle(const PZString& text) { return SetTitle(CMD_GRAPH_TITLE, 0, text); }
int GraphCommands::GraphXTitle(const PZString& text) { return SetTitle(CMD_GRAPH_XTITLE, 1, text); }
int GraphCommands::GraphYTitle(const PZString& text) { return SetTitle(CMD_GRAPH_YTITLE, 2, text); }

int GraphCommands::GraphShow(const bool* entire, const bool* visible)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_SHOW);
    PZYarroGraphSettings* graph = GraphSettingsOf(ActiveViewAttributes());
    if (!graph)
        return ReportInternalError();
    const char* part = "";
    const char* parameter = "";
    if (entire)
    {
        graph->show = true;
        graph->upperRight = !*entire;
        part = *entire ? "entire viewport" : "upper right quadrant";
        parameter = *entire ? "entire" : "upperright";
    }
    else if (visible)
    {
        graph->show = *visible;
        part = *visible ? "visible" : "invisible";
        parameter = *visible ? "visible" : "none";
    }
    RefreshGraph();
    if (!graph->show)
        if (PZFrameSet* frameSet = GetActiveFrameSet())
            if (PZSelectionManager* selection = frameSet->GetSelectionManager())
                selection->Clear();
    LogCommand(parameter);
    return ReportCommandInfo(PZString(visible && !entire ? "Graph set " : "Graph drawn in ") + part + ".");
}

int GraphCommands::SetScale(int id, bool x, const float* min, const float* max, const float* unit)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroGraphSettings* graph = GraphSettingsOf(ActiveViewAttributes());
    if (!graph)
        return ReportInternalError();
    struct Field
    {
        const float* given;
        float& value;
        bool& automatic;
    };
    const std::array<Field, 3> fields = {Field{min, x ? graph->xMin : graph->yMin, x ? graph->xMinAuto : graph->yMinAuto},
                                         Field{max, x ? graph->xMax : graph->yMax, x ? graph->xMaxAuto : graph->yMaxAuto},
                                         Field{unit, x ? graph->xUnit : graph->yUnit, x ? graph->xUnitAuto : graph->yUnitAuto}};
    PZString journal;
    for (const Field& field : fields)
    {
        field.automatic = field.given == nullptr;
        if (field.given)
            field.value = *field.given;
        if (!journal.IsEmpty())
            journal += " ";
        journal += field.given ? JournalFloat(*field.given) : PZString("auto");
    }
    RefreshGraph();
    LogCommand(journal);
    return ReportCommandInfo(PZString(x ? "X scaling set." : "Y scaling set."));
}

int GraphCommands::GraphXScale(const float* min, const float* max, const float* unit)
{
    return SetScale(CMD_GRAPH_XSCALE, true, min, max, unit);
}
int GraphCommands::GraphYScale(const float* min, const float* max, const float* unit)
{
    return SetScale(CMD_GRAPH_YSCALE, false, min, max, unit);
}

int GraphCommands::SelectGraphItem(int kind, int modelId, int id, bool exclusive, bool expand)
{
    CurrentCommandScope scope(m_session, kind == 1 ? CMD_GRAPH_SELECTNODE : CMD_GRAPH_SELECTBEAM);
    return SelectItemInCommand(kind, modelId, id, exclusive, expand);
}

int GraphCommands::SelectItemInCommand(int kind, int modelId, int id, bool exclusive, bool expand)
{
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    if (!selection)
        return ReportCommandFailure(PZString(kNoModel));
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    PZFrame* frame = view->GetCurrentFrame();
    if (!manager || !record || !frame)
        return ReportInternalError();
    if (frameSet->GetNumFrames() > 1)
        return ReportCommandFailure(PZString("Can't select items in an animation frame."));
    // An item the model lacks is told before the selection changes, not added and dropped later.
    if (PZPart* target = frame->FindPart(modelId))
        if ((kind == 1 ? target->GetNodeIndexFromID(id) : target->GetElementIndexFromID(id)) < 0)
        {
            const PZYarroModel* model = manager->GetModel(modelId);
            return ReportCommandFailure(PZString::FromFormat(
                kind == 1 ? "The model \"%s\" has no node %d." : "The model \"%s\" has no element %d.",
                model ? ~model->GetName() : "", id));
        }
    if (selection->GetItemType() != kind)
    {
        selection->Clear();
        selection->SetItemType(kind);
        record->ClearGraphItems();
    }
    selection->SetMode(1);
    if (exclusive)
        GraphClearSelection();

    PZPart* part = frame->FindPart(modelId);
    if (!part)
        return ReportInternalError();
    const PZDataFEMPart* dataPart = part->GetDataPart();
    if (kind == 4 && (!dataPart || !dataPart->GetElements()))
        return ReportInternalError();
    const int index = kind == 1 ? part->GetNodeIndexFromID(id) : part->GetElementIndexFromID(id);
    PZIntArray path;
    const PZYarroGraphItem* last = record->GetGraphItem(record->GetNumGraphItems() - 1);
    if (expand && last && last->modelId == modelId && last->kind == kind)
    {
        if (kind == 1)
            FindNodePath(part, part->GetNodeIndexFromID(last->number), index, path);
        else if (const PZNodes* nodes = dataPart->GetNodes())
            FindBeamElementPath(*dataPart->GetElements(), nodes->GetCoordinates().GetData(), nodes->GetNumNodes(),
                                part->GetElementIndexFromID(last->number), index, path);
    }
    path.AddGrow(index);
    for (int k = 0; k < path.GetCount(); ++k)
        record->AddGraphItem(kind == 1 ? part->GetNodeUserID(path[k]) : part->GetElementUserID(path[k]), modelId, kind);

    if (PZYarroShellLink* link = GetShellLink())
        link->RefreshGraphConstructionDialog();
    part->AddHighlightItems(kind, path);
    RedrawActiveViewport();
    const PZYarroModel* model = manager->GetModel(modelId);
    const PZString name = model ? model->GetName() : PZString();
    PZString journal;
    if (exclusive)
        journal += "exclusive ";
    if (expand)
        journal += "expand ";
    journal += JournalModelName(name) + PZString::FromFormat(" %d", id);
    LogCommand(journal);
    return ReportCommandInfo(PZString::FromFormat(kind == 1 ? "Selected node %d in \"" : "Selected element %d in in \"", id) +
                             name + PZString::FromFormat("\"; %d items added", path.GetCount()));
}

int GraphCommands::SelectPickedItem(const PZPickItem& item, bool exclusive, bool expand)
{
    PZFrameSet* frameSet = GetActiveFrameSet();
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    const int type = selection ? selection->GetItemType() : 0;
    // The part ID of the pick is the first-level model's ID.
    const int part = item.GetDataPartKey().id;
    if (type == 1)
        return SelectGraphNode(part, item.GetID(1), exclusive, expand);
    if (type == 4)
        return SelectGraphBeam(part, item.GetID(4), exclusive, expand);
    return 1;
}

int GraphCommands::SelectGraphNode(int modelId, int nodeId, bool exclusive, bool expand)
{
    return SelectGraphItem(1, modelId, nodeId, exclusive, expand);
}
int GraphCommands::SelectGraphBeam(int modelId, int elementId, bool exclusive, bool expand)
{
    return SelectGraphItem(4, modelId, elementId, exclusive, expand);
}

int GraphCommands::GraphSelectByName(int kind, const PZString& name, int id, bool exclusive, bool expand)
{
    CurrentCommandScope scope(m_session, kind == 1 ? CMD_GRAPH_SELECTNODE : CMD_GRAPH_SELECTBEAM);
    PZString match = name.ToTrimmed();
    match.MakeUpper();
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!frameSet)
        return ReportCommandFailure(PZString(kNoModel));
    PZIntArray models;
    if (!manager->GetFirstLevelModels(manager->GetViewCaseModelId(frameSet->GetID()), &models))
        return ReportInternalError();
    for (int k = 0; k < models.GetCount(); ++k)
    {
        const PZYarroModel* model = manager->GetModel(models[k]);
        if (!model)
            continue;
        PZString modelName = model->GetName().ToTrimmed();
        modelName.MakeUpper();
        if (modelName.Find(match) >= 0)
            return SelectItemInCommand(kind, models[k], id, exclusive, expand);
    }
    return ReportCommandFailure(PZString("No first-level superelement with name \"") + name + "\" was found.");
}

int GraphCommands::GraphSelectNode(const PZString& name, int nodeId, bool exclusive, bool expand)
{
    return GraphSelectByName(1, name, nodeId, exclusive, expand);
}
int GraphCommands::GraphSelectBeam(const PZString& name, int elementId, bool exclusive, bool expand)
{
    return GraphSelectByName(4, name, elementId, exclusive, expand);
}

int GraphCommands::GraphClearSelection()
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_CLEARSELECTION);
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return ReportInternalError();
    PZView* view = GetActiveView();
    if (!view)
        return 1;
    PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportInternalError();
    for (int i = 0; i < record->GetNumGraphItems(); ++i)
        RemoveHighlights(frame, *record->GetGraphItem(i));
    record->ClearGraphItems();
    RedrawActiveViewport();
    LogCommand();
    return ReportCommandInfo(PZString("All selected items cleared."));
}

int GraphCommands::GraphClearItem(const PZIntArray& indices)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_CLEARITEM);
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return ReportInternalError();
    PZView* view = GetActiveView();
    if (!view)
        return 1;
    PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportInternalError();
    // From the highest index down, so the lower ones stay valid.
    PZIntArray cleared;
    for (int k = indices.GetCount() - 1; k >= 0; --k)
    {
        const PZYarroGraphItem* item = record->GetGraphItem(indices[k]);
        if (!item)
            continue;
        RemoveHighlights(frame, *item);
        record->RemoveGraphItem(indices[k]);
        cleared.AddGrow(indices[k]);
    }
    if (PZYarroShellLink* link = GetShellLink())
        link->RemoveGraphItems(cleared);
    RedrawActiveViewport();
    PZString journal;
    for (int k = cleared.GetCount() - 1; k >= 0; --k)
        journal += PZString::FromFormat("%d ", cleared[k] + 1);
    journal.TrimRight();
    LogCommand(journal);
    return ReportCommandInfo(PZString("Selected items cleared."));
}

namespace {

// A graph switch: null toggles (shown "null"), else false for "off" and true for any other word.
struct GraphFlag : param::FlagPointer<>
{
    static void Show(CommandCall& call, const Value& value) { param::ShowOrAbsent(call, value, "null"); }
};

// A title, the parameters requoted: missing, the title is empty (and the missing word is
// recorded); an empty title is journalled as "" and reads back silently. The text is in the
// journal's form.
struct Title
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& text)
    {
        PZYarroParamParser& parser = reader.Parser();
        parser.RequoteParameters();
        parser.GetFirstText(text, true);
        text = FromJournalText(text);
        return true;
    }
    static void Show(CommandCall& call, const PZString& text) { call.Arg(text); }
};

bool ShowBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString word = reader.ReadKeyword();
    int mode = -1;   // 0 upper right, 1 entire, 2 none
    if (word == "UPPERRIGHT")
        mode = 0;
    else if (word == "ENTIRE")
        mode = 1;
    else if (word == "NONE")
        mode = 2;
    if (mode < 0)
        return false;
    call.method = "GraphCommands::GraphShow";
    call.Arg(word);
    call.run = [mode](CommandSession& session) {
        const bool entire = mode == 1;
        const bool visible = false;
        return mode == 2 ? session.graph.GraphShow(nullptr, &visible) : session.graph.GraphShow(&entire, nullptr);
    };
    return true;
}

bool ScaleBranch(CommandLineReader& reader, CommandCall& call)
{
    std::array<float, 3> values{};
    std::array<bool, 3> given{};
    for (int k = 0; k < 3; ++k)
    {
        PZString word;
        if (!reader.ReadWord(word, false) || word.ToTrimmed().IsEmpty())
            return false;
        word = word.ToTrimmed();
        word.MakeUpper();
        given[size_t(k)] = word != "AUTO";
        if (given[size_t(k)] && !reader.LastWordAsFloat(word, values[size_t(k)]))
            return false;
    }
    const bool x = reader.Entry()->id == CMD_GRAPH_XSCALE;
    call.method = x ? "GraphCommands::GraphXScale" : "GraphCommands::GraphYScale";
    for (int k = 0; k < 3; ++k)
    {
        if (given[size_t(k)])
            call.Arg(values[size_t(k)]);
        else
            call.Arg("null");
    }
    call.run = [x, values, given](CommandSession& session) {
        const float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = given[size_t(k)] ? &values[size_t(k)] : nullptr;
        return x ? session.graph.GraphXScale(p[0], p[1], p[2]) : session.graph.GraphYScale(p[0], p[1], p[2]);
    };
    return true;
}

// [EXCLUSIVE | EXPAND [the other]] name id.
bool SelectBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString words[4];
    int count = 0;
    // A model name with blanks stands in double quotes, as the journal writes it.
    for (PZString& word : words)
        if (reader.ReadModelName(word, false) && !word.ToTrimmed().IsEmpty())
            ++count;
        else
            break;
    bool exclusive = false, expand = false;
    PZString name = words[0];
    PZString idWord = words[1];
    int idNumber = 2;  // the ID's word, counted from 1
    const auto keyword = [](const PZString& word) {
        PZString upper = word.ToTrimmed();
        upper.MakeUpper();
        return upper == "EXCLUSIVE" ? 1 : upper == "EXPAND" ? 2 : 0;
    };
    if (count >= 3 && keyword(words[0]) != 0)
    {
        const int first = keyword(words[0]);
        (first == 1 ? exclusive : expand) = true;
        name = words[1];
        idWord = words[2];
        idNumber = 3;
        if (keyword(words[1]) == 3 - first)
        {
            (first == 1 ? expand : exclusive) = true;
            name = words[2];
            idWord = words[3];
            idNumber = 4;
        }
    }
    // A number is read as the parser reads one (beyond the int range it is refused, not
    // wrapped); a word that is no number keeps reading as 0.
    int id = 0;
    if (idWord.ToTrimmed().IsNumeric() && !reader.WordAsInt(idWord, idNumber, id))
        return false;
    if (exclusive && expand && (count < 4 || !idWord.ToTrimmed().IsNumeric()))
        id = -1;
    const bool node = reader.Entry()->id == CMD_GRAPH_SELECTNODE;
    call.method = node ? "GraphCommands::GraphSelectNode" : "GraphCommands::GraphSelectBeam";
    call.Arg(name);
    call.Arg(id);
    call.Arg(exclusive);
    call.Arg(expand);
    call.run = [node, name, id, exclusive, expand](CommandSession& session) {
        return node ? session.graph.GraphSelectNode(name, id, exclusive, expand)
                    : session.graph.GraphSelectBeam(name, id, exclusive, expand);
    };
    return true;
}

// Every item number on the line, so that a journal line listing several (written when several
// items were cleared at once) clears all of them when replayed; a word that is no number reads 0.
bool ClearItemBranch(CommandLineReader& reader, CommandCall& call)
{
    std::vector<int> indices;
    PZString word;
    for (int number = 1; reader.ReadWord(word, false) && !word.ToTrimmed().IsEmpty(); ++number)
    {
        int item = 0;
        if (word.ToTrimmed().IsNumeric() && !reader.WordAsInt(word, number, item, 0, INT_MAX))
            return false;
        indices.push_back(item - 1);
    }
    if (indices.empty())
        indices.push_back(-1);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    call.method = "GraphCommands::GraphClearItem";
    for (int index : indices)
        call.Arg(index);
    call.run = [indices](CommandSession& session) {
        PZIntArray array;
        for (int index : indices)
            array.AddGrow(index);
        return session.graph.GraphClearItem(array);
    };
    return true;
}

}  // namespace

void RegisterGraphCommandBranches()
{
    using G = GraphCommands;
    InstallCommandBranch(CMD_GRAPH_LEGEND, MemberBranch<"GraphCommands::GraphLegend", &G::GraphLegend, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_TRANSPARENT,
                         MemberBranch<"GraphCommands::GraphTransparent", &G::GraphTransparent, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_STIPPLED,
                         MemberBranch<"GraphCommands::GraphStippled", &G::GraphStippled, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_GRID, MemberBranch<"GraphCommands::GraphGrid", &G::GraphGrid, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_MINMAX, MemberBranch<"GraphCommands::GraphMinMax", &G::GraphMinMax, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_ITEMLABELS,
                         MemberBranch<"GraphCommands::GraphItemLabels", &G::GraphItemLabels, GraphFlag>);
    InstallCommandBranch(CMD_GRAPH_COLOR,
                         MemberBranch<"GraphCommands::GraphColor", &G::GraphColor, param::RequiredColor>);
    InstallCommandBranch(CMD_GRAPH_TITLE, MemberBranch<"GraphCommands::GraphTitle", &G::GraphTitle, Title>);
    InstallCommandBranch(CMD_GRAPH_XTITLE, MemberBranch<"GraphCommands::GraphXTitle", &G::GraphXTitle, Title>);
    InstallCommandBranch(CMD_GRAPH_YTITLE, MemberBranch<"GraphCommands::GraphYTitle", &G::GraphYTitle, Title>);
    InstallCommandBranch(CMD_GRAPH_SHOW, ShowBranch);
    InstallCommandBranch(CMD_GRAPH_XSCALE, ScaleBranch);
    InstallCommandBranch(CMD_GRAPH_YSCALE, ScaleBranch);
    InstallCommandBranch(CMD_GRAPH_SELECTNODE, SelectBranch);
    InstallCommandBranch(CMD_GRAPH_SELECTBEAM, SelectBranch);
    InstallCommandBranch(CMD_GRAPH_CLEARSELECTION,
                         MemberBranch<"GraphCommands::GraphClearSelection", &G::GraphClearSelection>);
    InstallCommandBranch(CMD_GRAPH_CLEARITEM, ClearItemBranch);
    RegisterGraphCurveBranches();
}
