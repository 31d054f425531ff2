// A rectangle or measuring line that follows the mouse over a view widget while the user drags,
// in a nested event loop: Run returns true when the tracked button is released, false when the
// drag is cancelled (another button, a move without the button, Escape).
//
// An EGL window surface has no front buffer to draw into with XOR, so the band is drawn into the
// back buffer over a copy of the picture taken when the drag starts, then swapped; erasing shows
// the copy again, so nothing remains after finish or cancel. A move costs one picture copy and
// the band's lines, never a redraw of the model.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

#include "viewer/platform/PZQAPIViewWidget.h"

class PZQRubberBand : public QObject
{
    Q_OBJECT
public:
    explicit PZQRubberBand(QObject* parent = nullptr);
    ~PZQRubberBand() override;

    // Modal drag from (x, y) in widget pixels; rectangle false draws a measuring line.
    bool Run(PZQAPIViewWidget* widget, int x, int y, bool rectangle);
    // The last band: start x, current y, current x, start y, in widget pixels, y downwards.
    void GetBand(int* startX, int* currentY, int* currentX, int* startY) const;
    bool IsRunning() const { return m_running; }
    void SetTrackedButton(Qt::MouseButtons buttons) { m_trackedButton = buttons; }
    Qt::MouseButtons GetTrackedButton() const { return m_trackedButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop(bool cancelled);
    void Clamp(int* x, int* y) const;
    // Draws the picture copy and, unless erasing, the band over it; false without a usable
    // render context or view.
    bool Draw(bool withBand);
    bool TakePicture();

    QPointer<PZQAPIViewWidget> m_widget; // cleared should the widget go during the drag
    bool m_running = false;
    int m_band[4] = {0, 0, 0, 0};
    bool m_cancelled = false;
    bool m_rectangle = true;
    Qt::MouseButtons m_trackedButton = Qt::LeftButton;
    std::vector<unsigned char> m_picture; // RGBA, bottom row first, device pixels
    int m_pictureSize[2] = {0, 0};
};
