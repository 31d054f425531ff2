// The small modal dialog that asks for the text of a new annotation label: a frameless window
// holding only its edit field, placed at the clicked point of the viewport (the OK and Cancel
// buttons lie outside the 160 x 20 pixels shown). Enter accepts, Escape cancels.
#pragma once

#include "API/core/PZOString.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class PZTextItemDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplate = 306;
    static constexpr int kEditControl = 1059;

    // owner: the viewport window; x, y: the clicked point in its client pixels.
    PZTextItemDialog(QWidget* owner, int x, int y);

    // The text entered (after OK), or the text to start with.
    const PZString& GetText() const { return m_text; }
    void SetText(const PZString& text);
    QLineEdit* GetEdit() const { return m_edit; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PZString m_text;
    QWidget* m_owner;
    int m_x, m_y;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
