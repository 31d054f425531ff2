// Where the legends of a frame set go in a view: rows in one or two columns beside the view's
// title, state information and what the view draws itself (navigation cube, information box).
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOViewSettings.h"
#include "API/display/PZOViewServices.h"

#include <algorithm>

bool PZFrameSet::GetLegendPlacement(PZDrawContext* context, int index, int count, const PZView* view,
                                    float position[2], float size[2], bool* leftSide) const
{
    if (!view)
        return false;
    // Two columns of rows, or one on the left.
    const bool leftOnly = m_attributes.m_legendsLeftSideOnly;
    const int minRows = m_attributes.m_minNumLegendRows;
    const int rows = std::max(leftOnly ? count : (count + 1) / 2, std::max(minRows, 1));
    bool left = true;
    int row = index;
    if (leftOnly)
        left = true, row = index;
    else if (minRows > 1)
        left = index < rows, row = index % rows;
    else
        left = index % 2 == 0, row = index / 2;

    const PZViewServices& views = PZGetViewServices();
    const PZViewSettings* settings = views.GetViewSettings(view);
    if (!settings)
        return false;
    int width = 0, height = 0;
    views.GetViewportSize(view, &width, &height);
    int top = 35, bottom = 80;
    if (settings->GetShowStateInfo())
        bottom = settings->GetStateInfoBoxHeight() + 20;
    views.AdjustLegendMargins(view, context, left, top, bottom);

    float available = float(height - top - bottom);
    const PZString title = views.GetTitle(view);
    if (settings->GetShowTitle() && !title.IsEmpty() && context)
        if (PZBitmapFont* font = context->GetFont(5))
            available -= float(font->GetTextHeight(PZString("ViewTitle")));

    const float h = (available - float(rows - 1) * 25.0f) / float(rows);
    const float w = std::clamp(h * 0.1f, 12.0f, 25.0f);
    position[0] = left ? 15.0f : float(width) - 15.0f - w;
    position[1] = float(bottom) + float(rows - row - 1) * (h + 25.0f);
    size[0] = w;
    size[1] = h;
    if (leftSide)
        *leftSide = left;
    return h >= 20.0f;
}

bool PZFrameSet::GetLegendRect(PZDrawContext* context, const PZView* view, int legendType, const PZIntPair& resultID,
                               float position[2], float size[2], bool* leftSide) const
{
    const PZColorLegend* legend = GetColorLegend(legendType, resultID);
    if (!legend)
        return false;
    if (!legend->GetAutoPlacement())
    {
        legend->GetDrawPosition(&position[0], &position[1]);
        legend->GetDrawSize(&size[0], &size[1]);
        return true;
    }
    PZOArray<PZColorLegend*> legends;
    GetLegendsToDraw(legends);
    for (int i = 0; i < legends.GetCount(); ++i)
        if (legends[i] == legend)
            return GetLegendPlacement(context, i, legends.GetCount(), view, position, size, leftSide);
    return false;
}
