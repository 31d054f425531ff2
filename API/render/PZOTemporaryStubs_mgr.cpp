// Stand-ins for view members another area builds, so this branch builds and the view manager
// can be exercised. Flags and animation controls without a member of their own are kept per
// view address.
#include "render/PZOView.h"

#include "render/PZODrawContext.h"
#include "render/PZORenderContextWin.h"

#include <map>
#include <memory>

namespace {

std::map<const PZView*, bool>& ActiveFlags()
{
    static std::map<const PZView*, bool> flags;
    return flags;
}

std::map<const PZView*, std::unique_ptr<PZAnimationControl>>& AnimationControls()
{
    static std::map<const PZView*, std::unique_ptr<PZAnimationControl>> controls;
    return controls;
}

}   // namespace

void PZView::SetActive(bool on) { ActiveFlags()[this] = on; }

bool PZView::IsActive() const
{
    const auto it = ActiveFlags().find(this);
    return it != ActiveFlags().end() && it->second;
}

PZAnimationControl* PZView::GetAnimationControl()
{
    std::unique_ptr<PZAnimationControl>& control = AnimationControls()[this];
    if (!control)
    {
        control = std::make_unique<PZAnimationControl>();
        control->SetView(this);
    }
    return control.get();
}

const PZAnimationControl* PZView::GetAnimationControl() const
{
    return const_cast<PZView*>(this)->GetAnimationControl();
}

PZRenderContext* PZView::SetRenderContext(PZRenderContext* context) { return m_drawContext->SetRenderContext(context); }

PZRenderContext* PZView::GetRenderContext() const { return m_drawContext->GetRenderContext(); }

bool PZView::HasRenderContext() const { return GetRenderContext() != nullptr; }

void PZView::SwapBuffers(bool finish)
{
    PZRenderContext* context = GetRenderContext();
    if (!m_suspended && context && context->MakeCurrent())
        context->SwapBuffers(finish);
}

bool PZView::IsCurrentFrameSetBlocked() const { return false; }

void PZView::SetPosition(int frameSetIndex, int frameIndex) { m_position = PZViewPosition(frameSetIndex, frameIndex); }

bool PZView::SetupAnimationFrames() { return true; }

bool PZView::SetNumFrameSets(int count)
{
    const bool sized = m_frameSets.SetSize(count);
    ValidateCurrentPosition();
    return sized;
}

bool PZView::SetNumPlots(int count) { return m_plots.SetSize(count); }
