#include "platform/zipkit/ZipKit.h"

#include "platform/zipkit/AesEntryStream.h"
#include "platform/zipkit/EncryptionMethods.h"
#include "platform/zipkit/EntryRanges.h"
#include "platform/fileio/WholeFileWriter.h"
#include "platform/fileio/WriteFailure.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hesko::zipkit {

using fileio::NoteWriteFailure;   // a refused write of an archive says why in its message

namespace {

// Deflate cannot expand data by more than about 1032:1; anything claiming more is damaged.
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr uint64_t kReadChunk = 65536;
// The end-of-central-directory record of an archive without entries.
constexpr uint8_t kEmptyZip[22] = {'P', 'K', 5, 6};

std::string StoredName(const std::string& name)
{
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return stored;
}

std::string ShownName(const char* stored)
{
    std::string shown = stored;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

std::string ZipErrorText(zip_error_t* error)
{
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

std::string ArchiveErrorText(zip* archive)
{
    return archive ? ZipErrorText(zip_get_error(archive)) : "unknown error";
}

// The bytes of an archive in memory, for the end-record and range checks.
ArchiveBytes MemoryBytes(const uint8_t* data, uint64_t length)
{
    return [data, length](uint64_t offset, void* into, size_t size) {
        if (offset > length || size > length - offset)
            return false;
        if (size > 0)
            std::memcpy(into, data + offset, size);
        return true;
    };
}

// The bytes of an archive file open on fd, of the given length.
ArchiveBytes FileBytes(int fd, uint64_t length)
{
    return [fd, length](uint64_t offset, void* into, size_t size) {
        if (offset > length || size > length - offset)
            return false;
        for (size_t done = 0; done < size;)
        {
            const ssize_t got = ::pread(fd, static_cast<uint8_t*>(into) + done, size - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    };
}

// Why the end records of the archive file at path are refused (EntryRanges.h); empty when they
// are not, or when the file cannot be read here (libzip then says why). Non-blocking, so a FIFO
// is never waited on; only a regular file is looked at.
std::string CheckFileEndRecords(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "";
    struct stat status{};
    std::string problem;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        problem = CheckEndRecords(uint64_t(status.st_size), FileBytes(fd, uint64_t(status.st_size)));
    ::close(fd);
    return problem;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// The empty archive as a file: beside the target, renamed over it when completely written.
bool WriteEmptyZip(const std::string& path, std::string& error)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        const int code = errno;
        NoteWriteFailure(code);
        return error = std::string("cannot create a temporary file: ") + std::strerror(code), false;
    }
    struct stat old;
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, kEmptyZip, sizeof(kEmptyZip));
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    const int code = errno;
    NoteWriteFailure(code);
    error = std::string("cannot write the empty archive: ") + std::strerror(code);
    ::unlink(temporary.c_str());
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The spool: one unlinked temporary file per written archive; entries are byte ranges of it.

class Spool
{
public:
    ~Spool()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Create(const std::string& folder, std::string& error)
    {
        std::string name = folder + "/.zipspool.XXXXXX";
        m_fd = ::mkstemp(name.data());
        if (m_fd < 0)
        {
            const int code = errno;
            NoteWriteFailure(code);
            return error = "cannot create a spool file in " + folder + ": " + std::strerror(code), false;
        }
        ::unlink(name.c_str());
        return true;
    }
    bool Append(const void* data, size_t size, std::string& error)
    {
        if (!WriteAll(m_fd, data, size))
        {
            const int code = errno ? errno : ENOSPC;
            NoteWriteFailure(code);
            error = std::string("cannot write the spool file: ") + std::strerror(code);
            // Cut back whatever part of this piece made it to disk.
            if (::ftruncate(m_fd, off_t(m_length)) != 0 || ::lseek(m_fd, 0, SEEK_END) < 0)
                m_broken = true;
            return false;
        }
        m_length += size;
        return true;
    }
    bool Broken() const { return m_broken; }
    uint64_t Length() const { return m_length; }
    ssize_t ReadAt(void* data, size_t size, uint64_t offset) const
    {
        for (;;)
        {
            const ssize_t got = ::pread(m_fd, data, size, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            return got;
        }
    }

private:
    int m_fd = -1;
    uint64_t m_length = 0;
    bool m_broken = false;
};

namespace {

// A libzip source reading one byte range of the spool.
struct SpoolSlice
{
    std::shared_ptr<Spool> spool;
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t position = 0;
    time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t SpoolSliceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    SpoolSlice* slice = static_cast<SpoolSlice*>(userdata);
    switch (command)
    {
    case ZIP_SOURCE_OPEN:
        slice->position = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        const uint64_t wanted = std::min<uint64_t>(length, slice->length - slice->position);
        if (wanted == 0)
            return 0;
        const ssize_t got = slice->spool->ReadAt(data, size_t(wanted), slice->offset + slice->position);
        if (got <= 0)
        {
            zip_error_set(&slice->error, ZIP_ER_READ, got < 0 ? errno : EIO);
            return -1;
        }
        slice->position += uint64_t(got);
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
    {
        zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &slice->error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = slice->length;
        stat->mtime = slice->mtime;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*stat);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&slice->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&slice->error);
        delete slice;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&slice->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

// Reads one entry into a buffer that grows with the data actually produced, never from the
// declared size alone, and checks the size (and, when inflating here, the CRC) against the
// directory. Deflated entries are inflated here from the raw compressed stream in large steps:
// libzip's own reader works in 8 KiB pieces through several layers and costs twice as much.
namespace {

uLong CrcOf(const uint8_t* data, uint64_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t done = 0; done < length;)
    {
        const uInt step = uInt(std::min<uint64_t>(length - done, 1u << 30));
        crc = crc32(crc, data + done, step);
        done += step;
    }
    return crc;
}

struct EntryReader
{
    struct Free
    {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    zip_file_t* file;
    const EntryInfo& info;
    const std::string& name;
    // The entry goes straight into one buffer of its declared size, the buffer callers receive:
    // never copied, never held twice. The declared size was checked against what the compressed
    // bytes can hold; of the reservation only the pages written become resident, and they are
    // prepared in steps as large as all before them, so what is prepared stays within twice what
    // was produced even when the declared size is a lie.
    std::unique_ptr<uint8_t, Free> buffer;
    uint64_t capacity = 0;   // the bytes prepared for writing
    uint64_t done = 0;
    std::unique_ptr<uint8_t, Free> result;   // the whole entry, once read and checked
    std::string failure;
    bool libzipFailed = false;

    // An encrypted entry's data comes decrypted from here instead of straight from libzip.
    AesEntryStream* aes = nullptr;

    EntryReader(zip_file_t* f, const EntryInfo& i, const std::string& n) : file(f), info(i), name(n) {}

    zip_int64_t Next(uint8_t* out, uint64_t n) { return aes ? aes->Read(out, n) : zip_fread(file, out, n); }
    bool ReadFault()
    {
        return aes && !aes->libzipFailed ? Fault("'" + name + "'" + aes->failure) : LibzipFault();
    }

    bool Fault(const std::string& text, bool fromLibzip = false)
    {
        failure = text;
        libzipFailed = fromLibzip;
        return false;
    }
    bool LibzipFault()
    {
        return Fault("cannot read '" + name + "': " + ZipErrorText(zip_file_get_error(file)), true);
    }
    // Room for at least one more byte, up to the declared size.
    bool Grow()
    {
        if (!buffer)
        {
            // One spare byte lets a text reader end the text in place without moving it.
            buffer.reset(static_cast<uint8_t*>(std::malloc(size_t(info.size) + 1)));
            if (!buffer)
                return Fault("out of memory reading '" + name + "'");
        }
        const uint64_t size = std::min(info.size - capacity, std::max<uint64_t>(capacity, kReadChunk));
        PrepareForWriting(buffer.get() + capacity, size);
        capacity += size;
        return true;
    }
    // Where the next byte goes; room: capacity - done.
    uint8_t* Cursor() const { return buffer.get() + done; }
    // The buffer becomes the entry as callers receive it (an empty entry gives none).
    bool Join()
    {
        if (done > 0)
            result = std::move(buffer);
        buffer.reset();
        return true;
    }
    // Fresh pages of a large buffer each cost a fault when first written, which on some
    // (virtualised) hosts is more than inflating into them: ask for huge pages and map the new part
    // at once. Only the part just prepared, which never exceeds twice the bytes produced so far.
    // Advice only: a kernel that refuses it leaves the ordinary faults.
    static void PrepareForWriting(uint8_t* start, uint64_t length)
    {
        constexpr uint64_t kWorthIt = 2 << 20;   // one huge page
        if (length < kWorthIt)
            return;
        const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
        const uintptr_t first = (uintptr_t(start) + page - 1) & ~(page - 1);
        const uintptr_t last = (uintptr_t(start) + uintptr_t(length)) & ~(page - 1);
        if (last <= first)
            return;
#ifdef MADV_HUGEPAGE
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
    }
    // probeEnd: after the declared size, one more read must find the end (libzip then checks
    // the CRC and, for an encrypted entry, its authentication code).
    bool Copy(bool probeEnd = true)
    {
        while (done < info.size)
        {
            if (done == capacity && !Grow())
                return false;
            const zip_int64_t got = Next(Cursor(), capacity - done);
            if (got < 0)
                return ReadFault();
            if (got == 0)
                return Fault("'" + name + "' is damaged: it holds fewer bytes than its header declares");
            done += uint64_t(got);
        }
        if (!probeEnd)
            return Join();
        // One probe for data beyond the declared size (libzip checks the CRC at the end).
        uint8_t extra;
        const zip_int64_t got = Next(&extra, 1);
        if (got < 0)
            return ReadFault();
        if (got != 0)
            return Fault("'" + name + "' holds more bytes than declared");
        // Through libzip's own decryption its CRC was checked; read decrypted here, it is
        // checked here (a WinZip AES entry of version 2 stores none: its code was checked).
        if (aes && info.crc != 0 && CrcOf(buffer.get(), done) != info.crc)
            return Fault("'" + name + "': CRC error");
        return Join();
    }
    bool Inflate()
    {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return Fault("out of memory reading '" + name + "'");
        std::vector<uint8_t> input(std::min<uint64_t>(std::max<uint64_t>(info.compressedSize, 1), 1 << 20));
        bool ended = false, ok = true;
        uLong crc = crc32(0L, Z_NULL, 0);
        while (ok)
        {
            const zip_int64_t got = Next(input.data(), input.size());
            if (got < 0)
            {
                ok = ReadFault();
                break;
            }
            if (got == 0)
                break;   // the end of the stored data (AES: its authentication was checked)
            if (ended)
                continue;   // bytes after the deflate stream are not part of the entry
            stream.next_in = input.data();
            stream.avail_in = uInt(got);
            // zlib may still hold output after the last input byte went in: it stops whenever the
            // output step fills. So inflate until the input is used up and the last call left
            // room in the output, or the stream ends.
            bool outputFilled = false;
            while (!ended && (stream.avail_in > 0 || outputFilled))
            {
                if (done == capacity)
                {
                    // One byte beyond the declared size is a lie: refuse rather than grow.
                    if (done == info.size)
                    {
                        uint8_t extra;
                        stream.next_out = &extra;
                        stream.avail_out = 1;
                        const int result = inflate(&stream, Z_NO_FLUSH);
                        if (stream.avail_out == 0)
                            ok = Fault("'" + name + "' holds more bytes than declared");
                        else if (result == Z_STREAM_END)
                            ended = true;
                        else if (result != Z_OK && result != Z_BUF_ERROR)
                            ok = Fault("'" + name + "': damaged compressed data");
                        // Otherwise the input is used up short of the stream's end: read on.
                        outputFilled = false;
                        if (!ok)
                            break;
                        continue;
                    }
                    if (!Grow())
                    {
                        ok = false;
                        break;
                    }
                }
                uint8_t* const start = Cursor();
                stream.next_out = start;
                stream.avail_out = uInt(std::min<uint64_t>(capacity - done, UINT32_MAX));
                const int result = inflate(&stream, Z_NO_FLUSH);
                const uint64_t produced = uint64_t(stream.next_out - start);
                // While the bytes are still in the cache.
                crc = crc32(crc, start, uInt(produced));
                done += produced;
                outputFilled = stream.avail_out == 0;
                if (result == Z_STREAM_END)
                    ended = true;
                else if (result != Z_OK && result != Z_BUF_ERROR)
                {
                    ok = Fault("'" + name + "': damaged compressed data");
                    break;
                }
            }
            if (!ok)
                break;
        }
        inflateEnd(&stream);
        if (!ok)
            return false;
        if (!ended || done != info.size)
            return Fault("'" + name + "' is damaged: it holds fewer bytes than its header declares");
        // WinZip AES (version 2) stores no CRC; its authentication code was checked instead.
        const bool checkCrc = info.encryption == ZIP_EM_NONE || info.crc != 0;
        if (checkCrc && crc != info.crc)
            return Fault("'" + name + "': CRC error");
        return Join();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Memory

Memory::~Memory()
{
    Release();
}

void Memory::Release()
{
    if (!m_attached)
        std::free(m_data);
    m_data = nullptr;
    m_length = m_capacity = 0;
    m_attached = false;
}

bool Memory::Assign(const void* data, uint64_t length)
{
    if (m_busy)
        return false;
    uint8_t* copy = nullptr;
    if (length > 0)
    {
        copy = static_cast<uint8_t*>(std::malloc(size_t(length)));
        if (!copy)
            return false;
        std::memcpy(copy, data, size_t(length));
    }
    Release();
    m_data = copy;
    m_length = m_capacity = length;
    return true;
}

bool Memory::WriteAtStart(const void* data, uint64_t length)
{
    if (m_busy)
        return false;
    if (length > m_capacity)
    {
        if (m_attached)
            return false;
        const uint64_t capacity = std::max(length, 2 * m_capacity);
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(m_data, size_t(capacity)));
        if (!grown)
            return false;
        m_data = grown;
        m_capacity = capacity;
    }
    if (length > 0)
        std::memcpy(m_data, data, size_t(length));
    m_length = std::max(m_length, length);
    return true;
}

bool Memory::Adopt(void* buffer, uint64_t length)
{
    if (m_busy)
        return false;
    Release();
    m_data = static_cast<uint8_t*>(buffer);
    m_length = m_capacity = buffer ? length : 0;
    return true;
}

bool Memory::Attach(void* buffer, uint64_t length)
{
    if (m_busy)
        return false;
    Release();
    m_data = static_cast<uint8_t*>(buffer);
    m_length = m_capacity = buffer ? length : 0;
    m_attached = buffer != nullptr;
    return true;
}

bool Memory::Store(zip_source* source, uint64_t length, std::string& error)
{
    if (length > m_capacity)
    {
        if (m_attached)
            return error = "the archive (" + std::to_string(length) +
                           " bytes) does not fit into its fixed buffer of " + std::to_string(m_capacity) +
                           " bytes", false;
        // Growth at least doubles, so repeated closes of a growing archive copy little.
        const uint64_t capacity = std::max(length, 2 * m_capacity);
        uint8_t* grown = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
        if (!grown)
            return error = "out of memory for the archive's buffer", false;
        std::free(m_data);
        m_data = grown;
        m_capacity = capacity;
        m_length = 0;
    }
    if (!source)
    {
        std::memcpy(m_data, kEmptyZip, size_t(length));
        m_length = length;
        return true;
    }
    // Read the written archive out of libzip's buffer source into the content.
    if (zip_source_open(source) < 0)
        return error = ZipErrorText(zip_source_error(source)), false;
    uint64_t done = 0;
    while (done < length)
    {
        const zip_int64_t got = zip_source_read(source, m_data + done, length - done);
        if (got <= 0)
            break;
        done += uint64_t(got);
    }
    zip_source_close(source);
    if (done != length)
        return error = "the written archive could not be read back from memory", false;
    m_length = length;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Archive

Archive::Archive() = default;

Archive::~Archive()
{
    Discard();
}

void Archive::Reset()
{
    if (m_memory)
        m_memory->m_busy = false;
    if (m_source)
        zip_source_free(m_source);
    m_source = nullptr;
    m_zip = nullptr;
    m_memory = nullptr;
    m_changed = false;
    m_spool.reset();
    m_indices.clear();
    m_names.clear();
    m_byName.clear();
    m_spooled.clear();
    m_pieceOpen = false;
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
}

void Archive::Discard()
{
    if (m_zip)
        zip_discard(m_zip);
    Reset();
}

bool Archive::Fail(const std::string& what)
{
    m_error = what + ArchiveErrorText(m_zip);
    Discard();
    return false;
}

bool Archive::Refuse(const std::string& message)
{
    m_error = message;
    return false;
}

std::string Archive::FoldName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
    {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

bool Archive::OpenFile(const std::string& path, Mode mode)
{
    if (m_zip)
        return Refuse("the archive is open");
    m_error.clear();
    int flags = ZIP_CHECKCONS;
    if (mode == kReadOnly)
        flags |= ZIP_RDONLY;
    else if (mode == kCreate)
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    // libzip writes a temporary file beside the name and renames it over the name: a symbolic
    // link would be replaced by the archive, and the file it names keep its old content. The
    // archive is written to the file the link names, beside it.
    std::string target = path;
    if (mode != kReadOnly && !fileio::FollowLinks(path, &target))
        return Refuse("cannot follow the link '" + path + "': " + std::strerror(errno));
    if (mode != kCreate)
    {
        const std::string problem = CheckFileEndRecords(target);
        if (!problem.empty())
            return Refuse(problem);
    }
    int code = 0;
    zip* archive = zip_open(target.c_str(), flags, &code);
    if (!archive)
    {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = ZipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    m_path = target;
    return OpenCommon(archive, mode);
}

bool Archive::OpenMemory(Memory& memory, Mode mode)
{
    if (m_zip)
        return Refuse("the archive is open");
    if (memory.m_busy)
        return Refuse("another archive is open on this memory");
    m_error.clear();
    zip_error_t error;
    zip_error_init(&error);
    // libzip writes a new archive into buffers of its own; Close copies that back. The source is
    // kept (one reference more) across the close. A read-only archive reads the content in place. An archive to be changed works on a copy
    // that libzip owns: its writer clones unchanged parts of the old buffer into the new one and
    // must never hand back memory that belongs to the content.
    const void* data = mode == kCreate ? nullptr : memory.m_data;
    const uint64_t length = mode == kCreate ? 0 : memory.m_length;
    if (mode != kCreate)
    {
        const std::string problem = CheckEndRecords(length, MemoryBytes(memory.m_data, length));
        if (!problem.empty())
        {
            zip_error_fini(&error);
            return Refuse(problem);
        }
    }
    void* copy = nullptr;
    if (mode == kModify && length > 0)
    {
        if (!(copy = std::malloc(size_t(length))))
            return Refuse("out of memory for a copy of the archive");
        std::memcpy(copy, data, size_t(length));
        data = copy;
    }
    zip_source_t* source = zip_source_buffer_create(data, length, copy != nullptr, &error);
    if (!source)
        std::free(copy);
    if (!source)
    {
        m_error = ZipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    int flags = mode == kCreate ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CHECKCONS;
    if (mode == kReadOnly)
        flags |= ZIP_RDONLY;
    zip* archive = zip_open_from_source(source, flags, &error);
    if (!archive)
    {
        // A failed open leaves the source with the caller.
        m_error = ZipErrorText(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        return false;
    }
    // The archive took the creation's reference; this one is ours.
    zip_source_keep(source);
    zip_error_fini(&error);
    m_source = source;
    m_path.clear();
    m_memory = &memory;
    memory.m_busy = true;
    return OpenCommon(archive, mode);
}

bool Archive::OpenCommon(zip* archive, Mode mode)
{
    m_zip = archive;
    m_readOnly = mode == kReadOnly;
    m_changed = mode == kCreate;
    return BuildIndex() && (mode == kCreate || CheckEntryRanges());
}

bool Archive::CheckEntryRanges()
{
    std::vector<std::string> names(m_indices.size());
    for (size_t i = 0; i < m_indices.size(); ++i)
    {
        const char* raw = zip_get_name(m_zip, m_indices[i], ZIP_FL_ENC_RAW);
        if (!raw)
            return Fail("cannot read an entry name: ");
        names[i] = raw;
    }
    std::string overlap;
    if (m_memory)
        overlap = FindOverlappingEntries(m_memory->m_length, MemoryBytes(m_memory->m_data, m_memory->m_length), names);
    else
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status{};
        if (fd < 0 || fstat(fd, &status) != 0)
        {
            if (fd >= 0)
                ::close(fd);
            m_error = std::string("cannot read the archive again: ") + std::strerror(errno);
            Discard();
            return false;
        }
        overlap = FindOverlappingEntries(uint64_t(status.st_size), FileBytes(fd, uint64_t(status.st_size)), names);
        ::close(fd);
    }
    if (overlap.empty())
        return true;
    m_error = overlap;
    Discard();
    return false;
}

bool Archive::BuildIndex()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || count > INT32_MAX - 1)
        return Fail("too many entries: ");
    m_indices.reserve(size_t(count));
    m_names.reserve(size_t(count));
    m_byName.reserve(size_t(count));
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const char* stored = zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        if (!stored)
            return Fail("cannot read an entry name: ");
        std::string shown = ShownName(stored);
        auto [found, inserted] = m_byName.emplace(FoldName(shown), uint64_t(index));
        if (!inserted)
        {
            m_error = "the entries '" + m_names[size_t(PositionOf(found->second))] + "' and '" + shown +
                      "' have the same name";
            Discard();
            return false;
        }
        m_indices.push_back(uint64_t(index));
        m_names.push_back(std::move(shown));
    }
    return true;
}

int Archive::PositionOf(uint64_t index) const
{
    const auto found = std::lower_bound(m_indices.begin(), m_indices.end(), index);
    return found != m_indices.end() && *found == index ? int(found - m_indices.begin()) : -1;
}

int Archive::Find(const std::string& name) const
{
    const auto found = m_byName.find(FoldName(name));
    return found == m_byName.end() ? -1 : PositionOf(found->second);
}

bool Archive::GetInfo(int position, EntryInfo& info)
{
    if (!m_zip || position < 0 || position >= Count())
        return Refuse("no entry at position " + std::to_string(position));
    const auto spooled = m_spooled.find(m_indices[size_t(position)]);
    if (spooled != m_spooled.end())
    {
        // Not written yet: what it will be.
        info = EntryInfo();
        info.name = m_names[size_t(position)];
        info.size = info.compressedSize = spooled->second.length;
        info.method = spooled->second.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        info.encryption = m_password.empty() ? ZIP_EM_NONE : ZIP_EM_AES_256;
        return true;
    }
    zip_stat_t stat;
    if (zip_stat_index(m_zip, m_indices[size_t(position)], 0, &stat) < 0)
        return Fail("cannot read the entry '" + m_names[size_t(position)] + "': ");
    info.name = m_names[size_t(position)];
    info.size = stat.size;
    info.compressedSize = stat.comp_size;
    info.crc = stat.crc;
    info.method = stat.comp_method;
    info.encryption = stat.encryption_method;
    return true;
}

bool Archive::SetPassword(const std::string& password)
{
    if (!m_zip)
        return Refuse("the archive is closed");
    if (m_pieceOpen)
        return Refuse("an entry is being written");
    if (zip_set_default_password(m_zip, password.empty() ? nullptr : password.c_str()) < 0)
        return Fail("cannot set the password: ");
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password = password;
    return true;
}

bool Archive::Read(int position, uint64_t sizeLimit, uint8_t** data, uint64_t* size)
{
    *data = nullptr;
    *size = 0;
    EntryInfo info;
    if (!GetInfo(position, info))
        return false;
    const std::string& name = info.name;
    if (info.method != ZIP_CM_STORE && info.method != ZIP_CM_DEFLATE)
        return Refuse("'" + name + "': unsupported compression method " + std::to_string(info.method));
    // Only WinZip AES: the old PKWARE scheme is broken, we never write it, and libzip's reader
    // of it loses memory on damaged entries.
    if (!IsReadableEncryption(info.encryption))
        return Refuse("'" + name + "' is encrypted with " + EncryptionMethodName(info.encryption) +
                      "; only WinZip AES encryption is read");
    if (info.size > sizeLimit)
        return Refuse("'" + name + "' declares " + std::to_string(info.size) + " bytes, more than the limit of " +
                      std::to_string(sizeLimit));
    const uint64_t yield = info.method == ZIP_CM_STORE ? info.compressedSize
                         : info.compressedSize > UINT64_MAX / kDeflateMaxRatio ? UINT64_MAX
                                                                               : info.compressedSize * kDeflateMaxRatio;
    if (info.size > yield)
        return Refuse("'" + name + "' declares " + std::to_string(info.size) + " bytes, more than its " +
                      std::to_string(info.compressedSize) + " compressed bytes can hold");

    const auto spooled = m_spooled.find(m_indices[size_t(position)]);
    if (spooled != m_spooled.end())
        return ReadSpooled(spooled->second, name, data, size);
    const bool inflateHere = info.method == ZIP_CM_DEFLATE;
    const zip_uint64_t index = m_indices[size_t(position)];
    const bool encrypted = info.encryption != ZIP_EM_NONE;
    if (encrypted)
    {
        if (!inflateHere && info.compressedSize != info.size + AesOverhead(info.encryption))
            return Refuse("'" + name + "': its stored and encrypted sizes disagree");
        // Without a password libzip answers at once with its own message; with one, the key is
        // derived once below, and libzip's check (a second derivation) runs only when ours fails.
        if (m_password.empty() && !PasswordAccepted(index))
            return Fail("cannot read '" + name + "': ");
    }
    zip_file_t* file = zip_fopen_index(m_zip, index,
                                       encrypted ? ZIP_FL_COMPRESSED | ZIP_FL_ENCRYPTED
                                                 : inflateHere ? ZIP_FL_COMPRESSED : 0);
    if (!file)
        return Fail("cannot read '" + name + "': ");
    EntryReader reader(file, info, name);
    std::unique_ptr<AesEntryStream> aes;
    bool ok = true;
    if (encrypted)
    {
        aes = std::make_unique<AesEntryStream>(file, info.encryption, info.compressedSize, m_password);
        reader.aes = aes.get();
        if (!aes->Begin())
        {
            // libzip's message for a wrong password, as a reader of the entry would give it.
            if (!PasswordAccepted(index))
                return zip_fclose(file), Fail("cannot read '" + name + "': ");
            ok = reader.ReadFault();
        }
    }
    ok = ok && (inflateHere ? reader.Inflate() : reader.Copy());
    zip_fclose(file);
    if (!ok)
        return reader.libzipFailed ? (m_error = reader.failure, Discard(), false) : Refuse(reader.failure);
    *data = reader.result.release();
    *size = reader.done;
    return true;
}

bool Archive::PasswordAccepted(uint64_t index)
{
    zip_file_t* check = zip_fopen_index(m_zip, index, ZIP_FL_COMPRESSED);
    if (!check)
        return false;
    zip_fclose(check);
    return true;
}

uint64_t Archive::AesOverhead(int encryption)
{
    // Salt (half the key length), password check value (2), authentication code (10).
    const uint64_t salt = encryption == ZIP_EM_AES_128 ? 8 : encryption == ZIP_EM_AES_192 ? 12 : 16;
    return salt + 2 + 10;
}

bool Archive::ReadSpooled(const SpoolRange& range, const std::string& name, uint8_t** data, uint64_t* size)
{
    if (range.length == 0)
        return true;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size_t(range.length)));
    if (!buffer)
        return Refuse("out of memory reading '" + name + "'");
    uint64_t done = 0;
    while (done < range.length)
    {
        const ssize_t got = m_spool->ReadAt(buffer + done, size_t(range.length - done), range.offset + done);
        if (got <= 0)
        {
            std::free(buffer);
            return Refuse("cannot read '" + name + "' back from the spool file");
        }
        done += uint64_t(got);
    }
    *data = buffer;
    *size = range.length;
    return true;
}

bool Archive::CheckNewName(const std::string& name, int ignorePosition)
{
    if (!m_zip)
        return Refuse("the archive is closed");
    if (m_readOnly)
        return Refuse("the archive is read-only");
    if (name.empty() || name.find('\0') != std::string::npos)
        return Refuse("an entry name must not be empty or hold a NUL");
    const int existing = Find(name);
    if (existing >= 0 && existing != ignorePosition)
        return Refuse("the entry '" + m_names[size_t(existing)] + "' exists");
    return true;
}

bool Archive::EnsureSpool()
{
    if (m_spool)
        return !m_spool->Broken() || Refuse("the spool file is damaged");
    auto spool = std::make_shared<Spool>();
    std::string folder;
    if (m_memory)
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    else
        folder = FolderOf(m_path);
    if (!spool->Create(folder, m_error))
        return false;
    m_spool = std::move(spool);
    return true;
}

bool Archive::AddSpooled(const std::string& name, uint64_t offset, uint64_t length, int level)
{
    SpoolSlice* slice = new SpoolSlice;
    slice->spool = m_spool;
    slice->offset = offset;
    slice->length = length;
    slice->mtime = std::time(nullptr);
    zip_error_init(&slice->error);
    zip_source_t* source = zip_source_function(m_zip, SpoolSliceCallback, slice);
    if (!source)
    {
        zip_error_fini(&slice->error);
        delete slice;
        return Fail("cannot add '" + name + "': ");
    }
    const zip_int64_t index = zip_file_add(m_zip, StoredName(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
    {
        zip_source_free(source);
        return Fail("cannot add '" + name + "': ");
    }
    const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    const zip_uint32_t flags = level > 0 ? zip_uint32_t(std::min(level, 9)) : 0;
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), method, flags) < 0)
        return Fail("cannot set the compression of '" + name + "': ");
    if (!m_password.empty() &&
        zip_file_set_encryption(m_zip, zip_uint64_t(index), ZIP_EM_AES_256, m_password.c_str()) < 0)
        return Fail("cannot encrypt '" + name + "': ");
    m_indices.push_back(uint64_t(index));
    m_names.push_back(name);
    std::replace(m_names.back().begin(), m_names.back().end(), '/', '\\');
    m_byName[FoldName(name)] = uint64_t(index);
    m_spooled[uint64_t(index)] = SpoolRange{offset, length, level};
    m_changed = true;
    return true;
}

bool Archive::AddBytes(const std::string& name, const void* data, size_t size, int level)
{
    if (m_pieceOpen)
        return Refuse("an entry is being written");
    if (!CheckNewName(name, -1) || !EnsureSpool())
        return false;
    const uint64_t offset = m_spool->Length();
    if (size > 0 && !m_spool->Append(data, size, m_error))
        return false;
    return AddSpooled(name, offset, size, level);
}

bool Archive::AddFile(const std::string& name, const std::string& path, int level)
{
    if (m_pieceOpen)
        return Refuse("an entry is being written");
    if (!CheckNewName(name, -1) || !EnsureSpool())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Refuse("cannot open '" + path + "': " + std::strerror(errno));
    const uint64_t offset = m_spool->Length();
    std::vector<char> buffer(1 << 20);
    bool ok = true;
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            m_error = "cannot read '" + path + "': " + std::strerror(errno);
            ok = false;
        }
        if (got <= 0)
            break;
        if (!m_spool->Append(buffer.data(), size_t(got), m_error))
        {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok && AddSpooled(name, offset, m_spool->Length() - offset, level);
}

bool Archive::BeginEntry(const std::string& name, int level)
{
    if (m_pieceOpen)
        return Refuse("an entry is being written");
    if (!CheckNewName(name, -1) || !EnsureSpool())
        return false;
    m_pieceOpen = true;
    m_pieceName = name;
    m_pieceLevel = level;
    m_pieceOffset = m_spool->Length();
    return true;
}

bool Archive::AppendToEntry(const void* data, size_t size)
{
    if (!m_zip || !m_pieceOpen)
        return Refuse("no entry is being written");
    return size == 0 || m_spool->Append(data, size, m_error);
}

bool Archive::FinishEntry()
{
    if (!m_zip || !m_pieceOpen)
        return Refuse("no entry is being written");
    m_pieceOpen = false;
    return AddSpooled(m_pieceName, m_pieceOffset, m_spool->Length() - m_pieceOffset, m_pieceLevel);
}

bool Archive::Delete(int position)
{
    if (!m_zip)
        return Refuse("the archive is closed");
    if (m_readOnly)
        return Refuse("the archive is read-only");
    if (position < 0 || position >= Count())
        return Refuse("no entry at position " + std::to_string(position));
    if (zip_delete(m_zip, m_indices[size_t(position)]) < 0)
        return Fail("cannot delete '" + m_names[size_t(position)] + "': ");
    m_byName.erase(FoldName(m_names[size_t(position)]));
    m_spooled.erase(m_indices[size_t(position)]);
    m_indices.erase(m_indices.begin() + position);
    m_names.erase(m_names.begin() + position);
    m_changed = true;
    return true;
}

bool Archive::Rename(int position, const std::string& newName)
{
    if (position < 0 || position >= Count())
        return Refuse("no entry at position " + std::to_string(position));
    if (!CheckNewName(newName, position))
        return false;
    if (zip_file_rename(m_zip, m_indices[size_t(position)], StoredName(newName).c_str(), ZIP_FL_ENC_UTF_8) < 0)
        return Fail("cannot rename '" + m_names[size_t(position)] + "': ");
    m_byName.erase(FoldName(m_names[size_t(position)]));
    m_names[size_t(position)] = newName;
    std::replace(m_names[size_t(position)].begin(), m_names[size_t(position)].end(), '/', '\\');
    m_byName[FoldName(newName)] = m_indices[size_t(position)];
    m_changed = true;
    return true;
}

bool Archive::Close()
{
    if (!m_zip)
        return true;
    if (m_pieceOpen)
    {
        m_error = "an entry was still being written";
        Discard();
        return false;
    }
    if (m_readOnly || !m_changed)
    {
        Discard();
        return true;
    }
    Memory* memory = m_memory;
    if (m_indices.empty())
    {
        // libzip would delete the file (or empty the buffer): an empty archive is still a zip.
        Discard();
        if (memory)
            return memory->Store(nullptr, sizeof(kEmptyZip), m_error);
        return WriteEmptyZip(m_path, m_error);
    }
    if (zip_close(m_zip) < 0)
    {
        zip_error_t* error = zip_get_error(m_zip);
        if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
            NoteWriteFailure(zip_error_code_system(error));
        else
            NoteWriteFailure(ZipErrorText(error));
        return Fail("cannot write the archive: ");
    }
    m_zip = nullptr;
    bool ok = true;
    if (memory)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(m_source, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
            ok = Refuse("the written archive's size is unknown");
        else
            ok = memory->Store(m_source, stat.size, m_error);
    }
    Reset();
    return ok;
}

const char* LibraryVersion()
{
    return zip_libzip_version();
}

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i)
    {
        if (i < name.size())
        {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == 0x7f)
                return false;
            if (c != '/' && c != '\\')
                continue;
        }
        if (name.compare(start, i - start, "..") == 0 && i - start == 2)
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace hesko::zipkit
