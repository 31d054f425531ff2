// Node averaging of element-node values against a per-node mean computed pair by pair from the
// original values, and the beam-property table's per-element bounds.
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOParallel.h"
#include "postprocessor/database/YarroNodeAveraging.h"
#include "tests/support/ScopedParallel.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
struct Element
{
    int libraryType;
    int familyType;
    int material;
    std::vector<int> nodes;   // library connectivity
    bool hasValues = true;
    PZVector axes = {0.0f, 0.0f, 0.0f};
    bool hasAxes = false;
};

// A FEM model of the elements, their node-to-element table and a one-layer block of random
// 6-component values in family node order.
struct Fixture
{
    Fixture(const std::vector<Element>& list, int nodeCount) : elements(list)
    {
        auto* nodes = new PZNodes();
        nodes->SetNumNodes(nodeCount);
        auto* fem = new PZDataFEMElements();
        int connects = 0;
        for (const Element& e : list)
            connects += int(e.nodes.size());
        fem->Allocate(int(list.size()), connects, true, false, false, 0, true);
        PZIntArray types, materials;
        int at = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            fem->SetElementNodeStart(int(i), at);
            fem->SetElementTypeRaw(int(i), PZElementType(list[i].libraryType));
            for (int n : list[i].nodes)
                fem->GetConnects()[at++] = n;
            types.AddGrow(list[i].familyType);
            materials.AddGrow(list[i].material);
        }
        fem->AddUserPropertyArray(types);
        fem->AddUserPropertyArray(materials);
        femElements = fem;
        auto* part = new PZDataFEMPart();
        part->SetNodes(nodes);
        part->SetElements(fem);
        auto* geometry = new PZDataFEMGeometry();
        geometry->AddPart(part);
        femModel.SetGeometry(geometry);
        model.SetNodeCount(nodeCount);
        EXPECT_TRUE(model.BuildNodeElementTable(&femModel));

        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-100.0f, 100.0f);
        block.Allocate(int(list.size()), false);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const int e = int(i);
            block.InPlanePoints()[e] = int(list[i].nodes.size());
            block.ThroughThicknessPoints()[e] = 1;
            block.Plies()[e] = 1;
            block.PlyOffsets()[e] = block.PointsPerPly().GetCount();
            block.PointsPerPly().AddGrow(1);
            if (list[i].hasAxes)
            {
                block.CoordinateSystemOffsets()[e] = block.CoordinateSystems().GetCount();
                block.CoordinateSystems().AddGrow(list[i].axes);
                block.SetCoordinateSystemKey(e, 1, 0);
            }
            if (!list[i].hasValues)
                continue;
            block.ValueOffsets()[e] = block.Values().GetCount();
            for (size_t v = 0; v < list[i].nodes.size() * 6; ++v)
                block.Values().AddGrow(value(random));
        }
        original = std::vector<float>(block.Values().GetData(), block.Values().GetData() + block.Values().GetCount());
    }

    // The block point of library local node j.
    int Point(int e, int j) const
    {
        static const int quad8[] = {0, 2, 4, 6, 1, 3, 5, 7};
        return elements[size_t(e)].familyType == 28 ? quad8[j] : j;
    }
    const float* Original(int e, int j) const
    {
        return original.data() + block.ValueOffsets()[e] + Point(e, j) * 6;
    }
    const float* Averaged(int e, int j) const
    {
        return block.Values().GetData() + block.ValueOffsets()[e] + Point(e, j) * 6;
    }

    // Expected value at (e, j): the mean over e and the elements at the node that the test
    // calls compatible with it.
    template <class Compatible>
    void ExpectMeans(Compatible compatible) const
    {
        for (size_t e = 0; e < elements.size(); ++e)
        {
            if (!elements[e].hasValues)
                continue;
            for (size_t j = 0; j < elements[e].nodes.size(); ++j)
            {
                double sum[6] = {};
                int count = 0;
                for (size_t g = 0; g < elements.size(); ++g)
                    for (size_t k = 0; k < elements[g].nodes.size(); ++k)
                        if (elements[g].nodes[k] == elements[e].nodes[j] && elements[g].hasValues &&
                            (g == e || compatible(int(e), int(g))))
                        {
                            ++count;
                            for (int v = 0; v < 6; ++v)
                                sum[v] += Original(int(g), int(k))[v];
                        }
                for (int v = 0; v < 6; ++v)
                {
                    EXPECT_NEAR(Averaged(int(e), int(j))[v], sum[v] / count, 1e-3) << e << " " << j << " " << v;
                }
            }
        }
    }

    std::vector<Element> elements;
    PZDataFEMModel femModel;
    PZDataFEMElements* femElements = nullptr;
    PZYarroModel model;
    PZYarroElementValues block;
    std::vector<float> original;
};

constexpr int kQuad = 4;
constexpr int kShell4 = 24;

PZYarroEvaluationSettings DefaultSettings()
{
    PZYarroEvaluationSettings settings;
    settings.thicknessDeviation = 10.0f;
    settings.coordinateDeviation = 0.0f;
    return settings;
}
} // namespace

// Two coplanar shells sharing an edge, a quad8 in family node order sharing one node, and a
// third shell of another material: compatible neighbours get the mean, the rest keep theirs.
TEST(NodeAveraging, MeansOverCompatibleNeighbours)
{
    Fixture f({{kQuad, kShell4, 1, {0, 1, 2, 3}},
               {kQuad, kShell4, 1, {1, 4, 5, 2}},
               {5, 28, 1, {5, 6, 7, 8, 9, 10, 11, 12}},
               {kQuad, kShell4, 2, {4, 13, 14, 5}}},
              15);
    ASSERT_TRUE(AverageElementNodeValues(f.model, *f.femElements, f.block, 1, nullptr, nullptr, DefaultSettings()));
    f.ExpectMeans([&](int a, int b) { return f.elements[size_t(a)].material == f.elements[size_t(b)].material; });
    // Node 0 belongs to element 0 alone.
    for (int v = 0; v < 6; ++v)
    {
        EXPECT_EQ(f.Averaged(0, 0)[v], f.Original(0, 0)[v]);
    }
}

// Thickness limit (10 % of the larger), averaging of the thickness along, and an element
// without values taking no part.
TEST(NodeAveraging, ThicknessLimitAndAveragedThickness)
{
    struct Case
    {
        float other;
        bool averaged;
    };
    for (const Case c : {Case{10.5f, true}, Case{12.0f, false}, Case{10.0f, true}})
    {
        Fixture f({{kQuad, kShell4, 1, {0, 1, 2, 3}}, {kQuad, kShell4, 1, {1, 4, 5, 2}}, {kQuad, kShell4, 1, {4, 6, 7, 5}}}, 8);
        f.elements[2].hasValues = false;
        f.block.ValueOffsets()[2] = -1;
        std::vector<float> thickness(12, 10.0f);
        for (int k = 4; k < 8; ++k)
            thickness[size_t(k)] = c.other;
        std::vector<float> averagedThickness = thickness;
        ASSERT_TRUE(AverageElementNodeValues(f.model, *f.femElements, f.block, 1, averagedThickness.data(),
                                             thickness.data(), DefaultSettings()));
        f.ExpectMeans([&](int, int) { return c.averaged; });
        const float shared = c.averaged ? (10.0f + c.other) / 2 : 10.0f;
        EXPECT_FLOAT_EQ(averagedThickness[1], shared) << c.other;   // element 0, node 1
        EXPECT_FLOAT_EQ(averagedThickness[0], 10.0f);
        EXPECT_FLOAT_EQ(averagedThickness[8], 10.0f);                // element 2 has no values
    }
    Fixture f({{kQuad, kShell4, 1, {0, 1, 2, 3}}}, 4);
    std::vector<float> t = {10.0f, 3.4028235e38f, 10.0f, 0.0f};
    EXPECT_TRUE(IsThicknessCompatible(0, 0, 0, 0, *f.femElements, t.data(), 10.0f));
    EXPECT_FALSE(IsThicknessCompatible(0, 0, 0, 1, *f.femElements, t.data(), 10.0f));
    EXPECT_TRUE(IsThicknessCompatible(0, 1, 0, 1, *f.femElements, t.data(), 10.0f));
    EXPECT_FALSE(IsThicknessCompatible(0, 0, 0, 3, *f.femElements, t.data(), 10.0f));
}

// Deviation 0 averages identical axes only; a wider limit takes the slightly turned ones too.
TEST(NodeAveraging, AxisDeviation)
{
    std::vector<Element> list = {{kQuad, kShell4, 1, {0, 1, 2, 3}}, {kQuad, kShell4, 1, {1, 4, 5, 2}},
                                 {kQuad, kShell4, 1, {4, 6, 7, 5}}};
    list[0].axes = list[1].axes = {0.1f, 0.2f, 0.3f};
    list[2].axes = {0.1f, 0.2f, 0.31f};
    for (Element& e : list)
        e.hasAxes = true;
    for (float limit : {0.0f, 0.2f})
    {
        Fixture f(list, 8);
        PZYarroEvaluationSettings settings = DefaultSettings();
        settings.coordinateDeviation = limit;
        ASSERT_TRUE(AverageElementNodeValues(f.model, *f.femElements, f.block, 1, nullptr, nullptr, settings));
        f.ExpectMeans([&](int a, int b) { return limit > 0.0f || (a < 2 && b < 2); });
        EXPECT_TRUE(HaveCompatibleAxes(0, 0, 1, 0, f.block, 0.0f));
        EXPECT_FALSE(HaveCompatibleAxes(0, 0, 2, 0, f.block, 0.0f));
    }
}

// A fan of 3,000 triangles around one node: every triangle gets the mean of all at the centre.
TEST(NodeAveraging, NodeWithThousandsOfElements)
{
    const int fan = 3000;
    std::vector<Element> list;
    for (int i = 0; i < fan; ++i)
        list.push_back({2, 3, 1, {0, 1 + i, 1 + (i + 1) % fan}});
    Fixture f(list, fan + 1);
    ASSERT_TRUE(AverageElementNodeValues(f.model, *f.femElements, f.block, 1, nullptr, nullptr, DefaultSettings()));
    for (int v = 0; v < 6; ++v)
    {
        double sum = 0;
        for (int e = 0; e < fan; ++e)
            sum += f.Original(e, 0)[v];
        EXPECT_NEAR(f.Averaged(0, 0)[v], sum / fan, 1e-2);
        EXPECT_NEAR(f.Averaged(fan - 1, 0)[v], sum / fan, 1e-2);
        EXPECT_NEAR(f.Averaged(5, 1)[v], (f.Original(5, 1)[v] + f.Original(4, 2)[v]) / 2, 1e-3);
    }
}

// A local node past an element's own records is missing, never the next element's record.
TEST(BeamSectionTable, RecordsStopAtTheElement)
{
    PZYarroBeamSectionTable table;
    ASSERT_TRUE(table.Allocate(3));
    BeamSectionRecord r;
    for (int e = 0; e < 2; ++e)
        for (int node = 0; node < 2; ++node)
        {
            r.values[0] = float(10 * e + node);
            ASSERT_TRUE(table.Add(e, node, r));
        }
    BeamSectionRecord out;
    ASSERT_TRUE(table.Get(0, 1, out));
    EXPECT_EQ(out.values[0], 1.0f);
    EXPECT_FALSE(table.Get(0, 2, out));   // would be element 1's first record
    ASSERT_TRUE(table.Get(1, 1, out));
    EXPECT_EQ(out.values[0], 11.0f);
    EXPECT_FALSE(table.Get(1, 2, out));
    EXPECT_FALSE(table.Get(2, 0, out));
    EXPECT_FALSE(table.Set(0, 2, r));
}

// Chunks of nodes on any number of threads give the values and thicknesses of one thread: a
// strip of shells of two materials with thicknesses across the limit, nodes in many small chunks.
TEST(NodeAveraging, ThreadsGiveTheSameValues)
{
    std::vector<Element> strip;
    for (int i = 0; i < 60; ++i)
        strip.push_back({kQuad, kShell4, i % 7 == 0 ? 2 : 1, {i, i + 1, 62 + i, 61 + i}});
    std::vector<float> thickness(60 * 4);
    for (size_t k = 0; k < thickness.size(); ++k)
        thickness[k] = k % 5 == 0 ? 12.0f : 10.0f;
    Fixture one(strip, 122);
    std::vector<float> thicknessOne = thickness;
    {
        ScopedParallel serial(1, 0, 1 << 30);
        ASSERT_TRUE(AverageElementNodeValues(one.model, *one.femElements, one.block, 1, thicknessOne.data(),
                                             thickness.data(), DefaultSettings()));
    }
    for (int threads : {1, 2, 3, 8})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Fixture many(strip, 122);
        std::vector<float> thicknessMany = thickness;
        {
            ScopedParallel scope(threads, 0, 5);
            ASSERT_TRUE(AverageElementNodeValues(many.model, *many.femElements, many.block, 1, thicknessMany.data(),
                                                 thickness.data(), DefaultSettings()));
        }
        EXPECT_TRUE(one.block.Values() == many.block.Values());
        EXPECT_EQ(thicknessOne, thicknessMany);
    }
    EXPECT_FALSE(std::equal(one.original.begin(), one.original.end(), one.block.Values().GetData()));
}
