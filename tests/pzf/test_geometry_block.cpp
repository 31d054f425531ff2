// The *TROVIKGEOMETRY block: steps and their items, geometry IDs, and a small model that goes
// through every form and back.
#include "tests/pzf/pzf_test_support.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

namespace
{

class GeometryBlockTest : public PZFTest
{
protected:
    PZFTrovikGeometryBlock* Read(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("g.pzf", "*PZF-1\n*TROVIKGEOMETRY 1\n" + body).c_str());
        EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFTrovikGeometryBlock*>(parser.FindBlock(PZF_TROVIKGEOMETRY, 1));
        if (block)
        {
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
        }
        return block;
    }

    // Every block of the parser read and written to a new file; its bytes.
    std::string WriteAll(PZFParser& parser, const std::string& name, bool binary, bool compressed)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File(name).c_str());
        EXPECT_TRUE(writer.CreateOutputFile(binary, compressed));
        for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
        {
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
            block->SetParser(&writer);
            EXPECT_TRUE(block->WriteBlock()) << ErrorText(*block);
            block->SetParser(&parser);
        }
        EXPECT_TRUE(writer.CloseOutputFile());
        return ReadFileBytes(File(name));
    }
};

TEST_F(GeometryBlockTest, StepsTakeTheRecordOfTheirNumber)
{
    PZFParser falling(&instance, "");
    PZFTrovikGeometryBlock* block =
        Read(falling, "%STEP 3\n%STEPNAME \"three\"\n%ELEMENTS\n1\n%STEP 2\n%STEPTIME 0.5\n%ELEMENTS\n2, 4-5\n");
    ASSERT_EQ(block->GetNumSteps(), 2);
    EXPECT_EQ(block->GetStep(0)->stepNumber, 2);
    EXPECT_EQ(Values(block->GetStep(0)->elementBlockIDs), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(block->GetStep(0)->time, 0.5f);
    EXPECT_EQ(Values(block->GetStep(1)->elementBlockIDs), (std::vector<int>{1}));
    EXPECT_STREQ(~block->GetStep(1)->name, "three");

    // A step without ID lines is renumbered by the next "%STEP"; what was said of it stays.
    PZFParser renumbered(&instance, "");
    block = Read(renumbered, "%STEP 5\n%STEPNAME \"late\"\n%STEP 7\n%ELEMENTS\n1-3\n");
    ASSERT_EQ(block->GetNumSteps(), 1);
    EXPECT_EQ(block->GetStep(0)->stepNumber, 7);
    EXPECT_STREQ(~block->GetStep(0)->name, "late");
    EXPECT_EQ(Values(block->GetStep(0)->elementBlockIDs), (std::vector<int>{1, 2, 3}));
    // A single step keeps its undeclared geometry ID and answers with its number.
    EXPECT_EQ(block->GetStep(0)->geometryID, -1);
    EXPECT_EQ(PZFTrovikGeometryBlock::GetGeometryID(*block->GetStep(0)), 7);

    const struct
    {
        const char* body;
        const char* message;
    } refused[] = {
        {"%STEP\n1\n", "%STEP without a number"},
        {"%STEPS 2\n1\n", "Illegal directive found."},
        {"%STEP 1\n1\n%STEP 1\n2\n", "Step 1 in geometry block (ID 1) already defined"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.body);
        PZFParser parser(&instance, Write("r.pzf", std::string("*PZF-1\n*TROVIKGEOMETRY 1\n") + r.body).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_NE(ErrorText(parser).find(r.message), std::string::npos) << ErrorText(parser);
    }
}

TEST_F(GeometryBlockTest, StepInEffectForAState)
{
    PZFParser parser(&instance, "");
    PZFTrovikGeometryBlock* block = Read(parser, "%STEP 10\n%ELEMENTS\n4\n%STEP 1\n%INDEXEDFACESET\n7\n%ELEMENTS\n3\n");
    EXPECT_EQ(block->GetStepIndexForState(0), 0);
    EXPECT_EQ(block->GetStepIndexForState(8), 0);
    EXPECT_EQ(block->GetStepIndexForState(9), 1);
    EXPECT_EQ(block->GetStepIndexForState(50), 1);
    // Items: face sets first, then element blocks.
    EXPECT_EQ(block->GetStepIFSBlockID(3, 0), 7);
    EXPECT_EQ(block->GetStepElementBlockID(3, 1), 3);
    EXPECT_EQ(block->GetStepElementBlockID(3, 0), -1);
    EXPECT_EQ(block->GetStepElementBlockID(9, 0), 4);
    EXPECT_EQ(block->GetStepElementBlockID(-1, 0), -1);
    int position = -1;
    EXPECT_EQ(block->GetMaxStepItems(&position), 2);
    EXPECT_EQ(position, 0);

    PZFParser late(&instance, "");
    block = Read(late, "%STEP 3\n1\n%STEP 10\n2\n");
    EXPECT_EQ(block->GetStepIndexForState(0), -1);
    EXPECT_EQ(block->GetStepIndexForState(1), -1);
    EXPECT_EQ(block->GetStepIndexForState(2), 0);
    EXPECT_EQ(block->GetStepIFSBlockID(1, 0), -1);
}

TEST_F(GeometryBlockTest, RepeatedGeometryIDsAreReassigned)
{
    PZFParser undeclared(&instance, "");
    PZFTrovikGeometryBlock* block = Read(undeclared, "%STEP 1\n1\n%STEP 2\n2\n");
    PZIntArray ids;
    block->GetGeometryIDs(&ids);
    EXPECT_EQ(Values(ids), (std::vector<int>{1, 2}));
    EXPECT_FALSE(handler->Has(PZInfoHandler::kWarning, "Non-unique Geometry IDs"));

    PZFParser repeated(&instance, "");
    block = Read(repeated, "%STEP 1\n%GEOMETRY_ID 4\n%ELEMENTS\n1\n%STEP 2\n%GEOMETRY_ID 4\n%ELEMENTS\n2\n");
    EXPECT_EQ(block->GetStep(0)->geometryID, 1);
    EXPECT_EQ(block->GetStep(1)->geometryID, 2);
    EXPECT_EQ(block->GetGeometryIDOfElementBlock(2), 2);
    EXPECT_EQ(block->GetGeometryIDOfElementBlock(9), -1);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "Non-unique Geometry IDs used. IDs are reassigned."));

    const auto step = [](int number) {
        auto* record = new PZFGeometryStep;
        record->stepNumber = number;
        return record;
    };
    PZFTrovikGeometryBlock built(nullptr, 1);
    ASSERT_TRUE(built.AddStep(step(1)));
    EXPECT_FALSE(built.AddStep(step(1)));
    EXPECT_EQ(Code(built), 1200);
    EXPECT_NE(ErrorText(built).find("Step 1 in geometry block (ID 1) already defined"), std::string::npos);
    EXPECT_EQ(built.GetNumSteps(), 1);
}

TEST_F(GeometryBlockTest, BinaryHeaderOf92BytesUsesStepNumbers)
{
    const std::string payload = Words({4}) + std::string(80, '\0') + Floats({1.5f}) + Words({1, 0, 0, -1, 6});
    const std::string block = Words({1008, 1, 92, int(payload.size())}) + std::string(80, '\0') + Words({1}) +
                              payload + Words({-999});
    PZFParser parser(&instance, Write("b.pzf", BinaryHeader() + block).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* geometry = static_cast<PZFTrovikGeometryBlock*>(parser.FindBlock(PZF_TROVIKGEOMETRY, 1));
    ASSERT_TRUE(geometry->ReadBlock()) << ErrorText(*geometry);
    const PZFGeometryStep* step = geometry->GetStep(0);
    EXPECT_EQ(step->stepNumber, 4);
    EXPECT_EQ(step->stateID, 4);
    EXPECT_EQ(step->geometryID, 4);
    EXPECT_EQ(step->time, 1.5f);
    EXPECT_EQ(Values(step->elementBlockIDs), (std::vector<int>{6}));

    // Step and ID counts past the data section are refused.
    const std::string many = Words({1008, 1, 92, int(payload.size())}) + std::string(80, '\0') + Words({2}) +
                             payload + Words({-999});
    PZFParser steps(&instance, Write("s.pzf", BinaryHeader() + many).c_str());
    EXPECT_FALSE(steps.ParseFile(nullptr));
    EXPECT_NE(ErrorText(steps).find("Illegal step count 2"), std::string::npos) << ErrorText(steps);
    const std::string longList = Words({4}) + std::string(80, '\0') + Floats({1.5f}) + Words({900, 0, 0, -1, 6});
    PZFParser ids(&instance, Write("i.pzf", BinaryHeader() + Words({1008, 1, 92, int(longList.size())}) +
                                                std::string(80, '\0') + Words({1}) + longList + Words({-999}))
                                 .c_str());
    ASSERT_TRUE(ids.ParseFile(nullptr));
    EXPECT_FALSE(ids.FindBlock(PZF_TROVIKGEOMETRY, 1)->ReadBlock());
    EXPECT_NE(ErrorText(*ids.FindBlock(PZF_TROVIKGEOMETRY, 1)).find("more than the data section holds"),
              std::string::npos);
}

TEST_F(GeometryBlockTest, SmallModelThroughEveryFormKeepsItsText)
{
    const std::string model = "*PZF-1\n*NODES 1\n%WITH_ID\n"
                              "11 0 0 0\n12 1 0 0\n13 1 1 0\n14 0 1 0\n15 0 0 1\n16 1 0 1\n17 1 1 1\n18 0 1 1\n"
                              "*ELEMENTS 2\n%NODES #1\n%NAME \"body\"\n%WITH_ID\n%PART_ID 3\n%COLORS 0.5 0.5 1\n"
                              "%HEXAHEDRONS\n1 11 12 13 14 15 16 17 18\n%QUADS\n%CROSSECTIONS #4\n2 11 12 13 14\n"
                              "3 15 16 17 18\n"
                              "*INDEXEDFACESET 1\n%NODES #1\n%NAME \"lid\"\n%MAP_NODE_IDS\n15 16 -17\n15 17 -18\n"
                              "*TROVIKGEOMETRY 1\n%NAME \"model\"\n%STEP 4\n%STEPNAME \"later\"\n%ELEMENTS\n2\n"
                              "%STEP 1\n%STEPTIME 0.25\n%INDEXEDFACESET\n1\n%ELEMENTS\n2\n";
    PZFParser parser(&instance, Write("model.pzf", model).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    ASSERT_TRUE(parser.CheckAllReferences(nullptr)) << ErrorText(parser);
    auto* geometry = static_cast<PZFTrovikGeometryBlock*>(parser.FindBlock(PZF_TROVIKGEOMETRY, 1));
    ASSERT_TRUE(geometry->ReadBlock());
    EXPECT_STREQ(~geometry->GetItemName(1, 0), "body");
    EXPECT_EQ(geometry->GetItemPartID(0, 1), 3);
    PZVector color;
    EXPECT_TRUE(geometry->GetItemColor(0, 1, &color));
    EXPECT_EQ(color.z, 1.0f);
    EXPECT_FALSE(geometry->GetItemColor(0, 0, &color));
    EXPECT_EQ(geometry->GetItemNodeBlockID(0, 0), 1);
    EXPECT_EQ(geometry->GetItemNodeBlockID(3, 0), 1);

    const std::string first = WriteAll(parser, "a1.pzf", false, false);
    PZFParser ascii(&instance, File("a1.pzf").c_str());
    ASSERT_TRUE(ascii.ParseFile(nullptr)) << ErrorText(ascii);
    WriteAll(ascii, "b.pzf", true, true);
    PZFParser binary(&instance, File("b.pzf").c_str());
    ASSERT_TRUE(binary.ParseFile(nullptr)) << ErrorText(binary);
    EXPECT_TRUE(binary.IsCompressed());
    EXPECT_EQ(WriteAll(binary, "a2.pzf", false, false), first);
    EXPECT_NE(first.find("%STEP 1\n%STEPTIME 0.25\n%GEOMETRY_ID 1\n%INDEXEDFACESET\n1\n%ELEMENTS\n2\n%STEP 4\n"),
              std::string::npos)
        << first;

    // The element arrays and the face set the data model gets.
    auto* elements = static_cast<PZFElementBlock*>(binary.FindBlock(PZF_ELEMENTS, 2));
    PZDataFEMElements* arrays = elements->GetFEMElements();
    ASSERT_NE(arrays, nullptr) << ErrorText(*elements);
    EXPECT_EQ(arrays->GetNumElements(), 3);
    EXPECT_EQ(arrays->GetElementType(2), 4);
    EXPECT_EQ(arrays->GetElementNode(2, 0), 15);
    EXPECT_EQ(elements->GetElementIndex(3), 2);
    EXPECT_EQ(elements->GetElementGroup(1)->crossSectionID, 4);
    arrays->Release();
    PZPartIFS* part = static_cast<PZFIndexedFaceSetBlock*>(binary.FindBlock(PZF_INDEXEDFACESET, 1))->GetIFS();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetNumPolygons(), 2);
    EXPECT_EQ(part->GetConnects()[5], 18);
    part->Release();
}

} // namespace
