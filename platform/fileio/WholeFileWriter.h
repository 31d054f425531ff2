// Writing a file whole, so that a failure never damages the file that was there before, and so
// that a save never replaces what the name stands for with something else.
//
// The one rule every whole-file writer follows:
// - a symbolic link is followed to the file it names, which is replaced beside itself; the link
//   stays (a dangling link gets the file it names created);
// - a regular file (or a new name) is written as a temporary file beside it, in the same folder so
//   that the final rename stays on one file system, and renamed over it only once every write and
//   the close have succeeded; its permissions (and owner, where allowed) are kept;
// - an existing target that is not a regular file (a device, a FIFO, a socket) is written in place
//   with no rename: its node stays, and every failed write or close is reported;
// - a folder is refused (EISDIR), and so is a file the program has in use (FilesInUse.h).
// Every write of the stream reaches the file through the writer, so the first failure's cause is
// known however the caller writes and wherever it gives up: it is Error(), and the note of
// fileio/WriteFailure.h for the message that reports the refused write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <sys/types.h>

namespace hesko::fileio {

// Temporary files are named "<target>.tmp-XXXXXX".
inline constexpr const char* kTemporarySuffix = ".tmp-";
inline constexpr size_t kTemporaryRandomLength = 6;   // the XXXXXX of mkstemp

// The name a write of path lands on: symbolic links in its last component followed (relative
// ones from their own folder). False with errno set (ELOOP after 40 links).
bool FollowLinks(const std::string& path, std::string* resolved);

class WholeFileWriter
{
public:
    // Permissions for Open: keep an existing file's, else those a new file gets under the umask.
    static constexpr int kUsualMode = -1;
    // For a writer that seeks back (to fill in sizes at the end): a target written in place that
    // cannot seek (a FIFO) gets the bytes through an unnamed temporary file, copied at Commit.
    enum class Access { kStream, kSeeks };

    WholeFileWriter() = default;
    ~WholeFileWriter() { Discard(); }   // a file not committed leaves nothing behind
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // A binary stream for the new content of path; null with errno set when it cannot be had.
    // mode: the permissions of a new file (kUsualMode, or the bits to set); a file that is
    // replaced keeps its own.
    FILE* Open(const std::string& path, int mode = kUsualMode, Access access = Access::kStream);
    FILE* Stream() const { return m_stream; }
    // True while a target is written in place (not a regular file).
    bool InPlace() const { return m_inPlace; }
    // The file that receives the content (links followed), and the name written now (a temporary
    // file, or the target itself in place): for messages.
    const std::string& Target() const { return m_target; }
    const std::string& Written() const { return m_temporary.empty() ? m_target : m_temporary; }

    // Closes the stream and puts the content in place: renames a temporary file over the target,
    // or copies a spooled one into it. durable: a regular file is on the disk (file and folder
    // synced) before and after the rename. False when any write, the close or the rename failed
    // (errno and Error() tell why); the temporary file is then removed and the old file stays.
    bool Commit(bool durable = false);
    // Closes and removes the temporary file; nothing is reported.
    void Discard();
    // The errno of the first failure since the last Open (opening, a write of the stream, the
    // close or the rename); 0 when none.
    int Error() const { return m_error; }

private:
    FILE* OpenTemporary(int mode);
    FILE* OpenInPlace(int mode, Access access);
    // The stream over m_fd whose writes go through Write below.
    FILE* StreamOver(int fd);
    static ssize_t Write(void* writer, const char* data, size_t size);
    static int Seek(void* writer, off64_t* position, int whence);
    static int Close(void* writer);
    bool Fail(int code);
    void Reset();

    std::string m_target;
    std::string m_temporary;   // empty when written in place
    FILE* m_stream = nullptr;
    int m_fd = -1;             // the file under m_stream, closed with it
    int m_inPlaceFd = -1;      // the target when its bytes are spooled through m_stream
    bool m_inPlace = false;
    bool m_discarding = false;  // a write given up: what fails as it goes is no cause to report
    int m_error = 0;
};

// Writes size bytes of data as the whole content of path under the rule above. False with
// errno set (and the old file kept) on failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, int mode = WholeFileWriter::kUsualMode,
                    bool durable = false);

}  // namespace hesko::fileio
