#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/image/PZOImage.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "tests/drawing/gl_drawing_support.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 400 x 300 view with a scene box of its own and the cube bottom right, 100 pixels wide.
class CubeView : public PZView
{
public:
    CubeView() : PZView(3)
    {
        SetViewport(0, 0, 400, 300);
        Cube().SetEnabled(true);
        Cube().SetAnchor(PZNavigationCube::BOTTOM_RIGHT);
        Cube().SetViewportSize(100, 100);   // at (298, 2)
    }
    PZNavigationCube& Cube() { return *GetNavigationCube(); }
    PZNavigationHandler& Nav() { return *GetNavigationHandler(); }
    bool ComputeBoundingBox(PZBoundingBox& out, int, bool, int) const override
    {
        out = box;
        return true;
    }
    PZBoundingBox box{0, 1, 2, 2, 3, 5};
};

// Window pixel (y downwards) at which the cube shows the cube-space point p.
void CubePixel(CubeView& view, PZVector p, int* x, int* y)
{
    PZMatrix4 mv = view.Nav().GetNavigationMatrix();
    mv.m[12] = mv.m[13] = mv.m[14] = 0.0f;
    mv.Translate(0, 0, -2);
    p.TransformPoint(mv);
    const float d = 0.1f * std::tan(0.34906586f);
    const float ndcX = (p.x * 0.1f / -p.z) / d, ndcY = (p.y * 0.1f / -p.z) / d;
    *x = int(std::floor(298 + (ndcX + 1) * 50));
    *y = 300 - 1 - int(std::floor(2 + (ndcY + 1) * 50));
}

void ExpectNear(const PZVector& a, const PZVector& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(NavigationCube, ViewportOfAnchorThreeAndPixelsInside)
{
    PZView view(0);
    view.SetViewport(0, 0, 400, 300);
    PZNavigationCube& cube = *view.GetNavigationCube();
    cube.SetAnchor(PZNavigationCube::BOTTOM_RIGHT);
    int position[2], size[2];
    ASSERT_TRUE(cube.GetViewportRect(position, size));
    EXPECT_EQ(position[0], 273);
    EXPECT_EQ(position[1], 2);
    EXPECT_TRUE(cube.IsInViewport(273, 297));
    EXPECT_FALSE(cube.IsInViewport(273, 298));
    EXPECT_FALSE(cube.IsInViewport(272, 297));
    EXPECT_FALSE(cube.IsInViewport(398, 200));
}

TEST(NavigationCube, HitsFacesEdgesAndCorners)
{
    CubeView view;
    view.Nav().LookAt(PZVector(10, -5, 3), PZ_VECTOR_ZERO, PZ_VECTOR_Z);
    struct Case { PZVector point; int region; };
    const Case cases[] = {
        {PZVector(0.325f, 0, 0), 21},         // +X face centre
        {PZVector(0.325f, 0, 0.3f), 14},      // +X face, top edge
        {PZVector(0.325f, -0.3f, 0.3f), 6},   // +X face, near corner
        {PZVector(0, -0.325f, 0), 24},        // -Y face centre
        {PZVector(0.1f, 0.1f, 0.325f), 25},   // top face
    };
    for (const Case& c : cases)
    {
        int x = 0, y = 0;
        CubePixel(view, c.point, &x, &y);
        EXPECT_EQ(view.Cube().HitTest(x, y), c.region) << c.region;
    }
    EXPECT_EQ(view.Cube().HitTest(300, 295), 0);   // a corner of the viewport misses the cube
    EXPECT_EQ(view.Cube().HitTest(10, 10), 0);     // outside the cube viewport
    view.Cube().SetEnabled(false);
    EXPECT_EQ(view.Cube().HitTest(0, 0), 0);
}

// Centre (348, 247) in window pixels; a button's right and top edges are not part of it.
TEST(NavigationCube, ButtonsHitOnlyInsideAndArrowsOnlyWhenAligned)
{
    CubeView view;
    view.Nav().LookAt(PZVector(0, 0, 10), PZ_VECTOR_ZERO, PZ_VECTOR_Y);
    EXPECT_EQ(view.Cube().GetAlignedDirection(), 6);
    struct Case { int x, y, region; };
    const Case cases[] = {
        {392, 247, 28}, {393, 247, 0},    // right arrow: nx 0.88, then 0.9 on its right edge
        {348, 203, 29}, {348, 202, 0},    // up arrow: ny 0.88, then 0.9 on its top edge
        {304, 247, 27}, {348, 291, 30},
        {300, 200, 31},                    // home
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.Cube().HitTest(c.x, c.y), c.region) << c.x << ", " << c.y;

    view.Nav().LookAt(PZVector(10, -5, 3), PZ_VECTOR_ZERO, PZ_VECTOR_Z);
    EXPECT_EQ(view.Cube().GetAlignedDirection(), 0);
    EXPECT_NE(view.Cube().HitTest(392, 247), 28);
    EXPECT_EQ(view.Cube().HitTest(300, 200), 31);
}

TEST(NavigationCube, NewUpVectorRules)
{
    const PZViewpoint fromFront(PZVector(0, -10, 0), PZ_VECTOR_ZERO, PZ_VECTOR_Z);
    const PZViewpoint fromTop(PZVector(0, 0, 10), PZ_VECTOR_ZERO, PZ_VECTOR_Y);
    const PZViewpoint tiltedUp(PZVector(0, 0, 10), PZ_VECTOR_ZERO, PZVector(0.3f, 0.1f, 1));
    struct Case { const PZViewpoint* current; PZVector g, up; };
    const Case cases[] = {
        {&fromFront, PZVector(1, 0, 0), PZ_VECTOR_Z},    // side to side keeps +Z up
        {&fromFront, PZVector(0, 0, 1), PZ_VECTOR_Y},    // from above: the old view direction is up
        {&fromFront, PZVector(0, 0, -1), PZ_VECTOR_NEG_Y},
        {&fromFront, PZVector(1, -1, 1), PZ_VECTOR_Z},
        {&fromTop, PZVector(0, 0, 1), PZ_VECTOR_Y},      // already there
        {&tiltedUp, PZVector(0, 0, -1), PZ_VECTOR_X},    // snapped up along the view: the larger other component
    };
    for (const Case& c : cases)
        ExpectNear(PZNavigationCube::ComputeNewUp(c.g, *c.current), c.up);
}

TEST(NavigationCube, ClickOnPlusXTurnsTheCameraUnderAnInjectedClock)
{
    CubeView view;
    const PZVector centre(1, 2, 3.5f);
    view.Nav().LookAt(centre + PZVector(10, -5, 3), centre, PZ_VECTOR_Z);
    view.Nav().SetZoomFactor(3.0f);
    int now = 0, steps = 0;
    view.Cube().SetClock([&now] { return now += 20; });
    view.SetPaintCallback([](PZView*, void* count) { ++*static_cast<int*>(count); }, &steps);

    int x = 0, y = 0;
    CubePixel(view, PZVector(0.325f, 0, 0), &x, &y);
    ASSERT_EQ(view.Cube().HitTest(x, y), 21);
    ASSERT_TRUE(view.Cube().ClickAt(x, y));

    PZVector eye, direction, up;
    ASSERT_TRUE(view.Nav().GetEyeDirectionUp(&eye, &direction, &up));
    ExpectNear(eye, centre + PZVector(6, 0, 0));   // twice the largest edge (3) from the centre
    ExpectNear(direction, PZVector(-1, 0, 0));
    ExpectNear(up, PZ_VECTOR_Z);
    EXPECT_FLOAT_EQ(view.Nav().GetZoomFactor(), 3.0f);   // zoomed out to turn, then back
    EXPECT_GT(steps, 5);
    EXPECT_FALSE(view.Cube().IsAnimating());

    // A second click on the face it now looks at ends where it is.
    CubePixel(view, PZVector(0.325f, 0, 0), &x, &y);
    ASSERT_TRUE(view.Cube().ClickAt(x, y));
    view.Nav().GetEyeDirectionUp(&eye, &direction, &up);
    ExpectNear(eye, centre + PZVector(6, 0, 0));
    ExpectNear(up, PZ_VECTOR_Z);
}

// Home turns to the view's reset viewpoint, 2 largest edges above the box centre with +Y up,
// and ends at its zoom factor (no zoom back).
TEST(NavigationCube, HomeEndsAtTheResetViewpoint)
{
    CubeView view;
    ASSERT_TRUE(view.SetNumFrameSets(1));   // the reset needs a frame-set slot; the box is the view's
    const PZVector centre(1, 2, 3.5f);
    view.Nav().LookAt(centre + PZVector(10, -5, 3), centre, PZ_VECTOR_Z);
    view.Nav().SetZoomFactor(3.0f);
    int now = 0;
    view.Cube().SetClock([&now] { return now += 20; });
    ASSERT_EQ(view.Cube().HitTest(300, 200), PZNavigationCube::HOME);
    ASSERT_TRUE(view.Cube().ClickAt(300, 200));
    PZVector eye, direction, up;
    ASSERT_TRUE(view.Nav().GetEyeDirectionUp(&eye, &direction, &up));
    ExpectNear(eye, centre + PZVector(0, 0, 6));
    ExpectNear(direction, PZVector(0, 0, -1));
    ExpectNear(up, PZ_VECTOR_Y);
    EXPECT_FLOAT_EQ(view.Nav().GetZoomFactor(), 1.0f);
}

TEST(NavigationCube, PropertyGroupRoundTripKeepsImagesOnNone)
{
    CubeView source;
    source.Cube().SetFaceName(3, PZString("Top"));
    source.Cube().SetFaceColor(1, 0x00302010);
    source.Cube().SetAnchorOffset(7, 9);
    source.Cube().SetShowAxisLabels(true);
    EXPECT_TRUE(source.Cube().GetFaceName(7) == "N/A");
    PZPropertyGroup group;
    ASSERT_TRUE(source.Cube().GetPropertyGroup(group, 3));
    EXPECT_EQ(group.GetClassType(), PZ_CT_NAVIGATION_CUBE);

    PZView target(1);
    PZNavigationCube& cube = *target.GetNavigationCube();
    PZRGBImage* image = new PZRGBImage;
    image->AddRef();
    cube.SetFaceImage(2, image);
    ASSERT_TRUE(cube.ApplyPropertyGroup(group));
    EXPECT_TRUE(cube.IsEnabled());
    EXPECT_TRUE(cube.GetFaceName(3) == "Top");
    const PZColorByte color = cube.GetFaceColor(1);
    EXPECT_EQ(color.red, 0x10);
    EXPECT_EQ(color.green, 0x20);
    EXPECT_EQ(color.blue, 0x30);
    int ox = 0, oy = 0;
    cube.GetAnchorOffset(&ox, &oy);
    EXPECT_EQ(ox, 7);
    EXPECT_EQ(oy, 9);
    EXPECT_TRUE(cube.IsShowAxisLabels());
    EXPECT_EQ(cube.GetFaceImage(2), image);   // the group's none value left it in place

    PZPropertyGroup withImage;
    withImage.SetPointer(PZ_PG_NC_POS_Y_IMAGE, image);
    cube.ApplyPropertyGroup(withImage);
    EXPECT_EQ(cube.GetFaceImage(3), image);
    image->Release();
}

class NavigationCubeDrawing : public drawing_support::OffscreenDrawing
{
protected:
    NavigationCubeDrawing() : OffscreenDrawing(120, 120) {}

    // The cube filling the view, seen from the front right above with +Z up.
    PZNavigationCube& ShowCube(PZView& view)
    {
        view.SetViewport(0, 0, 120, 120);
        PZNavigationCube& cube = *view.GetNavigationCube();
        cube.SetEnabled(true);
        cube.SetAnchor(PZNavigationCube::BOTTOM_LEFT);
        cube.SetAnchorOffset(0, 0);
        cube.SetViewportSize(120, 120);
        PZMatrix4 camera;
        EXPECT_TRUE(PZLookAt(PZVector(3, -4, 2.5f), PZ_VECTOR_ZERO, PZ_VECTOR_Z, camera));
        double m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = camera.m[i];
        m_draw->SetModelViewMatrix(m);
        view.GetNavigationHandler()->SetNavigationMatrix(camera);
        return cube;
    }
};

// The cube seen from the front right above, +Z up, filling its own 120 x 120 view.
TEST_F(NavigationCubeDrawing, MatchesTheReferencePicture)
{
    PZView view(1);
    PZNavigationCube& cube = ShowCube(view);
    cube.Draw(*m_draw);
    EXPECT_TRUE(reference_image::MatchesReference("navigation_cube", 120, 120));
}

// A face image replaces the face's caption and, modulated by the lit face colour, colours the
// face: a blue image on the green -Y face leaves only blue there.
TEST_F(NavigationCubeDrawing, AFaceImageColoursItsFace)
{
    PZView view(1);
    PZNavigationCube& cube = ShowCube(view);
    auto probe = [](int x, int y) {
        unsigned char rgb[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return PZColorByte(rgb[0], rgb[1], rgb[2]);
    };
    // Black caption pixels along the middle of the -Y face's caption row.
    auto captionPixels = [&probe]() {
        int black = 0;
        for (int x = 25; x < 60; ++x)
        {
            const PZColorByte c = probe(x, 119 - 70);
            black += c.red == 0 && c.green == 0 && c.blue == 0;
        }
        return black;
    };
    // Above the caption of the -Y face.
    cube.Draw(*m_draw);
    const PZColorByte lit = probe(40, 74);
    EXPECT_GT(lit.green, 2 * lit.blue);
    EXPECT_GT(lit.green, 60);
    EXPECT_GT(captionPixels(), 0);

    auto* image = new PZRGBImage;
    ASSERT_TRUE(image->Alloc(4, 4, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image->SetPixel(x, y, PZColorByte(0, 0, 255));
    cube.SetFaceImage(4, image);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cube.Draw(*m_draw);
    const PZColorByte textured = probe(40, 74);
    EXPECT_EQ(textured.red, 0);
    EXPECT_EQ(textured.green, 0);
    EXPECT_GT(textured.blue, 30);
    EXPECT_EQ(captionPixels(), 0);
}
