#include "viewer/app/LVImageExporter.h"

#include "viewer/platform/PZQAPIViewWidget.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQViewports.h"

#include "API/view/PZOView.h"
#include "API/render/PZOViewBackground.h"

#include <climits>
#include <cmath>

namespace
{

constexpr int kUndefined = INT_MAX;

// Position (0 top left, 1 top right, 2 bottom left, 3 bottom right) of view widget i by layout
// code; -1 where the layout has no such widget.
constexpr int kPositions[10][4] = {
    {-1, -1, -1, -1}, {0, -1, -1, -1}, {0, 2, -1, -1}, {0, 1, -1, -1}, {0, 2, 3, -1},
    {0, 1, 2, -1},    {0, 1, 3, -1},   {0, 1, 2, -1},  {0, 1, 2, 3},   {0, 1, 2, 3},
};

// By layout code, the positions (bit n: position n) whose tile spans the picture's width, and
// those whose tile spans its height.
constexpr int kSpansWidth[10] = {0, 1, 1 | 4, 0, 1, 4, 0, 0, 0, 0};
constexpr int kSpansHeight[10] = {0, 1, 0, 1 | 2, 0, 0, 1, 2, 0, 0};

void SetText(PZString* errorText, const char* text)
{
    if (errorText)
        *errorText = text;
}

int Trunc(double value)
{
    return int(std::trunc(value));
}

// b joined to a: to the right (top edges aligned) or below (left edges aligned), the gap black.
bool Join(PZRGBImage& a, const PZRGBImage& b, bool toTheRight, int gap)
{
    return a.Append(b, toTheRight, gap, PZColorByte(0, 0, 0));
}

} // namespace

LVImageExporter::LVImageExporter(PZQViewports* viewports) : m_viewports(viewports) {}

void LVImageExporter::positionViews(PZView* views[4]) const
{
    for (int i = 0; i < 4; ++i)
        views[i] = nullptr;
    const int code = m_viewports ? m_viewports->GetLayout() : 0;
    if (code < 1 || code > 9)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const int position = kPositions[code][i];
        PZQAPIViewWidget* widget = m_viewports->GetViewWidget(i);
        if (position >= 0 && widget)
            views[position] = widget->GetView();
    }
}

void LVImageExporter::positionSizes(PZView* const views[4], bool taken[4], PZIntPair viewport[4]) const
{
    for (int i = 0; i < 4; ++i)
    {
        taken[i] = views[i] != nullptr;
        viewport[i] = PZIntPair(0, 0);
        if (views[i])
            views[i]->GetViewportSize(&viewport[i].first, &viewport[i].second);
    }
    const int code = m_viewports ? m_viewports->GetLayout() : 0;
    if (code < 1 || code > 9)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const int position = kPositions[code][i];
        PZQAPIViewWidget* widget = m_viewports->GetViewWidget(i);
        if (position < 0 || !widget || views[position])
            continue;
        const QSize device = widget->DeviceSize();
        taken[position] = true;
        viewport[position] = PZIntPair(device.width(), device.height());
    }
}

bool LVImageExporter::computeTileSizes(const PZIntPair& size, PZView* const views[4], PZIntPair tiles[4]) const
{
    PZIntPair viewport[4];
    bool taken[4];
    for (int i = 0; i < 4; ++i)
    {
        taken[i] = views[i] != nullptr;
        viewport[i] = PZIntPair(0, 0);
        if (views[i])
            views[i]->GetViewportSize(&viewport[i].first, &viewport[i].second);
    }
    return tileSizes(size, viewport, taken, tiles);
}

bool LVImageExporter::tileSizes(const PZIntPair& size, const PZIntPair viewport[4], const bool taken[4],
                                PZIntPair tiles[4])
{
    int w[4] = {}, h[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        tiles[i] = PZIntPair(0, 0);
        if (taken[i])
            w[i] = viewport[i].first, h[i] = viewport[i].second;
    }
    const int totalWidth = std::max(w[0] + w[1], w[2] + w[3]);
    const int totalHeight = std::max(h[0] + h[2], h[1] + h[3]);
    if (totalWidth < 1 || totalHeight < 1)
        return false;
    const int W = size.first, H = size.second;
    const double sx = double(W) / totalWidth, sy = double(H) / totalHeight;
    // The right-hand and lower tiles take up the rounding, so that neighbours fill W and H.
    if (taken[0])
        tiles[0] = PZIntPair(Trunc(w[0] * sx), Trunc(h[0] * sy));
    if (taken[1])
        tiles[1] = PZIntPair(taken[0] ? W - tiles[0].first : Trunc(w[1] * sx), Trunc(h[1] * sy));
    if (taken[2])
        tiles[2] = PZIntPair(Trunc(w[2] * sx), taken[0] ? H - tiles[0].second : Trunc(h[2] * sy));
    if (taken[3])
        tiles[3] = PZIntPair(taken[2]   ? W - tiles[2].first
                             : taken[0] ? W - tiles[0].first
                                        : Trunc(w[3] * sx),
                             taken[1]   ? H - tiles[1].second
                             : taken[0] ? H - tiles[0].second
                                        : Trunc(h[3] * sy));
    return true;
}

int LVImageExporter::render(PZRGBImage* image, const PZIntPair* size, int gap, const PZRGBBytes* textColor,
                            const PZRGBBytes* backgroundColor, PZString* errorText)
{
    if (!image)
        return SetText(errorText, "Invalid image: None provided!"), -1;
    if (!size)
        return SetText(errorText, "Invalid image size: None provided!"), -1;
    if (size->first == kUndefined || size->second == kUndefined)
        return SetText(errorText, "Invalid image size: Undefined!"), -1;
    // A size with a zero or negative side has no picture either.
    if (size->first <= 0 || size->second <= 0)
        return SetText(errorText, "Invalid image size: Is zero!"), -1;

    PZQRGBImage tiles[4];
    PZView* views[4];
    positionViews(views);
    // The gaps are part of the asked size: the tiles share what the gaps leave, and a tile that
    // spans its row or column takes the whole width or height, so the joined picture is the
    // size asked for.
    const int code = m_viewports->GetLayout();
    const bool twoColumns = code >= 3 && code <= 9, twoRows = code == 2 || (code >= 4 && code <= 9);
    const PZIntPair inner(size->first - (twoColumns ? gap : 0), size->second - (twoRows ? gap : 0));
    if (inner.first <= 0 || inner.second <= 0)
        return SetText(errorText, "Invalid image size: Is zero!"), -1;
    bool taken[4];
    PZIntPair viewport[4];
    positionSizes(views, taken, viewport);
    PZIntPair tileSizes[4];
    if (!LVImageExporter::tileSizes(inner, viewport, taken, tileSizes))
        return -1;
    for (int i = 0; i < 4; ++i)
    {
        if (taken[i] && code >= 1 && code <= 9 && (kSpansWidth[code] >> i & 1))
            tileSizes[i].first = size->first;
        if (taken[i] && code >= 1 && code <= 9 && (kSpansHeight[code] >> i & 1))
            tileSizes[i].second = size->second;
    }
    int rendered = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!taken[i])
            continue;
        // A viewport that shows no view, or a view that cannot draw: grey, not rendered.
        if (!views[i] || !views[i]->GetRenderContext())
        {
            if (!tiles[i].Alloc(tileSizes[i].first, tileSizes[i].second, false) ||
                !tiles[i].Fill(PZColorByte(128, 128, 128)))
                return -1;
            continue;
        }
        PZString error;
        if (!renderView(&tiles[i], views[i], &tileSizes[i], textColor, backgroundColor, &error))
        {
            if (errorText)
                *errorText += error;
            return -1;
        }
        ++rendered;
    }
    if (rendered == 0)
        return 0;

    PZQRGBImage joined;
    bool ok = true;
    switch (m_viewports->GetLayout())
    {
    case 1:
        joined = tiles[0];
        break;
    case 2:
        joined = tiles[0], ok = Join(joined, tiles[2], false, gap);
        break;
    case 3:
        joined = tiles[0], ok = Join(joined, tiles[1], true, gap);
        break;
    case 4:
        ok = Join(tiles[2], tiles[3], true, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[2], false, gap);
        break;
    case 5:
        ok = Join(tiles[0], tiles[1], true, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[2], false, gap);
        break;
    case 6:
        ok = Join(tiles[1], tiles[3], false, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[1], true, gap);
        break;
    case 7:
        ok = Join(tiles[0], tiles[2], false, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[1], true, gap);
        break;
    case 8:
        ok = Join(tiles[0], tiles[1], true, gap) && Join(tiles[2], tiles[3], true, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[2], false, gap);
        break;
    case 9:
        // Two columns, as the layout stands: 0 over 2, then 1 over 3 to its right. Rows would
        // misplace the tiles whenever the columns split at different heights.
        ok = Join(tiles[0], tiles[2], false, gap) && Join(tiles[1], tiles[3], false, gap);
        joined = tiles[0], ok = ok && Join(joined, tiles[1], true, gap);
        break;
    default:
        return 0;
    }
    if (!ok)
        return -1;
    *image = joined;
    return rendered;
}

bool LVImageExporter::renderView(PZRGBImage* image, PZView* view, const PZIntPair* size, const PZRGBBytes* textColor,
                                 const PZRGBBytes* backgroundColor, PZString* errorText)
{
    if (!view || !view->GetRenderContext())
        return false;
    PZViewSettings& settings = view->GetViewSettings();
    const PZBackground background = settings.GetBackground();
    const PZRGBBytes text = settings.GetDrawSettings().GetTextColor();
    const bool border = view->IsShowBorder();
    if (textColor)
        settings.GetDrawSettings().SetTextColor(textColor->r, textColor->g, textColor->b);
    if (backgroundColor)
    {
        settings.GetBackground().SetType(PZBackground::SINGLE_COLOR, false);
        settings.GetBackground().SetAllColors(PZColorByte(backgroundColor->r, backgroundColor->g, backgroundColor->b));
    }
    view->SetShowBorder(false);
    const bool rendered = PZQRenderViewToImage(image, view, size, errorText, true);
    settings.GetBackground() = background;
    view->SetShowBorder(border);
    settings.GetDrawSettings().SetTextColor(text.r, text.g, text.b);
    view->Redraw(false);
    return rendered;
}
