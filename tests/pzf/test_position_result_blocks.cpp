// Position results and their step block: ASCII directives, arrow types written by name and read
// back, the binary records, the counted checks and the step block's two kinds of steps.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFPositionResultBlocks.h"

#include <cstring>

namespace
{

class PositionResultBlocksTest : public PZFTest
{
protected:
    bool ParseText(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("p.pzf", "*PZF-1\n" + body).c_str());
        return parser.ParseFile(nullptr);
    }
    static PZFPositionResultBlock* Positions(PZFParser& parser, int id = 1)
    {
        return static_cast<PZFPositionResultBlock*>(parser.FindBlock(PZF_POSITIONRESULTS, id));
    }

    // A dimension-3 block of three results with arrow types 1, 3 and 105.
    static void Fill(PZFPositionResultBlock& block, bool withIDs)
    {
        block.SetDimension(3);
        block.SetMapToKind(1);
        block.SetMapToBlockID(5);
        block.SetIDMode(withIDs ? 1 : 0);
        block.SetScalingFactor(2.5f);
        block.SetVectorColor(10, 20, 30);
        ASSERT_TRUE(block.Allocate(3, withIDs, true));
        const int arrows[3] = {1, 3, 105};
        for (int i = 0; i < 3; ++i)
        {
            block.SetPosition(i, PZVector(0.1f * i, 1.0f / 3.0f, -2.0f));
            block.Set3DResult(i, PZVector(1.0f, 2.0f * i, 1e-7f), withIDs ? 100 + i : -1);
            block.SetArrowType(i, arrows[i]);
        }
    }
};

TEST_F(PositionResultBlocksTest, ArrowTypeNamesBothWays)
{
    EXPECT_STREQ(PZFPositionResultBlock::GetArrowTypeName(3), "DOUBLE_ARROW");
    EXPECT_STREQ(PZFPositionResultBlock::GetArrowTypeName(7), "UNKNOWN");
    EXPECT_EQ(PZFPositionResultBlock::GetArrowTypeCode("double_arrow"), 3);
    EXPECT_EQ(PZFPositionResultBlock::GetArrowTypeCode("SYMMETRIC_BARRED_LINE"), 105);
    EXPECT_EQ(PZFPositionResultBlock::GetArrowTypeCode("ARROW"), 999);
}

TEST_F(PositionResultBlocksTest, ASCIIDirectivesAndResultsWithIDs)
{
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*POSITIONRESULTS 1\n%DIMENSION 1\n%MAP_ID\n%MAPTO_ELEMENTS #4\n"
                                  "%LOCAL_POSITIONS\n%VECTORCOLOR 10 20\n%SCALINGFACTOR 0.5\n%ODD\n"
                                  "7 1 2 3 0.5\n9 4 5 6 1.5\n"))
        << ErrorText(parser);
    PZFPositionResultBlock* block = Positions(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");
    EXPECT_EQ(block->GetNumItems(), 2);
    EXPECT_FALSE(block->IsGlobalPositions());
    EXPECT_TRUE(block->IsGlobalResults());
    EXPECT_EQ(block->GetMapToKind(), 1);
    EXPECT_EQ(block->GetMapToBlockID(), 4);
    EXPECT_EQ(block->GetScalingFactor(), 0.5f);
    const uint8_t* color = block->GetVectorColor();
    EXPECT_EQ((std::vector<int>{color[0], color[1], color[2]}), (std::vector<int>{10, 20, 255}));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(Values(block->GetIDs()), (std::vector<int>{7, 9}));
    EXPECT_EQ(block->GetValues1D()[1], 1.5f);
    EXPECT_EQ(block->GetPositions()[1], PZVector(4, 5, 6));
    EXPECT_FALSE(block->CheckReferences());   // no element block 4
    EXPECT_NE(ErrorText(*block).find("Element block (*ELEMENTS) with id = 4not found in file"), std::string::npos);
}

TEST_F(PositionResultBlocksTest, ArrowTypesReadBackAsWritten)
{
    for (bool binary : {false, true})
    {
        PZFPositionResultBlock source(nullptr, 1);
        Fill(source, binary);
        const std::string bytes = WriteBack(source, binary);
        if (!binary)
        {
            EXPECT_NE(bytes.find("1e-07 DOUBLE_ARROW\n"), std::string::npos) << bytes;
            EXPECT_NE(bytes.find("%VECTORCOLOR 10 20 30"), std::string::npos);
        }
        PZFParser parser(nullptr, File("out.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        PZFPositionResultBlock* block = Positions(parser);
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetDataSectionSize(), binary ? 3 * 32 : -1);
        EXPECT_EQ(Values(block->GetArrowTypes()), (std::vector<int>{1, 3, 105}));
        EXPECT_EQ(Values(block->GetIDs()), binary ? (std::vector<int>{100, 101, 102}) : std::vector<int>{});
        EXPECT_EQ(block->GetScalingFactor(), 2.5f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(std::memcmp(&block->GetPositions()[i], &source.GetPositions()[i], 12), 0) << i;
            EXPECT_EQ(std::memcmp(&block->GetValues3D()[i], &source.GetValues3D()[i], 12), 0) << i;
        }
    }
}

TEST_F(PositionResultBlocksTest, BadResultLinesAndCountsFail)
{
    // A line that does not convert, a directive among the results, an unknown arrow name.
    for (const char* lines : {"1 2 3 4\n1 2 x 4\n", "1 2 3 4\n%DIMENSION 1\n1 2 3 4\n", "%DIMENSION 3\n1 2 3 4 5 6 BENT\n"})
    {
        PZFParser parser(nullptr, "");
        ASSERT_TRUE(ParseText(parser, std::string("*POSITIONRESULTS 1\n") + lines)) << lines;
        EXPECT_FALSE(Positions(parser)->ReadBlock()) << lines;
        EXPECT_NE(ErrorText(*Positions(parser)).find("line"), std::string::npos) << ErrorText(*Positions(parser));
    }
    PZFParser strict(nullptr, "");
    strict.SetFastParse(false);
    EXPECT_FALSE(ParseText(strict, "*POSITIONRESULTS 1\n%MAP_ID\n1 2 3 4\n"));
    EXPECT_NE(ErrorText(strict).find("#dim + 4 values"), std::string::npos) << ErrorText(strict);
    PZFParser dimension(nullptr, "");
    EXPECT_FALSE(ParseText(dimension, "*POSITIONRESULTS 1\n%DIMENSION 2\n"));

    // Binary: a result count beyond the data section, a dimension and an ID mode outside their tables.
    const auto file = [](int dimension, int idMode, int count) {
        return BinaryHeader() + Words({1023, 1, 52, 16, dimension, 1, 5, idMode, 1, 1, count, 1, 2, 3}) +
               Floats({1.0f, 0, 0, 0, 7}) + Words({-999});
    };
    for (const auto& [dimension, idMode, count] : {std::tuple{1, 0, 2}, std::tuple{2, 0, 1}, std::tuple{1, 3, 1}})
    {
        PZFParser parser(nullptr, Write("p.pzfb", file(dimension, idMode, count)).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr)) << dimension << idMode << count;
    }
    PZFParser parser(nullptr, Write("p.pzfb", file(1, 0, 1)).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    ASSERT_TRUE(Positions(parser)->ReadBlock());
    EXPECT_EQ(Positions(parser)->GetValues1D()[0], 7.0f);
}

TEST_F(PositionResultBlocksTest, StepBlockReadsIntoTheTableAndWritesRecords)
{
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*POSITIONRESULTS 2\n1 2 3 4\n*TROVIKPOSITIONRESULT 1\n%NAME \"marks\"\n"
                                  "%STEP 2\n2\n%STEP 4\n%STEPTIME 0.5\n2, 3\n"))
        << ErrorText(parser);
    auto* steps = static_cast<PZFTrovikPositionResultBlock*>(parser.FindBlock(PZF_TROVIKPOSITIONRESULT, 1));
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->ReadBlock()) << ErrorText(*steps);
    EXPECT_EQ(steps->GetNumSteps(), 0);
    EXPECT_EQ(steps->GetNumItems(), 2);
    EXPECT_EQ(steps->GetNumResultBlocks(0), -1);
    EXPECT_EQ(steps->GetResultBlockID(1, 0), 2);
    EXPECT_EQ(steps->GetResultBlockID(3, 1), 3);
    EXPECT_FALSE(steps->CheckReferences());
    EXPECT_NE(ErrorText(*steps).find("Position results block (*POSITIONRESULTS) with ID = 3 not found in file. "
                                     "Referenced in step 4"),
              std::string::npos)
        << ErrorText(*steps);

    PZFParser unknown(nullptr, "");
    EXPECT_FALSE(ParseText(unknown, "*TROVIKPOSITIONRESULT 1\n%DEFAULTVISIBLE\n1\n"));
    EXPECT_NE(ErrorText(unknown).find("Unknown directive found."), std::string::npos) << ErrorText(unknown);

    for (bool binary : {false, true})
    {
        PZFTrovikPositionResultBlock source(nullptr, 1);
        source.SetResultID(12);
        source.SetName("marks");
        for (int number : {3, 1})
        {
            auto* step = new PZFResultStep;
            step->stepNumber = number;
            step->time = 0.25f * number;
            step->resultBlockIDs.AddGrow(number);
            step->resultBlockIDs.AddGrow(number + 10);
            ASSERT_TRUE(source.AddStep(step));
        }
        WriteBack(source, binary);
        PZFParser reader(nullptr, File("out.pzf").c_str());
        ASSERT_TRUE(reader.ParseFile(nullptr)) << ErrorText(reader);
        auto* block = static_cast<PZFTrovikPositionResultBlock*>(reader.FindBlock(PZF_TROVIKPOSITIONRESULT, 1));
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetResultBlockID(1, 1), 11) << binary;
        EXPECT_EQ(block->GetResultBlockID(2, 1), 13);
        EXPECT_EQ(block->GetSteps().GetStepTime(1), 0.75f);
        EXPECT_EQ(block->GetResultID(), 12) << binary;   // the text form names it too
    }

    // Text blocks without a result ID are known by their block IDs: none hides another.
    PZFParser two(nullptr, "");
    ASSERT_TRUE(ParseText(two, "*TROVIKPOSITIONRESULT 5\n%STEP 1\n1\n*TROVIKPOSITIONRESULT 6\n%STEP 1\n1\n"
                               "*TROVIKPOSITIONRESULT 7\n%RESULT_ID #40\n%STEP 1\n1\n"))
        << ErrorText(two);
    for (const auto& [block, id] : {std::pair{5, 5}, std::pair{6, 6}, std::pair{7, 40}})
        EXPECT_EQ(static_cast<PZFTrovikPositionResultBlock*>(two.FindBlock(PZF_TROVIKPOSITIONRESULT, block))
                      ->GetResultID(),
                  id)
            << block;
}

} // namespace
