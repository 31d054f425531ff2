// The viewpoints panel as a user drives it and the viewpoints file that closing the file leaves
// for the report program: its exact bytes, its snapshots and the ways export can fail.
#include "viewer/panels/LVPerlaViewpointsPanel.h"
#include "viewer/panels/LVTWPerlaViewpointItem.h"

#include "tests/viewer/application_support.h"
#include "tests/viewer/case_fixtures.h"
#include "tests/viewer/panels/one_view_window.h"

#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"

#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameSet.h"

#include "API/view/PZONavigationHandler.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fstream>
#include <sstream>

namespace
{

const char* const kDirVariable = "TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR";
const char* const kSnapshotVariable = "TRVLUMN_PERLA_VIEWPOINTS_EXPORT_SNAPSHOTS";

class PerlaViewpointsPanelTest : public ViewerApplicationTest
{
protected:
    PerlaViewpointsPanelTest()
    {
        qunsetenv(kDirVariable);
        qunsetenv(kSnapshotVariable);
        panel = std::make_unique<LVPerlaViewpointsPanel>(nullptr);
        panel->resize(400, 600);
        panel->show();
    }
    ~PerlaViewpointsPanelTest() override
    {
        panel.reset();
        qunsetenv(kDirVariable);
        qunsetenv(kSnapshotVariable);
    }

    // A viewpoint as New would make it, appended and selected as a user sees it.
    LVTWPerlaViewpointItem* Add(const QString& title, int database, int state, QColor colour = Qt::red)
    {
        auto* item = new LVTWPerlaViewpointItem;
        item->setTitle(title);
        item->setDatabase(database);
        item->setState(state);
        item->setViewpoint(PZViewpoint(PZVector{1.0f, 2.5f, -3.0f}, PZVector{0.0f, 0.0f, 0.0f},
                                       PZVector{0.0f, 1.0f, 0.0f}));
        item->setZoom(1.5f);
        QImage picture(1024, 768, QImage::Format_RGB32);
        picture.fill(colour);
        item->setSnapshot(picture);
        panel->m_pTWViewpoints->clearSelection();
        panel->m_pTWViewpoints->addTopLevelItem(item);
        item->setSelected(true);
        return item;
    }
    void SelectRow(int row)
    {
        QTreeWidget* tree = panel->m_pTWViewpoints;
        tree->scrollToItem(tree->topLevelItem(row));
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void UseExportFolder() { qputenv(kDirVariable, QByteArray::fromStdString(folder)); }
    std::string Read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> Lines(const std::string& bytes) const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

    std::unique_ptr<LVPerlaViewpointsPanel> panel;
};

TEST_F(PerlaViewpointsPanelTest, TwoViewpointsAreWrittenByteForByte)
{
    Add(QStringLiteral("Front \u00e9\u03b1\U0001F600"), 7, 42);
    Add(QStringLiteral("Back"), 8, 3);
    UseExportFolder();
    // Anything but exactly "on" keeps the pictures back.
    qputenv(kSnapshotVariable, "On");

    panel->exportViewpoints();

    // A description never typed in is what the cleaning leaves of the empty editor's export.
    const std::string expected = "viewpoint*\r\ndatabase 7\r\nstate 42\r\nep 1 2.5 -3\r\nrp 0 0 0\r\nup 0 1 0\r\n"
                                 "zoom 1.5\r\ndesc <p><br /></p>\r\ntitle Front \xe9??\r\nsnapshot \r\n"
                                 "viewpoint*\r\ndatabase 8\r\nstate 3\r\nep 1 2.5 -3\r\nrp 0 0 0\r\nup 0 1 0\r\n"
                                 "zoom 1.5\r\ndesc <p><br /></p>\r\ntitle Back\r\nsnapshot \r\n";
    EXPECT_EQ(Read(File("perla_report.viewpoints")), expected);
    EXPECT_FALSE(std::filesystem::exists(File("perla_report_img0000.jpg")));
    EXPECT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 0);
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(PerlaViewpointsPanelTest, NumbersTakeTheShortestOfSixDigits)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{1e-05f, "1e-05"}, {0.0001f, "0.0001"}, {123456.0f, "123456"}, {1234567.0f, "1.23457e+06"},
                 {-0.5f, "-0.5"},   {0.0f, "0"},         {100.0f, "100"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(LVTWPerlaViewpointItem::numberText(c.value).toStdString(), c.text) << c.value;
    }
}

TEST_F(PerlaViewpointsPanelTest, SnapshotsFollowListPositionsOnlyWhenSwitchIsOn)
{
    for (const char* value : {"on", "ON", "1", ""})
    {
        SCOPED_TRACE(value);
        std::filesystem::remove(File("perla_report_img0000.jpg"));
        std::filesystem::remove(File("perla_report_img0001.jpg"));
        Add(QStringLiteral("red"), 1, 1, Qt::red);
        Add(QStringLiteral("blue"), 2, 1, Qt::blue);
        // The blue row, taken second, goes to the top.
        QTest::mouseClick(panel->m_pTBUp, Qt::LeftButton);
        UseExportFolder();
        qputenv(kSnapshotVariable, value);

        panel->exportViewpoints();

        const std::vector<std::string> lines = Lines(Read(File("perla_report.viewpoints")));
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[1], "database 2");
        const bool on = std::string(value) == "on";
        EXPECT_EQ(lines[9], on ? "snapshot perla_report_img0000.jpg" : "snapshot ");
        EXPECT_EQ(lines[19], on ? "snapshot perla_report_img0001.jpg" : "snapshot ");
        const QImage top(QString::fromStdString(File("perla_report_img0000.jpg")));
        EXPECT_EQ(!top.isNull(), on);
        if (on)
        {
            EXPECT_EQ(top.size(), QSize(1024, 768));
            EXPECT_GT(qBlue(top.pixel(500, 400)), 200);
            EXPECT_LT(qRed(top.pixel(500, 400)), 60);
        }
    }
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(PerlaViewpointsPanelTest, UnwritableSnapshotIsReportedAndNotNamed)
{
    Add(QStringLiteral("one"), 1, 1);
    std::filesystem::create_directory(File("perla_report_img0000.jpg"));
    UseExportFolder();
    qputenv(kSnapshotVariable, "on");

    panel->exportViewpoints();

    const std::vector<std::string> lines = Lines(Read(File("perla_report.viewpoints")));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], "snapshot ");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    EXPECT_EQ(script.boxes[0].text,
              "Unable to write the snapshot of a Perla viewpoint to\n'" + File("perla_report_img0000.jpg") +
                  "': is a folder");
}

TEST_F(PerlaViewpointsPanelTest, TypedParagraphsAreOneLineOfBareParagraphs)
{
    Add(QStringLiteral("one"), 1, 1);
    QTest::keyClicks(panel->m_pTEDescription, QStringLiteral("first"));
    QTest::keyClick(panel->m_pTEDescription, Qt::Key_Return);
    QTest::keyClicks(panel->m_pTEDescription, QStringLiteral("second"));
    UseExportFolder();

    panel->exportViewpoints();

    const std::vector<std::string> lines = Lines(Read(File("perla_report.viewpoints")));
    ASSERT_EQ(lines.size(), 10u);
    const std::string& desc = lines[7];
    EXPECT_EQ(desc.rfind("desc ", 0), 0u);
    EXPECT_NE(desc.find("<p>first</p>"), std::string::npos) << desc;
    EXPECT_NE(desc.find("<p>second</p>"), std::string::npos) << desc;
    EXPECT_EQ(desc.find("<head>"), std::string::npos) << desc;
    EXPECT_EQ(desc.find("</body>"), std::string::npos) << desc;
    EXPECT_EQ(desc.find("margin"), std::string::npos) << desc;
}

// Each failure is shown once. Where the user can put it right (a folder to make, a file in the
// way) the user is asked before the viewpoints go; No (the default) empties the list.
TEST_F(PerlaViewpointsPanelTest, ExportFailuresAreShownOnceAndEmptyTheList)
{
    const std::string old = "the report's earlier viewpoints\r\n";
    Write("kept/perla_report.viewpoints", "");
    const struct
    {
        const char* name;
        std::function<void()> arrange;
        std::string message;
        bool asked;
    } cases[] = {
        {"unset", [] { qunsetenv(kDirVariable); },
         "Directory TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR\nfor Perla viewpoints not defined.", false},
        {"empty", [] { qputenv(kDirVariable, ""); },
         "Directory TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR\nfor Perla viewpoints not defined.", false},
        {"missing", [this] { qputenv(kDirVariable, QByteArray::fromStdString(File("missing"))); },
         "Directory TRVLUMN_PERLA_VIEWPOINTS_EXPORT_DIR\n'" + File("missing") + "'\nfor Perla viewpoints does not exist.",
         true},
        {"unwritable",
         [this] {
             std::filesystem::create_directories(File("blocked/perla_report.viewpoints"));
             qputenv(kDirVariable, QByteArray::fromStdString(File("blocked")));
         },
         "Unable to open Perla viewpoints file\n'" + File("blocked/perla_report.viewpoints") + "'\nfor writing: is a folder",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        script.boxes.clear();
        Add(QStringLiteral("one"), 1, 1);
        Add(QStringLiteral("two"), 2, 1);
        c.arrange();

        panel->exportViewpoints();

        ASSERT_EQ(script.boxes.size(), c.asked ? 2u : 1u);
        EXPECT_EQ(script.boxes[0].kind, "critical");
        EXPECT_EQ(script.boxes[0].text, c.message);
        if (c.asked)
        {
            EXPECT_EQ(script.boxes[1].kind, "question");
        }
        EXPECT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 0);
        EXPECT_FALSE(panel->m_pGBDescription->isEnabled());
        EXPECT_FALSE(panel->m_pTBUpdate->isEnabled());
    }
}

// A user who makes the missing folder and tries again keeps every viewpoint: they are written.
TEST_F(PerlaViewpointsPanelTest, FailedExportCanBeTriedAgainBeforeTheViewpointsGo)
{
    struct MakesTheFolder : ScriptedInteraction
    {
        std::string folder;
        bool askYesNo(const QString& title, const QString& text) override
        {
            ScriptedInteraction::askYesNo(title, text);
            std::filesystem::create_directory(folder);
            return true;
        }
    } user;
    user.folder = File("later");
    LVInteraction::install(&user);
    Add(QStringLiteral("one"), 1, 1);
    Add(QStringLiteral("two"), 2, 1);
    qputenv(kDirVariable, QByteArray::fromStdString(File("later")));

    panel->exportViewpoints();

    LVInteraction::install(&script);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].kind, "critical");
    EXPECT_EQ(user.boxes[1].kind, "question");
    EXPECT_EQ(Lines(Read(File("later/perla_report.viewpoints"))).size(), 20u);
    EXPECT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 0);
}

// A snapshot whose write fails (here the file-size limit) leaves the picture of the last export
// whole, and is reported.
TEST_F(PerlaViewpointsPanelTest, FailedSnapshotWriteKeepsTheOldPicture)
{
    const std::string old(4096, 'o');
    Write("perla_report_img0000.jpg", old);
    Add(QStringLiteral("one"), 1, 1);
    UseExportFolder();
    qputenv(kSnapshotVariable, "on");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    panel->exportViewpoints();

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(Read(File("perla_report_img0000.jpg")), old);
    ASSERT_FALSE(script.boxes.empty());
    EXPECT_EQ(script.boxes[0].text,
              "Unable to write the snapshot of a Perla viewpoint to\n'" + File("perla_report_img0000.jpg") +
                  "': File too large");
}

// The viewpoints file and its snapshots keep what their names stand for: a link is followed and
// stays, a private file stays private, and a device keeps its node while its failure is shown.
TEST_F(PerlaViewpointsPanelTest, WrittenFilesKeepLinksPermissionsAndDevices)
{
    namespace fs = std::filesystem;
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    fs::create_directory(File("real"));
    Write("real/list.viewpoints", "old");
    Write("real/picture.jpg", "old");
    fs::permissions(File("real/list.viewpoints"), privateFile);
    fs::permissions(File("real/picture.jpg"), privateFile);
    fs::create_symlink("real/list.viewpoints", File("perla_report.viewpoints"));
    fs::create_symlink(File("real/picture.jpg"), File("perla_report_img0000.jpg"));
    Add(QStringLiteral("one"), 1, 1);
    UseExportFolder();
    qputenv(kSnapshotVariable, "on");

    panel->exportViewpoints();

    EXPECT_TRUE(script.boxes.empty());
    for (const char* name : {"perla_report.viewpoints", "perla_report_img0000.jpg"})
        EXPECT_TRUE(fs::is_symlink(File(name))) << name;
    EXPECT_EQ(Lines(Read(File("real/list.viewpoints"))).size(), 10u);
    EXPECT_EQ(Read(File("real/picture.jpg")).substr(0, 2), "\xff\xd8");
    for (const char* name : {"real/list.viewpoints", "real/picture.jpg"})
        EXPECT_EQ(fs::status(File(name)).permissions() & fs::perms::all, privateFile) << name;

    // A private node of the full device (only root may make one): the bytes are refused.
    fs::remove(File("perla_report.viewpoints"));
    if (::mknod(File("perla_report.viewpoints").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
    {
        qunsetenv(kSnapshotVariable);
        Add(QStringLiteral("two"), 1, 1);
        panel->exportViewpoints();
        EXPECT_TRUE(fs::is_character_file(File("perla_report.viewpoints")));
        ASSERT_FALSE(script.boxes.empty());
        EXPECT_EQ(script.boxes[0].text, "Unable to write Perla viewpoints file\n'" + File("perla_report.viewpoints") +
                                            "': No space left on device");
    }
}

TEST_F(PerlaViewpointsPanelTest, ExistingFileIsReplacedAndNoRowsWriteNothing)
{
    // No rows: nothing written and nothing shown, even without a directory.
    panel->exportViewpoints();
    EXPECT_TRUE(script.boxes.empty());

    UseExportFolder();
    Write("perla_report.viewpoints", "an older and much longer list of viewpoints than the new one\r\n");
    panel->exportViewpoints();
    EXPECT_EQ(Read(File("perla_report.viewpoints")).rfind("an older", 0), 0u);

    Add(QStringLiteral("one"), 1, 1);
    panel->exportViewpoints();
    const std::vector<std::string> lines = Lines(Read(File("perla_report.viewpoints")));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "viewpoint*");
    EXPECT_EQ(lines[8], "title one");
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(PerlaViewpointsPanelTest, ThumbnailFitsOnWhite)
{
    const struct
    {
        QSize picture;
        int firstRedRow;   // -1: all white
        int lastRedRow;
    } cases[] = {{{1024, 768}, 0, 71}, {{0, 0}, -1, -1}, {{400, 100}, 24, 47}, {{960, 710}, 0, 70}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        LVTWPerlaViewpointItem item;
        QImage picture;
        if (!c.picture.isEmpty())
        {
            picture = QImage(c.picture, QImage::Format_RGB32);
            picture.fill(Qt::red);
        }
        item.setSnapshot(picture);
        const QImage thumbnail = item.data(0, Qt::DecorationRole).value<QPixmap>().toImage();
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_EQ(thumbnail.width(), 96);
        for (int row = 0; row < thumbnail.height(); ++row)
        {
            const bool red = row >= c.firstRedRow && row <= c.lastRedRow && c.firstRedRow >= 0;
            EXPECT_EQ(thumbnail.pixel(48, row), red ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << row;
        }
    }
}

TEST_F(PerlaViewpointsPanelTest, UpAndDownFollowTheSelectedRow)
{
    Add(QStringLiteral("a"), 1, 1);
    EXPECT_FALSE(panel->m_pTBUp->isEnabled());
    EXPECT_FALSE(panel->m_pTBDown->isEnabled());
    Add(QStringLiteral("b"), 2, 1);
    Add(QStringLiteral("c"), 3, 1);
    const struct
    {
        int row;
        bool up;
        bool down;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& c : cases)
    {
        SelectRow(c.row);
        EXPECT_EQ(panel->m_pTBUp->isEnabled(), c.up) << c.row;
        EXPECT_EQ(panel->m_pTBDown->isEnabled(), c.down) << c.row;
    }
    // Down twice takes the first row to the bottom, where Down goes off.
    SelectRow(0);
    QTest::mouseClick(panel->m_pTBDown, Qt::LeftButton);
    QTest::mouseClick(panel->m_pTBDown, Qt::LeftButton);
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << panel->m_pTWViewpoints->topLevelItem(i)->text(0);
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("b,c,a"));
    EXPECT_TRUE(panel->m_pTWViewpoints->topLevelItem(2)->isSelected());
    EXPECT_FALSE(panel->m_pTBDown->isEnabled());
    EXPECT_TRUE(panel->m_pTBUp->isEnabled());
}

TEST_F(PerlaViewpointsPanelTest, TitleFieldTurnsPinkOnlyWhenTheUserEmptiesIt)
{
    Add(QStringLiteral("ab"), 1, 1);
    Add(QStringLiteral("other"), 2, 1);
    const auto base = [this] { return panel->m_pLETitle->palette().color(QPalette::Active, QPalette::Base); };
    const QColor untouched = base();

    SelectRow(0);
    EXPECT_EQ(panel->m_pLETitle->text(), QStringLiteral("ab"));
    EXPECT_EQ(base(), untouched);
    panel->m_pLETitle->setFocus();
    panel->m_pLETitle->end(false);
    QTest::keyClick(panel->m_pLETitle, Qt::Key_Backspace);
    EXPECT_EQ(panel->m_pTWViewpoints->topLevelItem(0)->text(0), QStringLiteral("a"));
    EXPECT_EQ(base(), QColor(255, 255, 255));
    QTest::keyClick(panel->m_pLETitle, Qt::Key_Backspace);
    EXPECT_EQ(base(), QColor(255, 235, 235));
    EXPECT_EQ(static_cast<LVTWPerlaViewpointItem*>(panel->m_pTWViewpoints->topLevelItem(0))->title(), QString());

    // Another row's title fills the field without changing its colour.
    SelectRow(1);
    EXPECT_EQ(panel->m_pLETitle->text(), QStringLiteral("other"));
    EXPECT_EQ(base(), QColor(255, 235, 235));

    UseExportFolder();
    panel->exportViewpoints();
    const std::vector<std::string> lines = Lines(Read(File("perla_report.viewpoints")));
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[8], "title ");
}

TEST_F(PerlaViewpointsPanelTest, BoldButtonAndFormatFollowEachOther)
{
    Add(QStringLiteral("a"), 1, 1);
    panel->m_pTEDescription->setFocus();
    QTest::mouseClick(panel->m_pTBBold, Qt::LeftButton);
    QTest::keyClicks(panel->m_pTEDescription, QStringLiteral("loud"));
    EXPECT_EQ(panel->m_pTEDescription->fontWeight(), QFont::Bold);
    QTest::mouseClick(panel->m_pTBBold, Qt::LeftButton);
    QTest::keyClicks(panel->m_pTEDescription, QStringLiteral("quiet"));
    EXPECT_EQ(panel->m_pTEDescription->fontWeight(), QFont::Normal);

    // Moving the cursor back into the bold word checks Bold again, without changing the text.
    const QString before = panel->m_pTEDescription->toHtml();
    QTextCursor cursor = panel->m_pTEDescription->textCursor();
    cursor.setPosition(2);
    panel->m_pTEDescription->setTextCursor(cursor);
    EXPECT_TRUE(panel->m_pTBBold->isChecked());
    EXPECT_FALSE(panel->m_pTBItalic->isChecked());
    EXPECT_EQ(panel->m_pTEDescription->toHtml(), before);
    EXPECT_NE(static_cast<LVTWPerlaViewpointItem*>(panel->m_pTWViewpoints->topLevelItem(0))->description().indexOf(
                  QStringLiteral("loud")),
              -1);
}

TEST(PerlaViewpointsSwitches, OnlyExactlyOnCounts)
{
    const struct
    {
        const char* value;   // null: unset
        bool on;
    } cases[] = {{"on", true}, {"ON", false}, {"1", false}, {"", false}, {" on", false}, {nullptr, false}};
    for (const char* name : {"TRVLUMN_PERLA_VIEWPOINTS_PANEL_AUTOSHOW", kSnapshotVariable})
    {
        for (const auto& c : cases)
        {
            if (c.value)
                qputenv(name, c.value);
            else
                qunsetenv(name);
            const bool on = std::string(name) == kSnapshotVariable
                                ? LVPerlaViewpointsPanel::isPerlaViewpointsSnapshotExportOn()
                                : LVPerlaViewpointsPanel::isPerlaViewpointsAutoShowOn();
            EXPECT_EQ(on, c.on) << name << "=" << (c.value ? c.value : "(unset)");
        }
        qunsetenv(name);
    }
}

TEST_F(PerlaViewpointsPanelTest, ButtonsShowTheirOwnDrawings)
{
    std::vector<QImage> pictures;
    for (QToolButton* button : {panel->m_pTBNew, panel->m_pTBUpdate, panel->m_pTBUp, panel->m_pTBDown,
                                panel->m_pTBBold, panel->m_pTBItalic, panel->m_pTBUnderlined})
    {
        const QImage picture = button->icon().pixmap(16).toImage();
        ASSERT_FALSE(picture.isNull()) << button->text().toStdString();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << button->text().toStdString();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << button->text().toStdString();
        pictures.push_back(picture);
    }
}

// New and Update on a real view of a case in a view widget: the row takes what the active view
// shows, as the report program will read it back from the file.
class PerlaViewpointsCapture : public PerlaViewpointsPanelTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        widget = std::make_unique<LVAPIViewWidget>(true);
        widget->resize(160, 120);
        widget->show();
    }
    void TearDown() override
    {
        app->setMainWindow(nullptr);
        widget.reset();
    }
    void Open(const std::string& path)
    {
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    }
    // The case becomes the one the widget shows, and the widget's view the active one.
    void Show(int caseID)
    {
        bool found = false;
        const LVCaseInfo& info = app->caseInfo(caseID, found);
        ASSERT_TRUE(found);
        widget->assignCase(info.caseID, info.databaseID, false);
        ASSERT_NE(widget->view(), nullptr);
        window.active = widget->view();
        app->setMainWindow(&window);
    }
    // The camera of the active view, looking at the unit cube from the point given.
    void LookFrom(const PZVector& eye)
    {
        widget->view()->GetNavigationHandler()->LookAt(eye, PZVector(0.5f, 0.5f, 0.5f), PZVector(0.0f, 0.0f, 1.0f));
    }
    std::string VectorText(const PZVector& v) const
    {
        return (LVTWPerlaViewpointItem::numberText(v.x) + " " + LVTWPerlaViewpointItem::numberText(v.y) + " " +
                LVTWPerlaViewpointItem::numberText(v.z))
            .toStdString();
    }
    // The records as the file holds them, one line each; the list is emptied by the export.
    std::vector<std::string> Exported()
    {
        UseExportFolder();
        panel->exportViewpoints();
        return Lines(Read(File("perla_report.viewpoints")));
    }
    LVTWPerlaViewpointItem* Row(int row) const
    {
        return static_cast<LVTWPerlaViewpointItem*>(panel->m_pTWViewpoints->topLevelItem(row));
    }
    static QImage Thumbnail(const QTreeWidgetItem* item)
    {
        return item->data(0, Qt::DecorationRole).value<QPixmap>().toImage();
    }

    OneViewWindow window;
    std::unique_ptr<LVAPIViewWidget> widget;
};

TEST_F(PerlaViewpointsCapture, NewAndUpdateTakeTheActiveViewsCaseCameraAndPicture)
{
    const std::string path = File("cubes.pzfx");
    ASSERT_TRUE(WriteTwoCubes(path));
    Open(path);
    // No main window, then a view without a case: nothing to take.
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    window.active = widget->view();
    app->setMainWindow(&window);
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    EXPECT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 0);

    Show(1);
    LookFrom(PZVector(3.0f, -2.0f, 1.5f));
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    ASSERT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 1);
    LVTWPerlaViewpointItem* row = Row(0);
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(row->text(0), QStringLiteral("New viewpoint"));
    EXPECT_EQ(panel->m_pLETitle->text(), QStringLiteral("New viewpoint"));
    EXPECT_TRUE(panel->m_pTBUpdate->isEnabled());
    // The snapshot is the view's picture at the report's size: the cube on the background.
    ASSERT_EQ(row->snapshot().size(), QSize(1024, 768));
    EXPECT_NE(row->snapshot().pixelColor(512, 384), row->snapshot().pixelColor(2, 2));
    const QImage thumbnail = Thumbnail(row);
    ASSERT_EQ(thumbnail.size(), QSize(96, 72));
    EXPECT_NE(thumbnail.pixelColor(48, 36), QColor(Qt::white));

    // Another case and another camera in the view; Update keeps the row's title.
    Show(2);
    LookFrom(PZVector(-1.0f, 4.0f, 2.5f));
    const PZViewpoint camera = widget->view()->GetNavigationHandler()->GetViewpoint();
    const float zoom = widget->view()->GetNavigationHandler()->GetZoomFactor();
    QTest::mouseClick(panel->m_pTBUpdate, Qt::LeftButton);
    ASSERT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 1);
    EXPECT_TRUE(Row(0)->isSelected());
    const std::vector<std::string> lines = Exported();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "database 2");
    EXPECT_EQ(lines[2], "state 1");
    EXPECT_EQ(lines[3], "ep " + VectorText(camera.eye));
    EXPECT_EQ(lines[4], "rp " + VectorText(camera.vrp));
    EXPECT_EQ(lines[5], "up " + VectorText(camera.vup));
    EXPECT_EQ(lines[6], "zoom " + LVTWPerlaViewpointItem::numberText(zoom).toStdString());
    EXPECT_EQ(lines[8], "title New viewpoint");
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(PerlaViewpointsCapture, UpdateTakesTheStateOfTheShownAnimationFrame)
{
    const std::string path = File("grid.pzf");
    ASSERT_TRUE(WriteGrid(path, true));
    Open(path);
    Show(app->caseInfos().begin()->first);
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    ASSERT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 1);
    PZAnimationControl* animation = widget->view()->GetAnimationControl();
    ASSERT_EQ(animation->GetNumAnimationFrames(), 2);
    ASSERT_TRUE(animation->SetCurrentAnimationFrame(1));
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    ASSERT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 2);
    // The first row taken again on the second frame.
    SelectRow(0);
    QTest::mouseClick(panel->m_pTBUpdate, Qt::LeftButton);
    const std::vector<std::string> lines = Exported();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[2], "state 2");
    EXPECT_EQ(lines[12], "state 2");
}

// A case still being generated cannot be drawn: the message names the renderer's reason and the
// row is made all the same, on a white thumbnail.
TEST_F(PerlaViewpointsCapture, AFailedSnapshotStillAddsTheRowOnWhite)
{
    const std::string path = File("cubes.pzfx");
    ASSERT_TRUE(WriteTwoCubes(path));
    Open(path);
    Show(1);
    PZFrameSet* frameSet = widget->view()->GetCurrentFrameSet();
    frameSet->SetGeneratingDisplayModel(true);
    QTest::mouseClick(panel->m_pTBNew, Qt::LeftButton);
    frameSet->SetGeneratingDisplayModel(false);

    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    EXPECT_EQ(script.boxes[0].text.rfind("Error while creating snapshot for viewpoint.\n", 0), 0u) << script.boxes[0].text;
    EXPECT_NE(script.boxes[0].text.find("being generated"), std::string::npos) << script.boxes[0].text;
    ASSERT_EQ(panel->m_pTWViewpoints->topLevelItemCount(), 1);
    const QImage thumbnail = Thumbnail(Row(0));
    ASSERT_EQ(thumbnail.size(), QSize(96, 72));
    for (const QPoint& at : {QPoint(0, 0), QPoint(48, 36), QPoint(95, 71)})
        EXPECT_EQ(thumbnail.pixelColor(at), QColor(Qt::white));
    const std::vector<std::string> lines = Exported();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "database 1");
}

}
