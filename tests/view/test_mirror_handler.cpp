// Mirror handler: pass matrices and flags, pass counts, property groups from untrusted files and
// the dump text.
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/display/PZOMirrorHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
PZVector Apply(const PZMatrix4& m, PZVector p)
{
    p.TransformPoint(m);
    return p;
}

void ExpectNear(const PZVector& a, const PZVector& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-5) << "y";
    EXPECT_NEAR(a.z, b.z, 1e-5) << "z";
}

// Planes x = 0 and y = 0 (normals +x and +y): a 90 degree sector.
PZMirrorHandler QuarterModel(bool reflective)
{
    PZMirrorHandler handler;
    handler.SetPlane(1, PZPlane(1, 0, 0, 0));
    handler.SetPlane(2, PZPlane(0, 1, 0, 0));
    handler.SetReflectiveSymmetry(reflective);
    return handler;
}

struct CapturingInfo : PZInfoHandler
{
    void Output(int kind, const PZString& text) override { messages.emplace_back(kind, ~text); }
    std::vector<std::pair<int, std::string>> messages;
};
} // namespace

TEST(MirrorHandler, PassMatricesOfAQuarterModel)
{
    const PZVector p(2, 3, 4);
    const PZMirrorHandler reflective = QuarterModel(true);
    const PZVector expected[] = {{-2, 3, 4}, {2, -3, 4}, {-2, -3, 4}};
    PZMatrix4 m;
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(reflective.GetPassMatrix(pass, &m));
        ExpectNear(Apply(m, p), expected[pass]);
    }
    const PZMirrorHandler rotational = QuarterModel(false);
    ASSERT_TRUE(rotational.GetPassMatrix(0, &m));
    ExpectNear(Apply(m, p), PZVector(-3, 2, 4));
    ASSERT_TRUE(rotational.GetPassMatrix(1, &m));
    ExpectNear(Apply(m, p), PZVector(-2, -3, 4));
    EXPECT_FALSE(rotational.GetPassMatrix(0, nullptr));

    // Planes off the origin: x = 1 reflects (2, 3, 4) to (0, 3, 4).
    PZMirrorHandler shifted;
    shifted.SetPlane(1, PZPlane(2, 0, 0, -2));
    shifted.SetPlane(2, PZPlane(0, 1, 0, 0));
    ASSERT_TRUE(shifted.GetPassMatrix(0, &m));
    ExpectNear(Apply(m, p), PZVector(0, 3, 4));
}

TEST(MirrorHandler, PassesMirrorInPairs)
{
    const PZMirrorHandler reflective = QuarterModel(true);
    const PZMirrorHandler rotational = QuarterModel(false);
    const bool expected[] = {true, true, false, false, true, true};
    for (int pass = 0; pass < 6; ++pass)
    {
        EXPECT_EQ(reflective.IsPassMirrored(pass), expected[pass]) << pass;
        EXPECT_FALSE(rotational.IsPassMirrored(pass)) << pass;
    }
}

TEST(MirrorHandler, PassCountsCompleteTheCircle)
{
    const struct
    {
        float degrees;
        int passes;
    } cases[] = {{90, 3}, {120, 2}, {60, 5}};
    for (const auto& c : cases)
    {
        PZMirrorHandler handler;
        handler.SetPlane(1, PZPlane(1, 0, 0, 0));
        // Plane 2's reversed normal makes the opening angle with plane 1's normal.
        const float a = c.degrees * 3.14159265f / 180.0f;
        handler.SetPlane(2, PZPlane(-std::cos(a), -std::sin(a), 0, 0));
        EXPECT_EQ(handler.ComputeNumPasses(), c.passes) << c.degrees;
        EXPECT_EQ(handler.GetNumPasses(), c.passes);
    }

    PZMirrorHandler rotated;
    rotated.SetPlane(1, PZPlane(1, 0, 0, 0));
    rotated.SetPlane2ByRotation(90, PZVector(0, 0, 1), PZVector(0, 0, 0));
    EXPECT_NEAR(rotated.GetPlane(2).b, -1.0f, 1e-6);
    EXPECT_EQ(rotated.ComputeNumPasses(), 3);
}

TEST(MirrorHandler, ParallelPlanesGiveOnlyTheFirstReflection)
{
    PZMirrorHandler handler;
    handler.SetPlane(1, PZPlane(1, 0, 0, 0));
    handler.SetPlane(2, PZPlane(-1, 0, 0, 5));
    PZMatrix4 m;
    ASSERT_TRUE(handler.GetPassMatrix(0, &m));
    ExpectNear(Apply(m, PZVector(2, 3, 4)), PZVector(-2, 3, 4));
    for (int pass = 1; pass < 4; ++pass)
    {
        EXPECT_FALSE(handler.GetPassMatrix(pass, &m));
        EXPECT_TRUE(m.IsIdentity());
    }
    handler.SetReflectiveSymmetry(false);
    EXPECT_FALSE(handler.GetPassMatrix(0, &m));
    EXPECT_TRUE(m.IsIdentity());
}

TEST(MirrorHandler, MasterPlaneAndSettings)
{
    PZMirrorHandler handler;
    PZMatrix4 m;
    EXPECT_FALSE(handler.GetMasterMirrorMatrix(&m));
    EXPECT_TRUE(m.IsIdentity());
    handler.SetMasterPlane(PZPlane(0, 0, 1, -1));   // z = 1
    ASSERT_TRUE(handler.GetMasterMirrorMatrix(&m));
    ExpectNear(Apply(m, PZVector(2, 3, 4)), PZVector(2, 3, -2));
    handler.ClearMasterPlane();
    EXPECT_FALSE(handler.GetMasterMirrorMatrix(&m));

    handler.SetShowPlane(0, true);
    EXPECT_TRUE(handler.GetShowPlane(1) && handler.GetShowPlane(2));
    handler.SetShowPlane(3, false);
    EXPECT_TRUE(handler.GetShowPlane(1) && handler.GetShowPlane(2));

    EXPECT_TRUE(handler.SetPlane(1, PZPlane(3, 0, 0, 1)));
    ExpectNear(handler.GetOrientation(1), PZVector(0, 1, 0));

    EXPECT_EQ(handler.GetNumCopies(), 1);
    EXPECT_TRUE(handler.SetSinglePlane(PZPlane(1, 0, 0, 0)));
    EXPECT_EQ(handler.GetNumCopies(), 2);
}

TEST(MirrorHandler, OlderPlaneIDsWinAndBadValuesAreRefused)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    auto* info = new CapturingInfo;
    instance->SetInfoHandler(info);

    PZMirrorHandler handler;
    handler.SetNumPasses(2);
    PZPropertyGroup group;
    group.SetFloat(PZ_PF_MI_PLANE_1_A, 5.0f);
    group.SetFloat(16006, 7.0f);
    group.SetBool(PZ_PB_MI_ENABLE_MIRRORING, true);
    group.SetInt(PZ_PI_MI_NUM_PASSES, 2000000);
    ASSERT_TRUE(handler.ApplyPropertyGroup(group));
    EXPECT_EQ(handler.GetPlane(1).a, 7.0f);
    EXPECT_TRUE(handler.IsEnabled());
    EXPECT_EQ(handler.GetNumPasses(), 2);
    ASSERT_EQ(info->messages.size(), 1u);
    EXPECT_EQ(info->messages[0].first, int(PZInfoHandler::kWarning));

    PZPropertyGroup negative;
    negative.SetInt(16003, -4);
    handler.ApplyPropertyGroup(negative);
    EXPECT_EQ(handler.GetNumPasses(), 2);
    EXPECT_EQ(info->messages.size(), 2u);

    PZPropertyGroup nan;
    nan.SetFloat(PZ_PF_MI_PLANE_2_B, NAN);
    handler.ApplyPropertyGroup(nan);
    EXPECT_EQ(handler.GetNumCopies(), 1);
    PZMatrix4 m;
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_FALSE(handler.GetPassMatrix(pass, &m));
    EXPECT_EQ(handler.ComputeNumPasses(), 2);

    PZMirrorHandler::SetMaxNumPasses(10);
    EXPECT_FALSE(handler.SetNumPasses(11));
    EXPECT_TRUE(handler.SetNumPasses(10));
    PZMirrorHandler::SetMaxNumPasses(1000);
    PZAPIExitTrovikAPI();
}

TEST(MirrorHandler, PropertyGroupRoundTripAndDumpText)
{
    PZMirrorHandler handler = QuarterModel(false);
    handler.SetEnabled(true);
    handler.SetNumPasses(3);
    handler.SetShowPlane(1, true);
    handler.SetMasterPlane(PZPlane(0, 0, 1, 0));
    handler.SetShowMasterPlane(true);
    handler.SetArrowSize(2.5f);
    handler.SetOrientation(2, PZVector(1, 0, 0));   // the projection gave (1, -0, 0)
    PZPropertyGroupAPI group;
    ASSERT_TRUE(handler.CreatePropertyGroup(group, 4));
    EXPECT_EQ(group.GetClassType(), PZ_CT_MIRROR_SETTINGS);
    EXPECT_EQ(group.GetContext(0), 4);
    EXPECT_EQ(group.FindPropertyIndex(16006), -1);   // written with the newer IDs only

    PZMirrorHandler copy;
    copy.ApplyPropertyGroup(group);
    EXPECT_EQ(std::string(~copy.GetDumpText()), ~handler.GetDumpText());
    EXPECT_EQ(copy.GetNumPasses(), 3);
    EXPECT_EQ(copy.GetMasterPlane(), PZPlane(0, 0, 1, 0));
    EXPECT_TRUE(copy.GetShowMasterPlane());
    EXPECT_EQ(copy.GetArrowSize(), 2.5f);

    EXPECT_EQ(std::string(~handler.GetDumpText()),
              "Mirror settings:\n"
              " - Mirror drawing: ON\n"
              " - Reflection symmetry: OFF\n"
              " - Plane 1 : 1x + 0y + 0z + 0 = 0\n"
              " - Plane 1 preview: ON\n"
              " - Plane 1 orientation: <0 1 0>\n"
              " - Plane 2 : 0x + 1y + 0z + 0 = 0\n"
              " - Plane 2 preview: OFF\n"
              " - Plane 2 orientation: <1 0 0>\n");
}
