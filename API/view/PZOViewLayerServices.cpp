#include "view/PZOViewLayerServices.h"

#include "display/PZOViewServices.h"
#include "render/PZOBitmapFont.h"
#include "render/PZODrawContext.h"
#include "render/PZOInfoBox.h"
#include "render/PZOViewSettings.h"
#include "view/PZOAnimation.h"
#include "view/PZONavigationCube.h"
#include "view/PZONavigationHandler.h"
#include "view/PZOView.h"
#include "core/PZOViewManager.h"

#include <algorithm>

namespace
{
class PZViewLayerServices final : public PZViewServices
{
public:
    const PZViewSettings* GetViewSettings(const PZView* view) const override
    {
        return view ? &view->GetViewSettings() : nullptr;
    }
    PZDrawContext* GetDrawContext(const PZView* view) const override { return view ? view->GetDrawContext() : nullptr; }
    bool IsNavigating(const PZView* view) const override
    {
        return view && view->GetNavigationHandler() && view->GetNavigationHandler()->IsNavigating();
    }
    bool NeedsTwoSidedLighting(const PZView* view) const override { return view && view->NeedsTwoSidedLighting(); }
    PZOpenGLLighting* GetLighting(const PZView* view) const override { return view ? view->GetLighting() : nullptr; }
    void GetViewportSize(const PZView* view, int* width, int* height) const override
    {
        if (view)
            view->GetViewportSize(width, height);
        else
            PZViewServices::GetViewportSize(view, width, height);
    }
    PZString GetTitle(const PZView* view) const override
    {
        PZString title;
        if (view)
            view->GetTitle(title);
        return title;
    }
    bool GetAnimationState(const PZView* view, PZViewAnimationState& state) const override
    {
        const PZAnimationControl* animation = view ? view->GetAnimationControl() : nullptr;
        if (!animation)
            return false;
        state.running = animation->IsAnimationRunning();
        state.numSteps = animation->GetNumAnimationSteps();
        state.currentStep = animation->GetCurrentAnimationStep();
        state.particleAnimation = animation->GetParticleAnimation();
        state.completedCycles = animation->GetCompletedCycles();
        return true;
    }
    void AdjustLegendMargins(const PZView* view, PZDrawContext* context, bool left, int& top, int& bottom) const override;

    bool CheckAbort(const PZViewManager* manager, const PZAbortCheckRecord* record) const override
    {
        return manager && manager->CheckAbort(record);
    }
    PZString GetNumberFormat(const PZViewManager* manager) const override
    {
        return manager ? manager->GetNumberFormat() : PZString("%g");
    }
};

void PZViewLayerServices::AdjustLegendMargins(const PZView* view, PZDrawContext* context, bool left, int& top,
                                              int& bottom) const
{
    if (!view)
        return;
    int width = 0, height = 0;
    view->GetViewportSize(&width, &height);
    if (const PZNavigationCube* cube = view->GetNavigationCube(); cube && cube->IsEnabled())
    {
        const int anchor = cube->GetAnchor();
        const bool cubeLeft = anchor == PZNavigationCube::TOP_LEFT || anchor == PZNavigationCube::BOTTOM_LEFT;
        const bool cubeRight = anchor == PZNavigationCube::TOP_RIGHT || anchor == PZNavigationCube::BOTTOM_RIGHT;
        // The cube as drawn: in a small view it is smaller than its set size.
        int position[2], size[2];
        if (((left && cubeLeft) || (!left && cubeRight)) && cube->GetViewportRect(width, height, position, size))
        {
            const bool atTop = anchor == PZNavigationCube::TOP_LEFT || anchor == PZNavigationCube::TOP_RIGHT;
            if (atTop)
                top = height - position[1] + 10;
            else
                bottom = position[1] + size[1] + 10;
        }
    }
    // The information box takes the bottom right corner: a legend on the right stays above it.
    const PZInfoBox& infoBox = view->GetViewSettings().GetInfoBox();
    PZBitmapFont* infoFont = context ? context->GetFont(0) : nullptr;
    PZInfoBoxRect box, textArea;
    if (!left && infoBox.GetShow() && infoFont &&
        infoBox.ComputeLayout(width, height, infoFont->GetTextHeight(PZString("A")) + 1, box, textArea, *context))
        bottom = std::max(bottom, box.top + 10);
}
} // namespace

void PZInstallViewLayerServices()
{
    static const PZViewLayerServices services;
    static const bool installed = (PZInstallViewServices(&services), true);
    (void)installed;
}
