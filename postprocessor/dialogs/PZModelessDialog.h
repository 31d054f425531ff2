// A modeless tool dialog: owned by its owner's window (the main frame, or the dialog that opened
// it), kept in one QPointer member of the owner while it is open. Close() is the only way it
// goes: it clears that member, destroys the window and the object deletes itself; Escape, the
// close box, the Close button and the owner's close-all call it. It refreshes its controls when
// its window is activated (never on deactivation). The owner opens it with
// ActivateOrCreateDialog, which activates the open one instead of making a second.
#pragma once

#include "postprocessor/dialogs/DatabaseManagerSource.h"
#include "postprocessor/dialogs/PZDialog.h"

#include <QPointer>

#include <functional>
#include <utility>

class PZModelessDialog : public PZDialog
{
    Q_OBJECT

public:
    // managers: where a window that reads the database finds the current manager.
    PZModelessDialog(int templateId, QWidget* owner, DatabaseManagerSource managers = {});
    ~PZModelessDialog() override;

    // Shows the window; false when it cannot be made (the dialog is then closed).
    virtual bool Create();
    // Clears the owner's member, destroys the window; the object deletes itself at the next
    // turn of the event loop, so the caller must not touch it after this returns.
    void Close();
    // Brings the open dialog to the front and gives it the keyboard.
    void ActivateDialog();

    // What Close runs to clear the owner's member (set by ActivateOrCreateDialog).
    void SetOwnerMember(std::function<void()> clear) { m_clearOwnerMember = std::move(clear); }
    bool IsClosing() const { return m_closing; }

protected:
    // The document's manager now; null without one.
    PZYarroDatabaseManager* Manager() const { return CurrentManager(m_managers); }
    // Its display state and that state's record of the active viewport; null without them.
    PZYarroDisplayState* DisplayState() const { return CurrentDisplayState(m_managers); }
    PZYarroViewAttributes* ActiveViewAttributes() const { return CurrentViewAttributes(m_managers); }
    const DatabaseManagerSource& Managers() const { return m_managers; }
    // Fills the controls from the current state: on creation (the dialog calls it at the end of
    // its own set-up) and on each activation.
    virtual void Refresh() {}
    void OnCancel() override;
    bool event(QEvent* event) override;

private:
    DatabaseManagerSource m_managers;
    std::function<void()> m_clearOwnerMember;
    bool m_closing = false;
};

// The owner's menu handler: the open dialog is activated; otherwise a new one, owned by owner and
// made with the further arguments, is stored in member and created. The dialog, or null when it
// could not be created.
template <class Dialog, class... Arguments>
Dialog* ActivateOrCreateDialog(QPointer<Dialog>& member, QWidget* owner, Arguments&&... arguments)
{
    if (member && !member->IsClosing())
    {
        member->ActivateDialog();
        return member;
    }
    auto* dialog = new Dialog(owner, std::forward<Arguments>(arguments)...);
    member = dialog;
    QPointer<Dialog>* slot = &member;
    dialog->SetOwnerMember([slot] { *slot = nullptr; });
    if (!dialog->Create())
        return nullptr;
    return dialog;
}
