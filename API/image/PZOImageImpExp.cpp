#include "API/image/PZOImageImpExp.h"

#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTrace.h"
#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <immintrin.h>
#include <sys/uio.h>

namespace {

void PutBE16(PZubyte* p, uint32_t v)
{
    p[0] = PZubyte(v >> 8);
    p[1] = PZubyte(v);
}
void PutBE32(PZubyte* p, uint32_t v)
{
    PutBE16(p, v >> 16);
    PutBE16(p + 2, v);
}
uint16_t GetBE16(const PZubyte* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t GetBE32(const PZubyte* p) { return uint32_t(GetBE16(p)) << 16 | GetBE16(p + 2); }

bool WriteAll(FILE* file, const void* data, size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
}

bool ValidPicture(const PZubyte* pixels, const PZIntPair& size)
{
    return pixels && size.first > 0 && size.second > 0;
}

const PZubyte* RowOf(const PZubyte* pixels, int width, int y)
{
    return pixels + size_t(y) * width * 3;
}

// Hands buffers straight to the stream's file, after what the stream holds: the stream is
// flushed first, then each batch of at most 1024 pieces goes in one system call with no copy on
// the way (later stream writes follow them, as the stream does not seek).
// A stream with no file of its own (the whole-file writer's, which sees every write so that it
// knows why one failed) takes the pieces the usual way.
bool WritePieces(FILE* file, iovec* pieces, int count)
{
    const int fd = fileno(file);
    if (fd < 0)
    {
        for (int i = 0; i < count; ++i)
            if (std::fwrite(pieces[i].iov_base, 1, pieces[i].iov_len, file) != pieces[i].iov_len)
                return false;
        return true;
    }
    if (std::fflush(file) != 0)
        return false;
    for (int first = 0; first < count;)
    {
        ssize_t put = writev(fd, pieces + first, std::min(count - first, 1024));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        for (; put > 0 && first < count; ++first)
        {
            if (size_t(put) < pieces[first].iov_len)
            {
                pieces[first].iov_base = static_cast<PZubyte*>(pieces[first].iov_base) + put;
                pieces[first].iov_len -= size_t(put);
                break;
            }
            put -= ssize_t(pieces[first].iov_len);
        }
    }
    return true;
}

// The rows of a picture from the top down, straight from its buffer.
bool WriteRowsTopDown(FILE* file, const PZubyte* pixels, size_t rowBytes, int height)
{
    iovec rows[1024];
    for (int y = height - 1; y >= 0;)
    {
        int n = 0;
        for (; n < 1024 && y >= 0; ++n, --y)
            rows[n] = iovec{const_cast<PZubyte*>(pixels + size_t(y) * rowBytes), rowBytes};
        if (!WritePieces(file, rows, n))
            return false;
    }
    return true;
}

// Output gathered in blocks of about 1 MiB that go to the file without passing the stream's
// buffer, so writers that convert bytes do it straight into the block and nothing is copied again.
class BlockWriter
{
public:
    static constexpr size_t kBlock = size_t(1) << 20;

    // largestItem: the most bytes ever asked for at once.
    BlockWriter(FILE* file, size_t largestItem) : m_file(file), m_capacity(kBlock + largestItem)
    {
        m_block = static_cast<PZubyte*>(PZMalloc(m_capacity));
        if (!m_block)
            PZ_ALLOC_ERROR();
    }
    ~BlockWriter() { PZFree(m_block); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    bool Ok() const { return m_file && m_block && m_ok; }
    // Room for n bytes (n at most largestItem); null after a failure.
    PZubyte* Room(size_t n)
    {
        if (m_used + n > m_capacity)
            Flush();
        return Ok() ? m_block + m_used : nullptr;
    }
    void Advance(size_t n)
    {
        m_used += n;
        if (m_used >= kBlock)
            Flush();
    }
    bool Flush()
    {
        if (Ok() && m_used)
        {
            iovec block{m_block, m_used};
            m_ok = WritePieces(m_file, &block, 1);
        }
        m_used = 0;
        return Ok();
    }

private:
    FILE* m_file;
    size_t m_capacity;
    PZubyte* m_block = nullptr;
    size_t m_used = 0;
    bool m_ok = true;
};

constexpr char kImageName[] = "Image dump, Kelvatro ASA";
constexpr uint16_t kSGIMagic = 474;
constexpr int kSGIHeaderSize = 512;

// How many values from start on equal values[start] (at least 1); eight at a time.
int RunLength(const PZubyte* values, int start, int width)
{
    const PZubyte value = values[start];
    const uint64_t pattern = 0x0101010101010101ull * value;
    int k = start + 1;
    for (; k + 8 <= width; k += 8)
    {
        uint64_t word;
        std::memcpy(&word, values + k, 8);
        if (const uint64_t differ = word ^ pattern)
            return k + __builtin_ctzll(differ) / 8 - start;   // little-endian: first byte lowest
    }
    while (k < width && values[k] == value)
        ++k;
    return k - start;
}

// The run-length encoding of one channel of contiguous values.
int CompressChannel(const PZubyte* v, PZubyte* out, int width)
{
    PZubyte* o = out;
    int s = 0;
    while (s < width)
    {
        // The next run starts where three equal values start; without one, the last value or two
        // are written as runs.
        int j = s + 2;
        while (j < width && !(v[j - 2] == v[j - 1] && v[j - 1] == v[j]))
            ++j;
        if (j >= width)
            j = std::max(width, s + 2);
        const int r = j - 2;
        for (int a = s; a < r;)
        {
            const int n = std::min(126, r - a);
            *o++ = PZubyte(0x80 | n);
            std::memcpy(o, v + a, size_t(n));
            o += n;
            a += n;
        }
        const int count = RunLength(v, r, width);
        for (int left = count; left > 0;)
        {
            const int n = std::min(126, left);
            *o++ = PZubyte(n);
            *o++ = v[r];
            left -= n;
        }
        s = r + count;
    }
    *o++ = 0;
    return int(o - out);
}

// One channel of interleaved pixels (step bytes apart) as contiguous values.
void Gather(const PZubyte* pixels, int step, int width, PZubyte* values)
{
    for (int x = 0; x < width; ++x)
        values[x] = pixels[size_t(x) * step];
}

// A row of R, G, B pixels as three rows of one channel each, in one pass.
void SplitChannels(const PZubyte* __restrict pixels, int width, PZubyte* __restrict red,
                   PZubyte* __restrict green, PZubyte* __restrict blue)
{
    for (int x = 0; x < width; ++x, pixels += 3)
        red[x] = pixels[0], green[x] = pixels[1], blue[x] = pixels[2];
}

} // namespace

int PZSGICompressRow(const PZubyte* row4, PZubyte* out, int channel, int width)
{
    PZubyte* values = static_cast<PZubyte*>(PZMalloc(size_t(std::max(width, 1))));
    if (!values)
        return PZ_ALLOC_ERROR();
    Gather(row4 + channel, 4, width, values);
    const int n = CompressChannel(values, out, width);
    PZFree(values);
    return n;
}

// ---------------------------------------------------------------------------------------------
// Writers

bool PZImageSaveRGBDataToPPM(const PZubyte* pixels, const PZIntPair& size, const PZString& name)
{
    if (!ValidPicture(pixels, size))
        return false;
    const int w = size.first, h = size.second;
    PZReplaceFile file(name);
    FILE* f = file.Open();
    if (!f)
        return false;
    {
        PZCNumberScope numbers;
        if (std::fprintf(f, "P6\n# %s\n%d %d\n%d\n", kImageName, w, h, 255) < 0)
            return false;
    }
    return WriteRowsTopDown(f, pixels, size_t(w) * 3, h) && file.Commit();
}

bool PZImageSaveRGBDataToSGIRGB(const PZubyte* pixels, const PZIntPair& size, const PZString& name)
{
    // Sizes are 16-bit fields of the format: larger pictures cannot be written truthfully.
    if (!ValidPicture(pixels, size) || size.first > 65535 || size.second > 65535)
        return false;
    const int w = size.first, h = size.second;
    PZubyte header[kSGIHeaderSize] = {};
    PutBE16(header, kSGIMagic);
    header[2] = 1;   // run-length encoded
    header[3] = 1;   // one byte per channel
    PutBE16(header + 4, 3);
    PutBE16(header + 6, uint32_t(w));
    PutBE16(header + 8, uint32_t(h));
    PutBE16(header + 10, 3);
    PutBE32(header + 16, 255);
    std::memcpy(header + 24, kImageName, sizeof(kImageName) - 1);

    const size_t tableBytes = size_t(24) * h;   // start and length tables, 3 x h entries each
    const int encodedMax = 2 * w + 10;
    PZubyte* tables = static_cast<PZubyte*>(PZCalloc(tableBytes, 1));
    PZubyte* values = static_cast<PZubyte*>(PZMalloc(3 * size_t(w)));
    bool ok = tables && values;
    if (!ok)
        PZ_ALLOC_ERROR();
    PZReplaceFile file(name);
    FILE* f = ok ? file.Open(true) : nullptr;   // the tables are filled in at the end
    ok = f && WriteAll(f, header, sizeof(header)) && WriteAll(f, tables, tableBytes);
    BlockWriter out(f, size_t(encodedMax));
    uint64_t offset = kSGIHeaderSize + tableBytes;
    for (int y = 0; ok && y < h; ++y)
    {
        SplitChannels(RowOf(pixels, w, y), w, values, values + w, values + 2 * size_t(w));
        for (int z = 0; ok && z < 3; ++z)
        {
            PZubyte* encoded = out.Room(size_t(encodedMax));
            const int n = encoded ? CompressChannel(values + size_t(z) * w, encoded, w) : 0;
            // Offsets are 32-bit fields of the format.
            ok = encoded && n <= encodedMax && offset + n <= UINT32_MAX;
            out.Advance(size_t(n));
            const size_t index = size_t(y) + size_t(z) * h;
            PutBE32(tables + 4 * index, uint32_t(offset));
            PutBE32(tables + 12 * size_t(h) + 4 * index, uint32_t(n));
            offset += uint64_t(n);
        }
    }
    ok = ok && out.Flush() && std::fseek(f, kSGIHeaderSize, SEEK_SET) == 0 && WriteAll(f, tables, tableBytes);
    PZFree(tables);
    PZFree(values);
    return ok && file.Commit();
}

namespace {

constexpr uint16_t kTIFFShort = 3;
constexpr uint16_t kTIFFLong = 4;
constexpr uint16_t kTIFFRational = 5;

// One 12-byte directory entry; a single SHORT value sits in the first two bytes of the field.
PZubyte* PutTIFFEntry(PZubyte* p, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    PZPutLE16(p, tag);
    PZPutLE16(p + 2, type);
    PZPutLE32(p + 4, count);
    if (type == kTIFFShort && count == 1)
        PZPutLE32(p + 8, value & 0xFFFF);
    else
        PZPutLE32(p + 8, value);
    return p + 12;
}

} // namespace

bool PZImageSaveRGBDataToTIFF(const PZubyte* pixels, const PZIntPair& size, const PZString& name)
{
    if (!ValidPicture(pixels, size))
        return false;
    const int w = size.first, h = size.second;
    const uint64_t rowBytes = uint64_t(w) * 3;
    const uint64_t dataSize = rowBytes * uint64_t(h);
    const uint64_t rowsPerStrip = std::max<uint64_t>(1, 8192 / rowBytes);
    const uint64_t stripSize = rowsPerStrip * rowBytes;
    const uint64_t strips = (dataSize + stripSize - 1) / stripSize;
    const uint64_t directory = (8 + dataSize + 1) / 2 * 2;
    const uint64_t extraSize = 6 + 8 * strips + 16;
    const uint64_t directorySize = 2 + 12 * 12 + 4;
    if (directory + directorySize + extraSize > UINT32_MAX)
        return false;   // offsets are 32-bit fields of the format

    PZubyte* tail = static_cast<PZubyte*>(PZCalloc(size_t(directorySize + extraSize), 1));
    if (!tail)
        return PZ_ALLOC_ERROR();
    const uint32_t extra = uint32_t(directory + directorySize);
    const uint32_t offsetsAt = extra + 6, countsAt = offsetsAt + uint32_t(4 * strips);
    const uint32_t xResAt = countsAt + uint32_t(4 * strips), yResAt = xResAt + 8;
    const uint32_t lastStrip = uint32_t(dataSize - (strips - 1) * stripSize);
    PZubyte* p = tail;
    PZPutLE16(p, 12);
    p += 2;
    p = PutTIFFEntry(p, 256, kTIFFLong, 1, uint32_t(w));
    p = PutTIFFEntry(p, 257, kTIFFLong, 1, uint32_t(h));
    p = PutTIFFEntry(p, 258, kTIFFShort, 3, extra);
    p = PutTIFFEntry(p, 259, kTIFFShort, 1, 1);
    p = PutTIFFEntry(p, 262, kTIFFShort, 1, 2);
    p = PutTIFFEntry(p, 273, kTIFFLong, uint32_t(strips), strips == 1 ? 8 : offsetsAt);
    p = PutTIFFEntry(p, 277, kTIFFShort, 1, 3);
    p = PutTIFFEntry(p, 278, kTIFFLong, 1, uint32_t(rowsPerStrip));
    p = PutTIFFEntry(p, 279, kTIFFLong, uint32_t(strips), strips == 1 ? lastStrip : countsAt);
    p = PutTIFFEntry(p, 282, kTIFFRational, 1, xResAt);
    p = PutTIFFEntry(p, 283, kTIFFRational, 1, yResAt);
    p = PutTIFFEntry(p, 296, kTIFFShort, 1, 1);
    PZPutLE32(p, 0);
    p += 4;
    for (int i = 0; i < 3; ++i, p += 2)
        PZPutLE16(p, 8);
    for (uint64_t s = 0; s < strips; ++s)
    {
        PZPutLE32(p + 4 * s, uint32_t(8 + s * stripSize));
        PZPutLE32(p + 4 * (strips + s), s + 1 < strips ? uint32_t(stripSize) : lastStrip);
    }
    p += 8 * strips;
    PZPutLE32(p, uint32_t(w));
    PZPutLE32(p + 4, 1);
    PZPutLE32(p + 8, uint32_t(h));
    PZPutLE32(p + 12, 1);

    PZubyte head[8] = {'I', 'I'};
    PZPutLE16(head + 2, 42);
    PZPutLE32(head + 4, uint32_t(directory));
    PZReplaceFile file(name);
    FILE* f = file.Open();
    // The strips follow each other without gaps, so the data is the rows from the top down.
    bool ok = f && WriteAll(f, head, sizeof(head)) && WriteRowsTopDown(f, pixels, size_t(rowBytes), h);
    const PZubyte pad = 0;
    ok = ok && WriteAll(f, &pad, size_t(directory - 8 - dataSize)) &&
         WriteAll(f, tail, size_t(directorySize + extraSize));
    PZFree(tail);
    return ok && file.Commit();
}

namespace {

// R, G, B pixels to B, G, R. With byte shuffles (five pixels a step) it keeps pace with the file
// write; the plain loop serves processors without them and the last pixels of a row.
void SwapRedAndBluePlain(const PZubyte* in, PZubyte* out, int from, int w)
{
    for (int x = from; x < w; ++x)
    {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

__attribute__((target("ssse3"))) void SwapRedAndBlueShuffled(const PZubyte* in, PZubyte* out, int w)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    // 16 bytes loaded and stored, 15 of them final: the 16th is rewritten by the next step.
    for (; x + 6 <= w; x += 5)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(v, order));
    }
    SwapRedAndBluePlain(in, out, x, w);
}

void SwapRedAndBlue(const PZubyte* in, PZubyte* out, int w)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        SwapRedAndBlueShuffled(in, out, w);
    else
        SwapRedAndBluePlain(in, out, 0, w);
}

} // namespace

bool PZImageSaveRGBDataToBMP(const PZubyte* pixels, const PZIntPair& size, const PZString& name)
{
    if (!ValidPicture(pixels, size))
        return false;
    const int w = size.first, h = size.second;
    const int64_t stride = PZDIBBytesPerLine(w, 24);
    if (stride > (int64_t(UINT32_MAX) - 54) / h)
        return false;   // the size is a 32-bit field of the format
    const int64_t fileSize = 54 + stride * h;
    PZubyte headers[54];
    PZWriteBitmapFileHeader(uint32_t(fileSize), 54, headers);
    PZBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    PZWriteBitmapInfoHeader(info, headers + 14);
    PZReplaceFile file(name);
    FILE* f = file.Open();
    bool ok = f && WriteAll(f, headers, sizeof(headers));
    BlockWriter out(f, size_t(stride));
    for (int y = 0; ok && y < h; ++y)
    {
        PZubyte* row = out.Room(size_t(stride));
        if (!row)
            return false;
        SwapRedAndBlue(RowOf(pixels, w, y), row, w);
        std::memset(row + 3 * size_t(w), 0, size_t(stride) - 3 * size_t(w));
        out.Advance(size_t(stride));
    }
    return ok && out.Flush() && file.Commit();
}

namespace {

// A printer without colorimage shows the picture in grey through this procedure.
constexpr const char* kEPSGreyProcedure[] = {
    "/bwproc {\n",
    "    rgbproc\n",
    "    dup length 3 idiv string 0 3 0\n",
    "    5 -1 roll {\n",
    "    add 2 1 roll 1 sub dup 0 eq\n",
    "    { pop 3 idiv 3 -1 roll dup 4 -1 roll dup\n",
    "        3 1 roll 5 -1 roll put 1 add 3 0 }\n",
    "    { 2 1 roll } ifelse\n",
    "    } forall\n",
    "    pop pop pop\n",
    "} def\n",
    "systemdict /colorimage known not {\n",
    "    /colorimage {\n",
    "        pop\n",
    "        pop\n",
    "        /rgbproc exch def\n",
    "        { bwproc } image\n",
    "    } def\n",
    "} if\n",
    "\n",
};

bool WriteEPSHeader(FILE* f, int w, int h, int bytesPerPixel)
{
    PZCNumberScope numbers;
    bool ok = std::fprintf(f, "%%!PS-Adobe-2.0 EPSF-2.0\n%%%%Title: %s\n%%%%Creator: %s\n", "", "") >= 0 &&
              std::fprintf(f, "%%%%BoundingBox: %d %d %d %d\n", 0, 0, w - 1, h - 1) >= 0 &&
              std::fprintf(f, "%%%%Pages: 1\n%%%%EndProlog\n%%%%EndComments\n\n%%%%Page: 1 1\n\n") >= 0 &&
              std::fprintf(f, "gsave\n\n20 dict begin\n\n") >= 0;
    for (const char* line : kEPSGreyProcedure)
        ok = ok && std::fputs(line, f) >= 0;
    return ok && std::fprintf(f, "/picstr %d string def\n\n", bytesPerPixel * w) >= 0 &&
           std::fprintf(f, "%d %d scale\n\n%d %d %d\n[%d 0 0 %d 0 0]\n", w, h, w, h, 8, w, h) >= 0 &&
           std::fprintf(f, "{currentfile picstr readhexstring pop}\nfalse %d\ncolorimage\n", bytesPerPixel) >= 0;
}

struct HexPairs
{
    char text[256][2];
    HexPairs()
    {
        static const char kDigits[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b)
            text[b][0] = kDigits[b >> 4], text[b][1] = kDigits[b & 15];
    }
};

// 32 bytes as 64 lower-case hexadecimal digits, sixteen bytes a step through byte shuffles.
__attribute__((target("ssse3"))) void HexLine(const PZubyte* in, PZubyte* out)
{
    const __m128i digits = _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
    const __m128i low = _mm_set1_epi8(0x0F);
    for (int half = 0; half < 2; ++half)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * half));
        const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(v, 4), low));
        const __m128i rest = _mm_shuffle_epi8(digits, _mm_and_si128(v, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * half), _mm_unpacklo_epi8(high, rest));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * half + 16), _mm_unpackhi_epi8(high, rest));
    }
}

} // namespace

bool PZImageSaveRGBDataToEPS(const PZubyte* pixels, const PZIntPair& size, const PZString& name,
                             int bytesPerPixel)
{
    if (!ValidPicture(pixels, size) || bytesPerPixel < 1)
        return false;
    const int w = size.first, h = size.second;
    PZReplaceFile file(name);
    FILE* f = file.Open();
    if (!f || !WriteEPSHeader(f, w, h, bytesPerPixel))
        return false;
    // Two lower-case hexadecimal digits per byte, a line feed after every 32 bytes and after a
    // shorter last group; made through a table of digit pairs, never a printf per byte.
    static const HexPairs pairs;
    const uint64_t total = uint64_t(w) * h * bytesPerPixel;
    BlockWriter out(f, 65);
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    for (uint64_t done = 0; done < total && out.Ok();)
    {
        const uint64_t n = std::min<uint64_t>(32, total - done);
        PZubyte* line = out.Room(65);
        if (!line)
            break;
        if (n == 32 && shuffles)
            HexLine(pixels + done, line);
        else
            for (uint64_t k = 0; k < n; ++k)
                std::memcpy(line + 2 * k, pairs.text[pixels[done + k]], 2);
        line[2 * n] = '\n';
        out.Advance(size_t(2 * n + 1));
        done += n;
    }
    return out.Flush() && std::fputs("\nshowpage\n\nend\n\ngrestore\n\n\n", f) >= 0 && file.Commit();
}

// ---------------------------------------------------------------------------------------------
// SGI reader

struct PZRawSGIImage
{
    uint16_t magic = 0, type = 0, dimension = 0, xSize = 0, ySize = 0, zSize = 0;
    FILE* file = nullptr;
    PZString name;
    int64_t fileSize = 0;
    bool runLength = false;
    PZubyte* compressed = nullptr;   // one stored row, at most 256 x x size bytes
    size_t compressedSize = 0;
    PZubyte* rows[3] = {};
    int64_t tablesEnd = 0;
    uint32_t* starts = nullptr;
    uint32_t* lengths = nullptr;
    int64_t position = -1;   // of the stream, when known: rows stored in order need no seek
};

namespace {

// The marker PZRawSGIImageOpen answers in test mode.
PZRawSGIImage g_sgiTestMarker;

bool SGIError(PZString* reason, const PZString& name, int64_t position, const PZString& what)
{
    const PZString text =
        PZString::FromFormat("SGI file %s, byte %lld: %s", ~name, static_cast<long long>(position), ~what);
    if (PZGetErrorReporting())
        PZTraceError("SGI FILE ERROR", text);
    if (reason)
        *reason = text;
    return false;
}

void FreeRecord(PZRawSGIImage* record)
{
    if (!record || record == &g_sgiTestMarker)
        return;
    if (record->file)
        std::fclose(record->file);
    PZFree(record->compressed);
    for (PZubyte* row : record->rows)
        PZFree(row);
    PZFree(record->starts);
    PZFree(record->lengths);
    delete record;
}

// Checks the header fields of an opened record against the file; reason filled on failure.
bool CheckSGIHeader(const PZRawSGIImage& r, PZString* reason)
{
    const int storage = r.type >> 8, bytesPerChannel = r.type & 0xFF;
    if (storage != 0 && storage != 1)
        return SGIError(reason, r.name, 2, PZString::FromFormat("unknown storage %d", storage));
    if (bytesPerChannel != 1)
        return SGIError(reason, r.name, 3,
                        PZString::FromFormat("%d bytes per channel; only 1 is read", bytesPerChannel));
    if (r.xSize == 0 || r.ySize == 0)
        return SGIError(reason, r.name, r.xSize == 0 ? 6 : 8, "zero image size");
    if (r.zSize < 3)
        return SGIError(reason, r.name, 10, PZString::FromFormat("%d channels, fewer than three", r.zSize));
    const int64_t needed = storage == 1 ? kSGIHeaderSize + int64_t(8) * r.ySize * r.zSize
                                        : kSGIHeaderSize + int64_t(r.xSize) * r.ySize * r.zSize;
    if (needed > r.fileSize)
        return SGIError(reason, r.name, r.fileSize,
                        PZString::FromFormat("the file ends before its %s (%lld bytes needed)",
                                             storage == 1 ? "row tables" : "pixels",
                                             static_cast<long long>(needed)));
    return true;
}

// Reads and checks the row tables of a run-length file: every row of the three channels read
// must lie inside the file and fit the compressed-row buffer.
bool ReadSGITables(PZRawSGIImage& r, PZString* reason)
{
    const size_t n = size_t(r.ySize) * r.zSize;
    PZubyte* raw = static_cast<PZubyte*>(PZMalloc(8 * n));
    r.starts = static_cast<uint32_t*>(PZMalloc(4 * n));
    r.lengths = static_cast<uint32_t*>(PZMalloc(4 * n));
    if (!raw || !r.starts || !r.lengths)
    {
        PZFree(raw);
        PZ_ALLOC_ERROR();
        return SGIError(reason, r.name, kSGIHeaderSize, "row tables cannot be allocated");
    }
    const bool read = std::fseek(r.file, kSGIHeaderSize, SEEK_SET) == 0 && std::fread(raw, 1, 8 * n, r.file) == 8 * n;
    r.position = read ? kSGIHeaderSize + int64_t(8 * n) : -1;
    for (size_t i = 0; read && i < n; ++i)
    {
        r.starts[i] = GetBE32(raw + 4 * i);
        r.lengths[i] = GetBE32(raw + 4 * (n + i));
    }
    PZFree(raw);
    if (!read)
        return SGIError(reason, r.name, kSGIHeaderSize, "row tables cannot be read");
    for (size_t i = 0; i < size_t(r.ySize) * 3; ++i)
    {
        if (int64_t(r.starts[i]) + r.lengths[i] > r.fileSize)
            return SGIError(reason, r.name, kSGIHeaderSize + 4 * int64_t(i),
                            PZString::FromFormat("row of %u bytes at %u runs past the end of the file",
                                                 r.lengths[i], r.starts[i]));
        if (r.lengths[i] > r.compressedSize)
            return SGIError(reason, r.name, kSGIHeaderSize + 4 * int64_t(n + i),
                            PZString::FromFormat("stored row length %u beyond the row buffer", r.lengths[i]));
    }
    return true;
}

} // namespace

PZRawSGIImage* PZRawSGIImageOpen(const PZString& name, bool testOnly, PZString* reason)
{
    PZRawSGIImage* r = new (std::nothrow) PZRawSGIImage;
    if (!r)
    {
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    r->name = name;
    r->file = PZOpenStream(name, PZ_FILE_READ);   // a regular file only
    PZubyte header[12];
    if (!r->file || std::fread(header, 1, sizeof(header), r->file) != sizeof(header))
    {
        if (reason)
            *reason = PZString::FromFormat("SGI file %s cannot be opened or is shorter than its header", ~name);
        FreeRecord(r);
        return nullptr;
    }
    uint16_t* fields[] = {&r->magic, &r->type, &r->dimension, &r->xSize, &r->ySize, &r->zSize};
    for (int i = 0; i < 6; ++i)
        *fields[i] = GetBE16(header + 2 * i);
    if (r->magic != kSGIMagic)
    {
        if (!testOnly)
            SGIError(reason, name, 0, PZString::FromFormat("magic number %u, not %u", r->magic, kSGIMagic));
        FreeRecord(r);
        return nullptr;
    }
    if (testOnly)
    {
        FreeRecord(r);
        return &g_sgiTestMarker;
    }
    r->fileSize = PZGetStreamLength(r->file);
    r->runLength = (r->type >> 8) == 1;
    r->tablesEnd = kSGIHeaderSize + (r->runLength ? int64_t(8) * r->ySize * r->zSize : 0);
    if (!CheckSGIHeader(*r, reason))
    {
        FreeRecord(r);
        return nullptr;
    }
    r->compressedSize = size_t(256) * r->xSize;
    r->compressed = static_cast<PZubyte*>(PZMalloc(r->compressedSize));
    bool ok = r->compressed != nullptr;
    for (PZubyte*& row : r->rows)
        ok = ok && (row = static_cast<PZubyte*>(PZMalloc(r->xSize))) != nullptr;
    if (!ok)
    {
        PZ_ALLOC_ERROR();
        SGIError(reason, name, 0, "row buffers cannot be allocated");
        FreeRecord(r);
        return nullptr;
    }
    if (r->runLength && !ReadSGITables(*r, reason))
    {
        FreeRecord(r);
        return nullptr;
    }
    return r;
}

bool PZRawSGIImageReadRow(PZRawSGIImage* r, PZubyte* buffer, int y, int z, PZString* reason)
{
    if (!r || r == &g_sgiTestMarker || !buffer || y < 0 || y >= r->ySize || z < 0 || z >= r->zSize)
        return false;
    const size_t index = size_t(y) + size_t(z) * r->ySize;
    const int x = r->xSize;
    if (!r->runLength)
    {
        const int64_t at = kSGIHeaderSize + int64_t(index) * x;
        if (std::fseek(r->file, long(at), SEEK_SET) != 0 || std::fread(buffer, 1, size_t(x), r->file) != size_t(x))
            return SGIError(reason, r->name, at, "row cannot be read");
        return true;
    }
    const int64_t start = r->starts[index];
    const size_t length = r->lengths[index];
    if (start + int64_t(length) > r->fileSize || length > r->compressedSize)
        return SGIError(reason, r->name, kSGIHeaderSize + 4 * int64_t(index), "row outside the file");
    if ((start != r->position && std::fseek(r->file, long(start), SEEK_SET) != 0) ||
        std::fread(r->compressed, 1, length, r->file) != length)
    {
        r->position = -1;
        return SGIError(reason, r->name, start, "row cannot be read");
    }
    r->position = start + int64_t(length);
    const PZubyte* in = r->compressed;
    const PZubyte* end = in + length;
    int out = 0;
    while (in < end)
    {
        const int64_t at = start + (in - r->compressed);
        const int c = *in++, n = c & 0x7F;
        if (n == 0)
            break;
        if (n > x - out)
            return SGIError(reason, r->name, at, PZString::FromFormat("run-length data decodes past x size %d", x));
        if (c & 0x80)
        {
            if (end - in < n)
                return SGIError(reason, r->name, at, "literal packet runs past the stored row length");
            std::memcpy(buffer + out, in, size_t(n));
            in += n;
        }
        else
        {
            if (in >= end)
                return SGIError(reason, r->name, at, "run without its value");
            std::memset(buffer + out, *in++, size_t(n));
        }
        out += n;
    }
    if (out < x)
        return SGIError(reason, r->name, start,
                        PZString::FromFormat("truncated row: %d of %d values (row %d, channel %d)", out, x, y, z));
    return true;
}

bool PZRawSGIImageGetData(PZRawSGIImage* r, PZRGBImage* image, PZString* reason)
{
    if (!r || r == &g_sgiTestMarker || !image)
        return false;
    // Cleared only for an alpha channel: every colour byte is written below.
    if (!image->Alloc(r->xSize, r->ySize, image->GetBytesPerPixel() > 3))
    {
        PZ_ALLOC_ERROR();
        return SGIError(reason, r->name, 6, PZString::FromFormat("%d x %d image cannot be allocated", r->xSize, r->ySize));
    }
    const int step = image->GetBytesPerPixel();
    for (int y = 0; y < r->ySize; ++y)
    {
        for (int z = 0; z < 3; ++z)
            if (!PZRawSGIImageReadRow(r, r->rows[z], y, z, reason))
                return false;
        PZubyte* out = image->GetData() + size_t(y) * r->xSize * step;
        for (int x = 0; x < r->xSize; ++x, out += step)
        {
            out[0] = r->rows[0][x];
            out[1] = r->rows[1][x];
            out[2] = r->rows[2][x];
        }
    }
    image->Touch();
    return true;
}

void PZRawSGIImageClose(PZRawSGIImage* record) { FreeRecord(record); }

bool PZReadSGIRGBFile(const PZString& name, PZRGBImage* image, PZString* reason)
{
    PZRawSGIImage* record = PZRawSGIImageOpen(name, false, reason);
    if (!record)
        return false;
    const bool ok = PZRawSGIImageGetData(record, image, reason);
    PZRawSGIImageClose(record);
    return ok;
}

bool PZIsSGIRGBFile(const PZString& name) { return PZRawSGIImageOpen(name, true) != nullptr; }

bool PZIsBMPFile(const PZString& name)
{
    FILE* f = PZOpenStream(name, PZ_FILE_READ);
    if (!f)
        return false;
    PZubyte header[PZ_BITMAP_FILE_HEADER_SIZE];
    const bool read = std::fread(header, 1, sizeof(header), f) == sizeof(header);
    const int64_t size = PZGetStreamLength(f);
    std::fclose(f);
    return read && header[0] == 'B' && header[1] == 'M' &&
           (header[2] | header[3] << 8 | header[4] << 16 | uint32_t(header[5]) << 24) == uint64_t(size) &&
           header[6] == 0 && header[7] == 0 && header[8] == 0 && header[9] == 0;
}
