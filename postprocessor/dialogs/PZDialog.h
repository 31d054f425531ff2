// The common frame of the postprocessor's dialogs on Qt Widgets. Every control that the code
// addresses carries its control number as its object name, so the code and the tests find it by
// that number; each dialog names its numbers in an enum Control of its own class. Enter presses
// the default button only (a dialog without one swallows it); Escape and the close box run
// OnCancel. A modal run (DoModal) returns the number that the dialog ends with. Message boxes go
// through the shell link, so tests script them and batch runs answer with the default. GUI
// thread only.
#pragma once

#include "API/core/PZOString.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QString>

#include <functional>

class QPushButton;

class PZDialog : public QDialog
{
    Q_OBJECT

public:
    // The numbers of the buttons that MakeOkCancelRow makes.
    enum StandardButton : int
    {
        OkButton = 1,
        CancelButton = 2,
    };

    // templateId: the dialog's template number (kept for its object name "dialog<n>").
    PZDialog(int templateId, QWidget* owner);
    ~PZDialog() override;

    int GetTemplateId() const { return m_templateId; }

    // The control with that number, or null.
    QWidget* FindControl(int id) const;
    template <class Control>
    Control* FindControl(int id) const
    {
        return qobject_cast<Control*>(FindControl(id));
    }
    // Names the control by its number and hands it back.
    template <class Control>
    Control* Number(Control* control, int id)
    {
        control->setObjectName(QString::number(id));
        return control;
    }
    // A push button with that number and text; the default button when isDefault.
    QPushButton* AddButton(int id, const QString& text, bool isDefault = false);
    // OK (1, the default button) and Cancel (2) at the right of a row: OK ends the dialog with 1
    // when accept says its fields are good; Cancel runs OnCancel.
    QHBoxLayout* MakeOkCancelRow(std::function<bool()> accept);

    // The control's text as the library's string (UTF-8); empty for a control without text.
    PZString GetControlText(int id) const;
    void SetControlText(int id, const PZString& text);
    void EnableControl(int id, bool enable);

    // Runs the dialog modally; the number it ends with.
    int DoModal();

    // A message box owned by this dialog (through the shell link); the answer.
    int MessageBox(const PZString& text, const PZString& caption, int buttons, int icon);

protected:
    // Escape, the close box and the Cancel button; a modal dialog ends with its cancel number.
    virtual void OnCancel();
    // The number a modal run ends with on Escape and the close box (2 unless the Part says).
    void SetCancelResult(int result) { m_cancelResult = result; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A dialog narrower than its title has it cut by the window frame: it is shown at least as
    // wide as the title needs.
    void showEvent(QShowEvent* event) override;
    // The width the title needs in the window frame.
    int TitleWidth() const;
    void reject() override;

private:
    int m_templateId;
    int m_cancelResult = 2;
};
