// Stereo eye frusta and draw buffers. There is no quad-buffered visual on the test machines, so
// the per-eye calls are checked through the recording seam.
#include "tests/drawing/gl_drawing_support.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOStereo.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

PZStereoCamera Camera()
{
    PZStereoCamera camera;
    camera.eye = PZVector(0, 0, 10);
    camera.direction = PZVector(0, 0, -2);
    camera.reference = PZVector(0, 0, 0);
    camera.nearValue = 1.0f;
    camera.farValue = 20.0f;
    return camera;
}

TEST(Stereo, EyesShiftOppositeWaysAndNotAtConvergenceZero)
{
    PZStereo stereo;
    PZStereoEye left, right;
    stereo.ComputeEyeFrustum(false, Camera(), left);
    stereo.ComputeEyeFrustum(true, Camera(), right);
    EXPECT_FLOAT_EQ(left.focalDistance, 10.0f);
    // g = 2 x 10 x 0.07 x 0.5 = 0.7; shift = -g x near / focal = -0.07
    EXPECT_FLOAT_EQ(right.eyeOffset, 0.7f);
    EXPECT_FLOAT_EQ(left.eyeOffset, -0.7f);
    EXPECT_FLOAT_EQ(right.rect[0], -1.07f);
    EXPECT_FLOAT_EQ(left.rect[0], -0.93f);
    EXPECT_FLOAT_EQ(right.rect[2] - right.rect[0], 2.0f);
    EXPECT_FLOAT_EQ(left.rect[1], -1.0f);

    stereo.SetConvergenceFactor(0.0f);
    stereo.ComputeEyeFrustum(false, Camera(), left);
    stereo.ComputeEyeFrustum(true, Camera(), right);
    EXPECT_FLOAT_EQ(left.rect[0], -1.0f);
    EXPECT_FLOAT_EQ(right.rect[0], -1.0f);
    EXPECT_FLOAT_EQ(right.eyeOffset, -left.eyeOffset);
}

TEST(Stereo, FocalDistanceModes)
{
    PZStereo stereo;
    stereo.SetFocalMode(PZStereo::FOCAL_POINT);
    stereo.SetFocalPoint(0, 0, 12);   // behind the eye
    EXPECT_FLOAT_EQ(stereo.GetEffectiveFocalDistance(Camera()), 1.0f);
    stereo.SetFocalPoint(3, 0, 4);
    EXPECT_FLOAT_EQ(stereo.GetEffectiveFocalDistance(Camera()), 6.0f);

    stereo.SetFocalMode(0);
    stereo.SetFocalDistance(-3.0f);
    EXPECT_FLOAT_EQ(stereo.GetFocalDistance(), 0.0f);
    EXPECT_FLOAT_EQ(stereo.GetEffectiveFocalDistance(Camera()), 1.0f);   // not a division by 0
    stereo.SetFocalDistance(5.0f);
    EXPECT_FLOAT_EQ(stereo.GetEffectiveFocalDistance(Camera()), 5.0f);

    PZStereo copy(stereo);
    EXPECT_FLOAT_EQ(copy.GetFocalDistance(), 5.0f);
    EXPECT_EQ(copy.m_owner, nullptr);
}

TEST(Stereo, SettersReachTheViewSettings)
{
    PZViewSettings settings;
    const unsigned before = settings.GetModifiedCount();
    settings.GetStereo().SetEnabled(true);
    settings.GetStereo().SetEyeSeparationFactor(-2.0f);
    EXPECT_EQ(settings.GetModifiedCount(), before + 2);
    EXPECT_FLOAT_EQ(settings.GetStereo().GetEyeSeparationFactor(), 0.0f);
}

// The projection needs a current context; the calls themselves go to the recorder.
class StereoEyes : public drawing_support::OffscreenDrawing
{
protected:
    StereoEyes() : OffscreenDrawing(8, 8) {}
};

// Each eye draws into its own buffer with its own projection and eye offset, and the buffer
// returns to the normal one afterwards.
TEST_F(StereoEyes, DrawBufferAndProjectionPerEye)
{
    struct Case
    {
        bool doubleBuffered;
        unsigned left, right, after;
    };
    const Case cases[] = {{true, GL_BACK_LEFT, GL_BACK_RIGHT, GL_BACK},
                          {false, GL_FRONT_LEFT, GL_FRONT_RIGHT, GL_FRONT}};
    for (const Case& c : cases)
    {
        PZStereo stereo;
        stereo.SetEnabled(true);
        PZStereoCamera camera = Camera();
        camera.doubleBuffered = c.doubleBuffered;
        ScopedRecorder recorder;
        PZDrawContext& dc = *m_draw;
        for (bool right : {false, true})
        {
            stereo.BeginEye(right, camera, dc, stereo.IsEnabled());
            stereo.EndEye(camera, dc);
        }
        const auto buffers = recorder.Of(PZRecordingDrawSeam::DRAW_BUFFER);
        ASSERT_EQ(buffers.size(), 4u);
        EXPECT_EQ(unsigned(buffers[0].args[0]), c.left);
        EXPECT_EQ(unsigned(buffers[1].args[0]), c.after);
        EXPECT_EQ(unsigned(buffers[2].args[0]), c.right);
        EXPECT_EQ(unsigned(buffers[3].args[0]), c.after);

        const auto frusta = recorder.Of(PZRecordingDrawSeam::FRUSTUM);
        const auto moves = recorder.Of(PZRecordingDrawSeam::TRANSLATE);
        ASSERT_EQ(frusta.size(), 2u);
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_NEAR(frusta[0].d[0], -0.93, 1e-6);
        EXPECT_NEAR(frusta[1].d[0], -1.07, 1e-6);
        EXPECT_FLOAT_EQ(moves[0].f[0], 0.7f);   // the left eye moves the scene right
        EXPECT_FLOAT_EQ(moves[1].f[0], -0.7f);
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));
    }
}

// Disabled stereo keeps the view's own projection for both eyes: no frustum of its own.
TEST_F(StereoEyes, DisabledLeavesProjectionAlone)
{
    PZStereo stereo;
    ScopedRecorder recorder;
    PZDrawContext& dc = *m_draw;
    for (bool right : {false, true})
    {
        stereo.BeginEye(right, Camera(), dc, stereo.IsEnabled());
        stereo.EndEye(Camera(), dc);
    }
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::FRUSTUM), 0);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::DRAW_BUFFER), 4);
}

}  // namespace
