#include "API/image/PZOJpegIO.h"

#include "API/core/PZOObject.h"
#include "API/core/PZOTrace.h"
#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"
#include "API/image/PZOImage.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include <jpeglib.h>
#include <jerror.h>

// The codec reports a fatal error by calling back into us, and we leave it with longjmp. The
// functions that call setjmp (EncodeCore, DecodeCore) therefore keep every piece of state in
// plain records reached through a pointer and hold no object with a destructor: nothing is
// skipped when the jump lands. Their callers do the C++ work (files, images, trace text).

namespace {

constexpr size_t kTransferBytes = 4096;
// The codec's working memory beside the whole-image buffers (row and block buffers, tables).
constexpr uint64_t kCodecWorkingBytes = 8u << 20;

// ---------------------------------------------------------------------------------------------
// Error manager

struct ErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];   // the fatal error's text
    char warning[JMSG_LENGTH_MAX];   // the first warning that spoils the picture
    bool damaged;                    // such a warning was seen
};

// Warnings after which the decoded picture is not the picture that was stored: the data ran out
// (the rest would be grey) or entropy-coded data was lost. Others (extraneous bytes between
// markers and the like) leave the picture whole.
constexpr int kDamagingWarnings[] = {JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_MUST_RESYNC, JWRN_NOT_SEQUENTIAL,
                                     JWRN_BOGUS_PROGRESSION};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Messages are formatted and kept, never shown: the caller's trace line says what matters.
void OutputMessage(j_common_ptr cinfo)
{
    char ignored[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, ignored);
}

void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;   // trace messages
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    ++err->pub.num_warnings;
    const int code = err->pub.msg_code;
    if (!err->damaged && std::find(std::begin(kDamagingWarnings), std::end(kDamagingWarnings), code) !=
                             std::end(kDamagingWarnings))
    {
        err->damaged = true;
        (*cinfo->err->format_message)(cinfo, err->warning);
    }
}

void InitErrorManager(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = OutputMessage;
    err.pub.emit_message = EmitMessage;
    err.message[0] = err.warning[0] = '\0';
    err.damaged = false;
}

// ---------------------------------------------------------------------------------------------
// Destination manager: 4 KiB at a time through the write function; a short write is fatal.

struct Destination
{
    jpeg_destination_mgr pub;
    const PZJpegIOFunctions* io;
    void* handle;
    JOCTET* buffer;
};

void InitDestination(j_compress_ptr cinfo)
{
    Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kTransferBytes));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kTransferBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
    if (dest->io->write(dest->buffer, 1, kTransferBytes, dest->handle) != kTransferBytes)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kTransferBytes;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    Destination* dest = reinterpret_cast<Destination*>(cinfo->dest);
    const size_t used = kTransferBytes - dest->pub.free_in_buffer;
    if (used > 0 && dest->io->write(dest->buffer, 1, used, dest->handle) != used)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// ---------------------------------------------------------------------------------------------
// Source manager: 4 KiB at a time through the read function. Nothing at the very start is fatal;
// running out later is the codec's end-of-file warning with an end-of-image marker supplied.

struct Source
{
    jpeg_source_mgr pub;
    const PZJpegIOFunctions* io;
    void* handle;
    JOCTET* buffer;
    bool startOfFile;
    bool endSupplied;     // the data ran out and a made-up end marker is in the buffer
    uint64_t delivered;   // bytes read from the handle
};

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<Source*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    size_t n = src->io->read(src->buffer, 1, kTransferBytes, src->handle);
    if (n == 0)
    {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
        src->endSupplied = true;
    }
    else
        src->delivered += n;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    Source* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    size_t n = static_cast<size_t>(count);
    while (n > src->pub.bytes_in_buffer)
    {
        n -= src->pub.bytes_in_buffer;
        FillInputBuffer(cinfo);
        if (src->endSupplied)
            return;   // leave the end marker to be read
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= n;
}

void TermSource(j_decompress_ptr) {}

uint64_t SourcePosition(const Source& src)
{
    return src.endSupplied ? src.delivered : src.delivered - src.pub.bytes_in_buffer;
}

// ---------------------------------------------------------------------------------------------
// Encoding

struct EncodeJob
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Destination dest;
    const PZubyte* pixels;   // packed R, G, B, bottom row first
    int width, height;
};

bool EncodeCore(EncodeJob* job)
{
    jpeg_compress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    if (setjmp(job->err.jump))
    {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    job->dest.pub.init_destination = InitDestination;
    job->dest.pub.empty_output_buffer = EmptyOutputBuffer;
    job->dest.pub.term_destination = TermDestination;
    cinfo->dest = &job->dest.pub;
    cinfo->image_width = static_cast<JDIMENSION>(job->width);
    cinfo->image_height = static_cast<JDIMENSION>(job->height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, 100, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const size_t rowBytes = size_t(3) * size_t(job->width);
    // The JPEG runs from the top row down; the image keeps its bottom row first. The codec only
    // reads the rows it is given.
    while (cinfo->next_scanline < cinfo->image_height)
    {
        const size_t y = size_t(job->height) - 1 - cinfo->next_scanline;
        JSAMPROW row = const_cast<JSAMPROW>(job->pixels + y * rowBytes);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Decoding

enum class DecodeFailure
{
    None,
    Codec,           // fatal codec error: err.message
    Damaged,         // the picture was spoilt on the way: err.warning
    NotRGB,          // not 3 components
    TooLarge,        // above the image allocation limit
    TooShort,        // far fewer bytes than the stated size needs
    AllocFailed,     // the image refused the buffer
};

struct DecodeJob
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Source src;
    PZRGBImage* image;
    DecodeFailure failure;
    int components;
    JDIMENSION width, height;
    uint64_t position;
    int64_t available;     // bytes from the start of the data to its end; -1 when unknown
    uint64_t codecBytes;   // the codec's whole-image buffers the header asks for
    uint64_t blocks;       // 8 x 8 blocks of all components
};

// Bytes the codec allocates for the whole picture beyond the output: a progressive or
// multi-scan file (or buffered mode) keeps every block's coefficients (64 of 2 bytes each)
// until the last scan, per component rounded up to whole sampling units, as the codec does.
uint64_t WholeImageCoefficientBytes(const jpeg_decompress_struct& cinfo, uint64_t* blocks)
{
    uint64_t bytes = 0;
    *blocks = 0;
    const bool wholeImage = cinfo.buffered_image || jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo));
    for (int c = 0; c < cinfo.num_components; ++c)
    {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        const uint64_t h = uint64_t(std::max(1, comp.h_samp_factor)), v = uint64_t(std::max(1, comp.v_samp_factor));
        const uint64_t wide = (uint64_t(comp.width_in_blocks) + h - 1) / h * h;
        const uint64_t high = (uint64_t(comp.height_in_blocks) + v - 1) / v * v;
        *blocks += uint64_t(comp.width_in_blocks) * comp.height_in_blocks;
        if (wholeImage)
            bytes += wide * high * DCTSIZE2 * sizeof(JCOEF);
    }
    return bytes;
}

void StartSource(DecodeJob* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    job->src.buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kTransferBytes));
    job->src.pub.init_source = InitSource;
    job->src.pub.fill_input_buffer = FillInputBuffer;
    job->src.pub.skip_input_data = SkipInputData;
    job->src.pub.resync_to_restart = jpeg_resync_to_restart;
    job->src.pub.term_source = TermSource;
    job->src.pub.bytes_in_buffer = 0;
    job->src.pub.next_input_byte = nullptr;
    job->src.endSupplied = false;
    job->src.delivered = 0;
    cinfo->src = &job->src.pub;
}

// Fails (false) when the header describes a picture this library does not take.
bool CheckHeader(DecodeJob* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    job->components = cinfo->num_components;
    job->width = cinfo->image_width;
    job->height = cinfo->image_height;
    if (cinfo->num_components != 3)
    {
        job->failure = DecodeFailure::NotRGB;
        return false;
    }
    // The output picture and the codec's own whole-image buffers together stay within the limit.
    const uint64_t limit = uint64_t(std::max<int64_t>(0, PZGetImageAllocationLimit()));
    job->codecBytes = WholeImageCoefficientBytes(*cinfo, &job->blocks);
    const uint64_t pictureBytes = uint64_t(cinfo->image_width) * cinfo->image_height * 3;   // < 2^98: no overflow below
    if (cinfo->image_width > INT_MAX || cinfo->image_height > INT_MAX || pictureBytes > limit ||
        job->codecBytes > limit - pictureBytes)
    {
        job->failure = DecodeFailure::TooLarge;
        return false;
    }
    // Huffman coding spends at least one bit on every block's DC value: data far shorter than
    // that only states a size it cannot fill, and is refused before the decoder allocates.
    // (Arithmetic coding can go below a bit a block, so it is left to the limit above.)
    if (!cinfo->arith_code && job->available >= 0 && uint64_t(job->available) < job->blocks / 8)
    {
        job->failure = DecodeFailure::TooShort;
        return false;
    }
    // The codec's own allocator keeps to what is left as well.
    cinfo->mem->max_memory_to_use = long(std::min<uint64_t>(limit - pictureBytes + kCodecWorkingBytes, LONG_MAX));
    return true;
}

bool DecodeCore(DecodeJob* job)
{
    jpeg_decompress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    if (setjmp(job->err.jump))
    {
        job->failure = DecodeFailure::Codec;
        job->position = SourcePosition(job->src);
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    StartSource(job);
    jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(cinfo, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(cinfo, TRUE);
    cinfo->scale_num = cinfo->scale_denom = 1;
    bool ok = CheckHeader(job);
    if (ok)
    {
        jpeg_start_decompress(cinfo);
        // The rows below are filled 3 bytes a pixel: any other output is refused.
        if (cinfo->output_components != 3)
        {
            job->components = cinfo->output_components;
            job->failure = DecodeFailure::NotRGB;
            ok = false;
        }
    }
    // The output size is the header's at scale 1; the check above covers it.
    if (ok && !job->image->Alloc(int(cinfo->output_width), int(cinfo->output_height), false))
    {
        job->failure = DecodeFailure::AllocFailed;
        ok = false;
    }
    if (ok)
    {
        PZubyte* pixels = job->image->GetData();
        const size_t rowBytes = size_t(3) * cinfo->output_width;
        // Scan line n is image row height - 1 - n: row 0 of the image is the picture's bottom.
        while (cinfo->output_scanline < cinfo->output_height)
        {
            JSAMPROW row = pixels + (size_t(cinfo->output_height) - 1 - cinfo->output_scanline) * rowBytes;
            jpeg_read_scanlines(cinfo, &row, 1);
        }
        jpeg_finish_decompress(cinfo);
        if (job->err.damaged)
        {
            job->failure = DecodeFailure::Damaged;
            ok = false;
        }
    }
    job->position = SourcePosition(job->src);
    jpeg_destroy_decompress(cinfo);
    return ok;
}

void TraceDecodeFailure(const DecodeJob& job, const char* source)
{
    const unsigned long long at = job.position;
    switch (job.failure)
    {
    case DecodeFailure::NotRGB:
        PZTrace("Input JPEG image is not 24 bit.");
        PZTrace("JPEG data in %s: %d components, 3 needed", source, job.components);
        break;
    case DecodeFailure::TooLarge:
        PZTrace("JPEG data in %s: picture of %u x %u pixels is larger than the image limit of %lld bytes", source,
                job.width, job.height, static_cast<long long>(PZGetImageAllocationLimit()));
        break;
    case DecodeFailure::TooShort:
        PZTrace("JPEG data in %s: %lld bytes cannot hold a picture of %u x %u pixels", source,
                static_cast<long long>(job.available), job.width, job.height);
        break;
    case DecodeFailure::AllocFailed:
        PZTrace("JPEG data in %s: no memory for a picture of %u x %u pixels", source, job.width, job.height);
        break;
    case DecodeFailure::Damaged:
        PZTrace("JPEG data in %s, byte %llu: %s", source, at, job.err.warning);
        break;
    case DecodeFailure::Codec:
        PZTrace("JPEG data in %s, byte %llu: %s", source, at, job.err.message);
        break;
    case DecodeFailure::None:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// File functions

size_t FileRead(void* buffer, size_t itemSize, size_t count, void* handle)
{
    return std::fread(buffer, itemSize, count, static_cast<FILE*>(handle));
}
size_t FileWrite(const void* buffer, size_t itemSize, size_t count, void* handle)
{
    return std::fwrite(buffer, itemSize, count, static_cast<FILE*>(handle));
}
int FileSeek(void* handle, int64_t offset, int origin)
{
    static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return -1;
    return fseeko(static_cast<FILE*>(handle), static_cast<off_t>(offset), kOrigins[origin]) == 0 ? 0 : -1;
}
int64_t FileTell(void* handle) { return static_cast<int64_t>(ftello(static_cast<FILE*>(handle))); }

constexpr PZJpegIOFunctions kFileFunctions = {FileRead, FileWrite, FileSeek, FileTell};
constexpr PZJpegIOFunctions kMemoryFunctions = {PZJpegMemRead, PZJpegMemWrite, PZJpegMemSeek, PZJpegMemTell};

} // namespace

const PZJpegIOFunctions& PZJpegFileFunctions() { return kFileFunctions; }
const PZJpegIOFunctions& PZJpegMemoryFunctions() { return kMemoryFunctions; }

// ---------------------------------------------------------------------------------------------
// Encoder and decoder

bool PZJpegWrite(const PZJpegIOFunctions& functions, const PZRGBImage* image, void* handle)
{
    if (!image || !handle || !image->GetData())
        return false;
    // The codec takes packed 3-byte rows: other pixel sizes go through a 3-byte copy.
    std::optional<PZRGBImage> packed;
    const PZRGBImage* source = image;
    if (image->GetBytesPerPixel() != 3)
    {
        packed.emplace(*image);
        if (!packed->SetBytesPerPixel(3))
            return false;
        source = &*packed;
    }
    EncodeJob* job = static_cast<EncodeJob*>(PZMalloc(sizeof(EncodeJob)));
    if (!job)
        return PZ_ALLOC_ERROR();
    std::memset(job, 0, sizeof(EncodeJob));
    InitErrorManager(job->err);
    job->dest.io = &functions;
    job->dest.handle = handle;
    job->pixels = source->GetData();
    job->width = source->GetSize().first;
    job->height = source->GetSize().second;
    const bool ok = EncodeCore(job);
    if (!ok)
        PZTrace("JPEG encoding failed: %s", job->err.message);
    PZFree(job);
    return ok;
}

bool PZJpegRead(const PZJpegIOFunctions& functions, void* handle, PZRGBImage* image, const char* source)
{
    if (!handle || !image)
        return false;
    if (image->GetBytesPerPixel() != 3)
    {
        PZTrace("JPEG data in %s: the image must hold 3 bytes per pixel", source);
        return false;
    }
    DecodeJob* job = static_cast<DecodeJob*>(PZMalloc(sizeof(DecodeJob)));
    if (!job)
        return PZ_ALLOC_ERROR();
    std::memset(job, 0, sizeof(DecodeJob));
    InitErrorManager(job->err);
    job->src.io = &functions;
    job->src.handle = handle;
    job->image = image;
    job->available = -1;
    const int64_t start = functions.tell ? functions.tell(handle) : -1;
    if (start >= 0 && functions.seek(handle, 0, 2) == 0)
    {
        const int64_t end = functions.tell(handle);
        job->available = end >= start ? end - start : -1;
        if (functions.seek(handle, start, 0) != 0)
        {
            PZFree(job);
            return false;
        }
    }
    const bool ok = DecodeCore(job);
    if (!ok)
        TraceDecodeFailure(*job, source);
    PZFree(job);
    return ok;
}

bool PZJpegWriteFile(const PZRGBImage* image, const PZString& fileName)
{
    PZReplaceFile file(fileName);
    FILE* f = file.Open();
    if (!f)
    {
        PZTrace("Could not open output file!");
        PZTrace("JPEG file: %s", ~fileName);
        return false;
    }
    if (!PZJpegWrite(kFileFunctions, image, f))
        return false;   // the temporary file goes with `file`
    if (!file.Commit())
    {
        PZTrace("JPEG file %s could not be written", ~fileName);
        return false;
    }
    return true;
}

bool PZJpegReadFile(PZRGBImage* image, const PZString& fileName)
{
    FILE* f = PZOpenStream(fileName, PZ_FILE_READ);   // a regular file only
    if (!f)
    {
        PZTrace("Could not open input file!");
        PZTrace("JPEG file: %s", ~fileName);
        return false;
    }
    const bool ok = PZJpegRead(kFileFunctions, f, image, ~fileName);
    std::fclose(f);
    return ok;
}

PZubyte* PZJpegWriteMemory(const PZRGBImage* image, size_t* size)
{
    if (size)
        *size = 0;
    PZJpegMemoryStream* stream = PZJpegMemoryStreamCreate(nullptr, 0);
    if (!stream)
        return nullptr;
    PZubyte* block = nullptr;
    if (PZJpegWrite(kMemoryFunctions, image, stream) && stream->length > 0)
    {
        block = static_cast<PZubyte*>(PZMalloc(stream->length));
        if (block)
        {
            std::memcpy(block, stream->buffer, stream->length);
            if (size)
                *size = stream->length;
        }
        else
            PZ_ALLOC_ERROR();
    }
    PZJpegMemoryStreamFree(stream);
    return block;
}

bool PZJpegReadMemory(PZRGBImage* image, const PZubyte* data, size_t size)
{
    PZJpegMemoryStream* stream = PZJpegMemoryStreamCreate(data, size);
    if (!stream)
        return false;
    // An empty block reads as an empty stream: the decoder reports the empty input.
    const bool ok = PZJpegRead(kMemoryFunctions, stream, image, "memory block");
    PZJpegMemoryStreamFree(stream);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Memory stream

PZJpegMemoryStream* PZJpegMemoryStreamCreate(const PZubyte* buffer, size_t size)
{
    PZJpegMemoryStream* stream = new (std::nothrow) PZJpegMemoryStream;
    if (!stream)
        return nullptr;
    if (buffer && size > 0)
    {
        stream->buffer = const_cast<PZubyte*>(buffer);   // read only: writes to it are refused
        stream->length = stream->capacity = size;
    }
    else
        stream->owner = true;
    return stream;
}

void PZJpegMemoryStreamFree(PZJpegMemoryStream* stream)
{
    if (!stream)
        return;
    if (stream->owner)
        PZFree(stream->buffer);
    delete stream;
}

bool PZJpegMemoryStreamGetBuffer(const PZJpegMemoryStream* stream, const PZubyte** buffer, size_t* length)
{
    if (!stream)
        return false;
    if (buffer)
        *buffer = stream->buffer;
    if (length)
        *length = stream->length;
    return true;
}

size_t PZJpegMemRead(void* buffer, size_t itemSize, size_t count, void* handle)
{
    PZJpegMemoryStream* stream = static_cast<PZJpegMemoryStream*>(handle);
    size_t items = 0;
    for (; items < count; ++items)
    {
        if (stream->position >= stream->length || stream->length - stream->position < itemSize)
        {
            stream->position = std::max(stream->position, stream->length);
            break;
        }
        std::memcpy(static_cast<PZubyte*>(buffer) + items * itemSize, stream->buffer + stream->position, itemSize);
        stream->position += itemSize;
    }
    return items;
}

size_t PZJpegMemWrite(const void* data, size_t itemSize, size_t count, void* handle)
{
    PZJpegMemoryStream* stream = static_cast<PZJpegMemoryStream*>(handle);
    constexpr size_t kLargest = 2147483647;
    if (!stream->owner || (itemSize && count > kLargest / itemSize))
        return 0;
    const size_t n = itemSize * count;
    if (stream->position > kLargest - n)
        return 0;
    size_t capacity = stream->capacity;
    while (stream->position + n >= capacity)
    {
        if (capacity == kLargest)
            return 0;
        capacity = capacity == 0 ? 4096 : capacity < (size_t(1) << 30) ? capacity * 2 : kLargest;
    }
    if (capacity != stream->capacity)
    {
        PZubyte* grown = static_cast<PZubyte*>(PZRealloc(stream->buffer, capacity));
        if (!grown)
            return 0;
        stream->buffer = grown;
        stream->capacity = capacity;
    }
    // A seek past the end leaves a gap: it reads as zeros, not as old memory.
    if (stream->position > stream->length)
        std::memset(stream->buffer + stream->length, 0, stream->position - stream->length);
    if (n)
        std::memcpy(stream->buffer + stream->position, data, n);
    stream->position += n;
    stream->length = std::max(stream->length, stream->position);
    return count;
}

int PZJpegMemSeek(void* handle, int64_t offset, int origin)
{
    PZJpegMemoryStream* stream = static_cast<PZJpegMemoryStream*>(handle);
    int64_t base = 0;
    if (origin == 1)
        base = int64_t(stream->position);
    else if (origin == 2)
        base = int64_t(stream->length);
    else if (origin != 0)
        return -1;
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    stream->position = static_cast<size_t>(base + offset);
    return 0;
}

int64_t PZJpegMemTell(void* handle) { return int64_t(static_cast<PZJpegMemoryStream*>(handle)->position); }
