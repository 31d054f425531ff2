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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// --- the journal file ---

namespace
{

// How much of an existing file is looked at to tell a journal: enough for many lines, little to
// read.
constexpr size_t kJournalLookBytes = 64 * 1024;

const char* const kNotAJournal = "is not a journal (a journal is written only over an older journal)";

// Opens name for writing without waiting on a FIFO and without handing it to programs the
// session starts; -1 with errno set.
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

// True when the regular file under name (links followed) is a journal; missing is true when there
// is nothing under the name.
bool IsJournalFile(const PZString& name, bool& missing)
{
    missing = false;
    const int fd = open(~name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        missing = errno == ENOENT;
        return false;
    }
    struct stat status
    {};
    std::string start;
    bool whole = false;
    const bool journal = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ReadStart(fd, start, whole) &&
                         PZJournalFile::LooksLikeJournal(start, whole);
    close(fd);
    return journal;
}

}  // namespace

PZString PZJournalFile::KeptName(const PZString& name)
{
    const std::string path(~name);
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return PZString((path.substr(0, dot) + "-previous" + path.substr(dot)).c_str());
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
    if (keptAs)
        *keptAs = PZString("");
    // The results the program reads and the side files that store the user's cases are never
    // written into, under any spelling of their names.
    if (hesko::fileio::IsFileInUse(~name))
        return Fail(hesko::fileio::kFileInUse);
    // Nothing is emptied before it is known what it is: the file is opened without truncation
    // and looked at first. A FIFO under the name would stop the program until a reader came: the
    // open does not wait. A character device (/dev/null) is written in place; a FIFO, socket or
    // folder is refused.
    int fd = OpenForJournal(name, O_RDWR | O_CREAT);
    if (fd < 0)
        return Fail(errno);
    const auto giveUp = [this, &fd](int code) {
        close(fd);
        return Fail(code);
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
        if (hesko::fileio::IsOpenFileInUse(fd))
            return giveUp(hesko::fileio::kFileInUse);
        if (status.st_size > 0)
        {
            std::string start;
            bool whole = false;
            if (!ReadStart(fd, start, whole))
                return giveUp(errno);
            if (!LooksLikeJournal(start, whole))
            {
                close(fd);
                return Fail(std::string(kNotAJournal));
            }
            if (existing == Existing::Continue)
            {
                if (lseek(fd, 0, SEEK_END) < 0)
                    return giveUp(errno);
            }
            else
            {
                // The older journal is moved aside (a link under the name moves, what it points at
                // stays whole) unless something that is no journal holds the backup name; then it
                // is replaced, as a journal always was.
                const PZString kept = KeptName(name);
                bool keptMissing = false;
                const bool keepable = IsJournalFile(kept, keptMissing) || keptMissing;
                if (keepable && rename(~name, ~kept) == 0)
                {
                    close(fd);
                    fd = OpenForJournal(name, O_WRONLY | O_CREAT | O_EXCL);
                    if (fd < 0)
                        return Fail(errno);
                    if (keptAs)
                        *keptAs = kept;
                }
                else if (ftruncate(fd, 0) != 0)
                    return giveUp(errno);
            }
        }
    }
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !(m_file = fdopen(fd, existing == Existing::Continue ? "a" : "w")))
        return giveUp(errno);
    return true;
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
    bool ok = std::fwrite(~text, 1, static_cast<size_t>(text.GetLength()), m_file) ==
                  static_cast<size_t>(text.GetLength()) &&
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
