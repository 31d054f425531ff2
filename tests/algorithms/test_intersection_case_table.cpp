#include "API/algorithms/PZOIntersectionCaseTable.h"
#include "API/data/PZOElementTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const PZIntersectionCaseTable& Table() { return PZIntersectionCaseTable::Get(); }

std::vector<int> Row(int mask)
{
    std::vector<int> row;
    for (int k = 0; k < PZIntersectionCaseTable::kRowLength && Table().GetEdge(mask, k) >= 0; ++k)
        row.push_back(Table().GetEdge(mask, k));
    return row;
}

// Written independently of the table: an edge lies on a face when its ends are neighbours in
// the face's corner cycle.
bool OnFace(const PZElementTypeInfo& info, int face, int edge)
{
    const PZElementSurfaceInfo& f = info.cornerSurfaces[face];
    const int a = info.edges[edge].nodes[0], b = info.edges[edge].nodes[1];
    for (int k = 0; k < f.numNodes; ++k)
    {
        const int p = f.nodes[k], q = f.nodes[(k + 1) % f.numNodes];
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    }
    return false;
}

bool ShareFace(const PZElementTypeInfo& info, int e1, int e2)
{
    for (int f = 0; f < info.numSurfaces; ++f)
        if (OnFace(info, f, e1) && OnFace(info, f, e2))
            return true;
    return false;
}

// Whether the corners of one side are connected along the type's edges (plain flood fill).
bool SideConnected(const PZElementTypeInfo& info, unsigned above, bool side)
{
    std::vector<int> members;
    for (int i = 0; i < info.numCornerNodes; ++i)
        if (((above >> i) & 1u) == unsigned(side))
            members.push_back(i);
    if (members.empty())
        return false;
    std::vector<bool> reached(8, false);
    std::vector<int> stack{members[0]};
    reached[members[0]] = true;
    while (!stack.empty())
    {
        const int c = stack.back();
        stack.pop_back();
        for (int j = 0; j < info.numEdges; ++j)
        {
            const int a = info.edges[j].nodes[0], b = info.edges[j].nodes[1];
            const int other = a == c ? b : (b == c ? a : -1);
            if (other >= 0 && other < info.numCornerNodes && !reached[other] && ((above >> other) & 1u) == unsigned(side))
            {
                reached[other] = true;
                stack.push_back(other);
            }
        }
    }
    return std::all_of(members.begin(), members.end(), [&](int m) { return reached[m]; });
}

// The same cycle up to its first entry and direction.
bool SameCycle(std::vector<int> a, std::vector<int> b)
{
    if (a.size() != b.size())
        return false;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t r = 0; r < a.size(); ++r)
        {
            if (a == b)
                return true;
            std::rotate(a.begin(), a.begin() + 1, a.end());
        }
        std::reverse(a.begin(), a.end());
    }
    return false;
}

constexpr int kTriangle = 2, kQuad = 4, kTetrahedron = 7, kHexahedron = 9, kPentahedron = 11, kPyramid = 18;

} // namespace

TEST(IntersectionCaseTable, EveryConnectedLabellingHasACycleOfExactlyItsCutEdges)
{
    EXPECT_TRUE(Table().IsConsistent());
    for (int type : {kTriangle, kQuad, kTetrahedron, kHexahedron, kPentahedron, kPyramid})
    {
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        int reached = 0;
        for (unsigned above = 1; above + 1 < (1u << info.numCornerNodes); ++above)
        {
            if (!SideConnected(info, above, true) || !SideConnected(info, above, false))
                continue;
            ++reached;
            std::vector<int> cut;
            int mask = 0;
            for (int j = 0; j < info.numEdges; ++j)
                if (((above >> info.edges[j].nodes[0]) & 1u) != ((above >> info.edges[j].nodes[1]) & 1u))
                {
                    cut.push_back(j);
                    mask |= 1 << j;
                }
            SCOPED_TRACE(testing::Message() << info.name << " above " << above << " mask " << mask);
            EXPECT_TRUE(Table().IsReachable(mask));
            std::vector<int> row = Row(mask);
            if (cut.size() == 2)
            {
                EXPECT_EQ(row, cut);   // segments: ascending
                continue;
            }
            std::vector<int> sorted = row;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, cut);
            for (size_t k = 0; k < row.size(); ++k)
                EXPECT_TRUE(ShareFace(info, row[k], row[(k + 1) % row.size()])) << "entries " << k;
        }
        EXPECT_GT(reached, 0) << info.name;
    }
}

TEST(IntersectionCaseTable, TellingRows)
{
    const struct
    {
        int mask;
        std::vector<int> cycle;
    } rows[] = {
        {14, {1, 2, 3}},        {19, {0, 1, 4}},          {29, {0, 2, 3, 4}}, {549, {0, 2, 9, 5}},
        {2093, {0, 2, 3, 11, 5}}, {2961, {0, 4, 11, 9, 8, 7}},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(SameCycle(Row(r.mask), r.cycle)) << "mask " << r.mask;
    EXPECT_EQ(Row(0), std::vector<int>{});
    EXPECT_EQ(Row(1), std::vector<int>{0});
    EXPECT_EQ(Row(3), (std::vector<int>{0, 1}));
    EXPECT_EQ(Row(4095), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(Table().IsReachable(4095));
}
