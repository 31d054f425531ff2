#include "API/image/PZOPngWriter.h"

#include "API/core/PZOError.h"
#include "API/files/PZOSafeWrite.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{

constexpr size_t kOutputBytes = size_t(1) << 18;  // one IDAT chunk's data
constexpr size_t kBandBytes = size_t(1) << 18;    // filtered rows handed to zlib at once

void PutBE32(PZubyte* p, uint32_t v)
{
    p[0] = PZubyte(v >> 24);
    p[1] = PZubyte(v >> 16);
    p[2] = PZubyte(v >> 8);
    p[3] = PZubyte(v);
}

// A chunk: its length, type, data and the CRC of type and data.
bool WriteChunk(FILE* file, const char* type, const PZubyte* data, size_t bytes)
{
    if (bytes > 0x7fffffffu)
        return false;
    PZubyte head[8];
    PutBE32(head, uint32_t(bytes));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (bytes)
        crc = crc32(crc, data, uInt(bytes));
    PZubyte tail[4];
    PutBE32(tail, uint32_t(crc));
    return std::fwrite(head, 1, 8, file) == 8 && (bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes) &&
           std::fwrite(tail, 1, 4, file) == 4;
}

// The zlib stream, ended however the writer leaves.
struct Deflater
{
    z_stream stream{};
    bool open = false;
    ~Deflater()
    {
        if (open)
            deflateEnd(&stream);
    }
};

// Hands the band to zlib and writes every full chunk of output; finish ends the stream and
// writes the rest.
bool Compress(Deflater& z, PZubyte* band, size_t bytes, bool finish, PZubyte* output, FILE* file)
{
    z.stream.next_in = band;
    z.stream.avail_in = uInt(bytes);
    for (;;)
    {
        const int result = deflate(&z.stream, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR)
            return false;
        const size_t produced = kOutputBytes - z.stream.avail_out;
        if (z.stream.avail_out == 0 || (result == Z_STREAM_END && produced > 0))
        {
            if (!WriteChunk(file, "IDAT", output, produced))
                return false;
            z.stream.next_out = output;
            z.stream.avail_out = uInt(kOutputBytes);
        }
        if (result == Z_STREAM_END)
            return finish;
        // Without room left in the output zlib made no progress: that is no state it ends in.
        if (result == Z_BUF_ERROR && produced < kOutputBytes)
            return !finish && z.stream.avail_in == 0;
        if (!finish && z.stream.avail_in == 0 && produced < kOutputBytes)
            return true;
    }
}

}  // namespace

bool PZImageSaveRGBDataToPNG(const PZubyte* pixels, int bytesPerPixel, const PZIntPair& size, const PZString& fileName)
{
    const int w = size.first, h = size.second;
    if (!pixels || w <= 0 || h <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    if (size_t(w) > (SIZE_MAX - 1) / 3)
        return false;
    const size_t rowBytes = size_t(w) * 3;  // one row of the file, without its filter byte
    const size_t sourceRow = size_t(w) * size_t(bytesPerPixel);
    if (rowBytes + 1 > size_t(UINT_MAX) / 2)
        return false;  // zlib takes a band of at least two rows in one call
    const size_t bandRows = std::max<size_t>(2, kBandBytes / (rowBytes + 1));
    std::unique_ptr<PZubyte[]> band(new (std::nothrow) PZubyte[bandRows * (rowBytes + 1)]);
    std::unique_ptr<PZubyte[]> output(new (std::nothrow) PZubyte[kOutputBytes]);
    // Four bytes a pixel: the current and the row above packed to three.
    std::unique_ptr<PZubyte[]> packed(bytesPerPixel == 4 ? new (std::nothrow) PZubyte[2 * rowBytes] : nullptr);
    if (!band || !output || (bytesPerPixel == 4 && !packed))
        return PZ_ALLOC_ERROR(), false;

    Deflater z;
    // Level 1 with the run-length strategy: matches only of the byte before, the zeros that the
    // filter leaves where a row repeats the row above.
    if (deflateInit2(&z.stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        return PZ_ALLOC_ERROR(), false;
    z.open = true;
    z.stream.next_out = output.get();
    z.stream.avail_out = uInt(kOutputBytes);

    PZReplaceFile target(fileName);
    FILE* file = target.Open();
    if (!file)
        return false;
    static const PZubyte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PZubyte header[13];
    PutBE32(header, uint32_t(w));
    PutBE32(header + 4, uint32_t(h));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filters, one type byte per row
    header[12] = 0;  // no interlace
    if (std::fwrite(kSignature, 1, 8, file) != 8 || !WriteChunk(file, "IHDR", header, sizeof header))
        return false;

    // The file's rows run from the top down: the library's row h - 1 first.
    const PZubyte* above = nullptr;
    size_t inBand = 0;
    for (int y = h - 1; y >= 0; --y)
    {
        const PZubyte* source = pixels + size_t(y) * sourceRow;
        const PZubyte* row = source;
        if (bytesPerPixel == 4)
        {
            PZubyte* into = packed.get() + (y & 1) * rowBytes;
            for (size_t x = 0; x < size_t(w); ++x)
                std::memcpy(into + 3 * x, source + 4 * x, 3);
            row = into;
        }
        PZubyte* out = band.get() + inBand * (rowBytes + 1);
        if (!above)
        {
            out[0] = 0;  // none
            std::memcpy(out + 1, row, rowBytes);
        }
        else
        {
            out[0] = 2;  // up
            for (size_t i = 0; i < rowBytes; ++i)
                out[1 + i] = PZubyte(row[i] - above[i]);
        }
        above = row;
        if (++inBand == bandRows || y == 0)
        {
            if (!Compress(z, band.get(), inBand * (rowBytes + 1), y == 0, output.get(), file))
                return false;
            inBand = 0;
        }
    }
    return WriteChunk(file, "IEND", nullptr, 0) && target.Commit();
}
