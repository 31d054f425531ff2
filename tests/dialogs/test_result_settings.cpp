// The "Result settings" window as a user drives it: its four tabs, the contour page's rows by
// mode and its values list, and the journal lines each page's Apply writes.
#include "commands/PZOJournal.h"
#include "core/PZOArray.h"
#include "data/PZODataResults.h"
#include "data/PZOFrameSetPartAttributes.h"
#include "display/PZOFrame.h"
#include "display/PZOPart.h"
#include "display/PZOPartResults.h"
#include "dialogs/PZColourSwatch.h"
#include "dialogs/PZContourSettingsDialog.h"
#include "dialogs/PZMiscResultSettingsDialog.h"
#include "dialogs/PZResTransformDlg.h"
#include "dialogs/PZResultSettingsDialog.h"
#include "dialogs/PZSpinButton.h"
#include "dialogs/PZVectorSettingsDialog.h"

#include "dialogs/result_dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <fstream>

namespace {

class ResultSettings : public ResultDialogTest
{
protected:
    void SetUp() override
    {
        ResultDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        sheet = ActivateOrCreateDialog(member, frame.get(), Managers());
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->GetTabs(), nullptr);
        MakeActive(sheet);
    }

    void ChooseTab(int index)
    {
        QTabBar* bar = sheet->GetTabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(sheet->GetTabs()->currentIndex(), index);
    }
    // Presses "Apply"; the journal lines it wrote.
    std::string Apply()
    {
        const size_t mark = Mark();
        Click(sheet, PZResultSettingsDialog::ApplyButton);
        return Joined(LinesSince(mark));
    }
    // Moves the keyboard focus away from an edit, as a click elsewhere does.
    static void Leave(QWidget* page, int edit)
    {
        ASSERT_EQ(QApplication::focusWidget(), page->findChild<QWidget*>(QString::number(edit)));
        QWidget* elsewhere = page->window()->findChild<QWidget*>(QString::number(PZResultSettingsDialog::CloseButton));
        elsewhere->setFocus(Qt::MouseFocusReason);
        ASSERT_NE(QApplication::focusWidget(), page->findChild<QWidget*>(QString::number(edit)));
    }
    bool Shown(PZDialog* page, int id) { return Find(page, id)->isVisibleTo(page); }

    QPointer<PZResultSettingsDialog> member;
    PZResultSettingsDialog* sheet = nullptr;
};

}  // namespace

TEST_F(ResultDialogTest, ResultSettingsWithoutActiveViewShowsNoTabs)
{
    QPointer<PZResultSettingsDialog> member;
    PZResultSettingsDialog* sheet = nullptr;
    {
        // A link without viewports: no active view while the window is made.
        YarroHeadlessLink bare;
        sheet = ActivateOrCreateDialog(member, frame.get(), Managers());
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetTabs(), nullptr);
    EXPECT_EQ(sheet->findChild<QTabWidget*>(), nullptr);
    EXPECT_EQ(Text(sheet, 3), "Apply");
    const size_t mark = Mark();
    Click(sheet, 3);   // nothing to apply
    Activate(sheet);
    EXPECT_TRUE(LinesSince(mark).empty());
    Click(sheet, 2);
    Settle();
    EXPECT_EQ(member, nullptr);
}

TEST_F(ResultSettings, TabsAndRowsByMode)
{
    QTabWidget* tabs = sheet->GetTabs();
    ASSERT_EQ(tabs->count(), 4);
    const char* titles[] = {"Contours", "Vectors", "Transformations", "Misc"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i).toStdString(), titles[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Result settings");

    PZContourSettingsDialog* page = sheet->GetContourPage();
    // The viewport's default: levels mode with 10 levels, filled.
    EXPECT_TRUE(Find<QAbstractButton>(page, PZContourSettingsDialog::LevelsRadio)->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>(page, PZContourSettingsDialog::FilledRadio)->isChecked());

    // What each mode shows: the labels of rows 1 to 4 ("" hidden), Steps/Levels, "Reset range",
    // the values controls.
    struct Case
    {
        int radio;
        const char* rows[4];
        const char* texts[4];
        bool stepsOrLevels, reset, values;
    };
    const Case cases[] = {
        {PZContourSettingsDialog::MinMaxRadio, {"Max:", "Min:", "Step size:", "Levels:"}, {"-1e+30", "1e+30", "1", "10"}, true, true, false},
        {PZContourSettingsDialog::LevelsRadio, {"Levels:", "", "", ""}, {"10", "", "", ""}, false, false, false},
        {PZContourSettingsDialog::ValuesRadio, {"Value:", "", "", ""}, {"", "", "", ""}, false, false, true},
        {PZContourSettingsDialog::DatumRadio, {"Datum:", "", "Step size:", "Levels:"}, {"0", "", "1", "10"}, true, false, false},
    };
    const int labels[4] = {PZContourSettingsDialog::Row1Label, PZContourSettingsDialog::Row2Label, PZContourSettingsDialog::Row3Label, PZContourSettingsDialog::Row4Label};
    const int edits[4] = {PZContourSettingsDialog::Row1Edit, PZContourSettingsDialog::Row2Edit, PZContourSettingsDialog::Row3Edit, PZContourSettingsDialog::Row4Edit};
    for (const Case& c : cases)
    {
        Click(page, c.radio);
        for (int row = 0; row < 4; ++row)
        {
            const bool shown = *c.rows[row] != '\0';
            EXPECT_EQ(Shown(page, labels[row]), shown) << c.radio << " row " << row;
            EXPECT_EQ(Shown(page, edits[row]), shown) << c.radio << " row " << row;
            if (shown)
            {
                EXPECT_EQ(Text(page, labels[row]), c.rows[row]) << c.radio << " row " << row;
                EXPECT_EQ(Text(page, edits[row]), c.texts[row]) << c.radio << " row " << row;
            }
        }
        EXPECT_EQ(Shown(page, PZContourSettingsDialog::UseStepsRadio), c.stepsOrLevels) << c.radio;
        EXPECT_EQ(Shown(page, PZContourSettingsDialog::UseLevelsRadio), c.stepsOrLevels) << c.radio;
        EXPECT_EQ(Shown(page, PZContourSettingsDialog::ResetRangeButton), c.reset) << c.radio;
        for (int id : {PZContourSettingsDialog::AddValueButton, PZContourSettingsDialog::DeleteValueButton, PZContourSettingsDialog::ValuesList})
            EXPECT_EQ(Shown(page, id), c.values) << c.radio << " control " << id;
        // The range limits are never shown.
        EXPECT_FALSE(Shown(page, PZContourSettingsDialog::LimitRangeGroup));
    }
    // In datum mode with levels, the step row is disabled; choosing steps swaps them.
    EXPECT_TRUE(Find<QAbstractButton>(page, PZContourSettingsDialog::UseLevelsRadio)->isChecked());
    EXPECT_FALSE(Find(page, PZContourSettingsDialog::Row3Edit)->isEnabled());
    EXPECT_TRUE(Find(page, PZContourSettingsDialog::Row4Edit)->isEnabled());
    Click(page, PZContourSettingsDialog::UseStepsRadio);
    EXPECT_TRUE(Find(page, PZContourSettingsDialog::Row3Edit)->isEnabled());
    EXPECT_FALSE(Find(page, PZContourSettingsDialog::Row4Edit)->isEnabled());
}

TEST_F(ResultSettings, ContourApplyJournalsTheMode)
{
    struct Step
    {
        int id;              // a control to click, or an edit to type into
        const char* text;    // null: click
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* journal;
    };
    const Case cases[] = {
        {"min-max with steps",
         {{PZContourSettingsDialog::MinMaxRadio, nullptr}, {PZContourSettingsDialog::UseStepsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "10"}, {PZContourSettingsDialog::Row2Edit, "0"}, {PZContourSettingsDialog::Row3Edit, "2.5"}},
         "contour minmax 0 10 step 2.5|contour type filled"},
        {"min-max with levels",
         {{PZContourSettingsDialog::MinMaxRadio, nullptr}, {PZContourSettingsDialog::UseLevelsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "1"}, {PZContourSettingsDialog::Row2Edit, "-1"}, {PZContourSettingsDialog::Row4Edit, "5"}},
         "contour minmax -1 1 levels 5|contour type filled"},
        {"levels", {{PZContourSettingsDialog::LevelsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "7"}}, "contour levels 7|contour type filled"},
        {"datum with levels",
         {{PZContourSettingsDialog::DatumRadio, nullptr}, {PZContourSettingsDialog::UseLevelsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "1.5"}, {PZContourSettingsDialog::Row4Edit, "4"}},
         "contour datum 1.5 levels 4|contour type filled"},
        {"datum with steps, lines",
         {{PZContourSettingsDialog::DatumRadio, nullptr}, {PZContourSettingsDialog::UseStepsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "-2"}, {PZContourSettingsDialog::Row3Edit, "0.5"}, {PZContourSettingsDialog::LinesRadio, nullptr}},
         "contour datum -2 step 0.5|contour type lines"},
        {"malformed levels read as 0", {{PZContourSettingsDialog::LevelsRadio, nullptr}, {PZContourSettingsDialog::Row1Edit, "x"}}, "contour levels 0|contour type lines"},
    };
    PZContourSettingsDialog* page = sheet->GetContourPage();
    for (const Case& c : cases)
    {
        for (const Step& step : c.steps)
        {
            if (step.text)
                Type(page, step.id, step.text);
            else
                Click(page, step.id);
        }
        EXPECT_EQ(Apply(), c.journal) << c.name;
    }
    EXPECT_TRUE(link.shown.empty());
}

TEST_F(ResultSettings, MinimumNotBelowMaximumIsRefused)
{
    PZContourSettingsDialog* page = sheet->GetContourPage();
    for (const char* minimum : {"5", "1"})
    {
        Click(page, PZContourSettingsDialog::MinMaxRadio);
        Type(page, PZContourSettingsDialog::Row1Edit, "1");
        Type(page, PZContourSettingsDialog::Row2Edit, minimum);
        link.shown.clear();
        EXPECT_EQ(Apply(), "") << minimum;
        ASSERT_EQ(link.shown.size(), 1u);
        EXPECT_EQ(link.shown[0].text, "Maximum value must be larger than minimum value");
        EXPECT_EQ(link.shown[0].caption, "Invalid input data");
    }
}

TEST_F(ResultSettings, ValuesListStaysSortedAndReplays)
{
    PZContourSettingsDialog* page = sheet->GetContourPage();
    auto* list = Find<QListWidget>(page, PZContourSettingsDialog::ValuesList);
    Click(page, PZContourSettingsDialog::ValuesRadio);
    // Each row: the value typed, then the list after "--->".
    const std::pair<const char*, const char*> adds[] = {
        {"20", "20"}, {"10", "10,20"}, {"20", "10,20"}, {"10", "10,20"}, {"15", "10,15,20"}, {"2.5e1", "10,15,20,25"},
        {"1e-7", "1e-07,10,15,20,25"}, {"1e-7", "1e-07,10,15,20,25"},
    };
    for (const auto& add : adds)
    {
        Type(page, PZContourSettingsDialog::Row1Edit, add.first);
        Click(page, PZContourSettingsDialog::AddValueButton);
        EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), add.second) << add.first;
        EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "");
    }
    // "Delete" takes the selected entry; with none selected nothing.
    list->setCurrentRow(0);
    Click(page, PZContourSettingsDialog::DeleteValueButton);
    list->clearSelection();
    Click(page, PZContourSettingsDialog::DeleteValueButton);
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "10,15,20,25");

    // The value list survives a trip through another mode.
    Click(page, PZContourSettingsDialog::LevelsRadio);
    Click(page, PZContourSettingsDialog::ValuesRadio);
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "10,15,20,25");

    const size_t mark = Mark();
    Click(sheet, 3);
    const std::vector<std::string> lines = LinesSince(mark);
    EXPECT_EQ(Joined(lines), "contour values  \\|\t10 \\|\t15 \\|\t20 \\|\t25|contour type filled");
    // Run as a command file, the lines give the same list.
    record->contour.SetDefaults();
    const std::string replay = Path("replay.jnl");
    {
        std::ofstream out(replay);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    EXPECT_EQ(session.RunCommandFile(replay.c_str(), 1), 0);
    EXPECT_EQ(record->contour.mode, 2);
    EXPECT_EQ(record->contour.levels, (std::vector<float>{10.0f, 15.0f, 20.0f, 25.0f}));
}

TEST_F(ResultSettings, TypedRowsSurviveAModeSwitchOnceLeft)
{
    PZContourSettingsDialog* page = sheet->GetContourPage();
    Click(page, PZContourSettingsDialog::LevelsRadio);
    Type(page, PZContourSettingsDialog::Row1Edit, "7");
    Leave(page, PZContourSettingsDialog::Row1Edit);
    Click(page, PZContourSettingsDialog::DatumRadio);
    Type(page, PZContourSettingsDialog::Row1Edit, "3");
    Type(page, PZContourSettingsDialog::Row4Edit, "12");
    Leave(page, PZContourSettingsDialog::Row4Edit);
    Click(page, PZContourSettingsDialog::MinMaxRadio);
    Type(page, PZContourSettingsDialog::Row1Edit, "8");
    Leave(page, PZContourSettingsDialog::Row1Edit);

    Click(page, PZContourSettingsDialog::LevelsRadio);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "7");
    Click(page, PZContourSettingsDialog::DatumRadio);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "3");
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row4Edit), "12");
    Click(page, PZContourSettingsDialog::MinMaxRadio);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "8");
    EXPECT_EQ(page->GetWorkingCopy().autoCount, 7);

    // Activating the window again shows the viewport's settings: unapplied edits go.
    Activate(sheet);
    EXPECT_TRUE(Find<QAbstractButton>(page, PZContourSettingsDialog::LevelsRadio)->isChecked());
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "10");
}

TEST_F(ResultSettings, ContourRangeWithoutResultIsUndefined)
{
    ShowNothing();
    record->contour.mode = 0;
    Activate(sheet);
    PZContourSettingsDialog* page = sheet->GetContourPage();
    EXPECT_TRUE(Find<QAbstractButton>(page, PZContourSettingsDialog::MinMaxRadio)->isChecked());
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "-1e+30");
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row2Edit), "1e+30");
    Click(page, PZContourSettingsDialog::ResetRangeButton);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "-1e+30");
    // A range set before is shown as it is.
    record->contour.userRange = PZFloatRange(-3.0f, 4.5f);
    Activate(sheet);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "4.5");
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row2Edit), "-3");
}

TEST_F(ResultSettings, VectorsApplyFiveLines)
{
    ChooseTab(1);
    PZVectorSettingsDialog* page = sheet->GetVectorPage();
    EXPECT_EQ(Text(page, PZVectorSettingsDialog::AutoScaleEdit), "0.05");
    EXPECT_EQ(Text(page, PZVectorSettingsDialog::AbsoluteScaleEdit), "1");
    EXPECT_TRUE(Find(page, PZVectorSettingsDialog::AutoScaleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, PZVectorSettingsDialog::AbsoluteScaleEdit)->isEnabled());

    // Only the colour changes: all five lines, in their order. The chooser starts at the colour.
    link.colours.push_back({10, 20, 30});
    QTest::mouseClick(Find(page, PZVectorSettingsDialog::ColourSwatch), Qt::LeftButton);
    ASSERT_EQ(link.colourAsks.size(), 1u);
    EXPECT_EQ(link.colourAsks[0], (std::array<unsigned char, 3>{255, 255, 255}));
    EXPECT_EQ(Find<PZColourSwatch>(page, PZVectorSettingsDialog::ColourSwatch)->GetColour(), QColor(10, 20, 30));
    EXPECT_EQ(Apply(), "vector scale 0.05 auto|vector color 10 20 30|vector arrows on|vector arrowsize 1|"
                       "vector scalepstress off");
    // A cancelled chooser keeps the colour.
    QTest::mouseClick(Find(page, PZVectorSettingsDialog::ColourSwatch), Qt::LeftButton);
    EXPECT_EQ(link.colourAsks.back(), (std::array<unsigned char, 3>{10, 20, 30}));

    // Off: the absolute factor counts; arrow heads off disable their size.
    Click(page, PZVectorSettingsDialog::UseAutoScalingCheck);
    EXPECT_FALSE(Find(page, PZVectorSettingsDialog::AutoScaleEdit)->isEnabled());
    EXPECT_TRUE(Find(page, PZVectorSettingsDialog::AbsoluteScaleEdit)->isEnabled());
    Click(page, PZVectorSettingsDialog::ArrowHeadsCheck);
    EXPECT_FALSE(Find(page, PZVectorSettingsDialog::ArrowHeadSizeEdit)->isEnabled());
    Type(page, PZVectorSettingsDialog::AbsoluteScaleEdit, "2.5");
    Click(page, PZVectorSettingsDialog::ScalePStressCheck);
    EXPECT_EQ(Apply(), "vector scale 2.5|vector color 10 20 30|vector arrows off|vector arrowsize 1|"
                       "vector scalepstress on");

    // The arrow head size outside 0..100: the range message, no line.
    Click(page, PZVectorSettingsDialog::ArrowHeadsCheck);
    Type(page, PZVectorSettingsDialog::ArrowHeadSizeEdit, "101");
    link.shown.clear();
    EXPECT_EQ(Apply(), "");
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please enter a number between 0 and 100.");
}

TEST_F(ResultSettings, TransformationsApply)
{
    ChooseTab(2);
    PZResTransformDlg* page = sheet->GetTransformPage();
    // Off: every control but the check box is disabled.
    for (int id : {PZResTransformDlg::RotationCheck, PZResTransformDlg::RotationAngleEdit, PZResTransformDlg::AxisChoiceCombo, PZResTransformDlg::AxisVectorEdit, PZResTransformDlg::FirstLevelSystemCheck})
        EXPECT_FALSE(Find(page, id)->isEnabled()) << id;
    EXPECT_EQ(Apply(), "result rotclear ");

    // On: the viewport's default is a rotation by an angle (-90 degrees).
    Click(page, PZResTransformDlg::EnableCheck);
    EXPECT_TRUE(Find<QCheckBox>(page, PZResTransformDlg::RotationCheck)->isChecked());
    EXPECT_EQ(Text(page, PZResTransformDlg::RotationAngleEdit), "-90");
    EXPECT_TRUE(Find(page, PZResTransformDlg::RotationAngleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, PZResTransformDlg::AxisVectorEdit)->isEnabled());
    Click(page, PZResTransformDlg::RotationCheck);
    EXPECT_TRUE(Find(page, PZResTransformDlg::AxisVectorEdit)->isEnabled());
    EXPECT_FALSE(Find(page, PZResTransformDlg::RotationAngleEdit)->isEnabled());
    struct Case
    {
        const char* axis;
        int choice;
        bool firstLevel;
        const char* journal;
    };
    const Case cases[] = {
        {"1 2", 0, false, "result rotsetxaxis 1 2 0 0"},
        {"abc", 0, false, "result rotsetxaxis 1 0 0 0"},
        {"  0 1   0.5 ", 1, true, "result rotsetyaxis 0 1 0.5 1"},
        {"2 y 3", 0, false, "result rotsetxaxis 2 0 3 0"},
        {"", 1, false, "result rotsetyaxis 1 0 0 0"},
    };
    for (const Case& c : cases)
    {
        Type(page, PZResTransformDlg::AxisVectorEdit, c.axis);
        Choose(page, PZResTransformDlg::AxisChoiceCombo, c.choice);
        if (Find<QCheckBox>(page, PZResTransformDlg::FirstLevelSystemCheck)->isChecked() != c.firstLevel)
            Click(page, PZResTransformDlg::FirstLevelSystemCheck);
        EXPECT_EQ(Apply(), c.journal) << c.axis;
    }

    // By angle: degrees shown, radians sent; the axis controls are disabled.
    Click(page, PZResTransformDlg::RotationCheck);
    EXPECT_TRUE(Find(page, PZResTransformDlg::RotationAngleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, PZResTransformDlg::AxisVectorEdit)->isEnabled());
    Type(page, PZResTransformDlg::RotationAngleEdit, "90");
    // The journal writes the radians in their shortest exact form.
    EXPECT_EQ(Apply(), "result rotangle 1.5707964");
    EXPECT_TRUE(record->evaluation.rotationActive);
    Activate(sheet);
    EXPECT_EQ(Text(page, PZResTransformDlg::RotationAngleEdit), "90");
    EXPECT_TRUE(Find<QCheckBox>(page, PZResTransformDlg::RotationCheck)->isChecked());

    Click(page, PZResTransformDlg::EnableCheck);
    EXPECT_EQ(Apply(), "result rotclear ");
    EXPECT_FALSE(record->evaluation.rotationActive);
}

TEST_F(ResultSettings, MiscApplyAndSpins)
{
    ChooseTab(3);
    PZMiscResultSettingsDialog* page = sheet->GetMiscPage();
    EXPECT_EQ(Text(page, PZMiscResultSettingsDialog::AngularDeviationEdit), "5");
    EXPECT_EQ(Text(page, PZMiscResultSettingsDialog::ThicknessDeviationEdit), "10");
    EXPECT_EQ(Text(page, PZMiscResultSettingsDialog::ScanStepEdit), "10");
    EXPECT_FALSE(Find<QCheckBox>(page, PZMiscResultSettingsDialog::SelectedPointsOnlyCheck)->isChecked());
    for (int id : {PZMiscResultSettingsDialog::AddPointButton, PZMiscResultSettingsDialog::DeletePointButton, PZMiscResultSettingsDialog::DeleteAllPointsButton, PZMiscResultSettingsDialog::ResultPointsList, PZMiscResultSettingsDialog::ResultPointEdit})
        EXPECT_FALSE(Find(page, id)->isEnabled()) << id;
    EXPECT_EQ(Apply(), "result maxcoorddev 5|result maxthicknessdev 10|result scanstepangle 10|"
                       "result resultpoints all");

    // Spins: one notch a click, kept within 0..180, 0 and up, 0..360.
    struct Spin
    {
        int spin, edit;
        const char* start;
        const char* arrow;
        int clicks;
        const char* shown;
    };
    const Spin spins[] = {
        {PZMiscResultSettingsDialog::AngularDeviationSpinButton, PZMiscResultSettingsDialog::AngularDeviationEdit, "179", "up", 3, "180"},   {PZMiscResultSettingsDialog::AngularDeviationSpinButton, PZMiscResultSettingsDialog::AngularDeviationEdit, "1.5", "down", 3, "0"},
        {PZMiscResultSettingsDialog::ThicknessDeviationSpinButton, PZMiscResultSettingsDialog::ThicknessDeviationEdit, "0.5", "down", 2, "0"},   {PZMiscResultSettingsDialog::ThicknessDeviationSpinButton, PZMiscResultSettingsDialog::ThicknessDeviationEdit, "1000", "up", 2, "1002"},
        {PZMiscResultSettingsDialog::ScanStepSpinButton, PZMiscResultSettingsDialog::ScanStepEdit, "359", "up", 2, "360"},   {PZMiscResultSettingsDialog::ScanStepSpinButton, PZMiscResultSettingsDialog::ScanStepEdit, "1", "down", 2, "0"},
    };
    for (const Spin& s : spins)
    {
        Type(page, s.edit, s.start);
        auto* arrow = Find(page, s.spin)->findChild<QToolButton*>(QString::fromUtf8(s.arrow));
        ASSERT_NE(arrow, nullptr);
        for (int i = 0; i < s.clicks; ++i)
            QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_EQ(Text(page, s.edit), s.shown) << s.spin << " " << s.arrow;
    }
    // A scan step of 0 reaches the command as 0 (which raises it to 0.1).
    Type(page, PZMiscResultSettingsDialog::AngularDeviationEdit, "45");
    Type(page, PZMiscResultSettingsDialog::ThicknessDeviationEdit, "x");
    Type(page, PZMiscResultSettingsDialog::ScanStepEdit, "0");
    EXPECT_EQ(Apply(), "result maxcoorddev 45|result maxthicknessdev 0|result scanstepangle 0.1|"
                       "result resultpoints all");

    // Result points: listed as text, sent as typed minus one in list order.
    Click(page, PZMiscResultSettingsDialog::SelectedPointsOnlyCheck);
    for (int id : {PZMiscResultSettingsDialog::AddPointButton, PZMiscResultSettingsDialog::DeletePointButton, PZMiscResultSettingsDialog::DeleteAllPointsButton, PZMiscResultSettingsDialog::ResultPointsList, PZMiscResultSettingsDialog::ResultPointEdit})
        EXPECT_TRUE(Find(page, id)->isEnabled()) << id;
    auto* list = Find<QListWidget>(page, PZMiscResultSettingsDialog::ResultPointsList);
    for (const char* typed : {"3", "12", " 3 ", "0", "-4", "x", "2.5", "123456789012345678"})
    {
        Type(page, PZMiscResultSettingsDialog::ResultPointEdit, typed);
        Click(page, PZMiscResultSettingsDialog::AddPointButton);
        EXPECT_EQ(Text(page, PZMiscResultSettingsDialog::ResultPointEdit), "");
    }
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "12,3");
    EXPECT_EQ(Apply(), "result maxcoorddev 45|result maxthicknessdev 0|result scanstepangle 0.1|"
                       "result resultpoints 3 12");

    // "Del" takes every selected entry, "Del all" the rest.
    for (const char* typed : {"7", "40"})
    {
        Type(page, PZMiscResultSettingsDialog::ResultPointEdit, typed);
        Click(page, PZMiscResultSettingsDialog::AddPointButton);
    }
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "12,3,40,7");
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    Click(page, PZMiscResultSettingsDialog::DeletePointButton);
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "3,7");
    Click(page, PZMiscResultSettingsDialog::DeleteAllPointsButton);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(ResultSettings, ApplyTakesTheActiveTabOnly)
{
    // Edits on the contour page stay unapplied while the misc tab is applied.
    Click(sheet->GetContourPage(), PZContourSettingsDialog::LevelsRadio);
    Type(sheet->GetContourPage(), PZContourSettingsDialog::Row1Edit, "4");
    ChooseTab(3);
    const std::string misc = Apply();
    EXPECT_EQ(misc.rfind("result maxcoorddev", 0), 0u) << misc;
    EXPECT_EQ(misc.find("contour"), std::string::npos) << misc;
    EXPECT_EQ(Text(sheet->GetContourPage(), PZContourSettingsDialog::Row1Edit), "4");
    // Enter in a page's edit is the window's "Apply".
    ChooseTab(0);
    const size_t mark = Mark();
    Type(sheet->GetContourPage(), PZContourSettingsDialog::Row1Edit, "6");
    Key(sheet, Qt::Key_Return);
    EXPECT_EQ(Joined(LinesSince(mark)), "contour levels 6|contour type filled");
}

TEST_F(ResultSettings, ContourRangeOfTheResultShown)
{
    // The viewport shows a stress whose values over the frames run from -2 to 7.
    Show(kRealCase, kYarroGStress, kVonMises);
    const int resultId =
        manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults).FindOrAdd(record->resultKey, 1);
    ASSERT_GE(resultId, 0);
    const std::vector<std::vector<float>> perFrame = {{3.0f, 7.0f}, {-2.0f, 1.0f}};
    ASSERT_TRUE(frameSet->SetNumFrames(int(perFrame.size())));
    for (size_t f = 0; f < perFrame.size(); ++f)
    {
        PZFrame* frame = frameSet->CreateFrame();
        frame->SetNumParts(1);
        PZPart* part = frameSet->CreatePart();
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(1);
        for (float v : perFrame[f])
            ASSERT_TRUE(data->AddResult(v));
        data->ComputeRanges();
        auto* result = new PZPartScalarResult;
        result->SetResultID(resultId, -1);
        result->SetDataResult(data);
        part->SetScalarResult(result);
        frame->SetPart(0, part);
        frameSet->SetFrame(int(f), frame);
    }

    // A range never set shows the result's range on opening.
    record->contour.mode = 0;
    Activate(sheet);
    PZContourSettingsDialog* page = sheet->GetContourPage();
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "7");
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row2Edit), "-2");
    // "Reset range" takes it back after an edit.
    Type(page, PZContourSettingsDialog::Row1Edit, "100");
    Type(page, PZContourSettingsDialog::Row2Edit, "50");
    Click(page, PZContourSettingsDialog::ResetRangeButton);
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row1Edit), "7");
    EXPECT_EQ(Text(page, PZContourSettingsDialog::Row2Edit), "-2");
    EXPECT_EQ(Apply(), "contour minmax -2 7 levels 10|contour type filled");
}
