#include "viewer/platform/PZQRubberBand.h"

#include "viewer/platform/PZQAPIViewWidget.h"

#include "API/render/PZOPixelOverlay.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

PZQRubberBand::PZQRubberBand(QObject* parent) : QObject(parent) {}

PZQRubberBand::~PZQRubberBand()
{
    if (m_running)
        qApp->removeEventFilter(this);
}

void PZQRubberBand::GetBand(int* startX, int* currentY, int* currentX, int* startY) const
{
    if (startX)
        *startX = m_band[0];
    if (currentY)
        *currentY = m_band[1];
    if (currentX)
        *currentX = m_band[2];
    if (startY)
        *startY = m_band[3];
}

void PZQRubberBand::Clamp(int* x, int* y) const
{
    *x = std::clamp(*x, 0, std::max(0, m_widget->width() - 1));
    *y = std::clamp(*y, 0, std::max(0, m_widget->height() - 1));
}

bool PZQRubberBand::Run(PZQAPIViewWidget* widget, int x, int y, bool rectangle)
{
    if (!widget || m_running)
        return false;
    m_rectangle = rectangle;
    m_cancelled = false;
    m_widget = widget;
    QCoreApplication::processEvents();
    if (!m_widget)
        return false;
    m_running = true;
    Clamp(&x, &y);
    m_band[0] = m_band[2] = x;
    m_band[1] = m_band[3] = y;
    TakePicture();

    qApp->installEventFilter(this);
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(this);
    return !m_cancelled;
}

void PZQRubberBand::Stop(bool cancelled)
{
    m_cancelled = cancelled;
    m_running = false;
    Draw(false);
    m_widget = nullptr;
    m_picture.clear();
}

bool PZQRubberBand::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_running)
        return QObject::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::MouseButtonRelease:
        Stop(!(static_cast<QMouseEvent*>(event)->button() & m_trackedButton));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Stop(true);
        return true;
    case QEvent::MouseMove:
    {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!(move->buttons() & m_trackedButton))
        {
            Stop(true);
            return true;
        }
        if (!m_widget)
            return true;
        const QPoint at = m_widget->mapFromGlobal(move->globalPosition().toPoint());
        int x = at.x(), y = at.y();
        Clamp(&x, &y);
        m_band[2] = x;
        m_band[1] = y;
        Draw(true);
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        {
            Stop(true);
            return true;
        }
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool PZQRubberBand::TakePicture()
{
    m_picture.clear();
    PZRenderContext* context = m_widget ? m_widget->GetRenderContext() : nullptr;
    PZView* view = m_widget ? m_widget->GetView() : nullptr;
    if (!context || !context->IsValid() || !view)
        return false;
    // The back buffer of a swapped window surface is undefined: the picture is drawn once more
    // without a swap and kept.
    if (!view->Draw(true, false) || !context->MakeCurrent())
        return false;
    const QSize size = m_widget->DeviceSize();
    m_pictureSize[0] = size.width();
    m_pictureSize[1] = size.height();
    m_picture.resize(size_t(size.width()) * size.height() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_picture.data());
    return true;
}

bool PZQRubberBand::Draw(bool withBand)
{
    PZRenderContext* context = m_widget ? m_widget->GetRenderContext() : nullptr;
    if (!context || !context->IsValid() || !m_widget->GetView() || m_picture.empty() || !context->MakeCurrent())
        return false;
    const int w = m_pictureSize[0], h = m_pictureSize[1];
    const double ratio = m_widget->devicePixelRatioF();
    // Everything the band changes comes back at the end, so the draw context's cache stays true.
    PZBeginPixelOverlay(w, h);
    glDrawBuffer(GL_BACK);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_picture.data());

    if (withBand)
    {
        glColor3ub(255, 255, 255);
        glLineWidth(1.0f);
        // Pixel centres, y flipped: the widget counts downwards, OpenGL upwards.
        const float sx = float(m_band[0] * ratio) + 0.5f, sy = float(h - m_band[3] * ratio) - 0.5f;
        const float cx = float(m_band[2] * ratio) + 0.5f, cy = float(h - m_band[1] * ratio) - 0.5f;
        if (m_rectangle)
        {
            glBegin(GL_LINE_LOOP);
            glVertex2f(sx, sy);
            glVertex2f(cx, sy);
            glVertex2f(cx, cy);
            glVertex2f(sx, cy);
            glEnd();
        }
        else
        {
            // Ticks of 10 pixels, perpendicular to the line, both pointing the same way.
            float dx = sx - cx, dy = sy - cy;
            const float length = std::sqrt(dx * dx + dy * dy);
            float px = 0.0f, py = 0.0f;
            if (length > 0.0f)
                px = -dy / length * 10.0f, py = dx / length * 10.0f;
            glBegin(GL_LINE_STRIP);
            glVertex2f(sx + px, sy + py);
            glVertex2f(sx, sy);
            glVertex2f(cx, cy);
            glVertex2f(cx + px, cy + py);
            glEnd();
        }
    }
    PZEndPixelOverlay();
    context->SwapBuffers(false);
    return true;
}
