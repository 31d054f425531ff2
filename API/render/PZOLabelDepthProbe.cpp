// The depth probe of the labels: whether drawing a small sphere at a label's point changes the
// depth buffer around it, that is whether the point is visible.
//
// Reading the depth buffer waits for everything drawn so far, so a read per label (a 3 x 3 block
// before and after its sphere) made thousands of labels cost many times the picture itself. The
// labels are probed in rounds instead: a round holds labels whose spheres cannot reach each
// other's blocks, so all its spheres are drawn and then one read of the region they cover tells
// each block's change. A label whose block an earlier label's sphere can reach goes to a later
// round, so every label sees the spheres of the labels before it, as it would one by one (a
// label behind another's sphere, or a second label on the same point, stays hidden). Labels
// spread over the model take one round: one read before and one after.
#include "API/render/PZOLabel.h"

#include "API/core/PZOMatrix.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <new>
#include <vector>

namespace
{
// A sphere of 1.5 pixels' radius reaches at most one pixel beyond its label's 3 x 3 block, so
// two labels interact only when their blocks lie at most this many pixels apart.
constexpr int kReach = 3;
// The side in pixels of the cells that remember the last round of the labels in them.
constexpr int kCell = 4;

struct ProbeItem
{
    PZLabel* label;
    int x, y;     // lower left corner of the 3 x 3 block in window pixels
    float radius;
    int round;
};

struct PixelRect
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // inclusive
    void Add(int x, int y)
    {
        if (x1 < x0)
        {
            x0 = x1 = x, y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// The value at pixel (x, y) of values read from rect.
float& At(std::vector<float>& values, const PixelRect& rect, int x, int y)
{
    return values[size_t(y - rect.y0) * size_t(rect.Width()) + size_t(x - rect.x0)];
}
} // namespace

void PZLabelDrawer::DrawProbeSphere(const PZLabel& label, float radius) const
{
    PZDrawSeam* seam = PZGetDrawSeam();
    PZVector at = label.GetPosition();
    seam->PushMatrix();
    if (m_context->HasViewTransformation())
    {
        // The whole-scene transformation places the sphere but must not deform it.
        const PZMatrix4& m = m_context->GetViewTransformation();
        at.TransformPoint(m);
        PZMatrix4 inverse;
        if (m.GetInverse(inverse))
            seam->MultMatrixf(inverse.m);
    }
    seam->Translatef(at.x, at.y, at.z);
    seam->Sphere(PZQuadricStyle{GLU_OUTSIDE, GLU_FLAT, GLU_FILL}, radius, 6, 6);
    seam->PopMatrix();
}

void PZLabelDrawer::ProbeLabels(const std::vector<PZLabel*>& labels) const
{
    const int* viewport = m_context->GetViewport();
    const int w = viewport[2], h = viewport[3];
    std::vector<ProbeItem> items;
    try
    {
        items.reserve(labels.size());
    }
    catch (const std::bad_alloc&)
    {
        return;   // every label stays hidden
    }
    PixelRect region;
    for (PZLabel* label : labels)
    {
        label->SetVisible(false);
        const float x = label->GetWindowPosition()[0], y = label->GetWindowPosition()[1];
        if (!(x >= 1.0f && y >= 1.0f && x < float(w - 2) && y < float(h - 2)))
            continue;
        const float radius = 0.5f * PZSizeAtDepth(m_context, label->GetPosition(), 3.0f / float(std::max(w, h)));
        // A point at or behind the eye has no sphere to show; it counts as hidden.
        if (!(radius > 0.0f))
            continue;
        const ProbeItem item{label, viewport[0] + int(x) - 1, viewport[1] + int(y) - 1, radius, 0};
        items.push_back(item);
        region.Add(item.x, item.y);
        region.Add(item.x + 2, item.y + 2);
    }
    if (items.empty())
        return;

    // Rounds: one more than the last round of any earlier label within reach. Without room for the
    // cells every label gets a round of its own, the one-by-one probe.
    const int columns = region.Width() / kCell + 1, rows = region.Height() / kCell + 1;
    std::vector<int> cells;
    try
    {
        cells.assign(size_t(columns) * size_t(rows), 0);
    }
    catch (const std::bad_alloc&)
    {
        cells.clear();
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        ProbeItem& item = items[i];
        if (cells.empty())
        {
            item.round = int(i);
            continue;
        }
        const int cx = (item.x - region.x0) / kCell, cy = (item.y - region.y0) / kCell;
        const int cx0 = std::max(0, (item.x - kReach - region.x0) / kCell);
        const int cy0 = std::max(0, (item.y - kReach - region.y0) / kCell);
        const int cx1 = std::min(columns - 1, (item.x + kReach - region.x0) / kCell);
        const int cy1 = std::min(rows - 1, (item.y + kReach - region.y0) / kCell);
        int last = 0;
        for (int cy2 = cy0; cy2 <= cy1; ++cy2)
            for (int cx2 = cx0; cx2 <= cx1; ++cx2)
                last = std::max(last, cells[size_t(cy2) * size_t(columns) + size_t(cx2)]);
        item.round = last;   // rounds counted from 0; cells hold round + 1
        cells[size_t(cy) * size_t(columns) + size_t(cx)] = last + 1;
    }
    if (!cells.empty())
        std::stable_sort(items.begin(), items.end(),
                         [](const ProbeItem& a, const ProbeItem& b) { return a.round < b.round; });

    // The depth of the whole region before any sphere, kept up to date round by round.
    std::vector<float> depth, after;
    try
    {
        depth.assign(size_t(region.Width()) * size_t(region.Height()), 0.0f);
        after.resize(depth.size());
    }
    catch (const std::bad_alloc&)
    {
        return;   // every label stays hidden
    }
    PZDrawSeam* seam = PZGetDrawSeam();
    // Rows of floats are packed tightly at any alignment up to 4; 8 would pad odd widths.
    const int alignment = seam->GetInteger(GL_PACK_ALIGNMENT);
    if (alignment > 4)
        seam->PixelStorei(GL_PACK_ALIGNMENT, 4);
    seam->ReadPixels(region.x0, region.y0, region.Width(), region.Height(), GL_DEPTH_COMPONENT, GL_FLOAT,
                     depth.data());
    for (size_t first = 0; first < items.size();)
    {
        size_t end = first;
        PixelRect drawn;
        while (end < items.size() && items[end].round == items[first].round)
        {
            const ProbeItem& item = items[end++];
            const float* color = StyleOf(*item.label).GetColor(3);
            seam->Color4f(color[0], color[1], color[2], color[3]);
            DrawProbeSphere(*item.label, item.radius);
            drawn.Add(item.x, item.y);
            drawn.Add(item.x + 2, item.y + 2);
        }
        seam->ReadPixels(drawn.x0, drawn.y0, drawn.Width(), drawn.Height(), GL_DEPTH_COMPONENT, GL_FLOAT,
                         after.data());
        for (size_t i = first; i < end; ++i)
        {
            const ProbeItem& item = items[i];
            bool changed = false;
            for (int y = item.y; y < item.y + 3 && !changed; ++y)
                for (int x = item.x; x < item.x + 3 && !changed; ++x)
                    changed = At(after, drawn, x, y) != At(depth, region, x, y);
            item.label->SetVisible(changed);
        }
        for (int y = drawn.y0; y <= drawn.y1; ++y)
            std::copy_n(&At(after, drawn, drawn.x0, y), drawn.Width(), &At(depth, region, drawn.x0, y));
        first = end;
    }
    if (alignment > 4)
        seam->PixelStorei(GL_PACK_ALIGNMENT, alignment);
}
