// What tells that another program changed an open file: its identity, length and times as the
// system keeps them for the open descriptor. A file written to, cut or emptied in place (an
// O_TRUNC rewrite, ": > file", a write into its middle, one whose time was set back after it) has
// another stamp; a file renamed over its name has not, since the open descriptor still reads the
// file it opened (only its link count and status time change).
#pragma once

#include <cstdint>
#include <cstdio>

namespace hesko::fileio
{

class FileStamp
{
public:
    // The stamp of the file under the stream; an empty stamp for a null stream or one that
    // cannot be examined.
    static FileStamp Of(FILE* stream);

    bool IsEmpty() const { return !m_known; }
    // True when the file under the stream no longer has this stamp (also when it cannot be
    // examined any more); false for an empty stamp.
    bool IsChangedIn(FILE* stream) const;

private:
    bool m_known = false;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    int64_t m_size = 0;
    int64_t m_modified = 0;  // nanoseconds since 1970
    int64_t m_changed = 0;   // the status change, nanoseconds since 1970
    uint64_t m_links = 0;
};

}  // namespace hesko::fileio
