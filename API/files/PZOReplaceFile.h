// Writing a file so that it is either completely written or not there at all: the bytes go to a
// temporary file beside the target (same folder, so the final rename stays on one file system),
// and only a write that completed, flushed and closed cleanly renames it over the target. Any
// failure removes the temporary file and leaves an existing target as it was.
// Cost: one extra rename per file; the writes go through a buffered stream with a 1 MiB buffer,
// so that writers handing over a row at a time make few system calls.
#pragma once

#include "core/PZOString.h"

#include <cstdio>

class PZReplaceFile
{
public:
    explicit PZReplaceFile(const PZString& target);
    ~PZReplaceFile();   // discards a file that was not committed
    PZReplaceFile(const PZReplaceFile&) = delete;
    PZReplaceFile& operator=(const PZReplaceFile&) = delete;

    // A binary stream on a new temporary file beside the target; null when it cannot be made.
    FILE* Open();
    FILE* GetStream() const { return m_stream; }
    // Closes the stream and renames the temporary file over the target. False (and nothing left
    // behind) when any write failed, or closing or renaming fails.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

private:
    PZString m_target;
    PZString m_temporary;
    FILE* m_stream = nullptr;
    char* m_buffer = nullptr;   // the stream's buffer, freed after the stream is closed
};
