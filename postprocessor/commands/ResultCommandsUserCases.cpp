// The user-case commands: scaled cases, combinations (sums, SRSS, of all results, an added
// attribute), scans, user vectors, the overall velocity of wave responses and the deletion of a
// user case. The outer methods turn names into IDs and keys; the creating methods check the
// request, hand it to the database manager, journal a line that reproduces it (continuation
// lines, one source a line), refresh the result-case lists and report. Also their branches.
#include "postprocessor/access/HYPZFAccess.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ResultCommands.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/core/PZOArray.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr int kNodes = 3;
constexpr int kUserVectorAll = 85;

PZString Quoted(const PZString& text) { return PZString("\"") + text + "\""; }

PZString WithName(const char* before, const PZString& name, const char* after)
{
    return PZString(before) + name + after;
}

// The model the active view shows, in the manager given; false without the manager or the view's case.
// (The manager owns its display state and that one its lists.)
bool UserCaseContext(PZYarroDatabaseManager* manager, int& modelId)
{
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!manager || !frameSet)
        return false;
    modelId = manager->GetViewCaseModelId(frameSet->GetID());
    return true;
}

// The result-case lists after a case was created or deleted.
void RefreshCaseLists(PZYarroDatabaseManager* manager, bool currentRecords)
{
    PZYarroDisplayState& state = manager->GetDisplayState();
    state.FillResultCaseList();
    if (currentRecords)
        state.RefreshCurrentCaseRecords();
    RefreshDatabaseWindowAndViews();
}

// The journal's source line: run, result case and occurrence as the list names them.
PZString SourceText(const PZYarroDatabaseManager* manager, int caseId)
{
    PZString caseName, runName, occurrenceName;
    GetResultCaseNames(manager, caseId, &caseName, &runName, &occurrenceName);
    return PZString(" \\\n\t") + Quoted(runName) + " " + Quoted(caseName) + " " + Quoted(occurrenceName) + " ";
}

const char* KindOption(int kind)
{
    switch (kind)
    {
        case 5: return "max ";
        case 7: return "abs max ";
        case 8: return "min ";
        case 9: return "abs min ";
        default: return "";
    }
}

}  // namespace

// --- outer methods ---

namespace
{

// Run, result case and occurrence lists and factors of one length, not 0.
bool SameNonZeroCount(const PZStringArray& a, const PZStringArray& b, const PZStringArray& c, const PZFloatArray& d)
{
    return a.GetCount() != 0 && a.GetCount() == b.GetCount() && a.GetCount() == c.GetCount() &&
           a.GetCount() == d.GetCount();
}

}  // namespace

int ResultCommands::Scale(const PZString& resultCase, const PZString& run, const PZString& occurrence,
                          const PZString& name, float factor)
{
    int caseId = -1;
    {
        CurrentCommandScope scope(m_session, CMD_SCALE);
        caseId = FindResultCaseId(Manager(), resultCase, run, occurrence);
        if (caseId == -1)
            return ReportCommandFailure(WithName("Unknown result case specified in \"", name, "\""));
    }
    return CreateScaledCase(caseId, name, factor);
}

int ResultCommands::Combine(const PZStringArray& resultCases, const PZStringArray& runs,
                            const PZStringArray& occurrences, const PZString& position, const PZString& attribute,
                            const PZString& component, const PZFloatArray& factors, const PZString& name, int kind,
                            float angle, int combinationType)
{
    PZIntArray ids;
    int key = -1;
    {
        CurrentCommandScope scope(m_session, combinationType == 2 ? CMD_COMBINE_SQRT : CMD_COMBINE);
        if (!SameNonZeroCount(runs, resultCases, occurrences, factors))
            return ReportCommandFailure(PZString("Parameter error."));
        for (int i = 0; i < runs.GetCount(); ++i)
        {
            const int id = FindResultCaseId(Manager(), resultCases[i], runs[i], occurrences[i]);
            if (id == -1)
                return ReportCommandFailure(WithName("Unknown result case specified in \"", name, "\""));
            ids.AddGrow(id);
        }
        PZString componentName = component;
        const int attributeIndex = FindAttributeIndex(Manager(), attribute);
        PZYarroDatabaseManager* manager = Manager();
        if (componentName.IsBlank() && attributeIndex >= 0 && manager)
            componentName = manager->GetComponentName(attributeIndex, GetFirstComponentOfAttribute(attributeIndex));
        key = FindResultKey(Manager(), position, attribute, componentName);
        if (key == -1)
            return ReportCommandFailure(WithName("Unknown result specified in \"", name, "\""));
    }
    return CreateUserCombination(ids, key, factors, name, kind, angle, combinationType);
}

int ResultCommands::CombineAll(const PZStringArray& resultCases, const PZStringArray& runs,
                               const PZStringArray& occurrences, const PZFloatArray& factors, const PZString& name,
                               int kind, float angle)
{
    PZIntArray ids;
    {
        CurrentCommandScope scope(m_session, CMD_COMBINE_ALL);
        if (!SameNonZeroCount(runs, resultCases, occurrences, factors))
            return ReportCommandFailure(PZString("Parameter error."));
        for (int i = 0; i < runs.GetCount(); ++i)
        {
            const int id = FindResultCaseId(Manager(), resultCases[i], runs[i], occurrences[i]);
            if (id == -1)
                return ReportCommandFailure(WithName("Unknown result case specified in \"", name, "\""));
            ids.AddGrow(id);
        }
    }
    return CreateUserCombinationAll(ids, factors, name, kind, angle);
}

int ResultCommands::Scan(const PZStringArray& resultCases, const PZStringArray& runs, const PZStringArray& occurrences,
                         const PZString& position, const PZString& attribute, const PZString& component,
                         const PZFloatArray& factors, const PZIntArray& criteria, const PZFloatArray& phases,
                         const PZString& name, int kind)
{
    PZIntArray ids;
    int key = -1;
    {
        CurrentCommandScope scope(m_session, CMD_SCAN);
        if (!SameNonZeroCount(runs, resultCases, occurrences, factors))
            return ReportCommandFailure(PZString("Parameter error."));
        for (int i = 0; i < runs.GetCount(); ++i)
        {
            const int id = FindResultCaseId(Manager(), resultCases[i], runs[i], occurrences[i]);
            if (id == -1)
                return ReportCommandFailure(WithName("Unknown result case specified in \"", name, "\""));
            ids.AddGrow(id);
        }
        key = FindResultKey(Manager(), position, attribute, component);
        if (key == -1)
            return ReportCommandFailure(WithName("Unknown result specified in \"", name, "\""));
    }
    return CreateScan(ids, key, factors, criteria, phases, name, kind);
}

// --- creating methods ---

int ResultCommands::CreateScaledCase(int caseId, const PZString& name, float factor)
{
    CurrentCommandScope scope(m_session, CMD_SCALE);
    StatusTextScope status("Creating scaled result case...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    PZString why;
    if (!manager->CreateScaledCase(modelId, name, caseId, factor, &why))
        return ReportCommandFailure(WithName("Error creating scaled result case \"", name, "\"") +
                                    (why.IsEmpty() ? PZString("") : PZString(": ") + why));
    PZString caseName, runName, occurrenceName;
    if (!GetResultCaseNames(Manager(), caseId, &caseName, &runName, &occurrenceName))
    {
        RefreshCaseLists(manager, false);
        return ReportCommandFailure(
            WithName("Scaled result case \"", name, "\" created, but operation could not be logged."));
    }
    LogCommand(PZString("\t") + Quoted(runName) + " \\\n\t" + Quoted(caseName) + " \\\n\t" + Quoted(occurrenceName) +
               " \\\n\t" + Quoted(name) + " \\\n\t" + JournalFloat(factor));
    RefreshCaseLists(manager, false);
    return ReportCommandInfo(WithName("Scaled result case \"", name, "\" created."));
}

namespace
{

// The per-source checks of the combinations, source by source: 1 without a message for a case
// that is not in the model, a reported failure for a second complex source or an SRSS source;
// else -1 and whether a source is complex.
int CheckCombinationSources(ResultCommands& commands, const PZYarroDatabaseManager* manager, int modelId,
                            const PZIntArray& ids, const PZString& name, bool& complexSource)
{
    int complexCount = 0;
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        const PZYarroResultCase* source = manager->GetResultCase(modelId, ids[i]);
        if (!source)
            return 1;
        if (source->IsComplex() && ++complexCount > 1)
            return commands.ReportCommandFailure(
                WithName("Only one of the result cases in \"", name, "\" can be complex."));
        if (source->GetDerivationKind() == PZYarroResultCase::kUserSRSSCombination)
            return commands.ReportCommandFailure(PZString("Cannot create combinations from SRSS result cases."));
    }
    complexSource = complexCount > 0;
    return -1;
}

// Why a combination or scan of these sources at the position could not be made, for the user
// ("" when no cause is known here): a source without the result in any model, or a node result
// that the file's reader does not give per node (a PZF file gives displacements only).
PZString WhyNoUserCase(const PZYarroDatabaseManager* manager, int modelId, const PZIntArray& ids, int position,
                       int attribute, int component)
{
    PZIntArray models;
    if (!manager->GetFirstLevelModels(modelId, &models))
        return PZString("");
    models.AddGrow(modelId);
    const PZString result = PZString(GetResultNameText(position)) + " " + manager->GetAttributeName(attribute) + " " +
                            manager->GetComponentName(attribute, component);
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        bool held = false;
        for (int m = 0; m < models.GetCount() && !held; ++m)
        {
            const PZYarroResultCase* source = manager->GetResultCase(models[m], ids[i]);
            held = source && source->HasComponent(position, attribute, component);
        }
        PZString caseName, runName, occurrenceName;
        if (!held && GetResultCaseNames(manager, ids[i], &caseName, &runName, &occurrenceName))
            return PZString("the source ") + runName + " " + caseName + " \"" + occurrenceName + "\" holds no " +
                   result;
    }
    const PZYarroReader* reader = manager->GetReader();
    if (IsNodalAttribute(position, attribute) && attribute != kYarroDisplacement && reader &&
        dynamic_cast<const HYPZFAccess*>(reader->GetFirstAccess()))
        return PZString("a PZF file gives combinations and scans its values at the nodes of DISPLACEMENT only; ") +
               manager->GetAttributeName(attribute) + " can be combined at Elements";
    return PZString("");
}

PZString WithReason(const PZString& message, const PZString& why)
{
    return why.IsEmpty() ? message : message + ": " + why;
}

// Why the user-data store refused a case's values, or empty when it took every write.
PZString StoreWriteFailure(const PZYarroDatabaseManager* manager)
{
    const PZYarroModFile* mod = manager->GetModFile();
    return mod ? mod->GetWriteFailure() : PZString();
}

}  // namespace

int ResultCommands::CreateUserCombination(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors,
                                          const PZString& name, int kind, float angle, int combinationType)
{
    return CreateCombination(caseIds, resultKey, factors, name, kind, angle, combinationType, false);
}

int ResultCommands::CreateUserCombinationAll(const PZIntArray& caseIds, const PZFloatArray& factors,
                                             const PZString& name, int kind, float angle)
{
    return CreateCombination(caseIds, -1, factors, name, kind, angle, 1, true);
}

int ResultCommands::CreateCombination(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors,
                                      const PZString& name, int kind, float angle, int combinationType, bool allResults)
{
    const int command = allResults ? CMD_COMBINE_ALL : combinationType == 2 ? CMD_COMBINE_SQRT : CMD_COMBINE;
    CurrentCommandScope scope(m_session, command);
    StatusTextScope status("Creating user combination...");
    WaitCursorScope wait;
    PZStopWatch watch;
    watch.Start();
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    if (manager->GetDisplayState().GetResultCaseList().HasCase(name))
        return ReportCommandFailure(WithName("There is already a result case called \"", name, "\"."));
    if (factors.GetCount() != caseIds.GetCount())
        return ReportCommandFailure(WithName("Number of factors != number of result cases in \"", name, "\""));
    if (caseIds.GetCount() < 1)
        return ReportCommandFailure(WithName("No result cases specified in \"", name, "\""));
    bool complexSource = false;
    if (const int failed = CheckCombinationSources(*this, manager, modelId, caseIds, name, complexSource); failed >= 0)
        return failed;
    // A store that refused the values (a full disk, a file-size limit, a pair in use) keeps why.
    if (PZYarroModFile* mod = manager->GetModFile())
        mod->ClearWriteFailure();
    bool created = false;
    if (allResults)
        created = manager->CreateUserCombinationForAllResults(modelId, name, angle * kDegreesToRadians, caseIds,
                                                              factors, combinationType);
    else
    {
        int caseNumber = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
        if (attribute == 12)
            return ReportCommandFailure(PZString("Combine of surface load not supported."));
        if (position < 0 || position > 4)
            return ReportCommandFailure(WithName("Result position is not valid in \"", name, "\""));
        if (attribute < 0 || attribute > 15)
            return ReportCommandFailure(WithName("Result attribute is not valid in \"", name, "\""));
        if (combinationType == 2 && !(position == 2 && (attribute == 1 || attribute == 5)))
            return ReportCommandFailure(
                PZString("Square root of sum of squares combination only possible for ELEMENT G-STRESS and D-STRESS"));
        if (!IsComponentOfAttribute(attribute, component))
        {
            if (complexSource && kind != 0)
                return ReportCommandFailure(
                    WithName("Component must be specified for complex evaluation in \"", name, "\""));
            component = GetFirstComponentOfAttribute(attribute);
        }
        created = manager->CreateUserCombination(modelId, name, position, attribute, component, kind,
                                                 angle * kDegreesToRadians, caseIds, factors, false, combinationType);
    }
    if (!created)
    {
        PZString why = StoreWriteFailure(manager);
        if (why.IsEmpty() && !allResults)
        {
            int caseNumber = 0, position = 0, attribute = 0, component = 0;
            UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
            if (!IsComponentOfAttribute(attribute, component))
                component = GetFirstComponentOfAttribute(attribute);
            why = WhyNoUserCase(manager, modelId, caseIds, position, attribute, component);
        }
        return ReportCommandFailure(WithReason(WithName("Error creating result case combination \"", name, "\""), why));
    }
    LogCommand(
        FormatCombinationJournal(manager, caseIds, resultKey, factors, name, kind, angle, complexSource, allResults));
    ReportCommandInfo("Time used creating combination: %f sec.", watch.GetSeconds());
    RefreshCaseLists(manager, false);
    return ReportCommandInfo(WithName("Result case combination \"", name, "\" created."));
}

int ResultCommands::CreateScan(const PZIntArray& caseIds, int resultKey, const PZFloatArray& factors,
                               const PZIntArray& criteria, const PZFloatArray& phases, const PZString& name, int kind)
{
    CurrentCommandScope scope(m_session, CMD_SCAN);
    StatusTextScope status("Creating result case scan...");
    WaitCursorScope wait;
    PZStopWatch watch;
    watch.Start();
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    if (manager->GetDisplayState().GetResultCaseList().HasCase(name))
        return ReportCommandFailure(WithName("There is already a result case called \"", name, "\"."));
    const int count = caseIds.GetCount();
    if (factors.GetCount() != count || criteria.GetCount() != count || phases.GetCount() != count)
        return ReportCommandFailure(WithName("Parameter error in \"", name, "\""));
    if (count < 1)
        return ReportCommandFailure(WithName("No result cases specified in \"", name, "\""));
    std::vector<bool> complexSources;
    PZFloatArray radians;
    PZIntArray passedCriteria;
    for (int i = 0; i < count; ++i)
    {
        const PZYarroResultCase* source = manager->GetResultCase(modelId, caseIds[i]);
        if (!source)
            return 1;
        complexSources.push_back(source->IsComplex());
        float phase = 0.0f;
        int criterion = criteria[i];
        if (source->IsComplex())
        {
            if (criterion == 0)
                phase = phases[i] * kDegreesToRadians;
            else
                criterion = kind;
        }
        radians.AddGrow(phase);
        passedCriteria.AddGrow(criterion);
        if (source->GetDerivationKind() == PZYarroResultCase::kUserSRSSCombination)
            return ReportCommandFailure(PZString("Cannot create scan from SRSS result cases."));
    }
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(resultKey, &caseNumber, &position, &attribute, &component);
    if (position < 0 || position > 4)
        return ReportCommandFailure(WithName("Result position is not valid in \"", name, "\""));
    if (attribute < 0 || attribute > 15)
        return ReportCommandFailure(WithName("Result attribute is not valid in \"", name, "\""));
    if (!IsComponentOfAttribute(attribute, component))
        return ReportCommandFailure(WithName("Result component is not valid in \"", name, "\""));
    if (attribute == 12)
        return ReportCommandFailure(PZString("Scan of surface load not supported."));
    if (!manager->CreateUserScan(modelId, name, position, attribute, component, kind, caseIds, factors, radians,
                                 passedCriteria, false))
    {
        PZString why = StoreWriteFailure(manager);
        if (why.IsEmpty())
            why = WhyNoUserCase(manager, modelId, caseIds, position, attribute, component);
        return ReportCommandFailure(WithReason(WithName("Error creating result case scan \"", name, "\""), why));
    }
    LogCommand(FormatScanJournal(manager, caseIds, resultKey, factors, criteria, phases, complexSources, name, kind));
    ReportCommandInfo("Time used creating scan: %f sec.", watch.GetSeconds());
    RefreshCaseLists(manager, false);
    return ReportCommandInfo(WithName("Result case scan \"", name, "\" created."));
}

int ResultCommands::CreateUserVector(const PZString& name, const PZStringArray& setNames, const PZVectorArray& vectors)
{
    CurrentCommandScope scope(m_session, CMD_CREATEUSERVECTOR);
    StatusTextScope status("Creating user vector result...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    if (state.GetResultCaseList().HasCase(name))
        return ReportCommandFailure(WithName("There is already a result case called \"", name, "\"."));
    if (setNames.GetCount() != vectors.GetCount())
        return ReportCommandFailure(WithName("Parameter error in \"", name, "\""));
    if (setNames.GetCount() < 1)
        return ReportCommandFailure(WithName("No result values specified in \"", name, "\""));
    PZIntArray setNumbers;
    for (int i = 0; i < setNames.GetCount(); ++i)
    {
        PZString match = setNames[i];
        match.Trim();
        match.MakeUpper();
        const ElementSetListEntry* entry = state.GetElementSetList().FindByName(match);
        int model = 0, set = -1;
        if (entry)
            UnpackSetID(entry->setId, &model, &set);
        if (set < 0)
            return ReportCommandFailure(WithName("Set \"", setNames[i], "\" does not exist"));
        setNumbers.AddGrow(set);
    }
    if (!manager->CreateUserVector(modelId, name, setNumbers, vectors))
        return ReportCommandFailure(WithName("Error creating user defined vector \"", name, "\""));
    PZString text = PZString(" \\\n\t") + Quoted(name) + " ";
    for (int i = 0; i < setNames.GetCount(); ++i)
        text += PZString(" \\\n\t") + Quoted(setNames[i]) + " " + JournalFloat(vectors[i].x) + " " +
                JournalFloat(vectors[i].y) + " " + JournalFloat(vectors[i].z);
    LogCommand(text.ToTrimmed());
    RefreshCaseLists(manager, false);
    return ReportCommandInfo(WithName("User defined vector \"", name, "\" created."));
}

int ResultCommands::OverallVelocity(const PZString& name, const PZString& tipVortexCase, const PZFloatArray& lower,
                                    const PZFloatArray& upper, const PZStringArray& runs,
                                    const PZStringArray& resultCases, const PZFloatArray& factors)
{
    CurrentCommandScope scope(m_session, CMD_OVERALLVELOCITY);
    StatusTextScope status("Creating overall velocity result...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    const ResultCaseList& list = manager->GetDisplayState().GetResultCaseList();
    if (list.HasCase(name))
        return ReportCommandFailure(WithName("There is already a result case called \"", name, "\"."));
    const int bands = runs.GetCount();
    if (resultCases.GetCount() != bands || factors.GetCount() != bands || lower.GetCount() != bands ||
        upper.GetCount() != bands)
        return ReportCommandFailure(WithName("Parameter error in \"", name, "\""));
    if (bands < 1)
        return ReportCommandFailure(WithName("No result cases specified in \"", name, "\""));
    PZIntArray tipIds;
    const PZYarroResultCase* tip = nullptr;
    if (list.GetOccurrenceIds(PZString("User"), tipVortexCase, tipIds) && tipIds.GetCount() > 0)
        tip = manager->GetResultCase(modelId, tipIds[0]);
    if (!tip)
        return ReportCommandFailure(PZString("Unable to match tip vortex case \"") + tipVortexCase + "\" for \"" +
                                    name + "\"");
    if (!tip->HasComponent(kNodes, kYarroUserVector, kUserVectorAll))
        return ReportCommandFailure(PZString("Tip vortex velocity not available in case \"") + tipVortexCase +
                                    "\" for \"" + name + "\"");
    PZIntArray caseIds, perBand;
    for (int i = 0; i < bands; ++i)
    {
        PZIntArray occurrences;
        if (!list.GetOccurrenceIds(runs[i], resultCases[i], occurrences) || occurrences.GetCount() == 0)
            return ReportCommandFailure(PZString("No occurrences found for \"") + runs[i] + "\" \"" + resultCases[i] +
                                        "\"");
        int taken = 0;
        for (int j = 0; j < occurrences.GetCount(); ++j)
        {
            const PZYarroResultCase* occurrence = manager->GetResultCase(modelId, occurrences[j]);
            if (!occurrence)
                return ReportCommandFailure(PZString::FromFormat("Occurrence #%d not found for \"", j + 1) + runs[i] +
                                            "\" \"" + resultCases[i] + "\"");
            if (!occurrence->HasHarmonicFrequency())
                continue;
            const float hertz = occurrence->GetReferenceValue() / kTwoPi;
            if (lower[i] <= hertz && hertz <= upper[i])
            {
                caseIds.AddGrow(occurrences[j]);
                ++taken;
            }
        }
        if (taken == 0)
            return ReportCommandFailure(PZString("No forced response frequency domain occurrences found for \"") +
                                        runs[i] + "\" \"" + resultCases[i] + "\"");
        perBand.AddGrow(taken);
    }
    if (!manager->CreateOverallVelocity(modelId, name, tip->GetID(), caseIds, perBand, factors))
        return ReportCommandFailure(WithName("Error creating overall velocity result case \"", name, "\""));
    PZString text = PZString(" \\\n\t") + Quoted(name) + " \\\n\t" + Quoted(tipVortexCase);
    for (int i = 0; i < bands; ++i)
        text += PZString(" \\\n\t") + JournalFloat(lower[i]) + " " + JournalFloat(upper[i]) + " " + Quoted(runs[i]) +
                " " + Quoted(resultCases[i]) + " " + JournalFloat(factors[i]);
    LogCommand(text.ToTrimmed());
    RefreshCaseLists(manager, false);
    return ReportCommandInfo(WithName("Overall velocity result case \"", name, "\" created."));
}

int ResultCommands::CombineAdd(const PZString& name, const PZString& position, const PZString& attribute)
{
    CurrentCommandScope scope(m_session, CMD_COMBINE_ADD);
    StatusTextScope status("Adding attribute to combination...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    int modelId = -1;
    if (!UserCaseContext(manager, modelId))
        return ReportInternalError();
    const int positionIndex = FindPositionIndex(position);
    if (positionIndex == -1)
        return ReportCommandFailure(WithName("Unknown position specified when adding to \"", name, "\""));
    const int attributeIndex = FindAttributeIndex(Manager(), attribute);
    if (attributeIndex == -1)
        return ReportCommandFailure(WithName("Unknown attribute specified when adding to \"", name, "\""));
    const int caseId = manager->FindCaseNumberByName(modelId, name);
    const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, caseId);
    if (!resultCase)
        return ReportCommandFailure(WithName("\"", name, "\": Unknown combination name."));
    if (!resultCase->IsUserCombination())
        return ReportCommandFailure(WithName("\"", name, "\" is not a combination."));
    if (!resultCase->IsExtendable())
        return ReportCommandFailure(WithName("Can't add attributes to combination \"", name,
                                             "\" (it contains derived or pre-evaluated results)"));
    if (manager->HasCombinationWithComplexSource(modelId, caseId))
        return ReportCommandFailure(WithName("Can't add attributes to complex combination \"", name, "\""));
    PZIntArray ids;
    ids.AddGrow(0);
    PZFloatArray factors;
    factors.AddGrow(0.0f);
    if (!manager->CreateUserCombination(modelId, name, positionIndex, attributeIndex, 0, 0, 0.0f, ids, factors, true,
                                        1))
        return ReportCommandFailure(WithName("Error adding attribute to combination \"", name, "\""));
    LogCommand(Quoted(name) + " " + Quoted(position) + " " + Quoted(attribute));
    RefreshCaseLists(manager, true);
    return ReportCommandInfo(PZString("Attribute \"") + position + "\" \"" + attribute + "\" added to combination \"" +
                             name + "\"");
}

int ResultCommands::ResultDeleteCase(const PZString& name)
{
    CurrentCommandScope scope(m_session, CMD_RESULT_DELETECASE);
    StatusTextScope status("Deleting user defined result case...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    const int deleted = manager->DeleteUserCase(name);
    if (deleted == 0)
        return ReportCommandFailure(WithName("User case \"", name, "\" not found"));
    if (deleted < 0)
        return ReportCommandFailure(WithName("Error deleting \"", name, "\" from model file"));
    LogCommand(Quoted(name));
    RefreshCaseLists(manager, true);
    return ReportCommandInfo(WithName("Result case \"", name, "\" deleted"));
}

// --- journal texts ---

PZString FormatCombinationJournal(const PZYarroDatabaseManager* manager, const PZIntArray& caseIds, int resultKey,
                                  const PZFloatArray& factors, const PZString& name, int kind, float angle,
                                  bool complexSource, bool allResults)
{
    PZString text = PZString(" \\\n\t") + Quoted(name) + " \\\n\t";
    if (complexSource)
        text += kind == 0 ? JournalFloat(angle) + " " : PZString(KindOption(kind));
    else if (allResults)
        text += "NOCOMPLEX ";
    if (!allResults)
    {
        PZString position, attribute, component;
        GetResultNames(manager, resultKey, position, attribute, component);
        text += Quoted(position) + " " + Quoted(attribute) + " ";
        if (complexSource && kind != 0)
            text += Quoted(component) + " ";
    }
    for (int i = 0; i < caseIds.GetCount(); ++i)
        text += SourceText(manager, caseIds[i]) + JournalFloat(factors[i]) + " ";
    return text.ToTrimmed();
}

PZString FormatScanJournal(const PZYarroDatabaseManager* manager, const PZIntArray& caseIds, int resultKey,
                           const PZFloatArray& factors, const PZIntArray& criteria, const PZFloatArray& phases,
                           const std::vector<bool>& complexSources, const PZString& name, int kind)
{
    PZString text = PZString(" \\\n\t") + Quoted(name) + " \\\n\t";
    text += kind == 7 ? "abs max " : kind == 8 ? "min " : kind == 9 ? "abs min " : "max ";
    PZString position, attribute, component;
    GetResultNames(manager, resultKey, position, attribute, component);
    text += Quoted(position) + " " + Quoted(attribute) + " " + Quoted(component) + " ";
    for (int i = 0; i < caseIds.GetCount(); ++i)
    {
        text += SourceText(manager, caseIds[i]);
        if (complexSources[size_t(i)])
            text += criteria[i] != 0 ? PZString("criterion ") : JournalFloat(phases[i]) + " ";
        else
            text += "0.0 ";
        text += JournalFloat(factors[i]) + " ";
    }
    return text.ToTrimmed();
}

// --- dispatcher branches ---

namespace
{

// The quoted items of a line, one after the other; a missing required item is reported by the
// parser and reads as empty.
class QuotedItems
{
public:
    explicit QuotedItems(CommandLineReader& reader) : m_parser(reader.Parser()) { m_parser.RequoteParameters(); }

    bool Next(PZString& item, bool required)
    {
        PZString value;
        const bool read = m_first ? m_parser.GetFirstParam(value, required) : m_parser.GetNextParam(value, required);
        m_first = false;
        item = read ? value.ToTrimmed() : PZString("");
        return read;
    }

private:
    PZYarroParamParser& m_parser;
    bool m_first = true;
};

// A whole item that is a finite number ("nan" and "inf" are words).
bool ParseNumber(const PZString& item, float& value)
{
    const PZString text = item.ToTrimmed();
    if (text.IsEmpty())
        return false;
    char* end = nullptr;
    const double number = std::strtod(~text, &end);
    if (*end != '\0' || !std::isfinite(float(number)))
        return false;
    value = float(number);
    return true;
}

float ToReal(const PZString& item)
{
    float value = 0;
    return ParseNumber(item, value) ? value : 0.0f;
}

// "MAX", "MIN", "ABS MAX", "ABS MIN": the kind; 0 for another word; -1 for ABS followed by
// another word (the line fails).
int ReadExtremeKind(QuotedItems& items, const PZString& word)
{
    const PZString upper = word.ToTrimmed().ToUpper();
    if (upper == "MAX")
        return 5;
    if (upper == "MIN")
        return 8;
    if (upper != "ABS")
        return 0;
    PZString next;
    items.Next(next, true);
    next.MakeUpper();
    return next == "MAX" ? 7 : next == "MIN" ? 9 : -1;
}

// The groups of run, result case, occurrence (and phase) and factor: the first required, the
// further ones while complete. False when the first group's factor is missing or a phase word
// is refused.
struct SourceGroups
{
    PZStringArray runs, cases, occurrences;
    PZFloatArray factors, phases;
    PZIntArray criteria;
};

bool ReadSourceGroups(QuotedItems& items, bool withPhase, int scanKind, SourceGroups& groups)
{
    for (bool first = true;; first = false)
    {
        PZString run, resultCase, occurrence, phase, factor;
        items.Next(run, first);
        items.Next(resultCase, first);
        items.Next(occurrence, first);
        if (withPhase)
            items.Next(phase, first);
        if (!items.Next(factor, first))
            return !first;
        float phaseValue = 0;
        int criterion = 0;
        if (withPhase)
        {
            if (phase.ToUpper() == "CRITERION")
                criterion = scanKind;
            else if (!ParseNumber(phase, phaseValue))
                return false;
        }
        groups.runs.AddGrow(run);
        groups.cases.AddGrow(resultCase);
        groups.occurrences.AddGrow(occurrence);
        groups.factors.AddGrow(ToReal(factor));
        groups.phases.AddGrow(phaseValue);
        groups.criteria.AddGrow(criterion);
    }
}

void AddGroupArgs(CommandCall& call, const SourceGroups& groups)
{
    for (int i = 0; i < groups.runs.GetCount(); ++i)
    {
        call.Arg(groups.runs[i]);
        call.Arg(groups.cases[i]);
        call.Arg(groups.occurrences[i]);
        call.Arg(groups.factors[i]);
    }
}

// The words of the text, blank, tab or comma separated.
int CountWords(const PZString& text)
{
    int count = 0;
    bool inWord = false;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = (~text)[i];
        const bool separator = c == ' ' || c == '\t' || c == ',';
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

bool ScaleBranch(CommandLineReader& reader, CommandCall& call)
{
    if (CountWords(reader.Text()) < 5)
        return false;
    QuotedItems items(reader);
    PZString run, resultCase, occurrence, name, factorText;
    items.Next(run, true);
    items.Next(resultCase, true);
    items.Next(occurrence, true);
    items.Next(name, true);
    items.Next(factorText, true);
    const float factor = ToReal(factorText);
    call.method = "ResultCommands::Scale";
    for (const PZString& item : {resultCase, run, occurrence, name})
        call.Arg(item);
    call.Arg(factor);
    call.run = [=](CommandSession& session) { return session.result.Scale(resultCase, run, occurrence, name, factor); };
    return true;
}

bool CombineBranch(CommandLineReader& reader, CommandCall& call)
{
    const int id = reader.Entry()->id;
    const bool all = id == CMD_COMBINE_ALL;
    QuotedItems items(reader);
    PZString name, option, position, attribute, component;
    items.Next(name, true);
    items.Next(option, true);
    int kind = 0;
    float angle = 0;
    bool optionTaken = true;
    if (!ParseNumber(option, angle))
    {
        angle = 0;
        kind = ReadExtremeKind(items, option);
        if (kind < 0)
            return false;
        if (kind == 0 && !all)
        {
            optionTaken = false;
            position = option;  // not an option: the position
        }
    }
    if (!all)
    {
        if (optionTaken)
            items.Next(position, true);
        items.Next(attribute, true);
        if (kind != 0)
            items.Next(component, true);
    }
    SourceGroups groups;
    if (!ReadSourceGroups(items, false, 0, groups))
        return false;
    const int type = id == CMD_COMBINE_SQRT ? 2 : 1;
    call.method = all ? "ResultCommands::CombineAll" : "ResultCommands::Combine";
    call.Arg(name);
    call.Arg(kind);
    call.Arg(angle);
    if (!all)
    {
        call.Arg(position);
        call.Arg(attribute);
        call.Arg(component);
        call.Arg(type);
    }
    AddGroupArgs(call, groups);
    call.run = [=](CommandSession& session) {
        if (all)
            return session.result.CombineAll(groups.cases, groups.runs, groups.occurrences, groups.factors, name, kind,
                                             angle);
        return session.result.Combine(groups.cases, groups.runs, groups.occurrences, position, attribute, component,
                                      groups.factors, name, kind, angle, type);
    };
    return true;
}

bool ScanBranch(CommandLineReader& reader, CommandCall& call)
{
    QuotedItems items(reader);
    PZString name, kindWord, position, attribute, component;
    items.Next(name, true);
    items.Next(kindWord, true);
    const int kind = ReadExtremeKind(items, kindWord);
    if (kind <= 0)
        return false;
    items.Next(position, true);
    items.Next(attribute, true);
    items.Next(component, true);
    SourceGroups groups;
    if (!ReadSourceGroups(items, true, kind, groups))
        return false;
    call.method = "ResultCommands::Scan";
    for (const PZString& item : {name, position, attribute, component})
        call.Arg(item);
    call.Arg(kind);
    AddGroupArgs(call, groups);
    for (int i = 0; i < groups.phases.GetCount(); ++i)
    {
        call.Arg(groups.phases[i]);
        call.Arg(groups.criteria[i]);
    }
    call.run = [=](CommandSession& session) {
        return session.result.Scan(groups.cases, groups.runs, groups.occurrences, position, attribute, component,
                                   groups.factors, groups.criteria, groups.phases, name, kind);
    };
    return true;
}

bool CombineAddBranch(CommandLineReader& reader, CommandCall& call)
{
    QuotedItems items(reader);
    PZString name, position, attribute;
    items.Next(name, true);
    items.Next(position, true);
    items.Next(attribute, true);
    call.method = "ResultCommands::CombineAdd";
    for (const PZString& item : {name, position, attribute})
        call.Arg(item);
    call.run = [=](CommandSession& session) { return session.result.CombineAdd(name, position, attribute); };
    return true;
}

bool DeleteCaseBranch(CommandLineReader& reader, CommandCall& call)
{
    QuotedItems items(reader);
    PZString name;
    items.Next(name, true);
    call.method = "ResultCommands::ResultDeleteCase";
    call.Arg(name);
    call.run = [=](CommandSession& session) { return session.result.ResultDeleteCase(name); };
    return true;
}

bool UserVectorBranch(CommandLineReader& reader, CommandCall& call)
{
    QuotedItems items(reader);
    PZString name;
    items.Next(name, true);
    std::vector<PZString> sets;
    std::vector<PZVector> vectors;
    for (bool first = true;; first = false)
    {
        PZString set, x, y, z;
        items.Next(set, first);
        items.Next(x, first);
        items.Next(y, first);
        if (!items.Next(z, first))
        {
            if (first)
                return false;
            break;
        }
        sets.push_back(set);
        vectors.emplace_back(ToReal(x), ToReal(y), ToReal(z));
    }
    call.method = "ResultCommands::CreateUserVector";
    call.Arg(name);
    for (size_t i = 0; i < sets.size(); ++i)
    {
        call.Arg(sets[i]);
        call.Arg(vectors[i].x);
        call.Arg(vectors[i].y);
        call.Arg(vectors[i].z);
    }
    call.run = [=](CommandSession& session) {
        PZStringArray setNames;
        PZVectorArray values;
        for (size_t i = 0; i < sets.size(); ++i)
        {
            setNames.AddGrow(sets[i]);
            values.AddGrow(vectors[i]);
        }
        return session.result.CreateUserVector(name, setNames, values);
    };
    return true;
}

bool OverallVelocityBranch(CommandLineReader& reader, CommandCall& call)
{
    QuotedItems items(reader);
    PZString name, tip;
    items.Next(name, true);
    items.Next(tip, true);
    PZFloatArray lower, upper, factors;
    PZStringArray runs, cases;
    for (bool first = true;; first = false)
    {
        PZString from, to, run, resultCase, factor;
        items.Next(from, first);
        items.Next(to, first);
        items.Next(run, first);
        items.Next(resultCase, first);
        if (!items.Next(factor, first))
        {
            if (first)
                return false;
            break;
        }
        lower.AddGrow(ToReal(from));
        upper.AddGrow(ToReal(to));
        runs.AddGrow(run);
        cases.AddGrow(resultCase);
        factors.AddGrow(ToReal(factor));
    }
    call.method = "ResultCommands::OverallVelocity";
    call.Arg(name);
    call.Arg(tip);
    for (int i = 0; i < runs.GetCount(); ++i)
    {
        call.Arg(lower[i]);
        call.Arg(upper[i]);
        call.Arg(runs[i]);
        call.Arg(cases[i]);
        call.Arg(factors[i]);
    }
    call.run = [=](CommandSession& session) {
        return session.result.OverallVelocity(name, tip, lower, upper, runs, cases, factors);
    };
    return true;
}

}  // namespace

void RegisterUserCaseCommandBranches()
{
    InstallCommandBranch(CMD_SCALE, ScaleBranch);
    for (int id : {CMD_COMBINE, CMD_COMBINE_SQRT, CMD_COMBINE_ALL})
        InstallCommandBranch(id, CombineBranch);
    InstallCommandBranch(CMD_SCAN, ScanBranch);
    InstallCommandBranch(CMD_COMBINE_ADD, CombineAddBranch);
    InstallCommandBranch(CMD_RESULT_DELETECASE, DeleteCaseBranch);
    InstallCommandBranch(CMD_CREATEUSERVECTOR, UserVectorBranch);
    InstallCommandBranch(CMD_OVERALLVELOCITY, OverallVelocityBranch);
}
