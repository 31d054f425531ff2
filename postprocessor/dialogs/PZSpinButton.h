// A spin button: an arrow pair beside a number field that holds no value of its own. Each click
// or arrow key emits a notch (+1 up, -1 down); the dialog changes its field by its own step and
// rewrites the text, so the field's text, rounding and notation stay the dialog's.
#pragma once

#include <QWidget>

class QToolButton;

class PZSpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit PZSpinButton(QWidget* parent = nullptr);

signals:
    void Notched(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
