// Texture, user and internal string blocks in both forms.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFTextureStringBlocks.h"

namespace
{

class TextureStringTest : public PZFTest
{
};

TEST_F(TextureStringTest, TextureRoundTripAndDump)
{
    PZFTextureBlock source(nullptr, 3);
    source.SetName("wood");
    source.SetSize(2, 1);
    PZUbyteArray pixels;
    for (int b : {255, 0, 0, 10, 20, 30})
        pixels.AddGrow(PZubyte(b));
    source.SetPixels(pixels);
    EXPECT_EQ(pixels.GetCount(), 0);
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("t.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, compressed));
        source.SetParser(&writer);
        ASSERT_TRUE(source.WriteBlock()) << ErrorText(source);
        ASSERT_TRUE(writer.CloseOutputFile());
        const std::string bytes = ReadFileBytes(File("t.pzf"));
        if (!compressed)
        {
            EXPECT_EQ(bytes.substr(16, 16), Words({1020, 3, 100, 6}));
        }

        PZFParser parser(&instance, File("t.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFTextureBlock*>(parser.FindBlock(PZF_TEXTURES, 3));
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block->GetClassName(), "PZFTextureBlock");
        EXPECT_EQ(block->GetNumItems(), 2);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        const PZUbyteArray& back = block->GetPixels();
        ASSERT_EQ(back.GetCount(), 6);
        EXPECT_EQ(back[3] + back[4] + back[5], 60);
        EXPECT_EQ(std::string(~block->GetDumpText()),
                  "*TEXTURES - ID: 3\nName: wood\nSize: 2 x 1\nCategory: Texture (0)");
    }
}

TEST_F(TextureStringTest, TextureHeadersAndRefusals)
{
    // A 96-byte header has no category word.
    const std::string old = BinaryHeader() + Words({1020, 1, 96, 3}) + std::string(80, '\0') + Words({1, 1}) +
                            std::string("\x01\x02\x03\0", 4) + Words({-999});
    PZFParser parser(&instance, Write("o.pzf", old.substr(0, old.size() - 5) + Words({-999})).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFTextureBlock*>(parser.FindBlock(PZF_TEXTURES, 1));
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_EQ(block->GetCategory(), 0);
    EXPECT_EQ(block->GetPixels()[2], 3);

    // Sizes that do not fill the data section.
    for (const auto& wh : {std::make_pair(-1, -3), std::make_pair(65536, 65536), std::make_pair(2, 2)})
    {
        const std::string bad = BinaryHeader() + Words({1020, 1, 100, 3}) + std::string(80, '\0') +
                                Words({wh.first, wh.second, 0}) + std::string("abc") + Words({-999});
        PZFParser damaged(&instance, Write("d.pzf", bad).c_str());
        EXPECT_FALSE(damaged.ParseFile(nullptr));
        EXPECT_NE(ErrorText(damaged).find("does not fill a data section"), std::string::npos) << ErrorText(damaged);
    }

    PZFParser ascii(&instance, Write("a.pzf", "*PZF-1.00\n*TEXTURES 1\n").c_str());
    EXPECT_FALSE(ascii.ParseFile(nullptr));
    EXPECT_NE(ErrorText(ascii).find("ASCII version of Textures Block is not implemented yet."), std::string::npos);

    const struct
    {
        bool binary;
        const char* message;
    } writes[] = {{false, "Cannot write ascii texture values"}, {true, "No texture data available"}};
    for (const auto& w : writes)
    {
        PZFTextureBlock empty(nullptr, 1);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("w.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(w.binary, false));
        empty.SetParser(&writer);
        EXPECT_FALSE(empty.WriteBlock());
        EXPECT_NE(ErrorText(empty).find(w.message), std::string::npos) << ErrorText(empty);
        EXPECT_TRUE(writer.CloseOutputFile());
    }
}

TEST_F(TextureStringTest, UserBlocksArePassedOver)
{
    PZFParser ascii(&instance, Write("u.pzf", "*PZF-1.00\n*USER 1\nanything\n%X 1\n*NODES 1\n0 0 0\n").c_str());
    ASSERT_TRUE(ascii.ParseFile(nullptr)) << ErrorText(ascii);
    PZFBlock* user = ascii.FindBlock(PZF_USER, 1);
    ASSERT_TRUE(user && user->ReadBlock());
    EXPECT_STREQ(user->GetClassName(), "PZFBlock");
    EXPECT_NE(ascii.FindBlock(PZF_NODES, 1), nullptr);

    const std::string file = BinaryHeader() + Words({1021, 1, 12, 8, 5, 6, 7, -999}) + NodeBlockBytes(1, {1, 2, 3});
    PZFParser binary(&instance, Write("ub.pzf", file).c_str());
    ASSERT_TRUE(binary.ParseFile(nullptr)) << ErrorText(binary);
    ASSERT_TRUE(binary.FindBlock(PZF_USER, 1)->ReadBlock());
    EXPECT_NE(binary.FindBlock(PZF_NODES, 1), nullptr);

    PZFUserBlock writeOnly(nullptr, 1);
    const std::string written = WriteBack(writeOnly, true);
    EXPECT_EQ(written.size(), size_t(16));
}

TEST_F(TextureStringTest, InternalStrings)
{
    PZFParser ascii(&instance, Write("s.pzf", "*PZF-1.00\n*INTERNALSTRING 30001\n%PRE\nHello\nWorld\n").c_str());
    ASSERT_TRUE(ascii.ParseFile(nullptr)) << ErrorText(ascii);
    auto* block = static_cast<PZFInternalStringBlock*>(ascii.FindBlock(PZF_INTERNALSTRING, 30001));
    ASSERT_TRUE(block && block->ReadBlock());
    // Its lines stay lines: a directive may run over several, as in the binary form.
    EXPECT_EQ(std::string(~block->GetText()), "Hello\nWorld");
    EXPECT_EQ(block->GetNumItems(), 11);
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");

    // Binary keeps leading '%' text and ends at a zero byte.
    for (bool compressed : {false, true})
    {
        PZFInternalStringBlock source(nullptr, 2);
        PZString text;
        text.Assign("%CUTPLANE a\0tail", 16);
        source.SetText(text);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("b.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, compressed));
        source.SetParser(&writer);
        ASSERT_TRUE(source.WriteBlock()) << ErrorText(source);
        ASSERT_TRUE(writer.CloseOutputFile());
        PZFParser parser(&instance, File("b.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* back = static_cast<PZFInternalStringBlock*>(parser.FindBlock(PZF_INTERNALSTRING, 2));
        ASSERT_TRUE(back && back->ReadBlock()) << (back ? ErrorText(*back) : "");
        EXPECT_EQ(std::string(~back->GetText()), "%CUTPLANE a");
    }
}

} // namespace
