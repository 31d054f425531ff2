#include "API/image/PZOGifWriter.h"

#include "API/core/PZOError.h"
#include "API/files/PZOSafeWrite.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kColours = 256;
constexpr float kGamma = 0.6666667f;

// Ordered-dither thresholds, indexed [x mod 4][y mod 4] with y counted from the top.
constexpr int kThreshold[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Per channel (red, green, blue): its number of levels and its weight in the palette index.
constexpr int kLevels[3] = {8, 8, 4};
constexpr int kWeight[3] = {1, 8, 64};

// part[c][t][v]: what channel c with value v (before gamma) adds to the palette index at
// threshold t. Gamma, dither and palette layout folded into one look-up per channel.
struct DitherTable
{
    PZubyte part[3][16][256];
};

DitherTable BuildDitherTable()
{
    int gamma[256];
    for (int v = 0; v < 256; ++v)
        gamma[v] = int(std::floor(255.0 * std::pow(v / 255.0, double(kGamma)) + 0.5));
    DitherTable table{};
    for (int c = 0; c < 3; ++c)
    {
        const int top = 16 * kLevels[c] - 15;
        for (int t = 0; t < 16; ++t)
            for (int v = 0; v < 256; ++v)
            {
                int f = gamma[v] * top / 255;
                if (f == top)
                    f = top - 1;   // only for 255: stays on the last level
                const int level = f / 16 + ((f % 16) > t ? 1 : 0);
                table.part[c][t][v] = PZubyte(level * kWeight[c]);
            }
    }
    return table;
}

const DitherTable& Dither()
{
    static const DitherTable table = BuildDitherTable();
    return table;
}

// GIF row y (from the top) of the picture as palette indices.
void IndexRow(const PZubyte* pixels, int width, int height, int y, PZubyte* indices)
{
    const DitherTable& d = Dither();
    const PZubyte* rgb = pixels + size_t(height - 1 - y) * size_t(width) * 3;
    const PZubyte* rows[3][4];
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 4; ++m)
            rows[c][m] = d.part[c][kThreshold[m][y & 3]];
    for (int x = 0; x < width; ++x, rgb += 3)
    {
        const int m = x & 3;
        indices[x] = PZubyte(rows[0][m][rgb[0]] + rows[1][m][rgb[1]] + rows[2][m][rgb[2]]);
    }
}

// The GIF form of LZW with 8-bit pixels, writing data sub-blocks to a stream. One object per
// picture: the state of two pictures never mixes.
class LzwEncoder
{
public:
    LzwEncoder()
    {
        if (Allocated())
            ResetDictionary();
    }
    bool Allocated() const { return m_keys && m_codes; }
    void SetFile(FILE* file) { m_file = file; }

    // The first pixel starts the current string; each further one extends it or emits it.
    void Begin(int pixel)
    {
        Put(kClear);
        m_current = pixel;
    }
    void Add(int pixel)
    {
        const uint32_t key = (uint32_t(m_current) << 8 | uint32_t(pixel)) + 1;   // 0 marks a free slot
        uint32_t slot = Hash(key);
        while (m_keys[slot] != 0)
        {
            if (m_keys[slot] == key)
            {
                m_current = m_codes[slot];
                return;
            }
            slot = (slot + 1) & (kHashSize - 1);
        }
        Put(m_current);
        if (m_free < kMaxCodes)
        {
            m_keys[slot] = key;
            m_codes[slot] = uint16_t(m_free++);
        }
        else
        {
            // The dictionary is full: start afresh with a clear code at the current width.
            ResetDictionary();
            Put(kClear);
            m_width = kInitialWidth;
        }
        m_current = pixel;
    }
    // The last string, the end code, the last bits and block. False when a write failed.
    bool End()
    {
        Put(m_current);
        Put(kEnd);
        if (m_bitCount > 0)
            Byte(PZubyte(m_bits));
        m_bits = 0;
        m_bitCount = 0;
        FlushBlock();
        return m_ok;
    }

private:
    static constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kMaxCodes = 4096;
    static constexpr int kInitialWidth = 9, kMaxWidth = 12, kBlockBytes = 254;
    static constexpr uint32_t kHashSize = 16384;   // a power of two, at most a quarter full

    static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 18; }

    void ResetDictionary()
    {
        std::memset(m_keys.get(), 0, sizeof(uint32_t) * kHashSize);
        m_free = kFirstFree;
    }
    void Put(int code)
    {
        m_bits |= uint32_t(code) << m_bitCount;
        m_bitCount += m_width;
        while (m_bitCount >= 8)
        {
            Byte(PZubyte(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
        // Right after a code: the width grows once the next free code needs another bit.
        if (m_width < kMaxWidth && m_free > (1 << m_width) - 1)
            ++m_width;
    }
    void Byte(PZubyte b)
    {
        m_block[1 + m_pending++] = b;
        if (m_pending == kBlockBytes)
            FlushBlock();
    }
    void FlushBlock()
    {
        if (m_pending == 0)
            return;
        m_block[0] = PZubyte(m_pending);
        m_ok = m_ok && std::fwrite(m_block, 1, size_t(m_pending) + 1, m_file) == size_t(m_pending) + 1;
        m_pending = 0;
    }

    FILE* m_file = nullptr;
    bool m_ok = true;
    std::unique_ptr<uint32_t[]> m_keys{new (std::nothrow) uint32_t[kHashSize]};
    std::unique_ptr<uint16_t[]> m_codes{new (std::nothrow) uint16_t[kHashSize]};
    int m_free = kFirstFree;
    int m_width = kInitialWidth;
    int m_current = 0;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    PZubyte m_block[1 + kBlockBytes];
    int m_pending = 0;
};

bool WriteBytes(FILE* file, const void* bytes, size_t n) { return std::fwrite(bytes, 1, n, file) == n; }

bool WriteHeader(FILE* file, int width, int height)
{
    PZubyte head[13 + 3 * kColours + 11] = {'G', 'I', 'F', '8', '7', 'a'};
    PZubyte* p = head + 6;
    auto le16 = [&p](int v) {
        *p++ = PZubyte(v & 255);
        *p++ = PZubyte(v >> 8);
    };
    le16(width);
    le16(height);
    *p++ = 0xF7;   // global table of 256 entries, 8-bit colour resolution
    *p++ = 0;      // background index
    *p++ = 0;      // aspect ratio
    for (int i = 0; i < kColours; ++i)
    {
        const PZColorByte c = PZGifPaletteColor(i);
        *p++ = c.red;
        *p++ = c.green;
        *p++ = c.blue;
    }
    *p++ = 0x2C;
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    *p++ = 0x00;   // no local table, not interlaced
    *p++ = 8;      // LZW minimum code size
    return WriteBytes(file, head, size_t(p - head));
}

} // namespace

PZColorByte PZGifPaletteColor(int i)
{
    return PZColorByte(PZubyte((i & 7) * 255 / 7), PZubyte(((i >> 3) & 7) * 255 / 7), PZubyte(((i >> 6) & 3) * 85));
}

bool GIF_Comment(FILE* file, const PZString& text)
{
    const size_t length = std::strlen(~text);
    if (length == 0)
        return true;
    bool ok = WriteBytes(file, "\x21\xFE", 2);
    for (size_t at = 0; ok && at < length; at += 255)
    {
        const PZubyte n = PZubyte(std::min<size_t>(255, length - at));
        ok = WriteBytes(file, &n, 1) && WriteBytes(file, ~text + at, n);
    }
    return ok && WriteBytes(file, "", 1);
}

bool PZImageSaveRGBDataToGIF(const PZubyte* pixels, const PZIntPair& size, const PZString& fileName)
{
    static const char* const kFunction = "PZImageSaveRGBDataToGIF()";
    const int width = size.first, height = size.second;
    if (!pixels)
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "No pixels: %s", ~fileName);
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "A picture of %d x %d pixels cannot be a GIF file: %s",
                            width, height, ~fileName);
    std::unique_ptr<PZubyte[]> indices(new (std::nothrow) PZubyte[size_t(width) + 1]);
    LzwEncoder lzw;
    if (!indices || !lzw.Allocated())
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    PZReplaceFile target(fileName);
    FILE* file = target.Open();
    if (!file)
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Cannot create file: %s", ~fileName);
    lzw.SetFile(file);
    bool ok = WriteHeader(file, width, height);
    for (int y = 0; ok && y < height; ++y)
    {
        IndexRow(pixels, width, height, y, indices.get());
        int x = 0;
        if (y == 0)
            lzw.Begin(indices[x++]);
        for (; x < width; ++x)
            lzw.Add(indices[x]);
    }
    ok = ok && lzw.End() && WriteBytes(file, "\x00\x3B", 2);
    if (!ok)
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Cannot write file: %s", ~fileName);
    if (!target.Commit())
        return PZDebugError(kFunction, __FILE_NAME__, __LINE__, "Cannot close file: %s", ~fileName);
    return true;
}
