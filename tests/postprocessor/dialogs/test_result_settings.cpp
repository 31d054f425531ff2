// The "Result settings" window as a user drives it: its four tabs, the contour page's rows by
// mode and its values list, and the journal lines each page's Apply writes.
#include "postprocessor/commands/Journal.h"
#include "API/core/PZOArray.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZContourSettingsDialog.h"
#include "postprocessor/dialogs/PZMiscResultSettingsDialog.h"
#include "postprocessor/dialogs/PZResTransformDlg.h"
#include "postprocessor/dialogs/PZResultSettingsDialog.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "postprocessor/dialogs/PZVectorSettingsDialog.h"

#include "tests/postprocessor/dialogs/result_dialog_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <fstream>

namespace {

// The pages' control names.
using Contour = PZContourSettingsDialog;
using Vectors = PZVectorSettingsDialog;
using Transform = PZResTransformDlg;
using Misc = PZMiscResultSettingsDialog;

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
    EXPECT_TRUE(Find<QAbstractButton>(page, Contour::LevelsRadio)->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>(page, Contour::FilledRadio)->isChecked());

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
        {Contour::MinMaxRadio, {"Max:", "Min:", "Step size:", "Levels:"}, {"-1e+30", "1e+30", "1", "10"}, true, true,
         false},
        {Contour::LevelsRadio, {"Levels:", "", "", ""}, {"10", "", "", ""}, false, false, false},
        {Contour::ValuesRadio, {"Value:", "", "", ""}, {"", "", "", ""}, false, false, true},
        {Contour::DatumRadio, {"Datum:", "", "Step size:", "Levels:"}, {"0", "", "1", "10"}, true, false, false},
    };
    const int labels[4] = {Contour::Row1Label, Contour::Row2Label, Contour::Row3Label, Contour::Row4Label};
    const int edits[4] = {Contour::Row1Edit, Contour::Row2Edit, Contour::Row3Edit, Contour::Row4Edit};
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
        EXPECT_EQ(Shown(page, Contour::UseStepsRadio), c.stepsOrLevels) << c.radio;
        EXPECT_EQ(Shown(page, Contour::UseLevelsRadio), c.stepsOrLevels) << c.radio;
        EXPECT_EQ(Shown(page, Contour::ResetRangeButton), c.reset) << c.radio;
        for (int id : {Contour::AddValueButton, Contour::DeleteValueButton, Contour::ValuesList})
            EXPECT_EQ(Shown(page, id), c.values) << c.radio << " control " << id;
        // The range limits are never shown.
        EXPECT_FALSE(Shown(page, Contour::LimitRangeGroup));
    }
    // In datum mode with levels, the step row is disabled; choosing steps swaps them.
    EXPECT_TRUE(Find<QAbstractButton>(page, Contour::UseLevelsRadio)->isChecked());
    EXPECT_FALSE(Find(page, Contour::Row3Edit)->isEnabled());
    EXPECT_TRUE(Find(page, Contour::Row4Edit)->isEnabled());
    Click(page, Contour::UseStepsRadio);
    EXPECT_TRUE(Find(page, Contour::Row3Edit)->isEnabled());
    EXPECT_FALSE(Find(page, Contour::Row4Edit)->isEnabled());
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
         {{Contour::MinMaxRadio, nullptr}, {Contour::UseStepsRadio, nullptr}, {Contour::Row1Edit, "10"},
          {Contour::Row2Edit, "0"}, {Contour::Row3Edit, "2.5"}},
         "contour minmax 0 10 step 2.5|contour type filled"},
        {"min-max with levels",
         {{Contour::MinMaxRadio, nullptr}, {Contour::UseLevelsRadio, nullptr}, {Contour::Row1Edit, "1"},
          {Contour::Row2Edit, "-1"}, {Contour::Row4Edit, "5"}},
         "contour minmax -1 1 levels 5|contour type filled"},
        {"levels", {{Contour::LevelsRadio, nullptr}, {Contour::Row1Edit, "7"}}, "contour levels 7|contour type filled"},
        {"datum with levels",
         {{Contour::DatumRadio, nullptr}, {Contour::UseLevelsRadio, nullptr}, {Contour::Row1Edit, "1.5"},
          {Contour::Row4Edit, "4"}},
         "contour datum 1.5 levels 4|contour type filled"},
        {"datum with steps, lines",
         {{Contour::DatumRadio, nullptr}, {Contour::UseStepsRadio, nullptr}, {Contour::Row1Edit, "-2"},
          {Contour::Row3Edit, "0.5"}, {Contour::LinesRadio, nullptr}},
         "contour datum -2 step 0.5|contour type lines"},
        {"malformed levels read as 0",
         {{Contour::LevelsRadio, nullptr}, {Contour::Row1Edit, "x"}},
         "contour levels 0|contour type lines"},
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
        Click(page, Contour::MinMaxRadio);
        Type(page, Contour::Row1Edit, "1");
        Type(page, Contour::Row2Edit, minimum);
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
    auto* list = Find<QListWidget>(page, Contour::ValuesList);
    Click(page, Contour::ValuesRadio);
    // Each row: the value typed, then the list after "--->".
    const std::pair<const char*, const char*> adds[] = {
        {"20", "20"}, {"10", "10,20"}, {"20", "10,20"}, {"10", "10,20"}, {"15", "10,15,20"}, {"2.5e1", "10,15,20,25"},
        {"1e-7", "1e-07,10,15,20,25"}, {"1e-7", "1e-07,10,15,20,25"},
    };
    for (const auto& add : adds)
    {
        Type(page, Contour::Row1Edit, add.first);
        Click(page, Contour::AddValueButton);
        EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), add.second) << add.first;
        EXPECT_EQ(Text(page, Contour::Row1Edit), "");
    }
    // "Delete" takes the selected entry; with none selected nothing.
    list->setCurrentRow(0);
    Click(page, Contour::DeleteValueButton);
    list->clearSelection();
    Click(page, Contour::DeleteValueButton);
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "10,15,20,25");

    // The value list survives a trip through another mode.
    Click(page, Contour::LevelsRadio);
    Click(page, Contour::ValuesRadio);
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
    Click(page, Contour::LevelsRadio);
    Type(page, Contour::Row1Edit, "7");
    Leave(page, Contour::Row1Edit);
    Click(page, Contour::DatumRadio);
    Type(page, Contour::Row1Edit, "3");
    Type(page, Contour::Row4Edit, "12");
    Leave(page, Contour::Row4Edit);
    Click(page, Contour::MinMaxRadio);
    Type(page, Contour::Row1Edit, "8");
    Leave(page, Contour::Row1Edit);

    Click(page, Contour::LevelsRadio);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "7");
    Click(page, Contour::DatumRadio);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "3");
    EXPECT_EQ(Text(page, Contour::Row4Edit), "12");
    Click(page, Contour::MinMaxRadio);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "8");
    EXPECT_EQ(page->GetWorkingCopy().autoCount, 7);

    // Activating the window again shows the viewport's settings: unapplied edits go.
    Activate(sheet);
    EXPECT_TRUE(Find<QAbstractButton>(page, Contour::LevelsRadio)->isChecked());
    EXPECT_EQ(Text(page, Contour::Row1Edit), "10");
}

TEST_F(ResultSettings, ContourRangeWithoutResultIsUndefined)
{
    ShowNothing();
    record->contour.mode = 0;
    Activate(sheet);
    PZContourSettingsDialog* page = sheet->GetContourPage();
    EXPECT_TRUE(Find<QAbstractButton>(page, Contour::MinMaxRadio)->isChecked());
    EXPECT_EQ(Text(page, Contour::Row1Edit), "-1e+30");
    EXPECT_EQ(Text(page, Contour::Row2Edit), "1e+30");
    Click(page, Contour::ResetRangeButton);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "-1e+30");
    // A range set before is shown as it is.
    record->contour.userRange = PZFloatRange(-3.0f, 4.5f);
    Activate(sheet);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "4.5");
    EXPECT_EQ(Text(page, Contour::Row2Edit), "-3");
}

TEST_F(ResultSettings, VectorsApplyFiveLines)
{
    ChooseTab(1);
    PZVectorSettingsDialog* page = sheet->GetVectorPage();
    EXPECT_EQ(Text(page, Vectors::AutoScaleEdit), "0.05");
    EXPECT_EQ(Text(page, Vectors::AbsoluteScaleEdit), "1");
    EXPECT_TRUE(Find(page, Vectors::AutoScaleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, Vectors::AbsoluteScaleEdit)->isEnabled());

    // Only the colour changes: all five lines, in their order. The chooser starts at the colour.
    link.colours.push_back({10, 20, 30});
    QTest::mouseClick(Find(page, Vectors::ColourSwatch), Qt::LeftButton);
    ASSERT_EQ(link.colourAsks.size(), 1u);
    EXPECT_EQ(link.colourAsks[0], (std::array<unsigned char, 3>{255, 255, 255}));
    EXPECT_EQ(Find<PZColourSwatch>(page, Vectors::ColourSwatch)->GetColour(), QColor(10, 20, 30));
    EXPECT_EQ(Apply(), "vector scale 0.05 auto|vector color 10 20 30|vector arrows on|vector arrowsize 1|"
                       "vector scalepstress off");
    // A cancelled chooser keeps the colour.
    QTest::mouseClick(Find(page, Vectors::ColourSwatch), Qt::LeftButton);
    EXPECT_EQ(link.colourAsks.back(), (std::array<unsigned char, 3>{10, 20, 30}));

    // Off: the absolute factor counts; arrow heads off disable their size.
    Click(page, Vectors::UseAutoScalingCheck);
    EXPECT_FALSE(Find(page, Vectors::AutoScaleEdit)->isEnabled());
    EXPECT_TRUE(Find(page, Vectors::AbsoluteScaleEdit)->isEnabled());
    Click(page, Vectors::ArrowHeadsCheck);
    EXPECT_FALSE(Find(page, Vectors::ArrowHeadSizeEdit)->isEnabled());
    Type(page, Vectors::AbsoluteScaleEdit, "2.5");
    Click(page, Vectors::ScalePStressCheck);
    EXPECT_EQ(Apply(), "vector scale 2.5|vector color 10 20 30|vector arrows off|vector arrowsize 1|"
                       "vector scalepstress on");

    // The arrow head size outside 0..100: the range message, no line.
    Click(page, Vectors::ArrowHeadsCheck);
    Type(page, Vectors::ArrowHeadSizeEdit, "101");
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
    for (int id : {Transform::RotationCheck, Transform::RotationAngleEdit, Transform::AxisChoiceCombo,
                   Transform::AxisVectorEdit, Transform::FirstLevelSystemCheck})
        EXPECT_FALSE(Find(page, id)->isEnabled()) << id;
    EXPECT_EQ(Apply(), "result rotclear ");

    // On: the viewport's default is a rotation by an angle (-90 degrees).
    Click(page, Transform::EnableCheck);
    EXPECT_TRUE(Find<QCheckBox>(page, Transform::RotationCheck)->isChecked());
    EXPECT_EQ(Text(page, Transform::RotationAngleEdit), "-90");
    EXPECT_TRUE(Find(page, Transform::RotationAngleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, Transform::AxisVectorEdit)->isEnabled());
    Click(page, Transform::RotationCheck);
    EXPECT_TRUE(Find(page, Transform::AxisVectorEdit)->isEnabled());
    EXPECT_FALSE(Find(page, Transform::RotationAngleEdit)->isEnabled());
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
        Type(page, Transform::AxisVectorEdit, c.axis);
        Choose(page, Transform::AxisChoiceCombo, c.choice);
        if (Find<QCheckBox>(page, Transform::FirstLevelSystemCheck)->isChecked() != c.firstLevel)
            Click(page, Transform::FirstLevelSystemCheck);
        EXPECT_EQ(Apply(), c.journal) << c.axis;
    }

    // By angle: degrees shown, radians sent; the axis controls are disabled.
    Click(page, Transform::RotationCheck);
    EXPECT_TRUE(Find(page, Transform::RotationAngleEdit)->isEnabled());
    EXPECT_FALSE(Find(page, Transform::AxisVectorEdit)->isEnabled());
    Type(page, Transform::RotationAngleEdit, "90");
    // The journal writes the radians in their shortest exact form.
    EXPECT_EQ(Apply(), "result rotangle 1.5707964");
    EXPECT_TRUE(record->evaluation.rotationActive);
    Activate(sheet);
    EXPECT_EQ(Text(page, Transform::RotationAngleEdit), "90");
    EXPECT_TRUE(Find<QCheckBox>(page, Transform::RotationCheck)->isChecked());

    Click(page, Transform::EnableCheck);
    EXPECT_EQ(Apply(), "result rotclear ");
    EXPECT_FALSE(record->evaluation.rotationActive);
}

TEST_F(ResultSettings, MiscApplyAndSpins)
{
    ChooseTab(3);
    PZMiscResultSettingsDialog* page = sheet->GetMiscPage();
    EXPECT_EQ(Text(page, Misc::AngularDeviationEdit), "5");
    EXPECT_EQ(Text(page, Misc::ThicknessDeviationEdit), "10");
    EXPECT_EQ(Text(page, Misc::ScanStepEdit), "10");
    EXPECT_FALSE(Find<QCheckBox>(page, Misc::SelectedPointsOnlyCheck)->isChecked());
    for (int id : {Misc::AddPointButton, Misc::DeletePointButton, Misc::DeleteAllPointsButton, Misc::ResultPointsList,
                   Misc::ResultPointEdit})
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
        {Misc::AngularDeviationSpinButton, Misc::AngularDeviationEdit, "179", "up", 3, "180"},
        {Misc::AngularDeviationSpinButton, Misc::AngularDeviationEdit, "1.5", "down", 3, "0"},
        {Misc::ThicknessDeviationSpinButton, Misc::ThicknessDeviationEdit, "0.5", "down", 2, "0"},
        {Misc::ThicknessDeviationSpinButton, Misc::ThicknessDeviationEdit, "1000", "up", 2, "1002"},
        {Misc::ScanStepSpinButton, Misc::ScanStepEdit, "359", "up", 2, "360"},
        {Misc::ScanStepSpinButton, Misc::ScanStepEdit, "1", "down", 2, "0"},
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
    Type(page, Misc::AngularDeviationEdit, "45");
    Type(page, Misc::ThicknessDeviationEdit, "x");
    Type(page, Misc::ScanStepEdit, "0");
    EXPECT_EQ(Apply(), "result maxcoorddev 45|result maxthicknessdev 0|result scanstepangle 0.1|"
                       "result resultpoints all");

    // Result points: listed as text, sent as typed minus one in list order.
    Click(page, Misc::SelectedPointsOnlyCheck);
    for (int id : {Misc::AddPointButton, Misc::DeletePointButton, Misc::DeleteAllPointsButton, Misc::ResultPointsList,
                   Misc::ResultPointEdit})
        EXPECT_TRUE(Find(page, id)->isEnabled()) << id;
    auto* list = Find<QListWidget>(page, Misc::ResultPointsList);
    for (const char* typed : {"3", "12", " 3 ", "0", "-4", "x", "2.5", "123456789012345678"})
    {
        Type(page, Misc::ResultPointEdit, typed);
        Click(page, Misc::AddPointButton);
        EXPECT_EQ(Text(page, Misc::ResultPointEdit), "");
    }
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "12,3");
    EXPECT_EQ(Apply(), "result maxcoorddev 45|result maxthicknessdev 0|result scanstepangle 0.1|"
                       "result resultpoints 3 12");

    // "Del" takes every selected entry, "Del all" the rest.
    for (const char* typed : {"7", "40"})
    {
        Type(page, Misc::ResultPointEdit, typed);
        Click(page, Misc::AddPointButton);
    }
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "12,3,40,7");
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    Click(page, Misc::DeletePointButton);
    EXPECT_EQ(Entries(list).join(QLatin1Char(',')).toStdString(), "3,7");
    Click(page, Misc::DeleteAllPointsButton);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(ResultSettings, ApplyTakesTheActiveTabOnly)
{
    // Edits on the contour page stay unapplied while the misc tab is applied.
    Click(sheet->GetContourPage(), Contour::LevelsRadio);
    Type(sheet->GetContourPage(), Contour::Row1Edit, "4");
    ChooseTab(3);
    const std::string misc = Apply();
    EXPECT_EQ(misc.rfind("result maxcoorddev", 0), 0u) << misc;
    EXPECT_EQ(misc.find("contour"), std::string::npos) << misc;
    EXPECT_EQ(Text(sheet->GetContourPage(), Contour::Row1Edit), "4");
    // Enter in a page's edit is the window's "Apply".
    ChooseTab(0);
    const size_t mark = Mark();
    Type(sheet->GetContourPage(), Contour::Row1Edit, "6");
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
    EXPECT_EQ(Text(page, Contour::Row1Edit), "7");
    EXPECT_EQ(Text(page, Contour::Row2Edit), "-2");
    // "Reset range" takes it back after an edit.
    Type(page, Contour::Row1Edit, "100");
    Type(page, Contour::Row2Edit, "50");
    Click(page, Contour::ResetRangeButton);
    EXPECT_EQ(Text(page, Contour::Row1Edit), "7");
    EXPECT_EQ(Text(page, Contour::Row2Edit), "-2");
    EXPECT_EQ(Apply(), "contour minmax -2 7 levels 10|contour type filled");
}
