// Where the legends of a frame set go in a view: rows in one or two columns beside the view's
// title, state information and navigation cube. Defined with the views because it reads them.
#include "display/PZOFrameSet.h"
#include "drawing/PZOColorLegend.h"
#include "render/PZOBitmapFont.h"
#include "render/PZOInfoBox.h"
#include "render/PZODrawContext.h"
#include "render/PZOViewSettings.h"
#include "view/PZONavigationCube.h"
#include "view/PZOView.h"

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

    const PZViewSettings& settings = view->GetViewSettings();
    int width = 0, height = 0;
    view->GetViewportSize(&width, &height);
    int top = 35, bottom = 80;
    if (settings.GetShowStateInfo())
        bottom = settings.GetStateInfoBoxHeight() + 20;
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
    const PZInfoBox& infoBox = settings.GetInfoBox();
    PZBitmapFont* infoFont = context ? context->GetFont(0) : nullptr;
    PZInfoBoxRect box, textArea;
    if (!left && infoBox.GetShow() && infoFont &&
        infoBox.ComputeLayout(width, height, infoFont->GetTextHeight(PZString("A")) + 1, box, textArea, *context))
        bottom = std::max(bottom, box.top + 10);

    float available = float(height - top - bottom);
    PZString title;
    view->GetTitle(title);
    if (settings.GetShowTitle() && !title.IsEmpty() && context)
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
