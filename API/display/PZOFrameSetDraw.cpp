// The frame set's draw and update passes: the update before a draw, hooks and callbacks, the
// current frame with its frame cache, annotations, labels and legends, the per-context material
// lists, the particle-trace passes of a frame draw, picking and the part look-up across frames.
#include "API/display/PZOFrameSet.h"

#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZODateTime.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOViewPosition.h"
#include "API/display/PZOViewServices.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOPartMaterial.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOPrimitive.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZODisplayLists.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOFlipbook.h"
#include "API/image/PZOImage.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>
#include <cfloat>
#include <climits>
#include <vector>

namespace
{
// The position's frame index when it names one of the frame set's frames, else -1.
int PositionFrame(const PZFrameSet& frameSet, const PZViewPosition* position)
{
    if (!position || position->frameIndex < 0 || position->frameIndex >= frameSet.GetNumFrames())
        return -1;
    return position->frameIndex;
}
} // namespace

// --- frame set draw: legend and image lists, full ranges of pre-computed items ---
namespace
{
// The stamp of an entry without a source (an empty slot): the entry is left alone.
constexpr int kNoSource = INT_MIN;

// Rebuilds the entries of one array whose source changed: the array is remade (every entry
// then rebuilt) when its size no longer matches the sources; an entry is rebuilt when forced or
// when its stored stamp differs from its source's. build(i) draws source i into the open
// display list or the bound texture. onRebuilt runs after each rebuilt entry.
template <class Stamp, class Build, class After = void (*)()>
bool RebuildDisplayListEntries(PZDisplayListArray& array, int count, bool force, Stamp stamp, Build build,
                               After onRebuilt = [] {})
{
    bool all = force;
    if (array.GetNumLists() != count)
    {
        array.DeleteAll();
        if (!array.SetNumLists(count) || !array.GenerateAll())
            return false;
        all = true;
    }
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int i = 0; i < count; ++i)
    {
        const int version = stamp(i);
        if (version == kNoSource || (!all && array.GetVersion(i) == version))
            continue;
        if (array.IsDisplayList())
            seam->NewList(array.GetName(i), GL_COMPILE);
        else
            seam->BindTexture(GL_TEXTURE_2D, array.GetName(i));
        build(i);
        if (array.IsDisplayList())
            seam->EndList();
        array.SetVersion(i, version);
        onRebuilt();
    }
    return true;
}

// An image of the image manager as the current texture, packed rows (alignment 1, restored
// afterwards). Images whose layout OpenGL cannot take are left empty.
void UploadImage(const PZRGBImage& image)
{
    const PZIntPair size = image.GetSize();
    const int bytes = image.GetBytesPerPixel();
    static constexpr GLenum kFormats[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (!image.GetData() || size.first <= 0 || size.second <= 0 || bytes < 1 || bytes > 4)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    const int alignment = seam->GetInteger(GL_UNPACK_ALIGNMENT);
    seam->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    seam->TexImage2D(GL_TEXTURE_2D, 0, bytes, size.first, size.second, 0, kFormats[bytes], GL_UNSIGNED_BYTE,
                     image.GetData());
    seam->PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // No mipmaps are made: a mipmapping filter would leave the texture incomplete.
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    seam->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Pictures recorded before a legend or image changed show the old colours: the flipbook
// records them again.
void RestartFlipbook(PZDrawContext* context)
{
    if (PZFlipbookAnimation* flipbook = context->GetFlipbookAnimation())
        flipbook->InvalidateAll();
}

// The legend textures (one per legend of the handler, rebuilt for a legend with a colour table
// whose texture changed) and the image textures (one per image of the image manager, all of
// them again when the manager's count changed). Texture bindings made here bypass the draw
// context's cache, so it forgets what it had bound.
bool UpdateLegendAndImageLists(PZFrameSet& frameSet, PZDrawContext* context, PZFrameSetDisplayLists& record,
                               bool force)
{
    const PZColorLegendHandler* legends = frameSet.GetColorLegendHandler();
    auto legendStamp = [&](int i) {
        const PZColorLegend* legend = legends->GetLegend(i);
        return legend && legend->GetColorTable() ? legend->GetTextureSerial() : kNoSource;
    };
    auto legendUpload = [&](int i) { legends->GetLegend(i)->UploadTexture(context); };
    const bool legendsDone =
        RebuildDisplayListEntries(record.m_legendTextures, legends ? legends->GetNumLegends() : 0, force, legendStamp,
                                  legendUpload, [&] { RestartFlipbook(context); });

    const PZDataManager* data = frameSet.GetDataManager();
    const PZDataImageManager* images = data ? data->GetImageManager() : nullptr;
    const int imageCount = images ? images->GetNumImages() : 0;
    const int managerCount = images ? images->GetChangeCount() : -1;
    if (managerCount != record.m_imageManagerChangeCount)
        record.m_imageTextures.DeleteAll();   // remade below, every entry rebuilt
    auto imageStamp = [&](int i) { return images->GetImage(i) ? images->GetImage(i)->GetChangeCount() : kNoSource; };
    auto imageUpload = [&](int i) { UploadImage(*images->GetImage(i)); };
    const bool imagesDone = RebuildDisplayListEntries(record.m_imageTextures, imageCount,
                                                      force || managerCount != record.m_imageManagerChangeCount,
                                                      imageStamp, imageUpload, [&] { RestartFlipbook(context); });
    if (imagesDone)
        record.m_imageManagerChangeCount = managerCount;
    context->ResetTextureBinding();
    return legendsDone && imagesDone;
}

// Items read from the data file bring their own values: the scalar results they map, when the
// settings ask for the automatic full range, take the full range over all frames.
void SetFullRangesOfPrecomputedItems(PZFrameSet& frameSet)
{
    const PZDatabase* database = frameSet.GetDatabase();
    if (!database || !database->GetInterface() || !database->GetMetaData() ||
        !database->GetMetaData()->m_bHasPrecomputedItems)
        return;
    PZIntPairArray resultIDs;
    frameSet.CollectResultIDs(resultIDs, false);
    for (int i = 0; i < resultIDs.GetCount(); ++i)
    {
        const PZScalarSettings* settings = frameSet.GetScalarSettings(resultIDs.Get(i));
        if (!settings || !settings->GetAutoFullRange())
            continue;
        frameSet.PrintInfo("Full range set for scalar result due to precomputed items");
        frameSet.SetFullScalarRange(resultIDs.Get(i));
    }
}
} // namespace

// --- update passes ---

void PZFrameSet::UpdateBeforeDraw(const PZViewPosition* position)
{
    if (m_legends && m_legends->UpdateLegends())
        Touch();
    UpdateVisualizationItems(position);
    UpdateFilteredFringeVisibility(position);
    if (m_primitives)
        m_primitives->Update(this);
    const int frameIndex = PositionFrame(*this, position);
    if (frameIndex >= 0 && m_frames[frameIndex])
        m_frames[frameIndex]->UpdateBoundingBox(false);
    UpdateCachedBoundingBoxes(false);
    if (m_fringeUpdatePending && m_generator)
    {
        const PZIntPair fringe = m_generator->GetFringeResultID();
        PZColorLegend* legend = GetColorLegend(0, fringe);
        const PZScalarSettings* settings = GetScalarSettings(fringe);
        PZMinMax range;
        if (legend && settings && settings->GetComputeMinMaxVisItems() && settings->GetAutoFullRange() &&
            GetScalarResultRange(fringe, range))
        {
            legend->SetRange(range, true);
            UpdateFringesAndContours(fringe, false);
        }
    }
    m_fringeUpdatePending = false;
}

void PZFrameSet::UpdateVisualizationItems(const PZViewPosition* position)
{
    // Each pass runs whatever the others answered.
    bool changed = UpdateCutPlanes(position, false);
    changed = UpdateCutSurfaces(position, false) || changed;
    changed = UpdateIsoSurfaces(position, false) || changed;
    changed = UpdateParticleTraces(position, false) || changed;
    if (!changed)
        return;
    Touch();
    SetFullRangesOfPrecomputedItems(*this);
}

namespace
{
// The frames an item pass visits: the position's frame alone, or all without a position.
template <class Visit>
bool VisitItemFrames(const PZFrameSet& frameSet, const PZViewPosition* position, Visit visit)
{
    if (frameSet.GetNumFrames() == 0)
        return false;
    if (position)
    {
        const int index = PositionFrame(frameSet, position);
        return index >= 0 && frameSet.GetFrame(index) && visit(*frameSet.GetFrame(index));
    }
    bool changed = false;
    for (int i = 0; i < frameSet.GetNumFrames(); ++i)
        if (frameSet.GetFrame(i))
            changed = visit(*frameSet.GetFrame(i)) || changed;
    return changed;
}
} // namespace

// Each frame computes its items from its own state.
bool PZFrameSet::UpdateCutPlanes(const PZViewPosition* position, bool force)
{
    if (!m_cutPlanes)
        return false;
    return VisitItemFrames(*this, position,
                           [&](PZFrame& frame) { return frame.UpdateCutPlanes(*m_cutPlanes, force, nullptr); });
}

bool PZFrameSet::UpdateCutSurfaces(const PZViewPosition* position, bool force)
{
    if (!m_cutSurfaces)
        return false;
    return VisitItemFrames(*this, position,
                           [&](PZFrame& frame) { return frame.UpdateCutSurfaces(*m_cutSurfaces, force, nullptr); });
}

bool PZFrameSet::UpdateIsoSurfaces(const PZViewPosition* position, bool force)
{
    if (!m_isoSurfaces)
        return false;
    return VisitItemFrames(*this, position,
                           [&](PZFrame& frame) { return frame.UpdateIsoSurfaces(*m_isoSurfaces, force, nullptr); });
}

// --- particle trace update pass ---
namespace
{
bool IsDefinedPoint(const PZVector& p) { return p.x <= 2.99e38f && p.y <= 2.99e38f && p.z <= 2.99e38f; }

// Whether frame i's displayed trace must be integrated again: forced, its geometry no longer
// fits the attributes and model size, or its settings changed since it was computed.
bool TraceNeedsComputing(const PZDisplayParticleTrace& trace, const PZParticleTraceSettings& settings,
                         const PZParticleTraceAttributes& attributes, float modelSize, bool force)
{
    return force || trace.NeedsNewGeometry(attributes, modelSize) ||
           trace.GetSettings().GetModificationCount() != settings.GetModificationCount();
}
} // namespace

// Every frame, whatever the position: transient traces chain from frame to frame, each frame's
// trace starting where the previous frame's displayed trace ends (recomputed in this pass or
// not) and ending at the next frame's reference value.
bool PZFrameSet::UpdateParticleTraces(const PZViewPosition* position, bool force)
{
    if (GetNumFrames() == 0)
        return false;
    PZStopWatch watch(true, true);
    const int count = m_particleTraces ? m_particleTraces->GetNumTraces() : 0;
    std::vector<PZVector> starts(size_t(count), PZVector(FLT_MAX, FLT_MAX, FLT_MAX));
    const int current = position ? position->frameIndex : -1;
    PZBoundingBox box;
    const float modelSize = GetBoundingBox(box, 0, false, true, false) ? box.GetMaxExtent() : 0.0f;
    int computed = 0;
    for (int i = 0; i < GetNumFrames(); ++i)
    {
        PZFrame* frame = m_frames[i];
        if (!frame)
            continue;
        if (count == 0)
        {
            frame->SyncParticleTraces(nullptr);
            continue;
        }
        const PZFrame* next = i + 1 < GetNumFrames() ? m_frames[i + 1] : nullptr;
        const float nextTime = next ? next->GetStateReferenceValue() : FLT_MAX;
        if (!frame->SyncParticleTraces(m_particleTraces))
            continue;
        if (!frame->ReadPrecomputedParticleTraces(*m_particleTraces, force, nullptr))
        {
            if (m_particleTraces->GetUseSearchTrees())
                for (int p = 0; p < frame->GetNumParts(); ++p)
                    if (PZPart* part = frame->GetPart(p); part && part->GetDataPart())
                        part->GetDataPart()->CreateSearchTree(false);
            for (int j = 0; j < count && j < frame->GetNumParticleTraces(); ++j)
            {
                const PZParticleTraceSettings* settings = m_particleTraces->GetSettings(j);
                const PZParticleTraceAttributes* attributes = m_particleTraces->GetAttributes(j);
                PZDisplayParticleTrace* trace = frame->GetParticleTrace(j);
                const bool considered = settings && (settings->IsTransient() || !position || current == -1 || i == current);
                if (!considered || !attributes || !trace ||
                    !TraceNeedsComputing(*trace, *settings, *attributes, modelSize, force))
                    continue;
                PZParticleTraceSettings copy(*settings);
                if (settings->IsTransient())
                {
                    if (IsDefinedPoint(starts[size_t(j)]))
                        copy.SetStartPosition(starts[size_t(j)]);
                    if (GetNumFrames() > 1)
                    {
                        copy.SetBackward(false);
                        copy.SetEndTime(nextTime);
                    }
                }
                if (i == 0 && copy.GetMethod())
                    copy.GetMethod()->BeginTrace();
                frame->ComputeParticleTrace(copy, *attributes, *trace);
                trace->CopySettings(*settings, false);
                ++computed;
            }
        }
        for (int j = 0; j < count && j < frame->GetNumParticleTraces(); ++j)
        {
            const PZDisplayParticleTrace* trace = frame->GetParticleTrace(j);
            if (trace && trace->GetNumPoints() > 0)
                starts[size_t(j)] = trace->GetPoint(trace->GetNumPoints() - 1);
        }
    }
    if (computed > 0)
    {
        OnParticleTracesComputed();
        PrintDetailInfo("Computed %d particle traces. Time: %s", count, ~watch.GetSecondsText());
    }
    return computed > 0;
}

void PZFrameSet::UpdateFilteredFringeVisibility(const PZViewPosition* position)
{
    if (!IsFringeFilterOn())
        return;
    if (position)
    {
        const int index = PositionFrame(*this, position);
        if (index >= 0 && m_frames[index])
            m_frames[index]->UpdateFringeVisibility();
        return;
    }
    for (int i = 0; i < GetNumFrames(); ++i)
        if (m_frames[i])
            m_frames[i]->UpdateFringeVisibility();
}

// --- drawing ---

bool PZFrameSet::DrawFrameHooks(bool before, PZDrawContext* context, PZView* view, int frameIndex, bool abortAllowed)
{
    PZFrameSetCallbackInfo info;
    info.context = context;
    info.view = view;
    info.frameSet = this;
    info.frameIndex = frameIndex;
    info.abortAllowed = abortAllowed;
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    // The hooks may change OpenGL switches behind the cache; the viewport and projection that
    // the frame and the legends still need stay cached.
    context->ForgetSwitches();
    context->SetColor(255, 255, 255);
    bool ok = before ? DrawBeforeFrame(context, view, frameIndex) : DrawAfterFrame(context, view, frameIndex);
    const PZFrameCallback callback = before ? m_beforeFrame : m_afterFrame;
    const int* values = before ? m_beforeValues : m_afterValues;
    if (ok && callback)
        ok = callback(&info, values[0], values[1]);
    seam->PopMatrix();
    context->UpdateModelViewMatrix();
    context->EnableTwoSidedLighting(PZGetViewServices().NeedsTwoSidedLighting(view));
    return ok;
}

void PZFrameSet::DrawLegend(PZDrawContext* context, PZColorLegend* legend, int index, int count,
                            const PZColorByte& textColor, const PZScalarSettings* settings, PZView* view)
{
    if (!legend)
        return;
    if (!legend->GetAutoPlacement())
    {
        legend->Draw(context, settings, textColor);
        return;
    }
    float position[2], size[2];
    bool leftSide = false;
    if (GetLegendPlacement(context, index, count, view, position, size, &leftSide))
        legend->DrawAt(context, position[0], position[1], size[0], size[1], settings, textColor, leftSide);
}

namespace
{
bool AnyPartHighlighted(const PZFrameSet& frameSet, const PZFrame* frame)
{
    for (int i = 0; i < frameSet.GetNumPartAttributes(); ++i)
        if (frameSet.GetPartAttributes(i) && frameSet.GetPartAttributes(i)->m_general.highlight)
            return true;
    if (!frame)
        return false;
    for (int i = 0; i < frame->GetNumParts() && i < frameSet.GetNumPartAttributes(); ++i)
        if (frame->GetPart(i) && frame->GetPart(i)->IsHighlighted())
            return true;
    return false;
}

// --- draw: the view's lighting and animation ---
// A running animation keeps the frame cache empty.
bool IsViewAnimating(const PZView* view)
{
    PZViewAnimationState animation;
    return PZGetViewServices().GetAnimationState(view, animation) && animation.running;
}

const PZScalarSettings* LegendSettings(const PZFrameSet& frameSet, const PZColorLegend* legend)
{
    return legend->GetLegendType() == 0 ? frameSet.GetScalarSettings(legend->GetResultID()) : nullptr;
}
} // namespace

bool PZFrameSet::Draw(PZDrawContext* context, PZView* view, const PZViewPosition* position, bool noLegends,
                      bool abortAllowed)
{
    if (!context)
        return false;
    // The parts look their legend textures and lists up in the current record: it must be this
    // frame set's, not the one of the frame set drawn (or whose legend was drawn) before.
    if (!context->SelectFrameSetDisplayLists(m_id) && context->AddFrameSetDisplayLists(m_id))
        context->SelectFrameSetDisplayLists(m_id);
    const int frameIndex = PositionFrame(*this, position);
    PZFrame* frame = frameIndex >= 0 ? m_frames[frameIndex] : nullptr;
    context->SetHighlightMark(AnyPartHighlighted(*this, frame));
    context->RemoveAllLabels();

    if (!DrawFrameHooks(true, context, view, frameIndex, abortAllowed) && abortAllowed)
        return false;
    // --- draw: the hooks reset the draw context's cache; the view's light model goes back in ---
    const PZViewServices& views = PZGetViewServices();
    if (PZOpenGLLighting* lighting = views.GetLighting(view))
        lighting->ApplyModel(context);
    if (m_primitives)
        m_primitives->Draw(context, view, this);

    // The frame cache holds while neither the change counter nor the frame moves.
    PZFrameSetDisplayLists* lists = context->FindFrameSetDisplayLists(m_id);
    const PZViewSettings* settings = views.GetViewSettings(view);
    const bool useCache = lists && frame && settings && settings->GetUseFrameCache() &&
                          (GetNumFrames() == 1 || !IsViewAnimating(view));
    if (lists && useCache &&
        (lists->m_cachedChangeCount != m_changeCount || lists->m_cachedFrameIndex != frameIndex))
        lists->m_cachedChangeCount = lists->m_cachedFrameIndex = -1;
    if (lists && !useCache && !lists->IsFrameCacheEmpty())
        lists->ReleaseFrameCache();

    if (frame && !frame->Draw(context, view, position, abortAllowed ? 1 : 0) && abortAllowed)
        return false;
    if (lists && useCache)
    {
        lists->m_cachedChangeCount = m_changeCount;
        lists->m_cachedFrameIndex = frameIndex;
    }
    if (!DrawFrameHooks(false, context, view, frameIndex, abortAllowed) && abortAllowed)
        return false;
    if (frame && m_annotations)
        m_annotations->Draw(context, view, frame);
    context->DrawLabels();
    context->RemoveAllLabels();

    if (noLegends || !settings || !settings->GetShowLegend())
        return true;
    const PZRGBBytes& text = settings->GetDrawSettings().GetTextColor();
    const PZColorByte textColor(text.r, text.g, text.b);
    context->Begin2DDrawing();
    PZOArray<PZColorLegend*> legends;
    GetLegendsToDraw(legends);
    for (int i = 0; i < legends.GetCount(); ++i)
        DrawLegend(context, legends[i], i, legends.GetCount(), textColor, LegendSettings(*this, legends[i]), view);
    for (int i = 0; m_legends && i < m_legends->GetNumLegends(); ++i)
    {
        PZColorLegend* legend = m_legends->GetLegend(i);
        if (legend && legend->GetColorTable() && !legend->GetAutoPlacement())
            DrawLegend(context, legend, i, 1, textColor, LegendSettings(*this, legend), view);
    }
    context->End2DDrawing();
    return true;
}

// Pass 0 draws the traces before the parts, pass 1 the comets after them (any other pass all);
// a transient trace is drawn in every frame, any other only in the current one. The particle
// programs are ended after the pass and on an abort.
bool PZFrameSet::DrawParticleTraces(PZDrawContext* context, const PZFrameDrawInfo& info, int pass)
{
    if (!m_particleTraces || m_particleTraces->GetNumTraces() == 0)
        return true;
    const int current = info.position ? info.position->frameIndex : -1;
    PZFrame* currentFrame = current >= 0 && current < GetNumFrames() ? GetFrame(current) : nullptr;
    PZParticleTraceDrawInfo traceInfo;
    traceInfo.displayTime = info.position ? info.position->particleTime : FLT_MAX;
    traceInfo.cylinderShader = m_particleTraces->GetCylinderShader();
    // Without any times the range stays 0..0, so nothing downstream divides by a reset range.
    const PZFloatRange range = currentFrame ? currentFrame->GetParticleTraceTimeRange() : PZFloatRange();
    if (range.IsValid())
        traceInfo.timeRangeMin = range.min, traceInfo.timeRangeMax = range.max;
    if (PZViewAnimationState animation; PZGetViewServices().GetAnimationState(info.view, animation))
    {
        traceInfo.numAnimationSteps = animation.numSteps;
        traceInfo.currentAnimationStep = animation.currentStep;
        traceInfo.particleAnimation = animation.particleAnimation;
        traceInfo.completedCycles = animation.completedCycles;
    }
    const bool moving = info.navigating && info.settings && info.settings->GetMoveAsMode() != 0;
    for (int i = 0; i < m_particleTraces->GetNumTraces(); ++i)
    {
        const PZParticleTraceSettings* settings = m_particleTraces->GetSettings(i);
        const PZParticleTraceAttributes* attributes = m_particleTraces->GetAttributes(i);
        if (!settings || !attributes)
            continue;
        const bool comet = attributes->drawStyle == 4;
        if ((pass == 0 && comet) || (pass == 1 && !comet))
            continue;
        const bool transient = settings->IsTransient();
        for (int f = transient ? 0 : current; f >= 0 && f < GetNumFrames() && (transient || f == current); ++f)
        {
            if (info.ShouldAbort())
            {
                PZParticleTraceManager::EndShaderPrograms(context);
                return false;
            }
            PZFrame* frame = GetFrame(f);
            PZDisplayParticleTraceArray* displayed = frame ? &frame->GetDisplayedParticleTraces() : nullptr;
            if (!displayed || i >= displayed->GetCount() || !(*displayed)[i])
                continue;
            PZParticleTraceAttributes drawn = *attributes;
            if (moving)
                drawn.drawStyle = 2;
            traceInfo.currentFrame = f == current;
            const PZIntPair& scalarID = settings->GetMapScalarResultID();
            const PZIntPair& vectorID = settings->GetMapVectorResultID();
            traceInfo.legend = scalarID.first >= 0 ? GetColorLegend(0, scalarID) : nullptr;
            traceInfo.vectorSettings = vectorID.first >= 0 ? GetVectorSettings(vectorID) : nullptr;
            (*displayed)[i]->Draw(context, drawn, traceInfo);
        }
    }
    PZParticleTraceManager::EndShaderPrograms(context);
    return true;
}

// --- display lists ---

bool PZFrameSet::PrepareFrameSetDisplayLists(PZDrawContext* context)
{
    if (!context)
        return false;
    if (!context->FindFrameSetDisplayLists(m_id) && !context->AddFrameSetDisplayLists(m_id))
        return false;
    PZFrameSetDisplayLists* lists = context->FindFrameSetDisplayLists(m_id);
    const int numParts = GetNumFrames() > 0 && m_frames[0] ? m_frames[0]->GetNumParts() : 0;
    return lists && lists->m_compiledLists.SetNumLists(numParts);
}

bool PZFrameSet::UpdateDisplayLists(PZDrawContext* context, bool force)
{
    if (!context || (!context->FindFrameSetDisplayLists(m_id) && !context->AddFrameSetDisplayLists(m_id)))
        return false;
    PZFrameSetDisplayLists& record = *context->FindFrameSetDisplayLists(m_id);
    auto materialStamp = [&](int i) { return m_partAttributes[i] ? m_partAttributes[i]->m_material.changeCount : kNoSource; };
    auto material = [&](int i) { PZApplyPartMaterial(m_partAttributes[i]->m_material, context); };
    if (!RebuildDisplayListEntries(record.m_materialLists, GetNumPartAttributes(), force, materialStamp, material))
        return false;
    return UpdateLegendAndImageLists(*this, context, record, force);
}

// --- picking and parts ---

bool PZFrameSet::PickFrame(const PZRaySpecification& ray, int frameIndex, PZPickResult& result)
{
    result.Clear();
    PZFrame* frame = frameIndex >= 0 && frameIndex < GetNumFrames() ? m_frames[frameIndex] : nullptr;
    if (!frame)
        return false;
    const bool hit = frame->Pick(ray, result);
    result.SetFrameIndex(frameIndex);
    return hit;
}

bool PZFrameSet::Pick(const PZRaySpecification& ray, int frameIndex, PZPickResult* result, bool select)
{
    PZPickResult local;
    PZPickResult& out = result ? *result : local;
    const bool hit = PickFrame(ray, frameIndex, out);
    if (select && m_selection)
        m_selection->AddPickResult(out);
    return hit;
}

int PZFrameSet::GetPartsInAllFrames(int partIndex, int geometryID, int partID, PZOArray<PZPart*, PZPart*>& parts) const
{
    if (partIndex >= GetNumPartAttributes())
    {
        parts.SetSize(0);
        return 0;
    }
    return CollectParts(partIndex, geometryID, partID, parts);
}
