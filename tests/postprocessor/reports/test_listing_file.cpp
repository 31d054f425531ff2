// The result listing's file: written whole with its bytes as they are, replacing an older file
// only when the new one is complete; a missing folder or a file size limit give the error line
// and leave the older file as it was.
#include "postprocessor/reports/ResultListing.h"

#include "tests/support/TempEnvironment.h"
#include "postprocessor/access/PZYarroApplicationServices.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// The error lines of the message output.
class ErrorLines : public PZYarroApplicationServices
{
public:
    void ShowErrorMessage(const PZString& text) override { errors.emplace_back(~text); }
    std::vector<std::string> errors;
};

class ListingFile : public testing::Test
{
protected:
    void SetUp() override { previous = InstallApplicationServices(&link); }
    void TearDown() override { InstallApplicationServices(previous); }
    std::string Out(const std::string& name) const { return env.Root() + "/" + name; }

    TempEnvironment env;
    ErrorLines link;
    PZYarroApplicationServices* previous = nullptr;
};

}  // namespace

TEST_F(ListingFile, WritesTheBytesAsTheyAre)
{
    const std::string path = Out("listing.txt");
    const std::string text = "Run 1, Result case 1, Time 1\r\nSE1  11  0.5\n";
    ASSERT_TRUE(WriteListingFile(PZString(path.c_str()), PZString(text.c_str())));
    EXPECT_EQ(ReadFile(path), text);
    ASSERT_TRUE(WriteListingFile(PZString(path.c_str()), PZString("")));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(link.errors.empty());
}

TEST_F(ListingFile, FailuresKeepTheOlderFile)
{
    const std::string path = Out("old.txt");
    WriteFile(path, "old listing");
    const std::string big(200000, 'x');

    // A file size limit below the new text: the write fails part way.
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = WriteListingFile(PZString(path.c_str()), PZString(big.c_str()));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), "old listing");

    EXPECT_FALSE(WriteListingFile(PZString(Out("no/such/folder/l.txt").c_str()), PZString("rows\n")));
    ASSERT_EQ(link.errors.size(), 2u);
    // Each with its own cause, the file first.
    EXPECT_EQ(link.errors[0], "Error creating file " + path + ": File too large");
    EXPECT_EQ(link.errors[1], "Error creating file " + Out("no/such/folder/l.txt") + ": No such file or directory");
    // Nothing left beside the targets.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(env.Root()))
        ++entries;
    EXPECT_EQ(entries, 1);
}
