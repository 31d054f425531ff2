#include "platform/hif/HifMessages.h"

#include "platform/hif/HifStatus.h"
#include "platform/hif/HifUnits.h"

#include <cstring>
#include <string>
#include <vector>

namespace hesko::hif {

namespace {

constexpr int kStatusTextLength = 72;

struct MessageState
{
    int unit = -1;
    std::vector<std::string> lines;
    size_t fieldLine = 0;    // where the search for the next field starts
    size_t fieldColumn = 0;
};

MessageState& State()
{
    static MessageState state;
    return state;
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Replaces the next "$" run by the value, aligned in the run's width.
void FillField(const std::string& value, bool rightAligned)
{
    MessageState& s = State();
    for (; s.fieldLine < s.lines.size(); ++s.fieldLine, s.fieldColumn = 0)
    {
        std::string& line = s.lines[s.fieldLine];
        const size_t start = line.find('$', s.fieldColumn);
        if (start == std::string::npos) continue;
        const size_t end = std::min(line.find_first_not_of('$', start), line.size());
        const size_t width = end - start;
        std::string field = value;
        if (field.size() < width)
            field = rightAligned ? std::string(width - field.size(), ' ') + field
                                 : field + std::string(width - field.size(), ' ');
        line.replace(start, width, field);
        s.fieldColumn = start + field.size();
        return;
    }
}

void WriteMessage(int kind)
{
    MessageState& s = State();
    const std::string tag = "[" + std::to_string(kind) + "] ";
    for (size_t i = 0; i < s.lines.size(); ++i)
    {
        const std::string lead = i == 0 ? tag : std::string(tag.size(), ' ');
        if (s.unit >= 0) HifWriteLine(s.unit, TrimRight(lead + s.lines[i]));
    }
    s.lines.clear();
    s.fieldLine = 0;
    s.fieldColumn = 0;
}

}  // namespace

std::string_view HifArgumentText(const char* text, int length)
{
    if (!text || length <= 0) return {};
    const void* zero = std::memchr(text, '\0', size_t(length));
    size_t n = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(length);
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string_view(text, n);
}

void HifPadText(char* buffer, int length, std::string_view text)
{
    if (!buffer || length <= 0) return;
    const size_t n = std::min(text.size(), size_t(length));
    // An empty view may have no data pointer, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(buffer, text.data(), n);
    std::memset(buffer + n, ' ', size_t(length) - n);
}

void HifIssueLine(int kind, std::string_view line)
{
    State().lines.emplace_back(line);
    WriteMessage(kind);
}

int HifMessageUnit() { return State().unit; }

void HifResetMessages() { State() = MessageState(); }

}  // namespace hesko::hif

using namespace hesko::hif;

void MESSAG(const int* unit, const int*, const int*)
{
    if (unit) State().unit = *unit;
}

void MSGPUT(const char* text, int length)
{
    std::string line;
    if (text && length > 0) line.assign(text, size_t(length));
    State().lines.push_back(std::move(line));
}

void MSGTXT(const char* text, int length) { FillField(std::string(HifArgumentText(text, length)), false); }

void MSGINT(const int* value)
{
    if (value) FillField(std::to_string(*value), true);
}

void MSGUSE(const int* kind)
{
    if (!State().lines.empty()) WriteMessage(kind ? *kind : 0);
}

void MSGSYS(const char* name, int length)
{
    State().lines.push_back("SYSTEM MESSAGE FOR " + std::string(HifArgumentText(name, length)));
    WriteMessage(0);
}

void RINF73(const int* status, char* text, int length)
{
    const std::string message = HifStatusText(status ? *status : kHifInvalidArgument);
    HifPadText(text, std::min(length, kStatusTextLength), message);
    if (length > kStatusTextLength) HifPadText(text + kStatusTextLength, length - kStatusTextLength, "");
}
