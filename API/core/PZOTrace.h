// The library's diagnostic output, three channels over one console (standard error):
//  - the trace: lines to the console and to the trace file "APItrace.txt" (dumps, timings);
//    the file is created afresh with a header by the first line of a run and opened and closed
//    for every line, so it is complete at any moment (one open per line: keep traces sparse);
//  - the error trace: one block per recorded library error, to the console;
//  - PZTraceTimer: a scoped timer whose numbered lines go to the trace while timer traces are on.
// Texts handed over are written verbatim; only the printf-style entry points format, once.
#pragma once

#include "API/core/PZOString.h"

class PZStopWatch;

void PZTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PZTrace(const PZString& text);
void PZTraceNoNewLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PZTraceNoNewLine(const PZString& text);
void PZTraceFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PZTraceText(const PZString& text, bool lineFeed);

void PZSetTraceFileName(const PZString& fileName);
PZString PZGetTraceFileName();

void PZTraceError(const char* title, const PZString& text);
// Where the error trace goes: the console (the default) or, for a program whose users read their
// own messages and must not see the library's function and source names, the trace file only.
void PZSetErrorTraceToConsole(bool toConsole);
// The master switch of the error trace (fixed on; the debug-check report reads it).
bool PZTraceErrorOutputEnabled();

void PZConsoleWrite(const PZString& text);
void PZConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

class PZTraceTimer
{
public:
    explicit PZTraceTimer(const char* name = nullptr);
    ~PZTraceTimer();
    PZTraceTimer(const PZTraceTimer&) = delete;
    PZTraceTimer& operator=(const PZTraceTimer&) = delete;

    void Restart(const char* label = nullptr);
    void StartLap(const char* label = nullptr);
    void PrintSeconds(const char* label);
    void PrintMilliseconds(const char* label);
    void PrintLapSeconds(const char* label, bool restart);
    void PrintLap(const char* label, bool restart);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // "<counter>[: <name>][: <text>]"
    PZString MakeLabel(const char* text) const;

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

private:
    bool Active() const { return m_stopWatch != nullptr; }
    void TraceLine(const PZString& line);

    PZStopWatch* m_stopWatch = nullptr;
    PZString* m_name = nullptr;
    int m_counter = 0;
};
