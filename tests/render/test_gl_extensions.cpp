// Extension detection from version and extension strings, without a context.
#include "API/render/PZOGLExtensions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// What the fake driver answers; set by each test before Detect.
const char* g_version = "";
const char* g_extensions = "";
const char* g_platformExtensions = "";
std::set<std::string> g_missing;

const char* FakeString(unsigned int name)
{
    return name == GL_VERSION ? g_version : name == GL_EXTENSIONS ? g_extensions : nullptr;
}

const char* FakePlatformExtensions(PZGLDevice*) { return g_platformExtensions; }
GLuint FakeCreateProgram() { return 42; }
void NeverCalled() { ADD_FAILURE() << "an entry point the test did not expect was called"; }

void* FakeResolve(const char* name)
{
    if (g_missing.count(name))
        return nullptr;
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0)
        return reinterpret_cast<void*>(&FakePlatformExtensions);
    if (std::strcmp(name, "glCreateProgram") == 0)
        return reinterpret_cast<void*>(&FakeCreateProgram);
    return reinterpret_cast<void*>(&NeverCalled);
}

const PZOGLDetectionSource kFake{&FakeString, &FakeResolve};

struct Flags
{
    bool v12, v13, v14, v15, v20;
};

Flags VersionFlags(const PZOGLExtensions& e)
{
    return {PZOGLExtensions::IsVersion12Supported(&e), PZOGLExtensions::IsVersion13Supported(&e),
            PZOGLExtensions::IsVersion14Supported(&e), PZOGLExtensions::IsVersion15Supported(&e),
            PZOGLExtensions::IsVersion20Supported(&e)};
}

class Detection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_version = "1.1.0";
        g_extensions = "";
        g_platformExtensions = "";
        g_missing.clear();
    }
};

TEST_F(Detection, VersionFlagsFollowTheCharactersAroundTheFirstPoint)
{
    struct Case
    {
        const char* version;
        Flags expected;
    };
    const Case cases[] = {
        {"1.1.0", {false, false, false, false, false}},
        {"1.5.0 Vendor 123.4", {true, true, true, true, false}},
        {"  1.3\n", {true, true, false, false, false}},
        {"2.1.2", {true, true, true, true, true}},
        {"3.0", {true, true, true, true, true}},
        {"10.2", {false, false, false, false, false}},   // the digit before the point is 0
        {"2", {false, false, false, false, false}},
        {"2.", {false, false, false, false, false}},
        {".5", {false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        g_version = c.version;
        PZOGLExtensions e;
        e.Detect(kFake);
        const Flags f = VersionFlags(e);
        EXPECT_EQ(f.v12, c.expected.v12) << c.version;
        EXPECT_EQ(f.v13, c.expected.v13) << c.version;
        EXPECT_EQ(f.v14, c.expected.v14) << c.version;
        EXPECT_EQ(f.v15, c.expected.v15) << c.version;
        EXPECT_EQ(f.v20, c.expected.v20) << c.version;
        EXPECT_TRUE(e.IsDetected()) << c.version;
    }
}

TEST_F(Detection, ExtensionWordsMatchWholeAndCaseInsensitively)
{
    struct Case
    {
        const char* extensions;
        bool vbo;
        bool cubeMap;
    };
    const Case cases[] = {
        {"GL_ARB_vertex_buffer_object", true, false},
        {"gl_arb_vertex_buffer_object,GL_EXT_texture_cube_map", true, true},
        {"GL_ARB_vertex_buffer_objects GL_ARB_texture_cube_map_array", false, false},
        {" \tGL_ARB_texture_cube_map\t", false, true},
    };
    for (const Case& c : cases)
    {
        g_extensions = c.extensions;
        PZOGLExtensions e;
        e.Detect(kFake);
        EXPECT_EQ(PZOGLExtensions::IsVertexBufferObjectSupported(&e), c.vbo) << c.extensions;
        EXPECT_EQ(PZOGLExtensions::IsTextureCubeMapSupported(&e), c.cubeMap) << c.extensions;
        EXPECT_EQ(e.GetEntryPoints().glBindBufferARB != nullptr, c.vbo) << c.extensions;
    }
}

TEST_F(Detection, AGroupLackingOneEntryPointIsClearedWhole)
{
    g_version = "2.1";
    g_extensions = "GL_EXT_framebuffer_object GL_ARB_occlusion_query";
    g_missing = {"glGenerateMipmapEXT"};
    PZOGLExtensions e;
    e.Detect(kFake);
    EXPECT_FALSE(PZOGLExtensions::IsFramebufferObjectSupported(&e));
    EXPECT_TRUE(PZOGLExtensions::IsOcclusionQuerySupported(&e));
    int loaded = 0;
    int total = 0;
    const PZOGLEntryPoints& p = e.GetEntryPoints();
#define PZ_COUNT(name, type, forwarded) ++total, loaded += p.name != nullptr;
    PZ_GL_GROUP_FRAMEBUFFER_OBJECT(PZ_COUNT)
#undef PZ_COUNT
    EXPECT_EQ(total, 17);
    EXPECT_EQ(loaded, 0);

    // A version group is cleared the same way.
    g_missing = {"glUseProgram"};
    e.Detect(kFake);
    EXPECT_FALSE(PZOGLExtensions::IsVersion20Supported(&e));
    EXPECT_TRUE(PZOGLExtensions::IsVersion15Supported(&e));
    EXPECT_EQ(p.glCreateProgram, nullptr);
}

TEST_F(Detection, PlatformFeaturesComeFromThePlatformString)
{
    g_platformExtensions = "EGL_KHR_image_base WGL_ARB_pbuffer wgl_arb_pixel_format";
    PZOGLExtensions e;
    e.Detect(kFake);
    EXPECT_TRUE(e.IsDetected());
    EXPECT_TRUE(PZOGLExtensions::IsPBufferSupported(&e));
    EXPECT_TRUE(PZOGLExtensions::IsPixelFormatSupported(&e));
    EXPECT_NE(e.GetEntryPoints().wglCreatePbufferARB, nullptr);

    // Without the string getter the detection does not finish and offers no platform feature.
    g_missing = {"wglGetExtensionsStringARB"};
    e.Detect(kFake);
    EXPECT_FALSE(e.IsDetected());
    EXPECT_FALSE(PZOGLExtensions::IsPBufferSupported(&e));
    EXPECT_EQ(e.GetEntryPoints().wglCreatePbufferARB, nullptr);
}

TEST_F(Detection, ForwardingCallsOnlyLoadedEntryPoints)
{
    PZOGLExtensions e;
    EXPECT_EQ(e.glCreateProgram(), 0u);   // nothing loaded: zero, no call
    e.glUseProgram(7);                    // void: nothing happens
    EXPECT_EQ(e.glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY), nullptr);

    g_version = "2.0";
    e.Detect(kFake);
    EXPECT_EQ(e.glCreateProgram(), 42u);
    e.Reset();
    EXPECT_FALSE(e.IsDetected());
    EXPECT_EQ(e.glCreateProgram(), 0u);

    const PZOGLExtensions* none = nullptr;
    EXPECT_FALSE(PZOGLExtensions::IsVersion20Supported(none));
    EXPECT_FALSE(PZOGLExtensions::IsPixelFormatSupported(none));
}

}  // namespace
