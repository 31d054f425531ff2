#include "API/files/PZOSafeWrite.h"

#include "API/core/PZOObject.h"

#include <unistd.h>

bool PZTruncateAppended(FILE* stream, const PZString& name, int64_t length)
{
    if (!stream)
        return truncate(~name, static_cast<off_t>(length)) == 0;
    // Closing flushes what the stream still holds; the cut comes after it, on a copy of the
    // descriptor that keeps the open file (and any lock on it) alive until then.
    const int fd = dup(fileno(stream));
    const bool closed = std::fclose(stream) == 0;
    const bool cut = fd >= 0 ? ftruncate(fd, static_cast<off_t>(length)) == 0
                             : truncate(~name, static_cast<off_t>(length)) == 0;
    if (fd >= 0)
        close(fd);
    return cut && closed;
}

PZReplaceFile::PZReplaceFile(const PZString& target) : m_target(target) {}

PZReplaceFile::~PZReplaceFile() { Discard(); }

FILE* PZReplaceFile::Open(const PZString& target, bool seeks)
{
    m_target = target;
    return Open(seeks);
}

FILE* PZReplaceFile::Open(bool seeks)
{
    Discard();
    if (m_target.IsBlank())
        return nullptr;
    using hesko::fileio::WholeFileWriter;
    FILE* stream = m_writer.Open(~m_target, WholeFileWriter::kUsualMode,
                                 seeks ? WholeFileWriter::Access::kSeeks : WholeFileWriter::Access::kStream);
    if (!stream)
        return nullptr;
    // Without a buffer of our own the stream keeps its default (one block); fine either way.
    constexpr size_t kBufferSize = size_t(1) << 20;
    m_buffer = static_cast<char*>(PZMalloc(kBufferSize));
    if (m_buffer)
        setvbuf(stream, m_buffer, _IOFBF, kBufferSize);
    return stream;
}

bool PZReplaceFile::Commit(bool durable)
{
    if (!m_writer.Stream())
        return false;
    const bool committed = m_writer.Commit(durable);
    FreeBuffer();
    return committed;
}

void PZReplaceFile::Discard()
{
    m_writer.Discard();
    FreeBuffer();
}

void PZReplaceFile::FreeBuffer()
{
    PZFree(m_buffer);
    m_buffer = nullptr;
}
