#include "panels/LVErrorMessageBox.h"

#include "platform/PZQStringConvert.h"

#include "core/PZOError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

LVErrorMessageBox::LVErrorMessageBox(QMessageBox::Icon icon, QWidget* parent, PZErrorBase* errorSource,
                                     const QString& text)
    : QMessageBox(icon, tr("Error"), QString(), QMessageBox::Ok, parent, Qt::Tool)
{
    m_copyButton = addButton(tr("Copy"), QMessageBox::ActionRole);
    m_copyButton->setToolTip(tr("Copy text to clipboard"));
    // The box closes on a click of any of its buttons; cut that link, so Copy only copies.
    disconnect(m_copyButton, &QAbstractButton::clicked, nullptr, nullptr);
    connect(m_copyButton, &QAbstractButton::pressed, this, &LVErrorMessageBox::slotCopyToClipboard);

    if (!text.isEmpty())
        m_messageText = text;
    PZError error;
    if (errorSource && errorSource->GetError(error, true) && error.IsError())
    {
        if (!m_messageText.isEmpty())
            m_messageText += QStringLiteral("\n\n");
        m_messageText += PZQStringConvert::toQString(error.GetText(false, 0));
        m_detailsText = PZQStringConvert::toQString(error.GetText(true, -1));
    }
    setText(m_messageText);
    if (!m_detailsText.isEmpty())
        setDetailedText(m_detailsText);
}

void LVErrorMessageBox::slotCopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_messageText + tr("\n\n") + m_detailsText);
}
