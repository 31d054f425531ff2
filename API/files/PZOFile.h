// Files of the library: binary and text streams with open flags, byte-order handling and the
// routines on open streams that the PZF reader and the PZFx container use without the classes.
//
// PZFile wraps one buffered C stream (FILE*); PZBinaryFile adds raw and typed 4-byte reads with
// optional byte swapping; PZASCIIFile (files/PZOASCIIFile.h) adds lines, words and formatted text.
// Failures are recorded in the object's own error holder (each new error replaces the previous
// one) and answered with false or an item count of 0; end of file is never an error.
// Text mode: we write LF and read LF and CR LF alike (the line readers fold CR LF to LF).
// Cost: everything goes through the stream's buffer; swapped reads swap in cache-sized pieces
// right after reading them, so swapping adds little to a large read. The binary test looks at
// the first 1024 bytes only.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOString.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class PZReplaceFile;

using PZFilePosition = int64_t;

// Open flags (a bit set).
constexpr int PZ_FILE_READ = 1;
constexpr int PZ_FILE_WRITE = 2;
constexpr int PZ_FILE_APPEND = 4;             // with read: appending and reading
constexpr int PZ_FILE_TEXT = 8;               // text mode
constexpr int PZ_FILE_CREATE = 16;            // with read and write: create or empty the file
constexpr int PZ_FILE_OPEN_OR_CREATE = 32;    // with write: open for update, create when missing
constexpr int PZ_FILE_UNICODE = 64;           // text is UTF-8 here; accepted, nothing changes

// At least one of read, write and append, and no bit above 64.
bool PZIsValidOpenFlags(int flags);

class PZFile : public PZErrorBase
{
public:
    explicit PZFile(const PZString& name = PZString(), int flags = 0);
    ~PZFile() override;

    PZFile(const PZFile&) = delete;
    PZFile& operator=(const PZFile&) = delete;

    virtual bool SetOpenFlags(int flags);            // stores only; no check, no reopen
    virtual void SetFileName(const PZString& name);
    virtual bool Open(const PZString& name, int flags);
    virtual bool Open();                             // with the stored name and flags
    // Keeps name and flags; clears the error. False (with error 1106) when bytes written through
    // the stream did not all reach the file: a failed write, flush or close.
    virtual bool Close();
    // Whole items read (0 without a stream). Fewer at end of file is no error.
    virtual int Read(void* buffer, int itemSize, int count);
    // count when every item was written, else 0.
    virtual int Write(const void* buffer, int itemSize, int count);
    virtual bool CheckBinary();                      // is the named file binary?
    virtual FILE* GetFileHandle();
    virtual FILE* DetachHandle();                    // the caller owns the stream afterwards
    virtual void Reset();                            // forgets the stream without closing it
    // (A file opened by OpenReplacing is never handed over: DetachHandle gives null and Reset
    // discards the unfinished file.)

    // Writing a whole file safely: OpenReplacing opens a new temporary file beside name (write
    // flags only); Close renames it over name when every byte reached it and removes it
    // otherwise, so a failed write never leaves a damaged or emptied file. The new file takes
    // the old one's permissions (the umask's default when there was none). A link to name is
    // followed and kept; a device or FIFO is written in place; a folder is refused.
    bool OpenReplacing(const PZString& name, int flags);

    bool Flush();
    bool GetPosition(PZFilePosition& position);
    bool SetPosition(PZFilePosition position);
    bool GetEof();                                   // true (and error 1108) without a stream
    bool Rewind();
    bool SeekToEnd();
    bool Skip(int64_t offset);
    int64_t GetFileSize() const;                     // of the named file, opened separately
    const PZString& GetFileName() const { return m_fileName; }
    const PZString& GetFullPath() const { return m_fullPath; }
    int GetOpenFlags() const { return m_openFlags; }
    bool IsOpen() const { return m_stream != nullptr; }

protected:
    FILE* m_stream = nullptr;
    PZString m_fileName;
    int m_openFlags = 0;
    PZString m_fullPath;
    std::unique_ptr<PZReplaceFile> m_replacement;   // the whole-file write OpenReplacing began
};

class PZBinaryFile : public PZFile
{
public:
    explicit PZBinaryFile(const PZString& name = PZString(), int flags = 0, bool byteSwap = false);

    // As PZFile::Read; the items read are swapped in place when byte swap is on.
    int Read(void* buffer, int itemSize, int count) override;
    void Reset() override;                           // also clears byte swap
    virtual void SetByteSwap(bool byteSwap) { m_byteSwap = byteSwap; }
    virtual bool GetByteSwap() { return m_byteSwap; }

    // One 4-byte value; false at end of file (no error) or on a failure (error).
    bool ReadVal(int32_t& value);
    bool ReadVal(float& value);
    // One 4-byte value, swapped first when byte swap is on. (Raw Write never swaps.)
    bool WriteVal(int32_t value);
    bool WriteVal(float value);

private:
    bool ReadValue(void* value);
    bool WriteValue(const void* value);

    bool m_byteSwap = false;
};

// Builds the C mode text for the flags ("" when none of read, write, append is set); retry tells
// whether a missing file may be created by a second attempt.
PZString PZGetOpenMode(int flags, bool* retry = nullptr);
// Opens a stream for the flags; null on failure (errno tells why). An existing file is never
// emptied unless the flags ask for it (write alone, or read + write + create). Folders fail.
FILE* PZOpenStream(const PZString& name, int flags);

// Reverses the byte order of each of count items of itemSize bytes (2 to 32; others: unchanged).
void PZSwapBytes(void* buffer, int itemSize, int count);
// True when the stream's first 4 bytes, reversed, form an int in [low, high].
bool PZNeedsByteSwap(FILE* stream, int32_t low, int32_t high);
// The binary test on the first 1024 bytes: a control byte other than tab, LF, CR, or byte 255.
bool PZIsBinaryData(const void* data, size_t length);
bool PZIsBinaryStream(FILE* stream);
int64_t PZGetFileSize(const PZString& name);                // 0 when it can't be opened
int64_t PZGetStreamLength(FILE* stream);                    // on disk; buffered writes not counted
int64_t PZGetFileTime(const PZString& name);                // seconds since 1970; 0 when unknown
bool PZGetStreamPosition(FILE* stream, PZFilePosition& position);
bool PZSetStreamPosition(FILE* stream, PZFilePosition position);
bool PZSkipStream(FILE* stream, int64_t offset);
bool PZRewindStream(FILE* stream);
bool PZSeekStreamToEnd(FILE* stream);                       // the true end, pending writes included
