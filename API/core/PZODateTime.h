// Clock services: the current date and time as a plain record and as ISO text, a sleep, and
// PZStopWatch, a millisecond stop watch with laps. Every measurement is elapsed (wall) time on
// a monotonic clock, never processor time, so waiting for a disk or a display counts too.
#pragma once

#include "API/core/PZOString.h"

#include <chrono>
#include <cstdint>

struct PZDateTime
{
    int32_t year = 0;
    int32_t month = 0;         // 1 to 12
    int32_t day = 0;           // 1 to 31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;
};

void PZGetCurrentDateTime(PZDateTime& dateTime, bool local);
int PZCompareDateTime(const PZDateTime& a, const PZDateTime& b);
// "YYYY-MM-DDThh:mm:ss", no milliseconds, no zone.
PZString PZFormatISODateTime(const PZDateTime& dateTime);
void PZSleep(int milliseconds);

class PZStopWatch
{
public:
    // The high-resolution flag is kept for callers that ask for it; the monotonic clock this
    // stop watch reads has better than millisecond resolution either way.
    explicit PZStopWatch(bool start = true, bool highResolution = false);

    void Start();
    int GetMilliseconds() const;
    double GetSeconds() const { return GetMilliseconds() * 0.001; }
    PZString GetSecondsText() const;   // "%3.3f" of the seconds

    void StartLap();
    int GetLapMilliseconds(bool restart = false);
    double GetLapSeconds(bool restart = false) { return GetLapMilliseconds(restart) * 0.001; }

    // Writes "Time used: %dms" through the trace.
    void PrintElapsed() const;

    bool IsHighResolution() const { return m_highResolution; }

private:
    using Clock = std::chrono::steady_clock;
    static int MillisecondsSince(Clock::time_point from);

    Clock::time_point m_start{};
    Clock::time_point m_lapStart{};
    bool m_highResolution;
};
