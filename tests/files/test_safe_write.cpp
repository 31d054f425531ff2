#include "API/files/PZOSafeWrite.h"

#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

int FileCount(const std::string& folder)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        n += entry.is_regular_file();
    return n;
}

TEST(ReplaceFile, OnlyACommittedFileReplacesTheTarget)
{
    TempFolder folder;
    const std::string target = folder.File("target.txt");
    WriteFileBytes(target, "old");
    {
        PZReplaceFile file(target.c_str());
        FILE* stream = file.Open();
        ASSERT_TRUE(stream);
        std::fputs("new", stream);
        EXPECT_EQ(ReadFileBytes(target), "old");   // nothing seen before the commit
        EXPECT_EQ(FileCount(folder.Path()), 2);
    }   // dropped without a commit
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_EQ(FileCount(folder.Path()), 1);

    PZReplaceFile file(target.c_str());
    ASSERT_TRUE(file.Open());
    std::fputs("new", file.GetStream());
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(FileCount(folder.Path()), 1);
    EXPECT_FALSE(file.Commit());

    PZReplaceFile nowhere(folder.File("missing/target.txt").c_str());
    EXPECT_FALSE(nowhere.Open());
}

} // namespace
