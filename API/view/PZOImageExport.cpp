#include "API/view/PZOImageExport.h"

#include "API/core/PZOArray.h"
#include "API/files/PZOSystemUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZOImageGL.h"
#include "API/image/PZOImage.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace {

PZClipboardSink g_clipboardSink = nullptr;
void* g_clipboardUser = nullptr;

// Caption font size in tenths of a point: the image width at 96 DPI, 1/656 of it per text-scale
// unit, so a caption keeps its share of the picture at every export size.
int CaptionPointSizeTenths(int imageWidth, int textScale)
{
    return int(double(imageWidth) * 0.0015243902 * 10.0 * double(textScale));
}

struct CaptionGlyph
{
    FT_UInt index;
    int advance;
};

// One line of text, set on a band of the background colour in a 24-bit bottom-up DIB section,
// the way a single-line, unclipped text with an opaque background is drawn: the band is the
// text's cell (its advance width by the font's ascent plus descent), at the top or the bottom
// of the picture; glyphs are grey-scale coverage blended from the band colour to the text colour.
class CaptionPainter
{
public:
    CaptionPainter(PZDIBSection& section, FT_Face face) : m_section(section), m_face(face)
    {
        const PZBitmapInfoHeader& header = section.GetHeader();
        m_width = header.biWidth;
        m_height = header.biHeight;
        m_stride = section.GetStride();
    }

    void Draw(const PZString& text, bool top, int alignment, const PZColorByte& ink, const PZColorByte& band)
    {
        std::vector<CaptionGlyph> glyphs;
        const int textWidth = Layout(text, glyphs);
        const FT_Size_Metrics& metrics = m_face->size->metrics;
        const int ascent = int((metrics.ascender + 63) >> 6);
        const int descent = int((-metrics.descender + 63) >> 6);
        const int cellTop = top ? 0 : m_height - (ascent + descent);
        const int left = alignment == 0 ? (m_width - textWidth) / 2 : alignment == 2 ? m_width - textWidth : 0;
        FillBand(left, cellTop, textWidth, ascent + descent, band);
        int pen = left;
        for (const CaptionGlyph& glyph : glyphs)
        {
            if (FT_Load_Glyph(m_face, glyph.index, FT_LOAD_RENDER) == 0)
                BlendGlyph(pen + m_face->glyph->bitmap_left, cellTop + ascent - m_face->glyph->bitmap_top, ink, band);
            pen += glyph.advance;
        }
    }

private:
    int Layout(const PZString& text, std::vector<CaptionGlyph>& glyphs)
    {
        const char* bytes = ~text;
        const size_t length = size_t(text.GetLength());
        int width = 0;
        for (size_t at = 0; at < length;)
        {
            const char32_t code = PZDecodeUTF8(bytes, length, at);
            if (code < 0x20)
                continue;   // a single line: control characters take no room
            const FT_UInt index = FT_Get_Char_Index(m_face, FT_ULong(code));
            if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) != 0)
                continue;
            const int advance = int((m_face->glyph->advance.x + 32) >> 6);
            glyphs.push_back({index, advance});
            width += advance;
        }
        return width;
    }

    // Pixel (x, y) with rows counted from the top; null outside the picture.
    PZubyte* Pixel(int x, int y)
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return nullptr;
        return m_section.GetBits() + int64_t(m_height - 1 - y) * m_stride + int64_t(x) * 3;
    }

    void FillBand(int left, int top, int width, int height, const PZColorByte& band)
    {
        for (int y = std::max(top, 0); y < std::min(top + height, m_height); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, m_width); ++x)
            {
                PZubyte* p = Pixel(x, y);
                p[0] = band.blue, p[1] = band.green, p[2] = band.red;
            }
    }

    void BlendGlyph(int left, int top, const PZColorByte& ink, const PZColorByte& band)
    {
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256)
            return;
        auto mix = [](int from, int to, int a) { return PZubyte(from + ((to - from) * a + 127) / 255); };
        for (unsigned int row = 0; row < bitmap.rows; ++row)
            for (unsigned int column = 0; column < bitmap.width; ++column)
            {
                const int a = bitmap.buffer[int64_t(row) * bitmap.pitch + column];
                PZubyte* p = Pixel(left + int(column), top + int(row));
                if (!p || a == 0)
                    continue;
                p[0] = mix(band.blue, ink.blue, a);
                p[1] = mix(band.green, ink.green, a);
                p[2] = mix(band.red, ink.red, a);
            }
    }

    PZDIBSection& m_section;
    FT_Face m_face;
    int m_width = 0;
    int m_height = 0;
    int64_t m_stride = 0;
};

}   // namespace

void PZSetClipboardSink(PZClipboardSink sink, void* user)
{
    g_clipboardSink = sink;
    g_clipboardUser = sink ? user : nullptr;
}

bool PZHasClipboardSink() { return g_clipboardSink != nullptr; }

// ---------------------------------------------------------------------------------------------
// Off-screen target

void PZOffscreenTarget::Reset()
{
    dibSection.Clear();
    memoryDC = PZMemoryDC();
    hasMemoryDC = false;
}

bool PZOffscreenTarget::IsValid() const { return usePBuffer || (!dibSection.IsEmpty() && hasMemoryDC); }

bool PZOffscreenTarget::IsReleased() const { return usePBuffer || (dibSection.IsEmpty() && !hasMemoryDC); }

PZIntPair PZOffscreenTarget::GetSize() const
{
    return PZIntPair(dibSection.GetHeader().biWidth, dibSection.GetHeader().biHeight);
}

// ---------------------------------------------------------------------------------------------
// Exporter

PZImageExporter::PZImageExporter()
{
    SetClassName("PZImageExporter");
}

PZImageExporter::~PZImageExporter()
{
    DetachView();
    ReleaseOffscreenRC();
}

bool PZImageExporter::AttachView(PZView* view)
{
    if (m_view)
        DetachView();
    if (!view)
        return false;
    const PZRenderContext* own = view->GetRenderContext();
    if (m_target.usePBuffer && own && !PZOGLExtensions::IsPBufferSupported(own->GetExtensions()))
        m_target.usePBuffer = false;
    if (m_useViewSize)
        view->GetViewportSize(&m_width, &m_height);
    if (!CreateOffscreenRC())
        return SetError(PZ_LOCATION, PZ_ERROR_OFFSCREEN_CONTEXT, "%s", "");
    const PZFlipbookAnimation* flipbook = view->GetDrawContext()->GetFlipbookAnimation();
    m_flipbookWasOn = flipbook && flipbook->IsEnabled();
    view->GetViewport(m_savedViewport);
    m_savedRC = view->SetRenderContext(m_offscreenRC);
    view->SetViewport(0, 0, m_width, m_height);
    m_view = view;
    return true;
}

// The viewport comes back whole (origin included), also for a view that had no context of its
// own: a view shown in a part of its window must not keep the image's viewport.
bool PZImageExporter::DetachView()
{
    if (!m_view)
        return false;
    m_view->SetRenderContext(m_savedRC);
    m_view->SetViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    if (m_savedRC)
    {
        if (PZFlipbookAnimation* flipbook = m_view->GetDrawContext()->GetFlipbookAnimation())
            flipbook->Enable(m_savedRC, m_flipbookWasOn);
        if (m_flipbookWasOn)
        {
            m_view->Touch();
            m_view->GetAnimationControl()->UpdateFlipbookAnimation(true, true);
        }
    }
    m_view = nullptr;
    m_savedRC = nullptr;
    m_flipbookWasOn = false;
    return true;
}

// Re-attaching rebuilds the surface for the new size or mode.
static bool Reattach(PZImageExporter& exporter)
{
    PZView* view = exporter.GetView();
    exporter.DetachView();
    return exporter.AttachView(view);
}

bool PZImageExporter::SetUseViewSize(bool on)
{
    if (on == m_useViewSize)
        return true;
    m_useViewSize = on;
    return m_view ? Reattach(*this) : true;
}

bool PZImageExporter::SetImageSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "Image dimensions cannot be negative");
    m_useViewSize = false;
    if (width == m_width && height == m_height)
        return true;
    m_width = width;
    m_height = height;
    return m_view ? Reattach(*this) : true;
}

void PZImageExporter::SetTopText(const PZString& text, int alignment)
{
    m_topText = text;
    m_topAlignment = alignment;
}

void PZImageExporter::SetBottomText(const PZString& text, int alignment)
{
    m_bottomText = text;
    m_bottomAlignment = alignment;
}

PZString PZImageExporter::GetTopText(int* alignment) const
{
    if (alignment)
        *alignment = m_topAlignment;
    return m_topText;
}

PZString PZImageExporter::GetBottomText(int* alignment) const
{
    if (alignment)
        *alignment = m_bottomAlignment;
    return m_bottomText;
}

// ---------------------------------------------------------------------------------------------
// Off-screen context

bool PZImageExporter::CreateOffscreenRC()
{
    // The view must not keep drawing into a context about to go.
    if (m_offscreenRC)
        ReleaseOffscreenRC();
    return m_target.usePBuffer ? CreatePBufferRC() : CreateDIBSectionRC();
}

// A pbuffer of exactly the image size; EGL needs no helper window or assisting context for it.
bool PZImageExporter::CreatePBufferRC()
{
    auto* context = new (std::nothrow) PZRenderContextWin;
    if (!context)
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "%s", "");
    if (!context->CreatePBuffer(nullptr, nullptr, m_width, m_height))
    {
        SetErrorFrom(PZ_LOCATION, context, PZ_ERROR_OFFSCREEN_CONTEXT, "Creation of p-buffer failed. (error code: %u)",
                     PZGLGetLastError());
        delete context;
        return false;
    }
    context->SetAutoDelete(false);
    m_offscreenRC = context;
    return true;
}

bool PZImageExporter::CreateDIBSectionRC()
{
    if (!m_target.dibSection.Create(m_width, m_height) || !m_target.dibSection.GetMemoryDC(m_target.memoryDC))
    {
        SetErrorFrom(PZ_LOCATION, &m_target.dibSection, PZ_ERROR_OFFSCREEN_CONTEXT,
                     "Creation of a %d x %d DIB section failed.", m_width, m_height);
        m_target.Reset();
        return false;
    }
    m_target.hasMemoryDC = true;
    auto* context = new (std::nothrow) PZRenderContextWin;
    if (!context)
    {
        m_target.Reset();
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "%s", "");
    }
    if (!context->Create(&m_target.memoryDC, 32, 24))
    {
        SetErrorFrom(PZ_LOCATION, context, PZ_ERROR_OFFSCREEN_CONTEXT, "%s",
                     "Creation of the offscreen rendering context failed.");
        delete context;
        m_target.Reset();
        return false;
    }
    context->SetAutoDelete(false);
    m_offscreenRC = context;
    return true;
}

bool PZImageExporter::ReleaseOffscreenRC()
{
    if (!m_offscreenRC)
        return false;
    // A view still drawing into the context gets its own back first.
    if (m_view)
        DetachView();
    m_offscreenRC->Destroy();
    delete m_offscreenRC;
    m_offscreenRC = nullptr;
    m_target.Reset();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rendering and capture

bool PZImageExporter::Render(PZRGBImage* image)
{
    if (!m_view)
        return false;
    if (m_view->IsCurrentFrameSetBlocked())
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_EXPORT, "%s",
                        "The view's frame set is being generated and cannot be drawn");
    // The captions get bands of their own: the view draws between them, so that a caption never
    // lies over the view's own texts (the information box in the bottom right corner).
    const int topBand = CaptionBandHeight(m_topText), bottomBand = CaptionBandHeight(m_bottomText);
    const bool banded = topBand + bottomBand > 0 && topBand + bottomBand < m_height / 2;
    if (banded)
        m_view->SetViewport(0, bottomBand, m_width, m_height - topBand - bottomBand);
    const bool drawn = m_view->Draw(false, false);
    if (banded)
        m_view->SetViewport(0, 0, m_width, m_height);
    if (!drawn)
        return SetErrorFrom(PZ_LOCATION, m_view, PZ_ERROR_IMAGE_EXPORT, "%s", "Drawing the view failed");
    if (!m_topText.IsBlank())
        DrawOverlayText(true, m_topText, m_topAlignment);
    if (!m_bottomText.IsBlank())
        DrawOverlayText(false, m_bottomText, m_bottomAlignment);
    return image ? CaptureImage(image) : true;
}

int PZImageExporter::CaptionBandHeight(const PZString& text) const
{
    if (text.IsBlank() || m_target.usePBuffer || !m_target.IsValid())
        return 0;
    PZFontHandle font = PZCreateFont(96, "Arial", CaptionPointSizeTenths(m_width, m_textScale), 0, 0);
    if (!font)
        return 0;
    const FT_Size_Metrics& metrics = font->GetFace()->size->metrics;
    const int height = int((metrics.ascender + 63) >> 6) + int((-metrics.descender + 63) >> 6);
    PZDeleteFont(font);
    return height;
}

bool PZImageExporter::DrawOverlayText(bool top, const PZString& text, int alignment)
{
    if (m_target.usePBuffer || !m_target.IsValid())
        return true;   // no memory bitmap to draw on: nothing is drawn
    PZFontHandle font = PZCreateFont(96, "Arial", CaptionPointSizeTenths(m_width, m_textScale), 0, 0);
    if (!font)
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_EXPORT, "%s", "The caption font cannot be opened");
    PZColorByte ink(255, 255, 255);
    PZColorByte band(0, 0, 0);
    if (m_view)
    {
        const PZRGBBytes& textColor = m_view->GetViewSettings().GetDrawSettings().GetTextColor();
        ink = PZColorByte(textColor.r, textColor.g, textColor.b);
        band = m_view->GetViewSettings().GetBackground().GetCenterColor();
    }
    CaptionPainter(m_target.dibSection, font->GetFace()).Draw(text, top, alignment, ink, band);
    PZDeleteFont(font);
    return true;
}

bool PZImageExporter::CaptureImage(PZRGBImage* image)
{
    if (!m_view || !image)
        return false;
    return CaptureInto(*image);
}

bool PZImageExporter::CaptureInto(PZRGBImage& image)
{
    if (!m_target.usePBuffer)
    {
        if (!image.Set(&m_target.dibSection))
            return SetErrorFrom(PZ_LOCATION, &image, PZ_ERROR_IMAGE_EXPORT, "%s", "Capturing the image failed");
        return true;
    }
    if (!m_offscreenRC || !m_offscreenRC->MakeCurrent())
        return SetErrorFrom(PZ_LOCATION, m_offscreenRC, PZ_ERROR_MAKE_CURRENT, "%s", "");
    if (!PZCaptureFramebuffer(image, 0, 0, m_width, m_height, true))
        return SetErrorFrom(PZ_LOCATION, &image, PZ_ERROR_IMAGE_EXPORT, "%s", "Capturing the image failed");
    return true;
}

bool PZImageExporter::ExportToFile(int type, const PZString& name, bool renderFirst, PZRGBImage* image)
{
    m_lastFileType = type;
    m_lastFileName = name;
    if (!m_view)
        return false;
    if (renderFirst && !Render(nullptr))
        return false;
    if (!m_target.usePBuffer && type == PZ_IMAGE_FILE_BMP)
    {
        if (!m_target.dibSection.Save(name))
            return SetErrorFrom(PZ_LOCATION, &m_target.dibSection, PZ_ERROR_IMAGE_EXPORT,
                                "Error writing image file \"%s\"", ~name);
        return true;
    }
    PZRGBImage local;
    PZRGBImage& target = image ? *image : local;
    if (!CaptureInto(target))
        return false;
    if (!target.Save(type, name))
        return SetErrorFrom(PZ_LOCATION, &target, PZ_ERROR_IMAGE_EXPORT, "Error writing image file \"%s\"", ~name);
    return true;
}

bool PZImageExporter::CopyToClipboard(bool renderFirst)
{
    if (!m_view)
        return false;
    if (renderFirst && !Render(nullptr))
        return false;
    if (!m_target.usePBuffer)
        return HandToClipboard(m_target.dibSection);
    PZRGBImage image;
    PZDIBSection section;
    if (!CaptureInto(image))
        return false;
    if (!section.CreateFromImage(image))
        return SetErrorFrom(PZ_LOCATION, &section, PZ_ERROR_IMAGE_EXPORT, "%s", "Building the DIB section failed");
    return HandToClipboard(section);
}

bool PZImageExporter::HandToClipboard(PZDIBSection& section)
{
    if (!g_clipboardSink)
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_EXPORT, "%s", "No clipboard is available");
    size_t size = 0;
    PZubyte* packed = section.MakePackedDIB(&size);
    if (!packed)
        return SetErrorFrom(PZ_LOCATION, &section, PZ_ERROR_IMAGE_EXPORT, "%s", "Building the packed DIB failed");
    const bool taken = g_clipboardSink(packed, size, g_clipboardUser);
    PZFree(packed);
    return taken;
}
