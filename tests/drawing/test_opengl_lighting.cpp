// OpenGL lighting and light configurations, checked through the recording seam.
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

using S = PZRecordingDrawSeam;

struct Recorder : ScopedRecorder
{
    // The light calls of one light, by parameter name: the four recorded values.
    std::map<int, std::vector<double>> LightCalls(int light) const
    {
        std::map<int, std::vector<double>> out;
        for (const S::Call& c : recorder.GetCalls())
            if (c.type == S::LIGHT && c.args[0] == int(GL_LIGHT0) + light)
                out[c.args[1]] = std::vector<double>(c.d, c.d + 4);
        return out;
    }
    std::vector<int> AppliedLights() const
    {
        std::vector<int> lights;
        for (const S::Call& c : recorder.GetCalls())
            if (c.type == S::LIGHT && c.args[1] == int(GL_POSITION))
                lights.push_back(c.args[0] - int(GL_LIGHT0));
        return lights;
    }
};

TEST(OpenGLLighting, LightSourceSendsDirectionalAndPositionalLights)
{
    PZOpenGLLightSource light;
    light.SetDiffuseIntensity(0.6f);
    light.SetSpotCutoff(45.0f);
    {
        Recorder r;
        light.Apply(3, true, true);
        auto calls = r.LightCalls(3);
        EXPECT_EQ(calls[GL_POSITION], (std::vector<double>{-0.0, -0.0, 1, 0}));   // from (0, 0, -1)
        EXPECT_EQ(calls[GL_SPOT_DIRECTION][2], -1.0);
        EXPECT_NEAR(calls[GL_DIFFUSE][0], 0.6, 1e-6);
        EXPECT_EQ(calls[GL_DIFFUSE][3], 1.0);
        EXPECT_EQ(calls[GL_SPOT_CUTOFF][0], 180.0);
        EXPECT_EQ(calls[GL_SPOT_EXPONENT][0], 64.0);
        EXPECT_EQ(calls[GL_CONSTANT_ATTENUATION][0], 1.0);
        EXPECT_EQ(r.recorder.Count(S::LIGHT), 10);
    }
    light.SetLightType(PZOpenGLLightSource::POSITIONAL);
    light.SetPosition(PZVector(1, 2, 3));
    {
        Recorder r;
        light.Apply(0, true, false);
        EXPECT_EQ(r.LightCalls(0)[GL_POSITION], (std::vector<double>{1, 2, 3, 1}));
        EXPECT_EQ(r.recorder.Count(S::LIGHT), 2);
    }
    {
        Recorder r;
        light.Apply(0, false, true);
        EXPECT_EQ(r.LightCalls(0)[GL_SPOT_CUTOFF][0], 180.0);   // only spots send their cutoff
        light.SetLightType(PZOpenGLLightSource::SPOT);
        light.Apply(0, false, true);
        EXPECT_EQ(r.LightCalls(0)[GL_SPOT_CUTOFF][0], 45.0);
    }
}

TEST(OpenGLLighting, SettersMarkOnlyRealChanges)
{
    PZOpenGLLightSource light;
    light.SetModified(false);
    light.SetDiffuse(PZColorRGBA(0, 0, 0, 1));
    light.SetDirection(PZVector(0, 0, -1));
    light.SetLightType(0);
    light.SetEnabled(true);
    EXPECT_FALSE(light.IsModified());
    light.SetSpecularIntensity(0.5f);
    EXPECT_TRUE(light.IsModified());
    EXPECT_EQ(light.GetSpecular(), PZColorRGBA(0.5f, 0.5f, 0.5f, 1));
}

TEST(OpenGLLighting, NewLightingAppliesLightOneAsHeadLight)
{
    PZOpenGLLighting lighting;
    PZDrawContext context;
    Recorder r;
    lighting.ApplyModel(&context);
    EXPECT_FALSE(lighting.IsModified());
    std::vector<int> enabled, disabled;
    for (const S::Call& c : r.recorder.GetCalls())
    {
        if (c.type == S::LIGHT_MODEL_FV)
        {
            EXPECT_EQ((std::vector<double>(c.d, c.d + 4)), (std::vector<double>{0.3f, 0.3f, 0.3f, 1}));
        }
        if (c.type == S::ENABLE && c.args[0] >= int(GL_LIGHT0) && c.args[0] < int(GL_LIGHT0) + 8)
            enabled.push_back(c.args[0] - int(GL_LIGHT0));
        if (c.type == S::DISABLE && c.args[0] >= int(GL_LIGHT0) && c.args[0] < int(GL_LIGHT0) + 8)
            disabled.push_back(c.args[0] - int(GL_LIGHT0));
    }
    EXPECT_EQ(enabled, std::vector<int>{1});
    EXPECT_EQ(disabled, (std::vector<int>{0, 2, 3, 4, 5, 6}));

    lighting.ApplyLights(&context, true);
    EXPECT_TRUE(r.AppliedLights().empty());   // light 1 is a head light
    lighting.ApplyLights(&context, false);
    EXPECT_EQ(r.AppliedLights(), std::vector<int>{1});
    EXPECT_NEAR(r.LightCalls(1)[GL_DIFFUSE][0], 0.6, 1e-6);
    EXPECT_EQ(r.LightCalls(1)[GL_SPECULAR][0], 1.0);
    EXPECT_FALSE(lighting.GetLight(1).IsModified());
    EXPECT_TRUE(lighting.GetLight(0).IsModified());   // never applied

    // All seven off: none is applied, whatever its fixed kind.
    lighting.SetLightEnabled(-1, false);
    EXPECT_TRUE(lighting.IsModified());
    r.recorder.Clear();
    lighting.ApplyModel(&context);
    lighting.ApplyLights(&context, false);
    lighting.ApplyLights(&context, true);
    EXPECT_EQ(r.recorder.Count(S::ENABLE), 0);
    EXPECT_TRUE(r.AppliedLights().empty());
    lighting.SetLightEnabled(7, true);   // outside 0..6: nothing
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(lighting.GetLight(i).IsEnabled());
}

// ---------------------------------------------------------------- light configurations

// The enabled lights of a lighting.
std::vector<int> Enabled(const PZOpenGLLighting& lighting)
{
    std::vector<int> on;
    for (int i = 0; i < 7; ++i)
        if (lighting.GetLight(i).IsEnabled())
            on.push_back(i);
    return on;
}

TEST(LightConfig, CreatedByTypeWithTheirDefaults)
{
    EXPECT_EQ(PZLightConfigBase::CreateLightConfig(3), nullptr);
    EXPECT_EQ(PZLightConfigBase::CreateLightConfig(-1), nullptr);
    for (int type = 0; type < 3; ++type)
    {
        PZLightConfigBase* config = PZLightConfigBase::CreateLightConfig(type);
        ASSERT_NE(config, nullptr);
        config->AddRef();
        EXPECT_EQ(config->GetType(), type);
        EXPECT_FLOAT_EQ(config->GetAmbient(), type == 0 ? 0.3f : 0.1f);
        EXPECT_FALSE(config->Apply());   // no lighting yet
        config->Release();
    }
}

TEST(LightConfig, BasicLeavesOnlyLightOneOn)
{
    PZOpenGLLighting lighting;
    lighting.SetLightEnabled(-1, true);
    PZLightConfigBasicHeadlight config;
    config.SetLighting(&lighting);
    EXPECT_EQ(Enabled(lighting), std::vector<int>{1});
    EXPECT_FALSE(lighting.GetLight(1).IsModelFixed());
    EXPECT_EQ(lighting.GetAmbient(), PZColorRGBA(0.3f, 0.3f, 0.3f, 1));
    config.SetDiffuseIntensity(0.4f);   // setters apply at once
    EXPECT_EQ(lighting.GetLight(1).GetDiffuse(), PZColorRGBA(0.4f, 0.4f, 0.4f, 1));
    config.SetDiffuseIntensity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(config.GetDiffuseIntensity(), 0.4f);
}

TEST(LightConfig, GroupMakesSunConfigurationWithOtherDefaults)
{
    PZPropertyGroupAPI group;
    group.SetClassType(PZ_CT_LIGHTING);
    group.SetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, 1);
    group.SetFloat(PZ_PF_LT_SH_SUN_DIFFUSE_INT, 0.8f);
    PZLightConfigBase* config = PZLightConfigBase::CreateLightConfig(group);
    ASSERT_NE(config, nullptr);
    config->AddRef();
    auto* sun = dynamic_cast<PZLightConfigSunAndHeadlight*>(config);
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->GetSunDiffuse(), 0.8f);
    EXPECT_FLOAT_EQ(sun->GetSunSpecular(), 0.3f);
    EXPECT_FLOAT_EQ(sun->GetHeadDiffuse(), 0.5f);
    EXPECT_FLOAT_EQ(sun->GetHeadSpecular(), 1.0f);
    EXPECT_FLOAT_EQ(sun->GetAmbient(), 0.1f);
    EXPECT_EQ(sun->GetSunDirection(), PZVector(0, 0, -1));

    PZOpenGLLighting lighting;
    sun->SetLighting(&lighting);
    EXPECT_EQ(Enabled(lighting), (std::vector<int>{1, 2}));
    EXPECT_TRUE(lighting.GetLight(2).IsModelFixed());
    EXPECT_EQ(lighting.GetLight(2).GetDiffuse(), PZColorRGBA(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(lighting.GetLight(2).GetAmbient(), PZColorRGBA(0, 0, 0, 1));

    // Written back: class 128, view ID as context 0, IDs ascending.
    PZPropertyGroupAPI out;
    ASSERT_TRUE(sun->GetProperties(out, 42));
    EXPECT_EQ(out.GetClassType(), int(PZ_CT_LIGHTING));
    EXPECT_EQ(out.GetContext(0), 42);
    std::vector<int> ids;
    for (int i = 0; i < out.GetNumProperties(); ++i)
        ids.push_back(out.GetProperty(i)->GetID());
    EXPECT_EQ(ids, (std::vector<int>{5001, 5002, 5201, 5202, 5203, 5204, 5205}));
    EXPECT_EQ(out.GetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, -1), 1);
    config->Release();
}

TEST(LightConfig, UntrustedGroupsKeepCurrentValues)
{
    // Without 5001, or with an unknown type, there is no configuration: the view keeps its own.
    PZPropertyGroupAPI none;
    none.SetFloat(PZ_PF_LT_AMBIENT_INT, 0.5f);
    EXPECT_EQ(PZLightConfigBase::CreateLightConfig(none), nullptr);
    PZPropertyGroupAPI unknown;
    unknown.SetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, 7);
    EXPECT_EQ(PZLightConfigBase::CreateLightConfig(unknown), nullptr);

    PZPropertyGroupAPI bad;
    bad.SetInt(PZ_PI_LT_LIGHT_CONFIG_TYPE, 1);
    bad.SetFloat(PZ_PF_LT_SH_SUN_DIFFUSE_INT, std::numeric_limits<float>::quiet_NaN());
    bad.SetFloat(PZ_PF_LT_AMBIENT_INT, std::numeric_limits<float>::infinity());
    bad.SetVector(PZ_PV_LT_SH_SUN_DIRECTION, PZVector(0, 0, 0));
    bad.SetFloat(PZ_PF_LT_MH_PRIMARY_INT, 0.9f);   // another kind's ID: ignored
    PZLightConfigBase* config = PZLightConfigBase::CreateLightConfig(bad);
    ASSERT_NE(config, nullptr);
    auto* sun = static_cast<PZLightConfigSunAndHeadlight*>(config);
    EXPECT_FLOAT_EQ(sun->GetSunDiffuse(), 0.3f);
    EXPECT_FLOAT_EQ(sun->GetAmbient(), 0.1f);
    EXPECT_EQ(sun->GetSunDirection(), PZVector(0, 0, -1));
    sun->SetSunDirection(PZVector(1, std::nanf(""), 0));
    EXPECT_EQ(sun->GetSunDirection(), PZVector(0, 0, -1));
    sun->SetSunDirection(PZVector(1, 0, 0));
    EXPECT_EQ(sun->GetSunDirection(), PZVector(1, 0, 0));
    config->AddRef();
    config->Release();
}

TEST(LightConfig, MultiPlacesThreeHeadLights)
{
    const PZVector d = PZLightConfigMultiHeadlight::GetDirection(50, 10);
    const double e = 50 * M_PI / 180, a = 10 * M_PI / 180;
    EXPECT_NEAR(d.x, -std::cos(e) * std::sin(a), 1e-6);
    EXPECT_NEAR(d.y, -std::sin(e), 1e-6);
    EXPECT_NEAR(d.z, -std::cos(e) * std::cos(a), 1e-6);
    const PZVector ahead = PZLightConfigMultiHeadlight::GetDirection(0, 0);
    EXPECT_NEAR(ahead.x, 0, 1e-7);
    EXPECT_NEAR(ahead.y, 0, 1e-7);
    EXPECT_FLOAT_EQ(ahead.z, -1);

    PZOpenGLLighting lighting;
    PZLightConfigMultiHeadlight config;
    config.SetLighting(&lighting);
    EXPECT_EQ(Enabled(lighting), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(lighting.GetLight(2).GetDiffuse().red, 0.2475f);
    EXPECT_FLOAT_EQ(lighting.GetLight(2).GetSpecular().green, 0.2475f);
    EXPECT_FLOAT_EQ(lighting.GetLight(1).GetDiffuse().red, 0.75f);
    EXPECT_EQ(lighting.GetLight(3).GetDirection(), PZVector(0, 0, -1));
    for (int i : {1, 2, 3})
        EXPECT_FALSE(lighting.GetLight(i).IsModelFixed());
    EXPECT_EQ(lighting.GetAmbient(), PZColorRGBA(0.1f, 0.1f, 0.1f, 1));
}

TEST(LightConfig, GroupsMatchTheCatalogueAndRoundTrip)
{
    for (int type = 0; type < 3; ++type)
    {
        PZLightConfigBase* config = PZLightConfigBase::CreateLightConfig(type);
        config->AddRef();
        config->SetAmbient(0.25f);
        if (auto* multi = dynamic_cast<PZLightConfigMultiHeadlight*>(config))
            multi->SetFillAzimuth(33.0f);
        if (auto* sun = dynamic_cast<PZLightConfigSunAndHeadlight*>(config))
            sun->SetSunDirection(PZVector(1, 0, 0));
        PZPropertyGroupAPI group;
        ASSERT_TRUE(config->GetProperties(group, 3));
        EXPECT_EQ(group.GetNumContexts(), PZGetNumClassContexts(PZ_CT_LIGHTING));
        for (int i = 0; i < group.GetNumProperties(); ++i)
        {
            // Every value is registered with the type it is written as.
            const PZPropertyValue* p = group.GetProperty(i);
            const PZAPIPropertyInfo* info = PZGetAPIProperties()->FindProperty(PZGetPropertyConstantName(p->GetID()));
            ASSERT_NE(info, nullptr) << p->GetID();
            EXPECT_EQ(info->type, p->GetType()) << p->GetID();
        }
        PZLightConfigBase* copy = PZLightConfigBase::CreateLightConfig(group);
        ASSERT_NE(copy, nullptr);
        copy->AddRef();
        EXPECT_EQ(copy->GetType(), type);
        EXPECT_FLOAT_EQ(copy->GetAmbient(), 0.25f);
        if (auto* multi = dynamic_cast<PZLightConfigMultiHeadlight*>(copy))
        {
            EXPECT_FLOAT_EQ(multi->GetFillAzimuth(), 33.0f);
        }
        if (auto* sun = dynamic_cast<PZLightConfigSunAndHeadlight*>(copy))
        {
            EXPECT_EQ(sun->GetSunDirection(), PZVector(1, 0, 0));
        }
        copy->Release();
        config->Release();
    }
}

}  // namespace
