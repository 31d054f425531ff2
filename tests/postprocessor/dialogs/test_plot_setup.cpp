// "Plot Setup" on a plot file written by our PZF writer, driven as a person does: the file
// question, the blocks and series lists, Add and Remove, Apply's journal lines, and "Close"
// against "Close file".
#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include "postprocessor/dialogs/PZFPlotDlg.h"
#include "postprocessor/access/PlotFileData.h"
#include "API/drawing/PZOPlot.h"

#include "tests/postprocessor/commands/plot_file_fixture.h"

#include <QListWidget>

namespace {

class PlotSetup : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        PZSetErrorReporting(false);
        plot = new PZPlot();
        plot->AddRef();
        ASSERT_GE(PZAPIGetViewManager()->GetViewByID(1)->AddPlot(plot), 0);
        link.plot = plot;
        file = Path("plots.pzf");
        ASSERT_TRUE(WriteTestPlotFile(file, false));
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Close();
        Settle();
        link.plot = nullptr;
        plot->Release();
        PZSetErrorReporting(true);
        DialogTest::TearDown();
    }
    PZFPlotDlg* Open() { return ActivateOrCreateDialog(dialog, frame.get(), Managers()); }
    static std::vector<std::string> Rows(PZDialog* window, int id)
    {
        std::vector<std::string> rows;
        if (auto* list = Find<QListWidget>(window, id))
            for (int row = 0; row < list->count(); ++row)
                rows.push_back(list->item(row)->text().toStdString());
        return rows;
    }
    static void SelectRows(PZDialog* window, int id, std::vector<int> rows)
    {
        if (auto* list = Find<QListWidget>(window, id))
        {
            list->clearSelection();
            for (int row : rows)
                list->item(row)->setSelected(true);
        }
    }

    PZPlot* plot = nullptr;
    std::string file;
    QPointer<PZFPlotDlg> dialog;
};

TEST_F(PlotSetup, CancellingTheFileQuestionLeavesNoDialog)
{
    EXPECT_EQ(Open(), nullptr);
    Settle();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(link.fileAsks[0], "save Select filename for PZF-plotting|Yarro PZF Plot Files (*.pzf)|*.pzf||||1");
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Plot file empty!");
    EXPECT_EQ(link.shown[0].caption, "PZF open failed");
    EXPECT_EQ(link.shown[0].icon, kPZIconError);

    // A file that cannot be read: its own message, and still no dialog.
    WriteFile(Path("bad.pzf"), "*PZF-1.00\n*2DPLOTSERIES 1\n1 2 3\n");
    link.files.push_back(Path("bad.dat"));   // the extension becomes "pzf"
    EXPECT_EQ(Open(), nullptr);
    Settle();
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(link.shown.size(), 2u);
    EXPECT_EQ(link.shown[1].text, "Couldn't open plot file.");
}

TEST_F(PlotSetup, AddRemoveAndApplyWriteTheCurvesOfTheBlock)
{
    link.files.push_back(file);
    const size_t opened = Mark();
    PZFPlotDlg* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LinesSince(opened), (std::vector<std::string>{"graph openfile \"" + file + "\""}));
    EXPECT_EQ(Text(window, PZFPlotDlg::FileNameEdit), file);
    auto* blocks = Find<QComboBox>(window, PZFPlotDlg::BlocksList);
    ASSERT_EQ(blocks->count(), 2);
    EXPECT_EQ(blocks->itemText(1).toStdString(), "Moments");
    EXPECT_EQ(Rows(window, PZFPlotDlg::AvailableList), (std::vector<std::string>{"Left", "Right", "Left"}));

    // Several added at once arrive from the last up.
    SelectRows(window, PZFPlotDlg::AvailableList, {0, 1});
    Click(window, PZFPlotDlg::AddSeriesButton);
    EXPECT_EQ(Rows(window, PZFPlotDlg::SelectedList), (std::vector<std::string>{"Right", "Left"}));
    EXPECT_EQ(Rows(window, PZFPlotDlg::AvailableList), (std::vector<std::string>{"Left"}));

    size_t mark = Mark();
    Click(window, PZFPlotDlg::ApplyButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph filecurve 1 2", "graph filecurve add 1 1",
                                                          "graph title \"Forces\""}));
    ASSERT_EQ(plot->GetNumCurves(), 2);
    EXPECT_EQ(~plot->GetCurve(0)->GetName(), std::string("Right"));
    EXPECT_TRUE(Find<QListWidget>(window, PZFPlotDlg::SelectedList)->selectedItems().isEmpty());

    // Removing "Right" rebuilds the available list in series order; a chosen name stands for the
    // first series of that name only, so the second "Left" is available again.
    SelectRows(window, PZFPlotDlg::SelectedList, {0});
    Click(window, PZFPlotDlg::RemoveSeriesButton);
    EXPECT_EQ(Rows(window, PZFPlotDlg::SelectedList), (std::vector<std::string>{"Left"}));
    EXPECT_EQ(Rows(window, PZFPlotDlg::AvailableList), (std::vector<std::string>{"Right", "Left"}));

    // Select All and Add with auto apply: drawn at once; a duplicate name draws the first series.
    Click(window, PZFPlotDlg::AutoApplyCheck);
    Click(window, PZFPlotDlg::SelectAllButton);
    mark = Mark();
    Click(window, PZFPlotDlg::AddSeriesButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph filecurve 1 1", "graph filecurve add 1 1",
                                                          "graph filecurve add 1 2", "graph title \"Forces\""}));

    // Another block empties the chosen list; a block whose series has no points cannot be drawn.
    Click(window, PZFPlotDlg::AutoApplyCheck);
    Choose(window, PZFPlotDlg::BlocksList, 1);
    EXPECT_TRUE(Rows(window, PZFPlotDlg::SelectedList).empty());
    EXPECT_EQ(Rows(window, PZFPlotDlg::AvailableList), (std::vector<std::string>{"M"}));
    mark = Mark();
    Click(window, PZFPlotDlg::ApplyButton);   // nothing chosen: nothing happens
    EXPECT_TRUE(LinesSince(mark).empty());
}

TEST_F(PlotSetup, CloseKeepsTheFileAndCloseFileDropsIt)
{
    link.files.push_back(file);
    ASSERT_NE(Open(), nullptr);
    Click(dialog, PZFPlotDlg::CloseButton);
    Settle();
    EXPECT_TRUE(dialog.isNull());
    PlotFileData* data = manager->GetPlotFileData();
    EXPECT_TRUE(data->IsOpen());

    // Opened again: no question, the same file.
    PZFPlotDlg* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(link.fileAsks.size(), 1u);
    EXPECT_EQ(Text(window, PZFPlotDlg::FileNameEdit), file);

    const size_t mark = Mark();
    Click(window, PZFPlotDlg::CloseFileButton);
    Settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(data->IsOpen());
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph show none"}));

    // After "Close file" the question comes again.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(link.fileAsks.size(), 2u);
}

}  // namespace
