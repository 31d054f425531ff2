// The 3D mouse: a six-degree-of-freedom device's motions and button presses become two toolkit
// events (2000 motion, 2001 button) sent synchronously to the handler's parent (the
// application), which hands them back to HandleEvent with its active view: a rotation about the
// view's rotation point, a translation scaled to the model's size and, where the view zooms
// rather than walks, a zoom step.
//
// The device is read on the GUI thread when its socket becomes readable; nothing is sent while
// none of the application's windows is active. Without a daemon the handler is not valid and
// stays inert. The preferences name is kept for the program's settings; the daemon keeps the
// device's own settings.
#pragma once

#include "API/core/PZOString.h"

#include <QEvent>
#include <QObject>

#include <cfloat>
#include <climits>
#include <memory>

class PZView;
class QSocketNotifier;
class SpaceMouseDevice;

class PZQ3DMouseMotionEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(2000);
    PZQ3DMouseMotionEvent() : QEvent(kType) {}

    double angle = DBL_MAX;
    double axis[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double length = DBL_MAX;
    double direction[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double period = DBL_MAX;
};

class PZQ3DMouseButtonEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(2001);
    explicit PZQ3DMouseButtonEvent(int key = INT_MAX) : QEvent(kType), keyNumber(key) {}

    int keyNumber;
};

class PZQ3DMouseHandler : public QObject
{
    Q_OBJECT
public:
    // The daemon's device; a test passes a device of its own.
    PZQ3DMouseHandler(QObject* parent, const PZString& preferencesName);
    PZQ3DMouseHandler(QObject* parent, const PZString& preferencesName, std::unique_ptr<SpaceMouseDevice> device);
    ~PZQ3DMouseHandler() override;

    // The device answered when the handler was made.
    bool IsValid() const { return m_valid; }
    bool IsConnected() const;
    void Connect(bool on);
    // Applies a 3D mouse event to the view; true when the view changed.
    bool HandleEvent(QEvent* event, PZView* view);

    float GetRotationScale() const { return m_rotationScale; }
    void SetRotationScale(float scale) { m_rotationScale = scale; }
    float GetTranslationScale() const { return m_translationScale; }
    void SetTranslationScale(float scale) { m_translationScale = scale; }
    const PZString& GetPreferencesName() const { return m_preferencesName; }

public slots:
    // Reads every waiting device event and sends those that concern the program.
    void slotDeviceReadable();

private:
    bool HandleMotion(const PZQ3DMouseMotionEvent& motion, PZView* view);

    float m_rotationScale = 1.0f;
    float m_translationScale = 1.0f;
    PZString m_preferencesName;
    std::unique_ptr<SpaceMouseDevice> m_device;
    QSocketNotifier* m_notifier = nullptr;
    bool m_valid = false;
};
