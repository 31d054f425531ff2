// Writing a file so that a failure never damages the file that was there before.
//
// A new file is written as a temporary file beside its target (same folder, so the final rename
// stays on one file system) and renamed over the target only once every write and the close
// have succeeded; on failure it is removed. Appending remembers the old length and cuts the
// file back to it when the append fails or is given up. Cost: one extra rename or truncate.
#pragma once

#include "core/PZOString.h"

#include <cstdint>
#include <cstdio>

// Opens a new temporary file beside target ("target.XXXXXX", with the target's permissions when
// it exists, else those a new file would get); null on failure (errno tells why). temporaryName
// receives its name.
FILE* PZOpenTemporaryBeside(const PZString& target, PZString& temporaryName);
// Closes the stream; renames the temporary over the target when ok is true and the stream saw
// no error and closed cleanly; otherwise removes the temporary. True when the target was replaced.
bool PZCommitTemporary(FILE* stream, const PZString& temporaryName, const PZString& target, bool ok);
// Closes the stream (when given) and cuts the file back to length; true when both succeeded.
bool PZTruncateAppended(FILE* stream, const PZString& name, int64_t length);

// The same for a writer that holds its file for one scope: Open gives a stream on the temporary
// file (with a 1 MiB buffer, so writers handing over a row at a time make few system calls),
// Commit renames it over the target, and a file not committed is removed when the object goes.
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
    void FreeBuffer();

    PZString m_target;
    PZString m_temporary;
    FILE* m_stream = nullptr;
    char* m_buffer = nullptr;   // the stream's buffer, freed after the stream is closed
};
