// JPEG reading and writing: the bridge between PZRGBImage and the JPEG codec (libjpeg, version-62
// interface). One encoder and one decoder work through a small table of I/O functions, so files
// and memory blocks (the snapshots and previews of PZFx archives) take the same road.
//
// Encoding: quality 100, baseline tables, image rows fed top row first. Decoding: 3-component
// pictures only; row 0 of the decoded image is the picture's bottom row.
// JPEG data is untrusted: empty, truncated and corrupt streams, pictures that are not
// 3-component and sizes above the image allocation limit (PZSetImageAllocationLimit) answer
// false before the picture is allocated, with a trace line naming the source, the codec's message
// and the byte position where it is known.
// Cost: the codec's own working memory (a few rows; a progressive stream holds its coefficients,
// about twice the picture) and 4 KiB transfer buffers; the decoded image is filled in place. The
// memory writer doubles its block, so encoding makes few reallocations.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

#include <cstddef>
#include <cstdint>

class PZRGBImage;

// The I/O table handed to PZJpegWrite and PZJpegRead with an opaque handle. read and write answer
// the number of whole items moved; seek answers 0 or -1 (origin 0 from the start, 1 from the
// position, 2 from the end); tell answers the position.
struct PZJpegIOFunctions
{
    size_t (*read)(void* buffer, size_t itemSize, size_t count, void* handle);
    size_t (*write)(const void* buffer, size_t itemSize, size_t count, void* handle);
    int (*seek)(void* handle, int64_t offset, int origin);
    int64_t (*tell)(void* handle);
};

// A memory block as a stream: either an owned, growing block being written, or a caller's block
// being read (never written: a write to it answers 0).
struct PZJpegMemoryStream
{
    bool owner = false;
    size_t length = 0;     // bytes of valid data
    size_t capacity = 0;   // bytes allocated (owned streams)
    size_t position = 0;
    PZubyte* buffer = nullptr;
};

// The file functions (handle: a FILE*) and the memory functions (handle: a PZJpegMemoryStream*).
const PZJpegIOFunctions& PZJpegFileFunctions();
const PZJpegIOFunctions& PZJpegMemoryFunctions();

bool PZJpegWriteFile(const PZRGBImage* image, const PZString& fileName);
bool PZJpegReadFile(PZRGBImage* image, const PZString& fileName);
// A new block (free with PZFree) holding the JPEG data; null when nothing was produced. size gets
// the block's length (0 with null).
PZubyte* PZJpegWriteMemory(const PZRGBImage* image, size_t* size);
bool PZJpegReadMemory(PZRGBImage* image, const PZubyte* data, size_t size);

// source names the data in trace lines (a file name, "memory block", ...).
bool PZJpegWrite(const PZJpegIOFunctions& functions, const PZRGBImage* image, void* handle);
bool PZJpegRead(const PZJpegIOFunctions& functions, void* handle, PZRGBImage* image,
                const char* source = "JPEG stream");

// Reading over (buffer, size) when both are given, else an empty owned stream. Null when out of
// memory.
PZJpegMemoryStream* PZJpegMemoryStreamCreate(const PZubyte* buffer, size_t size);
void PZJpegMemoryStreamFree(PZJpegMemoryStream* stream);
bool PZJpegMemoryStreamGetBuffer(const PZJpegMemoryStream* stream, const PZubyte** buffer, size_t* length);

size_t PZJpegMemRead(void* buffer, size_t itemSize, size_t count, void* stream);
size_t PZJpegMemWrite(const void* data, size_t itemSize, size_t count, void* stream);
int PZJpegMemSeek(void* stream, int64_t offset, int origin);
int64_t PZJpegMemTell(void* stream);
