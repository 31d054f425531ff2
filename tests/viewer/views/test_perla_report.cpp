// Unpacking a file's Perla report: which names are written, which make the unpack fail, where
// the list of further files ends, and that a failed write leaves no partial file.
#include "viewer/views/LVPerlaReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace
{
class FakeSource : public LVPerlaReportSource
{
public:
    QString item(const QString& name) override { return items.count(name) ? items[name] : QString(); }
    bool readEntry(const QString& name, QByteArray& bytes) override
    {
        if (unreadable.count(name) || !entries.count(name))
            return false;
        bytes = entries[name];
        return true;
    }
    std::map<QString, QString> items;
    std::map<QString, QByteArray> entries;
    std::set<QString> unreadable;
};

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(PerlaReport, AuxiliaryListEndsAtTheFirstGap)
{
    FakeSource source;
    EXPECT_TRUE(perlaReportNames(source).empty());
    source.items = {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", "a.png"}, {"Perla_AuxFile001", "b.css"},
                    {"Perla_AuxFile003", "late.js"}};
    EXPECT_EQ(perlaReportNames(source), (std::vector<QString>{"index.html", "a.png", "b.css"}));
    source.items.erase("Perla_AuxFile001");
    source.items["Perla_AuxFile002"] = "c.png";
    EXPECT_EQ(perlaReportNames(source), (std::vector<QString>{"index.html", "a.png"}));
    source.items["Perla_AuxFile000"] = "";
    EXPECT_EQ(perlaReportNames(source), (std::vector<QString>{"index.html"}));
}

// Names from the file: a name that is not plain makes the unpack fail, nothing is written
// outside the folder, and the other files are still written.
TEST(PerlaReport, OnlyPlainNamesAreWritten)
{
    struct Case
    {
        QString name;
        bool plain;
    };
    const Case cases[] = {
        {"../x", false}, {"/tmp/abs.html", false}, {"a/b", false}, {"a\\b", false}, {"", false},
        {"..", false}, {".", false}, {QString(300, 'n'), true}, {"page.HTM", true}, {"noextension", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name.left(40).toStdString());
        EXPECT_EQ(isPlainReportName(c.name), c.plain);
        QTemporaryDir parent;
        const QString folder = parent.path() + "/report";
        ASSERT_TRUE(QDir().mkdir(folder));
        FakeSource source;
        source.items = {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", c.name}};
        source.entries = {{"index.html", "<html/>"}, {c.name, "aux"}};
        QString main;
        const LVPerlaUnpack result = unpackPerlaReport(source, folder, &main);
        EXPECT_EQ(main, "index.html");
        if (c.name.isEmpty())
        {
            // An empty item ends the list: only the main file is named.
            EXPECT_EQ(result, LVPerlaUnpack::Written);
        }
        else
        {
            // A 300-character name is longer than the file system takes.
            const bool writable = c.plain && c.name.size() <= 255;
            EXPECT_EQ(result, writable ? LVPerlaUnpack::Written : LVPerlaUnpack::Failed);
        }
        QStringList expected{"index.html"};
        if (c.plain && !c.name.isEmpty())
            expected << c.name;
        expected.sort();
        // A 300-character name is longer than the file system allows: it fails and leaves nothing.
        QStringList written = Listing(folder);
        written.sort();
        if (c.name.size() > 255)
        {
            EXPECT_EQ(result, LVPerlaUnpack::Failed);
            EXPECT_EQ(written, QStringList{"index.html"});
        }
        else
        {
            EXPECT_EQ(written, expected);
        }
        EXPECT_EQ(Listing(parent.path()), QStringList{"report"});
    }
}

TEST(PerlaReport, QueryUnreadableEntriesAndPages)
{
    FakeSource source;
    EXPECT_EQ(unpackPerlaReport(source, QString(), nullptr), LVPerlaUnpack::Missing);
    source.items = {{"Perla_ReportFile", "index.html"}, {"Perla_AuxFile000", "a.png"}, {"Perla_AuxFile001", "b.png"}};
    source.entries = {{"index.html", "<html/>"}, {"a.png", "A"}, {"b.png", "B"}};
    // The query form writes nothing.
    EXPECT_EQ(unpackPerlaReport(source, QString(), nullptr), LVPerlaUnpack::Written);

    QTemporaryDir folder;
    EXPECT_EQ(unpackPerlaReport(source, folder.path(), nullptr), LVPerlaUnpack::Written);
    EXPECT_EQ(Listing(folder.path()).size(), 3);

    QTemporaryDir second;
    source.unreadable = {"a.png"};
    EXPECT_EQ(unpackPerlaReport(source, second.path(), nullptr), LVPerlaUnpack::Failed);
    EXPECT_EQ(Listing(second.path()), (QStringList{"b.png", "index.html"}));

    // A folder that cannot be written fails.
    EXPECT_EQ(unpackPerlaReport(source, second.path() + "/missing", nullptr), LVPerlaUnpack::Failed);

    for (const char* page : {"index.html", "INDEX.HTM", "r.Html"})
    {
        EXPECT_TRUE(isReportPage(page)) << page;
    }
    for (const char* other : {"run.sh", "index.html.exe", "html", ""})
    {
        EXPECT_FALSE(isReportPage(other)) << other;
    }
}

TEST(PerlaReport, TemporaryFoldersArePrivateAndUnique)
{
    QTemporaryDir base;
    qputenv("TEMP", base.path().toUtf8());
    const QString first = makePerlaReportFolder();
    const QString second = makePerlaReportFolder();
    qunsetenv("TEMP");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(base.path() + "/TR"));
    EXPECT_EQ(QFile::permissions(first) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
}
