// Sorted transparency of a frame: the polygons of the transparent parts drawn back to front in
// runs per part, with depth writes off and blending on.
#include "API/display/PZOFrame.h"

#include "API/core/PZOError.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/core/PZOTrace.h"
#include "API/display/PZOSortedTransparency.h"
#include "API/render/PZODrawContext.h"
#include "API/display/PZOViewServices.h"
#include "API/render/PZOViewSettings.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
const PZPart* SortedPart(const PZFrame& frame, int index)
{
    const PZPart* part = index >= 0 && index < frame.GetNumParts() ? frame.GetPart(index) : nullptr;
    const PZFrameSetPartAttributes* record = part ? part->GetPartAttributes() : nullptr;
    return record && record->m_general.visible ? part : nullptr;
}

// Squared distances from the eye (in the part's own space) to the polygons' centroids,
// written from out on; the count written.
int PartDistances(const PZPart& part, int partIndex, const PZVector& worldEye, float* out,
                  PZSortedPolygonEntry* table, int room)
{
    const PZPartIFS* partIFS = part.GetPartIFS();
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    const int numPolygons = partIFS ? std::min(partIFS->GetNumPolygons(), room) : 0;
    PZVector eye = worldEye;
    PZMatrix4 inverse;
    if (part.GetInverseDrawTransformationMatrix(inverse))
        eye.TransformPoint(inverse);
    const PZVector* xyz = coordinates ? coordinates->GetData() : nullptr;
    const int numNodes = coordinates ? coordinates->GetCount() : 0;
    for (int p = 0; p < numPolygons; ++p)
    {
        const int* corners = partIFS->GetPolygon(p);
        const int n = partIFS->GetIFS()->GetNodeCount(p);
        double cx = 0.0, cy = 0.0, cz = 0.0;
        int used = 0;
        for (int k = 0; k < n && xyz; ++k)
        {
            if (corners[k] < 0 || corners[k] >= numNodes)
                continue;
            cx += xyz[corners[k]].x;
            cy += xyz[corners[k]].y;
            cz += xyz[corners[k]].z;
            ++used;
        }
        float d = 0.0f;
        if (used > 0)
        {
            const double dx = cx / used - eye.x, dy = cy / used - eye.y, dz = cz / used - eye.z;
            d = float(dx * dx + dy * dy + dz * dz);
        }
        out[p] = d;
        table[p] = PZSortedPolygonEntry{partIndex, p};
    }
    return numPolygons;
}
} // namespace

bool PZFrame::ComputeSortedPolyDrawOrder(PZDrawContext* context, const PZIntArray& parts, int count,
                                         PZSortedPolygonEntry* table, PZIntArray& order)
{
    order.SetCount(0);
    if (!context || parts.GetCount() == 0 || count <= 0 || !table)
        return false;
    PZIntPair viewport;
    context->GetViewportSize(viewport);
    if (viewport.first == 0 && viewport.second == 0)
        return false;
    std::unique_ptr<float[]> distances(new (std::nothrow) float[size_t(count)]);
    if (!distances)
        return PZ_ALLOC_ERROR();
    PZTraceTimer timer;
    const PZVector eye = context->GetEyePosition();
    int filled = 0;
    for (int k = 0; k < parts.GetCount() && filled < count; ++k)
        if (const PZPart* part = SortedPart(*this, parts[k]))
            filled += PartDistances(*part, parts[k], eye, distances.get() + filled, table + filled, count - filled);
    timer.PrintLap("Comp dist:", true);
    const bool ordered = PZOrderPolygonsByDistance(distances.get(), table, filled, order, &timer);
    timer.PrintMilliseconds("Total");
    return ordered;
}

bool PZFrame::DrawSortedPolygons(PZDrawContext* context, const PZViewSettings* settings,
                                 const PZSortedPolygonEntry* table, const PZIntArray& order,
                                 const PZFrameDrawInfo* info, bool& aborted)
{
    aborted = false;
    const int n = order.GetCount();
    if (n == 0)
        return true;
    PZIntArray run;
    if (!run.Resize(n, -1, true))
        return PZ_ALLOC_ERROR();
    run.SetCount(0);
    int current = table[order[n - 1]].part;
    auto flush = [&]() {
        if (run.GetCount() > 0 && current >= 0 && current < GetNumParts() && m_parts[current])
            m_parts[current]->DrawPolygonList(context, settings, run);
        run.SetCount(0);
    };
    int appended = 0;
    for (int k = n - 1; k >= 0; --k)
    {
        const PZSortedPolygonEntry& entry = table[order[k]];
        if (entry.part != current)
        {
            flush();
            current = entry.part;
        }
        run.AddGrow(entry.polygon);
        if (info && ++appended % 5000 == 0 && info->viewManager &&
            PZGetViewServices().CheckAbort(info->viewManager, info->abortCheck))
        {
            aborted = true;
            return true;
        }
    }
    flush();
    return true;
}

bool PZFrame::SortAndDrawSortedPolygons(PZDrawContext* context, const PZFrameDrawInfo& info, const PZIntArray& parts)
{
    PZTraceTimer timer("SortAndDrawSortedPolygons");
    int total = 0;
    bool lines = false;
    for (int k = 0; k < parts.GetCount(); ++k)
        if (const PZPart* part = SortedPart(*this, parts[k]))
        {
            total += part->GetNumPolygons();
            lines = lines || part->GetPartAttributes()->m_general.mesh || part->GetPartAttributes()->m_general.outlineMesh;
        }
    timer.PrintLap("Count polys", true);
    if (total <= 0)
        return true;
    std::unique_ptr<PZSortedPolygonEntry[]> table(new (std::nothrow) PZSortedPolygonEntry[size_t(total)]);
    if (!table)
        return !PZ_ALLOC_ERROR();
    PZIntArray order;
    if (!ComputeSortedPolyDrawOrder(context, parts, total, table.get(), order))
        return true;
    timer.PrintLap("ComputePolygonDrawOrder", true);
    // Pre-pass: the parts' lines, labels and other decorations, without their filled polygons.
    for (int k = 0; k < parts.GetCount(); ++k)
        if (SortedPart(*this, parts[k]))
            m_parts[parts[k]]->Draw(context, info.settings, false, false, 0);
    if (info.ShouldAbort())
        return false;
    context->EnableBlending(true);
    context->EnableDepthWrite(false);
    const bool offset = lines && info.settings && info.settings->GetRenderSettings().GetPolygonOffset() &&
                        !context->IsPolygonOffsetEnabled();
    if (offset)
        context->EnablePolygonOffset(true);
    bool aborted = false;
    DrawSortedPolygons(context, info.settings, table.get(), order, info.abortAllowed ? &info : nullptr, aborted);
    if (offset)
        context->EnablePolygonOffset(false);
    context->EnableBlending(false);
    context->EnableDepthWrite(true);
    timer.PrintMilliseconds("xxx");
    return !aborted;
}
