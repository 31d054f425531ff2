// Files the program reads and updates while it runs: the open results database and the side files
// that store its user data. A whole-file write (WholeFileWriter.h) onto one of them is refused:
// the rename would put a listing or a picture in the store's place while the program holds the
// old file, and what it stores later would be lost with it.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

namespace hesko::fileio
{

// errno for a whole-file write onto a file in use (OpenFailureText: "is a file this program has
// open").
inline constexpr int kFileInUse = ETXTBSY;

// True when path, its symbolic links followed, names a file some FilesInUse holds.
bool IsFileInUse(const std::string& path);
// True when the file open under fd is one some FilesInUse holds, under whatever name it was
// opened: a hard link to a file in use is the same file, and writing into it in place would
// change what the program reads.
bool IsOpenFileInUse(int fd);

// Names in use for as long as the object holds them (it lets them go when it goes).
class FilesInUse
{
public:
    FilesInUse() = default;
    ~FilesInUse() { Clear(); }
    FilesInUse(const FilesInUse&) = delete;
    FilesInUse& operator=(const FilesInUse&) = delete;

    // The file under path (which need not exist yet) is in use.
    void Add(const std::string& path);
    void Clear();

private:
    std::vector<std::string> m_names;  // as IsFileInUse compares them
};

}  // namespace hesko::fileio
