// The 3D mouse with a device of the test's own: readings become length and direction, angle and
// axis; events reach the application only while one of its windows is active; motions turn,
// move and zoom the view, and the reset key resets it. Zero and undefined readings stay finite.
#include "tests/viewer/view_widget_support.h"

#include "viewer/platform/PZQ3DMouseHandler.h"
#include "platform/spacemouse/SpaceMouse.h"

#include "API/core/PZOMatrix.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZONavigationHandler.h"

#include <QWidget>
#include <QTest>

#include <cmath>
#include <deque>

namespace
{

class FakeDevice : public SpaceMouseDevice
{
public:
    explicit FakeDevice(bool answers) : m_answers(answers) {}
    bool Open() override { return m_open = m_answers; }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    int GetFileDescriptor() const override { return -1; }
    bool Poll(SpaceMouseEvent& event) override
    {
        if (!m_open || queue.empty())
            return false;
        event = queue.front();
        queue.pop_front();
        return true;
    }
    std::deque<SpaceMouseEvent> queue;

private:
    bool m_answers;
    bool m_open = false;
};

// Records the 3D mouse events that reach it.
class Receiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == PZQ3DMouseMotionEvent::kType)
            motions.push_back(*static_cast<PZQ3DMouseMotionEvent*>(event));
        else if (event->type() == PZQ3DMouseButtonEvent::kType)
            keys.push_back(static_cast<PZQ3DMouseButtonEvent*>(event)->keyNumber);
        else
            return QObject::event(event);
        return true;
    }
    std::vector<PZQ3DMouseMotionEvent> motions;
    std::vector<int> keys;
};

PZQ3DMouseMotionEvent Motion(double angle, PZVector axis, double length, PZVector direction)
{
    PZQ3DMouseMotionEvent motion;
    motion.angle = angle;
    motion.axis[0] = axis.x, motion.axis[1] = axis.y, motion.axis[2] = axis.z;
    motion.length = length;
    motion.direction[0] = direction.x, motion.direction[1] = direction.y, motion.direction[2] = direction.z;
    motion.period = 16;
    return motion;
}

bool Finite(const PZMatrix4& m)
{
    for (float e : m.m)
        if (!std::isfinite(e))
            return false;
    return true;
}

class Mouse3D : public ViewWidgetTest
{
protected:
    void SetUp() override
    {
        ViewWidgetTest::SetUp();
        view.SetViewport(0, 0, 400, 300);
        // A frame set, so that the camera resets onto the scene box.
        auto* set = new PZFrameSet;
        set->SetID(1);
        set->SetNumFrames(1);
        view.AddFrameSet(set);
        view.ResetViewpoint(false);
    }
    PZNavigationHandler& Nav() { return *view.GetNavigationHandler(); }

    Receiver receiver;
    BoxView view{50};
    PZQ3DMouseHandler handler{&receiver, PZString("Trovik Lumen"), std::make_unique<FakeDevice>(true)};
};

} // namespace

TEST(SpaceMouseReadings, BecomeLengthDirectionAngleAndAxis)
{
    const int t[3] = {3, 0, -4}, r[3] = {0, 0, 0};
    const SpaceMouseMotion m = SpaceMouseMotionFromRaw(t, r, 16);
    EXPECT_DOUBLE_EQ(m.length, 5.0);
    EXPECT_DOUBLE_EQ(m.direction[0], 0.6);
    EXPECT_DOUBLE_EQ(m.direction[2], -0.8);
    EXPECT_EQ(m.angle, 0.0);
    EXPECT_EQ(m.axis[0], 0.0) << "a zero rotation keeps a zero axis, not NaN";
    EXPECT_EQ(m.period, 16.0);
}

TEST_F(Mouse3D, ValidOnlyWhenTheDeviceAnswersAndConnectOpensAndCloses)
{
    EXPECT_TRUE(handler.IsValid());
    EXPECT_FALSE(handler.IsConnected());
    handler.Connect(true);
    EXPECT_TRUE(handler.IsConnected());
    handler.Connect(false);
    EXPECT_FALSE(handler.IsConnected());

    PZQ3DMouseHandler absent(&receiver, PZString(""), std::make_unique<FakeDevice>(false));
    EXPECT_FALSE(absent.IsValid());
    absent.Connect(true);
    EXPECT_FALSE(absent.IsConnected());
}

TEST_F(Mouse3D, EventsReachTheApplicationOnlyWhileAWindowIsActive)
{
    auto device = std::make_unique<FakeDevice>(true);
    FakeDevice* fake = device.get();
    PZQ3DMouseHandler mouse(&receiver, PZString("Trovik Lumen"), std::move(device));
    mouse.Connect(true);
    SpaceMouseEvent motion;
    motion.kind = SpaceMouseEvent::Kind::Motion;
    const int t[3] = {0, 10, 0}, r[3] = {0, 0, 20};
    motion.motion = SpaceMouseMotionFromRaw(t, r, 8);
    SpaceMouseEvent press;
    press.kind = SpaceMouseEvent::Kind::ButtonDown;
    press.button = 31;
    SpaceMouseEvent release = press;
    release.kind = SpaceMouseEvent::Kind::ButtonUp;

    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    fake->queue = {motion, press};
    mouse.slotDeviceReadable();
    EXPECT_TRUE(receiver.motions.empty());
    EXPECT_TRUE(receiver.keys.empty());
    EXPECT_TRUE(fake->queue.empty()) << "read and dropped";

    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    fake->queue = {motion, press, release};
    mouse.slotDeviceReadable();
    ASSERT_EQ(receiver.motions.size(), 1u);
    EXPECT_DOUBLE_EQ(receiver.motions[0].length, 10.0);
    EXPECT_DOUBLE_EQ(receiver.motions[0].direction[1], 1.0);
    EXPECT_DOUBLE_EQ(receiver.motions[0].angle, 20.0);
    EXPECT_DOUBLE_EQ(receiver.motions[0].axis[2], 1.0);
    EXPECT_DOUBLE_EQ(receiver.motions[0].period, 8.0);
    EXPECT_EQ(receiver.keys, std::vector<int>{31}) << "presses only";
}

TEST_F(Mouse3D, KeyThirtyOneResetsTheCameraOtherKeysDoNothing)
{
    const PZMatrix4 home = Nav().GetNavigationMatrix();
    PZQ3DMouseMotionEvent turn = Motion(300, PZVector(0, 1, 0), 0, PZVector(0, 0, 0));
    ASSERT_TRUE(handler.HandleEvent(&turn, &view));
    ASSERT_NE(Nav().GetNavigationMatrix(), home);
    PZQ3DMouseButtonEvent other(5);
    EXPECT_FALSE(handler.HandleEvent(&other, &view));
    EXPECT_NE(Nav().GetNavigationMatrix(), home);
    PZQ3DMouseButtonEvent reset(31);
    EXPECT_TRUE(handler.HandleEvent(&reset, &view));
    EXPECT_EQ(Nav().GetNavigationMatrix(), home);
    QEvent unrelated(QEvent::User);
    EXPECT_FALSE(handler.HandleEvent(&unrelated, &view));
}

TEST_F(Mouse3D, EqualAndOppositePushesRestoreTheZoom)
{
    Nav().SetAllowZoom(true);
    const float zoom = Nav().GetZoomFactor();
    PZQ3DMouseMotionEvent in = Motion(0, PZVector(0, 0, 0), 250, PZVector(0, 0, 1));
    PZQ3DMouseMotionEvent out = Motion(0, PZVector(0, 0, 0), 250, PZVector(0, 0, -1));
    ASSERT_TRUE(handler.HandleEvent(&in, &view));
    EXPECT_FLOAT_EQ(Nav().GetZoomFactor(), zoom * 1.15f);
    ASSERT_TRUE(handler.HandleEvent(&out, &view));
    EXPECT_EQ(Nav().GetZoomFactor(), zoom);
}

TEST_F(Mouse3D, WithoutZoomTheFactorIsOneAndTheCameraMovesAlongZ)
{
    Nav().SetAllowZoom(false);
    Nav().SetZoomFactor(2.0f);
    const PZMatrix4 before = Nav().GetNavigationMatrix();
    PZQ3DMouseMotionEvent push = Motion(0, PZVector(0, 0, 0), 100, PZVector(0, 0, 1));
    ASSERT_TRUE(handler.HandleEvent(&push, &view));
    EXPECT_EQ(Nav().GetZoomFactor(), 1.0f);
    const PZMatrix4 after = Nav().GetNavigationMatrix();
    // The box's diagonal (2, 2, 3) times 100 x 0.0006 along the eye's z, nothing along x or y.
    EXPECT_NEAR(after.m[14] - before.m[14], std::sqrt(17.0f) * 0.06f, 1e-4);
    EXPECT_FLOAT_EQ(after.m[12], before.m[12]);
    EXPECT_FLOAT_EQ(after.m[13], before.m[13]);
}

TEST_F(Mouse3D, ZeroAndUndefinedReadingsLeaveTheCameraFinite)
{
    Nav().SetAllowZoom(true);
    const PZMatrix4 before = Nav().GetNavigationMatrix();
    const float zoom = Nav().GetZoomFactor();
    const PZQ3DMouseMotionEvent cases[] = {
        Motion(50, PZVector(0, 0, 0), 0, PZVector(0, 0, 0)),   // zero axis
        Motion(0, PZVector(1, 0, 0), 0, PZVector(0, 0, 0)),    // zero angle
        PZQ3DMouseMotionEvent(),                                 // all undefined
    };
    for (const PZQ3DMouseMotionEvent& c : cases)
    {
        PZQ3DMouseMotionEvent motion = c;
        handler.HandleEvent(&motion, &view);
        EXPECT_TRUE(Finite(Nav().GetNavigationMatrix()));
        EXPECT_EQ(Nav().GetNavigationMatrix(), before);
        EXPECT_EQ(Nav().GetZoomFactor(), zoom);
    }
    // An empty scene box: no translation, whatever the push.
    view.box = PZBoundingBox();
    view.box.Reset();
    PZQ3DMouseMotionEvent push = Motion(0, PZVector(0, 0, 0), 100, PZVector(1, 0, 0));
    handler.HandleEvent(&push, &view);
    EXPECT_TRUE(Finite(Nav().GetNavigationMatrix()));
    EXPECT_EQ(Nav().GetNavigationMatrix(), before);
}
