#include "drawing/PZODrawRuler.h"

#include "core/PZOUtils.h"
#include "render/PZODrawContext.h"

#include <cmath>
#include <cstring>

namespace
{
// The label format reaches printf, so it must hold exactly one conversion of a double
// (flags, width and precision allowed) besides any "%%"; anything else is refused.
bool IsValueFormat(const char* format)
{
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

// A ruler never carries more labels than this, whatever its arguments.
constexpr int kMaxLabels = 10000;
}  // namespace

void PZDrawRuler(PZDrawContext* context, const PZVector& from, const PZVector& to,
                 const PZColorByte& color, int intervals, float startValue, float valuePerUnit,
                 const PZString& format, bool skipZero)
{
    if (!context || intervals <= 0 || !IsValueFormat(~format))
        return;
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double dz = double(to.z) - from.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const double step = PZNiceNumber(float(length * valuePerUnit)) / double(intervals);
    if (!(step > 0.0) || !std::isfinite(step))
        return;

    // Values and positions are computed from the label number, not accumulated, so a large
    // start value with a small step still advances.
    const double firstValue = std::ceil(double(startValue) / step) * step;
    for (int i = 0; i < kMaxLabels; ++i)
    {
        double value = firstValue + i * step;
        const double position = (value - startValue) / valuePerUnit;
        if (!(position < 0.99 * length))
            break;
        if (std::fabs(value) < 1e-6)
        {
            if (skipZero)
                continue;
            value = 0.0;
        }
        const double f = position / length;
        const PZVector anchor(float(from.x + f * dx), float(from.y + f * dy), float(from.z + f * dz));
        PZString text;
        text.Format(~format, value);
        const PZubyte rgb[3] = {color.red, color.green, color.blue};
        context->DrawLabel(PZString(" ") + text, anchor, rgb);
    }
}
