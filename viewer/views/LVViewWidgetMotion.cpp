#include "viewer/views/LVViewWidgetMotion.h"

#include <algorithm>
#include <cmath>

int lookAtStepCount(const std::vector<int>& drawTimesMs)
{
    long long total = 0;
    int views = 0;
    for (const int time : drawTimesMs)
    {
        if (time > 0)
        {
            total += time;
            ++views;
        }
    }
    if (views == 0)
        return 4;
    return int(std::max(1LL, ((1000 / total) / 2) / views));
}

double rollAngle(const QPointF& last, const QPointF& current, const QPointF& centre)
{
    const QPointF a = last - centre;
    const QPointF b = current - centre;
    const double lengthA = std::hypot(a.x(), a.y());
    const double lengthB = std::hypot(b.x(), b.y());
    if (lengthA == 0.0 || lengthB == 0.0)
        return 0.0;
    const double dot = std::clamp((a.x() * b.x() + a.y() * b.y()) / (lengthA * lengthB), -1.0, 1.0);
    const double angle = std::acos(dot);
    const double cross = a.x() * b.y() - a.y() * b.x();
    return cross >= 0.0 ? -angle : angle;
}
