// The block base: framing checks, the ReadData family, ID lists, steps; the block database and
// the shared code tables.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFBlockDB.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/core/PZOUtils.h"

namespace
{

class BlockTest : public PZFTest
{
};

// A block that reads whatever its test asks, through the base's helpers.
class ProbeBlock : public PZFBlock
{
public:
    ProbeBlock(PZFParser* parser, int id) : PZFBlock(parser, id) { m_type = PZF_USER; }
    bool ParseBlock() override
    {
        m_parsed = SaveFilePosition();
        return m_parsed;
    }
    bool ReadBlock() override { return true; }
    bool WriteBlock() override { return false; }
    int GetNumItems() override { return 0; }
    void FreeBlock() override {}
};

// An ASCII parser positioned after a keyword line, with a probe block parsed there.
struct AsciiProbe
{
    AsciiProbe(const std::string& path) : parser(nullptr, path.c_str()), block(&parser, 3)
    {
        parser.ParseFile(nullptr);   // a *USER block: a stand-in, parsed and passed over
        parser.ClearError();
        parser.SetPosition(0);
        parser.SetLineNumber(0);
        parser.ReadLine();
        parser.ReadLine();
        block.ParseBlock();
    }
    PZFParser parser;
    ProbeBlock block;
};

TEST_F(BlockTest, IDListsExpandRangesWithinTheLimit)
{
    AsciiProbe probe(Write("ids.pzf", "*PZF-1\n*USER 3\n1-3, 7,10-8\n-2 , 4\n%END\n"));
    PZIntArray ids;
    ASSERT_TRUE(probe.block.ReadIDList(&ids)) << ErrorText(probe.block);
    ASSERT_EQ(ids.GetCount(), 6);
    const int expected[] = {1, 2, 3, 7, -2, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ids[i], expected[i]);
    EXPECT_EQ(~probe.parser.ReadLine(), std::string("%END\n"));   // given back
    EXPECT_EQ(PZFBlock::CountIDs("1-3, 7,10-8"), 4);

    const int limit = PZGetIntListRangeLimit();
    PZSetIntListRangeLimit(100);
    AsciiProbe big(Write("big.pzf", "*PZF-1\n*USER 3\n1-50\n51-101\n"));
    PZIntArray many;
    EXPECT_FALSE(big.block.ReadIDList(&many));
    EXPECT_NE(ErrorText(big.block).find("ID list longer than 100 values"), std::string::npos);
    PZSetIntListRangeLimit(limit);
}

TEST_F(BlockTest, WriteIDListBreaksLinesBeforeEveryTenthValue)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("w.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(false, false));
    ProbeBlock block(&writer, 1);
    PZIntArray ids;
    ids.SetConsecutive(25, 1);
    ids.SetCount(25);
    ASSERT_TRUE(block.WriteIDList(&ids));
    ASSERT_TRUE(writer.CloseOutputFile());
    EXPECT_EQ(ReadFileBytes(File("w.pzf")), "*PZF-1.00\n\n"
                                            "1, 2, 3, 4, 5, 6, 7, 8, 9, \n"
                                            "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, \n"
                                            "20, 21, 22, 23, 24, 25\n");
}

TEST_F(BlockTest, IntegerTuplesKeepTheLastDigitAndRefuseShortLines)
{
    {
        AsciiProbe probe(Write("t.pzf", "*PZF-1\n*USER 3\n5 1 2\n6 3 4"));   // no line end at the end
        PZIntArray values;
        PZIntArray ids;
        ASSERT_TRUE(probe.block.ReadData(&values, 2, 2, &ids)) << ErrorText(probe.block);
        EXPECT_EQ(values[3], 4);
        EXPECT_EQ(ids[1], 6);
    }
    {
        AsciiProbe probe(Write("w.pzf", "*PZF-1\n*USER 3\n1, 2, 3, 4, 5, 6, 7, 8, 9\n1 2\n"));
        PZIntArray values;
        ASSERT_TRUE(probe.block.ReadData(&values, 2, 9, nullptr)) << ErrorText(probe.block);
        EXPECT_EQ(values[8], 9);
        EXPECT_EQ(values[9], 1);
        EXPECT_EQ(values[17], 0);   // many-value lines take 0 for missing values
    }
    {
        AsciiProbe probe(Write("s.pzf", "*PZF-1\n*USER 3\n1 2 3\n4 5\n"));
        PZIntArray values;
        EXPECT_FALSE(probe.block.ReadData(&values, 2, 3, nullptr));
        EXPECT_NE(ErrorText(probe.block).find("Too few values on a line. \nLine: 4\nContents: 4 5"), std::string::npos)
            << ErrorText(probe.block);
    }
    {
        AsciiProbe probe(Write("f.pzf", "*PZF-1\n*USER 3\n1 2 3 4\n9\n"));
        PZFloatArray values;
        PZIntArray ids;
        ASSERT_TRUE(probe.block.ReadData(&values, 2, 4, &ids)) << ErrorText(probe.block);
        EXPECT_EQ(ids[0], 1);
        EXPECT_EQ(values[2], 4.0f);
        EXPECT_EQ(ids[1], 9);
        EXPECT_EQ(values[3], FLT_MAX);   // many-value float lines take the undefined value
        EXPECT_EQ(values[7], FLT_MAX);
    }
}

TEST_F(BlockTest, FramingChecksNameTheBlock)
{
    const struct
    {
        const char* name;
        std::string block;
        const char* message;
    } cases[] = {
        {"header below record", Words({1001, 4, 12, 0, 0, 0, -999}), "Illegal header size found.\nBlock Type: *NODES. ID: 4"},
        {"header above 1024", Words({1001, 4, 1028, 0, 0, 0, -999}), "Illegal header size found."},
        {"no marker", Words({1001, 4, 16, 12, 0, 1, 1, 2, 3, 5}), "End of block marker not found at expected position."},
        {"negative section", Words({1017, 4, 8, -12, -999}), "Illegal data section size -12"},
        {"count against section", Words({1001, 4, 16, 12, 0, 2, 1, 2, 3, -999}), "2 nodes do not fill"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("f.pzf", BinaryHeader() + c.block).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
    }
}

TEST_F(BlockTest, DatabaseKeepsBlocksByTypeAndID)
{
    PZFBlockDB db;
    // Falling IDs: found by ID at once, ordered by ID when addressed by position.
    for (int id = 9; id >= 0; --id)
        ASSERT_TRUE(db.AddBlock(new PZFNodeBlock(nullptr, id)));
    EXPECT_EQ(db.GetNumBlocks(PZF_NODES), 10);
    for (int id = 0; id < 10; ++id)
    {
        EXPECT_EQ(db.FindBlockIndex(PZF_NODES, id), id);
        EXPECT_EQ(db.GetBlockByIndex(PZF_NODES, id)->GetID(), id);
    }
    EXPECT_EQ(db.FindBlockIndex(PZF_NODES, -1), -1);
    EXPECT_EQ(db.FindBlockIndex(PZF_NODES, 10), -1);
    EXPECT_EQ(db.GetNextFreeID(PZF_NODES), 10);
    EXPECT_EQ(db.GetInsertIndex(PZF_NODES, 4), -1);
    EXPECT_EQ(db.GetInsertIndex(PZF_NODES, 40), 10);

    // A second block of the same type and ID replaces the first, which goes when nothing holds it.
    PZFNodeBlock* kept = new PZFNodeBlock(nullptr, 5);
    kept->AddRef();
    bool replaced = false;
    ASSERT_TRUE(db.AddBlock(new PZFNodeBlock(nullptr, 5), &replaced));
    EXPECT_TRUE(replaced);
    ASSERT_TRUE(db.AddBlock(kept, &replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(db.FindBlock(PZF_NODES, 5), kept);
    EXPECT_EQ(kept->GetRefCount(), 2);
    db.Clear();
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();

    ASSERT_TRUE(db.AddBlock(new PZFColorBlock(nullptr, 2)));
    ASSERT_TRUE(db.AddBlock(new PZFNodeBlock(nullptr, 7)));
    EXPECT_EQ(db.GetTotalNumBlocks(), 2);
    EXPECT_EQ(db.GetBlockAt(0)->GetType(), PZF_NODES);
    EXPECT_EQ(db.GetBlockAt(1)->GetType(), PZF_COLORS);
    EXPECT_EQ(db.GetBlockAt(2), nullptr);
    EXPECT_FALSE(db.AddBlock(nullptr));
}

TEST_F(BlockTest, SharedCodeTables)
{
    EXPECT_EQ(PZFFindRangeIndex(4, std::vector<int>{1, 3, 6}.data(), 3), 1);
    EXPECT_EQ(PZFFindRangeIndex(0, std::vector<int>{2, 4}.data(), 2), -1);
    EXPECT_EQ(PZFFindRangeIndex(10, std::vector<int>{1, 3, 6}.data(), 3), 2);
    EXPECT_EQ(PZFFindRangeIndex(2, std::vector<int>{5, 3, 1}.data(), 3), 1);   // not ascending: exact match
    EXPECT_EQ(PZFFindRangeIndex(-1, std::vector<int>{1}.data(), 1), -1);
    EXPECT_EQ(~PZFBlock::GetQuotedText("%NAME \"two words\" more"), std::string("two words"));
    EXPECT_EQ(~PZFBlock::GetQuotedText("%NAME \"open"), std::string(""));
    EXPECT_EQ(PZFBlock::GetReferencedID("%NODES #12"), 12);
    EXPECT_EQ(PZFBlock::GetReferencedID("%NODES 12"), -1);
    EXPECT_EQ(PZFElementTypeFromCode(17), 0);
    EXPECT_EQ(PZFElementTypeToCode(0), 1);
    EXPECT_EQ(PZFElementTypeFromCode(19), 6);
    EXPECT_EQ(PZFElementTypeToCode(6), 19);
    EXPECT_EQ(PZFElementTypeFromCode(0), 20);
    EXPECT_EQ(PZFElementTypeToCode(20), 999);
    EXPECT_EQ(PZFCrossSectionTypeFromCode(9), -999);
    EXPECT_EQ(PZFBlockCodeToType(1036), PZF_PROPERTIES_NEW);
    EXPECT_EQ(PZFBlockCodeToType(1037), PZF_UNKNOWN);
    EXPECT_EQ(PZFBlockCodeToType(1501), PZF_ILLEGAL_BLOCK);
    EXPECT_STREQ(PZFGetBlockKeyword(99), "*UNKNOWN");
    EXPECT_EQ(PZFGetBlockTypeIndex("*nodes"), PZF_UNKNOWN);
}

class StepProbe : public PZFStepBlockBase
{
public:
    StepProbe(std::vector<int> steps) : PZFStepBlockBase(nullptr, 1), m_steps(std::move(steps)) {}
    bool ParseBlock() override { return true; }
    bool ReadBlock() override { return true; }
    bool WriteBlock() override { return true; }
    int GetNumItems() override { return 0; }
    void FreeBlock() override {}
    int GetNumSteps() override { return int(m_steps.size()); }
    int GetStepNumberAt(int position) override { return m_steps[size_t(position)]; }
    void* GetStepAt(int position) override { return &m_steps[size_t(position)]; }

private:
    std::vector<int> m_steps;
};

TEST_F(BlockTest, StepLookups)
{
    StepProbe steps({1, 2, 5, 9});
    EXPECT_EQ(steps.FindStepIndex(2), 1);
    EXPECT_EQ(steps.FindStepIndex(5), 2);
    EXPECT_EQ(steps.FindStepIndex(4), -1);
    EXPECT_EQ(steps.FindStepIndex(10), -1);
    EXPECT_EQ(steps.GetStepInsertIndex(6), 3);
    EXPECT_EQ(steps.GetStepInsertIndex(12), 4);
    EXPECT_EQ(steps.GetLastStepNumber(), 9);
    EXPECT_EQ(*static_cast<int*>(steps.FindStep(9)), 9);
    PZIntArray numbers;
    steps.GetStepNumbers(&numbers);
    EXPECT_EQ(numbers.GetCount(), 4);
    StepProbe none({});
    EXPECT_EQ(none.GetLastStepNumber(), -1);
    EXPECT_EQ(none.GetStepInsertIndex(3), 0);
}

} // namespace
