#include "API/drawing/PZOPolygonFont.h"

#include "API/core/PZOError.h"
#include "API/core/PZOMatrix.h"
#include "API/drawing/PZOGlyphTable.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

namespace {

constexpr int kNewline = '\n';
constexpr int kSpace = ' ';
constexpr float kNoLimit = 1e30f;

// Calls fn with each code point of the text.
template <typename Fn>
void ForEachCodePoint(const PZString& text, Fn fn)
{
    const char* bytes = ~text;
    const size_t length = size_t(text.GetLength());
    for (size_t i = 0; i < length;)
        if (!fn(int(PZDecodeUTF8(bytes, length, i))))
            return;
}

}  // namespace

PZPolygonFont::PZPolygonFont()
{
    SetClassName("PZPolygonFont");
    Clear();
}

PZPolygonFont::~PZPolygonFont() { Clear(); }

void PZPolygonFont::Clear()
{
    delete[] m_glyphs;
    m_glyphs = nullptr;
    m_glyphCount = 0;
    m_firstCode = -1;
    m_unitScale = 1.0f;
    m_ascent = m_descent = m_spaceWidth = m_letterSpacing = 0.0f;
    m_built = false;
}

bool PZPolygonFont::Build()
{
    Clear();
    int first = 0, last = -1;
    PZGlyphTable::GetRange(first, last);
    const int count = last - first + 1;
    m_glyphs = new (std::nothrow) PZPolygonGlyph[size_t(count)];
    if (!m_glyphs)
    {
        PZAllocError("PZOArray::SetSize()", __FILE_NAME__, __LINE__);
        Clear();
        return false;
    }
    m_glyphCount = count;
    for (int code = first; code <= last; ++code)
    {
        PZPolygonGlyph& glyph = m_glyphs[code - first];
        float x[2], y[2], z[2];
        if (!PZGlyphTable::GetGlyph(code, glyph.triangleCount, glyph.vertices, x, y, z))
            continue;
        glyph.code = code;
        glyph.box = PZBoundingBox(x[0], y[0], z[0], x[1], y[1], z[1]);
    }
    m_firstCode = first;

    // One unit of size spans from the descender of "g" to the top of "M".
    PZBoundingBox span = GetGlyph('g')->box;
    span.Include(GetGlyph('M')->box);
    const float height = span.max.y - span.min.y;
    m_unitScale = height != 0.0f ? 1.0f / height : 1.0f;
    m_ascent = std::fabs(GetGlyph('M')->box.max.y);
    m_descent = std::fabs(GetGlyph('g')->box.min.y);
    m_spaceWidth = 0.2f / m_unitScale;
    m_letterSpacing = 0.05f / m_unitScale;
    m_built = true;
    return true;
}

const PZPolygonGlyph* PZPolygonFont::GetGlyph(int code) const
{
    if (!m_glyphs || code < m_firstCode || code - m_firstCode >= m_glyphCount)
        return nullptr;
    const PZPolygonGlyph& glyph = m_glyphs[code - m_firstCode];
    return glyph.vertices ? &glyph : nullptr;
}

float PZPolygonFont::GetTextWidth(const PZString& text, float size) const
{
    float sum = 0.0f;
    int characters = 0;
    ForEachCodePoint(text, [&](int code) {
        ++characters;
        if (code == kSpace)
            sum += m_spaceWidth;
        else if (const PZPolygonGlyph* glyph = GetGlyph(code))
            sum += glyph->box.max.x;
        return true;
    });
    if (characters == 0)
        return 0.0f;
    return size * (sum + float(characters - 1) * m_letterSpacing) * m_unitScale;
}

float PZPolygonFont::GetLineHeight(float size) const { return (m_ascent + m_descent) * size * m_unitScale; }

PZVector PZPolygonFont::GetTextExtent(const PZString& text, float size) const
{
    return PZVector(GetTextWidth(text, size), GetLineHeight(size), 0.0f);
}

void PZPolygonFont::Draw(PZDrawContext* context, const PZString& text, float size, float maxWidth)
{
    const float k = size * m_unitScale;
    if (!context || !m_built || !(k > 0.0f) || text.GetLength() < 1)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    // The scale below must not shade the glyphs darker or lighter: normals are renormalised.
    // The switch goes through the draw context so its cache stays true; a switch the cache did
    // not know is left off afterwards, the state OpenGL starts in.
    const bool normalizing = context->IsNormalizeEnabled();
    context->EnableNormalize(true);
    seam->Normal3f(0.0f, 0.0f, 1.0f);
    seam->PushMatrix();
    seam->Scalef(k, k, k);

    const float limit = maxWidth > 0.0f ? maxWidth / k : kNoLimit;
    float penX = 0.0f;
    float penY = 0.0f;
    ForEachCodePoint(text, [&](int code) {
        if (code == kNewline)
        {
            penX = 0.0f;
            penY -= m_ascent + m_descent;
            return true;
        }
        if (code == kSpace)
        {
            penX += m_letterSpacing + m_spaceWidth;
            return true;
        }
        const PZPolygonGlyph* glyph = GetGlyph(code);
        if (!glyph)
            return true;
        if (penX + glyph->box.max.x > limit)
            return false;
        seam->Begin(GL_TRIANGLES);
        const float* v = glyph->vertices;
        for (int i = 0; i < glyph->triangleCount * 3; ++i, v += 3)
            seam->Vertex3f(v[0] + penX, v[1] + penY, v[2]);
        seam->End();
        penX += glyph->box.max.x + m_letterSpacing;
        return true;
    });

    seam->PopMatrix();
    context->EnableNormalize(normalizing);
}

void PZPolygonFont::DrawAt(PZDrawContext* context, const PZVector& position, const PZString& text, float size,
                           float maxWidth)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    seam->Translatef(position.x, position.y, position.z);
    Draw(context, text, size, maxWidth);
    seam->PopMatrix();
}

void PZPolygonFont::DrawOriented(PZDrawContext* context, const PZVector& position, const PZVector& direction,
                                 const PZVector& up, const PZString& text, float size, float maxWidth)
{
    PZVector along = direction;
    PZVector upward = up;
    along.Normalize();
    upward.Normalize();
    // Carries the font's axes x, y, z onto direction, up and their cross product.
    PZMatrix4 frame;
    frame.SetFrameToFrame(PZVector(1, 0, 0), PZVector(0, 1, 0), along, upward);
    frame.m[3] = frame.m[7] = frame.m[11] = 0.0f;
    frame.m[12] = position.x, frame.m[13] = position.y, frame.m[14] = position.z;
    frame.m[15] = 1.0f;
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    seam->MultMatrixf(frame.m);
    Draw(context, text, size, maxWidth);
    seam->PopMatrix();
}
