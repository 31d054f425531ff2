// The look-at animation's step count and the roll angle, including the inputs that once divided
// by zero or took the arc cosine of a value beyond 1.
#include "viewer/views/LVViewWidgetMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

TEST(ViewWidgetMotion, LookAtStepsFollowTheDrawTime)
{
    const struct
    {
        std::vector<int> times;
        int steps;
    } cases[] = {
        {{}, 4},            // no view with a draw time
        {{0}, 4},           // 0 ms is no measured time
        {{0, 0, 0}, 4},
        {{10}, 50},         // 1000 / 10 / 2
        {{10, 0}, 50},      // the view without a time does not count
        {{10, 10}, 12},     // (1000 / 20 / 2) / 2
        {{3}, 166},
        {{400}, 1},         // slow views still animate one step
        {{2000}, 1},
        {{1000, 1000, 1000}, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(lookAtStepCount(c.times), c.steps) << c.times.size() << " views";
    }
}

TEST(ViewWidgetMotion, RollAngleSignAndDegenerateMoves)
{
    const QPointF centre(100, 100);
    const double quarter = std::numbers::pi / 2;
    const struct
    {
        QPointF last, current;
        double angle;
    } cases[] = {
        {{150, 100}, {100, 150}, -quarter}, // cross product positive: negative angle
        {{100, 150}, {150, 100}, quarter},
        {{150, 100}, {200, 100}, 0.0},      // same direction
        {{150, 100}, {50, 100}, -std::numbers::pi}, // cross product zero counts as positive
        {{100, 100}, {150, 100}, 0.0},      // from the centre: nothing to roll
        {{150, 100}, {100, 100}, 0.0},      // onto the centre
    };
    for (const auto& c : cases)
    {
        const double angle = rollAngle(c.last, c.current, centre);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.last.x() << "," << c.last.y() << " -> " << c.current.x() << "," << c.current.y();
    }
    // nearly parallel vectors whose normalised dot product rounds above 1
    for (int i = 1; i < 1000; ++i)
    {
        const double angle = rollAngle({100 + 0.1 * i, 100 + 0.3 * i}, {100 + 0.7 * i, 100 + 2.1 * i}, centre);
        EXPECT_FALSE(std::isnan(angle)) << i;
    }
}

} // namespace
