#include "API/image/PZOImageDIB.h"

#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"
#include "API/image/PZOImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

namespace {

bool IsDIBBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

PZBitmapInfoHeader MakeHeader(int width, int height, int bits)
{
    PZBitmapInfoHeader h;
    h.biSize = PZ_BITMAP_INFO_HEADER_SIZE;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = uint16_t(bits);
    h.biCompression = PZ_BI_RGB;
    return h;   // the pixel size is set when the section is made
}

int LowestBit(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u))
        mask >>= 1, ++shift;
    return shift;
}

int BitCount(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

PZubyte Widen(uint32_t v, int bits, bool replicate)
{
    if (bits >= 8)
        return PZubyte(v >> (bits - 8));
    uint32_t out = v << (8 - bits);
    if (replicate)
        for (int filled = bits; filled < 8; filled += bits)
            out |= v << (8 - bits) >> filled;
    return PZubyte(out);
}

// The index of the table colour nearest to (r, g, b); equal distances go to the lower index.
// Results are kept in a small cache because pictures repeat their colours.
class NearestColor
{
public:
    NearestColor(const PZRGBQuad* table, int count) : m_table(table), m_count(count)
    {
        std::fill(std::begin(m_keys), std::end(m_keys), UINT32_MAX);
    }
    int Find(PZubyte r, PZubyte g, PZubyte b)
    {
        const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
        const uint32_t slot = (key * 2654435761u) >> 20;
        if (m_keys[slot] == key)
            return m_values[slot];
        int best = 0, bestDistance = INT32_MAX;
        for (int i = 0; i < m_count; ++i)
        {
            const int dr = r - m_table[i].rgbRed, dg = g - m_table[i].rgbGreen, db = b - m_table[i].rgbBlue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance)
                best = i, bestDistance = d;
        }
        m_keys[slot] = key;
        m_values[slot] = PZubyte(best);
        return best;
    }

private:
    const PZRGBQuad* m_table;
    int m_count;
    uint32_t m_keys[4096];
    PZubyte m_values[4096];
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Free helpers

int64_t PZDIBBytesPerLine(int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

int PZDIBNumColorsForBitCount(int bits)
{
    switch (bits)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int PZDIBNumColors(const PZBitmapInfoHeader& header)
{
    if (header.biClrUsed)
        return int(std::min<uint32_t>(header.biClrUsed, INT32_MAX));
    if (header.biBitCount <= 8)
        return PZDIBNumColorsForBitCount(header.biBitCount);
    if (header.biBitCount == 16 || header.biBitCount == 32)
        return header.biCompression == PZ_BI_BITFIELDS ? 3 : 0;
    return 0;
}

const PZubyte* PZDIBFindBits(const PZubyte* packedDIB)
{
    if (!packedDIB)
        return nullptr;
    const PZBitmapInfoHeader h = PZReadBitmapInfoHeader(packedDIB);
    if (h.biSize < PZ_BITMAP_INFO_HEADER_SIZE || h.biPlanes != 1)
        return nullptr;
    return packedDIB + h.biSize + 4 * size_t(PZDIBNumColors(h));
}

PZLogPalette PZCreateDefaultPalette(int count)
{
    if (count < 1 || count > 256)
        count = 256;
    static constexpr PZubyte kFixed[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255}, {255, 0, 0},
        {255, 0, 255}, {255, 255, 0},   {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},
        {128, 0, 128}, {128, 128, 0},   {128, 128, 128}, {192, 192, 192}};
    PZLogPalette palette;
    int n = 0;
    auto add = [&](int r, int g, int b) {
        if (n < count)
            palette.palPalEntry[n++] = PZPaletteEntry{PZubyte(r), PZubyte(g), PZubyte(b), 0};
    };
    for (const auto& c : kFixed)
        add(c[0], c[1], c[2]);
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                add(r * 51, g * 51, b * 51);
    for (int v = 0; v < 24; ++v)
        add(v * 255 / 23, v * 255 / 23, v * 255 / 23);
    palette.palNumEntries = uint16_t(n);
    return palette;
}

void PZWriteBitmapInfoHeader(const PZBitmapInfoHeader& h, PZubyte out[40])
{
    PZPutLE32(out, h.biSize);
    PZPutLE32(out + 4, uint32_t(h.biWidth));
    PZPutLE32(out + 8, uint32_t(h.biHeight));
    PZPutLE16(out + 12, h.biPlanes);
    PZPutLE16(out + 14, h.biBitCount);
    PZPutLE32(out + 16, h.biCompression);
    PZPutLE32(out + 20, h.biSizeImage);
    PZPutLE32(out + 24, uint32_t(h.biXPelsPerMeter));
    PZPutLE32(out + 28, uint32_t(h.biYPelsPerMeter));
    PZPutLE32(out + 32, h.biClrUsed);
    PZPutLE32(out + 36, h.biClrImportant);
}

PZBitmapInfoHeader PZReadBitmapInfoHeader(const PZubyte in[40])
{
    PZBitmapInfoHeader h;
    h.biSize = PZGetLE32(in);
    h.biWidth = int32_t(PZGetLE32(in + 4));
    h.biHeight = int32_t(PZGetLE32(in + 8));
    h.biPlanes = PZGetLE16(in + 12);
    h.biBitCount = PZGetLE16(in + 14);
    h.biCompression = PZGetLE32(in + 16);
    h.biSizeImage = PZGetLE32(in + 20);
    h.biXPelsPerMeter = int32_t(PZGetLE32(in + 24));
    h.biYPelsPerMeter = int32_t(PZGetLE32(in + 28));
    h.biClrUsed = PZGetLE32(in + 32);
    h.biClrImportant = PZGetLE32(in + 36);
    return h;
}

void PZWriteBitmapFileHeader(uint32_t fileSize, uint32_t pixelOffset, PZubyte out[14])
{
    out[0] = 'B';
    out[1] = 'M';
    PZPutLE32(out + 2, fileSize);
    PZPutLE32(out + 6, 0);
    PZPutLE32(out + 10, pixelOffset);
}

// ---------------------------------------------------------------------------------------------
// Section

PZDIBSection::PZDIBSection() { SetClassName("PZDIBSection"); }

PZDIBSection::~PZDIBSection() { Clear(); }

void PZDIBSection::Clear()
{
    PZFree(m_bits);
    m_bits = nullptr;
    delete m_palette;
    m_palette = nullptr;
    m_header = PZBitmapInfoHeader();
    std::fill(std::begin(m_colors), std::end(m_colors), PZRGBQuad());
    m_colorUsage = PZ_DIB_RGB_COLORS;
    m_colorCount = 0;
}

PZubyte* PZDIBSection::ReleaseBits()
{
    PZubyte* bits = m_bits;
    m_bits = nullptr;
    Clear();
    return bits;
}

bool PZDIBSection::Fail()
{
    Clear();
    return false;
}

uint32_t PZDIBSection::GetMask(int channel) const
{
    const PZRGBQuad& q = m_colors[channel];
    return uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbReserved) << 24;
}

bool PZDIBSection::CreateSection(const PZBitmapInfoHeader& header, const PZRGBQuad* colors, int colorCount,
                                 bool clear)
{
    Clear();
    // Only bottom-up pictures of a known depth with at most 256 colours.
    if (header.biWidth <= 0 || header.biHeight <= 0 || !IsDIBBitCount(header.biBitCount) || colorCount < 0 ||
        colorCount > 256)
        return false;
    // Compared by division, so that no product of the header's fields can wrap.
    const int64_t stride = PZDIBBytesPerLine(header.biWidth, header.biBitCount);
    const int64_t most = std::min<int64_t>(PZGetImageAllocationLimit(), UINT32_MAX);
    const int64_t bytes = stride <= most / header.biHeight ? stride * header.biHeight : -1;
    if (bytes < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "%d x %d pixels of %d bits", header.biWidth,
                        header.biHeight, header.biBitCount);
    m_bits = static_cast<PZubyte*>(PZAllocatePixels(size_t(bytes)));
    if (m_bits && clear)
        std::memset(m_bits, 0, size_t(bytes));
    if (!m_bits)
        return SetAllocationError(PZ_LOCATION);
    m_header = header;
    m_header.biSize = PZ_BITMAP_INFO_HEADER_SIZE;
    m_header.biSizeImage = uint32_t(bytes);
    m_colorCount = colorCount;
    if (colors)
        std::copy(colors, colors + colorCount, m_colors);
    return true;
}

bool PZDIBSection::Create(int width, int height)
{
    if (!CreateSection(MakeHeader(width, height, 24), nullptr, 0) || !CreatePaletteFromColorTable())
        return Fail();
    return true;
}

bool PZDIBSection::CreateFromResource(int)
{
    // Programs on this platform carry no bitmap resources.
    Clear();
    return false;
}

bool PZDIBSection::CreateFromBitmap(const PZDIBSection& bitmap, const PZLogPalette* palette)
{
    if (&bitmap == this || !bitmap.m_bits)
        return &bitmap == this && m_bits;
    if (bitmap.m_header.biCompression != PZ_BI_RGB)
    {
        if (!Convert(bitmap, bitmap.m_header.biBitCount, nullptr))
            return false;
    }
    else
    {
        if (!CreateSection(bitmap.m_header, bitmap.m_colors, PZDIBNumColorsForBitCount(bitmap.m_header.biBitCount)))
            return Fail();
        std::memcpy(m_bits, bitmap.m_bits, m_header.biSizeImage);
    }
    delete m_palette;
    m_palette = new (std::nothrow) PZLogPalette(palette ? *palette : PZCreateDefaultPalette(m_colorCount));
    return m_palette ? true : Fail();
}

bool PZDIBSection::CreateFromPackedParts(const PZubyte* headerWithColors, const PZubyte* bits)
{
    if (!headerWithColors || !bits)
        return Fail();
    PZBitmapInfoHeader h = PZReadBitmapInfoHeader(headerWithColors);
    const int colorCount = PZDIBNumColors(h);
    if (h.biSize < PZ_BITMAP_INFO_HEADER_SIZE || colorCount > 256 ||
        (h.biCompression != PZ_BI_RGB && h.biCompression != PZ_BI_BITFIELDS))
        return Fail();
    PZRGBQuad colors[256];
    const PZubyte* table = headerWithColors + h.biSize;
    for (int i = 0; i < colorCount; ++i)
        colors[i] = PZRGBQuad{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
    const uint32_t given = h.biSizeImage;
    if (!CreateSection(h, colors, colorCount))
        return Fail();
    // Never more than either side holds: the given size when there is one, the picture's own.
    const uint32_t copy = given ? std::min(given, m_header.biSizeImage) : m_header.biSizeImage;
    std::memcpy(m_bits, bits, copy);
    if (!CreatePaletteFromColorTable())
        return Fail();
    return true;
}

bool PZDIBSection::CreateFromPackedDIB(const PZubyte* packedDIB)
{
    const PZubyte* bits = PZDIBFindBits(packedDIB);
    return bits ? CreateFromPackedParts(packedDIB, bits) : Fail();
}

void PZDIBSection::ReadRowRGB(int y, PZubyte* rgb, bool replicate) const
{
    const int w = m_header.biWidth, bits = m_header.biBitCount;
    const PZubyte* row = m_bits + GetStride() * y;
    if (bits <= 8)
    {
        const int perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = 0; x < w; ++x, rgb += 3)
        {
            const int shift = 8 - bits * (x % perByte + 1);
            const PZRGBQuad& q = m_colors[(row[x / perByte] >> shift) & mask];
            rgb[0] = q.rgbRed, rgb[1] = q.rgbGreen, rgb[2] = q.rgbBlue;
        }
        return;
    }
    if (bits == 24)
    {
        for (int x = 0; x < w; ++x, rgb += 3, row += 3)
            rgb[0] = row[2], rgb[1] = row[1], rgb[2] = row[0];
        return;
    }
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (m_header.biCompression == PZ_BI_BITFIELDS)
        masks[0] = GetMask(0), masks[1] = GetMask(1), masks[2] = GetMask(2);
    else if (bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    int shifts[3], widths[3];
    for (int c = 0; c < 3; ++c)
        shifts[c] = LowestBit(masks[c]), widths[c] = std::max(1, BitCount(masks[c]));
    const int bytes = bits / 8;
    for (int x = 0; x < w; ++x, rgb += 3, row += bytes)
    {
        const uint32_t p = bytes == 2 ? PZGetLE16(row) : PZGetLE32(row);
        for (int c = 0; c < 3; ++c)
            rgb[c] = Widen((p & masks[c]) >> shifts[c], widths[c], replicate);
    }
}

bool PZDIBSection::Convert(const PZDIBSection& source, int bits, const PZRGBQuad* table)
{
    if (bits == 0)
        bits = source.m_header.biBitCount;
    if (!source.m_bits || !IsDIBBitCount(bits))
        return Fail();
    const int w = source.m_header.biWidth, h = source.m_header.biHeight;
    const int colorCount = PZDIBNumColorsForBitCount(bits);
    PZRGBQuad colors[256];
    if (table)
        std::copy(table, table + 256, colors);
    else if (bits == 1)
        colors[1] = PZRGBQuad{255, 255, 255, 0};
    else if (colorCount > 0 && source.m_header.biBitCount <= bits)
        std::copy(source.m_colors, source.m_colors + 256, colors);
    else if (colorCount > 0)
    {
        // 4 bits: the 16 fixed colours; 8 bits: the whole default (halftone) palette.
        const PZLogPalette palette = PZCreateDefaultPalette(colorCount);
        for (int i = 0; i < colorCount; ++i)
        {
            const PZPaletteEntry& e = palette.palPalEntry[i];
            colors[i] = PZRGBQuad{e.peBlue, e.peGreen, e.peRed, 0};
        }
    }
    // 4 bits take the source's table only from a 4-bit source.
    if (!table && bits == 4 && source.m_header.biBitCount != 4)
    {
        const PZLogPalette palette = PZCreateDefaultPalette(16);
        for (int i = 0; i < 16; ++i)
            colors[i] = PZRGBQuad{palette.palPalEntry[i].peBlue, palette.palPalEntry[i].peGreen,
                                  palette.palPalEntry[i].peRed, 0};
    }

    // Built beside the source, which may be this section itself, then installed.
    PZDIBSection target;
    if (!target.CreateSection(MakeHeader(w, h, bits), colors, colorCount))
    {
        if (target.HasError())
            SetErrorFrom(PZ_LOCATION, &target, "Conversion to %d bits", bits);
        return Fail();
    }
    PZubyte* rgb = static_cast<PZubyte*>(PZMalloc(size_t(w) * 3));
    NearestColor* nearest = colorCount ? new (std::nothrow) NearestColor(colors, colorCount) : nullptr;
    if (!rgb || (colorCount && !nearest))
    {
        PZFree(rgb);
        delete nearest;
        SetAllocationError(PZ_LOCATION);
        return Fail();
    }
    const int64_t stride = target.GetStride();
    for (int y = 0; y < h; ++y)
    {
        source.ReadRowRGB(y, rgb);
        PZubyte* out = target.m_bits + stride * y;
        for (int x = 0; x < w; ++x)
        {
            const PZubyte r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
            switch (bits)
            {
            case 1:
            case 4:
            case 8:
            {
                const int perByte = 8 / bits;
                out[x / perByte] |= PZubyte(nearest->Find(r, g, b) << (8 - bits * (x % perByte + 1)));
                break;
            }
            case 16: PZPutLE16(out + 2 * x, uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | (b >> 3)); break;
            case 24: out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r; break;
            default: PZPutLE32(out + 4 * x, uint32_t(r) << 16 | uint32_t(g) << 8 | b); break;
            }
        }
    }
    PZFree(rgb);
    delete nearest;
    Clear();
    m_header = target.m_header;
    std::copy(target.m_colors, target.m_colors + 256, m_colors);
    m_colorCount = target.m_colorCount;
    m_bits = target.m_bits;
    target.m_bits = nullptr;
    return CreatePaletteFromColorTable() ? true : Fail();
}

bool PZDIBSection::CreateFromImage(const PZRGBImage& image)
{
    const PZIntPair size = image.GetSize();
    const int n = image.GetBytesPerPixel();
    if (size.first <= 0 || size.second <= 0 || !image.GetData() || n < 3)
        return Fail();
    if (!Create(size.first, size.second))
        return false;
    const int64_t stride = GetStride();
    const PZubyte* in = image.GetData();
    for (int y = 0; y < size.second; ++y)
    {
        PZubyte* out = m_bits + stride * y;
        for (int x = 0; x < size.first; ++x, in += n, out += 3)
            out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// BMP files

bool PZDIBSection::LoadError(int code, const PZString& name, int64_t position, const char* what)
{
    SetError(PZ_LOCATION, code, "%s, byte %lld: %s", ~name, static_cast<long long>(position), what);
    return Fail();
}

bool PZDIBSection::Load(const PZString& name)
{
    Clear();
    FILE* f = PZOpenStream(name, PZ_FILE_READ);   // a regular file only
    if (!f)
        return LoadError(PZ_ERROR_FILE_OPEN, name, 0, "cannot be opened");
    struct Closer
    {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    const int64_t fileSize = PZGetStreamLength(f);

    PZubyte fileHeader[PZ_BITMAP_FILE_HEADER_SIZE], info[PZ_BITMAP_INFO_HEADER_SIZE];
    if (std::fread(fileHeader, 1, sizeof(fileHeader), f) != sizeof(fileHeader))
        return LoadError(PZ_ERROR_FILE_READ, name, 0, "the file header is incomplete");
    if (PZGetLE16(fileHeader) != 0x4D42)
        return LoadError(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, name, 0, "no BM signature");
    if (PZGetLE32(fileHeader + 2) != uint64_t(fileSize))
        return LoadError(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, name, 2, "the size field differs from the file size");
    if (PZGetLE32(fileHeader + 6) != 0)
        return LoadError(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, name, 6, "reserved words are not 0");
    const uint32_t pixelOffset = PZGetLE32(fileHeader + 10);

    if (std::fread(info, 1, sizeof(info), f) != sizeof(info))
        return LoadError(PZ_ERROR_FILE_READ, name, 14, "the info header is incomplete");
    PZBitmapInfoHeader h = PZReadBitmapInfoHeader(info);
    struct Check
    {
        bool bad;
        int64_t position;
        const char* what;
    };
    // The header's fields against what this reader handles; each names its byte position.
    const Check checks[] = {
        {h.biSize != 40, 14, "info header size is not 40"},
        {h.biWidth <= 0, 18, "width is zero or negative"},
        {h.biHeight <= 0, 22, "height is zero or negative (top-down files are not read)"},
        {h.biPlanes != 1, 26, "planes are not 1"},
        {!IsDIBBitCount(h.biBitCount), 28, "bit count is not 1, 4, 8, 16, 24 or 32"},
        {h.biCompression != PZ_BI_RGB, 30, "compressed pixels are not read"},
        {h.biClrUsed > 256, 46, "more than 256 colours"},
    };
    for (const Check& c : checks)
        if (c.bad)
            return LoadError(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, name, c.position, c.what);

    const int colorCount = PZDIBNumColors(h);
    PZRGBQuad colors[256];
    PZubyte table[1024];
    if (colorCount > 0 && std::fread(table, 4, size_t(colorCount), f) != size_t(colorCount))
        return LoadError(PZ_ERROR_FILE_READ, name, 54, "the colour table is incomplete");
    for (int i = 0; i < colorCount; ++i)
        colors[i] = PZRGBQuad{table[4 * i], table[4 * i + 1], table[4 * i + 2], table[4 * i + 3]};
    h.biClrUsed = uint32_t(colorCount);

    const int64_t stride = PZDIBBytesPerLine(h.biWidth, h.biBitCount);
    const int64_t pixelStart = pixelOffset ? int64_t(pixelOffset) : 54 + 4 * int64_t(colorCount);
    // By division: width x height of a hostile header must not wrap into a small size.
    if (pixelStart > fileSize || stride > (fileSize - pixelStart) / h.biHeight)
        return LoadError(PZ_ERROR_FILE_READ, name, 10, "the pixel area is smaller than width x height needs");
    const int64_t pixelSize = stride * h.biHeight;
    // Not cleared: the read below fills every byte or fails.
    if (!CreateSection(h, colors, colorCount, false))
    {
        if (!HasError())
            SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "%s", ~name);
        return Fail();
    }
    if (pixelOffset && std::fseek(f, long(pixelOffset), SEEK_SET) != 0)
        return LoadError(PZ_ERROR_FILE_POSITION, name, pixelOffset, "the pixels cannot be reached");
    if (std::fread(m_bits, 1, size_t(pixelSize), f) != size_t(pixelSize))
        return LoadError(PZ_ERROR_FILE_READ, name, pixelStart, "the pixels cannot be read");
    return CreatePaletteFromColorTable() ? true : Fail();
}

bool PZDIBSection::Save(const PZString& name)
{
    if (!m_bits)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "%s", ~name);
    const uint32_t tableBytes = 4 * uint32_t(m_colorCount);
    const uint64_t fileSize = 54 + uint64_t(tableBytes) + m_header.biSizeImage;
    if (fileSize > UINT32_MAX)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s: too large for a BMP file", ~name);
    PZReplaceFile file(name);
    FILE* f = file.Open();
    if (!f)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_CREATION, "%s", ~name);
    PZubyte headers[54 + 1024];
    PZWriteBitmapFileHeader(uint32_t(fileSize), 54 + tableBytes, headers);
    PZWriteBitmapInfoHeader(m_header, headers + 14);
    for (int i = 0; i < m_colorCount; ++i)
    {
        const PZRGBQuad& q = m_colors[i];
        PZubyte* p = headers + 54 + 4 * i;
        p[0] = q.rgbBlue, p[1] = q.rgbGreen, p[2] = q.rgbRed, p[3] = q.rgbReserved;
    }
    // A failed write leaves no partial file: the temporary file is removed, the target untouched.
    if (std::fwrite(headers, 1, 54 + tableBytes, f) != 54 + tableBytes ||
        std::fwrite(m_bits, 1, m_header.biSizeImage, f) != m_header.biSizeImage || !file.Commit())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~name);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Devices, clipboard, palettes

int PZDIBSection::Draw(PZDIBDevice* device, int x, int y, bool forceBackground)
{
    return Stretch(device, x, y, m_header.biWidth, m_header.biHeight, forceBackground);
}

int PZDIBSection::Stretch(PZDIBDevice* device, int x, int y, int width, int height, bool)
{
    // Palettes need no realising here: there is no palette device.
    if (!m_bits || !device)
        return 0;
    return device->PutDIB(m_header, m_colors, m_bits, x, y, width, height);
}

PZubyte* PZDIBSection::MakePackedDIB(size_t* size)
{
    if (!m_bits)
        return nullptr;
    const size_t headerBytes = PZ_BITMAP_INFO_HEADER_SIZE + 4 * size_t(m_colorCount);
    const size_t total = headerBytes + m_header.biSizeImage;
    PZubyte* packed = static_cast<PZubyte*>(PZCalloc(total, 1));
    if (!packed)
    {
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    PZWriteBitmapInfoHeader(m_header, packed);
    for (int i = 0; i < m_colorCount; ++i)
    {
        PZubyte* p = packed + PZ_BITMAP_INFO_HEADER_SIZE + 4 * i;
        p[0] = m_colors[i].rgbBlue, p[1] = m_colors[i].rgbGreen, p[2] = m_colors[i].rgbRed;
    }
    std::memcpy(packed + headerBytes, m_bits, m_header.biSizeImage);
    if (size)
        *size = total;
    return packed;
}

bool PZDIBSection::SetPalette(const PZLogPalette* palette)
{
    if (!palette)
    {
        delete m_palette;
        m_palette = nullptr;
        return false;
    }
    const int count = palette->palNumEntries;
    if (count < 1 || count > 256)
    {
        CreatePaletteFromColorTable();
        return false;
    }
    PZLogPalette* copy = new (std::nothrow) PZLogPalette(*palette);
    if (!copy)
    {
        CreatePaletteFromColorTable();
        return false;
    }
    delete m_palette;
    m_palette = copy;
    if (m_colorCount == 0)
        return true;
    PZRGBQuad entries[256];
    for (int i = 0; i < count; ++i)
        entries[i] = PZRGBQuad{palette->palPalEntry[i].peBlue, palette->palPalEntry[i].peGreen,
                               palette->palPalEntry[i].peRed, 0};
    return SetColorTable(count, entries);
}

bool PZDIBSection::CreatePaletteFromColorTable()
{
    delete m_palette;
    m_palette = nullptr;
    if (!m_bits)
        return false;
    PZLogPalette* palette = new (std::nothrow) PZLogPalette(PZCreateDefaultPalette(256));
    if (!palette)
        return false;
    if (m_colorCount > 0)
    {
        *palette = PZLogPalette();
        palette->palNumEntries = uint16_t(m_colorCount);
        for (int i = 0; i < m_colorCount; ++i)
            palette->palPalEntry[i] = PZPaletteEntry{m_colors[i].rgbRed, m_colors[i].rgbGreen, m_colors[i].rgbBlue, 0};
    }
    m_palette = palette;
    return true;
}

bool PZDIBSection::SetColorTable(int count, const PZRGBQuad* entries)
{
    // Only palette pictures (at most 8 bits) have a colour table to set.
    if (!m_bits || !entries || count <= 0 || count > 256 || m_colorCount == 0 || m_header.biBitCount > 8)
        return false;
    const int n = std::min(count, 1 << m_header.biBitCount);
    std::copy(entries, entries + n, m_colors);
    return n > 0;
}

bool PZDIBSection::GetMemoryDC(PZMemoryDC& record)
{
    if (!m_bits || m_header.biBitCount != 24)
        return false;
    record.width = m_header.biWidth;
    record.height = m_header.biHeight;
    record.bits = m_bits;
    record.stride = int(GetStride());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Quantizer

struct PZQuantizer::Node
{
    bool leaf = false;
    uint32_t count = 0;
    uint64_t red = 0, green = 0, blue = 0;
    Node* child[8] = {};
    Node* next = nullptr;
};

PZQuantizer::PZQuantizer(int maxColors, int colorBits)
    : m_maxColors(std::max(1, maxColors)), m_colorBits(std::clamp(colorBits, 1, 8))
{
    SetClassName("PZQuantizer");
}

PZQuantizer::~PZQuantizer() { DeleteTree(m_root); }

void PZQuantizer::DeleteTree(Node* node)
{
    if (!node)
        return;
    for (Node* c : node->child)
        DeleteTree(c);
    delete node;
}

PZQuantizer::Node* PZQuantizer::CreateNode(int level)
{
    Node* node = new (std::nothrow) Node;
    if (!node)
        return nullptr;
    if (level == m_colorBits)
    {
        node->leaf = true;
        ++m_leafCount;
    }
    else
    {
        node->next = m_reducible[level];
        m_reducible[level] = node;
    }
    return node;
}

void PZQuantizer::AddColor(PZubyte r, PZubyte g, PZubyte b)
{
    Node** slot = &m_root;
    for (int level = 0;; ++level)
    {
        if (!*slot && !(*slot = CreateNode(level)))
            return;
        Node* node = *slot;
        if (node->leaf)
        {
            ++node->count;
            node->red += r, node->green += g, node->blue += b;
            return;
        }
        const int bit = 7 - level;
        const int index = ((r >> bit) & 1) << 2 | ((g >> bit) & 1) << 1 | ((b >> bit) & 1);
        slot = &node->child[index];
    }
}

void PZQuantizer::ReduceTree()
{
    int level = m_colorBits - 1;
    while (level > 0 && !m_reducible[level])
        --level;
    Node* node = m_reducible[level];
    if (!node)
        return;
    m_reducible[level] = node->next;
    int children = 0;
    for (Node*& c : node->child)
        if (c)
        {
            node->count += c->count;
            node->red += c->red, node->green += c->green, node->blue += c->blue;
            DeleteTree(c);
            c = nullptr;
            ++children;
        }
    node->leaf = true;
    m_leafCount -= children - 1;
}

void PZQuantizer::AddAndReduce(PZubyte r, PZubyte g, PZubyte b)
{
    AddColor(r, g, b);
    while (m_leafCount > m_maxColors)
        ReduceTree();
}

bool PZQuantizer::ProcessImage(const PZDIBSection& bitmap)
{
    const PZBitmapInfoHeader& h = bitmap.GetHeader();
    if (!bitmap.GetBits() || !IsDIBBitCount(h.biBitCount))
        return false;
    PZubyte* rgb = static_cast<PZubyte*>(PZMalloc(size_t(h.biWidth) * 3));
    if (!rgb)
        return PZ_ALLOC_ERROR();
    for (int y = 0; y < h.biHeight; ++y)
    {
        // Narrow channels are only shifted up here, as the tree's colours always were.
        bitmap.ReadRowRGB(y, rgb, false);
        for (int x = 0; x < h.biWidth; ++x)
            AddAndReduce(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
    }
    PZFree(rgb);
    return true;
}

void PZQuantizer::WalkTree(const Node* node, PZRGBQuad* table, int& index)
{
    if (!node)
        return;
    if (node->leaf)
    {
        const uint64_t n = std::max<uint32_t>(1, node->count);
        table[index++] = PZRGBQuad{PZubyte(node->blue / n), PZubyte(node->green / n), PZubyte(node->red / n), 0};
        return;
    }
    for (const Node* c : node->child)
        WalkTree(c, table, index);
}

void PZQuantizer::GetColorTable(PZRGBQuad* table) const
{
    int index = 0;
    WalkTree(m_root, table, index);
}
