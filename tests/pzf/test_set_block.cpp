// The set block: item counts before and after reading, the 1-based positions of the file, item
// blocks in both forms (also with longer item-block headers) and AddItems grouping.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFSetBlock.h"

#include <climits>

namespace
{

class SetBlockTest : public PZFTest
{
protected:
    bool ParseText(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("s.pzf", "*PZF-1\n" + body).c_str());
        return parser.ParseFile(nullptr);
    }
    static PZFSetBlock* Find(PZFParser& parser, int id = 1)
    {
        return static_cast<PZFSetBlock*>(parser.FindBlock(PZF_SET, id));
    }
};

TEST_F(SetBlockTest, PositionsAreZeroBasedInMemoryAndOneBasedInFiles)
{
    PZFParser parser(nullptr, "");
    ASSERT_TRUE(ParseText(parser, "*SET 1\n%NAME \"corner\"\n%SET_ID 4\n%GEOMETRY_ID 2\n%ELEMENT_SET\n"
                                  "%MAP_ITEM_INDICES\n%BLOCK #5\n1\n3\n%BLOCK #6\n2\n"))
        << ErrorText(parser);
    PZFSetBlock* block = Find(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");
    EXPECT_EQ(block->GetNumItems(), INT_MAX);   // not known until read
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetNumItems(), 3);
    EXPECT_EQ(block->GetSetID(), 4);
    EXPECT_EQ(block->GetNumItemBlocks(), 2);
    EXPECT_EQ(block->GetItemBlock(0)->blockID, 5);
    EXPECT_EQ(Values(block->GetItemBlock(0)->items), (std::vector<int>{0, 2}));
    EXPECT_EQ(Values(block->GetItemBlock(1)->items), (std::vector<int>{1}));
    block->FreeBlock();
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(Values(block->GetItemBlock(0)->items), (std::vector<int>{0, 2}));

    const std::string text = WriteBack(*block, false);
    EXPECT_NE(text.find("%BLOCK #5\n1\n3\n%BLOCK #6\n2\n"), std::string::npos) << text;
    for (bool binary : {false, true})
    {
        WriteBack(*block, binary);
        PZFParser reader(nullptr, File("out.pzf").c_str());
        ASSERT_TRUE(reader.ParseFile(nullptr)) << ErrorText(reader);
        PZFSetBlock* back = Find(reader);
        ASSERT_TRUE(back && back->ReadBlock()) << ErrorText(*back);
        EXPECT_EQ(Values(back->GetItemBlock(0)->items), (std::vector<int>{0, 2})) << binary;
        EXPECT_EQ(back->GetItemBlock(1)->blockID, 6);
        EXPECT_STREQ(~back->GetName(), "corner");
        EXPECT_EQ(back->GetGeometryID(), 2);
    }
}

TEST_F(SetBlockTest, BadASCIIItemBlocksFail)
{
    PZFParser early(nullptr, "");
    EXPECT_FALSE(ParseText(early, "*SET 1\n4\n%BLOCK #5\n1\n"));
    EXPECT_NE(ErrorText(early).find("SetBlock has data before the first %BLOCK identifier."), std::string::npos);
    PZFParser twice(nullptr, "");
    ASSERT_TRUE(ParseText(twice, "*SET 1\n%BLOCK #5\n%BLOCK #6\n1\n"));
    EXPECT_FALSE(Find(twice)->ReadBlock());
}

TEST_F(SetBlockTest, BinaryItemBlockHeadersMayBeLonger)
{
    const auto file = [](int blocks, int items) {
        const std::string data = Words({20, 5, items, 0, 0, 7, 8}) + Words({12, 6, 1, 9});
        return BinaryHeader() + Words({1033, 1, 112, int(data.size()), 3}) + std::string(80, 's') +
               Words({4, 1, blocks, -1, 0}) + data + Words({-999});
    };
    {
        PZFParser parser(nullptr, Write("s.pzfb", file(2, 2)).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        PZFSetBlock* block = Find(parser);
        ASSERT_EQ(block->GetNumItemBlocks(), 2);
        EXPECT_EQ(block->GetItemBlock(1)->blockID, 6);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(Values(block->GetItemBlock(0)->items), (std::vector<int>{7, 8}));   // IDs: kept as they are
        EXPECT_EQ(Values(block->GetItemBlock(1)->items), (std::vector<int>{9}));
    }
    // More item blocks or items than the section holds.
    for (const auto& [blocks, items] : {std::pair{3, 2}, std::pair{2, 9}, std::pair{-1, 2}})
    {
        PZFParser parser(nullptr, Write("s.pzfb", file(blocks, items)).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr)) << blocks << " " << items;
    }
}

TEST_F(SetBlockTest, AddItemsGroupsByElementBlock)
{
    PZFSetBlock block(nullptr, 1);
    const int first[2] = {1, 2};
    ASSERT_TRUE(block.AddItems(first, 2, 5));
    ASSERT_TRUE(block.AddItem(3, 5));
    ASSERT_TRUE(block.AddItem(4, 6));
    ASSERT_EQ(block.GetNumItemBlocks(), 2);
    EXPECT_EQ(Values(block.GetItemBlock(0)->items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(block.GetTotalNumItems(), 4);
    EXPECT_FALSE(block.SetItemType(3));
    EXPECT_EQ(block.GetItemType(), 4);
}

} // namespace
