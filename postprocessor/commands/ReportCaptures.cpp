#include "postprocessor/commands/ReportCaptures.h"

#include "API/view/PZOAnimation.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

namespace {

// The six display settings a capture replaces: saved on construction, replaced by Apply, put
// back when the scope ends (a gradient background keeps its type and every corner colour).
class DisplayOverrideScope
{
public:
    explicit DisplayOverrideScope(PZView* view) : m_view(view)
    {
        PZViewSettings& settings = view->GetViewSettings();
        const PZNavigationCube* cube = view->GetNavigationCube();
        m_cube = cube && cube->IsEnabled();
        m_legend = settings.GetShowLegend();
        m_infoBox = settings.GetInfoBox().GetShow();
        m_background = settings.GetBackground();
        m_mesh = settings.GetDrawSettings().GetMeshColor();
        m_text = settings.GetDrawSettings().GetTextColor();
    }
    ~DisplayOverrideScope()
    {
        PZViewSettings& settings = m_view->GetViewSettings();
        if (PZNavigationCube* cube = m_view->GetNavigationCube())
            cube->SetEnabled(m_cube);
        settings.SetShowLegend(m_legend);
        settings.GetInfoBox().SetShow(m_infoBox);
        settings.GetBackground() = m_background;
        settings.GetDrawSettings().SetMeshColor(m_mesh.r, m_mesh.g, m_mesh.b);
        settings.GetDrawSettings().SetTextColor(m_text.r, m_text.g, m_text.b);
        m_view->Redraw(false);
    }
    DisplayOverrideScope(const DisplayOverrideScope&) = delete;
    DisplayOverrideScope& operator=(const DisplayOverrideScope&) = delete;

    void Apply(const ReportCaptureOverrides& overrides)
    {
        PZViewSettings& settings = m_view->GetViewSettings();
        if (PZNavigationCube* cube = m_view->GetNavigationCube())
            cube->SetEnabled(overrides.navigationCube);
        settings.SetShowLegend(overrides.colorLegend);
        settings.GetInfoBox().SetShow(overrides.infoBox);
        settings.GetBackground().SetAllColors(overrides.background);
        settings.GetDrawSettings().SetMeshColor(overrides.mesh.red, overrides.mesh.green, overrides.mesh.blue);
        settings.GetDrawSettings().SetTextColor(overrides.text.red, overrides.text.green, overrides.text.blue);
        m_view->Redraw(false);
    }

private:
    PZView* m_view;
    bool m_cube = false;
    bool m_legend = false;
    bool m_infoBox = false;
    PZBackground m_background;
    PZRGBBytes m_mesh;
    PZRGBBytes m_text;
};

// Stops the view's animation for the scope and restarts it afterwards when it ran.
class AnimationPauseScope
{
public:
    explicit AnimationPauseScope(PZView* view) : m_control(view->GetAnimationControl())
    {
        m_running = m_control->IsAnimationRunning();
        m_control->SetAnimationRunning(false);
    }
    ~AnimationPauseScope() { m_control->SetAnimationRunning(m_running); }
    AnimationPauseScope(const AnimationPauseScope&) = delete;
    AnimationPauseScope& operator=(const AnimationPauseScope&) = delete;

private:
    PZAnimationControl* m_control;
    bool m_running = false;
};

}  // namespace

bool RenderViewToImage(PZView* view, int width, int height, PZRGBImage* image)
{
    if (!view || !image)
        return false;
    PZImageExporter exporter;
    exporter.SetUsePBuffer(true);
    if (!exporter.AttachView(view))
        return false;
    const bool rendered = exporter.SetImageSize(width, height) && exporter.Render(image);
    exporter.DetachView();
    return rendered;
}

bool RenderViewToImageWithOverrides(PZView* view, int width, int height, const ReportCaptureOverrides& overrides,
                                    PZRGBImage* image)
{
    if (!view || !image)
        return false;
    DisplayOverrideScope display(view);
    display.Apply(overrides);
    return RenderViewToImage(view, width, height, image);
}

bool ExportViewModelWithOverrides(PZView* view, PZFxExport* exporter, const ReportCaptureOverrides& overrides,
                                  PZZipMemFile* archive)
{
    if (!view || !exporter || !archive)
        return false;
    bool exported = false;
    {
        DisplayOverrideScope display(view);
        display.Apply(overrides);
        view->Redraw(true);
        exported = ExportViewCase(view, exporter, archive);
    }
    view->Redraw(true);
    return exported;
}

bool ExportViewCase(PZView* view, PZFxExport* exporter, PZZipMemFile* archive)
{
    if (!view || !exporter || !archive)
        return false;
    if (!exporter->Create(archive))
        return false;
    AnimationPauseScope animation(view);
    if (exporter->AddCase(view, nullptr, -1) < 0)
    {
        exporter->Close();
        return false;
    }
    return exporter->Close();
}
