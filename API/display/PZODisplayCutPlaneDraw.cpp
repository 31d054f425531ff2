// A displayed cut plane drawn with its grid, whose vector and scalar settings and legend come from
// the frame set. Defined with the display model because it asks the frame set.
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"

#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZOViewSettings.h"

void PZDisplayCutPlane::Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                             const PZCutPlanePartAttributes& attributes)
{
    // Lines drawn over the filled plane stay visible only when the plane is pushed back.
    const bool overlays = attributes.m_showGridLines || attributes.m_showGridVectors || attributes.m_vector.drawVectors;
    const bool offset = attributes.m_general.drawStyle == 0 && settings &&
                        settings->GetRenderSettings().GetPolygonOffset() && overlays;
    float scale = DrawParts(context, settings, navigating, offset);
    if (!m_grid || m_grid->GetNumPoints() <= 0)
        return;
    const PZFrameSet* frameSet = m_frame ? m_frame->GetFrameSet() : nullptr;
    const PZIntPair& vectorID = m_cutPlane.GetMapVectorResultID();
    const PZIntPair& scalarID = m_cutPlane.GetMapScalarResultID();
    const PZVectorSettings* vectorSettings = frameSet && vectorID.first >= 0 ? frameSet->GetVectorSettings(vectorID) : nullptr;
    if (vectorSettings)
        scale *= vectorSettings->GetVectorScaleFactor();
    const bool scalar = frameSet && scalarID.first >= 0;
    m_grid->Draw(context, settings, attributes, vectorSettings, scalar ? frameSet->GetScalarSettings(scalarID) : nullptr,
                 scalar ? frameSet->GetColorLegend(0, scalarID) : nullptr, scale);
}
