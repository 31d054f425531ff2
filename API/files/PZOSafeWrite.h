// Writing a file so that a failure never damages the file that was there before.
//
// Every file written whole follows one rule (platform fileio/WholeFileWriter.h): a new file is
// written as a temporary file beside its target and renamed over it only once every write and
// the close have succeeded (on failure it is removed); a symbolic link is followed and stays; a
// device or FIFO is written in place; a folder is refused. Appending remembers the old length
// and cuts the file back to it when the append fails or is given up. Cost: one extra rename or
// truncate.
#pragma once

#include "API/core/PZOString.h"
#include "platform/fileio/WholeFileWriter.h"

#include <cstdint>
#include <cstdio>

// Closes the stream (when given) and cuts the file back to length; true when both succeeded.
// The cut is made through the stream's own descriptor, so a lock held on it stays held.
bool PZTruncateAppended(FILE* stream, const PZString& name, int64_t length);

// A writer that holds its file for one scope: Open gives a stream on the new content (with a
// 1 MiB buffer, so writers handing over a row at a time make few system calls), Commit puts it in
// place, and a file not committed is removed when the object goes.
class PZReplaceFile
{
public:
    PZReplaceFile() = default;
    explicit PZReplaceFile(const PZString& target);
    ~PZReplaceFile();   // discards a file that was not committed
    PZReplaceFile(const PZReplaceFile&) = delete;
    PZReplaceFile& operator=(const PZReplaceFile&) = delete;

    // A binary stream for the target's new content; null when it cannot be made (errno tells
    // why; a folder gives EISDIR). seeks: the writer moves back in the stream before Commit.
    FILE* Open(bool seeks = false);
    FILE* Open(const PZString& target, bool seeks = false);
    FILE* GetStream() const { return m_writer.Stream(); }
    // Closes the stream and puts the content in place. False (and nothing left behind) when any
    // write failed, or closing or renaming fails. durable: synced to the disk around the rename.
    bool Commit(bool durable = false);
    // Closes and removes the temporary file.
    void Discard();

private:
    void FreeBuffer();

    PZString m_target;
    hesko::fileio::WholeFileWriter m_writer;
    char* m_buffer = nullptr;   // the stream's buffer, freed after the stream is closed
};
