// The recent files list: labels, limits, order in the menu, and its keys in the settings store.
#include "tests/viewer/viewer_support.h"

#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVRecentFilesList.h"

#include "tests/support/TempEnvironment.h"

#include <QMenu>
#include <QSettings>

#include <memory>

namespace
{
const PZString kPrefix("9.0/RecentFiles/");

class RecentFiles : public ::testing::Test
{
protected:
    RecentFiles()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home.Root() + "/config"));
        QCoreApplication::setOrganizationName("Hesko");
        QCoreApplication::setApplicationName("YarroViewer");
    }
    static QStringList MenuTexts(const QMenu& menu)
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << action->text();
        return texts;
    }
    static PZString Name(const QString& text) { return PZQStringConvert::toPZString(text); }

    TempEnvironment home;
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};
} // namespace

TEST_F(RecentFiles, LabelsShortenLongNamesInTheMiddle)
{
    struct Case
    {
        int length;
        int maxLabelLength;
        int labelLength;
    };
    // 26 + "..." + 25 for 50: the head takes one character more than the tail.
    const Case cases[] = {{52, 50, 52}, {53, 50, 54}, {200, 50, 54}, {12, 10, 12}, {13, 10, 14}};
    for (const Case& c : cases)
    {
        QString name;
        for (int i = 0; i < c.length; ++i)
            name += QChar('a' + i % 26);
        const QString label = LVRecentFilesList::label(name, c.maxLabelLength);
        EXPECT_EQ(label.size(), c.labelLength) << c.length;
        if (label.size() != name.size())
        {
            EXPECT_EQ(label.mid(c.maxLabelLength / 2 + 1, 3), "...");
            EXPECT_TRUE(name.startsWith(label.left(c.maxLabelLength / 2 + 1)));
            EXPECT_TRUE(name.endsWith(label.right(c.maxLabelLength / 2)));
        }
    }
    // A label length below 10 counts as 10.
    LVRecentFilesList list(nullptr, 8, 5);
    list.addFile(Name("abcdefghijklm"));
    EXPECT_EQ(list.actions().front()->text(), "abcdef...ijklm");
}

TEST_F(RecentFiles, NewestOnTopAndTheOldestGoes)
{
    QMenu menu;
    LVRecentFilesList list(nullptr, 8, 50);
    list.setMenu(&menu);
    for (int i = 1; i <= 9; ++i)
        list.addFile(Name(QString("/data/f%1.pzfx").arg(i)));
    ASSERT_EQ(list.files().size(), 8u);
    EXPECT_EQ(list.actions().size(), 8);
    EXPECT_EQ(MenuTexts(menu).front(), "/data/f9.pzfx");
    EXPECT_EQ(MenuTexts(menu).back(), "/data/f2.pzfx");
    EXPECT_EQ(list.actions().front()->data().toString(), "/data/f2.pzfx");

    // A listed name stays where it is; another letter case is another file; blanks are ignored.
    list.addFile(Name("/data/f5.pzfx"));
    list.addFile(Name(" \t\r\n"));
    EXPECT_EQ(MenuTexts(menu).front(), "/data/f9.pzfx");
    EXPECT_EQ(list.files().size(), 8u);
    list.addFile(Name("/data/F5.pzfx"));
    EXPECT_EQ(MenuTexts(menu).front(), "/data/F5.pzfx");
    EXPECT_FALSE(MenuTexts(menu).contains("/data/f2.pzfx"));

    list.removeFile(Name("/data/unlisted.pzf"));
    EXPECT_EQ(list.files().size(), 8u);
    list.removeFile(Name("/data/f5.pzfx"));
    EXPECT_EQ(list.files().size(), 7u);
    EXPECT_FALSE(MenuTexts(menu).contains("/data/f5.pzfx"));

    // At least one file always fits.
    LVRecentFilesList single(nullptr, 0, 50);
    single.addFile(Name("/a.pzf"));
    single.addFile(Name("/b.pzf"));
    ASSERT_EQ(single.files().size(), 1u);
    EXPECT_EQ(PZQStringConvert::toQString(single.files()[0]), "/b.pzf");
}

TEST_F(RecentFiles, SettingsKeys)
{
    {
        QSettings settings;
        settings.setValue("9.0/RecentFiles/0", "/k0.pzf");
        settings.setValue("9.0/RecentFiles/1", "/k1.pzf");
        settings.setValue("9.0/RecentFiles/3", "/k3.pzf");
    }
    LVRecentFilesList list(nullptr, 8, 50);
    list.readSettings(kPrefix);
    ASSERT_EQ(list.files().size(), 3u);
    EXPECT_EQ(PZQStringConvert::toQString(list.files()[2]), "/k3.pzf");

    // A file removed since (a failed open) must not come back from a key of the longer list.
    list.removeFile(Name("/k3.pzf"));
    list.writeSettings(kPrefix);
    LVRecentFilesList next(nullptr, 8, 50);
    next.readSettings(kPrefix);
    ASSERT_EQ(next.files().size(), 2u);
    EXPECT_EQ(PZQStringConvert::toQString(next.files()[1]), "/k1.pzf");
    EXPECT_FALSE(QSettings().contains("9.0/RecentFiles/2"));
    EXPECT_FALSE(QSettings().contains("9.0/RecentFiles/3"));
}
