#include "postprocessor/commands/ModelCommands.h"

#include "platform/fileio/WriteFailure.h"

#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/commands/PZDatabaseSelection.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOMatrix.h"

#include <array>

namespace {

// The deformation flags and scale into the parts of the active view's frame set.
void ReapplyResults(PZYarroDatabaseManager* manager)
{
    PZYarroDisplayState& state = manager->GetDisplayState();
    state.ApplyPartAttributes(nullptr);
    state.ApplyScaling(true);
}

}  // namespace

int ModelCommands::ModelSelect(const PZString& name)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_SELECT);
    StatusTextScope status("Selecting model...");
    WaitCursorScope wait;
    PZStopWatch watch;
    watch.Start();
    PZString match = name;
    if (!match.IsBlank())
    {
        match.Trim();
        match.MakeUpper();
    }
    if (!PZDatabaseSelection::SelectModelByName(Manager(), match))
    {
        const PZString why = PZDatabaseSelection::WhyNoModel(Manager(), name);
        return ReportCommandFailure(PZString("Error selecting model ") + name +
                                    (why.IsEmpty() ? PZString("") : PZString(": ") + why));
    }
    EyeResetToDefault(false);
    ReportCommandInfo("Time used selecting model: %f sec.", watch.GetSeconds());
    LogCommand(name);
    return ReportCommandInfo(PZString("Model \"") + name + "\" selected.");
}

int ModelCommands::SetDeformed(int id, bool deformed, int first, int last)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || !GetView(0))
        return ReportInternalError();
    // A shown model whose case holds no displacements is drawn undeformed although its parts are
    // flagged deformed. The flags are still set and journalled (a later case with displacements
    // shows them, and a command file runs on), and the user is told why nothing moved.
    const bool nothingToDeform =
        deformed && manager->GetDisplayState().GetActiveModelId() >= 0 && !CanDeform(*record, manager);
    record->SetDeformed(deformed, first - 1, last - 1);
    ReapplyResults(manager);
    RedrawActiveViewport();
    if (first == 0 && last == 0)
        LogCommand();
    else
        LogCommand(first, last);
    ReportCommandInfo(PZString(deformed ? "Deformed model" : "Undeformed model"));
    if (nothingToDeform)
        ReportCommandInfo(PZString("The shown result case holds no displacements: the model stays undeformed"));
    return 0;
}

int ModelCommands::ModelDeformed(bool deformed, int first, int last)
{
    return SetDeformed(deformed ? CMD_MODEL_DEFORMED : CMD_MODEL_UNDEFORMED, deformed, first, last);
}

int ModelCommands::ModelUndeformed(int first, int last) { return SetDeformed(CMD_MODEL_UNDEFORMED, false, first, last); }

int ModelCommands::ModelScaleDeformations(float factor, bool automatic)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_SCALEDEFORMATIONS);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || !GetView(0))
        return ReportInternalError();
    record->automaticDeformationScale = automatic;
    if (automatic)
        record->automaticScaleFraction = factor;
    else
        record->deformationScale = factor;
    ReapplyResults(manager);
    RedrawActiveViewport();
    LogCommand(JournalFloat(factor) + (automatic ? " auto" : ""));
    const double shown = factor;
    return automatic ? ReportCommandInfo("Autoscaled deformations to %g of max model extent", shown)
                     : ReportCommandInfo("Deformation scaling factor set to %g", shown);
}

int ModelCommands::ModelAddUndeformedWireframe(bool on)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_ADDUNDEFORMEDWIREFRAME);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record) || !GetView(0))
        return ReportInternalError();
    record->undeformedWireframe = on;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(on ? "on" : "off");
    return ReportCommandInfo(PZString("Display of undeformed wireframe switched ") + (on ? "on" : "off"));
}

int ModelCommands::ModelList(const PZString& kind)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_LIST);
    StatusTextScope status("Listing model data...");
    WaitCursorScope wait;
    if (!OpenModelListing(kind))
        return 1;
    LogCommand(kind);
    return ReportCommandInfo(PZString("Model data listed"));
}

int ModelCommands::ModelSave(const PZString& kind, const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_SAVE);
    StatusTextScope status("Saving model data...");
    WaitCursorScope wait;
    if (!ExportModelData(Manager(), kind, fileName))
        return ReportCommandFailure(PZString("Error saving model data") + hesko::fileio::WriteFailureEnding().c_str());
    LogCommand(kind + " " + JournalFileName(fileName));
    return ReportCommandInfo(PZString("Model data saved"));
}

int ModelCommands::ModelExtraModelTransformation(const float values[16])
{
    CurrentCommandScope scope(m_session, CMD_MODEL_EXTRAMODELTRANSFORMATION);
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZMatrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = values[i];
    manager->SetExtraModelTransformation(matrix);
    // Four rows on continuation lines, which the journal joins again when it is run.
    PZString text(" \\");
    for (int row = 0; row < 4; ++row)
    {
        text += "\n\t";
        for (int column = 0; column < 4; ++column)
        {
            if (column > 0)
                text += " ";
            text += JournalFloat(values[4 * row + column]);
        }
        if (row < 3)
            text += " \\";
    }
    LogCommand(text);
    return ReportCommandInfo(PZString("Extra model transformation updated"));
}

int ModelCommands::ModelUnitConversion(bool on, const PZString& fileLength, const PZString& displayLength,
                                       const PZString& fileForce, const PZString& displayForce)
{
    CurrentCommandScope scope(m_session, CMD_MODEL_UNITCONVERSION);
    UnitConversion* units = GetUnitSettings();
    if (!units)
        return ReportInternalError();
    units->SetEnabled(on);
    if (!on)
    {
        LogCommand("off");
        ReportCommandInfo(PZString("Unit conversion turned off"));
    }
    else
    {
        // A pair whose units are unknown or of different kinds stays as it was.
        units->SetLengthUnits(FindUnitBySymbol(fileLength), FindUnitBySymbol(displayLength));
        units->SetForceUnits(FindUnitBySymbol(fileForce), FindUnitBySymbol(displayForce));
        LogCommand(PZString("on ") + fileLength + " " + displayLength + " " + fileForce + " " + displayForce);
        ReportCommandInfo(PZString("Unit conversion activated"));
    }
    // The readers convert while a database is opened: the open one keeps the units it was read
    // in, so it is closed rather than shown with new units beside old ones.
    const PZYarroDatabaseManager* manager = Manager();
    if (manager && (manager->OwnsLibraryData() || !manager->GetDatabaseName().IsEmpty()))
    {
        if (!RenewDatabaseManagerAndRefresh())
            return ReportInternalError();
        ReportCommandInfo(PZString("Current database closed. Units will be converted when opening a new database."));
    }
    return 0;
}

// --- dispatcher branches ---

namespace {

bool SelectBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString name = reader.Text();
    if (name.IsBlank())
        return false;
    name.Trim();
    name.MakeUpper();
    const int length = name.GetLength();
    if (length > 0 && (~name)[0] == '"')
        name = name.Mid(1);
    if (name.GetLength() > 0 && (~name)[name.GetLength() - 1] == '"')
        name = name.Left(name.GetLength() - 1);
    call.method = "ModelCommands::ModelSelect";
    call.Arg(name);
    call.run = [name](CommandSession& session) { return session.model.ModelSelect(name); };
    return true;
}

bool TransformationBranch(CommandLineReader& reader, CommandCall& call)
{
    std::array<float, 16> values{};
    for (float& value : values)
        if (!reader.ReadRequiredFloat(value))
            return false;
    call.method = "ModelCommands::ModelExtraModelTransformation";
    for (float value : values)
        call.Arg(value);
    call.run = [values](CommandSession& session) { return session.model.ModelExtraModelTransformation(values.data()); };
    return true;
}

bool UnitConversionBranch(CommandLineReader& reader, CommandCall& call)
{
    const bool on = reader.ReadKeyword() == "ON";
    PZString names[4];
    for (PZString& name : names)
        reader.ReadWord(name, false);
    call.method = "ModelCommands::ModelUnitConversion";
    call.Arg(on);
    for (const PZString& name : names)
        call.Arg(name);
    call.run = [on, names](CommandSession& session) {
        return session.model.ModelUnitConversion(on, names[0], names[1], names[2], names[3]);
    };
    return true;
}

}  // namespace

void RegisterModelCommandBranches()
{
    InstallCommandBranch(CMD_MODEL_SELECT, SelectBranch);
    using M = ModelCommands;
    using namespace param;
    using Part = OptionalInt<0>;  // a part number; missing or no number is 0, an open end
    InstallCommandBranch(CMD_MODEL_DEFORMED,
                         MemberBranch<"ModelCommands::ModelDeformed", &M::ModelDeformed, Fixed<true>, Part, Part>);
    InstallCommandBranch(CMD_MODEL_UNDEFORMED,
                         MemberBranch<"ModelCommands::ModelUndeformed", &M::ModelUndeformed, Part, Part>);
    InstallCommandBranch(CMD_MODEL_SCALEDEFORMATIONS,
                         MemberBranch<"ModelCommands::ModelScaleDeformations", &M::ModelScaleDeformations,
                                      RealWord<MissingWord::kRefused>, AutoWord>);
    InstallCommandBranch(CMD_MODEL_ADDUNDEFORMEDWIREFRAME,
                         MemberBranch<"ModelCommands::ModelAddUndeformedWireframe", &M::ModelAddUndeformedWireframe,
                                      KeywordIsNot<"OFF">>);
    InstallCommandBranch(CMD_MODEL_LIST, MemberBranch<"ModelCommands::ModelList", &M::ModelList, OptionalWord>);
    InstallCommandBranch(CMD_MODEL_SAVE,
                         MemberBranch<"ModelCommands::ModelSave", &M::ModelSave, OptionalWord, OptionalFileName>);
    InstallCommandBranch(CMD_MODEL_EXTRAMODELTRANSFORMATION, TransformationBranch);
    InstallCommandBranch(CMD_MODEL_UNITCONVERSION, UnitConversionBranch);
}
