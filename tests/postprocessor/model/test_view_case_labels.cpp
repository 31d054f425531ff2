// The case's result-value labels: which items of each label kind are drawn, where, under the
// label budget, and when nothing is drawn at all.
#include "tests/postprocessor/model/view_case_fixture.h"

#include "API/core/PZOMatrix.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>

#include <algorithm>
#include <numeric>

namespace
{
// The corners of a unit cube as element type 9 numbers them.
const std::vector<PZVector> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
constexpr int kHexahedron = 9;
constexpr int kQuadrilateral = 4;

std::vector<int> Face(const PZPart& part, int element, int surface)
{
    PZIntArray nodes;
    EXPECT_TRUE(part.GetDataPart()->GetElements()->GetElementSurface(element, surface, nodes));
    return {nodes.GetData(), nodes.GetData() + nodes.GetCount()};
}

// n unit quads in a row along x, element i over polygon i (polygons listed backwards on request).
void QuadRow(PZPart* part, int n, bool backwards)
{
    std::vector<PZVector> points;
    std::vector<std::pair<int, std::vector<int>>> elements;
    std::vector<std::vector<int>> polygons;
    for (int i = 0; i <= n; ++i)
        points.emplace_back(float(i), 0.0f, 0.0f), points.emplace_back(float(i), 1.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        elements.push_back({kQuadrilateral, {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}});
        polygons.push_back(elements.back().second);
    }
    std::vector<int> owners(static_cast<size_t>(n));
    std::iota(owners.begin(), owners.end(), 0);
    if (backwards)
    {
        std::reverse(polygons.begin(), polygons.end());
        std::reverse(owners.begin(), owners.end());
    }
    ViewCaseTest::Build(part, points, elements, polygons, owners, std::vector<int>(size_t(n), 0));
}

PZVector Mean(const std::vector<PZVector>& points, const std::vector<int>& nodes)
{
    PZVector sum(0, 0, 0);
    for (int n : nodes)
        sum = sum + points[size_t(n)];
    return sum * (1.0f / float(nodes.size()));
}
}  // namespace

TEST_F(ViewCaseTest, NothingIsDrawnWithoutTextsOrWithoutResultValuesShown)
{
    NodeRow(part, 10);
    // A fresh model: result points, no positions, no texts.
    EXPECT_TRUE(Draw().empty());
    SetTexts(HY_LABEL_RESULT_POINTS, 10);
    EXPECT_TRUE(Draw().empty());   // no result-point positions

    SetTexts(HY_LABEL_NODES, 10);
    ASSERT_EQ(Draw().size(), 10u);
    valuesShown = false;
    EXPECT_TRUE(Draw().empty());
    valuesShown = true;
    HYViewCase::SetResultValuesQuery({});   // no display state
    EXPECT_TRUE(Draw().empty());
    HYViewCase::SetResultValuesQuery([](int) { return true; });

    // Empty label texts draw nothing in any kind; so do single empty texts.
    for (int kind : {HY_LABEL_NODES, HY_LABEL_ELEMENTS, HY_LABEL_ELEMENT_NODES, HY_LABEL_RESULT_POINTS})
    {
        SetTexts(kind, 10, true);
        model->GetLabelTexts().Free();
        EXPECT_TRUE(Draw().empty()) << kind;
    }
    SetTexts(HY_LABEL_NODES, 10);
    model->GetLabelTexts()[3] = "";
    EXPECT_EQ(Draw().size(), 9u);
}

TEST_F(ViewCaseTest, NodeLabelsShareTheBudgetAndThinEvenly)
{
    // Four equal parts: 233 x 58 / 232 gives each a budget of 58, so 58 visible nodes are all
    // labelled; with 59 nodes each (58.2 truncated) the stride is 59 / 58 + 1 = 2.
    for (int n : {58, 59})
    {
        viewCase->GetFrame(0)->SetNumParts(4);
        for (int i = 1; i < 4; ++i)
        {
            auto* other = new PZPart;
            viewCase->GetFrame(0)->SetPart(i, other);
            NodeRow(other, n, 100.0f);
        }
        NodeRow(part, n, -40.0f);
        SetTexts(HY_LABEL_NODES, n);
        const std::vector<int> items = Items(Draw());
        if (n == 58)
        {
            EXPECT_EQ(items.size(), 58u);
            continue;
        }
        ASSERT_EQ(items.size(), 29u);
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(items[k], int(2 * k + 1));   // the 2nd, 4th, ... marked node
    }
}

TEST_F(ViewCaseTest, FilteringOffDrawsEveryCandidateAndOnlyThose)
{
    viewCase->GetAttributes().m_maxNumLabelsToDraw = 100000000;
    NodeRow(part, 300, -150.5f);   // x from -150.5 to 148.5; the view holds -100..100
    SetTexts(HY_LABEL_NODES, 300);
    const std::vector<DrawnLabel> labels = Draw();
    EXPECT_EQ(labels.size(), 200u);
    for (const DrawnLabel& l : labels)
        EXPECT_LE(std::fabs(l.at.x), 100.0f);
    // Nodes no polygon references are not candidates.
    part->GetPartIFS()->GetIFS()->Allocate(0, 0, false, 0, false, false, false);
    part->GetPartIFS()->ComputeNodeTypes(part->GetDisplayNodes());
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ViewCaseTest, ElementLabelsSitOnEveryVisibleFaceOnce)
{
    Build(part, kCube, {{kHexahedron, {0, 1, 2, 3, 4, 5, 6, 7}}}, {}, {}, {});
    // Three faces shown, face 1 by two polygons (its label still once).
    auto* ifs = new PZPartIFS;
    AddAll(*ifs->GetIFS(), {Face(*part, 0, 0), Face(*part, 0, 1), Face(*part, 0, 1), Face(*part, 0, 3)}, {0, 0, 0, 0},
           {0, 1, 1, 3});
    part->SetPartIFS(ifs);
    SetTexts(HY_LABEL_ELEMENTS, 1);
    const std::vector<DrawnLabel> labels = Draw();
    ASSERT_EQ(labels.size(), 3u);
    const int faces[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(labels[size_t(k)].text, "0");
        ExpectNear(labels[size_t(k)].at, Mean(kCube, Face(*part, 0, faces[k])));
    }
    // A new display model (fewer faces) rebuilds the face table.
    auto* fewer = new PZPartIFS;
    AddAll(*fewer->GetIFS(), {Face(*part, 0, 5)}, {0}, {5});
    part->SetPartIFS(fewer);
    viewCase->OnDisplayModelGenerated();
    ASSERT_EQ(Draw().size(), 1u);
}

TEST_F(ViewCaseTest, ElementLabelsThinOverTheFaceOrder)
{
    // 30 quads in a row; budget 10 and no sort: every (30 / 10 + 1) = 4th face.
    // Polygons listed backwards: the order is the elements', not the polygons'.
    QuadRow(part, 30, true);
    SetTexts(HY_LABEL_ELEMENTS, 30);
    viewCase->GetAttributes().m_maxNumLabelsToDraw = 10;
    EXPECT_EQ(Items(Draw()), (std::vector<int>{3, 7, 11, 15, 19, 23, 27}));
}

TEST_F(ViewCaseTest, ElementNodeLabelsSitTowardsTheFaceCentreOrAtTheShrunkenCorner)
{
    const std::vector<PZVector> points = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
    // The element lists its nodes in another order than the polygon.
    Build(part, points, {{kQuadrilateral, {1, 2, 3, 0}}}, {{0, 1, 2, 3}}, {0}, {0});
    SetTexts(HY_LABEL_ELEMENT_NODES, 4);
    const PZVector centre(2, 1, 0);
    std::vector<DrawnLabel> labels = Draw();
    ASSERT_EQ(labels.size(), 4u);
    const char* items[4] = {"3", "0", "1", "2"};   // polygon corner k is element node (k + 3) % 4
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(labels[size_t(k)].text, items[k]);
        const PZVector& v = points[size_t(k)];
        ExpectNear(labels[size_t(k)].at, v + (centre - v) * 0.42265f);
    }

    viewCase->GetPartAttributes(0)->m_general.shrunkenElements = true;
    viewCase->GetPartAttributes(0)->m_general.shrinkFactor = 0.5f;
    labels = Draw();
    ASSERT_EQ(labels.size(), 4u);
    for (int k = 0; k < 4; ++k)
        ExpectNear(labels[size_t(k)].at, points[size_t(k)] + (centre - points[size_t(k)]) * 0.5f);
}

TEST_F(ViewCaseTest, ElementNodeLabelsThinByPolygonsWithAllTheirCorners)
{
    // 30 quads (120 corners), budget 10: the step counts corners (120 / 10 + 1 = 13) and walks
    // polygons, so the 13th and 26th polygon get all four corners.
    QuadRow(part, 30, false);
    SetTexts(HY_LABEL_ELEMENT_NODES, 120);
    viewCase->GetAttributes().m_maxNumLabelsToDraw = 10;
    EXPECT_EQ(Items(Draw()), (std::vector<int>{48, 49, 50, 51, 100, 101, 102, 103}));
}

class ResultPointLabels : public ViewCaseTest
{
protected:
    // A unit cube element and n result points at the given local coordinates.
    void Points(const std::vector<PZVector>& locals)
    {
        Build(part, kCube, {{kHexahedron, {0, 1, 2, 3, 4, 5, 6, 7}}}, {Face(0)}, {0}, {0});
        SetTexts(HY_LABEL_RESULT_POINTS, int(locals.size()), true);
        for (const PZVector& local : locals)
        {
            model->GetResultPointPositions()->AddGrow(local);
            model->GetResultPointElements()->AddGrow(0);
        }
    }
    static std::vector<int> Face(int) { return {0, 1, 2, 3}; }
    PZPartResultPointAttributes& Filter() { return viewCase->GetPartAttributes(0)->m_resultPoints; }
};

TEST_F(ResultPointLabels, BoundaryPointsArePulledInwards)
{
    Points({{0, 0, 0}, {1, 0, 0}, {0.99f, -0.995f, 0.5f}});
    const std::vector<DrawnLabel> labels = Draw();
    ASSERT_EQ(labels.size(), 3u);
    // Natural -1..1 maps to 0..1; only magnitudes above 0.99 are pulled (times 0.75).
    ExpectNear(labels[0].at, PZVector(0.5f, 0.5f, 0.5f));
    ExpectNear(labels[1].at, PZVector(0.875f, 0.5f, 0.5f));
    ExpectNear(labels[2].at, PZVector(0.995f, 0.5f - 0.375f * 0.995f, 0.75f));

    // Shrinking scales the coordinates first: 1 x (1 - 0.5) is no longer on the boundary.
    viewCase->GetPartAttributes(0)->m_general.shrunkenElements = true;
    viewCase->GetPartAttributes(0)->m_general.shrinkFactor = 0.5f;
    ExpectNear(Draw()[1].at, PZVector(0.75f, 0.5f, 0.5f));
}

TEST_F(ResultPointLabels, RangesAndSelectionFilterThePoints)
{
    Points({{0.5f, 0, 0}, {0.5f * (1 + 5e-6f), 0, 0}, {0.5f * (1 + 1e-4f), 0, 0}, {-0.5f, 0, 0}, {0, 0, 0}});
    Filter().enable = 1;
    const float ranges[3][2] = {{-0.25f, 0.5f}, {-1, 1}, {-1, 1}};
    std::copy(&ranges[0][0], &ranges[0][0] + 6, &Filter().ranges[0][0]);
    // A bound is met within a relative 1e-5.
    EXPECT_EQ(Items(Draw()), (std::vector<int>{0, 1, 4}));

    PZIntArray selected;
    selected.AddGrow(4);
    selected.AddGrow(3);
    ASSERT_TRUE(Filter().SetResultPoints(&selected));
    EXPECT_EQ(Items(Draw()), (std::vector<int>{4}));
    Filter().enable = 0;
    EXPECT_EQ(Items(Draw()), (std::vector<int>{3, 4}));
}

TEST_F(ResultPointLabels, ThinningWalksEveryResultPoint)
{
    // Ten points, the last four behind the eye's view (x beyond the view's half width).
    std::vector<PZVector> locals(10, PZVector(0, 0, 0));
    Points(locals);
    SetView(0.0f, 0.0f, 100.0f);
    auto* owners = model->GetResultPointElements();
    // Points 6..9 in a second, far element.
    std::vector<PZVector> points = kCube;
    for (const PZVector& c : kCube)
        points.push_back(c + PZVector(1000, 0, 0));
    Build(part, points, {{kHexahedron, {0, 1, 2, 3, 4, 5, 6, 7}}, {kHexahedron, {8, 9, 10, 11, 12, 13, 14, 15}}},
          {{0, 1, 2, 3}}, {0}, {0});
    for (int p = 6; p < 10; ++p)
        (*owners)[p] = 1;
    // Six candidates over a budget of 2: every third point, over all ten (the sixth and ninth
    // lie beyond the candidate count and are still drawn when they pass the filter).
    viewCase->GetAttributes().m_maxNumLabelsToDraw = 2;
    EXPECT_EQ(Items(Draw()), (std::vector<int>{0, 3, 6, 9}));
    // Up to the budget every candidate, in view only.
    viewCase->GetAttributes().m_maxNumLabelsToDraw = 6;
    EXPECT_EQ(Items(Draw()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

class MirroredPart : public ViewCaseTest
{
protected:
    // Part 0 mirrored in x, part 1 plain, each three nodes at x = 1, 2, 3.
    MirroredPart()
    {
        NodeRow(part, 3, 1.0f);
        auto* plain = new PZPart;
        viewCase->GetFrame(0)->SetNumParts(2);
        viewCase->GetFrame(0)->SetPart(1, plain);
        viewCase->SetNumPartAttributes(2);
        plain->SetAttributeIndex(1);
        KeyPart(plain, kModelID);
        NodeRow(plain, 3, 1.0f);
        const float mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_TRUE(part->SetTransformationMatrix(mirror));
        SetTexts(HY_LABEL_NODES, 3);
    }
};

TEST_F(MirroredPart, TheWindingTurnsForItsOwnLabelsOnly)
{
    context.SetFrontFaceClockwise(false);
    recorder.recorder.Clear();
    const std::vector<DrawnLabel> labels = Draw();
    ASSERT_EQ(labels.size(), 6u);
    // The mirrored part's labels are placed through its matrix, the plain part's are not.
    EXPECT_FLOAT_EQ(labels[0].at.x, -1.0f);
    EXPECT_FLOAT_EQ(labels[3].at.x, 1.0f);
    const std::vector<ScopedRecorder::Call> windings = recorder.Of(PZRecordingDrawSeam::FRONT_FACE);
    ASSERT_EQ(windings.size(), 2u);
    EXPECT_EQ(windings[0].args[0], GL_CW);
    EXPECT_EQ(windings[1].args[0], GL_CCW);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));
    EXPECT_FALSE(context.IsFrontFaceClockwise());
    EXPECT_EQ(context.GetModelTransformation(), nullptr);
}

TEST_F(MirroredPart, OnAPBufferOpenGLsWindingIsTurnedAndRestored)
{
    auto* pbuffer = new PZRenderContextWin;
    if (!pbuffer->CreatePBuffer(nullptr, nullptr, 64, 64))
    {
        delete pbuffer;
        GTEST_SKIP() << "no off-screen OpenGL context";
    }
    PZDrawSeam* recording = PZSetDrawSeam(nullptr);
    ASSERT_TRUE(pbuffer->MakeCurrent());
    context.SetRenderContext(pbuffer);
    context.ApplyDefaultState();
    LookDownOnXY(context, *pbuffer, 0.0f, 0.0f, 100.0f);
    // The display state's answer is asked once per frame and once per part, the latter inside
    // the part's transformation: what OpenGL's winding is there.
    std::vector<int> windings;
    HYViewCase::SetResultValuesQuery([&](int) {
        GLint mode = 0;
        glGetIntegerv(GL_FRONT_FACE, &mode);
        windings.push_back(mode);
        return true;
    });
    EXPECT_EQ(Draw().size(), 6u);
    EXPECT_EQ(windings, (std::vector<int>{GL_CCW, GL_CW, GL_CCW}));
    GLint mode = 0;
    glGetIntegerv(GL_FRONT_FACE, &mode);
    EXPECT_EQ(mode, GL_CCW);
    PZSetDrawSeam(recording);
    delete context.SetRenderContext(&gl);
}
