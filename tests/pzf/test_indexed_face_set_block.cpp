// The *INDEXEDFACESET block: the negated-last-reference convention, binary headers, face sets
// for display and damaged polygon data.
#include "tests/pzf/pzf_test_support.h"

#include "API/data/PZOIFSGeometry.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"

namespace
{

class FaceSetBlockTest : public PZFTest
{
protected:
    static constexpr const char* kNodes = "*PZF-1\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n";
};

TEST_F(FaceSetBlockTest, LastReferenceNegatedBothWays)
{
    PZFIndexedFaceSetBlock built(nullptr, 1);
    const int connectivity[7] = {0, 1, 2, 3, 4, 5, 6};
    const int offsets[2] = {0, 3};
    ASSERT_TRUE(built.SetPolygons(connectivity, 7, offsets, 2));
    built.SetNodeBlockID(1);
    const std::string text = WriteBack(built, false);
    EXPECT_NE(text.find("*INDEXEDFACESET 1\n%NODES #1\n%NAME \"\"\n%NO_ID\n%MAP_NODE_INDICES\n1 2 -3 \n4 5 6 -7 \n\n"),
              std::string::npos)
        << text;

    const std::string file = std::string(kNodes) +
                             "*INDEXEDFACESET 2\n%NODES #1\n%MAP_NODE_INDICES\n4 5 -6\n"
                             "*INDEXEDFACESET 3\n%NODES #1\n%WITH_ID\n%NAME \"lid\"\n%PART_ID 4\n%COLORS 1 0.5 0\n"
                             "17 1 2 3 -4\n18, 5, 6, -7\n";
    PZFParser parser(&instance, Write("f.pzf", file).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* triangle = static_cast<PZFIndexedFaceSetBlock*>(parser.FindBlock(PZF_INDEXEDFACESET, 2));
    ASSERT_TRUE(triangle->ReadBlock()) << ErrorText(*triangle);
    EXPECT_EQ(Values(triangle->GetConnectivity()), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(triangle->GetNumItems(), 1);

    auto* quads = static_cast<PZFIndexedFaceSetBlock*>(parser.FindBlock(PZF_INDEXEDFACESET, 3));
    PZPartIFS* part = quads->GetIFS();
    ASSERT_NE(part, nullptr) << ErrorText(*quads);
    EXPECT_EQ(Values(quads->GetPolygonIDs()), (std::vector<int>{17, 18}));
    EXPECT_EQ(part->GetNumPolygons(), 2);
    EXPECT_EQ(Values(part->GetConnects()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(part->GetNodeCounts()[0], 4);
    EXPECT_EQ(part->GetNodeCounts()[1], 3);
    EXPECT_EQ(part->GetPolygonOffset(1), 4);
    EXPECT_TRUE(part->GetIFS()->CheckIndices(7, nullptr));
    part->Release();

    // Written back in both forms with IDs, part ID and colour; binary reads back the same.
    EXPECT_NE(WriteBack(*quads, false).find("%NAME \"lid\"\n%WITH_ID\n%MAP_NODE_INDICES\n%PART_ID 4\n"
                                            "%COLORS 1 0.5 0\n17 1 2 3 -4 \n18 5 6 -7 \n"),
              std::string::npos);
    const std::string bytes = WriteBack(*quads, true);
    EXPECT_NE(bytes.find(Floats({1.0f, 0.5f, 0.0f}) + Words({1, 2, 7, 4, 0, 17, 1, 2, 3, -4, 18, 5, 6, -7})),
              std::string::npos);
}

TEST_F(FaceSetBlockTest, BinaryHeaderOf116BytesTakesDefaults)
{
    const std::string payload = Words({1, 2, -3, 3, 4, -1});
    const std::string block = Words({1006, 6, 116, int(payload.size()), 1}) + std::string(80, '\0') +
                              Floats({-1, -1, -1}) + Words({0, 2, 6}) + payload + Words({-999});
    const std::string nodes = NodeBlockBytes(1, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    PZFParser parser(&instance, Write("h.pzf", BinaryHeader() + nodes + block).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* faces = static_cast<PZFIndexedFaceSetBlock*>(parser.FindBlock(PZF_INDEXEDFACESET, 6));
    EXPECT_EQ(faces->GetPartID(), -1);
    EXPECT_EQ(faces->GetMapNodeIDs(), 255);
    EXPECT_EQ(faces->GetColor(), nullptr);
    ASSERT_TRUE(faces->ReadBlock()) << ErrorText(*faces);
    EXPECT_EQ(Values(faces->GetConnectivity()), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(Values(faces->GetPolygonOffsets()), (std::vector<int>{0, 3}));
}

TEST_F(FaceSetBlockTest, DamagedPolygonsFailNamingWhatWasWrong)
{
    const std::string nodes = NodeBlockBytes(1, {0, 0, 0, 1, 0, 0, 1, 1, 0});
    const auto binary = [&](int polygons, int connects, const std::string& payload) {
        return BinaryHeader() + nodes + Words({1006, 2, 124, int(payload.size()), 1}) + std::string(80, '\0') +
               Floats({-1, -1, -1}) + Words({0, polygons, connects, -1, 0}) + payload + Words({-999});
    };
    std::string many = "*INDEXEDFACESET 2\n%NODES #1\n";
    for (int i = 0; i < 256; ++i)
        many += "1 ";
    many += "-1\n";
    const struct
    {
        const char* name;
        std::string file;
        const char* message;
    } cases[] = {
        {"past the references", binary(1, 3, Words({1, 2, 3, -1})), "Polygon 1 runs past the 3 references"},
        {"ended by zero", binary(2, 4, Words({1, 2, 0, 3})), "Polygon 1 is ended by 0"},
        {"fewer references", binary(1, 4, Words({1, 2, -3, 0})), "Wrong number of connectivities"},
        {"count past section", binary(2, 40, Words({1, -2})), "2 polygons of 40 references do not fit"},
        {"node past count", binary(1, 3, Words({1, 2, -4})), "Polygon 1 refers to node 4, outside 1..3"},
        {"no references", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n%WITH_ID\n5\n",
         "Polygon 1 holds no node references"},
        {"too many nodes", std::string(kNodes) + many, "Polygon 1 has 257 nodes, more than 255"},
        {"last not negated", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n1 2 3\n",
         "Polygon 1: node references must be positive, the last one negated"},
        {"zero reference", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n1 2 -3\n0 1 -2\n",
         "Polygon 2: node references must be positive"},
        {"index past nodes", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n%WITH_ID\n9 1 2 -8\n",
         "Polygon 1 (ID 9) refers to node 8, outside 1..7"},
        {"no node block", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #3\n1 2 -3\n",
         "IFS block #2 refers to node block #3. The node block is not found."},
        {"nodes without #", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES 1\n1 2 -3\n",
         "No node block ID specified in %NODES. Missing #ID."},
        {"directive in data", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n1 2 -3\n%NAME \"x\"\n",
         "A directive (%NAME) was found in the data section."},
        {"no data", std::string(kNodes) + "*INDEXEDFACESET 2\n%NODES #1\n*NODES 4\n1 1 1\n",
         "No data in indexed face set block."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("d.pzf", c.file).c_str());
        std::string error;
        if (parser.ParseFile(nullptr))
        {
            auto* faces = static_cast<PZFIndexedFaceSetBlock*>(parser.FindBlock(PZF_INDEXEDFACESET, 2));
            EXPECT_EQ(faces->GetIFS(), nullptr);
            EXPECT_FALSE(faces->IsRead());
            error = ErrorText(*faces);
        }
        else
            error = ErrorText(parser);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(FaceSetBlockTest, AddPolygonKeepsToTheReservedRoom)
{
    PZFIndexedFaceSetBlock block(nullptr, 1);
    ASSERT_TRUE(block.Allocate(2, 5, true));
    const int nodes[3] = {0, 1, 2};
    EXPECT_FALSE(block.AddPolygon(nodes, 3, -1));   // room for IDs: every polygon needs one
    EXPECT_TRUE(block.AddPolygon(nodes, 3, 4));
    EXPECT_FALSE(block.AddPolygon(nodes, 3, 5));    // 6 references in room for 5
    EXPECT_TRUE(block.AddPolygon(nodes, 2, 5));
    EXPECT_FALSE(block.AddPolygon(nodes, 0, 6));
    EXPECT_EQ(Values(block.GetPolygonOffsets()), (std::vector<int>{0, 3}));
    EXPECT_EQ(Values(block.GetPolygonIDs()), (std::vector<int>{4, 5}));

    PZFIndexedFaceSetBlock plain(nullptr, 2);
    ASSERT_TRUE(plain.Allocate(1, 3, false));
    EXPECT_FALSE(plain.AddPolygon(nodes, 3, 1));
    EXPECT_TRUE(plain.AddPolygon(nodes, 3, -1));
}

} // namespace
