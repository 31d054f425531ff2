// Colour, material, description and unknown blocks.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFSimpleBlocks.h"

namespace
{

class SimpleBlocksTest : public PZFTest
{
};

TEST_F(SimpleBlocksTest, AsciiEdgeCases)
{
    const struct
    {
        const char* name;
        const char* body;   // after the file header
        bool parses;
        bool reads;
        const char* message;   // of the failure
    } cases[] = {
        {"byte colour", "*COLORS 1\n255 128 0\n", true, true, ""},
        {"float colour clamped", "*COLORS 1\n%FLOAT_COLORS\n2 0.5 -1\n", true, true, ""},
        {"colour with ID", "*COLORS 1\n%WITH_ID\n%FLOAT_COLORS\n7 0 1 0.25\n", true, true, ""},
        {"colour directive", "*COLORS 1\n%RGB\n", false, false, "Unknown Identifier found in block."},
        {"material defaults", "*MATERIALS 1\n", true, true, ""},
        {"material values", "*MATERIALS 1\n%AMBIENT 0.1, 0.2, 0.3\n%ALPHA 0.5\n%SHININESS 12\n", true, true, ""},
        {"ambient two numbers", "*MATERIALS 1\n%AMBIENT 1 2\n", false, false, "Not 3 parameters to %AMBIENT section"},
        {"emissive four numbers", "*MATERIALS 1\n%EMISSIVE 1 2 3 4\n", false, false, "Not 3 parameters to %EMISSIVE section"},
        {"alpha two numbers", "*MATERIALS 1\n%ALPHA 1 2\n", false, false, "Not 1 parameter to %ALPHA section"},
        {"material unknown line", "*MATERIALS 1\n%GLOW 1\n", false, false, "Unknown Identifier found in block."},
        {"description", "*DESCRIPTION 1\n%BEGIN\nline one\nline two\n%END\n", true, true, ""},
        {"description without begin", "*DESCRIPTION 1\ntext\n%END\n", false, false, "%BEGIN not found in *DESCRIPTION block"},
        {"description cut by a block", "*DESCRIPTION 1\n%BEGIN\ntext\n*NODES 2\n1 2 3\n", false, false,
         "No end of description block found. Missing %END"},
        {"description cut by the end", "*DESCRIPTION 1\n%BEGIN\ntext\n", false, false,
         "No end of description block found. Missing %END"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("s.pzf", std::string("*PZF-1.00\n") + c.body).c_str());
        const bool parsed = parser.ParseFile(nullptr);
        ASSERT_EQ(parsed, c.parses) << ErrorText(parser);
        if (!parsed)
        {
            EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
            continue;
        }
        PZFBlock* block = parser.GetBlockAt(0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->ReadBlock(), c.reads) << ErrorText(*block);
        EXPECT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
    }
}

TEST_F(SimpleBlocksTest, ValuesRead)
{
    PZFParser parser(&instance, Write("v.pzf", "*PZF-1.00\n*COLORS 1\n%FLOAT_COLORS\n1 0 0\n2 0.5 -1\n"
                                               "*MATERIALS 2\n%DIFFUSE 0.5 0.25 1\n%ALPHA 0.5\n"
                                               "*MATERIALS 3\n*DESCRIPTION 4\n%BEGIN\nline one\n! skipped\nline two\n%END\n")
                                    .c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* colors = static_cast<PZFColorBlock*>(parser.FindBlock(PZF_COLORS, 1));
    ASSERT_TRUE(colors->ReadBlock()) << ErrorText(*colors);
    ASSERT_EQ(colors->GetNumItems(), 2);
    EXPECT_EQ(colors->GetColors()[0].x, 1.0f);
    EXPECT_EQ(colors->GetColors()[1].x, 1.0f);
    EXPECT_EQ(colors->GetColors()[1].y, 0.5f);
    EXPECT_EQ(colors->GetColors()[1].z, 0.0f);

    auto* material = static_cast<PZFMaterialBlock*>(parser.FindBlock(PZF_MATERIALS, 2));
    EXPECT_EQ(material->GetDiffuse()[1], 0.25f);
    EXPECT_EQ(material->GetAlpha(), 0.5f);
    auto* defaults = static_cast<PZFMaterialBlock*>(parser.FindBlock(PZF_MATERIALS, 3));
    EXPECT_EQ(defaults->GetAmbient()[0], 0.2f);
    EXPECT_EQ(defaults->GetDiffuse()[2], 0.8f);
    EXPECT_EQ(defaults->GetAlpha(), 1.0f);
    EXPECT_EQ(defaults->GetNumItems(), 1);

    auto* description = static_cast<PZFDescriptionBlock*>(parser.FindBlock(PZF_DESCRIPTION, 4));
    EXPECT_EQ(~description->GetText(), std::string("line one\nline two\n"));
    EXPECT_EQ(description->GetNumItems(), 2);

    PZFParser byteColors(&instance, Write("b.pzf", "*PZF-1.00\n*COLORS 1\n255 128 0\n").c_str());
    ASSERT_TRUE(byteColors.ParseFile(nullptr));
    auto* bytes = static_cast<PZFColorBlock*>(byteColors.FindBlock(PZF_COLORS, 1));
    ASSERT_TRUE(bytes->ReadBlock());
    EXPECT_NEAR(bytes->GetColors()[0].y, 0.50196f, 1e-5f);
}

TEST_F(SimpleBlocksTest, WrittenBlocksReadBack)
{
    PZFParser source(&instance, Write("src.pzf", "*PZF-1.00\n*MATERIALS 2\n%SPECULAR 1 0.5 0\n%SHININESS 30\n"
                                                 "*DESCRIPTION 4\n%BEGIN\nfirst\nsecond\n%END\n")
                                    .c_str());
    ASSERT_TRUE(source.ParseFile(nullptr));

    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("out.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(false, false));
    PZFColorBlock colors(&writer, 6);
    PZVectorArray rgb;
    rgb.AddGrow(PZVector(0.1f, 0.2f, 1.0f));
    rgb.AddGrow(PZVector(0, 0.75f, 0.5f));
    PZIntArray ids;
    ids.AddGrow(11);
    ids.AddGrow(12);
    ASSERT_TRUE(colors.SetColors(rgb, &ids));
    ASSERT_TRUE(colors.WriteBlock());
    for (PZFBlock* block : {source.FindBlock(PZF_MATERIALS, 2), source.FindBlock(PZF_DESCRIPTION, 4)})
    {
        block->SetParser(&writer);
        ASSERT_TRUE(block->WriteBlock()) << ErrorText(*block);
    }
    ASSERT_TRUE(writer.CloseOutputFile());

    PZFParser parser(&instance, File("out.pzf").c_str());
    parser.SetFastParse(false);
    ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
    auto* back = static_cast<PZFColorBlock*>(parser.FindBlock(PZF_COLORS, 6));
    ASSERT_EQ(back->GetNumItems(), 2);
    EXPECT_FLOAT_EQ(back->GetColors()[0].y, 0.2f);
    EXPECT_EQ(back->GetIDs()[1], 12);
    EXPECT_EQ(static_cast<PZFMaterialBlock*>(parser.FindBlock(PZF_MATERIALS, 2))->GetSpecular()[1], 0.5f);
    EXPECT_EQ(static_cast<PZFMaterialBlock*>(parser.FindBlock(PZF_MATERIALS, 2))->GetShininess(), 30.0f);
    EXPECT_EQ(~static_cast<PZFDescriptionBlock*>(parser.FindBlock(PZF_DESCRIPTION, 4))->GetText(),
              std::string("first\nsecond\n"));

    // Not parsed: nothing to write.
    PZFMaterialBlock fresh(&writer, 1);
    EXPECT_FALSE(fresh.WriteBlock());
    EXPECT_NE(ErrorText(fresh).find("Block not parsed"), std::string::npos);
}

TEST_F(SimpleBlocksTest, BinaryFilesPassThemOver)
{
    // An unknown block of header size 8 and no payload, then colour, material and description
    // frames, which have no binary layout and are passed over by their sizes.
    const std::string body = Words({1017, 3, 8, 0, -999}) + Words({1003, 1, 12, 4, 0, 1, -999}) +
                             Words({1004, 2, 8, 0, -999}) + Words({1005, 4, 8, 8, 1, 2, -999}) +
                             NodeBlockBytes(1, {1, 2, 3});
    PZFParser parser(&instance, Write("b.pzf", BinaryHeader() + body).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* unknown = static_cast<PZFUnknownBlock*>(parser.FindBlock(PZF_UNKNOWN, 3));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetCreatedType(), PZF_PARTATTRIBUTES);
    EXPECT_EQ(unknown->GetNumItems(), 8);
    ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
    EXPECT_TRUE(unknown->IsRead());
    EXPECT_EQ(parser.FindBlock(PZF_COLORS, 1)->GetNumItems(), 0);

    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("w.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(true, false));
    PZFColorBlock colors(&writer, 1);
    EXPECT_FALSE(colors.WriteBlock());
    EXPECT_FALSE(unknown->WriteBlock());
    ASSERT_TRUE(writer.CloseOutputFile());
    EXPECT_EQ(ReadFileBytes(File("w.pzf")).size(), 16u);
}

} // namespace
