// A colour swatch: a small framed label filled with its colour that reacts to a click (the
// dialog then opens the colour chooser).
#pragma once

#include <QLabel>

class PZColourSwatch : public QLabel
{
    Q_OBJECT

public:
    explicit PZColourSwatch(QWidget* parent = nullptr);

    void SetColour(unsigned char red, unsigned char green, unsigned char blue);
    QColor GetColour() const { return m_colour; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_colour;
};
