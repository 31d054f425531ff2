#include "platform/fileio/WholeFileWriter.h"

#include "platform/fileio/FilesInUse.h"
#include "platform/fileio/WriteFailure.h"

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hesko::fileio {

namespace {

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of size bytes; false with errno set.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
        {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies the stream (from its start) to fd; false with errno set.
bool CopyStream(FILE* from, int fd)
{
    if (std::fseek(from, 0, SEEK_SET) != 0) return false;
    char buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), from)) > 0)
        if (!WriteAll(fd, buffer, n)) return false;
    if (std::ferror(from))
    {
        errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string* resolved)
{
    std::string name = path;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat status{};
        // A name that does not exist (yet), or cannot be looked at, is the target as it stands:
        // the open that follows reports the real reason.
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        {
            *resolved = name;
            return true;
        }
        std::string target(status.st_size > 0 ? size_t(status.st_size) + 1 : size_t(PATH_MAX), '\0');
        const ssize_t n = readlink(name.c_str(), target.data(), target.size());
        if (n < 0) return false;
        if (n == 0)
        {
            errno = ENOENT;
            return false;
        }
        target.resize(size_t(n));
        name = target[0] == '/' ? target : ParentFolder(name) + '/' + target;
    }
    errno = ELOOP;
    return false;
}

FILE* WholeFileWriter::Open(const std::string& path, int mode, Access access)
{
    Discard();
    m_error = 0;
    if (path.empty())
    {
        Fail(ENOENT);
        return nullptr;
    }
    if (!FollowLinks(path, &m_target))
    {
        Fail(errno);
        m_target = path;
        return nullptr;
    }
    struct stat status{};
    if (stat(m_target.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            Fail(EISDIR);
            return nullptr;
        }
        if (!S_ISREG(status.st_mode)) return OpenInPlace(mode, access);
    }
    if (IsFileInUse(m_target))
    {
        Fail(kFileInUse);
        return nullptr;
    }
    return OpenTemporary(mode);
}

FILE* WholeFileWriter::OpenTemporary(int mode)
{
    std::string temporary = m_target + kTemporarySuffix + std::string(kTemporaryRandomLength, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        Fail(errno);
        return nullptr;
    }
    // mkstemp makes the file private: a replaced file keeps its mode (and its owner where the
    // user may give it), whatever mode is given; a new one gets the mode given, or the
    // permissions a new file gets.
    struct stat old{};
    int modeSet;
    if (stat(m_target.c_str(), &old) == 0)
    {
        modeSet = fchmod(fd, old.st_mode & 07777);
        if (fchown(fd, old.st_uid, old.st_gid) != 0)
        {
            // Another owner can't be kept by an ordinary user; the file then becomes the user's.
        }
    }
    else
    {
        modeSet = fchmod(fd, mode != kUsualMode ? mode_t(mode) & 07777 : NewFileMode());
    }
    FILE* stream = modeSet == 0 ? StreamOver(fd) : nullptr;
    if (!stream)
    {
        const int code = errno;
        close(fd);
        unlink(temporary.c_str());
        Fail(code);
        return nullptr;
    }
    m_fd = fd;
    m_temporary = std::move(temporary);
    m_stream = stream;
    m_inPlace = false;
    return stream;
}

FILE* WholeFileWriter::OpenInPlace(int mode, Access access)
{
    (void)mode;   // a device or FIFO keeps its own permissions
    // Blocks, as any writer does, until a FIFO has a reader.
    const int fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        Fail(errno);
        return nullptr;
    }
    struct stat status{};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
    {
        // Replaced by a regular file since we looked: that one is written the usual way.
        close(fd);
        return OpenTemporary(mode);
    }
    FILE* stream = nullptr;
    if (access == Access::kSeeks && lseek(fd, 0, SEEK_CUR) < 0)
    {
        stream = std::tmpfile();
        if (stream)
            m_inPlaceFd = fd;
    }
    else
    {
        stream = StreamOver(fd);
        if (stream)
            m_fd = fd;
    }
    if (!stream)
    {
        const int code = errno;
        close(fd);
        Fail(code);
        return nullptr;
    }
    m_stream = stream;
    m_inPlace = true;
    return stream;
}

FILE* WholeFileWriter::StreamOver(int fd)
{
    (void)fd;   // taken by the caller into m_fd once the stream is had
    return fopencookie(this, "wb", cookie_io_functions_t{nullptr, &Write, &Seek, &Close});
}

ssize_t WholeFileWriter::Write(void* writer, const char* data, size_t size)
{
    auto* self = static_cast<WholeFileWriter*>(writer);
    if (WriteAll(self->m_fd, data, size)) return ssize_t(size);
    const int code = errno;
    if (!self->m_discarding) self->Fail(code);
    errno = code;
    return 0;   // the stream's error flag is set, as for a failed write of a file stream
}

int WholeFileWriter::Seek(void* writer, off64_t* position, int whence)
{
    const off64_t reached = lseek64(static_cast<WholeFileWriter*>(writer)->m_fd, *position, whence);
    if (reached < 0) return -1;
    *position = reached;
    return 0;
}

int WholeFileWriter::Close(void* writer)
{
    auto* self = static_cast<WholeFileWriter*>(writer);
    const int fd = std::exchange(self->m_fd, -1);
    if (fd < 0 || close(fd) == 0) return 0;
    if (!self->m_discarding) self->Fail(errno);
    return -1;
}

bool WholeFileWriter::Fail(int code)
{
    if (m_error == 0)
    {
        m_error = code ? code : EIO;
        NoteWriteFailure(m_error);
    }
    return false;
}

bool WholeFileWriter::Commit(bool durable)
{
    if (!m_stream)
    {
        errno = m_error ? m_error : EBADF;
        return false;
    }
    // A failed write of the stream is already m_error; the first failure is the cause.
    bool ok = m_error == 0;
    errno = 0;
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream)) ok = Fail(errno);
    if (ok && durable && !m_inPlace && fsync(m_fd) != 0) ok = Fail(errno);
    if (ok && m_inPlaceFd >= 0 && !CopyStream(m_stream, m_inPlaceFd)) ok = Fail(errno);
    if (std::fclose(m_stream) != 0 && ok) ok = Fail(errno);
    m_stream = nullptr;
    if (m_inPlaceFd >= 0 && close(m_inPlaceFd) != 0 && ok) ok = Fail(errno);
    m_inPlaceFd = -1;
    if (ok && !m_temporary.empty() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) ok = Fail(errno);
    if (!ok && !m_temporary.empty()) unlink(m_temporary.c_str());
    if (ok && durable && !m_temporary.empty())
    {
        // Make the rename itself durable; a failure here no longer endangers either version.
        const int folder = open(ParentFolder(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            fsync(folder);
            close(folder);
        }
    }
    Reset();
    if (!ok) errno = m_error;
    return ok;
}

void WholeFileWriter::Discard()
{
    m_discarding = true;
    if (m_stream) std::fclose(m_stream);
    m_stream = nullptr;
    m_discarding = false;
    if (m_inPlaceFd >= 0) close(m_inPlaceFd);
    m_inPlaceFd = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    Reset();
}

void WholeFileWriter::Reset()
{
    m_temporary.clear();
    m_inPlace = false;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, int mode, bool durable)
{
    WholeFileWriter writer;
    FILE* stream = writer.Open(path, mode);
    if (!stream) return false;
    if (size > 0 && std::fwrite(data, 1, size, stream) != size)
    {
        const int code = errno ? errno : EIO;
        writer.Discard();
        errno = code;
        return false;
    }
    return writer.Commit(durable);
}

}  // namespace hesko::fileio
