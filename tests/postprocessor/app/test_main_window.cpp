// The program's window as a person uses it: command lines typed into the command and message
// window, clicks into the viewports, File Open's choices, the window closed; checked by what
// the window shows, what the journal holds and what the settings file holds. One application
// per test program (the library keeps its EGL devices for the process): the tests share it.
#include "postprocessor/app/App.h"
#include "postprocessor/app/ToolBarCustomizationDialog.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"
#include "postprocessor/app/ViewInteraction.h"
#include "postprocessor/dialogs/CaptureSituationDialog.h"
#include "postprocessor/dialogs/PZCuttingPlanesDialog.h"
#include "postprocessor/dialogs/HYAnimMaxFPSDialog.h"
#include "postprocessor/dialogs/PZCombinedExport.h"
#include "postprocessor/dialogs/PZYarroFrequencyAnimationDialog.h"
#include "postprocessor/dialogs/PZEditCurveName.h"
#include "postprocessor/dialogs/PZEditLegendDialog.h"
#include "postprocessor/dialogs/PZGraphConstructionDialog.h"
#include "postprocessor/dialogs/HYListResultsDlg.h"
#include "postprocessor/dialogs/PZListingTextView.h"
#include "postprocessor/dialogs/PZModelListingDialog.h"
#include "postprocessor/dialogs/PZModelListingTable.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/ReporterLink.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/commands/AppAccess.h"
#include "API/data/PZODataSets.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/dialogs/HYTabulateResCaseDlg.h"
#include "postprocessor/dialogs/HYModalPickers.h"
#include "postprocessor/dialogs/HYPZFxExportDialog.h"
#include "postprocessor/dialogs/HYSetDialogs.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/data/PZODataState.h"
#include "API/files/PZOPath.h"
#include "postprocessor/widgets/CSplitterWndEx.h"
#include "postprocessor/shell/HYView.h"
#include "API/view/PZONavigationHandler.h"
#include "postprocessor/widgets/PZDatabaseWindow.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/widgets/PZResultTreeView.h"
#include "postprocessor/widgets/PZYarroCommandAndMessageWindow.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "postprocessor/widgets/PZToolbox.h"
#include "postprocessor/commands/PersistentSettings.h"
#include "tests/support/Fixtures.h"
#include "tests/support/QtPicture.h"
#include "tests/support/ProgramRun.h"
#include "tests/postprocessor/app/CutFacePicture.h"
#include "tests/support/TempEnvironment.h"
#include "tests/postprocessor/commands/hif_database.h"
#include "tests/support/ShellResultsDatabase.h"
#include "tests/support/SmallFileSystem.h"
#include "tools/pzf_grid_model.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QPrinter>
#include <QDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QWheelEvent>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <cmath>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <set>
#include <tuple>
#include <utility>

#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shared application, started once in a fresh folder with a fresh settings store.
struct Program
{
    TempEnvironment env;
    App app;
    bool started = false;

    Program()
    {
        const std::string folder = env.Root() + "/work";
        std::filesystem::create_directories(folder);
        if (chdir(folder.c_str()) != 0)
            return;
        const std::string grid = std::string(PZFGRID_PROGRAM) + " -n 2 -s 2 grid.pzf > /dev/null";
        if (std::system(grid.c_str()) != 0)
            return;
        static char name[] = "yarro";
        static char* argv[] = {name, nullptr};
        started = app.InitInstance(1, argv);
    }
    std::string Folder() const { return env.Root() + "/work/"; }
};

Program* g_program = nullptr;

Program& TheProgram()
{
    if (!g_program)
        g_program = new Program;
    return *g_program;
}

// The application goes after the last test as the program's own end takes it down: the window,
// the document with their views and render contexts, then the library. Left to the process's
// exit, the driver's own exit-time teardown of contexts still alive leaves a drawable behind.
class ProgramEnd : public testing::Environment
{
public:
    void TearDown() override
    {
        if (!g_program)
            return;
        if (g_program->started)
            g_program->app.ExitInstance();
        // The program object stays (its application is not taken down twice), but its folder goes:
        // one is made for every test this binary runs.
        std::error_code ignored;
        if (chdir("/") == 0 && !g_program->env.Root().empty())
            std::filesystem::remove_all(g_program->env.Root(), ignored);
    }
};
const testing::Environment* const g_programEnd = testing::AddGlobalTestEnvironment(new ProgramEnd);

// Types the line and Return into the command window, and waits until the program has taken the
// line: it is echoed and a fresh prompt follows. Keys that come while a draw runs, or while input
// kept during a draw is still being handed on, reach the window one per pass of the event loop
// (app/DrawInterruption.h), so on a busy machine a short fixed wait ends before they have arrived.
void TypeLine(PZYarroCmdEditCtrl* edit, const QString& line)
{
    const int blocks = edit->document()->blockCount();
    QTest::keyClicks(edit, line);
    QTest::keyClick(edit, Qt::Key_Return);
    const bool taken = QTest::qWaitFor(
        [&] { return edit->document()->blockCount() > blocks && edit->document()->lastBlock().text() == ">"; }, 30000);
    EXPECT_TRUE(taken) << "the program did not take the typed line: " << line.toStdString();
}

class YarroWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TheProgram().started);
        frame = TheProgram().app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->show();
        QTest::qWait(20);
    }
    // Types the line into the command window and presses Enter.
    void Type(const char* line)
    {
        PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
        edit->setFocus();
        TypeLine(edit, QString::fromUtf8(line));
        QTest::qWait(10);
    }
    View* PaneView(int row, int column) const
    {
        return qobject_cast<View*>(frame->GetSplitter()->GetPane(row, column));
    }
    int Number(int row, int column) const
    {
        const View* view = PaneView(row, column);
        return view && view->isVisible() ? view->GetViewportNumber() : 0;
    }
    int VisibleViews() const
    {
        int count = 0;
        for (int number = 1; number <= 4; ++number)
            count += frame->GetViewWithNumber(number)->isVisible() ? 1 : 0;
        return count;
    }
    std::string Journal() const { return ReadText(TheProgram().Folder() + "Yarro.jnl"); }
    // The command ids of the default tool bar's buttons that show pressed, once the window has
    // brought its buttons up to date (it does so every half second).
    std::set<int> PressedToolButtons() const
    {
        QTest::qWait(700);
        std::set<int> pressed;
        const QToolBar* bar = frame->findChild<QToolBar*>("Default");
        for (QAction* action : bar ? bar->actions() : QList<QAction*>())
            if (const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                if (button->isChecked())
                    pressed.insert(action->data().toInt());
        return pressed;
    }
    // The grid's node stress in one viewport, turned and framed, with the graph window shown in
    // its upper right corner after the given graph command.
    void ShowGridStressWithAGraph(const char* graphLine)
    {
        Type("display setviewport 1");
        Type("display viewports 1");
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
        for (const char* line : {"model select grid", "result selectcase 1 1 \"1: Time 1 s\"",
                                 "result select Nodes SCALARS stress", "eye isometric + + +", "eye frame",
                                 graphLine, "graph show upperright"})
            Type(line);
    }

    MainFrame* frame = nullptr;
};

TEST_F(YarroWindow, FirstStartPlacementAndLook)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size(std::min(1024, screen.width()), std::min(768, screen.height()));
    EXPECT_EQ(frame->size(), size);
    // Centred; a platform that draws a frame may push the window by its frame's width.
    const QPoint centred((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2);
    const QPoint frameMargin = frame->geometry().topLeft() - frame->frameGeometry().topLeft();
    EXPECT_LE((frame->geometry().topLeft() - centred).manhattanLength(), frameMargin.manhattanLength());
    EXPECT_EQ(frame->windowTitle(), "Hadra Yarro 3.0-00");
    EXPECT_EQ(VisibleViews(), 1);
    EXPECT_EQ(Number(0, 0), 1);
    EXPECT_FALSE(frame->GetDatabaseWindow()->isVisible());
    EXPECT_TRUE(frame->GetCommandWindow()->isVisible());
    EXPECT_EQ(frame->GetCommandWindow()->windowTitle(), "Command and message window");
    EXPECT_EQ(frame->GetDatabaseWindow()->windowTitle(), "Database View");
    // Nothing is shown yet: pressed are only the perspective view the viewport starts with and
    // the command window's button.
    EXPECT_EQ(PressedToolButtons(), (std::set<int>{32943, 32960}));
}

TEST_F(YarroWindow, LayoutsThroughCommandLines)
{
    const int first = CSplitterWndEx::kFirstPaneId;
    Type("display viewports 4");
    // Reading order, whichever viewport is active.
    Type("display setviewport 3");
    Type("display viewports 1");
    EXPECT_EQ(VisibleViews(), 1);
    EXPECT_EQ(Number(0, 0), 3);
    Type("display viewports 4");
    EXPECT_EQ(VisibleViews(), 4);
    const int numbers[2][2] = {{1, 2}, {3, 4}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            EXPECT_EQ(Number(row, column), numbers[row][column]);
            EXPECT_EQ(frame->GetSplitter()->GetPaneId(PaneView(row, column)), first + 16 * row + column);
        }
    // Two stacked: the active viewport on top, the next one of the order below it.
    Type("display viewports 2H");
    EXPECT_EQ(VisibleViews(), 2);
    EXPECT_EQ(Number(0, 0), 3);
    EXPECT_EQ(Number(1, 0), 1);

    const struct
    {
        const char* layout;
        int columns, rows;
    } layouts[] = {{"1", 1, 1}, {"2H", 1, 2}, {"2V", 2, 1}, {"4", 2, 2}};
    for (const auto& c : layouts)
    {
        Type((std::string("display viewports ") + c.layout).c_str());
        const QSize topLeft = PaneView(0, 0)->size();
        int width = 0, height = 0;
        frame->GetVisibleViewsImageSize(1, width, height);
        const int expectedWidth = c.columns == 2 ? topLeft.width() + PaneView(0, 1)->width() + 1 : topLeft.width();
        const int expectedHeight = c.rows == 2 ? topLeft.height() + PaneView(1, 0)->height() + 1 : topLeft.height();
        EXPECT_EQ(width, expectedWidth) << c.layout;
        EXPECT_EQ(height, expectedHeight) << c.layout;
    }
    Type("display setviewport 1");
    Type("display viewports 1");
}

TEST_F(YarroWindow, ClickingAnotherViewportJournalsIt)
{
    Type("display setviewport 1");
    Type("display viewports 4");
    const std::string before = Journal();
    QTest::mouseClick(frame->GetViewWithNumber(2), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(10);
    EXPECT_EQ(Journal(), before + "display setviewport 2\n");
    EXPECT_EQ(TheProgram().app.GetDocument()->GetDatabaseManager()->GetDisplayState().GetViewportRecord(0), 2);
    // The active one again: nothing.
    QTest::mouseClick(frame->GetViewWithNumber(2), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(10);
    EXPECT_EQ(Journal(), before + "display setviewport 2\n");
    Type("display setviewport 1");
    Type("display viewports 1");
}

// A log's name is one plain word: a quoted name is refused with the reason and no file is made
// of its first piece. A journal stopped and started again in the session goes on where it
// stopped, the session's own journal too.
TEST_F(YarroWindow, TypedLogNamesAndJournalsStartedAgain)
{
    const std::string folder = TheProgram().Folder();
    const PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    const std::string before = Journal();
    Type("log on \"gui log a.jnl\"");
    EXPECT_NE(
        edit->toPlainText().lastIndexOf("log: parameter 2 \"gui\": expected a file name without blanks or quotes"), -1)
        << edit->toPlainText().toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find('"'), std::string::npos) << entry.path();

    Type("log on mine.jnl");
    Type("display setviewport 1");
    Type("log off");
    Type("display viewports 1");
    Type("log on mine.jnl");
    Type("display viewports 1");
    EXPECT_EQ(ReadText(folder + "mine.jnl"), "display setviewport 1\ndisplay viewports 1\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "mine-previous.jnl"));
    Type("log on Yarro.jnl");
    Type("display setviewport 1");
    EXPECT_EQ(Journal(), before + "display setviewport 1\n");
}

TEST_F(YarroWindow, FileOpenChoices)
{
    Doc* document = TheProgram().app.GetDocument();
    // Three files: the box says so and nothing opens.
    QString boxText;
    QTimer::singleShot(50, [&boxText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            boxText = box->text();
            box->accept();
        }
    });
    EXPECT_EQ(document->OpenChosenFiles({"a.pzf", "b.pzf", "c.pzf"}, frame), -1);
    EXPECT_EQ(boxText, "Too many files specified...");
    EXPECT_EQ(document->OpenChosenFiles({"  ", ""}, frame), -1);
    EXPECT_STREQ(~frame->GetStatusBarComponent()->GetMessageText(), "No file specified...");

    // A second open keeps viewport 1's label settings in all four viewports.
    Type("display setviewport 1");
    EXPECT_EQ(document->OpenChosenFiles({" grid.pzf "}, frame), 0);
    Type("label filter on 55");
    EXPECT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    PZYarroDisplayState& state = document->GetDatabaseManager()->GetDisplayState();
    for (int viewport = 1; viewport <= 4; ++viewport)
        EXPECT_EQ(state.GetRecord(viewport)->labels.maxLabels, 55) << viewport;
    EXPECT_STREQ(~TheProgram().app.GetRecentFileList()->GetMostRecent(), "grid.pzf");
    EXPECT_NE(Journal().find("open pzf \"grid.pzf\"\n"), std::string::npos) << Journal();
}

TEST_F(YarroWindow, PaneViewsPlotAllReporterAndUnitsThroughTheLink)
{
    PZYarroShellLink* link = GetShellLink();
    ASSERT_NE(link, nullptr);
    Type("display setviewport 1");
    // Pane cells per layout (row, column; -1: the layout shows no view there): top left, top
    // right, bottom left, bottom right; two stacked and two side by side use the first and last.
    const struct
    {
        const char* layout;
        int cells[4][2];
    } layouts[] = {
        {"1", {{0, 0}, {-1, -1}, {-1, -1}, {-1, -1}}},
        {"2H", {{0, 0}, {-1, -1}, {-1, -1}, {1, 0}}},
        {"2V", {{0, 0}, {-1, -1}, {-1, -1}, {0, 1}}},
        {"4", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
    };
    for (const auto& c : layouts)
    {
        Type((std::string("display viewports ") + c.layout).c_str());
        PZView* const forwarded[4] = {frame->GetTopLeftView(), frame->GetTopRightView(), frame->GetBottomLeftView(),
                                      frame->GetBottomRightView()};
        for (int pane = 0; pane < 4; ++pane)
        {
            const int row = c.cells[pane][0], column = c.cells[pane][1];
            PZView* expected = row < 0 ? nullptr : PaneView(row, column)->GetLibraryView();
            EXPECT_EQ(link->GetPaneView(pane), expected) << c.layout << " pane " << pane;
            EXPECT_EQ(forwarded[pane], expected) << c.layout << " pane " << pane;
        }
    }
    // "plotall" joins the four panes into exactly the size asked for.
    std::filesystem::remove(TheProgram().Folder() + "panes.bmp");
    Type("plotall BMP panes.bmp 200 100");
    EXPECT_EQ(QImage(QString::fromStdString(TheProgram().Folder() + "panes.bmp")).size(), QSize(200, 100));
    Type("display viewports 1");

    // The report builder's link belongs to the window and starts nothing by itself.
    auto* reporter = dynamic_cast<ReporterInterface*>(link->GetReporterInterface());
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(reporter, frame->GetReporterInterface());
    EXPECT_STREQ(~reporter->GetExecutablePath(), ~PZCombinePath(GetProgramFolder(), PZString("YarroReportBuilder")));
    EXPECT_FALSE(reporter->IsConnected());
    EXPECT_EQ(reporter->GetBuilderProcess(), 0);

    // The unit conversion the commands change is the window's.
    ASSERT_NE(frame->GetUnitConversion(), nullptr);
    EXPECT_EQ(GetUnitSettings(), frame->GetUnitConversion());
    Type("model unitconversion on mm m kN N");
    EXPECT_TRUE(frame->GetUnitConversion()->IsEnabled());
    EXPECT_EQ(frame->GetUnitConversion()->GetLengthPair().GetToUnit(), 1);
    Type("model unitconversion off");
    EXPECT_FALSE(frame->GetUnitConversion()->IsEnabled());
}

// Tool windows of the frame's table.
struct ResultCaseShown
{
    int model = -1, caseIndex = -1;
} g_resultCaseShown;

TEST_F(YarroWindow, ToolWindowsFromTheFactoryTable)
{
    PZYarroShellLink* link = GetShellLink();
    // The windows the program builds open from the table; the case properties window stays
    // open across the close-all.
    for (MainFrame::Dialog dialog : {MainFrame::Dialog::Scan, MainFrame::Dialog::ResultCombination,
                                     MainFrame::Dialog::ScaleResult})
    {
        ASSERT_TRUE(frame->OpenDialog(dialog));
        EXPECT_TRUE(frame->GetDialog(dialog)->isVisible());
    }
    EXPECT_TRUE(link->ShowTabulatedResultCase(1, 2));
    EXPECT_TRUE(qobject_cast<HYTabulateResCaseDlg*>(frame->GetDialog(MainFrame::Dialog::ResultCaseProperties)));
    link->CloseModelessDialogs();
    QTest::qWait(10);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Scan), nullptr);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::ScaleResult), nullptr);
    ASSERT_NE(frame->GetDialog(MainFrame::Dialog::ResultCaseProperties), nullptr);
    frame->GetDialog(MainFrame::Dialog::ResultCaseProperties)->close();
    QTest::qWait(10);
    // The test's own windows stand in for those below.
    for (MainFrame::Dialog dialog : {MainFrame::Dialog::Scan, MainFrame::Dialog::ResultCaseProperties})
        MainFrame::DialogFactory(dialog) = nullptr;
    MainFrame::ResultCaseFillerSlot() = nullptr;

    // A window without a maker does not open.
    MainFrame::DialogFactory(MainFrame::Dialog::Viewbox) = nullptr;
    EXPECT_FALSE(frame->OpenDialog(MainFrame::Dialog::Viewbox));
    EXPECT_FALSE(link->ShowTabulatedResultCase(1, 2));

    // The frame's own makers come back at the end.
    auto makeWindow = [](MainFrame* owner) -> QWidget* { return new QDialog(owner); };
    MainFrame::DialogFactory(MainFrame::Dialog::Scan) = makeWindow;
    MainFrame::DialogFactory(MainFrame::Dialog::ModelListing) = makeWindow;
    MainFrame::DialogFactory(MainFrame::Dialog::ResultCaseProperties) = makeWindow;
    MainFrame::ResultCaseFillerSlot() = [](QWidget*, int model, int caseIndex) {
        g_resultCaseShown = {model, caseIndex};
        return true;
    };

    // A second open activates the open window.
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::Scan));
    QWidget* scan = frame->GetDialog(MainFrame::Dialog::Scan);
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::Scan));
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Scan), scan);
    EXPECT_TRUE(scan->isVisible());
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::ModelListing));
    EXPECT_TRUE(link->ShowTabulatedResultCase(3, 7));
    EXPECT_EQ(g_resultCaseShown.model, 3);
    EXPECT_EQ(g_resultCaseShown.caseIndex, 7);
    // The close-all closes the scan window; the model listing and the case properties stay.
    link->CloseModelessDialogs();
    QTest::qWait(10);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Scan), nullptr);
    EXPECT_NE(frame->GetDialog(MainFrame::Dialog::ModelListing), nullptr);
    EXPECT_NE(frame->GetDialog(MainFrame::Dialog::ResultCaseProperties), nullptr);
    // A window closed by its user goes as well.
    frame->GetDialog(MainFrame::Dialog::ModelListing)->close();
    frame->GetDialog(MainFrame::Dialog::ResultCaseProperties)->close();
    QTest::qWait(10);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::ModelListing), nullptr);

    // The report table lists with the listing choices the program stores.
    EXPECT_EQ(link->GetPersistentSettings(), TheProgram().app.GetSettings());

    for (MainFrame::Dialog dialog : {MainFrame::Dialog::Scan, MainFrame::Dialog::ModelListing,
                                     MainFrame::Dialog::ResultCaseProperties})
        MainFrame::DialogFactory(dialog) = nullptr;
    MainFrame::ResultCaseFillerSlot() = nullptr;
    MainFrame::RegisterToolWindows();
}

TEST_F(YarroWindow, DisplayToolWindowsOpenOnceAndGoWithTheCloseAll)
{
    const MainFrame::Dialog windows[] = {
        MainFrame::Dialog::DisplayInformation, MainFrame::Dialog::DisplaySettings, MainFrame::Dialog::Viewbox,
        MainFrame::Dialog::CuttingPlanes,      MainFrame::Dialog::ScaleDeformations, MainFrame::Dialog::Labeling,
        MainFrame::Dialog::PartAttributes,
    };
    for (MainFrame::Dialog window : windows)
    {
        ASSERT_TRUE(frame->OpenDialog(window)) << int(window);
        QWidget* open = frame->GetDialog(window);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isVisible());
        // Opening again brings the same window forward.
        ASSERT_TRUE(frame->OpenDialog(window));
        EXPECT_EQ(frame->GetDialog(window), open);
    }
    GetShellLink()->CloseModelessDialogs();
    QTest::qWait(10);
    for (MainFrame::Dialog window : windows)
        EXPECT_EQ(frame->GetDialog(window), nullptr) << int(window);
    // Escape closes a window too, and the next open makes a new one.
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::Viewbox));
    QTest::keyClick(frame->GetDialog(MainFrame::Dialog::Viewbox), Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Viewbox), nullptr);
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::Viewbox));
    frame->GetDialog(MainFrame::Dialog::Viewbox)->close();
    QTest::qWait(10);
}

TEST_F(YarroWindow, ViewportShowsTheSetsAsked)
{
    Doc* document = TheProgram().app.GetDocument();
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    // The model goes into the active viewport as the database window's model list puts it there.
    PZYarroDatabaseManager* manager = document->GetDatabaseManager();
    ASSERT_TRUE(manager->SelectModel(1));
    ASSERT_TRUE(manager->GetDisplayState().ResetForModel(true));
    View* view = frame->GetViewForViewport(0);
    PZFrameSet* frameSet = view->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    // One set: it becomes the current set; two: none is current; -1 alone: the whole model.
    const struct
    {
        std::vector<int> ids;
        int currentSet, setMode, visible;
    } cases[] = {{{7}, 7, 1, 1}, {{7, 9}, -1, 1, 2}, {{-1}, -1, 0, 0}};
    for (const auto& c : cases)
    {
        PZIntArray ids;
        for (int id : c.ids)
            ids.AddGrow(id);
        EXPECT_TRUE(GetShellLink()->DisplaySets(0, ids));
        EXPECT_EQ(view->GetViewAttributes()->setIndex, c.currentSet);
        EXPECT_EQ(generator->GetSetMode(), c.setMode);
        EXPECT_EQ(generator->GetVisibleSetIDs().GetCount(), c.visible);
    }
    // An empty list changes nothing.
    EXPECT_TRUE(GetShellLink()->DisplaySets(0, PZIntArray()));
    EXPECT_EQ(generator->GetSetMode(), 0);
}

// Acts on the next modal dialog that shows.
void WhenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget())
        {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(5);
}

TEST_F(YarroWindow, ExportCaptureAndAnimationMenus)
{
    Doc* document = TheProgram().app.GetDocument();
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    PZYarroDatabaseManager* manager = document->GetDatabaseManager();
    ASSERT_NE(manager->GetModel(1), nullptr);
    Type(("model select " + std::string(~manager->GetModel(1)->GetName())).c_str());
    ASSERT_EQ(GetActiveViewAttributes()->modelId, 1);
    auto control = [](QWidget* dialog, int id) { return dialog->findChild<QWidget*>(QString::number(id)); };
    auto type = [&](QWidget* dialog, int id, const std::string& text) {
        auto* edit = qobject_cast<QLineEdit*>(control(dialog, id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromStdString(text));
    };
    auto click = [&](QWidget* dialog, int id) {
        auto* button = qobject_cast<QAbstractButton*>(control(dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    };
    auto text = [&](QWidget* dialog, int id) {
        auto* edit = qobject_cast<QLineEdit*>(control(dialog, id));
        return edit ? edit->text().toStdString() : std::string("?");
    };

    // The combined export: a failed submodel export keeps the dialog and the last name; a
    // global export that worked is offered again next time.
    const std::string combined = TheProgram().Folder() + "combined.pzfx";
    std::string failedShown;
    WhenModalShows([&](QWidget* dialog) {
        click(dialog, PZCombinedExport::SubmodelRadio);
        type(dialog, PZCombinedExport::FileNameEdit, TheProgram().Folder() + "missing.pzfx");
        click(dialog, PZCombinedExport::ExportButton);
        failedShown = dialog->isVisible() ? "open" : "closed";
        click(dialog, PZCombinedExport::CancelButton);
    });
    frame->OnCombinedExport();
    EXPECT_EQ(failedShown, "open");
    EXPECT_TRUE(frame->GetLastCombinedExportName().IsEmpty());
    WhenModalShows([&](QWidget* dialog) {
        EXPECT_EQ(text(dialog, PZCombinedExport::FileNameEdit), "combinedexport.pzfx");
        type(dialog, PZCombinedExport::FileNameEdit, combined);
        click(dialog, PZCombinedExport::ExportButton);
    });
    frame->OnCombinedExport();
    EXPECT_TRUE(std::filesystem::exists(combined));
    EXPECT_STREQ(~frame->GetLastCombinedExportName(), combined.c_str());
    std::string offered;
    WhenModalShows([&](QWidget* dialog) {
        offered = text(dialog, PZCombinedExport::FileNameEdit);
        click(dialog, PZCombinedExport::CancelButton);
    });
    frame->OnCombinedExport();
    EXPECT_EQ(offered, combined);

    // The PZFx export is a tool window of the frame.
    frame->OnExportPZFx();
    QWidget* pzfx = frame->GetDialog(MainFrame::Dialog::PZFxExport);
    ASSERT_NE(pzfx, nullptr);
    EXPECT_TRUE(pzfx->isVisible());
    EXPECT_EQ(text(pzfx, 1251), "Yarro.pzfx");
    click(pzfx, 2);
    QTest::qWait(10);
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::PZFxExport), nullptr);

    // The capture dialog: titled with the model's name, its height following the width in the
    // view's aspect; kept with what was typed after Cancel.
    View* view = frame->GetViewForViewport(0);
    std::string title, height;
    WhenModalShows([&](QWidget* dialog) {
        title = text(dialog, CaptureSituationDialog::TitleEdit);
        type(dialog, CaptureSituationDialog::WidthEdit, "");
        QTest::keyClicks(control(dialog, CaptureSituationDialog::WidthEdit), "1000");
        height = text(dialog, CaptureSituationDialog::HeightEdit);
        click(dialog, CaptureSituationDialog::CancelButton);
    });
    frame->OnCaptureSituation();
    ASSERT_NE(frame->GetCaptureDialog(), nullptr);
    EXPECT_EQ(title, ~manager->GetModel(1)->GetName());
    EXPECT_EQ(height, std::to_string(int(1000.0 * view->height() / view->width())));
    EXPECT_EQ(frame->GetCaptureDialog()->m_width, 1000);

    // The frame rate of the view's frame interval; the frequency defaults.
    frame->GetViewForViewport(0)->GetLibraryView()->GetAnimationControl()->SetFrameChangeDelay(40);
    std::string rate, stop;
    WhenModalShows([&](QWidget* dialog) {
        rate = text(dialog, HYAnimMaxFPSDialog::MaxFpsEdit);
        click(dialog, HYAnimMaxFPSDialog::CancelButton);
    });
    frame->OnMaxFps();
    EXPECT_EQ(rate, "25");
    WhenModalShows([&](QWidget* dialog) {
        stop = text(dialog, PZYarroFrequencyAnimationDialog::StopAngleEdit);
        click(dialog, PZYarroFrequencyAnimationDialog::CancelButton);
    });
    frame->OnFrequencyAnimation();
    EXPECT_EQ(stop, "359");

    // "model list ELEMENTS" opens the model listing with the shown part's elements.
    Type("model list ELEMENTS");
    auto* listing = qobject_cast<PZModelListingDialog*>(frame->GetDialog(MainFrame::Dialog::ModelListing));
    ASSERT_NE(listing, nullptr);
    EXPECT_TRUE(listing->isVisible());
    const PZModelListingTable* table = listing->GetTable();
    EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), "Element");
    EXPECT_GT(table->rowCount(), 0);
    EXPECT_EQ(table->data(table->index(0, 0)).toString().toStdString(), ~manager->GetModel(1)->GetName());
    listing->Close();
    QTest::qWait(10);
}

// The number of pixels of a saturated, bright colour of each hue sixth (red, yellow, green,
// cyan, blue, magenta) in a picture: a fringe shows several of them, a plain model none.
std::vector<int> SaturatedHues(const QImage& picture)
{
    std::vector<int> hues(6, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.hsvSaturation() > 200 && colour.value() > 150)
                ++hues[size_t(std::min(5, ((colour.hsvHue() + 30) % 360) / 60))];
        }
    return hues;
}

int HuesPresent(const std::vector<int>& hues)
{
    return int(std::count_if(hues.begin(), hues.end(), [](int count) { return count > 20; }));
}

// The picture at half its size (the stored one stays small) against the stored picture of the
// program's tests, under the drawing tests' tolerance; HESKO_UPDATE_REFERENCES=1 rewrites it.
::testing::AssertionResult MatchesStoredPicture(const QImage& picture, const std::string& name)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB888)
                             .scaled(picture.width() / 2, picture.height() / 2, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
    return reference_image::MatchesReference(name, reference_image::PictureOf(image), "app");
}

// A double click as a person makes it: Qt's test double click sends the second press only and
// leaves the button down in QTest's record of the mouse, so every later test press would carry it.
void DoubleClickAt(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::qWait(10);
}

// The model listing stays open when a file opens, and its Reload lists the file opened last: the
// window asks the document for its database manager, which every open renews.
TEST_F(YarroWindow, ModelListingFollowsTheFileOpenedAfterIt)
{
    const std::string larger = std::string(PZFGRID_PROGRAM) + " -n 3 -s 1 larger.pzf > /dev/null";
    ASSERT_EQ(std::system(larger.c_str()), 0);
    Doc* document = TheProgram().app.GetDocument();
    const auto openAndShow = [&](const char* file) {
        ASSERT_EQ(document->OpenChosenFiles({file}, frame), 0);
        const PZYarroModel* model = document->GetDatabaseManager()->GetModel(1);
        ASSERT_NE(model, nullptr);
        Type(("model select " + std::string(~model->GetName())).c_str());
    };
    ASSERT_NO_FATAL_FAILURE(openAndShow("grid.pzf"));
    Type("model list NODES");
    QPointer<PZModelListingDialog> listing =
        qobject_cast<PZModelListingDialog*>(frame->GetDialog(MainFrame::Dialog::ModelListing));
    ASSERT_NE(listing, nullptr);
    const PZModelListingTable* table = listing->GetTable();
    const auto firstRowSuperelement = [&] { return table->data(table->index(0, 0)).toString().toStdString(); };
    // The grids have 3 x 3 x 3 and 4 x 4 x 4 nodes.
    EXPECT_EQ(table->rowCount(), 27);

    ASSERT_NO_FATAL_FAILURE(openAndShow("larger.pzf"));
    ASSERT_EQ(frame->GetDialog(MainFrame::Dialog::ModelListing), listing.data());
    auto* reload = listing->findChild<QAbstractButton*>(QString::number(PZModelListingDialog::ReloadButton));
    ASSERT_NE(reload, nullptr);
    QTest::mouseClick(reload, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(table->rowCount(), 64);
    EXPECT_EQ(firstRowSuperelement(), ~document->GetDatabaseManager()->GetModel(1)->GetName());
    listing->Close();
    QTest::qWait(10);
}

TEST_F(YarroWindow, DatabaseWindowSelectsModelCaseAndResultByClicks)
{
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    frame->GetDatabaseWindow()->show();
    PZDatabaseWindow* window = frame->GetDatabaseContent();
    ASSERT_NE(window, nullptr);
    QTest::qWait(20);
    EXPECT_EQ(window->GetBars()->currentIndex(), 0) << "opening a file shows the models";
    QTreeWidget* models = window->GetModelsTree();
    ASSERT_GE(models->topLevelItemCount(), 1);
    QTreeWidgetItem* model = models->topLevelItem(0);
    const std::string name = model->text(0).toStdString();
    EXPECT_EQ(model->text(1).toStdString(), "27") << "the grid's nodes";
    Type("plot BMP plain.bmp 320 240");

    // The model: one journalled line, the model selected in the tree.
    const QPoint at = models->visualItemRect(model).center();
    DoubleClickAt(models->viewport(), at);
    EXPECT_NE(Journal().find("model select " + name + "\n"), std::string::npos) << Journal();
    ASSERT_EQ(models->selectedItems().size(), 1);
    EXPECT_EQ(models->selectedItems()[0]->text(0).toStdString(), name);

    // The next occurrence from the case view's list: journalled with the full names.
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultCaseView* cases = window->GetResultCaseView();
    ASSERT_EQ(cases->GetOccurrenceList()->count(), 2) << "the grid's two states";
    EXPECT_EQ(cases->GetOccurrenceList()->currentIndex(), 0);
    EXPECT_FALSE(cases->GetRunList()->isEnabled()) << "one run";
    cases->GetOccurrenceList()->setFocus();
    QTest::keyClick(cases->GetOccurrenceList(), Qt::Key_Down);
    QTest::qWait(10);
    const PZYarroViewAttributes* record = document->GetDatabaseManager()->GetDisplayState().GetActiveRecord();
    EXPECT_EQ(record->occurrenceIndex, 1);
    EXPECT_EQ(cases->GetOccurrenceList()->currentIndex(), 1);
    const std::string occurrence = cases->GetOccurrenceList()->currentText().toStdString();
    EXPECT_NE(Journal().find("result selectcase \"1\" \"1\" \"" + occurrence + "\"\n"), std::string::npos) << Journal();

    // The node scalar from the result tree: journalled, selected, and the viewport shows a fringe.
    QTreeWidget* results = window->GetResultTreeView()->GetTree();
    results->expandAll();
    const QList<QTreeWidgetItem*> stress = results->findItems("stress", Qt::MatchFixedString | Qt::MatchRecursive);
    ASSERT_EQ(stress.size(), 1);
    const QPoint component = results->visualItemRect(stress[0]).center();
    DoubleClickAt(results->viewport(), component);
    EXPECT_NE(Journal().find("result select \"Nodes\" \"SCALARS\" \"stress\"\n"), std::string::npos) << Journal();
    EXPECT_NE(record->resultKey, -1);
    ASSERT_EQ(results->selectedItems().size(), 1);
    EXPECT_EQ(results->selectedItems()[0]->text(0), "stress");
    // The stored picture cannot hold the clock.
    Type("displayinfo datetime off");
    Type("plot BMP fringe.bmp 320 240");
    Type("displayinfo datetime on");
    const QImage plain(QString::fromStdString(TheProgram().Folder() + "plain.bmp"));
    const QImage fringe(QString::fromStdString(TheProgram().Folder() + "fringe.bmp"));
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(fringe.isNull());
    EXPECT_LE(HuesPresent(SaturatedHues(plain)), 1);
    EXPECT_GE(HuesPresent(SaturatedHues(fringe)), 4);
    EXPECT_TRUE(MatchesStoredPicture(fringe, "database_window_fringe"));
    frame->GetDatabaseWindow()->hide();

    // "result list" opens the listing window with the node values read from the file, one row
    // per node of the grid; "result save" writes the same listing.
    Type("result list");
    auto* listing = qobject_cast<HYListResultsDlg*>(frame->GetDialog(MainFrame::Dialog::ResultListing));
    ASSERT_NE(listing, nullptr);
    EXPECT_TRUE(listing->isVisible());
    const PZListingTextView* view = listing->GetTextView();
    const std::string shown(view->GetText().constData(), size_t(view->GetText().size()));
    EXPECT_EQ(view->GetLine(0).toStdString().rfind("Run ", 0), 0u) << shown;
    EXPECT_NE(shown.find("Superelement       Node      Value in node\n"), std::string::npos) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 6 + 27 + 1) << shown;
    const std::string saved = TheProgram().Folder() + "listing.txt";
    Type(("result save \"" + saved + "\"").c_str());
    EXPECT_EQ(ReadText(saved), shown);
    listing->Close();
    QTest::qWait(10);
}

QTreeWidgetItem* ItemWithText(QTreeWidget* tree, int column, const char* text)
{
    const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchFixedString | Qt::MatchRecursive, column);
    return items.isEmpty() ? nullptr : items.front();
}

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    DoubleClickAt(tree->viewport(), tree->visualItemRect(item).center());
}

// The interface results file with a top model over two superelements, two runs, a complex case
// and read sets: the window shows its tree, its sets and its runs, and each click is the line a
// person would type.
TEST_F(YarroWindow, DatabaseWindowOverSuperelementsRunsAndSets)
{
    std::string error;
    ASSERT_TRUE(hif_database::Write(TheProgram().Folder() + "model.hin", &error)) << error;
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"model.hin"}, frame), 0);
    frame->GetDatabaseWindow()->show();
    PZDatabaseWindow* window = frame->GetDatabaseContent();
    ASSERT_NE(window, nullptr);
    QTest::qWait(20);

    // The models tree: the top model over its superelements; a double-click selects one.
    QTreeWidget* models = window->GetModelsTree();
    ASSERT_EQ(models->topLevelItemCount(), 1);
    QTreeWidgetItem* top = models->topLevelItem(0);
    EXPECT_EQ(top->text(0), "R100");
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "SEL21.IND1");
    EXPECT_EQ(top->child(1)->text(0), "SEL22.IND2");
    EXPECT_EQ(top->text(1), "36") << "the nodes of both superelements";
    models->expandAll();
    DoubleClick(models, top->child(0));
    EXPECT_NE(Journal().find("model select SEL21.IND1\n"), std::string::npos) << Journal();
    ASSERT_EQ(models->selectedItems().size(), 1);
    EXPECT_EQ(models->selectedItems()[0]->text(0), "SEL21.IND1");

    // The sets: by name within the superelement; a double-click shows the set, which is then
    // selected and marked; a double-click below the last set issues nothing.
    window->ShowBar(PZDatabaseWindow::kSetsBar);
    QTreeWidget* sets = window->GetSetsList();
    ASSERT_EQ(sets->topLevelItemCount(), 2);
    EXPECT_EQ(sets->topLevelItem(0)->text(1), "2: ALPHA");
    EXPECT_EQ(sets->topLevelItem(1)->text(1), "1: BETA");
    EXPECT_EQ(sets->topLevelItem(0)->text(0), "SEL21.IND1");
    DoubleClick(sets, sets->topLevelItem(0));
    EXPECT_NE(Journal().find("set select \"2: ALPHA\"\n"), std::string::npos) << Journal();
    QTreeWidgetItem* alpha = ItemWithText(sets, 1, "2: ALPHA");
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->isSelected());
    EXPECT_TRUE(alpha->data(0, PZDatabaseWindow::kShownRole).toBool());
    EXPECT_FALSE(ItemWithText(sets, 1, "1: BETA")->data(0, PZDatabaseWindow::kShownRole).toBool());
    const std::string before = Journal();
    sets->clearSelection();
    DoubleClickAt(sets->viewport(), QPoint(10, sets->viewport()->height() - 5));
    EXPECT_EQ(Journal(), before);

    // The case view: two runs, two cases in run 1, two occurrences of case 12, all enabled.
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultCaseView* cases = window->GetResultCaseView();
    EXPECT_EQ(cases->GetRunList()->count(), 2);
    EXPECT_TRUE(cases->GetRunList()->isEnabled());
    EXPECT_EQ(cases->GetCaseList()->currentText(), "12");
    EXPECT_TRUE(cases->GetCaseList()->isEnabled());
    EXPECT_TRUE(cases->GetOccurrenceList()->isEnabled());
    EXPECT_EQ(cases->GetOccurrenceList()->count(), 2);
    // Case 25 with its one occurrence: the occurrence list is disabled.
    cases->GetCaseList()->setFocus();
    QTest::keyClick(cases->GetCaseList(), Qt::Key_Down);
    QTest::qWait(10);
    EXPECT_NE(Journal().find("result selectcase \"1\" \"25\" \"1\"\n"), std::string::npos) << Journal();
    EXPECT_FALSE(cases->GetOccurrenceList()->isEnabled());
    // Run 2 has no second case: its first case and occurrence, complex.
    cases->GetRunList()->setFocus();
    QTest::keyClick(cases->GetRunList(), Qt::Key_Down);
    QTest::qWait(10);
    EXPECT_NE(Journal().find("result selectcase \"2\" \"12\" \"1\"\n"), std::string::npos) << Journal();
    EXPECT_EQ(cases->GetCaseList()->currentText(), "12");
    EXPECT_FALSE(cases->GetRunList()->isEnabled() && cases->GetCaseList()->isEnabled())
        << "run 2 has one case";
    EXPECT_TRUE(cases->GetKindLine()->text().endsWith(" (Complex)")) << cases->GetKindLine()->text().toStdString();

    // The result tree: an attribute issues nothing, a component its full names.
    QTreeWidget* results = window->GetResultTreeView()->GetTree();
    results->expandAll();
    QTreeWidgetItem* attribute = ItemWithText(results, 0, "DISPLACEMENT");
    ASSERT_NE(attribute, nullptr);
    const std::string beforeAttribute = Journal();
    DoubleClick(results, attribute);
    EXPECT_EQ(Journal(), beforeAttribute);
    QTreeWidgetItem* x = nullptr;
    for (int i = 0; i < attribute->childCount(); ++i)
        if (attribute->child(i)->text(0) == "X")
            x = attribute->child(i);
    ASSERT_NE(x, nullptr);
    results->expandAll();   // the double-click folded the attribute
    DoubleClick(results, x);
    EXPECT_NE(Journal().find("result select \"Nodes\" \"DISPLACEMENT\" \"X\"\n"), std::string::npos) << Journal();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget))
            widget->hide();
    frame->GetDatabaseWindow()->hide();

}

// Tests that read the shown picture back (screen grabs, picks) need a display of their own: on
// one shared with other tests, their windows can cover the view.
#define SKIP_UNLESS_ON_OWN_DISPLAY()                                                                \
    if (!std::getenv("HESKO_OWN_DISPLAY"))                                                        \
    GTEST_SKIP() << "runs on the virtual X server run of its own"

TEST_F(YarroWindow, MouseAndKeysInTheViewport)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    View* view = frame->GetViewForViewport(0);
    ASSERT_NE(view->GetLibraryView()->GetCurrentFrameSet(), nullptr);
    QTest::qWait(20);
    const QPoint centre(view->width() / 2, view->height() / 2);
    const std::regex setView("eye setview( [^ \n]+){13}\n");

    // A right drag journals the camera once at the release, also when nothing changed.
    const auto eye = [view] {
        PZVector point, reference, up;
        view->GetLibraryView()->GetNavigationHandler()->GetViewpoint(&point, &reference, &up);
        return point;
    };
    const PZVector start = eye();
    std::vector<PZVector> eyes;
    for (int dx : {40, 0})
    {
        const std::string before = Journal();
        QTest::mousePress(view, Qt::RightButton, {}, centre);
        QTest::mouseMove(view, centre + QPoint(dx / 2, 5));
        QTest::qWait(10);
        QTest::mouseMove(view, centre + QPoint(dx, 0));
        QTest::qWait(10);
        QTest::mouseRelease(view, Qt::RightButton, {}, centre + QPoint(dx, 0));
        QTest::qWait(10);
        const std::string added = Journal().substr(before.size());
        EXPECT_TRUE(std::regex_match(added, setView)) << added;
        eyes.push_back(eye());
    }
    EXPECT_GT((eyes[0] - start).GetLength(), 1e-3f) << "the drag turned nothing";
    EXPECT_LT((eyes[1] - eyes[0]).GetLength(), 1e-6f);
    // The wheel zooms without a journal line.
    const float zoom = view->GetLibraryView()->GetNavigationHandler()->GetZoomFactor();
    std::string before = Journal();
    QWheelEvent wheel(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_FLOAT_EQ(view->GetLibraryView()->GetNavigationHandler()->GetZoomFactor(), zoom * 1.5f);
    EXPECT_EQ(Journal(), before);
    EXPECT_TRUE(view->GetInteraction().rotationPointStale);

    // A right press while the left button is down is ignored: no navigation, no journal line.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), QPointF(view->mapToGlobal(centre)), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_FALSE(view->GetLibraryView()->GetNavigationHandler()->IsNavigating());
    EXPECT_EQ(Journal(), before);
    QTest::mouseRelease(view, Qt::RightButton, {}, centre);

    // After the zoom the next rotation recomputes the rotation point.
    QTest::mousePress(view, Qt::RightButton, {}, centre);
    EXPECT_FALSE(view->GetInteraction().rotationPointStale);
    QTest::mouseRelease(view, Qt::RightButton, {}, centre);

    // Shift+Ctrl+right drag: a zoom box; the camera is journalled at the release.
    before = Journal();
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // During the drag the box lies over the picture as it was: its edge differs from the
    // picture, the rest is the picture unchanged.
    view->DrawNow();
    QTest::qWait(30);
    const QImage picture = view->screen()->grabWindow(view->winId()).toImage();
    QTest::mousePress(view, Qt::RightButton, both, centre - QPoint(30, 30));
    EXPECT_EQ(view->GetInteraction().mouseMode, 1);
    QTest::mouseMove(view, centre + QPoint(10, 0));
    QTest::qWait(10);
    QTest::mouseMove(view, centre + QPoint(30, 20));
    QTest::qWait(30);
    // Off screen there is no window system to take a picture from.
    if (QGuiApplication::platformName() == "xcb")
    {
        const QImage during = view->screen()->grabWindow(view->winId()).toImage();
        ASSERT_EQ(during.size(), picture.size());
        const QPoint edges[] = {centre + QPoint(0, -30), centre + QPoint(30, 0), centre + QPoint(0, 20)};
        for (const QPoint& p : edges)
        {
            EXPECT_NE(during.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
        }
        // The first box (to centre + (10, 0)) was removed again.
        EXPECT_EQ(during.pixel(centre + QPoint(10, -10)), picture.pixel(centre + QPoint(10, -10)));
        for (const QPoint& p : {QPoint(3, 3), centre, QPoint(view->width() - 4, view->height() - 4)})
        {
            EXPECT_EQ(during.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
        }
    }
    QTest::mouseRelease(view, Qt::RightButton, both, centre + QPoint(30, 20));
    QTest::qWait(10);
    EXPECT_EQ(view->GetInteraction().mouseMode, 0);
    EXPECT_TRUE(std::regex_match(Journal().substr(before.size()), setView)) << Journal().substr(before.size());
    EXPECT_GT(view->GetLibraryView()->GetNavigationHandler()->GetZoomFactor(), zoom * 1.5f);

    // The polygon: Space with two points keeps it with the polygon's message; Escape cancels
    // it with its information line; Escape without a polygon changes nothing.
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    view->GetInteraction().SetMouseMode(4);
    QTest::mouseClick(view, Qt::LeftButton, {}, centre);
    QTest::mouseClick(view, Qt::LeftButton, {}, centre + QPoint(40, 0));
    EXPECT_EQ(view->GetInteraction().selectionPolygon.GetNumPoints(), 2);
    view->setFocus();
    const int blocks = edit->document()->blockCount();
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(view->GetInteraction().selectionPolygon.GetNumPoints(), 2);
    EXPECT_GT(edit->document()->blockCount(), blocks);
    EXPECT_NE(edit->toPlainText().indexOf("Not enough points to close polygon."), -1);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->GetInteraction().selectionPolygon.IsActive());
    EXPECT_NE(edit->toPlainText().indexOf("Polygon selection cancelled."), -1);
    const QString text = edit->toPlainText();
    before = Journal();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(edit->toPlainText(), text);
    EXPECT_EQ(Journal(), before);
}

// Input from outside the program, as the X server brings a person's keys and clicks: sent over a
// connection of its own to the program's windows.
class XInput
{
public:
    XInput() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
                m_root = screen->root;
    }
    ~XInput() { xcb_disconnect(m_connection); }
    bool IsOpen() const { return m_root != 0; }
    void Key(WId window, xcb_keycode_t code)
    {
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
            Send(window, type, code, 0, 0, 0);
    }
    void Click(WId window, int x, int y)
    {
        Send(window, XCB_BUTTON_PRESS, 1, x, y, 0);
        Send(window, XCB_BUTTON_RELEASE, 1, x, y, XCB_BUTTON_MASK_1);
    }
    // Returns once the server has passed everything sent on.
    void Sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    void Send(WId window, uint8_t type, uint8_t detail, int x, int y, uint16_t state)
    {
        // Key and button events share one layout.
        xcb_button_press_event_t event{};
        event.response_type = type;
        event.detail = detail;
        event.root = m_root;
        event.event = xcb_window_t(window);
        event.event_x = event.root_x = int16_t(x);
        event.event_y = event.root_y = int16_t(y);
        event.state = state;
        event.same_screen = 1;
        xcb_send_event(m_connection, 0, xcb_window_t(window), 0, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

// A draw slowed down: the first time the frame set is drawn, the user acts (the input reaches
// the program while the draw still runs).
std::function<void()> g_inputDuringDraw;
bool ActDuringDraw(const PZFrameSetCallbackInfo*, int, int)
{
    if (auto act = std::exchange(g_inputDuringDraw, nullptr))
    {
        act();
        QThread::msleep(150);
    }
    return true;
}

TEST_F(YarroWindow, LongDrawStopsOnInputAndTheInputFollowsInOrder)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    XInput input;
    if (QGuiApplication::platformName() != "xcb" || !input.IsOpen())
        GTEST_SKIP() << "needs the X11 platform";
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 4");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    View* first = frame->GetViewWithNumber(1);
    View* third = frame->GetViewWithNumber(3);
    PZFrameSet* frameSet = first->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    edit->setFocus();
    QTest::qWait(50);
    const QString text = edit->toPlainText();
    const std::string journal = Journal();
    const PZYarroDisplayState& state = document->GetDatabaseManager()->GetDisplayState();

    // What the command window's input line shows while viewport 1 is still the active one.
    std::vector<std::string> typedBeforeTheClick;
    const QMetaObject::Connection watch = QObject::connect(edit, &QPlainTextEdit::textChanged, [&] {
        if (state.GetViewportRecord(0) == 1 && !edit->GetInputText().IsBlank())
            typedBeforeTheClick.push_back(~edit->GetInputText());
    });
    // While viewport 1 draws, "a" is typed (the command window has the focus), then viewport 3
    // is clicked.
    g_inputDuringDraw = [&] {
        input.Key(frame->winId(), 38); // the A key of the server's keyboard map
        input.Click(third->winId(), 10, 10);
        input.Sync();
    };
    frameSet->SetBeforeFrameCallback(&ActDuringDraw, 0, 0);
    first->DrawNow();
    frameSet->SetBeforeFrameCallback(nullptr, 0, 0);
    EXPECT_EQ(g_inputDuringDraw, nullptr) << "the slowed draw never ran";
    // The draw stopped, and nothing the user did ran inside it.
    EXPECT_FALSE(first->GetLibraryView()->IsDrawComplete());
    EXPECT_EQ(edit->toPlainText(), text);
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(state.GetViewportRecord(0), 1);

    // Then all of it, in the order done: the letter reached the command window before the click
    // made viewport 3 the active one (whose message then took the input line's place) and gave
    // it the focus; viewport 1 is drawn whole again.
    QTest::qWait(200);
    QObject::disconnect(watch);
    EXPECT_EQ(typedBeforeTheClick, std::vector<std::string>{"a"});
    EXPECT_EQ(Journal(), journal + "display setviewport 3\n");
    EXPECT_EQ(state.GetViewportRecord(0), 3);
    EXPECT_TRUE(first->GetLibraryView()->IsDrawComplete());

    // A click kept during a draw gives the focus as the click itself would: into the command
    // window clicked while viewport 3 (which had the focus) was drawing.
    Type("model select grid");
    third->setFocus();
    QTest::qWait(20);
    ASSERT_EQ(QApplication::focusWidget(), third);
    const QPoint inEdit = edit->mapTo(frame, QPoint(10, 10));
    g_inputDuringDraw = [&] {
        input.Click(frame->winId(), inEdit.x(), inEdit.y());
        input.Sync();
    };
    PZFrameSet* thirdSet = third->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(thirdSet, nullptr);
    thirdSet->SetBeforeFrameCallback(&ActDuringDraw, 0, 0);
    third->DrawNow();
    thirdSet->SetBeforeFrameCallback(nullptr, 0, 0);
    EXPECT_FALSE(third->GetLibraryView()->IsDrawComplete());
    EXPECT_EQ(QApplication::focusWidget(), third);
    QTest::qWait(200);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(third->GetLibraryView()->IsDrawComplete());

    Type("display setviewport 1");
    Type("display viewports 1");
}

// A drag over draws that take longer than the time between two moves, as on a large model: the
// draw of the view takes the next moves of the path (and, after the last, the release) while it
// runs, as the mouse sends them meanwhile, then goes on for longer than a frame's worth.
struct DragDuringDraws
{
    View* view = nullptr;
    std::vector<QPoint> path;     // the press point, then the moves
    size_t next = 1;
    size_t movesPerDraw = 3;
    bool released = false;
    int draws = 0;
    int picturesWhileHeld = 0;    // draws finished before the release was sent
    int lastDrawCount = 0;
};
DragDuringDraws* g_drag = nullptr;

bool MovesDuringDraw(const PZFrameSetCallbackInfo*, int, int)
{
    DragDuringDraws& drag = *g_drag;
    ++drag.draws;
    const int count = drag.view->GetLibraryView()->GetDrawCount();
    if (!drag.released)
        drag.picturesWhileHeld += count - drag.lastDrawCount;
    drag.lastDrawCount = count;
    for (size_t i = 0; i < drag.movesPerDraw && drag.next < drag.path.size(); ++i)
        QTest::mouseMove(drag.view, drag.path[drag.next++]);
    if (drag.next == drag.path.size() && !drag.released)
    {
        drag.released = true;
        QTest::mouseRelease(drag.view, Qt::RightButton, {}, drag.path.back());
    }
    QThread::msleep(30);
    return true;
}

// The moves with the right button held that reach the widget, in order.
class MovesSeen : public QObject
{
public:
    explicit MovesSeen(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~MovesSeen() override { m_widget->removeEventFilter(this); }
    std::vector<QPoint> points;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            if (const auto* move = static_cast<QMouseEvent*>(event); move->buttons() & Qt::RightButton)
                points.push_back(move->position().toPoint());
        return false;
    }

private:
    QWidget* m_widget;
};

TEST_F(YarroWindow, DragOverLongDrawsShowsPicturesAndEndsAsTheSameDragAndItsJournalLine)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    for (const char* line : {"model select grid", "displayinfo datetime off"})
        Type(line);
    View* view = frame->GetViewForViewport(0);
    PZFrameSet* frameSet = view->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    const QPoint centre(view->width() / 2, view->height() / 2);
    std::vector<QPoint> path{centre - QPoint(60, 20)};
    // A turn that depends on the order of its moves: right, then down, then left.
    for (int i = 0; i < 14; ++i)
        path.push_back(path.back() + (i < 5 ? QPoint(9, 1) : i < 10 ? QPoint(1, 8) : QPoint(-7, 3)));
    const auto picture = [view] {
        QTest::qWait(100);
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    const auto eye = [view] {
        PZVector point, reference, up;
        view->GetLibraryView()->GetNavigationHandler()->GetViewpoint(&point, &reference, &up);
        return point;
    };
    const auto startView = [&] {
        Type("eye isometric + + +");
        Type("eye frame");
        QTest::qWait(50);
    };

    // The same drag with nothing in its way: each move turns the camera and draws at once.
    startView();
    const QImage start = picture();
    QTest::mousePress(view, Qt::RightButton, {}, path.front());
    for (size_t i = 1; i < path.size(); ++i)
        QTest::mouseMove(view, path[i]);
    QTest::mouseRelease(view, Qt::RightButton, {}, path.back());
    const QImage reference = picture();
    const PZVector referenceEye = eye();
    ASSERT_NE(reference, start) << "the drag turned nothing";

    // Over long draws: pictures come while the button is down, every move reaches the view in
    // its order, and the last picture is the one of the drag without the draws in its way.
    startView();
    MovesSeen seen(view);
    DragDuringDraws drag;
    drag.view = view;
    drag.path = path;
    drag.lastDrawCount = view->GetLibraryView()->GetDrawCount();
    g_drag = &drag;
    frameSet->SetBeforeFrameCallback(&MovesDuringDraw, 0, 0);
    const std::string journal = Journal();
    QTest::mousePress(view, Qt::RightButton, {}, path.front());
    QTest::mouseMove(view, path[drag.next++]);
    PZView* library = view->GetLibraryView();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return drag.released && !library->GetNavigationHandler()->IsNavigating() && library->IsDrawComplete();
    }, 10000));
    QTest::qWait(100);
    frameSet->SetBeforeFrameCallback(nullptr, 0, 0);
    g_drag = nullptr;
    EXPECT_GE(drag.picturesWhileHeld, 3) << "draws while the button was down: " << drag.draws;
    EXPECT_EQ(seen.points, std::vector<QPoint>(path.begin() + 1, path.end()));
    EXPECT_TRUE(view->GetLibraryView()->IsDrawComplete());
    EXPECT_LT((eye() - referenceEye).GetLength(), 1e-5f);
    EXPECT_EQ(picture(), reference);

    // The journalled camera gives that picture again.
    const std::string added = Journal().substr(journal.size());
    std::smatch line;
    ASSERT_TRUE(std::regex_search(added, line, std::regex("eye setview[^\n]*"))) << added;
    startView();
    Type(line.str().c_str());
    // The line's numbers have eight digits: an edge may fall on the neighbouring pixel.
    const QImage replayed = picture();
    ASSERT_EQ(replayed.size(), reference.size());
    int differ = 0;
    for (int y = 0; y < replayed.height(); ++y)
        for (int x = 0; x < replayed.width(); ++x)
            differ += replayed.pixel(x, y) != reference.pixel(x, y);
    EXPECT_LE(differ, replayed.width() * replayed.height() / 1000);
}

// What the user does while a draw of the program's own runs past a frame's worth: presses,
// keys and the wheel stop it; a move, with the button held or not, lets it finish.
TEST_F(YarroWindow, InputDuringALongDrawStopsItOrLetsItFinish)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    View* view = frame->GetViewForViewport(0);
    PZFrameSet* frameSet = view->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    const QPoint centre(view->width() / 2, view->height() / 2);
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    struct Case
    {
        const char* input;
        bool rightButtonHeld;
        std::function<void()> act;
        bool stops;
    };
    const Case cases[] = {
        {"a key", false, [&] { QTest::keyClick(edit, Qt::Key_A); }, true},
        {"a right press", false, [&] { QTest::mousePress(view, Qt::RightButton, {}, centre); }, true},
        {"a wheel turn", false,
         [&] {
             QWheelEvent wheel(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view, &wheel);
         },
         true},
        {"a move", false, [&] { QTest::mouseMove(view, centre + QPoint(5, 0)); }, false},
        {"a move of a drag", true, [&] { QTest::mouseMove(view, centre + QPoint(8, 3)); }, false},
        {"the end of a drag that moved on", true,
         [&] {
             QTest::mouseMove(view, centre + QPoint(12, 3));
             QTest::mouseRelease(view, Qt::RightButton, {}, centre + QPoint(12, 3));
         },
         true},
    };
    for (const Case& test : cases)
    {
        edit->setFocus();
        if (test.rightButtonHeld)
            QTest::mousePress(view, Qt::RightButton, {}, centre);
        QTest::qWait(50);
        g_inputDuringDraw = test.act;
        frameSet->SetBeforeFrameCallback(&ActDuringDraw, 0, 0);
        view->DrawNow();
        frameSet->SetBeforeFrameCallback(nullptr, 0, 0);
        EXPECT_EQ(g_inputDuringDraw, nullptr) << test.input << ": the slowed draw never ran";
        EXPECT_EQ(view->GetLibraryView()->IsDrawComplete(), !test.stops) << test.input;
        // What was kept is handed on, and the view is drawn whole again.
        EXPECT_TRUE(QTest::qWaitFor([view] { return view->GetLibraryView()->IsDrawComplete(); }, 5000)) << test.input;
        QTest::qWait(50);
        if (view->GetLibraryView()->GetNavigationHandler()->IsNavigating())
            QTest::mouseRelease(view, Qt::RightButton, {}, centre);
        // The key went, after the draw, to the command window.
        if (std::string(test.input) == "a key")
        {
            EXPECT_EQ(~edit->GetInputText(), std::string("a"));
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QTest::qWait(20);
    }
    Type("eye frame");
}

// The four viewports as the X server shows them (the viewports are windows of their own, which
// only the server's picture holds), at a quarter of their size, against their reference: Fusion
// style, the grid in viewport 1 seen from the isometric eye, its information box naming the
// viewport (more than one is shown), the other three empty, the active viewport framed.
TEST_F(YarroWindow, FourViewportsLookLikeTheirReference)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 4");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    for (const char* line : {"model select grid", "displayinfo datetime off", "eye isometric + + +", "eye frame"})
        Type(line);
    QTest::qWait(200);
    CSplitterWndEx* splitter = frame->GetSplitter();
    const QPoint origin = splitter->mapTo(frame, QPoint(0, 0));
    const QImage shot = frame->screen()
                            ->grabWindow(frame->winId(), origin.x(), origin.y(), splitter->width(), splitter->height())
                            .toImage()
                            .scaled(splitter->width() / 4, splitter->height() / 4, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(reference_image::MatchesReference("four_viewports", reference_image::PictureOf(shot), "app"));
    Type("display viewports 1");
}

TEST_F(YarroWindow, PickingAndPolygonIntoTheCurrentSet)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    if (!TheProgram().app.GetDocument()->GetDatabaseManager()->GetModelCount())
    {
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    }
    Type("model select grid");
    Type("eye frame");
    // Until the database window refreshes the set list, the new set is selected after the list
    // is filled here.
    Type("set new Picked");
    PZYarroDatabaseManager* manager = TheProgram().app.GetDocument()->GetDatabaseManager();
    manager->GetDisplayState().FillElementSetList();
    Type("set select Picked");
    // The whole model in the picture, the set current.
    Type("set addmodel grid");
    Type("set show both");
    View* view = frame->GetViewForViewport(0);
    QTest::qWait(20);
    const QPoint centre(view->width() / 2, view->height() / 2);
    ViewInteraction& gestures = view->GetInteraction();

    // Pick to add, then to remove: one command each with the model and the element.
    const struct
    {
        int mode;
        const char* line;
    } picks[] = {{2, "set addelement \"grid\" [0-9]+\n"}, {3, "set subtractelement \"grid\" [0-9]+\n"}};
    for (const auto& c : picks)
    {
        gestures.SetMouseMode(c.mode);
        const std::string before = Journal();
        QTest::mouseClick(view, Qt::LeftButton, {}, centre);
        QTest::qWait(10);
        const std::string added = Journal().substr(before.size());
        EXPECT_TRUE(std::regex_match(added, std::regex(c.line))) << added;
    }
    gestures.SetMouseMode(3);
    EXPECT_EQ(gestures.mouseMode, 0);

    // Ctrl+click starts node labelling once.
    std::string before = Journal();
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre + QPoint(3, 3));
    QTest::qWait(10);
    std::string added = Journal().substr(before.size());
    EXPECT_EQ(added.find("result startlabelnodes"), 0u) << added;
    EXPECT_EQ(added.find("result startlabelnodes", 1), std::string::npos) << added;
    Type("result clearlabels");

    // A polygon over the left of the picture, intersecting the whole model: the closing click ends
    // in one command and leaves part of the model in the set. It stays clear of the centre, where
    // the grid's middle node touches every element.
    PZDataSetManager* sets = GetFirstSetManager();
    const int setId = view->GetViewAttributes()->setIndex;
    ASSERT_NE(sets->GetSetByID(setId), nullptr);
    Type("set addmodel grid");
    const int whole = sets->GetSetByID(setId)->GetNumItems();
    gestures.selectionOperation = 1;
    // Elements the polygon touches count too.
    manager->GetDisplayState().rubberbandMode = 1;
    gestures.SetMouseMode(4);
    before = Journal();
    const int left = 5, right = centre.x() - 40, top = 5, bottom = view->height() - 5;
    const QPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left + 1, top + 1}};
    for (const QPoint& p : corners)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, p);
        QTest::qWait(5);
    }
    added = Journal().substr(before.size());
    EXPECT_EQ(added.find("set intersectbypolypartitioners"), 0u) << added;
    EXPECT_EQ(added.find("\nset ", 0), std::string::npos) << added;
    EXPECT_FALSE(gestures.selectionPolygon.IsActive());
    EXPECT_GT(sets->GetSetByID(setId)->GetNumItems(), 0);
    EXPECT_LT(sets->GetSetByID(setId)->GetNumItems(), whole);
    manager->GetDisplayState().rubberbandMode = 0;
}

TEST_F(YarroWindow, ResultWindowsOpenFromTheFrame)
{
    // The tests share one program: a window an earlier test left open (the evaluation window
    // comes up with many commands) would hide whether this one opened it.
    frame->CloseModelessDialogs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->GetDialog(MainFrame::Dialog::Evaluation); }, 5000));
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::ResultSettings));
    QWidget* sheet = frame->GetDialog(MainFrame::Dialog::ResultSettings);
    ASSERT_NE(sheet, nullptr);
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 4);
    ASSERT_TRUE(frame->OpenDialog(MainFrame::Dialog::SurfaceAndLayer));

    // The evaluation window does not come up while a "set" command runs.
    CommandSession* session = GetCommandSession();
    ASSERT_NE(session, nullptr);
    session->EnterCommand();
    session->SetCurrentCommandId(212);
    frame->ShowEvaluationDialog();
    session->LeaveCommand();
    EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Evaluation), nullptr);
    frame->ShowEvaluationDialog();
    EXPECT_NE(frame->GetDialog(MainFrame::Dialog::Evaluation), nullptr);

    // The close-all closes the three (deleted once the event loop comes round: waited for).
    frame->CloseModelessDialogs();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !frame->GetDialog(MainFrame::Dialog::ResultSettings) && !frame->GetDialog(MainFrame::Dialog::SurfaceAndLayer) &&
               !frame->GetDialog(MainFrame::Dialog::Evaluation);
    }, 5000));
    for (MainFrame::Dialog dialog :
         {MainFrame::Dialog::ResultSettings, MainFrame::Dialog::SurfaceAndLayer, MainFrame::Dialog::Evaluation})
        EXPECT_EQ(frame->GetDialog(dialog), nullptr) << int(dialog);
}

// "result select" of a complex case's result brings up the evaluation window; the same selection
// made inside a "set" command (a set shown again selects the shown result anew) does not.
TEST_F(YarroWindow, ResultSelectOpensTheEvaluationWindowButNotInsideASetCommand)
{
    std::string error;
    ASSERT_TRUE(hif_database::Write(TheProgram().Folder() + "model.hin", &error)) << error;
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"model.hin"}, frame), 0);
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    const auto closeAll = [this] {
        frame->CloseModelessDialogs();
        return QTest::qWaitFor([&] { return !frame->GetDialog(MainFrame::Dialog::Evaluation); }, 5000);
    };
    ASSERT_TRUE(closeAll());
    Type("model select sel21.ind1");
    const struct
    {
        const char* line;
        const char* told;  // the selection's line in the message window
        bool opens;
    } cases[] = {
        {"result select node displ x", "Nodes DISPLACEMENT X selected", false},  // run 1: a real case
        {"result selectcase 2 12 1", "Run 2, Result case 12, 1 selected", false},
        {"result select node displ y", "Nodes DISPLACEMENT Y selected", true},
        // Each selects the shown result again for the set, inside the set command.
        {"set select alpha", "Nodes DISPLACEMENT Y selected\nSet \"2: ALPHA\" set active.", false},
        {"set show", "Nodes DISPLACEMENT Y selected", false},
        {"set show both", "Nodes DISPLACEMENT Y selected", false},
        {"result select node displ x", "Nodes DISPLACEMENT X selected", true},
    };
    for (const auto& c : cases)
    {
        const int told = edit->toPlainText().count(QString::fromUtf8(c.told));
        Type(c.line);
        EXPECT_GT(edit->toPlainText().count(QString::fromUtf8(c.told)), told)
            << c.line << "\n"
            << edit->toPlainText().right(300).toStdString();
        EXPECT_EQ(frame->GetDialog(MainFrame::Dialog::Evaluation) != nullptr, c.opens) << c.line;
        ASSERT_TRUE(closeAll());
    }
}

// Opens a menu of the menu bar (or a submenu path "A/B") by clicks and clicks the item; false
// when a menu is missing or the item is shown disabled (then the menu is closed again).
static bool ChooseMenuItem(MainFrame* frame, const QString& path, int commandId)
{
    QMenu* menu = nullptr;
    QWidget* owner = frame->menuBar();
    for (const QString& title : path.split('/'))
    {
        const QList<QAction*> actions = menu ? menu->actions() : frame->menuBar()->actions();
        QAction* opener = nullptr;
        for (QAction* action : actions)
            if (action->menu() && action->text() == title)
                opener = action;
        if (!opener)
            return false;
        const QRect place = menu ? menu->actionGeometry(opener) : frame->menuBar()->actionGeometry(opener);
        QTest::mouseClick(owner, Qt::LeftButton, {}, place.center());
        menu = opener->menu();
        owner = menu;
        // A clicked submenu opens after the toolkit's popup delay (a timer of its own), later
        // still on a loaded machine: waited for, not given a fixed time.
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return false;
    }
    QAction* item = frame->GetAction(commandId);
    if (!item || !menu->actions().contains(item) || !item->isEnabled())
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTest::qWait(20);
    return true;
}

// The active viewport as it is on the screen.
static QImage GrabViewport(View* view)
{
    return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB888);
}

// How many pixels of the rectangle have exactly the colour.
// The y values of a curve exported as text: the points follow the dashed line under its header.
static std::vector<float> ExportedCurveValues(const std::string& path)
{
    std::istringstream exported(ReadText(path));
    std::string line;
    std::vector<float> values;
    bool points = false;
    while (std::getline(exported, line))
    {
        if (line.rfind("-----", 0) == 0)
            points = true;
        float x = 0.0f, y = 0.0f;
        if (points && std::istringstream(line) >> x >> y)
            values.push_back(y);
    }
    return values;
}

static int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}

TEST_F(YarroWindow, GraphFromTheMenuPickedDrawnExportedAndReported)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    // A navy graph background that neither the fringe nor the viewport's background has.
    ASSERT_NO_FATAL_FAILURE(ShowGridStressWithAGraph("graph color 0 0 128"));
    View* view = frame->GetViewForViewport(0);
    QTest::qWait(100);
    const QRect upperRight(view->width() / 2 + 2, 2, view->width() / 2 - 4, view->height() / 2 - 4);
    const QRgb navy = qRgb(0, 0, 128), red = qRgb(255, 0, 0);
    EXPECT_EQ(CountColour(GrabViewport(view), upperRight, navy), 0);

    // Graph > Generate graph...: the node scalar of the shown case is offered.
    ASSERT_TRUE(ChooseMenuItem(frame, "&Graph", 32955));
    auto* dialog = qobject_cast<PZGraphConstructionDialog*>(frame->GetDialog(MainFrame::Dialog::GraphConstruction));
    ASSERT_NE(dialog, nullptr);
    auto* attributes = dialog->FindControl<QComboBox>(PZGraphConstructionDialog::AttributesList);
    auto* components = dialog->FindControl<QComboBox>(PZGraphConstructionDialog::ComponentsList);
    auto* items = dialog->FindControl<QTreeWidget>(PZGraphConstructionDialog::ItemsList);
    ASSERT_TRUE(attributes && components && items);
    EXPECT_EQ(attributes->currentText(), "SCALARS (Nodal)");
    EXPECT_EQ(components->currentText(), "stress");

    // Clicks into the model pick nodes for the graph, one command each.
    std::string before = Journal();
    const QPoint centre(view->width() / 2, view->height() / 2);
    for (const QPoint& offset : {QPoint(0, 0), QPoint(-60, 30), QPoint(60, 30), QPoint(0, -60)})
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, centre + offset);
        QTest::qWait(20);
    }
    const std::string picked = Journal().substr(before.size());
    std::vector<int> nodes;
    const std::regex selectLine("graph selectnode \"?grid\"? ([0-9]+)\n");
    for (auto line = std::sregex_iterator(picked.begin(), picked.end(), selectLine); line != std::sregex_iterator();
         ++line)
        nodes.push_back(std::stoi((*line)[1]));
    ASSERT_GE(nodes.size(), 2u) << picked;
    const PZYarroViewAttributes* record = view->GetViewAttributes();
    ASSERT_EQ(record->GetNumGraphItems(), int(nodes.size()));
    EXPECT_EQ(items->topLevelItemCount(), int(nodes.size()));

    // Create draws the curve into the upper right quadrant of the viewport.
    before = Journal();
    QTest::mouseClick(dialog->FindControl<QPushButton>(PZGraphConstructionDialog::CreateButton), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_EQ(Journal().substr(before.size()).rfind("graph nodes \"", 0), 0u) << Journal().substr(before.size());
    EXPECT_NE(frame->GetCommandWindow()->GetCommandEdit()->toPlainText().lastIndexOf("Curve drawn."), -1);
    const QImage drawn = GrabViewport(view);
    EXPECT_GT(CountColour(drawn, upperRight, navy), upperRight.width() * upperRight.height() / 4);
    EXPECT_GT(CountColour(drawn, upperRight, red), 10);

    // Exported as text: one point per picked node, its value the grid's field at that node.
    Type("graph export curve.txt");
    const std::vector<float> values = ExportedCurveValues(TheProgram().Folder() + "curve.txt");
    ASSERT_EQ(values.size(), nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k)
    {
        const int index = nodes[k] - 1;
        EXPECT_NEAR(values[k], PZFGridStress(index % 3, index / 3 % 3, index / 9, 2), 1e-5) << nodes[k];
    }

    // The legend editor of Graph > Options... lists the curve.
    ASSERT_TRUE(ChooseMenuItem(frame, "&Graph", 32958));
    QWidget* options = frame->GetDialog(MainFrame::Dialog::GraphOptions);
    ASSERT_NE(options, nullptr);
    QPushButton* editLegend = nullptr;
    for (QPushButton* button : options->findChildren<QPushButton*>())
        if (button->text() == "Edit Legend")
            editLegend = button;
    ASSERT_NE(editLegend, nullptr);
    QTest::mouseClick(editLegend, Qt::LeftButton);
    QTest::qWait(20);
    auto* legend = options->findChild<PZEditLegendDialog*>();
    ASSERT_NE(legend, nullptr);
    auto* curves = legend->FindControl<QListWidget>(PZEditLegendDialog::CurvesList);
    ASSERT_TRUE(curves && curves->count() == 1);
    EXPECT_EQ(curves->item(0)->text(), dialog->GetControlText(PZGraphConstructionDialog::CurveNameEdit).IsEmpty()
                                           ? ""
                                           : ~dialog->GetControlText(PZGraphConstructionDialog::CurveNameEdit));
    // Renamed there, the curve carries the new name into the graph and its export.
    curves->setCurrentRow(0);
    QTest::mouseClick(legend->FindControl<QPushButton>(PZEditLegendDialog::RenameButton), Qt::LeftButton);
    PZEditCurveName* nameBox = legend->GetCurveNameBox();
    ASSERT_NE(nameBox, nullptr);
    auto* nameEdit = nameBox->FindControl<QLineEdit>(PZEditCurveName::NameEdit);
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->selectAll();
    QTest::keyClicks(nameEdit, "renamed curve");
    QTest::mouseClick(nameBox->FindControl<QPushButton>(PZEditCurveName::OkButton), Qt::LeftButton);
    QTest::mouseClick(legend->FindControl<QPushButton>(PZEditLegendDialog::ApplyButton), Qt::LeftButton);
    QTest::qWait(20);
    Type("graph export renamed.txt");
    EXPECT_NE(ReadText(TheProgram().Folder() + "renamed.txt").find("Curve 1 of 1: \"renamed curve\""), std::string::npos)
        << ReadText(TheProgram().Folder() + "renamed.txt");

    // The graph goes to the report builder.
    const std::string builderRecord = TheProgram().Folder() + "builder";
    setenv("FAKE_BUILDER_RECORD", builderRecord.c_str(), 1);
    Type("rep addgraph \"Graph\", \"along the picked nodes\", capturesize 300 200 background 255 255 255");
    for (int wait = 0; wait < 100 && frame->GetCommandWindow()->GetCommandEdit()->toPlainText().lastIndexOf(
                                         "graph situation") == -1;
         ++wait)
        QTest::qWait(100);
    EXPECT_NE(frame->GetCommandWindow()->GetCommandEdit()->toPlainText().lastIndexOf(
                  "Captured and sent graph situation to reporter"),
              -1)
        << frame->GetCommandWindow()->GetCommandEdit()->toPlainText().right(300).toStdString();
    EXPECT_GT(ReadText(builderRecord + ".msgs").size(), size_t(300 * 200 * 3));
    unsetenv("FAKE_BUILDER_RECORD");

    frame->CloseModelessDialogs();
    Type("graph clearselection");
    Type("graph show none");
}

// The graph over occurrences: Graph > Generate graph... in occurrence mode, a node picked in the
// view, both occurrences of the case chosen one after the other (a row each, with the node's
// value), and Create draws the curve; its export holds the node's value in each occurrence.
TEST_F(YarroWindow, GraphOverOccurrencesOfAPickedNode)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    ASSERT_NO_FATAL_FAILURE(ShowGridStressWithAGraph("graph clearselection"));
    View* view = frame->GetViewForViewport(0);
    QTest::qWait(100);

    ASSERT_TRUE(ChooseMenuItem(frame, "&Graph", 32955));
    auto* dialog = qobject_cast<PZGraphConstructionDialog*>(frame->GetDialog(MainFrame::Dialog::GraphConstruction));
    ASSERT_NE(dialog, nullptr);
    auto* occurrenceMode = dialog->FindControl<QAbstractButton>(PZGraphConstructionDialog::OccurrencesRadio);
    auto* occurrences = dialog->FindControl<QComboBox>(PZGraphConstructionDialog::OccurrencesList);
    auto* items = dialog->FindControl<QTreeWidget>(PZGraphConstructionDialog::ItemsList);
    ASSERT_TRUE(occurrenceMode && occurrences && items);
    QTest::mouseClick(occurrenceMode, Qt::LeftButton);
    QTest::qWait(20);

    // A click into the model picks one node, exclusively.
    std::string before = Journal();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() / 2));
    QTest::qWait(50);
    const std::string picked = Journal().substr(before.size());
    std::smatch match;
    ASSERT_TRUE(std::regex_search(picked, match, std::regex("graph selectnode exclusive \"?grid\"? ([0-9]+)\n"))) << picked;
    const int node = std::stoi(match[1]);
    ASSERT_EQ(occurrences->count(), 2);

    // Each occurrence chosen adds its row with the node's value there (state 2 doubles state 1).
    const int index = node - 1;
    const float first = PZFGridStress(index % 3, index / 3 % 3, index / 9, 2);
    items->clear();
    for (int entry : {0, 1})
    {
        // Chosen from the opened list with the keyboard, as a user chooses.
        occurrences->showPopup();
        QAbstractItemView* list = occurrences->view();
        list->setCurrentIndex(list->model()->index(entry, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTest::qWait(20);
    }
    ASSERT_EQ(items->topLevelItemCount(), 2);
    for (int row : {0, 1})
        EXPECT_NEAR(items->topLevelItem(row)->text(1).toFloat(), first * float(row + 1), 1e-4) << row;

    before = Journal();
    QTest::mouseClick(dialog->FindControl<QPushButton>(PZGraphConstructionDialog::CreateButton), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_EQ(Journal().substr(before.size()).rfind("graph occurrences \"", 0), 0u) << Journal().substr(before.size());
    EXPECT_NE(frame->GetCommandWindow()->GetCommandEdit()->toPlainText().lastIndexOf("Curve drawn."), -1);

    Type("graph export occurrences.txt");
    const std::vector<float> values = ExportedCurveValues(TheProgram().Folder() + "occurrences.txt");
    ASSERT_EQ(values.size(), 2u) << ReadText(TheProgram().Folder() + "occurrences.txt");
    EXPECT_NEAR(values[0], first, 1e-4);
    EXPECT_NEAR(values[1], 2.0f * first, 1e-4);
    dialog->CloseDialog();
}

// The nodes of an interface-file listing for hifmake: "record S GCOORD n : n x y z" gives the
// coordinates and "record S RVNODDIS o n : 0 n 1 0 x y z" the displacement in occurrence o of
// node n of superelement S; keyed by superelement, node and (for displacements) occurrence.
struct ListedNodes
{
    std::map<std::pair<int, int>, std::array<float, 3>> coordinates;
    std::map<std::tuple<int, int, int>, float> displacementX;
};

static ListedNodes ReadListedNodes(const std::string& path)
{
    ListedNodes nodes;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string record, kind, colon;
        int superelement = 0;
        if (!(words >> record >> superelement >> kind) || record != "record")
            continue;
        if (kind == "GCOORD")
        {
            int node = 0, again = 0;
            std::array<float, 3> xyz{};
            if (words >> node >> colon >> again >> xyz[0] >> xyz[1] >> xyz[2])
                nodes.coordinates[{superelement, node}] = xyz;
        }
        else if (kind == "RVNODDIS")
        {
            int occurrence = 0, node = 0, zero = 0, again = 0, one = 0, system = 0;
            float x = 0.0f;
            if (words >> occurrence >> node >> colon >> zero >> again >> one >> system >> x)
                nodes.displacementX[{superelement, node, occurrence}] = x;
        }
    }
    return nodes;
}

// Graph > Generate graph... over the superelements of an interface file, undeformed and
// deformed: every node Ctrl+clicked in the view gets its row in "Selected items" (the
// superelement's name, the node's ID and its coordinates); in occurrence mode the clicked node's
// value is listed for each occurrence chosen, and Create draws the curve of those values.
TEST_F(YarroWindow, GraphDialogListsCtrlClickedNodesOfAnInterfaceFile)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    const std::string listing = FixturesDir() + "/hif/superelements.txt";
    const std::string make = std::string(HIFMAKE_PROGRAM) + " \"" + listing + "\" superelements.hin > /dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const ListedNodes listed = ReadListedNodes(listing);
    ASSERT_EQ(listed.coordinates.size(), 25u);
    // The superelements' names by their number in the listing.
    const std::map<std::string, int> superelements = {{"SEL21.IND1", 2}, {"SEL22.IND2", 3}};
    const std::regex selectLine("graph selectnode (exclusive )?\"?(SEL2[12]\\.IND[12])\"? ([0-9]+)\n");

    for (const char* shape : {"model undeformed", "model deformed"})
    {
        SCOPED_TRACE(shape);
        Type("display setviewport 1");
        Type("display viewports 1");
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"superelements.hin"}, frame), 0);
        for (const char* line : {"model select R100", shape, "model scaledeformations 3", "result selectcase 1 12 1",
                                 "result select Nodes DISPLACEMENT X", "eye isometric + + +", "eye frame"})
            Type(line);
        View* view = frame->GetViewForViewport(0);
        ASSERT_TRUE(ChooseMenuItem(frame, "&Graph", 32955));
        auto* dialog = qobject_cast<PZGraphConstructionDialog*>(frame->GetDialog(MainFrame::Dialog::GraphConstruction));
        ASSERT_NE(dialog, nullptr);
        auto* items = dialog->FindControl<QTreeWidget>(PZGraphConstructionDialog::ItemsList);
        auto* occurrenceMode = dialog->FindControl<QAbstractButton>(PZGraphConstructionDialog::OccurrencesRadio);
        auto* occurrences = dialog->FindControl<QComboBox>(PZGraphConstructionDialog::OccurrencesList);
        ASSERT_TRUE(items && occurrenceMode && occurrences);
        // Moved aside, as a user drags it off the model.
        dialog->move(view->mapToGlobal(QPoint(view->width() + 20, 0)));
        QTest::qWait(100);
        EXPECT_NE(frame->GetCommandWindow()->GetCommandEdit()->toPlainText().lastIndexOf("All selected items cleared."),
                  -1);
        EXPECT_EQ(items->topLevelItemCount(), 0);

        // Ctrl+clicks over the model: a row per node they picked, in the order picked.
        std::string before = Journal();
        const QPoint centre(view->width() / 2, view->height() / 2);
        for (const QPoint& offset : {QPoint(0, 0), QPoint(-40, 20), QPoint(40, 20), QPoint(0, -40), QPoint(-20, -10)})
        {
            QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre + offset);
            QTest::qWait(20);
        }
        const std::string picked = Journal().substr(before.size());
        std::vector<std::pair<std::string, int>> nodes;
        for (auto line = std::sregex_iterator(picked.begin(), picked.end(), selectLine); line != std::sregex_iterator();
             ++line)
            nodes.emplace_back((*line)[2], std::stoi((*line)[3]));
        ASSERT_GE(nodes.size(), 2u) << picked;
        ASSERT_EQ(items->topLevelItemCount(), int(nodes.size())) << picked;
        for (size_t k = 0; k < nodes.size(); ++k)
        {
            const QTreeWidgetItem* row = items->topLevelItem(int(k));
            EXPECT_EQ(row->text(0).toStdString(), nodes[k].first);
            EXPECT_EQ(row->text(1).toInt(), nodes[k].second);
            const auto& xyz = listed.coordinates.at({superelements.at(nodes[k].first), nodes[k].second});
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(row->text(2 + c).toFloat(), xyz[size_t(c)]) << k << " " << c;
        }

        // Occurrence mode: a Ctrl+clicked node, then both occurrences chosen, a row each with the
        // node's value there; Create draws the curve through those values.
        QTest::mouseClick(occurrenceMode, Qt::LeftButton);
        QTest::qWait(20);
        before = Journal();
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre);
        QTest::qWait(50);
        const std::string chosen = Journal().substr(before.size());
        std::smatch match;
        ASSERT_TRUE(std::regex_search(chosen, match, selectLine)) << chosen;
        const int superelement = superelements.at(match[2]), node = std::stoi(match[3]);
        ASSERT_EQ(occurrences->count(), 2);
        for (int entry : {0, 1})
        {
            occurrences->showPopup();
            QAbstractItemView* list = occurrences->view();
            list->setCurrentIndex(list->model()->index(entry, 0));
            QTest::keyClick(list, Qt::Key_Return);
            QTest::qWait(20);
        }
        ASSERT_EQ(items->topLevelItemCount(), 2);
        for (int occurrence : {1, 2})
            EXPECT_FLOAT_EQ(items->topLevelItem(occurrence - 1)->text(1).toFloat(),
                            listed.displacementX.at({superelement, node, occurrence}));
        if (auto* all = dialog->FindControl<QAbstractButton>(PZGraphConstructionDialog::AllOccurrencesCheck);
            all && all->isChecked())
            QTest::mouseClick(all, Qt::LeftButton);
        before = Journal();
        QTest::mouseClick(dialog->FindControl<QPushButton>(PZGraphConstructionDialog::CreateButton), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_EQ(Journal().substr(before.size()).rfind("graph occurrences \"", 0), 0u) << Journal().substr(before.size());
        Type("graph export occurrences.txt");
        const std::vector<float> values = ExportedCurveValues(TheProgram().Folder() + "occurrences.txt");
        ASSERT_EQ(values.size(), 2u) << ReadText(TheProgram().Folder() + "occurrences.txt");
        for (int occurrence : {1, 2})
            EXPECT_FLOAT_EQ(values[size_t(occurrence - 1)], listed.displacementX.at({superelement, node, occurrence}));
        dialog->CloseDialog();
        Type("graph show none");
    }
}

TEST_F(YarroWindow, MenuItemsWriteTheLineOfTheTypedCommand)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    if (!TheProgram().app.GetDocument()->GetDatabaseManager()->GetModelCount())
    {
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    }
    Type("model select grid");
    // Each item once through its menu; the typed line of the same command is the reference.
    const struct
    {
        const char* menu;
        int id;
        const char* typed;
    } cases[] = {
        {"&Window", 32999, "display viewports 2v"},
        {"&Window", 32968, "display viewports 1"},
        {"&Display", 32994, "display lines"},
        {"&Display", 32993, "display surfaces"},
        {"&Display/&Eye", 33177, "eye rotto 0 0 0"},
        {"&Display/&Eye", 33181, "eye isometric + + +"},
        {"&Display/Beam &width", 33218, "displaysettings beamwidth 5"},
        {"&Display/Beam &width", 33216, "displaysettings beamwidth 3"},
    };
    for (const auto& c : cases)
    {
        const std::string before = Journal();
        Type(c.typed);
        const std::string typedLine = Journal().substr(before.size());
        ASSERT_FALSE(typedLine.empty()) << c.typed;
        const std::string mark = Journal();
        EXPECT_TRUE(ChooseMenuItem(frame, c.menu, c.id)) << c.id;
        EXPECT_EQ(Journal().substr(mark.size()), typedLine) << c.id;
    }
    // The key of an item runs it as well.
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
    std::string mark = Journal();
    QTest::keyClick(frame, Qt::Key_2, Qt::ControlModifier);
    QTest::qWait(20);
    QTest::keyClick(frame, Qt::Key_1, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_EQ(Journal().substr(mark.size()), "display viewports 2V\ndisplay viewports 1\n");

    // Start logging proposes Yarro<digits of the database's name>.jnl in its folder; cancelled,
    // nothing is journalled.
    QString proposed;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&proposed, &poll] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
        {
            proposed = chooser->selectedFiles().value(0);
            poll.stop();
            chooser->reject();
        }
    });
    poll.start();
    mark = Journal();
    ASSERT_TRUE(ChooseMenuItem(frame, "&File", 32982));
    EXPECT_EQ(QFileInfo(proposed).fileName(), "Yarro.jnl");
    EXPECT_EQ(Journal(), mark);
    // With R12's results open: Yarro12.jnl in the results' folder.
    std::filesystem::copy_file(TheProgram().Folder() + "grid.pzf", TheProgram().Folder() + "R12.pzf",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"R12.pzf"}, frame), 0);
    proposed.clear();
    poll.start();
    mark = Journal();
    ASSERT_TRUE(ChooseMenuItem(frame, "&File", 32982));
    EXPECT_EQ(QFileInfo(proposed).fileName(), "Yarro12.jnl");
    EXPECT_EQ(QFileInfo(proposed).absolutePath() + "/", QString::fromStdString(TheProgram().Folder()));
    EXPECT_EQ(Journal(), mark);
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");

    // The complement mesh switches on and off again.
    PZFrameSet* frameSet = frame->GetViewForViewport(0)->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    const bool before = frameSet->GetAttributes().m_showComplementMesh;
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33259));
    EXPECT_NE(frameSet->GetAttributes().m_showComplementMesh, before);
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33259));
    EXPECT_EQ(frameSet->GetAttributes().m_showComplementMesh, before);
}

TEST_F(YarroWindow, MenuItemStatesFollowTheProgram)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    if (!TheProgram().app.GetDocument()->GetDatabaseManager()->GetModelCount())
    {
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    }
    Type("model select grid");
    Type("set select NONE");
    frame->UpdateCommandStates();
    // No current set: every item that edits the set is off; the set-free items stay on.
    for (int id : {33274, 32889, 32928, 32935, 33278, 33279, 33280, 32868, 32930, 32976, 33252, 33253})
        EXPECT_FALSE(frame->GetAction(id)->isEnabled()) << id;
    for (int id : {32959, 33275, 33277, 32968})
        EXPECT_TRUE(frame->GetAction(id)->isEnabled()) << id;
    EXPECT_FALSE(ChooseMenuItem(frame, "&Set", 33274));

    // With a set made in the program and current, they come on; Pick to add twice leaves the mode.
    Type("set new MenuSet");
    PZYarroDatabaseManager* manager = TheProgram().app.GetDocument()->GetDatabaseManager();
    manager->GetDisplayState().FillElementSetList();
    Type("set select MenuSet");
    frame->UpdateCommandStates();
    for (int id : {33274, 32889, 33278, 32868, 33252})
        EXPECT_TRUE(frame->GetAction(id)->isEnabled()) << id;
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33252));
    EXPECT_TRUE(frame->GetAction(33252)->isChecked());
    EXPECT_EQ(frame->GetViewForViewport(0)->GetInteraction().mouseMode, 2);
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33252));
    EXPECT_FALSE(frame->GetAction(33252)->isChecked());
    EXPECT_EQ(frame->GetViewForViewport(0)->GetInteraction().mouseMode, 0);

    // Select outside/opposite and Include touched by each flip their own bit.
    PZYarroDisplayState& state = manager->GetDisplayState();
    const int mode = state.rubberbandMode;
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33275));
    EXPECT_EQ(state.rubberbandMode, mode ^ 2);
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 33277));
    EXPECT_EQ(state.rubberbandMode, mode ^ 3);
    EXPECT_EQ(frame->GetAction(33275)->isChecked(), (state.rubberbandMode & 2) != 0);
    EXPECT_EQ(frame->GetAction(33277)->isChecked(), (state.rubberbandMode & 1) != 0);
    Type("set select NONE");

    // Copying attributes from the active viewport (1) is off, from a viewport without a case too.
    for (int id : {33243, 33246, 33244, 33248})
        EXPECT_FALSE(frame->GetAction(id)->isEnabled()) << id;

    // "Reload result when set changes" flips its flag without a journal line.
    PZYarroViewAttributes* record = frame->GetViewForViewport(0)->GetViewAttributes();
    const int key = record->resultKey;
    // The item needs a current result; which one does not matter to the flag.
    record->resultKey = 0;
    frame->UpdateCommandStates();
    const bool reload = record->reloadOnSetChange;
    const std::string journalBefore = Journal();
    ASSERT_TRUE(ChooseMenuItem(frame, "&Results", 33290));
    EXPECT_NE(record->reloadOnSetChange, reload);
    EXPECT_EQ(Journal(), journalBefore);
    record->reloadOnSetChange = reload;
    record->resultKey = key;
    frame->UpdateCommandStates();

    // A one-frame case: the playback items are off.
    frame->UpdateCommandStates();
    for (int id : {33095, 33127, 33096, 33237, 33204})
        EXPECT_FALSE(frame->GetAction(id)->isEnabled()) << id;
    // A dialog item without a maker is off, and on again once its window is registered.
    MainFrame::DialogFactory(MainFrame::Dialog::Viewbox) = nullptr;
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->GetAction(32892)->isEnabled());
    MainFrame::RegisterToolWindows();
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->GetAction(32892)->isEnabled());
}

// Answers the modal windows the next menu item shows, as a person would: each time a modal
// window is up, the answer function is called with it (and may close it).
class ModalAnswers
{
public:
    explicit ModalAnswers(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
            {
                m_ticks = 0;
                return;
            }
            seen.push_back(modal->metaObject()->className());
            // A dialog the answer cannot get past (a box it does not expect, a button that stays
            // disabled) is given up after 30 s: the test then fails on what it checks, not hangs.
            if (++m_ticks > 1500)
            {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                m_ticks = 0;
                return;
            }
            m_answer(modal);
        });
        m_poll.start();
    }
    std::vector<std::string> seen;

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_poll;
    int m_ticks = 0;
};

// Clicks the button with that text in a window; false when it has none.
static bool ClickButton(QWidget* window, const QString& text)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->text() == text && button->isVisible())
        {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    return false;
}

// The export view mode dialog answered with one of its buttons; a print dialog accepted.
static std::function<void(QWidget*)> AnswerMode(const QString& button)
{
    return [button](QWidget* modal) {
        if (modal->windowTitle() == "Export View Mode")
            ClickButton(modal, button);
        else if (auto* print = qobject_cast<QDialog*>(modal); print && modal->inherits("QPrintDialog"))
            print->accept();
    };
}

// User sets made for a results file on a read-only disk cannot be stored: as the database
// closes (here, as another file is opened) a box names the side file and the reason, once.
TEST_F(YarroWindow, UserSetsThatCannotBeStoredAreToldInABox)
{
    SmallFileSystem disk(TheProgram().Folder() + "readonly");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    std::filesystem::copy_file(TheProgram().Folder() + "grid.pzf", disk.File("grid.pzf"));
    ASSERT_TRUE(disk.MakeReadOnly());
    Doc* document = TheProgram().app.GetDocument();
    ASSERT_EQ(document->OpenChosenFiles({"readonly/grid.pzf"}, frame), 0);
    for (const char* line : {"model select grid", "set new WINDOW", "set addelement GRID 1"})
        Type(line);
    std::vector<QString> boxes;
    ModalAnswers answers([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            boxes.push_back(box->text());
            box->accept();
        }
    });
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    const QString expected =
        QString::fromStdString("User sets could not be stored: " + std::filesystem::canonical(disk.Folder()).string() +
                               "/Yarro-grid.pzf.mod cannot be written: Read-only file system");
    EXPECT_EQ(boxes, std::vector<QString>{expected});
}

TEST_F(YarroWindow, RecentFileItemsOpenTheirFiles)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    PZRecentFileList* list = TheProgram().app.GetRecentFileList();
    ASSERT_NE(list, nullptr);
    // An empty list shows one disabled "Recent File" line.
    std::vector<PZString> kept;
    for (int i = 0; i < list->GetCount(); ++i)
        kept.push_back(list->GetAt(i));
    while (list->GetCount())
        list->RemoveAt(0);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->GetAction(57616)->isVisible());
    EXPECT_FALSE(frame->GetAction(57616)->isEnabled());
    EXPECT_EQ(frame->GetAction(57616)->text(), "Recent File");
    EXPECT_FALSE(frame->GetAction(57617)->isVisible());
    EXPECT_FALSE(ChooseMenuItem(frame, "&File", 57616));

    // Two files: the newest first, named as seen from the working folder.
    std::filesystem::copy_file(TheProgram().Folder() + "grid.pzf", TheProgram().Folder() + "second.pzf",
                               std::filesystem::copy_options::overwrite_existing);
    TheProgram().app.AddToRecentFileList(PZString((TheProgram().Folder() + "second.pzf").c_str()));
    TheProgram().app.AddToRecentFileList(PZString((TheProgram().Folder() + "grid.pzf").c_str()));
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->GetAction(57616)->text(), "&1 grid.pzf");
    EXPECT_EQ(frame->GetAction(57617)->text(), "&2 second.pzf");
    EXPECT_FALSE(frame->GetAction(57618)->isVisible());

    // Choosing the second opens it through the open command, journalled as typed, and it
    // becomes the newest entry.
    const std::string mark = Journal();
    ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57617));
    const std::string line = Journal().substr(mark.size());
    EXPECT_TRUE(line.rfind("open pzf ", 0) == 0 && line.find("second.pzf") != std::string::npos) << line;
    EXPECT_STREQ(~TheProgram().app.GetDocument()->GetDatabaseManager()->GetDatabaseName(),
                 (TheProgram().Folder() + "second.pzf").c_str());
    for (auto name = kept.rbegin(); name != kept.rend(); ++name)
        list->Add(*name);
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
}

TEST_F(YarroWindow, ClipboardCopiesAndPrintingFromTheMenus)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    if (!TheProgram().app.GetDocument()->GetDatabaseManager()->GetModelCount())
    {
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    }
    Type("model select grid");
    Type("displaysettings blacktext off");
    const PZYarroViewAttributes* record = frame->GetViewForViewport(0)->GetViewAttributes();
    const PZColorByte top = record->labels.backgroundTop;
    const bool gradient = record->labels.gradientBackground;
    Type("displaysettings bgcolor");
    Type("displaysettings topcolor 0 0 80");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The visible views of four viewports, joined one pixel apart, as shown.
    Type("display viewports 4");
    int width = 0, height = 0;
    frame->GetVisibleViewsImageSize(1, width, height);
    clipboard->clear();
    {
        ModalAnswers answers(AnswerMode("&Export As Is"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 33251));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    const QImage visible = clipboard->image();
    EXPECT_EQ(visible.size(), QSize(width, height));
    // Viewport 1 at the top left with its background, the empty ones beside and below it, and
    // between them the one-pixel gap lines, drawn black against a coloured background.
    const QSize first = frame->GetViewWithNumber(1)->size() * frame->devicePixelRatio();
    if (!visible.isNull())
    {
        EXPECT_EQ(QColor(visible.pixel(2, 2)), QColor(0, 0, 80));
        EXPECT_NE(QColor(visible.pixel(width - 3, height - 3)), QColor(0, 0, 80));
        for (int y : {2, height - 3})
            EXPECT_EQ(QColor(visible.pixel(first.width(), y)), QColor(0, 0, 0)) << y;
        for (int x : {2, width - 3})
            EXPECT_EQ(QColor(visible.pixel(x, first.height())), QColor(0, 0, 0)) << x;
    }
    Type("display viewports 1");

    // One view with a white background: the temporary colour commands and their restoring
    // commands are journalled around the copy; the picture has the white background.
    std::string mark = Journal();
    clipboard->clear();
    {
        ModalAnswers answers(AnswerMode("Export With &White Background"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&Edit", 33198));
    }
    const QImage white = clipboard->image();
    ASSERT_FALSE(white.isNull());
    const View* view = frame->GetViewForViewport(0);
    EXPECT_EQ(white.size(), view->size() * view->devicePixelRatio());
    EXPECT_EQ(QColor(white.pixel(2, 2)), QColor(255, 255, 255));
    const std::string copyLines = Journal().substr(mark.size());
    EXPECT_TRUE(std::regex_search(copyLines, std::regex("^displaysettings topcolor 255 255 255\n"
                                                        "displaysettings bgcolor single\n"
                                                        "graph color 255 255 255\n"
                                                        "displaysettings topcolor 0 0 80\n")))
        << copyLines;
    EXPECT_EQ(record->labels.backgroundTop.blue, 80);
    EXPECT_EQ(record->labels.backgroundTop.red, 0);

    // Printing to a PDF file gives one page and journals "print" with the mode.
    const std::string pdf = TheProgram().Folder() + "view.pdf";
    QPrinter* printer = frame->GetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    mark = Journal();
    {
        ModalAnswers answers(AnswerMode("&Export As Is"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57607));
        EXPECT_EQ(answers.seen.size(), 2u);
    }
    EXPECT_EQ(Journal().substr(mark.size()), "print normal\n");
    const std::string printed = ReadText(pdf);
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(printed.begin(), printed.end(), page), std::sregex_iterator()), 1);
    // Cancelled in the mode dialog: nothing printed, nothing journalled.
    mark = Journal();
    {
        ModalAnswers answers(AnswerMode("&Cancel"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57607));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_EQ(Journal(), mark);

    // The print preview stays open with the viewport's settings back as they were.
    {
        ModalAnswers answers(AnswerMode("Export in &Black&&White Mode"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57609));
    }
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    EXPECT_TRUE(frame->GetPrintPreview()->isVisible());
    EXPECT_FALSE(record->GetBlackText());
    frame->GetPrintPreview()->close();
    QTest::qWait(20);

    // With black text on, Copy, Print and Print preview skip the mode dialog.
    Type("displaysettings blacktext on");
    clipboard->clear();
    {
        ModalAnswers answers(AnswerMode("&Cancel"));
        ASSERT_TRUE(ChooseMenuItem(frame, "&Edit", 33198));
        EXPECT_TRUE(answers.seen.empty());
        mark = Journal();
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57607));
        EXPECT_EQ(answers.seen, std::vector<std::string>{"QPrintDialog"});
        EXPECT_EQ(Journal().substr(mark.size()), "print normal\n");
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57609));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_FALSE(clipboard->image().isNull());
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    frame->GetPrintPreview()->close();
    Type("displaysettings blacktext off");
    Type(("displaysettings topcolor " + std::to_string(top.red) + " " + std::to_string(top.green) + " " +
          std::to_string(top.blue)).c_str());
    if (gradient)
        Type("displaysettings bgcolor topbottom");
}

TEST_F(YarroWindow, MoreMenuItemsThroughTheirDialogs)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    if (!TheProgram().app.GetDocument()->GetDatabaseManager()->GetModelCount())
    {
        ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    }
    Type("model select grid");
    const PZYarroViewAttributes* record = frame->GetViewForViewport(0)->GetViewAttributes();

    // Items that need no dialog: each click writes its line (toggles flip with every click).
    Type("graph show upperright");
    const struct
    {
        const char* menu;
        int id;
        const char* line;
    } clicks[] = {
        {"&Graph", 33048, "graph show entire\n"},
        {"&Graph", 33046, "graph show none\n"},
        {"&Graph", 33046, "graph show entire\n"},
        {"&Graph", 33047, "graph show upperright\n"},
        {"&Results/P-stress vec&tors", 33225, "result pstressvectors P1 off\n"},
        {"&Results/P-stress vec&tors", 33227, "result pstressvectors P3 off\n"},
        {"&Results/P-stress vec&tors", 33225, "result pstressvectors P1 on\n"},
    };
    for (const auto& c : clicks)
    {
        const std::string mark = Journal();
        EXPECT_TRUE(ChooseMenuItem(frame, c.menu, c.id)) << c.id;
        EXPECT_EQ(Journal().substr(mark.size()), c.line) << c.id;
    }
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->GetAction(33046)->isChecked());
    EXPECT_TRUE(frame->GetAction(33047)->isChecked());
    EXPECT_FALSE(frame->GetAction(33048)->isChecked());
    EXPECT_TRUE(frame->GetAction(33225)->isChecked());
    EXPECT_FALSE(frame->GetAction(33227)->isChecked());
    EXPECT_FALSE(record->labels.principalP3);
    Type("result pstressvectors P3 on");

    // Mesh colour: the colour chosen in the standard colour dialog.
    std::string mark = Journal();
    {
        ModalAnswers answers([](QWidget* modal) {
            if (auto* colours = qobject_cast<QColorDialog*>(modal))
            {
                colours->setCurrentColor(QColor(10, 20, 30));
                colours->accept();
            }
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&Display", 32971));
    }
    EXPECT_EQ(Journal().substr(mark.size()), "display meshcolor 10 20 30\n");

    // The draw toolbox: one per viewport, brought to the front when asked for again.
    ASSERT_TRUE(ChooseMenuItem(frame, "&Display", 32979));
    PZToolbox* toolbox = frame->GetViewForViewport(0)->GetInteraction().GetToolbox();
    ASSERT_NE(toolbox, nullptr);
    EXPECT_TRUE(toolbox->isVisible());
    toolbox->hide();
    ASSERT_TRUE(ChooseMenuItem(frame, "&Display", 32979));
    EXPECT_EQ(frame->GetViewForViewport(0)->GetInteraction().GetToolbox(), toolbox);
    EXPECT_TRUE(toolbox->isVisible());
    toolbox->close();
    QTest::qWait(20);

    // Set name: the dialog starts with the set's name; OK renames it by the command.
    Type("set new NameMe");
    PZYarroDatabaseManager* manager = TheProgram().app.GetDocument()->GetDatabaseManager();
    manager->GetDisplayState().FillElementSetList();
    Type("set select NameMe");
    QString shownName;
    mark = Journal();
    {
        ModalAnswers answers([&shownName](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QString::number(PZSetNameDialog::NameEdit));
            if (!name)
                return;
            shownName = name->text();
            name->selectAll();
            QTest::keyClicks(name, "Renamed");
            ClickButton(modal, "OK");
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 32824));
    }
    EXPECT_EQ(shownName, "NameMe");
    EXPECT_EQ(Journal().substr(mark.size()).rfind("set name \"Renamed\"", 0), 0u) << Journal().substr(mark.size());

    // Elements: the element set operation dialog with the item's operation.
    for (const auto& [menu, id, operation] : {std::tuple{"&Set/&Union with", 33234, 0},
                                             std::tuple{"&Set/Su&btract by", 33235, 2},
                                             std::tuple{"&Set/&Intersect with", 33236, 1}})
    {
        int shownOperation = -1;
        ModalAnswers answers([&shownOperation](QWidget* modal) {
            if (auto* elements = qobject_cast<HYElementSetOperationDialog*>(modal))
            {
                shownOperation = elements->GetOperation();
                elements->close();
            }
        });
        ASSERT_TRUE(ChooseMenuItem(frame, menu, id)) << id;
        EXPECT_EQ(shownOperation, operation) << id;
    }

    // Delete: the set chosen in the database window's set list.
    frame->GetDatabaseWindow()->show();
    QTest::qWait(20);
    QTreeWidget* sets = frame->GetDatabaseContent()->GetSetsList();
    QTreeWidgetItem* renamed = nullptr;
    for (int i = 0; i < sets->topLevelItemCount(); ++i)
        for (int column = 0; column < 3; ++column)
            if (sets->topLevelItem(i)->text(column).contains("Renamed"))
                renamed = sets->topLevelItem(i);
    ASSERT_NE(renamed, nullptr);
    // The shown set starts selected; the click makes it the one selection.
    sets->scrollToItem(renamed);
    QTest::mouseClick(sets->viewport(), Qt::LeftButton, {}, sets->visualItemRect(renamed).center());
    QTest::qWait(20);
    const int renamedId = renamed->data(0, Qt::UserRole).toInt();
    mark = Journal();
    ASSERT_TRUE(ChooseMenuItem(frame, "&Set", 32987));
    EXPECT_EQ(Journal().substr(mark.size()).rfind("set delete ", 0), 0u) << Journal().substr(mark.size());
    EXPECT_EQ(manager->GetDisplayState().GetElementSetList().Find(renamedId), nullptr);
    for (int i = 0; i < sets->topLevelItemCount(); ++i)
        EXPECT_FALSE(sets->topLevelItem(i)->text(1).contains("Renamed"));
    frame->GetDatabaseWindow()->hide();

    // Reset settings asks first: Cancel changes nothing, OK runs the command.
    QString warning;
    mark = Journal();
    {
        ModalAnswers answers([&warning](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
            {
                warning = box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 33239));
    }
    EXPECT_TRUE(warning.startsWith("If you continue, the persistent settings stored in the registry\nwill be reset"))
        << warning.toStdString();
    EXPECT_EQ(Journal(), mark);
    {
        ModalAnswers answers([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Ok)->click();
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 33239));
    }
    EXPECT_EQ(Journal().substr(mark.size()).rfind("resetsettings", 0), 0u) << Journal().substr(mark.size());

    // The status list names the program it looked for beside this one.
    QString missing;
    {
        ModalAnswers answers([&missing](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
            {
                missing = box->text();
                box->accept();
            }
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&File", 32845));
    }
    EXPECT_EQ(missing, "Status program executable not found\n\nTried " +
                           QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + "/status");

    // Unit conversion opens its dialog; cancelled, nothing is journalled.
    mark = Journal();
    {
        ModalAnswers answers([](QWidget* modal) {
            if (modal->inherits("HYUnitsDialog"))
                ClickButton(modal, "Cancel");
        });
        ASSERT_TRUE(ChooseMenuItem(frame, "&Model", 33288));
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_EQ(Journal(), mark);
}

// Shells: "Shell surface and layer" follows the result shown and whether the model's shells have
// layers; a surface load cannot be scanned or combined; Scan, Combine and Scale complex need
// cases (complex ones for scaling) in the models shown.
TEST_F(YarroWindow, ShellItemsAndSurfaceLoadsFromTheMenus)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    std::string error;
    ASSERT_TRUE(shell_database::Write(TheProgram().Folder() + "shells.hin", &error)) << error;
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"shells.hin"}, frame), 0);
    PZYarroViewAttributes* record = frame->GetViewForViewport(0)->GetViewAttributes();
    ASSERT_NE(record, nullptr);

    struct Row
    {
        const char* model;
        const char* select;   // typed "result select" parameters
        int attribute;        // of the result they select
        bool enabled;
    };
    const Row rows[] = {
        {"SEL31.IND1", "elem g-stress sigxx", 1, true},
        {"SEL31.IND1", "\"surface result\" p-stress p1", 2, true},
        {"SEL31.IND1", "elem pm-stress p1", 3, true},
        {"SEL31.IND1", "elem d-stress sigmx", 5, false},   // no layers
        {"SEL31.IND1", "elem r-stress nxx", 6, false},
        {"SEL31.IND1", "node displ x", 7, false},
        {"SEL31.IND1", "elem surface-loads normal", 12, false},
        {"SEL32.IND2", "elem g-stress sigyy", 1, true},
        {"SEL32.IND2", "elem d-stress sigmx", 5, true},   // layered shells
        {"SEL32.IND2", "node displ x", 7, false},
    };
    for (const Row& row : rows)
    {
        Type(("model select " + std::string(row.model)).c_str());
        Type(("result select " + std::string(row.select)).c_str());
        int attribute = -1;
        UnpackResultKey(record->resultKey, nullptr, nullptr, &attribute, nullptr);
        ASSERT_EQ(attribute, row.attribute) << row.select;
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->GetAction(33049)->isEnabled(), row.enabled) << row.model << " " << row.select;
    }
    // A scan's index is the one miscellaneous result the item takes; no user scan is made here,
    // so the key is put in place as a scan would leave it.
    Type("model select SEL31.IND1");
    Type("result select elem g-stress sigxx");
    const int shown = record->resultKey;
    int caseId = 0;
    UnpackResultKey(shown, &caseId, nullptr, nullptr, nullptr);
    for (const auto& [component, enabled] : {std::pair{60, true}, std::pair{61, false}})
    {
        record->resultKey = PackResultKey(caseId, 2, 10, component);
        frame->UpdateCommandStates();
        EXPECT_EQ(frame->GetAction(33049)->isEnabled(), enabled) << component;
    }
    record->resultKey = shown;

    // Scan and Combine: with cases shown they are on; Scale complex needs a complex case.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->GetAction(32864)->isEnabled());
    EXPECT_TRUE(frame->GetAction(32863)->isEnabled());
    EXPECT_FALSE(frame->GetAction(32906)->isEnabled());

    // A surface load picked in the result tree: a message in place of the window.
    frame->GetDatabaseWindow()->show();
    PZDatabaseWindow* window = frame->GetDatabaseContent();
    ASSERT_NE(window, nullptr);
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    QTest::qWait(20);
    QTreeWidget* results = window->GetResultTreeView()->GetTree();
    results->expandAll();
    const auto pick = [results](const char* attribute, const char* component) {
        QTreeWidgetItem* parent = ItemWithText(results, 0, attribute);
        if (!parent)
            return false;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == component)
            {
                results->scrollToItem(parent->child(i));
                QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                                  results->visualItemRect(parent->child(i)).center());
                QTest::qWait(10);
                return parent->child(i)->isSelected();
            }
        return false;
    };
    ASSERT_TRUE(pick("SURFACE-LOADS", "NORMAL-PRESSURE"));
    for (const auto& [id, dialog, text] :
         {std::tuple{32864, MainFrame::Dialog::Scan, "Scan of surface load not supported"},
          std::tuple{32863, MainFrame::Dialog::ResultCombination, "Combine of surface load not supported"}})
    {
        QString caption, message;
        {
            ModalAnswers answers([&caption, &message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                {
                    caption = box->windowTitle();
                    message = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            ASSERT_TRUE(ChooseMenuItem(frame, "&Results", id));
            QTest::qWait(60);
        }
        EXPECT_EQ(caption, "Information") << id;
        EXPECT_EQ(message, text) << id;
        EXPECT_EQ(frame->GetDialog(dialog), nullptr) << id;
    }
    // Any other result opens the window.
    ASSERT_TRUE(pick("G-STRESS", "SIGXX"));
    ASSERT_TRUE(ChooseMenuItem(frame, "&Results", 32864));
    EXPECT_NE(frame->GetDialog(MainFrame::Dialog::Scan), nullptr);
    frame->CloseModelessDialogs();
    frame->GetDatabaseWindow()->hide();

    // A viewport showing nothing: all three are off.
    Type("display viewports 4");
    Type("display setviewport 4");
    frame->UpdateCommandStates();
    for (int id : {32864, 32863, 32906})
        EXPECT_FALSE(frame->GetAction(id)->isEnabled()) << id;
    Type("display setviewport 1");
    Type("display viewports 1");

    // The superelements with a complex case: Scale complex comes on.
    ASSERT_TRUE(hif_database::Write(TheProgram().Folder() + "model.hin", &error)) << error;
    ASSERT_EQ(document->OpenChosenFiles({"model.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    frame->UpdateCommandStates();
    for (int id : {32864, 32863, 32906})
        EXPECT_TRUE(frame->GetAction(id)->isEnabled()) << id;
}

TEST_F(YarroWindow, ToolBarCustomizationForTheRun)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    QToolBar* bar = frame->findChild<QToolBar*>("Default");
    ASSERT_NE(bar, nullptr);
    // Every button shows a picture of its own.
    std::set<QByteArray> pictures;
    int buttons = 0;
    for (QAction* action : bar->actions())
        if (!action->isSeparator())
        {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr) << action->text().toStdString();
            const QImage picture = button->icon().pixmap(24, 24).toImage();
            EXPECT_FALSE(picture.isNull()) << action->text().toStdString();
            pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
            ++buttons;
        }
    EXPECT_EQ(int(pictures.size()), buttons);
    QAction* peaks = frame->GetAction(32911);
    ASSERT_FALSE(bar->actions().contains(peaks));
    // The tool bar's context menu offers the sheet.
    std::vector<std::string> texts;
    ModalAnswers answers([&texts, peaks, bar](QWidget* modal) {
        auto* sheet = qobject_cast<ToolBarCustomizationDialog*>(modal);
        if (!sheet)
            return;
        QTreeWidget* tree = sheet->GetCommandTree();
        const QTreeWidgetItem* buttons = tree->topLevelItem(0);
        const QTreeWidgetItem* menu = tree->topLevelItem(1);
        texts = {tree->topLevelItem(0)->text(0).toStdString(), tree->topLevelItem(1)->text(0).toStdString(),
                 buttons->child(0)->text(0).toStdString()};
        // A menu command onto the bar, then a button off it.
        for (int i = 0; i < menu->childCount(); ++i)
            if (menu->child(i)->text(0) == "Show peaks")
                tree->setCurrentItem(menu->child(i));
        ClickButton(sheet, "&Add to tool bar");
        if (!bar->actions().contains(peaks))
            texts.push_back("not added");
        for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
            if (tree->topLevelItem(0)->child(i)->text(0) == "Open...")
                tree->setCurrentItem(tree->topLevelItem(0)->child(i));
        ClickButton(sheet, "&Remove from tool bar");
        ClickButton(sheet, "Close");
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(bar, &click);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    QAction* customize = nullptr;
    for (QAction* action : shown->actions())
        if (action->text() == "Customize...")
            customize = action;
    ASSERT_NE(customize, nullptr);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(customize).center());
    QTest::qWait(20);
    EXPECT_EQ(answers.seen, std::vector<std::string>{"ToolBarCustomizationDialog"});
    EXPECT_EQ(texts, (std::vector<std::string>{"default", "Menu", "Open..."}));
    EXPECT_TRUE(bar->actions().contains(peaks));
    EXPECT_FALSE(bar->actions().contains(frame->GetAction(57601)));
    // Back as it was for the tests after this one.
    bar->removeAction(peaks);
    bar->insertAction(bar->actions().value(0), frame->GetAction(57601));
}

// The fringe on the screen against the legend's colours and against the picture saved with the
// same camera, in a turned view and looking straight at a face (where the lit fringe is the
// legend's colour itself). Colour tracking of the lit fringe once kept the default material in
// the window's context and showed the fringe at about 60 % of its brightness.
TEST_F(YarroWindow, FringeOnScreenMatchesTheLegendAndTheSavedPicture)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    // The screen grab must see the view: menus and tool windows that earlier tests left open go.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != frame && window->isVisible())
            window->hide();
    frame->raise();
    frame->activateWindow();
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    for (const char* line : {"model select grid", "result selectcase 1 1 \"1: Time 1 s\"",
                             "result select Nodes SCALARS stress", "displayinfo datetime off"})
        Type(line);
    View* view = frame->GetViewForViewport(0);
    PZFrameSet* frameSet = view->GetLibraryView()->GetCurrentFrameSet();
    ASSERT_NE(frameSet, nullptr);
    PZOArray<PZColorLegend*> legends;
    frameSet->GetLegendsToDraw(legends);
    ASSERT_EQ(legends.GetCount(), 1);
    std::vector<QColor> legendColours;
    for (int i = 0; i < legends[0]->GetNumLevelColors(); ++i)
    {
        PZColorByte c;
        legends[0]->GetColorOfIndex(3 + i, &c);   // the level colours follow undefined, below, above
        legendColours.emplace_back(c.red, c.green, c.blue);
    }
    ASSERT_GE(legendColours.size(), 4u);
    const auto near = [](const QColor& a, const QColor& b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    const auto shownAndSaved = [&](const std::string& name) {
        // Twice: the second pass draws over the state the first left in the window's context.
        for (int pass = 0; pass < 2; ++pass)
        {
            view->DrawNow();
            QTest::qWait(30);
        }
        const QPoint origin = view->mapTo(frame, QPoint(0, 0));
        const QImage shown = frame->screen()
                                 ->grabWindow(frame->winId(), origin.x(), origin.y(), view->width(), view->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB888);
        Type(("plot BMP " + name + " " + std::to_string(shown.width()) + " " + std::to_string(shown.height())).c_str());
        const QImage saved =
            QImage(QString::fromStdString(TheProgram().Folder() + name)).convertToFormat(QImage::Format_RGB888);
        return std::make_pair(shown, saved);
    };
    const auto differing = [&](const QImage& shown, const QImage& saved) {
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += near(shown.pixelColor(x, y), saved.pixelColor(x, y), 12) ? 0 : 1;
        return count;
    };

    for (const char* camera : {"eye rotto -20 -30 0", "eye rotto 0 0 0"})
    {
        Type(camera);
        Type("eye frame");
        const auto [shown, saved] = shownAndSaved("onscreen.bmp");
        ASSERT_EQ(saved.size(), shown.size()) << camera;
        const int pixels = shown.width() * shown.height();
        EXPECT_LE(differing(shown, saved), pixels / 100) << camera;
    }
    // Straight at the face: the middle of the view is the fringe, in the legend's colours.
    const auto [shown, saved] = shownAndSaved("face.bmp");
    int fringe = 0, legend = 0;
    for (int y = shown.height() * 3 / 8; y < shown.height() * 5 / 8; ++y)
        for (int x = shown.width() * 3 / 8; x < shown.width() * 5 / 8; ++x)
        {
            const QColor colour = shown.pixelColor(x, y);
            if (colour.value() < 40)
                continue;   // band edges and the background between
            ++fringe;
            legend += std::any_of(legendColours.begin(), legendColours.end(),
                                  [&](const QColor& c) { return near(colour, c, 12); })
                          ? 1
                          : 0;
        }
    ASSERT_GT(fringe, shown.width() * shown.height() / 32);
    EXPECT_GE(legend, fringe * 9 / 10);
    Type("displayinfo datetime on");
}

// Whether the screen shows the active pane's green frame round the view: the pixel just left of
// the view, half way down, as the display shows the main window.
static bool FramedGreen(QWidget* view)
{
    QWidget* window = view->window();
    const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
    const QPoint outside = view->mapTo(window, QPoint(-1, view->height() / 2)) * picture.devicePixelRatio();
    const QColor c = picture.pixelColor(outside);
    return c.green() > 140 && c.red() < 110 && c.blue() < 90;
}

// How many pixels of the middle of the view the screen shows in the grid's own red: the model
// drawn without a result, in its superelement legend's colour (the legend itself stands at the
// left edge, the information box and navigation cube in the corners); none where no model is.
static int RedModelPixels(View* view)
{
    // Twice: the second pass draws over the state the first left in the window's context.
    for (int pass = 0; pass < 2; ++pass)
    {
        view->DrawNow();
        QTest::qWait(30);
    }
    QWidget* window = view->window();
    const QPoint origin = view->mapTo(window, QPoint(0, 0));
    const QImage shown =
        window->screen()->grabWindow(window->winId(), origin.x(), origin.y(), view->width(), view->height()).toImage();
    int count = 0;
    for (int y = shown.height() / 4; y < shown.height() * 3 / 4; ++y)
        for (int x = shown.width() / 4; x < shown.width() * 3 / 4; ++x)
            if (const QColor c = shown.pixelColor(x, y); c.red() > 100 && c.green() < 60 && c.blue() < 60)
                ++count;
    return count;
}

// Four viewports, a click into viewport 2, one viewport again (it shows viewport 2), then File >
// Open with the file's name typed into the dialog and the model double-clicked in the database
// window: the model is drawn in the viewport the window shows, which stays the active one, and
// four viewports again frame that one.
TEST_F(YarroWindow, ModelOpenedAfterALayoutChangeShowsInTheVisibleViewport)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != frame && window->isVisible())
            window->hide();
    Type("display setviewport 1");
    Type("display viewports 1");
    frame->raise();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_4, Qt::ControlModifier);
    QTest::qWait(20);
    ASSERT_EQ(VisibleViews(), 4);
    View* first = frame->GetViewWithNumber(1);
    View* second = frame->GetViewWithNumber(2);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(10);
    QTest::keyClick(frame, Qt::Key_1, Qt::ControlModifier);
    QTest::qWait(20);
    ASSERT_EQ(VisibleViews(), 1);
    ASSERT_EQ(Number(0, 0), 2);

    // The dialog may still clear its name field while it reads the folder: typed again until it
    // holds the name, then its Open button clicked.
    const QString path = QString::fromStdString(TheProgram().Folder() + "grid.pzf");
    bool typed = false;
    ModalAnswers answers([&typed, &path](QWidget* modal) {
        // A box of the file dialog's own (a name it could not find while the folder was read) is
        // answered.
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            box->accept();
            return;
        }
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        auto* name = chooser ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name || !name->isVisible())
            return;
        // The name is typed once; the dialog's completion may change it while the folder is read
        // (typing it again then races the completion for ever), so it is put back as typed and the
        // dialog is answered with Return, as a person would.
        if (!typed)
        {
            typed = true;
            name->clear();
            QTest::keyClicks(name, path);
            return;
        }
        if (QWidget* popup = QApplication::activePopupWidget())
        {
            popup->close();
            return;
        }
        if (name->text() != path)
            name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(ChooseMenuItem(frame, "&File", 57601));
    ASSERT_TRUE(typed) << "no file dialog";
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    EXPECT_NE(Journal().find("grid.pzf\"\n"), std::string::npos) << Journal();
    QTreeWidget* models = frame->GetDatabaseContent()->GetModelsTree();
    ASSERT_TRUE(frame->GetDatabaseWindow()->isVisible());
    ASSERT_GE(models->topLevelItemCount(), 1);
    DoubleClickAt(models->viewport(), models->visualItemRect(models->topLevelItem(0)).center());
    QTest::qWait(20);

    // One viewport shown, and it is the active one: the model is drawn there.
    ASSERT_EQ(VisibleViews(), 1);
    const PZYarroDisplayState& state = TheProgram().app.GetDocument()->GetDatabaseManager()->GetDisplayState();
    EXPECT_EQ(state.layout, 0);
    EXPECT_EQ(state.GetViewportRecord(0), Number(0, 0));
    // The server shows the window as it is once the closed dialog and the new layout are drawn:
    // on a busy machine that takes a while.
    View* shown = PaneView(0, 0);
    const int enough = shown->width() * shown->height() / 50;
    EXPECT_TRUE(QTest::qWaitFor([&] { return RedModelPixels(shown) > enough; }, 5000))
        << "the visible viewport is empty";

    // Four again: the green frame is on the viewport that holds the model.
    ASSERT_TRUE(ChooseMenuItem(frame, "&Window", 32980));
    ASSERT_EQ(VisibleViews(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FramedGreen(second) && RedModelPixels(second) > 0; }, 5000));
    EXPECT_FALSE(FramedGreen(first));
    EXPECT_EQ(RedModelPixels(first), 0);
    frame->GetDatabaseWindow()->hide();
    Type("display setviewport 1");
    Type("display viewports 1");
}

// The tool bar's per-part buttons (mesh, deformed, expanded beams, contours, vectors) show
// pressed only for what the viewport's record holds: nothing before a model is shown, Deformed
// while the model is drawn deformed.
TEST_F(YarroWindow, ToolButtonsShowPressedOnlyWhatTheViewportHolds)
{
    std::string error;
    ASSERT_TRUE(hif_database::Write(TheProgram().Folder() + "model.hin", &error)) << error;
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"model.hin"}, frame), 0);
    const std::set<int> perPart = {32950, 32951, 33233, 32953, 32914};
    const auto pressedPerPart = [&] {
        std::set<int> shown;
        for (int id : PressedToolButtons())
            if (perPart.count(id))
                shown.insert(id);
        return shown;
    };
    EXPECT_EQ(pressedPerPart(), std::set<int>{}) << "no model shown";
    Type("model select R100");
    Type("result select Nodes DISPLACEMENT X");
    // The model's parts start expanded, with no mesh and undeformed; the result shows as a fringe.
    EXPECT_EQ(pressedPerPart(), (std::set<int>{33233, 32953}));
    Type("model deformed");
    EXPECT_EQ(pressedPerPart(), (std::set<int>{32951, 33233, 32953}));
    Type("model undeformed");
    EXPECT_EQ(pressedPerPart(), (std::set<int>{33233, 32953}));
    frame->GetDatabaseWindow()->hide();
}

TEST_F(YarroWindow, ClosingWritesPlacementAndSettings)
{
    frame->move(40, 30);
    QTest::qWait(20);
    const QRect normal = frame->normalGeometry();
    frame->close();
    const std::string ini = ReadText(TheProgram().env.ConfigFolder() + "/registry.ini");
    const QPoint origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    const std::string placement = "\"WindowTop\"=\"" + std::to_string(normal.top() - origin.y()) + "\"\n" +
                                  "\"WindowLeft\"=\"" + std::to_string(normal.left() - origin.x()) + "\"\n" +
                                  "\"WindowBottom\"=\"" + std::to_string(normal.bottom() + 1 - origin.y()) + "\"\n" +
                                  "\"WindowRight\"=\"" + std::to_string(normal.right() + 1 - origin.x()) + "\"\n";
    EXPECT_NE(ini.find(placement), std::string::npos) << ini;
    // The capture dialog's sizes, when a capture ran.
    const int captureWidth = frame->GetCaptureDialog() ? frame->GetCaptureDialog()->m_width : 640;
    EXPECT_NE(ini.find("\"ImageSizeX\"=\"" + std::to_string(captureWidth) + "\""), std::string::npos) << ini;
    // Every value of the store exists, as a string.
    EXPECT_EQ(std::count(ini.begin(), ini.end(), '='), 36) << ini;
}

TEST(YarroTexts, AboutTexts)
{
    PZString program, library, hiftool, expected;
    App::GetAboutTexts(program, library, hiftool, expected);
    EXPECT_STREQ(~program, "Yarro version 3.0-00");
    EXPECT_TRUE(std::regex_match(std::string(~library), std::regex(R"(\d+\.\d+.*-\d\d)"))) << ~library;
    EXPECT_TRUE(std::regex_match(std::string(~hiftool), std::regex(R"(<unknown>|\d+\.\d+-\d\d)"))) << ~hiftool;
    EXPECT_STREQ(~expected, "(Expected at least 8.1-01)");
}

TEST(YarroTexts, GlobalResponseFilesAndOrder)
{
    const struct
    {
        const char* name;
        bool global;
    } names[] = {
        {"G2.HIN", true},        {"R1.HIN", false},     {"LONG_R1.HIN", false}, {"resg12.hin", true},
        {"/data/G7/r1.hin", false}, {"g-1.5e3.hif", true}, {"G .hin", false},   {"G1x.hin", false},
        {"aG 12 .hin", true},    {"G12", false},
    };
    for (const auto& c : names)
        EXPECT_EQ(Doc::IsGlobalResponseFile(PZString(c.name)), c.global) << c.name;

    const struct
    {
        const char *first, *second, *primary, *secondary;
    } pairs[] = {
        {"R1.HIN", "G2.HIN", "R1.HIN", "G2.HIN"},
        {"G2.HIN", "R1.HIN", "R1.HIN", "G2.HIN"},
        {"A.HIN", "B.HIN", "A.HIN", "B.HIN"},
        {"G1.HIN", "G2.HIN", "G1.HIN", "G2.HIN"},
    };
    for (const auto& c : pairs)
    {
        PZString primary(c.first), secondary(c.second);
        Doc::OrderOpenFiles(primary, secondary);
        EXPECT_STREQ(~primary, c.primary) << c.first << " " << c.second;
        EXPECT_STREQ(~secondary, c.secondary) << c.first << " " << c.second;
    }
}

TEST(YarroTexts, PrintFitAndCurveColours)
{
    // A wide view spans the page width and is centred vertically; a tall one spans the height.
    EXPECT_EQ(FitViewOnPage(QSize(400, 100), QSize(1000, 1400), 300, 300), QRect(0, 575, 1000, 250));
    EXPECT_EQ(FitViewOnPage(QSize(100, 400), QSize(1000, 1400), 300, 300), QRect(325, 0, 350, 1400));
    // Unequal printer resolutions keep the picture's proportions on paper; halves round down.
    EXPECT_EQ(FitViewOnPage(QSize(300, 100), QSize(999, 1400), 600, 300), QRect(0, 617, 999, 166));
    EXPECT_EQ(FitViewOnPage(QSize(0, 100), QSize(999, 1400), 600, 300), QRect());

    const QColor background(10, 20, 30);
    EXPECT_EQ(GraphCurveColour(0, false, background), QColor(255, 0, 0));
    EXPECT_EQ(GraphCurveColour(7, false, background), QColor(113, 198, 113));
    EXPECT_EQ(GraphCurveColour(8, false, background), QColor(255, 0, 0));
    EXPECT_EQ(GraphCurveColour(13, false, background), QColor(255, 255, 255));
    for (int curve : {0, 5, 9})
        EXPECT_EQ(GraphCurveColour(curve, true, background), QColor(245, 235, 225));
}

} // namespace

// After "model select" the viewport's case draws what the user drew with the Draw toolbox over
// every picture of it, an exported one too: an arrow dragged across the upper quarter shows in
// the plotted picture along that line and nowhere else.
TEST_F(YarroWindow, ModelSelectDrawsTheViewportsArrowsOverItsCase)
{
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    Type("displayinfo datetime off");
    constexpr int kWidth = 320, kHeight = 240;
    Type("plot BMP without_arrow.bmp 320 240");

    View* view = frame->GetViewForViewport(0);
    ASSERT_TRUE(ChooseMenuItem(frame, "&Display", 32979));
    PZToolbox* toolbox = view->GetInteraction().GetToolbox();
    ASSERT_NE(toolbox, nullptr);
    toolbox->GetButton(PZToolbox::kArrow)->click();
    const int row = view->height() / 4;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(view->width() / 4, row));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() * 3 / 4, row));
    QTest::qWait(10);
    ASSERT_EQ(view->GetInteraction().GetAnnotationItems().GetCount(), 1);
    Type("plot BMP with_arrow.bmp 320 240");
    Type("displayinfo datetime on");
    view->GetInteraction().DeleteAllAnnotationItems();
    toolbox->close();
    QTest::qWait(20);

    const QImage without(QString::fromStdString(TheProgram().Folder() + "without_arrow.bmp"));
    const QImage with(QString::fromStdString(TheProgram().Folder() + "with_arrow.bmp"));
    ASSERT_EQ(without.size(), QSize(kWidth, kHeight));
    ASSERT_EQ(with.size(), QSize(kWidth, kHeight));
    // The arrow's line, a quarter down, from a quarter to three quarters across; its head
    // reaches 10 pixels around the tip, of the window scaled to the picture or of the picture
    // itself, whichever is more.
    const int line = kHeight / 4, reach = std::max(10, 10 * kWidth / std::max(1, view->width())) + 3;
    int along = 0, elsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
            {
                const bool onArrow = std::abs(y - line) <= reach && x >= kWidth / 4 - 3 && x <= kWidth * 3 / 4 + 3;
                (onArrow ? along : elsewhere) += 1;
            }
    EXPECT_GE(along, kWidth / 4) << "the arrow's line is drawn";
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(YarroWindow, ActiveFrameFollowsTheClickedViewport)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    XInput input;
    if (QGuiApplication::platformName() != "xcb" || !input.IsOpen())
        GTEST_SKIP() << "needs the X11 platform";
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 4");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    frame->GetDatabaseWindow()->show();
    QTest::qWait(20);
    View* first = frame->GetViewWithNumber(1);
    View* second = frame->GetViewWithNumber(2);
    EXPECT_TRUE(FramedGreen(first));
    EXPECT_FALSE(FramedGreen(second));

    // A click into viewport 2, then the model double-clicked in the database window: the model
    // goes to viewport 2 and so does the frame.
    input.Click(second->winId(), 5, 5);
    input.Sync();
    QTest::qWait(50);
    QTreeWidget* models = frame->GetDatabaseContent()->GetModelsTree();
    ASSERT_GE(models->topLevelItemCount(), 1);
    DoubleClickAt(models->viewport(), models->visualItemRect(models->topLevelItem(0)).center());
    QTest::qWait(20);
    EXPECT_EQ(document->GetDatabaseManager()->GetDisplayState().GetViewportRecord(0), 2);
    EXPECT_TRUE(FramedGreen(second));
    EXPECT_FALSE(FramedGreen(first));
    // The window system gives the focus back to viewport 1, as it does when the window is
    // activated again with that view last focused: viewport 2 stays the active one, framed.
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(first, &focus);
    QTest::qWait(20);
    EXPECT_EQ(document->GetDatabaseManager()->GetDisplayState().GetViewportRecord(0), 2);
    EXPECT_TRUE(FramedGreen(second));
    EXPECT_FALSE(FramedGreen(first));

    // The command line moves it back.
    Type("display setviewport 1");
    QTest::qWait(10);
    EXPECT_TRUE(FramedGreen(first));
    EXPECT_FALSE(FramedGreen(second));
    frame->GetDatabaseWindow()->hide();
    Type("display viewports 1");
}

// The middle of the model's pixels: the grid alone is drawn red (no legend, information box or
// navigation cube in the picture). (-1, -1) without such pixels.
static QPointF RedModelCentre(const QImage& picture)
{
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column)
            if (const QColor c = picture.pixelColor(column, row); c.red() > 100 && c.green() < 60 && c.blue() < 60)
                x += column, y += row, ++count;
    return count > 0 ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

TEST_F(YarroWindow, ControlRightDragPansTheModelWithThePointer)
{
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    for (const char* line : {"displayinfo infobox off", "displayinfo superelementlegend off",
                             "displayinfo navigationcube off", "eye isometric + + +", "eye frame", "eye zoomout 2"})
        Type(line);
    // Pictures of the view's own size: pixels of the picture are pixels of the view.
    Type("plot BMP before_pan.bmp");
    View* view = frame->GetViewForViewport(0);
    const QPoint start(view->width() / 2, view->height() / 2);
    const QPoint move(120, -60);
    QTest::mousePress(view, Qt::RightButton, Qt::ControlModifier, start);
    for (int step = 1; step <= 4; ++step)
    {
        QTest::mouseMove(view, start + move * step / 4);
        QTest::qWait(10);
    }
    QTest::mouseRelease(view, Qt::RightButton, Qt::ControlModifier, start + move);
    QTest::qWait(20);
    Type("plot BMP after_pan.bmp");
    const QPointF before = RedModelCentre(QImage(QString::fromStdString(TheProgram().Folder() + "before_pan.bmp")));
    const QPointF after = RedModelCentre(QImage(QString::fromStdString(TheProgram().Folder() + "after_pan.bmp")));
    ASSERT_GE(before.x(), 0);
    ASSERT_GE(after.x(), 0);
    // The model follows the pointer (its faces lie nearer and farther than the point that
    // follows exactly).
    EXPECT_NEAR(after.x() - before.x(), move.x(), 12 + 0.2 * move.x());
    EXPECT_NEAR(after.y() - before.y(), move.y(), 12 + 0.2 * -move.y());
    for (const char* line : {"displayinfo infobox on", "displayinfo superelementlegend on", "displayinfo navigationcube on"})
        Type(line);
}

// The texts of the pick labels the view draws for the items picked in the mode (node 1,
// element 4), as the export of the labels as notes gives them.
static std::vector<std::string> PickLabelTexts(View* view, int mode)
{
    PZAnnotationManager notes;
    DrawPickLabels(view->GetDatabaseManager(), view->GetLibraryView(), mode, false, true, &notes);
    std::vector<std::string> texts;
    for (int i = 0; i < notes.GetNumAnnotations(); ++i)
        if (const auto* note = dynamic_cast<const PZAnnotationNote*>(notes.GetAnnotation(i)))
            texts.push_back(~note->GetNoteText());
    return texts;
}

// The pixels of a picture in the pick labels' box colour.
static int LabelBoxPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y) == QColor(255, 255, 204) ? 1 : 0;
    return count;
}

// The active viewport's picture, saved as a user saves it.
static QImage PlottedPicture(const std::string& name)
{
    const std::string path = TheProgram().Folder() + name + ".bmp";
    std::filesystem::remove(path);
    PZYarroCmdEditCtrl* edit = TheProgram().app.GetMainFrame()->GetCommandWindow()->GetCommandEdit();
    edit->setFocus();
    TypeLine(edit, QString::fromStdString("plot BMP " + name + ".bmp 240 180"));
    return QImage(QString::fromStdString(path));
}

// The road a new user takes: the file opened, the model and the result double-clicked in the
// database window, then Animation > Result case animation: the frames differ on the screen, and
// the animation saved as AVI offers the compressor, whose choice the film's header holds.
// The toolkit's warnings of a widget painted inside its own paint, counted while it lives.
class RecursiveRepaints
{
public:
    RecursiveRepaints() { s_previous = qInstallMessageHandler(&Handle); }
    ~RecursiveRepaints() { qInstallMessageHandler(s_previous); }
    static inline int count = 0;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains("Recursive repaint"))
            ++count;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(YarroWindow, CaseAnimationAfterSelectingByClicksAndItsFilm)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    RecursiveRepaints repaints;
    RecursiveRepaints::count = 0;
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    // A fresh database: nothing loaded by an earlier test's case selection.
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    frame->GetDatabaseWindow()->show();
    PZDatabaseWindow* window = frame->GetDatabaseContent();
    QTest::qWait(20);
    QTreeWidget* models = window->GetModelsTree();
    ASSERT_GE(models->topLevelItemCount(), 1);
    DoubleClickAt(models->viewport(), models->visualItemRect(models->topLevelItem(0)).center());
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    QTreeWidget* results = window->GetResultTreeView()->GetTree();
    results->expandAll();
    const QList<QTreeWidgetItem*> stress = results->findItems("stress", Qt::MatchFixedString | Qt::MatchRecursive);
    ASSERT_EQ(stress.size(), 1);
    DoubleClickAt(results->viewport(), results->visualItemRect(stress[0]).center());
    frame->GetDatabaseWindow()->hide();

    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    const int shownBefore = edit->toPlainText().size();
    {
        // The dialog's choices as they come: every occurrence, step 1.
        ModalAnswers answers([](QWidget* modal) { ClickButton(modal, "OK"); });
        ASSERT_TRUE(ChooseMenuItem(frame, "&Animation", 33098));
        QTest::qWait(50);
    }
    const QString shown = edit->toPlainText().mid(shownBefore);
    EXPECT_NE(shown.indexOf("Animation over result cases created"), -1) << shown.toStdString();
    EXPECT_EQ(shown.indexOf("could not be loaded"), -1) << shown.toStdString();
    const QImage first = PlottedPicture("frame1");
    Type("animation step");
    const QImage second = PlottedPicture("frame2");
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second) << "the frames show the two states";

    // The film: Motion JPEG chosen in the compressor window.
    std::string compressorTitle;
    ModalAnswers compressor([&](QWidget* modal) {
        auto* list = modal->findChild<QComboBox*>("compressor");
        if (!list)
            return;
        compressorTitle = modal->windowTitle().toStdString();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        ClickButton(modal, "OK");
    });
    std::filesystem::remove(TheProgram().Folder() + "film.AVI");
    Type("animation saveavi film");
    EXPECT_EQ(compressorTitle, "Video Compression");
    const std::string film = ReadText(TheProgram().Folder() + "film.AVI");
    ASSERT_GT(film.size(), 100u);
    EXPECT_EQ(film.compare(0, 4, "RIFF"), 0);
    EXPECT_NE(film.find("MJPG"), std::string::npos) << "the film's frames are Motion JPEG";
    Type("animation end");
    // Draws that look for input meanwhile do not paint the view inside its own paint.
    EXPECT_EQ(RecursiveRepaints::count, 0);
}

// Ctrl+click on a node of the PZF grid labels it with the value the result listing gives for it;
// Ctrl+Shift+click on an element shows its label, although a solid's centre lies inside it.
TEST_F(YarroWindow, PickedNodeAndElementLabelsShowTheirValues)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    Type("result select Nodes SCALARS stress");
    Type("eye frame");
    View* view = frame->GetViewForViewport(0);
    QTest::qWait(20);
    const QPoint centre(view->width() / 2, view->height() / 2);

    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centre);
    QTest::qWait(20);
    const std::vector<std::string> nodes = PickLabelTexts(view, 1);
    ASSERT_EQ(nodes.size(), 1u);
    const std::string& label = nodes[0];
    std::smatch match;
    ASSERT_TRUE(std::regex_match(label, match, std::regex(R"(SCALARS \(Node (\d+)\):\nstress: (\S+))"))) << label;
    const std::string saved = TheProgram().Folder() + "picked.txt";
    Type(("result save \"" + saved + "\"").c_str());
    std::istringstream listing(ReadText(saved));
    std::string row;
    bool listed = false;
    std::smatch value;
    while (std::getline(listing, row))
        if (std::regex_match(row, value, std::regex(R"(\s*\S+\s+(\d+)\s+(\S+)\s*)")) && value[1] == match[1].str())
        {
            listed = true;
            EXPECT_NEAR(std::stod(match[2]), std::stod(value[2]), 1e-5 * (1.0 + std::fabs(std::stod(value[2]))));
        }
    EXPECT_TRUE(listed) << "node " << match[1] << " in the listing";

    // The element's label box is in the picture once the element is picked.
    Type("result startlabelelements");
    const int before = LabelBoxPixels(PlottedPicture("unpicked"));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, centre + QPoint(15, 15));
    QTest::qWait(20);
    const std::vector<std::string> elements = PickLabelTexts(view, 4);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].rfind("SCALARS (Elt ", 0), 0u) << elements[0];
    EXPECT_GT(LabelBoxPixels(PlottedPicture("picked")), before + 100) << "the element's label is drawn";
    Type("result clearlabels");
}

namespace
{

// A hexahedron (element 1), an eight-node shell (element 2) and a layered eight-node shell of
// three plies (element 3, two point levels a ply) of one superelement, with SIGXX at their
// result points in two cases (run 1, cases 5 and 6). The shell's four points of the lower Gauss
// plane come first: its lower surface is strongest in case 6, its upper surface in case 5. The
// layered shell's SIGXX is the same throughout a ply: its first ply is strongest in case 5, its
// third in case 6.
constexpr double kHexSigxx[2][8] = {{10, 20, 30, 40, 50, 60, 70, 80}, {-5, 15, -25, 35, 45, -55, 65, 5}};
constexpr double kShellLowerGauss[2] = {-40, 40}, kShellUpperGauss[2] = {60, -40};
constexpr double kPlySigxx[2][3] = {{50, 30, 10}, {10, 20, 50}};

std::string TwoCaseListing()
{
    std::istringstream base(ReadText(FixturesDir() + "/hif/solid_and_shell_stresses.txt"));
    std::string text, line;
    while (std::getline(base, line))
        if (line.rfind("record 2 RVSTRESS", 0) != 0 && line.rfind("record 2 RDRESREF", 0) != 0)
            text += line + "\n";
    // The layered shell: the square from x 4 to 5, corners and mid-sides in turn, nodes 17-24.
    const double corners[8][2] = {{4, 0}, {4.5, 0}, {5, 0}, {5, 0.5}, {5, 1}, {4.5, 1}, {4, 1}, {4, 0.5}};
    std::string connectivity;
    for (int k = 0; k < 8; ++k)
    {
        const std::string n = std::to_string(17 + k);
        text += "record 2 GNODE " + n + " : " + n + " " + n + "\nrecord 2 GCOORD " + n + " : " + n + " " +
                std::to_string(corners[k][0]) + " " + std::to_string(corners[k][1]) + " 0\n";
        connectivity += " " + n;
    }
    text += "record 2 GELMNT1 3 : 3 3 29 0" + connectivity + "\nrecord 2 GELREF1 3 : 0 1 0 0 0 0 0 0 0 0 0 0\n";
    // Six point levels, two in each ply; the plies' bottoms and level counts follow.
    text +=
        "record 2 RDIELCOR 8 : 0 0 -0.9 -0.5 -0.2 0.2 0.5 0.9 -0.57735 0.57735 -0.57735 0.57735"
        " -1 2 -0.333333 2 0.333333 2\n";
    text += "record 2 RDPOINTS 1 3 : 0 0 8 29 24 60202 0 1";
    for (int p = 1; p <= 24; ++p)
        text += " " + std::to_string(p) + " 0.25 0.5 0.75";
    text += "\nrecord 2 RDRESREF 1 : 1 1 5 0 0 1 2 1 1\nrecord 2 RDRESREF 2 : 2 1 6 0 0 1 2 1 1\n";
    const auto points = [](const std::vector<double>& sigxx) {
        std::string words;
        for (double v : sigxx)
            words += " " + std::to_string(v) + " 10 0 0 0 0";
        return words;
    };
    for (int c = 0; c < 2; ++c)
    {
        std::vector<double> shell, layered;
        for (int p = 0; p < 8; ++p)
            shell.push_back(p < 4 ? kShellLowerGauss[c] : kShellUpperGauss[c]);
        for (int p = 0; p < 24; ++p)
            layered.push_back(kPlySigxx[c][p / 8]);
        const std::string id = std::to_string(c + 1);
        text += "record 2 RVSTRESS " + id + " 1 : 0 1 1 1" +
                points(std::vector<double>(kHexSigxx[c], kHexSigxx[c] + 8)) + "\n";
        text += "record 2 RVSTRESS " + id + " 2 : 0 2 1 1" + points(shell) + "\n";
        text += "record 2 RVSTRESS " + id + " 3 : 0 3 1 1" + points(layered) + "\n";
    }
    return text;
}

// The shell's SIGXX of case c at a surface, the Gauss planes (at -/+0.57735 of the half
// thickness) extrapolated linearly to it.
double ShellSurfaceSigxx(int c, bool upper)
{
    const double mean = (kShellLowerGauss[c] + kShellUpperGauss[c]) / 2;
    const double half = (kShellUpperGauss[c] - kShellLowerGauss[c]) / 2 / 0.57735;
    return upper ? mean + half : mean - half;
}

// The value after "SIGXX: " in a label; NaN without one.
double LabelSigxx(const std::string& label)
{
    std::smatch match;
    return std::regex_search(label, match, std::regex(R"(SIGXX: (\S+))")) ? std::stod(match[1]) : std::nan("");
}

// The texts of the result labels of the view's model, one per element node in element order.
std::vector<std::string> ResultLabelTexts(View* view)
{
    std::vector<std::string> texts;
    PZFrame* shown = view->GetLibraryView()->GetCurrentFrame();
    for (int p = 0; shown && p < shown->GetNumParts(); ++p)
        if (const PZPart* part = shown->GetPart(p))
            if (auto* model = shown->GetDataState()
                                  ? dynamic_cast<HYDataFEMModel*>(
                                        shown->GetDataState()->GetFEMModelByID(part->GetPartKey().femModelID))
                                  : nullptr)
                for (int k = 0; k < model->GetLabelTexts().GetCount(); ++k)
                    texts.push_back(~model->GetLabelTexts()[k]);
    return texts;
}

}  // namespace

// A combination and a scan made at Elements label a picked element with the element's value,
// as a database case does: the mean of the element-node values the listing gives.
TEST_F(YarroWindow, PickedElementsOfUserCasesShowTheirValues)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    const std::string listing = TheProgram().Folder() + "picked_cases.txt";
    std::ofstream(listing) << TwoCaseListing();
    ASSERT_EQ(std::system((std::string(HIFMAKE_PROGRAM) + " \"" + listing + "\" picked_cases.hin > /dev/null").c_str()),
              0);
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"picked_cases.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    Type("shell upper");
    Type("combine C2 Elements G-STRESS 1 5 1 1.0 1 6 1 -1.0");
    Type("scan S2 max Elements G-STRESS SIGXX 1 5 1 0 1.0 1 6 1 0 1.0");
    double hexMean[2] = {};
    for (int c = 0; c < 2; ++c)
        for (double v : kHexSigxx[c])
            hexMean[c] += v / 8;
    // The shell's upper surface and the layered shell's first ply are shown.
    const struct
    {
        const char* caseLine;
        double hexahedron, shell, layered;  // the element's mean SIGXX, computed here
    } rows[] = {
        {"result selectcase User C2 1", hexMean[0] - hexMean[1],
         ShellSurfaceSigxx(0, true) - ShellSurfaceSigxx(1, true), kPlySigxx[0][0] - kPlySigxx[1][0]},
        {"result selectcase User S2 1", NAN, std::max(ShellSurfaceSigxx(0, true), ShellSurfaceSigxx(1, true)),
         std::max(kPlySigxx[0][0], kPlySigxx[1][0])},
        {"result selectcase 1 6 1", hexMean[1], ShellSurfaceSigxx(1, true), kPlySigxx[1][0]},
    };
    View* view = frame->GetViewForViewport(0);
    for (const auto& row : rows)
    {
        Type(row.caseLine);
        Type("result select Elements G-STRESS SIGXX");
        Type("result startlabelelements");
        Type("result selectelement SEL21.IND1 1");
        Type("result selectelement SEL21.IND1 2");
        Type("result selectelement SEL21.IND1 3");
        const std::vector<std::string> labels = PickLabelTexts(view, 4);
        ASSERT_EQ(labels.size(), 3u) << row.caseLine;
        // The listing's element-node values, their mean per element.
        const std::string saved = TheProgram().Folder() + "picked_cases_listing.txt";
        Type(("result save \"" + saved + "\"").c_str());
        std::istringstream rowsListed(ReadText(saved));
        std::string text;
        std::map<int, double> listedMean;
        while (std::getline(rowsListed, text))
        {
            std::istringstream words(text);
            std::string model;
            int element = 0;
            if (!(words >> model >> element) || model != "SEL21.IND1")
                continue;
            double v = 0, sum = 0;
            int count = 0;
            while (words >> v)
                sum += v, ++count;
            listedMean[element] = count > 0 ? sum / count : NAN;
        }
        for (int element : {1, 2, 3})
        {
            const std::string& label = labels[size_t(element - 1)];
            EXPECT_EQ(label.rfind("G-STRESS (Elt " + std::to_string(element) + "):\nSIGXX: ", 0), 0u)
                << row.caseLine << ": " << label;
            const double expected = element == 1 ? row.hexahedron : element == 2 ? row.shell : row.layered;
            const double shown = LabelSigxx(label);
            if (!std::isnan(expected))
            {
                EXPECT_NEAR(shown, expected, 1e-4 * (1 + std::fabs(expected))) << row.caseLine << ": " << label;
            }
            EXPECT_NEAR(shown, listedMean[element], 1e-3 * (1 + std::fabs(shown))) << row.caseLine << ": " << label;
        }
        // A corner of the shell (node 9) lies in no other element: its label is the shell's
        // value there.
        Type("result startlabelnodes");
        Type("result selectnode SEL21.IND1 9");
        const std::vector<std::string> nodes = PickLabelTexts(view, 1);
        ASSERT_EQ(nodes.size(), 1u) << row.caseLine;
        EXPECT_EQ(nodes[0].rfind("G-STRESS (Node 9):\nSIGXX: ", 0), 0u) << row.caseLine << ": " << nodes[0];
        EXPECT_NEAR(LabelSigxx(nodes[0]), row.shell, 1e-4 * (1 + std::fabs(row.shell)))
            << row.caseLine << ": " << nodes[0];
        Type("result clearlabels");
    }
}

// A combination of 1.0 x a case made at Resultpoints in metres, picked in a later window session
// in inches and pound-forces, labels each element as the case does (none "N/A"): the SIGXX of the
// element's points, listed there, averaged and converted (psi = N/m2 x 0.0254^2 / 4.44822161526).
TEST_F(YarroWindow, PickedElementsOfACombinationAtResultpointsInOtherUnitsShowTheCasesValues)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    const std::string listing = TheProgram().Folder() + "units_cases.txt";
    std::ofstream(listing) << TwoCaseListing();
    ASSERT_EQ(std::system((std::string(HIFMAKE_PROGRAM) + " \"" + listing + "\" units_cases.hin > /dev/null").c_str()),
              0);
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"units_cases.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    Type("result selectcase 1 5 1");
    Type("result select Resultpoints G-STRESS SIGXX");
    const std::string inMetres = TheProgram().Folder() + "units_cases_metres.txt";
    Type(("result save \"" + inMetres + "\"").c_str());
    Type("combine RP1 Resultpoints G-STRESS 1 5 1 1.0");
    Type("model unitconversion on m in N lbf");
    // The tests after this one read in the file's units, whatever ends this one.
    const auto fileUnits = [this] { Type("model unitconversion off"); };
    struct Then
    {
        const decltype(fileUnits)& run;
        ~Then() { run(); }
    } fileUnitsAfter{fileUnits};
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"units_cases.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    // Each element's mean SIGXX of its points in the file's units, from the listing.
    std::map<int, double> mean;
    std::istringstream rows(ReadText(inMetres));
    for (std::string line; std::getline(rows, line);)
    {
        std::istringstream words(line);
        std::string model;
        int element = 0;
        if (!(words >> model >> element) || model != "SEL21.IND1")
            continue;
        double v = 0, sum = 0;
        int count = 0;
        while (words >> v)
            sum += v, ++count;
        mean[element] = sum / count;
    }
    ASSERT_EQ(mean.size(), 3u);
    const double psi = 0.0254 * 0.0254 / 4.44822161526;
    View* view = frame->GetViewForViewport(0);
    std::vector<std::string> shown[2];
    for (int c = 0; c < 2; ++c)
    {
        Type(c == 0 ? "result selectcase 1 5 1" : "result selectcase User RP1 1");
        Type("result select Resultpoints G-STRESS SIGXX");
        Type("result startlabelelements");
        for (int element : {1, 2, 3})
            Type(("result selectelement SEL21.IND1 " + std::to_string(element)).c_str());
        shown[c] = PickLabelTexts(view, 4);
        ASSERT_EQ(shown[c].size(), 3u);
        for (int element : {1, 2, 3})
        {
            const std::string& label = shown[c][size_t(element - 1)];
            EXPECT_EQ(label.find("N/A"), std::string::npos) << label;
            EXPECT_NEAR(LabelSigxx(label), mean[element] * psi, 1e-5 * std::fabs(mean[element] * psi)) << label;
        }
        Type("result clearlabels");
    }
    EXPECT_EQ(shown[1], shown[0]);
}

// The scan index of a scan on shells names the source of the value shown: that of the surface and
// ply the shell setting selects, at Elements and at Nodes; the hexahedron's does not change with it.
TEST_F(YarroWindow, ScanIndexOfShellsFollowsTheShellSurfaceAndPly)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    const std::string listing = TheProgram().Folder() + "scanned_shells.txt";
    std::ofstream(listing) << TwoCaseListing();
    ASSERT_EQ(
        std::system((std::string(HIFMAKE_PROGRAM) + " \"" + listing + "\" scanned_shells.hin > /dev/null").c_str()), 0);
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"scanned_shells.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    View* view = frame->GetViewForViewport(0);
    // The winners, from the values above: the shell's upper surface in case 5, its lower in
    // case 6; the layered shell's first ply (either surface) in case 5, its third in case 6.
    ASSERT_GT(ShellSurfaceSigxx(0, true), ShellSurfaceSigxx(1, true));
    ASSERT_LT(ShellSurfaceSigxx(0, false), ShellSurfaceSigxx(1, false));
    ASSERT_GT(kPlySigxx[0][0], kPlySigxx[1][0]);
    ASSERT_LT(kPlySigxx[0][2], kPlySigxx[1][2]);
    const struct
    {
        const char* setting;
        const char* shell;  // the source the shell's nodes name; null: none (it has no such ply)
        const char* layered;
    } rows[] = {
        {"shell upper 1", "Result case 5", "Result case 5"},
        {"shell lower 1", "Result case 6", "Result case 5"},
        {"shell upper 3", nullptr, "Result case 6"},
        {"shell lower 3", nullptr, "Result case 6"},
    };
    for (const char* position : {"Elements", "Nodes"})
    {
        const std::string name = std::string("S") + position;
        Type(("scan " + name + " max " + position + " G-STRESS SIGXX 1 5 1 0 1.0 1 6 1 0 1.0").c_str());
        Type(("result selectcase User " + name + " 1").c_str());
        std::vector<std::string> firstHexahedron;
        for (const auto& row : rows)
        {
            Type(row.setting);
            Type((std::string("result select ") + position + " MISC SCANINDEX").c_str());
            Type(("plot BMP scan_" + name + ".bmp 160 120").c_str());
            const std::vector<std::string> texts = ResultLabelTexts(view);
            ASSERT_EQ(texts.size(), 24u) << position << ", " << row.setting;
            for (size_t k = 8; k < 24; ++k)
            {
                const char* winner = k < 16 ? row.shell : row.layered;
                const std::string where = std::string(position) + ", " + row.setting +
                                          (k < 16 ? ", shell node " : ", layered shell node ") + std::to_string(k % 8) +
                                          ": " + texts[k];
                if (winner)
                    EXPECT_NE(texts[k].find(winner), std::string::npos) << where;
                else
                    EXPECT_EQ(texts[k].find("Result case"), std::string::npos) << where;
            }
            const std::vector<std::string> hexahedron(texts.begin(), texts.begin() + 8);
            for (const std::string& text : hexahedron)
                EXPECT_NE(text.find("Result case "), std::string::npos) << position << ": " << text;
            if (firstHexahedron.empty())
                firstHexahedron = hexahedron;
            EXPECT_EQ(hexahedron, firstHexahedron) << position << ", " << row.setting;
        }
    }
}

// File > Plot... is there whatever is shown: Ctrl+S opens the save-image window, whose Apply
// writes the picture of the size typed.
TEST_F(YarroWindow, PlotWindowFromItsKey)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    Type("display setviewport 1");
    Type("display viewports 1");
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->GetAction(32966)->isEnabled());
    frame->activateWindow();
    frame->GetViewForViewport(0)->setFocus();
    QTest::keyClick(frame->GetViewForViewport(0), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(30);
    QWidget* dialog = frame->GetDialog(MainFrame::Dialog::SaveImage);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const std::string name = TheProgram().Folder() + "plotted";
    for (const auto& [id, text] : {std::pair<int, std::string>{1251, name}, {1007, "160"}, {1008, "120"}})
    {
        auto* edit = qobject_cast<QLineEdit*>(dialog->findChild<QWidget*>(QString::number(id)));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromStdString(text));
    }
    std::vector<std::string> written;
    {
        ModalAnswers asIs([](QWidget* modal) { ClickButton(modal, "&Export As Is"); });
        ClickButton(dialog, "Apply");
        QTest::qWait(50);
    }
    for (const auto& entry : std::filesystem::directory_iterator(TheProgram().Folder()))
        if (entry.path().stem() == "plotted")
            written.push_back(entry.path().string());
    ASSERT_EQ(written.size(), 1u);
    const QImage picture(QString::fromStdString(written[0]));
    EXPECT_EQ(picture.size(), QSize(160, 120)) << written[0];
    ClickButton(dialog, "Close");
    QTest::qWait(10);
}

// A click into the messages above the prompt, or in front of the prompt, then typing: the whole
// command is run, as typed.
TEST_F(YarroWindow, TypingAfterAClickIntoTheMessages)
{
    Type("display setviewport 1");
    Type("display viewports 1");
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    QWidget* area = edit->viewport();
    QTextCursor first(edit->document());
    QTextCursor last(edit->document()->lastBlock());
    const QPoint inMessages = edit->cursorRect(first).center() + QPoint(20, 0);
    const QPoint beforePrompt(1, edit->cursorRect(last).center().y());
    for (const QPoint& at : {inMessages, beforePrompt})
    {
        const std::string before = Journal();
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        QTest::qWait(10);
        TypeLine(edit, "display viewports 2V");
        QTest::qWait(10);
        EXPECT_EQ(Journal().substr(before.size()), "display viewports 2V\n") << at.x() << "," << at.y();
        EXPECT_EQ(VisibleViews(), 2);
        EXPECT_EQ(edit->document()->lastBlock().text(), ">");
        Type("display viewports 1");
    }
}

// The running state says what is going on: after a journal was run the status bar does not
// stay at "Opening file...", and a right drag in a viewport without a model journals no camera.
TEST_F(YarroWindow, StatusAfterAJournalAndADragWithoutAModel)
{
    Type("display setviewport 1");
    Type("display viewports 1");
    {
        std::ofstream(TheProgram().Folder() + "reopen.jnl") << "open pzf grid.pzf\nmodel select grid\n";
    }
    // As File > Open hands on the file chosen.
    const std::string statusBefore = ~frame->GetStatusBarComponent()->GetMessageText();
    TheProgram().app.GetDocument()->OpenChosenFiles({"reopen.jnl"}, frame);
    EXPECT_NE(Journal().find("open jnl "), std::string::npos);
    EXPECT_EQ(~frame->GetStatusBarComponent()->GetMessageText(), statusBefore);

    // Viewport 2 has shown no model since the file was opened.
    Type("display viewports 4");
    View* empty = frame->GetViewWithNumber(2);
    ASSERT_EQ(empty->GetLibraryView()->GetCurrentFrameSet(), nullptr);
    QTest::qWait(20);
    const QPoint centre(empty->width() / 2, empty->height() / 2);
    const std::string before = Journal();
    QTest::mousePress(empty, Qt::RightButton, {}, centre);
    QTest::mouseMove(empty, centre + QPoint(20, 5));
    QTest::qWait(10);
    QTest::mouseRelease(empty, Qt::RightButton, {}, centre + QPoint(40, 0));
    QTest::qWait(10);
    EXPECT_EQ(Journal().substr(before.size()).find("eye setview"), std::string::npos) << Journal().substr(before.size());
    Type("display setviewport 1");
    Type("display viewports 1");
}

TEST_F(YarroWindow, TypedLinesJournalSoThatTheyReplay)
{
    const std::string folder = TheProgram().Folder();
    std::filesystem::copy_file(folder + "grid.pzf", folder + "my grid.pzf", std::filesystem::copy_options::overwrite_existing);
    const std::string before = Journal();
    Type("open pzf \"my grid.pzf\"");
    Type("label filter on 200");
    Type("exportcommandlist \"my list.txt\"");
    Type("display alpha 300");
    // A name with blanks in quotes, the filter with its maximum; the refused line is not journalled
    // and tells why in the message area.
    EXPECT_EQ(Journal(), before + "open pzf \"my grid.pzf\"\nlabel filter on 200\nexportcommandlist \"my list.txt\"\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "my list.txt"));
    const QString messages = frame->GetCommandWindow()->GetCommandEdit()->toPlainText();
    EXPECT_NE(messages.indexOf("display alpha: parameter 1 \"300\": expected a whole number from 0 to 255."), -1)
        << messages.toStdString();
}

// What a replay compares of a written file: a PZFx archive by its cases' names and descriptions
// (the archive holds the time it was written), a text file by its bytes less the lines that tell
// the time of writing (the head of a graph export or a command list), a picture by its bytes.
std::string WrittenContent(const std::string& path)
{
    const auto endsWith = [&path](const char* end) {
        const size_t length = std::strlen(end);
        return path.size() >= length && path.compare(path.size() - length, length, end) == 0;
    };
    if (endsWith(".txt"))
        return std::regex_replace(ReadText(path), std::regex(".*\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}.*"), "(time)");
    if (!endsWith(".pzfx"))
        return ReadText(path);
    PZFxAccess archive;
    if (!archive.Open(PZString(path.c_str()), 1))
        return "(no archive)";
    std::string cases;
    for (int i = 0; i < archive.GetNumCases(); ++i)
    {
        PZFxCaseEntry entry;
        PZString description;
        if (archive.GetCase(i, &entry))
            cases += std::string(~entry.Name);
        archive.ReadDataString(PZString::FromFormat("Case%03d\\Description.html", i + 1), &description);
        cases += std::string(": ") + ~description + "\n";
    }
    return cases;
}

// The method and arguments a line parses into ("" and none when it is no call).
std::vector<std::string> ParsedCall(CommandSession& session, const std::string& line)
{
    ParsedCommandLine parsed;
    ParseCommandLine(session, PZString(line.c_str()), parsed);
    if (parsed.kind != ParsedCommandLine::Kind::Call)
        return {};
    std::vector<std::string> call = {parsed.call.method};
    call.insert(call.end(), parsed.call.args.begin(), parsed.call.args.end());
    return call;
}

// Every command whose journal line carries a free text (a file name with blanks, names of a case,
// set or result, a description, a title, a label prefix, an empty text) reads its own journal
// line back as the same command. Typed, a line journals itself; the journal line parses into the
// same call as the typed line, and typed in turn it shows the same messages, writes the same file
// and journals the same line again. The whole journal then runs to its end in a batch run in a
// fresh folder and shows the same messages there.
TEST_F(YarroWindow, JournalLinesWithTextsReadBackAsTheSameCommand)
{
    namespace fs = std::filesystem;
    const std::string folder = TheProgram().Folder();
    // The grid in a file whose name holds a blank, its model named with a blank too.
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "-f", "ascii", "my grid.pzf"}).status, 0);
    {
        std::string text = ReadText(folder + "my grid.pzf");
        for (size_t at = 0; (at = text.find("%NAME \"grid\"", at)) != std::string::npos;)
            text.replace(at, 12, "%NAME \"my grid\"");
        std::ofstream(folder + "my grid.pzf", std::ios::binary) << text;
    }
    Type("display setviewport 1");
    Type("display viewports 1");
    CommandSession* session = TheProgram().app.GetDocument()->GetCommandSession();
    ASSERT_NE(session, nullptr);
    QTextDocument* shownText = frame->GetCommandWindow()->GetCommandEdit()->document();
    // The lines the window shows for a typed line, less those telling the time it took.
    auto typed = [&](const std::string& line) {
        const int first = shownText->blockCount();
        Type(line.c_str());
        std::vector<std::string> shown;
        for (int block = first; block < shownText->blockCount() - 1; ++block)
        {
            const std::string text = shownText->findBlockByNumber(block).text().toStdString();
            if (text.rfind("Time used", 0) != 0)
                shown.push_back(text);
        }
        return shown;
    };
    struct Row
    {
        const char* line;
        const char* file;   // the file the line writes
        bool makesANewOne = false;   // run again in one session, the line makes a second one (set 2)
    };
    const Row rows[] = {
        {"open pzf \"my grid.pzf\"", nullptr},
        {"model select MY GRID", nullptr},
        {"result selectcase \"1\" \"1\" \"2: Time 2 s\"", nullptr},
        {"result select \"Nodes\" \"SCALARS\" \"stress\"", nullptr},
        {"result startlabelnodes", nullptr},
        {"result selectnode \"MY GRID\" 5", nullptr},
        {"graph selectnode \"my grid\" 7", nullptr},
        {"graph selectnode exclusive \"my grid\" 8", nullptr},
        {"graph selectnode \"my grid\" 9", nullptr},
        {"graph nodes \"along the keel, at x\" \"1\" \"1\" \"2: Time 2 s\" \"Nodes\" \"SCALARS\" \"stress\"", nullptr},
        {"graph nodes add \"at \\qx\\q\" \"1\" \"1\" \"1: Time 1 s\" \"Nodes\" \"SCALARS\" \"stress\"", nullptr},
        {"graph nodes add \"\" \"1\" \"1\" \"1: Time 1 s\" \"Nodes\" \"SCALARS\" \"stress\"", nullptr},
        {"graph export \"my graph.txt\"", "my graph.txt"},
        {"set new \"Keel plates\"", nullptr, true},
        {"set name \"Deck, upper\" \"\"", nullptr},
        {"set name \"Deck, upper\" \"Plates, above the keel\"", nullptr},
        {"graph title \"\"", nullptr},
        {"graph title \"Stress, along the keel\"", nullptr},
        {"graph title \"Stress \\qSIGXX\\q\"", nullptr},
        {"graph xtitle \"\"", nullptr},
        {"graph ytitle \"y, in m\"", nullptr},
        {"label scanindexformat 1 \"\" 1 \"Case \" p \"\" 0 \"\"", nullptr},
        {"label scanindexformat 1 \"Run \\q\" 1 \"Case \" n \"; \" 0 \"\"", nullptr},
        {"displayinfo text on \"My text, with a comma\"", nullptr},
        {"displayinfo text on \"My \\qquoted\\q text\"", nullptr},
        {"displayinfo text on \"\"", nullptr},
        {"exportcommandlist \"my list.txt\"", "my list.txt"},
        {"exportcombined global \"my combined.pzfx\" 255 0 0 surface", "my combined.pzfx"},
        {"plot BMP \"my picture.bmp\" 64 48", "my picture.bmp"},
        {"plot BMP \"my titled.bmp\" 64 48 normal \"Deck, upper\" 1 \"\" 0", "my titled.bmp"},
        {"plot BMP \"my quoted.bmp\" 64 48 white \"\\qDeck\\q\" 2 \"at x\" 1", "my quoted.bmp"},
        {"plotall BMP \"my whole.bmp\" 64 48 normal", "my whole.bmp"},
        {"model save nodes \"my nodes.txt\"", "my nodes.txt"},
        {"result save \"my listing.txt\"", "my listing.txt"},
        {"exportpzfx \"my export.pzfx\" case \"Plate case 3\" description \"\"", "my export.pzfx"},
        {"exportpzfx \"my export.pzfx\" case \"\" description \"two\\nlines\"", "my export.pzfx"},
        // Double quotes in a case name or description stand as \q on the one journal line.
        {"exportpzfx \"my export.pzfx\" case \"Plate \\q3\\q\" description \"a \\qquoted\\q word\"", "my export.pzfx"},
    };
    const std::string before = Journal();
    std::vector<std::string> messages;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        const std::string path = row.file ? folder + row.file : std::string();
        if (row.file)
            fs::remove(path);
        const std::string journalBefore = Journal();
        const std::vector<std::string> shown = typed(row.line);
        for (const std::string& message : shown)
            EXPECT_EQ(message.find("rror"), std::string::npos) << message;
        std::string line = Journal().substr(journalBefore.size());
        ASSERT_TRUE(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1)
            << "one journal line, not: " << line;
        line.pop_back();
        EXPECT_EQ(ParsedCall(*session, line), ParsedCall(*session, row.line)) << line;
        const std::string written = row.file ? WrittenContent(path) : std::string();
        if (row.file)
        {
            EXPECT_TRUE(fs::exists(path));
            fs::remove(path);
        }

        const std::string replayBefore = Journal();
        const std::vector<std::string> again = typed(line);
        if (!row.makesANewOne)
        {
            EXPECT_EQ(again, shown) << line;
        }
        EXPECT_EQ(Journal().substr(replayBefore.size()), line + "\n");
        if (row.file)
        {
            EXPECT_EQ(WrittenContent(path), written);
        }
        messages.insert(messages.end(), shown.begin(), shown.end());
    }

    // The last export's case as the file holds it, its double quotes back.
    EXPECT_EQ(WrittenContent(folder + "my export.pzfx"), "Plate \"3\": a \"quoted\" word\n");

    // The journal of all that, run in a folder of its own.
    const std::string batch = folder + "texts replayed/";
    fs::create_directories(batch);
    fs::copy_file(folder + "my grid.pzf", batch + "my grid.pzf", fs::copy_options::overwrite_existing);
    std::ofstream(batch + "recorded.jnl", std::ios::binary) << Journal().substr(before.size());
    const ProgramRunResult run = RunProgramInFolder(batch, {YARRO_PROGRAM, "-command-file=recorded.jnl", "-forced-exit"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    size_t at = 0;
    for (const std::string& message : messages)
    {
        const size_t found = run.out.find(message, at);
        EXPECT_NE(found, std::string::npos) << message << " missing after\n" << run.out.substr(at);
        at = found == std::string::npos ? at : found + message.size();
    }
    for (const Row& row : rows)
        if (row.file)
        {
            const std::string name = row.file;
            // Pictures drawn on another platform may differ in a pixel; they are there.
            EXPECT_TRUE(fs::exists(batch + name)) << name;
            if (name.find(".bmp") == std::string::npos)
            {
                EXPECT_EQ(WrittenContent(batch + name), WrittenContent(folder + name)) << name;
            }
        }
}

// "model deformed" typed on the grid, whose case holds no displacements: the command succeeds and
// journals itself, and the message area says why the model stays undeformed.
TEST_F(YarroWindow, DeformedWithoutDisplacementsJournalsAndSaysWhy)
{
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    const std::string before = Journal();
    QTextDocument* shown = frame->GetCommandWindow()->GetCommandEdit()->document();
    const int first = shown->blockCount();
    Type("model deformed");
    EXPECT_EQ(Journal().substr(before.size()), "model deformed \n");
    std::vector<std::string> lines;
    for (int block = first; block < shown->blockCount() - 1; ++block)
        lines.push_back(shown->findBlockByNumber(block).text().toStdString());
    EXPECT_EQ(lines, (std::vector<std::string>{"Deformed model",
                                               "The shown result case holds no displacements: the model stays undeformed"}));
    Type("model undeformed");
}

// File > Export to PZFx with a case name holding double quotes and the description left empty, as
// a person fills the dialog in: its journal line and the lines after it run in a batch run to the
// end, and the file the batch writes has the case name and the empty description.
TEST_F(YarroWindow, PZFxExportDialogJournalWithAnEmptyDescriptionReplaysInBatch)
{
    namespace fs = std::filesystem;
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    const std::string before = Journal();
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    const std::string folder = TheProgram().Folder();
    fs::remove(folder + "plate.pzfx");

    frame->OnExportPZFx();
    QWidget* dialog = frame->GetDialog(MainFrame::Dialog::PZFxExport);
    ASSERT_NE(dialog, nullptr);
    using Export = HYPZFxExportDialog;
    auto* file = dialog->findChild<QLineEdit*>(QString::number(Export::FileNameEdit));
    auto* caseName = dialog->findChild<QLineEdit*>(QString::number(Export::CaseNameEdit));
    auto* description = dialog->findChild<QPlainTextEdit*>(QString::number(Export::CaseDescriptionEdit));
    auto* save = dialog->findChild<QPushButton*>(QString::number(Export::SaveButton));
    ASSERT_TRUE(file && caseName && description && save);
    EXPECT_TRUE(description->toPlainText().isEmpty());
    file->selectAll();
    QTest::keyClicks(file, "plate.pzfx");
    caseName->selectAll();
    QTest::keyClicks(caseName, "Plate \"3\"");
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_TRUE(fs::exists(folder + "plate.pzfx"));
    Type("displayinfo datetime off");

    std::string journal = Journal().substr(before.size());
    EXPECT_NE(journal.find("exportpzfx \"plate.pzfx\""), std::string::npos) << journal;
    EXPECT_NE(journal.find(" case \"Plate \\q3\\q\" description \"\"\n"), std::string::npos) << journal;
    const std::string batch = folder + "export replayed/";
    fs::create_directories(batch);
    fs::copy_file(folder + "grid.pzf", batch + "grid.pzf", fs::copy_options::overwrite_existing);
    std::ofstream(batch + "recorded.jnl", std::ios::binary) << journal;
    const ProgramRunResult run = RunProgramInFolder(batch, {YARRO_PROGRAM, "-command-file=recorded.jnl", "-forced-exit"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Exported active view to PZFx file: \"plate.pzfx\"."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Display of date and time"), std::string::npos) << "the line after it ran:\n" << run.out;
    EXPECT_EQ(WrittenContent(batch + "plate.pzfx"), "Plate \"3\": \n");
    EXPECT_EQ(WrittenContent(folder + "plate.pzfx"), "Plate \"3\": \n");
}

// A journal written while a person works in the window replays in a batch run to the same
// picture: open, model, case and result chosen by clicks and keys in the database window, the
// camera turned by a right drag and zoomed by a zoom box, the picture saved by a typed "plot".
// The batch starts from nothing, so the window must too: a program of its own (its own ctest
// entry) and not the one the YarroWindow tests share.
class YarroJournalReplay : public YarroWindow
{
};

TEST_F(YarroJournalReplay, WindowJournalReplaysInBatchToTheSamePicture)
{
    Doc* document = TheProgram().app.GetDocument();
    ASSERT_EQ(document->GetDatabaseManager()->GetModelCount(), 0) << "needs a program nothing was done in yet";
    // File Open's dialog hands over the whole path.
    ASSERT_EQ(document->OpenChosenFiles({QString::fromStdString(TheProgram().Folder() + "grid.pzf")}, frame), 0);
    frame->GetDatabaseWindow()->show();
    PZDatabaseWindow* window = frame->GetDatabaseContent();
    ASSERT_NE(window, nullptr);
    QTest::qWait(20);
    QTreeWidget* models = window->GetModelsTree();
    ASSERT_GE(models->topLevelItemCount(), 1);
    DoubleClickAt(models->viewport(), models->visualItemRect(models->topLevelItem(0)).center());
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultCaseView* cases = window->GetResultCaseView();
    ASSERT_EQ(cases->GetOccurrenceList()->count(), 2);
    cases->GetOccurrenceList()->setFocus();
    QTest::keyClick(cases->GetOccurrenceList(), Qt::Key_Down);
    QTest::qWait(10);
    QTreeWidget* results = window->GetResultTreeView()->GetTree();
    results->expandAll();
    const QList<QTreeWidgetItem*> stress = results->findItems("stress", Qt::MatchFixedString | Qt::MatchRecursive);
    ASSERT_EQ(stress.size(), 1);
    DoubleClickAt(results->viewport(), results->visualItemRect(stress[0]).center());
    frame->GetDatabaseWindow()->hide();
    // The stored pictures cannot hold the clock.
    Type("displayinfo datetime off");

    View* view = frame->GetViewForViewport(0);
    ASSERT_NE(view->GetLibraryView()->GetCurrentFrameSet(), nullptr);
    QTest::qWait(20);
    const QPoint centre(view->width() / 2, view->height() / 2);
    // A right drag turns the model, a Shift+Ctrl right drag zooms into a box.
    QTest::mousePress(view, Qt::RightButton, {}, centre);
    for (int step = 1; step <= 4; ++step)
    {
        QTest::mouseMove(view, centre + QPoint(15 * step, 8 * step));
        QTest::qWait(10);
    }
    QTest::mouseRelease(view, Qt::RightButton, {}, centre + QPoint(60, 32));
    QTest::qWait(10);
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    const QPoint corner(view->width() * 3 / 10, view->height() * 3 / 10);
    QTest::mousePress(view, Qt::RightButton, both, centre - corner + QPoint(20, 10));
    QTest::mouseMove(view, centre + corner);
    QTest::qWait(10);
    QTest::mouseRelease(view, Qt::RightButton, both, centre + corner);
    QTest::qWait(10);
    Type("plot BMP window.bmp 320 240");

    const std::string journal = Journal();
    for (const char* line : {"open pzf ", "model select ", "result selectcase ", "result select ", "eye setview ",
                             "plot BMP \"window.bmp\""})
    {
        EXPECT_NE(journal.find(line), std::string::npos) << line << " missing in\n" << journal;
    }
    // The same journal run as a command file in a folder of its own, saving under another name.
    const std::string folder = TheProgram().Folder() + "replay";
    std::filesystem::create_directories(folder);
    std::string replay = journal;
    replay.replace(replay.find("window.bmp"), std::strlen("window.bmp"), folder + "/batch.bmp");
    std::ofstream(folder + "/recorded.jnl", std::ios::binary) << replay;
    const ProgramRunResult run =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=recorded.jnl", "-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;

    const QImage shown = QImage(QString::fromStdString(TheProgram().Folder() + "window.bmp")).convertToFormat(QImage::Format_RGB888);
    const QImage replayed = QImage(QString::fromStdString(folder + "/batch.bmp")).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(shown.isNull());
    ASSERT_FALSE(replayed.isNull()) << run.out;
    ASSERT_EQ(shown.size(), replayed.size());
    EXPECT_GE(HuesPresent(SaturatedHues(shown)), 4) << "the fringe is shown";
    int different = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
        {
            const QColor a = shown.pixelColor(x, y), b = replayed.pixelColor(x, y);
            different += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    EXPECT_LE(different, shown.width() * shown.height() / 500) << "pixels that differ: " << different;
}

// Typing a command shows its synopsis in the status bar; the long one of "plot" must not make
// the status bar, and with it the window, wider than the window is.
TEST_F(YarroWindow, TypedPlotKeepsTheWindowWidth)
{
    Doc* document = TheProgram().app.GetDocument();
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
    QTest::qWait(20);
    const int width = frame->width();
    PZYarroCmdEditCtrl* edit = frame->GetCommandWindow()->GetCommandEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("plot BMP wide.bmp 320 240"));
    QTest::qWait(20);
    EXPECT_NE(frame->statusBar()->findChild<QLabel*>()->text().indexOf("[FAlign"), -1) << "the synopsis is shown";
    EXPECT_LE(frame->minimumSizeHint().width(), width);
    EXPECT_LE(frame->minimumWidth(), width);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(frame->width(), width);
}

// Every tool-bar button shows a picture of its own (no blank or text tiles), the menus show the
// same beside their items, and the window has the program's picture.
TEST_F(YarroWindow, ToolBarButtonsAndWindowHavePictures)
{
    QToolBar* bar = frame->findChild<QToolBar*>("Default");
    ASSERT_NE(bar, nullptr);
    std::set<QByteArray> seen;
    int buttons = 0;
    const auto drawn = [](const QIcon& icon) {
        const QImage image = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        int visible = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                visible += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        return std::pair(visible, QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    };
    for (QAction* action : bar->actions())
    {
        if (action->isSeparator())
            continue;
        ++buttons;
        ASSERT_FALSE(action->icon().isNull()) << action->text().toStdString();
        const auto [visible, bytes] = drawn(action->icon());
        EXPECT_GT(visible, 20) << action->text().toStdString() << " shows next to nothing";
        EXPECT_TRUE(seen.insert(bytes).second) << action->text().toStdString() << " looks like another button";
    }
    EXPECT_GT(buttons, 30);
    // A menu-only common action takes its picture from the icon theme.
    QAction* exit = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->text() == "E&xit")
            exit = action;
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->icon().isNull());
    EXPECT_GT(drawn(frame->windowIcon()).first, 200);
}

// Set > Union with / Subtract by > Material type... and Beam cross sections...: the list offers the
// model's materials by name and the database's sections, the items clicked there go into the
// current set, and the set shown alone holds those elements.
TEST_F(YarroWindow, SetsOfMaterialsAndBeamSectionsChosenFromTheirLists)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    const std::string made = std::string(HIFMAKE_PROGRAM) + " \"" + FixturesDir() +
                             "/hif/superelements.txt\" superelements.hin > /dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    Doc* document = TheProgram().app.GetDocument();
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(document->OpenChosenFiles({"superelements.hin"}, frame), 0);
    Type("model select SEL21.IND1");
    Type("set new Chosen");
    frame->UpdateCommandStates();

    // Clicks the named items of the list window that opens, then OK; the names it offered.
    auto choose = [](std::vector<std::string> names, std::vector<std::string>* offered) {
        return [names, offered](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>(QString::number(HYModalListBoxDlg::ItemsList));
            if (!list)
                return;
            offered->clear();
            for (int row = 0; row < list->count(); ++row)
            {
                offered->push_back(list->item(row)->text().toStdString());
                if (std::find(names.begin(), names.end(), offered->back()) != names.end())
                {
                    list->scrollToItem(list->item(row));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      list->visualItemRect(list->item(row)).center());
                }
            }
            ClickButton(modal, "OK");
        };
    };
    const struct
    {
        const char* menu;
        int id;
        std::vector<std::string> chosen;
        std::vector<std::string> offered;
        const char* command;
    } steps[] = {
        {"&Set/&Union with", 32984, {"STEEL"}, {"STEEL", "ALU"}, "set addmaterials 1"},
        // The sections of the models read so far: superelement 21's.
        {"&Set/Su&btract by", 33255, {"PIPE A"}, {"PIPE A"}, "set subtractbybeamcrosssections 0"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.command);
        std::vector<std::string> offered;
        const std::string mark = Journal();
        {
            ModalAnswers answers(choose(step.chosen, &offered));
            ASSERT_TRUE(ChooseMenuItem(frame, step.menu, step.id));
        }
        EXPECT_EQ(offered, step.offered);
        const std::string journal = Journal(), line = std::string(step.command) + "\n";
        EXPECT_TRUE(journal.size() >= line.size() && journal.compare(journal.size() - line.size(), line.size(), line) == 0)
            << journal.substr(mark.size());
    }
    // Steel elements without the beams of "PIPE A": the first hexahedron alone.
    Type("set show");
    Type("model save elements chosen.txt");
    const std::string saved = ReadText(TheProgram().Folder() + "chosen.txt");
    EXPECT_EQ(saved.substr(0, saved.find('\t', saved.find('\t') + 1)), "SEL21.IND1\t1") << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1) << saved;

    // The grid the other tests work on.
    Type("set show both");
    ASSERT_EQ(document->OpenChosenFiles({"grid.pzf"}, frame), 0);
    Type("model select grid");
}

// Beams drawn as lines 7 pixels wide, apart from the solids (the superelements fixture from the
// side): Ctrl+Shift+click on a beam labels it and journals it, a click on the background beside
// it picks nothing, and Graph > Generate graph... with item type Beams takes a clicked beam.
TEST_F(YarroWindow, BeamsArePickedByTheMouse)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs the X11 platform";
    const std::string made =
        std::string(HIFMAKE_PROGRAM) + " \"" + FixturesDir() + "/hif/superelements.txt\" superelements.hin > /dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0);
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"superelements.hin"}, frame), 0);
    for (const char* line :
         {"model select SEL21.IND1", "eye rotto -90 0 0", "eye frame", "displaysettings beamwidth 7"})
        Type(line);
    View* view = frame->GetViewForViewport(0);
    QTest::qWait(50);
    // Where a model point is drawn: the pixel whose pick ray passes nearest to it.
    PZView* library = view->GetLibraryView();
    auto pixelOf = [&](const PZVector& point) {
        QPoint best(-1, -1);
        double nearest = 1e30;
        auto look = [&](int x, int y) {
            PZRaySpecification ray;
            if (!library->ComputeRay(x, y, ray, true))
                return;
            const PZVector w = point - ray.rayPoint;
            const double along = w.Dot(ray.rayVect), off = w.Dot(w) - along * along;
            if (off < nearest)
                nearest = off, best = QPoint(x, y);
        };
        for (int y = 0; y < view->height(); y += 4)
            for (int x = 0; x < view->width(); x += 4)
                look(x, y);
        const QPoint coarse = best;
        for (int y = coarse.y() - 4; y <= coarse.y() + 4; ++y)
            for (int x = coarse.x() - 4; x <= coarse.x() + 4; ++x)
                look(x, y);
        return best;
    };
    // Beam 3 runs from node 13 (0, 0.5, 2) to node 14 (1, 0.5, 2), beam 4 on to node 15 (2, 0.5, 2).
    const struct
    {
        PZVector at;
        int element;
    } beams[] = {{PZVector(0.5f, 0.5f, 2.0f), 3}, {PZVector(1.5f, 0.5f, 2.0f), 4}};
    const QPoint above = pixelOf(PZVector(1.5f, 0.5f, 2.0f)) - QPoint(0, 25);

    std::string before = Journal();
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, above);
    QTest::qWait(20);
    const std::string started = Journal().substr(before.size());
    EXPECT_TRUE(std::regex_match(started, std::regex("result startlabelelements ?\n"))) << started;
    EXPECT_TRUE(PickLabelTexts(view, 4).empty());
    for (const auto& beam : beams)
    {
        SCOPED_TRACE(beam.element);
        before = Journal();
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, pixelOf(beam.at));
        QTest::qWait(20);
        const std::string added = Journal().substr(before.size());
        EXPECT_TRUE(std::regex_match(
            added, std::regex("result selectelement \"?SEL21\\.IND1\"? " + std::to_string(beam.element) + "\n")))
            << added;
    }
    const std::vector<std::string> labels = PickLabelTexts(view, 4);
    ASSERT_EQ(labels.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(labels[k], std::to_string(beams[k].element)) << "without a result the label is the number";
    Type("result clearlabels");

    ASSERT_TRUE(ChooseMenuItem(frame, "&Graph", 32955));
    auto* dialog = qobject_cast<PZGraphConstructionDialog*>(frame->GetDialog(MainFrame::Dialog::GraphConstruction));
    ASSERT_NE(dialog, nullptr);
    dialog->move(view->mapToGlobal(QPoint(view->width() + 20, 0)));
    auto* beamsMode = dialog->FindControl<QAbstractButton>(PZGraphConstructionDialog::BeamsRadio);
    auto* items = dialog->FindControl<QTreeWidget>(PZGraphConstructionDialog::ItemsList);
    ASSERT_TRUE(beamsMode && items);
    QTest::mouseClick(beamsMode, Qt::LeftButton);
    QTest::qWait(20);
    before = Journal();
    for (const auto& beam : beams)
    {
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, pixelOf(beam.at));
        QTest::qWait(20);
    }
    EXPECT_EQ(Journal().substr(before.size()), "graph selectbeam SEL21.IND1 3\ngraph selectbeam SEL21.IND1 4\n");
    ASSERT_EQ(items->topLevelItemCount(), 2);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(items->topLevelItem(k)->text(0).toStdString(), "SEL21.IND1");
        EXPECT_EQ(items->topLevelItem(k)->text(1).toInt(), beams[k].element);
    }
    dialog->close();
}

// Model > View section on a solid of an interface file, as a user sweeps a section into it: Add
// puts a plane through the model's centre, a typed point and Apply move it; the window shows the
// stress on the cut face in the legend's colours, each pixel the band of the value the listing's
// node values give there (tests/postprocessor/app/CutFacePicture.h).
TEST_F(YarroWindow, ViewSectionShowsTheListedStressOnTheCutFace)
{
    SKIP_UNLESS_ON_OWN_DISPLAY();
    const cut_face::Model model = cut_face::MakeModel(cut_face::kTetrahedron10);
    const std::string folder = TheProgram().Folder();
    ASSERT_TRUE(WriteWholeFile(folder + "cutface.txt", model.listing));
    ASSERT_EQ(RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "cutface.txt", "cutface.hin"}).status, 0);
    Type("display setviewport 1");
    Type("display viewports 1");
    ASSERT_EQ(TheProgram().app.GetDocument()->OpenChosenFiles({"cutface.hin"}, frame), 0);
    for (const char* line :
         {"model select R100", "result selectcase 1 5 1", "result select Elements G-STRESS SIGXX",
          "result save cutface_listed.txt", "displayinfo infobox off", "displayinfo navigationcube off",
          "displayinfo superelementlegend off", "eye rotto", "eye frame"})
        Type(line);

    ASSERT_TRUE(ChooseMenuItem(frame, "&Model", 32899));
    auto* dialog = qobject_cast<PZCuttingPlanesDialog*>(frame->GetDialog(MainFrame::Dialog::CuttingPlanes));
    ASSERT_NE(dialog, nullptr);
    const std::string before = Journal();
    QTest::mouseClick(dialog->FindControl<QPushButton>(PZCuttingPlanesDialog::AddPlaneButton), Qt::LeftButton);
    auto* z = dialog->FindControl<QLineEdit>(PZCuttingPlanesDialog::ZEdit);
    ASSERT_NE(z, nullptr);
    z->selectAll();
    QTest::keyClicks(z, "1.3");
    QTest::mouseClick(dialog->FindControl<QPushButton>(PZCuttingPlanesDialog::ApplyButton), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_NE(Journal().substr(before.size()).find("section define 0 1 1 1.3 0 0 1"), std::string::npos)
        << Journal().substr(before.size());

    View* view = frame->GetViewForViewport(0);
    // The view's picture as the window saves it, at the view's size, so that a pixel of it is
    // the point of the view a click at it picks.
    const auto grab = [&] {
        const std::string name = "cutface_view.bmp";
        std::filesystem::remove(folder + name);
        Type(("plot BMP " + name + " " + std::to_string(view->width()) + " " + std::to_string(view->height())).c_str());
        return QImage(QString::fromStdString(folder + name)).convertToFormat(QImage::Format_RGB888);
    };
    const QImage shown = grab();
    const cut_face::FaceCheck check =
        cut_face::CheckFace(shown, model, cut_face::ReadListing(folder + "cutface_listed.txt"), "Elements", true);
    ASSERT_TRUE(check.failure.empty()) << check.failure;
    EXPECT_GT(check.checked, 500);
    EXPECT_LE(check.wrong, check.checked / 100) << check.wrong << " of " << check.checked << "; " << check.firstWrong;

    // Element averages on the same section: a Ctrl+Shift+click on the cut face labels the element
    // cut there with the value the listing gives it, and the face shows that value's band there.
    Type("result select \"Element average\" G-STRESS SIGXX");
    Type("result save cutface_averages.txt");
    const cut_face::Listed averages = cut_face::ReadListing(folder + "cutface_averages.txt");
    const std::vector<cut_face::Section> sections = cut_face::Sections(model, averages, "Element average");
    const QImage averaged = grab();
    const cut_face::Face face = cut_face::FindFace(averaged);
    ASSERT_TRUE(face.failure.empty()) << face.failure;
    std::set<int> picked;
    for (const auto& [x, y] : {std::pair{0.3, 0.4}, {1.6, 0.7}, {0.8, 1.7}, {1.4, 1.5}, {0.6, 1.1}, {1.7, 1.8}})
    {
        const cut_face::Section* section = cut_face::SectionAt(sections, {x, y, 0});
        bool clear = section != nullptr;
        for (const auto& [dx, dy] : {std::pair{0.06, 0.0}, {-0.06, 0.0}, {0.0, 0.06}, {0.0, -0.06}})
            clear = clear && cut_face::SectionAt(sections, {x + dx, y + dy, 0}) == section;
        if (!clear || picked.count(section->element))
            continue;  // too near the edge of an element's section, or picked already
        const cut_face::Point at = face.toPicture.Map(x, y);
        const QPoint pixel(int(std::lround(at.x)), int(std::lround(at.y)));
        const double value = averages.elements.at(section->element).at(0);
        EXPECT_EQ(cut_face::BandOf(averaged.pixelColor(pixel), face.legend), cut_face::BandOfValue(value, averages))
            << "element " << section->element;
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, pixel);
        QTest::qWait(20);
        const std::vector<std::string> labels = PickLabelTexts(view, 4);
        ASSERT_FALSE(labels.empty());
        const std::string& label = labels.back();
        EXPECT_EQ(label.rfind("G-STRESS (Elt " + std::to_string(section->element) + "):", 0), 0u) << label;
        EXPECT_NEAR(LabelSigxx(label), value, 1e-4 * (1 + std::fabs(value))) << label;
        picked.insert(section->element);
    }
    EXPECT_GE(picked.size(), 3u);
    // A node pick on the face finds no node of the model there: nothing is selected.
    const std::string beforeNodePick = Journal();
    const cut_face::Point inside = face.toPicture.Map(0.45, 0.55);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, QPoint(int(inside.x), int(inside.y)));
    QTest::qWait(20);
    EXPECT_EQ(Journal().substr(beforeNodePick.size()).find("result selectnode"), std::string::npos)
        << Journal().substr(beforeNodePick.size());
    Type("result clearlabels");
    for (const char* line : {"section delete all", "displayinfo infobox on", "displayinfo navigationcube on",
                             "displayinfo superelementlegend on"})
        Type(line);
}
