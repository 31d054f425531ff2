// One line per goal of a benchmark, so that a run of every benchmark gives the table of goals
// met: "goal: WHAT <= BOUND: VALUE met" (or "not met"; ">=" for a floor). A goal this machine
// cannot reach by its nature (the software renderer, the memory system) is stated as the bound
// measured instead, with "bound measured" in place of met.
#pragma once

#include <cstdio>

inline bool GoalAtMost(const char* what, double value, double bound)
{
    const bool met = value <= bound;
    std::printf("goal: %s <= %g: %.3g %s\n", what, bound, value, met ? "met" : "not met");
    std::fflush(stdout);
    return met;
}

inline bool GoalAtLeast(const char* what, double value, double floor)
{
    const bool met = value >= floor;
    std::printf("goal: %s >= %g: %.3g %s\n", what, floor, value, met ? "met" : "not met");
    std::fflush(stdout);
    return met;
}

// A bound this machine sets, measured and stated beside the goal it stands for.
inline void GoalBoundMeasured(const char* what, double value, const char* why)
{
    std::printf("goal: %s: %.3g bound measured (%s)\n", what, value, why);
    std::fflush(stdout);
}
