#include "platform/hif/HifExtrapolation.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace hesko::hif;

namespace {

bool IsUnit(const std::vector<float>& m, int n)
{
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (m[size_t(j * n + i)] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

}  // namespace

TEST(HifNumeric, MatricesOfCornerPointsThatDoNotSpanTheElement)
{
    std::vector<float> tex(64, 7.0f);
    int error = 0;
    const float same[3] = {0.5f, 0.5f, 0.5f}, spread[3] = {-0.5f, 0.0f, 0.5f}, b[2] = {-0.5f, 0.5f};
    NOD3EX(same, b, tex.data(), &error);
    EXPECT_EQ(error, -2);
    EXPECT_TRUE(IsUnit(tex, 3));
    NOD4EX(spread, same, tex.data(), &error);
    EXPECT_EQ(error, -2);
    EXPECT_TRUE(IsUnit(tex, 4));
    const float nan[2] = {std::numeric_limits<float>::quiet_NaN(), 0.5f};
    NOD8EX(b, b, nan, tex.data(), &error);
    EXPECT_EQ(error, -2);
    EXPECT_TRUE(IsUnit(tex, 8));
    // Fewer than four points cannot carry a linear field in a tetrahedron.
    const int three = 3;
    NODTEX(b, b, b, &three, tex.data(), &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(IsUnit(tex, 4));
    // Weights of every node sum to 1 where the points span the element.
    NOD6EX(spread, b, b, tex.data(), &error);
    ASSERT_EQ(error, 0);
    for (int node = 0; node < 6; ++node)
    {
        double sum = 0;
        for (int p = 0; p < 6; ++p) sum += tex[size_t(p * 6 + node)];
        EXPECT_NEAR(sum, 1.0, 1e-6);
    }
    std::vector<float> rect(6, 7.0f);
    const int rows = 2, columns = 3;
    MTXUNI(rect.data(), &rows, &columns);
    EXPECT_EQ(rect, (std::vector<float>{1, 0, 0, 1, 0, 0}));
}

TEST(HifNumeric, IntegrationPointsInTableOrder)
{
    // A table declared 2 (K) x 2 (J) x 3 (I), K fastest; the used part 2 x 1 x 2.
    const int table[12] = {5, 0, 9, 9, 3, -1, 9, 9, 9, 9, 9, 9};
    const int type = 21, NOI = 2, NOJ = 1, NOK = 2, LDI = 3, LDJ = 2, LDK = 2;
    int list[12] = {}, count = -1;
    GIGPNO(&type, table, &NOI, &NOJ, &NOK, &LDI, &LDJ, &LDK, list, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<int>(list, list + 2), (std::vector<int>{5, 3}));
    const int tooMany = 4;
    GIGPNO(&type, table, &tooMany, &NOJ, &NOK, &LDI, &LDJ, &LDK, list, &count);
    EXPECT_EQ(count, 0) << "more than the table holds";
}

TEST(HifNumeric, ExtrapolationRefusesArgumentsThatDoNotFit)
{
    std::vector<float> tex(16, 0.0f);
    const int four = 4;
    MTXUNI(tex.data(), &four, &four);
    const std::vector<float> in(64, 1.0f);
    struct Case { const char* what; int type, dimension, nodes, NOI, NOJ, NOK; std::vector<int> points; int NPS; };
    const Case cases[] = {
        {"no layout for 7 nodes", 5, 2, 7, 2, 2, 1, {1, 2, 3, 4}, 4},
        {"a corner missing from the grid", 5, 2, 4, 2, 2, 1, {1, 2, 0, 4}, 3},
        {"more points than a surface holds", 5, 2, 4, 2, 2, 1, {1, 2, 3, 4}, 3},
        {"a grid of more than 50 points", 5, 2, 4, 8, 8, 1, std::vector<int>(64, 1), 64},
        {"a transition solid with the hexahedron's 20 nodes", 36, 3, 20, 2, 2, 1, {1, 2, 3, 4}, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<float> out(64, -5.0f);
        const int surfaces = 1, values = 1, corners = c.dimension == 3 ? 8 : 4;
        int error = 0;
        EXTRAP(&c.type, &c.dimension, &c.nodes, &corners, tex.data(), &c.NOI, &c.NOJ, &c.NOK, c.points.data(), &surfaces,
               &c.NPS, &values, in.data(), out.data(), &error);
        EXPECT_EQ(error, -2) << c.what;
        EXPECT_EQ(out, std::vector<float>(64, -5.0f)) << c.what;
    }
}

TEST(HifNumeric, NodeLayoutsOfTransitionSolids)
{
    struct Case { int type, nodes; };
    for (const Case& c : {Case{36, 18}, Case{37, 15}, Case{38, 12}})
    {
        const uint8_t* masks = HifNodeCornerMasks(c.type, 3, c.nodes, 8);
        ASSERT_NE(masks, nullptr) << c.type;
        unsigned corners = 0;
        for (int n = 0; n < c.nodes; ++n)
        {
            EXPECT_NE(masks[n], 0) << c.type << " node " << n + 1;
            corners |= masks[n];
        }
        EXPECT_EQ(corners, 0xFFu) << "every corner belongs to a node";
    }
    // Type 36 joins the hexahedron's corners 2 and 6 in its node 9.
    EXPECT_EQ(HifNodeCornerMasks(36, 3, 18, 8)[8], 0x22);
    // The 20-node hexahedron: mid-side node 2 between corners 1 and 2, node 9 between 1 and 5.
    const uint8_t* hex = HifNodeCornerMasks(20, 3, 20, 8);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex[1], 0x03);
    EXPECT_EQ(hex[8], 0x11);
    EXPECT_EQ(hex[12], 0x10);
}
