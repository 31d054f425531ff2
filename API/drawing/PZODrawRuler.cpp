#include "API/drawing/PZODrawRuler.h"

#include "API/core/PZOUtils.h"
#include "API/drawing/PZOAxes.h"

#include <cmath>
#include <cstring>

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
