#include "postprocessor/reports/DialogNumbers.h"

#include "postprocessor/reports/DecimalText.h"

#include <cctype>
#include <climits>

float ReadEditFloat(const PZString& text, float fallback)
{
    float value = fallback;
    if (!ReadDecimalFloat(text, value))
        return fallback;
    return value;
}

int ReadEditInt(const PZString& text, int fallback)
{
    const char* p = text.IsEmpty() ? "" : ~text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return fallback;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return fallback;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return fallback;
    return static_cast<int>(value);
}
