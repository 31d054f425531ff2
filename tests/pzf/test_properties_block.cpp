// Properties block: every value kind through a group and back, the keyword chosen by class type,
// the context checks, records passed over and the fresh group after FreeBlock.
#include "tests/pzf/pzf_test_support.h"

#include "API/core/PZOColor.h"
#include "API/core/PZOMatrix.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"

namespace
{

class PropertiesBlockTest : public PZFTest
{
protected:
    // One group of the given class with one value of every kind.
    static void Fill(PZPropertyGroupAPI& group, int classType)
    {
        ASSERT_TRUE(group.SetClassType(classType));
        for (int i = 0; i < group.GetNumContexts(); ++i)
            group.SetContext(i, 10 + i);
        group.SetInt(1, -7);
        group.SetFloat(2, 2.5f);
        group.SetBool(3, true);
        group.SetVector(4, PZVector(1, 2, 3));
        PZMatrix4 m;
        for (int i = 0; i < 16; ++i)
            m.m[i] = float(i);
        group.SetMatrix(5, m);
        group.SetString(6, "abc");
        group.SetColor(7, PZColorByte(255, 128, 0));
        group.SetResultID(8, PZIntPair(3, 4));
        const PZubyte raw[5] = {1, 2, 3, 4, 5};
        group.AddCreateProperty(9, false)->SetData(raw, 5, PZ_PT_RAW);
        group.SetColorRGBA(10, PZColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
        group.SetPartItem(11, PZPartItemKey(1, 2, 3, 4, 5, 6));
    }

    std::string WriteGroup(const PZPropertyGroupAPI& group, int blockID)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("w.pzf").c_str());
        EXPECT_TRUE(writer.CreateOutputFile(true, false));
        PZFPropertiesBlock block(&writer, blockID);
        EXPECT_TRUE(block.WritePropertiesBlock(group)) << ErrorText(block);
        EXPECT_TRUE(writer.CloseOutputFile());
        return ReadFileBytes(File("w.pzf"));
    }

    static std::string Block(int code, int classType, int count, int contextSize, const std::string& data)
    {
        return BinaryHeader() + Words({code, 4, 20, int(data.size()), classType, count, contextSize}) + data +
               Words({-999});
    }
};

TEST_F(PropertiesBlockTest, EveryKindRoundTripsAndRawIsDropped)
{
    for (int classType : {PZ_CT_SCALAR_SETTINGS, PZ_CT_EMBEDDED_2D_PLOT})
    {
        SCOPED_TRACE(classType);
        PZPropertyGroupAPI group;
        Fill(group, classType);
        const std::string bytes = WriteGroup(group, 4);
        // The keyword follows the class type; the header is 20 bytes.
        const int code = classType < 125 ? 1030 : 1036;
        EXPECT_EQ(bytes.substr(16, 12), Words({code, 4, 20}));
        // Colour as three words, a string with its zero byte, Raw as a header only.
        EXPECT_NE(bytes.find(Words({16, 12, 7, 7, 255, 128, 0})), std::string::npos);
        EXPECT_NE(bytes.find(Words({16, 4, 6, 6}) + std::string("abc", 4)), std::string::npos);
        EXPECT_NE(bytes.find(Words({16, 5, 9, 9, 16, 16, 10, 10})), std::string::npos);

        PZFParser parser(&instance, Write("p.pzf", bytes).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFPropertiesBlock*>(parser.FindBlock(PZF_PROPERTIES, 4));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetType(), PZF_PROPERTIES);
        EXPECT_EQ(block->GetNumItems(), 11);
        for (int pass = 0; pass < 2; ++pass)
        {
            ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
            const PZPropertyGroupAPI& back = *block->GetGroup();
            EXPECT_EQ(back.GetGroupID(), 4);
            const std::string dump = ~block->GetDumpText();
            EXPECT_NE(dump.find("\nNum properties: 11\nClass Type: " + std::string(~PZGetClassTypeName(classType)) +
                                " (ID: " + std::to_string(classType) + ")\nContext: [0]:10  "),
                      std::string::npos)
                << dump;
            EXPECT_NE(dump.find(" (6) = abc"), std::string::npos) << dump;
            EXPECT_EQ(back.GetClassType(), classType);
            EXPECT_EQ(Values(back.GetContextList()), Values(group.GetContextList()));
            EXPECT_EQ(back.GetNumProperties(), 10);
            EXPECT_EQ(back.FindProperty(9), nullptr);
            EXPECT_EQ(back.GetInt(1, 0), -7);
            EXPECT_EQ(back.GetFloat(2, 0), 2.5f);
            EXPECT_TRUE(back.GetBool(3, false));
            EXPECT_EQ(back.GetVector(4, PZVector(0, 0, 0)), PZVector(1, 2, 3));
            EXPECT_EQ(back.GetMatrix(5, PZMatrix4()).m[7], 7.0f);
            EXPECT_EQ(~back.GetString(6, ""), std::string("abc"));
            const PZColorByte c = back.GetColor(7, PZColorByte());
            EXPECT_EQ(c.red + 1000 * c.green + 1000000 * c.blue, 255 + 128000);
            EXPECT_EQ(back.GetResultID(8, PZIntPair()).second, 4);
            EXPECT_EQ(back.FindProperty(10)->GetColorRGBA().alpha, 0.4f);
            const PZPartItemKey key = back.GetPartItem(11, PZPartItemKey());
            const PZPartItemKey want(1, 2, 3, 4, 5, 6);
            EXPECT_EQ(key.frameIndex, want.frameIndex);
            EXPECT_EQ(key.frameID, want.frameID);
            EXPECT_EQ(key.partIndex, want.partIndex);
            EXPECT_EQ(key.partID, want.partID);
            EXPECT_EQ(key.itemIndex, 5);
            EXPECT_EQ(key.subItem, 6);
            // A fresh group of the parsed class is filled again by the next read.
            block->FreeBlock();
            EXPECT_EQ(block->GetGroup()->GetClassType(), classType);
            EXPECT_EQ(block->GetGroup()->GetNumProperties(), 0);
        }
    }
}

TEST_F(PropertiesBlockTest, DamagedHeadersAndRecords)
{
    const int scalar = PZ_CT_SCALAR_SETTINGS;
    const int contextSize = 4 + 4 * PZGetNumClassContexts(scalar);
    std::string contexts = Words({1});
    for (int i = 0; i < PZGetNumClassContexts(scalar); ++i)
        contexts += Words({i});
    const struct
    {
        const char* name;
        std::string file;
        bool parses;
        const char* message;
    } cases[] = {
        {"context size", Block(1030, scalar, 0, contextSize + 4, contexts), false, "Illegal context size specified"},
        {"two context lists", Block(1030, scalar, 0, contextSize, Words({2}) + contexts.substr(4)), true,
         "One and only one context per group supported."},
        {"property count beyond the data", Block(1030, scalar, 1000, contextSize, contexts), false,
         "properties do not fit"},
        {"record header size", Block(1030, scalar, 1, contextSize, contexts + Words({1100, 4, 1, 1, 5})), true,
         "Illegal property header size 1100"},
        {"record data beyond the section", Block(1030, scalar, 1, contextSize, contexts + Words({16, 400, 1, 6})),
         true, "Illegal property data size 400"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("d.pzf", c.file).c_str());
        const bool parsed = parser.ParseFile(nullptr);
        ASSERT_EQ(parsed, c.parses) << ErrorText(parser);
        if (!parsed)
        {
            EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
            continue;
        }
        PZFBlock* block = parser.FindBlock(PZF_PROPERTIES, 4);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_NE(ErrorText(*block).find(c.message), std::string::npos) << ErrorText(*block);
    }

    // Unknown file codes and sizes that differ from their kind are passed over; an unknown class
    // reads without properties.
    const std::string skipped = contexts + Words({16, 8, 1, 77, 1, 2}) + Words({16, 8, 2, 1, 5, 6}) +
                                Words({16, 4, 3, 1, 42});
    PZFParser parser(&instance, Write("s.pzf", Block(1030, scalar, 3, contextSize, skipped) +
                                                   Words({1030, 5, 20, 4, 999, 0, 4, 1, -999})).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFPropertiesBlock*>(parser.FindBlock(PZF_PROPERTIES, 4));
    ASSERT_TRUE(block && block->ReadBlock()) << (block ? ErrorText(*block) : "");
    EXPECT_EQ(block->GetGroup()->GetNumProperties(), 1);
    EXPECT_EQ(block->GetGroup()->GetInt(3, 0), 42);
    auto* unknown = static_cast<PZFPropertiesBlock*>(parser.FindBlock(PZF_PROPERTIES, 5));
    ASSERT_TRUE(unknown && unknown->ReadBlock());
    EXPECT_EQ(unknown->GetGroup()->GetNumProperties(), 0);
}

TEST_F(PropertiesBlockTest, RefusedInAsciiAndWithAnIllegalContext)
{
    PZFParser parser(&instance, Write("a.pzf", "*PZF-1.00\n*PROPERTIES 1\n").c_str());
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_NE(ErrorText(parser).find("ASCII Settings not supported"), std::string::npos) << ErrorText(parser);

    PZPropertyGroupAPI group;
    ASSERT_TRUE(group.SetClassType(PZ_CT_SCALAR_SETTINGS));   // contexts left unset
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("w.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(true, false));
    PZFPropertiesBlock block(&writer, 1);
    EXPECT_FALSE(block.WritePropertiesBlock(group));
    EXPECT_NE(ErrorText(block).find("Property block (class: 108) has an illegal context"), std::string::npos);
}

} // namespace
