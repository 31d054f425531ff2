// Polygon font: text as flat filled triangles in 3D space, so that a caption can lie on a
// surface and turn, scale and light with it.
//
// The glyphs come from the built-in glyph table (codes 33..126); space and newline move the
// pen, every other character draws nothing and takes no room. A text of size s is s world
// units high from the descender of "g" to the top of "M". Drawing issues immediate-mode
// triangles straight from the static table through the drawing seam, in the x-y plane with the
// normal (0, 0, 1); normalising of normals is switched through the draw context's cache.
// Cost: Build makes 94 small records once; drawing is linear in the triangles of the text.
#pragma once

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

class PZDrawContext;

// One glyph of a built font: its code, its triangles (pointing into the glyph table) and
// their bounding box.
struct PZPolygonGlyph
{
    int code = 0;
    int triangleCount = 0;
    const float* vertices = nullptr;
    PZBoundingBox box;
};

class PZPolygonFont : public PZObject
{
public:
    PZPolygonFont();
    ~PZPolygonFont() override;
    PZPolygonFont(const PZPolygonFont&) = delete;
    PZPolygonFont& operator=(const PZPolygonFont&) = delete;

    // Fills the glyphs and metrics from the table; false (font cleared) when the glyph array
    // cannot be allocated.
    bool Build();
    // Frees the glyphs; first code -1, unit scale 1, metrics 0, not built.
    void Clear();
    bool IsBuilt() const { return m_built; }

    // The glyph of a code; null below the first code or beyond the glyphs.
    const PZPolygonGlyph* GetGlyph(int code) const;
    int GetFirstCode() const { return m_firstCode; }
    float GetUnitScale() const { return m_unitScale; }
    float GetAscent() const { return m_ascent; }
    float GetDescent() const { return m_descent; }
    float GetSpaceWidth() const { return m_spaceWidth; }
    float GetLetterSpacing() const { return m_letterSpacing; }

    // World units for a text of the size; newlines are not treated specially.
    float GetTextWidth(const PZString& text, float size) const;
    float GetLineHeight(float size) const;
    // (width, line height, 0).
    PZVector GetTextExtent(const PZString& text, float size) const;

    // Draws at the current origin in the x-y plane; drawing stops before the first glyph that
    // would reach beyond maxWidth (world units; 0 or less: no limit). Nothing for a size whose
    // scale is not above 0, an empty text or a null draw context.
    void Draw(PZDrawContext* context, const PZString& text, float size, float maxWidth);
    // Draws with the origin moved to the position.
    void DrawAt(PZDrawContext* context, const PZVector& position, const PZString& text, float size, float maxWidth);
    // Draws with the font's x axis along direction and its y axis along up, at the position.
    void DrawOriented(PZDrawContext* context, const PZVector& position, const PZVector& direction,
                      const PZVector& up, const PZString& text, float size, float maxWidth);

private:
    bool m_built = false;
    PZPolygonGlyph* m_glyphs = nullptr;
    int m_glyphCount = 0;
    int m_firstCode = -1;
    float m_unitScale = 1.0f;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_spaceWidth = 0.0f;
    float m_letterSpacing = 0.0f;
};
