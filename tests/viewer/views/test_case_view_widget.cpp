// The viewer's view widget with real cases: assigning and superimposing by call, by drops and
// from the context menu with their tips and boxes, shared frame sets, painting, and the mouse
// actions on a grid model.
#include "tests/viewer/application_support.h"

#include "tests/viewer/case_fixtures.h"
#include "tests/support/QtPicture.h"
#include "tests/support/ReferenceImage.h"
#include "tests/viewer/view_picture.h"

#include "viewer/app/LVPreferences.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"

#include "API/view/PZOAPIInstance.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/render/PZOGLExtensions.h"
#include "API/image/PZOImage.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZONavigationHandler.h"

#include <QApplication>
#include <QScreen>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace
{
const char* const kCaseItem = "text/LVTWCaseItem";

// Chooses a path of entries ("Superimpose Case", "second") in the context menu that the widget
// opens next, by keys as a person would: each submenu is opened with the Right key, the last
// entry taken with Return. An empty path closes the menu with Escape.
void ChooseInNextMenu(std::vector<QString> path)
{
    QTimer::singleShot(50, [path]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (path.empty())
        {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == path.front())
            {
                menu->setActiveAction(action);
                path.erase(path.begin());
                if (action->menu())
                {
                    QTest::keyClick(menu, Qt::Key_Right);
                    ChooseInNextMenu(path);
                }
                else
                    QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Not found: close every open menu so the test goes on and fails on what it checks.
        while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            open->close();
    });
}

// Shows `visit` each entry of the next context menu with the submenu it is in ("" for the top
// level), then closes the menu.
void VisitNextMenu(std::function<void(const QString& submenu, QAction* entry)> visit)
{
    QTimer::singleShot(50, [visit] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
        {
            if (action->isSeparator())
                continue;
            visit(QString(), action);
            if (QMenu* sub = action->menu())
                for (QAction* inner : sub->actions())
                    visit(action->text(), inner);
        }
        menu->close();
    });
}

// The entries of the next context menu, by submenu ("" for the top level), then closes it.
void ReadNextMenu(std::map<QString, std::vector<std::pair<QString, bool>>>& entries)
{
    VisitNextMenu([&entries](const QString& submenu, QAction* entry) {
        entries[submenu].push_back({entry->text(), entry->isEnabled()});
    });
}
} // namespace

class CaseViewWidget : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        window = std::make_unique<LVMainWindow>();
        app->setMainWindow(window.get());
        widget = MakeWidget();
    }
    void TearDown() override
    {
        widgets.clear();
        app->setMainWindow(nullptr);
        window.reset();
    }
    LVAPIViewWidget* MakeWidget(int width = 320, int height = 240)
    {
        widgets.push_back(std::make_unique<LVAPIViewWidget>(true));
        LVAPIViewWidget* made = widgets.back().get();
        made->resize(width, height);
        made->show();
        return made;
    }

    // Three cases "first", "second", "third" (IDs 1 to 3) of database 1, with properties unless
    // told otherwise, and a fourth case of database 2.
    void OpenThreeCases(bool properties = true)
    {
        PzfxFixture fixture;
        fixture.databaseIDs = {1, 2};
        fixture.cases = {{1, 1, "first"}, {2, 1, "second"}, {3, 1, "third"}, {4, 2, "fourth"}};
        for (PzfxCase& c : fixture.cases)
            c.properties = properties;
        const std::string path = File("cases.pzfx");
        ASSERT_TRUE(WritePzfx(path, fixture));
        Open(path);
    }
    void OpenGrid(bool properties = true)
    {
        const std::string path = File("grid.pzf");
        ASSERT_TRUE(WriteGrid(path, properties));
        Open(path);
    }
    void Open(const std::string& path)
    {
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    }

    static int CurrentCase(const LVAPIViewWidget& w)
    {
        const PZFrameSet* current = w.GetView() ? w.GetView()->GetCurrentFrameSet() : nullptr;
        return current ? current->GetID() : -1;
    }
    static std::vector<int> Superimposed(const LVAPIViewWidget& w)
    {
        std::vector<int> ids;
        if (PZView* view = w.GetView())
            for (int i = 0; i < view->GetNumSuperimposedFrameSets(); ++i)
                ids.push_back(view->GetSuperimposedFrameSet(i)->GetID());
        return ids;
    }
    static std::string Title(const LVAPIViewWidget& w)
    {
        PZString title;
        if (w.GetView())
            w.GetView()->GetTitle(title);
        return std::string(~title);
    }
    // The tip on screen ("" for none); it is taken off at once, so the next one is seen anew.
    static std::string TakeTip()
    {
        const std::string tip = QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel"))
                top->hide();
        return tip;
    }
    void Drop(LVAPIViewWidget& w, const QByteArray& payload, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMimeData data;
        data.setData(kCaseItem, payload);
        const QPointF at(w.width() / 2.0, w.height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&w, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&w, &drop);
    }
    static std::vector<unsigned char> Picture(LVAPIViewWidget& w) { return ViewPicture(w).rgb; }

    std::unique_ptr<LVMainWindow> window;
    std::vector<std::unique_ptr<LVAPIViewWidget>> widgets;
    LVAPIViewWidget* widget = nullptr;
};

TEST_F(CaseViewWidget, AssigningAndSuperimposingByCallShowTheirTips)
{
    OpenThreeCases();
    const std::string caption = std::string(~widget->GetCaption());
    EXPECT_NE(caption.find("No case assigned."), std::string::npos);

    // Superimposing on a widget without a view makes the view and then refuses.
    widget->assignCase(2, 1, true);
    ASSERT_NE(widget->view(), nullptr);
    EXPECT_EQ(CurrentCase(*widget), -1);
    EXPECT_EQ(TakeTip(), "No case assigned to the view, yet. Cannot superimpose.");

    struct Step
    {
        int caseID;
        bool superimpose;
        const char* tip;
        int current;
        std::vector<int> superimposed;
        const char* title;
    };
    const Step steps[] = {
        {1, false, "", 1, {}, "first"},
        {1, false, "Case already assigned to the view.", 1, {}, "first"},
        {2, true, "", 1, {2}, "first + second"},
        {2, true, "Case already superimposed on the view.", 1, {2}, "first + second"},
        {1, true, "Case already assigned to the view.", 1, {2}, "first + second"},
        {3, true, "", 1, {2, 3}, "first + second + third"},
        // Assigning removes every superimposed case first.
        {3, false, "", 3, {}, "third"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "case " << step.caseID << (step.superimpose ? " superimposed" : ""));
        QSignalSpy active(widget, &PZQAPIViewWidget::signalActiveViewChanged);
        widget->assignCase(step.caseID, 1, step.superimpose);
        EXPECT_EQ(TakeTip(), step.tip);
        EXPECT_EQ(CurrentCase(*widget), step.current);
        EXPECT_EQ(Superimposed(*widget), step.superimposed);
        EXPECT_EQ(Title(*widget), step.title);
        // A case that goes in makes its view the active one, told even when it already was.
        EXPECT_EQ(active.count() > 0, std::string(step.tip).empty());
    }
    EXPECT_TRUE(script.boxes.empty());
    EXPECT_EQ(app->viewManager()->GetActiveView(), widget->GetView());
}

TEST_F(CaseViewWidget, FailedAssignmentsShowTheBoxAndLeaveTheCaption)
{
    struct Row
    {
        const char* what;
        bool properties;
        int caseID;
        int databaseID;
        const char* box;
    };
    const Row rows[] = {
        {"case without properties", false, 1, 1,
         "The PZFx case is not valid because it does not define properties.\n\nPlease contact the application "
         "vendor and ask for support.\n"},
        {"database the data manager lacks", true, 2, 7, "Could not assign case 'second' to view."},
        {"unknown case of a missing database", true, 42, 7, "Could not assign case (ID 42) to view."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        OpenThreeCases(row.properties);
        script.boxes.clear();
        widget->assignCase(row.caseID, row.databaseID, false);
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].kind, "critical");
        EXPECT_EQ(script.boxes[0].text, row.box);
        EXPECT_EQ(widget->GetView(), nullptr);
        EXPECT_EQ(app->viewManager()->GetNumViews(), 0);
    }
}

TEST_F(CaseViewWidget, PzfWithoutPropertiesIsRefused)
{
    OpenGrid(false);
    const LVCaseInfo& info = app->caseInfos().begin()->second;
    widget->assignCase(info.caseID, info.databaseID, false);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "The given PZF file is not valid because it does not define properties.\n\n"
                                    "Please contact the application vendor and ask for support.");
    EXPECT_EQ(widget->GetView(), nullptr);
}

TEST_F(CaseViewWidget, OnlyWellFormedDropsOfKnownCasesAreTaken)
{
    OpenThreeCases();
    struct Row
    {
        const char* what;
        QByteArray payload;
    };
    const Row refused[] = {
        {"two lines", "second\n2"},
        {"four lines", "second\n2\n1\n"},
        {"empty lines", "\n\n"},
        {"letters after digits", "second\n12abc\n1"},
        {"beyond int", "second\n99999999999\n1"},
        {"negative ID", "second\n-2\n1"},
        {"unknown case", "x\n9\n1"},
        {"known case with another database", "second\n2\n2"},
        {"bytes above 127", "second\n2\xc3\xa9\n1"},
    };
    for (const Row& row : refused)
    {
        SCOPED_TRACE(row.what);
        Drop(*widget, row.payload);
        EXPECT_EQ(widget->GetView(), nullptr);
        EXPECT_TRUE(script.boxes.empty());
    }
    // While a case hovers over the empty widget it turns to the drop colour.
    QMimeData data;
    data.setData(kCaseItem, "second\n2\n1");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(widget->grab().toImage().pixelColor(3, 3), LVAPIViewWidget::dropBackgroundColor());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(widget, &leave);
    EXPECT_EQ(widget->grab().toImage().pixelColor(3, 3), LVAPIViewWidget::backgroundColor());

    // Alt on an empty widget makes the view, then refuses to superimpose.
    Drop(*widget, "second\n2\n1", Qt::AltModifier);
    EXPECT_EQ(TakeTip(), "No case assigned to the view, yet. Cannot superimpose.");
    EXPECT_EQ(CurrentCase(*widget), -1);
    Drop(*widget, "second\n2\n1");
    EXPECT_EQ(CurrentCase(*widget), 2);
    Drop(*widget, "second\n2\n1");
    EXPECT_EQ(TakeTip(), "Case already assigned to the view.");
    Drop(*widget, "third\n3\n1", Qt::AltModifier);
    EXPECT_EQ(Superimposed(*widget), std::vector<int>{3});
    EXPECT_EQ(Title(*widget), "second + third");
}

TEST_F(CaseViewWidget, FileDropsAreOfferedOnlyForModelFiles)
{
    struct Row
    {
        const char* file;
        bool accepted;
    };
    const Row rows[] = {{"/tmp/a.pzf", true}, {"/tmp/a.PZFX", true}, {"/tmp/a.txt", false}, {"/tmp/pzf", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(row.file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(widget, &enter);
        EXPECT_EQ(enter.isAccepted(), row.accepted);
    }
}

TEST_F(CaseViewWidget, ContextMenuAssignsAndSuperimposesCases)
{
    OpenThreeCases();
    // An empty widget offers "Assign Case" on a right click, whatever the profile maps it to.
    ChooseInNextMenu({"Assign Case", "second"});
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(CurrentCase(*widget), 2);

    std::map<QString, std::vector<std::pair<QString, bool>>> entries;
    ReadNextMenu(entries);
    widget->showContextMenu(QPoint(10, 10));
    const std::vector<std::pair<QString, bool>> top{{"Select Node", true},   {"Select Part", true},
                                                    {"Select Element", true}, {"Reset View", true},
                                                    {"Frame Model", true},   {"Show/Hide", true},
                                                    {"Assign Case", true},   {"Superimpose Case", true}};
    EXPECT_EQ(entries[""], top);
    const std::vector<std::pair<QString, bool>> cases{
        {"first", true}, {"second", false}, {"third", true}, {"fourth", true}};
    EXPECT_EQ(entries["Assign Case"], cases);
    EXPECT_EQ(entries["Superimpose Case"], cases);
    // The entries of the menu and of Show/Hide show drawings (the cases' entries have none).
    std::map<QString, int> colours;
    VisitNextMenu([&colours](const QString& submenu, QAction* entry) {
        if (submenu.isEmpty() || submenu == "Show/Hide")
            colours[entry->text()] = reference_image::DistinctColours(entry->icon(), 16);
    });
    widget->showContextMenu(QPoint(10, 10));
    for (const char* text : {"Select Node", "Select Part", "Select Element", "Reset View", "Frame Model", "Assign Case",
                             "Superimpose Case", "Text", "Color Legend", "Info Box"})
        EXPECT_GE(colours[text], 3) << text;

    ChooseInNextMenu({"Superimpose Case", "first"});
    widget->showContextMenu(QPoint(10, 10));
    ChooseInNextMenu({"Superimpose Case", "third"});
    widget->showContextMenu(QPoint(10, 10));
    EXPECT_EQ(Superimposed(*widget), (std::vector<int>{1, 3}));
    // Unchecking removes only that case.
    ChooseInNextMenu({"Superimpose Case", "first"});
    widget->showContextMenu(QPoint(10, 10));
    EXPECT_EQ(Superimposed(*widget), std::vector<int>{3});

    // Show/Hide switches the view's settings.
    ChooseInNextMenu({"Show/Hide", "Color Legend"});
    const bool legend = widget->GetView()->GetViewSettings().GetShowLegend();
    widget->showContextMenu(QPoint(10, 10));
    EXPECT_NE(widget->GetView()->GetViewSettings().GetShowLegend(), legend);

    // A selection entry answers the main window's selection actions.
    ChooseInNextMenu({"Select Part"});
    EXPECT_EQ(widget->showContextMenu(QPoint(10, 10)), LVUIMouseActions(9, 15, 15));
    ChooseInNextMenu({});
    EXPECT_EQ(widget->showContextMenu(QPoint(10, 10)), LVUIMouseActions(15, 15, 15));
}

TEST_F(CaseViewWidget, WithOneCaseTheMenuHasNoCaseSubmenusOnAView)
{
    OpenGrid();
    std::map<QString, std::vector<std::pair<QString, bool>>> entries;
    ReadNextMenu(entries);
    widget->showContextMenu(QPoint(10, 10));
    ASSERT_EQ(entries[""].size(), 1u);
    EXPECT_EQ(entries[""][0].first, "Assign Case");
    EXPECT_EQ(entries["Assign Case"].size(), 1u);

    widget->assignCase(app->caseInfos().begin()->first, app->caseInfos().begin()->second.databaseID, false);
    ASSERT_NE(widget->view(), nullptr);
    entries.clear();
    ReadNextMenu(entries);
    widget->showContextMenu(QPoint(10, 10));
    for (const auto& [text, enabled] : entries[""])
        EXPECT_TRUE(text != "Assign Case" && text != "Superimpose Case") << text.toStdString();
}

TEST_F(CaseViewWidget, OneCaseInTwoViewsIsOneFrameSet)
{
    OpenGrid();
    const LVCaseInfo& info = app->caseInfos().begin()->second;
    LVAPIViewWidget* other = MakeWidget();
    widget->assignCase(info.caseID, info.databaseID, false);
    other->assignCase(info.caseID, info.databaseID, false);
    ASSERT_TRUE(widget->GetView() && other->GetView());
    PZFrameSet* shared = widget->GetView()->GetCurrentFrameSet();
    EXPECT_EQ(shared, other->GetView()->GetCurrentFrameSet());
    EXPECT_EQ(shared, PZAPIGetFrameSetManager()->FindFrameSet(info.caseID));

    const std::vector<unsigned char> before = Picture(*widget);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Picture(*other), before);
    // Hiding every part in one view hides them in the other.
    ASSERT_GT(shared->GetNumPartAttributes(), 0);
    for (int i = 0; i < shared->GetNumPartAttributes(); ++i)
        shared->GetPartAttributes(i)->SetBool(PZ_PB_PA_VISIBLE, false);
    const std::vector<unsigned char> hidden = Picture(*widget);
    EXPECT_NE(hidden, before);
    EXPECT_EQ(Picture(*other), hidden);
}

TEST_F(CaseViewWidget, AssignedCaseIsPaintedAndANarrowWidgetStaysGrey)
{
    OpenGrid();
    widget->resize(160, 120);
    const LVCaseInfo& info = app->caseInfos().begin()->second;
    QSignalSpy painted(widget, &LVAPIViewWidget::signalPainted);
    widget->assignCase(info.caseID, info.databaseID, false);
    widget->repaint();
    EXPECT_GE(painted.count(), 1);
    const reference_image::Picture actual = ViewPicture(*widget);
    ASSERT_EQ(actual.width, 160);
    ASSERT_EQ(actual.height, 120);
    const std::string path = reference_image::ReferencePath("case_grid", "viewer");
    if (const char* update = std::getenv("HESKO_UPDATE_REFERENCES"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(reference_image::WritePPM(path, actual));
    }
    reference_image::Picture expected;
    ASSERT_TRUE(reference_image::ReadPPM(path, expected)) << path;
    EXPECT_TRUE(reference_image::Compare(expected, actual));

    painted.clear();
    widget->resize(90, 240);
    widget->repaint();
    EXPECT_EQ(painted.count(), 0);
    EXPECT_EQ(widget->grab().toImage().pixelColor(45, 120), LVAPIViewWidget::backgroundColor());
}

// ---- mouse actions ----

class CaseViewMouse : public CaseViewWidget
{
protected:
    void SetUp() override
    {
        CaseViewWidget::SetUp();
        OpenGrid();
        const LVCaseInfo& info = app->caseInfos().begin()->second;
        widget->assignCase(info.caseID, info.databaseID, false);
        ASSERT_NE(widget->view(), nullptr);
        widget->repaint();
    }
    static constexpr QPoint kModel{160, 120};
    static constexpr QPoint kEmpty{4, 4};
};

TEST_F(CaseViewMouse, SpecialActionsEndOrWaitByWhatTheClickHit)
{
    struct Row
    {
        const char* what;
        LVUIMouseActions actions;
        QPoint at;
        int signal;                  // -1: none
        LVUIMouseActions afterward;  // after the release
    };
    const LVUIMouseActions hint(15, 15, 15);   // the profile's actions without buttons
    const Row rows[] = {
        {"rotation point on empty space", {7, 15, 15}, kEmpty, -1, {7, 15, 15}},
        {"rotation point on the model", {7, 15, 15}, kModel, 7, hint},
        {"first point on empty space", {11, 15, 15}, kEmpty, -1, {11, 15, 15}},
        {"first point on the model", {11, 15, 15}, kModel, 11, {11, 15, 15}},
        {"second point on empty space", {12, 15, 15}, kEmpty, -1, {12, 15, 15}},
        {"select part on empty space", {8, 15, 15}, kEmpty, 8, hint},
        {"select node on the model", {9, 15, 15}, kModel, 9, hint},
        {"look at on empty space", {5, 15, 15}, kEmpty, -1, {5, 15, 15}},
        {"look at the model", {5, 15, 15}, kModel, -1, hint},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        widget->setMouseActions(row.actions);
        QSignalSpy finished(widget, &LVAPIViewWidget::signalSpecialMouseActionFinished);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, row.at);
        ASSERT_EQ(finished.count(), row.signal < 0 ? 0 : 1);
        if (row.signal >= 0)
        {
            EXPECT_EQ(finished[0][0].value<LVUIMouseActionType>(), row.signal);
            EXPECT_EQ(finished[0][1].toInt(), widget->GetView()->GetViewID());
        }
        EXPECT_EQ(widget->mouseActions(), row.afterward);
    }
}

TEST_F(CaseViewMouse, TwoPointsMakeADistanceWithEveryFlag)
{
    PZAnnotationManager* annotations = widget->GetView()->GetCurrentFrameSet()->GetAnnotationManager();
    const int before = annotations->GetNumAnnotations();
    widget->setMouseActions({11, 15, 15});
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, kModel);
    EXPECT_EQ(widget->measureStart().GetType(), PZ_ANCHOR_NODE);
    widget->setMouseActions({12, 15, 15});
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, kModel + QPoint(20, 10));
    ASSERT_EQ(annotations->GetNumAnnotations(), before + 1);
    auto* distance = dynamic_cast<PZAnnotationDistance*>(annotations->GetAnnotation(before));
    ASSERT_NE(distance, nullptr);
    EXPECT_TRUE(distance->GetShowDistance());
    EXPECT_TRUE(distance->GetShowComponents());
    EXPECT_TRUE(distance->GetStyle().drawLine);
    EXPECT_TRUE(distance->GetStyle().drawPoints);
    EXPECT_TRUE(distance->GetStyle().forceDisplay);
    EXPECT_EQ(distance->GetStartAnchor().GetType(), PZ_ANCHOR_NODE);
}

TEST_F(CaseViewMouse, HidePartAndShowAll)
{
    PZFrameSet* kase = widget->GetView()->GetCurrentFrameSet();
    auto visible = [kase] {
        bool all = true;
        for (int i = 0; i < kase->GetNumPartAttributes(); ++i)
        {
            bool on = true;
            kase->GetPartAttributesBool(PZ_PB_PA_VISIBLE, &on, i, i);
            all = all && on;
        }
        return all;
    };
    struct Row
    {
        QPoint at;
        bool signal;
        bool allVisible;
    };
    const Row rows[] = {{kModel, true, false}, {kEmpty, true, true}, {kEmpty, false, true}};
    for (const Row& row : rows)
    {
        widget->setMouseActions({13, 15, 15});
        QSignalSpy finished(widget, &LVAPIViewWidget::signalSpecialMouseActionFinished);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, row.at);
        EXPECT_EQ(finished.count(), row.signal ? 1 : 0);
        EXPECT_EQ(visible(), row.allVisible);
    }
}

TEST_F(CaseViewMouse, ZoomBoxEndsOnReleaseAndZoomsOnlyWhenLargeEnough)
{
    PZNavigationHandler* navigation = widget->GetView()->GetNavigationHandler();
    auto drag = [this](QPoint from, QPoint to, bool escape) {
        QTimer::singleShot(30, [this, to, escape] {
            QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseMove, to, widget->mapToGlobal(to),
                                                                Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
            if (escape)
                QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, to,
                                                                    widget->mapToGlobal(to), Qt::LeftButton,
                                                                    Qt::NoButton, Qt::NoModifier));
        });
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    };
    struct Row
    {
        const char* what;
        QPoint from, to;
        bool escape;
        bool signal;
        bool zoomed;
    };
    const Row rows[] = {
        {"Escape keeps the mode", {100, 20}, {200, 200}, true, false, false},
        {"20 by 200 ends without zooming", {100, 20}, {120, 220}, false, true, false},
        {"a large box zooms", {100, 60}, {220, 180}, false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        widget->setMouseActions({4, 15, 15});
        const PZViewpoint before = navigation->GetViewpoint();
        const float zoomBefore = navigation->GetZoomFactor();
        QSignalSpy finished(widget, &LVAPIViewWidget::signalSpecialMouseActionFinished);
        drag(row.from, row.to, row.escape);
        EXPECT_EQ(finished.count(), row.signal ? 1 : 0);
        EXPECT_EQ(navigation->GetViewpoint() != before || navigation->GetZoomFactor() != zoomBefore, row.zoomed);
        EXPECT_EQ(widget->mouseActions() == LVUIMouseActions(4, 15, 15), !row.signal);
    }
}

TEST_F(CaseViewMouse, WheelStepsInZoomAndWalkNavigation)
{
    LVView* view = widget->view();
    PZNavigationHandler* navigation = view->GetNavigationHandler();
    auto distance = [navigation] {
        const PZViewpoint v = navigation->GetViewpoint();
        const PZVector d = v.vrp - v.eye;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    };
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(160, 120), widget->mapToGlobal(QPointF(160, 120)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
        return event.isAccepted();
    };
    for (int type : {0, 1})
    {
        SCOPED_TRACE(type == 0 ? "zoom navigation" : "walk navigation");
        view->setNavigationType(type);
        view->ResetViewpoint(false);
        const PZVector eye = navigation->GetViewpoint().eye;
        const float zoom = navigation->GetZoomFactor();
        const float before = distance();
        EXPECT_TRUE(wheel(120));
        // Either way the camera comes nearer (or the picture larger) on a forward turn.
        EXPECT_TRUE(distance() < before || navigation->GetZoomFactor() != zoom || navigation->GetViewpoint().eye != eye);
        const PZVector forward = navigation->GetViewpoint().eye;
        const float zoomForward = navigation->GetZoomFactor();
        EXPECT_TRUE(wheel(-120));
        EXPECT_TRUE(navigation->GetViewpoint().eye != forward || navigation->GetZoomFactor() != zoomForward);
    }
}

TEST_F(CaseViewMouse, PointOnASuperimposedCaseOfAnotherDatabaseIsAFreeAnchor)
{
    const std::string path = File("cubes.pzfx");
    ASSERT_TRUE(WriteTwoCubes(path));
    Open(path);
    widget->assignCase(1, 1, false);
    widget->assignCase(2, 2, true);
    ASSERT_EQ(Superimposed(*widget), std::vector<int>{2});
    widget->view()->ResetViewpoint(false);
    widget->repaint();
    // The lifted cube of the other database is nearer to the eye above them: its point cannot
    // hold on to a node of the current case's model.
    widget->setMouseActions({11, 15, 15});
    QSignalSpy finished(widget, &LVAPIViewWidget::signalSpecialMouseActionFinished);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, kModel);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(widget->measureStart().GetType(), PZ_ANCHOR_3D_COORDINATE);
    EXPECT_GT(widget->measureStart().GetPosition().z, 1.2f);
}

// On a real X11 window: the caption on grey before a case, then the case; the picture read back
// from the view is what the window shows, and stays so while another window covers it. Run in a
// program of its own on the virtual display: the library keeps each X display's EGL device for
// the process, so a program keeps one X display (Qt's) for its life.
TEST(ViewerCaseWindow, CaseViewWidgetShowsItsPictureOnAnX11Window)
{
    // The picture is read back from the screen: on a display shared with other tests, their
    // windows can cover it, so only the run on a virtual display of its own takes it.
    if (!DisplayRequired())
        GTEST_SKIP() << "runs on the virtual X server run of its own";
    if (!UseX11Platform())
        FAIL() << "no X display";
    char pattern[] = "/tmp/lvwidgetXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    TestArguments arguments;
    ScriptedInteraction script;
    LVInteraction::install(&script);
    {
        LVApplication app(arguments.argc, arguments.argv);
        app.setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app.initialize());
        LVMainWindow window;
        app.setMainWindow(&window);
        {
            LVAPIViewWidget widget(true);
            widget.resize(320, 240);
            widget.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
            ProcessEventsFor(100);
            auto screenPicture = [&widget] {
                return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB888);
            };
            const QImage empty = screenPicture();
            ASSERT_EQ(empty.size(), QSize(320, 240));
            EXPECT_EQ(empty.pixelColor(2, 2), LVAPIViewWidget::backgroundColor());
            bool white = false;
            for (int x = 0; x < 320 && !white; ++x)
                for (int y = 100; y < 140 && !white; ++y)
                    white = empty.pixelColor(x, y) == QColor(255, 255, 255);
            EXPECT_TRUE(white) << "the caption";

            const std::string path = folder + "/grid.pzf";
            ASSERT_TRUE(WriteGrid(path, true));
            PZFxViewportConfiguration configuration;
            int8_t sync = 0, multi = 0;
            ASSERT_TRUE(app.openFile(PZString(path.c_str()), configuration, sync, multi));
            QSignalSpy painted(&widget, &LVAPIViewWidget::signalPainted);
            const LVCaseInfo& info = app.caseInfos().begin()->second;
            widget.assignCase(info.caseID, info.databaseID, false);
            ASSERT_NE(widget.GetView(), nullptr);
            EXPECT_TRUE(ProcessEventsUntil([&] { return painted.count() > 0; }, 5000));
            ProcessEventsFor(100);

            const QImage shown = screenPicture();
            reference_image::Picture onScreen;
            onScreen.width = shown.width();
            onScreen.height = shown.height();
            for (int y = shown.height() - 1; y >= 0; --y)
                onScreen.rgb.insert(onScreen.rgb.end(), shown.constScanLine(y), shown.constScanLine(y) + shown.width() * 3);
            const reference_image::Picture grabbed = ViewPicture(widget);
            EXPECT_TRUE(reference_image::Compare(onScreen, grabbed));

            QWidget cover;
            cover.setGeometry(widget.geometry());
            cover.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
            const reference_image::Picture covered = ViewPicture(widget);
            EXPECT_TRUE(reference_image::Compare(grabbed, covered));
        }
        app.setMainWindow(nullptr);
        app.ExitAPI();
    }
    LVInteraction::install(nullptr);
    std::filesystem::remove_all(folder);
}

// A new view takes the preferences of the view settings: the flipbook, the frame delays and fast
// single-frame drawing (automatic: on when the widget's OpenGL has vertex buffer objects).
TEST_F(CaseViewWidget, NewViewTakesTheViewPreferences)
{
    OpenThreeCases();
    LVPreferenceValues& preferences = LVPreferences();
    const LVPreferenceValues saved = preferences;
    struct Row
    {
        int8_t fastSingleFrame;
        int expected;   // -1: as the context's extensions say
    };
    for (const Row& row : {Row{1, 1}, Row{0, 0}, Row{-1, -1}})
    {
        preferences.fastSingleFrame = row.fastSingleFrame;
        preferences.maxAnimFPS = 20;
        LVAPIViewWidget* fresh = MakeWidget();
        fresh->assignCase(1, 1, false);
        ASSERT_NE(fresh->view(), nullptr);
        const bool fast = fresh->view()->GetViewSettings().GetRenderSettings().GetFastSingleFrame();
        const bool expected = row.expected >= 0 ? row.expected == 1
                                                : PZOGLExtensions::IsVertexBufferObjectSupported(
                                                      fresh->GetRenderContext()->GetExtensions());
        EXPECT_EQ(fast, expected) << int(row.fastSingleFrame);
        const PZAnimationControl* animation = fresh->view()->GetAnimationControl();
        EXPECT_EQ(animation->GetFrameChangeDelay(), 50u);
        EXPECT_EQ(animation->GetFirstFrameDelay(), 50u);
        EXPECT_EQ(animation->GetLastFrameDelay(), 50u);
    }
    preferences = saved;
}
