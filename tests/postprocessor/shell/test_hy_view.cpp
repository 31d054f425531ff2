// The postprocessor view: its settings, the selection polygon turned into partitioners and
// tested on points of a window-pixel scene, the screen-area builder, the complement of a set
// within the elements shown, the information box as one text, and XOR lines over a kept picture
// on an off-screen context.
#include "postprocessor/shell/HYView.h"
#include "postprocessor/model/HYViewCase.h"

#include "API/core/PZOPartitioner.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOPart.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZONavigationHandler.h"

#include "tests/display/part_in_frame_set.h"
#include "tests/support/ReferenceImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{

constexpr int kWidth = 200, kHeight = 100;

// A view whose window pixel (x, y from the top) sees the world point (x + 0.5, h - y - 0.5, z):
// identity model view, an orthographic projection over the pixels with the near plane at z 1.
// The camera says so for the polygon, the draw context for the library's screen areas.
void PixelScene(HYView& view)
{
    view.SetViewport(0, 0, kWidth, kHeight);
    view.SetPerspectiveFlag(false);
    const float pixels[4] = {0.0f, 0.0f, float(kWidth), float(kHeight)};
    EXPECT_TRUE(view.SetClipAndFrustum(1.0f, 3.0f, pixels));
    PZMatrix4 unit;
    unit.SetIdentity();
    view.GetNavigationHandler()->SetNavigationMatrix(unit);
    view.GetNavigationHandler()->SetZoomFactor(1.0f);
    PZDrawContext& context = *view.GetDrawContext();
    context.SetViewportCache(0, 0, kWidth, kHeight);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);
    const double ortho[16] = {2.0 / kWidth, 0, 0, 0, 0, 2.0 / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    context.SetProjectionMatrix(ortho);
}

ScreenPolygon Polygon(const std::vector<PZPixelPoint>& points)
{
    ScreenPolygon polygon;
    polygon.Begin(points.front(), ScreenPolygon::kPolygon);
    for (size_t i = 1; i < points.size(); ++i)
        polygon.AddPoint(points[i]);
    return polygon;
}

PZVector Seen(int x, int y, float z = 0.0f) { return PZVector(float(x) + 0.5f, float(kHeight - y) - 0.5f, z); }

bool InsideAny(const HYPartitionerList& list, const PZVector& point)
{
    for (const auto& partitioner : list)
        if (partitioner->IsPointInside(point))
            return true;
    return false;
}

} // namespace

TEST(HYView, SettingsAndCase)
{
    HYView view(2);
    EXPECT_TRUE(view.GetViewSettings().GetViewFrustumCulling());
    EXPECT_TRUE(view.GetViewSettings().GetRenderSettings().GetPolygonOffset());
    EXPECT_EQ(view.GetViewSettings().GetDrawSettings().GetMeshFactor(), 0.0f);
    EXPECT_EQ(view.GetCase(), nullptr);
    auto* viewCase = new HYViewCase;
    view.AddFrameSet(viewCase);
    EXPECT_EQ(view.GetCase(), viewCase);
}

TEST(HYView, PolygonPartitioners)
{
    HYView view(1);
    PixelScene(view);
    // The draw context as a draw's last pass leaves it (not the scene's): the polygon follows
    // the camera.
    const double unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    view.GetDrawContext()->SetProjectionMatrix(unit);
    PZString error;
    PZIntArray triangles;
    EXPECT_FALSE(view.TriangulateScreenPolygon(Polygon({{20, 20}, {80, 20}}), triangles, &error));
    EXPECT_STREQ(~error, "Need 3 or more points.");

    // A square, counter-clockwise read with y up as the viewport makes it.
    const ScreenPolygon square = Polygon({{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    ASSERT_TRUE(square.IsCounterClockwise());
    ASSERT_TRUE(view.TriangulateScreenPolygon(square, triangles, &error));
    ASSERT_EQ(triangles.GetCount(), 6);
    HYPartitionerList inside, edges, slabs;
    ASSERT_TRUE(view.BuildPolygonPartitioners(square, triangles, inside, edges, slabs));
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0]->GetNumPlanes(), 6);
    EXPECT_EQ(inside[1]->GetNumPlanes(), 6);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[3]->GetNumPlanes(), 1);
    ASSERT_EQ(slabs.size(), 4u);
    EXPECT_EQ(slabs[3]->GetNumPlanes(), 2);
    // Points seen inside the square are kept by a triangle at any depth; those outside by none.
    for (const float z : {-0.5f, 0.0f, 0.9f})
    {
        EXPECT_TRUE(InsideAny(inside, Seen(50, 50, z)));
        EXPECT_TRUE(InsideAny(inside, Seen(22, 78, z)));
        EXPECT_FALSE(InsideAny(inside, Seen(10, 50, z)));
        EXPECT_FALSE(InsideAny(inside, Seen(50, 90, z)));
        EXPECT_FALSE(InsideAny(inside, Seen(150, 50, z)));
    }
    // The last edge closes the polygon: its slab holds points beside it between its ends.
    EXPECT_TRUE(slabs[3]->IsPointInside(Seen(25, 50)));
    EXPECT_FALSE(slabs[3]->IsPointInside(Seen(25, 10)));
    EXPECT_TRUE(slabs[0]->IsPointInside(Seen(50, 30)));
    EXPECT_FALSE(slabs[0]->IsPointInside(Seen(90, 30)));

    // A vertex outside the viewport.
    const ScreenPolygon wide = Polygon({{20, 20}, {250, 20}, {80, 80}});
    HYPartitionerList a, b, c;
    ASSERT_TRUE(view.TriangulateScreenPolygon(wide, triangles, nullptr));
    EXPECT_FALSE(view.BuildPolygonPartitioners(wide, triangles, a, b, c));
}

TEST(HYView, ScreenAreaPartitionerKeepsPointsOnItsPlanesWhenAsked)
{
    HYView view(1);
    PixelScene(view);
    for (const bool onPlane : {true, false})
    {
        PZPartitionerPlanes rectangle;
        ASSERT_TRUE(view.BuildScreenAreaPartitioner({20, 20}, {80, 80}, 4, rectangle, onPlane));
        ASSERT_GT(rectangle.GetNumPlanes(), 0);
        for (int i = 0; i < rectangle.GetNumPlanes(); ++i)
        {
            EXPECT_EQ(rectangle.GetPlane(i)->GetKeepSides(), onPlane ? 3 : 1);
        }
    }
}

TEST(HYView, ComplementOfShownElements)
{
    HYView view(1);
    PZDataSet set;
    set.SetItemType(PZDataSet::kElements);
    EXPECT_FALSE(view.ComplementOfShownElements(set));

    auto* viewCase = new HYViewCase;
    auto* part = new PZPart;
    PutPartInOneFrame(*viewCase, part);
    auto* data = new PZDataFEMPart;
    data->SetElements(NewElements({{9, {0, 1, 2, 3, 4, 5, 6, 7}}, {9, {0, 1, 2, 3, 4, 5, 6, 7}}, {9, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    part->SetDataPart(data);
    PZDisplayPartKey key;
    key.geometryID = 7;
    key.partID = 2;
    part->SetPartKey(key);
    view.AddFrameSet(viewCase);
    view.SetPosition(0, 0);
    ASSERT_NE(view.GetCurrentFrame(), nullptr);

    ASSERT_TRUE(view.ComplementOfShownElements(set));
    ASSERT_EQ(set.GetNumItems(), 3);
    EXPECT_EQ(set.GetItem(2)->itemIndex, 2);
    EXPECT_EQ(set.GetItem(0)->partIndex, 7);
    EXPECT_EQ(set.GetItem(0)->partID, 2);
    ASSERT_TRUE(view.ComplementOfShownElements(set));
    EXPECT_EQ(set.GetNumItems(), 0);
    // One element in: the other two come out.
    PZPartItemKey one;
    one.SetPart(7, 2);
    one.itemIndex = 1;
    one.subItem = PZ_UNDEFINED_UBYTE;
    set.Add(one);
    ASSERT_TRUE(view.ComplementOfShownElements(set));
    ASSERT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(set.GetItem(0)->itemIndex, 0);
    EXPECT_EQ(set.GetItem(1)->itemIndex, 2);
    viewCase->Release();
}

TEST(HYView, InfoBoxTextJoinsItsLinesWithCrLf)
{
    HYView view(1);
    PZInfoBox& box = view.GetViewSettings().GetInfoBox();
    box.SetUserMode(true);
    box.SetUserModeDateAndTime(false);
    box.SetCustomText("Model A\n{{WRAP 2}}long caption\nlast");
    PZString text;
    const PZString& answer = view.GetInfoBoxText(text);
    EXPECT_EQ(&answer, &text);
    EXPECT_EQ(std::string(~text).find('{'), std::string::npos) << ~text;
    EXPECT_EQ(std::string(~text).substr(0, 9), "Model A\r\n");
    EXPECT_EQ(std::string(~text).substr(std::string(~text).size() - 6), "\r\nlast");
}

// ---------------------------------------------------------------- off screen

namespace
{

// A postprocessor view drawing into a pbuffer; without a case it shows plain grey (128).
class XorView : public ::testing::Test
{
protected:
    static constexpr int kW = 64, kH = 48;
    void SetUp() override
    {
        if (!gl.CreatePBuffer(nullptr, nullptr, kW, kH))
            GTEST_SKIP() << "no off-screen OpenGL context on this machine";
        gl.SetAutoDelete(false);
        view.GetDrawContext()->SetRenderContext(&gl);
        view.SetViewport(0, 0, kW, kH);
        ready = true;
    }
    void TearDown() override
    {
        if (!ready)
            return;
        view.EndXorOverlay();
        view.GetDrawContext()->ReleaseRenderContext();
    }
    reference_image::Picture Shown()
    {
        view.GetDrawContext()->MakeCurrent();
        return reference_image::ReadBackRGB(kW, kH);
    }
    // The RGB of window pixel (x, y from the top).
    static std::vector<int> At(const reference_image::Picture& picture, int x, int y)
    {
        const size_t i = (size_t(kH - 1 - y) * kW + size_t(x)) * 3;
        return {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
    }

    PZRenderContextWin gl;
    HYView view{4};
    bool ready = false;
};

} // namespace

TEST_F(XorView, ALineDrawnTwiceLeavesThePictureAsItWas)
{
    ASSERT_TRUE(view.BeginXorOverlay());
    ASSERT_TRUE(view.PresentXorOverlay());
    const reference_image::Picture before = Shown();
    EXPECT_EQ(At(before, 30, 20), (std::vector<int>{128, 128, 128}));

    ASSERT_TRUE(view.DrawXorOverlayLine({5, 20}, {55, 20}));
    ASSERT_TRUE(view.PresentXorOverlay());
    const reference_image::Picture once = Shown();
    EXPECT_EQ(At(once, 30, 20), (std::vector<int>{127, 127, 127}));
    EXPECT_EQ(At(once, 5, 20), (std::vector<int>{127, 127, 127}));
    EXPECT_EQ(At(once, 30, 21), (std::vector<int>{128, 128, 128}));
    EXPECT_NE(once.rgb, before.rgb);

    ASSERT_TRUE(view.DrawXorOverlayLine({5, 20}, {55, 20}));
    ASSERT_TRUE(view.PresentXorOverlay());
    EXPECT_EQ(Shown().rgb, before.rgb);
    // The free function works on the active view only; without one it does nothing.
    DrawXorLine({0, 0}, {10, 10});
    PresentXorLines();
}

TEST(HYViewOverlay, NothingWithoutARenderContext)
{
    HYView view(1);
    view.SetViewport(0, 0, 10, 10);
    EXPECT_FALSE(view.BeginXorOverlay());
    EXPECT_FALSE(view.IsXorOverlayActive());
    EXPECT_FALSE(view.DrawXorOverlayLine({0, 0}, {5, 5}));
    EXPECT_FALSE(view.PresentXorOverlay());
}
