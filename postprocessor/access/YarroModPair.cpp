#include "postprocessor/access/YarroModPair.h"

#include "postprocessor/access/YarroModShared.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/core/PZOVector.h"
#include "platform/fileio/RegularFile.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOSafeWrite.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned char kFiller[4] = {0x3A, 0x6F, 0x29, 0x00};
constexpr int kIndexBlockOffset = 8;
constexpr int kIndexHeaderOffset = 16;   // the index block's base header
constexpr int kIndexEntriesOffset = 32;  // versions 1 and 2: entries inside the data file

// 4-byte items are stored little-endian; on a big-endian machine they are turned around.
void SwapWords(void* data, size_t words)
{
    if constexpr (std::endian::native == std::endian::little)
        return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < words; ++i, bytes += 4)
    {
        std::swap(bytes[0], bytes[3]);
        std::swap(bytes[1], bytes[2]);
    }
}

// n items of size bytes each (a multiple of 4) read or written as little-endian words.
int GetWords(FILE* file, void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    const size_t got = std::fread(data, size, size_t(n), file);
    SwapWords(data, got * size / 4);
    return int(got);
}

int PutWords(FILE* file, const void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    if constexpr (std::endian::native == std::endian::little)
        return int(std::fwrite(data, size, size_t(n), file));
    int done = 0;
    unsigned char word[4];
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size_t(n) * size / 4; ++i)
    {
        std::memcpy(word, bytes + 4 * i, 4);
        SwapWords(word, 1);
        if (std::fwrite(word, 4, 1, file) != 1)
            break;
        done = int((i + 1) * 4 / size);
    }
    return done;
}

// The length of the file behind an open stream; -1 when it cannot be had.
int64_t StreamLength(FILE* file)
{
    struct stat info;
    return (file && fstat(fileno(file), &info) == 0) ? int64_t(info.st_size) : -1;
}
}

using namespace yarro_mod;

namespace
{
void PutLittle(std::string& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((uint32_t(value) >> (8 * i)) & 0xFF);
}

// The bytes of a new data file: header, and the index block with its filler and no entries;
// its extra word marks the blocks from ID 1 on as this program's (see kCurrentVersion).
std::string NewDataFile(int32_t version = YarroModPair::kWrittenVersion, int32_t extra = 1)
{
    std::string bytes;
    for (int32_t value : {YarroModPair::kMagic, version, int32_t(kModIndexBlock), 0, 16, 1024, 0, extra})
        PutLittle(bytes, value);
    for (int i = 0; i < 1024; ++i)
        bytes += char(kFiller[i % 4]);
    return bytes;
}

// The head of a new index file.
std::string NewIndexFile()
{
    std::string bytes;
    PutLittle(bytes, YarroModPair::kIndexMagic);
    PutLittle(bytes, YarroModPair::kWrittenVersion);
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();)
    {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

// errno for what is under a name that is not a regular file.
int KindCode(const struct stat& status)
{
    return S_ISLNK(status.st_mode) ? ELOOP : S_ISDIR(status.st_mode) ? EISDIR : hesko::fileio::kNotRegularFile;
}

// A name of the pair taken by something else than a regular file.
bool IsTakenName(int code)
{
    return code == ELOOP || code == EISDIR || code == hesko::fileio::kNotRegularFile;
}

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
}

namespace
{
// How long a write waits for another session's write to end: the others' writes are short
// (one block appended and indexed), an element value write holds the pair while it streams.
constexpr int kWriterWaitMilliseconds = 10000;

// The writer's lock: a write lock on the open file description of the data file, so that two
// stores (of this program or of two) never write at once, while readers take no lock at all and
// a lock another program takes with flock (shared or not) stands in no one's way. 1 taken (or
// none to be had on this file system: written as before), -6 another writer kept it.
int TakeWriterLock(int fd)
{
    struct flock range
    {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    for (int waited = 0;; waited += 10)
    {
        if (fcntl(fd, F_OFD_SETLK, &range) == 0)
            return 1;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return 1;
        if (waited >= kWriterWaitMilliseconds)
            return -6;
        usleep(10000);
    }
}
}  // namespace

#define MOD_FAIL(code, position, ...) (m_errors.SetError(PZ_LOCATION, code, __VA_ARGS__), (void)(position))

YarroModPair::YarroModPair(PZErrorBase& errors) : m_errors(errors) {}

YarroModPair::~YarroModPair()
{
    if (m_second)
        std::fclose(m_second);
    Close();
    std::free(m_ioBuffer);   // after the stream that used it is closed
}


// ---------------------------------------------------------------------------------------------
// Paths

namespace
{
// The family's own results database name, "R<run>.HIN": its pair was named by the run alone.
bool IsFamilyDatabaseName(const std::string& name)
{
    size_t digits = 1;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    return name.size() > 1 && (name[0] == 'R' || name[0] == 'r') && digits > 1 &&
           strcasecmp(name.c_str() + digits, ".HIN") == 0;
}

bool NameTaken(const PZString& path)
{
    struct stat status
    {};
    return lstat(~path, &status) == 0;
}
}  // namespace

void YarroModPair::BuildPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath)
{
    PZString folder = PZGetFullFolderPath(databaseName);
    // Links resolved, so that two names of one folder give one pair.
    if (char* real = realpath(~folder, nullptr))
    {
        folder = real;
        std::free(real);
    }
    const PZString fileName = PZGetFileName(databaseName, true);
    const bool separator = !folder.IsEmpty() && (~folder)[folder.GetLength() - 1] == '/';
    const PZString start = separator ? folder + GetProgramName() : folder + "/" + GetProgramName();
    // One pair per results file: named after the whole file name, as "tet10.pzf" and
    // "grid10.pzf" of one folder would share a pair named by their digits.
    const PZString base = start + "-" + fileName;
    modPath = base + ".mod";
    indexPath = base + ".idx";
    // A pair of the family's naming ("R12.HIN" kept its sets in "Yarro12.mod") belongs to that
    // database alone and is used while it has no pair of the new name.
    const std::string name = ~fileName;
    if (IsFamilyDatabaseName(name) && !NameTaken(modPath) && !NameTaken(indexPath))
    {
        const PZString family = start + PZString(name.substr(1, name.size() - 5).c_str());
        if (NameTaken(family + ".mod"))
        {
            modPath = family + ".mod";
            indexPath = family + ".idx";
        }
    }
}

void YarroModPair::BuildEarlierPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath)
{
    PZString folder = PZGetFullFolderPath(databaseName);
    if (char* real = realpath(~folder, nullptr))
    {
        folder = real;
        std::free(real);
    }
    // The program word and the first run of digits of the file name, none when the name has no
    // digit or the run follows a sign.
    const std::string name = ~PZGetFileName(databaseName, true);
    std::string digits;
    const size_t first = name.find_first_of("0123456789");
    if (first != std::string::npos && (first == 0 || (name[first - 1] != '-' && name[first - 1] != '+')))
        digits = name.substr(first, name.find_first_not_of("0123456789", first) - first);
    const bool separator = !folder.IsEmpty() && (~folder)[folder.GetLength() - 1] == '/';
    const PZString base = (separator ? folder : folder + "/") + GetProgramName() + PZString(digits.c_str());
    modPath = base + ".mod";
    indexPath = base + ".idx";
}

namespace
{
// Copies a file to a new temporary name beside target; the temporary's name, empty on failure.
std::string CopyBeside(const PZString& source, const PZString& target)
{
    std::string temporary = std::string(~target) + hesko::fileio::kTemporarySuffix + "XXXXXX";
    const int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return std::string();
    FILE* in = hesko::fileio::OpenRegularFile(~source, "rb", hesko::fileio::LinkRule::kRefuse);
    bool ok = in != nullptr && fchmod(out, 0644) == 0;
    char buffer[65536];
    for (size_t n = 0; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = WriteAll(out, std::string(buffer, n));
    ok = ok && in && !std::ferror(in);
    if (in)
        std::fclose(in);
    ok = close(out) == 0 && ok;
    if (!ok)
    {
        unlink(temporary.c_str());
        return std::string();
    }
    return temporary;
}
}  // namespace

bool YarroModPair::IsNameTaken(const PZString& path) { return NameTaken(path); }

bool YarroModPair::CopyIn(const PZString& earlierMod, const PZString& earlierIndex)
{
    // The index first: a data file under the new name is the mark of a whole copy.
    const bool hasIndex = NameTaken(earlierIndex);  // versions 1 and 2 have none
    const std::string index = hasIndex ? CopyBeside(earlierIndex, m_indexPath) : std::string();
    const std::string data = CopyBeside(earlierMod, m_modPath);
    const bool copied = !data.empty() && (!hasIndex || (!index.empty() && rename(index.c_str(), ~m_indexPath) == 0)) &&
                        rename(data.c_str(), ~m_modPath) == 0;
    if (!copied)
    {
        if (!data.empty())
            unlink(data.c_str());
        if (!index.empty())
            unlink(index.c_str());
    }
    return copied;
}

void YarroModPair::SetPaths(const PZString& modPath, const PZString& indexPath)
{
    m_modPath = modPath;
    m_indexPath = indexPath;
    // No listing or picture a user names may take the pair's place while this store holds it.
    m_inUse.Clear();
    m_inUse.Add(~modPath);
    m_inUse.Add(~indexPath);
}

void YarroModPair::ClearRefusal()
{
    m_refusal = "";
    m_distrust = "";
}

void YarroModPair::KeepWriteFailure(const PZString& text)
{
    if (m_writeFailure.IsEmpty())
        m_writeFailure = text;
}

bool YarroModPair::Flush() { return !m_mod || std::fflush(m_mod) == 0; }

bool YarroModPair::Truncate(int64_t length) { return m_mod && ftruncate(fileno(m_mod), off_t(length)) == 0; }

void YarroModPair::BeginStreaming()
{
    m_second = m_mod;
    m_mod = nullptr;
    m_readable = m_writable = false;
}

void YarroModPair::EndStreaming()
{
    m_mod = m_second;
    m_second = nullptr;
    m_position = -1;
    m_writable = true;
    m_readable = true;
    m_lastWasRead = false;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

int YarroModPair::OpenMod(const char* mode, bool exclusive)
{
    // A streaming write owns the stream (and its buffer) until it ends.
    if (m_second)
        return -6;
    Close();
    if (exclusive && !m_distrust.IsEmpty() && m_writeFailure.IsEmpty())
        m_writeFailure = PZString::FromFormat("%s cannot be written: %s", ~m_modPath, ~m_distrust);
    if (exclusive && !m_distrust.IsEmpty())
        return -6;
    if (!m_refusal.IsEmpty())
    {
        if (exclusive && m_writeFailure.IsEmpty())
            m_writeFailure = m_refusal;
        return -6;
    }
    // A regular file only: a FIFO or device named like the pair would block or never end; a
    // link is refused, not followed to a file elsewhere.
    FILE* file = nullptr;
    for (int tries = 0;; ++tries)
    {
        file = hesko::fileio::OpenRegularFile(~m_modPath, mode, hesko::fileio::LinkRule::kRefuse);
        if (!file)
        {
            const int code = errno;
            if (IsTakenName(code))
                Refuse(m_modPath, code);
            errno = code;
            return -2;
        }
        // An empty data file is one that another session has just made and is about to lock
        // and fill (Create): given that moment, a writer never takes it for half-made.
        if (!exclusive || tries >= 5 || StreamLength(file) != 0)
            break;
        std::fclose(file);
        usleep(10000);
    }
    // Element values are read and written a few hundred bytes at a time: a larger buffer saves
    // most of the system calls. Without one the stream keeps its own.
    constexpr size_t kBufferBytes = 256 * 1024;
    if (!m_ioBuffer)
        m_ioBuffer = static_cast<char*>(std::malloc(kBufferBytes));
    if (m_ioBuffer)
        setvbuf(file, m_ioBuffer, _IOFBF, kBufferBytes);
    // One writer at a time, across processes and sessions; readers never wait (the pair is
    // readable at every step of a write). A write that another one keeps out too long fails
    // with that reason.
    if (exclusive && TakeWriterLock(fileno(file)) != 1)
    {
        std::fclose(file);
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "%s is being written by another session", ~m_modPath);
        if (m_writeFailure.IsEmpty())
            m_writeFailure = PZString::FromFormat(
                "%s cannot be written: another session on these results has been writing into it for %d s", ~m_modPath,
                kWriterWaitMilliseconds / 1000);
        return -6;
    }
    m_mod = file;
    m_readable = mode[0] == 'r';
    m_writable = exclusive;
    m_lastWasRead = true;
    m_length = -1;
    m_position = 0;
    return 1;
}

int YarroModPair::OpenForRead() { return OpenMod("rb", false); }

int YarroModPair::OpenForUpdate() { return OpenMod("r+b", true); }

FILE* YarroModPair::OpenIndex(const char* mode)
{
    FILE* index = hesko::fileio::OpenRegularFile(~m_indexPath, mode, hesko::fileio::LinkRule::kRefuse);
    if (!index && IsTakenName(errno))
        Refuse(m_indexPath, errno);
    else if (!index && (mode[0] != 'r' || std::strchr(mode, '+')))  // opened to be written
        NoteWriteFailure(m_indexPath, errno);
    return index;
}

void YarroModPair::NoteWriteFailure(const PZString& path, int code)
{
    if (m_writeFailure.IsEmpty())
        m_writeFailure = PZString::FromFormat("%s cannot be written: %s", ~path, std::strerror(code != 0 ? code : EIO));
}

int YarroModPair::Refuse(const PZString& path, int code)
{
    if (m_refusal.IsEmpty())
    {
        m_refusal = PZString::FromFormat("User-data file %s: %s; the model is opened without its stored sets "
                                         "and cases",
                                         ~path, hesko::fileio::SideFileFailureText(code).c_str());
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "%s", ~m_refusal);
    }
    return -6;
}

int YarroModPair::CheckPairNames()
{
    for (const PZString* path : {&m_modPath, &m_indexPath})
    {
        struct stat status{};
        if (lstat(~*path, &status) == 0 && !S_ISREG(status.st_mode))
            return Refuse(*path, KindCode(status));
    }
    return 1;
}

int YarroModPair::OpenOrCreateForUpdate()
{
    if (!m_refusal.IsEmpty())
        return -6;
    int result = OpenForUpdate();
    if (result == -2 && errno == ENOENT)
    {
        if (Create() != 1)
            return -3;
        result = OpenForUpdate();
    }
    return result == 1 ? 1 : -6;
}

bool YarroModPair::Close()
{
    bool closed = true;
    if (m_mod)
    {
        // A buffered write that finds no room fails only now, as the buffer goes out.
        if (std::fclose(m_mod) != 0 && m_writable)
        {
            closed = false;
            NoteWriteFailure(m_modPath, errno);
            m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s: closing failed", ~m_modPath);
        }
    }
    m_mod = nullptr;
    m_readable = m_writable = false;
    m_length = -1;
    m_position = -1;
    return closed;
}

int YarroModPair::Create()
{
    if (!m_refusal.IsEmpty() || !m_distrust.IsEmpty())
        return -3;
    Close();
    // O_EXCL: a pair another program created meanwhile is taken as it is, never truncated; nor
    // is a link, FIFO or device under the name opened (its open then names it).
    const int fd = open(~m_modPath, kCreateFlags, 0666);
    if (fd < 0)
    {
        if (errno == EEXIST)
            return 1;
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    // Writers wait until the pair is whole; a reader that finds it half-made waits for it as a
    // writer (RemakeHalfMadePair).
    TakeWriterLock(fd);
    // The index file first, the data file's bytes last: a pair cut short at any point has a data
    // file that is a beginning of a new one, which Scan knows as half-made.
    const int index = CreateIndexFile();
    bool ok = index == 1 && WriteAll(fd, NewDataFile());
    if (index == 1 && !ok)
        NoteWriteFailure(m_modPath, errno);
    if (ok && close(fd) != 0)
    {
        NoteWriteFailure(m_modPath, errno);
        ok = false;
    }
    else if (!ok)
        close(fd);
    if (!ok)
    {
        if (index == 1)
            unlink(~m_indexPath);
        unlink(~m_modPath);
    }
    m_version = kWrittenVersion;
    m_fileUnitsFrom = 1;
    return ok ? 1 : -3;
}

int YarroModPair::CreateIndexFile()
{
    int fd = open(~m_indexPath, kCreateFlags, 0666);
    if (fd < 0 && errno == EEXIST)
    {
        // The data file was not there: a regular file under the index's name is what is left of
        // a pair whose data file went, and is replaced. Anything else was put there by someone.
        struct stat status{};
        if (lstat(~m_indexPath, &status) != 0)
            errno = EEXIST;
        else if (!S_ISREG(status.st_mode))
            errno = KindCode(status);
        else if (unlink(~m_indexPath) == 0)
            fd = open(~m_indexPath, kCreateFlags, 0666);
    }
    if (fd < 0)
    {
        const int code = errno;
        if (IsTakenName(code))
        {
            Refuse(m_indexPath, code);
            return -3;
        }
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "%s cannot be created: %s", ~m_indexPath, std::strerror(code));
        NoteWriteFailure(m_indexPath, code);
        return -3;
    }
    bool ok = WriteAll(fd, NewIndexFile());
    if (!ok)
        NoteWriteFailure(m_indexPath, errno);
    if (close(fd) != 0 && ok)
    {
        NoteWriteFailure(m_indexPath, errno);
        ok = false;
    }
    if (!ok)
    {
        unlink(~m_indexPath);
        return -3;
    }
    return 1;
}

int YarroModPair::ReplaceIndexFile(const std::string& bytes)
{
    mode_t mode = 0644;
    struct stat status{};
    if (stat(~m_indexPath, &status) == 0)
        mode = status.st_mode & 07777;
    std::string temporary = std::string(~m_indexPath) + hesko::fileio::kTemporarySuffix + "XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        NoteWriteFailure(m_indexPath, errno);
        return -3;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), ~m_indexPath) == 0;
    if (!ok)
    {
        NoteWriteFailure(m_indexPath, errno);
        unlink(temporary.c_str());
    }
    return ok ? 1 : -3;
}

bool YarroModPair::IsHalfMade()
{
    const std::string fresh = NewDataFile();
    const int64_t length = GetLength();
    if (length < 0 || length > int64_t(fresh.size()))
        return false;
    std::string bytes(size_t(length), '\0');
    if (length > 0 && (!Seek(0) || ReadBytes(bytes.data(), int(length)) != int(length)))
        return false;
    // Earlier builds made pairs of version 4 and 5 without a mark: one of theirs left half-made
    // is made again too.
    const auto begins = [&bytes](const std::string& whole) {
        return bytes.compare(0, bytes.size(), whole, 0, bytes.size()) == 0;
    };
    if (!begins(fresh) && !begins(NewDataFile(4, 0)) && !begins(NewDataFile(5, 0)))
        return false;
    struct stat status{};
    if (lstat(~m_indexPath, &status) != 0)
        return errno == ENOENT;
    // An index file with entries beside it names blocks the data file held: it was emptied or
    // cut afterwards, and making the pair again would throw the index away.
    if (length < int64_t(fresh.size()))
        return S_ISREG(status.st_mode) && status.st_size <= int64_t(NewIndexFile().size());
    // A whole new data file (no entries) whose index file is missing or shorter than its head.
    return S_ISREG(status.st_mode) && status.st_size < int64_t(NewIndexFile().size());
}

int YarroModPair::RemakeHalfMadePair()
{
    // Under the exclusive lock: a pair that another program is making now (it holds the lock
    // from creating the data file until the pair is whole) is left to it.
    int result = OpenForUpdate();
    if (result != 1)
        return result;
    if (!IsHalfMade())
    {
        Close();
        return 1;
    }
    struct stat status{};
    if (lstat(~m_indexPath, &status) == 0 && S_ISREG(status.st_mode))
        unlink(~m_indexPath);
    const bool removed = unlink(~m_modPath) == 0;
    Close();
    if (!removed)
        return -3;
    return Create();
}

int YarroModPair::CheckHeader()
{
    int32_t head[2];
    const bool whole = Seek(0) && ReadInts(head, 2) == 2;
    if (!whole && GetLength() >= 0 && GetLength() < 8)
    {
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 0, "%s, position 0: the file ends inside its head (%lld bytes)",
                 ~m_modPath, (long long)GetLength());
        if (m_writable && m_writeFailure.IsEmpty())
            m_writeFailure = PZString::FromFormat("%s cannot be written: it ends inside its head", ~m_modPath);
        return -4;
    }
    if (!whole || head[0] != kMagic)
    {
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 0, "%s, position 0: not a user-data file (wrong magic)",
                 ~m_modPath);
        if (m_writable && m_writeFailure.IsEmpty())
            m_writeFailure =
                PZString::FromFormat("%s cannot be written: it is not a user-data file (wrong magic)", ~m_modPath);
        return -4;
    }
    if (head[1] < 1 || head[1] > kCurrentVersion)
    {
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 4, "%s, position 4: version %d is not supported", ~m_modPath,
                 head[1]);
        if (m_writable && m_writeFailure.IsEmpty())
            m_writeFailure =
                PZString::FromFormat("%s cannot be written: its version %d is not supported", ~m_modPath, head[1]);
        return -5;
    }
    m_version = head[1];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Typed input and output

bool YarroModPair::Ready(bool forWrite)
{
    if (!m_mod || (forWrite ? !m_writable : !m_readable))
        return false;
    // Between reading and writing the C library asks for a positioning call.
    if (forWrite == m_lastWasRead)
    {
        fseeko(m_mod, 0, SEEK_CUR);
        m_lastWasRead = !forWrite;
    }
    if (forWrite)
        m_length = -1;
    return true;
}

int YarroModPair::ReadInts(int32_t* values, int n) { return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0; }

int YarroModPair::ReadFloats(float* values, int n) { return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0; }

int YarroModPair::ReadVectors(PZVector* vectors, int n)
{
    static_assert(sizeof(PZVector) == 12, "vectors are three floats");
    return Ready(false) ? Moved(GetWords(m_mod, vectors, 12, n), n, 12) : 0;
}

int YarroModPair::ReadBytes(void* bytes, int n)
{
    return (Ready(false) && bytes && n > 0) ? Moved(int(std::fread(bytes, 1, size_t(n), m_mod)), n, 1) : 0;
}

int YarroModPair::ReadOffsets(int64_t* offsets, int n)
{
    if (!Ready(false) || !offsets || n <= 0)
        return 0;
    if (m_version >= 4)
    {
        const int got = Moved(int(std::fread(offsets, 8, size_t(n), m_mod)), n, 8);
        if constexpr (std::endian::native != std::endian::little)
            for (int i = 0; i < got; ++i)
                offsets[i] = int64_t(__builtin_bswap64(uint64_t(offsets[i])));
        return got;
    }
    // Four-byte offsets read in place from the back, sign-extended.
    auto* narrow = reinterpret_cast<int32_t*>(offsets);
    const int got = Moved(GetWords(m_mod, narrow, 4, n), n, 4);
    for (int i = got - 1; i >= 0; --i)
        offsets[i] = narrow[i];
    return got;
}

int YarroModPair::WriteInts(const int32_t* values, int n)
{
    return Ready(true) ? Wrote(PutWords(m_mod, values, 4, n), n, 4) : 0;
}

int YarroModPair::WriteFloats(const float* values, int n)
{
    return Ready(true) ? Wrote(PutWords(m_mod, values, 4, n), n, 4) : 0;
}

int YarroModPair::WriteVectors(const PZVector* vectors, int n)
{
    return Ready(true) ? Wrote(PutWords(m_mod, vectors, 12, n), n, 12) : 0;
}

int YarroModPair::WriteBytes(const void* bytes, int n)
{
    return (Ready(true) && bytes && n > 0) ? Wrote(int(std::fwrite(bytes, 1, size_t(n), m_mod)), n, 1) : 0;
}

int YarroModPair::WriteOffsets(const int64_t* offsets, int n)
{
    if (!Ready(true) || !offsets || n <= 0)
        return 0;
    int done = 0;
    for (; done < n; ++done)
    {
        if (m_version >= 4)
        {
            uint64_t value = uint64_t(offsets[done]);
            if constexpr (std::endian::native != std::endian::little)
                value = __builtin_bswap64(value);
            if (std::fwrite(&value, 8, 1, m_mod) != 1)
                break;
        }
        else
        {
            const int32_t value = int32_t(offsets[done]);
            if (PutWords(m_mod, &value, 4, 1) != 1)
                break;
        }
    }
    return Wrote(done, n, m_version >= 4 ? 8 : 4);
}

int YarroModPair::WriteIntsStreamed(const int32_t* values, int n) { return PutWords(m_second, values, 4, n); }

bool YarroModPair::PutFloatsStreamed(const float* values, int n) { return PutWords(m_second, values, 4, n) == n; }

bool YarroModPair::PutVectorsStreamed(const PZVector* vectors, int n)
{
    return PutWords(m_second, vectors, 12, n) == n;
}

int YarroModPair::Moved(int done, int wanted, int itemSize)
{
    m_position = (m_position >= 0 && done == wanted) ? m_position + int64_t(done) * itemSize : -1;
    return done;
}

int YarroModPair::Wrote(int done, int wanted, int itemSize)
{
    if (done != wanted)
        NoteWriteFailure(m_modPath, errno);
    return Moved(done, wanted, itemSize);
}

bool YarroModPair::Seek(int64_t position)
{
    if (!m_mod || position < 0)
        return false;
    // Every fseeko costs a system call, even inside the buffer: a position already reached, or
    // a short way ahead while reading, is reached without one.
    if (position == m_position)
        return true;
    if (m_readable && m_lastWasRead && m_position >= 0 && position > m_position && position - m_position <= 4096)
    {
        char skipped[4096];
        const int n = int(position - m_position);
        return ReadBytes(skipped, n) == n;
    }
    if (fseeko(m_mod, off_t(position), SEEK_SET) != 0)
    {
        m_position = -1;
        return false;
    }
    m_position = position;
    m_lastWasRead = m_readable;   // any direction may follow a positioning call
    return true;
}

bool YarroModPair::Skip(int64_t bytes)
{
    if (!m_mod || bytes < 0)
        return false;
    if (m_position >= 0)
        return Seek(m_position + bytes);
    if (fseeko(m_mod, off_t(bytes), SEEK_CUR) != 0)
        return false;
    m_position = int64_t(ftello(m_mod));
    m_lastWasRead = m_readable;
    return true;
}

int64_t YarroModPair::SeekEnd()
{
    if (!m_mod || fseeko(m_mod, 0, SEEK_END) != 0)
    {
        m_position = -1;
        return -1;
    }
    m_lastWasRead = m_readable;
    m_position = int64_t(ftello(m_mod));
    return m_position;
}

int64_t YarroModPair::Tell() { return m_mod ? int64_t(ftello(m_mod)) : -1; }

int64_t YarroModPair::GetLength()
{
    if (!m_mod)
        return -1;
    if (m_length < 0)
    {
        if (m_writable)
            std::fflush(m_mod);
        m_length = StreamLength(m_mod);
    }
    return m_length;
}

// ---------------------------------------------------------------------------------------------
// Blocks and the index

int YarroModPair::GetHeaderSize(int32_t type)
{
    switch (type)
    {
    case kModCaseBlock:
        return 120;
    case kModElementValueBlock:
    case kModItemValueBlock:
        return 32;
    case kModUserVectorBlock:
        return 8;
    case kModElementSubBlock:
        return 44;
    default:
        return 16;
    }
}

int YarroModPair::GetIndexCapacity() const { return m_version == 1 ? 10000 : m_version == 2 ? 6000000 : 1024; }

int YarroModPair::GetCaseBlockCapacity() const { return m_version == 1 ? 10000 : 100000; }

int YarroModPair::ReadBlockStart(int32_t* type, int32_t* id)
{
    int32_t start[2];
    if (!m_readable || ReadInts(start, 2) != 2)
        return -1;
    if (type)
        *type = start[0];
    if (id)
        *id = start[1];
    return 1;
}

PZYarroBlockHeader* YarroModPair::ReadBlockHeader()
{
    m_errors.ClearError();
    const int64_t position = Tell();
    int32_t type = 0, id = 0;
    if (ReadBlockStart(&type, &id) != 1)
    {
        // Ending exactly at a block boundary is the end of the blocks; anything else is cut.
        if (position >= 0 && position != GetLength())
            MOD_FAIL(PZ_ERROR_FILE_READ, position, "%s, position %lld: the file ends inside a block", ~m_modPath,
                     (long long)position);
        return nullptr;
    }
    if (type < 1000)
        return nullptr;
    std::unique_ptr<PZYarroBlockHeader> header = MakeBlockHeader(type, id);
    if (header->Read(this) != 1)
    {
        MOD_FAIL(PZ_ERROR_FILE_READ, position, "%s, position %lld: block %d is cut short", ~m_modPath,
                 (long long)position, type);
        return nullptr;
    }
    const int expected = GetHeaderSize(type);
    if (header->headerSize != expected || header->payloadSize < 0 ||
        position + 8 + expected + int64_t(header->payloadSize) > GetLength())
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position,
                 "%s, position %lld: block %d has header size %d and payload size %d, which do not fit the "
                 "file",
                 ~m_modPath, (long long)position, type, header->headerSize, header->payloadSize);
        return nullptr;
    }
    return header.release();
}

int YarroModPair::WriteBlockStart(int32_t type, int32_t id)
{
    const int32_t start[2] = {type, id};
    return WriteInts(start, 2) == 2 ? 1 : -3;
}

int YarroModPair::WriteBaseHeader(int32_t headerSize, int32_t payloadSize, int32_t count, int32_t extra)
{
    const int32_t fields[4] = {headerSize, payloadSize, count, extra};
    return WriteInts(fields, 4) == 4 ? 1 : -3;
}

int YarroModPair::WriteHeaderAt(int64_t offset, PZYarroBlockHeader* header)
{
    if (!header)
        return -9;
    if (!Seek(offset))
        return -3;
    return header->Write(this);
}

int YarroModPair::WriteFiller(int64_t bytes)
{
    if (bytes < 0)
        return -9;
    unsigned char chunk[4096];
    for (size_t i = 0; i < sizeof chunk; ++i)
        chunk[i] = kFiller[i % 4];
    // The pattern restarts with every call, so chunks keep it in step (4096 is a multiple of 4).
    while (bytes > 0)
    {
        const int n = int(bytes < int64_t(sizeof chunk) ? bytes : int64_t(sizeof chunk));
        if (WriteBytes(chunk, n) != n)
            return -3;
        bytes -= n;
    }
    return 1;
}

// The index block at offset 8, checked: its payload is the version's capacity and its count
// fits the capacity (versions 1 and 2).
int YarroModPair::ReadIndexBlock(PZYarroBlockHeader** out)
{
    if (!Seek(kIndexBlockOffset))
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(ReadBlockHeader());
    if (!header || header->blockType != kModIndexBlock || header->blockID != 0)
    {
        if (!m_errors.HasError())
            MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s, position 8: the first block is not the index", ~m_modPath);
        return -1;
    }
    const bool inFile = m_version <= 2;
    m_fileUnitsFrom = m_version >= 5                        ? std::max(header->extra, 0)
                      : m_version == 4 && header->extra > 0 ? header->extra
                                                            : INT32_MAX;
    if (header->payloadSize != GetIndexCapacity() || header->count < 0 ||
        (inFile && int64_t(header->count) * 12 > GetIndexCapacity()))
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s, position 8: index of %d entries in %d bytes", ~m_modPath,
                 header->count, header->payloadSize);
        return -1;
    }
    *out = header.release();
    return 1;
}

int YarroModPair::ReadIndexEntries(PZYarroModIndexEntries& entries, int n)
{
    if (n <= 0)
    {
        entries.Free();
        return n == 0 ? 1 : -1;
    }
    if (m_version <= 2)
    {
        if (int64_t(n) * 12 > GetIndexCapacity())
            return -1;
        if (!SizeArray(entries, n))
            return -7;
        for (int i = 0; i < n; ++i)
        {
            int32_t entry[3];
            if (ReadInts(entry, 3) != 3)
                return -1;
            entries[i] = {entry[1], entry[0], entry[2]};
        }
        return 1;
    }
    FILE* index = OpenIndex("rb");
    if (!index)
    {
        const int code = errno;
        MOD_FAIL(PZ_ERROR_FILE_OPEN, 0, "%s, the index of %d entries, cannot be opened: %s", ~m_indexPath, n,
                 std::strerror(code));
        return -2;
    }
    int32_t head[2];
    int result = 1;
    const int entrySize = m_version == 3 ? 12 : 16;
    if (GetWords(index, head, 4, 2) != 2)
        result = -1;
    else if (head[0] != kIndexMagic)
        result = -4;
    else if (head[1] > kCurrentVersion)
        result = -5;
    else if ((head[1] == 3) != (m_version == 3) && head[1] >= 3)
    {
        // The offsets' width follows the data file's version (4 bytes in version 3, else 8):
        // an index file of the other width means one of the two words was overwritten, and every
        // entry would be read wrong. (Versions 4 and 5 share the width: a pair of version 4 whose
        // data file took version 5 keeps its index file of version 4.)
        m_distrust = PZString::FromFormat("%s, position 4: version %d, where its index file %s has version %d",
                                          ~m_modPath, m_version, ~m_indexPath, head[1]);
        std::fclose(index);
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "%s", ~m_distrust);
        return -1;
    }
    else if (const int64_t length = StreamLength(index); 8 + int64_t(n) * entrySize > length)
    {
        // The count claims more entries than the index file holds. A file cut inside its
        // entries or by its last one (a full disk) still holds the others whole: they are read.
        // Any other shortfall is a count that was overwritten. Either way the pair is not written
        // into (an entry appended now would follow a cut one).
        const int64_t whole = length > 8 ? (length - 8) / entrySize : 0;
        const bool cut = length >= 8 && ((length - 8) % entrySize != 0 || n - whole <= 1);
        Distrust(PZString::FromFormat("%s: the index file holds %lld whole entries of the %d counted%s", ~m_indexPath,
                                      (long long)whole, n, cut ? "; the whole ones are read" : ""));
        if (cut)
            n = int(whole);
        else
            result = -1;
    }
    if (result == 1 && !SizeArray(entries, n))
        result = -7;
    for (int i = 0; result == 1 && i < n; ++i)
    {
        int32_t entry[2];
        int64_t offset = 0;
        if (GetWords(index, entry, 4, 2) != 2)
            result = -1;
        else if (m_version == 3)
        {
            int32_t narrow;
            result = GetWords(index, &narrow, 4, 1) == 1 ? 1 : -1;
            offset = narrow;
        }
        else
            result = GetWords(index, &offset, 8, 1) == 1 ? 1 : -1;   // two words, low first
        if constexpr (std::endian::native != std::endian::little)
            offset = (offset << 32) | (uint64_t(offset) >> 32);
        entries[i] = {entry[1], entry[0], offset};
    }
    std::fclose(index);
    if (result != 1)
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s: the index file does not hold the %d entries counted (code %d)",
                 ~m_indexPath, n, result);
    return result;
}

int YarroModPair::LowerIndexFileVersion()
{
    FILE* index = OpenIndex("r+b");
    if (!index)
        return -2;
    int32_t head[2] = {0, 0};
    bool ok = GetWords(index, head, 4, 2) == 2;
    if (ok && head[0] == kIndexMagic && head[1] == 5)
    {
        const int32_t version = kWrittenVersion;
        ok = fseeko(index, 4, SEEK_SET) == 0 && PutWords(index, &version, 4, 1) == 1;
    }
    if (std::fclose(index) != 0)
        ok = false;
    return ok ? 1 : -3;
}

int YarroModPair::ReadAllEntries(PZYarroModIndexEntries& entries)
{
    PZYarroBlockHeader* raw = nullptr;
    const int result = ReadIndexBlock(&raw);
    if (result != 1)
        return result;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    return ReadIndexEntries(entries, header->count);
}

namespace
{
// One entry as stored: type, ID, offset of 4 bytes (versions 1 to 3) or 8.
int PutEntry(FILE* file, const PZYarroModIndexEntry& entry, bool wide)
{
    const int32_t head[2] = {entry.type, entry.id};
    if (PutWords(file, head, 4, 2) != 2)
        return -3;
    if (wide)
    {
        int64_t offset = entry.offset;
        if constexpr (std::endian::native != std::endian::little)
            offset = (offset << 32) | (uint64_t(offset) >> 32);
        return PutWords(file, &offset, 8, 1) == 1 ? 1 : -3;
    }
    const int32_t offset = int32_t(entry.offset);
    return PutWords(file, &offset, 4, 1) == 1 ? 1 : -3;
}
}

int YarroModPair::WriteIndexEntries(const PZYarroModIndexEntries& entries, int n)
{
    if (n <= 0)
        return 1;
    if (m_version <= 2)
    {
        if (!Seek(kIndexEntriesOffset))
            return -3;
        for (int i = 0; i < n; ++i)
        {
            const int32_t entry[3] = {entries[i].type, entries[i].id, int32_t(entries[i].offset)};
            if (WriteInts(entry, 3) != 3)
                return -3;
        }
        return 1;
    }
    FILE* index = OpenIndex("r+b");
    if (!index)
        return -2;
    int result = fseeko(index, 8, SEEK_SET) == 0 ? 1 : -3;
    for (int i = 0; result == 1 && i < n; ++i)
        result = PutEntry(index, entries[i], m_version >= 4);
    if (result != 1)
        NoteWriteFailure(m_indexPath, errno);
    if (std::fclose(index) != 0)
    {
        NoteWriteFailure(m_indexPath, errno);
        result = -3;
    }
    return result;
}

int YarroModPair::RewriteIndexHeader(const PZYarroBlockHeader& index, int32_t count)
{
    if (!Seek(kIndexHeaderOffset))
        return -3;
    return WriteBaseHeader(16, index.payloadSize, count, index.extra);
}

int YarroModPair::AppendIndexEntry(int32_t type, int32_t id, int64_t offset)
{
    // The block reaches the file before an entry names it; a write that fails only now, as the
    // stream's buffer goes out, is the block's failure.
    if (m_mod && std::fflush(m_mod) != 0)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    const int32_t count = header->count;
    if (count == INT32_MAX)
        return -10;
    const PZYarroModIndexEntry entry{id, type, offset};
    if (m_version >= 3)
    {
        FILE* index = OpenIndex("r+b");
        if (!index)
            return -2;
        const int entrySize = m_version == 3 ? 12 : 16;
        const int64_t place = 8 + int64_t(count) * entrySize;
        int32_t head[2];
        if (GetWords(index, head, 4, 2) != 2 || head[0] != kIndexMagic || head[1] > kCurrentVersion ||
            StreamLength(index) < place)
            result = -1;   // an index file that does not match is not written
        else if (fseeko(index, off_t(place), SEEK_SET) != 0)
            result = -3;
        else if ((result = PutEntry(index, entry, m_version >= 4)) != 1)
            NoteWriteFailure(m_indexPath, errno);
        if (std::fclose(index) != 0 && result == 1)
        {
            NoteWriteFailure(m_indexPath, errno);
            result = -3;
        }
        if (result != 1)
            return result;
    }
    else
    {
        if (int64_t(count) * 12 + 12 >= GetIndexCapacity())
            return -10;
        const int32_t stored[3] = {type, id, int32_t(offset)};
        if (!Seek(kIndexEntriesOffset + int64_t(count) * 12) || WriteInts(stored, 3) != 3)
            return -3;
    }
    // Counted last: until then the entry is invisible and the pair stays as it was.
    return RewriteIndexHeader(*header, count + 1);
}

int YarroModPair::GetNextFreeID(int32_t* id)
{
    if (!id)
        return -9;
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroModIndexEntries entries;
    result = ReadAllEntries(entries);
    if (result != 1)
        return result;
    int32_t largest = 0;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id > largest)
            largest = entries[i].id;
    if (largest == INT32_MAX)
        return -1;
    *id = largest + 1;
    return 1;
}

int YarroModPair::GetNewBlockPlace(int32_t* id, int64_t* offset)
{
    const int result = GetNextFreeID(id);
    if (result != 1)
        return result;
    *offset = SeekEnd();
    if (*offset < 8)
        return -1;
    return EndsInsideLastBlock(*offset, true) ? -1 : 1;
}

int YarroModPair::GetNewBlockPlace(int32_t* id, int64_t* offset, int64_t bytes)
{
    m_deadSpacePlace = -1;
    const int result = GetNewBlockPlace(id, offset);
    if (result != 1 || bytes <= 0)
        return result;
    // Under the writer's lock the index is this moment's: space no entry names is dead (blocks
    // of deleted cases, replaced sets) and is taken again, so that the pair does not grow with
    // sessions that delete a case and make one.
    PZYarroModIndexEntries entries;
    std::vector<std::pair<int64_t, int64_t>> live;
    if (ReadAllEntries(entries) != 1 || !GetLiveRanges(entries, live))
    {
        m_errors.ClearError();
        return 1;
    }
    int64_t end = 0;
    for (const auto& range : live)
    {
        if (end > 0 && range.first - end >= bytes)
        {
            *offset = end;
            m_deadSpacePlace = end;
            return 1;
        }
        end = std::max(end, range.second);
    }
    return 1;
}

bool YarroModPair::EndsInsideLastBlock(int64_t length, bool tell)
{
    PZYarroModIndexEntries entries;
    if (ReadAllEntries(entries) != 1)
        return false;
    // The block that starts last inside the file (an entry pointing past the end is not met by
    // what is appended: the block there would have to start with its type and ID).
    const PZYarroModIndexEntry* last = nullptr;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].offset < length && (!last || entries[i].offset > last->offset))
            last = &entries[i];
    if (!last)
        return false;
    int64_t end = last->offset + 8;
    int32_t type = 0, id = 0;
    if (end <= length && Seek(last->offset) && ReadBlockStart(&type, &id) == 1 && type == last->type && id == last->id)
    {
        std::unique_ptr<PZYarroBlockHeader> header = MakeBlockHeader(type, id);
        // A header the file ends inside of counts as cut; one of another size tells nothing.
        end = header->Read(this) == 1 ? (header->headerSize == GetHeaderSize(type)
                                             ? last->offset + 8 + header->headerSize + int64_t(header->payloadSize)
                                             : 0)
                                      : length + 1;
    }
    if (end <= length)
        return false;
    // A block put after it would be read as the missing end of that block.
    const PZString refusal = PZString::FromFormat(
        "%s cannot be written: it ends inside its last block (position "
        "%lld, which ends at %lld, the file at %lld)",
        ~m_modPath, (long long)last->offset, (long long)end, (long long)length);
    if (m_writeFailure.IsEmpty())
        m_writeFailure = refusal;
    m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~refusal);
    if (tell)
        ReportDamage(refusal);
    return true;
}

int YarroModPair::CutBackFailedAppend(int result, int64_t place)
{
    if (result == 1 || !m_mod || place < 8)
        return result;
    // A block put into dead space is no append: the blocks after it stay, and what was written
    // there is dead space again.
    if (place == m_deadSpacePlace)
    {
        Close();
        return result;
    }
    FILE* stream = m_mod;
    m_mod = nullptr;
    if (!PZTruncateAppended(stream, m_modPath, place))
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s: a failed append could not be cut back to %lld bytes",
                 ~m_modPath, (long long)place);
    Close();
    return result;
}

int64_t YarroModPair::FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return entries[i].offset;
    return -1;
}

int YarroModPair::RemoveSetDefinitionEntries()
{
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    return RemoveMatching(*header, nullptr);
}

int YarroModPair::RemoveIndexEntries(const PZIntArray& sortedIDs)
{
    int result = OpenForUpdate();
    if (result != 1)
        return result;
    result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    result = RemoveMatching(*header, &sortedIDs);
    Close();
    return result;
}

// The kept entries always have a copy that the count covers, whenever the program stops:
// versions 3 and 4 replace the index file (kept entries first, dropped ones after) before the
// count is lowered; versions 1 and 2 move the kept entries forward, lower the count, and only
// then fill the rest of the index.
int YarroModPair::RemoveMatching(const PZYarroBlockHeader& index, const PZIntArray* sortedIDs)
{
    if (index.count == 0)
        return 1;
    PZYarroModIndexEntries entries;
    int result = ReadIndexEntries(entries, index.count);
    if (result != 1)
        return result;
    PZYarroModIndexEntries ordered;
    if (!SizeArray(ordered, entries.GetCount()))
        return -7;
    int kept = 0;
    int dropped = entries.GetCount();
    for (int i = entries.GetCount() - 1; i >= 0; --i)
    {
        const bool drop = sortedIDs ? sortedIDs->FindSorted(entries[i].id) >= 0 : entries[i].type == kModSetBlock;
        if (drop)
            ordered[--dropped] = entries[i];
    }
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const bool drop = sortedIDs ? sortedIDs->FindSorted(entries[i].id) >= 0 : entries[i].type == kModSetBlock;
        if (!drop)
            ordered[kept++] = entries[i];
    }
    if (kept == entries.GetCount())
        return 1;
    PZYarroModIndexEntries counted, trailing;
    if (!SizeArray(counted, kept) || !SizeArray(trailing, entries.GetCount() - kept))
        return -7;
    for (int i = 0; i < entries.GetCount(); ++i)
        (i < kept ? counted[i] : trailing[i - kept]) = ordered[i];
    bool changed = false;
    return ReplaceIndex(index, counted, trailing, &changed);
}

int YarroModPair::ReplaceIndex(const PZYarroBlockHeader& index, const PZYarroModIndexEntries& counted,
                                 const PZYarroModIndexEntries& trailing, bool* changed)
{
    *changed = false;
    if (!m_distrust.IsEmpty())
        return -1;
    const int kept = counted.GetCount();
    if (m_version <= 2)
    {
        if (int64_t(kept) * 12 + 12 >= GetIndexCapacity())
            return -10;
        *changed = true;
        int result = WriteIndexEntries(counted, kept);
        if (result == 1)
            result = RewriteIndexHeader(index, kept);
        if (result == 1 && (!Seek(kIndexEntriesOffset + int64_t(kept) * 12) ||
                            WriteFiller(GetIndexCapacity() - int64_t(kept) * 12) != 1))
            result = -3;
        if (result == 1)
            CutDeadEnd(counted);
        return result;
    }
    int32_t indexVersion = kCurrentVersion;
    if (FILE* old = OpenIndex("rb"))
    {
        int32_t head[2];
        if (GetWords(old, head, 4, 2) == 2)
            indexVersion = head[1];
        std::fclose(old);
    }
    const auto bytesOf = [&](bool withTrailing, std::string& bytes) {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&buffer, &size);
        const int32_t head[2] = {kIndexMagic, indexVersion};
        bool ok = stream && PutWords(stream, head, 4, 2) == 2;
        for (int i = 0; ok && i < kept; ++i)
            ok = PutEntry(stream, counted[i], m_version >= 4) == 1;
        for (int i = 0; ok && withTrailing && i < trailing.GetCount(); ++i)
            ok = PutEntry(stream, trailing[i], m_version >= 4) == 1;
        if (stream && std::fclose(stream) != 0)
            ok = false;
        bytes = ok ? std::string(buffer, size) : std::string();
        std::free(buffer);
        return ok;
    };
    std::string bytes;
    if (!bytesOf(true, bytes) || ReplaceIndexFile(bytes) != 1)
        return -3;
    *changed = true;
    if (m_afterIndexFileReplaced)
        m_afterIndexFileReplaced();
    if (RewriteIndexHeader(index, kept) != 1 || std::fflush(m_mod) != 0)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    // The count covers the counted entries alone now: the dead space at the end goes, then the
    // trailing entries, so that entries after the count are never this program's own (see
    // CheckIndexTrust). Should this fail, they stay unread.
    CutDeadEnd(counted);
    if (trailing.GetCount() > 0 && bytesOf(false, bytes))
        ReplaceIndexFile(bytes);
    return 1;
}

bool YarroModPair::GetLiveRanges(const PZYarroModIndexEntries& entries,
                                   std::vector<std::pair<int64_t, int64_t>>& ranges)
{
    ranges.clear();
    ranges.emplace_back(0, kIndexBlockOffset);
    ranges.emplace_back(kIndexBlockOffset, kIndexEntriesOffset + GetIndexCapacity());
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        if (ReadIndexedBlock(entries[i], header, what) != 1)
            return false;
        ranges.emplace_back(entries[i].offset,
                            entries[i].offset + 8 + header->headerSize + int64_t(header->payloadSize));
    }
    std::sort(ranges.begin(), ranges.end());
    return true;
}

void YarroModPair::CutDeadEnd(const PZYarroModIndexEntries& entries)
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    if (!m_mod || !m_writable || !GetLiveRanges(entries, ranges))
        return;
    int64_t end = 0;
    for (const auto& range : ranges)
        end = std::max(end, range.second);
    const int64_t length = GetLength();
    if (end >= length || std::fflush(m_mod) != 0)
        return;
    if (ftruncate(fileno(m_mod), off_t(end)) == 0)
    {
        m_length = -1;
        m_position = -1;
        fseeko(m_mod, 0, SEEK_SET);
        m_position = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Damage

const PZYarroModIndexEntry* YarroModPair::FindEntry(const PZYarroModIndexEntries& entries, int32_t id)
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return &entries[i];
    return nullptr;
}

int YarroModPair::ReadIndexedBlock(const PZYarroModIndexEntry& entry, std::unique_ptr<PZYarroBlockHeader>& header,
                                     PZString& what)
{
    header.reset();
    what = "";
    const int64_t length = GetLength();
    if (entry.offset < 8)
    {
        what = "the index points into the file's head";
        return -1;
    }
    if (entry.offset + 8 > length)
    {
        what = PZString::FromFormat("the index points past the end of the file (%lld bytes)", (long long)length);
        return -1;
    }
    int32_t type = 0, id = 0;
    if (!Seek(entry.offset) || ReadBlockStart(&type, &id) != 1)
    {
        what = "the block cannot be read";
        return -1;
    }
    if (type != entry.type || id != entry.id)
    {
        what = PZString::FromFormat("the block there has type %d and ID %d, where the index names type %d and ID %d",
                                    type, id, entry.type, entry.id);
        return -1;
    }
    header = MakeBlockHeader(type, id);
    if (header->Read(this) != 1)
    {
        header.reset();
        what = "the file ends inside the block's header";
        return -1;
    }
    const int expected = GetHeaderSize(type);
    if (header->headerSize != expected || header->payloadSize < 0)
    {
        what = PZString::FromFormat("header size %d and payload size %d, where the type has a header of %d bytes",
                                    header->headerSize, header->payloadSize, expected);
        header.reset();  // fields read at the wrong size tell nothing
        return -1;
    }
    const int64_t end = entry.offset + 8 + expected + int64_t(header->payloadSize);
    if (end > length)
    {
        what = PZString::FromFormat("the block is cut short: it ends at %lld, the file at %lld", (long long)end,
                                    (long long)length);
        return -1;
    }
    what = CheckBlockSizes(*header, entry.offset);
    return what.IsEmpty() ? 1 : -1;
}

PZString YarroModPair::CheckBlockSizes(const PZYarroBlockHeader& header, int64_t offset)
{
    const int64_t payload = header.payloadSize;
    const int64_t payloadStart = offset + 8 + GetHeaderSize(header.blockType);
    switch (header.blockType)
    {
        case kModSetBlock:
            if (payload < 172 || header.count < 0)
                return PZString::FromFormat("a set definition of %lld bytes for %d items", (long long)payload,
                                            header.count);
            break;
        case kModCaseBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1002Header&>(header);
            const int64_t capacity = GetCaseBlockCapacity();
            if (payload != capacity || h.termCount < 0 || h.valueCount < 0 ||
                16LL * h.termCount + 4LL * h.valueCount + 4 > capacity)
                return PZString::FromFormat("%d terms and %d values in a case block of %lld bytes", h.termCount,
                                            h.valueCount, (long long)payload);
            break;
        }
        case kModElementValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1003Header&>(header);
            const int64_t width = m_version >= 4 ? 8 : 4;
            if (h.subBlockType != kModElementSubBlock || h.slotCount < 0 || width * h.slotCount > payload)
                return PZString::FromFormat("a table of %d slots (of sub-blocks of type %d) in %lld bytes", h.slotCount,
                                            h.subBlockType, (long long)payload);
            break;
        }
        case kModItemValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1004Header&>(header);
            if (h.valueCount < 0 || 4LL * h.valueCount != payload)
                return PZString::FromFormat("%d values in %lld bytes", h.valueCount, (long long)payload);
            break;
        }
        case kModScanIndexBlock:
        {
            // The integer count first, then (when the payload has room for it) the float count.
            const int64_t words = payload / 4;
            int32_t integers = -1, floats = 0;
            if (payload % 4 != 0 || words < 2 || !Seek(payloadStart) || ReadInts(&integers, 1) != 1 || integers < 0 ||
                2 + int64_t(integers) > words)
                return PZString::FromFormat("%d scan indices in %lld bytes", integers, (long long)payload);
            if (int64_t(integers) + 1 < words &&
                (!Seek(payloadStart + 4 + 4LL * integers) || ReadInts(&floats, 1) != 1 || floats < 0 ||
                 2 + int64_t(integers) + floats > words))
                return PZString::FromFormat("%d scan indices and %d phases in %lld bytes", integers, floats,
                                            (long long)payload);
            break;
        }
        case kModUserVectorBlock:
        {
            int32_t n = -1;
            if (payload < 4 || !Seek(payloadStart) || ReadInts(&n, 1) != 1 || n < 0 || 4 + 12LL * n > payload)
                return PZString::FromFormat("%d vectors in %lld bytes", n, (long long)payload);
            break;
        }
        default: break;
    }
    return PZString();
}

PZString YarroModPair::DamageText(int64_t position, const PZString& what) const
{
    return PZString::FromFormat("%s, position %lld: %s", ~m_modPath, (long long)position, ~what);
}

void YarroModPair::ReportDamage(const PZString& text)
{
    if (m_toldDamage.insert(~text).second)
        ShowErrorMessage(text);
}

int YarroModPair::Distrust(const PZString& text)
{
    if (m_distrust.IsEmpty())
    {
        m_distrust = text;
        ReportDamage(text + "; nothing is written into the pair");
    }
    return -1;
}

int YarroModPair::CheckIndexTrust(const PZYarroBlockHeader& index)
{
    if (m_version <= 2)
        return 1;
    FILE* file = OpenIndex("rb");
    if (!file)
        return 1;  // told by the read of the entries
    int32_t head[2] = {0, 0};
    const bool headRead = std::fread(head, 4, 2, file) == 2;
    fseeko(file, 0, SEEK_END);
    const int64_t length = ftello(file);
    fseeko(file, 8, SEEK_SET);
    const int width = m_version == 3 ? 12 : 16;
    // The offsets' width follows the data file's version: another version in the index file
    // means one of the two words was overwritten, and every entry would be read wrong.
    if (headRead && head[0] == kIndexMagic && (head[1] == 3) != (m_version == 3) && head[1] >= 3 &&
        head[1] <= kCurrentVersion)
    {
        std::fclose(file);
        return -1;  // refused by the read of the entries
    }
    const int64_t held = length > 8 ? (length - 8) / width : 0;
    // Entries after the count are what an index that shrank left; this program drops them once
    // the count is lowered. When they name whole cases after every counted block, the count is
    // what was lost (overwritten): the pair is read as counted and never written. (Sets are
    // replaced at every save that changes them, so an earlier build leaves their old entries
    // there: they tell nothing.)
    int64_t lastCounted = 8;
    std::vector<PZYarroModIndexEntry> beyond;
    for (int64_t i = 0; i < held && headRead; ++i)
    {
        int32_t words[2];
        int64_t offset = 0;
        int32_t narrow = 0;
        if (std::fread(words, 4, 2, file) != 2 ||
            (width == 12 ? std::fread(&narrow, 4, 1, file) != 1 : std::fread(&offset, 8, 1, file) != 1))
            break;
        if (width == 12)
            offset = narrow;
        if (i < index.count)
            lastCounted = std::max(lastCounted, offset);
        else if (words[0] == kModCaseBlock && beyond.size() < 4096)
            beyond.push_back({words[1], words[0], offset});
    }
    std::fclose(file);
    int whole = 0;
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (const PZYarroModIndexEntry& entry : beyond)
        if (entry.offset > lastCounted && ReadIndexedBlock(entry, header, what) == 1)
            ++whole;
    m_errors.ClearError();
    if (whole == 0)
        return 1;
    return Distrust(
        PZString::FromFormat("%s, position 24: the index counts %d entries, and %d entries after them name "
                             "whole cases at the end of the file (the count was overwritten, or an "
                             "earlier build removed them); the pair is read as counted",
                             ~m_modPath, index.count, whole));
}

// ---------------------------------------------------------------------------------------------
// The units mark

int YarroModPair::TakeFileUnits()
{
    constexpr int64_t kExtraOffset = 28, kVersionOffset = 4;
    if (m_version == 4 && m_fileUnitsFrom != INT32_MAX)
        return 1;
    if (m_version != 4 && m_version != 5)
        return 1;
    int32_t first = std::max(m_fileUnitsFrom, 1);
    if (m_version == 4 && GetNextFreeID(&first) != 1)
        return -1;
    // The mark first: a reader of version 4 does not look at it, and the build before this one
    // reads the word of version 5 alike (from 1 is from 0: IDs start at 1). Then the index
    // file's version and the data file's: a stop in between leaves a pair read as before.
    bool ok = Seek(kExtraOffset) && WriteInts(&first, 1) == 1 && std::fflush(m_mod) == 0;
    if (ok && m_version == 5)
    {
        ok = LowerIndexFileVersion() == 1;
        const int32_t version = kWrittenVersion;
        ok = ok && Seek(kVersionOffset) && WriteInts(&version, 1) == 1 && std::fflush(m_mod) == 0;
    }
    if (!ok)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    m_version = kWrittenVersion;
    m_fileUnitsFrom = first;
    return 1;
}
