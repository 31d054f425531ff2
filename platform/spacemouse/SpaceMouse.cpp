#include "platform/spacemouse/SpaceMouse.h"

#include <spnav.h>

#include <climits>
#include <cmath>

namespace
{

// Length of v and v divided by it; a zero vector gives length 0 and stays zero.
double Normalise(const int v[3], double out[3])
{
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = length > 0.0 ? v[i] / length : 0.0;
    return length;
}

class SpaceNavDevice : public SpaceMouseDevice
{
public:
    ~SpaceNavDevice() override { Close(); }
    bool Open() override
    {
        if (!m_open)
            m_open = spnav_open() != -1;
        return m_open;
    }
    void Close() override
    {
        if (m_open)
            spnav_close();
        m_open = false;
    }
    bool IsOpen() const override { return m_open; }
    int GetFileDescriptor() const override { return m_open ? spnav_fd() : -1; }
    bool Poll(SpaceMouseEvent& event) override
    {
        spnav_event raw;
        if (!m_open || spnav_poll_event(&raw) <= 0)
            return false;
        event = SpaceMouseEvent();
        if (raw.type == SPNAV_EVENT_MOTION)
        {
            const int t[3] = {raw.motion.x, raw.motion.y, raw.motion.z};
            const int r[3] = {raw.motion.rx, raw.motion.ry, raw.motion.rz};
            event.kind = SpaceMouseEvent::Kind::Motion;
            event.motion = SpaceMouseMotionFromRaw(t, r, raw.motion.period);
        }
        else if (raw.type == SPNAV_EVENT_BUTTON)
        {
            event.kind = raw.button.press ? SpaceMouseEvent::Kind::ButtonDown : SpaceMouseEvent::Kind::ButtonUp;
            event.button = SpaceMouseKeyNumber(raw.button.bnum);
        }
        return true;
    }

private:
    bool m_open = false;
};

} // namespace

SpaceMouseMotion SpaceMouseMotionFromRaw(const int translation[3], const int rotation[3], unsigned period)
{
    SpaceMouseMotion motion;
    motion.length = Normalise(translation, motion.direction);
    motion.angle = Normalise(rotation, motion.axis);
    motion.period = period;
    return motion;
}

int SpaceMouseKeyNumber(int daemonButton)
{
    constexpr int kResetButton = 1;
    if (daemonButton == kResetButton)
        return kSpaceMouseResetKey;
    if (daemonButton < 0 || daemonButton >= INT_MAX - 2)
        return INT_MAX;   // no key of the program
    const int key = daemonButton + 1;
    return key >= kSpaceMouseResetKey ? key + 1 : key;
}

std::unique_ptr<SpaceMouseDevice> CreateSpaceNavDevice()
{
    return std::make_unique<SpaceNavDevice>();
}
