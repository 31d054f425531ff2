#include "postprocessor/commands/PZYarroParamParser.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/PZYarroCommandTable.h"

#include <cstring>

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
    m_errorText = PZString::FromFormat("Error in parameter number %d : %s\n", m_paramCount,
                                       m_commandEntry ? m_commandEntry->parameters : "");
    m_errorText += "Required paramter missing.";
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
