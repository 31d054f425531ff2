#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "tests/support/alloc_failure.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<int> PropertyOrder(const PZPropertyGroupAPI& group)
{
    std::vector<int> ids;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ids.push_back(group.GetProperty(i)->GetID());
    return ids;
}

// A trace of n points along x with times 0, step, 2 step, ...
void FillTrace(PZDisplayParticleTrace& trace, int n, float step)
{
    ASSERT_TRUE(trace.Configure(true, false, false, false, n));
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(trace.AddPoint(PZVector(float(i), 0, 0)), i);
        trace.SetPointTime(i, float(i) * step);
    }
}

// Records what one Draw call issues.
struct Recording
{
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous = PZSetDrawSeam(&seam);
    PZDrawContext context;
    ~Recording() { PZSetDrawSeam(previous); }
    // x of every vertex inside primitives of that mode.
    std::vector<float> Vertices(unsigned int mode) const
    {
        std::vector<float> xs;
        bool inside = false;
        for (const auto& call : seam.GetCalls())
        {
            if (call.type == PZRecordingDrawSeam::BEGIN)
                inside = call.mode == mode;
            else if (call.type == PZRecordingDrawSeam::END)
                inside = false;
            else if (inside && call.type == PZRecordingDrawSeam::VERTEX)
                xs.push_back(call.v[0]);
        }
        return xs;
    }
};

PZParticleTraceAttributes PlainAttributes()
{
    PZParticleTraceAttributes a;
    a.showStartPosition = false;
    a.vectors = false;
    a.fringes = false;
    return a;
}

} // namespace

// --- settings and manager ---

TEST(ParticleTraceManager, NewTracesStartFromTheDefaultsWithTheirOwnMethod)
{
    PZParticleTraceManager manager;
    ASSERT_EQ(manager.Add(-1, false), 0);
    const PZParticleTraceSettings& s = *manager.GetSettings(0);
    EXPECT_STREQ(~s.GetDescription(), "Particle trace");
    EXPECT_EQ(s.GetMethodType(), PZ_PARTICLE_METHOD_BASIC);
    EXPECT_NE(s.GetMethod(), manager.GetDefaultSettings().GetMethod());
    EXPECT_TRUE(s.IsForward() && s.IsBackward());
    EXPECT_EQ(s.GetMaxNumPoints(), 5000);
    EXPECT_EQ(manager.GetAttributes(0)->featureSize, 1.0f);
    EXPECT_FALSE(manager.GetAttributes(0)->directionTexture);

    // Copy current takes the current trace's settings and attributes.
    manager.GetSettings(0)->SetMaxNumPoints(7);
    manager.GetAttributes(0)->drawStyle = 2;
    ASSERT_EQ(manager.Add(5, true), 1);
    EXPECT_EQ(manager.GetSettings(1)->GetMaxNumPoints(), 7);
    EXPECT_EQ(manager.GetAttributes(1)->drawStyle, 2);
    EXPECT_EQ(manager.Add(5, false), -1);
    EXPECT_EQ(manager.GetCurrentTraceID(), 5);
    manager.Remove(1);
    EXPECT_EQ(manager.GetCurrentTraceID(), 0);
    EXPECT_EQ(manager.GetAttributes(0)->drawStyle, 2);
}

TEST(ParticleTraceManager, SetMethodTypeKeepsReplacesOrRefuses)
{
    PZParticleTraceManager manager;
    manager.Add(-1, false);
    PZParticleTraceSettings& s = *manager.GetSettings(0);
    static_cast<PZBasicParticle*>(s.GetMethod())->SetInterpolationNorm(2);
    const int count = s.GetModificationCount();

    EXPECT_TRUE(s.SetMethodType(PZ_PARTICLE_METHOD_BASIC, &manager));
    EXPECT_EQ(static_cast<PZBasicParticle*>(s.GetMethod())->GetInterpolationNorm(), 2);
    EXPECT_TRUE(s.SetMethodType(PZ_PARTICLE_METHOD_MASSED, &manager));
    EXPECT_EQ(s.GetMethodType(), PZ_PARTICLE_METHOD_MASSED);
    EXPECT_EQ(static_cast<PZBasicParticle*>(s.GetMethod())->GetInterpolationNorm(), 1);
    EXPECT_FALSE(s.SetMethodType(9, &manager));
    EXPECT_EQ(s.GetMethodType(), PZ_PARTICLE_METHOD_MASSED);
    EXPECT_EQ(s.GetModificationCount(), count);
}

TEST(ParticleTraceManager, SettersCountChangesTheEndTimeIsNeitherCopiedNorCompared)
{
    PZParticleTraceSettings a;
    ASSERT_TRUE(a.InitDefaults(nullptr));
    EXPECT_EQ(a.GetModificationCount(), 0);
    EXPECT_FALSE(a.SetStartPosition(PZVector(0, 0, 0)));
    EXPECT_TRUE(a.SetStartPosition(PZVector(1, 0, 0)));
    EXPECT_FALSE(a.SetPointOnSurfaceThreshold(1.000001e-6f));   // equal within the float tolerance
    EXPECT_TRUE(a.SetTraceVectorID(PZIntPair(3, 0)));
    EXPECT_EQ(a.GetModificationCount(), 2);

    PZParticleTraceSettings b;
    b.SetEndTime(2.5f);
    ASSERT_TRUE(b.Copy(a, true));
    EXPECT_EQ(b.GetEndTime(), 2.5f);
    EXPECT_NE(b.GetMethod(), a.GetMethod());
    EXPECT_TRUE(b.IsEqual(a));   // they differ only in the end time
    PZParticleTraceSettings shared;
    ASSERT_TRUE(shared.Copy(a, false));
    EXPECT_EQ(shared.GetMethod(), a.GetMethod());
}

TEST(ParticleTraceManager, ResultIDsMergeTheMethodsOwn)
{
    PZParticleTraceManager manager;
    for (int i = 0; i < 2; ++i)
    {
        manager.Add(-1, false);
        PZParticleTraceSettings& s = *manager.GetSettings(i);
        s.SetMapScalarID(PZIntPair(4, 0));
        s.SetTraceVectorID(PZIntPair(7, 0));
        ASSERT_TRUE(s.SetMethodType(PZ_PARTICLE_METHOD_MASSED, &manager));
        auto* massed = static_cast<PZMassParticle*>(s.GetMethod());
        massed->SetFluidDensityResultID(PZIntPair(5, 0));
        massed->SetFluidViscosityResultID(PZIntPair(6, 0));
    }
    PZIntPairArray ids;
    EXPECT_EQ(manager.GetScalarResultIDs(ids, true), 3);
    EXPECT_EQ(manager.GetScalarResultIDs(ids, false), 1);
    EXPECT_EQ(manager.GetVectorResultIDs(ids), 1);
    // The frame set asks through the common manager interface.
    const PZItemManagerBase& common = manager;
    EXPECT_EQ(common.CollectScalarResultIDs(ids), 3);
    EXPECT_EQ(common.CollectVectorResultIDs(ids), 1);
}

TEST(ParticleTraceManager, GroupsAreWrittenInOrderAndReadBack)
{
    PZParticleTraceManager manager;
    manager.Add(3, false);
    manager.GetSettings(0)->SetMethodType(PZ_PARTICLE_METHOD_MASSED, &manager);
    PZPropertyGroupAPI settings, attributes, method;
    ASSERT_TRUE(manager.CreatePropertyGroups(0, settings, attributes, method, 11));
    EXPECT_EQ(settings.GetClassType(), 117);
    EXPECT_EQ(PropertyOrder(settings), (std::vector<int>{15001, 15002, 15003, 15015, 15004, 15005, 15006, 15007,
                                                          15008, 15009, 15010, 15011, 15012, 15013, 15014}));
    EXPECT_EQ(attributes.GetClassType(), 118);
    EXPECT_EQ(attributes.GetContext(1), 3);
    std::vector<int> expected;
    for (int id = 15501; id <= 15531; ++id)
        expected.push_back(id);
    for (int id = 15541; id <= 15545; ++id)
        expected.push_back(id);
    EXPECT_EQ(PropertyOrder(attributes), expected);
    EXPECT_EQ(method.GetClassType(), 124);
    EXPECT_EQ(method.GetContext(2), 2);
    EXPECT_EQ(PropertyOrder(method), (std::vector<int>{15751, 15752, 15754, 15755, 15756, 15757, 15758, 15759}));

    // Read back in the write order on a fresh trace: the method type comes before its parameters.
    PZParticleTraceManager copy;
    copy.Add(3, false);
    static_cast<PZMassParticle*>(manager.GetSettings(0)->GetMethod())->SetTimeStep(0.5f);
    manager.SetDescription(0, PZString(""));
    PZPropertyGroupAPI groups[3];
    ASSERT_TRUE(manager.CreatePropertyGroups(0, groups[0], groups[1], groups[2], 11));
    for (const PZPropertyGroupAPI& group : groups)
        ASSERT_TRUE(copy.ApplyPropertyGroup(0, group));
    EXPECT_STREQ(~copy.GetDescription(0), "Particle Trace 3");
    ASSERT_EQ(copy.GetSettings(0)->GetMethodType(), PZ_PARTICLE_METHOD_MASSED);
    EXPECT_EQ(static_cast<PZMassParticle*>(copy.GetSettings(0)->GetMethod())->GetTimeStep(), 0.5f);

    // An unknown method type from a file is refused; 15753 does not reach a massed particle.
    PZPropertyGroupAPI bad;
    bad.SetClassType(117);
    bad.SetInt(PZ_PI_PT_METHOD, 42);
    copy.ApplyPropertyGroup(0, bad);
    EXPECT_EQ(copy.GetSettings(0)->GetMethodType(), PZ_PARTICLE_METHOD_MASSED);
}

// --- displayed trace ---

TEST(DisplayParticleTrace, PointIndexAtTime)
{
    PZDisplayParticleTrace trace;
    FillTrace(trace, 11, 0.1f);
    const struct
    {
        float t;
        int index;
    } cases[] = {{0.45f, 4}, {1.5f, -1}, {-0.1f, -1}, {0.0f, 0}, {NAN, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(trace.GetPointIndexAtTime(c.t), c.index) << c.t;
}

TEST(DisplayParticleTrace, ConfigureBoundsSetChecksCountsAddPointRollsBack)
{
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(trace.Configure(true, true, true, true, 2147483647));
    EXPECT_LE(trace.GetPoints().GetCapacity(), 65536);
    ASSERT_TRUE(trace.Configure(true, false, false, false, -5));
    EXPECT_EQ(trace.AddPoint(PZVector(0, 0, 0)), -1);
    ASSERT_TRUE(trace.Configure(true, false, false, false, 2));
    EXPECT_EQ(trace.AddPoint(PZVector(0, 0, 0)), 0);
    EXPECT_EQ(trace.AddPoint(PZVector(1, 0, 0)), 1);
    EXPECT_EQ(trace.AddPoint(PZVector(2, 0, 0)), -1);

    PZVectorArray points;
    PZFloatArray scalars, times;
    for (int i = 0; i < 10; ++i)
    {
        points.AddGrow(PZVector(float(i), 0, 0));
        times.AddGrow(float(i));
    }
    for (int i = 0; i < 9; ++i)
        scalars.AddGrow(1.0f);
    EXPECT_FALSE(trace.Set(points, &times, &scalars, nullptr));
    scalars.AddGrow(2.0f);
    ASSERT_TRUE(trace.Set(points, &times, &scalars, nullptr));
    EXPECT_EQ(trace.GetNumPoints(), 10);
    EXPECT_EQ(trace.GetTimeRange().max, 9.0f);
    trace.SetPointTime(0, 5.0f);   // the minimum moves: the range is recomputed
    EXPECT_EQ(trace.GetTimeRange().min, 1.0f);

    // The second allocation of AddPoint (the times) fails: the position is taken back.
    ASSERT_TRUE(trace.Configure(true, true, false, false, 0));
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(2);
        EXPECT_EQ(trace.AddPoint(PZVector(1, 2, 3)), -1);
    }
    EXPECT_EQ(trace.GetNumPoints(), 0);
    EXPECT_EQ(trace.GetTimes()->GetCount(), 0);
    EXPECT_EQ(trace.GetMapScalars()->GetCount(), 0);
    EXPECT_EQ(trace.AddPoint(PZVector(1, 2, 3)), 0);
}

TEST(DisplayParticleTrace, SyncMatchesTheManagerByID)
{
    PZParticleTraceManager manager;
    manager.Add(3, false);
    manager.Add(1, false);
    PZDisplayParticleTraceArray displays;
    auto* one = new PZDisplayParticleTrace;
    auto* two = new PZDisplayParticleTrace;
    PZParticleTraceSettings s;
    s.SetID(1);
    one->CopySettings(s, false);
    s.SetID(2);
    two->CopySettings(s, false);
    displays.Add(one);
    displays.Add(two);
    ASSERT_TRUE(SyncDisplayedTraces(displays, manager));
    ASSERT_EQ(displays.GetCount(), 2);
    EXPECT_NE(displays[0], one);
    EXPECT_NE(displays[0], two);
    EXPECT_EQ(displays[1], one);
    EXPECT_EQ(FindDisplayedTrace(displays, 1, 0), 1);
    EXPECT_EQ(FindDisplayedTrace(displays, 2, 0), -1);
}

TEST(DisplayParticleTrace, IncrementalDrawingAndTheTail)
{
    PZDisplayParticleTrace trace;
    FillTrace(trace, 11, 0.1f);
    PZParticleTraceAttributes a = PlainAttributes();
    PZParticleTraceDrawInfo info;
    const struct
    {
        float time;
        size_t lineVertices;
    } cases[] = {{0.45f, 5}, {1.5f, 11}, {-0.1f, 0}};
    for (const auto& c : cases)
    {
        Recording r;
        info.displayTime = c.time;
        trace.Draw(&r.context, a, info);
        EXPECT_EQ(r.Vertices(GL_LINE_STRIP).size(), c.lineVertices) << c.time;
    }

    a.showTrace = false;
    a.showTail = true;
    a.tailTimeSpan = 0.2f;
    info.displayTime = 0.5f;
    Recording r;
    trace.Draw(&r.context, a, info);
    const std::vector<float> tail = r.Vertices(GL_LINE_STRIP);
    EXPECT_EQ(tail, (std::vector<float>{3, 4, 5}));
}

TEST(DisplayParticleTrace, EmittedPointsEveryThirdSample)
{
    PZDisplayParticleTrace trace;
    FillTrace(trace, 100, 1.0f);
    PZParticleTraceAttributes a = PlainAttributes();
    a.drawStyle = 2;
    a.emitFactor = 3;
    for (int steps : {0, 1})   // one animation step must not divide by zero: 100 samples then
    {
        PZParticleTraceDrawInfo info;
        info.displayTime = 99.0f;
        info.timeRangeMax = 99.0f;
        info.currentAnimationStep = 0;
        info.numAnimationSteps = steps;
        Recording r;
        trace.Draw(&r.context, a, info);
        std::vector<float> expected;
        for (int j = 0; j <= 99; j += 3)
            expected.push_back(float(j));
        // The marker point at the current position comes first (its own point list).
        std::vector<float> xs = r.Vertices(GL_POINTS);
        ASSERT_FALSE(xs.empty());
        xs.erase(xs.begin());
        EXPECT_EQ(xs, expected) << steps;
    }
}

TEST(DisplayParticleTrace, DrawingRestoresTheStateItChanges)
{
    PZDisplayParticleTrace trace;
    FillTrace(trace, 11, 0.1f);
    PZParticleTraceAttributes a = PlainAttributes();
    a.showTail = true;
    a.smoothLines = true;
    a.lineWidth = 4;
    a.draw3DPrimitives = true;   // drawn as lines until the 3D forms exist
    PZParticleTraceDrawInfo info;
    info.displayTime = 0.5f;
    Recording r;
    r.context.EnableLighting(true);
    trace.Draw(&r.context, a, info);
    EXPECT_TRUE(r.context.IsLightingEnabled());
    EXPECT_FALSE(r.context.IsTexturingEnabled());
    EXPECT_FALSE(r.Vertices(GL_LINE_STRIP).empty());
    int lastWidth = 0, lastDepth = 0, lastSmooth = -1;
    for (const auto& call : r.seam.GetCalls())
    {
        if (call.type == PZRecordingDrawSeam::LINE_WIDTH)
            lastWidth = int(call.d[0] != 0 ? call.d[0] : call.args[0]);
        if (call.type == PZRecordingDrawSeam::DEPTH_FUNC)
            lastDepth = call.args[0];
        if ((call.type == PZRecordingDrawSeam::ENABLE || call.type == PZRecordingDrawSeam::DISABLE) &&
            unsigned(call.args[0]) == GL_LINE_SMOOTH)
            lastSmooth = call.type == PZRecordingDrawSeam::ENABLE;
    }
    EXPECT_EQ(lastWidth, 1);
    EXPECT_EQ(lastDepth, GL_LESS);
    EXPECT_EQ(lastSmooth, 0);
}

TEST(DisplayParticleTrace, TimesOutOfOrderOrNaNDrawNoUndefinedPoint)
{
    PZVectorArray points;
    PZFloatArray times;
    const float values[] = {0.0f, 3.0f, NAN, 1.0f, 1.0f, 2.0f};
    for (int i = 0; i < 6; ++i)
    {
        points.AddGrow(PZVector(float(i), 0, 0));
        times.AddGrow(values[i]);
    }
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(trace.Set(points, &times, nullptr, nullptr));
    PZParticleTraceAttributes a = PlainAttributes();
    a.showTail = true;
    for (int style : {1, 2})
        for (float t : {-1.0f, 0.5f, 1.0f, 2.5f, 10.0f, float(NAN)})
        {
            a.drawStyle = style;
            a.emitFactor = style == 2 ? 2 : 0;
            PZParticleTraceDrawInfo info;
            info.displayTime = t;
            info.timeRangeMax = 3.0f;
            Recording r;
            trace.Draw(&r.context, a, info);
            for (const auto& call : r.seam.GetCalls())
            {
                if (call.type == PZRecordingDrawSeam::VERTEX)
                {
                    EXPECT_TRUE(std::isfinite(call.v[0])) << style << " " << t;
                }
            }
        }
}

TEST(DisplayParticleTrace, VectorsAlongTheTraceSkipUndefinedAndTinyOnes)
{
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(trace.Configure(true, false, true, false, 4));
    const PZVector vectors[] = {{0, 1, 0}, {FLT_MAX, FLT_MAX, FLT_MAX}, {0, 1e-6f, 0}, {0, 2, 0}};
    for (int i = 0; i < 4; ++i)
    {
        trace.AddPoint(PZVector(float(i), 0, 0));
        trace.SetPointTime(i, float(i));
        trace.SetPointMapVector(i, vectors[i]);
    }
    PZVectorSettings settings;
    settings.SetShowVectors(true);
    PZParticleTraceAttributes a = PlainAttributes();
    a.vectors = true;
    a.vectorArrowHeads = false;
    PZParticleTraceDrawInfo info;
    info.displayTime = 10.0f;
    info.vectorSettings = &settings;
    Recording r;
    r.context.SetSceneSize(1.0f);
    trace.Draw(&r.context, a, info);
    // Each drawn vector is one line from its point: points 0 and 3 only.
    EXPECT_EQ(r.Vertices(GL_LINES), (std::vector<float>{0, 0, 3, 3}));
}
