// The animation dialogs and their menu work as a person uses them: the angle checks, the except
// list of the result-case animation, the frame rate of the current interval, and the save
// dialog's type switch, size and loop switches, the setting commands its OK issues and the
// messages of the save loop.
#include "postprocessor/commands/AnimationCommandsSaving.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/dialogs/HYAnimMaxFPSDialog.h"
#include "postprocessor/dialogs/HYSaveAnimDlg.h"
#include "postprocessor/dialogs/PZModeShapeAnimationDialog.h"
#include "postprocessor/dialogs/PZYarroCaseAnimationDialog.h"
#include "postprocessor/dialogs/PZYarroFrequencyAnimationDialog.h"
#include "API/view/PZOAnimation.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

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
        for (int id : {PZYarroFrequencyAnimationDialog::StartAngleEdit, PZYarroFrequencyAnimationDialog::StopAngleEdit,
                       PZYarroFrequencyAnimationDialog::SkipByEdit})
            first.push_back(Text(dialog, id));
        Type(dialog, PZYarroFrequencyAnimationDialog::StartAngleEdit, "361");
        Click(dialog, PZYarroFrequencyAnimationDialog::OkButton);
        stayed = dialog->isVisible();
        Type(dialog, PZYarroFrequencyAnimationDialog::StartAngleEdit, "30");
        Click(dialog, PZYarroFrequencyAnimationDialog::OkButton);
    });
    RunFrequencyAnimation(frame.get());
    EXPECT_EQ(first, (std::vector<std::string>{"0", "359", "10"}));
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(link.shown.empty());
    EXPECT_EQ(link.shown[0].text, "Please enter a number between 0 and 360.");

    // Cancel issues nothing.
    ClickInModal(PZYarroFrequencyAnimationDialog::CancelButton);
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
        auto* occurrences = Find<QListWidget>(&dialog, PZYarroCaseAnimationDialog::OccurrencesList);
        auto* except = Find<QListWidget>(&dialog, PZYarroCaseAnimationDialog::ExceptList);
        // The fixture's viewport has no result case: the occurrences a case would list.
        for (int i = 1; i <= 6; ++i)
            occurrences->addItem(QString::number(i));
        for (int row : {4, 1})
            occurrences->item(row)->setSelected(true);
        Click(&dialog, PZYarroCaseAnimationDialog::AddExceptButton);
        occurrences->clearSelection();
        for (int row : {1, 0, 5})
            occurrences->item(row)->setSelected(true);
        Click(&dialog, PZYarroCaseAnimationDialog::AddExceptButton);
        afterAdds = rows(except);
        except->item(1)->setSelected(true);
        except->item(3)->setSelected(true);
        Click(&dialog, PZYarroCaseAnimationDialog::DeleteExceptButton);
        afterDelete = rows(except);
        Type(&dialog, PZYarroCaseAnimationDialog::StepEdit, "2");
        Click(&dialog, PZYarroCaseAnimationDialog::OkButton);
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
        EXPECT_EQ(Text(&frames, PZModeShapeAnimationDialog::FramesEdit), "10");
        Type(&frames, PZModeShapeAnimationDialog::FramesEdit, "0");
        Click(&frames, PZModeShapeAnimationDialog::OkButton);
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
        shown = Text(ModalDialog(), HYAnimMaxFPSDialog::MaxFpsEdit);
        Type(ModalDialog(), HYAnimMaxFPSDialog::MaxFpsEdit, "12.5");
        Click(ModalDialog(), HYAnimMaxFPSDialog::OkButton);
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
        names.push_back(Text(&dialog, HYSaveAnimDlg::FileTypeList));
        names.push_back(Text(&dialog, HYSaveAnimDlg::XSizeEdit) + "x" + Text(&dialog, HYSaveAnimDlg::YSizeEdit));
        for (const char* name : {"x.gif", "noext", "dir.d/name", "dir.d\\name"})
        {
            Choose(&dialog, HYSaveAnimDlg::FileTypeList, 0);
            Type(&dialog, HYSaveAnimDlg::FileNameEdit, name);
            Choose(&dialog, HYSaveAnimDlg::FileTypeList, 1);
            names.push_back(Text(&dialog, HYSaveAnimDlg::FileNameEdit));
        }
        loopsEnabled = Find(&dialog, HYSaveAnimDlg::LoopForeverCheck)->isEnabled();
        transparentEnabled = Find(&dialog, HYSaveAnimDlg::TransparentCheck)->isEnabled();
        link.files.push_back("/tmp/chosen.avi");
        Click(&dialog, HYSaveAnimDlg::BrowseButton);
        names.push_back(Text(&dialog, HYSaveAnimDlg::FileNameEdit));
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
        Type(&avi, HYSaveAnimDlg::FileNameEdit, Path("film.avi"));
        Click(&avi, HYSaveAnimDlg::UseViewSizeCheck);   // off: the sizes can be typed
        EXPECT_TRUE(Find(&avi, HYSaveAnimDlg::XSizeEdit)->isEnabled());
        Type(&avi, HYSaveAnimDlg::XSizeEdit, "321");
        Click(&avi, HYSaveAnimDlg::UseViewSizeCheck);   // on again: the view's size whatever the fields hold
        EXPECT_EQ(Text(&avi, HYSaveAnimDlg::XSizeEdit), "80");
        EXPECT_FALSE(Find(&avi, HYSaveAnimDlg::XSizeEdit)->isEnabled());
        Type(&avi, HYSaveAnimDlg::FrameRateEdit, "-1");
        Click(&avi, HYSaveAnimDlg::OkButton);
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
            Choose(&gif, HYSaveAnimDlg::FileTypeList, 0);
            Type(&gif, HYSaveAnimDlg::FileNameEdit, Path("anim.gif"));
            EXPECT_TRUE(Find<QCheckBox>(&gif, HYSaveAnimDlg::LoopForeverCheck)->isChecked());
            EXPECT_FALSE(Find(&gif, HYSaveAnimDlg::LoopsEdit)->isEnabled());
            if (!endless)
            {
                Click(&gif, HYSaveAnimDlg::LoopForeverCheck);
                EXPECT_EQ(Text(&gif, HYSaveAnimDlg::LoopsEdit), "1");
                EXPECT_TRUE(Find(&gif, HYSaveAnimDlg::LoopsEdit)->isEnabled());
                Type(&gif, HYSaveAnimDlg::LoopsEdit, "3");
            }
            if (!Find<QCheckBox>(&gif, HYSaveAnimDlg::TransparentCheck)->isChecked())
                Click(&gif, HYSaveAnimDlg::TransparentCheck);
            Click(&gif, HYSaveAnimDlg::OkButton);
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

// A name typed with a type's extension is saved as that type, whichever the list showed: the
// list follows the name, and a GIF gets its GIF settings.
TEST_F(AnimationDialogs, TheTypedExtensionChoosesTheType)
{
    const struct
    {
        int shownType;
        const char* name;
        const char* savedType;
        size_t lines;  // the setting commands issued: a GIF's two more
    } kCases[] = {
        {1, "anim.gif", "Animated GIF File", 6u}, {1, "ANIM.GIF", "Animated GIF File", 6u},
        {0, "film.avi", "Windows AVI File", 4u},  {0, "film.mp4", "Animated GIF File", 6u},
        {1, "noext", "Windows AVI File", 4u},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        HYSaveAnimDlg dialog(frame.get());
        WhenModalShows([&](QWidget*) {
            Choose(&dialog, HYSaveAnimDlg::FileTypeList, c.shownType);
            Type(&dialog, HYSaveAnimDlg::FileNameEdit, Path(c.name));
            Click(&dialog, HYSaveAnimDlg::OkButton);
        });
        const size_t mark = Mark();
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(Text(&dialog, HYSaveAnimDlg::FileTypeList), c.savedType);
        EXPECT_EQ(LinesSince(mark).size(), c.lines);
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
        Type(dialog, HYSaveAnimDlg::FileNameEdit, "");
        Click(dialog, HYSaveAnimDlg::OkButton);
        stayed = dialog->isVisible();
        // No file type (and a name that names none): the handler says so and shows a fresh dialog.
        Type(dialog, HYSaveAnimDlg::FileNameEdit, Path("none.film"));
        Find<QComboBox>(dialog, HYSaveAnimDlg::FileTypeList)->setCurrentIndex(-1);
        Click(dialog, HYSaveAnimDlg::OkButton);
        WhenModalShows([&](QWidget*) {
            ++shows;
            PZDialog* fresh = ModalDialog();
            EXPECT_EQ(Text(fresh, HYSaveAnimDlg::FileTypeList), "Windows AVI File");
            Type(fresh, HYSaveAnimDlg::FileNameEdit, Path("film.avi"));
            Click(fresh, HYSaveAnimDlg::OkButton);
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
