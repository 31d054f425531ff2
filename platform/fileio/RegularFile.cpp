#include "platform/fileio/RegularFile.h"

#include "platform/fileio/FilesInUse.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hesko::fileio {

namespace
{
// 0 when fd is a regular file; otherwise the errno its open is refused with.
int NotRegularFileCode(int fd)
{
    struct stat status
    {};
    if (fstat(fd, &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
}
}  // namespace

FILE* OpenRegularFile(const std::string& path, const char* mode, LinkRule links)
{
    if (!mode || mode[0] != 'r')
    {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    // Non-blocking only for the open itself: a FIFO without a writer would hold it forever.
    const int noFollow = links == LinkRule::kRefuse ? O_NOFOLLOW : 0;
    const int fd = open(path.c_str(), (update ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow);
    if (fd < 0) return nullptr;
    int code = NotRegularFileCode(fd);
    // No status flag but O_NONBLOCK was asked for, so clearing them all clears only it.
    if (code == 0 && fcntl(fd, F_SETFL, 0) != 0)
        code = errno;
    FILE* stream = nullptr;
    if (code == 0)
    {
        stream = fdopen(fd, update ? "r+b" : "rb");
        if (!stream) code = errno;
    }
    if (!stream)
    {
        close(fd);
        errno = code;
    }
    return stream;
}

int64_t ReadRegularFileStart(const std::string& path, void* buffer, size_t size)
{
    // Non-blocking for the open of a FIFO; reads of a regular file do not heed it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    int code = NotRegularFileCode(fd);
    size_t done = 0;
    if (code == 0)
        while (done < size)
        {
            const ssize_t got = pread(fd, static_cast<char*>(buffer) + done, size - done, off_t(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                code = errno;
            if (got <= 0)
                break;
            done += size_t(got);
        }
    close(fd);
    if (code != 0)
    {
        errno = code;
        return -1;
    }
    return int64_t(done);
}

int64_t StreamSize(FILE* stream)
{
    struct stat status{};
    if (!stream || fstat(fileno(stream), &status) != 0) return -1;
    return int64_t(status.st_size);
}

std::string OpenFailureText(int code)
{
    if (code == EISDIR) return "is a folder";
    if (code == kNotRegularFile) return "is not a regular file";
    if (code == kFileInUse)
        return "is a file this program has open";
    return std::strerror(code);
}

std::string SideFileFailureText(int code)
{
    return code == ELOOP ? "is a symbolic link" : OpenFailureText(code);
}

}  // namespace hesko::fileio
