#include "viewer/views/LVOverlayRoom.h"

#include "API/core/PZOStringArray.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"

#include <algorithm>

namespace
{
// Clear space kept between the model and an overlay.
constexpr float kGap = 6.0f;

// The widest text the legend writes beside its bar: the level values, the above and below
// captions and the description above the bar.
float LegendTextWidth(const PZColorLegend& legend, PZDrawContext& context, PZBitmapFont& font)
{
    int widest = 0;
    PZString text;
    for (int i = 0; i < legend.GetNumLevels(); ++i)
        if (const PZColorLegendLevel* level = legend.GetLevel(i))
            for (const float value : {level->range.min, level->range.max})
            {
                legend.FormatValue(text, &context, value, "");
                widest = std::max(widest, font.GetTextWidth(text));
            }
    if (legend.IsAboveBelowDrawn())
        widest = std::max({widest, font.GetTextWidth(legend.GetAboveColorText()),
                           font.GetTextWidth(legend.GetBelowColorText())});
    PZStringArray lines;
    lines.AddTokens(legend.GetDescription(), "\n", false, true);
    for (int i = 0; i < lines.GetCount(); ++i)
        widest = std::max(widest, font.GetTextWidth(lines[i]));
    return float(widest);
}

// A legend placed by the view takes its column from top to bottom: the bar, the value texts
// beside it (towards the view's middle) and the captions.
void AddLegendColumns(const PZView& view, PZDrawContext& context, PZBitmapFont& font, int width, int height,
                      std::vector<LVPixelRect>& rects)
{
    PZFrameSet* frameSet = view.GetCurrentFrameSet();
    if (!frameSet || !view.GetViewSettings().GetShowLegend())
        return;
    PZOArray<PZColorLegend*> legends;
    frameSet->GetLegendsToDraw(legends);
    for (int i = 0; i < legends.GetCount(); ++i)
    {
        const PZColorLegend* legend = legends[i];
        float position[2] = {0.0f, 0.0f}, size[2] = {0.0f, 0.0f};
        bool left = true;
        if (!legend || !legend->GetAutoPlacement() ||
            !frameSet->GetLegendPlacement(&context, i, legends.GetCount(), &view, position, size, &left))
            continue;
        const float reach = size[0] * 0.5f + LegendTextWidth(*legend, context, font);
        if (left)
            rects.push_back({0.0f, 0.0f, position[0] + size[0] + reach, float(height)});
        else
            rects.push_back({position[0] - reach, 0.0f, float(width), float(height)});
    }
}
} // namespace

std::vector<LVPixelRect> overlayRects(const PZView& view)
{
    std::vector<LVPixelRect> rects;
    PZDrawContext* context = view.GetDrawContext();
    PZBitmapFont* font = context ? context->GetFont(0) : nullptr;
    int width = 0, height = 0;
    view.GetViewportSize(&width, &height);
    if (!font || width <= 0 || height <= 0)
        return rects;
    // The fonts measure with their glyphs, which live in the view's OpenGL context.
    const PZScopedCurrentContext current(view.GetRenderContext());
    if (!current.IsCurrent())
        return rects;
    AddLegendColumns(view, *context, *font, width, height, rects);
    const PZInfoBox& infoBox = view.GetViewSettings().GetInfoBox();
    PZInfoBoxRect box, textArea;
    if (infoBox.GetShow() &&
        infoBox.ComputeLayout(width, height, font->GetTextHeight(PZString("A")) + 1, box, textArea, *context))
        rects.push_back({float(box.left), float(box.bottom), float(box.right), float(box.top)});
    return rects;
}

float shrinkToClear(const LVPixelRect& model, float anchorX, float anchorY, const std::vector<LVPixelRect>& overlays,
                    float least)
{
    // The model's reach from the anchor towards each side; shrinking by s scales it by s.
    const float leftReach = anchorX - model.left, rightReach = model.right - anchorX;
    const float downReach = anchorY - model.bottom, upReach = model.top - anchorY;
    float factor = 1.0f;
    for (LVPixelRect overlay : overlays)
    {
        overlay = {overlay.left - kGap, overlay.bottom - kGap, overlay.right + kGap, overlay.top + kGap};
        if (!model.meets(overlay))
            continue;
        // Clearing the overlay along one axis is enough: the larger of the factors that do.
        float clears = -1.0f;
        if (overlay.right <= anchorX && leftReach > 0.0f)
            clears = std::max(clears, (anchorX - overlay.right) / leftReach);
        if (overlay.left >= anchorX && rightReach > 0.0f)
            clears = std::max(clears, (overlay.left - anchorX) / rightReach);
        if (overlay.top <= anchorY && downReach > 0.0f)
            clears = std::max(clears, (anchorY - overlay.top) / downReach);
        if (overlay.bottom >= anchorY && upReach > 0.0f)
            clears = std::max(clears, (overlay.bottom - anchorY) / upReach);
        if (clears >= 0.0f)
            factor = std::min(factor, clears);
    }
    return std::clamp(factor, least, 1.0f);
}
