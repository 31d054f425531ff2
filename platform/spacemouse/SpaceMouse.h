// Six-degree-of-freedom input devices through the spacenavd daemon (libspnav). Without a daemon
// the device stays closed and delivers nothing. The daemon keeps its own settings (sensitivity,
// axis mapping, button mapping); the program only reads motions and button presses.
//
// Raw readings become what a viewer works with: a motion's translation as length and unit
// direction, its rotation as angle and unit axis (zero vectors stay zero, never NaN), and the
// sampling period in milliseconds.
#pragma once

#include <memory>

struct SpaceMouseMotion
{
    double angle = 0.0;
    double axis[3] = {0.0, 0.0, 0.0};
    double length = 0.0;
    double direction[3] = {0.0, 0.0, 0.0};
    double period = 0.0;
};

struct SpaceMouseEvent
{
    enum class Kind
    {
        Motion,
        ButtonDown,
        ButtonUp,
        Other,
    };
    Kind kind = Kind::Other;
    SpaceMouseMotion motion;
    int button = 0;   // the program's key number (SpaceMouseKeyNumber)
};

// Translation (x, y, z) and rotation (rx, ry, rz) readings with their period as a motion.
SpaceMouseMotion SpaceMouseMotionFromRaw(const int translation[3], const int rotation[3], unsigned period);

// The program's key numbers count a device's keys from 1 and give the view reset the number 31;
// the daemon numbers the buttons from 0 in the order the device reports them, and common devices
// have far fewer than 31. Daemon button 1 (the right button of a two-button device, the fit
// button of the larger ones; the daemon's own button mapping can put any button there) becomes
// the reset key; every other button keeps its place counted from 1, moved past 31 where it would
// meet the reset key.
constexpr int kSpaceMouseResetKey = 31;
int SpaceMouseKeyNumber(int daemonButton);

class SpaceMouseDevice
{
public:
    virtual ~SpaceMouseDevice() = default;
    // Opens the connection; false when nothing answers.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The descriptor that becomes readable when events wait; -1 when closed.
    virtual int GetFileDescriptor() const = 0;
    // The next waiting event; false when none waits.
    virtual bool Poll(SpaceMouseEvent& event) = 0;
};

// The daemon's device (one connection per process, as libspnav keeps it).
std::unique_ptr<SpaceMouseDevice> CreateSpaceNavDevice();
