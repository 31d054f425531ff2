#include "platform/settings/SettingsStore.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using namespace hesko::settings;
namespace fs = std::filesystem;

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// --- the document ---

TEST(SettingsDocument, WritesTheDocumentedFormat)
{
    Document d;
    ASSERT_TRUE(d.SetValue("", "Top", Value::String("at the root")));
    ASSERT_TRUE(d.SetValue("Software\\Hesko\\Yarro\\Layout", "", Value::String("default")));
    ASSERT_TRUE(d.SetValue("Software\\Hesko\\Yarro\\Layout", "Width", Value::String(" 800 ")));
    ASSERT_TRUE(d.SetValue("Software\\Hesko\\Yarro\\Layout", "Flags", Value::Dword(42)));
    ASSERT_TRUE(d.CreateKey("Software\\Classes\\.pzf"));
    EXPECT_EQ(d.Format(),
              "\"Top\"=\"at the root\"\n"
              "\n[Software\\Hesko\\Yarro\\Layout]\n"
              "@=\"default\"\n"
              "\"Width\"=\" 800 \"\n"
              "\"Flags\"=dword:0000002a\n"
              "\n[Software\\Classes\\.pzf]\n");
}

TEST(SettingsDocument, AwkwardTextsSurviveARoundTrip)
{
    const std::string texts[] = {
        "",         "a \"quoted\" word", "back\\slash\\", "two\nlines\r\n", "tab\there",
        "\x01\x1f\x7f", "name=value; [not a key]", "@", "  blanks  ", "UTF-8 \xc3\xa4\xc3\xb6",
    };
    Document d;
    for (size_t i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(d.SetValue("Key", texts[i].empty() ? std::string("named") : texts[i], Value::String(texts[i])));
    d.SetValue("Key", "", Value::String("unnamed"));
    Document back;
    std::vector<Problem> problems;
    back.Parse(d.Format(), "f.ini", &problems);
    EXPECT_TRUE(problems.empty());
    for (size_t i = 0; i < std::size(texts); ++i)
    {
        const Value* v = back.FindValue("Key", texts[i].empty() ? std::string("named") : texts[i]);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->text, texts[i]) << i;
    }
    ASSERT_NE(back.FindValue("Key", ""), nullptr);
    EXPECT_EQ(back.FindValue("Key", "")->text, "unnamed");
    EXPECT_EQ(back.FindValue("Key", "@")->text, "@");  // a value named "@" is not the unnamed one
}

TEST(SettingsDocument, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    Document d;
    d.SetValue("Software\\Hesko", "Width", Value::String("1"));
    d.SetValue("SOFTWARE\\hesko", "WIDTH", Value::String("2"));
    ASSERT_NE(d.FindValue("software\\HESKO", "width"), nullptr);
    EXPECT_EQ(d.FindValue("software\\HESKO", "width")->text, "2");
    EXPECT_EQ(d.Format(), "[Software\\Hesko]\n\"Width\"=\"2\"\n");
}

// Keys with few values are scanned, larger ones indexed: lookups, repeats and additions must
// behave the same on both sides of the change, with kept lines between the values.
TEST(SettingsDocument, KeysOfAnySizeFindTheirValuesWithoutCase)
{
    for (int count : {1, 7, 8, 9, 10, 40})
    {
        std::string text = "[Few\\Many]\n; a kept comment\n";
        for (int v = 0; v < count; ++v)
            text += "\"Value" + std::to_string(v) + "\"=\"" + std::to_string(v) + "\"\n" + (v % 3 ? "" : "# note\n");
        text += "\"VALUE0\"=\"again\"\n";
        Document d;
        std::vector<Problem> problems;
        d.Parse(text, "f.ini", &problems);
        ASSERT_EQ(problems.size(), 1u) << count;
        EXPECT_EQ(problems[0].line, 3 + count + (count + 2) / 3) << count;
        for (int v = 0; v < count; ++v)
        {
            const Value* value = d.FindValue("few\\MANY", "vAlUe" + std::to_string(v));
            ASSERT_NE(value, nullptr) << count << " " << v;
            EXPECT_EQ(value->text, v == 0 ? "again" : std::to_string(v)) << count << " " << v;
        }
        EXPECT_EQ(d.FindValue("Few\\Many", "Value" + std::to_string(count)), nullptr) << count;
        ASSERT_TRUE(d.SetValue("FEW\\many", "value1", Value::Dword(7)));
        ASSERT_TRUE(d.SetValue("FEW\\many", "Extra", Value::Dword(8)));
        ASSERT_NE(d.FindValue("Few\\Many", "EXTRA"), nullptr) << count;
        EXPECT_EQ(d.FindValue("Few\\Many", "EXTRA")->number, 8u) << count;
        if (count > 1)
        {
            EXPECT_EQ(d.FindValue("Few\\Many", "VALUE1")->number, 7u) << count;
        }
        Document back;
        back.Parse(d.Format(), "g.ini", &problems);
        EXPECT_EQ(back.Format(), d.Format()) << count;
        EXPECT_EQ(d.Format().rfind("[Few\\Many]\n; a kept comment\n\"Value0\"=\"again\"\n# note\n", 0), 0u) << count;
    }
}

TEST(SettingsDocument, KeysExistWithTheirChildrenAndInvalidPathsAreRefused)
{
    Document d;
    bool existed = true;
    ASSERT_TRUE(d.CreateKey("A\\B\\C", &existed));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(d.KeyExists("a"));
    EXPECT_TRUE(d.KeyExists("A\\b"));
    EXPECT_FALSE(d.KeyExists("A\\B\\C\\D"));
    EXPECT_FALSE(d.KeyExists("A\\BC"));
    ASSERT_TRUE(d.CreateKey("a\\b", &existed));
    EXPECT_TRUE(existed);
    EXPECT_TRUE(d.KeyExists(""));

    for (const char* bad : {"\\A", "A\\", "A\\\\B", " A", "A\\B ", "A\nB"})
    {
        EXPECT_FALSE(d.CreateKey(bad)) << bad;
        EXPECT_FALSE(d.SetValue(bad, "x", Value::String("y"))) << bad;
    }
}

TEST(SettingsDocument, DamagedLinesAreReportedWithTheirLineAndSkipped)
{
    static const char kText[] =
        "\xEF\xBB\xBF; settings\r\n"          // 1 byte-order mark and CR LF are accepted
        "\"Good\"=\"1\"\r\n"                  // 2
        "Bare=2\n"                            // 3 unquoted name
        "\"NoValue\"\n"                       // 4 no '='
        "\"Open\"=\"unterminated\n"           // 5
        "\"Esc\"=\"bad \\q escape\"\n"        // 6
        "\"Hex\"=\"\\x4\"\n"                  // 7
        "\"Num\"=dword:xyz\n"                 // 8
        "\"Big\"=dword:123456789\n"           // 9 more than 8 digits
        "\"Kind\"=hex:01,02\n"                // 10 unknown kind
        "\"Tail\"=\"x\" y\n"                  // 11
        "[Key\n"                              // 12 header without ']'
        "\"Hidden\"=\"under the damaged header\"\n"  // 13 skipped with it
        "[A\\\\B]\n"                          // 14 empty key name
        "[Key]\n"                             // 15
        "\"Good\"=\"2\"\n"                    // 16
        "\"good\"=\"3\"\n"                    // 17 the same value again: the later one wins
        "\"Nul\"=\"a\0b\"\n";                 // 18
    const std::string text(kText, sizeof kText - 1);
    struct Expected
    {
        int line;
        const char* words;
    };
    const Expected expected[] = {
        {3, "expected a quoted value name"}, {4, "expected '='"},
        {5, "missing closing quote"},        {6, "unknown escape \\q"},
        {7, "two hexadecimal digits"},       {8, "1 to 8 hexadecimal digits"},
        {9, "1 to 8 hexadecimal digits"},    {10, "expected a quoted text or dword"},
        {11, "unexpected text after the closing quote"}, {12, "without closing ']'"},
        {14, "empty key name"},              {17, "given again"},
        {18, "NUL byte"},
    };
    Document d;
    std::vector<Problem> problems;
    d.Parse(std::string_view(text.data(), text.size()), "/cfg/registry.ini", &problems);
    ASSERT_EQ(problems.size(), std::size(expected));
    for (size_t i = 0; i < problems.size(); ++i)
    {
        EXPECT_EQ(problems[i].file, "/cfg/registry.ini");
        EXPECT_EQ(problems[i].line, expected[i].line);
        EXPECT_NE(problems[i].message.find(expected[i].words), std::string::npos) << problems[i].Text();
    }
    EXPECT_EQ(problems[0].Text().rfind("/cfg/registry.ini:3: ", 0), 0u);
    EXPECT_EQ(d.FindValue("", "Good")->text, "1");
    EXPECT_EQ(d.FindValue("Key", "Good")->text, "3");
    EXPECT_EQ(d.FindValue("", "Hidden"), nullptr);
    EXPECT_EQ(d.FindValue("Key", "Hidden"), nullptr);
}

TEST(SettingsDocument, RewriteKeepsSkippedLinesAndNewValuesStayReadable)
{
    const std::string text = "; hand-written note\n"
                             "[Layout]\n"
                             "\"Width\"=\"800\"\n"
                             "Garbage line\n"
                             "[Broken\n"
                             "\"Lost\"=\"1\"\n"
                             "[Other]\n"
                             "\"X\"=\"1\"\n";
    Document d;
    d.Parse(text, "f", nullptr);
    ASSERT_TRUE(d.SetValue("Layout", "Height", Value::String("600")));
    ASSERT_TRUE(d.SetValue("", "Top", Value::String("t")));
    const std::string written = d.Format();
    for (const char* kept : {"; hand-written note\n", "Garbage line\n", "[Broken\n\"Lost\"=\"1\"\n"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept;

    Document back;
    back.Parse(written, "f", nullptr);
    ASSERT_NE(back.FindValue("Layout", "Height"), nullptr);  // not swallowed by "[Broken"
    EXPECT_EQ(back.FindValue("Layout", "Height")->text, "600");
    EXPECT_EQ(back.FindValue("Layout", "Width")->text, "800");
    EXPECT_EQ(back.FindValue("", "Top")->text, "t");
    EXPECT_EQ(back.FindValue("Other", "X")->text, "1");
    EXPECT_EQ(back.Format(), written);  // stable from here on
}

TEST(SettingsDocument, RewriteKeepsRefusedLinesRefused)
{
    const struct
    {
        const char* text;
        const char* why;
    } cases[] = {
        {"[A]\r\r\n\"Hidden\"=\"1\"\n", "a header with a CR before its CR LF"},
        {"\n\xEF\xBB\xBF\"Hidden\"=\"1\"\n", "a byte-order mark on line 2"},
        {"\"Hidden\"=\"1\"\r\r\n", "a value with a CR before its CR LF"},
    };
    for (const auto& c : cases)
    {
        Document d;
        d.Parse(c.text, "f", nullptr);
        ASSERT_TRUE(d.SetValue("Other", "X", Value::String("1"))) << c.why;  // an unrelated update
        std::string written = d.Format();
        for (int round = 0; round < 2; ++round)
        {
            Document back;
            back.Parse(written, "f", nullptr);
            EXPECT_EQ(back.FindValue("", "Hidden"), nullptr) << c.why;
            EXPECT_EQ(back.FindValue("A", "Hidden"), nullptr) << c.why;
            EXPECT_EQ(back.Format(), written) << c.why;
            written = back.Format();
        }
    }
}

// --- the file on disk ---

class SettingsStoreTest : public ::testing::Test
{
protected:
    TempEnvironment env;
    std::string path = env.ConfigFolder() + "/registry.ini";
    Store store{path};

    bool Set(const std::string& name, const std::string& text)
    {
        return store.Update([&](Document& d) { return d.SetValue("Key", name, Value::String(text)); });
    }
};

TEST_F(SettingsStoreTest, FilesLiveUnderTheConfigFolderOfTheEnvironment)
{
    EXPECT_EQ(RootFilePath(Root::CurrentUser), path);
    EXPECT_EQ(RootFilePath(Root::ClassesRoot), env.ConfigFolder() + "/classes.ini");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(ConfigDirectory(), env.Root() + "/.config/Hesko");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(ConfigDirectory(), env.Root() + "/.config/Hesko");
}

TEST_F(SettingsStoreTest, UpdateCreatesTheFolderAndWritesOnlyWhenChanged)
{
    Document d;
    ASSERT_TRUE(store.Load(d));  // no file yet: an empty store
    EXPECT_FALSE(d.KeyExists("Key"));

    ASSERT_TRUE(Set("Width", "800"));
    EXPECT_EQ(ReadWholeFile(path), "[Key]\n\"Width\"=\"800\"\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const auto before = fs::last_write_time(path);
    ASSERT_TRUE(store.Update([](Document& doc) { return doc.FindValue("Key", "Width") != nullptr; }));
    EXPECT_EQ(fs::last_write_time(path), before);
    EXPECT_FALSE(store.Update([](Document& doc) {
        doc.SetValue("Key", "Refused", Value::String("x"));
        return false;
    }));
    ASSERT_TRUE(store.Load(d));
    EXPECT_EQ(d.FindValue("Key", "Refused"), nullptr);
    EXPECT_EQ(FolderEntries(env.ConfigFolder()), std::vector<std::string>{"registry.ini"});
}

TEST_F(SettingsStoreTest, UnreadableFilesAreReportedAndNeverReplaced)
{
    ASSERT_TRUE(MakeDirectories(env.ConfigFolder(), nullptr));
    std::string error;
    Document d;

    fs::create_directory(path);  // not a regular file
    EXPECT_FALSE(store.Load(d, nullptr, &error));
    EXPECT_EQ(error, path + ": not a regular file");
    EXPECT_FALSE(Set("A", "1"));
    fs::remove(path);

    const std::string big(kMaxFileSize + 1, ';');
    ASSERT_TRUE(WriteWholeFile(path, big));
    EXPECT_FALSE(store.Load(d, nullptr, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(Set("A", "1"));
    EXPECT_EQ(fs::file_size(path), big.size());
}

// Runs one write of a large value in a child process whose files may not grow beyond 64 bytes:
// the write to the temporary file fails midway, as on a full disk, or kills the writer when
// SIGXFSZ keeps its default action, as a crash would.
int WriteInLimitedChild(const Store& store, bool crash)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGXFSZ, crash ? SIG_DFL : SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok =
            store.Update([](Document& d) { return d.SetValue("Key", "Big", Value::String(std::string(1000, 'x'))); });
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(SettingsStoreTest, AWriteThatFailsMidwayLeavesTheFileIntact)
{
    ASSERT_TRUE(Set("Width", "800"));
    const std::string original = ReadWholeFile(path);

    const int status = WriteInLimitedChild(store, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // reported as a failure
    EXPECT_EQ(ReadWholeFile(path), original);
    EXPECT_EQ(FolderEntries(env.ConfigFolder()), std::vector<std::string>{"registry.ini"});  // no temporary left
}

TEST_F(SettingsStoreTest, ACrashDuringWriteLeavesTheOriginalAndTheNextWriteCleansUp)
{
    ASSERT_TRUE(Set("Width", "800"));
    const std::string original = ReadWholeFile(path);

    const int status = WriteInLimitedChild(store, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadWholeFile(path), original);
    const auto left = FolderEntries(env.ConfigFolder());
    ASSERT_EQ(left.size(), 2u);  // the temporary file of the dead writer is still there
    EXPECT_EQ(left[0], "registry.ini");
    EXPECT_EQ(left[1].rfind("registry.ini.tmp-", 0), 0u);

    Document d;
    ASSERT_TRUE(store.Load(d));  // readers ignore it
    EXPECT_EQ(d.FindValue("Key", "Width")->text, "800");
    ASSERT_TRUE(Set("Height", "600"));
    EXPECT_EQ(FolderEntries(env.ConfigFolder()), std::vector<std::string>{"registry.ini"});
    ASSERT_TRUE(store.Load(d));
    EXPECT_EQ(d.FindValue("Key", "Width")->text, "800");
    EXPECT_EQ(d.FindValue("Key", "Height")->text, "600");
}

TEST_F(SettingsStoreTest, WritersInTwoProcessesLoseNothing)
{
    constexpr int kWrites = 40;
    pid_t children[2];
    for (int c = 0; c < 2; ++c)
    {
        children[c] = fork();
        if (children[c] == 0)
        {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = Set("P" + std::to_string(c) + "_" + std::to_string(i), std::to_string(i)) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children)
    {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Document d;
    ASSERT_TRUE(store.Load(d));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_NE(d.FindValue("Key", "P" + std::to_string(c) + "_" + std::to_string(i)), nullptr) << c << ' ' << i;
}

}  // namespace
