#include "API/view/PZOView.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOChangeStamp.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOViewLayerServices.h"
#include "API/view/PZOViewTextManager.h"

#include <climits>
#include <cmath>

PZView::PZView(int viewID)
    : m_viewID(viewID), m_changeStamp(PZNextChangeStamp())
{
    SetClassName("PZView");
    PZInstallViewLayerServices();
    m_settings.SetView(this);
    m_animation.SetView(this);
    m_drawContext = new PZDrawContext();
    m_navigationHandler = new PZNavigationHandler(this);
    m_navigationCube = new PZNavigationCube(this);
    m_textManager = new PZViewTextManager();
    SetDefaultFrustum();
    // --- draw pass: the view's lighting with one head light ---
    m_lighting = new PZOpenGLLighting();
    SetLightConfiguration(new PZLightConfigBasicHeadlight());
}

PZView::~PZView()
{
    m_plots.SetSize(0);
    // --- draw pass ---
    PZRefCountClass::Release(m_lightConfig);
    delete m_lighting;
    delete m_textManager;
    delete m_navigationCube;
    delete m_navigationHandler;
    // The draw context releases the render context's objects; the animation no longer finds a
    // flipbook to resize.
    delete m_drawContext;
    m_drawContext = nullptr;
    m_superimposed.SetSize(0);
    m_frameSets.SetSize(0);
}

void PZView::GetViewport(int viewport[4]) const
{
    for (int i = 0; i < 4; ++i)
        viewport[i] = m_viewport[i];
}

void PZView::GetViewportSize(int* width, int* height) const
{
    if (width)
        *width = m_viewport[2];
    if (height)
        *height = m_viewport[3];
}

PZFrameSet* PZView::GetFrameSet(int index) const
{
    return index >= 0 && index < m_frameSets.GetCount() ? m_frameSets[index] : nullptr;
}

int PZView::AddFrameSet(PZFrameSet* frameSet)
{
    const int index = frameSet ? m_frameSets.Add(frameSet) : -1;
    if (index >= 0)
        ValidateCurrentPosition();
    return index;
}

bool PZView::RemoveFrameSetByID(int frameSetID)
{
    const int index = m_frameSets.FindByID(frameSetID);
    if (index < 0 || !m_frameSets.RemoveByID(frameSetID))
        return false;
    // Only a removal at or before the current set can leave the position dangling.
    if (index <= m_position.frameSetIndex)
        ValidateCurrentPosition();
    return true;
}

PZFrame* PZView::GetFrame(int frameSetIndex, int frameIndex) const
{
    const PZFrameSet* frameSet = GetFrameSet(frameSetIndex);
    if (!frameSet || frameIndex < 0 || frameIndex >= frameSet->GetNumFrames())
        return nullptr;
    return frameSet->GetFrame(frameIndex);
}

bool PZView::HasFrame(int frameSetIndex, int frameIndex) const
{
    if (frameSetIndex < -1 || frameIndex < -1)
        return false;
    if (frameSetIndex == -1)
        return frameIndex == -1;
    if (frameSetIndex >= m_frameSets.GetCount())
        return false;
    if (frameIndex == -1)
        return true;
    const PZFrameSet* frameSet = m_frameSets[frameSetIndex];
    return frameSet && frameIndex < frameSet->GetNumFrames();
}

void PZView::Touch() { m_changeStamp = PZNextChangeStamp(); }

// --- least members the display model reads ---

PZBitmapFont* PZView::GetTitleFont() const { return m_drawContext ? m_drawContext->GetFont(5) : nullptr; }

// --- least camera members the navigation reads ---

bool PZView::StepAnimationIfDue() { return m_animation.OnTimer(); }

// --- view object ---

void PZView::SetPosition(int frameSetIndex, int frameIndex)
{
    if (frameSetIndex != INT_MAX)
        m_position.frameSetIndex = frameSetIndex;
    m_position.frameIndex = frameIndex;
}

bool PZView::IsCurrentFrameSetBlocked() const
{
    const PZFrameSet* frameSet = GetCurrentFrameSet();
    return frameSet && frameSet->IsBlocked();
}

PZRenderContext* PZView::GetRenderContext() const
{
    return m_drawContext ? m_drawContext->GetRenderContext() : nullptr;
}

PZRenderContext* PZView::SetRenderContext(PZRenderContext* context)
{
    PZRenderContext* previous = m_drawContext->SetRenderContext(context);
    if (!context)
        return previous;
    PZRenderSettings& render = m_settings.GetRenderSettings();
    if (render.GetAutoDetectRenderer())
    {
        // Detection needs the context current for a moment; the thread's own context returns.
        PZRenderContext* current = PZGetCurrentRenderContext();
        if (context->MakeCurrent())
        {
            render.DetectRenderer(context);
            if (current && current != context)
                current->MakeCurrent();
            else if (!current)
                PZReleaseCurrentRenderContext();
        }
    }
    PZFlipbookAnimation* flipbook = m_drawContext->GetFlipbookAnimation();
    if (m_flipbookEnabled && PZFlipbookAnimation::IsSupported(context))
        flipbook->Enable(context, true);
    else if (flipbook->IsEnabled())
        flipbook->Enable(context, false);
    return previous;
}

void PZView::SwapBuffers(bool finish)
{
    PZRenderContext* context = GetRenderContext();
    if (m_suspended || !context || !m_drawContext->MakeCurrent())
        return;
    context->SwapBuffers(finish);
}

bool PZView::SetupAnimationFrames()
{
    PZAnimationControl& animation = m_animation;
    animation.SetNumAnimationFrames(0);
    animation.ResetPosition();
    for (int set = 0; set < m_frameSets.GetCount(); ++set)
        for (int frame = 0; frame < GetNumFrames(set); ++frame)
            if (animation.AddAnimationFrame(PZAnimationFrame(set, frame)) < 0)
                return false;
    animation.ResetPosition();
    animation.UpdateTotalDuration();
    return animation.UpdateFlipbookAnimation(false, true);
}
