#include "API/core/PZODateTime.h"

#include "API/core/PZOTrace.h"

#include <climits>
#include <ctime>
#include <thread>

void PZGetCurrentDateTime(PZDateTime& dateTime, bool local)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    if (local)
        localtime_r(&now.tv_sec, &parts);
    else
        gmtime_r(&now.tv_sec, &parts);
    dateTime.year = parts.tm_year + 1900;
    dateTime.month = parts.tm_mon + 1;
    dateTime.day = parts.tm_mday;
    dateTime.hour = parts.tm_hour;
    dateTime.minute = parts.tm_min;
    dateTime.second = parts.tm_sec;
    dateTime.milliseconds = static_cast<int32_t>(now.tv_nsec / 1000000);
}

int PZCompareDateTime(const PZDateTime& a, const PZDateTime& b)
{
    const int32_t left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.milliseconds};
    const int32_t right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.milliseconds};
    for (int i = 0; i < 7; ++i)
    {
        if (left[i] < right[i])
            return -1;
        if (left[i] > right[i])
            return 1;
    }
    return 0;
}

PZString PZFormatISODateTime(const PZDateTime& dateTime)
{
    return PZString::FromFormat("%04d-%02d-%02dT%02d:%02d:%02d", dateTime.year, dateTime.month,
                                dateTime.day, dateTime.hour, dateTime.minute, dateTime.second);
}

void PZSleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

PZStopWatch::PZStopWatch(bool start, bool highResolution) : m_highResolution(highResolution)
{
    if (start)
        Start();
}

void PZStopWatch::Start()
{
    m_start = m_lapStart = Clock::now();
}

int PZStopWatch::MillisecondsSince(Clock::time_point from)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
    return elapsed > INT_MAX ? INT_MAX : static_cast<int>(elapsed);
}

int PZStopWatch::GetMilliseconds() const
{
    return MillisecondsSince(m_start);
}

PZString PZStopWatch::GetSecondsText() const
{
    return PZString::FromFormat("%3.3f", GetSeconds());
}

void PZStopWatch::StartLap()
{
    m_lapStart = Clock::now();
}

int PZStopWatch::GetLapMilliseconds(bool restart)
{
    const int milliseconds = MillisecondsSince(m_lapStart);
    if (restart)
        StartLap();
    return milliseconds;
}

void PZStopWatch::PrintElapsed() const
{
    PZTrace("Time used: %dms", GetMilliseconds());
}
