#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOString.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FaceSets : public QuietErrorsTest
{
};

const PZubyte* Identity()
{
    static PZubyte local[256];
    for (int k = 0; k < 256; ++k)
        local[k] = PZubyte(k);
    return local;
}

std::vector<int> Polygon(const PZIFS& ifs, int i)
{
    return std::vector<int>(ifs.GetPolygon(i), ifs.GetPolygon(i) + ifs.GetNodeCount(i));
}

// Offsets, counts and both maps agree with each other polygon by polygon.
void ExpectConsistent(const PZIFS& ifs)
{
    int offset = 0;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        EXPECT_EQ(ifs.GetPolygonOffset(i), offset) << i;
        offset += ifs.GetNodeCount(i);
    }
    EXPECT_EQ(offset, ifs.GetNumConnects());
    if (ifs.GetPolygonElementMap())
    {
        EXPECT_EQ(ifs.GetPolygonElementMap()->GetCount(), ifs.GetNumPolygons());
    }
    if (ifs.GetElementFaces())
    {
        ASSERT_NE(ifs.GetPolygonElementMap(), nullptr);
        EXPECT_EQ(ifs.GetPolygonElementMap()->GetCount(), ifs.GetNumPolygons());
    }
    if (ifs.GetNodeCountArray())
    {
        EXPECT_EQ(ifs.GetNodeCountArray()->GetCount(), ifs.GetNumPolygons());
    }
}

// A general-layout face set with element map and face map, room for more.
void Fill(PZIFS& ifs, const std::vector<std::vector<int>>& polygons, int room = 8)
{
    int connects = 0;
    for (const auto& p : polygons)
        connects += int(p.size());
    ASSERT_TRUE(ifs.Allocate(int(polygons.size()) + room, connects + 8 * room, true, 0, true, false, false));
    for (size_t i = 0; i < polygons.size(); ++i)
        ASSERT_TRUE(ifs.AddElementFacePolygon(polygons[i].data(), Identity(), int(polygons[i].size()), int(i) + 10,
                                              int(i) % 6));
}

std::vector<std::vector<int>> Polygons(const PZIFS& ifs)
{
    std::vector<std::vector<int>> out;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        out.push_back(Polygon(ifs, i));
    return out;
}

std::vector<int> Elements(const PZIFS& ifs)
{
    std::vector<int> out;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        out.push_back(ifs.GetPolygonElementIndex(i));
    return out;
}

std::vector<int> Faces(const PZIFS& ifs)
{
    std::vector<int> out;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        out.push_back(ifs.GetPolygonElementFace(i));
    return out;
}

PZPolygon Record(std::vector<int> nodes, int element = -1)
{
    PZPolygon polygon;
    polygon.Set(nodes.data(), int(nodes.size()));
    polygon.SetElementIndex(element);
    return polygon;
}
} // namespace

TEST_F(FaceSets, UniformLayoutComputesOffsets)
{
    PZIFS ifs;
    ASSERT_TRUE(ifs.Allocate(3, 12, false, 0, false, true, false));
    ifs.SetUniformNodeCount(4);
    const int quads[3][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};
    for (const auto& quad : quads)
        ASSERT_TRUE(ifs.AddPolygon(quad, 4, -1));
    EXPECT_FALSE(ifs.AddPolygon(quads[0], 4, -1));   // no room was reserved for a fourth
    EXPECT_EQ(ifs.GetPolygonOffsets(), nullptr);
    EXPECT_EQ(ifs.GetPolygonOffset(2), 8);
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{1, 4, 5, 2}));
    EXPECT_EQ(ifs.GetPolygonElementIndex(1), -1);
    EXPECT_EQ(ifs.Hook(), 4);

    // A record of another size turns the face set to the general layout first.
    ASSERT_TRUE(ifs.SetPolygonRecord(1, Record({1, 4, 2}, 9)));
    ASSERT_NE(ifs.GetPolygonOffsets(), nullptr);
    EXPECT_EQ(ifs.GetUniformNodeCount(), 255);
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(Polygon(ifs, 2), (std::vector<int>{4, 6, 7, 5}));
    ExpectConsistent(ifs);
}

TEST_F(FaceSets, GeneralLayoutRecordEditsKeepOffsetsAndMaps)
{
    PZIFS ifs;
    ASSERT_TRUE(ifs.Allocate(4, 16, true, 5, true, false, false));
    EXPECT_EQ(ifs.GetNumElementFlags(), 5);
    const int tri[3] = {0, 1, 2};
    const PZubyte local[3] = {2, 1, 0};
    ASSERT_TRUE(ifs.AddPolygon(tri, 3, 4));
    ASSERT_TRUE(ifs.AddElementFacePolygon(tri, local, 3, 2, 1));
    ASSERT_TRUE(ifs.AddPolygon(tri, 3, -1));
    ASSERT_TRUE(ifs.ComputeUniformNodeCount());
    EXPECT_EQ(ifs.GetUniformNodeCount(), 3);
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{2, 1, 0}));
    // Every polygon has its element and face entries, -1 and 255 where it has none.
    EXPECT_EQ(ifs.GetPolygonElementIndex(0), 4);
    EXPECT_EQ(ifs.GetPolygonElementFace(0), 255);
    EXPECT_EQ(ifs.GetPolygonElementFace(1), 1);
    EXPECT_EQ(ifs.GetPolygonElementIndex(2), -1);

    ASSERT_TRUE(ifs.SetPolygonRecord(0, Record({5, 6, 7, 8, 9}, 3)));
    EXPECT_EQ(ifs.GetUniformNodeCount(), 255);
    EXPECT_EQ(Polygon(ifs, 0), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ifs.GetPolygonElementIndex(0), 3);
    ExpectConsistent(ifs);

    ASSERT_TRUE(ifs.RemovePolygon(0));
    EXPECT_EQ(ifs.GetNumPolygons(), 2);
    EXPECT_EQ(Polygon(ifs, 0), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(ifs.GetPolygonElementIndex(0), 2);
    EXPECT_EQ(ifs.GetPolygonElementFace(0), 1);   // the face numbers move with their polygons
    ExpectConsistent(ifs);

    PZPolygon record;
    ASSERT_TRUE(ifs.GetPolygonRecord(0, record));
    EXPECT_EQ(record.GetNumNodes(), 3);
    EXPECT_EQ(record.GetElementIndex(), 2);

    const PZPolygon records[2] = {Record({1, 2, 3, 4}, 8), Record({4, 5}, -1)};
    ASSERT_TRUE(ifs.AddPolygons(records, 2));
    EXPECT_EQ(ifs.GetNumPolygons(), 4);
    EXPECT_EQ(Polygon(ifs, 2), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ifs.GetPolygonElementIndex(2), 8);
    EXPECT_EQ(ifs.GetPolygonElementFace(3), 255);
    ExpectConsistent(ifs);

    PZIFS copy(ifs);
    EXPECT_EQ(copy.GetNumPolygons(), 4);
    EXPECT_EQ(Polygon(copy, 3), (std::vector<int>{4, 5}));
    EXPECT_EQ(copy.GetNumElementFlags(), 5);
    ExpectConsistent(copy);
    copy.Clear();
    EXPECT_EQ(copy.GetNumPolygons(), 0);
    EXPECT_EQ(copy.GetPolygonElementMap(), nullptr);
}

TEST_F(FaceSets, AddPolygonsToAUniformSetWithoutMapKeepsAlignment)
{
    PZIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 6, false, 0, false, true, false));
    ifs.SetUniformNodeCount(3);
    const int tri[3] = {0, 1, 2};
    ASSERT_TRUE(ifs.AddPolygon(tri, 3, -1));
    ASSERT_TRUE(ifs.AddPolygons(Record({3, 4, 5, 6}, 7)));
    ASSERT_NE(ifs.GetPolygonElementMap(), nullptr);
    EXPECT_EQ(ifs.GetPolygonElementIndex(0), -1);
    EXPECT_EQ(ifs.GetPolygonElementIndex(1), 7);
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{3, 4, 5, 6}));
    ExpectConsistent(ifs);
}

TEST_F(FaceSets, CheckedAppendsAndTheNodeLimit)
{
    PZIFS ifs;
    ASSERT_TRUE(ifs.Allocate(8, 600, true, 0, false, false, false));
    const int lineLike[4] = {5, 5, 7, 5};
    EXPECT_FALSE(ifs.AddPolygonChecked(true, false, lineLike, 4, 1));
    ASSERT_TRUE(ifs.AddPolygonChecked(true, true, lineLike, 4, 1));
    EXPECT_EQ(Polygon(ifs, 0), (std::vector<int>{5, 7}));
    const int same[3] = {3, 3, 3};
    EXPECT_FALSE(ifs.AddPolygonChecked(false, true, same, 3, 1));
    const int kept[3] = {3, 3, 4};
    ASSERT_TRUE(ifs.AddPolygonChecked(false, false, kept, 3, 2));
    EXPECT_EQ(Polygon(ifs, 1), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(ifs.GetNumPolygons(), 2);

    std::vector<int> many(256, 1);
    EXPECT_FALSE(ifs.AddPolygon(many.data(), 256, 0));
    EXPECT_FALSE(ifs.AddPolygonChecked(false, true, many.data(), 256, 0));
    PZPolygon huge;
    huge.Set(many.data(), 255);
    ASSERT_TRUE(ifs.AddPolygons(huge));
    EXPECT_EQ(ifs.GetNodeCount(2), 255);
    ExpectConsistent(ifs);
}

TEST_F(FaceSets, FailedCopyLeavesAnEmptyFaceSet)
{
    PZIFS source;
    ASSERT_TRUE(source.Allocate(2, 8, true, 3, true, false, false));
    const int quad[4] = {0, 1, 2, 3};
    source.AddPolygon(quad, 4, 0);
    source.AddPolygon(quad, 4, 1);
    for (int failAt = 1; failAt <= 8; ++failAt)
    {
        SCOPED_TRACE(failAt);
        PZIFS target;
        bool ok;
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(failAt);
            ok = target.Copy(source);
        }
        if (ok)
        {
            EXPECT_EQ(target.GetNumPolygons(), 2);
            continue;
        }
        EXPECT_EQ(target.GetNumPolygons(), 0);
        EXPECT_EQ(target.GetNumConnects(), 0);
        EXPECT_EQ(target.GetPolygonOffsets(), nullptr);
    }
}

TEST_F(FaceSets, PartFaceSetsShareOrCopyAndNumberThemselves)
{
    PZPartIFS* a = new PZPartIFS();
    a->AddRef();
    ASSERT_TRUE(a->Allocate(1, 3, false, 0, false, false, false));
    const int tri[3] = {0, 1, 2};
    ASSERT_TRUE(a->AddPolygon(tri, 3, -1));

    PZPartIFS shared, copied;
    EXPECT_GT(shared.GetSerialNumber(), a->GetSerialNumber());
    shared.InitFrom(a, true);
    copied.InitFrom(a, false);
    EXPECT_EQ(shared.GetIFS(), a->GetIFS());
    EXPECT_NE(copied.GetIFS(), a->GetIFS());
    EXPECT_EQ(copied.GetNumPolygons(), 1);
    EXPECT_TRUE(copied.AreTypesOutOfDate());

    PZIFS* held = a->GetIFS();
    EXPECT_EQ(held->GetRefCount(), 2);
    shared.SetIFS(held);   // the same face set again: nothing changes
    EXPECT_EQ(held->GetRefCount(), 2);
    PZRefCountClass::Release(a);
    EXPECT_EQ(shared.GetNumPolygons(), 1);   // still held by the sharer

    copied.IncrementSerialNumber();
    copied.IncrementSerialNumber();
    PZPartIFS later;
    EXPECT_GT(later.GetSerialNumber(), copied.GetSerialNumber());

    ASSERT_TRUE(shared.RemovePolygon(0));
    EXPECT_EQ(shared.GetNumPolygons(), 0);
}

TEST_F(FaceSets, UniformCodeFollowsTheOffsets)
{
    struct Case
    {
        std::vector<std::vector<int>> polygons;
        int code;
    } cases[] = {
        {{{0, 1, 2}, {2, 1, 3}, {3, 4, 5}}, 3},
        {{{0, 1, 2}, {0, 1, 2, 3}, {3, 4, 5}}, 255},
        {{{0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}}, 255},
        {{{7}, {8}}, 1},
    };
    for (const Case& c : cases)
    {
        PZIFS ifs;
        Fill(ifs, c.polygons);
        ASSERT_TRUE(ifs.ComputeUniformNodeCount());
        EXPECT_EQ(ifs.GetUniformNodeCount(), c.code);
    }
    PZIFS empty;
    EXPECT_TRUE(empty.ComputeUniformNodeCount());
    EXPECT_EQ(empty.GetUniformNodeCount(), 255);
}

TEST_F(FaceSets, PolygonOfConnectSkipsEmptyPolygons)
{
    PZIFS ifs;
    Fill(ifs, {{0, 1, 2}, {}, {}, {3, 4, 5, 6}, {7, 8}});
    ASSERT_TRUE(ifs.ComputeUniformNodeCount());
    const int expected[] = {0, 0, 0, 3, 3, 3, 3, 4, 4};
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ(ifs.GetPolygonOfConnect(p), expected[p]) << p;
    EXPECT_EQ(ifs.GetPolygonOfConnect(9), -1);
    EXPECT_EQ(ifs.GetPolygonOfConnect(-1), -1);

    PZIFS quads;
    ASSERT_TRUE(quads.Allocate(3, 12, false, 0, false, true, false));
    quads.SetUniformNodeCount(4);
    const int quad[4] = {0, 1, 2, 3};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(quads.AddPolygon(quad, 4, -1));
    EXPECT_EQ(quads.GetPolygonOfConnect(11), 2);
    EXPECT_EQ(quads.GetPolygonOfConnect(12), -1);
    // A uniform face set refuses a polygon of another size rather than break its arithmetic.
    ASSERT_TRUE(quads.Allocate(2, 8, false, 0, false, true, false));
    EXPECT_FALSE(quads.AddPolygon(quad, 3, -1));
}

TEST_F(FaceSets, AppendsKeepBothMapsInStep)
{
    PZIFS mapped, plain;
    Fill(mapped, {{0, 1, 2}, {1, 2, 3, 4}});
    ASSERT_TRUE(plain.AddGrowPolygon(std::vector<int>{5, 6, 7}.data(), 3, 4));
    ASSERT_TRUE(plain.AddGrowPolygon(std::vector<int>{5, 6}.data(), 2, -1));
    EXPECT_EQ(plain.GetPolygonElementMap(), nullptr);

    // From a face set with maps into one without: no element indices are kept.
    PZIFS target;
    target.Copy(plain);
    ASSERT_TRUE(target.AppendIFS(mapped, 100));
    EXPECT_EQ(target.GetPolygonElementMap(), nullptr);
    EXPECT_EQ(Polygons(target), (std::vector<std::vector<int>>{{5, 6, 7}, {5, 6}, {100, 101, 102}, {101, 102, 103, 104}}));
    EXPECT_EQ(target.GetUniformNodeCount(), 255);
    ExpectConsistent(target);

    // Into a face set with maps from one without: -1 and 255 for every appended polygon.
    ASSERT_TRUE(mapped.AppendIFS(plain, 0));
    EXPECT_EQ(Elements(mapped), (std::vector<int>{10, 11, -1, -1}));
    EXPECT_EQ(Faces(mapped), (std::vector<int>{0, 1, 255, 255}));
    ExpectConsistent(mapped);

    // Growing appends give maps their entries too, and every append refuses 256 nodes.
    std::vector<int> many(256, 3);
    EXPECT_FALSE(mapped.AddGrowPolygon(many.data(), 256, 1));
    for (int k = 0; k < 40; ++k)
        ASSERT_TRUE(mapped.AddGrowPolygon(many.data(), 3 + k % 3, k % 2 ? -1 : k));
    EXPECT_EQ(mapped.GetNumPolygons(), 44);
    EXPECT_EQ(mapped.GetPolygonElementIndex(43), -1);
    EXPECT_EQ(mapped.GetPolygonElementIndex(42), 38);
    EXPECT_EQ(mapped.GetPolygonElementFace(42), 255);
    ExpectConsistent(mapped);

    // A uniform face set that grows by a polygon of another size changes layout on the way.
    PZIFS uniform;
    ASSERT_TRUE(uniform.Allocate(1, 3, false, 0, false, true, false));
    uniform.SetUniformNodeCount(3);
    ASSERT_TRUE(uniform.AddPolygon(many.data(), 3, -1));
    ASSERT_TRUE(uniform.AddGrowPolygon(std::vector<int>{1, 2, 3, 4}.data(), 4, -1));
    EXPECT_EQ(uniform.GetUniformNodeCount(), 255);
    EXPECT_EQ(Polygon(uniform, 1), (std::vector<int>{1, 2, 3, 4}));
    ExpectConsistent(uniform);

    // Several at once: the offsets must match the list, or nothing changes.
    const PZIFS* list[2] = {&plain, &plain};
    PZIntArray three;
    for (int v : {0, 1, 2})
        three.AddGrow(v);
    const std::vector<std::vector<int>> before = Polygons(target);
    EXPECT_FALSE(target.AppendIFSArray(list, 2, three));
    EXPECT_EQ(Polygons(target), before);
    three.Remove(2, 1);
    ASSERT_TRUE(target.AppendIFSArray(list, 2, three));
    EXPECT_EQ(Polygon(target, 6), (std::vector<int>{6, 7, 8}));
    ExpectConsistent(target);
    // A face set appended to itself reads what it held before.
    ASSERT_TRUE(plain.AppendIFS(plain, 10));
    EXPECT_EQ(Polygons(plain), (std::vector<std::vector<int>>{{5, 6, 7}, {5, 6}, {15, 16, 17}, {15, 16}}));
}

TEST_F(FaceSets, GroupsOnlyDescribeTheOrderTheyWereMadeFor)
{
    PZIFS ifs;
    Fill(ifs, {{0, 1, 2, 3}, {0, 1, 2}, {4, 5, 6, 7}, {4, 5, 6}});
    ASSERT_TRUE(ifs.ComputeUniformNodeCount());
    int start = 0, count = 0;
    EXPECT_FALSE(ifs.SortPolygonsByNodeCount(false));
    EXPECT_FALSE(ifs.IsSortedByNodeCount());
    ASSERT_TRUE(ifs.SortPolygonsByNodeCount(true));
    EXPECT_EQ(Polygons(ifs), (std::vector<std::vector<int>>{{0, 1, 2}, {4, 5, 6}, {0, 1, 2, 3}, {4, 5, 6, 7}}));
    EXPECT_EQ(Elements(ifs), (std::vector<int>{11, 13, 10, 12}));
    EXPECT_EQ(Faces(ifs), (std::vector<int>{1, 3, 0, 2}));
    ExpectConsistent(ifs);
    ASSERT_TRUE(ifs.GetNodeCountGroup(3, start, count));
    EXPECT_EQ(std::make_pair(start, count), std::make_pair(0, 2));
    ASSERT_TRUE(ifs.GetNodeCountGroup(4, start, count));
    EXPECT_EQ(std::make_pair(start, count), std::make_pair(2, 2));
    EXPECT_FALSE(ifs.GetNodeCountGroup(2, start, count));   // an empty group
    EXPECT_FALSE(ifs.GetNodeCountGroup(5, start, count));   // no such group
    EXPECT_TRUE(ifs.SortPolygonsByNodeCount(false));         // already contiguous

    // Any edit that moves polygons leaves no groups behind.
    const auto edits = {
        +[](PZIFS& f) { return f.SetPolygonRecord(0, Record({1, 2, 3, 4})); },
        +[](PZIFS& f) { return f.RemovePolygon(0); },
        +[](PZIFS& f) { return f.RemovePolygons(1, 2); },
        +[](PZIFS& f) { return f.ReorderPolygonsByNodeCount(); },
        +[](PZIFS& f) { return f.AddGrowPolygon(std::vector<int>{1, 2}.data(), 2, -1); },
        +[](PZIFS& f) { f.Clear(); return f.GetUniformNodeCount() == 0; },
    };
    for (auto edit : edits)
    {
        PZIFS copy(ifs);
        ASSERT_TRUE(copy.IsSortedByNodeCount());
        EXPECT_TRUE(edit(copy));
        EXPECT_FALSE(copy.IsSortedByNodeCount());
        EXPECT_FALSE(copy.GetNodeCountGroup(3, start, count));
    }

    // Reordering by node count alone: triangles first, groups not made.
    PZIFS mixed;
    Fill(mixed, {{0, 1, 2, 3}, {4, 5, 6}, {6, 7, 8, 9}});
    mixed.SetUniformNodeCount(255);
    ASSERT_TRUE(mixed.ReorderPolygonsByNodeCount());
    EXPECT_EQ(Polygons(mixed), (std::vector<std::vector<int>>{{4, 5, 6}, {0, 1, 2, 3}, {6, 7, 8, 9}}));
    EXPECT_FALSE(mixed.IsSortedByNodeCount());
    ExpectConsistent(mixed);
    // An order that names a polygon twice is refused whole.
    PZIntArray twice;
    for (int v : {0, 0, 1})
        twice.AddGrow(v);
    EXPECT_FALSE(mixed.ReorderPolygons(twice));
    EXPECT_EQ(Polygon(mixed, 0), (std::vector<int>{4, 5, 6}));

    // A polygon of 0 nodes fits no group: the sort fails and leaves no groups.
    PZIFS withEmpty;
    Fill(withEmpty, {{0, 1, 2, 3}, {}, {4, 5, 6}, {0, 1, 2, 3}});
    withEmpty.SetUniformNodeCount(255);
    EXPECT_FALSE(withEmpty.SortPolygonsByNodeCount(true));
    EXPECT_FALSE(withEmpty.IsSortedByNodeCount());
    EXPECT_EQ(Polygon(withEmpty, 2), (std::vector<int>{4, 5, 6}));
}

TEST_F(FaceSets, RemovingUnusedNodesRenumbersInNodeOrder)
{
    PZNodes* nodes = new PZNodes(true, false);
    nodes->AddRef();
    for (int k = 0; k < 10; ++k)
        nodes->AddNode(PZVector(float(k), 0, 0), 100 + k);
    PZIFS ifs;
    Fill(ifs, {{7, 3}, {3, 7}});
    for (bool inPlace : {false, true})
    {
        PZIFS copy(ifs);
        PZNodes* out = inPlace ? nodes : new PZNodes(true, false);
        ASSERT_TRUE(copy.RemoveUnusedNodes(nodes, out));
        ASSERT_EQ(out->GetNumNodes(), 2);
        EXPECT_EQ(out->GetPosition(0).x, 3.0f);
        EXPECT_EQ(out->GetPosition(1).x, 7.0f);
        EXPECT_EQ((*out->GetIDs())[0], 103);
        EXPECT_EQ(Polygons(copy), (std::vector<std::vector<int>>{{1, 0}, {0, 1}}));
        if (!inPlace)
            delete out;
    }
    // An index outside the node set: refused, nothing renumbered.
    PZIFS bad;
    Fill(bad, {{0, 1, 2}});
    EXPECT_FALSE(bad.RemoveUnusedNodes(nodes, nodes));
    EXPECT_EQ(Polygon(bad, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(nodes->GetNumNodes(), 2);
    PZRefCountClass::Release(nodes);
}

TEST_F(FaceSets, InteriorFacesGoWithAllTheirCopies)
{
    // Two unit hexahedra stacked in x, nodes of the left 0..7 and of the right sharing 1, 2, 5, 6.
    const std::vector<std::vector<int>> left = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    const std::vector<std::vector<int>> right = {{1, 2, 9, 8},  {10, 11, 6, 5}, {1, 8, 11, 5},
                                                 {2, 6, 10, 9}, {5, 6, 2, 1},   {8, 9, 10, 11}};
    std::vector<std::vector<int>> all = left;
    all.insert(all.end(), right.begin(), right.end());
    PZIFS ifs;
    Fill(ifs, all);
    ASSERT_TRUE(ifs.RemoveInteriorPolygons());
    EXPECT_EQ(ifs.GetNumPolygons(), 10);
    for (const auto& p : Polygons(ifs))
        EXPECT_NE(p, (std::vector<int>{1, 2, 6, 5}));
    // The maps went with the polygons: the shared faces were polygons 5 and 10.
    EXPECT_EQ(Elements(ifs), (std::vector<int>{10, 11, 12, 13, 14, 16, 17, 18, 19, 21}));
    EXPECT_EQ(Faces(ifs), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 5}));
    ExpectConsistent(ifs);

    PZIFS single, mixed;
    Fill(single, {{1, 2, 3}});
    EXPECT_TRUE(single.RemoveInteriorPolygons());
    EXPECT_EQ(single.GetNumPolygons(), 1);
    Fill(mixed, {{1, 2, 3}, {1, 2, 3, 4}});
    EXPECT_TRUE(mixed.RemoveInteriorPolygons());
    EXPECT_EQ(mixed.GetNumPolygons(), 2);
    PZIFS twins;
    Fill(twins, {{1, 2, 3}, {3, 1, 2}});
    EXPECT_FALSE(twins.RemoveInteriorPolygons());   // nothing would be left
    EXPECT_EQ(twins.GetNumPolygons(), 2);
}

TEST_F(FaceSets, HistogramAndDegeneratePolygons)
{
    PZIFS ifs;
    PZIntArray histogram;
    EXPECT_EQ(ifs.GetNodeCountHistogram(histogram), 0);
    EXPECT_EQ(histogram.GetCount(), 1);
    Fill(ifs, {{4, 4, 9, 2}, {6, 6}, {5}, {1, 2, 3}, {7, 7, 7}, {2, 3, 4, 2}});
    EXPECT_EQ(ifs.GetNodeCountHistogram(histogram), 6);
    EXPECT_EQ(std::vector<int>(histogram.GetData(), histogram.GetData() + histogram.GetCount()),
              (std::vector<int>{0, 1, 1, 2, 2}));

    struct Case
    {
        bool removeRepeated;
        std::vector<std::vector<int>> polygons;
        std::vector<int> elements;
    } cases[] = {
        {true, {{4, 9, 2}, {1, 2, 3}, {2, 3, 4}}, {10, 13, 15}},
        {false, {{4, 4, 9, 2}, {1, 2, 3}, {2, 3, 4, 2}}, {10, 13, 15}},
    };
    for (const Case& c : cases)
    {
        PZIFS copy(ifs);
        ASSERT_TRUE(copy.RemoveDegeneratePolygons(c.removeRepeated));
        EXPECT_EQ(Polygons(copy), c.polygons);
        EXPECT_EQ(Elements(copy), c.elements);
        ExpectConsistent(copy);
    }
    // A polygon of no nodes alone is enough to change the face set.
    PZIFS withEmpty;
    Fill(withEmpty, {{1, 2, 3}, {}, {4, 5, 6}});
    ASSERT_TRUE(withEmpty.RemoveDegeneratePolygons(true));
    EXPECT_EQ(Polygons(withEmpty), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(Elements(withEmpty), (std::vector<int>{10, 12}));
    EXPECT_EQ(Faces(withEmpty), (std::vector<int>{0, 2}));
}

TEST_F(FaceSets, CheckOfOutsideDataNamesTheFirstBadPolygon)
{
    PZDataFEMElements elements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZElement element;
    element.Set(9, hex, 8);
    ASSERT_TRUE(elements.AddElement(element));
    ASSERT_TRUE(elements.AddElement(element));

    struct Case
    {
        const char* what;
        std::vector<int> nodes;
        int element;
        int face;
        bool good;
    } cases[] = {
        {"fits", {0, 1, 7}, 1, 5, true},
        {"no element", {0, 1, 7}, -1, 255, true},
        {"node equal to the count", {0, 8, 7}, 1, 5, false},
        {"negative node", {0, -1, 7}, 1, 5, false},
        {"face past the element's faces", {0, 1, 7}, 1, 6, false},
        {"element past the count", {0, 1, 7}, 2, 255, false},
        {"face without element", {0, 1, 7}, -1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PZIFS ifs;
        ASSERT_TRUE(ifs.Allocate(2, 6, true, 0, true, false, false));
        ASSERT_TRUE(ifs.AddElementFacePolygon(hex, Identity(), 3, 0, 0));
        ASSERT_TRUE(ifs.AddElementFacePolygon(c.nodes.data(), Identity(), 3, c.element, c.face));
        int bad = -5;
        PZString reason;
        EXPECT_EQ(ifs.CheckIndices(8, &elements, &bad, &reason), c.good);
        EXPECT_EQ(bad, c.good ? -1 : 1);
        EXPECT_EQ(reason.IsEmpty(), c.good);
    }

    // Offsets from a file that run past the connectivity are caught before any polygon is read.
    PZIFS broken;
    Fill(broken, {{0, 1, 2}, {2, 3, 4}});
    PZIntArray* offsets = new PZIntArray();
    for (int v : {0, 4})
        offsets->AddGrow(v);
    broken.SetPolygonOffsets(offsets);
    int bad = -5;
    EXPECT_FALSE(broken.CheckIndices(8, nullptr, &bad));
    EXPECT_EQ(bad, 0);
    PZIFS uniform;
    ASSERT_TRUE(uniform.Allocate(1, 3, false, 0, false, true, false));
    uniform.SetUniformNodeCount(3);
    ASSERT_TRUE(uniform.AddPolygon(hex, 3, -1));
    uniform.SetNumPolygons(2);
    EXPECT_FALSE(uniform.CheckIndices(8, nullptr, &bad));
}

TEST_F(FaceSets, BoxesCoverUsedNodesOnly)
{
    PZNodes nodes;
    const PZVector points[5] = {{0, 0, 0}, {1, 2, 3}, {-1, 5, 0}, {100, 100, 100}, {2, -4, 1}};
    for (const PZVector& p : points)
        nodes.AddNode(p);
    PZIFS ifs;
    Fill(ifs, {{0, 1, 2}, {1, 4}});
    PZBoundingBox box;
    ASSERT_TRUE(ifs.ComputeBoundingBox(nodes, box));
    EXPECT_EQ(box.min, PZVector(-1, -4, 0));
    EXPECT_EQ(box.max, PZVector(2, 5, 3));   // node 3 is not used
    box.Reset();
    ASSERT_TRUE(ifs.AddPolygonToBox(1, nodes, box));
    EXPECT_EQ(box.min, PZVector(1, -4, 1));

    // Indices outside the node set leave the box as it was.
    PZIFS bad;
    Fill(bad, {{0, 5, 1}});
    const PZBoundingBox before = box;
    EXPECT_FALSE(bad.ComputeBoundingBox(nodes, box));
    EXPECT_FALSE(bad.AddPolygonToBox(0, nodes, box));
    EXPECT_FALSE(bad.AddPolygonToBox(1, nodes, box));
    EXPECT_EQ(box.min, before.min);
    EXPECT_EQ(box.max, before.max);
}
