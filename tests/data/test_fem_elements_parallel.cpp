// The neighbour search and the face sets of element arrays give the serial result, element for
// element, on any number of threads and with any chunk size, a released neighbour table
// searched anew gives the same answers, and so does a result's range taken in chunks. A packed
// node list answers every question as the list itself, comes back the same for reads and edits
// and once for readers on several threads, and a shared list is never packed.
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOParallel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/ScopedParallel.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>
#include <functional>
#include <string>
#include <vector>

namespace
{
void Add(PZDataFEMElements& elements, int type, const std::vector<int>& nodes)
{
    PZElement element;
    element.Set(type, nodes.data(), int(nodes.size()), -1);
    ASSERT_TRUE(elements.AddElement(element));
}

// A block of side^3 cells; cell by cell a hexahedron, a wedge, a pyramid, a tetrahedron (the
// last three fill part of their cell, so some faces are shared and some are not), and every
// seventh cell a second hexahedron of the same nodes.
void MixedVolumes(PZDataFEMElements& elements, int side)
{
    const int n = side + 1;
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                const int b = (k * n + j) * n + i;
                const int h[8] = {b, b + 1, b + n + 1, b + n, b + n * n, b + n * n + 1, b + n * n + n + 1, b + n * n + n};
                const int cell = (k * side + j) * side + i;
                switch (cell % 4)
                {
                case 0: Add(elements, 9, {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]}); break;
                case 1: Add(elements, 11, {h[0], h[1], h[2], h[4], h[5], h[6]}); break;
                case 2: Add(elements, 18, {h[0], h[1], h[2], h[3], h[4]}); break;
                default: Add(elements, 7, {h[0], h[1], h[3], h[4]}); break;
                }
                if (cell % 7 == 0)
                    Add(elements, 9, {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]});
            }
}

// A block of side^3 hexahedra, one element type (the arrays keep no type array); node b is
// numbered stride * b, so a wide stride spreads every run of elements over all partitions.
void Hexahedra(PZDataFEMElements& elements, int side, int stride = 1)
{
    const int n = side + 1;
    const auto add = [&](std::vector<int> nodes) {
        for (int& node : nodes)
            node *= stride;
        Add(elements, 9, nodes);
    };
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                const int b = (k * n + j) * n + i;
                add({b, b + 1, b + n + 1, b + n, b + n * n, b + n * n + 1, b + n * n + n + 1, b + n * n + n});
            }
}

// Pairs of tetrahedra sharing a triangle of their own, partner k + 1 + k % spread places on:
// about 2 * spread distinct offsets.
void ScatteredPairs(PZDataFEMElements& e, int pairs, int spread)
{
    std::vector<int> partner(size_t(2 * pairs), -1);
    for (int k = 0, next = 0; k < 2 * pairs; ++k)
        if (partner[size_t(k)] < 0)
        {
            int other = k + 1 + next++ % spread;
            while (other < 2 * pairs && partner[size_t(other)] >= 0)
                ++other;
            if (other >= 2 * pairs)
                break;
            partner[size_t(k)] = other;
            partner[size_t(other)] = k;
        }
    for (int k = 0; k < 2 * pairs; ++k)
    {
        const int pair = partner[size_t(k)] < 0 ? k : std::min(k, partner[size_t(k)]);
        const int base = 4 * pair;
        Add(e, 7, {base, base + 1, base + 2, 8 * pairs + k});
    }
}

struct Mesh
{
    const char* name;
    std::function<void(PZDataFEMElements&)> build;
};

const Mesh kMeshes[] = {
    {"empty", [](PZDataFEMElements&) {}},
    {"one hexahedron",
     [](PZDataFEMElements& e) {
         Add(e, 9, {0, 1, 2, 3, 4, 5, 6, 7});
     }},
    {"mixed volumes with duplicates", [](PZDataFEMElements& e) { MixedVolumes(e, 6); }},
    {"shells, beams and points among volumes",
     [](PZDataFEMElements& e) {
         MixedVolumes(e, 3);
         for (int q = 0; q < 40; ++q)
         {
             Add(e, 15, {q, q + 1, q + 5, q + 4});
             if (q % 2)
                 Add(e, 2, {q, q + 1, q + 5});
             else
                 Add(e, 6, {q, q + 1, q + 5, q + 4, q + 2, q + 3, q + 6, q + 7, q + 8});
             if (q % 2)
                 Add(e, 0, {q, q + 2});
             else
                 Add(e, 1, {q, q + 1, q + 2});
             Add(e, 17, {q});
         }
     }},
    {"degenerate and repeated surfaces",
     [](PZDataFEMElements& e) {
         for (int t = 0; t < 30; ++t)   // thirty tetrahedra on one triangle
             Add(e, 7, {0, 1, 2, 3 + t});
         for (int d = 0; d < 20; ++d)   // collapsed hexahedra, in pairs on one face
             Add(e, 9, {40 + d, 41 + d, 42 + d, 42 + d, 60 + d / 2, 61, 62, 62});
         Add(e, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
         Add(e, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
     }},
    {"hexahedron block of several default chunks", [](PZDataFEMElements& e) { MixedVolumes(e, 26); }},
    {"hexahedra only", [](PZDataFEMElements& e) { Hexahedra(e, 5); }},
    {"hexahedra numbered far apart (hashed buckets)", [](PZDataFEMElements& e) { Hexahedra(e, 12, 40009); }},
};

std::vector<int> Values(const PZIntArray* array)
{
    return array ? std::vector<int>(array->GetData(), array->GetData() + array->GetCount()) : std::vector<int>{};
}

template <class T> std::vector<int> Bytes(const T* data, int count)
{
    return data ? std::vector<int>(data, data + count) : std::vector<int>{};
}

// Everything a face set holds, as one comparable record.
struct FaceSetDump
{
    int polygons = 0, uniform = 0;
    std::vector<int> connects, offsets, nodeCounts, elements, faces, flags;
    bool operator==(const FaceSetDump&) const = default;
};

FaceSetDump Dump(PZPartIFS& ifs)
{
    FaceSetDump d;
    d.polygons = ifs.GetNumPolygons();
    d.uniform = ifs.GetUniformNodeCount();
    d.connects = Values(&ifs.GetConnects());
    d.offsets = Values(ifs.GetPolygonOffsets());
    d.nodeCounts = Bytes(ifs.GetNodeCounts(), d.polygons);
    d.elements = Values(ifs.GetPolygonElementMap());
    d.faces = Bytes(ifs.GetElementFaces(), d.polygons);
    d.flags = Bytes(ifs.GetElementFlags(), ifs.GetNumElementFlags());
    return d;
}

// The neighbours and three face sets of one mesh: outer faces, outer corner faces under a filter
// and a visibility, and all faces.
struct Result
{
    std::vector<int> neighbours, starts, partners;
    FaceSetDump outer, filtered, all;
    bool operator==(const Result&) const = default;
};

// How the neighbour table is kept between the questions: held; released after the search and
// before each later question, so that every answer comes from its compact form; released while
// the compact form cannot be made, so that every answer comes from a table searched anew; or
// found first by the outer face set, which searches straight into the compact form (or the
// plain table where that form does not suit the mesh), and kept as it leaves it.
enum class Table
{
    Held,
    Compact,
    SearchedAnew,
    FaceSetFirst
};

// packed: the node list is packed before each question (and before the table goes), so that
// every answer starts from the packed list. ruled: a mesh of one element type holds its starts
// as their rule (as a read gives them), and the questions leave them so.
Result Compute(const Mesh& mesh, Table table = Table::Held, bool packed = false, bool ruled = false)
{
    const bool release = table == Table::Compact || table == Table::SearchedAnew;
    Result r;
    PZDataFEMElements elements;
    mesh.build(elements);
    if (ruled && elements.GetNumElements() > 0)
    {
        EXPECT_TRUE(elements.SetUniformStarts(elements.GetNumElementNodes(0)));
    }
    const int count = elements.GetNumElements();
    std::vector<PZubyte> filter(size_t(count) + 1), visibility(size_t(count) + 1);
    for (int i = 0; i < count; ++i)
    {
        filter[size_t(i)] = PZubyte(i % 5 == 0 ? 0 : 4);
        visibility[size_t(i)] = PZubyte(i % 3 != 0);
    }
    if (packed && elements.GetNumConnects() > 0)
    {
        EXPECT_TRUE(elements.PackConnects());
    }
    PZPartIFS outer, filtered, all;
    if (table == Table::FaceSetFirst)
    {
        EXPECT_TRUE(elements.CreateIFS(&outer, nullptr, 0, 0, nullptr, true, false));
        EXPECT_TRUE(elements.HasNeighbourInformation());
    }
    else
    {
        EXPECT_TRUE(elements.ComputeNeighbourInformation());
    }
    const auto released = [&] {
        if (packed && elements.GetNumConnects() > 0)
        {
            EXPECT_TRUE(elements.PackConnects());
        }
        if (table == Table::Compact)
            elements.ReleaseNeighbourTable();
        if (table == Table::SearchedAnew)
        {
            ScopedAllocationFailure guard;
            FailAllocationsFrom(1);
            elements.ReleaseNeighbourTable();
        }
        if (table != Table::FaceSetFirst)
        {
            EXPECT_EQ(elements.HoldsNeighbourTable(), !release);
        }
    };
    released();
    // The surface numbering stays without the table.
    for (int i = 0; i < count; ++i)
        r.starts.push_back(elements.GetNeighbourStartIndex(i));
    EXPECT_TRUE(elements.HasNeighbourInformation());
    released();
    r.neighbours = Values(elements.GetNeighbours());
    released();
    for (int i = 0; i < count; ++i)
        for (int s = 0; s < elements.GetNumElementSurfaces(i); ++s)
        {
            int element = -2, surface = -2;
            EXPECT_TRUE(elements.GetNeighbour(i, s, element, &surface));
            r.partners.push_back(element);
            r.partners.push_back(surface);
        }
    released();
    if (table != Table::FaceSetFirst)
    {
        EXPECT_TRUE(elements.CreateIFS(&outer, nullptr, 0, 0, nullptr, true, false));
    }
    released();
    EXPECT_TRUE(elements.CreateIFS(&filtered, filter.data(), 4, 4, visibility.data(), true, true));
    released();
    EXPECT_TRUE(elements.CreateIFS(&all, nullptr, 0, 0, nullptr, false, false));
    r.outer = Dump(outer);
    r.filtered = Dump(filtered);
    r.all = Dump(all);
    if (ruled && elements.GetNumElements() > 0)
    {
        EXPECT_TRUE(elements.UnpackConnects());
        EXPECT_TRUE(elements.HoldsStartsAsRule()) << "no question wrote the starts out";
    }
    return r;
}

class ParallelElements : public QuietErrorsTest
{
};

// The neighbour search's batch size for the life of a scope.
class ScopedNeighbourBatch
{
public:
    explicit ScopedNeighbourBatch(int surfaces) { PZDataFEMElements::SetNeighbourBatchSurfaces(surfaces); }
    ~ScopedNeighbourBatch() { PZDataFEMElements::SetNeighbourBatchSurfaces(m_kept); }
    ScopedNeighbourBatch(const ScopedNeighbourBatch&) = delete;
    ScopedNeighbourBatch& operator=(const ScopedNeighbourBatch&) = delete;

private:
    int m_kept = PZDataFEMElements::GetNeighbourBatchSurfaces();
};
} // namespace

TEST_F(ParallelElements, EveryThreadCountGivesTheSerialResult)
{
    for (const Mesh& mesh : kMeshes)
    {
        SCOPED_TRACE(mesh.name);
        Result serial;
        {
            ScopedParallel one(1, 0, 1 << 30);
            serial = Compute(mesh);
        }
        for (int threads : {1, 2, 3, 8})
            for (int grainLimit : {3, 64, 1 << 30})
            {
                SCOPED_TRACE(std::to_string(threads) + " threads, chunks of at most " + std::to_string(grainLimit));
                ScopedParallel scope(threads, 0, grainLimit);
                EXPECT_TRUE(Compute(mesh) == serial);
            }
        // Gathered and matched a partition at a time.
        ScopedParallel three(3, 0, 64);
        ScopedNeighbourBatch batches(1);
        EXPECT_TRUE(Compute(mesh) == serial) << "in batches";
    }
    // The meshes are not trivial: matches, misses and filtered elements all occur.
    ScopedParallel one(1, 0, 1 << 30);
    const Result mixed = Compute(kMeshes[2]);
    EXPECT_GT(mixed.outer.polygons, 0);
    EXPECT_LT(mixed.outer.polygons, mixed.all.polygons);
    EXPECT_NE(mixed.filtered.polygons, mixed.outer.polygons);
}

// A block whose surfaces are gathered and matched in several batches of partitions (of one or
// several partitions each), into the plain table or (the outer face set asking first) the
// compact form: every interior face finds the cell across it, both ways, only the outer faces
// stay unmatched, and the face set holds exactly those.
TEST_F(ParallelElements, ABlockMatchedInSeveralBatchesFindsEveryInteriorFace)
{
    constexpr int side = 30;   // 162,000 surfaces in 5 partitions
    for (int threads : {1, 3})
        for (const auto& [batch, faceSetFirst] :
             {std::pair{1, false}, std::pair{1, true}, std::pair{70000, false}, std::pair{70000, true},
              std::pair{1 << 24, false}, std::pair{1 << 24, true}})
        {
            SCOPED_TRACE(std::to_string(threads) + " threads, batches of " + std::to_string(batch) +
                         (faceSetFirst ? ", face set first" : ""));
            ScopedParallel scope(threads, 0, 1 << 30);
            ScopedNeighbourBatch batches(batch);
            PZDataFEMElements elements;
            Hexahedra(elements, side);
            if (faceSetFirst)
            {
                PZPartIFS outer;
                ASSERT_TRUE(elements.CreateIFS(&outer, nullptr, 0, 0, nullptr, true, false));
                EXPECT_EQ(outer.GetNumPolygons(), 6 * side * side);
                EXPECT_FALSE(elements.HoldsNeighbourTable());
            }
            else
            {
                ASSERT_TRUE(elements.ComputeNeighbourInformation());
            }
            int unmatched = 0, wrong = 0;
            for (int i = 0; i < elements.GetNumElements(); ++i)
                for (int s = 0; s < 6; ++s)
                {
                    int element = -2, surface = -2, back = -2, backSurface = -2;
                    ASSERT_TRUE(elements.GetNeighbour(i, s, element, &surface));
                    if (element < 0)
                    {
                        ++unmatched;
                        continue;
                    }
                    const int step = std::abs(element - i);
                    ASSERT_TRUE(elements.GetNeighbour(element, surface, back, &backSurface));
                    wrong += (step != 1 && step != side && step != side * side) || back != i || backSurface != s;
                }
            EXPECT_EQ(unmatched, 6 * side * side);
            EXPECT_EQ(wrong, 0);
        }
}

TEST_F(ParallelElements, AReleasedNeighbourTableAnswersAsTheHeldOne)
{
    for (int threads : {1, 8})
    {
        ScopedParallel scope(threads, 0, 64);
        for (const Mesh& mesh : kMeshes)
        {
            SCOPED_TRACE(std::string(mesh.name) + ", " + std::to_string(threads) + " threads");
            const Result held = Compute(mesh, Table::Held);
            EXPECT_TRUE(Compute(mesh, Table::Compact) == held);
            EXPECT_TRUE(Compute(mesh, Table::SearchedAnew) == held);
            EXPECT_TRUE(Compute(mesh, Table::FaceSetFirst) == held);
            EXPECT_TRUE(Compute(mesh, Table::FaceSetFirst, true) == held) << "from a packed list";
            // Gathered and matched a partition at a time, the misses of each batch taken
            // into the dictionary after it.
            ScopedNeighbourBatch batches(1);
            EXPECT_TRUE(Compute(mesh, Table::FaceSetFirst) == held) << "in batches";
        }
    }
}

// Neighbours with more distinct offsets than the compact form's dictionary holds (those beyond
// it are listed apart), and neighbours far apart in the numbering: the same answers as held.
TEST_F(ParallelElements, TheCompactTableListsOffsetsBeyondItsDictionary)
{
    // Partners up to 600 places on.
    const Mesh scattered{"scattered pairs", [](PZDataFEMElements& e) { ScatteredPairs(e, 1200, 600); }};
    ScopedParallel scope(3, 0, 64);
    const Result held = Compute(scattered, Table::Held);
    EXPECT_TRUE(Compute(scattered, Table::Compact) == held);
    EXPECT_TRUE(Compute(scattered, Table::FaceSetFirst) == held);
    int far = 0;
    for (size_t k = 0; k + 1 < held.partners.size(); k += 2)
        far += held.partners[k] >= 0;
    EXPECT_GT(far, 1000);
}

// The outer face set of a mesh without neighbours of its own: the search goes into the compact
// form, and holds no plain table afterwards, half a byte a surface on a mesh of few offsets and a
// byte past fourteen; a mesh whose neighbours lie everywhere in the numbering (a block shuffled)
// gets the plain table, as the compact form would be larger. The answers are the held table's.
TEST_F(ParallelElements, TheOuterFaceSetKeepsTheNeighboursInTheSmallerForm)
{
    const auto shuffled = [](PZDataFEMElements& e) {
        PZDataFEMElements block;
        Hexahedra(block, 12);
        std::vector<int> order(size_t(block.GetNumElements()));
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        unsigned seed = 12345;
        for (size_t k = order.size() - 1; k > 0; --k)
        {
            seed = seed * 1103515245u + 12345u;
            std::swap(order[k], order[(seed >> 8) % (k + 1)]);
        }
        for (int k : order)
            Add(e, 9, std::vector<int>(block.GetElementNodes(k), block.GetElementNodes(k) + 8));
    };
    const struct
    {
        Mesh mesh;
        size_t bytesPerTwoSurfaces;  // 0: the plain table is held
    } cases[] = {
        {{"hexahedra only", [](PZDataFEMElements& e) { Hexahedra(e, 9); }}, 1},
        {{"mixed volumes with duplicates", [](PZDataFEMElements& e) { MixedVolumes(e, 6); }}, 1},
        {{"scattered pairs of 60 offsets", [](PZDataFEMElements& e) { ScatteredPairs(e, 300, 30); }}, 2},
        {{"a shuffled block", shuffled}, 0},
    };
    for (int threads : {1, 3})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.mesh.name) + ", " + std::to_string(threads) + " threads");
            ScopedParallel scope(threads, 0, 64);
            EXPECT_TRUE(Compute(c.mesh, Table::FaceSetFirst) == Compute(c.mesh, Table::Held));
            PZDataFEMElements elements;
            c.mesh.build(elements);
            PZPartIFS outer;
            ASSERT_TRUE(elements.CreateIFS(&outer, nullptr, 0, 0, nullptr, true, false));
            EXPECT_EQ(elements.HoldsNeighbourTable(), c.bytesPerTwoSurfaces == 0);
            const size_t surfaces = size_t(elements.GetNumNeighbourEntries());
            EXPECT_EQ(elements.GetCompactNeighbourBytes(), (surfaces * c.bytesPerTwoSurfaces + 1) / 2);
        }
}

// A mesh with few neighbour offsets keeps half a byte per surface. A wedge ahead of a row of
// hexahedra (neighbours one place on or back) puts the chunks' ends in the middle of a byte, which
// two chunks then fill; each hexahedron's last surface is the one it shares with the next, so
// both halves of such a byte hold a neighbour. The answers are those of the held table at every
// thread count.
TEST_F(ParallelElements, ACompactTableOfFewOffsetsTakesHalfAByteASurface)
{
    constexpr int kHexahedra = 300;
    const Mesh row{"a wedge and a row of hexahedra", [](PZDataFEMElements& e) {
                       Add(e, 11, {9000, 9001, 9002, 9003, 9004, 9005});
                       for (int k = 0; k < kHexahedra; ++k)
                       {
                           const int b = 4 * k;   // its nodes b .. b + 3, the next one's b + 4 .. b + 7
                           Add(e, 9, {b + 4, b, b + 1, b + 5, b + 7, b + 3, b + 2, b + 6});
                       }
                   }};
    for (int threads : {1, 3})
    {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        ScopedParallel scope(threads, 0, 64);
        EXPECT_TRUE(Compute(row, Table::Compact) == Compute(row, Table::Held));
        PZDataFEMElements elements;
        row.build(elements);
        ASSERT_TRUE(elements.ComputeNeighbourInformation());
        elements.ReleaseNeighbourTable();
        const int surfaces = 5 + 6 * kHexahedra;
        EXPECT_EQ(elements.GetCompactNeighbourBytes(), size_t(surfaces + 1) / 2);
    }
}

TEST_F(ParallelElements, APackedNodeListAnswersAsTheListItself)
{
    for (int threads : {1, 8})
    {
        ScopedParallel scope(threads, 0, 64);
        for (const Mesh& mesh : kMeshes)
        {
            SCOPED_TRACE(std::string(mesh.name) + ", " + std::to_string(threads) + " threads");
            EXPECT_TRUE(Compute(mesh, Table::Held, true) == Compute(mesh, Table::Held));
            EXPECT_TRUE(Compute(mesh, Table::Compact, true) == Compute(mesh, Table::Compact));
            // Counts come from the packed form; the list comes back the same.
            PZDataFEMElements elements, plain;
            mesh.build(elements);
            mesh.build(plain);
            if (plain.GetNumConnects() == 0)
            {
                EXPECT_FALSE(elements.PackConnects()) << "nothing to pack";
                continue;
            }
            ASSERT_TRUE(elements.PackConnects());
            EXPECT_LT(elements.GetPackedConnectsBytes(), sizeof(int) * size_t(plain.GetNumConnects()));
            EXPECT_EQ(elements.GetNumConnects(), plain.GetNumConnects());
            EXPECT_EQ(elements.GetNumConnects(1, 3), plain.GetNumConnects(1, 3));
            EXPECT_EQ(elements.GetNumElementNodes(-1), plain.GetNumElementNodes(-1));
            EXPECT_TRUE(elements.IsConnectsPacked()) << "counting needs no list";
            EXPECT_EQ(Values(&std::as_const(elements).GetConnects()), Values(&plain.GetConnects()));
            EXPECT_FALSE(elements.IsConnectsPacked());
        }
    }
}

// Every edit of a packed list first brings the list back, so the edit lands as on the list
// itself; so do a copy and a clone of a packed list.
TEST_F(ParallelElements, EditsAndCopiesOfAPackedListAreThoseOfTheList)
{
    const struct
    {
        const char* what;
        std::function<void(PZDataFEMElements&)> edit;
    } edits[] = {
        {"an element added",
         [](PZDataFEMElements& e) {
             Add(e, 9, {1, 2, 3, 4, 5, 6, 7, 8});
         }},
        {"an element replaced by one of another type",
         [](PZDataFEMElements& e) {
             PZElement wedge;
             const int nodes[6] = {9, 8, 7, 6, 5, 4};
             wedge.Set(11, nodes, 6, -1);
             EXPECT_TRUE(e.SetElement(30, wedge));
         }},
        {"an element removed", [](PZDataFEMElements& e) { EXPECT_TRUE(e.RemoveElement(17)); }},
        {"a node written", [](PZDataFEMElements& e) { e.SetElementNode(40, 2, 123456); }},
        {"a start moved through the raw setter",
         [](PZDataFEMElements& e) { e.SetElementNodeStart(50, e.GetElementStarts()[50] + 1); }},
        {"fewer elements", [](PZDataFEMElements& e) { EXPECT_TRUE(e.SetNumElements(60)); }},
        {"a copy",
         [](PZDataFEMElements& e) {
             PZDataFEMElements copy;
             EXPECT_TRUE(copy.Copy(e));
             EXPECT_TRUE(e.Copy(copy));
         }},
    };
    ScopedParallel scope(3, 0, 16);
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        PZDataFEMElements packed, plain;
        MixedVolumes(packed, 4);
        MixedVolumes(plain, 4);
        ASSERT_TRUE(packed.PackConnects());
        edit.edit(packed);
        edit.edit(plain);
        EXPECT_EQ(Values(&packed.GetElementStarts()), Values(&plain.GetElementStarts()));
        EXPECT_EQ(Values(&packed.GetConnects()), Values(&plain.GetConnects()));
        EXPECT_EQ(packed.GetNumElements(), plain.GetNumElements());
    }
    PZDataFEMElements packed;
    MixedVolumes(packed, 4);
    const std::vector<int> list = Values(&packed.GetConnects());
    ASSERT_TRUE(packed.PackConnects());
    std::unique_ptr<PZDataFEMElements> clone(packed.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Values(&clone->GetConnects()), list);
}

// Readers on several threads that meet a packed list at once: one rebuilds it, all read it.
TEST_F(ParallelElements, ReadersOnSeveralThreadsMeetAPackedListOnce)
{
    ScopedParallel scope(8, 0, 1);
    PZDataFEMElements packed, plain;
    Hexahedra(packed, 12);
    Hexahedra(plain, 12);
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE(packed.PackConnects());
        const PZDataFEMElements& reader = packed;
        std::atomic<int> wrong{0};
        ASSERT_TRUE(PZParallelChunks(reader.GetNumElements(), 1, [&](int, int begin, int end) {
            for (int i = begin; i < end; ++i)
                for (int k = 0; k < 8; ++k)
                    wrong += reader.GetElementNodes(i)[k] != plain.GetElementNode(i, k);
            return true;
        }));
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_FALSE(packed.IsConnectsPacked());
    }
}

// A node list that lives in the giver's buffer stays there: it is not packed.
TEST_F(ParallelElements, ASharedNodeListIsNotPacked)
{
    PZDataFEMElements elements;
    Hexahedra(elements, 2);
    std::vector<int> buffer = Values(&elements.GetConnects());
    elements.SetConnectsSharedPtr(int(buffer.size()), buffer.data());
    EXPECT_FALSE(elements.PackConnects());
    EXPECT_EQ(elements.GetConnects().GetData(), buffer.data());
}

// The element check runs in chunks side by side: whatever the faults and wherever the chunks
// end, it names the first faulty element with the reason a single pass gives.
TEST_F(ParallelElements, TheElementCheckNamesTheFirstFaultAtEveryThreadCount)
{
    const struct
    {
        const char* what;
        std::function<void(PZDataFEMElements&)> damage;
        int first;   // -1: sound
    } cases[] = {
        {"sound", [](PZDataFEMElements&) {}, -1},
        {"a node out of range, then a start out of step",
         [](PZDataFEMElements& e) {
             e.GetConnects().GetData()[e.GetElementStarts()[150] + 2] = 1 << 20;
             e.SetElementNodeStart(200, e.GetElementStarts()[200] + 1);
         },
         150},
        {"a start out of step at a chunk's first element, then a node",
         [](PZDataFEMElements& e) {
             e.SetElementNodeStart(192, e.GetElementStarts()[192] - 1);
             e.GetConnects().GetData()[e.GetElementStarts()[230]] = -1;
         },
         192},
        {"the last element's node", [](PZDataFEMElements& e) {
             e.GetConnects().GetData()[e.GetConnects().GetCount() - 1] = 1 << 20;
         },
         -2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PZDataFEMElements elements;
        MixedVolumes(elements, 6);
        c.damage(elements);
        const int last = elements.GetNumElements() - 1;
        int serialBad = -3;
        PZString serialReason;
        bool serialOk = false;
        {
            ScopedParallel one(1, 0, 1 << 30);
            serialOk = elements.CheckElements(343, &serialBad, &serialReason);
        }
        EXPECT_EQ(serialOk, c.first == -1);
        if (c.first != -1)
        {
            EXPECT_EQ(serialBad, c.first == -2 ? last : c.first);
        }
        for (int threads : {2, 3, 8})
            for (int grainLimit : {3, 64})
            {
                ScopedParallel scope(threads, 0, grainLimit);
                int bad = -3;
                PZString reason;
                EXPECT_EQ(elements.CheckElements(343, &bad, &reason), serialOk);
                EXPECT_EQ(bad, serialOk ? -3 : serialBad) << threads << " " << grainLimit;
                EXPECT_STREQ(~reason, ~serialReason);
            }
    }
}

TEST_F(ParallelElements, OneTypeArraysNumberTheirSurfacesAsArraysWithTypesDo)
{
    // The same block with a point element after it has a type array and stored starts.
    const Result single = Compute({"hexahedra", [](PZDataFEMElements& e) { Hexahedra(e, 4); }});
    const Result typed = Compute({"hexahedra and a point", [](PZDataFEMElements& e) {
                                      Hexahedra(e, 4);
                                      Add(e, 17, {0});
                                  }});
    ASSERT_EQ(typed.starts.size(), single.starts.size() + 1);
    EXPECT_EQ(std::vector<int>(typed.starts.begin(), typed.starts.end() - 1), single.starts);
    EXPECT_EQ(typed.starts.back(), -1);
    EXPECT_EQ(typed.neighbours, single.neighbours);
    EXPECT_EQ(typed.partners, single.partners);
    // The point adds its own one-node polygon after the block's faces.
    ASSERT_EQ(typed.outer.connects.size(), single.outer.connects.size() + 1);
    EXPECT_EQ(std::vector<int>(typed.outer.connects.begin(), typed.outer.connects.end() - 1), single.outer.connects);
}

TEST_F(ParallelElements, AWorkersFailedAllocationFailsTheCallAndLeavesNothing)
{
    // Two thousand tetrahedra on one triangle: matching that chain needs a scratch block of about
    // 90 kB, more than any table of the search.
    PZDataFEMElements elements;
    for (int t = 0; t < 2000; ++t)
        Add(elements, 7, {0, 1, 2, 3 + t});
    Result serial;
    {
        ScopedParallel one(1, 0, 1 << 30);
        serial = Compute({"chain", [](PZDataFEMElements& e) {
                              for (int t = 0; t < 2000; ++t)
                                  Add(e, 7, {0, 1, 2, 3 + t});
                          }});
    }
    for (int threads : {1, 8})
    {
        SCOPED_TRACE(threads);
        ScopedParallel scope(threads, 0, 16);
        PZPartIFS ifs;
        {
            ScopedAllocationFailure guard;
            FailAllocationsFromOnEveryThread(80000);
            EXPECT_FALSE(elements.ComputeNeighbourInformation());
            EXPECT_FALSE(elements.HasNeighbourInformation());
            EXPECT_EQ(elements.GetNeighbours(), nullptr);
            EXPECT_FALSE(elements.CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false));
            EXPECT_EQ(ifs.GetNumPolygons(), 0);
            EXPECT_EQ(ifs.GetNumConnects(), 0);
        }
        ASSERT_TRUE(elements.ComputeNeighbourInformation());
        EXPECT_EQ(Values(elements.GetNeighbours()), serial.neighbours);
        // Released, the table answers from its compact form, without any memory.
        elements.ReleaseNeighbourTable();
        EXPECT_FALSE(elements.HoldsNeighbourTable());
        {
            ScopedAllocationFailure guard;
            FailAllocationsFrom(1);
            int element = -2, surface = -2;
            EXPECT_TRUE(elements.GetNeighbour(0, 0, element, &surface));
            EXPECT_EQ(element, serial.partners[0]);
            EXPECT_EQ(surface, serial.partners[1]);
        }
        EXPECT_EQ(Values(elements.GetNeighbours()), serial.neighbours);
        // A released table without its compact form (no memory for it) that cannot be searched
        // anew answers nothing, keeps the surface numbering, and is found on a later question.
        elements.FreeNeighbourInformation();
        ASSERT_TRUE(elements.ComputeNeighbourInformation());
        {
            ScopedAllocationFailure guard;
            FailAllocationsFrom(1);
            elements.ReleaseNeighbourTable();
        }
        {
            ScopedAllocationFailure guard;
            FailAllocationsFromOnEveryThread(80000);
            int element = -2;
            EXPECT_EQ(elements.GetNeighbours(), nullptr);
            EXPECT_FALSE(elements.GetNeighbour(0, 0, element));
            EXPECT_EQ(element, -1);
            EXPECT_FALSE(elements.CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false));
            EXPECT_TRUE(elements.HasNeighbourInformation());
            EXPECT_EQ(elements.GetNeighbourStartIndex(1), 4);
        }
        EXPECT_EQ(Values(elements.GetNeighbours()), serial.neighbours);
        elements.FreeNeighbourInformation();
    }
}

// A result's range taken in chunks on several threads is the one value-by-value pass gives: the
// same extremes and the first index of each among ties, undefined values passed over, whatever
// the chunks (ties and an undefined run straddle chunk ends here).
TEST_F(ParallelElements, AResultRangeOnEveryThreadCountIsTheSerialOne)
{
    PZFloatArray values;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        values.AddGrow(i % 97 == 5 ? PZ_UNDEFINED_FLOAT : float((i * 37) % 1000) - 300.0f);
    const auto range = [&values] {
        PZDataPartScalarResult result;
        result.SetMapping(MAP_ELEMENT);
        result.CopyValues(values);
        result.ComputeRanges();
        return result.GetValueRange();
    };
    // Computed apart: the first of the smallest and of the largest defined values.
    int minIndex = -1, maxIndex = -1;
    for (int i = 0; i < n; ++i)
    {
        if (values[i] > 2.99e38f)
            continue;
        if (minIndex < 0 || values[i] < values[minIndex])
            minIndex = i;
        if (maxIndex < 0 || values[i] > values[maxIndex])
            maxIndex = i;
    }
    for (int threads : {1, 2, 8})
        for (int grainLimit : {3, 64, 1 << 30})
        {
            SCOPED_TRACE(std::to_string(threads) + " threads, chunks of at most " + std::to_string(grainLimit));
            ScopedParallel scope(threads, 0, grainLimit);
            const PZMinMax got = range();
            EXPECT_EQ(got.min, values[minIndex]);
            EXPECT_EQ(got.max, values[maxIndex]);
            EXPECT_EQ(got.minIndex, minIndex);
            EXPECT_EQ(got.maxIndex, maxIndex);
        }
}

// Starts held as their rule answer every question as the array does: neighbours, face sets,
// packed node lists (coded and rebuilt from the rule), on any number of threads.
TEST_F(ParallelElements, StartsHeldAsTheirRuleAnswerAsTheArray)
{
    int meshes = 0;
    for (int threads : {1, 8})
    {
        ScopedParallel scope(threads, 0, 64);
        for (const Mesh& mesh : kMeshes)
        {
            // The meshes of one element type (the others keep a type array, and no rule).
            PZDataFEMElements probe;
            mesh.build(probe);
            if (probe.GetNumElements() == 0 || !probe.SetUniformStarts(probe.GetNumElementNodes(0)))
                continue;
            ++meshes;
            SCOPED_TRACE(std::string(mesh.name) + ", " + std::to_string(threads) + " threads");
            for (const bool packed : {false, true})
            {
                EXPECT_TRUE(Compute(mesh, Table::Held, packed, true) == Compute(mesh, Table::Held, packed));
                EXPECT_TRUE(Compute(mesh, Table::Compact, packed, true) == Compute(mesh, Table::Compact, packed));
            }
        }
    }
    EXPECT_EQ(meshes, 2 * 3);
}

// Readers of the whole starts on several threads at once, inside the library's own parallel
// loops: the array is written out once, and every reader finds it whole.
TEST_F(ParallelElements, StartsHeldAsTheirRuleAreWrittenOutOnceForConcurrentReaders)
{
    ScopedParallel scope(8, 0, 64);
    PZDataFEMElements elements;
    Hexahedra(elements, 20);
    const int count = elements.GetNumElements();
    ASSERT_TRUE(elements.SetUniformStarts(8));
    ASSERT_TRUE(elements.HoldsStartsAsRule());
    std::atomic<int> wrong{0};
    const PZDataFEMElements& reader = elements;
    ASSERT_TRUE(PZParallelChunks(count, 64, [&](int, int begin, int end) {
        const PZIntArray& starts = reader.GetElementStarts();
        for (int i = begin; i < end; ++i)
            if (starts[i] != 8 * i || reader.GetElementStart(i) != 8 * i)
                wrong.fetch_add(1);
        return true;
    }));
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(elements.HoldsStartsAsRule());
    EXPECT_EQ(elements.GetElementStarts().GetCount(), count);
}
