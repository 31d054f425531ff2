#include "viewer/views/LVTextBrowser.h"

#include "viewer/app/LVMessageBoxes.h"

#include <QKeyEvent>

LVTextBrowser::LVTextBrowser(QWidget* parent) : PZQTextBrowser(parent)
{
}

void LVTextBrowser::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && event->key() == Qt::Key_Plus)
    {
        zoomIn(1);
        event->accept();
        emit signalZoomedByKey(true);
    }
    else if (control && event->key() == Qt::Key_Minus)
    {
        zoomOut(1);
        event->accept();
        emit signalZoomedByKey(false);
    }
    else
    {
        event->ignore();
    }
}

void LVTextBrowser::ReportSaveFailure(const QString& text)
{
    showCriticalMessage(text);
}
