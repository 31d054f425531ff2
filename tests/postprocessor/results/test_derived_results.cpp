// Derived element results worked by hand: membrane and bending parts, shell resultants from
// stresses and thickness, the through-thickness point a shell surface picks, and beam stresses
// from forces and section values.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOParallel.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZOElementTypes.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "tests/support/ScopedParallel.h"
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr float kUndefined = 3.4028235e38f;
constexpr int kShell4 = 24;      // four-node shell
constexpr int kMembrane4 = 9;    // four-node membrane
constexpr int kBeam2 = 2;        // two-node beam
constexpr int kBeam3 = 22;       // three-node beam
enum : int
{
    kSIGXX = 6, kSIGMX = 22, kSIGBX = 24, kRNXX = 31, kRMXX = 37, kBSIGXX = 67
};

// One element of the given points: every in-plane point of through-thickness point L holds
// the tensor layer[L] (6 x parts values).
PZYarroElementValues Block(int inPlane, const std::vector<std::vector<float>>& layer, int parts = 1)
{
    PZYarroElementValues block;
    block.Allocate(1, false);
    block.InPlanePoints()[0] = inPlane;
    block.ThroughThicknessPoints()[0] = int(layer.size());
    block.Plies()[0] = 1;
    block.PlyOffsets()[0] = 0;
    block.PointsPerPly().AddGrow(int(layer.size()));
    block.ValueOffsets()[0] = 0;
    for (const auto& tensor : layer)
        for (int p = 0; p < inPlane; ++p)
            for (int v = 0; v < 6 * parts; ++v)
                block.Values().AddGrow(tensor[size_t(v)]);
    return block;
}

struct CountingServices : PZYarroApplicationServices
{
    void ShowErrorMessage(const PZString& text) override { messages.push_back(~text); }
    std::vector<std::string> messages;
};
} // namespace

TEST(DerivedResults, ShellPartsAndResultants)
{
    const PZYarroEvaluationSettings settings;
    // Lower SIGXX -50, upper 150 on a single-ply shell.
    const PZYarroElementValues shell = Block(4, {{-50, 0, 0, 0, 0, 0}, {150, 0, 0, 0, 0, 0}});
    const std::vector<float> t(4, 0.02f);
    struct Case
    {
        int attribute, component;
        float expected;
    };
    for (const Case c : {Case{5, kSIGMX, 50.0f}, Case{5, kSIGBX, 100.0f}, Case{6, kRMXX, 0.0066667f},
                         Case{6, kRNXX, 0.02f * 50.0f}})
    {
        float out[4];
        ASSERT_TRUE(EvaluateElementNodes(shell, 0, kShell4, 1, c.attribute, c.component, settings, nullptr, nullptr, 0,
                                         t.data(), nullptr, out));
        EXPECT_NEAR(out[2], c.expected, 1e-6) << c.component;
    }
    // R-STRESS NXX of a membrane of thickness 0.01 under SIGXX 200.
    const PZYarroElementValues membrane = Block(4, {{200, 0, 0, 0, 0, 0}});
    const std::vector<float> thin(4, 0.01f);
    float out[4];
    ASSERT_TRUE(EvaluateElementNodes(membrane, 0, kMembrane4, 1, 6, kRNXX, settings, nullptr, nullptr, 0, thin.data(),
                                     nullptr, out));
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    // R-STRESS without thickness gives nothing.
    EXPECT_FALSE(EvaluateElementNodes(shell, 0, kShell4, 1, 6, kRNXX, settings, nullptr, nullptr, 0, nullptr, nullptr, out));
    EXPECT_EQ(out[0], kUndefined);
}

TEST(DerivedResults, ShellSurfacePicksThePlyEnd)
{
    const PZYarroElementValues shell = Block(4, {{-50, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0}, {150, 0, 0, 0, 0, 0}});
    for (int surface : {0, 1})
    {
        PZYarroEvaluationSettings settings;
        settings.shellSurface = surface;
        float out[4];
        ASSERT_TRUE(EvaluateElementNodes(shell, 0, kShell4, 1, 1, kSIGXX, settings, nullptr, nullptr, 0, nullptr, nullptr,
                                         out));
        EXPECT_EQ(out[1], surface == 1 ? -50.0f : 150.0f);
    }
    int first = 0, last = 0;
    const int plies[3] = {2, 3, 1};
    // Plies from the bottom: ply 0 is the first entry, points 0..1; ply 1 the second, 2..4.
    EXPECT_TRUE(GetPlyPointRange(0, plies, 2, 5, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(GetPlyPointRange(1, plies, 2, 5, &first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_FALSE(GetPlyPointRange(2, plies, 3, 6, &first, &last));  // a one-point ply
    EXPECT_FALSE(GetPlyPointRange(3, plies, 3, 6, &first, &last));
    EXPECT_FALSE(GetPlyPointRange(1, plies, 2, 4, &first, &last));  // past the points
}

// A phase kind on complex shell values gives the phase of the membrane part, not a resultant.
TEST(DerivedResults, PhaseOfComplexResultantHasNoThickness)
{
    const PZYarroElementValues shell =
        Block(4, {{-50, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {150, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, 2);
    PZYarroEvaluationSettings settings;
    settings.linearKind = 4;
    const std::vector<float> t(4, 0.02f);
    float out[4];
    ASSERT_TRUE(EvaluateElementNodes(shell, 0, kShell4, 2, 6, kRNXX, settings, nullptr, nullptr, 0, t.data(), nullptr, out));
    EXPECT_FLOAT_EQ(out[0], EvaluateComplex(50.0f, 20.0f, settings));
}

// Each beam stress divides its own force by its own section value; a value of 0 gives the
// undefined value and one warning per node.
TEST(DerivedResults, BeamStresses)
{
    // Forces NXX, NXY, NXZ, MXX, MXY, MXZ.
    const float forces[6] = {100, 200, 300, 400, 500, 600};
    const PZYarroElementValues beam = Block(2, {{forces[0], forces[1], forces[2], forces[3], forces[4], forces[5]}});
    PZYarroBeamSectionTable table;
    ASSERT_TRUE(table.Allocate(1));
    BeamSectionRecord record;
    for (int k = 0; k < 8; ++k)
        record.values[k] = float(k + 2);
    ASSERT_TRUE(table.Add(0, 0, record));
    ASSERT_TRUE(table.Add(0, 1, record));
    // Force and divisor of SIGXX, SIGBYX, SIGBZX, TAUTX, TAUXY, TAUXZ, SIGBYX2, SIGBZX2.
    const int force[8] = {0, 4, 5, 3, 1, 2, 4, 5};
    const int divisor[8] = {0, 2, 3, 1, 4, 5, 6, 7};
    const PZYarroEvaluationSettings settings;
    for (int c = 0; c < 8; ++c)
    {
        float out[2];
        ASSERT_TRUE(EvaluateElementNodes(beam, 0, kBeam2, 1, 11, kBSIGXX + c, settings, nullptr, nullptr, 0, nullptr,
                                         &table, out));
        EXPECT_FLOAT_EQ(out[0], forces[force[c]] / float(divisor[c] + 2)) << c;
    }
    CountingServices services;
    InstallApplicationServices(&services);
    record.values[0] = 0.0f;
    ASSERT_TRUE(table.Set(0, 1, record));
    float out[2];
    EvaluateElementNodes(beam, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr, &table, out);
    EXPECT_FLOAT_EQ(out[0], 50.0f);
    EXPECT_EQ(out[1], kUndefined);
    EXPECT_EQ(services.messages.size(), 1u);
    // The same at result points and averages: undefined and the warning, never the force.
    EXPECT_EQ(DivideByBeamSection(100.0f, kBSIGXX, &table, 0, 1, true), kUndefined);
    EXPECT_EQ(services.messages.size(), 2u);
    InstallApplicationServices(nullptr);

    // A point takes the section of its nearest node: the nodes of a two-node beam at -1 and 1,
    // of a three-node beam at -1, 0 (the middle node, 1) and 1; a tie goes to the node nearer
    // the middle.
    struct Point
    {
        float x;
        int type, subIndex;
    };
    for (const Point p :
         {Point{-0.8f, kBeam2, 0}, Point{-0.57735f, kBeam2, 0}, Point{0.0f, kBeam2, 1}, Point{0.57735f, kBeam2, 1},
          Point{0.8f, kBeam2, 1}, Point{-0.8f, kBeam3, 0}, Point{-0.5f, kBeam3, 1}, Point{0.0f, kBeam3, 1},
          Point{0.5f, kBeam3, 1}, Point{0.57735f, kBeam3, 2}, Point{0.8f, kBeam3, 2}})
    {
        EXPECT_EQ(GetBeamSubIndexOfPoint(p.x, p.type), p.subIndex) << p.x << " " << p.type;
    }
}

namespace
{
// A one-layer record of `points` points with SIGXX = values[p] (pairs when complex).
void MakeRecord(PZYarroCombinationValues& record, int points, int parts, const std::vector<float>& sigxx)
{
    ASSERT_TRUE(record.Resize(points * 6 * parts, 1, 0, 0));
    record.Fill(0.0f);
    record.SetInPlanePoints(points);
    record.SetThroughThicknessPoints(1);
    record.GetPointsPerPly()[0] = 1;
    for (int p = 0; p < points; ++p)
        for (int part = 0; part < parts; ++part)
            record.GetValues()[p * 6 * parts + part] = sigxx[size_t((p * parts + part) % sigxx.size())];
}
} // namespace

// Result points and element averages of a beam take the section record by position, and a
// missing section value is undefined with the warning on every path.
TEST(DerivedResults, BeamStressesAtPointsAndAverages)
{
    const PZYarroElementValues beam = Block(3, {{100, 0, 0, 0, 0, 0}});
    PZYarroElementValues withPoints;
    withPoints.Allocate(1, true);
    withPoints.Values() = beam.Values();
    withPoints.ValueOffsets()[0] = 0;
    withPoints.InPlanePoints()[0] = 3;
    withPoints.ThroughThicknessPoints()[0] = 1;
    withPoints.CoordinateOffsets()[0] = 0;
    for (float x : {-0.8f, 0.0f, 0.8f})
        withPoints.PointCoordinates().AddGrow(PZVector(x, 0.0f, 0.0f));
    PZYarroBeamSectionTable table;
    ASSERT_TRUE(table.Allocate(1));
    for (int node = 0; node < 3; ++node)
    {
        BeamSectionRecord record;
        record.values[0] = float(2 << node);   // 2, 4, 8
        ASSERT_TRUE(table.Add(0, node, record));
    }
    const PZYarroEvaluationSettings settings;
    float out[3];
    PZVector points[3];
    ASSERT_EQ(EvaluateResultPoints(withPoints, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr, &table,
                                   out, 3, points),
              3);
    // Three points of a two-node beam: x = 0 and x = 0.8 take the second node's section.
    EXPECT_FLOAT_EQ(out[0], 50.0f);
    EXPECT_FLOAT_EQ(out[1], 25.0f);
    EXPECT_FLOAT_EQ(out[2], 25.0f);
    EXPECT_EQ(points[2].x, 0.8f);
    EXPECT_EQ(EvaluateResultPoints(withPoints, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr, &table,
                                   out, 2, nullptr),
              0);
    EXPECT_FLOAT_EQ(EvaluateElementAverage(withPoints, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr,
                                           &table),
                    50.0f);

    PZYarroCombinationValues record;
    MakeRecord(record, 3, 1, {100.0f});
    // Without point coordinates a point takes the node of its index, the last node past them.
    ASSERT_EQ(EvaluateCombinationPoints(record, 0, kBeam2, 11, kBSIGXX, &table, out), 3);
    EXPECT_FLOAT_EQ(out[1], 25.0f);
    EXPECT_FLOAT_EQ(out[2], 25.0f);
    float nodes[2];
    ASSERT_TRUE(EvaluateCombinationElement(record, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr,
                                           &table, nodes));
    EXPECT_FLOAT_EQ(nodes[1], 25.0f);

    CountingServices services;
    InstallApplicationServices(&services);
    BeamSectionRecord zero;
    ASSERT_TRUE(table.Set(0, 0, zero));
    EXPECT_EQ(EvaluateElementAverage(withPoints, 0, kBeam2, 1, 11, kBSIGXX, settings, nullptr, nullptr, 0, nullptr, &table),
              kUndefined);
    ASSERT_EQ(EvaluateCombinationPoints(record, 0, kBeam2, 11, kBSIGXX, &table, out), 3);
    EXPECT_EQ(out[0], kUndefined);
    EXPECT_EQ(services.messages.size(), 2u);
    InstallApplicationServices(nullptr);

    // More points than the combination helpers take: nothing evaluated.
    PZYarroCombinationValues large;
    MakeRecord(large, kYarroMaxCombinationPoints + 1, 1, {1.0f});
    std::vector<float> many(kYarroMaxCombinationPoints + 1);
    EXPECT_EQ(EvaluateCombinationPoints(large, 0, 21, 1, kSIGXX, nullptr, many.data()), 0);
}

// Phases per point: the component's own phase without base; with a base the scan phase where
// the sum peaks (the grid point nearest the true angle).
TEST(DerivedResults, PointPhases)
{
    PZYarroCombinationValues source;
    MakeRecord(source, 2, 2, {3.0f, 4.0f, -1.0f, 0.0f});   // SIGXX 3+4i and -1
    PZYarroEvaluationSettings settings;
    settings.linearKind = 4;
    float phases[2];
    ASSERT_EQ(ComputePointPhases(source, nullptr, 21, 1, kSIGXX, settings, phases), 2);
    EXPECT_NEAR(phases[0], EvaluateComplex(3.0f, 4.0f, settings) * 3.1415927f / 180.0f, 1e-6);

    PZYarroCombinationValues base;
    MakeRecord(base, 2, 1, {0.0f});
    settings.linearKind = 6;   // phase of the true maximum of re cos - im sin
    ASSERT_EQ(ComputePointPhases(source, &base, 21, 1, kSIGXX, settings, phases), 2);
    float step = settings.scanStep;
    ClampScanStep(&step);
    const float peak0 = 2.0f * 3.1415927f - std::atan2(4.0f, 3.0f);   // 3 cos t - 4 sin t peaks here
    EXPECT_LE(std::fabs(phases[0] - peak0), step / 2 + 1e-4f);
    EXPECT_LE(std::fabs(phases[1] - 3.1415927f), step / 2 + 1e-4f);   // -cos t peaks at pi
}

// Principal directions at nodes: along the stress axes whatever the element-axis rotation the
// values were turned by, scaled by |value| on request, coloured by sign.
TEST(DerivedResults, PrincipalVectorsAtNodes)
{
    const PZYarroElementValues solid = Block(8, {{10, -5, 0, 0, 0, 0}});
    for (float angle : {0.0f, 0.7f})
    {
        PZYarroEvaluationSettings settings;
        settings.scalePrincipalVectors = true;
        PZVector vectors[24];
        int codes[24];
        ASSERT_EQ(EvaluatePrincipalVectorsAtNodes(solid, 0, 21, 1, settings, nullptr, &angle, 1, vectors, codes), 8);
        EXPECT_NEAR(std::fabs(vectors[3].x), 10.0f, 1e-4) << angle;   // node 1, P1 along x
        EXPECT_NEAR(vectors[3].y, 0.0f, 1e-4) << angle;
        EXPECT_NEAR(std::fabs(vectors[4].y), 5.0f, 1e-4) << angle;    // P2 along y, negative
        EXPECT_EQ(codes[3], 104);
        EXPECT_EQ(codes[4], 105);
        settings.scalePrincipalVectors = false;
        ASSERT_EQ(EvaluatePrincipalVectorsAtNodes(solid, 0, 21, 1, settings, nullptr, &angle, 1, vectors, codes), 8);
        EXPECT_NEAR(vectors[4].GetLength(), 1.0f, 1e-5);
    }
}

// What the evaluators write into the library's results beside the values: principal directions
// at the nodes (placed at the library type's node coordinates, in the type's node order),
// membrane directions of PM-STRESS, point texts in value order, result points with their
// positions, and empty vector results where the attribute has no directions.
TEST(DerivedResults, LibraryResultsAndLabels)
{
    constexpr int kShellQuad8 = 28;   // eight-node shell, block points in a permuted order
    const int* order = GetElementTypeNodeOrder(kShellQuad8);
    // Pure in-plane shear 10 at both surfaces: P1 10 along (1, 1), P2 -10 along (1, -1).
    const PZYarroElementValues shell = Block(8, {{0, 0, 0, 10, 0, 0}, {0, 0, 0, 10, 0, 0}});
    PZDataElementResult3D d1, d2, d3;
    d3.SetNumValues(5);   // a stale result: emptied, PM-STRESS has two directions
    std::vector<PZString> pointTexts;
    for (int p = 0; p < 8; ++p)
        pointTexts.emplace_back(PZString("point ") + PZString(std::to_string(p).c_str()));
    PZStringArray texts;
    PZYarroEvaluatorOutputs outputs;
    outputs.vectors[0] = &d1;
    outputs.vectors[1] = &d2;
    outputs.vectors[2] = &d3;
    outputs.pointTexts = pointTexts.data();
    outputs.pointTextCount = 8;
    outputs.texts = &texts;
    outputs.firstText = 3;
    PZYarroEvaluationSettings settings;
    settings.scalePrincipalVectors = true;
    PZFloatArray values;
    values.Alloc(11, -1, true);
    ASSERT_TRUE(EvaluateElementNodes(shell, 0, kShellQuad8, 1, kYarroPMStress, 89, settings, nullptr, nullptr, 0,
                                     nullptr, nullptr, values, 3, &outputs));
    EXPECT_FALSE(EvaluateElementNodes(shell, 0, kShellQuad8, 1, kYarroPMStress, 89, settings, nullptr, nullptr, 0,
                                      nullptr, nullptr, values, 4, nullptr));   // 8 slots do not fit
    EXPECT_NEAR(values[3], 10.0f, 1e-4);
    ASSERT_EQ(d1.GetNumValues(), 8);
    ASSERT_EQ(d2.GetNumValues(), 8);
    EXPECT_EQ(d3.GetNumValues(), 0);
    const PZElementType library = PZElementType(GetElementTypeLibraryType(kShellQuad8));
    for (int node = 0; node < 8; ++node)
    {
        PZVector at;
        PZGetNodeNaturalCoordinates(library, node, at);
        EXPECT_EQ(d1.GetPosition(node), at) << node;
        EXPECT_NEAR(std::fabs(d1.GetValue(node).x), 10.0f / std::sqrt(2.0f), 1e-4) << node;
        EXPECT_NEAR(d1.GetValue(node).x, d1.GetValue(node).y, 1e-4) << node;
        EXPECT_NEAR(d2.GetValue(node).x, -d2.GetValue(node).y, 1e-4) << node;
        EXPECT_EQ(d1.GetStyle(node), 104);
        EXPECT_EQ(d2.GetStyle(node), 105);
        EXPECT_STREQ(~texts[3 + node], ~pointTexts[size_t(order[node])]) << node;
    }

    // G-STRESS has no directions: the results are emptied; the values stay.
    ASSERT_TRUE(EvaluateElementNodes(shell, 0, kShellQuad8, 1, kYarroGStress, 9, settings, nullptr, nullptr, 0,
                                     nullptr, nullptr, values, 0, &outputs));
    EXPECT_EQ(d1.GetNumValues(), 0);
    EXPECT_EQ(values[0], 10.0f);

    // Result points: positions from the block, the point texts with positions and elements, and
    // P-STRESS directions at the points; the element average places its vector at the origin.
    PZYarroElementValues points = Block(2, {{10, -5, 0, 0, 0, 0}});
    points.CoordinateOffsets().AddGrow(0);
    points.PointCoordinates().AddGrow(PZVector(-0.5f, 0.0f, 0.0f));
    points.PointCoordinates().AddGrow(PZVector(0.5f, 0.0f, 0.0f));
    PZDataElementResult1D pointValues;
    PZVectorArray positions;
    PZIntArray elements;
    outputs.firstText = 0;
    outputs.pointTextCount = 2;
    outputs.pointPositions = &positions;
    outputs.pointElements = &elements;
    ASSERT_EQ(EvaluateResultPoints(points, 0, 21, 1, kYarroPStress, 14, settings, nullptr, nullptr, 0, nullptr,
                                   nullptr, pointValues, &outputs), 2);
    ASSERT_EQ(pointValues.GetNumValues(), 2);
    EXPECT_NEAR(pointValues.GetValue(1), -5.0f, 1e-4);
    EXPECT_EQ(pointValues.GetPosition(1), PZVector(0.5f, 0.0f, 0.0f));
    ASSERT_EQ(d3.GetNumValues(), 2);   // P3 of a plane state: 0, a zero direction
    EXPECT_EQ(d3.GetStyle(1), 104);
    EXPECT_EQ(d2.GetPosition(0), PZVector(-0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(std::fabs(d2.GetValue(0).y), 5.0f, 1e-4);
    ASSERT_EQ(positions.GetCount(), 2);
    EXPECT_EQ(positions[1], PZVector(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(elements[1], 0);
    EXPECT_STREQ(~texts[1], "point 1");

    EXPECT_EQ(EvaluateElementAverage(points, 0, 21, 1, kYarroPStress, 13, settings, nullptr, nullptr, 0, nullptr,
                                     nullptr, &outputs), 10.0f);
    ASSERT_EQ(d1.GetNumValues(), 1);
    EXPECT_EQ(d1.GetPosition(0), PZVector(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::fabs(d1.GetValue(0).x), 10.0f, 1e-4);

    // An element without values: no values, empty vector results.
    PZYarroElementValues empty;
    empty.Allocate(1, false);
    EXPECT_FALSE(EvaluateElementNodes(empty, 0, 21, 1, kYarroPStress, 13, settings, nullptr, nullptr, 0, nullptr,
                                      nullptr, values, 0, &outputs));
    EXPECT_EQ(d1.GetNumValues(), 0);
}

// The element-node evaluator's shortcuts (von Mises of plain tensors, real and scanned complex;
// principal values that come with their directions; the batch form on several threads) give the
// very values of the point-by-point evaluation.
TEST(DerivedResults, ShortcutsGiveThePointValues)
{
    constexpr int kHex8 = 21;
    constexpr int kElements = 40;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int parts : {1, 2})
    {
        PZYarroElementValues block;
        block.Allocate(kElements, false);
        for (int e = 0; e < kElements; ++e)
        {
            block.ValueOffsets()[e] = block.Values().GetCount();
            block.InPlanePoints()[e] = 8;
            block.ThroughThicknessPoints()[e] = 1;
            for (int v = 0; v < 48 * parts; ++v)
                block.Values().AddGrow(value(random));
        }
        block.ValueOffsets()[7] = -1;   // an element without values
        std::vector<int> types(kElements, kHex8);
        for (int kind : {0, 5, 6, 7, 8, 9, 10, 11, 12})
        {
            if (parts == 1 && kind != 0)
                continue;
            PZYarroEvaluationSettings settings;
            settings.nonLinearKind = kind;
            settings.scanStep = 0.3f;
            for (int component : {12, 13, 14, 15})
            {
                std::vector<float> single(kElements * 8);
                PZDataElementResult3D directions;
                PZYarroEvaluatorOutputs outputs;
                outputs.vectors[1] = &directions;
                for (int e = 0; e < kElements; ++e)
                    EvaluateElementNodes(block, e, kHex8, parts, kYarroPStress, component, settings, nullptr, nullptr,
                                         0, nullptr, nullptr, single.data() + 8 * e, &outputs);
                // The batch form on one thread and on several: each gives the point values.
                const int threadCounts[] = {1, 2, 3, 8};
                std::vector<std::vector<float>> batches;
                for (int threads : threadCounts)
                {
                    ScopedParallel scope(threads, 0, 3);
                    std::vector<float>& batch = batches.emplace_back(kElements * 8, 0.0f);
                    EXPECT_EQ(EvaluateElementNodesBatch(block, 0, kElements, types.data(), parts, kYarroPStress,
                                                        component, settings, nullptr, nullptr, nullptr, batch.data()),
                              kElements * 8)
                        << threads << " threads";
                }
                for (int e = 0; e < kElements; ++e)
                    for (int node = 0; node < 8; ++node)
                    {
                        const float* point = block.Values().GetData() + 48 * parts * e + 6 * parts * node;
                        const float expected = e == 7 ? kUndefined
                                                      : EvaluateTensorComponent(kYarroPStress, component, point,
                                                                                parts, settings);
                        ASSERT_EQ(single[size_t(8 * e + node)], expected)
                            << parts << " " << kind << " " << component << " " << e << " " << node;
                        for (size_t t = 0; t < batches.size(); ++t)
                            ASSERT_EQ(batches[t][size_t(8 * e + node)], expected)
                                << parts << " " << kind << " " << component << " " << e << " " << node << ", "
                                << threadCounts[t] << " threads";
                    }
            }
        }
    }
}
