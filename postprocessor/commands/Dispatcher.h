// The dispatcher of the command language: one line in, one result out. A line is trimmed; blank
// lines and comments ("#", "!", "%") do nothing (a comment typed while no command runs is copied
// to the journal); otherwise the first two words, then the first word alone, are matched against
// the command table, the parameter text is cut off the line, and the command's branch reads its
// parameters into a call record, which the dispatcher then runs. Results: 0 nothing to do,
// refused as obsolete or not in this version, or the method succeeded; 1 a parameter the command
// needs could not be read, or the method failed; 3 no command, an ambiguous one, or one without
// a branch. Message texts are never formats: a "%" typed in a word is shown as typed.
//
// Branches live in a table indexed by identifier; each command group registers its own. Parsing
// runs no command, so tests and fuzzing can parse any line without running anything.
#pragma once

#include "postprocessor/commands/PZYarroParamParser.h"
#include "API/core/PZOString.h"

#include <functional>
#include <string>
#include <vector>

class CommandSession;
class PZIntArray;
struct CommandTableEntry;

// The method a line calls, with its arguments as texts (for tests and traces) and the call.
struct CommandCall
{
    std::string method;
    std::vector<std::string> args;
    std::function<int(CommandSession&)> run;

    void Arg(const PZString& value) { args.emplace_back(~value); }
    void Arg(const char* value) { args.emplace_back(value); }
    void Arg(int value) { args.push_back(std::to_string(value)); }
    void Arg(float value);
    void Arg(bool value) { args.emplace_back(value ? "true" : "false"); }
};

// Reads one line's parameters by the conventions the commands share.
class CommandLineReader
{
public:
    CommandLineReader(const PZString& parameters, const CommandTableEntry* entry);

    PZYarroParamParser& Parser() { return m_parser; }
    const CommandTableEntry* Entry() const { return m_entry; }
    const PZString& Text() const { return m_text; }

    // Switch: "ON" 1, "OFF" 0, any other word or none -1 (toggle).
    int ReadSwitch();
    // Flag: none -1 (toggle), the off word 0, any other word 1.
    int ReadFlag(const char* offWord = "OFF");
    // Two optional integers without range check; missing or not a number gives 0.
    void ReadPartRange(int& first, int& last);
    // Required numbers: false when missing, not a (finite) number, beyond the int range or
    // outside min..max (no range when min is INT_MAX, or above 2.99e38 for reals).
    bool ReadRequiredInt(int& value, int min = INT_MAX, int max = INT_MAX);
    // A word the branch read itself (it decides only after reading on what a word is), as
    // ReadRequiredInt reads a number: false, with the word refused as parameter wordNumber
    // (counted from 1), when it is no whole number within the int range and min..max.
    bool WordAsInt(const PZString& word, int wordNumber, int& value, int min = INT_MAX, int max = INT_MAX);
    // The same for the word that ReadWord or ReadKeyword returned last, refused at its place.
    bool LastWordAsInt(const PZString& word, int& value, int min = INT_MAX, int max = INT_MAX);
    // The word that ReadWord returned last taken as a real as it stands (a word that is no number
    // gives 0), or as a whole number from its leading digits (no digits give 0): false, with the
    // word refused at its place, when it holds a number the type cannot hold ("nan", "inf",
    // 1e400; a whole number beyond the int range), which would otherwise pass as another value.
    bool LastWordAsFloat(const PZString& word, float& value);
    bool LastWordAsLeadingInt(const PZString& word, int& value);
    bool ReadRequiredFloat(float& value, float min = 3.4028235e38f, float max = 3.4028235e38f);
    // A required finite number above bound (open below: a step of 0 or less).
    bool ReadRequiredFloatAbove(float& value, float bound);
    bool ReadRequiredVector(PZVector& value);
    bool ReadRequiredColor(PZColorByte& value);
    // Optional numbers: true and the value when one was read; false when missing, not a number,
    // or a number the type cannot hold (beyond the int range, or not finite), which last
    // OptionalRefused tells apart: such a word is refused, never read as the default.
    bool ReadOptionalInt(int& value);
    bool ReadOptionalFloat(float& value);
    bool OptionalRefused() const { return m_optionalRefused; }
    // The next word, trimmed and upper-cased ("" when none).
    PZString ReadKeyword();
    // The next word as typed ("" when none); required: false when missing.
    bool ReadWord(PZString& word, bool required);
    // One required word read as an identifier list ("1-3,7"): false when missing or refused.
    bool ReadIdList(PZIntArray& ids);
    // A file name: one word where a double-quoted string counts as one, the quotes removed.
    bool ReadFileName(PZString& name, bool required);
    // A set name: one word where a double-quoted string counts as one, quotes removed, trimmed.
    bool ReadSetName(PZString& name, bool required);
    // A model name: one word where a double-quoted string counts as one (a name with blanks, as
    // the journal writes it), quotes removed.
    bool ReadModelName(PZString& name, bool required);

    // Why the line is refused, for the message the dispatcher shows when the branch fails the
    // line: the failing reads above record the word (by its number) and what they expected;
    // a branch that refuses a word it read itself names what it expected with RefuseWord.
    // The latest record counts. Both return false, so a branch can end with them.
    bool Refuse(const PZString& why);
    bool RefuseWord(const char* expected);
    const PZString& Refusal() const { return m_refusal; }

private:
    bool CheckInt(int position, bool read, int& value);
    // Records "parameter N "word": expected ..." for the word at the text position, or
    // "parameter N missing: expected ..." when there is none; returns false.
    bool Expected(int position, const PZString& expected, int words = 1);
    PZString m_refusal;
    bool m_optionalRefused = false;
    int m_lastWordPosition = 0;
    PZString m_text;
    const CommandTableEntry* m_entry;
    PZYarroParamParser m_parser;
};

// Reads a line's parameters into the call; false fails the line (result 1).
using CommandBranch = bool (*)(CommandLineReader& reader, CommandCall& call);

// Replaces the branch of an identifier (null: none); returns the one before.
CommandBranch SetCommandBranch(int id, CommandBranch branch);
// The same, for the groups' own registration functions, which the dispatcher calls once before
// the first line.
void InstallCommandBranch(int id, CommandBranch branch);
CommandBranch GetCommandBranch(int id);

// What parsing a line gives.
struct ParsedCommandLine
{
    enum class Kind { Nothing, Comment, Answered, Failed, Call };
    Kind kind = Kind::Nothing;
    int result = 0;                   // the line's result unless kind is Call
    int id = 0;                       // the matched command
    PZString parameters;              // the parameter text
    CommandCall call;
};

// Parses the line (messages of the lookup shown, nothing run, the journal untouched).
void ParseCommandLine(CommandSession& session, const PZString& line, ParsedCommandLine& parsed);

// The text with every ill-formed UTF-8 sequence shown as U+FFFD.
PZString ShowableText(const PZString& text);
