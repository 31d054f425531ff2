#include "postprocessor/commands/LabelCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"

#include <climits>
#include <cstdlib>

int LabelCommands::SetLabelSwitch(int id, int on)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroLabelSettings& labels = record->labels;
    bool& flag = id == CMD_LABEL_NODES      ? labels.nodeLabels
                 : id == CMD_LABEL_ELEMENTS ? labels.elementLabels
                 : id == CMD_LABEL_MATERIALS ? labels.materialLabels
                                             : labels.labelBox;
    flag = on < 0 ? !flag : on != 0;
    // Element and material numbers share the label place: one excludes the other.
    if (flag && id == CMD_LABEL_ELEMENTS)
        labels.materialLabels = false;
    if (flag && id == CMD_LABEL_MATERIALS)
        labels.elementLabels = false;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    if (on < 0)
        LogCommand();
    else
        LogCommand(OnOff(flag));
    const char* message = id == CMD_LABEL_NODES      ? "Labeling of nodes turned %s."
                          : id == CMD_LABEL_ELEMENTS ? "Labeling of elements turned %s."
                          : id == CMD_LABEL_MATERIALS ? "Labeling of materials turned %s."
                                                      : "Drawing of label background box turned %s.";
    return ReportCommandInfo(message, OnOff(flag));
}

int LabelCommands::LabelNodes(int on) { return SetLabelSwitch(CMD_LABEL_NODES, on); }
int LabelCommands::LabelElements(int on) { return SetLabelSwitch(CMD_LABEL_ELEMENTS, on); }
int LabelCommands::LabelMaterials(int on) { return SetLabelSwitch(CMD_LABEL_MATERIALS, on); }
int LabelCommands::LabelBackgroundBox(int on) { return SetLabelSwitch(CMD_LABEL_BACKGROUNDBOX, on); }

int LabelCommands::LabelFilter(int on, int maximum)
{
    CurrentCommandScope scope(m_session, CMD_LABEL_FILTER);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->labels.filterLabels = on < 0 ? !record->labels.filterLabels : on != 0;
    if (maximum >= 0)
        record->labels.maxLabels = maximum;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    // The maximum given goes with the flag, so the journal replays the filter that was set.
    if (on < 0)
        LogCommand();
    else if (maximum >= 0)
        LogCommand("%s %d", OnOff(record->labels.filterLabels), maximum);
    else
        LogCommand(OnOff(record->labels.filterLabels));
    return ReportCommandInfo("Filtering of labels turned %s.", OnOff(record->labels.filterLabels));
}

int LabelCommands::DisplaySettingsCoordSyst(bool x, bool y, bool z, bool on)
{
    // Both tokens journal as "label coordsyst".
    CurrentCommandScope scope(m_session, CMD_LABEL_COORDSYST);
    if (!x && !y && !z)
        return 1;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    if (x)
        record->labels.elementAxisX = on;
    if (y)
        record->labels.elementAxisY = on;
    if (z)
        record->labels.elementAxisZ = on;
    manager->SelectResult(INT_MAX, INT_MAX, false);
    RedrawActiveViewport();
    PZString axes = PZString(x ? "X" : "") + (y ? " Y" : "") + (z ? " Z" : "");
    axes.Trim();
    LogCommand(axes + " " + OnOff(on));
    return ReportCommandInfo(PZString("Element coordinate system ") + axes + (axes.GetLength() <= 1 ? " axis" : " axes") +
                             " turned " + OnOff(on) + ".");
}

int LabelCommands::LabelMarkerSize(int size)
{
    CurrentCommandScope scope(m_session, CMD_LABEL_MARKERSIZE);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    if (size < 1 || size > 10)
        return ReportCommandFailure("Illegal size: %d. Legal range is [1, 10].", size);
    record->labels.markerSize = size;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(size);
    return ReportCommandInfo("Size of label markers set to %d.", size);
}

int LabelCommands::LabelScanIndexFormat(uint8_t showRun, const PZString& runPrefix, uint8_t showCase,
                                        const PZString& casePrefix, int occurrenceStyle,
                                        const PZString& occurrencePrefix, uint8_t showPhase,
                                        const PZString& phasePrefix)
{
    CurrentCommandScope scope(m_session, CMD_LABEL_SCANINDEXFORMAT);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || !GetActiveFrameSet())
        return ReportInternalError();
    const int style = occurrenceStyle >= 0 && occurrenceStyle <= 2 ? occurrenceStyle : 0;
    PZYarroLabelSettings& labels = record->labels;
    labels.titleShowRun = showRun != 0;
    labels.titleRunText = runPrefix;
    labels.titleShowCase = showCase != 0;
    labels.titleCaseText = casePrefix;
    labels.titleMode = style;
    labels.titleSeparator = occurrencePrefix;
    labels.titleShowPhase = showPhase != 0;
    labels.titlePhaseText = phasePrefix;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    static const char* const kLetters[] = {"a", "p", "n"};
    LogCommand(PZString::FromFormat("%u \"", unsigned(showRun)) + JournalText(runPrefix) +
               PZString::FromFormat("\" %u \"", unsigned(showCase)) + JournalText(casePrefix) + "\" " +
               kLetters[style] + " \"" + JournalText(occurrencePrefix) +
               PZString::FromFormat("\" %u \"", unsigned(showPhase)) + JournalText(phasePrefix) + "\"");
    return ReportCommandInfo(PZString("SCANINDEX format updated."));
}

int LabelCommands::LabelResAndScanIndex(const PZString& word)
{
    CurrentCommandScope scope(m_session, CMD_LABEL_RESANDSCANINDEX);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || !GetActiveFrameSet())
        return ReportInternalError();
    bool& flag = record->labels.showScanIndex;
    flag = word.IsBlank() ? !flag : word == "on";
    if (!manager->LoadViewResult(-1, record->resultKey, record->evaluation))
        return ReportCommandFailure(PZString("Error loading results (SCANINDEX)."));
    PZYarroDisplayState& state = manager->GetDisplayState();
    const int caseId =
        state.GetResultCaseList().GetResultCaseID(record->caseIndex, record->runIndex, record->occurrenceIndex);
    manager->SelectResult(caseId, record->resultKey, true);
    state.ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(word);
    return ReportCommandInfo("Show SCANINDEX together with result labels turned %s", OnOff(flag));
}

// --- dispatcher branches ---

namespace {

// The marker size: missing or no number gives -1, which the method refuses with the legal range;
// a number beyond the int range is refused here (the method would name a size the user did not
// give).
struct MarkerSize
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& size)
    {
        size = -1;
        PZString word;
        return !reader.ReadWord(word, false) || !word.ToTrimmed().IsNumeric() || reader.LastWordAsInt(word, size);
    }
    static void Show(CommandCall& call, int size) { call.Arg(size); }
};

bool FilterBranch(CommandLineReader& reader, CommandCall& call)
{
    const int on = reader.ReadFlag();
    int maximum = -1;
    PZString second;
    // A maximum that is no number reads 0; a number, also "nan" or "inf", must be a count.
    if (on >= 0 && reader.ReadWord(second, false))
    {
        const PZString word = second.ToTrimmed();
        char* end = nullptr;
        std::strtod(~word, &end);
        const bool number = !word.IsEmpty() && end && *end == '\0';
        maximum = 0;
        if (number && !reader.WordAsInt(word, 2, maximum, 0, INT_MAX))
            return false;
    }
    call.method = "DisplayCommands::LabelFilter";
    if (on >= 0)
        call.Arg(on != 0);
    if (maximum >= 0)
        call.Arg(maximum);
    call.run = [on, maximum](CommandSession& session) { return session.display.labels.LabelFilter(on, maximum); };
    return true;
}

bool CoordSystBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString text = reader.Text().ToUpper();
    const bool x = text.Find('X') >= 0, y = text.Find('Y') >= 0, z = text.Find('Z') >= 0;
    const bool on = text.Find(PZString("OFF")) < 0;
    call.method = "DisplayCommands::DisplaySettingsCoordSyst";
    for (bool value : {x, y, z, on})
        call.Arg(value);
    call.run = [=](CommandSession& session) { return session.display.labels.DisplaySettingsCoordSyst(x, y, z, on); };
    return true;
}

bool ScanIndexFormatBranch(CommandLineReader& reader, CommandCall& call)
{
    PZParamParser& words = reader.Parser().Words();
    words.SetStripQuotes(true);
    uint8_t flags[3] = {1, 1, 1};
    PZString prefixes[4];
    int style = 0;
    // Each parameter present replaces its starting value, in the method's order.
    auto readFlag = [&words](uint8_t& flag) {
        PZbyte value = 0;
        if (words.GetNextParam(value, false))
            flag = static_cast<uint8_t>(value);
    };
    auto readText = [&words](PZString& text) {
        PZString value;
        if (words.GetNextParam(value, false, PZ_PARAM_TEXT_QUOTED))
            text = FromJournalText(value);   // the journal's form of the free text
    };
    readFlag(flags[0]);
    readText(prefixes[0]);
    readFlag(flags[1]);
    readText(prefixes[1]);
    PZString letter;
    if (words.GetNextParam(letter, false))
    {
        letter = letter.ToTrimmed().ToLower();
        const char first = letter.IsEmpty() ? 'a' : (~letter)[0];
        style = first == 'p' ? 1 : first == 'n' ? 2 : 0;
    }
    readText(prefixes[2]);
    readFlag(flags[2]);
    readText(prefixes[3]);
    call.method = "DisplayCommands::LabelScanIndexFormat";
    call.Arg(int(flags[0]));
    call.Arg(prefixes[0]);
    call.Arg(int(flags[1]));
    call.Arg(prefixes[1]);
    call.Arg(style);
    call.Arg(prefixes[2]);
    call.Arg(int(flags[2]));
    call.Arg(prefixes[3]);
    call.run = [=](CommandSession& session) {
        return session.display.labels.LabelScanIndexFormat(flags[0], prefixes[0], flags[1], prefixes[1], style,
                                                           prefixes[2], flags[2], prefixes[3]);
    };
    return true;
}

}  // namespace

void RegisterLabelCommandBranches()
{
    using L = LabelCommands;
    InstallCommandBranch(CMD_LABEL_NODES, MemberBranch<"DisplayCommands::LabelNodes", &L::LabelNodes, param::Flag>);
    InstallCommandBranch(CMD_LABEL_ELEMENTS,
                         MemberBranch<"DisplayCommands::LabelElements", &L::LabelElements, param::Flag>);
    InstallCommandBranch(CMD_LABEL_MATERIALS,
                         MemberBranch<"DisplayCommands::LabelMaterials", &L::LabelMaterials, param::Flag>);
    InstallCommandBranch(CMD_LABEL_BACKGROUNDBOX,
                         MemberBranch<"DisplayCommands::LabelBackgroundBox", &L::LabelBackgroundBox, param::Flag>);
    InstallCommandBranch(CMD_LABEL_FILTER, FilterBranch);
    InstallCommandBranch(CMD_LABEL_COORDSYST, CoordSystBranch);
    InstallCommandBranch(CMD_DISPLAYSETTINGS_COORDSYST, CoordSystBranch);
    InstallCommandBranch(CMD_LABEL_MARKERSIZE,
                         MemberBranch<"DisplayCommands::LabelMarkerSize", &L::LabelMarkerSize, MarkerSize>);
    InstallCommandBranch(CMD_LABEL_SCANINDEXFORMAT, ScanIndexFormatBranch);
    InstallCommandBranch(
        CMD_LABEL_RESANDSCANINDEX,
        MemberBranch<"DisplayCommands::LabelResAndScanIndex", &L::LabelResAndScanIndex, param::LowerWord>);
}
