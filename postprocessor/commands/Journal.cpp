#include "postprocessor/commands/Journal.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/CommandSession.h"
#include "API/files/PZOPath.h"
#include "platform/fileio/FilesInUse.h"
#include "platform/fileio/RegularFile.h"
#include "platform/fileio/WriteFailure.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// --- the journal file ---

namespace
{

// How much of an existing file is looked at to tell a journal: enough for many lines, little to
// read.
constexpr size_t kJournalLookBytes = 64 * 1024;

const char* const kNotAJournal = "is not a journal (a journal is written only over an older journal)";
const char* const kBusyJournal = "is the journal of another session that is running";
// Rounds of looking again when another session changed the name meanwhile.
constexpr int kOpenRounds = 8;
// Kept names an older journal may take: F-previous.jnl, then F-previous-2.jnl up to this.
constexpr int kKeptNames = 99;

// Opens name without waiting on a FIFO and without handing it to programs the session starts;
// -1 with errno set.
int OpenForJournal(const PZString& name, int flags)
{
    return open(~name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

// The first bytes of the regular file under fd; whole is true when they are all of it.
bool ReadStart(int fd, std::string& start, bool& whole)
{
    start.assign(kJournalLookBytes, '\0');
    const ssize_t got = pread(fd, start.data(), start.size(), 0);
    if (got < 0)
        return false;
    start.resize(static_cast<size_t>(got));
    whole = static_cast<size_t>(got) < kJournalLookBytes;
    return true;
}

bool IsJournalContent(int fd, const struct stat& status)
{
    if (status.st_size == 0)
        return true;
    std::string start;
    bool whole = false;
    return ReadStart(fd, start, whole) && PZJournalFile::LooksLikeJournal(start, whole);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A journal is this session's while it holds the lock on its file: a session started beside it
// (in another process, or another session of this one) finds the lock taken and writes a journal
// of its own. The lock goes with the descriptor, so with the session that ends, however it ends.
enum class Lock
{
    Taken,
    Busy,
    Failed
};

Lock LockJournal(int fd)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    if (errno == EWOULDBLOCK)
        return Lock::Busy;
    // A file system that has no locks (or, as NFS, none on a file opened for reading only)
    // cannot tell: the journal is taken as it always was.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL || errno == EBADF)
        return Lock::Taken;
    return Lock::Failed;
}

// True when the name (a link followed) still names the file open under fd.
bool StillNamed(const PZString& name, int fd)
{
    struct stat open = {}, named = {};
    return fstat(fd, &open) == 0 && stat(~name, &named) == 0 && SameFile(open, named);
}

// True when this program holds the regular file under fd open under another descriptor as well:
// a message file of the interface-file library, a command file being read, a file the standard
// streams were sent to. A journal written into it would mix with what the program writes there.
bool HeldOpenElsewhere(int fd)
{
    struct stat target = {};
    if (fstat(fd, &target) != 0 || !S_ISREG(target.st_mode))
        return false;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return false;
    bool held = false;
    while (const dirent* entry = readdir(folder))
    {
        char* end = nullptr;
        const long other = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end || other == fd || other == dirfd(folder))
            continue;
        struct stat status = {};
        if (fstat(static_cast<int>(other), &status) == 0 && S_ISREG(status.st_mode) && SameFile(status, target))
        {
            held = true;
            break;
        }
    }
    closedir(folder);
    return held;
}

// The place an older journal moves to, held until it has moved: nothing is under the name, or a
// journal that no running session writes, locked by this one meanwhile.
struct KeptPlace
{
    PZString name;
    int fd = -1;
    ~KeptPlace()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Why a kept name cannot take the older journal; "" when it can (place then holds it).
std::string TryKeptPlace(const PZString& candidate, KeptPlace& place)
{
    struct stat link = {};
    if (lstat(~candidate, &link) != 0)
    {
        if (errno != ENOENT)
            return std::strerror(errno);
        place.name = candidate;
        return "";
    }
    if (S_ISDIR(link.st_mode))
        return "is a folder";
    if (S_ISLNK(link.st_mode))
        return "is a link";
    if (!S_ISREG(link.st_mode))
        return "is not a regular file";
    int fd = OpenForJournal(candidate, O_RDWR | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES)
        fd = OpenForJournal(candidate, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return std::strerror(errno);
    struct stat status = {};
    std::string why;
    const Lock lock = LockJournal(fd);
    if (lock == Lock::Busy)
        why = kBusyJournal;
    else if (lock == Lock::Failed || fstat(fd, &status) != 0)
        why = std::strerror(errno);
    else if (!StillNamed(candidate, fd) || !SameFile(status, link))
        why = "changed while it was looked at";
    else if (!IsJournalContent(fd, status))
        why = "is not a journal";
    if (!why.empty())
    {
        close(fd);
        return why;
    }
    place.name = candidate;
    place.fd = fd;
    return "";
}

// Moves the older journal under name to its kept name without replacing what a running session
// or the user has there. An empty kept place is taken only if it is still empty at the move.
bool MoveAside(const PZString& name, const KeptPlace& place)
{
    if (place.fd >= 0)
        return rename(~name, ~place.name) == 0;
    if (renameat2(AT_FDCWD, ~name, AT_FDCWD, ~place.name, RENAME_NOREPLACE) == 0)
        return true;
    return (errno == EINVAL || errno == ENOSYS) && rename(~name, ~place.name) == 0;
}

// The name with mark put in front of its extension ("Yarro.jnl" -> "Yarro<mark>.jnl"; a name
// without one, or a dot only in a folder's name, takes it at the end).
PZString WithMark(const PZString& name, const std::string& mark)
{
    const std::string path(~name);
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return PZString((path.substr(0, dot) + mark + path.substr(dot)).c_str());
}

}  // namespace

PZString PZJournalFile::KeptName(const PZString& name, int number)
{
    return WithMark(name, number > 1 ? "-previous-" + std::to_string(number) : std::string("-previous"));
}

PZString PZJournalFile::SessionName(const PZString& name, int number)
{
    return WithMark(name, "-" + std::to_string(number));
}

bool PZJournalFile::LooksLikeJournal(const std::string& start, bool whole)
{
    if (start.find('\0') != std::string::npos)
        return false;
    PZYarroCommandTable table;
    size_t at = 0;
    bool continued = false;
    while (at < start.size())
    {
        size_t end = start.find_first_of("\r\n", at);
        if (end == std::string::npos)
        {
            if (!whole)
                break;  // a line cut by the look's end says nothing
            end = start.size();
        }
        std::string line = start.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        const size_t last = line.find_last_not_of(" \t");
        const bool joinsNext = last != std::string::npos && line[last] == '\\';
        const bool wasContinued = continued;
        continued = joinsNext;
        if (first == std::string::npos || wasContinued || std::strchr("#!%", line[first]))
            continue;
        std::string word = line.substr(first, line.find_first_of(" \t", first) - first);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (table.MatchCommandToken(word.c_str(), true, false) == -1)
            return false;
    }
    return true;
}

bool PZJournalFile::Open(const PZString& name, Existing existing, PZString* keptAs)
{
    Close();
    m_name = name;
    m_failure.clear();
    m_refusal = Refusal::None;
    m_passedOver.clear();
    if (keptAs)
        *keptAs = PZString("");
    // The results the program reads and the side files that store the user's cases are never
    // written into, under any spelling of their names.
    if (hesko::fileio::IsFileInUse(~name))
        return Fail(hesko::fileio::kFileInUse);
    // Another session may be taking the same name at the same moment: what is found under the
    // name is locked, then looked at again, and a file that another session locked, or that was
    // moved meanwhile, is let go; a few rounds settle it.
    for (int round = 0; round < kOpenRounds; ++round)
    {
        const Step step = OpenStep(name, existing, keptAs);
        if (step != Step::Again)
            return step == Step::Done;
    }
    return Fail(std::string("changed each time it was looked at"));
}

PZJournalFile::Step PZJournalFile::OpenStep(const PZString& name, Existing existing, PZString* keptAs)
{
    // Nothing is emptied before it is known what it is: the file is opened without truncation
    // and looked at first. A FIFO under the name would stop the program until a reader came: the
    // open does not wait. A character device (/dev/null) is written in place; a FIFO, socket or
    // folder is refused.
    int fd = OpenForJournal(name, O_RDWR | O_CREAT);
    if (fd < 0)
        return Refuse(errno);
    const auto giveUp = [this, &fd](int code) {
        close(fd);
        return Refuse(code);
    };
    struct stat status
    {};
    if (fstat(fd, &status) != 0)
        return giveUp(errno);
    if (S_ISDIR(status.st_mode))
        return giveUp(EISDIR);
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
        return giveUp(hesko::fileio::kNotRegularFile);
    if (S_ISREG(status.st_mode))
    {
        if (hesko::fileio::IsOpenFileInUse(fd) || HeldOpenElsewhere(fd))
            return giveUp(hesko::fileio::kFileInUse);
        const Lock lock = LockJournal(fd);
        if (lock == Lock::Busy)
        {
            close(fd);
            m_refusal = Refusal::Busy;
            return Refuse(std::string(kBusyJournal));
        }
        if (lock == Lock::Failed)
            return giveUp(errno);
        if (!StillNamed(name, fd) || fstat(fd, &status) != 0)
        {
            close(fd);
            return Step::Again;
        }
        if (!IsJournalContent(fd, status))
        {
            close(fd);
            m_refusal = Refusal::NotAJournal;
            return Refuse(std::string(kNotAJournal));
        }
        if (status.st_size > 0 && existing == Existing::Continue)
        {
            if (lseek(fd, 0, SEEK_END) < 0)
                return giveUp(errno);
        }
        else if (status.st_size > 0)
        {
            // The older journal is moved aside (a link under the name moves, what it points at
            // stays whole), to the first kept name that holds nothing or an older journal again.
            KeptPlace place;
            for (int number = 1; number <= kKeptNames && place.name.IsEmpty(); ++number)
            {
                const PZString candidate = KeptName(name, number);
                const std::string why = TryKeptPlace(candidate, place);
                if (!why.empty() && m_passedOver.empty())
                    m_passedOver = std::string(~candidate) + " " + why;
            }
            if (place.name.IsEmpty())
            {
                close(fd);
                return Refuse(std::string("the journal there cannot be kept: no name from ") + ~KeptName(name, 1) +
                              " to " + ~KeptName(name, kKeptNames) + " is free");
            }
            if (!MoveAside(name, place))
            {
                if (errno == EEXIST)
                {
                    close(fd);
                    return Step::Again;
                }
                return giveUp(errno);
            }
            // The older journal stays locked until the new one is there, so no session that
            // found it under the name takes it for the one under the name now.
            const int older = fd;
            fd = OpenForJournal(name, O_WRONLY | O_CREAT | O_EXCL);
            const int created = errno;
            close(older);
            if (keptAs)
                *keptAs = place.name;
            if (fd < 0)
            {
                // Another session made a journal under the name first: this one looks again.
                if (created == EEXIST)
                    return Step::Again;
                return Refuse(created);
            }
            if (LockJournal(fd) != Lock::Taken)
            {
                close(fd);
                return Step::Again;
            }
        }
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !(m_file = fdopen(fd, existing == Existing::Continue ? "a" : "w")))
        return giveUp(errno);
    return Step::Done;
}

PZJournalFile::Step PZJournalFile::Refuse(int code)
{
    Fail(code);
    return Step::Refused;
}

PZJournalFile::Step PZJournalFile::Refuse(const std::string& reason)
{
    Fail(reason);
    return Step::Refused;
}

bool PZJournalFile::Fail(int code) { return Fail(hesko::fileio::OpenFailureText(code ? code : EIO)); }

bool PZJournalFile::Fail(const std::string& reason)
{
    if (m_failure.empty())
    {
        m_failure = reason;
        hesko::fileio::NoteWriteFailure(m_failure);
    }
    return false;
}

bool PZJournalFile::WriteLine(const PZString& text, bool flush)
{
    if (!m_file)
        return false;
    bool ok =
        std::fwrite(~text, 1, static_cast<size_t>(text.GetLength()), m_file) == static_cast<size_t>(text.GetLength()) &&
        std::fputc('\n', m_file) != EOF;
    if (flush)
        ok = std::fflush(m_file) == 0 && ok;
    // Nothing runs between the failed write and here: errno is its cause.
    return (ok && !std::ferror(m_file)) || Fail(errno);
}

bool PZJournalFile::Close()
{
    if (!m_file)
        return true;
    const bool ok = std::fclose(m_file) == 0 || Fail(errno);
    m_file = nullptr;
    return ok;
}

// --- command files ---

PZCommandFileReader::Status PZCommandFileReader::ReadPhysical(std::string& line, size_t room, bool& gotLine)
{
    std::streambuf* buffer = m_in.rdbuf();
    gotLine = false;
    size_t taken = 0;
    for (;;)
    {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        gotLine = true;
        if (c == '\n')
            break;
        if (c == '\r')
        {
            if (buffer->sgetc() == '\n')
                buffer->sbumpc();
            break;
        }
        if (c == 0)
            return Status::NulByte;
        if (++taken > room)
            return Status::TooLong;
        line.push_back(static_cast<char>(c));
    }
    return Status::Line;
}

static bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

PZCommandFileReader::Status PZCommandFileReader::Next(PZString& out)
{
    std::string line;
    bool joining = false;
    for (;;)
    {
        // The piece is read after the text so far, then trimmed at its start.
        const size_t start = line.size();
        bool gotLine = false;
        const Status status = ReadPhysical(line, kMaxLineLength - std::min(start, kMaxLineLength), gotLine);
        if (gotLine)
            ++m_lineNumber;
        if (status != Status::Line)
            return status;
        if (!gotLine && !joining)
            return Status::End;
        size_t first = start;
        while (first < line.size() && IsBlankChar(line[first]))
            ++first;
        line.erase(start, first - start);
        while (!line.empty() && IsBlankChar(line.back()))
            line.pop_back();
        if (gotLine && !line.empty() && line.back() == '\\')
        {
            line.pop_back();
            while (!line.empty() && IsBlankChar(line.back()))
                line.pop_back();
            line.push_back(' ');
            joining = true;
            continue;
        }
        out.Assign(line.c_str(), static_cast<int>(line.size()));
        return Status::Line;
    }
}
