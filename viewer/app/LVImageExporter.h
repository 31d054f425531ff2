// The picture of the current viewport layout: every view of the layout rendered off screen into
// a tile, the tiles joined as the views stand on screen, separated by a gap of black pixels.
// Tile sizes follow the views' shares of the screen and add up exactly to the target size; a
// gap makes the image larger by the gap in each direction in which tiles are joined. A single
// view renders with temporary text and background colours too. A viewport without a view, or a
// view that cannot draw, is a grey tile that does not count as rendered.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/render/PZOViewSettings.h"

class PZQViewports;
class PZRGBImage;
class PZView;

class LVImageExporter
{
public:
    explicit LVImageExporter(PZQViewports* viewports);
    virtual ~LVImageExporter() = default;

    // The number of views rendered (0: none, and the image is left untouched), -1 on failure.
    int render(PZRGBImage* image, const PZIntPair* size, int gap, const PZRGBBytes* textColor = nullptr,
               const PZRGBBytes* backgroundColor = nullptr, PZString* errorText = nullptr);
    // One view at the size with optional colours; the view's own settings come back afterwards.
    bool renderView(PZRGBImage* image, PZView* view, const PZIntPair* size, const PZRGBBytes* textColor = nullptr,
                    const PZRGBBytes* backgroundColor = nullptr, PZString* errorText = nullptr);
    // Tile sizes of the four positions (0 top left, 1 top right, 2 bottom left, 3 bottom right)
    // for the views there (null: empty); false when the views have no size.
    bool computeTileSizes(const PZIntPair& size, PZView* const views[4], PZIntPair tiles[4]) const;
    // The views of the current layout by position.
    void positionViews(PZView* views[4]) const;

private:
    // Tile sizes from the viewport size of each position that is taken (a view, or a viewport
    // that shows none).
    static bool tileSizes(const PZIntPair& size, const PZIntPair viewport[4], const bool taken[4], PZIntPair tiles[4]);
    // The positions of the current layout that have a viewport, with their sizes: the view's
    // viewport size, or the size of a viewport without a view.
    void positionSizes(PZView* const views[4], bool taken[4], PZIntPair viewport[4]) const;

    PZQViewports* m_viewports;
};
