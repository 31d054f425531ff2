#include "postprocessor/access/FamilyElementTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct EdgeRow
{
    int type;
    int libraryType;
    int dimension;
    int nodeCount;
    const char* name;
};

// Rows 0 and outside 1..183 answer as the empty fallback row.
TEST(FamilyElementTypes, EdgeRows)
{
    const EdgeRow rows[] = {
        {0, 20, 0, 0, ""},          {-1, 20, 0, 0, ""},         {24, 4, 2, 4, "FQUS/FFQ"},
        {36, 10, 3, 20, "TRSI12"},  {48, 20, 0, 0, "????"},     {100, 20, 0, 0, "GHEX"},
        {163, 20, 0, 0, "GHEX"},    {164, 0, 1, 2, "BEAM"},     {178, 14, 3, 8, "BRICKSHELL"},
        {181, 17, 0, 1, "POINT"},   {183, 19, 3, 13, "PYRAMID_13"}, {184, 20, 0, 0, ""},
        {500, 20, 0, 0, ""},        {70, 20, 0, 0, "MATR"},     {1, 20, 0, 0, ""},
    };
    for (const EdgeRow& row : rows)
    {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(GetElementTypeLibraryType(row.type), row.libraryType);
        EXPECT_EQ(GetElementTypeDimension(row.type), row.dimension);
        EXPECT_EQ(GetElementTypeNodeCount(row.type), row.nodeCount);
        EXPECT_STREQ(GetElementTypeName(row.type), row.name);
        ASSERT_NE(GetElementTypeNodeOrder(row.type), nullptr);
    }
}

std::vector<int> Order(int type)
{
    const int* order = GetElementTypeNodeOrder(type);
    return std::vector<int>(order, order + GetElementTypeNodeCount(type));
}

TEST(FamilyElementTypes, NodeOrders)
{
    EXPECT_EQ(Order(20), (std::vector<int>{0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11}));
    EXPECT_EQ(Order(28), (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7}));
    EXPECT_EQ(Order(30), (std::vector<int>{0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8}));
    EXPECT_EQ(Order(31), (std::vector<int>{0, 2, 4, 9, 1, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Order(52), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(Order(61), (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7, 8}));
    // The degenerate transition solid fills library nodes 1 and 5 with family node 8.
    const std::vector<int> trsi12 = Order(36);
    EXPECT_EQ(trsi12[1], 8);
    EXPECT_EQ(trsi12[5], 8);
    EXPECT_EQ(Order(37), (std::vector<int>{0, 6, 8, 3, 10, 6, 8, 13, 1, 7, 2, 4, 11, 7, 12, 14, 5, 6, 8, 9}));
    EXPECT_EQ(Order(38), (std::vector<int>{0, 4, 6, 8, 9, 4, 6, 8, 1, 5, 7, 2, 10, 5, 7, 11, 3, 4, 6, 8}));
    // Every other row with nodes reads its nodes in place; the fallback order is the identity.
    for (int type : {2, 21, 24, 33, 44, 66, 164, 174, 183})
    {
        const std::vector<int> order = Order(type);
        for (int k = 0; k < int(order.size()); ++k)
            EXPECT_EQ(order[k], k) << "type " << type;
    }
    for (int k = 0; k < kFamilyElementMaxNodes; ++k)
        EXPECT_EQ(GetElementTypeNodeOrder(-5)[k], k);
}

// Every node order stays inside the family element's nodes.
TEST(FamilyElementTypes, NodeOrdersStayInsideTheirElement)
{
    for (int type = 0; type < kFamilyElementTypeCount; ++type)
    {
        const std::vector<int> order = Order(type);
        for (int index : order)
        {
            EXPECT_GE(index, 0) << type;
            EXPECT_LT(index, kFamilyElementMaxNodes) << type;
        }
    }
}

bool In(int type, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), type) != set.end(); }

// The categories as the type list states them, written out by hand from the rows' dimensions
// and node counts, against the predicates over every row and past both ends.
TEST(FamilyElementTypes, PredicatesOverEveryRow)
{
    const auto dim1 = {2, 10, 12, 13, 15, 16, 17, 22, 23, 40, 46, 49, 51, 68};
    const auto dim2 = {3, 5, 6, 8, 9, 24, 25, 26, 27, 28, 29, 34, 35, 41, 42, 43, 44, 52, 53, 59, 60, 61, 66, 67};
    const auto dim3 = {20, 21, 30, 31, 32, 33, 36, 37, 38, 56};
    const auto membranes = {3, 6, 8, 9};
    const auto secondOrderShells = {26, 27, 28, 29, 34, 35, 43, 44, 66, 67};
    for (int t = -2; t <= kFamilyElementTypeCount + 1; ++t)
    {
        SCOPED_TRACE(t);
        const bool shell = In(t, dim2) && !In(t, membranes);
        EXPECT_EQ(IsBeamElementType(t), In(t, dim1) && t != 10);
        EXPECT_EQ(IsTrussElementType(t), t == 10);
        EXPECT_EQ(IsMembraneElementType(t), In(t, membranes));
        EXPECT_EQ(IsSecondOrderMembraneType(t), t == 6 || t == 8);
        EXPECT_EQ(IsShellElementType(t), shell);
        EXPECT_EQ(IsSecondOrderShellType(t), In(t, secondOrderShells));
        EXPECT_EQ(IsLayeredShellElementType(t), In(t, {27, 29, 34, 35}));
        EXPECT_EQ(IsSolidElementType(t), In(t, dim3));
        EXPECT_EQ(IsLayerPointShellType(t), In(t, {24, 25, 26, 27, 28, 29, 34, 35}));
        EXPECT_EQ(HasSurfaceResultPoints(t), In(t, {26, 27, 28, 29, 34, 35}));
        // The dimension column agrees with the hand-written lists for the family's rows.
        if (t >= 1 && t <= kFamilyElementTypeLastOwn)
        {
            EXPECT_EQ(GetElementTypeDimension(t), In(t, dim1) ? 1 : In(t, dim2) ? 2 : In(t, dim3) ? 3 : 0);
        }
    }
}

struct ApplicabilityCase
{
    int type;
    int position;
    int attribute;
    int component;
    bool expected;
};

TEST(FamilyElementTypes, ResultApplicability)
{
    const ApplicabilityCase cases[] = {
        {2, 2, 4, -1, true},     // beam forces at elements
        {2, 3, 4, -1, false},    // ... but not averaged at nodes
        {2, -1, 11, -1, true},   // beam stresses somewhere
        {2, 2, 1, 6, false},     // a beam has no stress tensor
        {10, 2, 1, 6, true},     // truss axial stress
        {10, 2, 1, 7, false},
        {10, -1, 1, -1, true},
        {10, 2, 4, -1, false},   // a truss is no beam
        {24, 1, 0, -1, false},   // first-order shell: no surface result points
        {26, 1, 0, -1, true},
        {26, 0, 5, -1, false},   // surface points take the place of result points
        {26, 1, 5, -1, true},
        {5, 0, 5, -1, true},
        {26, 3, 6, -1, true},    // resultants averaged at nodes, unlayered
        {26, 0, 6, -1, false},
        {27, 0, 6, -1, true},    // layered: at result points, not at nodes
        {27, 3, 6, -1, false},
        {24, 2, 12, 75, true},   // surface loads on shells, at elements only
        {24, 2, 12, 78, true},
        {24, 2, 12, 79, false},
        {24, 3, 12, 75, false},
        {3, 2, 12, 75, false},   // not on membranes
        {3, 2, 6, -1, true},
        {3, 0, 6, -1, false},
        {21, 3, 1, -1, true},
        {21, 2, 6, -1, false},
        {21, 1, 0, -1, false},
        {21, 2, 3, 89, true},
        {21, 0, 3, -1, false},
        {21, 3, 7, -1, false},   // nodal results belong to nodes
        {2, 3, 13, -1, false},
        {11, 2, 0, -1, false},   // point masses deliver nothing
        {164, 2, 0, -1, false},  // the library's own rows are no family category
        {0, 2, 0, -1, false},
        {184, 2, 0, -1, false},
        {-1, -1, 0, -1, false},
        {21, 5, 0, -1, false},
        {21, -2, 0, -1, false},
        {21, 2, 16, -1, false},
    };
    for (const ApplicabilityCase& c : cases)
        EXPECT_EQ(IsResultApplicable(c.type, c.position, c.attribute, c.component), c.expected)
            << c.type << " " << c.position << " " << c.attribute << " " << c.component;
}

}  // namespace
