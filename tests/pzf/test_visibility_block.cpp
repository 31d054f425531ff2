// The visibility block: two-pass step counting, the step in effect for a state, default
// visibility, the binary form and the refusal to write.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFVisibilityBlock.h"

#include <cfloat>

namespace
{

class VisibilityBlockTest : public PZFTest
{
protected:
    bool ParseText(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("v.pzf", "*PZF-1\n" + body).c_str());
        return parser.ParseFile(nullptr);
    }
    PZFTrovikVisibilityBlock* Find(PZFParser& parser, int id = 1)
    {
        return static_cast<PZFTrovikVisibilityBlock*>(parser.FindBlock(PZF_TROVIKVISIBILITY, id));
    }
};

TEST_F(VisibilityBlockTest, StepsInEffectAndDefaultVisibility)
{
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*RESULTS 7\n%DIMENSION 1\n1.0\n"
                                  "*TROVIKVISIBILITY 1\n%NAME \"hidden\"\n%DEFAULTINVISIBLE\n%DEFAULTVISIBLE\n"
                                  "%DEFAULTINVISIBLE\n%STEP 1\n%STEPNAME \"first\"\n7, 8-9\n"
                                  "%STEP 5\n7\n"))
        << ErrorText(parser);
    PZFTrovikVisibilityBlock* block = Find(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFTrovikVisibi");
    EXPECT_FALSE(block->IsDefaultVisible());
    EXPECT_EQ(block->GetNumItems(), 2);
    EXPECT_EQ(block->GetNumResultBlocks(0), -1);   // not read yet
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_STREQ(~block->GetSteps().GetStepName(0), "first");
    EXPECT_EQ(block->GetSteps().GetStepTime(1), FLT_MAX);
    for (int state = 0; state < 4; ++state)
    {
        EXPECT_EQ(block->GetNumResultBlocks(state), 3) << state;
        EXPECT_EQ(block->GetResultBlockID(state, 2), 9);
    }
    for (int state : {4, 5, 100})
    {
        EXPECT_EQ(block->GetNumResultBlocks(state), 1) << state;
        EXPECT_EQ(block->GetResultBlockID(state, 0), 7);
        EXPECT_EQ(block->GetResultBlockID(state, 1), -1);
    }
    // IDs 8 and 9 name no *RESULTS block.
    EXPECT_FALSE(block->CheckReferences());
    EXPECT_NE(ErrorText(*block).find("Results block (*RESULTS) with ID = 8 not found in file. Referenced in step 1"),
              std::string::npos)
        << ErrorText(*block);

    // Freed and read again: the counts from the first pass still size the steps.
    block->FreeBlock();
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetResultBlockID(5, 0), 7);
}

TEST_F(VisibilityBlockTest, WithoutStepLinesOneStepNumberOne)
{
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*TROVIKVISIBILITY 1\n4 5\n")) << ErrorText(parser);
    PZFTrovikVisibilityBlock* block = Find(parser);
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_TRUE(block->IsDefaultVisible());
    EXPECT_EQ(block->GetSteps().GetStepNumber(0), 1);
    EXPECT_EQ(block->GetSteps().GetStepTime(0), 0.0f);
    EXPECT_EQ(block->GetResultBlockID(0, 1), 5);
}

TEST_F(VisibilityBlockTest, TenThousandStepsAtMost)
{
    for (int steps : {10000, 10001})
    {
        std::string body = "*TROVIKVISIBILITY 1\n";
        for (int i = 1; i <= steps; ++i)
            body += "%STEP " + std::to_string(i) + "\n1\n";
        PZFParser parser(nullptr, "");
        const bool parsed = ParseText(parser, body);
        if (steps == 10000)
        {
            ASSERT_TRUE(parsed) << ErrorText(parser);
            PZFTrovikVisibilityBlock* block = Find(parser);
            ASSERT_TRUE(block && block->ReadBlock());
            EXPECT_EQ(block->GetNumItems(), 10000);
            EXPECT_EQ(block->GetResultBlockID(9999, 0), 1);
        }
        else
        {
            EXPECT_FALSE(parsed);
            EXPECT_NE(ErrorText(parser).find("Too many steps in Geometry block"), std::string::npos)
                << ErrorText(parser);
        }
    }
}

TEST_F(VisibilityBlockTest, DamagedASCIIFails)
{
    for (const char* body : {"*TROVIKVISIBILITY 1\n%BOGUS\n", "*TROVIKVISIBILITY 1\n1 x\n",
                             "*TROVIKVISIBILITY 1\n1-2000000000\n"})
    {
        PZFParser parser(nullptr, "");
        EXPECT_FALSE(ParseText(parser, body)) << body;
    }
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*TROVIKVISIBILITY 1\n1\n%STEP 2\n3\n%STEP\n"));
    EXPECT_FALSE(Find(parser)->ReadBlock());
    EXPECT_FALSE(Find(parser)->IsRead());
}

TEST_F(VisibilityBlockTest, BinaryStepsAndCheckedCounts)
{
    const auto file = [&](int defaultWord, int count, int idCount) {
        std::string data = Words({1}) + std::string(80, ' ') + Floats({0.5f}) + Words({2, 7, 8}) + Words({4}) +
                           std::string(80, ' ') + Floats({2.0f}) + Words({idCount, 9});
        return BinaryHeader() + Words({1012, 3, 100, int(data.size())}) + std::string("vis") + std::string(77, ' ') +
               Words({defaultWord, count, 0}) + data + Words({-999});
    };
    {
        PZFParser parser(nullptr, "");
        parser.SetFileName(Write("v.pzfb", file(0x100, 2, 1)).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        PZFTrovikVisibilityBlock* block = Find(parser, 3);
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(*block);
        EXPECT_FALSE(block->IsDefaultVisible());   // only the low byte counts
        EXPECT_STREQ(~block->GetName(), "vis");
        EXPECT_EQ(block->GetResultBlockID(2, 1), 8);
        EXPECT_EQ(block->GetResultBlockID(3, 0), 9);
        EXPECT_EQ(block->GetSteps().GetStepTime(1), 2.0f);
    }
    // A step count beyond the data section, beyond 10000 or negative, and an ID count beyond it.
    for (int count : {3, 10001, -1})
    {
        PZFParser parser(nullptr, "");
        parser.SetFileName(Write("v.pzfb", file(1, count, 1)).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr)) << count;
    }
    PZFParser parser(nullptr, "");
    parser.SetFileName(Write("v.pzfb", file(1, 2, 5)).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr));
    EXPECT_FALSE(Find(parser, 3)->ReadBlock());
}

TEST_F(VisibilityBlockTest, WritingFailsAndWritesNothing)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("w.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(false, false));
    PZFTrovikVisibilityBlock block(&writer, 1);
    EXPECT_FALSE(block.WriteBlock());
    EXPECT_NE(ErrorText(block).find("PZFTrovikVisibilityBlock::WriteBlock, not implemented yet"), std::string::npos);
    ASSERT_TRUE(writer.CloseOutputFile());
    EXPECT_EQ(ReadFileBytes(File("w.pzf")).find("VISIBILITY"), std::string::npos);
}

} // namespace
