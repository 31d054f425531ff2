#include "drawing/PZOBitmapFont.h"

PZBitmapFont::PZBitmapFont() : m_faceName("Arial") { SetClassName("PZBitmapFont"); }

PZBitmapFont::~PZBitmapFont() { ReleaseRenderContext(); }

PZRenderContext* PZBitmapFont::SetRenderContext(PZRenderContext* context)
{
    PZRenderContext* previous = m_renderContext;
    ReleaseRenderContext();
    m_renderContext = context;
    m_needsRebuild = true;
    return previous;
}

void PZBitmapFont::ReleaseRenderContext()
{
    m_renderContext = nullptr;
    m_needsRebuild = true;
}

bool PZBitmapFont::SetSize(int points)
{
    if (points < 1 || points > 100)
        return false;
    if (points != m_pointSize)
        m_needsRebuild = true;
    m_pointSize = points;
    return true;
}

void PZBitmapFont::SetStyle(int flags)
{
    if (flags != m_style)
        m_needsRebuild = true;
    m_style = flags;
}

// No glyphs can be built yet: nothing measures and nothing is drawn.
int PZBitmapFont::GetTextWidth(const char*) { return 0; }
int PZBitmapFont::GetTextHeight(const char*) { return 0; }
int PZBitmapFont::GetAscent() { return 0; }
bool PZBitmapFont::DrawString(const char*) { return false; }
bool PZBitmapFont::DrawText(float, float, const char*) { return false; }
