#include "postprocessor/commands/Dispatcher.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/IdRangeLists.h"
#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AnimationCommandsSaving.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/DisplayCommands.h"
#include "postprocessor/commands/GraphCommands.h"
#include "postprocessor/commands/ModelCommands.h"
#include "postprocessor/commands/ResultCommands.h"
#include "postprocessor/commands/SectionCommands.h"
#include "postprocessor/commands/SetCommands.h"
#include "API/core/PZOArray.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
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

// A refused line says which word was wrong and what the command takes.
void ShowRefusal(const CommandTableEntry& entry, const CommandLineReader& reader)
{
    PZString message(entry.token);
    message += ": ";
    if (!reader.Refusal().IsEmpty())
        message += reader.Refusal();
    else if (reader.Text().IsBlank())
        message += "parameters missing";
    else
        message += PZString("the parameters \"") + reader.Text().ToTrimmed() + "\" are not accepted";
    message += PZString(". Usage: ") + entry.token;
    if (entry.parameters[0] != '\0')
        message += PZString(" ") + entry.parameters;
    ShowErrorMessage(ShowableText(message));
}

// For "result selct": the first word names a group of two-word commands and the second word
// none of them, which is the word to name rather than calling the group ambiguous.
bool IsUnknownSecondWord(PZYarroCommandTable& table, const PZString& first)
{
    const PZString group = first.ToLower() + " ";
    return table.MatchCommandToken(~group, true, false) != -1;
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

bool CommandLineReader::Refuse(const PZString& why)
{
    m_refusal = why;
    return false;
}

bool CommandLineReader::RefuseWord(const char* expected) { return Expected(m_lastWordPosition, PZString(expected)); }

bool CommandLineReader::Expected(int position, const PZString& expected, int words)
{
    // Words are separated by single blanks: the word's number is one more than the blanks before
    // it, less those inside double quotes (a quoted name with blanks is one word).
    const char* text = ~m_text;
    const int length = m_text.GetLength();
    position = std::clamp(position, 0, length);
    int number = 1;
    bool quoted = false;
    for (int i = 0; i < position; ++i)
    {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ' ' && !quoted)
            ++number;
    }
    // At the end of a text whose last word was read, the missing word is the one after it.
    if (position == length && length > 0 && text[length - 1] != ' ')
        ++number;
    int end = position;
    for (int w = 0; w < words; ++w)
    {
        if (w > 0 && end < length)
            ++end;   // the blank between two words of the group
        while (end < length && text[end] != ' ')
            ++end;
    }
    PZString word;
    word.Assign(text + position, end - position);
    word.RemoveChar('"');
    word.Trim();
    PZString why = words > 1 ? PZString::FromFormat("parameters %d to %d ", number, number + words - 1)
                             : PZString::FromFormat("parameter %d ", number);
    if (word.IsEmpty())
        why += "missing";
    else
        why += PZString("\"") + word + "\"";
    why += ": expected ";
    why += expected;
    return Refuse(why);
}

namespace {

PZString IntExpectation(int min, int max)
{
    if (min == INT_MAX)
        return PZString("a whole number");
    return PZString::FromFormat("a whole number from %d to %d", min, max);
}

PZString FloatExpectation(float min, float max)
{
    if (min > 2.99e38f)
        return PZString("a number");
    return PZString::FromFormat("a number from %g to %g", double(min), double(max));
}

}  // namespace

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
    m_lastWordPosition = m_parser.GetTokenPosition();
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
        return Expected(position, IntExpectation(min, max));
    value = number;
    return true;
}

namespace
{

// One word as a whole number within the int range and min..max (no range when min is INT_MAX).
bool ParseInt(const PZString& word, int& value, int min, int max)
{
    PZParamParser parser(word.ToTrimmed());
    parser.SetReportErrors(false);
    int number = 0;
    bool read = parser.GetNextParam(number, PZ_PARAM_REQUIRED, min, max);
    // The parser saturates at the int range: a word beyond it is no int.
    if (read && (number == INT_MAX || number == INT_MIN))
    {
        const double exact = std::trunc(std::strtod(~word.ToTrimmed(), nullptr));
        read = exact <= double(INT_MAX) && exact >= double(INT_MIN);
    }
    if (read)
        value = number;
    return read;
}

}  // namespace

bool CommandLineReader::WordAsInt(const PZString& word, int wordNumber, int& value, int min, int max)
{
    if (ParseInt(word, value, min, max))
        return true;
    return Refuse(PZString::FromFormat("parameter %d \"", wordNumber) + word.ToTrimmed() + "\": expected " +
                  IntExpectation(min, max));
}

bool CommandLineReader::LastWordAsInt(const PZString& word, int& value, int min, int max)
{
    if (ParseInt(word, value, min, max))
        return true;
    return Expected(m_lastWordPosition, IntExpectation(min, max));
}

bool CommandLineReader::LastWordAsFloat(const PZString& word, float& value)
{
    const double number = word.ToTrimmed().ToDouble();
    if (!std::isfinite(number) || std::fabs(number) > double(FLT_MAX))
        return RefuseWord("a finite number");
    value = static_cast<float>(number);
    return true;
}

bool CommandLineReader::LastWordAsLeadingInt(const PZString& word, int& value)
{
    const PZString trimmed = word.ToTrimmed();
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(~trimmed, &end, 10);
    if (end == ~trimmed)
    {
        value = 0;
        return true;
    }
    if (errno == ERANGE || number > INT_MAX || number < INT_MIN)
        return RefuseWord("a whole number");
    value = static_cast<int>(number);
    return true;
}

bool CommandLineReader::ReadRequiredFloat(float& value, float min, float max)
{
    const int position = m_parser.GetTokenPosition();
    float number = 0;
    if (!m_parser.Words().GetNextParam(number, PZ_PARAM_REQUIRED, min, max) || !std::isfinite(number))
        return Expected(position, FloatExpectation(min, max));
    value = number;
    return true;
}

bool CommandLineReader::ReadRequiredFloatAbove(float& value, float bound)
{
    const int position = m_parser.GetTokenPosition();
    float number = 0;
    if (!m_parser.Words().GetNextParam(number, PZ_PARAM_REQUIRED) || !std::isfinite(number) || !(number > bound))
        return Expected(position, PZString::FromFormat("a number above %g", double(bound)));
    value = number;
    return true;
}

bool CommandLineReader::ReadRequiredVector(PZVector& value)
{
    const int position = m_parser.GetTokenPosition();
    PZVector vector;
    if (!m_parser.Words().GetNextParam(vector, true) || !std::isfinite(vector.x) || !std::isfinite(vector.y) ||
        !std::isfinite(vector.z))
        return Expected(position, PZString("three numbers (x y z)"), 3);
    value = vector;
    return true;
}

bool CommandLineReader::ReadRequiredColor(PZColorByte& value)
{
    const int position = m_parser.GetTokenPosition();
    if (!m_parser.Words().GetNextParam(value, true))
        return Expected(position, PZString("three whole numbers from 0 to 255 (red green blue)"), 3);
    return true;
}

bool CommandLineReader::ReadOptionalInt(int& value)
{
    m_optionalRefused = false;
    const int position = m_parser.GetTokenPosition();
    int number = 0;
    const bool read = m_parser.Words().GetNextParam(number, PZ_PARAM_OPTIONAL);
    if (!CheckInt(position, read, number))
    {
        // A number beyond the int range is a number still, not a word that leaves the default:
        // taken as missing it would set what the user did not ask for ("loop forever").
        m_optionalRefused = read;
        Expected(position, IntExpectation(INT_MAX, INT_MAX));
        return false;
    }
    value = number;
    return true;
}

bool CommandLineReader::ReadOptionalFloat(float& value)
{
    m_optionalRefused = false;
    const int position = m_parser.GetTokenPosition();
    float number = 0;
    const bool read = m_parser.Words().GetNextParam(number, PZ_PARAM_OPTIONAL);
    if (!read || !std::isfinite(number))
    {
        // A number beyond the float range (1e400) is refused rather than read as missing.
        m_optionalRefused = read;
        Expected(position, FloatExpectation(3.4028235e38f, 3.4028235e38f));
        return false;
    }
    value = number;
    return true;
}

PZString CommandLineReader::ReadKeyword()
{
    m_lastWordPosition = m_parser.GetTokenPosition();
    PZString word;
    if (!m_parser.Words().GetNextParam(word, false, PZ_PARAM_TEXT_WORD))
        return PZString("");
    word.Trim();
    word.MakeUpper();
    return word;
}

bool CommandLineReader::ReadWord(PZString& word, bool required)
{
    m_lastWordPosition = m_parser.GetTokenPosition();
    PZString value;
    if (!m_parser.Words().GetNextParam(value, required, PZ_PARAM_TEXT_WORD) || (required && value.IsEmpty()))
    {
        word = "";
        if (required)
            Expected(m_lastWordPosition, PZString("a word"));
        return false;
    }
    word = value;
    return true;
}

bool CommandLineReader::ReadIdList(PZIntArray& ids)
{
    PZString word;
    if (!ReadWord(word, true) || !ParseIdRangeList(word, ids))
        return RefuseWord("a list of identifiers such as 1-3,7");
    return true;
}

bool CommandLineReader::ReadFileName(PZString& name, bool required)
{
    m_lastWordPosition = m_parser.GetTokenPosition();
    PZString word;
    if (!m_parser.Words().GetNextParam(word, required, PZ_PARAM_TEXT_QUOTED) || (required && word.IsBlank()))
        return required ? RefuseWord("a file name") : false;
    if (word.GetLength() >= 2 && (~word)[0] == '"' && (~word)[word.GetLength() - 1] == '"')
        word = word.Mid(1, word.GetLength() - 2);
    name = word;
    return true;
}

bool CommandLineReader::ReadModelName(PZString& name, bool required)
{
    m_lastWordPosition = m_parser.GetTokenPosition();
    PZString word;
    if (!m_parser.Words().GetNextParam(word, required, PZ_PARAM_TEXT_QUOTED) || (required && word.IsBlank()))
    {
        name = "";
        return required ? RefuseWord("a model name") : false;
    }
    if (word.GetLength() >= 2 && (~word)[0] == '"' && (~word)[word.GetLength() - 1] == '"')
        word = word.Mid(1, word.GetLength() - 2);
    name = word;
    return true;
}

bool CommandLineReader::ReadSetName(PZString& name, bool required)
{
    m_lastWordPosition = m_parser.GetTokenPosition();
    PZString word;
    if (!m_parser.Words().GetNextParam(word, required, PZ_PARAM_TEXT_QUOTED) || (required && word.IsBlank()))
        return required ? RefuseWord("a set name") : false;
    word.Replace('"', ' ');
    word.Trim();
    // A pair of double quotes is an empty name, which names no set.
    if (required && word.IsEmpty())
        return RefuseWord("a set name");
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
    const bool secondUnknown = !second.IsEmpty() && index == -1;
    if (index == -1)
        index = table.MatchCommandToken(~first.ToLower(), true, false);
    parsed.kind = ParsedCommandLine::Kind::Answered;
    if (index == -2 && secondUnknown && IsUnknownSecondWord(table, first))
    {
        ShowErrorMessage(ShowableText(PZString("Unrecognized command: ") + first + " " + second + " (\"" + second +
                                      "\" is no \"" + first.ToLower() + "\" command)"));
        parsed.result = 3;
        return;
    }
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
        // A missing quoted parameter has been shown by the quoted reader, with the synopsis.
        if (reader.Parser().GetErrorText().IsEmpty())
            ShowRefusal(entry, reader);
        parsed.kind = ParsedCommandLine::Kind::Failed;
        parsed.result = 1;
        return;
    }
    parsed.kind = ParsedCommandLine::Kind::Call;
}
