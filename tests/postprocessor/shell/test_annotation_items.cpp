// Annotation arrows and labels: normalised coordinates, the items' geometry, the nearest item,
// and the tools driven by routed mouse events on a stand-in viewport.
#include "tests/postprocessor/shell/annotation_host.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AnnotationItems, CoordinatesAndGeometry)
{
    struct Pixel
    {
        int px, py;
        float x, y;
    };
    // A 200 x 100 client area.
    for (const Pixel& c : {Pixel{0, 0, -1.0f, -1.0f}, Pixel{100, 50, 0.0f, 0.0f}, Pixel{200, 100, 1.0f, 1.0f},
                           Pixel{150, 25, 0.5f, -0.5f}, Pixel{300, -50, 2.0f, -2.0f}})
    {
        float x = 0, y = 0;
        PixelToNormalized(c.px, c.py, 200, 100, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        int px = 0, py = 0;
        NormalizedToPixel(c.x, c.y, 200, 100, px, py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
    // Truncated, and the same fractions in a resized window.
    int px = 0, py = 0;
    NormalizedToPixel(0.333f, -0.333f, 200, 100, px, py);
    EXPECT_EQ(px, 133);
    EXPECT_EQ(py, 33);
    NormalizedToPixel(0.5f, -0.5f, 400, 300, px, py);
    EXPECT_EQ(px, 300);
    EXPECT_EQ(py, 75);

    PZArrowItem outside(1.5f, 0.0f);
    EXPECT_EQ(outside.GetX(), 0.0f);
    EXPECT_FALSE(outside.IsComplete());
    PZArrowItem arrow(-0.5f, -0.5f);
    EXPECT_FALSE(arrow.SetEnd(1.2f, 0.0f));
    EXPECT_FALSE(arrow.IsComplete());
    EXPECT_TRUE(arrow.SetEnd(0.5f, 0.0f));
    EXPECT_TRUE(arrow.IsComplete());
    // Moving keeps direction and length, and refuses to take the tip out of the window.
    EXPECT_TRUE(arrow.MoveTo(-0.4f, -0.6f));
    EXPECT_FLOAT_EQ(arrow.GetEndX(), 0.6f);
    EXPECT_FLOAT_EQ(arrow.GetEndY(), -0.1f);
    EXPECT_FALSE(arrow.MoveTo(0.2f, 0.0f));
    EXPECT_FLOAT_EQ(arrow.GetX(), -0.4f);
    EXPECT_FLOAT_EQ(arrow.GetEndX(), 0.6f);
    PZTextItem label(0.0f, 0.0f, "x");
    EXPECT_FALSE(label.MoveTo(0.0f, -1.01f));
    EXPECT_TRUE(label.MoveTo(1.0f, -1.0f));
    EXPECT_FLOAT_EQ(label.GetDistance(1.0f, 0.0f), 1.0f);
}

TEST(AnnotationItems, NearestItemTiesToTheLowerIndexWithoutALimit)
{
    PZAnnotationList list;
    EXPECT_EQ(list.FindNearest(0, 0), -1);
    list.Add(std::make_unique<PZTextItem>(-0.5f, 0.0f, "a"));
    list.Add(std::make_unique<PZTextItem>(0.5f, 0.0f, "b"));
    list.Add(std::make_unique<PZTextItem>(0.5f, 0.0f, "c"));
    EXPECT_EQ(list.FindNearest(0.0f, 0.0f), 0);
    EXPECT_EQ(list.FindNearest(0.9f, 0.9f), 1);
    EXPECT_EQ(list.FindNearest(100.0f, 0.0f), 1);
}

TEST(AnnotationTools, ArrowDraggedOutAndCompleted)
{
    FakeAnnotationHost host;
    AnnotationToolButtonDown(PZ_TOOL_ARROW, host, 50, 50);
    ASSERT_EQ(host.items.GetCount(), 1);
    auto* arrow = dynamic_cast<PZArrowItem*>(host.items.GetItem(0));
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->IsComplete());
    AnnotationToolMouseMove(PZ_TOOL_ARROW, host, 150, 75, true);
    EXPECT_FLOAT_EQ(arrow->GetEndX(), 0.5f);
    EXPECT_FALSE(arrow->IsComplete());
    // Outside the window the tip stays at the last place inside.
    AnnotationToolMouseMove(PZ_TOOL_ARROW, host, 500, 75, true);
    EXPECT_FLOAT_EQ(arrow->GetEndX(), 0.5f);
    host.items.highlightedItem = host.items.grabbedItem = 0;
    AnnotationToolButtonUp(PZ_TOOL_ARROW, host, 500, 75);
    EXPECT_TRUE(arrow->IsComplete());
    EXPECT_FLOAT_EQ(arrow->GetEndX(), 0.5f);
    EXPECT_EQ(host.items.highlightedItem, -1);
    EXPECT_EQ(host.items.grabbedItem, -1);
    EXPECT_EQ(host.invalidations, 3);
    // With the last item complete a release does nothing.
    host.items.grabbedItem = 0;
    AnnotationToolButtonUp(PZ_TOOL_GRABBER, host, 10, 10);
    EXPECT_EQ(host.items.grabbedItem, 0);
    EXPECT_EQ(host.invalidations, 3);
}

TEST(AnnotationTools, TextGrabberAndEraser)
{
    FakeAnnotationHost host;
    AnnotationToolButtonDown(PZ_TOOL_TEXT, host, 100, 50);
    host.textAccepted = false;
    AnnotationToolButtonDown(PZ_TOOL_TEXT, host, 20, 20);
    ASSERT_EQ(host.items.GetCount(), 1);
    EXPECT_EQ(host.textDialogsAt.size(), 2u);
    EXPECT_TRUE(host.items.GetItem(0)->IsComplete());
    EXPECT_STREQ(~dynamic_cast<PZTextItem*>(host.items.GetItem(0))->GetText(), "label");
    EXPECT_EQ(host.redraws, 1);

    host.items.Add(std::make_unique<PZTextItem>(0.5f, 0.5f, "far"));
    // The grabber takes the nearest item wherever the click is and puts the cursor on it.
    AnnotationToolButtonDown(PZ_TOOL_GRABBER, host, 199, 99);
    EXPECT_EQ(host.items.grabbedItem, 1);
    EXPECT_EQ(host.items.highlightedItem, 1);
    ASSERT_EQ(host.cursorMoves.size(), 1u);
    EXPECT_EQ(host.cursorMoves[0], std::make_pair(150, 75));
    AnnotationToolMouseMove(PZ_TOOL_GRABBER, host, 20, 20, true);
    EXPECT_FLOAT_EQ(host.items.GetItem(1)->GetX(), -0.8f);
    AnnotationToolMouseMove(PZ_TOOL_GRABBER, host, 100, 50, false);
    EXPECT_EQ(host.items.highlightedItem, 0);

    // The eraser deletes the nearest item even far away, then highlights the nearest left.
    AnnotationToolButtonDown(PZ_TOOL_ERASER, host, 0, 0);
    ASSERT_EQ(host.items.GetCount(), 1);
    EXPECT_STREQ(~dynamic_cast<PZTextItem*>(host.items.GetItem(0))->GetText(), "label");
    EXPECT_EQ(host.items.highlightedItem, 0);
    AnnotationToolButtonDown(PZ_TOOL_ERASER, host, 0, 0);
    EXPECT_EQ(host.items.GetCount(), 0);
    EXPECT_EQ(host.items.highlightedItem, -1);
    // Without items the highlighting moves draw nothing.
    const int redraws = host.redraws;
    AnnotationToolMouseMove(PZ_TOOL_ERASER, host, 10, 10, false);
    AnnotationToolMouseMove(PZ_TOOL_GRABBER, host, 10, 10, false);
    EXPECT_EQ(host.redraws, redraws);
    // Tool 0 does nothing.
    AnnotationToolButtonDown(PZ_TOOL_NONE, host, 10, 10);
    EXPECT_EQ(host.items.GetCount(), 0);
}
