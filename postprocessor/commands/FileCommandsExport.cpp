#include "postprocessor/commands/FileCommandsExport.h"

#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/FileCommands.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/ResultNames.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/ResultKeys.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/core/PZOSelectItemTypes.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOPath.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/view/PZOView.h"
#include "platform/fileio/RegularFile.h"
#include "platform/fileio/WholeFileWriter.h"
#include "platform/fileio/WriteFailure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kExportErrorCode = 1001;

bool FileExists(const PZString& name)
{
    struct stat info
    {};
    return stat(~name, &info) == 0 && S_ISREG(info.st_mode);
}

// The file an export writes, under the rule of every whole-file writer: a temporary file beside
// the file the name stands for (a symbolic link is followed and stays; the file keeps its
// permissions), holding a copy of it when appending, put in place only once the case was added
// and the archive closed, so a failed export leaves the file that was there whole. An archive is
// built in a regular file: a device, a FIFO or a folder is refused before anything is opened.
class ExportTarget
{
public:
    explicit ExportTarget(const PZString& target) : m_target(~target) {}

    // The temporary file's name; "" when it cannot be made.
    PZString Begin(bool copyExisting)
    {
        // An archive is a regular file: a device, FIFO or folder under the name (a link to
        // /dev/full) is refused with that reason, as the other writers say why.
        struct stat info
        {};
        if (stat(m_target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        {
            hesko::fileio::NoteWriteFailure(S_ISDIR(info.st_mode) ? EISDIR : hesko::fileio::kNotRegularFile);
            return PZString("");
        }
        FILE* stream = m_writer.Open(m_target);
        if (stream && m_writer.InPlace())
            hesko::fileio::NoteWriteFailure(hesko::fileio::kNotRegularFile);
        if (!stream || m_writer.InPlace() || (copyExisting && !CopyExisting(stream)) || std::fflush(stream) != 0)
        {
            m_writer.Discard();
            return PZString("");
        }
        return PZString(m_writer.Written().c_str());
    }
    // The archive writer has replaced the temporary file with the finished archive; it now goes
    // over the target.
    bool Commit() { return m_writer.Commit(); }

private:
    bool CopyExisting(FILE* stream) const
    {
        FILE* source = hesko::fileio::OpenRegularFile(m_target, "rb");
        if (!source)
            return false;
        char buffer[65536];
        size_t got;
        bool copied = true;
        while (copied && (got = std::fread(buffer, 1, sizeof buffer, source)) > 0)
            copied = std::fwrite(buffer, 1, got, stream) == got;
        copied = copied && !std::ferror(source);
        std::fclose(source);
        return copied;
    }

    std::string m_target;
    hesko::fileio::WholeFileWriter m_writer;  // discards a file not committed when it goes
};

// The deepest cause of an exporter's failure that says something of its own (an archive whose
// encryption cannot be read, a damaged entry), to follow the command's error line; "" when none.
PZString FailureCause(PZFxExport& exporter)
{
    PZError error;
    if (!exporter.GetError(error))
        return PZString("");
    PZString cause;
    for (const PZError* record = &error; record; record = record->GetCause())
        if (!record->GetMessage().IsBlank())
            cause = record->GetMessage();
    return cause.IsBlank() ? PZString("") : PZString(" ") + cause;
}

// The end of a refused append's message: the cause of a refused write, else "." and the
// archive's own reason (one it cannot be opened by, say).
PZString AppendFailureEnding(PZFxExport& exporter)
{
    const std::string& noted = hesko::fileio::NotedWriteFailure();
    return noted.empty() ? PZString(".") + FailureCause(exporter) : PZString(": ") + noted.c_str();
}

PZString WithPZFxExtension(const PZString& fileName)
{
    PZString name = fileName;
    if (PZGetFileExtension(PZGetFileName(name, true)).IsEmpty())
        PZSetFileExtension(name, PZString(".pzfx"), false);
    return name;
}

// The view changes of an export, undone when the scope ends: the state information of a
// single-frame model and the frame number hidden, the labels added as notes of the frame set.
class ExportViewScope
{
public:
    ExportViewScope(PZYarroDatabaseManager* manager, PZView* view, PZFrameSet* frameSet)
        : m_view(view), m_frameSet(frameSet)
    {
        PZViewSettings& settings = view->GetViewSettings();
        m_stateInfoType = settings.GetStateInfoType();
        m_showFrameNumber = settings.GetShowFrameNumber();
        if (frameSet->GetNumFrames() == 1)
        {
            settings.SetStateInfoType(0);
            m_stateInfoChanged = true;
        }
        settings.SetShowFrameNumber(false);
        // The labels of viewport 1's view go into the file as notes.
        if (PZView* first = GetView(0))
            if (PZAnnotationManager* notes = frameSet->GetAnnotationManager())
            {
                DrawPickLabels(manager, first, PZ_SELECT_ITEM_NODE, false, true, notes);
                DrawPickLabels(manager, first, PZ_SELECT_ITEM_ELEMENT, false, true, notes);
            }
    }
    ~ExportViewScope()
    {
        if (PZAnnotationManager* notes = m_frameSet->GetAnnotationManager())
            notes->DeleteAnnotations(-1, -1);
        PZViewSettings& settings = m_view->GetViewSettings();
        if (m_stateInfoChanged)
            settings.SetStateInfoType(m_stateInfoType);
        settings.SetShowFrameNumber(m_showFrameNumber);
    }
    ExportViewScope(const ExportViewScope&) = delete;
    ExportViewScope& operator=(const ExportViewScope&) = delete;

private:
    PZView* m_view;
    PZFrameSet* m_frameSet;
    int m_stateInfoType = 0;
    bool m_stateInfoChanged = false;
    bool m_showFrameNumber = false;
};

// The title of the shown result named after its state while a one-state export runs, put back
// when the scope ends. A result whose values several states hold (after an animation over them)
// keeps one title without a state for all of them; the export holds one state only, and its
// readers name the values' state by the title ("Nodal SCALARS stress for 1: Time 1 s").
class ExportStateTitleScope
{
public:
    ExportStateTitleScope(PZYarroDatabaseManager* manager, const PZYarroViewAttributes& record, PZView* view,
                          PZFrameSet* frameSet)
    {
        PZDatabase* database = GetFirstDatabase();
        PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
        if (!manager || !metaData || frameSet->GetNumFrames() != 1 || record.resultKey == -1)
            return;
        int caseId = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(record.resultKey, &caseId, &position, &attribute, &component);
        const PZYarroResultCase* resultCase =
            manager->GetResultCase(manager->GetViewCaseModelId(frameSet->GetID()), caseId);
        const int resultId = manager->FindResultId(record.resultKey, view->GetViewID());
        if (!resultCase || resultId < 0)
            return;
        const PZString occurrence = resultCase->GetOccurrenceName();
        const PZString ending = PZString(" for ") + occurrence;
        for (PZDataResultInfoINPArray* list :
             {&metaData->m_apScalarInfo, &metaData->m_apVectorInfo, &metaData->m_apElementResultInfo})
        {
            PZDataResultInfo* info = list->GetByID(resultId);
            if (!info || occurrence.IsBlank() || info->m_sName.IsBlank() || info->m_sName.Find(" for ") >= 0)
                continue;
            m_renamed.push_back({info, info->m_sName});
            info->m_sName = info->m_sName + ending;
        }
    }
    ~ExportStateTitleScope()
    {
        for (const auto& [info, name] : m_renamed)
            info->m_sName = name;
    }
    ExportStateTitleScope(const ExportStateTitleScope&) = delete;
    ExportStateTitleScope& operator=(const ExportStateTitleScope&) = delete;

private:
    std::vector<std::pair<PZDataResultInfo*, PZString>> m_renamed;
};

// The part looks a combined export changes, put back (and re-applied to the frame set) when the
// scope ends.
class CombinedLooksScope
{
public:
    CombinedLooksScope(PZYarroViewAttributes* record, PZView* view, PZFrameSet* frameSet,
                       PZYarroDatabaseManager* manager)
        : m_record(record), m_view(view), m_frameSet(frameSet), m_manager(manager), m_mesh(record->mesh),
          m_contours(record->contours), m_drawStyle(record->drawStyle), m_red(record->red), m_green(record->green),
          m_blue(record->blue)
    {}
    ~CombinedLooksScope()
    {
        m_record->mesh = m_mesh;
        m_record->contours = m_contours;
        m_record->drawStyle = m_drawStyle;
        m_record->red = m_red;
        m_record->green = m_green;
        m_record->blue = m_blue;
        if (m_manager)
        {
            PZYarroDisplayState& state = m_manager->GetDisplayState();
            state.ApplyResultDisplay();
            state.ApplyPartAttributes(m_view);
        }
        m_frameSet->UpdatePartLegend();
        RedrawActiveViewport();
    }
    CombinedLooksScope(const CombinedLooksScope&) = delete;
    CombinedLooksScope& operator=(const CombinedLooksScope&) = delete;

private:
    PZYarroViewAttributes* m_record;
    PZView* m_view;
    PZFrameSet* m_frameSet;
    PZYarroDatabaseManager* m_manager;
    std::vector<uint8_t> m_mesh, m_contours;
    std::vector<int> m_drawStyle;
    std::vector<uint8_t> m_red, m_green, m_blue;
};

PZString Quoted(const PZString& text) { return PZString("\"") + text + "\""; }

}  // namespace

bool PrepareExportSettings(PZFxExportSettings* settings, bool expandedBeams, const PZString& caseName,
                           const PZString& description)
{
    if (!settings)
        return false;
    settings->PolygonModel = false;
    settings->StartAnimation = false;
    settings->ExportAllSets = true;
    settings->ExportElementExpansions = expandedBeams;
    settings->ExportElementProperties = true;
    // The file keeps the true displacements; the shown factor travels as the default scale factor.
    settings->ApplyDisplacementScale = false;
    settings->IncludeSnapshot = true;
    settings->SnapshotWidth = 640;
    settings->SnapshotHeight = 480;
    settings->CreateDigitalSignature = false;
    settings->WriteASCIIData = false;
    settings->ExportApplication = GetProgramLongName() + " " + GetVersionText();
    settings->CaseName = caseName;
    settings->CaseDescription = description;
    settings->LocalElementResults = true;
    settings->LocalElementResultPositions = true;
    return true;
}

int FileCommands::ExportCommandList(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_EXPORTCOMMANDLIST);
    if (!PZYarroCommandTable::WriteCommandList(fileName))
        return ReportCommandFailureCode(kExportErrorCode, PZString("Could not write the command list to file: ") +
                                                              Quoted(fileName) +
                                                              hesko::fileio::WriteFailureEnding(".").c_str());
    LogCommand(JournalFileName(fileName));
    return ReportCommandInfo(PZString("Commands list exported to file: ") + Quoted(fileName) + ".");
}

int FileCommands::ExportPZFx(const PZString& fileName, const PZString& caseName, const PZString& description,
                             bool append, bool startAnimation, bool previewImage, int previewWidth, int previewHeight)
{
    CurrentCommandScope scope(m_session, CMD_EXPORTPZFX);
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet)
        return ReportCommandFailureCode(kExportErrorCode, PZString("There is no model to export in the active view."));
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return ReportInternalError();
    if (fileName.IsBlank())
        return ReportCommandFailureCode(kExportErrorCode, PZString("A filename must be given."));

    const PZString name = WithPZFxExtension(fileName);
    int caseID = -1;
    bool closed = false;
    PZString failureEnding;
    {
        ExportViewScope prepared(Manager(), view, frameSet);
        ExportStateTitleScope titled(Manager(), *record, view, frameSet);
        ExportTarget target(name);  // outlives the exporter, whose archive writes into it
        PZFxExport exporter;
        PrepareExportSettings(&exporter.GetOptions(), record->GetExpanded(-1), caseName, description);
        exporter.GetOptions().StartAnimation = startAnimation;
        exporter.GetOptions().IncludeSnapshot = previewImage;
        exporter.GetOptions().SnapshotWidth = previewWidth;
        exporter.GetOptions().SnapshotHeight = previewHeight;
        const bool appending = append && FileExists(name);
        const PZString written = target.Begin(appending);
        if (appending)
        {
            if (written.IsEmpty() || !exporter.OpenForAppend(written))
                return ReportCommandFailureCode(
                    kExportErrorCode,
                    PZString("Could not open file ") + name + " for PZFx append" + AppendFailureEnding(exporter));
        }
        else if (written.IsEmpty() || !exporter.Create(written))
            return ReportCommandFailureCode(kExportErrorCode, PZString("Could not open file ") + name +
                                                                  " for PZFx export" +
                                                                  hesko::fileio::WriteFailureEnding().c_str());
        caseID = exporter.AddCase(view, nullptr, -1);
        closed = exporter.Close() && caseID >= 0 && target.Commit();
        if (caseID < 0 || !closed)
            failureEnding = AppendFailureEnding(exporter);
    }
    // The file keeps what it held before when the case or the archive could not be written; the
    // cause of a refused write, else the exporter's own reason (an appended archive's entries it
    // cannot read, say).
    if (caseID < 0 || !closed)
        return ReportCommandFailureCode(kExportErrorCode,
                                        PZString("Could not write the PZFx file ") + name + failureEnding);

    PZString line = Quoted(fileName);
    if (startAnimation)
        line += " startanim";
    if (append)
        line += " append";
    if (previewImage)
        line += PZString::FromFormat(" previewimage %d %d", previewWidth, previewHeight);
    if (!caseName.IsEmpty())
        line += PZString(" case \"") + JournalText(caseName) + "\"";
    if (description != "Default description")
        line += PZString(" description \"") + JournalText(description) + "\"";
    LogCommand(line);
    return ReportCommandInfo(PZString("Exported active view to PZFx file: ") + Quoted(name) + ".");
}

int FileCommands::ExportCombined(const PZString& fileName, const PZString& caseName, const PZColorByte& color,
                                 int drawStyle, bool appendAsSubmodel)
{
    if (fileName.IsBlank())
        return ReportCommandFailureCode(kExportErrorCode, PZString("Filename must be specified"));
    const PZString name = WithPZFxExtension(fileName);
    if (appendAsSubmodel && !FileExists(name))
        return ReportCommandFailureCode(kExportErrorCode,
                                        PZString("Combined export - Not possible to append a submodel if the file: ") +
                                            Quoted(fileName) + " does not exist.");
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet)
        return ReportCommandFailureCode(kExportErrorCode,
                                        PZString("Combined export - There is no model to export in the active view."));
    PZYarroViewAttributes* record = ActiveViewAttributes();
    PZYarroDisplayState* state = DisplayState();
    if (!record || !state)
        return ReportInternalError();

    int caseID = -1;
    bool closed = false;
    PZString failureEnding;
    {
        ExportViewScope prepared(Manager(), view, frameSet);
        CombinedLooksScope looks(record, view, frameSet, Manager());
        ExportTarget target(name);  // outlives the exporter, whose archive writes into it
        PZFxExport exporter;
        PrepareExportSettings(&exporter.GetOptions(), record->GetExpanded(-1), caseName, PZString());
        exporter.GetOptions().StartAnimation = false;
        const PZString written = target.Begin(appendAsSubmodel);
        if (appendAsSubmodel)
        {
            if (written.IsEmpty() || !exporter.OpenForAppend(written))
                return ReportCommandFailureCode(
                    kExportErrorCode,
                    PZString("Could not open file ") + name + " for combined export" + AppendFailureEnding(exporter));
        }
        else if (written.IsEmpty() || !exporter.Create(written))
            return ReportCommandFailureCode(kExportErrorCode, PZString("Could not open file ") + name +
                                                                  " for combined export" +
                                                                  hesko::fileio::WriteFailureEnding().c_str());
        const int last = record->GetPartCount() - 1;
        if (!appendAsSubmodel)
            record->SetMesh(true, 0, last);
        record->SetContours(false, 0, last);
        record->SetDrawStyle(drawStyle == 0 ? 0 : 1, 0, last);
        record->SetColor(color.red, color.green, color.blue, 0, last);
        state->ApplyPartAttributes(view);
        caseID = exporter.AddCase(view, nullptr, -1);
        closed = exporter.Close() && caseID >= 0 && target.Commit();
        if (caseID < 0 || !closed)
            failureEnding = AppendFailureEnding(exporter);
    }
    if (caseID < 0 || !closed)
        return ReportCommandFailureCode(kExportErrorCode, PZString("Could not write the combined export file ") + name +
                                                              hesko::fileio::WriteFailureEnding(".").c_str());
    return 0;
}

namespace
{

PZString CombinedLine(const PZString& fileName, const PZColorByte& color, int drawStyle, bool launch)
{
    PZString line = Quoted(fileName);
    line += PZString::FromFormat(" %d %d %d %s", int(color.red), int(color.green), int(color.blue),
                                 drawStyle == 0 ? "surface" : "wireframe");
    if (launch)
        line += " launchviewer";
    return line;
}

}  // namespace

int FileCommands::ExportCombinedGlobal(const PZString& fileName, const PZColorByte& color, int drawStyle,
                                       bool launchViewer)
{
    CurrentCommandScope scope(m_session, CMD_EXPORTCOMBINED_GLOBAL);
    if (ExportCombined(fileName, PZString("Global model"), color, drawStyle, false) != 0)
        return 1;
    if (launchViewer)
        LaunchViewer(WithPZFxExtension(fileName));
    LogCommand(CombinedLine(fileName, color, drawStyle, launchViewer));
    return ReportCommandInfo(PZString("Combined export - Global model export file: ") + Quoted(fileName) + ".");
}

int FileCommands::ExportCombinedSub(const PZString& fileName, const PZColorByte& color, int drawStyle,
                                    bool launchViewer)
{
    CurrentCommandScope scope(m_session, CMD_EXPORTCOMBINED_SUB);
    if (ExportCombined(fileName, PZString("Sub Model"), color, drawStyle, true) != 0)
        return 1;
    if (launchViewer)
        LaunchViewer(WithPZFxExtension(fileName));
    LogCommand(CombinedLine(fileName, color, drawStyle, launchViewer));
    return ReportCommandInfo(PZString("Combined export - Submodel appended to file: ") + Quoted(fileName) + ".");
}

// --- dispatcher branches ---

namespace
{

// A word that is a whole integer above 0.
bool ReadPositive(const PZString& word, int& value)
{
    const char* text = ~word;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number <= 0 || number > 2147483647L)
        return false;
    value = int(number);
    return true;
}

bool ExportPZFxBranch(CommandLineReader& reader, CommandCall& call)
{
    PZYarroParamParser& parser = reader.Parser();
    parser.RequoteParameters();
    PZString file;
    if (!parser.GetFirstParam(file, true))
        return false;
    bool startAnimation = false, append = false, preview = false;
    int width = 640, height = 480;
    PZString caseName, description("Default description");
    PZString word;
    while (parser.GetNextParam(word, false))
    {
        const PZString upper = word.ToUpper().ToTrimmed();
        // The case name and description the export dialog was given, as its journal line has them.
        if (upper == "CASE" || upper == "DESCRIPTION")
        {
            PZString text;  // an empty text is written as "" and reads back as such
            if (!parser.GetNextText(text, true))
                return false;
            (upper == "CASE" ? caseName : description) = FromJournalText(text);
        }
        else if (upper == "STARTANIM")
            startAnimation = true;
        else if (upper == "APPEND")
            append = true;
        else if (upper == "PREVIEWIMAGE")
        {
            PZString x, y;
            if (!parser.GetNextParam(x, false) || !parser.GetNextParam(y, false) ||
                !ReadPositive(x.ToTrimmed(), width) || !ReadPositive(y.ToTrimmed(), height))
                return false;
            preview = true;
        }
        else
            return false;
    }
    call.method = "FileCommands::ExportPZFx";
    call.Arg(file);
    call.Arg(startAnimation);
    call.Arg(append);
    call.Arg(preview);
    call.Arg(width);
    call.Arg(height);
    call.Arg(caseName);
    call.Arg(description);
    // A line without a case name leaves the name to the exporter, which names the case after its
    // ID in the file ("Case 2" for a second case appended), so that the cases of one file stay apart.
    call.run = [=](CommandSession& session) {
        return session.file.ExportPZFx(file, caseName, description, append, startAnimation, preview, width, height);
    };
    return true;
}

bool ExportCombinedBranch(CommandLineReader& reader, CommandCall& call)
{
    // The file name may be written in double quotes (a name with blanks).
    PZYarroParamParser& parser = reader.Parser();
    parser.SetStripQuotes(true);
    PZString file;
    if (!parser.Words().GetNextParam(file, true, PZ_PARAM_TEXT_QUOTED) || file.IsBlank())
        return false;
    PZColorByte color;
    if (!reader.ReadRequiredColor(color))
        return false;
    PZString style;
    if (!reader.ReadWord(style, true))
        return false;
    const int drawStyle = style.ToUpper().ToTrimmed() == "WIREFRAME" ? 1 : 0;
    const bool launch = reader.ReadKeyword() == "LAUNCHVIEWER";
    const bool global = reader.Entry()->id == CMD_EXPORTCOMBINED_GLOBAL;
    call.method = global ? "FileCommands::ExportCombinedGlobal" : "FileCommands::ExportCombinedSub";
    call.Arg(file);
    call.Arg(PZString::FromFormat("%d %d %d", int(color.red), int(color.green), int(color.blue)));
    call.Arg(drawStyle);
    call.Arg(launch);
    call.run = [=](CommandSession& session) {
        return global ? session.file.ExportCombinedGlobal(file, color, drawStyle, launch)
                      : session.file.ExportCombinedSub(file, color, drawStyle, launch);
    };
    return true;
}

}  // namespace

void RegisterExportCommandBranches()
{
    InstallCommandBranch(CMD_EXPORTCOMMANDLIST,
                         MemberBranch<"FileCommands::ExportCommandList", &FileCommands::ExportCommandList,
                                      param::RequotedFileName<true>>);
    InstallCommandBranch(CMD_EXPORTPZFX, ExportPZFxBranch);
    InstallCommandBranch(CMD_EXPORTCOMBINED_GLOBAL, ExportCombinedBranch);
    InstallCommandBranch(CMD_EXPORTCOMBINED_SUB, ExportCombinedBranch);
}
