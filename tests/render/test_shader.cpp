// Shader sources and programs on the software rasteriser.
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* kColourShader =
    "uniform vec4 colour;\n"
    "void main() { gl_FragColor = colour; }\n";

class Shaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_context.CreatePBuffer(nullptr, nullptr, 8, 8) || !m_context.MakeCurrent())
            GTEST_SKIP() << "no off-screen OpenGL context";
    }
    void TearDown() override { PZSetShaderErrorQuery(nullptr); }

    PZRenderContextWin m_context;
};

TEST_F(Shaders, FragmentOnlyProgramDrawsWithItsUniform)
{
    PZShaderProgram program(10001, "fringe");
    auto* source = new PZShaderSource(PZShaderSource::FRAGMENT, "colour", kColourShader);
    ASSERT_TRUE(program.SetFragmentShaderSource(source));
    EXPECT_EQ(source->GetRefCount(), 1);
    ASSERT_TRUE(program.Assemble(&m_context)) << ~program.GetErrorMessage();
    EXPECT_TRUE(program.IsAssembled());
    ASSERT_TRUE(program.BeginUse(&m_context));
    EXPECT_TRUE(program.IsInUse(&m_context));
    ASSERT_TRUE(program.SetUniform("colour", 0.0f, 1.0f, 0.0f, 1.0f));

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glRectf(-1, -1, 1, 1);
    unsigned char pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);

    // Assembling in use fails and leaves it in use and assembled.
    EXPECT_FALSE(program.Assemble(&m_context));
    EXPECT_STREQ(~program.GetErrorMessage(), "Cannot assemble program 'fringe', program is currently in use");
    EXPECT_TRUE(program.IsInUse(&m_context));
    EXPECT_TRUE(program.IsAssembled());

    // The linker drops a uniform the shader does not use.
    EXPECT_EQ(program.GetUniformLocation("unused"), -1);
    EXPECT_STREQ(~program.GetErrorMessage(), "Could not get location for uniform 'unused' in program 'fringe'");

    ASSERT_TRUE(program.EndUse(&m_context));
    EXPECT_FALSE(program.SetUniform("colour", 1.0f));
    EXPECT_STREQ(~program.GetErrorMessage(), "RenderContext is NULL.");
    EXPECT_TRUE(program.Disband(&m_context));
    EXPECT_FALSE(program.IsAssembled());
}

TEST_F(Shaders, CompileAndLinkFailuresAreReportedAndLeaveNoHandles)
{
    PZShaderProgram program(1, "broken");
    program.SetVertexShaderSource(PZShaderSource(PZShaderSource::VERTEX, "blank", " \n\t"));
    EXPECT_FALSE(program.Assemble(&m_context));
    EXPECT_STREQ(~program.GetErrorMessage(),
                 "Error compiling vertex shader for program 'broken'\n"
                 "Cannot compile vertex shader, no source code has been set.");
    EXPECT_EQ(program.GetProgramHandle(), 0u);

    program.SetVertexShaderSource(static_cast<PZShaderSource*>(nullptr));
    program.SetFragmentShaderSource(PZShaderSource(PZShaderSource::FRAGMENT, "typo", "void main() { oops; }"));
    EXPECT_FALSE(program.Assemble(&m_context));
    const std::string message = ~program.GetErrorMessage();
    EXPECT_EQ(message.rfind("Error compiling fragment shader for program 'broken'\n"
                            "Error compiling fragment shader: 'typo'\n  ",
                            0),
              0u)
        << message;
    EXPECT_FALSE(program.IsAssembled());

    // A source of the wrong type is refused.
    PZShaderSource fragment(PZShaderSource::FRAGMENT, "f", kColourShader);
    EXPECT_FALSE(program.SetVertexShaderSource(&fragment));
    EXPECT_STREQ(~program.GetErrorMessage(), "Trying to set vertex shader source form fragment shader source object");
}

unsigned int g_pending[] = {GL_INVALID_ENUM, GL_INVALID_VALUE, 0};
int g_next = 0;
unsigned int TwoPendingErrors() { return g_pending[g_next < 2 ? g_next++ : 2]; }

TEST_F(Shaders, PendingErrorsAreDrainedIntoOneMessage)
{
    PZShaderProgram program(2, "p");
    program.SetFragmentShaderSource(PZShaderSource(PZShaderSource::FRAGMENT, "f", kColourShader));
    ASSERT_TRUE(program.Assemble(&m_context));
    g_next = 0;
    PZSetShaderErrorQuery(&TwoPendingErrors);
    EXPECT_FALSE(program.BeginUse(&m_context));
    EXPECT_FALSE(program.IsInUse(&m_context));
    EXPECT_STREQ(~program.GetErrorMessage(), "OpenGL errors (2):\ninvalid enumerant\ninvalid value");
    PZSetShaderErrorQuery(nullptr);
    EXPECT_TRUE(program.Disband(&m_context));
}

TEST_F(Shaders, UnusableContextsAreNamed)
{
    PZString message;
    EXPECT_EQ(PZShaderGetExtensions(nullptr, &message), nullptr);
    EXPECT_STREQ(~message, "RenderContext is NULL.");
    m_context.ReleaseCurrent();
    EXPECT_EQ(PZShaderGetExtensions(&m_context, &message), nullptr);
    EXPECT_STREQ(~message, "RenderContext is not current.");
    EXPECT_TRUE(PZIsGLSLSupported(&m_context));
    // The draw-context form asks the draw context's render context.
    PZDrawContext draw;
    EXPECT_FALSE(PZIsGLSLSupported(&draw));
    EXPECT_FALSE(PZIsGLSLSupported(static_cast<const PZDrawContext*>(nullptr)));
    draw.SetRenderContext(&m_context);
    EXPECT_TRUE(PZIsGLSLSupported(&draw));
    draw.SetRenderContext(nullptr);

    // Disbanding what was never assembled needs no context at all.
    PZShaderProgram never(3, "never");
    EXPECT_TRUE(never.Disband(nullptr));

    PZShaderProgramINPArray list;
    list.Add(new PZShaderProgram(10001, "a"));
    list.Add(new PZShaderProgram(10002, "b"));
    EXPECT_STREQ(~list.FindByID(10002)->GetName(), "b");
    EXPECT_EQ(list.IndexOfID(10002), 1);
    EXPECT_TRUE(list.RemoveByID(10001));
    EXPECT_EQ(list.IndexOfID(10002), 0);
    EXPECT_TRUE(list.DisbandAll(&m_context));
}

TEST(ShaderSource, DefinesAndFiles)
{
    PZShaderSource source(PZShaderSource::VERTEX, "");
    source.AddDefine("LIGHTING");
    EXPECT_TRUE(source.IsDefined("LIGHTING"));
    EXPECT_FALSE(source.IsDefined("lighting"));
    source.ClearDefines();
    EXPECT_FALSE(source.IsDefined("LIGHTING"));

    char path[] = "/tmp/shaderXXXXXX.glsl.vert";
    const int fd = mkstemps(path, 10);
    ASSERT_GE(fd, 0);
    const std::string text = "void main()\n{\n}";
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    ASSERT_TRUE(source.LoadFromFile(path));
    EXPECT_STREQ(~source.GetSource(), text.c_str());
    const std::string fileName = std::string(path).substr(5);
    EXPECT_STREQ(~source.GetName(), fileName.c_str());

    PZString code;
    ASSERT_TRUE(PZShaderFileToCString(path, code));
    std::string constant = fileName;
    for (char& c : constant)
        c = c == '.' ? '_' : c;
    EXPECT_EQ(std::string(~code),
              "static const char* sg_sz" + constant + " = \n\"void main()\\n\"\n\"{\\n\"\n\"}\\n\";");

    // Blank and oversized files are refused and change nothing.
    for (const std::string& refused : {std::string("  \n"), std::string(PZShaderSource::kMaxFileSize + 1, 'x')})
    {
        FILE* file = std::fopen(path, "w");
        std::fputs(refused.c_str(), file);
        std::fclose(file);
        EXPECT_FALSE(source.LoadFromFile(path));
        EXPECT_STREQ(~source.GetSource(), text.c_str());
    }
    std::remove(path);
}

}  // namespace
