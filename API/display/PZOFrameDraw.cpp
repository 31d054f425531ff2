// The frame draw: mirror passes and copies, culling, level choice, grouping by draw style, the
// depth passes, the visualisation items, the transparent parts and the bounding box; and the
// frame pick over the same copies.
#include "API/display/PZOFrame.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOPlane.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOBoundingBoxDraw.h"
#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/display/PZOMirrorHandler.h"
#include "API/core/PZOPartitioner.h"
#include "API/display/PZOSelection.h"
#include "API/display/PZOViewServices.h"
#include "API/render/PZOViewSettings.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/display/PZODisplayIsoSurface.h"

#include <GL/gl.h>

#include <cmath>
#include <iterator>

namespace
{
bool IsDefinedDistance(float value) { return value <= 2.99e38f; }

// Passes and copies of one frame under the mirror handler: copies 1 + planes while mirroring,
// a second pass when the handler gives a whole-model reflection.
struct MirrorLayout
{
    int copies = 1;
    bool secondPass = false;
    PZMatrix4 master;
};

MirrorLayout GetMirrorLayout(const PZFrameSet* frameSet)
{
    MirrorLayout layout;
    layout.master.SetIdentity();
    const PZMirrorHandler* mirror = frameSet ? frameSet->GetMirrorHandler() : nullptr;
    if (!mirror)
        return layout;
    layout.copies = mirror->GetNumCopies();
    layout.secondPass = mirror->IsEnabled() && mirror->GetMasterMirrorMatrix(&layout.master);
    return layout;
}

// The matrix of copy c (identity for c = 0), with the whole-model reflection first in pass 1.
PZMatrix4 CopyMatrix(const PZMirrorHandler* mirror, const MirrorLayout& layout, int pass, int copy)
{
    PZMatrix4 matrix;
    matrix.SetIdentity();
    if (copy > 0 && mirror)
        mirror->GetPassMatrix(copy - 1, &matrix);
    if (pass == 1)
    {
        PZMatrix4 combined = layout.master;
        combined.Multiply(matrix);
        return combined;
    }
    return matrix;
}

void SetClipPlanes(PZFrameSet* frameSet, PZDrawContext* context, bool on)
{
    if (frameSet && frameSet->GetClipPlaneManager())
        frameSet->GetClipPlaneManager()->SetupClipPlanes(context, on);
}

int ViewStyleOverride(const PZViewSettings* settings)
{
    return settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7;
}
} // namespace

bool PZFrameDrawInfo::ShouldAbort() const
{
    return abortAllowed && viewManager && PZGetViewServices().CheckAbort(viewManager, abortCheck);
}

namespace
{
// Count n (values unspecified); false when the buffer cannot be made.
bool SizeTo(PZIntArray& array, int n)
{
    if (n <= 0)
    {
        array.SetCount(0);
        return true;
    }
    return array.Resize(n, -1, true);
}
} // namespace

bool PZFrameDrawLists::Reset(int numParts)
{
    // Room for every part in each list, so that the appends below cannot fail.
    for (PZIntArray* list : {&normal, &hiddenLine, &none, &transparent, &hidden})
    {
        if (!SizeTo(*list, numParts))
            return false;
        list->SetCount(0);
    }
    if (!SizeTo(levels, numParts))
        return false;
    for (int i = 0; i < numParts; ++i)
        levels[i] = 0;
    return true;
}

void PZFrame::GroupPartsForDrawing(const PZViewSettings* settings, PZFrameDrawLists& lists) const
{
    const int n = GetNumParts();
    if (!SizeTo(lists.normal, n))
        return;
    const int styleOverride = ViewStyleOverride(settings);
    for (int i = 0; i < n; ++i)
    {
        lists.normal[i] = i;
        const PZPart* part = m_parts[i];
        const PZFrameSetPartAttributes* record = part ? part->GetPartAttributes() : nullptr;
        const int level = i < lists.levels.GetCount() ? lists.levels[i] : 0;
        if (level < 0 || !record || !record->m_general.visible)
        {
            lists.normal[i] = -1;
            continue;
        }
        const int style = part->GetDrawStyle(styleOverride);
        PZIntArray* group = nullptr;
        if (style == 4)
            group = &lists.hiddenLine;
        else if (style == 6)
            group = &lists.none;
        else if (style == 5)
            group = &lists.hidden;
        else if (style == 0 && record->m_general.transparent && !record->m_general.shrunkenElements)
            group = &lists.transparent;
        if (group)
        {
            group->AddGrow(i);
            lists.normal[i] = -1;
        }
    }
}

bool PZFrame::CullPartsAgainstFrustum(PZDrawContext* context, PZIntArray& levels)
{
    PZPartitionerPlanes frustum;
    if (!context || !context->SetupPartitioner(&frustum, false))
        return false;
    const PZMatrix4* model = context->GetModelTransformation();
    for (int i = 0; i < GetNumParts() && i < levels.GetCount(); ++i)
    {
        PZBoundingBox box;
        if (levels[i] < 0 || !m_parts[i] || !m_parts[i]->GetBoundingBox(box, 0, false, true) || !box.IsValid())
            continue;
        if (model)
            box.Transform(*model);
        for (int k = 0; k < frustum.GetNumPlanes(); ++k)
        {
            // Culled when even the corner farthest along the normal lies behind the plane.
            if (box.GetDepthRange(frustum.GetPlane(k)->GetPlane()).max < 0.0f)
            {
                levels[i] = -1;
                break;
            }
        }
    }
    return true;
}

bool PZFrame::CullPartsBySizeAndDistance(PZDrawContext* context, const PZViewSettings* settings, PZIntArray& levels)
{
    if (!context || !settings)
        return false;
    const int minPixels = m_frameSet ? m_frameSet->GetAttributes().m_minNumPixelsPartCull : 20;
    const bool pixelCulling = settings->GetPartPixelSizeCulling();
    const bool distanceCulling = settings->GetDistanceCulling();
    PZPlane nearPlane;
    if (pixelCulling && !context->GetNearPlane(nearPlane))
        return false;
    const PZVector& eye = context->GetEyePosition();
    for (int i = 0; i < GetNumParts() && i < levels.GetCount(); ++i)
    {
        const PZPart* part = m_parts[i];
        if (!part)
        {
            levels[i] = -1;
            continue;
        }
        const PZFrameSetPartAttributes* record = part->GetPartAttributes();
        if (!record || !record->m_general.visible)
            continue;
        const float minDistance = record->m_general.minVisibleDistance;
        const float maxDistance = record->m_general.maxVisibleDistance;
        const bool hasMin = IsDefinedDistance(minDistance);
        const bool hasMax = IsDefinedDistance(maxDistance);
        if (minPixels <= 0 && !hasMin && !hasMax)
            continue;
        PZBoundingBox box;
        const bool hasBox = part->GetBoundingBox(box, 0, false, true) && box.IsValid();
        if (distanceCulling && (hasMin || hasMax) && hasBox)
        {
            const float d = box.GetDistance(eye);
            if ((hasMin && d < minDistance && !PZFloatEqual(d, minDistance)) ||
                (hasMax && d > maxDistance && !PZFloatEqual(d, maxDistance)))
            {
                levels[i] = -1;
                continue;
            }
        }
        if (pixelCulling && record->m_general.pixelSizeCulling && minPixels > 0)
        {
            int pixels = -1;
            if (!part->GetPixelArea(context, nearPlane, pixels))
                pixels = -1;
            if (pixels != -1 && pixels < minPixels)
                levels[i] = -1;
        }
    }
    return true;
}

bool PZFrame::SelectLevelOfDetail(PZDrawContext* context, const PZViewSettings*, PZIntArray& levels)
{
    if (!context)
        return true;
    const PZVector& eye = context->GetEyePosition();
    for (int i = 0; i < GetNumParts() && i < levels.GetCount(); ++i)
    {
        const PZPart* part = m_parts[i];
        if (levels[i] < 0 || !part || part->GetNumLODParts() == 0)
            continue;
        PZBoundingBox box;
        if (!part->GetBoundingBox(box, 0, false, true) || !box.IsValid())
            continue;
        const float d = box.GetDistance(eye);
        int level = 0;
        for (int k = 0; k < part->GetNumLODParts(); ++k)
        {
            const PZPartLOD* lod = part->GetLODPart(k);
            if (lod && lod->GetNumPolygons() > 0 && lod->GetSwitchDistance() < d)
                level = k + 1;
        }
        levels[i] = level;
    }
    return true;
}

void PZFrame::DrawPartsDepthOnly(PZDrawContext* context, const PZIntArray& list, bool polygonOffset)
{
    if (list.GetCount() == 0)
        return;
    const bool offsetWas = context->IsPolygonOffsetEnabled();
    if (offsetWas != polygonOffset)
        context->EnablePolygonOffset(polygonOffset);
    context->EnableColorWrite(false);
    for (int k = 0; k < list.GetCount(); ++k)
        if (PZPart* part = list[k] >= 0 && list[k] < GetNumParts() ? m_parts[list[k]] : nullptr)
            part->DrawPlainPolygons(context);
    context->EnableColorWrite(true);
    if (offsetWas != polygonOffset)
        context->EnablePolygonOffset(offsetWas);
}

namespace
{
// Each listed part draws itself at level 0 (or its level); false when the abort check says stop.
bool DrawList(PZDrawContext* context, const PZFrameDrawInfo& info, const PZPartNRPArray& parts, const PZIntArray& list,
              const PZIntArray* levels)
{
    for (int k = 0; k < list.GetCount(); ++k)
    {
        const int i = list[k];
        if (i < 0 || i >= parts.GetCount() || !parts[i])
            continue;
        const int level = levels && i < levels->GetCount() ? (*levels)[i] : 0;
        parts[i]->Draw(context, info.settings, info.navigating, true, level);
        if (info.ShouldAbort())
            return false;
    }
    return true;
}
} // namespace

bool PZFrame::DrawParts(PZDrawContext* context, const PZFrameDrawInfo& info, PZFrameDrawLists& lists)
{
    const bool offset = info.settings && info.settings->GetRenderSettings().GetPolygonOffset();
    const bool obscure = info.settings && info.settings->GetDrawSettings().GetHiddenLineObscure();
    DrawPartsDepthOnly(context, lists.hidden, offset);
    if (obscure)
    {
        DrawPartsDepthOnly(context, lists.hiddenLine, offset);
        DrawPartsDepthOnly(context, lists.none, offset);
    }
    if (!DrawList(context, info, m_parts, lists.normal, &lists.levels))
        return false;
    if (!obscure)
        DrawPartsDepthOnly(context, lists.hiddenLine, offset);
    if (!DrawList(context, info, m_parts, lists.hiddenLine, nullptr))
        return false;
    if (!obscure)
        DrawPartsDepthOnly(context, lists.none, offset);
    if (!DrawList(context, info, m_parts, lists.none, nullptr))
        return false;
    if (m_frameSet && !m_frameSet->DrawParticleTraces(context, info, 1))
        return false;
    if (lists.transparent.GetCount() == 0)
        return true;
    if (info.settings && info.settings->GetRenderSettings().GetFastTransparency())
    {
        context->EnableBlending(true);
        context->EnableDepthWrite(false);
        const bool ok = DrawList(context, info, m_parts, lists.transparent, nullptr);
        context->EnableBlending(false);
        context->EnableDepthWrite(true);
        return ok;
    }
    return SortAndDrawSortedPolygons(context, info, lists.transparent) || !info.abortAllowed;
}

namespace
{
template <class ItemArray, class DrawOne>
bool DrawItems(const ItemArray& items, const PZFrameDrawInfo& info, DrawOne drawOne)
{
    for (int k = 0; k < items.GetCount(); ++k)
    {
        if (info.ShouldAbort())
            return false;
        if (items[k])
            drawOne(k, items[k]);
    }
    return true;
}
} // namespace

bool PZFrame::DrawCutPlanes(PZDrawContext* context, const PZFrameDrawInfo& info)
{
    PZCutPlaneManager* manager = m_frameSet ? m_frameSet->GetCutPlaneManager() : nullptr;
    PZClipPlaneManager* clips = m_frameSet ? m_frameSet->GetClipPlaneManager() : nullptr;
    return DrawItems(m_cutPlanes, info, [&](int k, PZDisplayCutPlane* item) {
        const PZCutPlanePartAttributes* attributes = manager ? manager->GetPartAttributes(k) : nullptr;
        if (!attributes)
            return;
        // The plane's own clip plane would cut the cut plane away.
        const int clipID = item->GetSettings().GetAssociatedClipPlaneID();
        if (clipID >= 0 && clips)
            clips->SetupClipPlane(context, clipID, false);
        item->Draw(context, info.settings, info.navigating, *attributes);
        if (clipID >= 0 && clips)
            clips->SetupClipPlane(context, clipID, true);
    });
}

bool PZFrame::DrawCutSurfaces(PZDrawContext*, const PZFrameDrawInfo& info)
{
    // Cut surfaces draw once their computation gives them parts; the loop keeps the abort check.
    return DrawItems(m_cutSurfaces, info, [](int, PZDisplayCutSurface*) {});
}

bool PZFrame::DrawIsoSurfaces(PZDrawContext* context, const PZFrameDrawInfo& info)
{
    return DrawItems(m_isoSurfaces, info, [&](int, PZDisplayIsoSurface* item) {
        item->Draw(context, info.settings, info.navigating);
    });
}

namespace
{
// One copy of one pass: culling, grouping, items and parts, labels, box. False on abort.
struct CopyDrawer
{
    PZFrame& frame;
    PZDrawContext* context;
    const PZFrameDrawInfo& info;

    bool Draw(bool firstCopy)
    {
        PZFrameDrawLists lists;
        if (!lists.Reset(frame.GetNumParts()))
            return true;
        const PZViewSettings* settings = info.settings;
        const bool reduced = settings && settings->GetMoveAsMode() != 0 && info.navigating;
        if (frame.GetNumParts() > 0 && settings)
        {
            if (settings->GetViewFrustumCulling())
                frame.CullPartsAgainstFrustum(context, lists.levels);
            if (settings->GetDistanceCulling() || settings->GetPartPixelSizeCulling())
                frame.CullPartsBySizeAndDistance(context, settings, lists.levels);
            if (settings->GetUsePartLOD())
                frame.SelectLevelOfDetail(context, settings, lists.levels);
        }
        if (reduced)
        {
            for (int i = 0; i < frame.GetNumParts(); ++i)
                if (lists.levels[i] >= 0)
                    lists.normal.AddGrow(i);
        }
        else
            frame.GroupPartsForDrawing(settings, lists);

        PZFrameSet* frameSet = frame.GetFrameSet();
        SetClipPlanes(frameSet, context, true);
        const bool drawn = frame.DrawCutPlanes(context, info) && frame.DrawCutSurfaces(context, info) &&
                           frame.DrawIsoSurfaces(context, info) &&
                           (!frameSet || frameSet->DrawParticleTraces(context, info, 0)) &&
                           frame.DrawParts(context, info, lists);
        if (!drawn)
        {
            SetClipPlanes(frameSet, context, false);
            return false;
        }
        if (firstCopy)
            frame.DrawMinMaxLabels(context);
        context->DrawLabels();
        context->RemoveAllLabels();
        SetClipPlanes(frameSet, context, false);
        DrawBox(settings && settings->GetMoveAsMode() == 1 && info.navigating);
        return true;
    }

    void DrawBox(bool navigatingBox)
    {
        const PZFrameSet* frameSet = frame.GetFrameSet();
        if (!frameSet || !(frameSet->GetAttributes().m_showBoundingBox || navigatingBox))
            return;
        PZBoundingBox box;
        if (!frame.GetBoundingBox(box, 0, false, true, false))
            return;
        box.Expand(0.001f * box.GetMaxExtent());
        context->EnableLighting(false);
        const PZubyte* rgb = frameSet->GetAttributes().m_boundingBoxColor;
        const PZColorByte color(rgb[0], rgb[1], rgb[2]);
        PZDrawBoundingBox(box, context, false, frameSet->GetAttributes().m_showBoundingBoxAnnotations, &color);
        context->DrawLabels();
        context->RemoveAllLabels();
    }
};
} // namespace

bool PZFrame::Draw(PZDrawContext* context, PZView* view, const PZViewPosition* position, int abortArgument)
{
    if (!context)
        return false;
    PZAbortCheckRecord abortCheck(abortArgument);
    abortCheck.view = view;
    abortCheck.frameSet = m_frameSet;
    PZFrameDrawInfo info;
    info.position = position;
    info.view = view;
    const PZViewServices& views = PZGetViewServices();
    info.settings = views.GetViewSettings(view);
    info.viewManager = m_frameSet ? m_frameSet->GetViewManager() : nullptr;
    info.navigating = views.IsNavigating(view);
    info.abortAllowed = abortArgument != 0;
    info.abortCheck = &abortCheck;

    const PZMirrorHandler* mirror = m_frameSet ? m_frameSet->GetMirrorHandler() : nullptr;
    const MirrorLayout layout = GetMirrorLayout(m_frameSet);
    PZDrawSeam* seam = PZGetDrawSeam();
    CopyDrawer drawer{*this, context, info};
    bool aborted = false;
    for (int pass = 0; pass < (layout.secondPass ? 2 : 1) && !aborted; ++pass)
    {
        if (pass == 1)
        {
            seam->PushMatrix();
            seam->MultMatrixf(layout.master.m);
            context->UpdateModelViewMatrix();
            context->SetFrontFaceClockwise(true);
        }
        for (int copy = 0; copy < layout.copies && !aborted; ++copy)
        {
            if (copy > 0)
            {
                const bool reversed = mirror && mirror->IsPassMirrored(copy - 1);
                context->SetFrontFaceClockwise(pass == 1 ? !reversed : reversed);
                PZMatrix4 reflection;
                reflection.SetIdentity();
                if (mirror)
                    mirror->GetPassMatrix(copy - 1, &reflection);
                seam->PushMatrix();
                seam->MultMatrixf(reflection.m);
                context->UpdateModelViewMatrix();
            }
            aborted = !drawer.Draw(copy == 0);
            if (copy > 0)
                seam->PopMatrix();
        }
        if (pass == 1)
            seam->PopMatrix();
    }
    if (!aborted && mirror)
        mirror->DrawPlanes(context, this);
    context->SetFrontFaceClockwise(false);
    context->UpdateModelViewMatrix();
    return !aborted;
}

bool PZFrame::PickParts(const PZRaySpecification& ray, int filter, PZPickResult& result)
{
    bool hit = false;
    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZPart* part = m_parts[i];
        if (!part)
            continue;
        const int style = part->GetDrawStyle();
        if ((filter != 7 && style != filter) || (style == 3 && filter != 3))
            continue;
        PZPickResult partResult;
        if (part->Pick(ray, partResult))
        {
            result.MergeNearest(partResult);
            hit = true;
        }
    }
    return hit;
}

bool PZFrame::PickVisualizationItems(const PZRaySpecification& ray, PZPickResult& result)
{
    bool hit = false;
    auto pickAll = [&](const auto& items) {
        for (int k = 0; k < items.GetCount(); ++k)
        {
            PZPickResult itemResult;
            if (items[k] && items[k]->Pick(ray, itemResult))
            {
                // The selection finds the item again by its index and ID, and sees by the
                // version whether it was recomputed since.
                itemResult.SetPartTypeItem(PZIndexID(k, items[k]->GetID()));
                itemResult.SetPartItemVersion(items[k]->GetSettings().GetModificationCount());
                result.MergeNearest(itemResult);
                hit = true;
            }
        }
    };
    pickAll(m_cutPlanes);
    pickAll(m_cutSurfaces);
    pickAll(m_isoSurfaces);
    return hit;
}

namespace
{
// Filters of each pick mode: the first stage always runs, the second only when the first hit
// nothing. -1 ends a stage; 8 stands for the visualisation items.
constexpr int kItems = 8;
struct PickStages
{
    int first[3];
    int second[3];
};
constexpr PickStages kPickModes[] = {
    {{7, 3, kItems}, {-1, -1, -1}},   // 0
    {{0, kItems, -1}, {7, -1, -1}},   // 1
    {{0, kItems, -1}, {7, 3, -1}},    // 2
    {{0, kItems, -1}, {-1, -1, -1}},  // 3
    {{7, kItems, -1}, {-1, -1, -1}},  // 4
    {{7, -1, -1}, {3, -1, -1}},       // 5
    {{kItems, -1, -1}, {-1, -1, -1}}, // 6
};
} // namespace

bool PZFrame::Pick(const PZRaySpecification& ray, PZPickResult& result)
{
    result.Clear();
    if (ray.pickMode < 0 || ray.pickMode >= static_cast<int>(std::size(kPickModes)))
        return false;
    const PickStages& stages = kPickModes[ray.pickMode];
    const PZMirrorHandler* mirror = m_frameSet ? m_frameSet->GetMirrorHandler() : nullptr;
    const MirrorLayout layout = GetMirrorLayout(m_frameSet);
    auto runStage = [&](const int* filters, const PZRaySpecification& local, PZPickResult& out) {
        bool hit = false;
        for (int k = 0; k < 3 && filters[k] >= 0; ++k)
            hit = (filters[k] == kItems ? PickVisualizationItems(local, out) : PickParts(local, filters[k], out)) || hit;
        return hit;
    };
    bool any = false;
    for (int pass = 0; pass < (layout.secondPass ? 2 : 1); ++pass)
    {
        for (int copy = 0; copy < layout.copies; ++copy)
        {
            const PZMatrix4 toDrawn = CopyMatrix(mirror, layout, pass, copy);
            PZMatrix4 inverse = toDrawn;
            if (!inverse.Invert())
                continue;
            PZRaySpecification local = ray;
            local.rayPoint.TransformPoint(inverse);
            local.rayVect.TransformDirection(inverse);
            PZPickResult copyResult;
            bool hit = runStage(stages.first, local, copyResult);
            if (!hit)
                hit = runStage(stages.second, local, copyResult);
            if (!hit)
                continue;
            if (pass != 0 || copy != 0)
                for (int k = 0; k < copyResult.GetNumItems(); ++k)
                    copyResult.GetItem(k)->m_coordinate.TransformPoint(toDrawn);
            result.MergeNearest(copyResult);
            any = true;
        }
    }
    result.SetFrameID(m_stateID);
    return any;
}
