#include "files/PZOReplaceFile.h"

#include "core/PZOObject.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

PZReplaceFile::PZReplaceFile(const PZString& target) : m_target(target) {}

PZReplaceFile::~PZReplaceFile() { Discard(); }

FILE* PZReplaceFile::Open()
{
    Discard();
    if (m_target.IsBlank())
        return nullptr;
    m_temporary = m_target + ".XXXXXX";
    const int fd = mkstemp(m_temporary.GetBuffer());
    if (fd < 0)
    {
        m_temporary = PZString();
        return nullptr;
    }
    // mkstemp makes the file private; the finished file gets the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_stream = fdopen(fd, "wb");
    if (!m_stream)
    {
        close(fd);
        unlink(~m_temporary);
        m_temporary = PZString();
        return nullptr;
    }
    // Without a buffer of our own the stream keeps its default (one block); fine either way.
    constexpr size_t kBufferSize = size_t(1) << 20;
    m_buffer = static_cast<char*>(PZMalloc(kBufferSize));
    if (m_buffer)
        setvbuf(m_stream, m_buffer, _IOFBF, kBufferSize);
    return m_stream;
}

bool PZReplaceFile::Commit()
{
    if (!m_stream)
        return false;
    const bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    PZFree(m_buffer);
    m_buffer = nullptr;
    if (!written || !closed || std::rename(~m_temporary, ~m_target) != 0)
    {
        unlink(~m_temporary);
        m_temporary = PZString();
        return false;
    }
    m_temporary = PZString();
    return true;
}

void PZReplaceFile::Discard()
{
    if (m_stream)
    {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    PZFree(m_buffer);
    m_buffer = nullptr;
    if (!m_temporary.IsEmpty())
    {
        unlink(~m_temporary);
        m_temporary = PZString();
    }
}
