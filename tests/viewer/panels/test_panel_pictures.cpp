// What the panels change reaches the picture: on the grid case drawn in a real view widget, a
// legend edited in the results panel and a draw style chosen in the settings panel, each through
// the panel's controls, redraw the view into what the small reference pictures show.
#include "tests/viewer/application_support.h"
#include "tests/viewer/case_fixtures.h"
#include "tests/support/ReferenceImage.h"

#include "tests/viewer/panels/one_view_window.h"
#include "viewer/panels/LVResultsPanel.h"
#include "viewer/panels/LVSettingsPanel.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"

#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewBackground.h"
#include "API/view/PZONavigationHandler.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
// The picture of the view, bottom row first.
reference_image::Picture ViewPicture(LVAPIViewWidget& w)
{
    reference_image::Picture picture;
    PZRGBImage image;
    if (!w.grabViewImage(&image) || !image.GetData())
        return picture;
    picture.width = image.GetSize().first;
    picture.height = image.GetSize().second;
    picture.rgb.assign(image.GetData(), image.GetData() + image.GetDataSize());
    return picture;
}

::testing::AssertionResult MatchesReference(const reference_image::Picture& actual, const std::string& name)
{
    const std::string path = reference_image::ReferencePath(name, "viewer");
    if (const char* update = std::getenv("HESKO_UPDATE_REFERENCES"); update && std::string(update) == "1")
    {
        if (!reference_image::WritePPM(path, actual))
            return ::testing::AssertionFailure() << "cannot write " << path;
    }
    reference_image::Picture expected;
    if (!reference_image::ReadPPM(path, expected))
        return ::testing::AssertionFailure() << "no readable reference " << path;
    return reference_image::Compare(expected, actual);
}

// A person clicks a check box or radio button on its indicator.
void ClickIndicator(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement indicator =
        qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->style()->subElementRect(indicator, &option, button).center());
}
} // namespace

// Runs on a virtual X server of its own, one test a program (ctest names each): the panels ask
// for a redraw through the view widget's X11 window, which the off-screen platform has not, and
// the library keeps one X display's EGL device for the process.
class PanelPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!DisplayRequired())
            GTEST_SKIP() << "runs on the virtual X server run of its own";
        if (!UseX11Platform())
            FAIL() << "no X display";
        char pattern[] = "/tmp/lvpanelsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        LVInteraction::install(&script);
        app = std::make_unique<LVApplication>(arguments.argc, arguments.argv);
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        const std::string path = folder + "/grid.pzf";
        ASSERT_TRUE(WriteGrid(path, true));
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
        const LVCaseInfo& info = app->caseInfos().begin()->second;
        caseID = info.caseID;
        widget = std::make_unique<LVAPIViewWidget>(true);
        widget->resize(160, 120);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->assignCase(info.caseID, info.databaseID, false);
        ASSERT_NE(widget->view(), nullptr);
        window = std::make_unique<OneViewWindow>();
        window->active = widget->view();
        app->setMainWindow(window.get());
        frameSet = widget->view()->GetCurrentFrameSet();
        ASSERT_NE(frameSet, nullptr);
        // The cube seen from a corner on a light ground, where lines and fringes both show.
        PZBackground& background = widget->view()->GetViewSettings().GetBackground();
        background.SetType(PZBackground::SINGLE_COLOR, false);
        background.SetCenterColor(PZColorByte(200, 200, 200));
        widget->view()->GetNavigationHandler()->LookAt(PZVector(2.6f, -1.9f, 2.2f), PZVector(0.5f, 0.5f, 0.5f),
                                                      PZVector(0.0f, 0.0f, 1.0f));
        ProcessEventsFor(100);
    }
    void TearDown() override
    {
        if (app)
        {
            app->setMainWindow(nullptr);
            widget.reset();
            window.reset();
            app->ExitAPI();
            app.reset();
        }
        LVInteraction::install(nullptr);
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    TestArguments arguments;
    ScriptedInteraction script;
    std::string folder;
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<OneViewWindow> window;   // widgets are made once the application is there
    std::unique_ptr<LVAPIViewWidget> widget;
    PZFrameSet* frameSet = nullptr;
    int caseID = -1;
};

// The grid's stress shown as fringes, then a minimum typed into the field and the black-to-white
// map chosen: the view is redrawn with the new legend.
TEST_F(PanelPictures, ResultsPanelLegendRecoloursTheView)
{
    const PZIntPair stress(1, -1);
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetFringeResultID(stress);
    ASSERT_TRUE(generator->GenerateDisplayModel(nullptr, -1, false, false));
    ASSERT_TRUE(frameSet->SetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, true, 0, -1));
    frameSet->UpdateFringesAndContours(stress, true);
    PZColorLegend* legend = frameSet->GetColorLegend(0, stress);
    ASSERT_NE(legend, nullptr);
    const reference_image::Picture before = ViewPicture(*widget);
    ASSERT_FALSE(before.rgb.empty());

    LVResultsPanel panel(nullptr);
    panel.move(widget->geometry().right() + 20, 0);   // beside the view: no paint of the view from it
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.slotActiveCaseChanged(caseID);
    ASSERT_NE(panel.currentResultItem(), nullptr);
    // A fresh result ranges itself: the user unchecks "Automatic range settings" to type one.
    ASSERT_TRUE(panel.m_pGBRangeSettings->isChecked());
    panel.m_pGBRangeSettings->setFocus();
    QTest::keyClick(panel.m_pGBRangeSettings, Qt::Key_Space);
    ASSERT_FALSE(panel.m_pGBRangeSettings->isChecked());
    ASSERT_TRUE(panel.m_pLEMin->isEnabled());
    ProcessEventsFor(100);
    QSignalSpy painted(widget.get(), &LVAPIViewWidget::signalPainted);
    panel.m_pLEMin->setFocus();
    panel.m_pLEMin->selectAll();
    QTest::keyClick(panel.m_pLEMin, Qt::Key_Backspace);
    QTest::keyClicks(panel.m_pLEMin, QStringLiteral("1"));
    QTest::keyClick(panel.m_pLEMin, Qt::Key_Return);
    EXPECT_FLOAT_EQ(legend->GetRange().min, 1.0f);
    panel.m_pCmbColorMap->setFocus();
    while (panel.m_pCmbColorMap->currentIndex() < 2)
        QTest::keyClick(panel.m_pCmbColorMap, Qt::Key_Down);
    EXPECT_EQ(legend->GetColorScheme(), 2);
    EXPECT_TRUE(ProcessEventsUntil([&painted] { return painted.count() > 0; }, 5000)) << "the view was not redrawn";

    const reference_image::Picture after = ViewPicture(*widget);
    EXPECT_FALSE(reference_image::Compare(before, after)) << "the picture did not change";
    EXPECT_TRUE(MatchesReference(after, "results_panel_legend"));
}

// The grid's one part selected in the tree and drawn as lines by its radio button.
TEST_F(PanelPictures, SettingsPanelDrawStyleRedrawsThePartAsLines)
{
    const reference_image::Picture before = ViewPicture(*widget);
    ASSERT_FALSE(before.rgb.empty());
    QDockWidget dock;
    auto* panel = new LVSettingsPanel(&dock);
    dock.setWidget(panel);
    panel->slotActiveCaseChanged(caseID);
    dock.move(widget->geometry().right() + 20, 0);   // beside the view: no paint of the view from it
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    QTreeWidgetItem* root = panel->m_pTWParts->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidget* tree = panel->m_pTWParts;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(root->child(0)).center());
    ASSERT_TRUE(panel->m_pGBDrawStyle->isEnabled());
    ProcessEventsFor(100);   // the highlight's redraw
    QSignalSpy painted(widget.get(), &LVAPIViewWidget::signalPainted);
    ClickIndicator(panel->m_pRBDrawAsLines);
    EXPECT_TRUE(panel->m_pRBDrawAsLines->isChecked());
    EXPECT_TRUE(ProcessEventsUntil([&painted] { return painted.count() > 0; }, 5000)) << "the view was not redrawn";
    // The selection highlights the part; the picture is of the style alone.
    tree->clearSelection();

    const reference_image::Picture after = ViewPicture(*widget);
    EXPECT_FALSE(reference_image::Compare(before, after)) << "the picture did not change";
    EXPECT_TRUE(MatchesReference(after, "settings_panel_lines"));
}
