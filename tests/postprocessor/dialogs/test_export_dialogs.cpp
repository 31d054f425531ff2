// The PZFx export and combined export dialogs on a model the export commands can write: the
// overwrite question of Save, Append's staying open after a failure, the ".pzfx" of a chosen
// path, the preview size check, the combined export's defaults and model-type switch, and the
// main window's memory of the last combined file.
#include "tests/postprocessor/commands/export_scene.h"
#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include "postprocessor/dialogs/HYPZFxExportDialog.h"
#include "postprocessor/dialogs/PZColourSwatch.h"
#include "postprocessor/dialogs/PZCombinedExport.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <filesystem>

namespace {

// The harness's control helpers, for fixtures of their own.
struct Ui : DialogTest
{
    using DialogTest::Click;
    using DialogTest::Find;
    using DialogTest::Key;
    using DialogTest::Text;
    using DialogTest::Type;
    using DialogTest::WhenModalShows;
};

class ExportDialogs : public ExportScene
{
protected:
    void SetUp() override
    {
        TestApplication();
        ExportScene::SetUp();
        // Registered after the scene's link, so the dialogs' questions and choosers come here.
        boxes.session = &session;
        boxes.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        boxes.mainWindow = true;
        boxes.messageWindow = true;
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        owner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ExportScene::TearDown();
    }
    std::string Out(const std::string& name) const { return env.Root() + "/" + name; }
    HYPZFxExportDialog* OpenExport()
    {
        HYPZFxExportDialog* dialog = ActivateOrCreateDialog(exportDialog, owner.get());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    size_t Mark() const { return ReadFile(journal).size(); }
    std::string Since(size_t mark) const { return ReadFile(journal).substr(mark); }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    DialogLink boxes;
    std::unique_ptr<QWidget> owner;
    QPointer<HYPZFxExportDialog> exportDialog;
};

}  // namespace

TEST_F(ExportDialogs, PZFxExportFirstValues)
{
    HYPZFxExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Export to PZFx file");
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::FileNameEdit), "Yarro.pzfx");
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::PreviewWidthEdit), "640");
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::PreviewHeightEdit), "480");
    EXPECT_TRUE(Ui::Find<QCheckBox>(dialog, HYPZFxExportDialog::StartAnimationCheck)->isChecked());
    EXPECT_TRUE(Ui::Find<QCheckBox>(dialog, HYPZFxExportDialog::SavePreviewCheck)->isChecked());
    // A second open activates the same window.
    EXPECT_EQ(OpenExport(), dialog);
}

TEST_F(ExportDialogs, SaveAsksBeforeReplacingAFile)
{
    const std::string file = Out("out.pzfx");
    WriteFile(file, "old bytes");
    HYPZFxExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    Ui::Type(dialog, HYPZFxExportDialog::FileNameEdit, file);
    Ui::Type(dialog, HYPZFxExportDialog::CaseNameEdit, "Case A");
    Ui::Type(dialog, HYPZFxExportDialog::PreviewWidthEdit, "32");
    Ui::Type(dialog, HYPZFxExportDialog::PreviewHeightEdit, "24");

    // "No": nothing written, the dialog open with what was typed.
    boxes.answers.push_back(kPZAnswerNo);
    size_t mark = Mark();
    Ui::Click(dialog, HYPZFxExportDialog::SaveButton);
    Settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Destination file " + file + " exists. Do you want to overwrite the file?");
    EXPECT_EQ(boxes.shown[0].buttons, kPZBoxYesNo);
    EXPECT_EQ(Since(mark), "");
    EXPECT_EQ(ReadFile(file), "old bytes");
    ASSERT_NE(exportDialog, nullptr);
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::CaseNameEdit), "Case A");
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::FileNameEdit), file);

    // "Yes": one line, the file replaced, the dialog gone.
    boxes.answers.push_back(kPZAnswerYes);
    mark = Mark();
    Ui::Click(dialog, HYPZFxExportDialog::SaveButton);
    Settle();
    EXPECT_EQ(boxes.shown.size(), 2u);
    const std::string line = Since(mark);
    EXPECT_EQ(line.rfind("exportpzfx \"" + file + "\"", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(CaseNames(file), std::vector<std::string>{"Case A"});
    EXPECT_EQ(exportDialog, nullptr);
}

TEST_F(ExportDialogs, AppendNeverAsksAndClosesOnlyOnSuccess)
{
    const std::string file = Out("append.pzfx");
    HYPZFxExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    Ui::Type(dialog, HYPZFxExportDialog::FileNameEdit, file);
    Ui::Type(dialog, HYPZFxExportDialog::CaseNameEdit, "First");
    auto* description = Ui::Find<QPlainTextEdit>(dialog, HYPZFxExportDialog::CaseDescriptionEdit);
    ASSERT_NE(description, nullptr);
    description->setFocus();
    QTest::keyClicks(description, "two");
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, "lines");
    Ui::Click(dialog, HYPZFxExportDialog::SavePreviewCheck);   // no preview image
    EXPECT_FALSE(dialog->m_savePreviewImage &&
                 Ui::Find<QCheckBox>(dialog, HYPZFxExportDialog::SavePreviewCheck)->isChecked());

    // A model the writer cannot export: the dialog stays with its fields.
    frameSet->GetFrameGenerator()->SetDatabaseID(0);
    const bool reporting = PZGetErrorReporting();
    PZSetErrorReporting(false);
    size_t mark = Mark();
    Ui::Click(dialog, HYPZFxExportDialog::AppendButton);
    Settle();
    PZSetErrorReporting(reporting);
    EXPECT_EQ(Since(mark), "");
    ASSERT_NE(exportDialog, nullptr);
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::CaseNameEdit), "First");
    EXPECT_EQ(description->toPlainText().toStdString(), "two\nlines");
    EXPECT_EQ(~dialog->m_caseDescription, std::string("two\r\nlines"));

    // Enter presses Append; the file exists by now in the second round, and no question comes.
    frameSet->GetFrameGenerator()->SetDatabaseID(1);
    for (int round = 0; round < 2; ++round)
    {
        HYPZFxExportDialog* open = OpenExport();
        ASSERT_NE(open, nullptr);
        Ui::Type(open, HYPZFxExportDialog::FileNameEdit, file);
        Ui::Type(open, HYPZFxExportDialog::CaseNameEdit, round == 0 ? "First" : "Second");
        if (round == 1)
            Ui::Click(open, HYPZFxExportDialog::SavePreviewCheck);
        mark = Mark();
        Ui::Key(open, Qt::Key_Return);
        Settle();
        EXPECT_NE(Since(mark).find(" append"), std::string::npos) << Since(mark);
        EXPECT_EQ(exportDialog, nullptr) << round;
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    EXPECT_EQ(CaseNames(file), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(ExportDialogs, ChosenPathGetsThePZFxExtensionAndSizesAreChecked)
{
    HYPZFxExportDialog* dialog = OpenExport();
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        std::string chosen, shown;
    } paths[] = {{Out("plain"), Out("plain.pzfx")},
                 {Out("picture.png"), Out("picture.pzfx")},
                 {Out("kept.pzfx"), Out("kept.pzfx")},
                 {Out("dir.v2/name"), Out("dir.v2/name.pzfx")}};
    for (const auto& p : paths)
    {
        boxes.files.push_back(p.chosen);
        Ui::Click(dialog, HYPZFxExportDialog::BrowseButton);
        EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::FileNameEdit), p.shown) << p.chosen;
    }
    ASSERT_FALSE(boxes.fileAsks.empty());
    EXPECT_EQ(boxes.fileAsks[0], "save Select file to export to|PZFx Files (*.pzfx)|*.pzfx|||export.pzfx|1");
    // A cancelled chooser keeps the name.
    Ui::Click(dialog, HYPZFxExportDialog::BrowseButton);
    EXPECT_EQ(Ui::Text(dialog, HYPZFxExportDialog::FileNameEdit), Out("dir.v2/name.pzfx"));

    Ui::Type(dialog, HYPZFxExportDialog::FileNameEdit, Out("big.pzfx"));
    for (int id : {HYPZFxExportDialog::PreviewWidthEdit, HYPZFxExportDialog::PreviewHeightEdit})
    {
        Ui::Type(dialog, HYPZFxExportDialog::PreviewWidthEdit, "32");
        Ui::Type(dialog, HYPZFxExportDialog::PreviewHeightEdit, "24");
        Ui::Type(dialog, id, "2001");
        boxes.shown.clear();
        const size_t mark = Mark();
        Ui::Click(dialog, HYPZFxExportDialog::AppendButton);
        Settle();
        ASSERT_EQ(boxes.shown.size(), 1u) << id;
        EXPECT_EQ(boxes.shown[0].text, "Please enter an integer between 0 and 2000.");
        EXPECT_EQ(Since(mark), "");
        EXPECT_NE(exportDialog, nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(Out("big.pzfx")));
}

TEST_F(ExportDialogs, CombinedExportDefaultsAndModelTypeSwitch)
{
    PZCombinedExport dialog(owner.get());
    EXPECT_EQ(~dialog.m_fileName, std::string("combinedexport.pzfx"));
    {
        struct Seen
        {
            std::string name;
            bool global, globalSurface, subWireframe;
            QColor globalColour, subColour;
            std::vector<bool> enabledGlobal, enabledSub;
            std::vector<bool> afterSwitchGlobal, afterSwitchSub;
        } seen;
        const int globalIds[] = {PZCombinedExport::GlobalGroup,        PZCombinedExport::GlobalColourLabel,
                                 PZCombinedExport::GlobalStyleLabel,   PZCombinedExport::GlobalSwatch,
                                 PZCombinedExport::GlobalSurfaceRadio, PZCombinedExport::GlobalWireframeRadio};
        const int subIds[] = {PZCombinedExport::SubmodelGroup,        PZCombinedExport::SubmodelColourLabel,
                              PZCombinedExport::SubmodelStyleLabel,   PZCombinedExport::SubmodelSwatch,
                              PZCombinedExport::SubmodelSurfaceRadio, PZCombinedExport::SubmodelWireframeRadio};
        Ui::WhenModalShows([&](QWidget*) {
            seen.name = Ui::Text(&dialog, PZCombinedExport::FileNameEdit);
            seen.global = Ui::Find<QRadioButton>(&dialog, PZCombinedExport::GlobalModelRadio)->isChecked();
            seen.globalSurface = Ui::Find<QRadioButton>(&dialog, PZCombinedExport::GlobalSurfaceRadio)->isChecked();
            seen.subWireframe = Ui::Find<QRadioButton>(&dialog, PZCombinedExport::SubmodelWireframeRadio)->isChecked();
            seen.globalColour = Ui::Find<PZColourSwatch>(&dialog, PZCombinedExport::GlobalSwatch)->GetColour();
            seen.subColour = Ui::Find<PZColourSwatch>(&dialog, PZCombinedExport::SubmodelSwatch)->GetColour();
            for (int id : globalIds)
                seen.enabledGlobal.push_back(Ui::Find(&dialog, id)->isEnabled());
            for (int id : subIds)
                seen.enabledSub.push_back(Ui::Find(&dialog, id)->isEnabled());
            Ui::Click(&dialog, PZCombinedExport::SubmodelRadio);
            for (int id : globalIds)
                seen.afterSwitchGlobal.push_back(Ui::Find(&dialog, id)->isEnabled());
            for (int id : subIds)
                seen.afterSwitchSub.push_back(Ui::Find(&dialog, id)->isEnabled());
            Ui::Key(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(seen.name, "combinedexport.pzfx");
        EXPECT_TRUE(seen.global);
        EXPECT_TRUE(seen.globalSurface);
        EXPECT_TRUE(seen.subWireframe);
        EXPECT_EQ(seen.globalColour, QColor(0, 0, 255));
        EXPECT_EQ(seen.subColour, QColor(165, 42, 42));
        EXPECT_EQ(seen.enabledGlobal, std::vector<bool>(6, true));
        EXPECT_EQ(seen.enabledSub, std::vector<bool>(6, false));
        EXPECT_EQ(seen.afterSwitchGlobal, std::vector<bool>(6, false));
        EXPECT_EQ(seen.afterSwitchSub, std::vector<bool>(6, true));
    }
}

TEST_F(ExportDialogs, CombinedExportStaysOpenAfterAFailure)
{
    // The submodel goes into a file that must exist; the chooser asks for an existing one.
    PZCombinedExport dialog(owner.get());
    const std::string missing = Out("missing.pzfx");
    const std::string global = Out("global.pzfx");
    int step = 0;
    std::string afterFailure;
    Ui::WhenModalShows([&](QWidget*) {
        Ui::Click(&dialog, PZCombinedExport::SubmodelRadio);
        boxes.files.push_back(Out("missing.txt"));
        Ui::Click(&dialog, PZCombinedExport::BrowseButton);
        const bool reporting = PZGetErrorReporting();
        PZSetErrorReporting(false);
        Ui::Click(&dialog, PZCombinedExport::ExportButton);
        PZSetErrorReporting(reporting);
        afterFailure = dialog.isVisible() ? Ui::Text(&dialog, PZCombinedExport::FileNameEdit) : "closed";
        // The global model into a new file, wireframe.
        Ui::Click(&dialog, PZCombinedExport::GlobalModelRadio);
        Ui::Click(&dialog, PZCombinedExport::GlobalWireframeRadio);
        Ui::Type(&dialog, PZCombinedExport::FileNameEdit, global);
        step = 1;
        Ui::Click(&dialog, PZCombinedExport::ExportButton);
    });
    const size_t mark = Mark();
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(afterFailure, missing);
    ASSERT_EQ(boxes.fileAsks.size(), 1u);
    EXPECT_EQ(boxes.fileAsks[0],
              "open Select existing file to append to|PZFx Files (*.pzfx)|*.pzfx|||combinedexport.pzfx|1|exist");
    EXPECT_EQ(Since(mark), "exportcombined global \"" + global + "\" 0 0 255 wireframe\n");
    EXPECT_EQ(~dialog.m_fileName, global);
}
