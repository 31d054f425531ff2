// DIB sections and the octree colour quantizer.
//
// A PZDIBSection is a memory bitmap of ours laid out as a device-independent bitmap: the 40-byte
// info header, a 256-entry colour table (for bit fields the first three entries hold the red,
// green and blue masks) and bottom-up rows padded to 4 bytes, 24-bit pixels stored B, G, R.
// It reads and writes BMP files, converts between 1, 4, 8, 16, 24 and 32 bits per pixel (pixels
// going to the nearest colour of the target's table), builds packed DIBs for the clipboard,
// hands its pixels to an off-screen render context as a memory-DC record, and is drawn on a
// program's device through a PZDIBDevice. Palettes are plain data: there is no palette device
// here, so realising a palette does nothing.
// PZQuantizer reduces the colours of a DIB section to a palette of at most N colours with an
// octree (colour bits 8: leaves are exact colours until the tree is reduced).
//
// Cost: one pixel buffer of stride x height bytes (stride = width x bits rounded up to 32 bits);
// a conversion holds source and target at once and, for palette targets, searches the table per
// distinct colour (cached). The quantizer keeps at most N + 8 leaves and at most 8 levels of
// inner nodes: memory is bounded by the colours kept, not the picture size.
// BMP files are untrusted: every header field is checked against the file's real size before it
// sizes a buffer; top-down and compressed files are refused.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/image/PZOMemoryDC.h"

#include <cstddef>
#include <cstdint>

class PZRGBImage;

// Compressions of the info header.
constexpr uint32_t PZ_BI_RGB = 0;
constexpr uint32_t PZ_BI_RLE8 = 1;
constexpr uint32_t PZ_BI_RLE4 = 2;
constexpr uint32_t PZ_BI_BITFIELDS = 3;
constexpr int PZ_DIB_RGB_COLORS = 0;

// The 40-byte info header of a DIB, field by field (written little-endian without padding).
struct PZBitmapInfoHeader
{
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;   // positive: rows bottom-up
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
constexpr int PZ_BITMAP_INFO_HEADER_SIZE = 40;
constexpr int PZ_BITMAP_FILE_HEADER_SIZE = 14;

struct PZRGBQuad
{
    PZubyte rgbBlue = 0;
    PZubyte rgbGreen = 0;
    PZubyte rgbRed = 0;
    PZubyte rgbReserved = 0;
};

struct PZPaletteEntry
{
    PZubyte peRed = 0;
    PZubyte peGreen = 0;
    PZubyte peBlue = 0;
    PZubyte peFlags = 0;
};

// A logical palette: version 0x300 and up to 256 entries.
struct PZLogPalette
{
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 0;
    PZPaletteEntry palPalEntry[256];
};

// A program's drawing surface (a printer, a window): it puts the picture's pixels at (x, y) in a
// width x height rectangle (stretching when that differs from the picture) and answers the
// number of scan lines drawn, 0 on failure.
class PZDIBDevice
{
public:
    virtual ~PZDIBDevice() = default;
    virtual int PutDIB(const PZBitmapInfoHeader& header, const PZRGBQuad* colorTable, const PZubyte* bits,
                       int x, int y, int width, int height) = 0;
};

int64_t PZDIBBytesPerLine(int64_t width, int bitsPerPixel);
int PZDIBNumColorsForBitCount(int bits);
int PZDIBNumColors(const PZBitmapInfoHeader& header);
// The pixels of a packed DIB (header, colour table, pixels); null unless biSize >= 40 and
// biPlanes is 1. The header is read from the packed bytes.
const PZubyte* PZDIBFindBits(const PZubyte* packedDIB);
// There is no palette device here.
inline bool PZIsPaletteDevice() { return false; }
// 16 fixed colours, a 6 x 6 x 6 cube and 24 greys, cut to count entries (outside 1..256: 256).
PZLogPalette PZCreateDefaultPalette(int count);

// Little-endian values in file bytes, as the DIB and TIFF formats store them.
inline void PZPutLE16(PZubyte* p, uint32_t v)
{
    p[0] = PZubyte(v);
    p[1] = PZubyte(v >> 8);
}
inline void PZPutLE32(PZubyte* p, uint32_t v)
{
    PZPutLE16(p, v);
    PZPutLE16(p + 2, v >> 16);
}
inline uint16_t PZGetLE16(const PZubyte* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t PZGetLE32(const PZubyte* p) { return uint32_t(PZGetLE16(p)) | uint32_t(PZGetLE16(p + 2)) << 16; }

// The info header as its 40 file bytes and back (little-endian, field by field).
void PZWriteBitmapInfoHeader(const PZBitmapInfoHeader& header, PZubyte out[40]);
PZBitmapInfoHeader PZReadBitmapInfoHeader(const PZubyte in[40]);
// The 14-byte file header of a BMP file.
void PZWriteBitmapFileHeader(uint32_t fileSize, uint32_t pixelOffset, PZubyte out[14]);

class PZDIBSection : public PZObject, public PZErrorBase
{
public:
    PZDIBSection();
    ~PZDIBSection() override;
    PZDIBSection(const PZDIBSection&) = delete;
    PZDIBSection& operator=(const PZDIBSection&) = delete;

    void Clear();
    bool Create(int width, int height);   // empty 24-bit section
    bool CreateFromResource(int resourceID);   // no resources on Linux: false
    // A copy of another memory bitmap (same size and bit count), with the given palette or null.
    bool CreateFromBitmap(const PZDIBSection& bitmap, const PZLogPalette* palette);
    bool CreateFromPackedParts(const PZubyte* headerWithColors, const PZubyte* bits);
    bool CreateFromPackedDIB(const PZubyte* packedDIB);
    // bits 0: the source's depth; table: 256 colours or null for the default table of the depth.
    bool Convert(const PZDIBSection& source, int bits, const PZRGBQuad* table);
    bool CreateFromImage(const PZRGBImage& image);
    bool Load(const PZString& name);
    bool Save(const PZString& name);

    int Draw(PZDIBDevice* device, int x, int y, bool forceBackground);
    int Stretch(PZDIBDevice* device, int x, int y, int width, int height, bool forceBackground);
    // Header, colour table (4 x colour count bytes) and pixels in one block freed with PZFree;
    // null (and error 1002 when allocation failed) otherwise.
    PZubyte* MakePackedDIB(size_t* size);

    bool SetPalette(const PZLogPalette* palette);
    bool CreatePaletteFromColorTable();
    bool SetColorTable(int count, const PZRGBQuad* entries);
    const PZLogPalette* GetPalette() const { return m_palette; }

    // Fills the record with this section's pixel memory; false without pixels or for a section
    // that is not 24 bits per pixel.
    bool GetMemoryDC(PZMemoryDC& record);

    const PZBitmapInfoHeader& GetHeader() const { return m_header; }
    const PZRGBQuad* GetColorTable() const { return m_colors; }
    int GetColorCount() const { return m_colorCount; }
    int GetColorUsage() const { return m_colorUsage; }
    // Bit-field mask 0 red, 1 green, 2 blue (kept in the first three colour entries).
    uint32_t GetMask(int channel) const;
    const PZubyte* GetBits() const { return m_bits; }
    PZubyte* GetBits() { return m_bits; }
    int64_t GetStride() const { return PZDIBBytesPerLine(m_header.biWidth, m_header.biBitCount); }
    bool IsEmpty() const { return m_bits == nullptr; }
    // Hands the pixel buffer (PZAllocatePixels, freed with PZFree) to the caller and empties the
    // section: a reader can then turn the bytes into its own format where they were read.
    PZubyte* ReleaseBits();

    // Row y (storage order) as packed R, G, B bytes; the quantizer and conversions read through it.
    // Channels narrower than 8 bits are widened by repeating their high bits, or (replicate
    // false) only shifted up.
    void ReadRowRGB(int y, PZubyte* rgb, bool replicate = true) const;

private:
    bool CreateSection(const PZBitmapInfoHeader& header, const PZRGBQuad* colors, int colorCount, bool clear = true);
    bool Fail();
    bool LoadError(int code, const PZString& name, int64_t position, const char* what);

    PZBitmapInfoHeader m_header;
    PZRGBQuad m_colors[256];
    PZubyte* m_bits = nullptr;
    int m_colorUsage = PZ_DIB_RGB_COLORS;
    int m_colorCount = 0;
    PZLogPalette* m_palette = nullptr;
};

class PZQuantizer : public PZObject
{
public:
    PZQuantizer(int maxColors, int colorBits);
    ~PZQuantizer() override;
    PZQuantizer(const PZQuantizer&) = delete;
    PZQuantizer& operator=(const PZQuantizer&) = delete;

    bool ProcessImage(const PZDIBSection& bitmap);
    int GetColorCount() const { return m_leafCount; }
    // One entry per colour; the array must hold GetColorCount entries.
    void GetColorTable(PZRGBQuad* table) const;
    // Public for callers that feed colours themselves.
    void AddColor(PZubyte r, PZubyte g, PZubyte b);

private:
    struct Node;
    Node* CreateNode(int level);
    void ReduceTree();
    static void DeleteTree(Node* node);
    static void WalkTree(const Node* node, PZRGBQuad* table, int& index);
    void AddAndReduce(PZubyte r, PZubyte g, PZubyte b);

    Node* m_root = nullptr;
    Node* m_reducible[9] = {};
    int m_leafCount = 0;
    int m_maxColors;
    int m_colorBits;
};
