#include "platform/fileio/FileStamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hesko::fileio;

namespace
{

// An open file is changed by a write into it, a truncation and an O_TRUNC rewrite, on disk and
// on tmpfs, also when the bytes stay the same or the time is set back after the write; not by
// another file renamed over its name, which the open stream does not read.
TEST(FileStamp, TellsAChangedOpenFile)
{
    const std::string bytes(10000, 'a');
    const auto write = [](const std::string& path, const std::string& text, int flags) {
        const int out = open(path.c_str(), O_WRONLY | flags);
        ASSERT_GE(out, 0);
        EXPECT_EQ(pwrite(out, text.data(), text.size(), 0), ssize_t(text.size()));
        close(out);
    };
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> change;
        bool changed;
    };
    const Case cases[] = {
        {"untouched", [](const std::string&) {}, false},
        {"written in place, the same bytes", [&](const std::string& path) { write(path, "aaaa", 0); }, true},
        {"written in place, its time set back",
         [&](const std::string& path) {
             struct stat before = {};
             ASSERT_EQ(stat(path.c_str(), &before), 0);
             write(path, "bbbb", 0);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         true},
        {"truncated", [](const std::string& path) { EXPECT_EQ(truncate(path.c_str(), 10), 0); }, true},
        {"rewritten through O_TRUNC", [&](const std::string& path) { write(path, bytes, O_TRUNC); }, true},
        {"replaced by a rename",
         [&](const std::string& path) {
             const std::string other = path + ".new";
             std::FILE* out = std::fopen(other.c_str(), "wb");
             ASSERT_NE(out, nullptr);
             std::fputs("other", out);
             std::fclose(out);
             EXPECT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         false},
    };
    for (const char* folder : {"/tmp", "/dev/shm"})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(folder) + ": " + c.what);
            std::string path = std::string(folder) + "/hesko_file_stamp_XXXXXX";
            const int made = mkstemp(path.data());
            ASSERT_GE(made, 0);
            ASSERT_EQ(::write(made, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            close(made);
            // Later than the file's last write by more than the clock's step.
            usleep(20000);
            std::FILE* stream = std::fopen(path.c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            const FileStamp stamp = FileStamp::Of(stream);
            EXPECT_FALSE(stamp.IsEmpty());
            usleep(20000);
            c.change(path);
            EXPECT_EQ(stamp.IsChangedIn(stream), c.changed);
            std::fclose(stream);
            std::filesystem::remove(path);
        }
    }
    EXPECT_TRUE(FileStamp::Of(nullptr).IsEmpty());
    EXPECT_FALSE(FileStamp::Of(nullptr).IsChangedIn(nullptr));
}

}  // namespace
