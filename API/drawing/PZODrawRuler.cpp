#include "drawing/PZODrawRuler.h"

#include "core/PZOUtils.h"
#include "drawing/PZOAxes.h"

#include <cmath>
#include <cstring>

bool PZIsValueFormat(const char* format)
{
    if (!format)
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.')
        {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        if (!*p || !std::strchr("eEfFgGaA", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

PZString PZCheckedValueFormat(const PZString& format)
{
    return PZIsValueFormat(~format) ? format : PZString("%g");
}

void PZDrawRuler(PZDrawContext* context, const PZVector& from, const PZVector& to,
                 const PZColorByte& color, int intervals, float startValue, float valuePerUnit,
                 const PZString& format, bool skipZero)
{
    if (intervals <= 0)
        return;
    const float length = (to - from).GetLength();
    const double step = PZNiceNumber(length * valuePerUnit) / double(intervals);
    PZAddTickLabelsWithStep(context, from, to, color, step, startValue, valuePerUnit, format, skipZero);
}
