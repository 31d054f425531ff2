#include "postprocessor/commands/CommandGroup.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "API/files/PZOPath.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"

#include <cstring>
#include <algorithm>
#include <charconv>

namespace {

constexpr int kOpenInt = 2147483647;
constexpr float kOpenFloat = 2.99e38f;
constexpr int kCommandErrorCode = 1001;

PZString WithParameter(PZString text, int parameter)
{
    if (parameter > 0)
        text += PZString::FromFormat(". Parameter: %d", parameter);
    return text;
}

}  // namespace

PZString JournalFloat(float value)
{
    char buffer[64];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *end.ptr = '\0';
    return PZString(buffer);
}

// A journal line is one line: a line break of a typed title or description is written as "\n"
// and a backslash as "\\", which the command's reading turns back (FromJournalText). A double
// quote, which would end the quoted text early on replay, is written as "\q".
PZString JournalText(const PZString& text)
{
    std::string out;
    for (const char* c = ~text; *c; ++c)
    {
        if (*c == '\\')
            out += "\\\\";
        else if (*c == '\n')
            out += "\\n";
        else if (*c == '"')
            out += "\\q";
        else if (*c != '\r')
            out += *c;
    }
    return PZString(out.c_str());
}

// "\n" back to a line break, "\q" to a double quote and "\\" to one backslash; any other
// backslash stays as typed.
PZString FromJournalText(const PZString& text)
{
    std::string out;
    for (const char* c = ~text; *c; ++c)
    {
        if (c[0] == '\\' && (c[1] == 'n' || c[1] == 'q' || c[1] == '\\'))
        {
            out += c[1] == 'n' ? '\n' : c[1] == 'q' ? '"' : '\\';
            ++c;
        }
        else
            out += *c;
    }
    return PZString(out.c_str());
}

PZString JournalFileName(const PZString& name)
{
    const char* text = ~name;
    if (!std::strpbrk(text, " \t,"))
        return name;
    return PZString("\"") + name + "\"";
}

PZYarroDatabaseManager* CommandGroup::Manager() const { return m_session ? m_session->GetDatabaseManager() : nullptr; }

PZYarroDisplayState* CommandGroup::DisplayState() const
{
    PZYarroDatabaseManager* manager = Manager();
    return manager ? &manager->GetDisplayState() : nullptr;
}

PZYarroViewAttributes* CommandGroup::ActiveViewAttributes() const
{
    PZYarroDisplayState* state = DisplayState();
    return state ? state->GetActiveRecord() : nullptr;
}

int CommandGroup::ReportCommandInfo(const PZString& text)
{
    return m_session ? m_session->ShowInfo(text, true) : (ShowInfoMessage(text, true), 0);
}

int CommandGroup::ShowCommandInfo(const PZString& text)
{
    return m_session ? m_session->ShowInfo(text, false) : (ShowInfoMessage(text, false), 0);
}

int CommandGroup::ReportCommandFailure(const PZString& text) { return ReportCommandFailureCode(kCommandErrorCode, text); }

int CommandGroup::ReportCommandFailureCode(int code, const PZString& text)
{
    if (m_session)
        return m_session->ReportCommandError(code, text);
    ShowErrorMessage(text);
    return 1;
}

int CommandGroup::ReportInternalError() { return ReportCommandFailure(PZString("Yarro internal error")); }

void CommandGroup::LogCommand(const PZString& text)
{
    if (m_session)
        m_session->WriteJournalLine(text);
}

void CommandGroup::LogCommand() { LogCommand(PZString("")); }
void CommandGroup::LogCommand(int a) { LogCommand(PZString::FromFormat("%d", a)); }
void CommandGroup::LogCommand(float a) { LogCommand(JournalFloat(a)); }
void CommandGroup::LogCommand(int a, int b) { LogCommand(PZString::FromFormat("%d %d", a, b)); }
void CommandGroup::LogCommand(int a, int b, int c) { LogCommand(PZString::FromFormat("%d %d %d", a, b, c)); }
void CommandGroup::LogCommand(int a, int b, int c, int d)
{
    LogCommand(PZString::FromFormat("%d %d %d %d", a, b, c, d));
}
void CommandGroup::LogCommand(int a, int b, float c)
{
    LogCommand(PZString::FromFormat("%d %d %s", a, b, ~JournalFloat(c)));
}
void CommandGroup::LogCommand(float a, float b) { LogCommand(JournalFloat(a) + " " + JournalFloat(b)); }
void CommandGroup::LogCommand(float a, float b, int c)
{
    LogCommand(JournalFloat(a) + " " + JournalFloat(b) + PZString::FromFormat(" %d", c));
}
void CommandGroup::LogCommand(float a, float b, float c)
{
    LogCommand(JournalFloat(a) + " " + JournalFloat(b) + " " + JournalFloat(c));
}
void CommandGroup::LogCommand(int a, float b, int c, int d, int e)
{
    LogCommand(PZString::FromFormat("%d %s %d %d %d", a, ~JournalFloat(b), c, d, e));
}

bool CommandGroup::CheckIntRange(int parameter, int value, int min, int max)
{
    const bool minOpen = min == kOpenInt, maxOpen = max == kOpenInt;
    if ((minOpen || value >= min) && (maxOpen || value <= max))
        return true;
    PZString text;
    if (!minOpen && !maxOpen)
        text = PZString::FromFormat("Invalid integer specified : %d   Valid range %d - %d", value, min, max);
    else if (!maxOpen)
        text = PZString::FromFormat("Invalid integer specified : %d   Valid range <= %d", value, max);
    else
        text = PZString::FromFormat("Invalid integer specified : %d   Valid range >= %d", value, min);
    ReportCommandFailure(WithParameter(text, parameter));
    return false;
}

bool CommandGroup::CheckOptionalInt(int parameter, int& value, int min, int max, int defaultValue)
{
    if (value == kOpenInt)
        value = defaultValue;
    return CheckIntRange(parameter, value, min, max);
}

bool CommandGroup::CheckFloatRange(int parameter, float value, float min, float max)
{
    const bool minOpen = min > kOpenFloat, maxOpen = max > kOpenFloat;
    if ((minOpen || value >= min) && (maxOpen || value <= max))
        return true;
    const double v = value, lo = min, hi = max;
    PZString text;
    if (!minOpen && !maxOpen)
        text = PZString::FromFormat("Invalid float specified : %g   Valid range %g - %g", v, lo, hi);
    else if (!maxOpen)
        text = PZString::FromFormat("Invalid float specified : %g   Valid range <= %g", v, hi);
    else
        text = PZString::FromFormat("Invalid float specified : %g   Valid range >= %g", v, lo);
    ReportCommandFailure(WithParameter(text, parameter));
    return false;
}

bool CommandGroup::CheckOptionalFloat(int parameter, float& value, float min, float max, float defaultValue)
{
    if (value > kOpenFloat)
        value = defaultValue;
    return CheckFloatRange(parameter, value, min, max);
}

bool CommandGroup::CheckFileName(int parameter, const PZString& fileName, bool mustExist)
{
    PZString text;
    if (fileName.IsBlank())
        text = "No file name specified";
    else if (PZCheckFileOrFolderAccess(fileName, mustExist ? 0 : 1))
        return true;
    else
    {
        text = mustExist ? "File not found or not accesible: " : "Cannot write to file: ";
        text += fileName;
    }
    ReportCommandFailure(WithParameter(text, parameter));
    return false;
}

bool CommandGroup::CheckFileNameOrDefault(int parameter, PZString& fileName, const PZString& defaultName,
                                          bool mustExist)
{
    if (fileName.IsBlank())
        fileName = defaultName;
    return CheckFileName(parameter, fileName, mustExist);
}

CurrentCommandScope::CurrentCommandScope(CommandSession* session) : m_session(session)
{
    if (m_session)
        m_session->EnterCommand();
}

CurrentCommandScope::CurrentCommandScope(CommandSession* session, int commandId) : CurrentCommandScope(session)
{
    if (m_session)
        m_session->SetCurrentCommandId(commandId);
}

CurrentCommandScope::~CurrentCommandScope()
{
    if (m_session)
        m_session->LeaveCommand();
}

void ScaleFontSizes(int sizes[3], int viewWidth, int viewHeight, int imageWidth, int imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0 ||
        (imageWidth == viewWidth && imageHeight == viewHeight))
        return;
    const double scale = std::max(double(imageWidth) / viewWidth, double(imageHeight) / viewHeight);
    const int low[3] = {1, 2, 3}, high[3] = {160, 200, 240};
    for (int i = 0; i < 3; ++i)
    {
        const double scaled = sizes[i] * scale;
        sizes[i] = scaled >= high[i] ? high[i] : std::clamp(static_cast<int>(scaled), low[i], high[i]);
    }
}

void ScaleFontsForImage(PZDrawContext* context, const PZYarroViewAttributes* record, int viewWidth,
                        int viewHeight, int imageWidth, int imageHeight)
{
    if (!context)
        return;
    int sizes[3] = {8, 10, 12};
    // The record's own heights, so that the reset after an image gives the view its fonts back.
    if (record)
    {
        int own[3] = {0, 0, 0};
        record->ComputeFontSizes(&own[0], &own[1], &own[2]);
        if (own[0] >= 1 && own[1] >= 1 && own[2] >= 1)
            std::copy(own, own + 3, sizes);
    }
    ScaleFontSizes(sizes, viewWidth, viewHeight, imageWidth, imageHeight);
    const int sizeOfFont[7] = {sizes[0], sizes[0], sizes[1], sizes[1], sizes[1], sizes[2], sizes[2]};
    for (int font = 0; font < 7; ++font)
        if (PZBitmapFont* bitmapFont = context->GetFont(font))
            bitmapFont->SetSize(sizeOfFont[font]);
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

const char* OnOffCapitals(bool on) { return on ? "ON" : "OFF"; }

bool ActiveRecord(PZYarroDatabaseManager* manager, PZYarroViewAttributes*& record)
{
    record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    return record != nullptr;
}
