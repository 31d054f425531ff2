// The view's frame-set, plot and superimposed frame-set lists, the validation of its current
// position and its repaint through the program's window callbacks.
#include "API/view/PZOView.h"

#include "API/display/PZOFrameSet.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"

namespace
{
// A slot of a reference-counting list takes the new element. The new reference comes first:
// setting the element a slot already holds must not free it.
template <class T>
void ReplaceReference(T*& slot, T* element)
{
    PZRefCountClass::AddRef(element);
    PZRefCountClass::Release(slot);
    slot = element;
}
} // namespace

bool PZView::SetNumFrameSets(int n)
{
    if (!m_frameSets.SetSize(n < 0 ? 0 : n))
        return false;
    ValidateCurrentPosition();
    return true;
}

bool PZView::SetFrameSet(int index, PZFrameSet* frameSet)
{
    if (index < 0 || index >= m_frameSets.GetCount())
        return false;
    ReplaceReference(m_frameSets[index], frameSet);
    ValidateCurrentPosition();
    return true;
}

bool PZView::RemoveFrameSet(PZFrameSet* frameSet) { return frameSet && RemoveFrameSetByID(frameSet->GetID()); }

bool PZView::RemoveFrameSetAt(int index)
{
    if (index < 0 || index >= m_frameSets.GetCount())
        return false;
    m_frameSets.RemoveAt(index, 1, true);
    if (index <= m_position.frameSetIndex)
        ValidateCurrentPosition();
    return true;
}

int PZView::GetNumFrames(int frameSetIndex) const
{
    const PZFrameSet* frameSet = GetFrameSet(frameSetIndex);
    return frameSet ? frameSet->GetNumFrames() : 0;
}

int PZView::FindPlotIndex(int plotID) const
{
    for (int i = 0; i < m_plots.GetCount(); ++i)
        if (m_plots[i] && m_plots[i]->GetID() == plotID)
            return i;
    return -1;
}

PZPlot* PZView::GetPlotByID(int plotID) const
{
    const int index = FindPlotIndex(plotID);
    return index >= 0 ? m_plots[index] : nullptr;
}

bool PZView::SetNumPlots(int n) { return m_plots.SetSize(n < 0 ? 0 : n); }

bool PZView::SetPlot(int index, PZPlot* plot)
{
    if (index < 0 || index >= m_plots.GetCount())
        return false;
    if (plot)
        plot->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    ReplaceReference(m_plots[index], plot);
    return true;
}

int PZView::AddPlot(PZPlot* plot)
{
    if (!plot)
        return -1;
    plot->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    return m_plots.Add(plot);
}

bool PZView::RemovePlot(PZPlot* plot) { return plot && RemovePlotByID(plot->GetID()); }

bool PZView::RemovePlotAt(int index)
{
    if (index < 0 || index >= m_plots.GetCount())
        return false;
    m_plots.RemoveAt(index, 1, true);
    return true;
}

bool PZView::RemovePlotByID(int plotID) { return RemovePlotAt(FindPlotIndex(plotID)); }

bool PZView::AddSuperimposedFrameSet(PZFrameSet* frameSet)
{
    return frameSet && m_superimposed.Add(frameSet) >= 0;
}

void PZView::ValidateCurrentPosition()
{
    const int count = m_frameSets.GetCount();
    if (count == 0)
    {
        m_position = PZViewPosition();
        ValidateAnimationFrames();
        return;
    }
    int& set = m_position.frameSetIndex;
    set = set < 0 ? 0 : (set >= count ? count - 1 : set);
    const PZFrameSet* frameSet = m_frameSets[set];
    const int frames = frameSet ? frameSet->GetNumFrames() : 0;
    int& frame = m_position.frameIndex;
    frame = frames == 0 ? -1 : (frame < 0 ? 0 : (frame >= frames ? frames - 1 : frame));
    ValidateAnimationFrames();
}

// The animation may name frames the list no longer has; it drops them and resizes its flipbook.
void PZView::ValidateAnimationFrames()
{
    if (m_drawContext)
        m_animation.RemoveInvalidFrames();
}

// Marks the picture out of date; a window repaints through the program's callbacks, a headless
// view only through its paint callback.
void PZView::Redraw(bool now)
{
    if (!m_redrawEnabled)
        return;
    Touch();
    const PZRenderContext* context = m_drawContext ? m_drawContext->GetRenderContext() : nullptr;
    const PZWindowHandle* window = context ? context->GetWindow() : nullptr;
    if (window)
    {
        if (window->invalidate)
            window->invalidate(window->user);
        if (now && window->paintNow)
            window->paintNow(window->user);
        return;
    }
    if (now && m_paintCallback)
        m_paintCallback(this, m_paintData);
}

int PZView::GetSuperimposedFrameIndex(const PZFrameSet* frameSet, int frameIndex)
{
    const int frames = frameSet ? frameSet->GetNumFrames() : 0;
    return frameIndex < frames ? frameIndex : frames - 1;
}

bool PZView::SetSuperimposedPosition(const PZViewPosition& position)
{
    for (int i = 0; i < m_superimposed.GetCount(); ++i)
    {
        PZFrameSet* frameSet = m_superimposed[i];
        if (!frameSet)
            continue;
        // Each set is clamped from the view's own index: sets of 5 and 10 frames at index 7
        // show frames 4 and 7.
        PZViewPosition own = position;
        own.frameIndex = GetSuperimposedFrameIndex(frameSet, position.frameIndex);
        frameSet->UpdateBeforeDraw(&own);
    }
    return true;
}
