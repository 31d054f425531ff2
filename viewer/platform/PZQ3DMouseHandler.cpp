#include "viewer/platform/PZQ3DMouseHandler.h"

#include "platform/spacemouse/SpaceMouse.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cmath>

namespace
{

bool Defined(double value)
{
    return std::isfinite(value) && std::fabs(value) <= 2.99e38;
}

} // namespace

PZQ3DMouseHandler::PZQ3DMouseHandler(QObject* parent, const PZString& preferencesName)
    : PZQ3DMouseHandler(parent, preferencesName, CreateSpaceNavDevice())
{
}

PZQ3DMouseHandler::PZQ3DMouseHandler(QObject* parent, const PZString& preferencesName,
                                     std::unique_ptr<SpaceMouseDevice> device)
    : QObject(parent), m_preferencesName(preferencesName), m_device(std::move(device))
{
    // Valid when the daemon answers now; the connection itself is opened by Connect.
    if (m_device && m_device->Open())
    {
        m_valid = true;
        m_device->Close();
    }
}

PZQ3DMouseHandler::~PZQ3DMouseHandler()
{
    if (IsConnected())
        Connect(false);
}

bool PZQ3DMouseHandler::IsConnected() const
{
    return m_valid && m_device->IsOpen();
}

void PZQ3DMouseHandler::Connect(bool on)
{
    if (!m_valid || on == IsConnected())
        return;
    if (!on)
    {
        delete m_notifier;
        m_notifier = nullptr;
        m_device->Close();
        return;
    }
    if (!m_device->Open())
        return;
    const int fd = m_device->GetFileDescriptor();
    if (fd >= 0)
    {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PZQ3DMouseHandler::slotDeviceReadable);
    }
}

void PZQ3DMouseHandler::slotDeviceReadable()
{
    if (!m_device || !m_device->IsOpen())
        return;
    SpaceMouseEvent event;
    while (m_device->Poll(event))
    {
        // Another program in front: its input is not ours.
        if (!QApplication::activeWindow() || !parent())
            continue;
        if (event.kind == SpaceMouseEvent::Kind::Motion)
        {
            PZQ3DMouseMotionEvent motion;
            motion.angle = event.motion.angle;
            motion.length = event.motion.length;
            for (int i = 0; i < 3; ++i)
            {
                motion.axis[i] = event.motion.axis[i];
                motion.direction[i] = event.motion.direction[i];
            }
            motion.period = event.motion.period;
            QCoreApplication::sendEvent(parent(), &motion);
        }
        else if (event.kind == SpaceMouseEvent::Kind::ButtonDown)
        {
            PZQ3DMouseButtonEvent button(event.button);
            QCoreApplication::sendEvent(parent(), &button);
        }
    }
}

bool PZQ3DMouseHandler::HandleEvent(QEvent* event, PZView* view)
{
    if (!event || !view)
        return false;
    if (event->type() == PZQ3DMouseButtonEvent::kType)
    {
        if (static_cast<PZQ3DMouseButtonEvent*>(event)->keyNumber != kSpaceMouseResetKey)
            return false;
        view->ResetViewpoint(false);
        return true;
    }
    if (event->type() == PZQ3DMouseMotionEvent::kType)
        return HandleMotion(*static_cast<PZQ3DMouseMotionEvent*>(event), view);
    return false;
}

bool PZQ3DMouseHandler::HandleMotion(const PZQ3DMouseMotionEvent& motion, PZView* view)
{
    PZNavigationHandler* handler = view->GetNavigationHandler();
    if (!handler)
        return false;
    const double r = m_rotationScale * 0.0012, t = m_translationScale * 0.0006;

    // Translation, as a share of the model's size; tz is kept before the scaling for the zoom.
    PZVector T(0.0f, 0.0f, 0.0f);
    if (Defined(motion.length) && Defined(motion.direction[0]) && Defined(motion.direction[1]) &&
        Defined(motion.direction[2]))
    {
        T = PZVector(float(motion.direction[0]), float(motion.direction[1]), float(motion.direction[2]));
        if (T.GetLength() > 0.0f)
            T = T.GetNormalized() * float(motion.length * t);
    }
    const float tz = T.z;

    PZMatrix4 N = handler->GetNavigationMatrix();
    // A zero angle or axis (or an undefined one) turns nothing rather than making NaNs.
    const PZVector axis = Defined(motion.axis[0]) && Defined(motion.axis[1]) && Defined(motion.axis[2])
                              ? PZVector(float(motion.axis[0]), float(motion.axis[1]), float(motion.axis[2]))
                              : PZVector(0.0f, 0.0f, 0.0f);
    const double angle = Defined(motion.angle) ? motion.angle * r : 0.0;
    if (angle != 0.0 && axis.GetLength() > 0.0f)
    {
        PZVector p = handler->GetRotationPoint();
        p.TransformPoint(N);
        N.Translate(-p.x, -p.y, -p.z);
        N.RotateTransposed(axis.GetNormalized(), float(angle));
        N.Translate(p.x, p.y, p.z);
    }

    // An empty or undefined box gives no size, so no translation.
    PZBoundingBox box;
    float diagonal = 0.0f;
    if (view->ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        PZVector size;
        box.GetSize(size);
        diagonal = size.GetLength();
        if (!std::isfinite(diagonal) || diagonal > 1e30f)
            diagonal = 0.0f;
    }
    T = T * diagonal;
    const bool zoom = handler->IsZoomAllowed();
    N.Translate(T.x, T.y, zoom ? 0.0f : T.z);
    handler->SetNavigationMatrix(N);

    const float factor = handler->GetZoomFactor();
    if (!zoom)
        handler->SetZoomFactor(1.0f);
    else if (tz >= 0.0f)
        handler->SetZoomFactor(factor * (1.0f + tz));
    else
        handler->SetZoomFactor(factor / (1.0f - tz));
    return true;
}
