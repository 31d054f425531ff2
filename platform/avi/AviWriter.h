// Writes an AVI film (RIFF): one video stream whose frame rate is fixed when the file is created
// and whose frame size is that of the first frame. Frames come as bottom-up 24-bit DIBs (rows of
// blue, green, red, each row padded to 4 bytes) and are stored as they are or compressed to
// Motion-JPEG. The film is written to a temporary file beside the target and renamed over it
// only by a Close that wrote every byte; a failure, Abort or destruction without Close removes
// the temporary file and leaves an old film whole.
// Cost: memory of one compressed frame plus 16 bytes of index per frame; the file grows by each
// frame's bytes (w*h*3 uncompressed). Films whose RIFF size would pass 2 GiB are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fileio/WholeFileWriter.h"

namespace hesko::avi {

enum class Codec
{
    Uncompressed,  // the DIB bits as they are ("DIB ", BI_RGB)
    MotionJpeg,    // each frame one baseline JPEG ("MJPG")
};

// One frame: a bottom-up 24-bit DIB of width x height pixels, bytes = DibStride(width) * height.
struct DibFrame
{
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* bits = nullptr;
    size_t bytes = 0;
};

// Bytes of one DIB row: 3 per pixel, padded to a multiple of 4.
constexpr uint64_t DibStride(int64_t width) { return (uint64_t(width) * 3 + 3) & ~uint64_t(3); }

// The largest RIFF chunk size the film may reach: readers take it as a signed 32-bit number.
constexpr uint64_t kRiffSizeLimit = 0x7FFFFFFF;
// Bytes before the first frame chunk: RIFF header, stream headers and the movi list header.
constexpr uint64_t kHeaderBytes = 224;

// The RIFF size (file size - 8) of a finished film holding frames frame chunks whose data (each
// chunk with its 8-byte header and pad byte) adds up to chunkBytes, with its index.
constexpr uint64_t RiffSizeOf(uint64_t frames, uint64_t chunkBytes)
{
    return kHeaderBytes - 8 + chunkBytes + 8 + 16 * frames;
}

class AviWriter
{
public:
    AviWriter() = default;
    ~AviWriter() { Abort(); }
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Starts a film at path (its folder must exist) at framesPerSecond (1 and above) with the
    // codec; jpegQuality 1..100 is used by Motion-JPEG. A film already open is aborted first.
    bool Create(const std::string& path, uint32_t framesPerSecond, Codec codec, int jpegQuality = 90);
    // Appends one frame; the first one fixes the stream's size and every later one must match it.
    // False, with nothing appended, for a bad frame or a film that would pass the RIFF size
    // limit: the film stays open and may still be closed with the frames before it. A failed
    // write drops the film (as Abort).
    bool WriteFrame(const DibFrame& frame);
    // Writes the index and the headers, flushes the file to disk and renames it over the target
    // (the whole-file rule: links followed, a device or FIFO written in place).
    // False (temporary removed, the old film untouched) for a film without frames or any failed
    // write, flush or close.
    bool Close();
    // Drops the film being written: its temporary file is removed.
    void Abort();

    bool IsOpen() const { return m_file != nullptr; }
    uint32_t FrameCount() const { return uint32_t(m_index.size()); }
    // What the last failure was, with the file name.
    const std::string& Error() const { return m_error; }

private:
    struct IndexEntry
    {
        uint32_t offset;  // from the "movi" list type, as the index counts
        uint32_t size;
    };

    bool Fail(const std::string& what);
    bool FailSystem(const std::string& what, int code);
    bool WriteBytes(const void* data, size_t size);
    bool EncodeJpeg(const DibFrame& frame);
    std::vector<uint8_t> Headers() const;
    std::vector<uint8_t> IndexChunk() const;

    fileio::WholeFileWriter m_writer;
    std::FILE* m_file = nullptr;   // the writer's stream while a film is open
    std::string m_path;
    std::string m_temporary;       // the name written (a temporary file, or the target in place)
    std::string m_error;
    Codec m_codec = Codec::Uncompressed;
    int m_quality = 90;
    uint32_t m_rate = 1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint64_t m_chunkBytes = 0;     // bytes of frame chunks written so far
    uint32_t m_largestFrame = 0;   // for the suggested buffer size
    std::vector<IndexEntry> m_index;
    std::vector<uint8_t> m_jpeg;   // the last compressed frame
};

}  // namespace hesko::avi
