// Annotation items drawn with OpenGL over a window-pixel scene on an off-screen context: an
// arrow with its head, a highlighted one in yellow and a label, against a small reference; a
// zero-length arrow draws no head.
#include "postprocessor/shell/AnnotationItems.h"

#include "tests/drawing/gl_drawing_support.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{

class AnnotationDrawing : public drawing_support::OffscreenDrawing
{
protected:
    AnnotationDrawing() : OffscreenDrawing(64, 40) {}
    void SetUp() override
    {
        OffscreenDrawing::SetUp();
        if (IsSkipped())
            return;
        PixelProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_draw->UpdateModelViewMatrix();
        m_draw->EnableLighting(false);
        m_draw->EnableDepthTest(false);
    }
};

} // namespace

TEST_F(AnnotationDrawing, ArrowsAndALabel)
{
    PZArrowItem arrow(-0.8f, 0.6f);
    ASSERT_TRUE(arrow.SetEnd(0.5f, -0.6f));
    PZArrowItem level(-0.8f, 0.55f);
    ASSERT_TRUE(level.SetEnd(0.8f, 0.55f));
    PZTextItem label(0.1f, 0.3f, "Ab");
    PZAnnotationList items;
    items.Add(std::make_unique<PZArrowItem>(arrow));
    items.Add(std::make_unique<PZArrowItem>(level));
    items.Add(std::make_unique<PZTextItem>(label));
    items.highlightedItem = 1;
    items.DrawAll(*m_draw, m_width, m_height, PZColorByte(255, 255, 255));
    EXPECT_TRUE(reference_image::MatchesReference("annotation_items", m_width, m_height, "shell"));
}

TEST_F(AnnotationDrawing, AZeroLengthArrowHasNoHead)
{
    ScopedRecorder recorder;
    PZArrowItem dot(0.0f, 0.0f);
    dot.SetComplete(true);
    ASSERT_TRUE(dot.Draw(*m_draw, m_width, m_height, false, PZColorByte(255, 255, 255)));
    EXPECT_EQ(recorder.Count(ScopedRecorder::CallType::BEGIN), 1);
    PZArrowItem arrow(0.0f, 0.0f);
    arrow.SetEnd(0.5f, 0.0f);
    ASSERT_TRUE(arrow.Draw(*m_draw, m_width, m_height, true, PZColorByte(255, 255, 255)));
    EXPECT_EQ(recorder.Count(ScopedRecorder::CallType::BEGIN), 4);
    // A highlighted item is yellow whatever colour it is given.
    const auto colours = recorder.Of(ScopedRecorder::CallType::COLOR);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.back().rgb[2], 0);
    // The head: two lines of the tip, 10 pixels back and 5 to each side.
    const auto vertices = recorder.Of(ScopedRecorder::CallType::VERTEX);
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_NEAR(vertices[3].v[0] - vertices[5].v[0], 10.0f, 1.01f);
    EXPECT_NEAR(vertices[5].v[1] - vertices[7].v[1], 10.0f, 1.01f);
}
