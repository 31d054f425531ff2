// Materials: the call lists Apply issues and the predefined constants.
#include "API/render/PZOMaterial.h"
#include "API/render/PZODrawSeam.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using S = PZRecordingDrawSeam;

// Installs a recording seam for the life of the test.
using Recorder = ScopedRecorder;

// (face, name, values...) of the material calls.
void ExpectCall(const S::Call& call, unsigned int face, unsigned int name, std::vector<double> values)
{
    ASSERT_EQ(call.type, S::MATERIAL);
    EXPECT_EQ(call.args[0], int(face));
    EXPECT_EQ(call.args[1], int(name));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(call.d[i], values[i], 1e-6) << "value " << i;
}

TEST(Material, DefaultOneSidedIssuesFiveCallsForBothFaces)
{
    Recorder r;
    PZGetDefaultMaterial().Apply();
    const auto& calls = r.recorder.GetCalls();
    ASSERT_EQ(calls.size(), 5u);
    ExpectCall(calls[0], GL_FRONT_AND_BACK, GL_AMBIENT, {0.2, 0.2, 0.2, 1});
    ExpectCall(calls[1], GL_FRONT_AND_BACK, GL_DIFFUSE, {0.8, 0.8, 0.8, 1});
    ExpectCall(calls[2], GL_FRONT_AND_BACK, GL_SPECULAR, {0, 0, 0, 1});
    ExpectCall(calls[3], GL_FRONT_AND_BACK, GL_EMISSION, {0, 0, 0, 1});
    ExpectCall(calls[4], GL_FRONT_AND_BACK, GL_SHININESS, {0});
}

TEST(Material, TwoSidedSendsTheBackFieldsLast)
{
    PZMaterial m;
    m.SetFromColor(PZColorRGBA(0, 1, 0, 1));
    m.m_twoSided = true;
    m.m_backDiffuse[0] = 0.25f;
    m.m_backShininess = 9;
    Recorder r;
    m.Apply();
    const auto& calls = r.recorder.GetCalls();
    ASSERT_EQ(calls.size(), 10u);
    ExpectCall(calls[1], GL_FRONT, GL_DIFFUSE, {0, 1, 0, 1});
    ExpectCall(calls[4], GL_FRONT, GL_SHININESS, {0});
    ExpectCall(calls[5], GL_BACK, GL_AMBIENT, {0, 1, 0, 1});
    ExpectCall(calls[6], GL_BACK, GL_DIFFUSE, {0.25, 1, 0, 1});
    ExpectCall(calls[9], GL_BACK, GL_SHININESS, {9});
}

TEST(Material, ByteColoursKeepAlphasAndShininessIsPassedAsFloat)
{
    PZMaterial m;
    m.Set(PZColorRGBA(0, 0, 0, 0.5f), PZColorRGBA(0, 0, 0, 0.5f), PZColorRGBA(0.1f, 0.1f, 0.1f, 0.5f), 28);
    m.SetColor(PZColorByte(255, 128, 0));
    for (const float* c : {m.m_frontAmbient, m.m_backAmbient, m.m_frontDiffuse, m.m_backDiffuse})
    {
        EXPECT_FLOAT_EQ(c[0], 1.0f);
        EXPECT_NEAR(c[1], 0.501961f, 1e-6);
        EXPECT_FLOAT_EQ(c[2], 0.0f);
        EXPECT_FLOAT_EQ(c[3], 0.5f);
    }
    EXPECT_FLOAT_EQ(m.m_frontSpecular[0], 0.1f);   // SetColor leaves specular alone
    m.SetSpecular(PZColorByte(0, 0, 255));
    EXPECT_FLOAT_EQ(m.m_backSpecular[2], 1.0f);
    EXPECT_FLOAT_EQ(m.m_backSpecular[3], 0.5f);
    EXPECT_EQ(m.m_frontShininess, 28);
    EXPECT_EQ(m.m_backShininess, 28);
    Recorder r;
    m.Apply();
    ASSERT_EQ(r.recorder.GetCalls().size(), 5u);
    EXPECT_EQ(r.recorder.GetCalls()[4].d[0], 28.0);
}

TEST(Material, PredefinedMaterials)
{
    // Made at compile time: usable from any translation unit's static initialisation.
    const PZMaterial& white = PZGetColorMaterial(PZ_MATERIAL_WHITE);
    EXPECT_FLOAT_EQ(white.m_backDiffuse[1], 1.0f);
    EXPECT_FLOAT_EQ(white.m_frontSpecular[0], 0.0f);
    const PZMaterial& yellow = PZGetColorMaterial(PZ_MATERIAL_YELLOW);
    EXPECT_EQ((std::vector<float>(yellow.m_frontAmbient, yellow.m_frontAmbient + 4)),
              (std::vector<float>{1, 1, 0, 1}));

    struct Row
    {
        PZNamedMaterial name;
        float diffuseRed, alpha;
        int shininess;
    };
    const Row rows[] = {
        {PZ_MATERIAL_BRASS, 0.780392f, 1, 28},       {PZ_MATERIAL_EMERALD, 0.07568f, 0.55f, 77},
        {PZ_MATERIAL_WHITE_PLASTIC, 0.55f, 1, 32},   {PZ_MATERIAL_PEARL, 1.0f, 0.92f, 11},
        {PZ_MATERIAL_YELLOW_RUBBER, 0.5f, 1, 10},
    };
    for (const Row& row : rows)
    {
        const PZMaterial& m = PZGetNamedMaterial(row.name);
        EXPECT_FLOAT_EQ(m.m_frontDiffuse[0], row.diffuseRed) << row.name;
        EXPECT_FLOAT_EQ(m.m_backDiffuse[0], row.diffuseRed) << row.name;
        EXPECT_FLOAT_EQ(m.m_frontSpecular[3], row.alpha) << row.name;
        EXPECT_FLOAT_EQ(m.m_frontEmission[3], 1.0f) << row.name;
        EXPECT_EQ(m.m_backShininess, row.shininess) << row.name;
        EXPECT_FALSE(m.m_twoSided);
    }
}

}  // namespace
