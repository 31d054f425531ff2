// Shared by the drawing tests that need a real off-screen OpenGL context: a draw context on a
// pbuffer with a pixel 2D projection, a recorder that can be swapped in for the drawing seam,
// and the texts that bitmap fonts drew, read back from the recorded calls.
#pragma once

#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace drawing_support {

// One text a font drew: where its raster position was set, and its characters.
struct DrawnText
{
    float x = 0, y = 0;
    std::string text;
};

// The texts drawn with `font` in the recorded calls (each raster position starts one). Call it
// while the same recorder is installed, after the drawing.
inline std::vector<DrawnText> TextsDrawn(PZRecordingDrawSeam& recorder, PZBitmapFont* font)
{
    const std::vector<PZRecordingDrawSeam::Call> calls = recorder.GetCalls();
    std::map<int, char> characters;
    for (char c = 32; c < 127; ++c)
    {
        const PZGlyphRecord record = font->GetGlyph(char32_t(c));
        if (record.displayList > 0)
            characters[record.displayList] = c;
    }
    std::vector<DrawnText> texts;
    for (const auto& call : calls)
    {
        if (call.type == PZRecordingDrawSeam::RASTER_POS)
            texts.push_back(DrawnText{call.f[0], call.f[1], ""});
        else if (call.type == PZRecordingDrawSeam::CALL_LIST && !texts.empty() && characters.count(call.args[0]))
            texts.back().text += characters[call.args[0]];
    }
    return texts;
}

inline std::vector<std::string> Strings(const std::vector<DrawnText>& texts)
{
    std::vector<std::string> strings;
    for (const auto& t : texts)
        strings.push_back(t.text);
    return strings;
}

// A draw context on a width x height pbuffer, current, with the default state, a black picture
// and the window-pixel projection; skips the test without an off-screen context.
class OffscreenDrawing : public ::testing::Test
{
protected:
    OffscreenDrawing(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        m_gl = std::make_unique<PZRenderContextWin>();
        if (!m_gl->CreatePBuffer(nullptr, nullptr, m_width, m_height))
            GTEST_SKIP() << "no off-screen OpenGL context on this machine";
        m_gl->SetAutoDelete(false);
        m_draw = std::make_unique<PZDrawContext>();
        m_draw->SetRenderContext(m_gl.get());
        ASSERT_TRUE(m_draw->MakeCurrent());
        m_draw->ApplyDefaultState();
        ASSERT_TRUE(m_draw->SetViewport(0, 0, m_width, m_height, 1));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        m_draw.reset();
        PZReleaseCurrentRenderContext();
    }
    // Window pixels with the origin at the lower left.
    void PixelProjection()
    {
        const float rect[4] = {0.0f, 0.0f, float(m_width), float(m_height)};
        ASSERT_TRUE(m_draw->SetProjection(-1.0f, 1.0f, false, rect, 1));
    }

    int m_width, m_height;
    std::unique_ptr<PZRenderContextWin> m_gl;
    std::unique_ptr<PZDrawContext> m_draw;
};

}  // namespace drawing_support
