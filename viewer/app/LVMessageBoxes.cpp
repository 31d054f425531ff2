#include "viewer/app/LVMessageBoxes.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/core/PZOError.h"
#include "API/core/PZOTrace.h"

#include <QApplication>

#include <cstdio>

namespace
{
LVInteraction* g_installed = nullptr;
int g_progressNesting = 0;

void WriteToStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void ShowMessage(LVInteraction::Icon icon, PZErrorBase* errorSource, const QString& text)
{
    // A busy cursor of a running progress must not stay over the box.
    QApplication::restoreOverrideCursor();
    LVInteraction::current().showError(icon, takeErrorTexts(errorSource, text));
}
}   // namespace

LVErrorTexts takeErrorTexts(PZErrorBase* errorSource, const QString& text)
{
    LVErrorTexts texts{text, QString()};
    PZError error;
    if (errorSource && errorSource->GetError(error, true) && error.IsError())
    {
        // The box leads with the first cause of the chain (a damaged entry, a short file), as
        // that is what the user can act on; then the sentence of the step that failed; the
        // details keep the whole chain with its places.
        const QString outer = PZQStringConvert::toQString(error.GetText(false, 0)).trimmed();
        // The deepest record that says something of its own (a code's general name, as "PZF
        // error", tells nothing).
        QString cause;
        for (const PZError* record = &error; record; record = record->GetCause())
            if (!record->GetMessage().IsBlank())
                cause = PZQStringConvert::toQString(record->GetMessage()).trimmed();
        QStringList parts;
        if (!cause.isEmpty() && !outer.contains(cause))
            parts << cause;
        if (!text.isEmpty())
            parts << text;
        if (!outer.isEmpty())
            parts << outer;
        texts.message = parts.join(QStringLiteral("\n\n"));
        texts.details = PZQStringConvert::toQString(error.GetText(true, -1));
    }
    return texts;
}

LVInteraction& LVInteraction::current()
{
    static LVBatchInteraction batch;
    return g_installed ? *g_installed : batch;
}

void LVInteraction::install(LVInteraction* interaction)
{
    g_installed = interaction;
}

bool LVBatchInteraction::askPassword(const QString& title, const QString& label, QString& password)
{
    // Only the label: there is no password to print, and none is invented.
    WriteToStandardError(title + QStringLiteral(": ") + label + QStringLiteral("\n(no user to answer: Cancel)"));
    password.clear();
    return false;
}

bool LVBatchInteraction::askYesNo(const QString& title, const QString& text)
{
    WriteToStandardError(title + QStringLiteral(": ") + text + QStringLiteral("\n(no user to answer: No)"));
    return false;
}

void LVBatchInteraction::showInformation(const QString& title, const QString& text)
{
    WriteToStandardError(title + QStringLiteral(": ") + text);
}

void LVBatchInteraction::showError(Icon icon, const LVErrorTexts& texts)
{
    WriteToStandardError((icon == Icon::Critical ? QStringLiteral("Error: ") : QStringLiteral("Error (warning): ")) +
                         texts.message);
    // The steps with the library's function and source names are for the trace, not the user:
    // the message already leads with the cause and names the step that failed.
    if (!texts.details.isEmpty())
        PZTraceError("ERROR", PZQStringConvert::toPZString(texts.details));
}

void showCriticalMessage(const QString& text)
{
    ShowMessage(LVInteraction::Icon::Critical, nullptr, text);
}

void showCriticalMessage(PZErrorBase* errorSource, const QString& text)
{
    ShowMessage(LVInteraction::Icon::Critical, errorSource, text);
}

void showWarningMessage(const QString& text)
{
    ShowMessage(LVInteraction::Icon::Warning, nullptr, text);
}

void showWarningMessage(PZErrorBase* errorSource, const QString& text)
{
    ShowMessage(LVInteraction::Icon::Warning, errorSource, text);
}

LVProgressGuard::LVProgressGuard()
{
    LVApplication* application = LVApplication::instance();
    LVMainWindowServices* window = application ? application->mainWindow() : nullptr;
    m_progress = window ? window->statusProgress() : nullptr;
    if (g_progressNesting == 0 && m_progress)
        window->startStatusProgress();
    ++g_progressNesting;
}

LVProgressGuard::~LVProgressGuard()
{
    if (--g_progressNesting > 0)
        return;
    LVApplication* application = LVApplication::instance();
    LVMainWindowServices* window = application ? application->mainWindow() : nullptr;
    if (window && window->statusProgress())
        window->stopStatusProgress();
}

int LVProgressGuard::nesting()
{
    return g_progressNesting;
}
