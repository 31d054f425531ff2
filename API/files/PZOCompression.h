// Whole-buffer compression with bzip2.
//
// The compressed form is a plain bzip2 stream (block size 9), nothing added: the uncompressed size
// travels separately (the PZF block header stores it). Compressing one buffer needs several
// megabytes of working memory inside the bzip2 library and takes time roughly linear in the size.
// Decompressing into a byte array allocates the size claimed at once only when the stream can
// plausibly yield it (64 bytes per compressed byte); beyond that the output grows as the data
// really comes out, so a size claimed by a damaged file never allocates more than 64 times the
// compressed bytes or what the stream yields, up to PZ_MAX_DECOMPRESSED_SIZE.
// Nothing is recorded in an error holder: callers turn false into their own errors.
#pragma once

#include <cstdint>

class PZUbyteArray;

// Largest uncompressed size a byte array accepts from outside data (1 GiB).
constexpr int64_t PZ_MAX_DECOMPRESSED_SIZE = int64_t(1) << 30;

// Compresses sourceLength bytes into dest (capacity destLength; on success the compressed size).
// outputTooSmall, when given, is true exactly when dest was too small.
bool PZCompressBuffer(void* dest, unsigned int& destLength, const void* source,
                      unsigned int sourceLength, bool* outputTooSmall = nullptr);
// Decompresses into dest (capacity destLength; on success the decompressed size). Any failure
// (damaged or truncated data, dest too small, no memory) gives false.
bool PZDecompressBuffer(void* dest, unsigned int& destLength, const void* source,
                        unsigned int sourceLength);

// output receives the compressed stream, its count set to the compressed size.
bool PZCompressByteArray(const PZUbyteArray& input, PZUbyteArray& output);
// True only when input is one complete bzip2 stream that yields exactly expectedSize bytes
// (0 and an empty input: an empty output). expectedSize outside 0..PZ_MAX_DECOMPRESSED_SIZE,
// a damaged or short stream, or more or less data than expected: false, output emptied.
bool PZDecompressByteArray(const PZUbyteArray& input, PZUbyteArray& output, int64_t expectedSize);
bool PZDecompressByteArrayInPlace(PZUbyteArray& array, int64_t expectedSize);
