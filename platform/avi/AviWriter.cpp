#include "platform/avi/AviWriter.h"

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace hesko::avi {

namespace {

// A frame rectangle holds 16-bit coordinates.
constexpr int32_t kMaxSide = 32767;
constexpr uint32_t kHasIndex = 0x10;  // main header flag: the film ends with an idx1 chunk
constexpr uint32_t kKeyFrame = 0x10;  // index flag: every frame stands alone

// Little-endian field writer for the headers and the index.
class Bytes
{
public:
    explicit Bytes(std::vector<uint8_t>& out) : m_out(out) {}
    Bytes& Tag(const char (&tag)[5])
    {
        m_out.insert(m_out.end(), tag, tag + 4);
        return *this;
    }
    Bytes& U32(uint64_t v)
    {
        for (int i = 0; i < 4; ++i) m_out.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& U16(uint32_t v)
    {
        m_out.push_back(uint8_t(v));
        m_out.push_back(uint8_t(v >> 8));
        return *this;
    }

private:
    std::vector<uint8_t>& m_out;
};

// The codec reports a fatal error by calling back into us; we leave it with longjmp, so the
// encoding keeps its state in this job, not in locals of the function that calls setjmp.
struct JpegJob
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    JpegJob* job = static_cast<JpegJob*>(cinfo->client_data);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

bool EncodeRows(JpegJob* job, const DibFrame& frame, int quality)
{
    jpeg_compress_struct* cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->pub);
    job->pub.error_exit = JpegErrorExit;
    job->pub.emit_message = JpegSilence;
    cinfo->client_data = job;
    if (setjmp(job->jump))
    {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &job->out, &job->outSize);
    cinfo->image_width = JDIMENSION(frame.width);
    cinfo->image_height = JDIMENSION(frame.height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const uint64_t stride = DibStride(frame.width);
    while (cinfo->next_scanline < cinfo->image_height)
    {
        // The DIB's last row is the picture's top row.
        JSAMPROW row = const_cast<JSAMPROW>(frame.bits + stride * (cinfo->image_height - 1 - cinfo->next_scanline));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

bool AviWriter::Fail(const std::string& what)
{
    m_error = what;
    return false;
}

bool AviWriter::FailSystem(const std::string& what, int code)
{
    return Fail(what + ": " + std::strerror(code));
}

bool AviWriter::Create(const std::string& path, uint32_t framesPerSecond, Codec codec, int jpegQuality)
{
    Abort();
    m_error.clear();
    if (framesPerSecond == 0) return Fail(path + ": frame rate 0");
    if (jpegQuality < 1 || jpegQuality > 100) return Fail(path + ": JPEG quality outside 1..100");
    m_file = m_writer.Open(path, fileio::WholeFileWriter::kUsualMode, fileio::WholeFileWriter::Access::kSeeks);
    if (!m_file) return FailSystem(m_writer.Target(), m_writer.Error());
    m_path = path;
    m_temporary = m_writer.Written();
    m_codec = codec;
    m_quality = jpegQuality;
    m_rate = framesPerSecond;
    m_width = m_height = 0;
    m_chunkBytes = 0;
    m_largestFrame = 0;
    m_index.clear();
    // The headers are written at Close, once the counts are known; hold their place.
    const std::vector<uint8_t> placeholder(kHeaderBytes, 0);
    if (!WriteBytes(placeholder.data(), placeholder.size()))
    {
        Abort();
        return false;
    }
    return true;
}

bool AviWriter::WriteBytes(const void* data, size_t size)
{
    errno = 0;
    if (std::fwrite(data, 1, size, m_file) == size) return true;
    return FailSystem(m_temporary, errno ? errno : EIO);
}

bool AviWriter::EncodeJpeg(const DibFrame& frame)
{
    JpegJob job;
    const bool ok = EncodeRows(&job, frame, m_quality);
    if (ok) m_jpeg.assign(job.out, job.out + job.outSize);
    std::free(job.out);
    if (!ok) return Fail(m_path + ": JPEG compression failed: " + job.message);
    return true;
}

bool AviWriter::WriteFrame(const DibFrame& frame)
{
    if (!m_file) return Fail("no film is open");
    const uint32_t number = FrameCount() + 1;
    const std::string where = m_path + ", frame " + std::to_string(number);
    if (frame.width < 1 || frame.height < 1 || frame.width > kMaxSide || frame.height > kMaxSide)
        return Fail(where + ": size " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                    " outside 1..32767");
    if (m_index.empty())
    {
        m_width = frame.width;
        m_height = frame.height;
    }
    else if (frame.width != m_width || frame.height != m_height)
        return Fail(where + ": size " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                    " differs from the film's " + std::to_string(m_width) + " x " + std::to_string(m_height));
    const uint64_t dibBytes = DibStride(frame.width) * uint64_t(frame.height);
    if (!frame.bits || frame.bytes != dibBytes)
        return Fail(where + ": " + std::to_string(frame.bytes) + " bytes given, a 24-bit DIB of this size has " +
                    std::to_string(dibBytes));

    const uint8_t* data = frame.bits;
    uint64_t size = dibBytes;
    if (m_codec == Codec::MotionJpeg)
    {
        if (!EncodeJpeg(frame)) return false;
        data = m_jpeg.data();
        size = m_jpeg.size();
    }
    const uint64_t chunk = 8 + size + (size & 1);
    if (RiffSizeOf(number, m_chunkBytes + chunk) > kRiffSizeLimit)
        return Fail(where + ": the film would pass the 2 GiB RIFF size limit");

    std::vector<uint8_t> head;
    Bytes(head).Tag(m_codec == Codec::MotionJpeg ? "00dc" : "00db").U32(size);
    const uint8_t pad = 0;
    if (!WriteBytes(head.data(), head.size()) || !WriteBytes(data, size) || ((size & 1) && !WriteBytes(&pad, 1)))
    {
        // Part of the chunk may be in the file: the film cannot be finished any more.
        const std::string error = m_error;
        Abort();
        return Fail(error);
    }
    m_index.push_back({uint32_t(4 + m_chunkBytes), uint32_t(size)});
    m_chunkBytes += chunk;
    if (size > m_largestFrame) m_largestFrame = uint32_t(size);
    return true;
}

std::vector<uint8_t> AviWriter::Headers() const
{
    const uint32_t frames = FrameCount();
    const bool jpeg = m_codec == Codec::MotionJpeg;
    const uint64_t perSecond = uint64_t(m_largestFrame) * m_rate;
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes);
    Bytes b(out);
    b.Tag("RIFF").U32(RiffSizeOf(frames, m_chunkBytes)).Tag("AVI ");
    b.Tag("LIST").U32(192).Tag("hdrl");
    b.Tag("avih").U32(56);
    b.U32(1000000 / m_rate).U32(perSecond > 0xFFFFFFFF ? 0xFFFFFFFF : perSecond).U32(0).U32(kHasIndex);
    b.U32(frames).U32(0).U32(1).U32(m_largestFrame).U32(uint32_t(m_width)).U32(uint32_t(m_height));
    b.U32(0).U32(0).U32(0).U32(0);
    b.Tag("LIST").U32(116).Tag("strl");
    b.Tag("strh").U32(56).Tag("vids").Tag(jpeg ? "MJPG" : "DIB ");
    b.U32(0).U16(0).U16(0).U32(0);                       // flags, priority, language, initial frames
    b.U32(1).U32(m_rate).U32(0).U32(frames);              // scale, rate, start, length
    b.U32(m_largestFrame).U32(0xFFFFFFFF).U32(0);         // buffer size, quality (default), sample size
    b.U16(0).U16(0).U16(uint32_t(m_width)).U16(uint32_t(m_height));
    b.Tag("strf").U32(40);
    b.U32(40).U32(uint32_t(m_width)).U32(uint32_t(m_height)).U16(1).U16(24);
    if (jpeg) b.Tag("MJPG");
    else b.U32(0);
    b.U32(DibStride(m_width) * uint64_t(m_height)).U32(0).U32(0).U32(0).U32(0);
    b.Tag("LIST").U32(4 + m_chunkBytes).Tag("movi");
    return out;
}

std::vector<uint8_t> AviWriter::IndexChunk() const
{
    std::vector<uint8_t> out;
    out.reserve(8 + 16 * m_index.size());
    Bytes b(out);
    b.Tag("idx1").U32(16 * uint64_t(m_index.size()));
    for (const IndexEntry& e : m_index)
        b.Tag(m_codec == Codec::MotionJpeg ? "00dc" : "00db").U32(kKeyFrame).U32(e.offset).U32(e.size);
    return out;
}

bool AviWriter::Close()
{
    if (!m_file) return Fail("no film is open");
    if (m_index.empty())
    {
        const std::string path = m_path;
        Abort();
        return Fail(path + ": a film needs at least one frame");
    }
    const std::vector<uint8_t> index = IndexChunk();
    const std::vector<uint8_t> headers = Headers();
    bool ok = WriteBytes(index.data(), index.size());
    if (ok && std::fseek(m_file, 0, SEEK_SET) != 0) ok = FailSystem(m_temporary, errno);
    if (ok) ok = WriteBytes(headers.data(), headers.size());
    m_file = nullptr;
    if (!ok)
    {
        m_writer.Discard();
        return false;
    }
    if (!m_writer.Commit(true)) return FailSystem(m_temporary, m_writer.Error());
    m_index.clear();
    return true;
}

void AviWriter::Abort()
{
    if (!m_file) return;
    m_writer.Discard();
    m_file = nullptr;
    m_index.clear();
}

}  // namespace hesko::avi
