// A frame's particle traces: kept in step with the frame set's trace manager, read pre-computed
// from the database's interface when it holds them, else integrated part by part through this
// frame's state, one direction at a time, and tessellated for drawing.
//
// The work lists of one direction grow with the points the particle really passes: the maximum
// point count comes from settings files and may name billions, so nothing is reserved for it up
// front. Cost: 44 bytes per point while a direction is traced, then the displayed trace's own.
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"

#include <cfloat>
#include <cmath>

namespace
{
bool IsDefinedID(const PZIntPair& id) { return id.first >= 0; }

// The largest edge of the frame set's box: the model size the trace tubes are sized by.
float ModelSize(const PZFrame& frame)
{
    PZBoundingBox box;
    const PZFrameSet* frameSet = frame.GetFrameSet();
    return frameSet && frameSet->GetBoundingBox(box, 0, false, true, false) ? box.GetMaxExtent() : 0.0f;
}

const PZColorLegend* ScalarLegend(const PZFrame& frame, const PZParticleTraceSettings& settings)
{
    const PZIntPair& id = settings.GetMapScalarResultID();
    return IsDefinedID(id) && frame.GetFrameSet() ? frame.GetFrameSet()->GetColorLegend(0, id) : nullptr;
}

// Fringe colour indices for the map scalar and the 3D geometry of a filled trace.
void FinishTrace(const PZFrame& frame, const PZParticleTraceSettings& settings,
                 const PZParticleTraceAttributes& attributes, PZDisplayParticleTrace& trace)
{
    const PZColorLegend* legend = ScalarLegend(frame, settings);
    if (IsDefinedID(settings.GetMapScalarResultID()))
        trace.UpdateFringeColorIndices(legend);
    trace.ComputeTessellatedGeometry(attributes, ModelSize(frame), legend, nullptr);
}

// What one direction collects before it is handed to the displayed trace.
struct DirectionLists
{
    PZVectorArray positions;
    PZFloatArray times;
    PZFloatArray mapScalars;
    PZVectorArray mapVectors;
    PZVectorArray orientations;
};
} // namespace

int PZFrame::FindParticleTraceIndex(int id) const
{
    return FindDisplayedTrace(m_particleTraces, id, 0);
}

float PZFrame::GetStateReferenceValue() const
{
    const PZDatabase* database = m_frameSet ? m_frameSet->GetDatabase() : nullptr;
    const PZDatabaseMetaData* records = database ? database->GetMetaDataRecords() : nullptr;
    const PZDataStateInfo* info = records ? records->m_apStateInfo.GetByID(GetStateID()) : nullptr;
    // The record has no presence flag of its own: a value that is not finite counts as absent.
    return info && std::isfinite(info->m_fRefValue) ? info->m_fRefValue : FLT_MAX;
}

bool PZFrame::SyncParticleTraces(const PZParticleTraceManager* manager)
{
    if (!manager)
    {
        RemoveAllParticleTraces();
        return true;
    }
    return SyncDisplayedTraces(m_particleTraces, *manager);
}

PZFloatRange PZFrame::GetParticleTraceTimeRange() const
{
    PZFloatRange range;
    for (int i = 0; i < m_particleTraces.GetCount(); ++i)
        if (m_particleTraces[i] && m_particleTraces[i]->GetTimeRange().IsValid())
            range.Include(m_particleTraces[i]->GetTimeRange());
    return range;
}

bool PZFrame::ReadPrecomputedParticleTraces(const PZParticleTraceManager& manager, bool force, PZProgress* progress)
{
    const int count = manager.GetNumTraces();
    if (count == 0)
        return true;
    PZDataInterface* source = PZFramePrecomputedInterface(*this);
    if (!source)
        return false;
    const float modelSize = ModelSize(*this);
    int current = 0, read = 0;
    for (int i = 0; i < count && i < m_particleTraces.GetCount(); ++i)
    {
        PZParticleTraceSettings* settings = manager.GetSettings(i);
        const PZParticleTraceAttributes* attributes = manager.GetAttributes(i);
        PZDisplayParticleTrace* trace = m_particleTraces[i];
        if (!settings || !attributes || !trace)
            continue;
        if (!force && !trace->NeedsNewGeometry(*attributes, modelSize) &&
            trace->GetSettings().GetModificationCount() == settings->GetModificationCount())
        {
            ++current;
            continue;
        }
        if (!source->GetParticleTrace(this, *settings, GetStateID(), *trace, progress))
            continue;
        FinishTrace(*this, *settings, *attributes, *trace);
        trace->CopySettings(*settings, false);
        ++read;
    }
    if (current == count)
        return true;
    if (read == count)
    {
        PZFrameInfoMessage(*this, "All pre-computed particle trace(s) read from interface.");
        return true;
    }
    PZFrameInfoMessage(*this, "Some pre-computed particle trace(s) read from interface.");
    return false;
}

bool PZFrame::ComputeParticleTrace(const PZParticleTraceSettings& settings, const PZParticleTraceAttributes& attributes,
                                   PZDisplayParticleTrace& trace)
{
    trace.CopySettings(settings, false);
    if (!trace.Configure(true, IsDefinedID(settings.GetMapScalarResultID()),
                         IsDefinedID(settings.GetMapVectorResultID()), true, settings.GetMaxNumPoints()))
        return false;
    const PZParticleTraceManager* manager = m_frameSet ? m_frameSet->GetParticleTraceManager() : nullptr;
    int part = -1, element = -1, face = -1;
    if (!FindElementAtPoint(settings.GetStartPosition(), part, element, face, nullptr,
                            settings.GetPointOnSurfaceThreshold(), manager && manager->GetUseSearchTrees()))
        return false;
    if (settings.IsBackward() && !TraceParticle(settings, trace, part, element, face, true))
        return false;
    if (settings.IsForward() && !TraceParticle(settings, trace, part, element, face, false))
        return false;
    trace.Compact();
    FinishTrace(*this, settings, attributes, trace);
    return true;
}

namespace
{
// Where a particle that reached its part's boundary goes on: the first of the four searches
// that finds an element. The extrapolating searches walk on along the last move in K small
// steps and, on a hit, move the particle there.
class ContinuationSearch
{
public:
    ContinuationSearch(const PZFrame& frame, const PZParticleTraceSettings& settings, bool useTrees)
        : m_frame(frame), m_settings(settings), m_useTrees(useTrees)
    {
    }

    bool Find(const PZParticleTracePoint& previous, PZParticleTracePoint& current, int lastElement)
    {
        const bool extrapolate = m_settings.IsExtrapolateOutOfPart();
        const float tolerance = extrapolate ? 0.0f : m_settings.GetPointOnSurfaceThreshold();
        m_skipCurrent.SetCount(0);
        m_skipCurrent.AddGrow(current.partIndex);
        m_skipOthers.SetCount(0);
        for (int i = 0; i < m_frame.GetNumParts(); ++i)
            if (i != current.partIndex)
                m_skipOthers.AddGrow(i);
        int part = -1, element = -1, face = -1;
        if (m_frame.FindElementAtPoint(current.position, part, element, face, &m_skipCurrent, tolerance, m_useTrees))
            return Move(current, current.position, part, element, face);
        // -1 names no element, so any element found is accepted.
        if (extrapolate && Walk(previous, current, m_skipCurrent, -1))
            return true;
        if (m_frame.FindElementAtPoint(current.position, part, element, face, &m_skipOthers, tolerance, m_useTrees) &&
            element != lastElement)
            return Move(current, current.position, part, element, face);
        return extrapolate && Walk(previous, current, m_skipOthers, lastElement);
    }

private:
    static bool Move(PZParticleTracePoint& point, const PZVector& position, int part, int element, int face)
    {
        point.position = position;
        point.SetLocation(part, element, face);
        point.status = PZ_PARTICLE_INSIDE;
        return true;
    }

    bool Walk(const PZParticleTracePoint& previous, PZParticleTracePoint& current, const PZIntArray& skip,
              int lastElement) const
    {
        const int steps = m_settings.GetExtrapolationIterations();
        if (steps <= 0)
            return false;
        const PZVector step = (current.position - previous.position) * (m_settings.GetExtrapolationRatio() / float(steps));
        PZVector at = current.position;
        for (int k = 0; k < steps; ++k)
        {
            at += step;
            int part = -1, element = -1, face = -1;
            if (m_frame.FindElementAtPoint(at, part, element, face, &skip, 0.0f, m_useTrees) && element != lastElement)
                return Move(current, at, part, element, face);
        }
        return false;
    }

    const PZFrame& m_frame;
    const PZParticleTraceSettings& m_settings;
    bool m_useTrees;
    PZIntArray m_skipCurrent;
    PZIntArray m_skipOthers;
};
} // namespace

bool PZFrame::TraceParticle(const PZParticleTraceSettings& settings, PZDisplayParticleTrace& trace, int partIndex,
                            int element, int face, bool backward)
{
    const PZParticleTraceMethod* method = settings.GetMethod();
    if (partIndex < 0 || partIndex >= GetNumParts() || !m_parts[partIndex] || !method)
        return false;
    const float reference = GetStateReferenceValue();
    PZParticleTracePoint current, previous;
    current.InitFromSettings(settings);
    current.SetLocation(partIndex, element, face);
    current.SetTime(reference <= 2.99e38f ? reference : 0.0f, PZ_PARTICLE_INSIDE);
    current.velocity = settings.GetStartVelocity();

    const bool withScalars = IsDefinedID(settings.GetMapScalarResultID());
    const bool withVectors = IsDefinedID(settings.GetMapVectorResultID());
    const int maxPoints = settings.GetMaxNumPoints();
    const float endTime = settings.GetEndTime();
    const PZParticleTraceManager* manager = m_frameSet ? m_frameSet->GetParticleTraceManager() : nullptr;
    ContinuationSearch search(*this, settings, manager && manager->GetUseSearchTrees());
    DirectionLists lists;
    float vectorScale = 1.0f;
    int n = trace.GetNumPoints();
    while (!(current.time > endTime) && n < maxPoints)
    {
        previous = current;
        PZPart* part = current.partIndex >= 0 && current.partIndex < GetNumParts() ? m_parts[current.partIndex] : nullptr;
        int lastElement = -1;
        const int added = part ? part->TraceParticle(*method, maxPoints - n, endTime, backward, previous, current,
                                                     lists.positions, &lists.times,
                                                     withScalars ? &lists.mapScalars : nullptr,
                                                     withVectors ? &lists.mapVectors : nullptr, &lists.orientations,
                                                     &lastElement)
                               : -1;
        if (added < 0)
            return false;
        if (withVectors)
        {
            const int v = part->FindVectorResultIndex(settings.GetMapVectorResultID());
            if (v >= 0 && part->GetVectorResult(v))
                vectorScale = part->GetVectorResult(v)->GetScale();
        }
        n += added;
        if (current.status != PZ_PARTICLE_AT_BOUNDARY)
            break;
        if (!search.Find(previous, current, lastElement))
        {
            current.status = PZ_PARTICLE_LEFT_PART;
            break;
        }
    }

    // Backward points were collected against time: append them reversed so the trace runs forward.
    const int count = lists.positions.GetCount();
    for (int k = 0; k < count; ++k)
    {
        const int i = backward ? count - 1 - k : k;
        const int at = trace.AddPoint(lists.positions[i]);
        if (at < 0)
            break;
        if (i < lists.times.GetCount())
            trace.SetPointTime(at, lists.times[i]);
        if (i < lists.orientations.GetCount())
            trace.SetPointOrientation(at, lists.orientations[i]);
        if (withScalars && i < lists.mapScalars.GetCount())
            trace.SetPointMapScalar(at, lists.mapScalars[i]);
        if (withVectors && i < lists.mapVectors.GetCount())
            trace.SetPointMapVector(at, lists.mapVectors[i]);
    }
    trace.SetVectorScale(vectorScale);
    return true;
}
