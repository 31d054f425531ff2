// Least forms of view members the exporters call, until the view's own arrive.
#include "display/PZOFrameSet.h"
#include "render/PZODrawContext.h"
#include "render/PZOView.h"

PZRenderContext* PZView::SetRenderContext(PZRenderContext* context)
{
    return GetDrawContext()->SetRenderContext(context);
}

PZRenderContext* PZView::GetRenderContext() const { return GetDrawContext()->GetRenderContext(); }

bool PZView::IsCurrentFrameSetBlocked() const
{
    const PZFrameSet* frameSet = GetCurrentFrameSet();
    return frameSet && frameSet->IsGeneratingDisplayModel();
}

PZAnimationControl& PZView::GetAnimationControl()
{
    m_exportStubAnimationControl.SetView(this);
    return m_exportStubAnimationControl;
}
