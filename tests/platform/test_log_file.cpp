// Log files (message files, the trace): what the name holds decides how a log is written, and a
// piece that cannot be written whole leaves the log as it was.
#include "platform/fileio/LogFile.h"
#include "platform/fileio/RegularFile.h"
#include "tests/support/FileKinds.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace hesko::fileio;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/log-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

// Appends one piece to the log at path; the errno of a refusal, 0 when written.
int Append(const std::string& path, bool startNew, const std::string& piece, LogLinks links = LogLinks::kFollow)
{
    const int fd = OpenLogFile(path, startNew, links);
    if (fd < 0) return errno;
    const bool ok = AppendToLog(fd, piece.data(), piece.size());
    const int code = ok ? 0 : errno;
    close(fd);
    return ok ? 0 : code;
}

TEST_F(LogFileTest, WhatTheNameHoldsDecides)
{
    std::ofstream(File("real")) << "old\n";
    fs::create_symlink("real", File("link"));
    fs::create_symlink("missing", File("dangling"));
    fs::create_directory(File("folder"));
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(File("fifo with reader").c_str(), 0600), 0);
    FifoPeer reader(File("fifo with reader"));
    ASSERT_TRUE(reader.IsOpen());

    struct Case
    {
        const char* name;
        bool startNew;
        int code;                 // 0: written
        const char* file;         // where the piece lands, with what it then holds
        const char* content;
        LogLinks links = LogLinks::kFollow;
    };
    const Case cases[] = {
        {"link", false, 0, "real", "old\nline\n"},
        {"link", true, 0, "real", "line\n"},
        {"dangling", true, 0, "missing", "line\n"},
        {"folder", false, EISDIR, nullptr, nullptr},
        {"fifo", false, kNotRegularFile, nullptr, nullptr},
        {"fifo with reader", false, kNotRegularFile, nullptr, nullptr},
        {"/dev/null", true, 0, nullptr, nullptr},
        // A side file the program names itself: a link under its name is refused by the open,
        // the file it names kept; a regular file is written as before.
        {"link", true, ELOOP, "real", "line\n", LogLinks::kRefuse},
        {"dangling", true, ELOOP, "missing", "line\n", LogLinks::kRefuse},
        {"real", false, 0, "real", "line\nline\n", LogLinks::kRefuse},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.name[0] == '/' ? std::string(c.name) : File(c.name);
        int code = -1;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { code = Append(path, c.startNew, "line\n", c.links); }, path));
        EXPECT_EQ(code, c.code);
        if (c.file)
        {
            EXPECT_EQ(ReadAll(File(c.file)), c.content);
        }
    }
    EXPECT_TRUE(fs::is_symlink(File("link")));
    EXPECT_TRUE(fs::is_symlink(File("dangling")));
    EXPECT_TRUE(fs::is_empty(File("folder")));
    EXPECT_TRUE(fs::is_fifo(File("fifo")));
    EXPECT_EQ(reader.Take(), "");
    EXPECT_EQ(OpenFailureText(EISDIR), "is a folder");
}

// A piece that does not fit under the file-size limit: the log keeps what it held before.
TEST_F(LogFileTest, APieceThatCannotBeWrittenWholeLeavesTheLogAsItWas)
{
    const std::string path = File("log");
    ASSERT_EQ(Append(path, true, "first line\n"), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{32, 32};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int code = Append(path, false, std::string(100, 'x') + "\n");
        _exit(code == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(path), "first line\n");
}

}  // namespace
