// One particle through one display part with a scripted method: recording, the end time, a
// step that does not move, leaving the part, and the part's transformation.
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "tests/display/part_in_frame_set.h"
#include "tests/display/scripted_particle_method.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

namespace
{
// Moves the particle one unit along x (back when tracing backward) and one time unit per step;
// stands still from step stuckAt on, and reports leaving the part at step leaveAt.
class ScriptedMethod : public ScriptedParticleMethod
{
public:
    bool Step(PZParticleTraceContext&, bool backward, const PZParticleTracePoint& in,
              PZParticleTracePoint& out) const override
    {
        out = in;
        const int step = ++steps;
        if (step >= stuckAt)
            return true;
        out.position.x += backward ? -1.0f : 1.0f;
        out.time += backward ? -1.0f : 1.0f;
        out.elementIndex = step;
        if (step == leaveAt)
            out.status = PZ_PARTICLE_AT_BOUNDARY;
        return true;
    }
    PZParticleTraceMethod* Clone() const override { return new ScriptedMethod(*this); }

    mutable int steps = 0;
    int stuckAt = 1000;
    int leaveAt = 1000;
};

class PartParticles : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        frameSet = new PZFrameSet;
        part = new PZPart;
        PutPartInOneFrame(*frameSet, part);
        entry.position = PZVector(0, 0, 0);
        entry.time = 0;
        entry.status = PZ_PARTICLE_INSIDE;
    }
    void TearDown() override { frameSet->Release(); }
    int Trace(int room, float endTime, bool backward = false)
    {
        return part->TraceParticle(method, room, endTime, backward, entry, last, positions, &times, nullptr, nullptr,
                                   &orientations, &element);
    }

    PZFrameSet* frameSet = nullptr;
    PZPart* part = nullptr;
    ScriptedMethod method;
    PZParticleTracePoint entry, last;
    PZVectorArray positions, orientations;
    PZFloatArray times;
    int element = -1;
};
} // namespace

TEST_F(PartParticles, RecordsTheEntryAndEachStepUpToRoomOrEndTime)
{
    const struct
    {
        int room;
        float endTime;
        int count;
    } cases[] = {{5, 3.0e38f, 5}, {10, 2.5f, 3}, {1, 3.0e38f, 1}};
    for (const auto& c : cases)
    {
        method.steps = 0;
        positions.SetCount(0);
        times.SetCount(0);
        orientations.SetCount(0);
        EXPECT_EQ(Trace(c.room, c.endTime), c.count) << c.room;
        ASSERT_EQ(positions.GetCount(), c.count);
        ASSERT_EQ(times.GetCount(), c.count);
        EXPECT_EQ(orientations.GetCount(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_FLOAT_EQ(positions[i].x, float(i));
            EXPECT_FLOAT_EQ(times[i], float(i));
        }
    }
}

TEST_F(PartParticles, AStepThatDoesNotMoveStopsWithStatusThree)
{
    method.stuckAt = 3;
    EXPECT_EQ(Trace(10, 3.0e38f), 3);
    EXPECT_EQ(last.status, PZ_PARTICLE_STOPPED);
    EXPECT_FLOAT_EQ(last.position.x, 2.0f);
}

TEST_F(PartParticles, LeavingThePartRecordsTheLastPointAndTheElementBefore)
{
    method.leaveAt = 2;
    EXPECT_EQ(Trace(10, 3.0e38f), 3);
    EXPECT_EQ(last.status, PZ_PARTICLE_AT_BOUNDARY);
    EXPECT_EQ(element, 1);
}

TEST_F(PartParticles, StepsRunInThePartsSpaceAndComeBackInWorldSpace)
{
    float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    part->SetTransformationMatrix(moved);
    entry.position = PZVector(10, 0, 0);
    EXPECT_EQ(Trace(3, 3.0e38f, true), 3);
    ASSERT_EQ(positions.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(positions[i].x, 10.0f - float(i));
    EXPECT_FLOAT_EQ(last.position.x, 8.0f);
    EXPECT_FLOAT_EQ(times[2], -2.0f);
}
