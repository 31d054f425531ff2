// The particle trace shader programs: variants, the arrow texture, and every variant built on
// the software rasteriser.
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/algorithms/PZOParticleTraceShaders.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ParticleShaderVariants, AttributesPickTheProgramAndItsDefines)
{
    PZParticleTraceAttributes all;
    all.showHalo = true;
    all.fringes = true;
    all.radiusMapping = true;
    PZParticleTraceAttributes fringesOnly;
    fringesOnly.fringes = true;
    PZParticleTraceAttributes haloOnly;
    haloOnly.showHalo = true;
    haloOnly.fringes = false;
    const struct
    {
        PZParticleShaderKind kind;
        PZParticleTraceAttributes attributes;
        bool legend;
        int id;
        const char* name;
        std::vector<std::string> vertexDefines, fragmentDefines;
    } cases[] = {
        {PZ_PARTICLE_SHADER_CYLINDERS, all, true, 10027, "CylinderShaderProgram (mod 7)",
         {"HALO", "FRINGESCALARS", "RADIUS_MAPPING"}, {"HALO", "FRINGESCALARS"}},
        // Radius mapping and fringes need a legend.
        {PZ_PARTICLE_SHADER_CYLINDERS, [] { auto a = PZParticleTraceAttributes(); a.radiusMapping = true; return a; }(),
         false, 10020, "CylinderShaderProgram (mod 0)", {}, {}},
        {PZ_PARTICLE_SHADER_SPHERES, haloOnly, true, 10011, "SphereShaderProgram (mod 1)", {"HALO"}, {"HALO"}},
        {PZ_PARTICLE_SHADER_COMETS, fringesOnly, true, 10032, "CometShaderProgram (mod 2)", {"FRINGESCALARS"},
         {"FRINGESCALARS"}},
    };
    for (const auto& c : cases)
    {
        const PZParticleShaderVariant v = PZGetParticleShaderVariant(c.kind, c.attributes, c.legend);
        EXPECT_EQ(v.programID, c.id);
        EXPECT_STREQ(~v.name, c.name);
        std::unique_ptr<PZShaderProgram> program(PZCreateParticleShaderProgram(v));
        ASSERT_TRUE(program);
        EXPECT_EQ(program->GetID(), c.id);
        for (const char* define : {"HALO", "FRINGESCALARS", "RADIUS_MAPPING"})
        {
            auto has = [&](const std::vector<std::string>& list) {
                return std::find(list.begin(), list.end(), define) != list.end();
            };
            EXPECT_EQ(program->GetVertexShaderSource()->IsDefined(define), has(c.vertexDefines)) << c.id << define;
            EXPECT_EQ(program->GetFragmentShaderSource()->IsDefined(define), has(c.fragmentDefines)) << c.id << define;
        }
    }
    EXPECT_STREQ(~PZMakeParticleShaderVariant(PZ_PARTICLE_SHADER_COMETS, 1).vertexName,
                 "CometsShaderProgramVertexSource (mod 1)");
    // The sources carry their defines commented out.
    EXPECT_EQ(std::string(PZGetParticleShaderSource(PZ_PARTICLE_SHADER_CYLINDERS, false)).rfind("// #define HALO", 0), 0u);
}

TEST(ParticleShaderVariants, ArrowTextureIsASoftEdgedTriangle)
{
    uint8_t t[64 * 64];
    PZMakeArrowTexture(t);
    auto at = [&](int row, int column) { return int(t[row * 64 + column]); };
    EXPECT_EQ(at(52, 31), 255);
    EXPECT_EQ(at(52, 30), 160);
    for (int column = 11; column <= 51; ++column)
        EXPECT_EQ(at(11, column), 255);
    for (int row : {0, 5, 58, 63})
        for (int column = 0; column < 64; ++column)
            EXPECT_EQ(at(row, column), 0) << row << "," << column;
}

// An off-screen context with a draw context around it.
class ParticleShaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = new PZRenderContextWin;
        if (!m_context->CreatePBuffer(nullptr, nullptr, 16, 16))
        {
            delete m_context;
            m_context = nullptr;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        m_draw.SetRenderContext(m_context);
        ASSERT_TRUE(m_draw.MakeCurrent());
    }
    void TearDown() override
    {
        if (m_context)
            delete m_draw.ReleaseRenderContext();
    }
    // The 16 x 16 image seen from z = 3 through a 90 degree frustum.
    static void LookFromZ3()
    {
        glViewport(0, 0, 16, 16);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -3);
    }
    // Black, with the depth test on.
    static void ClearToBlack()
    {
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    PZRenderContextWin* m_context = nullptr;
    PZDrawContext m_draw;
};

TEST_F(ParticleShaders, EveryVariantBuildsAndEndShaderProgramsEndsThem)
{
    const struct
    {
        PZParticleShaderKind kind;
        int variants;
    } kinds[] = {{PZ_PARTICLE_SHADER_SPHERES, 4}, {PZ_PARTICLE_SHADER_CYLINDERS, 8}, {PZ_PARTICLE_SHADER_COMETS, 4}};
    PZShaderProgramINPArray* list = m_draw.GetShaderPrograms();
    for (const auto& k : kinds)
        for (int v = 0; v < k.variants; ++v)
        {
            PZShaderProgram* program = PZCreateParticleShaderProgram(PZMakeParticleShaderVariant(k.kind, v));
            ASSERT_TRUE(program);
            ASSERT_TRUE(list->Add(program));
            EXPECT_TRUE(program->Assemble(m_context)) << ~program->GetName() << ": " << ~program->GetErrorMessage();
        }
    EXPECT_EQ(list->GetCount(), 16);
    // One in use and an arrow texture bound on unit 1: both end.
    PZShaderProgram* cylinder = list->FindByID(10023);
    ASSERT_TRUE(cylinder->BeginUse(m_context));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    PZOGLExtensions* e = m_context->GetExtensions();
    e->glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    e->glActiveTexture(GL_TEXTURE0);
    PZParticleTraceManager::EndShaderPrograms(&m_draw);
    EXPECT_FALSE(cylinder->IsInUse(m_context));
    GLint bound = -1, active = -1;
    e->glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    e->glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(active, GL_TEXTURE0);
    glDeleteTextures(1, &texture);
}

TEST_F(ParticleShaders, ArrowTextureIsMadeOnceOnUnitOne)
{
    ASSERT_TRUE(PZBindParticleArrowTexture(&m_draw));
    ASSERT_TRUE(PZBindParticleArrowTexture(&m_draw));
    auto* object = static_cast<PZParticleTraceTextureContext*>(m_draw.FindContextObject(1234, 102));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(~object->GetName(), "Particle Trace Texture Object");
    EXPECT_EQ(m_draw.GetNumContextObjects(), 1);
    // Unit 0 is active again; unit 1 holds the luminance arrow.
    PZOGLExtensions* e = m_context->GetExtensions();
    GLint active = -1, bound = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    e->glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), object->GetTextureName());
    uint8_t texels[64 * 64] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    e->glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(texels[52 * 64 + 31], 255);
    EXPECT_EQ(texels[52 * 64 + 30], 160);
    EXPECT_EQ(texels[0], 0);
}

}  // namespace

namespace {

TEST_F(ParticleShaders, UseTakesOneProgramIntoUseAndABrokenOneFails)
{
    PZParticleTraceAttributes a;
    a.draw3DPrimitives = true;
    a.drawStyle = 1;
    a.showHalo = true;
    a.directionTexture = true;
    a.arrowRepeatFactor = 0;
    int id = 0;
    ASSERT_TRUE(PZUseParticleShaderProgram(&m_draw, a, nullptr, &id));
    EXPECT_EQ(id, 10021);
    PZShaderProgram* cylinder = m_draw.GetShaderPrograms()->FindByID(10021);
    ASSERT_TRUE(cylinder && cylinder->IsInUse(m_context));
    EXPECT_NE(m_draw.FindContextObject(1234, 102), nullptr);
    // Spheres take over: the cylinder program ends.
    a.drawStyle = 2;
    ASSERT_TRUE(PZUseParticleShaderProgram(&m_draw, a, nullptr, &id));
    EXPECT_EQ(id, 10011);
    EXPECT_FALSE(cylinder->IsInUse(m_context));
    // Styles without a program.
    a.drawStyle = 3;
    EXPECT_FALSE(PZUseParticleShaderProgram(&m_draw, a, nullptr, &id));
    a.drawStyle = 1;
    a.draw3DPrimitives = false;
    EXPECT_FALSE(PZUseParticleShaderProgram(&m_draw, a, nullptr, &id));

    // A listed comet program whose source does not compile: false, and it stays listed.
    auto* broken = new PZShaderProgram(10030, "CometShaderProgram (mod 0)");
    broken->SetVertexShaderSource(new PZShaderSource(PZShaderSource::VERTEX, "broken", "void main() { nonsense; }"));
    ASSERT_TRUE(m_draw.GetShaderPrograms()->Add(broken));
    a.draw3DPrimitives = true;
    a.drawStyle = 4;
    a.showHalo = false;
    a.fringes = false;
    EXPECT_FALSE(PZUseParticleShaderProgram(&m_draw, a, nullptr, &id));
    EXPECT_EQ(m_draw.GetShaderPrograms()->FindByID(10030), broken);
    PZParticleTraceManager::EndShaderPrograms(&m_draw);
    EXPECT_FALSE(m_draw.GetShaderPrograms()->FindByID(10011)->IsInUse(m_context));
}

}  // namespace

namespace {

// A red sphere of radius 1.5 at the origin seen from z = 3 through a 90 degree frustum.
TEST_F(ParticleShaders, SphereIsLitAtItsCentreAndAbsentOutside)
{
    LookFromZ3();
    ClearToBlack();
    PZParticleTraceAttributes a;
    a.draw3DPrimitives = true;
    a.drawStyle = 2;
    a.fringes = false;
    a.relativeFeatureSize = false;
    a.featureSize = 1.5f;
    ASSERT_TRUE(PZUseParticleShaderProgram(&m_draw, a, nullptr, nullptr));
    glColor3ub(255, 0, 0);
    PZDrawParticleSpheres(&m_draw, 1, [](int) { return PZVector(0, 0, 0); }, {});
    PZParticleTraceManager::EndShaderPrograms(&m_draw);
    // The billboard spans about 8 pixels around the centre of the 16 x 16 image: lit red near
    // the centre, the background in the corner.
    uint8_t centre[4] = {}, corner[4] = {};
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 120);
    EXPECT_LT(centre[2], 120);
    EXPECT_EQ(corner[0], 0);
}


// A trace of the shader forms drawn into the 16 x 16 image, seen from z = 3 through a 90 degree
// frustum: world x maps to pixel column 8 + 8x / 3 on the middle row. Points along x from -2 to
// 2, one time unit per point.
class ShaderTraces : public ParticleShaders
{
protected:
    void SetUp() override
    {
        ParticleShaders::SetUp();
        if (!m_context)
            return;
        LookFromZ3();
        a.draw3DPrimitives = true;
        a.fringes = false;
        a.relativeFeatureSize = false;
        a.featureSize = 0.5f;
        a.color = PZColorByte(255, 0, 0);
        a.showStartPosition = false;
        info.cylinderShader = true;
        info.timeRangeMin = 0.0f;
        info.timeRangeMax = 4.0f;
        info.displayTime = 4.0f;
    }
    void SetPoints(int count)
    {
        PZVectorArray points;
        PZFloatArray times;
        for (int i = 0; i < count; ++i)
        {
            points.AddGrow(PZVector(-2.0f + 4.0f * float(i) / float(count - 1), 0, 0));
            times.AddGrow(4.0f * float(i) / float(count - 1));
        }
        ASSERT_TRUE(trace.Set(points, &times, nullptr, nullptr));
    }
    // Red at world x on the middle row after drawing the trace on black.
    std::vector<int> RedAt(std::initializer_list<float> xs)
    {
        ClearToBlack();
        trace.Draw(&m_draw, a, info);
        PZParticleTraceManager::EndShaderPrograms(&m_draw);
        std::vector<int> red;
        for (float x : xs)
        {
            uint8_t pixel[4] = {};
            glReadPixels(int(8.0f + 8.0f * x / 3.0f), 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            red.push_back(pixel[0]);
        }
        return red;
    }
    // Particle animation at the step of the steps.
    void AnimateAt(int step, int steps)
    {
        info.particleAnimation = true;
        info.numAnimationSteps = steps;
        info.currentAnimationStep = step;
    }

    PZDisplayParticleTrace trace;
    PZParticleTraceAttributes a;
    PZParticleTraceDrawInfo info;
};

TEST_F(ShaderTraces, CylinderIsLitAlongTheTraceUpToTheDisplayTime)
{
    a.drawStyle = 1;
    SetPoints(5);
    std::vector<int> red = RedAt({-1.5f, 0.0f, 1.5f});
    for (int r : red)
        EXPECT_GT(r, 150);
    EXPECT_EQ(RedAt({0.0f})[0], red[1]) << "drawn the same again";
    uint8_t off[4] = {};
    glReadPixels(8, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, off);
    EXPECT_EQ(off[0], 0) << "away from the axis";

    // Incremental: the tube ends where the particle is at time 1.5 (x = -0.5).
    info.displayTime = 1.5f;
    red = RedAt({-1.5f, -0.75f, 1.0f});
    EXPECT_GT(red[0], 150);
    EXPECT_GT(red[1], 150);
    EXPECT_EQ(red[2], 0);
}

TEST_F(ShaderTraces, SpheresSampleTheTraceByTimeAndShowWhereTheParticleIsNow)
{
    a.drawStyle = 2;
    SetPoints(2);
    // Emit factor 0: the spheres of the points up to the display time and one more where the
    // particle is at time 2 (x = 0).
    info.displayTime = 2.0f;
    std::vector<int> red = RedAt({-2.0f, 0.0f, 2.0f});
    EXPECT_GT(red[0], 150);
    EXPECT_GT(red[1], 150);
    EXPECT_EQ(red[2], 0);

    // Emit factor above 0: three animation steps sample times 0, 2 and 4; every second from
    // step 0 plus the last leaves out the middle.
    info.displayTime = 4.0f;
    AnimateAt(0, 3);
    const struct
    {
        int emit;
        bool middle;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases)
    {
        a.emitFactor = c.emit;
        red = RedAt({-2.0f, 0.0f, 2.0f});
        EXPECT_GT(red[0], 150) << c.emit;
        EXPECT_EQ(red[1] > 150, c.middle) << c.emit;
        EXPECT_GT(red[2], 150) << c.emit;
    }
}

TEST_F(ShaderTraces, ACometsTailReachesBackItsLengthInTimeAndAZeroLengthDrawsNoTail)
{
    a.drawStyle = 4;
    a.emitFactor = 2;
    SetPoints(5);
    // One sample, at time 4: the head at x = 2.
    AnimateAt(1, 2);
    const struct
    {
        float length;
        bool tail;
    } cases[] = {{0.5f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        a.cometLength = c.length;
        std::vector<int> red = RedAt({2.0f, 1.0f, -1.0f});
        EXPECT_GT(red[0], 100) << c.length;
        EXPECT_EQ(red[1] > 20, c.tail) << c.length;
        EXPECT_EQ(red[2], 0) << "the tail ends 2 time units back, at x = 0";
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(depthWrites) << "blending and depth writes as before";
    }
}

}  // namespace
