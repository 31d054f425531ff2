#include "postprocessor/dialogs/PZModelessDialog.h"

#include <QEvent>

PZModelessDialog::PZModelessDialog(int templateId, QWidget* owner, DatabaseManagerSource managers)
    : PZDialog(templateId, owner), m_managers(std::move(managers))
{
    setModal(false);
}

PZModelessDialog::~PZModelessDialog() = default;

bool PZModelessDialog::Create()
{
    show();
    if (!isVisible() && !testAttribute(Qt::WA_WState_Visible))
    {
        Close();
        return false;
    }
    return true;
}

void PZModelessDialog::Close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_clearOwnerMember)
        m_clearOwnerMember();
    m_clearOwnerMember = nullptr;
    hide();
    // Deleted from the event loop: Close is often called from one of the dialog's own handlers.
    deleteLater();
}

void PZModelessDialog::ActivateDialog()
{
    show();
    raise();
    activateWindow();
}

void PZModelessDialog::OnCancel() { Close(); }

bool PZModelessDialog::event(QEvent* event)
{
    const bool handled = PZDialog::event(event);
    if (event->type() == QEvent::WindowActivate && !m_closing)
        Refresh();
    return handled;
}
