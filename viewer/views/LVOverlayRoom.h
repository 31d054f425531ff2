// The room a view's overlays take at its edges (the legend columns with their value texts, the
// information box in the lower right corner), and how much a picture of the model has to shrink
// about the camera's axis so that it runs under none of them. Window pixels, origin bottom left.
#pragma once

#include <vector>

class PZView;

struct LVPixelRect
{
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    bool meets(const LVPixelRect& other) const
    {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

// The overlays the view draws at its size: nothing before the view has fonts to measure with.
std::vector<LVPixelRect> overlayRects(const PZView& view);

// The factor, at most 1 and at least `least`, by which a picture spread over `model` that
// scales about (anchorX, anchorY) shrinks to stay clear of every overlay. An overlay that
// straddles the anchor on both axes cannot be cleared by shrinking and is left out.
float shrinkToClear(const LVPixelRect& model, float anchorX, float anchorY, const std::vector<LVPixelRect>& overlays,
                    float least);
