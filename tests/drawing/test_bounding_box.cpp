#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/drawing/PZOBoundingBoxDraw.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

void ExpectVector(const PZVector& v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

const PZBoundingBox kUnit(0, 0, 0, 1, 1, 1);

TEST(BoundingBox, StatesAndIncluding)
{
    PZBoundingBox box;
    EXPECT_TRUE(box.IsValid());
    EXPECT_TRUE(box.valid);
    PZVector size;
    ExpectVector(box.GetSize(size), 0, 0, 0);

    box.Reset();
    EXPECT_FALSE(box.IsValid());
    box.Include(PZVector(2, -3, 4));
    EXPECT_TRUE(box.IsValid());
    ExpectVector(box.min, 2, -3, 4);
    ExpectVector(box.max, 2, -3, 4);

    // A reset box adds nothing, nor does the same box again.
    PZBoundingBox empty;
    empty.Reset();
    PZBoundingBox grown = kUnit;
    EXPECT_FALSE(grown.Include(empty));
    EXPECT_FALSE(grown.Include(kUnit));
    EXPECT_TRUE(grown.Include(PZBoundingBox(-1, 0, 0, 0.5f, 2, 1)));
    EXPECT_EQ(grown, PZBoundingBox(-1, 0, 0, 1, 2, 1));

    // The array forms report whether anything moved.
    PZVectorArray points;
    points.AddGrow(PZVector(0.5f, 0.5f, 0.5f));
    points.AddGrow(PZVector(3, 0.5f, 0.5f));
    PZBoundingBox b = kUnit;
    PZIntArray first;
    first.AddGrow(0);
    EXPECT_FALSE(b.Include(points, first));
    EXPECT_TRUE(b.Include(points));
    EXPECT_FLOAT_EQ(b.max.x, 3.0f);
    const float xyz[] = {0, 0, -2, 1, 1, 1};
    EXPECT_TRUE(b.Include(xyz, 2));
    EXPECT_FALSE(b.Include(xyz, 2));
    EXPECT_FLOAT_EQ(b.min.z, -2.0f);
    const int indices[] = {1};
    PZBoundingBox c = kUnit;
    c.Include(points.GetData(), indices, 1);
    EXPECT_FLOAT_EQ(c.max.x, 3.0f);

    // The flag: copies are flagged valid, assignment copies it, Reset keeps it.
    PZBoundingBox flagged;
    flagged.valid = false;
    EXPECT_TRUE(PZBoundingBox(flagged).valid);
    PZBoundingBox assigned;
    assigned = flagged;
    EXPECT_FALSE(assigned.valid);
    assigned.Reset();
    EXPECT_FALSE(assigned.valid);
    EXPECT_EQ(assigned, empty);
}

TEST(BoundingBox, SizesAndAxes)
{
    struct Case { PZVector size; int axis; };
    const Case cases[] = {{{2, 2, 1}, 0}, {{1, 3, 3}, 1}, {{1, 1, 1}, 0}, {{1, 1, 5}, 2}};
    for (const Case& c : cases)
    {
        PZBoundingBox box;
        box.SetCenterAndSize(PZVector(1, 1, 1), c.size);
        EXPECT_EQ(box.GetLongestAxis(), c.axis);
        EXPECT_FLOAT_EQ(box.GetMaxExtent(), std::max({c.size.x, c.size.y, c.size.z}));
    }
    PZBoundingBox box(0, 0, 0, 2, 4, 4);
    PZVector centre;
    ExpectVector(box.GetCenter(centre), 1, 2, 2);
    EXPECT_FLOAT_EQ(box.GetRadius(), 3.0f);
    box.Expand(1);
    EXPECT_EQ(box, PZBoundingBox(-1, -1, -1, 3, 5, 5));
    box.ExpandByFactors(0.5f, 0, 0.25f);
    EXPECT_EQ(box, PZBoundingBox(-3, -1, -2.5f, 5, 5, 6.5f));
}

TEST(BoundingBox, CornerOrdersAndFaces)
{
    const PZBoundingBox box(0, 0, 0, 1, 2, 3);
    PZVector a[8];
    box.GetCorners(a);
    const float orderA[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    for (int i = 0; i < 8; ++i)
        ExpectVector(a[i], orderA[i][0], orderA[i][1], orderA[i][2]);

    PZVector b[8];
    PZVector normals[6];
    int faces[6][4];
    box.GetCornersAndFaces(b, faces, normals);
    const float orderB[8][3] = {{0, 0, 3}, {1, 0, 3}, {1, 0, 0}, {0, 0, 0}, {0, 2, 3}, {1, 2, 3}, {1, 2, 0}, {0, 2, 0}};
    for (int i = 0; i < 8; ++i)
        ExpectVector(b[i], orderB[i][0], orderB[i][1], orderB[i][2]);
    // Every face is counter-clockwise seen from outside: its winding normal is the outward one,
    // and it lies on the side the normal points to.
    PZVector centre;
    box.GetCenter(centre);
    for (int f = 0; f < 6; ++f)
    {
        const PZVector& p0 = b[faces[f][0]];
        const PZVector winding = (b[faces[f][1]] - p0).Cross(b[faces[f][2]] - p0);
        EXPECT_GT(winding.Dot(normals[f]), 0.0) << "face " << f;
        EXPECT_GT((p0 - centre).Dot(normals[f]), 0.0) << "face " << f;
        EXPECT_FLOAT_EQ(normals[f].GetLength(), 1.0f);
    }

    PZVector nearest;
    EXPECT_FLOAT_EQ(box.GetNearestCorner(PZVector(0.9f, -1, 0.1f), &nearest), 0.01f + 1 + 0.01f);
    ExpectVector(nearest, 1, 0, 0);
    // Ties take the first corner in order B: corner 0 before corner 3.
    box.GetNearestCorner(PZVector(0, 0, 1.5f), &nearest);
    ExpectVector(nearest, 0, 0, 3);
}

TEST(BoundingBox, ContainmentSurfaceAndOverlap)
{
    EXPECT_TRUE(kUnit.Contains(PZVector(1, 0.5f, 0)));
    EXPECT_FALSE(kUnit.Contains(PZVector(1.01f, 0.5f, 0.5f)));
    EXPECT_TRUE(kUnit.IsOnSurface(PZVector(1, 0.5f, 0.5f)));
    EXPECT_TRUE(kUnit.IsOnSurface(PZVector(0.5f, 0.5f, 0)));
    EXPECT_FALSE(kUnit.IsOnSurface(PZVector(0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(kUnit.IsOnSurface(PZVector(2, 0.5f, 1)));
    EXPECT_TRUE(kUnit.Intersects(PZBoundingBox(1, 0, 0, 2, 1, 1)));   // a shared face
    EXPECT_FALSE(kUnit.Intersects(PZBoundingBox(1.001f, 0, 0, 2, 1, 1)));
}

TEST(BoundingBox, Distance)
{
    PZVector closest;
    EXPECT_FLOAT_EQ(kUnit.GetDistance(PZVector(2, 0.5f, 0.5f), &closest), 1.0f);
    ExpectVector(closest, 1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(kUnit.GetDistance(PZVector(0.2f, 0.3f, 0.4f), &closest), 0.0f);
    ExpectVector(closest, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(kUnit.GetDistanceSquared(PZVector(-1, 2, 0.5f)), 2.0f);
}

TEST(BoundingBox, RayIntersection)
{
    struct Case { PZVector o, d; bool hit; float t; PZVector point; };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, 0.0f, {0.5f, 0.5f, 0.5f}},   // from inside
        {{-1, 0.5f, 0.5f}, {1, 0, 0}, true, 1.0f, {0, 0.5f, 0.5f}},
        {{-1, 0.5f, 0.5f}, {2, 0, 0}, true, 0.5f, {0, 0.5f, 0.5f}},
        {{-1, 2, 0.5f}, {1, 0, 0}, false, 0, {}},
        {{-1, 0.5f, 0.5f}, {-1, 0, 0}, false, 0, {}},   // pointing away
        {{2, 3, 0.5f}, {-1, -1, 0}, true, 2.0f, {0, 1, 0.5f}},   // through an edge
        {{0.5f, 3, 0.5f}, {0, -4, 0}, true, 0.5f, {0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases)
    {
        float t = -9;
        PZVector point;
        EXPECT_EQ(kUnit.IntersectRay(c.o, c.d, &t, &point), c.hit);
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(t, c.t);
            ExpectVector(point, c.point.x, c.point.y, c.point.z);
        }
    }
}

TEST(BoundingBox, ClassifyAgainstPlanes)
{
    // Inside where a x + b y + c z - d >= 0.
    const float xAbove0[4] = {1, 0, 0, -0.5f};   // x >= -0.5: whole box inside
    const float xAbove2[4] = {1, 0, 0, 2};       // x >= 2: wholly outside
    const float xAboveHalf[4] = {1, 0, 0, 0.5f}; // x >= 0.5: straddles
    const float xBelow3[4] = {-1, 0, 0, -3};     // x <= 3: inside
    auto classify = [](std::vector<const float*> planes, bool straddle) {
        std::vector<float> packed;
        for (const float* p : planes)
            packed.insert(packed.end(), p, p + 4);
        return kUnit.ClassifyAgainstPlanes(packed.data(), int(planes.size()), straddle);
    };
    EXPECT_EQ(classify({xAbove0, xBelow3}, true), 1);
    EXPECT_EQ(classify({xAbove0, xAbove2}, true), -1);
    EXPECT_EQ(classify({xAboveHalf, xBelow3}, true), 0);
    EXPECT_EQ(classify({xAboveHalf, xBelow3}, false), 1);
    EXPECT_EQ(classify({xAbove2, xAboveHalf}, true), -1);
    EXPECT_EQ(classify({}, true), 1);
}

TEST(BoundingBox, DepthRangeAndTransform)
{
    const PZFloatRange range = kUnit.GetDepthRange(PZPlane(0, 0, 2, 1));   // signed distances
    EXPECT_FLOAT_EQ(range.min, 0.5f);
    EXPECT_FLOAT_EQ(range.max, 1.5f);
    PZBoundingBox empty;
    empty.Reset();
    EXPECT_FALSE(empty.GetDepthRange(PZPlane(0, 0, 1, 0)).IsValid());

    PZMatrix4 m;
    m.SetIdentity();
    m.Rotate(PZVector(0, 0, 1), 0.78539816f);
    m.Translate(10, 0, 0);
    PZBoundingBox box(-1, -1, 0, 1, 1, 1);   // symmetric about the axis: either sense of turn
    box.valid = false;
    box.Transform(m);
    EXPECT_TRUE(box.valid);
    const float r = 2 * std::sqrt(2.0f);
    EXPECT_NEAR(box.max.x - box.min.x, r, 1e-5f);
    EXPECT_NEAR(box.max.y - box.min.y, r, 1e-5f);
    EXPECT_NEAR(box.min.z, 0, 1e-6f);
    EXPECT_NEAR(box.max.z, 1, 1e-6f);
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 10.0f, 1e-5f);
    // The reset box stays reset: its corners are not transformed.
    empty.Transform(m);
    PZBoundingBox reset;
    reset.Reset();
    EXPECT_EQ(empty, reset);
}

TEST(BoundingBox, ProjectedPixelArea)
{
    // An orthographic view of [-1, 1] onto a 100 x 100 viewport: x' = 50 (x + 1).
    PZDrawContext context;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);
    context.SetProjectionMatrix(identity);
    context.SetViewportCache(0, 0, 100, 100);
    const PZPlane front(0, 0, 1, 5);   // everything above z = -5 counts
    int pixels = 0;
    EXPECT_TRUE(PZGetProjectedPixelArea(PZBoundingBox(0, 0, 0, 0.5f, 0.2f, 1), &context, front, pixels));
    EXPECT_EQ(pixels, (10 + 1) * (25 + 1));
    // Clamped to the viewport.
    EXPECT_TRUE(PZGetProjectedPixelArea(PZBoundingBox(-3, -3, 0, 3, 3, 1), &context, front, pixels));
    EXPECT_EQ(pixels, 101 * 101);
    // A corner behind the plane.
    EXPECT_FALSE(PZGetProjectedPixelArea(PZBoundingBox(0, 0, -6, 1, 1, 1), &context, front, pixels));
    // Nothing projects: a projection that sends every w to 0.
    double zero[16] = {};
    context.SetProjectionMatrix(zero);
    EXPECT_FALSE(PZGetProjectedPixelArea(kUnit, &context, front, pixels));
}

// --- drawing through the recording seam ---

class BoxDrawing : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = PZSetDrawSeam(&m_seam); }
    void TearDown() override { PZSetDrawSeam(m_previous); }

    using Call = PZRecordingDrawSeam::Call;
    std::vector<Call> Calls(PZRecordingDrawSeam::CallType type) const
    {
        std::vector<Call> out;
        for (const Call& c : m_seam.GetCalls())
            if (c.type == type)
                out.push_back(c);
        return out;
    }

    PZRecordingDrawSeam m_seam;
    PZDrawSeam* m_previous = nullptr;
};

TEST_F(BoxDrawing, OutlineEdgesInOrderWithAxisColours)
{
    const PZBoundingBox box(0, 0, 0, 1, 2, 3);
    PZDrawContext context;
    PZDrawBoundingBox(box, &context, false, false);

    const auto& calls = m_seam.GetCalls();
    ASSERT_EQ(calls.size(), 1u + 3 + 24 + 1);
    EXPECT_EQ(calls.front().type, PZRecordingDrawSeam::BEGIN);
    EXPECT_EQ(calls.front().mode, unsigned(GL_LINES));
    EXPECT_EQ(calls.back().type, PZRecordingDrawSeam::END);

    PZVector b[8];
    box.GetCornersAndFaces(b);
    const int edges[12][2] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}, {0, 4}, {1, 5},
                              {2, 6}, {3, 7}, {3, 0}, {2, 1}, {7, 4}, {6, 5}};
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    size_t at = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        ASSERT_EQ(calls[at].type, PZRecordingDrawSeam::COLOR);
        EXPECT_EQ(std::vector<uint8_t>(calls[at].rgb, calls[at].rgb + 3),
                  std::vector<uint8_t>(colours[axis], colours[axis] + 3));
        ++at;
        for (int e = 4 * axis; e < 4 * axis + 4; ++e)
            for (int end = 0; end < 2; ++end)
            {
                const PZVector& corner = b[edges[e][end]];
                ASSERT_EQ(calls[at].type, PZRecordingDrawSeam::VERTEX);
                ExpectVector(PZVector(calls[at].v[0], calls[at].v[1], calls[at].v[2]), corner.x, corner.y, corner.z);
                ++at;
            }
    }
    EXPECT_EQ(context.GetLabelDrawer()->GetNumLabels(), 0);
}

TEST_F(BoxDrawing, OneColourForAllEdges)
{
    PZDrawContext context;
    const PZColorByte grey(128, 128, 128);
    PZDrawBoundingBox(kUnit, &context, false, false, &grey);
    const auto colours = Calls(PZRecordingDrawSeam::COLOR);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].rgb[0], 128);
    EXPECT_EQ(m_seam.GetCalls().front().type, PZRecordingDrawSeam::COLOR);
    EXPECT_EQ(Calls(PZRecordingDrawSeam::VERTEX).size(), 24u);
}

TEST_F(BoxDrawing, SolidFacesCarryOutwardNormalsAndNoColour)
{
    PZDrawContext context;
    PZDrawBoundingBox(kUnit, &context, true, false);
    EXPECT_TRUE(Calls(PZRecordingDrawSeam::COLOR).empty());
    const auto begins = Calls(PZRecordingDrawSeam::BEGIN);
    ASSERT_EQ(begins.size(), 6u);
    for (const Call& c : begins)
        EXPECT_EQ(c.mode, unsigned(GL_POLYGON));
    const auto normals = Calls(PZRecordingDrawSeam::NORMAL);
    ASSERT_EQ(normals.size(), 6u);
    EXPECT_EQ(normals[0].v[1], -1.0f);
    EXPECT_EQ(normals[5].v[0], 1.0f);
    EXPECT_EQ(Calls(PZRecordingDrawSeam::VERTEX).size(), 24u);
}

TEST_F(BoxDrawing, DrawSolidIsAStripAndTwoQuads)
{
    PZDrawBoundingBoxFaces(kUnit);
    const auto begins = Calls(PZRecordingDrawSeam::BEGIN);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0].mode, unsigned(GL_QUAD_STRIP));
    EXPECT_EQ(begins[1].mode, unsigned(GL_QUADS));
    const auto vertices = Calls(PZRecordingDrawSeam::VERTEX);
    ASSERT_EQ(vertices.size(), 10u + 8u);
    // The strip closes on its start.
    EXPECT_EQ(std::vector<float>(vertices[0].v, vertices[0].v + 3), std::vector<float>(vertices[8].v, vertices[8].v + 3));
    EXPECT_TRUE(Calls(PZRecordingDrawSeam::NORMAL).empty());
}

TEST_F(BoxDrawing, RulersLabelEveryEdgeInBlack)
{
    PZDrawContext context;
    PZDrawBoundingBox(PZBoundingBox(0, 0, 0, 1, 2, 3), &context, false, true);
    const PZLabelDrawer& labels = *context.GetLabelDrawer();
    auto text = [&](int i) { return ~labels.GetLabel(i).GetText(); };
    // Steps: x 0.1 (0, 0.1, ... 0.9), y 0.2 (0 ... 1.8), z 0.5 (0 ... 2.5): 10, 10 and 6 labels.
    ASSERT_EQ(labels.GetNumLabels(), 4 * (10 + 10 + 6));
    for (int i = 0; i < labels.GetNumLabels(); ++i)
        EXPECT_EQ(std::vector<float>(labels.GetLabel(i).GetColor(0), labels.GetLabel(i).GetColor(0) + 4),
                  (std::vector<float>{0, 0, 0, 1}));
    EXPECT_STREQ(text(0), " 0");
    EXPECT_STREQ(text(1), " 0.1");
    EXPECT_STREQ(text(9), " 0.9");
    ExpectVector(labels.GetLabel(1).GetPosition(), 0.1f, 0, 3, 1e-6f);   // first x ruler: corner 0 to 1 of order B
    EXPECT_STREQ(text(40), " 0");                                         // first y ruler
    EXPECT_STREQ(text(41), " 0.2");
    EXPECT_STREQ(text(80), " 0");                                         // first z ruler: from corner 3 to 0
    EXPECT_STREQ(text(85), " 2.5");
    ExpectVector(labels.GetLabel(85).GetPosition(), 0, 0, 2.5f, 1e-6f);
}

}  // namespace
