#include "API/image/PZOImage.h"

#include "API/files/PZOPath.h"
#include "API/image/PZOGifWriter.h"
#include "API/image/PZOImageDIB.h"
#include "API/image/PZOImageImpExp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

int64_t g_imageAllocationLimit = int64_t(1) << 30;

} // namespace

int64_t PZGetImageAllocationLimit() { return g_imageAllocationLimit; }
void PZSetImageAllocationLimit(int64_t bytes) { g_imageAllocationLimit = bytes; }

void* PZAllocatePixels(size_t bytes)
{
    // Below 32 MiB the C heap reuses freed buffers; above it every buffer is a fresh mapping
    // whose pages fault in one by one unless large pages back it.
    constexpr size_t kLargePage = size_t(2) << 20, kFreshMapping = size_t(32) << 20;
    if (bytes < kFreshMapping)
        return PZMalloc(bytes);
    void* block = nullptr;
    if (posix_memalign(&block, kLargePage, bytes) != 0)
        return nullptr;
    madvise(block, bytes, MADV_HUGEPAGE);   // a hint; without large pages nothing changes
    return block;
}

// ---------------------------------------------------------------------------------------------
// Construction and copying

PZRGBImage::PZRGBImage() { SetClassName("PZRGBImage"); }

PZRGBImage::PZRGBImage(const PZRGBImage& other)
    : PZRefCountClass(), PZErrorBase(), m_bytesPerPixel(other.m_bytesPerPixel), m_id(other.m_id),
      m_name(other.m_name), m_kind(other.m_kind)
{
    SetClassName("PZRGBImage");
    Set(&other);
    m_changeCount = 0;
}

PZRGBImage& PZRGBImage::operator=(const PZRGBImage& other)
{
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_name = other.m_name;
    m_kind = other.m_kind;
    Set(&other);
    return *this;
}

PZRGBImage::~PZRGBImage() { PZFree(m_pixels); }

PZRGBAImage::PZRGBAImage()
{
    SetClassName("PZRGBAImage");
    m_bytesPerPixel = 4;
}

// ---------------------------------------------------------------------------------------------
// Buffer

bool PZRGBImage::CheckedSize(int width, int height, int bytesPerPixel, size_t& bytes)
{
    if (width < 0 || height < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "Negative image size %d x %d", width, height);
    // Pixels in 64 bits (two ints cannot wrap there), bytes compared by division: nothing wraps.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t limit = uint64_t(std::max<int64_t>(0, g_imageAllocationLimit));
    if (pixels > limit / uint64_t(bytesPerPixel))
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION,
                        "Image of %d x %d pixels of %d bytes is larger than the limit of %llu bytes", width,
                        height, bytesPerPixel, static_cast<unsigned long long>(limit));
    bytes = static_cast<size_t>(pixels * uint64_t(bytesPerPixel));
    return true;
}

PZubyte* PZRGBImage::NewPixels(int width, int height, int bytesPerPixel)
{
    size_t bytes = 0;
    if (!CheckedSize(width, height, bytesPerPixel, bytes))
        return nullptr;
    PZubyte* pixels = bytes ? static_cast<PZubyte*>(PZAllocatePixels(bytes)) : nullptr;
    if (bytes && !pixels)
        SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "%d x %d pixels", width, height);
    return pixels;
}

void PZRGBImage::Adopt(PZubyte* pixels, int width, int height)
{
    PZFree(m_pixels);
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    Touch();
}

bool PZRGBImage::Alloc(int width, int height, bool clear)
{
    Touch();
    if (width != m_width || height != m_height || (!m_pixels && width > 0 && height > 0))
    {
        PZFree(m_pixels);
        m_pixels = nullptr;
        m_width = m_height = 0;
        if (width < 0 || height < 0 || (width > 0 && height > 0))
        {
            m_pixels = NewPixels(width, height, m_bytesPerPixel);
            if (!m_pixels)
                return false;
        }
        m_width = width;
        m_height = height;
    }
    if (clear && m_pixels)
        std::memset(m_pixels, 0, static_cast<size_t>(GetDataSize()));
    return true;
}

bool PZRGBImage::Free()
{
    PZFree(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
    Touch();
    return true;
}

bool PZRGBImage::CopyRows(const PZubyte* bytes, int width, int height, int bytesPerPixel)
{
    // A buffer of the other pixel size must not be kept for the same size.
    if (bytesPerPixel != m_bytesPerPixel)
    {
        PZFree(m_pixels);
        m_pixels = nullptr;
        m_width = m_height = 0;
    }
    m_bytesPerPixel = bytesPerPixel;
    if (!Alloc(width, height, true))
        return false;
    if (bytes && m_pixels)
        std::memcpy(m_pixels, bytes, static_cast<size_t>(GetDataSize()));
    return true;
}

bool PZRGBImage::CopyFromRGB(const PZubyte* bytes, int width, int height)
{
    return CopyRows(bytes, width, height, 3);
}

bool PZRGBImage::CopyFromRGBA(const PZubyte* bytes, int width, int height)
{
    return CopyRows(bytes, width, height, 4);
}

// ---------------------------------------------------------------------------------------------
// Pixels

bool PZRGBImage::Fill(const PZColorByte& color)
{
    const PZubyte channels[4] = {color.red, color.green, color.blue, 255};
    const int64_t count = int64_t(m_width) * m_height;
    for (int64_t i = 0; m_pixels && i < count; ++i)
        std::memcpy(m_pixels + i * m_bytesPerPixel, channels, static_cast<size_t>(m_bytesPerPixel));
    Touch();
    return true;
}

bool PZRGBImage::SetPixel(int x, int y, const PZColorByte& color)
{
    PZubyte* p = PixelAt(x, y);
    p[0] = color.red;
    p[1] = color.green;
    p[2] = color.blue;
    Touch();
    return true;
}

PZColorByte PZRGBImage::GetPixel(int x, int y) const
{
    const PZubyte* p = PixelAt(x, y);
    return PZColorByte(p[0], p[1], p[2]);
}

bool PZRGBImage::SetAlpha(int x, int y, PZubyte alpha)
{
    if (m_bytesPerPixel < 4)
        return false;
    PixelAt(x, y)[3] = alpha;
    return true;
}

PZubyte PZRGBImage::GetAlpha(int x, int y) const
{
    return m_bytesPerPixel < 4 ? 255 : PixelAt(x, y)[3];
}

bool PZRGBImage::SetBytesPerPixel(int bytesPerPixel)
{
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "%d bytes per pixel", bytesPerPixel);
    if (m_pixels && bytesPerPixel != m_bytesPerPixel)
    {
        PZubyte* converted = NewPixels(m_width, m_height, bytesPerPixel);
        if (!converted)
            return false;
        const int64_t count = int64_t(m_width) * m_height;
        for (int64_t i = 0; i < count; ++i)
        {
            std::memcpy(converted + i * bytesPerPixel, m_pixels + i * m_bytesPerPixel, 3);
            if (bytesPerPixel == 4)
                converted[i * 4 + 3] = 255;
        }
        PZFree(m_pixels);
        m_pixels = converted;
    }
    m_bytesPerPixel = bytesPerPixel;
    Touch();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rectangles

namespace {

// The rectangle of a (sw x sh) source that Set copies; false with the error code when invalid.
bool SourceRectangle(int sw, int sh, const PZIntPair* origin, const PZIntPair* size, PZIntPair& at,
                     PZIntPair& extent, int& code)
{
    code = PZ_ERROR_NO_DATA;
    if (sw < 1 || sh < 1)
        return false;
    code = PZ_ERROR_PARAMETER_RANGE;
    at = origin ? *origin : PZIntPair(0, 0);
    extent = size ? *size : PZIntPair(sw, sh);
    if (at.first < 0 || at.first >= sw || at.second < 0 || at.second >= sh)
        return false;
    if (extent.first <= 0 || extent.second <= 0)
        return false;
    extent.first = std::min(extent.first, sw - at.first);
    extent.second = std::min(extent.second, sh - at.second);
    return true;
}

} // namespace

bool PZRGBImage::Set(const PZRGBImage* source, const PZIntPair* origin, const PZIntPair* size)
{
    if (!source || source == this || source->m_bytesPerPixel != m_bytesPerPixel)
        return false;
    Touch();
    PZFree(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
    PZIntPair at, extent;
    int code = 0;
    if (!SourceRectangle(source->m_width, source->m_height, origin, size, at, extent, code))
        return SetError(PZ_LOCATION, code, "Rectangle outside the %d x %d source", source->m_width,
                        source->m_height);
    if (!Alloc(extent.first, extent.second, false))
        return false;
    const size_t rowBytes = size_t(extent.first) * m_bytesPerPixel;
    for (int r = 0; r < extent.second; ++r)
        std::memcpy(PixelAt(0, r), source->PixelAt(at.first, at.second + r), rowBytes);
    return true;
}

namespace {

// How a DIB pixel splits into red, green and blue: masks, right shifts, and for 16-bit pixels the
// widening of 5- and 6-bit values to 8 bits.
struct DIBChannelSplit
{
    uint32_t mask[3];
    int shift[3];
    bool widen;
};

DIBChannelSplit SplitFor(const PZDIBSection& dib)
{
    const PZBitmapInfoHeader& h = dib.GetHeader();
    if (h.biCompression != PZ_BI_BITFIELDS)
    {
        if (h.biBitCount == 16)
            return {{0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, true};
        return {{0xFF0000, 0x00FF00, 0x0000FF}, {16, 8, 0}, false};
    }
    DIBChannelSplit split{{dib.GetMask(0), dib.GetMask(1), dib.GetMask(2)}, {16, 8, 0}, false};
    if (h.biBitCount == 32 && (split.mask[0] & 0xFF))
        split.shift[0] = 0, split.shift[2] = 16;
    if (h.biBitCount == 16)
    {
        split.shift[0] = split.mask[1] == 0x03E0 ? 10 : 11;
        split.shift[1] = 5;
        split.shift[2] = 0;
        split.widen = true;
    }
    return split;
}

} // namespace

bool PZRGBImage::Set(const PZDIBSection* source, const PZIntPair* origin, const PZIntPair* size)
{
    Touch();
    PZFree(m_pixels);
    m_pixels = nullptr;
    m_width = m_height = 0;
    if (!source || !source->GetBits())
        return false;
    // Palette pictures and compressed ones are read through a 24-bit copy.
    const PZBitmapInfoHeader& h0 = source->GetHeader();
    PZDIBSection converted;
    if ((h0.biCompression != PZ_BI_RGB && h0.biCompression != PZ_BI_BITFIELDS) || h0.biBitCount < 16)
    {
        if (!converted.Convert(*source, 24, nullptr))
            return SetErrorFrom(PZ_LOCATION, &converted, "Conversion to 24 bits failed");
        source = &converted;
    }
    const PZBitmapInfoHeader& h = source->GetHeader();
    PZIntPair at, extent;
    int code = 0;
    if (!SourceRectangle(h.biWidth, h.biHeight, origin, size, at, extent, code))
        return SetError(PZ_LOCATION, code, "Rectangle outside the %d x %d DIB section", h.biWidth,
                        h.biHeight);
    // Every colour byte is written below; only an alpha channel keeps the cleared value.
    if (!Alloc(extent.first, extent.second, m_bytesPerPixel > 3))
        return false;
    const DIBChannelSplit split = SplitFor(*source);
    const int pixelBytes = h.biBitCount / 8;
    const int64_t stride = (int64_t(pixelBytes) * h.biWidth + 3) / 4 * 4;
    if (h.biBitCount == 24 && h.biCompression == PZ_BI_RGB)
    {
        // The common case (BMP files, off-screen renderings): B, G, R turned into R, G, B.
        for (int r = 0; r < extent.second; ++r)
        {
            const PZubyte* in = source->GetBits() + (at.second + r) * stride + int64_t(at.first) * 3;
            PZubyte* out = PixelAt(0, r);
            for (int x = 0; x < extent.first; ++x, in += 3, out += m_bytesPerPixel)
                out[0] = in[2], out[1] = in[1], out[2] = in[0];
        }
        return true;
    }
    const bool green6 = split.mask[1] != 0x03E0;
    for (int r = 0; r < extent.second; ++r)
    {
        const PZubyte* in = source->GetBits() + (at.second + r) * stride + int64_t(at.first) * pixelBytes;
        PZubyte* out = PixelAt(0, r);
        for (int x = 0; x < extent.first; ++x, in += pixelBytes, out += m_bytesPerPixel)
        {
            uint32_t p = 0;
            for (int b = pixelBytes - 1; b >= 0; --b)
                p = (p << 8) | in[b];
            for (int c = 0; c < 3; ++c)
            {
                uint32_t v = (p & split.mask[c]) >> split.shift[c];
                if (split.widen)
                    v = (c == 1 && green6) ? v * 4 + v / 16 : v * 8 + v / 4;
                out[c] = static_cast<PZubyte>(v);
            }
        }
    }
    return true;
}

bool PZRGBImage::TakePackedBGR(PZDIBSection& dib)
{
    // 24-bit rows without padding are laid out as this image's rows, only with blue and red
    // exchanged: turned in place, the read needs one buffer of fresh memory instead of two.
    const PZBitmapInfoHeader& h = dib.GetHeader();
    if (m_bytesPerPixel != 3 || !dib.GetBits() || h.biBitCount != 24 || h.biCompression != PZ_BI_RGB ||
        dib.GetStride() != int64_t(h.biWidth) * 3)
        return false;
    const int width = h.biWidth, height = h.biHeight;
    PZubyte* pixels = dib.ReleaseBits();
    PZubyte* const end = pixels + size_t(width) * size_t(height) * 3;
    for (PZubyte* p = pixels; p != end; p += 3)
        std::swap(p[0], p[2]);
    Adopt(pixels, width, height);
    return true;
}

bool PZRGBImage::Insert(const PZRGBImage* source, int x, int y)
{
    if (!source || source == this || source->m_bytesPerPixel != m_bytesPerPixel)
        return false;
    if (source->m_width < 1 || source->m_height < 1 || !source->m_pixels)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Empty source image");
    // The whole source must land inside this image: nothing is written past its buffer.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || source->m_width > m_width - x ||
        source->m_height > m_height - y)
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE,
                        "A %d x %d image at (%d, %d) does not fit into %d x %d", source->m_width,
                        source->m_height, x, y, m_width, m_height);
    const size_t rowBytes = size_t(source->m_width) * m_bytesPerPixel;
    for (int r = 0; r < source->m_height; ++r)
        std::memcpy(PixelAt(x, y + r), source->PixelAt(0, r), rowBytes);
    Touch();
    return true;
}

bool PZRGBImage::Append(const PZRGBImage& other, bool horizontal, int gap, const PZColorByte& fill)
{
    const int w1 = m_width, h1 = m_height, w2 = other.m_width, h2 = other.m_height;
    PZRGBImage combined;
    const int width = horizontal ? w1 + gap + w2 : std::max(w1, w2);
    const int height = horizontal ? std::max(h1, h2) : h1 + gap + h2;
    const PZIntPair otherAt = horizontal ? PZIntPair(w1 + gap, height - h2) : PZIntPair(0, 0);
    if (!combined.Alloc(width, height, false) || !combined.Fill(fill) ||
        !combined.Insert(this, 0, height - h1) || !combined.Insert(&other, otherAt.first, otherAt.second))
    {
        if (combined.HasError())
            return SetErrorFrom(PZ_LOCATION, &combined, "Images cannot be joined");
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "Images cannot be joined");
    }
    *this = combined;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Resampling and turning

bool PZRGBImage::Scale(int width, int height)
{
    const int W = m_width, H = m_height, n = m_bytesPerPixel;
    if (W == 0 || H == 0 || !m_pixels)
        return false;
    if (width <= 0 || height <= 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "Scaling to %d x %d", width, height);
    // The float target is four times the byte picture: it is checked against the limit too.
    float* target = reinterpret_cast<float*>(NewPixels(width, height, n * 4));
    if (!target)
        return false;
    const float sx = width > 1 ? float(W - 1) / float(width - 1) : float(W - 1);
    const float sy = height > 1 ? float(H - 1) / float(height - 1) : float(H - 1);
    const bool bilinear = sx < 1.0f && sy < 1.0f;
    auto P = [&](int x, int y, int c) { return float(PixelAt(x, y)[c]); };
    for (int j = 0; j < height; ++j)
    {
        const float fyPos = j * sy;
        const int y0 = std::min(int(std::floor(fyPos)), H - 1), y1 = std::min(y0 + 1, H - 1);
        const float fy = fyPos - y0;
        for (int i = 0; i < width; ++i)
        {
            const float fxPos = i * sx;
            const int x0 = std::min(int(std::floor(fxPos)), W - 1), x1 = std::min(x0 + 1, W - 1);
            const float fx = fxPos - x0;
            float* out = target + (int64_t(j) * width + i) * n;
            for (int c = 0; c < n; ++c)
            {
                if (bilinear)
                    out[c] = (1 - fy) * ((1 - fx) * P(x0, y0, c) + fx * P(x1, y0, c)) +
                             fy * ((1 - fx) * P(x0, y1, c) + fx * P(x1, y1, c));
                else
                {
                    float sum = 0;
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x)
                            sum += P(x, y, c);
                    out[c] = sum / float((x1 - x0 + 1) * (y1 - y0 + 1));
                }
            }
        }
    }
    const bool allocated = Alloc(width, height, false);
    if (allocated)
        for (int64_t k = 0; k < GetDataSize(); ++k)
            m_pixels[k] = static_cast<PZubyte>(target[k]);
    PZFree(target);
    return allocated;
}

template <typename Map> bool PZRGBImage::Remap(int newWidth, int newHeight, Map map)
{
    if (!m_pixels)
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "Image without pixels");
    PZubyte* turned = NewPixels(newWidth, newHeight, m_bytesPerPixel);
    if (!turned)
        return false;
    const int n = m_bytesPerPixel;
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
        {
            const PZIntPair from = map(x, y);
            std::memcpy(turned + (int64_t(y) * newWidth + x) * n, PixelAt(from.first, from.second),
                        static_cast<size_t>(n));
        }
    Adopt(turned, newWidth, newHeight);
    return true;
}

bool PZRGBImage::FlipVertical()
{
    if (!m_pixels || m_width == 0 || m_height == 0)
        return true;
    const int H = m_height;
    return Remap(m_width, m_height, [H](int x, int y) { return PZIntPair(x, H - 1 - y); });
}

bool PZRGBImage::FlipHorizontal()
{
    const int W = m_width;
    return Remap(m_width, m_height, [W](int x, int y) { return PZIntPair(W - 1 - x, y); });
}

bool PZRGBImage::Rotate90Deg()
{
    // Old (x, y) lands on (y, W - 1 - x) of an H x W picture.
    const int W = m_width;
    return Remap(m_height, m_width, [W](int x, int y) { return PZIntPair(W - 1 - y, x); });
}

bool PZRGBImage::Rotate180Deg()
{
    const int W = m_width, H = m_height;
    return Remap(W, H, [W, H](int x, int y) { return PZIntPair(W - 1 - x, H - 1 - y); });
}

bool PZRGBImage::Rotate270Deg()
{
    // Old (x, y) lands on (H - 1 - y, x) of an H x W picture.
    const int H = m_height;
    return Remap(m_height, m_width, [H](int x, int y) { return PZIntPair(y, H - 1 - x); });
}

bool PZRGBImage::IsEqual(const PZRGBImage& other) const
{
    if (m_width != other.m_width || m_height != other.m_height || m_bytesPerPixel != other.m_bytesPerPixel)
        return false;
    if (!m_pixels || !other.m_pixels)
        return !m_pixels && !other.m_pixels;
    return std::memcmp(m_pixels, other.m_pixels, static_cast<size_t>(GetDataSize())) == 0;
}

// ---------------------------------------------------------------------------------------------
// Files

int PZRGBImage::GetFileType(const PZString& name)
{
    if (name.IsBlank() || !PZCheckFileAccess(name, 0))
        return PZ_IMAGE_FILE_UNKNOWN;
    if (PZIsBMPFile(name))
        return PZ_IMAGE_FILE_BMP;
    if (PZIsSGIRGBFile(name))
        return PZ_IMAGE_FILE_SGI;
    return PZ_IMAGE_FILE_UNKNOWN;
}

bool PZRGBImage::Load(const PZString& name, int type, int* typeFound)
{
    if (typeFound)
        *typeFound = 0;
    if (type == 0)
        type = GetFileType(name);
    if (type == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_FORMAT_DETECTION, "%s", ~name);
    m_kind = 1;
    if (type == PZ_IMAGE_FILE_BMP)
    {
        PZDIBSection dib;
        if (!dib.Load(name))
            return SetErrorFrom(PZ_LOCATION, &dib, "%s", ~name);
        if (!TakePackedBGR(dib) && !Set(&dib))
            return false;
    }
    else if (type == PZ_IMAGE_FILE_SGI)
    {
        // Read into a picture of its own, so that a damaged file leaves this image as it was.
        PZRGBImage loaded;
        loaded.m_bytesPerPixel = m_bytesPerPixel;
        PZString reason;
        if (!PZReadSGIRGBFile(name, &loaded, &reason))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", ~reason);
        Adopt(loaded.m_pixels, loaded.m_width, loaded.m_height);
        loaded.m_pixels = nullptr;
    }
    else
        return SetError(PZ_LOCATION, PZ_ERROR_UNSUPPORTED_IMAGE_FORMAT, "Type %d: %s", type, ~name);
    if (typeFound)
        *typeFound = type;
    return true;
}

namespace {

using PZImageWriter = bool (*)(const PZubyte*, const PZIntPair&, const PZString&);

bool SaveEPS3(const PZubyte* pixels, const PZIntPair& size, const PZString& name)
{
    return PZImageSaveRGBDataToEPS(pixels, size, name, 3);
}

struct WriterEntry
{
    int type;
    PZImageWriter write;
};

constexpr WriterEntry kWriters[] = {
    {PZ_IMAGE_FILE_PPM, PZImageSaveRGBDataToPPM},
    {PZ_IMAGE_FILE_SGI, PZImageSaveRGBDataToSGIRGB},
    {PZ_IMAGE_FILE_TIFF, PZImageSaveRGBDataToTIFF},
    {PZ_IMAGE_FILE_BMP, PZImageSaveRGBDataToBMP},
    {PZ_IMAGE_FILE_GIF, PZImageSaveRGBDataToGIF},
    {PZ_IMAGE_FILE_EPS, SaveEPS3},
};

} // namespace

bool PZRGBImage::Save(int type, const PZString& name)
{
    if (!m_pixels)
        return false;
    if (name.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, " ");
    if (type == PZ_IMAGE_FILE_EPS && m_bytesPerPixel != 3)
        return PZImageSaveRGBDataToEPS(m_pixels, GetSize(), name, m_bytesPerPixel);
    for (const WriterEntry& entry : kWriters)
    {
        if (entry.type != type)
            continue;
        if (m_bytesPerPixel == 3)
            return entry.write(m_pixels, GetSize(), name);
        // The writers read packed 3-byte pixels: other images go through a 3-byte copy.
        PZRGBImage packed(*this);
        return packed.SetBytesPerPixel(3) && entry.write(packed.m_pixels, packed.GetSize(), name);
    }
    return false;
}
