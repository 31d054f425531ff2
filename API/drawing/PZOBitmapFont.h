// Bitmap fonts: 2D text drawn as raster bitmaps at the current raster position.
//
// This form holds the font's settings (face, point size, style bits) and its render context;
// glyphs are not built yet, so every measurement answers 0 and every drawing false, as for a
// font that cannot be built. Cost: a few bytes per font; nothing is made on OpenGL.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"

class PZRenderContext;

class PZBitmapFont : public PZObject
{
public:
    PZBitmapFont();
    ~PZBitmapFont() override;
    PZBitmapFont(const PZBitmapFont&) = delete;
    PZBitmapFont& operator=(const PZBitmapFont&) = delete;

    // Releases the previous context, stores the new one, marks the font for rebuild; answers the
    // previous context.
    PZRenderContext* SetRenderContext(PZRenderContext* context);
    // Forgets the render context and marks the font for rebuild.
    void ReleaseRenderContext();
    // False and no change outside 1..100; a different size marks the font for rebuild.
    bool SetSize(int points);
    // Style bits 0x10000000 bold, 0x20000000 italic, 0x40000000 underline, 0x01000000 vertical.
    void SetStyle(int flags);
    bool IsVertical() const { return (m_style & 0x01000000) != 0; }

    int GetTextWidth(const char* text);
    int GetTextHeight(const char* text);
    int GetAscent();
    bool DrawString(const char* text);
    bool DrawText(float x, float y, const char* text);

private:
    PZString m_faceName;
    int m_pointSize = 8;
    int m_style = 0;
    PZRenderContext* m_renderContext = nullptr;
    bool m_needsRebuild = true;
};
