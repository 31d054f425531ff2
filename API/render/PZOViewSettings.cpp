#include "API/render/PZOViewSettings.h"

#include "API/core/PZONumeric.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZODropShadow.h"
#include "API/render/PZOStereo.h"
#include "API/render/PZOViewSettingsServices.h"

#include <cctype>
#include <string>

namespace
{
// Sub-records without a container (free-standing) have nobody to tell.
void Touch(PZViewSettings* owner, bool touch = true)
{
    if (owner)
        owner->MarkModified(touch);
}

void SetColor(PZRGBBytes& field, PZubyte r, PZubyte g, PZubyte b)
{
    field.r = r;
    field.g = g;
    field.b = b;
}
}

// ---- render settings

void PZRenderSettings::SetDithering(bool on) { m_dithering = on; Touch(m_owner); }
void PZRenderSettings::SetFastSingleFrame(bool on) { m_fastSingleFrame = on; Touch(m_owner); }
void PZRenderSettings::SetUseZBuffer(bool on) { m_useZBuffer = on; Touch(m_owner); }
void PZRenderSettings::SetFastTransparency(bool on) { m_fastTransparency = on; Touch(m_owner); }
void PZRenderSettings::SetPolygonOffset(bool on) { m_polygonOffset = on; Touch(m_owner); }
void PZRenderSettings::SetByteNormals(bool on) { m_byteNormals = on; Touch(m_owner); }
void PZRenderSettings::SetUseVertexBuffers(bool on) { m_useVertexBuffers = on; Touch(m_owner); }
void PZRenderSettings::SetDrawLinesOneAtATime(bool on) { m_drawLinesOneAtATime = on; Touch(m_owner); }
void PZRenderSettings::SetFinishAfterDrawing(bool on) { m_finishAfterDrawing = on; Touch(m_owner); }
void PZRenderSettings::SetHighlightDepthLessEqual(bool on)
{
    m_highlightDepthLessEqual = on;
    Touch(m_owner);
}
void PZRenderSettings::SetMaxVerticesPerBuffer(int count)
{
    m_maxVerticesPerBuffer = count;
    Touch(m_owner);
}
void PZRenderSettings::SetAutoDetectRenderer(bool on) { m_autoDetectRenderer = on; Touch(m_owner); }

// ---- draw settings

void PZDrawSettings::SetSmoothLines(bool on) { m_smoothLines = on; Touch(m_owner); }
void PZDrawSettings::SetSmoothPoints(bool on) { m_smoothPoints = on; Touch(m_owner); }

bool PZDrawSettings::SetFactor(float& field, float factor)
{
    if (PZFloatEqual(field, factor))
        return false;
    field = factor;
    Touch(m_owner);
    return true;
}

bool PZDrawSettings::SetMeshFactor(float factor) { return SetFactor(m_meshFactor, factor); }
bool PZDrawSettings::SetVecAndLabelLiftFactor(float factor)
{
    return SetFactor(m_vecAndLabelLiftFactor, factor);
}
bool PZDrawSettings::SetVisualPriorityFactor(float factor)
{
    return SetFactor(m_visualPriorityFactor, factor);
}

void PZDrawSettings::SetMeshColor(PZubyte r, PZubyte g, PZubyte b)
{
    SetColor(m_meshColor, r, g, b);
    Touch(m_owner);
}
void PZDrawSettings::SetOutlineMeshColor(PZubyte r, PZubyte g, PZubyte b)
{
    SetColor(m_outlineMeshColor, r, g, b);
    Touch(m_owner);
}
void PZDrawSettings::SetTextColor(PZubyte r, PZubyte g, PZubyte b)
{
    SetColor(m_textColor, r, g, b);
    Touch(m_owner);
}
void PZDrawSettings::SetHiddenLineObscure(bool on) { m_hiddenLineObscure = on; Touch(m_owner); }

// ---- view part attributes

bool PZViewPartAttributes::SetDrawStyle(int style)
{
    if (style == m_drawStyle)
        return false;
    m_drawStyle = style;
    Touch(m_owner);
    return true;
}

// ---- container

PZViewSettings::PZViewSettings()
{
    SetClassName("PZViewSettings");
    m_drawSettings.m_owner = this;
    m_renderSettings.m_owner = this;
    m_viewPartAttributes.m_owner = this;
    // --- background, fog, logo, axis cross, stereo, drop shadow, information box ---
    m_background.m_owner = this;
    m_fog.m_owner = this;
    m_axisCross.m_owner = this;
    m_logo.m_owner = this;
    m_stereo = new PZStereo;
    m_stereo->m_owner = this;
    m_infoBox.m_owner = this;
    m_dropShadow = new PZDropShadow;
    m_dropShadow->m_owner = this;
}

void PZViewSettings::MarkModified(bool touch)
{
    if (!touch)
        return;
    ++m_modifiedCount;
    if (m_view)
        PZGetViewSettingsServices().TouchView(m_view);
}

void PZViewSettings::SetFlag(bool& field, bool on)
{
    field = on;
    MarkModified(true);
}

void PZViewSettings::SetShowTitle(bool on) { SetFlag(m_showTitle, on); }
void PZViewSettings::SetShowDescription(bool on) { SetFlag(m_showDescription, on); }
void PZViewSettings::SetShowLegend(bool on) { SetFlag(m_showLegend, on); }
void PZViewSettings::SetShowRotationPoint(bool on) { SetFlag(m_showRotationPoint, on); }
void PZViewSettings::SetShowStateInfo(bool on) { SetFlag(m_showStateInfo, on); }
void PZViewSettings::SetStateInfoType(int type)
{
    m_stateInfoType = type;
    MarkModified(true);
}
void PZViewSettings::SetShowFrameNumber(bool on) { SetFlag(m_showFrameNumber, on); }
void PZViewSettings::SetMoveAsMode(int mode)
{
    m_moveAsMode = mode;
    MarkModified(false);
}
void PZViewSettings::SetViewFrustumCulling(bool on) { SetFlag(m_viewFrustumCulling, on); }
void PZViewSettings::SetDistanceCulling(bool on) { SetFlag(m_distanceCulling, on); }
void PZViewSettings::SetPartPixelSizeCulling(bool on) { SetFlag(m_partPixelSizeCulling, on); }
void PZViewSettings::SetUsePartLOD(bool on) { SetFlag(m_usePartLOD, on); }

// ---- least members the display model reads

void PZViewSettings::SetUseFrameCache(bool on) { SetFlag(m_useFrameCache, on); }

// ---- background, fog, logo, axis cross, stereo, drop shadow, information box

PZViewSettings::~PZViewSettings()
{
    delete m_stereo;
    delete m_dropShadow;
}

void PZViewSettings::SetContrastTextColor()
{
    PZColor centre;
    centre.SetFromBytes(m_background.GetCenterColor());
    const PZubyte level = centre.GetLuminance() > 0.5f ? 0 : 255;
    m_drawSettings.SetTextColor(level, level, level);
}

// ---- dithering and depth test, renderer work-arounds

void PZRenderSettings::Apply(PZDrawContext& drawContext) const
{
    drawContext.EnableDither(m_dithering);
    drawContext.EnableDepthTest(m_useZBuffer);
}

namespace
{
bool ContainsNoCase(const char* text, const char* part)
{
    if (!text || !part)
        return false;
    std::string a(text), b(part);
    auto lower = [](std::string& t) {
        for (char& c : t)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a), lower(b);
    return a.find(b) != std::string::npos;
}

// Known driver faults: vendor and renderer substrings (any case; null = any renderer), the
// second renderer part that must also be there, and the work-around.
struct RendererRule
{
    const char* vendor;
    const char* renderer;
    const char* rendererAlso;
    bool byteNormalsOff;   // else finish after drawing on
};
constexpr RendererRule kRendererRules[] = {
    {"3dlabs", nullptr, nullptr, true},
    {"nvidia", "geforce", "go", false},
    {"ATI Technologies", "Fire GL", nullptr, true},
    {"s3 incorporated", nullptr, nullptr, true},
    {"Intergraph Corporation", "wcgdrv", nullptr, true},
};
}  // namespace

void PZRenderSettings::ApplyRendererWorkarounds(const char* vendor, const char* renderer)
{
    for (const RendererRule& rule : kRendererRules)
    {
        if (!ContainsNoCase(vendor, rule.vendor))
            continue;
        if (rule.renderer && !ContainsNoCase(renderer, rule.renderer))
            continue;
        if (rule.rendererAlso && !ContainsNoCase(renderer, rule.rendererAlso))
            continue;
        // Driver facts, not user choices: the view does not redraw for them.
        if (rule.byteNormalsOff)
            m_byteNormals = false;
        else
            m_finishAfterDrawing = true;
    }
}

bool PZRenderSettings::DetectRenderer(PZRenderContext* renderContext)
{
    if (!renderContext || !renderContext->IsCurrent())
        return false;
    ApplyRendererWorkarounds(~renderContext->GetVendorString(), ~renderContext->GetRendererString());
    return true;
}
