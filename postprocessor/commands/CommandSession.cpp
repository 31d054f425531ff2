#include "postprocessor/commands/CommandSession.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/Journal.h"
#include "platform/fileio/WriteFailure.h"

CommandSession::CommandSession()
    : m_table(std::make_unique<PZYarroCommandTable>())
{
}

CommandSession::~CommandSession() { StopJournal(); }

void CommandSession::Bind()
{
    for (CommandGroup* group : {static_cast<CommandGroup*>(&file), static_cast<CommandGroup*>(&model),
                                static_cast<CommandGroup*>(&result), static_cast<CommandGroup*>(&section),
                                static_cast<CommandGroup*>(&graph), static_cast<CommandGroup*>(&animation),
                                static_cast<CommandGroup*>(&set), static_cast<CommandGroup*>(&report)})
        group->Bind(this);
    display.Bind(this);
}

void CommandSession::EnterCommand()
{
    ++m_nestingLevel;
    // A refused write of this command says its own cause, not one an earlier write left.
    hesko::fileio::ForgetWriteFailure();
}

void CommandSession::LeaveCommand()
{
    if (m_nestingLevel > 0)
        --m_nestingLevel;
    if (m_nestingLevel == 0)
        m_currentCommandId = 0;
}

void CommandSession::SetCurrentCommandId(int id)
{
    if (m_nestingLevel == 1)
        m_currentCommandId = id;
}

PZString CommandSession::GetCurrentCommandToken() const { return m_table->TokenForId(m_currentCommandId); }

int CommandSession::ShowInfo(const PZString& text, bool force)
{
    ShowInfoMessage(text, force);
    return 0;
}

int CommandSession::ReportCommandError(int /*code*/, const PZString& text)
{
    const PZString token = GetCurrentCommandToken();
    // The error, then on a line of its own the command that caused it. While a command file
    // runs, its failing line is told by the file's own report and the command named once, when
    // "source" itself fails: one report per failing line, not a footer after each of its texts.
    PZString message(~token);
    message += ": ";
    message += text;
    if (m_runningFiles.empty())
    {
        message += "\n  Command: \"";
        message += token;
        message += "\" caused an error.";
    }
    ShowErrorMessage(message);
    return 1;
}

int CommandSession::CompleteToken(const PZString& input, PZString& output)
{
    if (!m_table)
        return -1;
    char buffer[kCommandTokenSize];
    const int result = m_table->CompleteCommandToken(~input, buffer);
    output = buffer;
    return result;
}

const CommandTableEntry* CommandSession::GetCurrentToken() const { return m_table->GetLastMatchEntry(); }

int CommandSession::ExecuteCommandLine(PZString line)
{
    ParsedCommandLine parsed;
    ParseCommandLine(*this, line, parsed);
    switch (parsed.kind)
    {
        case ParsedCommandLine::Kind::Comment:
            if (m_nestingLevel == 0)
                WriteJournalComment(line.ToTrimmed());
            return 0;
        case ParsedCommandLine::Kind::Call: return parsed.call.run ? parsed.call.run(*this) : 0;
        default: return parsed.result;
    }
}
