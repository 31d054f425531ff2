#include "postprocessor/commands/ReporterLink.h"
#include "postprocessor/commands/ReporterMessages.h"
#include "postprocessor/commands/ReporterTables.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"
#include "tests/support/TempEnvironment.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

std::vector<int32_t> Words(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    std::vector<int32_t> words;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = from + 4 * i;
        words.push_back(int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                uint32_t(bytes[at + 3]) << 24));
    }
    return words;
}

const std::vector<int32_t> kHeaderStart = {0x14A28DAE, 0x2B54012D, 2};

// --- tables ---

TEST(ReporterTables, MacroValuesAreFormattedAndKeptInOrder)
{
    PZReporterMacroTable macros;
    macros.AddFloat("F", 0.5f);
    macros.AddInt("I", -3);
    macros.Add("F", "again");   // duplicates are kept
    ASSERT_EQ(macros.GetCount(), 3);
    EXPECT_STREQ(~macros.GetValues()[0], "0.5");
    EXPECT_STREQ(~macros.GetValues()[1], "-3");
    EXPECT_STREQ(~macros.GetNames()[2], "F");
}

TEST(ReporterTables, ColumnsComeFromTheFirstRow)
{
    PZReporterTable table;
    EXPECT_EQ(table.GetNumColumns(), 0);
    EXPECT_EQ(table.GetRow(0), nullptr);
    PZStringArray row;
    row.AddGrow("a");
    row.AddGrow("b");
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(table.AddRow(row));
    row.AddGrow("c");
    ASSERT_TRUE(table.AddRow(row));
    EXPECT_EQ(table.GetNumRows(), 41);
    EXPECT_EQ(table.GetNumColumns(), 2);
    EXPECT_EQ(table.GetRow(-1), nullptr);
    EXPECT_EQ(table.GetRow(41), nullptr);
    EXPECT_EQ(table.GetRow(40)->GetCount(), 3);
}

// --- messages, byte for byte ---

TEST(ReporterMessages, TextCommandHeaderAndString)
{
    const ReporterMessage message = PZReporterClientInterfaceBase::BuildTextCommand("closeapplication");
    ASSERT_TRUE(message.IsWhole());
    const std::vector<uint8_t> wire = message.GetWireBytes();
    ASSERT_EQ(wire.size(), 32u + 36u);
    EXPECT_EQ(Words(wire, 0, 8), (std::vector<int32_t>{0x14A28DAE, 0x2B54012D, 2, 9003, 0, 1, -1, 36}));
    EXPECT_EQ(Words(wire, 32, 1)[0], 16);
    const char* text = "closeapplication";
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(wire[36 + 2 * i], uint8_t(text[i]));
        EXPECT_EQ(wire[37 + 2 * i], 0);
    }
}

TEST(ReporterMessages, LatinOneCharactersKeepTheirCodes)
{
    const ReporterMessage message = PZReporterClientInterfaceBase::BuildTextCommand("caf\xC3\xA9");
    const std::vector<uint8_t>& payload = message.GetPayload();
    ASSERT_EQ(payload.size(), 4u + 8u);
    EXPECT_EQ(Words(payload, 0, 1)[0], 4);   // units, not UTF-8 bytes
    EXPECT_EQ(payload[10], 0xE9);
    EXPECT_EQ(payload[11], 0x00);
}

TEST(ReporterMessages, EmptyTablesGiveTheirBareBlocks)
{
    PZReporterMacroTable macros;
    PZReporterTable table;
    const ReporterMessage message = PZReporterClientInterfaceBase::BuildTableSituation(table, "", "", "", macros);
    ASSERT_TRUE(message.IsWhole());
    EXPECT_EQ(Words(message.GetWireBytes(), 0, 4), (std::vector<int32_t>{0x14A28DAE, 0x2B54012D, 2, 9005}));
    // Three empty strings, then the macro block 4, 0 and the table block 8, 0, 0.
    EXPECT_EQ(Words(message.GetPayload(), 0, 8), (std::vector<int32_t>{0, 0, 0, 4, 0, 8, 0, 0}));
    EXPECT_EQ(message.GetHeader()[7], 32);
}

TEST(ReporterMessages, BlockCountsMatchWhatFollows)
{
    PZReporterMacroTable macros;
    macros.Add("AB", "xyz");
    PZReporterTable table;
    PZStringArray first;
    first.AddGrow("t1");
    first.AddGrow("t2");
    PZStringArray shorter;
    shorter.AddGrow("v");
    table.AddRow(first);
    table.AddRow(shorter);   // padded with an empty cell
    const ReporterMessage message = PZReporterClientInterfaceBase::BuildTableSituation(table, "T", "T", "d", macros);
    const std::vector<uint8_t>& p = message.GetPayload();
    size_t at = 3 * 4 + 3 * 2;   // the texts block
    const int32_t macroBytes = Words(p, at, 1)[0];
    EXPECT_EQ(macroBytes, 4 + 8 + 4 + 6);
    at += 4 + size_t(macroBytes);
    const std::vector<int32_t> table3 = Words(p, at, 3);
    EXPECT_EQ(table3[1], 2);
    EXPECT_EQ(table3[2], 2);
    EXPECT_EQ(table3[0], 8 + (4 + 4) + (4 + 4) + (4 + 2) + 4);
    EXPECT_EQ(at + 4 + size_t(table3[0]), p.size());
    EXPECT_EQ(size_t(message.GetHeader()[7]), p.size());
}

TEST(ReporterMessages, ImageCarriesItsPixelBytes)
{
    PZRGBImage image;
    ASSERT_TRUE(image.Alloc(640, 480, true));
    image.SetPixel(0, 0, PZColorByte(9, 8, 7));
    PZReporterMacroTable macros;
    const ReporterMessage message = PZReporterClientInterfaceBase::BuildImageSituation(image, "a", "a", "b", macros);
    const std::vector<uint8_t>& p = message.GetPayload();
    const size_t at = 3 * 4 + 3 * 2 + 8;
    EXPECT_EQ(Words(p, at, 3), (std::vector<int32_t>{640, 480, 921600}));
    EXPECT_EQ(p.size(), at + 12 + 921600u);
    EXPECT_EQ(Words(message.GetWireBytes(), 0, 4)[3], 9001);
}

TEST(ReporterMessages, ArchiveBytesFollowTheirCount)
{
    PZZipMemFile archive;
    PZUbyteArray bytes;
    ASSERT_TRUE(bytes.Resize(5, -1, true));
    for (int i = 0; i < 5; ++i)
        bytes[i] = PZubyte(i + 1);
    ASSERT_TRUE(archive.SetData(bytes));
    PZReporterMacroTable macros;
    const ReporterMessage message = PZReporterClientInterfaceBase::Build3DModelSituation(archive, "", "", "", macros);
    const std::vector<uint8_t>& p = message.GetPayload();
    EXPECT_EQ(Words(p, 20, 1)[0], 5);
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 24, p.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Words(message.GetWireBytes(), 0, 4)[3], 9002);
}

// A message that cannot be built whole is never sent.
class RecordingClient : public PZReporterClientInterfaceBase
{
public:
    bool Connect() override { return true; }
    bool IsConnected() override { return true; }
    bool Send(const std::vector<int32_t>&, const std::vector<uint8_t>&, bool) override
    {
        ++sends;
        return true;
    }
    int sends = 0;
};

TEST(ReporterMessages, BrokenMessageIsNotSent)
{
    RecordingClient client;
    PZRGBImage image;   // no pixels at all: fine, an empty image is whole
    PZReporterMacroTable macros;
    EXPECT_TRUE(client.SendImageSituation(image, "", "", "", macros));
    ReporterMessage message(kReporterTextCommand);
    message.WriteBytes(nullptr, 3);
    EXPECT_FALSE(message.Finish());
    EXPECT_EQ(client.sends, 1);
}

// --- the link with the stand-in builder ---

class ReporterLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        record = env.Root() + "/builder";
        setenv("FAKE_BUILDER_RECORD", record.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("FAKE_BUILDER_RECORD");
        unsetenv("FAKE_BUILDER_MODE");
    }
    std::unique_ptr<ReporterInterface> MakeLink(const char* mode, int replyMs = 400, int connectMs = 3000)
    {
        setenv("FAKE_BUILDER_MODE", mode, 1);
        auto link = std::make_unique<ReporterInterface>(PZString(FAKE_REPORT_BUILDER), PZString("127.0.0.1"));
        link->SetTimeLimits(replyMs, connectMs);
        return link;
    }
    std::vector<uint8_t> Messages() const
    {
        const std::string bytes = ReadFile(record + ".msgs");
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    TempEnvironment env;
    std::string record;
};

TEST_F(ReporterLinkTest, AcknowledgedSendAndCloseOnDestruction)
{
    auto link = MakeLink("ack");
    ASSERT_TRUE(link->Connect());
    const int port = link->GetPort();
    EXPECT_GE(port, 50000);
    EXPECT_LE(port, 64999);
    EXPECT_EQ(ReadFile(record + ".argv"), "-yarro\n-port=" + std::to_string(port) + "\n");
    // A second Connect while the link is up starts nothing.
    const pid_t builder = link->GetBuilderProcess();
    EXPECT_TRUE(link->Connect());
    EXPECT_EQ(link->GetBuilderProcess(), builder);
    EXPECT_EQ(link->GetPort(), port);

    EXPECT_TRUE(link->SendTextCommand("hello"));
    link.reset();
    const std::vector<uint8_t> wire = Messages();
    ASSERT_EQ(wire.size(), (32u + 4u + 10u) + (32u + 36u));
    EXPECT_EQ(Words(wire, 0, 4)[3], 9003);
    const std::vector<uint8_t> close(wire.begin() + 46, wire.end());
    EXPECT_EQ(close, PZReporterClientInterfaceBase::BuildTextCommand("closeapplication").GetWireBytes());
}

TEST_F(ReporterLinkTest, RepliesAreFramedWhateverTheirPieces)
{
    for (const char* mode : {"split", "merged"})
    {
        SCOPED_TRACE(mode);
        auto link = MakeLink(mode, 2000);
        ASSERT_TRUE(link->Connect());
        EXPECT_TRUE(link->SendTextCommand("one"));
        EXPECT_TRUE(link->SendTextCommand("two"));
    }
}

TEST_F(ReporterLinkTest, MissingOrFalseAcknowledgementFailsInTime)
{
    // A reply without 1234 keeps waiting; no reply times out; a bad reply ends the connection.
    for (const char* mode : {"noack", "silent", "huge", "short"})
    {
        SCOPED_TRACE(mode);
        auto link = MakeLink(mode, 300);
        ASSERT_TRUE(link->Connect());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(link->SendTextCommand("x"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

// A builder that stops reading fills the socket: the send gives up at the limit instead of
// blocking the program for good, and the connection (out of step now) ends.
TEST_F(ReporterLinkTest, BuilderThatStopsReadingFailsTheSendInTime)
{
    auto link = MakeLink("deaf", 300);
    ASSERT_TRUE(link->Connect());
    const std::vector<int32_t> header = {0x14A28DAE, 0x2B54012D, 0, 9003, 0, 1, -1, 64 << 20};
    const std::vector<uint8_t> payload(size_t(64) << 20, 7);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link->Send(header, payload, true));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(link->IsConnected());
    kill(link->GetBuilderProcess(), SIGTERM);
}

// The builder gets the standard descriptors only: none of the files this process holds open
// (a journal, a command file being run), whatever flags they were opened with.
TEST_F(ReporterLinkTest, BuilderInheritsOnlyTheStandardDescriptors)
{
    FILE* held = std::fopen((record + ".held").c_str(), "w");   // no close-on-exec
    ASSERT_NE(held, nullptr);
    auto link = MakeLink("ack");
    ASSERT_TRUE(link->Connect());
    std::fclose(held);
    const std::string descriptors = ReadFile(record + ".fds");
    ASSERT_FALSE(descriptors.empty());
    std::istringstream lines(descriptors);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(std::stoi(line), 3) << descriptors;
}

TEST_F(ReporterLinkTest, DeadConnectionStartsANewBuilder)
{
    auto link = MakeLink("short", 300);
    ASSERT_TRUE(link->Connect());
    EXPECT_FALSE(link->SendTextCommand("x"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(link->IsConnected());
    const pid_t first = link->GetBuilderProcess();
    setenv("FAKE_BUILDER_MODE", "ack", 1);
    ASSERT_TRUE(link->Connect());
    EXPECT_NE(link->GetBuilderProcess(), first);
    EXPECT_TRUE(link->SendTextCommand("y"));
}

TEST_F(ReporterLinkTest, LateListenerIsReached)
{
    auto link = MakeLink("late");
    EXPECT_TRUE(link->Connect());
}

TEST_F(ReporterLinkTest, ForeignListenerIsRefused)
{
    auto link = MakeLink("foreign", 300, 3000);
    // This process, not the started builder, listens on the port the builder was given.
    std::thread squatter([this] {
        std::string argv;
        for (int i = 0; i < 200 && argv.empty(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            argv = ReadFile(record + ".argv");
        }
        const size_t at = argv.find("-port=");
        if (at == std::string::npos)
            return;
        const int port = std::atoi(argv.c_str() + at + 6);
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 4) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        close(listener);
    });
    EXPECT_FALSE(link->Connect());
    squatter.join();
    EXPECT_FALSE(link->IsConnected());
}

TEST_F(ReporterLinkTest, MissingProgramIsReportedAndNeverConnectedLinkSendsNothing)
{
    testing::internal::CaptureStderr();
    {
        ReporterInterface link(PZString((env.Root() + "/nothing").c_str()), PZString("127.0.0.1"));
        EXPECT_FALSE(link.Connect());
        EXPECT_FALSE(link.SendTextCommand("x"));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Could not find executable '" + env.Root() + "/nothing'"), std::string::npos) << errors;
}

TEST(ReporterLink, MainWindowLinkStartsTheBuilderInTheProgramFolder)
{
    const std::unique_ptr<ReporterInterface> link = MakeMainWindowReporterLink();
    EXPECT_STREQ(~link->GetExecutablePath(), ~(GetProgramFolder() + "/YarroReportBuilder"));
    EXPECT_FALSE(link->IsConnected());
}

}  // namespace
