#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/core/PZOVector3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DrawContext, ProjectsLikeTheFixedPipeline)
{
    PZDrawContext context;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);
    context.SetProjectionMatrix(identity);
    context.SetViewportCache(10, 20, 200, 100);
    PZIntPair size;
    context.GetViewportSize(size);
    EXPECT_EQ(size, PZIntPair(200, 100));

    // Identity matrices: normalised device coordinates straight onto the viewport.
    int x = 0, y = 0;
    double depth = -1;
    ASSERT_TRUE(context.ProjectToWindow(PZVector(0.5f, -0.5f, 0.5f), x, y, &depth));
    EXPECT_EQ(x, 10 + 150);
    EXPECT_EQ(y, 20 + 25);
    EXPECT_DOUBLE_EQ(depth, 0.75);

    // A perspective projection (near 1, far 10, 90 degrees) and a model-view moving z by -5.
    const double n = 1, f = 10;
    const double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    const double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    context.SetProjectionMatrix(projection);
    context.SetModelViewMatrix(modelView);
    ASSERT_TRUE(context.ProjectToWindow(PZVector(2.5f, 0, 0), x, y, &depth));   // x / -z = 0.5
    EXPECT_EQ(x, 10 + 150);
    EXPECT_EQ(y, 20 + 50);
    EXPECT_GT(depth, 0.0);
    EXPECT_LT(depth, 1.0);
    // A point in the eye plane has w = 0, and one far off the side leaves the int range.
    EXPECT_FALSE(context.ProjectToWindow(PZVector(1, 1, 5), x, y));
    EXPECT_FALSE(context.ProjectToWindow(PZVector(1e30f, 0, 4), x, y));
}

TEST(DrawContext, UnprojectStaysInsideTheViewportAndDirectionsFollowTheCamera)
{
    PZDrawContext context;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);
    context.SetProjectionMatrix(identity);
    context.SetViewportCache(10, 20, 200, 100);
    PZVector point;
    ASSERT_TRUE(context.UnprojectFromWindow(109, 69, 0.5, point));   // the centre pixel
    EXPECT_NEAR(point.x, 0.0f, 0.01f);
    EXPECT_NEAR(point.y, 0.0f, 0.02f);
    EXPECT_TRUE(context.UnprojectFromWindow(209, 119, 0.5, point));
    EXPECT_FALSE(context.UnprojectFromWindow(210, 20, 0.5, point));   // x = origin + width
    EXPECT_FALSE(context.UnprojectFromWindow(10, 120, 0.5, point));
    EXPECT_FALSE(context.UnprojectFromWindow(9, 20, 0.5, point));

    // A camera turned 90 degrees about y looks along -x; without a scene size along -z.
    const double turned[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(turned);
    context.SetSceneSize(4.0f);
    const PZVector direction = context.GetViewDirection();
    EXPECT_NEAR(direction.x, -1.0f, 1e-6f);
    EXPECT_NEAR(direction.z, 0.0f, 1e-6f);
    context.SetSceneSize(3.0e38f);
    EXPECT_EQ(context.GetViewDirection().z, -1.0f);
}

TEST(DrawContext, ColourGoesThroughTheSeam)
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    PZDrawContext context;
    context.SetColor(1, 2, 3);
    PZSetDrawSeam(previous);
    ASSERT_EQ(seam.GetCalls().size(), 1u);
    EXPECT_EQ(seam.GetCalls()[0].type, PZRecordingDrawSeam::COLOR);
    EXPECT_EQ(seam.GetCalls()[0].rgb[2], 3);
    EXPECT_NE(PZSetDrawSeam(nullptr), nullptr);   // the default seam is back
}

TEST(DrawContext, VectorServices)
{
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    float out[3];
    EXPECT_EQ(PZVector3Subtract(out, a, b), out);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-3, -3, -3}));
    PZVector3Cross(out, a, b);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{-3, 6, -3}));
    float inPlace[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    PZVector3Cross(inPlace, inPlace, y);
    EXPECT_EQ(std::vector<float>(inPlace, inPlace + 3), (std::vector<float>{0, 0, 1}));
}

}  // namespace
