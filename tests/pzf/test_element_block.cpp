// The *ELEMENTS block: node mappings, binary headers and codes, element arrays, building in memory
// and damaged element data.
#include "tests/support/Fixtures.h"
#include "tests/pzf/pzf_test_support.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFResultBlock.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{

std::string FixturePath(const std::string& name)
{
    return FixturesDir() + "/pzf/" + name;
}

class ElementBlockTest : public PZFTest
{
protected:
    static std::vector<int> Connectivity(PZFElementBlock& block)
    {
        std::vector<int> values;
        for (int g = 0; g < block.GetNumElementGroups(); ++g)
        {
            const PZIntArray& c = block.GetElementGroup(g)->connectivity;
            values.insert(values.end(), c.GetData(), c.GetData() + c.GetCount());
        }
        return values;
    }
};

TEST_F(ElementBlockTest, NodeMappingsReadAndWriteBackToTheSameConnectivity)
{
    // Nodes with IDs 11, 21, 31 (positions 0..2) or without IDs.
    const struct
    {
        const char* directive;
        bool nodeIDs;
        const char* line;
        std::vector<int> kept;
        const char* written;
    } cases[] = {
        {"%MAP_NODE_INDICES", false, "1 2 3", {0, 1, 2}, "%MAP_NODE_INDICES\n%TRIANGLES\n1 2 3 \n"},
        {"%MAP_NODE_INDICES", true, "3 2 1", {2, 1, 0}, "%MAP_NODE_INDICES\n%TRIANGLES\n3 2 1 \n"},
        {"%MAP_NODE_IDS", false, "11 21 31", {11, 21, 31}, "%MAP_NODE_IDS\n%TRIANGLES\n11 21 31 \n"},
        {"%MAP_NODE_IDS", true, "31 21 11", {31, 21, 11}, "%MAP_NODE_IDS\n%TRIANGLES\n31 21 11 \n"},
        {"", true, "11 21 31", {11, 21, 31}, "%MAP_NODE_IDS\n%TRIANGLES\n11 21 31 \n"},
        {"", false, "1 3 2", {0, 2, 1}, "%MAP_NODE_INDICES\n%TRIANGLES\n1 3 2 \n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.directive) + (c.nodeIDs ? " with node IDs" : " without node IDs"));
        const std::string nodes = c.nodeIDs ? "%WITH_ID\n11 0 0 0\n21 1 0 0\n31 0 1 0\n" : "0 0 0\n1 0 0\n0 1 0\n";
        const std::string text = "*PZF-1\n*NODES 1\n" + nodes + "*ELEMENTS 4\n%NODES #1\n" + c.directive +
                                 "\n%TRIANGLES\n" + c.line + "\n";
        PZFParser parser(&instance, Write("m.pzf", text).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 4));
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(Connectivity(*block), c.kept);
        EXPECT_EQ(block->GetMapNodeIDs(), c.directive[0] ? (std::strstr(c.directive, "IDS") ? 1 : 0) : 255);
        const std::string written = WriteBack(*block, false);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;

        // The binary form keeps the same references.
        const std::string bytes = WriteBack(*block, true);
        const int mapping = std::string(c.written).find("IDS") != std::string::npos ? 1 : 0;
        EXPECT_NE(bytes.find(Words({0, 1, 1, -1, mapping})), std::string::npos);
        const int first = c.kept[0] + (mapping == 0 ? 1 : 0);
        EXPECT_NE(bytes.find(Words({20, 3, 1, -1, -1, first})), std::string::npos);
    }
}

TEST_F(ElementBlockTest, BinaryHeadersCodesAndDefaults)
{
    const std::string text(80, '\0');
    const auto header = [&](int size, int groups, std::initializer_list<int32_t> extra, int payload) {
        return Words({1007, 5, size, payload, 1}) + std::string("beam part") + std::string(71, '\0') +
               Floats({0.5f, 0.25f, 1.0f}) + Words({0, groups}) + Words(extra);
    };
    // 112 bytes: no group headers, part ID -1, undeclared mapping. Code 17 is a beam, 500 unknown.
    const std::string payload112 = Words({17, 1, 1, 3, 500, 2});
    const std::string file112 = BinaryHeader() + NodeBlockBytes(1, {0, 0, 0, 1, 0, 0, 2, 0, 0}) +
                                header(112, 2, {}, int(payload112.size())) + payload112 + Words({-999});
    {
        PZFParser parser(&instance, Write("h112.pzf", file112).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 5));
        EXPECT_EQ(block->GetPartID(), -1);
        EXPECT_EQ(block->GetMapNodeIDs(), 255);
        EXPECT_STREQ(~block->GetName(), "beam part");
        ASSERT_NE(block->GetColor(), nullptr);
        EXPECT_EQ(block->GetColor()->y, 0.25f);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetElementGroup(0)->elementType, 0);
        EXPECT_EQ(block->GetElementGroup(1)->elementType, PZ_ELEMENT_TYPE_UNKNOWN);
        EXPECT_EQ(block->GetNumElements(), 3);
        EXPECT_EQ(Connectivity(*block), (std::vector<int>{0, 2}));
        EXPECT_FALSE(block->HasCrossSections());
        // Beams are written as code 1, unknown elements as 999; the colour is kept.
        const std::string bytes = WriteBack(*block, true);
        EXPECT_NE(bytes.find(Words({20, 1, 1, -1, -1, 1, 3, 20, 999, 2, -1, -1})), std::string::npos);
        EXPECT_NE(bytes.find(Floats({0.5f, 0.25f, 1.0f})), std::string::npos);
        const std::string ascii = WriteBack(*block, false);
        EXPECT_NE(ascii.find("%NAME \"beam part\"\n"), std::string::npos) << ascii;
        EXPECT_NE(ascii.find("%COLORS 0.5 0.25 1\n%BEAMS\n1 3 \n%UNKNOWN\n\n"), std::string::npos) << ascii;
    }
    // 116 bytes: group headers on, part ID and mapping still defaults.
    const std::string payload116 = Words({24, 3, 1, -1, 4, 77, 1, 2, 3});
    const std::string file116 = BinaryHeader() + NodeBlockBytes(1, {0, 0, 0, 1, 0, 0, 2, 0, 0}) +
                                header(116, 1, {1}, int(payload116.size())) + payload116 + Words({-999});
    PZFParser parser(&instance, Write("h116.pzf", file116).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 5));
    EXPECT_EQ(block->GetPartID(), -1);
    EXPECT_EQ(block->GetMapNodeIDs(), 255);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetElementGroup(0)->elementType, 2);
    EXPECT_EQ(block->GetElementGroup(0)->directionID, 4);
    EXPECT_TRUE(block->HasCrossSections());
    EXPECT_EQ(Connectivity(*block), (std::vector<int>{0, 1, 2}));
}

TEST_F(ElementBlockTest, AddElementsGroupsAndRefuses)
{
    PZFElementBlock block(nullptr, 1);
    const int quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int ids[2] = {10, 20};
    EXPECT_TRUE(block.AddElements(4, quads, 2, ids, -1, -1));
    EXPECT_TRUE(block.AddElements(4, quads, 1, ids, -1, -1));
    EXPECT_EQ(block.GetNumElementGroups(), 1);
    EXPECT_TRUE(block.AddElements(4, quads, 1, ids, -1, 3));
    EXPECT_EQ(block.GetNumElementGroups(), 2);
    EXPECT_TRUE(block.HasCrossSections());

    EXPECT_FALSE(block.AddElements(PZ_ELEMENT_TYPE_UNKNOWN, quads, 1, nullptr, -1, -1));
    EXPECT_EQ(Code(block), 1212);
    EXPECT_EQ(block.GetNumElementGroups(), 2);
    // The group holds IDs: elements without them would leave it half numbered.
    block.ClearError();
    EXPECT_FALSE(block.AddElements(4, quads, 1, nullptr, -1, 3));
    EXPECT_EQ(Code(block), 1213);
    PZFElementBlock plain(nullptr, 2);
    EXPECT_TRUE(plain.AddElements(2, quads, 1, nullptr, -1, -1));
    EXPECT_FALSE(plain.AddElements(2, quads, 1, ids, -1, -1));
    EXPECT_EQ(Code(plain), 1213);
    EXPECT_EQ(plain.GetNumElements(), 1);

    EXPECT_TRUE(block.HasElementIDs());
    EXPECT_EQ(block.GetElementID(2), 10);
    EXPECT_EQ(block.GetElementID(block.GetNumElements()), -1);
    // The first position of an ID wins.
    EXPECT_EQ(block.GetElementIndex(10), 0);
    EXPECT_EQ(block.GetElementIndex(20), 1);
    EXPECT_EQ(block.GetElementIndex(30), -1);
    PZIntArray combined;
    ASSERT_TRUE(block.GetCombinedElementIDArray(&combined));
    EXPECT_EQ(combined, PZMakeIntArray(10, 20, 10, 10));
}

TEST_F(ElementBlockTest, FEMElementsFromOneOrSeveralGroups)
{
    PZFElementBlock one(nullptr, 1);
    const int tris[6] = {0, 1, 2, 2, 3, 0};
    ASSERT_TRUE(one.AddElements(2, tris, 2, nullptr, -1, -1));
    PZDataFEMElements* elements = one.GetFEMElements();
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->GetNumElements(), 2);
    EXPECT_EQ(elements->GetCommonElementType(), 2);
    EXPECT_EQ(elements->GetElementTypeArray(), nullptr);
    EXPECT_EQ(elements->GetUserIDs(), nullptr);
    EXPECT_EQ(elements->GetElementNode(1, 1), 3);
    EXPECT_TRUE(elements->CheckElements(4));
    elements->Release();

    PZFElementBlock several(nullptr, 2);
    const int beam[2] = {4, 5};
    const int quad[4] = {0, 1, 2, 3};
    const int beamIDs[1] = {7};
    const int triIDs[2] = {8, 9};
    const int quadIDs[1] = {3};
    ASSERT_TRUE(several.AddElements(0, beam, 1, beamIDs, -1, -1));
    ASSERT_TRUE(several.AddElements(2, tris, 2, triIDs, -1, -1));
    ASSERT_TRUE(several.AddElements(4, quad, 1, quadIDs, -1, -1));
    elements = several.GetFEMElements();
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->GetNumElements(), 4);
    EXPECT_EQ(elements->GetCommonElementType(), PZ_ELEMENT_TYPE_NULL);
    const int expectedTypes[4] = {0, 2, 2, 4};
    const int expectedStarts[4] = {0, 2, 5, 8};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(elements->GetElementType(i), expectedTypes[i]);
        EXPECT_EQ(elements->GetElementStarts()[i], expectedStarts[i]);
    }
    EXPECT_EQ(*elements->GetUserIDs(), PZMakeIntArray(7, 8, 9, 3));
    EXPECT_EQ(elements->GetElementNode(3, 3), 3);
    EXPECT_EQ(elements->GetConnects().GetCount(), 12);
    EXPECT_TRUE(elements->CheckElements(6));
    elements->Release();
}

// A block of one group read from a file hands its references over (to the elements made, or
// to a caller) and reads them again when asked; its IDs stay for the lookups. A block of several
// groups, or one built in memory, copies and keeps them.
TEST_F(ElementBlockTest, ReferencesOfOneReadGroupAreHandedOverAndReadAgain)
{
    const std::string text = "*PZF-1\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                             "*ELEMENTS 2\n%NODES #1\n%WITH_ID\n%TRIANGLES\n5 1 2 3\n6 3 4 1\n"
                             "*ELEMENTS 3\n%NODES #1\n%TRIANGLES\n1 2 3\n%BEAMS\n1 4\n";
    PZFParser parser(&instance, Write("h.pzf", text).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* one = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 2));
    PZDataFEMElements* elements = one->GetFEMElements();
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->GetConnects(), PZMakeIntArray(0, 1, 2, 2, 3, 0));
    EXPECT_EQ(*elements->GetUserIDs(), PZMakeIntArray(5, 6));
    elements->Release();
    EXPECT_FALSE(one->IsRead());
    EXPECT_EQ(one->GetNumElements(), 2);
    EXPECT_EQ(one->GetElementIndex(6), 1);
    PZIntArray taken;
    EXPECT_FALSE(one->TakeConnectivity(taken)) << "nothing held to hand over";
    ASSERT_TRUE(one->ReadBlock()) << ErrorText(*one);
    EXPECT_EQ(Connectivity(*one), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    ASSERT_TRUE(one->TakeConnectivity(taken));
    EXPECT_EQ(taken, PZMakeIntArray(0, 1, 2, 2, 3, 0));
    elements = one->GetFEMElements();   // read again
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->GetConnects(), PZMakeIntArray(0, 1, 2, 2, 3, 0));
    elements->Release();

    auto* several = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 3));
    ASSERT_TRUE(several->ReadBlock()) << ErrorText(*several);
    EXPECT_FALSE(several->TakeConnectivity(taken));
    elements = several->GetFEMElements();
    ASSERT_NE(elements, nullptr);
    elements->Release();
    EXPECT_TRUE(several->IsRead());
    EXPECT_EQ(Connectivity(*several), (std::vector<int>{0, 1, 2, 0, 3}));

    PZFElementBlock built(nullptr, 4);
    const int tris[3] = {0, 1, 2};
    ASSERT_TRUE(built.AddElements(2, tris, 1, nullptr, -1, -1));
    EXPECT_FALSE(built.TakeConnectivity(taken));
    elements = built.GetFEMElements();
    ASSERT_NE(elements, nullptr);
    elements->Release();
    EXPECT_EQ(Connectivity(built), (std::vector<int>{0, 1, 2}));
}

TEST_F(ElementBlockTest, AsciiGroupsAsParsedWhateverTheirOrder)
{
    // A first group left empty by a second keyword once made the read loop forever.
    PZFParser parser(&instance, FixturePath("empty_first_group.pzf").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 2));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    ASSERT_EQ(block->GetNumElementGroups(), 2);
    EXPECT_EQ(block->GetGroupNumElements(0), 0);
    EXPECT_EQ(block->GetElementGroup(1)->elementType, 4);
    EXPECT_EQ(Connectivity(*block), (std::vector<int>{0, 1, 2, 3}));

    // Lines before any keyword are hexahedra; cross sections follow their group's keyword.
    const std::string text = "*PZF-1\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                             "*ELEMENTS 3\n%NODES #1\n%PART_ID 6\n1 2 3 4 5 6 7 8\n%BEAMS\n%CROSSECTIONS #2\n"
                             "%DIRECTIONS #5\n1,2\n2 3\n%POINTS\n8\n*ELEMENTS 4\n%NODES #1\n";
    PZFParser mixed(&instance, Write("x.pzf", text).c_str());
    ASSERT_TRUE(mixed.ParseFile(nullptr)) << ErrorText(mixed);
    block = static_cast<PZFElementBlock*>(mixed.FindBlock(PZF_ELEMENTS, 3));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    ASSERT_EQ(block->GetNumElementGroups(), 3);
    EXPECT_EQ(block->GetElementGroup(0)->elementType, 9);
    EXPECT_EQ(block->GetElementGroup(1)->crossSectionID, 2);
    EXPECT_EQ(block->GetElementGroup(1)->directionID, 5);
    EXPECT_EQ(block->GetPartID(), 6);
    EXPECT_EQ(Connectivity(*block), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 1, 2, 7}));
    // Header lines only, last in the file: one empty hexahedron group.
    block = static_cast<PZFElementBlock*>(mixed.FindBlock(PZF_ELEMENTS, 4));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetNumElementGroups(), 1);
    EXPECT_EQ(block->GetNumElements(), 0);
}

TEST_F(ElementBlockTest, DamagedElementDataFailsNamingWhatWasWrong)
{
    PZFParser fixture(&instance, FixturePath("out_of_range.pzf").c_str());
    ASSERT_TRUE(fixture.ParseFile(nullptr)) << ErrorText(fixture);
    auto* block = static_cast<PZFElementBlock*>(fixture.FindBlock(PZF_ELEMENTS, 2));
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_NE(ErrorText(*block).find("Element 2 (ID 8) refers to node 4, outside 1..3 of node block #1"),
              std::string::npos)
        << ErrorText(*block);
    EXPECT_EQ(block->GetFEMElements(), nullptr);

    const std::string nodes = "*PZF-1\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n";
    const struct
    {
        const char* name;
        std::string text;
        bool parses;
        const char* message;
    } cases[] = {
        {"zero", nodes + "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n1 2 3\n0 1 2\n", true, "Element 2 refers to node 0"},
        {"negative", nodes + "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n-1 2 3\n", true, "Element 1 refers to node -1"},
        {"short line", nodes + "*ELEMENTS 2\n%NODES #1\n%TRIANGLES\n1 2\n", true, "Element 1: fewer than 3 node"},
        {"long type short line", nodes + "*ELEMENTS 2\n%NODES #1\n%HEXAHEDRONS_20\n1 2 3\n", true,
         "Element 1: fewer than 20 node"},
        {"no node block", nodes + "*ELEMENTS 2\n%NODES #9\n%TRIANGLES\n1 2 3\n", true,
         "refers to node block #9. The node block is not found."},
        {"nodes without #", nodes + "*ELEMENTS 2\n%NODES 1\n1 2 3\n", false,
         "No node block ID specified in %NODES. Missing #"},
        {"no node block line", nodes + "*ELEMENTS 2\n%TRIANGLES\n1 2 3\n", false,
         "No valid node block is referenced in the header of *ELEMENTS."},
        {"unknown word", nodes + "*ELEMENTS 2\n%NODES #1\n%TRIANGLE\n1 2 3\n", false,
         "Unknown element type identifier found in block: %TRIANGLE"},
        {"no data", nodes + "*ELEMENTS 2\n%NODES #1\n*NODES 3\n1 1 1\n", false, "No data in element block"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("d.pzf", c.text).c_str());
        const bool parsed = parser.ParseFile(nullptr);
        ASSERT_EQ(parsed, c.parses) << ErrorText(parser);
        if (!parsed)
        {
            EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
            continue;
        }
        block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 2));
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_NE(ErrorText(*block).find(c.message), std::string::npos) << ErrorText(*block);
    }

    // Strict parsing counts the references of every line.
    PZFParser strict(&instance, Write("s.pzf", nodes + "*ELEMENTS 2\n%NODES #1\n%WITH_ID\n%QUADS\n5 1 2 3\n").c_str());
    strict.SetFastParse(false);
    EXPECT_FALSE(strict.ParseFile(nullptr));
    EXPECT_NE(ErrorText(strict).find("Wrong number of nodes for element: 3 found, 4 required"), std::string::npos);
}

TEST_F(ElementBlockTest, BinaryCountsAreCheckedAgainstTheDataSection)
{
    const std::string nodes = NodeBlockBytes(1, {0, 0, 0, 1, 0, 0, 2, 0, 0});
    const auto block = [](int groups, const std::string& payload) {
        return Words({1007, 2, 124, int(payload.size()), 1}) + std::string(80, '\0') + Floats({-1, -1, -1}) +
               Words({0, groups, 1, -1, 0}) + payload + Words({-999});
    };
    const struct
    {
        const char* name;
        std::string block;
        const char* message;
    } cases[] = {
        {"groups past section", block(3, Words({20, 1, 1, -1, -1, 1, 2})), "Illegal element group count 3"},
        {"elements past section", block(1, Words({20, 3, 1000000, -1, -1, 1, 2, 3})), "do not fit in the data section"},
        {"negative count", block(1, Words({20, 3, -1, -1, -1})), "Illegal element count -1"},
        {"group header size", block(1, Words({8, 3, 1, -1, -1, 1, 2, 3})), "Illegal element group header size 8"},
        {"reference past nodes", block(1, Words({20, 3, 1, -1, -1, 1, 2, 4})), "refers to node 4, outside 1..3"},
        // The first reference outside is named with its value in the file, whatever follows.
        {"reference 0 before one past nodes", block(1, Words({20, 3, 1, -1, -1, 1, 0, 9})),
         "Element 1 refers to node 0, outside 1..3"},
        {"most negative reference", block(1, Words({20, 3, 1, -1, -1, 2, INT_MIN, 1})),
         "refers to node -2147483648, outside 1..3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("b.pzf", BinaryHeader() + nodes + c.block).c_str());
        std::string error;
        if (parser.ParseFile(nullptr))
        {
            PZFBlock* elements = parser.FindBlock(PZF_ELEMENTS, 2);
            EXPECT_FALSE(elements->ReadBlock());
            error = ErrorText(*elements);
        }
        else
            error = ErrorText(parser);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Sections large enough to be compressed, in both binary forms: an uncompressed one is read
// from the file into the arrays, a compressed one becomes the array when its rest is exactly
// the records (the last element group, result values without IDs) and is copied otherwise;
// records with IDs go piece by piece. Every value comes back bit for bit, also on a second read.
TEST_F(ElementBlockTest, LargeSectionsReadBackExactlyInBothBinaryForms)
{
    const int nodeCount = 3000;
    PZVectorArray coordinates;
    std::vector<float> values;
    std::vector<int> ids;
    std::vector<int> hexahedra(8 * 500);
    std::vector<int> quads(4 * 700);
    for (int i = 0; i < nodeCount; ++i)
    {
        coordinates.AddGrow(PZVector(std::nextafter(0.001f * i, 1e9f), -1.0f / (i + 3), 1e-40f * i));
        values.push_back(std::nextafter(float(i) / 7, 0.0f));
        ids.push_back(50000 - 3 * i);
    }
    for (size_t j = 0; j < hexahedra.size(); ++j)
        hexahedra[j] = int(j * 7 % nodeCount);
    for (size_t j = 0; j < quads.size(); ++j)
        quads[j] = int(j * 13 % nodeCount);
    std::vector<int> connectivity(hexahedra);
    connectivity.insert(connectivity.end(), quads.begin(), quads.end());
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "compressed" : "binary");
        {
            PZFParser writer(nullptr, "");
            writer.SetOutputFileName(File("big.pzf").c_str());
            ASSERT_TRUE(writer.CreateOutputFile(true, compressed));
            PZFNodeBlock nodes(&writer, 1);
            ASSERT_TRUE(nodes.SetNodes(coordinates, nullptr));
            PZFElementBlock elements(&writer, 1);
            elements.SetNodeBlockID(1);
            ASSERT_TRUE(elements.AddElements(9, hexahedra.data(), 500, nullptr, -1, -1));
            ASSERT_TRUE(elements.AddElements(4, quads.data(), 700, nullptr, -1, -1));
            PZFResultBlock plain(&writer, 1);
            PZFResultBlock withIDs(&writer, 2);
            PZFResultBlock vectors(&writer, 3);
            vectors.SetDimension(3);
            for (PZFResultBlock* result : {&plain, &withIDs, &vectors})
                result->SetMapToBlockID(1);
            ASSERT_TRUE(plain.SetResults(values.data(), nodeCount, nullptr));
            ASSERT_TRUE(withIDs.SetResults(values.data(), nodeCount, ids.data()));
            ASSERT_TRUE(vectors.SetResults(coordinates.GetData(), nodeCount, nullptr));
            for (PZFBlock* block : std::initializer_list<PZFBlock*>{&nodes, &elements, &plain, &withIDs, &vectors})
                ASSERT_TRUE(block->WriteBlock()) << ErrorText(*block);
            ASSERT_TRUE(writer.CloseOutputFile());
        }
        PZFParser parser(&instance, File("big.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        auto* elements = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 1));
        auto* plain = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 1));
        auto* withIDs = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 2));
        auto* vectors = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 3));
        ASSERT_TRUE(nodes && elements && plain && withIDs && vectors);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass);
            for (PZFBlock* block : std::initializer_list<PZFBlock*>{nodes, elements, plain, withIDs, vectors})
                ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
            ASSERT_EQ(nodes->GetNumItems(), nodeCount);
            EXPECT_EQ(std::memcmp(nodes->GetNodes().GetData(), coordinates.GetData(), sizeof(PZVector) * nodeCount), 0);
            EXPECT_EQ(Connectivity(*elements), connectivity);
            ASSERT_EQ(plain->GetNumResults(), nodeCount);
            ASSERT_EQ(withIDs->GetNumResults(), nodeCount);
            ASSERT_EQ(vectors->GetNumResults(), nodeCount);
            EXPECT_EQ(std::memcmp(plain->Get1DResults().GetData(), values.data(), sizeof(float) * nodeCount), 0);
            EXPECT_EQ(std::memcmp(withIDs->Get1DResults().GetData(), values.data(), sizeof(float) * nodeCount), 0);
            EXPECT_EQ(std::memcmp(vectors->Get3DResults().GetData(), coordinates.GetData(), sizeof(PZVector) * nodeCount), 0);
            EXPECT_EQ(withIDs->GetResultIndex(ids[1234]), 1234);
            for (PZFBlock* block : std::initializer_list<PZFBlock*>{nodes, elements, plain, withIDs, vectors})
                block->FreeBlock();
        }
    }
}

} // namespace
