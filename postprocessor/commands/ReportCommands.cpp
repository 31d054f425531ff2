#include "postprocessor/commands/ReportCommands.h"

#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/PersistentSettings.h"
#include "postprocessor/commands/ShellListingHost.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/FileCommandsExport.h"
#include "postprocessor/commands/ReporterMessages.h"
#include "postprocessor/commands/ReporterTables.h"
#include "postprocessor/commands/ResultNames.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroReader.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "postprocessor/shell/HYView.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

PZString QuotedPair(const PZString& title, const PZString& description)
{
    return PZString("\"") + JournalText(title) + "\", \"" + JournalText(description) + "\"";
}

PZString ColorWords(const char* keyword, const PZColorByte& color)
{
    return PZString::FromFormat(" %s %d %d %d", keyword, int(color.red), int(color.green), int(color.blue));
}

// The option words of a capture's journal line.
PZString OverrideWords(const ReportCaptureOverrides& overrides)
{
    PZString line = ColorWords("background", overrides.background) + ColorWords("mesh", overrides.mesh) +
                    ColorWords("text", overrides.text);
    if (overrides.navigationCube)
        line += " navigationcube";
    if (overrides.colorLegend)
        line += " colorlegend";
    if (overrides.infoBox)
        line += " infobox";
    return line;
}

}  // namespace

// --- helpers ---

PZReporterClientInterfaceBase* GetReporterLink()
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->GetReporterInterface() : nullptr;
}

PZString EscapeHtml(const PZString& text)
{
    static const struct
    {
        char from;
        const char* to;
    } kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\n', "<br>"}};
    std::string result(~text, size_t(text.GetLength()));
    // The ampersand first, so the entities made later are not escaped again.
    for (const auto& entity : kEntities)
    {
        std::string next;
        for (const char c : result)
        {
            if (c == entity.from)
                next += entity.to;
            else
                next += c;
        }
        result.swap(next);
    }
    PZString escaped;
    escaped.Assign(result.data(), int(result.size()));
    return escaped;
}

bool SendImageToReporter(const PZYarroDatabaseManager* manager, const PZString& title, const PZString& description,
                         const PZRGBImage& image)
{
    PZReporterClientInterfaceBase* link = GetReporterLink();
    if (!GetActiveView() || !HasMainWindow() || !link || !link->Connect())
        return false;
    PZReporterMacroTable macros;
    FillReportMacroTable(manager, macros);
    return link->SendImageSituation(image, title, title, EscapeHtml(description), macros);
}

bool FillReportMacroTable(const PZYarroDatabaseManager* manager, PZReporterMacroTable& macros)
{
    PZYarroDisplayState* state = manager ? &manager->GetDisplayState() : nullptr;
    PZView* view = GetActiveView();
    if (!manager || !state || !view || view->GetViewID() < 1 || view->GetViewID() > 4)
        return false;
    PZYarroViewAttributes* record = state->GetRecord(view->GetViewID());
    const PZYarroModel* model = record ? manager->GetModel(record->modelId) : nullptr;
    if (!view->GetCurrentFrameSet() || !model)
        return false;

    macros.Add("DATABASE_NAME", model->GetName());
    // The active set, when the frame set shows that set only (set mode 1).
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    const PZDatabase* database = frameSet->GetDatabase();
    const PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    if (record->setIndex >= 0 && sets && generator && generator->GetSetMode() == 1)
        if (const PZDataSet* set = sets->GetSetByID(record->setIndex))
        {
            PZString name;
            set->GetName(name);
            macros.Add("SET_NAME", name);
        }
    macros.Add("DATABASE_CREATION_DATE", manager->GetReader() ? manager->GetReader()->GetDateText() : PZString(""));
    const int key = record->resultKey;
    if (key != -1)
    {
        int caseNumber = -1, position = -1, attribute = -1, component = -1;
        UnpackResultKey(key, &caseNumber, &position, &attribute, &component);
        const int resultCase = state->GetActiveResultCase();
        if (caseNumber >= 0 && resultCase >= 0 && record->infoBox.showResultCase)
        {
            macros.Add("DATABASE_RUN", manager->GetRunText(resultCase));
            macros.Add("DATABASE_CASE", manager->GetCaseText(resultCase));
            macros.Add("DATABASE_OCCURRENCE", manager->GetOccurrenceText(resultCase));
        }
        PZString positionName, attributeName, componentName;
        if (GetResultNames(manager, key, positionName, attributeName, componentName))
        {
            macros.Add("RESULT_POSITION", positionName);
            macros.Add("RESULT_ATTRIBUTE", attributeName);
            macros.Add("RESULT_COMPONENT", componentName);
        }
        PZMinMax range;
        if (generator && frameSet->GetScalarResultRange(generator->GetFringeResultID(), range))
        {
            const PZString format = PZString::FromFormat("%%.%dg", state->significantDigits);
            macros.Add("SCALAR_RESULT_MIN", PZString::FromFormat(~format, double(range.min)));
            macros.Add("SCALAR_RESULT_MAX", PZString::FromFormat(~format, double(range.max)));
        }
        const PZYarroResultCase* caseRecord = resultCase >= 0 ? manager->GetResultCase(model->GetID(), resultCase) : nullptr;
        const int kind = record->evaluation.GetKindForComponent(attribute, component);
        if (caseRecord && caseRecord->IsComplex() && kind >= 0 && kind <= 12)
            if (const char* name = GetEvaluationName(kind))
                macros.Add("COMPLEX_EVALUATION", name);
        const bool stressOrStrain = (attribute >= 0 && attribute <= 3) || (attribute == 10 && component == 60);
        if (model->GetElementContent().shells && stressOrStrain)
            macros.Add("SURFACE", record->evaluation.shellSurface == 1 ? "LOWER" : "UPPER");
    }
    if (model->GetElementContent().layeredShells)
        macros.AddInt("LAYER", record->evaluation.shellLayer);
    macros.Add("DEFORMATION_STATE", record->GetDeformed(-1) ? "DEFORMED" : "UNDEFORMED");
    macros.AddFloat("DEFORMATION_SCALE_FACTOR", record->deformationScale);
    if (const UnitConversion* units = GetUnitSettings(); units && units->IsEnabled())
    {
        macros.Add("LENGTH_UNIT", units->GetLengthDisplaySymbol());
        macros.Add("FORCE_UNIT", units->GetForceDisplaySymbol());
    }
    PZString infoBox;
    if (const auto* shellView = dynamic_cast<const HYView*>(view))
        shellView->GetInfoBoxText(infoBox);
    macros.Add("INFO_BOX_CONTENT", infoBox);
    return true;
}

bool FillReportTableFromListing(PZYarroDatabaseManager* manager, PZReporterTable& table)
{
    if (!HasMainWindow())
        return false;
    // The listing window's choices, as the settings store keeps them.
    PZYarroShellLink* link = GetShellLink();
    PersistentSettings* settings = link ? link->GetPersistentSettings() : nullptr;
    const PersistentResultListing choices = settings ? settings->ResultListing() : PersistentResultListing();
    const ResultListingOptions options{choices.coordinates, choices.allComponents, choices.allResultCases};
    PZString text, keyword;
    ShellListingHost host;
    if (!BuildResultListing(GetActiveView(), manager, options, &text, &keyword, &host))
        return false;
    // The keyword names the item column.
    PZStringArray titles;
    titles.AddGrow(PZString("Superelement"));
    titles.AddGrow(PZString(keyword.Find("NODES") == 0 ? "Node" : "Element"));
    return FillReportTableFromListingText(text, titles, table);
}

bool FillReportTableFromListingText(const PZString& text, const PZStringArray& titles, PZReporterTable& table)
{
    std::vector<std::vector<std::string>> rows;
    size_t columns = 0;
    const std::string all(~text, size_t(text.GetLength()));
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::vector<std::string> words;
        size_t at = start;
        while (at < end)
        {
            while (at < end && (all[at] == ' ' || all[at] == '\t' || all[at] == '\r'))
                ++at;
            const size_t wordStart = at;
            while (at < end && all[at] != ' ' && all[at] != '\t' && all[at] != '\r')
                ++at;
            if (at > wordStart)
                words.emplace_back(all, wordStart, at - wordStart);
        }
        if (!words.empty())
        {
            columns = std::max(columns, words.size());
            rows.push_back(std::move(words));
        }
        start = end + 1;
    }
    PZStringArray header = titles;
    for (int missing = 1; size_t(header.GetCount()) < columns; ++missing)
        header.AddGrow(PZString::FromFormat("Value %d", missing));
    table.AddRow(header);
    for (const auto& words : rows)
    {
        PZStringArray row;
        for (size_t c = 0; c < columns; ++c)
        {
            PZString cell(" ");
            if (c < words.size())
                cell.Assign(words[c].data(), int(words[c].size()));
            row.AddGrow(cell);
        }
        table.AddRow(row);
    }
    return true;
}

// --- the commands ---

int ReportCommands::RepAddImage(const PZString& title, const PZString& description, int width, int height,
                                const ReportCaptureOverrides& overrides)
{
    CurrentCommandScope scope(m_session, CMD_REP_ADDIMAGE);
    PZView* view = GetActiveView();
    if (!view || !HasMainWindow())
        return ReportInternalError();
    StatusTextScope status("Creating and sending image...");
    WaitCursorScope wait;
    PZRGBImage image;
    const bool sent = RenderViewToImageWithOverrides(view, width, height, overrides, &image) &&
                      SendImageToReporter(Manager(), title, description, image);
    // A capture that failed is no line of the journal: replayed, it would fail again and stop
    // the replay there.
    if (!sent)
        return ReportCommandFailure(PZString("Capture of image situation to reporter failed."));
    LogCommand(QuotedPair(title, description) + "," + PZString::FromFormat(" capturesize %d %d", width, height) +
               OverrideWords(overrides));
    return ReportCommandInfo(PZString("Captured and sent image situation to reporter"));
}

int ReportCommands::RepAdd3D(const PZString& title, const PZString& description,
                             const ReportCaptureOverrides& overrides)
{
    CurrentCommandScope scope(m_session, CMD_REP_ADD3D);
    PZView* view = GetActiveView();
    PZReporterClientInterfaceBase* link = GetReporterLink();
    if (!view || !HasMainWindow() || !link)
        return ReportInternalError();
    StatusTextScope status("Creating and sending 3D model...");
    WaitCursorScope wait;
    bool sent = false;
    if (link->Connect())
    {
        PZFxExport exporter;
        PrepareExportSettings(&exporter.GetOptions(), true, title, EscapeHtml(description));
        exporter.GetOptions().SnapshotWidth = 1024;
        exporter.GetOptions().SnapshotHeight = 768;
        auto* archive = new PZZipMemFile;
        archive->AddRef();
        if (ExportViewModelWithOverrides(view, &exporter, overrides, archive))
        {
            PZReporterMacroTable macros;
            FillReportMacroTable(Manager(), macros);
            sent = link->Send3DModelSituation(*archive, title, title, description, macros);
        }
        archive->Release();
    }
    if (!sent)
        return ReportCommandFailure(PZString("Capture of 3D model to reporter failed."));
    LogCommand(QuotedPair(title, description) + "," + OverrideWords(overrides));
    return ReportCommandInfo(PZString("Captured and sent 3D model to reporter"));
}

int ReportCommands::RepAddGraph(const PZString& title, const PZString& description, int width, int height,
                                const PZColorByte& background)
{
    CurrentCommandScope scope(m_session, CMD_REP_ADDGRAPH);
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    if (view->GetNumPlots() == 0)
        return ReportCommandFailure(PZString("Not able to capture graph situation, no plots available."));
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!HasMainWindow() || !GetReporterLink() || !record)
        return ReportInternalError();
    StatusTextScope status("Creating and sending graph...");
    WaitCursorScope wait;
    PZYarroGraphSettings& graph = record->graph;
    const bool shown = graph.show;
    const bool upperRight = graph.upperRight;
    const PZColorByte color = graph.background;
    graph.show = true;
    graph.upperRight = false;
    graph.background = background;
    ApplyActiveGraphSettings();
    PZRGBImage image;
    const bool sent =
        RenderViewToImage(view, width, height, &image) && SendImageToReporter(Manager(), title, description, image);
    graph.show = shown;
    graph.upperRight = upperRight;
    graph.background = color;
    ApplyActiveGraphSettings();
    if (!sent)
        return ReportCommandFailure(PZString("Capture of graph situation to reporter failed."));
    LogCommand(QuotedPair(title, description) + "," + PZString::FromFormat(" capturesize %d %d", width, height) +
               ColorWords("background", background));
    return ReportCommandInfo(PZString("Captured and sent graph situation to reporter"));
}

int ReportCommands::RepAddTable(const PZString& title, const PZString& description)
{
    CurrentCommandScope scope(m_session, CMD_REP_ADDTABLE);
    PZReporterClientInterfaceBase* link = GetReporterLink();
    if (!GetActiveView() || !HasMainWindow() || !link || !DisplayState() || !ActiveViewAttributes())
        return ReportInternalError();
    StatusTextScope status("Creating and sending table ...");
    WaitCursorScope wait;
    bool sent = false;
    if (link->Connect())
    {
        PZReporterMacroTable macros;
        FillReportMacroTable(Manager(), macros);
        PZReporterTable table;
        FillReportTableFromListing(Manager(), table);
        sent = link->SendTableSituation(table, title, title, EscapeHtml(description), macros);
    }
    if (!sent)
        return ReportCommandFailure(PZString("Capture of table situation to reporter failed."));
    LogCommand(QuotedPair(title, description));
    return ReportCommandInfo(PZString("Captured and sent table situation to reporter"));
}

// --- dispatcher branches ---

namespace {

// Title and description in double quotes, then the words after the description (split at
// blanks and tabs only, so "255," stays one word); false when a quoted text is missing.
bool ReadQuotedPair(CommandLineReader& reader, PZString& title, PZString& description, std::vector<std::string>& words)
{
    PZYarroParamParser& parser = reader.Parser();
    // Either may be empty, journalled as "".
    if (!parser.GetFirstText(title, true) || !parser.GetNextText(description, true))
        return false;
    title = FromJournalText(title);
    description = FromJournalText(description);
    const PZString& text = reader.Parser();
    const int from = std::min(parser.GetTokenPosition(), text.GetLength());
    const std::string rest(~text + from, size_t(text.GetLength() - from));
    size_t at = 0;
    while (at < rest.size())
    {
        while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < rest.size() && rest[at] != ' ' && rest[at] != '\t')
            ++at;
        if (at > start)
            words.emplace_back(rest, start, at - start);
    }
    // The word right after the description is the comma of the written form.
    if (!words.empty())
        words.erase(words.begin());
    return true;
}

// An option keyword upper-cased; a comma of the written form attached to it ("navigationcube,")
// is not part of the keyword.
std::string Upper(std::string word)
{
    for (char& c : word)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (!word.empty() && word.back() == ',')
        word.pop_back();
    return word;
}

// A word that is a whole number; 0 otherwise (the capture size's reading).
int NumberOrZero(const std::string& word)
{
    return std::atoi(word.c_str());
}

// A colour of three words 0 to 255, each a whole number.
bool ReadColorWords(const std::vector<std::string>& words, size_t& i, PZColorByte& color)
{
    if (i + 3 > words.size())
        return false;
    int values[3];
    for (int k = 0; k < 3; ++k)
    {
        const std::string& word = words[i + size_t(k)];
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        if (word.empty() || *end != '\0' || value < 0 || value > 255)
            return false;
        values[k] = int(value);
    }
    color = PZColorByte(PZubyte(values[0]), PZubyte(values[1]), PZubyte(values[2]));
    i += 3;
    return true;
}

// The view's own colours stand where a line gives none.
ReportCaptureOverrides ViewColors()
{
    ReportCaptureOverrides overrides;
    if (PZView* view = GetActiveView())
    {
        const PZViewSettings& settings = view->GetViewSettings();
        overrides.background = settings.GetBackground().GetTopLeftColor();
        const auto& mesh = settings.GetDrawSettings().GetMeshColor();
        const auto& text = settings.GetDrawSettings().GetTextColor();
        overrides.mesh = PZColorByte(mesh.r, mesh.g, mesh.b);
        overrides.text = PZColorByte(text.r, text.g, text.b);
    }
    return overrides;
}

// The options of "rep addimage" (withSize) and "rep add3d"; false on a missing or bad value.
bool ReadCaptureOptions(const std::vector<std::string>& words, bool withSize, int& width, int& height,
                        ReportCaptureOverrides& overrides)
{
    for (size_t i = 0; i < words.size();)
    {
        const std::string word = Upper(words[i++]);
        if (word == "CAPTURESIZE" && withSize)
        {
            if (i + 2 > words.size())
                return false;
            width = NumberOrZero(words[i]);
            height = NumberOrZero(words[i + 1]);
            i += 2;
        }
        else if (word == "BACKGROUND" || word == "MESH" || word == "TEXT")
        {
            PZColorByte& color = word == "BACKGROUND" ? overrides.background
                                 : word == "MESH"     ? overrides.mesh
                                                      : overrides.text;
            if (!ReadColorWords(words, i, color))
                return false;
        }
        else if (word == "NAVIGATIONCUBE")
            overrides.navigationCube = true;
        else if (word == "COLORLEGEND")
            overrides.colorLegend = true;
        else if (word == "INFOBOX")
            overrides.infoBox = true;
    }
    return true;
}

bool RepAddImageBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString title, description;
    std::vector<std::string> words;
    if (!ReadQuotedPair(reader, title, description, words))
        return false;
    int width = 640, height = 400;
    ReportCaptureOverrides overrides = ViewColors();
    if (!ReadCaptureOptions(words, true, width, height, overrides))
        return false;
    call.method = "ReportCommands::RepAddImage";
    call.Arg(title);
    call.Arg(description);
    call.Arg(width);
    call.Arg(height);
    call.Arg(overrides.navigationCube);
    call.Arg(overrides.colorLegend);
    call.Arg(overrides.infoBox);
    call.run = [=](CommandSession& session) {
        return session.report.RepAddImage(title, description, width, height, overrides);
    };
    return true;
}

bool RepAdd3DBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString title, description;
    std::vector<std::string> words;
    if (!ReadQuotedPair(reader, title, description, words))
        return false;
    int width = 0, height = 0;
    ReportCaptureOverrides overrides = ViewColors();
    if (!ReadCaptureOptions(words, false, width, height, overrides))
        return false;
    call.method = "ReportCommands::RepAdd3D";
    call.Arg(title);
    call.Arg(description);
    call.Arg(overrides.navigationCube);
    call.Arg(overrides.colorLegend);
    call.Arg(overrides.infoBox);
    call.run = [=](CommandSession& session) { return session.report.RepAdd3D(title, description, overrides); };
    return true;
}

bool RepAddGraphBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString title, description;
    std::vector<std::string> words;
    if (!ReadQuotedPair(reader, title, description, words))
        return false;
    size_t i = 0;
    if (words.size() < 3 || Upper(words[0]) != "CAPTURESIZE")
        return false;
    const int width = NumberOrZero(words[1]);
    const int height = NumberOrZero(words[2]);
    i = 3;
    PZColorByte background;
    if (i >= words.size() || Upper(words[i++]) != "BACKGROUND" || !ReadColorWords(words, i, background))
        return false;
    call.method = "ReportCommands::RepAddGraph";
    call.Arg(title);
    call.Arg(description);
    call.Arg(width);
    call.Arg(height);
    call.Arg(PZString::FromFormat("%d %d %d", int(background.red), int(background.green), int(background.blue)));
    call.run = [=](CommandSession& session) {
        return session.report.RepAddGraph(title, description, width, height, background);
    };
    return true;
}

bool RepAddTableBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString title, description;
    std::vector<std::string> words;
    if (!ReadQuotedPair(reader, title, description, words))
        return false;
    call.method = "ReportCommands::RepAddTable";
    call.Arg(title);
    call.Arg(description);
    call.run = [=](CommandSession& session) { return session.report.RepAddTable(title, description); };
    return true;
}

}  // namespace

void RegisterReportCommandBranches()
{
    InstallCommandBranch(CMD_REP_ADDIMAGE, RepAddImageBranch);
    InstallCommandBranch(CMD_REP_ADD3D, RepAdd3DBranch);
    InstallCommandBranch(CMD_REP_ADDGRAPH, RepAddGraphBranch);
    InstallCommandBranch(CMD_REP_ADDTABLE, RepAddTableBranch);
}
