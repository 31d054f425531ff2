#include "tests/postprocessor/access/ElementRecords.h"
#include "postprocessor/access/ElementResultPoints.h"
#include "tests/postprocessor/access/HiftoolFixture.h"
#include "postprocessor/access/PZYarroHiftoolAccessElementResults.h"

#include "platform/hif/HifExtrapolation.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <cmath>

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

constexpr int kModel = 2;
constexpr int kCase = 5;
constexpr int kSpalt = 1;
constexpr float kG = 0.57735f;

// The bilinear field the quad carries; a second component ten times it, a third constant.
float Field(float x, float y) { return 1 + 2 * x + 3 * y + 4 * x * y; }

class HiftoolElementResults : public HiftoolFixture
{
protected:
    HiftoolElementResults() : w(HifContent::Results, HifFormat::Database) {}

    // Element 1: a 4-node quad shell (type 5) with 2 x 2 points; element 2 the same type
    // without a record; element 3 a record whose length leaves a remainder; element 4 a
    // layered quad (type 24) with 2 x 2 x 2 points through one layer, which its point
    // coordinates describe with a layer pair or, as a plain shell's do, without one.
    void Build(bool layerPair = true)
    {
        const PointGrid quad{{-kG, kG}, {-kG, kG}, {0}, {}};
        const PointGrid layered{{-kG, kG}, {-kG, kG}, {-kG, kG}, {}};
        const int types[] = {5, 5, 5, 24};
        for (int e = 1; e <= 4; ++e)
            w.Add(kModel, "GELMNT1", {e}, {float(e), float(e), float(types[e - 1]), 0, 1, 2, 3, 4});
        for (int e : {1, 2, 3})
            w.Add(kModel, "RDPOINTS", {kSpalt, e}, PointWords(7, 5, 4, quad.IJKDIM(), 0, 1, quad.Entries()));
        w.Add(kModel, "RDIELCOR", {7}, CoordinateWords(quad));
        w.Add(kModel, "RDPOINTS", {kSpalt, 4}, PointWords(8, 24, 8, layered.IJKDIM(), 0, 1, layered.Entries()));
        w.Add(kModel, "RDIELCOR", {8},
              CoordinateWords(layered, 0, layerPair ? std::vector<std::pair<float, int>>{{-1.0f, 2}}
                                                    : std::vector<std::pair<float, int>>{}));
        w.Add(kModel, "RDSTRESS", {1}, {0, 3, 1, 2, 3});
        w.Add(kModel, "RDFORCES", {2}, {0, 1, 13});

        std::vector<float> stress{0, 1, kSpalt, 1}, forces{0, 1, kSpalt, 2};
        for (float y : {-kG, kG})
            for (float x : {-kG, kG})
            {
                stress.insert(stress.end(), {Field(x, y), 10 * Field(x, y), 7});
                forces.push_back(Field(x, y));
            }
        w.Add(kModel, "RVSTRESS", {kCase, 1}, stress);
        w.Add(kModel, "RVFORCES", {kCase, 1}, forces);
        w.Add(kModel, "RVSTRESS", {kCase, 3}, {0, 3, kSpalt, 1, 1, 2, 3, 4});
        // Through the thickness 5 + z at each of the 8 points (level by level).
        std::vector<float> thick{0, 4, kSpalt, 1};
        for (float z : {-kG, kG})
            for (int p = 0; p < 4; ++p) thick.insert(thick.end(), {5 + z, 0, 0});
        w.Add(kModel, "RVSTRESS", {kCase, 4}, thick);
    }

    std::unique_ptr<PZYarroResultCase> Case()
    {
        auto rc = std::make_unique<PZYarroResultCase>();
        rc->SetID(kCase);
        rc->SetModelId(kModel);
        return rc;
    }
    PZIntArray Types()
    {
        PZIntArray types;
        for (int t : {5, 5, 5, 24}) types.AddGrow(t);
        return types;
    }

    // The layered quad: levels at -g and g as stored with the flag, the layer's bottom and
    // top (4 and 6) when split.
    void ExpectTheLayeredQuadsLevelsAndFaces()
    {
        auto rc = Case();
        const PZIntArray types = Types();
        PZIntArray filter;
        filter.AddGrow(3);
        PZYarroElementValues kept, split;
        ASSERT_TRUE(m_access->ReadElementResults(2, 1, nullptr, rc.get(), types, 1.0f, kept, true, &filter));
        ASSERT_TRUE(m_access->ReadElementResults(2, 1, nullptr, rc.get(), types, 1.0f, split, false, &filter));
        ASSERT_EQ(kept.ThroughThicknessPoints()[3], 2);
        ASSERT_EQ(split.ThroughThicknessPoints()[3], 2);
        ASSERT_GE(split.Values().GetCount(), 4 * 6 + 1);
        float keptLow = kept.Values()[0], keptHigh = kept.Values()[4 * 6];
        float splitLow = split.Values()[0], splitHigh = split.Values()[4 * 6];
        if (keptLow > keptHigh) std::swap(keptLow, keptHigh);
        if (splitLow > splitHigh) std::swap(splitLow, splitHigh);
        EXPECT_NEAR(keptLow, 5 - kG, 1e-4);
        EXPECT_NEAR(keptHigh, 5 + kG, 1e-4);
        EXPECT_NEAR(splitLow, 4.0f, 1e-3);
        EXPECT_NEAR(splitHigh, 6.0f, 1e-3);
        EXPECT_EQ(split.PointsPerPly()[split.PlyOffsets()[3]], 2);   // two surfaces of one layer
    }

    HifWriter w;
};

TEST_F(HiftoolElementResults, PointsNodesAndAveragesOfABilinearField)
{
    Build();
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    const PZIntArray types = Types();

    PZYarroElementValues points;
    ASSERT_TRUE(m_access->ReadElementResults(0, 1, nullptr, rc.get(), types, 2.0f, points, true, nullptr));
    ASSERT_EQ(points.GetElementCount(), 4);
    EXPECT_EQ(points.ValueOffsets()[0], 0);
    EXPECT_EQ(points.ValueOffsets()[1], -1);   // no record
    EXPECT_EQ(points.ValueOffsets()[2], -1);   // a length with a remainder
    EXPECT_EQ(points.InPlanePoints()[0], 4);
    ASSERT_GE(points.PointCoordinates().GetCount(), 4);
    for (int p = 0; p < 4; ++p)
    {
        const PZVector x = points.PointCoordinates()[p];
        EXPECT_NEAR(points.Values()[p * 6], 2 * Field(x.x, x.y), 1e-4) << p;
        EXPECT_NEAR(points.Values()[p * 6 + 1], 20 * Field(x.x, x.y), 1e-3) << p;
        EXPECT_FLOAT_EQ(points.Values()[p * 6 + 2], 14.0f);
        EXPECT_FLOAT_EQ(points.Values()[p * 6 + 5], 0.0f);
    }
    EXPECT_NEAR(points.PointCoordinates()[3].x, kG, 1e-6);
    EXPECT_NEAR(points.PointCoordinates()[3].y, kG, 1e-6);

    PZYarroElementValues nodes;
    ASSERT_TRUE(m_access->ReadElementResults(2, 1, nullptr, rc.get(), types, 1.0f, nodes, true, nullptr));
    EXPECT_EQ(nodes.InPlanePoints()[0], 4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(nodes.Values()[n * 6], Field(corners[n][0], corners[n][1]), 1e-3) << n;

    PZYarroCombinationValues mean;
    ASSERT_TRUE(m_access->ReadElementValues(4, 1, nullptr, rc.get(), 0, 5, 1.0f, mean, true));
    ASSERT_EQ(mean.GetValueCount(), 6);
    EXPECT_NEAR(mean.GetValues()[0], 1.0f, 1e-4);   // the mean of the nodal values
    EXPECT_NEAR(mean.GetValues()[1], 10.0f, 1e-3);
    EXPECT_EQ(mean.GetInPlanePoints(), 1);
    EXPECT_FALSE(m_access->ReadElementValues(4, 1, nullptr, rc.get(), 1, 5, 1.0f, mean, true));

    PZYarroElementValues one;
    ASSERT_TRUE(one.Allocate(4, true));
    ASSERT_TRUE(m_access->ReadElementResult(4, 1, nullptr, rc.get(), 0, 5, 1.0f, one, true));
    EXPECT_NEAR(one.Values()[0], 1.0f, 1e-4);
    EXPECT_EQ(one.InPlanePoints()[0], 1);
    // An element outside the values' range, or before the first, is refused without a read:
    // the layered quad (index 3) reads, but values for one element have no place for it.
    PZYarroElementValues first;
    ASSERT_TRUE(first.Allocate(1, true));
    EXPECT_TRUE(m_access->ReadElementResult(4, 1, nullptr, rc.get(), 3, 24, 1.0f, one, true));
    EXPECT_FALSE(m_access->ReadElementResult(4, 1, nullptr, rc.get(), 3, 24, 1.0f, first, true));
    EXPECT_FALSE(m_access->ReadElementResult(4, 1, nullptr, rc.get(), -1, 5, 1.0f, one, true));
    EXPECT_FALSE(m_access->ReadElementValues(4, 1, nullptr, rc.get(), -1, 5, 1.0f, mean, true));

    // The whole model's read gives each element the same mean, not its first point.
    PZYarroElementValues all;
    ASSERT_TRUE(m_access->ReadElementResults(4, 1, nullptr, rc.get(), types, 1.0f, all, true, nullptr));
    ASSERT_EQ(all.ValueOffsets()[0], 0);
    EXPECT_EQ(all.InPlanePoints()[0], 1);
    EXPECT_NEAR(all.Values()[0], 1.0f, 1e-4);
    EXPECT_NEAR(all.Values()[1], 10.0f, 1e-3);
}

TEST_F(HiftoolElementResults, ResultantsFiltersAndLayers)
{
    Build();
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    const PZIntArray types = Types();

    PZYarroElementValues resultants;
    ASSERT_TRUE(m_access->ReadElementResults(0, 6, nullptr, rc.get(), types, 1.0f, resultants, true, nullptr));
    EXPECT_EQ(resultants.Values().GetCount(), 4 * 8);
    EXPECT_NEAR(resultants.Values()[7], Field(-kG, -kG), 1e-4);   // code 13: component 8

    PZIntArray filter;
    filter.AddGrow(3);
    PZYarroElementValues filtered;
    ASSERT_TRUE(m_access->ReadElementResults(0, 1, nullptr, rc.get(), types, 1.0f, filtered, true, &filter));
    EXPECT_EQ(filtered.ValueOffsets()[0], -1);
    EXPECT_EQ(filtered.ValueOffsets()[3], 0);

    ExpectTheLayeredQuadsLevelsAndFaces();
}

// A range of elements holds, element first + i at entry i, what the whole read holds for it; a
// range past the model's last element leaves the entries beyond it without values.
TEST_F(HiftoolElementResults, RangesHoldWhatTheWholeReadHoldsForTheirElements)
{
    Build();
    ASSERT_NE(Open(w), nullptr);
    auto rc = Case();
    const PZIntArray types = Types();
    for (int position : {0, 2})
    {
        PZYarroElementValues whole;
        ASSERT_TRUE(m_access->ReadElementResults(position, 1, nullptr, rc.get(), types, 2.0f, whole, true, nullptr));
        // An element's values end where the next element's begin.
        auto valuesOf = [](const PZYarroElementValues& block, int at) {
            const int offset = block.ValueOffsets()[at];
            int end = block.Values().GetCount();
            for (int next = at + 1; next < block.GetElementCount(); ++next)
                if (block.ValueOffsets()[next] >= 0)
                {
                    end = block.ValueOffsets()[next];
                    break;
                }
            return std::vector<float>(block.Values().GetData() + offset, block.Values().GetData() + end);
        };
        for (auto [first, count] : {std::pair{0, 2}, std::pair{2, 2}, std::pair{1, 1}, std::pair{3, 4}})
        {
            PZYarroElementValues range;
            ASSERT_TRUE(
                m_access->ReadElementRange(position, 1, nullptr, rc.get(), types, first, count, 2.0f, range, true));
            ASSERT_EQ(range.GetElementCount(), count);
            for (int i = 0; i < count; ++i)
            {
                const int e = first + i;
                if (e >= types.GetCount() || whole.ValueOffsets()[e] < 0)
                {
                    EXPECT_EQ(range.ValueOffsets()[i], -1) << "element " << e;
                    continue;
                }
                ASSERT_GE(range.ValueOffsets()[i], 0) << "element " << e;
                EXPECT_EQ(range.InPlanePoints()[i], whole.InPlanePoints()[e]);
                EXPECT_EQ(range.ThroughThicknessPoints()[i], whole.ThroughThicknessPoints()[e]);
                EXPECT_EQ(range.Plies()[i], whole.Plies()[e]);
                EXPECT_EQ(range.PointsPerPly()[range.PlyOffsets()[i]], whole.PointsPerPly()[whole.PlyOffsets()[e]]);
                EXPECT_EQ(valuesOf(range, i), valuesOf(whole, e)) << "position " << position << " element " << e;
                if (position == 0)
                {
                    const PZVector& a = range.PointCoordinates()[range.CoordinateOffsets()[i]];
                    const PZVector& b = whole.PointCoordinates()[whole.CoordinateOffsets()[e]];
                    EXPECT_EQ(a.x, b.x);
                    EXPECT_EQ(a.y, b.y);
                    EXPECT_EQ(a.z, b.z);
                }
            }
        }
    }
}

// A type-24 quad whose point coordinates carry no layer pair is read as one layer: split by
// layers it has the same two faces as with the pair.
TEST_F(HiftoolElementResults, LayeredQuadWithoutALayerPairHasItsTwoFaces)
{
    Build(false);
    ASSERT_NE(Open(w), nullptr);
    ExpectTheLayeredQuadsLevelsAndFaces();
}

TEST_F(HiftoolElementResults, OldLibrariesPutNodalValuesInTheElementsOrder)
{
    // One 8-node layered quad (type 35) with 2 x 2 points and six codes, read unsplit at its
    // nodes with a current library and with 6.7-02.
    const PointGrid quad{{-kG, kG}, {-kG, kG}, {0}, {}};
    w.Add(kModel, "GELMNT1", {1}, {1, 1, 35, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    w.Add(kModel, "RDPOINTS", {kSpalt, 1}, PointWords(7, 35, 4, quad.IJKDIM(), 0, 1, quad.Entries()));
    w.Add(kModel, "RDIELCOR", {7}, CoordinateWords(quad));
    w.Add(kModel, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    std::vector<float> stress{0, 1, kSpalt, 1};
    for (float y : {-kG, kG})
        for (float x : {-kG, kG})
            for (int c = 1; c <= 6; ++c) stress.push_back(c * Field(x, y));
    w.Add(kModel, "RVSTRESS", {kCase, 1}, stress);
    const std::string path = Write(w);
    PZIntArray types;
    types.AddGrow(35);

    auto read = [&](PZYarroElementValues& out) {
        auto rc = Case();
        ASSERT_NE(Open(path), nullptr);
        ASSERT_TRUE(m_access->ReadElementResults(2, 1, nullptr, rc.get(), types, 1.0f, out, true, nullptr));
        ASSERT_EQ(out.Values().GetCount(), 8 * 6);
    };
    PZYarroElementValues current, old;
    read(current);
    TearDown();
    SetUp();
    hesko::hif::HifSetVersionText("6.7-02");
    read(old);

    std::vector<float> expected(current.Values().GetData(), current.Values().GetData() + 48);
    const int type = 35, sets = 1, perNode = 6;
    FIXEXTRAP(&type, &sets, &perNode, expected.data());
    bool moved = false;
    for (int k = 0; k < 48; ++k)
    {
        EXPECT_FLOAT_EQ(old.Values()[k], expected[size_t(k)]) << k;
        moved = moved || old.Values()[k] != current.Values()[k];
    }
    EXPECT_TRUE(moved);
}

TEST_F(HiftoolElementResults, TransitionSolidReachesItsOwnNodesInItsDrawnLayout)
{
    const PointGrid cube{{-kG, kG}, {-kG, kG}, {-kG, kG}, {}};
    std::vector<float> element{1, 1, 36, 0};
    for (int n = 1; n <= 18; ++n) element.push_back(float(n));
    w.Add(kModel, "GELMNT1", {1}, element);
    w.Add(kModel, "RDPOINTS", {kSpalt, 1}, PointWords(7, 36, 8, cube.IJKDIM(), 0, 1, cube.Entries()));
    w.Add(kModel, "RDIELCOR", {7}, CoordinateWords(cube));
    w.Add(kModel, "RDSTRESS", {1}, {0, 1, 1});
    std::vector<float> stress{0, 1, kSpalt, 1};
    for (int p = 0; p < 8; ++p) stress.push_back(3.0f);
    w.Add(kModel, "RVSTRESS", {kCase, 1}, stress);
    ASSERT_NE(Open(w), nullptr);
    PZIntArray types;
    types.AddGrow(36);
    auto rc = Case();
    PZYarroElementValues nodes;
    ASSERT_TRUE(m_access->ReadElementResults(2, 1, nullptr, rc.get(), types, 1.0f, nodes, false, nullptr));
    ASSERT_EQ(nodes.InPlanePoints()[0], 20);
    ASSERT_EQ(nodes.Values().GetCount(), 20 * 6);
    for (int n = 0; n < 18; ++n) EXPECT_NEAR(nodes.Values()[n * 6], 3.0f, 1e-5) << n;
    for (int n = 18; n < 20; ++n) EXPECT_EQ(nodes.Values()[n * 6], 3.4028235e38f) << n;
}

TEST(HiftoolExtrapolationNodes, TransitionSolidsUseTheirOwnNodes)
{
    // The extrapolation knows these solids only by their own nodes.
    for (int type : {36, 37, 38})
    {
        EXPECT_NE(hesko::hif::HifNodeCornerMasks(type, 3, HiftoolExtrapolationNodeCount(type), 8), nullptr) << type;
        EXPECT_EQ(hesko::hif::HifNodeCornerMasks(type, 3, 20, 8), nullptr) << type;
    }
    EXPECT_EQ(HiftoolExtrapolationNodeCount(36), 18);
    EXPECT_EQ(HiftoolExtrapolationNodeCount(37), 15);
    EXPECT_EQ(HiftoolExtrapolationNodeCount(38), 12);
    EXPECT_EQ(HiftoolExtrapolationNodeCount(20), 20);
}

}  // namespace
