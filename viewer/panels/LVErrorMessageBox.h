// The viewer's error box: a message box titled "Error" whose Copy button puts the message and its
// details on the clipboard and leaves the box open. Given the failing library object, its error
// record (taken and cleared there) adds a summary to the message and its whole chain, with the
// function, file and line of every level, to the details.
#pragma once

#include <QMessageBox>
#include <QString>

class PZErrorBase;
struct LVErrorTexts;
class QPushButton;

class LVErrorMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    LVErrorMessageBox(QMessageBox::Icon icon, QWidget* parent, PZErrorBase* errorSource, const QString& text);
    // The texts already taken from the failing object.
    LVErrorMessageBox(QMessageBox::Icon icon, QWidget* parent, const LVErrorTexts& texts);

    const QString& messageText() const { return m_messageText; }
    const QString& detailsText() const { return m_detailsText; }
    QPushButton* copyButton() const { return m_copyButton; }

public slots:
    void slotCopyToClipboard();

private:
    QString m_messageText;
    QString m_detailsText;
    QPushButton* m_copyButton = nullptr;
};
