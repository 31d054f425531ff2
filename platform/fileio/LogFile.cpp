#include "platform/fileio/LogFile.h"

#include "platform/fileio/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hesko::fileio {

int OpenLogFile(const std::string& path, bool startNew, LogLinks links)
{
    if (path.empty())
    {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking for the open only: a FIFO without a reader fails at once (ENXIO) instead of
    // waiting. A folder fails with EISDIR, as it cannot be opened for writing.
    const int noFollow = links == LogLinks::kRefuse ? O_NOFOLLOW : 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
    if (fd < 0)
    {
        if (errno == ENXIO) errno = kNotRegularFile;
        return -1;
    }
    struct stat status{};
    int code = 0;
    if (fstat(fd, &status) != 0)
        code = errno;
    else if (S_ISDIR(status.st_mode))
        code = EISDIR;
    else if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
        code = kNotRegularFile;
    else if (S_ISREG(status.st_mode) && startNew && ftruncate(fd, 0) != 0)
        code = errno;
    else
    {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) code = errno;
    }
    if (code != 0)
    {
        close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

bool AppendToLog(int fd, const void* data, size_t size)
{
    struct stat status{};
    if (fstat(fd, &status) != 0) return false;
    const bool regular = S_ISREG(status.st_mode);
    const off_t before = status.st_size;
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0)
    {
        const ssize_t written = write(fd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
        {
            const int code = written == 0 ? EIO : errno;
            // Half a line would run into the next one: the piece goes as a whole.
            if (regular && ftruncate(fd, before) != 0) {}
            errno = code;
            return false;
        }
        bytes += written;
        left -= size_t(written);
    }
    return true;
}

}  // namespace hesko::fileio
