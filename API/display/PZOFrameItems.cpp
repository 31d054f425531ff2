// A frame's cut planes, iso surfaces and cut surfaces: kept in step with the frame set's managers, recomputed
// only when their settings changed, read pre-computed from the database's interface when it has
// them, else built part by part from this frame's state.
#include "API/core/PZODateTime.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/files/PZOInfoHandler.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/display/PZODisplayIsoSurface.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <cstdarg>

// Information messages go to the frame set's handler only while it is enabled.
void PZFrameInfoMessage(const PZFrame& frame, const char* format, ...)
{
    PZInfoHandler* handler = frame.GetFrameSet() ? frame.GetFrameSet()->GetInfoHandler() : nullptr;
    if (!handler || !handler->IsEnabled())
        return;
    va_list args;
    va_start(args, format);
    PZString text;
    text.FormatV(format, args);
    va_end(args);
    handler->Send(PZInfoHandler::kInfo, text);
}

// The database's interface when the database says it holds pre-computed items.
PZDataInterface* PZFramePrecomputedInterface(const PZFrame& frame)
{
    PZDatabase* database = frame.GetFrameSet() ? frame.GetFrameSet()->GetDatabase() : nullptr;
    if (!database || !database->GetInterface() || !database->GetMetaData() ||
        !database->GetMetaData()->m_bHasPrecomputedItems)
        return nullptr;
    return database->GetInterface();
}

namespace
{
bool SkippedAsInvisible(const PZPart& part, bool visiblePartsOnly)
{
    if (!visiblePartsOnly)
        return false;
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    return record && !record->m_general.visible;
}

// Mode-shape frames scale their item results like their parts: by the generator's factor for
// the frame (its absolute value unless the signed interpolation is chosen).
void ScaleModeShapeValues(const PZFrame& frame, PZPart& part)
{
    const PZFrameSet* frameSet = frame.GetFrameSet();
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    const int index = frame.GetIndexInFrameSet();
    if (frame.GetFrameType() != PZ_FRAME_MODE_SHAPE || !generator || index < 0 ||
        generator->GetModeShapeScalarInterpolation() == 0)
        return;
    PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    PZFloatArray* values = data ? data->GetValues() : nullptr;
    if (!values)
        return;
    float factor = generator->GetModeShapeScaleFactor(index);
    if (generator->GetModeShapeScalarInterpolation() != 1)
        factor = std::fabs(factor);
    if (factor == 1.0f)
        return;
    for (int i = 0; i < values->GetCount(); ++i)
        if ((*values)[i] <= 2.99e38f)
            (*values)[i] *= factor;
}

// What every built item part gets before it is handed to its item.
void FinishItemPart(PZFrame& frame, const PZPart& source, PZPart& part, int index, const PZIntPair& contourID)
{
    part.SetDataPart(source.GetDataPart());
    part.SetFrame(&frame);
    part.SetPartKey(source.GetPartKey());
    part.SetAttributeIndex(index);
    ScaleModeShapeValues(frame, part);
    part.UpdateFringeColors(false);
    if (part.GetPartIFS())
        part.GetPartIFS()->SetFlag(false);
    part.PrepareForDrawing();
    part.UpdateBoundingBoxes(true, true, false);
    if (contourID.first >= 0)
        part.UpdateContourLines();
}

// Empties the item and gives it its settings; true when the database's interface then filled it
// with a pre-computed item (the message says so).
template <class Item, class Settings, class Read>
bool ResetOrReadPrecomputed(const PZFrame& frame, const Settings& settings, Item& item, const char* message, Read read)
{
    item.ClearParts();
    item.SetSettings(settings);
    PZDataInterface* source = PZFramePrecomputedInterface(frame);
    if (!source || !read(*source))
        return false;
    PZFrameInfoMessage(frame, "%s", message);
    return true;
}

// One item part per shown part of the frame, made from it by makePart (null: none for that part).
template <class Item, class MakePart>
void AddItemParts(PZFrame& frame, Item& item, int index, bool visiblePartsOnly, const PZIntPair& contourID,
                  MakePart makePart)
{
    for (int i = 0; i < frame.GetNumParts(); ++i)
    {
        const PZPart* source = frame.GetPart(i);
        if (!source || SkippedAsInvisible(*source, visiblePartsOnly))
            continue;
        PZPart* part = makePart(*source);
        if (!part)
            continue;
        FinishItemPart(frame, *source, *part, index, contourID);
        if (item.AddPart(part) < 0)
            delete part;
    }
}

// The update pass shared by the surface kinds: sync, then recompute the stale items.
template <class Array, class Manager, class Settings, class Compute>
bool UpdateItems(Array& items, const Manager& manager, bool synced, bool force, Compute compute)
{
    if (!synced)
        return false;
    bool changed = false;
    for (int i = 0; i < items.GetCount() && i < manager.GetNumItems(); ++i)
    {
        auto* item = items[i];
        if (!item)
            continue;
        const auto& settings = static_cast<const Settings&>(*manager.GetItemSettings(i));
        if (force || item->GetSettings().GetModificationCount() != settings.GetModificationCount())
        {
            compute(settings, i, *item);
            changed = true;
        }
        else
            item->SetPartAttributesIndex(i);
    }
    return changed;
}

template <class Array>
int FindItemIndex(const Array& items, int id)
{
    for (int i = 0; i < items.GetCount(); ++i)
        if (items[i] && items[i]->GetID() == id)
            return i;
    return -1;
}
} // namespace

int PZFrame::FindCutPlaneIndex(int id) const
{
    return FindItemIndex(m_cutPlanes, id);
}

int PZFrame::FindIsoSurfaceIndex(int id) const
{
    return FindItemIndex(m_isoSurfaces, id);
}

int PZFrame::FindCutSurfaceIndex(int id) const
{
    return FindItemIndex(m_cutSurfaces, id);
}

bool PZFrame::FindElementAtPoint(const PZVector& point, int& part, int& element, int& face, const PZIntArray* skip,
                                 float tolerance, bool useSearchTree) const
{
    part = element = face = -1;
    float best = 1e30f;
    for (int i = 0; i < GetNumParts(); ++i)
    {
        const PZPart* candidate = m_parts[i];
        // The nodes' box, not the cached one: a part's cache may not have been computed yet.
        PZBoundingBox box;
        if (!candidate || (skip && skip->Find(i, 0) >= 0) || !candidate->GetBoundingBox(box, 0, false, false) ||
            !box.Contains(point))
            continue;
        int e = -1, f = -1;
        float distance = 1e30f;
        if (candidate->FindElementAtPoint(point, &e, &f, tolerance, &distance, useSearchTree) && distance < best)
        {
            best = distance;
            part = i, element = e, face = f;
        }
    }
    return part >= 0;
}

int PZFrame::GetIndexInFrameSet() const
{
    if (!m_frameSet)
        return -1;
    for (int i = 0; i < m_frameSet->GetNumFrames(); ++i)
        if (m_frameSet->GetFrame(i) == this)
            return i;
    return -1;
}

PZDataPartScalarResult* PZFrame::GetStateScalarResult(const PZPartKey& key, const PZIntPair& resultID) const
{
    return m_dataState && resultID.first >= 0 ? m_dataState->GetPartScalarResult(key, resultID) : nullptr;
}

PZDataPartVectorResult* PZFrame::GetStateVectorResult(const PZPartKey& key, const PZIntPair& resultID) const
{
    return m_dataState && resultID.first >= 0 ? m_dataState->GetPartVectorResult(key, resultID) : nullptr;
}

bool PZFrame::UpdateCutPlanes(const PZCutPlaneManager& manager, bool force, PZProgress* progress)
{
    const bool synced = SynchronizeDisplayedCutPlanes(m_cutPlanes, manager, this);
    return UpdateItems<PZDisplayCutPlaneArray, PZCutPlaneManager, PZCutPlaneSettings>(
        m_cutPlanes, manager, synced, force,
        [&](const PZCutPlaneSettings& s, int i, PZDisplayCutPlane& item) { ComputeCutPlane(s, i, item, progress); });
}

bool PZFrame::UpdateIsoSurfaces(const PZIsoSurfaceManager& manager, bool force, PZProgress* progress)
{
    const bool synced = SynchronizeDisplayedIsoSurfaces(m_isoSurfaces, manager);
    return UpdateItems<PZDisplayIsoSurfaceArray, PZIsoSurfaceManager, PZIsoSurfaceSettings>(
        m_isoSurfaces, manager, synced, force,
        [&](const PZIsoSurfaceSettings& s, int i, PZDisplayIsoSurface& item) { ComputeIsoSurface(s, i, item, progress); });
}

bool PZFrame::UpdateCutSurfaces(const PZCutSurfaceManager& manager, bool force, PZProgress* progress)
{
    const bool synced = SynchronizeDisplayedCutSurfaces(m_cutSurfaces, manager);
    return UpdateItems<PZDisplayCutSurfaceArray, PZCutSurfaceManager, PZCutSurfaceSettings>(
        m_cutSurfaces, manager, synced, force,
        [&](const PZCutSurfaceSettings& s, int i, PZDisplayCutSurface& item) { ComputeCutSurface(s, i, item, progress); });
}

bool PZFrame::ComputeCutPlane(const PZCutPlaneSettings& settings, int index, PZDisplayCutPlane& item,
                              PZProgress* progress)
{
    PZStopWatch watch;
    watch.Start();
    if (ResetOrReadPrecomputed(*this, settings, item, "Pre-computed cutplane read from interface.",
                               [&](PZDataInterface& source) {
                                   return source.GetCutPlane(this, settings, GetStateID(), index, item, progress);
                               }))
        return true;

    // A plane attached to a part moves with that part's transformation.
    PZCutPlaneSettings plane = settings;
    const int attached = settings.GetAttachToPartIndex();
    PZMatrix4 matrix;
    if (attached >= 0 && attached < GetNumParts() && m_parts[attached] &&
        m_parts[attached]->GetDrawTransformationMatrix(matrix))
    {
        PZVector position = plane.GetPosition(), normal = plane.GetNormal();
        position.TransformPoint(matrix);
        normal.TransformDirection(matrix);
        plane.SetPosition(position);
        plane.SetNormal(normal);
    }

    AddItemParts(*this, item, index, settings.IsVisiblePartsOnly(), settings.GetContourResultID(),
                 [&](const PZPart& source) { return source.CreateCutPlanePart(plane); });

    PZBoundingBox box;
    if (settings.GetComputeGrid() && GetBoundingBox(box, 0, false, true, false))
        item.ComputeGrid(settings.GetGridSpacing(), settings.GetRelativeGridSpacing(), settings.GetGridOffsetI(),
                         settings.GetGridOffsetJ(), settings.GetGridRotation(), box);
    PZFrameInfoMessage(*this, "Cut plane (%d) computed. Time: %s", index + 1, ~watch.GetSecondsText());
    return true;
}

bool PZFrame::ComputeIsoSurface(const PZIsoSurfaceSettings& settings, int index, PZDisplayIsoSurface& item,
                                PZProgress* progress)
{
    PZStopWatch watch;
    watch.Start();
    if (ResetOrReadPrecomputed(*this, settings, item, "Pre-computed iso surface read from interface.",
                               [&](PZDataInterface& source) {
                                   return source.GetIsoSurface(this, settings, GetStateID(), index, item, progress);
                               }))
        return true;

    AddItemParts(*this, item, index, settings.IsVisiblePartsOnly(), settings.GetContourResultID(),
                 [&](const PZPart& source) { return source.CreateIsoSurfacePart(settings); });
    PZFrameInfoMessage(*this, "Iso surface (%d) computed. Time: %s", index + 1, ~watch.GetSecondsText());
    return true;
}

bool PZFrame::ComputeCutSurface(const PZCutSurfaceSettings& settings, int index, PZDisplayCutSurface& item,
                                PZProgress* progress)
{
    PZStopWatch watch;
    watch.Start();
    if (ResetOrReadPrecomputed(*this, settings, item, "Pre-computed cut surface read from interface.",
                               [&](PZDataInterface& source) {
                                   return source.GetCutSurface(this, settings, GetStateID(), index, item, progress);
                               }))
        return true;
    // Without a surface there is nothing to carry results (the normals would have no faces).
    if (!settings.GetSurface() || !settings.GetNodes())
        return false;

    PZPart* surface = new (std::nothrow) PZPart(PZ_PART_CUT_SURFACE);
    PZDisplayNodes* nodes = surface ? new (std::nothrow) PZDisplayNodes : nullptr;
    if (!nodes)
    {
        delete surface;
        return PZAllocError("PZFrame::ComputeCutSurface()", __FILE_NAME__, __LINE__);
    }
    surface->SetPartIFS(settings.GetSurface());
    nodes->SetNodes(settings.GetNodes());
    surface->SetDisplayNodes(nodes);
    settings.GetSurface()->ComputeNormals(nodes, false, nullptr, FLT_MAX);

    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZPart* source = m_parts[i];
        if (!source || SkippedAsInvisible(*source, settings.IsVisiblePartsOnly()))
            continue;
        // The parts find the surface's points through their element search trees, built once.
        if (source->GetDataPart() && !source->GetDisplacements())
            source->GetDataPart()->CreateSearchTree(false);
        source->MapResultsToCutSurface(settings, *surface);
    }

    surface->SetFrame(this);
    surface->SetAttributeIndex(index);
    surface->UpdateFringeColors(false);
    surface->GetPartIFS()->SetFlag(false);
    surface->PrepareForDrawing();
    if (settings.GetContourResultID().first >= 0)
        surface->UpdateContourLines();
    if (!settings.GetTransformation().IsIdentity())
        surface->SetTransformationMatrix(settings.GetTransformation().m);
    if (item.AddPart(surface) < 0)
    {
        delete surface;
        return false;
    }
    PZFrameInfoMessage(*this, "cut surface (%d) computed. Time: %s", index + 1, ~watch.GetSecondsText());
    return true;
}
