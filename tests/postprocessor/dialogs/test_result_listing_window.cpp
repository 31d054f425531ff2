// The list-results window as a person uses it: capture only with every box clear, reload,
// the listing again on activation, and saving through "result save".
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/dialogs/HYListResultsDlg.h"
#include "postprocessor/dialogs/PZListingTextView.h"
#include "postprocessor/model/HYDataFEMModel.h"

#include "tests/postprocessor/dialogs/result_dialog_fixture.h"
#include "tests/postprocessor/reports/listing_scene.h"

#include <QCheckBox>
#include <QPushButton>

namespace
{

class ResultListing : public ResultDialogTest
{
protected:
    void SetUp() override
    {
        ResultDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetListingValueSource(&source);
        link.mainWindow = true;
        ASSERT_NE(AddListingShellsPart(*manager, *frameSet, link.stateObjects), nullptr);
    }
    void TearDown() override
    {
        SetListingValueSource(previous);
        if (window)
            window->Close();
        Settle();
        ResultDialogTest::TearDown();
    }
    // The viewport shows the result; the case has data for the listed component.
    void ShowAt(int caseId, int position, int attribute, int component)
    {
        record->resultKey = PackResultKey(caseId, position, attribute, component);
        record->showResults = true;
        manager->GetModel(2)->FindResultCase(caseId)->SetAvailable(position, attribute, component, true);
    }

    static constexpr int kDispX = 40, kDispY = 41;
    StandInSource source;
    HYListingValueSource* previous = nullptr;
    QPointer<HYListResultsDlg> window;
};

}  // namespace

TEST_F(ResultListing, WindowCaptureReloadAndSave)
{
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    HYListResultsDlg* dialog = ActivateOrCreateDialog(window, frame.get(), Managers());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "List results data");
    auto* capture = Find<QPushButton>(dialog, HYListResultsDlg::CaptureButton);
    ASSERT_NE(capture, nullptr);
    // "Capture" only with every box clear.
    EXPECT_TRUE(capture->isEnabled());
    for (int box : {HYListResultsDlg::AllResultCasesCheck, HYListResultsDlg::AllComponentsCheck,
                    HYListResultsDlg::CoordinatesCheck})
    {
        Click(dialog, box);
        EXPECT_FALSE(capture->isEnabled()) << box;
        Click(dialog, box);
        EXPECT_TRUE(capture->isEnabled()) << box;
    }

    // "Reload" shows the listing from its first line.
    Click(dialog, HYListResultsDlg::ReloadButton);
    PZListingTextView* view = dialog->GetTextView();
    EXPECT_EQ(view->GetLine(0).toStdString(), "Run 1, Result case LC1, <noname>");
    EXPECT_EQ(view->GetLine(6).toStdString(), "SHELLS                101                1");
    EXPECT_EQ(view->GetFirstVisibleLine(), 0);
    EXPECT_EQ(view->font().family().toStdString(), "DejaVu Sans Mono");

    // Activated after the viewport's result changed, it lists again.
    ShowAt(kRealCase, 3, 7, kDispY);
    source.nodeValues[kDispY] = {6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
    Activate(dialog);
    EXPECT_EQ(view->GetLine(6).toStdString(), "SHELLS                101                7");

    // "Save to file...": the chosen name with txt in place of its extension, through "result save".
    link.files.push_back(Path("values.dat"));
    const size_t mark = Mark();
    Click(dialog, HYListResultsDlg::CoordinatesCheck);
    Click(dialog, HYListResultsDlg::SaveButton);
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "result save \"" + Path("values.txt") + "\" coords");
    EXPECT_EQ(ReadFile(Path("values.txt")).substr(0, 33), "Run 1, Result case LC1, <noname>\n");
}
