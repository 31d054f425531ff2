#include "API/core/PZOTrace.h"

#include "API/core/PZODateTime.h"

#include "platform/fileio/LogFile.h"
#include "platform/fileio/WholeFileWriter.h"
#include "platform/fileio/WriteFailure.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Process-wide state of the module; plain globals used from the library's one thread.
PZString& TraceFileName()
{
    static PZString name("APItrace.txt");
    return name;
}
bool g_traceFileIsNew = true;
constexpr bool kErrorOutput = true;
bool g_errorOutputToConsole = true;
bool g_timerTraces = false;
bool g_consoleAllocated = false;
int g_consoleHandle = -1;

// The trace file is a log (fileio/LogFile.h): links followed, a character device written in
// place, a folder, FIFO or socket skipped without waiting. Every piece lands whole or not at all:
// the first of a run (header and line) replaces a regular file whole, so a failure keeps the
// last run's trace; later pieces are appended and cut back when they fail.
void WriteTracePiece(const PZString& piece)
{
    const bool isNew = g_traceFileIsNew;
    g_traceFileIsNew = false;
    const PZString& name = TraceFileName();
    if (name.IsBlank())
        return;
    PZString text;
    if (isNew)
    {
        PZDateTime now;
        PZGetCurrentDateTime(now, true);
        text = "Trace file from TrovikAPI\n-----------------------\n\n";
        text += PZString::FromFormat("File generated : %d/%d/%d %d:%d:%d.%03d\n\n", now.year, now.month, now.day,
                                     now.hour, now.minute, now.second, now.milliseconds);
        text += "Trace output:\n-------------\n\n";
    }
    text += piece;
    const int fd = hesko::fileio::OpenLogFile(~name, false);
    if (fd < 0)
        return;
    struct stat status{};
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (isNew && regular)
    {
        close(fd);
        // Written as an error is recorded, between a refused write and its message.
        const hesko::fileio::KeptWriteFailure userWrite;
        hesko::fileio::WriteWholeFile(~name, ~text, static_cast<size_t>(text.GetLength()));
        return;
    }
    hesko::fileio::AppendToLog(fd, ~text, static_cast<size_t>(text.GetLength()));
    close(fd);
}

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

PZString FormatArgs(const char* format, va_list args)
{
    return PZString::FromFormatV(format ? format : "", args);
}

} // namespace

void PZTraceText(const PZString& text, bool lineFeed)
{
    PZConsoleWrite(text);
    if (lineFeed)
        PZConsoleWrite(PZString("\n"));
    if (!lineFeed)
    {
        WriteTracePiece(text);
        return;
    }
    PZString line(text);
    line += "\n";
    WriteTracePiece(line);
}

void PZTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString text = FormatArgs(format, args);
    va_end(args);
    PZTraceText(text, true);
}

void PZTrace(const PZString& text) { PZTraceText(text, true); }

void PZTraceNoNewLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString text = FormatArgs(format, args);
    va_end(args);
    PZTraceText(text, false);
}

void PZTraceNoNewLine(const PZString& text) { PZTraceText(text, false); }

void PZTraceFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString text = FormatArgs(format, args);
    va_end(args);
    PZTraceText(text, true);
}

void PZSetTraceFileName(const PZString& fileName)
{
    TraceFileName() = fileName;
}

PZString PZGetTraceFileName() { return TraceFileName(); }

bool PZTraceErrorOutputEnabled() { return kErrorOutput; }

void PZSetErrorTraceToConsole(bool toConsole) { g_errorOutputToConsole = toConsole; }

void PZTraceError(const char* title, const PZString& text)
{
    if (!kErrorOutput)
        return;
    PZString block("\n");
    block += std::string(79, '-').c_str();
    block += "\n";
    block += PZString::FromFormat("!!!%s  message : \n%s\n\n", title ? title : "", ~text);
    block += "\n";
    if (g_errorOutputToConsole)
    {
        PZConsoleWrite(block);
        return;
    }
    WriteTracePiece(block);
}

void PZConsoleWrite(const PZString& text)
{
    // The console is standard error; it needs no allocation, but the first use is remembered
    // as the point where the console came into being.
    if (!g_consoleAllocated)
    {
        g_consoleAllocated = true;
        g_consoleHandle = STDERR_FILENO;
    }
    if (g_consoleHandle < 0)
        return;
    WriteAll(g_consoleHandle, ~text, static_cast<size_t>(text.GetLength()));
}

void PZConsolePrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PZString text = FormatArgs(format, args);
    va_end(args);
    text += "\n";
    PZConsoleWrite(text);
}

// ---------------------------------------------------------------------------------------------
// PZTraceTimer

PZTraceTimer::PZTraceTimer(const char* name)
{
    if (!g_timerTraces)
        return;
    if (name)
        m_name = new (std::nothrow) PZString(name);
    m_stopWatch = new (std::nothrow) PZStopWatch(true, true);
}

PZTraceTimer::~PZTraceTimer()
{
    delete m_name;
    delete m_stopWatch;
}

void PZTraceTimer::SetEnabled(bool enabled) { g_timerTraces = enabled; }
bool PZTraceTimer::IsEnabled() { return g_timerTraces; }

PZString PZTraceTimer::MakeLabel(const char* text) const
{
    PZString label = PZString::FromFormat("%d", m_counter);
    if (m_name)
    {
        label += ": ";
        label += *m_name;
    }
    if (text)
    {
        label += ": ";
        label += text;
    }
    return label;
}

void PZTraceTimer::TraceLine(const PZString& line)
{
    PZTraceText(line, true);
    ++m_counter;
}

void PZTraceTimer::Restart(const char* label)
{
    if (!g_timerTraces || !Active())
        return;
    m_stopWatch->Start();
    if (label)
        TraceLine(MakeLabel(label));
}

void PZTraceTimer::StartLap(const char* label)
{
    if (!g_timerTraces || !Active())
        return;
    m_stopWatch->StartLap();
    if (label)
        TraceLine(MakeLabel(label));
}

void PZTraceTimer::PrintSeconds(const char* label)
{
    if (!g_timerTraces || !Active())
        return;
    TraceLine(PZString::FromFormat("%s: %fs", ~MakeLabel(label), m_stopWatch->GetSeconds()));
}

void PZTraceTimer::PrintMilliseconds(const char* label)
{
    if (!g_timerTraces || !Active())
        return;
    TraceLine(PZString::FromFormat("%s: %dms", ~MakeLabel(label), m_stopWatch->GetMilliseconds()));
}

void PZTraceTimer::PrintLapSeconds(const char* label, bool restart)
{
    if (!g_timerTraces || !Active())
        return;
    TraceLine(PZString::FromFormat("%s: %fs", ~MakeLabel(label), m_stopWatch->GetLapSeconds(restart)));
}

void PZTraceTimer::PrintLap(const char* label, bool restart)
{
    if (!g_timerTraces || !Active())
        return;
    TraceLine(PZString::FromFormat("%s: %dms", ~MakeLabel(label), m_stopWatch->GetLapMilliseconds(restart)));
}

void PZTraceTimer::Print(const char* format, ...)
{
    if (!g_timerTraces || !Active())
        return;
    va_list args;
    va_start(args, format);
    PZString text = FormatArgs(format, args);
    va_end(args);
    TraceLine(MakeLabel(~text));
}
