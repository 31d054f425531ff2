#include "API/files/PZOPath.h"

#include "API/core/PZOStringArray.h"

#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string CurrentFolder()
{
    PZString folder;
    EXPECT_TRUE(PZGetCurrentFolder(folder));
    return ~folder;
}

TEST(PathParts, FolderNameAndExtensionWithBothSeparators)
{
    const struct
    {
        const char* path;
        const char* folderWith;
        const char* folderWithout;
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", "file", ".txt"},
        {"/home/u/file.txt", "/home/u/", "/home/u", "file.txt", "file", ".txt"},
        {"a/b\\c.txt", "a/b\\", "a/b", "c.txt", "c", ".txt"},
        {"file.txt", "", "", "file.txt", "file", ".txt"},
        {"\\file.txt", "\\", "\\", "file.txt", "file", ".txt"},
        {"/file.txt", "/", "/", "file.txt", "file", ".txt"},
        {"\\\\srv", "", "", "", "", ""},
        {"\"C:\\dir\\my file.txt\"", "\"C:\\dir\\", "\"C:\\dir", "my file.txt", "my file", ".txt"},
        {"archive.tar.gz", "", "", "archive.tar.gz", "archive.tar", ".gz"},
        {"C:\\dir.old\\readme", "C:\\dir.old\\", "C:\\dir.old", "readme", "readme", ""},
        {"/home/u/.profile", "/home/u/", "/home/u", ".profile", ".profile", ".profile"},
        {"/a.b/c.TXT", "/a.b/", "/a.b", "c.TXT", "c", ".TXT"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        // Double quotes leave the folder part.
        std::string with(c.folderWith), without(c.folderWithout);
        std::erase(with, '"');
        std::erase(without, '"');
        EXPECT_EQ(~PZGetFilePath(c.path, true), with) << c.path;
        EXPECT_EQ(~PZGetFilePath(c.path, false), without) << c.path;
        EXPECT_STREQ(~PZGetFileName(c.path, true), c.name) << c.path;
        EXPECT_STREQ(~PZGetFileName(c.path, false), c.stem) << c.path;
        EXPECT_STREQ(~PZGetFileExtension(c.path), c.extension) << c.path;
    }
    EXPECT_STREQ(~PZGetFileName("a\"b", true), "a\"b") << "no separator: quotes stay";
}

TEST(PathParts, RelativeAndSamePath)
{
    const struct
    {
        const char* path;
        bool relative;
    } cases[] = {
        {"", true},       {"x", true},      {"x/y", true},       {"C:x", true},
        {"/x", false},    {"\\x", false},   {"C:\\x", false},    {"C:/x", false},
        {"\\\\srv\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PZIsRelativePath(c.path), c.relative) << c.path;

    EXPECT_TRUE(PZIsSamePath("  /a/b/c.txt ", "\\a\\b/c.txt"));
    EXPECT_FALSE(PZIsSamePath("/a/B", "/a/b")) << "file names keep their case";
    EXPECT_TRUE(PZIsSamePath("", PZString()));
}

TEST(PathBuild, CombineQuoteAndSeparators)
{
    EXPECT_STREQ(~PZCombinePath("", "n.txt"), "n.txt");
    EXPECT_STREQ(~PZCombinePath("/a", "n.txt"), "/a/n.txt");
    EXPECT_STREQ(~PZCombinePath("/a/", "n.txt"), "/a/n.txt");
    EXPECT_STREQ(~PZCombinePath("C:\\a\\", "n.txt"), "C:\\a\\n.txt");
    EXPECT_STREQ(~PZGetPathSeparator(), "/");
    EXPECT_STREQ(~PZConvertToBackslashes("a/b\\c/d"), "a\\b\\c\\d");
    EXPECT_STREQ(~PZQuotePath("  \"my \"file\".txt  "), "\"my file.txt\"");
    EXPECT_STREQ(~PZQuotePath(""), "\"\"");
}

TEST(PathBuild, ExtensionEditing)
{
    const struct
    {
        const char* path;
        const char* extension;
        int operation;   // 0 set, 1 set with replace, 2 replace, 3 remove
        bool result;
        const char* after;
    } cases[] = {
        {"model", "pzf", 0, true, "model.pzf"},
        {"model.PZF", ".pzf", 0, true, "model.pzf"},
        {"model.txt", ".pzf", 1, true, "model.pzf"},
        {"a.txt", ".bak", 0, true, "a.txt.bak"},
        {"dir.d/model", "pzf", 1, true, "dir.d/model.pzf"},
        {"x", "  ", 0, false, "x"},
        {"a.txt", "bak", 2, true, "a.bak"},
        {"a", "bak", 2, false, "a"},
        {"a.txt", "", 2, false, "a.txt"},
        {"C:\\dir.old\\readme", "", 3, false, "C:\\dir.old\\readme"},
        {"a/b.c/d.e", "", 3, true, "a/b.c/d"},
        {".profile", "", 3, false, ".profile"},
    };
    for (const auto& c : cases)
    {
        PZString path(c.path);
        bool result = false;
        switch (c.operation)
        {
        case 0: result = PZSetFileExtension(path, c.extension, false); break;
        case 1: result = PZSetFileExtension(path, c.extension, true); break;
        case 2: result = PZReplaceFileExtension(path, c.extension); break;
        default: result = PZRemoveFileExtension(path); break;
        }
        EXPECT_EQ(result, c.result) << c.path << " " << c.extension;
        EXPECT_STREQ(~path, c.after) << c.path << " " << c.extension;
    }
}

TEST(PathBuild, FullPathResolvesInText)
{
    const std::string cwd = CurrentFolder();
    const struct
    {
        std::string name;
        std::string full;
    } cases[] = {
        {"x/../y/./z", cwd + "/y/z"},
        {"/a//b/../c/", "/a/c/"},
        {"\\a\\b\\..\\c", "/a/c"},
        {"/../..", "/"},
        {"/a/./b", "/a/b"},
    };
    for (const auto& c : cases)
    {
        PZString full;
        EXPECT_TRUE(PZGetFullPathName(c.name.c_str(), full));
        EXPECT_EQ(~full, c.full) << c.name;
    }
    PZString full("kept");
    EXPECT_FALSE(PZGetFullPathName("", full));
    EXPECT_STREQ(~PZGetFullFolderPath("/a/b/../c/f.txt"), "/a/c");
    EXPECT_EQ(~PZGetFullFolderPath("f.txt"), cwd + "/");
    EXPECT_STREQ(~PZGetFullFolderPath(PZString()), "");
}

TEST(PathBuild, RelativeAndAbsoluteAreInverse)
{
    const struct
    {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/data/x/file.txt", "/data/y/other.txt", "../x/file.txt"},
        {"/data/x/file.txt", "/data/other.txt", "x/file.txt"},
        {"C:\\data\\x\\file.txt", "C:\\data\\y\\other.txt", "../x/file.txt"},
        {"/dat/f.txt", "/data/g.txt", "../dat/f.txt"},          // partial folder name
        {"/data/f.txt", "/dat/g.txt", "../data/f.txt"},
        {"/a/b/../c/f.txt", "/a/c/g.txt", "f.txt"},             // ".." inside the path
        {"/a/c/f.txt", "/a/x/../c/g.txt", "f.txt"},
        {"/a/b", "/a/b/file", "../b"},
        {"/a/b/sub/f.txt", "/a/b/", "sub/f.txt"},               // base given as a folder
        {"/x/f", "/y/g", "../x/f"},
        {"/a/B/f", "/a/b/g", "../B/f"},
    };
    for (const auto& c : cases)
    {
        const PZString relative = PZMakeRelativePath(c.path, c.base);
        EXPECT_STREQ(~relative, c.relative) << c.path << " from " << c.base;
        PZString expected;
        PZGetFullPathName(c.path, expected);
        EXPECT_STREQ(~PZMakeAbsolutePath(relative, c.base), ~expected) << c.path;
    }
    // Left as they are.
    EXPECT_STREQ(~PZMakeRelativePath("rel/f.txt", "/a/g"), "rel/f.txt");
    EXPECT_STREQ(~PZMakeRelativePath("/a/f", "rel/g"), "/a/f");
    EXPECT_STREQ(~PZMakeRelativePath("C:\\a\\f", "D:\\a\\g"), "C:\\a\\f");
    EXPECT_STREQ(~PZMakeRelativePath("/a/b/", "/a/b/c"), "/a/b/");
}

TEST(PathBuild, AbsoluteFromRelative)
{
    const struct
    {
        const char* relative;
        const char* base;
        const char* absolute;
    } cases[] = {
        {"..\\..\\doc\\a.txt", "C:\\p\\q\\r\\base.txt", "C:/p/doc/a.txt"},
        {"../../doc/a.txt", "/p/q/r/base.txt", "/p/doc/a.txt"},
        {"a/../b", "/p/base.txt", "/p/b"},
        {"doc/../../x/./a.txt", "/p/q/base.txt", "/p/x/a.txt"},
        {"./x", "/p/q/", "/p/q/x"},
        {"../../../../x", "/p/b", "/x"},
        {"/abs", "/p/", "/abs"},
        {"x", "rel/base", "x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(~PZMakeAbsolutePath(c.relative, c.base), c.absolute) << c.relative;
}

TEST(PathBuild, AbbreviatedDisplayForms)
{
    const struct
    {
        const char* path;
        const char* current;
        int maxLength;
        const char* shown;
    } cases[] = {
        {"C:\\a\\bbbbbbbbbb\\cccccccccc\\dddddddddd\\file.txt", "C:\\other", 40,
         "C:\\a\\...\\cccccccccc\\dddddddddd\\file.txt"},
        {"/a/bbbbbbbbbb/cccccccccc/dddddddddd/file.txt", "/other", 40,
         "/a/.../cccccccccc/dddddddddd/file.txt"},
        {"/a/bbbbbbbbbb/cccccccccc/dddddddddd/file.txt", "/other", 30,
         "/a/.../dddddddddd/file.txt"},
        {"/home/u/f.txt", "/home/u", 5, "f.txt"},
        {"/home/u/f.txt", "/home/u/", 5, "f.txt"},
        {"/home/u/f.txt", "/other", 40, "/home/u/f.txt"},
        {"/a/b/verylongname.txt", "/x", 10, "verylongname.txt"},
        {"C:\\abcdef", "", 8, "abcdef"},
        {"C:\\a\\b\\longname.txt", "", 15, "C:\\a\\...\\longname.txt"},
        {"\\\\srv\\share\\d1\\d2\\file.txt", "", 20, "\\\\srv\\share\\...\\file.txt"},
        {"", "/x", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(~PZAbbreviatePath(c.path, c.current, c.maxLength), c.shown) << c.path;
}

TEST(PathWildcards, MatchTable)
{
    const struct
    {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "noext", true},      {"a?c", "abc", true},        {"a?c", "ac", false},
        {"*x*", "abxcd", true},      {"*.png", "a.png.bak", false}, {"img*.png", "img.png", true},
        {"[*]", "*", true},          {"[*]", "a", false},         {"[?]x", "?x", true},
        {"[?]x", "ax", false},       {"[[]x]", "[x]", true},      {"a[b", "a[b", true},
        {"?.txt", "\xc3\xbc.txt", true},  // one character of two bytes
        {"", "", true},              {"*", "", true},             {"a*b*c", "aXbYbZc", true},
        {"File", "file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PZMatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    EXPECT_STREQ(~PZEscapeWildcards("a*b?[c]"), "a[*]b[?][[]c]");
}

TEST(PathWildcards, DeleteFilesMatchesOnlyThePatternsOwnWildcards)
{
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    for (const char* name : {"img001.png", "img002.png", "img.txt", "other.png", "a*b1.png",
                             "a*bX.png", "axb1.png", "a*b.png"})
        WriteFileBytes(dir.File(name), "x");
    ASSERT_EQ(mkdir(dir.File("img_dir.png").c_str(), 0755), 0);

    PZDeleteFiles((dir.Path() + "/img*.png").c_str());
    // A user's base name "a*b": its star must not match "axb1.png".
    PZDeleteFiles(PZString(dir.Path().c_str()) + "/" + PZEscapeWildcards("a*b") + "?.png");

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a*b.png", "axb1.png", "img.txt", "img_dir.png",
                                              "other.png"}));

    // A user's folder with wildcard characters is taken literally as well.
    const std::string odd = dir.File("we*rd");
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    WriteFileBytes(odd + "/f1.dat", "x");
    PZDeleteFiles(PZEscapeWildcards(odd.c_str()) + "/*.dat");
    EXPECT_FALSE(std::filesystem::exists(odd + "/f1.dat"));
    PZDeleteFiles((dir.Path() + "/missing-folder/*").c_str());   // nothing to do, no failure
}

TEST(PathAccess, FileAndFolderAccess)
{
    TempFolder dir;
    const std::string existing = dir.File("there.txt");
    const std::string missing = dir.File("missing.txt");
    WriteFileBytes(existing, "x");
    EXPECT_TRUE(PZCheckFileAccess(existing.c_str(), 0));
    EXPECT_TRUE(PZCheckFileAccess(existing.c_str(), 3));
    EXPECT_FALSE(PZCheckFileAccess(existing.c_str(), 4));
    EXPECT_FALSE(PZCheckFileAccess(missing.c_str(), 3));

    EXPECT_TRUE(PZCheckFileOrFolderAccess(existing.c_str(), 3));
    EXPECT_TRUE(PZCheckFileOrFolderAccess(existing.c_str(), 2));
    EXPECT_TRUE(PZCheckFileOrFolderAccess(missing.c_str(), 1)) << "could be created";
    EXPECT_FALSE(PZCheckFileOrFolderAccess(missing.c_str(), 0));
    EXPECT_FALSE(PZCheckFileOrFolderAccess(missing.c_str(), 3));
    EXPECT_FALSE(PZCheckFileOrFolderAccess(dir.File("no/such.txt").c_str(), 1));
}

TEST(PathCurrentFolder, SetAndRestore)
{
    TempFolder dir;
    const std::string before = CurrentFolder();
    char* real = realpath(dir.Path().c_str(), nullptr);
    const std::string target = real;
    free(real);
    ASSERT_EQ(mkdir((target + "/sub").c_str(), 0755), 0);

    PZString current;
    EXPECT_TRUE(PZSetCurrentFolder(target.c_str(), &current));
    EXPECT_EQ(~current, target);
    PZSetCurrentFolderFromPath((target + "/sub/file.txt").c_str());
    EXPECT_EQ(CurrentFolder(), target + "/sub");
    PZSetCurrentFolderFromPath("file-without-folder.txt");
    EXPECT_EQ(CurrentFolder(), target + "/sub");
    EXPECT_FALSE(PZSetCurrentFolder((target + "/none").c_str()));
    EXPECT_TRUE(PZSetCurrentFolder(before.c_str()));
    EXPECT_EQ(CurrentFolder(), before);
}

TEST(RecentFiles, MostRecentFirstWithoutDuplicates)
{
    PZRecentFileList list(4, 20);
    EXPECT_STREQ(~list.GetMostRecent(), "");
    EXPECT_STREQ(~list.GetMostRecentFolder(true), "");
    for (const char* name : {"/d/a.pzf", "/d/b.pzf", "/d/c.pzf", "/d/d.pzf", "/d/e.pzf"})
        list.Add(name);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(~list.GetAt(0), "/d/e.pzf");
    EXPECT_STREQ(~list.GetAt(3), "/d/b.pzf") << "the oldest was dropped";

    list.Add("/d/c.pzf");
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(~list.GetAt(0), "/d/c.pzf");
    EXPECT_STREQ(~list.GetAt(1), "/d/e.pzf");
    list.Add("/d/C.pzf");   // another file on this system
    EXPECT_STREQ(~list.GetAt(0), "/d/C.pzf");
    EXPECT_STREQ(~list.GetAt(1), "/d/c.pzf");

    EXPECT_STREQ(~list.GetMostRecentFolder(true), "/d/");
    EXPECT_STREQ(~list.GetMostRecentFolder(false), "/d");
    list.Remove("/d/c.pzf");
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAt(0);
    EXPECT_STREQ(~list.GetMostRecent(), "/d/e.pzf");
    list.SetMaxEntries(1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(~list.GetAt(5), "");
}

TEST(RecentFiles, CheckEntryAndDisplayNames)
{
    TempFolder dir;
    const std::string there = dir.File("there.pzf");
    WriteFileBytes(there, "x");
    const std::string longName = "/very/long/folder/names/that/go/on/model.pzf";
    PZRecentFileList list(5, 30);
    list.Add(longName.c_str());
    list.Add(dir.File("gone.pzf").c_str());
    list.Add(there.c_str());

    EXPECT_TRUE(list.CheckEntry(0, true));
    EXPECT_FALSE(list.CheckEntry(1, false));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.CheckEntry(1, true));
    EXPECT_EQ(list.GetCount(), 2) << "a missing file is removed when asked";
    EXPECT_FALSE(list.CheckEntry(7, true));

    PZStringArray names;
    names.AddGrow("old");
    ASSERT_EQ(list.GetDisplayNames(names, dir.Path().c_str()), 2);
    EXPECT_STREQ(~names[0], "there.pzf");
    EXPECT_STREQ(~names[1], "/very/.../that/go/on/model.pzf");
    EXPECT_STREQ(~list.GetDisplayName(1, ""), ~names[1]);
}

} // namespace
