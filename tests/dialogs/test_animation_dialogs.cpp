// The animation dialogs and their menu work as a person uses them: the angle checks, the except
// list of the result-case animation, the frame rate of the current interval, and the save
// dialog's type switch, size and loop switches, the setting commands its OK issues and the
// messages of the save loop.
#include "commands/PZOAnimationSaving.h"
#include "commands/PZOAppAccess.h"
#include "dialogs/HYAnimMaxFPSDialog.h"
#include "dialogs/HYSaveAnimDlg.h"
#include "dialogs/PZModeShapeAnimationDialog.h"
#include "dialogs/PZYarroCaseAnimationDialog.h"
#include "dialogs/PZYarroFrequencyAnimationDialog.h"
#include "view/PZOAnimation.h"

#include "dialogs/dialog_fixture.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

class AnimationDialogs : public DialogTest
{
protected:
    void TearDown() override
    {
        GetAnimationSaveSettings() = AnimationSaveSettings();
        DialogTest::TearDown();
    }
    static QWidget* Modal() { return QApplication::activeModalWidget(); }
    static PZDialog* ModalDialog() { return qobject_cast<PZDialog*>(QApplication::activeModalWidget()); }
};

}  // namespace

TEST_F(AnimationDialogs, FrequencyAnglesAreChecked)
{
    std::vector<std::string> first;
    bool stayed = false;
    WhenModalShows([&](QWidget*) {
        PZDialog* dialog = ModalDialog();
        for (int id : {1197, 1198, 1199})
            first.push_back(Text(dialog, id));
        Type(dialog, 1197, "361");
        Click(dialog, 1);
        stayed = dialog->isVisible();
        Type(dialog, 1197, "30");
        Click(dialog, 1);
    });
    RunFrequencyAnimation(frame.get());
    EXPECT_EQ(first, (std::vector<std::string>{"0", "359", "10"}));
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(link.shown.empty());
    EXPECT_EQ(link.shown[0].text, "Please enter a number between 0 and 360.");

    // Cancel issues nothing.
    ClickInModal(2);
    EXPECT_EQ(RunFrequencyAnimation(frame.get()), -1);
}

TEST_F(AnimationDialogs, ExceptListIsAscendingAndHoldsEachOnce)
{
    auto rows = [](QListWidget* list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    };
    PZYarroCaseAnimationDialog dialog(frame.get());
    std::vector<std::string> afterAdds, afterDelete;
    WhenModalShows([&](QWidget*) {
        auto* occurrences = Find<QListWidget>(&dialog, 1022);
        auto* except = Find<QListWidget>(&dialog, 1021);
        // The fixture's viewport has no result case: the occurrences a case would list.
        for (int i = 1; i <= 6; ++i)
            occurrences->addItem(QString::number(i));
        for (int row : {4, 1})
            occurrences->item(row)->setSelected(true);
        Click(&dialog, 1057);
        occurrences->clearSelection();
        for (int row : {1, 0, 5})
            occurrences->item(row)->setSelected(true);
        Click(&dialog, 1057);
        afterAdds = rows(except);
        except->item(1)->setSelected(true);
        except->item(3)->setSelected(true);
        Click(&dialog, 1058);
        afterDelete = rows(except);
        Type(&dialog, 1198, "2");
        Click(&dialog, 1);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(afterAdds, (std::vector<std::string>{"1", "2", "5", "6"}));
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"1", "5"}));
    ASSERT_EQ(dialog.m_except.GetCount(), 2);
    EXPECT_EQ(dialog.m_except[0], 0);
    EXPECT_EQ(dialog.m_except[1], 4);
    EXPECT_EQ(dialog.m_step, 2);

    // The step is checked.
    PZModeShapeAnimationDialog frames(frame.get());
    WhenModalShows([&](QWidget*) {
        EXPECT_EQ(Text(&frames, 1205), "10");
        Type(&frames, 1205, "0");
        Click(&frames, 1);
        Key(&frames, Qt::Key_Escape);
    });
    link.shown.clear();
    EXPECT_EQ(frames.DoModal(), 2);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please enter an integer between 1 and 1000000.");
}

TEST_F(AnimationDialogs, MaxFpsShowsTheRateOfTheFrameInterval)
{
    PZView* view = GetView(0);
    ASSERT_NE(view, nullptr);
    // An animation to set the rate of: two frames.
    ASSERT_TRUE(view->GetCurrentFrameSet()->SetNumFrames(2));
    view->GetAnimationControl()->SetFrameChangeDelay(40);
    std::string shown;
    WhenModalShows([&](QWidget*) {
        shown = Text(ModalDialog(), 1287);
        Type(ModalDialog(), 1287, "12.5");
        Click(ModalDialog(), 1);
    });
    const size_t mark = Mark();
    EXPECT_EQ(RunMaxFps(frame.get(), manager.get()), 0);
    EXPECT_EQ(shown, "25");
    EXPECT_EQ(LinesSince(mark), std::vector<std::string>{"animation maxfps 12.5"});
    EXPECT_EQ(view->GetAnimationControl()->GetFrameChangeDelay(), 80u);

    // No interval: nothing is asked.
    view->GetAnimationControl()->SetFrameChangeDelay(0);
    EXPECT_EQ(RunMaxFps(frame.get(), manager.get()), -1);
}

TEST_F(AnimationDialogs, TypeChangeReplacesOnlyAnExistingExtension)
{
    HYSaveAnimDlg dialog(frame.get());
    std::vector<std::string> names;
    bool loopsEnabled = true, transparentEnabled = true;
    WhenModalShows([&](QWidget*) {
        // Before any save: AVI, the view's size, loops forever.
        names.push_back(Text(&dialog, 1003));
        names.push_back(Text(&dialog, 1262) + "x" + Text(&dialog, 1016));
        for (const char* name : {"x.gif", "noext", "dir.d/name", "dir.d\\name"})
        {
            Choose(&dialog, 1003, 0);
            Type(&dialog, 1251, name);
            Choose(&dialog, 1003, 1);
            names.push_back(Text(&dialog, 1251));
        }
        loopsEnabled = Find(&dialog, 1020)->isEnabled();
        transparentEnabled = Find(&dialog, 1021)->isEnabled();
        link.files.push_back("/tmp/chosen.avi");
        Click(&dialog, 1010);
        names.push_back(Text(&dialog, 1251));
        Key(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Windows AVI File", "80x60", "x.AVI", "noext", "dir.d/name",
                                               "dir.d\\name", "/tmp/chosen.avi"}));
    EXPECT_FALSE(loopsEnabled);
    EXPECT_FALSE(transparentEnabled);
    ASSERT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(link.fileAsks[0],
              "save Save animation|GIF Files (*.gif)|*.gif|Windows AVI Files (*.avi)|*.avi||dir.d\\name|2");
}

TEST_F(AnimationDialogs, OkIssuesTheSettingCommands)
{
    // AVI with the view's size and frame rate -1: no transparency or loop command.
    HYSaveAnimDlg avi(frame.get());
    WhenModalShows([&](QWidget*) {
        Type(&avi, 1251, Path("film.avi"));
        Click(&avi, 1018);   // off: the sizes can be typed
        EXPECT_TRUE(Find(&avi, 1262)->isEnabled());
        Type(&avi, 1262, "321");
        Click(&avi, 1018);   // on again: the view's size whatever the fields hold
        EXPECT_EQ(Text(&avi, 1262), "80");
        EXPECT_FALSE(Find(&avi, 1262)->isEnabled());
        Type(&avi, 1266, "-1");
        Click(&avi, 1);
    });
    size_t mark = Mark();
    EXPECT_EQ(avi.DoModal(), 1);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"animation savesize -1 -1", "animation savecycle off",
                                                          "animation saveframerepeat 1 0 0",
                                                          "animation saveframerate -1"}));

    // GIF looping forever, then a loop count.
    for (bool endless : {true, false})
    {
        HYSaveAnimDlg gif(frame.get());
        WhenModalShows([&](QWidget*) {
            Choose(&gif, 1003, 0);
            Type(&gif, 1251, Path("anim.gif"));
            EXPECT_TRUE(Find<QCheckBox>(&gif, 1020)->isChecked());
            EXPECT_FALSE(Find(&gif, 1267)->isEnabled());
            if (!endless)
            {
                Click(&gif, 1020);
                EXPECT_EQ(Text(&gif, 1267), "1");
                EXPECT_TRUE(Find(&gif, 1267)->isEnabled());
                Type(&gif, 1267, "3");
            }
            if (!Find<QCheckBox>(&gif, 1021)->isChecked())
                Click(&gif, 1021);
            Click(&gif, 1);
        });
        mark = Mark();
        EXPECT_EQ(gif.DoModal(), 1);
        const std::vector<std::string> lines = LinesSince(mark);
        ASSERT_EQ(lines.size(), 6u) << endless;
        EXPECT_EQ(lines[0], "animation savesize -1 -1");
        EXPECT_EQ(lines[4], "animation savetransparent on");
        EXPECT_EQ(lines[5], endless ? "animation saveloops forever" : "animation saveloops 3");
    }
}

TEST_F(AnimationDialogs, SaveLoopMessages)
{
    // No file name: the message, and the dialog stays.
    link.answers.clear();
    bool stayed = false;
    int shows = 0;
    WhenModalShows([&](QWidget*) {
        ++shows;
        PZDialog* dialog = ModalDialog();
        Type(dialog, 1251, "");
        Click(dialog, 1);
        stayed = dialog->isVisible();
        // No file type: the handler says so and shows a fresh dialog.
        Type(dialog, 1251, Path("none.avi"));
        Find<QComboBox>(dialog, 1003)->setCurrentIndex(-1);
        Click(dialog, 1);
        WhenModalShows([&](QWidget*) {
            ++shows;
            PZDialog* fresh = ModalDialog();
            EXPECT_EQ(Text(fresh, 1003), "Windows AVI File");
            Type(fresh, 1251, Path("film.avi"));
            Click(fresh, 1);
        });
    });
    const bool reporting = PZGetErrorReporting();
    PZSetErrorReporting(false);
    EXPECT_NE(RunSaveAnimation(frame.get()), 0);
    PZSetErrorReporting(reporting);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shows, 2);
    std::vector<std::string> texts;
    for (const ScriptedBox& box : link.shown)
        texts.push_back(box.text + "|" + box.caption);
    // The fixture's viewport has no animation: saving fails.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find('|')), "Please specify file name");
    EXPECT_EQ(texts[1], "Please select one of the available file types.|Error");
    EXPECT_EQ(texts[2], "Error saving file.|Error");
    EXPECT_EQ(link.shown[2].icon, kPZIconError);
}
