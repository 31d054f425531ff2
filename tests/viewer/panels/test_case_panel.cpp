// The case panel as a person uses it in the main window: the case tree with its labels, the
// overview page, the context menu, activation, the drag data, the marks of the active view's
// cases and the snapshot a case without one takes from its first picture.
#include "tests/viewer/application_support.h"

#include "tests/viewer/case_fixtures.h"

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVCaseOverview.h"
#include "viewer/panels/LVCasePanel.h"
#include "viewer/panels/LVTWCases.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVCaseDragPayload.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/display/PZOFrameSet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <map>

namespace
{

const char* const kPzfTitle = "<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td "
                              "valign=center nowrap><font color=#314dad size=5><b>PZF Case</b></font></td></tr></table>";
const char* const kTableStart = "<br><table border=0 cellpadding=2 cellspacing=0 width=100%>";
const char* const kSectionHeader =
    "<tr bgcolor=#e7e7e7><td colspan=2><font color=#314dad size=4><b>General Information</b></font></td></tr>";

// The locale's short formats for the dates the tests write; fixed so the pages can be compared.
class PinnedLocale
{
public:
    PinnedLocale() : previous(QLocale()) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~PinnedLocale() { QLocale::setDefault(previous); }

private:
    QLocale previous;
};

LVCaseOverview PlainOverview()
{
    LVCaseOverview overview;
    overview.interfaceType = 1;
    overview.caseId = 1;
    overview.caseName = QStringLiteral("grid");
    overview.exportDateTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    return overview;
}

QString Row(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td><font color=#555555>%1</font></td><td>%2</td></tr>").arg(label, value);
}

TEST(CaseOverview, PzfPageIsTheGoldenOne)
{
    PinnedLocale locale;
    LVCaseOverview overview = PlainOverview();
    overview.applicationName = QStringLiteral("Yarro");
    overview.hasFrameSet = true;
    overview.fringeResult = QStringLiteral("Stress");
    overview.contourResult = QStringLiteral("Strain");
    overview.numStates = 2;
    const QString expected = QString::fromLatin1(kPzfTitle) + QLatin1String(kTableStart) +
                             QLatin1String(kSectionHeader) + Row("Application", "Yarro") +
                             Row("Export Date", "04/03/2026<br>05:06") + Row("Fringes", "Stress") +
                             Row("Iso Contour", "Strain") + Row("Num States", "2") + QStringLiteral("</table>");
    EXPECT_EQ(caseOverviewHtml(overview), expected);
}

TEST(CaseOverview, TitleByTheReaderOfTheDatabase)
{
    struct Case
    {
        int type;
        const char* name;
        int caseId;
        const char* title;   // null: no title at all
    };
    const Case cases[] = {
        {2, "", 3,
         "<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td valign=center nowrap><font "
         "color=#314dad size=5><b>PZFx Case 3</b></td></tr></table>"},
        {2, "Cut", 3,
         "<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td valign=center nowrap><font "
         "color=#314dad size=5><b>Cut</b></td></tr></table>"},
        {2, "a<b & c", 3,
         "<table border=0 cellpadding=2 cellspacing=0 width=100%><tr bgcolor=#dee3e7><td valign=center nowrap><font "
         "color=#314dad size=5><b>a&lt;b &amp; c</b></td></tr></table>"},
        {1, "Cut", 3, kPzfTitle},
        {7, "Cut", 3, nullptr},
    };
    for (const Case& c : cases)
    {
        LVCaseOverview overview = PlainOverview();
        overview.interfaceType = c.type;
        overview.caseName = QString::fromUtf8(c.name);
        overview.caseId = c.caseId;
        const QString page = caseOverviewHtml(overview);
        const QString title = c.title ? QString::fromLatin1(c.title) : QString();
        EXPECT_TRUE(page.startsWith(title + QLatin1String(kTableStart))) << c.type << " " << c.name;
    }
}

TEST(CaseOverview, ApplicationRowHoldsWhatTheFileNames)
{
    struct Case
    {
        const char* application;
        const char* vendor;
        const char* cell;   // null: no row
    };
    const Case cases[] = {
        {"Yarro", "", "Yarro"},
        {"", "Hesk", "Hesk"},
        {"Yarro", "Hesk", "Yarro<br>Hesk"},
        {"", "", nullptr},
        {"R&D <tool>", "", "R&amp;D &lt;tool&gt;"},
    };
    for (const Case& c : cases)
    {
        LVCaseOverview overview = PlainOverview();
        overview.applicationName = QString::fromUtf8(c.application);
        overview.vendorName = QString::fromUtf8(c.vendor);
        const QString page = caseOverviewHtml(overview);
        if (c.cell)
        {
            EXPECT_TRUE(page.contains(Row("Application", QString::fromUtf8(c.cell)))) << page.toStdString();
        }
        else
        {
            EXPECT_FALSE(page.contains(QStringLiteral("Application"))) << page.toStdString();
        }
    }
}

TEST(CaseOverview, FrameSetRowsAndDescription)
{
    LVCaseOverview overview = PlainOverview();
    overview.description = QStringLiteral("<i>cut</i> & more");
    overview.databaseName = QStringLiteral("Model <1>");
    // Without the frame set none of its rows.
    QString page = caseOverviewHtml(overview);
    EXPECT_TRUE(page.contains(QStringLiteral(
        "<br><table border=0 cellpadding=2 cellspacing=0 width=100%><tr><td><font size=4><i>cut</i> & more"
        "</font></td></tr></table>")));
    EXPECT_TRUE(page.contains(Row("Database", "Model &lt;1&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("Num States")));

    // Undefined vector entries leave a bare line break each; all undefined gives no row.
    overview.hasFrameSet = true;
    overview.vectorResults = {std::nullopt, QStringLiteral("Velocity"), std::nullopt};
    page = caseOverviewHtml(overview);
    EXPECT_TRUE(page.contains(Row("Vectors", "<br>Velocity<br>")));
    EXPECT_TRUE(page.contains(Row("Num States", "0")));
    EXPECT_FALSE(page.contains(QStringLiteral("Fringes")));
    overview.vectorResults = {std::nullopt, std::nullopt};
    EXPECT_FALSE(caseOverviewHtml(overview).contains(QStringLiteral("Vectors")));
}

TEST(CaseDragText, ThreeLinesWhateverTheName)
{
    struct Case
    {
        QString name;
        int caseId;
        int databaseId;
        QByteArray text;
    };
    const Case cases[] = {
        {QStringLiteral("Cut"), 3, 1, "Cut\n3\n1"},
        {QStringLiteral("two\nlines\r"), 12, 7, "two lines \n12\n7"},
        {QString::fromUtf8("M\xC3\xBCller \xE2\x82\xAC"), 2, 1, "M\xFCller ?\n2\n1"},
        {QString(), 5, 2, "\n5\n2"},
    };
    for (const Case& c : cases)
    {
        const QByteArray text = caseDragText(c.name, c.caseId, c.databaseId);
        EXPECT_EQ(text, c.text);
        LVCaseDragPayload payload;
        ASSERT_TRUE(parseCaseDragPayload(text, payload));
        EXPECT_EQ(payload.caseId, c.caseId);
        EXPECT_EQ(payload.databaseId, c.databaseId);
    }
}

TEST(CaseSnapshot, LowPicturesAreLetterboxedOnWhite)
{
    UseOffscreenPlatform();
    struct Case
    {
        QSize picture;
        QSize snapshot;
        int top;   // first row of the picture in the snapshot
    };
    const Case cases[] = {
        {{400, 100}, {128, 96}, 32},   // scaled to 128 x 32
        {{128, 95}, {128, 95}, 0},     // one pixel short: kept as scaled
        {{256, 192}, {128, 96}, 0},
        {{256, 189}, {128, 96}, 1},    // 128 x 94
    };
    for (const Case& c : cases)
    {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(QColor(200, 0, 0));
        const QImage snapshot = LVCasePanel::fitSnapshot(picture);
        ASSERT_EQ(snapshot.size(), c.snapshot) << c.picture.width() << "x" << c.picture.height();
        if (c.top > 0)
        {
            EXPECT_EQ(snapshot.pixelColor(64, c.top - 1), QColor(Qt::white));
            EXPECT_EQ(snapshot.pixelColor(0, 0), QColor(Qt::white));
            EXPECT_EQ(snapshot.pixelColor(127, 95), QColor(Qt::white));
        }
        EXPECT_EQ(snapshot.pixelColor(64, c.top + 2).red(), 200);
        EXPECT_EQ(snapshot.pixelColor(64, snapshot.height() / 2).red(), 200);
    }
}

class CasePanelWindow : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        installViewerPanels();
        LVMainWindow::setScreenLookup([] { return QRect(0, 0, 1920, 1080); });
        LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> {
            const int id = LVUIHintRegistry::kDefaultHintID;
            return QByteArray(reinterpret_cast<const char*>(&id), 4);
        });
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->show();
        panel = dynamic_cast<LVCasePanel*>(window->panel(LVPanelKind::Cases));
        ASSERT_NE(panel, nullptr);
        tree = panel->m_pTWCases;
    }
    void TearDown() override
    {
        app->setMainWindow(nullptr);
        window.reset();
        LVMainWindow::setScreenLookup(nullptr);
        LVMainWindow::setDefaultHintLookup(nullptr);
        LVMainWindow::setHooks({});
    }
    // Case 1 "Model 1" (named as its database), 2 "second" and 3 without a name, all of database
    // 1, and case 4 "fourth" of database 2.
    void OpenCases()
    {
        PzfxFixture fixture;
        fixture.databaseIDs = {1, 2};
        fixture.cases = {{1, 1, "Model 1"}, {2, 1, "second"}, {3, 1, ""}, {4, 2, "fourth"}};
        for (PzfxCase& c : fixture.cases)
            c.properties = true;
        Open(fixture, "cases.pzfx");
    }
    void Open(const PzfxFixture& fixture, const std::string& name)
    {
        const std::string path = File(name);
        ASSERT_TRUE(WritePzfx(path, fixture));
        OpenPath(path);
    }
    void OpenPath(const std::string& path)
    {
        window->openFileLater(PZString(path.c_str()));
        WaitForTheDelayedOpen();
        ASSERT_NE(window->activeView(), nullptr);
    }
    LVTWCaseItem* Item(int caseId) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (auto* item = dynamic_cast<LVTWCaseItem*>(tree->topLevelItem(i)); item && item->caseId == caseId)
                return item;
        return nullptr;
    }
    QPoint RowCentre(int caseId) const { return tree->visualItemRect(Item(caseId)).center(); }
    // A right click on the row, as the window system hands it to the tree.
    void RightClick(int caseId)
    {
        const QPoint at = RowCentre(caseId);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
    }
    int CurrentCase(int widget) const
    {
        LVView* view = window->viewports()->view(widget);
        const PZFrameSet* shown = view ? view->GetCurrentFrameSet() : nullptr;
        return shown ? shown->GetID() : -1;
    }
    QStyleOptionViewItem Option(int caseId) const
    {
        QStyleOptionViewItem option;
        option.font = tree->font();
        option.palette = tree->palette();
        return tree->rowOption(option, caseId);
    }

    std::unique_ptr<LVMainWindow> window;
    LVCasePanel* panel = nullptr;
    LVTWCases* tree = nullptr;
};

// The font each case's cell is painted with.
class FontRecorder : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        fonts[index.data(Qt::UserRole).toInt()] = option.font;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::map<int, QFont> fonts;
};

// The menu's entries by submenu ("" for the top level) with their enabled and checked states.
struct MenuEntry
{
    QString text;
    bool enabled;
    bool checked;
};
using MenuEntries = std::map<QString, std::vector<MenuEntry>>;

// Reads the menu that opens next, then chooses the entry of the path by keys as a person would
// (a submenu opened with the Right key, the entry taken with Return); an empty entry closes the
// menu unchosen.
void ReadAndChooseInNextMenu(MenuEntries& entries, QString submenu, QString entry)
{
    QTimer::singleShot(50, [&entries, submenu, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* first = nullptr;
        QAction* second = nullptr;
        for (QAction* action : menu->actions())
        {
            if (action->isSeparator())
                continue;
            entries[""].push_back({action->text(), action->isEnabled(), action->isChecked()});
            if (action->text() == (submenu.isEmpty() ? entry : submenu))
                first = action;
            if (QMenu* sub = action->menu())
                for (QAction* inner : sub->actions())
                {
                    entries[action->text()].push_back({inner->text(), inner->isEnabled(), inner->isChecked()});
                    if (action->text() == submenu && inner->text() == entry)
                        second = inner;
                }
        }
        if (!first || entry.isEmpty() || (!submenu.isEmpty() && !second))
        {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        menu->setActiveAction(first);
        if (!second)
        {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QTest::keyClick(menu, Qt::Key_Right);
        QTimer::singleShot(50, [second] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!open)
                return;
            open->setActiveAction(second);
            QTest::keyClick(open, Qt::Key_Return);
        });
    });
}

TEST_F(CasePanelWindow, TreeListsTheCasesWithShortAndDetailedLabels)
{
    PinnedLocale locale;
    OpenCases();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const QString date = QStringLiteral("04/03/2026");
    struct Row
    {
        int caseId;
        int databaseId;
        QString detailed;
        QString shortText;
    };
    const Row rows[] = {
        {1, 1, QStringLiteral("Model 1\n") + date, QStringLiteral("Model 1")},   // database named as the case: once
        {2, 1, QStringLiteral("second\nModel 1\n") + date, QStringLiteral("second")},
        {3, 1, QStringLiteral("\nModel 1\n") + date, QString()},
        {4, 2, QStringLiteral("fourth\nModel 2\n") + date, QStringLiteral("fourth")},
    };
    for (int i = 0; i < 4; ++i)
    {
        auto* item = dynamic_cast<LVTWCaseItem*>(tree->topLevelItem(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type(), 13900);
        EXPECT_EQ(item->caseId, rows[i].caseId);
        EXPECT_EQ(item->databaseId, rows[i].databaseId);
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), rows[i].caseId);
        EXPECT_EQ(item->text(0), rows[i].detailed);
        EXPECT_TRUE(item->icon(0).isNull());
    }
    EXPECT_EQ(tree->iconSize(), QSize(128, 128));

    // Unchecked by a click: small icons and the short labels. The same state again changes
    // nothing (the icon size set in between is not remembered), and checking restores both.
    QTest::mouseClick(panel->m_pChbShowLargeIcons, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel->m_pChbShowLargeIcons->isChecked());
    EXPECT_EQ(tree->iconSize(), QSize(16, 16));
    EXPECT_EQ(Item(2)->text(0), QStringLiteral("second"));
    tree->setIconSize(QSize(20, 20));
    panel->slotChbShowLargeIconsChanged(Qt::Unchecked);
    EXPECT_EQ(tree->iconSize(), QSize(20, 20));
    QTest::mouseClick(panel->m_pChbShowLargeIcons, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tree->iconSize(), QSize(128, 128));
    EXPECT_EQ(Item(2)->text(0), rows[1].detailed);

    // A new file while the short labels show fills the tree with short labels.
    QTest::mouseClick(panel->m_pChbShowLargeIcons, Qt::LeftButton, {}, QPoint(5, 5));
    panel->populate();
    EXPECT_EQ(Item(4)->text(0), QStringLiteral("fourth"));
    panel->clear();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(CasePanelWindow, OverviewOfTheSelectedCase)
{
    OpenCases();
    // Clicking a row shows its page.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(3));
    QString text = panel->m_pTBCaseInfo->toPlainText().trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("PZFx Case 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Application\nYarro\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Database\nModel 1")));
    // Only a case put into a view has its frame set, and with it the number of states.
    EXPECT_FALSE(text.contains(QStringLiteral("Num States")));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, RowCentre(4));
    text = panel->m_pTBCaseInfo->toPlainText().trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("fourth"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Model 2")));

    // A PZF file: the PZF title.
    const std::string path = File("grid.pzf");
    ASSERT_TRUE(WriteGrid(path, true));
    OpenPath(path);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    text = panel->m_pTBCaseInfo->toPlainText().trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("PZF Case"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Application")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Num States\n2"))) << text.toStdString();
}

TEST_F(CasePanelWindow, DragDataOfOneRow)
{
    OpenCases();
    const QModelIndex second = tree->model()->index(1, 0);
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({second}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/LVTWCaseItem")), QByteArray("second\n2\n1"));
    // Two rows: only the tree's own data.
    std::unique_ptr<QMimeData> both(tree->model()->mimeData({second, tree->model()->index(3, 0)}));
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->hasFormat(QStringLiteral("text/LVTWCaseItem")));
}

TEST_F(CasePanelWindow, ActivatingARowAssignsItToTheActiveView)
{
    OpenCases();
    const int shown = CurrentCase(0);
    const int other = shown == 2 ? 1 : 2;
    tree->setCurrentItem(Item(other));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(CurrentCase(0), other);
}

TEST_F(CasePanelWindow, ContextMenuWithOneViewport)
{
    OpenCases();
    const int shown = CurrentCase(0);
    ASSERT_GT(shown, 0);
    MenuEntries entries;
    ReadAndChooseInNextMenu(entries, QString(), QString());
    RightClick(shown);
    ASSERT_EQ(entries[""].size(), 4u);
    EXPECT_EQ(entries[""][0].text, QStringLiteral("Assign Case to Active View"));
    EXPECT_TRUE(entries[""][0].checked);
    EXPECT_FALSE(entries[""][0].enabled);
    EXPECT_EQ(entries[""][1].text, QStringLiteral("Assign Case to View"));
    EXPECT_FALSE(entries[""][1].enabled);
    EXPECT_EQ(entries[""][2].text, QStringLiteral("Superimpose Case on Active View"));
    EXPECT_FALSE(entries[""][2].enabled);
    EXPECT_EQ(entries[""][3].text, QStringLiteral("Superimpose Case to View"));
    EXPECT_FALSE(entries[""][3].enabled);
    EXPECT_EQ(tree->currentItem(), Item(shown));

    // Superimposing another case of the database: its row turns italic, the shown one is bold.
    const int other = shown == 2 ? 1 : 2;
    entries.clear();
    ReadAndChooseInNextMenu(entries, QString(), QStringLiteral("Superimpose Case on Active View"));
    RightClick(other);
    ASSERT_EQ(entries[""].size(), 4u);
    EXPECT_TRUE(entries[""][0].enabled);
    EXPECT_FALSE(entries[""][0].checked);
    EXPECT_TRUE(entries[""][2].enabled);
    LVView* view = window->viewports()->view(0);
    EXPECT_EQ(view->FindSuperimposedFrameSetIndex(other), 0);
    EXPECT_EQ(Option(shown).font.weight(), QFont::Bold);
    EXPECT_FALSE(Option(shown).font.italic());
    EXPECT_EQ(Option(shown).palette.brush(QPalette::Inactive, QPalette::Base).color(), QColor(0, 0, 255, 85));
    EXPECT_TRUE(Option(other).font.italic());
    EXPECT_NE(Option(other).font.weight(), QFont::Bold);
    EXPECT_EQ(Option(other).palette.brush(QPalette::Inactive, QPalette::Base).color(), QColor(0, 0, 255, 41));
    EXPECT_FALSE(Option(3).font.italic());
    EXPECT_NE(Option(3).font.weight(), QFont::Bold);
    // The painted rows get these fonts: what the tree's row painting hands on to the cells.
    auto* recorder = new FontRecorder(tree);
    tree->setItemDelegate(recorder);
    tree->repaint();
    ASSERT_TRUE(recorder->fonts.count(shown) && recorder->fonts.count(other) && recorder->fonts.count(3));
    EXPECT_EQ(recorder->fonts[shown].weight(), QFont::Bold);
    EXPECT_TRUE(recorder->fonts[other].italic());
    EXPECT_NE(recorder->fonts[other].weight(), QFont::Bold);
    EXPECT_FALSE(recorder->fonts[3].italic());
    EXPECT_NE(recorder->fonts[3].weight(), QFont::Bold);
    EXPECT_EQ(Option(3).palette.brush(QPalette::Inactive, QPalette::Base), tree->palette().brush(QPalette::Inactive, QPalette::Base));

    // The entry now reads checked; choosing it again takes the case off.
    entries.clear();
    ReadAndChooseInNextMenu(entries, QString(), QStringLiteral("Superimpose Case on Active View"));
    RightClick(other);
    ASSERT_EQ(entries[""].size(), 4u);
    EXPECT_TRUE(entries[""][2].checked);
    EXPECT_LT(view->FindSuperimposedFrameSetIndex(other), 0);
    EXPECT_FALSE(Option(other).font.italic());
}

TEST_F(CasePanelWindow, ContextMenuWithFourViewports)
{
    OpenCases();
    window->action(QStringLiteral("actViewport4"))->trigger();
    QTest::qWait(300);
    ASSERT_EQ(window->viewports()->GetNumViewWidgets(), 4);
    const int shown = CurrentCase(0);
    ASSERT_GT(shown, 0);
    LVAPIViewWidget* third = window->viewports()->viewWidget(2);
    ASSERT_NE(third, nullptr);
    third->assignCase(shown, 1, false);
    ASSERT_EQ(CurrentCase(2), shown);

    MenuEntries entries;
    ReadAndChooseInNextMenu(entries, QString(), QString());
    RightClick(shown);
    for (const char* submenu : {"Assign Case to View", "Superimpose Case to View"})
    {
        const auto& views = entries[QString::fromLatin1(submenu)];
        ASSERT_EQ(views.size(), 4u) << submenu;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(views[i].text, QStringLiteral("View %1").arg(i));
        }
    }
    ASSERT_EQ(entries[""].size(), 4u);
    EXPECT_TRUE(entries[""][1].enabled);
    EXPECT_TRUE(entries[""][3].enabled);
    const auto& assign = entries[QStringLiteral("Assign Case to View")];
    for (int i = 0; i < 4; ++i)
    {
        const bool showsIt = CurrentCase(i) == shown;
        EXPECT_EQ(assign[i].checked, showsIt) << i;
        EXPECT_EQ(assign[i].enabled, !showsIt) << i;
    }
    EXPECT_TRUE(assign[0].checked);
    EXPECT_TRUE(assign[2].checked);
    // A view showing the case cannot take it superimposed.
    EXPECT_FALSE(entries[QStringLiteral("Superimpose Case to View")][2].enabled);

    // Assigning another case to view 3 from its submenu.
    const int other = shown == 2 ? 1 : 2;
    entries.clear();
    ReadAndChooseInNextMenu(entries, QStringLiteral("Assign Case to View"), QStringLiteral("View 3"));
    RightClick(other);
    EXPECT_EQ(CurrentCase(3), other);
    // And superimposing it on view 2 from the other one.
    entries.clear();
    ReadAndChooseInNextMenu(entries, QStringLiteral("Superimpose Case to View"), QStringLiteral("View 2"));
    RightClick(other);
    EXPECT_EQ(window->viewports()->view(2)->FindSuperimposedFrameSetIndex(other), 0);
}

TEST_F(CasePanelWindow, CaseWithoutSnapshotTakesItsFirstPicture)
{
    OpenCases();
    window->move(0, 0);
    window->resize(700, 500);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int shown = CurrentCase(0);
    ASSERT_GT(shown, 0);
    ASSERT_TRUE(Item(shown)->icon(0).isNull());
    LVAPIViewWidget* widget = window->viewports()->viewWidget(0);
    window->slotActiveCaseChanged(shown);
    widget->update();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Item(shown)->icon(0).isNull(); }, 3000));
    // The picture scaled into 128 x 96, touching at least one side.
    const QList<QSize> sizes = Item(shown)->icon(0).availableSizes();
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_LE(sizes.front().width(), 128);
    EXPECT_LE(sizes.front().height(), 96);
    EXPECT_TRUE(sizes.front().width() == 128 || sizes.front().height() == 96);
    // Other rows keep no icon, and the request ends with the picture: no second one is taken.
    const int other = shown == 2 ? 1 : 2;
    EXPECT_TRUE(Item(other)->icon(0).isNull());
    Item(shown)->setIcon(0, QIcon());
    QSignalSpy painted(widget, &LVAPIViewWidget::signalPainted);
    widget->repaint();
    ASSERT_TRUE(ProcessEventsUntil([&] { return painted.count() > 0; }, 3000));
    EXPECT_TRUE(Item(shown)->icon(0).isNull());

    // Partly off the desktop the picture could hold whatever lies outside: none is taken.
    window->move(-200, 0);
    QTest::qWait(50);
    window->slotActiveCaseChanged(shown);
    painted.clear();
    widget->repaint();
    ASSERT_TRUE(ProcessEventsUntil([&] { return painted.count() > 0; }, 3000));
    EXPECT_TRUE(Item(shown)->icon(0).isNull());
}

} // namespace
