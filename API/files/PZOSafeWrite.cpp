#include "files/PZOSafeWrite.h"

#include "core/PZOObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

FILE* PZOpenTemporaryBeside(const PZString& target, PZString& temporaryName)
{
    temporaryName = target + ".XXXXXX";
    char* buffer = temporaryName.GetBuffer();
    if (!buffer)
        return nullptr;
    const int fd = mkostemp(buffer, O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private: a replaced file keeps its mode (and its owner where the
    // user may give it), a new one gets the permissions a new file gets.
    struct stat old;
    if (stat(~target, &old) == 0)
    {
        fchmod(fd, old.st_mode & 07777);
        if (fchown(fd, old.st_uid, old.st_gid) != 0)
        {
            // Another owner can't be kept by an ordinary user; the file then becomes the user's.
        }
    }
    else
    {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    FILE* stream = fdopen(fd, "wb");
    if (!stream)
    {
        close(fd);
        unlink(buffer);
    }
    return stream;
}

bool PZCommitTemporary(FILE* stream, const PZString& temporaryName, const PZString& target, bool ok)
{
    if (stream)
    {
        ok = ok && std::fflush(stream) == 0 && !std::ferror(stream);
        ok = std::fclose(stream) == 0 && ok;
    }
    else
    {
        ok = false;
    }
    if (ok && std::rename(~temporaryName, ~target) == 0)
        return true;
    unlink(~temporaryName);
    return false;
}

bool PZTruncateAppended(FILE* stream, const PZString& name, int64_t length)
{
    bool ok = true;
    if (stream)
        ok = std::fclose(stream) == 0;
    return truncate(~name, static_cast<off_t>(length)) == 0 && ok;
}

PZReplaceFile::PZReplaceFile(const PZString& target) : m_target(target) {}

PZReplaceFile::~PZReplaceFile() { Discard(); }

FILE* PZReplaceFile::Open()
{
    Discard();
    if (m_target.IsBlank())
        return nullptr;
    m_stream = PZOpenTemporaryBeside(m_target, m_temporary);
    if (!m_stream)
    {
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
    const bool committed = PZCommitTemporary(m_stream, m_temporary, m_target, true);
    m_stream = nullptr;
    m_temporary = PZString();
    FreeBuffer();
    return committed;
}

void PZReplaceFile::Discard()
{
    if (m_stream)
        PZCommitTemporary(m_stream, m_temporary, m_target, false);
    m_stream = nullptr;
    m_temporary = PZString();
    FreeBuffer();
}

void PZReplaceFile::FreeBuffer()
{
    PZFree(m_buffer);
    m_buffer = nullptr;
}
