// A display part in a frame set seen from above through an orthographic view, for the overlay
// painters (labels, numeric values, element results, vectors, highlights): grids of quads with
// their elements, and the labels the draw context queued.
#pragma once

#include "tests/display/part_lines_fixture.h"

#include "API/display/PZOFrameSetAttributes.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/always_current_context.h"

#include <string>
#include <utility>

struct QueuedLabel
{
    std::string text;
    PZVector at;
    int rgb[3];
};

// The eye at (cx, cy, 50) looking down -z; the view holds x and y within half of the centre.
inline void LookDownOnXY(PZDrawContext& context, PZRenderContext& gl, float cx, float cy, float half)
{
    // The frustum test treats the rectangle as lying on the near plane (1 from the eye).
    const float near = half / 50.0f;
    const float rect[4] = {-near, -near, near, near};
    context.SetRenderContext(&gl);
    ASSERT_TRUE(context.SetViewport(0, 0, 100, 100, 1));
    ASSERT_TRUE(context.SetProjection(1.0f, 100.0f, true, rect, 1));
    const double lookAt[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -cx, -cy, -50, 1};
    context.SetModelViewMatrix(lookAt);
}

class PartOverlayTest : public PartLinesTest
{
protected:
    ~PartOverlayTest() override { context.SetRenderContext(nullptr); }
    // The eye at (cx, cy, 50) looking down -z; the view holds x and y within half of the centre.
    void SetView(float cx, float cy, float half) { LookDownOnXY(context, gl, cx, cy, half); }
    // nx x ny unit quads (element and polygon c = i + nx j, face 0), nodes (i, j, 0).
    void QuadGrid(int nx, int ny)
    {
        std::vector<PZVector> points;
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                points.emplace_back(float(i), float(j), 0.0f);
        SetNodes(points);
        std::vector<std::pair<int, std::vector<int>>> list;
        std::vector<std::vector<int>> polygons;
        std::vector<int> faces;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const int a = i + (nx + 1) * j;
                list.push_back({4, {a, a + 1, a + nx + 2, a + nx + 1}});
                polygons.push_back(list.back().second);
                faces.push_back(0);
            }
        SetElements(list, true);
        std::vector<int> elements(polygons.size());
        for (size_t c = 0; c < elements.size(); ++c)
            elements[c] = int(c);
        auto* ifs = new PZPartIFS;
        AddAll(*ifs->GetIFS(), polygons, elements, faces);
        part->SetPartIFS(ifs);
        ASSERT_TRUE(part->GetDisplayNodes()->SetConstantNormals(PZVector(0, 0, 1), int(polygons.size())));
        ASSERT_TRUE(ifs->UpdateTypes(part->GetDisplayNodes(), 1.0f, nullptr, 0));
    }
    std::vector<QueuedLabel> Labels() const
    {
        std::vector<QueuedLabel> out;
        const PZLabelDrawer* drawer = context.GetLabelDrawer();
        for (int i = 0; i < drawer->GetNumLabels(); ++i)
        {
            const PZLabel& label = drawer->GetLabel(i);
            QueuedLabel q{~label.GetText(), label.GetPosition(), {0, 0, 0}};
            const float* c = label.GetColor(0);
            for (int k = 0; k < 3; ++k)
                q.rgb[k] = int(c[k] * 255.0f + 0.5f);
            out.push_back(q);
        }
        return out;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const QueuedLabel& l : Labels())
            out.push_back(l.text);
        return out;
    }
    PZFrameSetAttributes& SetAttributes() { return frameSet->GetAttributes(); }

    AlwaysCurrentContext gl;
};
