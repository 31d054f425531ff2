// Element properties block: ASCII and binary forms, the reference checks and free-then-read.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFElementPropertiesBlock.h"

namespace
{

class ElementPropertiesTest : public PZFTest
{
protected:
    PZFElementPropertiesBlock* Parse(PZFParser& parser)
    {
        EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        return static_cast<PZFElementPropertiesBlock*>(parser.FindBlock(PZF_ELEMENTPROPERTIES, 3));
    }
};

TEST_F(ElementPropertiesTest, AsciiReadsFirstIntegerOfEachLineAndWritesTheSameLines)
{
    const std::string body = "*ELEMENTPROPERTIES 3\n%NAME \"steel\"\n%ELEMENTS #2\n%COMMENT 9\n"
                             "7\n8 99 100\nnot a number\n9\n10\n";
    PZFParser parser(&instance, Write("p.pzf", "*PZF-1.00\n" + body).c_str());
    PZFElementPropertiesBlock* block = Parse(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");
    EXPECT_EQ(block->GetNumItems(), 4);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(Values(block->GetPropertyIDs()), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(block->GetElementBlockID(), 2);
    EXPECT_EQ(~block->GetName(), std::string("steel"));

    // Freed and read again: the same IDs, not twice as many.
    block->FreeBlock();
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(Values(block->GetPropertyIDs()), (std::vector<int>{7, 8, 9, 10}));

    const std::string written = WriteBack(*block, false);
    EXPECT_NE(written.find("*ELEMENTPROPERTIES 3\n%NAME \"steel\"\n%ELEMENTS #2\n7\n8\n9\n10\n"), std::string::npos)
        << written;
}

TEST_F(ElementPropertiesTest, BinaryRoundTrip)
{
    PZFElementPropertiesBlock source(nullptr, 3);
    PZIntArray ids;
    for (int v : {5, -1, 12})
        ids.AddGrow(v);
    source.SetPropertyIDs(ids);
    source.SetElementBlockID(4);
    source.SetName("shells");
    const std::string bytes = WriteBack(source, true);
    // Block code, ID, then the 96-byte header.
    ASSERT_GE(bytes.size(), size_t(16 + 8 + 96 + 12 + 4));
    EXPECT_EQ(bytes.substr(16, 24), Words({1035, 3, 96, 12, 3, 4}));

    PZFParser parser(&instance, Write("b.pzf", bytes).c_str());
    PZFElementPropertiesBlock* block = Parse(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetNumItems(), 3);
    EXPECT_EQ(block->GetElementBlockID(), 4);
    EXPECT_EQ(~block->GetName(), std::string("shells"));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(Values(block->GetPropertyIDs()), (std::vector<int>{5, -1, 12}));
    block->FreeBlock();
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetPropertyIDs().GetCount(), 3);
}

TEST_F(ElementPropertiesTest, BinaryCountMustFillTheDataSection)
{
    std::string name(80, '\0');
    const std::string bytes = BinaryHeader() + Words({1035, 3, 96, 8, 1000000, 1}) + name + Words({1, 2, -999});
    PZFParser parser(&instance, Write("d.pzf", bytes).c_str());
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_NE(ErrorText(parser).find("property IDs do not fill"), std::string::npos) << ErrorText(parser);
}

TEST_F(ElementPropertiesTest, ReferenceChecks)
{
    const struct
    {
        const char* name;
        const char* body;
        const char* message;
    } cases[] = {
        {"no element block named", "*ELEMENTPROPERTIES 3\n1\n",
         "No element block is specified in *ELEMENTPROPERTIES block."},
        {"element block missing", "*ELEMENTPROPERTIES 3\n%ELEMENTS #2\n1\n",
         "Element block (*ELEMENTS) with ID = 2 not found in file"},
        {"counts differ",
         "*NODES 1\n0 0 0\n1 0 0\n*ELEMENTS 2\n%NODES #1\n%BEAMS\n1 2\n1 2\n1 2\n1 2\n1 2\n"
         "*ELEMENTPROPERTIES 3\n%ELEMENTS #2\n1\n2\n3\n4\n",
         "Element block (*ELEMENTS) with ID = 2 has got 5 elements  while element properties block "
         "*ELEMENTPROPERTIES with ID = 3 has got 4 property IDs. These numbers must be equal."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("r.pzf", std::string("*PZF-1.00\n") + c.body).c_str());
        parser.SetFastParse(false);
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
    }
}

} // namespace
