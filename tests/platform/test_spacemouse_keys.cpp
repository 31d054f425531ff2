// The daemon's button numbers (from 0) as the program's key numbers: the reset key 31 must be
// reachable from the buttons common devices have, and no other button may land on it; and the
// daemon's events as the device delivers them.
#include "platform/spacemouse/SpaceMouse.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(SpaceMouseKeys, DaemonButtonsBecomeKeyNumbers)
{
    const struct
    {
        int button, key;
    } rows[] = {
        {0, 1},                     // left button of a two-button device
        {1, kSpaceMouseResetKey},   // right button: the view reset
        {2, 3},
        {29, 30},
        {30, 32},                   // would meet the reset key: moved past it
        {31, 33},
        {-1, INT_MAX},              // a number no device has: no key
        {INT_MAX, INT_MAX},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SpaceMouseKeyNumber(row.button), row.key) << "button " << row.button;
    EXPECT_EQ(kSpaceMouseResetKey, 31);
    for (int button = 0; button < 64; ++button)
    {
        if (button != 1)
        {
            EXPECT_NE(SpaceMouseKeyNumber(button), kSpaceMouseResetKey) << "button " << button;
        }
    }
}

namespace
{

// A stand-in for the daemon on a socket of its own, speaking its first protocol: it leaves the
// client's protocol request unanswered (so the client keeps to that protocol) and sends events
// as eight 32-bit integers: kind (0 motion, 1 press, 2 release), then the button number or the
// six readings and the period.
class FakeDaemon
{
public:
    explicit FakeDaemon(const std::string& path) : m_path(path)
    {
        m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 1) != 0)
            ADD_FAILURE() << "no socket at " << path << ": " << std::strerror(errno);
    }
    ~FakeDaemon()
    {
        if (m_client >= 0)
            close(m_client);
        if (m_listener >= 0)
            close(m_listener);
        unlink(m_path.c_str());
    }
    // The client connected before: its connection is waiting in the backlog.
    bool Accept() { return (m_client = accept(m_listener, nullptr, nullptr)) >= 0; }
    void Send(std::initializer_list<int32_t> words)
    {
        int32_t event[8] = {};
        std::copy(words.begin(), words.end(), event);
        ASSERT_EQ(write(m_client, event, sizeof event), ssize_t(sizeof event));
    }

private:
    std::string m_path;
    int m_listener = -1;
    int m_client = -1;
};

}  // namespace

// Through the daemon's own client library: button presses and releases arrive as the program's
// key numbers (the device's second button the reset key), a motion as its readings.
TEST(SpaceMouseKeys, TheDaemonsEventsArriveAsKeysAndMotions)
{
    TempEnvironment env;
    const std::string path = env.Root() + "/spnav.sock";
    FakeDaemon daemon(path);
    setenv("SPNAV_SOCKET", path.c_str(), 1);
    std::unique_ptr<SpaceMouseDevice> device = CreateSpaceNavDevice();
    const bool opened = device->Open();
    unsetenv("SPNAV_SOCKET");
    ASSERT_TRUE(opened);
    ASSERT_TRUE(daemon.Accept());
    daemon.Send({1, 1});    // press of button 1
    daemon.Send({2, 1});    // its release
    daemon.Send({1, 0});    // press of button 0
    daemon.Send({0, 3, 0, 4, 0, 0, 2, 16});

    struct Expected
    {
        SpaceMouseEvent::Kind kind;
        int button;
    };
    const Expected expected[] = {{SpaceMouseEvent::Kind::ButtonDown, kSpaceMouseResetKey},
                                 {SpaceMouseEvent::Kind::ButtonUp, kSpaceMouseResetKey},
                                 {SpaceMouseEvent::Kind::ButtonDown, 1},
                                 {SpaceMouseEvent::Kind::Motion, 0}};
    for (const Expected& e : expected)
    {
        SpaceMouseEvent event;
        // The events are on their way through the socket: waited for, at most a few seconds.
        pollfd ready{device->GetFileDescriptor(), POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 5000), 1);
        ASSERT_TRUE(device->Poll(event));
        EXPECT_EQ(event.kind, e.kind);
        if (e.kind != SpaceMouseEvent::Kind::Motion)
            EXPECT_EQ(event.button, e.button);
        else
        {
            EXPECT_DOUBLE_EQ(event.motion.length, 5.0);
            EXPECT_DOUBLE_EQ(event.motion.direction[0], 0.6);
            EXPECT_DOUBLE_EQ(event.motion.direction[2], 0.8);
            EXPECT_DOUBLE_EQ(event.motion.angle, 2.0);
            EXPECT_DOUBLE_EQ(event.motion.axis[2], 1.0);
            EXPECT_DOUBLE_EQ(event.motion.period, 16.0);
        }
    }
    SpaceMouseEvent none;
    EXPECT_FALSE(device->Poll(none));
    device->Close();
}
