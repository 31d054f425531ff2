#include "API/core/PZOStringArray.h"
#include "API/data/PZOElementExpansion.h"
#include "API/drawing/PZOElementExpansionDraw.h"
#include "API/render/PZODrawSeam.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class ElementExpansion : public QuietErrorsTest
{
};

PZFloatArray Floats(const std::vector<float>& values)
{
    PZFloatArray out;
    for (float v : values)
        out.AddGrow(v);
    return out;
}

std::unique_ptr<PZBeamCrossSection> Make(int code, const std::vector<float>& values)
{
    return std::unique_ptr<PZBeamCrossSection>(PZBeamCrossSection::Create(code, Floats(values)));
}

// The vertices a section draws for one segment from the origin along +x, direction +z (so the
// section's y axis is +y and its z axis +z).
std::vector<PZVector> DrawnVertices(const PZBeamCrossSection& section)
{
    PZRecordingDrawSeam recorder;
    PZDrawSeam* previous = PZSetDrawSeam(&recorder);
    PZDrawBeamSection(section, PZVector(0, 0, 1), PZVector(0, 0, 0), PZVector(1, 0, 0), PZ_VECTOR_ZERO, PZ_VECTOR_ZERO,
                      1.0f, false, nullptr, 0, 0);
    PZSetDrawSeam(previous);
    std::vector<PZVector> out;
    for (const auto& call : recorder.GetCalls())
        if (call.type == PZRecordingDrawSeam::VERTEX)
            out.push_back(PZVector(call.v[0], call.v[1], call.v[2]));
    return out;
}
}  // namespace

TEST_F(ElementExpansion, ParameterInfoListsOffsetsThenTheShapesParameters)
{
    auto ioh = Make(PZ_BEAM_SECTION_IORH, {1, 2, 10, 8, 1, 0.5f, 6, 1.5f});
    ASSERT_NE(ioh, nullptr);
    PZStringArray names;
    PZFloatArray values;
    ioh->GetParameterInfo(names, values);
    const char* expected[] = {"OffsetY", "OffsetZ", "Height", "WidthTop", "ThicknessTop", "ThicknessWeb",
                              "WidthBottom", "ThicknessBottom"};
    const float expectedValues[] = {1, 2, 10, 8, 1, 0.5f, 6, 1.5f};
    ASSERT_EQ(names.GetCount(), 8);
    ASSERT_EQ(values.GetCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(std::string(~names[i]), expected[i]);
        EXPECT_EQ(values[i], expectedValues[i]);
    }
    // Appends: a second call doubles the lists.
    ioh->GetParameterInfo(names, values);
    EXPECT_EQ(names.GetCount(), 16);
    EXPECT_EQ(ioh->GetParameters().GetCount(), 6);
}

TEST_F(ElementExpansion, OrientationIsTruncatedAndScalingLeavesIt)
{
    auto l = Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, 1.9f});
    EXPECT_EQ(l->GetOrientation(), 1);
    auto l2 = Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, -0.5f});
    EXPECT_EQ(l2->GetOrientation(), 0);

    auto channel = Make(PZ_BEAM_SECTION_CHANNEL, {1, -2, 10, 6, 1, 2, 1});
    channel->Scale(2.0f);
    EXPECT_EQ(channel->GetOffsetY(), 2.0f);
    EXPECT_EQ(channel->GetOffsetZ(), -4.0f);
    const PZFloatArray p = channel->GetParameters();
    ASSERT_EQ(p.GetCount(), 5);
    EXPECT_EQ(p[0], 20.0f);
    EXPECT_EQ(p[1], 12.0f);
    EXPECT_EQ(p[2], 2.0f);
    EXPECT_EQ(p[3], 4.0f);
    EXPECT_EQ(p[4], 1.0f);
}

TEST_F(ElementExpansion, RadiusOfCircularSectionsIsHalfTheDiameter)
{
    EXPECT_EQ(Make(PZ_BEAM_SECTION_CYLINDER, {0, 0, 10})->GetRadius(), 5.0f);
    EXPECT_EQ(Make(PZ_BEAM_SECTION_PIPE, {0, 0, 10, 1})->GetRadius(), 5.0f);
    EXPECT_EQ(Make(PZ_BEAM_SECTION_CONE, {0, 0, 6, 10})->GetRadius(), 5.0f);
    EXPECT_EQ(Make(PZ_BEAM_SECTION_CONE, {0, 0, 10, 6})->GetRadius(), 5.0f);
    EXPECT_EQ(Make(PZ_BEAM_SECTION_BOX, {0, 0, 10, 6, 1, 1, 1})->GetRadius(), -1.0f);
}

TEST_F(ElementExpansion, CreateMakesEachShapeAndRefusesBadInput)
{
    const int counts[PZ_NUM_BEAM_SECTION_TYPES] = {6, 2, 5, 1, 5, 5, 3, 8, 2};
    for (int code = 0; code < PZ_NUM_BEAM_SECTION_TYPES; ++code)
    {
        std::vector<float> values(2 + counts[code], 1.0f);
        auto section = Make(code, values);
        ASSERT_NE(section, nullptr) << code;
        EXPECT_EQ(section->GetTypeCode(), code);
        EXPECT_EQ(section->GetExpansionKind(), 0);
        EXPECT_EQ(section->GetNumParameters(), counts[code]);
        // One value short: refused rather than read past the array.
        values.pop_back();
        EXPECT_EQ(Make(code, values), nullptr) << code;
    }
    EXPECT_EQ(Make(9, std::vector<float>(12, 1.0f)), nullptr);
    EXPECT_EQ(Make(-1, std::vector<float>(12, 1.0f)), nullptr);

    // SetParameters on a short array keeps what it cannot read.
    PZBeamCrossSectionPipe pipe;
    pipe.SetParameters(Floats({3, 4, 10}));
    EXPECT_EQ(pipe.GetOffsetY(), 3.0f);
    EXPECT_EQ(pipe.GetParameter(0), 10.0f);
    EXPECT_EQ(pipe.GetParameter(1), 0.0f);
}

TEST_F(ElementExpansion, OffsetsMoveTheSectionOntoTheAxis)
{
    // H 10, WT 8, TT 1, TW 0.5, WB 6, TB 1.5 with offsets (7, 11): the bottom flange's first
    // corner (WB/2, -H/2) lands at (WB/2 - 7, -H/2 - 11).
    auto ioh = Make(PZ_BEAM_SECTION_IORH, {7, 11, 10, 8, 1, 0.5f, 6, 1.5f});
    std::vector<PZVector> v = DrawnVertices(*ioh);
    ASSERT_EQ(v.size(), 3u * 24u);
    EXPECT_EQ(v[0], PZVector(0, 3 - 7, -5 - 11));

    // The unsymmetric I adds its y offset: bottom flange [PB - WB, PB], first corner PB.
    auto usi = Make(PZ_BEAM_SECTION_UNSYMMETRIC_I, {7, 11, 10, 0.5f, 8, 5, 1, 6, 2, 1.5f});
    v = DrawnVertices(*usi);
    ASSERT_EQ(v.size(), 3u * 24u);
    EXPECT_EQ(v[0], PZVector(0, 2 + 7, -5 - 11));

    // Every vertex of the second end is the first end moved along the segment.
    for (const PZVector& p : v)
        EXPECT_TRUE(p.x == 0.0f || p.x == 1.0f);
}

TEST_F(ElementExpansion, LAndChannelDistinguishOnlyOrientationOne)
{
    const std::vector<PZVector> zero = DrawnVertices(*Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, 0}));
    EXPECT_EQ(DrawnVertices(*Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, 2})), zero);
    EXPECT_EQ(DrawnVertices(*Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, -1})), zero);
    EXPECT_NE(DrawnVertices(*Make(PZ_BEAM_SECTION_L, {0, 0, 10, 6, 1, 2, 1})), zero);
    // Web on the -y side for orientation 0: its first corner is (-W/2 + TW, -H/2).
    EXPECT_EQ(zero[0], PZVector(0, -3 + 1, -5));
    const auto channel = DrawnVertices(*Make(PZ_BEAM_SECTION_CHANNEL, {0, 0, 10, 6, 1, 2, 1}));
    ASSERT_EQ(channel.size(), 3u * 24u);
    EXPECT_EQ(channel[0], PZVector(0, 3, -5));
}

TEST_F(ElementExpansion, QuadraticConeDrawsTwoWholeTapers)
{
    auto cone = Make(PZ_BEAM_SECTION_CONE, {0, 0, 6, 10});
    PZRecordingDrawSeam recorder;
    PZDrawSeam* previous = PZSetDrawSeam(&recorder);
    PZDrawBeamSectionQuadratic(*cone, PZVector(0, 0, 1), PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(2, 0, 0),
                               PZ_VECTOR_ZERO, PZ_VECTOR_ZERO, PZ_VECTOR_ZERO, 1.0f, true, nullptr, 0, 0, 0);
    PZSetDrawSeam(previous);
    // The frustums are drawn in their own frame (along +z from 0 to the segment length 1): both
    // segments taper from radius 3 at their start to radius 5 at their end.
    int begins = 0, starts = 0, ends = 0;
    for (const auto& call : recorder.GetCalls())
    {
        begins += call.type == PZRecordingDrawSeam::BEGIN;
        if (call.type != PZRecordingDrawSeam::VERTEX)
            continue;
        const float r = std::sqrt(call.v[0] * call.v[0] + call.v[1] * call.v[1]);
        if (std::fabs(call.v[2]) < 1e-5f)
            starts += std::fabs(r - 3.0f) < 1e-4f ? 1 : 1000;
        else if (std::fabs(call.v[2] - 1.0f) < 1e-5f)
            ends += std::fabs(r - 5.0f) < 1e-4f ? 1 : 1000;
    }
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(starts, 2 * 11);
    EXPECT_EQ(ends, 2 * 11);
}

TEST_F(ElementExpansion, ManagerDefaultsAndLookups)
{
    PZElementExpansionManager manager(3);
    ASSERT_TRUE(manager.SetNumItems(5, true));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(manager.GetExpansionIndices()[i], -1);
        EXPECT_EQ(manager.GetExpansion(i), nullptr);
        EXPECT_EQ(*manager.GetDirection(i), PZ_VECTOR_ZERO);
        EXPECT_EQ(*manager.GetEccentricity(i, 2), PZ_VECTOR_ZERO);
    }
    EXPECT_EQ(*manager.GetEccentricity(0, 3), PZ_VECTOR_ZERO);
    manager.SetEccentricity(4, 2, PZVector(1, 2, 3));
    EXPECT_EQ(*manager.GetEccentricity(4, 2), PZVector(1, 2, 3));
    EXPECT_EQ(manager.GetEccentricities()->GetCount(), 15);

    PZBeamCrossSection* a = new PZBeamCrossSectionCylinder();
    PZBeamCrossSection* b = new PZBeamCrossSectionBox();
    EXPECT_EQ(manager.AddExpansion(a), 0);
    EXPECT_EQ(manager.AddExpansion(nullptr), 1);
    EXPECT_EQ(manager.AddExpansion(b), 2);
    EXPECT_EQ(manager.GetNumExpansions(true), 3);
    EXPECT_EQ(manager.GetNumExpansions(false), 2);
    manager.SetExpansionIndex(1, 2);
    manager.SetExpansionIndex(2, 1);
    manager.SetExpansionIndex(3, 7);   // from a file: outside the list
    EXPECT_EQ(manager.GetExpansion(1), b);
    EXPECT_EQ(manager.GetExpansion(2), nullptr);
    EXPECT_EQ(manager.GetExpansion(3), nullptr);
    manager.SetUseFirstForAll(true);
    EXPECT_EQ(manager.GetExpansion(0), a);
    EXPECT_EQ(manager.GetExpansion(3), a);

    PZElementExpansionManager none(0);
    ASSERT_TRUE(none.SetNumItems(2, true));
    EXPECT_EQ(none.GetEccentricities(), nullptr);
    EXPECT_EQ(*none.GetEccentricity(1, 0), PZ_VECTOR_ZERO);
    none.SetEccentricity(1, 0, PZVector(1, 1, 1));   // nothing kept, nothing written
}

TEST_F(ElementExpansion, CountsThatCannotBeAllocatedFail)
{
    PZElementExpansionManager manager(3);
    EXPECT_FALSE(manager.SetNumItems(-1, true));
    EXPECT_FALSE(manager.SetNumItems(INT_MAX / 2, true));
    EXPECT_TRUE(manager.SetNumItems(0, true));
    EXPECT_EQ(manager.GetNumItems(), 0);

    // A count from a file that memory cannot hold: refused and reported.
    PZClearAllocationFailed();
    {
        ScopedAllocationFailure guard;
        FailAllocationsFrom(1 << 20);
        EXPECT_FALSE(manager.SetNumItems(1000000, true));
    }
    EXPECT_TRUE(PZAllocationFailed(true));
}
