// The selection polygon: the segment test, the rules for adding a vertex and closing, the
// orientation, the edges and the XOR outline that each drawing removes again.
#include "postprocessor/shell/ScreenPolygon.h"

#include "API/core/PZOArray.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

ScreenPolygon Make(const std::vector<PZPixelPoint>& points)
{
    ScreenPolygon polygon;
    polygon.Begin(points.front(), ScreenPolygon::kPolygon);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_TRUE(polygon.AddPoint(points[i]));
    return polygon;
}

} // namespace

TEST(ScreenPolygon, SegmentsIntersectTable)
{
    struct Case
    {
        const char* name;
        float a1[2], a2[2], b1[2], b2[2];
        bool intersect, collinear;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, false},
        {"touching at an end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true, false},
        {"end on the other's inside", {5, 0}, {5, 5}, {0, 0}, {10, 0}, true, false},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, true},
        {"collinear apart", {0, 0}, {4, 0}, {5, 0}, {15, 0}, false, false},
        {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false},
        {"apart", {0, 0}, {1, 1}, {5, 5}, {6, 0}, false, false},
    };
    for (const Case& c : cases)
    {
        bool collinear = false;
        EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, collinear), c.intersect) << c.name;
        EXPECT_EQ(collinear, c.collinear) << c.name;
    }
    // The flag is written only when the segments meet: a rejection leaves it as it was.
    const float a1[2] = {0, 0}, a2[2] = {1, 0}, b1[2] = {5, 5}, b2[2] = {6, 6};
    bool collinear = true;
    EXPECT_FALSE(SegmentsIntersect(a1, a2, b1, b2, collinear));
    EXPECT_TRUE(collinear);
}

TEST(ScreenPolygon, AddingVertices)
{
    // An L: (0,0) -> (100,0) -> (100,100).
    ScreenPolygon polygon = Make({{0, 0}, {100, 0}, {100, 100}});
    PZString error;
    struct Case
    {
        const char* name;
        PZPixelPoint point;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"a repeated vertex, silently", {0, 0}, false, ""},
        {"the last vertex again, silently", {100, 100}, false, ""},
        {"crossing the first edge", {50, -50}, false, "Can't add point. New edge would intersect an existing edge."},
        {"touching the first edge at its end", {0, 0 + 1}, true, ""},
        {"back along the last edge", {100, 50}, false, "Can't add point. New edge would overlap the previous edge."},
        {"back beyond the previous vertex", {100, -50}, false,
         "Can't add point. New edge would intersect an existing edge."},
        {"straight ahead", {100, 200}, true, ""},
        {"anywhere free", {50, 150}, true, ""},
    };
    for (const Case& c : cases)
    {
        error = "";
        EXPECT_EQ(polygon.CanAddPoint(c.point, &error), c.accepted) << c.name;
        EXPECT_STREQ(~error, c.message) << c.name;
    }
    // With two vertices a point back beyond the first overlaps the only edge.
    ScreenPolygon two = Make({{0, 0}, {100, 0}});
    error = "";
    EXPECT_FALSE(two.AddPoint({-50, 0}, &error));
    EXPECT_STREQ(~error, "Can't add point. New edge would overlap the previous edge.");
    EXPECT_EQ(two.GetNumPoints(), 2);
    EXPECT_TRUE(two.AddPoint({200, 0}, &error));
    // An overlap with an earlier edge than the last refuses nothing by itself.
    ScreenPolygon hook = Make({{0, 0}, {100, 0}, {100, 10}, {50, 10}});
    EXPECT_TRUE(hook.CanAddPoint({50, 5}));
}

TEST(ScreenPolygon, Closing)
{
    PZString error;
    ScreenPolygon two = Make({{0, 0}, {100, 0}});
    EXPECT_FALSE(two.CanClose(-1, &error));
    EXPECT_STREQ(~error, "Not enough points to close polygon.");
    // A triangle can always be closed without a tolerance.
    EXPECT_TRUE(Make({{0, 0}, {100, 0}, {50, 80}}).CanClose(-1));
    EXPECT_TRUE(Make({{0, 0}, {100, 0}, {50, 80}}).CanClose(0));
    // Tolerance 3 on both axes between the last vertex and the first; refused without a message.
    struct Case
    {
        PZPixelPoint last;
        bool closable;
    };
    for (const Case& c : {Case{{3, 3}, true}, Case{{-3, 2}, true}, Case{{4, 0}, false}, Case{{0, -4}, false}})
    {
        ScreenPolygon polygon = Make({{0, 0}, {-100, 50}, {0, 100}, {100, 50}, c.last});
        error = "";
        EXPECT_EQ(polygon.CanClose(3, &error), c.closable) << c.last.x << "," << c.last.y;
        EXPECT_STREQ(~error, "");
    }
    // A closing edge across an edge.
    ScreenPolygon zigzag = Make({{0, 0}, {100, 0}, {100, 100}, {150, 50}});
    error = "";
    EXPECT_FALSE(zigzag.CanClose(-1, &error));
    EXPECT_STREQ(~error, "Can't close polygon. Last edge would intersect an existing edge.");
}

TEST(ScreenPolygon, OrientationEdgesAndLifecycle)
{
    ScreenPolygon square = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(square.IsCounterClockwise());
    square.Reverse();
    EXPECT_FALSE(square.IsCounterClockwise());
    EXPECT_EQ(square.GetPoint(0), (PZPixelPoint{0, 10}));
    EXPECT_EQ(square.GetNumEdges(true), 4);
    EXPECT_EQ(square.GetNumEdges(false), 3);
    PZPixelPoint from, to;
    square.GetEdgePixels(3, from, to);
    EXPECT_EQ(from, (PZPixelPoint{0, 0}));
    EXPECT_EQ(to, (PZPixelPoint{0, 10}));
    PZVector a, b;
    square.GetEdge(0, a, b);
    EXPECT_EQ(b.x, 10.0f);
    EXPECT_EQ(b.z, 0.0f);
    PZDoubleArray values;
    ASSERT_TRUE(square.CopyToDoubles(values));
    EXPECT_EQ(values.GetCount(), 8);
    EXPECT_EQ(values[2], 10.0);

    ScreenPolygon two = Make({{0, 0}, {5, 5}});
    EXPECT_EQ(two.GetNumEdges(true), 2);
    two.RemoveLastPoint();
    EXPECT_EQ(two.GetNumEdges(true), 0);
    EXPECT_TRUE(two.IsActive());
    // Delete with one vertex ends the polygon.
    two.RemoveLastPoint();
    EXPECT_FALSE(two.IsActive());
    EXPECT_EQ(two.GetNumPoints(), 0);
    EXPECT_FALSE(two.GetCurrentPoint().IsDefined());
    EXPECT_FALSE(two.CopyToDoubles(values));
}

TEST(ScreenPolygon, EachDrawingRemovesTheOutlineDrawnBefore)
{
    std::vector<std::pair<PZPixelPoint, PZPixelPoint>> lines;
    auto sink = [&lines](const PZPixelPoint& a, const PZPixelPoint& b) { lines.emplace_back(a, b); };
    ScreenPolygon polygon;
    polygon.Begin({0, 0}, ScreenPolygon::kPolygon);
    polygon.ResetCurrentPoint();
    // One vertex and no mouse position: nothing to draw.
    EXPECT_FALSE(polygon.Draw(sink));
    EXPECT_TRUE(lines.empty());
    polygon.SetCurrentPoint({5, 5});
    EXPECT_TRUE(polygon.Draw(sink));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, (PZPixelPoint{5, 5}));
    lines.clear();
    polygon.AddPoint({10, 0});
    polygon.SetCurrentPoint({10, 10});
    EXPECT_TRUE(polygon.Draw(sink));
    // The old rubber band again, then both edges of the new figure.
    using Line = std::pair<PZPixelPoint, PZPixelPoint>;
    const std::vector<Line> expected = {Line{{0, 0}, {5, 5}}, Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}};
    EXPECT_EQ(lines, expected);
    // After the scene was drawn again only the figure is drawn.
    lines.clear();
    polygon.ForgetOutline();
    EXPECT_TRUE(polygon.Draw(sink));
    EXPECT_EQ(lines, (std::vector<Line>{Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}}));
}
