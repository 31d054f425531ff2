// Receiver of the library's informational messages, debug (timing) messages and warnings.
// The default handler writes them to the console, and only once switched on: both switches
// are off when it is created. An application derives from it and overrides Output to show
// the messages elsewhere. Debug messages are neither formatted nor sent while debug is off.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"

class PZTrovikAPIInstance;

class PZInfoHandler : public PZObject
{
public:
    enum Kind
    {
        kInfo = 0,
        kDebug = 1,
        kWarning = 10,
    };

    PZInfoHandler();
    ~PZInfoHandler() override;

    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Info(const PZString& text);
    void InfoD(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void InfoD(const PZString& text);
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const PZString& text);
    void Send(int kind, const PZString& text);

    // Null-safe forms for reporters whose handler may be missing: they do nothing for null.
    static void Send(PZInfoHandler* handler, int kind, const PZString& text);
    static bool IsDebugEnabled(const PZInfoHandler* handler) { return handler && handler->IsDebugEnabled(); }

    // The handler of a library instance known only by pointer, or for null the registered
    // singleton's, for reporters that belong to no instance (settings records such as the mirror
    // settings of a frame set). The library's entry layer, above this one, installs where it
    // comes from when it makes an instance; null before that and while no instance exists.
    using LibraryHandlerSource = PZInfoHandler* (*)(const PZTrovikAPIInstance* instance);
    static PZInfoHandler* GetLibraryHandler(const PZTrovikAPIInstance* instance = nullptr);
    static void SetLibraryHandlerSource(LibraryHandlerSource source);

    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetDebugEnabled(bool enabled) { m_bDebugEnabled = enabled; }
    bool IsDebugEnabled() const { return m_bDebugEnabled; }

    // Shows one message; the default writes prefix and text to the console while enabled.
    virtual void Output(int kind, const PZString& text);

    static const char* KindPrefix(int kind);

protected:
    bool m_bEnabled = false;
    bool m_bDebugEnabled = false;
};
