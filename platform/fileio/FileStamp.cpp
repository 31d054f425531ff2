#include "platform/fileio/FileStamp.h"

#include <sys/stat.h>

namespace hesko::fileio
{

namespace
{

int64_t Nanoseconds(const struct timespec& time) { return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

FileStamp FileStamp::Of(FILE* stream)
{
    FileStamp stamp;
    struct stat status = {};
    if (!stream || fstat(fileno(stream), &status) != 0)
        return stamp;
    stamp.m_known = true;
    stamp.m_device = uint64_t(status.st_dev);
    stamp.m_inode = uint64_t(status.st_ino);
    stamp.m_size = int64_t(status.st_size);
    stamp.m_modified = Nanoseconds(status.st_mtim);
    stamp.m_changed = Nanoseconds(status.st_ctim);
    stamp.m_links = uint64_t(status.st_nlink);
    return stamp;
}

bool FileStamp::IsChangedIn(FILE* stream) const
{
    if (!m_known)
        return false;
    const FileStamp now = Of(stream);
    // A status change that came with a link added or taken (a rename over the name) leaves the
    // bytes as they were; any other one (a time set back after a write) does not.
    return !now.m_known || now.m_device != m_device || now.m_inode != m_inode || now.m_size != m_size ||
           now.m_modified != m_modified || (now.m_changed != m_changed && now.m_links == m_links);
}

}  // namespace hesko::fileio
