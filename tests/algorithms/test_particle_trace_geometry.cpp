#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/algorithms/PZOParticleTraceGeometry.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

PZVectorArray Points(const std::vector<PZVector>& list)
{
    PZVectorArray points;
    for (const PZVector& p : list)
        EXPECT_TRUE(points.AddGrow(p));
    return points;
}

PZParticleTraceAttributes Style(int style)
{
    PZParticleTraceAttributes a;
    a.drawStyle = style;
    a.draw3DPrimitives = true;
    a.fringes = false;
    a.vectors = false;
    a.showStartPosition = false;
    return a;
}

bool AllFinite(const PZVectorArray& v)
{
    for (int i = 0; i < v.GetCount(); ++i)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].z))
            return false;
    return true;
}

struct Recording
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    PZDrawContext context;
    ~Recording() { PZSetDrawSeam(previous); }
    std::vector<PZRecordingDrawSeam::Call> Of(PZRecordingDrawSeam::CallType type) const
    {
        std::vector<PZRecordingDrawSeam::Call> calls;
        for (const auto& call : seam.GetCalls())
            if (call.type == type)
                calls.push_back(call);
        return calls;
    }
    int Begins(unsigned int mode) const
    {
        int count = 0;
        for (const auto& call : seam.GetCalls())
            count += call.type == PZRecordingDrawSeam::BEGIN && call.mode == mode;
        return count;
    }
};

TEST(ParticleTraceGeometry, StraightCylinderIsCircularRingsJoinedByQuads)
{
    PZDisplayParticleTraceGeometry g;
    ASSERT_TRUE(g.Create(Style(1), 0.5f, Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(g.GetVertices().GetCount(), 36);
    EXPECT_EQ(g.GetNormals().GetCount(), 36);
    EXPECT_EQ(g.GetNumQuads(), 24);
    for (int i = 0; i < 36; ++i)
    {
        const PZVector& v = g.GetVertices()[i];
        EXPECT_NEAR(v.x, float(i / 12), 1e-5f);
        EXPECT_NEAR(std::hypot(v.y, v.z), 0.5f, 1e-5f) << i;
        // Normals point straight out of the tube.
        const PZVector& n = g.GetNormals()[i];
        EXPECT_NEAR(n.x, 0.0f, 1e-5f);
        EXPECT_NEAR(n.y * 0.5f, v.y, 1e-5f);
    }
    // Every quad joins a ring to the one before it.
    for (int q = 0; q < g.GetNumQuads(); ++q)
    {
        const int* idx = g.GetQuadIndices().GetData() + 4 * q;
        EXPECT_EQ(idx[0] / 12, idx[1] / 12 + 1);
        EXPECT_EQ(idx[3] / 12, idx[2] / 12 + 1);
    }
    EXPECT_EQ(g.GetIndexEnds()[0], -1);
    EXPECT_EQ(g.GetIndexEnds()[2], 95);
    EXPECT_EQ(g.GetMemorySize(), 4 * (3 + 3) + 12 * (36 + 36) + 4 * 96);
}

TEST(ParticleTraceGeometry, BendStretchesTheMiddleRingUpToSixtyDegrees)
{
    const struct
    {
        float degrees, semiAxis;
    } cases[] = {{40, 0.5321f}, {60, 1.1547f * 0.5f}, {90, 1.1547f * 0.5f}, {120, 1.1547f * 0.5f}};
    for (const auto& c : cases)
    {
        const float beta = c.degrees * float(M_PI) / 180.0f;
        const PZVector dir(std::cos(beta), std::sin(beta), 0.0f);
        PZDisplayParticleTraceGeometry g;
        ASSERT_TRUE(g.Create(Style(1), 0.5f, Points({{-1, 0, 0}, {0, 0, 0}, dir}), nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(g.GetVertices().GetCount(), 36);
        const PZVector n = (PZVector(1, 0, 0) + dir).GetNormalized();
        const PZVector d(0, 0, 1);
        const PZVector h = d.Cross(n);
        for (int k = 12; k < 24; ++k)
        {
            const PZVector v = g.GetVertices()[k];
            EXPECT_NEAR(v.Dot(n), 0.0f, 1e-5f) << c.degrees;
            const float a = v.Dot(h) / c.semiAxis, b = v.Dot(d) / 0.5f;
            EXPECT_NEAR(a * a + b * b, 1.0f, 1e-3f) << c.degrees << " vertex " << k;
        }
    }
}

TEST(ParticleTraceGeometry, RibbonHasEightVerticesPerPointAndFourQuadsPerSegment)
{
    for (int n : {2, 5})
    {
        std::vector<PZVector> list;
        for (int i = 0; i < n; ++i)
            list.emplace_back(float(i), float(i % 2), 0.0f);
        PZDisplayParticleTraceGeometry g;
        ASSERT_TRUE(g.Create(Style(3), 0.5f, Points(list), nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(g.GetVertices().GetCount(), 8 * n);
        EXPECT_EQ(g.GetNumQuads(), 4 * (n - 1));
        EXPECT_TRUE(AllFinite(g.GetVertices()));
    }
    // A straight ribbon of width 2r and thickness r / 6 around the x axis, up along x by default
    // made orthogonal: its corners lie at half width and half thickness.
    PZParticleTraceAttributes a = Style(3);
    a.ribbonRelativeWidth = 2.0f;
    a.ribbonRelativeThickness = 0.5f;
    PZDisplayParticleTraceGeometry g;
    const PZVector up(0, 1, 0);
    ASSERT_TRUE(g.Create(a, 1.0f, Points({{0, 0, 0}, {1, 0, 0}}), nullptr, nullptr, nullptr, &up));
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_NEAR(std::fabs(g.GetVertices()[k].y), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(g.GetVertices()[k].z), 0.25f, 1e-5f);
    }
}

TEST(ParticleTraceGeometry, PointsThatDoNotMoveGetNoCrossSection)
{
    PZDisplayParticleTraceGeometry g;
    ASSERT_TRUE(g.Create(Style(1), 0.5f, Points({{1, 1, 1}}), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.GetVertices().GetCount(), 0);
    ASSERT_TRUE(g.Create(Style(1), 0.5f, Points({{1, 1, 1}, {1, 1, 1}}), nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.GetVertices().GetCount(), 0);
    EXPECT_EQ(g.GetNumQuads(), 0);

    // A trace starting with coincident points: the tube starts at the last of them, and drawing
    // the whole range takes exactly its quads.
    ASSERT_TRUE(g.Create(Style(1), 0.5f, Points({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), nullptr, nullptr,
                         nullptr, nullptr));
    EXPECT_EQ(g.GetVertices().GetCount(), 36);
    EXPECT_EQ(g.GetNumQuads(), 24);
    EXPECT_TRUE(AllFinite(g.GetVertices()) && AllFinite(g.GetNormals()));
    Recording r;
    g.DrawRange(&r.context, 0, 3, PZColorByte(255, 0, 0), false, nullptr);
    const auto draws = r.Of(PZRecordingDrawSeam::DRAW_ELEMENTS);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[1], 96);
    // Both ends closed by the rings that exist.
    EXPECT_EQ(r.Begins(GL_TRIANGLE_FAN), 2);
    // Drawn up to a point without a ring of its own: nothing to draw, no cap from a missing ring.
    r.seam.Clear();
    g.DrawRange(&r.context, 0, 1, PZColorByte(255, 0, 0), false, nullptr);
    EXPECT_EQ(r.Begins(GL_TRIANGLE_FAN), 0);
}

TEST(ParticleTraceGeometry, DrawRangeDrawsThePrefixWithOneIndexedCall)
{
    std::vector<PZVector> list;
    for (int i = 0; i < 5; ++i)
        list.emplace_back(float(i), float(i * i) * 0.1f, 0.0f);
    PZDisplayParticleTraceGeometry g;
    ASSERT_TRUE(g.Create(Style(1), 0.25f, Points(list), nullptr, nullptr, nullptr, nullptr));
    const struct
    {
        int from, to, first, count;
    } cases[] = {{0, 1, 0, 48}, {0, 2, 0, 96}, {0, 4, 0, 192}, {1, 3, 48, 96}};
    for (const auto& c : cases)
    {
        Recording r;
        g.DrawRange(&r.context, c.from, c.to, PZColorByte(0, 255, 0), false, nullptr);
        const auto draws = r.Of(PZRecordingDrawSeam::DRAW_ELEMENTS);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], GL_QUADS);
        EXPECT_EQ(draws[0].args[1], c.count);
        EXPECT_EQ(draws[0].pixels, g.GetQuadIndices().GetData() + c.first);
        EXPECT_EQ(r.Begins(GL_TRIANGLE_FAN), 2);
        // The first cap runs over the first ring backwards, the last cap over the last ring.
        const auto vertices = r.Of(PZRecordingDrawSeam::VERTEX);
        ASSERT_EQ(vertices.size(), 24u);
        const PZVector& firstCap = g.GetVertices()[g.GetRingStarts()[c.from] + 11];
        const PZVector& lastCap = g.GetVertices()[g.GetRingStarts()[c.to]];
        EXPECT_EQ(vertices[0].v[0], firstCap.x);
        EXPECT_EQ(vertices[12].v[0], lastCap.x);
    }
    Recording r;
    g.DrawRange(&r.context, 2, 2, PZColorByte(0, 255, 0), false, nullptr);
    EXPECT_TRUE(r.seam.GetCalls().empty());
}

TEST(ParticleTraceGeometry, UnusableRadiusBuildsNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const PZVectorArray points = Points({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    for (float radius : {0.0f, -1.0f, std::nanf(""), inf})
    {
        PZDisplayParticleTraceGeometry g;
        EXPECT_FALSE(g.Create(Style(1), radius, points, nullptr, nullptr, nullptr, nullptr)) << radius;
        EXPECT_EQ(g.GetVertices().GetCount(), 0);
    }
    PZParticleTraceAttributes a = Style(3);
    a.ribbonRelativeWidth = 3e38f;
    PZDisplayParticleTraceGeometry g;
    EXPECT_FALSE(g.Create(a, 10.0f, points, nullptr, nullptr, nullptr, nullptr));

    // A point that is not finite, and orientations that are not, leave every vertex finite.
    PZVectorArray bad = Points({{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 0}, {3, 0, 0}, {4, 1, 0}});
    PZVectorArray orientations = Points({{std::nanf(""), 0, 0}, {0, 0, 0}, {0, 1, 0}, {inf, 0, 0}, {0, 0, 1}});
    for (int style : {1, 3})
    {
        ASSERT_TRUE(g.Create(Style(style), 0.5f, bad, &orientations, nullptr, nullptr, nullptr));
        EXPECT_TRUE(AllFinite(g.GetVertices()) && AllFinite(g.GetNormals())) << style;
    }
}

TEST(DisplayParticleTraceGeometry, BuiltForTheAttributesAndRebuiltWhenTheyChangeTheShape)
{
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(trace.Configure(true, false, false, false, 10));
    for (int i = 0; i < 4; ++i)
        trace.AddPoint(PZVector(float(i), 0, 0));
    PZParticleTraceAttributes a = Style(1);
    a.featureSize = 1.0f;
    a.relativeFeatureSize = true;
    EXPECT_FLOAT_EQ(PZDisplayParticleTrace::GetRadius(a, 100.0f), 0.6f);
    EXPECT_TRUE(trace.NeedsNewGeometry(a, 100.0f));
    ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 100.0f, nullptr, nullptr));
    ASSERT_NE(trace.GetGeometry(), nullptr);
    int quads = 0;
    int64_t bytes = 0;
    trace.GetGeometryMemory(quads, bytes);
    EXPECT_EQ(quads, 36);
    EXPECT_EQ(bytes, trace.GetGeometry()->GetMemorySize());

    auto changed = [&](auto change) {
        PZParticleTraceAttributes b = a;
        change(b);
        return trace.NeedsNewGeometry(b, 100.0f);
    };
    EXPECT_FALSE(changed([](PZParticleTraceAttributes&) {}));
    EXPECT_FALSE(changed([](PZParticleTraceAttributes& b) { b.color = PZColorByte(1, 2, 3); }));
    EXPECT_TRUE(changed([](PZParticleTraceAttributes& b) { b.featureSize = 2.0f; }));
    EXPECT_TRUE(changed([](PZParticleTraceAttributes& b) { b.drawStyle = 3; }));
    EXPECT_TRUE(changed([](PZParticleTraceAttributes& b) { b.drawStyle = 2; }));
    EXPECT_TRUE(changed([](PZParticleTraceAttributes& b) { b.draw3DPrimitives = false; }));
    EXPECT_TRUE(trace.NeedsNewGeometry(a, 50.0f));

    // Drawn as a tube, not as a line.
    {
        Recording r;
        PZParticleTraceDrawInfo info;
        trace.Draw(&r.context, a, info);
        EXPECT_EQ(r.Of(PZRecordingDrawSeam::DRAW_ELEMENTS).size(), 1u);
        EXPECT_EQ(r.Begins(GL_LINE_STRIP), 0);
    }
    // A feature size from a file that makes no radius: no geometry, the trace draws as lines.
    a.featureSize = std::nanf("");
    ASSERT_TRUE(trace.ComputeTessellatedGeometry(a, 100.0f, nullptr, nullptr));
    EXPECT_EQ(trace.GetGeometry(), nullptr);
    Recording r;
    trace.Draw(&r.context, a, PZParticleTraceDrawInfo());
    EXPECT_EQ(r.Of(PZRecordingDrawSeam::DRAW_ELEMENTS).size(), 0u);
    EXPECT_EQ(r.Begins(GL_LINE_STRIP), 1);
    trace.GetGeometryMemory(quads, bytes);
    EXPECT_EQ(quads, 0);
    EXPECT_EQ(bytes, 0);
    // A build that failed is not asked for again with the same style and radius (the update
    // pass would integrate the trace on every draw), but a usable size is.
    EXPECT_FALSE(trace.NeedsNewGeometry(a, 100.0f));
    a.featureSize = 1.0f;
    EXPECT_TRUE(trace.NeedsNewGeometry(a, 100.0f));
    // Nothing to tessellate: a single point never needs geometry.
    PZDisplayParticleTrace single;
    single.AddPoint(PZVector(0, 0, 0));
    EXPECT_FALSE(single.NeedsNewGeometry(a, 100.0f));
}

}  // namespace
