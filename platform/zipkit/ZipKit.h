// Zip archives on files and in memory over libzip: the small surface the library's archive
// wrapper needs, with its own index of the live entries.
//
// Names: callers see entry names with '\' as folder separator; the archive stores them with '/'
// (and the UTF-8 flag). Lookups fold ASCII letter case and read '/' as '\'; two entries that are
// equal under that folding make an archive unreadable here (Open refuses it), and adding such a
// name is refused. Entry positions count the live entries only: a deleted entry leaves no hole.
//
// Writing: libzip reads the data of added entries only when the archive is closed, so every
// added entry is copied at once into a spool file (an unlinked temporary file beside the archive,
// or in $TMPDIR for memory archives); callers' buffers need live only during the call and memory
// holds one entry at a time. Closing a written file archive lets libzip write a temporary file
// beside it and rename it over the old one; a failure discards everything and the old file stays.
// An archive left without entries is written as an empty zip (libzip would delete the file).
//
// Failures: every call answers true or false. After a failing libzip call the archive is
// discarded (closed without writing) and LastError holds libzip's text; a request refused by the
// adapter itself (bad name, size checks) leaves the archive open. A password never appears in an
// error text. Not thread-safe: one archive is used by one thread at a time.
// Entries that share bytes (a zip bomb's way to inflate without end) make Open refuse the archive.
// Cost: Open reads the central directory and every local header (consistency check) twice; lookups are
// one hash probe; reading an entry holds at most about twice its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_source;

namespace hesko::zipkit {

// The bytes of a zip archive in memory: an owned, growing buffer, or a caller's attached buffer
// of fixed capacity that is never freed here.
class Memory
{
public:
    Memory() = default;
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    uint64_t Length() const { return m_length; }
    const uint8_t* Data() const { return m_data; }
    bool IsAttached() const { return m_attached; }
    // An archive is open on these bytes: the content cannot be replaced meanwhile.
    bool IsBusy() const { return m_busy; }

    // The content becomes a copy of the bytes (owned). False when busy or out of memory.
    bool Assign(const void* data, uint64_t length);
    // Writes the bytes at position 0; the content grows when needed and keeps a longer tail.
    bool WriteAtStart(const void* data, uint64_t length);
    // Takes over a malloc'd buffer as owned content.
    bool Adopt(void* buffer, uint64_t length);
    // The caller's buffer becomes the content, fixed in size, never freed here.
    bool Attach(void* buffer, uint64_t length);

private:
    friend class Archive;
    // Replaces the content after an archive was written into it; an attached buffer refuses a
    // content longer than its capacity (nothing changes then).
    bool Store(zip_source* source, uint64_t length, std::string& error);
    void Release();

    uint8_t* m_data = nullptr;
    uint64_t m_length = 0;
    uint64_t m_capacity = 0;
    bool m_attached = false;
    bool m_busy = false;
};

struct EntryInfo
{
    std::string name;              // with '\'
    uint64_t size = 0;             // uncompressed, as the directory declares it
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    int method = 0;                // zip compression method (0 stored, 8 deflate)
    int encryption = 0;            // zip encryption method (0 none)
};

class Spool;

class Archive
{
public:
    enum Mode
    {
        kModify = 0,     // an existing archive, read and changed
        kReadOnly = 1,
        kCreate = 2,     // a new archive; an existing file is replaced only by a successful Close
    };

    Archive();
    ~Archive();   // discards an archive still open
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool OpenFile(const std::string& path, Mode mode);
    bool OpenMemory(Memory& memory, Mode mode);
    bool IsOpen() const { return m_zip != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    // Writes a changed archive; false (archive discarded, old file or buffer whole) on failure.
    bool Close();
    // Closes without writing anything.
    void Discard();
    const std::string& LastError() const { return m_error; }

    // Reads use the password; entries added later are encrypted with AES-256. An empty password
    // means none. Refused while a piecewise entry is open.
    bool SetPassword(const std::string& password);
    const std::string& GetPassword() const { return m_password; }

    // Entries by position among the live entries.
    int Count() const { return int(m_indices.size()); }
    const std::string& Name(int position) const { return m_names[size_t(position)]; }
    bool GetInfo(int position, EntryInfo& info);
    // Position of the entry of that name (any letter case, '/' or '\'), -1 when absent.
    int Find(const std::string& name) const;
    // The lookup key of a name: ASCII letters folded, '/' read as '\'.
    static std::string FoldName(const std::string& name);

    // Reads the whole entry into a new malloc'd buffer (null for an empty entry). Refused before
    // reading: a declared size above sizeLimit or beyond what the compressed size can yield, a
    // method other than stored or deflate. More or fewer bytes than declared fail too.
    bool Read(int position, uint64_t sizeLimit, uint8_t** data, uint64_t* size);

    // level: -1 libzip's default, 0 stored, 1..9 deflate at that level.
    bool AddBytes(const std::string& name, const void* data, size_t size, int level);
    bool AddFile(const std::string& name, const std::string& path, int level);
    // An entry written in pieces; it joins the archive when finished.
    bool BeginEntry(const std::string& name, int level);
    bool AppendToEntry(const void* data, size_t size);
    bool FinishEntry();
    bool HasOpenEntry() const { return m_pieceOpen; }

    bool Delete(int position);
    bool Rename(int position, const std::string& newName);

private:
    bool OpenCommon(zip* archive, Mode mode);
    bool BuildIndex();
    // Refuses an archive whose entries share bytes (EntryRanges.h): discards it, records why.
    bool CheckEntryRanges();
    bool Fail(const std::string& what);          // libzip failed: discard, record
    bool Refuse(const std::string& message);     // adapter refuses: record, stay open
    bool CheckNewName(const std::string& name, int ignorePosition);
    struct SpoolRange;
    bool ReadSpooled(const SpoolRange& range, const std::string& name, uint8_t** data, uint64_t* size);
    // WinZip AES: the bytes a method adds to an entry (salt, check value, authentication code).
    static uint64_t AesOverhead(int encryption);
    // libzip's own password check of an encrypted entry (derives the key; its message on failure).
    bool PasswordAccepted(uint64_t index);
    bool EnsureSpool();
    bool AddSpooled(const std::string& name, uint64_t offset, uint64_t length, int level);
    int PositionOf(uint64_t index) const;
    void Reset();

    zip* m_zip = nullptr;
    Memory* m_memory = nullptr;
    zip_source* m_source = nullptr;   // our reference to a memory archive's buffer source
    std::string m_path;
    bool m_readOnly = false;
    bool m_changed = false;
    std::string m_password;
    std::string m_error;
    std::shared_ptr<Spool> m_spool;
    // The live entries: libzip's indices ascending, their names (with '\'), the folded lookup.
    std::vector<uint64_t> m_indices;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, uint64_t> m_byName;
    // Entries added since opening: libzip cannot read them before the close, the spool can.
    struct SpoolRange
    {
        uint64_t offset;
        uint64_t length;
        int level;
    };
    std::unordered_map<uint64_t, SpoolRange> m_spooled;
    // The piecewise entry being written.
    bool m_pieceOpen = false;
    std::string m_pieceName;
    int m_pieceLevel = -1;
    uint64_t m_pieceOffset = 0;
};

// Refuses names that would escape a folder or confuse a file system when an entry is written
// to disk: empty, a leading '/' or '\', a drive letter, a ".." component, NUL or control
// characters.
bool IsSafeEntryName(const std::string& name);

// The version text of the zip library linked in ("1.7.3").
const char* LibraryVersion();

} // namespace hesko::zipkit
