// The information browser: its context menu, the HTML file it writes, and "Show in Web Browser"
// with its private temporary file that goes when the program ends.
#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQTextBrowser.h"

#include "tests/viewer/viewer_support.h"

#include "tests/files/temp_folder.h"

#include <QMenu>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

const char* const kDocument = "<h1>Case 1</h1><p>Gr\xc3\xbc\xc3\x9f"
                              "e, \xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb5\xd0\xbb\xd1\x8c</p>";

// The temporary folder of the test, and the files in it.
class TempDirectory
{
public:
    TempDirectory()
    {
        const char* old = std::getenv("TMPDIR");
        m_old = old ? old : "";
        m_hadOld = old != nullptr;
        setenv("TMPDIR", folder.Path().c_str(), 1);
    }
    ~TempDirectory()
    {
        if (m_hadOld)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Without Qt's runtime folder, which it makes here when XDG_RUNTIME_DIR is not set.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("runtime-", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder folder;

private:
    std::string m_old;
    bool m_hadOld = false;
};

class TextBrowser : public ::testing::Test
{
protected:
    TextBrowser()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    }
    ~TextBrowser() override { PZQTextBrowser::SetOpener(nullptr); }

    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
    TempDirectory temp;
};

} // namespace

TEST_F(TextBrowser, ContextMenuAndHTMLFile)
{
    PZQTextBrowser browser;
    QStringList entries;
    for (QAction* action : browser.GetContextMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"Copy", "Select All", "", "Save as HTML...", "Show in Web Browser"}));

    browser.setHtml(QString::fromUtf8(kDocument));
    EXPECT_TRUE(browser.WriteHTMLFile(PZString("")));
    const std::string file = temp.folder.File("info.html");
    ASSERT_TRUE(browser.WriteHTMLFile(PZString(file.c_str())));
    const std::string html = ReadFileBytes(file);
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos) << html;
    EXPECT_NE(html.find("Gr\xc3\xbc\xc3\x9f" "e, \xd0\xbc\xd0\xbe\xd0\xb4\xd0\xb5\xd0\xbb\xd1\x8c"), std::string::npos);
    EXPECT_NE(html.find("Case 1"), std::string::npos);
    // A failed write keeps nothing.
    EXPECT_FALSE(browser.WriteHTMLFile(PZString(temp.folder.File("missing/info.html").c_str())));
}

TEST_F(TextBrowser, ShowInWebBrowserMakesOnePrivateFile)
{
    // Names an older way of doing this used, planted as links to a file that must stay whole.
    const std::string victim = temp.folder.File("victim.txt");
    WriteFileBytes(victim, "keep");
    for (const char* planted : {"trv.html", "trvXXXXXX.html", "trv0.html"})
        fs::create_symlink(victim, temp.folder.File(planted));

    std::vector<QUrl> opened;
    PZQTextBrowser::SetOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    PZQTextBrowser browser;
    browser.setHtml(QString::fromUtf8(kDocument));
    browser.GetContextMenu()->actions().at(4)->trigger();
    ASSERT_EQ(opened.size(), 1u);
    const std::string shown = opened[0].toLocalFile().toStdString();
    EXPECT_EQ(fs::path(shown).parent_path(), fs::path(temp.folder.Path()));
    const std::string name = fs::path(shown).filename().string();
    EXPECT_EQ(name.rfind("trv", 0), 0u);
    EXPECT_EQ(fs::path(name).extension(), ".html");
    struct stat info{};
    ASSERT_EQ(lstat(shown.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(ReadFileBytes(shown).find("Case 1"), std::string::npos);
    // One new file and nothing else; the planted links are as they were.
    EXPECT_EQ(temp.Names().size(), 5u) << ::testing::PrintToString(temp.Names());
    EXPECT_EQ(ReadFileBytes(victim), "keep");
    for (const char* planted : {"trv.html", "trvXXXXXX.html", "trv0.html"})
        EXPECT_TRUE(fs::is_symlink(temp.folder.File(planted)));
}

// The file is removed when the program ends.
TEST(TextBrowserExit, TemporaryFileGoesWithTheProgram)
{
    // Forked, so the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDirectory temp;
    const std::string record = temp.folder.File("opened.txt");
    EXPECT_EXIT(
        {
            {
                UseOffscreenPlatform();
                TestArguments arguments;
                PZQApplication app(arguments.argc, arguments.argv);
                PZQTextBrowser::SetOpener([&](const QUrl& url) {
                    WriteFileBytes(record, url.toLocalFile().toStdString());
                    return true;
                });
                PZQTextBrowser browser;
                browser.setHtml("<p>bye</p>");
                browser.slotShowInBrowser();
                PZQTextBrowser::SetOpener(nullptr);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string shown = ReadFileBytes(record);
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"opened.txt"});
}
