// The contour, vector, shell-surface and complex-evaluation commands: each writes the active
// viewport's record, lets the display state push the change into the view (reloading the shown
// result where the values change), then journals and reports. Also their dispatcher branches.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ResultCommands.h"

#include "postprocessor/access/PZYarroModel.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

// " step <s>" or " levels <n>" for the journal, "step size: %g" or "levels: %d" for the message.
PZString StepJournal(const float* step, const int* levels)
{
    return step ? PZString(" step ") + JournalFloat(*step) : PZString::FromFormat(" levels %d", *levels);
}

PZString StepMessage(const float* step, const int* levels)
{
    return step ? PZString::FromFormat("step size: %g", double(*step)) : PZString::FromFormat("levels: %d", *levels);
}

}  // namespace

// --- contours ---

int ResultCommands::ContourDatum(float datum, const float* step, const int* levels)
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_DATUM);
    if (!step && !levels)
        return 1;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroContourSettings& contour = record->contour;
    contour.mode = 3;
    contour.start = datum;
    contour.startUseCount = step == nullptr;
    if (step)
        contour.startStep = *step;
    else
        contour.startCount = *levels;
    manager->GetDisplayState().ApplyResultDisplay();
    RedrawActiveViewport();
    LogCommand(JournalFloat(datum) + StepJournal(step, levels));
    return ReportCommandInfo(PZString::FromFormat("Contour mode set to DATUM (datum: %g ", double(datum)) +
                             StepMessage(step, levels) + ").");
}

int ResultCommands::ContourLevels(int levels)
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_LEVELS);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->contour.mode = 1;
    record->contour.autoCount = levels;
    manager->GetDisplayState().ApplyResultDisplay();
    RedrawActiveViewport();
    LogCommand(levels);
    return ReportCommandInfo("Contour mode set to LEVELS (levels: %d)", levels);
}

int ResultCommands::ContourValues(const PZFloatArray& values)
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_VALUES);
    if (values.GetCount() < 2)
        return ReportCommandFailure(PZString("Please specify at least 2 values for values mode"));
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->contour.mode = 2;
    record->contour.levels.assign(values.GetData(), values.GetData() + values.GetCount());
    manager->GetDisplayState().ApplyResultDisplay();
    RedrawActiveViewport();
    // One value a continuation line.
    PZString text;
    for (int i = 0; i < values.GetCount(); ++i)
        text += PZString(" \\\n\t") + JournalFloat(values[i]);
    LogCommand(text);
    return ReportCommandInfo("Contour mode set to VALUES (%d values)", values.GetCount());
}

int ResultCommands::ContourMinMax(float minimum, float maximum, const float* step, const int* levels)
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_MINMAX);
    if (!step && !levels)
        return 1;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroContourSettings& contour = record->contour;
    contour.mode = 0;
    contour.userRange = PZFloatRange(minimum, maximum);
    contour.rangeUseCount = step == nullptr;
    if (step)
        contour.rangeStep = *step;
    else
        contour.rangeCount = *levels;
    manager->GetDisplayState().ApplyResultDisplay();
    RedrawActiveViewport();
    LogCommand(JournalFloat(minimum) + " " + JournalFloat(maximum) + StepJournal(step, levels));
    return ReportCommandInfo(
        PZString::FromFormat("Contour mode set to MINMAX (min: %g max: %g ", double(minimum), double(maximum)) +
        StepMessage(step, levels) + ").");
}

int ResultCommands::ContourType(const bool* filled)
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_TYPE);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    const bool value = filled ? *filled : !record->contour.filled;
    record->contour.filled = value;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    const char* word = value ? "filled" : "lines";
    if (filled)
        LogCommand(word);
    else
        LogCommand();
    return ReportCommandInfo(PZString("Contour type set to ") + word + ".");
}

int ResultCommands::ContourDefault()
{
    CurrentCommandScope scope(m_session, CMD_CONTOUR_DEFAULT);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->contour.SetDefaults();
    manager->GetDisplayState().ApplyResultDisplay();
    RedrawActiveViewport();
    LogCommand();
    return ReportCommandInfo(PZString("Contour settings set to default."));
}

// --- vectors ---

int ResultCommands::VectorScale(float factor, bool automatic)
{
    CurrentCommandScope scope(m_session, CMD_VECTOR_SCALE);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->vectorScaling.automaticScale = automatic;
    if (automatic)
        record->vectorScaling.maxVectorRatio = factor;
    else
        record->vectorScaling.scale = factor;
    manager->GetDisplayState().ApplyScaling(true);
    RedrawActiveViewport();
    LogCommand(JournalFloat(factor) + (automatic ? " auto" : ""));
    return automatic ? ReportCommandInfo("Set vector autoscale factor to %g of max model extent", double(factor))
                     : ReportCommandInfo("Set vector scaling factor to %g", double(factor));
}

int ResultCommands::VectorColor(const PZColorByte& color)
{
    CurrentCommandScope scope(m_session, CMD_VECTOR_COLOR);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->vectorScaling.color = color;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    const PZString text = PZString::FromFormat("%d %d %d", int(color.red), int(color.green), int(color.blue));
    LogCommand(text);
    return ReportCommandInfo(PZString("Vector color set to (") + text + ").");
}

int ResultCommands::VectorArrows(const bool* on)
{
    CurrentCommandScope scope(m_session, CMD_VECTOR_ARROWS);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    bool& field = record->vectorScaling.arrowHeads;
    field = on ? *on : !field;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    if (on)
        LogCommand(OnOff(field));
    else
        LogCommand();
    return ReportCommandInfo(PZString("Display of arrow heads turned ") + OnOff(field) + ".");
}

int ResultCommands::VectorArrowSize(float size)
{
    CurrentCommandScope scope(m_session, CMD_VECTOR_ARROWSIZE);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    const float stored = size < 0.0f ? 0.0f : size;
    record->vectorScaling.arrowSize = stored;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(stored);
    return ReportCommandInfo("Size of arrow heads set to %g", double(stored));
}

int ResultCommands::VectorScalePStress(const bool* on)
{
    CurrentCommandScope scope(m_session, CMD_VECTOR_SCALEPSTRESS);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    bool& field = record->evaluation.scalePrincipalVectors;
    field = on ? *on : !field;
    const bool value = field;
    // Principal vectors are loaded with their scaling, so a shown one is selected again
    // (nested: its messages show, its journal line is not written).
    if (record->resultKey != -1)
    {
        int caseNumber = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
        if (attribute == kYarroPStress || attribute == kYarroPMStress)
            ResultSelect(PZString(GetResultNameText(position)), manager->GetAttributeName(attribute),
                         manager->GetComponentName(attribute, component));
    }
    manager->GetDisplayState().ApplyScaling(true);
    RedrawActiveViewport();
    if (on)
        LogCommand(OnOff(value));
    else
        LogCommand();
    return ReportCommandInfo(PZString("Scaling of P-stress vectors according to value turned ") + OnOff(value) + ".");
}

// --- shell surface and layer ---

namespace
{

// The layers of the shells of the model: 1 for plain shells; for layered ones the most plies its
// element values have shown so far (0 while none are read: the count is not known before); 0
// without shells or model.
int KnownShellLayers(const PZYarroDatabaseManager& manager, int model)
{
    if (!manager.GetModel(model) || !manager.HasShellElements(model))
        return 0;
    if (!manager.HasLayeredShellElements(model))
        return 1;
    PZIntArray models;
    if (!manager.GetFirstLevelModels(model, &models))
        return 0;
    models.AddGrow(model);
    int layers = 0;
    for (int i = 0; i < models.GetCount(); ++i)
        if (const PZYarroModel* first = manager.GetModel(models[i]))
            layers = std::max(layers, first->GetLayerCount());
    return layers;
}

}  // namespace

int ResultCommands::Shell(const int* surface, const int* layer)
{
    CurrentCommandScope scope(m_session, CMD_SHELL);
    StatusTextScope status("Selecting shell surface/layer...");
    WaitCursorScope wait;
    if (!surface && !layer)
        return ReportCommandFailure(PZString("Invalid parameter(s)."));
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    PZYarroEvaluationSettings& settings = record->evaluation;
    PZString surfaceText, layerText;
    if (layer && *layer > 0)
    {
        // A layer beyond the shown model's shells would list nothing and draw no fringe, though
        // the setting is reported made: refused before anything is set.
        PZView* view = GetActiveView();
        PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
        const int model = frameSet ? manager->GetViewCaseModelId(frameSet->GetID()) : -1;
        const int layers = KnownShellLayers(*manager, model);
        if (layers > 0 && *layer > layers)
            return ReportCommandFailure(
                "Invalid shell layer given: %d; the shells of the model shown have %d %s "
                "(layer 1 to %d).",
                *layer, layers, layers == 1 ? "layer" : "layers", layers);
    }
    if (surface)
    {
        if (*surface != 0 && *surface != 1)
            return ReportCommandFailure(PZString("Invalid shell surface given."));
        settings.shellSurface = *surface;
        surfaceText = *surface == 0 ? "upper" : "lower";
    }
    if (layer)
    {
        if (*layer <= 0)
            return ReportCommandFailure(PZString("Invalid shell layer given."));
        settings.shellLayer = *layer - 1;
        layerText = PZString::FromFormat("%d", *layer);
    }
    LogCommand(((surface ? surfaceText + " " : PZString("")) + layerText).ToTrimmed());
    if (!manager->LoadViewResult(-1, record->resultKey, settings))
        return ReportCommandFailure(PZString("Shell surface and layer set, but display not updated."));
    manager->SelectResult(manager->GetDisplayState().GetActiveResultCase(), record->resultKey, true);
    RedrawActiveViewport();
    if (surface)
        ReportCommandInfo(PZString("Shell surface set to: ") + surfaceText);
    if (layer)
        ReportCommandInfo(PZString("Shell layer set to: ") + layerText);
    return 0;
}

// --- complex evaluation ---

namespace
{

const char* const kEvaluationWords[] = {"PHASE", "MAGNITUDE", "REAL", "IMAGINARY", "PHASESHIFT", "MAX", "PHASEOFMAX"};

}  // namespace

int ResultCommands::Evaluation(int kind, const float* angleDegrees)
{
    CurrentCommandScope scope(m_session, CMD_EVALUATION);
    StatusTextScope status("Setting complex evaluation method...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!ActiveRecord(manager, record) || !frameSet || kind < 0 || kind > 6)
        return ReportInternalError();
    if (record->resultKey == -1)
        return ReportCommandFailure(PZString("No result selected."));
    int caseId = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseId, &position, &attribute, &component);
    const PZYarroResultCase* resultCase =
        manager->GetResultCase(manager->GetViewCaseModelId(frameSet->GetID()), caseId);
    if (!resultCase)
        return ReportInternalError();
    if (!resultCase->IsComplex())
        return ReportCommandFailure(PZString("The result case is non-complex."));
    PZYarroEvaluationSettings& settings = record->evaluation;
    settings.SetEvaluation(kind, PZYarroEvaluationSettings::GetKindClass(attribute, component), angleDegrees);
    const int current = manager->GetDisplayState().GetActiveResultCase();
    if (manager->LoadViewResult(current, record->resultKey, settings))
    {
        manager->SelectResult(current, record->resultKey, true);
        RedrawActiveViewport();
    }
    PZString text(kEvaluationWords[kind]);
    if (kind == 0 && angleDegrees)
        text += PZString(" ") + JournalFloat(*angleDegrees);
    LogCommand(text);
    return ReportCommandInfo(PZString("Evaluation method set to ") + text + ".");
}

// --- dispatcher branches ---

namespace
{

// "STEP <real>" or "LEVELS <int>" after the datum or range; false fails the line.
bool ReadStepOrLevels(CommandLineReader& reader, bool& hasStep, float& step, int& levels)
{
    const PZString word = reader.ReadKeyword();
    if (word == "STEP")
    {
        hasStep = true;
        // A step of 0 or less divides the range into no bands: the legend would stand empty
        // while the setting is reported made, as with fewer than one level.
        return reader.ReadRequiredFloatAbove(step, 0.0f);
    }
    hasStep = false;
    if (word != "LEVELS")
        return reader.RefuseWord("step <size> or levels <number>");
    // Fewer than one level draws no fringe while the setting is reported made.
    return reader.ReadRequiredInt(levels, 1, INT_MAX);
}

bool ContourRangeBranch(CommandLineReader& reader, CommandCall& call)
{
    const bool datum = reader.Entry()->id == CMD_CONTOUR_DATUM;
    float first = 0, second = 0, step = 0;
    int levels = 0;
    bool hasStep = false;
    if (!reader.ReadRequiredFloat(first) || (!datum && !reader.ReadRequiredFloat(second)))
        return false;
    // A range whose minimum lies above its maximum holds no value: the legend would be empty.
    if (!datum && first > second)
        return reader.Refuse(
            PZString::FromFormat("parameters 1 to 2 \"%g %g\": expected the minimum first, then a "
                                 "maximum not below it",
                                 double(first), double(second)));
    if (!ReadStepOrLevels(reader, hasStep, step, levels))
        return false;
    call.method = datum ? "ResultCommands::ContourDatum" : "ResultCommands::ContourMinMax";
    call.Arg(first);
    if (!datum)
        call.Arg(second);
    if (hasStep)
    {
        call.Arg("step");
        call.Arg(step);
    }
    else
    {
        call.Arg("levels");
        call.Arg(levels);
    }
    call.run = [=](CommandSession& session) {
        const float* s = hasStep ? &step : nullptr;
        const int* l = hasStep ? nullptr : &levels;
        return datum ? session.result.ContourDatum(first, s, l) : session.result.ContourMinMax(first, second, s, l);
    };
    return true;
}

bool ContourValuesBranch(CommandLineReader& reader, CommandCall& call)
{
    // The second word of the command stays in the text; it is read and dropped.
    PZString word;
    reader.ReadWord(word, false);
    std::vector<float> values;
    float value = 0;
    while (reader.ReadOptionalFloat(value))
        values.push_back(value);
    if (reader.OptionalRefused())
        return false;
    call.method = "ResultCommands::ContourValues";
    for (float v : values)
        call.Arg(v);
    call.run = [values](CommandSession& session) {
        PZFloatArray array;
        for (float v : values)
            array.AddGrow(v);
        return session.result.ContourValues(array);
    };
    return true;
}

// The vectors' scale: a word that is no number gives 0 (no vectors); a negative factor would
// turn every vector round, so it is refused.
struct VectorFactor : param::RealWord<param::MissingWord::kNoted>
{
    static bool Read(CommandLineReader& reader, float& factor)
    {
        return RealWord::Read(reader, factor) && (factor >= 0.0f || reader.RefuseWord("a scale factor of 0 or more"));
    }
};

// A whole word of digits with an optional sign, within the int range.
bool ParseWholeInt(const PZString& word, int& value)
{
    if (word.IsEmpty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(~word, &end, 10);
    if (*end != '\0' || end == ~word || errno == ERANGE || number > INT_MAX || number < INT_MIN)
        return false;
    value = int(number);
    return true;
}

bool ShellBranch(CommandLineReader& reader, CommandCall& call)
{
    int surface = -1, layer = 0;
    bool unknown = false;
    for (int i = 0; i < 2; ++i)
    {
        const PZString word = reader.ReadKeyword();
        if (word.IsEmpty())
            break;
        int number = 0;
        if (word == "UPPER")
            surface = 0;
        else if (word == "LOWER")
            surface = 1;
        else if (ParseWholeInt(word, number))
            layer = number;
        else
            unknown = true;
    }
    if (unknown)
        surface = -1, layer = 0;
    call.method = "ResultCommands::Shell";
    call.Arg(surface);
    call.Arg(layer);
    call.run = [surface, layer](CommandSession& session) {
        return session.result.Shell(surface >= 0 ? &surface : nullptr, layer > 0 ? &layer : nullptr);
    };
    return true;
}

bool EvaluationBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString word = reader.ReadKeyword();
    int kind = -1;
    for (int k = 0; k < 7; ++k)
        if (word == kEvaluationWords[k])
            kind = k;
    if (kind < 0)
        return reader.RefuseWord("real, imaginary, magnitude, phaseshift, max, phaseofmax or phase [<angle>]");
    bool hasAngle = false;
    float angle = 0;
    PZString second;
    if (kind == 0 && reader.ReadWord(second, false) && !second.IsBlank())
    {
        hasAngle = true;
        if (!reader.LastWordAsFloat(second, angle))
            return false;
    }
    call.method = "ResultCommands::Evaluation";
    call.Arg(kind);
    if (hasAngle)
        call.Arg(angle);
    call.run = [kind, hasAngle, angle](CommandSession& session) {
        return session.result.Evaluation(kind, hasAngle ? &angle : nullptr);
    };
    return true;
}

}  // namespace

void RegisterResultDisplayCommandBranches()
{
    InstallCommandBranch(CMD_CONTOUR_DATUM, ContourRangeBranch);
    InstallCommandBranch(CMD_CONTOUR_MINMAX, ContourRangeBranch);
    using R = ResultCommands;
    using namespace param;
    // Fewer than one level draws no fringe while the setting is reported made.
    InstallCommandBranch(CMD_CONTOUR_LEVELS,
                         MemberBranch<"ResultCommands::ContourLevels", &R::ContourLevels, RequiredInt<1, INT_MAX>>);
    InstallCommandBranch(CMD_CONTOUR_VALUES, ContourValuesBranch);
    // "lines" draws lines; any other word, filled fringes.
    InstallCommandBranch(CMD_CONTOUR_TYPE,
                         MemberBranch<"ResultCommands::ContourType", &R::ContourType, FlagPointer<"LINES">>);
    InstallCommandBranch(CMD_VECTOR_ARROWS,
                         MemberBranch<"ResultCommands::VectorArrows", &R::VectorArrows, FlagPointer<>>);
    InstallCommandBranch(CMD_VECTOR_SCALEPSTRESS,
                         MemberBranch<"ResultCommands::VectorScalePStress", &R::VectorScalePStress, FlagPointer<>>);
    InstallCommandBranch(CMD_CONTOUR_DEFAULT, MemberBranch<"ResultCommands::ContourDefault", &R::ContourDefault>);
    InstallCommandBranch(CMD_VECTOR_SCALE,
                         MemberBranch<"ResultCommands::VectorScale", &R::VectorScale, VectorFactor, AutoWord>);
    // A colour that cannot be read fails the line rather than passing an unread value on.
    InstallCommandBranch(CMD_VECTOR_COLOR, MemberBranch<"ResultCommands::VectorColor", &R::VectorColor, RequiredColor>);
    InstallCommandBranch(
        CMD_VECTOR_ARROWSIZE,
        MemberBranch<"ResultCommands::VectorArrowSize", &R::VectorArrowSize, RealWord<MissingWord::kNoted>>);
    InstallCommandBranch(CMD_SHELL, ShellBranch);
    InstallCommandBranch(CMD_EVALUATION, EvaluationBranch);
}
