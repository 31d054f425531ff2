#include "API/render/PZOBitmapFont.h"

#include "API/core/PZOError.h"
#include "API/files/PZOSystemUtils.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

constexpr int kMaxFaceName = 31;
constexpr int kDpi = 96;                        // the screen resolution fonts are made for
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kSystemFontFlags = PZ_BITMAPFONT_BOLD | PZ_BITMAPFONT_ITALIC | PZ_BITMAPFONT_UNDERLINE;

// Calls fn for each code point of the text, with the byte offset just past it.
template <typename Fn>
void ForEachCodePoint(const PZString& text, Fn fn)
{
    const char* bytes = ~text;
    const size_t length = size_t(text.GetLength());
    for (size_t i = 0; i < length;)
    {
        const char32_t code = PZDecodeUTF8(bytes, length, i);
        if (!fn(code, i))
            return;
    }
}

// 26.6 fixed point to whole pixels, rounded up (metrics) or to nearest (positions).
int CeilPixels(long value) { return int((value + 63) >> 6); }
int RoundPixels(long value) { return int((value + 32) >> 6); }

}  // namespace

struct PZBitmapFont::Page
{
    std::array<PZGlyphRecord, kPageSize> records;
};

// A one-bit picture placed relative to the pen (y up): rows bottom first, each row padded to
// 4 bytes, most significant bit leftmost, as glBitmap reads it with the unpack alignment 4.
struct PZBitmapFont::Bitmap
{
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;

    int Stride() const { return ((width + 31) / 32) * 4; }
    void Resize(int l, int b, int w, int h)
    {
        left = l, bottom = b, width = std::max(w, 0), height = std::max(h, 0);
        bits.assign(size_t(Stride()) * size_t(height), 0);
    }
    void Set(int column, int row)
    {
        if (column >= 0 && column < width && row >= 0 && row < height)
            bits[size_t(row) * Stride() + size_t(column / 8)] |= uint8_t(0x80 >> (column % 8));
    }
    bool Get(int column, int row) const
    {
        return (bits[size_t(row) * Stride() + size_t(column / 8)] & (0x80 >> (column % 8))) != 0;
    }
    // The same picture turned 90 degrees counter-clockwise about the pen.
    Bitmap Turned() const
    {
        Bitmap turned;
        turned.Resize(-(bottom + height), left, height, width);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (Get(column, row))
                    turned.Set(height - 1 - row, column);
        return turned;
    }
};

PZBitmapFont::PZBitmapFont() : m_faceName("Arial") { SetClassName("PZBitmapFont"); }

PZBitmapFont::PZBitmapFont(int pointSize, int style, const PZString& faceName) : PZBitmapFont()
{
    SetSize(pointSize);
    m_style = style;
    SetFaceName(faceName);
}

PZBitmapFont::~PZBitmapFont() { ReleaseRenderContext(); }

// ---- setup ----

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
    DeleteSystemFont();
    {
        PZScopedCurrentContext current(m_renderContext);
        DeleteGlyphCache();
    }
    m_renderContext = nullptr;
    m_needsRebuild = true;
}

bool PZBitmapFont::SetSize(int points)
{
    if (points < kMinSize || points > kMaxSize)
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

void PZBitmapFont::SetFaceName(const PZString& faceName)
{
    const PZString name = faceName.Left(kMaxFaceName);
    if (name.Compare(m_faceName) != 0)
        m_needsRebuild = true;
    m_faceName = name;
}

void PZBitmapFont::ReleaseGlyphs()
{
    if (!m_glyphCache)
        return;
    PZScopedCurrentContext current(m_renderContext);
    DeleteDisplayLists();
    // The system font stays: only the glyphs are made again.
    m_glyphCache->clear();
}

// ---- building ----

bool PZBitmapFont::IsContextCurrent() const { return m_renderContext && m_renderContext->IsCurrent(); }

bool PZBitmapFont::EnsureBuilt()
{
    if (!m_needsRebuild && m_glyphCache)
        return true;
    return Rebuild();
}

void PZBitmapFont::DeleteSystemFont()
{
    PZDeleteFont(m_systemFont);
    m_systemFont = nullptr;
}

// Deletes the glyphs' display lists when the font's context is current; elsewhere they cannot
// be reached, and they die with their context.
void PZBitmapFont::DeleteDisplayLists()
{
    if (!m_glyphCache || !IsContextCurrent())
        return;
    for (const auto& page : *m_glyphCache)
        if (page)
            for (const PZGlyphRecord& record : page->records)
                if (record.displayList > 0)
                    PZGetDrawSeam()->DeleteLists(unsigned(record.displayList), 1);
}

void PZBitmapFont::DeleteGlyphCache()
{
    DeleteDisplayLists();
    m_glyphCache.reset();
}

bool PZBitmapFont::Rebuild()
{
    if (!IsContextCurrent())
        return false;
    DeleteGlyphCache();
    DeleteSystemFont();
    m_systemFont = PZCreateFont(kDpi, m_faceName, m_pointSize * 10, 0, unsigned(m_style & kSystemFontFlags));
    if (!m_systemFont || !m_systemFont->GetFace() || !m_systemFont->GetFace()->size)
    {
        DeleteSystemFont();
        return false;
    }
    // Windows-style text metrics of the face at this size: the cell (ascent + descent) holds
    // the em square and the internal leading above it.
    const FT_Face face = m_systemFont->GetFace();
    const FT_Size_Metrics& metrics = face->size->metrics;
    const int cellAscent = CeilPixels(metrics.ascender);
    const int cellDescent = CeilPixels(-metrics.descender);
    m_internalLeading = std::max(0, cellAscent + cellDescent - m_systemFont->GetPixelSize());
    m_ascent = cellAscent - m_internalLeading;
    m_descent = cellDescent;
    m_maxCharWidth = CeilPixels(metrics.max_advance);
    const double position = FT_MulFix(face->underline_position, metrics.y_scale) / 64.0;
    const double thickness = FT_MulFix(face->underline_thickness, metrics.y_scale) / 64.0;
    m_underlineThickness = std::max(1, int(std::lround(thickness)));
    m_underlineTop = int(std::lround(position + thickness / 2));

    m_glyphCache.reset(new (std::nothrow) std::vector<std::unique_ptr<Page>>);
    if (!m_glyphCache)
    {
        PZ_ALLOC_ERROR();
        return false;
    }
    m_needsRebuild = false;
    return true;
}

// ---- glyph cache ----

PZGlyphRecord PZBitmapFont::Lookup(char32_t code) const
{
    const size_t page = code / kPageSize;
    if (!m_glyphCache || page >= m_glyphCache->size() || !(*m_glyphCache)[page])
        return PZGlyphRecord();
    return (*m_glyphCache)[page]->records[code % kPageSize];
}

void PZBitmapFont::Store(char32_t code, const PZGlyphRecord& record)
{
    const size_t page = code / kPageSize;
    if (page >= m_glyphCache->size())
        m_glyphCache->resize(page + 1);
    auto& slot = (*m_glyphCache)[page];
    if (!slot)
        slot = std::make_unique<Page>();
    slot->records[code % kPageSize] = record;
}

int PZBitmapFont::GetPageCount() const { return m_glyphCache ? int(m_glyphCache->size()) : 0; }

bool PZBitmapFont::HasPage(int page) const
{
    return m_glyphCache && page >= 0 && page < int(m_glyphCache->size()) && (*m_glyphCache)[size_t(page)];
}

PZGlyphRecord PZBitmapFont::GetGlyph(char32_t code)
{
    if (code > 0x10FFFF)
        code = kReplacement;
    PZGlyphRecord record = Lookup(code);
    while (record.displayList == -1)
    {
        if (!MakeGlyph(code))
            break;
        record = Lookup(code);
    }
    return record;
}

// The glyph's picture relative to the pen, with the underline drawn into it, and its advance.
// False when the face has no glyph for the code.
bool PZBitmapFont::RenderGlyph(char32_t code, Bitmap& bitmap, int& advance)
{
    const FT_Face face = m_systemFont->GetFace();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 && code != U' ')
        return false;
    // Monochrome: the text must look as crisp as the system's non-antialiased screen fonts.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& source = slot->bitmap;
    advance = RoundPixels(slot->advance.x);
    if (source.pixel_mode != FT_PIXEL_MODE_MONO && source.width > 0 && source.rows > 0)
        return false;
    int left = slot->bitmap_left;
    int bottom = slot->bitmap_top - int(source.rows);
    int right = left + int(source.width);
    int top = slot->bitmap_top;
    if (source.width == 0 || source.rows == 0)
        left = right = bottom = top = 0;
    const bool underline = (m_style & PZ_BITMAPFONT_UNDERLINE) != 0 && advance > 0;
    const int underlineBottom = m_underlineTop - m_underlineThickness;
    if (underline)
    {
        const bool empty = left == right;
        left = empty ? 0 : std::min(left, 0);
        right = empty ? advance : std::max(right, advance);
        bottom = empty ? underlineBottom : std::min(bottom, underlineBottom);
        top = empty ? m_underlineTop : std::max(top, m_underlineTop);
    }
    bitmap.Resize(left, bottom, right - left, top - bottom);
    for (unsigned row = 0; row < source.rows; ++row)
    {
        // A negative pitch stores the rows bottom first.
        const unsigned stored = source.pitch >= 0 ? row : source.rows - 1 - row;
        const unsigned char* line = source.buffer + std::ptrdiff_t(stored) * std::abs(source.pitch);
        const int y = slot->bitmap_top - 1 - int(row) - bitmap.bottom;   // source rows run top first
        for (unsigned column = 0; column < source.width; ++column)
            if (line[column / 8] & (0x80 >> (column % 8)))
                bitmap.Set(slot->bitmap_left + int(column) - bitmap.left, y);
    }
    if (underline)
        for (int y = underlineBottom; y < m_underlineTop; ++y)
            for (int x = 0; x < advance; ++x)
                bitmap.Set(x - bitmap.left, y - bitmap.bottom);
    return true;
}

int PZBitmapFont::CompileList(const Bitmap& bitmap, float xOrigin, float yOrigin, float xMove, float yMove)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    const unsigned int list = seam->GenLists(1);
    if (list == 0)
        return -2;
    seam->NewList(list, GL_COMPILE);
    if (bitmap.width > 0 && bitmap.height > 0 && !bitmap.bits.empty())
    {
        seam->Bitmap(bitmap.width, bitmap.height, xOrigin, yOrigin, xMove, yMove, bitmap.bits.data());
    }
    else
    {
        // A blank glyph still moves the raster position. Mesa refuses to compile a 0 x 0 bitmap
        // (GL_OUT_OF_MEMORY), so it becomes one clear pixel, which draws nothing.
        static const uint8_t kClearPixel[4] = {0, 0, 0, 0};
        seam->Bitmap(1, 1, xOrigin, yOrigin, xMove, yMove, kClearPixel);
    }
    seam->EndList();
    return int(list);
}

bool PZBitmapFont::MakeGlyph(char32_t code)
{
    if (!IsContextCurrent() || !m_glyphCache || !m_systemFont)
        return false;
    PZDrawSeam* seam = PZGetDrawSeam();
    const int alignment = seam->GetInteger(GL_UNPACK_ALIGNMENT);
    if (alignment != 4)
        seam->PixelStorei(GL_UNPACK_ALIGNMENT, 4);

    PZGlyphRecord record{0, 0, -2};
    Bitmap bitmap;
    int advance = 0;
    if (!IsVertical())
    {
        if (RenderGlyph(code, bitmap, advance))
        {
            record.width = uint16_t(std::clamp(advance, 0, 0xFFFF));
            record.height = uint16_t(std::clamp(m_ascent + m_internalLeading + m_descent, 0, 0xFFFF));
            record.displayList = CompileList(bitmap, float(-bitmap.left), float(-bitmap.bottom), float(advance), 0);
        }
    }
    else if (code == U' ')
    {
        // A turned space takes the room of a 'j' and shows nothing.
        if (RenderGlyph(U'j', bitmap, advance))
        {
            const Bitmap turned = bitmap.Turned();
            record.width = uint16_t(std::clamp(turned.width, 0, 0xFFFF));
            record.height = uint16_t(std::clamp(advance, 0, 0xFFFF));
            record.displayList = CompileList(Bitmap(), 0, 0, 0, float(advance));
        }
    }
    else if (RenderGlyph(code, bitmap, advance))
    {
        const Bitmap turned = bitmap.Turned();
        record.width = uint16_t(std::clamp(turned.width, 0, 0xFFFF));
        record.height = uint16_t(std::clamp(advance, 0, 0xFFFF));
        record.displayList = CompileList(turned, float(-1 - turned.left), 0, 0, float(advance));
    }
    Store(code, record);

    if (alignment != 4)
        seam->PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

// ---- measuring ----

int PZBitmapFont::Extent(char32_t code)
{
    const PZGlyphRecord record = GetGlyph(code);
    return IsVertical() ? record.height : record.width;
}

int PZBitmapFont::GetTextWidth(const PZString& text)
{
    if (text.IsNull() || !EnsureBuilt())
        return 0;
    return IsVertical() ? m_ascent + m_descent : SumOfExtents(text);
}

int PZBitmapFont::GetTextHeight(const PZString& text)
{
    if (text.IsNull() || !EnsureBuilt())
        return 0;
    return IsVertical() ? SumOfExtents(text) : m_ascent + m_descent;
}

// The characters' extents along the line: advances of a horizontal font, heights of a
// vertical one.
int PZBitmapFont::SumOfExtents(const PZString& text)
{
    int sum = 0;
    ForEachCodePoint(text, [&](char32_t code, size_t) {
        sum += Extent(code);
        return true;
    });
    return sum;
}

PZIntPair PZBitmapFont::GetTextSize(const PZString& text)
{
    if (text.IsNull() || !EnsureBuilt())
        return PZIntPair(0, 0);
    return PZIntPair(GetTextWidth(text), GetTextHeight(text));
}

int PZBitmapFont::GetAscent() { return EnsureBuilt() ? m_ascent : 0; }
int PZBitmapFont::GetDescent() { return EnsureBuilt() ? m_descent : 0; }
int PZBitmapFont::GetInternalLeading() { return EnsureBuilt() ? m_internalLeading : 0; }
int PZBitmapFont::GetMaxCharWidth() { return EnsureBuilt() ? m_maxCharWidth : 0; }

int PZBitmapFont::FitText(const PZString& text, int maxLength, bool breakAtWords, PZString* fitted)
{
    if (fitted)
        *fitted = "";
    if (text.IsNull() || !EnsureBuilt())
        return 0;
    int sum = 0;
    int count = 0;
    size_t bytes = 0;
    int afterSpace = 0;          // characters up to and including the last space that fits
    size_t afterSpaceBytes = 0;
    bool whole = true;
    ForEachCodePoint(text, [&](char32_t code, size_t end) {
        sum += Extent(code);
        if (sum > maxLength)
        {
            whole = false;
            return false;
        }
        if (code == U' ' && count > 0)
            afterSpace = count + 1, afterSpaceBytes = end;
        ++count;
        bytes = end;
        return true;
    });
    if (breakAtWords && !whole && afterSpace > 0)
        count = afterSpace, bytes = afterSpaceBytes;
    if (fitted)
        fitted->Assign(~text, int(bytes));
    return count;
}

// ---- drawing ----

void PZBitmapFont::DrawString(const PZString& text)
{
    if (text.IsNull() || !EnsureBuilt())
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    ForEachCodePoint(text, [&](char32_t code, size_t) {
        const PZGlyphRecord record = GetGlyph(code);
        if (record.displayList > 0)
            seam->CallList(unsigned(record.displayList));
        return true;
    });
}

void PZBitmapFont::DrawText(float x, float y, const PZString& text)
{
    if (text.IsNull() || !EnsureBuilt())
        return;
    PZGetDrawSeam()->RasterPos2f(x, y);
    DrawString(text);
}

bool PZBitmapFont::DrawTextFitted(float x, float y, const PZString& text, int maxLength, bool breakAtWords)
{
    PZString fitted;
    if (FitText(text, maxLength, breakAtWords, &fitted) == 0)
        return false;
    DrawText(x, y, fitted);
    return true;
}

bool PZBitmapFont::DrawTextAligned(float x, float y, const PZString& text, int horizontalAlignment,
                                   int verticalAlignment, int maxLength, const PZFloatPair* scale, bool keepInside,
                                   bool autoContrast)
{
    if (text.IsNull() || !EnsureBuilt())
        return false;
    PZString fitted;
    const PZString* shown = &text;
    if (maxLength >= 0)
    {
        if (FitText(text, maxLength, false, &fitted) == 0)
            return false;
        shown = &fitted;
    }
    const float sx = scale ? scale->first : 1.0f;
    const float sy = scale ? scale->second : 1.0f;
    float ax = x;
    float ay = y;
    if (!IsVertical())
    {
        const float width = float(GetTextWidth(*shown));
        // Horizontal: by the width; vertical: the top, the middle or the baseline of the ascent,
        // or the bottom of the descenders, lands on y.
        static const float kAlongX[] = {0, 0, 0.5f, 1};
        static const float kAscentY[] = {0, 1, 0.5f, 0, 0};
        if (horizontalAlignment >= 1 && horizontalAlignment <= 3)
            ax -= width * sx * kAlongX[horizontalAlignment];
        if (verticalAlignment >= 1 && verticalAlignment <= 3)
            ay -= float(m_ascent) * sy * kAscentY[verticalAlignment];
        else if (verticalAlignment == 4)
            ay += float(m_descent) * sy;
    }
    else
    {
        // The turned line's ascent lies left of its baseline, its descent right of it.
        if (horizontalAlignment == 1)
            ax += float(m_ascent) * sx;
        else if (horizontalAlignment == 2)
            ax += float(m_ascent) * sx / 2;
        else if (horizontalAlignment == 3)
            ax -= float(m_descent) * sx;
        const float height = float(GetTextHeight(*shown));
        if (verticalAlignment == 1)
            ay -= height * sy;
        else if (verticalAlignment == 2)
            ay -= height * sy / 2;
    }
    PZDrawSeam* seam = PZGetDrawSeam();
    if (autoContrast)
    {
        uint8_t pixel[4] = {0, 0, 0, 0};
        seam->ReadPixels(int(std::floor(ax)), int(std::floor(ay)), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const double luminance = (0.2125 * pixel[0] + 0.7154 * pixel[1] + 0.0721 * pixel[2]) / 255.0;
        const uint8_t level = luminance > 0.5 ? 0 : 255;
        seam->Color3ub(level, level, level);
    }
    if (keepInside)
    {
        if (ax < 0 && x >= 0)
            ax = 1;
        if (ay < 0 && y >= 0)
            ay = 1;
    }
    seam->RasterPos2f(ax, ay);
    DrawString(*shown);
    return true;
}
