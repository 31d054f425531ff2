// The view's draw pass: one picture of the current frame set, its superimposed sets, the
// decorations and texts, and the embedded plots; in stereo once per eye, or from the flipbook
// when a stored picture of the animation step is still valid. Cost: one pass over what the
// frame sets draw, plus the plots and a few dozen immediate-mode primitives of decorations.
#include "API/view/PZOView.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZOBitmapFont.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/files/PZOInfoHandler.h"
#include "API/view/PZOAPIInstance.h"
#include "API/render/PZOContextObjects.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZODropShadow.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOStereo.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOViewTextManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <memory>
#include <new>
#include <vector>

namespace {

int NowMs()
{
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Clear(const PZColorByte& color, bool colour)
{
    if (colour)
    {
        glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    else
        glClear(GL_DEPTH_BUFFER_BIT);
}

// Lowers the draw depth on every way out of the pass.
struct DepthGuard
{
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

PZColorByte TextColor(const PZViewSettings& settings)
{
    const PZRGBBytes& text = settings.GetDrawSettings().GetTextColor();
    return PZColorByte(text.r, text.g, text.b);
}

// 2D window drawing with depth and lighting off, as every overlay text wants it.
bool BeginOverlay(PZDrawContext* context, const PZColorByte& color)
{
    if (!context->Begin2DDrawing())
        return false;
    context->EnableDepthTest(false);
    context->EnableDepthWrite(false);
    context->EnableLighting(false);
    context->SetColor(color.red, color.green, color.blue);
    return true;
}

void EndOverlay(PZDrawContext* context)
{
    context->EnableDepthTest(true);
    context->EnableDepthWrite(true);
    context->End2DDrawing();
}

int DecimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Display lists, material lists and the context record a frame set draws with.
void PrepareFrameSet(PZDrawContext* context, PZFrameSet* frameSet)
{
    frameSet->PrepareFrameSetDisplayLists(context);
    frameSet->UpdateDisplayLists(context, false);
    if (!context->FindFrameSetCtxObj(frameSet->GetID()))
        if (auto* record = new (std::nothrow) PZFrameSetCtxObj(frameSet->GetID()))
            if (!context->AddFrameSetCtxObj(record))
                delete record;
}

const PZScalarSettings* LegendSettings(const PZFrameSet& frameSet, const PZColorLegend* legend)
{
    return legend->GetLegendType() == 0 ? frameSet.GetScalarSettings(legend->GetResultID()) : nullptr;
}

}   // namespace

// --- lighting ---

void PZView::SetLightConfiguration(PZLightConfigBase* config)
{
    if (!config || config == m_lightConfig)
        return;
    config->AddRef();
    if (m_lightConfig)
    {
        // A configuration shared elsewhere must not write into this view's lighting any more.
        m_lightConfig->SetLighting(nullptr);
        m_lightConfig->Release();
    }
    m_lightConfig = config;
    m_lightConfig->SetLighting(m_lighting);
}

bool PZView::IsTwoSidedLighting() const { return m_lighting && m_lighting->IsTwoSided(); }

// --- blocked frame sets ---

bool PZView::SendBlockedInfo() const
{
    PZInfoHandler* handler = nullptr;
    const PZDisplayManager* display = m_viewManager ? m_viewManager->GetDisplayManager() : nullptr;
    if (display && display->GetAPIInstance())
        handler = display->GetAPIInstance()->GetInfoHandler();
    if (!handler)
        handler = PZAPIGetInfoHandler();
    if (handler)
        handler->Info(PZString("Drawing of frame set was blocked"));
    return true;
}

// --- the pass ---

bool PZView::Draw(bool noSwap, bool interruptible)
{
    if (m_drawDepth > 0)
        return false;
    DepthGuard guard(m_drawDepth);
    m_drawComplete = false;
    const int start = NowMs();
    if (m_viewport[2] == 0 || m_viewport[3] == 0 || m_suspended)
    {
        m_lastDrawStart = start;
        m_lastDrawDuration = m_lastFrameSetTime = 0;
        m_drawComplete = true;
        ++m_drawCount;
        return true;
    }
    PZFrameSet* frameSet = GetCurrentFrameSet();
    PZInfoBox& infoBox = m_settings.GetInfoBox();
    if (infoBox.GetShow())
        infoBox.Update(this, frameSet, m_position.frameIndex);
    if (frameSet)
    {
        // The previous picture stays while the display model is being made.
        if (frameSet->IsBlocked())
            return SendBlockedInfo();
        if (IsUpdatePositionBeforeDraw())
        {
            frameSet->UpdateBeforeDraw(&m_position);
            SetSuperimposedPosition(PZViewPosition(m_position));
        }
        if (m_autoClip)
            ComputeClipPlanes(frameSet);
    }
    PZRenderContext* renderContext = m_drawContext->GetRenderContext();
    if (!renderContext || !m_drawContext->MakeCurrent())
        return false;
    const bool doubleBuffered = renderContext->IsDoubleBuffered();
    if (m_viewManager)
        m_drawContext->SetNumberFormat(m_viewManager->GetNumberFormat());
    m_drawContext->ApplyDefaultState();
    PZBoundingBox box;
    if (ComputeBoundingBox(box, 0, true, 0))
        m_drawContext->SetSceneSize(box.IsValid() ? box.GetMaxExtent() : FLT_MAX);

    // The frame sets' hooks invalidate the draw context's whole cache on every pass, so its
    // change flags cannot tell a real change: compare what the stored pictures were made with.
    PZFlipbookAnimation* flipbook = m_drawContext->GetFlipbookAnimation();
    const float zoom = m_navigationHandler->GetZoomFactor();
    const DrawnState state{{m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]},
                           {m_frustum[0], m_frustum[1], m_frustum[2], m_frustum[3]},
                           m_near, m_far, zoom, m_perspective};
    const bool stateChanged = !(state == m_drawnState) || m_lighting->IsModified();
    m_drawnState = state;

    SetupProjection(m_drawContext, false);
    m_drawContext->ResetStateCache(false);
    if (frameSet)
        PrepareFrameSet(m_drawContext, frameSet);

    bool shown = false;
    if (!PlayFlipbook(&shown, stateChanged))
        return false;
    const bool recording = flipbook && flipbook->IsRecording();
    int frameSetTime = 0;
    if (!shown)
    {
        if (m_settings.GetDropShadow().IsEnabled())
            PrepareDropShadow(m_drawContext);
        const bool stereo = renderContext->IsStereo() && !(flipbook && flipbook->IsEnabled());
        const bool drawn = stereo ? DrawStereo(m_drawContext, interruptible, &frameSetTime)
                                  : DrawScene(m_drawContext, interruptible, &frameSetTime);
        if (!drawn)
        {
            if (recording)
                flipbook->AbortRecord(renderContext);
            return false;
        }
    }
    m_drawComplete = true;
    ++m_drawCount;
    if (IsDebugOverlayOn() && !recording)
        DrawDebugOverlay(m_drawContext, start);

    // A recorded step is shown before the swap, so the window gets this pass's picture.
    const PZAnimationControl& animation = *GetAnimationControl();
    if (recording && flipbook->IsRecording() && animation.GetNumAnimationSteps() > 1)
    {
        flipbook->EndRecord(renderContext, false);
        if (!flipbook->ShowFrame(renderContext, animation.GetCurrentAnimationStep(), animation.IsAnimationRunning()))
            return false;
    }
    if (!doubleBuffered || m_settings.GetRenderSettings().GetFinishAfterDrawing())
        glFinish();
    if (!noSwap)
        renderContext->SwapBuffers(false);
    m_lastDrawStart = start;
    m_lastDrawDuration = NowMs() - start;
    m_lastFrameSetTime = frameSetTime;
    return true;
}

bool PZView::DrawStereo(PZDrawContext* context, bool interruptible, int* frameSetTime)
{
    PZStereoCamera camera;
    PZVector up;
    m_navigationHandler->GetEyeDirectionUp(&camera.eye, &camera.direction, &up);
    PZViewpoint viewpoint;
    if (m_navigationHandler->GetViewpoint(viewpoint))
        camera.reference = viewpoint.vrp;
    camera.zoom = m_navigationHandler->GetZoomFactor();
    camera.nearValue = m_near;
    camera.farValue = m_far;
    std::copy(m_frustum, m_frustum + 4, camera.rect);
    camera.doubleBuffered = context->GetRenderContext()->IsDoubleBuffered();
    const PZStereo& stereo = m_settings.GetStereo();
    PZFrameSet* frameSet = GetCurrentFrameSet();
    int total = 0;
    for (int eye = 0; eye < 2; ++eye)
    {
        stereo.BeginEye(eye == 1, camera, *context, stereo.IsEnabled());
        int time = 0;
        const bool drawn = DrawScene(context, interruptible, &time);
        stereo.EndEye(camera, *context);
        if (!drawn)
            return false;
        if (frameSet && m_superimposed.GetCount() > 0)
            PrepareFrameSet(context, frameSet);
        total += time;
    }
    glFlush();
    PZGetDrawSeam()->DrawBuffer(camera.doubleBuffered ? GL_BACK : GL_FRONT);
    if (frameSetTime)
        *frameSetTime = total;
    return true;
}

void PZView::PrepareDropShadow(PZDrawContext* context)
{
    PZDropShadowView shadowView;
    if (!ComputeBoundingBox(shadowView.box, 0, true, 0))
        return;
    PZViewpoint viewpoint;
    m_navigationHandler->GetViewpoint(viewpoint);
    shadowView.eye = viewpoint.eye;
    shadowView.reference = viewpoint.vrp;
    shadowView.up = viewpoint.vup;
    shadowView.modelView = m_navigationHandler->GetNavigationMatrix();
    shadowView.viewportWidth = m_viewport[2];
    shadowView.viewportHeight = m_viewport[3];
    shadowView.orthographic = !m_perspective;
    PZFrameSet* current = GetCurrentFrameSet();
    if (PZFrame* frame = GetCurrentFrame())
        shadowView.frames.push_back(frame);
    for (int i = 0; i < GetNumFrameSets(); ++i)
    {
        PZFrameSet* other = GetFrameSet(i);
        if (!other || other == current || other->IsBlocked())
            continue;
        const int index = GetSuperimposedFrameIndex(other, m_position.frameIndex);
        if (index >= 0 && other->GetFrame(index))
            shadowView.frames.push_back(other->GetFrame(index));
    }
    shadowView.clipPlanes = current ? current->GetClipPlaneManager() : nullptr;
    m_settings.GetDropShadow().RenderShadowTexture(*context, shadowView);
}

// --- flipbook ---

bool PZView::PlayFlipbook(bool* shown, bool stateChanged)
{
    if (shown)
        *shown = false;
    PZFlipbookAnimation* flipbook = m_drawContext->GetFlipbookAnimation();
    PZAnimationControl& animation = *GetAnimationControl();
    if (m_navigationHandler->IsNavigating() || !flipbook || !flipbook->IsEnabled() ||
        !animation.IsAnimationRunning() || animation.GetNumAnimationSteps() <= 1 || m_drawCount == 0)
        return true;
    if (!animation.UpdateFlipbookAnimation(stateChanged, true))
        return false;
    const int step = animation.GetCurrentAnimationStep();
    const PZFrameSet* frameSet = GetCurrentFrameSet();
    const unsigned int stamp = std::max(m_changeStamp, frameSet ? frameSet->GetModificationStamp() : 0u);
    PZRenderContext* renderContext = m_drawContext->GetRenderContext();
    if (flipbook->IsFrameValid(step, stamp))
    {
        if (!flipbook->ShowFrame(renderContext, step, false))
            return false;
        if (shown)
            *shown = true;
        return true;
    }
    return flipbook->BeginRecord(renderContext, step, stamp);
}

// --- the scene ---

const PZPlot* PZView::FindFullViewPlot() const
{
    for (int i = 0; i < m_plots.GetCount(); ++i)
    {
        const PZPlot* plot = m_plots[i];
        if (!PZPlot::IsVisible(plot) || plot->GetBackgroundAlpha() != 255)
            continue;
        // The first visible opaque plot decides.
        if (plot->IsRelativePlacement())
            return plot->GetRelativePlacement() == PZRect(-1.0f, -1.0f, 1.0f, 1.0f) ? plot : nullptr;
        return plot->GetPixelPlacement() == PZIntRect(0, 0, m_viewport[2], m_viewport[3]) ? plot : nullptr;
    }
    return nullptr;
}

bool PZView::DrawScene(PZDrawContext* context, bool interruptible, int* frameSetTime)
{
    PZFrameSet* frameSet = GetCurrentFrameSet();
    const PZBackground& background = m_settings.GetBackground();
    const bool hasScene = frameSet && (frameSet->GetNumFrames() > 0 || IsDrawWhenEmpty());
    if (!hasScene && m_plots.GetCount() == 0)
    {
        Clear(background.GetEmptyViewColor(), true);
        return true;
    }
    Clear(background.GetCenterColor(), background.IsSingleColor());
    if (!background.IsSingleColor())
        background.Draw(*context);
    const PZViewLogo& logo = m_settings.GetLogo();
    if (logo.GetPosition() == PZViewLogo::STRETCHED)
        logo.Draw(*context);

    if (!FindFullViewPlot())
    {
        if (frameSet && !Draw3DScene(context, frameSet, interruptible, frameSetTime))
            return false;
        m_textManager->DrawAll(*context);
        if (logo.GetPosition() != PZViewLogo::STRETCHED)
            logo.Draw(*context);
        DrawOverlayTexts(context);
    }

    bool plotDrawn = false;
    for (int i = 0; i < m_plots.GetCount(); ++i)
        if (PZPlot::IsVisible(m_plots[i]))
        {
            m_plots[i]->Draw(*context, this);
            plotDrawn = true;
        }
    if (plotDrawn)
        SetupProjection(context, true);
    if (m_showBorder)
        DrawBorder(context);
    return true;
}

bool PZView::Draw3DScene(PZDrawContext* context, PZFrameSet* frameSet, bool interruptible, int* frameSetTime)
{
    m_lighting->ApplyModel(context);
    m_lighting->ApplyLights(context, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ApplyViewMatrix(context);
    const bool scaled = HasModelScale();
    const bool wasNormalizing = context->IsNormalizeEnabled();
    PZMatrix4 scale;
    if (scaled)
    {
        context->EnableNormalize(true);
        glPushMatrix();
        GetModelScaleMatrix(scale);
        glMultMatrixf(scale.m);
        context->SetModelTransformation(&scale);
        context->UpdateModelViewMatrix();
    }
    auto undoModelScale = [&] {
        if (!scaled)
            return;
        glPopMatrix();
        context->EnableNormalize(wasNormalizing);
        context->UpdateModelViewMatrix();
        context->SetModelTransformation(nullptr);
    };
    m_lighting->ApplyLights(context, true);
    m_settings.GetFog().Apply(*context, m_far, &m_settings.GetBackground());

    PZDropShadow& shadow = m_settings.GetDropShadow();
    PZClipPlaneManager* planes = frameSet->GetClipPlaneManager();
    const bool shadowOn = shadow.IsEnabled();
    if (planes)
        shadow.RemoveUnusedClipPlanes(*context, *planes);
    // The model plane keeps the model above its shadow while the view wants it clipped.
    if (shadowOn && planes && shadow.GetClipModel())
        shadow.UpdateClipPlane(0, *context, true, *planes);
    const int start = NowMs();
    const bool drawn =
        frameSet->Draw(context, this, &m_position, m_superimposed.GetCount() > 0, interruptible);
    DrawSuperimposedFrameSets(context, PZViewPosition(m_position), interruptible);
    context->EnableFog(false);
    if (interruptible && !drawn)
    {
        undoModelScale();
        glPopMatrix();
        context->UpdateModelViewMatrix();
        if (shadowOn)
            shadow.OnSceneDrawn(*context);
        return false;
    }
    if (frameSetTime)
        *frameSetTime = NowMs() - start;
    if (shadowOn && shadow.IsShadowQuadValid())
        shadow.DrawShadow(*context);

    if (m_settings.GetShowRotationPoint())
    {
        context->EnableLighting(true);
        context->EnableColorMaterial(true);
        context->SetColor(255, 255, 255);
        PZDrawScreenSphere(context, m_navigationHandler->GetRotationPoint(), 0.01f, 12, true);
    }
    const PZColorByte textColor = TextColor(m_settings);
    m_settings.GetAxisCross().DrawOrigin(*context, textColor);
    if (shadowOn)
    {
        if (planes && shadow.GetClipModel())
            shadow.UpdateClipPlane(0, *context, false, *planes);
        shadow.OnSceneDrawn(*context);
    }
    if (m_navigationCube->IsEnabled())
        m_navigationCube->Draw(*context);
    undoModelScale();
    glPopMatrix();
    context->UpdateModelViewMatrix();
    m_settings.GetAxisCross().DrawFixed(*context, textColor);
    return true;
}

void PZView::DrawBorder(PZDrawContext* context)
{
    if (!context->Begin2DDrawing())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glLineWidth(float(m_borderWidth));
    glColor3ub(m_borderColor.red, m_borderColor.green, m_borderColor.blue);
    const float half = float(m_borderWidth / 2), w = float(m_viewport[2]), h = float(m_viewport[3]);
    glBegin(GL_LINES);
    glVertex2f(0.0f, half), glVertex2f(w, half);
    glVertex2f(w - half, 0.0f), glVertex2f(w - half, h);
    glVertex2f(w, h - half), glVertex2f(0.0f, h - half);
    glVertex2f(half, h), glVertex2f(half, 0.0f);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    context->End2DDrawing();
}

// --- superimposed frame sets and their legends ---

bool PZView::DrawSuperimposedFrameSets(PZDrawContext* context, const PZViewPosition& position, bool interruptible)
{
    if (m_superimposed.GetCount() == 0)
        return true;
    for (int i = 0; i < m_superimposed.GetCount(); ++i)
    {
        PZFrameSet* frameSet = m_superimposed[i];
        if (!frameSet || frameSet->IsBlocked())
            continue;
        PrepareFrameSet(context, frameSet);
        PZViewPosition own = position;
        own.frameIndex = GetSuperimposedFrameIndex(frameSet, position.frameIndex);
        frameSet->Draw(context, this, &own, true, interruptible);
    }
    DrawSuperimposedLegends(context);
    return true;
}

bool PZView::DrawSuperimposedLegends(PZDrawContext* context)
{
    PZFrameSet* current = GetCurrentFrameSet();
    if (!current || !m_settings.GetShowLegend())
        return true;
    using LegendList = PZOArray<PZColorLegend*>;
    std::vector<std::unique_ptr<LegendList>> lists;
    std::vector<PZFrameSet*> owners;
    int total = 0;
    auto collect = [&](PZFrameSet* frameSet) {
        std::unique_ptr<LegendList> list(new (std::nothrow) LegendList());
        if (!list)
            return false;
        frameSet->GetLegendsToDraw(*list);
        total += list->GetCount();
        lists.push_back(std::move(list));
        owners.push_back(frameSet);
        return true;
    };
    try
    {
        lists.reserve(size_t(m_superimposed.GetCount()) + 1);
        owners.reserve(size_t(m_superimposed.GetCount()) + 1);
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    if (!collect(current))
        return PZ_ALLOC_ERROR();
    for (int i = 0; i < m_superimposed.GetCount(); ++i)
        if (m_superimposed[i] && !collect(m_superimposed[i]))
            return PZ_ALLOC_ERROR();
    int first = 0;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        DrawLegendList(context, *lists[i], owners[i], first, total);
        first += lists[i]->GetCount();
    }
    return true;
}

void PZView::DrawLegendList(PZDrawContext* context, const PZOArray<PZColorLegend*>& legends, PZFrameSet* frameSet,
                            int first, int total)
{
    if (!frameSet || !context->Begin2DDrawing())
        return;
    context->SelectFrameSetDisplayLists(frameSet->GetID());
    const PZColorByte textColor = TextColor(m_settings);
    for (int i = 0; i < legends.GetCount(); ++i)
        if (legends[i])
            frameSet->DrawLegend(context, legends[i], first + i, total, textColor,
                                 LegendSettings(*frameSet, legends[i]), this);
    const PZColorLegendHandler* handler = frameSet->GetColorLegendHandler();
    for (int i = 0; handler && i < handler->GetNumLegends(); ++i)
    {
        PZColorLegend* legend = handler->GetLegend(i);
        if (legend && legend->GetColorTable() && !legend->GetAutoPlacement())
            legend->Draw(context, LegendSettings(*frameSet, legend), textColor);
    }
    context->End2DDrawing();
}

// --- overlay texts ---

bool PZView::LayoutFrameNumber(int step, int count, float x, const std::function<int(const PZString&)>& width,
                               PZFrameNumberText& text)
{
    if (count <= 1 || step < 0)
        return false;
    text.label = "Frame: ";
    text.number.Format("%d", step + 1);
    text.total.Format("/%d", count);
    const float field = float(DecimalDigits(count) * width(PZString("0")));
    text.labelX = x;
    const float fieldX = x + float(width(text.label));
    text.numberX = fieldX + field - float(width(text.number));
    text.totalX = fieldX + field;
    return true;
}

void PZView::DrawFrameNumber(PZDrawContext* context, float x, float y)
{
    PZBitmapFont* font = context->GetFont(2);
    const PZAnimationControl& animation = *GetAnimationControl();
    PZFrameNumberText text;
    if (!font || !LayoutFrameNumber(animation.GetCurrentAnimationStep(), animation.GetNumAnimationSteps(), x,
                                    [font](const PZString& s) { return font->GetTextWidth(s); }, text))
        return;
    context->DrawText2D(text.labelX, y, ~text.label);
    context->DrawText2D(text.numberX, y, ~text.number);
    context->DrawText2D(text.totalX, y, ~text.total);
}

void PZView::DrawOverlayTexts(PZDrawContext* context)
{
    const PZViewSettings& settings = m_settings;
    const PZInfoBox& infoBox = settings.GetInfoBox();
    if (!infoBox.GetShow() && !settings.GetShowTitle() && !settings.GetShowDescription() &&
        !settings.GetShowStateInfo())
        return;
    if (infoBox.GetShow())
        infoBox.Draw(*context);
    if (!BeginOverlay(context, TextColor(settings)))
        return;
    const int height = m_viewport[3];
    if (PZBitmapFont* font = context->GetFont(5); font && context->SetCurrentFont(5))
    {
        PZString title, description;
        GetTitle(title);
        GetDescription(description);
        const bool titleDrawn = settings.GetShowTitle() && !title.IsEmpty();
        // The first line's base line lies 10 pixels below the top, or lower when the font is
        // taller than that, so that its letters are not cut off by the top edge.
        const int top = height - std::max(10, font->GetTextHeight(PZString("A")));
        if (titleDrawn)
            context->DrawText2D(15.0f, float(top), ~title);
        if (settings.GetShowDescription() && !description.IsEmpty())
        {
            const int y = titleDrawn ? top - font->GetTextHeight(PZString(" ")) : top;
            context->DrawText2D(15.0f, float(y), ~description);
        }
    }
    PZBitmapFont* font = context->GetFont(2);
    if (GetCurrentFrameSet() && font && (settings.GetShowStateInfo() || settings.GetShowFrameNumber()) &&
        context->SetCurrentFont(2))
    {
        const int lineHeight = font->GetTextHeight(PZString("A")) + 2;
        int x = 15;
        const PZAxisCross& cross = settings.GetAxisCross();
        if (cross.GetShowFixed())
        {
            int sizeX = 0, sizeY = 0;
            cross.GetBoxSize(sizeX, sizeY);
            x = sizeX + 15;
        }
        int position[2], size[2];
        if (m_navigationCube->IsEnabled() && m_navigationCube->GetAnchor() == PZNavigationCube::BOTTOM_LEFT &&
            m_navigationCube->GetViewportRect(position, size))
            x = position[0] + size[0] + 15;
        const PZFrame* frame = GetCurrentFrame();
        const PZDataState* state = frame ? frame->GetDataState() : nullptr;
        const PZDataStateInfo* info = state ? state->GetStateInfo() : nullptr;
        // The lines bottom up: the state's name, its reference value, the frame number.
        std::vector<PZString> lines;
        if (settings.GetShowStateInfo() && info)
        {
            const int type = settings.GetStateInfoType();
            bool textDrawn = false;
            if ((type == 1 || type == 3 || type == 4) && !info->m_sName.IsEmpty())
            {
                lines.push_back(info->m_sName);
                textDrawn = true;
            }
            const bool wantsValue = type == 2 || type == 4 || (type == 1 && !textDrawn);
            if (wantsValue && info->m_fRefValue <= 2.99e38f && info->m_refType != REF_OTHER)
            {
                PZString line;
                line.Format("%s: %g  ", ~info->GetRefTypeText(), double(info->m_fRefValue));
                lines.push_back(line);
            }
        }
        const PZAnimationControl& animation = *GetAnimationControl();
        PZFrameNumberText number;
        const bool numbered =
            settings.GetShowFrameNumber() &&
            LayoutFrameNumber(animation.GetCurrentAnimationStep(), animation.GetNumAnimationSteps(), float(x),
                              [font](const PZString& s) { return font->GetTextWidth(s); }, number);
        int reach = x;
        for (const PZString& line : lines)
            reach = std::max(reach, x + font->GetTextWidth(line));
        if (numbered)
            reach = std::max(reach, int(number.totalX) + font->GetTextWidth(number.total));
        // Beside the information box in the bottom right corner when they fit there, above it
        // when they would run into it (a small view, an animation frame).
        int y = 10;
        PZInfoBoxRect box, area;
        PZBitmapFont* boxFont = context->GetFont(0);
        if (infoBox.GetShow() && boxFont &&
            infoBox.ComputeLayout(m_viewport[2], height, boxFont->GetTextHeight(PZString("A")) + 1, box, area,
                                  *context) &&
            reach > box.left - 6)
            y = box.top + 6;
        for (const PZString& line : lines)
        {
            context->DrawText2D(float(x), float(y), ~line);
            y += lineHeight;
        }
        if (numbered)
        {
            context->DrawText2D(number.labelX, float(y), ~number.label);
            context->DrawText2D(number.numberX, float(y), ~number.number);
            context->DrawText2D(number.totalX, float(y), ~number.total);
        }
    }
    EndOverlay(context);
}

void PZView::DrawDebugOverlay(PZDrawContext* context, int start)
{
    if (!BeginOverlay(context, TextColor(m_settings)) || !context->SetCurrentFont(0))
    {
        EndOverlay(context);
        return;
    }
    std::vector<PZString> lines;
    PZString title, appName;
    auto line = [&lines](const char* format, auto... args) {
        PZString text;
        text.Format(format, args...);
        lines.push_back(text);
    };
    const PZFrameSet* current = GetCurrentFrameSet();
    const PZTrovikAPIInstance* instance = PZAPIGetInstance();
    const PZView* active = m_viewManager ? m_viewManager->GetActiveView() : nullptr;
    GetTitle(title);
    if (instance)
        instance->GetApplicationName(appName);
    float nearValue = m_near, farValue = m_far, horizontal = 0.0f;
    const float vertical = GetFieldOfView(&horizontal);
    const PZVector eye = context->GetEyePosition(), up = context->GetUpVector();
    const PZVector rotation = m_navigationHandler->GetRotationPoint();
    line("Draw count: %d", m_drawCount);
    line("Curr. FS / F: %d / %d", m_position.frameSetIndex, m_position.frameIndex);
    line("Curr. FS ID: %d", current ? current->GetID() : -1);
    line("#FrameSets: %d", GetNumFrameSets());
    line("ViewTitle: %s", ~title);
    line("AppName: %s", ~appName);
    line("InstanceID: %d", instance ? instance->GetInstanceID() : -1);
    line("View ID: %d", m_viewID);
    line("Active View ID: %d", active ? active->GetViewID() : -1);
    line("Draw time (approx.): %d", NowMs() - start);
    line("Clip pl: %g - %g", double(nearValue), double(farValue));
    line("Frust (l,b): %g - %g", double(m_frustum[0]), double(m_frustum[1]));
    line("Frust (r,t): %g - %g", double(m_frustum[2]), double(m_frustum[3]));
    line("Zoom factor: %g", double(m_navigationHandler->GetZoomFactor()));
    line("Eye: <%g,%g,%g>", double(eye.x), double(eye.y), double(eye.z));
    line("RotPoint: <%g,%g,%g>", double(rotation.x), double(rotation.y), double(rotation.z));
    line("FOV y: %gdeg (x: %gdeg)", double(vertical), double(horizontal));
    line("VP size: x:%d, y:%d", m_viewport[2], m_viewport[3]);
    line("Up: <%g,%g,%g>", double(up.x), double(up.y), double(up.z));
    const PZRenderContext* renderContext = context->GetRenderContext();
    const auto* windows = dynamic_cast<const PZRenderContextWin*>(renderContext);
    const int accelerated = windows ? windows->GetAccelerated() : 0;
    line("PixForm: %d (HW: %s)", windows ? windows->GetPixelFormat() : 0,
         accelerated == 1 ? "YES" : accelerated == 0xFF ? "SOME" : "NO");
    line("Rend: %s", renderContext ? ~renderContext->GetRendererString() : "");
    GLint depth = 0, red = 0, green = 0, blue = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    line("DBits: %d  CBits: %d", int(depth), int(red + green + blue + alpha));
    if (renderContext && renderContext->IsStereo())
        line("Stereo: %s", "YES");
    if (m_position.IsParticleTimeDefined())
        line("PT Time: %g", double(m_position.particleTime));
    const float x = float(m_viewport[2] - 170);
    for (size_t i = 0; i < lines.size(); ++i)
        context->DrawText2D(x, float(m_viewport[3] - 10 - 10 * int(i)), ~lines[i]);
    EndOverlay(context);
}
