// The frame every command method shares: the base of the nine command groups (a pointer back to
// the session, set when the session binds its groups), the scope that marks a method as running,
// and the helpers for messages, the journal line, parameter checks and the font sizes of image
// output. Methods return 0 on success (after LogCommand and their message) and 1 on failure
// (the report shows the running command's token in front, and no journal line is written).
//
// Every text form shows its text as it stands; the format forms take numbers and pointers only,
// so a typed word never acts as a format. Journal lines write every real as the shortest text
// that reads back to the same float, so a replayed journal repeats values exactly.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/core/PZOString.h"

#include <type_traits>

class CommandSession;
class PZDrawContext;
class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroViewAttributes;

// Shortest "C"-locale text of the float that reads back to the same float ("0.1", "1e+20").
PZString JournalFloat(float value);
// A file name as a journal line writes it: in double quotes when it holds a blank, tab or comma,
// which would otherwise split it into several words on replay.
PZString JournalFileName(const PZString& name);
// A model name as one word of a journal line, by the same rule (a superelement may be named
// "BEAM PART").
inline PZString JournalModelName(const PZString& name) { return JournalFileName(name); }
// A free text (a title, a description) on one journal line: a line break written as "\n", a
// double quote as "\q" and a backslash as "\\"; FromJournalText reads it back (any other
// backslash stays as it stands).
PZString JournalText(const PZString& text);
PZString FromJournalText(const PZString& text);

// "on" or "off", as journal lines and messages write a switch; "ON" or "OFF" where the display
// style's lines write it so.
const char* OnOff(bool on);
const char* OnOffCapitals(bool on);
// The manager's record of the active viewport (at the front of the viewport order); false
// without a manager or record.
bool ActiveRecord(PZYarroDatabaseManager* manager, PZYarroViewAttributes*& record);

template <class... Args>
constexpr bool kFormatArgumentsSafe =
    ((std::is_arithmetic_v<Args> || std::is_pointer_v<Args>) && ...);

class CommandGroup
{
public:
    virtual ~CommandGroup() = default;

    CommandSession* GetSession() const { return m_session; }
    // Virtual: a group that hands its commands to groups of its own binds them too.
    virtual void Bind(CommandSession* session) { m_session = session; }
    // The session's database manager; null without a session or a manager.
    PZYarroDatabaseManager* Manager() const;
    // That manager's display state; null without a session or a manager.
    PZYarroDisplayState* DisplayState() const;
    // The display state's record of the active viewport; null without one.
    PZYarroViewAttributes* ActiveViewAttributes() const;

    // Information shown whenever the message window shows messages; 0.
    int ReportCommandInfo(const PZString& text);
    template <class First, class... Rest>
    int ReportCommandInfo(const char* format, First first, Rest... rest)
    {
        static_assert(kFormatArgumentsSafe<First, Rest...>, "printf arguments: numbers and pointers only");
        return ReportCommandInfo(PZString::FromFormat(format, first, rest...));
    }
    // Information shown only while the information output is on; 0.
    int ShowCommandInfo(const PZString& text);
    template <class First, class... Rest>
    int ShowCommandInfo(const char* format, First first, Rest... rest)
    {
        static_assert(kFormatArgumentsSafe<First, Rest...>, "printf arguments: numbers and pointers only");
        return ShowCommandInfo(PZString::FromFormat(format, first, rest...));
    }
    // An error with the running command's token in front (code 1001); 1.
    int ReportCommandFailure(const PZString& text);
    template <class First, class... Rest>
    int ReportCommandFailure(const char* format, First first, Rest... rest)
    {
        static_assert(kFormatArgumentsSafe<First, Rest...>, "printf arguments: numbers and pointers only");
        return ReportCommandFailure(PZString::FromFormat(format, first, rest...));
    }
    int ReportCommandFailureCode(int code, const PZString& text);
    template <class First, class... Rest>
    int ReportCommandFailureCode(int code, const char* format, First first, Rest... rest)
    {
        static_assert(kFormatArgumentsSafe<First, Rest...>, "printf arguments: numbers and pointers only");
        return ReportCommandFailureCode(code, PZString::FromFormat(format, first, rest...));
    }
    // "Yarro internal error"; 1.
    int ReportInternalError();

    // The journal line of the running command, parameters in the journal's forms.
    void LogCommand();
    void LogCommand(int a);
    void LogCommand(float a);
    void LogCommand(int a, int b);
    void LogCommand(int a, int b, int c);
    void LogCommand(int a, int b, int c, int d);
    void LogCommand(int a, int b, float c);
    void LogCommand(float a, float b);
    void LogCommand(float a, float b, int c);
    void LogCommand(float a, float b, float c);
    void LogCommand(int a, float b, int c, int d, int e);
    void LogCommand(const PZString& text);
    void LogCommand(const char* text) { LogCommand(PZString(text)); }
    template <class First, class... Rest>
    void LogCommand(const char* format, First first, Rest... rest)
    {
        static_assert(kFormatArgumentsSafe<First, Rest...>, "printf arguments: numbers and pointers only");
        static_assert(((!std::is_floating_point_v<First>) && ... && (!std::is_floating_point_v<Rest>)),
                      "journal reals go through JournalFloat and %s");
        LogCommand(PZString::FromFormat(format, first, rest...));
    }

    // Parameter checks: false after reporting the failure. 2147483647 as a bound (ints) or a
    // bound above 2.99e38 (reals) leaves that side open; parameter numbers above 0 are named.
    bool CheckIntRange(int parameter, int value, int min, int max);
    bool CheckOptionalInt(int parameter, int& value, int min, int max, int defaultValue);
    bool CheckFloatRange(int parameter, float value, float min, float max);
    bool CheckOptionalFloat(int parameter, float& value, float min, float max, float defaultValue);
    bool CheckFileName(int parameter, const PZString& fileName, bool mustExist);
    bool CheckFileNameOrDefault(int parameter, PZString& fileName, const PZString& defaultName, bool mustExist);

protected:
    CommandSession* m_session = nullptr;
};

// Marks a command method as running for its whole body: the nesting level rises on entry and
// falls on every way out. Given a command id, the scope also names the command that runs (what
// the journal and the messages call it), as every command method does on entry.
class CurrentCommandScope
{
public:
    explicit CurrentCommandScope(CommandSession* session);
    CurrentCommandScope(CommandSession* session, int commandId);
    ~CurrentCommandScope();
    CurrentCommandScope(const CurrentCommandScope&) = delete;
    CurrentCommandScope& operator=(const CurrentCommandScope&) = delete;

private:
    CommandSession* m_session;
};

// The small, normal and large text sizes for an image of another size than its view: scaled by
// the larger of the width and height ratios, clamped to 1..160, 2..200 and 3..240; unchanged
// when either size is empty or both are equal.
void ScaleFontSizes(int sizes[3], int viewWidth, int viewHeight, int imageWidth, int imageHeight);
// Sets the draw context's bitmap fonts (0, 1 small; 2 to 4 normal; 5, 6 large) to the scaled
// sizes of the record given, the active viewport's (8, 10, 12 without one).
void ScaleFontsForImage(PZDrawContext* context, const PZYarroViewAttributes* record, int viewWidth,
                        int viewHeight, int imageWidth, int imageHeight);
