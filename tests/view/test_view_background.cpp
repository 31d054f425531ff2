// Background, fog, logo and axis cross: settings, tables and small reference pictures.
#include "tests/drawing/gl_drawing_support.h"
#include "API/files/PZOProperties.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/ScopedRecorder.h"
#include "API/view/PZOViewLayerServices.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

TEST(ViewBackground, TypeDefaultsAndSingleColour)
{
    PZBackground b;
    EXPECT_TRUE(b.IsSingleColor());
    EXPECT_EQ(b.GetEmptyViewColor(), PZColorByte(128, 128, 128));
    b.SetType(PZBackground::CORNERS, true);
    EXPECT_EQ(b.GetTopRightColor(), PZColorByte(0, 100, 50));
    EXPECT_EQ(b.GetBottomRightColor(), PZColorByte(50, 50, 100));
    b.SetType(PZBackground::IMAGE, true);
    EXPECT_FALSE(b.IsSingleColor());
    EXPECT_EQ(b.GetTopRightColor(), PZColorByte(0, 100, 50));   // no colours of its own

    // A background past the gradients draws nothing at all.
    ScopedRecorder recorder;
    PZDrawContext dc;
    b.Draw(dc);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), 0);
}

TEST(ViewBackground, PropertyGroupRoundTrip)
{
    PZBackground b;
    b.SetType(PZBackground::RADIAL, true);
    b.SetEmptyViewColor(PZColorByte(1, 2, 3));
    PZPropertyGroup group;
    ASSERT_TRUE(b.GetPropertyGroup(group, 4));
    EXPECT_EQ(group.GetClassType(), 102);
    EXPECT_EQ(group.GetNumProperties(), 7);

    PZBackground c;
    ASSERT_TRUE(c.ApplyPropertyGroup(group));
    EXPECT_EQ(c.GetType(), PZBackground::RADIAL);
    EXPECT_EQ(c.GetCenterColor(), PZColorByte(50, 70, 150));
    EXPECT_EQ(c.GetEmptyViewColor(), PZColorByte(1, 2, 3));
}

TEST(ViewFog, LinearEndAndDensity)
{
    struct Case
    {
        bool extends;
        float back;
        float end;
    };
    const Case cases[] = {{true, 3.0f, 3.0f}, {true, 0.2f, 0.5f}, {false, 3.0f, 1.5f}, {true, 0.0f, 1.5f}};
    for (const Case& c : cases)
    {
        PZFog fog;
        fog.SetLinearStart(0.5f);
        fog.SetLinearRange(1.0f);
        fog.SetExtendsToBackPlane(c.extends);
        EXPECT_FLOAT_EQ(fog.GetLinearEnd(c.back), c.end) << c.extends << " " << c.back;
    }

    PZFog fog;
    fog.SetDensityFromVisibility(10.0f, 1.0f);
    EXPECT_FLOAT_EQ(fog.GetDensity(), 0.0f);
    fog.SetMode(PZFog::EXP);
    fog.SetDensityFromVisibility(2.0f, std::exp(-1.0f));
    EXPECT_NEAR(fog.GetDensity(), 0.5f, 1e-6);
    fog.SetMode(PZFog::EXP2);
    fog.SetDensityFromVisibility(2.0f, std::exp(-4.0f));
    EXPECT_NEAR(fog.GetDensity(), 1.0f, 1e-6);
}

// The fog colour follows the background's centre even for a gradient; the linear end is sent.
TEST(ViewFog, ApplyUsesBackgroundCentre)
{
    PZBackground b;
    b.SetType(PZBackground::TOP_TO_BOTTOM, true);
    b.SetCenterColor(PZColorByte(255, 0, 51));
    PZFog fog;
    fog.SetEnabled(true);
    fog.SetLinearStart(0.5f);
    ScopedRecorder recorder;
    PZDrawContext dc;
    fog.Apply(dc, 3.0f, &b);
    bool sawEnd = false, sawColour = false;
    for (const auto& call : recorder.Of(PZRecordingDrawSeam::FOG))
    {
        if (call.args[0] == GL_FOG_END)
        {
            sawEnd = true;
            EXPECT_FLOAT_EQ(call.f[0], 3.0f);
        }
        if (call.args[0] == GL_FOG_COLOR)
        {
            sawColour = true;
            EXPECT_FLOAT_EQ(call.f[0], 1.0f);
            EXPECT_FLOAT_EQ(call.f[2], 0.2f);
            EXPECT_FLOAT_EQ(call.f[3], 0.0f);
        }
    }
    EXPECT_TRUE(sawEnd && sawColour);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::ENABLE), 1);
}

TEST(ViewLogo, RectanglesAndAlphaWithoutRedraw)
{
    PZViewSettings s;
    PZViewLogo& logo = s.GetLogo();
    PZRGBImage* image = new PZRGBImage;
    image->Alloc(21, 11, true);
    logo.SetImage(image);
    EXPECT_EQ(image->GetRefCount(), 1);
    logo.SetScale(0.5f, 0.5f);   // 10 x 5: odd sizes truncate

    struct Case
    {
        int position;
        int rect[4];
    };
    const Case cases[] = {{0, {5, 35, 15, 40}}, {1, {5, 5, 15, 10}}, {2, {49, 35, 59, 40}},
                          {3, {49, 5, 59, 10}}, {4, {0, 0, 63, 44}}, {7, {0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        logo.SetPosition(c.position);
        int r[4];
        logo.GetRectangle(64, 45, r);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r[i], c.rect[i]) << "position " << c.position << " value " << i;
    }
    const unsigned before = s.GetModifiedCount();
    logo.SetAlpha(0.5f);
    EXPECT_EQ(s.GetModifiedCount(), before);
    logo.SetImage(image);
    EXPECT_EQ(s.GetModifiedCount(), before);
}

TEST(AxisCross, FixedBoxAnchorsAndDimming)
{
    PZAxisCross cross;
    cross.SetAnchor(PZAxisCross::BOTTOM_RIGHT);
    int x0 = 0, y0 = 0;
    ASSERT_TRUE(cross.GetFixedBox(160, 120, x0, y0));
    EXPECT_EQ(x0 + 45, 160 - 45);   // the centre 45 pixels from the right and bottom edges
    EXPECT_EQ(y0 + 45, 45);
    EXPECT_FALSE(cross.GetFixedBox(80, 120, x0, y0));   // narrower than the box

    // Turned 120 degrees about y: x points away from the viewer, z toward it.
    const float a = 120.0f * 3.14159265f / 180.0f;
    const float turn[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1};
    PZColorByte colors[3];
    cross.GetDrawnColors(turn, colors);
    EXPECT_EQ(colors[0], PZColorByte(153, 45, 45));
    EXPECT_EQ(colors[1], PZColorByte(75, 255, 75));
    EXPECT_EQ(colors[2], PZColorByte(52, 52, 178));   // z turned away too (cos 120 < 0): 70 %
    cross.SetDimInwardAxes(false);
    cross.GetDrawnColors(turn, colors);
    EXPECT_EQ(colors[0], PZColorByte(255, 75, 75));

    PZAxisCross copy(cross);
    EXPECT_EQ(copy.GetAnchor(), PZAxisCross::BOTTOM_RIGHT);
    EXPECT_FALSE(copy.GetDimInwardAxes());
}

namespace {

class ViewBackgroundPicture : public drawing_support::OffscreenDrawing
{
protected:
    ViewBackgroundPicture() : OffscreenDrawing(64, 48) {}
};

TEST_F(ViewBackgroundPicture, GradientTypes)
{
    for (int type = 1; type <= 4; ++type)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PZBackground b;
        b.SetType(type, true);
        if (type == PZBackground::RADIAL)
            b.SetTopAndBottomColor(PZColorByte(200, 0, 0));
        b.Draw(*m_draw);
        EXPECT_TRUE(reference_image::MatchesReference("background_type_" + std::to_string(type), 64, 48));
        EXPECT_TRUE(m_draw->IsDepthTestEnabled());
    }
}

TEST_F(ViewBackgroundPicture, LogoPositions)
{
    PZRGBImage* image = new PZRGBImage;
    image->Alloc(12, 8, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            image->SetPixel(x, y, PZColorByte(PZubyte(x * 20), PZubyte(y * 30), 200));
    PZViewLogo logo;
    logo.SetImage(image);
    for (int position = 0; position <= 3; ++position)
    {
        logo.SetPosition(position);
        logo.Draw(*m_draw);
    }
    EXPECT_TRUE(reference_image::MatchesReference("logo_corners", 64, 48));
    glClear(GL_COLOR_BUFFER_BIT);
    logo.SetPosition(PZViewLogo::STRETCHED);
    logo.Draw(*m_draw);
    EXPECT_TRUE(reference_image::MatchesReference("logo_stretched", 64, 48));
}

class AxisCrossPicture : public drawing_support::OffscreenDrawing
{
protected:
    // The axis cross takes its axes and headlight from the view layer's services, which a view
    // installs.
    AxisCrossPicture() : OffscreenDrawing(160, 120) { PZInstallViewLayerServices(); }
};

TEST_F(AxisCrossPicture, FixedAtBottomRightTurnedAway)
{
    const float rect[4] = {-1, -1, 1, 1};
    ASSERT_TRUE(m_draw->SetProjection(1.0f, 10.0f, true, rect, 1));
    glRotatef(120.0f, 0, 1, 0);
    m_draw->UpdateModelViewMatrix();
    PZAxisCross cross;
    cross.SetAnchor(PZAxisCross::BOTTOM_RIGHT);
    cross.SetAxisName(0, "");
    cross.SetAxisName(1, "");
    cross.SetAxisName(2, "");
    cross.DrawFixed(*m_draw, PZColorByte(255, 255, 255));
    EXPECT_TRUE(reference_image::MatchesReference("axis_cross_anchor_3", 160, 120));

    // The corner mark's x half is drawn in 60 % of the x colour.
    const reference_image::Picture picture = reference_image::ReadBackRGB(160, 120);
    int dimmed = 0;
    for (size_t p = 0; p + 2 < picture.rgb.size(); p += 3)
        dimmed += picture.rgb[p] == 153 && picture.rgb[p + 1] == 45 && picture.rgb[p + 2] == 45;
    EXPECT_GT(dimmed, 0);
}

}  // namespace
