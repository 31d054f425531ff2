// The picture of a viewport layout: tile sizes, the joins of the layouts with their gap, the
// error texts, grey tiles for views without a render context and the untouched output when
// nothing renders.
#include "tests/viewer/view_widget_support.h"

#include "viewer/app/LVImageExporter.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQViewports.h"

#include "API/image/PZOImage.h"

#include <climits>

namespace
{

const PZColorByte kColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// A view that clears to its own colour.
class ColourView : public PZView
{
public:
    ColourView(int id, PZColorByte colour) : PZView(id), m_colour(colour) {}
    bool DrawScene(PZDrawContext*, bool, int*) override
    {
        glClearColor(m_colour.red / 255.0f, m_colour.green / 255.0f, m_colour.blue / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }

private:
    PZColorByte m_colour;
};

bool SameColour(const PZColorByte& a, const PZColorByte& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class ImageExporter : public ViewWidgetTest
{
protected:
    void SetUp() override
    {
        ViewWidgetTest::SetUp();
        while (Manager()->GetNumViews() > 0)
            Manager()->DeleteView(Manager()->GetView(0));
        for (int i = 0; i < 4; ++i)
            ASSERT_GE(Manager()->AddView(new ColourView(20 + i, kColours[i])), 0);
        viewports = std::make_unique<PZQViewports>();
        viewports->resize(400, 300);
    }
    void TearDown() override
    {
        viewports.reset();
        ViewWidgetTest::TearDown();
    }
    // Layout code with the views' viewports set to the sizes given by widget index.
    void Layout(int code, std::vector<PZIntPair> sizes)
    {
        viewports->SetLayout(code, Manager(), false);
        QCoreApplication::processEvents();
        for (size_t i = 0; i < sizes.size(); ++i)
            viewports->GetViewWidget(int(i))->GetView()->SetViewport(0, 0, sizes[i].first, sizes[i].second);
    }
    // The colour at (x, y), y downwards from the top.
    static PZColorByte At(const PZRGBImage& image, int x, int y)
    {
        return image.GetPixel(x, image.GetSize().second - 1 - y);
    }

    std::unique_ptr<PZQViewports> viewports;
};

} // namespace

TEST_F(ImageExporter, TileSizesShareTheTargetExactly)
{
    Layout(3, {{400, 600}, {400, 600}});
    LVImageExporter exporter(viewports.get());
    PZView* views[4];
    exporter.positionViews(views);
    PZIntPair tiles[4];
    ASSERT_TRUE(exporter.computeTileSizes(PZIntPair(801, 600), views, tiles));
    EXPECT_EQ(tiles[0], PZIntPair(400, 600));
    EXPECT_EQ(tiles[1], PZIntPair(401, 600));

    PZView* none[4] = {};
    EXPECT_FALSE(exporter.computeTileSizes(PZIntPair(801, 600), none, tiles));
}

TEST_F(ImageExporter, ErrorsAreNamedAndTheOutputStaysUntouched)
{
    Layout(1, {{100, 80}});
    LVImageExporter exporter(viewports.get());
    PZQRGBImage image;
    const PZIntPair undefinedWidth(INT_MAX, 10), zero(0, 0), good(50, 40);
    struct Case
    {
        PZRGBImage* image;
        const PZIntPair* size;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, &good, "Invalid image: None provided!"},
        {&image, nullptr, "Invalid image size: None provided!"},
        {&image, &undefinedWidth, "Invalid image size: Undefined!"},
        {&image, &zero, "Invalid image size: Is zero!"},
    };
    for (const Case& c : cases)
    {
        PZString error;
        EXPECT_EQ(exporter.render(c.image, c.size, 0, nullptr, nullptr, &error), -1);
        EXPECT_STREQ(~error, c.text);
    }

    // A view without a render context renders nothing: 0, and the output is as it was.
    ASSERT_TRUE(image.Alloc(3, 2, false));
    image.Fill(PZColorByte(1, 2, 3));
    viewports->GetViewWidget(0)->GetView()->SetRenderContext(nullptr);
    PZString error;
    EXPECT_EQ(exporter.render(&image, &good, 0, nullptr, nullptr, &error), 0);
    EXPECT_EQ(image.GetSize(), PZIntPair(3, 2));
    EXPECT_TRUE(SameColour(image.GetPixel(0, 0), PZColorByte(1, 2, 3)));
}

TEST_F(ImageExporter, ViewsWithoutContextGetGreyTiles)
{
    Layout(3, {{100, 100}, {100, 100}});
    viewports->GetViewWidget(1)->GetView()->SetRenderContext(nullptr);
    LVImageExporter exporter(viewports.get());
    PZQRGBImage image;
    const PZIntPair size(200, 100);
    PZString error;
    ASSERT_EQ(exporter.render(&image, &size, 0, nullptr, nullptr, &error), 1) << ~error;
    EXPECT_EQ(image.GetSize(), size);
    EXPECT_TRUE(SameColour(At(image, 50, 50), kColours[0]));
    EXPECT_TRUE(SameColour(At(image, 150, 50), PZColorByte(128, 128, 128)));
}

// The gaps are inside the asked size: the picture written is the size asked for, in every
// layout of two to four views.
TEST_F(ImageExporter, ViewsWithAGapKeepTheAskedSize)
{
    const struct
    {
        int layout;
        std::vector<PZIntPair> viewports;
    } layouts[] = {
        {2, {{200, 50}, {200, 50}}},
        {3, {{100, 100}, {100, 100}}},
        {4, {{200, 50}, {100, 50}, {100, 50}}},
        {5, {{100, 50}, {100, 50}, {200, 50}}},
        {6, {{100, 100}, {100, 50}, {100, 50}}},
        {7, {{100, 50}, {100, 50}, {100, 100}}},
        {9, {{100, 100}, {100, 300}, {100, 300}, {100, 100}}},
    };
    for (const auto& l : layouts)
    {
        Layout(l.layout, l.viewports);
        LVImageExporter exporter(viewports.get());
        PZQRGBImage image;
        const PZIntPair size(1923 - 3, 1083 - 3);
        PZString error;
        ASSERT_GT(exporter.render(&image, &size, 3, nullptr, nullptr, &error), 1) << l.layout << ": " << ~error;
        EXPECT_EQ(image.GetSize(), size) << "layout " << l.layout;
    }
}

TEST_F(ImageExporter, FourViewsWithAGap)
{
    Layout(8, {{100, 100}, {100, 100}, {100, 100}, {100, 100}});
    LVImageExporter exporter(viewports.get());
    PZQRGBImage image;
    const PZIntPair size(204, 104);
    PZString error;
    ASSERT_EQ(exporter.render(&image, &size, 4, nullptr, nullptr, &error), 4) << ~error;
    EXPECT_EQ(image.GetSize(), PZIntPair(204, 104));
    EXPECT_TRUE(SameColour(At(image, 10, 10), kColours[0]));
    EXPECT_TRUE(SameColour(At(image, 190, 10), kColours[1]));
    EXPECT_TRUE(SameColour(At(image, 10, 90), kColours[2]));
    EXPECT_TRUE(SameColour(At(image, 190, 90), kColours[3]));
    EXPECT_TRUE(SameColour(At(image, 101, 10), PZColorByte(0, 0, 0))) << "the gap between columns";
    EXPECT_TRUE(SameColour(At(image, 10, 51), PZColorByte(0, 0, 0))) << "the gap between rows";
}

TEST_F(ImageExporter, LayoutNineJoinsColumnsThatSplitDifferently)
{
    // Left column: view 0 (100 high) over view 2 (300); right: view 1 (300) over view 3 (100).
    Layout(9, {{100, 100}, {100, 300}, {100, 300}, {100, 100}});
    LVImageExporter exporter(viewports.get());
    PZQRGBImage image;
    const PZIntPair size(200, 400);
    PZString error;
    ASSERT_EQ(exporter.render(&image, &size, 0, nullptr, nullptr, &error), 4) << ~error;
    EXPECT_EQ(image.GetSize(), size);
    struct Probe
    {
        int x, y, colour;
    };
    for (const Probe& p : {Probe{50, 50, 0}, Probe{50, 150, 2}, Probe{50, 390, 2}, Probe{150, 50, 1},
                           Probe{150, 290, 1}, Probe{150, 350, 3}})
        EXPECT_TRUE(SameColour(At(image, p.x, p.y), kColours[p.colour])) << p.x << "," << p.y;
}

TEST_F(ImageExporter, RenderViewRestoresTheViewsColours)
{
    Layout(1, {{60, 40}});
    PZView* view = viewports->GetViewWidget(0)->GetView();
    view->SetShowBorder(true);
    view->GetViewSettings().GetDrawSettings().SetTextColor(1, 2, 3);
    LVImageExporter exporter(viewports.get());
    PZQRGBImage image;
    const PZIntPair size(30, 20);
    const PZRGBBytes white{255, 255, 255}, black{0, 0, 0};
    PZString error;
    ASSERT_TRUE(exporter.renderView(&image, view, &size, &black, &white, &error)) << ~error;
    EXPECT_EQ(image.GetSize(), size);
    EXPECT_TRUE(view->IsShowBorder());
    EXPECT_EQ(view->GetViewSettings().GetDrawSettings().GetTextColor(), (PZRGBBytes{1, 2, 3}));
    EXPECT_FALSE(exporter.renderView(&image, nullptr, &size, nullptr, nullptr, &error));
}
