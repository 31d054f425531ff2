#include "postprocessor/dialogs/PZColourSwatch.h"

#include <QMouseEvent>

PZColourSwatch::PZColourSwatch(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setMinimumSize(24, 16);
    SetColour(0, 0, 0);
}

void PZColourSwatch::SetColour(unsigned char red, unsigned char green, unsigned char blue)
{
    m_colour = QColor(red, green, blue);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_colour);
    setPalette(colours);
    update();
}

void PZColourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}
