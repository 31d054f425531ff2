// The command interpreter of one document: the command groups (the display commands in six, held
// together in DisplayCommands), the command table's lookup object, the journal, the document's database manager (not owned: the document sets it each
// time it makes or renews one, so a command never works on a manager an open has replaced), and
// the two pieces of run-time state that tie them together: the
// identifier of the command running at nesting level 1 (0 when idle) and the nesting level of
// command methods on the call stack. Command errors carry the token of that outermost command;
// only commands at level 1 reach the journal. GUI thread only.
#pragma once

#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "postprocessor/commands/DisplayCommands.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/GraphCommands.h"
#include "postprocessor/commands/ModelCommands.h"
#include "postprocessor/commands/ReportCommands.h"
#include "postprocessor/commands/ResultCommands.h"
#include "postprocessor/commands/SectionCommands.h"
#include "postprocessor/commands/SetCommands.h"
#include "API/core/PZOString.h"

#include <memory>
#include <vector>

class PZJournalFile;
class PZYarroDatabaseManager;

class CommandSession
{
public:
    CommandSession();
    ~CommandSession();   // stops the journal
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    // Points every group at this session.
    void Bind();

    // The database manager of the session's document; null before one is set.
    void SetDatabaseManager(PZYarroDatabaseManager* manager) { m_manager = manager; }
    PZYarroDatabaseManager* GetDatabaseManager() const { return m_manager; }

    void EnterCommand();
    void LeaveCommand();
    int GetNestingLevel() const { return m_nestingLevel; }
    // Recorded only at nesting level 1.
    void SetCurrentCommandId(int id);
    int GetCurrentCommandId() const { return m_currentCommandId; }
    PZString GetCurrentCommandToken() const;

    int ShowInfo(const PZString& text, bool force);
    // Shows "<token>: <text>" (then the line naming the command) on the error output; 1.
    int ReportCommandError(int code, const PZString& text);
    int CompleteToken(const PZString& input, PZString& output);
    // The entry of the last successful match; null before one and after an ambiguous one.
    const CommandTableEntry* GetCurrentToken() const;
    PZYarroCommandTable* GetCommandTable() const { return m_table.get(); }

    // What StartJournal did beside starting the journal; each "" when it did not.
    struct JournalStart
    {
        PZString keptAs;      // the name the older journal under the name moved to
        PZString passedOver;  // a kept name passed over, and why
        PZString takenName;   // the name written when another running session writes fileName's
    };
    // The journal (CommandSessionJournal.cpp). A file this session journalled to before is
    // continued; another journal under the name is kept (start->keptAs) as the new one starts; a
    // file of any other kind, or one the program has in use, is refused. When another running
    // session writes the journal under the name, this one writes the first of F-2.jnl, F-3.jnl,
    // ... that no running session writes and that holds nothing or a journal (start->takenName).
    bool StartJournal(const PZString& fileName, JournalStart* start = nullptr);
    bool StopJournal();
    bool IsJournalOpen() const { return m_journal != nullptr; }
    PZString GetJournalFileName() const;
    // The full path of the innermost command file being run; "" when none runs.
    PZString GetRunningCommandFile() const { return m_runningFiles.empty() ? PZString("") : m_runningFiles.back(); }
    void WriteJournalLine(const PZString& parameters);
    // A comment typed while no command runs.
    void WriteJournalComment(const PZString& line);

    // Parses the line with the dispatcher (Dispatcher.cpp) and runs it.
    int ExecuteCommandLine(PZString line);
    // Runs a command file (CommandSessionJournal.cpp); 0 when every line succeeded.
    int RunCommandFile(PZString fileName, int passes);
    // True while the file is being run as a command file.
    bool IsRunningCommandFile(const PZString& fileName) const;

    FileCommands file;
    DisplayCommands display;
    ModelCommands model;
    ResultCommands result;
    SectionCommands section;
    GraphCommands graph;
    AnimationCommands animation;
    SetCommands set;
    ReportCommands report;

private:
    friend class PZCommandFileRun;
    int m_currentCommandId = 0;
    int m_nestingLevel = 0;
    PZYarroDatabaseManager* m_manager = nullptr;
    std::unique_ptr<PZYarroCommandTable> m_table;
    std::unique_ptr<PZJournalFile> m_journal;
    // The command files being run, outermost first.
    std::vector<PZString> m_runningFiles;
    // The full names of the journals this session wrote.
    std::vector<PZString> m_journalsWritten;
};
