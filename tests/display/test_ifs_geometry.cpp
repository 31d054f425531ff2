#include "core/PZOError.h"
#include "data/PZOGeometryRecords.h"
#include "display/PZOIFSGeometry.h"
#include "support/QuietErrorsTest.h"
#include "support/alloc_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FaceSets : public QuietErrorsTest
{
};

std::vector<int> Polygon(const PZIFS& ifs, int i)
{
    return std::vector<int>(ifs.GetPolygon(i), ifs.GetPolygon(i) + ifs.GetNodeCount(i));
}

// Offsets, counts and maps agree with each other polygon by polygon.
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
