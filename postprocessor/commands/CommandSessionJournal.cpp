#include "postprocessor/commands/CommandSession.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/Journal.h"
#include "API/files/PZOPath.h"
#include "platform/fileio/WriteFailure.h"
#include "platform/process/EndingSignals.h"

#include <fstream>
#include <memory>
#include <sys/stat.h>

// The session's journal and the command files it runs: the journal file and the command-file
// reader themselves are in Journal.cpp.

// --- the session's journal operations ---

namespace
{

// Names a session tries for its journal when the one asked is another running session's.
constexpr int kSessionNames = 99;

}  // namespace

bool CommandSession::StartJournal(const PZString& fileName, JournalStart* start)
{
    StopJournal();
    JournalStart notes;
    auto journal = std::make_unique<PZJournalFile>();
    PZString name = fileName;
    std::string askedFailure;
    for (int number = 1;; ++number)
    {
        if (number > 1)
            name = PZJournalFile::SessionName(fileName, number);
        PZString fullName;
        if (!PZGetFullPathName(name, fullName))
            fullName = name;
        bool written = false;
        for (const PZString& earlier : m_journalsWritten)
            written = written || PZIsSamePath(earlier, fullName);
        if (journal->Open(name, written ? PZJournalFile::Existing::Continue : PZJournalFile::Existing::Replace,
                          &notes.keptAs))
        {
            if (!written)
                m_journalsWritten.push_back(fullName);
            notes.passedOver = PZString(journal->GetPassedOver().c_str());
            if (number > 1)
                notes.takenName = name;
            break;
        }
        // Only the journal of another running session sends this one on to a name of its own,
        // and on from one of those names also a file of another kind; anything else is refused.
        const PZJournalFile::Refusal refusal = journal->GetRefusal();
        const bool onward =
            refusal == PZJournalFile::Refusal::Busy || (number > 1 && refusal == PZJournalFile::Refusal::NotAJournal);
        if (number == 1)
            askedFailure = journal->GetFailure();
        if (!onward || number >= kSessionNames)
        {
            // The reason told is the asked name's, with why no name of its own could be had.
            if (number > 1)
                hesko::fileio::NoteWriteFailure(askedFailure + "; no journal of this session's own could be started (" +
                                                ~name + " " + journal->GetFailure() + ")");
            return false;  // no journal stays attached
        }
    }
    m_journal = std::move(journal);
    if (start)
        *start = notes;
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
static void WriteOrClose(CommandSession& session, std::unique_ptr<PZJournalFile>& journal, const PZString& text,
                         bool flush)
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

namespace
{

constexpr int kMaxCommandFileDepth = 16;
constexpr int kCommandErrorCode = 1001;
constexpr int kFileErrorCode = 1101;

const char* ReaderFailure(PZCommandFileReader::Status status)
{
    switch (status)
    {
        case PZCommandFileReader::Status::TooLong: return "The line is longer than 1048576 characters";
        case PZCommandFileReader::Status::NulByte: return "The line holds a NUL byte";
        default: return "The file could not be read";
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
        return ReportCommandError(kCommandErrorCode,
                                  PZString("Command files nest too deeply (more than 16): ") + fileName);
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
            // A signal that asks the session to end stops the file here; the session then ends
            // the ordinary way (EndingSignals.h).
            if (const int signal = hesko::process::GetEndingSignal())
            {
                ReportCommandError(kCommandErrorCode, where + ": " + hesko::process::EndingSignalName(signal) +
                                                          " received: this line and the lines after it are not run");
                return 1;
            }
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
