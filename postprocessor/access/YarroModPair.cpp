// The user-data pair (YarroModPair.h): its names, holding and locking it, opening, creating and
// remaking it, its head, and the typed transfers on its handles.
#include "postprocessor/access/YarroModPair.h"

#include "postprocessor/access/YarroModPairWords.h"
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
bool IsTakenName(int code) { return code == ELOOP || code == EISDIR || code == hesko::fileio::kNotRegularFile; }

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
}  // namespace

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
    std::free(m_ioBuffer);  // after the stream that used it is closed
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
        m_refusal = PZString::FromFormat(
            "User-data file %s: %s; the model is opened without its stored sets "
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
        struct stat status
        {};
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
        struct stat status
        {};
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
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "%s cannot be created: %s", ~m_indexPath,
                          std::strerror(code));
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
    struct stat status
    {};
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
    struct stat status
    {};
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
    struct stat status
    {};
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
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 0, "%s, position 0: not a user-data file (wrong magic)", ~m_modPath);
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

int YarroModPair::ReadInts(int32_t* values, int n)
{
    return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0;
}

int YarroModPair::ReadFloats(float* values, int n)
{
    return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0;
}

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
    m_lastWasRead = m_readable;  // any direction may follow a positioning call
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
