#include "API/core/PZOBoundingBox.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kWidth = 400, kHeight = 300;

// A view with a scene box of its own, a 400 x 300 viewport and a camera at (0, 0, 10) looking at
// the origin with +Y up; the draw context's eye follows the camera as a draw pass would set it.
class CameraView : public PZView
{
public:
    CameraView() : PZView(7)
    {
        SetViewport(0, 0, kWidth, kHeight);
        GetDrawContext()->SetSceneSize(4.0f);
        Nav().LookAt(PZVector(0, 0, 10), PZ_VECTOR_ZERO, PZ_VECTOR_Y);
        SyncEye();
    }
    PZNavigationHandler& Nav() { return *GetNavigationHandler(); }
    void SyncEye()
    {
        double m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = Nav().GetNavigationMatrix().m[i];
        GetDrawContext()->SetModelViewMatrix(m);
    }
    bool ComputeBoundingBox(PZBoundingBox& box, int, bool, int) const override
    {
        box = m_box;
        return m_hasBox;
    }
    void SetBox(const PZBoundingBox& box)
    {
        m_box = box;
        m_hasBox = true;
    }

private:
    PZBoundingBox m_box;
    bool m_hasBox = false;
};

// Window pixel offset from the viewport centre (y up) of a world point, for the 40-degree view.
void PixelOffset(const PZNavigationHandler& nav, PZVector p, float* dx, float* dy)
{
    p.TransformPoint(nav.GetNavigationMatrix());
    const float unitHeight = 2.0f * std::tan(0.6981317f / 2.0f) / nav.GetZoomFactor();
    *dx = p.x / -p.z * kHeight / unitHeight;
    *dy = p.y / -p.z * kHeight / unitHeight;
}

void ExpectNear(const PZVector& a, const PZVector& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(NavigationHandler, ZoomByHalfTheHeightScalesByOneAndAHalf)
{
    struct Case { bool invert; int toY; float factor; };
    const Case cases[] = {{false, 0, 1.5f}, {false, 300, 1 / 1.5f}, {true, 0, 1 / 1.5f}, {true, 300, 1.5f}};
    for (const Case& c : cases)
    {
        CameraView view;
        view.Nav().SetZoomFactor(2.0f);
        view.Nav().SetInvertZoom(c.invert);
        view.Nav().BeginNavigation(PZNavigationHandler::NAV_ZOOM, 200, 150);
        EXPECT_TRUE(view.Nav().MouseMove(200, c.toY, false));
        EXPECT_NEAR(view.Nav().GetZoomFactor(), 2.0f * c.factor, 1e-5f) << c.invert << " " << c.toY;
    }
}

TEST(NavigationHandler, PanKeepsAPointAtTheRotationDepthUnderThePointer)
{
    for (float zoom : {1.0f, 2.5f})
    {
        CameraView view;
        view.Nav().SetZoomFactor(zoom);
        view.Nav().BeginNavigation(PZNavigationHandler::NAV_PAN, 200, 150);
        ASSERT_TRUE(view.Nav().MouseMove(240, 120, false));
        float dx = 0, dy = 0;
        PixelOffset(view.Nav(), PZ_VECTOR_ZERO, &dx, &dy);
        EXPECT_NEAR(dx, 40.0f, 1e-3f);
        EXPECT_NEAR(dy, 30.0f, 1e-3f);   // 30 pixels up: window y runs downwards
    }
}

TEST(NavigationHandler, FirstMoveOnlyRecordsAndRepeatsChangeNothing)
{
    CameraView view;
    const PZMatrix4 before = view.Nav().GetNavigationMatrix();
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_PAN);
    EXPECT_FALSE(view.Nav().MouseMove(100, 100, false));
    EXPECT_FALSE(view.Nav().MouseMove(100, 100, false));
    EXPECT_EQ(view.Nav().GetNavigationMatrix(), before);
    EXPECT_TRUE(view.Nav().MouseMove(110, 100, false));
    EXPECT_NE(view.Nav().GetNavigationMatrix(), before);

    view.Nav().EndNavigation(false);
    EXPECT_FALSE(view.Nav().MouseMove(150, 100, false));
    EXPECT_EQ(view.Nav().GetLastNavigationMode(), PZNavigationHandler::NAV_PAN);

    view.SetViewport(0, 0, 0, 0);
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_PAN, 1, 1);
    EXPECT_FALSE(view.Nav().MouseMove(5, 5, false));
}

TEST(NavigationHandler, TrackballTurnsTheSceneWithThePointerAndSpins)
{
    const PZMatrix4 identity = [] { PZMatrix4 m; m.SetIdentity(); return m; }();
    EXPECT_EQ(PZTrackball(0.3f, 0.2f, 0.3f, 0.2f, identity, 1, 1, nullptr, nullptr, 1), PZQuaternion());
    // Points clamped to the same place are the same point.
    EXPECT_EQ(PZTrackball(2.0f, 0, 5.0f, 0, identity, 1, 1, nullptr, nullptr, 1), PZQuaternion());

    CameraView view;
    EXPECT_FALSE(view.Nav().Spin(false));
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_ROTATE, 200, 150);
    ASSERT_TRUE(view.Nav().MouseMove(260, 150, false));
    // The front of the scene follows the pointer to the right.
    PZVector front(0, 0, 1);
    front.TransformPoint(view.Nav().GetNavigationMatrix());
    EXPECT_GT(front.x, 0.1f);
    EXPECT_NEAR(front.y, 0.0f, 1e-5f);
    // The rotation point stays where it was on the screen.
    PZVector centre = PZ_VECTOR_ZERO;
    centre.TransformPoint(view.Nav().GetNavigationMatrix());
    ExpectNear(centre, PZVector(0, 0, -10));

    const PZMatrix4 before = view.Nav().GetNavigationMatrix();
    EXPECT_TRUE(view.Nav().Spin(false));
    EXPECT_NE(view.Nav().GetNavigationMatrix(), before);
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_ROTATE);
    EXPECT_FALSE(view.Nav().Spin(false));
}

TEST(NavigationHandler, RotationInsideTheCubeIsNoted)
{
    CameraView view;
    PZNavigationCube& cube = *view.GetNavigationCube();
    cube.SetEnabled(true);
    cube.SetAnchor(PZNavigationCube::TOP_RIGHT);
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_ROTATE, 330, 50);
    EXPECT_TRUE(view.Nav().IsRotationStartedInCube());
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_ROTATE, 100, 250);
    EXPECT_FALSE(view.Nav().IsRotationStartedInCube());
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_ROTATE);
    view.Nav().MouseMove(330, 50, false);
    EXPECT_TRUE(view.Nav().IsRotationStartedInCube());
    view.Nav().EndNavigation(false);
    EXPECT_FALSE(view.Nav().IsRotationStartedInCube());
}

class NavigationLookAt : public QuietErrorsTest
{
};

TEST_F(NavigationLookAt, FailuresKeepTheMatrix)
{
    PZMatrix4 m;
    ASSERT_TRUE(PZLookAt(PZVector(1, 2, 3), PZVector(1, 2, 0), PZ_VECTOR_Y, m));
    // The eye maps to the origin, the point looked at onto -Z.
    PZVector eye(1, 2, 3), vrp(1, 2, 0);
    eye.TransformPoint(m);
    vrp.TransformPoint(m);
    ExpectNear(eye, PZ_VECTOR_ZERO);
    ExpectNear(vrp, PZVector(0, 0, -3));

    struct Case { PZVector eye, vrp, up; };
    const Case cases[] = {
        {PZVector(1, 1, 1), PZVector(1, 1, 1), PZ_VECTOR_Y},   // eye = vrp
        {PZ_VECTOR_ZERO, PZVector(0, 5, 0), PZ_VECTOR_Y},      // looking along the up vector
        {PZ_VECTOR_ZERO, PZVector(0, 0, -1), PZ_VECTOR_ZERO},  // no up vector
    };
    for (const Case& c : cases)
    {
        PZMatrix4 out = m;
        EXPECT_FALSE(PZLookAt(c.eye, c.vrp, c.up, out));
        EXPECT_EQ(out, m);
    }
    EXPECT_FALSE(PZLookAtDir(PZ_VECTOR_ZERO, PZ_VECTOR_ZERO, PZ_VECTOR_Y, m));

    CameraView view;
    const PZMatrix4 before = view.Nav().GetNavigationMatrix();
    const unsigned stamp = view.GetChangeStamp();
    EXPECT_FALSE(view.Nav().LookAt(PZ_VECTOR_ZERO, PZ_VECTOR_ZERO, PZ_VECTOR_Y));
    EXPECT_EQ(view.Nav().GetNavigationMatrix(), before);
    EXPECT_NE(view.GetChangeStamp(), stamp);
}

TEST(NavigationHandler, CameraReadBackTurnsAndViewFrom)
{
    CameraView view;
    EXPECT_FALSE(view.Nav().IsInitialViewpoint());
    PZViewpoint vp = view.Nav().GetViewpoint();
    ExpectNear(vp.eye, PZVector(0, 0, 10));
    ExpectNear(vp.vrp, PZVector(0, 0, 8));   // half the scene size in front of the eye
    ExpectNear(vp.vup, PZ_VECTOR_Y);

    view.Nav().Rotate(float(M_PI / 2), 0);   // about the up vector: the eye swings to +X
    vp = view.Nav().GetViewpoint();
    ExpectNear(vp.eye, PZVector(10, 0, 0));
    ExpectNear(vp.vup, PZ_VECTOR_Y);
    view.Nav().Rotate(float(M_PI / 2), 2);   // about the viewing axis: only the up vector turns
    vp = view.Nav().GetViewpoint();
    ExpectNear(vp.eye, PZVector(10, 0, 0));
    EXPECT_NEAR(std::fabs(vp.vup.z), 1.0f, 1e-5f);

    view.Nav().LookAt(PZVector(0, 0, 10), PZ_VECTOR_ZERO, PZ_VECTOR_Y);
    ASSERT_TRUE(view.Nav().ViewFrom(PZVector(1, 0, 0), nullptr));
    PZVector eye, direction, up;
    ASSERT_TRUE(view.Nav().GetEyeDirectionUp(&eye, &direction, &up));
    ExpectNear(eye, PZVector(0, 0, 10));
    ExpectNear(direction, PZVector(-1, 0, 0));
    ExpectNear(up, PZ_VECTOR_Z);
    // Looking down the Z axis takes +Y as up.
    ASSERT_TRUE(view.Nav().ViewFrom(PZVector(0, 0, 2), nullptr));
    view.Nav().GetEyeDirectionUp(nullptr, &direction, &up);
    ExpectNear(direction, PZVector(0, 0, -1));
    ExpectNear(up, PZ_VECTOR_Y);

    view.Nav().GetNavigationMatrix().SetZero();
    PZViewpoint cleared(PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_Z);
    EXPECT_FALSE(view.Nav().GetViewpoint(cleared));
    EXPECT_EQ(cleared, PZViewpoint());
    view.Nav().BeginNavigation(PZNavigationHandler::NAV_PAN, 10, 10);
    EXPECT_FALSE(view.Nav().MouseMove(20, 20, false));
}

TEST(NavigationHandler, ViewpointRecord)
{
    PZViewpoint vp;
    vp.SetFromDirection(PZVector(1, 0, 0), PZVector(0, 0, -2), PZ_VECTOR_Y);
    ExpectNear(vp.vrp, PZVector(1, 0, -100));
    vp.SetDirection(PZVector(0, 0, -300));
    ExpectNear(vp.vrp, PZVector(1, 0, -300));
    EXPECT_TRUE(vp.IsValid());
    ExpectNear(vp.GetDirection(true), PZVector(0, 0, -1));
    vp.vup = PZVector(0, 0, 3);
    EXPECT_FALSE(vp.IsValid());
    EXPECT_FALSE(PZViewpoint().IsValid());
}

TEST(NavigationHandler, MouseMessagesMapToModes)
{
    constexpr int N = PZNavigationHandler::NAV_NONE, P = PZNavigationHandler::NAV_PAN,
                  R = PZNavigationHandler::NAV_ROTATE, Z = PZNavigationHandler::NAV_ZOOM,
                  W = PZNavigationHandler::NAV_WALK;
    struct Case { unsigned message, keys; bool allowWalk; bool handled; int mode; };
    const Case cases[] = {
        {PZ_WM_LBUTTONDOWN, PZ_MK_LBUTTON, true, true, P},
        {PZ_WM_RBUTTONDOWN, PZ_MK_RBUTTON, true, true, R},
        {PZ_WM_MBUTTONDOWN, PZ_MK_MBUTTON, true, true, W},
        {PZ_WM_MBUTTONDOWN, PZ_MK_MBUTTON, false, true, Z},
        {PZ_WM_RBUTTONDOWN, PZ_MK_LBUTTON | PZ_MK_RBUTTON, true, true, W},
        {PZ_WM_USER_BUTTONDOWN, PZ_MK_RBUTTON, true, true, R},
        {PZ_WM_LBUTTONDOWN, PZ_MK_LBUTTON | PZ_MK_SHIFT, true, true, N},
        {PZ_WM_LBUTTONDOWN, PZ_MK_LBUTTON | PZ_MK_CONTROL, true, true, N},
        {PZ_WM_LBUTTONDOWN, 0, true, true, N},
        {0x0100, PZ_MK_LBUTTON, true, false, N},
    };
    for (const Case& c : cases)
    {
        CameraView view;
        view.Nav().SetAllowWalk(c.allowWalk);
        EXPECT_EQ(view.Nav().HandleMouseMessage(c.message, 10, 20, c.keys), c.handled) << c.message;
        EXPECT_EQ(view.Nav().GetNavigationMode(), c.mode) << c.message << " " << c.keys;
    }

    // Moves navigate only with a button and without Shift or Ctrl; release of the last button ends.
    CameraView view;
    view.Nav().HandleMouseMessage(PZ_WM_LBUTTONDOWN, 200, 150, PZ_MK_LBUTTON);
    PZMatrix4 before = view.Nav().GetNavigationMatrix();
    view.Nav().HandleMouseMessage(PZ_WM_MOUSEMOVE, 210, 150, PZ_MK_LBUTTON | PZ_MK_SHIFT);
    EXPECT_EQ(view.Nav().GetNavigationMatrix(), before);
    view.Nav().HandleMouseMessage(PZ_WM_USER_MOUSEMOVE, 220, 150, PZ_MK_LBUTTON);
    EXPECT_NE(view.Nav().GetNavigationMatrix(), before);
    view.Nav().HandleMouseMessage(PZ_WM_LBUTTONUP, 220, 150, PZ_MK_RBUTTON);
    EXPECT_TRUE(view.Nav().IsNavigating());
    view.Nav().HandleMouseMessage(PZ_WM_USER_BUTTONUP, 220, 150, 0);
    EXPECT_FALSE(view.Nav().IsNavigating());
}

TEST(NavigationHandler, PropertyGroupRoundTripAndPartialCamera)
{
    CameraView source;
    source.Nav().SetZoomFactor(3.0f);
    source.Nav().SetAllowPan(false);
    source.Nav().SetWalkSensitivity(0.5f);
    source.Nav().SetRotationPoint(PZVector(1, 2, 3), 0);
    PZPropertyGroup group;
    ASSERT_TRUE(source.Nav().GetPropertyGroup(group));
    EXPECT_EQ(group.GetClassType(), PZ_CT_NAVIGATION_SETUP);
    EXPECT_EQ(group.CountProperties(PZ_PV_NS_EYE_POINT), 0);

    PZView target(1);
    PZNavigationHandler& nav = *target.GetNavigationHandler();
    ASSERT_TRUE(nav.ApplyPropertyGroup(group));
    EXPECT_EQ(nav.GetNavigationMatrix(), source.Nav().GetNavigationMatrix());
    EXPECT_EQ(nav.GetZoomFactor(), 3.0f);
    EXPECT_FALSE(nav.IsPanAllowed());
    EXPECT_EQ(nav.GetWalkSensitivity(), 0.5f);
    EXPECT_EQ(nav.GetRotationPoint(), PZVector(1, 2, 3));

    // Two of the three camera vectors are not a camera.
    PZPropertyGroup partial;
    partial.SetVector(PZ_PV_NS_EYE_POINT, PZVector(0, 0, 50));
    partial.SetVector(PZ_PV_NS_VIEW_REF_POINT, PZ_VECTOR_ZERO);
    const PZMatrix4 before = nav.GetNavigationMatrix();
    nav.ApplyPropertyGroup(partial);
    EXPECT_EQ(nav.GetNavigationMatrix(), before);
    partial.SetVector(PZ_PV_NS_UP_VECTOR, PZ_VECTOR_Y);
    nav.ApplyPropertyGroup(partial);
    ExpectNear(nav.GetViewpoint().eye, PZVector(0, 0, 50), 1e-3f);
}

// Moving the rotation point with adjustment keeps the picture; a point in the eye's plane leaves
// the zoom as it was.
TEST(NavigationHandler, RotationPointAdjustment)
{
    CameraView view;
    view.AddFrameSet(new PZFrameSet);
    view.SetBox(PZBoundingBox(-1, -1, -1, 1, 1, 1));
    view.Nav().SetRotationPoint(PZVector(0, 0, 5), 1);   // halfway to the eye
    EXPECT_NEAR(view.Nav().GetZoomFactor(), 2.0f, 1e-5f);
    PZVector p(0, 0, 5);
    p.TransformPoint(view.Nav().GetNavigationMatrix());
    EXPECT_NEAR(p.z, -10.0f, 1e-4f);   // at the depth the old point had

    CameraView plane;
    plane.AddFrameSet(new PZFrameSet);
    plane.SetBox(PZBoundingBox(-1, -1, -1, 1, 1, 1));
    plane.Nav().SetRotationPoint(PZVector(3, 0, 10), 1);
    EXPECT_EQ(plane.Nav().GetZoomFactor(), 1.0f);
    EXPECT_EQ(plane.Nav().GetRotationPoint(), PZVector(3, 0, 10));

    CameraView disallowed;
    disallowed.AddFrameSet(new PZFrameSet);
    disallowed.SetBox(PZBoundingBox(-1, -1, -1, 1, 1, 1));
    disallowed.Nav().SetAllowZoom(false);
    const PZMatrix4 before = disallowed.Nav().GetNavigationMatrix();
    disallowed.Nav().SetRotationPoint(PZVector(0, 0, 5), -1);
    EXPECT_EQ(disallowed.Nav().GetNavigationMatrix(), before);
    EXPECT_EQ(disallowed.Nav().GetZoomFactor(), 1.0f);
}

TEST(NavigationHandler, ZoomToFit)
{
    // Perspective: the box fills 0.85 of the field of view; the scene is centred first.
    CameraView view;
    view.SetBox(PZBoundingBox(1, -1, -1, 3, 1, 1));
    view.Nav().ZoomToFit(true, 0.85f);
    PZVector centre(2, 0, 0);
    centre.TransformPoint(view.Nav().GetNavigationMatrix());
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    const float halfAngle = std::atan(1.0f / 9.0f);   // nearest face's corners, vertically
    EXPECT_NEAR(view.Nav().GetZoomFactor(), 0.85f * 0.6981317f / (2 * halfAngle), 1e-4f);

    // Every corner on the viewing axis, or no scene: the zoom stays.
    CameraView point;
    point.Nav().SetZoomFactor(1.7f);
    point.SetBox(PZBoundingBox(0, 0, 0, 0, 0, 0));
    point.Nav().ZoomToFit(true, 0.85f);
    EXPECT_EQ(point.Nav().GetZoomFactor(), 1.7f);
    CameraView empty;
    empty.Nav().ZoomToFit(true, 0.85f);
    EXPECT_EQ(empty.Nav().GetZoomFactor(), 1.0f);

    // Parallel, a single point: ratio 1.
    CameraView parallel;
    parallel.SetPerspective(false);
    parallel.SetBox(PZBoundingBox(0, 0, 0, 0, 0, 0));
    parallel.Nav().ZoomToFit(true, 0.85f);
    EXPECT_NEAR(parallel.Nav().GetZoomFactor(), 0.9f * 0.85f, 1e-6f);

    // Moving the eye: the whole box's sphere fits the vertical field of view.
    CameraView move;
    move.SetBox(PZBoundingBox(-1, -1, -1, 1, 1, 1));
    move.Nav().ZoomToFit(false, 0.85f);
    const float d = std::sqrt(3.0f) / std::sin(20.0f * float(M_PI) / 180.0f);
    PZViewpoint vp = move.Nav().GetViewpoint();
    EXPECT_NEAR(vp.eye.z, d, 1e-3f);
    EXPECT_NEAR(vp.eye.x, 0.0f, 1e-4f);

    // Parallel, moving the eye: the distance shows nothing, so the zoom fits as the zoom-only
    // fit does (a zoom carried over from elsewhere would keep the box cut at the edges).
    CameraView zoomOnly, moved;
    for (CameraView* v : {&zoomOnly, &moved})
    {
        v->SetPerspective(false);
        v->SetBox(PZBoundingBox(-1, -1, -1, 1, 1, 1));
        v->Nav().SetZoomFactor(3.0f);
    }
    zoomOnly.Nav().ZoomToFit(true, 0.85f);
    moved.Nav().ZoomToFit(false, 0.85f);
    EXPECT_NE(zoomOnly.Nav().GetZoomFactor(), 3.0f);
    EXPECT_NEAR(moved.Nav().GetZoomFactor(), zoomOnly.Nav().GetZoomFactor(), 1e-4f);
    EXPECT_NEAR(moved.Nav().GetViewpoint().eye.z, d, 1e-3f);
}
