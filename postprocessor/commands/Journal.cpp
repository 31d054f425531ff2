#include "postprocessor/commands/Journal.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/CommandSession.h"
#include "API/files/PZOPath.h"
#include "platform/fileio/RegularFile.h"
#include "platform/fileio/WriteFailure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// --- the journal file ---

bool PZJournalFile::Open(const PZString& name)
{
    Close();
    m_name = name;
    m_failure.clear();
    // A FIFO under the name would stop the program until a reader came: the open does not wait,
    // and what was opened is looked at before it is emptied. A regular file is written from its
    // start, a character device (/dev/null) in place; a FIFO, socket or folder is refused.
    // Programs the session starts do not inherit the journal.
    const int fd = open(~name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(errno);
    struct stat status{};
    errno = 0;
    bool usable = fstat(fd, &status) == 0;
    if (usable && !S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode))
    {
        errno = S_ISDIR(status.st_mode) ? EISDIR : hesko::fileio::kNotRegularFile;
        usable = false;
    }
    usable = usable && (!S_ISREG(status.st_mode) || ftruncate(fd, 0) == 0);
    if (!usable || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(m_file = fdopen(fd, "w")))
    {
        const int code = errno;
        close(fd);
        return Fail(code);
    }
    return true;
}

bool PZJournalFile::Fail(int code)
{
    if (m_failure.empty())
    {
        m_failure = hesko::fileio::OpenFailureText(code ? code : EIO);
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

// --- the session's journal operations ---

bool CommandSession::StartJournal(const PZString& fileName)
{
    StopJournal();
    auto journal = std::make_unique<PZJournalFile>();
    if (!journal->Open(fileName))
        return false;   // no journal stays attached
    m_journal = std::move(journal);
    return true;
}

bool CommandSession::StopJournal()
{
    if (m_journal)
    {
        const PZString name = m_journal->GetName();
        const bool closed = m_journal->Close();
        const PZString reason(m_journal->GetFailure().c_str());
        m_journal.reset();
        if (!closed)
            ShowErrorMessage(PZString("Error writing journal file ") + name + ": " + reason);
    }
    return true;
}

PZString CommandSession::GetJournalFileName() const { return m_journal ? m_journal->GetName() : PZString(""); }

// A journal write that fails is reported once, and the journal closed.
static void WriteOrClose(CommandSession& session, std::unique_ptr<PZJournalFile>& journal,
                         const PZString& text, bool flush)
{
    (void)session;
    if (!journal || journal->WriteLine(text, flush))
        return;
    const PZString name = journal->GetName();
    journal->Close();
    const PZString reason(journal->GetFailure().c_str());
    journal.reset();
    ShowErrorMessage(PZString("Error writing journal file ") + name + ": " + reason + ". Logging stopped.");
}

void CommandSession::WriteJournalLine(const PZString& parameters)
{
    if (!m_journal || m_nestingLevel != 1)
        return;
    PZString line = GetCurrentCommandToken();
    line += " ";
    line += parameters;
    WriteOrClose(*this, m_journal, line, true);
}

void CommandSession::WriteJournalComment(const PZString& line)
{
    if (m_journal && m_nestingLevel == 0)
        WriteOrClose(*this, m_journal, line, false);
}

bool CommandSession::IsRunningCommandFile(const PZString& fileName) const
{
    for (const PZString& running : m_runningFiles)
        if (PZIsSamePath(running, fileName))
            return true;
    return false;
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

namespace {

constexpr int kMaxCommandFileDepth = 16;
constexpr int kCommandErrorCode = 1001;
constexpr int kFileErrorCode = 1101;

const char* ReaderFailure(PZCommandFileReader::Status status)
{
    switch (status)
    {
    case PZCommandFileReader::Status::TooLong:
        return "The line is longer than 1048576 characters";
    case PZCommandFileReader::Status::NulByte:
        return "The line holds a NUL byte";
    default:
        return "The file could not be read";
    }
}

}  // namespace

// Keeps the file on the session's list of running command files for one run.
class PZCommandFileRun
{
public:
    PZCommandFileRun(CommandSession& session, const PZString& name) : m_session(session)
    {
        m_session.m_runningFiles.push_back(name);
    }
    ~PZCommandFileRun() { m_session.m_runningFiles.pop_back(); }
    static size_t Depth(const CommandSession& session) { return session.m_runningFiles.size(); }

private:
    CommandSession& m_session;
};

int CommandSession::RunCommandFile(PZString fileName, int passes)
{
    struct stat info;
    std::ifstream in;
    const bool found = stat(~fileName, &info) == 0;
    if (found && S_ISREG(info.st_mode))
        in.open(~fileName, std::ios::binary);
    if (!in.is_open())
    {
        // Only a missing file is "not found"; anything else says what stands there instead.
        PZString why;
        if (found && S_ISDIR(info.st_mode))
            why = ": it is a folder, not a file";
        else if (found && !S_ISREG(info.st_mode))
            why = ": it is not a regular file";
        else if (found)
            why = PZString(": it cannot be read: ") + std::strerror(errno);
        return ReportCommandError(kFileErrorCode, (why.IsEmpty() ? PZString("Could not find file ")
                                                                  : PZString("Could not read command file ")) +
                                                      fileName + why);
    }
    PZString name;
    if (!PZGetFullPathName(fileName, name))
        name = fileName;
    if (PZCommandFileRun::Depth(*this) >= kMaxCommandFileDepth)
        return ReportCommandError(kCommandErrorCode, PZString("Command files nest too deeply (more than 16): ") +
                                                         fileName);
    PZCommandFileRun run(*this, name);

    for (int pass = 0; pass < passes; ++pass)
    {
        in.clear();
        in.seekg(0);
        PZCommandFileReader reader(in);
        PZString line;
        for (;;)
        {
            const PZCommandFileReader::Status status = reader.Next(line);
            if (status == PZCommandFileReader::Status::End)
                break;
            const PZString where = PZString("Error in journal file \"") + fileName +
                                   PZString::FromFormat("\", line %d", reader.GetLineNumber());
            if (status != PZCommandFileReader::Status::Line)
            {
                ReportCommandError(kCommandErrorCode, where + ": " + ReaderFailure(status));
                return 1;
            }
            if (line.IsBlank())
                continue;
            const int result = ExecuteCommandLine(line);
            if (result != 0)
            {
                ReportCommandError(kCommandErrorCode, where + ": Executing \"" + line + "\" returned an error");
                return result;
            }
        }
    }
    return 0;
}
