// The Lumen PZF parser: header recognition in both byte orders, the extension, versions, the end
// markers, appended headers, the writer and plain PZF files read through the same parser.
#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "tests/viewer/lumen_bytes.h"
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFSimpleBlocks.h"

#include <filesystem>

namespace
{

class LumenParser : public PZFTest
{
protected:
    // True when the error or one of its causes has the code.
    static bool HasCode(const PZErrorBase& holder, int code)
    {
        for (const PZError* error = holder.GetErrorRecord(); error; error = error->GetCause())
            if (error->GetCode() == code)
                return true;
        return false;
    }
    // The settings block of a parsed file, read; null when there is none.
    static std::unique_ptr<PZFLumenBlock> ReadLumenBlock(PZFParser& parser, int createdType)
    {
        for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
        {
            auto* framed = dynamic_cast<PZFUnknownBlock*>(block);
            if (!framed || framed->GetCreatedType() != createdType)
                continue;
            std::unique_ptr<PZFLumenBlock> lumen = PZFOpenLumenBlock(&parser, *framed);
            if (lumen && lumen->IsParsed())
                lumen->ReadBlock();
            return lumen;
        }
        return nullptr;
    }
    static std::string SettingsData(bool swapped)
    {
        return LumenBytes(swapped).ScalarSettings(-2.0f, 8.0f).bytes;
    }
};

} // namespace

TEST_F(LumenParser, HeadersOfEveryKind)
{
    const std::string binary = WriteNodeFile("plain.pzf", true, false, 3, false);
    const std::string ascii = WriteNodeFile("plain.txt", false, false, 3, false);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool lumen;
        bool swapped;
        int version;
    };
    const Case cases[] = {
        {"Lumen", LumenBytes().Header().Block(kSettingsCode, 5, {0, 1, 0, 0}, SettingsData(false)).bytes, true, false, 1},
        {"other byte order",
         LumenBytes(true).Header().Block(kSettingsCode, 5, {0, 1, 0, 0}, SettingsData(true)).bytes, true, true, 1},
        // L = 12: the flag and 8 more bytes, then the block.
        {"extension of 12",
         LumenBytes().Header(2, 12, 0).Block(kSettingsCode, 5, {0, 1, 0, 0}, SettingsData(false)).bytes, true, false, 2},
        // The plain marker ends a block of a Lumen file too.
        {"plain marker",
         LumenBytes().Header().Block(kSettingsCode, 5, {0, 1, 0, 0}, SettingsData(false), 0, -999).bytes, true, false, 1},
        {"plain binary", ReadFileBytes(binary), false, false, 1},
        {"plain ASCII", ReadFileBytes(ascii), false, false, 1},
    };
    // One parser for every file, as the viewer's interface keeps it.
    PZFLuParserPZF parser(nullptr, "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = Write("case.pzf", c.bytes);
        bool lumen = !c.lumen;
        EXPECT_TRUE(parser.IsPZFFile(file.c_str(), &lumen));
        EXPECT_EQ(lumen, c.lumen);
        parser.SetFileName(file.c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        EXPECT_EQ(parser.IsLumenFile(), c.lumen);
        EXPECT_EQ(parser.IsByteSwapped(), c.swapped);
        EXPECT_EQ(parser.GetVersion(), c.version);
        if (!c.lumen)
        {
            EXPECT_NE(parser.FindBlock(PZF_NODES, 1), nullptr);
            continue;
        }
        auto settings = ReadLumenBlock(parser, PZF_SETTINGS);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->IsRead()) << ErrorText(*settings);
        EXPECT_EQ(settings->GetID(), 1002);
        const auto& scalars = static_cast<PZFSettingsBlock&>(*settings).GetScalarSettings();
        ASSERT_EQ(scalars.size(), 1u);
        EXPECT_EQ(scalars[0].rangeMin, -2.0f);
        EXPECT_EQ(scalars[0].visibleMax, 7.0f);
    }
}

TEST_F(LumenParser, RefusedHeaders)
{
    PZFLuParserPZF parser(nullptr, "");
    // The version is refused after the header was taken as a Lumen one.
    parser.SetFileName(Write("v3.pzf", LumenBytes().Header(3).bytes).c_str());
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_TRUE(HasCode(parser, 1202)) << ErrorText(parser);
    EXPECT_TRUE(parser.IsLumenFile());

    struct Case
    {
        const char* name;
        std::string bytes;
        int code;
        bool lumen;   // the header was taken as a Lumen one before the refusal
    };
    std::string wrongMagic = LumenBytes().Header().bytes;
    wrongMagic[16] ^= 1;
    const Case cases[] = {
        {"wrong magic word", wrongMagic, 1201, false},
        {"text", "just some text\n", 1203, false},
        // An extension that claims more than the file holds.
        {"extension past the end", LumenBytes().Header(2, 1000, 0).bytes.substr(0, 44), 1105, true},
        {"extension below 4", LumenBytes().Header(2, 3, 0).bytes, 1203, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        parser.ClearError();
        parser.SetFileName(Write("bad.pzf", c.bytes).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_TRUE(HasCode(parser, c.code)) << ErrorText(parser);
        EXPECT_EQ(parser.IsLumenFile(), c.lumen);
    }
    // No file open at all.
    PZFLuParserPZF unopened(nullptr, "");
    EXPECT_FALSE(unopened.CheckFileHeader());
    EXPECT_EQ(Code(unopened), 1808);

    // Five magic words are not enough; the sixth word only has to be there.
    const std::string header = LumenBytes().Header().bytes;
    bool lumen = true;
    EXPECT_FALSE(parser.IsPZFFile(Write("short.pzf", header.substr(0, 20)).c_str(), &lumen));
    EXPECT_FALSE(lumen);
    EXPECT_TRUE(parser.IsPZFFile(Write("six.pzf", header.substr(0, 24)).c_str(), &lumen));
    EXPECT_TRUE(lumen);
    EXPECT_FALSE(parser.IsPZFFile(File("missing.pzf").c_str(), &lumen));
}

// A Lumen file appended to another: its header is passed over and its blocks follow.
TEST_F(LumenParser, AppendedHeaderIsSkipped)
{
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        LumenBytes file;
        file.Header(version).Block(kItemsCode, 1, {0, 1, 0, 0, 0}, LumenBytes().IsoSurface(3.0f).bytes);
        file.Header(version).Block(kPartAttributesCode, 0, {1}, LumenBytes().PartAttributes(2).bytes);
        PZFLuParserPZF parser(nullptr, Write("appended.pzf", file.bytes).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto items = ReadLumenBlock(parser, PZF_ITEMS);
        auto parts = ReadLumenBlock(parser, PZF_PARTATTRIBUTES);
        ASSERT_TRUE(items && items->IsRead() && parts && parts->IsRead());
        EXPECT_EQ(static_cast<PZFItemsBlock&>(*items).GetIsoSurfaces().at(0).isoValue, 3.0f);
        EXPECT_EQ(static_cast<PZFPartAttributesBlock&>(*parts).GetPartAttributes().at(0).shininess, 32.0f);
    }
}

// The writer: a Lumen header, the Lumen marker after every block, plain or compressed; the
// blocks read back through the same parser.
TEST_F(LumenParser, WriterMakesLumenFiles)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        PZFLuParserPZF writer(nullptr, "");
        writer.SetOutputFileName(File("w.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, compressed));
        PZFNodeBlock nodes(&writer, 1);
        ASSERT_TRUE(nodes.Allocate(2000, false));
        for (int i = 0; i < 2000; ++i)
            nodes.AddNode(float(i), 1.0f, -float(i));
        ASSERT_TRUE(nodes.WriteBlock()) << ErrorText(nodes);
        ASSERT_TRUE(writer.CloseOutputFile());

        const std::string bytes = ReadFileBytes(File("w.pzf"));
        LumenBytes expected;
        for (int32_t word : PZF_LUMEN_MAGIC)
            expected.Int(word);
        expected.Int(PZF_LUMEN_RESERVED_WORD).Int(compressed ? 2 : 1);
        if (compressed)
            expected.Int(4).Int(1);
        EXPECT_EQ(bytes.substr(0, expected.bytes.size()), expected.bytes);
        EXPECT_EQ(bytes.substr(bytes.size() - 4), LumenBytes().Int(PZF_LUMEN_END_OF_BLOCK).bytes);

        PZFLuParserPZF reader(nullptr, File("w.pzf").c_str());
        ASSERT_TRUE(reader.ParseFile(nullptr)) << ErrorText(reader);
        EXPECT_TRUE(reader.IsLumenFile());
        EXPECT_EQ(reader.IsCompressed(), compressed);
        auto* read = static_cast<PZFNodeBlock*>(reader.FindBlock(PZF_NODES, 1));
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(read->ReadBlock()) << ErrorText(*read);
        EXPECT_EQ(read->GetNodes().GetCount(), 2000);
        EXPECT_EQ(read->GetNodes()[1999].x, 1999.0f);
    }

    // ASCII output is refused before anything is written, and a close afterwards keeps nothing.
    {
        PZFLuParserPZF writer(nullptr, "");
        writer.SetOutputFileName(File("a.pzf").c_str());
        EXPECT_FALSE(writer.CreateOutputFile(false, false));
        EXPECT_EQ(Code(writer), 1209);
        EXPECT_STREQ(~writer.GetErrorRecord()->GetMessage(), "Only binary PZF Lumen files supported");
        writer.CloseOutputFile();
    }
    EXPECT_FALSE(std::filesystem::exists(File("a.pzf")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);
}

// Going back to the start of the data: the whole Lumen header, extension included, is passed,
// by a caller and by the parser's own second pass.
TEST_F(LumenParser, SkipFileHeaderReachesTheFirstBlock)
{
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        const std::string bytes =
            LumenBytes().Header(version, 12).Block(kItemsCode, 1, {0, 1, 0, 0, 0}, LumenBytes().IsoSurface(3.0f).bytes).bytes;
        PZFLuParserPZF parser(nullptr, Write("skip.pzf", bytes).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        ASSERT_EQ(parser.SetPosition(0), 0);
        ASSERT_TRUE(parser.SkipFileHeader()) << ErrorText(parser);
        int type = -1, id = -1;
        bool end = true;
        ASSERT_TRUE(parser.FindNextBlock(&type, &id, &end)) << ErrorText(parser);
        EXPECT_FALSE(end);
        EXPECT_EQ(type, PZF_ITEMS);
        // The parser's second pass goes back to the start the same way and reads the block.
        ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
        ASSERT_NE(parser.GetBlockAt(0), nullptr);
        EXPECT_TRUE(parser.GetBlockAt(0)->IsRead());
    }
}
