// Shared by the plot and point-marker drawing tests: a recorder installed as the drawing seam
// for a scope, an off-screen context with a draw context (its fonts measure and draw), and a
// reader that turns the recorded glyph calls back into the texts drawn.
#pragma once

#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace plot_test {

// One text drawn: the font it came from, where its raster position went, and the characters.
struct DrawnText
{
    int font = -1;
    float x = 0, y = 0;
    std::string text;
};

// An off-screen context of kSize x kSize pixels, made current, with a draw context on it.
class DrawContextTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 400;

    void SetUp() override
    {
        m_context = new PZRenderContextWin;
        if (!m_context->CreatePBuffer(nullptr, nullptr, kSize, kSize))
        {
            delete m_context;
            m_context = nullptr;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        m_dc.SetRenderContext(m_context);   // the draw context owns it from here
        ASSERT_TRUE(m_dc.MakeCurrent());
        const float rect[4] = {0, 0, float(kSize), float(kSize)};
        m_dc.SetViewport(0, 0, kSize, kSize);
        m_dc.SetProjection(-1, 1, false, rect);
        m_dc.ApplyDefaultState();
        // Every printable ASCII glyph of the ten fonts is made now, on OpenGL: a recorder
        // installed later would hand out list numbers of its own, which would not be unique.
        for (int f = 0; f < PZDrawContext::kNumFonts; ++f)
        {
            PZBitmapFont* font = m_dc.GetFont(f);
            font->GetTextWidth("x");   // builds the font
            for (char c = 32; c < 127; ++c)
                font->GetGlyph(char32_t(c));
        }
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // The texts of the recorded glyph calls of the fonts given, one per raster position.
    std::vector<DrawnText> Texts(const ScopedRecorder& record, std::vector<int> fonts)
    {
        std::map<int, std::pair<int, char>> lists;
        for (int f : fonts)
            for (char c = 32; c < 127; ++c)
            {
                const int list = m_dc.GetFont(f)->GetGlyph(char32_t(c)).displayList;
                if (list > 0)
                    lists[list] = {f, c};
            }
        std::vector<DrawnText> texts;
        for (const auto& call : record.Calls())
        {
            if (call.type == PZRecordingDrawSeam::RASTER_POS)
                texts.push_back(DrawnText{-1, call.f[0], call.f[1], ""});
            else if (call.type == PZRecordingDrawSeam::CALL_LIST && !texts.empty())
            {
                const auto it = lists.find(call.args[0]);
                if (it == lists.end())
                    continue;
                texts.back().font = it->second.first;
                texts.back().text += it->second.second;
            }
        }
        std::vector<DrawnText> shown;
        for (const DrawnText& t : texts)
            if (!t.text.empty())
                shown.push_back(t);
        return shown;
    }

    PZRenderContextWin* m_context = nullptr;
    PZDrawContext m_dc;
};

}  // namespace plot_test
