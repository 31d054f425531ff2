// Viewpoint and command blocks: the value-count rules, step handling, GetViewpoint bounds,
// command text kept exactly, and writing refused.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFViewpointCommandBlocks.h"

#include <cfloat>

namespace
{

class ViewpointCommandTest : public PZFTest
{
};

TEST_F(ViewpointCommandTest, ViewpointParseRules)
{
    const struct
    {
        const char* body;
        const char* message;   // empty: parses
        int steps;
    } cases[] = {
        {"%STEP 1\n1 0 0\n0 1 0\n%STEP 2\n1 0 0\n0 1 0\n0 0 1\n", "9 values (3 vectors) must be specified for each step.", 0},
        {"%STEP 1\n1 0 0\n0 1 0\n", "9 values (3 vectors) must be specified for each step.", 0},
        {"%STEP 1\n1 0 0 4\n", "3 values must be specified on each line.", 0},
        {"%STEP 1\n%ZOOM 2\n", "Illegal directive found.", 0},
        {"1 0 0\n0 1 0\n0 0 1\n", "", 1},
        // Vectors before the first step form a step of their own.
        {"1 0 0\n0 1 0\n0 0 1\n%STEP 4\n1 1 1\n2 2 2\n3 3 3\n", "", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        PZFParser parser(&instance, Write("v.pzf", std::string("*PZF-1.00\n*VIEWPOINTS 1\n") + c.body).c_str());
        const bool parsed = parser.ParseFile(nullptr);
        ASSERT_EQ(parsed, *c.message == 0) << ErrorText(parser);
        if (!parsed)
        {
            EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
            continue;
        }
        auto* block = static_cast<PZFViewpointBlock*>(parser.FindBlock(PZF_VIEWPOINTS, 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetNumItems(), c.steps);
        PZVector a, b, z;
        EXPECT_TRUE(block->GetViewpoint(c.steps - 1, &a, &b, &z)) << ErrorText(*block);
        EXPECT_EQ(z, c.steps == 2 ? PZVector(3, 3, 3) : PZVector(0, 0, 1));
        if (c.steps == 2)
        {
            EXPECT_EQ(block->GetSteps().numbers[1], 4);
        }
    }
}

TEST_F(ViewpointCommandTest, ViewpointStepsAndBounds)
{
    const std::string text = "*PZF-1.00\n*VIEWPOINTS 1\n%STEP 1\n%STEPNAME \"front\"\n%STEPTIME 0.5\n1 0 0\n0 1 0\n"
                             "0 0 1\n%STEP 3\n2 0 0\n0 2 0\n0 0 2\n";
    PZFParser parser(&instance, Write("v.pzf", text).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFViewpointBlock*>(parser.FindBlock(PZF_VIEWPOINTS, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFViewpointBlo");
    PZVector a, b, c;
    EXPECT_FALSE(block->GetViewpoint(-1, &a, &b, &c));
    EXPECT_FALSE(block->GetViewpoint(2, &a, &b, &c));
    EXPECT_FALSE(block->IsRead());
    // Read on demand.
    ASSERT_TRUE(block->GetViewpoint(1, &a, &b, &c)) << ErrorText(*block);
    EXPECT_EQ(b, PZVector(0, 2, 0));
    EXPECT_EQ(~block->GetSteps().names[0], std::string("front"));
    EXPECT_EQ(block->GetSteps().times[0], 0.5f);
    EXPECT_EQ(block->GetSteps().numbers[1], 3);
    EXPECT_EQ(block->GetSteps().times[1], FLT_MAX);

    EXPECT_FALSE(block->WriteBlock());
    EXPECT_NE(ErrorText(*block).find("PZFViewpointBlock::WriteBlock, not implemented yet"), std::string::npos);
}

TEST_F(ViewpointCommandTest, ViewpointBinary)
{
    std::string name(80, '\0');
    name.replace(0, 3, "cam");
    std::string step = Words({2}) + std::string(80, '\0') + Floats({1.5f}) + Floats({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const std::string file = BinaryHeader() + Words({1014, 1, 92, int(step.size())}) + name + Words({1}) + step +
                             Words({-999});
    PZFParser parser(&instance, Write("b.pzf", file).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFViewpointBlock*>(parser.FindBlock(PZF_VIEWPOINTS, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(~block->GetName(), std::string("cam"));
    PZVector a, b, c;
    ASSERT_TRUE(block->GetViewpoint(0, &a, &b, &c)) << ErrorText(*block);
    EXPECT_EQ(c, PZVector(0, 0, 1));
    EXPECT_EQ(block->GetSteps().numbers[0], 2);

    // More steps than the section holds.
    const std::string damaged = BinaryHeader() + Words({1014, 1, 92, int(step.size())}) + name + Words({2}) + step +
                                Words({-999});
    PZFParser bad(&instance, Write("d.pzf", damaged).c_str());
    EXPECT_FALSE(bad.ParseFile(nullptr));
    EXPECT_NE(ErrorText(bad).find("viewpoint steps do not fit"), std::string::npos) << ErrorText(bad);
}

TEST_F(ViewpointCommandTest, CommandStepsAndLinesKeptExactly)
{
    const std::string text = "*PZF-1.00\n*TROVIKCOMMANDS 1\n%NAME \"setup\"\n%STARTUP\n%STEP 1\nview  front;  zoom 2\n"
                             "\tcolor \"red\"\n%STEP 2\n%STEPNAME \"second\"\nrotate 90\n";
    PZFParser parser(&instance, Write("c.pzf", text).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFTrovikCommandBlock*>(parser.FindBlock(PZF_TROVIKCOMMANDS, 1));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFTrovikComman");
    EXPECT_EQ(block->GetNumItems(), 2);
    EXPECT_TRUE(block->IsStartup());
    EXPECT_EQ(~block->GetName(), std::string("setup"));
    EXPECT_EQ(block->GetNumLines(0), 2);
    EXPECT_EQ(block->GetNumLines(1), 1);
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(~*block->GetCommandLine(0, 0), std::string("view  front;  zoom 2"));
        EXPECT_EQ(~*block->GetCommandLine(0, 1), std::string("\tcolor \"red\""));
        EXPECT_EQ(~*block->GetCommandLine(1, 0), std::string("rotate 90"));
        EXPECT_EQ(~block->GetSteps().names[1], std::string("second"));
        EXPECT_EQ(block->GetCommandLine(1, 1), nullptr);
        block->FreeBlock();
    }
    EXPECT_FALSE(block->WriteBlock());
    EXPECT_NE(ErrorText(*block).find("PZFTrovikCommandBlock::WriteBlock, not implemented yet"), std::string::npos);

    // Without "%STEP" lines: one step, number 1, holding every line.
    PZFParser single(&instance, Write("s.pzf", "*PZF-1.00\n*TROVIKCOMMANDS 1\na\nb\nc\n").c_str());
    ASSERT_TRUE(single.ParseFile(nullptr)) << ErrorText(single);
    auto* one = static_cast<PZFTrovikCommandBlock*>(single.FindBlock(PZF_TROVIKCOMMANDS, 1));
    ASSERT_TRUE(one && one->ReadBlock());
    EXPECT_EQ(one->GetNumItems(), 1);
    EXPECT_EQ(one->GetNumLines(0), 3);
    EXPECT_EQ(one->GetSteps().numbers[0], 1);
}

TEST_F(ViewpointCommandTest, CommandLimitsAndBinaryFrames)
{
    std::string text = "*PZF-1.00\n*TROVIKCOMMANDS 1\n";
    for (int i = 1; i <= 10001; ++i)
        text += "%STEP " + std::to_string(i) + "\nx\n";
    PZFParser parser(&instance, Write("m.pzf", text).c_str());
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_NE(ErrorText(parser).find("Too many steps in Geometry block"), std::string::npos) << ErrorText(parser);

    PZFParser directive(&instance, Write("d.pzf", "*PZF-1.00\n*TROVIKCOMMANDS 1\n%RUN\n").c_str());
    EXPECT_FALSE(directive.ParseFile(nullptr));
    EXPECT_NE(ErrorText(directive).find("Illegal directive found."), std::string::npos);

    // A binary file passes the block over by its frame sizes.
    const std::string file = BinaryHeader() + Words({1015, 1, 8, 4, 77, -999}) + NodeBlockBytes(1, {1, 2, 3});
    PZFParser binary(&instance, Write("b.pzf", file).c_str());
    ASSERT_TRUE(binary.ParseFile(nullptr)) << ErrorText(binary);
    PZFBlock* block = binary.FindBlock(PZF_TROVIKCOMMANDS, 1);
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_EQ(block->GetNumItems(), 0);
    EXPECT_NE(binary.FindBlock(PZF_NODES, 1), nullptr);
}

} // namespace
