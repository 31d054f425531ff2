#include "commands/PZODispatcher.h"

#include "access/ApplicationServices.h"
#include "access/IdRangeLists.h"
#include "commands/PZOAnimationCommands.h"
#include "commands/PZOAnimationSaving.h"
#include "commands/PZOCommandSession.h"
#include "commands/PZOCommandTable.h"
#include "commands/PZOFileCommands.h"
#include "commands/PZODisplayCommands.h"
#include "commands/PZOGraphCommands.h"
#include "commands/PZOModelCommands.h"
#include "commands/PZOResultCommands.h"
#include "commands/PZOSectionCommands.h"
#include "commands/PZOSetCommands.h"
#include "core/PZOArray.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

CommandBranch g_branches[kCommandCount + 1] = {};
std::once_flag g_builtIn;

void InstallBuiltInBranches()
{
    RegisterFileCommandBranches();
    RegisterImageOutputBranches();
    RegisterDisplayStyleCommandBranches();
    RegisterDisplaySettingsCommandBranches();
    RegisterDisplayInfoCommandBranches();
    RegisterLabelCommandBranches();
    RegisterViewportCopyBranches();
    RegisterEyeCommandBranches();
    RegisterModelCommandBranches();
    RegisterResultCommandBranches();
    RegisterResultDisplayCommandBranches();
    RegisterUserCaseCommandBranches();
    RegisterSectionCommandBranches();
    RegisterSetCommandBranches();
    RegisterGraphCommandBranches();
    RegisterAnimationCommandBranches();
    RegisterAnimationSavingBranches();
    RegisterReportCommandBranches();
}

bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == ','; }

// The next word from position: blanks and tabs before it skipped, ended by a blank, tab or comma.
PZString NextWord(const char* text, int length, int& position)
{
    while (position < length && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    const int start = position;
    while (position < length && !IsWordEnd(text[position]))
        ++position;
    PZString word;
    word.Assign(text + start, position - start);
    if (position < length)
        ++position;   // past the ending character
    return word;
}

// The text after the first blank ("" when there is none).
PZString AfterFirstBlank(const PZString& text)
{
    const int blank = text.Find(' ');
    return blank < 0 ? PZString("") : text.Mid(blank + 1);
}

void ShowJoined(const char* before, const PZString& word, const char* after = "")
{
    PZString message(before);
    message += ShowableText(word);
    message += after;
    ShowErrorMessage(message);
}

}  // namespace

void CommandCall::Arg(float value) { args.emplace_back(~PZString::FromFormat("%g", static_cast<double>(value))); }

PZString ShowableText(const PZString& text)
{
    const char* bytes = ~text;
    const size_t length = static_cast<size_t>(text.GetLength());
    bool clean = true;
    for (size_t i = 0; i < length && clean; ++i)
        clean = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (clean)
        return text;
    PZString out;
    size_t index = 0;
    while (index < length)
    {
        const size_t start = index;
        const char32_t code = PZDecodeUTF8(bytes, length, index);
        if (code == 0xFFFD && !(index - start == 3 && static_cast<unsigned char>(bytes[start]) == 0xEF))
            out += "\xEF\xBF\xBD";
        else
        {
            PZString piece;
            piece.Assign(bytes + start, static_cast<int>(index - start));
            out += piece;
        }
    }
    return out;
}

CommandBranch SetCommandBranch(int id, CommandBranch branch)
{
    std::call_once(g_builtIn, InstallBuiltInBranches);
    if (id < 1 || id > kCommandCount)
        return nullptr;
    CommandBranch previous = g_branches[id];
    g_branches[id] = branch;
    return previous;
}

void InstallCommandBranch(int id, CommandBranch branch)
{
    if (id >= 1 && id <= kCommandCount)
        g_branches[id] = branch;
}

CommandBranch GetCommandBranch(int id)
{
    std::call_once(g_builtIn, InstallBuiltInBranches);
    return (id >= 1 && id <= kCommandCount) ? g_branches[id] : nullptr;
}

// --- reader ---

CommandLineReader::CommandLineReader(const PZString& parameters, const CommandTableEntry* entry)
    : m_text(parameters), m_entry(entry), m_parser(parameters)
{
    m_parser.SetCommandEntry(entry);
    // A failed word read is recorded, not shown: the line fails without a message of its own.
    m_parser.SetReportErrors(false);
}

int CommandLineReader::ReadSwitch()
{
    const PZString word = ReadKeyword();
    if (word == "ON")
        return 1;
    if (word == "OFF")
        return 0;
    return -1;
}

int CommandLineReader::ReadFlag(const char* offWord)
{
    PZString word;
    if (!m_parser.Words().GetNextParam(word, false, PZ_PARAM_TEXT_WORD))
        return -1;
    word.Trim();
    word.MakeUpper();
    return word == offWord ? 0 : 1;
}

void CommandLineReader::ReadPartRange(int& first, int& last)
{
    first = last = 0;
    if (!ReadOptionalInt(first))
        first = 0;
    if (!ReadOptionalInt(last))
        last = 0;
}

// The base parser saturates integers beyond the int range; such a word is refused here.
bool CommandLineReader::CheckInt(int position, bool read, int& value)
{
    if (!read || (value != INT_MAX && value != INT_MIN))
        return read;
    PZString again(m_parser);
    again.SetTokenPosition(position);
    PZString word = again.GetNextToken(m_parser.GetSeparator());
    const double number = std::strtod(~word.ToTrimmed(), nullptr);
    return std::trunc(number) <= double(INT_MAX) && std::trunc(number) >= double(INT_MIN);
}

bool CommandLineReader::ReadRequiredInt(int& value, int min, int max)
{
    const int position = m_parser.GetTokenPosition();
    int number = 0;
    if (!CheckInt(position, m_parser.Words().GetNextParam(number, PZ_PARAM_REQUIRED, min, max), number))
        return false;
    value = number;
    return true;
}

bool CommandLineReader::ReadRequiredFloat(float& value, float min, float max)
{
    float number = 0;
    if (!m_parser.Words().GetNextParam(number, PZ_PARAM_REQUIRED, min, max) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool CommandLineReader::ReadRequiredVector(PZVector& value)
{
    PZVector vector;
    if (!m_parser.Words().GetNextParam(vector, true))
        return false;
    if (!std::isfinite(vector.x) || !std::isfinite(vector.y) || !std::isfinite(vector.z))
        return false;
    value = vector;
    return true;
}

bool CommandLineReader::ReadRequiredColor(PZColorByte& value) { return m_parser.Words().GetNextParam(value, true); }

bool CommandLineReader::ReadOptionalInt(int& value)
{
    const int position = m_parser.GetTokenPosition();
    int number = 0;
    if (!CheckInt(position, m_parser.Words().GetNextParam(number, PZ_PARAM_OPTIONAL), number))
        return false;
    value = number;
    return true;
}

bool CommandLineReader::ReadOptionalFloat(float& value)
{
    float number = 0;
    if (!m_parser.Words().GetNextParam(number, PZ_PARAM_OPTIONAL) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

PZString CommandLineReader::ReadKeyword()
{
    PZString word;
    if (!m_parser.Words().GetNextParam(word, false, PZ_PARAM_TEXT_WORD))
        return PZString("");
    word.Trim();
    word.MakeUpper();
    return word;
}

bool CommandLineReader::ReadWord(PZString& word, bool required)
{
    PZString value;
    if (!m_parser.Words().GetNextParam(value, required, PZ_PARAM_TEXT_WORD) || (required && value.IsEmpty()))
    {
        word = "";
        return false;
    }
    word = value;
    return true;
}

bool CommandLineReader::ReadIdList(PZIntArray& ids)
{
    PZString word;
    if (!ReadWord(word, true))
        return false;
    return ParseIdRangeList(word, ids);
}

bool CommandLineReader::ReadSetName(PZString& name, bool required)
{
    PZString word;
    if (!m_parser.Words().GetNextParam(word, required, PZ_PARAM_TEXT_QUOTED) || (required && word.IsBlank()))
        return false;
    word.Replace('"', ' ');
    word.Trim();
    name = word;
    return true;
}

// --- line handling ---

void ParseCommandLine(CommandSession& session, const PZString& rawLine, ParsedCommandLine& parsed)
{
    parsed = ParsedCommandLine();
    PZString line = rawLine;
    line.Trim();
    if (line.IsEmpty())
        return;
    const char head = (~line)[0];
    if (head == '#' || head == '!' || head == '%')
    {
        parsed.kind = ParsedCommandLine::Kind::Comment;
        return;
    }

    const char* text = ~line;
    const int length = line.GetLength();
    int position = 0;
    const PZString first = NextWord(text, length, position);
    const PZString second = NextWord(text, length, position);

    PZYarroCommandTable& table = *session.GetCommandTable();
    int index = -1;
    bool twoWords = false;
    if (!second.IsEmpty())
    {
        PZString both(first);
        both += " ";
        both += second;
        both.MakeLower();
        index = table.MatchCommandToken(~both, true, false);
        twoWords = index >= 0;
    }
    if (index == -1)
        index = table.MatchCommandToken(~first.ToLower(), true, false);
    parsed.kind = ParsedCommandLine::Kind::Answered;
    if (index == -1 || index == -2)
    {
        ShowJoined(index == -1 ? "Unrecognized command: " : "Ambiguous command: ", first);
        parsed.result = 3;
        return;
    }
    const CommandTableEntry& entry = PZYarroCommandTable::GetEntry(index);
    parsed.id = entry.id;
    if (!table.IsLastMatchAvailable())
    {
        if (entry.flags & CMDFLAG_OBSOLETE)
        {
            ShowErrorMessage("Command is obsolete and not longer in use!");
            return;
        }
        if (entry.flags & CMDFLAG_UNIX_ONLY)
        {
            ShowErrorMessage("Command not available in WINDOWS version!");
            return;
        }
    }

    PZString parameters = AfterFirstBlank(line);
    if (twoWords && !entry.keepSecondWord)
        parameters = AfterFirstBlank(parameters);
    parsed.parameters = parameters;

    if (entry.id == 13)   // "api": the parameter text is not looked at
    {
        ShowErrorMessage("Command is obsolete and not longer in use!");
        return;
    }
    const CommandBranch branch = GetCommandBranch(entry.id);
    if (!branch)
    {
        ShowJoined("", first, " : Command is not available");
        parsed.result = 3;
        return;
    }
    CommandLineReader reader(parameters, &entry);
    if (!branch(reader, parsed.call))
    {
        parsed.kind = ParsedCommandLine::Kind::Failed;
        parsed.result = 1;
        return;
    }
    parsed.kind = ParsedCommandLine::Kind::Call;
}

int CommandSession::ExecuteCommandLine(PZString line)
{
    ParsedCommandLine parsed;
    ParseCommandLine(*this, line, parsed);
    switch (parsed.kind)
    {
    case ParsedCommandLine::Kind::Comment:
        if (m_nestingLevel == 0)
            WriteJournalComment(line.ToTrimmed());
        return 0;
    case ParsedCommandLine::Kind::Call:
        return parsed.call.run ? parsed.call.run(*this) : 0;
    default:
        return parsed.result;
    }
}
