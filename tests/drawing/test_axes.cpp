// Axes and tick labels: the labels queued along segments (values, positions, style), the ruler
// that shares their body, and the drawing of solid axes and plane patches through the recorder.
#include "API/drawing/PZOAxes.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Seam = PZRecordingDrawSeam;

std::vector<std::string> Texts(const PZDrawContext& context)
{
    std::vector<std::string> texts;
    const PZLabelDrawer& labels = *context.GetLabelDrawer();
    for (int i = 0; i < labels.GetNumLabels(); ++i)
        texts.push_back(~labels.GetLabel(i).GetText());
    return texts;
}

class Axes : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = PZSetDrawSeam(&m_seam); }
    void TearDown() override { PZSetDrawSeam(m_previous); }
    const PZLabelDrawer& Labels() const { return *m_context.GetLabelDrawer(); }

    Seam m_seam;
    PZDrawSeam* m_previous = nullptr;
    PZDrawContext m_context;
};

TEST_F(Axes, TickLabelTables)
{
    const PZColorByte green(0, 200, 0);
    struct Case
    {
        float length;
        float start;
        bool skipZero;
        std::vector<std::string> texts;
        float firstAt;   // fraction of the segment of the first label
    };
    const Case cases[] = {
        {10, 0, false, {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}, 0.0f},
        {10, 0, true, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}, 0.1f},
        {7, 0.3f, false, {" 1", " 2", " 3", " 4", " 5", " 6", " 7"}, 0.1f},
        // A negative start counts from its truncation.
        {3, -1.3f, false, {" -1", " -0.5", " 0", " 0.5", " 1", " 1.5"}, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        m_context.RemoveAllLabels();
        ASSERT_TRUE(PZAddAxisTickLabels(&m_context, PZVector(0, 0, 0), PZVector(0, c.length, 0), green, 10, c.start,
                                        "%g", c.skipZero));
        EXPECT_EQ(Texts(m_context), c.texts);
        EXPECT_NEAR(Labels().GetLabel(0).GetPosition().y, c.firstAt * c.length, 1e-5f);
    }
    // The style of a tick label: no background, text and marker in the colour, marker size 3.
    const PZLabelStyle& style = Labels().GetLabel(0).GetStyle();
    EXPECT_FALSE(style.drawBackground);
    EXPECT_TRUE(style.drawMarker);
    EXPECT_EQ(style.markerSize, 3);
    EXPECT_FLOAT_EQ(style.GetColor(0)[1], 200 / 255.0f);
    EXPECT_FLOAT_EQ(style.GetColor(3)[1], 200 / 255.0f);
    EXPECT_FLOAT_EQ(style.GetColor(3)[3], 1.0f);
    EXPECT_FLOAT_EQ(style.GetColor(1)[2], 0.8f) << "background stays at its default";
}

TEST_F(Axes, DegenerateSegmentsAndFormats)
{
    const PZColorByte black(0, 0, 0);
    const PZVector p(1, 2, 3);
    EXPECT_FALSE(PZAddAxisTickLabels(&m_context, p, p, black, 10, 0, "%g", false));
    EXPECT_FALSE(PZAddAxisTickLabels(&m_context, p, PZVector(2, 2, 3), black, 0, 0, "%g", false));
    EXPECT_FALSE(PZAddAxisTickLabels(nullptr, p, PZVector(2, 2, 3), black, 10, 0, "%g", false));
    EXPECT_EQ(Labels().GetNumLabels(), 0);
    // Formats that do not take exactly one double print with "%g"; "%%" stays a percent sign.
    for (const char* format : {"%s", "%n", "%d %d", "%%", "%x"})
    {
        m_context.RemoveAllLabels();
        ASSERT_TRUE(PZAddAxisTickLabels(&m_context, PZVector(0, 0, 0), PZVector(1, 0, 0), black, 10, 0, format, false));
        EXPECT_EQ(Texts(m_context)[3], " 0.3") << format;
    }
    // The draw context's value labels check the number format the same way.
    m_context.RemoveAllLabels();
    m_context.SetNumberFormat("%s");
    ASSERT_TRUE(m_context.DrawValueLabel(2.5, PZVector(0, 0, 0)));
    EXPECT_EQ(Texts(m_context)[0], "2.5");
    EXPECT_STREQ(~m_context.GetVectorFormat(), "%g %g %g");
    m_context.SetNumberFormat("%.2f");
    EXPECT_STREQ(~m_context.GetVectorFormat(), "%.2f %.2f %.2f");
    EXPECT_TRUE(PZIsValueFormat("%+08.3e%%"));
    EXPECT_FALSE(PZIsValueFormat(nullptr));
    EXPECT_STREQ(~PZCheckedValueFormat("%5.1f"), "%5.1f");
    // A huge start value with a tiny step still ends, at the label cap at most.
    m_context.RemoveAllLabels();
    ASSERT_TRUE(PZAddAxisTickLabels(&m_context, PZVector(0, 0, 0), PZVector(1e-3f, 0, 0), black, 10, 3e7f, "%g", false));
    EXPECT_LE(Labels().GetNumLabels(), 10);
}

TEST_F(Axes, RulerQueuesTickLabelsWithTheirStyle)
{
    PZDrawRuler(&m_context, PZVector(0, 0, 0), PZVector(10, 0, 0), PZColorByte(255, 0, 0), 10, 3.3f, 1.0f, "%g",
                false);
    ASSERT_EQ(Labels().GetNumLabels(), 10);
    EXPECT_FALSE(Labels().GetLabel(0).GetStyle().drawBackground);
    EXPECT_EQ(Labels().GetLabel(0).GetStyle().markerSize, 3);
}

TEST_F(Axes, SolidAxisTicksStopBeforeTheHeadOnTheViewersSide)
{
    // Default view direction (0, 0, -1): the ticks move toward +z by the shaft radius.
    PZSolidAxisShape shape;
    shape.headLengthFraction = 0.2f;
    shape.shaftRadiusFactor = 0.01f;
    PZDrawSolidAxis(&m_context, PZVector(0, 0, 0), PZVector(2, 0, 0), 4, PZColorByte(255, 0, 0),
                    PZColorByte(0, 0, 0), "X", true, 10, shape);
    // Ticks over 4 x 0.75 = 3 units: step 0.5, zero skipped, 3 itself at the end left out.
    std::vector<std::string> texts = Texts(m_context);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "X");
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{" 0.5", " 1", " 1.5", " 2", " 2.5"}));
    const PZLabel& last = Labels().GetLabel(5);
    EXPECT_NEAR(last.GetPosition().x, 2.5f, 1e-5f);
    EXPECT_NEAR(last.GetPosition().z, 0.04f, 1e-6f);
    EXPECT_FALSE(Labels().GetLabel(0).GetStyle().drawMarker) << "the end text has no marker";
    EXPECT_NEAR(Labels().GetLabel(0).GetPosition().x, 4.0f, 1e-6f);
    // Shaft and head: two strips of 20 segments, a base disc, lit.
    EXPECT_GE(m_seam.Count(Seam::BEGIN), 2);
}

TEST_F(Axes, LineAxisEndTextAndTicks)
{
    PZDrawLineAxis(&m_context, PZVector(0, 0, 0), PZVector(0, 0, 5), 10, 0.5f, PZColorByte(0, 0, 255),
                   PZColorByte(10, 20, 30), "Z", true, 10);
    const std::vector<std::string> texts = Texts(m_context);
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[0], "Z");
    EXPECT_EQ(texts[1], " 0");
    EXPECT_NEAR(Labels().GetLabel(0).GetPosition().z, 10.0f, 1e-6f);
    EXPECT_EQ(m_seam.GetCalls()[0].type, Seam::COLOR);
    EXPECT_EQ(m_seam.GetCalls()[0].rgb[2], 255);
}

TEST_F(Axes, TransparentPlaneBlendsWithoutDepthWrites)
{
    const float front[4] = {1, 0, 0, 0.5f};
    const float back[4] = {0, 1, 0, 1};
    m_context.ApplyDefaultState();
    m_seam.Clear();
    PZDrawPlane(&m_context, PZVector(0, 0, 0), PZVector(0, 0, 2), nullptr, 2, 1, false, 0, true, front, back, true);
    const auto& calls = m_seam.GetCalls();
    const auto index = [&](Seam::CallType type, int arg) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].type == type && calls[i].args[0] == arg)
                return int(i);
        return -1;
    };
    int quads = -1;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].type == Seam::BEGIN && calls[i].mode == GL_QUADS)
            quads = int(i);
    ASSERT_GE(quads, 0);
    EXPECT_LT(index(Seam::ENABLE, GL_BLEND), quads);
    EXPECT_LT(index(Seam::DEPTH_MASK, 0), quads);
    EXPECT_GT(index(Seam::DISABLE, GL_BLEND), quads);
    EXPECT_GT(index(Seam::DEPTH_MASK, 1), quads);
    EXPECT_EQ(index(Seam::MATERIAL, GL_FRONT_AND_BACK), -1);
    EXPECT_GE(index(Seam::MATERIAL, GL_BACK), 0);
    // The quad's corners: counter-clockwise seen from +z, 2 wide and 1 high.
    PZVector a(calls[size_t(quads) + 2].v[0], calls[size_t(quads) + 2].v[1], calls[size_t(quads) + 2].v[2]);
    PZVector b(calls[size_t(quads) + 3].v[0], calls[size_t(quads) + 3].v[1], calls[size_t(quads) + 3].v[2]);
    PZVector c(calls[size_t(quads) + 4].v[0], calls[size_t(quads) + 4].v[1], calls[size_t(quads) + 4].v[2]);
    EXPECT_GT((b - a).Cross(c - b).z, 0.0f);
    EXPECT_NEAR((c - a).GetLength(), std::sqrt(5.0f), 1e-5f);

    // Opaque: neither blending nor depth-write changes.
    const float opaque[4] = {1, 0, 0, 1};
    m_seam.Clear();
    PZDrawPlane(&m_context, PZVector(0, 0, 0), PZVector(0, 0, 1), nullptr, 2, 1, true, 1, true, opaque, nullptr,
                true);
    EXPECT_EQ(index(Seam::ENABLE, GL_BLEND), -1);
    EXPECT_EQ(index(Seam::DEPTH_MASK, 0), -1);
    EXPECT_GE(index(Seam::MATERIAL, GL_FRONT_AND_BACK), 0);
}

// ---------------------------------------------------------------- the ruler

TEST(Ruler, LabelsStartAtTheFirstStepNotBelowTheStartValue)
{
    PZDrawContext context;
    const PZColorByte red(255, 0, 0);
    PZDrawRuler(&context, PZVector(0, 0, 0), PZVector(10, 0, 0), red, 10, 3.3f, 1.0f, "%g", false);
    EXPECT_EQ(Texts(context), (std::vector<std::string>{" 4", " 5", " 6", " 7", " 8", " 9", " 10", " 11", " 12", " 13"}));
    const PZLabelDrawer& labels = *context.GetLabelDrawer();
    EXPECT_NEAR(labels.GetLabel(0).GetPosition().x, 0.7f, 1e-5f);
    EXPECT_NEAR(labels.GetLabel(9).GetPosition().x, 9.7f, 1e-5f);
    EXPECT_EQ(labels.GetLabel(0).GetColor(0)[0], 1.0f);
    EXPECT_EQ(labels.GetLabel(0).GetColor(0)[1], 0.0f);
}

TEST(Ruler, ZeroLabelsAndValueScale)
{
    PZDrawContext context;
    const PZColorByte black(0, 0, 0);
    // -0.3 + 3 x 0.1 is not exactly 0 in binary; it still prints as 0.
    PZDrawRuler(&context, PZVector(0, 0, 0), PZVector(0, 1, 0), black, 10, -0.3f, 1.0f, "%g", false);
    EXPECT_EQ(Texts(context)[3], " 0");
    context.RemoveAllLabels();
    PZDrawRuler(&context, PZVector(0, 0, 0), PZVector(0, 1, 0), black, 10, -0.3f, 1.0f, "%g", true);
    EXPECT_EQ(Texts(context), (std::vector<std::string>{" -0.3", " -0.2", " -0.1", " 0.1", " 0.2", " 0.3", " 0.4", " 0.5", " 0.6"}));

    // Two value units per unit length: a ruler of length 1 counts 0 to 1.8 in steps of 0.2,
    // the labels 0.1 apart along it.
    context.RemoveAllLabels();
    PZDrawRuler(&context, PZVector(0, 0, 0), PZVector(0, 0, 1), black, 10, 0.0f, 2.0f, "%.1f", false);
    ASSERT_EQ(context.GetLabelDrawer()->GetNumLabels(), 10);
    EXPECT_EQ(Texts(context)[9], " 1.8");
    EXPECT_NEAR(context.GetLabelDrawer()->GetLabel(9).GetPosition().z, 0.9f, 1e-6f);
}

TEST(Ruler, DegenerateInputDrawsNothing)
{
    PZDrawContext context;
    const PZColorByte black(0, 0, 0);
    const PZVector p(1, 1, 1);
    PZDrawRuler(&context, p, p, black, 10, 0.0f, 1.0f, "%g", false);                    // zero length
    PZDrawRuler(&context, p, PZVector(2, 1, 1), black, 0, 0.0f, 1.0f, "%g", false);     // no intervals
    PZDrawRuler(&context, p, PZVector(2, 1, 1), black, 10, 0.0f, 0.0f, "%g", false);   // no value scale
    PZDrawRuler(nullptr, p, PZVector(2, 1, 1), black, 10, 0.0f, 1.0f, "%g", false);
    EXPECT_EQ(context.GetLabelDrawer()->GetNumLabels(), 0);
    // A format that does not take exactly one double prints with "%g" instead.
    for (const char* format : {"%s", "%g %g", "%n", "%d", ""})
    {
        PZDrawRuler(&context, p, PZVector(2, 1, 1), black, 10, 0.0f, 1.0f, format, false);
        ASSERT_EQ(context.GetLabelDrawer()->GetNumLabels(), 10) << format;
        EXPECT_EQ(Texts(context)[5], " 0.5") << format;
        context.RemoveAllLabels();
    }
    // A large start value with a small step still advances and ends.
    PZDrawRuler(&context, p, PZVector(2, 1, 1), black, 10, 1e7f, 1.0f, "%.1f%%", false);
    EXPECT_EQ(context.GetLabelDrawer()->GetNumLabels(), 10);
    EXPECT_EQ(Texts(context)[1], " 10000000.1%");
}

}  // namespace
