// Log files: files that grow a piece at a time while a program runs (message files, the trace).
// They follow the rule of every other writer as far as it fits a file that is never replaced:
// - a symbolic link is followed to the file it names (a dangling one gets that file created);
// - a regular file is started empty or appended to; every piece lands whole or not at all (a
//   failed append is cut back to where it began);
// - a character device (/dev/null to drop the lines, a terminal) is written in place;
// - a FIFO or socket is refused at once, never waited on (a FIFO without a reader would hold the
//   open, one with a reader that stops would hold every write); so is a block device;
// - a folder is refused (EISDIR).
#pragma once

#include "platform/fileio/RegularFile.h"

#include <cstddef>
#include <string>

namespace hesko::fileio {

// How a symbolic link under the log's name is taken (RegularFile.h).
using LogLinks = LinkRule;

// Opens path for appending; startNew empties a regular file first. The descriptor (close-on-exec,
// blocking writes) or -1 with errno set: EISDIR for a folder, kNotRegularFile (RegularFile.h)
// for a FIFO, socket or block device, ELOOP for a link that is refused.
int OpenLogFile(const std::string& path, bool startNew, LogLinks links = LogLinks::kFollow);
// Writes size bytes at the end of the log on fd. False with errno set when any of them could not
// be written; a regular file is then cut back to its length before the call.
bool AppendToLog(int fd, const void* data, size_t size);

}  // namespace hesko::fileio
