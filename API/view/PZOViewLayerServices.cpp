#include "API/view/PZOViewLayerServices.h"

#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOMirrorHandler.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOViewServices.h"
#include "API/drawing/PZOAxes.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZOViewSettingsServices.h"
#include "API/view/PZOAnimation.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "API/core/PZOMatrix.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"

#include <GL/gl.h>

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
    void UpdateAllViews(PZViewManager* manager) const override
    {
        if (manager)
            manager->UpdateAllViews();
    }

    PZDisplayManager* GetDisplayManager(const PZTrovikAPIInstance* instance) const override
    {
        return instance ? instance->GetDisplayManager() : nullptr;
    }
    PZViewManager* GetViewManager(const PZDisplayManager* display) const override
    {
        return display ? display->GetViewManager() : nullptr;
    }
    PZFrameSetManager* GetFrameSetManager(const PZDisplayManager* display) const override
    {
        return display ? display->GetFrameSetManager() : nullptr;
    }
    PZDataManager* GetDataManager(const PZDisplayManager* display) const override
    {
        const PZTrovikAPIInstance* instance = display ? display->GetAPIInstance() : nullptr;
        return instance ? instance->GetDataManager() : nullptr;
    }
    PZInfoHandler* GetInfoHandler(const PZDisplayManager* display) const override
    {
        const PZTrovikAPIInstance* instance = display ? display->GetAPIInstance() : nullptr;
        return instance ? instance->GetInfoHandler() : nullptr;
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
// One frame's parts as plain polygons into the shadow texture, with every mirror copy.
void DrawFrameForShadow(PZDrawContext& drawContext, const PZFrame& frame)
{
    auto drawParts = [&]() {
        for (int i = 0; i < frame.GetNumParts(); ++i)
            if (PZPart* part = frame.GetPart(i))
                part->DrawPlainPolygons(&drawContext);
    };
    // One copy under a matrix; reflections turn the winding, so the front face turns too.
    // clockwise is the winding in force around the copy.
    auto drawUnder = [&](const PZMatrix4& matrix, bool flip, bool clockwise, auto&& draw) {
        glPushMatrix();
        glMultMatrixf(matrix.m);
        drawContext.UpdateModelViewMatrix();
        drawContext.SetFrontFaceClockwise(clockwise != flip);
        draw(clockwise != flip);
        drawContext.SetFrontFaceClockwise(clockwise);
        glPopMatrix();
        drawContext.UpdateModelViewMatrix();
    };
    const PZFrameSet* frameSet = frame.GetFrameSet();
    const PZMirrorHandler* mirror = frameSet ? frameSet->GetMirrorHandler() : nullptr;
    const bool mirrored = mirror && mirror->IsEnabled();
    auto drawCopies = [&](bool clockwise) {
        drawParts();
        for (int pass = 0; mirrored && pass < mirror->GetNumPasses(); ++pass)
        {
            PZMatrix4 matrix;
            mirror->GetPassMatrix(pass, &matrix);
            drawUnder(matrix, mirror->IsPassMirrored(pass), clockwise, [&](bool) { drawParts(); });
        }
    };
    drawCopies(false);
    PZMatrix4 master;
    if (mirrored && mirror->GetMasterMirrorMatrix(&master))
        drawUnder(master, true, false, drawCopies);
}

class PZViewSettingsLayerServices final : public PZViewSettingsServices
{
public:
    void TouchView(PZView* view) const override
    {
        if (view)
            view->Touch();
    }
    PZDrawContext* GetDrawContext(const PZView* view) const override { return view ? view->GetDrawContext() : nullptr; }
    void ReadInfoBoxSource(const PZInfoBox& box, const PZView* view, PZFrameSet* frameSet, int frameIndex,
                           PZInfoBoxSource& source) const override
    {
        PZReadInfoBoxSource(box, view, frameSet, frameIndex, source);
    }
    void DrawLineAxis(PZDrawContext& context, const PZVector& origin, const PZVector& direction, float length,
                      float arrowSize, const PZColorByte& color, const PZColorByte& textColor, const PZString& label,
                      int ticks) const override
    {
        PZDrawLineAxis(&context, origin, direction, length, arrowSize, color, textColor, ~label, false, ticks);
    }
    void DrawSolidAxis(PZDrawContext& context, const PZVector& origin, const PZVector& direction, float length,
                       const PZColorByte& color, const PZColorByte& textColor, const PZString& label,
                       const PZAxisArrowShape& arrow) const override
    {
        PZSolidAxisShape shape;
        shape.shaftRadiusFactor = arrow.shaftRadius;
        shape.headRadiusFactor = arrow.headRadius;
        shape.headLengthFraction = arrow.headLength;
        PZDrawSolidAxis(&context, origin, direction, length, color, textColor, ~label, false, 0, shape);
    }
    void ApplyHeadlight(PZDrawContext& context) const override
    {
        PZOpenGLLighting lighting;
        PZLightConfigBasicHeadlight headlight;
        headlight.SetLighting(&lighting);
        lighting.ApplyModel(&context);
        lighting.ApplyLights(&context, false);
    }
    void DrawFrameForShadow(PZDrawContext& context, const PZFrame& frame) const override
    {
        ::DrawFrameForShadow(context, frame);
    }
};
} // namespace

void PZInstallViewLayerServices()
{
    static const PZViewLayerServices services;
    static const PZViewSettingsLayerServices settingsServices;
    static const bool installed =
        (PZInstallViewServices(&services), PZInstallViewSettingsServices(&settingsServices), true);
    (void)installed;
}
