// The PZF file as a whole: headers, the block stream, the reading passes, output files, dump.
#include "tests/pzf/pzf_test_support.h"

#include "API/core/PZOProgress.h"
#include "API/pzf/PZOPZFBlockDB.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "tests/support/FileKinds.h"

#include <cfloat>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

const std::string kOneNode = NodeBlockBytes(1, {1.5f, 2.5f, -3.0f});

struct HeaderCase
{
    const char* name;
    std::string bytes;
    bool ok;
    int code;          // expected error code when not ok
    int version;
    bool compressed;
    bool swapped;
};

class ParserTest : public PZFTest
{
};

// A text file whose first 1024 bytes look like text.
std::string ManyNodeLines()
{
    std::string text = "*PZF-1\n*NODES 1\n";
    for (int i = 0; i < 200; ++i)
        text += "1 2 3\n";
    return text;
}

TEST_F(ParserTest, HeadersAreCheckedAndReadInBothEncodings)
{
    const HeaderCase cases[] = {
        {"binary v1", BinaryHeader(1) + kOneNode, true, 0, 1, false, false},
        {"binary v2", BinaryHeader(2, 4, 0) + kOneNode, true, 0, 2, false, false},
        {"binary v2 long extension", BinaryHeader(2, 12, 0) + kOneNode, true, 0, 2, false, false},
        {"byte-reversed", SwapWords(BinaryHeader(1) + kOneNode), true, 0, 1, false, true},
        {"version 3", BinaryHeader(3) + kOneNode, false, 1202, 0, false, false},
        {"bad magic", Words({231272, 5, 251271, 1}) + kOneNode, false, 1001, 0, false, false},
        {"extension past the file", Words({231272, -160871, 251271, 2, 900, 0}) + kOneNode, false, 1105, 0, false, false},
        {"ascii 2.50", "*PZF-2.50\n*NODES 1\n1 2 3\n", true, 0, 2, false, false},
        {"ascii 3.00", "*PZF-3.00\n*NODES 1\n1 2 3\n", false, 1202, 0, false, false},
        {"ascii comments first", "! made by a test\n\n# more\r\n;\n*PZF-1.00\r\n*NODES 1\r\n1 2 3\r\n", true, 0, 1,
         false, false},
        {"ascii wrong magic", "*PZX-1.00\n*NODES 1\n1 2 3\n", false, 1203, 0, false, false},
    };
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("h.pzf", c.bytes).c_str());
        const bool ok = parser.ParseFile(nullptr);
        ASSERT_EQ(ok, c.ok) << ErrorText(parser);
        if (!ok)
        {
            EXPECT_EQ(Code(parser), c.code) << ErrorText(parser);
            EXPECT_NE(ErrorText(parser).find("has an error in the header."), std::string::npos);
            continue;
        }
        EXPECT_EQ(parser.GetVersion(), c.version);
        EXPECT_EQ(parser.IsCompressed(), c.compressed);
        EXPECT_EQ(parser.IsByteSwapped(), c.swapped);
        auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        ASSERT_NE(nodes, nullptr);
        ASSERT_TRUE(nodes->ReadBlock()) << ErrorText(*nodes);
        ASSERT_EQ(nodes->GetNumItems(), 1);
        EXPECT_EQ(nodes->GetNodes()[0].z, c.bytes.find("*PZF") != std::string::npos ? 3.0f : -3.0f);
    }
}

TEST_F(ParserTest, UnknownCodesAreSkippedAndIllegalOnesRefused)
{
    const std::string unknown1037 = Words({1037, 4, 12, 4, 99, 123, -999});
    const std::string unknown1500 = Words({1500, 5, 8, 0, -999});
    PZFParser parser(&instance, Write("u.pzf", BinaryHeader() + unknown1037 + kOneNode + unknown1500).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    EXPECT_EQ(parser.GetTotalNumBlocks(), 1);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "An unknown block was found in the file.\nBlock Type: 1037, ID: 4."));
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "Block Type: 1500, ID: 5."));

    const struct
    {
        int32_t code;
        const char* text;
    } illegal[] = {
        {1000, "Illegal block type found: 1000. Legal range: 1001 - 1500"},
        {1501, "Illegal block type found: 1501. Legal range: 1001 - 1500"},
        {0, "Illegal block type found: 0. Legal range: 1001 - 1500"},
    };
    for (const auto& c : illegal)
    {
        PZFParser bad(&instance, Write("i.pzf", BinaryHeader() + kOneNode + Words({c.code, 1, 16, 0, 0, 0, -999})).c_str());
        EXPECT_FALSE(bad.ParseFile(nullptr));
        EXPECT_EQ(Code(bad), 1205);
        EXPECT_NE(ErrorText(bad).find(c.text), std::string::npos) << ErrorText(bad);
    }

    // An unknown block whose sizes do not lead to a marker.
    PZFParser noMarker(&instance, Write("m.pzf", BinaryHeader() + Words({1100, 3, 8, 4, 1, 2})).c_str());
    EXPECT_FALSE(noMarker.ParseFile(nullptr));
    EXPECT_EQ(Code(noMarker), 1206);
}

TEST_F(ParserTest, AsciiUnknownKeywordsAndStrayLines)
{
    PZFParser parser(&instance,
                     Write("a.pzf", "*PZF-1.00\n*WHATEVER 3\nfoo bar\n*NODES 2\n1 2 3\n").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    EXPECT_EQ(parser.GetNumBlocks(PZF_NODES), 1);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "An unknown block was found in the file.\nLine: 2: *WHATEVER 3"));

    PZFParser stray(&instance, Write("s.pzf", "*PZF-1.00\n1 2 3\n*NODES 2\n").c_str());
    EXPECT_FALSE(stray.ParseFile(nullptr));
    EXPECT_EQ(Code(stray), 1200);
    EXPECT_NE(ErrorText(stray).find("Block Not Found. \nLine: 2\nContents: 1 2 3"), std::string::npos);
}

TEST_F(ParserTest, ConcatenatedFilesParseAsOne)
{
    const std::string binary = BinaryHeader() + kOneNode + BinaryHeader() + NodeBlockBytes(2, {4, 5, 6});
    PZFParser parser(&instance, Write("c.pzf", binary).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    EXPECT_EQ(parser.GetNumBlocks(PZF_NODES), 2);

    PZFParser ascii(&instance, Write("c.txt", "*PZF-1.00\n*NODES 1\n1 2 3\n*PZF-1.00\n*NODES 2\n4 5 6\n").c_str());
    ASSERT_TRUE(ascii.ParseFile(nullptr)) << ErrorText(ascii);
    ASSERT_TRUE(ascii.ReadFile(nullptr)) << ErrorText(ascii);
    EXPECT_EQ(static_cast<PZFNodeBlock*>(ascii.FindBlock(PZF_NODES, 2))->GetNodes()[0].x, 4.0f);
}

TEST_F(ParserTest, HeaderOnlyFileHasNoBlocks)
{
    PZFParser parser(&instance, Write("e.pzf", BinaryHeader()).c_str());
    EXPECT_FALSE(parser.ParseFile(nullptr));
    EXPECT_EQ(Code(parser), 1204);
    PZFParser dumper(&instance, File("e.pzf").c_str());
    EXPECT_FALSE(dumper.DumpContents(false));
    EXPECT_NE(ReadFileBytes(File("e.pzf.txt")).find("### No blocks!"), std::string::npos);
}

TEST_F(ParserTest, DuplicateBlocksAreReplacedAndASecondGeometryFails)
{
    PZFParser parser(&instance, Write("d.pzf", "*PZF-1\n*NODES 1\n1 2 3\n*NODES 1\n4 5 6\n7 8 9\n").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr));
    EXPECT_EQ(parser.GetNumBlocks(PZF_NODES), 1);
    EXPECT_EQ(static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1))->GetScannedNodeCount(), 2);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kInfo, "Duplicate block replaced: Blocktype: *NODES, ID: 1"));

    PZFParser geometry(&instance, Write("g.pzf", "*PZF-1\n*TROVIKGEOMETRY 1\nx\n*TROVIKGEOMETRY 2\ny\n").c_str());
    EXPECT_FALSE(geometry.ParseFile(nullptr));
    EXPECT_EQ(Code(geometry), 1200);
    EXPECT_NE(ErrorText(geometry).find("More than one *TROVIKGEOMETRY block specified."), std::string::npos);
}

TEST_F(ParserTest, ReadFileFindsUnknownBlocksUnderTheirStoredKeys)
{
    const std::string text = "*PZF-1.00\n*ITEMS 5\nsome item\n*SETTINGS 9\nx = 1\n*PARTATTRIBUTES 3\np\n"
                             "*NODES 1\n%WITH_ID\n7 1 2 3\n*DESCRIPTION 4\n%BEGIN\nhello\n%END\n*SET 2\n%BLOCK #1\n1\n";
    PZFParser parser(&instance, Write("r.pzf", text).c_str());
    ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
    EXPECT_NE(parser.FindBlock(PZF_UNKNOWN, 1001), nullptr);
    EXPECT_NE(parser.FindBlock(PZF_UNKNOWN, 1002), nullptr);
    EXPECT_TRUE(parser.FindBlock(PZF_UNKNOWN, 3)->IsRead());
    EXPECT_TRUE(parser.FindBlock(PZF_SET, 2)->IsRead());
    auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    ASSERT_TRUE(nodes->IsRead());
    EXPECT_EQ(nodes->GetNodeIndex(7), 0);

    ASSERT_TRUE(parser.DumpContents(true)) << ErrorText(parser);
    const std::string dump = ReadFileBytes(File("r.pzf.txt"));
    EXPECT_EQ(dump.rfind("PZF File Dump\n=============\n\nFile: \"", 0), 0u);
    EXPECT_NE(dump.find("*NODES - ID: 1\nNum nodes: 1\nWith ID: 1\n\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("*UNKNOWN - ID: 1001"), std::string::npos);
}

TEST_F(ParserTest, ByteReversedFileDumpShowsTheSwap)
{
    PZFParser parser(&instance, Write("s.pzf", SwapWords(BinaryHeader() + kOneNode)).c_str());
    ASSERT_TRUE(parser.DumpContents(true)) << ErrorText(parser);
    EXPECT_NE(ReadFileBytes(File("s.pzf.txt")).find("Byte swap: 1\n"), std::string::npos);
}

class AbortingProgress : public PZProgress
{
public:
    bool IsAborted() override { return true; }
};

TEST_F(ParserTest, AbortEmptiesTheDatabase)
{
    AbortingProgress progress;
    PZFParser parser(&instance, WriteNodeFile("n.pzf", true, false, 3, false).c_str());
    EXPECT_FALSE(parser.ParseFile(&progress));
    EXPECT_EQ(Code(parser), 2001);
    EXPECT_EQ(parser.GetTotalNumBlocks(), 0);
}

TEST_F(ParserTest, ReadBlockAgainAfterFreeOnceOtherBlocksMovedTheInput)
{
    for (bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("two.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(binary, false));
        for (int id : {1, 2})
        {
            PZFNodeBlock block(&writer, id);
            block.Allocate(2, false);
            block.AddNode(float(id), 0, 0);
            block.AddNode(0, float(id), 0);
            ASSERT_TRUE(block.WriteBlock());
        }
        ASSERT_TRUE(writer.CloseOutputFile());

        PZFParser parser(&instance, File("two.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr));
        auto* first = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        auto* second = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 2));
        ASSERT_TRUE(first->ReadBlock());
        first->FreeBlock();
        EXPECT_EQ(first->GetNumItems(), 0);
        ASSERT_TRUE(second->ReadBlock());
        ASSERT_TRUE(first->ReadBlock()) << ErrorText(*first);
        EXPECT_EQ(first->GetNodes()[0].x, 1.0f);
        EXPECT_EQ(second->GetNodes()[1].y, 2.0f);
    }
}

TEST_F(ParserTest, CompressionThreshold)
{
    // 100 nodes: 1200 value bytes, stored as they are behind the size word -1.
    const std::string small = ReadFileBytes(WriteNodeFile("small.pzf", true, true, 100, false));
    EXPECT_EQ(small.substr(24, 16), Words({1001, 1, 16, 1204}));
    EXPECT_EQ(small.substr(48, 4), Words({-1}));
    EXPECT_EQ(small.size(), 24u + 8 + 16 + 1204 + 4);

    // 1000 nodes: 12000 value bytes, one bzip2 stream behind the size word 12000.
    const std::string large = ReadFileBytes(WriteNodeFile("large.pzf", true, true, 1000, false));
    int32_t sectionSize = 0;
    std::memcpy(&sectionSize, large.data() + 36, 4);
    EXPECT_EQ(large.substr(48, 4), Words({12000}));
    const std::string stream = large.substr(52, size_t(sectionSize - 4));
    WriteFileBytes(File("stream.bz2"), stream);
    EXPECT_EQ(std::system(("bzip2 -t " + File("stream.bz2")).c_str()), 0);

    PZFParser parser(&instance, File("large.pzf").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr));
    EXPECT_TRUE(parser.IsCompressed());
    auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    ASSERT_TRUE(nodes->ReadBlock()) << ErrorText(*nodes);
    EXPECT_EQ(nodes->GetNodes()[999].y, 1998.0f);
}

TEST_F(ParserTest, IsPZFFileLooksAtTheFirstSignificantLine)
{
    PZFParser parser(&instance, "");
    bool lumen = true;
    EXPECT_TRUE(parser.IsPZFFile(Write("a.pzf", "! comment\n\n*PZF-1.00\n").c_str(), &lumen));
    EXPECT_FALSE(lumen);
    EXPECT_FALSE(parser.IsPZFFile(Write("b.pzf", "! comment\nhello\n*PZF-1.00\n").c_str(), nullptr));
    EXPECT_TRUE(parser.IsPZFFile(Write("c.pzf", SwapWords(BinaryHeader(2))).c_str(), nullptr));
    EXPECT_FALSE(parser.IsPZFFile(Write("d.pzf", BinaryHeader().substr(0, 20)).c_str(), nullptr));
    EXPECT_FALSE(parser.IsPZFFile(File("missing.pzf").c_str(), nullptr));
}

TEST_F(ParserTest, AsciiLinesAndNumbersAreCheckedNotCut)
{
    const struct
    {
        const char* name;
        std::string text;
        bool ok;
        const char* message;
    } cases[] = {
        {"long line", "*PZF-1\n*NODES 1\n1 2 3 " + std::string(8200, ' ') + "\n", false, "longer than 8191"},
        {"zero byte", ManyNodeLines() + std::string("1 2\0 3\n", 7), false, "zero byte"},
        {"int beyond 32 bits", "*PZF-1\n*NODES 1\n%WITH_ID\n4294967297 1 2 3\n", false, "out of range"},
        {"nan", "*PZF-1\n*NODES 1\n1 nan 3\n", false, "out of range"},
        {"minus infinity", "*PZF-1\n*NODES 1\n1 -inf 3\n", false, "out of range"},
        {"short line", "*PZF-1\n*NODES 1\n1 2\n", false, "Too few values"},
        {"block ID beyond 32 bits", "*PZF-1\n*NODES 99999999999\n1 2 3\n", false, "Illegal block ID"},
        {"comments and CR LF inside data", "*PZF-1\r\n*NODES 1\r\n! a comment\r\n1 2 3\r\n# another\r\n\r\n4 5 1e39\r\n",
         true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFParser parser(&instance, Write("t.pzf", c.text).c_str());
        bool ok = parser.ParseFile(nullptr);
        std::string error = ErrorText(parser);
        auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        if (ok && nodes)
        {
            ok = nodes->ReadBlock();
            error = ErrorText(*nodes);
        }
        EXPECT_EQ(ok, c.ok) << error;
        if (!c.ok)
        {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
        else
        {
            ASSERT_EQ(nodes->GetNumItems(), 2);
            EXPECT_EQ(nodes->GetNodes()[1].z, FLT_MAX);
        }
    }
}

TEST_F(ParserTest, OutputFilesReplaceTheTargetOnlyWhenClosed)
{
    const std::string target = Write("out.pzf", "old contents");
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(target.c_str());
        ASSERT_TRUE(writer.CreateOutputFile(false, false));
        writer.WriteLine("*NODES 1");
        EXPECT_EQ(ReadFileBytes(target), "old contents");
        writer.Reset();   // given up: the old file stays, no temporary is left
    }
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(target.c_str());
    ASSERT_TRUE(writer.CreateOutputFile(false, false));
    ASSERT_TRUE(writer.CloseOutputFile());
    EXPECT_EQ(ReadFileBytes(target), "*PZF-1.00\n\n");
    EXPECT_FALSE(writer.CloseOutputFile());

    PZFParser noName(nullptr, "");
    EXPECT_FALSE(noName.CreateOutputFile(true, false));
    EXPECT_EQ(Code(noName), 1103);
}

TEST_F(ParserTest, AppendAddsBlocksOrLeavesTheFileAsItWas)
{
    for (bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        const std::string path = WriteNodeFile("app.pzf", binary, binary, 2, false);
        const std::string before = ReadFileBytes(path);
        {
            PZFParser writer(nullptr, "");
            ASSERT_TRUE(writer.AppendFile(path.c_str()));
            PZFNodeBlock block(&writer, 2);
            block.Allocate(1, false);
            block.AddNode(9, 9, 9);
            ASSERT_TRUE(block.WriteBlock());
            writer.Reset();   // abandoned: cut back
        }
        EXPECT_EQ(ReadFileBytes(path), before);

        PZFParser writer(nullptr, "");
        ASSERT_TRUE(writer.AppendFile(path.c_str()));
        PZFNodeBlock block(&writer, 2);
        block.Allocate(1, false);
        block.AddNode(9, 9, 9);
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());

        PZFParser parser(&instance, path.c_str());
        ASSERT_TRUE(parser.ReadFile(nullptr)) << ErrorText(parser);
        EXPECT_EQ(static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 2))->GetNodes()[0].x, 9.0f);
    }
    // A text file without a last line end gets one before the appended lines.
    const std::string text = Write("noend.pzf", "*PZF-1\n*NODES 1\n1 2 3");
    {
        PZFParser writer(nullptr, "");
        ASSERT_TRUE(writer.AppendFile(text.c_str()));
        writer.WriteLine("*NODES 2");
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    EXPECT_EQ(ReadFileBytes(text), "*PZF-1\n*NODES 1\n1 2 3\n*NODES 2\n");

    PZFParser missing(nullptr, "");
    EXPECT_FALSE(missing.AppendFile(File("none.pzf").c_str()));
    EXPECT_EQ(Code(missing), 1104);
    EXPECT_EQ(Message(missing), "Append: File not found: " + File("none.pzf"));
}

// Blocks are appended only to a regular file (a link is followed to it and stays); a folder, a
// FIFO (with a reader or without) or a device is refused at once with the reason; an append that
// cannot be written whole leaves the file as it was.
TEST_F(ParserTest, AppendTakesRegularFilesOnlyAndWholeAppends)
{
    namespace fs = std::filesystem;
    const std::string real = WriteNodeFile("real.pzf", true, false, 2, false);
    const std::string before = ReadFileBytes(real);
    fs::create_symlink("real.pzf", File("link.pzf"));
    fs::create_directory(File("folder.pzf"));
    ASSERT_EQ(mkfifo(File("fifo.pzf").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(File("read.pzf").c_str(), 0600), 0);
    FifoPeer reader(File("read.pzf"));
    ASSERT_TRUE(reader.IsOpen());
    struct Case
    {
        std::string path;
        const char* failure;   // null: appended
    };
    const Case cases[] = {
        {File("link.pzf"), nullptr},
        {File("folder.pzf"), "is a folder"},
        {File("fifo.pzf"), "is not a regular file"},
        {File("read.pzf"), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        PZFParser writer(nullptr, "");
        bool appended = false;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { appended = writer.AppendFile(c.path.c_str()); }, c.path));
        EXPECT_EQ(appended, c.failure == nullptr);
        if (c.failure)
        {
            EXPECT_EQ(Code(writer), 1104);
            EXPECT_EQ(Message(writer), "Append: " + c.path + " " + c.failure);
            continue;
        }
        PZFNodeBlock block(&writer, 2);
        block.Allocate(1, false);
        block.AddNode(9, 9, 9);
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    EXPECT_TRUE(fs::is_symlink(File("link.pzf")));
    EXPECT_GT(ReadFileBytes(real).size(), before.size());
    EXPECT_TRUE(fs::is_empty(File("folder.pzf")));
    EXPECT_EQ(reader.Take(), "");

    // Under a file-size limit the block does not fit: the file is cut back to its old bytes.
    const std::string grown = ReadFileBytes(real);
    const pid_t child = fork();
    if (child == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(grown.size() + 16), rlim_t(grown.size() + 16)};
        setrlimit(RLIMIT_FSIZE, &limit);
        PZFParser writer(nullptr, "");
        bool ok = writer.AppendFile(File("link.pzf").c_str());
        PZFNodeBlock block(&writer, 3);
        block.Allocate(100, false);
        for (int i = 0; i < 100; ++i)
            block.AddNode(float(i), 0, 0);
        block.WriteBlock();
        ok = ok && !writer.CloseOutputFile();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileBytes(real), grown);
}

TEST_F(ParserTest, ReadLineSkipsCommentsAndHonoursUngetAndSetPosition)
{
    PZFParser parser(&instance, Write("l.pzf", "*PZF-1\n! c\nfirst\n\n ; not a comment\n;c\n#c\n \t\r\n").c_str());
    // "first" is no block: the first pass stops there and leaves the input open to read lines.
    PZFParser& reader = parser;
    ASSERT_FALSE(reader.ParseFile(nullptr));
    reader.ClearError();
    ASSERT_EQ(reader.SetPosition(7), 0);
    EXPECT_EQ(~reader.ReadLine(), std::string("first\n"));
    PZFilePosition position = 0;
    ASSERT_TRUE(reader.GetPosition(&position));
    reader.UngetLine();
    EXPECT_EQ(~reader.ReadLine(), std::string("first\n"));
    EXPECT_EQ(~reader.ReadLine(), std::string(" ; not a comment\n"));
    reader.UngetLine();
    ASSERT_EQ(reader.SetPosition(position), 0);   // cancels the unget
    EXPECT_EQ(~reader.ReadLine(), std::string(" ; not a comment\n"));
    EXPECT_EQ(~reader.ReadLine(), std::string(""));
    EXPECT_FALSE(reader.HasError());
}

} // namespace
