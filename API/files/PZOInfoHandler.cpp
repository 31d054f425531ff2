#include "API/files/PZOInfoHandler.h"

#include "API/core/PZOTrace.h"

#include <atomic>
#include <cstdarg>

PZInfoHandler::PZInfoHandler()
{
    SetClassName("PZInfoHandler");
}

PZInfoHandler::~PZInfoHandler() = default;

const char* PZInfoHandler::KindPrefix(int kind)
{
    switch (kind)
    {
    case kInfo: return "INFO: ";
    case kDebug: return "INFO_D: ";
    case kWarning: return "WARNING: ";
    default: return "";
    }
}

void PZInfoHandler::Send(int kind, const PZString& text)
{
    if (kind == kDebug && !m_bDebugEnabled)
        return;
    Output(kind, text);
}

namespace
{
std::atomic<PZInfoHandler::LibraryHandlerSource> g_librarySource{nullptr};
}

PZInfoHandler* PZInfoHandler::GetLibraryHandler(const PZTrovikAPIInstance* instance)
{
    const LibraryHandlerSource source = g_librarySource.load();
    return source ? source(instance) : nullptr;
}

void PZInfoHandler::SetLibraryHandlerSource(LibraryHandlerSource source) { g_librarySource.store(source); }

void PZInfoHandler::Send(PZInfoHandler* handler, int kind, const PZString& text)
{
    if (handler)
        handler->Send(kind, text);
}

#define PZ_INFO_SEND(kind)                                   \
    va_list args;                                            \
    va_start(args, format);                                  \
    PZString text = PZString::FromFormatV(format, args); \
    va_end(args);                                            \
    Output(kind, text)

void PZInfoHandler::Info(const char* format, ...)
{
    PZ_INFO_SEND(kInfo);
}

void PZInfoHandler::InfoD(const char* format, ...)
{
    if (!m_bDebugEnabled)
        return;
    PZ_INFO_SEND(kDebug);
}

void PZInfoHandler::Warning(const char* format, ...)
{
    PZ_INFO_SEND(kWarning);
}

#undef PZ_INFO_SEND

void PZInfoHandler::Info(const PZString& text) { Send(kInfo, text); }
void PZInfoHandler::InfoD(const PZString& text) { Send(kDebug, text); }
void PZInfoHandler::Warning(const PZString& text) { Send(kWarning, text); }

void PZInfoHandler::Output(int kind, const PZString& text)
{
    if (!m_bEnabled)
        return;
    PZString line(KindPrefix(kind));
    line += text;
    line += "\n";
    // Verbatim: the text is never used as a format.
    PZConsoleWrite(line);
}
