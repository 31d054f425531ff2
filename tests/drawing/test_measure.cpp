// Distance and angle measures through the recorder: their labels, spheres, lines and arcs, and
// the depth state around force display.
#include "API/drawing/PZOMeasure.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

using Seam = PZRecordingDrawSeam;

class Measures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = PZSetDrawSeam(&m_seam);
        m_context.ApplyDefaultState();
        // A camera 10 units away looking down -z, so that screen spheres have a size.
        const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
        m_context.SetModelViewMatrix(view);
        m_context.SetSceneSize(10);
        m_seam.Clear();
    }
    void TearDown() override { PZSetDrawSeam(m_previous); }
    const PZLabelDrawer& Labels() const { return *m_context.GetLabelDrawer(); }
    int CountBegin(unsigned int mode) const
    {
        int n = 0;
        for (const auto& call : m_seam.GetCalls())
            n += call.type == Seam::BEGIN && call.mode == mode;
        return n;
    }

    Seam m_seam;
    PZDrawSeam* m_previous = nullptr;
    PZDrawContext m_context;
};

TEST_F(Measures, DistanceLabelShowsTheDistanceOrTheStyleText)
{
    PZDistanceMeasureStyle style;
    EXPECT_FALSE(style.showText);
    EXPECT_EQ(style.lineColor.red, 255);
    EXPECT_EQ(style.startPointColor.green, 192);
    style.showText = true;
    style.prefix = "d = ";
    style.postfix = " m";
    style.labelStyle.font = 3;
    PZDrawDistanceMeasure(&m_context, PZVector(0, 0, 0), PZVector(3, 4, 0), style);
    ASSERT_EQ(Labels().GetNumLabels(), 1);
    EXPECT_STREQ(~Labels().GetLabel(0).GetText(), "d = 5 m");
    EXPECT_EQ(Labels().GetLabel(0).GetPosition(), PZVector(1.5f, 2, 0));
    EXPECT_EQ(Labels().GetLabel(0).GetStyle().font, 3);
    EXPECT_EQ(m_seam.Count(Seam::SPHERE), 2);
    EXPECT_EQ(CountBegin(GL_LINES), 1);

    style.text = "gap";
    PZDrawDistanceMeasure(&m_context, PZVector(0, 0, 0), PZVector(3, 4, 0), style);
    EXPECT_STREQ(~Labels().GetLabel(1).GetText(), "d = gap m");
}

TEST_F(Measures, UndefinedPointDrawsOnlyTheOtherSphere)
{
    PZDistanceMeasureStyle style;
    style.showText = true;
    PZVector undefined;
    undefined.SetUndefined();
    PZDrawDistanceMeasure(&m_context, PZVector(1, 1, 1), undefined, style);
    EXPECT_EQ(m_seam.Count(Seam::SPHERE), 1);
    EXPECT_EQ(m_seam.Count(Seam::BEGIN), 0);
    EXPECT_EQ(Labels().GetNumLabels(), 0);

    PZAngleMeasureStyle angle;
    m_seam.Clear();
    PZDrawAngleMeasure(&m_context, PZVector(1, 0, 0), undefined, PZVector(0, 1, 0), angle);
    EXPECT_EQ(m_seam.Count(Seam::SPHERE), 2);
    EXPECT_EQ(m_seam.Count(Seam::PARTIAL_DISK), 0);
    EXPECT_EQ(Labels().GetNumLabels(), 0);
}

TEST_F(Measures, RightAngleArcAndLabel)
{
    PZAngleMeasureStyle style;
    EXPECT_TRUE(style.showText);
    EXPECT_FLOAT_EQ(style.arcPosition, 33.33f);
    const PZVector b(1, 1, 0);
    PZDrawAngleMeasure(&m_context, b + PZVector(2, 0, 0), b, b + PZVector(0, 4, 0), style);
    ASSERT_EQ(Labels().GetNumLabels(), 1);
    EXPECT_STREQ(~Labels().GetLabel(0).GetText(), "90.000");
    // On the bisector, R = 0.6666 from the vertex.
    const PZVector at = Labels().GetLabel(0).GetPosition();
    EXPECT_NEAR(at.x - b.x, 0.6666f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(at.y - b.y, 0.6666f / std::sqrt(2.0f), 1e-4f);
    ASSERT_EQ(m_seam.Count(Seam::PARTIAL_DISK), 1);
    for (const auto& call : m_seam.GetCalls())
        if (call.type == Seam::PARTIAL_DISK)
        {
            EXPECT_EQ(call.args[3], 25);   // floor(16 x pi / 2) slices
            EXPECT_EQ(call.args[4], 1);
            EXPECT_EQ(call.args[2], int(GLU_SILHOUETTE));
            EXPECT_NEAR(call.d[0], 0.6666, 1e-4);
            EXPECT_NEAR(call.d[1], 0.6666, 1e-4);
            EXPECT_NEAR(call.d[2], 0.0, 1e-9);
            EXPECT_NEAR(call.d[3], 90.0, 1e-3);
        }
    // The arc's plane: Y along the leg to C, X toward A.
    for (const auto& call : m_seam.GetCalls())
        if (call.type == Seam::MULT_MATRIX)
        {
            EXPECT_NEAR(call.f[0], 1.0f, 1e-6f);   // X axis -> (1, 0, 0)
            EXPECT_NEAR(call.f[5], 1.0f, 1e-6f);   // Y axis -> (0, 1, 0)
            EXPECT_NEAR(call.f[12], 1.0f, 1e-6f);
        }
    EXPECT_EQ(CountBegin(GL_LINE_STRIP), 1);

    style.showInDegrees = false;
    style.prefix = "a=";
    PZDrawAngleMeasure(&m_context, b + PZVector(2, 0, 0), b, b + PZVector(0, 4, 0), style);
    EXPECT_STREQ(~Labels().GetLabel(1).GetText(), "a=1.571");

    // Below 1/16 radian there are no arc slices and no arc.
    m_seam.Clear();
    PZDrawAngleMeasure(&m_context, PZVector(10, 0, 0), PZVector(0, 0, 0), PZVector(10, 0.5f, 0), style);
    EXPECT_EQ(m_seam.Count(Seam::PARTIAL_DISK), 0);
}

TEST_F(Measures, ForceDisplayDrawsDashedThenSolidAndRestoresTheDepthState)
{
    PZDistanceMeasureStyle style;
    style.forceDisplay = true;
    style.drawPoints = false;
    m_context.EnableDepthTest(true);
    m_context.EnableDepthWrite(false);
    m_seam.Clear();
    PZDrawDistanceMeasure(&m_context, PZVector(0, 0, 0), PZVector(1, 0, 0), style);
    EXPECT_EQ(CountBegin(GL_LINES), 2);
    // Stipple on before the first line, off before the second.
    std::vector<int> order;   // 1 stipple on, 0 stipple off, 2 a line
    for (const auto& call : m_seam.GetCalls())
    {
        if (call.type == Seam::ENABLE && call.args[0] == GL_LINE_STIPPLE)
            order.push_back(1);
        if (call.type == Seam::DISABLE && call.args[0] == GL_LINE_STIPPLE)
            order.push_back(0);
        if (call.type == Seam::BEGIN)
            order.push_back(2);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 2}));
    EXPECT_TRUE(m_context.IsDepthTestEnabled());
    EXPECT_FALSE(m_context.IsDepthWriteEnabled());

    // After the cache was reset (as frame hooks do) the state OpenGL holds is the one put back:
    // the labels drawn next probe their visibility with the depth test on.
    for (const bool write : {true, false})
    {
        m_seam.Enable(GL_DEPTH_TEST);
        m_seam.SetInteger(GL_DEPTH_WRITEMASK, write ? 1 : 0);
        m_context.ResetSwitchCache();
        PZDrawDistanceMeasure(&m_context, PZVector(0, 0, 0), PZVector(1, 0, 0), style);
        EXPECT_TRUE(m_seam.IsEnabled(GL_DEPTH_TEST)) << write;
        EXPECT_TRUE(m_context.IsDepthTestEnabled()) << write;
        EXPECT_EQ(m_context.IsDepthWriteEnabled(), write);
        int lastMask = -1;
        for (const auto& call : m_seam.GetCalls())
            if (call.type == Seam::DEPTH_MASK)
                lastMask = call.args[0];
        EXPECT_EQ(lastMask, write ? 1 : 0) << "depth writes put back as OpenGL had them";
    }

    // Without force display: one solid line, the depth state untouched.
    style.forceDisplay = false;
    m_seam.Clear();
    PZDrawDistanceMeasure(&m_context, PZVector(0, 0, 0), PZVector(1, 0, 0), style);
    EXPECT_EQ(CountBegin(GL_LINES), 1);
    EXPECT_EQ(m_seam.Count(Seam::DEPTH_MASK), 0);
}

}  // namespace
