#include "API/files/PZOCompression.h"

#include "API/core/PZOArray.h"

#include <bzlib.h>

#include <climits>

namespace {

constexpr int kBlockSize100k = 9;
constexpr int kVerbosity = 0;
constexpr int kWorkFactor = 30;
constexpr int kSmallMemory = 0;
// A decompressed array starts at most this large and doubles while the data keeps coming,
constexpr int64_t kFirstOutputSize = int64_t(4) << 20;
// unless the size claimed is one the stream can plausibly yield (this many bytes per compressed
// byte; real data rarely shrinks further): then it is allocated whole at once, in huge pages
// when large, so the bytes are written once into memory that faults in 2 MB at a time.
constexpr int64_t kPlausibleRatio = 64;

// bzip2 refuses null buffers even for zero bytes.
char g_none = 0;

} // namespace

bool PZCompressBuffer(void* dest, unsigned int& destLength, const void* source,
                      unsigned int sourceLength, bool* outputTooSmall)
{
    if (outputTooSmall)
        *outputTooSmall = false;
    if (!dest || (!source && sourceLength > 0))
        return false;
    // bzip2 takes a non-const source pointer but never writes through it.
    char* from = source ? static_cast<char*>(const_cast<void*>(source)) : &g_none;
    const int rc = BZ2_bzBuffToBuffCompress(static_cast<char*>(dest), &destLength, from,
                                            sourceLength, kBlockSize100k, kVerbosity, kWorkFactor);
    if (rc == BZ_OUTBUFF_FULL && outputTooSmall)
        *outputTooSmall = true;
    return rc == BZ_OK;
}

bool PZDecompressBuffer(void* dest, unsigned int& destLength, const void* source,
                        unsigned int sourceLength)
{
    if (!source || (!dest && destLength > 0))
        return false;
    const int rc = BZ2_bzBuffToBuffDecompress(dest ? static_cast<char*>(dest) : &g_none, &destLength,
                                              static_cast<char*>(const_cast<void*>(source)),
                                              sourceLength, kSmallMemory, kVerbosity);
    return rc == BZ_OK;
}

bool PZCompressByteArray(const PZUbyteArray& input, PZUbyteArray& output)
{
    const int64_t count = input.GetCount();
    // bzip2's own bound on its output: incompressible data grows, short data by far more than
    // its length.
    const int64_t size = count + count / 100 + 601;
    if (size > INT_MAX || !output.Alloc(static_cast<int>(size), -1, true))
        return false;
    unsigned int length = static_cast<unsigned int>(size);
    if (!PZCompressBuffer(output.GetData(), length, input.GetData(),
                          static_cast<unsigned int>(count)))
        return false;
    output.SetCount(static_cast<int>(length));
    return true;
}

namespace {

// Decompresses one whole stream into output, growing it as the data comes, never beyond
// expectedSize; true only for exactly expectedSize bytes and a complete stream.
bool DecompressInto(const PZUbyteArray& input, PZUbyteArray& output, int64_t expectedSize)
{
    int64_t capacity = expectedSize < kFirstOutputSize ? expectedSize : kFirstOutputSize;
    if (expectedSize <= kPlausibleRatio * input.GetCount())
        capacity = expectedSize;
    if (capacity == 0)
        output.Free();
    else if (!output.AllocLarge(static_cast<int>(capacity), false))
        return false;

    bz_stream stream = {};
    if (BZ2_bzDecompressInit(&stream, kVerbosity, kSmallMemory) != BZ_OK)
        return false;
    stream.next_in = input.GetCount() > 0 ? reinterpret_cast<char*>(const_cast<PZubyte*>(input.GetData()))
                                          : &g_none;
    stream.avail_in = static_cast<unsigned int>(input.GetCount());

    int64_t produced = 0;
    bool ok = false;
    for (;;)
    {
        if (produced == capacity && capacity < expectedSize)
        {
            capacity = capacity * 2 < expectedSize ? capacity * 2 : expectedSize;
            if (!output.Resize(static_cast<int>(capacity), -1, false))
                break;
        }
        char spare;   // room for one byte past the expected size, to see whether more comes
        const bool full = produced == capacity;
        stream.next_out = full ? &spare : reinterpret_cast<char*>(output.GetData()) + produced;
        stream.avail_out = full ? 1 : static_cast<unsigned int>(capacity - produced);
        const unsigned int before = stream.avail_out;
        const int rc = BZ2_bzDecompress(&stream);
        const unsigned int made = before - stream.avail_out;
        if (full && made > 0)
            break;   // more data than expected
        produced += made;
        if (rc == BZ_STREAM_END)
        {
            ok = produced == expectedSize;
            break;
        }
        if (rc != BZ_OK || (made == 0 && stream.avail_in == 0))
            break;   // damaged, or the stream ends early
    }
    BZ2_bzDecompressEnd(&stream);
    if (ok)
        output.SetCount(static_cast<int>(produced));
    return ok;
}

} // namespace

bool PZDecompressByteArray(const PZUbyteArray& input, PZUbyteArray& output, int64_t expectedSize)
{
    if (expectedSize == 0 && input.GetCount() == 0)
    {
        output.Free();
        return true;
    }
    if (expectedSize < 0 || expectedSize > PZ_MAX_DECOMPRESSED_SIZE || expectedSize > INT_MAX ||
        input.GetCount() == 0 || !DecompressInto(input, output, expectedSize))
    {
        output.Free();
        return false;
    }
    return true;
}

bool PZDecompressByteArrayInPlace(PZUbyteArray& array, int64_t expectedSize)
{
    const PZUbyteArray copy(array);
    if (copy.GetCount() != array.GetCount())
        return false;
    return PZDecompressByteArray(copy, array, expectedSize);
}
