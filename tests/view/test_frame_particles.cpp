// A frame's particle traces and the frame set's trace pass: both directions in time order within
// the maximum, continuing into the next part (across a gap only when extrapolating), the end
// time, the pre-computed route, transient traces chained over the frames and the animation's
// particle time range. Each frame shows two blocks of two unit hexahedra along x: part 0 over
// x 0..2 and part 1 over x 3..5; a scripted method moves the particle 0.5 along x per time unit.
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTraceGeometry.h"
#include "API/algorithms/PZOParticleMethods.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/data/PZODataMetaData.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "tests/display/scripted_particle_method.h"
#include "tests/support/stub_reader.h"
#include "tests/display/two_blocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// Hands out a two-point trace while told to.
class FakeInterface : public StubReader
{
public:
    bool GetParticleTrace(PZFrame*, const PZParticleTraceSettings&, int, PZDisplayParticleTrace& trace,
                          PZProgress*) override
    {
        ++calls;
        if (!answer)
            return false;
        PZVectorArray points;
        points.AddGrow(PZVector(0, 0, 0));
        points.AddGrow(PZVector(1, 0, 0));
        return trace.Set(points, nullptr, nullptr, nullptr);
    }
    bool answer = true;
    int calls = 0;
};

// 0.5 along x and one time unit per step (backward: back); leaving the part's box reports the
// boundary. Counts its steps.
class ScriptedMethod : public ScriptedParticleMethod
{
public:
    bool Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
              PZParticleTracePoint& out) const override
    {
        ++steps;
        out = in;
        out.position.x += backward ? -0.5f : 0.5f;
        out.time += backward ? -1.0f : 1.0f;
        PZBoundingBox box;
        context.part->GetBoundingBox(box, 0, true, false);   // steps run in the part's own space
        out.status = box.Contains(out.position) ? PZ_PARTICLE_INSIDE : PZ_PARTICLE_AT_BOUNDARY;
        return true;
    }
    PZParticleTraceMethod* Clone() const override { return new ScriptedMethod(*this); }
    void BeginTrace() override { ++begun; }

    mutable int steps = 0;
    int begun = 0;
};

class FrameParticles : public TwoBlocksTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpBlocks(PZVector(3, 0, 0)));
        // States 1, 2, 3 at times 0, 1 and 2.
        for (int id : {1, 2, 3})
        {
            auto* info = new PZDataStateInfo;
            info->m_iID = id;
            info->m_fRefValue = float(id - 1);
            database->GetMetaData()->m_apStateInfo.Add(info);
        }
        SetFrames(1);

        method = new ScriptedMethod;
        ASSERT_EQ(traces().Add(-1, false), 0);
        settings().SetMethod(method);
        settings().SetStartPosition(PZVector(1.0f, 0.5f, 0.5f));
        settings().SetExtrapolateOutOfPart(false);
    }
    void SetFrames(int count)
    {
        frameSet->SetNumFrames(count);
        for (int f = 0; f < count; ++f)
        {
            frameSet->SetFrame(f, frameSet->CreateFrame());
            PZFrame* frame = frameSet->GetFrame(f);
            frame->SetStateID(f + 1);
            frame->SetNumParts(2);
            for (int i : {0, 1})
                frame->SetPart(i, MakeBlockPart(i, {0, 2, 11, 9}));   // the part's box comes from its face set's nodes
        }
    }
    PZParticleTraceManager& traces() { return *frameSet->GetParticleTraceManager(); }
    PZParticleTraceSettings& settings() { return *traces().GetSettings(0); }
    PZFrame& frame(int f = 0) { return *frameSet->GetFrame(f); }
    // The trace of settings 0 computed in frame 0 from scratch.
    bool Compute(PZDisplayParticleTrace& trace)
    {
        return frame().ComputeParticleTrace(settings(), *traces().GetAttributes(0), trace);
    }
    static std::vector<float> Xs(const PZDisplayParticleTrace& trace)
    {
        std::vector<float> xs;
        for (int i = 0; i < trace.GetNumPoints(); ++i)
            xs.push_back(trace.GetPoint(i).x);
        return xs;
    }

    ScriptedMethod* method = nullptr;
};
} // namespace

TEST_F(FrameParticles, BackwardThenForwardPointsComeInTimeOrderWithinTheMaximum)
{
    // Back from x 1 to -0.5 (out of the model), forward to 2.5 (the gap): 4 + 4 points, the
    // start recorded by both directions.
    const struct
    {
        int maximum;
        int points;
    } cases[] = {{1000, 8}, {5, 5}, {3, 3}, {INT_MAX, 8}};   // a maximum from a file reserves nothing up front
    for (const auto& c : cases)
    {
        settings().SetMaxNumPoints(c.maximum);
        PZDisplayParticleTrace trace;
        ASSERT_TRUE(Compute(trace)) << c.maximum;
        ASSERT_EQ(trace.GetNumPoints(), c.points) << c.maximum;
        for (int i = 1; i < trace.GetNumPoints(); ++i)
            EXPECT_LE(trace.GetTime(i - 1), trace.GetTime(i)) << c.maximum << " at " << i;
    }
    PZDisplayParticleTrace trace;
    settings().SetMaxNumPoints(1000);
    ASSERT_TRUE(Compute(trace));
    EXPECT_EQ(Xs(trace), (std::vector<float>{-0.5f, 0.0f, 0.5f, 1.0f, 1.0f, 1.5f, 2.0f, 2.5f}));
    EXPECT_FLOAT_EQ(trace.GetTime(0), -3.0f);
    EXPECT_FLOAT_EQ(trace.GetTime(7), 3.0f);
    EXPECT_EQ(trace.GetMapScalars(), nullptr) << "no map scalar result: no map scalars";
}

TEST_F(FrameParticles, ALeavingParticleGoesOnInTheNextPartAcrossAGapOnlyWhenExtrapolating)
{
    settings().SetBackward(false);
    settings().SetExtrapolationRatio(1.0f);
    settings().SetExtrapolationIterations(20);
    const struct
    {
        bool extrapolate;
        float lastX;
    } cases[] = {{false, 2.5f}, {true, 5.025f}};
    for (const auto& c : cases)
    {
        settings().SetExtrapolateOutOfPart(c.extrapolate);
        PZDisplayParticleTrace trace;
        ASSERT_TRUE(Compute(trace));
        ASSERT_GT(trace.GetNumPoints(), 0);
        EXPECT_NEAR(trace.GetPoint(trace.GetNumPoints() - 1).x, c.lastX, 1e-4f) << c.extrapolate;
    }
    // Without the gap the particle walks straight on into part 1 at its own boundary point.
    float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.75f, 0, 0, 1};
    frame().GetPart(1)->SetTransformationMatrix(moved);
    settings().SetExtrapolateOutOfPart(false);
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(Compute(trace));
    EXPECT_NEAR(trace.GetPoint(trace.GetNumPoints() - 1).x, 4.5f, 1e-4f);
}

TEST_F(FrameParticles, TheEndTimeStopsTheTraceAndAStartOutsideEveryPartFails)
{
    settings().SetBackward(false);
    settings().SetEndTime(2.5f);
    PZDisplayParticleTrace trace;
    ASSERT_TRUE(frame().ComputeParticleTrace(settings(), *traces().GetAttributes(0), trace));
    EXPECT_EQ(Xs(trace), (std::vector<float>{1.0f, 1.5f, 2.0f}));

    settings().SetStartPosition(PZVector(2.5f, 0.5f, 0.5f));
    EXPECT_FALSE(Compute(trace));
    EXPECT_EQ(trace.GetNumPoints(), 0);
}

TEST_F(FrameParticles, TransientTracesChainThroughTheFramesAndEndAtTheNextTime)
{
    SetFrames(3);
    settings().SetTransient(true);
    settings().SetStartPosition(PZVector(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    EXPECT_EQ(method->begun, 1);
    ASSERT_EQ(frame(0).GetNumParticleTraces(), 1);
    // Frame 0 from time 0 to 1, frame 1 from 1 to 2, frame 2 from 2 on to the gap; forward only.
    EXPECT_EQ(Xs(*frame(0).GetParticleTrace(0)), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(Xs(*frame(1).GetParticleTrace(0)), (std::vector<float>{1.0f, 1.5f}));
    EXPECT_EQ(Xs(*frame(2).GetParticleTrace(0)), (std::vector<float>{1.5f, 2.0f, 2.5f}));
    EXPECT_EQ(frame(2).GetParticleTraceTimeRange(), PZFloatRange(2.0f, 4.0f));
    EXPECT_FALSE(frameSet->UpdateParticleTraces(nullptr, false)) << "nothing changed";

    // Frame 1's trace alone is stale: it still starts where frame 0's (kept) trace ends.
    PZParticleTraceSettings stale(settings());
    stale.IncrementModificationCount();
    frame(1).GetParticleTrace(0)->CopySettings(stale, false);
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    EXPECT_EQ(Xs(*frame(1).GetParticleTrace(0)), (std::vector<float>{1.0f, 1.5f}));

    // No traces: every frame lets its displayed traces go.
    traces().Remove(0);
    EXPECT_FALSE(frameSet->UpdateParticleTraces(nullptr, false));
    EXPECT_EQ(frame(2).GetNumParticleTraces(), 0);
    EXPECT_FALSE(frame(2).GetParticleTraceTimeRange().IsValid());
}

TEST_F(FrameParticles, OnlyThePositionsFrameComputesTracesThatAreNotTransient)
{
    SetFrames(3);
    PZViewPosition position(0, 1);
    EXPECT_TRUE(frameSet->UpdateParticleTraces(&position, false));
    EXPECT_EQ(frame(0).GetParticleTrace(0)->GetNumPoints(), 0);
    EXPECT_GT(frame(1).GetParticleTrace(0)->GetNumPoints(), 0);
    EXPECT_EQ(frame(2).GetParticleTrace(0)->GetNumPoints(), 0);
    // Frame 1 starts at its own state time 1: backward to -2, forward to 4.
    EXPECT_EQ(frame(1).GetParticleTraceTimeRange(), PZFloatRange(-2.0f, 4.0f));
}

TEST_F(FrameParticles, PrecomputedTracesAreReadOnceAndReportedAsAllOrSome)
{
    auto* source = new FakeInterface;
    database->SetInterface(source);
    ASSERT_TRUE(frame().SyncParticleTraces(&traces()));
    EXPECT_FALSE(frame().ReadPrecomputedParticleTraces(traces(), false, nullptr)) << "no pre-computed items";

    database->GetMetaData()->m_bHasPrecomputedItems = true;
    EXPECT_TRUE(frame().ReadPrecomputedParticleTraces(traces(), false, nullptr));
    EXPECT_EQ(frame().GetParticleTrace(0)->GetNumPoints(), 2);
    EXPECT_EQ(handler->CountExact("All pre-computed particle trace(s) read from interface."), 1);
    EXPECT_TRUE(frame().ReadPrecomputedParticleTraces(traces(), false, nullptr)) << "current";
    EXPECT_EQ(source->calls, 1);

    source->answer = false;
    EXPECT_FALSE(frame().ReadPrecomputedParticleTraces(traces(), true, nullptr));
    EXPECT_EQ(handler->CountExact("Some pre-computed particle trace(s) read from interface."), 1);
    // The frame set then integrates the traces itself.
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, true));
    EXPECT_EQ(frame().GetParticleTrace(0)->GetNumPoints(), 8);
}

TEST_F(FrameParticles, TracesAreTessellatedAfterComputingAndRecomputedWhenTheirTubeNoLongerFits)
{
    PZParticleTraceAttributes& attributes = *traces().GetAttributes(0);
    attributes.draw3DPrimitives = true;
    attributes.drawStyle = 1;
    attributes.relativeFeatureSize = false;
    attributes.featureSize = 0.1f;
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    const PZDisplayParticleTrace& trace = *frame().GetParticleTrace(0);
    ASSERT_NE(trace.GetGeometry(), nullptr);
    EXPECT_FALSE(frameSet->UpdateParticleTraces(nullptr, false));

    attributes.color = PZColorByte(1, 2, 3);
    EXPECT_FALSE(frameSet->UpdateParticleTraces(nullptr, false)) << "a colour needs no new tube";
    attributes.featureSize = 0.2f;
    const int steps = method->steps;
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    EXPECT_GT(method->steps, steps);
    EXPECT_FLOAT_EQ(trace.GetGeometry()->GetRadius(), 0.2f);
    // A size that builds no tube is not retried on every pass.
    attributes.featureSize = -1.0f;
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    EXPECT_EQ(trace.GetGeometry(), nullptr);
    EXPECT_FALSE(frameSet->UpdateParticleTraces(nullptr, false));
}

TEST_F(FrameParticles, ATracesMapScalarsGiveTheFramesRangeWhenNoPartHasIt)
{
    const PZIntPair id(5, -1);
    settings().SetMapScalarResultID(id);
    EXPECT_TRUE(frameSet->UpdateParticleTraces(nullptr, false));
    ASSERT_NE(frame().GetParticleTrace(0)->GetMapScalars(), nullptr);
    PZMinMax range;
    ASSERT_TRUE(frame().GetScalarResultRange(id, range));
    EXPECT_FLOAT_EQ(range.min, -3.0f);   // the scripted map scalar is the time
    EXPECT_FLOAT_EQ(range.max, 3.0f);
    EXPECT_FALSE(frame().GetScalarResultRange(PZIntPair(6, -1), range));
}
