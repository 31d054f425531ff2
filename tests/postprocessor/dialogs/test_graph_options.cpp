// "Graph options", "Edit Legend" and "New curve name", driven as a person does: Apply's command
// lines in their order, "Auto" boxes cleared by typing, the background colour at once, and
// curve names that reach the graph only on the legend editor's "Apply".
#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/dialogs/PZEditCurveName.h"
#include "postprocessor/dialogs/PZEditLegendDialog.h"
#include "postprocessor/dialogs/PZGraphOptionsDialog.h"
#include "API/drawing/PZOPlot.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

class GraphOptions : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        plot = new PZPlot();
        plot->AddRef();
        ASSERT_GE(PZAPIGetViewManager()->GetViewByID(1)->AddPlot(plot), 0);
        for (const char* name : {"A", "B"})
        {
            auto* curve = new PZPlotCurve();
            curve->SetName(PZString(name));
            curve->AddPoint(0.0f, 1.0f);
            ASSERT_GE(plot->AddCurve(curve), 0);
        }
    }
    void TearDown() override
    {
        if (dialog)
            dialog->Close();
        Settle();
        link.plot = nullptr;
        plot->Release();
        DialogTest::TearDown();
    }
    PZGraphOptionsDialog* Open() { return ActivateOrCreateDialog(dialog, frame.get()); }
    static bool Checked(PZDialog* window, int id)
    {
        auto* box = Find<QCheckBox>(window, id);
        return box && box->isChecked();
    }
    static std::vector<std::string> Rows(PZDialog* window, int id)
    {
        std::vector<std::string> rows;
        if (auto* list = Find<QListWidget>(window, id))
            for (int row = 0; row < list->count(); ++row)
                rows.push_back(list->item(row)->text().toStdString());
        return rows;
    }
    std::vector<std::string> CurveNames() const
    {
        std::vector<std::string> names;
        for (int k = 0; k < plot->GetNumCurves(); ++k)
            names.push_back(~plot->GetCurve(k)->GetName());
        return names;
    }

    PZPlot* plot = nullptr;
    QPointer<PZGraphOptionsDialog> dialog;
};

TEST_F(GraphOptions, ApplySendsTheLookTitlesAndScalesInOrder)
{
    PZGraphOptionsDialog* window = Open();
    ASSERT_NE(window, nullptr);
    // Filled from the viewport's settings.
    EXPECT_EQ(Text(window, PZGraphOptionsDialog::GraphTitleEdit), "Graph title");
    EXPECT_EQ(Text(window, PZGraphOptionsDialog::XMaxEdit), "1");
    EXPECT_TRUE(Checked(window, PZGraphOptionsDialog::XMaxAutoCheck));
    EXPECT_TRUE(Checked(window, PZGraphOptionsDialog::LegendCheck));

    // Typing unchecks its own "Auto" box only; an emptied field sends 0.
    Type(window, PZGraphOptionsDialog::XMaxEdit, "25");
    Type(window, PZGraphOptionsDialog::YMinEdit, "");
    EXPECT_FALSE(Checked(window, PZGraphOptionsDialog::XMaxAutoCheck));
    EXPECT_FALSE(Checked(window, PZGraphOptionsDialog::YMinAutoCheck));
    EXPECT_TRUE(Checked(window, PZGraphOptionsDialog::XMinAutoCheck));
    Type(window, PZGraphOptionsDialog::GraphTitleEdit, "Deck");
    Click(window, PZGraphOptionsDialog::TransparentCheck);   // transparent on
    Click(window, PZGraphOptionsDialog::LegendCheck);   // legend off
    const size_t mark = Mark();
    Click(window, PZGraphOptionsDialog::ApplyButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{
                                    "graph grid on",
                                    "graph legend off",
                                    "graph minmax on",
                                    "graph transparent on",
                                    "graph stippled off",
                                    "graph title \"Deck\"",
                                    "graph xtitle \"X-Axis\"",
                                    "graph ytitle \"Y-Axis\"",
                                    "graph xscale auto 25 auto",
                                    "graph yscale 0 auto auto",
                                }));
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->graph.xMax, 25.0f);
    EXPECT_FALSE(record->graph.legend);
    // Refreshed from what the commands stored.
    EXPECT_EQ(Text(window, PZGraphOptionsDialog::YMinEdit), "0");
    EXPECT_FALSE(Checked(window, PZGraphOptionsDialog::YMinAutoCheck));
}

TEST_F(GraphOptions, BackgroundIsSentAtOnceAndCancelSendsNothing)
{
    PZGraphOptionsDialog* window = Open();
    ASSERT_NE(window, nullptr);
    size_t mark = Mark();
    Click(window, PZGraphOptionsDialog::BackgroundButton);   // cancelled
    EXPECT_TRUE(LinesSince(mark).empty());
    link.colours.push_back({10, 20, 30});
    Click(window, PZGraphOptionsDialog::BackgroundButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph color 10 20 30"}));
}

TEST_F(GraphOptions, LegendEditorRenamesOnlyOnApply)
{
    PZGraphOptionsDialog* window = Open();
    ASSERT_NE(window, nullptr);
    // No graph in the viewport: nothing opens, and a later click with a graph opens the editor.
    Click(window, PZGraphOptionsDialog::EditLegendButton);
    Settle();
    EXPECT_EQ(window->GetLegendEditor(), nullptr);
    link.plot = plot;
    Click(window, PZGraphOptionsDialog::EditLegendButton);
    PZEditLegendDialog* editor = window->GetLegendEditor();
    ASSERT_NE(editor, nullptr);
    Click(window, PZGraphOptionsDialog::EditLegendButton);   // already open: the same one
    EXPECT_EQ(window->GetLegendEditor(), editor);
    EXPECT_EQ(Rows(editor, PZEditLegendDialog::CurvesList), (std::vector<std::string>{"A", "B"}));

    // Rename the second line; the box starts with the selected name.
    Find<QListWidget>(editor, PZEditLegendDialog::CurvesList)->setCurrentRow(1);
    Click(editor, PZEditLegendDialog::RenameButton);
    PZEditCurveName* box = editor->GetCurveNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, PZEditCurveName::NameEdit), "B");
    Type(box, PZEditCurveName::NameEdit, "Beam");
    Click(box, PZEditCurveName::OkButton);
    Settle();
    EXPECT_EQ(editor->GetCurveNameBox(), nullptr);
    EXPECT_EQ(Rows(editor, PZEditLegendDialog::CurvesList), (std::vector<std::string>{"A", "Beam"}));
    EXPECT_EQ(CurveNames(), (std::vector<std::string>{"A", "B"}));

    // A name confirmed with no line selected becomes a last line, which Apply leaves out.
    Find<QListWidget>(editor, PZEditLegendDialog::CurvesList)->setCurrentRow(-1);
    Find<QListWidget>(editor, PZEditLegendDialog::CurvesList)->clearSelection();
    Click(editor, PZEditLegendDialog::RenameButton);
    box = editor->GetCurveNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, PZEditCurveName::NameEdit), "");
    Type(box, PZEditCurveName::NameEdit, "Extra");
    Click(box, PZEditCurveName::OkButton);
    Settle();
    EXPECT_EQ(Rows(editor, PZEditLegendDialog::CurvesList), (std::vector<std::string>{"A", "Beam", "Extra"}));
    const size_t mark = Mark();
    Click(editor, PZEditLegendDialog::ApplyButton);
    EXPECT_EQ(CurveNames(), (std::vector<std::string>{"A", "Beam"}));
    EXPECT_TRUE(LinesSince(mark).empty());   // renames are no commands

    // Cancel in the box drops it; closing the options dialog takes the editor with it.
    Click(editor, PZEditLegendDialog::RenameButton);
    QPointer<PZEditCurveName> cancelled = editor->GetCurveNameBox();
    ASSERT_FALSE(cancelled.isNull());
    Click(cancelled, PZEditCurveName::CancelButton);
    Settle();
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(editor->GetCurveNameBox(), nullptr);
    QPointer<PZEditLegendDialog> watched = editor;
    window->Close();
    Settle();
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
