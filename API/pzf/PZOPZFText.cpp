#include "API/pzf/PZOPZFText.h"

#include "API/core/PZOCNumberScope.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

} // namespace

PZFLineScanner::PZFLineScanner(const char* line, bool commas)
    : m_line(line ? line : ""), m_next(m_line), m_commas(commas)
{
}

bool PZFLineScanner::IsSeparator(char c) const { return IsSpace(c) || (m_commas && c == ','); }

void PZFLineScanner::SkipSeparators()
{
    while (*m_next && IsSeparator(*m_next))
        ++m_next;
}

bool PZFLineScanner::AtEnd()
{
    SkipSeparators();
    return *m_next == 0;
}

PZFLineScanner::Status PZFLineScanner::ReadInt(int& value)
{
    SkipSeparators();
    const char* start = m_next;
    const char* p = start;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return kMissing;
    // Digits are counted first so that no conversion ever overflows.
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p && !IsSeparator(*p))
        return kMissing;
    // Up to nine digits always fit an int: summed here, the common case, without the C library.
    const char* digits = start + (*start == '+' || *start == '-');
    if (p - digits <= 9)
    {
        int magnitude = 0;
        for (const char* d = digits; d < p; ++d)
            magnitude = magnitude * 10 + (*d - '0');
        value = *start == '-' ? -magnitude : magnitude;
        m_next = p;
        return kOk;
    }
    errno = 0;
    char* end = nullptr;
    const long long wide = std::strtoll(start, &end, 10);
    if (errno == ERANGE || wide < INT_MIN || wide > INT_MAX)
        return kInvalid;
    value = static_cast<int>(wide);
    m_next = p;
    return kOk;
}

PZFLineScanner::Status PZFLineScanner::ReadFloat(float& value)
{
    SkipSeparators();
    if (!*m_next)
        return kMissing;
    // Straight to float: through a double the value would be rounded twice.
    char* end = nullptr;
    const float read = strtof_l(m_next, &end, PZCLocale());
    if (end == m_next || (*end && !IsSeparator(*end)))
        return kMissing;
    if (std::isnan(read) || read < -FLT_MAX)
        return kInvalid;
    value = read > FLT_MAX ? FLT_MAX : read;
    m_next = end;
    return kOk;
}

bool PZFLineScanner::Word(PZString& word)
{
    SkipSeparators();
    if (!*m_next)
        return false;
    const char* start = m_next;
    while (*m_next && !IsSeparator(*m_next))
        ++m_next;
    word.Assign(start, static_cast<int>(m_next - start));
    return true;
}

PZFLineScanner::Status PZFParseIntWord(const char* word, int& value)
{
    PZFLineScanner scanner(word);
    const PZFLineScanner::Status status = scanner.ReadInt(value);
    if (status == PZFLineScanner::kOk && !scanner.AtEnd())
        return PZFLineScanner::kMissing;
    return status;
}

bool PZFIsBlankLine(const char* line)
{
    for (const char* p = line; p && *p; ++p)
        if (!IsSpace(*p))
            return false;
    return true;
}

bool PZFLineHoldsValues(const char* line, bool withID, int count, bool exact)
{
    PZFLineScanner scanner(line);
    int id = 0;
    float value = 0.0f;
    bool ok = !withID || scanner.ReadInt(id) == PZFLineScanner::kOk;
    for (int i = 0; i < count && ok; ++i)
        ok = scanner.ReadFloat(value) == PZFLineScanner::kOk;
    return ok && (!exact || scanner.AtEnd());
}

PZString PZFFirstWord(const char* line)
{
    PZFLineScanner scanner(line, true);
    PZString word("");
    scanner.Word(word);
    return word;
}

bool PZFIntAfterWord(const char* line, int& value)
{
    PZFLineScanner scanner(line, true);
    PZString word;
    scanner.Word(word);
    return scanner.ReadInt(value) == PZFLineScanner::kOk;
}

bool PZFFloatAfterWord(const char* line, float& value)
{
    PZFLineScanner scanner(line, true);
    PZString word;
    scanner.Word(word);
    return scanner.ReadFloat(value) == PZFLineScanner::kOk;
}
