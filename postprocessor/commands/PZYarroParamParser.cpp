#include "postprocessor/commands/PZYarroParamParser.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/PZYarroCommandTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsWordEnd(char c) { return c == ' ' || c == '\t' || c == ','; }

// Every word of the stretch, each as a quoted parameter followed by one blank.
void AppendWords(PZString& out, const char* stretch, int length)
{
    int i = 0;
    while (i < length)
    {
        while (i < length && IsWordEnd(stretch[i]))
            ++i;
        const int start = i;
        while (i < length && !IsWordEnd(stretch[i]))
            ++i;
        if (i > start)
        {
            out += "\"";
            PZString word;
            word.Assign(stretch + start, i - start);
            out += word;
            out += "\" ";
        }
    }
}

// The items of a usage synopsis: a word, or a whole <...> or [...] group with its blanks.
std::vector<std::string> SynopsisItems(const char* synopsis)
{
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    for (const char* c = synopsis; *c; ++c)
    {
        if (*c == '<' || *c == '[')
            ++depth;
        else if ((*c == '>' || *c == ']') && depth > 0)
            --depth;
        if (*c == ' ' && depth == 0)
        {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        }
        else
            item += *c;
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

// The synopsis item a missing parameter stands for: the one at its position, or the first
// required item after it when that one is optional ([...]); empty when the synopsis ends first.
std::string MissingItem(const char* synopsis, int delivered)
{
    const std::vector<std::string> items = SynopsisItems(synopsis);
    for (size_t i = size_t(std::max(delivered, 0)); i < items.size(); ++i)
        if (items[i][0] != '[')
            return items[i];
    return std::string();
}

}  // namespace

PZYarroParamParser::PZYarroParamParser(const PZString& text) : PZParamParser(text) {}

PZYarroParamParser::~PZYarroParamParser() = default;

void PZYarroParamParser::RequoteParameters()
{
    // Alternating stretches at double quotes: outside, inside, outside ... An unclosed quote
    // makes the rest an inside stretch.
    const PZString original(~*this);
    const char* text = ~original;
    const int length = original.GetLength();
    PZString out;
    out.SetBufferSize(length * 2 + 16);   // at most three characters per one-character word
    int i = 0;
    while (i < length)
    {
        const char* quote = static_cast<const char*>(std::memchr(text + i, '"', length - i));
        const int outsideEnd = quote ? static_cast<int>(quote - text) : length;
        AppendWords(out, text + i, outsideEnd - i);
        if (!quote)
            break;
        const int insideStart = outsideEnd + 1;
        const char* close = static_cast<const char*>(std::memchr(text + insideStart, '"', length - insideStart));
        const int insideEnd = close ? static_cast<int>(close - text) : length;
        PZString inside;
        inside.Assign(text + insideStart, insideEnd - insideStart);
        out += "\"";
        out += inside;
        out += "\" ";
        i = close ? insideEnd + 1 : length;
    }
    out.Trim();
    PZParamParser::operator=(out);
    SetTokenPosition(0);
    m_paramCount = 0;
}

bool PZYarroParamParser::GetFirstParam(PZString& value, bool required)
{
    SetTokenPosition(0);
    m_paramCount = 0;
    return GetNextParam(value, required);
}

bool PZYarroParamParser::ReadQuoted(PZString& parameter)
{
    const char* text = ~*this;
    const int length = GetLength();
    int position = GetTokenPosition();
    bool found = false;
    if (position < length)
    {
        const char* open = static_cast<const char*>(std::memchr(text + position, '"', length - position));
        if (open)
        {
            const int start = static_cast<int>(open - text) + 1;
            const char* close = static_cast<const char*>(std::memchr(text + start, '"', length - start));
            const int end = close ? static_cast<int>(close - text) : length;
            parameter.Assign(text + start, end - start);
            position = close ? end + 1 : length;
            found = true;
        }
        else
            position = length;
        SetTokenPosition(position);
    }
    return found;
}

void PZYarroParamParser::ReportMissing()
{
    // A command reads on after a missing parameter (every later one is missing as well): the
    // first tells the user, the others would only repeat the usage.
    if (m_missingReported)
        return;
    m_missingReported = true;
    m_errorText = PZString::FromFormat("Error in parameter number %d : %s\n", m_paramCount,
                                       m_commandEntry ? m_commandEntry->parameters : "");
    m_errorText += "Required paramter missing.";
    const std::string item = m_commandEntry ? MissingItem(m_commandEntry->parameters, m_paramCount) : std::string();
    if (!item.empty())
        m_errorText += PZString("\nMissing: ") + item.c_str();
    ShowErrorMessage(m_errorText);
}

bool PZYarroParamParser::GetNextParam(PZString& value, bool required)
{
    PZString parameter;
    ReadQuoted(parameter);
    if (parameter.IsBlank())
    {
        if (required)
            ReportMissing();
        return false;
    }
    ++m_paramCount;
    value = parameter;
    return true;
}

bool PZYarroParamParser::GetFirstText(PZString& value, bool required)
{
    SetTokenPosition(0);
    m_paramCount = 0;
    return GetNextText(value, required);
}

bool PZYarroParamParser::GetNextText(PZString& value, bool required)
{
    PZString parameter;
    if (!ReadQuoted(parameter))
    {
        if (required)
            ReportMissing();
        return false;
    }
    ++m_paramCount;
    value = parameter;
    return true;
}
