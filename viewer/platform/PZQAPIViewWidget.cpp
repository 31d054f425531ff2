#include "viewer/platform/PZQAPIViewWidget.h"

#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "qtglue/PZQWindowHandle.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace
{

enum NavigationMode
{
    NAV_PAN = 0,
    NAV_ROTATE = 1,
    NAV_ZOOM = 2,
    NAV_WALK = 3,
    NAV_NONE = 4,
};

} // namespace

PZQAPIViewWidget::PZQAPIViewWidget(bool createContext, QWidget* parent, const char* name)
    : QWidget(parent), m_caption("No view")
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setAttribute(Qt::WA_NativeWindow);
    setMouseTracking(true);
    if (createContext)
        CreateRenderContext(false);
}

PZQAPIViewWidget::~PZQAPIViewWidget()
{
    SetView(nullptr);
    DestroyRenderContext();
}

bool PZQAPIViewWidget::CreateRenderContext(bool software)
{
    if (m_renderContext && m_renderContext->IsValid())
        return true;
    DestroyRenderContext();
    m_softwareContext = software;
    PZWindowHandle window;
    if (!MakeWindowHandle(this, window))
        return CreatePBufferContext();
    window.invalidate = &PZQAPIViewWidget::Invalidate;
    window.paintNow = &PZQAPIViewWidget::PaintNow;
    window.user = this;
    auto* context = new PZRenderContextWin;
    // The widget owns the context: the view's draw context must not delete it.
    context->SetAutoDelete(false);
    if (!context->Create(&window, 24, 32, true, software, false))
    {
        delete context;
        return false;
    }
    m_renderContext = context;
    m_pBuffer = false;
    return true;
}

bool PZQAPIViewWidget::CreatePBufferContext()
{
    const QSize size = DeviceSize().expandedTo(QSize(1, 1));
    auto* context = new PZRenderContextWin;
    context->SetAutoDelete(false);
    if (!context->CreatePBuffer(nullptr, nullptr, size.width(), size.height()))
    {
        delete context;
        return false;
    }
    m_renderContext = context;
    m_pBuffer = true;
    m_pBufferSize = size;
    return true;
}

void PZQAPIViewWidget::DestroyRenderContext()
{
    if (!m_renderContext)
        return;
    if (PZView* view = GetView())
        view->SetRenderContext(nullptr);
    m_renderContext->Destroy();
    delete m_renderContext;
    m_renderContext = nullptr;
    m_drawnSize = QSize();
}

void PZQAPIViewWidget::Invalidate(void* user)
{
    static_cast<PZQAPIViewWidget*>(user)->update();
}

void PZQAPIViewWidget::PaintNow(void* user)
{
    static_cast<PZQAPIViewWidget*>(user)->repaint();
}

QSize PZQAPIViewWidget::DeviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

QPoint PZQAPIViewWidget::ToDevice(const QPointF& position) const
{
    const qreal ratio = devicePixelRatioF();
    return QPoint(int(std::floor(position.x() * ratio)), int(std::floor(position.y() * ratio)));
}

void PZQAPIViewWidget::SetCaption(const PZString& caption)
{
    m_caption = caption;
    update();
}

bool PZQAPIViewWidget::SetView(PZView* view)
{
    if (PZView* old = GetView())
        old->SetRenderContext(nullptr);
    m_view = nullptr;
    m_viewLifetime.reset();
    if (!view)
    {
        // Without a view the toolkit paints the caption through its backing store.
        setAttribute(Qt::WA_PaintOnScreen, false);
        update();
        return true;
    }
    if (!m_renderContext || !m_renderContext->IsValid())
        return false;
    m_view = view;
    m_viewLifetime = view->GetLifetime();
    // The library paints on screen; the toolkit does not double-buffer the widget.
    setAttribute(Qt::WA_PaintOnScreen, true);
    m_view->SetRenderContext(m_renderContext);
    const QSize size = DeviceSize();
    m_view->SetViewport(0, 0, size.width(), size.height());
    update();
    return true;
}

bool PZQAPIViewWidget::CreateView(int viewID)
{
    PZViewManager* manager = GetViewManager();
    if (!manager)
        return false;
    if (viewID == -1)
        viewID = manager->GetFreeViewID();
    auto* view = new PZView(viewID);
    if (manager->AddView(view) < 0)
    {
        delete view;
        return false;
    }
    return SetView(view);
}

void PZQAPIViewWidget::RemoveView()
{
    PZView* view = GetView();
    if (!view)
        return;
    SetView(nullptr);
    if (PZViewManager* manager = GetViewManager())
        manager->DeleteView(view);
}

void PZQAPIViewWidget::ActivateView()
{
    PZViewManager* manager = GetViewManager();
    PZView* view = GetView();
    if (!view || !manager || view->GetViewID() == manager->GetActiveViewID())
        return;
    manager->SetActiveViewByID(view->GetViewID(), true);
    emit signalActiveViewChanged();
}

PZTrovikAPIInstance* PZQAPIViewWidget::GetAPIInstance() const
{
    auto* app = qobject_cast<PZQApplication*>(QCoreApplication::instance());
    return app ? app->GetAPIInstance() : nullptr;
}

PZViewManager* PZQAPIViewWidget::GetViewManager() const
{
    PZTrovikAPIInstance* instance = GetAPIInstance();
    PZDisplayManager* display = instance ? instance->GetDisplayManager() : nullptr;
    return display ? display->GetViewManager() : nullptr;
}

QPaintEngine* PZQAPIViewWidget::paintEngine() const
{
    // Only asked while painting on screen, that is while a view is attached.
    return nullptr;
}

bool PZQAPIViewWidget::DrawView()
{
    PZView* view = GetView();
    if (!view)
        return false;
    const QSize size = DeviceSize();
    // A window surface takes the window's size only from a buffer swap on: the first picture at
    // a new size would land in a buffer of the old one. A surface that has shown a picture swaps
    // that one once more (a copy, no drawing), so the new picture gets a buffer of the window's
    // size; a new surface has no picture to swap yet, so its first picture is drawn twice (its
    // context may have been made current long before the window got its size, as for a view
    // filled while its page was hidden).
    const bool resized = !m_pBuffer && size != m_drawnSize;
    if (resized && m_drawnSize.isValid() && m_renderContext->MakeCurrent())
        m_renderContext->SwapBuffers(false);
    bool drawn = view->Draw(false, false);
    if (drawn && resized && !m_drawnSize.isValid())
        drawn = view->Draw(false, false);
    if (drawn)
        m_drawnSize = size;
    return drawn;
}

bool PZQAPIViewWidget::ForgetDeletedView()
{
    if (!m_view || !m_viewLifetime.expired())
        return false;
    SetView(nullptr);
    return true;
}

void PZQAPIViewWidget::paintEvent(QPaintEvent*)
{
    // Painting on screen has no painter: a view deleted since is forgotten and the caption
    // painted on the next pass.
    if (ForgetDeletedView())
        return;
    if (GetView())
    {
        DrawView();
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (m_caption.IsEmpty())
        return;
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, PZQStringConvert::toQString(m_caption));
}

void PZQAPIViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = DeviceSize();
    // A p-buffer has a fixed size: a larger widget needs a new one, handed to the view again.
    if (m_pBuffer && m_renderContext && m_pBufferSize.expandedTo(size) != m_pBufferSize)
    {
        PZView* view = GetView();
        SetView(nullptr);
        DestroyRenderContext();
        CreatePBufferContext();
        if (view)
            SetView(view);
    }
    if (PZView* view = GetView())
        view->SetViewport(0, 0, size.width(), size.height());
}

void PZQAPIViewWidget::changeEvent(QEvent* event)
{
    if (GetView() && event->type() == QEvent::PaletteChange)
        return;
    QWidget::changeEvent(event);
}

int PZQAPIViewWidget::NavigationModeFor(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool walkAllowed)
{
    int mode = NAV_NONE;
    if (buttons == Qt::LeftButton)
        mode = NAV_PAN;
    else if (buttons == Qt::RightButton)
        mode = NAV_ROTATE;
    else if (buttons == (Qt::LeftButton | Qt::RightButton) || buttons == Qt::MiddleButton)
        mode = NAV_WALK;
    if (mode == NAV_WALK && ((modifiers & Qt::ShiftModifier) || !walkAllowed))
        mode = NAV_ZOOM;
    return mode;
}

void PZQAPIViewWidget::mousePressEvent(QMouseEvent* event)
{
    if (!GetView())
        return;
    ActivateView();
    if (!m_navigationEnabled || !GetView())
        return;
    const QPoint at = ToDevice(event->position());
    PZNavigationCube* cube = GetView()->GetNavigationCube();
    m_cubePressed = cube && cube->IsEnabled() && cube->HitTest(at.x(), at.y()) != 0;
    PZNavigationHandler* handler = GetView()->GetNavigationHandler();
    if (!handler)
        return;
    handler->BeginNavigation(NavigationModeFor(event->buttons(), event->modifiers(), handler->IsWalkAllowed()), at.x(),
                             at.y());
}

void PZQAPIViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!GetView() || !m_navigationEnabled)
        return;
    const QPoint at = ToDevice(event->position());
    PZNavigationCube* cube = GetView()->GetNavigationCube();
    if (m_cubePressed && cube && cube->IsEnabled() && event->button() == Qt::LeftButton)
        cube->ClickAt(at.x(), at.y());
    if (PZNavigationHandler* handler = GetView()->GetNavigationHandler())
        handler->EndNavigation(true);
}

void PZQAPIViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!GetView())
        return;
    const QPoint at = ToDevice(event->position());
    PZNavigationHandler* handler = GetView()->GetNavigationHandler();
    PZNavigationCube* cube = GetView()->GetNavigationCube();
    if (cube && cube->IsEnabled())
    {
        if (handler && handler->IsNavigating())
            cube->ClearHighlight();
        else
            cube->UpdateHighlight(at.x(), at.y());
    }
    if (handler)
        handler->MouseMove(at.x(), at.y(), true);
}

void PZQAPIViewWidget::wheelEvent(QWheelEvent* event)
{
    if (!GetView())
        return;
    PZNavigationHandler* handler = GetView()->GetNavigationHandler();
    if (!handler)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const QPoint at = ToDevice(event->position());
    int height = 0;
    GetView()->GetViewportSize(nullptr, &height);
    // One event is one step, whatever the size of the delta.
    const int step = height / 5;
    handler->BeginNavigation(handler->IsZoomAllowed() ? NAV_ZOOM : NAV_WALK, at.x(), at.y());
    handler->MouseMove(at.x(), delta > 0 ? at.y() - step : at.y() + step, true);
    handler->EndNavigation(true);
    event->accept();
}
