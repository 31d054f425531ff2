// Bitmap fonts: 2D text drawn into an OpenGL view as raster bitmaps.
//
// A font is a face name, a point size and style bits; it stands on a system font (FreeType
// face at 96 DPI) and makes one glBitmap display list per character the first time the
// character is measured or drawn, while the font's render context is current. Glyphs are
// rendered monochrome; underline is drawn into each glyph's bitmap; the vertical style turns
// every bitmap 90 degrees counter-clockwise so that text reads upwards. Text is UTF-8: any code
// point may be used, a malformed sequence draws U+FFFD. Positions are in the current 2D
// projection (normally window pixels), sizes in pixels.
// All OpenGL calls go through the drawing seam. Nothing is built or drawn unless the render
// context is current on the calling thread.
// Cost: one display list and one small record per distinct character used; records live in
// pages of 128 code points, made only for the pages touched. Measuring is linear in the text.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class PZRenderContext;
class PZSystemFont;

// Style bits of a bitmap font.
constexpr int PZ_BITMAPFONT_BOLD = 0x10000000;
constexpr int PZ_BITMAPFONT_ITALIC = 0x20000000;
constexpr int PZ_BITMAPFONT_UNDERLINE = 0x40000000;
constexpr int PZ_BITMAPFONT_VERTICAL = 0x01000000;

// One character of the glyph cache: width and height in pixels (horizontal font: advance and
// cell height; vertical font: black-box width across and advance along the text) and its
// display list (-1 not made yet, -2 the font has no glyph for it).
struct PZGlyphRecord
{
    uint16_t width = 0;
    uint16_t height = 0;
    int displayList = -1;
};

class PZBitmapFont : public PZObject
{
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 240;
    static constexpr int kPageSize = 128;

    PZBitmapFont();
    // A font of the face at the size (points) and style bits; the size must lie in 1..240.
    PZBitmapFont(int pointSize, int style, const PZString& faceName = "Arial");
    ~PZBitmapFont() override;
    PZBitmapFont(const PZBitmapFont&) = delete;
    PZBitmapFont& operator=(const PZBitmapFont&) = delete;

    // --- setup ---
    // Releases the previous context (as ReleaseRenderContext), stores the new one, marks the
    // font for rebuild; returns the previous context.
    PZRenderContext* SetRenderContext(PZRenderContext* context);
    PZRenderContext* GetRenderContext() const { return m_renderContext; }
    // Frees the system font and, with the font's context made current for the moment, the
    // glyphs and their display lists; the previously current context (or none) is current
    // again afterwards. The font then has no context and needs a rebuild.
    void ReleaseRenderContext();
    // False and no change outside 1..240; a different size marks the font for rebuild.
    bool SetSize(int points);
    int GetSize() const { return m_pointSize; }
    // A different value marks the font for rebuild.
    void SetStyle(int flags);
    int GetStyle() const { return m_style; }
    // At most 31 characters are kept; a different name marks the font for rebuild.
    void SetFaceName(const PZString& faceName);
    const PZString& GetFaceName() const { return m_faceName; }
    // Deletes the glyphs' display lists (in the font's context) and the glyph pages; they are
    // made again on use.
    void ReleaseGlyphs();
    bool IsVertical() const { return (m_style & PZ_BITMAPFONT_VERTICAL) != 0; }
    bool NeedsRebuild() const { return m_needsRebuild; }

    // --- measuring (0 when the font cannot be built) ---
    int GetTextWidth(const PZString& text);
    int GetTextHeight(const PZString& text);
    PZIntPair GetTextSize(const PZString& text);   // (width, height); (0, 0) when unbuilt
    int GetAscent();             // ascent minus internal leading
    int GetDescent();
    int GetInternalLeading();
    int GetMaxCharWidth();
    // The number of leading characters (code points) whose extents add up to at most
    // maxLength; with breakAtWords a text that does not fit whole is cut just after the last
    // space that fits (a space at the start does not count). The fitted bytes go to fitted.
    int FitText(const PZString& text, int maxLength, bool breakAtWords, PZString* fitted = nullptr);

    // --- drawing ---
    // Draws at the current raster position.
    void DrawString(const PZString& text);
    // Sets the 2D raster position, then draws.
    void DrawText(float x, float y, const PZString& text);
    // Draws the fitted text at (x, y); false (nothing drawn) when no character fits.
    bool DrawTextFitted(float x, float y, const PZString& text, int maxLength, bool breakAtWords);
    // Places the text by the alignment codes (horizontal 1 left, 2 centre, 3 right; vertical
    // 1 top, 2 centre, 3 baseline, 4 bottom), cut to maxLength pixels (-1 none), with sizes
    // scaled by scale (sx, sy; null: 1, 1). keepInside moves a position that alignment pushed
    // below 0 to 1; autoContrast picks black or white from the pixel at the position. False
    // when nothing was drawn.
    bool DrawTextAligned(float x, float y, const PZString& text, int horizontalAlignment, int verticalAlignment,
                         int maxLength = -1, const PZFloatPair* scale = nullptr, bool keepInside = false,
                         bool autoContrast = false);

    // --- glyph cache (for inspection) ---
    // The record of a code point, making its glyph when needed (and possible).
    PZGlyphRecord GetGlyph(char32_t code);
    // The number of glyph pages the cache holds (including empty slots); 0 without a cache.
    int GetPageCount() const;
    bool HasPage(int page) const;

private:
    struct Page;
    struct Bitmap;

    bool IsContextCurrent() const;
    bool EnsureBuilt();
    bool Rebuild();
    void DeleteDisplayLists();
    void DeleteGlyphCache();
    void DeleteSystemFont();
    PZGlyphRecord Lookup(char32_t code) const;
    void Store(char32_t code, const PZGlyphRecord& record);
    bool MakeGlyph(char32_t code);
    bool RenderGlyph(char32_t code, Bitmap& bitmap, int& advance);
    int CompileList(const Bitmap& bitmap, float xOrigin, float yOrigin, float xMove, float yMove);
    int Extent(char32_t code);   // width (horizontal) or height (vertical) of one character
    int SumOfExtents(const PZString& text);

    PZString m_faceName;
    int m_pointSize = 8;
    int m_style = 0;
    int m_ascent = 0;            // ascent minus internal leading
    int m_descent = 0;
    int m_internalLeading = 0;
    int m_maxCharWidth = 0;
    int m_underlineTop = 0;      // underline rows relative to the baseline (y up), pixels
    int m_underlineThickness = 0;
    PZRenderContext* m_renderContext = nullptr;
    bool m_needsRebuild = true;
    std::unique_ptr<std::vector<std::unique_ptr<Page>>> m_glyphCache;
    PZSystemFont* m_systemFont = nullptr;
};
