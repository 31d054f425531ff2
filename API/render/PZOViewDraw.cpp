// The view's draw pass: one picture of the current frame set, its superimposed sets and the
// embedded plots. Cost: one pass over what the frame sets draw, plus the plots.
#include "render/PZOView.h"

#include "core/PZOBoundingBox.h"
#include "core/PZOMatrix.h"
#include "display/PZOFrameSet.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"
#include "render/PZONavigationHandler.h"
#include "render/PZORenderContextWin.h"

#include <GL/gl.h>

#include <cfloat>
#include <chrono>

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

}   // namespace

bool PZView::Draw(bool noSwap, bool /*interruptible*/)
{
    if (m_drawDepth > 0)
        return false;
    DepthGuard guard(m_drawDepth);
    m_drawComplete = false;
    const int start = NowMs();
    auto finish = [&](int frameSetTime) {
        m_drawComplete = true;
        ++m_drawCount;
        m_lastDrawStart = start;
        m_lastDrawDuration = frameSetTime < 0 ? 0 : NowMs() - start;
        m_lastFrameSetTime = frameSetTime < 0 ? 0 : frameSetTime;
    };
    if (m_viewport[2] == 0 || m_viewport[3] == 0 || m_suspended)
    {
        finish(-1);
        return true;
    }
    PZFrameSet* frameSet = GetCurrentFrameSet();
    if (frameSet)
    {
        frameSet->UpdateBeforeDraw(&m_position);
        SetSuperimposedPosition(m_position);
        if (m_autoClip)
            ComputeClipPlanes(frameSet);
    }
    PZRenderContext* renderContext = m_drawContext->GetRenderContext();
    if (!renderContext || !m_drawContext->MakeCurrent())
        return false;
    m_drawContext->ApplyDefaultState();
    PZBoundingBox box;
    if (ComputeBoundingBox(box, 0, true, 0))
        m_drawContext->SetSceneSize(box.IsValid() ? box.GetMaxExtent() : FLT_MAX);
    SetupProjection(m_drawContext, false);
    m_drawContext->ResetStateCache(false);
    if (frameSet)
        frameSet->PrepareFrameSetDisplayLists(m_drawContext);

    int frameSetTime = 0;
    if (!DrawScene(m_drawContext, false, &frameSetTime))
        return false;
    if (!renderContext->IsDoubleBuffered())
        glFinish();
    if (!noSwap)
        renderContext->SwapBuffers(false);
    finish(frameSetTime);
    return true;
}

bool PZView::DrawScene(PZDrawContext* context, bool interruptible, int* frameSetTime)
{
    PZFrameSet* frameSet = GetCurrentFrameSet();
    const PZBackground& background = m_settings.GetBackground();
    const bool hasScene = frameSet && frameSet->GetNumFrames() > 0;
    if (!hasScene && m_plots.GetCount() == 0)
    {
        Clear(background.GetEmptyViewColor(), true);
        return true;
    }
    Clear(background.GetCenterColor(), background.IsSingleColor());
    if (!background.IsSingleColor())
        background.Draw(*context);

    if (frameSet)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        ApplyViewMatrix(context);
        const bool scaled = HasModelScale();
        PZMatrix4 scale;
        if (scaled)
        {
            glPushMatrix();
            GetModelScaleMatrix(scale);
            glMultMatrixf(scale.m);
            context->SetModelTransformation(&scale);
            context->UpdateModelViewMatrix();
        }
        const int start = NowMs();
        const bool drawn = frameSet->Draw(context, this, &m_position, m_superimposed.GetCount() > 0, interruptible);
        DrawSuperimposedFrameSets(context, m_position, interruptible);
        if (scaled)
        {
            glPopMatrix();
            context->SetModelTransformation(nullptr);
        }
        glPopMatrix();
        context->UpdateModelViewMatrix();
        if (interruptible && !drawn)
            return false;
        if (frameSetTime)
            *frameSetTime = NowMs() - start;
    }

    bool plotDrawn = false;
    for (int i = 0; i < m_plots.GetCount(); ++i)
        if (m_plots[i] && m_plots[i]->IsVisible())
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

bool PZView::DrawSuperimposedFrameSets(PZDrawContext* context, const PZViewPosition& position, bool interruptible)
{
    for (int i = 0; i < m_superimposed.GetCount(); ++i)
    {
        PZFrameSet* frameSet = m_superimposed[i];
        if (!frameSet)
            continue;
        frameSet->PrepareFrameSetDisplayLists(context);
        PZViewPosition own = position;
        own.frameIndex = GetSuperimposedFrameIndex(frameSet, position.frameIndex);
        frameSet->Draw(context, this, &own, true, interruptible);
    }
    return true;
}
