// The toolkit widget that shows one library view. It owns the OpenGL render context made on its
// native X11 window (an EGL window surface), attaches a view of the view manager to it, lets the
// library paint, and turns mouse and wheel input into the library's navigation (pan, rotate, zoom,
// walk) and navigation-cube clicks. The widget paints on screen: while a view is attached it has
// no paint engine, so the toolkit never paints over the OpenGL picture.
//
// Without a display (Qt's off-screen platform) the context is an EGL p-buffer of the widget's
// size on the display-less device, made again when the widget grows; views attach, draw and
// navigate as on screen, which is what the tests and off-screen use rely on.
//
// Sizes and mouse positions reach the library in device pixels (widget pixels times the device
// pixel ratio), the unit of the OpenGL viewport.
#pragma once

#include "API/core/PZOString.h"
#include "API/render/PZORenderContextWin.h"

#include <QWidget>

#include <memory>

class PZTrovikAPIInstance;
class PZView;
class PZViewManager;

class PZQAPIViewWidget : public QWidget
{
    Q_OBJECT
public:
    PZQAPIViewWidget(bool createContext, QWidget* parent = nullptr, const char* name = nullptr);
    ~PZQAPIViewWidget() override;

    // Makes the widget's render context (32 colour bits, 24 depth bits, double buffered);
    // software asks for a software pixel format. False leaves the widget without a context.
    bool CreateRenderContext(bool software);

    // Attaches a view (null detaches); false without a usable render context.
    virtual bool SetView(PZView* view);
    // A new view with this ID (-1: the next free one) added to the view manager and attached;
    // false when the ID is taken or the view cannot be attached.
    virtual bool CreateView(int viewID);
    // Detaches the view and has the view manager delete it.
    virtual void RemoveView();
    // Makes the widget's view the active one; signals when that changed anything.
    virtual void ActivateView();
    virtual PZTrovikAPIInstance* GetAPIInstance() const;
    virtual PZViewManager* GetViewManager() const;

    // The attached view; null once the view manager has deleted it.
    PZView* GetView() const { return m_viewLifetime.expired() ? nullptr : m_view; }
    PZRenderContextWin* GetRenderContext() const { return m_renderContext; }
    // Whether the render context was asked for with the software pixel format.
    bool IsSoftwareContext() const { return m_softwareContext; }
    const PZString& GetCaption() const { return m_caption; }
    void SetCaption(const PZString& caption);
    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    void SetNavigationEnabled(bool on) { m_navigationEnabled = on; }
    bool IsCubePressed() const { return m_cubePressed; }
    // The widget's size in device pixels, the unit of the view's viewport.
    QSize DeviceSize() const;
    // A widget position in device pixels.
    QPoint ToDevice(const QPointF& position) const;

    // The navigation mode that a press with these buttons and modifiers starts (0 pan, 1 rotate,
    // 2 zoom, 3 walk, 4 none).
    static int NavigationModeFor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool walkAllowed);

signals:
    void signalActiveViewChanged();

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The OpenGL picture does not use the palette: a palette change (the active-view frame of the
    // container) must not make the library draw the model again.
    void changeEvent(QEvent* event) override;

    // Lets the attached view draw and swap; whether it drew.
    bool DrawView();
    // Whether a view was attached and has been deleted since; the widget then lets go of it and
    // paints its caption again.
    bool ForgetDeletedView();

private:
    // Off-screen form: a p-buffer context at least as large as the widget.
    bool CreatePBufferContext();
    void DestroyRenderContext();
    static void Invalidate(void* user);
    static void PaintNow(void* user);

    PZRenderContextWin* m_renderContext = nullptr;
    // The view manager owns the view and may delete it while it is attached: the widget only
    // uses the pointer while the view's lifetime has not expired.
    PZView* m_view = nullptr;
    std::weak_ptr<const void> m_viewLifetime;
    PZString m_caption;
    bool m_navigationEnabled = true;
    bool m_cubePressed = false;
    bool m_pBuffer = false;
    bool m_softwareContext = false;
    QSize m_pBufferSize;
    QSize m_drawnSize;
};
