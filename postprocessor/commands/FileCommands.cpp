#include "postprocessor/commands/FileCommands.h"

#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/commands/FileCommandsExport.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZODateTime.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOAnimation.h"
#include "API/files/PZOPath.h"
#include "postprocessor/shell/PZYarroCmdLine.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOpenErrorCode = 1104;
constexpr int kTypeErrorCode = 1109;

PZString UpperExtension(const PZString& name)
{
    PZString extension = PZGetFileExtension(name.ToUpper());
    extension.Trim();
    return extension;
}

// The path of the open results database; "" when none is open.
PZString DatabaseFileName(const PZYarroDatabaseManager* manager)
{
    return manager ? manager->GetDatabaseName() : PZString("");
}

PZString Quoted(const PZString& text)
{
    PZString quoted("\"");
    quoted += text;
    quoted += "\"";
    return quoted;
}

// Why a file cannot be opened for reading before any reader looks at it ("" when it can):
// a missing one, a folder, a device or pipe (never read: it may block), an unreadable one.
PZString FileProblem(const PZString& name)
{
    struct stat status = {};
    if (::stat(~name, &status) != 0)
        return errno == ENOENT ? PZString("no such file") : PZString(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return PZString("it is a folder, not a file");
    if (!S_ISREG(status.st_mode))
        return PZString("it is not a regular file");
    if (::access(~name, R_OK) != 0)
        return PZString("it cannot be read: ") + std::strerror(errno);
    return PZString("");
}

// A file named in a command file that is not where the name says: a journal moved together with
// its data still finds it beside itself. A relative name is taken from the journal's folder, an
// absolute one by its file name there. The name itself when nothing is found there either.
PZString BesideCommandFile(const PZString& name, const PZString& commandFile)
{
    struct stat status = {};
    if (commandFile.IsEmpty() || name.IsBlank() || ::stat(~name, &status) == 0)
        return name;
    const PZString folder = PZGetFullFolderPath(commandFile);
    const bool absolute = (~name)[0] == '/';
    const PZString beside = PZCombinePath(folder, absolute ? PZGetFileName(name, true) : name);
    return ::stat(~beside, &status) == 0 ? beside : name;
}

// "Error opening file "X": reason", or without the reason when none is known.
PZString OpenError(const PZString& name, const PZString& reason)
{
    PZString text = PZString("Error opening file ") + Quoted(name);
    if (!reason.IsEmpty())
        text += PZString(": ") + reason;
    return text;
}

}  // namespace

bool AcceptsSecondaryFile(int id, const PZString& secondary)
{
    const PZString extension = UpperExtension(secondary);
    if (id == CMD_OPEN_PZF)
        return extension == ".FEM" || extension == ".HIF" || extension == ".HIU" || extension == ".HIN";
    if (!(extension == ".HIF" || extension == ".HIU" || extension == ".HIN"))
        return false;
    // After the last "G" of the upper-cased name, one or more digits up to the extension.
    const PZString upper = secondary.ToUpper().ToTrimmed();
    const int length = upper.GetLength();
    const int g = upper.Find('G', length - 1, false);
    const int extensionStart = length - extension.GetLength();
    if (g < 0 || g >= length - 5)
        return false;
    for (int i = g + 1; i < extensionStart; ++i)
        if (!std::isdigit(static_cast<unsigned char>((~upper)[i])))
            return false;
    return g + 1 < extensionStart;
}

int FileCommands::Open(int id, const PZString& typedPrimary, const PZString* typedSecondary)
{
    const PZString running = m_session ? m_session->GetRunningCommandFile() : PZString("");
    const PZString primary = BesideCommandFile(typedPrimary, running);
    const PZString secondaryName = typedSecondary ? BesideCommandFile(*typedSecondary, running) : PZString("");
    const PZString* secondary = typedSecondary ? &secondaryName : nullptr;
    CurrentCommandScope scope(m_session, id);
    // A journal opens no results file: its lines show their own status texts, and the status
    // bar keeps one saved text only, so an "Opening file..." around them would be what it shows
    // once they are done.
    if (id == CMD_OPEN_JNL)
    {
        if (primary.IsBlank())
            return ReportCommandFailure(PZString("Missing filename"));
        if (Source(primary) != 0)
            return 1;
        LogCommand(JournalFileName(primary));
        return 0;
    }
    StatusTextScope status("Opening file...");
    WaitCursorScope wait;
    PZStopWatch watch;
    watch.Start();

    if (primary.IsBlank())
        return ReportCommandFailure(PZString("Missing filename"));
    PZStringArray files;
    files.AddGrow(primary);
    if (secondary && !secondary->IsBlank())
    {
        if (AcceptsSecondaryFile(id, *secondary))
            files.AddGrow(*secondary);
        else
        {
            ReportCommandInfo(PZString("Secondary file ") + *secondary +
                              (id == CMD_OPEN_PZF ? " not supported as additional model file."
                                                  : " not recognized as global response file."));
            ReportCommandInfo(PZString("Only ") + primary + " will be opened as primary file.");
        }
    }
    const bool two = files.GetCount() == 2;
    // A file that cannot be read is refused before the open database is given up for it.
    if (id != CMD_OPEN_JNL)
        for (int i = 0; i < files.GetCount(); ++i)
            if (const PZString problem = FileProblem(files[i]); !problem.IsEmpty())
                return ReportCommandFailureCode(kOpenErrorCode, OpenError(files[i], problem));

    int kind = 1;
    switch (id)
    {
    case CMD_OPEN_HIN:
        kind = two ? 1 : 0;
        break;
    case CMD_OPEN_PZF:
        if (const UnitConversion* units = GetUnitSettings(); units && units->IsEnabled())
        {
            const PZString text("Unable to perform unit conversion for PZF file format.\n\n"
                                "Please turn off unit conversion prior to loading the file.");
            if (PZYarroShellLink* link = GetShellLink())
                link->ShowMessageBox(text, PZString("Unit conversion error"));
            else
                GetApplicationServices().ShowMessageBox(text);
            return ReportCommandFailureCode(kOpenErrorCode, PZString("Unable to perform unit conversion for PZF file ") +
                                                                Quoted(primary) + ".");
        }
        kind = two ? 3 : 2;
        break;
    default:
        kind = 1;
        break;
    }

    if (!OpenResultFiles(files, kind))
    {
        const PZYarroDatabaseManager* manager = Manager();
        const PZString reason = manager ? manager->GetOpenFailure() : PZString("");
        if (!two)
            return ReportCommandFailureCode(kOpenErrorCode, OpenError(primary, reason));
        ReportCommandFailureCode(kOpenErrorCode, reason.IsEmpty() ? PZString("Error opening file(s).")
                                                                  : PZString("Error opening file(s): ") + reason);
        ReportCommandFailureCode(kOpenErrorCode, PZString("Primary file ") + Quoted(primary));
        return ReportCommandFailureCode(kOpenErrorCode, PZString("and/or ") +
                                                            (id == CMD_OPEN_PZF ? "additional model file "
                                                                                : "global response file ") +
                                                            Quoted(*secondary) + " failed.");
    }
    PZString parameters = Quoted(primary);
    if (two)
        parameters += PZString(" ") + Quoted(*secondary);
    LogCommand(parameters);
    ReportCommandInfo("Time used opening file: %f sec.", watch.GetSeconds());
    if (!two)
        return ReportCommandInfo(PZString("File ") + Quoted(primary) + " opened.");
    ReportCommandInfo(PZString("Primary file ") + Quoted(primary) + " opened");
    return ReportCommandInfo(PZString(id == CMD_OPEN_PZF ? "with additional geometry file " : "with global response file ") +
                             Quoted(*secondary));
}

int FileCommands::OpenByExtension(const PZString& primaryName, const PZString* secondaryName)
{
    PZString primary = primaryName;
    PZString secondary = secondaryName ? *secondaryName : PZString("");
    PZString extension = PZGetFileExtension(primary).ToTrimmed().ToLower();
    if (!secondary.IsBlank() && PZGetFileExtension(secondary).ToTrimmed().ToLower() == ".pzf")
    {
        std::swap(primary, secondary);
        extension = ".pzf";
    }
    static const struct
    {
        const char* extension;
        int id;
    } kinds[] = {{".hin", CMD_OPEN_HIN}, {".hif", CMD_OPEN_HIF}, {".hiu", CMD_OPEN_HIU},
                 {".fem", CMD_OPEN_FEM}, {".pzf", CMD_OPEN_PZF}, {".jnl", CMD_OPEN_JNL}};
    for (const auto& k : kinds)
        if (extension == k.extension)
            return Open(k.id, primary, secondary.IsBlank() ? nullptr : &secondary);
    ReportCommandFailureCode(kTypeErrorCode, PZString("Primary file type not recognized. ") + Quoted(primaryName));
    return 1;
}

int FileCommands::Source(const PZString& typedName)
{
    CurrentCommandScope scope(m_session, CMD_SOURCE);
    if (!m_session)
        return ReportInternalError();
    const PZString fileName = BesideCommandFile(typedName, m_session->GetRunningCommandFile());
    if (m_session->RunCommandFile(fileName, 1) != 0)
        return ReportCommandFailure(PZString("Error reading or executing commands from file ") + fileName);
    LogCommand(JournalFileName(fileName));
    return ReportCommandInfo(PZString("Command file executed successfully."));
}

int FileCommands::LogStart(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_LOG);
    if (!m_session)
        return ReportInternalError();
    PZString name = fileName.ToTrimmed();
    if (name.IsBlank())
    {
        name = GetProgramName() + ".jnl";
        const PZString database = DatabaseFileName(Manager());
        if (!database.IsBlank())
            name = MakeJournalFileName(PZCombinePath(PZGetFullFolderPath(database), PZGetFileName(database, true)),
                                       PZString("jnl"));
    }
    if (name.IsBlank())
        return ReportCommandFailure(PZString("Cannot log to empty filename"));
    if (PZGetFileExtension(PZGetFileName(name, true)).IsEmpty())
        name += ".jnl";
    // Never empty a file that is being run as a command file, nor the start-up command file.
    const PZYarroCmdLine* commandLine = GetShellLink() ? GetShellLink()->GetCommandLineInfo() : nullptr;
    PZString fullName;
    if (!PZGetFullPathName(name, fullName))
        fullName = name;
    PZString startFile;
    const bool isStartFile = commandLine && !commandLine->commandFile.IsBlank() &&
                             PZGetFullPathName(commandLine->commandFile, startFile) && PZIsSamePath(startFile, fullName);
    const PZString refused = PZString("Error opening log file ") + name;
    if (m_session->IsRunningCommandFile(fullName))
        return ReportCommandFailureCode(kOpenErrorCode, refused + ": it is a command file being run");
    if (isStartFile)
        return ReportCommandFailureCode(kOpenErrorCode, refused + ": it is the command file this session started with");
    CommandSession::JournalStart start;
    if (!m_session->StartJournal(name, &start))
        return ReportCommandFailureCode(kOpenErrorCode, refused + hesko::fileio::WriteFailureEnding(".").c_str());
    const PZString written = start.takenName.IsEmpty() ? name : start.takenName;
    if (!start.takenName.IsEmpty())
        ReportCommandInfo(PZString("The journal ") + name +
                          " is written by another session that is running: this session's journal is " + written + ".");
    ReportCommandInfo(PZString("Starting logging to file ") + written + ".");
    if (!start.keptAs.IsEmpty())
        ReportCommandInfo(PZString("The journal that was there is kept as ") + start.keptAs +
                          (start.passedOver.IsEmpty() ? PZString(".") : PZString(" (") + start.passedOver + ")."));
    return 0;
}

int FileCommands::LogStop()
{
    CurrentCommandScope scope(m_session, CMD_LOG);
    if (!m_session)
        return ReportInternalError();
    m_session->StopJournal();
    return ReportCommandInfo(PZString("Logging to file stopped."));
}

int FileCommands::Exit()
{
    CurrentCommandScope scope(m_session, CMD_EXIT);
    LogCommand();
    if (const PZViewManager* views = PZAPIGetViewManager())
        for (int i = 0; i < views->GetNumViews(); ++i)
            if (PZView* view = views->GetView(i))
            {
                view->GetAnimationControl()->SetAnimationRunning(false);
                view->GetAnimationControl()->SetCurrentAnimationFrame(0);
            }
    CloseMainWindow();
    return 0;
}

int FileCommands::EndBatchRun()
{
    CurrentCommandScope scope(m_session, CMD_EXIT);
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return 0;
    const PZString failure = manager->CloseUserDataStore();
    return failure.IsEmpty() ? 0 : ReportCommandFailure(failure);
}

int FileCommands::ResetSettings()
{
    CurrentCommandScope scope(m_session, CMD_RESETSETTINGS);
    // The viewports take the defaults even when they could not be saved; the failure is told.
    PZYarroShellLink* link = GetShellLink();
    const bool saved = link && link->ResetPersistentSettings();
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    manager->GetDisplayState().ApplyAllViewSettings();
    RedrawAllViewports();
    if (!saved)
        return ReportCommandFailure(PZString("The persistent settings could not be saved."));
    LogCommand();
    return ReportCommandInfo(PZString("Persistent settings reset to the default values."));
}

// --- dispatcher branches ---

namespace {

bool OpenBranch(CommandLineReader& reader, CommandCall& call)
{
    PZYarroParamParser& parser = reader.Parser();
    parser.RequoteParameters();
    PZString primary, secondary;
    parser.GetFirstParam(primary, true);   // a missing name is reported here; Open says so too
    const bool hasSecondary = parser.GetNextParam(secondary, false);
    const int id = reader.Entry()->id;
    call.method = "FileCommands::Open";
    call.Arg(id);
    call.Arg(primary);
    if (hasSecondary)
        call.Arg(secondary);
    call.run = [id, primary, secondary, hasSecondary](CommandSession& session) {
        return session.file.Open(id, primary, hasSecondary ? &secondary : nullptr);
    };
    return true;
}

bool LogBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString word = reader.ReadKeyword();
    if (word == "ON")
    {
        PZString file;
        reader.ReadWord(file, false);
        // The name is one plain word: a quote would become part of the file's name.
        if (file.Find('"') >= 0)
            return reader.RefuseWord("a file name without blanks or quotes");
        call.method = "FileCommands::LogStart";
        call.Arg(file);
        call.run = [file](CommandSession& session) { return session.file.LogStart(file); };
        return true;
    }
    if (word == "OFF")
    {
        call.method = "FileCommands::LogStop";
        call.run = [](CommandSession& session) { return session.file.LogStop(); };
        return true;
    }
    return reader.RefuseWord("on [<file name>] or off");
}

}  // namespace

void RegisterFileCommandBranches()
{
    for (int id = CMD_OPEN_HIN; id <= CMD_OPEN_JNL; ++id)
        InstallCommandBranch(id, OpenBranch);
    InstallCommandBranch(CMD_SOURCE,
                         MemberBranch<"FileCommands::Source", &FileCommands::Source, param::OptionalFileName>);
    InstallCommandBranch(CMD_LOG, LogBranch);
    InstallCommandBranch(CMD_EXIT, MemberBranch<"FileCommands::Exit", &FileCommands::Exit>);
    InstallCommandBranch(CMD_RESETSETTINGS, MemberBranch<"FileCommands::ResetSettings", &FileCommands::ResetSettings>);
    RegisterExportCommandBranches();
}
