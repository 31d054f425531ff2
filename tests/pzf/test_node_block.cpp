// The *NODES block in every form.
#include "tests/pzf/pzf_test_support.h"

#include "API/core/PZOLibrarySwitches.h"

#include <cmath>
#include <cstring>

#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class NodeBlockTest : public PZFTest
{
protected:
    // Values whose text form is not exact, so a binary round trip must keep the bits.
    static PZVector Node(int i)
    {
        return PZVector(std::nextafter(0.1f * i, 1e9f), -1.0f / (i + 3), i == 2 ? -0.0f : 1e-40f * i);
    }

    std::string WriteBlockFile(const std::string& name, bool binary, bool compressed, int count, bool withIDs)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File(name).c_str());
        EXPECT_TRUE(writer.CreateOutputFile(binary, compressed));
        PZFNodeBlock block(&writer, 4);
        PZVectorArray nodes;
        PZIntArray ids;
        for (int i = 0; i < count; ++i)
        {
            nodes.AddGrow(Node(i));
            ids.AddGrow(1000 - 7 * i);
        }
        EXPECT_TRUE(block.SetNodes(nodes, withIDs ? &ids : nullptr));
        EXPECT_TRUE(block.WriteBlock()) << ErrorText(block);
        EXPECT_TRUE(writer.CloseOutputFile());
        return File(name);
    }
};

TEST_F(NodeBlockTest, RoundTripsInEveryForm)
{
    const struct
    {
        const char* name;
        bool binary;
        bool compressed;
        int count;
        bool withIDs;
    } forms[] = {
        {"binary", true, false, 5, false},
        {"binary with IDs", true, false, 5, true},
        {"compressed small", true, true, 5, true},
        {"compressed large", true, true, 2000, true},
        {"ascii", false, false, 5, false},
        {"ascii with IDs", false, false, 5, true},
    };
    for (const auto& f : forms)
    {
        SCOPED_TRACE(f.name);
        const std::string path = WriteBlockFile("n.pzf", f.binary, f.compressed, f.count, f.withIDs);
        PZFParser parser(&instance, path.c_str());
        parser.SetFastParse(false);
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 4));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->HasIDs(), f.withIDs);
        EXPECT_EQ(block->GetNumItems(), 0);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        ASSERT_EQ(block->GetNumItems(), f.count);
        for (int i = 0; i < f.count; ++i)
        {
            const PZVector expected = Node(i);
            const PZVector& got = block->GetNodes()[i];
            if (f.binary)
                EXPECT_EQ(std::memcmp(&got, &expected, sizeof(PZVector)), 0) << i;
            else
                EXPECT_NEAR(got.x, expected.x, 1e-5f) << i;
        }
        if (f.withIDs)
        {
            EXPECT_EQ(block->GetNodeIDs()[1], 993);
            EXPECT_EQ(block->GetNodeIndex(1000 - 7 * 3), 3);
            EXPECT_EQ(block->GetNodeIndex(5), -1);
        }
        if (!f.binary)
        {
            // Writing what was read gives the same text again.
            PZFParser writer(nullptr, "");
            writer.SetOutputFileName(File("again.pzf").c_str());
            ASSERT_TRUE(writer.CreateOutputFile(false, false));
            block->SetParser(&writer);
            ASSERT_TRUE(block->WriteBlock());
            ASSERT_TRUE(writer.CloseOutputFile());
            EXPECT_EQ(ReadFileBytes(File("again.pzf")), ReadFileBytes(path));
        }
    }
}

// A data section of many megabytes is read in slices on the library's threads: every value
// comes back bit for bit at every thread count, and so does the block after it; a file cut short
// inside the section after it was parsed is an error, not a block of stale values.
TEST_F(NodeBlockTest, ALargeSectionReadInSlicesComesBackWhole)
{
    constexpr int kCount = 800000;  // 9.6 MB of coordinates
    const std::string path = File("large.pzf");
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(path.c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        PZVectorArray nodes;
        ASSERT_TRUE(nodes.Alloc(kCount, -1, true));
        for (int i = 0; i < kCount; ++i)
            nodes[i] = Node(i);
        PZFNodeBlock large(&writer, 1), small(&writer, 2);
        ASSERT_TRUE(large.SetNodes(nodes, nullptr));
        nodes.SetCount(3);
        ASSERT_TRUE(small.SetNodes(nodes, nullptr));
        ASSERT_TRUE(large.WriteBlock() && small.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    const int threads = PZAPIGetNumThreads();
    for (int count : {1, 2, 5})
    {
        SCOPED_TRACE(count);
        PZAPISetNumThreads(count);
        PZFParser parser(&instance, path.c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* large = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        auto* small = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 2));
        ASSERT_TRUE(large && small && large->ReadBlock() && small->ReadBlock());
        ASSERT_EQ(large->GetNumItems(), kCount);
        int differing = 0;
        for (int i = 0; i < kCount; ++i)
        {
            const PZVector expected = Node(i);
            differing += std::memcmp(&large->GetNodes()[i], &expected, sizeof(PZVector)) != 0;
        }
        EXPECT_EQ(differing, 0);
        ASSERT_EQ(small->GetNumItems(), 3);
        const PZVector last = Node(2);
        EXPECT_EQ(std::memcmp(&small->GetNodes()[2], &last, sizeof(PZVector)), 0);
    }
    PZAPISetNumThreads(threads);

    PZFParser parser(&instance, path.c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    ASSERT_EQ(truncate(path.c_str(), 5 << 20), 0);
    auto* large = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(large->ReadBlock());
    EXPECT_FALSE(ErrorText(*large).empty());
}

// A large stored section in this machine's byte order is not copied but taken from the file's
// pages: the values are still the file's bit for bit, and still the model's own: writing to
// them, growing the array or removing the file leaves the file and the values as they should be.
TEST_F(NodeBlockTest, ALargeStoredSectionTakenFromTheFileStaysTheModelsOwn)
{
    constexpr int kCount = 300000;  // 3.6 MB of coordinates
    const std::string path = File("taken.pzf");
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(path.c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        PZVectorArray nodes;
        ASSERT_TRUE(nodes.Alloc(kCount, -1, true));
        for (int i = 0; i < kCount; ++i)
            nodes[i] = Node(i);
        PZFNodeBlock block(&writer, 1);
        ASSERT_TRUE(block.SetNodes(nodes, nullptr));
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    const auto differing = [](const PZVectorArray& nodes, int from) {
        int count = 0;
        for (int i = from; i < kCount; ++i)
        {
            const PZVector expected = Node(i);
            count += std::memcmp(&nodes[i], &expected, sizeof(PZVector)) != 0;
        }
        return count;
    };
    {
        PZFParser parser(&instance, path.c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(parser);
        PZVectorArray& nodes = block->GetNodes();
        ASSERT_EQ(nodes.GetCount(), kCount);
        EXPECT_EQ(differing(nodes, 0), 0);
        nodes[0] = PZVector(7.0f, 8.0f, 9.0f);
        nodes[kCount - 1] = PZVector(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(nodes[0].y, 8.0f);

        // A second read of the file meanwhile finds the file's values.
        PZFParser again(&instance, path.c_str());
        ASSERT_TRUE(again.ParseFile(nullptr)) << ErrorText(again);
        auto* other = static_cast<PZFNodeBlock*>(again.FindBlock(PZF_NODES, 1));
        ASSERT_TRUE(other && other->ReadBlock());
        EXPECT_EQ(differing(other->GetNodes(), 0), 0);

        // Removed from the folder, the file's values stay with the model that holds them.
        ASSERT_EQ(std::remove(path.c_str()), 0);
        nodes[kCount - 1] = Node(kCount - 1);
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(nodes.AddGrow(PZVector(float(i), 0.0f, 0.0f)));
        ASSERT_EQ(nodes.GetCount(), kCount + 1000);
        EXPECT_EQ(nodes[0].x, 7.0f);
        EXPECT_EQ(differing(nodes, 1), 0);
        EXPECT_EQ(nodes[kCount + 999].x, 999.0f);
        EXPECT_EQ(differing(other->GetNodes(), 0), 0);
        other->FreeBlock();
        EXPECT_EQ(other->GetNumItems(), 0);
    }
}

// A model holds its coordinates whatever another program does to the file afterwards: a solver
// rewriting it in place (truncated, new bytes) while the model is loaded, or a file open for
// writing already when it is read (which is then read, not taken from the file's pages).
TEST_F(NodeBlockTest, LoadedCoordinatesOutliveTheFileBeingRewritten)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer holds a signal back until the thread it reached calls into a function
    // the sanitizer wraps; a library worker idle in its own wait never does, so the file's lease
    // is let go only when the system's lease break time has passed, after the rewrite.
    GTEST_SKIP() << "the lease break's signal waits for the thread sanitizer";
#endif
    constexpr int kCount = 300000;  // 3.6 MB of coordinates
    struct Case
    {
        const char* what;
        bool openForWritingFirst;
    };
    for (const Case c : {Case{"rewritten after the read", false}, Case{"open for writing during the read", true}})
    {
        SCOPED_TRACE(c.what);
        const std::string path = WriteBlockFile("rewritten.pzf", true, false, kCount, false);
        const int writer = c.openForWritingFirst ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1;
        ASSERT_EQ(writer >= 0, c.openForWritingFirst);
        PZFParser parser(&instance, path.c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 4));
        ASSERT_TRUE(block && block->ReadBlock()) << ErrorText(parser);
        if (writer >= 0)
            close(writer);

        // Another process truncates the file and writes other bytes into it.
        const std::vector<char> other(size_t(kCount) * 12, 'x');
        const pid_t child = fork();
        if (child == 0)
        {
            const int out = open(path.c_str(), O_WRONLY | O_TRUNC);
            const bool written = out >= 0 && write(out, other.data(), other.size()) == ssize_t(other.size());
            _exit(written && close(out) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const PZVectorArray& nodes = block->GetNodes();
        ASSERT_EQ(nodes.GetCount(), kCount);
        int differing = 0;
        for (int i = 0; i < kCount; ++i)
        {
            const PZVector expected = Node(i);
            differing += std::memcmp(&nodes[i], &expected, sizeof(PZVector)) != 0;
        }
        EXPECT_EQ(differing, 0);
        block->FreeBlock();
    }
}

TEST_F(NodeBlockTest, EmptyBlocksAndDirectives)
{
    PZFParser parser(&instance,
                     Write("e.pzf", "*PZF-1\n*NODES 1\n%WITH_ID\n*NODES 2\n%WITH_ID\n%NO_ID\n1 2 3\n*NODES 3\n%WITH_ID\n").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    for (int id : {1, 3})
    {
        auto* empty = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, id));
        ASSERT_TRUE(empty->ReadBlock()) << ErrorText(*empty);
        EXPECT_EQ(empty->GetNumItems(), 0);
        EXPECT_EQ(empty->GetNodes().GetCapacity(), 0);
    }
    auto* switched = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 2));
    EXPECT_FALSE(switched->HasIDs());
    ASSERT_TRUE(switched->ReadBlock());
    EXPECT_EQ(switched->GetNodes()[0].z, 3.0f);
    EXPECT_EQ(switched->GetNodeIndex(0), 0);

    PZFParser bad(&instance, Write("b.pzf", "*PZF-1\n*NODES 1\n%IDS\n1 2 3\n").c_str());
    EXPECT_FALSE(bad.ParseFile(nullptr));
    EXPECT_NE(ErrorText(bad).find("Unknown Identifier found in block."), std::string::npos);

    PZFParser strict(&instance, Write("s.pzf", "*PZF-1\n*NODES 1\n%WITH_ID\n1 2 3\n").c_str());
    strict.SetFastParse(false);
    EXPECT_FALSE(strict.ParseFile(nullptr));
    EXPECT_NE(ErrorText(strict).find("Each line must contain 4 values when using %WITH_ID"), std::string::npos);
}

TEST_F(NodeBlockTest, BinaryHeaderSizes)
{
    // Header size 20: the four extra bytes are skipped; 12 is refused.
    const std::string longHeader = Words({1001, 1, 20, 12, 0, 1, 77}) + Floats({1, 2, 3}) + Words({-999});
    PZFParser parser(&instance, Write("h.pzf", BinaryHeader() + longHeader).c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    auto* block = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetNodes()[0].y, 2.0f);
    EXPECT_NE(block->GetDumpText().Find("Num nodes: 1\nWith ID: 0"), -1);

    PZFParser shortHeader(&instance, Write("s.pzf", BinaryHeader() + Words({1001, 1, 12, 12, 0, 1, -999})).c_str());
    EXPECT_FALSE(shortHeader.ParseFile(nullptr));
    EXPECT_NE(ErrorText(shortHeader).find("Illegal header size found."), std::string::npos);
}

TEST_F(NodeBlockTest, MemoryBlocksAndWriteRefusals)
{
    PZFNodeBlock block(nullptr, 1);
    EXPECT_FALSE(block.Allocate(0, false));
    ASSERT_TRUE(block.Allocate(5, false));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(block.AddNode(float(i), 0, 0));
    EXPECT_FALSE(block.AddNode(9, 9, 9));   // full
    EXPECT_EQ(block.GetNodeIndex(4), 4);
    EXPECT_EQ(block.GetNodeIndex(5), -1);
    EXPECT_EQ(block.GetNodeIndex(-1), -1);
    EXPECT_FALSE(block.HasIDs());

    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("m.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(false, false));
    PZFNodeBlock mismatched(&writer, 3);
    const PZVector xyz[2] = {PZVector(1, 2, 3), PZVector(4, 5, 6)};
    const int ids[1] = {8};
    ASSERT_TRUE(mismatched.SetNodes(xyz, 2, nullptr));
    mismatched.GetNodeIDs().SetValues(ids, 1);
    EXPECT_FALSE(mismatched.WriteBlock());
    EXPECT_NE(ErrorText(mismatched).find("Num IDs differs from num. nodes"), std::string::npos);
    ASSERT_TRUE(writer.CloseOutputFile());
    EXPECT_EQ(ReadFileBytes(File("m.pzf")), "*PZF-1.00\n\n*NODES 3\n");
}

} // namespace
