// The transformation blocks: the matrix convention, the older stepped block's value counting and
// step slots, the single-matrix block read and written without the data-block buffer (also in
// compressed files), and the step block with its short old header and steps given out of order.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"

#include <cfloat>
#include <cstring>

namespace
{

const std::vector<float> kShifted = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

class TransformationBlocksTest : public PZFTest
{
protected:
    bool ParseText(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("t.pzf", "*PZF-1\n" + body).c_str());
        return parser.ParseFile(nullptr);
    }
    static std::vector<float> Matrix(const float* m) { return std::vector<float>(m, m + 16); }
};

TEST_F(TransformationBlocksTest, StepsOfMatricesAndValueCounting)
{
    const std::string matrix = "1 0 0\n0 1 0\n0 0 1\n5 6 7\n";
    PZFParser parser(nullptr, "");
    // The lines before the first "%STEP" form step 1.
    ASSERT_TRUE(ParseText(parser, "*TRANSFORMATIONS 3\n%NAME \"moves\"\n" + matrix + "%STEP 4\n%STEPTIME 2\n" +
                                      matrix + "%INDEXEDFACESET\n" + matrix))
        << ErrorText(parser);
    auto* block = static_cast<PZFTransformationBlock*>(parser.FindBlock(PZF_TRANSFORMATIONS, 3));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFTransformati");
    EXPECT_EQ(block->GetNumItems(), 2);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetStep(0).number, 1);
    EXPECT_EQ(block->GetStep(0).elementMatrices.GetCount(), 1);
    EXPECT_EQ(Matrix(block->GetStep(0).elementMatrices[0].m), kShifted);
    EXPECT_EQ(block->GetStep(1).number, 4);
    EXPECT_EQ(block->GetStep(1).time, 2.0f);
    EXPECT_EQ(block->GetStep(1).elementMatrices.GetCount(), 1);
    EXPECT_EQ(block->GetStep(1).faceSetMatrices.GetCount(), 1);
    EXPECT_EQ(block->GetStep(1).faceSetMatrices[0].blockID, -1);
    EXPECT_FALSE(block->WriteBlock());
    EXPECT_NE(ErrorText(*block).find("not implemented yet"), std::string::npos);

    struct Case
    {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"*TRANSFORMATIONS 1\n1 0 0\n0 1 0\n0 0 1\n5 6 7\n1 2 3\n%STEP 2\n",
         "12 or 13 values must be specified for matrix in each step."},
        {"*TRANSFORMATIONS 1\n1 0 0\n0 1 0\n0 0 1\n", "12 or 13 values must be specified for each step."},
        {"*TRANSFORMATIONS 1\n%WITH_ID\n4\n1 0 0\n0 1 0\n0 0 1\n5 6 7\n4\n1 0 0\n",
         "12 or 13 values must be specified for each step."},
        {"*TRANSFORMATIONS 1\n%WITH_ID\n4 5\n", "The block ID must be specifed on a separate line."},
        {"*TRANSFORMATIONS 1\n1 0\n", "3 values must be specified on each line."},
    };
    for (const Case& c : cases)
    {
        PZFParser bad(nullptr, "");
        EXPECT_FALSE(ParseText(bad, c.body)) << c.body;
        EXPECT_NE(ErrorText(bad).find(c.error), std::string::npos) << ErrorText(bad);
    }

    PZFParser withIDs(nullptr, "");
    ASSERT_TRUE(ParseText(withIDs, "*TRANSFORMATIONS 1\n%WITH_ID\n%STEP 1\n%INDEXEDFACESET\n8\n" + matrix));
    auto* ided = static_cast<PZFTransformationBlock*>(withIDs.FindBlock(PZF_TRANSFORMATIONS, 1));
    ASSERT_TRUE(ided->ReadBlock()) << ErrorText(*ided);
    EXPECT_EQ(ided->GetStep(0).faceSetMatrices[0].blockID, 8);
    EXPECT_FALSE(ided->CheckReferences());
    EXPECT_NE(ErrorText(*ided).find("Indexed face set block (*INDEXEDFACESET) with ID = 8 not found"), std::string::npos);
}

TEST_F(TransformationBlocksTest, BinaryStepsAreCheckedAgainstTheSection)
{
    const auto file = [](int steps, int elements) {
        std::string data = Words({2}) + std::string(80, ' ') + Floats({0.5f}) + Words({elements, 0}) +
                           Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7});
        return BinaryHeader() + Words({1013, 1, 96, int(data.size())}) + std::string(80, 'm') + Words({0, steps}) +
               data + Words({-999});
    };
    {
        PZFParser parser(nullptr, Write("t.pzfb", file(1, 1)).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFTransformationBlock*>(parser.FindBlock(PZF_TRANSFORMATIONS, 1));
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetStep(0).number, 2);
        EXPECT_EQ(Matrix(block->GetStep(0).elementMatrices[0].m), kShifted);
    }
    for (int steps : {2, 10001, -1})
    {
        PZFParser parser(nullptr, Write("t.pzfb", file(steps, 1)).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr)) << steps;
    }
    PZFParser parser(nullptr, Write("t.pzfb", file(1, 2)).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr));
    EXPECT_FALSE(parser.FindBlock(PZF_TRANSFORMATIONS, 1)->ReadBlock());
}

TEST_F(TransformationBlocksTest, SingleMatrixUnbufferedInEveryForm)
{
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("both.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(false, false));
        PZFTransformationResultBlock both(&writer, 1);
        both.SetIFSBlockID(1);
        both.SetElementBlockID(2);
        both.SetMatrix(kShifted.data());
        EXPECT_FALSE(both.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
        EXPECT_EQ(ReadFileBytes(File("both.pzf")).find("TRANSFORMATIONRESULT"), std::string::npos);
    }

    // -99 names the whole model: it is given like any block ID and must survive every form.
    for (const int elementBlock : {9, -99})
    for (const auto& [binary, compressed] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}})
    {
        SCOPED_TRACE(elementBlock);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("m.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(binary, compressed));
        PZFTransformationResultBlock source(&writer, 4);
        source.SetElementBlockID(elementBlock);
        ASSERT_NE(source.SetMatrix(kShifted.data()), nullptr);
        ASSERT_TRUE(source.WriteBlock()) << ErrorText(source);
        ASSERT_TRUE(writer.CloseOutputFile());
        const std::string bytes = ReadFileBytes(File("m.pzf"));
        if (binary)
        {
            // The 16-byte header and the 12 values as they are, even in a compressed file.
            EXPECT_NE(bytes.find(Words({1026, 4, 16, 48, -1, elementBlock}) + Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7})),
                      std::string::npos)
                << compressed;
        }

        PZFParser parser(nullptr, File("m.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFTransformationResultBlock*>(parser.FindBlock(PZF_TRANSFORMATIONRESULT, 4));
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetElementBlockID(), elementBlock);
        EXPECT_EQ(block->GetIFSBlockID(), -1);
        EXPECT_EQ(Matrix(block->GetMatrix()), kShifted);
    }

    // Fast parse lets a short line pass; it reads as a row ending in 0. Four lines are needed.
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*TRANSFORMATIONRESULT 1\n%ODD\n1 2\n0 1 0\n0 0 1\n5 6 7\n*TRANSFORMATIONRESULT 2\n1 0 0\n"));
    auto* block = static_cast<PZFTransformationResultBlock*>(parser.FindBlock(PZF_TRANSFORMATIONRESULT, 1));
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetMatrix()[2], 0.0f);
    EXPECT_EQ(block->GetMatrix()[1], 2.0f);
    EXPECT_FALSE(parser.FindBlock(PZF_TRANSFORMATIONRESULT, 2)->ReadBlock());
}

TEST_F(TransformationBlocksTest, StepBlockOldHeaderAndStepsOutOfOrder)
{
    // A 92-byte header: no result ID and no state IDs.
    const std::string data = Words({3}) + std::string(80, ' ') + Floats({1.0f}) + Words({1, 7});
    const std::string bytes = BinaryHeader() + Words({1027, 2, 92, int(data.size())}) + std::string(80, 'r') +
                              Words({1}) + data + Words({-999});
    PZFParser old(nullptr, Write("t.pzfb", bytes).c_str());
    ASSERT_TRUE(old.ParseFile(nullptr)) << ErrorText(old);
    auto* block = static_cast<PZFTrovikTransformationBlock*>(old.FindBlock(PZF_TROVIKTRANSFORMATION, 2));
    ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(*block);
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");
    EXPECT_EQ(block->GetResultID(), 2);   // none stored: the block ID
    EXPECT_EQ(block->GetStep(0)->stateID, 3);
    EXPECT_EQ(block->GetResultBlockID(2, 0), 7);
    EXPECT_EQ(block->GetNumResultBlocks(1), -1);

    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*TROVIKTRANSFORMATION 1\n%RESULT_ID #6\n%STEP 5\n%STEPNAME \"late\"\n50\n"
                                  "%STEP 1\n10, 11\n"))
        << ErrorText(parser);
    block = static_cast<PZFTrovikTransformationBlock*>(parser.FindBlock(PZF_TROVIKTRANSFORMATION, 1));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetResultID(), 6);
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(block->GetNumResultBlocks(state), 2) << state;
    EXPECT_EQ(block->GetResultBlockID(4, 0), 50);
    EXPECT_STREQ(~block->GetStep(1)->name, "late");
    EXPECT_FALSE(block->CheckReferences());
    EXPECT_NE(ErrorText(*block).find("Transformation results block (*TRANSFORMATIONRESULT) with ID = 10 not found"),
              std::string::npos);
    PZFParser repeated(nullptr, "");
    EXPECT_FALSE(ParseText(repeated, "*TROVIKTRANSFORMATION 1\n1\n%STEP 2\n2\n%STEP 2\n"));
}

} // namespace
