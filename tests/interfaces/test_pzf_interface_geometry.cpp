// The PZF interface: geometry of a state, parts, node compaction, cross-sections and the one model
// written as text, binary and compressed binary.
#include "tests/interfaces/interface_test_support.h"

#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZONodeCompaction.h"
#include "API/pzf/PZOPZFSurfaceHeader.h"
#include "tests/support/ScopedParallel.h"

#include <algorithm>

#include <sstream>

namespace
{

class PZFInterfaceGeometryTest : public InterfaceTest
{
};

// A line of n nodes along x with IDs 101, 102, ...
std::string NodeLine(int n, bool withIDs)
{
    std::ostringstream text;
    text << "*NODES 1\n" << (withIDs ? "%WITH_ID\n" : "");
    for (int i = 0; i < n; ++i)
        text << (withIDs ? std::to_string(101 + i) + " " : "") << i << " 0 0\n";
    return text.str();
}

TEST_F(PZFInterfaceGeometryTest, TextBinaryAndCompressedFilesLoadTheSameModel)
{
    const std::string blocks =
        "*NODES 1\n%WITH_ID\n11 0 0 0\n12 1 0 0\n13 1 1 0\n14 0 1 0\n15 2 0 0\n"
        "*INDEXEDFACESET 5\n%NODES #1\n%MAP_NODE_IDS\n%PART_ID 3\n11 12 -13\n"
        "*ELEMENTS 2\n%NODES #1\n%MAP_NODE_IDS\n%WITH_ID\n%PART_ID 4\n%QUADS\n1 11 12 13 14\n%TRIANGLES\n2 12 15 13\n"
        "*RESULTS 10\n%PER_NODE #1\n%WITH_ID\n11 1.5\n15 5.5\n13 3.5\n"
        "*RESULTS 11\n%DIMENSION 3\n%PER_ELEMENT #2\n1 2 3\n4 5 6\n"
        "*TROVIKSCALAR 20\n%NAME \"s\"\n10\n*TROVIKVECTOR 21\n%NAME \"v\"\n11\n"
        "*TROVIKGEOMETRY 1\n%INDEXEDFACESET\n5\n%ELEMENTS\n2\n";
    const std::string ascii = WriteModel("m.pzf", blocks);
    struct Loaded
    {
        std::vector<float> coordinates;
        std::vector<int> ids, sources, connects, polygons;
        std::vector<float> scalar;
        std::vector<float> vector;
    };
    auto load = [&](const std::string& path) {
        Loaded out;
        auto reader = OpenFile(path);
        Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
        EXPECT_TRUE(geometry) << ErrorText(*reader);
        if (!geometry)
            return out;
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            const PZNodes* nodes = geometry->GetPart(p)->GetNodes();
            for (int i = 0; i < nodes->GetNumNodes(); ++i)
                out.coordinates.insert(out.coordinates.end(),
                                       {nodes->GetPosition(i).x, nodes->GetPosition(i).y, nodes->GetPosition(i).z});
            const std::vector<int> ids = Ints(nodes->GetIDs()), sources = Ints(nodes->GetSourceIndices());
            out.ids.insert(out.ids.end(), ids.begin(), ids.end());
            out.sources.insert(out.sources.end(), sources.begin(), sources.end());
        }
        out.polygons = Ints(&geometry->GetPart(0)->GetPartIFS()->GetConnects());
        out.connects = Ints(&geometry->GetPart(1)->GetElements()->GetConnects());
        Held<PZDataScalarResult> scalar{new PZDataScalarResult};
        scalar->AddRef();
        EXPECT_TRUE(reader->GetScalar(ResultSpec(1, 20, geometry.object), *scalar, nullptr)) << ErrorText(*reader);
        out.scalar = Values(scalar->GetPartValues(1));
        Held<PZDataVectorResult> vector{new PZDataVectorResult};
        vector->AddRef();
        EXPECT_TRUE(reader->GetVector(ResultSpec(1, 21, geometry.object), *vector, nullptr)) << ErrorText(*reader);
        if (vector->GetPartVectors(1))
            for (int i = 0; i < vector->GetPartVectors(1)->GetCount(); ++i)
                out.vector.push_back((*vector->GetPartVectors(1))[i].z);
        return out;
    };
    const Loaded text = load(ascii);
    EXPECT_EQ(text.ids, (std::vector<int>{11, 12, 13, 11, 12, 13, 14, 15}));
    EXPECT_EQ(text.sources, (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4}));
    EXPECT_EQ(text.polygons, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(text.connects, (std::vector<int>{0, 1, 2, 3, 1, 4, 2}));
    const float undefined = PZ_UNDEFINED_FLOAT;
    EXPECT_EQ(text.scalar, (std::vector<float>{1.5f, undefined, 3.5f, undefined, 5.5f}));
    EXPECT_EQ(text.vector, (std::vector<float>{3, 6}));
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "binary");
        const Loaded binary = load(WriteBinaryCopy(ascii, compressed ? "c.pzfb" : "b.pzfb", compressed));
        EXPECT_EQ(binary.coordinates, text.coordinates);
        EXPECT_EQ(binary.ids, text.ids);
        EXPECT_EQ(binary.sources, text.sources);
        EXPECT_EQ(binary.polygons, text.polygons);
        EXPECT_EQ(binary.connects, text.connects);
        EXPECT_EQ(binary.scalar, text.scalar);
        EXPECT_EQ(binary.vector, text.vector);
    }
}

TEST_F(PZFInterfaceGeometryTest, GeometryStepsPartIDsAndCompaction)
{
    // 1000 nodes; step 1 uses 10 of them, step 10 every node in order.
    std::string blocks = NodeLine(1000, false) +
                         "*INDEXEDFACESET 5\n%NODES #1\n1 2 -3\n*INDEXEDFACESET 6\n%NODES #1\n%PART_ID 9\n2 3 -4\n"
                         "*ELEMENTS 2\n%NODES #1\n%BEAMS\n";
    for (int i = 0; i < 10; ++i)
        blocks += std::to_string(100 * i + 50) + " " + std::to_string(100 * i + 1) + "\n";
    blocks += "*ELEMENTS 3\n%NODES #1\n%BEAMS\n";
    for (int i = 1; i < 1000; ++i)
        blocks += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
    blocks += "*RESULTS 20\n%DIMENSION 1\n%PER_NODE #1\n";
    for (int i = 0; i < 1000; ++i)
        blocks += std::to_string(i) + "\n";
    blocks += "*TROVIKSCALAR 21\n20\n*TROVIKGEOMETRY 1\n%STEP 1\n%INDEXEDFACESET\n5, 6\n%ELEMENTS\n2\n"
              "%STEP 10\n%GEOMETRY_ID 10\n%ELEMENTS\n3\n*TROVIKVECTOR 30\n%STEP 12\n";
    const std::string path = WriteModel("g.pzf", blocks);
    for (bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        auto reader = OpenFile(binary ? WriteBinaryCopy(path, "g.pzfb", false) : path);
        ASSERT_EQ(reader->GetNumStates(), 12);
        for (int state = 1; state <= 12; ++state)
            EXPECT_EQ(reader->GetGeometryIDOfState(state - 1), state < 10 ? 1 : 10) << state;

        // A state without a step of the reference block (the geometry) is known by its number.
        EXPECT_EQ(reader->GetStateEntry(8).stateID, 9);
        EXPECT_EQ(reader->GetStateIndex(9), 8);
        Held<PZDataFEMGeometry> first{LoadGeometry(*reader, 1)};
        ASSERT_TRUE(first) << ErrorText(*reader);
        ASSERT_EQ(first->GetNumParts(), 3);
        EXPECT_EQ(first->GetPart(0)->GetID(), 1);   // no part ID: its position + 1
        EXPECT_EQ(first->GetPart(1)->GetID(), 9);
        EXPECT_EQ(first->GetPart(2)->GetID(), 3);
        const PZNodes* nodes = first->GetPart(2)->GetNodes();
        ASSERT_EQ(nodes->GetNumNodes(), 20);
        std::vector<int> expected;
        for (int i = 0; i < 10; ++i)
            expected.insert(expected.end(), {100 * i, 100 * i + 49});
        EXPECT_EQ(Ints(nodes->GetSourceIndices()), expected);
        EXPECT_EQ(nodes->GetPosition(3).x, 149.0f);
        EXPECT_EQ(first->GetPart(2)->GetElements()->GetElementNode(1, 0), 3);   // node 150 of the block
        EXPECT_EQ(first->GetPart(2)->GetSourceBlockIDs()[0], 2);
        EXPECT_EQ(first->GetPart(2)->GetSourceBlockIDs()[2], 1);

        Held<PZDataFEMGeometry> later{LoadGeometry(*reader, 10, 10)};
        ASSERT_TRUE(later) << ErrorText(*reader);
        ASSERT_EQ(later->GetNumParts(), 1);
        EXPECT_EQ(later->GetPart(0)->GetNumNodes(), 1000);
        EXPECT_EQ(later->GetPart(0)->GetNodes()->GetPosition(999).x, 999.0f);
        // The node block gave its arrays away and reads them again for the next part.
        Held<PZDataFEMGeometry> again{LoadGeometry(*reader, 1)};
        ASSERT_TRUE(again) << ErrorText(*reader);
        EXPECT_EQ(again->GetPart(2)->GetNodes()->GetPosition(3).x, 149.0f);
        Held<PZDataScalarResult> scalar{new PZDataScalarResult};
        scalar->AddRef();
        ASSERT_TRUE(reader->GetScalar(ResultSpec(1, 21, again.object), *scalar, nullptr)) << ErrorText(*reader);
        EXPECT_EQ(scalar->GetPartValues(2)->GetCount(), 20);
        EXPECT_EQ((*scalar->GetPartValues(2))[3], 149.0f);

        PZDataFEMGeometry unknownState;
        PZFEMGeometrySpec spec;
        spec.m_stateID = 99;
        EXPECT_FALSE(reader->GetGeometry(spec, unknownState, nullptr));
        EXPECT_NE(ErrorText(*reader).find("State 99 does not exist"), std::string::npos);
    }
}

TEST_F(PZFInterfaceGeometryTest, StateBeforeTheFirstGeometryStepHasNoParts)
{
    // The scalar's three steps make the states; the geometry begins at step 3.
    auto reader = OpenFile(WriteModel("e.pzf", NodeLine(3, false) + "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n1 2 3\n"
                                                                    "*RESULTS 5\n%PER_NODE #1\n1\n1\n1\n"
                                                                    "*TROVIKSCALAR 6\n%STEP 1\n5\n%STEP 2\n5\n%STEP 3\n5\n"
                                                                    "*TROVIKGEOMETRY 1\n%STEP 3\n%ELEMENTS\n2\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 2)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    EXPECT_EQ(geometry->GetNumParts(), 0);
}

TEST_F(PZFInterfaceGeometryTest, CrossSectionsOfTwoGroupsAndOneItemForAll)
{
    const std::string blocks = NodeLine(6, false) +
                               "*CROSSECTIONS 7\n%TYPE PIPE\n0.5 0.1\n"
                               "*CROSSECTIONS 8\n%TYPE BOX\n1 2 3 4 5\n%TYPE CYLINDER\n0.25\n"
                               "*DIRECTIONS 9\n0 0 1\n0 1 0\n"
                               "*ELEMENTS 2\n%NODES #1\n%BEAMS\n%CROSSECTIONS #7\n1 2\n2 3\n3 4\n"
                               "%TRIANGLES\n1 2 3\n%BEAMS\n%CROSSECTIONS #8\n%DIRECTIONS #9\n4 5\n5 6\n"
                               "*ELEMENTPROPERTIES 4\n%ELEMENTS #2\n7\n7\n7\n8\n9\n9\n"
                               "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n";
    auto reader = OpenFile(WriteModel("x.pzf", blocks));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    const PZDataFEMElements* elements = geometry->GetPart(0)->GetElements();
    const PZElementExpansionManager* manager = elements->GetElementExpansionManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetNumItems(), 6);
    // The pipe serves the first three beams; the second group's sections land on elements 4 and 5.
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(manager->GetExpansion(e)->GetTypeCode(), PZ_BEAM_SECTION_PIPE) << e;
    EXPECT_EQ(manager->GetExpansion(3), nullptr);   // the triangle
    EXPECT_EQ(manager->GetExpansion(4)->GetTypeCode(), PZ_BEAM_SECTION_BOX);
    EXPECT_EQ(manager->GetExpansion(5)->GetTypeCode(), PZ_BEAM_SECTION_CYLINDER);
    EXPECT_EQ(manager->GetDirection(4)->z, 1.0f);
    EXPECT_EQ(manager->GetDirection(5)->y, 1.0f);
    EXPECT_EQ(manager->GetDirection(0)->z, 0.0f);
    ASSERT_EQ(elements->GetNumUserProperties(), 1);
    EXPECT_EQ(elements->GetUserProperty(0, 4), 9);
}

TEST_F(PZFInterfaceGeometryTest, DamagedReferencesAreErrors)
{
    const std::string nodes = NodeLine(4, true);
    struct Case
    {
        const char* name;
        std::string blocks;
        const char* message;
    } cases[] = {
        {"missing node ID", nodes + "*ELEMENTS 2\n%NODES #1\n%MAP_NODE_IDS\n%TRIANGLES\n101 102 777\n",
         "Element block 2 with Node block 1 has a reference to node 777 which does not exist."},
        {"missing face-set node ID", nodes + "*INDEXEDFACESET 2\n%NODES #1\n%MAP_NODE_IDS\n101 102 -105\n",
         "IFS block 2 with Node block 1 has a reference to node 105 which does not exist."},
        {"pipe with one parameter", nodes + "*CROSSECTIONS 7\n%TYPE PIPE\n0.5\n*ELEMENTS 2\n%NODES #1\n%BEAMS\n"
                                            "%CROSSECTIONS #7\n1 2\n",
         "Cross-section item 1 of block 7"},
        {"one property short", nodes + "*ELEMENTS 2\n%NODES #1\n%BEAMS\n1 2\n2 3\n*ELEMENTPROPERTIES 4\n%ELEMENTS #2\n1\n",
         "Error reading element properties from PZF file. Element Block: 2"},
        {"two parts with one ID", nodes + "*ELEMENTS 2\n%NODES #1\n%PART_ID 5\n%BEAMS\n101 102\n"
                                          "*ELEMENTS 3\n%NODES #1\n%PART_ID 5\n%BEAMS\n102 103\n",
         "Could not add part (Idx 1 ID 5) to geometry. The part ID is not unique."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string parts = c.blocks.find("*ELEMENTS 3") != std::string::npos ? "2, 3"
                                  : c.blocks.find("*INDEXEDFACESET") != std::string::npos ? ""
                                                                                             : "2";
        const std::string geometryBlock = parts.empty() ? "*TROVIKGEOMETRY 1\n%INDEXEDFACESET\n2\n"
                                                        : "*TROVIKGEOMETRY 1\n%ELEMENTS\n" + parts + "\n";
        PZDataPZFInterface reader(&instance);
        // Some damage is found by the parser's own reference check already; the rest here.
        if (!OpenNames(reader, WriteModel("d.pzf", c.blocks + geometryBlock)))
        {
            ADD_FAILURE() << ErrorText(reader);
            continue;
        }
        // The caller made the geometry and frees it once, whatever happened.
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_stateID = 1;
        EXPECT_FALSE(reader.GetGeometry(spec, *geometry, nullptr));
        EXPECT_EQ(Code(reader), 1200);
        EXPECT_NE(ErrorText(reader).find(c.message), std::string::npos) << ErrorText(reader);
        geometry->Release();
    }
    // A step naming a block that is not there.
    PZDataPZFInterface reader(&instance);
    ASSERT_TRUE(OpenNames(reader, WriteModel("n.pzf", nodes + "*TROVIKGEOMETRY 1\n%ELEMENTS\n4\n"))) << ErrorText(reader);
    PZDataFEMGeometry geometry;
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    EXPECT_FALSE(reader.GetGeometry(spec, geometry, nullptr));
    EXPECT_EQ(Code(reader), 1210);
}

TEST(NodeCompaction, MarksNumbersAndRefusesOutsideReferences)
{
    PZNodeCompaction compaction;
    int refs[] = {4, 2, 4};
    int bad = -1;
    ASSERT_TRUE(compaction.Mark(refs, 3, 5, &bad));
    ASSERT_TRUE(compaction.Number());
    EXPECT_FALSE(compaction.IsIdentity());
    compaction.Renumber(refs, 3);
    EXPECT_EQ(std::vector<int>(refs, refs + 3), (std::vector<int>{1, 0, 1}));
    int outside[] = {0, 5};
    EXPECT_FALSE(compaction.Mark(outside, 2, 5, &bad));   // a reference equal to the node count
    EXPECT_EQ(bad, 1);
    int negative[] = {-1};
    EXPECT_FALSE(compaction.Mark(negative, 1, 5, &bad));
}

// The part's nodes: the used ones' coordinates and IDs, taken over or copied; a part of the
// whole block holds its source indices as the identity rule, any other part their array.
TEST(NodeCompaction, MakesTheUsedNodesWithTheirSourceIndices)
{
    const struct Case
    {
        const char* name;
        std::vector<int> refs;
        bool take;
        std::vector<int> sources;
        bool identity;
    } cases[] = {
        {"whole block taken", {2, 0, 1}, true, {0, 1, 2}, true},
        {"whole block copied", {2, 0, 1}, false, {0, 1, 2}, true},
        {"some nodes", {2, 0, 2}, true, {0, 2}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZVectorArray coordinates;
        PZIntArray ids;
        for (int i = 0; i < 3; ++i)
        {
            coordinates.AddGrow(PZVector(float(i), 0, 0));
            ids.AddGrow(10 + i);
        }
        std::vector<int> refs = c.refs;
        PZNodeCompaction compaction;
        int bad = -1;
        ASSERT_TRUE(compaction.Mark(refs.data(), int(refs.size()), 3, &bad));
        ASSERT_TRUE(compaction.Number());
        EXPECT_EQ(compaction.IsIdentity(), c.identity);
        EXPECT_EQ(compaction.GetNumUsedNodes(), int(c.sources.size()));
        PZNodes* nodes = compaction.MakeNodes(coordinates, &ids, c.take);
        ASSERT_NE(nodes, nullptr);
        nodes->AddRef();
        EXPECT_EQ(nodes->HasIdentitySourceIndices(), c.identity);
        ASSERT_EQ(nodes->GetNumNodes(), int(c.sources.size()));
        for (int k = 0; k < nodes->GetNumNodes(); ++k)
        {
            EXPECT_EQ(nodes->GetPosition(k).x, float(c.sources[size_t(k)])) << k;
            EXPECT_EQ(nodes->GetID(k), 10 + c.sources[size_t(k)]) << k;
        }
        const PZIntArray* sources = nodes->GetSourceIndices();
        ASSERT_NE(sources, nullptr);
        EXPECT_EQ(std::vector<int>(sources->GetData(), sources->GetData() + sources->GetCount()), c.sources);
        nodes->Release();
    }
}

// On many threads and in many chunks, the marking and the file's 1-based references made
// positions still name the first reference outside, as one pass from the start would (the
// later chunks' faults, met first by other threads, are not it), and every node a sound list
// uses is marked.
TEST(NodeCompaction, ChunksOnManyThreadsFindTheFirstReferenceOutside)
{
    const ScopedParallel parallel(4, 0, 64);
    constexpr int kNodes = 3000, kRefs = 20000;
    std::vector<int> refs(kRefs);
    for (int r = 0; r < kRefs; ++r)
        refs[r] = (r * 37) % (kNodes - 1);  // every node but the last
    PZNodeCompaction compaction;
    int bad = -1;
    ASSERT_TRUE(compaction.Mark(refs.data(), kRefs, kNodes, &bad));
    ASSERT_TRUE(compaction.Number());
    EXPECT_FALSE(compaction.IsIdentity());
    EXPECT_EQ(compaction.GetNumUsedNodes(), kNodes - 1);
    refs.push_back(kNodes - 1);
    ASSERT_TRUE(compaction.Mark(refs.data(), kRefs + 1, kNodes, &bad));
    ASSERT_TRUE(compaction.Number());
    EXPECT_TRUE(compaction.IsIdentity());
    refs.pop_back();

    for (const std::vector<int>& faults : {std::vector<int>{19990, 7001, 12000}, {5}, {kRefs - 1}})
    {
        std::vector<int> damaged = refs;
        for (size_t f = 0; f < faults.size(); ++f)
            damaged[size_t(faults[f])] = f % 2 ? -3 : kNodes;
        const int first = *std::min_element(faults.begin(), faults.end());
        bad = -1;
        EXPECT_FALSE(compaction.Mark(damaged.data(), kRefs, kNodes, &bad));
        EXPECT_EQ(bad, first);

        // The same list as a file holds it (1-based): the first outside, the values left.
        std::vector<int> file(damaged.size());
        for (size_t r = 0; r < file.size(); ++r)
            file[r] = damaged[r] + 1;
        std::vector<int> shifted = file;
        EXPECT_EQ(PZFMakeNodePositions(shifted.data(), kRefs, PZF_MAP_NODE_INDICES, kNodes), first);
        for (int r = 0; r < first; ++r)
            ASSERT_EQ(shifted[size_t(r)], damaged[size_t(r)]) << r;
        for (int r = first; r < kRefs; ++r)
            ASSERT_EQ(shifted[size_t(r)], file[size_t(r)]) << r;
    }
    std::vector<int> file(refs.size());
    for (size_t r = 0; r < file.size(); ++r)
        file[r] = refs[r] + 1;
    EXPECT_EQ(PZFMakeNodePositions(file.data(), kRefs, PZF_MAP_NODE_INDICES, kNodes), -1);
    EXPECT_EQ(file, refs);
}

}   // namespace
