// Branches bound from a table rather than written out: most commands read a few parameters by
// the conventions CommandLineReader holds and call one member of their group with them.
//
//   InstallCommandBranch(CMD_DISPLAY_LABELLIFT,
//       MemberBranch<"DisplayCommands::DisplayLabelLift", &DisplayStyleCommands::DisplayLabelLift,
//                    param::RequiredFloat>);
//
// reads the parameters kind by kind, in order; the first kind that cannot read its value fails
// the line with the reader's refusal, so the messages for a missing word or a bad value are the
// reader's own. The call record is named by the text and shows each value as the kind shows it;
// running it calls the member on the session's group with each value as the kind passes it.
//
// A kind is a type with a Value, `static bool Read(CommandLineReader&, Value&)` and
// `static void Show(CommandCall&, const Value&)`; with `static auto Pass(const Value&)` it hands
// the member another form of the value (a pointer, null when none was given). The kinds here
// follow the reader's conventions; one with a rule of its own (a section's identifier, a marker
// size) lives in the file of the group that reads it.
#pragma once

#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/PZYarroCommandTable.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// A text as a template argument: the method's name, a keyword.
template <std::size_t N> struct BranchText
{
    constexpr BranchText(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// The session's member that is the group of the class.
template <class Group> Group& SessionGroup(CommandSession& session)
{
    if constexpr (std::is_same_v<Group, FileCommands>)
        return session.file;
    else if constexpr (std::is_same_v<Group, ModelCommands>)
        return session.model;
    else if constexpr (std::is_same_v<Group, ResultCommands>)
        return session.result;
    else if constexpr (std::is_same_v<Group, SectionCommands>)
        return session.section;
    else if constexpr (std::is_same_v<Group, GraphCommands>)
        return session.graph;
    else if constexpr (std::is_same_v<Group, AnimationCommands>)
        return session.animation;
    else if constexpr (std::is_same_v<Group, SetCommands>)
        return session.set;
    else if constexpr (std::is_same_v<Group, ReportCommands>)
        return session.report;
    else if constexpr (std::is_same_v<Group, DisplayStyleCommands>)
        return session.display.style;
    else if constexpr (std::is_same_v<Group, DisplaySettingsCommands>)
        return session.display.settings;
    else if constexpr (std::is_same_v<Group, DisplayInfoCommands>)
        return session.display.info;
    else if constexpr (std::is_same_v<Group, LabelCommands>)
        return session.display.labels;
    else if constexpr (std::is_same_v<Group, ViewportCopyCommands>)
        return session.display.viewportCopy;
    else
    {
        static_assert(std::is_same_v<Group, CameraCommands>, "a command group of the session");
        return session.display.camera;
    }
}

namespace param
{

// A whole number; missing or no number gives Missing; a number beyond the int range fails the
// line with the reader's refusal.
template <int Missing> struct OptionalInt
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& value)
    {
        if (!reader.ReadOptionalInt(value))
            value = Missing;
        return !reader.OptionalRefused();
    }
    static void Show(CommandCall& call, int value) { call.Arg(value); }
};

// A whole number within Min..Max (no range when Min is INT_MAX).
template <int Min = INT_MAX, int Max = INT_MAX> struct RequiredInt
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& value) { return reader.ReadRequiredInt(value, Min, Max); }
    static void Show(CommandCall& call, int value) { call.Arg(value); }
};

// A number; missing or no number gives Missing (a whole number: clang takes no float template
// arguments yet); a number beyond the float range fails the line.
template <int Missing> struct OptionalFloat
{
    using Value = float;
    static bool Read(CommandLineReader& reader, float& value)
    {
        if (!reader.ReadOptionalFloat(value))
            value = static_cast<float>(Missing);
        return !reader.OptionalRefused();
    }
    static void Show(CommandCall& call, float value) { call.Arg(value); }
};

// A finite number.
struct RequiredFloat
{
    using Value = float;
    static bool Read(CommandLineReader& reader, float& value) { return reader.ReadRequiredFloat(value); }
    static void Show(CommandCall& call, float value) { call.Arg(value); }
};

// The value, or the text that stands for none.
template <class T> void ShowOrAbsent(CommandCall& call, const std::optional<T>& value, const char* absent)
{
    if (value)
        call.Arg(*value);
    else
        call.Arg(absent);
}

// A number (float) or whole number (int), or none (shown "none"), for a member that keeps its
// own default.
template <class Number> struct Maybe
{
    using Value = std::optional<Number>;
    static bool Read(CommandLineReader& reader, Value& value)
    {
        Number number = 0;
        bool read = false;
        if constexpr (std::is_same_v<Number, float>)
            read = reader.ReadOptionalFloat(number);
        else
            read = reader.ReadOptionalInt(number);
        value = read ? Value(number) : std::nullopt;
        return !reader.OptionalRefused();
    }
    static void Show(CommandCall& call, const Value& value) { ShowOrAbsent(call, value, "none"); }
};
using MaybeFloat = Maybe<float>;
using MaybeInt = Maybe<int>;

// What a word kind does when the word is missing: passes over it, records it as missing while
// the line goes on, or refuses the line.
enum class MissingWord
{
    kPassed,
    kNoted,
    kRefused
};

// A word taken as a real as it stands: one that is no number, or a missing one passed over or
// noted, gives 0.
template <MissingWord Missing> struct RealWord
{
    using Value = float;
    static bool Read(CommandLineReader& reader, float& value)
    {
        PZString word;
        if (!reader.ReadWord(word, Missing != MissingWord::kPassed) && Missing == MissingWord::kRefused)
            return false;
        // A word read as no number gives 0, but "nan", "inf" or a number beyond the float range
        // (1e400) would make every scaled position or size undefined: refused.
        return reader.LastWordAsFloat(word, value);
    }
    static void Show(CommandCall& call, float value) { call.Arg(value); }
};

// Whether the next word holds "auto" in any case ("auto", "AUTOMATIC"); false when none.
struct AutoWord
{
    using Value = bool;
    static bool Read(CommandLineReader& reader, bool& value)
    {
        PZString word;
        reader.ReadWord(word, false);
        value = word.ToTrimmed().ToLower().Find(PZString("auto")) >= 0;
        return true;
    }
    static void Show(CommandCall& call, bool value) { call.Arg(value); }
};

// Red, green and blue, each 0..255.
struct RequiredColor
{
    using Value = PZColorByte;
    static bool Read(CommandLineReader& reader, PZColorByte& value) { return reader.ReadRequiredColor(value); }
    static void Show(CommandCall& call, const PZColorByte& value)
    {
        call.Arg(int(value.red));
        call.Arg(int(value.green));
        call.Arg(int(value.blue));
    }
};

// "on" 1, "off" 0, anything else or nothing -1 (toggle, shown as nothing).
struct Switch
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& value)
    {
        value = reader.ReadSwitch();
        return true;
    }
    static void Show(CommandCall& call, int value)
    {
        if (value >= 0)
            call.Arg(value != 0);
    }
};

// Nothing -1 (toggle, shown as nothing), "off" 0, any other word 1.
struct Flag
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& value)
    {
        value = reader.ReadFlag();
        return true;
    }
    static void Show(CommandCall& call, int value)
    {
        if (value >= 0)
            call.Arg(value != 0);
    }
};

// A flag handed on as a pointer: null to toggle, else to false for the off word, true for any
// other word. Shown "toggle", "on" or "off".
template <BranchText OffWord = "OFF"> struct FlagPointer
{
    using Value = std::optional<bool>;
    static bool Read(CommandLineReader& reader, Value& value)
    {
        const int flag = reader.ReadFlag(OffWord.chars);
        value = flag < 0 ? std::nullopt : Value(flag == 1);
        return true;
    }
    static void Show(CommandCall& call, const Value& value) { call.Arg(!value ? "toggle" : *value ? "on" : "off"); }
    static const bool* Pass(const Value& value) { return value ? &*value : nullptr; }
};

// Whether the next word is the keyword (upper case).
template <BranchText Keyword> struct KeywordIs
{
    using Value = bool;
    static bool Read(CommandLineReader& reader, bool& value)
    {
        value = reader.ReadKeyword() == Keyword.chars;
        return true;
    }
    static void Show(CommandCall& call, bool value) { call.Arg(value); }
};

// Whether the next word is anything but the keyword (upper case); nothing counts as not it.
template <BranchText Keyword> struct KeywordIsNot
{
    using Value = bool;
    static bool Read(CommandLineReader& reader, bool& value)
    {
        value = reader.ReadKeyword() != Keyword.chars;
        return true;
    }
    static void Show(CommandCall& call, bool value) { call.Arg(value); }
};

// The next word as typed; "" when none.
struct OptionalWord
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value)
    {
        reader.ReadWord(value, false);
        return true;
    }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// The next word, trimmed and in lower case; "" when none.
struct LowerWord
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value)
    {
        reader.ReadWord(value, false);
        value = value.ToTrimmed().ToLower();
        return true;
    }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// A file name, one word or a double-quoted name; "" when none (the member says what is missing).
struct OptionalFileName
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value)
    {
        reader.ReadFileName(value, false);
        return true;
    }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// The file name of a command whose whole text is the name: the parameters requoted, the first
// one taken. Required fails the line without one; otherwise the member says what is missing.
template <bool Required> struct RequotedFileName
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value)
    {
        PZYarroParamParser& parser = reader.Parser();
        parser.RequoteParameters();
        return parser.GetFirstParam(value, true) || !Required;
    }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// A set name, one word or a double-quoted name; Required fails the line without one.
template <bool Required> struct SetName
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value)
    {
        return reader.ReadSetName(value, Required) || !Required;
    }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// A model name, one word or a double-quoted name.
struct RequiredModelName
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& value) { return reader.ReadModelName(value, true); }
    static void Show(CommandCall& call, const PZString& value) { call.Arg(value); }
};

// Reads nothing: the identifier of the command the line names, for a member that serves several.
struct CommandId
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& value)
    {
        value = reader.Entry()->id;
        return true;
    }
    static void Show(CommandCall& call, int value) { call.Arg(value); }
};

// Reads nothing: a value the command always passes.
template <auto Constant> struct Fixed
{
    using Value = decltype(Constant);
    static bool Read(CommandLineReader&, Value& value)
    {
        value = Constant;
        return true;
    }
    static void Show(CommandCall& call, Value value) { call.Arg(value); }
};

}  // namespace param

namespace member_branch
{

template <class Member> struct MemberClass;
template <class Class, class... Arguments> struct MemberClass<int (Class::*)(Arguments...)>
{
    using Type = Class;
};

template <class Kind> decltype(auto) Passed(const typename Kind::Value& value)
{
    if constexpr (requires { Kind::Pass(value); })
        return Kind::Pass(value);
    else
        return (value);
}

template <class... Kinds, std::size_t... I>
bool ReadAll(CommandLineReader& reader, std::tuple<typename Kinds::Value...>& values, std::index_sequence<I...>)
{
    return (Kinds::Read(reader, std::get<I>(values)) && ...);
}

}  // namespace member_branch

template <BranchText Method, auto Member, class... Kinds>
bool MemberBranch(CommandLineReader& reader, CommandCall& call)
{
    using Group = typename member_branch::MemberClass<decltype(Member)>::Type;
    using Values = std::tuple<typename Kinds::Value...>;
    Values values;
    if (!member_branch::ReadAll<Kinds...>(reader, values, std::index_sequence_for<Kinds...>{}))
        return false;
    call.method = Method.chars;
    std::apply([&call](const auto&... value) { (Kinds::Show(call, value), ...); }, values);
    call.run = [values](CommandSession& session) {
        return std::apply(
            [&session](const auto&... value) {
                return (SessionGroup<Group>(session).*Member)(member_branch::Passed<Kinds>(value)...);
            },
            values);
    };
    return true;
}

// The on/off commands whose group has a member to set and one to toggle: "on" or "off" first
// (param::Switch), then the kinds; without either word the line toggles, and what the kinds read
// (a part range) is read but neither shown nor passed. The set member takes the switch as a bool.
template <BranchText SetMethod, BranchText ToggleMethod, auto Set, auto Toggle, class... Kinds>
bool SwitchOrToggleBranch(CommandLineReader& reader, CommandCall& call)
{
    using Group = typename member_branch::MemberClass<decltype(Set)>::Type;
    int on = -1;
    std::tuple<typename Kinds::Value...> values;
    if (!param::Switch::Read(reader, on) ||
        !member_branch::ReadAll<Kinds...>(reader, values, std::index_sequence_for<Kinds...>{}))
        return false;
    if (on < 0)
    {
        call.method = ToggleMethod.chars;
        call.run = [](CommandSession& session) { return (SessionGroup<Group>(session).*Toggle)(); };
        return true;
    }
    call.method = SetMethod.chars;
    call.Arg(on != 0);
    std::apply([&call](const auto&... value) { (Kinds::Show(call, value), ...); }, values);
    call.run = [on, values](CommandSession& session) {
        return std::apply(
            [&session, on](const auto&... value) {
                return (SessionGroup<Group>(session).*Set)(on != 0, member_branch::Passed<Kinds>(value)...);
            },
            values);
    };
    return true;
}
