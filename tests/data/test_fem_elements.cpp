#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using ElementList = std::vector<std::pair<int, std::vector<int>>>;

PZElement Record(int type, const std::vector<int>& nodes, int id = -1)
{
    PZElement element;
    element.Set(type, nodes.data(), int(nodes.size()), id);
    return element;
}

void AddAll(PZDataFEMElements& elements, const ElementList& list)
{
    for (const auto& [type, nodes] : list)
        ASSERT_TRUE(elements.AddElement(Record(type, nodes)));
}

std::vector<int> Values(const PZIntArray& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetCount());
}

// A block of nx x ny x nz unit hexahedra, nodes numbered x fastest.
struct HexBlock
{
    PZNodes* nodes = new PZNodes();
    PZDataFEMElements* elements = new PZDataFEMElements();

    HexBlock(int nx, int ny, int nz)
    {
        nodes->AddRef();
        elements->AddRef();
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                    nodes->AddNode(PZVector(float(i), float(j), float(k)));
        const auto id = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    elements->AddElement(Record(9, {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                                    id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                                    id(i, j + 1, k + 1)}));
    }
    ~HexBlock()
    {
        PZRefCountClass::Release(nodes);
        PZRefCountClass::Release(elements);
    }
};

class FEMElements : public QuietErrorsTest
{
};
} // namespace

TEST_F(FEMElements, MixedTypesCreateTheTypeArray)
{
    PZDataFEMElements elements;
    AddAll(elements, {{2, {0, 1, 2}}, {2, {1, 3, 2}}});
    EXPECT_EQ(elements.GetCommonElementType(), 2);
    EXPECT_EQ(elements.GetElementTypeArray(), nullptr);
    AddAll(elements, {{4, {2, 3, 4, 5}}});
    ASSERT_NE(elements.GetElementTypeArray(), nullptr);
    EXPECT_EQ(elements.GetCommonElementType(), 21);
    EXPECT_EQ(elements.GetElementType(0), 2);
    EXPECT_EQ(elements.GetElementType(1), 2);
    EXPECT_EQ(elements.GetElementType(2), 4);
    EXPECT_TRUE(elements.HasElementType(4));
    EXPECT_EQ(elements.GetNumConnects(0, -1), elements.GetConnects().GetCount());
    EXPECT_EQ(elements.GetNumConnects(1, 1), 3);
    // A record whose node list does not fit its type is refused, the arrays untouched.
    EXPECT_FALSE(elements.AddElement(Record(4, {1, 2, 3})));
    EXPECT_EQ(elements.GetNumElements(), 3);
    EXPECT_TRUE(elements.CheckElements(6));
}

TEST_F(FEMElements, SetGetAndRemoveKeepStartsInStep)
{
    PZDataFEMElements elements;
    AddAll(elements, {{2, {0, 1, 2}}, {2, {3, 4, 5}}, {2, {6, 7, 8}}});
    PZElement quad = Record(4, {10, 11, 12, 13}, 42);
    quad.SetUserProperty(0, 5);
    ASSERT_TRUE(elements.SetElement(1, quad));
    EXPECT_EQ(Values(elements.GetConnects()), (std::vector<int>{0, 1, 2, 10, 11, 12, 13, 6, 7, 8}));
    EXPECT_EQ(Values(elements.GetElementStarts()), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(elements.FindElementByID(42), 1);
    EXPECT_EQ(elements.GetCommonElementType(), 21);

    PZElement out;
    ASSERT_TRUE(elements.GetElement(1, out));
    EXPECT_EQ(out.GetType(), 4);
    EXPECT_EQ(out.GetUserID(), 42);
    EXPECT_EQ(out.GetUserProperty(0), 0);   // no property arrays: 0
    EXPECT_EQ(Values(*out.GetNodeList()), (std::vector<int>{10, 11, 12, 13}));

    ASSERT_TRUE(elements.RemoveElement(0));
    EXPECT_EQ(Values(elements.GetElementStarts()), (std::vector<int>{0, 4}));
    EXPECT_EQ(elements.GetElementType(0), 4);
    EXPECT_EQ(elements.FindElementByID(42), 0);
    EXPECT_TRUE(elements.CheckElements(14));

    ASSERT_TRUE(elements.SetNumUserProperties(2));
    elements.SetUserProperty(1, 1, 77);
    int value = 0;
    EXPECT_FALSE(elements.GetUserPropertyByID(1, 5, value));
    ASSERT_TRUE(elements.SetUserPropertyByID(1, 42, 9));
    ASSERT_TRUE(elements.GetUserPropertyByID(1, 42, value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(elements.AddUserPropertyArray(PZMakeIntArray(3, 4)));
    EXPECT_EQ(elements.GetNumUserProperties(), 3);
    EXPECT_FALSE(elements.AddUserPropertyArray(PZMakeIntArray(3, 4)));

    PZDataFEMElements* clone = elements.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Values(clone->GetConnects()), Values(elements.GetConnects()));
    EXPECT_EQ(clone->GetUserProperty(2, 1), 4);
    delete clone;

    elements.SetElementExpansionManager(new PZElementExpansionManager());
    PZElementExpansionManager* manager = elements.DetachElementExpansionManager();
    EXPECT_NE(manager, nullptr);
    EXPECT_EQ(elements.GetElementExpansionManager(), nullptr);
    delete manager;
}

// Starts held as their rule (as a read gives a block of one type) change under every edit as
// the array does: the edit writes them out first, and elements, starts and node list come out
// the same. A copy keeps the rule; elements of several types or a list of another length take
// none.
TEST_F(FEMElements, EditsOfStartsHeldAsTheirRuleMatchTheArray)
{
    const struct Case
    {
        const char* name;
        std::function<bool(PZDataFEMElements&)> edit;
    } cases[] = {
        {"nothing", [](PZDataFEMElements&) { return true; }},
        {"add a beam",
         [](PZDataFEMElements& e) {
             return e.AddElement(Record(0, {1, 2}));
         }},
        {"remove the second", [](PZDataFEMElements& e) { return e.RemoveElement(1); }},
        {"set the first to a beam",
         [](PZDataFEMElements& e) {
             return e.SetElement(0, Record(0, {4, 5}));
         }},
        {"grow by one", [](PZDataFEMElements& e) { return e.SetNumElements(4); }},
        {"room for more", [](PZDataFEMElements& e) { return e.ReallocNumElementSizeArrays(10); }},
        {"one start moved", [](PZDataFEMElements& e) { return e.SetElementNodeStart(2, 5), true; }},
        {"packed and back",
         [](PZDataFEMElements& e) { return e.PackConnects() && e.GetElementNode(2, 3) == 11 && e.UnpackConnects(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZDataFEMElements ruled, plain;
        for (PZDataFEMElements* e : {&ruled, &plain})
            AddAll(*e, {{15, {0, 1, 2, 3}}, {15, {4, 5, 6, 7}}, {15, {8, 9, 10, 11}}});
        ASSERT_TRUE(ruled.SetUniformStarts(4));
        ASSERT_TRUE(ruled.HoldsStartsAsRule());
        EXPECT_EQ(ruled.GetElementStart(2), 8);
        EXPECT_EQ(ruled.GetElementNode(1, 2), 6);
        EXPECT_EQ(ruled.GetNumConnects(1, 2), 8);
        ASSERT_TRUE(c.edit(ruled));
        ASSERT_TRUE(c.edit(plain));
        EXPECT_EQ(Values(ruled.GetElementStarts()), Values(plain.GetElementStarts()));
        EXPECT_EQ(Values(ruled.GetConnects()), Values(plain.GetConnects()));
        EXPECT_EQ(ruled.GetCapacity(), plain.GetCapacity());
        EXPECT_EQ(ruled.CheckElements(12), plain.CheckElements(12));
    }

    PZDataFEMElements ruled, copy, mixed;
    AddAll(ruled, {{15, {0, 1, 2, 3}}, {15, {4, 5, 6, 7}}});
    ASSERT_TRUE(ruled.SetUniformStarts(4));
    ASSERT_TRUE(copy.Copy(ruled));
    EXPECT_TRUE(copy.HoldsStartsAsRule());
    EXPECT_EQ(Values(copy.GetElementStarts()), (std::vector<int>{0, 4}));
    EXPECT_FALSE(ruled.SetUniformStarts(3)) << "a list of another length";
    EXPECT_TRUE(ruled.CheckElements(-1));
    // The rule spares no check of the type: a damaged one is named as with the array.
    ASSERT_TRUE(ruled.HoldsStartsAsRule());
    ruled.SetCommonElementType(PZElementType(25));
    int bad = -1;
    PZString reason;
    EXPECT_FALSE(ruled.CheckElements(-1, &bad, &reason));
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(std::string(~reason), "Element 0: type 25 is not 0 to 21.");
    AddAll(mixed, {{15, {0, 1, 2, 3}}, {7, {4, 5, 6, 7}}});
    EXPECT_FALSE(mixed.SetUniformStarts(4)) << "several types";
    EXPECT_FALSE(mixed.HoldsStartsAsRule());
    // Fresh arrays start at zero until their writer sets them, as they did.
    PZDataFEMElements fresh;
    ASSERT_TRUE(fresh.Allocate(3, 12, false, false, false, 0, true));
    EXPECT_EQ(Values(fresh.GetElementStarts()), (std::vector<int>{0, 0, 0}));
}

// Starts held as their rule keep their room: a reader of the whole array, on any thread and
// even when memory runs out, gets the rule's values written into that room, never a failure.
TEST_F(FEMElements, StartsRuleIsWrittenIntoItsOwnRoom)
{
    PZDataFEMElements elements;
    ASSERT_TRUE(elements.Allocate(300000, 1200000, false, false, false, 0, true));
    ASSERT_TRUE(elements.SetUniformStarts(4));
    const int capacity = elements.GetCapacity();
    std::vector<const int*> seen(4, nullptr);
    {
        ScopedAllocationFailure guard;
        FailAllocationsFromOnEveryThread(64 * 1024);
        std::vector<std::thread> readers;
        for (size_t t = 0; t < seen.size(); ++t)
            readers.emplace_back([&, t] { seen[t] = std::as_const(elements).GetElementStarts().GetData(); });
        for (std::thread& reader : readers)
            reader.join();
    }
    EXPECT_FALSE(elements.HoldsStartsAsRule());
    const PZIntArray& starts = std::as_const(elements).GetElementStarts();
    for (const int* data : seen)
        EXPECT_EQ(data, starts.GetData()) << "one room, written once";
    EXPECT_EQ(starts.GetCount(), 300000);
    EXPECT_EQ(elements.GetCapacity(), capacity);
    bool follows = true;
    for (int i = 0; i < capacity; ++i)
        follows = follows && starts.GetData()[i] == 4 * i;
    EXPECT_TRUE(follows) << "the whole room takes the rule";
    elements.Free();
    EXPECT_EQ(elements.GetNumElements(), 0);
    EXPECT_EQ(elements.GetElementStarts().GetCount(), 0);
}

TEST_F(FEMElements, FailedAllocationLeavesTheArraysFreed)
{
    for (int failAt = 1; failAt <= 6; ++failAt)
    {
        SCOPED_TRACE(failAt);
        PZDataFEMElements elements;
        AddAll(elements, {{2, {0, 1, 2}}, {4, {2, 3, 4, 5}}});
        bool ok;
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(failAt);
            ok = elements.Allocate(1000, 4000, true, true, true, 3, true);
        }
        if (ok)
        {
            EXPECT_EQ(elements.GetNumElements(), 1000);
            continue;
        }
        EXPECT_EQ(elements.GetNumElements(), 0);
        EXPECT_EQ(elements.GetConnects().GetCount(), 0);
        EXPECT_EQ(elements.GetElementTypeArray(), nullptr);
        EXPECT_EQ(elements.GetUserIDs(), nullptr);
        EXPECT_EQ(elements.GetCommonElementType(), 21);
    }
    PZDataFEMElements elements;
    AddAll(elements, {{2, {0, 1, 2}}, {4, {2, 3, 4, 5}}});
    {
        ScopedAllocationFailure guard;
        FailAllocationAfter(1);
        EXPECT_FALSE(elements.ReallocNumElementSizeArrays(5000));
    }
    EXPECT_EQ(elements.GetNumElements(), 0);
    EXPECT_EQ(elements.GetElementTypeArray(), nullptr);
}

namespace
{
struct NeighbourCase
{
    const char* name;
    ElementList elements;
    std::vector<int> neighbours;   // per element surface, element after element
};

// Unit cube A: nodes 0..7; its x = 1 face is 1 2 6 5.
const std::vector<int> kHexA = {0, 1, 2, 3, 4, 5, 6, 7};
} // namespace

TEST_F(FEMElements, NeighbourSearchMatchesSharedSurfaces)
{
    const NeighbourCase cases[] = {
        {"shared face in another order and start node",
         {{9, kHexA}, {9, {9, 2, 1, 8, 10, 6, 5, 11}}},
         {-1, -1, -1, 1, -1, -1, -1, -1, -1, 0, -1, -1}},
        // Nodes 3,000,000 apart: farther than a surface's key can say, and a node range far
        // wider than the surfaces.
        {"shared face of nodes far apart",
         {{9, {0, 1, 2, 3, 3000004, 3000005, 3000006, 3000007}}, {9, {9, 2, 1, 8, 10, 3000006, 3000005, 11}}},
         {-1, -1, -1, 1, -1, -1, -1, -1, -1, 0, -1, -1}},
        {"shell on a hexahedron face is no neighbour", {{9, kHexA}, {15, {1, 2, 6, 5}}}, {-1, -1, -1, -1, -1, -1, -1}},
        {"three tetrahedra on one triangle: the chain head takes the last partner",
         {{7, {0, 1, 2, 3}}, {7, {0, 1, 2, 4}}, {7, {0, 1, 2, 5}}},
         {2, -1, -1, -1, 2, -1, -1, -1, 0, -1, -1, -1}},
        {"a triangle inside a quad face is no match; a pyramid base on a hexahedron top is",
         {{9, kHexA}, {7, {1, 2, 6, 8}}, {18, {4, 5, 6, 7, 9}}},
         {-1, 2, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1}},
        {"collapsed hexahedra match by equal counts and contained nodes",
         {{9, {0, 1, 2, 2, 4, 5, 6, 6}}, {9, {8, 0, 2, 2, 9, 4, 6, 6}}},
         {-1, -1, -1, -1, 1, 1, -1, -1, -1, 0, 0, -1}},
        // Faces 1 2 6 5 and 1 3 4 6: one node sum, lowest and highest node, other nodes between.
        {"faces alike in sum and end nodes but not in the nodes between",
         {{9, kHexA}, {9, {1, 3, 4, 6, 20, 21, 22, 23}}},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        // The collapsed face 0 0 3 4 lies within the full face 0 3 4 12 and has its lowest node,
        // but is another surface (its node sum is 7, the other's 19): no match, however many
        // other surfaces the mesh has.
        {"a collapsed face inside a full one is no match",
         {{9, {0, 1, 2, 3, 4, 5, 6, 12}}, {9, {0, 20, 21, 3, 0, 22, 23, 4}}},
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const NeighbourCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZDataFEMElements elements;
        AddAll(elements, c.elements);
        EXPECT_EQ(elements.GetNeighbourStartIndex(0), -1);
        ASSERT_TRUE(elements.ComputeNeighbourInformation());
        ASSERT_TRUE(elements.HasNeighbourInformation());
        EXPECT_EQ(Values(*elements.GetNeighbours()), c.neighbours);
    }
    PZDataFEMElements pair;
    AddAll(pair, cases[0].elements);
    int element = 0, surface = 0;
    EXPECT_FALSE(pair.GetNeighbour(0, 3, element, &surface));
    EXPECT_EQ(element, -1);
    ASSERT_TRUE(pair.ComputeNeighbourInformation());
    ASSERT_TRUE(pair.GetNeighbour(0, 3, element, &surface));
    EXPECT_EQ(element, 1);
    EXPECT_EQ(surface, 3);
    // Any change to the elements drops the neighbours.
    AddAll(pair, {{7, {0, 1, 3, 4}}});
    EXPECT_FALSE(pair.HasNeighbourInformation());
}

TEST_F(FEMElements, LongChainOfOneSharedTriangle)
{
    // Seventy tetrahedra on one triangle: the chain head (the last element) ends with the first
    // element as partner, every other one refers to the head.
    constexpr int kCount = 70;
    PZDataFEMElements elements;
    for (int e = 0; e < kCount; ++e)
        AddAll(elements, {{7, {0, 1, 2, 3 + e}}});
    ASSERT_TRUE(elements.ComputeNeighbourInformation());
    for (int e = 0; e < kCount; ++e)
    {
        int element = -2;
        ASSERT_TRUE(elements.GetNeighbour(e, 0, element));
        EXPECT_EQ(element, e == kCount - 1 ? 0 : kCount - 1) << e;
    }
}

TEST_F(FEMElements, HexBlockOuterSurfaceAndAllFaces)
{
    HexBlock block(2, 2, 2);
    PZPartIFS outer, all, corners;
    ASSERT_TRUE(block.elements->CreateIFS(&outer, nullptr, 0, 0, nullptr, true, false));
    EXPECT_EQ(outer.GetNumPolygons(), 24);
    EXPECT_EQ(outer.GetNumConnects(), 96);
    ASSERT_TRUE(block.elements->CreateIFS(&all, nullptr, 0, 0, nullptr, false, false));
    EXPECT_EQ(all.GetNumPolygons(), 48);
    ASSERT_TRUE(block.elements->CreateIFS(&corners, nullptr, 0, 0, nullptr, true, true));
    EXPECT_EQ(corners.GetNumPolygons(), 24);
    ASSERT_EQ(outer.GetNumElementFlags(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(outer.GetElementFlag(i), 0);   // every corner element shows three faces
    // Every outer polygon lies on the block's boundary.
    for (int p = 0; p < outer.GetNumPolygons(); ++p)
    {
        PZBoundingBox box;
        box.Reset();
        box.Include(block.nodes->GetCoordinates().GetData(), outer.GetPolygon(p), 4);
        const bool onBoundary = box.min.x == box.max.x || box.min.y == box.max.y || box.min.z == box.max.z;
        const float level = box.min.x == box.max.x ? box.min.x : (box.min.y == box.max.y ? box.min.y : box.min.z);
        EXPECT_TRUE(onBoundary && (level == 0.0f || level == 2.0f)) << p;
    }
}

TEST_F(FEMElements, FilteredElementExposesItsNeighboursFaces)
{
    HexBlock block(2, 2, 2);
    PZubyte filter[8] = {4, 1, 1, 1, 1, 1, 1, 1};   // element 0 filtered out (mask 1, value 1)
    PZubyte visibility[8] = {0, 1, 1, 1, 1, 1, 1, 0};
    PZPartIFS ifs;
    ASSERT_TRUE(block.elements->CreateIFS(&ifs, filter, 1, 1, visibility, true, false));
    // Element 0's three outer faces go; the three neighbours' faces towards it come, and so do
    // the three faces towards element 7, whose visibility bit is clear.
    EXPECT_EQ(ifs.GetNumPolygons(), 24 - 3 + 3 + 3);
    int facingZero = 0;
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        EXPECT_NE(ifs.GetPolygonElementIndex(p), 0);
        int neighbour = -1;
        block.elements->GetNeighbour(ifs.GetPolygonElementIndex(p), ifs.GetPolygonElementFace(p), neighbour);
        facingZero += neighbour == 0;
    }
    EXPECT_EQ(facingZero, 3);
    EXPECT_EQ(ifs.GetElementFlag(0), 1 | 4);   // no polygon, and its filter byte
    EXPECT_EQ(ifs.GetElementFlag(1), 2 | 1);   // visible, filter byte 1
    EXPECT_EQ(ifs.GetElementFlag(7), 1);
}

TEST_F(FEMElements, ShellsAreNeverHashedAndAlwaysEmitted)
{
    PZDataFEMElements elements;
    AddAll(elements, {{15, {0, 1, 2, 3}}, {15, {0, 1, 2, 3}}, {0, {0, 4}}});
    PZPartIFS ifs;
    ASSERT_TRUE(elements.CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false));
    EXPECT_EQ(ifs.GetNumPolygons(), 3);
    EXPECT_EQ(Values(*elements.GetNeighbours()), (std::vector<int>{-1, -1}));
    EXPECT_EQ(elements.GetNeighbourStartIndex(2), -1);
}

TEST_F(FEMElements, UntrustedArraysAreNamedAndRefused)
{
    struct Case
    {
        const char* name;
        int element, start, type, node;   // what to spoil in element `element` (-1 keeps it)
        int badElement;
    };
    const Case cases[] = {
        {"start past the end", 1, 40, -1, 0, 1},
        {"type 25", 1, -1, 25, 0, 1},
        {"node index equal to the node count", 1, -1, -1, 12, 1},
        {"negative node index", 0, -1, -1, -3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZDataFEMElements elements;
        ASSERT_TRUE(elements.Allocate(2, 16, true, false, false, 0, true));
        for (int i = 0; i < 2; ++i)
        {
            elements.SetElementTypeRaw(i, 9);
            elements.SetElementNodeStart(i, 8 * i);
            for (int k = 0; k < 8; ++k)
                elements.GetConnects()[8 * i + k] = k + 4 * i;
        }
        ASSERT_TRUE(elements.CheckElements(12));
        if (c.start >= 0)
            elements.SetElementNodeStart(c.element, c.start);
        if (c.type >= 0)
            elements.SetElementTypeRaw(c.element, c.type);
        if (c.node != 0)
            elements.SetElementNode(c.element, 5, c.node);
        int bad = -1;
        PZString reason;
        EXPECT_FALSE(elements.CheckElements(12, &bad, &reason));
        EXPECT_EQ(bad, c.badElement);
        EXPECT_NE(std::string(~reason).find("Element " + std::to_string(c.badElement)), std::string::npos);
        if (c.start >= 0 || c.type >= 0)
        {
            PZPartIFS ifs;
            EXPECT_FALSE(elements.ComputeNeighbourInformation());
            EXPECT_FALSE(elements.HasNeighbourInformation());
            EXPECT_FALSE(elements.CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false));
            EXPECT_EQ(ifs.GetNumPolygons(), 0);
        }
    }
    PZDataFEMElements empty;
    EXPECT_TRUE(empty.CheckElements(0));
    PZPartIFS ifs;
    EXPECT_TRUE(empty.CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false));
    EXPECT_EQ(ifs.GetNumPolygons(), 0);
}

namespace
{
struct LocationCase
{
    const char* name;
    int type;
    std::vector<PZVector> nodes;
    PZVector inside, onFace, outside;
    int face;
    int outsideFound;   // -999 when the outside point also lies outside the node box
};
} // namespace

TEST_F(FEMElements, PointInElementForEveryVolumeShape)
{
    const LocationCase cases[] = {
        {"hexahedron", 9, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
         {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.5f}, {1.2f, 0.5f, 0.5f}, 3, -999},
        {"tetrahedron", 7, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0}, {0.5f, 0.5f, 0.5f}, 0, -1},
        {"pentahedron", 11, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, 1}, {0.6f, 0.6f, 0.5f}, 1, -1},
        {"pyramid", 18, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}},
         {0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0}, {0.9f, 0.9f, 0.9f}, 0, -1},
    };
    for (const LocationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZNodes nodes;
        std::vector<int> indices;
        for (const PZVector& p : c.nodes)
            indices.push_back(nodes.AddNode(p));
        PZDataFEMElements elements;
        AddAll(elements, {{c.type, indices}});
        int surface = 99;
        EXPECT_TRUE(elements.IsPointInElement(0, c.inside, nodes, &surface));
        EXPECT_EQ(surface, -1);
        EXPECT_TRUE(elements.IsPointInElement(0, c.onFace, nodes, &surface));
        EXPECT_EQ(surface, c.face);
        EXPECT_FALSE(elements.IsPointInElement(0, c.outside, nodes, &surface));

        PZVectorArray points;
        points.AddGrow(c.inside);
        points.AddGrow(c.outside);
        points.AddGrow(PZVector(5, 5, 5));
        PZIntArray found;
        ASSERT_TRUE(elements.FindElementsAtPoints(points, nullptr, nodes, found));
        EXPECT_EQ(Values(found), (std::vector<int>{0, c.outsideFound, -999}));
    }
}

TEST_F(FEMElements, FindElementsAtPointsPrefersTheLowerIndexAndRefreshesTheBox)
{
    HexBlock block(2, 1, 1);
    PZVectorArray points;
    points.AddGrow(PZVector(1, 0.5f, 0.5f));      // on the shared face
    points.AddGrow(PZVector(1.5f, 0.5f, 0.5f));
    points.AddGrow(PZVector(-1, 0.5f, 0.5f));
    PZIntArray found;
    ASSERT_TRUE(block.elements->FindElementsAtPoints(points, nullptr, *block.nodes, found));
    EXPECT_EQ(Values(found), (std::vector<int>{0, 1, -999}));

    int element = -1, surface = -1;
    float distance = -1;
    ASSERT_TRUE(block.elements->FindElementAtPoint(PZVector(1.5f, 0.5f, 0.5f), *block.nodes, element, surface, 0.1f,
                                                   &distance));
    EXPECT_EQ(element, 1);
    EXPECT_EQ(distance, 0.0f);

    // Moved nodes leave the stored box stale; the search must not take points inside for outside.
    block.nodes->GetBoundingBox();
    block.nodes->Translate(PZVector(10, 0, 0));
    PZVectorArray moved;
    moved.AddGrow(PZVector(11.5f, 0.5f, 0.5f));
    ASSERT_TRUE(block.elements->FindElementsAtPoints(moved, nullptr, *block.nodes, found));
    EXPECT_EQ(Values(found), (std::vector<int>{1}));
}

TEST_F(FEMElements, PositionsInsideElements)
{
    HexBlock block(1, 1, 1);
    PZVector p;
    block.elements->GetShrunkPosition(0, PZVector(1, 0, 0), *block.nodes, 0.0f, p);
    EXPECT_FLOAT_EQ(p.x, 0.875f);   // r = 1 becomes 0.75
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    block.elements->GetPositionAt(0, PZVector(-1, 1, 1), *block.nodes, p);
    EXPECT_EQ(p, PZVector(0, 1, 1));
    block.elements->GetElementCenter(0, *block.nodes, p);
    EXPECT_EQ(p, PZVector(0.5f, 0.5f, 0.5f));
    const float shrink = 0.5f;
    block.elements->GetElementSurfaceCenter(0, 1, *block.nodes, p, &shrink);
    EXPECT_EQ(p, PZVector(0.5f, 0.5f, 0.75f));

    // A tetrahedron is the hexahedron collapsed onto its nodes 2 and 3.
    PZNodes nodes;
    nodes.AddNode(PZVector(0, 0, 0));
    nodes.AddNode(PZVector(1, 0, 0));
    nodes.AddNode(PZVector(0, 1, 0));
    nodes.AddNode(PZVector(0, 0, 1));
    PZDataFEMElements tet;
    AddAll(tet, {{7, {0, 1, 2, 3}}});
    tet.GetPositionAt(0, PZVector(-1, 1, 1), nodes, p);
    EXPECT_EQ(p, PZVector(0, 0, 1));
    tet.GetPositionAt(0, PZVector(-1, 1, -1), nodes, p);
    EXPECT_EQ(p, PZVector(0, 1, 0));

    PZIntArray found;
    ASSERT_TRUE(block.elements->FindElementsWithEdge(0, 1, found));
    EXPECT_EQ(Values(found), (std::vector<int>{0}));
    PZIntArray surfaceStarts;
    ASSERT_TRUE(block.elements->ComputeElementSurfaceNodeStartArray(surfaceStarts));
    EXPECT_EQ(Values(surfaceStarts).size(), 24u);
    EXPECT_EQ(surfaceStarts[5], 20);
    EXPECT_EQ(block.elements->GetElementSurfaceNodeOffset(0, 5), 20);
}

TEST_F(FEMElements, NeighbourSearchTracesItsStepsAndNodesDumpTheirRange)
{
    using testing::internal::CaptureStderr;
    using testing::internal::GetCapturedStderr;
    PZSetTraceFileName(PZString(""));   // console only
    const bool timers = PZTraceTimer::IsEnabled();
    PZTraceTimer::SetEnabled(true);
    HexBlock block(1, 1, 2);
    CaptureStderr();
    ASSERT_TRUE(block.elements->ComputeNeighbourInformation());
    std::string trace = GetCapturedStderr();
    PZTraceTimer::SetEnabled(timers);
    for (const char* label : {"FEMElements::CompNeighbourInfo", "Done creating array", "Hashing",
                              "Finding neighbours", "Total."})
        EXPECT_NE(trace.find(label), std::string::npos) << label;

    PZNodes two;
    two.AddNode(PZVector(0, 0, 0));
    two.AddNode(PZVector(1, 2, 3));
    CaptureStderr();
    two.Dump();
    trace = GetCapturedStderr();
    EXPECT_NE(trace.find(">>>>PZNodes   total num nodes = 2"), std::string::npos);
    EXPECT_NE(trace.find("dumping range 0 to 1 (num nodes 2)"), std::string::npos);
    EXPECT_NE(trace.find("1:  coord=1.000000  2.000000  3.000000"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("2: "), std::string::npos);
    EXPECT_EQ(trace.find("ERROR"), std::string::npos);
}

namespace
{
// Everything a reader sees of the user IDs and properties: single values, look-ups by ID, the
// records, and last (they write a rule out) the whole arrays.
struct ElementNumbersSeen
{
    std::vector<int> ids, properties[3], found, recordIDs, recordProperties;
    std::vector<int> idArray, propertyArrays[3];
    bool operator==(const ElementNumbersSeen&) const = default;
};

ElementNumbersSeen SeeNumbers(PZDataFEMElements& elements)
{
    ElementNumbersSeen seen;
    for (int i = 0; i < elements.GetNumElements(); ++i)
    {
        seen.ids.push_back(elements.GetUserID(i));
        for (int k = 0; k < 3; ++k)
            seen.properties[k].push_back(elements.HasUserProperty(k) ? elements.GetUserProperty(k, i) : -99);
        // Elements added by a new count have no nodes to make a record of.
        PZElement record;
        if (elements.GetElementStarts()[i] >= elements.GetConnects().GetCount() || !elements.GetElement(i, record))
            continue;
        seen.recordIDs.push_back(record.GetUserID());
        for (int k = 0; k < 3; ++k)
            seen.recordProperties.push_back(record.GetUserProperty(k));
    }
    for (int id = -1; id <= 12; ++id)
        seen.found.push_back(elements.FindElementByID(id));
    if (const PZIntArray* ids = elements.GetUserIDs())
        seen.idArray = Values(*ids);
    for (int k = 0; k < 3; ++k)
        if (const PZIntArray* values = elements.GetUserPropertyArray(k))
            seen.propertyArrays[k] = Values(*values);
    return seen;
}
}  // namespace

// User IDs numbered in order and properties of one value are held as their rule once compacted:
// whatever is done to the elements afterwards, a reader sees what it sees of the same elements
// never compacted. The rows read single values first, then change the elements: a write of a
// value the rule gives, writes of other values (the first writes the array out), adding,
// setting and removing elements, a new count, a copy, and IDs not in order (never compacted).
TEST_F(FEMElements, CompactedNumbersAndPropertiesReadAsTheArraysDid)
{
    const struct
    {
        const char* name;
        bool inOrder;
        std::function<void(PZDataFEMElements&)> change;
    } rows[] = {
        {"nothing", true, [](PZDataFEMElements&) {}},
        {"the rule's own values", true,
         [](PZDataFEMElements& e) {
             EXPECT_TRUE(e.SetUserProperty(0, 2, 7));
             EXPECT_TRUE(e.SetUserPropertyByID(1, 3, 0));
         }},
        {"another material", true,
         [](PZDataFEMElements& e) {
             EXPECT_EQ(e.GetUserProperty(1, 4), 0);
             EXPECT_TRUE(e.SetUserProperty(1, 4, 9));
             EXPECT_TRUE(e.SetUserPropertyByID(0, 1, 8));
         }},
        {"an added element", true,
         [](PZDataFEMElements& e) {
             EXPECT_TRUE(e.AddElement(Record(2, {0, 1, 2}, 11)));
         }},
        {"a set element", true,
         [](PZDataFEMElements& e) {
             PZElement record = Record(2, {2, 1, 0}, 10);
             record.SetUserProperty(1, 5);
             EXPECT_TRUE(e.SetElement(1, record));
         }},
        {"a removed element", true, [](PZDataFEMElements& e) { EXPECT_TRUE(e.RemoveElement(2)); }},
        {"two more elements", true, [](PZDataFEMElements& e) { EXPECT_TRUE(e.SetNumElements(8)); }},
        {"one property less", true, [](PZDataFEMElements& e) { EXPECT_TRUE(e.SetNumUserProperties(1)); }},
        {"a copy", true,
         [](PZDataFEMElements& e) {
             PZDataFEMElements* copy = e.Clone();
             ASSERT_NE(copy, nullptr);
             EXPECT_TRUE(e.Copy(*copy));
             EXPECT_TRUE(copy->SetUserProperty(0, 0, 1));
             delete copy;
         }},
        {"IDs not in order", false, [](PZDataFEMElements& e) { EXPECT_TRUE(e.SetUserProperty(1, 0, 3)); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        PZDataFEMElements plain, compacted;
        for (PZDataFEMElements* elements : {&plain, &compacted})
        {
            for (int i = 0; i < 6; ++i)
                ASSERT_TRUE(elements->AddElement(Record(2, {i, i + 1, i + 2}, row.inOrder ? i + 1 : 6 - i)));
            ASSERT_TRUE(elements->SetNumUserProperties(2));
            for (int i = 0; i < 6; ++i)
                ASSERT_TRUE(elements->SetUserProperty(0, i, 7));
        }
        compacted.CompactDefaultArrays();
        EXPECT_EQ(compacted.GetUserID(3), row.inOrder ? 4 : 3);
        row.change(plain);
        row.change(compacted);
        const ElementNumbersSeen seen = SeeNumbers(compacted), expected = SeeNumbers(plain);
        EXPECT_EQ(seen.ids, expected.ids);
        EXPECT_EQ(seen.properties[1], expected.properties[1]);
        EXPECT_EQ(seen.idArray, expected.idArray);
        EXPECT_TRUE(seen == expected);
    }
}

// Threads that first ask for a compacted array at once all get the one array written out.
TEST_F(FEMElements, CompactedArrayIsWrittenOutOnceForConcurrentReaders)
{
    PZDataFEMElements elements;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(elements.AddElement(Record(2, {0, 1, 2}, 5 + i)));
    elements.CompactDefaultArrays();
    std::vector<const PZIntArray*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = static_cast<const PZDataFEMElements&>(elements).GetUserIDs(); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (const PZIntArray* ids : seen)
        EXPECT_EQ(ids, seen[0]);
    std::vector<int> expected(1000);
    std::iota(expected.begin(), expected.end(), 5);
    EXPECT_EQ(Values(*seen[0]), expected);
}

// A numbering or a property value broken once, far into a large block (searched chunk by chunk
// on several threads), keeps the array as it was; a property set to one value reads it for
// every element until a write of another.
TEST_F(FEMElements, RuleBrokenOnceFarIntoALargeBlockKeepsTheArray)
{
    constexpr int kCount = 200000;
    for (const int broken : {70000, 131072, kCount - 1})
    {
        SCOPED_TRACE(broken);
        PZDataFEMElements elements;
        ASSERT_TRUE(elements.Allocate(kCount, 0, false, true, false, 2, true));
        int* ids = elements.GetUserIDs()->GetData();
        std::iota(ids, ids + kCount, 1);
        ids[broken] = -7;
        elements.GetUserPropertyArray(0)->GetData()[broken] = 5;
        elements.CompactDefaultArrays();
        ASSERT_TRUE(elements.SetUserPropertyValue(1, 3));
        int wrong = 0;
        for (int i = 0; i < kCount; ++i)
            wrong += elements.GetUserID(i) != (i == broken ? -7 : i + 1) ||
                     elements.GetUserProperty(0, i) != (i == broken ? 5 : 0) || elements.GetUserProperty(1, i) != 3;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(elements.FindElementByID(-7), broken);
        EXPECT_EQ(elements.FindElementByID(broken + 1), -1);
        EXPECT_EQ(elements.FindElementByID(kCount), kCount - 1 == broken ? -1 : kCount - 1);
        ASSERT_TRUE(elements.SetUserProperty(1, broken, 4));
        const PZIntArray* materials = elements.GetUserPropertyArray(1);
        ASSERT_NE(materials, nullptr);
        ASSERT_EQ(materials->GetCount(), kCount);
        EXPECT_EQ(std::count(materials->GetData(), materials->GetData() + kCount, 3), kCount - 1);
        EXPECT_EQ((*materials)[broken], 4);
    }
}
