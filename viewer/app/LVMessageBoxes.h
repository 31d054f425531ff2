// The boxes and questions of the application's operations, and the progress scope of long ones.
// Every dialog passes through one interaction: the windowed program installs the dialogs (the
// viewer's panels: the error box, the password prompt, the yes/no question), tests install a
// script. Until one is installed, and in runs without a user (the snapshot), the batch
// interaction answers: it writes each box to standard error and takes its default, so nothing
// ever waits for a user who is not there. A password is never written anywhere.
// GUI thread only.
#pragma once

#include <QString>

class PZErrorBase;
class PZProgress;

// A message with the error taken out of its holder: the message followed by the error's short
// text (code text and message), and the whole chain with locations as details.
struct LVErrorTexts
{
    QString message;
    QString details;
};
// Takes the holder's error (leaving it without one); a holder without an error, or none, adds
// nothing and gives no details.
LVErrorTexts takeErrorTexts(PZErrorBase* errorSource, const QString& text);

class LVInteraction
{
public:
    enum class Icon
    {
        Critical,
        Warning
    };

    virtual ~LVInteraction() = default;

    // The masked password prompt; false for Cancel (the password is then undefined).
    virtual bool askPassword(const QString& title, const QString& label, QString& password) = 0;
    // A warning with Yes and No, No the default; true only for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    virtual void showInformation(const QString& title, const QString& text) = 0;
    // The error box titled "Error": the message and details of takeErrorTexts.
    virtual void showError(Icon icon, const LVErrorTexts& texts) = 0;

    // The installed interaction (the batch one when none was installed).
    static LVInteraction& current();
    // Installs an interaction that the caller keeps alive; null brings the batch one back.
    static void install(LVInteraction* interaction);
};

// Writes every box to standard error and takes its default: Cancel, No, OK. An error's details
// (its steps with their places) go to the library's error trace.
class LVBatchInteraction : public LVInteraction
{
public:
    bool askPassword(const QString& title, const QString& label, QString& password) override;
    bool askYesNo(const QString& title, const QString& text) override;
    void showInformation(const QString& title, const QString& text) override;
    void showError(Icon icon, const LVErrorTexts& texts) override;
};

// Modal boxes over the main window; the holder's error (taken out) adds its text and details.
void showCriticalMessage(const QString& text);
void showCriticalMessage(PZErrorBase* errorSource, const QString& text);
void showWarningMessage(const QString& text);
void showWarningMessage(PZErrorBase* errorSource, const QString& text);

// One level of the status bar's progress display: the outermost scope starts it and stops it,
// inner scopes report into the same progress object.
class LVProgressGuard
{
public:
    LVProgressGuard();
    ~LVProgressGuard();
    LVProgressGuard(const LVProgressGuard&) = delete;
    LVProgressGuard& operator=(const LVProgressGuard&) = delete;

    // The status bar's progress; null without a main window or status bar.
    PZProgress* progress() const { return m_progress; }
    // The number of open scopes.
    static int nesting();

private:
    PZProgress* m_progress = nullptr;
};
