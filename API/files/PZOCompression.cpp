#include "files/PZOCompression.h"

#include <bzlib.h>

namespace {

constexpr int kBlockSize100k = 9;
constexpr int kVerbosity = 0;
constexpr int kWorkFactor = 30;
constexpr int kSmallMemory = 0;

} // namespace

bool PZCompressBuffer(void* dest, unsigned int& destLength, const void* source,
                      unsigned int sourceLength, bool* outputTooSmall)
{
    if (outputTooSmall)
        *outputTooSmall = false;
    if (!dest || (!source && sourceLength > 0))
        return false;
    // bzip2 takes a non-const source pointer but never writes through it.
    const int rc = BZ2_bzBuffToBuffCompress(static_cast<char*>(dest), &destLength,
                                            static_cast<char*>(const_cast<void*>(source)),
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
    char none = 0;   // bzip2 refuses a null destination even for an empty result
    const int rc = BZ2_bzBuffToBuffDecompress(dest ? static_cast<char*>(dest) : &none, &destLength,
                                              static_cast<char*>(const_cast<void*>(source)),
                                              sourceLength, kSmallMemory, kVerbosity);
    return rc == BZ_OK;
}
