// The selection panel in the main window, driven as a person uses it: a pick in a view, the
// links of the pages, the zoom keys and buttons, and the tabs' place; checked by what the three
// browsers show and what the case and the main window then select.
#include "tests/viewer/page_model.h"

#include "viewer/panels/LVSelectionPanel.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVMainWindow.h"

#include "API/data/PZOFrameSetPartAttributes.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QImage>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace pagemodel;

namespace
{
constexpr int kPartTab = 0, kElementTab = 1, kNodeTab = 2;
} // namespace

class SelectionPanel : public PageModelTest
{
protected:
    void SetUp() override
    {
        PageModelTest::SetUp();
        if (HasFatalFailure())
            return;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(File("config")));
        installViewerPanels();
        LVMainWindow::setScreenLookup([] { return QRect(0, 0, 1920, 1080); });
        LVMainWindow::setDefaultHintLookup([]() -> std::optional<QByteArray> { return std::nullopt; });
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        window->setup();
        window->show();
        window->showPanel(window->dock(LVPanelKind::Selection));
        panel = qobject_cast<LVSelectionPanel*>(window->panel(LVPanelKind::Selection));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        selection = kase->GetSelectionManager();
    }
    void TearDown() override
    {
        if (window)
        {
            app->setMainWindow(nullptr);
            window.reset();
        }
        LVMainWindow::setScreenLookup(nullptr);
        LVMainWindow::setDefaultHintLookup(nullptr);
        LVMainWindow::setHooks({});
        PageModelTest::TearDown();
    }

    // What a pick leaves in the case: one item of the type.
    void Pick(int type, const PZSelectItem& item)
    {
        selection->SetItemType(type);
        ASSERT_TRUE(selection->Add(item));
    }
    static std::string Shown(QTextBrowser* browser) { return browser->toPlainText().trimmed().toStdString(); }
    static bool Shows(QTextBrowser* browser, const std::string& text)
    {
        return Shown(browser).find(text) != std::string::npos;
    }
    void Click(const char* link) { emit panel->m_pTBNode->anchorClicked(QUrl(QString::fromUtf8(link))); }

    std::unique_ptr<LVMainWindow> window;
    LVSelectionPanel* panel = nullptr;
    PZSelectionManager* selection = nullptr;
};

TEST_F(SelectionPanel, APickFillsOnlyTheCurrentTabAndSetsTheSelectionKind)
{
    // The case has a part selected, but the Element tab is current.
    Pick(PZ_SELECT_ITEM_PART, Item(0, 10, -1, -1));
    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    EXPECT_EQ(Shown(panel->m_pTBPart), "No part selected.");
    EXPECT_EQ(Shown(panel->m_pTBElement), "No element selected.");
    EXPECT_EQ(Shown(panel->m_pTBNode), "No node selected.");
    EXPECT_TRUE(window->action("actViewSelectElement")->isChecked());

    // The same pick on the Part tab shows the part.
    panel->m_pTabWidget->setCurrentIndex(kPartTab);
    panel->slotSelectionFinished(1);
    EXPECT_TRUE(Shows(panel->m_pTBPart, "Part Block")) << Shown(panel->m_pTBPart);
    EXPECT_TRUE(Shows(panel->m_pTBPart, "Part Index\n1 of 3")) << Shown(panel->m_pTBPart);
    EXPECT_TRUE(window->action("actViewSelectPart")->isChecked());

    // An element pick on the Element tab.
    PZSelectItem element = Item(0, 10, -1, 1);
    element.m_element.id = 1002;
    Pick(PZ_SELECT_ITEM_ELEMENT, element);
    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Element: 1002")) << Shown(panel->m_pTBElement);
    EXPECT_EQ(Shown(panel->m_pTBPart), "No part selected.");

    // A pick in a case that is not there: the no-selection pages.
    panel->slotSelectionFinished(42);
    EXPECT_EQ(Shown(panel->m_pTBElement), "No element selected.");
    EXPECT_EQ(panel->lastCase(), 42);
}

TEST_F(SelectionPanel, DetailLinksSwitchThePagesOfTheirTab)
{
    PZSelectItem element = Item(0, 10, -1, 1);
    element.m_element.id = 1002;
    Pick(PZ_SELECT_ITEM_ELEMENT, element);
    panel->m_pTabWidget->setCurrentIndex(kPartTab);
    panel->slotSelectionFinished(1);

    // On the Part tab "#details" changes nothing.
    Click("#details");
    EXPECT_FALSE(panel->elementDetailsShown());
    EXPECT_FALSE(panel->nodeDetailsShown());
    EXPECT_EQ(Shown(panel->m_pTBElement), "No element selected.");

    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Show details"));
    EXPECT_FALSE(Shows(panel->m_pTBElement, "Element Nodes"));
    Click("#details");
    EXPECT_TRUE(panel->elementDetailsShown());
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Hide details"));
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Hexahedron, 8 nodes, 6 faces"));
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Element Nodes"));
    EXPECT_FALSE(panel->nodeDetailsShown());
    // The flag belongs to the panel: it outlives a clear.
    panel->clear();
    EXPECT_TRUE(panel->elementDetailsShown());
    EXPECT_EQ(Shown(panel->m_pTBElement), "No element selected.");
    panel->slotSelectionFinished(1);
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Element Nodes"));
    Click("#nodetails");
    EXPECT_FALSE(panel->elementDetailsShown());
    EXPECT_FALSE(Shows(panel->m_pTBElement, "Element Nodes"));
}

TEST_F(SelectionPanel, ItemLinksSelectAndShowTheirItem)
{
    Pick(PZ_SELECT_ITEM_ELEMENT, Item(2, 30, -1, 8));
    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    ASSERT_TRUE(Shows(panel->m_pTBElement, "Element: 3:#9")) << Shown(panel->m_pTBElement);

    // The node link of the page, its second "#" encoded by the browser's link as Qt makes it.
    const QUrl link(QStringLiteral("#NODE,3:#17$30"));
    emit panel->m_pTBElement->anchorClicked(link);
    ASSERT_EQ(selection->GetItemType(), PZ_SELECT_ITEM_NODE);
    ASSERT_EQ(selection->GetNumItems(), 1);
    EXPECT_EQ(selection->GetItem(0)->m_node.index, 16);
    EXPECT_EQ(selection->GetItem(0)->m_part.index, 2);
    EXPECT_EQ(panel->m_pTabWidget->currentIndex(), kNodeTab);
    EXPECT_TRUE(Shows(panel->m_pTBNode, "Node: 3:#17")) << Shown(panel->m_pTBNode);
    // The tab change reaches the main window: its selection is of nodes now.
    EXPECT_EQ(window->selectionMouseActions()[0], 9);

    // An element by its user ID.
    Click("#ELEMENT,1002$10");
    ASSERT_EQ(selection->GetItemType(), PZ_SELECT_ITEM_ELEMENT);
    EXPECT_EQ(selection->GetItem(0)->m_element.index, 1);
    EXPECT_EQ(selection->GetItem(0)->m_part.index, 0);
    EXPECT_EQ(panel->m_pTabWidget->currentIndex(), kElementTab);
    EXPECT_TRUE(Shows(panel->m_pTBElement, "Element: 1002"));
    EXPECT_EQ(window->selectionMouseActions()[0], 10);

    // Parts by their record's ID: the part attribute's position, or -1 for an unknown ID.
    int expectedIndex = -1;
    for (int i = 0; i < kase->GetNumPartAttributes(); ++i)
    {
        int id = -1, model = -1;
        kase->GetPartAttributes(i)->GetIDs(&id, &model);
        if (id == 30 && expectedIndex < 0)
            expectedIndex = i;
    }
    ASSERT_GE(expectedIndex, 0);
    struct Row
    {
        const char* link;
        int partIndex, partID;
        const char* shown;
    };
    const Row rows[] = {{"#PART,30", expectedIndex, 30, "Part Grid & <mesh>"},
                        {"#PART,99", -1, 99, "No Part"},
                        {"#PART,x", -1, 0, "No Part"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.link);
        panel->m_pTabWidget->setCurrentIndex(kNodeTab);
        Click(row.link);
        ASSERT_EQ(selection->GetItemType(), PZ_SELECT_ITEM_PART);
        ASSERT_EQ(selection->GetNumItems(), 1);
        EXPECT_EQ(selection->GetItem(0)->m_part.index, row.partIndex);
        EXPECT_EQ(selection->GetItem(0)->m_part.id, row.partID);
        EXPECT_EQ(panel->m_pTabWidget->currentIndex(), kPartTab);
        EXPECT_TRUE(Shows(panel->m_pTBPart, row.shown)) << Shown(panel->m_pTBPart);
        EXPECT_EQ(window->selectionMouseActions()[0], 8);
    }
}

TEST_F(SelectionPanel, LinksWithoutTheirPiecesChangeNothing)
{
    PZSelectItem element = Item(0, 10, -1, 1);
    Pick(PZ_SELECT_ITEM_ELEMENT, element);
    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    const std::string page = Shown(panel->m_pTBElement);
    const PZSelectItem before = *selection->GetItem(0);
    for (const char* link : {"#PART", "#NODE", "#ELEMENT", "#NODE,3:#17", "#ELEMENT,1002", "#other", "http://x/y"})
    {
        SCOPED_TRACE(link);
        Click(link);
        EXPECT_EQ(selection->GetItemType(), PZ_SELECT_ITEM_ELEMENT);
        ASSERT_EQ(selection->GetNumItems(), 1);
        EXPECT_TRUE(*selection->GetItem(0) == before);
        EXPECT_EQ(panel->m_pTabWidget->currentIndex(), kElementTab);
        EXPECT_EQ(Shown(panel->m_pTBElement), page);
    }
    // Nothing selected: links do nothing at all.
    selection->Clear();
    Click("#PART,30");
    EXPECT_EQ(selection->GetNumItems(), 0);
    EXPECT_EQ(panel->m_pTabWidget->currentIndex(), kElementTab);
}

TEST_F(SelectionPanel, TheBrowsersZoomTogether)
{
    const auto sizes = [this] {
        return std::vector<qreal>{panel->m_pTBPart->font().pointSizeF(), panel->m_pTBElement->font().pointSizeF(),
                                  panel->m_pTBNode->font().pointSizeF()};
    };
    const qreal start = sizes()[0];
    QTest::keyClick(panel->m_pTBNode, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(sizes(), (std::vector<qreal>{start + 1, start + 1, start + 1}));
    QTest::keyClick(panel->m_pTBPart, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(panel->m_pTBElement, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(sizes(), (std::vector<qreal>{start - 1, start - 1, start - 1}));
    QTest::mouseClick(panel->m_pZoomInButton, Qt::LeftButton);
    EXPECT_EQ(sizes(), (std::vector<qreal>{start, start, start}));
    QTest::mouseClick(panel->m_pZoomOutButton, Qt::LeftButton);
    EXPECT_EQ(sizes(), (std::vector<qreal>{start - 1, start - 1, start - 1}));
}

TEST_F(SelectionPanel, TheTabsGoLeftWhenNotOnTop)
{
    EXPECT_FALSE(panel->m_pHelpButton->isVisible());
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::North);
    QTest::mouseClick(panel->m_pChbTabsOnTop, Qt::LeftButton, {}, QPoint(8, panel->m_pChbTabsOnTop->height() / 2));
    EXPECT_FALSE(panel->m_pChbTabsOnTop->isChecked());
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::West);
    QTest::mouseClick(panel->m_pChbTabsOnTop, Qt::LeftButton, {}, QPoint(8, panel->m_pChbTabsOnTop->height() / 2));
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::North);
    // The partly checked state leaves the tabs where they are.
    panel->slotChbTabsOnTopChanged(Qt::PartiallyChecked);
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::North);
}

TEST_F(SelectionPanel, ThePagesElementPicturesAreResources)
{
    for (const char* name : {"Beam", "Beam_3", "Triangle", "Triangle_6", "Quad", "Quad_8", "Quad_9", "Tetrahedron",
                             "Tetrahedron_10", "Hexahedron", "Hexahedron_20", "Pentahedron", "Pentahedron_15", "Point",
                             "Pyramid", "Pyramid_13"})
    {
        EXPECT_FALSE(QImage(QStringLiteral(":/elements/%1.png").arg(QLatin1String(name))).isNull()) << name;
    }
    // The element page's picture is the one the browser finds.
    PZSelectItem element = Item(0, 10, -1, 1);
    Pick(PZ_SELECT_ITEM_ELEMENT, element);
    panel->m_pTabWidget->setCurrentIndex(kElementTab);
    panel->slotSelectionFinished(1);
    const QVariant picture =
        panel->m_pTBElement->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral(":/elements/Hexahedron.png")));
    EXPECT_TRUE(picture.isValid());
}
