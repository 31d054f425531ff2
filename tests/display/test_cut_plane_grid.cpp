// The regular grid of a cut plane: its layout and values computed without OpenGL, and its
// painters on the recording drawing seam.
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZOLabel.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
using Calls = PZRecordingDrawSeam;

struct Poly
{
    std::vector<PZVector> corners;
    float value;
};

// A part of separate polygons (no shared nodes), each node carrying its polygon's value as
// scalar and (value, 0, 0) as vector.
PZPart* MakePart(const std::vector<Poly>& polygons, bool withVectors = true)
{
    auto* part = new PZPart;
    auto* nodes = new PZNodes;
    auto* scalars = new PZDataPartScalarResult;
    scalars->SetMapping(MAP_NODE);
    auto* vectors = new PZDataPartVectorResult;
    vectors->SetMapping(MAP_NODE);
    auto* partIFS = new PZPartIFS;
    int connects = 0;
    for (const Poly& p : polygons)
        connects += int(p.corners.size());
    EXPECT_TRUE(partIFS->GetIFS()->Allocate(int(polygons.size()), connects, false, 0, false, false, false));
    for (const Poly& p : polygons)
    {
        std::vector<int> ids;
        for (const PZVector& c : p.corners)
        {
            ids.push_back(nodes->AddNode(c));
            EXPECT_TRUE(scalars->AddResult(p.value));
            EXPECT_TRUE(vectors->AddVector(PZVector(p.value, 0, 0)));
        }
        EXPECT_TRUE(partIFS->GetIFS()->AddPolygon(ids.data(), int(ids.size()), -1));
    }
    EXPECT_TRUE(partIFS->GetIFS()->ComputeUniformNodeCount());
    auto* displayNodes = new PZDisplayNodes;
    displayNodes->SetNodes(nodes);
    part->SetDisplayNodes(displayNodes);
    part->SetPartIFS(partIFS);
    auto* scalar = new PZPartScalarResult;
    scalar->SetDataResult(scalars);
    part->SetScalarResult(scalar);
    if (withVectors)
    {
        auto* vector = new PZPartVectorResult;
        vector->SetDataResult(vectors);
        EXPECT_TRUE(part->AddVectorResult(vector));
    }
    else
        vectors->Release();
    return part;
}

Poly Square(float z, float value, float lo = 0, float hi = 10)
{
    return {{PZVector(lo, lo, z), PZVector(hi, lo, z), PZVector(hi, hi, z), PZVector(lo, hi, z)}, value};
}

struct GridCase
{
    const char* what;
    PZVector position, normal;
    PZCutPlaneGridLayout layout;
    PZBoundingBox box;
    int numI, numJ;            // 0: no grid
    PZVector first;            // point (0, 0)
    float cellI;               // distance from point (0, 0) to point (1, 0)
};

const PZBoundingBox kCube(0, 0, 0, 10, 10, 10);

int CountValid(const PZCutPlaneGrid& grid)
{
    int n = 0;
    for (int i = 0; i < grid.GetNumPoints(); ++i)
        n += grid.IsPointValid(i) ? 1 : 0;
    return n;
}

bool AllFiniteOrUndefined(const PZCutPlaneGrid& grid)
{
    for (int i = 0; i < grid.GetNumPoints(); ++i)
    {
        const PZVector& p = grid.GetPoints()[i];
        for (float c : {p.x, p.y, p.z})
            if (!std::isfinite(c))
                return false;
        if (grid.GetScalars() && !std::isfinite((*grid.GetScalars())[i]))
            return false;
    }
    return true;
}

} // namespace

TEST(CutPlaneGrid, LayoutOfThePlaneOverTheBox)
{
    const GridCase cases[] = {
        {"z = 5, relative 0.1", {0, 0, 5}, {0, 0, 1}, {}, kCube, 11, 11, {0.5f, 0.5f, 5}, 1.0f},
        {"absolute 3", {0, 0, 5}, {0, 0, 1}, {3.0f, false}, kCube, 4, 4, {10 / 6.0f, 10 / 6.0f, 5}, 10 / 3.0f},
        {"normal +x: plane (-z, y)", {5, 0, 0}, {1, 0, 0}, {}, kCube, 11, 11, {5, 0.5f, 9.5f}, 1.0f},
        {"normal -x: plane (z, y)", {5, 0, 0}, {-1, 0, 0}, {}, kCube, 11, 11, {5, 0.5f, 0.5f}, 1.0f},
        {"face on the negative side", {0, 0, 0}, {0, 0, 1}, {}, kCube, 0, 0, {}, 0},
        {"face on the positive side", {0, 0, 10}, {0, 0, 1}, {}, kCube, 11, 11, {0.5f, 0.5f, 10}, 1.0f},
        {"plane beside the box", {0, 0, 20}, {0, 0, 1}, {}, kCube, 0, 0, {}, 0},
        {"no rotation, flat box", {0, 0, 1}, {0, 0, 1}, {}, PZBoundingBox(0, 0, 0, 10, 4, 2), 11, 5, {0.5f, 0.5f, 1}, 1.0f},
        {"rotation pi/2 swaps I and J", {0, 0, 1}, {0, 0, 1}, {0.1f, true, 0.5f, 0.5f, kPi / 2},
         PZBoundingBox(0, 0, 0, 10, 4, 2), 5, 11, {0.5f, 3.5f, 1}, 1.0f},
        {"zero spacing", {0, 0, 5}, {0, 0, 1}, {0.0f, true}, kCube, 0, 0, {}, 0},
        {"negative spacing", {0, 0, 5}, {0, 0, 1}, {-1.0f, false}, kCube, 0, 0, {}, 0},
        {"NaN rotation", {0, 0, 5}, {0, 0, 1}, {0.1f, true, 0.5f, 0.5f, NAN}, kCube, 0, 0, {}, 0},
        {"zero normal", {0, 0, 5}, {0, 0, 0}, {}, kCube, 0, 0, {}, 0},
    };
    for (const GridCase& c : cases)
    {
        PZCutPlaneGrid* grid = PZComputeCutPlaneGrid(c.position, c.normal, c.layout, c.box, nullptr, 0);
        if (c.numI == 0)
        {
            EXPECT_EQ(grid, nullptr) << c.what;
            delete grid;
            continue;
        }
        ASSERT_NE(grid, nullptr) << c.what;
        EXPECT_EQ(grid->GetNumI(), c.numI) << c.what;
        EXPECT_EQ(grid->GetNumJ(), c.numJ) << c.what;
        const PZVector& p0 = grid->GetPoints()[0];
        EXPECT_NEAR(p0.x, c.first.x, 1e-4) << c.what;
        EXPECT_NEAR(p0.y, c.first.y, 1e-4) << c.what;
        EXPECT_NEAR(p0.z, c.first.z, 1e-4) << c.what;
        EXPECT_NEAR((grid->GetPoints()[1] - p0).GetLength(), c.cellI, 1e-4) << c.what;
        EXPECT_EQ(CountValid(*grid), 0) << c.what << ": no parts, no values";
        delete grid;
    }
}

TEST(CutPlaneGrid, PointsOnThePolygonsTakeValuesTheRestStayInvalid)
{
    PZPart* part = MakePart({Square(5, 3.0f)});
    PZCutPlaneGrid* grid = PZComputeCutPlaneGrid({0, 0, 5}, {0, 0, 1}, {}, kCube, &part, 1);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetScalars(), nullptr);
    ASSERT_NE(grid->GetVectors(), nullptr);
    // 0.5 .. 9.5 lie on the square; the last row and column (10.5) lie beyond the box.
    EXPECT_EQ(CountValid(*grid), 100);
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 11; ++i)
        {
            const int g = j * 11 + i;
            EXPECT_EQ(grid->IsPointValid(g), i < 10 && j < 10) << i << "," << j;
            if (grid->IsPointValid(g))
            {
                EXPECT_FLOAT_EQ((*grid->GetScalars())[g], 3.0f);
                EXPECT_FLOAT_EQ((*grid->GetVectors())[g].x, 3.0f);
            }
            else
                EXPECT_GT((*grid->GetScalars())[g], 2.99e38f);
        }
    delete grid;
    delete part;
}

TEST(CutPlaneGrid, FirstPolygonAndFirstPartWinSharedPoints)
{
    // Two triangles meeting on the diagonal, whose points lie on the shared edge; a second part
    // over the same square comes too late for every point.
    const Poly lower{{PZVector(0, 0, 5), PZVector(10, 0, 5), PZVector(10, 10, 5)}, 1.0f};
    const Poly upper{{PZVector(0, 0, 5), PZVector(10, 10, 5), PZVector(0, 10, 5)}, 2.0f};
    PZPart* parts[2] = {MakePart({lower, upper}), MakePart({Square(5, 7.0f)})};
    PZCutPlaneGrid* grid = PZComputeCutPlaneGrid({0, 0, 5}, {0, 0, 1}, {}, kCube, parts, 2);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(CountValid(*grid), 100);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
        {
            const float v = (*grid->GetScalars())[j * 11 + i];
            if (i == j)
                EXPECT_TRUE(v == 1.0f || v == 2.0f) << i << ": " << v;
            else
                EXPECT_EQ(v, i > j ? 1.0f : 2.0f) << i << "," << j;
        }
    delete grid;
    delete parts[0];
    delete parts[1];
}

TEST(CutPlaneGrid, PartTransformationUsedOnlyWhileSwitchedOn)
{
    // The part lies at x 0..5 in its own space and is moved by +5 in x; its node values vary
    // with x, so the value shows where in the part a point was interpolated.
    for (bool on : {true, false})
    {
        PZFrameSet* frameSet = new PZFrameSet;
        frameSet->AddRef();
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        frameSet->GetFrame(0)->SetNumParts(1);
        frameSet->SetNumPartAttributes(1);
        PZPart* part = MakePart({{{PZVector(0, 0, 5), PZVector(5, 0, 5), PZVector(5, 10, 5), PZVector(0, 10, 5)}, 0}});
        frameSet->GetFrame(0)->SetPart(0, part);
        part->SetAttributeIndex(0);
        frameSet->GetPartAttributes(0)->m_general.transformations = on;
        PZMatrix4 shift;
        shift.SetIdentity();
        shift.Translate(5, 0, 0);
        ASSERT_TRUE(part->SetTransformationMatrix(shift.m));
        PZDataPartScalarResult* values = part->GetScalarResult()->GetDataResult();
        for (int k = 0; k < 4; ++k)
            values->SetResult(k, k == 1 || k == 2 ? 5.0f : 0.0f);

        PZCutPlaneGrid* grid = PZComputeCutPlaneGrid({0, 0, 5}, {0, 0, 1}, {}, kCube, &part, 1);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(CountValid(*grid), 50) << on;
        const int firstCovered = on ? 5 : 0;   // point x = 5.5 or 0.5, both 0.5 inside the part
        EXPECT_TRUE(grid->IsPointValid(firstCovered)) << on;
        EXPECT_FALSE(grid->IsPointValid(on ? 4 : 5)) << on;
        EXPECT_LT((*grid->GetScalars())[firstCovered], 2.5f) << on;
        delete grid;
        frameSet->Release();
    }
}

TEST(CutPlaneGrid, HugeOffsetsFromAFileGiveNoValidPoint)
{
    PZPart* part = MakePart({Square(5, 1.0f)});
    for (float offset : {3e38f, -3e38f, 1e20f})
    {
        PZCutPlaneGrid* grid =
            PZComputeCutPlaneGrid({0, 0, 5}, {0, 0, 1}, {0.1f, true, offset, offset, 1e30f}, kCube, &part, 1);
        ASSERT_NE(grid, nullptr) << offset;
        EXPECT_EQ(CountValid(*grid), 0) << offset;
        delete grid;
    }
    delete part;
}

TEST(CutPlaneGrid, FlatModelGivesNoNaNAndItsOneRowStaysInvalid)
{
    // A model flat in z cut across by x = 5: the plane meets the box along a line.
    const PZBoundingBox flat(0, 0, 0, 10, 10, 0);
    PZPart* part = MakePart({Square(0, 1.0f)});
    PZCutPlaneGrid* grid = PZComputeCutPlaneGrid({5, 0, 0}, {1, 0, 0}, {}, flat, &part, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetNumI(), 1);
    EXPECT_EQ(grid->GetNumJ(), 11);
    EXPECT_TRUE(AllFiniteOrUndefined(*grid));
    EXPECT_EQ(CountValid(*grid), 0);
    for (int i = 0; i < grid->GetNumPoints(); ++i)
        EXPECT_TRUE(grid->GetPoints()[i].IsUndefined());
    delete grid;
    delete part;
}

using CutPlaneGridErrors = QuietErrorsTest;

TEST_F(CutPlaneGridErrors, HugeGridRefusedWithTheCutPlanesName)
{
    PZDisplayCutPlane display(nullptr);
    PZCutPlaneSettings settings;
    settings.SetName(PZString("Deck cut"));
    settings.SetPosition(PZVector(0, 0, 5));
    display.SetSettings(settings);
    ASSERT_TRUE(display.ComputeGrid(0.1f, true, 0.5f, 0.5f, 0.0f, kCube));
    ASSERT_NE(display.GetGrid(), nullptr);
    // A plane that misses the box keeps the grid; a refused size drops it.
    EXPECT_FALSE(display.ComputeGrid(0.1f, true, 0.5f, 0.5f, 0.0f, PZBoundingBox(0, 0, 20, 1, 1, 30)));
    EXPECT_NE(display.GetGrid(), nullptr);
    for (float spacing : {1e-9f, 1e-30f})
    {
        EXPECT_FALSE(display.ComputeGrid(spacing, false, 0.5f, 0.5f, 0.0f, kCube)) << spacing;
        EXPECT_EQ(display.GetGrid(), nullptr);
        EXPECT_NE(Message(display).find("Cut plane \"Deck cut\""), std::string::npos) << Message(display);
        display.ClearError();
    }
    // A size handed in (as a data interface reads it from a file) meets the same limit.
    PZCutPlaneGrid handedIn;
    EXPECT_FALSE(handedIn.Create(30000, 30000, true, true));
    EXPECT_FALSE(handedIn.Create(-1, 5, false, false));
    EXPECT_EQ(handedIn.GetNumPoints(), 0);
    const int64_t limit = PZGetCutPlaneGridPointLimit();
    PZSetCutPlaneGridPointLimit(120);
    EXPECT_FALSE(display.ComputeGrid(0.1f, true, 0.5f, 0.5f, 0.0f, kCube));   // 121 points
    PZSetCutPlaneGridPointLimit(limit);
    EXPECT_TRUE(display.ComputeGrid(0.1f, true, 0.5f, 0.5f, 0.0f, kCube));
    display.ClearParts();
    EXPECT_EQ(display.GetGrid(), nullptr);
}

// --- painters ---

namespace {

// A 3 x 2 grid at z = 0 with the given valid flags and scalars = index.
PZCutPlaneGrid* HandMadeGrid(const std::vector<int>& valid)
{
    auto* grid = new PZCutPlaneGrid;
    EXPECT_TRUE(grid->Create(3, 2, true, true));
    for (int i = 0; i < 6; ++i)
    {
        grid->GetPoints()[i] = PZVector(float(i % 3), float(i / 3), 0);
        grid->GetValid()[i] = PZubyte(valid[size_t(i)]);
        (*grid->GetScalars())[i] = float(i);
        (*grid->GetVectors())[i] = PZVector(1, 0, 0);
    }
    return grid;
}

} // namespace

TEST(CutPlaneGridPainters, SegmentsOnlyBetweenValidNeighbours)
{
    PZCutPlaneGrid* grid = HandMadeGrid({1, 1, 0, 1, 1, 1});
    PZDrawContext context;
    PZViewSettings view;
    PZCutPlanePartAttributes attributes;
    attributes.m_showGridLines = true;
    attributes.m_showGridVectors = false;
    for (bool oneAtATime : {false, true})
    {
        view.GetRenderSettings().SetDrawLinesOneAtATime(oneAtATime);
        ScopedRecorder rec;
        grid->Draw(&context, &view, attributes, nullptr, nullptr, nullptr, 1.0f);
        // Along I: 0-1, 3-4, 4-5; along J: 0-3, 1-4.
        EXPECT_EQ(rec.Count(Calls::VERTEX), 10);
        EXPECT_EQ(rec.Count(Calls::BEGIN), oneAtATime ? 5 : 1);
        EXPECT_EQ(rec.Count(Calls::BEGIN), rec.Count(Calls::END));
        EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), rec.Count(Calls::POP_MATRIX));
    }
    // A point marked valid at no defined place is no point: its segments go.
    grid->GetPoints()[4].SetUndefined();
    ScopedRecorder rec;
    grid->DrawLines(&context, view, attributes);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 4);   // 0-1, 0-3
    delete grid;
}

TEST(CutPlaneGridPainters, LabelsFilteredAndInvertedFiltered)
{
    PZCutPlaneGrid* grid = HandMadeGrid({1, 1, 1, 1, 1, 0});
    (*grid->GetScalars())[3] = FLT_MAX;   // undefined: never a label
    PZDrawContext context;
    PZViewSettings view;
    PZCutPlanePartAttributes attributes;
    PZScalarSettings settings;
    settings.SetVisibleRange(1.0f, 2.0f);
    struct
    {
        bool filter, inverted;
        int labels;
    } cases[] = {{false, false, 4}, {true, false, 2}, {true, true, 2}};
    for (const auto& c : cases)
    {
        settings.SetFilter(c.filter);
        settings.SetInvertedFiltering(c.inverted);
        context.RemoveAllLabels();
        EXPECT_EQ(grid->QueueLabels(&context, view, attributes, settings, nullptr), c.labels) << c.filter << c.inverted;
        EXPECT_EQ(context.GetLabelDrawer()->GetNumLabels(), c.labels);
    }
    // The full painter leaves no label queued behind it.
    grid->DrawLabels(&context, view, attributes, settings, nullptr);
    EXPECT_EQ(context.GetLabelDrawer()->GetNumLabels(), 0);
    delete grid;
}

TEST(CutPlaneGridPainters, VectorDrawerMadeOnceAndSharedByEveryGrid)
{
    PZCutPlaneGrid* first = HandMadeGrid({1, 0, 1, 0, 0, 0});
    PZCutPlaneGrid* second = HandMadeGrid({1, 1, 1, 1, 1, 1});
    PZDrawContext context;
    PZViewSettings view;
    PZCutPlanePartAttributes attributes;   // grid vectors on by default
    PZVectorSettings settings;
    settings.SetDrawMode(0);               // lines: four seam calls per arrow
    ScopedRecorder rec;
    first->Draw(&context, &view, attributes, &settings, nullptr, nullptr, 1.0f);
    const int afterFirst = rec.Count(Calls::VERTEX);
    second->Draw(&context, &view, attributes, &settings, nullptr, nullptr, 1.0f);
    const int afterSecond = rec.Count(Calls::VERTEX);
    EXPECT_GT(afterFirst, 0);
    EXPECT_EQ(afterSecond - afterFirst, 3 * afterFirst);   // 6 arrows after 2
    int drawers = 0;
    for (int i = 0; i < context.GetNumContextObjects(); ++i)
        if (context.GetContextObject(i)->GetID() == PZCutPlaneGrid::kVectorDrawerID)
        {
            ++drawers;
            EXPECT_STREQ(~context.GetContextObject(i)->GetName(), "VD_CUTPLANEGRID");
        }
    EXPECT_EQ(drawers, 1);
    // Without vector settings the vector painter is skipped.
    rec.recorder.Clear();
    second->Draw(&context, &view, attributes, nullptr, nullptr, nullptr, 1.0f);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 0);
    delete first;
    delete second;
}

TEST(CutPlaneGridPainters, DisplayedCutPlaneDrawsItsGridWithoutVectorSettings)
{
    // No frame set keeps vector settings for this cut plane: its grid draws lines, no vectors.
    PZDisplayCutPlane display(nullptr);
    PZCutPlaneSettings settings;
    settings.SetMapVectorResultID(PZIntPair(3, 0));
    display.SetSettings(settings);
    PZCutPlaneGrid* grid = HandMadeGrid({1, 1, 1, 1, 1, 1});
    display.SetGrid(grid);
    display.SetGrid(grid);   // the same grid again changes nothing
    ASSERT_EQ(display.GetGrid(), grid);
    PZDrawContext context;
    PZViewSettings view;
    PZCutPlanePartAttributes attributes;
    attributes.m_showGridLines = true;
    ScopedRecorder rec;
    display.Draw(&context, &view, false, attributes);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 14);   // 7 segments, no arrows
    EXPECT_EQ(context.FindContextObject(PZCutPlaneGrid::kVectorDrawerID, PZVectorDrawer::kTypeCode), nullptr);
}

TEST(CutPlaneGridPainters, GridWhoseArraysDisagreeWithItsSizeDrawsNothing)
{
    PZCutPlaneGrid* grid = HandMadeGrid({1, 1, 1, 1, 1, 1});
    grid->GetValid().SetCount(4);   // as a careless data interface might leave it
    PZDrawContext context;
    PZViewSettings view;
    PZCutPlanePartAttributes attributes;
    attributes.m_showGridLines = true;
    PZVectorSettings settings;
    ScopedRecorder rec;
    grid->Draw(&context, &view, attributes, &settings, nullptr, nullptr, 1.0f);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 0);
    delete grid;
}
