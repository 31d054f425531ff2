// Opening a file that a reader takes whole: only a regular file is read. A folder, a device
// (/dev/zero never ends), a FIFO (blocks, or is fed without end) or a socket is refused before a
// byte is read, so no reader waits forever or grows its buffer without bound.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace hesko::fileio {

// errno for a name that exists but is not a regular file (a folder gives EISDIR).
inline constexpr int kNotRegularFile = EINVAL;

// How a symbolic link under a file's name is taken: followed (a name the user gave), or refused
// with ELOOP in the open itself (a side file the program names in a folder others may write to,
// where a link was planted; a look before the open would leave time to plant one after it).
enum class LinkRule { kFollow, kRefuse };

// Opens path (links followed, unless refused) with an fopen mode that reads ("rb", "r", "r+b",
// ...; 't' is ignored) when it names a regular file; null with errno set otherwise: EISDIR for a
// folder, kNotRegularFile for a device, FIFO or socket, ELOOP for a link that is refused. Never
// blocks on a FIFO.
FILE* OpenRegularFile(const std::string& path, const char* mode = "rb", LinkRule links = LinkRule::kFollow);
// Reads up to size bytes from the start of path when it names a regular file (links followed),
// with one open and no stream: for the checks that tell a file's kind by its first bytes, which
// run before every open. The bytes read (fewer at the file's end), or -1 with errno set as
// OpenRegularFile sets it.
int64_t ReadRegularFileStart(const std::string& path, void* buffer, size_t size);
// The size of the file under stream (fstat); -1 when unknown.
int64_t StreamSize(FILE* stream);
// For messages: "is a folder", "is not a regular file", "is a file this program has open"
// (FilesInUse.h), or the system's text for code.
std::string OpenFailureText(int code);
// The same for a side file opened with LinkRule::kRefuse: ELOOP is "is a symbolic link".
std::string SideFileFailureText(int code);

}  // namespace hesko::fileio
