#include "files/PZOSafeWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

FILE* PZOpenTemporaryBeside(const PZString& target, PZString& temporaryName)
{
    temporaryName = target + ".XXXXXX";
    char* buffer = temporaryName.GetBuffer();
    if (!buffer)
        return nullptr;
    const int fd = mkstemp(buffer);
    if (fd < 0)
        return nullptr;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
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
