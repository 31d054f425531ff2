#include "viewer/panels/LVErrorMessageBox.h"

#include "viewer/app/LVMessageBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

LVErrorMessageBox::LVErrorMessageBox(QMessageBox::Icon icon, QWidget* parent, PZErrorBase* errorSource,
                                     const QString& text)
    : LVErrorMessageBox(icon, parent, takeErrorTexts(errorSource, text))
{
}

LVErrorMessageBox::LVErrorMessageBox(QMessageBox::Icon icon, QWidget* parent, const LVErrorTexts& texts)
    : QMessageBox(icon, tr("Error"), QString(), QMessageBox::Ok, parent, Qt::Tool)
{
    m_copyButton = addButton(tr("Copy"), QMessageBox::ActionRole);
    m_copyButton->setToolTip(tr("Copy text to clipboard"));
    // The box closes on a click of any of its buttons; cut that link, so Copy only copies.
    disconnect(m_copyButton, &QAbstractButton::clicked, nullptr, nullptr);
    connect(m_copyButton, &QAbstractButton::pressed, this, &LVErrorMessageBox::slotCopyToClipboard);

    m_messageText = texts.message;
    m_detailsText = texts.details;
    setText(m_messageText);
    if (!m_detailsText.isEmpty())
        setDetailedText(m_detailsText);
}

void LVErrorMessageBox::slotCopyToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_messageText + tr("\n\n") + m_detailsText);
}
