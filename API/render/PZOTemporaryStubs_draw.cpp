// Placeholders for members other areas build, so this branch builds on its own.
#include "render/PZOView.h"
#include "render/PZOViewManager.h"

void PZView::SetDescription(const PZString&) {}
void PZView::GetDescription(PZString& description) const { description = PZString(); }
void PZView::SetUpdatePositionBeforeDraw(bool) {}
bool PZView::IsUpdatePositionBeforeDraw() const { return true; }
void PZView::SetDebugOverlay(bool) {}
bool PZView::IsDebugOverlayOn() const { return false; }
void PZView::SetDrawWhenEmpty(bool) {}
bool PZView::IsDrawWhenEmpty() const { return true; }

namespace {
PZAnimationControl& SharedAnimation()
{
    static PZAnimationControl animation;
    return animation;
}
}   // namespace

PZAnimationControl& PZView::GetAnimationControl() { return SharedAnimation(); }
const PZAnimationControl& PZView::GetAnimationControl() const { return SharedAnimation(); }

PZView* PZViewManager::GetActiveView() const { return nullptr; }
