// Labels on a real off-screen context: the visibility probe against the depth buffer, the
// viewport edges, boxes and lines, the override style, the state after drawing, and a picture.
#include "API/render/PZOLabel.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZOMaterial.h"
#include "API/drawing/PZOOpenGLLighting.h"

#include "tests/drawing/gl_drawing_support.h"
#include "tests/support/ReferenceImage.h"

#include <cmath>
#include <limits>

namespace {

using drawing_support::Strings;
using drawing_support::TextsDrawn;
using Seam = PZRecordingDrawSeam;

constexpr int kSize = 128;

class Labels : public drawing_support::OffscreenDrawing
{
protected:
    Labels() : OffscreenDrawing(kSize, kSize) {}

    void SetUp() override
    {
        OffscreenDrawing::SetUp();
        if (IsSkipped())
            return;
        // Six units across, the camera 5 units up the z axis looking down.
        const float rect[4] = {-3, -3, 3, 3};
        ASSERT_TRUE(m_draw->SetProjection(1, 20, false, rect, 1));
        glTranslatef(0, 0, -5);
        m_draw->UpdateModelViewMatrix();
        m_draw->SetSceneSize(6);
    }

    // An opaque grey square in the plane z = 0, facing the camera.
    void DrawSquare()
    {
        m_draw->EnableDepthTest(true);
        m_draw->EnableDepthWrite(true);
        m_draw->SetColor(90, 90, 90);
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, 0), glVertex3f(2, -2, 0), glVertex3f(2, 2, 0), glVertex3f(-2, 2, 0);
        glEnd();
    }

    PZLabelDrawer& Drawer() { return *m_draw->GetLabelDrawer(); }

    int Add(const char* text, const PZVector& at, bool alwaysShow = false)
    {
        PZLabel label(text);
        label.SetPosition(at);
        label.SetAlwaysShow(alwaysShow);
        int index = -1;
        EXPECT_TRUE(Drawer().AddLabel(label, &index));
        return index;
    }
};

TEST_F(Labels, PointsBehindTheModelAreHiddenUnlessAlwaysShown)
{
    DrawSquare();
    const int behind = Add("behind", PZVector(0.5f, 0.5f, -1));
    const int front = Add("front", PZVector(-0.5f, -0.5f, 1));
    const int onSurface = Add("on", PZVector(1, -1, 0));
    const int shown = Add("shown", PZVector(-1, 1, -1), true);
    EXPECT_TRUE(m_draw->DrawLabels());
    EXPECT_FALSE(Drawer().GetLabel(behind).IsVisible());
    EXPECT_TRUE(Drawer().GetLabel(front).IsVisible());
    EXPECT_TRUE(Drawer().GetLabel(onSurface).IsVisible());
    EXPECT_TRUE(Drawer().GetLabel(shown).IsVisible());
    // The window position: x and y in pixels from the corner, the depth between 0 and 1.
    const float* at = Drawer().GetLabel(shown).GetWindowPosition();
    EXPECT_NEAR(at[0], 2.0f / 6 * kSize, 0.01f);
    EXPECT_NEAR(at[1], 4.0f / 6 * kSize, 0.01f);
    EXPECT_GT(at[2], 0.0f);

    // Only labels that are not always shown draw a probe sphere; the depth of the region they
    // cover is read once before and once after the spheres.
    ScopedRecorder recorded;
    EXPECT_TRUE(m_draw->DrawLabels());
    EXPECT_EQ(recorded.recorder.Count(Seam::SPHERE), 3);
    EXPECT_EQ(recorded.recorder.Count(Seam::READ_PIXELS), 2);
}

// The real OpenGL seam, counting the reads of the frame buffer.
class CountingReads : public PZGLDrawSeam
{
public:
    CountingReads() : m_previous(PZSetDrawSeam(this)) {}
    ~CountingReads() override { PZSetDrawSeam(m_previous); }
    void ReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                    void* pixels) override
    {
        ++reads;
        PZGLDrawSeam::ReadPixels(x, y, width, height, format, type, pixels);
    }
    int reads = 0;

private:
    PZDrawSeam* m_previous;
};

// Many labels spread over the model cost two reads of the depth buffer whatever their number;
// labels within a few pixels of each other still see each other's spheres in the order they
// were queued (a second label on a point is hidden by the first one's sphere), at one more read
// for each further label of a cluster.
TEST_F(Labels, SpreadLabelsCostTwoReadsAndClustersKeepTheirOrder)
{
    DrawSquare();
    std::vector<int> front, behind;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
        {
            const float x = -1.9f + 0.8f * float(i), y = -1.9f + 0.8f * float(j);   // 17 pixels apart
            front.push_back(Add("front", PZVector(x, y, 0)));
            behind.push_back(Add("behind", PZVector(x + 0.4f, y + 0.4f, -0.5f)));
        }
    {
        CountingReads counting;
        EXPECT_TRUE(m_draw->DrawLabels());
        EXPECT_EQ(counting.reads, 2);
    }
    for (int i : front)
        EXPECT_TRUE(Drawer().GetLabel(i).IsVisible()) << i;
    for (int i : behind)
        EXPECT_FALSE(Drawer().GetLabel(i).IsVisible()) << i;

    // Three labels on one point beside the square, queued after the others.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSquare();
    std::vector<int> cluster;
    for (int k = 0; k < 3; ++k)
        cluster.push_back(Add("cluster", PZVector(2.5f, 2.5f, 0.5f)));
    {
        CountingReads counting;
        EXPECT_TRUE(m_draw->DrawLabels());
        EXPECT_EQ(counting.reads, 4);
    }
    EXPECT_TRUE(Drawer().GetLabel(cluster[0]).IsVisible());
    EXPECT_FALSE(Drawer().GetLabel(cluster[1]).IsVisible());
    EXPECT_FALSE(Drawer().GetLabel(cluster[2]).IsVisible());
    for (int i : front)
        EXPECT_TRUE(Drawer().GetLabel(i).IsVisible()) << i;
}

TEST_F(Labels, ViewportEdges)
{
    m_draw->ApplyDefaultState();
    const float rect[4] = {0, 0, float(kSize), float(kSize)};
    ASSERT_TRUE(m_draw->SetProjection(-1, 1, false, rect, 1));
    m_draw->UpdateModelViewMatrix();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        PZVector at;
        bool alwaysShow;
        bool visible;
    } cases[] = {
        {PZVector(kSize - 1, 10, 0), false, false},   // inside, but the probe needs x < width - 2
        {PZVector(kSize - 1, 10, 0), true, true},
        {PZVector(kSize, 10, 0), true, false},        // on the right edge: outside
        {PZVector(10, -0.5f, 0), true, false},
        {PZVector(std::nanf(""), 10, 0), true, false},
        {PZVector(inf, 10, 0), true, false},
        {PZVector(3e38f, 10, 0), true, false},
    };
    for (const auto& c : cases)
    {
        m_draw->RemoveAllLabels();
        const int index = Add("edge", c.at, c.alwaysShow);
        EXPECT_TRUE(m_draw->DrawLabels());
        EXPECT_EQ(Drawer().GetLabel(index).IsVisible(), c.visible) << c.at.x << " " << c.at.y;
    }
}

TEST_F(Labels, BoxesLinesFontsAndTheOverrideStyle)
{
    PZBitmapFont* font = m_draw->GetFont(0);
    const int lineHeight = font->GetTextSize("Ag").second;
    PZLabel three("first\nsecond\nthird line");
    EXPECT_EQ(Drawer().GetTextExtent(three), PZIntPair(font->GetTextWidth("third line"), lineHeight));
    EXPECT_EQ(PZLabelDrawer::GetBoxSize(PZIntPair(40, lineHeight), 3), PZIntPair(46, 3 * lineHeight + 6));
    // Font indices outside the ten fonts measure and draw with font 0.
    for (int index : {57, -1})
    {
        PZLabelStyle style;
        style.font = index;
        three.SetStyle(style);
        EXPECT_EQ(Drawer().GetTextExtent(three).first, font->GetTextWidth("third line")) << index;
    }

    Add("first\nsecond\nthird", PZVector(0, 0, 0), true);
    ScopedRecorder recorded;
    ASSERT_TRUE(m_draw->DrawLabels());
    const std::vector<drawing_support::DrawnText> texts = TextsDrawn(recorded.recorder, font);
    ASSERT_EQ(Strings(texts), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_GT(texts[0].y, texts[1].y);
    EXPECT_FLOAT_EQ(texts[0].y - texts[1].y, float(lineHeight));
    bool boxSeen = false;
    for (const auto& call : recorded.recorder.GetCalls())
        if (call.type == Seam::RECT)
        {
            boxSeen = true;
            EXPECT_FLOAT_EQ(float(call.d[3] - call.d[1]), float(3 * lineHeight + 6));
        }
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(recorded.recorder.Count(Seam::POINT_SIZE), 1) << "the marker";

    // The override style's text colour wins over the label's red.
    m_draw->RemoveAllLabels();
    PZLabel red("red");
    red.SetPosition(PZVector(0, 0, 0));
    red.SetAlwaysShow(true);
    red.SetColorRGBA(0, 255, 0, 0, 255);
    Drawer().AddLabel(red);
    PZLabelStyle blue;
    blue.SetColorRGBA(0, 0, 0, 255, 255);
    blue.drawMarker = false;
    Drawer().SetStyleOverride(blue);
    recorded.recorder.Clear();
    ASSERT_TRUE(m_draw->DrawLabels());
    const auto& calls = recorded.recorder.GetCalls();
    const Seam::Call* lastColor = nullptr;
    for (const auto& call : calls)
    {
        if (call.type == Seam::RASTER_POS)
            break;
        if (call.type == Seam::COLOR4F)
            lastColor = &call;
    }
    ASSERT_NE(lastColor, nullptr);
    EXPECT_EQ(lastColor->d[0], 0.0);
    EXPECT_EQ(lastColor->d[2], 1.0);
    EXPECT_EQ(recorded.recorder.Count(Seam::POINT_SIZE), 0);
}

TEST_F(Labels, StateAfterDrawingAndTheModelTransformation)
{
    PZMatrix4 shift;
    shift.SetIdentity();
    shift.m[13] = 1.0f;
    m_draw->SetModelTransformation(&shift);
    Add("moved", PZVector(0, 0, 0), true);
    m_draw->SetModelTransformation(nullptr);
    EXPECT_EQ(Drawer().GetLabel(0).GetPosition(), PZVector(0, 1, 0));

    // A context with eight clip planes: the last one is switched off for the labels as well.
    ScopedRecorder recorded;
    recorded.recorder.SetInteger(GL_MAX_CLIP_PLANES, 8);
    recorded.recorder.Enable(GL_CLIP_PLANE2);
    recorded.recorder.Enable((GL_CLIP_PLANE0 + 7));
    m_draw->ResetStateCache(true);
    m_draw->EnableLighting(false);
    m_draw->EnableDepthTest(false);
    ASSERT_TRUE(m_draw->DrawLabels());
    EXPECT_TRUE(m_draw->IsLightingEnabled());
    EXPECT_TRUE(m_draw->IsDepthTestEnabled());
    EXPECT_TRUE(recorded.recorder.IsEnabled(GL_CLIP_PLANE2));
    EXPECT_FALSE(recorded.recorder.IsEnabled(GL_CLIP_PLANE3));
    EXPECT_FALSE(recorded.recorder.IsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(recorded.recorder.IsEnabled((GL_CLIP_PLANE0 + 7)));
    for (unsigned int plane : {unsigned(GL_CLIP_PLANE2), unsigned(GL_CLIP_PLANE0 + 7)})
    {
        int planeOff = 0;
        for (const auto& call : recorded.recorder.GetCalls())
            planeOff += call.type == Seam::DISABLE && call.args[0] == int(plane);
        EXPECT_EQ(planeOff, 1) << plane - GL_CLIP_PLANE0;
    }
    EXPECT_EQ(m_draw->Get2DNestingLevel(), 0);
}

TEST_F(Labels, LabelOverALitBoxPicture)
{
    PZOpenGLLighting lighting;
    lighting.ApplyModel(m_draw.get());
    lighting.ApplyLights(m_draw.get(), false);
    glRotatef(25, 1, 0, 0);
    glRotatef(-35, 0, 1, 0);
    m_draw->UpdateModelViewMatrix();
    lighting.ApplyLights(m_draw.get(), true);
    m_draw->EnableLighting(true);
    m_draw->EnableNormalize(true);
    m_draw->EnableDepthTest(true);
    PZGetNamedMaterial(PZ_MATERIAL_WHITE_PLASTIC).Apply(m_draw.get());
    PZDrawBox(PZVector(0, 0, 0), 2.4f, 1.6f, 2.0f, true);

    PZLabel corner("Node 17\nu = 0.25");
    corner.SetPosition(PZVector(1.2f, 0.8f, 1.0f));   // the corner facing the camera
    m_draw->AddLabel(corner);
    PZLabel hidden("hidden");
    hidden.SetPosition(PZVector(-1.2f, -0.8f, -1.0f));   // the corner behind the box
    m_draw->AddLabel(hidden);
    ASSERT_TRUE(m_draw->DrawLabels());
    EXPECT_TRUE(Drawer().GetLabel(0).IsVisible());
    EXPECT_FALSE(Drawer().GetLabel(1).IsVisible());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(reference_image::MatchesReference("label_over_lit_box", kSize, kSize, "drawing"));
}

}  // namespace
