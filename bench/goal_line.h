// One line per goal of a benchmark, so that a run of every benchmark gives the table of goals
// met: "goal: WHAT <= BOUND: VALUE met" (or "not met"; ">=" for a floor). A goal this machine
// cannot reach by its nature (the software renderer, the memory system, too few cores) is stated
// as the bound measured instead, with "bound measured" in place of met.
// The benchmark library may run a case several times to settle its iteration count; the lines
// are kept by goal, the last run's value standing, and printed together when the program ends.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class GoalLines
{
public:
    static GoalLines& Get()
    {
        static GoalLines lines;
        return lines;
    }
    void Set(const std::string& what, const std::string& line)
    {
        for (auto& entry : m_lines)
            if (entry.first == what)
            {
                entry.second = line;
                return;
            }
        m_lines.emplace_back(what, line);
    }
    ~GoalLines()
    {
        for (const auto& entry : m_lines)
            std::printf("%s\n", entry.second.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_lines;
};

inline std::string GoalText(const char* format, const char* what, double bound, double value, const char* verdict)
{
    char line[512];
    std::snprintf(line, sizeof line, format, what, bound, value, verdict);
    return line;
}

inline bool GoalAtMost(const char* what, double value, double bound)
{
    const bool met = value <= bound;
    GoalLines::Get().Set(what, GoalText("goal: %s <= %g: %.3g %s", what, bound, value, met ? "met" : "not met"));
    return met;
}

inline bool GoalAtLeast(const char* what, double value, double floor)
{
    const bool met = value >= floor;
    GoalLines::Get().Set(what, GoalText("goal: %s >= %g: %.3g %s", what, floor, value, met ? "met" : "not met"));
    return met;
}

// The same for a measure that cannot be below zero by its nature (a share, a difference of a
// whole and its parts): a value below zero says the measure failed (the machine's load moved
// the parts more than the measure), so it is never met.
inline bool GoalAtMostNonNegative(const char* what, double value, double bound)
{
    if (value >= 0)
        return GoalAtMost(what, value, bound);
    GoalLines::Get().Set(what, GoalText("goal: %s <= %g: %.3g %s", what, bound, value,
                                        "not met (below zero: the measure failed under the load)"));
    return false;
}

// A bound this machine sets, measured and stated beside the goal it stands for.
inline void GoalBoundMeasured(const char* what, double value, const char* why)
{
    char line[512];
    std::snprintf(line, sizeof line, "goal: %s: %.3g bound measured (%s)", what, value, why);
    GoalLines::Get().Set(what, line);
}

// A value measured at several sizes, one benchmark run per size, kept until the sizes a growth
// goal compares are all known: Growth gives the larger size's value over the smaller one's, or
// -1 while either is missing.
class SizedValues
{
public:
    static SizedValues& Get()
    {
        static SizedValues values;
        return values;
    }
    void Set(const std::string& what, long long size, double value)
    {
        for (auto& entry : m_values)
            if (entry.what == what && entry.size == size)
            {
                entry.value = value;
                return;
            }
        m_values.push_back({what, size, value});
    }
    double Growth(const std::string& what, long long smaller, long long larger) const
    {
        double low = -1, high = -1;
        for (const auto& entry : m_values)
            if (entry.what == what)
            {
                if (entry.size == smaller)
                    low = entry.value;
                if (entry.size == larger)
                    high = entry.value;
            }
        return low > 0 && high >= 0 ? high / low : -1;
    }

private:
    struct Entry
    {
        std::string what;
        long long size;
        double value;
    };
    std::vector<Entry> m_values;
};

// Notes `value` (a time per item, say) of `what` at `size`; once both sizes are known, the goal
// line that it grows at most `bound` times from `smaller` to `larger`. Returns the growth, or -1
// while a size is missing.
inline double GoalGrowthAtMost(const char* what, long long size, double value, long long smaller, long long larger,
                               double bound)
{
    SizedValues::Get().Set(what, size, value);
    const double growth = SizedValues::Get().Growth(what, smaller, larger);
    if (growth >= 0)
    {
        const std::string line =
            std::string(what) + " from " + std::to_string(smaller) + " to " + std::to_string(larger);
        GoalAtMost(line.c_str(), growth, bound);
    }
    return growth;
}

// Seconds per iteration of a benchmark loop that pauses nothing, from the time it started.
inline double SecondsPerIteration(std::chrono::steady_clock::time_point start, long long iterations)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return iterations > 0 ? seconds / double(iterations) : 0;
}
