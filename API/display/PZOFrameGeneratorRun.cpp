// The generation run of the frame generator: the rebuild test, the state loop, one frame per
// state and one part per data part, and the failure paths.
#include "API/display/PZOFrameGenerator.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOViewPosition.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/files/PZOInfoHandler.h"
#include "API/display/PZOSelection.h"
#include "API/display/PZOViewServices.h"

#include <array>
#include <climits>
#include <cstdarg>
#include <new>
#include <vector>

namespace
{
constexpr PZubyte kVisibleSetBit = 4;

std::uint64_t ReuseKey(int geometryID, int partID)
{
    return (std::uint64_t(std::uint32_t(geometryID)) << 32) | std::uint32_t(partID);
}

PZDisplayPartKey DisplayKey(const PZPartKey& key)
{
    // The state's key: geometry ID, part ID, state ID, FEM model ID.
    return {key.partIndex, key.partID, key.frameIndex, key.frameID};
}

bool SameList(const PZIntArray& a, const PZIntArray& b) { return a == b; }

void CopyList(PZIntArray& to, const PZIntArray& from)
{
    to.SetCount(0);
    to.SetValues(from);
}

bool MetaDataListsState(const PZDatabaseMetaData* meta, int stateID)
{
    if (!meta)
        return false;
    PZIntArray ids;
    meta->GetStateIDs(ids);
    return ids.Find(stateID) >= 0;
}

// Appends the pairs not yet listed.
void AddUnique(PZIntPairArray& to, const PZIntPairArray& from)
{
    for (int i = 0; i < from.GetCount(); ++i)
        to.AddUniqueGrow(from.Get(i));
}

// Formats one line and hands it to the handler's information or debug output.
void SendLine(PZInfoHandler& handler, bool debug, const char* format, va_list args)
{
    PZString text;
    text.FormatV(format, args);
    if (debug)
        handler.InfoD(text);
    else
        handler.Info(text);
}
} // namespace

// What the states of one run share.
struct PZFrameGenerator::RunContext
{
    PZDatabase& database;
    PZProgress* progress;
    const PZDataStateRequest& request;
    bool single;
    bool changed;
    bool removeInner;
    bool forceLoad;
    float share;
    int previousIndex = -1;
    bool selectionInvalid = false;
    bool displacementsChanged = false;
};

// ---- information output ----

void PZFrameGenerator::Info(const char* format, ...) const
{
    PZInfoHandler* handler = m_frameSet ? m_frameSet->GetInfoHandler() : nullptr;
    if (m_quiet || !handler)
        return;
    va_list args;
    va_start(args, format);
    SendLine(*handler, false, format, args);
    va_end(args);
}

void PZFrameGenerator::Debug(const char* format, ...) const
{
    PZInfoHandler* handler = m_frameSet ? m_frameSet->GetInfoHandler() : nullptr;
    // Debug lines cost nothing unless the debug output is on.
    if (m_quiet || !handler || !handler->IsDebugEnabled())
        return;
    va_list args;
    va_start(args, format);
    SendLine(*handler, true, format, args);
    va_end(args);
}

// ---- frame counting ----

long long PZFrameGenerator::CountFramesOfRun(int states, int interstateFrames, int modeShapeFrames)
{
    if (modeShapeFrames > 0)
        return modeShapeFrames;
    if (interstateFrames > 0 && states > 0)
        return states + (long long)interstateFrames * (states - 1);
    return states;
}

int PZFrameGenerator::GetNumFramesOfRun() const
{
    const long long frames = CountFramesOfRun(m_stateIDs.GetCount(), m_numInterstateFrames, m_numModeShapeFrames);
    return frames > INT_MAX ? INT_MAX : int(frames);
}

int PZFrameGenerator::GetStateFrameIndex(int statePosition) const
{
    const long long index =
        m_numInterstateFrames > 0 ? (long long)statePosition * (m_numInterstateFrames + 1LL) : statePosition;
    return index > INT_MAX ? -1 : int(index);
}

// ---- the rebuild test ----

bool PZFrameGenerator::IsFringeFilterOn() const
{
    if (!m_frameSet)
        return false;
    for (int i = 0; i < m_frameSet->GetNumScalarSettings(); ++i)
    {
        const PZScalarSettings* settings = m_frameSet->GetScalarSettings(i);
        if (settings && settings->GetResultID() == m_fringeResultID)
            return settings->GetFilter();
    }
    return false;
}

bool PZFrameGenerator::EffectiveRemoveInnerSurfaces() const
{
    // Filtered fringes open the model up: the inner faces must exist to be seen.
    return m_removeInnerSurfaces && !IsFringeFilterOn();
}

int PZFrameGenerator::NumDatabaseSets(PZDatabase& database) const
{
    return database.GetSetManager() ? database.GetSetManager()->GetNumSets() : 0;
}

bool PZFrameGenerator::SettingsChanged(PZDatabase& database, bool removeInnerSurfaces) const
{
    const bool complement = m_frameSet && m_frameSet->GetAttributes().m_showComplementMesh;
    if (m_setFilterMask != m_last.mask || m_setFilterValue != m_last.value)
        return true;
    if (m_visibilityResultID != m_last.visibilityResultID)
        return true;
    if (m_visibilityResultID >= 0 && !SameList(m_stateIDs, m_last.stateIDs))
        return true;
    if (m_visibleSetIDs.GetCount() == 0 && m_last.visibleSetIDs.GetCount() != 0)
        return true;
    if (m_visibleSetIDs.GetCount() != 0 &&
        (!SameList(m_visibleSetIDs, m_last.visibleSetIDs) || NumDatabaseSets(database) != m_last.numSets))
        return true;
    if (removeInnerSurfaces != m_last.removeInnerSurfaces)
        return true;
    return complement != m_last.complementMesh;
}

// ---- result lists ----

bool PZFrameGenerator::BuildResultLists(ResultLists& lists, bool forced) const
{
    lists.scalars.SetCount(0);
    lists.vectors.SetCount(0);
    lists.displacements.SetCount(0);
    lists.visibility.SetCount(0);
    lists.elements.SetCount(0);
    lists.scalars.AddUniqueGrow(m_fringeResultID);
    lists.scalars.AddUniqueGrow(m_contourResultID);
    AddUnique(lists.vectors, m_vectorResultIDs);
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    // Items mode 1: the visualisation items come precomputed from the file.
    if (m_frameSet && (forced || !meta || !meta->m_bHasPrecomputedItems))
    {
        const std::array<PZItemManagerBase*, 4> managers = {
            m_frameSet->GetIsoSurfaceManager(), m_frameSet->GetCutPlaneManager(),
            m_frameSet->GetCutSurfaceManager(), m_frameSet->GetParticleTraceManager()};
        for (PZItemManagerBase* manager : managers)
        {
            PZIntPairArray scalars, vectors;
            if (!manager)
                continue;
            if (manager->CollectScalarResultIDs(scalars) > 0)
                AddUnique(lists.scalars, scalars);
            if (manager->CollectVectorResultIDs(vectors) > 0)
                AddUnique(lists.vectors, vectors);
        }
    }
    lists.scalars.RemoveNegative();
    lists.vectors.RemoveNegative();
    if (m_displacementResultID != -1)
        lists.displacements.AddGrow(m_displacementResultID);
    if (m_visibilityResultID != -1)
        lists.visibility.AddGrow(m_visibilityResultID);
    for (int i = 0; i < m_elementResultIDs.GetCount(); ++i)
        lists.elements.AddGrow(m_elementResultIDs.Get(i));
    return !PZAllocationFailed(true);
}

// ---- the run ----

PZDataStateRequest PZFrameGenerator::MakeRequest(const ResultLists& lists) const
{
    PZDataStateRequest request;
    request.modelIDs = &m_femModelIDs;
    request.scalarKeys = &lists.scalars;
    request.vectorKeys = &lists.vectors;
    request.elementKeys = &lists.elements;
    request.displacementIDs = &lists.displacements;
    request.transformationIDs = &m_transformationResultIDs;
    request.visibilityIDs = &lists.visibility;
    request.option = GetSetMode();
    request.setIDs = &m_visibleSetIDs;
    return request;
}

bool PZFrameGenerator::GenerateDisplayModelQuiet(PZProgress* progress, int stateID, bool resetFrames, bool forceReload)
{
    m_quiet = true;
    const bool ok = GenerateDisplayModel(progress, stateID, resetFrames, forceReload);
    m_quiet = false;
    return ok;
}

bool PZFrameGenerator::FailRun(bool readError, PZProgress* progress)
{
    PZProgress::ReportProgress(progress, 100);
    if (readError)
    {
        m_frameSet->SetNumFrames(1);
        if (PZFrame* first = m_frameSet->GetFrame(0))
            SetStateID(first->GetStateID());
        else
            m_frameSet->SetNumFrames(0);
        if (PZColorLegendHandler* legends = m_frameSet->GetColorLegendHandler())
            legends->UpdateLegends();
    }
    else
        m_frameSet->SetNumFrames(0);
    m_frameSet->SetGeneratingDisplayModel(false);
    if (!HasError())
        SetError(PZ_LOCATION, 1001, "Error creating display model");
    else
        PushError(PZ_LOCATION, "Error creating display model");
    return false;
}

namespace
{
// Adds the wall time of one run, whatever way it returns, to the generator's total.
class GenerationTimer
{
public:
    GenerationTimer(std::chrono::steady_clock::duration& total, int& depth)
        : m_total(total), m_depth(depth), m_start(std::chrono::steady_clock::now())
    {
        ++m_depth;
    }
    ~GenerationTimer()
    {
        if (--m_depth == 0)
            m_total += std::chrono::steady_clock::now() - m_start;
    }
    GenerationTimer(const GenerationTimer&) = delete;
    GenerationTimer& operator=(const GenerationTimer&) = delete;

private:
    std::chrono::steady_clock::duration& m_total;
    int& m_depth;
    std::chrono::steady_clock::time_point m_start;
};
}  // namespace

bool PZFrameGenerator::GenerateDisplayModel(PZProgress* progress, int stateID, bool resetFrames, bool forceReload)
{
    const GenerationTimer timer(m_generationTime, m_generationDepth);
    PZStopWatch watch;
    Debug("PZFrameGenerator::GenerateDisplayModel() called");
    PZDatabase* database = GetDatabase();
    if (!database || !m_frameSet)
        return SetError(PZ_LOCATION, 1500, "Database not found: ID: %d", m_databaseID);
    if (m_numModeShapeFrames > 0)
    {
        if (m_stateIDs.GetCount() != 1)
            return SetError(PZ_LOCATION, 1004, "Mode shape animation requires only one state specified.");
        if (m_numInterstateFrames > 0)
            return SetError(PZ_LOCATION, 1004, "Interstate frames is not possible when doing mode shape animation");
    }
    // No animation may hold more frames than the limit (the settings may come from a file).
    if (CountFramesOfRun(m_stateIDs.GetCount(), m_numInterstateFrames, m_numModeShapeFrames) > PZGetMaxAnimationFrames())
        return SetError(PZ_LOCATION, 1001, "Error creating display model");
    m_frameSet->SetGeneratingDisplayModel(true);
    m_frameSet->IncrementChangeCount();

    const bool removeInner = EffectiveRemoveInnerSurfaces();
    const bool changed = SettingsChanged(*database, removeInner);
    if (resetFrames)
        m_frameSet->SetNumFrames(0);
    const bool single = stateID >= 0;
    if (single && m_stateIDs.Find(stateID) < 0)
    {
        m_frameSet->SetGeneratingDisplayModel(false);
        return true;
    }

    PZProgress::ReportMessage(progress, "Generating Display Model...");
    ResultLists lists;
    if (!BuildResultLists(lists, false) || !BuildResultLists(m_forced, true))
    {
        AllocFailed("PZFrameGenerator::GenerateDisplayModel()");
        return FailRun(false, progress);
    }
    if (!m_frameSet->SetNumFrames(GetNumFramesOfRun()))
    {
        AllocFailed("PZFrameGenerator::GenerateDisplayModel()");
        return FailRun(false, progress);
    }
    if (!m_frameSet->UpdateSetAttributes())
        return FailRun(false, progress);
    // The items cover only the shown elements.
    for (PZItemManagerBase* manager : {static_cast<PZItemManagerBase*>(m_frameSet->GetCutPlaneManager()),
                                       static_cast<PZItemManagerBase*>(m_frameSet->GetIsoSurfaceManager()),
                                       static_cast<PZItemManagerBase*>(m_frameSet->GetCutSurfaceManager())})
        if (manager)
            manager->SetElementFilter(m_setFilterMask, m_setFilterValue);

    if (m_visibilityResultID >= 0)
    {
        PZDataStateRequest request;
        request.modelIDs = &m_femModelIDs;
        request.visibilityIDs = &lists.visibility;
        if (!database->AddStates(m_stateIDs, request, false, nullptr))
        {
            SetErrorFrom(PZ_LOCATION, database, 1100, "Error reading states for visibility.");
            return FailRun(true, progress);
        }
    }

    const int total = m_numModeShapeFrames > 0 ? 25 : (m_numInterstateFrames > 0 ? 50 : 100);
    const PZIntPair loopRange = PZProgress::BeginSubRange(progress, 0, total);
    const int numStates = m_stateIDs.GetCount();
    const float share = numStates > 0 ? 100.0f / float(numStates) : 0.0f;
    const PZDataStateRequest request = MakeRequest(lists);
    const bool reread = database->GetInterface() && database->GetInterface()->GetReloadOnRegeneration();

    RunContext run{*database, progress, request, single, changed, removeInner,
                   forceReload || (reread && changed), share};
    // The reuse map points at parts of this run's frames: it must not outlive the run.
    struct ForgetParts
    {
        PZFrameGenerator* generator;
        ~ForgetParts() { generator->ForgetReusableParts(); }
    } forget{this};
    ForgetReusableParts();
    for (int i = 0; i < m_stateIDs.GetCount(); ++i)
    {
        if (single && m_stateIDs[i] != stateID)
            continue;
        const PZIntPair stateRange =
            PZProgress::BeginSubRange(progress, int(float(i) * share), int(float(i + 1) * share));
        const StateOutcome outcome = GenerateState(run, i);
        PZProgress::EndSubRange(progress, stateRange);
        if (outcome == StateOutcome::Aborted)
            break;
        if (outcome != StateOutcome::Done)
        {
            PZProgress::EndSubRange(progress, loopRange);
            return FailRun(outcome == StateOutcome::ReadError, progress);
        }
    }
    const bool selectionInvalid = run.selectionInvalid;
    const bool displacementsChanged = run.displacementsChanged;
    Debug("State loop finished. Time: %s", ~watch.GetSecondsText());

    UpdateScalarAndItemColorLegends();
    bool ok = EnsureAllFramesHaveSameNumParts();
    PZProgress::ReportProgress(progress, total);
    PZProgress::EndSubRange(progress, loopRange);
    ok = ok && UpdateItemColors(*database, progress);
    if (ok)
        PZProgress::ReportMessage(progress, "Updating Frame Set settings...");
    ok = ok && CreateFramesBetweenStates(progress, total);
    ok = ok && m_frameSet->UpdatePartAttributes() && UpdateResultSettings();
    if (!ok)
    {
        return FailRun(false, progress);
    }

    if (!single)
        m_frameSet->PrepareFrameSet(true);
    else if (PZFrame* frame = m_frameSet->GetFrame(GetStateFrameIndex(m_stateIDs.Find(stateID))))
        frame->PreparePartsForDrawing();
    if ((displacementsChanged && m_contourResultID.first >= 0) || IsFringeFilterOn())
        m_frameSet->UpdateAllContourLines();
    m_frameSet->UpdatePartLegend();
    RememberRunSettings(*database, removeInner);
    AnnounceDisplayModel(selectionInvalid);
    database->RemoveUnusedData();
    PZProgress::ReportProgress(progress, 100);
    PZProgress::ReportMessage(progress, "Done.");
    Info("Display model generated. Time used: %s", ~watch.GetSecondsText());
    m_frameSet->SetGeneratingDisplayModel(false);
    return true;
}

// The interstate or mode-shape frames of the run, in the progress range after the states.
bool PZFrameGenerator::CreateFramesBetweenStates(PZProgress* progress, int statesShare)
{
    bool ok = true;
    if (m_numInterstateFrames > 0)
    {
        const PZIntPair range = PZProgress::BeginSubRange(progress, statesShare, 100);
        ok = CreateInterpolatedFrames(progress);
        PZProgress::EndSubRange(progress, range);
    }
    if (ok && m_numModeShapeFrames > 0)
    {
        const PZIntPair range = PZProgress::BeginSubRange(progress, statesShare, 100);
        ok = CreateModeShapeFrames(progress);
        PZProgress::EndSubRange(progress, range);
    }
    return ok;
}

// What the next run compares its settings with, to know what it must build again.
void PZFrameGenerator::RememberRunSettings(PZDatabase& database, bool removeInner)
{
    m_last.mask = m_setFilterMask;
    m_last.value = m_setFilterValue;
    m_last.visibilityResultID = m_visibilityResultID;
    CopyList(m_last.stateIDs, m_stateIDs);
    CopyList(m_last.visibleSetIDs, m_visibleSetIDs);
    m_last.numSets = NumDatabaseSets(database);
    m_last.removeInnerSurfaces = removeInner;
    m_last.complementMesh = m_frameSet->GetAttributes().m_showComplementMesh;
}

// The new display model told to the frame set and the views; a selection the run made invalid
// is cleared.
void PZFrameGenerator::AnnounceDisplayModel(bool selectionInvalid)
{
    m_frameSet->OnDisplayModelGenerated();
    if (!m_quiet)
        if (PZViewManager* views = m_frameSet->GetViewManager())
            PZGetViewServices().UpdateAllViews(views);
    if (selectionInvalid)
        if (PZSelectionManager* selection = m_frameSet->GetSelectionManager())
        {
            selection->Clear();
            if (selection->m_drawHighlight)
                selection->HighlightAll();
        }
}

// ---- one state of the run ----


PZFrame* PZFrameGenerator::StateFrame(int frameIndex, int stateID, bool& isNew)
{
    PZFrame* frame = m_frameSet->GetFrame(frameIndex);
    isNew = false;
    if (frame && frame->GetStateID() != stateID)
    {
        frame->SetStateID(stateID);
        isNew = true;
    }
    if (frame)
        return frame;
    if (frameIndex < 0 || frameIndex >= m_frameSet->GetNumFrames())
        return nullptr;
    frame = m_frameSet->CreateFrame();
    if (!frame)
        return nullptr;
    frame->SetStateID(stateID);
    m_frameSet->SetFrame(frameIndex, frame);
    isNew = true;
    Debug("PZFrame created. StateID: %d", stateID);
    return frame;
}

PZFrameGenerator::StateOutcome PZFrameGenerator::GenerateState(RunContext& run, int position)
{
    PZProgress* progress = run.progress;
    const int id = m_stateIDs[position];
    PZProgress::ReportProgress(progress, 10);
    if (position > 0 && !run.single && PZProgress::CheckAbort(progress))
    {
        // The display model keeps the first state only.
        m_frameSet->SetNumFrames(1);
        m_stateIDs.SetCount(1);
        Info("Animation setup aborted.");
        return StateOutcome::Aborted;
    }
    const PZIntPair loadRange = PZProgress::BeginSubRange(progress, 10, 60);
    const bool loaded = run.database.AddState(id, run.request, run.forceLoad, progress);
    PZProgress::EndSubRange(progress, loadRange);
    if (!loaded)
    {
        SetErrorFrom(PZ_LOCATION, &run.database, run.database.GetErrorCode(),
                     "Error reading state ID=%d from DataModel.", id);
        return StateOutcome::ReadError;
    }
    PZProgress::ReportProgress(progress, 65);
    if (m_visibleSetIDs.GetCount() && MetaDataListsState(run.database.GetMetaData(), id) &&
        !run.database.AddSets(m_visibleSetIDs))
    {
        SetErrorFrom(PZ_LOCATION, &run.database, 1100, "Error reading sets.");
        return StateOutcome::ReadError;
    }
    PZProgress::ReportProgress(progress, 70);

    // States are usually stored in list order: try the entry after the previous one first.
    int index = run.previousIndex + 1;
    if (index >= run.database.GetNumStates() || !run.database.GetState(index) ||
        run.database.GetState(index)->GetID() != id)
        index = run.database.FindStateIndex(id);
    run.previousIndex = index;
    PZDataState* state = index >= 0 ? run.database.GetState(index) : nullptr;

    const int frameIndex = GetStateFrameIndex(position);
    bool isNew = false;
    PZFrame* frame = StateFrame(frameIndex, id, isNew);
    if (!frame)
        return StateOutcome::Failed;
    const PZIntPair updateRange = PZProgress::BeginSubRange(progress, 70, 100);
    bool selectionInvalid = false;
    bool displacementsChanged = false;
    const bool ok = !state || UpdateFrame(*frame, position, *state, isNew, run.changed, run.removeInner,
                                          selectionInvalid, displacementsChanged, progress);
    PZProgress::EndSubRange(progress, updateRange);
    run.selectionInvalid = run.selectionInvalid || selectionInvalid;
    run.displacementsChanged = run.displacementsChanged || displacementsChanged;
    if (!ok)
        return StateOutcome::Failed;
    m_frameSet->OnFrameGenerated(frameIndex, frame);
    if (run.changed || isNew)
        frame->SetPartsUpToDate(false);
    return StateOutcome::Done;
}

// ---- one frame ----

bool PZFrameGenerator::UpdateFrame(PZFrame& frame, int statePosition, PZDataState& state, bool newFrame,
                                   bool settingsChanged, bool removeInnerSurfaces, bool& selectionInvalid,
                                   bool& displacementsChanged, PZProgress* progress)
{
    const int count = state.GetNumParts(&m_femModelIDs);
    const int step = count / 100 > 1 ? count / 100 : 1;
    const float threshold = m_frameSet->GetAttributes().GetNormalEdgeThreshold();

    // Parts the program added keep their place at the end of the frame.
    std::vector<PZPart*> detached;
    for (int i = 0; i < frame.GetNumParts(); ++i)
        if (PZPart* part = frame.GetPart(i); part && part->GetPartType() == PZ_PART_UNDEFINED)
            detached.push_back(frame.DetachPart(i));
    if (!frame.SetNumParts(count))
    {
        frame.SetDataState(nullptr);
        for (PZPart* part : detached)
            delete part;
        return AllocFailed("PZFrameGenerator::UpdateFrame()");
    }
    selectionInvalid = false;
    bool anyChanged = false;
    for (int p = 0; p < count; ++p)
    {
        bool partChanged = false;
        if (!UpdatePart(frame, state, statePosition, p, settingsChanged, removeInnerSurfaces, newFrame, threshold,
                        partChanged, selectionInvalid, displacementsChanged))
        {
            frame.SetDataState(nullptr);
            for (PZPart* part : detached)
                delete part;
            return false;
        }
        anyChanged = anyChanged || partChanged;
        if ((p + 1) % step == 0)
            PZProgress::ReportProgressCount(progress, p + 1, count);
    }
    if (m_displacementResultID >= 0)
        for (int m = 0; m < state.GetNumFEMModels(); ++m)
        {
            PZDataFEMModel* model = state.GetFEMModel(m);
            PZDataDisplacements* displacements = model ? model->GetDisplacementsByID(m_displacementResultID) : nullptr;
            if (!displacements)
                continue;
            if (model->GetGeometry())
                displacements->ComputeRange(*model->GetGeometry(), false);
            Debug("Computing displaced min/max.");
        }
    const int first = frame.GetNumParts();
    if (!detached.empty() && !frame.SetNumParts(first + int(detached.size())))
    {
        for (PZPart* part : detached)
            delete part;
        frame.SetDataState(nullptr);
        return AllocFailed("PZFrameGenerator::UpdateFrame()");
    }
    for (size_t i = 0; i < detached.size(); ++i)
        frame.SetPart(first + int(i), detached[i]);
    // The frame keeps no draw caches of its own yet: a stale box is all there is to drop.
    frame.InvalidateBoundingBox();
    (void)anyChanged;
    frame.SetDataState(&state);
    return true;
}

// ---- one part ----

void PZFrameGenerator::IndexFramesBefore(int frameEnd) const
{
    for (; m_indexedFrames < frameEnd && m_indexedFrames < m_frameSet->GetNumFrames(); ++m_indexedFrames)
    {
        const PZFrame* frame = m_frameSet->GetFrame(m_indexedFrames);
        if (!frame)
            continue;
        for (int p = 0; p < frame->GetNumParts(); ++p)
            if (PZPart* part = frame->GetPart(p))
                m_reusable.emplace(ReuseKey(part->GetPartKey().geometryID, part->GetPartKey().partID), part);
    }
}

void PZFrameGenerator::ForgetReusableParts()
{
    m_reusable.clear();
    m_indexedFrames = 0;
}

PZPart* PZFrameGenerator::FindReusablePart(const PZDisplayPartKey& key, int statePosition) const
{
    if (!m_partReuse || !m_frameSet)
        return nullptr;
    if (!m_frameSet->IsGeneratingDisplayModel())
    {
        // Outside a run the frames may change between calls: no map is kept.
        for (int f = 0; f < statePosition && f < m_frameSet->GetNumFrames(); ++f)
            for (int p = 0; m_frameSet->GetFrame(f) && p < m_frameSet->GetFrame(f)->GetNumParts(); ++p)
                if (PZPart* part = m_frameSet->GetFrame(f)->GetPart(p);
                    part && part->GetPartKey().geometryID == key.geometryID && part->GetPartKey().partID == key.partID)
                    return part;
        return nullptr;
    }
    IndexFramesBefore(statePosition);
    const auto found = m_reusable.find(ReuseKey(key.geometryID, key.partID));
    return found == m_reusable.end() ? nullptr : found->second;
}

bool PZFrameGenerator::GetVisibleSetElementFlags(PZUbyteArray& flags, const PZDisplayPartKey& key,
                                                 const PZDataFEMElements* elements)
{
    if (!elements)
        return false;
    const PZDatabase* database = GetDatabase();
    const PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    PZIntArray items;
    if (!sets || !sets->GetPartItemIndices(key.geometryID, key.partID, m_visibleSetIDs, items))
        return false;
    flags.Fill(0);
    // Set items come from files: one at or beyond the element count is skipped.
    for (int i = 0; i < items.GetCount(); ++i)
        if (items[i] >= 0 && items[i] < flags.GetCount())
            flags[items[i]] |= kVisibleSetBit;
    return true;
}

bool PZFrameGenerator::CheckDataPartFaceSet(const PZPart& part, const PZDataFEMPart& data)
{
    const PZPartIFS* ifs = data.GetPartIFS();
    if (!ifs || part.GetPartIFS() == ifs)
        return true;   // checked when it entered this part
    int bad = -1;
    PZString reason;
    if (ifs->GetIFS() && ifs->GetIFS()->CheckIndices(data.GetNumNodes(), data.GetElements(), &bad, &reason))
        return true;
    return SetError(PZ_LOCATION, 1500, "Part %d: its face set does not fit its nodes and elements (polygon %d: %s)",
                    data.GetID(), bad, ~reason);
}

bool PZFrameGenerator::UpdatePart(PZFrame& frame, PZDataState& state, int statePosition, int partIndex,
                                  bool settingsChanged, bool removeInnerSurfaces, bool newFrame,
                                  float normalEdgeThreshold, bool& partChanged, bool& selectionInvalid,
                                  bool& displacementsChanged)
{
    PZDataFEMPart* data = state.GetPart(partIndex, &m_femModelIDs);
    const PZDisplayPartKey key = DisplayKey(state.GetPartKey(partIndex, &m_femModelIDs));
    bool rebuild = true;
    bool renormal = true;
    PZPart* part = frame.GetPart(partIndex);
    if (part)
    {
        if (part->GetPartType() == PZ_PART_UNDEFINED)
            return true;
        int stamps[3];
        part->GetDataPartStamps(stamps);
        if (data && stamps[1] == data->GetElementsChangeCount())
            rebuild = false;
        if (data && stamps[0] == data->GetNodesChangeCount())
            renormal = false;
        if (part->GetDataPart() != data)
            rebuild = renormal = true;
        if (part->GetPartKey().partID != key.partID || part->GetPartKey().femModelID != key.femModelID)
        {
            rebuild = renormal = true;
            part = nullptr;
        }
    }
    if (!part)
    {
        part = m_frameSet->CreatePart();
        if (!part)
            return AllocFailed("PZFrameGenerator::UpdatePart()");
        frame.SetPart(partIndex, part);
        part->SetPartKey(key);
        Debug("Part %4d: Created", data ? data->GetID() : -1);
    }
    part->SetTransformationMatrix(data ? data->GetTransformation() : nullptr);

    PZPart* reused = FindReusablePart(key, statePosition);
    if (reused == part)
        reused = nullptr;
    if (!UpdatePartNodes(*part, data, reused) ||
        !UpdatePartFaceSet(*part, data, reused, key, rebuild || settingsChanged, removeInnerSurfaces,
                           normalEdgeThreshold))
        return false;

    if ((rebuild || settingsChanged) && !reused)
    {
        part->ClearHighlights();
        part->SetHighlighted(false);
        selectionInvalid = true;
    }
    if (part->GetPartIFS() && part->GetDisplayNodes() && !reused && (renormal || rebuild || settingsChanged))
        part->GetPartIFS()->ComputeNormals(part->GetDisplayNodes(), m_sameNormalPerFace,
                                           data ? data->GetElements() : nullptr, normalEdgeThreshold);
    part->SetDataPart(data);
    part->SetPartKey(key);
    UpdateLODParts(*part, normalEdgeThreshold);
    UpdatePartResults(*part, state, rebuild || renormal || newFrame || settingsChanged, displacementsChanged);
    part->UpdateBoundingBoxes(true, true, part->GetDisplacements() != nullptr);

    int stamps[3];
    part->GetDataPartStamps(stamps);
    const int dataStamps[3] = {data ? data->GetNodesChangeCount() : -1, data ? data->GetElementsChangeCount() : -1,
                               data ? data->GetPolygonsChangeCount() : -1};
    partChanged = rebuild || renormal || stamps[0] != dataStamps[0] || stamps[1] != dataStamps[1] ||
                  stamps[2] != dataStamps[2];
    part->SetDataPartStamps(dataStamps);
    return true;
}

// The part's display nodes: shared with the reused part, or over the data part's node set.
bool PZFrameGenerator::UpdatePartNodes(PZPart& part, PZDataFEMPart* data, const PZPart* reused)
{
    if (reused)
    {
        part.SetDisplayNodes(reused->GetDisplayNodes());
        Debug("Copying nodes from part ID: %d", reused->GetPartKey().partID);
    }
    else if (data && data->GetNodes())
    {
        if (!part.GetDisplayNodes())
        {
            auto* nodes = new (std::nothrow) PZDisplayNodes;
            if (!nodes)
                return AllocFailed("PZFrameGenerator::UpdatePart()");
            part.SetDisplayNodes(nodes);
            Debug("Creating new nodes.");
        }
        data->GetNodes()->GetBoundingBox();
        part.GetDisplayNodes()->SetNodes(data->GetNodes());
    }
    else
        part.SetDisplayNodes(nullptr);
    return true;
}

// The part's face set: shared with the reused part, the data part's own (checked), the current
// one when nothing asks for a rebuild, or built from the elements.
bool PZFrameGenerator::UpdatePartFaceSet(PZPart& part, PZDataFEMPart* data, const PZPart* reused,
                                         const PZDisplayPartKey& key, bool build, bool removeInnerSurfaces,
                                         float normalEdgeThreshold)
{
    if (reused)
    {
        if (IsFringeFilterOn() && reused->GetPartIFS())
        {
            auto* copy = new (std::nothrow) PZPartIFS;
            if (!copy)
                return AllocFailed("PZFrameGenerator::UpdatePart()");
            if (!copy->InitFrom(reused->GetPartIFS(), true))
            {
                delete copy;
                return AllocFailed("PZFrameGenerator::UpdatePart()");
            }
            part.SetPartIFS(copy);
            Debug("New PartIFS, reuse IFS from part ID: %d", reused->GetPartKey().partID);
        }
        else
        {
            part.SetPartIFS(reused->GetPartIFS());
            Debug("Reusing PartIFS from part ID: %d", reused->GetPartKey().partID);
        }
    }
    else if (data && data->GetPartIFS())
    {
        // A face set from a file: checked once against the part's own nodes and elements.
        if (!CheckDataPartFaceSet(part, *data))
            return false;
        part.SetPartIFS(data->GetPartIFS());
        Debug("Using Data-model IFS");
    }
    else if (!build)
        return true;   // kept as it is
    else if (data && data->GetElements())
    {
        if (!BuildFaceSet(part, *data, key, removeInnerSurfaces, normalEdgeThreshold))
            return false;
    }
    else
    {
        part.SetPartIFS(nullptr);
        Debug("Data part had no elements.");
    }
    return true;
}

bool PZFrameGenerator::BuildFaceSet(PZPart& part, PZDataFEMPart& data, const PZDisplayPartKey& key,
                                    bool removeInnerSurfaces, float normalEdgeThreshold)
{
    PZDataFEMElements* elements = data.GetElements();
    auto* ifs = new (std::nothrow) PZPartIFS;
    if (!ifs)
        return AllocFailed("PZFrameGenerator::UpdatePart()");
    PZUbyteArray visibility;
    const PZubyte* visible = nullptr;
    if (m_visibilityResultID >= 0)
    {
        PZDatabase* database = GetDatabase();
        if (!database || !database->GetElementVisibilityMask(m_visibilityResultID, &m_stateIDs, data.GetGeometry(),
                                                             data.GetIndex(), visibility))
        {
            delete ifs;
            return SetError(PZ_LOCATION, 1007, "Error getting element visibility information.");
        }
        Debug("Getting element visibility from database.");
        // The mask covers the part's elements or it is not used.
        if (visibility.GetCount() >= data.GetNumElements())
            visible = visibility.GetData();
    }
    PZUbyteArray flags;
    const PZubyte* filter = nullptr;
    if (m_visibleSetIDs.GetCount())
    {
        if (!flags.Resize(data.GetNumElements(), -1, true))
        {
            delete ifs;
            return AllocFailed("PZFrameGenerator::UpdatePart()");
        }
        if (GetVisibleSetElementFlags(flags, key, elements))
            filter = flags.GetData();
    }
    // Only the visible sets, and none given: nothing is shown.
    const bool empty = !filter && GetSetMode() == 1;
    if (!empty)
    {
        if (!elements->CreateIFS(ifs, filter, m_setFilterMask, m_setFilterValue, visible, removeInnerSurfaces, false))
        {
            delete ifs;
            return false;
        }
        if ((m_setFilterMask & kVisibleSetBit) && m_frameSet->GetAttributes().m_showComplementMesh)
        {
            auto* complement = new (std::nothrow) PZPartIFS;
            auto* nodes = new (std::nothrow) PZDisplayNodes;
            if (!complement || !nodes)
            {
                delete complement;
                delete nodes;
                delete ifs;
                return AllocFailed("PZFrameGenerator::UpdatePart()");
            }
            nodes->SetNodes(PZGetNodes(part.GetDisplayNodes()));
            if (!elements->CreateIFS(complement, filter, m_setFilterMask, PZubyte(m_setFilterValue ^ kVisibleSetBit),
                                     visible, removeInnerSurfaces, false))
            {
                delete complement;
                delete nodes;
                delete ifs;
                return false;
            }
            part.SetComplementIFS(complement);
            part.SetComplementNodes(nodes);
            complement->ComputeNormals(nodes, m_sameNormalPerFace, elements, normalEdgeThreshold);
            Debug("Complement mesh generated.");
        }
        else
        {
            part.SetComplementIFS(nullptr);
            part.SetComplementNodes(nullptr);
        }
    }
    else
    {
        part.SetComplementIFS(nullptr);
        part.SetComplementNodes(nullptr);
    }
    part.SetPartIFS(ifs);
    // The neighbour table (4 bytes per element surface, more than the outer surface itself on a
    // solid model) is needed to find the outer surface; what the display asks later (the surface
    // numbering of normals and surface results) stays, and a later question about neighbours
    // searches them anew.
    elements->ReleaseNeighbourTable();
    // The node list is not read again to draw the surface (the face set holds its own), and on
    // a solid model it is most of the model's memory: it waits packed until a cut, a label, a
    // result or a new face set asks for it.
    elements->PackConnects();
    Debug("Part %4d: New IFS generated. #elt: %6d, #polys: %6d", data.GetID(), data.GetNumElements(),
          ifs->GetNumPolygons());
    return true;
}

// ---- checks against the database ----

bool PZFrameGenerator::VerifyLoadReferencedData()
{
    PZDatabase* database = GetDatabase();
    if (!database)
        return false;
    ResultLists lists;
    if (!BuildResultLists(lists, true) || !BuildResultLists(m_forced, true))
        return AllocFailed("PZFrameGenerator::VerifyLoadReferencedData()");
    const PZDataStateRequest request = MakeRequest(lists);
    for (int i = 0; i < m_stateIDs.GetCount(); ++i)
    {
        const int id = m_stateIDs[i];
        if (!database->AddState(id, request, false, nullptr))
            return SetErrorFrom(PZ_LOCATION, database, "Error reading state ID=%d from DataModel", id);
        const int index = database->FindStateIndex(id);
        const PZDataState* state = index >= 0 ? database->GetState(index) : nullptr;
        if (!state)
            return SetErrorFrom(PZ_LOCATION, database, "Couldn't find state ID=%d in DataModel.", id);
        bool any = false;
        for (int m = 0; m < m_femModelIDs.GetCount() && !any; ++m)
            any = state->GetFEMModelByID(m_femModelIDs[m]) != nullptr;
        if (!any)
            return SetError(PZ_LOCATION, 1006,
                            "Couldn't find any of the referenced FEM models in state ID=%d in DataModel.", id);
    }
    UpdateResultSettings();
    for (int i = 0; i < m_forced.scalars.GetCount(); ++i)
        m_frameSet->UpdateFringesAndContours(m_forced.scalars.Get(i), false);
    return true;
}

bool PZFrameGenerator::ValidateIDs()
{
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    if (!meta)
        return false;
    PZIntArray states, models, scalars, displacements, transformations, vectors;
    meta->GetStateIDs(states);
    meta->GetFEMModelIDs(models);
    meta->GetScalarResultIDs(scalars);
    meta->GetDisplacementResultIDs(displacements);
    meta->GetTransformationIDs(transformations);
    meta->GetVectorResultIDs(vectors);
    PZIntArray visibility;
    for (int i = 0; i < meta->m_apVisibilityResultInfo.GetCount(); ++i)
        if (const PZDataResultInfo* info = meta->m_apVisibilityResultInfo[i])
            visibility.AddGrow(info->m_iID);
    auto keepListed = [](PZIntArray& list, const PZIntArray& known) {
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (known.Find(list[i]) < 0)
                list.Remove(i, 1);
    };
    keepListed(m_stateIDs, states);
    keepListed(m_femModelIDs, models);
    if (m_stateIDs.GetCount() == 0 && states.GetCount() > 0)
        m_stateIDs.AddGrow(states[0]);
    if (m_femModelIDs.GetCount() == 0)
        CopyList(m_femModelIDs, models);
    if (scalars.Find(m_fringeResultID.first) < 0)
        m_fringeResultID = PZIntPair(-1, -1);
    if (scalars.Find(m_contourResultID.first) < 0)
        m_contourResultID = PZIntPair(-1, -1);
    if (displacements.Find(m_displacementResultID) < 0)
        m_displacementResultID = -1;
    if (visibility.Find(m_visibilityResultID) < 0)
        m_visibilityResultID = -1;
    keepListed(m_transformationResultIDs, transformations);
    for (int i = m_vectorResultIDs.GetCount() - 1; i >= 0; --i)
        if (vectors.Find(m_vectorResultIDs.Get(i).first) < 0)
            m_vectorResultIDs.Remove(i, 1);
    return true;
}
