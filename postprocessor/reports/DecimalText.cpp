#include "postprocessor/reports/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text between leading and trailing blanks.
std::string Trimmed(const PZString& text)
{
    std::string s = text.IsEmpty() ? std::string() : std::string(~text);
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

}  // namespace

bool ReadDecimalFloat(const PZString& text, float& value)
{
    std::string s = Trimmed(text);
    size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        ++at;
    size_t digits = 0;
    while (at < s.size() && IsDigit(s[at]))
        ++at, ++digits;
    if (at < s.size() && s[at] == '.')
    {
        ++at;
        while (at < s.size() && IsDigit(s[at]))
            ++at, ++digits;
    }
    if (digits == 0)
        return false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E'))
    {
        ++at;
        if (at < s.size() && (s[at] == '+' || s[at] == '-'))
            ++at;
        size_t exponentDigits = 0;
        while (at < s.size() && IsDigit(s[at]))
            ++at, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    if (at != s.size())
        return false;
    // from_chars reads the "C" notation whatever the locale, but takes no plus sign.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double parsed = 0.0;
    const auto result = std::from_chars(first, s.data() + s.size(), parsed);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > 3.4028234663852886e38)
        return false;
    value = float(parsed);
    return true;
}

bool ReadDecimalInt(const PZString& text, int& value)
{
    std::string s = Trimmed(text);
    size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        ++at;
    if (at == s.size())
        return false;
    for (size_t i = at; i < s.size(); ++i)
        if (!IsDigit(s[i]))
            return false;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    int parsed = 0;
    const auto result = std::from_chars(first, s.data() + s.size(), parsed);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    value = parsed;
    return true;
}

PZString FormatDecimalFloat(double value) { return PZString::FromFormat("%g", value); }
