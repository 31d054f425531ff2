#include "API/algorithms/PZOCutPlaneGrid.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

namespace {

std::atomic<int64_t> g_pointLimit{4000000};

constexpr float kUndefinedLimit = 2.99e38f;

} // namespace

int64_t PZGetCutPlaneGridPointLimit() { return g_pointLimit.load(); }
void PZSetCutPlaneGridPointLimit(int64_t points) { g_pointLimit.store(points < 0 ? 0 : points); }

// --- grid storage ---

PZCutPlaneGrid::~PZCutPlaneGrid() { Free(); }

void PZCutPlaneGrid::Free()
{
    delete m_scalars;
    delete m_vectors;
    m_scalars = nullptr;
    m_vectors = nullptr;
    m_points.Free();
    m_valid.Free();
    m_numI = m_numJ = 0;
}

bool PZCutPlaneGrid::Create(int numI, int numJ, bool withScalars, bool withVectors)
{
    Free();
    // The same cap as for computed grids: sizes a data interface reads from a file go through here.
    if (numI < 0 || numJ < 0 || int64_t(numI) * numJ > INT_MAX || int64_t(numI) * numJ > PZGetCutPlaneGridPointLimit())
        return false;
    const int n = numI * numJ;
    PZVector undefined;
    undefined.SetUndefined();
    // Every array is filled right away: large ones come in huge pages.
    bool ok = m_points.AllocLarge(n) && m_valid.AllocLarge(n);
    if (ok && withScalars)
        ok = (m_scalars = new (std::nothrow) PZFloatArray) && m_scalars->AllocLarge(n);
    if (ok && withVectors)
        ok = (m_vectors = new (std::nothrow) PZVectorArray) && m_vectors->AllocLarge(n);
    if (!ok)
    {
        Free();
        return false;
    }
    m_points.Fill(undefined);
    m_valid.Fill(0);
    if (m_scalars)
        m_scalars->Fill(PZ_UNDEFINED_FLOAT);
    if (m_vectors)
        m_vectors->Fill(undefined);
    m_numI = numI;
    m_numJ = numJ;
    return true;
}

bool PZCutPlaneGrid::IsConsistent() const
{
    if (m_numI < 0 || m_numJ < 0 || int64_t(m_numI) * m_numJ > INT_MAX)
        return false;
    const int n = m_numI * m_numJ;
    return m_points.GetCount() == n && m_valid.GetCount() == n && (!m_scalars || m_scalars->GetCount() == n) &&
           (!m_vectors || m_vectors->GetCount() == n);
}

bool PZCutPlaneGrid::IsPointValid(int index) const
{
    if (index < 0 || index >= m_points.GetCount() || index >= m_valid.GetCount() || !m_valid[index])
        return false;
    const PZVector& p = m_points[index];
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && !p.IsUndefined();
}

// --- drawing ---

void PZCutPlaneGrid::Draw(PZDrawContext* context, const PZViewSettings* view, const PZCutPlanePartAttributes& attributes,
                          const PZVectorSettings* vectorSettings, const PZScalarSettings* scalarSettings,
                          const PZColorLegend* legend, float vectorScale) const
{
    if (!context || !view || GetNumPoints() <= 0 || !IsConsistent())
        return;
    if (attributes.m_showGridLines)
        DrawLines(context, *view, attributes);
    if (attributes.m_showGridVectors && vectorSettings)
        DrawVectors(context, attributes, *vectorSettings, legend, vectorScale);
    if (attributes.m_showGridLabels && scalarSettings)
        DrawLabels(context, *view, attributes, *scalarSettings, legend);
}

void PZCutPlaneGrid::DrawLines(PZDrawContext* context, const PZViewSettings& view,
                               const PZCutPlanePartAttributes& attributes) const
{
    if (GetNumPoints() <= 0 || !IsConsistent())
        return;
    const PZRGBBytes& color = view.GetDrawSettings().GetMeshColor();
    context->SetColor(color.r, color.g, color.b);
    context->EnableLighting(false);
    context->SetDepthFunc(GL_LEQUAL);
    context->SetLineWidth(attributes.m_general.meshLineWidth);
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZVector lift = context->GetEyeOffsetVector(view.GetDrawSettings().GetMeshFactor());
    seam->PushMatrix();
    seam->Translatef(lift.x, lift.y, lift.z);
    const bool oneAtATime = view.GetRenderSettings().GetDrawLinesOneAtATime();
    bool open = false;
    auto segment = [&](int a, int b) {
        if (!open)
            seam->Begin(GL_LINES);
        open = true;
        seam->Vertex3f(m_points[a].x, m_points[a].y, m_points[a].z);
        seam->Vertex3f(m_points[b].x, m_points[b].y, m_points[b].z);
        if (oneAtATime)
        {
            seam->End();
            open = false;
        }
    };
    for (int j = 0; j < m_numJ; ++j)
        for (int i = 0; i < m_numI; ++i)
        {
            const int p = i + j * m_numI;
            if (!IsPointValid(p))
                continue;
            if (i < m_numI - 1 && IsPointValid(p + 1))
                segment(p, p + 1);
            if (j < m_numJ - 1 && IsPointValid(p + m_numI))
                segment(p, p + m_numI);
        }
    if (open)
        seam->End();
    seam->PopMatrix();
    context->SetDepthFunc(GL_LESS);
}

void PZCutPlaneGrid::DrawVectors(PZDrawContext* context, const PZCutPlanePartAttributes& attributes,
                                 const PZVectorSettings& settings, const PZColorLegend* legend, float scale) const
{
    if (!m_vectors || GetNumPoints() <= 0 || !IsConsistent())
        return;
    auto* drawer = static_cast<PZVectorDrawer*>(context->FindContextObject(kVectorDrawerID, PZVectorDrawer::kTypeCode));
    if (!drawer)
    {
        drawer = new (std::nothrow) PZVectorDrawer(kVectorDrawerID, PZString("VD_CUTPLANEGRID"));
        if (!drawer)
        {
            PZ_ALLOC_ERROR();
            return;
        }
        if (!context->AddContextObject(drawer))
        {
            delete drawer;
            return;
        }
    }
    const PZFloatRange visible = settings.GetVisibleRange(), clamp = settings.GetClampRange();
    drawer->SetFilter(settings.GetFilter());
    drawer->SetVisibleRange(visible.min, visible.max);
    drawer->SetClamp(settings.GetClamp());
    drawer->SetClampRange(clamp.min, clamp.max);
    drawer->SetScale(settings.GetAutomaticScale() ? settings.GetAutomaticScaleFactor() : scale);
    drawer->SetNullThreshold(settings.GetNullThreshold(context->GetSceneSize()));
    drawer->SetNullPoints(settings.GetNullVectorPoints(), settings.GetNullVectorPointSize());
    PZConfigureVectorDrawer(settings, attributes.m_vector.drawArrowHeads, context, drawer);

    const bool perPoint = m_scalars && legend && settings.GetColorMode() == 1;
    if (!perPoint)
    {
        const PZColorByte color = settings.GetVectorColor();
        context->SetColor(color.red, color.green, color.blue);
    }
    if (!drawer->BeginDraw(context))
        return;
    for (int i = 0; i < GetNumPoints(); ++i)
    {
        PZVector drawn;
        if (!IsPointValid(i) || !drawer->ComputeDrawVector((*m_vectors)[i], drawn))
            continue;
        if (perPoint)
            legend->SetGLColor(legend->GetColorIndex((*m_scalars)[i]), 255);
        drawer->DrawVector(context, m_points[i], drawn);
    }
    drawer->EndDraw(context);
}

void PZCutPlaneGrid::DrawLabels(PZDrawContext* context, const PZViewSettings& view,
                                const PZCutPlanePartAttributes& attributes, const PZScalarSettings& settings,
                                const PZColorLegend* legend) const
{
    if (QueueLabels(context, view, attributes, settings, legend) <= 0)
        return;
    context->DrawLabels();
    context->RemoveAllLabels();
}

int PZCutPlaneGrid::QueueLabels(PZDrawContext* context, const PZViewSettings& view,
                                const PZCutPlanePartAttributes& attributes, const PZScalarSettings& settings,
                                const PZColorLegend* legend) const
{
    if (!m_scalars || GetNumPoints() <= 0 || !IsConsistent())
        return 0;
    int queued = 0;
    const bool filter = settings.GetFilter(), inverted = settings.GetInvertedFiltering();
    const PZFloatRange& range = settings.GetVisibleRange();
    const PZVector lift = context->GetEyeOffsetVector(view.GetDrawSettings().GetVecAndLabelLiftFactor());
    const bool colored = attributes.m_fringe.numericFringeColors && legend;
    for (int i = 0; i < GetNumPoints(); ++i)
    {
        const float value = (*m_scalars)[i];
        if (!IsPointValid(i) || !(value <= kUndefinedLimit) || !std::isfinite(value))
            continue;
        if (filter && range.Contains(value) == inverted)
            continue;
        PZubyte rgb[3];
        if (colored)
        {
            PZColorByte c;
            legend->GetColorOfIndex(legend->GetColorIndex(value), &c);
            rgb[0] = c.red, rgb[1] = c.green, rgb[2] = c.blue;
        }
        queued += context->DrawValueLabel(value, m_points[i] + lift, colored ? rgb : nullptr) ? 1 : 0;
    }
    return queued;
}
