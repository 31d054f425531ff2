// The combination, scan and scale dialogs on a database whose cases can be combined
// (support/user_case_access.h: real cases 1 to 3, complex cases 4 and 5 of model 2), driven as a
// user drives them: clicks into the lists, typed texts, radios, Apply, activations. Each Apply
// is checked by the journal line it writes, each refusal by its message box and the absence of
// a line.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/dialogs/PZResultCombinationDialog.h"
#include "postprocessor/dialogs/PZScaleResultDialog.h"
#include "postprocessor/dialogs/PZScanDialog.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/user_case_access.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kModel = 2;
constexpr int kSigXX = 6, kAll = 39;

class CaseDialogLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
    int AskMessageBox(const PZString& text, const PZString& caption, int, int) override
    {
        asked.push_back(std::string(~caption) + "|" + ~text);
        return kPZAnswerOK;
    }
    int GetSelectedResultKey() override { return selectedKey; }

    int selectedKey = -1;
    std::vector<std::string> asked;
};

class UserCaseDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        view = new PZView(1);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(view), 0);
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);

        folder = env.Root() + "/db";
        std::filesystem::create_directories(folder);
        access = new UserCaseAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->ScanModFile());
        ASSERT_TRUE(manager->SelectModel(kModel));
        manager->ComputeNextUserNumbers();
        frameSet = new PZFrameSet;
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(kModel, 0));
        frameSet->SetNumFrames(1);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        manager->GetDisplayState().FillResultCaseList();

        session = std::make_unique<CommandSession>();
        session->Bind();
        link = std::make_unique<CaseDialogLink>();
        link->session = session.get();
        link->manager = manager.get();
        session->SetDatabaseManager(manager.get());
        link->view = view;
        link->mainWindow = true;
        link->messageWindow = true;
        journal = folder + "/run.jnl";
        ASSERT_TRUE(session->StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        for (QPointer<PZModelessDialog>& dialog : dialogs)
            delete dialog.data();
        if (session)
            session->StopJournal();
        link.reset();
        session.reset();
        if (frameSet)
            view->RemoveFrameSet(frameSet);
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
    }

    template <class Dialog>
    Dialog* Open()
    {
        auto* dialog = new Dialog(nullptr, [this] { return manager.get(); });
        dialogs.emplace_back(dialog);
        dialog->Create();
        return dialog;
    }

    // --- the user's hands ---
    template <class Control = QWidget>
    static Control* Find(PZDialog* dialog, int id)
    {
        auto* control = dialog->FindControl<Control>(id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static void Click(PZDialog* dialog, int id)
    {
        if (auto* button = Find<QAbstractButton>(dialog, id))
        {
            ASSERT_TRUE(button->isEnabled()) << "control " << id;
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(8, button->width() / 2), button->height() / 2));
        }
    }
    static void Type(PZDialog* dialog, int id, const std::string& text)
    {
        if (auto* edit = Find<QLineEdit>(dialog, id))
        {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromStdString(text));
        }
    }
    // Clicks the first row, control-clicks the others.
    static void SelectRows(PZDialog* dialog, int id, const std::vector<int>& rows)
    {
        auto* list = Find<QListWidget>(dialog, id);
        for (size_t i = 0; list && i < rows.size(); ++i)
        {
            QListWidgetItem* item = list->item(rows[i]);
            ASSERT_NE(item, nullptr) << "row " << rows[i];
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(item).center());
        }
    }
    static void Notch(PZDialog* dialog, int id, bool up)
    {
        if (auto* spin = Find<PZSpinButton>(dialog, id))
            spin->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down"))->click();
    }
    static void Activate(QWidget* window)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
    }
    static std::vector<std::string> Texts(PZDialog* dialog, int id)
    {
        std::vector<std::string> texts;
        auto* list = Find<QListWidget>(dialog, id);
        for (int i = 0; list && i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    static std::string Text(PZDialog* dialog, int id) { return ~dialog->GetControlText(id); }

    // The tree shows a result of case 1.
    void SelectInTree(int position, int attribute, int component)
    {
        link->selectedKey = PackResultKey(1, position, attribute, component);
    }
    size_t Mark() const { return ReadFile(journal).size(); }
    std::string Since(size_t mark) const { return ReadFile(journal).substr(mark); }

    TempEnvironment env;
    std::string folder, journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    UserCaseAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    std::unique_ptr<CommandSession> session;
    std::unique_ptr<CaseDialogLink> link;
    std::vector<QPointer<PZModelessDialog>> dialogs;
};

// --- combination ---

TEST_F(UserCaseDialogs, CombinationApplyWritesTheCombineLine)
{
    const struct
    {
        const char* what;
        std::function<void(PZResultCombinationDialog*)> steps;
        const char* line;
    } cases[] = {
        {"sum of two real cases",
         [](PZResultCombinationDialog* d) {
             SelectRows(d, PZResultCombinationDialog::SourceCasesList, {0, 1});
             Click(d, PZResultCombinationDialog::AddSourcesButton);
             SelectRows(d, PZResultCombinationDialog::EntriesList, {1});
             Type(d, PZResultCombinationDialog::FactorEdit, "-0.5");
         },
         "combine \\\n\t\"C\" \\\n\t\"Elements\" \"G-STRESS\"  \\\n\t\"1\" \"1\" \"1\" 1  \\\n\t\"1\" \"2\" \"1\" -0.5\n"},
        {"square root of the sum of squares",
         [](PZResultCombinationDialog* d) {
             SelectRows(d, PZResultCombinationDialog::SourceCasesList, {0, 2});
             Click(d, PZResultCombinationDialog::AddSourcesButton);
             auto* type = Find<QComboBox>(d, PZResultCombinationDialog::TypeCombo);
             type->setCurrentIndex(1);
             emit type->activated(1);
         },
         "combine sqrt \\\n\t\"C\" \\\n\t\"Elements\" \"G-STRESS\"  \\\n\t\"1\" \"1\" \"1\" 1  \\\n\t\"1\" \"3\" \"1\" 1\n"},
        {"all results without a complex case",
         [](PZResultCombinationDialog* d) {
             SelectRows(d, PZResultCombinationDialog::SourceCasesList, {0, 1});
             Click(d, PZResultCombinationDialog::AddSourcesButton);
             Click(d, PZResultCombinationDialog::AllResultsCheck);
         },
         "combine all \\\n\t\"C\" \\\n\tNOCOMPLEX  \\\n\t\"1\" \"1\" \"1\" 1  \\\n\t\"1\" \"2\" \"1\" 1\n"},
        {"a complex case at phase 45",
         [](PZResultCombinationDialog* d) {
             SelectRows(d, PZResultCombinationDialog::SourceCasesList, {0, 3});
             Click(d, PZResultCombinationDialog::AddSourcesButton);
             SelectRows(d, PZResultCombinationDialog::EntriesList, {1});
             Click(d, PZResultCombinationDialog::PhaseRadio);
             Type(d, PZResultCombinationDialog::PhaseEdit, "45");
         },
         "combine \\\n\t\"C\" \\\n\t45 \"Elements\" \"G-STRESS\"  \\\n\t\"1\" \"1\" \"1\" 1  \\\n\t\"1\" \"4\" \"1\" 1\n"},
        {"a complex case at its absolute maximum",
         [](PZResultCombinationDialog* d) {
             SelectRows(d, PZResultCombinationDialog::SourceCasesList, {3, 1});
             Click(d, PZResultCombinationDialog::AddSourcesButton);
             SelectRows(d, PZResultCombinationDialog::EntriesList, {1});
             Click(d, PZResultCombinationDialog::AbsoluteMaximumRadio);
         },
         "combine \\\n\t\"C\" \\\n\tabs max \"Elements\" \"G-STRESS\" \"SIGXX\"  \\\n\t\"1\" \"2\" \"1\" 1  \\\n\t\"1\" \"4\" \"1\" 1\n"},
    };
    SelectInTree(2, kGStress, kSigXX);
    for (const auto& c : cases)
    {
        auto* dialog = Open<PZResultCombinationDialog>();
        c.steps(dialog);
        Type(dialog, PZResultCombinationDialog::NameEdit, "C");
        const size_t mark = Mark();
        Click(dialog, PZResultCombinationDialog::ApplyButton);
        EXPECT_EQ(Since(mark), c.line) << c.what;
        EXPECT_TRUE(link->asked.empty()) << c.what;
        dialog->Close();
        ASSERT_EQ(session->ExecuteCommandLine("result deletecase C"), 0) << c.what;
    }
}

TEST_F(UserCaseDialogs, CombinationRefusalsShowTheirBoxAndWriteNothing)
{
    const char kCaption[] = "Insufficient information for combination|";
    const struct
    {
        const char* what;
        int key;
        const char* name;
        std::vector<int> sources;
        std::string box;
    } cases[] = {
        {"no result in the tree", -1, "C", {0}, std::string(kCaption) + "Please select a component in the result treeview and try again."},
        {"no name", PackResultKey(1, 2, kGStress, kSigXX), "  ", {0}, std::string(kCaption) + "Please specify a name."},
        {"a complex entry without a component", PackResultKey(1, 2, kGStress, 99), "C", {3},
         std::string(kCaption) + "Please select a component in the result treeview and try again."},
    };
    for (const auto& c : cases)
    {
        link->selectedKey = c.key;
        link->asked.clear();
        auto* dialog = Open<PZResultCombinationDialog>();
        SelectRows(dialog, PZResultCombinationDialog::SourceCasesList, c.sources);
        Click(dialog, PZResultCombinationDialog::AddSourcesButton);
        Type(dialog, PZResultCombinationDialog::NameEdit, c.name);
        const size_t mark = Mark();
        Click(dialog, PZResultCombinationDialog::ApplyButton);
        EXPECT_EQ(link->asked, std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(Since(mark), "") << c.what;
        EXPECT_EQ(dialog->GetEntries().size(), c.sources.size()) << c.what;
        dialog->Close();
    }
}

TEST_F(UserCaseDialogs, CombinationEntries)
{
    SelectInTree(2, kGStress, kSigXX);
    auto* dialog = Open<PZResultCombinationDialog>();
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::SourceCasesList),
              (std::vector<std::string>{"Result case 1", "Result case 2", "Result case 3", "Result case 4",
                                        "Result case 5"}));
    // Two complex cases in one selection: the cases before the second are added, in list order,
    // and the second stops the adding.
    SelectRows(dialog, PZResultCombinationDialog::SourceCasesList, {4, 0, 3, 2});
    Click(dialog, PZResultCombinationDialog::AddSourcesButton);
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::EntriesList),
              (std::vector<std::string>{"Result case 1 (1)", "Result case 3 (1)", "Result case 4 (1)"}));
    SelectRows(dialog, PZResultCombinationDialog::SourceCasesList, {1});
    Click(dialog, PZResultCombinationDialog::AddSourcesButton);
    ASSERT_EQ(dialog->GetEntries().size(), 4u);

    // One factor for several entries; the edit shows the common factor, or nothing when they
    // differ, and a blank factor leaves them as they are.
    SelectRows(dialog, PZResultCombinationDialog::EntriesList, {0, 2});
    Type(dialog, PZResultCombinationDialog::FactorEdit, "2.5");
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::EntriesList),
              (std::vector<std::string>{"Result case 1 (2.5)", "Result case 3 (1)", "Result case 4 (2.5)",
                                        "Result case 2 (1)"}));
    SelectRows(dialog, PZResultCombinationDialog::EntriesList, {2});
    EXPECT_EQ(Text(dialog, PZResultCombinationDialog::FactorEdit), "2.5");
    Notch(dialog, PZResultCombinationDialog::FactorSpinButton, true);
    EXPECT_EQ(Text(dialog, PZResultCombinationDialog::FactorEdit), "2.6");
    EXPECT_FLOAT_EQ(dialog->GetEntries()[2].factor, 2.6f);
    SelectRows(dialog, PZResultCombinationDialog::EntriesList, {0, 3});
    EXPECT_EQ(Text(dialog, PZResultCombinationDialog::FactorEdit), "");
    Type(dialog, PZResultCombinationDialog::FactorEdit, "");
    EXPECT_FLOAT_EQ(dialog->GetEntries()[0].factor, 2.5f);
    EXPECT_FLOAT_EQ(dialog->GetEntries()[3].factor, 1.0f);
    // Deleting the complex entry lets another complex case in.
    SelectRows(dialog, PZResultCombinationDialog::EntriesList, {2});
    Click(dialog, PZResultCombinationDialog::DeleteButton);
    SelectRows(dialog, PZResultCombinationDialog::SourceCasesList, {4});
    Click(dialog, PZResultCombinationDialog::AddSourcesButton);
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::EntriesList).back(), "Result case 5 (1)");

    // The combination type: open only for element G-STRESS and D-STRESS.
    auto* type = Find<QComboBox>(dialog, PZResultCombinationDialog::TypeCombo);
    EXPECT_TRUE(type->isEnabled());
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_FALSE(Find<QWidget>(dialog, PZResultCombinationDialog::AllResultsCheck)->isEnabled());
    SelectInTree(3, kDisplacement, kAll);
    Activate(dialog);
    EXPECT_FALSE(type->isEnabled());
    EXPECT_EQ(type->currentText().toStdString(), "Normal sum");
    EXPECT_TRUE(Find<QWidget>(dialog, PZResultCombinationDialog::AllResultsCheck)->isEnabled());
    EXPECT_EQ(Text(dialog, PZResultCombinationDialog::AttributeLabel), "DISPLACEMENT");
    // Activations keep the entries while the cases stay the same...
    EXPECT_EQ(dialog->GetEntries().size(), 4u);

    // ...and the new case makes the next activation start afresh.
    SelectInTree(2, kGStress, kSigXX);
    Activate(dialog);
    Type(dialog, PZResultCombinationDialog::NameEdit, "NEW");
    Click(dialog, PZResultCombinationDialog::ApplyButton);
    EXPECT_TRUE(link->asked.empty());
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::EntriesList).size(), 4u);
    Activate(dialog);
    EXPECT_TRUE(dialog->GetEntries().empty());
    EXPECT_TRUE(Texts(dialog, PZResultCombinationDialog::EntriesList).empty());
    EXPECT_EQ(Texts(dialog, PZResultCombinationDialog::SourceCasesList).size(), 6u);
    EXPECT_TRUE(Find<QRadioButton>(dialog, PZResultCombinationDialog::TrueMaximumRadio)->isChecked());
    EXPECT_EQ(dialog->GetCurrentKind(), 5);
}

// --- scan ---

TEST_F(UserCaseDialogs, ScanApply)
{
    SelectInTree(2, kGStress, kSigXX);
    // A real case goes with phase 0.0 whatever was typed for it.
    {
        auto* dialog = Open<PZScanDialog>();
        SelectRows(dialog, PZScanDialog::SourceCasesList, {0, 1});
        Click(dialog, PZScanDialog::AddSourcesButton);
        SelectRows(dialog, PZScanDialog::EntriesList, {0});
        Type(dialog, PZScanDialog::PhaseEdit, "30");
        EXPECT_FLOAT_EQ(dialog->GetEntries()[0].phase, 30.0f);
        Type(dialog, PZScanDialog::NameEdit, "S1");
        const size_t mark = Mark();
        Click(dialog, PZScanDialog::ApplyButton);
        EXPECT_EQ(Since(mark), "scan \\\n\t\"S1\" \\\n\tmax \"Elements\" \"G-STRESS\" \"SIGXX\"  \\\n\t\"1\" \"1\" \"1\" "
                               "0.0 1  \\\n\t\"1\" \"2\" \"1\" 0.0 1\n");
        dialog->Close();
    }
    // "Min", "Absolute", then "Scan criterion": the complex entry goes by "abs min".
    {
        auto* dialog = Open<PZScanDialog>();
        SelectRows(dialog, PZScanDialog::SourceCasesList, {3, 0});
        Click(dialog, PZScanDialog::AddSourcesButton);
        SelectRows(dialog, PZScanDialog::EntriesList, {1});
        Click(dialog, PZScanDialog::PhaseRadio);
        EXPECT_EQ(dialog->GetEntries()[1].evaluation, 0);
        Click(dialog, PZScanDialog::MinRadio);
        Click(dialog, PZScanDialog::AbsoluteCheck);
        Click(dialog, PZScanDialog::ScanCriterionRadio);
        EXPECT_EQ(dialog->GetEntries()[1].evaluation, 9);
        Type(dialog, PZScanDialog::NameEdit, "S2");
        const size_t mark = Mark();
        Click(dialog, PZScanDialog::ApplyButton);
        EXPECT_EQ(Since(mark), "scan \\\n\t\"S2\" \\\n\tabs min \"Elements\" \"G-STRESS\" \"SIGXX\"  \\\n\t\"1\" \"1\" \"1\" "
                               "0.0 1  \\\n\t\"1\" \"4\" \"1\" criterion 1\n");
        // The new case refreshes the dialog on its next activation: "Max" again, and sent so.
        Activate(dialog);
        EXPECT_TRUE(Find<QRadioButton>(dialog, PZScanDialog::MaxRadio)->isChecked());
        EXPECT_FALSE(Find<QRadioButton>(dialog, PZScanDialog::MinRadio)->isChecked());
        EXPECT_TRUE(dialog->GetEntries().empty());
        SelectRows(dialog, PZScanDialog::SourceCasesList, {3});
        Click(dialog, PZScanDialog::AddSourcesButton);
        SelectRows(dialog, PZScanDialog::EntriesList, {0});
        Type(dialog, PZScanDialog::PhaseEdit, "12");
        Click(dialog, PZScanDialog::PhaseRadio);
        Type(dialog, PZScanDialog::NameEdit, "S3");
        const size_t again = Mark();
        Click(dialog, PZScanDialog::ApplyButton);
        EXPECT_EQ(Since(again), "scan \\\n\t\"S3\" \\\n\tmax \"Elements\" \"G-STRESS\" \"SIGXX\"  \\\n\t\"1\" \"4\" \"1\" "
                                "12 1\n");
        dialog->Close();
    }
    EXPECT_TRUE(link->asked.empty());
}

TEST_F(UserCaseDialogs, ScanRefusals)
{
    const struct
    {
        const char* what;
        int key;
        const char* name;
        const char* box;
    } cases[] = {
        {"no name", PackResultKey(1, 2, kGStress, kSigXX), "",
         "Insufficient information for scan|Please specify a name."},
        {"no result in the tree", -1, "S",
         "Insufficient information for scan|Please select a component in the result treeview and try again."},
        {"a position outside the five", PackResultKey(1, 6, kGStress, kSigXX), "S",
         "Invalid attribute specified|Please select a component in the result treeview and try again."},
        {"no component", PackResultKey(1, 2, kGStress, 99), "S",
         "Insufficient information for scan|Please select a component in the result treeview and try again."},
    };
    for (const auto& c : cases)
    {
        link->selectedKey = c.key;
        link->asked.clear();
        auto* dialog = Open<PZScanDialog>();
        SelectRows(dialog, PZScanDialog::SourceCasesList, {0});
        Click(dialog, PZScanDialog::AddSourcesButton);
        Type(dialog, PZScanDialog::NameEdit, c.name);
        const size_t mark = Mark();
        Click(dialog, PZScanDialog::ApplyButton);
        EXPECT_EQ(link->asked, std::vector<std::string>{c.box}) << c.what;
        EXPECT_EQ(Since(mark), "") << c.what;
        dialog->Close();
    }
}

// --- scale ---

TEST_F(UserCaseDialogs, ScaleComplexCase)
{
    auto* dialog = Open<PZScaleResultDialog>();
    auto* cases = Find<QComboBox>(dialog, PZScaleResultDialog::ComplexCaseList);
    ASSERT_EQ(cases->count(), 2);
    EXPECT_EQ(cases->itemData(0).toInt(), 4);
    EXPECT_EQ(cases->itemData(1).toInt(), 5);
    EXPECT_EQ(cases->currentIndex(), 0);
    EXPECT_EQ(Text(dialog, PZScaleResultDialog::FactorEdit), "1.00");

    // The choice, factor and name survive an activation while the cases stay the same.
    cases->setCurrentIndex(1);
    Type(dialog, PZScaleResultDialog::FactorEdit, "2,5");
    EXPECT_FLOAT_EQ(dialog->GetFactor(), 0.0f);
    Type(dialog, PZScaleResultDialog::FactorEdit, "2.5");
    Notch(dialog, PZScaleResultDialog::FactorSpinButton, true);
    EXPECT_EQ(Text(dialog, PZScaleResultDialog::FactorEdit), "2.60");
    Notch(dialog, PZScaleResultDialog::FactorSpinButton, false);
    EXPECT_FLOAT_EQ(dialog->GetFactor(), 2.5f);
    Activate(dialog);
    EXPECT_EQ(cases->currentIndex(), 1);
    EXPECT_EQ(Text(dialog, PZScaleResultDialog::FactorEdit), "2.50");

    size_t mark = Mark();
    Click(dialog, PZScaleResultDialog::ApplyButton);
    EXPECT_EQ(link->asked, std::vector<std::string>{"Insufficient information for scaling|Please specify a name."});
    EXPECT_EQ(Since(mark), "");
    Type(dialog, PZScaleResultDialog::NameEdit, "S 5");
    mark = Mark();
    Click(dialog, PZScaleResultDialog::ApplyButton);
    EXPECT_EQ(Since(mark), "scale \t\"1\" \\\n\t\"5\" \\\n\t\"1\" \\\n\t\"S 5\" \\\n\t2.5\n");

    // The new complex case refills the list: first case, factor 1.00 again.
    Activate(dialog);
    EXPECT_EQ(cases->count(), 3);
    EXPECT_EQ(cases->currentIndex(), 0);
    EXPECT_EQ(Text(dialog, PZScaleResultDialog::FactorEdit), "1.00");
    // A new real case leaves the list, the choice and the factor as they are.
    cases->setCurrentIndex(2);
    Type(dialog, PZScaleResultDialog::FactorEdit, "3");
    ASSERT_EQ(session->ExecuteCommandLine("combine R Elements G-STRESS 1 1 1 2.0"), 0);
    Activate(dialog);
    EXPECT_EQ(cases->count(), 3);
    EXPECT_EQ(cases->currentIndex(), 2);
    EXPECT_EQ(Text(dialog, PZScaleResultDialog::FactorEdit), "3");
}

}  // namespace
